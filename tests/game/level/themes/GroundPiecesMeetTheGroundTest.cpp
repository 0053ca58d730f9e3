// The pieces a swamp or beach level lays on its ground meet the ground
// beside and under them, on every level of the theme, built as the scene
// builds it with a few seeds of the generator:
// - a swamp mound rises out of the ground it stands on: the whole of its foot
//   lies on that ground (the floor, or the top of a run of flat raised
//   blocks, not out over a slope or the floor beside the run), its flanks
//   lean out all the way down to its foot, no steeper than four up for three
//   along, its foot is the floor's grass and not a flat earth edge laid over
//   it, and its solid top follows its drawn dome;
// - a beach rock lies bedded in the sand, its sides leaning in from its foot
//   and sand heaped along the foot, not a dome cut upright and flat by its
//   frame;
// - the bushes at the bottom of a gap between two cliffs are no wider than
//   the gap between the cliffs' faces there, and the shade of the gap's far
//   side darkens nothing over the lips beside its far lip.
// The pictures are read from the generated sheets, as the level shows them.

#include "game/level/themes/ThemeLevelFixture.h"

#include "game/level/themes/Catch_beach.h"
#include "game/level/themes/Catch_swamp.h"
#include "engine/scene/DrawNode.h"
#include "game/world/stage/FrontGraphicsHolder.h"
#include "support/ImageCompare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace gx::test {
namespace {

// The seeds each level is built with: obstacles turn into random elements.
constexpr unsigned kSeeds[] = {1, 2, 3, 4};

bool grassGreen(const unsigned char* p) {
    return p[1] > p[0] + 25 && p[1] > p[2] + 25;
}
// The beach's sand: warm, its red well over its blue (the rocks' grey is
// within 45 of it).
bool sandy(const unsigned char* p) {
    return p[0] >= p[2] + 50;
}

// A frame's picture cut from its sheet: which pixels are drawn (alpha 128
// or more) and their colours, in points (the hd sheets draw one pixel a
// point), top row first.
struct Picture {
    int w = 0, h = 0;
    const RGBAImage* sheet = nullptr;
    int x0 = 0, y0 = 0;
    const unsigned char* at(int x, int y) const { return sheet->at(x0 + x, y0 + y); }
    bool drawn(int x, int y) const { return at(x, y)[3] >= 128; }
    // The outermost drawn column of row y from the left or the right; -1
    // when the row is empty.
    int edge(int y, bool left) const {
        for (int i = 0; i < w; ++i) {
            const int x = left ? i : w - 1 - i;
            if (drawn(x, y)) return x;
        }
        return -1;
    }
    // The row of the picture's highest drawn pixel.
    int topRow() const {
        for (int y = 0; y < h; ++y)
            if (edge(y, true) >= 0) return y;
        return h;
    }
};

// Each flank of the picture, over the rows from `from` to `to` of its
// height over its foot (shares), reaches out at least `out` points for
// every point it falls: read in steps of `step` points of height.
void expectFlanksLean(const Picture& p, double from, double to, double step, double out) {
    const int top = p.topRow();
    const double height = p.h - top;
    for (const bool left : {true, false}) {
        SCOPED_TRACE(left ? "left flank" : "right flank");
        for (double k = from; k + step / height <= to + 1e-9; k += step / height) {
            const int lower = p.h - 1 - static_cast<int>(std::lround(k * height));
            const int upper = lower - static_cast<int>(step);
            const int a = p.edge(lower, left), b = p.edge(upper, left);
            ASSERT_GE(a, 0);
            ASSERT_GE(b, 0);
            const double reach = left ? b - a : a - b;
            EXPECT_GE(reach, out * step) << "from " << p.h - 1 - lower << " to " << p.h - 1 - upper
                                         << " points over the foot the flank reaches out " << reach;
        }
    }
}

class GroundPiecesMeetTheGroundTest : public ThemeLevelFixture {
protected:
    Picture picture(const std::string& frameName, const std::string& group) {
        auto& image = _sheets[group];
        if (image.empty())
            image = readPng(std::string(std::getenv("GX_RESOURCES")) + "/resources-hd/batchnodes/" + group + ".png");
        SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
        Picture p;
        if (!frame || image.empty()) return p;
        const Rect rect = frame->getRectInPixels();
        p = {static_cast<int>(rect.size.width), static_cast<int>(rect.size.height), &image,
             static_cast<int>(rect.origin.x), static_cast<int>(rect.origin.y)};
        return p;
    }

    std::map<std::string, RGBAImage> _sheets;
};

// Along a frame's lowest `rows` rows: drawn in `drawnTenths` tenths of its
// pixels at least, and 95 in a hundred of those drawn of the kind `isKind`
// tells (`what`, for the message): what it stands in, not its own colour
// cut off by the frame's edge.
void expectFootIs(const Picture& p, int rows, int drawnTenths, bool (*isKind)(const unsigned char*), const char* what) {
    int drawn = 0, kind = 0;
    for (int y = p.h - rows; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            if (!p.drawn(x, y)) continue;
            ++drawn;
            kind += isKind(p.at(x, y));
        }
    EXPECT_GE(drawn * 10, p.w * rows * drawnTenths)
        << "the foot is drawn in " << drawn << " of " << p.w * rows << " pixels";
    EXPECT_GE(kind * 100, drawn * 95) << kind << " of " << drawn << " pixels along the foot are " << what;
}

// What a mound's frame must show: flanks that lean out down to the foot (no
// steeper than four up for three along, from its foot's first points to
// nine tenths of its height) and the floor's grass along its lowest six
// points wherever it is drawn.
void expectMoundLooksRight(const Picture& p) {
    ASSERT_GT(p.w, 0);
    expectFlanksLean(p, 0.04, 0.9, 6, 0.75);
    expectFootIs(p, 6, 9, grassGreen, "grass");
}

TEST_F(GroundPiecesMeetTheGroundTest, EverySwampMoundRisesOutOfTheGroundItStandsOn) {
    const std::vector<int> levels = catalogueLevelsOfTheme(0);
    ASSERT_FALSE(levels.empty());
    std::set<std::string> seen, looked;
    for (const int number : levels)
        for (const unsigned seed : kSeeds) {
            std::srand(seed);
            ASSERT_NE(buildCatalogueLevel(number), nullptr) << number;
            auto* swamp = dynamic_cast<Catch_swamp*>(catchLevel.get());
            ASSERT_NE(swamp, nullptr) << number;
            for (const char* frame : {"swamp_game_hill_1.png", "swamp_game_hill_2.png"})
                for (Sprite* mound : spritesOf(swamp->_levelObjectsNode.get(), frame)) {
                    SCOPED_TRACE(std::string(frame) + " on level " + std::to_string(number) + ", seed " +
                                 std::to_string(seed));
                    seen.insert(frame);
                    const Size size = mound->getContentSize();
                    const float left = mound->getPositionX() - size.width / 2;
                    const float right = mound->getPositionX() + size.width / 2;
                    const float foot = mound->getPositionY() - size.height / 2;
                    // the ground under every point of its foot, 5 points in
                    // from its ends: a flat block's body at its height, or
                    // the floor with no block
                    float off = std::numeric_limits<float>::quiet_NaN();
                    for (float x = left + 5; x <= right - 5 && std::isnan(off); x += 5) {
                        bool underBlock = false, onBlock = false;
                        for (const auto& block : swamp->_raisedBlocks) {
                            if (x < block.position.x || x > block.position.x + 200) continue;
                            underBlock = true;
                            onBlock = onBlock || (block.flat && std::fabs(block.position.y + 125 - foot) < 1);
                        }
                        if (!(foot < 1 ? !underBlock : onBlock)) off = x;
                    }
                    EXPECT_TRUE(std::isnan(off)) << "from " << left << " to " << right << " the mound's foot at "
                                                 << foot << " is not on the ground at x " << off;
                    if (looked.insert(frame).second) expectMoundLooksRight(picture(frame, "level_assets_swamp"));
                }
            dropLevel();
        }
    EXPECT_EQ(seen.size(), 2u) << "not both mounds were laid on the swamp's levels";
}

// The solid top of a mound, laid plain and mirrored, stands within 8 points
// of its drawn dome over its whole width: the hunter walks on its grass, not
// over air on its flanks nor sunk into them.
TEST_F(GroundPiecesMeetTheGroundTest, ASwampMoundsSolidTopFollowsItsDrawnDome) {
    stageWide(0, -4000, 4000);
    auto* swamp = dynamic_cast<Catch_swamp*>(build().get());
    ASSERT_NE(swamp, nullptr);
    const struct {
        int id;
        const char* frame;
    } mounds[] = {{26, "swamp_game_hill_1.png"}, {27, "swamp_game_hill_2.png"}};
    float x0 = -3000;
    for (const auto& m : mounds)
        for (const bool mirrored : {false, true}) {
            x0 += 1000;
            SCOPED_TRACE(std::string(m.frame) + (mirrored ? " mirrored" : ""));
            const size_t before = groundPolygons().size();
            swamp->addGameElementWithId(m.id, Vec2(x0, 0), mirrored);
            const auto all = groundPolygons();
            ASSERT_GT(all.size(), before);
            // (the body keeps its newest fixtures first; polygon corners are
            // relative to the body at the origin)
            const std::vector<std::vector<Vec2>> solid(all.begin(),
                                                       all.begin() + static_cast<std::ptrdiff_t>(all.size() - before));
            const Picture p = picture(m.frame, "level_assets_swamp");
            ASSERT_GT(p.w, 0);
            const auto solidTopAt = [&solid](float x) {
                float top = -std::numeric_limits<float>::infinity();
                for (const auto& polygon : solid)
                    for (size_t i = 0; i < polygon.size(); ++i) {
                        const Vec2& a = polygon[i];
                        const Vec2& b = polygon[(i + 1) % polygon.size()];
                        if (x < std::min(a.x, b.x) || x > std::max(a.x, b.x) || a.x == b.x) continue;
                        top = std::max(top, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x));
                    }
                return top;
            };
            for (int column = 3; column < p.w - 3; column += 4) {
                int row = 0;
                while (row < p.h && !p.drawn(column, row)) ++row;
                ASSERT_LT(row, p.h);
                const float drawnTop = static_cast<float>(p.h - row);
                const float x = x0 + (mirrored ? p.w - column - 0.5f : column + 0.5f);
                EXPECT_NEAR(solidTopAt(x), drawnTop, 8) << "at column " << column;
            }
        }
}

TEST_F(GroundPiecesMeetTheGroundTest, EveryBeachRockLiesBeddedInTheSand) {
    const std::vector<int> levels = catalogueLevelsOfTheme(1);
    ASSERT_FALSE(levels.empty());
    std::set<std::string> seen;
    for (const int number : levels)
        for (const unsigned seed : kSeeds) {
            std::srand(seed);
            ASSERT_NE(buildCatalogueLevel(number), nullptr) << number;
            for (const char* frame :
                 {"beach_game_rock_4.png", "beach_game_rock_5.png", "beach_game_rock_7.png", "beach_game_rock_8.png"})
                if (!spritesOf(catchLevel->_levelObjectsNode.get(), frame).empty()) seen.insert(frame);
            dropLevel();
        }
    ASSERT_FALSE(seen.empty()) << "no rock on the beach's levels";
    for (const std::string& frame : seen) {
        SCOPED_TRACE(frame);
        const Picture p = picture(frame, "level_assets_beach");
        ASSERT_GT(p.w, 0);
        // its sides lean in, one point along for every four up at least,
        // from just over the sand at its foot to four fifths of its height
        expectFlanksLean(p, 0.15, 0.8, 6, 0.25);
        // along its foot (its lowest two points) there is sand, not the
        // rock's grey cut off by the frame
        expectFootIs(p, 2, 8, sandy, "sand");
    }
}

// A gap's faces stand in at least 71 points from each cliff's position at
// the lips and up to 76 points deeper down: the bushes at its bottom fit
// in the 148 points between.
TEST_F(GroundPiecesMeetTheGroundTest, TheBushesInABeachGapAreNoWiderThanTheGap) {
    int gaps = 0;
    for (const int number : catalogueLevelsOfTheme(1)) {
        std::srand(1);
        ASSERT_NE(buildCatalogueLevel(number), nullptr) << number;
        auto* beach = dynamic_cast<Catch_beach*>(catchLevel.get());
        ASSERT_NE(beach, nullptr) << number;
        const auto bushes = spritesOf(effects->getLevelForegroundLayer(), "beach_cliff_bushes.png");
        for (const auto& chasm : beach->_chasms) {
            ++gaps;
            int inside = 0;
            for (Sprite* bush : bushes) {
                const Rect box = bush->getBoundingBox();
                if (box.getMidX() < chasm.left || box.getMidX() > chasm.right) continue;
                ++inside;
                EXPECT_GE(box.getMinX(), chasm.left + 76) << "level " << number << ", gap at " << chasm.left;
                EXPECT_LE(box.getMaxX(), chasm.right - 76) << "level " << number << ", gap at " << chasm.left;
            }
            EXPECT_GE(inside, 1) << "level " << number << ", gap at " << chasm.left;
        }
        dropLevel();
    }
    EXPECT_GT(gaps, 0);
}

// The far side of a gap shows over the near lips only between the near
// cliffs' rims, which stand 71 points in from each cliff's position at the
// lips: its shade, laid over its sand, reaches over the lips nowhere else
// (but for the 12 points over which the far lip rises from behind a rim,
// where a runnel down it may lean out). Laid in rows
// across the whole gap, the shade darkened the sea and the sky behind the
// rims, a dark strip with a straight top over the lips.
TEST_F(GroundPiecesMeetTheGroundTest, TheShadeOfABeachGapsFarSideDarkensNothingBesideItsFarLip) {
    int gaps = 0;
    for (const int number : catalogueLevelsOfTheme(1)) {
        std::srand(1);
        ASSERT_NE(buildCatalogueLevel(number), nullptr) << number;
        auto* beach = dynamic_cast<Catch_beach*>(catchLevel.get());
        ASSERT_NE(beach, nullptr) << number;
        std::vector<const DrawNode*> shades;
        for (Node* wall : beach->_groundLayer->getChildren())
            if (wall->getName() == "chasm far wall")
                for (Node* child : wall->getChildren())
                    if (auto* shade = dynamic_cast<const DrawNode*>(child);
                        shade && child->getName() == "chasm far wall shade")
                        shades.push_back(shade);
        EXPECT_EQ(shades.size(), beach->_chasms.size()) << "level " << number;
        for (const auto& chasm : beach->_chasms) {
            ++gaps;
            for (const DrawNode* shade : shades) {
                const V2F_C4B_T2F* vertices = shade->getTriangleVertices();
                bool ours = false;
                float worst = 0, worstX = 0;
                for (int i = 0; i < shade->getTriangleVertexCount(); ++i) {
                    const Vec2 v = vertices[i].position;
                    if (v.x < chasm.left || v.x > chasm.right) continue;
                    ours = true;
                    if (v.y <= chasm.lips + 0.5f) continue;
                    const float outside = std::max(chasm.left + 71 - 12 - v.x, v.x - (chasm.right - 71 + 12));
                    if (outside > worst) {
                        worst = outside;
                        worstX = v.x;
                    }
                }
                if (!ours) continue;
                EXPECT_EQ(worst, 0) << "level " << number << ": the shade of the gap at " << chasm.left
                                    << " reaches over its lips at x " << worstX;
            }
        }
        dropLevel();
    }
    EXPECT_GT(gaps, 0);
}

} // namespace
} // namespace gx::test
