// What buying in the shop changes in the real game data: equipment, guns,
// consumables and their stock limit, upgrades and their texts, machines built
// and upgraded, droids and their achievement, summons and the daily discount,
// one-time packs, and the delivery of orders the game server reports paid.

#include "game/scenes/shop/ShopTestSupport.h"

#include "game/catalogues/equipment/ItemsInfo.h"
#include "game/core/shell/AnalyticsRecorder.h"
#include "game/services/analytics/AnalyticsTracker.h"
#include "game/core/shell/TextContainer.h"
#include "game/catalogues/kiosk/MachineInfo.h"
#include "game/services/online/GameCenterHelper.h"
#include "game/services/online/IAPHelper.h"
#include "game/scenes/shop/ShopItems.h"
#include "game/ui/widgets/UpgradeRows.h"

#include <array>
#include <functional>

namespace gx::test {
namespace {

// Buys things in a real ShopScreen and reads the outcome back from the game data, the button
// prices and the recorded events. A purchase enters in one of three ways: a tap on the button, a
// direct purchaseCompleted call that reaches the granting step without a touch, or the static
// deliverOrder, which needs no open shop. Tests that change a record by hand select the tab again
// or open a new shop, so that the rows and buttons are built from the new values. Table-driven
// tests drop the shop at the end of a round.
class ShopPurchaseTest : public ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        // Discards the helper's instance so that achievement progress from an earlier test does
        // not carry over; TearDown does the same for the next one.
        GameCenterHelper::destroyInstance();
        // Level 40 is also the limit the machine searches below use, so a machine they pick can be
        // built by this player. The ten million coins keep prices from standing in the way.
        setPlayerLevel(40);
        data()->setCash(10000000);
        // The guns' first-visit lesson closes the shop; it has been seen.
        setFlag("kShopSubViewSecondaryWeapon", true);
    }
    void TearDown() override {
        // Undoes a replaced store service even when a test stopped early at an ASSERT.
        IAPHelper::resetServices();
        GameCenterHelper::destroyInstance();
        ShopTest::TearDown();
    }
    std::shared_ptr<GameDataForEquipment> equipment(int id) { return data()->getEquipmentData(id); }
    // The texts an upgrade row shows for a button id.
    std::vector<std::string> rowTexts(int buttonId) {
        // The row is found by the identity of its buy button. The result has four fixed places:
        // value, its unit, gain, unit of the gain. A missing or hidden label gives an empty
        // string, so the places never shift. Without a matching row the result is empty, which is
        // why callers check the size before indexing.
        for (const auto& row : shop->getListItems())
            if (row->buyButton && row->buyButton == buyButton(buttonId)) {
                std::vector<std::string> texts;
                for (auto* label : {row->statLabel.get(), row->statValueLabel.get(), row->upgradeLabel.get(),
                                    row->upgradeValueLabel.get()})
                    texts.push_back(label && label->isVisible() ? label->getText() : "");
                return texts;
            }
        return {};
    }
};

TEST_F(ShopPurchaseTest, BuyingEquipmentWithCoinsOwnsAndSelectsIt) {
    const struct {
        // The two flags say which slot the purchase fills: item 1 becomes the primary weapon, item
        // 4 the secondary item, while 5 and 20 must leave the secondary slot alone.
        int tab, id;
        bool primary, secondary;
    } cases[] = {{2, 1, true, false}, {4, 4, false, true}, {5, 5, false, false}, {16, 20, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE("equipment " + std::to_string(c.id));
        ASSERT_FALSE(equipment(c.id)->bought);
        // Read anew in each round because an earlier one may have changed it: after item 4 is
        // bought the slot holds 4, and the rounds for 5 and 20 expect to find 4 still there.
        const int secondaryBefore = data()->getMiscData()->secondaryItem1;
        ASSERT_TRUE(open(ShopViews::Equipment, c.tab));
        const int price = ItemsInfo::itemsInfoWithId(c.id)->coinPrice;
        const int cash = data()->getCash();
        ASSERT_TRUE(buyButton(ShopScreen::kBuyButtonId));
        tapButton(ShopScreen::kBuyButtonId);
        EXPECT_TRUE(equipment(c.id)->bought);
        EXPECT_EQ(data()->getCash(), cash - price);
        if (c.primary) {
            EXPECT_EQ(data()->getMiscData()->primaryWeapon, c.id);
        }
        EXPECT_EQ(data()->getMiscData()->secondaryItem1, c.secondary ? c.id : secondaryBefore);
        // Owning the item swaps the tab's contents: the buy button goes and the upgrade buttons
        // take its place, without the shop being opened again.
        EXPECT_TRUE(button(ShopScreen::kUpgrade1Id)) << "the tab now shows the upgrades";
        EXPECT_FALSE(button(ShopScreen::kBuyButtonId));
        EXPECT_EQ(shop->pointsAtCloseOnTabChange(), c.id == 20);
        shop->openerListeners().clear();
        shop->removeFromParent();
        shop.reset();
        run(0.05f);
    }
}

TEST_F(ShopPurchaseTest, UpgradeRowsShowValueAndGainAndBuyTheirTrack) {
    // The first harpoon at levels 0 and 0.
    data()->setEquipmentBought(0);
    ASSERT_TRUE(open(ShopViews::Equipment, 1));
    // The present value with its unit, then what the next level adds. After the upgrade below the
    // value reads 150, which is 100 + 50.
    EXPECT_EQ(rowTexts(ShopScreen::kUpgrade1Id), (std::vector<std::string>{"100", "%", "+50", "%"}));
    const std::string feet = TextManager::getInstance()->getText("TEXT_SHOP_EQUIPMENT_PROPERTY_FEET");
    const auto track2 = rowTexts(ShopScreen::kUpgrade2Id);
    ASSERT_EQ(track2.size(), 4u);
    EXPECT_EQ(track2[0], "18") << "twice the base rope 9 and no extension";
    EXPECT_EQ(track2[1], feet);

    // The arguments are the item and its present level, so (0, 0) is the step from level 0 to 1.
    // The same pair is used after the tap, as that is the step which was paid for.
    EXPECT_EQ(buyButton(ShopScreen::kUpgrade1Id)->price, ItemsInfo::firstUpgradeCoinPrice(0, 0));
    const int cash = data()->getCash();
    tapButton(ShopScreen::kUpgrade1Id);
    EXPECT_EQ(equipment(0)->upgradeLevel1, 1);
    // The two tracks are independent: buying on the first must not move the second.
    EXPECT_EQ(equipment(0)->upgradeLevel2, 0);
    EXPECT_EQ(data()->getCash(), cash - ItemsInfo::firstUpgradeCoinPrice(0, 0));
    EXPECT_EQ(rowTexts(ShopScreen::kUpgrade1Id)[0], "150");
    tapButton(ShopScreen::kUpgrade2Id);
    EXPECT_EQ(equipment(0)->upgradeLevel2, 1);

    // At the top of a track: no gain, the maximum caption; the other track
    // keeps its offer.
    auto record = equipment(0);
    // Writes the top level straight into the shared record instead of buying up to it. The rows
    // still show the old state until selectTab builds them again.
    record->upgradeLevel1 = ItemsInfo::itemsInfoWithId(0)->maxUpgradeLevel1;
    shop->selectTab(1, false);
    const auto top = rowTexts(ShopScreen::kUpgrade1Id);
    ASSERT_EQ(top.size(), 4u);
    EXPECT_EQ(top[2], "");
    // The second track is at level 1 here, so its gain must still be shown.
    EXPECT_FALSE(rowTexts(ShopScreen::kUpgrade2Id)[2].empty());
}

TEST_F(ShopPurchaseTest, ConsumablesAddOneToTheStockUntilTheLimit) {
    const int id = 18; // tab 8
    ASSERT_TRUE(open(ShopViews::Consumables, 8));
    ASSERT_TRUE(button(ShopScreen::kBuyButtonId));
    EXPECT_FALSE(button(ShopScreen::kBuyButtonId)->isDisabled());
    const int before = equipment(id)->stock;
    shop->purchaseCompleted(ShopScreen::kBuyButtonId);
    EXPECT_EQ(equipment(id)->stock, before + 1);
    // Buying a consumable also puts it into the second item slot, as buying a weapon does with its
    // own slot.
    EXPECT_EQ(data()->getMiscData()->secondaryItem2, id);

    // Fills the stock by hand, then selects the tab again so that the button is built for a full
    // stock.
    equipment(id)->stock = data()->getMaxEquipmentStock(id);
    shop->selectTab(8, false);
    EXPECT_TRUE(button(ShopScreen::kBuyButtonId)->isDisabled()) << "at the limit the button is inert";
    EXPECT_TRUE(buyButton(ShopScreen::kBuyButtonId)->isVisible());
    const int cash = data()->getCash();
    // This has to be a real tap, because the point is that the disabled button takes no touch:
    // neither stock nor coins may change.
    tapButton(ShopScreen::kBuyButtonId);
    EXPECT_EQ(equipment(id)->stock, data()->getMaxEquipmentStock(id));
    EXPECT_EQ(data()->getCash(), cash);
}

TEST_F(ShopPurchaseTest, APremiumOrderNamesTheListItemAndButton) {
    ASSERT_TRUE(open(ShopViews::Consumables, 8));
    auto order = shop->createOrderForButton(ShopScreen::kBuyButtonId);
    ASSERT_TRUE(order);
    // Type, list, item and button together say what to grant. The delivery test at the end of
    // these tests fills the same four fields and needs no shop to carry them out.
    EXPECT_EQ(order->orderType, 21);
    EXPECT_EQ(order->orderView, ShopSubViews::Traps);
    EXPECT_EQ(order->orderItem, 18);
    EXPECT_EQ(order->orderValue, ShopScreen::kBuyButtonId);
    EXPECT_FALSE(order->orderId.empty());
    EXPECT_TRUE(order->productId.empty()) << "the popup base fills it from the button";
    EXPECT_EQ(button(ShopScreen::kBuyButtonId)->productId, ItemsInfo::itemsInfoWithId(18)->productId);

    shop->changeView(ShopViews::Summon);
    order = shop->createOrderForButton(ShopScreen::kSummonTenId);
    EXPECT_EQ(order->orderView, ShopSubViews::Summon);
    // The summon list has no single item to name, so the order carries -1 and the button alone
    // tells what was bought.
    EXPECT_EQ(order->orderItem, -1);
}

TEST_F(ShopPurchaseTest, BuildingAMachineClosesTheShopAndUpgradingRebuildsTheTab) {
    int machine = 0;
    // Takes the lowest id that this player may build and does not own yet. Zero means none was
    // found, and the ASSERT below stops the test in that case.
    for (int id = 2; id <= 38 && !machine; ++id)
        if (MachineInfo::infoForMachine(id)->buildPlayerLevel <= 40 && !data()->getMachineData(id)->bought)
            machine = id;
    ASSERT_NE(machine, 0);
    // Stocks the home resources so that the parts a machine needs cannot block the build or the
    // upgrade.
    data()->addToAllHomeResources(1000000);
    EventRecorder events;
    events.listen("MACHINE_BOUGHT_0");
    events.listen("MACHINE_PRODUCT_UPGRADED_0");
    ASSERT_TRUE(open(ShopViews::Squeezers, shopTabIdForMachine(machine)));
    ASSERT_EQ(shop->getCurrentTab(), shopTabIdForMachine(machine));
    tapButton(ShopScreen::kBuyButtonId);
    EXPECT_TRUE(data()->getMachineData(machine)->bought);
    // Building sends the upgrade event as well, and at once. The bought event is counted only
    // after the shop has had time to close.
    EXPECT_EQ(events.count("MACHINE_PRODUCT_UPGRADED_0"), 1);
    EXPECT_TRUE(shop->isClosing());
    run(0.4f);
    ASSERT_EQ(events.count("MACHINE_BOUGHT_0"), 1);
    // The event's user data points to the machine's id. The cast relies on the bought event being
    // the last one received, whose data is an int.
    EXPECT_EQ(*static_cast<int*>(events.received.back().userData), machine);

    shop.reset();
    ASSERT_TRUE(open(ShopViews::Squeezers, shopTabIdForMachine(machine)));
    const int level = data()->getMachineData(machine)->level;
    // Kept only to compare addresses: a different content node after the purchase proves the
    // rebuild. It must not be dereferenced once the tab has been rebuilt.
    gx::Node* content = shop->getContentNode();
    tapButton(ShopScreen::kBuyButtonId);
    EXPECT_EQ(data()->getMachineData(machine)->level, level + 1);
    EXPECT_FALSE(shop->isClosing());
    EXPECT_NE(shop->getContentNode(), content) << "the tab is rebuilt with the new level";
    // One from the build and one from the upgrade. The bought event stays at one, since an upgrade
    // neither closes the shop nor builds anything.
    EXPECT_EQ(events.count("MACHINE_PRODUCT_UPGRADED_0"), 2);
    run(0.4f);
    EXPECT_EQ(events.count("MACHINE_BOUGHT_0"), 1);
}

TEST_F(ShopPurchaseTest, AMachineTabOffersItsBuildItsUpgradeOrItsTopLevel) {
    // A machine that needs home resources and is built above level 1.
    int machine = 0;
    for (int id = 2; id <= 38 && !machine; ++id) {
        auto info = MachineInfo::infoForMachine(id);
        auto parts = MachineInfo::partsNeededForMachine(id, 0, false);
        // A build level above 1 leaves room for the Locked case, which plays at one level less.
        // The part needs must add up to more than zero so that there is a counter to show.
        if (info->buildPlayerLevel > 1 && info->buildPlayerLevel <= 40 && info->upgradePlayerLevel <= 40 &&
            parts->kind0 + parts->kind1 + parts->kind2 + parts->kind3 > 0 && !data()->getMachineData(id)->bought)
            machine = id;
    }
    ASSERT_NE(machine, 0);
    auto info = MachineInfo::infoForMachine(machine);
    auto record = data()->getMachineData(machine);
    enum State { Locked, Build, Upgrade, Top };
    const struct {
        // Each row is a full state to write into the record, so no case depends on the one before.
        // For a machine with build level 12, say, the Locked row plays at level 11.
        State state;
        int playerLevel;
        bool bought;
        int level;
    } cases[] = {{Locked, info->buildPlayerLevel - 1, false, 0},
                 {Build, 40, false, 0},
                 {Upgrade, 40, true, 1},
                 {Top, 40, true, info->maxLevel}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        setPlayerLevel(c.playerLevel);
        record->bought = c.bought;
        record->level = c.level;
        // The state has to be stored before the shop opens, because the tab's button and counters
        // are checked as first built.
        data()->saveMachineData(*record);
        ASSERT_TRUE(open(ShopViews::Squeezers, shopTabIdForMachine(machine)));
        ASSERT_EQ(shop->getCurrentTab(), shopTabIdForMachine(machine));
        auto buy = buyButton(ShopScreen::kBuyButtonId);
        ASSERT_TRUE(buy);
        // The lock text may not exist at all; a null one counts as not shown. The same goes for
        // the maximum text below.
        EXPECT_EQ(buy->lockText && buy->lockText->isVisible(), c.state == Locked);
        EXPECT_EQ(buy->maxUpgradeText && buy->maxUpgradeText->isVisible(), c.state == Top);
        if (c.state == Build) {
            EXPECT_EQ(buy->price, MachineInfo::buyPriceForMachine(machine));
        }
        if (c.state == Upgrade) {
            EXPECT_EQ(buy->price, MachineInfo::upgradePriceForMachine(machine, c.level));
        }
        // The parts counters stand beside the button until the top level.
        auto parts = MachineInfo::partsNeededForMachine(machine, c.level, c.bought);
        // The counters stand in the order kind0, kind2, kind3, kind1, not in numeric order.
        // Counter 1 therefore belongs to kind2 and counter 3 to kind1.
        const int needs[4] = {parts->kind0, parts->kind2, parts->kind3, parts->kind1};
        ASSERT_EQ(shop->getPartsProgress().size(), 4u);
        bool anyShown = false;
        for (int i = 0; i < 4; ++i) {
            const bool shown = shop->getPartsProgress()[i]->isVisible();
            EXPECT_EQ(shown, c.state != Top && needs[i] >= 1) << "counter " << i;
            anyShown |= shown;
        }
        // The button moves aside for the counters: 299 when at least one is visible, 219 when none
        // is. At the top level no counter shows, so the button stands at 219.
        EXPECT_FLOAT_EQ(buy->getPositionX(), anyShown ? 299.0f : 219.0f);
        if (c.state == Locked || c.state == Top) {
            // The locked and the topped button take no touch.
            data()->addToAllHomeResources(1000000);
            // With the resources filled up first, a lack of parts cannot be the reason why nothing
            // happens; it must be the button's own state.
            tapButton(ShopScreen::kBuyButtonId);
            EXPECT_EQ(data()->getMachineData(machine)->level, c.level);
            EXPECT_EQ(data()->getMachineData(machine)->bought, c.bought);
            EXPECT_FALSE(shop->isClosing());
        }
        shop->openerListeners().clear();
        shop->removeFromParent();
        shop.reset();
    }
}

TEST_F(ShopPurchaseTest, TheSecondBossDroidRaisesTheAchievement) {
    ASSERT_TRUE(open(ShopViews::Droids));
    const int owned = data()->getDroidCount(1000);
    ASSERT_EQ(owned, 0);
    auto achievement = [] {
        // Gives -1 when the achievement is not found, which keeps that apart from a progress of 0.
        auto a = GameCenterHelper::getInstance()->findAchievement(1);
        return a ? a->progress : -1;
    };
    const int start = achievement();
    EventRecorder events;
    events.listen("DROID_BOUGHT");
    shop->purchaseCompleted(ShopScreen::kBuyBossDroidId);
    EXPECT_EQ(data()->getDroidCount(1000), 1);
    EXPECT_EQ(achievement(), start) << "the first boss droid leaves it";
    EXPECT_TRUE(shop->isClosing()) << "a droid purchase closes the shop";
    run(0.4f);
    // Lets go of the closed shop before a second one is opened. The droid count and the
    // achievement carry over, and the next purchase builds on them.
    shop.reset();

    ASSERT_TRUE(open(ShopViews::Droids));
    shop->purchaseCompleted(ShopScreen::kBuyBossDroidId);
    EXPECT_EQ(data()->getDroidCount(1000), 2);
    EXPECT_EQ(achievement(), 1);
    EXPECT_EQ(events.count("DROID_BOUGHT"), 2);
}

TEST_F(ShopPurchaseTest, DuringTheDroidLessonANormalDroidGrantsNothing) {
    // The lesson is driven by this flag alone; the fixture adds no tutorial overlay of its own.
    // Opening the droid list then sets the second flag.
    setFlag("LEVEL_10_TUTORIALS_START", true);
    ASSERT_TRUE(open(ShopViews::Droids));
    EXPECT_TRUE(flag("LEVEL_10_TUTORIALS_START_FALSE"));
    ASSERT_TRUE(button(ShopScreen::kBuyButtonId));
    EXPECT_TRUE(button(ShopScreen::kBuyButtonId)->isDisabled());
    const int normal = data()->getDroidCount(100);
    // Goes past the disabled button on purpose: the granting step has to refuse the normal droid
    // by itself.
    shop->purchaseCompleted(ShopScreen::kBuyButtonId);
    EXPECT_EQ(data()->getDroidCount(100), normal);
    shop->purchaseCompleted(ShopScreen::kBuyBossDroidId);
    EXPECT_FALSE(flag("LEVEL_10_TUTORIALS_START"));
    EXPECT_FALSE(flag("LEVEL_10_TUTORIALS_START_FALSE"));
    EXPECT_TRUE(flag("LEVEL_10_TUTORIALS_START_1"));
}

TEST_F(ShopPurchaseTest, TheFirstTenSummonOfTheDayCostsHalf) {
    ASSERT_TRUE(data()->isShopDailyDue());
    ASSERT_TRUE(open(ShopViews::Summon));
    EXPECT_EQ(buyButton(ShopScreen::kSummonOnceId)->price, 60);
    EXPECT_EQ(button(ShopScreen::kSummonOnceId)->productId, "product0061");
    // Half of the full 580. The discounted summon has a product id of its own, and once the
    // discount is used up both price and id change back.
    EXPECT_EQ(buyButton(ShopScreen::kSummonTenId)->price, 290);
    EXPECT_EQ(button(ShopScreen::kSummonTenId)->productId, "product0063");
    ASSERT_TRUE(shop->getFreeSummonMarker());
    const std::size_t zombies = data()->getZombieCollection().size();
    auto& records = AnalyticsRecorder::getInstance();
    // Old records are cleared before the tracker starts, so the list compared below holds nothing
    // from before this purchase.
    records.clearRecords();
    analyticsTrackerStart();
    shop->purchaseCompleted(ShopScreen::kSummonTenId);
    EXPECT_GE(data()->getZombieCollection().size(), zombies + 1);
    // The day's discount is used up as soon as the purchase completes, even though the view is
    // checked for the full price only after some time has run.
    EXPECT_FALSE(data()->isShopDailyDue());
    // The purchase is reported at the price the button now shows.
    std::vector<std::string> purchases;
    for (const auto& r : records.getRecords())
        if (r.operation == "itemPurchase") purchases.push_back(r.field("item") + "@" + r.field("price"));
    // The space before the @ belongs to the recorded item name; the loop above adds only the @ and
    // the price.
    EXPECT_EQ(purchases, std::vector<std::string>{"ZombieConjure @580"});
    run(0.5f);
    // Rebuilt: the full price, no marker.
    EXPECT_EQ(buyButton(ShopScreen::kSummonTenId)->price, 580);
    EXPECT_EQ(button(ShopScreen::kSummonTenId)->productId, "product0062");
    EXPECT_FALSE(shop->getFreeSummonMarker());
}

TEST_F(ShopPurchaseTest, DuringTheSummonLessonTheFirstSummonIsFree) {
    setFlag("LEVEL_7_TUTORIALS_START", true);
    ASSERT_TRUE(open(ShopViews::Summon));
    EXPECT_EQ(buyButton(ShopScreen::kSummonOnceId)->price, 0);
    // A free summon names no store product, so price 0 goes together with an empty product id.
    EXPECT_TRUE(button(ShopScreen::kSummonOnceId)->productId.empty());
    EXPECT_TRUE(button(ShopScreen::kSummonTenId)->isDisabled());
    shop->purchaseCompleted(ShopScreen::kSummonOnceId);
    // The step moves on with the purchase itself; no conversation has to be tapped through here.
    EXPECT_FALSE(flag("LEVEL_7_TUTORIALS_START"));
    EXPECT_TRUE(flag("LEVEL_7_TUTORIALS_START_2"));
}

TEST_F(ShopPurchaseTest, AOneTimePackAlreadyBoughtShowsTheNoticeOnceAndBuysNothing) {
    storeSellsEveryPack();
    // Marks the pack behind button 29 as already bought, while the store still offers it and the
    // button is still there.
    setFlag("newluckybagRes", true);
    ASSERT_TRUE(open(ShopViews::Coins));
    ASSERT_TRUE(button(29));
    auto notices = [this] {
        int n = 0;
        // The comparison counts as 1 or 0, so the sum is the number of notices on the frame at
        // this moment.
        for (gx::Node* child : shop->getFrame()->getChildren()) n += child->getName() == "oncePerPlayerNotice";
        return n;
    };
    tapButton(29);
    EXPECT_EQ(notices(), 1);
    EXPECT_FALSE(shop->isWaitingForStore());
    tapButton(29);
    EXPECT_EQ(notices(), 1) << "one notice while it floats";
    // Long enough for the notice to float away. The tap after it brings up a new one, so the limit
    // is one at a time and not one per visit.
    run(2.2f);
    EXPECT_EQ(notices(), 0);
    tapButton(29);
    EXPECT_EQ(notices(), 1);
}

TEST_F(ShopPurchaseTest, APackPurchaseWaitsForTheStoresAnswer) {
    storeSellsEveryPack();
    ASSERT_TRUE(open(ShopViews::Plutonium));
    ASSERT_TRUE(button(24));
    // The platform's store takes the purchase and answers later.
    std::vector<std::string> asked;
    // The replacement notes the product and gives no answer, which holds the shop in its waiting
    // state for the checks. It keeps a reference to the local list, so it must be removed before
    // the test returns.
    IAPHelper::services().startPurchase = [&asked](const std::string& productId) { asked.push_back(productId); };
    tapButton(24);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], IAPInfo::productIdForItemId(5));
    EXPECT_TRUE(shop->isWaitingForStore());
    EXPECT_TRUE(button(25)->isDisabled());
    EXPECT_TRUE(shop->isInputLocked());
    // Button 25 is disabled and the input is locked, so this tap must not reach the store: the
    // list still has one entry.
    tapButton(25);
    EXPECT_EQ(asked.size(), 1u) << "no second purchase while the store works";
    // Answers for item 5, the one whose product was asked for above. A refusal has to release the
    // shop just as a purchase would, or its buttons would stay dead.
    IAPHelper::getInstance()->onPurchaseFailed(5, "not possible here");
    IAPHelper::resetServices();
    EXPECT_FALSE(shop->isWaitingForStore());
    EXPECT_FALSE(button(25)->isDisabled());
    EXPECT_FALSE(shop->isInputLocked());
}

TEST_F(ShopPurchaseTest, ServerPaidOrdersGrantTheirItemWithoutAShop) {
    const std::size_t zombies = data()->getZombieCollection().size();
    struct Case {
        int view, item, button;
        std::function<bool()> granted;
    };
    // Reads as list, item, button. In {2, 7, 5056} the button is an upgrade, so item 7 must reach
    // level 1 on its first track; 5050 in {1, 2, 5050} makes item 2 owned. Droids and summons have
    // no item and pass -1, leaving 5051 and 5053 to say what is granted.
    const Case cases[] = {
        {1, 2, 5050, [] { return GameData::getInstance()->getEquipmentData(2)->bought; }},
        {2, 7, 5056, [] { return GameData::getInstance()->getEquipmentData(7)->upgradeLevel1 == 1; }},
        {3, 18, 5050, [] { return GameData::getInstance()->getEquipmentData(18)->stock >= 1; }},
        {7, 5, 5050, [] { return GameData::getInstance()->getAccessoryData(5)->owned; }},
        {12, -1, 5051, [] { return GameData::getInstance()->getDroidCount(1000) == 1; }},
        {13, -1, 5053, [zombies] { return GameData::getInstance()->getZombieCollection().size() == zombies + 1; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("list " + std::to_string(c.view));
        auto order = std::make_shared<ProductOrderData>();
        order->orderId = "paid-" + std::to_string(c.view);
        order->orderType = 21;
        order->orderView = c.view;
        order->orderItem = c.item;
        order->orderValue = c.button;
        // Must be false beforehand, so that the change is due to this order and not to an earlier
        // one. The checks read the game data afresh when called.
        EXPECT_FALSE(c.granted());
        ShopScreen::deliverOrder(order);
        EXPECT_TRUE(c.granted());
    }
    // Machines, bad lists and missing items grant nothing.
    const int machinesBought = [] {
        int n = 0;
        for (auto& m : GameData::getInstance()->getAllMachineData()) n += m->bought;
        return n;
    }();
    // In turn: a machine, a list that does not exist, and two lists that need an item but get -1.
    // The number of machines bought is compared before and after.
    for (auto fields : {std::array<int, 3>{8, 2, 5050}, std::array<int, 3>{99, 0, 5050},
                        std::array<int, 3>{1, -1, 5050}, std::array<int, 3>{7, -1, 5050}}) {
        auto order = std::make_shared<ProductOrderData>();
        order->orderView = fields[0];
        order->orderItem = fields[1];
        order->orderValue = fields[2];
        ShopScreen::deliverOrder(order);
    }
    int after = 0;
    for (auto& m : data()->getAllMachineData()) after += m->bought;
    EXPECT_EQ(after, machinesBought);
    // A null order must be ignored; the test passes here if the call returns.
    ShopScreen::deliverOrder(nullptr);
}

} // namespace
} // namespace gx::test
