// The debug screen: the values it applies as it is built, slider values by
// whole percentages, accept and cancel with their events, the automatic
// layout's columns and the screen reached only while it lives.

#include <gtest/gtest.h>

#include "game/core/shell/AppTestSupport.h"

#include "engine/base/EventCustom.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Slider.h"
#include "game/scenes/shell/AppDelegate.h"
#include "game/level/play/DebugScreen.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/DebugVariables.h"

#include <string>
#include <vector>

namespace gx::test {
namespace {

// Fixture that gives each test fresh debug variables, the HUD frames and a record of the three
// events the screen sends. The variables, search paths and frame cache are shared by the process,
// so what a test changes there can reach the next one unless it is put back.
class DebugScreenTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        // The paths belong to the shared FileUtils, so they are kept here for TearDown to restore.
        _savedPaths = FileUtils::getInstance()->getSearchPaths();
        // This comes before the plist is loaded, because the plist and its texture are looked up
        // through these paths.
        FileUtils::getInstance()->setSearchPaths(AppDelegate::searchPathsFor("resources-hd"));
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile("general_hud_assets.plist");
        useView(1136, 640);
        runEmptyScene();
        *DebugVariables::getInstance() = DebugVariables();
        for (const char* name : {"RESUME_BUTTON_PRESSED", "DEBUG_SETTINGS_ACCEPTED", "DEBUG_SETTINGS_CANCELED"}) {
            const std::string key = name;
            // The lambda keeps its own copy of the key, since the loop's string is gone by the
            // time an event arrives. It also captures the fixture, so the listeners must not
            // outlive it.
            _listeners.push_back(QMUtils::addCustomEventListenerCallWithEventCustom(key, [this, key](EventCustom* e) {
                events.push_back(key);
                // Only the accept event's user data is read as a ValueMap. The map is copied, so a
                // test can look at it after the event has been delivered.
                if (key == "DEBUG_SETTINGS_ACCEPTED") accepted = *static_cast<ValueMap*>(e->getUserData());
            }));
        }
    }
    void TearDown() override {
        // The listeners go first, while the members their callbacks write to still exist.
        _listeners.clear();
        *DebugVariables::getInstance() = DebugVariables();
        FileUtils::getInstance()->setSearchPaths(_savedPaths);
        ShellFixture::TearDown();
    }
    // A plain search by key that returns null when no item has it. Tests that use the result
    // directly rely on the key being there.
    std::shared_ptr<DebugItem> item(DebugScreen& screen, const std::string& key) {
        for (const auto& i : screen.getItems())
            if (i->key == key) return i;
        return nullptr;
    }

    std::vector<std::string> events;
    ValueMap accepted;

private:
    std::vector<std::shared_ptr<EventListenerCustom>> _listeners;
    std::vector<std::string> _savedPaths;
};

TEST_F(DebugScreenTest, BuildingAppliesTheStartingValues) {
    // The flag is set before the screen is built, because building is what applies it: the
    // animation interval must come out as 1/30 s below.
    DebugVariables::getInstance()->lowFpsMode = true;
    auto screen = DebugScreen::create();
    ASSERT_TRUE(screen);
    const auto debug = DebugVariables::getInstance();
    EXPECT_FLOAT_EQ(debug->debugPositionX1, 100);
    // 0.5 over 0..3 stands at a whole 16 %.
    EXPECT_FLOAT_EQ(debug->debugRatio1, 0.48f);
    EXPECT_FLOAT_EQ(debug->debugRatio2, 0.48f);
    EXPECT_FLOAT_EQ(debug->debugRatio3, 0.85f);
    EXPECT_FLOAT_EQ(debug->debugRatio4, 1);
    EXPECT_TRUE(debug->spawnMoreZombies);
    EXPECT_FLOAT_EQ(director->getAnimationInterval(), 1.0f / 30);
    // The screen is built hidden with its button deaf to touches, and show() has to switch on
    // both. Visibility alone would not tell whether the button answers.
    EXPECT_FALSE(screen->isVisible());
    EXPECT_FALSE(screen->getAcceptButton()->isTouchEnabled());
    EXPECT_EQ(screen->getItems().size(), 12u);
    // Keys without a control are left alone.
    EXPECT_FLOAT_EQ(debug->debugRatio5, 0);
    EXPECT_EQ(screen->collectValues().count("DEBUG_VALUE_RATIO_5"), 0u);
    screen->show();
    EXPECT_TRUE(screen->isVisible());
    EXPECT_TRUE(screen->getAcceptButton()->isTouchEnabled());
}

TEST_F(DebugScreenTest, SliderValuesFollowWholePercentages) {
    auto screen = DebugScreen::create();
    auto x = item(*screen, "DEBUG_VALUE_POSITION_X_1");
    // Both pointers are checked before the label and the control are used below.
    ASSERT_TRUE(x && x->valueLabel);
    auto* slider = dynamic_cast<ui::Slider*>(x->control);
    ASSERT_NE(slider, nullptr);
    // Moving the slider applies nothing; collectValues reads the control as it stands. This key's
    // two known points, 75 % for 100 and 37 % for -52, lie 4 units per percent apart, which fits a
    // range of -200 to 200: -200 + 37 * 4 = -52.
    slider->setPercent(37);
    screen->setValueForKey("NO SUCH KEY", 3); // nothing happens
    EXPECT_FLOAT_EQ(screen->collectValues()["DEBUG_VALUE_POSITION_X_1"].asFloat(), -52.0f);
    screen->setValueForKey("DEBUG_VALUE_POSITION_X_1", -52);
    EXPECT_EQ(x->valueLabel->getString(), "-52.0");
    // No decimals drops the point as well, and asking for more than two gives the same text as
    // two.
    const std::vector<std::tuple<int, const char*>> formats = {{0, "-52"}, {1, "-52.0"}, {2, "-52.00"}, {5, "-52.00"}};
    for (const auto& [decimals, text] : formats) EXPECT_EQ(DebugScreen::formatValue(-52, decimals), text);
}

TEST_F(DebugScreenTest, CancelPutsTheControlsBackAndAcceptAppliesThem) {
    auto screen = DebugScreen::create();
    screen->show();
    auto* slider = dynamic_cast<ui::Slider*>(item(*screen, "DEBUG_VALUE_POSITION_X_1")->control);
    auto* ignore = dynamic_cast<ui::CheckBox*>(item(*screen, "ZOMBIES IGNORE PLAYER")->control);
    ASSERT_TRUE(slider && ignore);
    // Both controls are moved away from their starting state without being applied, so the checks
    // after cancel can tell a control put back from one that was never touched.
    slider->setPercent(37);
    ignore->setSelected(true);
    screen->cancel();
    // 75 % is where the slider stood when the screen was built, matching the value 100 checked
    // below.
    EXPECT_EQ(slider->getPercent(), 75);
    EXPECT_FALSE(ignore->isSelected());
    EXPECT_FLOAT_EQ(DebugVariables::getInstance()->debugPositionX1, 100);
    EXPECT_FALSE(DebugVariables::getInstance()->zombiesIgnorePlayer);
    // The list checks order as well as presence: the resume event comes before the one that names
    // the outcome. Accept below follows the same order.
    EXPECT_EQ(events, (std::vector<std::string>{"RESUME_BUTTON_PRESSED", "DEBUG_SETTINGS_CANCELED"}));
    EXPECT_FALSE(screen->isVisible());

    // The record is emptied so that the second half compares only the events of accept.
    events.clear();
    screen->show();
    slider->setPercent(37);
    ignore->setSelected(true);
    screen->accept();
    EXPECT_FLOAT_EQ(DebugVariables::getInstance()->debugPositionX1, -52);
    EXPECT_TRUE(DebugVariables::getInstance()->zombiesIgnorePlayer);
    EXPECT_EQ(events, (std::vector<std::string>{"RESUME_BUTTON_PRESSED", "DEBUG_SETTINGS_ACCEPTED"}));
    // The event carries typed values: a check box arrives as a boolean, not as a number or a text.
    EXPECT_TRUE(accepted["DEBUG DRAW"].getType() == Value::Type::BOOLEAN);
    EXPECT_FLOAT_EQ(accepted["DEBUG_VALUE_POSITION_X_1"].asFloat(), -52);
    // The accepted values are what a later cancel returns to.
    slider->setPercent(90);
    screen->cancel();
    EXPECT_EQ(slider->getPercent(), 37);
}

TEST_F(DebugScreenTest, ALowWindowOpensColumns440PointsApart) {
    // At half the usual height the items no longer fit in one column, which forces the layout to
    // open more.
    useView(1136, 320);
    auto screen = DebugScreen::create();
    std::vector<float> columns;
    for (const auto& i : screen->getItems()) {
        // These two controls are left out of the column check; the place of the second is checked
        // on its own at the end.
        if (i->key == "SPAWN MORE ZOMBIES" || i->key == "DEBUG DRAW") continue;
        const float x = i->control->getPositionX();
        // Only the latest column is compared, so this relies on the items being listed column by
        // column. Going back to an earlier column would add it again and break the 440 spacing
        // below.
        if (columns.empty() || columns.back() != x) columns.push_back(x);
        EXPECT_LE(i->control->getPositionY(), 220) << i->key;
    }
    ASSERT_GE(columns.size(), 2u);
    for (size_t c = 1; c < columns.size(); ++c) EXPECT_FLOAT_EQ(columns[c] - columns[c - 1], 440);
    EXPECT_EQ(item(*screen, "DEBUG DRAW")->control->getPosition(), Vec2(1036, 200));
}

TEST_F(DebugScreenTest, TheScreenIsReachableOnlyWhileItLives) {
    {
        auto screen = DebugScreen::create();
        EXPECT_EQ(DebugScreen::getInstance(), screen);
    }
    // Leaving the block drops the test's own reference, but the autorelease pool may still hold
    // one. Clearing the pool lets go of that too, so the null below shows that getInstance()
    // itself keeps no screen alive.
    PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(DebugScreen::getInstance(), nullptr);
}

} // namespace
} // namespace gx::test
