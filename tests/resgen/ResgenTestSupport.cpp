#include "ResgenTestSupport.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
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

} // namespace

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

SheetFrame sheetFrameIn(const std::string& root, const std::string& group, const std::string& name) {
    SheetFrame f;
    // Most sheets are batch nodes; the homeland's plants and the world map
    // have their own folders.
    std::string sheet = root + "/resources-hd/batchnodes/" + group;
    for (const char* folder : {"homeland", "worldmap"})
        if (!FileUtils::getInstance()->isFileExist(sheet + ".plist"))
            sheet = root + "/resources-hd/" + folder + "/" + group;
    ValueMap frames = FileUtils::getInstance()->getValueMapFromFile(sheet + ".plist")["frames"].asValueMap();
    if (!frames.count(name)) return f;
    std::sscanf(frames[name].asValueMap()["frame"].asString().c_str(), "{{%d,%d},{%d,%d}}", &f.x, &f.y, &f.w, &f.h);
    f.png = readPng(sheet + ".png");
    f.ok = f.png.ok && f.w > 0;
    return f;
}

RGBAImage frameImage(const SheetFrame& frame) {
    RGBAImage img(std::max(0, frame.w), std::max(0, frame.h));
    if (!frame.ok) return img;
    for (int y = 0; y < frame.h; ++y)
        for (int x = 0; x < frame.w; ++x)
            for (int k = 0; k < 4; ++k) img.at(x, y)[k] = frame.at(x, y)[k];
    return img;
}

} // namespace gx::test::resgen
