// A jewel purchase whose shop is gone when the server's reply arrives: the
// player buys in the shop over the world map, the game goes to the
// background and comes back before the reply, so the map (and its shop) is
// built anew; the reply still grants the purchase, once.

#include "WorldMapPlayer.h"

#include "game/data/GameDataRecords.h"
#include "game/online/GameDataNew.h"
#include "game/shop/ShopButtons.h"
#include "game/shop/ShopIds.h"
#include "game/shop/ShopScreen.h"
#include "game/ui/ButtonData.h"
#include "game/ui/BuyButton.h"

#include <memory>
#include <string>

namespace gx::test {
namespace {

class ShopReplyAfterClose : public WorldMapPlayer {};

TEST_F(ShopReplyAfterClose, AJewelPurchaseWhoseShopClosedBeforeTheReplyIsGrantedOnce) {
    // A player of the sleeping bait's level with a new account's ten jewels.
    WorldMap* m = launchToMap(14);
    ASSERT_NE(m, nullptr);
    auto data = GameData::getInstance();
    auto store = GameDataNew::getInstance();
    ASSERT_EQ(store->getJewelCount(), 10);
    const int stock = data->getEquipmentData(16)->stock;

    const auto shopButton = m->findButton(3);
    ASSERT_TRUE(shopButton);
    tapButton(shopButton.get());
    ASSERT_TRUE(runUntil([&] { return dynamic_cast<ShopScreen*>(m->getShopPopup()) != nullptr; }, 5));
    runSeconds(0.5);
    auto* shop = dynamic_cast<ShopScreen*>(m->getShopPopup());
    tapButton(shop->getButtonDataWithId(ShopScreen::kConsumablesMenuId).get());
    runSeconds(0.3);
    ASSERT_EQ(shop->getCurrentView(), ShopViews::Consumables);
    std::shared_ptr<ShopTabButton> baitTab;
    for (const auto& tab : shop->getTabs())
        if (tab->getEquipmentId() == 16) baitTab = tab;
    ASSERT_TRUE(baitTab);
    tapNodeAt(baitTab.get(), baitTab->getParent()->convertToWorldSpace(baitTab->getPosition()));
    runSeconds(0.3);
    ASSERT_EQ(shop->getCurrentTab(), baitTab->getTabId());
    auto buy = shop->getButtonDataWithId(ShopScreen::kBuyButtonId);
    ASSERT_TRUE(buy);
    ASSERT_EQ(shop->getBuyButtonWithId(ShopScreen::kBuyButtonId)->price, 10);

    // The server takes the jewels, but its reply is held.
    server.holdReplies("/product/buy");
    tapButton(buy.get());
    ASSERT_TRUE(runUntil([&] { return server.heldReplies() == 1; }, 10)) << serverText();
    EXPECT_EQ(data->getEquipmentData(16)->stock, stock) << "nothing before the reply";

    // Away and back: the map is built anew, without the shop.
    m->setName("map before");
    minimise();
    restore();
    ASSERT_TRUE(runUntil([this] { return map() != nullptr && map()->getName() != "map before"; }, 60));
    runSeconds(0.5);
    EXPECT_EQ(map()->getShopPopup(), nullptr);

    server.releaseReplies();
    ASSERT_TRUE(runUntil([&] { return data->pendingOrdersArray().empty(); }, 15)) << serverText();
    runSeconds(1);
    EXPECT_EQ(data->getEquipmentData(16)->stock, stock + 1) << "granted once";
    EXPECT_EQ(store->getJewelCount(), 0);
    EXPECT_EQ(serverCalls("/product/buy -> 200"), 1);
}

} // namespace
} // namespace gx::test
