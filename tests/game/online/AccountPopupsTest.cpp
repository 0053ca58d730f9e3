// The account popups' standalone frame and the blocking warning: layout,
// titles and messages from the text table, and a touch blocker that keeps
// every touch from the scene below.

#include "engine/scene/Sprite.h"
#include "engine/scene/events/EventDispatcher.h"
#include "engine/scene/events/EventListenerTouch.h"
#include "game/app/Device.h"
#include "game/app/TextContainer.h"
#include "game/hud/DebugVariables.h"
#include "game/online/StandalonePopup.h"
#include "game/ui/PopupTestSupport.h"

#include <gtest/gtest.h>

namespace gx::test {
namespace {

class AccountPopupsTest : public PopupTest {
protected:
    void TearDown() override {
        // DebugVariables is shared by the whole program, so the flag the frame test sets would
        // otherwise change the popup scale in later tests.
        DebugVariables::getInstance()->recordingRunning = false;
        PopupTest::TearDown();
    }
    std::string text(const char* key) { return TextManager::getInstance()->getText(key); }
    std::string shown(const std::shared_ptr<TextContainer>& label) { return label ? label->getText() : "<none>"; }
};

TEST_F(AccountPopupsTest, WarningHasTheStandaloneFrameAndNoButton) {
    auto popup = ProfilePopupWarning::create();
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->getPopupType(), 18);
    EXPECT_EQ(popup->getPopupSize().width, 600);
    EXPECT_EQ(popup->getPopupSize().height, 520);
    // The frame is centred on the popup's origin: half of 600 by 520 puts the lower left corner at
    // (-300, -260) and the top edge at y 260, from which the title hangs 42 down.
    EXPECT_EQ(popup->getFrameRect().origin, Vec2(-300, -260));
    EXPECT_TRUE(popup->getButtons().empty()) << "no close control";
    EXPECT_EQ(shown(popup->getTitleLabel()), text("TEXT_GAME_START_CHECK_TIME_TLTLE"));
    EXPECT_EQ(popup->getTitleLabel()->getPosition(), Vec2(0, 260 - 42));
    // Fill, border, shine, content node and title on the frame node.
    EXPECT_EQ(popup->getFrame()->getChildrenCount(), 5u);
    // Index 2 is the third child in the order above, the shine, at (520 + 12) / 2 - 60 = 206 over
    // the centre.
    EXPECT_EQ(popup->getFrame()->getChildren().at(2)->getPosition(), Vec2(0, (520 + 12) / 2.f - 60));
    // The test view is phone-sized: the UI scale × 0.9.
    const bool phone = getDeviceType() == 2;
    EXPECT_FLOAT_EQ(popup->getUIScaleValue(), phone ? getUIScale() * 0.9f : ::getScreenSize().height / 768.f);
    // While recording runs, popupScale gives a fixed 0.85 with no offset instead of a value taken
    // from the screen.
    DebugVariables::getInstance()->recordingRunning = true;
    float scale = 0, offset = 0;
    StandalonePopup::popupScale(scale, offset);
    EXPECT_FLOAT_EQ(scale, 0.85f);
    EXPECT_FLOAT_EQ(offset, 0.f);
}

TEST_F(AccountPopupsTest, MessagesFormatTheirKeysAndCannotLoginRetitles) {
    struct Case {
        const char* name;
        std::function<void(ProfilePopupWarning&)> call;
        const char* key;
        const char* argument;
        float y;
        const char* title;
    } cases[] = {
        {"local clock", [](ProfilePopupWarning& p) { p.setLocalTimeText("2026年03月10日12时00分"); },
         "TEXT_GAME_START_CHECK_TIME_LOCAL_DESC_1", "2026年03月10日12时00分", 20, "TEXT_GAME_START_CHECK_TIME_TLTLE"},
        {"server clock", [](ProfilePopupWarning& p) { p.setOnlineTimeText("2026年03月10日 12时00分"); },
         "TEXT_GAME_START_CHECK_TIME_ONLINE_DESC_1", "2026年03月10日 12时00分", 20, "TEXT_GAME_START_CHECK_TIME_TLTLE"},
        {"cannot log in", [](ProfilePopupWarning& p) { p.setCannotLoginText("u-1042"); }, "TEXT_GAME_CANNOT_LOGIN",
         "u-1042", -20, "TEXT_GAME_CANNOT_LOGIN_T"},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh popup, because setCannotLoginText also changes the title and
        // would spoil the title check of a case that shared it.
        auto popup = ProfilePopupWarning::create();
        ASSERT_TRUE(popup);
        c.call(*popup);
        const std::string format = text(c.key);
        // Without a %s in the text, find gives npos and the replace below would throw, so the test
        // stops here and names the key.
        ASSERT_NE(format.find("%s"), std::string::npos) << c.key;
        std::string expected = format;
        expected.replace(expected.find("%s"), 2, c.argument);
        EXPECT_EQ(shown(popup->getMessageLabel()), expected) << c.name;
        // The frame's left edge is at -300, so the message starts 50 inside it.
        EXPECT_EQ(popup->getMessageLabel()->getPosition(), Vec2(-250, c.y)) << c.name;
        EXPECT_EQ(shown(popup->getTitleLabel()), text(c.title)) << c.name;
    }
}

TEST_F(AccountPopupsTest, WarningKeepsEveryTouchFromTheSceneBelow) {
    int below = 0;
    auto* lower = EventListenerTouchOneByOne::create();
    lower->onTouchBegan = [&](Touch*, Event*) {
        ++below;
        return true;
    };
    auto target = qm_node_allocator<Node>::hold(Node::create());
    scene->addChild(target.get(), 1);
    // A listener bound to a node is asked in drawing order. The target sits at z 1 and the warning
    // comes in at 1001, so the warning gets each touch first.
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(lower, target.get());
    tap(1, centre);
    EXPECT_EQ(below, 1) << "reaches the scene without the warning";

    auto popup = ProfilePopupWarning::create();
    ASSERT_TRUE(popup);
    popup->setPosition(centre);
    scene->addChild(popup.get(), 1001, 1001);
    // The centre and two opposite corners, 2 units inside the window, show that the blocker covers
    // more than the middle of the screen.
    for (Vec2 at : {centre, Vec2(2, 2), Vec2(kWinWidth - 2, kWinHeight - 2)}) tap(2, at);
    EXPECT_EQ(below, 1) << "nothing passes the warning";

    // The popup is found by the tag given to addChild. The test still holds its own pointer, so
    // leaving the scene must be enough to let touches through, without the popup being destroyed.
    scene->removeChildByTag(1001);
    frame(1.0f / 60);
    tap(3, centre);
    EXPECT_EQ(below, 2);
    // The listener's function refers to the local counter, so it has to leave the dispatcher
    // before the test returns.
    director->getEventDispatcher()->removeEventListener(lower);
}

} // namespace
} // namespace gx::test
