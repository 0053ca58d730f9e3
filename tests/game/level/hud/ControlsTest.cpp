// The level HUD's controls: the layout at phone and tablet sizes, and touches
// fed through the GL view becoming the per-frame input the player polls.

#include "engine/files/FileUtils.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/Director.h"
#include "engine/scene/GLView.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/text/Label.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/catalogues/equipment/ItemsInfo.h"
#include "game/data/save/GameState.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/core/shell/QMNSUD.h"
#include "game/ui/widgets/CurrencyIndicator.h"
#include "game/ui/tutorial/TutorialLayer.h"
#include "game/level/hud/Controls.h"
#include "game/level/hud/PlayerInventoryItem.h"
#include "game/core/shell/DebugVariables.h"
#include "game/core/shell/FPSManager.h"
#include "game/world/stage/ChallengeIndicator.h"
#include "game/world/stage/FrontGraphicsHolder.h"
#include "game/level/hud/InventoryItem.h"
#include "game/world/stage/CoinCollectIndicator.h"
#include "game/level/hud/GameplayProgressBar.h"
#include "game/level/hud/HudZombieIcon.h"
#include "game/catalogues/levels/LevelInfo.h"
#include "game/world/zombies/Zombie.h"
#include "game/catalogues/zombies/ZombieIds.h"
#include "game/catalogues/zombies/ZombieInfoForGameplay.h"
#include "support/LogCapture.h"
#include "support/DirectorTest.h"
#include "support/game/SheetResources.h"
#include "support/TempFolder.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace gx::test {
namespace {

// Drives a real HUD from outside: fingers go in through the GL view, ticks of 1/60 s let the HUD
// read them, and results come back through its getters, the recorded sounds and the pause count.
// Tests that need touches put the HUD in the scene with makeControls; those that check only what
// creation decides build a free-standing one with an explicit size.
class ControlsTest : public DirectorTest {
protected:
    void SetUp() override {
        DirectorTest::SetUp();
        // Loaded before a HUD is created, since its sprites are made from frames in these sheets,
        // and released in TearDown only after the nodes are gone.
        _resources = std::make_unique<SheetResources>(
            "controls", std::initializer_list<const char*>{"hud_assets", "general_hud_assets", "game_assets"});
        // A fixed seed makes any random picks repeat from run to run.
        std::srand(1);
        // A regular catch level; the tutorial levels start differently.
        GameState::getInstance()->currentLevel = 5;
        // Pinned until TearDown releases it: the tests count frames against cooldowns and slides,
        // and a multiplier that followed the real frame rate would move those counts.
        FPSManager::getInstance()->setFrameMultiplier(1.0f);
        // The lambda keeps a pointer to this fixture, so TearDown must clear the observer before
        // the fixture is destroyed. The same holds for the pause listener below.
        SoundPlayer::setEffectObserver([this](const std::string& file, float) { sounds.push_back(file); });
        _pause = QMUtils::addCustomEventListenerCallWithVoid("PAUSE_BUTTON_PRESSED", [this] { ++pauses; });
        scene = Scene::create();
        showScene(scene, 1.0f / 60);
    }
    void TearDown() override {
        // Fingers still down end with the test (the view holds their touches).
        for (int id = 1; id <= 9; ++id) touches(&GLView::handleTouchesCancel, {{id, Vec2(1, 1)}});
        // The fingers are cancelled first, while the HUD is still there to receive it. Ids 1 to 9
        // cover the fingers used here; a test using a higher id would leave its touch in the view
        // for the next test.
        _pause.reset();
        SoundPlayer::setEffectObserver(nullptr);
        // The HUD is held twice, by the scene and by the fixture's pointer. Both are let go before
        // the scene is replaced and the pool drained.
        if (controls) controls->removeFromParent();
        controls.reset();
        replaceWithEmptyScene();
        drainPool();
        // These singletons outlive the test and are read when a HUD is created, so a value left
        // over would change the start of a HUD in another test.
        DebugVariables::getInstance()->recordingArmed = false;
        DebugVariables::getInstance()->specialLevelOverride = false;
        GameState::getInstance()->currentLevel = 197;
        FPSManager::getInstance()->releaseFrameMultiplier();
        // Comes after the nodes and the pool are gone, because sprites may use the sheets' frames
        // until then.
        _resources.reset();
        DirectorTest::TearDown();
    }
    // A HUD over the whole test view (480 x 320 points).
    void makeControls() {
        // Creation reads the current level, the player level, the boss switch and the running
        // challenge, so a test sets these before it calls this helper.
        controls = Controls::create();
        ASSERT_NE(controls, nullptr);
        scene->addChild(controls.get(), -1);
    }
    // Touches in GL points, through the view (origin top left).
    void touches(void (GLView::*entry)(int, intptr_t[], float[], float[]), std::vector<std::pair<int, Vec2>> points) {
        // All points go in as one call of the given entry, so several fingers land in a single
        // batch between two frames, as with a real multi-touch event.
        sendTouches(director, entry, points);
    }
    void press(int id, Vec2 p) { touches(&GLView::handleTouchesBegin, {{id, p}}); }
    // A finger held over one frame and lifted where it went down.
    void tap(int id, Vec2 p) {
        // The frame between press and release is essential: a touch that begins and ends between
        // two frames sets no flag, and the tap would count for nothing. A tap therefore also uses
        // up one frame of any running cooldown.
        press(id, p);
        next();
        release(id, p);
    }
    // Taps the bait slot; true when it asked the player for a throw.
    bool throwBait() {
        // Cleared first so that a true result can come only from this tap and not from an earlier
        // throw. Finger 7 is kept for this helper and finger 8 for the next, apart from the low
        // ids the tests use themselves.
        controls->_baitThrowRequested = false;
        tap(7, centre(Controls::kAreaBaitSlot));
        return controls->isBaitThrowRequested();
    }
    bool throwSecond() {
        // Same scheme as throwBait: the old request is wiped, so a refused tap reads as false even
        // right after a successful one.
        controls->_secondThrowRequested = false;
        tap(8, centre(Controls::kAreaSecondSlot));
        return controls->isSecondThrowRequested();
    }
    void release(int id, Vec2 p) { touches(&GLView::handleTouchesEnd, {{id, p}}); }
    void next() { tick(1.0f / 60); }
    // On the small test view the shoot area lies inside the move-right area:
    // a move finger left of the shoot area.
    Vec2 rightOfMove() const {
        // Five points in from the left edge keeps the finger out of the shoot area, where the
        // middle of the move-right area could fall inside it and count as a shot too.
        const Rect& area = controls->getTouchArea(Controls::kAreaMoveRight);
        return Vec2(area.getMinX() + 5, area.getMidY());
    }
    Vec2 centre(Controls::Area area) const {
        const Rect& r = controls->getTouchArea(area);
        return Vec2(r.getMidX(), r.getMidY());
    }

    // A plain pointer: the fixture does not own the scene, which stays up from showScene until
    // TearDown replaces it.
    Scene* scene = nullptr;
    // Null until makeControls runs, which is why TearDown tests it. Tests that make several HUDs
    // in a row reset it between rows.
    std::shared_ptr<Controls> controls;
    // File names in the order they were played, from the start of the test. Tests that count a
    // sound after other activity clear the list first.
    std::vector<std::string> sounds;
    int pauses = 0;

private:
    std::unique_ptr<SheetResources> _resources;
    std::shared_ptr<EventListenerCustom> _pause;
};

// Counts actions on the node itself, not on its children. That tells whether a pop or bump was
// started without depending on how it looks at a given frame. A local variable of the same name in
// the challenge tests hides this function there.
size_t running(const Node* node) {
    return Director::getInstance()->getActionManager()->getNumberOfRunningActionsInTarget(node);
}

// Compares field by field, so a failure shows which edge is off. Failures are reported at these
// lines, and the caller's SCOPED_TRACE tells which layout was being checked.
void expectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_FLOAT_EQ(r.origin.x, x);
    EXPECT_FLOAT_EQ(r.origin.y, y);
    EXPECT_FLOAT_EQ(r.size.width, w);
    EXPECT_FLOAT_EQ(r.size.height, h);
}

TEST_F(ControlsTest, LayoutAtPhoneAndTabletSizes) {
    {
        // The top parts hang from the upper edge: pause starts at 640 - 116 = 524 and the rank
        // panel sits at half the width and 640 - 120 = 520. Opening lowers the panel by 140 to
        // 380, and hiding puts it 20 above the screen at 660. Areas at the border reach past it,
        // so a finger at the very edge still hits.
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
        // An area of no size far off the screen is how a control is switched off for touches: no
        // finger can fall inside it.
        expectRect(hud->getTouchArea(Controls::kAreaDebug), -5000, -5000, 0, 0);
        expectRect(hud->getTouchArea(Controls::kAreaMoveLeft), -20, -100, 174, 270);
        expectRect(hud->getTouchArea(Controls::kAreaMoveRight), 154, -100, 202, 270);
        expectRect(hud->getTouchArea(Controls::kAreaShoot), 824, -69, 138, 238);
    }
    {
        // The same distances from the top at another height: 768 - 116 = 652 for pause and 768 -
        // 120 = 648 for the panel, whose x is again half the width.
        SCOPED_TRACE("1024 x 768");
        auto hud = Controls::create(Size(1024, 768));
        ASSERT_NE(hud, nullptr);
        expectRect(hud->getTouchArea(Controls::kAreaPause), -30, 652, 146, 146);
        EXPECT_EQ(hud->getRankPanel()->getPosition(), Vec2(512, 648));
    }
    struct ScaleCase {
        float width, scale;
    };
    // The scale is a step, not a ratio: 1333 still gives 1.0, 1334 gives 1.2, and 2048 gives no
    // more than that.
    for (const ScaleCase& c : {ScaleCase{1333, 1.0f}, ScaleCase{1334, 1.2f}, ScaleCase{2048, 1.2f}}) {
        auto hud = Controls::create(Size(c.width, 750));
        ASSERT_NE(hud, nullptr);
        EXPECT_EQ(hud->getHudScale(), c.scale) << c.width;
    }
    // A recording is framed 16:9: the height follows the width.
    DebugVariables::getInstance()->recordingArmed = true;
    // 1024 * 9 / 16 = 576, and pause follows the reduced height: 576 - 116 = 460 instead of 652.
    // The switch is read during creation, so it has to be set before this line.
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
    // Areas overlap on the small test view. These two checks make sure that the shoot finger does
    // not also jump and the move finger does not also shoot, or the counts below would prove
    // nothing.
    ASSERT_FALSE(controls->getTouchArea(Controls::kAreaJump).containsPoint(shoot));
    ASSERT_FALSE(controls->getTouchArea(Controls::kAreaShoot).containsPoint(right));
    touches(&GLView::handleTouchesBegin, {{1, right}, {2, shoot}, {3, jump}});
    // The movement climbs by 0.2 a frame and reaches full speed on the fifth.
    const float ramp[] = {0.2f, 0.4f, 0.6f, 0.8f, 1.0f};
    int jumps = 0;
    for (float expected : ramp) {
        next();
        // The ramp moves on when this is called, not when the value is read, so it is called once
        // after every tick, as a polling player would.
        controls->updateHorizontalMovement(0);
        EXPECT_NEAR(controls->getHorizontalMovement(), expected, 1e-6);
        // Asked once a frame. Over the 11 frames of both loops, about 0.18 s, a held button
        // reports on the first frame and once more after 0.1 s; a third report would need 0.2 s.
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
    // Reading the shot consumes it: the first call takes the pending shot and the second finds
    // none. A caller that asks twice in one frame would lose it.
    EXPECT_TRUE(controls->isShooting());
    EXPECT_FALSE(controls->isShooting()) << "once";

    // Releasing the move button gives 0 at once; two frames later a press
    // starts at 0.8 (the ramp fell to 0.6 meanwhile).
    touches(&GLView::handleTouchesEnd, {{1, right}, {3, jump}});
    next();
    controls->updateHorizontalMovement(0);
    EXPECT_EQ(controls->getHorizontalMovement(), 0);
    // The ramp lives on behind the reported 0: it drops from 1.0 to 0.8 in the release frame and
    // to 0.6 in this one, so the press that follows adds 0.2 and gives 0.8.
    next();
    controls->updateHorizontalMovement(0);
    press(4, right);
    next();
    controls->updateHorizontalMovement(0);
    EXPECT_NEAR(controls->getHorizontalMovement(), 0.8f, 1e-6);

    // Left and right at once: no movement and the ramp falls.
    press(5, centre(Controls::kAreaMoveLeft));
    // Finger 4 is still down on the right button, so both directions are held now. The ramp goes
    // from 0.8 back to 0.6 while the reported movement is 0.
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
    // Weapon 6 has a fixed 45 degrees, weapon 4 its own stored angle, and weapon 3 takes the angle
    // of weapon 0. Both -2, which means no weapon, and the unlisted 9 give 0, which differs from
    // the -1 for a button that is not held.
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
        // The release left a shot pending. It is drained here, since a shot still waiting would
        // reach into the next weapon's case.
        controls->isShooting();
        controls->isShooting();
        // Twelve frames are 0.2 s. Without the wait the next press would fall into the cooldown.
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
    // The pause event is posted during the release itself, so the count can be checked without
    // another tick.
    release(2, pause);
    EXPECT_EQ(pauses, 1);
    // Comparing the whole list also proves that the short tap before it played nothing.
    EXPECT_EQ(sounds, std::vector<std::string>{"menu_select.aifc"});
    // Started on the pause button, ended elsewhere: no pause.
    press(3, pause);
    next();
    // This finger is not checked by itself: the count after finger 4 must still be 1, which covers
    // both cases.
    release(3, Vec2(240, 160));
    // Started elsewhere and slid onto it: its record has no pause id.
    press(4, Vec2(240, 160));
    next();
    // The slide puts the finger on the button, but what decides is where the touch began, so the
    // release there does not pause.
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
    // Freezing is looked at while fingers go down: all three arrive in one batch, and the pause
    // finger alone has an effect.
    touches(&GLView::handleTouchesBegin, {{1, right}, {2, shoot}, {3, pause}});
    next();
    controls->updateHorizontalMovement(0);
    EXPECT_EQ(controls->getHorizontalMovement(), 0);
    EXPECT_FALSE(controls->isJumpHeld());
    EXPECT_FALSE(controls->isShootAreaTouched());
    touches(&GLView::handleTouchesEnd, {{1, right}, {2, shoot}, {3, pause}});
    EXPECT_EQ(pauses, 1);
    controls->setInputFrozen(false);
    // Gives the HUD one frame without fingers, so nothing from the frozen batch reaches the next
    // part.
    next();

    // While a popup blocks input no touch is taken; afterwards they are.
    controls->hideControlsAndBlockInput();
    EXPECT_TRUE(controls->isInputBlocked());
    // Pressed and released entirely within the block. The later press uses a new finger, so its
    // movement cannot come from a touch remembered from here.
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
    // Two states are kept apart: the area being touched, and a shot being held. Disabling stops
    // the second one only, so code that needs to know about the finger must not rely on
    // isFireHeld.
    press(6, shoot);
    next();
    EXPECT_TRUE(controls->isShootAreaTouched());
    EXPECT_FALSE(controls->isFireHeld());
}

TEST_F(ControlsTest, AHarpoonWritesItsShotValuesAndOtherWeaponsLeaveThem) {
    makeControls();
    auto data = GameData::getInstance();
    ASSERT_NE(data, nullptr);
    auto debug = DebugVariables::getInstance();
    // A copy of the whole object, taken because addWeapon writes into a singleton that later tests
    // read as well. The fields are put back at the end.
    const auto saved = *debug;
    for (int harpoon : {0, 1, 2}) {
        SCOPED_TRACE(harpoon);
        // There may be no record for a harpoon, in which case level 0 is used for both upgrades.
        // The expected values are computed from the same levels, so the test does not depend on
        // what the save holds.
        const auto record = data->getEquipmentData(harpoon);
        const auto info = ItemsInfo::harpoonInfoWithLevels(harpoon, record ? record->upgradeLevel1 : 0,
                                                           record ? record->upgradeLevel2 : 0);
        ASSERT_NE(info, nullptr);
        // A value no harpoon would give, so that a match afterwards proves this call wrote it and
        // not the round before.
        debug->harpoonRopeSegments = -1;
        controls->addWeapon(harpoon);
        // The shot uses the base value plus the upgrade bonus. Reload time and tier have no bonus
        // and are taken as they are.
        EXPECT_EQ(debug->harpoonRopeSegments, info->ropeSegments + info->ropeSegmentsBonus);
        EXPECT_FLOAT_EQ(debug->harpoonBaseSpeed, info->launchSpeed + info->launchSpeedBonus);
        EXPECT_FLOAT_EQ(debug->harpoonChargeSpeed, info->chargeSpeed + info->chargeSpeedBonus);
        EXPECT_FLOAT_EQ(debug->harpoonPullStrength, info->reelStrength + info->reelStrengthBonus);
        EXPECT_FLOAT_EQ(debug->harpoonReloadTime, info->reloadTime);
        EXPECT_FLOAT_EQ(debug->harpoonTier, static_cast<float>(info->tier));
    }
    // An arbitrary marker: had the net written the harpoon values, 77 would be gone.
    debug->harpoonRopeSegments = 77;
    controls->addWeapon(4); // the net
    EXPECT_EQ(debug->harpoonRopeSegments, 77);
    // Fewer than two loaded weapons: the weapon change area is off screen.
    EXPECT_EQ(controls->getTouchArea(Controls::kAreaWeaponChange).origin, Vec2(-10000, -10000));
    debug->harpoonRopeSegments = saved.harpoonRopeSegments;
    debug->harpoonBaseSpeed = saved.harpoonBaseSpeed;
    debug->harpoonChargeSpeed = saved.harpoonChargeSpeed;
    debug->harpoonPullStrength = saved.harpoonPullStrength;
    debug->harpoonReloadTime = saved.harpoonReloadTime;
    debug->harpoonTier = saved.harpoonTier;
    debug->harpoonLevel = saved.harpoonLevel;
}

TEST_F(ControlsTest, ThreeBaitsThenOneEverySixtyFrames) {
    makeControls();
    controls->addInventoryItems({PlayerInventoryItem::create(15, 10)});
    EXPECT_EQ(controls->getSelectedBait(), 15);
    EXPECT_TRUE(controls->getBaitSlotButton()->isVisible());
    // Alone, the bait takes slot 2. With a second-slot item beside it the bait moves to slot 0 and
    // the other takes slot 1, as the group limit test shows, so the place depends on what else is
    // carried.
    EXPECT_EQ(controls->getBaitSlotButton()->getPosition(), controls->getInventorySlotPosition(2));
    EXPECT_FALSE(controls->getSecondSlotButton()->isVisible()) << "no second-slot item";
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(throwBait()) << "bait " << i + 1;
    // Throws and stock are separate: the slot counts three uses against its limit while the stock
    // stays at 10. Lowering it here as well would charge the player twice.
    EXPECT_EQ(controls->findItem(15)->getCount(), 10) << "the player lowers the count when it throws";
    EXPECT_TRUE(controls->isBaitSlotExhausted());
    EXPECT_EQ(controls->remainingUses(15), 0);
    EXPECT_FALSE(throwBait()) << "the fourth waits for the cooldown";
    // The third throw started 60 frames of cooldown; one frame has gone.
    for (int i = 0; i < 58; ++i) next();
    // The refused fourth tap took one frame and the loop 58, which makes 59 of 60: still
    // exhausted. The next tick is the sixtieth and frees one bait.
    EXPECT_TRUE(controls->isBaitSlotExhausted());
    next();
    EXPECT_FALSE(controls->isBaitSlotExhausted()) << "a grace bait after 60 frames";
    EXPECT_TRUE(throwBait());
    // One spare bait per cooldown: using it starts the wait again instead of giving back the
    // three.
    EXPECT_FALSE(throwBait());
    for (int i = 0; i < 60; ++i) next();
    EXPECT_TRUE(throwBait()) << "and again 60 frames later";
    // Throwing switched off dims the slot; back on, the slot is as before.
    for (int i = 0; i < 60; ++i) next();
    controls->disableItemThrowing();
    // Checked after a full cooldown, when a spare bait is due, so the exhausted state can come
    // only from the switch.
    EXPECT_TRUE(controls->isBaitSlotExhausted());
    EXPECT_FALSE(throwBait());
    // The tap refused while throwing was off did not use up the spare bait: it can be thrown as
    // soon as the switch is back on.
    controls->enableItemThrowing();
    EXPECT_TRUE(throwBait());
}

// The spare bait after the limit needs a bait in hand: at a count of 0 the
// slot stays lit (uses remain) but the tap throws nothing.
TEST_F(ControlsTest, TheSpareBaitAfterTheLimitNeedsABaitInHand) {
    makeControls();
    controls->addInventoryItems({PlayerInventoryItem::create(15, 10)});
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(throwBait()) << "bait " << i + 1;
    // The count comes first and the item id second, the reverse of PlayerInventoryItem::create.
    // Swapping them compiles and would address another item.
    controls->setItemCount(0, 15);
    for (int i = 0; i < 60; ++i) next();
    EXPECT_FALSE(controls->isBaitSlotExhausted()) << "the spare bait is due";
    EXPECT_FALSE(throwBait()) << "none in hand";
    // The use counter runs past the limit of 3: a refused tap leaves it at 3, and the spare bait
    // thrown below takes it to 4.
    EXPECT_EQ(controls->findItem(15)->_used, 3);
    controls->setItemCount(1, 15);
    EXPECT_TRUE(throwBait()) << "one in hand again";
    EXPECT_EQ(controls->findItem(15)->_used, 4);
}

TEST_F(ControlsTest, SecondSlotItemsShareTheirGroupLimit) {
    makeControls();
    // Item 15 belongs to the bait slot; 16 and 18 share the second slot and, as shown below, one
    // limit of two uses between them.
    controls->addInventoryItems(
        {PlayerInventoryItem::create(15, 1), PlayerInventoryItem::create(16, 5), PlayerInventoryItem::create(18, 5)});
    EXPECT_EQ(controls->getBaitSlotButton()->getPosition(), controls->getInventorySlotPosition(0));
    EXPECT_EQ(controls->getSecondSlotButton()->getPosition(), controls->getInventorySlotPosition(1));
    EXPECT_TRUE(controls->getSecondSlotBadge()->isVisible());
    EXPECT_EQ(controls->getSelectedSecondItem(), 16) << "the first second-slot item is selected";
    EXPECT_EQ(controls->getSecondSlotBadgeLabel()->getString(), "5");
    EXPECT_TRUE(throwSecond());
    EXPECT_EQ(controls->findItem(16)->getCount(), 4) << "a second-slot throw lowers the count at once";
    EXPECT_EQ(controls->getSecondSlotBadgeLabel()->getString(), "4");
    // The second slot waits 60 frames after any throw, even with uses left, unlike the bait slot,
    // where three throws follow one another. The loop below sits this out so that item 18 is not
    // refused for the wrong reason.
    EXPECT_FLOAT_EQ(controls->getSecondSlotCooldown(), 60 - 0) << "the cooldown starts at the throw";
    for (int i = 0; i < 60; ++i) next();
    controls->selectItem(controls->findItem(18));
    EXPECT_EQ(controls->getSelectedSecondItem(), 18);
    EXPECT_TRUE(throwSecond());
    // One tranquilizer bait and one trap used up the group's two uses.
    for (int id : {16, 18}) EXPECT_EQ(controls->remainingUses(id), 0) << id;
    // 16 and 18 were thrown once each, yet both report 0 uses left. The limit belongs to the
    // group, so changing the selected item does not get round it.
    EXPECT_TRUE(controls->isSecondSlotExhausted());
    for (int i = 0; i < 61; ++i) next();
    // 61 frames have passed since the throw, so the cooldown is over and the refusal comes from
    // the limit. The count of 18 stays at 4: a refused tap takes nothing from the stock.
    EXPECT_FALSE(throwSecond());
    EXPECT_EQ(controls->findItem(18)->getCount(), 4);
    // A picked-up trap returns its use and one to the count.
    controls->itemPickedUp(18);
    EXPECT_EQ(controls->findItem(18)->getCount(), 5);
    // Group uses go from 0 to 1 and the stock from 4 to 5, so the pick-up undoes both halves of a
    // throw.
    EXPECT_EQ(controls->remainingUses(18), 1);
    EXPECT_FALSE(controls->isSecondSlotExhausted());
    EXPECT_TRUE(throwSecond());
    // The bait's own group is apart: its one bait is still there.
    EXPECT_EQ(controls->remainingUses(15), 3);
}

TEST_F(ControlsTest, ItemCallsForItemsNotCarriedChangeNothingAndAreLogged) {
    makeControls();
    controls->addInventoryItems({PlayerInventoryItem::create(18, 2)});
    // Created after the HUD has its item, so that what it captures comes from the five calls
    // below.
    LogCapture log;
    controls->setItemCount(5, 16);
    controls->addItemCount(1, 99);
    // Here the id comes first, unlike in the two calls before it; the log is expected to name item
    // 17.
    controls->returnItem(17, 1);
    controls->returnItemUse(19);
    controls->itemPickedUp(22);
    EXPECT_EQ(controls->findItem(16), nullptr);
    EXPECT_EQ(controls->findItem(99), nullptr);
    EXPECT_EQ(controls->findItem(18)->getCount(), 2);
    EXPECT_EQ(controls->remainingUses(18), 2);
    const auto lines = log.lines();
    // One line for each of the five calls: a call that stays silent, or reports twice, fails here.
    ASSERT_EQ(lines.size(), 5u);
    for (const char* id : {"16", "99", "17", "19", "22"}) {
        // Looks for the words anywhere in the captured lines, so neither the order nor the rest of
        // the wording matters.
        const bool named = std::any_of(lines.begin(), lines.end(), [id](const std::string& line) {
            return line.find(std::string("item ") + id) != std::string::npos;
        });
        EXPECT_TRUE(named) << id;
    }
    // Ids the item table does not list get no kind and fill no slot.
    auto hud = Controls::create(Size(1136, 640));
    ASSERT_NE(hud, nullptr);
    hud->addInventoryItems({PlayerInventoryItem::create(30, 3), PlayerInventoryItem::create(9, 1)});
    EXPECT_FALSE(hud->getBaitSlotButton()->isVisible());
    EXPECT_FALSE(hud->getSecondSlotButton()->isVisible());
    // The item is still stored and can be found by its id; it merely has no kind, and so no slot
    // button shows for it.
    ASSERT_NE(hud->findItem(30), nullptr);
    EXPECT_FALSE(hud->findItem(30)->isBait() || hud->findItem(30)->isSecondSlotItem() || hud->findItem(30)->isWeapon());
}

TEST_F(ControlsTest, WeaponChangeNeedsTwoLoadedWeapons) {
    makeControls();
    const Rect away(-10000, -10000, 0, 0);
    // Ammunition and the gun are registered separately: the item brings the count, addWeapon makes
    // the weapon selectable. A gun without ammunition does not count as loaded.
    controls->addInventoryItems({PlayerInventoryItem::create(0, 5)});
    controls->addWeapon(0);
    EXPECT_TRUE(controls->getTouchArea(Controls::kAreaWeaponChange).equals(away)) << "one weapon";
    EXPECT_FALSE(controls->getWeaponChangeButton()->isVisible());
    controls->addInventoryItems({PlayerInventoryItem::create(4, 2)});
    controls->addWeapon(4);
    // Adding a second weapon does not switch to it; the first one added stays in hand.
    EXPECT_EQ(controls->getCurrentWeaponId(), 0);
    const Rect& jump = controls->getTouchArea(Controls::kAreaJump);
    // The change area stands right on top of the jump area, with the same left edge and width and
    // a height of 170.
    expectRect(controls->getTouchArea(Controls::kAreaWeaponChange), jump.origin.x, jump.getMaxY(), jump.size.width,
               170);
    EXPECT_TRUE(controls->getWeaponChangeButton()->isVisible());
    EXPECT_FALSE(controls->getShootBadge()->isVisible()) << "the badge shows only with the secondary weapon";

    // A tap on the change area switches to the net gun and back.
    tap(1, centre(Controls::kAreaWeaponChange));
    EXPECT_EQ(controls->getCurrentWeaponId(), 4);
    // The choice is copied to the shared game state, which must agree with the HUD after each
    // switch.
    EXPECT_EQ(GameState::getInstance()->currentWeaponId, 4);
    controls->refreshWeaponButtons();
    EXPECT_TRUE(controls->getShootBadge()->isVisible());
    EXPECT_EQ(controls->getShootBadgeLabel()->getString(), "2");
    tap(2, centre(Controls::kAreaWeaponChange));
    EXPECT_EQ(controls->getCurrentWeaponId(), 0);
    auto data = GameData::getInstance();
    EXPECT_TRUE(data->hasDoneFlag("jjdibdsf12")) << "the weapon-change hint was used";

    // The net runs dry: the change goes away at the refresh.
    controls->setItemCount(0, 4);
    // Setting the count to 0 is enough to take the area away: no separate call of
    // refreshWeaponButtons is needed here.
    EXPECT_TRUE(controls->getTouchArea(Controls::kAreaWeaponChange).equals(away));
    EXPECT_FALSE(controls->getWeaponChangeButton()->isVisible());
    // From the harpoon to an empty secondary: the weapon stays; only the
    // animated switch pops the badge.
    controls->switchWeapon(false);
    EXPECT_EQ(controls->getCurrentWeaponId(), 0);
    EXPECT_EQ(running(controls->getShootBadge()), 0);
    controls->switchWeapon(true);
    EXPECT_EQ(controls->getCurrentWeaponId(), 0);
    EXPECT_GT(running(controls->getShootBadge()), 0);
    // More ammunition brings the change back and bumps the badge's number.
    controls->addItemCount(3, 4);
    EXPECT_EQ(controls->getAmmoCount(4), 3);
    // The bump runs on the number, whereas the refused switch above ran its action on the badge
    // around it, so the two checks look at different nodes.
    EXPECT_GT(running(controls->getShootBadgeLabel()), 0);
    EXPECT_FALSE(controls->getTouchArea(Controls::kAreaWeaponChange).equals(away));
}

TEST_F(ControlsTest, TheShootButtonShowsTheWeapon) {
    makeControls();
    // Pictures: harpoon, net, tranquilizer, freezer, tesla, second harpoon.
    const struct {
        // Several weapons may share a picture: 0 and 3 both show the first. For weapon 12 the -1
        // matches no index, so all six pictures must be hidden.
        int weapon;
        int picture;
    } rows[] = {{0, 0}, {3, 0}, {4, 1}, {5, 2}, {8, 3}, {7, 4}, {6, 5}, {12, -1}};
    for (const auto& row : rows) {
        controls->showWeaponOnShootButton(row.weapon);
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(controls->getShootPicture(i)->isVisible(), i == row.picture) << row.weapon << " " << i;
            EXPECT_EQ(controls->getShootPicture(i)->getOpacity(), 255);
        }
    }
    // No weapon: shooting stops and the pictures dim.
    controls->showWeaponOnShootButton(-2);
    // 102 is 40 percent of 255. The badge number goes out completely, since there is no ammunition
    // to count.
    EXPECT_EQ(controls->getShootPicture(0)->getOpacity(), 102);
    EXPECT_EQ(controls->getShootBadgeLabel()->getOpacity(), 0);
    press(1, controls->getShootButtonPosition());
    next();
    EXPECT_TRUE(controls->isShootAreaTouched());
    EXPECT_FALSE(controls->isFireHeld());
}

TEST_F(ControlsTest, PickUpSignAndRequest) {
    makeControls();
    controls->addInventoryItems({PlayerInventoryItem::create(18, 1)});
    const Vec2 sign = centre(Controls::kAreaPickUp);
    // The area can be hit before the sign is up, so what holds the request back is the sign's
    // state and not the place of the touch.
    tap(1, sign);
    EXPECT_FALSE(controls->_pickUpRequested) << "no sign, no pick-up";
    controls->showPickUpSign(15);
    // Item 15 is a bait. Asking for its sign is ignored and leaves no half-shown sign behind.
    EXPECT_FALSE(controls->isPickUpSignShown()) << "only second-slot items";
    controls->showPickUpSign(18);
    EXPECT_TRUE(controls->isPickUpSignShown());
    EXPECT_FALSE(controls->isPickUpDisabled());
    controls->_secondThrowRequested = false;
    tap(2, sign);
    EXPECT_TRUE(controls->_pickUpRequested);
    // A pick-up blocks the second slot for 30 frames, half as long as a throw, so the same finger
    // does not at once throw what it has just collected.
    EXPECT_FLOAT_EQ(controls->getSecondSlotCooldown(), 30);
    controls->hidePickUpSign();
    // Hiding also drops a request nobody has acted on yet; otherwise the player could pick up
    // something no longer within reach.
    EXPECT_FALSE(controls->_pickUpRequested);
    EXPECT_TRUE(controls->isPickUpDisabled());
    for (int i = 0; i < 40; ++i) next();
    // 40 frames let the hiding animation finish. The sign then rests below the screen at its small
    // scale, ready for the next showing.
    EXPECT_EQ(controls->getPickUpSign()->getPosition(), Vec2(0, -250));
    EXPECT_FLOAT_EQ(controls->getPickUpSign()->getScale(), 0.7f);
}

// ---- panels, counters and markers

TEST_F(ControlsTest, ATapOpensTheRankPanelAndTheNextTouchClosesIt) {
    GameState::getInstance()->currentLevel = 5;
    GameData::getInstance()->setPlayerLevel(10);
    makeControls();
    const float shown = controls->getPanelShownY();
    EXPECT_FLOAT_EQ(controls->getRankPanel()->getPositionY(), shown);
    tap(1, centre(Controls::kAreaRankPanel));
    // The panel's states are numbers: 0 is its normal place, 1 open, and 2 hidden, the value
    // expected after conversation 28 further down.
    EXPECT_EQ(controls->getRankPanelState(), 1);
    for (int i = 0; i < 20; ++i) next();
    EXPECT_FLOAT_EQ(controls->getRankPanel()->getPositionY(), shown - 140) << "open: 140 s lower";
    // Any new touch returns it; the touch that closed it opens nothing.
    tap(2, centre(Controls::kAreaRankPanel));
    // The second tap lands in the same area that opened the panel. State 0 shows that closing used
    // the touch up; otherwise the panel would have opened again at once.
    EXPECT_EQ(controls->getRankPanelState(), 0);
    for (int i = 0; i < 20; ++i) next();
    EXPECT_FLOAT_EQ(controls->getRankPanel()->getPositionY(), shown);
    // Hidden panels go above the screen; a hidden panel is not closed.
    controls->hideRankPanel(false);
    for (int i = 0; i < 20; ++i) next();
    EXPECT_FLOAT_EQ(controls->getRankPanel()->getPositionY(), controls->getPanelHiddenY());
    // Closing brings a hidden panel back to its shown place.
    controls->closeRankInfoPanel();
    EXPECT_EQ(controls->getRankPanelState(), 0);
    // Without a challenge there is no challenge panel: its calls do nothing.
    EXPECT_EQ(controls->getChallengePanel(), nullptr);
    // Both calls must bear a missing panel, since most levels run without a challenge, and the
    // state stays 0.
    controls->openChallengeInfoPanel();
    controls->hideChallengePanel();
    EXPECT_EQ(controls->getChallengePanelState(), 0);
}

TEST_F(ControlsTest, RankPanelAreaNeedsLevelSixAndAPanelLevel) {
    const struct {
        int level;
        int playerLevel;
        bool reachable;
    } rows[] = {{5, 10, true}, {5, 5, false}, {5, 6, true}};
    // The boundary lies between player level 5 and 6. Each row makes a new HUD, because
    // reachability is decided at creation and does not follow later level changes.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.playerLevel);
        GameState::getInstance()->currentLevel = row.level;
        GameData::getInstance()->setPlayerLevel(row.playerLevel);
        auto hud = Controls::create(Size(1136, 640));
        ASSERT_NE(hud, nullptr);
        EXPECT_EQ(!hud->getTouchArea(Controls::kAreaRankPanel).equals(Rect(-100, -100, 0, 0)), row.reachable);
    }
    // A level without the panels keeps both areas away.
    auto info = LevelInfo::levelInfoForLevel(5);
    ASSERT_NE(info, nullptr);
    info->showsHud = false;
    LevelInfo::setLevelInfo(5, info);
    auto hud = Controls::create(Size(1136, 640));
    // The override is taken out straight after creation, before the checks, so that nothing later
    // sees level 5 without its HUD.
    LevelInfo::setLevelInfo(5, nullptr);
    EXPECT_TRUE(hud->getTouchArea(Controls::kAreaRankPanel).equals(Rect(-100, -100, 0, 0)));
    EXPECT_TRUE(hud->getTouchArea(Controls::kAreaChallengePanel).equals(Rect(-100, -100, 0, 0)));
    EXPECT_FALSE(hud->getRankPanel()->isVisible());
}

TEST_F(ControlsTest, PlutoniumPiecesCollectedTogetherLeaveATenthApart) {
    makeControls();
    std::vector<std::shared_ptr<Node>> pieces;
    for (int i = 0; i < 3; ++i) {
        auto piece = QMUtils::createSpriteFromFrame("empty_hud.png");
        piece->setPosition(100, 100);
        scene->addChild(piece.get());
        pieces.push_back(piece);
        controls->plutoniumCollected(piece);
    }
    // Every collected piece adds 0.1 s to a shared delay, so three pieces in one frame give 0.3
    // and leave one after the other.
    EXPECT_NEAR(controls->getPlutoniumDelay(), 0.3f, 1e-5f);
    sounds.clear();
    // The frame of each departure: 0.1 s (six frames) apart.
    std::vector<int> left;
    for (int frame = 1; frame <= 30; ++frame) {
        next();
        // The gain sound marks a departure. The count is cumulative, so the loop after it records
        // the current frame once for each departure new since the last tick.
        const auto n = std::count(sounds.begin(), sounds.end(), "results_plutonium_gain.aifc");
        while (static_cast<int>(left.size()) < n) left.push_back(frame);
    }
    ASSERT_EQ(left.size(), 3u);
    // Six or seven, as 0.1 s is exactly six frames and rounding can push the first departure one
    // tick on. The gaps between departures are exact.
    EXPECT_GE(left[0], 6);
    EXPECT_LE(left[0], 7);
    EXPECT_EQ(left[1] - left[0], 6);
    EXPECT_EQ(left[2] - left[1], 6);
    // Each flight lasts 0.5 s and lands on the counter.
    for (int i = 0; i < 32; ++i) next();
    // The last piece leaves by frame 19 and needs 30 frames to fly, so it lands by about frame 49,
    // well within the 62 that have run.
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "results_plutonium_stack.aifc"), 3);
    for (const auto& piece : pieces) EXPECT_EQ(piece->getParent(), nullptr);
}

TEST_F(ControlsTest, PowerTipForPlayersOfLevelFourToNine) {
    const struct {
        int playerLevel;
        bool enabled;
    } rows[] = {{3, false}, {4, true}, {9, true}, {10, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.playerLevel);
        GameData::getInstance()->setPlayerLevel(row.playerLevel);
        auto hud = Controls::create(Size(1136, 640));
        ASSERT_NE(hud, nullptr);
        // The four rows stand on both sides of both limits: 3 and 4 below, 9 and 10 above. The
        // player level is read when the HUD is made.
        EXPECT_EQ(hud->isPowerTipEnabled(), row.enabled);
        hud->countWeakShot();
        EXPECT_EQ(hud->isPowerTipShown(), row.enabled) << "the counter starts at 12: the first weak shot shows it";
    }
    GameData::getInstance()->setPlayerLevel(5);
    makeControls();
    // The counter is static and shared by all HUDs: the weak shots counted on the HUDs above have
    // left it at 12.
    EXPECT_EQ(Controls::powerTipCounter, 12);
    controls->countWeakShot();
    EXPECT_TRUE(controls->isPowerTipShown());
    controls->countStrongShot();
    EXPECT_FALSE(controls->isPowerTipShown());
    EXPECT_TRUE(GameData::getInstance()->hasDoneFlag("jjdibdsf10"));
    // A strong shot does three things: it hides the tip, marks it as done in the save, and sets
    // the counter to 0. Eleven weak shots then bring it to 11, one short of showing.
    EXPECT_EQ(Controls::powerTipCounter, 0);
    // From now on the twelfth weak shot since the last strong one shows it.
    for (int i = 0; i < 11; ++i) controls->countWeakShot();
    EXPECT_FALSE(controls->isPowerTipShown());
    controls->countWeakShot();
    EXPECT_TRUE(controls->isPowerTipShown());
    // The tip goes when the controls slide out.
    controls->hideControls();
    EXPECT_FALSE(controls->isPowerTipShown());
    Controls::powerTipCounter = 0;
    Controls::powerTipShowCount = 0;
}

TEST_F(ControlsTest, CatchProgressGoesToTheObjectivesBar) {
    makeControls();
    auto* bar = controls->getObjectivesBar();
    ASSERT_NE(bar, nullptr);
    // The arguments are target, caught and missed. With 10, 4 and 2 below, the bar's target falls
    // to 10 - 2 = 8 and a miss greys the head.
    controls->setCatchProgress(10, 3, 0);
    EXPECT_EQ(bar->getProgress(), 3);
    EXPECT_EQ(bar->getTarget(), 10);
    EXPECT_FALSE(bar->isHeadGreyed());
    controls->setCatchProgress(10, 4, 2);
    EXPECT_EQ(bar->getTarget(), 8) << "missed zombies leave the target";
    EXPECT_EQ(controls->getMissedCount(), 2);
    EXPECT_TRUE(bar->isHeadGreyed());
    controls->setObjectiveProgress(5, 6);
    EXPECT_EQ(bar->getProgress(), 5);
    EXPECT_FALSE(controls->isTimeUp()) << "only a boss countdown runs out";
    // A boss run shows the boss timer, and catch counts change nothing.
    GameState::getInstance()->bossRun = true;
    // The boss switch decides at creation which bar is built, and it stays on during the catch
    // update below, so both happen as in a boss run.
    auto boss = Controls::create(Size(1136, 640));
    ASSERT_NE(boss, nullptr);
    ASSERT_TRUE(boss->getObjectivesBar()->isBossTimerBar());
    const int before = boss->getObjectivesBar()->getProgress();
    boss->setCatchProgress(10, 7, 1);
    GameState::getInstance()->bossRun = false;
    EXPECT_EQ(boss->getObjectivesBar()->getProgress(), before);
    EXPECT_EQ(boss->getMissedCount(), 0);
}

TEST_F(ControlsTest, EdgeMarkersShrinkTheirColumn) {
    makeControls();
    // Declared before the zombies, so it is destroyed after them: their bodies live in this world.
    b2World world(b2Vec2(0, -25));
    std::vector<std::shared_ptr<Zombie>> zombies;
    // Up to three markers fit at full size; beyond that the column shrinks to 3 / n, so 3 / 4 =
    // 0.75 and 3 / 6 = 0.5.
    const struct {
        int markers;
        float scale;
    } rows[] = {{3, 1.0f}, {4, 0.75f}, {6, 0.5f}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.markers);
        // The zombies of earlier rows are kept, so the rows add three, then one, then two. All
        // stand left of the screen, from x = -200 outwards in steps of 50.
        while (static_cast<int>(zombies.size()) < row.markers) {
            auto record = ZombieInfoForGameplay::createWithZombieId(ordinaryZombieIdForNumber(1));
            ASSERT_NE(record, nullptr);
            auto zombie =
                Zombie::create(&world, Vec2(-200.0f - 50.0f * static_cast<float>(zombies.size()), 40), record);
            ASSERT_NE(zombie, nullptr);
            controls->addZombieMarker(zombie);
            zombies.push_back(zombie);
        }
        // Adding a marker does not place it: this update finds the side, and the column's scale is
        // read after the next frame.
        for (const auto& zombie : zombies) controls->updateZombieMarker(zombie);
        next();
        EXPECT_FLOAT_EQ(controls->getLeftIconColumn()->getScale(), row.scale);
    }
    // Left of the middle: every marker moved to the left column, shown.
    auto first = controls->getZombieMarker(zombies[0].get());
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->isOnRightSide());
    EXPECT_FALSE(first->isHidden());
    EXPECT_EQ(first->getParent(), controls->getLeftIconColumn());
    // Back on screen: hidden; off the right edge: to the right column.
    zombies[0]->setPosition(Vec2(200, 40));
    // A marker is for zombies out of sight. At x = 200, inside the 480 points of the view, it is
    // hidden but kept, and the same object changes columns when the zombie leaves on the right.
    controls->updateZombieMarker(zombies[0]);
    EXPECT_TRUE(first->isHidden());
    zombies[0]->setPosition(Vec2(kWinWidth + 100.0f, 40));
    controls->updateZombieMarker(zombies[0]);
    EXPECT_FALSE(first->isHidden());
    EXPECT_TRUE(first->isOnRightSide());
    EXPECT_EQ(first->getParent(), controls->getRightIconColumn());
    controls->markZombieCaught(zombies[0]);
    EXPECT_EQ(controls->getZombieMarker(zombies[0].get()), nullptr);
    for (const auto& zombie : zombies) {
        // This also runs for the first zombie, whose marker went when it was caught, so removing a
        // missing marker must do no harm.
        controls->removeZombieMarker(zombie);
        // Done while the world still exists, because destroying a body needs its world.
        zombie->destroyBodyPartBodies();
    }
}

TEST_F(ControlsTest, CollectedCoinsBecomeCashWhenTheyLandAndPartsShowTheirAmount) {
    makeControls();
    auto data = GameData::getInstance();
    const int cash = data->getCash();
    auto coins = CoinCollectIndicator::create();
    ASSERT_NE(coins, nullptr);
    coins->addCoinWithNumber(7);
    coins->addCoinWithNumber(5);
    scene->addChild(coins.get());
    coins->setPosition(Vec2(300, 200));
    controls->coinsCollected(coins);
    // The catch's counter itself flies from where it floated into the coin
    // counter at (W - 80, H - 60), no stand-in label.
    ASSERT_EQ(coins->getParent(), controls.get()) << "the counter flies in the HUD";
    // The counter has changed parents, so its position is now in HUD coordinates. Converting to
    // world space shows that it did not jump at the handover.
    const Vec2 from = controls->convertToWorldSpace(coins->getPosition());
    EXPECT_NEAR(from.x, 300, 0.01f) << "from where it was";
    EXPECT_NEAR(from.y, 200, 0.01f) << "from where it was";
    // The 7 + 5 = 12 coins are credited by the landing. Code reading the cash during the flight
    // sees the old amount.
    EXPECT_EQ(data->getCash(), cash) << "not before it lands";
    for (int i = 0; i < 20; ++i) next();
    EXPECT_EQ(coins->getParent(), controls.get()) << "on its way";
    const Vec2 way = controls->convertToWorldSpace(coins->getPosition());
    EXPECT_GT(way.x, 300) << "towards the counter";
    EXPECT_GT(way.y, 200) << "towards the counter";
    for (int i = 0; i < 12; ++i) next();
    // 32 frames have gone since the collection, just over half a second; after 20 the counter was
    // still under way.
    EXPECT_EQ(data->getCash(), cash + 12);
    EXPECT_EQ(coins->getParent(), nullptr) << "landed, it goes";
    // A machine part rises, shows "+2" and goes after 2.7 s; its sound after 1.02 s.
    const auto children = controls->getChildrenCount();
    sounds.clear();
    controls->machinePartCollectedAtPosition(Vec2(100, 100), 5, 2);
    EXPECT_EQ(controls->getChildrenCount(), children + 1);
    const auto partSounds = [this] {
        return std::count(sounds.begin(), sounds.end(), "_squeezer_part_collect_2.aifc");
    };
    for (int i = 0; i < 60; ++i) next();
    // 60 frames are 1.0 s, just short of the sound at 1.02 s; three more make 1.05 s. The last 110
    // bring it to 173 frames, about 2.9 s, past the 2.7 s after which the part goes.
    EXPECT_EQ(partSounds(), 0);
    for (int i = 0; i < 3; ++i) next();
    EXPECT_EQ(partSounds(), 1);
    for (int i = 0; i < 110; ++i) next();
    EXPECT_EQ(controls->getChildrenCount(), children);
    // The total grows by the amount of 2 and not by one for each collection.
    EXPECT_EQ(controls->getMachinePartsCollected(), 2);
}

} // namespace
} // namespace gx::test

namespace gx::test {
namespace {

// ---- the tutorial side: special starts, conversations and their ends

TEST_F(ControlsTest, TheFirstTutorialLevelStartsBehindBlackBarsWithoutShootButtonOrCounters) {
    // Set before the HUD is made, because the special start is chosen during creation.
    GameState::getInstance()->currentLevel = 197;
    makeControls();
    ASSERT_NE(controls->getTutorialLayer(), nullptr);
    EXPECT_EQ(controls->getTutorialLayer()->getParent(), controls.get());
    EXPECT_EQ(controls->getTutorialLayer()->getLocalZOrder(), 100);
    EXPECT_FALSE(controls->getTutorialLayer()->areBlackBarsHidden());
    // A slide of no length lands on the second frame.
    next();
    next();
    EXPECT_EQ(controls->getControlsBar()->getPosition(), Vec2(0, -300)) << "the bars start out of sight";
    EXPECT_FALSE(controls->areControlsEnabled());
    // Shooting has its own switch beside the controls' one. That is why the task below can bring
    // back the shoot button while the bars are still out of sight.
    EXPECT_FALSE(controls->isShootEnabled());
    EXPECT_FALSE(controls->getShootButton()->isVisible());
    EXPECT_FALSE(controls->getCurrencyIndicator()->isVisible());
    // The first harpoon task brings the shoot button back, pulsing.
    controls->completeTutorialTask(1);
    EXPECT_TRUE(controls->isShootEnabled());
    EXPECT_TRUE(controls->getShootButton()->isVisible());
    for (int i = 0; i < 20; ++i) next();
    EXPECT_NE(controls->getShootButton()->getScale(), controls->getHudScale()) << "it pulses";
    // The bars come in and take input only once their slide is over.
    controls->showAndEnableControls();
    next();
    // One frame into the slide input is still off, so a touch on a moving button does nothing.
    EXPECT_FALSE(controls->areControlsEnabled());
    for (int i = 0; i < 20; ++i) next();
    EXPECT_TRUE(controls->areControlsEnabled());
    EXPECT_EQ(controls->getControlsBar()->getPosition(), Vec2::ZERO);
    EXPECT_TRUE(controls->getTutorialLayer()->areBlackBarsHidden());
}

TEST_F(ControlsTest, SpecialStartsFollowTheLevelAndTheOverrideSwitch) {
    const struct {
        int level;
        bool overrideSwitch;
        bool startsHidden;
        bool baitTutorial;
    } rows[] = {
        {197, false, true, false}, {197, true, false, false}, {198, false, true, true}, {5, false, false, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.level);
        // The override gives level 197 an ordinary start with visible bars, but its shoot button
        // stays off: that depends on the level alone, as the last check in the loop shows.
        GameState::getInstance()->currentLevel = row.level;
        DebugVariables::getInstance()->specialLevelOverride = row.overrideSwitch;
        auto hud = Controls::create(Size(1136, 640));
        ASSERT_NE(hud, nullptr);
        EXPECT_EQ(hud->areControlsEnabled(), !row.startsHidden);
        EXPECT_EQ(hud->getTutorialLayer()->areBlackBarsHidden(), !row.startsHidden);
        EXPECT_EQ(hud->isBaitTutorialLevel(), row.baitTutorial);
        EXPECT_EQ(hud->isShootEnabled(), row.level != 197);
    }
}

TEST_F(ControlsTest, TheEndOfEachConversationDoesWhatItMeansForTheLevel) {
    struct Row {
        int conversation;
        const char* event;
        int levelAfter;
        bool controlsBack;
    };
    // Conversation 3 moves on to level 198, while 5 and 28 ask for the ending and leave the
    // controls as they are. 17 stands for an ordinary one, which hands the controls back.
    const Row rows[] = {{3, "PLAYER_LEFT_TO_NEXT_LEVEL", 198, false},
                        {5, "SHOW_ENDING_SCREEN", 5, false},
                        {28, "SHOW_ENDING_SCREEN", 5, false},
                        {17, "CHARACTER_BUBBLE_HIDDEN", 5, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.conversation);
        // Set again for every row, since conversation 3 changes it to 198.
        GameState::getInstance()->currentLevel = 5;
        makeControls();
        int posted = 0;
        // The listener is declared after the counter it refers to, so at the end of a row it is
        // released first.
        auto listener = QMUtils::addCustomEventListenerCallWithVoid(row.event, [&posted] { ++posted; });
        controls->startTutorialConversationHidingControls(row.conversation);
        EXPECT_EQ(controls->areControlsEnabled(), row.conversation == 28) << "28 keeps the HUD";
        // A layer of another screen ending its conversation means nothing here.
        QMUtils::dispatchCustomEvent("TUTORIAL_BUBBLE_HIDDEN", scene);
        // The event carries its sender, and the HUD compares that with its own tutorial layer.
        // Without the comparison any screen's bubble would end this conversation.
        EXPECT_EQ(posted, 0);
        QMUtils::dispatchCustomEvent("TUTORIAL_BUBBLE_HIDDEN", controls->getTutorialLayer().get());
        EXPECT_EQ(posted, 1);
        EXPECT_EQ(GameState::getInstance()->currentLevel, row.levelAfter);
        EXPECT_EQ(controls->areControlsEnabled(), row.controlsBack || row.conversation == 28);
        if (row.conversation == 28) {
            EXPECT_EQ(controls->getRankPanelState(), 2) << "the rank panel goes";
        }
        // Each row needs the old HUD gone, or two of them would be in the scene, both listening
        // for the same events.
        controls->removeFromParent();
        controls.reset();
    }
}

TEST_F(ControlsTest, TheSecondStartOfLevelTenTutorialsHidesTheHudUntilItsConversationEnds) {
    ValueMap& store = QMNSUD::getInstance();
    // The start is requested through a stored flag that the HUD reads while it is created, so it
    // must be set first.
    QMNSUD::setBool(store, "LEVEL_10_TUTORIALS_START_2", true);
    makeControls();
    EXPECT_EQ(controls->getTutorialLayer()->getConversationId(), 85);
    EXPECT_FALSE(controls->getHudLayer()->isVisible());
    EXPECT_FALSE(controls->getCurrencyIndicator()->isVisible());
    // The flag works once: creation clears it and sets the one for the third start, so the next
    // HUD does not repeat conversation 85.
    EXPECT_FALSE(QMNSUD::getBool(store, "LEVEL_10_TUTORIALS_START_2"));
    EXPECT_TRUE(QMNSUD::getBool(store, "LEVEL_10_TUTORIALS_START_3"));
    QMUtils::dispatchCustomEvent("TUTORIAL_BUBBLE_HIDDEN", controls->getTutorialLayer().get());
    EXPECT_TRUE(controls->getHudLayer()->isVisible());
    EXPECT_TRUE(controls->getCurrencyIndicator()->isVisible());
    // The store is shared between tests; the flag left behind would bring up the next tutorial
    // step in a later one.
    QMNSUD::setBool(store, "LEVEL_10_TUTORIALS_START_3", false);
}

TEST_F(ControlsTest, AfterTheLevelNoTouchReachesTheHudAndTheCountersStayOverTheEnding) {
    makeControls();
    // Shows first that the pause area reacts at all, so the unchanged count after the switch means
    // something.
    tap(1, centre(Controls::kAreaPause));
    EXPECT_EQ(pauses, 1);
    controls->disableTouchInput();
    EXPECT_TRUE(controls->areTouchesAlwaysAccepted());
    tap(2, centre(Controls::kAreaPause));
    EXPECT_EQ(pauses, 1) << "no touch reaches the HUD any more";
    CurrencyIndicator* counters = controls->getCurrencyIndicator();
    controls->detachCurrencyIndicator();
    // The counters move from the HUD to the scene and stand at order 10, over the HUD at -1, so
    // they stay visible when the HUD is covered.
    EXPECT_EQ(counters->getParent(), scene);
    EXPECT_EQ(counters->getLocalZOrder(), 10);
    EXPECT_EQ(controls->getCurrencyIndicator(), counters) << "the HUD still reaches it";
    EXPECT_FALSE(controls->areControlsEnabled());
}

} // namespace
} // namespace gx::test

namespace gx::test {
namespace {

// ---- a boss's threat and seal

TEST_F(ControlsTest, ABossThreatSwapsTheMoveButtonsAndItsSealStopsTheGun) {
    makeControls();
    const float s = controls->getHudScale();
    const Vec2 origin(40 * s, 60 * s);
    // Copied, not referenced: the area itself changes with the swap, and the original is needed to
    // compare with afterwards.
    const Rect normalRight = controls->getTouchArea(Controls::kAreaMoveRight);
    controls->bossThreatChanged(true);
    EXPECT_TRUE(controls->areMoveButtonsSwapped());
    const Rect left = controls->getTouchArea(Controls::kAreaMoveLeft);
    const Rect right = controls->getTouchArea(Controls::kAreaMoveRight);
    EXPECT_GT(left.getMidX(), right.getMidX()) << "the left button stands on the right";
    // The buttons trade places while each keeps its direction: the left area starts where the
    // right one began.
    EXPECT_FLOAT_EQ(left.origin.x, normalRight.origin.x) << "where the right button was";
    EXPECT_FLOAT_EQ(left.origin.y, origin.y - 60 * s);
    // Holding the button on the left side now moves right.
    press(1, right.origin + Vec2(right.size.width / 2, right.size.height / 2));
    // The finger is on the left of the screen but inside the move-right area, so the movement must
    // be positive.
    next();
    controls->updateHorizontalMovement(0);
    EXPECT_GT(controls->getHorizontalMovement(), 0);
    touches(&GLView::handleTouchesEnd, {{1, right.origin + Vec2(right.size.width / 2, right.size.height / 2)}});
    next();
    // The threat ends: the normal layout, one set of buttons.
    controls->bossThreatChanged(false);
    EXPECT_FALSE(controls->areMoveButtonsSwapped());
    EXPECT_TRUE(controls->getTouchArea(Controls::kAreaMoveRight).equals(normalRight));
    // Swapping rebuilds the buttons. Counting the images that use this one frame finds leftovers:
    // old buttons still attached would give more than one.
    int holders = 0;
    for (Node* child : controls->getControlsBar()->getChildren())
        for (Node* image : child->getChildren())
            if (auto* sprite = dynamic_cast<Sprite*>(image);
                sprite && sprite->getSpriteFrame() &&
                sprite->getSpriteFrame() ==
                    SpriteFrameCache::getInstance()->getSpriteFrameByName("move_button_jump.png"))
                ++holders;
    EXPECT_EQ(holders, 1) << "the old buttons are gone";

    // The seal: a press of the shoot button fires nothing until it is over.
    controls->addWeapon(0);
    controls->setItemCount(10, 0);
    controls->showWeaponOnShootButton(0);
    // The seal blocks the shot but not the touch: the area still reports the finger while no fire
    // is held.
    controls->bossSealChanged(true);
    press(2, controls->getShootButtonPosition());
    for (int i = 0; i < 3; ++i) next();
    EXPECT_TRUE(controls->isShootAreaTouched());
    EXPECT_FALSE(controls->isFireHeld());
    // Let go before the seal ends, so the shot held afterwards comes from the new press with
    // finger 3.
    touches(&GLView::handleTouchesEnd, {{2, controls->getShootButtonPosition()}});
    next();
    controls->bossSealChanged(false);
    press(3, controls->getShootButtonPosition());
    for (int i = 0; i < 3; ++i) next();
    EXPECT_TRUE(controls->isFireHeld());
    touches(&GLView::handleTouchesEnd, {{3, controls->getShootButtonPosition()}});
    next();
}

// ---- challenge pointers fly to the challenge panel

TEST_F(ControlsTest, ChallengePointersWaitingOnTheEffectsLayerFlyToTheChallengePanel) {
    auto data = GameData::getInstance();
    auto challenge = data->getCurrentChallenge();
    ASSERT_NE(challenge, nullptr);
    // Long enough not to run out during the test, which would take the panel away.
    challenge->duration = 100000;
    challenge->target = 5;
    challenge->progress = 1;
    // Must come before makeControls: the challenge panel is made with the HUD, and only if a
    // challenge is running.
    data->startChallenge(challenge);
    auto front = FrontGraphicsHolder::create();
    ASSERT_NE(front, nullptr);
    scene->addChild(front.get());
    makeControls();
    ASSERT_NE(controls->getChallengePanel(), nullptr);
    // Asked for again after the start, so the test changes and reads the record that the game is
    // using.
    auto running = data->getRunningChallenge();
    ASSERT_NE(running, nullptr);
    // Two pieces of progress are held back from the bar, one for each pointer made below.
    running->pendingProgress = 2;
    std::vector<std::shared_ptr<ChallengeIndicator>> pointers;
    for (int i = 0; i < 2; ++i) {
        pointers.push_back(ChallengeIndicator::create(true));
        pointers.back()->setPosition(Vec2(100 + 50 * i, 100));
        front->addChild(pointers.back().get());
        // Needed besides addChild: the HUD collects waiting pointers from this list, not from the
        // layer's children.
        front->registerChallengeIndicator(pointers.back());
    }
    next();
    EXPECT_TRUE(front->getChallengeIndicators().empty()) << "each waits one frame at most";
    // The pointers now belong to the HUD, so their flight is in its coordinates and ends at the
    // panel's position plus the bar's place inside it.
    for (const auto& pointer : pointers) EXPECT_EQ(pointer->getParent(), controls.get());
    for (int i = 0; i < 60; ++i) next();
    const Vec2 target =
        controls->getChallengePanel()->getPosition() + controls->getChallengeProgressBar()->getPosition();
    for (const auto& pointer : pointers) {
        EXPECT_EQ(pointer->getParent(), nullptr) << "gone once it arrived";
        EXPECT_NEAR(pointer->getPositionX(), target.x, 1);
        EXPECT_NEAR(pointer->getPositionY(), target.y, 1);
    }
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "_challenge_score_increase.aifc"), 2);
    // Each arrival takes its share off: two pointers, two sounds, and 2 - 1 - 1 = 0 left waiting.
    EXPECT_EQ(running->pendingProgress, 0);
    front->removeFromParent();
    // The layer is also reachable through a static instance, which must not outlast the test.
    FrontGraphicsHolder::setInstance(nullptr);
}

TEST_F(ControlsTest, ACoinPointerTakesEveryCoinItCarriesOffThePendingCount) {
    auto data = GameData::getInstance();
    auto challenge = data->getCurrentChallenge();
    ASSERT_NE(challenge, nullptr);
    challenge->type = 11;
    challenge->subType = 0;
    challenge->duration = 100000;
    challenge->target = 20;
    challenge->progress = 0;
    data->startChallenge(challenge);
    // Confirms that type 11 with sub-type 0 is taken as a coin challenge; otherwise the counter
    // would hand over no pointer and the rest would be meaningless.
    ASSERT_TRUE(data->isCoinsChallengeRunning());
    auto front = FrontGraphicsHolder::create();
    ASSERT_NE(front, nullptr);
    scene->addChild(front.get());
    makeControls();
    auto running = data->getRunningChallenge();
    ASSERT_NE(running, nullptr);
    // Five coins collected in one go: counted, and waiting for their pointer.
    running->progress = 5;
    running->pendingProgress = 5;
    auto counter = CoinCollectIndicator::create();
    ASSERT_NE(counter, nullptr);
    front->addChild(counter.get());
    counter->addCoinWithNumber(3);
    counter->addCoinWithNumber(2);
    // One pointer leaves for the whole catch, carrying 3 + 2 = 5.
    counter->handOverChallengePointer();
    for (int i = 0; i < 60; ++i) next();
    EXPECT_TRUE(front->getChallengeIndicators().empty());
    // 5 - 5 = 0. Taking one off per pointer would leave 4, and one per coin picked up would leave
    // 3, with the bar behind the real progress.
    EXPECT_EQ(running->pendingProgress, 0) << "the bar shows all five";
    counter->removeFromParent();
    front->removeFromParent();
    FrontGraphicsHolder::setInstance(nullptr);
}

} // namespace
} // namespace gx::test
