// A level the program opens straight into (--level, as the gallery takes its
// pictures) holds the zombies a hunt of the map gives it, and the HUD's
// counter shows how many: never 0 of 0 in a level with zombie places, also
// in an area the new player has not reached yet.

#include <gtest/gtest.h>

#include "game/catalogues/levels/LevelInfo.h"
#include "game/level/hud/Controls.h"
#include "game/level/hud/GameplayProgressBar.h"
#include "game/level/play/CatchLevel.h"
#include "game/level/play/GameScene.h"
#include "support/game/ProgramFixture.h"

namespace gx::test {
namespace {

class StartLevelZombies : public ProgramTest {
protected:
    GameScene* scene() const { return dynamic_cast<GameScene*>(runningScene()); }
};

TEST_F(StartLevelZombies, ALevelOpenedStraightCountsItsZombiesOnTheHud) {
    const struct {
        const char* what;
        int level;
    } cases[] = {
        {"the swamp, the new player's own area", 2},
        {"the snow, an area the new player has not reached", 93},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setLaunchLevel(c.level);
        ASSERT_TRUE(c.level == cases[0].level ? launch() : restartProgram());
        ASSERT_TRUE(runUntil([this] { return scene() != nullptr && scene()->getLevel() != nullptr; }, 60))
            << "the level never opened";
        runFrames(30);
        GameScene* level = scene();
        ASSERT_NE(level, nullptr);
        const auto info = LevelInfo::levelInfoForLevel(c.level);
        ASSERT_NE(info, nullptr);
        ASSERT_GE(info->maxZombies, 1) << "a level with zombie places";
        const int total = level->getLevel()->_progressTotal;
        EXPECT_GE(total, 1) << "no zombie in the level";
        EXPECT_LE(total, info->maxZombies);
        ASSERT_NE(level->getControls(), nullptr);
        GameplayProgressBar* counter = level->getControls()->getObjectivesBar();
        ASSERT_NE(counter, nullptr);
        EXPECT_EQ(counter->getTarget(), total) << "the HUD counts the level's zombies";
        EXPECT_EQ(counter->getProgress(), 0);
    }
}

} // namespace
} // namespace gx::test
