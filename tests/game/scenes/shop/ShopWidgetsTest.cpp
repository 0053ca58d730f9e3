// The shop's widgets: tabs (their item, selected look, status and mission
// pointer), the menu's category buttons, the pack and zombie cards, the
// machine-parts bar and the strengthening card and slots.

#include "game/scenes/shop/ShopTestSupport.h"

#include "engine/text/Label.h"
#include "game/core/shell/TextContainer.h"
#include "game/scenes/shop/ShopButtons.h"
#include "game/scenes/shop/ShopItems.h"
#include "game/ui/widgets/ScalableBgSprite.h"
#include "game/ui/widgets/UpgradeRows.h"

namespace gx::test {
namespace {

using ShopWidgetsTest = ShopTest;

TEST_F(ShopWidgetsTest, MachinePartsBarShowsHaveOverNeed) {
    auto bar = MachinePartsProgress::create(0);
    ASSERT_TRUE(bar);
    // The need decides whether numbers are shortened: 15000 reads 15k beside 20000 but stays 15000
    // beside 8000, while 500 is too small to shorten. The bar is complete once have reaches need,
    // which includes 0 of 0.
    const struct {
        int have, need;
        const char* text;
        bool complete;
    } cases[] = {{15000, 20000, "15k/20k", false},  {500, 20000, "500/20k", false},
                 {15000, 8000, "15000/8000", true}, {0, 0, "0/0", true},
                 {20000, 20000, "20k/20k", true},   {3, 7, "3/7", false}};
    for (const auto& c : cases) {
        bar->setProgress(c.have, c.need);
        EXPECT_EQ(bar->getLabel()->getText(), c.text) << c.have << "/" << c.need;
        EXPECT_EQ(bar->isComplete(), c.complete) << c.have << "/" << c.need;
        EXPECT_EQ(bar->getPartialHolder()->isVisible(), !c.complete);
    }
    EXPECT_EQ(bar->getIconPosition(), Vec2(-60, 0));
    // A need below 1 with nothing had leaves the look as it was.
    bar->setProgress(1, 4);
    bar->setProgress(-5, -1);
    EXPECT_FALSE(bar->isComplete());
}

// Creates one tab for each kind of item. Every change of the saved data is followed by another
// setCurrentTab(), which is where the tab takes up the new state.
TEST_F(ShopWidgetsTest, TabsShowTheirItemsStatus) {
    setPlayerLevel(1);
    // A trap above the player's level: lock, unlock text, no stock timer.
    auto trap = ShopTabButton::create(8);
    ASSERT_TRUE(trap);
    EXPECT_EQ(trap->getEquipmentId(), 18);
    // Passing the tab's own id selects it, and any other id, such as the 9 below, takes the
    // selected look away.
    trap->setCurrentTab(8);
    EXPECT_TRUE(trap->getLockIcon()->isVisible());
    EXPECT_TRUE(trap->getUnlockLabel()->isVisible());
    EXPECT_FALSE(trap->getTimerNode()->isVisible());
    EXPECT_TRUE(trap->getPressedBorderBox()->isVisible()) << "the selected look";
    EXPECT_FALSE(trap->getBorderBox()->isVisible());
    trap->setCurrentTab(9);
    EXPECT_FALSE(trap->getPressedBorderBox()->isVisible());
    EXPECT_EQ(trap->getIconHolder()->getPosition(), trap->getIconBasePosition());

    // Ammunition of a gun not bought is locked; once bought it shows its stock.
    auto ammo = ShopTabButton::create(11);
    // The tab's own id is 11, so 0 refreshes its status without selecting it.
    ammo->setCurrentTab(0);
    EXPECT_TRUE(ammo->getLockIcon()->isVisible());
    // The ammunition on tab 11 belongs to equipment 10: buying that gun removes the lock, and the
    // gun's stock is the number shown.
    data()->setEquipmentBought(10);
    data()->getEquipmentData(10)->stock = 7;
    ammo->setCurrentTab(0);
    EXPECT_FALSE(ammo->getLockIcon()->isVisible());
    EXPECT_TRUE(ammo->getTimerNode()->isVisible());
    EXPECT_EQ(ammo->getStockLabel()->getString(), "7");

    // An owned accessory shows its check mark instead of the price.
    auto hat = ShopTabButton::create(37);
    EXPECT_EQ(hat->getAccessoryId(), 2);
    hat->setCurrentTab(0);
    EXPECT_FALSE(hat->getCheckIcon()->isVisible());
    EXPECT_TRUE(hat->getPriceLabel()->isVisible());
    data()->setAccessoryOwned(2, true);
    hat->setCurrentTab(0);
    EXPECT_TRUE(hat->getCheckIcon()->isVisible());
    EXPECT_FALSE(hat->getPriceLabel()->isVisible());

    // A bought weapon shows its upgrade bar.
    auto harpoon = ShopTabButton::create(1);
    data()->setEquipmentBought(0);
    harpoon->setCurrentTab(1);
    EXPECT_TRUE(harpoon->getUpgradeBar()->isVisible());
    EXPECT_FALSE(harpoon->getPriceLabel()->isVisible());
}

TEST_F(ShopWidgetsTest, PackTabsAndCardsFollowTheirPack) {
    storeSellsEveryPack();
    auto coins = ShopTabButton::create(29);
    auto plutonium = ShopTabButton::create(28);
    ASSERT_TRUE(coins && plutonium);
    // Tabs and packs are numbered differently: tab 29 holds pack 0, while tab 28 holds pack 9.
    EXPECT_EQ(coins->getPackItemId(), 0);
    EXPECT_EQ(plutonium->getPackItemId(), 9);
    auto coinPack = IAPInfo::getInstance()->packForItemId(0);
    auto lastPack = IAPInfo::getInstance()->packForItemId(9);
    // The card checks below depend on these kinds: kind 0 is the coin pack, whose card leaves out
    // the amount that the other one shows.
    ASSERT_EQ(coinPack->kind, 0);
    ASSERT_NE(lastPack->kind, 0);
    EXPECT_TRUE(lastPack->bestValue);
    EXPECT_NE(plutonium->getSticker(), nullptr) << "the best-value pack carries a sticker";

    // Each card gets a buy button of its own, because the card makes it its child and a node can
    // have just one parent.
    auto coinCard = CurrencyShopItem::create(29, BuyButton::create(61, 0));
    auto plutoniumCard = CurrencyShopItem::create(28, BuyButton::create(61, 0));
    ASSERT_TRUE(coinCard && plutoniumCard);
    EXPECT_EQ(coinCard->getAmountLabel(), nullptr) << "a coin pack card has no amount";
    EXPECT_NE(coinCard->getDescriptionLabel(), nullptr);
    EXPECT_NE(coinCard->getSticker(), nullptr) << "the once-only sticker";
    ASSERT_NE(plutoniumCard->getAmountLabel(), nullptr);
    EXPECT_EQ(plutoniumCard->getAmountLabel()->getString(), std::to_string(lastPack->amount));
    EXPECT_NE(plutoniumCard->getPremiumIcon(), nullptr);
    EXPECT_EQ(plutoniumCard->getBuyButton()->getParent(), plutoniumCard.get()) << "the card takes its button";

    // Card tab ids outside the packs fall back to pack 0.
    auto other = CurrencyShopItem::create(40, BuyButton::create(61, 0));
    ASSERT_TRUE(other);
    EXPECT_EQ(other->getPackItemId(), 0);
}

TEST_F(ShopWidgetsTest, MissionPointerOncePerTab) {
    auto tab = ShopTabButton::create(16);
    ShopTabButton::showMissionPointer(tab);
    gx::Sprite* first = tab->getMissionPointer();
    ASSERT_NE(first, nullptr);
    ShopTabButton::showMissionPointer(tab);
    // The same sprite after a second call shows that the pointer was kept and not replaced.
    EXPECT_EQ(tab->getMissionPointer(), first);
    int pointers = 0;
    for (gx::Node* child : tab->getChildren()) pointers += child == first;
    EXPECT_EQ(pointers, 1);
    tab->hideMissionPointer();
    EXPECT_FALSE(tab->isMissionPointerShown());
    EXPECT_EQ(tab->getMissionPointer(), nullptr);
    // Hiding a pointer that is already gone and showing one on no tab must both simply do nothing.
    // There is no expectation, as getting past these calls is the check.
    tab->hideMissionPointer();
    ShopTabButton::showMissionPointer(nullptr);
}

TEST_F(ShopWidgetsTest, ZombieCardsShowStarsByKind) {
    // A boss: its stars in a row from x -99, 28 apart.
    auto boss = ZombieCardItem::create(501);
    ASSERT_TRUE(boss);
    // Without at least one star the loop below would check nothing. For three stars the places are
    // -99, -71 and -43.
    ASSERT_GE(boss->getStarCount(), 1);
    for (int i = 0; i < boss->getStarCount(); ++i)
        EXPECT_FLOAT_EQ(boss->getStars()[i]->getPositionX(), -99.0f + 28 * i);
    // A super zombie shows no stars.
    auto super = ZombieCardItem::create(2001);
    ASSERT_TRUE(super);
    EXPECT_EQ(super->getStarCount(), 0);
}

TEST_F(ShopWidgetsTest, MenuButtonsDimAndTheStrengthenWidgetsFill) {
    auto button = ShopSelectButton::create(7);
    ASSERT_TRUE(button);
    // Read before dimming, which changes it. The expected value is six tenths cut down to a whole
    // number, so 255 would become 153.
    const auto opacity = button->getIcon()->getOpacity();
    button->setDimmed();
    EXPECT_TRUE(button->isDimmed());
    EXPECT_EQ(button->getIcon()->getOpacity(), static_cast<uint8_t>(opacity * 0.6f));

    // A bare record outside any collection is enough, as the widgets are filled from its type,
    // level and quality. The same one is used for the card and the slot.
    auto zombie = std::make_shared<StoredZombiesDataObject>();
    zombie->type = 121;
    zombie->level = 4;
    zombie->quality = 3;
    auto card = UpgradeZombieButton::create();
    auto slot = FeedZombieButton::create();
    ASSERT_TRUE(card && slot);
    EXPECT_FALSE(card->showsZombie());
    card->setZombie(zombie);
    EXPECT_TRUE(card->showsZombie());
    EXPECT_EQ(card->getStarCount(), 3);
    // A search limited to position 0 tests for a beginning only: the title goes on after the
    // level, whereas the slot's label further down is the level alone.
    EXPECT_EQ(card->getTitleLabel()->getText().rfind("Lv.4  ", 0), 0u);
    card->clear();
    EXPECT_FALSE(card->showsZombie());
    EXPECT_EQ(card->getStarCount(), 0);

    EXPECT_TRUE(slot->isEmpty());
    slot->setZombie(zombie);
    EXPECT_FALSE(slot->isEmpty());
    EXPECT_EQ(slot->getLevelLabel()->getText(), "Lv.4");
    EXPECT_TRUE(slot->getLevelLabel()->isVisible());
    EXPECT_EQ(slot->getStarCount(), 3);
    // Clearing hides the level label as well, so a reused slot does not keep the old zombie's
    // level on show.
    slot->clear();
    EXPECT_TRUE(slot->isEmpty());
    EXPECT_FALSE(slot->getLevelLabel()->isVisible());
}

} // namespace
} // namespace gx::test
