// The arsenal's product choice of the zombie list, opened as the homeland
// opens it (mode 3, plant 4) over a running scene on the real game data and
// driven by touches: the product strip at each arsenal level, the product
// shown with its cost and state, the refusals of the produce button and the
// step into the arsenal's worker choice.

#include "game/scenes/popups/ZombieListDialog.h"

#include "game/services/online/SavedGameScope.h"
#include "game/ui/widgets/PopupTestSupport.h"

#include "engine/scene/SpriteFrameCache.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/core/shell/TextContainer.h"
#include "game/core/shell/TextManager.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/core/shell/QMNSUD.h"
#include "game/scenes/popups/FacWeaponsTabBtn.h"
#include "game/ui/popups/PopupTexts.h"
#include "game/ui/tutorial/TutorialLayer.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/ui/widgets/BuyButton.h"
#include "game/ui/widgets/ScrollController.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace gx::test {
namespace {

// Looks the wording up at the moment of the check, so expectations follow the loaded text table
// and not a fixed language.
std::string text(const char* key) {
    return TextManager::getInstance()->getText(key);
}

// Holds one dialog at a time over the scene of PopupTest. A test first sets the save with
// setArsenal(), then calls open(), then touches. Presses leave their trace in chosenRows and
// sounds, which keep growing over all the dialogs a single test opens.
class ZombieListArsenalTest : public PopupTest {
protected:
    void SetUp() override {
        PopupTest::SetUp();
        // Taken after the base set-up and released after the base teardown, so the saved game is
        // held for as long as the scene can use it.
        _saved = std::make_unique<SavedGameScope>();
        for (const char* sheet : {"popup_assets_2.plist", "game_assets.plist"})
            SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
        // The observer captures this fixture, so TearDown() has to unset it before the fixture is
        // destroyed.
        SoundPlayer::setEffectObserver([this](const std::string& file, float) { sounds.push_back(file); });
        // Takes the dialog past its first-level tutorial lock, which would otherwise get in the
        // way of the touches.
        QMNSUD::setBool(QMNSUD::getInstance(), "onceJump", true);
    }
    void TearDown() override {
        SoundPlayer::setEffectObserver(nullptr);
        if (dialog) dialog->removeFromParent();
        dialog.reset();
        // The tutorial test gives the layer to the dialog but adds it to no parent, so there is
        // nothing to remove it from and cleanup() is called by hand. In the other tests the
        // pointer is null.
        if (layer) layer->cleanup();
        layer.reset();
        PopupTest::TearDown();
        _saved.reset();
    }
    // Plant 4 is the arsenal, and homeres[1] is the amount that getSmeltingAmount() reads back.
    // The tests call this before open(), so that the dialog is built on these values.
    static void setArsenal(int level, int smelting) {
        auto home = GameData::getInstance()->getHomeData();
        home->factories[4]->level = level;
        home->homeres[1] = smelting;
    }
    // The homeland opens the arsenal's list over its scene and sets the
    // product callback before the player can press anything.
    ZombieListDialog* open(bool withChoice = true) {
        // The third argument is the plant index plus 2, the same relation the worker choice of the
        // other plants uses: 4 + 2 = 6. The layer is null unless the test has created one
        // beforehand.
        dialog = ZombieListDialog::create(3, layer, 6, 4);
        // An ASSERT cannot be used in a function that returns a value, so a failed creation is
        // recorded here and null is returned. The callers stop on it with their own ASSERT_NE.
        EXPECT_NE(dialog, nullptr);
        if (!dialog) return nullptr;
        // Leaving the callback unset is a case of its own: the produce button then has nobody to
        // hand the row to and logs a line.
        if (withChoice) dialog->_productionChoice = [this](int row) { chosenRows.push_back(row); };
        dialog->setPosition(centre);
        scene->addChild(dialog.get(), 800);
        dialog->animateIn();
        // Lets the opening animation play before the first touch.
        run(0.5f);
        return dialog.get();
    }
    // A node's position is given in its parent's space, so the parent does the conversion. The
    // node must therefore be attached to one.
    Vec2 worldOf(const Node* node) const { return node->getParent()->convertToWorldSpace(node->getPosition()); }
    // Brings the tab towards x = 92, the place of the first tab, and then taps it. Product 12 is
    // the sixth tab at 92 + 166 x 5 = 922, which asks for an offset of -830. The strip stops at
    // its range of 360, so the tab ends up at 562, still inside the 820 points that are visible.
    void tapTab(int product) {
        auto tab = dialog->findWeaponTab(product);
        ASSERT_NE(tab, nullptr) << "no tab of product " << product;
        dialog->getWeaponScroll()->setContentPositionClamped(Vec2(-(tab->getPosition().x - 92), 0));
        // The scroll has to settle before worldOf() measures the tab, or the touch would land
        // where the tab used to be.
        run(0.2f);
        tap(1, worldOf(tab.get()));
    }
    void tapProduce() { tap(2, worldOf(dialog->getProduceButton())); }

    // Shared ownership keeps the dialog readable after it has left the scene. open() overwrites
    // the pointer, so a test that opens twice removes the first dialog from its parent before
    // that.
    std::shared_ptr<ZombieListDialog> dialog;
    std::shared_ptr<TutorialLayer> layer;
    // The production rows handed to the callback, in order. These are indices into
    // ArsenalProductionTable, not product numbers.
    std::vector<int> chosenRows;
    std::vector<std::string> sounds;

private:
    std::unique_ptr<SavedGameScope> _saved;
};

// Opened at level 1 without smelting, which shows that locked products are listed too. The last
// tab stands at 92 + 166 x 6 = 1088, and the same margin of 92 after it gives the content width of
// 1180.
TEST_F(ZombieListArsenalTest, TheStripListsSevenProductsAtTheirPlaces) {
    setArsenal(1, 0);
    ASSERT_NE(open(), nullptr);
    const auto& tabs = dialog->getWeaponTabs();
    ASSERT_EQ(tabs.size(), 7u);
    // The order on the strip, which is not numeric: 18 comes before 17, and 12 comes sixth.
    const int products[7] = {9, 10, 16, 18, 17, 12, 19};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(tabs[i]->getProduct(), products[i]);
        EXPECT_EQ(tabs[i]->getPosition(), Vec2(92 + 166.0f * i, -83)) << "tab " << i;
    }
    // 1180 points of tabs in an 820-point strip.
    EXPECT_EQ(dialog->getWeaponScroll()->getScrollRange(), Vec2(1180 - 820, 0));
    // Nothing has been tapped yet, so this is the dialog's own first choice. The shine is the
    // reverse of the selection: it is off on the tab whose product is shown and on for the others.
    EXPECT_EQ(dialog->getSelectedWeapon(), 9) << "the first product is shown";
    EXPECT_FALSE(tabs[0]->isShineVisible()) << "the shown tab has no shine";
    EXPECT_TRUE(tabs[1]->isShineVisible());
}

// Which row each product works to, and what its tab and the produce button
// show, by arsenal level.
TEST_F(ZombieListArsenalTest, EachProductWorksToTheHighestGradeTheLevelReached) {
    // The row is an index into ArsenalProductionTable. One product owns several rows and moves up
    // with the level: product 9 uses row 0 at level 1 and row 13 at level 7. A locked product
    // still has a row, as product 19 has row 6, and its required level is taken from there.
    struct Case {
        int level;
        int product;
        int row;
        bool unlocked;
        int minutes;
        int cost;
    };
    const Case cases[] = {
        {1, 9, 0, true, 120, 10},    {1, 10, 1, false, 120, 15},  {1, 19, 6, false, 120, 200},
        {7, 9, 13, true, 240, 30},   {7, 16, 9, true, 150, 60},   {7, 12, 5, true, 120, 100},
        {7, 19, 6, false, 120, 200}, {9, 12, 12, true, 150, 200}, {9, 18, 16, true, 240, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + ", product " + std::to_string(c.product));
        // Smelting is the same 1000 in each case, so the level and the product are the only things
        // that differ.
        setArsenal(c.level, 1000);
        ASSERT_NE(open(), nullptr);
        EXPECT_EQ(dialog->weaponRowFor(c.product), c.row);
        auto tab = dialog->findWeaponTab(c.product);
        ASSERT_NE(tab, nullptr);
        EXPECT_EQ(tab->isUnlocked(), c.unlocked);
        EXPECT_EQ(tab->getLockIcon()->isVisible(), !c.unlocked);
        EXPECT_EQ(tab->getTimerHolder()->isVisible(), c.unlocked);
        // Grade and required level are read from the table, but minutes and cost are written out
        // in the cases, so a change to those figures fails here. For a locked product the minutes
        // play no part, because its caption names the level instead.
        const ArsenalProductionRow& row = ArsenalProductionTable[c.row];
        const std::string caption = c.unlocked ? formatTextKey("TEXT_ARSENAL_REQUIRED_EFFICIENCY", {c.minutes}) +
                                                     formatTextKey("TEXT_ARSENAL_REQUIRED_EFFICIENCY_1", {row.grade})
                                               : text("TEXT_PLANT_5_ARSENAL") +
                                                     formatTextKey("TEXT_SHOP_UNLOCKS_AT_LEVEL", {row.requiredLevel});
        EXPECT_EQ(tab->getCaption()->getText(), caption);
        dialog->selectWeapon(c.product);
        EXPECT_EQ(dialog->getProduceButton()->price, c.cost);
        EXPECT_EQ(dialog->getProduceButton()->lockIcon->isVisible(), !c.unlocked);
        // The next open() replaces the pointer, and without this the old dialog would stay in the
        // scene beneath the new one.
        dialog->removeFromParent();
    }
}

TEST_F(ZombieListArsenalTest, ATabTapShowsItsProductAndProduceHandsItsRowOn) {
    // Level 9 puts product 12 on row 12 at a cost of 200, and 500 smelting covers it. Together
    // with the room in the stock checked below, no refusal can stop the press.
    setArsenal(9, 500);
    const auto data = GameData::getInstance();
    // Kind, quality, level and count: two free zombies, which are the two that the worker choice
    // lists at the end.
    data->addZombiesWithLevel(101, 1, 1, 2);
    data->getEquipmentData(12)->upgradeLevel1 = 3;
    ASSERT_GT(data->getMaxEquipmentStock(12), 0) << "room in the stock";
    ASSERT_NE(open(), nullptr);
    tapTab(12);
    EXPECT_EQ(dialog->getSelectedWeapon(), 12);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "menu_select.aifc"), 1);
    EXPECT_FALSE(dialog->findWeaponTab(12)->isShineVisible());
    EXPECT_TRUE(dialog->findWeaponTab(9)->isShineVisible()) << "the tab shown before gets its shine back";
    EXPECT_EQ(dialog->getProduceButton()->price, 200);
    EXPECT_EQ(dialog->getProduceCaption()->getText(), text("TEXT_BUTTON_ARSENAL_PRODUCE"));

    tapTab(12);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "menu_select.aifc"), 1) << "the shown tab again: nothing";

    tapProduce();
    // The 12 here is the row. At level 9 it happens to equal the product number, while product 9
    // at level 4 hands on row 7.
    EXPECT_EQ(chosenRows, std::vector<int>{12});
    // The same dialog object goes on into the worker choice: it remembers the row, drops its tabs
    // and hides the produce button instead of closing.
    EXPECT_EQ(dialog->getProductionRow(), 12);
    EXPECT_TRUE(dialog->getWeaponTabs().empty());
    EXPECT_FALSE(dialog->getProduceButton()->isVisible());
    EXPECT_EQ(GameData::getInstance()->getSmeltingAmount(), 500) << "the homeland pays when workers are confirmed";
    // Now the arsenal's worker choice for that product.
    EXPECT_EQ(dialog->getSelectionLimit(), GameData::plantMaxWorkers(9));
    EXPECT_EQ(dialog->getShownList().size(), 2u);
    ASSERT_NE(dialog->getTimeLabel(), nullptr);
    // The 150 minutes belong to row 12. Nobody is selected yet, so the shortening is 0 and the
    // confirm button carries the caption of an empty choice.
    EXPECT_EQ(dialog->getTimeLabel()->getText(), formatTextKey("TEXT_ARSENAL_REQUIRED_TIME", {150}));
    EXPECT_EQ(dialog->getDurationLabel()->getText(), formatTextKey("TEXT_ARSENAL_SHORTEN_TIME", {0}));
    EXPECT_EQ(dialog->getConfirmCaption()->getText(), text("TEXT_IAP_CURRENCY_ADDED_BUTTON"));
    EXPECT_NE(dialog->getButtonDataWithId(ZombieListDialog::kWorkButtonId), nullptr);
}

// The produce button's refusals: each leaves the product view as it was.
TEST_F(ZombieListArsenalTest, ProduceRefusesWhatCannotBeMade) {
    // Each case breaks one condition. The first has 9 smelting against a cost of 10, the second
    // asks for product 10 at level 1, where it is locked, and the last has plenty of smelting but
    // no callback. That last one is the only refusal that logs.
    struct Case {
        const char* what;
        int level;
        int smelting;
        int product;
        bool fullStock;
        bool withChoice;
        bool logs;
    };
    const Case cases[] = {
        {"too little smelting", 1, 9, 9, false, true, false},
        {"a locked product", 1, 1000, 10, false, true, false},
        {"a full stock", 4, 1000, 10, true, true, false},
        {"no product callback", 1, 1000, 9, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setArsenal(c.level, c.smelting);
        const auto data = GameData::getInstance();
        data->getEquipmentData(c.product)->upgradeLevel1 = 3;
        // Filled to exactly the maximum the game data reports once the upgrade level is set, so
        // that not one more piece fits. Otherwise it is emptied, so stock left by an earlier case
        // cannot cause the refusal.
        data->getEquipmentData(c.product)->stock = c.fullStock ? data->getMaxEquipmentStock(c.product) : 0;
        ASSERT_NE(open(c.withChoice), nullptr);
        // Product 9 is already shown after opening, and a tap on the shown tab does nothing.
        if (c.product != 9) tapTab(c.product);
        ASSERT_EQ(dialog->getSelectedWeapon(), c.product);
        // Created just before the press, so that lines logged while opening are not counted.
        LogCapture log;
        tapProduce();
        EXPECT_TRUE(chosenRows.empty());
        EXPECT_EQ(dialog->getWeaponTabs().size(), 7u);
        EXPECT_TRUE(dialog->getProduceButton()->isVisible());
        // -1 means that no product has been handed on, so the dialog has not entered the worker
        // choice.
        EXPECT_EQ(dialog->getProductionRow(), -1);
        EXPECT_EQ(GameData::getInstance()->getSmeltingAmount(), c.smelting);
        EXPECT_EQ(log.count("no product choice"), c.logs ? 1u : 0u);
        dialog->removeFromParent();
    }
}

TEST_F(ZombieListArsenalTest, AFullStockDisablesProduceUnlessTheLimitIsLifted) {
    setArsenal(4, 1000);
    GameData::getInstance()->getEquipmentData(9)->upgradeLevel1 = 3;
    GameData::getInstance()->getEquipmentData(9)->stock = GameData::getInstance()->getMaxEquipmentStock(9);
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(dialog->getMaxStockShown(), GameData::getInstance()->getMaxEquipmentStock(9));
    // The button is already disabled on opening, before any press, and its caption gives the full
    // stock as the reason.
    EXPECT_TRUE(dialog->getButtonDataWithId(ZombieListDialog::kProduceButtonId)->isDisabled());
    EXPECT_EQ(dialog->getProduceCaption()->getText(), text("TEXT_ARSENAL_ZOMBIE_NUMBER_MAX"));
    dialog->removeFromParent();

    // The stock stays full. Only this flag differs for the second dialog, which then shows a
    // maximum of 100000, and the same stock no longer blocks the button.
    QMNSUD::setBool(QMNSUD::getInstance(), "OnceMaxvalue", true);
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(dialog->getMaxStockShown(), 100000);
    EXPECT_FALSE(dialog->getButtonDataWithId(ZombieListDialog::kProduceButtonId)->isDisabled());
    EXPECT_TRUE(dialog->getButtonDataWithId(ZombieListDialog::kProduceButtonId)->pulsing)
        << "enough smelting: the button pulses";
    tapProduce();
    // Level 4 puts product 9 on row 7, between row 0 at level 1 and row 13 at level 7.
    EXPECT_EQ(chosenRows, std::vector<int>{7});
}

TEST_F(ZombieListArsenalTest, TheArsenalTutorialPaysItsFirstBatch) {
    // Created before open(), because the dialog receives the layer at creation.
    layer = TutorialLayer::create();
    ASSERT_NE(layer, nullptr);
    // Without smelting an ordinary press would be refused, so a press that succeeds can only come
    // from the tutorial's help.
    setArsenal(1, 0);
    auto& store = QMNSUD::getInstance();
    for (const char* key : {"kConversationId_netgun_2_2", "kConversationId_netgun_2_1", "kConversationId_netgun_2",
                            "OnceMaxvalue", "LEVEL_6_NO_FINISH"})
        QMNSUD::setBool(store, key, true);
    ASSERT_NE(open(), nullptr);
    // The tutorial holds the screen; the produce button still answers.
    QMNSUD::setBool(store, "noTouch", false);
    tapProduce();
    // Row 0 costs 10, so the amount goes from 0 to 10 and nothing is deducted on the press.
    EXPECT_EQ(GameData::getInstance()->getSmeltingAmount(), 10) << "topped up to the cost, paid later by the homeland";
    EXPECT_EQ(chosenRows, std::vector<int>{0});
    EXPECT_EQ(layer->getConversationId(), 77);
    EXPECT_TRUE(QMNSUD::getBoolWithDefault(store, "kConversationId_netgun_2_3", false));
    EXPECT_TRUE(QMNSUD::getBoolWithDefault(store, "noAnmiateOut", false));
    // The default passed is true, so a key that was merely missing would fail. Each flag must have
    // been written as false. The two checks before this use false as the default for the same
    // reason.
    for (const char* key : {"kConversationId_netgun_2_2", "kConversationId_netgun_2_1", "kConversationId_netgun_2",
                            "OnceMaxvalue", "LEVEL_6_NO_FINISH"})
        EXPECT_FALSE(QMNSUD::getBoolWithDefault(store, key, true)) << key;
}

} // namespace
} // namespace gx::test

namespace gx::test {
namespace {

TEST_F(ZombieListArsenalTest, AProductTheArsenalDoesNotMakeIsRefusedWithALogLine) {
    setArsenal(3, 100);
    ASSERT_NE(open(), nullptr);
    // A negative number, zero and a number past the products on the strip all take the same path:
    // one log line and no change of selection.
    for (int product : {-3, 0, 999}) {
        LogCapture log;
        dialog->selectWeapon(product);
        EXPECT_EQ(log.count("makes no product"), 1u) << product;
        EXPECT_EQ(dialog->getSelectedWeapon(), 9) << "the product shown stays";
        // Asked after the log lines have been counted, so anything this call might log does not
        // disturb the count. -1 stands for no row.
        EXPECT_EQ(dialog->weaponRowFor(product), -1);
    }
}

} // namespace
} // namespace gx::test
