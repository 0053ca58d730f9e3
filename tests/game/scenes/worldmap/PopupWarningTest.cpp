// The confirmation popup on the real engine: its texts by warning type, the
// confirm and cancel buttons tapped through the GL view, the events the opener
// acts on (posted while the popup is still on screen, then it closes) and
// taps that are neither.

#include "game/scenes/worldmap/PopupWarning.h"

#include "game/ui/widgets/ButtonData.h"
#include "game/ui/widgets/ButtonGraphics.h"
#include "game/ui/widgets/PopupTestSupport.h"

#include "game/core/shell/TextContainer.h"
#include "game/core/shell/TextManager.h"

#include <gtest/gtest.h>

namespace gx::test {
namespace {

// Opens the popup for a given warning type, taps its buttons where they appear on screen and
// records the events it posts. The event names end in 18, the number the popup returns as its
// type. openWarning plays the opening animation before a test acts, and it leaves the type 1
// holder in a member so the test can take it down again.
class PopupWarningTest : public PopupTest {
protected:
    // Opens the popup as an opener does; type 1 hangs from a holder in the
    // screen's far corner, since its offset is half the screen back.
    std::shared_ptr<PopupWarning> openWarning(int warningType) {
        auto popup = PopupWarning::create(warningType);
        // An ASSERT cannot be used in a function that returns a value, so a failed creation is
        // noted here and returned as null. Callers have to check the result.
        EXPECT_TRUE(popup);
        if (!popup) return nullptr;
        if (warningType == PopupWarning::kHighStarZombieWarning) {
            holder = qm_node_allocator<Node>::hold(Node::create());
            holder->setPosition(Vec2(kWinWidth, kWinHeight));
            scene->addChild(holder.get(), 800);
            holder->addChild(popup.get());
        } else {
            scene->addChild(popup.get(), 800);
        }
        popup->animateIn();
        run(0.35f);
        return popup;
    }

    // Taps need world coordinates, and the button's own position counts from its parent.
    Vec2 buttonPoint(const std::shared_ptr<ButtonGraphics>& button) const {
        return button->getParent()->convertToWorldSpace(button->getPosition());
    }

    // Filled only for warning type 1 and otherwise empty, so it has to be tested before use.
    std::shared_ptr<Node> holder;
};

TEST_F(PopupWarningTest, TextsAndButtonsByWarningType) {
    auto texts = TextManager::getInstance();
    struct Case {
        int type;
        std::string title;
        std::string paragraph;
    } cases[] = {
        {1, texts->getText("TEXT_POPUP_TITLE_ZOMBIE_CONFIRM"), texts->getText("TEXT_POPUP_CONTENT_HIGHSTAR_CONFIRM")},
        {2, "", ""},
        {0, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        auto popup = openWarning(c.type);
        ASSERT_TRUE(popup);
        EXPECT_EQ(popup->getPopupType(), 18);
        EXPECT_EQ(popup->getPopupSize().width, 573);
        EXPECT_EQ(popup->getPopupSize().height, 350);
        ASSERT_TRUE(popup->getParagraph());
        EXPECT_EQ(popup->getParagraph()->getText(), c.paragraph);
        if (popup->getTitleLabel()) {
            EXPECT_EQ(popup->getTitleLabel()->getText(), c.title);
        }
        // Closes the gap left by the condition above. A type with a title must have a label with
        // text in it, while for the others a missing label and an empty one are equally good.
        EXPECT_EQ(c.title.empty(), !popup->getTitleLabel() || popup->getTitleLabel()->getText().empty());
        ASSERT_TRUE(popup->getConfirmButton());
        ASSERT_TRUE(popup->getCancelButton());
        EXPECT_EQ(popup->getConfirmButton()->getPosition(), Vec2(-132, -102));
        EXPECT_EQ(popup->getCancelButton()->getPosition(), Vec2(132, -102));
        EXPECT_TRUE(popup->getButtonDataWithId(PopupWarning::kConfirmButtonId));
        EXPECT_TRUE(popup->getButtonDataWithId(PopupWarning::kCancelButtonId));
        // Type 1 is shown at full size, half a screen back from its holder.
        if (c.type == 1) {
            EXPECT_FLOAT_EQ(popup->getUIScaleValue(), 1.0f);
            // Added to the holder's corner position, this puts the popup's origin in the middle of
            // the screen.
            EXPECT_EQ(popup->getPosition(), Vec2(-kWinWidth / 2, -kWinHeight / 2));
        }
        popup->removeFromParent();
        // Cleared after each case, so that the next type does not find the old holder.
        if (holder) holder->removeFromParent();
        holder.reset();
    }
}

TEST_F(PopupWarningTest, EachChoicePostsItsEventOnceBeforeClosing) {
    for (const bool confirm : {true, false}) {
        SCOPED_TRACE(confirm ? "confirm" : "cancel");
        // A choice closes the popup, so confirm and cancel each get their own.
        auto popup = openWarning(2);
        ASSERT_TRUE(popup);
        EventRecorder events;
        events.listen("WARNING_CONFIRM_18");
        events.listen("WARNING_CANCLE_18");
        events.listen("START_ANIMATING_OUT_18");
        events.listen("ANIMATED_OUT_18");
        bool onScreenAtChoice = false;
        // Counting events cannot show what state the popup was in when the choice was posted, so
        // this listener samples it at that moment: still on the scene and not yet closing.
        auto probe =
            QMUtils::addCustomEventListenerCallWithVoid(confirm ? "WARNING_CONFIRM_18" : "WARNING_CANCLE_18", [&] {
                onScreenAtChoice = popup->getParent() != nullptr && !popup->isClosing();
            });

        const Vec2 at = buttonPoint(confirm ? popup->getConfirmButton() : popup->getCancelButton());
        // A point outside the window would make the tap miss and look like a button that does
        // nothing.
        ASSERT_GT(at.x, 0);
        ASSERT_LT(at.x, kWinWidth);
        ASSERT_GT(at.y, 0);
        ASSERT_LT(at.y, kWinHeight);
        experimental::AudioEngine::stopAll();
        tap(1, at);
        // Long enough for the closing animation to end, which the last two checks need.
        run(0.5f);

        const char* chosen = confirm ? "WARNING_CONFIRM_18" : "WARNING_CANCLE_18";
        const char* other = confirm ? "WARNING_CANCLE_18" : "WARNING_CONFIRM_18";
        EXPECT_EQ(events.count(chosen), 1);
        EXPECT_EQ(events.count(other), 0);
        ASSERT_FALSE(events.received.empty());
        EXPECT_EQ(events.received.front().name, chosen) << "the choice comes before the closing";
        // The event passes the popup itself. The test's shared pointer keeps it alive after it has
        // left the scene, so it can still be asked for its parent below.
        EXPECT_EQ(events.received.front().userData, popup.get());
        EXPECT_TRUE(onScreenAtChoice);
        EXPECT_EQ(events.count("ANIMATED_OUT_18"), 1);
        EXPECT_EQ(popup->getParent(), nullptr);
    }
}

TEST_F(PopupWarningTest, OtherButtonIdsOnlyPlayTheEffect) {
    auto popup = openWarning(2);
    ASSERT_TRUE(popup);
    EventRecorder events;
    events.listen("WARNING_CONFIRM_18");
    events.listen("WARNING_CANCLE_18");
    events.listen("START_ANIMATING_OUT_18");
    experimental::AudioEngine::stopAll();
    // Compared as a difference, so sounds started earlier do not count.
    const int before = soundsStarted();
    // 7 is neither the confirm nor the cancel id, and the direct call reaches the handler without
    // a button to tap.
    popup->buttonClicked(7);
    frame(1.0f / 60);
    EXPECT_EQ(soundsStarted() - before, 1);
    EXPECT_TRUE(events.received.empty());
    EXPECT_FALSE(popup->isClosing());
    EXPECT_NE(popup->getParent(), nullptr);
    // Nothing has closed this popup, so the test removes it.
    popup->removeFromParent();
}

} // namespace
} // namespace gx::test
