// A city level as a player reaches it: the zombies waiting in its pits and
// hatches show as heads in lit windows of the top floor, so every hole must
// lie on a building's drawn roof and its window stand in that building's
// facade, under one flat stretch of roof and clear of the side walls.

#include <gtest/gtest.h>

#include "engine/ui/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/catalogues/zombies/ZombieInfoForGameplay.h"
#include "game/catalogues/zombies/ZombieInfoForProducts.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameState.h"
#include "game/data/scenes/SceneChanger.h"
#include "game/level/play/GameScene.h"
#include "game/level/themes/Catch_city.h"
#include "game/world/objects/SpawnPoint.h"
#include "support/game/ProgramFixture.h"
#include "CityZombies.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace gx::test {
namespace {

class CityPitsOnRoofs : public ProgramTest, public ::testing::WithParamInterface<int> {
protected:
    GameScene* scene() const { return dynamic_cast<GameScene*>(runningScene()); }
};

// The side wall of a building (and the corner wall under a higher roof step)
// is 40 points wide with 30.4 of them inside, under the roof.
constexpr float kWallInside = 30.4f;

TEST_P(CityPitsOnRoofs, EveryHoleLiesOnABuildingsRoofWithItsWindowInsideTheFacade) {
    ASSERT_TRUE(launch());
    GameData::getInstance()->addDoneFlag("jjdibdsf2");
    ASSERT_TRUE(GameData::getInstance()->saveDoneFlags());
    ASSERT_TRUE(runUntil([this] { return serverCalls("/account/new") > 0; }));

    // Zombies enough for every pit of the level, as a hunt hands them over:
    // no pit is left spare and taken away.
    presetCityZombies(20);
    const std::shared_ptr<GameState> state = GameState::getInstance();
    std::srand(static_cast<unsigned>(GetParam()));
    state->setCurrentLevel(GetParam());
    SceneChanger::getInstance()->changeScene(SceneIds::Gameplay);
    ASSERT_TRUE(runUntil([this] { return scene() != nullptr; }, 60)) << "the level never ran";
    auto city = std::dynamic_pointer_cast<Catch_city>(scene()->getLevel());
    ASSERT_NE(city, nullptr);
    ASSERT_FALSE(city->_spawnPoints.empty()) << "the level made no hole";

    // The hiding windows as drawn: the frame, or the frame widened in slices.
    std::vector<Rect> windows;
    SpriteFrame* hiding = SpriteFrameCache::getInstance()->getSpriteFrameByName("city_building_window_hiding.png");
    ASSERT_NE(hiding, nullptr);
    for (Node* child : city->_backgroundNode->getChildren()) {
        auto* sprite = dynamic_cast<Sprite*>(child);
        const bool frame = sprite && sprite->isFrameDisplayed(hiding);
        if ((frame || dynamic_cast<ui::Scale9Sprite*>(child)) && child->isVisible())
            windows.push_back(child->getBoundingBox());
    }

    for (const auto& hole : city->_spawnPoints) {
        const Vec2 at = hole->spawnPosition;
        SCOPED_TRACE(testing::Message() << "hole at (" << at.x << ", " << at.y << ")");
        const float roof = city->groundPointAtX(at).y;
        EXPECT_NEAR(at.y, roof, 1.0f) << "the hole is not on the drawn roof";
        const Vec2 head = at - Vec2(0, SpawnPoint::kIconDepth);
        const Rect* window = nullptr;
        for (const Rect& w : windows)
            if (w.containsPoint(head)) window = &w;
        ASSERT_NE(window, nullptr) << "no hiding window round the head";
        std::shared_ptr<BuildingInfo> building;
        for (const auto& b : city->_buildings)
            if (b->x <= at.x && at.x <= b->x + b->width) building = b;
        ASSERT_NE(building, nullptr) << "the hole lies over no building";
        EXPECT_GE(window->getMinX(), building->x + kWallInside) << "the window runs into the left wall";
        EXPECT_LE(window->getMaxX(), building->x + building->width - kWallInside)
            << "the window runs into the right wall";
        // One flat stretch of roof over the window and the walls beside it:
        // no ramp, step or roof edge drawn over its frame.
        float off = NAN;
        for (float x = window->getMinX() - kWallInside; x <= window->getMaxX() + kWallInside; x += 4)
            if (std::isnan(off) && std::fabs(city->groundPointAtX(Vec2(x, at.y)).y - at.y) > 1.0f) off = x;
        EXPECT_TRUE(std::isnan(off)) << "the roof over the window at x " << off << " is not the hole's";
    }
    state->presetZombies.clear();
}

// The levels whose pits were reported in the sky (130, 144, 149), under a
// ramp's foot (136) and past a building's side (140).
INSTANTIATE_TEST_SUITE_P(CityLevels, CityPitsOnRoofs, ::testing::Values(130, 136, 140, 144, 149));

} // namespace
} // namespace gx::test
