// A black-market card paid with jewels whose reply was lost: the next run's
// play button asks the game server about the order, and the card is granted
// by the black market's own order handler, once, at the price the server's
// built-in rules ask for it. An order the server never charged grants nothing.

#include "ProgramTestSupport.h"

#include "game/data/save/GameDataRecords.h"
#include "game/data/save/OrdersAndRanks.h"
#include "game/services/online/BlackMarkeData.h"
#include "game/services/online/GameDataNew.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/ui/widgets/PopupController.h"
#include "game/scenes/worldmap/PopupBlackMarket.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace gx::test {
namespace {

class ShopBlackMarketOrders : public PlayerTest {
protected:
    // The server has a notice, which greets every start with a session.
    std::string serverRules() const override { return R"({"notice": "Welcome back"})"; }

    // Six offers on sale, drawn from the shipped table as the market draws
    // them: card 0 the cheapest resource tier (smelting), the others from
    // the groups of their cards.
    static void putShippedOffersOnSale() {
        auto online = GameDataNew::getInstance();
        online->loadBlackMarketCatalogue();
        auto& table = online->blackMarketCatalogue;
        ASSERT_TRUE(table.count(0) && table.count(1) && table.count(2) && table.count(3));
        std::vector<std::shared_ptr<BlackMarkeData>> offers;
        for (const auto& source :
             {table[0].at(0), table[1].at(0), table[2].at(0), table[3].at(0), table[3].at(1), table[3].at(2)}) {
            auto offer = BlackMarkeData::create();
            offer->copyFrom(source);
            offers.push_back(offer);
        }
        offers[0]->subType = 1;
        offers[0]->num = online->getResourceOfferAmount(0, 1);
        online->blackMarketOffers = offers;
        online->saveBlackMarketOffers();
    }

    // The order the market placed for a card before its reply was lost;
    // charged by the server unless `charged` is false.
    std::shared_ptr<ProductOrderData> lostOrder(int card, bool charged) {
        const auto offer = GameDataNew::getInstance()->blackMarketOffers.at(card);
        auto order = std::make_shared<ProductOrderData>();
        makeOrderId(order->orderId);
        order->orderId += "-card" + std::to_string(card);
        order->productId = offer->ProductId;
        order->orderType = PopupBlackMarket::kOrderType;
        order->orderView = card;
        // What the card sold: its price and its kind.
        order->orderItem = offer->cost;
        order->orderValue = offer->subType;
        if (charged) {
            EXPECT_EQ(waitForAnswer([&order](NetCallback done) {
                          NetDataMgr::getInstance()->requestProductBuy(order->productId, order->orderId, done);
                      }),
                      0)
                << serverText();
        }
        GameData::getInstance()->addPendingOrder(order);
        return order;
    }

    // The program ends and starts again on the same data and server, and
    // takes up its saved session.
    void restartWithSession() {
        const int accounts = serverCalls("/account/info");
        const int pieces = serverCalls("/piece/info");
        ASSERT_TRUE(restartProgram());
        ASSERT_TRUE(runUntil([&] {
            return serverCalls("/account/info") > accounts && serverCalls("/piece/info") > pieces;
        })) << serverText();
        // A menu built with a session shows the server's notice: the player
        // closes it.
        ASSERT_TRUE(runUntil([this] { return mainMenu() && mainMenu()->getAnnouncementPopup(); })) << serverText();
        runSeconds(0.5);
        PopupController* notice = mainMenu()->getAnnouncementPopup();
        Node* close = nullptr;
        for (const auto& button : notice->getButtons())
            if (button->buttonId == PopupController::kCloseButtonId) close = button->animatedNode.get();
        ASSERT_NE(close, nullptr) << "the notice has no close button";
        tapNode(close);
        ASSERT_TRUE(runUntil([this] { return mainMenu()->getAnnouncementPopup() == nullptr; }));
    }

    void pressPlay() {
        waitForMenu();

        tapMenuButton(MainMenu::kPlayButton);
    }
};

TEST_F(ShopBlackMarketOrders, ALostCardPaymentIsGrantedOnceByTheNextRunsPlayButton) {
    launchWithSession();
    putShippedOffersOnSale();
    auto online = GameDataNew::getInstance();
    const auto card0 = online->blackMarketOffers.at(0);
    ASSERT_EQ(card0->ProductId, "product0080");
    ASSERT_TRUE(card0->isDiamond);
    const int jewelsBefore = online->getJewelCount();
    ASSERT_GE(jewelsBefore, card0->cost);
    const int amount = card0->num;
    ASSERT_GT(amount, 0);

    // Card 0 paid (the server's own price is the card's), card 2's order
    // never reached the server.
    lostOrder(0, true);
    EXPECT_EQ(online->getJewelCount(), jewelsBefore - card0->cost) << "charged what the card shows";
    lostOrder(2, false);
    const int smeltingBefore = GameData::getInstance()->getSmeltingAmount();

    // The next run: the orders and offers come from the files.
    restartWithSession();
    auto data = GameData::getInstance();
    ASSERT_EQ(data->pendingOrdersArray().size(), 2u);
    EXPECT_EQ(data->getSmeltingAmount(), smeltingBefore) << "a lost reply grants nothing";
    pressPlay();
    ASSERT_TRUE(runUntil([&] { return data->pendingOrdersArray().empty(); })) << serverText();
    EXPECT_EQ(data->getSmeltingAmount(), smeltingBefore + amount);
    EXPECT_EQ(serverCalls("/product/orderQuery -> 200 error 53"), 1) << "the uncharged card";
    auto offers = GameDataNew::getInstance()->blackMarketOffers;
    ASSERT_EQ(offers.size(), 6u);
    EXPECT_TRUE(offers[0]->isGet);
    EXPECT_FALSE(offers[2]->isGet) << "an uncharged card stays on sale";

    // A run after the delivery: the card stays sold, nothing is granted again.
    restartWithSession();
    pressPlay();
    runSeconds(2);
    data = GameData::getInstance();
    EXPECT_EQ(data->getSmeltingAmount(), smeltingBefore + amount);
    EXPECT_TRUE(data->pendingOrdersArray().empty());
    GameDataNew::getInstance()->loadBlackMarketOffers();
    ASSERT_EQ(GameDataNew::getInstance()->blackMarketOffers.size(), 6u);
    EXPECT_TRUE(GameDataNew::getInstance()->blackMarketOffers[0]->isGet);
}

TEST_F(ShopBlackMarketOrders, ALostCardPaymentAfterARefreshGrantsTheOfferThatWasPaidFor) {
    launchWithSession();
    putShippedOffersOnSale();
    auto online = GameDataNew::getInstance();
    const auto paid = online->blackMarketOffers.at(0);
    ASSERT_EQ(paid->ProductId, "product0080");
    ASSERT_EQ(paid->subType, 1);
    const int amount = paid->num;
    ASSERT_GT(amount, 0);
    lostOrder(0, true);

    // The market was refreshed before the reply came: card 0 now sells the
    // next tier of another plant.
    auto next = BlackMarkeData::create();
    next->copyFrom(online->blackMarketCatalogue[0].at(1));
    next->subType = 2;
    next->num = online->getResourceOfferAmount(1, 2);
    ASSERT_NE(next->ProductId, paid->ProductId);
    online->blackMarketOffers[0] = next;
    online->saveBlackMarketOffers();
    auto data = GameData::getInstance();
    const std::array<int, 4> before = {data->getPowerAmount(), data->getSmeltingAmount(), data->getLaboratoryAmount(),
                                       data->getWaterAmount()};

    restartWithSession();
    data = GameData::getInstance();
    ASSERT_EQ(data->pendingOrdersArray().size(), 1u);
    pressPlay();
    ASSERT_TRUE(runUntil([&] { return data->pendingOrdersArray().empty(); })) << serverText();
    runSeconds(1);
    // The smelting that was paid for, nothing of the offer on the card now.
    const std::array<int, 4> after = {data->getPowerAmount(), data->getSmeltingAmount(), data->getLaboratoryAmount(),
                                      data->getWaterAmount()};
    EXPECT_EQ(after, (std::array<int, 4>{before[0], before[1] + amount, before[2], before[3]}));
    auto offers = GameDataNew::getInstance()->blackMarketOffers;
    ASSERT_EQ(offers.size(), 6u);
    EXPECT_EQ(offers[0]->ProductId, next->ProductId);
    EXPECT_FALSE(offers[0]->isGet) << "the card's new offer stays on sale";
}

} // namespace
} // namespace gx::test
