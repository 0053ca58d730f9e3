// The world map's homeland button as a returning player meets it: when the
// home plants have products waiting to be gathered, the button pulses, turns
// green and says so, as the kiosk's homeland button does; without products it
// keeps its plain look.

#include "WorldMapPlayer.h"

#include "game/core/shell/TextContainer.h"
#include "game/core/shell/TextManager.h"
#include "game/data/save/GameDataRecords.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/ui/widgets/ButtonGraphics.h"
#include "game/ui/widgets/ScalableBgSprite.h"

#include <memory>
#include <string>

namespace gx::test {
namespace {

class WorldMapHomelandButton : public WorldMapPlayer, public ::testing::WithParamInterface<bool> {};

TEST_P(WorldMapHomelandButton, ShowsWaitingProductsAsTheKioskDoes) {
    const bool waiting = GetParam();
    WorldMap* map = launchToMap(5, [waiting] {
        // The power plant finished a cycle while the player was away.
        const auto home = GameData::getInstance()->getHomeData();
        ASSERT_NE(home, nullptr);
        ASSERT_FALSE(home->factories.empty());
        for (const auto& plant : home->factories) {
            plant->product = 0;
            for (int& result : plant->result) result = 0;
            plant->tekeTimes = 0;
        }
        if (waiting) {
            home->factories.front()->product = 1;
            home->factories.front()->result[0] = 40;
        }
        ASSERT_EQ(GameData::getInstance()->hasUncollectedFactoryProducts(), waiting);
    });
    ASSERT_NE(map, nullptr);
    const std::shared_ptr<ButtonData> button = map->findButton(300);
    ASSERT_NE(button, nullptr);
    const auto graphics = std::dynamic_pointer_cast<ButtonGraphics>(button->getGraphics());
    ASSERT_NE(graphics, nullptr);
    ASSERT_TRUE(graphics->isVisible()) << "a level-5 player sees the homeland button";
    ASSERT_NE(graphics->caption, nullptr);
    ASSERT_NE(graphics->background, nullptr);

    const std::string ready = TextManager::getInstance()->getText("TEXT_BUTTON_PLANT_COULD_GETRES");
    ASSERT_FALSE(ready.empty());
    EXPECT_EQ(button->pulsing, waiting);
    EXPECT_EQ(graphics->caption->getText() == ready, waiting) << graphics->caption->getText();
    // The fill's pieces carry the button's colour.
    bool green = false;
    for (const auto& part : graphics->background->parts)
        if (part) {
            green = part->getColor() == ButtonGraphics::getGreenTextColor();
            break;
        }
    EXPECT_EQ(green, waiting);
}

INSTANTIATE_TEST_SUITE_P(Products, WorldMapHomelandButton, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("Waiting") : std::string("None");
                         });

} // namespace
} // namespace gx::test
