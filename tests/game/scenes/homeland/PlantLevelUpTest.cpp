// The plant level-up popup over a running scene on the real game data,
// driven by touches through the GL view: the page of each plant and level,
// the refusals of the upgrade button, the upgrade itself (paid, saved, told
// before closing, once per popup), the tab strip and the resource refresh.

#include "engine/base/EventCustom.h"
#include "engine/scene/GLView.h"
#include "engine/scene/events/EventListenerCustom.h"
#include "engine/text/Label.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/TextContainer.h"
#include "game/core/shell/TextManager.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/scenes/homeland/PlantLevelUp.h"
#include "game/scenes/shop/ShopItems.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/ui/widgets/BuyButton.h"
#include "game/ui/widgets/ScrollController.h"
#include "game/scenes/homeland/PlantRoomFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace gx::test {
namespace {

// Looks the string up in the loaded text table, so an expectation built from a key follows the
// table and not a wording copied into the test.
std::string text(const char* key) {
    return TextManager::getInstance()->getText(key);
}

// Every text container below a node, depth first.
void collectTexts(Node* node, std::vector<TextContainer*>& out) {
    // The node passed in is not tested itself. Each child is added before its own descendants, so
    // the result keeps the order of the tree from the top down.
    for (Node* child : node->getChildren()) {
        if (auto* t = dynamic_cast<TextContainer*>(child)) out.push_back(t);
        collectTexts(child, out);
    }
}

// Matches the whole text exactly and returns the first hit in tree order, or null. Visibility is
// not looked at, so a hidden container is found too.
TextContainer* findText(Node* node, const std::string& wanted) {
    std::vector<TextContainer*> all;
    collectTexts(node, all);
    for (TextContainer* t : all)
        if (t->getText() == wanted) return t;
    return nullptr;
}

// Takes direct children only, in child order, so a comparison with a whole vector checks the
// number and order of the labels as well as their strings.
std::vector<std::string> bitmapLabels(Node* node) {
    std::vector<std::string> out;
    for (Node* child : node->getChildren())
        if (auto* label = dynamic_cast<Label*>(child)) out.push_back(label->getString());
    return out;
}

// Holds one popup at a time together with what it reported: refusals arrive through a custom
// event, upgrades through the popup's callback. A test sets the save data with setPlant, then
// calls open, then sends touches.
class PlantLevelUpTest : public PlantRoomTest {
protected:
    void SetUp() override {
        PlantRoomTest::SetUp();
        // Refusals reach the owner only while purchases are possible.
        GameData::setPaymentsAllowed(true);
        GameData::destroyInstance();
        // The listener lives as long as _recorder holds it and writes into this fixture. Kind and
        // amount are copied inside the callback, so nothing points into the event's record
        // afterwards.
        _recorder =
            QMUtils::addCustomEventListenerCallWithEventCustom("NOT_ENOUGH_RESOURCES_17", [this](EventCustom* event) {
                auto* record = static_cast<ResourcesShortfall*>(event->getUserData());
                refusals.push_back({record->kind, record->amount});
            });
    }
    void TearDown() override {
        // The listener goes first, so no event raised during the rest of the teardown reaches the
        // refusals list. The popup is null here if a test has already dropped it.
        _recorder.reset();
        if (popup) popup->removeFromParent();
        popup.reset();
        GameData::setPaymentsAllowed(false);
        PlantRoomTest::TearDown();
    }
    // Writes straight into the live data and does no range check, which lets a test put in a
    // damaged level such as 0 or 14. Call it before open, since the page is filled from these
    // values.
    static void setPlant(int factory, int level, int playerLevel, std::array<int, 4> resources, int cash) {
        auto data = GameData::getInstance();
        auto home = data->getHomeData();
        home->factories[factory]->level = level;
        for (int i = 0; i < 4; ++i) home->homeres[i] = resources[i];
        data->setPlayerLevel(playerLevel);
        data->setCash(cash);
    }
    PopupHomeLvUp* open(int factory) {
        popup = PopupHomeLvUp::create();
        // An ASSERT macro cannot be used in a function that returns a value, so a failed create is
        // recorded here and returned as null. Callers wrap the call in ASSERT_NE to stop.
        EXPECT_NE(popup, nullptr);
        if (!popup) return nullptr;
        // Notes the closing flag at the very moment of the call, because by the time pressUpgrade
        // returns the popup is already closing and the order could no longer be seen.
        popup->upgradeCallback = [this](int plant) {
            upgraded.push_back(plant);
            closingAtCallback = popup->isClosing();
        };
        popup->selectFactory(factory);
        popup->setPosition(Vec2(kWinWidth / 2, kWinHeight / 2));
        scene->addChild(popup.get(), 800);
        popup->animateIn();
        // Half a second of frames runs after animateIn, before a test measures positions or sends
        // touches. The returned pointer is not an owner; the popup member is.
        advance(0.5f);
        return popup.get();
    }
    // The begin, move and end handlers share one signature, so a single helper sends any of them
    // for one finger.
    void touch(void (GLView::*entry)(int, intptr_t[], float[], float[]), int id, Vec2 at) {
        sendTouches(director, entry, {{id, at}});
    }
    void tap(Vec2 at) {
        touch(&GLView::handleTouchesBegin, 1, at);
        // A frame runs between press and release, and another after the release, so the effects of
        // a tap can be checked as soon as this returns.
        frame(1.0f / 60);
        touch(&GLView::handleTouchesEnd, 1, at);
        frame(1.0f / 60);
    }
    // A node's position is given in its parent's space, so the conversion goes through the parent.
    // The node must therefore be attached to one.
    static Vec2 worldOf(const Node* node) { return node->getParent()->convertToWorldSpace(node->getPosition()); }
    void pressUpgrade() { tap(worldOf(popup->getUpgradeButton())); }

    std::shared_ptr<PopupHomeLvUp> popup;
    std::vector<std::pair<int, int>> refusals;
    std::vector<int> upgraded;
    // Starts as true so that the check for false passes only if the callback really ran and found
    // the popup still open.
    bool closingAtCallback = true;

private:
    std::shared_ptr<EventListenerCustom> _recorder;
};

TEST_F(PlantLevelUpTest, EachPageShowsItsCostsAndButtonState) {
    enum State { Enabled, Locked, Hidden };
    const struct {
        const char* name;
        int factory;
        int level;
        int playerLevel;
        int bars;
        int price;
        State state;
        const char* header;
        const char* caption;
    } cases[] = {
        {"a new plant costs coins only", 0, 1, 8, 0, 500, Enabled, "TEXT_PLANT_UPGRADE_LEVEL",
         "TEXT_BUTTON_PLANT_UPGRADE"},
        {"below the player level", 0, 1, 7, 0, 500, Locked, "TEXT_PLANT_UPGRADE_LEVEL", "TEXT_PLANT_UPGRADE_LEVELDEF"},
        {"two resources from level 2", 1, 2, 12, 2, 1500, Enabled, "TEXT_PLANT_UPGRADE_LEVEL",
         "TEXT_BUTTON_PLANT_UPGRADE"},
        {"the arsenal needs smelting only", 4, 2, 12, 1, 1500, Enabled, "TEXT_PLANT_UPGRADE_LEVEL",
         "TEXT_BUTTON_PLANT_UPGRADE"},
        {"the top level", 3, 9, 60, 0, 0, Hidden, "TEXT_PLANT_UPGRADE_LEVEL_MAX", "TEXT_PLANT_UPGRADE_MAX"},
        {"a damaged level above the top", 2, 14, 60, 0, 0, Hidden, "TEXT_PLANT_UPGRADE_LEVEL_MAX",
         "TEXT_PLANT_UPGRADE_MAX"},
        {"a damaged level 0 reads as 1", 2, 0, 8, 0, 500, Enabled, "TEXT_PLANT_UPGRADE_LEVEL",
         "TEXT_BUTTON_PLANT_UPGRADE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Resources and coins are far above any price in the table, so only the plant level and
        // the player level can decide the button state.
        setPlant(c.factory, c.level, c.playerLevel, {5000, 5000, 5000, 5000}, 100000);
        ASSERT_NE(open(c.factory), nullptr);
        EXPECT_EQ(popup->getSelectedFactory(), c.factory);
        // A missing bar and a hidden bar both count as 0, because the null test comes first and
        // the two conditions are added as 0 or 1.
        const int shownBars = (popup->getResourceBarA() && popup->getResourceBarA()->isVisible()) +
                              (popup->getResourceBarB() && popup->getResourceBarB()->isVisible());
        EXPECT_EQ(shownBars, c.bars);
        BuyButton* button = popup->getUpgradeButton();
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->isVisible(), c.state != Hidden);
        // The busy flag marks the locked button: it is expected only in the row where player level
        // 7 is too low for a plant that is Enabled at 8.
        EXPECT_EQ(button->busy, c.state == Locked);
        if (c.state != Hidden) {
            EXPECT_EQ(button->price, c.price);
        }
        if (c.state != Hidden) {
            // An enabled button stands at x 299 and a locked one at 219. The caption checked below
            // follows the same rule, and also stands at 219 when the button is hidden.
            EXPECT_FLOAT_EQ(button->getPositionX(), c.state == Enabled ? 299 : 219);
        }
        EXPECT_EQ(popup->getButtonDataWithId(PopupHomeLvUp::kUpgradeButtonId)->pulsing, c.state == Enabled);
        EXPECT_NE(findText(popup->getPage(), text(c.header)), nullptr);
        TextContainer* caption = findText(popup->getDetails(), text(c.caption));
        ASSERT_NE(caption, nullptr);
        EXPECT_FLOAT_EQ(caption->getPositionX(), c.state == Enabled ? 299 : 219);
        popup->removeFromParent();
        popup.reset();
        // Each row drops the data as well as the popup, so the next setPlant works on a newly made
        // GameData and not on the previous row's values.
        GameData::destroyInstance();
    }
}

TEST_F(PlantLevelUpTest, BarsStandByTheirCountAndShowWhatIsHeld) {
    // Level 2 of this plant needs 60 of kind 0 and 60 of kind 1. Holding 59 and 100 puts one bar a
    // unit below its need and the other well above it.
    setPlant(1, 2, 12, {59, 100, 0, 0}, 100000);
    ASSERT_NE(open(1), nullptr);
    MachinePartsProgress* a = popup->getResourceBarA();
    MachinePartsProgress* b = popup->getResourceBarB();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->getKind(), 1);
    EXPECT_EQ(b->getKind(), 0);
    EXPECT_EQ(a->getPosition(), Vec2(125, 17));
    EXPECT_EQ(b->getPosition(), Vec2(125, -33));
    // The held amount is capped at the need: 100 held shows as 60/60, while 59 held shows as it
    // is.
    EXPECT_EQ(a->getLabel()->getText(), "60/60");
    EXPECT_EQ(b->getLabel()->getText(), "59/60");
    // Not enough power: visible and enabled, but no pulse.
    EXPECT_FALSE(popup->getButtonDataWithId(PopupHomeLvUp::kUpgradeButtonId)->pulsing);

    // Bought resources refresh the bars.
    GameData::getInstance()->getHomeData()->homeres[0] = 80;
    // The bars are redrawn through this event, sent after the direct write to homeres. The name
    // must keep this exact spelling to reach its listener.
    QMUtils::dispatchCustomEvent("UPDETE_NEW_LUCK_RES_updeteParts");
    EXPECT_EQ(b->getLabel()->getText(), "60/60");

    GameData::getInstance()->getHomeData()->factories[4]->level = 4;
    popup->selectFactory(4);
    // The bars are asked for again after the page change; a and b were taken from the page of
    // plant 1. A single bar stands at y -6 instead of the 17 and -33 of a pair.
    ASSERT_NE(popup->getResourceBarA(), nullptr);
    EXPECT_EQ(popup->getResourceBarA()->getKind(), 1);
    EXPECT_EQ(popup->getResourceBarA()->getLabel()->getText(), "100/800");
    EXPECT_EQ(popup->getResourceBarB(), nullptr);
    EXPECT_EQ(popup->getResourceBarA()->getPosition(), Vec2(125, -6));
}

// A refusal is a pair of kind and amount. A lack of either resource gives {4, 0}, and a lack of
// coins gives {0, 1500}: the full price, not the one coin missing from 1499.
TEST_F(PlantLevelUpTest, RefusalsNameTheShortfallAndChangeNothing) {
    const struct {
        const char* name;
        std::array<int, 4> resources;
        int cash;
        std::pair<int, int> refusal;
    } cases[] = {
        {"one power short", {59, 60, 0, 0}, 1500, {4, 0}},
        {"one smelting short", {60, 59, 0, 0}, 1500, {4, 0}},
        {"one coin short", {60, 60, 0, 0}, 1499, {0, 1500}},
        {"coins come first", {0, 0, 0, 0}, 10, {0, 1500}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        refusals.clear();
        setPlant(1, 2, 12, c.resources, c.cash);
        ASSERT_NE(open(1), nullptr);
        pressUpgrade();
        // Exactly one refusal is expected even in the last row, where coins and resources are both
        // short. The assert also guards the index on the next line.
        ASSERT_EQ(refusals.size(), 1u);
        EXPECT_EQ(refusals[0], c.refusal);
        auto data = GameData::getInstance();
        EXPECT_EQ(data->getHomeData()->factories[1]->level, 2);
        EXPECT_EQ(data->getCash(), c.cash);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(data->getHomeData()->homeres[i], c.resources[i]);
        EXPECT_TRUE(upgraded.empty());
        popup->removeFromParent();
        popup.reset();
        GameData::destroyInstance();
    }
    // The sounds are not cleared between rows, so this total means one refusal sound for each of
    // the four rows.
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "menu_purchase_nocredit.aifc"), 4);
}

TEST_F(PlantLevelUpTest, AnUpgradePaysSavesTellsTheOwnerAndClosesOnce) {
    // The upgrade from level 2 takes 60, 60 and 1500 coins, so 100, 70 and 2000 become 40, 10 and
    // 500. The 5 and 6 of the other two resources must stay as they are.
    setPlant(1, 2, 12, {100, 70, 5, 6}, 2000);
    auto data = GameData::getInstance();
    const int64_t usedBefore = data->getGeneralInfo()->usedCoins;
    ASSERT_NE(open(1), nullptr);
    pressUpgrade();
    EXPECT_TRUE(refusals.empty());
    ASSERT_EQ(upgraded, std::vector<int>{1});
    EXPECT_FALSE(closingAtCallback) << "the owner hears before the popup starts closing";
    EXPECT_TRUE(popup->isClosing());
    EXPECT_EQ(data->getHomeData()->factories[1]->level, 3);
    EXPECT_EQ(data->getHomeData()->homeres[0], 40);
    EXPECT_EQ(data->getHomeData()->homeres[1], 10);
    EXPECT_EQ(data->getHomeData()->homeres[2], 5);
    EXPECT_EQ(data->getHomeData()->homeres[3], 6);
    EXPECT_EQ(data->getCash(), 500);
    EXPECT_EQ(data->getGeneralInfo()->usedCoins, usedBefore) << "not counted in the spent coins";
    // A second press while it closes upgrades nothing more.
    popup->buttonClicked(PopupHomeLvUp::kUpgradeButtonId, nullptr, nullptr);
    EXPECT_EQ(upgraded.size(), 1u);
    EXPECT_EQ(data->getHomeData()->factories[1]->level, 3);
    EXPECT_EQ(data->getCash(), 500);

    // Saved: a fresh read of the files holds the new level and resources.
    popup->removeFromParent();
    popup.reset();
    // Dropping the instance is what makes this a check of the save: without it the next
    // getInstance would hand back the values still in memory.
    GameData::destroyInstance();
    auto reread = GameData::getInstance()->getHomeData();
    EXPECT_EQ(reread->factories[1]->level, 3);
    EXPECT_EQ(reread->homeres[0], 40);
    EXPECT_EQ(reread->homeres[1], 10);
}

// The labels are compared with their trailing spaces, and the top level has one label instead of
// two. The arsenal text names the next level when that level unlocks an item, so plant levels 1, 6
// and 8 announce 2, 7 and 9.
TEST_F(PlantLevelUpTest, TheLevelBadgeAndTheArsenalTextsFollowTheLevel) {
    const struct {
        int level;
        std::vector<std::string> badge;
        std::string arsenalText;
        bool itemIcon;
    } cases[] = {
        {1, {"Lv.1  ", "-> Lv.2 "}, "Lv.2 解锁", true}, {5, {"Lv.5  ", "-> Lv.6 "}, "道具产量提升", false},
        {6, {"Lv.6  ", "-> Lv.7 "}, "Lv.7 解锁", true}, {7, {"Lv.7  ", "-> Lv.8 "}, "道具产量提升", false},
        {8, {"Lv.8  ", "-> Lv.9 "}, "Lv.9 解锁", true}, {9, {"Lv.9 "}, "道具生产全部解锁", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        setPlant(4, c.level, 60, {0, 0, 0, 0}, 0);
        ASSERT_NE(open(4), nullptr);
        EXPECT_EQ(bitmapLabels(popup->getDetails()), c.badge);
        EXPECT_NE(findText(popup->getPage(), c.arsenalText), nullptr);
        // The arsenal shows no production figures.
        EXPECT_EQ(findText(popup->getPage(), text("TEXT_PLANT_PRODUCTION_BASE")), nullptr);
        // The item icon stands at (-92, 30) only for an unlocking level.
        bool icon = false;
        // Any direct child at exactly this position counts as the icon, so moving the icon in the
        // popup means changing the point here too.
        for (Node* child : popup->getDetails()->getChildren()) icon |= child->getPosition() == Vec2(-92, 30);
        EXPECT_EQ(icon, c.itemIcon);
        popup->removeFromParent();
        popup.reset();
        GameData::destroyInstance();
    }
    // A resource plant shows its base output and its workers, now and next.
    setPlant(0, 3, 60, {0, 0, 0, 0}, 0);
    ASSERT_NE(open(0), nullptr);
    // The search wants the whole text, so a longer number that merely contains these digits would
    // not satisfy it.
    EXPECT_NE(findText(popup->getPage(), "30"), nullptr) << "base output at level 3";
    EXPECT_NE(findText(popup->getPage(), "4"), nullptr) << "workers at level 3";
    EXPECT_NE(findText(popup->getPage(), text("TEXT_PLANT_PRODUCTION_BASE")), nullptr);
}

TEST_F(PlantLevelUpTest, TabsSwitchPagesOnATapAndIgnoreDragsAndTheShownPlant) {
    setPlant(2, 4, 60, {0, 0, 0, 0}, 0);
    auto home = GameData::getInstance()->getHomeData();
    GameData::getInstance()->canUpgradeFactory(0);
    ASSERT_NE(open(0), nullptr);
    const auto& tabs = popup->getTabs();
    ASSERT_EQ(tabs.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(tabs[i]->getFactoryType(), i);
        // The centres run from 92 to 756 in steps of 166. With another 92 after the last centre
        // the strip is 848 wide, which gives the 28 points of scroll range below.
        EXPECT_EQ(tabs[i]->getPosition(), Vec2(92 + 166.0f * i, -83)) << i;
        EXPECT_EQ(tabs[i]->isShineVisible(), i != 0) << i;
        EXPECT_EQ(tabs[i]->getUpgradePointer() != nullptr, home->factories[i]->canUpgrade) << i;
    }
    // 848 points of tabs in the 820-point strip.
    EXPECT_EQ(popup->getTabScroller()->getScrollRange(), Vec2(848 - 820, 0));

    // Cleared here so that the later checks hear only these touches: silence after the first tap
    // and the drag, then exactly one sound after the real tab change.
    sounds.clear();
    // The shown tab: nothing.
    tap(worldOf(tabs[0].get()));
    EXPECT_EQ(popup->getSelectedFactory(), 0);
    // A drag of 30 points or more: nothing.
    const Vec2 start = worldOf(tabs[2].get());
    // 31: the view's pixel rounding keeps a little under what was sent.
    const float drag = 31;
    touch(&GLView::handleTouchesBegin, 1, start);
    frame(1.0f / 60);
    // The drag goes straight up, while the scroll range is only horizontal, so it tests the tap
    // limit and not the scrolling.
    touch(&GLView::handleTouchesMove, 1, start + Vec2(0, drag));
    frame(1.0f / 60);
    touch(&GLView::handleTouchesEnd, 1, start + Vec2(0, drag));
    frame(1.0f / 60);
    EXPECT_EQ(popup->getSelectedFactory(), 0);
    EXPECT_TRUE(sounds.empty());
    // A tap on the laboratory's tab shows its page.
    tap(worldOf(tabs[2].get()));
    EXPECT_EQ(popup->getSelectedFactory(), 2);
    EXPECT_TRUE(tabs[0]->isShineVisible());
    EXPECT_FALSE(tabs[2]->isShineVisible());
    EXPECT_EQ(sounds, std::vector<std::string>{"menu_select.aifc"});
    EXPECT_NE(findText(popup->getPage(), "40"), nullptr) << "the laboratory's base output at level 4";
}

} // namespace
} // namespace gx::test
