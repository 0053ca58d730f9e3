// What the program's start-up connects between the shell, the store and the
// online services, seen as a player and the game server see it: the play
// button's account and order steps, the account button's time-stamp request,
// the store products before the kiosk, the pieces after a gift pack, and a
// profile restored from the server.

#include <gtest/gtest.h>

#include "engine/actions/TransitionScene.h"
#include "game/core/shell/Device.h"
#include "game/core/shell/TextManager.h"
#include "engine/scene/Director.h"
#include "engine/scene/events/EventDispatcher.h"
#include "engine/scene/events/EventListenerCustom.h"
#include "game/core/shell/QMUtils.h"
#include "game/scenes/shell/LoaderScene.h"
#include "game/scenes/shell/MainMenu.h"
#include "game/scenes/kiosk/KioskScene.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/data/save/OrdersAndRanks.h"
#include "game/services/online/LevelProgressionInfo.h"
#include "game/services/online/GameCenterHelper.h"
#include "game/services/online/GameDataNew.h"
#include "game/services/online/IAPHelper.h"
#include "game/ui/popups/ProfilePopupBind.h"
#include "game/scenes/popups/PopupZombieConjure.h"
#include "game/program/ProgramTestSupport.h"
#include "support/LogCapture.h"

#include <memory>
#include <string>

namespace gx::test {
namespace {

using ProgramSeams = PlayerTest;

TEST_F(ProgramSeams, PlayButtonSendsThePendingAccountAndDeliversAnOrderWhoseReplyWasLost) {
    launchWithSession();
    // An earlier run bought one summon with jewels: the server took the order,
    // but the game closed before the reply, so the order is still pending.
    auto order = std::make_shared<ProductOrderData>();
    makeOrderId(order->orderId);
    order->productId = "product0031";
    order->orderType = 19;
    order->orderValue = PopupZombieConjure::kSummonOnceButtonId;
    GameData::getInstance()->addPendingOrder(order);
    ASSERT_EQ(waitForAnswer([&order](NetCallback done) {
                  NetDataMgr::getInstance()->requestProductBuy(order->productId, order->orderId, done);
              }),
              0)
        << serverText();
    GameData::getInstance()->addPendingOrder(order);
    // A bind switch left the account record to be made again.
    GameDataNew::getInstance()->accountData->pendingAccountNew = true;
    const size_t zombies = GameData::getInstance()->getZombieCollection().size();
    const int accountsBefore = serverCalls("/account/new");

    waitForMenu();
    tapMenuButton(MainMenu::kPlayButton);
    ASSERT_TRUE(runUntil([this] {
        return serverCalls("/product/orderQuery") > 0 && GameData::getInstance()->pendingOrdersArray().empty();
    })) << serverText();
    ASSERT_TRUE(runUntil([&] { return serverCalls("/account/new") > accountsBefore; })) << serverText();

    EXPECT_EQ(serverCalls("/product/orderQuery -> 200"), 1) << serverText();
    EXPECT_EQ(GameData::getInstance()->findPendingOrderById(order->orderId), nullptr);
    EXPECT_EQ(GameData::getInstance()->getZombieCollection().size(), zombies + 1)
        << "the confirmed summon was not delivered";
    EXPECT_FALSE(GameDataNew::getInstance()->accountData->pendingAccountNew);
}

TEST_F(ProgramSeams, PlayButtonWithNothingPendingAsksNothing) {
    launchWithSession();
    const int accountsBefore = serverCalls("/account/new");
    waitForMenu();
    tapMenuButton(MainMenu::kPlayButton);
    runSeconds(2);
    EXPECT_EQ(serverCalls("/product/orderQuery"), 0) << serverText();
    EXPECT_EQ(serverCalls("/account/new"), accountsBefore) << serverText();
}

TEST_F(ProgramSeams, BoundAccountButtonAsksTheProfileTimeStampThenOpensThePopup) {
    // The answer's arrival is read from the reply lines, shown with --verbose.
    ScopedLogLevel verbose(gx::LogLevel::Debug);
    launchWithSession();
    bindAccount();
    waitForMenu();
    tapMenuButton(MainMenu::kSettingsButton);
    runSeconds(1.0);
    ASSERT_TRUE(mainMenu()->isSettingsOpen());
    auto accountPopup = [this] {
        return findNode([](gx::Node* node) { return dynamic_cast<ProfilePopupBind*>(node) != nullptr; });
    };
    // Not before the server's answer: the popup is never up while the game
    // has not received it (on a busy machine the answer may arrive within the
    // tap's own frames, so the order is what is checked, frame by frame).
    bool openedUnanswered = false;
    auto popupUp = [&] {
        const bool up = accountPopup() != nullptr;
        if (up && logCount("succeed profile/lastTS") == 0) openedUnanswered = true;
        return up;
    };
    tapMenuButton(MainMenu::kAccountButton);
    popupUp();
    ASSERT_TRUE(runUntil(popupUp)) << "the account popup never opened";
    EXPECT_FALSE(openedUnanswered) << "the account popup opened before the server's answer";
    EXPECT_EQ(serverCalls("/profile/lastTS"), 1) << serverText();
}

TEST_F(ProgramSeams, StoreProductsAreAskedForBeforeTheKioskLoads) {
    // The store bridge's answers are traces of the verbose level.
    ScopedLogLevel verbose(gx::LogLevel::Debug);
    launchWithSession(false);
    // The catalogue asked once when the menu's services started.
    const int atMenu = logCount("Store: no product information");
    EXPECT_GE(atMenu, 1);
    // The new player is sent towards the kiosk: the loading scene asks again.
    bool askedInLoader = false;
    ASSERT_TRUE(runUntil(
        [&] {
            if (logCount("Store: no product information") > atMenu)
                askedInLoader = askedInLoader || dynamic_cast<LoaderScene*>(runningScene()) != nullptr;
            return dynamic_cast<KioskScene*>(runningScene()) != nullptr;
        },
        60));
    EXPECT_EQ(logCount("Store: no product information"), atMenu + 1);
    EXPECT_TRUE(askedInLoader) << "the store was not asked while the loading scene prepared the kiosk";
}

TEST_F(ProgramSeams, APackPurchaseReachesTheStoreWhichSaysItIsNotPossibleHere) {
    ScopedLogLevel verbose(gx::LogLevel::Debug);
    launchWithSession();
    waitForMenu();
    const int cash = GameData::getInstance()->getCash();
    int failures = 0;
    auto listener = QMUtils::addCustomEventListenerCallWithVoid("EVENT_IAP_TRANSACTION_FAIL", [&] { ++failures; });
    resetNativeDialogs();

    IAPHelper::getInstance()->buyIAPWithId(10);
    EXPECT_EQ(logCount("Store: purchase of"), 1);
    EXPECT_EQ(failures, 0) << "the store answers on a later frame";
    ASSERT_TRUE(runUntil([&] { return failures > 0; }));
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(getLastNativeDialog().message,
              TextManager::getInstance()->getText("TEXT_IAP_PURCHASE_NOT_POSSIBLE_HERE"));
    EXPECT_EQ(GameData::getInstance()->getCash(), cash) << "nothing granted";
    Director::getInstance()->getEventDispatcher()->removeEventListener(listener.get());
}

TEST_F(ProgramSeams, AGiftPackAsksForThePiecesAndTheSecondOneRebuildsTheMissions) {
    launchWithSession();
    struct Case {
        int itemId;
        bool rebuildsMissions;
    };
    for (const Case& c : {Case{10, false}, Case{11, true}}) {
        const int pieces = serverCalls("/piece/info");
        // Holding the records keeps a rebuilt list from reusing their places.
        const auto missionsBefore = LevelProgressionInfo::getInstance()->getMissions();
        // The store's answer to a completed payment.
        IAPHelper::getInstance()->onPurchaseCompleted(0, "", IAPHelper::services().productIdForItemId(c.itemId));
        ASSERT_TRUE(runUntil([&] { return serverCalls("/piece/info") > pieces; })) << c.itemId << serverText();
        const bool rebuilt = LevelProgressionInfo::getInstance()->getMissions() != missionsBefore;
        EXPECT_EQ(rebuilt, c.rebuildsMissions) << c.itemId;
        // The purchase's dialog, answered.
        EXPECT_EQ(getOpenNativeDialogCount(), 1) << c.itemId;
        queueNativeDialogAnswer(0);
        runFrames(2);
    }
}

// A super-zombie piece (machine part 7) picked up in a boss hunt is kept by
// the game server: the pickup's step sends it as "piece0003", and the
// server's count comes back to the account.
TEST_F(ProgramSeams, APickedUpSuperZombiePieceGoesToTheServerAsItsPiece) {
    launchWithSession();
    waitForMenu();
    const int sent = serverCalls("/piece/get -> 200");
    GameData::getInstance()->addMachinePartWithId(7, 2);
    // The reply is taken in on a frame after the server has answered.
    EXPECT_TRUE(runUntil([] {
        const auto& pieces = GameDataNew::getInstance()->accountData->pieces;
        const auto it = pieces.find("piece0003");
        return it != pieces.end() && it->second == 2;
    })) << serverText();
    EXPECT_EQ(serverCalls("/piece/get -> 200"), sent + 1) << serverText();
    EXPECT_EQ(logCount("not sent: no game server"), 0);
}

TEST_F(ProgramSeams, ARestoredProfileBringsBackItsGameCenterProgressAndRebuildsTheMenu) {
    launchWithSession();
    waitForMenu();
    GameCenterHelper::getInstance()->setAchievementProgress(19, 3);
    ASSERT_EQ(waitForAnswer([](NetCallback done) { NetDataMgr::getInstance()->requestProfileUpload(done); }), 0)
        << serverText();
    GameCenterHelper::getInstance()->setAchievementProgress(19, 5);
    ASSERT_EQ(GameCenterHelper::getInstance()->findAchievement(19)->progress, 5);
    // The menu before the restore, marked (a new one may take its address).
    ASSERT_NE(mainMenu(), nullptr);
    mainMenu()->setName("menu before the restore");

    ASSERT_EQ(waitForAnswer([](NetCallback done) { NetDataMgr::getInstance()->requestProfileDownload(done); }), 0)
        << serverText();
    // The player confirms the download.
    ASSERT_TRUE(runUntil([] { return getOpenNativeDialogCount() == 1; }));
    EXPECT_EQ(getLastNativeDialog().buttons.size(), 2u);
    runSeconds(0.3);
    ASSERT_TRUE(answerAlert("覆盖"));
    bool loaderSeen = false;
    ASSERT_TRUE(runUntil(
        [&] {
            loaderSeen = loaderSeen || dynamic_cast<LoaderScene*>(runningScene()) != nullptr;
            return loaderSeen && mainMenu() != nullptr;
        },
        30))
        << "no switch to the main menu after the restore";
    EXPECT_NE(mainMenu()->getName(), "menu before the restore") << "the menu was not rebuilt";
    EXPECT_EQ(GameCenterHelper::getInstance()->findAchievement(19)->progress, 3)
        << "the profile's Game Center section was not restored";
}

} // namespace
} // namespace gx::test
