// Screens as a player sees them on the world map: the landed droid's
// equipment selection shows its close button clear of the coin and jewel
// counters. Each screen is kept as a picture in the build folder
// ("screens_seen/").

#include "WorldMapPlayer.h"

#include "engine/platform/Screenshot.h"
#include "engine/scene/Director.h"
#include "engine/text/Label.h"
#include "game/core/shell/Clock.h"
#include "game/data/save/GameDataRecords.h"
#include "game/ui/tutorial/TutorialLayer.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/ui/widgets/ButtonGraphics.h"
#include "game/ui/widgets/CurrencyIndicator.h"
#include "game/ui/widgets/NumberBackground.h"
#include "game/scenes/worldmap/Droid.h"
#include "game/scenes/worldmap/PopupDroid.h"
#include "game/scenes/worldmap/WeaponSelectionRoll.h"
#include "game/scenes/worldmap/WorldMap.h"

#include <algorithm>
#include <string>
#include <vector>

namespace gx::test {
namespace {

class ScreensSeen : public WorldMapPlayer {
protected:
    void picture(const std::string& name) {
        int width = 0, height = 0;
        runFrames(1);
        const std::vector<unsigned char> rgba = readFrame(&width, &height);
        EXPECT_TRUE(writeScreenshotPNG(buildPictureFolder("screens_seen") + name + ".png", width, height, rgba));
    }
};

// A node's box on the screen.
Rect boxOnScreen(const Node* node, const Rect& local) {
    const Vec2 a = node->convertToWorldSpace(local.origin);
    const Vec2 b = node->convertToWorldSpace(Vec2(local.getMaxX(), local.getMaxY()));
    return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

// A player past the map's lessons taps a droid that has found zombies: the
// equipment selection opens, and the coin and jewel counters, which stay on
// the screen for the refills bought there, stand clear of its close button,
// which closes it.
TEST_F(ScreensSeen, TheEquipmentSelectionsCloseButtonIsClearOfTheCounters) {
    WorldMap* m = launchToMap(12, [] {
        const auto data = GameData::getInstance();
        const auto info = data->getGeneralInfo();
        for (int area = 0; area < 5; ++area) {
            info->searchStart[area] = getCurrentTime();
            info->searchCredit[area] = 0;
        }
        for (const auto& droid : data->getDroids(0)) droid->landed = false;
        data->getDroids(100).front()->landed = true;
        ASSERT_TRUE(data->saveDroids());
    });
    ASSERT_NE(m, nullptr);
    ASSERT_FALSE(m->getDroids().empty());
    CurrencyIndicator* counters = m->getCurrencyIndicator();
    ASSERT_NE(counters, nullptr);
    ASSERT_TRUE(isShown(counters)) << "the map shows no counters";
    tapNode(m->getDroids().front()->getBody());
    ASSERT_TRUE(runGameUntil([m] { return m->getDroidPopup() && m->getDroidPopup()->hasAnimatedIn(); }, 3));
    runSeconds(0.5);
    PopupDroid* popup = m->getDroidPopup();
    ASSERT_TRUE(popup->isEquipmentView());
    picture("equipment_selection");

    const auto close = popup->getButtonDataWithId(PopupController::kCloseButtonId);
    ASSERT_NE(close, nullptr);
    ASSERT_TRUE(close->getGraphics());
    // The close button as drawn: its image.
    const Node* closeImage = close->animatedNode.get();
    ASSERT_NE(closeImage, nullptr);
    const Rect closeBox = boxOnScreen(closeImage, Rect(Vec2::ZERO, closeImage->getContentSize()));
    ASSERT_GT(closeBox.size.width, 10);
    int shown = 0;
    for (int counter : {CurrencyIndicator::Cash, CurrencyIndicator::Premium}) {
        SCOPED_TRACE(counter);
        NumberBackground* back = counters->getBackground(counter);
        ASSERT_NE(back, nullptr);
        if (!isShown(back)) continue;
        ++shown;
        // Its plate (both caps and the slice between), its icon and its
        // number, each as drawn.
        for (const Node* part :
             {static_cast<const Node*>(back->getLeftCap()), static_cast<const Node*>(back->getSlice()),
              static_cast<const Node*>(back->getRightCap()), static_cast<const Node*>(counters->getIcon(counter)),
              static_cast<const Node*>(counters->getNumber(counter))}) {
            if (!part || !isShown(part)) continue;
            const Rect box = boxOnScreen(part, Rect(Vec2::ZERO, part->getContentSize()));
            EXPECT_FALSE(box.intersectsRect(closeBox))
                << "a piece of the counter at (" << box.origin.x << ", " << box.origin.y << ", " << box.size.width
                << " x " << box.size.height << ") covers the close button at (" << closeBox.origin.x << ", "
                << closeBox.origin.y << ", " << closeBox.size.width << " x " << closeBox.size.height << ")";
        }
    }
    EXPECT_EQ(shown, 2) << "the counters left the screen with the popup open";
    ASSERT_TRUE(tapButton(close.get()));
    EXPECT_TRUE(runGameUntil([m] { return m->getDroidPopup() == nullptr; }, 3)) << "the close button did not close it";
}

} // namespace
} // namespace gx::test
