// Single images and particle lists.

#include "tools/resgen/Art.h"
#include "tools/resgen/Common.h"
#include "tools/resgen/Raster.h"
#include "tools/resgen/Sheets.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

namespace resgen {

namespace {

// Turns two kinds of manifest into game resources: single images, and particle lists with their
// textures. cmdImages and cmdParticles both load the manifest with loadJson, check its image
// entries with readImages and hand the result to writeImages, which draws each image for each
// resource set and encodes it as PNG or JPEG. cmdParticles also checks its particle lists key by
// key and writes them as XML property lists before the textures are drawn. Both commands finish by
// writing an index of file names. imageSubjects runs the same image checks but returns the
// subjects and draws nothing.
nlohmann::json loadJson(const std::string& path) {
    try {
        return nlohmann::json::parse(readTextFile(path));
    } catch (const nlohmann::json::exception& e) {
        throw Error(path + ": not valid JSON: " + e.what());
    }
}

// The length test must come first: for a shorter s the subtraction would wrap around to a huge
// unsigned offset and compare() would throw.
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// One checked manifest entry as readImages returns it: the recipe handed to drawArt, plus the
// place of the result. The folder is a subfolder below that of the resource set and is empty when
// the manifest gives none.
struct ImageEntry {
    ArtRecipe art;
    std::string folder;
};

// Reads a list of single images: name, folder, kind, size, caption, tint.
std::vector<ImageEntry> readImages(const nlohmann::json& list, const std::string& where) {
    std::vector<ImageEntry> out;
    // Duplicates are judged by name alone, so the same name in two different folders is refused
    // too. The index written by the commands lists bare names and could not tell such images
    // apart.
    std::set<std::string> seen;
    if (!list.is_array()) throw Error(where + ": the image list must be an array");
    for (const auto& e : list) {
        if (!e.is_object() || !e.contains("name") || !e["name"].is_string())
            throw Error(where + ": every image needs a \"name\"");
        ImageEntry img;
        img.art.name = e["name"].get<std::string>();
        std::string at = where + ": image " + img.art.name;
        // Refuses keys outside this list, so a misspelt optional key such as "captoin" stops the
        // run instead of silently leaving the default in place. A new option has to be added here
        // as well as read below.
        for (auto it = e.begin(); it != e.end(); ++it)
            if (!std::set<std::string>{"name", "folder", "kind", "size", "caption", "tint", "subject", "detail",
                                       "comment"}
                     .count(it.key()))
                throw Error(at + ": unknown key \"" + it.key() + "\"");
        if (!seen.insert(img.art.name).second) throw Error(at + ": declared twice");
        if (!endsWith(img.art.name, ".png") && !endsWith(img.art.name, ".jpg"))
            throw Error(at + ": only .png and .jpg images are made");
        img.folder = e.value("folder", std::string());
        img.art.kind = e.value("kind", std::string("picture"));
        // "empty" and "piece" are excluded by name, apart from the test for known kinds, so
        // neither can be asked for in this list.
        if (!isKnownKind(img.art.kind) || img.art.kind == "empty" || img.art.kind == "piece")
            throw Error(at + ": kind \"" + img.art.kind + "\" cannot be a single image");
        img.art.caption = e.value("caption", std::string());
        img.art.tint = e.value("tint", false);
        // value() supplies the default for an absent key but throws the library's own type error
        // for a wrong type. Testing the type first gives an Error that names the image; the same
        // goes for "detail" below.
        if (e.contains("subject") && !e["subject"].is_string()) throw Error(at + ": \"subject\" must be a string");
        img.art.subject = e.value("subject", std::string());
        // subjectError reports through its return value: an empty string lets the entry pass,
        // anything else is the finished message to throw.
        if (auto bad = subjectError(img.art.subject, at); !bad.empty()) throw Error(bad);
        if (e.contains("detail") && !e["detail"].is_string()) throw Error(at + ": \"detail\" must be a string");
        img.art.detail = e.value("detail", std::string());
        if (!e.contains("size") || !e["size"].is_array() || e["size"].size() != 2 || !e["size"][0].is_number() ||
            !e["size"][1].is_number())
            throw Error(at + ": needs \"size\": [width, height] in points");
        img.art.width = e["size"][0].get<float>();
        img.art.height = e["size"][1].get<float>();
        // Catches negative sizes as well as zero. The upper limit below is inclusive, so 4096
        // passes and 4097 does not.
        if (!(img.art.width > 0) || !(img.art.height > 0)) throw Error(at + ": zero size");
        if (img.art.width > 4096 || img.art.height > 4096) throw Error(at + ": larger than one 4096 texture at hd");
        out.push_back(img);
    }
    return out;
}

// `unit` names the art record: the images and the particles' textures are
// made by two steps that may run at once, so each writes a record of its own.
void writeImages(const std::vector<ImageEntry>& images, const std::string& out, const std::vector<ResourceSet>& sets,
                 const std::string& unit) {
    // The recipes are collected once while the notes are filled by index, so arts[i] and notes[i]
    // describe the same image when the record is written. Keep both in the order of images.
    std::vector<ArtRecipe> arts;
    std::vector<ArtNote> notes(images.size());
    for (const auto& set : sets)
        for (size_t i = 0; i < images.size(); ++i) {
            const auto& img = images[i];
            // A small placeholder: the canvas must be declared outside the try block to be still
            // in scope for encoding, and drawArt's result then replaces it.
            Canvas c(1, 1);
            try {
                c = drawArt(img.art, set.scale, &notes[i]);
            } catch (const Error& e) {
                // Puts the image name in front of the drawing error, since a run may cover many
                // images. Exceptions of other types pass through unchanged.
                throw Error("image " + img.art.name + ": " + e.what());
            }
            // The recipe does not change from set to set, so it is recorded during the first set.
            // Comparing addresses identifies that set; without the test two sets would give two
            // recipes per image but one note.
            if (&set == &sets.front()) arts.push_back(img.art);
            // The path is out, set folder, image folder, then name. The extension in the name also
            // selects the encoder, and readImages has let through just .png and .jpg, so whatever
            // is not .jpg is PNG here.
            std::string path = joinPath(joinPath(joinPath(out, set.folder), img.folder), img.art.name);
            writeFile(path, endsWith(img.art.name, ".jpg") ? encodeJpeg(c.pixels(), c.width(), c.height(), 85)
                                                           : encodePng(c.pixels(), c.width(), c.height()));
        }
    // With no sets nothing was drawn and the notes are still blank, so no record is written.
    if (!sets.empty()) writeArtRecord(out, unit, arts, notes);
}

// Keeps six significant digits and drops trailing zeros: 360 gives "360", 0.25 gives "0.25" and
// 1234567 gives "1.23457e+06".
std::string plistReal(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

} // namespace

// Returns one subject per image in manifest order, with an empty string for an image that has
// none, so positions match the manifest. An empty path means there is no manifest and gives an
// empty list. The entries go through the full checks of readImages, so a bad manifest throws here
// as well.
std::vector<std::string> imageSubjects(const std::string& imagesManifest) {
    std::vector<std::string> out;
    if (imagesManifest.empty()) return out;
    nlohmann::json doc = loadJson(imagesManifest);
    if (!doc.is_object() || !doc.contains("images")) throw Error(imagesManifest + ": needs an \"images\" list");
    for (const auto& img : readImages(doc["images"], imagesManifest)) out.push_back(img.art.subject);
    return out;
}

int cmdImages(const std::vector<std::string>& argv) {
    Args a = parseArgs(argv);
    if (a.positional.size() != 2) throw Error("usage: images MANIFEST OUT --sets hd,ipadhd [--art DIR]");
    // Set before writeImages, because the drawing happens there.
    setArtFolder(a.option("art"));
    nlohmann::json doc = loadJson(a.positional[0]);
    if (!doc.is_object() || !doc.contains("images")) throw Error(a.positional[0] + ": needs an \"images\" list");
    auto images = readImages(doc["images"], a.positional[0]);
    writeImages(images, a.positional[1], parseSets(a.option("sets", "hd,ipadhd")), "images");
    std::vector<std::pair<std::string, std::string>> index;
    // Each image is listed once by its bare name, however many sets it was drawn for and whichever
    // folder it went to.
    for (const auto& img : images) index.emplace_back("file", img.art.name);
    writeIndex(a.positional[1], "images", index);
    return 0;
}

// Particle lists: the keys the engine reads, typed as it reads them. Emitters
// that must run until removed say so with "endless", which needs duration -1.
int cmdParticles(const std::vector<std::string>& argv) {
    Args a = parseArgs(argv);
    if (a.positional.size() != 2) throw Error("usage: particles MANIFEST OUT --sets hd,ipadhd");
    const std::string& path = a.positional[0];
    nlohmann::json doc = loadJson(path);
    if (!doc.is_object() || !doc.contains("textures") || !doc.contains("lists") || !doc["lists"].is_array())
        throw Error(path + ": needs \"textures\" and \"lists\"");
    auto textures = readImages(doc["textures"], path);
    std::set<std::string> textureNames;
    // Gathered before the lists are read, so that each list's textureFileName can be checked
    // against the declared textures.
    for (const auto& t : textures) textureNames.insert(t.art.name);

    // These four sets decide both the check and the XML element for a key. They must not overlap,
    // since the first match in the chain below wins, and a key found in none of them is refused.
    static const std::set<std::string> integers = {"maxParticles", "emitterType", "blendFuncSource",
                                                   "blendFuncDestination", "yCoordFlipped"};
    static const std::set<std::string> strings = {"configName", "textureFileName"};
    static const std::set<std::string> booleans = {"rotationIsDir"};
    static const std::set<std::string> reals = {"angle",
                                                "angleVariance",
                                                "duration",
                                                "startColorRed",
                                                "startColorGreen",
                                                "startColorBlue",
                                                "startColorAlpha",
                                                "startColorVarianceRed",
                                                "startColorVarianceGreen",
                                                "startColorVarianceBlue",
                                                "startColorVarianceAlpha",
                                                "finishColorRed",
                                                "finishColorGreen",
                                                "finishColorBlue",
                                                "finishColorAlpha",
                                                "finishColorVarianceRed",
                                                "finishColorVarianceGreen",
                                                "finishColorVarianceBlue",
                                                "finishColorVarianceAlpha",
                                                "startParticleSize",
                                                "startParticleSizeVariance",
                                                "finishParticleSize",
                                                "finishParticleSizeVariance",
                                                "sourcePositionx",
                                                "sourcePositiony",
                                                "sourcePositionVariancex",
                                                "sourcePositionVariancey",
                                                "rotationStart",
                                                "rotationStartVariance",
                                                "rotationEnd",
                                                "rotationEndVariance",
                                                "gravityx",
                                                "gravityy",
                                                "speed",
                                                "speedVariance",
                                                "radialAcceleration",
                                                "radialAccelVariance",
                                                "tangentialAcceleration",
                                                "tangentialAccelVariance",
                                                "maxRadius",
                                                "maxRadiusVariance",
                                                "minRadius",
                                                "minRadiusVariance",
                                                "rotatePerSecond",
                                                "rotatePerSecondVariance",
                                                "particleLifespan",
                                                "particleLifespanVariance"};

    std::vector<std::pair<std::string, std::string>> index;
    std::set<std::string> seen;
    for (const auto& list : doc["lists"]) {
        if (!list.is_object() || !list.contains("name") || !list["name"].is_string() || !list.contains("values") ||
            !list["values"].is_object() || !list.contains("endless") || !list["endless"].is_boolean())
            throw Error(path + ": every list needs \"name\", \"endless\" and \"values\"");
        std::string name = list["name"].get<std::string>();
        std::string at = path + ": particle list " + name;
        if (!endsWith(name, ".plist") || !seen.insert(name).second) throw Error(at + ": must be a unique .plist name");
        const auto& v = list["values"];
        std::string body;
        // The library keeps object members sorted by key, so the output order does not depend on
        // the order in the manifest. The key is appended unescaped before its type is known; that
        // works because an unknown key throws, and body is then discarded.
        for (auto it = v.begin(); it != v.end(); ++it) {
            const std::string& k = it.key();
            body += "  <key>" + k + "</key>\n";
            if (integers.count(k)) {
                if (!it->is_number_integer()) throw Error(at + ": \"" + k + "\" must be an integer");
                body += "  <integer>" + std::to_string(it->get<long long>()) + "</integer>\n";
            } else if (strings.count(k)) {
                if (!it->is_string()) throw Error(at + ": \"" + k + "\" must be a text");
                body += "  <string>" + xmlEscape(it->get<std::string>()) + "</string>\n";
            } else if (booleans.count(k)) {
                if (!it->is_boolean()) throw Error(at + ": \"" + k + "\" must be true or false");
                body += it->get<bool>() ? "  <true/>\n" : "  <false/>\n";
            } else if (reals.count(k)) {
                // is_number() accepts integers too, so 45 may be written without a decimal point
                // and becomes <real>45</real>. The integer keys above are stricter and refuse
                // 45.0.
                if (!it->is_number()) throw Error(at + ": \"" + k + "\" must be a number");
                body += "  <real>" + plistReal(it->get<double>()) + "</real>\n";
            } else {
                throw Error(at + ": unknown particle key \"" + k + "\"");
            }
        }
        // Reads an absent or non-numeric key as 0, which decides what may be left out. Without
        // maxParticles or particleLifespan the tests below fail, while a missing emitterType
        // counts as 0, gravity.
        auto num = [&](const char* k) { return v.contains(k) && v[k].is_number() ? v[k].get<double>() : 0.0; };
        if (num("maxParticles") < 1) throw Error(at + ": \"maxParticles\" must be at least 1");
        if (num("particleLifespan") <= 0) throw Error(at + ": \"particleLifespan\" must be above 0");
        if (num("emitterType") != 0 && num("emitterType") != 1)
            throw Error(at + ": \"emitterType\" must be 0 (gravity) or 1 (radius)");
        bool endless = list["endless"].get<bool>();
        // The flag and the duration must agree in both directions. endless with duration 3
        // compares true with false and throws; so does a finite emitter with -1. A missing
        // duration reads as 0 and therefore suits a finite emitter alone.
        if (endless != (num("duration") == -1))
            throw Error(at + (endless ? ": an endless emitter needs \"duration\" -1"
                                      : ": a finite emitter needs a \"duration\" other than -1"));
        // get<std::string>() cannot meet another type here, because the loop above has already
        // refused a textureFileName that is not a string.
        if (!v.contains("textureFileName") || !textureNames.count(v["textureFileName"].get<std::string>()))
            throw Error(at + ": \"textureFileName\" must name one of the declared textures");
        std::string plist = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                            "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                            "<plist version=\"1.0\">\n<dict>\n" +
                            body + "</dict>\n</plist>\n";
        // Property lists go into one folder shared by the resource sets, unlike the textures,
        // which are drawn once per set below.
        writeFile(joinPath(joinPath(a.positional[1], "particle"), name), plist);
        index.emplace_back("file", name);
    }
    // Runs after the loop, so a mistake in some list ends the command before the textures are
    // drawn. Lists that passed earlier have been written by then.
    writeImages(textures, a.positional[1], parseSets(a.option("sets", "hd,ipadhd")), "particles");
    for (const auto& t : textures) index.emplace_back("file", t.art.name);
    writeIndex(a.positional[1], "particles", index);
    return 0;
}

} // namespace resgen
