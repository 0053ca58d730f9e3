// The settings panel taking its own touches (as the shop uses it): toggles,
// a release on another button, the close button's square, the account button
// without a bound account, and the close button's place by device.

#include <gtest/gtest.h>

#include "game/core/shell/AppTestSupport.h"

#include "engine/files/FileUtils.h"
#include "engine/files/UserDefault.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/scenes/shell/AppDelegate.h"
#include "game/core/shell/Device.h"
#include "game/core/shell/GameSettings.h"
#include "game/scenes/shell/OnlineHooks.h"
#include "game/core/shell/QMUtils.h"
#include "game/scenes/shell/SettingsPopup.h"
#include "game/core/shell/ShellServices.h"
#include "game/data/save/GameData.h"
#include "game/core/shell/QMNSUD.h"
#include "game/ui/widgets/ButtonGraphics.h"
#include "game/ui/widgets/BuyButton.h"

#include <string>
#include <vector>

namespace gx::test {
namespace {

// Drives a real settings popup through the view's touch handlers and judges it by three traces:
// the values in GameSettings, the event names collected in events, and whether the panel still has
// a parent. The fixture puts the panel in an empty scene, sets up its touches and lets its opening
// animation run before a test sends a press and a release. Tests of the account button replace
// functions in shellOnlineHooks() and hold the reply callback, so they decide when and with what
// code the answer comes. That store of hooks and the settings are global, so TearDown puts both
// back.
constexpr float kW = 1136, kH = 640;

class SettingsPopupTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        _savedPaths = FileUtils::getInstance()->getSearchPaths();
        // The sprite sheet on the next line is found through these paths, so they must be set
        // first. The old ones were saved just above for TearDown to restore.
        FileUtils::getInstance()->setSearchPaths(AppDelegate::searchPathsFor("resources-hd"));
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile("general_hud_assets.plist");
        auto* view = new BareGLView();
        view->setFrameSize(kW, kH);
        // The design size equals the frame size, so one design point is one view pixel and touch()
        // needs no scaling, only a flip of y.
        view->setDesignResolutionSize(kW, kH, ResolutionPolicy::FIXED_HEIGHT);
        director->setOpenGLView(view);
        view->release();
        scene = runEmptyScene();
        GameSettings::setStore(nullptr); // a new store in memory, every option at its default
        GameSettings::destroyInstance();
        // Two names are listened to because the ways of closing differ: the close button posts the
        // first, the account button the second. Comparing the whole list also shows that the other
        // one was not posted.
        for (const char* name : {"ANIMATED_OUT", "ANIMATED_OUT_SettingsPopup"}) {
            const std::string key = name;
            _listeners.push_back(
                QMUtils::addCustomEventListenerCallWithVoid(key, [this, key] { events.push_back(key); }));
        }
        panel = SettingsPopup::create();
        ASSERT_TRUE(panel);
        panel->setPosition(Vec2(kW / 2, kH / 2));
        scene->addChild(panel.get());
        panel->setupTouches();
        panel->animateIn();
        // Twenty frames let the opening animation play before positions are read and touches sent.
        for (int i = 0; i < 20; ++i) frame();
    }
    // The listeners go first, since their callbacks write to events through this. The hooks are
    // reset because tests install lambdas that refer to their own local variables, which are gone
    // by now.
    void TearDown() override {
        _listeners.clear();
        panel.reset();
        shellOnlineHooks() = ShellOnlineHooks();
        GameSettings::destroyInstance();
        GameSettings::setStore(nullptr);
        FileUtils::getInstance()->setSearchPaths(_savedPaths);
        ShellFixture::TearDown();
    }
    // Sends one touch and runs a frame. The handlers count y from the top while world points count
    // it from the bottom, so a point at y 200 is sent as 640 - 200 = 440. The id is the same in
    // each call, which lets a release find its press.
    void touch(void (GLView::*handler)(int, intptr_t[], float[], float[]), const Vec2& point) {
        intptr_t ids[] = {3};
        float xs[] = {point.x};
        float ys[] = {kH - point.y};
        (director->getOpenGLView()->*handler)(1, ids, xs, ys);
        frame();
    }
    // Press and release may lie at different points, and no move is sent between them.
    void tap(const Vec2& from, const Vec2& to) {
        touch(&GLView::handleTouchesBegin, from);
        touch(&GLView::handleTouchesEnd, to);
    }
    // A node's position is in its parent's space, so the parent does the conversion; the node must
    // have one.
    static Vec2 world(Node* node) { return node->getParent()->convertToWorldSpace(node->getPosition()); }

    Scene* scene = nullptr;
    // Shared ownership keeps the panel readable after it has left the scene, so a test can check
    // that its parent is null.
    std::shared_ptr<SettingsPopup> panel;
    std::vector<std::string> events;

private:
    std::vector<std::shared_ptr<EventListenerCustom>> _listeners;
    std::vector<std::string> _savedPaths;
};

TEST_F(SettingsPopupTest, TogglesFlipTheirSettingAndReleasesElsewhereDoNothing) {
    const Vec2 sounds = world(panel->getSoundsToggle().get());
    const Vec2 music = world(panel->getMusicToggle().get());
    ASSERT_TRUE(GameSettings::getInstance()->isSoundsEnabled());
    EXPECT_TRUE(panel->getSoundsToggle()->secondaryIcon->isVisible());
    tap(sounds, sounds);
    EXPECT_FALSE(GameSettings::getInstance()->isSoundsEnabled());
    EXPECT_FALSE(panel->getSoundsToggle()->secondaryIcon->isVisible());
    tap(sounds, sounds);
    EXPECT_TRUE(GameSettings::getInstance()->isSoundsEnabled());
    EXPECT_TRUE(panel->getSoundsToggle()->secondaryIcon->isVisible());
    // Pressed on one toggle, released on another: nothing changes.
    const bool musicOn = GameSettings::getInstance()->isMusicEnabled();
    tap(sounds, music);
    EXPECT_TRUE(GameSettings::getInstance()->isSoundsEnabled());
    EXPECT_EQ(GameSettings::getInstance()->isMusicEnabled(), musicOn);
    // The starting value is read, not assumed, and the check below asks only that a tap changed
    // it.
    const bool notificationsOn = GameSettings::getInstance()->isNotificationsEnabled();
    const Vec2 notifications = world(panel->getNotificationsToggle().get());
    tap(notifications, notifications);
    EXPECT_NE(GameSettings::getInstance()->isNotificationsEnabled(), notificationsOn);
    EXPECT_TRUE(events.empty());
}

TEST_F(SettingsPopupTest, CloseAnswersOnlyInsideIts80PointSquare) {
    const Vec2 close = world(panel->getCloseHolder());
    // The square reaches 40 points from its centre to each side, so a release 45 to the right
    // misses it although the press was a hit.
    tap(close, close + Vec2(45, 0)); // lifted outside
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(panel->getParent(), scene);
    // Opposite corners, each 35 off on both axes. They are about 49.5 points from the centre, so a
    // round area of radius 40 would refuse them and the square accepts them.
    tap(close + Vec2(-35, 35), close + Vec2(35, -35));
    EXPECT_EQ(events, std::vector<std::string>{"ANIMATED_OUT"});
    EXPECT_EQ(panel->getParent(), nullptr);
}

TEST_F(SettingsPopupTest, WithoutABoundAccountTheCloudButtonClosesAtOnce) {
    const Vec2 cloud = world(panel->getCloudButton().get());
    tap(cloud, cloud);
    EXPECT_EQ(events, std::vector<std::string>{"ANIMATED_OUT_SettingsPopup"});
    EXPECT_EQ(panel->getParent(), nullptr);
}

TEST_F(SettingsPopupTest, ABoundAccountWaitsForTheProfileReply) {
    std::function<void(int, const std::string&)> reply;
    shellOnlineHooks().cloudStatus = [] { return 2; };
    shellOnlineHooks().requestProfileLastTs = [&reply](std::function<void(int, const std::string&)> callback) {
        reply = std::move(callback);
    };
    const Vec2 cloud = world(panel->getCloudButton().get());
    tap(cloud, cloud);
    // Calling an empty std::function throws, so the test stops here if the tap did not ask for the
    // profile.
    ASSERT_TRUE(reply);
    EXPECT_TRUE(panel->isInputLocked());
    EXPECT_TRUE(events.empty());
    // A touch while locked is not claimed.
    tap(world(panel->getSoundsToggle().get()), world(panel->getSoundsToggle().get()));
    EXPECT_TRUE(GameSettings::getInstance()->isSoundsEnabled());
    // A code other than 0 unlocks the panel and leaves it open, so the player can try again.
    reply(3, "server busy");
    EXPECT_FALSE(panel->isInputLocked());
    EXPECT_EQ(panel->getParent(), scene);
    // The second tap goes through the hook again and stores a new callback in reply; code 0 then
    // closes the panel.
    tap(cloud, cloud);
    reply(0, "");
    EXPECT_EQ(events, std::vector<std::string>{"ANIMATED_OUT_SettingsPopup"});
    EXPECT_EQ(panel->getParent(), nullptr);
}

TEST_F(SettingsPopupTest, LayoutOfTheBox) {
    // On device type 2 the close button sits 18 lower, at 185 instead of 203.
    EXPECT_EQ(panel->getCloseHolder()->getPosition(), Vec2(216, 203 + (getDeviceType() == 2 ? -18 : 0)));
    EXPECT_EQ(panel->getSoundsToggle()->getPosition(), Vec2(0, 65));
    // Rows are one toggle height plus a gap of 2 apart. With a height of 50 the step would be 52,
    // putting music at 13 and the account button, three steps down, at -91.
    const float step = panel->getSoundsToggle()->touchRect.size.height + 2;
    EXPECT_EQ(panel->getMusicToggle()->getPosition(), Vec2(0, 65 - step));
    EXPECT_EQ(panel->getCloudButton()->getPosition(), Vec2(0, 65 - 3 * step));
    // Called directly, the closing animation only shrinks the frame to a hundredth; the panel
    // itself stays visible.
    panel->animateOut();
    for (int i = 0; i < 20; ++i) frame();
    EXPECT_NEAR(panel->getFrame()->getScale(), 0.01f, 1e-6);
    EXPECT_TRUE(panel->isVisible());
}

TEST_F(SettingsPopupTest, AReplyAfterTheSceneTookThePanelAwayDoesNothing) {
    std::function<void(int, const std::string&)> reply;
    shellOnlineHooks().cloudStatus = [] { return 2; };
    shellOnlineHooks().requestProfileLastTs = [&reply](std::function<void(int, const std::string&)> callback) {
        reply = std::move(callback);
    };
    std::vector<std::string> tips;
    setTipsHandler([&tips](const std::string& text) { tips.push_back(text); });
    const Vec2 cloud = world(panel->getCloudButton().get());
    tap(cloud, cloud);
    ASSERT_TRUE(reply);
    // The fixture still owns the panel, so this covers a panel that is detached but alive when the
    // reply arrives.
    panel->removeFromParent();
    // Both outcomes are tried, because on a panel still in the scene code 3 unlocks it and code 0
    // closes it.
    for (int code : {3, 0}) reply(code, "late");
    EXPECT_TRUE(events.empty()) << "no closing announced for a panel already gone";
    EXPECT_TRUE(tips.empty());
    // The handler refers to the local tips, so it must be taken out before this test returns.
    setTipsHandler(nullptr);
}

} // namespace
} // namespace gx::test
