// The lessons the tutorial gives in the shop, walked as the player walks them
// with the tutorial overlay on screen: the level-7 lesson from the menu's
// summon button to the first strengthening, and the level-10 lesson that
// ends with a boss droid. The shop refuses to close in the middle of either.

#include "game/scenes/shop/ShopTestSupport.h"

#include "game/data/save/GameState.h"
#include "game/scenes/popups/PopupZombieConjure.h"
#include "game/scenes/popups/ZombieListDialog.h"
#include "game/scenes/shop/ShopItems.h"
#include "game/ui/tutorial/TutorialLayer.h"

#include <algorithm>
#include <string>
#include <vector>

namespace gx::test {
namespace {

// Walks the guided shop lessons through a real ShopScreen, with a live TutorialLayer on the same
// scene. Progress is read from the saved flags, the number of the running conversation and the
// disabled state of buttons. A test first sets the level, flags or records a lesson depends on,
// then opens the shop, taps, and lets time run so that popups can come and go before the next
// check. The level-7 flags form a chain in which a step replaces its predecessor's flag, while
// LEVEL_7_TUTORIALS_NO_MAIN comes and goes beside them. Tests that visit the shop repeatedly must
// drop one shop before opening the next.
class ShopLessonsTest : public ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        tutorial = TutorialLayer::create();
        ASSERT_TRUE(tutorial);
        // Order 1000 keeps the overlay above the shop, which openWithLesson adds to the same scene
        // at 800.
        scene->addChild(tutorial.get(), 1000);
    }
    void TearDown() override {
        // GoogleTest runs TearDown even when an ASSERT has cut SetUp short, so the overlay may be
        // null here. It leaves the scene before the base fixture takes down what it set up.
        if (tutorial) tutorial->removeFromParent();
        tutorial.reset();
        ShopTest::TearDown();
    }
    void openWithLesson(int view) {
        shop = ShopScreen::createWithShopViewId(view, tutorial);
        ASSERT_TRUE(shop);
        shop->setPosition(centre);
        scene->addChild(shop.get(), 800);
        shop->animateIn();
        // Gives the entrance animation time to play before a test starts tapping.
        run(0.4f);
    }
    // The popup the shop opened over itself, or null.
    template <typename T>
    T* childPopup() const {
        // Looks at the direct children of the shop's frame and returns the first whose dynamic
        // type fits. With a base class such as PopupController as T, it finds a popup of whatever
        // kind.
        for (gx::Node* child : shop->getFrame()->getChildren())
            if (auto* p = dynamic_cast<T*>(child)) return p;
        return nullptr;
    }
    // The lesson's keys that are set, in the order of the lesson.
    static std::vector<std::string> lessonKeys() {
        // Ten keys are asked for in a fixed order, so comparing the result with a list also proves
        // that the rest are clear. A result of {START_2, NO_MAIN}, for example, means the other
        // eight are unset. NO_MAIN stands after the level-7 steps and therefore comes second in
        // the expected lists.
        std::vector<std::string> set;
        for (const char* key : {"LEVEL_7_TUTORIALS_START", "LEVEL_7_TUTORIALS_START_2", "LEVEL_7_TUTORIALS_START_3",
                                "LEVEL_7_TUTORIALS_START_4", "LEVEL_7_TUTORIALS_START_5", "LEVEL_7_TUTORIALS_START_6",
                                "LEVEL_7_TUTORIALS_NO_MAIN", "LEVEL_10_TUTORIALS_START",
                                "LEVEL_10_TUTORIALS_START_FALSE", "LEVEL_10_TUTORIALS_START_1"})
            if (flag(key)) set.push_back(key);
        return set;
    }
    using Keys = std::vector<std::string>;
    // The player taps through the running conversation; the overlay then
    // lets touches through again.
    void finishConversation() {
        // The bound of 40 taps, or 24 seconds of game time, turns a conversation that never ends
        // into a failed expectation below instead of an endless loop.
        for (int i = 0; i < 40 && tutorial->isConversationRunning(); ++i) {
            tap(1, centre);
            run(0.6f);
        }
        run(0.6f);
        EXPECT_FALSE(tutorial->isConversationRunning());
    }
    // The close button and the owner's close are both refused.
    void expectStaysOpen() {
        // One check at the end covers both attempts, since either of them getting through would
        // leave the shop closing.
        tapButton(PopupController::kCloseButtonId);
        shop->animateOut();
        run(0.05f);
        EXPECT_FALSE(shop->isClosing());
    }

    // A finger on a button of a popup over the shop.
    void tapPopupButton(PopupController* popup, int id) {
        auto record = popup->getButtonDataWithId(id);
        ASSERT_TRUE(record && record->getGraphics()) << "no button " << id;
        const Rect& r = record->touchRect;
        // The touch rectangle is in the coordinates of the button's graphics, so its centre is
        // converted to world space first. Going through a real touch also exercises whatever the
        // popup does to refuse it.
        tap(1, record->getGraphics()->convertToWorldSpace(Vec2(r.getMidX(), r.getMidY())));
        run(0.05f);
    }
    // A finger on the dialog's card of a zombie.
    void tapCard(ZombieListDialog* dialog, const std::shared_ptr<StoredZombiesDataObject>& zombie) {
        for (const auto& card : dialog->getCards())
            if (card->getZombie() == zombie) {
                // A card's position is relative to its parent, so the parent does the conversion.
                // The card is matched by the identity of the zombie record, so two zombies with
                // equal values are not confused.
                tap(1, card->getParent()->convertToWorldSpace(card->getPosition()));
                run(0.05f);
                return;
            }
        ADD_FAILURE() << "no card for the zombie";
    }

    // Outlives the single shop: openWithLesson hands the same overlay to each shop a test opens.
    std::shared_ptr<TutorialLayer> tutorial;
};

TEST_F(ShopLessonsTest, TheLevelSevenLessonLeadsFromASummonToAStrengthening) {
    setPlayerLevel(7);
    data()->addZombiesWithLevel(121, 1, 1, 1);
    auto target = data()->getZombieCollection().back();
    // Must be set before the shop opens, because the arrow and the disabled buttons are checked as
    // soon as openWithLesson returns.
    setFlag("LEVEL_7_TUTORIALS_START", true);

    // The menu: only the summon button works, and the arrow points at it.
    openWithLesson(ShopViews::Menu);
    EXPECT_TRUE(tutorial->isUiArrowShown());
    for (int id : {ShopScreen::kEquipmentMenuId, ShopScreen::kAccessoriesMenuId, ShopScreen::kConsumablesMenuId,
                   ShopScreen::kSqueezersMenuId})
        EXPECT_TRUE(button(id)->isDisabled()) << id;
    expectStaysOpen();

    tapButton(ShopScreen::kSummonMenuId);
    ASSERT_EQ(shop->getCurrentView(), ShopViews::Summon);
    EXPECT_EQ(tutorial->getConversationId(), 79);
    finishConversation();
    // Entering the summon view adds NO_MAIN but leaves the first step's flag standing; that one
    // moves on with the summon itself.
    EXPECT_EQ(lessonKeys(), (Keys{"LEVEL_7_TUTORIALS_START", "LEVEL_7_TUTORIALS_NO_MAIN"}));
    EXPECT_EQ(buyButton(ShopScreen::kSummonOnceId)->price, 0) << "the lesson's summon is free";
    EXPECT_TRUE(button(ShopScreen::kSummonTenId)->isDisabled());

    // The free summon: its popup opens over the shop and the lesson moves on.
    const std::size_t zombies = data()->getZombieCollection().size();
    tapButton(ShopScreen::kSummonOnceId);
    run(0.4f);
    EXPECT_EQ(data()->getZombieCollection().size(), zombies + 1);
    EXPECT_EQ(tutorial->getConversationId(), 80);
    finishConversation();
    EXPECT_EQ(lessonKeys(), (Keys{"LEVEL_7_TUTORIALS_START_2", "LEVEL_7_TUTORIALS_NO_MAIN"}));
    auto* summoned = childPopup<PopupZombieConjure>();
    ASSERT_NE(summoned, nullptr);
    // NO_MAIN is still set under the open popup, so this tap on the back button must leave the
    // view unchanged.
    tapButton(ShopScreen::kBackButtonId);
    EXPECT_EQ(shop->getCurrentView(), ShopViews::Summon) << "no way back while the summon shows";
    // Calls the popup's handler directly, without a touch, and then gives the popup half a second
    // to go.
    summoned->buttonClicked(PopupZombieConjure::kOkButtonId);
    run(0.5f);
    EXPECT_EQ(lessonKeys(), (Keys{"LEVEL_7_TUTORIALS_START_2"})) << "the way back is open again";
    // With NO_MAIN cleared the back button works again, yet closing is still refused. The two
    // locks are separate: START_2 alone is enough to keep the shop open.
    expectStaysOpen();

    // Back to the menu and on to strengthening.
    tapButton(ShopScreen::kBackButtonId);
    ASSERT_EQ(shop->getCurrentView(), ShopViews::Menu);
    EXPECT_TRUE(tutorial->isUiArrowShown());
    tapButton(ShopScreen::kStrengthenMenuId);
    ASSERT_EQ(shop->getCurrentView(), ShopViews::Strengthen);
    EXPECT_EQ(tutorial->getConversationId(), 81);
    finishConversation();
    EXPECT_EQ(lessonKeys(), (Keys{"LEVEL_7_TUTORIALS_START_3", "LEVEL_7_TUTORIALS_NO_MAIN"}));

    // The zombie, chosen in the list dialog.
    tapButton(ShopScreen::kChooseZombieId);
    auto* chooser = childPopup<ZombieListDialog>();
    ASSERT_NE(chooser, nullptr);
    run(0.4f);
    // Confirming with nothing selected must leave the dialog up. The pointer comparison shows it
    // is the same dialog and not a newly opened one.
    tapPopupButton(chooser, ZombieListDialog::kStrengthenButtonId);
    EXPECT_EQ(childPopup<ZombieListDialog>(), chooser) << "the lesson waits for a zombie";
    tapCard(chooser, target);
    ASSERT_EQ(chooser->_selection.size(), 1u);
    tapPopupButton(chooser, ZombieListDialog::kStrengthenButtonId);
    run(0.5f);
    EXPECT_EQ(shop->getSelectedZombie(), target);
    EXPECT_EQ(lessonKeys(), (Keys{"LEVEL_7_TUTORIALS_START_4", "LEVEL_7_TUTORIALS_NO_MAIN"}));
    // Both ways of picking a zombie are shut once the target is in place, so the player cannot
    // swap it before feeding.
    EXPECT_TRUE(button(ShopScreen::kChooseZombieId)->isDisabled());
    EXPECT_TRUE(button(ShopScreen::kAutoSelectId)->isDisabled());
    expectStaysOpen();

    // The food, chosen by a tap on the first slot.
    const auto& slot = shop->getFeedSlots().front();
    tap(1, slot->getParent()->convertToWorldSpace(slot->getPosition()));
    run(0.05f);
    auto* feeder = childPopup<ZombieListDialog>();
    ASSERT_NE(feeder, nullptr) << "the slots take taps in this step";
    run(0.4f);
    // The lesson has the player take the first four offered zombies, in
    // their order; the zombie being strengthened is not among them.
    const std::vector<std::shared_ptr<StoredZombiesDataObject>> offered = feeder->getShownList();
    // The loop below reads offered[0] to offered[3], so fewer than four would run past the end.
    // The list is a copy, which keeps the order stable whatever the dialog does to its own.
    ASSERT_GE(offered.size(), 4u);
    EXPECT_EQ(std::find(offered.begin(), offered.end(), target), offered.end());
    EXPECT_TRUE(feeder->_selection.empty());
    tapPopupButton(feeder, ZombieListDialog::kFeedButtonId);
    EXPECT_EQ(childPopup<ZombieListDialog>(), feeder) << "the lesson waits for the food";
    // Nothing is chosen yet, so the lesson expects offered[0]; the third card is refused and the
    // selection stays empty.
    tapCard(feeder, offered[2]);
    EXPECT_TRUE(feeder->_selection.empty()) << "a card out of the lesson's order";
    for (std::size_t i = 0; i < 4; ++i) {
        tapCard(feeder, offered[i]);
        EXPECT_EQ(feeder->_selection.size(), i + 1) << "offered card " << i << " was not taken";
        // Checked after the fourth card too, when no further card is due and the feed button comes
        // next.
        EXPECT_TRUE(tutorial->isUiArrowShown());
    }
    tapCard(feeder, offered[0]);
    EXPECT_EQ(feeder->_selection.size(), 4u) << "a chosen card stays chosen during the lesson";
    // Copied before the feed button is tapped, so the comparison with the shop's list does not
    // depend on the dialog still being there.
    const auto chosen = feeder->_selection;
    ASSERT_EQ(chosen, std::vector<std::shared_ptr<StoredZombiesDataObject>>(offered.begin(), offered.begin() + 4));
    tapPopupButton(feeder, ZombieListDialog::kFeedButtonId);
    run(0.5f);
    EXPECT_EQ(shop->getFeedZombies(), chosen);
    EXPECT_EQ(lessonKeys(), (Keys{"LEVEL_7_TUTORIALS_START_5", "LEVEL_7_TUTORIALS_NO_MAIN"}));
    expectStaysOpen();

    // Strengthening ends the lesson in the shop.
    const int levelBefore = target->level, expBefore = target->exp;
    tapButton(ShopScreen::kStrengthenId);
    // Either gain will do, because a level-up may leave exp lower than before. Going from level 1
    // with 80 exp to level 2 with 10, for instance, would fail a check of exp alone.
    EXPECT_TRUE(target->level > levelBefore || target->exp > expBefore);
    EXPECT_EQ(tutorial->getConversationId(), 82);
    // START_6 stays set, but it does not hold the shop: the close at the end of this test goes
    // through.
    EXPECT_EQ(lessonKeys(), (Keys{"LEVEL_7_TUTORIALS_START_6"}));
    EXPECT_FALSE(button(ShopScreen::kChooseZombieId)->isDisabled());
    EXPECT_FALSE(button(ShopScreen::kAutoSelectId)->isDisabled());
    // Runs at most once, since the step sets popup to null; it serves as an if with its own
    // variable. An open popup is sent away before the shop is asked to close.
    for (auto* popup = childPopup<PopupController>(); popup; popup = nullptr) popup->animateOut();
    run(0.6f);
    shop->animateOut();
    run(0.05f);
    EXPECT_TRUE(shop->isClosing()) << "the lesson is over in the shop";
}

TEST_F(ShopLessonsTest, TheLevelTenLessonAllowsOnlyTheBossDroid) {
    setPlayerLevel(10);
    setFlag("LEVEL_10_TUTORIALS_START", true);
    const int normalDroids = data()->getDroidCount(100), bossDroids = data()->getDroidCount(1000);
    openWithLesson(ShopViews::Droids);
    // Opening the droid list is enough to add the second flag, before anything is bought.
    EXPECT_EQ(lessonKeys(), (Keys{"LEVEL_10_TUTORIALS_START", "LEVEL_10_TUTORIALS_START_FALSE"}));
    EXPECT_TRUE(tutorial->isUiArrowShown()) << "the arrow points at the boss droid";
    ASSERT_TRUE(button(ShopScreen::kBuyButtonId));
    EXPECT_TRUE(button(ShopScreen::kBuyButtonId)->isDisabled());
    ASSERT_TRUE(button(ShopScreen::kBuyBossDroidId));
    EXPECT_FALSE(button(ShopScreen::kBuyBossDroidId)->isDisabled());
    expectStaysOpen();

    // A normal droid paid for anyway grants nothing in the lesson.
    shop->purchaseCompleted(ShopScreen::kBuyButtonId);
    EXPECT_EQ(data()->getDroidCount(100), normalDroids);
    EXPECT_FALSE(shop->isClosing());

    // Calls the granting step without a touch. The two lesson flags give way to START_1, and the
    // shop closes by itself.
    shop->purchaseCompleted(ShopScreen::kBuyBossDroidId);
    EXPECT_EQ(data()->getDroidCount(1000), bossDroids + 1);
    EXPECT_EQ(lessonKeys(), (Keys{"LEVEL_10_TUTORIALS_START_1"}));
    EXPECT_TRUE(shop->isClosing()) << "the droid bought, the shop closes";
}

TEST_F(ShopLessonsTest, TheFirstVisitToABoughtGunClosesTheShopForItsLessonOnce) {
    setPlayerLevel(20);
    data()->setEquipmentBought(5);
    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit);
        openWithLesson(ShopViews::Equipment);
        auto gun = shop->findTabByEquipmentId(5);
        ASSERT_TRUE(gun);
        shop->selectTab(gun->getTabId(), false);
        ASSERT_TRUE(button(ShopScreen::kUpgrade1Id)) << "the list is built all the same";
        // The first visit starts the shop's closing as soon as the tab is selected; the second
        // finds kShopSubViewSecondaryWeapon set and stays open.
        EXPECT_EQ(shop->isClosing(), visit == 0);
        EXPECT_EQ(tutorial->getConversationId(), 74);
        EXPECT_TRUE(flag("kShopSubViewSecondaryWeapon"));
        EXPECT_EQ(flag("allHide"), visit == 0) << "set by the lesson, cleared by the scene that goes on with it";
        EXPECT_EQ(flag("LEVEL_6_NO_FINISH"), visit == 0);
        if (visit == 0) {
            // Does by hand what the following scene would do. Without clearing the two flags the
            // second visit would still find them set, and its checks for false would fail.
            finishConversation();
            setFlag("allHide", false);
            setFlag("LEVEL_6_NO_FINISH", false);
            run(0.5f);
        }
        // Drops the shop without its closing animation: listeners first, then the node, then the
        // fixture's reference, so the next visit builds a new one.
        shop->openerListeners().clear();
        shop->removeFromParent();
        shop.reset();
    }
}

TEST_F(ShopLessonsTest, TheBossDroidIsSoldFromLevelTenAndOnlyInTheFirstAreas) {
    // The rows sit on both sides of each limit: level 9 against 10, area 3 against 4. The last row
    // shows that a high level does not make up for a late area.
    const struct {
        int level, area;
        bool sold;
    } cases[] = {{9, 1, false}, {10, 1, true}, {10, 3, true}, {10, 4, false}, {30, 4, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " in area " + std::to_string(c.area));
        setPlayerLevel(c.level);
        GameState::getInstance()->currentArea = c.area;
        ASSERT_TRUE(open(ShopViews::Droids));
        ASSERT_TRUE(button(ShopScreen::kBuyBossDroidId));
        EXPECT_EQ(button(ShopScreen::kBuyBossDroidId)->isDisabled(), !c.sold);
        shop->openerListeners().clear();
        shop->removeFromParent();
        shop.reset();
    }
    // GameState is a singleton that outlives the test, so the area is put back for whatever runs
    // next.
    GameState::getInstance()->currentArea = 0;
}

} // namespace
} // namespace gx::test
