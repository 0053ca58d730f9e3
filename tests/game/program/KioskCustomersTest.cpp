// The kiosk as a player finds it: the stand on the road with customers
// queueing in their vehicles; a machine's products travel to the counter,
// the first customer drives up and buys, the register is pulled and the coins
// are paid and fly to the counter at the top; the scroll bar shows the pages
// and the build buttons say when their machine unlocks.

#include "KioskPlayer.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/platform/Screenshot.h"
#include "engine/scene/Director.h"
#include "engine/text/Label.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/TextContainer.h"
#include "game/core/shell/Clock.h"
#include "game/data/save/GameDataRecords.h"
#include "game/ui/widgets/CurrencyIndicator.h"
#include "game/scenes/kiosk/KioskCashAnimation.h"
#include "game/scenes/kiosk/KioskGraphics.h"
#include "game/scenes/kiosk/KioskScene.h"
#include "game/scenes/kiosk/KioskScrollBar.h"
#include "game/scenes/kiosk/KioskVehicle.h"
#include "game/scenes/kiosk/MachineBuildButton.h"
#include "game/catalogues/kiosk/MachineInfo.h"
#include "game/scenes/kiosk/ZombieMachine.h"
#include "game/scenes/shell/MainMenu.h"
#include "game/scenes/popups/PopupOpenActivity.h"
#include "game/scenes/popups/ZombieListCards.h"
#include "game/scenes/popups/ZombieListDialog.h"
#include "game/ui/tutorial/TutorialLayer.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/scenes/worldmap/WorldMap.h"

namespace gx::test {
namespace {

class KioskCustomers : public KioskPlayer {
protected:
    static int flyingAmounts(KioskScene* kiosk) {
        int n = 0;
        for (Node* child : kiosk->getCashLayer()->getChildren())
            n += dynamic_cast<KioskCashAnimation*>(child) != nullptr;
        return n;
    }
};

TEST_F(KioskCustomers, CustomersComeBuyAndPayForWhatTheMachinesMake) {
    KioskScene* kiosk = enterKioskAtLevel(1);
    ASSERT_NE(kiosk, nullptr);
    ASSERT_NE(kiosk->getKioskGraphics(), nullptr) << "the stand stands on the road";
    ASSERT_EQ(kiosk->getVehicles().size(), static_cast<size_t>(KioskScene::kQueueLength));
    KioskVehicle* first = kiosk->getVehicles().front().get();
    const float queueX = first->getPositionX();

    // Machine 1 gets its three zombies and makes ten products in 60 s.
    ZombieMachine* machine = kiosk->machineWithId(1);
    ASSERT_NE(machine, nullptr);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(machine->addZombie(101));
    ASSERT_TRUE(machine->isProducing());
    auto data = GameData::getInstance();
    const int cash = data->getCash();

    // The first product leaves the machine after 6 s and reaches the counter.
    // (a pump cycle late at most).
    ASSERT_TRUE(gameSecondsUntil([kiosk] { return kiosk->getCounterProductCount() == 1; }, 12));
    EXPECT_TRUE(kiosk->isCustomerComing());
    EXPECT_EQ(data->getCash(), cash) << "nothing is paid before the customer buys";
    // The first customer drives to the stand; the queue closes up behind it.
    runSeconds(0.6);
    EXPECT_LT(first->getPositionX(), queueX) << "the customer drives to the stand";
    EXPECT_NE(kiosk->getVehicles().front().get(), first);
    EXPECT_EQ(kiosk->getVehicles().size(), static_cast<size_t>(KioskScene::kQueueLength));
    ASSERT_TRUE(gameSecondsUntil([&] { return data->getCash() > cash; }, 2));
    EXPECT_EQ(data->getCash(), cash + 5) << "one product at 5 coins";
    EXPECT_EQ(kiosk->getCounterProductCount(), 0);
    EXPECT_TRUE(kiosk->getKioskGraphics()->isHandleBusy()) << "the register is pulled";
    EXPECT_EQ(flyingAmounts(kiosk), 1) << "the coins fly to the counter";
    runSeconds(1.5);
    EXPECT_EQ(flyingAmounts(kiosk), 0) << "and land there";

    // The next product comes to the next customer of the queue.
    KioskVehicle* next = kiosk->getVehicles().front().get();
    ASSERT_TRUE(gameSecondsUntil([&] { return data->getCash() == cash + 2 * 5; }, 12));
    EXPECT_NE(kiosk->getVehicles().front().get(), next);
    EXPECT_EQ(kiosk->getVehicles().size(), static_cast<size_t>(KioskScene::kQueueLength));
    EXPECT_EQ(logCount("missing resource:"), 0);
}

// The customers are seen beside the stand, never in front of its counter:
// the one who buys pulls up at the counter's side and the queue waits
// behind that one, each customer clear of the others.
TEST_F(KioskCustomers, TheBuyerPullsUpBesideTheCounterAndTheQueueWaitsBehind) {
    KioskScene* kiosk = enterKioskAtLevel(1);
    ASSERT_NE(kiosk, nullptr);
    ASSERT_NE(kiosk->getKioskGraphics(), nullptr);
    const Sprite* counter = kiosk->getKioskGraphics()->getFrontPiece();
    ASSERT_NE(counter, nullptr);
    KioskVehicle* buyer = kiosk->getVehicles().front().get();
    // Whose body on the screen covers the counter or another customer now;
    // "" when none.
    auto overlaps = [&] {
        std::vector<Rect> bodies;
        std::vector<KioskVehicle*> customers = {buyer};
        for (const auto& queued : kiosk->getVehicles())
            if (queued.get() != buyer) customers.push_back(queued.get());
        const Rect counterBox = drawnBox(counter);
        std::string found;
        for (KioskVehicle* vehicle : customers) {
            if (!vehicle || !vehicle->getCustomer()) continue;
            const Rect body = drawnBox(vehicle->getCustomer());
            // The queue's far end, off the screen, closes up unseen.
            if (body.getMinX() >= Director::getInstance()->getVisibleSize().width) continue;
            if (body.intersectsRect(counterBox))
                found += "a customer at x " + std::to_string(vehicle->getPositionX()) + " covers the counter; ";
            for (const Rect& other : bodies)
                if (body.intersectsRect(other))
                    found += "a customer at x " + std::to_string(vehicle->getPositionX()) + " covers another; ";
            bodies.push_back(body);
        }
        return found;
    };
    EXPECT_EQ(overlaps(), "") << "the queue at the start";

    // Machine 1 makes a product; the first customer drives up and buys.
    ZombieMachine* machine = kiosk->machineWithId(1);
    ASSERT_NE(machine, nullptr);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(machine->addZombie(101));
    auto data = GameData::getInstance();
    const int cash = data->getCash();
    std::string seen;
    bool picture = false;
    ASSERT_TRUE(gameSecondsUntil(
        [&] {
            if (seen.empty()) seen = overlaps();
            if (!picture && std::fabs(buyer->getPositionX() - kiosk->customerStopX()) < 1) {
                picture = true;
                int width = 0, height = 0;
                const std::vector<unsigned char> rgba = readFrame(&width, &height);
                EXPECT_TRUE(writeScreenshotPNG(buildPictureFolder("customers") + "buyer-at-the-counter.png", width,
                                               height, rgba));
            }
            return data->getCash() > cash;
        },
        20))
        << "no sale";
    EXPECT_EQ(seen, "") << "before the sale";
    EXPECT_NEAR(buyer->getPositionX(), kiosk->customerStopX(), 1) << "the buyer is at the counter as it pays";
    EXPECT_EQ(overlaps(), "") << "at the sale";
}

TEST_F(KioskCustomers, ScrollBarAndBuildButtonsShowWhatTheLevelAllows) {
    KioskScene* kiosk = enterKioskAtLevel(1);
    ASSERT_NE(kiosk, nullptr);
    KioskScrollBar* bar = kiosk->getScrollBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getPageCount(), 2) << "a new player has the surface and floor 1";
    EXPECT_FLOAT_EQ(bar->scrollRatio(), 0);

    // Dragging the handle down takes the world to floor 1.
    const Vec2 handle = bar->getHandleHolder()->convertToWorldSpace(Vec2::ZERO);
    drag(handle, handle + Vec2(0, -200), 20);
    runSeconds(0.5);
    EXPECT_NEAR(kiosk->pageIndexForOffset(kiosk->getContentNode()->getPositionY()), 1, 0.02);
    EXPECT_FLOAT_EQ(bar->scrollRatio(), 1);

    // Machine 2 unlocks at level 4: locked, disabled, below its slot.
    MachineBuildButton* second = kiosk->buildButtonForMachine(2);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->lockText->isVisible());
    EXPECT_NE(second->lockText->getText().find('4'), std::string::npos) << second->lockText->getText();
    EXPECT_TRUE(kiosk->buildButtonDataForMachine(2)->isDisabled());
    // Machine 1 is the player's: its button shows its level as stars.
    MachineBuildButton* owned = kiosk->buildButtonForMachine(1);
    ASSERT_NE(owned, nullptr);
    EXPECT_TRUE(owned->iconHolder->isVisible());
    EXPECT_FALSE(owned->buyCaption->isVisible());
    EXPECT_EQ(logCount("missing resource:"), 0);
}

TEST_F(KioskCustomers, HeadsUpButtonsOpenWhatTheyName) {
    KioskScene* kiosk = enterKioskAtLevel(1);
    ASSERT_NE(kiosk, nullptr);
    // The ladder's button waits for the leaderboard level.
    ButtonData* rank = kiosk->buttonWithId(KioskScene::kRankButtonId);
    ASSERT_NE(rank, nullptr);
    EXPECT_TRUE(rank->isDisabled());
    EXPECT_EQ(kiosk->buttonAt(buttonPoint(rank)), nullptr);

    // The activities (the server's events) open over the kiosk and close.
    tapButton(kiosk->buttonWithId(KioskScene::kActivitiesButtonId));
    runSeconds(0.5);
    auto* activities = dynamic_cast<PopupOpenActivity_NET*>(kiosk->getOpenPopup());
    ASSERT_NE(activities, nullptr) << "the activities button opens the activities";
    activities->animateOut();
    runSeconds(0.5);
    EXPECT_EQ(kiosk->getOpenPopup(), nullptr);

    // Catching zombies: everything is settled and the world map comes.
    tapButton(kiosk->buttonWithId(KioskScene::kCatchButtonId));
    ASSERT_TRUE(runUntil([this] { return dynamic_cast<WorldMap*>(runningScene()) != nullptr; }, 20));
    EXPECT_EQ(logCount("missing resource:"), 0);
}

// Machine 1 runs its ten products in 60 s; the player leaves for the map
// after two and comes back at 40 s: the four made meanwhile are paid and told
// to the missions, once, and the machine goes on with the seventh at 42 s.
TEST_F(KioskCustomers, WhatTheMachinesMakeWhileThePlayerIsAwayIsPaidAndCounted) {
    KioskScene* kiosk = enterKioskAtLevel(3);
    ASSERT_NE(kiosk, nullptr);
    auto progression = LevelProgressionInfo::getInstance();
    int slot = -1;
    for (size_t i = 0; i < progression->getMissions().size(); ++i)
        if (progression->getMissions()[i]->_kind == MissionKind::CertainProduct &&
            progression->getMissions()[i]->_productType == ProductsInfo::createWithProductId(500)->productType)
            slot = static_cast<int>(i);
    ASSERT_GE(slot, 0) << "level 3 asks for machine 1's products";
    ZombieMachine* machine = kiosk->machineWithId(1);
    ASSERT_NE(machine, nullptr);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(machine->addZombie(101));
    auto data = GameData::getInstance();
    const auto record = data->getMachineData(1);
    const double start = record->productionStart;
    ASSERT_TRUE(runGameUntil([&] { return record->productsMade == 2; }, 20));

    // Catching zombies: the kiosk settles (both products sold) and the map
    // comes.
    tapButton(kiosk->buttonWithId(KioskScene::kCatchButtonId));
    ASSERT_TRUE(runUntil([this] { return dynamic_cast<WorldMap*>(runningScene()) != nullptr; }, 20));
    const int cashAtLeave = data->getCash();
    const int soldAtLeave = progression->savedMissionProgress(slot);
    EXPECT_EQ(soldAtLeave, 2) << "both sold before the kiosk went";
    ASSERT_TRUE(runGameUntil([&] { return getCurrentTime() >= start + 40; }, 60));
    auto* map = dynamic_cast<WorldMap*>(runningScene());
    ASSERT_NE(map, nullptr);
    std::shared_ptr<ButtonData> toKiosk;
    for (const auto& button : map->getButtons())
        if (button->buttonId == 1) toKiosk = button;
    ASSERT_TRUE(toKiosk);
    tapButton(toKiosk.get());
    kiosk = waitForKiosk();
    ASSERT_NE(kiosk, nullptr);
    EXPECT_EQ(data->getCash(), cashAtLeave + 4 * 5) << "products 3 to 6 paid while away";
    EXPECT_EQ(data->getMachineData(1)->productsMade, 6);
    EXPECT_EQ(progression->savedMissionProgress(slot), soldAtLeave + 4) << "and told to the missions";
    EXPECT_EQ(data->getMachineData(1)->soldWhileAway, 0) << "once";

    // The seventh product comes at 42 s, a pump cycle late at most.
    machine = kiosk->machineWithId(1);
    ASSERT_NE(machine, nullptr);
    ASSERT_TRUE(runGameUntil([&] { return kiosk->getTubeProductCount() == 1; }, 10));
    EXPECT_GE(getCurrentTime(), start + 42);
    EXPECT_LE(getCurrentTime(), start + 43.6);
    EXPECT_EQ(data->getMachineData(1)->productsMade, 7);
    EXPECT_EQ(logCount("missing resource:"), 0);
}

// The same across a restart: the player leaves after two products, the game
// is ended and started again, and from 40 s on the kiosk pays and counts
// those made meanwhile, once.
TEST_F(KioskCustomers, WhatIsMadeWhileTheGameIsClosedIsPaidAndCountedOnce) {
    KioskScene* kiosk = enterKioskAtLevel(3);
    ASSERT_NE(kiosk, nullptr);
    ZombieMachine* machine = kiosk->machineWithId(1);
    ASSERT_NE(machine, nullptr);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(machine->addZombie(101));
    const double start = GameData::getInstance()->getMachineData(1)->productionStart;
    ASSERT_TRUE(runGameUntil([] { return GameData::getInstance()->getMachineData(1)->productsMade == 2; }, 20));
    tapButton(kiosk->buttonWithId(KioskScene::kCatchButtonId));
    ASSERT_TRUE(runUntil([this] { return dynamic_cast<WorldMap*>(runningScene()) != nullptr; }, 20));
    const int cashAtLeave = GameData::getInstance()->getCash();
    const int soldAtLeave = LevelProgressionInfo::getInstance()->savedMissionProgress(0);

    ASSERT_TRUE(restartProgram());
    waitForMenu();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(runGameUntil([&] { return getCurrentTime() >= start + 40; }, 60));
    // A server notice over the menu is closed first.
    if (PopupController* notice = mainMenu() ? mainMenu()->getAnnouncementPopup() : nullptr) {
        for (const auto& button : notice->getButtons())
            if (button->buttonId == PopupController::kCloseButtonId) tapNode(button->animatedNode.get());
        ASSERT_TRUE(runUntil([this] { return mainMenu()->getAnnouncementPopup() == nullptr; }));
    }
    waitForMenu();
    ASSERT_FALSE(HasFatalFailure());
    // This player's play leads back to the kiosk, which catches up as it
    // loads.
    tapMenuButton(MainMenu::kPlayButton);
    kiosk = waitForKiosk();
    ASSERT_NE(kiosk, nullptr) << "play led to " << typeid(*runningScene()).name();
    ASSERT_NE(kiosk, nullptr);
    // The menu and the loading took their time: at least products 3 to 6
    // were made while the game was closed, each paid and counted once.
    auto data = GameData::getInstance();
    const int counted = LevelProgressionInfo::getInstance()->savedMissionProgress(0) - soldAtLeave;
    EXPECT_GE(counted, 4);
    EXPECT_LE(counted, 8);
    EXPECT_EQ(data->getCash(), cashAtLeave + 5 * counted) << "paid once";
    EXPECT_EQ(data->getMachineData(1)->productsMade,
              2 + counted + kiosk->getTubeProductCount() + kiosk->getCounterProductCount());
    EXPECT_EQ(data->getMachineData(1)->soldWhileAway, 0);
    EXPECT_EQ(logCount("missing resource:"), 0);
}

// The window is minimised with a product in the pipes: the kiosk sells it at
// once and saves. Nothing runs while the window is down; what the machine
// made meanwhile is paid once and counts for the missions when the kiosk,
// built anew for the return, opens.
TEST_F(KioskCustomers, TheBackgroundSettlesAndPaysWhatIsMadeBeforeTheReturn) {
    KioskScene* kiosk = enterKioskAtLevel(3);
    ASSERT_NE(kiosk, nullptr);
    ZombieMachine* machine = kiosk->machineWithId(1);
    ASSERT_NE(machine, nullptr);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(machine->addZombie(101));
    auto data = GameData::getInstance();
    const auto record = data->getMachineData(1);
    ASSERT_TRUE(runGameUntil([&] { return kiosk->getTubeProductCount() == 1; }, 10));
    const int cash = data->getCash();
    auto progression = LevelProgressionInfo::getInstance();
    const int sold = progression->savedMissionProgress(0);

    minimise();
    EXPECT_EQ(data->getCash(), cash + 5) << "the product in the pipes is sold at once";
    EXPECT_EQ(kiosk->getTubeProductCount() + kiosk->getCounterProductCount(), 0);
    EXPECT_EQ(progression->savedMissionProgress(0), sold + 1);
    EXPECT_EQ(record->productsMade, 1);
    runSeconds(13);
    EXPECT_EQ(record->productsMade, 1) << "the game stands still while minimised";
    EXPECT_EQ(data->getCash(), cash + 5);

    kiosk->setName("kiosk before");
    restore();
    ASSERT_TRUE(runUntil(
        [&] {
            kiosk = dynamic_cast<KioskScene*>(runningScene());
            return kiosk && kiosk->getName() != "kiosk before";
        },
        60))
        << "the kiosk is built anew";
    const int made = data->getMachineData(1)->productsMade;
    EXPECT_GE(made, 3) << "13 s away make at least two more";
    EXPECT_EQ(data->getCash(), cash + made * 5) << "each paid once";
    EXPECT_EQ(progression->savedMissionProgress(0), sold + made) << "the ones made meanwhile count now";
    EXPECT_EQ(data->getMachineData(1)->soldWhileAway, 0);
    EXPECT_EQ(logCount("missing resource:"), 0);
}

// The feeding lesson of a player back from the first levels: the world goes
// down to machine 1, the player feeds it three zombies, and its first product
// takes the world back up to the stand, where the lesson ends.
TEST_F(KioskCustomers, TheFeedingLessonEndsAtTheStandWithTheFirstProduct) {
    launchWithSession();
    ASSERT_FALSE(HasFatalFailure());
    auto data = GameData::getInstance();
    data->setPlayerLevel(1);
    for (const char* flag : {"jjdibdsf0", "jjdibdsf1", "jjdibdsf2"}) data->addDoneFlag(flag);
    ASSERT_TRUE(data->saveDoneFlags());
    KioskScene* kiosk = playIntoKioskLesson(KioskScene::Lesson::ZombieUsage);
    ASSERT_NE(kiosk, nullptr);
    TutorialLayer* layer = kiosk->getTutorialLayer();
    ASSERT_NE(layer, nullptr);
    auto tapThrough = [&] {
        ASSERT_TRUE(runGameUntil([&] { return layer->isConversationRunning(); }, 10)) << "no conversation";
        for (int taps = 0; taps < 40 && layer->isConversationRunning(); ++taps) {
            ASSERT_TRUE(runGameUntil([&] { return layer->isWaitingForTap() || !layer->isConversationRunning(); }, 10));
            if (!layer->isConversationRunning()) break;
            tap(Vec2(284, 160));
            runFrames(2);
        }
    };
    tapThrough();
    const auto& offsets = kiosk->getPageOffsets();
    ASSERT_TRUE(runGameUntil([&] { return kiosk->getContentNode()->getPositionY() == offsets[1]; }, 5))
        << "the world goes down to the machine";
    tapThrough();
    runSeconds(0.6);

    // The player feeds machine 1 from the zombie list.
    ZombieMachine* machine = kiosk->machineWithId(1);
    ASSERT_NE(machine, nullptr);
    ZombieListDialog* dialog = openZombieList(kiosk, machine);
    ASSERT_NE(dialog, nullptr) << "machine 1 opens the zombie list";
    ASSERT_TRUE(pickListedZombies(dialog, 3));
    confirmFeeding(dialog);
    ASSERT_TRUE(machine->isProducing()) << "the three zombies started the run";

    ASSERT_TRUE(runGameUntil([&] { return kiosk->getTubeProductCount() == 1; }, 10)) << "no first product";
    EXPECT_FALSE(data->hasDoneFlag("jjdibdsf3")) << "not over before the world is back at the stand";
    ASSERT_TRUE(runGameUntil([&] { return data->hasDoneFlag("jjdibdsf3"); }, 3));
    EXPECT_FLOAT_EQ(kiosk->getContentNode()->getPositionY(), offsets[0]) << "back at the stand";
    EXPECT_EQ(kiosk->getLesson(), KioskScene::Lesson::None);
    EXPECT_EQ(logCount("missing resource:"), 0);
}

} // namespace
} // namespace gx::test
