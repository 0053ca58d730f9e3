// The city's background: tile counts of a narrow level, the inner escape
// points outside boss runs, the parallax of every layer and the middle
// mist's drift, the background objects' kinds, and the swaying decoration
// item's gusts and looks.

#include "game/level/themes/ThemeLevelFixture.h"

#include "game/world/objects/ZombieEscapePlaceInfo.h"
#include "game/level/themes/Catch_city.h"
#include "game/level/themes/LevelBgItem.h"

#include <gtest/gtest.h>

#include <cmath>

namespace gx::test {
namespace {

class CityBackgroundTest : public ThemeLevelFixture {
protected:
    std::shared_ptr<Catch_city> stagedCity(float left, float right, float bottom = 0) {
        stageWide(3, left, right);
        info->bottomBound = bottom;
        return std::dynamic_pointer_cast<Catch_city>(build());
    }
};

TEST_F(CityBackgroundTest, ANarrowLevelGetsItsTilesAndTheInnerEscapePoints) {
    auto city = stagedCity(0, 608);
    ASSERT_NE(city, nullptr);
    EXPECT_EQ(spritesOf(city->_horizonLayer.get(), "city_horizon_pattern.png").size(), 4u);
    EXPECT_EQ(spritesOf(city->_horizonLayer.get(), "city_mist_back.png").size(), 1u);
    // Front mist from i = -2 to m + 1.
    auto front = spritesOf(city->_frontLayer.get(), "city_mist_front.png");
    ASSERT_EQ(front.size(), 5u);
    EXPECT_FLOAT_EQ(front[0]->getPositionX(), -1216.0f);
    EXPECT_EQ(city->_middleMistLayer->getChildrenCount(), 3u);
    // Three strings of lanterns, each hung between two lamp posts (the
    // strings are 637 points wide at scale 1.15).
    const auto strings = spritesOf(city->_lanternLayer.get(), "city_bg_laterns.png");
    const auto lamps = spritesOf(city->_lanternLayer.get(), "city_bg_lamp.png");
    EXPECT_EQ(strings.size(), 3u);
    EXPECT_EQ(lamps.size(), 4u);
    auto lampAt = [&](float x) {
        for (Sprite* lamp : lamps)
            if (std::fabs(lamp->getPositionX() - x) < 0.5f) return true;
        return false;
    };
    for (Sprite* string : strings) {
        EXPECT_TRUE(lampAt(string->getPositionX())) << "a post at the left end at " << string->getPositionX();
        EXPECT_TRUE(lampAt(string->getPositionX() + 637 * 1.15f)) << "and at the right end";
    }
    EXPECT_EQ(spritesOf(city->_skyRoot.get(), "city_bg_color.png").at(0)->getBlendFunc(), BlendFunc::DISABLE);
    EXPECT_EQ(spritesOf(city->_skyRoot.get(), "city_star_1.png").size() +
                  spritesOf(city->_skyRoot.get(), "city_star_2.png").size(),
              40u);
    // Two inner escape points 150 inside the bounds, before the layout's.
    ASSERT_GE(city->_escapeJumpPlaces.size(), 2u);
    EXPECT_FLOAT_EQ(city->_escapeJumpPlaces[0]->position.x, 150.0f);
    EXPECT_FLOAT_EQ(city->_escapeJumpPlaces[1]->position.x, 458.0f);
    EXPECT_TRUE(city->_dropsStayNearStart);
    EXPECT_FLOAT_EQ(city->_leftEdgeAreaWidth, 220.0f);
    dropLevel();

    // A boss run keeps only the outer places.
    GameState::getInstance()->bossRun = true;
    auto boss = stagedCity(0, 608);
    ASSERT_NE(boss, nullptr);
    for (const auto& place : boss->_escapeJumpPlaces) {
        EXPECT_NE(place->position.x, 150.0f);
        EXPECT_NE(place->position.x, 458.0f);
    }
}

// The skyline along the horizon slides right with the camera (500 points
// across the level): wherever the camera is, its tiles and the mist under
// them reach past both sides of the screen, so the row never shows a
// straight end in the sky, also in a level narrower than the screen.
TEST_F(CityBackgroundTest, TheSkylineReachesPastTheScreensSidesWhereverTheCameraIs) {
    const float screen = 1136;
    const struct { float left, right; } levels[] = {{0, 608}, {-1000, 1000}, {0, 3000}};
    for (const auto& l : levels) {
        SCOPED_TRACE(testing::Message() << "level from " << l.left << " to " << l.right);
        auto city = stagedCity(l.left, l.right, -300);
        ASSERT_NE(city, nullptr);
        const auto tiles = spritesOf(city->_horizonLayer.get(), "city_horizon_pattern.png");
        const auto mist = spritesOf(city->_horizonLayer.get(), "city_mist_back.png");
        ASSERT_FALSE(tiles.empty());
        ASSERT_EQ(mist.size(), 1u);
        for (const float fx : {0.0f, 0.5f, 1.0f}) {
            SCOPED_TRACE(testing::Message() << "camera at " << fx << " of the level");
            city->updateBackgroundParallax(Vec2(fx, 0), Vec2(0, 0));
            const float shift = city->_horizonLayer->getPositionX();
            EXPECT_FLOAT_EQ(shift, 500 * fx);
            // the screen goes from the level's left bound (0) to its right
            // one (1); a level narrower than the screen is seen whole, with
            // the screen reaching past either bound
            const float width = l.right - l.left;
            const float viewLeft = width >= screen ? l.left + fx * (width - screen) : l.right - screen;
            const float viewRight = width >= screen ? viewLeft + screen : l.left + screen;
            float from = 1e9f, to = -1e9f;
            for (Sprite* tile : tiles) {
                from = std::min(from, tile->getPositionX() + shift);
                to = std::max(to, tile->getPositionX() + shift + 700);
            }
            EXPECT_LE(from, viewLeft) << "the skyline's left end shows";
            EXPECT_GE(to, viewRight) << "the skyline's right end shows";
            const float mistFrom = mist[0]->getPositionX() + shift;
            EXPECT_LE(mistFrom, viewLeft) << "the mist's left end shows";
            EXPECT_GE(mistFrom + 50 * mist[0]->getScaleX(), viewRight) << "the mist's right end shows";
        }
        dropLevel();
    }
}

TEST_F(CityBackgroundTest, LayersMoveByTheirParallaxAndTheMistDrifts) {
    auto city = stagedCity(-1000, 1000, -300);
    ASSERT_NE(city, nullptr);
    city->updateBackgroundParallax(Vec2(1, 1), Vec2(-300, 0));
    EXPECT_EQ(city->_horizonLayer->getPosition(), Vec2(500, 150));
    EXPECT_EQ(city->_middleLayer->getPosition(), Vec2(280, 180));
    // 56 - 160, and 140 lower: the lamp posts' heads stay under the roofs.
    EXPECT_EQ(city->_lanternLayer->getPosition(), Vec2(210, -244));
    EXPECT_EQ(city->_frontLayer->getPosition(), Vec2(-200, -370));
    EXPECT_FLOAT_EQ(city->_skyRoot->getPositionY(), 120.0f);
    EXPECT_EQ(city->_middleMistLayer->getPosition(), Vec2(-1000, -550));
    EXPECT_FLOAT_EQ(city->_middleMistDrift, -1.0f);
    for (int i = 0; i < 2230; ++i) {
        city->updateBackgroundParallax(Vec2(0, 0), Vec2(0, 0));
        ASSERT_GT(city->_middleMistDrift, -2230.0f - 0.5f);
        ASSERT_LE(city->_middleMistDrift, 0.0f);
    }
    // One full tile later it has jumped back by the tile width.
    EXPECT_FLOAT_EQ(city->_middleMistDrift, -1.0f);
}

TEST_F(CityBackgroundTest, BackgroundObjectsNeverRepeatTheirNeighboursKind) {
    auto city = stagedCity(-3000, 3000, -300);
    ASSERT_NE(city, nullptr);
    for (unsigned seed = 1; seed <= 100; ++seed) {
        std::srand(seed);
        city->createLevelBackground();
        for (Node* layer :
             {static_cast<Node*>(city->_middleLayer.get()), static_cast<Node*>(city->_frontLayer.get())}) {
            int previous = -1;
            for (Node* child : layer->getChildren()) {
                auto* item = dynamic_cast<LevelBgItem*>(child);
                if (!item) continue;
                int kind = 0;
                for (int k = 1; k <= 5; ++k) {
                    auto pictures = spritesOf(item, theme::frameName("city_bg_object_%d.png", k));
                    if (!pictures.empty()) kind = k;
                }
                ASSERT_GE(kind, 1);
                ASSERT_NE(kind, previous) << "seed " << seed;
                previous = kind;
            }
        }
        city->_backgroundNode->removeFromParent();
        city->_groundNode->removeFromParent();
        city->_frontLayer->removeFromParent();
    }
    // Front objects sink up to 150 below a bottom under 0, stand at 0 above.
    for (Node* child : city->_frontLayer->getChildren())
        if (dynamic_cast<LevelBgItem*>(child)) {
            EXPECT_LE(child->getPositionY(), -300.0f);
            EXPECT_GT(child->getPositionY(), -450.0f);
        }
}

class LevelBgItemTest : public ThemeLevelFixture {};

TEST_F(LevelBgItemTest, GustsLeanTheItemAndAreRefusedWhileOneRunsOrRests) {
    auto item = LevelBgItem::create(LevelBgItem::kSnowFrontItem, 1);
    ASSERT_NE(item, nullptr);
    item->startWindGust(true, 1.0f);
    EXPECT_TRUE(item->_gustActive);
    item->update(0);
    EXPECT_FLOAT_EQ(item->_gustProgress, 0.025f);
    // A gust asked for during a gust is dropped.
    item->startWindGust(false, 5.0f);
    EXPECT_TRUE(item->_gustDirection);
    EXPECT_FLOAT_EQ(item->_gustStrength, 1.0f);
    // Out at 0.025 a frame to 1, back at 0.035.
    int frames = 1;
    while (item->_gustProgress <= 1) {
        item->update(0);
        ++frames;
    }
    EXPECT_EQ(frames, 41);
    const float before = item->_gustProgress;
    item->update(0);
    EXPECT_NEAR(item->_gustProgress - before, 0.035f, 1e-5f);
    while (item->_gustActive) item->update(0);
    EXPECT_FLOAT_EQ(item->_restCountdown, 200.0f);
    // Resting: refused until the 200 frame units are over.
    for (int i = 0; i < 199; ++i) {
        item->update(0);
        item->startWindGust(true, 1.0f);
        ASSERT_FALSE(item->_gustActive) << i;
    }
    item->update(0);
    item->startWindGust(true, 1.0f);
    EXPECT_TRUE(item->_gustActive);
}

TEST_F(LevelBgItemTest, AMirroredItemLeansTheSameWayOnScreen) {
    std::vector<float> skews;
    for (bool mirrored : {false, true}) {
        auto item = LevelBgItem::create(LevelBgItem::kSnowFrontItem, 1);
        ASSERT_NE(item, nullptr);
        item->setScaleX(mirrored ? -1.0f : 1.0f);
        item->_idlePhase = 0.5f;
        item->startWindGust(true, 1.0f);
        for (int i = 0; i < 20; ++i) item->update(0);
        skews.push_back(item->getSkewX());
    }
    EXPECT_NE(skews[0], 0.0f);
    EXPECT_FLOAT_EQ(skews[1], -skews[0]);
}

TEST_F(LevelBgItemTest, CityObjectsStandStillWithTheirHeightsAndPlaces) {
    const struct {
        int type;
        int kind;
        float scaledHeight;
        float spriteHeight;
        float y;
    } rows[] = {
        {LevelBgItem::kCityObject, 1, 370 * 1.2f, 200, 0},   {LevelBgItem::kCityObject, 5, 220 * 1.2f, 200, 0},
        {LevelBgItem::kCityObject, 9, 120, 200, 0},          {LevelBgItem::kCityObjectDimmed, 1, 100, 320, -110},
        {LevelBgItem::kCityObjectDimmed, 2, 100, 320, -110}, {LevelBgItem::kCityObjectDimmed, 4, 100, 320, -130},
        {LevelBgItem::kCityObjectDimmed, 3, 100, 320, -250}, {LevelBgItem::kCityObjectDimmed, 5, 100, 320, -250},
    };
    // Kind 9 has no picture: left out, with one miss.
    expectMiss("city_bg_object_9.png");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.kind);
        auto item = LevelBgItem::create(row.type, row.kind);
        ASSERT_NE(item, nullptr);
        EXPECT_NEAR(item->getScaledHeight(), row.scaledHeight, 0.01f);
        EXPECT_NEAR(item->getSpriteHeight(), row.spriteHeight, 0.01f);
        if (row.type == LevelBgItem::kCityObjectDimmed) {
            ASSERT_NE(item->_itemSprite, nullptr);
            EXPECT_FLOAT_EQ(item->_itemSprite->getPositionY(), row.y);
            EXPECT_EQ(item->_itemSprite->getColor(), Color3B(150, 150, 150));
        }
        // A gust has no visible effect on a still object.
        item->startWindGust(true, 1.0f);
        for (int i = 0; i < 30; ++i) item->update(0);
        EXPECT_FLOAT_EQ(item->getSkewX(), 0.0f);
    }
}

} // namespace
} // namespace gx::test
