// The generated pictures of the hunt's small marks, read from the resource
// tree the build made: the pieces of the four super zombies (puzzle pieces
// of their faces, each its own), the boss's seal over the hunter (a padlock
// on a red disc), the double and triple catch (two and three zombies in a
// net), and the plate counters sit on (a dark rounded plate whose end and
// middle join without a line).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "ResgenTestSupport.h"

namespace gx::test {
namespace {

using namespace resgen;

class HuntMarkArt : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(builtResourceRoot().empty()) << "GX_RESOURCES is not set"; }

    static SheetFrame frame(const std::string& group, const std::string& name) {
        SheetFrame f = sheetFrame(group, name);
        EXPECT_TRUE(f.ok) << group << "/" << name;
        return f;
    }
    static std::string recipeOf(const std::string& group, const std::string& name) {
        return artRecipeIn(builtResourceRoot(), group, name);
    }
};

// A zombie's skin: green over red and blue, opaque.
bool zombieSkin(const unsigned char* c) {
    return c[3] > 200 && c[1] > 110 && c[1] > c[0] + 10 && c[1] > c[2] + 20;
}

bool gold(const unsigned char* c) {
    return c[3] > 200 && c[0] > 210 && c[1] > 160 && c[2] < 100;
}

int countWhere(const SheetFrame& f, bool (*pick)(const unsigned char*)) {
    int n = 0;
    for (int y = 0; y < f.h; ++y)
        for (int x = 0; x < f.w; ++x) n += pick(f.at(x, y)) ? 1 : 0;
    return n;
}

// The pixels in which two frames of one size differ (any channel by more
// than 40, transparent pixels all alike).
int differingPixels(const SheetFrame& a, const SheetFrame& b) {
    if (a.w != b.w || a.h != b.h) return a.w * a.h;
    int n = 0;
    for (int y = 0; y < a.h; ++y)
        for (int x = 0; x < a.w; ++x) {
            const unsigned char *p = a.at(x, y), *q = b.at(x, y);
            if (p[3] < 20 && q[3] < 20) continue;
            bool differs = false;
            for (int c = 0; c < 4; ++c) differs = differs || std::abs(p[c] - q[c]) > 40;
            n += differs ? 1 : 0;
        }
    return n;
}

// The separate patches of at least `minArea` pixels that `pick` holds (four
// neighbours join a patch).
int patches(const SheetFrame& f, bool (*pick)(const unsigned char*), int minArea) {
    std::vector<char> seen(static_cast<size_t>(f.w) * f.h, 0);
    int count = 0;
    for (int y = 0; y < f.h; ++y)
        for (int x = 0; x < f.w; ++x) {
            if (seen[y * f.w + x] || !pick(f.at(x, y))) continue;
            int area = 0;
            std::vector<std::pair<int, int>> todo{{x, y}};
            seen[y * f.w + x] = 1;
            while (!todo.empty()) {
                const auto [px, py] = todo.back();
                todo.pop_back();
                ++area;
                const int next[4][2] = {{px + 1, py}, {px - 1, py}, {px, py + 1}, {px, py - 1}};
                for (const auto& n : next) {
                    if (n[0] < 0 || n[1] < 0 || n[0] >= f.w || n[1] >= f.h) continue;
                    char& s = seen[n[1] * f.w + n[0]];
                    if (s || !pick(f.at(n[0], n[1]))) continue;
                    s = 1;
                    todo.push_back({n[0], n[1]});
                }
            }
            count += area >= minArea ? 1 : 0;
        }
    return count;
}

TEST_F(HuntMarkArt, EachSuperZombiePieceIsAPuzzlePieceOfItsZombiesFace) {
    // Dropped on a boss hunt (game_assets) and sold in the activities
    // (popup_assets_3, on the activity icons' badge).
    for (const std::string group : {"game_assets", "popup_assets_3"}) {
        const std::string prefix =
            group == "game_assets" ? "special_zombie_part_" : "activity_icon_special_zombie_part_";
        std::vector<SheetFrame> pieces;
        for (int n = 1; n <= 4; ++n) {
            const std::string name = prefix + std::to_string(n) + ".png";
            SCOPED_TRACE(name);
            EXPECT_EQ(recipeOf(group, name), "jigsaw");
            const SheetFrame f = frame(group, name);
            ASSERT_TRUE(f.ok);
            const int all = f.w * f.h;
            // A zombie's green face fills much of it (a cog is grey), with
            // the gold star of a five-star zombie.
            EXPECT_GT(countWhere(f, zombieSkin), all / 16) << "zombie skin";
            EXPECT_GT(countWhere(f, gold), all / 100) << "the gold star";
            pieces.push_back(f);
        }
        // Four different pieces: their faces and knobs differ.
        for (size_t i = 0; i < pieces.size(); ++i)
            for (size_t j = i + 1; j < pieces.size(); ++j) {
                SCOPED_TRACE(prefix + std::to_string(i + 1) + " and " + std::to_string(j + 1));
                EXPECT_GT(differingPixels(pieces[i], pieces[j]), pieces[i].w * pieces[i].h / 20);
            }
    }
}

TEST_F(HuntMarkArt, TheSealOverTheHunterIsAPadlockOnARedDisc) {
    const std::string name = "zombie_seal_icon.png";
    EXPECT_EQ(recipeOf("game_assets", name), "sealmark");
    const SheetFrame f = frame("game_assets", name);
    ASSERT_TRUE(f.ok);
    ASSERT_EQ(f.w, 40);
    // The disc: red inside its rim, left, right and at the top.
    for (const auto& [x, y] : {std::pair{20, 5}, std::pair{5, 20}, std::pair{34, 20}}) {
        const unsigned char* c = f.at(x, y);
        SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
        EXPECT_GT(c[3], 200);
        EXPECT_GT(c[0], 150) << "red";
        EXPECT_LT(c[1], 110);
        EXPECT_LT(c[2], 110);
    }
    // The padlock's white body, either side of its dark keyhole.
    for (const auto& [x, y] : {std::pair{14, 28}, std::pair{26, 28}}) {
        const unsigned char* c = f.at(x, y);
        SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
        EXPECT_GT(c[3], 200);
        EXPECT_GT(std::min({c[0], c[1], c[2]}), 220) << "the lock's body";
    }
    EXPECT_LT(f.at(20, 24)[0] + f.at(20, 24)[1] + f.at(20, 24)[2], 250) << "the keyhole";
    // No water: nothing blue in it.
    const auto blue = [](const unsigned char* c) { return c[3] > 100 && c[2] > c[0] + 40; };
    int blues = 0;
    for (int y = 0; y < f.h; ++y)
        for (int x = 0; x < f.w; ++x) blues += blue(f.at(x, y)) ? 1 : 0;
    EXPECT_EQ(blues, 0);
}

TEST_F(HuntMarkArt, TheDoubleAndTripleCatchShowTwoAndThreeZombiesInANet) {
    const SheetFrame twice = frame("competition_assets", "challenge_icon_multicatch_2.png");
    const SheetFrame thrice = frame("competition_assets", "challenge_icon_multicatch_3.png");
    ASSERT_TRUE(twice.ok && thrice.ok);
    for (const char* name : {"challenge_icon_multicatch_2.png", "challenge_icon_multicatch_3.png"})
        EXPECT_EQ(recipeOf("competition_assets", name), "multicatch") << name;
    // Each head a patch of green skin of its own (a head is some 250 pixels
    // of a 70-point icon; bits of chin between the net's cords are smaller).
    EXPECT_EQ(patches(twice, zombieSkin, 60), 2) << "zombies in the double catch";
    EXPECT_EQ(patches(thrice, zombieSkin, 60), 3) << "zombies in the triple catch";
    // The net's pale cords run over the bag under them.
    const auto cord = [](const unsigned char* c) {
        return c[3] > 150 && c[0] > 200 && c[1] > 190 && c[2] > 150 && c[2] < c[0] - 15;
    };
    for (const SheetFrame* f : {&twice, &thrice}) {
        int cords = 0;
        for (int y = f->h / 2; y < f->h; ++y)
            for (int x = 0; x < f->w; ++x) cords += cord(f->at(x, y)) ? 1 : 0;
        EXPECT_GT(cords, 20) << "the net's cords";
    }
}

TEST_F(HuntMarkArt, TheCountersPlateIsADarkRoundedEndAndAMiddleThatJoinIt) {
    // The in-level counters', the world map's and the general counters'
    // plates (kinds 0, 2 and 3).
    struct Plate {
        const char *group, *end, *middle;
    };
    for (const Plate& p :
         {Plate{"hud_assets", "number_background_border.png", "number_background_slice.png"},
          Plate{"world_map_assets", "number_background_border_world_map.png", "number_background_slice_world_map.png"},
          Plate{"general_hud_assets", "number_background_border_small.png", "number_background_slice_small.png"}}) {
        SCOPED_TRACE(p.end);
        EXPECT_EQ(recipeOf(p.group, p.end), "plate");
        EXPECT_EQ(recipeOf(p.group, p.middle), "plate");
        const SheetFrame end = frame(p.group, p.end), middle = frame(p.group, p.middle);
        ASSERT_TRUE(end.ok && middle.ok);
        ASSERT_EQ(end.h, middle.h);
        const int mid = end.h / 2;
        // Dark and opaque across its middle row, from near its left edge to
        // the joint; its left corners are rounded off (clear).
        for (int x = 3; x < end.w; ++x) {
            const unsigned char* c = end.at(x, mid);
            EXPECT_EQ(c[3], 255) << "x " << x;
            EXPECT_LT(c[0] + c[1] + c[2], 240) << "x " << x;
        }
        EXPECT_EQ(end.at(0, 0)[3], 0) << "a rounded end";
        EXPECT_EQ(end.at(0, end.h - 1)[3], 0);
        // The middle is the same in every column, and its column is the
        // end's last one: stretched, it joins the end without a line.
        int unevenPixels = 0, rowsOffTheJoint = 0;
        for (int y = 0; y < middle.h; ++y) {
            const unsigned char* first = middle.at(0, y);
            bool offJoint = false;
            for (int c = 0; c < 4; ++c) {
                for (int x = 1; x < middle.w; ++x) unevenPixels += std::abs(middle.at(x, y)[c] - first[c]) > 2;
                offJoint = offJoint || std::abs(end.at(end.w - 1, y)[c] - first[c]) > 12;
            }
            rowsOffTheJoint += offJoint;
        }
        EXPECT_EQ(unevenPixels, 0) << "the middle changes along a row";
        EXPECT_EQ(rowsOffTheJoint, 0) << "rows where the end's last column is not the middle's";
    }
}

} // namespace
} // namespace gx::test
