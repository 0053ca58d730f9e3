// The swamp's background layers: how many tiles of each a level gets, that
// neighbours never repeat a picture, the tutorial's tree spacing and arrow,
// the parallax of every layer and the fog's drift.

#include "game/level/themes/ThemeLevelFixture.h"

#include "game/level/themes/Catch_swamp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace gx::test {
namespace {

class SwampBackgroundTest : public ThemeLevelFixture {
protected:
    std::shared_ptr<Catch_swamp> buildSwamp(float left, float right, int number = kStagedLevel) {
        stageWide(0, left, right, number);
        return std::dynamic_pointer_cast<Catch_swamp>(build());
    }

    // The picture numbers of a layer's children, in order, read from the
    // frames of a numbered name pattern.
    static std::vector<int> pictureNumbers(Node* layer, const char* pattern, int count) {
        std::vector<int> numbers;
        for (Node* child : layer->getChildren()) {
            auto* sprite = dynamic_cast<Sprite*>(child);
            int found = 0;
            for (int k = 1; k <= count && sprite; ++k) {
                char name[128];
                std::snprintf(name, sizeof(name), pattern, k);
                if (sprite->isFrameDisplayed(SpriteFrameCache::getInstance()->getSpriteFrameByName(name))) found = k;
            }
            numbers.push_back(found);
        }
        return numbers;
    }
};

TEST_F(SwampBackgroundTest, AWideLevelGetsItsTileCountsAndTheSolidStripsAreOpaque) {
    auto swamp = buildSwamp(0, 1200);
    ASSERT_NE(swamp, nullptr);
    EXPECT_EQ(swamp->_groundPatternLayer->getChildrenCount(), 2u);
    EXPECT_EQ(swamp->_grassLayer->getChildrenCount(), 6u);
    // Two hills over the level, one more beyond each end, and the solid
    // ground strip after them.
    EXPECT_EQ(spritesOf(swamp->_hillsLayer.get(), "swamp_bg_hills.png").size(), 4u);
    EXPECT_EQ(spritesOf(swamp->_hillsLayer.get(), "swamp_ground_solid.png").size(), 1u);
    EXPECT_EQ(swamp->_detailLayer->getChildrenCount(), 2u);
    EXPECT_EQ(swamp->_fogLayer->getChildrenCount(), 4u);
    // The back layer holds the nine layers in drawing order.
    const auto& back = swamp->_backLayer->getChildren();
    ASSERT_EQ(back.size(), 9u);
    EXPECT_EQ(back.at(0), swamp->_skyRoot.get());
    EXPECT_EQ(back.at(1), swamp->_palmRoot.get());
    EXPECT_EQ(back.at(2), swamp->_hillsLayer.get());
    EXPECT_EQ(back.at(3), swamp->_groundPatternLayer.get());
    EXPECT_EQ(back.at(4), swamp->_groundLayer.get());
    EXPECT_EQ(back.at(5), swamp->_grassLayer.get());
    EXPECT_EQ(back.at(6), swamp->_detailLayer.get());
    EXPECT_EQ(back.at(7), swamp->_fogLayer.get());
    EXPECT_EQ(back.at(8), swamp->_arrowLayer.get());
    // The stretched and tiled strips that cover everything behind them draw
    // without blending; the grass fringe blends.
    for (Node* tile : swamp->_groundPatternLayer->getChildren())
        EXPECT_EQ(static_cast<Sprite*>(tile)->getBlendFunc(), BlendFunc::DISABLE);
    EXPECT_EQ(spritesOf(swamp->_hillsLayer.get(), "swamp_ground_solid.png").at(0)->getBlendFunc(), BlendFunc::DISABLE);
    EXPECT_EQ(static_cast<Sprite*>(swamp->_groundLayer->getChildren().at(0))->getBlendFunc(), BlendFunc::DISABLE);
    EXPECT_EQ(static_cast<Sprite*>(swamp->_skyRoot->getChildren().at(0))->getBlendFunc(), BlendFunc::DISABLE);
    EXPECT_NE(static_cast<Sprite*>(swamp->_grassLayer->getChildren().at(0))->getBlendFunc(), BlendFunc::DISABLE);
    // The front ground strip is stretched over the width plus 5 each side.
    auto* strip = swamp->_groundLayer->getChildren().at(0);
    EXPECT_FLOAT_EQ(strip->getPositionX(), -5.0f);
    EXPECT_FLOAT_EQ(strip->getScaleX(), 12.1f);
}

TEST_F(SwampBackgroundTest, NeighbouringPicturesNeverRepeatOverManySeeds) {
    auto swamp = buildSwamp(0, 1200);
    ASSERT_NE(swamp, nullptr);
    for (unsigned seed = 1; seed <= 1000; ++seed) {
        std::srand(seed);
        swamp->createLevelBackground();
        const auto trees = pictureNumbers(swamp->_palmRoot.get(), "swamp_bg_tree_%d_650px.png", 4);
        const auto grass = pictureNumbers(swamp->_grassLayer.get(), "swamp_grass_%d.png", 6);
        const auto details = pictureNumbers(swamp->_detailLayer.get(), "swamp_bg_detail_object_%d.png", 5);
        for (const auto* list : {&trees, &grass, &details}) {
            ASSERT_FALSE(list->empty());
            for (size_t i = 0; i < list->size(); ++i) {
                ASSERT_GE((*list)[i], 1) << "seed " << seed;
                if (i > 0) {
                    ASSERT_NE((*list)[i], (*list)[i - 1]) << "seed " << seed << " at " << i;
                }
            }
        }
        swamp->_backLayer->removeFromParent();
    }
}

TEST_F(SwampBackgroundTest, TheFirstTutorialSpacesItsTreesAndShowsTheArrowOthersHideIt) {
    auto tutorial = buildSwamp(-1000, 2000, CatchLevel::kFirstTutorialLevel);
    ASSERT_NE(tutorial, nullptr);
    // Spacing 300 with a jitter up to 100: each tree 300 to 400 after the
    // one before it.
    const auto& trees = tutorial->_palmRoot->getChildren();
    ASSERT_EQ(trees.size(), 15u);
    for (size_t i = 1; i < trees.size(); ++i) {
        const float gap = trees.at(i)->getPositionX() - trees.at(i - 1)->getPositionX();
        EXPECT_GE(gap, 300.0f);
        EXPECT_LT(gap, 400.0f);
    }
    ASSERT_EQ(tutorial->_arrowLayer->getChildrenCount(), 1u);
    EXPECT_TRUE(tutorial->_arrowLayer->isVisible());
    EXPECT_EQ(tutorial->_arrowLayer->getChildren().at(0)->getPosition(), Vec2(-700, 0));
    catchLevel->removeFromParent();
    catchLevel.reset();

    auto other = buildSwamp(-1000, 2000);
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(other->_arrowLayer->isVisible());
    EXPECT_EQ(other->_arrowLayer->getChildrenCount(), 0u);
}

TEST_F(SwampBackgroundTest, LayersMoveByTheirParallaxAndTheFogDriftsAndWraps) {
    auto swamp = buildSwamp(0, 1200);
    ASSERT_NE(swamp, nullptr);
    swamp->updateBackgroundParallax(Vec2(1, 1), Vec2(-300, 0));
    EXPECT_EQ(swamp->_skyRoot->getPosition(), Vec2(300, 50));
    EXPECT_EQ(swamp->_palmRoot->getPosition(), Vec2(130, 70));
    EXPECT_EQ(swamp->_hillsLayer->getPosition(), Vec2(100, 118));
    EXPECT_EQ(swamp->_detailLayer->getPosition(), Vec2(70, 36));
    EXPECT_EQ(swamp->_arrowLayer->getPosition(), Vec2(50, 26));
    EXPECT_EQ(swamp->_fogLayer->getPosition(), Vec2(70, 20));
    // The strips stay with the back layer.
    EXPECT_EQ(swamp->_groundPatternLayer->getPosition(), Vec2(0, 0));
    EXPECT_EQ(swamp->_groundLayer->getPosition(), Vec2(0, -25));
    EXPECT_EQ(swamp->_grassLayer->getPosition(), Vec2(0, -20));
    EXPECT_FLOAT_EQ(swamp->_fogScroll, -0.5f);

    // 1024 more calls: past -512 it wraps back by 512 and stays in range.
    float lowest = 0;
    for (int i = 0; i < 1024; ++i) {
        swamp->updateBackgroundParallax(Vec2(0, 0), Vec2(0, 0));
        lowest = std::min(lowest, swamp->_fogScroll);
        ASSERT_GE(swamp->_fogScroll, -512.0f);
        ASSERT_LE(swamp->_fogScroll, 0.0f);
    }
    EXPECT_LT(lowest, -511.0f);
    EXPECT_FLOAT_EQ(swamp->_fogScroll, -0.5f);

    // Standing scenery: the fog stays where it is.
    DebugVariables::getInstance()->staticScenery = true;
    swamp->updateBackgroundParallax(Vec2(0, 0), Vec2(0, 0));
    EXPECT_FLOAT_EQ(swamp->_fogScroll, -0.5f);
}

// The hills and the marsh strip under them slide against the level by
// 100 points for every half screen the camera moves, and the camera shows
// the ship's approach from 400 points left of the level. Wherever the camera
// stands, from there to beyond the level's right end, the hills and the
// strip reach past both sides of the screen: no straight cut where a hill
// or the strip ends (it showed at the ship's approach in a droid level).
TEST_F(SwampBackgroundTest, TheHillsAndTheMarshUnderThemReachPastBothSidesOfTheScreen) {
    const float screen = 1136;
    struct Span {
        float left, right;
    };
    const Span levels[] = {{-1830, 2400}, {-2500, 2500}, {0, 1200}, {-700, 700}};
    for (const Span& level : levels) {
        for (unsigned seed = 1; seed <= 40; ++seed) {
            std::srand(seed);
            auto swamp = buildSwamp(level.left, level.right);
            ASSERT_NE(swamp, nullptr);
            ASSERT_EQ(swamp->_backLayer->getPosition(), Vec2(0, 0));
            const auto hills = spritesOf(swamp->_hillsLayer.get(), "swamp_bg_hills.png");
            const auto solid = spritesOf(swamp->_hillsLayer.get(), "swamp_ground_solid.png");
            ASSERT_FALSE(hills.empty());
            ASSERT_EQ(solid.size(), 1u);
            // the screen's left edge in the level, from the ship's approach
            // to a little past the level's right end
            for (float edge = level.left - 600; edge <= level.right - screen + 200; edge += 37) {
                const float camera = -edge;
                swamp->updateBackgroundParallax(Vec2(2 * (0.5f - camera / screen), 0), Vec2(camera, 0));
                const float shift = camera + swamp->_hillsLayer->getPositionX();
                // the hills, one after the other, cover the screen
                std::vector<Span> spans;
                for (Sprite* hill : hills) {
                    const Rect box = hill->getBoundingBox();
                    spans.push_back({shift + box.getMinX(), shift + box.getMaxX()});
                }
                std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.left < b.left; });
                float covered = 0;
                bool started = false;
                for (const Span& s : spans) {
                    if (s.left > covered + 0.5f) break;
                    started = started || s.left <= 0;
                    covered = std::max(covered, s.right);
                }
                ASSERT_TRUE(started && covered >= screen)
                    << "level " << level.left << ".." << level.right << ", seed " << seed << ", screen from " << edge
                    << ": the hills show from " << spans.front().left << " and end at " << covered;
                const Rect strip = solid.front()->getBoundingBox();
                ASSERT_LE(shift + strip.getMinX(), 0) << "the marsh strip starts on the screen, seed " << seed;
                ASSERT_GE(shift + strip.getMaxX(), screen) << "the marsh strip ends on the screen, seed " << seed;
            }
            catchLevel->removeFromParent();
            catchLevel.reset();
        }
    }
}

// The water's two shores are laid in pieces that all end at one shared
// height, so a piece has to meet its neighbour at its own end: one laid
// back over the one before it (to end exactly at the stretch's end) starts
// in that piece's middle, where the grass's edge has wandered off, and the
// edge steps there. Every piece starts where the one before it ends (less
// the point they overlap), the pieces are all as wide, and together they
// run from the stretch's one end to its other.
TEST_F(SwampBackgroundTest, EachShorePieceMeetsItsNeighbourAtItsOwnEnd) {
    struct Span {
        float left, right;
    };
    // a level that takes whole pieces and some that leave a part of one
    const Span levels[] = {{0, 1200}, {-2240, 2500}, {-1600, 1730}, {-700, 700}, {0, 500}};
    for (const Span& level : levels) {
        std::srand(7);
        auto swamp = buildSwamp(level.left, level.right);
        ASSERT_NE(swamp, nullptr);
        struct Shore {
            const char* what;
            Node* layer;
            const char* pattern;
        };
        const Shore shores[] = {{"near bank", swamp->_groundLayer.get(), "swamp_near_shore_%d.png"},
                                {"far bank", swamp->_hillsLayer.get(), "swamp_bg_far_shore_%d.png"}};
        for (const Shore& shore : shores) {
            SCOPED_TRACE(testing::Message() << "level " << level.left << ".." << level.right << ", " << shore.what);
            std::vector<Span> pieces;
            for (int k = 1; k <= 4; ++k) {
                char name[64];
                std::snprintf(name, sizeof(name), shore.pattern, k);
                for (Sprite* piece : spritesOf(shore.layer, name)) {
                    const Rect box = piece->getBoundingBox();
                    pieces.push_back({box.getMinX(), box.getMaxX()});
                }
            }
            ASSERT_GE(pieces.size(), 2u);
            std::sort(pieces.begin(), pieces.end(), [](const Span& a, const Span& b) { return a.left < b.left; });
            const float width = pieces.front().right - pieces.front().left;
            EXPECT_LE(width, 256.01f) << "a piece is stretched past its picture";
            EXPECT_GE(width, 230.0f) << "the pieces are squeezed far out of shape";
            for (size_t i = 1; i < pieces.size(); ++i) {
                EXPECT_NEAR(pieces[i].right - pieces[i].left, width, 0.01f) << "piece " << i;
                EXPECT_NEAR(pieces[i].left, pieces[i - 1].right - 1, 0.05f)
                    << "piece " << i << " starts at " << pieces[i].left << ", the one before ends at "
                    << pieces[i - 1].right;
            }
            if (shore.layer == swamp->_groundLayer.get()) {
                // the floor strip's whole length, 5 points past each end
                EXPECT_NEAR(pieces.front().left, level.left - 5, 0.05f);
                EXPECT_NEAR(pieces.back().right, level.right + 5, 0.05f);
            }
        }
        catchLevel->removeFromParent();
        catchLevel.reset();
    }
}

TEST_F(SwampBackgroundTest, TheTiledSkyAndHiddenFogFollowTheirSwitches) {
    DebugVariables::getInstance()->alternateSky = false;
    DebugVariables::getInstance()->themeForegroundVisible = false;
    auto swamp = buildSwamp(0, 1200);
    ASSERT_NE(swamp, nullptr);
    EXPECT_EQ(spritesOf(swamp->_skyRoot.get(), "swamp_sky_1.png").size(), 5u);
    EXPECT_EQ(swamp->_skyRoot->getChildren().at(0)->getPositionX(), -1324.0f);
    EXPECT_FALSE(swamp->_fogLayer->isVisible());
    swamp->updateBackgroundParallax(Vec2(1, 1), Vec2(-300, 0));
    EXPECT_EQ(swamp->_skyRoot->getPosition(), Vec2(190, 50));
}

} // namespace
} // namespace gx::test
