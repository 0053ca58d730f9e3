// Where the scenes' popups come to rest: a player can only use a popup whose
// box lies on the screen. The world map's level popup (the landed droid's),
// and the kiosk's shop and zombie list, each opened by a finger as a player
// opens them, end with their whole box inside the visible design area and
// their middle on the screen's middle, whatever point they grew out of.

#include "KioskPlayer.h"
#include "WindowSizes.h"

#include "engine/scene/Director.h"
#include "engine/platform/Screenshot.h"
#include "game/core/shell/TextContainer.h"
#include "game/core/shell/TextManager.h"
#include "game/core/shell/QMUtils.h"
#include "game/ui/tutorial/TutorialLayer.h"
#include "game/scenes/worldmap/Droid.h"
#include "game/scenes/worldmap/PopupDroid.h"
#include "game/scenes/worldmap/WorldMap.h"

#include <algorithm>
#include <string>
#include <vector>

namespace gx::test {
namespace {

// The box of a popup on the screen, from the screen points of its frame's
// corners.
Rect popupBoxOnScreen(const PopupController* popup) {
    const Node* frame = popup->getFrame().get();
    const Size size = popup->getPopupSize();
    const Vec2 a = frame->convertToWorldSpace(Vec2(-size.width / 2, -size.height / 2));
    const Vec2 b = frame->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
    return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

class PopupPlacement : public KioskPlayer {
protected:
    // The popup, settled, lies within the visible design area, centred.
    void expectOnScreen(const PopupController* popup, const std::string& what) {
        SCOPED_TRACE(what);
        ASSERT_NE(popup, nullptr) << "nothing opened";
        const Vec2 origin = Director::getInstance()->getVisibleOrigin();
        const Size visible = Director::getInstance()->getVisibleSize();
        const Rect box = popupBoxOnScreen(popup);
        EXPECT_GT(box.size.width, 100) << "a popup box of some size";
        EXPECT_GE(box.getMinX(), origin.x - 1) << "left edge at " << box.getMinX();
        EXPECT_GE(box.getMinY(), origin.y - 1) << "bottom edge at " << box.getMinY();
        EXPECT_LE(box.getMaxX(), origin.x + visible.width + 1) << "right edge at " << box.getMaxX();
        EXPECT_LE(box.getMaxY(), origin.y + visible.height + 1) << "top edge at " << box.getMaxY();
        EXPECT_NEAR(box.getMidX(), origin.x + visible.width / 2, 2) << "off the middle";
    }

    // A level-3 player with the first lessons done: the menu's play to the
    // map, its conversation tapped through, and the droid of the first search
    // (it finds zombies) tapped once it has landed. The map, where the
    // droid's level popup has had a second to open.
    void openLevelPopupOnMap(WorldMap** map) {
        launchWithSession();
        GameData::getInstance()->setPlayerLevel(3);
        ASSERT_TRUE(markLessonsDone(5));
        WorldMap::resetLastArea();
        waitForMenu();
        tapMenuButton(MainMenu::kPlayButton);
        ASSERT_TRUE(runUntil([this] { return dynamic_cast<WorldMap*>(runningScene()) != nullptr; }, 60));
        WorldMap* shown = *map = dynamic_cast<WorldMap*>(runningScene());
        ASSERT_NE(shown->getTutorialLayer(), nullptr);
        ASSERT_TRUE(runGameUntil([shown] { return shown->getTutorialLayer()->isConversationRunning(); }, 5));
        ASSERT_TRUE(tapThroughConversation(shown->getTutorialLayer()));
        ASSERT_EQ(shown->getDroids().size(), 1u);
        const auto droid = shown->getDroids().front();
        ASSERT_TRUE(runGameUntil([&droid] { return droid->isLanded(); }, 20)) << "the droid never landed";
        runSeconds(1);
        tapNode(droid->getBody());
        runSeconds(1);
    }
};

TEST_F(PopupPlacement, TheWorldMapsLevelPopupSettlesOnTheScreen) {
    WorldMap* map = nullptr;
    ASSERT_NO_FATAL_FAILURE(openLevelPopupOnMap(&map));
    expectOnScreen(map->getDroidPopup(), "the droid's level popup");
}

// The equipment selection that the landed droid opens, in a window of either
// size: its close button, its start button ("去抓僵尸") and the jetpack
// corner lie whole on the screen, and the close button is a way out without
// starting the hunt.
class EquipmentSelectionFit : public PopupPlacement, public testing::WithParamInterface<WindowSize> {
protected:
    void expectWhollyOnScreen(Node* node, const std::string& what) {
        SCOPED_TRACE(what);
        ASSERT_NE(node, nullptr) << "not found";
        const Vec2 origin = Director::getInstance()->getVisibleOrigin();
        const Size visible = Director::getInstance()->getVisibleSize();
        const Rect box = drawnBox(node);
        ASSERT_GT(box.size.width, 0) << "nothing drawn";
        EXPECT_GE(box.getMinX(), origin.x - 1) << "cut at the left";
        EXPECT_GE(box.getMinY(), origin.y - 1) << "cut at the bottom";
        EXPECT_LE(box.getMaxX(), origin.x + visible.width + 1) << "cut at the right";
        EXPECT_LE(box.getMaxY(), origin.y + visible.height + 1) << "cut at the top";
        EXPECT_EQ(whyNotSeen(node), "");
    }
};

TEST_P(EquipmentSelectionFit, ItsButtonsAndTheJetpackLieOnTheScreen) {
    setLaunchSize(GetParam().width, GetParam().height);
    WorldMap* map = nullptr;
    ASSERT_NO_FATAL_FAILURE(openLevelPopupOnMap(&map));
    PopupDroid* popup = map->getDroidPopup();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->isEquipmentView());
    expectOnScreen(popup, "the equipment selection");
    const auto close = popup->getButtonDataWithId(PopupController::kCloseButtonId);
    const auto start = popup->getButtonDataWithId(PopupDroid::kStartButtonId);
    ASSERT_TRUE(close && start);
    expectWhollyOnScreen(close->animatedNode.get(), "the close button");
    expectWhollyOnScreen(start->graphics.get(), "the start button");
    const std::string jetpackName = TextManager::getInstance()->getText("TEXT_EQUIPMENT_NORMAL_NAME_JETPACK");
    Node* jetpack = findNode([&](Node* node) {
        auto* text = dynamic_cast<TextContainer*>(node);
        return text && text->getText() == jetpackName && isShown(text);
    });
    expectWhollyOnScreen(jetpack, "the jetpack's name");
    int width = 0, height = 0;
    EXPECT_TRUE(writeScreenshotPNG(buildPictureFolder("equipment_selection") + "equipment_" +
                                       std::to_string(GetParam().width) + "x" + std::to_string(GetParam().height) +
                                       ".png",
                                   width, height, readFrame(&width, &height)));

    // The close button closes it, and the player stays on the map.
    ASSERT_TRUE(tapButton(close.get()));
    ASSERT_TRUE(runUntil([map] { return map->getDroidPopup() == nullptr; })) << "the close button did nothing";
    runSeconds(1);
    EXPECT_EQ(runningScene(), map);
}

INSTANTIATE_TEST_SUITE_P(Windows, EquipmentSelectionFit, testing::ValuesIn(kSizes), sizeName);

TEST_F(PopupPlacement, TheKiosksShopAndZombieListSettleOnTheScreen) {
    KioskScene* kiosk = enterKioskAtLevel(5);
    ASSERT_NE(kiosk, nullptr);
    // The machines' page, where the first machine stands.
    showFloorOne();
    ZombieMachine* machine = kiosk->machineWithId(1);
    ASSERT_NE(machine, nullptr);

    tapButton(kiosk->getShopButton());
    runSeconds(1);
    expectOnScreen(kiosk->getOpenPopup(), "the shop from its button");
    ASSERT_TRUE(closeTopPopup(kiosk, PopupController::kCloseButtonId));
    runSeconds(0.5);

    ZombieListDialog* list = openZombieList(kiosk, machine);
    runSeconds(0.5);
    expectOnScreen(list, "the zombie list from its machine");
}

} // namespace
} // namespace gx::test
