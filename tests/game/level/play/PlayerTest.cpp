// The player in a gameplay-like world, steered by a scripted HUD: standing
// height, running speed, the jump, the jetpack, throw requests, knock-outs,
// the HUD going away, and a replay that repeats itself bit for bit.

#include "game/level/play/PlayerFixture.h"
#include "engine/base/EventCustom.h"
#include "game/world/actors/ContactListener.h"
#include "game/world/actors/Player.h"
#include "game/world/actors/Weapon.h"
#include "game/level/play/LevelFrameDriver.h"
#include "game/catalogues/equipment/WeaponStateInfo.h"
#include "game/core/shell/QMUtils.h"
#include "game/world/stage/ChallengeIndicator.h"
#include "game/level/hud/Controls.h"
#include "game/world/stage/HealthBar.h"
#include "game/core/shell/QMNSUD.h"
#include "game/data/save/GameDataRecords.h"
#include "game/data/save/GameState.h"
#include "game/world/stage/WeaponChangeIndicator.h"
#include "game/world/actors/ActorBodyPart.h"
#include "game/world/objects/Crosshair.h"
#include "game/world/objects/PickUpIndicator.h"

#include "engine/audio/AudioEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace gx::test {
namespace {

using PlayerTest = PlayerFixture;

// The three parts share one world and one baseline. The standing height measured first is what
// both jumps are compared with, and each part hands the next a player who has come to rest, so
// their order matters.
TEST_F(PlayerTest, StandsRunsAndJumps) {
    auto p = makePlayer();
    ASSERT_NE(p, nullptr);
    // Two seconds of frames let the player drop and settle before the height is read; a reading
    // taken during the fall would spoil every later comparison.
    play(*p, 120);
    const float standing = bodyHeight(*p);
    EXPECT_NEAR(standing, 19, 0.5f) << "the main body stands 19 points above the ground";
    EXPECT_TRUE(p->_groundedRecently);

    // Full input to the right: capped at 8 m/s, then the force adds 27.2/60.
    controls->rightButtonDown = true;
    // One second brings him up to speed before the ten sampled frames. The limit is applied before
    // the frame's push, so the steady value lies above it: 8 + 27.2 / 60 = 8.453 m/s.
    play(*p, 60);
    for (int i = 0; i < 10; ++i) {
        playFrame(*p);
        EXPECT_NEAR(p->_mainBody->GetLinearVelocity().x, 8 + 27.2f / 60, 0.02f) << i;
    }
    EXPECT_TRUE(p->_facingRight);
    EXPECT_TRUE(p->isMoving);
    controls->rightButtonDown = false;
    play(*p, 60);

    // A jump after a quarter second on the ground rises 67.7 points; after
    // its landing the next one rises as high.
    for (int jump = 0; jump < 2; ++jump) {
        controls->jumpButtonDown = true;
        // Starting the apex at the standing height makes the rise 0 when no jump happens, so a
        // refused jump fails the check below with a clear number.
        float apex = standing;
        for (int i = 0; i < 60; ++i) {
            playFrame(*p);
            apex = std::max(apex, bodyHeight(*p));
        }
        controls->jumpButtonDown = false;
        EXPECT_NEAR(apex - standing, 67.7f, 2.0f) << "jump " << jump;
        // The button is up for these 30 frames, half a second, which covers the quarter second on
        // the ground that the next jump needs.
        play(*p, 30);
    }
}

TEST_F(PlayerTest, ABushSlowsTheWalkToItsShareOfTheSpeed) {
    // The bush's factor 0.7 multiplies the speed limit (8 m/s here) and the
    // push of the input: out of a bush the walk settles at 8 m/s plus one
    // frame of the force (27.2 / 60), in one at 0.7 x 8 = 5.6 plus 0.7 of it.
    struct Case {
        const char* where;
        float factor;
        float speed;
    };
    // Worked out, the two speeds are 8.453 and 5.917 m/s. They lie far apart against the tolerance
    // of 0.02, so a factor applied to the limit but not to the push (6.053) would fail too.
    const Case cases[] = {
        {"in the open", 1.0f, 8 + 27.2f / 60},
        {"in a bush", 0.7f, 5.6f + 0.7f * 27.2f / 60},
    };
    auto p = makePlayer();
    ASSERT_NE(p, nullptr);
    play(*p, 120);
    // He walks on without stopping, out of the open into the bush.
    controls->rightButtonDown = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        // The factor is written straight into the player, with no bush in the level. The second
        // case starts at the full speed of the first, so it also shows that he is slowed down to
        // the lower limit and not merely kept from passing it.
        p->_bushSpeedFactor = c.factor;
        play(*p, 60);
        for (int i = 0; i < 5; ++i) {
            playFrame(*p);
            EXPECT_NEAR(p->_mainBody->GetLinearVelocity().x, c.speed, 0.02f) << i;
        }
    }
    controls->rightButtonDown = false;
}

// One uninterrupted press does both things here: it starts the jump from the ground and then,
// still held in the air, the flight.
TEST_F(PlayerTest, HeldJumpInTheAirStartsTheJetpack) {
    auto p = makePlayer();
    p->_hasJetpack = true;
    play(*p, 60);
    // Without fuel the flight could not start, so the test stops here and does not report a
    // missing flight for the wrong reason.
    ASSERT_TRUE(p->jetpack._hasJetpackFuel) << "landing fuels the jetpack";
    controls->jumpButtonDown = true;
    // The value -1 means no flight yet. The test for a negative value in the loop keeps the first
    // flying frame and ignores the later ones.
    int firstFlight = -1;
    float highest = 0;
    for (int i = 0; i < 120; ++i) {
        playFrame(*p);
        if (firstFlight < 0 && p->jetpack._isFlying) firstFlight = i;
        highest = std::max(highest, bodyHeight(*p));
        // The upward speed is checked in each frame, so the limit of 12 m/s has to hold through
        // the jump, the take-off and the flight.
        EXPECT_LE(p->_mainBody->GetLinearVelocity().y, 12.0f);
    }
    ASSERT_GE(firstFlight, 0);
    // The 19 is the standing height. A plain jump rises about 67.7 points, so a rise above 100
    // can't come from the jump alone.
    EXPECT_GT(highest - 19, 100.0f) << "the flight lifts it above a plain jump";
    EXPECT_TRUE(playedSound("item_jetpack_start.aifc"));
}

TEST_F(PlayerTest, ThrowRequestsPostOneEventPerSlot) {
    auto p = makePlayer();
    std::vector<int> thrown;
    // The event carries a pointer to the item number, which is read as a 32-bit integer and copied
    // while the callback runs. The vector is declared before the handle and so is destroyed after
    // it.
    auto listenerHandle = QMUtils::addCustomEventListenerCallWithEventCustom(
        "EVENT_PLAYER_THROW_BAIT", [&](EventCustom* e) { thrown.push_back(*static_cast<int32_t*>(e->getUserData())); });
    controls->inventoryItem1 = 18;
    controls->inventoryItem2 = 15;
    // Both requests are raised in the same frame, so the expected list also fixes the order: the
    // item of the first slot, 18, is posted before that of the second, 15.
    controls->_baitThrowRequested = controls->_secondThrowRequested = true;
    playFrame(*p);
    EXPECT_EQ(thrown, (std::vector<int>{18, 15}));
    EXPECT_FALSE(controls->_baitThrowRequested);
    EXPECT_FALSE(controls->_secondThrowRequested);
    // A second frame without new requests must leave the count at 2. If the flags stayed up, each
    // further frame would throw again.
    playFrame(*p);
    EXPECT_EQ(thrown.size(), 2u);
}

TEST_F(PlayerTest, KnockedOutAimsButNeitherMovesShootsNorJumps) {
    auto p = makePlayer();
    play(*p, 60);
    // The gun is put into the HUD and loaded before the knock-out, so a missing switch or shot
    // later is due to the knock-out and not to an empty hand.
    controls->addWeapon(4);
    p->setAmmo(4, 3);
    p->knockOut(0);
    ASSERT_TRUE(p->_stunned);
    // All three inputs stay held to the end of the test, through the knock-out and past it. That
    // is why a single frame after the recovery is enough for the gun to be taken and fired.
    controls->rightButtonDown = true;
    controls->fireButtonDown = true;
    controls->jumpButtonDown = true;
    const float x = p->getPositionX();
    // The step hands the previous aim to the gun even while knocked out.
    p->_previousAimAngle = 30;
    // A single control step runs here without a world step. The expected hold rotation is 360 - 30
    // = 330 degrees, less whatever the front layer itself is turned by.
    p->controlStep();
    EXPECT_TRUE(p->laserSightOn);
    EXPECT_NEAR(p->gunHoldRotation, 330 - p->_frontLayer->getRotation(), 1e-3f);
    play(*p, 20);
    ASSERT_TRUE(p->_stunned);
    EXPECT_FLOAT_EQ(p->_aimAngle, -1) << "no aim angle while knocked out";
    // -3 is the weapon id the player has from his setup, so the value shows that the gun offered
    // by the HUD was not taken up during the 20 frames.
    EXPECT_EQ(p->currentWeaponId, -3) << "no weapon switch";
    EXPECT_EQ(p->weapon->currentKind, -2) << "no gun chosen, nothing fired";
    EXPECT_EQ(p->weapon->states[4]->ammo, 3);
    EXPECT_TRUE(controls->playerKnockedOut);
    EXPECT_NEAR(p->getPositionX(), x, 1.0f);
    EXPECT_NEAR(bodyHeight(*p), 19, 1.0f);
    EXPECT_FALSE(controls->isJumping()) << "the jump press was consumed";
    // The knock-out is ended by hand instead of waiting for it. The next frame clears the HUD's
    // flag, takes weapon 4 and fires it, so the ammo goes from 3 to 2 in the gun and in the HUD
    // alike.
    p->stunEnded();
    playFrame(*p);
    EXPECT_FALSE(controls->playerKnockedOut);
    EXPECT_EQ(p->currentWeaponId, 4);
    EXPECT_EQ(controls->getSelectedWeaponButton(), 4);
    EXPECT_EQ(p->weapon->states[4]->ammo, 2) << "the net gun fired once";
    EXPECT_EQ(controls->getAmmoCount(4), 2);
}

TEST_F(PlayerTest, TouchTapsShootNearTheTargetAndBlockJumps) {
    auto p = makePlayer();
    play(*p, 40);
    controls->touchControlsMode = true;
    p->setAmmo(0, 5);
    p->controlStep(); // takes the harpoon from the HUD
    ASSERT_EQ(p->currentWeaponId, 0);
    p->_aimTargetPosition = Vec2(300, 40);
    // The rows are pairs around two limits. A tap shoots at a distance of 99 but not at 100, and
    // after an aim time of 5 but not of 4. In each pair the other value is well inside its range,
    // so one limit decides alone.
    const struct {
        float distance;
        float aimTime;
        bool shoots;
    } rows[] = {{99, 10, true}, {100, 10, false}, {50, 4, false}, {50, 5, true}};
    for (const auto& row : rows) {
        // The gun is ready again between rows.
        p->weapon->shotFinished();
        // These are engine ticks without a control step, so the gun gets its time to become ready
        // while the pending input is left alone.
        for (int i = 0; i < 40; ++i) tick(1 / 60.f);
        ASSERT_TRUE(p->weapon->canShoot());
        // The timer still holds what the last shot left in it. Without the reset a row that must
        // not shoot would find that remainder instead of 0.
        p->_tapShotTimer = 0;
        p->_touchAimTime = row.aimTime;
        const int before = p->weapon->states[0]->ammo;
        // The tap lies at the target's own height and is moved sideways only, so the row's
        // distance is the exact distance between the two points.
        controls->setPendingTap(Vec2(300 + row.distance, 40));
        p->controlStep();
        // The ammo is compared with its value at the start of the row, because the shots add up:
        // the four rows take it from 5 to 3.
        EXPECT_EQ(p->weapon->states[0]->ammo, before - (row.shoots ? 1 : 0)) << row.distance << " " << row.aimTime;
        EXPECT_FLOAT_EQ(p->_tapShotTimer, row.shoots ? 9 : 0) << "10, less this step's frame";
        EXPECT_EQ(controls->takeMovementTouch(), nullptr) << "the tap is consumed either way";
    }
    // A tap shot holds jumps back for its 10 frames.
    p->weapon->shotFinished();
    for (int i = 0; i < 40; ++i) tick(1 / 60.f);
    p->_touchAimTime = 10;
    controls->setPendingTap(Vec2(310, 40));
    const float standing = bodyHeight(*p);
    // Box2D positions are in metres, 32 points each. The touch is 80 points above the body, more
    // than the 50 that a standing player needs for a touch to count as a jump.
    const Vec2 above(p->_mainBody->GetPosition().x * 32, standing + 80);
    controls->setLatestTouch(std::make_shared<ControlsTouch>(ControlsTouch{above}));
    // The tap and the held touch are both present from the first frame. Eight frames end inside
    // the block of 10; the 20 that follow run past it, and the same touch then lifts him without
    // being renewed.
    play(*p, 8);
    EXPECT_NEAR(bodyHeight(*p), standing, 1.0f) << "no jump during the tap's block";
    play(*p, 20);
    EXPECT_GT(bodyHeight(*p), standing + 20) << "then the held touch jumps";
    controls->setLatestTouch(nullptr);
}

TEST_F(PlayerTest, TouchAboveTheBodyHoldsTheJump) {
    auto p = makePlayer();
    play(*p, 40);
    controls->touchControlsMode = true;
    // On the ground the touch has to be more than 50 points above the body: 51 jumps, 50 does not.
    // In flight it has to be higher than 5 points below it: -4 holds, -5 does not. The last row,
    // 20, would be too low on the ground but keeps a flight going.
    const struct {
        float dy;
        bool flying;
        bool jump;
    } rows[] = {{51, false, true}, {50, false, false}, {-4, true, true}, {-5, true, false}, {20, true, true}};
    for (const auto& row : rows) {
        const b2Vec2 body = p->_mainBody->GetPosition();
        // The body's height is rounded to whole points before the offset is added. A body at 19.3
        // with an offset of 51 gives a touch at 70, so the small error of the resting height does
        // not blur rows that differ by a single point.
        controls->setLatestTouch(
            std::make_shared<ControlsTouch>(ControlsTouch{Vec2(body.x * 32, std::round(body.y * 32) + row.dy)}));
        // The flying state is set by hand, so each row can choose its limit without fuel or a real
        // take-off.
        p->jetpack._isFlying = row.flying;
        p->controlStep();
        EXPECT_EQ(controls->_altJumpHeld, row.jump) << row.dy << (row.flying ? " flying" : "");
    }
    p->jetpack._isFlying = false;
    controls->setLatestTouch(nullptr);
    // The last row left the jump held, so this step has to clear the flag actively.
    p->controlStep();
    EXPECT_FALSE(controls->_altJumpHeld) << "no touch, no jump";
}

TEST_F(PlayerTest, WithoutItsControlsThePlayerStillFallsAndStands) {
    auto p = makePlayer();
    // From here the control step and the tick both run with a null HUD. The weapon id, charge and
    // aim must stay at their resting values of -3, 0 and -1, and the physics must still bring him
    // down onto the ground.
    p->setControls(nullptr);
    play(*p, 120);
    EXPECT_NEAR(bodyHeight(*p), 19, 0.5f);
    EXPECT_EQ(p->currentWeaponId, -3);
    EXPECT_FLOAT_EQ(p->chargeTime, 0);
    EXPECT_FLOAT_EQ(p->_aimAngle, -1);
}

TEST_F(PlayerTest, PositionHistoryKeepsFourteen) {
    auto p = makePlayer();
    // Before the test has recorded a position there is nothing to measure from, and the result is
    // a zero vector.
    EXPECT_EQ(p->getRecentDisplacement(3), Vec2(0, 0));
    // The x coordinate equals the turn number, so each kept entry tells when it was recorded.
    // After 20 turns the oldest six are gone and 6 to 19 remain.
    for (int i = 0; i < 20; ++i) {
        p->setPosition(Vec2(float(i), 0));
        p->recordPosition();
    }
    EXPECT_EQ(p->_positionHistory.size(), 14u);
    p->setPosition(Vec2(30, 0));
    // The displacement is the current position less a recorded one. A count of 3 reaches back to
    // 18, the second newest entry, which gives 12. A count of 1 gives zero even though the newest
    // entry, 19, differs from 30.
    EXPECT_EQ(p->getRecentDisplacement(3), Vec2(30 - 18, 0));
    EXPECT_EQ(p->getRecentDisplacement(1), Vec2(0, 0));
}

// A scripted run on the game's frame driver (run right, two jumps with a
// landing between them, a jetpack flight, back left) in a fresh world twice:
// every body repeats bit for bit in every frame.
TEST_F(PlayerTest, AReplayInAFreshWorldRepeatsEveryFrame) {
    // The words of all frames are stored one after another, so the position of a difference tells
    // its frame. The other fields describe what the script achieved, since two runs in which
    // nothing moved would agree as well.
    struct Run {
        std::vector<uint32_t> bits;
        int jumps = 0;
        float highest = 0;
        int bodies = 0;
    };
    auto run = [this] {
        Run result;
        // Both runs start the C random generator from the same seed; otherwise the second would
        // continue the sequence where the first left it.
        std::srand(1);
        auto ownWorld = std::make_unique<b2World>(b2Vec2(0, -25));
        ActorPhysics::installWorldHooks(ownWorld.get());
        auto ownLevel = Level::create(ownWorld.get());
        ownLevel->addBoxGround(Vec2(0, -64), Vec2(2000, 64), 1);
        scene->addChild(ownLevel.get());
        ContactListener ownListener(ownLevel);
        ownWorld->SetContactListener(&ownListener);
        auto ownControls = Controls::create();
        scene->addChild(ownControls.get());
        {
            // The inner scope ends the life of the player and the driver before the level and the
            // world they use are taken down.
            LevelFrameDriver ownDriver(ownWorld.get());
            auto p = Player::create(ownWorld.get(), Vec2(0, 65), 1, 9, 0);
            ownLevel->addChild(p.get(), 10);
            p->setControls(ownControls);
            p->_speedFactor = 8;
            p->setPartsGravityScale(1.3f);
            p->_hasJetpack = true;
            ownDriver.players.push_back(p);
            ownDriver.actors.push_back(p);
            bool wasJumping = false;
            // The six seconds hold right in frames 31 to 149 and left in 261 to 319. The jump
            // button is down in 61 to 65, 131 to 135 and 201 to 279, so the gaps between the
            // presses leave time to land.
            for (int frame = 0; frame < 360; ++frame) {
                ownControls->rightButtonDown = frame > 30 && frame < 150;
                ownControls->leftButtonDown = frame > 260 && frame < 320;
                // Two short presses (a jump each), then one held into a flight.
                ownControls->jumpButtonDown =
                    (frame > 60 && frame < 66) || (frame > 130 && frame < 136) || (frame > 200 && frame < 280);
                ownDriver.frame();
                tick(1 / 60.f);
                // The bodies are recorded after both the game's frame and the engine's tick, so a
                // change made by either of them counts.
                hashBodies(ownWorld.get(), result.bits);
                // A jump is counted on the frame where the flag goes up, not for each frame it
                // stays up.
                if (p->_jumping && !wasJumping) ++result.jumps;
                wasJumping = p->_jumping;
                result.highest = std::max(result.highest, p->_mainBody->GetPosition().y * 32);
            }
            // The bodies are counted while the player's are still in the world, because the
            // failure message below divides by this number.
            for (b2Body* b = ownWorld->GetBodyList(); b; b = b->GetNext()) ++result.bodies;
            p->removeFromParent();
            p->destroyBodyPartBodies();
        }
        ownControls->removeFromParent();
        // The listener is a local object that is destroyed before the world, so the world must let
        // go of its pointer before the level is taken apart.
        ownWorld->SetContactListener(nullptr);
        ownLevel->removeFromParent();
        // References waiting in the pool are released first, then the run's own reference to the
        // level, all while the world still exists.
        drainPool();
        ownLevel.reset();
        // The world is freed on return, and the next run may get one at the same address, so what
        // was registered for this pointer has to go first.
        ActorPhysics::forgetWorld(ownWorld.get());
        return result;
    };
    const Run first = run();
    const Run second = run();
    EXPECT_GE(first.bodies, 3) << "the player's bodies and the ground";
    // Equal lengths are required before the loop, which indexes both lists with the same counter.
    ASSERT_EQ(first.bits.size(), second.bits.size());
    // The loop stops at the first difference, as later frames build on it. Each body takes six
    // words: with 3 bodies a frame has 18, so word 40 belongs to frame 2.
    for (size_t i = 0; i < first.bits.size(); ++i)
        ASSERT_EQ(first.bits[i], second.bits[i]) << "word " << i << " (frame " << i / (6 * first.bodies) << ")";
    // The script did move it: two jumps, then up with the jetpack.
    EXPECT_GE(first.jumps, 3) << "two jumps and the take-off of the flight";
    EXPECT_GT(first.highest, 120.0f);
}

TEST_F(PlayerTest, KnockOutsCostHitPointsAndEmptyTheBar) {
    auto p = makePlayer();
    play(*p, 30);
    // The accessory is worn before the bar is attached, and the checks that follow expect the
    // normal 2 points plus 1, with a dot in the bar for each.
    p->_accessoryId = 1; // one extra hit point
    auto bar = HealthBar::create();
    level->addChild(bar.get());
    keep.push_back(bar);
    p->setHealthBar(bar);
    EXPECT_EQ(p->_maxHitPoints, 3);
    EXPECT_EQ(p->_hitPoints, 3);
    EXPECT_EQ(bar->getDots().size(), 3u);

    p->knockOutOnTouch();
    EXPECT_TRUE(p->_stunned);
    EXPECT_EQ(p->_hitPoints, 1) << "a touch knock-out costs 2";
    EXPECT_EQ(p->_dizzyTimer, 120);
    // The stun, the dizziness and the cooldown are all cleared by hand, so the pause after a touch
    // is the one thing left that can refuse the second knock-out.
    p->stunEnded();
    p->dizzyEnded();
    p->_stunCooldown = 0;
    p->knockOutOnTouch();
    EXPECT_EQ(p->_hitPoints, 1) << "a second touch within 2 s does nothing";
    // 130 frames are about 2.17 seconds, just past the pause of 2. The next touch counts again,
    // and taking 2 from the remaining point stops at 0 instead of going to -1.
    play(*p, 130);
    p->stunEnded();
    p->dizzyEnded();
    p->_stunCooldown = 0;
    p->knockOutOnTouch();
    EXPECT_EQ(p->_hitPoints, 0) << "never below 0";
    EXPECT_FALSE(bar->isVisible());
    p->resurrect();
    EXPECT_EQ(p->_hitPoints, 3);
    EXPECT_TRUE(bar->isVisible());
}

TEST_F(PlayerTest, ContactReactionsKnockOutByKind) {
    // Touch (2 points, with its pause), impact and sound wave (2 points each).
    const struct {
        // The reactions are held as member pointers of the base class, so one loop can run them
        // all and compare the points lost and the pause.
        void (PlayerReactions::*reaction)();
        int lost;
        bool pauses;
    } rows[] = {{&PlayerReactions::poisonedByMud, 2, true},
                {&PlayerReactions::hitByLightning, 2, false},
                {&PlayerReactions::hitBySoundWave, 2, false}};
    for (const auto& r : rows) {
        auto p = makePlayer();
        p->setHealthBar(nullptr);
        // The points are written after the bar call, so nothing that call does to them can remain.
        // With 10 of them a loss of 2 shows in full, far from the stop at 0.
        p->_maxHitPoints = p->_hitPoints = 10;
        PlayerReactions& reactions = *p;
        (reactions.*r.reaction)();
        EXPECT_TRUE(p->_stunned);
        EXPECT_EQ(p->_hitPoints, 10 - r.lost);
        EXPECT_EQ(p->_contactKnockOutBlocked, r.pauses);
        // Each row uses a new player, and the old one leaves with his bodies, so neither a
        // recovery nor a collision carries over to the next reaction.
        p->removeFromParent();
        p->destroyBodyPartBodies();
    }
}

TEST_F(PlayerTest, IronDrugKeepsItUprightAndTheTutorialKeyProtects) {
    auto p = makePlayer();
    play(*p, 30);
    p->setHealthBar(nullptr);
    p->takeIronDrug();
    ASSERT_NE(p->_ironDrugGlow, nullptr);
    // With the drug the knock-out still costs a point, 2 down to 1, and makes him dizzy, but he is
    // not stunned. The dizziness then counts as the recovery that refuses the next knock-out.
    p->knockOut(0);
    EXPECT_FALSE(p->_stunned);
    EXPECT_TRUE(p->_dizzy);
    EXPECT_EQ(p->_hitPoints, 1);
    EXPECT_TRUE(playedSound("knockout.aifc"));
    p->knockOut(3);
    EXPECT_EQ(p->_hitPoints, 1) << "refused until the recovery ends";

    // A second player is used because the first has already lost a point and is still recovering,
    // which would refuse knock-outs by itself.
    auto q = makePlayer();
    q->setHealthBar(nullptr);
    QMNSUD::setBool(QMNSUD::getInstance(), "LEVEL_10_TUTORIALS_START_3", true);
    for (int kind : {0, 3, 8, 11, 12}) q->knockOut(kind);
    // The key is taken back before the last knock-out. That one is still refused, so the
    // protection is remembered by the player and does not depend on the key staying set.
    QMNSUD::setBool(QMNSUD::getInstance(), "LEVEL_10_TUTORIALS_START_3", false);
    EXPECT_FALSE(q->_stunned);
    EXPECT_EQ(q->_hitPoints, 2);
    q->knockOut(3);
    EXPECT_FALSE(q->_stunned) << "protected for the rest of the run";
}

TEST_F(PlayerTest, RespawnAfterTheImmortalPointsRunOut) {
    auto p = makePlayer();
    play(*p, 30);
    p->_startPosition = Vec2(40, 60);
    EXPECT_EQ(p->maxImmortalHitPoints, 1);
    // A damage of 5 exceeds his single point, so it would end him at once if the protection did
    // not hold.
    p->damageDone(5);
    EXPECT_EQ(p->immortalHitPoints, 1) << "nothing hurts before the first respawn";
    p->_canBeHurt = true;
    int respawned = 0;
    auto handle = QMUtils::addCustomEventListenerCallWithEventCustom("EVENT_PLAYER_SPAWNED_AGAIN",
                                                                     [&](EventCustom*) { ++respawned; });
    // The hit uses up the point and starts the respawn in the same call: the event is posted, the
    // points are back at 1 and the protection is on again before a tick has run.
    p->damageDone(2);
    EXPECT_EQ(respawned, 1);
    EXPECT_EQ(p->immortalHitPoints, 1);
    EXPECT_FALSE(p->_canBeHurt);
    // Twenty ticks, a third of a second, fall into the wait at height 1300. After 110 he is at the
    // start position, still protected, and after 260 he can be hurt again.
    for (int i = 0; i < 20; ++i) tick(1.0f / 60);
    EXPECT_NEAR(p->_mainBody->GetPosition().y * 32, 1300, 1.0f) << "waits high above the level";
    for (int i = 0; i < 90; ++i) tick(1.0f / 60);
    EXPECT_NEAR(p->_mainBody->GetPosition().x * 32, 40, 1.0f);
    EXPECT_NEAR(p->_mainBody->GetPosition().y * 32, 60, 1.0f);
    EXPECT_FALSE(p->_canBeHurt);
    for (int i = 0; i < 150; ++i) tick(1.0f / 60);
    EXPECT_TRUE(p->_canBeHurt);
    // He can be hurt at this point, so it is the immortal flag alone that keeps the event count at
    // 1.
    p->_isImmortal = true;
    p->damageDone(5);
    EXPECT_EQ(respawned, 1);
}

TEST_F(PlayerTest, JetpackAndBossNoticesToggle) {
    auto p = makePlayer();
    p->jetpackPickedUp();
    EXPECT_TRUE(p->_hasJetpack);
    p->jetpackRemoved();
    EXPECT_FALSE(p->_hasJetpack);
    // The aim assistant is kept in two places, the player's own flag and the laser of his weapon,
    // and both have to change together in each direction.
    p->aimAssistPickedUp();
    EXPECT_TRUE(p->_aimAssistOn);
    EXPECT_TRUE(p->weapon->laserEnabled);
    p->aimAssistEnded();
    EXPECT_FALSE(p->_aimAssistOn);
    EXPECT_FALSE(p->weapon->laserEnabled);
    p->_threatIcon = QMUtils::createSpriteFromFrame("empty.png");
    p->showThreatIcon();
    EXPECT_TRUE(p->_threatIcon->isVisible());
    p->hideThreatIcon();
    EXPECT_FALSE(p->_threatIcon->isVisible());
    p->showSealIcon(); // no icon: nothing
}

TEST_F(PlayerTest, InitSetsUpTheGunTheIndicatorsAndTheJetpack) {
    // The switch is set before the player is made, because the crosshair is created during his
    // setup.
    DebugVariables::getInstance()->hideCrosshair = true;
    auto p = makePlayer();
    ASSERT_NE(p, nullptr);
    // The gun-carrying base is set up first: gun, listeners, body parts.
    ASSERT_NE(p->weapon, nullptr);
    EXPECT_EQ(p->currentWeaponId, -3);
    EXPECT_EQ(p->weaponEventListeners.size(), 4u);
    ASSERT_EQ(p->_bodyParts.size(), 2u);
    EXPECT_EQ(p->_bodyParts[0]->getActor(), p);
    EXPECT_EQ(p->maxImmortalHitPoints, 1);
    EXPECT_EQ(p->immortalHitPoints, 1);
    EXPECT_FALSE(p->_meleeInterruptible);
    EXPECT_FLOAT_EQ(p->_footFriction, 1.35f);
    EXPECT_FLOAT_EQ(p->targetHeightOffset, -5);
    EXPECT_FLOAT_EQ(p->_deathRemovalDelay, 2);
    EXPECT_FLOAT_EQ(p->chargeTimeMax, 48);
    EXPECT_FLOAT_EQ(p->_movementForceSplit, 0.85f);
    EXPECT_FLOAT_EQ(p->_aimAngle, -1);
    EXPECT_FLOAT_EQ(p->jetpack._hoverTime, 1000);
    EXPECT_FALSE(p->_canBeHurt);
    EXPECT_TRUE(p->_updateEnabled);
    // The indicators float in the front layer's indicator layer; the
    // crosshair sits over them, faded out, here hidden by the debug switch.
    ASSERT_NE(p->_pickUpIndicator, nullptr);
    ASSERT_NE(p->_weaponChangeIndicator, nullptr);
    EXPECT_EQ(p->_pickUpIndicator->getParent(), effects->getIndicatorLayer());
    EXPECT_EQ(p->_weaponChangeIndicator->getParent(), effects->getIndicatorLayer());
    EXPECT_EQ(p->_pickUpIndicator->getPosition(), p->getPosition());
    ASSERT_NE(p->_crosshair, nullptr);
    EXPECT_EQ(p->_crosshair->getParent(), effects.get());
    EXPECT_FALSE(p->_crosshair->isVisible());

    // The city jetpack only when bought and chosen for the run.
    const struct {
        bool bought, selected;
        float heatFactor, fuel;
        bool city;
    } rows[] = {{true, true, 0.2f, 300, true}, {true, false, 0.5f, 60, false}, {false, true, 0.5f, 60, false}};
    for (const auto& row : rows) {
        GameData::getInstance()->getEquipmentData(21)->bought = row.bought;
        GameState::getInstance()->cityJetpackSelected = row.selected;
        // The jetpack is chosen while a player is set up, so each row writes the shared data first
        // and then makes a new one.
        auto q = makePlayer();
        EXPECT_EQ(q->_hasCityJetpack, row.city);
        EXPECT_FLOAT_EQ(q->jetpack._jetpackHeatFactor, row.heatFactor);
        EXPECT_FLOAT_EQ(q->jetpack._jetpackFuelCapacity, row.fuel);
        q->removeFromParent();
        q->actorDied();
        q->destroyBodyPartBodies();
    }
    // The selection lives in a shared object and the last row left it on; the bought flag was
    // already cleared by that row.
    GameState::getInstance()->cityJetpackSelected = false;
}

TEST_F(PlayerTest, DeallocationIsAnnouncedOnce) {
    int announced = 0;
    auto handle = QMUtils::addCustomEventListenerCallWithEventCustom("EVENT_PLAYER_DEALLOCATED",
                                                                     [&](EventCustom*) { ++announced; });
    {
        // This player is created directly with 10 as the fourth argument, where the replay passes
        // 9. He has a foot friction of 5.0 instead of 1.35 and the ordinary jetpack's values.
        auto p = Player::create(world.get(), Vec2(300, 100), 1, 10, 0);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->_accessoryId, 0) << "the robot wears no accessory";
        EXPECT_FLOAT_EQ(p->_footFriction, 5.0f);
        EXPECT_FLOAT_EQ(p->jetpack._jetpackFuelCapacity, 60);
        EXPECT_FLOAT_EQ(p->jetpack._jetpackHeatFactor, 0.5f);
        EXPECT_NE(p->_challengeIndicator, nullptr);
        EXPECT_FALSE(p->_challengeIndicator->isVisible());
        // In the level for a frame, then out: its actions and timers go.
        level->addChild(p.get());
        tick(1 / 60.f);
        p->removeFromParent();
        p->destroyBodyPartBodies();
        // Leaving the level is not the end of the player: the local pointer still owns him, so the
        // event must not have been posted yet.
        EXPECT_EQ(announced, 0);
    }
    // The scope has dropped the local pointer, but the pool may still hold a reference, so it is
    // emptied before the count is checked.
    drainPool();
    EXPECT_EQ(announced, 1);
}

} // namespace
} // namespace gx::test
