// The server notice in the running program: finger drags over its text follow
// the frame factor, and closing it runs the daily profile check of a bound
// account.

#include <gtest/gtest.h>

#include "game/data/scenes/SceneChanger.h"

#include "engine/scene/Sprite.h"
#include "game/core/shell/FPSManager.h"
#include "game/ui/popups/Popupannouncement.h"
#include "game/program/ProgramTestSupport.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/ui/widgets/PopupController.h"
#include "game/ui/widgets/ScrollController.h"

#include <string>

namespace gx::test {
namespace {

// A player who gets the server's notice: eighty lines, far more than its box
// shows.
class NoticePlayer : public PlayerTest {
protected:
    std::string serverRules() const override {
        std::string notice;
        for (int i = 1; i <= 80; ++i) notice += "Line " + std::to_string(i) + " of the notice\\n";
        return "{\"notice\": \"" + notice + "\"}";
    }

    // The player comes back to the menu from another scene, as from the kiosk
    // or the map: the menu is built again, now with a session.
    void backToMenu() {
        waitForMenu();
        SceneChanger::getInstance()->changeScene(1);
        runSeconds(1.0);
    }

    // The notice popup, open and done with its opening animation.
    Popupannouncement* waitForNotice() {
        auto notice = [this] {
            return dynamic_cast<Popupannouncement*>(
                findNode([](gx::Node* node) { return dynamic_cast<Popupannouncement*>(node) != nullptr; }));
        };
        EXPECT_TRUE(runUntil([&] { return notice() != nullptr; }, 60)) << serverText();
        runSeconds(1.0);
        return notice();
    }

    // Moves a finger up over the notice's text in `steps` frames of
    // `seconds`, 6 points a frame; how far the text followed between the
    // fourth move and the last (the first moves only start the drag).
    float dragNotice(Popupannouncement* popup, double seconds, int steps = 12) {
        gx::Node* holder = popup->getTextHolder().get();
        gx::Node* frame = holder->getParent()->getParent();
        const gx::Vec2 start = frame->convertToWorldSpace(gx::Vec2(0, -150));
        touchDown(start);
        runFrames(1, seconds);
        float from = 0;
        for (int i = 1; i <= steps; ++i) {
            touchMove(start + gx::Vec2(0, 6.0f * i));
            runFrames(1, seconds);
            if (i == 3) from = holder->getPositionY();
        }
        const float moved = holder->getPositionY() - from;
        touchUp(start + gx::Vec2(0, 6.0f * steps));
        // The text coasts and settles.
        runFrames(120, seconds);
        return moved;
    }
};

TEST_F(NoticePlayer, FingerDragsFollowTheFrameFactor) {
    // A returning player back at the menu: a menu built with a session asks
    // for the notice.
    launchWithSession();
    backToMenu();
    Popupannouncement* popup = waitForNotice();
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->getScroller(), nullptr);

    // At 60 frames per second the factor is 1.
    runFrames(60, 1.0 / 60);
    EXPECT_NEAR(FPSManager::getInstance()->getFrameMultiplier(), 1.0f, 0.01f);
    const float at60 = dragNotice(popup, 1.0 / 60);
    ASSERT_GT(at60, 10.0f) << "the notice's text did not follow the finger";

    // At 30 frames per second it becomes 2, and the same drag moves the text
    // twice as far.
    runFrames(60, 1.0 / 30);
    EXPECT_NEAR(FPSManager::getInstance()->getFrameMultiplier(), 2.0f, 0.01f);
    const float at30 = dragNotice(popup, 1.0 / 30);
    EXPECT_NEAR(at30, 2 * at60, 0.1f * at60) << "at 60: " << at60 << ", at 30: " << at30;
}

TEST_F(NoticePlayer, ClosingTheNoticeRunsTheDailyProfileCheckOfABoundAccount) {
    launchWithSession();
    bindAccount();
    backToMenu();
    Popupannouncement* popup = waitForNotice();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(serverCalls("/profile/lastTS"), 0) << serverText();

    tapButton(popup->getButtonDataWithId(PopupController::kCloseButtonId).get());
    ASSERT_TRUE(runUntil([this] { return serverCalls("/profile/lastTS") > 0; })) << serverText();
    runSeconds(1.0);
    EXPECT_EQ(serverCalls("/profile/lastTS"), 1) << "once a day: " << serverText();
}

} // namespace
} // namespace gx::test
