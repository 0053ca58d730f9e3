// A city level as a player reaches it holds breakable hiding places: the
// program's start-up builds the level from the scene change, zombies hide in
// the places, and the places wobble on their bodies while they wait.

#include <gtest/gtest.h>

#include "game/world/actors/Player.h"
#include "game/data/save/GameState.h"
#include "game/data/scenes/SceneChanger.h"
#include "game/data/save/GameData.h"
#include "game/level/play/CatchLevel.h"
#include "game/level/play/GameScene.h"
#include "game/world/objects/BreakableSpawnObject.h"
#include "game/world/zombies/Zombie.h"
#include "game/catalogues/zombies/ZombieInfoForGameplay.h"
#include "game/catalogues/zombies/ZombieInfoForProducts.h"
#include "support/game/ProgramFixture.h"
#include "CityZombies.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace gx::test {
namespace {

class HidingPlacesReach : public ProgramTest {
protected:
    GameScene* scene() const { return dynamic_cast<GameScene*>(runningScene()); }
};

TEST_F(HidingPlacesReach, ACityLevelsHidingPlacesHoldZombiesAndWobble) {
    ASSERT_TRUE(launch());
    GameData::getInstance()->addDoneFlag("jjdibdsf2");
    ASSERT_TRUE(GameData::getInstance()->saveDoneFlags());
    ASSERT_TRUE(runUntil([this] { return serverCalls("/account/new") > 0; }));

    // Level 126 is a city level: the city always has hiding places, and
    // zombies wait in them when the level has zombies to spare (four here,
    // as the map hands a level its zombies: the city's own kind, whose
    // pictures the city level loads; the map never sends another area's
    // zombies into a city).
    presetCityZombies(4);
    const std::shared_ptr<GameState> state = GameState::getInstance();
    std::srand(3);
    state->setCurrentLevel(126);
    SceneChanger::getInstance()->changeScene(SceneIds::Gameplay);
    ASSERT_TRUE(runUntil([this] { return scene() != nullptr; }, 60)) << "scene 2 never ran";
    GameScene* level = scene();
    auto catchLevel = std::dynamic_pointer_cast<CatchLevel>(level->getLevel());
    ASSERT_NE(catchLevel, nullptr);
    ASSERT_NE(level->getPlayer(), nullptr);
    ASSERT_FALSE(catchLevel->_levelObjectList.empty()) << "the city level placed no hiding place";

    // The place nearest the player, holding zombies, on its own body.
    const float playerX = level->getPlayer()->getPositionX();
    std::shared_ptr<BreakableSpawnObject> place;
    for (const auto& candidate : catchLevel->_levelObjectList) {
        ASSERT_NE(candidate, nullptr);
        EXPECT_FALSE(candidate->_hiddenZombies.empty()) << "a place without zombies was kept";
        EXPECT_NE(candidate->_body, nullptr);
        EXPECT_GE(candidate->_type, 5707);
        if (!place || std::fabs(candidate->getPositionX() - playerX) < std::fabs(place->getPositionX() - playerX))
            place = candidate;
    }
    ASSERT_NE(place, nullptr);
    ASSERT_NE(place->_wholeSprite, nullptr);
    const size_t hidden = place->_hiddenZombies.size();
    ASSERT_GE(hidden, 1u);

    // While the player is far, the place wobbles on its own.
    std::vector<float> skews;
    for (int i = 0; i < 40; ++i) {
        runFrames(1);
        skews.push_back(place->_wholeSprite->getSkewX());
    }
    ASSERT_FALSE(skews.empty());
    bool moved = false;
    for (float skew : skews) moved = moved || std::fabs(skew - skews.front()) > 1e-3f;
    EXPECT_TRUE(moved) << "the hiding place stood still";

    // No zombie walks the level yet: the places are not looked at, and this
    // one still stands on its body with its zombies.
    runSeconds(1);
    EXPECT_FALSE(place->_isBroken);
    EXPECT_NE(place->_body, nullptr);
    EXPECT_EQ(place->_hiddenZombies.size(), hidden);
    // Every place and piece of scenery the level asked for was made, and
    // every picture its zombies wear was there.
    EXPECT_EQ(logCount("not made"), 0);
    EXPECT_EQ(logCount("missing resource: frame \"zombie_"), 0);
    state->presetZombies.clear();
}

} // namespace
} // namespace gx::test
