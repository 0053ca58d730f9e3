// The lagoon as a player reaches it: level 66 through the world map's way
// into scene 2, built with its background, ground, water and docks, drawn
// for a few seconds without a missing frame, its surfaces moving.

#include <gtest/gtest.h>

#include "game/actors/Player.h"
#include "game/app/GameState.h"
#include "game/app/SceneChanger.h"
#include "game/data/GameData.h"
#include "game/levels/GameScene.h"
#include "game/objects/WaterArea.h"
#include "game/themes/Catch_lagoon.h"
#include "support/game/ProgramFixture.h"

namespace gx::test {
namespace {

class LagoonLevelReach : public ProgramTest {};

TEST_F(LagoonLevelReach, LevelSixtySixIsBuiltAndDrawnFromASceneChange) {
    ASSERT_TRUE(launch());
    GameData::getInstance()->addDoneFlag("jjdibdsf2");
    ASSERT_TRUE(GameData::getInstance()->saveDoneFlags());
    ASSERT_TRUE(runUntil([this] { return serverCalls("/account/new") > 0; }));

    GameState::getInstance()->setCurrentLevel(66);
    SceneChanger::getInstance()->changeScene(SceneIds::Gameplay);
    ASSERT_TRUE(runUntil([this] { return dynamic_cast<GameScene*>(runningScene()) != nullptr; }, 60));
    auto* scene = dynamic_cast<GameScene*>(runningScene());
    auto lagoon = std::dynamic_pointer_cast<Catch_lagoon>(scene->getLevel());
    ASSERT_NE(lagoon, nullptr) << "level 66 is not the lagoon";

    // Built: the layout's ground and shores, the water between them, the
    // background rows and the camera handed over.
    EXPECT_EQ(lagoon->_landingBlocks.size(), 3u);
    EXPECT_EQ(lagoon->_waterAreas.size(), 2u);
    EXPECT_NE(lagoon->_cameraHelper, nullptr);
    EXPECT_FALSE(lagoon->_backgroundHouses.empty());
    EXPECT_FLOAT_EQ(lagoon->_waterLevelY, 560);
    EXPECT_TRUE(lagoon->_hasWater);

    runSeconds(3);
    ASSERT_EQ(runningScene(), scene);
    ASSERT_FALSE(lagoon->_waterAreas.empty());
    EXPECT_GT(lagoon->_waterAreas[0]->getColumnCount(), 0);
    EXPECT_GT(lagoon->_waterAreas[0]->getWaves()[0].phaseTime, 0.0f);
    // The player stands on the dry land at 600 or fell no lower than the
    // sea floor.
    ASSERT_NE(scene->getPlayer(), nullptr);
    EXPECT_GT(scene->getPlayer()->getPositionY(), -50.0f);
    EXPECT_EQ(logCount("missing resource:"), 0);
}

} // namespace
} // namespace gx::test
