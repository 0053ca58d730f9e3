// The purchase flow of buy buttons with the real game data in a temporary
// folder: coins and plutonium against short and enough balances and home
// resources, the shortfall records and events, the sounds, the spent-coins
// count, both values of the store-available flag, and plutonium purchases
// that wait for the server (loader, lock, an error keeps the order, the next
// press asks about that order).

#include "game/ui/widgets/PopupTestSupport.h"

#include "engine/files/FileUtils.h"
#include "engine/scene/Sprite.h"
#include "game/core/shell/ShellServices.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/core/shell/QMNSUD.h"
#include "game/ui/widgets/BuyButton.h"
#include "platform/bridges/StoreBridge.h"
#include "support/TempFolder.h"

namespace gx::test {
namespace {

// The game server's side of plutonium purchases, as the server client
// presents it: a balance, and requests that the test answers.
class ServerPurchases : public PlutoniumPurchases {
public:
    int getJewelCount() const override { return jewels; }
    // Records the request and parks the callback instead of calling it, so a test can look at the
    // waiting state before it answers. There is one slot for the callback: a second request sent
    // before the answer would replace the first callback, which would then never run.
    void requestJewelConsume(int amount, const std::shared_ptr<ProductOrderData>& order, Answer answer) override {
        requests.push_back({"consume", std::to_string(amount), order});
        pending = std::move(answer);
    }
    void requestOrderQuery(const std::shared_ptr<ProductOrderData>& order, Answer answer) override {
        requests.push_back({"query", order->productId, order});
        pending = std::move(answer);
    }
    void requestProductBuy(const std::string& productId, const std::shared_ptr<ProductOrderData>& order,
                           Answer answer) override {
        requests.push_back({"buy", productId, order});
        pending = std::move(answer);
    }
    // Ends the wait with a result; the tests use 0 for success and 17 for an error. The callback
    // is moved out and the slot cleared before the call, so a callback that sends a new request
    // keeps its own answer waiting. With nothing pending the call does nothing.
    void answer(int code, const std::string& message) {
        auto a = std::move(pending);
        pending = nullptr;
        if (a) a(code, message);
    }
    struct Request {
        std::string kind;
        // The amount as text for "consume", the product id for "query" and "buy".
        std::string detail;
        std::shared_ptr<ProductOrderData> order;
    };
    // Set directly by the tests. An answered purchase does not lower it.
    int jewels = 0;
    std::vector<Request> requests;
    Answer pending;
};

// Gives its orders predictable ids, so a test can tell a reused order from a new one: the first
// order made for button 7 is "order-7-1", and another made after it would be "order-7-2".
class BuyingPopup : public TestPopup {
public:
    using TestPopup::TestPopup;
    std::shared_ptr<ProductOrderData> createOrderForButton(int buttonId) override {
        auto order = std::make_shared<ProductOrderData>();
        order->orderId = "order-" + std::to_string(buttonId) + "-" + std::to_string(++ordersMade);
        return order;
    }
    // Counts over the whole popup, not per button.
    int ordersMade = 0;
};

class PopupPurchaseTest : public PopupTest {
protected:
    // The writable path has to point at the temporary folder before restartData creates the
    // GameData instance. The fixture keeps its own pointer to the server so that tests can read
    // its requests and answer them.
    void SetUp() override {
        PopupTest::SetUp();
        folder = makeTempDir("purchase");
        FileUtils::getInstance()->setWritablePath(folder);
        restartData(false);
        server = std::make_shared<ServerPurchases>();
        PopupController::setPlutoniumPurchases(server);
        setTipsHandler([this](const std::string& text) { tips.push_back(text); });
    }
    // The tips handler captures this fixture, and the purchase server is set through a static
    // call, so both are cleared before the fixture goes away. The game data is dropped while its
    // folder still exists.
    void TearDown() override {
        setTipsHandler(nullptr);
        PopupController::setPlutoniumPurchases(nullptr);
        popup.reset();
        GameData::destroyInstance();
        QMNSUD::unload();
        GameData::setPaymentsAllowed(false);
        removeTree(folder);
        PopupTest::TearDown();
    }
    // Sets the flag while no GameData instance exists, then checks that the fresh instance reports
    // it. A failed ASSERT here leaves just this helper; the calling test goes on.
    void restartData(bool storeAvailable) {
        GameData::destroyInstance();
        QMNSUD::unload();
        GameData::setPaymentsAllowed(storeAvailable);
        ASSERT_EQ(GameData::getInstance()->isStoreAvailable(), storeAvailable);
    }
    void openBuyingPopup() {
        TestPopup::Config config;
        // The type is the suffix of the event names the tests listen for, such as
        // "NOT_ENOUGH_RESOURCES_11".
        config.type = 11;
        config.size = Size(400, 300);
        popup = qm_node_allocator<BuyingPopup>::create(config);
        ASSERT_TRUE(popup);
        scene->addChild(popup.get());
        popup->animateIn();
        // Lets the opening animation run before a test taps.
        run(0.35f);
    }
    // Puts the button at the origin, where a tap on centre reaches it. A test with two buttons has
    // to move them apart.
    std::shared_ptr<BuyButton> addBuy(int type, int id, int price) {
        auto button = popup->addBuyButton(type, id, price);
        button->setPosition(0, 0);
        return button;
    }
    void setStock(int cash, int power, int laboratory, int water, int smelting) {
        auto data = GameData::getInstance();
        data->setCash(cash);
        data->setPowerAmount(power);
        data->setLaboratoryAmount(laboratory);
        data->setWaterAmount(water);
        // Smelting is set through an adding call, so the difference is passed: holding 6 and
        // wanting 10 adds 4, holding 10 and wanting 0 adds -10.
        data->addSmeltingAmount(smelting - data->getSmeltingAmount());
    }

    std::string folder;
    std::shared_ptr<ServerPurchases> server;
    std::shared_ptr<BuyingPopup> popup;
    std::vector<std::string> tips;
};

// Keeps copies of what the listener read during the event, since the record comes as a raw
// pointer. The separate flag tells a missing shortfall from one that is all zeros.
struct ShortfallSeen {
    int events = 0;
    int kind = 0;
    int amount = 0;
    bool hasShortfall = false;
    std::array<int, 4> shortfall{};
};

TEST_F(PopupPurchaseTest, PurchaseTable) {
    struct Case {
        const char* what;
        bool plutonium;
        // Coins or plutonium, depending on the flag above.
        int balance;
        bool withCost; // costs 10 power, 4 smelting
        int power;
        // Expected: paid, or refused with kind, amount and shortfall.
        bool paid;
        // In these rows 0 means coins are short and 1 plutonium. When just the resources are
        // short, a coin button reports 4 and a plutonium button -1.
        int kind;
        // The full price, not the missing part: with 50 of 100 the record says 100. It is 0 when
        // the balance was enough.
        int amount;
        bool hasShortfall;
        // With 10 needed and 5 held this is 5.
        int powerShort;
    };
    const Case cases[] = {
        {"coins enough", false, 150, false, 0, true, 0, 0, false, 0},
        {"coins enough with resources", false, 150, true, 20, true, 0, 0, false, 0},
        {"coins short", false, 50, false, 0, false, 0, 100, false, 0},
        {"coins short, resources short", false, 50, true, 5, false, 0, 100, true, 5},
        {"coins enough, resources short", false, 150, true, 5, false, 4, 0, false, 0},
        {"plutonium enough", true, 150, false, 0, true, 0, 0, false, 0},
        {"plutonium short", true, 50, false, 0, false, 1, 100, false, 0},
        {"plutonium short, resources short", true, 50, true, 5, false, 1, 100, true, 5},
        {"plutonium enough, resources short", true, 150, true, 5, false, -1, 0, true, 5},
    };
    // The rows share one GameData instance, so stocks are reset for each row and the lifetime
    // count is compared as a difference.
    restartData(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openBuyingPopup();
        // Plutonium rows get 1000 coins, so coins cannot cause their refusal. The 10 smelting
        // covers the cost of 4, which leaves power as the one resource that can be short.
        setStock(c.plutonium ? 1000 : c.balance, c.power, 0, 0, 10);
        server->jewels = c.plutonium ? c.balance : 0;
        server->requests.clear();
        auto button = addBuy(c.plutonium ? 51 : 50, 7, 100);
        if (c.withCost) button->setResourceCost(std::make_shared<ResourceCost>(ResourceCost{10, 0, 0, 4}));
        ShortfallSeen seen;
        EventRecorder events;
        events.listen("CASH_AMOUNT_UPDATED_11");
        auto handle =
            QMUtils::addCustomEventListenerCallWithEventCustom("NOT_ENOUGH_RESOURCES_11", [&seen](EventCustom* e) {
                auto* record = static_cast<ResourcesShortfall*>(e->getUserData());
                ++seen.events;
                seen.kind = record->kind;
                seen.amount = record->amount;
                seen.hasShortfall = record->shortfall != nullptr;
                // The record may carry no shortfall; the array then stays at zeros.
                if (record->shortfall) seen.shortfall = *record->shortfall;
            });
        auto data = GameData::getInstance();
        const int cashBefore = data->getCash();
        const int64_t spentBefore = data->getGeneralInfo()->usedCoinsLifetime;
        experimental::AudioEngine::stopAll(); // only the purchase's own sound counts
        const int soundsBefore = soundsStarted();

        tap(1, centre);

        // Plutonium is not settled by the press: the button stays busy and the popup locked until
        // the answer. No product id is set here, so the request is a "consume" of the price rather
        // than a "buy".
        if (c.paid && c.plutonium) {
            ASSERT_EQ(server->requests.size(), 1u);
            EXPECT_EQ(server->requests[0].kind, "consume");
            EXPECT_EQ(server->requests[0].detail, "100");
            EXPECT_TRUE(button->busy);
            EXPECT_TRUE(popup->isInputLocked());
            server->answer(0, "");
            EXPECT_FALSE(button->busy);
            EXPECT_FALSE(popup->isInputLocked());
        }
        if (c.paid) {
            EXPECT_EQ(popup->purchases, (std::vector<int>{7}));
            EXPECT_EQ(events.count("CASH_AMOUNT_UPDATED_11"), 1);
            EXPECT_EQ(seen.events, 0);
            EXPECT_EQ(soundsStarted() - soundsBefore, 1); // the purchase sound
            if (!c.plutonium) {
                EXPECT_EQ(data->getCash(), cashBefore - 100);
                EXPECT_EQ(data->getGeneralInfo()->usedCoinsLifetime - spentBefore, 100);
            }
            // The paid row with a cost goes from 20 to 10 power and from 10 to 6 smelting.
            if (c.withCost) {
                EXPECT_EQ(data->getPowerAmount(), c.power - 10);
                EXPECT_EQ(data->getSmeltingAmount(), 6);
            }
        } else {
            EXPECT_TRUE(popup->purchases.empty());
            // A plutonium refusal is decided from the local balance and stocks, without asking the
            // server.
            EXPECT_TRUE(server->requests.empty());
            EXPECT_EQ(data->getCash(), cashBefore);
            EXPECT_EQ(events.count("CASH_AMOUNT_UPDATED_11"), 0);
            EXPECT_EQ(soundsStarted() - soundsBefore, 1); // the no-credit sound
            ASSERT_EQ(seen.events, 1);
            EXPECT_EQ(seen.kind, c.kind);
            EXPECT_EQ(seen.amount, c.amount);
            EXPECT_EQ(seen.hasShortfall, c.hasShortfall);
            if (c.hasShortfall) {
                EXPECT_EQ(seen.shortfall, (std::array<int, 4>{c.powerShort, 0, 0, 0}));
            }
            // The opener shows its own popup over this one.
            EXPECT_TRUE(popup->isInputLocked());
        }
        experimental::AudioEngine::stopAll();
        // The popup leaves the scene and the pool is drained, so the next row's tap at the same
        // spot meets its own popup.
        popup->removeFromParent();
        popup.reset();
        drainPool();
    }
}

// Without the store a refused purchase still tells the opener what is
// missing (coins here), so that it can say so: a refusal that only played
// its sound read as a broken button.
TEST_F(PopupPurchaseTest, WithoutTheStoreARefusalStillReportsTheShortfall) {
    initStoreBridge();
    restartData(storeCanMakePayments());
    // Confirms the precondition: if the bridge allowed payments, the rest would check the wrong
    // case.
    EXPECT_FALSE(GameData::getInstance()->isStoreAvailable());
    openBuyingPopup();
    setStock(10, 0, 0, 0, 0);
    addBuy(50, 7, 100);
    ShortfallSeen seen;
    auto handle =
        QMUtils::addCustomEventListenerCallWithEventCustom("NOT_ENOUGH_RESOURCES_11", [&seen](EventCustom* e) {
            auto* record = static_cast<ResourcesShortfall*>(e->getUserData());
            ++seen.events;
            seen.kind = record->kind;
            seen.amount = record->amount;
        });
    experimental::AudioEngine::stopAll();
    const int soundsBefore = soundsStarted();
    tap(1, centre);
    EXPECT_EQ(soundsStarted() - soundsBefore, 1);
    ASSERT_EQ(seen.events, 1);
    EXPECT_EQ(seen.kind, 0);
    // The whole price again, although 10 coins are held.
    EXPECT_EQ(seen.amount, 100);
    EXPECT_TRUE(popup->isInputLocked()) << "the opener shows its popup over this one";
    EXPECT_TRUE(popup->purchases.empty());
    EXPECT_EQ(GameData::getInstance()->getCash(), 10);
}

TEST_F(PopupPurchaseTest, ServerErrorKeepsTheOrderAndTheNextPressAsksAboutIt) {
    openBuyingPopup();
    server->jewels = 500;
    auto button = addBuy(51, 7, 100);
    // With a product id set, the press sends "buy" with that id instead of "consume".
    popup->getButtonDataWithId(7)->productId = "pack.plutonium.1";

    tap(1, centre);
    ASSERT_EQ(server->requests.size(), 1u);
    EXPECT_EQ(server->requests[0].kind, "buy");
    EXPECT_EQ(server->requests[0].detail, "pack.plutonium.1");
    // The order is already stored while the answer is outstanding, so it can be found again if the
    // purchase fails.
    auto stored = GameData::getInstance()->findPendingOrderByProductId("pack.plutonium.1");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->orderId, "order-7-1");
    // Waiting: loader shown, the popup refuses touches, the button is busy.
    EXPECT_TRUE(button->spinner->isVisible());
    EXPECT_TRUE(popup->isInputLocked());
    // A press during the wait must not send a second request.
    tap(1, centre);
    EXPECT_EQ(server->requests.size(), 1u);

    server->answer(17, "server says no");
    EXPECT_EQ(tips, (std::vector<std::string>{"server says no"}));
    EXPECT_FALSE(popup->isInputLocked());
    EXPECT_FALSE(button->spinner->isVisible());
    EXPECT_TRUE(popup->purchases.empty());
    EXPECT_TRUE(GameData::getInstance()->findPendingOrderByProductId("pack.plutonium.1"));

    tap(1, centre);
    ASSERT_EQ(server->requests.size(), 2u);
    EXPECT_EQ(server->requests[1].kind, "query");
    // The same order as before; a newly made one would end in 2.
    EXPECT_EQ(server->requests[1].order->orderId, "order-7-1");
    EventRecorder events;
    events.listen("CASH_AMOUNT_UPDATED_11");
    // Counted from after the press, so the one sound expected below comes from the successful
    // answer.
    const int soundsBefore = soundsStarted();
    server->answer(0, "");
    EXPECT_EQ(popup->purchases, (std::vector<int>{7}));
    EXPECT_EQ(events.count("CASH_AMOUNT_UPDATED_11"), 1);
    EXPECT_EQ(soundsStarted() - soundsBefore, 1);
}

TEST_F(PopupPurchaseTest, OpenShopToBuyResourcesClosesThePopup) {
    openBuyingPopup();
    ShortfallSeen seen;
    auto handle =
        QMUtils::addCustomEventListenerCallWithEventCustom("OPEN_SHOP_TO_BUY_RESOURCES_11", [&seen](EventCustom* e) {
            auto* record = static_cast<ResourcesShortfall*>(e->getUserData());
            ++seen.events;
            seen.kind = record->kind;
            seen.amount = record->amount;
            seen.hasShortfall = record->shortfall != nullptr;
        });
    // The amount and the kind reach the listener unchanged, with no resource shortfall attached.
    popup->openShopToBuyResources(300, 1);
    EXPECT_EQ(seen.events, 1);
    EXPECT_EQ(seen.kind, 1);
    EXPECT_EQ(seen.amount, 300);
    EXPECT_FALSE(seen.hasShortfall);
    EXPECT_TRUE(popup->isClosing());
}

TEST_F(PopupPurchaseTest, ButtonsClickedThroughToTheSubclass) {
    openBuyingPopup();
    setStock(1000, 0, 0, 0, 0);
    // Type 53 goes through the purchase and pays, while type 61 just reports a click. One price is
    // taken, so 1000 coins become 900.
    addBuy(53, 8, 100)->setPosition(0, 80);
    addBuy(61, 9, 100)->setPosition(0, -80);
    tap(1, centre + Vec2(0, 80));
    tap(1, centre + Vec2(0, -80));
    EXPECT_EQ(popup->purchases, (std::vector<int>{8}));
    EXPECT_EQ(popup->clicks, (std::vector<int>{9}));
    EXPECT_EQ(GameData::getInstance()->getCash(), 900);
}

} // namespace
} // namespace gx::test
