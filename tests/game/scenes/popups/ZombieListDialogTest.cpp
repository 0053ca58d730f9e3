// The zombie list on the real engine and the real game data, opened as its
// openers open it (the shop's strengthening and feeding choices in the shop's
// scaled container, the kiosk's machine choice over its scene) and driven by
// touches through the GL view: what each mode lists, the level tabs and the
// card grid, the selection limits, the long-press preview, the valuable-zombie
// warning, the confirm events and the labels.

#include "game/scenes/popups/ZombieListDialog.h"

#include "game/services/online/SavedGameScope.h"
#include "game/ui/widgets/PopupTestSupport.h"

#include "engine/scene/SpriteFrameCache.h"
#include "game/core/shell/Device.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/core/shell/TextContainer.h"
#include "game/core/shell/TextManager.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/core/shell/QMNSUD.h"
#include "game/catalogues/kiosk/MachineInfo.h"
#include "game/scenes/kiosk/ZombieMachine.h"
#include "game/scenes/popups/PopupZombieUpgrade.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/ui/widgets/ButtonGraphics.h"
#include "game/ui/widgets/ScrollController.h"
#include "game/ui/popups/PopupTexts.h"
#include "game/ui/tutorial/TutorialLayer.h"
#include "game/scenes/worldmap/PopupWarning.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace gx::test {
namespace {

using ZombiePtr = std::shared_ptr<StoredZombiesDataObject>;
using Zombies = std::vector<ZombiePtr>;

// Holds one dialog and, for the machine mode, the machine it serves. A test fills the save with
// add(), opens the dialog through the helper for its opener, and then taps cards, tabs and buttons
// by their measured places, so the touch handling is tested along with the lists. The event tests
// read the selection as an opener would.
class ZombieListDialogTest : public PopupTest {
protected:
    void SetUp() override {
        PopupTest::SetUp();
        // Released as the very last step of TearDown(), after the scene is gone, so the zombies
        // that the tests add stay inside this scope.
        _saved = std::make_unique<SavedGameScope>();
        for (const char* sheet : {"popup_assets_2.plist", "kiosk_assets.plist", "game_assets.plist"})
            SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
        SoundPlayer::setEffectObserver([this](const std::string& file, float) { sounds.push_back(file); });
        // Past the first-level tutorial lock of the dialog.
        QMNSUD::setBool(QMNSUD::getInstance(), "onceJump", true);
    }
    void TearDown() override {
        // Unset first, because the observer holds a pointer to this fixture and closing nodes
        // might still play a sound.
        SoundPlayer::setEffectObserver(nullptr);
        if (dialog) dialog->removeFromParent();
        dialog.reset();
        // Let go after the dialog, which was created with this machine.
        machine.reset();
        PopupTest::TearDown();
        _saved.reset();
    }

    // Adds zombies and returns them, newest last.
    Zombies add(int kind, int quality, int level, int count, int job = -1) {
        const auto data = GameData::getInstance();
        // The new zombies are recognised by position: whatever lies beyond the old size was just
        // added. This relies on the collection appending at its end. The pointers are shared, so a
        // test that changes a returned zombie changes the one in the save.
        const std::size_t before = data->getZombieCollection().size();
        data->addZombiesWithLevel(kind, quality, level, count);
        Zombies all = data->getZombieCollection();
        Zombies added(all.begin() + static_cast<long>(before), all.end());
        // -1 marks a free zombie. The tests use a plant's index for its workers, 10 for the shop's
        // target and 11 for food.
        for (auto& z : added) z->job = job;
        return added;
    }

    // The shop nests the strengthening and feeding choices in its own
    // container, centred and scaled to the screen.
    ZombieListDialog* openForShop(int mode, const ZombiePtr& target) {
        dialog = ZombieListDialog::create(mode, nullptr, 0, target);
        EXPECT_NE(dialog, nullptr);
        if (!dialog) return nullptr;
        const Size screen = getScreenSize();
        auto* host = Node::create();
        host->setPosition(centre);
        // The layout is made for a height of 768, so a screen 1536 points high gives a scale of 2.
        host->setScale(screen.height / 768.0f);
        scene->addChild(host, 800);
        dialog->setPosition(Vec2(screen.width / 2, screen.height / 2));
        host->addChild(dialog.get());
        dialog->animateIn();
        // Lets the opening animation play before a test measures places and touches them.
        run(0.5f);
        return dialog.get();
    }
    // The kiosk opens the machine choice over its scene.
    ZombieListDialog* openForMachine(std::vector<std::pair<int, int>> needs) {
        machine = ZombieMachine::create(1, nullptr, nullptr, nullptr, nullptr);
        EXPECT_NE(machine, nullptr);
        if (!machine) return nullptr;
        // The kiosk's machine stands in its scene.
        machine->setPosition(Vec2(-500, -500));
        scene->addChild(machine.get());
        // The ingredients are written into the machine before the dialog is created from it. There
        // are three slots, and unused ones get kind 0 and need 0: the needs {{121, 1}} become
        // kinds 121, 0, 0.
        auto info = machine->getMachineInfo();
        for (int i = 0; i < 3; ++i) {
            info->ingredientZombieIds[i] = i < static_cast<int>(needs.size()) ? needs[i].first : 0;
            info->zombiesNeeded[i] = i < static_cast<int>(needs.size()) ? needs[i].second : 0;
        }
        dialog = ZombieListDialog::create(4, nullptr, machine);
        EXPECT_NE(dialog, nullptr);
        if (!dialog) return nullptr;
        dialog->setPosition(centre);
        scene->addChild(dialog.get(), 800);
        dialog->animateIn();
        run(0.5f);
        return dialog.get();
    }

    // The homeland opens a plant's worker choice over its scene.
    ZombieListDialog* openForPlant(int plant) {
        // The third argument is the plant index plus 2. The plant itself is the fourth.
        dialog = ZombieListDialog::create(3, nullptr, plant + 2, plant);
        EXPECT_NE(dialog, nullptr);
        if (!dialog) return nullptr;
        dialog->setPosition(centre);
        scene->addChild(dialog.get(), 800);
        dialog->animateIn();
        run(0.5f);
        return dialog.get();
    }
    Vec2 worldOf(const Node* node) const { return node->getParent()->convertToWorldSpace(node->getPosition()); }
    // Scrolls the grid so that the zombie's column comes first (as far as
    // the grid goes), then taps its card.
    void tapZombie(int id, const ZombiePtr& z) {
        // The search compares pointers, so it finds this very zombie and not one like it. A zombie
        // on another level tab is not in the shown group and ends the helper here.
        const Zombies& shown = dialog->getShownList();
        const auto at = std::find(shown.begin(), shown.end(), z);
        ASSERT_NE(at, shown.end()) << "zombie " << z->number << " is not in the shown group";
        // Two cards share a column, so index 4 is in column 2 and asks for an offset of 2 x 211 =
        // 422 points. With seven cards the grid can only move 188, and the offset stops there.
        const int column = static_cast<int>(at - shown.begin()) / 2;
        // The worker choice has a scroll of its own. The other modes share the grid beside the
        // level tabs.
        ScrollController* scroll = dialog->getMode() == 3 ? dialog->getPlantScroll() : dialog->getGridScroll();
        scroll->setContentPositionClamped(Vec2(-211.0f * column, 0));
        run(0.2f);
        // Looked up after the scroll has run, so the touch goes to where the card stands now.
        ZombieListScrollButton* card = dialog->cardFor(z.get());
        ASSERT_NE(card, nullptr) << "no card shows zombie " << z->number;
        tap(id, worldOf(card));
    }
    // The button data has no place of its own to tap, so the place comes from the graphics node it
    // drives.
    void tapButton(int id, int buttonId) {
        auto button = dialog->getButtonDataWithId(buttonId);
        ASSERT_NE(button, nullptr);
        tap(id, worldOf(button->getGraphics().get()));
    }
    // Scrolls the tab column to its end for the lower levels, then taps.
    void tapTab(int id, int level) {
        // Tabs are indexed by level minus one, so level 10 needs ten tabs. Stopping here avoids
        // reading past the end.
        ASSERT_GE(dialog->getLevelTabs().size(), static_cast<std::size_t>(level));
        // Tabs are 71 points apart, which puts level 10 at -42 - 71 x 9 = -681. Moving the content
        // up by 260 brings it to -421. The first five end at -326 and need no scroll.
        dialog->getTabScroll()->getContent()->setPositionY(level > 5 ? 260.0f : 0.0f);
        run(0.1f);
        tap(id, worldOf(dialog->getLevelTabs()[level - 1].get()));
    }
    // Turns a list into a set of identities, so two lists compare equal whatever their order.
    // Order is checked separately where it matters. The pointers are borrowed from the lists and
    // must not outlive the zombies.
    static std::set<const StoredZombiesDataObject*> ids(const Zombies& list) {
        std::set<const StoredZombiesDataObject*> out;
        for (const auto& z : list) out.insert(z.get());
        return out;
    }
    std::string text(const char* key) const { return TextManager::getInstance()->getText(key); }

    std::shared_ptr<ZombieListDialog> dialog;
    std::shared_ptr<ZombieMachine> machine;
    std::vector<std::string> sounds;

private:
    std::unique_ptr<SavedGameScope> _saved;
};

// The same five zombies are shown to both shop modes. Strengthening leaves out the food, while
// feeding leaves out the plant worker and the target, so the job decides who is listed.
TEST_F(ZombieListDialogTest, EachModeListsTheZombiesItsJobMayUse) {
    const Zombies free1 = add(101, 1, 1, 1);
    const Zombies inPlant = add(106, 2, 1, 1, 2);
    const Zombies food = add(111, 1, 1, 1, 11);
    const Zombies target = add(121, 2, 1, 1, 10);
    // The target carries both the job 10 and this mark, as the shop leaves it.
    target[0]->upgradeTarget = true;
    const Zombies free2 = add(121, 1, 1, 1);

    struct Case {
        int mode;
        Zombies listed;
        Zombies preselected;
        Zombies busy;
    };
    const std::vector<Case> cases = {
        {1, {free1[0], inPlant[0], target[0], free2[0]}, {target[0]}, {inPlant[0]}},
        {2, {free1[0], food[0], free2[0]}, {food[0]}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ASSERT_NE(openForShop(c.mode, target[0]), nullptr);
        EXPECT_EQ(ids(dialog->getShownList()), ids(c.listed));
        EXPECT_EQ(ids(dialog->_selection), ids(c.preselected));
        // Preselected first, and shown selected.
        const Zombies& shown = dialog->getShownList();
        // With one zombie preselected, position 0 has to be that zombie and no later position may
        // be. The check mark and the card's selected state must agree with the list.
        for (std::size_t i = 0; i < shown.size(); ++i) {
            const bool pre = ids(c.preselected).count(shown[i].get()) > 0;
            EXPECT_EQ(i < c.preselected.size(), pre) << "position " << i;
            ZombieListScrollButton* card = dialog->cardFor(shown[i].get());
            ASSERT_NE(card, nullptr);
            EXPECT_EQ(card->isSelected(), pre);
            EXPECT_EQ(card->getCheckMark()->isVisible(), pre);
            // A plant worker is listed for strengthening but marked as busy. Feeding lists no busy
            // zombie, so its expected set is empty.
            const bool busy = ids(c.busy).count(shown[i].get()) > 0;
            EXPECT_EQ(card->getInWorkLabel()->isVisible(), busy);
            if (busy) {
                EXPECT_EQ(card->getInWorkLabel()->getText(), text("TEXT_ARSENAL_ZOMBIE_IN_WORK_2"));
            }
        }
        // Removed from the scene and dropped before the next mode opens, so that two dialogs never
        // stand over each other.
        dialog->removeFromParent();
        dialog.reset();
    }
}

TEST_F(ZombieListDialogTest, FeedingListsTheTargetsKindFirst) {
    const Zombies target = add(121, 2, 3, 1, 10);
    target[0]->upgradeTarget = true;
    const Zombies others = add(101, 1, 1, 2);
    // Added last and yet expected first, so the place cannot come from the order of the
    // collection. It shares kind 121 with the target.
    const Zombies same = add(121, 1, 1, 1);
    ASSERT_NE(openForShop(2, target[0]), nullptr);
    EXPECT_EQ(dialog->getSelectionLimit(), 10);
    // The job that this list hands out, the same 11 that marks food in the other tests.
    EXPECT_EQ(dialog->getListJob(), 11);
    // Two zombies of another kind and one of the target's kind, all on level 1. The target's level
    // 3 does not choose the tab here, as it does for strengthening, and the target is not offered
    // as food.
    ASSERT_EQ(dialog->getShownList().size(), 3u) << "level 1: the target is level 3";
    EXPECT_EQ(dialog->getShownList()[0], same[0]);
}

TEST_F(ZombieListDialogTest, TabsAndCardsSitWhereTheGridPlacesThem) {
    // Seven zombies on level 1 fill four columns, the last one half, and a single zombie on level
    // 2 gives the second tab something to show.
    add(101, 1, 1, 7);
    add(106, 1, 2, 1);
    ASSERT_NE(openForShop(1, nullptr), nullptr);
    const auto& tabs = dialog->getLevelTabs();
    ASSERT_EQ(tabs.size(), 10u);
    // Tabs go down in steps of 71 points. There is one for each of the ten levels, even where no
    // zombie has that level.
    const std::vector<Vec2> tabPlaces = {{63, -42}, {63, -113}, {63, -184}};
    for (std::size_t i = 0; i < tabPlaces.size(); ++i) EXPECT_EQ(tabs[i]->getPosition(), tabPlaces[i]);
    EXPECT_EQ(tabs[0]->getCount(), 7);
    EXPECT_EQ(tabs[1]->getCount(), 1);
    EXPECT_EQ(tabs[2]->getCount(), 0);
    EXPECT_EQ(dialog->getSelectedTab(), tabs[0].get()) << "nothing preselected: level 1";

    const Zombies& shown = dialog->getShownList();
    ASSERT_EQ(shown.size(), 7u);
    // Cards fill a column from top to bottom before the next one starts: 191 points down to the
    // second row, 211 points across to the next column.
    const std::vector<Vec2> cardPlaces = {{108, -98}, {108, -289}, {319, -98}, {319, -289}, {530, -98}};
    for (std::size_t i = 0; i < cardPlaces.size(); ++i) {
        ZombieListScrollButton* card = dialog->cardFor(shown[i].get());
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->getPosition(), cardPlaces[i]) << "card " << i;
    }
    // Seven cards need four columns, so the content is 5 + 211 x 4 = 849 points wide. The window
    // shows 661 of them, which leaves 188 to scroll.
    EXPECT_FLOAT_EQ(dialog->getGridScroll()->getScrollRange().x, 849 - 661) << "content 5 + 211 x 4";

    // A tap on another tab shows that level.
    tapTab(1, 2);
    EXPECT_EQ(dialog->getSelectedTab(), tabs[1].get());
    ASSERT_EQ(dialog->getShownList().size(), 1u);
    EXPECT_EQ(dialog->getShownList()[0]->level, 2);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "menu_select.aifc"), 1);

    // While the tutorial holds the screen, tabs do not switch.
    QMNSUD::setBool(QMNSUD::getInstance(), "noTouch", true);
    // A tap back to level 1 while the flag is set: the selected tab must still be that of level 2.
    tapTab(2, 1);
    EXPECT_EQ(dialog->getSelectedTab(), tabs[1].get());
    QMNSUD::setBool(QMNSUD::getInstance(), "noTouch", false);
}

// The target is preselected and takes the only place. Another zombie can be chosen once the target
// has been tapped away.
TEST_F(ZombieListDialogTest, StrengtheningTakesOneZombieAndOpensOnTheTargetsLevel) {
    const Zombies target = add(121, 2, 3, 1, 10);
    target[0]->upgradeTarget = true;
    const Zombies other = add(101, 1, 3, 1);
    ASSERT_NE(openForShop(1, target[0]), nullptr);
    EXPECT_EQ(dialog->getSelectionLimit(), 1);
    // The dialog opens on the preselected zombie's level. Without one it opens on level 1.
    EXPECT_EQ(dialog->getSelectedTab()->getLevel(), 3);
    EXPECT_EQ(dialog->getCountLabel()->getText(), "1 / 1");
    // The selected target has gathered 0 of the 360 points its level 3 asks for.
    EXPECT_EQ(dialog->getExperienceLabel()->getText(), text("TEXT_ZOMBIE_STRENGTHEN_CURRENT_EXPERIENCE") + "0/360");

    // With the limit of 1 reached, a tap on another card is ignored. It does not swap the two.
    tapZombie(1, other[0]);
    EXPECT_EQ(dialog->_selection, Zombies{target[0]}) << "a second zombie waits for the first to go";
    tapZombie(2, target[0]);
    EXPECT_TRUE(dialog->_selection.empty());
    EXPECT_EQ(dialog->getCountLabel()->getText(), "0 / 1");
    tapZombie(3, other[0]);
    EXPECT_EQ(dialog->_selection, Zombies{other[0]});

    // The opener reads the selection inside the event.
    Zombies seen;
    // The event carries the dialog as its user data, and the selection is copied while the event
    // is being handled. Reading it afterwards would depend on what closing does to the list.
    auto handle = QMUtils::addCustomEventListenerCallWithEventCustom("CONFIRM_UPGRADEZOMBIE_14", [&](EventCustom* e) {
        seen = static_cast<ZombieListDialog*>(e->getUserData())->_selection;
    });
    EventRecorder events;
    events.listen("ANIMATED_OUT_14");
    tapButton(4, ZombieListDialog::kStrengthenButtonId);
    EXPECT_EQ(seen, Zombies{other[0]});
    // The confirm event comes with the press itself, but ANIMATED_OUT_14 needs the closing
    // animation to run.
    run(0.5f);
    EXPECT_EQ(events.count("ANIMATED_OUT_14"), 1);
}

TEST_F(ZombieListDialogTest, StrengtheningATopLevelZombieShowsTheHintAndStays) {
    const Zombies top = add(101, 2, 10, 1);
    ASSERT_NE(openForShop(1, nullptr), nullptr);
    // The zombie is on level 10 while the dialog opened on level 1, so its tab has to be shown
    // before its card can be tapped.
    tapTab(1, 10);
    tapZombie(2, top[0]);
    EventRecorder events;
    events.listen("CONFIRM_UPGRADEZOMBIE_14");
    tapButton(3, ZombieListDialog::kStrengthenButtonId);
    // The press is turned down: no event reaches the opener and the dialog stays open, with only a
    // hint to explain it.
    EXPECT_EQ(events.count("CONFIRM_UPGRADEZOMBIE_14"), 0);
    EXPECT_FALSE(dialog->isClosing());
    TextContainer* hint = dialog->getMaxLevelHint();
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->getText(), text("TEXT_HINT_STRENGTHEN_MAX_LEVEL"));
    // The hint hangs on the frame with a z-order above that of the preview (100) and the warning
    // (800).
    EXPECT_EQ(hint->getParent(), dialog->getFrame().get());
    EXPECT_EQ(hint->getLocalZOrder(), 1000);
    run(1.0f);
    EXPECT_NEAR(hint->getPositionY(), 50.0f, 20.0f) << "rising 50 points, eased out";
    run(1.1f);
    // The pointer is read after the hint has left the frame, so something other than the frame has
    // to keep the hint alive.
    EXPECT_EQ(hint->getParent(), nullptr) << "gone after its fade";
}

TEST_F(ZombieListDialogTest, FeedingGainFollowsLevelsExperienceAndKind) {
    struct Case {
        const char* what;
        int targetKind;
        std::vector<std::tuple<int, int, int>> foods; // kind, level, exp
        int gain;
    };
    // A level-1 food without experience gives 10, or 15 when it is of the target's kind: 3 x 10 =
    // 30 and 3 x 15 = 45. The same factor of 1.5 turns 136 into the 204 of the third case.
    const std::vector<Case> cases = {
        {"three level-1 foods of another kind", 101, {{106, 1, 0}, {106, 1, 0}, {106, 1, 0}}, 30},
        {"three level-1 foods of the same kind", 106, {{106, 1, 0}, {106, 1, 0}, {106, 1, 0}}, 45},
        {"one level-3 food with 50 of the same kind", 106, {{106, 3, 50}}, 204},
        {"one level-10 food", 101, {{106, 10, 0}}, 46260},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Empties the collection so that foods from the previous case are not listed beside the
        // new ones.
        GameData::getInstance()->setZombieCollection({});
        const Zombies target = add(c.targetKind, 2, 2, 1, 10);
        target[0]->upgradeTarget = true;
        Zombies foods;
        for (const auto& [kind, level, exp] : c.foods) {
            foods.push_back(add(kind, 1, level, 1)[0]);
            foods.back()->exp = exp;
        }
        ASSERT_NE(openForShop(2, target[0]), nullptr);
        // The foods are free zombies and have not been marked as food, so nothing is preselected
        // and the gain starts at 0.
        EXPECT_EQ(dialog->getGainLabel()->getText(), "0");
        for (std::size_t i = 0; i < foods.size(); ++i) {
            // The level's tab is tapped first because a food is only in the shown group of its own
            // level. Each touch gets its own id: 1 and 2 for the first food, 11 and 12 for the
            // second.
            tapTab(static_cast<int>(10 * i + 1), foods[i]->level);
            tapZombie(static_cast<int>(10 * i + 2), foods[i]);
        }
        EXPECT_EQ(dialog->_selection.size(), foods.size());
        EXPECT_EQ(dialog->getGainLabel()->getText(), std::to_string(c.gain));
        EXPECT_EQ(dialog->getCountLabel()->getText(), std::to_string(foods.size()) + " / 10");
        dialog->removeFromParent();
        dialog.reset();
    }
}

TEST_F(ZombieListDialogTest, FeedingTakesTenAtMostAndAValuableFoodAsksFirst) {
    const Zombies foods = add(101, 1, 1, 11);
    // Quality 3 is what makes this zombie valuable here. The eleven others have quality 1.
    const Zombies valuable = add(106, 3, 1, 1);
    ASSERT_NE(openForShop(2, nullptr), nullptr);
    for (int i = 0; i < 10; ++i) tapZombie(i + 1, foods[i]);
    EXPECT_EQ(dialog->getCountLabel()->getText(), "10 / 10");
    // Both taps come while ten are chosen, so both are refused, the valuable zombie no less than
    // the plain one.
    tapZombie(20, foods[10]);
    tapZombie(21, valuable[0]);
    EXPECT_EQ(dialog->_selection.size(), 10u) << "an eleventh is refused";
    // Taking one out makes room, and the valuable zombie fills it. The count is ten again, but now
    // the warning is due.
    tapZombie(22, foods[9]);
    tapZombie(23, valuable[0]);
    ASSERT_EQ(dialog->_selection.size(), 10u);
    // A copy, so that it can be compared with the dialog's own list after the cancel.
    const Zombies chosen = dialog->_selection;

    EventRecorder events;
    events.listen("CONFIRM_FEEDZOMBIES_14");
    tapButton(24, ZombieListDialog::kFeedButtonId);
    EXPECT_EQ(events.count("CONFIRM_FEEDZOMBIES_14"), 0) << "the warning asks first";
    // The warning is looked up by type among the frame's children.
    PopupWarning* warning = nullptr;
    for (Node* child : dialog->getFrame()->getChildren())
        if (auto* w = dynamic_cast<PopupWarning*>(child)) warning = w;
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(warning->getLocalZOrder(), 800);
    EXPECT_TRUE(dialog->isInputLocked());
    // The warning needs its opening animation before its buttons are touched.
    run(0.5f);
    tap(25, worldOf(warning->getCancelButton().get()));
    run(0.5f);
    EXPECT_FALSE(dialog->isInputLocked());
    EXPECT_EQ(dialog->_selection, chosen) << "cancelling keeps the selection";
    EXPECT_EQ(events.count("CONFIRM_FEEDZOMBIES_14"), 0);

    tapButton(26, ZombieListDialog::kFeedButtonId);
    run(0.5f);
    // The cancelled warning may still be among the children, so closing ones are skipped and the
    // new warning is the one found.
    for (Node* child : dialog->getFrame()->getChildren())
        if (auto* w = dynamic_cast<PopupWarning*>(child); w && !w->isClosing()) warning = w;
    tap(27, worldOf(warning->getConfirmButton().get()));
    EXPECT_EQ(events.count("CONFIRM_FEEDZOMBIES_14"), 1);
}

TEST_F(ZombieListDialogTest, AHoldPreviewsTheZombieAsideAndAMoveOrHoldSelectsNothing) {
    const Zombies zombies = add(101, 2, 1, 4);
    ASSERT_NE(openForShop(2, nullptr), nullptr);
    const Vec2 at = worldOf(dialog->cardFor(zombies[0].get()));
    touch("began", 1, at);
    // No preview after 0.4 seconds, but one after 0.6, so the hold time lies between the two.
    run(0.4f);
    EXPECT_EQ(dialog->getPreview(), nullptr);
    run(0.2f);
    UpgradeZombieCard* preview = dialog->getPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->getParent(), dialog->getFrame().get());
    EXPECT_EQ(preview->getLocalZOrder(), 100);
    // The side is chosen from the touch's x in the frame, whose centre is 0. The preview is moved
    // 230 points towards the other side so it does not cover the finger: a touch at 200 puts it at
    // -30, one at -200 puts it at 30. Its height stays at 0.
    const float x = dialog->getFrame()->convertToNodeSpace(at).x;
    // Touches arrive in whole pixels.
    EXPECT_NEAR(preview->getPositionX(), x > 0 ? x - 230 : x + 230, 1.0f);
    EXPECT_FLOAT_EQ(preview->getPositionY(), 0);
    touch("ended", 1, at);
    // One frame is run after each touch so that the dialog can act on it before the next check.
    frame(1.0f / 60);
    EXPECT_EQ(dialog->getPreview(), nullptr);
    EXPECT_TRUE(dialog->_selection.empty()) << "a hold is not a tap";

    // A move of 30 points or more is a drag.
    touch("began", 2, at);
    frame(1.0f / 60);
    // The move is vertical, across the direction in which the grid scrolls, and still counts as a
    // drag at 31 points. The later one of 20 stays below the limit of 30 and selects the card.
    touch("moved", 2, at + Vec2(0, 31));
    frame(1.0f / 60);
    touch("ended", 2, at + Vec2(0, 31));
    frame(1.0f / 60);
    EXPECT_TRUE(dialog->_selection.empty());
    // A shorter one is still a tap.
    touch("began", 3, at);
    frame(1.0f / 60);
    touch("moved", 3, at + Vec2(0, 20));
    frame(1.0f / 60);
    touch("ended", 3, at + Vec2(0, 20));
    frame(1.0f / 60);
    EXPECT_EQ(dialog->_selection, Zombies{zombies[0]});
}

// A count is kept for each ingredient kind. The total need is 4 + 6 = 10, and production starts
// only when both kinds are complete.
TEST_F(ZombieListDialogTest, MachineTakesExactlyItsKindsAndAsksForAValuableOne) {
    const Zombies a = add(121, 1, 1, 4);
    const Zombies b = add(141, 1, 1, 7);
    add(141, 1, 1, 1, 2); // working in a plant
    add(101, 1, 1, 3);    // not an ingredient
    ASSERT_NE(openForMachine({{121, 4}, {141, 6}}), nullptr);
    // The third slot holds kind 0 and is not among the kinds, so two counters are shown.
    EXPECT_EQ(dialog->getMachineKinds(), (std::vector<int>{121, 141}));
    ASSERT_EQ(dialog->getKindCounterLabels().size(), 2u);
    EXPECT_EQ(dialog->getKindCounterLabels().at(121)->getText(), "0 / 4");
    EXPECT_EQ(dialog->getKindCounterLabels().at(141)->getText(), "0 / 6");
    // 4 of kind 121 and 7 of kind 141. The zombie in the plant has a fitting kind but is busy, and
    // kind 101 is not needed.
    EXPECT_EQ(dialog->getShownList().size(), 11u) << "only free zombies of its kinds";

    for (int i = 0; i < 4; ++i) tapZombie(i + 1, a[i]);
    for (int i = 0; i < 5; ++i) tapZombie(10 + i, b[i]);
    EXPECT_EQ(dialog->getKindCounterLabels().at(141)->getText(), "5 / 6");
    EventRecorder events;
    events.listen("CONFIRM_SEQUEEZERZOMBIE_14");
    tapButton(20, ZombieListDialog::kProductionButtonId);
    EXPECT_EQ(events.count("CONFIRM_SEQUEEZERZOMBIE_14"), 0) << "4 + 5 is short of the machine's needs";
    EXPECT_FALSE(dialog->isClosing());

    // The first tap completes the need of six, and the second is over it. A kind that is full
    // refuses more, even though the list still offers them.
    tapZombie(21, b[5]);
    tapZombie(22, b[6]);
    EXPECT_EQ(dialog->getKindCounterLabels().at(141)->getText(), "6 / 6") << "a seventh is refused";
    EXPECT_EQ(dialog->_selection.size(), 10u);
    Zombies seen;
    auto handle = QMUtils::addCustomEventListenerCallWithEventCustom("CONFIRM_SEQUEEZERZOMBIE_14", [&](EventCustom* e) {
        seen = static_cast<ZombieListDialog*>(e->getUserData())->_selection;
    });
    tapButton(23, ZombieListDialog::kProductionButtonId);
    EXPECT_EQ(seen.size(), 10u);
    EXPECT_TRUE(dialog->isClosing());
    // Confirming also leaves this flag in the store.
    EXPECT_TRUE(QMNSUD::getBoolWithDefault(QMNSUD::getInstance(), "product", false));
}

TEST_F(ZombieListDialogTest, MachineWarningCancelledKeepsTheSelection) {
    // A single zombie of quality 3 meets the whole need, so the only thing that can hold the
    // confirm back is the warning.
    const Zombies a = add(121, 3, 1, 1);
    ASSERT_NE(openForMachine({{121, 1}}), nullptr);
    tapZombie(1, a[0]);
    EventRecorder events;
    events.listen("CONFIRM_SEQUEEZERZOMBIE_14");
    tapButton(2, ZombieListDialog::kProductionButtonId);
    EXPECT_EQ(events.count("CONFIRM_SEQUEEZERZOMBIE_14"), 0);
    EXPECT_TRUE(dialog->isInputLocked());
    // The events are dispatched directly instead of tapping the warning's buttons, which tests the
    // dialog's listeners apart from the warning's own touches.
    QMUtils::dispatchCustomEvent("WARNING_CANCLE_18", nullptr);
    EXPECT_FALSE(dialog->isInputLocked());
    EXPECT_EQ(dialog->_selection, Zombies{a[0]});
    // No second press of the production button comes before this, so the selection kept after the
    // cancel is what gets confirmed.
    QMUtils::dispatchCustomEvent("WARNING_CONFIRM_18", nullptr);
    EXPECT_EQ(events.count("CONFIRM_SEQUEEZERZOMBIE_14"), 1);
}

TEST_F(ZombieListDialogTest, ClosingWhileTheTutorialHoldsTheScreenDoesNothing) {
    add(101, 1, 1, 1);
    ASSERT_NE(openForShop(2, nullptr), nullptr);
    QMNSUD::setBool(QMNSUD::getInstance(), "noTouch", true);
    // Called directly, so it is animateOut() itself that refuses while the flag is set, not merely
    // the touch handling.
    dialog->animateOut();
    EXPECT_FALSE(dialog->isClosing());
    QMNSUD::setBool(QMNSUD::getInstance(), "noTouch", false);
    // One zombie is chosen first, so that the empty selection after closing shows it was cleared.
    tapZombie(1, GameData::getInstance()->getZombieCollection()[0]);
    dialog->animateOut();
    EXPECT_TRUE(dialog->isClosing());
    EXPECT_TRUE(dialog->_selection.empty()) << "a plain close hands nothing over";
}

TEST_F(ZombieListDialogTest, PlantWorkTakesAsManyWorkersAsThePlantsLevelAllows) {
    // Level 3 allows four workers. The limit is one more than the level here, as in the fallback
    // cases, where levels 1 and 2 allow 2 and 3.
    GameData::getInstance()->getHomeData()->factories[1]->level = 3;
    const Zombies workers = add(101, 1, 2, 2, 1);
    const Zombies others = add(106, 1, 1, 4);
    add(111, 1, 1, 1, 11); // food
    add(111, 1, 1, 1, 10); // the shop's target
    add(116, 1, 1, 1, 2);  // in another plant
    ASSERT_NE(openForPlant(1), nullptr);
    EXPECT_EQ(dialog->getSelectionLimit(), 4);
    EXPECT_EQ(dialog->getListJob(), 1);
    // The worker choice has no level tabs. Workers of level 2 and free zombies of level 1 stand in
    // the same grid: 2 + 4 = 6.
    EXPECT_TRUE(dialog->getLevelTabs().empty());
    const Zombies& shown = dialog->getShownList();
    ASSERT_EQ(shown.size(), 6u);
    EXPECT_EQ(ids({shown[0], shown[1]}), ids(workers)) << "the plant's workers first, selected";
    EXPECT_EQ(ids(dialog->_selection), ids(workers));
    EXPECT_EQ(dialog->getCountLabel()->getText(), "2 / 4");
    EXPECT_EQ(dialog->getConfirmCaption()->getText(), text("TEXT_BUTTON_PLANT_START_WORK"));

    // Two workers are already chosen, so the first two taps fill the four places and the third is
    // ignored.
    for (int i = 0; i < 3; ++i) tapZombie(i + 1, others[i]);
    EXPECT_EQ(dialog->getCountLabel()->getText(), "4 / 4") << "a fifth is refused";
    // A worker who was already in the plant can be taken out like any other card.
    tapZombie(5, workers[0]);
    EXPECT_EQ(dialog->getCountLabel()->getText(), "3 / 4");

    Zombies seen;
    auto handle = QMUtils::addCustomEventListenerCallWithEventCustom("CONFIRM_HOMELANDZOMBIE_14", [&](EventCustom* e) {
        seen = static_cast<ZombieListDialog*>(e->getUserData())->_selection;
    });
    tapButton(6, ZombieListDialog::kWorkButtonId);
    // Expected are the remaining worker and the two newcomers who were accepted. others[2] was
    // refused and must not be handed over.
    EXPECT_EQ(ids(seen), ids({workers[1], others[0], others[1]}));
    EXPECT_TRUE(dialog->isClosing());
}

TEST_F(ZombieListDialogTest, PlantFiguresFollowTheChosenWorkers) {
    // total is the sum of the plant's own stat over the chosen workers, others the sum of their
    // remaining four stats.
    struct Case {
        const char* what;
        int plant;
        int workers;
        const char* caption;
        int total;
        int others;
        int perFiveMinutes;
        int duration;
    };
    const std::vector<Case> cases = {
        {"two workers at the power plant", 0, 2, "TEXT_BUTTON_PLANT_START_WORK", 20, 32, 70, 120},
        {"nobody at the water plant", 3, 0, "TEXT_IAP_CURRENCY_ADDED_BUTTON", 0, 0, 0, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameData::getInstance()->setZombieCollection({});
        Zombies workers = add(101, 1, 1, 2);
        for (auto& z : workers) {
            // Fixes all five stats: 10 for the stat with the plant's index and 4 for the rest. Two
            // workers give 2 x 10 = 20 and 2 x 4 x 4 = 32.
            for (int k = 0; k < 5; ++k) z->stat(k) = k == c.plant ? 10 : 4;
            // Skills and bonuses are cleared so that the production figure and the duration follow
            // from the stats alone.
            z->skills.clear();
            z->powerEfficiencyBonus = z->waterEfficiencyBonus = z->timeReductionBonus = 0;
            z->powerTimeReduction = z->waterTimeReduction = 0;
        }
        ASSERT_NE(openForPlant(c.plant), nullptr);
        for (int i = 0; i < c.workers; ++i) tapZombie(i + 1, workers[i]);
        // Each plant names its own stat in the label. Only the two plants used in the cases are
        // told apart here.
        const char* totalKey = c.plant == 0 ? "TEXT_PLANT_TOTAL_STR" : "TEXT_PLANT_TOTAL_AGI";
        EXPECT_EQ(dialog->getConfirmCaption()->getText(), text(c.caption));
        EXPECT_EQ(dialog->getTotalLabel()->getText(), text(totalKey) + std::to_string(c.total));
        EXPECT_EQ(dialog->getOtherTotalLabel()->getText(), text("TEXT_PLANT_TOTAL_OTHERS") + std::to_string(c.others));
        EXPECT_EQ(dialog->getTimeLabel()->getText(),
                  text("TEXT_PLANT_PRODUCTION_5_MIN") + std::to_string(c.perFiveMinutes));
        EXPECT_EQ(dialog->getDurationLabel()->getText(), formatText(text("TEXT_PLANT_WORK_DURATION"), {c.duration}));
        // Without skills the bonus stays at 0%, and the work time keeps its full 120 minutes.
        EXPECT_EQ(dialog->getSkillUpLabel()->getText(), text("TEXT_PLANT_SKILL_UP") + " +0%");
        dialog->removeFromParent();
        dialog.reset();
    }
}

TEST_F(ZombieListDialogTest, BadPlantAndPlantLevelFallBackWithOneLogLine) {
    struct Case {
        int plant;
        int savedLevel;
        int shownPlant;
        int limit;
        const char* logged;
    };
    // A plant index outside the list falls back to plant 0, whose saved level then sets the limit:
    // level 2 gives 3. A bad level keeps the plant but is held to a usable range: 12 gives a limit
    // of 10, and 0 gives 2, the same as level 1.
    const std::vector<Case> cases = {
        {7, 2, 0, 3, "no plant 7"},
        {-1, 1, 0, 2, "no plant -1"},
        {2, 12, 2, 10, "plant level 12"},
        {3, 0, 3, 2, "plant level 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        // The level is written to the plant that will be shown, not to the one asked for, because
        // 7 and -1 are no valid indices.
        GameData::getInstance()->getHomeData()->factories[c.shownPlant]->level = c.savedLevel;
        LogCapture log;
        // The fallback happens during creation, so the dialog is never added to the scene. The log
        // capture has to start before this line.
        dialog = ZombieListDialog::create(3, nullptr, c.plant + 2, c.plant);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->getPlantIndex(), c.shownPlant);
        EXPECT_EQ(dialog->getSelectionLimit(), c.limit);
        EXPECT_EQ(log.count(c.logged), 1u);
        dialog.reset();
        // Puts the level back so that a bad value does not carry over into the next case.
        GameData::getInstance()->getHomeData()->factories[c.shownPlant]->level = 1;
    }
}

TEST_F(ZombieListDialogTest, TheFeedingTutorialGrantsFourZombiesAndTakesThemInOrder) {
    auto layer = TutorialLayer::create();
    ASSERT_NE(layer, nullptr);
    // Above the dialog's host at 800, so that the arrow is drawn over the list.
    scene->addChild(layer.get(), 900);
    auto& store = QMNSUD::getInstance();
    // Set before the dialog is created, so that it opens in this tutorial step. The dialog is
    // built by hand because openForShop() passes no tutorial layer.
    QMNSUD::setBool(store, "LEVEL_7_TUTORIALS_START_4", true);
    dialog = ZombieListDialog::create(2, layer, 0, nullptr);
    ASSERT_NE(dialog, nullptr);
    const Size screen = getScreenSize();
    auto* host = Node::create();
    host->setPosition(centre);
    host->setScale(screen.height / 768.0f);
    scene->addChild(host, 800);
    dialog->setPosition(Vec2(screen.width / 2, screen.height / 2));
    host->addChild(dialog.get());
    dialog->animateIn();
    run(0.5f);

    // The save was empty, so these four can only have come from opening the dialog.
    const Zombies given = GameData::getInstance()->getZombieCollection();
    ASSERT_EQ(given.size(), 4u) << "opening in the tutorial hands out four zombies";
    for (const auto& z : given) EXPECT_EQ(z->type, 101);
    // The screen is held from now on, and the dialog must still take the touches that belong to
    // the tutorial.
    EXPECT_TRUE(QMNSUD::getBool(store, "noTouch"));
    const Size v = director->getVisibleSize();
    // Reads the place anew on each call, since the arrow moves as the steps advance.
    auto arrowAt = [&] { return layer->getUiArrowHolder()->getPosition(); };
    ASSERT_TRUE(layer->isUiArrowShown());
    EXPECT_EQ(arrowAt(), Vec2(v.width / 2 - 120, v.height / 2 + 50));

    const Zombies& shown = dialog->getShownList();
    ASSERT_EQ(shown.size(), 4u);
    // The tutorial takes the cards in list order, so tapping the second one first has no effect.
    tapZombie(1, shown[1]);
    EXPECT_TRUE(dialog->_selection.empty()) << "the second card before the first is not taken";
    tapZombie(2, shown[0]);
    EXPECT_EQ(dialog->_selection, Zombies{shown[0]});
    EXPECT_EQ(arrowAt(), Vec2(v.width / 2 - 150, v.height / 2 - 150));
    // A second tap would normally take a zombie out again. In the tutorial it must not, or the
    // steps would no longer fit the selection.
    tapZombie(3, shown[0]);
    EXPECT_EQ(dialog->_selection.size(), 1u) << "taken cards stay taken";
    dialog->animateOut();
    EXPECT_FALSE(dialog->isClosing()) << "the tutorial holds the screen";
    EventRecorder events;
    events.listen("CONFIRM_FEEDZOMBIES_14");
    tapButton(4, ZombieListDialog::kFeedButtonId);
    // One of four is chosen, so the feed button does not confirm yet.
    EXPECT_EQ(events.count("CONFIRM_FEEDZOMBIES_14"), 0) << "not before all four";
    for (int i = 1; i < 4; ++i) tapZombie(10 + i, shown[i]);
    EXPECT_EQ(dialog->_selection.size(), 4u);
    // After the fourth card the arrow points at the confirm button, whose place is converted from
    // the content node's space to that of the screen.
    EXPECT_EQ(arrowAt(), dialog->getContentNode()->convertToWorldSpace(dialog->getConfirmButtonPosition()));
    EXPECT_FALSE(QMNSUD::getBool(store, "noAnmiateOut"));
    tapButton(20, ZombieListDialog::kFeedButtonId);
    EXPECT_EQ(events.count("CONFIRM_FEEDZOMBIES_14"), 1);
    // Confirming ends this step: its flag is cleared, the flag of the next step is set and the
    // screen is released.
    EXPECT_FALSE(QMNSUD::getBool(store, "LEVEL_7_TUTORIALS_START_4"));
    EXPECT_TRUE(QMNSUD::getBool(store, "LEVEL_7_TUTORIALS_START_5"));
    EXPECT_FALSE(QMNSUD::getBool(store, "noTouch"));
    // The layer belongs to this test alone and TearDown() does not know it, so it is taken out of
    // the scene here.
    layer->removeFromParent();
}

} // namespace
} // namespace gx::test
