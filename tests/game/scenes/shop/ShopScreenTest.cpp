// The shop screen: its views with their tabs, titles and corner buttons, the
// order of its view events, preset tabs, the machine tabs, the currency
// offers, taps on the strip, the menu's locks and the refusal to close in a
// lesson.

#include "game/scenes/shop/ShopTestSupport.h"

#include "game/catalogues/kiosk/MachineInfo.h"
#include "game/scenes/shop/ShopButtons.h"
#include "game/scenes/shop/ShopItems.h"
#include "engine/text/Label.h"
#include "game/core/shell/TextManager.h"
#include "game/ui/widgets/ButtonGraphics.h"
#include "game/ui/widgets/PopupServices.h"
#include "game/ui/widgets/ScrollController.h"
#include "game/ui/widgets/TouchPointInfo.h"

namespace gx::test {
namespace {

// Opens views 0 to 11 one after another, each on a new screen, and compares what was built with
// one row of the table. Level 40 and a store that sells every pack are set first, because the
// views are built from both.
TEST_F(ShopTest, EveryViewBuildsItsStripAndCornerButtons) {
    storeSellsEveryPack();
    setPlayerLevel(40);
    // A tab of -1 means the selected tab is not checked, and a firstTab of -1 means the strip must
    // be empty. Row {2, 10, 10, true, false} reads: view 2 selects tab 10, its strip starts with
    // tab 10, the back button shows and the settings button does not.
    const struct {
        int view;
        int tab;
        int firstTab;
        bool back, settings;
    } cases[] = {
        {0, 36, -1, false, true},  {1, 37, 37, true, false}, {2, 10, 10, true, false},  {3, 65, -1, false, false},
        {4, 19, -1, false, false}, {5, 19, -1, true, false}, {6, 19, -1, false, false}, {7, -1, 67, true, false},
        {8, 20, -1, false, false}, {9, 1, 1, true, false},   {10, 21, -1, true, false}, {11, 66, -1, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("view " + std::to_string(c.view));
        ASSERT_TRUE(open(c.view));
        EXPECT_EQ(shop->getCurrentView(), c.view);
        if (c.tab >= 0) {
            EXPECT_EQ(shop->getCurrentTab(), c.tab);
        }
        const auto tabs = tabIds();
        if (c.firstTab < 0) {
            EXPECT_TRUE(tabs.empty());
        } else {
            // An assertion and not an expectation, since front() on an empty vector is undefined.
            ASSERT_FALSE(tabs.empty());
            EXPECT_EQ(tabs.front(), c.firstTab);
        }
        EXPECT_EQ(shop->getBackButton()->isVisible(), c.back);
        EXPECT_EQ(shop->getSettingsButton()->isVisible(), c.settings);
        ASSERT_TRUE(button(ShopScreen::kBackButtonId));
        // The button record stays registered in views that hide the back button, so the disabled
        // state has to follow the visibility. Otherwise a tap on the empty corner could still be
        // taken.
        EXPECT_EQ(button(ShopScreen::kBackButtonId)->isDisabled(), !c.back) << "a hidden back button is inert";
        // The listeners go first, so that nothing registered there is called while the screen
        // leaves the scene. The pointer is dropped next, and a few frames run before the following
        // view is opened.
        shop->openerListeners().clear();
        shop->removeFromParent();
        shop.reset();
        run(0.05f);
    }
}

// Checks the order as well as the number of the events: building any menu reports the squeezer
// view as closed, even if it was never open.
TEST_F(ShopTest, SqueezerViewEventsComeInTheOrderTheViewsAreBuilt) {
    EventRecorder events;
    events.listen("SQUEEZER_VIEW_OPENED");
    events.listen("SQUEEZER_VIEW_CLOSED");
    ASSERT_TRUE(open(ShopViews::Squeezers));
    // Exactly two events are needed here, because the lines below index the list directly.
    ASSERT_EQ(events.received.size(), 2u);
    EXPECT_EQ(events.received[0].name, "SQUEEZER_VIEW_CLOSED") << "the menu built inside init";
    EXPECT_EQ(events.received[1].name, "SQUEEZER_VIEW_OPENED");
    // The opened event carries the screen itself, so a listener can tell which shop sent it.
    EXPECT_EQ(events.received[1].userData, shop.get());

    tapButton(ShopScreen::kBackButtonId);
    EXPECT_EQ(shop->getCurrentView(), ShopViews::Menu);
    // The total counts both menus: the one built during init and the one the back button has just
    // built.
    EXPECT_EQ(events.count("SQUEEZER_VIEW_CLOSED"), 2);
}

// A preselection comes either from the tab given to open() or from openEquipmentView(). Both must
// serve a single build of the view, after which the view chooses its own default again.
TEST_F(ShopTest, PresetTabIsUsedOnce) {
    setPlayerLevel(40);
    ASSERT_TRUE(open(ShopViews::Equipment, 7));
    EXPECT_EQ(shop->getCurrentTab(), 7);
    // Going through the menu forces the equipment view to be built a second time, now without the
    // preset 7.
    shop->changeView(ShopViews::Menu);
    shop->changeView(ShopViews::Equipment);
    EXPECT_EQ(shop->getCurrentTab(), 1) << "no mission, no preselection: equipment 0's tab";

    // The argument is an equipment id and not a tab id: equipment 20 sits on tab 16.
    shop->openEquipmentView(20);
    EXPECT_EQ(shop->getCurrentTab(), 16);
    shop->changeView(ShopViews::Equipment);
    EXPECT_EQ(shop->getCurrentTab(), 1) << "the preselection is forgotten after one use";
}

// The expected count is taken from the machine data and not written as a number, so a change of
// the build levels does not break the low-level half of the test.
TEST_F(ShopTest, MachineTabsShowTheUnlockedOnesAndTheFirstLockedOne) {
    setPlayerLevel(1);
    ASSERT_TRUE(open(ShopViews::Squeezers));
    const auto low = tabIds();
    int unlocked = 0;
    for (int machine = 1; machine <= 38; ++machine)
        unlocked += MachineInfo::infoForMachine(machine)->buildPlayerLevel <= 1;
    EXPECT_EQ(static_cast<int>(low.size()), unlocked + 1) << "one locked machine besides the unlocked ones";

    // open() only replaces the pointer and does not take the old screen out of the scene, so this
    // has to happen before the next call.
    shop->openerListeners().clear();
    shop->removeFromParent();
    setPlayerLevel(80);
    ASSERT_TRUE(open(ShopViews::Squeezers));
    const auto all = tabIds();
    // With all 38 machines unlocked there is no locked one left to add, so the count is 38 and not
    // 39.
    ASSERT_EQ(all.size(), 38u);
    // The strip does not follow the tab numbers: the sixteenth place holds 83 and the seventeenth
    // 82. Sorting the tabs by id would break this.
    EXPECT_EQ(all[15], 83);
    EXPECT_EQ(all[16], 82);
}

// The first cell depends on the level and on which bag flags are set, while the five cells 24 to
// 28 follow in every row. At level 30 the first cell is 32, but with the third flag set it
// disappears.
TEST_F(ShopTest, CurrencyViewOffersTheOneYuanPackThenOneLuckyBagThenPlutonium) {
    storeSellsEveryPack();
    const struct {
        int level;
        bool bag, bag1, bag2;
        std::vector<int> cells;
    } cases[] = {
        {10, false, false, false, {29, 24, 25, 26, 27, 28}}, {10, true, false, false, {31, 24, 25, 26, 27, 28}},
        {20, false, false, false, {31, 24, 25, 26, 27, 28}}, {30, false, false, false, {32, 24, 25, 26, 27, 28}},
        {30, false, false, true, {24, 25, 26, 27, 28}},      {40, false, false, false, {24, 25, 26, 27, 28}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        setPlayerLevel(c.level);
        // All three flags are written in each round, so the true value of the second row does not
        // leak into the third.
        setFlag("newluckybagRes", c.bag);
        setFlag("newluckybagRes1", c.bag1);
        setFlag("newluckybagRes2", c.bag2);
        ASSERT_TRUE(open(ShopViews::Currency));
        std::vector<int> cells;
        // Turns pack ids back into tab ids so that they compare with the table: packs 0 to 4 lie
        // on tabs from 29, the later ones on tabs from 24. Pack 2 gives 31, pack 5 gives 24 and
        // pack 9 gives 28. Grid items of another type are skipped.
        for (const auto& item : shop->getGridItems())
            if (auto* cell = dynamic_cast<CurrencyShopItem*>(item.get()))
                cells.push_back(cell->getPackItemId() <= 4 ? cell->getPackItemId() + 29 : cell->getPackItemId() + 19);
        EXPECT_EQ(cells, c.cells);
        shop->openerListeners().clear();
        shop->removeFromParent();
        shop.reset();
        run(0.05f);
    }
}

TEST_F(ShopTest, WithoutTheStoreTheCurrencyViewsSayPurchasesAreNotPossible) {
    // No store here: the query fails and no pack is known.
    for (int view : {ShopViews::Currency, ShopViews::Coins, ShopViews::Plutonium}) {
        ASSERT_TRUE(open(view));
        EXPECT_TRUE(shop->isStoreUnavailable());
        // Without products the view selects this special tab, and its content is the message
        // checked below in place of a grid.
        EXPECT_EQ(shop->getCurrentTab(), TabButtons::StoreNotLoaded);
        EXPECT_TRUE(shop->getGridItems().empty());
        EXPECT_TRUE(hasText(TextManager::getInstance()->getText("TEXT_CURRENCY_SHOP_CONTENT_NOT_LOADED")));
        shop->openerListeners().clear();
        shop->removeFromParent();
        shop.reset();
        run(0.05f);
    }
}

TEST_F(ShopTest, AShortTouchOnAnotherTabSelectsItAndADragDoesNot) {
    setPlayerLevel(40);
    ASSERT_TRUE(open(ShopViews::Consumables));
    ASSERT_GE(shop->getTabs().size(), 3u);
    // A tab's position is given in its parent's space, so the parent has to convert it. The tab is
    // looked up at each call, which keeps the point right after the strip has changed.
    auto pointOfTab = [this](std::size_t index) {
        auto tab = shop->getTabs()[index];
        return tab->getParent()->convertToWorldSpace(tab->getPosition());
    };
    const Vec2 second = pointOfTab(1);
    // Moved by a little over 30 points on the screen (the view rounds touches
    // to its pixels): a drag.
    touch("began", 1, second);
    frame(1.0f / 60);
    touch("ended", 1, second + Vec2(0, 31));
    frame(1.0f / 60);
    // Tab 10 is the default of the consumables view, so the drag has left the selection alone.
    EXPECT_EQ(shop->getCurrentTab(), 10);

    // The fixture's observer collects every effect since the start of the test, so only the growth
    // of the list tells that this tap made a sound.
    const int before = static_cast<int>(sounds.size());
    touch("began", 1, second);
    frame(1.0f / 60);
    // 28 points of movement stay under the limit that the 31 above exceeded, so the same gesture
    // now counts as a tap.
    touch("ended", 1, second + Vec2(0, 28));
    frame(1.0f / 60);
    EXPECT_EQ(shop->getCurrentTab(), 11);
    EXPECT_GT(static_cast<int>(sounds.size()), before);

    // The selected tab again: nothing is rebuilt.
    gx::Node* content = shop->getContentNode();
    tap(1, pointOfTab(1));
    EXPECT_EQ(shop->getContentNode(), content);
}

// Two states of the menu are compared: an ordinary one at level 6, where locks follow the level,
// and the level 7 lesson, where the menu leaves 5068 open and locks even buttons that were free
// before.
TEST_F(ShopTest, MenuLocksWhatThePlayerCannotUseYet) {
    setPlayerLevel(6);
    ASSERT_TRUE(open(ShopViews::Menu));
    const struct {
        int id;
        bool disabled;
    } low[] = {{5064, false}, {5071, false}, {5069, false}, {5072, true}, {5073, true}, {5068, true}};
    for (const auto& c : low) {
        ASSERT_TRUE(button(c.id)) << c.id;
        EXPECT_EQ(button(c.id)->isDisabled(), c.disabled) << c.id;
    }
    // tapButton() finds a disabled button too, so the touch really lands on it and the unchanged
    // view shows that it was ignored.
    tapButton(5072);
    EXPECT_EQ(shop->getCurrentView(), ShopViews::Menu) << "the squeezers are sold only over the kiosk";

    shop->openerListeners().clear();
    shop->removeFromParent();
    setPlayerLevel(7);
    // The flag must be set before the screen is opened, since the menu decides its locks while it
    // is built.
    setFlag("LEVEL_7_TUTORIALS_START", true);
    ASSERT_TRUE(open(ShopViews::Menu));
    for (int id : {5064, 5071, 5069, 5072}) EXPECT_TRUE(button(id)->isDisabled()) << id;
    EXPECT_FALSE(button(5068)->isDisabled());
    tapButton(5068);
    EXPECT_EQ(shop->getCurrentView(), ShopViews::Summon);
    // Entering the summon view during the lesson records this step in the saved flags.
    EXPECT_TRUE(flag("LEVEL_7_TUTORIALS_NO_MAIN"));
    tapButton(ShopScreen::kBackButtonId);
    EXPECT_EQ(shop->getCurrentView(), ShopViews::Summon) << "the back button is blocked in the lesson";
}

TEST_F(ShopTest, TheShopStaysOpenWhileALessonStepIsPending) {
    EventRecorder events;
    events.listen("ANIMATED_OUT_0");
    // Each flag is tried alone: it is set before the screen opens and cleared again at the end of
    // the round, so a refusal can come only from the key named in the trace.
    for (const char* key : {"LEVEL_7_TUTORIALS_START", "LEVEL_7_TUTORIALS_START_3", "LEVEL_7_TUTORIALS_START_5",
                            "LEVEL_10_TUTORIALS_START_FALSE"}) {
        SCOPED_TRACE(key);
        setFlag(key, true);
        ASSERT_TRUE(open(ShopViews::Droids));
        tapButton(PopupController::kCloseButtonId);
        // The close button and a direct call are two ways to the same exit, and the pending step
        // has to stop both.
        shop->animateOut();
        // Long enough for a closing animation to finish, as the last part of the test shows, so a
        // count of 0 means refusal and not delay.
        run(0.4f);
        EXPECT_FALSE(shop->isClosing());
        EXPECT_EQ(events.count("ANIMATED_OUT_0"), 0);
        setFlag(key, false);
        shop->openerListeners().clear();
        shop->removeFromParent();
        shop.reset();
    }
    ASSERT_TRUE(open(ShopViews::Droids));
    tapButton(PopupController::kCloseButtonId);
    run(0.4f);
    EXPECT_EQ(events.count("ANIMATED_OUT_0"), 1);
}

// Follows one screen through several views. The bubble factory records each hint's text and kind
// in order, and the whole list is compared at the end, so a missing, extra or swapped bubble
// fails.
TEST_F(ShopTest, TheScreenTellsItsOwnerAndItsSmallButtonsWork) {
    std::vector<std::pair<std::string, int>> bubbles;
    PopupController::setHintBubbleFactory([&bubbles](const std::string& text, int kind) {
        bubbles.push_back({text, kind});
        auto bubble = std::make_shared<PopupHintBubble>();
        bubble->node = qm_node_allocator<Node>::hold(Node::create());
        return bubble;
    });
    setPlayerLevel(20);
    data()->setAccessoryOwned(20, false);
    EventRecorder events;
    for (const char* name : {"CHANGED_VIEW_0", "CASH_AMOUNT_UPDATED_0"}) events.listen(name);
    ASSERT_TRUE(open(ShopViews::Menu));

    // The first press says the player changed the view, once per screen.
    tapButton(ShopScreen::kEquipmentMenuId);
    tapButton(ShopScreen::kBackButtonId);
    EXPECT_EQ(events.count("CHANGED_VIEW_0"), 1);

    // A counter changed elsewhere: the owner is told on the next frame.
    setFlag("ACTIVITY_UPDATE_CURRENCY", true);
    run(0.05f);
    EXPECT_EQ(events.count("CASH_AMOUNT_UPDATED_0"), 1);
    EXPECT_FALSE(flag("ACTIVITY_UPDATE_CURRENCY"));
    // The screen cleared the flag when it told the owner, so further frames must not send the
    // event again.
    run(0.05f);
    EXPECT_EQ(events.count("CASH_AMOUNT_UPDATED_0"), 1);

    // The extra 20 is worn and taken off by its button, its check mark
    // following.
    shop->changeView(ShopViews::Accessories);
    auto extra = shop->findTabByAccessoryId(20);
    ASSERT_TRUE(extra) << "an owned extra has its tab";
    shop->selectTab(extra->getTabId(), false);
    auto wear = std::dynamic_pointer_cast<ButtonGraphics>(button(ShopScreen::kExtra20Id)->getGraphics());
    ASSERT_TRUE(wear && wear->secondaryIcon);
    // The rows depend on each other, as each tap starts from the state the last one left: worn,
    // taken off, worn again. A shipAccessory of 0 stands for nothing worn.
    const struct {
        int worn;
        bool checked;
    } toggles[] = {{20, true}, {0, false}, {20, true}};
    for (const auto& t : toggles) {
        tapButton(ShopScreen::kExtra20Id);
        EXPECT_EQ(data()->getMiscData()->shipAccessory, t.worn);
        EXPECT_EQ(wear->secondaryIcon->isVisible(), t.checked);
    }

    // The information buttons: the hat's, the equipment's own text, the
    // strengthening's.
    shop->selectTab(37, false);
    tapButton(ShopScreen::kHatInfoId);
    shop->changeView(ShopViews::Equipment);
    // The equipment view has opened on its default tab, that of equipment 0, so the bubble must
    // show that item's introText.
    tapButton(ShopScreen::kEquipmentInfoId);
    shop->changeView(ShopViews::Strengthen);
    tapButton(ShopScreen::kStrengthenInfoId);
    const auto* texts = TextManager::getInstance().get();
    const auto harpoon = data()->getEquipmentData(0);
    ASSERT_TRUE(harpoon);
    EXPECT_EQ(bubbles,
              (std::vector<std::pair<std::string, int>>{{texts->getText("TEXT_SHOP_HAT_PROPERTY_DESCRIPTION"), 1},
                                                        {texts->getText(harpoon->introText), 5},
                                                        {texts->getText("TEXT_ZOMBIE_STRENGTHEN_INTRO"), 1}}));
    // The factory holds a reference to the local list above, so it has to be removed before the
    // test returns.
    PopupController::setHintBubbleFactory(nullptr);
}

TEST_F(ShopTest, UnknownViewsAndTabsFallBackToWhatTheShopKnows) {
    setPlayerLevel(20);
    // A view the shop does not know shows the equipment, with the way back.
    ASSERT_TRUE(open(99));
    EXPECT_EQ(shop->getCurrentView(), 99);
    // These are the equipment tabs in strip order, which is not the order of their numbers. The
    // view id itself is kept as 99; only the content falls back.
    EXPECT_EQ(tabIds(), (std::vector<int>{1, 16, 4, 5, 2, 6, 17, 3, 7}));
    EXPECT_EQ(shop->getCurrentTab(), 1);
    EXPECT_TRUE(shop->getBackButton()->isVisible());

    // A preset tab that the view does not have: the view's own default.
    const struct {
        int view, tab;
    } presets[] = {{ShopViews::Equipment, 999},
                   {ShopViews::Equipment, 67},
                   {ShopViews::Squeezers, -5},
                   {ShopViews::Squeezers, 1},
                   {ShopViews::Consumables, 16}};
    // The presets are either in no list or belong to another view: 1 and 16 are equipment tabs,
    // and 67 starts the strip of view 7. The default is measured by opening the view without a
    // preset first, so no default is written here.
    for (const auto& c : presets) {
        SCOPED_TRACE(std::to_string(c.view) + " with tab " + std::to_string(c.tab));
        shop->openerListeners().clear();
        shop->removeFromParent();
        ASSERT_TRUE(open(c.view));
        const int usual = shop->getCurrentTab();
        shop->openerListeners().clear();
        shop->removeFromParent();
        ASSERT_TRUE(open(c.view, c.tab));
        EXPECT_EQ(shop->getCurrentTab(), usual);
        // The fallback has to be a tab that is really in the strip, not just the same number
        // twice.
        EXPECT_TRUE(shop->findTabByTabId(shop->getCurrentTab()));
    }

    // A tab of no list: without the store's list it says what is missing,
    // with it the tab's number, and nothing else either way.
    auto labels = [this] {
        // Joins the screen's own list of texts with the labels placed directly on the content
        // node. Comparing the joined list as a whole makes any additional text fail.
        std::vector<std::string> texts = shop->contentTexts();
        for (gx::Node* child : shop->getContentNode()->getChildren())
            if (auto* label = dynamic_cast<Label*>(child)) texts.push_back(label->getString());
        return texts;
    };
    shop->selectTab(22, false);
    EXPECT_EQ(shop->getCurrentSubView(), ShopSubViews::None);
    EXPECT_EQ(labels(),
              std::vector<std::string>{TextManager::getInstance()->getText("TEXT_CURRENCY_SHOP_CONTENT_NOT_LOADED")});
    EXPECT_FALSE(button(ShopScreen::kBuyButtonId));
    // The store list arrives only now, so a new screen is opened to be built with it; the first
    // half needed the list to be absent.
    storeSellsEveryPack();
    shop->openerListeners().clear();
    shop->removeFromParent();
    ASSERT_TRUE(open(ShopViews::Equipment));
    shop->selectTab(22, false);
    EXPECT_EQ(labels(), std::vector<std::string>{"subview: 22"});
    EXPECT_FALSE(button(ShopScreen::kBuyButtonId));
}

} // namespace
} // namespace gx::test
