// The homeland as a player reaches it: from the world map, the homeland
// button leads through the loader into scene 5, built with its five plants.

#include "ProgramTestSupport.h"

#include "game/data/GameData.h"
#include "game/homeland/HomeLand.h"
#include "game/ui/ButtonData.h"
#include "game/ui/ButtonGraphics.h"
#include "game/worldmap/WorldMap.h"

namespace gx::test {
namespace {

class HomeLandReach : public PlayerTest {};

// Off until the homeland has its buttons: without a way back the scene
// factory keeps the menu standing in for it.
TEST_F(HomeLandReach, DISABLED_TheMapsHomelandButtonOpensTheHomelandWithItsFivePlants) {
    launchWithSession();
    const auto data = GameData::getInstance();
    data->setPlayerLevel(8);
    for (int i = 0; i <= 5; ++i) data->addDoneFlag("jjdibdsf" + std::to_string(i));
    ASSERT_TRUE(data->saveDoneFlags());
    WorldMap::resetLastArea();
    waitForMenu();
    tap(menuButtonPoint(MainMenu::kPlayButton));
    ASSERT_TRUE(runUntil([this] { return dynamic_cast<WorldMap*>(runningScene()) != nullptr; }, 60));
    auto* map = dynamic_cast<WorldMap*>(runningScene());
    runSeconds(1.5);
    auto button = map->findButton(300);
    ASSERT_TRUE(button && button->graphics);
    tap(buttonPoint(button.get()));
    HomeLand* home = nullptr;
    ASSERT_TRUE(runUntil(
        [this, &home] {
            home = dynamic_cast<HomeLand*>(runningScene());
            return home != nullptr;
        },
        60))
        << "the homeland never opened";
    for (int i = 0; i < HomeLand::kPlantCount; ++i) EXPECT_NE(home->plantHolder(i), nullptr) << i;
    EXPECT_EQ(home->getCurrentPlant(), 0);
}

} // namespace
} // namespace gx::test
