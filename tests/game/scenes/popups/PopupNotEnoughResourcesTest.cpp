// The not-enough-resources popup on the real engine and the real game data:
// the coin exchange through the real game-server client against the local
// game server (success, too little plutonium, a refused charge, a reply that
// comes after the popup went), the plutonium and home-resource kinds with and
// without a store, the store offers whose purchase this build's store refuses,
// the lucky-bag substitution and the kiosk's offer pick.

#include "game/scenes/popups/PopupNotEnoughResources.h"

#include "game/services/online/SavedGameScope.h"
#include "game/ui/widgets/PopupTestSupport.h"

#include "engine/scene/ActionManager.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/core/shell/GameUtils.h"
#include "game/core/shell/ShellServices.h"
#include "game/core/shell/TextContainer.h"
#include "game/core/shell/TextManager.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/core/shell/QMNSUD.h"
#include "game/services/online/FyberHelper.h"
#include "game/services/online/GameDataNew.h"
#include "game/services/online/IAPHelper.h"
#include "game/services/online/NetDataMgr.h"
#include "game/services/online/QMStorageCloud.h"
#include "game/ui/popups/PopupTexts.h"
#include "game/services/store/IAPInfo.h"
#include "game/ui/widgets/ButtonGraphics.h"
#include "game/ui/widgets/BuyButton.h"
#include "support/game/LocalGameServer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace gx::test {
namespace {

// Tests that charge plutonium first call startServerAndSignIn(); the others never start the server
// and choose the store's state through setStore() or leave it as it is.
class PopupNotEnoughResourcesTest : public PopupTest {
protected:
    void SetUp() override {
        PopupTest::SetUp();
        _saved = std::make_unique<SavedGameScope>();
        setTipsHandler([this](const std::string& text) { tips.push_back(text); });
    }
    void TearDown() override {
        setTipsHandler(nullptr);
        if (popup) popup->removeFromParent();
        popup.reset();
        NetDataMgr::resetForTests();
        QMStorageCloud::destroyInstance();
        server.stop();
        // The product query, the purchase services and the payments flag are static, so they are
        // put back here or they would carry over into the next test.
        IAPInfo::setStoreProductQuery(nullptr);
        IAPHelper::resetServices();
        GameData::setPaymentsAllowed(false);
        _saved.reset();
        PopupTest::TearDown();
    }
    // The player has `plutonium` on the server account.
    void startServerAndSignIn(int plutonium) {
        std::string error;
        ASSERT_TRUE(server.start({}, &error)) << error;
        NetDataMgr::resetForTests();
        QMStorageCloud::destroyInstance();
        PopupController::setPlutoniumPurchases(nullptr); // the server client
        // Set before the account requests go out, because the wait below expects the account to
        // come back holding this same amount. A different balance never satisfies it and the
        // sign-in fails by timeout.
        GameData::getInstance()->getGeneralInfo()->premiumCurrency = plutonium;
        auto* net = NetDataMgr::getInstance();
        net->requestNewSession();
        net->requestAccountNew();
        net->requestAccountInfo();
        // Signed in once the account's own reply has come.
        ASSERT_TRUE(pumpUntil([plutonium] {
            auto account = GameDataNew::getInstance()->accountData;
            return account->accountInfoLoaded && account->jewel_nums == plutonium &&
                   NetDataMgr::getInstance()->getQueue().empty();
        }));
    }
    // Generous: the machine is shared with other builds.
    bool pumpUntil(const std::function<bool()>& done, double seconds = 40) {
        return pumpFramesUntil([this] { frame(1.0f / 60); }, done, seconds);
    }
    // The store's products answered (or not) and payments allowed (or not).
    void setStore(bool available, bool productsLoaded) {
        // The game data is destroyed and built anew on its next use, so that it starts under the
        // new payments setting. Values a test put into it earlier, such as the player level, must
        // be set again after this call.
        GameData::destroyInstance();
        QMNSUD::unload();
        GameData::setPaymentsAllowed(available);
        IAPInfo::destroyInstance();
        // The query answers inside the call, so the result can be checked right after the request
        // without running frames.
        IAPInfo::setStoreProductQuery([productsLoaded](const std::vector<std::string>&, IAPInfo::StoreQueryDone done) {
            done(productsLoaded, StoreProductAnswer{});
        });
        IAPInfo::getInstance()->requestProductInfoFromAppStore();
        ASSERT_EQ(IAPInfo::getInstance()->hasProductInfo(), productsLoaded);
        ASSERT_EQ(GameData::getInstance()->isStoreAvailable(), available);
    }
    // As the world map, kiosk and homeland open it: at the screen's centre.
    PopupNotEnoughResources* open(int amount, int kind) {
        // Gives null when no popup can be made. The fixture's member owns the popup, and the half
        // second of frames brings the buttons to their final place for the taps.
        popup = PopupNotEnoughResources::create(amount, kind, false);
        if (!popup) return nullptr;
        popup->setPosition(centre);
        scene->addChild(popup.get(), 800);
        popup->animateIn();
        run(0.5f);
        return popup.get();
    }
    Vec2 worldOf(const Node* node) const { return node->getParent()->convertToWorldSpace(node->getPosition()); }
    // A seed whose first draw is below 0.5 (or not).
    static unsigned seedWithFirstDraw(bool low) {
        // Seeds are searched at run time because the sequence of std::rand differs between C
        // libraries. The search has used up the first draw on return, so the caller must seed
        // again with the result.
        for (unsigned seed = 1;; ++seed) {
            std::srand(seed);
            if ((unitFromRand(std::rand()) < 0.5f) == low) return seed;
        }
    }

    LocalGameServer server;
    std::shared_ptr<PopupNotEnoughResources> popup;
    std::vector<std::string> tips;

private:
    std::unique_ptr<SavedGameScope> _saved;
};

TEST_F(PopupNotEnoughResourcesTest, CoinsShortExchangesPlutoniumForTheMissingCoins) {
    startServerAndSignIn(10);
    GameData::getInstance()->setCash(150);
    ASSERT_NE(open(400, 0), nullptr);
    EXPECT_EQ(popup->getPopupType(), 2);
    EXPECT_EQ(popup->getKind(), 0) << "no store: no lucky bag instead";
    // 400 are needed and 150 are there, so 250 are missing. One plutonium buys 100 coins and the
    // price is rounded up: 2.5 becomes 3.
    EXPECT_EQ(popup->getTitle(), formatTextKey("TEXT_UI_MISSING_COINS", {250}));
    EXPECT_EQ(popup->getExchangePrice(), 3);
    ASSERT_NE(popup->getBuyButton(), nullptr);
    EXPECT_EQ(popup->getBuyButton()->price, 3);
    EXPECT_EQ(popup->getBuyButton()->getPosition(), Vec2(110, -30));
    EXPECT_EQ(popup->getLabel()->getText(), TextManager::getInstance()->getText("TEXT_EXCHANGE_COIN_NOW"));
    EXPECT_EQ(popup->getIcon()->getPosition(), Vec2(-120, -30));

    EventRecorder events;
    events.listen("CASH_AMOUNT_UPDATED_2");
    // The server's answer is held, so that the wait is seen however fast it
    // would answer.
    server.holdReplies("account/jewelConsume");
    tap(1, worldOf(popup->getBuyButton()));
    // The held reply proves that the request reached the server, so the checks that follow see the
    // popup in the middle of its wait.
    ASSERT_TRUE(pumpUntil([this] { return server.heldReplies() > 0; }));
    EXPECT_TRUE(popup->isInputLocked()) << "waiting for the server";
    EXPECT_TRUE(popup->getBuyButton()->busy);
    EXPECT_EQ(GameData::getInstance()->getCash(), 150) << "nothing credited before the answer";
    server.releaseReplies();
    ASSERT_TRUE(pumpUntil([&] { return events.count("CASH_AMOUNT_UPDATED_2") > 0; }));
    // The full 300 coins bought are credited, not just the 250 missing: 150 + 300 = 450. The
    // account pays 3 of its 10 plutonium and keeps 7.
    EXPECT_EQ(GameData::getInstance()->getCash(), 450);
    EXPECT_EQ(GameDataNew::getInstance()->getJewelCount(), 7);
    EXPECT_TRUE(popup->isClosing());
    EXPECT_TRUE(tips.empty());
}

TEST_F(PopupNotEnoughResourcesTest, TooLittlePlutoniumForTheExchangeOpensThePlutoniumShop) {
    // One less than the price of 3 for the 250 missing coins, so the popup turns to the shop
    // without asking the server for the exchange.
    startServerAndSignIn(2);
    GameData::getInstance()->setCash(150);
    ASSERT_NE(open(400, 0), nullptr);
    std::vector<std::pair<int, int>> asked;
    auto handle =
        QMUtils::addCustomEventListenerCallWithEventCustom("OPEN_SHOP_TO_BUY_RESOURCES_2", [&](EventCustom* e) {
            auto* record = static_cast<ResourcesShortfall*>(e->getUserData());
            asked.emplace_back(record->kind, record->amount);
        });
    tap(1, worldOf(popup->getBuyButton()));
    // The record names kind 1, plutonium, but carries the 400 given to open(), neither the 250
    // missing coins nor the 3 plutonium of the price.
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{1, 400}}));
    EXPECT_TRUE(popup->isClosing());
    EXPECT_EQ(GameData::getInstance()->getCash(), 150);
}

TEST_F(PopupNotEnoughResourcesTest, ARefusedChargeShowsTheServersMessageAndCreditsNothing) {
    startServerAndSignIn(2);
    // The device believes in more plutonium than the account holds.
    GameDataNew::getInstance()->setJewelCount(50);
    GameData::getInstance()->setCash(0);
    ASSERT_NE(open(500, 0), nullptr);
    EventRecorder events;
    events.listen("CASH_AMOUNT_UPDATED_2");
    server.holdReplies("account/jewelConsume");
    tap(1, worldOf(popup->getBuyButton()));
    ASSERT_TRUE(pumpUntil([this] { return server.heldReplies() > 0; }));
    EXPECT_TRUE(popup->isInputLocked()) << "waiting for the server";
    ASSERT_FALSE(popup->isClosing()) << "the exchange went to the server, not to the shop";
    server.releaseReplies();
    ASSERT_TRUE(pumpUntil([this] { return !tips.empty(); }));
    EXPECT_FALSE(tips[0].empty());
    EXPECT_FALSE(popup->isInputLocked());
    // A refusal has to undo both the lock and the button's busy state, or the popup left open
    // could not be used again.
    EXPECT_FALSE(popup->getBuyButton()->busy);
    EXPECT_FALSE(popup->isClosing());
    EXPECT_EQ(GameData::getInstance()->getCash(), 0);
    EXPECT_EQ(events.count("CASH_AMOUNT_UPDATED_2"), 0);
}

TEST_F(PopupNotEnoughResourcesTest, AReplyAfterThePopupWentStillCreditsTheCoins) {
    startServerAndSignIn(10);
    // Starting from nothing, a balance of 200 can come only from this exchange, which costs 2 of
    // the 10 plutonium.
    GameData::getInstance()->setCash(0);
    ASSERT_NE(open(200, 0), nullptr);
    tap(1, worldOf(popup->getBuyButton()));
    // The scene goes before the server answers.
    popup->removeFromParent();
    // The fixture's reference goes while the charge is under way. The plutonium is spent on the
    // server either way, so the coins must be credited without the popup.
    popup.reset();
    run(0.1f);
    ASSERT_TRUE(pumpUntil([] { return GameData::getInstance()->getCash() == 200; }));
    EXPECT_EQ(GameDataNew::getInstance()->getJewelCount(), 8);
}

TEST_F(PopupNotEnoughResourcesTest, PlutoniumAndHomeResourceKindsWithAndWithoutAStore) {
    struct Case {
        const char* what;
        bool store;
        int kind;
        bool actionVisible;
        Vec2 glowAt;
        bool glowTurns;
        float iconScale;
        const char* event;
    };
    // Only plutonium without a store has nothing to offer: the button is hidden, and the icon and
    // glow move to the middle, where the glow turns. With a button they stand at -120 to leave it
    // room.
    const std::vector<Case> cases = {
        // The jewels' 160-point diamond is drawn 96 points wide, as the
        // other kinds' icons are.
        {"plutonium, no store", false, 1, false, {0, -30}, true, 0.6f, nullptr},
        {"plutonium, store", true, 1, true, {-120, -30}, false, 0.6f, "OPEN_SHOP_TO_BUY_RESOURCES_2"},
        {"home resources", false, 4, true, {-120, -30}, false, 0.6f, "ANIMATED_OUT_and_go_to_fac_2"},
        {"home resources, plutonium enough", false, -1, true, {-120, -30}, false, 1, "ANIMATED_OUT_and_go_to_fac_2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setStore(c.store, false);
        ASSERT_NE(open(80, c.kind), nullptr);
        EXPECT_EQ(popup->getKind(), c.kind);
        ASSERT_NE(popup->getActionButton(), nullptr);
        EXPECT_EQ(popup->getActionButton()->isVisible(), c.actionVisible);
        EXPECT_EQ(popup->getGlow()->getPosition(), c.glowAt);
        EXPECT_EQ(popup->getIcon()->getPosition(), c.glowAt) << "the icon sits off its glow";
        // An action running on the glow is what shows that it turns; a still glow has none.
        EXPECT_EQ(director->getActionManager()->getNumberOfRunningActionsInTarget(popup->getGlow()) > 0, c.glowTurns);
        EXPECT_FLOAT_EQ(popup->getIcon()->getScale(), c.iconScale);
        if (c.kind != 1) {
            EXPECT_EQ(popup->getTitle(), "资源不足");
        }
        EventRecorder events;
        events.listen("OPEN_SHOP_TO_BUY_RESOURCES_2");
        events.listen("ANIMATED_OUT_and_go_to_fac_2");
        // The hidden button is tapped as well, to show that it doesn't react.
        tap(1, worldOf(popup->getActionButton()));
        // Counts both events together, so a wrong event or an extra one fails just as a missing
        // one does.
        EXPECT_EQ(events.received.size(), c.event ? 1u : 0u);
        if (c.event) {
            EXPECT_EQ(events.received[0].name, c.event);
        }
        popup->removeFromParent();
        popup.reset();
    }
}

TEST_F(PopupNotEnoughResourcesTest, OfferPurchasesEndInTheStoresRefusalAndOnlyCloseKeepsWorking) {
    struct Case {
        int kind;
        int itemId;
        Vec2 buttonAt;
        bool buys;
    };
    // Kind 8 has item 0 and a hidden buy button, so the purchase steps are skipped for it and only
    // closing is tried.
    const std::vector<Case> cases = {{5, 4, {0, -136}, true}, {6, 1, {0, -220}, true}, {8, 0, {0, -136}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        ASSERT_NE(open(0, c.kind), nullptr);
        EXPECT_EQ(popup->getPopupType(), 3);
        EXPECT_EQ(popup->getItemId(), c.itemId);
        ASSERT_NE(popup->getBuyButton(), nullptr);
        EXPECT_EQ(popup->getBuyButton()->getPosition(), c.buttonAt);
        EXPECT_EQ(popup->getBuyButton()->isVisible(), c.buys);
        EventRecorder events;
        events.listen("EVENT_IAP_TRANSACTION_FAIL");
        if (c.buys) {
            tap(1, worldOf(popup->getBuyButton()));
            // No frames run between the tap and these checks, so the refusal must arrive within
            // the tap and already have freed the popup.
            EXPECT_EQ(events.count("EVENT_IAP_TRANSACTION_FAIL"), 1) << "no store here";
            EXPECT_FALSE(popup->isInputLocked());
            EXPECT_FALSE(popup->getBuyButton()->busy);
            EXPECT_FALSE(popup->isClosing());
        }
        auto close = popup->getButtonDataWithId(PopupController::kCloseButtonId);
        ASSERT_NE(close, nullptr);
        // Closing is tried after the refusal, which shows that a failed purchase leaves the close
        // button working.
        tap(2, worldOf(close->getGraphics().get()));
        EXPECT_TRUE(popup->isClosing());
        popup->removeFromParent();
        popup.reset();
    }
    // A success from the store closes an open offer.
    ASSERT_NE(open(0, 6), nullptr);
    // The event is sent by hand, since no purchase succeeds here; the popup closes on it without
    // having started one itself.
    QMUtils::dispatchCustomEvent("EVENT_IAP_TRANSACTION_SUCCESS");
    EXPECT_TRUE(popup->isClosing());
    EXPECT_EQ(PopupNotEnoughResources::create(0, PopupNotEnoughResources::kGiftKind, false), nullptr)
        << "no gift pack on sale";
}

TEST_F(PopupNotEnoughResourcesTest, ALuckyBagReplacesTheShortfallOnlyWithAStoreThatAnswered) {
    GameData::getInstance()->setPlayerLevel(20);
    struct Case {
        bool store;
        bool loaded;
        int minBags;
        int maxBags;
    };
    // 0.6 of 200 draws is 120.
    const std::vector<Case> cases = {{true, true, 95, 145}, {false, true, 0, 0}, {true, false, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.store << c.loaded);
        setStore(c.store, c.loaded);
        // Needed in each pass, because setStore() has just thrown away the game data that held the
        // level.
        GameData::getInstance()->setPlayerLevel(20);
        // A fixed seed gives the same draws on every run with the same C library, so the count
        // doesn't vary from run to run.
        std::srand(11);
        int bags = 0;
        // The popups are only created, never shown, and each is released at the end of its turn,
        // so the scene is not involved.
        for (int i = 0; i < 200; ++i) {
            auto made = PopupNotEnoughResources::create(0, 4, false);
            ASSERT_NE(made, nullptr);
            if (made->getKind() != 3) continue;
            ++bags;
            EXPECT_EQ(made->getItemId(), 2);
            EXPECT_EQ(made->getPopupType(), 3);
        }
        EXPECT_GE(bags, c.minBags);
        EXPECT_LE(bags, c.maxBags);
    }
}

TEST_F(PopupNotEnoughResourcesTest, TheKioskOfferFollowsPaymentsTheMonthCardAndTheOneYuanFlag) {
    struct Case {
        const char* what;
        int charged;
        bool lowDraw;
        int monthStatus;
        int expected;
    };
    // A low draw gives 7 to a player who never paid and 8 to one who did. On a high draw the first
    // gets 6, while for the second the month card decides: status 20 gives 6, and status 10 gives
    // -1, no offer. Status 10 with a low draw still gives 8.
    const std::vector<Case> cases = {
        {"never paid, low draw", 0, true, 0, 7},
        {"never paid, high draw", 0, false, 0, 6},
        {"paid, low draw", 30, true, 10, 8},
        {"paid, no month card", 30, false, 20, 6},
        {"paid, month card, nothing", 30, false, 10, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto account = GameDataNew::getInstance()->accountData;
        account->cum_charge = c.charged;
        account->monthly_card.status = static_cast<uint32_t>(c.monthStatus);
        // Seeded last, right before the pick, so that the pick's first draw is the one the seed
        // was chosen for.
        std::srand(seedWithFirstDraw(c.lowDraw));
        EXPECT_EQ(PopupNotEnoughResources::pickOfferKind(), c.expected);
    }
}

} // namespace
} // namespace gx::test
