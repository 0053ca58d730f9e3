// The ends of raised ground on the snow and the beach: where a flat strip
// stands over lower ground beside it and no other piece meets it there, it
// ends as a cliff does (the cliff's face facing out, cut off at the lower
// ground's line), on every level of both areas.

#include "game/level/themes/ThemeLevelFixture.h"

#include "engine/scene/ClippingNode.h"
#include "game/level/themes/BeachSnowGround.h"
#include "game/level/themes/Catch_beach.h"
#include "game/level/themes/Catch_snow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace gx::test {
namespace {

// The area's top pictures: the flat strip and the blocks' rising ones.
struct LedgeAreaTops {
    const char* area;
    std::vector<std::string> blocks;
};

LedgeAreaTops ledgeAreaTops(const std::string& area) {
    std::vector<std::string> blocks;
    for (const char* size : {"1x1_1", "2x1_1", "2x1_2", "2x2_1", "3x1_4", "3x1_5", "3x2_1", "3x2_2", "4x1_1", "4x1_2",
                             "4x2_1", "4x2_2", "4x2_3"})
        blocks.push_back(area + "_ground_" + size + ".png");
    // (two of the snow's blocks have no like on the beach)
    if (area == "snow")
        for (const char* size : {"3x1_3", "4x2_4"}) blocks.push_back(area + "_ground_" + size + ".png");
    return {area == "snow" ? "snow" : "beach", blocks};
}

class LedgeFacesTest : public ThemeLevelFixture {};

struct LedgeTop {
    Rect box;
    float line = 0;
    bool strip = false;
};

TEST_F(LedgeFacesTest, RaisedGroundOverLowerGroundEndsInACliffsFace) {
    // every level number of the two areas' catalogues
    std::vector<int> levels;
    for (int n = 29; n <= 31; ++n) levels.push_back(n);
    for (int n = 34; n <= 63; ++n) levels.push_back(n);
    for (const int n : {199, 200, 201, 213, 214, 216, 218}) levels.push_back(n);
    for (int n = 93; n <= 122; ++n) levels.push_back(n);
    for (int n = 184; n <= 196; ++n)
        if (n != 188) levels.push_back(n);
    int ledges = 0;
    for (const int number : levels) {
        SCOPED_TRACE("level " + std::to_string(number));
        std::srand(static_cast<unsigned>(number));
        auto level = buildCatalogueLevel(number);
        ASSERT_NE(level, nullptr);
        auto* snow = dynamic_cast<Catch_snow*>(level.get());
        auto* beach = dynamic_cast<Catch_beach*>(level.get());
        ASSERT_TRUE(snow || beach) << "neither the snow nor the beach";
        const std::string area = snow ? "snow" : "beach";
        Node* ground = snow ? snow->_groundLayer.get() : beach->_groundLayer.get();
        ASSERT_NE(ground, nullptr);
        const LedgeAreaTops tops = ledgeAreaTops(area);
        std::vector<LedgeTop> pieces;
        for (Sprite* strip : spritesOf(ground, area + "_ground_1x0_1.png"))
            if (strip->getBoundingBox().size.width >= 1)
                pieces.push_back({strip->getBoundingBox(), strip->getPositionY(), true});
        for (const std::string& frame : tops.blocks)
            for (Sprite* block : spritesOf(ground, frame)) pieces.push_back({block->getBoundingBox(), 0, false});
        for (size_t i = 0; i < pieces.size(); ++i) {
            if (!pieces[i].strip) continue;
            const LedgeTop& piece = pieces[i];
            for (const float out : {-1.0f, 1.0f}) {
                const float x = out > 0 ? piece.box.getMaxX() : piece.box.getMinX();
                const float past = x + out;
                // what lies just past the end: a block or a strip as high
                // meets it; only lower strips make it a ledge
                bool met = false, lower = false;
                float low = 0;
                for (size_t k = 0; k < pieces.size(); ++k) {
                    const LedgeTop& other = pieces[k];
                    if (k == i || past <= other.box.getMinX() || past >= other.box.getMaxX()) continue;
                    if (!other.strip || other.line >= piece.line - 1) {
                        met = true;
                        break;
                    }
                    low = lower ? std::max(low, other.line) : other.line;
                    lower = true;
                }
                if (met || !lower) continue;
                ++ledges;
                SCOPED_TRACE("the end at x " + std::to_string(x));
                const ClippingNode* face = nullptr;
                for (Node* child : ground->getChildren()) {
                    auto* clip = dynamic_cast<ClippingNode*>(child);
                    if (!clip || clip->getName() != "ledge face") continue;
                    for (Sprite* cliff : spritesOf(clip, area + "_ground_cliff_1.png"))
                        if (std::fabs(cliff->getPositionX() - x) < 1 && cliff->getScaleX() * out > 0) face = clip;
                }
                ASSERT_NE(face, nullptr) << "the ledge ends in a straight cut: no cliff's face facing out";
                // cut off where the lower ground's strip runs on over it
                ASSERT_NE(face->getStencil(), nullptr);
                float foot = 1e9f;
                for (const Node* box : face->getStencil()->getChildren())
                    foot = std::min(foot, box->getBoundingBox().getMinY());
                EXPECT_NEAR(foot, low, 1) << "the face is not cut off at the lower ground's line";
            }
        }
        dropLevel();
    }
    // (level 189 lays one ledge, both of its ends standing on the floor)
    EXPECT_GE(ledges, 2) << "too few ledges found";
}

} // namespace
} // namespace gx::test
