// The kiosk's first boost is on the house: a new player's kiosk record still
// owes it, so the machine popup the lesson points at offers the boost for
// free. The button reads "free" with no price and no currency picture; a tap
// finishes the run without asking the server for a jewel, and the kiosk
// remembers that the free boost is used (the next boost has its price).
// The lesson's arrow belongs to the popup: it waits while another popup
// covers it.

#include "KioskPlayer.h"

#include "engine/platform/Screenshot.h"
#include "engine/text/Label.h"
#include "game/core/shell/Clock.h"
#include "game/core/shell/SaveLoadWrapper.h"
#include "game/core/shell/TextManager.h"
#include "game/data/save/GameDataRecords.h"
#include "game/scenes/kiosk/KioskScene.h"
#include "game/scenes/kiosk/ZombieMachine.h"
#include "game/scenes/shop/PopupMachine.h"
#include "game/services/online/GameDataNew.h"
#include "game/ui/popups/ProfilePopupBind.h"
#include "game/ui/tutorial/TutorialLayer.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/ui/widgets/BuyButton.h"

#include <string>
#include <vector>

namespace gx::test {
namespace {

class KioskFreeBoost : public KioskPlayer {
protected:
    // Machine 1 fed its three zombies at a level-3 kiosk (where the lesson
    // points at the running machine), then a finger on it once the run has
    // gone a few seconds: the boost popup, or null with a failure.
    PopupMachine* openBoostOfARunningMachine(KioskScene*& kiosk) {
        kiosk = enterKioskWithOnlyZombies(3, 101, 3);
        if (!kiosk) {
            ADD_FAILURE() << "no kiosk";
            return nullptr;
        }
        ZombieMachine* machine = kiosk->machineWithId(1);
        if (!machine) {
            ADD_FAILURE() << "no machine 1";
            return nullptr;
        }
        showFloorOne();
        ZombieListDialog* dialog = openZombieList(kiosk, machine);
        if (!dialog || !pickListedZombies(dialog, 3)) {
            ADD_FAILURE() << "the machine's zombie list did not take the three zombies";
            return nullptr;
        }
        confirmFeeding(dialog);
        if (!machine->isProducing()) {
            ADD_FAILURE() << "the run did not start";
            return nullptr;
        }
        runSeconds(4);
        tapNode(machine->getBody());
        runSeconds(0.8);
        auto* popup = dynamic_cast<PopupMachine*>(kiosk->getOpenPopup());
        if (!popup) ADD_FAILURE() << "a running machine opens its boost popup";
        return popup;
    }

    static bool pricedInJewels(BuyButton* button) {
        return button->priceLabel && button->priceLabel->isVisible() && button->iconHolder &&
               button->iconHolder->isVisible();
    }
};

TEST_F(KioskFreeBoost, TheLessonsBoostIsFreeAndUsedOnce) {
    KioskScene* kiosk = nullptr;
    PopupMachine* popup = openBoostOfARunningMachine(kiosk);
    ASSERT_NE(popup, nullptr);
    auto data = GameData::getInstance();
    ASSERT_TRUE(data->getKioskData()->freeBoostPending) << "a new kiosk owes the first boost";
    const int jewels = GameDataNew::getInstance()->getJewelCount();

    // The lesson's arrow points at a button that says it is free.
    BuyButton* boost = popup->getBoostButton();
    ASSERT_NE(boost, nullptr);
    ASSERT_TRUE(isShown(boost));
    EXPECT_TRUE(popup->isHintArrowShown());
    TutorialLayer* lesson = kiosk->getTutorialLayer();
    ASSERT_TRUE(lesson->isUiArrowShown());
    // The arrow is seen, and it points at the button.
    ASSERT_NE(lesson->getUiArrow(), nullptr);
    EXPECT_EQ(whyNotSeen(lesson->getUiArrow().get()), "");
    EXPECT_LE(lesson->getUiArrowHolder()
                  ->convertToWorldSpaceAR(Vec2::ZERO)
                  .distance(boost->convertToWorldSpaceAR(Vec2::ZERO)),
              1)
        << "the arrow points elsewhere";
    ASSERT_NE(boost->captionLabel, nullptr);
    EXPECT_TRUE(boost->captionLabel->isVisible());
    EXPECT_EQ(boost->captionLabel->getString(), TextManager::getInstance()->getText("TEXT_MACHINE_BOOST_FREE"));
    EXPECT_EQ(boost->captionLabel->getString(), "免费");
    EXPECT_FALSE(pricedInJewels(boost)) << "the free boost shows a price of " << boost->price;
    EXPECT_EQ(whyNotSeen(boost->captionLabel.get()), "");
    int width = 0, height = 0;
    const std::vector<unsigned char> frame = readFrame(&width, &height);
    ASSERT_FALSE(frame.empty());
    EXPECT_TRUE(writeScreenshotPNG(buildPictureFolder("screens") + "kiosk_free_boost.png", width, height, frame));

    // A finger on it finishes the run at once, for nothing.
    const double now = getCurrentTime();
    ASSERT_TRUE(tapButton(popup->getButtonDataWithId(PopupMachine::kBoostButtonId).get()));
    runSeconds(1);
    ZombieMachine* machine = kiosk->machineWithId(1);
    EXPECT_TRUE(machine->getMachineData()->boosted || !machine->isProducing()) << "the run did not finish";
    EXPECT_EQ(kiosk->getOpenPopup(), nullptr) << "the popup closes after the boost";
    EXPECT_EQ(GameDataNew::getInstance()->getJewelCount(), jewels) << "the free boost cost jewels";
    EXPECT_EQ(serverCalls("/account/jewelConsume"), 0);
    EXPECT_EQ(serverCalls("/product/buy"), 0);

    // Used: the kiosk no longer owes it, as saved.
    EXPECT_FALSE(data->getKioskData()->freeBoostPending);
    EXPECT_NEAR(data->getKioskData()->freeBoostTime, now, 5);
    EXPECT_FALSE(kiosk->getTutorialLayer()->isUiArrowShown());
    const ValueMap saved = qm::SaveLoadWrapper::loadDictionary("ujfhvndjnjn");
    ASSERT_EQ(saved.count("gngjjgde7"), 1u);
    EXPECT_FALSE(saved.at("gngjjgde7").asBool()) << "the used free boost was not saved";
}

// Once the free boost is used, the next run's boost has its price again.
TEST_F(KioskFreeBoost, AfterTheFreeBoostTheNextOneHasItsPrice) {
    KioskScene* kiosk = enterKioskWithOnlyZombies(3, 101, 6);
    ASSERT_NE(kiosk, nullptr);
    ZombieMachine* machine = kiosk->machineWithId(1);
    ASSERT_NE(machine, nullptr);
    showFloorOne();
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "first run" : "second run");
        PopupMachine* popup = feedAndOpenMachine(kiosk, machine, 3);
        ASSERT_NE(popup, nullptr);
        BuyButton* boost = popup->getBoostButton();
        if (run == 0) {
            EXPECT_TRUE(popup->isBoostFree());
            EXPECT_FALSE(pricedInJewels(boost));
            ASSERT_TRUE(tapButton(popup->getButtonDataWithId(PopupMachine::kBoostButtonId).get()));
            runSeconds(1);
            ASSERT_EQ(kiosk->getOpenPopup(), nullptr);
            // The boosted run hands over its products; the machine is idle
            // again once they are out.
            ASSERT_TRUE(runGameUntil([machine] { return !machine->isProducing(); }, 30));
            runSeconds(2);
        } else {
            EXPECT_FALSE(popup->isBoostFree());
            EXPECT_TRUE(pricedInJewels(boost)) << "the second boost has no price";
            EXPECT_GE(boost->price, 1);
        }
    }
}

// A bound account's hourly check for a newer save answers just as the player
// opens the lesson's boost popup: the account popup opens over the boost
// popup while it is still growing. The lesson's arrow, shown once the boost
// popup is open, is not drawn over the account popup; the account popup's
// close button closes only that popup, and the boost popup is on top again
// with the arrow pointing at its boost button.
TEST_F(KioskFreeBoost, TheLessonsArrowWaitsUnderAPopupOpenedOverTheBoost) {
    KioskScene* kiosk = enterKioskAtLevel(3, [this] {
        bindAccount();
        auto data = GameData::getInstance();
        data->setZombieCollection({});
        data->addZombiesToCollection(101, 3);
    });
    ASSERT_NE(kiosk, nullptr);
    ZombieMachine* machine = kiosk->machineWithId(1);
    ASSERT_NE(machine, nullptr);
    TutorialLayer* lesson = kiosk->getTutorialLayer();
    ASSERT_NE(lesson, nullptr);

    // An hour of play; the check goes out and its answer waits.
    server.holdReplies("/profile/lastTS");
    // Frames of a second each: the kiosk's own timers care for no finer step.
    for (int second = 0;
         second < 62 * 60 && server.heldReplies() == 0 && GameData::getInstance()->getMiscData()->playMinutes < 62;
         ++second)
        runFrames(1, 1.0);
    ASSERT_TRUE(runUntil([this] { return server.heldReplies() > 0; })) << "no hourly check: " << serverText();

    showFloorOne();
    ZombieListDialog* dialog = openZombieList(kiosk, machine);
    ASSERT_TRUE(dialog && pickListedZombies(dialog, 3));
    confirmFeeding(dialog);
    ASSERT_TRUE(machine->isProducing());
    runSeconds(4);
    tapNode(machine->getBody());
    server.releaseReplies();
    ProfilePopupBind* account = nullptr;
    ASSERT_TRUE(runUntil([&] {
        account = dynamic_cast<ProfilePopupBind*>(kiosk->getOpenPopup());
        return account && account->hasAnimatedIn();
    })) << "the account popup did not open";
    auto* popup =
        dynamic_cast<PopupMachine*>(findNode([](Node* node) { return dynamic_cast<PopupMachine*>(node) != nullptr; }));
    ASSERT_NE(popup, nullptr) << "the boost popup under the account popup";
    ASSERT_TRUE(popup->isBoostFree());
    runSeconds(1);
    int width = 0, height = 0;
    const std::vector<unsigned char> frame = readFrame(&width, &height);
    EXPECT_TRUE(
        writeScreenshotPNG(buildPictureFolder("screens") + "kiosk_boost_under_account.png", width, height, frame));
    EXPECT_TRUE(popup->isHintArrowShown()) << "the lesson points at the boost";
    // The account popup's frame stands alone: no edge of the boost popup
    // shows round it.
    if (isShown(popup)) {
        const Rect frame = drawnBox(account->getFrame().get());
        const Rect under = drawnBox(popup->getFrame().get());
        EXPECT_TRUE(frame.containsPoint(under.origin) && frame.containsPoint(Vec2(under.getMaxX(), under.getMaxY())))
            << "the boost popup (" << under.origin.x << ", " << under.origin.y << ", " << under.size.width << " x "
            << under.size.height << ") shows round the account popup (" << frame.origin.x << ", " << frame.origin.y
            << ", " << frame.size.width << " x " << frame.size.height << ")";
    }
    Node* arrow = lesson->getUiArrow().get();
    EXPECT_FALSE(lesson->isUiArrowShown() && arrow && isShown(arrow) && isDrawnOver(arrow, account))
        << "the lesson's arrow is drawn over the account popup";

    ASSERT_TRUE(closeTopPopup(kiosk, PopupController::kCloseButtonId));
    runSeconds(1);
    ASSERT_EQ(kiosk->getOpenPopup(), popup) << "the boost popup is on top again";
    ASSERT_TRUE(lesson->isUiArrowShown());
    ASSERT_NE(lesson->getUiArrow(), nullptr);
    EXPECT_EQ(whyNotSeen(lesson->getUiArrow().get()), "") << "the arrow is back";
    EXPECT_LE(lesson->getUiArrowHolder()
                  ->convertToWorldSpaceAR(Vec2::ZERO)
                  .distance(popup->getBoostButton()->convertToWorldSpaceAR(Vec2::ZERO)),
              1)
        << "the arrow points at the boost";
}

} // namespace
} // namespace gx::test
