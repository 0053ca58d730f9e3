/*
 * Answers questions about the screen and the machine from the SDL window, or from the engine
 * view's frame when there is no such window, and keeps the list of open native dialogs. Bounds
 * decide tablet or phone, and that with the pixel scale decides the UI scale; these derived values
 * stay cached until resetDeviceCaches. A dialog enters the open list in showNativeDialog and
 * leaves it when its presenter or queueNativeDialogAnswer answers it, after which its callback
 * goes through the scheduler. One mutex guards the dialog state and is released before a presenter
 * or close function runs.
 */
#include "game/core/shell/Device.h"

#include "game/core/shell/ShellServices.h"

#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/platform/linux/GLViewImpl.h"
#include "engine/scene/Director.h"
#include "engine/system/Device.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <fstream>
#include <mutex>
#include <random>

namespace {

constexpr float kTabletAspectLimit = 1.5f;

// The cast gives null both without a view and for a view of another class, so callers must have a
// fallback for running without a window.
SDL_Window* currentWindow() {
    auto* view = dynamic_cast<gx::GLViewImpl*>(gx::Director::getInstance()->getOpenGLView());
    return view ? static_cast<SDL_Window*>(view->getEAGLView()) : nullptr;
}

// Matches either orientation, with exact float comparison: 375 x 667 equals 667 x 375, but a
// window one point larger does not.
bool sameScreen(const gx::Size& bounds, float a, float b) {
    return (bounds.width == a && bounds.height == b) || (bounds.width == b && bounds.height == a);
}

std::string makeUuid() {
    std::random_device source;
    unsigned char bytes[16];
    for (unsigned char& b : bytes) b = static_cast<unsigned char>(source() & 0xff);
    // Six of the 128 random bits are overwritten here and in the next line, the version nibble and
    // the two variant bits.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40); // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80); // RFC 4122 variant
    // 32 hex digits, 4 dashes and the terminator make 37.
    char text[37];
    std::snprintf(text, sizeof(text), "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", bytes[0],
                  bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10],
                  bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}

// Checks the shape only: hex digits of either case pass, and the version and variant bits are not
// looked at.
bool isUuidText(const std::string& s) {
    if (s.size() != 36) return false;
    for (size_t i = 0; i < s.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? s[i] != '-' : !std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
    }
    return true;
}

} // namespace

gx::Rect getMainScreenBounds() {
    if (SDL_Window* window = currentWindow()) {
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        return gx::Rect(0, 0, static_cast<float>(w), static_cast<float>(h));
    }
    if (gx::GLView* view = gx::Director::getInstance()->getOpenGLView()) {
        const gx::Size& frame = view->getFrameSize();
        return gx::Rect(0, 0, frame.width, frame.height);
    }
    return gx::Rect();
}

float getMainScreenScale() {
    if (SDL_Window* window = currentWindow()) {
        int w = 0, h = 0, pw = 0, ph = 0;
        SDL_GetWindowSize(window, &w, &h);
        SDL_GL_GetDrawableSize(window, &pw, &ph);
        // Width alone decides: 1600 drawable pixels over 800 points give 2. A zero width falls
        // through to 1, which also avoids the division by zero.
        if (w > 0 && pw > 0) return static_cast<float>(pw) / static_cast<float>(w);
    }
    return 1.0f;
}

int deviceTypeForBounds(const gx::Size& bounds) {
    const float longSide = std::max(bounds.width, bounds.height);
    const float shortSide = std::min(bounds.width, bounds.height);
    // The limit itself counts as a phone: 1024 x 768 gives 1.33 and type 1, 960 x 640 gives
    // exactly 1.5 and type 2. Empty bounds also end as type 2, since the short side is tested
    // before dividing.
    if (shortSide > 0 && longSide / shortSide < kTabletAspectLimit) return 1;
    return 2;
}

bool isIPad() {
    return deviceTypeForBounds(getMainScreenBounds().size) == 1;
}

bool isIPhone() {
    return !isIPad();
}

std::string getDeviceName() {
    // The zeroed buffer and the length one short keep the name terminated even if gethostname cuts
    // it off.
    char host[256] = {};
    if (gethostname(host, sizeof(host) - 1) == 0 && host[0]) return host;
    return isIPad() ? "iPad" : "iPhone";
}

std::string getDeviceUniqueId() {
    // Kept per data folder: a process that moves to another folder (a restart
    // over a fresh install) takes that folder's id, not the first one's.
    static std::string id;
    // The path the cached id belongs to; an id is reused only while the writable folder still
    // leads to the same path.
    static std::string idPath;
    const std::string folder = gx::Device::getWritableFolder();
    const std::string path = folder.empty() ? std::string() : folder + "device_id";
    if (!id.empty() && idPath == path) return id;
    idPath = path;
    if (!path.empty()) {
        std::ifstream in(path);
        std::string stored;
        // Text that is not shaped like a UUID counts as no id: a new one is made and replaces the
        // file's content.
        if (in >> stored && isUuidText(stored)) return id = stored;
    }
    id = makeUuid();
    if (path.empty()) {
        gx::logAt(gx::LogLevel::Warning, "device id: no writable folder, the id lasts this run only");
    } else {
        std::ofstream out(path, std::ios::trunc);
        if (!(out << id << '\n'))
            gx::logAt(gx::LogLevel::Warning, "device id: cannot write %s, the id lasts this run only", path.c_str());
    }
    return id;
}

float uiScaleFor(bool iphone, float screenScale, const gx::Size& bounds) {
    if (iphone) {
        // The scale is tested before the size, so a 667 x 375 phone at scale 3 gets 0.9 and not
        // 1.1.
        if (screenScale > 2.9f) return 0.9f;
        if (sameScreen(bounds, 667, 375)) return 1.1f;
        return 1.0f;
    }
    return sameScreen(bounds, 1366, 1024) ? 1.3f : 1.0f;
}

namespace {

// The answers computed once per run (the device does not change under a
// running game); resetDeviceCaches forgets them.
struct DeviceCache {
    // Zero means not computed yet, here and in the fields below; uiScaleFor never returns it.
    float uiScale = 0;
    gx::Size timesUIScale;
    gx::Size inUIUnits;
    int type = 0;
};

DeviceCache& deviceCache() {
    static DeviceCache cache;
    return cache;
}

} // namespace

void resetDeviceCaches() {
    deviceCache() = DeviceCache();
}

float getUIScale() {
    float& scale = deviceCache().uiScale;
    if (scale == 0) scale = uiScaleFor(isIPhone(), getMainScreenScale(), getMainScreenBounds().size);
    return scale;
}

gx::Size getScreenSize() {
    return gx::Director::getInstance()->getWinSize();
}

gx::Size getScreenSizeTimesUIScale() {
    gx::Size& size = deviceCache().timesUIScale;
    // A 0 x 0 window size leaves the cache looking empty, so the question is asked again next
    // time. The UI scale is cached on its own, though, and keeps the value of its first call.
    if (size.width == 0 && size.height == 0) size = getScreenSize() * getUIScale();
    return size;
}

gx::Size getScreenSizeInUIUnits() {
    gx::Size& size = deviceCache().inUIUnits;
    if (size.width == 0 && size.height == 0) size = getScreenSize() / getUIScale();
    return size;
}

gx::Size getScreenSizeInPixels() {
    return getScreenSize() * gx::Director::getInstance()->getContentScaleFactor();
}

int getDeviceType() {
    int& type = deviceCache().type;
    if (type == 0) type = isIPad() ? 1 : (isIPhone() ? 2 : 4);
    return type;
}

// ---- native dialog ---------------------------------------------------------

namespace {

// A dialog shown but not yet answered. The id, not the position, identifies it, since entries can
// leave the list in any order.
struct OpenDialog {
    int id = 0;
    std::function<void(int)> onDismiss;
    // Takes the drawn dialog off the screen; empty when nothing is drawn.
    std::function<void()> close;
};

// At most one of open and answers has entries: an answer is queued only when no dialog is open,
// and a dialog opens only when no answer is queued.
struct DialogState {
    std::mutex mutex;
    std::deque<OpenDialog> open;
    std::deque<int> answers;
    NativeDialogInfo last;
    AlertPresenter presenter;
    // Keeps counting through resetNativeDialogs, so a late answer from a dialog dropped there
    // cannot hit a newer one.
    int nextId = 0;
};

DialogState& dialogs() {
    static DialogState state;
    return state;
}

// Runs the callback on the main thread at its next tick; callable from any
// thread (the scheduler is taken on the main thread beforehand).
void deliver(gx::Scheduler* scheduler, std::function<void(int)> onDismiss, int index) {
    if (!onDismiss) return;
    scheduler->performFunctionInEngineThread([onDismiss = std::move(onDismiss), index]() { onDismiss(index); });
}

gx::Scheduler* mainScheduler() {
    return gx::Director::getInstance()->getScheduler();
}

// The drawn dialog's answer: the first answer closes it, a later one (the
// same dialog closed by a queued answer meanwhile) is ignored.
void answerDialog(int id, int index) {
    std::unique_lock<std::mutex> lock(dialogs().mutex);
    auto& open = dialogs().open;
    const auto found = std::find_if(open.begin(), open.end(), [id](const OpenDialog& d) { return d.id == id; });
    if (found == open.end()) return;
    // Moved out first because erase destroys the entry along with its callback.
    std::function<void(int)> onDismiss = std::move(found->onDismiss);
    open.erase(found);
    lock.unlock();
    deliver(mainScheduler(), std::move(onDismiss), index);
}

} // namespace

void setAlertPresenter(AlertPresenter presenter) {
    std::lock_guard<std::mutex> lock(dialogs().mutex);
    dialogs().presenter = std::move(presenter);
}

void showNativeDialog(const std::string& title, const std::string& message, const std::string& cancelTitle,
                      const std::string& otherTitle, std::function<void(int)> onDismiss) {
    // An installed handler takes over completely: nothing is recorded, queued or drawn here.
    if (NativeDialogHandler& handler = nativeDialogHandler()) {
        handler(title, message, cancelTitle, otherTitle, std::move(onDismiss));
        return;
    }
    NativeDialogInfo info{title, message, {}, !cancelTitle.empty()};
    // The order of the two pushes fixes the indexes: with both titles cancel is 0 and the other 1,
    // with an empty cancel title the other becomes 0.
    if (!cancelTitle.empty()) info.buttons.push_back(cancelTitle);
    if (!otherTitle.empty()) info.buttons.push_back(otherTitle);

    std::unique_lock<std::mutex> lock(dialogs().mutex);
    dialogs().last = info;
    // A queued answer settles the dialog without drawing it. The index is passed on as queued, not
    // checked against the buttons.
    if (!dialogs().answers.empty()) {
        const int answer = dialogs().answers.front();
        dialogs().answers.pop_front();
        lock.unlock();
        deliver(mainScheduler(), std::move(onDismiss), answer);
        return;
    }
    const int id = ++dialogs().nextId;
    // Listed before the presenter runs, so that an answer given while drawing already finds its
    // entry.
    dialogs().open.push_back(OpenDialog{id, std::move(onDismiss), {}});
    // Copied so it can be called unlocked: a presenter that answers at once enters answerDialog,
    // which takes the same non-recursive mutex and would deadlock.
    const AlertPresenter presenter = dialogs().presenter;
    lock.unlock();
    if (!presenter) {
        gx::logAt(gx::LogLevel::Warning, "dialog waiting for an answer: \"%s\": \"%s\"", title.c_str(),
                  message.c_str());
        return;
    }
    std::function<void()> close = presenter(info, [id](int index) { answerDialog(id, index); });
    lock.lock();
    auto& open = dialogs().open;
    // Looked up again by id, because the list may have changed while the lock was released.
    const auto found = std::find_if(open.begin(), open.end(), [id](const OpenDialog& d) { return d.id == id; });
    if (found != open.end()) {
        found->close = std::move(close);
        return;
    }
    // Answered while it was being drawn: off the screen at once.
    lock.unlock();
    if (close) close();
}

void queueNativeDialogAnswer(int buttonIndex) {
    std::unique_lock<std::mutex> lock(dialogs().mutex);
    if (dialogs().open.empty()) {
        dialogs().answers.push_back(buttonIndex);
        return;
    }
    // Taken off the list before close runs; if closing makes the popup report an answer too,
    // answerDialog finds no such id and the callback still runs once.
    OpenDialog dialog = std::move(dialogs().open.front());
    dialogs().open.pop_front();
    lock.unlock();
    if (dialog.close) dialog.close();
    deliver(mainScheduler(), std::move(dialog.onDismiss), buttonIndex);
}

int getOpenNativeDialogCount() {
    std::lock_guard<std::mutex> lock(dialogs().mutex);
    return static_cast<int>(dialogs().open.size());
}

NativeDialogInfo getLastNativeDialog() {
    std::lock_guard<std::mutex> lock(dialogs().mutex);
    return dialogs().last;
}

// Callbacks of the dropped dialogs are discarded without running. The presenter stays set.
void resetNativeDialogs() {
    std::deque<OpenDialog> open;
    {
        std::lock_guard<std::mutex> lock(dialogs().mutex);
        // Swapped out so the close functions run after the lock is released and may call back into
        // this code.
        open.swap(dialogs().open);
        dialogs().answers.clear();
        dialogs().last = NativeDialogInfo{};
    }
    for (OpenDialog& dialog : open)
        if (dialog.close) dialog.close();
}
