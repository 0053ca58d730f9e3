// The beach's background: the horizon's pieces and their order, the cloud
// row and its drift, islands, palms and front items that never repeat a
// picture, the deep floor without base strip, the castaway ship's voyage
// and how often it comes, and the parallax of every layer.

#include "game/level/themes/ThemeLevelFixture.h"

#include "engine/base/Scheduler.h"
#include "game/level/themes/Catch_beach.h"

#include <gtest/gtest.h>

namespace gx::test {
namespace {

class BeachBackgroundTest : public ThemeLevelFixture {
protected:
    std::shared_ptr<Catch_beach> buildBeach(float left, float right, bool deepFloor = false) {
        stageWide(1, left, right);
        info->lowFloor = deepFloor;
        return std::dynamic_pointer_cast<Catch_beach>(build());
    }

    // The number in the frame of each child, read from a numbered pattern
    // (0 when none matches); `deep` looks one level down (holders).
    static std::vector<int> kinds(Node* layer, const char* pattern, int count, bool deep) {
        std::vector<int> found;
        for (Node* child : layer->getChildren()) {
            int k = 0;
            std::vector<Node*> candidates = {child};
            if (deep)
                for (Node* grandchild : child->getChildren()) candidates.push_back(grandchild);
            for (Node* node : candidates) {
                auto* sprite = dynamic_cast<Sprite*>(node);
                for (int i = 1; i <= count && sprite; ++i)
                    if (sprite->isFrameDisplayed(
                            SpriteFrameCache::getInstance()->getSpriteFrameByName(theme::frameName(pattern, i))))
                        k = i;
            }
            if (k != 0) found.push_back(k);
        }
        return found;
    }
};

TEST_F(BeachBackgroundTest, CloudRowCoversTheWidthPlusOneAndTheHorizonKeepsItsOrder) {
    struct Case {
        float width;
        size_t clouds;
    };
    for (const Case& c : {Case{2048, 3}, Case{2049, 4}, Case{1024, 2}}) {
        SCOPED_TRACE(c.width);
        auto beach = buildBeach(-1000, -1000 + c.width);
        ASSERT_NE(beach, nullptr);
        auto clouds = spritesOf(beach->_cloudsRoot.get(), "beach_clouds.png");
        ASSERT_EQ(clouds.size(), c.clouds);
        for (size_t i = 0; i < clouds.size(); ++i) EXPECT_EQ(clouds[i]->getPosition(), Vec2(-1000 + 1024.0f * i, 60));
        dropLevel();
    }

    auto beach = buildBeach(-2000, 2000);
    ASSERT_NE(beach, nullptr);
    const auto& horizon = beach->_horizonRoot->getChildren();
    ASSERT_GE(horizon.size(), 6u);
    auto* skyGradient = static_cast<Sprite*>(horizon.at(0));
    auto* skyColour = static_cast<Sprite*>(horizon.at(1));
    auto* seaGradient = static_cast<Sprite*>(horizon.at(3));
    auto* seaColour = static_cast<Sprite*>(horizon.at(4));
    EXPECT_EQ(horizon.at(2), beach->_cloudsRoot.get());
    EXPECT_EQ(skyGradient->getPosition(), Vec2(-2001, -5));
    EXPECT_FLOAT_EQ(skyGradient->getScaleX(), 400.2f);
    EXPECT_EQ(skyColour->getPosition(), Vec2(-2001, 343));
    EXPECT_FLOAT_EQ(skyColour->getScaleY(), 50.0f);
    EXPECT_EQ(seaGradient->getPosition(), Vec2(-2001, 4));
    EXPECT_EQ(seaGradient->getAnchorPoint(), Vec2(0, 1));
    EXPECT_EQ(seaColour->getPosition(), Vec2(-2001, -150));
    // The flat colours and the gradients are opaque: they draw without
    // blending, as does the ground's base strip (below); the clouds blend.
    for (Sprite* opaque : {skyGradient, skyColour, seaGradient, seaColour})
        EXPECT_EQ(opaque->getBlendFunc(), BlendFunc::DISABLE);
    for (Sprite* cloud : spritesOf(beach->_cloudsRoot.get(), "beach_clouds.png"))
        EXPECT_NE(cloud->getBlendFunc(), BlendFunc::DISABLE);
    // The islands follow, every one after the sea.
    for (size_t i = 5; i < horizon.size(); ++i) EXPECT_EQ(horizon.at(i)->getChildrenCount(), 2u);
    // The back layer: horizon, the shores along the sand (in front of the
    // sea, behind the palms that stand on the beach), palms, then the
    // ground's base strip.
    const auto& back = beach->_backLayer->getChildren();
    ASSERT_GE(back.size(), 4u);
    EXPECT_EQ(back.at(0), beach->_horizonRoot.get());
    EXPECT_EQ(back.at(1), beach->_shoreRoot.get());
    EXPECT_EQ(back.at(2), beach->_palmRoot.get());
    auto bases = spritesOf(beach->_backLayer.get(), "beach_ground_color.png");
    ASSERT_FALSE(bases.empty());
    EXPECT_EQ(bases.front()->getPosition(), Vec2(-2001, -45));
    EXPECT_EQ(bases.front()->getBlendFunc(), BlendFunc::DISABLE);
    EXPECT_FLOAT_EQ(bases.front()->getScaleY(), 5.0f);
    // The sand laid over the fill is of the fill's sheet, so that fill and
    // sand piece after piece draw in one batch instead of one each.
    SpriteFrame* sand = SpriteFrameCache::getInstance()->getSpriteFrameByName("beach_sand.png");
    ASSERT_NE(sand, nullptr);
    EXPECT_EQ(bases.front()->getTexture(), sand->getTexture()) << "the fill and the sand are on two sheets";
    EXPECT_EQ(beach->_leftEdgeAreaWidth, 160.0f);
    EXPECT_EQ(beach->_rightEdgeAreaWidth, 160.0f);
}

TEST_F(BeachBackgroundTest, NeighbouringIslandsPalmsAndFrontItemsNeverRepeatAndReachPastTheLevel) {
    for (unsigned seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE(seed);
        std::srand(seed);
        auto beach = buildBeach(-3000, 3000);
        ASSERT_NE(beach, nullptr);
        const auto islands = kinds(beach->_horizonRoot.get(), "beach_island_%d.png", 3, true);
        const auto palms = kinds(beach->_palmRoot.get(), "beach_palm_top_%d.png", 3, true);
        const auto items = kinds(beach->_frontRoot.get(), "beach_front_item_%d.png", 2, true);
        for (const auto* list : {&islands, &palms, &items}) {
            ASSERT_GE(list->size(), 2u);
            for (size_t i = 1; i < list->size(); ++i) EXPECT_NE(list->at(i), list->at(i - 1));
        }
        // The last palm stands past the right bound less 200 only once the
        // loop ran out: each holder is 250 to 750 right of the one before.
        float x = -1e9f;
        for (Node* palm : beach->_palmRoot->getChildren()) {
            EXPECT_GE(palm->getPositionX() - x, 250.0f);
            EXPECT_LE(palm->getPositionY(), 0.0f);
            EXPECT_GE(palm->getPositionY(), -200.0f);
            x = palm->getPositionX();
        }
        EXPECT_GE(x, 3200.0f);
        // Front items of a level whose bottom is 0 stand below the ground.
        for (Node* item : beach->_frontRoot->getChildren()) EXPECT_LT(item->getPositionY(), 0.0f);
        dropLevel();
    }
}

TEST_F(BeachBackgroundTest, DeepFloorHasNoBaseStripNorBalls) {
    // The debug ground: one fill at y 0 over the level, which adds balls of
    // its own only over a deep floor.
    DebugVariables::getInstance()->flatGroundOnly = true;
    auto shallow = buildBeach(-1000, 1000);
    ASSERT_NE(shallow, nullptr);
    auto balls = spritesOf(shallow->_groundLayer.get(), "ground_detail_ball.png");
    EXPECT_EQ(balls.size(), 40u);
    for (Sprite* ball : balls) {
        EXPECT_GE(ball->getPositionY(), -250.0f);
        EXPECT_LE(ball->getPositionY(), -50.0f);
        EXPECT_GE(ball->getPositionX(), -1000.0f);
        EXPECT_LE(ball->getPositionX(), 1000.0f);
        EXPECT_EQ(ball->getLocalZOrder(), 10);
    }
    // Horizon, shores, palms, base strip, the fill's colour.
    EXPECT_EQ(shallow->_backLayer->getChildrenCount(), 5u);
    dropLevel();
    auto deep = buildBeach(-1000, 1000, true);
    ASSERT_NE(deep, nullptr);
    EXPECT_EQ(spritesOf(deep->_groundLayer.get(), "ground_detail_ball.png").size(), 25u);
    EXPECT_EQ(deep->_backLayer->getChildrenCount(), 4u);
}

TEST_F(BeachBackgroundTest, ParallaxPlacesEveryLayerAndTheCloudsDriftAndWrap) {
    auto beach = buildBeach(-2000, 2000);
    ASSERT_NE(beach, nullptr);
    info->bottomBound = -100;
    beach->updateBackgroundParallax(Vec2(1, 1), Vec2(-300, 0));
    EXPECT_EQ(beach->_horizonRoot->getPosition(), Vec2(300, 350));
    EXPECT_EQ(beach->_palmRoot->getPosition(), Vec2(60, 20));
    EXPECT_EQ(beach->_frontRoot->getPosition(), Vec2(-120, -130));
    EXPECT_FLOAT_EQ(beach->_cloudOffset, -0.15f);
    beach->updateBackgroundParallax(Vec2(0.5f, 0), Vec2(0, 0));
    EXPECT_EQ(beach->_horizonRoot->getPosition(), Vec2(150, 300));
    EXPECT_FLOAT_EQ(beach->_cloudsRoot->getPositionX(), -0.15f);

    // Past one cloud's width the drift gains it back, seamlessly.
    beach->_cloudOffset = -1023.9f;
    beach->updateBackgroundParallax(Vec2(0, 0), Vec2(0, 0));
    EXPECT_NEAR(beach->_cloudOffset, -0.05f, 1e-3f);
    for (int i = 0; i < 20000; ++i) {
        beach->updateBackgroundParallax(Vec2(0, 0), Vec2(0, 0));
        ASSERT_GE(beach->_cloudOffset, -1024.0f);
        ASSERT_LE(beach->_cloudOffset, 0.0f);
    }

    // Standing scenery stops the drift; hidden clouds still drift.
    DebugVariables::getInstance()->staticScenery = true;
    const float held = beach->_cloudOffset;
    beach->updateBackgroundParallax(Vec2(0, 0), Vec2(0, 0));
    EXPECT_EQ(beach->_cloudOffset, held);
    dropLevel();
    *DebugVariables::getInstance() = DebugVariables();
    DebugVariables::getInstance()->themeForegroundVisible = false;
    auto hidden = buildBeach(-2000, 2000);
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->_cloudsRoot->isVisible());
    hidden->updateBackgroundParallax(Vec2(0, 0), Vec2(0, 0));
    EXPECT_FLOAT_EQ(hidden->_cloudOffset, -0.15f);
}

TEST_F(BeachBackgroundTest, CastawayShipSailsOnceAcrossInAboutOneLevelOfSeven) {
    // How often the ship is scheduled, over many levels.
    int scheduled = 0;
    const int levels = 40;
    for (int seed = 1; seed <= levels; ++seed) {
        std::srand(static_cast<unsigned>(seed));
        auto beach = buildBeach(-2000, 2000);
        ASSERT_NE(beach, nullptr);
        if (beach->getScheduler()->isScheduled("CreateCastAway", beach.get())) ++scheduled;
        dropLevel();
    }
    EXPECT_GE(scheduled, 1);
    EXPECT_LE(scheduled, 14);

    // The voyage: from 0.7 of one bound to 0.7 of the other at 30 points a
    // second, reversed and mirrored in some seeds.
    int reversed = 0;
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        std::srand(seed);
        auto beach = buildBeach(-2000, 2000);
        ASSERT_NE(beach, nullptr);
        beach->createCastawayShip();
        auto ship = beach->_castawayShip;
        ASSERT_NE(ship, nullptr);
        EXPECT_EQ(ship->getParent(), beach->_horizonRoot.get());
        EXPECT_EQ(beach->_horizonRoot->getChildren().back(), ship.get());
        const bool rightToLeft = ship->getScaleX() < 0;
        if (rightToLeft) ++reversed;
        EXPECT_EQ(ship->getPosition(), Vec2(rightToLeft ? 1400.0f : -1400.0f, -130));
        ASSERT_EQ(ship->getChildrenCount(), 2u);
        EXPECT_NEAR(ship->getChildren().at(0)->getAnchorPoint().y, 37.0f / 140.0f, 1e-5f);
        // A second call brings no second ship.
        beach->createCastawayShip();
        EXPECT_EQ(beach->_castawayShip, ship);
        if (seed == 1) {
            // 900 points after 30 seconds; at the end after 93.3 and it stays.
            frames(60 * 30);
            EXPECT_NEAR(ship->getPositionX(), rightToLeft ? 1400.0f - 900.0f : -1400.0f + 900.0f, 5.0f);
            frames(60 * 64);
            EXPECT_EQ(ship->getPosition(), Vec2(rightToLeft ? -1400.0f : 1400.0f, -130));
        }
        dropLevel();
    }
    EXPECT_GT(reversed, 0);
    EXPECT_LT(reversed, 12);
}

} // namespace
} // namespace gx::test
