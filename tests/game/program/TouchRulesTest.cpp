// The program-level tests touch only what a person could: a tap off the
// screen, on a hidden node, on one a sheet that takes touches covers, or on
// one its parent clips away fails the test with the reason, and the game
// gets no touch.

#include "ProgramTestSupport.h"

#include "engine/scene/ClippingNode.h"
#include "engine/scene/GLView.h"
#include "engine/scene/events/EventDispatcher.h"
#include "engine/scene/events/EventListenerTouch.h"
#include "engine/scene/Layer.h"
#include "game/ui/widgets/ButtonData.h"

#include <gtest/gtest-spi.h>

namespace gx::test {
namespace {

class TouchRules : public PlayerTest {
protected:
    // The menu is still up with no popup opened and no scene on its way.
    void expectMenuUntouched(MainMenu* menu) {
        runSeconds(1);
        EXPECT_EQ(mainMenu(), menu) << "the refused tap reached the game";
        EXPECT_FALSE(menu->isSettingsOpen()) << "the refused tap reached the game";
    }
};

TEST_F(TouchRules, APersonCannotTouchOffTheScreenAHiddenNodeOrAClippedOne) {
    launchWithSession();
    waitForMenu();
    MainMenu* menu = mainMenu();
    ASSERT_NE(menu, nullptr);
    const auto settings = menu->getButtonWithId(MainMenu::kSettingsButton);
    ASSERT_NE(settings, nullptr);
    ASSERT_EQ(whyUntouchable(settings->getGraphics().get(), buttonPoint(settings.get())), "");

    // Off the screen: a point right of the visible area, level with the
    // settings button.
    const Rect visible = director->getOpenGLView()->getVisibleRect();
    const Vec2 off(visible.getMaxX() + 40, buttonPoint(settings.get()).y);
    EXPECT_NONFATAL_FAILURE(tap(off), "no finger can be put there");
    EXPECT_NONFATAL_FAILURE(touchDown(off), "no finger can be put there");

    // Hidden: the settings button with its picture hidden.
    settings->getGraphics()->setVisible(false);
    EXPECT_NONFATAL_FAILURE(tapMenuButton(MainMenu::kSettingsButton), "is hidden");
    expectMenuUntouched(menu);
    settings->getGraphics()->setVisible(true);

    // Clipped: a node inside a 100-point square window, tapped beside it.
    ClippingNode* window = ClippingNode::create(LayerColor::create(Color4B(255, 255, 255, 255), 100, 100));
    window->setPosition(visible.origin + Vec2(200, 200));
    LayerColor* inside = LayerColor::create(Color4B(200, 40, 40, 255), 300, 100);
    window->addChild(inside);
    menu->addChild(window, 1000);
    runFrames(1);
    const Vec2 seen = visible.origin + Vec2(250, 250);
    const Vec2 cut = visible.origin + Vec2(400, 250);
    EXPECT_EQ(whyUntouchable(inside, seen), "");
    EXPECT_NONFATAL_FAILURE(tapNodeAt(inside, cut), "is clipped away there");
    window->removeFromParent();
    expectMenuUntouched(menu);

    // Covered: a sheet that takes touches laid over the settings button, as
    // a popup's shade is.
    LayerColor* sheet = LayerColor::create(Color4B(0, 0, 0, 120), visible.size.width, visible.size.height);
    sheet->setPosition(visible.origin);
    auto* swallow = EventListenerTouchOneByOne::create();
    swallow->setSwallowTouches(true);
    swallow->onTouchBegan = [](Touch*, Event*) { return true; };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(swallow, sheet);
    menu->addChild(sheet, 1000);
    runFrames(1);
    EXPECT_NONFATAL_FAILURE(tapMenuButton(MainMenu::kSettingsButton), "is covered there by");
    sheet->removeFromParent();
    expectMenuUntouched(menu);

    // With everything taken away again the button takes its tap.
    ASSERT_TRUE(tapMenuButton(MainMenu::kSettingsButton));
    EXPECT_TRUE(runGameUntil([menu] { return menu->isSettingsOpen(); }, 2));
}

} // namespace
} // namespace gx::test
