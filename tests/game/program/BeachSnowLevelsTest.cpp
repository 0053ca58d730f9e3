// The beach and snow levels as a player reaches them: the level number set
// as the world map sets it, the scene change into scene 2, a few seconds of
// play on the area's own level, drawn without a missing picture.

#include <gtest/gtest.h>

#include "engine/scene/Director.h"
#include "game/world/actors/Player.h"
#include "game/data/save/GameState.h"
#include "game/data/scenes/SceneChanger.h"
#include "game/data/save/GameData.h"
#include "game/level/play/GameScene.h"
#include "game/level/themes/Catch_beach.h"
#include "game/level/themes/Catch_snow.h"
#include "support/game/ProgramFixture.h"

namespace gx::test {
namespace {

class BeachSnowLevels : public ProgramTest {
protected:
    void launchToMenu() {
        ASSERT_TRUE(launch());
        GameData::getInstance()->addDoneFlag("jjdibdsf2");
        ASSERT_TRUE(GameData::getInstance()->saveDoneFlags());
        ASSERT_TRUE(runUntil([this] { return serverCalls("/account/new") > 0; }));
    }
    GameScene* enterLevel(int level) {
        GameState::getInstance()->setCurrentLevel(level);
        SceneChanger::getInstance()->changeScene(SceneIds::Gameplay);
        EXPECT_TRUE(runUntil([this] { return gameScene() != nullptr; }, 60)) << "scene 2 never ran";
        return gameScene();
    }
    GameScene* gameScene() const { return dynamic_cast<GameScene*>(runningScene()); }
};

TEST_F(BeachSnowLevels, BeachLevel29IsBuiltAndDrawnFromTheSceneChange) {
    launchToMenu();
    GameScene* scene = enterLevel(29);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(GameState::getInstance()->currentArea, 1);
    auto* beach = dynamic_cast<Catch_beach*>(scene->getLevel().get());
    ASSERT_NE(beach, nullptr) << "level 29 is not a beach level";
    // Its layout: one fill and four blocks on the ground, its two elements.
    ASSERT_NE(beach->_groundLayer, nullptr);
    EXPECT_GE(beach->_groundLayer->getChildrenCount(), 5u);
    ASSERT_NE(beach->_horizonRoot, nullptr);
    EXPECT_GE(beach->_horizonRoot->getChildrenCount(), 6u);
    runSeconds(3);
    ASSERT_EQ(gameScene(), scene);
    ASSERT_NE(scene->getPlayer(), nullptr);
    EXPECT_GT(scene->getPlayer()->getPosition().y, -50.0f) << "the player fell through the beach";
    EXPECT_EQ(logCount("missing resource:"), 0);
    EXPECT_EQ(logCount("its picture is left out"), 0);
}

TEST_F(BeachSnowLevels, SnowLevel93IsBuiltDrawnAndSnowsFromTheSceneChange) {
    launchToMenu();
    GameScene* scene = enterLevel(93);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(GameState::getInstance()->currentArea, 2);
    auto* snow = dynamic_cast<Catch_snow*>(scene->getLevel().get());
    ASSERT_NE(snow, nullptr) << "level 93 is not a snow level";
    ASSERT_NE(snow->_groundLayer, nullptr);
    // Six fills and five blocks, two cliffs.
    EXPECT_GE(snow->_groundLayer->getChildrenCount(), 13u);
    EXPECT_FALSE(snow->_backgroundItems.empty());
    const size_t flakes = snow->_snowflakes.size();
    EXPECT_GE(flakes, 21u);
    runSeconds(3);
    ASSERT_EQ(gameScene(), scene);
    // Snow kept falling (one flake every 8 frames, finished ones cleared).
    EXPECT_GT(snow->_snowflakes.size(), flakes);
    ASSERT_NE(scene->getPlayer(), nullptr);
    EXPECT_GT(scene->getPlayer()->getPosition().y, -50.0f) << "the player fell through the snow";
    EXPECT_EQ(logCount("missing resource:"), 0);
    EXPECT_EQ(logCount("its picture is left out"), 0);
}

} // namespace
} // namespace gx::test
