// What the program's start-up connects inside the shell and the UI, seen in
// the running program: durations in the text table's units, the shuffle and
// the level areas from the program's own sources.

#include <gtest/gtest.h>

#include "engine/scene/Sprite.h"
#include "game/core/shell/Clock.h"
#include "game/scenes/shell/MainMenu.h"
#include "game/data/scenes/SceneChanger.h"
#include "game/catalogues/levels/LevelInfo.h"
#include "game/program/ProgramTestSupport.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/ui/widgets/ScrollController.h"
#include "game/data/save/SlotPrizeInfo.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace gx::test {
namespace {

using ShellSeams = PlayerTest;

TEST_F(ShellSeams, DurationsUseTheTextTableUnits) {
    ASSERT_TRUE(launch());
    // The Chinese table's units, not the built-in letters.
    const std::string text = formatTime(65);
    EXPECT_NE(text, "1m 5s");
    EXPECT_NE(text.find("分"), std::string::npos) << text;
    EXPECT_NE(text.find("秒"), std::string::npos) << text;
    EXPECT_EQ(text.find('m'), std::string::npos) << text;
}

TEST_F(ShellSeams, ShufflesComeFromTheSeededGeneratorAndLevelAreasFromTheCatalogue) {
    ASSERT_TRUE(launch());
    // The shuffle draws from the game's one seeded generator: the same seed
    // gives the same draws.
    std::srand(1234);
    const uint32_t first = nextShuffleNumber();
    const uint32_t second = nextShuffleNumber();
    std::srand(1234);
    EXPECT_EQ(nextShuffleNumber(), first);
    EXPECT_EQ(nextShuffleNumber(), second);
    // A level's area is the theme of its catalogue entry: a level of each
    // area's hunt range.
    for (int theme = 0; theme <= 4; ++theme) {
        const int level = LevelInfo::huntRangeForTheme(theme).low;
        EXPECT_EQ(SceneChanger::areaOfLevel(level), theme) << level;
    }
}

} // namespace
} // namespace gx::test
