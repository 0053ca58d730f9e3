/*
 * Opens a level-up popup for a stored player level and checks what it announces for the next one.
 * Opening saves the level, creates the popup, adds it to the scene and starts its entrance;
 * stepping time then lets the tiles pop in and register their buttons. Clicks are passed straight
 * to the popup, and the hint bubbles it asks for land in the fixture's list through a replaced
 * factory. Tile layout, icons and captions are static functions, so they are tested without a
 * scene.
 */
#include "game/ui/widgets/PopupTestSupport.h"
#include "support/game/data/RewardFixtures.h"

#include "engine/scene/SpriteFrameCache.h"
#include "engine/text/Label.h"
#include "game/core/shell/TextContainer.h"
#include "game/data/save/GameData.h"
#include "game/ui/popups/PopupLevelup.h"

#include <gtest/gtest.h>

namespace gx::test {
namespace {

class PopupLevelupTest : public PopupTest {
protected:
    void SetUp() override {
        PopupTest::SetUp();
        // The tests overwrite the stored player level, so this scope is opened before any of them
        // runs and is released only after the popup base has been torn down.
        _state = std::make_unique<SavedStateScope>();
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile("kiosk_assets.plist");
        // The factory records what was asked for and returns a bubble around an empty node, so the
        // popup gets a result to work with while no real bubble is built.
        PopupController::setHintBubbleFactory([this](const std::string& text, int kind) {
            bubbles.push_back({text, kind});
            auto bubble = std::make_shared<PopupHintBubble>();
            bubble->node = qm_node_allocator<Node>::hold(Node::create());
            return bubble;
        });
    }
    void TearDown() override {
        // The installed lambda captures this fixture, so it has to be removed before the fixture
        // is destroyed; a later call would use a dead pointer.
        PopupController::setHintBubbleFactory(nullptr);
        PopupTest::TearDown();
        _state.reset();
    }

    std::shared_ptr<PopupLevelup> openAtPlayerLevel(int level) {
        // The level must be stored first, because the popup takes it while being created and shows
        // the one after it: 5 stored gives 6 shown.
        GameData::getInstance()->setPlayerLevel(level);
        auto popup = PopupLevelup::create();
        EXPECT_TRUE(popup);
        // EXPECT_TRUE records a failure but does not stop, so null is returned here and the
        // caller's ASSERT_NE ends the test.
        if (!popup) return nullptr;
        scene->addChild(popup.get(), 800);
        popup->animateIn();
        return popup;
    }

    struct Bubble {
        std::string text;
        int kind;
    };
    std::vector<Bubble> bubbles;

private:
    std::unique_ptr<SavedStateScope> _state;
};

TEST_F(PopupLevelupTest, LevelSixShowsThreeTilesPoppingInOneByOne) {
    auto popup = openAtPlayerLevel(5);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getNewLevel(), 6);
    EXPECT_EQ(popup->getPopupType(), 7);
    const auto& items = popup->getItems();
    ASSERT_EQ(items.size(), 3u);
    const Vec2 expected[3] = {{-230, -40}, {0, -40}, {230, -40}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(items[i]->getPosition(), expected[i]);
        // Tiles exist at their final positions from the start and are only scaled to zero, so
        // position and count can be checked before any time passes.
        EXPECT_EQ(items[i]->getScale(), 0.0f);
    }
    // Tile i starts at 1.0 + 0.4 i s and is tappable once it has popped in.
    struct Step {
        float at;
        int started;
        int buttons;
    };
    float elapsed = 0;
    // Times are counted from the opening. At 1.45 the second tile has just started (1.4) while the
    // first has finished and has its button; at 1.85 the third has started (1.8) and two buttons
    // exist.
    for (const Step& s :
         {Step{0.95f, 0, 0}, Step{1.05f, 1, 0}, Step{1.45f, 2, 1}, Step{1.85f, 3, 2}, Step{2.4f, 3, 3}}) {
        // The steps hold absolute times, so only the difference is run: from 0.95 to 1.05 that is
        // 0.1 s.
        run(s.at - elapsed);
        elapsed = s.at;
        int started = 0;
        for (const auto& item : items) started += item->getScale() > 0;
        EXPECT_EQ(started, s.started) << "at " << s.at;
        int buttons = 0;
        // Button ids are 6000 plus the tile index, and a lookup gives null until the button is
        // registered.
        for (int i = 0; i < 3; ++i) buttons += popup->getButtonDataWithId(6000 + i) != nullptr;
        EXPECT_EQ(buttons, s.buttons) << "at " << s.at;
    }
    for (const auto& item : items) EXPECT_FLOAT_EQ(item->getScale(), 1.0f);

    // Tapping a tile shows its description; an id past the tiles does nothing.
    popup->buttonClicked(6002, nullptr, nullptr);
    ASSERT_EQ(bubbles.size(), 1u);
    EXPECT_EQ(bubbles[0].kind, 1);
    EXPECT_EQ(bubbles[0].text, items[2]->getDescriptionText());
    EXPECT_FALSE(bubbles[0].text.empty());
    // Three tiles use the ids 6000 to 6002, so 6003 is the first one past the end.
    popup->buttonClicked(6003, nullptr, nullptr);
    EXPECT_EQ(bubbles.size(), 1u);
    auto handled = TouchPointInfo::create(Vec2(0, 0));
    ASSERT_NE(handled, nullptr);
    // The same id would open a bubble for a fresh touch; the flag alone makes the popup ignore it.
    handled->handled = true;
    popup->buttonClicked(6000, handled, nullptr);
    EXPECT_EQ(bubbles.size(), 1u) << "a touch that closed a bubble opens none";
}

TEST_F(PopupLevelupTest, HeaderShowsTheLevelAfterThePlayerLevel) {
    auto popup = openAtPlayerLevel(9);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getNewLevel(), 10);
    ASSERT_EQ(popup->getItems().size(), 1u) << "level 10 lists one unlock";
    Label* number = nullptr;
    // The label sits two levels below the frame and is found by name. If it is absent or not a
    // Label the pointer stays null and the assertion stops the test before it is read.
    for (Node* child : popup->getFrame()->getChildren())
        for (Node* grand : child->getChildren())
            if (grand->getName() == "level_number") number = dynamic_cast<Label*>(grand);
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->getString(), "10");
    run(2.0f);
    EXPECT_NE(popup->getButtonDataWithId(6000), nullptr);
}

TEST_F(PopupLevelupTest, ALevelWithoutUnlocksShowsOnlyTheHeader) {
    // Player level 90 announces level 91, which has no unlocks; the popup must still be created.
    auto popup = openAtPlayerLevel(90);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->getItems().empty());
    // By 2.4 s a popup with three tiles has all its buttons, so after 2.5 s a missing button means
    // there is none to come.
    run(2.5f);
    EXPECT_EQ(popup->getButtonDataWithId(6000), nullptr);
}

TEST_F(PopupLevelupTest, StarsBurstAndRemoveThemselves) {
    auto popup = openAtPlayerLevel(90); // no tiles: only this burst

    ASSERT_NE(popup, nullptr);
    // Counts are compared with the number before the burst, as the background may hold other
    // children. The twelve stars are added at once, before any frame runs, and are gone after 1.5
    // s.
    const auto before = popup->getBackgroundNode()->getChildrenCount();
    popup->addParticleExplosionAtPosition(Vec2(10, 20));
    EXPECT_EQ(popup->getBackgroundNode()->getChildrenCount(), before + 12);
    run(1.5f);
    EXPECT_EQ(popup->getBackgroundNode()->getChildrenCount(), before);
}

TEST(PopupLevelupLayoutTest, TilePositionsForEveryCount) {
    struct Case {
        int count, index;
        Vec2 position;
    };
    // Up to four tiles share one row at y -40, centred on 0: two stand at -115 and 115, four reach
    // from -240 to 240. Five or more use rows at 30 and -130. With five, the lower pair is centred
    // at -90 and 90; with six, the lower three span -180 to 180.
    const Case cases[] = {
        {1, 0, {0, -40}},    {2, 0, {-115, -40}},  {2, 1, {115, -40}},  {3, 2, {230, -40}},
        {4, 0, {-240, -40}}, {4, 3, {240, -40}},   {5, 2, {180, 30}},   {5, 3, {-90, -130}},
        {5, 4, {90, -130}},  {6, 3, {-180, -130}}, {6, 5, {180, -130}}, {7, 6, {90, -130}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PopupLevelup::tilePosition(c.index, c.count), c.position) << c.count << "/" << c.index;
    // Tiles shrink as soon as a fourth one has to fit, and again at five.
    EXPECT_EQ(PopupLevelup::tileScale(3), 1.0f);
    EXPECT_EQ(PopupLevelup::tileScale(4), 0.8f);
    EXPECT_EQ(PopupLevelup::tileScale(5), 0.7f);
}

TEST(PopupLevelupLayoutTest, UnlockIconsAndTexts) {
    struct Case {
        int id;
        std::vector<std::string> icons;
        const char* caption;
    };
    // An unlock may have several icons, as 55 does. Ids with nothing to show, such as 1 and 117,
    // give an empty list and an empty caption, not an error.
    const Case cases[] = {
        {2, {"levelup_icon_free_catching.png"}, "TEXT_LEVEL_UP_DESCRIPTION_TITLE_DROID"},
        {5, {"slot_first_object.png"}, "TEXT_LEVEL_UP_DESCRIPTION_TITLE_CHALLENGES_UNLOCKED"},
        {10, {"equipment_icon_net_gun.png"}, "TEXT_LEVEL_UP_DESCRIPTION_TITLE_EQUIPMENT"},
        {16, {"product_icon_1_1.png"}, "TEXT_LEVEL_UP_DESCRIPTION_TITLE_PRODUCT"},
        {55, {"product_icon_2_2.png", "product_icon_2_3.png"}, "TEXT_LEVEL_UP_DESCRIPTION_TITLE_UPGRADE"},
        {57, {"product_icon_4_1.png"}, "TEXT_LEVEL_UP_DESCRIPTION_TITLE_UPGRADE"},
        {94, {"machine_zombie_3_2.png"}, "TEXT_LEVEL_UP_DESCRIPTION_TITLE_ZOMBIE"},
        {95, {"machine_zombie_4.png"}, "TEXT_LEVEL_UP_DESCRIPTION_TITLE_ZOMBIE"},
        {117, {}, ""},
        {1, {}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LevelupItem::iconsOfUnlock(c.id), c.icons) << c.id;
        EXPECT_EQ(LevelupItem::textKeysOfUnlock(c.id).second, c.caption) << c.id;
    }
}

// The "new" mark sits at (0, 104) as a picture, or at (0, 90) turned by -10
// degrees as a text.
bool hasNewBadge(LevelupItem* item) {
    // The mark is recognised by its exact place among the direct children, so moving it in the
    // item means changing these numbers too. The text form must also be turned, so an upright
    // child at (0, 90) does not count.
    for (Node* child : item->getChildren()) {
        if (child->getPosition() == Vec2(0, 104)) return true;
        if (child->getPosition() == Vec2(0, 90) && child->getRotation() == -10) return true;
    }
    return false;
}

TEST_F(PopupLevelupTest, OnlyNewThingsCarryTheNewBadge) {
    // The ids sit on both sides of each switch: 3 and 4, 53 and 54, 91 and 92. Item 117 has no
    // icon or caption, yet it is still created and carries the mark.
    const struct {
        int id;
        bool badge;
    } cases[] = {{2, false},  {3, false},  {4, true},   {5, true},   {6, true},  {16, true},  {53, true},
                 {54, false}, {55, false}, {70, false}, {91, false}, {92, true}, {116, true}, {117, true}};
    for (const auto& c : cases) {
        auto item = LevelupItem::create(c.id);
        ASSERT_TRUE(item) << c.id;
        EXPECT_EQ(hasNewBadge(item.get()), c.badge) << c.id;
    }
    // A level that unlocks a product upgrade shows it without the mark.
    auto popup = openAtPlayerLevel(4); // level 5: 54
    ASSERT_NE(popup, nullptr);
    ASSERT_FALSE(popup->getItems().empty());
    EXPECT_FALSE(hasNewBadge(popup->getItems()[0].get()));
}

} // namespace
} // namespace gx::test
