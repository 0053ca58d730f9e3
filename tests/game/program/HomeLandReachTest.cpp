// The homeland as a player reaches it: from the world map, the homeland
// button leads through the loader into scene 5, built with its five plants;
// its back button leads on to the kiosk and its droid button to the map.

#include "ProgramTestSupport.h"

#include "game/data/save/GameData.h"
#include "game/scenes/homeland/HomeLand.h"
#include "game/scenes/homeland/PlantView.h"
#include "game/scenes/kiosk/KioskScene.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/ui/widgets/ButtonGraphics.h"
#include "game/scenes/worldmap/WorldMap.h"

namespace gx::test {
namespace {

class HomeLandReach : public PlayerTest {};

TEST_F(HomeLandReach, TheMapsHomelandButtonOpensTheHomelandAndItsButtonsLeadOut) {
    launchWithSession();
    const auto data = GameData::getInstance();
    data->setPlayerLevel(8);
    ASSERT_TRUE(markLessonsDone(5));
    WorldMap::resetLastArea();
    waitForMenu();
    tapMenuButton(MainMenu::kPlayButton);
    ASSERT_TRUE(runUntil([this] { return dynamic_cast<WorldMap*>(runningScene()) != nullptr; }, 60));
    auto* map = dynamic_cast<WorldMap*>(runningScene());
    runSeconds(1.5);
    auto button = map->findButton(300);
    ASSERT_TRUE(button && button->graphics);
    tapButton(button.get());
    HomeLand* home = nullptr;
    ASSERT_TRUE(runUntil(
        [this, &home] {
            home = dynamic_cast<HomeLand*>(runningScene());
            return home != nullptr;
        },
        60))
        << "the homeland never opened";
    for (int i = 0; i < HomeLand::kPlantCount; ++i) EXPECT_NE(home->plantHolder(i), nullptr) << i;
    // The views of the plants stand in their holders.
    for (int type : {0, 2, 4}) {
        PlantView* view = PlantView::forType(type);
        ASSERT_NE(view, nullptr) << type;
        ASSERT_NE(view->getRoot(), nullptr) << type;
        EXPECT_EQ(view->getRoot()->getParent(), home->plantHolder(type)) << type;
    }
    EXPECT_EQ(home->getCurrentPlant(), 0);
    runSeconds(1.0);
    for (const std::string& line : logLines()) EXPECT_EQ(line.find("missing resource:"), std::string::npos) << line;

    // The droid button goes back to the map, and the map's button in again.
    auto droid = home->getButtonWithId(1);
    ASSERT_TRUE(droid && droid->graphics);
    tapButton(droid.get());
    ASSERT_TRUE(runUntil([this] { return dynamic_cast<WorldMap*>(runningScene()) != nullptr; }, 60))
        << "the droid button did not lead to the map";
    runSeconds(1.5);
    map = dynamic_cast<WorldMap*>(runningScene());
    button = map->findButton(300);
    ASSERT_TRUE(button && button->graphics);
    tapButton(button.get());
    ASSERT_TRUE(runUntil([this] { return dynamic_cast<HomeLand*>(runningScene()) != nullptr; }, 60));
    home = dynamic_cast<HomeLand*>(runningScene());
    runSeconds(1.0);

    // The back button leaves for the kiosk; touches stop at once.
    auto back = home->getButtonWithId(3);
    ASSERT_TRUE(back && back->graphics);
    tapButton(back.get());
    EXPECT_FALSE(home->isTouchEnabled());
    ASSERT_TRUE(runUntil([this] { return dynamic_cast<KioskScene*>(runningScene()) != nullptr; }, 60))
        << "the back button did not lead to the kiosk";
    // Leaving let go of every plant's picture.
    for (int type = 0; type < HomeLand::kPlantCount; ++type)
        if (PlantView* view = PlantView::forType(type)) {
            EXPECT_EQ(view->getRoot(), nullptr) << type;
        }
}

} // namespace
} // namespace gx::test
