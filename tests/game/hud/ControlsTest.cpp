// The level HUD's controls: the layout at phone and tablet sizes, and touches
// fed through the GL view becoming the per-frame input the player polls.

#include "engine/files/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/GLView.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/app/QMUtils.h"
#include "game/app/SoundPlayer.h"
#include "game/data/GameData.h"
#include "game/hud/Controls.h"
#include "game/hud/DebugVariables.h"
#include "game/hud/FPSManager.h"
#include "support/DirectorTest.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace gx::test {
namespace {

class ControlsTest : public DirectorTest {
protected:
    void SetUp() override {
        DirectorTest::SetUp();
        _folder = makeTempDir("controls");
        FileUtils::getInstance()->setWritablePath(_folder);
        std::srand(1);
        const char* resources = std::getenv("GX_RESOURCES");
        ASSERT_NE(resources, nullptr);
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(std::string(resources) +
                                                                 "/resources-hd/batchnodes/hud_assets.plist");
        FPSManager::getInstance()->setFrameMultiplier(1.0f);
        SoundPlayer::setEffectObserver([this](const std::string& file, float) { sounds.push_back(file); });
        _pause = QMUtils::addCustomEventListenerCallWithVoid("PAUSE_BUTTON_PRESSED", [this] { ++pauses; });
        scene = Scene::create();
        showScene(scene, 1.0f / 60);
    }
    void TearDown() override {
        // Fingers still down end with the test (the view holds their touches).
        for (int id = 1; id <= 9; ++id) touches(&GLView::handleTouchesCancel, {{id, Vec2(1, 1)}});
        _pause.reset();
        SoundPlayer::setEffectObserver(nullptr);
        if (controls) controls->removeFromParent();
        controls.reset();
        replaceWithEmptyScene();
        drainPool();
        DebugVariables::getInstance()->recordingArmed = false;
        FPSManager::getInstance()->releaseFrameMultiplier();
        GameData::destroyInstance();
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        removeTree(_folder);
        DirectorTest::TearDown();
    }
    // A HUD over the whole test view (480 x 320 points).
    void makeControls() {
        controls = Controls::create();
        ASSERT_NE(controls, nullptr);
        scene->addChild(controls.get(), -1);
    }
    // Touches in GL points, through the view (origin top left).
    void touches(void (GLView::*entry)(int, intptr_t[], float[], float[]), std::vector<std::pair<int, Vec2>> points) {
        GLView* view = director->getOpenGLView();
        std::vector<intptr_t> ids;
        std::vector<float> xs, ys;
        for (const auto& [id, p] : points) {
            ids.push_back(id);
            xs.push_back(p.x * view->getScaleX());
            ys.push_back((kWinHeight - p.y) * view->getScaleY());
        }
        (view->*entry)(static_cast<int>(ids.size()), ids.data(), xs.data(), ys.data());
    }
    void press(int id, Vec2 p) { touches(&GLView::handleTouchesBegin, {{id, p}}); }
    void release(int id, Vec2 p) { touches(&GLView::handleTouchesEnd, {{id, p}}); }
    void next() { tick(1.0f / 60); }
    // On the small test view the shoot area lies inside the move-right area:
    // a move finger left of the shoot area.
    Vec2 rightOfMove() const {
        const Rect& area = controls->getTouchArea(Controls::kAreaMoveRight);
        return Vec2(area.getMinX() + 5, area.getMidY());
    }
    Vec2 centre(Controls::Area area) const {
        const Rect& r = controls->getTouchArea(area);
        return Vec2(r.getMidX(), r.getMidY());
    }

    Scene* scene = nullptr;
    std::shared_ptr<Controls> controls;
    std::vector<std::string> sounds;
    int pauses = 0;

private:
    std::string _folder;
    std::shared_ptr<EventListenerCustom> _pause;
};

void expectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_FLOAT_EQ(r.origin.x, x);
    EXPECT_FLOAT_EQ(r.origin.y, y);
    EXPECT_FLOAT_EQ(r.size.width, w);
    EXPECT_FLOAT_EQ(r.size.height, h);
}

TEST_F(ControlsTest, LayoutAtPhoneAndTabletSizes) {
    {
        SCOPED_TRACE("1136 x 640");
        auto hud = Controls::create(Size(1136, 640));
        ASSERT_NE(hud, nullptr);
        EXPECT_EQ(hud->getHudScale(), 1.0f);
        expectRect(hud->getTouchArea(Controls::kAreaPause), -30, 524, 146, 146);
        EXPECT_EQ(hud->getRankPanel()->getPosition(), Vec2(568, 520));
        EXPECT_FLOAT_EQ(hud->getPanelOpenY(), 380);
        EXPECT_FLOAT_EQ(hud->getPanelHiddenY(), 660);
        EXPECT_EQ(hud->getInventorySlotPosition(0), Vec2(750, 100));
        EXPECT_EQ(hud->getInventorySlotPosition(1), Vec2(606, 100));
        EXPECT_EQ(hud->getShootButtonPosition(), Vec2(893, 100));
        expectRect(hud->getTouchArea(Controls::kAreaJump), 972, -100, 244, 265);
        expectRect(hud->getTouchArea(Controls::kAreaDebug), -5000, -5000, 0, 0);
        expectRect(hud->getTouchArea(Controls::kAreaMoveLeft), -20, -100, 174, 270);
        expectRect(hud->getTouchArea(Controls::kAreaMoveRight), 154, -100, 202, 270);
        expectRect(hud->getTouchArea(Controls::kAreaShoot), 824, -69, 138, 238);
    }
    {
        SCOPED_TRACE("1024 x 768");
        auto hud = Controls::create(Size(1024, 768));
        ASSERT_NE(hud, nullptr);
        expectRect(hud->getTouchArea(Controls::kAreaPause), -30, 652, 146, 146);
        EXPECT_EQ(hud->getRankPanel()->getPosition(), Vec2(512, 648));
    }
    struct ScaleCase {
        float width, scale;
    };
    for (const ScaleCase& c : {ScaleCase{1333, 1.0f}, ScaleCase{1334, 1.2f}, ScaleCase{2048, 1.2f}}) {
        auto hud = Controls::create(Size(c.width, 750));
        ASSERT_NE(hud, nullptr);
        EXPECT_EQ(hud->getHudScale(), c.scale) << c.width;
    }
    // A recording is framed 16:9: the height follows the width.
    DebugVariables::getInstance()->recordingArmed = true;
    auto recorded = Controls::create(Size(1024, 768));
    ASSERT_NE(recorded, nullptr);
    EXPECT_FLOAT_EQ(recorded->getVisibleSize().height, 576);
    expectRect(recorded->getTouchArea(Controls::kAreaPause), -30, 460, 146, 146);
}

TEST_F(ControlsTest, OneBatchMovesRightShootsAndJumps) {
    makeControls();
    const Vec2 right = rightOfMove();
    const Vec2 jump = centre(Controls::kAreaJump);
    const Vec2 shoot = controls->getShootButtonPosition();
    ASSERT_FALSE(controls->getTouchArea(Controls::kAreaJump).containsPoint(shoot));
    ASSERT_FALSE(controls->getTouchArea(Controls::kAreaShoot).containsPoint(right));
    touches(&GLView::handleTouchesBegin, {{1, right}, {2, shoot}, {3, jump}});
    const float ramp[] = {0.2f, 0.4f, 0.6f, 0.8f, 1.0f};
    int jumps = 0;
    for (float expected : ramp) {
        next();
        controls->updateHorizontalMovement(0);
        EXPECT_NEAR(controls->getHorizontalMovement(), expected, 1e-6);
        if (controls->isJumping()) ++jumps;
        EXPECT_FALSE(controls->isShooting()) << "no shot while held";
        EXPECT_TRUE(controls->isShootAreaTouched());
        EXPECT_TRUE(controls->isFireHeld());
    }
    EXPECT_EQ(jumps, 1) << "one jump in the first 0.1 s";
    for (int i = 0; i < 6; ++i) {
        next();
        if (controls->isJumping()) ++jumps;
    }
    EXPECT_EQ(jumps, 2) << "a held jump reports again after 0.1 s";

    // The shot fires on release, once the first touch has ended on the button.
    touches(&GLView::handleTouchesEnd, {{2, shoot}});
    next();
    EXPECT_TRUE(controls->isShooting());
    EXPECT_FALSE(controls->isShooting()) << "once";

    // Releasing the move button gives 0 at once; two frames later a press
    // starts at 0.8 (the ramp fell to 0.6 meanwhile).
    touches(&GLView::handleTouchesEnd, {{1, right}, {3, jump}});
    next();
    controls->updateHorizontalMovement(0);
    EXPECT_EQ(controls->getHorizontalMovement(), 0);
    next();
    controls->updateHorizontalMovement(0);
    press(4, right);
    next();
    controls->updateHorizontalMovement(0);
    EXPECT_NEAR(controls->getHorizontalMovement(), 0.8f, 1e-6);

    // Left and right at once: no movement and the ramp falls.
    press(5, centre(Controls::kAreaMoveLeft));
    next();
    controls->updateHorizontalMovement(0);
    EXPECT_EQ(controls->getHorizontalMovement(), 0);
    EXPECT_NEAR(controls->getMovementRamp(), 0.6f, 1e-6);
}

TEST_F(ControlsTest, ShotAngleFollowsTheShownWeaponWhileHeld) {
    makeControls();
    auto data = GameData::getInstance();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(controls->getShootAngle(), -1.0f) << "not held";
    const Vec2 shoot = controls->getShootButtonPosition();
    struct Case {
        int weapon;
        float angle;
    };
    const Case cases[] = {{6, 45}, {-2, 0}, {9, 0}, {4, data->getWeaponAngle(4)}, {3, data->getWeaponAngle(0)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.weapon);
        controls->setShownWeapon(c.weapon);
        press(1, shoot);
        next();
        next();
        EXPECT_FLOAT_EQ(controls->getShootAngle(), c.angle);
        release(1, shoot);
        next();
        next();
        controls->isShooting();
        controls->isShooting();
        for (int i = 0; i < 12; ++i) next(); // the cooldown after a shot
        EXPECT_EQ(controls->getShootAngle(), -1.0f);
    }
}

TEST_F(ControlsTest, TapsWithinAFrameAndPauseRules) {
    makeControls();
    const Vec2 pause = centre(Controls::kAreaPause);
    // A touch that begins and ends between two frames sets no flag: no pause.
    press(1, pause);
    release(1, pause);
    next();
    EXPECT_EQ(pauses, 0);
    // Held over a frame and let go on the button: pause, with its sound.
    press(2, pause);
    next();
    release(2, pause);
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(sounds, std::vector<std::string>{"menu_select.aifc"});
    // Started on the pause button, ended elsewhere: no pause.
    press(3, pause);
    next();
    release(3, Vec2(240, 160));
    // Started elsewhere and slid onto it: its record has no pause id.
    press(4, Vec2(240, 160));
    next();
    touches(&GLView::handleTouchesMove, {{4, pause}});
    next();
    release(4, pause);
    EXPECT_EQ(pauses, 1);
}

TEST_F(ControlsTest, FrozenAndBlockedInput) {
    makeControls();
    const Vec2 pause = centre(Controls::kAreaPause);
    const Vec2 right = rightOfMove();
    const Vec2 shoot = controls->getShootButtonPosition();
    // Frozen by the player: pause works, nothing else is set.
    controls->setInputFrozen(true);
    touches(&GLView::handleTouchesBegin, {{1, right}, {2, shoot}, {3, pause}});
    next();
    controls->updateHorizontalMovement(0);
    EXPECT_EQ(controls->getHorizontalMovement(), 0);
    EXPECT_FALSE(controls->isJumpHeld());
    EXPECT_FALSE(controls->isShootAreaTouched());
    touches(&GLView::handleTouchesEnd, {{1, right}, {2, shoot}, {3, pause}});
    EXPECT_EQ(pauses, 1);
    controls->setInputFrozen(false);
    next();

    // While a popup blocks input no touch is taken; afterwards they are.
    controls->hideControlsAndBlockInput();
    EXPECT_TRUE(controls->isInputBlocked());
    press(4, right);
    next();
    controls->updateHorizontalMovement(0);
    EXPECT_EQ(controls->getHorizontalMovement(), 0);
    release(4, right);
    controls->unblockInputAndShowControls();
    EXPECT_FALSE(controls->isInputBlocked());
    EXPECT_TRUE(controls->areControlsEnabled());
    press(5, right);
    next();
    controls->updateHorizontalMovement(0);
    EXPECT_GT(controls->getHorizontalMovement(), 0);
    // Shooting disabled: the area still reports touches but no shot is held.
    controls->setShootingDisabled(true);
    press(6, shoot);
    next();
    EXPECT_TRUE(controls->isShootAreaTouched());
    EXPECT_FALSE(controls->isFireHeld());
}

} // namespace
} // namespace gx::test
