// Screens as a player sees them on the world map: the landed droid's
// equipment selection shows its close button clear of the coin and jewel
// counters, and its cards show no icon cut at their edges. Each screen is
// kept as a picture in the build folder ("screens_seen/").

#include "CatchButtonLooks.h"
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
#include "game/ui/widgets/MaskedContainer.h"
#include "game/ui/widgets/NumberBackground.h"
#include "game/ui/widgets/ScalableBgSprite.h"
#include "game/scenes/worldmap/Droid.h"
#include "game/scenes/kiosk/MachineBuildButton.h"
#include "game/scenes/worldmap/PopupDroid.h"
#include "game/scenes/worldmap/WeaponSelectionRoll.h"
#include "game/scenes/worldmap/WorldMap.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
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

    // A player past the map's lessons taps a droid that has found zombies:
    // the equipment selection opens on the map. `onMap` sees the map before
    // the tap.
    PopupDroid* openEquipmentSelection(const std::function<void(WorldMap*)>& onMap = nullptr) {
        WorldMap* m = launchToMap(12, [] {
            const auto data = GameData::getInstance();
            const auto info = data->getGeneralInfo();
            for (int area = 0; area < 5; ++area) {
                info->searchStart[area] = getCurrentTime();
                info->searchCredit[area] = 0;
            }
            for (const auto& droid : data->getDroids(0)) droid->landed = false;
            data->getDroids(100).front()->landed = true;
            EXPECT_TRUE(data->saveDroids());
        });
        EXPECT_NE(m, nullptr);
        if (!m || m->getDroids().empty()) {
            ADD_FAILURE() << "no droid on the map";
            return nullptr;
        }
        if (onMap) onMap(m);
        if (!tapNode(m->getDroids().front()->getBody())) return nullptr;
        EXPECT_TRUE(runGameUntil([m] { return m->getDroidPopup() && m->getDroidPopup()->hasAnimatedIn(); }, 3));
        runSeconds(0.5);
        PopupDroid* popup = m->getDroidPopup();
        EXPECT_TRUE(popup && popup->isEquipmentView());
        return popup && popup->isEquipmentView() ? popup : nullptr;
    }

    // The icons of a roll that are drawn (shown and not faded out) and lie
    // partly within the clip of its column, the card, which cuts them along
    // its edge; "" when there are none.
    std::string iconsCutByTheCard(WeaponSelectionRoll* roll) const {
        const Node* column = roll->getItemContainer()->getParent();
        const auto* mask = dynamic_cast<const MaskedContainer*>(column);
        if (!mask) return "the roll's column is not clipped";
        const Rect clip = screenBox(mask, mask->maskRect);
        std::ostringstream cut;
        for (const auto& item : roll->getItems()) {
            const Sprite* icon = item->getIcon();
            if (!icon || !isShown(icon) || icon->getDisplayedOpacity() == 0) continue;
            const Rect box = screenBox(icon, Rect(Vec2::ZERO, icon->getContentSize()));
            // Wholly outside, the clip hides it all.
            if (!box.intersectsRect(clip)) continue;
            constexpr float kSlack = 0.5f;
            if (box.getMinX() < clip.getMinX() - kSlack || box.getMaxX() > clip.getMaxX() + kSlack ||
                box.getMinY() < clip.getMinY() - kSlack || box.getMaxY() > clip.getMaxY() + kSlack)
                cut << " the icon of entry " << item->getPositionY() / WeaponSelectionRoll::kItemSpacing << " (opacity "
                    << int(icon->getDisplayedOpacity()) << ") at y " << box.getMinY() << ".." << box.getMaxY()
                    << " past the card's " << clip.getMinY() << ".." << clip.getMaxY() << ";";
        }
        return cut.str();
    }
};

// A player past the map's lessons taps a droid that has found zombies: the
// equipment selection opens, and the coin and jewel counters, which stay on
// the screen for the refills bought there, stand clear of its close button,
// which closes it.
TEST_F(ScreensSeen, TheEquipmentSelectionsCloseButtonIsClearOfTheCounters) {
    CurrencyIndicator* counters = nullptr;
    WorldMap* m = nullptr;
    PopupDroid* popup = openEquipmentSelection([&](WorldMap* map) {
        m = map;
        counters = map->getCurrencyIndicator();
        ASSERT_NE(counters, nullptr);
        ASSERT_TRUE(isShown(counters)) << "the map shows no counters";
    });
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(counters, nullptr);
    picture("equipment_selection");

    const auto close = popup->getButtonDataWithId(PopupController::kCloseButtonId);
    ASSERT_NE(close, nullptr);
    ASSERT_TRUE(close->getGraphics());
    // The close button as drawn: its image.
    const Node* closeImage = close->animatedNode.get();
    ASSERT_NE(closeImage, nullptr);
    const Rect closeBox = screenBox(closeImage, Rect(Vec2::ZERO, closeImage->getContentSize()));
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
            const Rect box = screenBox(part, Rect(Vec2::ZERO, part->getContentSize()));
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

// The buttons under the cards (the weapon's upgrade shortcut, the
// accessories' shop shortcut) each show their upgrade stars: no grey box
// stands over them with nothing on it, and the row of stars, however many
// accessories are on offer, lies within its button's box instead of running
// out past its sides.
TEST_F(ScreensSeen, TheButtonsUnderTheCardsShowTheirStarsWithinTheirBoxes) {
    PopupDroid* popup = openEquipmentSelection();
    ASSERT_NE(popup, nullptr);
    picture("equipment_shortcuts");
    int buttons = 0;
    for (int id : {PopupDroid::kPrimaryShortcutId, PopupDroid::kAccessoryShortcutId}) {
        SCOPED_TRACE(id);
        const auto button = popup->getButtonDataWithId(id);
        ASSERT_NE(button, nullptr);
        auto* shortcut = dynamic_cast<MachineBuildButton*>(button->getGraphics().get());
        ASSERT_NE(shortcut, nullptr);
        if (!isShown(shortcut)) continue;
        ++buttons;
        ASSERT_NE(shortcut->background, nullptr);
        const Rect box = drawnBox(shortcut->background.get());
        ASSERT_GT(box.size.width, 20) << "the button has its box";
        ASSERT_FALSE(shortcut->emptyStars.empty());
        int seen = 0;
        ASSERT_EQ(shortcut->fullStars.size(), shortcut->emptyStars.size());
        for (size_t i = 0; i < shortcut->emptyStars.size(); ++i) {
            // A full star, where shown, lies over its empty one.
            Sprite* star =
                shortcut->fullStars[i]->isVisible() ? shortcut->fullStars[i].get() : shortcut->emptyStars[i].get();
            const Rect at = screenBox(star, Rect(Vec2::ZERO, star->getContentSize()));
            EXPECT_TRUE(box.containsPoint(at.origin) && box.containsPoint(Vec2(at.getMaxX(), at.getMaxY())))
                << "star " << i << " at " << describeBox(at) << " out of the button's box " << describeBox(box);
            if (whyNotSeen(star).empty()) ++seen;
        }
        EXPECT_EQ(seen, static_cast<int>(shortcut->emptyStars.size())) << "stars hidden under something";
        if (shortcut->upgradeIcon) {
            EXPECT_EQ(whyNotSeen(shortcut->upgradeIcon.get()), "");
        }
    }
    EXPECT_EQ(buttons, 2) << "the weapon's and the accessories' buttons show";
}

// The equipment selection's cards each show their centred entry: an icon
// beside it that the card's edge would cut shows nowhere half, neither at
// rest nor while a finger turns the roll; the centred icons stay whole and
// plain.
TEST_F(ScreensSeen, TheEquipmentCardsShowNoIconCutAtTheirEdges) {
    PopupDroid* popup = openEquipmentSelection();
    ASSERT_NE(popup, nullptr);
    picture("equipment_cards");
    int neighbours = 0;
    for (int kind : {WeaponSelectionRoll::kPrimary, WeaponSelectionRoll::kSecondary, WeaponSelectionRoll::kSpecial,
                     WeaponSelectionRoll::kAccessory}) {
        SCOPED_TRACE(kind);
        WeaponSelectionRoll* roll = popup->getRoll(kind);
        ASSERT_NE(roll, nullptr);
        EXPECT_EQ(iconsCutByTheCard(roll), "") << "at rest";
        const auto& centred = roll->getCentredItem();
        ASSERT_NE(centred, nullptr);
        if (const Sprite* icon = centred->getIcon()) {
            EXPECT_EQ(icon->getDisplayedOpacity(), centred->isDimmed() ? 102 : 255) << "the centred icon faded";
        }
        // The entries just below and above the centred one have icons the
        // card would cut.
        const float centredY = centred->getPositionY();
        for (const auto& item : roll->getItems())
            if (item->getIcon() && std::fabs(std::fabs(item->getPositionY() - centredY) - 110) < 1) ++neighbours;
        if (roll->getItems().size() < 2) continue;

        // A finger turns the roll up and down, a few points a frame.
        const Vec2 middle = roll->convertToWorldSpace(Vec2(0, 0));
        touchDown(middle);
        runFrames(1);
        std::string turning;
        for (int step = 1; step <= 40 && turning.empty(); ++step) {
            const float offset = step <= 10 ? 9.0f * step : 90 - 9.0f * (step - 10);
            touchMove(middle + Vec2(0, offset));
            runFrames(1);
            turning = iconsCutByTheCard(roll);
        }
        EXPECT_EQ(turning, "") << "while the finger turns the roll";
        touchUp(middle + Vec2(0, -180));
        std::string settling;
        for (int frame = 0; frame < 60 && settling.empty(); ++frame) {
            runFrames(1);
            settling = iconsCutByTheCard(roll);
        }
        EXPECT_EQ(settling, "") << "after the finger left";
    }
    EXPECT_GT(neighbours, 0) << "no card had an entry with an icon beside its centred one";
}

} // namespace
} // namespace gx::test
