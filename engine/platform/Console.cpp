/*
 * Implements a text-command console: the constructor fills a table of callbacks keyed by name, and
 * runCommand looks one up and calls it with a client descriptor and the argument text. Answers go
 * back to that descriptor through sendFormatted and sendBytes. Some commands act or answer
 * straight from the callback, while others hand a closure to defer, which passes it to the
 * director's scheduler; those that answer from such a closure send the prompt themselves at its
 * end. Upload is the exception on the input side, as it reads from the descriptor instead of the
 * argument text. The log forwarder and getPendingDebugStrings share the kept lines under one
 * mutex.
 */
#include "engine/platform/Console.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sstream>

#include <sys/socket.h>
#include <unistd.h>

#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/base/StringUtils.h"
#include "engine/files/Base64.h"
#include "engine/files/FileUtils.h"
#include "engine/renderer/Configuration.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/GLView.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace gx {

namespace {

// One byte of this goes to the terminating zero that vsnprintf writes, so a single formatted
// answer carries at most 16385 bytes.
constexpr size_t kSendBufferLength = 16386;
constexpr char kPrompt[] = "> ";

// The help texts are arrays rather than pointers so that sizeof gives their length; the senders
// subtract one to leave out the terminating zero.
const char kDirectorHelp[] =
    "available director directives:\n"
    "\tpause, pause all scheduled timers, the draw rate will be 4 FPS to reduce CPU consumption\n"
    "\tend, exit this app.\n"
    "\tresume, resume all scheduled timers\n"
    "\tstop, Stops the animation. Nothing will be drawn.\n"
    "\tstart, Restart the animation again, Call this function only if [director stop] was called earlier\n";

const char kTouchHelp[] = "available touch directives:\n"
                          "\ttap x y: simulate touch tap at (x,y)\n"
                          "\tswipe x1 y1 x2 y2: simulate touch swipe from (x1,y1) to (x2,y2).\n";

const char kTouchInvalid[] = "touch: invalid arguments.\n";

// Bytes a name may not hold: path separators, wildcards, quotes and line breaks.
const char kForbiddenNameBytes[] = {':', '/', '\\', '?', '%', '*', '<', '>', '"', '|', '\r', '\n', '\t'};

// Needed only by answers written from deferred work: they reach the client after the command's
// callback has returned, so the prompt has to follow them from the same closure. The length 2
// leaves out the terminating zero.
void sendPrompt(int fd) {
    Console::sendBytes(fd, kPrompt, 2);
}

// Words split at every single blank: two blanks in a row give an empty word.
std::vector<std::string> splitAtBlanks(const std::string& text) {
    std::vector<std::string> words;
    size_t start = 0;
    for (;;) {
        const size_t blank = text.find(' ', start);
        words.push_back(text.substr(start, blank == std::string::npos ? std::string::npos : blank - start));
        if (blank == std::string::npos) break;
        start = blank + 1;
    }
    return words;
}

// A number: read as a float, without skipping leading white space, it uses the whole word.
bool isFloat(const std::string& word) {
    if (word.empty() || std::isspace(static_cast<unsigned char>(word[0]))) return false;
    std::istringstream in(word);
    in >> std::noskipws;
    float value = 0;
    in >> value;
    return !in.fail() && in.eof();
}

GLView* glView() {
    return Director::getInstance()->getOpenGLView();
}

// Delivers one touch to whichever GLView handler is passed in, so begin, move and end share this
// code. The view is looked up here, when the queued work runs, because it may be gone by then;
// without one the event is dropped.
void touchAt(void (GLView::*handler)(int, intptr_t[], float[], float[]), intptr_t id, float x, float y) {
    GLView* view = glView();
    if (!view) return;
    intptr_t ids[1] = {id};
    float xs[1] = {x};
    float ys[1] = {y};
    (view->*handler)(1, ids, xs, ys);
}

intptr_t newTouchId() {
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    return static_cast<intptr_t>(std::rand());
}

// Walks the tree depth first, each parent before its children, and writes one line per node with
// as many dashes as its depth: the root gets none, a grandchild gets "--". The count is passed by
// reference so that all levels of the recursion add to the same total; a null node adds nothing.
void printSceneGraph(int fd, Node* node, int depth, int& count) {
    if (!node) return;
    ++count;
    if (depth > 0) {
        const std::string dashes(size_t(depth), '-');
        Console::sendBytes(fd, dashes.data(), dashes.size());
    }
    Console::sendFormatted(fd, " %s\n", node->getDescription().c_str());
    for (Node* child : node->getChildren()) printSceneGraph(fd, child, depth + 1, count);
}

// Reads one byte; 1 on a byte, 0 at the end, -1 on an error, -2 on an interruption.
int readByte(int fd, char* out) {
    const ssize_t n = ::read(fd, out, 1);
    if (n == 1) return 1;
    if (n == 0) return 0;
    return errno == EINTR ? -2 : -1;
}

} // namespace

// Most callbacks capture this, so a copy of a command taken from the table must not be called
// after the console is gone.
Console::Console() {
    addCommand("allocator", "Display allocator diagnostics for all allocators",
               [this](int fd, const std::string& args) { commandAllocator(fd, args); });
    addCommand("config", "Print the Configuration object",
               [this](int fd, const std::string& args) { commandConfig(fd, args); });
    addCommand("debugmsg", "Whether or not to forward the debug messages on the console. Args: [on | off]",
               [this](int fd, const std::string& args) {
                   // Just the exact words "on" and "off" change the flag; anything else, an empty
                   // argument included, reports the current state. Switching off leaves the lines
                   // already kept where they are.
                   if (args == "on") {
                       _sendDebugStrings = true;
                   } else if (args == "off") {
                       _sendDebugStrings = false;
                   } else {
                       sendFormatted(fd, "Debug message is: %s\n", _sendDebugStrings ? "on" : "off");
                   }
               });
    addCommand("director", "director commands, type -h or [director help] to list supported directives",
               [this](int fd, const std::string& args) { commandDirector(fd, args); });
    addCommand("exit", "Close connection to the console",
               [this](int fd, const std::string& args) { commandExit(fd, args); });
    addCommand("fileutils", "Flush or print the FileUtils info. Args: [flush | ] ",
               [this](int fd, const std::string& args) { commandFileUtils(fd, args); });
    addCommand("fps", "Turn on / off the FPS. Args: [on | off] ", [](int fd, const std::string& args) {
        // The change is queued for the engine thread, but the state is read at once, so a query
        // sent right after a change may still show the old value.
        if (args == "on" || args == "off") {
            const bool on = args == "on";
            defer([on] { Director::getInstance()->setDisplayStats(on); });
        } else {
            sendFormatted(fd, "FPS is: %s\n", Director::getInstance()->isDisplayStats() ? "on" : "off");
        }
    });
    addCommand("help", "Print this message", [this](int fd, const std::string& args) { commandHelp(fd, args); });
    addCommand("projection", "Change or print the current projection. Args: [2d | 3d]",
               [this](int fd, const std::string& args) { commandProjection(fd, args); });
    addCommand("resolution", "Change or print the window resolution. Args: [width height resolution_policy | ]",
               [this](int fd, const std::string& args) { commandResolution(fd, args); });
    addCommand("scenegraph", "Print the scene graph",
               [this](int fd, const std::string& args) { commandSceneGraph(fd, args); });
    addCommand("texture", "Flush or print the TextureCache info. Args: [flush | ] ",
               [this](int fd, const std::string& args) { commandTextures(fd, args); });
    addCommand("touch", "simulate touch event via console, type -h or [touch help] to list supported directives",
               [this](int fd, const std::string& args) { commandTouch(fd, args); });
    addCommand("upload", "upload file. Args: [filename base64_encoded_data]",
               [this](int fd, const std::string&) { commandUpload(fd); });
    addCommand("version", "print version string ",
               [](int fd, const std::string&) { sendFormatted(fd, "%s\n", engineVersion()); });

    // Every engine log line is offered; it is kept only while forwarding is on.
    _previousForwarder = setLogForwarder([this](const std::string& line) { log(line); });
}

// The installed forwarder captures this, so it has to be replaced before the members it writes to
// are destroyed.
Console::~Console() {
    setLogForwarder(_previousForwarder);
}

// The map holds one entry per name, so adding a name a second time replaces the earlier command.
void Console::addCommand(const std::string& name, const std::string& help,
                         std::function<void(int, const std::string&)> callback) {
    _commands[name] = Command{name, help, std::move(callback)};
}

// The name must match exactly, case included. True means only that the command was found and
// called: one that rejects its arguments tells the client so and still gives true here.
bool Console::runCommand(int fd, const std::string& name, const std::string& args) {
    auto it = _commands.find(name);
    if (it == _commands.end()) return false;
    it->second.callback(fd, args);
    return true;
}

// Lines that arrive while forwarding is off are dropped before the lock is taken.
void Console::log(const std::string& line) {
    if (!_sendDebugStrings) return;
    std::lock_guard<std::mutex> lock(_debugStringsMutex);
    _debugStrings.push_back(line);
}

// Returns a copy made under the lock, so the caller can go through it while other threads keep
// logging. The kept lines are not cleared, and a second call returns them again.
std::vector<std::string> Console::getPendingDebugStrings() {
    std::lock_guard<std::mutex> lock(_debugStringsMutex);
    return _debugStrings;
}

void Console::sendBytes(int fd, const void* bytes, size_t length) {
    // A client that went away must not end the program with SIGPIPE.
    (void)::send(fd, bytes, length, MSG_NOSIGNAL);
}

void Console::sendFormatted(int fd, const char* format, ...) {
    char buffer[kSendBufferLength];
    va_list args;
    va_start(args, format);
    // The result is the length the full text would need, not what was stored. For a text of 20000
    // bytes it is 20000 while the buffer holds 16385, hence the minimum below; without it the send
    // would read past the buffer.
    const int written = vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    if (written <= 0) return;
    sendBytes(fd, buffer, std::min(size_t(written), sizeof(buffer) - 1));
}

// The work runs after the command has returned, so closures must capture what they need by value,
// never references to the callback's locals or arguments.
void Console::defer(std::function<void()> work) {
    Director::getInstance()->getScheduler()->performFunctionInEngineThread(work);
}

void Console::commandAllocator(int fd, const std::string&) {
    sendFormatted(fd, "allocator diagnostics not available. GX_ENABLE_ALLOCATOR_DIAGNOSTICS must be set to 1 in "
                      "gxConfig");
}

void Console::commandConfig(int fd, const std::string&) {
    defer([fd] {
        // The text goes through "%s" rather than serving as the format itself, so a percent sign
        // in it is printed and not interpreted.
        sendFormatted(fd, "%s", Configuration::getInstance()->getInfo().c_str());
        sendPrompt(fd);
    });
}

// Pause and stop are queued, whereas resume, start and end are called directly from the callback.
// An unknown or empty directive does nothing and sends no answer.
void Console::commandDirector(int fd, const std::string& args) {
    Director* director = Director::getInstance();
    if (args == "help" || args == "-h") {
        sendBytes(fd, kDirectorHelp, sizeof(kDirectorHelp) - 1);
    } else if (args == "pause") {
        defer([] { Director::getInstance()->pause(); });
    } else if (args == "resume") {
        director->resume();
    } else if (args == "stop") {
        defer([] { Director::getInstance()->stopAnimation(); });
    } else if (args == "start") {
        director->startAnimation();
    } else if (args == "end") {
        director->end();
    }
}

void Console::commandExit(int fd, const std::string&) {
    // The descriptor leaves the list before it is closed, because the system may give the same
    // number to the next file or connection opened. The erase takes out every entry with this
    // number, should it have been added twice.
    _clients.erase(std::remove(_clients.begin(), _clients.end(), fd), _clients.end());
    ::close(fd);
}

void Console::commandFileUtils(int fd, const std::string& args) {
    if (args == "flush") {
        FileUtils::getInstance()->clearFullPathCache();
    } else if (args.empty()) {
        // The whole listing is written by one closure, so its sections and the closing prompt come
        // out in this order.
        defer([fd] {
            FileUtils* files = FileUtils::getInstance();
            sendFormatted(fd, "\nSearch Paths:\n");
            for (const auto& path : files->getSearchPaths()) sendFormatted(fd, "%s\n", path.c_str());
            sendFormatted(fd, "\nResolution Order:\n");
            for (const auto& order : files->getResolutionOrder()) sendFormatted(fd, "%s\n", order.c_str());
            sendFormatted(fd, "\nWriteble Path:\n");
            sendFormatted(fd, "%s\n", files->getWritablePath().c_str());
            sendFormatted(fd, "\nFull Path Cache:\n");
            for (const auto& entry : files->getFullPathCache())
                sendFormatted(fd, "%s -> %s\n", entry.first.c_str(), entry.second.c_str());
            sendPrompt(fd);
        });
    } else {
        sendFormatted(fd, "Unsupported argument: '%s'. Supported arguments: 'flush' or nothing", args.c_str());
    }
}

void Console::commandHelp(int fd, const std::string&) {
    static const char kHeader[] = "\nAvailable commands:\n"; // sent with its terminating zero
    sendBytes(fd, kHeader, sizeof(kHeader));
    for (const auto& entry : _commands) {
        const Command& command = entry.second;
        sendFormatted(fd, "\t%s", command.name.c_str());
        // Lines the help texts up, given tab stops of eight columns. The leading tab puts names at
        // column 8: "fps" ends at 11 and needs three tabs to reach column 32, "allocator" ends at
        // 17 and needs two. A name of 24 or more characters gets no tab, as the count is then zero
        // or below.
        const int tabs = 3 - static_cast<int>(command.name.size() / 8);
        for (int i = 0; i < tabs; ++i) sendFormatted(fd, "\t");
        sendFormatted(fd, "%s\n", command.help.c_str());
    }
}

void Console::commandProjection(int fd, const std::string& args) {
    if (args.empty()) {
        // Stays in place for a projection value that none of the cases below handles.
        const char* name = "unknown";
        switch (Director::getInstance()->getProjection()) {
        case Director::Projection::_2D:
            name = "2d";
            break;
        case Director::Projection::_3D:
            name = "3d";
            break;
        case Director::Projection::CUSTOM:
            name = "custom";
            break;
        }
        sendFormatted(fd, "Current projection: %s\n", name);
    } else if (args == "2d") {
        defer([] { Director::getInstance()->setProjection(Director::Projection::_2D); });
    } else if (args == "3d") {
        defer([] { Director::getInstance()->setProjection(Director::Projection::_3D); });
    } else {
        sendFormatted(fd, "Unsupported argument: '%s'. Supported arguments: '2d' or '3d'\n", args.c_str());
    }
}

void Console::commandResolution(int fd, const std::string& args) {
    if (!args.empty()) {
        // Text after the third number is not looked at, so "960 640 1 x" is taken like "960 640
        // 1", while "960 640" fails for want of a policy.
        int width = 0, height = 0, policy = 0;
        std::istringstream in(args);
        in >> width >> height >> policy;
        // A change needs all three numbers, a size and a known policy; anything else changes nothing.
        if (in.fail() || width <= 0 || height <= 0 || policy < int(ResolutionPolicy::EXACT_FIT) ||
            policy > int(ResolutionPolicy::FIXED_WIDTH)) {
            sendFormatted(fd, "Unsupported argument: '%s'. Supported arguments: width height resolution_policy\n",
                          args.c_str());
            return;
        }
        // The numbers are checked before queueing so that the client gets the error at once; the
        // view is looked up only when the work runs, and without one nothing changes.
        defer([width, height, policy] {
            if (GLView* view = glView())
                view->setDesignResolutionSize(float(width), float(height), ResolutionPolicy(policy));
        });
        return;
    }
    Director* director = Director::getInstance();
    const Size points = director->getWinSize();
    const Size pixels = director->getWinSizeInPixels();
    // Without a view the design size, policy and visible rectangle are reported as zeros instead
    // of failing the command.
    GLView* view = director->getOpenGLView();
    const Size design = view ? view->getDesignResolutionSize() : Size::ZERO;
    const int policy = view ? int(view->getResolutionPolicy()) : 0;
    const Rect visible = view ? view->getVisibleRect() : Rect::ZERO;
    sendFormatted(fd,
                  "Window Size:\n\t%d x %d (points)\n\t%d x %d (pixels)\n\t%d x %d (design resolution)\n"
                  "Resolution Policy: %d\nVisible Rect:\n\torigin: %d x %d\n\tsize: %d x %d\n",
                  int(points.width), int(points.height), int(pixels.width), int(pixels.height), int(design.width),
                  int(design.height), policy, int(visible.origin.x), int(visible.origin.y), int(visible.size.width),
                  int(visible.size.height));
}

void Console::commandSceneGraph(int fd, const std::string&) {
    defer([fd] {
        sendBytes(fd, "\n", 1);
        // With no running scene the walk adds nothing, and the client reads a total of 0.
        int count = 0;
        printSceneGraph(fd, Director::getInstance()->getRunningScene(), 0, count);
        sendFormatted(fd, "Total Nodes: %d\n", count);
        sendPrompt(fd);
    });
}

void Console::commandTextures(int fd, const std::string& args) {
    if (args == "flush") {
        defer([] {
            if (TextureCache* cache = Director::getInstance()->getTextureCache()) cache->removeAllTextures();
        });
    } else if (args.empty()) {
        defer([fd] {
            TextureCache* cache = Director::getInstance()->getTextureCache();
            // Without a cache the text is empty; sendFormatted sends nothing for a length of zero,
            // so the client sees only the prompt.
            sendFormatted(fd, "%s", cache ? cache->getCachedTextureInfo().c_str() : "");
            sendPrompt(fd);
        });
    } else {
        sendFormatted(fd, "Unsupported argument: '%s'. Supported arguments: 'flush' or nothing", args.c_str());
    }
}

void Console::commandTouch(int fd, const std::string& args) {
    if (args == "help" || args == "-h") {
        sendBytes(fd, kTouchHelp, sizeof(kTouchHelp) - 1);
        return;
    }
    // Empty arguments become a single empty word, which matches neither gesture, so the command
    // ends without an answer.
    const std::vector<std::string> words = splitAtBlanks(args);
    if (words.empty()) return;
    if (words[0] == "tap") {
        if (words.size() != 3 || !isFloat(words[1]) || !isFloat(words[2])) {
            sendBytes(fd, kTouchInvalid, sizeof(kTouchInvalid) - 1);
            return;
        }
        const float x = static_cast<float>(utils::atof(words[1].c_str()));
        const float y = static_cast<float>(utils::atof(words[2].c_str()));
        _touchId = newTouchId();
        // The closure takes a copy of the id: _touchId may already belong to a later gesture when
        // the work runs, and begin and end must carry the same id to count as one touch.
        const intptr_t id = _touchId;
        // Begin and end share one closure, so no other queued work can run between them.
        defer([id, x, y] {
            touchAt(&GLView::handleTouchesBegin, id, x, y);
            touchAt(&GLView::handleTouchesEnd, id, x, y);
        });
    } else if (words[0] == "swipe") {
        if (words.size() != 5 || !isFloat(words[1]) || !isFloat(words[2]) || !isFloat(words[3]) || !isFloat(words[4])) {
            sendBytes(fd, kTouchInvalid, sizeof(kTouchInvalid) - 1);
            return;
        }
        const float x1 = static_cast<float>(utils::atof(words[1].c_str()));
        const float y1 = static_cast<float>(utils::atof(words[2].c_str()));
        const float x2 = static_cast<float>(utils::atof(words[3].c_str()));
        const float y2 = static_cast<float>(utils::atof(words[4].c_str()));
        _touchId = newTouchId();
        const intptr_t id = _touchId;
        // From here the swipe is queued piece by piece, in the order the events must arrive: one
        // begin, the moves, then one end with the same id.
        defer([id, x1, y1] { touchAt(&GLView::handleTouchesBegin, id, x1, y1); });

        float dx = std::fabs(x1 - x2), dy = std::fabs(y1 - y2);
        float cx = x1, cy = y1;
        // The direction along each axis: 1, -1, or 0 when start and end share that coordinate.
        const float stepX = x1 < x2 ? 1.0f : (x1 > x2 ? -1.0f : 0.0f);
        const float stepY = y1 < y2 ? 1.0f : (y1 > y2 ? -1.0f : 0.0f);
        // The axis with the longer distance sets the number of moves; on a tie it is the vertical
        // one.
        if (dx > dy) {
            // Moves advance one unit along x and stop when one unit or less is left, which the end
            // event covers. A swipe from (0,0) to (10,0) queues nine moves, at x = 1 to 9, and
            // then ends at 10.
            while (dx > 1) {
                cx += stepX;
                cy += stepY * (dy / dx);
                // Each queued move carries its own position, as cx and cy will have gone on by the
                // time it runs.
                const float mx = cx, my = cy;
                defer([id, mx, my] { touchAt(&GLView::handleTouchesMove, id, mx, my); });
                dx -= 1;
            }
        } else {
            while (dy > 1) {
                cx += stepX * (dx / dy);
                cy += stepY;
                const float mx = cx, my = cy;
                defer([id, mx, my] { touchAt(&GLView::handleTouchesMove, id, mx, my); });
                dy -= 1;
            }
        }
        // Uses the requested end point itself rather than the stepped position, so rounding in the
        // steps does not shift where the touch ends. A swipe of one unit or less has just its
        // begin and this end.
        defer([id, x2, y2] { touchAt(&GLView::handleTouchesEnd, id, x2, y2); });
    }
}

// Takes the connection as one stream: the name, a blank, then base64 up to a line feed. Both loops
// read byte by byte, so nothing beyond the line feed is consumed and what follows stays for the
// next reader.
void Console::commandUpload(int fd) {
    // 1. The file name, up to a blank.
    std::string name;
    // The limit on reads also bounds the name, to 511 bytes. The end of the connection or a read
    // error ends the name just as a blank does.
    for (int reads = 0; reads < 511; ++reads) {
        char c = 0;
        const int got = readByte(fd, &c);
        if (got == -2) continue;
        if (got != 1 || c == ' ') break;
        // The array has no terminating zero, so the search is bounded by its size. A refused name
        // returns before any file is opened.
        if (std::memchr(kForbiddenNameBytes, c, sizeof(kForbiddenNameBytes))) {
            static const char kInvalid[] = "upload: invalid file name!\n";
            sendBytes(fd, kInvalid, sizeof(kInvalid));
            return;
        }
        name.push_back(c);
    }
    // The name stays a plain name inside the writable folder: no folder of its own, no parent.
    if (name.empty() || name == "." || name == "..") {
        static const char kInvalid[] = "upload: invalid file name!\n";
        sendBytes(fd, kInvalid, sizeof(kInvalid));
        return;
    }

    // 2. The file in the writable folder.
    static const std::string writablePath = FileUtils::getInstance()->getWritablePath();
    const std::string path = FileUtils::getInstance()->getPathForFileOpen(writablePath + name);
    // Mode "wb" empties a file of the same name that already exists, even if no data follows.
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        static const char kCannotCreate[] = "can't create file!\n";
        sendBytes(fd, kCannotCreate, sizeof(kCannotCreate));
        return;
    }

    // 3. Base64 in groups of four; an incomplete last group is dropped.
    for (;;) {
        // Each group of four characters is decoded and written by itself, so memory use does not
        // grow with the size of the file. For example, "TWFu" becomes the three bytes "Man".
        unsigned char group[4] = {'=', '=', '=', '='};
        bool complete = true;
        for (int i = 0; i < 4; ++i) {
            char c = 0;
            const int got = readByte(fd, &c);
            if (got == -2) continue; // the position keeps its "="
            // A line feed ends the data, so the base64 text must come as one unbroken line.
            if (got != 1 || c == '\n') {
                complete = false;
                break;
            }
            group[i] = static_cast<unsigned char>(c);
        }
        if (!complete) break;
        unsigned char* decoded = nullptr;
        const int length = base64Decode(group, 4, &decoded);
        if (decoded && length > 0) std::fwrite(decoded, 1, size_t(length), file);
        // The decoder hands over a newly allocated buffer for each group, which is released here
        // whether or not anything was written; free accepts the null pointer left when there was
        // no output.
        free(decoded);
    }
    std::fclose(file);
}

} // namespace gx
