#include "ResgenTestSupport.h"

#include <png.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

#include "support/ImageCompare.h"
#include "support/TempFolder.h"
#include "engine/base/Value.h"
#include "engine/files/FileUtils.h"

namespace gx::test::resgen {

namespace {

std::string shellQuote(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

// The frame names an entry of a manifest declares: its name, each number
// of its range, or the nine parts of a nine-part box.
std::vector<std::string> entryNames(const nlohmann::json& e) {
    std::vector<std::string> out;
    if (e.contains("ninepart") && e["ninepart"].is_string()) {
        for (int n = 1; n <= 9; ++n) out.push_back(e["ninepart"].get<std::string>() + "_" + std::to_string(n) + ".png");
        return out;
    }
    if (!e.contains("name") || !e["name"].is_string()) return out;
    const std::string name = e["name"].get<std::string>();
    if (!e.contains("range")) return {name};
    const auto& r = e["range"];
    if (!r.is_array() || r.size() != 2 || !r[0].is_number_integer() || !r[1].is_number_integer()) return out;
    for (long n = r[0].get<long>(); n <= r[1].get<long>(); ++n) {
        char buf[256];
        std::snprintf(buf, sizeof buf, name.c_str(), n);
        out.push_back(buf);
    }
    return out;
}

const char* const kEntryLists[] = {"frames", "images", "textures"};

// How the game's manifests draw one frame or image: its subject, the detail
// of its entry as written (a range's or a nine-part box's may hold a %d) and
// that detail with its own number filled in.
struct GameArt {
    std::string subject, detail, ownDetail;
};

std::string fillNumber(const std::string& pattern, long n) {
    char buf[256];
    std::snprintf(buf, sizeof buf, pattern.c_str(), n);
    return buf;
}

// Frame or image name -> how it is drawn, from every manifest of the game's assets.
const std::map<std::string, GameArt>& gameArt() {
    static const std::map<std::string, GameArt> art = [] {
        std::map<std::string, GameArt> out;
        namespace fs = std::filesystem;
        std::vector<fs::path> manifests = {fs::path(RESGEN_ASSETS_DIR) / "images.json",
                                           fs::path(RESGEN_ASSETS_DIR) / "particles.json"};
        for (const auto& f : fs::directory_iterator(fs::path(RESGEN_ASSETS_DIR) / "groups"))
            if (f.path().extension() == ".json") manifests.push_back(f.path());
        for (const auto& path : manifests) {
            const nlohmann::json doc = nlohmann::json::parse(readFile(path.string()));
            for (const char* list : kEntryLists) {
                if (!doc.contains(list)) continue;
                for (const auto& e : doc[list]) {
                    if (!e.contains("subject")) continue;
                    const std::string detail = e.value("detail", std::string());
                    const bool numbered = detail.find('%') != std::string::npos;
                    const auto names = entryNames(e);
                    const long first = e.contains("range") ? e["range"][0].get<long>() : 1;
                    for (size_t i = 0; i < names.size(); ++i)
                        out[names[i]] = {e["subject"].get<std::string>(), detail,
                                         numbered ? fillNumber(detail, first + static_cast<long>(i)) : detail};
                }
            }
        }
        return out;
    }();
    return art;
}

} // namespace

std::string assetSubjects(const std::string& manifest) {
    nlohmann::json doc = nlohmann::json::parse(manifest);
    const auto& known = gameArt();
    for (const char* list : kEntryLists) {
        if (!doc.is_object() || !doc.contains(list) || !doc[list].is_array()) continue;
        for (auto& e : doc[list]) {
            if (!e.is_object()) continue;
            // The game's entry for every frame of this one, when it is one
            // and the same for all of them.
            const GameArt* game = nullptr;
            const auto names = entryNames(e);
            for (const auto& name : names) {
                auto it = known.find(name);
                if (it == known.end() ||
                    (game && (game->subject != it->second.subject || game->detail != it->second.detail))) {
                    game = nullptr;
                    break;
                }
                game = &it->second;
            }
            if (!game) continue;
            if (!e.contains("subject")) e["subject"] = game->subject;
            // The detail goes with the game's subject: a fixture that draws
            // the frame as something else keeps its own.
            if (e.contains("detail") || e["subject"] != game->subject || game->detail.empty()) continue;
            e["detail"] = names.size() > 1 ? game->detail : game->ownDetail;
        }
    }
    return doc.dump(2);
}

RunResult runResgen(const std::vector<std::string>& args) {
    std::string cmd = shellQuote(RESGEN_EXE);
    for (const auto& a : args) cmd += " " + shellQuote(a);
    cmd += " 2>&1";
    RunResult r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string artRecipeIn(const std::string& root, const std::string& group, const std::string& frame) {
    // Each line of the index: name, kind, recipe, separated by tabs.
    std::istringstream in(readFile(root + "/.index/art/" + group + ".txt"));
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string name, kind, recipe;
        std::getline(fields, name, '\t');
        std::getline(fields, kind, '\t');
        std::getline(fields, recipe, '\t');
        if (name == frame) return recipe;
    }
    return "";
}

void writeText(const std::string& path, const std::string& text) {
    gx::test::writeFile(path, std::vector<unsigned char>(text.begin(), text.end()));
}

PngInfo readPng(const std::string& path) {
    PngInfo info;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return info;
    image.format = PNG_FORMAT_RGBA;
    info.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, info.rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return info;
    }
    info.ok = true;
    info.width = static_cast<int>(image.width);
    info.height = static_cast<int>(image.height);
    return info;
}

Workspace::Workspace() : dir_(gx::test::makeTempDir("resgen")) {}

Workspace::~Workspace() {
    gx::test::removeTree(dir_);
}

std::string Workspace::write(const std::string& rel, const std::string& text) const {
    writeText(dir_ + rel, text);
    return dir_ + rel;
}

std::string Workspace::writeManifest(const std::string& rel, const std::string& text) const {
    return write(rel, assetSubjects(text));
}

std::string labelFontPath() {
    return RESGEN_LABEL_FONT;
}

std::string builtResourceRoot() {
    const char* env = std::getenv("GX_RESOURCES");
    return env ? env : "";
}

SheetFrame sheetFrame(const std::string& group, const std::string& name) {
    return sheetFrameIn(builtResourceRoot(), group, name);
}

namespace {

// A sheet as read from its two files: the decoded picture and the rectangle
// of each frame by name.
struct LoadedSheet {
    std::shared_ptr<const PngInfo> png;
    std::map<std::string, std::array<int, 4>> frames;
};

// What a file was when it was read: a sheet read again after its files
// changed (a test's own generator run writing over its tree) is decoded again.
struct FileStamp {
    bool exists = false;
    std::filesystem::file_time_type time{};
    std::uintmax_t size = 0;
    bool operator==(const FileStamp& o) const { return exists == o.exists && time == o.time && size == o.size; }
};

FileStamp stampOf(const std::string& path) {
    std::error_code ec;
    FileStamp s;
    s.time = std::filesystem::last_write_time(path, ec);
    if (ec) return {};
    s.size = std::filesystem::file_size(path, ec);
    s.exists = !ec;
    return s;
}

// The art tests read a few frames at a time from the same large sheets;
// decoding a whole sheet for each frame was most of their time. The sheets
// read last stay decoded, up to a bound on their memory.
constexpr size_t kDecodedSheetBytes = 160u << 20;

LoadedSheet loadSheet(const std::string& base) {
    struct Entry {
        FileStamp plist, png;
        LoadedSheet sheet;
    };
    static std::vector<std::pair<std::string, Entry>> recent; // the last read first
    const FileStamp plist = stampOf(base + ".plist"), png = stampOf(base + ".png");
    for (size_t i = 0; i < recent.size(); ++i) {
        if (recent[i].first != base) continue;
        if (recent[i].second.plist == plist && recent[i].second.png == png) {
            std::rotate(recent.begin(), recent.begin() + static_cast<std::ptrdiff_t>(i),
                        recent.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            return recent.front().second.sheet;
        }
        recent.erase(recent.begin() + static_cast<std::ptrdiff_t>(i));
        break;
    }
    Entry e{plist, png, {}};
    ValueMap frames = FileUtils::getInstance()->getValueMapFromFile(base + ".plist")["frames"].asValueMap();
    for (auto& [name, value] : frames) {
        std::array<int, 4> r{-1, -1, -1, -1};
        std::sscanf(value.asValueMap()["frame"].asString().c_str(), "{{%d,%d},{%d,%d}}", &r[0], &r[1], &r[2], &r[3]);
        e.sheet.frames[name] = r;
    }
    e.sheet.png = std::make_shared<const PngInfo>(readPng(base + ".png"));
    recent.insert(recent.begin(), {base, e});
    size_t bytes = 0;
    for (size_t i = 0; i < recent.size(); ++i) {
        bytes += recent[i].second.sheet.png->rgba.size();
        if (i > 0 && bytes > kDecodedSheetBytes) {
            recent.resize(i);
            break;
        }
    }
    return e.sheet;
}

// The folder of a group's sheet: most sheets are batch nodes; the homeland's
// plants, the world map and the title screen have their own folders.
std::string sheetBase(const std::string& root, const std::string& group) {
    std::string base = root + "/resources-hd/batchnodes/" + group;
    for (const char* folder : {"homeland", "worldmap", "titlescreen"})
        if (!FileUtils::getInstance()->isFileExist(base + ".plist"))
            base = root + "/resources-hd/" + folder + "/" + group;
    return base;
}

} // namespace

SheetFrame sheetFrameIn(const std::string& root, const std::string& group, const std::string& name) {
    SheetFrame f;
    const LoadedSheet sheet = loadSheet(sheetBase(root, group));
    const auto it = sheet.frames.find(name);
    if (it == sheet.frames.end()) return f;
    f.x = it->second[0];
    f.y = it->second[1];
    f.w = it->second[2];
    f.h = it->second[3];
    f.png = sheet.png;
    f.ok = f.png->ok && f.w > 0;
    return f;
}

Sheet sheetIn(const std::string& root, const std::string& group) {
    Sheet sheet;
    const LoadedSheet loaded = loadSheet(sheetBase(root, group));
    sheet.frames = loaded.frames;
    sheet.png = loaded.png;
    sheet.ok = sheet.png->ok && !sheet.frames.empty();
    return sheet;
}

std::vector<GameFrame> gameFrames() {
    std::vector<GameFrame> out;
    namespace fs = std::filesystem;
    for (const auto& f : fs::directory_iterator(fs::path(RESGEN_ASSETS_DIR) / "groups")) {
        if (f.path().extension() != ".json") continue;
        const nlohmann::json doc = nlohmann::json::parse(readFile(f.path().string()));
        for (const auto& e : doc["frames"]) {
            const auto names = entryNames(e);
            const std::string detail = e.value("detail", std::string());
            const long first = e.contains("range") ? e["range"][0].get<long>() : 1;
            for (size_t i = 0; i < names.size(); ++i) {
                GameFrame g;
                g.group = doc["group"].get<std::string>();
                g.name = names[i];
                g.subject = e.value("subject", std::string());
                g.detail =
                    detail.find('%') != std::string::npos ? fillNumber(detail, first + static_cast<long>(i)) : detail;
                g.hollow = e.value("hollow", false);
                if (e.contains("ninepart")) g.part = static_cast<int>(i) + 1;
                out.push_back(g);
            }
        }
    }
    return out;
}

RGBAImage frameImage(const SheetFrame& frame) {
    RGBAImage img(std::max(0, frame.w), std::max(0, frame.h));
    if (!frame.ok) return img;
    for (int y = 0; y < frame.h; ++y)
        for (int x = 0; x < frame.w; ++x)
            for (int k = 0; k < 4; ++k) img.at(x, y)[k] = frame.at(x, y)[k];
    return img;
}

int lightness(const unsigned char* c) {
    return (30 * c[0] + 59 * c[1] + 11 * c[2]) / 100;
}

ColourSpread colourSpread(const SheetFrame& f, int minAlpha, int inkLightness) {
    std::map<uint32_t, int> colours;
    ColourSpread spread;
    for (int y = 0; y < f.h; ++y)
        for (int x = 0; x < f.w; ++x) {
            const unsigned char* px = f.at(x, y);
            if (px[3] < minAlpha || lightness(px) < inkLightness) continue;
            ++spread.solid;
            ++colours[static_cast<uint32_t>(px[0]) << 16 | px[1] << 8 | px[2]];
        }
    for (const auto& [colour, n] : colours) spread.commonest = std::max(spread.commonest, n);
    return spread;
}

} // namespace gx::test::resgen
