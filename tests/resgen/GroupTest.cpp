// Sprite-sheet groups: names expanded with C printf rules, sizes at both
// scales, the property list as the engine reads it, the sheet's PNG, the
// refusals, and repeatable output.

#include <gtest/gtest.h>

#include <algorithm>

#include "ResgenTestSupport.h"
#include "engine/base/Value.h"
#include "engine/files/FileUtils.h"

namespace gx::test {
namespace {

using namespace resgen;

// The manifest shared by the sheet tests. Its entries expand to 17 frames: one empty, two coins,
// three limbs, one ball, one button and nine parts of popup_box. "animated_coin_0%d.png" keeps its
// literal 0 in front of the number, so the range 9 to 10 must give 09 and 010. A change here means
// changing the counts, names and sizes the tests below spell out.
const char* kGroup = R"({
  "group": "fixture_assets",
  "folder": "batchnodes",
  "frames": [
    {"name": "empty_fixture.png", "kind": "empty", "subject": "empty"},
    {"name": "animated_coin_0%d.png", "range": [9, 10], "kind": "icon", "subject": "coin", "size": [40, 30]},
    {"name": "walk_%02d.png", "range": [1, 3], "kind": "limb", "subject": "limb", "size": [64, 20]},
    {"name": "ball/1.png", "kind": "plain", "subject": "trapball", "size": [24, 24]},
    {"name": "Big Button.png", "kind": "button", "subject": "button", "size": [120, 50], "caption": "Play"},
    {"ninepart": "popup_box", "cell": 26, "subject": "panel", "tint": true}
  ]
})";

// The frames of a fixture about a manifest's form, each given the subject
// (a plain panel unless said): the cases are about everything else.
std::string asPanels(const std::string& frames, const std::string& subject = "panel") {
    // Copies the text and inserts the subject right after each brace that opens an object whose
    // first key is "name", so {"name": "a.png"} becomes {"subject": "panel", "name": "a.png"}. The
    // match is on exact characters, nine of them with the space after the colon. Objects that
    // start with another key, such as {"group": or a nested {"variant":, pass through unchanged,
    // which is why whole manifests can be given as well as bare frames.
    std::string out;
    for (size_t i = 0; i < frames.size(); ++i) {
        out += frames[i];
        if (frames[i] == '{' && frames.compare(i, 9, "{\"name\": ") == 0) out += "\"subject\": \"" + subject + "\", ";
    }
    return out;
}

// A frame's place on the sheet in pixels. x and y are the first column and row inside it, and x +
// w and y + h the first ones outside.
struct Rect {
    int x, y, w, h;
};

// Reads the plist's "{{x,y},{w,h}}" text. sscanf stops at the first mismatch and leaves the
// remaining fields at -1, so a malformed string shows up as a negative size or position in the
// checks that use the result.
Rect parseRect(const std::string& s) {
    Rect r{-1, -1, -1, -1};
    std::sscanf(s.c_str(), "{{%d,%d},{%d,%d}}", &r.x, &r.y, &r.w, &r.h);
    return r;
}

// googletest builds a new fixture object for each test, so every test has its own Workspace
// member. Manifests are written through it and resgen's results go to its "out" path, unless a
// test names another.
class GroupTest : public ::testing::Test {
protected:
    Workspace ws;
    std::string out() const { return ws.path("out"); }

    // Loads the sheet's property list through the engine's own reader, so the tests see what the
    // game would see. The argument is the output folder, such as "resources-hd", not the "hd"
    // passed to --sets, and the file name is fixed to the shared manifest's group.
    ValueMap readPlist(const std::string& set) {
        return FileUtils::getInstance()->getValueMapFromFile(out() + "/" + set + "/batchnodes/fixture_assets.plist");
    }
};

TEST_F(GroupTest, WritesFormat2SheetsAtBothScales) {
    std::string manifest = ws.write("fixture_assets.json", kGroup);
    RunResult r = runResgen({"group", manifest, out(), "--sets", "hd,ipadhd"});
    ASSERT_EQ(r.exitCode, 0) << r.output;

    // A sample of names, not the full list: the nine-part box is represented by its first, middle
    // and last piece. The size check on the frame map below catches extra or missing frames.
    const std::vector<std::string> expected = {"empty_fixture.png", "animated_coin_09.png", "animated_coin_010.png",
                                               "walk_01.png",       "walk_02.png",          "walk_03.png",
                                               "ball/1.png",        "Big Button.png",       "popup_box_1.png",
                                               "popup_box_5.png",   "popup_box_9.png"};
    // The scale doubles as the choice of set: 1 reads the hd output, where a frame has its
    // manifest size, and 2 reads ipadhd, where both sides are doubled.
    for (int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        std::string set = scale == 1 ? "resources-hd" : "resources-ipadhd";
        ValueMap plist = readPlist(set);
        ASSERT_FALSE(plist.empty());
        ValueMap meta = plist["metadata"].asValueMap();
        EXPECT_EQ(meta["format"].asInt(), 2);
        EXPECT_EQ(meta["textureFileName"].asString(), "fixture_assets.png");

        PngInfo png = readPng(out() + "/" + set + "/batchnodes/fixture_assets.png");
        ASSERT_TRUE(png.ok);
        ValueMap frames = plist["frames"].asValueMap();
        // Five single names (the empty frame, two coins, the ball and the button), three walk
        // frames and nine box pieces make 17.
        EXPECT_EQ(frames.size(), 5u + 3u + 9u); // 9 nine-part pieces
        for (const auto& name : expected) EXPECT_EQ(frames.count(name), 1u) << name;
        // The name the range would give if the pattern's literal 0 were taken as padding to two
        // digits. With C printf rules, 10 gives "animated_coin_010.png".
        EXPECT_EQ(frames.count("animated_coin_10.png"), 0u);

        // Looks the name up in this set's frame map on each call, so the rectangles are already at
        // the current scale.
        auto rectOf = [&](const std::string& name) { return parseRect(frames[name].asValueMap()["frame"].asString()); };
        // Sizes as the manifest gives them, before scaling. The coin's 40 by 30 is expected as 40
        // by 30 in hd and 80 by 60 in ipadhd, and the empty frame's 1 by 1 becomes 2 by 2.
        struct Want {
            const char* name;
            int w, h;
        };
        for (const Want& want :
             {Want{"empty_fixture.png", 1, 1}, Want{"animated_coin_010.png", 40, 30}, Want{"walk_02.png", 64, 20},
              Want{"popup_box_4.png", 26, 26}, Want{"Big Button.png", 120, 50}}) {
            Rect rc = rectOf(want.name);
            EXPECT_EQ(rc.w, want.w * scale) << want.name;
            EXPECT_EQ(rc.h, want.h * scale) << want.name;
        }
        // Every frame lies inside the texture, unrotated, untrimmed, and no
        // two frames overlap.
        std::vector<Rect> rects;
        for (auto& [name, v] : frames) {
            ValueMap f = v.asValueMap();
            EXPECT_FALSE(f["rotated"].asBool()) << name;
            EXPECT_EQ(f["offset"].asString(), "{0,0}") << name;
            Rect rc = parseRect(f["frame"].asString());
            // A source size equal to the packed size, together with the zero offset, is what shows
            // that no transparent border was cut away.
            EXPECT_EQ(f["sourceSize"].asString(), "{" + std::to_string(rc.w) + "," + std::to_string(rc.h) + "}");
            EXPECT_GT(rc.w, 0);
            EXPECT_GT(rc.h, 0);
            EXPECT_LE(rc.x + rc.w, png.width) << name;
            EXPECT_LE(rc.y + rc.h, png.height) << name;
            rects.push_back(rc);
        }
        for (size_t i = 0; i < rects.size(); ++i)
            for (size_t j = i + 1; j < rects.size(); ++j) {
                // Two rectangles are apart when one ends at or before the other's start on either
                // axis. Edges that merely touch count as apart: a frame at x 0 with width 40 and
                // another at x 40 pass.
                const Rect &a = rects[i], &b = rects[j];
                bool apart = a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
                EXPECT_TRUE(apart) << i << " overlaps " << j;
            }
        // The carrier frame is transparent; a drawn frame is not.
        Rect e = rectOf("empty_fixture.png");
        // Pixels are stored row by row with four bytes each, so a pixel starts at (y * width + x)
        // * 4 and its alpha is the byte at + 3. The row is widened to size_t before the
        // multiplication.
        EXPECT_EQ(png.rgba[(static_cast<size_t>(e.y) * png.width + e.x) * 4 + 3], 0);
        Rect b = rectOf("Big Button.png");
        // The middle of the button, 60 across and 25 down from its corner in hd, well inside the
        // shape and away from any soft or rounded edge.
        size_t centre = (static_cast<size_t>(b.y + b.h / 2) * png.width + b.x + b.w / 2) * 4;
        EXPECT_EQ(png.rgba[centre + 3], 255);
        // Tinted frames are drawn white so the code's tint shows.
        Rect p = rectOf("popup_box_5.png");
        // The centre of the box's middle piece. The manifest sets "tint" on the box, so all three
        // colour channels must be at full value here.
        size_t mid = (static_cast<size_t>(p.y + p.h / 2) * png.width + p.x + p.w / 2) * 4;
        EXPECT_EQ(png.rgba[mid], 255);
        EXPECT_EQ(png.rgba[mid + 1], 255);
        EXPECT_EQ(png.rgba[mid + 2], 255);
    }
}

// Each frame is ringed by copies of its own edge pixels, so linear filtering
// at its border never blends in a neighbour frame or the clear gap between
// frames (seams between the parts of a stretched nine-part box).
TEST_F(GroupTest, EachFrameIsRingedWithItsOwnEdgePixels) {
    std::string manifest = ws.write("fixture_assets.json", kGroup);
    ASSERT_EQ(runResgen({"group", manifest, out(), "--sets", "hd,ipadhd"}).exitCode, 0);
    for (const char* set : {"resources-hd", "resources-ipadhd"}) {
        SCOPED_TRACE(set);
        // The frame map is copied into a local because readPlist returns a temporary that is gone
        // at the end of this statement.
        ValueMap frames = readPlist(set)["frames"].asValueMap();
        PngInfo png = readPng(out() + "/" + set + "/batchnodes/fixture_assets.png");
        ASSERT_TRUE(png.ok);
        ASSERT_FALSE(frames.empty());
        // Returns the four bytes of one pixel so that two pixels can be compared whole, alpha
        // included. It checks no bounds: callers must keep x and y inside the sheet.
        auto pixel = [&](int x, int y) {
            const size_t at = (static_cast<size_t>(y) * png.width + x) * 4;
            return std::vector<unsigned char>(png.rgba.begin() + at, png.rgba.begin() + at + 4);
        };
        for (auto& [name, v] : frames) {
            const Rect rc = parseRect(v.asValueMap()["frame"].asString());
            // Two pixels round the frame: each the frame's nearest pixel.
            for (int y = rc.y - 2; y < rc.y + rc.h + 2; ++y)
                for (int x = rc.x - 2; x < rc.x + rc.w + 2; ++x) {
                    // Skips the frame itself, leaving only the ring. For a 40 by 30 frame the
                    // loops cover 44 by 34 pixels, of which 296 belong to the ring.
                    if (x >= rc.x && x < rc.x + rc.w && y >= rc.y && y < rc.y + rc.h) continue;
                    // Must come before the pixel reads below, which would otherwise index outside
                    // the image for a frame packed too close to the sheet's edge. It also stops a
                    // rectangle that failed to parse, since its loops start at -3.
                    ASSERT_TRUE(x >= 0 && y >= 0 && x < png.width && y < png.height)
                        << name << ": its ring leaves the sheet at " << x << "," << y;
                    // Clamping gives the nearest pixel inside the frame. With x 10 and width 40,
                    // column 8 maps to 10 and column 51 to 49. Outside a corner both axes clamp,
                    // so each 2 by 2 corner block repeats the corner pixel.
                    const int ex = std::clamp(x, rc.x, rc.x + rc.w - 1), ey = std::clamp(y, rc.y, rc.y + rc.h - 1);
                    ASSERT_EQ(pixel(x, y), pixel(ex, ey)) << name << " at " << x << "," << y;
                }
        }
        // The stretched box's middle part is opaque to its ring: what a
        // stretched box samples at its border is the part itself.
        const Rect mid = parseRect(frames["popup_box_5.png"].asValueMap()["frame"].asString());
        EXPECT_EQ(pixel(mid.x - 1, mid.y + mid.h / 2)[3], 255);
        EXPECT_EQ(pixel(mid.x + mid.w, mid.y + mid.h / 2)[3], 255);
    }
}

// Runs the same manifest into two different folders, so anything that varies between runs, or that
// depends on the output path, would show as a difference in the sheet or its plist.
TEST_F(GroupTest, OutputRepeatsByteForByte) {
    std::string manifest = ws.write("fixture_assets.json", kGroup);
    ASSERT_EQ(runResgen({"group", manifest, ws.path("a"), "--sets", "hd"}).exitCode, 0);
    ASSERT_EQ(runResgen({"group", manifest, ws.path("b"), "--sets", "hd"}).exitCode, 0);
    for (const char* file : {"fixture_assets.png", "fixture_assets.plist"}) {
        std::string a = readFile(ws.path("a/resources-hd/batchnodes/") + file);
        // Without this, two empty results would compare as equal and the test would pass with
        // nothing written.
        ASSERT_FALSE(a.empty());
        EXPECT_EQ(a, readFile(ws.path("b/resources-hd/batchnodes/") + file)) << file;
    }
}

// Each bad manifest is refused with a message that names the fault.
TEST_F(GroupTest, RefusesBadManifests) {
    // "frames" is the text placed between the brackets of the manifest's frame list, and "message"
    // a fragment that resgen's output must contain.
    struct Case {
        const char* what;
        const char* frames;
        const char* message;
    };
    // Each entry is meant to be wrong in the way its label says; asPanels supplies the subject, so
    // a missing one never hides the fault. In "range duplicate", n%d.png over 1 to 2 already
    // yields n2.png, which the second entry repeats. In the last case each 2000 by 2000 frame fits
    // a 4096 square, but five need 20,000,000 pixels and the square has 16,777,216.
    const Case cases[] = {
        {"duplicate", R"({"name": "a.png", "size": [4, 4]}, {"name": "a.png", "size": [4, 4]})", "declared twice"},
        {"range duplicate",
         R"({"name": "n%d.png", "range": [1, 2], "size": [4, 4]}, {"name": "n2.png", "size": [4, 4]})",
         "declared twice"},
        {"zero width", R"({"name": "a.png", "size": [0, 4]})", "zero size"},
        {"negative height", R"({"name": "a.png", "size": [4, -2]})", "above 0"},
        {"no size", R"({"name": "a.png", "kind": "icon"})", "needs \"size\""},
        {"pattern without range", R"({"name": "coin_%d.png", "size": [4, 4]})", "needs a \"range\""},
        {"range without conversion", R"({"name": "coin.png", "range": [1, 3], "size": [4, 4]})", "one %d conversion"},
        {"range with a string conversion", R"({"name": "coin_%s.png", "range": [1, 3], "size": [4, 4]})",
         "one %d conversion"},
        {"empty range", R"({"name": "coin_%d.png", "range": [3, 1], "size": [4, 4]})", "is empty"},
        {"incomplete nine-part set", R"({"name": "box_%d.png", "range": [1, 8], "kind": "piece", "size": [10, 10]})",
         "lacks box_9.png"},
        {"non-square piece", R"({"name": "box_%d.png", "range": [1, 9], "kind": "piece", "size": [10, 12]})",
         "square cells"},
        {"unknown kind", R"({"name": "a.png", "kind": "sparkle", "size": [4, 4]})", "unknown kind"},
        {"unknown key", R"({"name": "a.png", "sise": [4, 4]})", "unknown key \"sise\""},
        {"sized empty frame", R"({"name": "empty_x.png", "kind": "empty", "size": [2, 2]})", "1x1"},
        {"params not an object", R"({"name": "a.png", "size": [4, 4], "params": [2]})",
         "\"params\" must be an object of numbers"},
        {"a param not a number", R"({"name": "a.png", "size": [4, 4], "params": {"variant": "second"}})",
         "\"params\" \"variant\" must be a number"},
        {"too big for one texture", R"({"name": "huge_%d.png", "range": [1, 5], "size": [2000, 2000]})",
         "more than 4096"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The group keeps the name of its file, bad_group, because a mismatch is itself refused
        // and would mask the fault under test.
        std::string manifest = ws.write("bad_group.json", std::string(R"({"group": "bad_group", "frames": [)") +
                                                              asPanels(c.frames) + "]}");
        RunResult r = runResgen({"group", manifest, out(), "--sets", "hd"});
        EXPECT_NE(r.exitCode, 0);
        // The exit code alone would not tell one refusal from another, so the message must match
        // too. Both checks are EXPECT, which lets the remaining cases run after a failure.
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    }
    // Every frame names the recipe that draws it: a frame with none, or with
    // one there is not, stops the build with the frame, its manifest and the
    // recipes there are.
    const std::pair<const char*, const char*> subjects[] = {
        {R"({"name": "mystery.png", "kind": "icon", "size": [4, 4]})", "(mystery.png): no \"subject\""},
        {R"({"name": "mystery.png", "subject": "mystery", "size": [4, 4]})",
         "(mystery.png): \"subject\": \"mystery\" names no recipe"},
        {R"({"name": "mystery_%d.png", "range": [1, 2], "subject": "Coin", "size": [4, 4]})",
         "(mystery_%d.png): \"subject\": \"Coin\" names no recipe"},
        {R"({"ninepart": "mystery_box", "cell": 8})", "(nine-part mystery_box): no \"subject\""},
    };
    // These frames go in as written, without asPanels, since the subject is the thing being
    // tested. "Coin" is refused although "coin" is a recipe: recipe names are case-sensitive.
    for (const auto& [frames, message] : subjects) {
        SCOPED_TRACE(frames);
        std::string manifest =
            ws.write("bad_group.json", std::string(R"({"group": "bad_group", "frames": [)") + frames + "]}");
        RunResult r = runResgen({"group", manifest, out(), "--sets", "hd"});
        EXPECT_NE(r.exitCode, 0);
        // The message starts with the manifest's path and the entry's index in the list, counted
        // from 0. A ranged entry is named by its pattern, mystery_%d.png, and not by one of its
        // expanded names.
        EXPECT_NE(r.output.find(manifest + ": frame entry 0 " + message), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("known recipes: anchor, awareness, backdrop,"), std::string::npos) << r.output;
        EXPECT_NE(r.output.find(", head, "), std::string::npos) << r.output;
    }
    // The group must be named like its manifest, so one file is one group.
    std::string renamed = ws.write("other_name.json", R"({"group": "bad_group", "frames": []})");
    // An empty frame list is accepted on its own, as EmptyGroupStillMakesALoadableSheet shows, so
    // the name is the only thing left to refuse here.
    RunResult r = runResgen({"group", renamed, out(), "--sets", "hd"});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.output.find("named like its manifest"), std::string::npos) << r.output;
}

// A picture of words takes them from the game's text table, the "texts"
// folder beside the groups' folder, and the record says what was written.
TEST_F(GroupTest, TitlesTakeTheirWordsFromTheTextTable) {
    // The zh and en columns differ in every row, so the record checks below can tell which column
    // was used: they expect the zh words.
    ws.write("texts/ui.csv", "key,args,zh,en\nTEXT_FIXTURE_TITLE,,商店,Shop\nTEXT_FIXTURE_NAME_1,,绿皮,Greenskin\n"
                             "TEXT_FIXTURE_NAME_2,,泥巴怪,Mudder\nTEXT_FIXTURE_SNOW,,雪人☃,Snowman\n");
    // Writes the manifest under groups/ so that texts/ is the folder beside it, where the words
    // are looked up. Each call reuses the same path, so a manifest must be run before the next one
    // is made.
    const auto manifest = [this](const std::string& frame) {
        return ws.write("groups/titled_assets.json",
                        R"({"group": "titled_assets", "frames": [)" + asPanels(frame, "title") + "]}");
    };
    RunResult r = runResgen({"group", manifest(R"({"name": "title.png", "kind": "title", "size": [120, 40],
                                          "text": "TEXT_FIXTURE_TITLE"})"),
                             out(), "--sets", "hd"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const std::string record = readFile(out() + "/.index/art/titled_assets.txt");
    // The record is one tab-separated line per frame, with the words last.
    EXPECT_NE(record.find("title.png\ttitle\ttitle\t商店"), std::string::npos) << record;

    // A ranged entry's key takes the range's number: each card title shows
    // the name of its own kind, not the number.
    r = runResgen({"group", manifest(R"({"name": "name_%d.png", "range": [1, 2], "kind": "title", "size": [120, 40],
                                          "text": "TEXT_FIXTURE_NAME_%d"})"),
                   out(), "--sets", "hd"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const std::string names = readFile(out() + "/.index/art/titled_assets.txt");
    // The range's number goes into the name and the key alike: 1 gives name_1.png and
    // TEXT_FIXTURE_NAME_1. The newline in the expected text makes sure nothing follows the words.
    EXPECT_NE(names.find("name_1.png\ttitle\ttitle\t绿皮\n"), std::string::npos) << names;
    EXPECT_NE(names.find("name_2.png\ttitle\ttitle\t泥巴怪\n"), std::string::npos) << names;

    // Frames whose words cannot be settled or drawn. The ranged case has keys for 1 and 2 but not
    // 3, so one missing key is enough to refuse the whole group.
    const struct {
        const char* frame;
        const char* message;
    } refused[] = {
        {R"({"name": "title.png", "kind": "title", "size": [120, 40], "text": "TEXT_NOT_THERE"})", "no TEXT_NOT_THERE"},
        {R"({"name": "title.png", "kind": "title", "size": [120, 40], "text": "TEXT_FIXTURE_TITLE",
             "caption": "Shop"})",
         "instead of a \"caption\""},
        {R"({"name": "name_%d.png", "range": [1, 3], "kind": "title", "size": [120, 40],
             "text": "TEXT_FIXTURE_NAME_%d"})",
         "no TEXT_FIXTURE_NAME_3"},
        {R"({"name": "title.png", "kind": "title", "size": [120, 40], "text": "TEXT_FIXTURE_NAME_%d"})",
         "needs a \"range\""},
        // The game's own words are drawn with the game's font, which has no
        // snowman: refused, never drawn as an empty box.
        {R"({"name": "title.png", "kind": "title", "size": [120, 40], "text": "TEXT_FIXTURE_SNOW"})", "U+2603"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.frame);
        RunResult bad = runResgen({"group", manifest(c.frame), out(), "--sets", "hd"});
        EXPECT_NE(bad.exitCode, 0);
        EXPECT_NE(bad.output.find(c.message), std::string::npos) << bad.output;
    }
}

// Frame names must be unique across groups, not just within one. This test never runs the group
// command: the index is built from the manifests it is given, with no sheets made first.
TEST_F(GroupTest, IndexRefusesOneNameInTwoGroups) {
    // asPanels is given the whole manifest here. Only the frame objects start with "name", so the
    // outer object gains no subject.
    std::string a =
        ws.write("first.json", asPanels(R"({"group": "first", "frames": [{"name": "shared.png", "size": [4, 4]}]})"));
    std::string b = ws.write(
        "second.json", asPanels(R"({"group": "second", "frames": [{"name": "s%d.png", "range": [1, 2], "size": [4, 4]},
                                                             {"name": "shared.png", "size": [8, 8]}]})"));
    std::string c =
        ws.write("third.json", asPanels(R"({"group": "third", "frames": [{"name": "own.png", "size": [4, 4]}]})"));
    RunResult bad = runResgen({"index", out(), a, b});
    EXPECT_NE(bad.exitCode, 0);
    EXPECT_NE(bad.output.find("\"shared.png\" is declared in two groups: first and second"), std::string::npos)
        << bad.output;

    // Replaces the second group with the third, which shares no name with the first, so the same
    // command now succeeds.
    RunResult good = runResgen({"index", out(), a, c});
    ASSERT_EQ(good.exitCode, 0) << good.output;
    // The index also says which recipes no frame names (here every one but
    // the panel), and with the images' manifest, no image either.
    EXPECT_NE(good.output.find("recipes no frame or image names: anchor awareness"), std::string::npos) << good.output;
    // The spaces on both sides match "coin" as a whole word in the list. " panel" on the next line
    // has no trailing space, so it would also be found at the end of a line.
    EXPECT_NE(good.output.find(" coin "), std::string::npos) << good.output;
    EXPECT_EQ(good.output.find(" panel"), std::string::npos) << good.output;
    const std::string images =
        ws.write("images.json", R"({"images": [{"name": "c.png", "subject": "coin", "size": [4, 4]}]})");
    RunResult withImages = runResgen({"index", out(), a, c, "--images", images});
    ASSERT_EQ(withImages.exitCode, 0) << withImages.output;
    // The images manifest names coin, so it leaves the list of unused recipes, while head, which
    // neither a frame nor an image names, stays on it.
    EXPECT_EQ(withImages.output.find(" coin "), std::string::npos) << withImages.output;
    EXPECT_NE(withImages.output.find(" head "), std::string::npos) << withImages.output;
    // Each line of the index starts with its type, "frame" or "group", then a tab and the name.
    std::string index = readFile(out() + "/.index/frames.txt");
    EXPECT_NE(index.find("frame\tshared.png\n"), std::string::npos);
    EXPECT_NE(index.find("frame\town.png\n"), std::string::npos);
    EXPECT_NE(index.find("group\tthird\n"), std::string::npos);
}

// A group may be declared before it has any frames. It must still give a plist with its metadata
// and a readable PNG.
TEST_F(GroupTest, EmptyGroupStillMakesALoadableSheet) {
    std::string manifest = ws.write("later_assets.json", R"({"group": "later_assets", "frames": []})");
    ASSERT_EQ(runResgen({"group", manifest, out(), "--sets", "hd"}).exitCode, 0);
    // Read directly because readPlist is tied to the fixture_assets name. This manifest gives no
    // "folder", so the path also shows that batchnodes is the default.
    ValueMap plist =
        FileUtils::getInstance()->getValueMapFromFile(out() + "/resources-hd/batchnodes/later_assets.plist");
    // Shows that a real plist was read, which the empty frame map on the next line could not show
    // by itself.
    EXPECT_EQ(plist["metadata"].asValueMap()["format"].asInt(), 2);
    EXPECT_TRUE(plist["frames"].asValueMap().empty());
    EXPECT_TRUE(readPng(out() + "/resources-hd/batchnodes/later_assets.png").ok);
}

} // namespace
} // namespace gx::test
