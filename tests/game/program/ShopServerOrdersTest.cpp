// Orders paid with jewels whose reply never reached the game: the play button
// asks the game server about each pending order, in the order they were
// placed; a confirmed one is granted once by the handler of its seller and
// leaves the saved list, one the server never charged leaves it without a
// grant, and without a server every order stays for the next press.

#include "ProgramTestSupport.h"
#include "support/LogCapture.h"

#include "engine/files/FileUtils.h"
#include "game/data/save/GameDataRecords.h"
#include "game/data/save/OrdersAndRanks.h"
#include "game/core/shell/SaveLoadWrapper.h"
#include "game/scenes/shell/OnlineSession.h"
#include "game/scenes/popups/PopupZombieConjure.h"
#include "game/catalogues/shop/ShopIds.h"
#include "game/scenes/shop/ShopScreen.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/ui/widgets/PopupController.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace gx::test {
namespace {

class ShopServerOrders : public PlayerTest {
    // The order queries are read from the request lines, a maintainer's
    // trace shown with --verbose.
    ScopedLogLevel _verbose{gx::LogLevel::Debug};

protected:
    // Cheap products, so that the new account's ten jewels pay several
    // orders; and a notice, which greets every start with a session.
    std::string serverRules() const override {
        return R"({"products": {"product0031": {"price": 1}, "product0032": {"price": 1},
                                "product0061": {"price": 1}}, "notice": "Welcome back"})";
    }

    // An order an earlier run placed: the server charged it (unless `charged`
    // is false), but its reply was lost, so it is still pending on the device.
    std::shared_ptr<ProductOrderData> lostOrder(const std::string& productId, int type, int view, int item, int button,
                                                bool charged = true) {
        auto order = std::make_shared<ProductOrderData>();
        makeOrderId(order->orderId);
        order->orderId += "-" + std::to_string(++_orders); // ids made in one second differ
        order->productId = productId;
        order->orderType = type;
        order->orderView = view;
        order->orderItem = item;
        order->orderValue = button;
        if (charged) {
            GameData::getInstance()->addPendingOrder(order);
            EXPECT_EQ(waitForAnswer([&order](NetCallback done) {
                          NetDataMgr::getInstance()->requestProductBuy(order->productId, order->orderId, done);
                      }),
                      0)
                << serverText();
        }
        GameData::getInstance()->addPendingOrder(order);
        return order;
    }

    // The order ids of the pending list as the save file holds it.
    static std::vector<std::string> savedOrderIds() {
        std::vector<std::string> ids;
        const gx::ValueMap dict = qm::SaveLoadWrapper::loadDictionary("poraefodrfdp");
        const auto it = dict.find("poraefodrfdp");
        if (it == dict.end() || it->second.getType() != gx::Value::Type::VECTOR) return ids;
        for (const gx::Value& line : it->second.asValueVector())
            ids.push_back(line.asString().substr(0, line.asString().find(',')));
        return ids;
    }

    // The order ids of the order queries the game sent, in the order sent.
    std::vector<std::string> queriedOrderIds() const {
        std::vector<std::string> ids;
        for (const std::string& line : logLines()) {
            if (line.find("send :msg") == std::string::npos || line.find("product/orderQuery") == std::string::npos)
                continue;
            const size_t key = line.find("\"order_id\":\"");
            if (key == std::string::npos) continue;
            const size_t start = key + 12;
            ids.push_back(line.substr(start, line.find('"', start) - start));
        }
        return ids;
    }

    void pressPlay() {
        waitForMenu();
        tapMenuButton(MainMenu::kPlayButton);
    }

    // The program ends and starts again on the same data and server, takes
    // up its saved session and the player closes the server's notice.
    void restartWithSession() {
        const int accounts = serverCalls("/account/info");
        ASSERT_TRUE(restartProgram());
        ASSERT_TRUE(runUntil([&] { return serverCalls("/account/info") > accounts; })) << serverText();
        ASSERT_TRUE(runUntil([this] { return mainMenu() && mainMenu()->getAnnouncementPopup(); })) << serverText();
        runSeconds(0.5);
        PopupController* notice = mainMenu()->getAnnouncementPopup();
        Vec2 close(-1, -1);
        for (const auto& button : notice->getButtons())
            if (button->buttonId == PopupController::kCloseButtonId) close = screenPointOf(button->animatedNode.get());
        ASSERT_NE(close, Vec2(-1, -1)) << "the notice has no close button";
        tap(close);
        ASSERT_TRUE(runUntil([this] { return mainMenu()->getAnnouncementPopup() == nullptr; }));
    }

private:
    int _orders = 0;
};

TEST_F(ShopServerOrders, PlayAsksAboutEachPendingOrderInTurnAndGrantsTheConfirmedOnesOnce) {
    launchWithSession();
    auto data = GameData::getInstance();
    const size_t zombiesBefore = data->getZombieCollection().size();
    ASSERT_FALSE(data->getAccessoryData(5)->owned);
    ASSERT_FALSE(data->getAccessoryData(6)->owned);

    // The shop sold a hat (accessory 5) and one summon, the summoning popup
    // one summon; the shop's order of a second hat never reached the server.
    auto hat = lostOrder("product0031", 21, ShopSubViews::Accessories, 5, ShopScreen::kBuyButtonId);
    auto shopSummon = lostOrder("product0061", 21, ShopSubViews::Summon, -1, ShopScreen::kSummonOnceId);
    auto popupSummon = lostOrder("product0061", 19, -1, -1, PopupZombieConjure::kSummonOnceButtonId);
    auto unpaid = lostOrder("product0032", 21, ShopSubViews::Accessories, 6, ShopScreen::kBuyButtonId, false);
    const std::vector<std::string> placed = {hat->orderId, shopSummon->orderId, popupSummon->orderId, unpaid->orderId};
    ASSERT_EQ(savedOrderIds(), placed);
    ASSERT_FALSE(data->getAccessoryData(5)->owned) << "a lost reply grants nothing";
    const int queriesBefore = serverCalls("/product/orderQuery");

    pressPlay();
    // A granted order leaves the saved file as it is granted. The queries go
    // out on connections of their own, so the replies (and the server's log
    // of what it was asked) may come in any order under load.
    ASSERT_TRUE(runUntil([&] { return data->getAccessoryData(5)->owned; })) << serverText();
    const std::vector<std::string> savedAtGrant = savedOrderIds();
    EXPECT_EQ(std::count(savedAtGrant.begin(), savedAtGrant.end(), hat->orderId), 0);
    ASSERT_TRUE(runUntil([&] { return data->pendingOrdersArray().empty(); })) << serverText();

    std::vector<std::string> queried = queriedOrderIds();
    ASSERT_EQ(queried.size(), 4u);
    std::sort(queried.begin(), queried.end());
    std::vector<std::string> sortedPlaced = placed;
    std::sort(sortedPlaced.begin(), sortedPlaced.end());
    EXPECT_EQ(queried, sortedPlaced) << "one query per order";
    EXPECT_EQ(serverCalls("/product/orderQuery") - queriesBefore, 4);
    EXPECT_EQ(serverCalls("/product/orderQuery -> 200 error 53"), 1) << "the unpaid order";
    EXPECT_EQ(data->getZombieCollection().size(), zombiesBefore + 2) << "each summon once";
    EXPECT_FALSE(data->getAccessoryData(6)->owned) << "the unpaid order grants nothing";
    EXPECT_TRUE(savedOrderIds().empty());

    // Asked again (a later press of play), nothing is pending and nothing
    // is granted twice.
    runSeconds(1);
    online::queryPendingServerOrders();
    runSeconds(1);
    EXPECT_EQ(serverCalls("/product/orderQuery") - queriesBefore, 4);
    EXPECT_EQ(data->getZombieCollection().size(), zombiesBefore + 2);
}

TEST_F(ShopServerOrders, TwoQueriesOfOneOrderGrantItOnce) {
    launchWithSession();
    auto data = GameData::getInstance();
    const size_t zombiesBefore = data->getZombieCollection().size();
    auto summon = lostOrder("product0061", 21, ShopSubViews::Summon, -1, ShopScreen::kSummonOnceId);
    // The play button's order step twice before the first answer (as two
    // presses of play in one run make it): the order is asked twice.
    online::queryPendingServerOrders();
    online::queryPendingServerOrders();
    ASSERT_TRUE(runUntil([&] { return data->pendingOrdersArray().empty(); })) << serverText();
    runSeconds(1);
    EXPECT_EQ(queriedOrderIds(), (std::vector<std::string>{summon->orderId, summon->orderId}));
    EXPECT_EQ(data->getZombieCollection().size(), zombiesBefore + 1);
}

TEST_F(ShopServerOrders, WithoutAServerTheOrdersStayForTheNextPress) {
    launchWithSession();
    auto data = GameData::getInstance();
    const size_t zombiesBefore = data->getZombieCollection().size();
    auto summon = lostOrder("product0061", 21, ShopSubViews::Summon, -1, ShopScreen::kSummonOnceId);
    server.stopServing();
    pressPlay();
    runUntil([this] { return logCount("product/orderQuery") > 1; }, 5);
    runSeconds(2);
    EXPECT_EQ(savedOrderIds(), std::vector<std::string>{summon->orderId});
    EXPECT_NE(data->findPendingOrderById(summon->orderId), nullptr);
    EXPECT_EQ(data->getZombieCollection().size(), zombiesBefore);
}

TEST_F(ShopServerOrders, DamagedStoredOrdersAreAskedAboutAndDroppedWithoutAGrant) {
    // The file an earlier run left: lines cut short, one with an empty id and
    // an order the server never charged.
    gx::ValueVector lines;
    for (const char* line :
         {"cut-short-line", "a,b,21,7,5", ",product0031,21,7,5,5050", "never-charged-1,product0031,21,7,5,5050"})
        lines.push_back(gx::Value(line));
    gx::ValueMap dict;
    dict["poraefodrfdp"] = gx::Value(lines);
    gx::FileUtils::getInstance()->setWritablePath(dataFolder());
    const bool written = qm::SaveLoadWrapper::saveDictionary(dict, "poraefodrfdp");
    gx::FileUtils::getInstance()->setWritablePath("");
    ASSERT_TRUE(written);

    launchWithSession();
    auto data = GameData::getInstance();
    pressPlay();
    ASSERT_TRUE(runUntil([&] { return serverCalls("/product/orderQuery") >= 4 && data->pendingOrdersArray().empty(); }))
        << serverText();
    std::vector<std::string> queried = queriedOrderIds();
    std::sort(queried.begin(), queried.end());
    EXPECT_EQ(queried, (std::vector<std::string>{"", "", "", "never-charged-1"}));
    EXPECT_FALSE(data->getAccessoryData(5)->owned);
    EXPECT_TRUE(savedOrderIds().empty());
}

TEST_F(ShopServerOrders, AnOrderLineNamingAnItemItsListDoesNotSellChangesNothing) {
    launchWithSession();
    auto data = GameData::getInstance();
    const auto misc = *data->getMiscData();
    const bool gunBought = data->getEquipmentData(4)->bought;
    const int gunStock = data->getEquipmentData(7)->stock;
    ASSERT_FALSE(data->getEquipmentData(21)->bought);

    // Lines the saved list may hold after a damaged or edited file: paid at
    // the server, but each names an item its list does not sell.
    struct Row {
        int view;
        int item;
    };
    const Row hostile[] = {
        {ShopSubViews::Harpoons, 20},     // a jetpack as the weapon
        {ShopSubViews::Harpoons, 999},    // no such item
        {ShopSubViews::Guns, 1},          // a harpoon as the gadget
        {ShopSubViews::Traps, 7},         // a gun as the trap
        {ShopSubViews::Ammunition, -4},   // below every id
        {ShopSubViews::Accessories, 999}, // no such hat
        {ShopSubViews::Accessories, 0},   // no hat has id 0
        {ShopSubViews::Jetpacks, 4},      // a gun as a jetpack
    };
    for (const Row& row : hostile) lostOrder("product0031", 21, row.view, row.item, ShopScreen::kBuyButtonId);
    // One sound line among them: the second jetpack.
    lostOrder("product0032", 21, ShopSubViews::Jetpacks, 21, ShopScreen::kBuyButtonId);
    ASSERT_EQ(savedOrderIds().size(), std::size(hostile) + 1);

    // A new start reads the lines back from the file and asks the server.
    restartWithSession();
    data = GameData::getInstance();
    ASSERT_EQ(data->pendingOrdersArray().size(), std::size(hostile) + 1);
    pressPlay();
    ASSERT_TRUE(runUntil([&] { return data->pendingOrdersArray().empty(); }, 30)) << serverText();
    runSeconds(1);

    EXPECT_TRUE(data->getEquipmentData(21)->bought) << "the sound line is granted";
    const auto after = *data->getMiscData();
    EXPECT_EQ(after.primaryWeapon, misc.primaryWeapon);
    EXPECT_EQ(after.secondaryItem1, misc.secondaryItem1);
    EXPECT_EQ(after.secondaryItem2, misc.secondaryItem2);
    EXPECT_EQ(after.accessory, misc.accessory);
    EXPECT_EQ(data->getEquipmentData(4)->bought, gunBought);
    EXPECT_EQ(data->getEquipmentData(7)->stock, gunStock);
    EXPECT_EQ(logCount("does not sell"), static_cast<int>(std::size(hostile)));
    EXPECT_TRUE(savedOrderIds().empty());
}

TEST_F(ShopServerOrders, ARewardRollOrderDrawsThroughItsOwnHandler) {
    launchWithSession();
    auto data = GameData::getInstance();
    const size_t zombiesBefore = data->getZombieCollection().size();
    auto roll = lostOrder("product0031", 20, -1, -1, -1);
    pressPlay();
    ASSERT_TRUE(runUntil([&] { return data->pendingOrdersArray().empty(); })) << serverText();
    // The draw always brings one zombie, now and then more.
    EXPECT_GT(data->getZombieCollection().size(), zombiesBefore);
    EXPECT_EQ(queriedOrderIds(), std::vector<std::string>{roll->orderId});
}

} // namespace
} // namespace gx::test
