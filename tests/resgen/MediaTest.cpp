// Bitmap fonts, sounds, single images and particle lists: each read back the
// way its user reads it.

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <utility>

#include "ResgenTestSupport.h"
#include "engine/base/Value.h"
#include "engine/files/FileUtils.h"

namespace gx::test {
namespace {

using namespace resgen;

// The parts of a text .fnt file a bitmap-font reader uses.
struct Fnt {
    // Zero stands for a line the parser never met, so a font with no "common" or "page" line fails
    // the page count and size checks.
    int lineHeight = 0, scaleW = 0, scaleH = 0, pages = 0;
    std::string page;
    struct Char {
        int x, y, w, h, xoff, yoff, adv;
    };
    // Ordered by character code, so the first and last entries are the lowest and highest codes. A
    // test reads the font's range from them.
    std::map<unsigned, Char> chars;
};

// Reads the whole number after "key=" on one line. The space put before the key keeps a short key
// from matching the tail of a longer one, and the 2 added to the key's size steps over that space
// and the equals sign: for "width" the number starts 7 characters after the match. A missing key
// gives -99999, since -1 could be a real offset.
int keyValue(const std::string& line, const std::string& key) {
    auto at = line.find(" " + key + "=");
    return at == std::string::npos ? -99999 : std::atoi(line.c_str() + at + key.size() + 2);
}

// Sorts lines by how they begin: rfind with position 0 matches only at the start of the line. The
// space in "char " keeps a "chars count" line from being read as a character. A code given twice
// keeps its last entry, so the map's size counts distinct codes.
Fnt parseFnt(const std::string& text) {
    Fnt f;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("common lineHeight", 0) == 0) {
            f.lineHeight = keyValue(line, "lineHeight");
            f.scaleW = keyValue(line, "scaleW");
            f.scaleH = keyValue(line, "scaleH");
            f.pages = keyValue(line, "pages");
        } else if (line.rfind("page id", 0) == 0) {
            // The page's file name is what stands between the line's first two quotes.
            auto q = line.find('"');
            f.page = line.substr(q + 1, line.find('"', q + 1) - q - 1);
        } else if (line.rfind("char ", 0) == 0) {
            f.chars[static_cast<unsigned>(keyValue(line, "id"))] = {
                keyValue(line, "x"),       keyValue(line, "y"),       keyValue(line, "width"),
                keyValue(line, "height"),  keyValue(line, "xoffset"), keyValue(line, "yoffset"),
                keyValue(line, "xadvance")};
        }
    }
    return f;
}

class MediaTest : public ::testing::Test {
protected:
    // GoogleTest builds the fixture anew for each test, so no two tests share this object.
    Workspace ws;
};

TEST_F(MediaTest, BitmapFontsHoldEveryPrintableCharacterOnOnePage) {
    std::string manifest = ws.write("fonts.json", R"({"bitmap": [
        {"name": "double_font.fnt", "source": ")" + labelFontPath() +
                                                      R"(", "size": 20, "outline": 2}]})");
    // The order of the sets matters only to the loop below, which takes the hd line height before
    // it judges the ipadhd one.
    RunResult r = runResgen({"fonts", manifest, ws.path("out"), "--sets", "hd,ipadhd"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    int hdLineHeight = 0;
    for (const char* set : {"resources-hd", "resources-ipadhd"}) {
        SCOPED_TRACE(set);
        std::string dir = ws.path("out/") + set + "/";
        Fnt fnt = parseFnt(readFile(dir + "double_font.fnt"));
        EXPECT_EQ(fnt.pages, 1);
        EXPECT_EQ(fnt.page, "double_font.png");
        // 32 to 126 is 95 codes. With 95 distinct keys, the lowest 32 and the highest 126, no code
        // between them can be missing, so these three checks cover the whole range without a loop.
        ASSERT_EQ(fnt.chars.size(), 95u);
        EXPECT_EQ(fnt.chars.begin()->first, 32u);
        EXPECT_EQ(fnt.chars.rbegin()->first, 126u);
        PngInfo page = readPng(dir + fnt.page);
        ASSERT_TRUE(page.ok);
        // The page size the font states must be the picture's real one, as the character boxes are
        // given in pixels of that page.
        EXPECT_EQ(page.width, fnt.scaleW);
        EXPECT_EQ(page.height, fnt.scaleH);
        for (const auto& [id, c] : fnt.chars) {
            EXPECT_GT(c.adv, 0) << id;
            EXPECT_LE(c.x + c.w, page.width) << id;
            EXPECT_LE(c.y + c.h, page.height) << id;
            EXPECT_LE(c.yoff + c.h, fnt.lineHeight) << id; // inside the line, outline included
        }
        // The space is an entry with no picture of its own: it has no width, yet the loop above
        // still asks it to move the pen on.
        EXPECT_EQ(fnt.chars[32].w, 0);
        // 'H' is white inside and has a dark, opaque outline at its edge.
        const Fnt::Char& h = fnt.chars['H'];
        bool white = false, dark = false;
        for (int y = h.y; y < h.y + h.h; ++y)
            for (int x = h.x; x < h.x + h.w; ++x) {
                // Rows follow each other with four bytes a pixel, red first and alpha fourth. The
                // cast makes the product a size_t before it can outgrow an int.
                const unsigned char* p = &page.rgba[(static_cast<size_t>(y) * page.width + x) * 4];
                white = white || (p[0] == 255 && p[3] == 255);
                dark = dark || (p[0] < 40 && p[3] == 255);
            }
        EXPECT_TRUE(white);
        EXPECT_TRUE(dark);
        // The first set only records its height and the second is held against it. With an hd line
        // of 25, the ipadhd line may be 48 to 52, which leaves room for rounding at each scale.
        if (hdLineHeight == 0)
            hdLineHeight = fnt.lineHeight;
        else
            EXPECT_NEAR(fnt.lineHeight, 2 * hdLineHeight, 2);
    }
}

TEST_F(MediaTest, FontsRefuseCharactersTheyLack) {
    // The font has the first two letters but not the third character, U+50F5, so a run that
    // quietly skipped it would pass as a success. The message must name the code.
    std::string manifest = ws.write("fonts.json", R"({"bitmap": [
        {"name": "cjk.fnt", "source": ")" + labelFontPath() +
                                                      R"(", "size": 20, "chars": "AB僵"}]})");
    RunResult r = runResgen({"fonts", manifest, ws.path("out"), "--sets", "hd"});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.output.find("no glyph for U+50F5"), std::string::npos) << r.output;
    // The same rule for fonts copied as TrueType: U+4E16 is the first of the two Chinese
    // characters after the Latin text.
    std::string ttf = ws.write("ttf.json", R"({"truetype": [
        {"name": "COPY.TTF", "source": ")" + labelFontPath() +
                                               R"(", "chars": "Hello 世界"}]})");
    RunResult t = runResgen({"fonts", ttf, ws.path("out"), "--sets", "hd"});
    EXPECT_NE(t.exitCode, 0);
    EXPECT_NE(t.output.find("no glyph for U+4E16"), std::string::npos) << t.output;
}

struct SoundFile {
    // Zeroed because libsndfile wants the format field clear when it opens a file to read. It also
    // leaves the frame count at 0 when the open fails, which is how a caller learns of it.
    SF_INFO info{};
    // Samples as 16-bit values, with the channels of one frame side by side.
    std::vector<short> pcm;
};

// Decodes the whole file to 16-bit samples. A file that can't be opened comes back with no samples
// instead of failing here, so the caller must check the frame count.
SoundFile readSound(const std::string& path) {
    SoundFile s;
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &s.info);
    if (!f) return s;
    // Room for as many frames as the header promises. The read in the next line runs before that
    // line's resize, so it writes into this full buffer, and the resize then cuts off whatever was
    // not delivered. The read counts frames, hence the product with the channels.
    s.pcm.resize(static_cast<size_t>(s.info.frames * s.info.channels));
    s.pcm.resize(static_cast<size_t>(sf_readf_short(f, s.pcm.data(), s.info.frames) * s.info.channels));
    sf_close(f);
    return s;
}

// The root of the mean square, a measure of loudness: samples 3 and -4 give the root of 12.5,
// about 3.5. Summing in double keeps a long loud sound from overflowing, and an empty one gives 0
// without dividing.
double rms(const std::vector<short>& pcm) {
    double sum = 0;
    for (short v : pcm) sum += static_cast<double>(v) * v;
    return pcm.empty() ? 0 : std::sqrt(sum / pcm.size());
}

// Zero crossings per second: a rough pitch, enough to tell sounds apart.
double crossingsPerSecond(const SoundFile& s) {
    int n = 0;
    // Zero counts as positive, so 5, -3, 0, -2 makes three crossings. Starting at 1 gives each
    // sample a neighbour before it and skips an empty sound.
    for (size_t i = 1; i < s.pcm.size(); ++i) n += (s.pcm[i - 1] < 0) != (s.pcm[i] < 0);
    return s.info.samplerate ? n / (static_cast<double>(s.pcm.size()) / s.info.samplerate) : 0;
}

TEST_F(MediaTest, SoundsAreRealFilesOfTheirFormat) {
    std::string manifest = ws.write("sounds.json", R"({"sounds": [
        {"name": "menu_select.aifc", "kind": "blip"},
        {"name": "coin_pickup.aifc", "kind": "blip"},
        {"name": "swamp_wind.aifc", "kind": "ambience", "seconds": 2},
        {"name": "zombie_groan.aifc", "kind": "zombie"},
        {"name": "step_l.aifc", "kind": "step_left"},
        {"name": "ding.wav", "kind": "jingle"},
        {"name": "_music_map.mp3", "kind": "music", "seconds": 20, "tempo": 120, "key": -2}]})");
    // No sets are named here: sounds are written straight into the output folder, not once a
    // scale.
    RunResult r = runResgen({"sounds", manifest, ws.path("out")});
    ASSERT_EQ(r.exitCode, 0) << r.output;

    std::map<std::string, SoundFile> sounds;
    for (const char* name : {"menu_select.aifc", "coin_pickup.aifc", "swamp_wind.aifc", "zombie_groan.aifc",
                             "step_l.aifc", "ding.wav", "_music_map.mp3"}) {
        SCOPED_TRACE(name);
        std::string path = ws.path("out/") + name;
        SoundFile s = readSound(path);
        // Fatal, because the checks below divide by the sample rate, which is still 0 for a file
        // that did not open.
        ASSERT_GT(s.info.frames, 0);
        EXPECT_GT(rms(s.pcm), 300.0); // audible
        sounds[name] = s;
        std::string ext = std::string(name).substr(std::string(name).rfind('.'));
        if (ext == ".aifc") {
            EXPECT_EQ(s.info.format, SF_FORMAT_AIFF | SF_FORMAT_IMA_ADPCM);
            // IMA ADPCM in an AIFF-C file packs 64 samples of a channel to a block, so whole
            // blocks make the frame count a multiple of 64.
            EXPECT_EQ(s.info.frames % 64, 0);
            // The container opens with "FORM" and a four-byte size, so its type stands at byte 8:
            // "AIFC" for the compressed kind, "AIFF" for the plain one.
            EXPECT_EQ(readFile(path).substr(8, 4), "AIFC");
        } else if (ext == ".wav") {
            EXPECT_EQ(s.info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
        } else {
            EXPECT_EQ(s.info.format & SF_FORMAT_TYPEMASK, SF_FORMAT_MPEG);
            EXPECT_EQ(s.info.format & SF_FORMAT_SUBMASK, SF_FORMAT_MPEG_LAYER_III);
            double seconds = static_cast<double>(s.info.frames) / s.info.samplerate;
            // Half a second of slack at each end of the 20 to 30 seconds that
            // SoundsRefuseBadEntries holds music to.
            EXPECT_GE(seconds, 19.5);
            EXPECT_LE(seconds, 30.5);
        }
    }
    // The ambience loop lasts what it asked for, in whole IMA blocks.
    EXPECT_NEAR(static_cast<double>(sounds["swamp_wind.aifc"].info.frames) / sounds["swamp_wind.aifc"].info.samplerate,
                2.0, 0.01);
    // Two blips of one kind differ in pitch: their names choose it.
    EXPECT_GT(
        std::fabs(crossingsPerSecond(sounds["menu_select.aifc"]) - crossingsPerSecond(sounds["coin_pickup.aifc"])),
        50.0);

    // Written again, every file is the same, the MPEG ones included.
    ASSERT_EQ(runResgen({"sounds", manifest, ws.path("again")}).exitCode, 0);
    // Compared byte for byte, not as decoded sound, so a time stamp or random seed that changed
    // between runs would show.
    for (const auto& [name, s] : sounds)
        EXPECT_EQ(readFile(ws.path("out/") + name), readFile(ws.path("again/") + name)) << name;
}

TEST_F(MediaTest, SoundsRefuseBadEntries) {
    struct Case {
        const char* what;
        const char* entry;
        const char* message;
    };
    // Each entry breaks one rule, and its message must name that rule, so a refusal for some other
    // reason does not pass.
    const Case cases[] = {
        {"unknown kind", R"({"name": "a.aifc", "kind": "meow"})", "unknown kind"},
        {"music too short", R"({"name": "m.mp3", "kind": "music", "seconds": 10})", "20 to 30 seconds"},
        {"music not mp3", R"({"name": "m.aifc", "kind": "music"})", "written as .mp3"},
        {"unknown format", R"({"name": "a.ogg", "kind": "blip"})", ".aifc, .mp3 or .wav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string manifest = ws.write("bad.json", std::string(R"({"sounds": [)") + c.entry + "]}");
        RunResult r = runResgen({"sounds", manifest, ws.path("out")});
        EXPECT_NE(r.exitCode, 0);
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    }
}

// Builds a particle manifest with one texture and one list. `listExtra` goes in after the last
// value, inside "values", so it must be empty or start with a comma. `endless` and `duration` are
// set apart so a test can make them disagree.
std::string particleManifest(const std::string& listExtra, bool endless, double duration) {
    char buf[64];
    // %g writes whole numbers without a decimal part: -1 becomes "-1" and 2 becomes "2".
    std::snprintf(buf, sizeof buf, "%g", duration);
    return std::string(R"({"textures": [{"name": "spark.png", "kind": "effect", "subject": "spark", "size": [16, 16]}],
        "lists": [{"name": "sparks.plist", "endless": )") +
           (endless ? "true" : "false") +
           R"(, "values": {"maxParticles": 30, "emitterType": 0, "particleLifespan": 1.5, "duration": )" + buf +
           R"(, "blendFuncSource": 770, "blendFuncDestination": 1, "rotationIsDir": false,
             "startColorRed": 1, "textureFileName": "spark.png")" +
           listExtra + "}}]}";
}

TEST_F(MediaTest, ImagesAreWrittenAtEachScale) {
    std::string manifest = ws.writeManifest("images.json", R"({"images": [
        {"name": "tips.png", "kind": "plain", "size": [300, 200]},
        {"name": "world_map_swamp.jpg", "folder": "worldmap", "kind": "background", "size": [1024, 768]}]})");
    ASSERT_EQ(runResgen({"images", manifest, ws.path("out"), "--sets", "hd,ipadhd"}).exitCode, 0);
    // Sizes in the manifest are hd pixels, and ipadhd doubles them: the 300 x 200 picture becomes
    // 600 x 400.
    for (int scale : {1, 2}) {
        std::string set = ws.path(scale == 1 ? "out/resources-hd/" : "out/resources-ipadhd/");
        PngInfo tips = readPng(set + "tips.png");
        ASSERT_TRUE(tips.ok);
        EXPECT_EQ(tips.width, 300 * scale);
        EXPECT_EQ(tips.height, 200 * scale);
        std::string jpg = readFile(set + "worldmap/world_map_swamp.jpg");
        // Fatal, as the next lines index the first bytes.
        ASSERT_GT(jpg.size(), 4u);
        // A JPEG opens with the bytes FF D8. The cast is needed where char is signed, as FF would
        // read as -1 there.
        EXPECT_EQ(static_cast<unsigned char>(jpg[0]), 0xFF);
        EXPECT_EQ(static_cast<unsigned char>(jpg[1]), 0xD8);
    }
    // The particles' textures are drawn by a step of their own, which may
    // run after the images: each keeps a record of its own pictures.
    std::string particles = ws.write("particles.json", particleManifest("", true, -1));
    ASSERT_EQ(runResgen({"particles", particles, ws.path("out"), "--sets", "hd"}).exitCode, 0);
    // Read only after the particles were written to the same folder, so a shared record that the
    // later step replaced would be caught here.
    const std::string images = readFile(ws.path("out/.index/art/images.txt"));
    EXPECT_NE(images.find("tips.png\t"), std::string::npos) << images;
    EXPECT_NE(images.find("world_map_swamp.jpg\t"), std::string::npos) << images;
    EXPECT_NE(readFile(ws.path("out/.index/art/particles.txt")).find("spark.png\t"), std::string::npos);
    // One side of zero is enough to be refused, though the other is 10.
    std::string zero = ws.write("zero.json", R"({"images": [{"name": "z.png", "subject": "panel", "size": [0, 10]}]})");
    RunResult r = runResgen({"images", zero, ws.path("out"), "--sets", "hd"});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.output.find("zero size"), std::string::npos) << r.output;
    // An image names the recipe that draws it, as a frame does.
    std::string nameless = ws.write("nameless.json", R"({"images": [{"name": "z.png", "size": [10, 10]}]})");
    r = runResgen({"images", nameless, ws.path("out"), "--sets", "hd"});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.output.find(nameless + ": image z.png: no \"subject\""), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("known recipes: anchor,"), std::string::npos) << r.output;
}

// A glow is a light laid over a picture: clear at its rim, brighter inwards,
// and nowhere covering more than half of what is under it.
TEST_F(MediaTest, AGlowIsClearAtItsRimAndFaintInItsMiddle) {
    std::string manifest = ws.write("images.json", R"({"images": [
        {"name": "glow.png", "kind": "glow", "subject": "glow", "size": [64, 48]}]})");
    ASSERT_EQ(runResgen({"images", manifest, ws.path("out"), "--sets", "hd"}).exitCode, 0);
    PngInfo glow = readPng(ws.path("out/resources-hd/glow.png"));
    ASSERT_TRUE(glow.ok);
    ASSERT_EQ(glow.width, 64);
    ASSERT_EQ(glow.height, 48);
    // The fourth byte of a pixel is its alpha.
    auto alpha = [&glow](int x, int y) { return glow.rgba[(static_cast<size_t>(y) * glow.width + x) * 4 + 3]; };
    int most = 0;
    for (int y = 0; y < glow.height; ++y)
        for (int x = 0; x < glow.width; ++x) most = std::max<int>(most, alpha(x, y));
    EXPECT_GT(most, 60) << "the glow shows";
    EXPECT_LE(most, 128) << "what is under it shows through";
    // The four corners and the middle of each side. 63 and 47 are the last column and row of a 64
    // x 48 picture.
    for (auto [x, y] : {std::pair{0, 0}, {63, 0}, {0, 47}, {63, 47}, {32, 0}, {0, 24}, {63, 24}, {32, 47}})
        EXPECT_LT(alpha(x, y), 8) << x << "," << y;
    EXPECT_EQ(alpha(32, 24), most) << "brightest in the middle";
    // Three points along the middle row, from the left rim inwards, must grow steadily: a flat
    // disc with a soft rim would give the last two the same alpha.
    EXPECT_LT(alpha(4, 24), alpha(10, 24));
    EXPECT_LT(alpha(10, 24), alpha(20, 24));
}

TEST_F(MediaTest, ParticleListsCarryTypedKeysAndTheirTexture) {
    std::string manifest = ws.write("particles.json", particleManifest("", true, -1));
    RunResult r = runResgen({"particles", manifest, ws.path("out"), "--sets", "hd"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // The list is read from a folder outside the sets, while its texture is looked for in the hd
    // set.
    ValueMap list = FileUtils::getInstance()->getValueMapFromFile(ws.path("out/particle/sparks.plist"));
    EXPECT_EQ(list["maxParticles"].asInt(), 30);
    EXPECT_EQ(list["duration"].asFloat(), -1.f);
    EXPECT_EQ(list["blendFuncDestination"].asInt(), 1);
    EXPECT_FLOAT_EQ(list["particleLifespan"].asFloat(), 1.5f);
    EXPECT_EQ(list["textureFileName"].asString(), "spark.png");
    EXPECT_TRUE(readPng(ws.path("out/resources-hd/spark.png")).ok);

    struct Case {
        const char* what;
        // Owned text, since these manifests are put together at run time; the other two fields
        // point at literals.
        std::string manifest;
        const char* message;
    };
    // The last two cases swap a value in the finished text. The place is looked up in a manifest
    // without extras, which works because the extra text comes after both values and moves
    // neither. The lengths 30 and 16 are those of the replaced pieces, key and value together, so
    // a change to either value in particleManifest must be carried over here.
    const Case cases[] = {
        {"endless but finite", particleManifest("", true, 2), "needs \"duration\" -1"},
        {"finite but endless", particleManifest("", false, -1), "a finite emitter"},
        {"unknown key", particleManifest(R"(, "speeed": 3)", true, -1), "unknown particle key \"speeed\""},
        {"integer key as real", particleManifest(R"(, "yCoordFlipped": 0.5)", true, -1), "must be an integer"},
        {"texture not declared",
         particleManifest(R"(, "configName": "x")", true, -1)
             .replace(particleManifest("", true, -1).find("\"textureFileName\": \"spark.png\""), 30,
                      "\"textureFileName\": \"other.png\""),
         "must name one of the declared textures"},
        {"bad emitter type",
         particleManifest(R"(, "configName": "x")", true, -1)
             .replace(particleManifest("", true, -1).find("\"emitterType\": 0"), 16, "\"emitterType\": 2"),
         "emitterType"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunResult bad = runResgen({"particles", ws.write("bad.json", c.manifest), ws.path("out"), "--sets", "hd"});
        EXPECT_NE(bad.exitCode, 0);
        EXPECT_NE(bad.output.find(c.message), std::string::npos) << bad.output;
    }
}

} // namespace
} // namespace gx::test
