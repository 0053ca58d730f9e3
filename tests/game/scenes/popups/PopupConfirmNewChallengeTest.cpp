// The new-challenge confirmation over a running scene, as the world map and
// the kiosk open it: it only records the player's answer for its opener.

#include "game/scenes/popups/PopupConfirmNewChallenge.h"

#include "game/ui/widgets/PopupTestSupport.h"

#include "game/core/shell/TextContainer.h"
#include "game/core/shell/TextManager.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/ui/widgets/ButtonGraphics.h"

#include <gtest/gtest.h>

namespace gx::test {
namespace {

// Opens the popup on the fixture's scene. A test may open it several times if it removes and
// releases the previous one first, since openIt() simply overwrites the member.
class PopupConfirmNewChallengeTest : public PopupTest {
protected:
    void TearDown() override {
        if (popup) popup->removeFromParent();
        popup.reset();
        PopupTest::TearDown();
    }
    void openIt() {
        popup = PopupConfirmNewChallenge::create();
        ASSERT_NE(popup, nullptr);
        popup->setPosition(centre);
        scene->addChild(popup.get(), 800);
        popup->animateIn();
        run(0.5f);
    }
    Vec2 worldOf(const Node* node) const { return node->getParent()->convertToWorldSpace(node->getPosition()); }

    std::shared_ptr<PopupConfirmNewChallenge> popup;
};

TEST_F(PopupConfirmNewChallengeTest, TheOpenerReadsTheAnswerOnceThePopupHasGone) {
    struct Case {
        const char* what;
        bool viaConfirm;
    };
    for (const Case& c : {Case{"confirm", true}, Case{"close", false}}) {
        SCOPED_TRACE(c.what);
        openIt();
        EXPECT_EQ(popup->getPopupType(), 6);
        EXPECT_EQ(popup->getTitleLabel()->getText(),
                  TextManager::getInstance()->getText("TEXT_CHALLENGE_CHANGE_CHALLENGE_TITLE"));
        ButtonGraphics* confirm = popup->getConfirmButton();
        ASSERT_NE(confirm, nullptr);
        // The frame is centred on the origin with its bottom at -240. A button 80 high would sit
        // at 40 - 240 + 30 = -170, which puts its lower edge at -210.
        EXPECT_FLOAT_EQ(confirm->getPositionY(), confirm->touchRect.size.height / 2 - 240 + 30)
            << "its bottom edge 30 above the frame's";
        EXPECT_EQ(popup->getDescriptionLabel()->getPosition(), Vec2(0, -10));
        // Starts as the opposite of the expected answer, so an event that never comes fails the
        // comparison.
        bool answer = !c.viaConfirm;
        int outs = 0;
        // The event name ends in the popup type, 6. The answer is read from the popup the event
        // carries, inside the callback, as an opener would do it.
        auto handle = QMUtils::addCustomEventListenerCallWithEventCustom("ANIMATED_OUT_6", [&](EventCustom* e) {
            answer = static_cast<PopupConfirmNewChallenge*>(e->getUserData())->isConfirmed();
            ++outs;
        });
        if (c.viaConfirm) {
            tap(1, worldOf(confirm));
        } else {
            auto close = popup->getButtonDataWithId(PopupController::kCloseButtonId);
            ASSERT_NE(close, nullptr);
            tap(1, worldOf(close->getGraphics().get()));
        }
        // The event comes when the closing animation is over, so the counter is read only after
        // these frames; exactly one event is allowed.
        run(0.5f);
        EXPECT_EQ(outs, 1);
        EXPECT_EQ(answer, c.viaConfirm);
        popup->removeFromParent();
        popup.reset();
    }
}

} // namespace
} // namespace gx::test
