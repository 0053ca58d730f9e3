/*
 * Turns group manifests into packed texture sheets with their plists, and checks the manifests
 * against each other. loadGroupManifest expands one JSON file into a flat list of frame recipes or
 * throws at the first problem; cmdGroup packs, draws, rings and writes that list for each
 * requested set, while cmdIndex loads all given manifests, records their names and refuses a frame
 * claimed by two groups. Recipes, placements and notes are parallel vectors: index i means the
 * same frame in each, so none may be reordered alone.
 */
#include "tools/resgen/Sheets.h"

#include "tools/resgen/Common.h"
#include "tools/resgen/Raster.h"
#include "tools/resgen/Texts.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <numeric>
#include <filesystem>
#include <set>

namespace resgen {

namespace {

// Each frame is ringed by copies of its own edge pixels, this many wide: a
// sprite drawn with linear filtering (stretched, scaled or placed between
// pixels) then blends its edge with itself, never with a neighbour frame or
// the sheet's clear gaps, so the parts of a nine-part box meet without seams.
constexpr int kRing = 2;
// Limits both sides of the sheet as packed at scale 1; cmdGroup does not hold the layouts of other
// scales to it.
constexpr int kMaxTextureHd = 4096;

std::string baseName(const std::string& path) {
    auto slash = path.rfind('/');
    std::string b = slash == std::string::npos ? path : path.substr(slash + 1);
    auto dot = b.rfind('.');
    return dot == std::string::npos ? b : b.substr(0, dot);
}

// Optional keys are read with defaults, so a misspelt one would otherwise be ignored in silence
// and the frame drawn without it.
void checkKeys(const nlohmann::json& entry, const std::set<std::string>& allowed, const std::string& where) {
    for (auto it = entry.begin(); it != entry.end(); ++it)
        if (!allowed.count(it.key())) throw Error(where + ": unknown key \"" + it.key() + "\"");
}

float positive(const nlohmann::json& v, const std::string& what, const std::string& where) {
    if (!v.is_number()) throw Error(where + ": " + what + " must be a number");
    double d = v.get<double>();
    // Written as a negated comparison so that a NaN would be refused too.
    if (!(d > 0)) throw Error(where + ": " + what + " must be above 0 (a zero size cannot be drawn)");
    return static_cast<float>(d);
}

} // namespace

// Works byte by byte, which leaves UTF-8 intact because the bytes of its longer sequences are
// never equal to these characters. The apostrophe is not escaped, so the result suits element text
// and double-quoted attributes.
std::string xmlEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// The text table's folder: "texts" beside the folder of the group manifests.
static std::string textTableFolder(const std::string& manifest) {
    const std::filesystem::path groups = std::filesystem::path(manifest).parent_path();
    return (groups.parent_path() / "texts").string();
}

// An entry takes one of three forms: a nine-part box that yields nine pieces, a range that yields
// a frame for each number, or a single name. The settings they share are read into one recipe
// first, which is then copied for each frame. Checks that need the whole group come last.
GroupManifest loadGroupManifest(const std::string& path) {
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(readTextFile(path));
    } catch (const nlohmann::json::exception& e) {
        throw Error(path + ": not valid JSON: " + e.what());
    }
    GroupManifest m;
    if (!doc.is_object() || !doc.contains("group") || !doc["group"].is_string())
        throw Error(path + ": needs a \"group\" name");
    checkKeys(doc, {"group", "folder", "frames", "comment"}, path);
    m.group = doc["group"].get<std::string>();
    // cmdGroup names its output after the group, so this check lets the sheet's name be told from
    // the manifest's.
    if (m.group != baseName(path))
        throw Error(path + ": group \"" + m.group + "\" must be named like its manifest file");
    m.folder = doc.value("folder", std::string("batchnodes"));
    if (!doc.contains("frames") || !doc["frames"].is_array()) throw Error(path + ": needs a \"frames\" list");

    std::set<std::string> seen;
    // Every frame enters the list here, whatever form its entry had, so names are unique in the
    // group. The set of names also serves the nine-part check at the end.
    auto add = [&](ArtRecipe recipe, const std::string& where) {
        if (recipe.name.empty()) throw Error(where + ": empty frame name");
        if (!seen.insert(recipe.name).second)
            throw Error(where + ": frame \"" + recipe.name + "\" is declared twice in group " + m.group);
        m.frames.push_back(std::move(recipe));
    };

    int index = 0;
    for (const auto& e : doc["frames"]) {
        std::string where = path + ": frame entry " + std::to_string(index++);
        if (!e.is_object()) throw Error(where + ": must be an object");
        checkKeys(e,
                  {"name", "range", "kind", "size", "caption", "text", "tint", "ninepart", "cell", "numbered", "hollow",
                   "subject", "detail", "tops", "params", "comment"},
                  where);
        if (e.contains("name") && e["name"].is_string()) where += " (" + e["name"].get<std::string>() + ")";
        if (e.contains("ninepart") && e["ninepart"].is_string())
            where += " (nine-part " + e["ninepart"].get<std::string>() + ")";
        ArtRecipe recipe;
        recipe.kind = e.value("kind", std::string("plain"));
        if (!isKnownKind(recipe.kind)) throw Error(where + ": unknown kind \"" + recipe.kind + "\"");
        recipe.tint = e.value("tint", false);
        recipe.caption = e.value("caption", std::string());
        // A picture of words takes them from the game's text table, beside
        // the groups' folder, so they read as the rest of the game does.
        // A ranged entry's key may hold the range's %d: each frame takes the
        // words of its own number ("TEXT_ZOMBIE_NAME_%d").
        std::string textKey;
        if (e.contains("text")) {
            if (!e["text"].is_string() || e.contains("caption"))
                throw Error(where + ": \"text\" names a text key, instead of a \"caption\"");
            textKey = e["text"].get<std::string>();
            // A key without a conversion has the same words for all frames and is looked up once.
            // A numbered one has to wait for the range loop, where the number is known.
            if (textKey.find('%') == std::string::npos)
                recipe.caption = gameText(textTableFolder(path), textKey, where);
            else if (!e.contains("range"))
                throw Error(where + ": a text key with a %d needs a \"range\"");
            recipe.gameText = true;
        }
        recipe.hollow = e.value("hollow", false);
        if (e.contains("tops") && !e["tops"].is_boolean()) throw Error(where + ": \"tops\" must be true or false");
        recipe.tops = e.value("tops", false);
        if (e.contains("params")) {
            if (!e["params"].is_object()) throw Error(where + ": \"params\" must be an object of numbers");
            for (const auto& [key, value] : e["params"].items()) {
                if (!value.is_number()) throw Error(where + ": \"params\" \"" + key + "\" must be a number");
                recipe.params[key] = value.get<double>();
            }
        }
        recipe.group = m.group;
        // Every frame names the recipe that draws it; nothing is guessed
        // from its name.
        if (e.contains("subject") && !e["subject"].is_string()) throw Error(where + ": \"subject\" must be a string");
        recipe.subject = e.value("subject", std::string());
        if (auto bad = subjectError(recipe.subject, where); !bad.empty()) throw Error(bad);
        if (e.contains("detail") && !e["detail"].is_string()) throw Error(where + ": \"detail\" must be a string");
        const std::string detail = e.value("detail", std::string());
        const bool numberedDetail = detail.find('%') != std::string::npos;
        if (numberedDetail && !e.contains("range") && !e.contains("ninepart"))
            throw Error(where + ": a \"detail\" with a %d needs a \"range\" or a \"ninepart\"");
        recipe.detail = detail;

        if (e.contains("ninepart")) {
            // A nine-part box: base_1.png .. base_9.png, each cell x cell.
            if (!e["ninepart"].is_string() || !e.contains("cell"))
                throw Error(where + ": \"ninepart\" needs a base name and a \"cell\" size");
            float cell = positive(e["cell"], "cell", where);
            std::string base = e["ninepart"].get<std::string>();
            // The pieces take everything but kind, name, size and part from the shared recipe. A
            // base "box" with cell 16 gives box_1.png to box_9.png, each 16 x 16 points; a
            // numbered detail takes the number of its piece.
            for (int n = 1; n <= 9; ++n) {
                ArtRecipe p = recipe;
                p.kind = "piece";
                p.name = base + "_" + std::to_string(n) + ".png";
                p.width = p.height = cell;
                p.part = n;
                if (numberedDetail) p.detail = expandRange(detail, n, n).front();
                add(p, where);
            }
            continue;
        }
        if (!e.contains("name") || !e["name"].is_string()) throw Error(where + ": needs a \"name\"");
        std::string name = e["name"].get<std::string>();
        if (recipe.kind == "empty") {
            // Carrier frames: one transparent point, never zero.
            if (e.contains("size") && e["size"] != nlohmann::json::array({1, 1}))
                throw Error(where + ": an empty frame is 1x1");
            recipe.width = recipe.height = 1;
        } else {
            if (!e.contains("size") || !e["size"].is_array() || e["size"].size() != 2)
                throw Error(where + ": needs \"size\": [width, height] in points");
            recipe.width = positive(e["size"][0], "width", where);
            recipe.height = positive(e["size"][1], "height", where);
        }
        if (e.contains("range")) {
            const auto& r = e["range"];
            if (!r.is_array() || r.size() != 2 || !r[0].is_number_integer() || !r[1].is_number_integer())
                throw Error(where + ": \"range\" must be [first, last]");
            long from = r[0].get<long>(), to = r[1].get<long>();
            // The names are listed from the first number on, so n - from is the index: in the
            // range 3 to 5, frame 4 is names[1].
            auto names = expandRange(name, from, to);
            const bool numberedText = textKey.find('%') != std::string::npos;
            std::vector<std::string> keys;
            if (numberedText) try {
                    keys = expandRange(textKey, from, to);
                } catch (const Error& bad) {
                    throw Error(where + ": \"text\": " + bad.what());
                }
            // Words of their own number take the place of the number.
            bool numbered = e.value("numbered", !numberedText);
            for (long n = from; n <= to; ++n) {
                ArtRecipe f = recipe;
                f.name = names[static_cast<size_t>(n - from)];
                if (numbered) f.number = static_cast<int>(n);
                if (numberedDetail) f.detail = expandRange(detail, n, n).front();
                if (numberedText)
                    f.caption = gameText(textTableFolder(path), keys[static_cast<size_t>(n - from)],
                                         where + " (" + f.name + ")");
                add(f, where);
            }
        } else {
            // Without a range the conversion would stay in the frame's name as plain characters.
            if (name.find('%') != std::string::npos)
                throw Error(where + ": a name with a printf conversion needs a \"range\"");
            recipe.name = name;
            add(recipe, where);
        }
    }

    // Nine-part sets: a piece frame "base_n.png" needs all nine of its base,
    // pieces of one base share one square size.
    std::map<std::string, std::vector<ArtRecipe*>> sets;
    // Pieces can also come from ordinary entries with kind "piece", so sets are gathered from the
    // finished list and not from the nine-part entries. The stored pointers hold only because no
    // frame is added to the list after this point.
    for (auto& f : m.frames) {
        if (f.kind != "piece") continue;
        auto us = f.name.rfind('_');
        // What follows the last underscore must be one digit from 1 to 9 and ".png", six
        // characters with the underscore. For "box_5.png" the underscore is at 3 and the length is
        // 9 = 3 + 6, so the part is 5. The length is tested first, which keeps the later indexes
        // inside the string.
        bool shaped = us != std::string::npos && f.name.size() == us + 6 && f.name[us + 1] >= '1' &&
                      f.name[us + 1] <= '9' && f.name.compare(us + 2, 4, ".png") == 0;
        if (!shaped) throw Error(path + ": piece \"" + f.name + "\" must be named base_1.png .. base_9.png");
        f.part = f.name[us + 1] - '0';
        sets[f.name.substr(0, us)].push_back(&f);
    }
    for (const auto& [base, parts] : sets) {
        for (int n = 1; n <= 9; ++n) {
            std::string want = base + "_" + std::to_string(n) + ".png";
            if (!seen.count(want)) throw Error(path + ": nine-part set \"" + base + "\" lacks " + want);
        }
        // The sizes are compared as exact floats, so all pieces of a set have to be given the same
        // number.
        for (const ArtRecipe* p : parts)
            if (p->width != p->height || p->width != parts.front()->width)
                throw Error(path + ": nine-part set \"" + base + "\" must be square cells of one size (" + p->name +
                            ")");
    }
    return m;
}

// Places frames on shelves, from left to right and then downwards, with each shelf as high as its
// tallest cell. Placements are in pixels, exclude the ring and keep the order of frames, not the
// order of packing. An empty list still gives an 8 x 8 texture.
void packFrames(const std::vector<ArtRecipe>& frames, int scale, std::vector<Placement>& out, int& texWidth,
                int& texHeight) {
    out.assign(frames.size(), {0, 0, 0, 0});
    std::vector<size_t> order(frames.size());
    std::iota(order.begin(), order.end(), 0);
    long long area = 0;
    int widest = 1;
    // A frame's cell is the frame and its ring on every side.
    constexpr int kCellExtra = 2 * kRing;
    for (size_t i = 0; i < frames.size(); ++i) {
        out[i].w = pixelSize(frames[i].width, scale);
        out[i].h = pixelSize(frames[i].height, scale);
        area += static_cast<long long>(out[i].w + kCellExtra) * (out[i].h + kCellExtra);
        widest = std::max(widest, out[i].w + kCellExtra);
    }
    // Tall frames first keeps frames of like height on one shelf and wastes less space. The name
    // settles ties, so the layout does not depend on the order of entries in the manifest.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (out[a].h != out[b].h) return out[a].h > out[b].h;
        if (out[a].w != out[b].w) return out[a].w > out[b].w;
        return frames[a].name < frames[b].name;
    });
    // Aims at a roughly square sheet with a tenth to spare for gaps, but never narrower than the
    // widest cell. Cells totalling 10000 pixels have a root of 100, which becomes about 110 and,
    // rounded up to a multiple of 8, 112.
    int width = std::max(widest, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(area)) * 1.1)));
    width = (width + 7) / 8 * 8;
    int x = 0, y = 0, shelf = 0;
    for (size_t i : order) {
        // The width covers the widest cell, so a frame moved to a fresh shelf is sure to fit
        // there.
        if (x + out[i].w + kCellExtra > width) {
            x = 0;
            y += shelf;
            shelf = 0;
        }
        out[i].x = x + kRing;
        out[i].y = y + kRing;
        x += out[i].w + kCellExtra;
        shelf = std::max(shelf, out[i].h + kCellExtra);
    }
    texWidth = width;
    texHeight = std::max(8, (y + shelf + 7) / 8 * 8);
}

// Reads its pixels from the sheet itself, so the frame has to be blitted first. The ring must not
// be wider than the margin packFrames leaves, or it would run into a neighbour's cell, and the
// placement must be at least 1 x 1 for the clamps to be valid.
void ringWithEdges(Canvas& sheet, const Placement& p, int ring) {
    auto& px = sheet.pixels();
    const int tw = sheet.width(), th = sheet.height();
    for (int y = p.y - ring; y < p.y + p.h + ring; ++y) {
        if (y < 0 || y >= th) continue;
        const int sy = std::clamp(y, p.y, p.y + p.h - 1);
        for (int x = p.x - ring; x < p.x + p.w + ring; ++x) {
            if (x < 0 || x >= tw) continue;
            if (y >= p.y && y < p.y + p.h && x >= p.x && x < p.x + p.w) continue;
            // The nearest frame pixel is the source, so corners repeat the corner pixel. With p.x
            // 2 and p.w 10, column 0 copies column 2 and column 13 copies column 11.
            const int sx = std::clamp(x, p.x, p.x + p.w - 1);
            std::memcpy(&px[(static_cast<size_t>(y) * tw + x) * 4], &px[(static_cast<size_t>(sy) * tw + sx) * 4], 4);
        }
    }
}

// Frames are listed in name order whatever the order of the manifest. Offsets are zero, nothing is
// rotated and the source size equals the frame size, because packFrames neither trims nor turns a
// frame.
std::string sheetPlist(const std::string& textureName, const std::vector<ArtRecipe>& frames,
                       const std::vector<Placement>& places, int texWidth, int texHeight) {
    std::map<std::string, size_t> byName;
    for (size_t i = 0; i < frames.size(); ++i) byName[frames[i].name] = i;
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                    "<plist version=\"1.0\">\n<dict>\n  <key>frames</key>\n  <dict>\n";
    char buf[1024];
    for (const auto& [name, i] : byName) {
        const Placement& p = places[i];
        s += "    <key>" + xmlEscape(name) + "</key>\n    <dict>\n";
        // Only numbers go through the fixed buffer; the name is appended to the string directly,
        // so a long one is not cut short.
        std::snprintf(buf, sizeof buf,
                      "      <key>frame</key>\n      <string>{{%d,%d},{%d,%d}}</string>\n"
                      "      <key>offset</key>\n      <string>{0,0}</string>\n"
                      "      <key>rotated</key>\n      <false/>\n"
                      "      <key>sourceColorRect</key>\n      <string>{{0,0},{%d,%d}}</string>\n"
                      "      <key>sourceSize</key>\n      <string>{%d,%d}</string>\n",
                      p.x, p.y, p.w, p.h, p.w, p.h, p.w, p.h);
        s += buf;
        s += "    </dict>\n";
    }
    std::snprintf(buf, sizeof buf, "{%d,%d}", texWidth, texHeight);
    s += "  </dict>\n  <key>metadata</key>\n  <dict>\n"
         "    <key>format</key>\n    <integer>2</integer>\n"
         "    <key>realTextureFileName</key>\n    <string>" +
         xmlEscape(textureName) +
         "</string>\n"
         "    <key>size</key>\n    <string>" +
         std::string(buf) +
         "</string>\n"
         "    <key>textureFileName</key>\n    <string>" +
         xmlEscape(textureName) +
         "</string>\n"
         "  </dict>\n</dict>\n</plist>\n";
    return s;
}

// notes must hold an entry for each frame, in the same order as frames.
void writeArtRecord(const std::string& outRoot, const std::string& unit, const std::vector<ArtRecipe>& frames,
                    const std::vector<ArtNote>& notes) {
    // One line a frame, in name order: name, kind, recipe (or "file" for a
    // hand-made picture) and the text drawn on it, tab-separated.
    std::map<std::string, std::string> lines;
    for (size_t i = 0; i < frames.size(); ++i)
        lines[frames[i].name] = frames[i].name + "\t" + frames[i].kind + "\t" +
                                (notes[i].fromFile ? std::string("file") : notes[i].recipe) + "\t" + notes[i].text +
                                "\n";
    std::string text;
    for (const auto& [name, line] : lines) text += line;
    writeFile(joinPath(outRoot, ".index/art/" + unit + ".txt"), text);
}

namespace {

// The row of each point column's topmost drawn pixel, in points from the
// picture's top; -1 where the column is empty.
std::vector<int> drawnTops(const Canvas& art, int scale) {
    // A pixel at least half opaque is drawn: the soft rim of an outline
    // carries nothing a foot could stand on.
    const auto& px = art.pixels();
    // Pixels beyond the last whole point column are left out.
    const int columns = art.width() / scale;
    std::vector<int> tops(static_cast<size_t>(columns), -1);
    for (int c = 0; c < columns; ++c) {
        int top = -1;
        for (int y = 0; y < art.height() && top < 0; ++y)
            for (int x = c * scale; x < (c + 1) * scale && top < 0; ++x)
                if (px[(static_cast<size_t>(y) * art.width() + x) * 4 + 3] >= 128) top = y;
        // Pixel rows are turned into points by whole division: at scale 2, row 9 becomes 4. An
        // empty column has to be kept apart, since -1 / 2 is 0 and would read as a column drawn to
        // the very top.
        tops[static_cast<size_t>(c)] = top < 0 ? -1 : top / scale;
    }
    return tops;
}

// The frames' drawn tops by name with their size in points:
// {"frame.png": {"size": [w, h], "tops": [row, ...]}}.
std::string frameTopsJson(const std::vector<std::pair<std::string, std::vector<int>>>& frames,
                          const std::vector<ArtRecipe>& recipes) {
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [name, tops] : frames) {
        // Each name must be among the recipes, as the result is used without a check; cmdGroup
        // takes both from the same list. The capture gets a name of its own because C++17 does not
        // allow a structured binding to be captured directly.
        const auto recipe = std::find_if(recipes.begin(), recipes.end(),
                                         [&frame = name](const ArtRecipe& r) { return r.name == frame; });
        nlohmann::json entry;
        entry["size"] = {recipe->width, recipe->height};
        entry["tops"] = tops;
        doc[name] = entry;
    }
    return doc.dump(1) + "\n";
}

} // namespace

// The art folder is set before anything is drawn. A failure leaves by exception, so a return
// always means that the sheets of all sets were written.
int cmdGroup(const std::vector<std::string>& argv) {
    Args a = parseArgs(argv);
    if (a.positional.size() != 2) throw Error("usage: group MANIFEST OUT --sets hd,ipadhd [--art DIR]");
    setArtFolder(a.option("art"));
    GroupManifest m = loadGroupManifest(a.positional[0]);
    auto sets = parseSets(a.option("sets", "hd,ipadhd"));

    // The hd sheet must fit one texture whatever sets are built now.
    {
        std::vector<Placement> places;
        int tw = 0, th = 0;
        // Uses the layout alone, without drawing, so an oversized group is refused before any work
        // is spent on its pictures.
        packFrames(m.frames, 1, places, tw, th);
        if (tw > kMaxTextureHd || th > kMaxTextureHd)
            throw Error(a.positional[0] + ": group " + m.group + " needs a " + std::to_string(tw) + "x" +
                        std::to_string(th) + " texture at hd, more than " + std::to_string(kMaxTextureHd) +
                        ": split it");
    }
    for (const auto& set : sets) {
        std::vector<Placement> places;
        int tw = 0, th = 0;
        packFrames(m.frames, set.scale, places, tw, th);
        Canvas sheet(tw, th);
        std::vector<ArtNote> notes(m.frames.size());
        std::vector<std::pair<std::string, std::vector<int>>> tops;
        for (size_t i = 0; i < m.frames.size(); ++i) {
            try {
                const Canvas art = drawArt(m.frames[i], set.scale, &notes[i]);
                // Tops are measured in points, so one set is enough; the first one serves, as it
                // does for the art record below.
                if (m.frames[i].tops && &set == &sets.front())
                    tops.emplace_back(m.frames[i].name, drawnTops(art, set.scale));
                sheet.blit(art, places[i].x, places[i].y);
                ringWithEdges(sheet, places[i], kRing);
            } catch (const Error& e) {
                throw Error(a.positional[0] + ": frame " + m.frames[i].name + ": " + e.what());
            }
        }
        if (&set == &sets.front()) writeArtRecord(a.positional[1], m.group, m.frames, notes);
        // Filled only in the first set, and only if a frame asks for tops. cmdIndex lists this
        // file under the same condition, so the two have to change together.
        if (!tops.empty())
            writeFile(joinPath(a.positional[1], "values/" + m.group + "_tops.json"), frameTopsJson(tops, m.frames));
        // The set's folder comes first and the manifest's folder inside it, so each set has its
        // own copy of the sheet under the same name.
        std::string dir = joinPath(joinPath(a.positional[1], set.folder), m.folder);
        writeFile(joinPath(dir, m.group + ".png"), encodePng(sheet.pixels(), tw, th));
        writeFile(joinPath(dir, m.group + ".plist"), sheetPlist(m.group + ".png", m.frames, places, tw, th));
    }
    return 0;
}

// The first argument is the output and the rest are manifests. Duplicates within one group are
// already refused by loadGroupManifest; this adds the check across groups.
int cmdIndex(const std::vector<std::string>& argv) {
    Args a = parseArgs(argv);
    if (a.positional.size() < 2) throw Error("usage: index OUT MANIFEST... [--images IMAGES_MANIFEST]");
    // One frame name lives in exactly one group: the engine removes frames by
    // name, so a name in two groups would vanish with either of them.
    std::map<std::string, std::string> owner;
    std::vector<std::pair<std::string, std::string>> entries;
    std::set<std::string> groups;
    for (size_t i = 1; i < a.positional.size(); ++i) {
        GroupManifest m = loadGroupManifest(a.positional[i]);
        if (!groups.insert(m.group).second) throw Error("group " + m.group + " is declared twice");
        entries.emplace_back("group", m.group);
        // The drawn tops of the frames that ask for them go beside the sheet.
        if (std::any_of(m.frames.begin(), m.frames.end(), [](const ArtRecipe& f) { return f.tops; }))
            entries.emplace_back("file", m.group + "_tops.json");
        for (const auto& f : m.frames) {
            // emplace leaves an existing owner in place, so it->second is still the first group
            // when the error names both.
            auto [it, fresh] = owner.emplace(f.name, m.group);
            if (!fresh)
                throw Error("frame \"" + f.name + "\" is declared in two groups: " + it->second + " and " + m.group);
            entries.emplace_back("frame", f.name);
        }
    }
    writeIndex(a.positional[0], "frames", entries);
    // A recipe no frame names is drawing code nothing shows: say which, so
    // it is removed or used. The single images name recipes too.
    std::set<std::string> used;
    // Subjects are gathered in a second pass over the manifests, after the index is written.
    for (size_t i = 1; i < a.positional.size(); ++i)
        for (const auto& f : loadGroupManifest(a.positional[i]).frames) used.insert(f.subject);
    for (const auto& name : imageSubjects(a.option("images"))) used.insert(name);
    std::vector<std::string> known = knownRecipes();
    std::sort(known.begin(), known.end());
    std::string unused;
    for (const auto& r : known)
        if (!used.count(r)) unused += " " + r;
    // This is a notice only: unused recipes do not make the command fail.
    if (!unused.empty()) std::printf("resgen: recipes no frame or image names:%s\n", unused.c_str());
    return 0;
}

} // namespace resgen
