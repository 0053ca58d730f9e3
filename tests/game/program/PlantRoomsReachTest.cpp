// The smelting works and the water plant as a player sees them: a saved
// home with every plant at one level, the homeland reached from the world
// map, both rooms built in their holders at that level with nothing missing,
// the smelting drops under way.

#include "ProgramTestSupport.h"

#include "engine/scene/Sprite.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/scenes/homeland/HomeLand.h"
#include "game/scenes/homeland/SmeltingPlantView.h"
#include "game/scenes/homeland/WaterPlantView.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/scenes/worldmap/WorldMap.h"

namespace gx::test {
namespace {

class PlantRoomsReach : public PlayerTest {};

TEST_F(PlantRoomsReach, EveryPlantLevelDrawsTheSmeltingAndWaterRoomsWithNothingMissing) {
    launchWithSession();
    const auto data = GameData::getInstance();
    data->setPlayerLevel(8);
    ASSERT_TRUE(markLessonsDone(5));
    WorldMap::resetLastArea();
    waitForMenu();
    bool first = true;
    for (int level : {9, 1, 5}) {
        SCOPED_TRACE(level);
        for (const auto& plant : data->getHomeData()->factories) plant->level = level;
        ASSERT_TRUE(data->saveHomeData());
        if (first) {
            tapMenuButton(MainMenu::kPlayButton);
            first = false;
        } else {
            // Out to the map through the droid button.
            auto* home = dynamic_cast<HomeLand*>(runningScene());
            ASSERT_NE(home, nullptr);
            auto droid = home->getButtonWithId(1);
            ASSERT_TRUE(droid && droid->graphics);
            tapButton(droid.get());
        }
        ASSERT_TRUE(runUntil([this] { return dynamic_cast<WorldMap*>(runningScene()) != nullptr; }, 60));
        runSeconds(1.5);
        auto button = dynamic_cast<WorldMap*>(runningScene())->findButton(300);
        ASSERT_TRUE(button && button->graphics);
        tapButton(button.get());
        HomeLand* home = nullptr;
        ASSERT_TRUE(runUntil(
            [this, &home] {
                home = dynamic_cast<HomeLand*>(runningScene());
                return home != nullptr;
            },
            60));
        runSeconds(2.0);
        auto* smelting = Homeland_SmelterPlant::getInstance();
        auto* water = Homeland_waterPlant::getInstance();
        ASSERT_NE(smelting->getRoot(), nullptr);
        ASSERT_NE(water->getRoot(), nullptr);
        EXPECT_EQ(smelting->getRoot()->getParent(), home->plantHolder(1));
        EXPECT_EQ(water->getRoot()->getParent(), home->plantHolder(3));
        // The level's look: pot 3 stands from level 3, mixing fluid from 4.
        EXPECT_EQ(smelting->getRoot()->getChildByName("Image_g_0_1") != nullptr, level >= 3);
        EXPECT_EQ(water->getRoot()->getChildByName("Image_g_1") != nullptr, level >= 4);
        int moving = 0;
        for (const auto& drop : smelting->getMagmaPool(0)) moving += drop->isVisible();
        EXPECT_GE(moving, 3) << "a drop every half second";
        for (const std::string& line : logLines()) EXPECT_EQ(line.find("missing resource:"), std::string::npos) << line;
    }
}

} // namespace
} // namespace gx::test
