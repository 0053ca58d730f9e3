// What a player in the homeland reads over its rooms: the plant's level
// ("Lv.9" beside the plant's ribbon) stands out from the light grey walls,
// and the page dots at the right edge lie on their own track.

#include "HomeLandPlayer.h"
#include "PageBarLooks.h"
#include "ScreenContrast.h"

#include "engine/text/Label.h"
#include "game/core/shell/TextContainer.h"
#include "game/scenes/homeland/PlantView.h"
#include "game/scenes/kiosk/KioskScrollBar.h"
#include "game/ui/widgets/ScalableBgSprite.h"

#include <vector>

namespace gx::test {
namespace {

class HomeLandLooks : public PageBarLooks<HomeLandPlayer> {};

TEST_F(HomeLandLooks, EachPlantsLevelStandsOutFromTheWall) {
    launchAsHomeLandPlayer();
    HomeLand* home = enterFromMenu();
    ASSERT_NE(home, nullptr);
    // Each plant the strip reaches, from the first to the arsenal.
    for (int plant = 0; plant < PlantView::kPlantCount; ++plant) {
        SCOPED_TRACE(plant);
        ASSERT_TRUE(flickTo(home, plant));
        PlantView* plantView = PlantView::forType(plant);
        ASSERT_NE(plantView, nullptr);
        TextContainer* level = plantView->getLevelLabel();
        ASSERT_NE(level, nullptr);
        ASSERT_NE(level->getLabel(), nullptr);
        const Rect box = inkBox(level);
        ASSERT_GT(box.size.width, 0) << "the level is not seen";
        int width = 0, height = 0;
        const std::vector<unsigned char> with = readFrame(&width, &height);
        const std::vector<unsigned char> without = frameWithout(view(), {level});
        const InkContrast contrast = inkContrast(with, without, width, box);
        ASSERT_GT(contrast.ink, 20);
        EXPECT_GE(contrast.ratio, 3.0) << "letters " << contrast.letters << " on " << contrast.behind;
        // The letters stand inside the plate that darkens the wall for them.
        ScalableBgSprite* plate = plantView->getLevelPlate();
        ASSERT_NE(plate, nullptr);
        const Rect plateBox = inkBox(plate);
        EXPECT_TRUE(plateBox.containsPoint(box.origin) && plateBox.containsPoint(Vec2(box.getMaxX(), box.getMaxY())))
            << "the level's letters run off their plate";
        EXPECT_TRUE(isDrawnOver(level, plate));
    }
}

TEST_F(HomeLandLooks, ThePageDotsLieOnTheirOwnTrack) {
    launchAsHomeLandPlayer();
    HomeLand* home = enterFromMenu();
    ASSERT_NE(home, nullptr);
    expectDotsOnTheTrack(home->getPageBar());
}

} // namespace
} // namespace gx::test
