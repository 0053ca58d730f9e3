// The player in a gameplay-like world, steered by a scripted HUD: standing
// height, running speed, the jump, the jetpack, throw requests, knock-outs,
// the HUD going away, and a replay that repeats itself bit for bit.

#include "ActorWorldFixture.h"
#include "engine/base/EventCustom.h"
#include "game/actors/ContactListener.h"
#include "game/actors/Player.h"
#include "game/app/QMUtils.h"
#include "game/hud/ChallengeIndicator.h"
#include "game/hud/Controls.h"
#include "game/hud/HealthBar.h"
#include "game/data/QMNSUD.h"

#include "engine/audio/AudioEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace gx::test {
namespace {

// Drives a player through a real Box2D world: a test sets button flags on the shared Controls,
// playFrame turns them into one control pass, one physics step and fresh jump and fall flags, and
// the test then reads the player's fields or its main body. Most tests start from makePlayer,
// which relies on the world, level and controls that SetUp prepared. Tests of timed sequences call
// tick alone, without a physics step from playFrame. TearDown has to detach the contact listener
// from the world before destroying it.
class PlayerTest : public ActorWorldFixture {
protected:
    void SetUp() override {
        ActorWorldFixture::SetUp();
        // GX_RESOURCES must be set in the environment, because a std::string cannot be built from
        // the null pointer that getenv returns otherwise.
        const char* resources = std::getenv("GX_RESOURCES");
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(std::string(resources) +
                                                                 "/resources-hd/batchnodes/hud_assets.plist");
        listener = std::make_unique<ContactListener>(level);
        world->SetContactListener(listener.get());
        controls = Controls::create();
        scene->addChild(controls.get());
        keep.push_back(controls);
        scene->addChild(effects.get());
    }
    void TearDown() override {
        // Box2D keeps a bare pointer to the listener, so the world must let go of it before the
        // unique_ptr destroys it.
        world->SetContactListener(nullptr);
        listener.reset();
        controls.reset(); // before the fixture counts what is left
        ActorWorldFixture::TearDown();
        // The sound device closes with the test, not at the process exit
        // (where the audio library's own cleanup can trip on it).
        gx::experimental::AudioEngine::end();
    }

    // Drops the player in at 65 points, so a test that needs it standing has to play some frames
    // first. The null check uses EXPECT because ASSERT cannot be used in a function that returns a
    // value. The copy in keep holds the player alive after the test's own pointer is gone.
    std::shared_ptr<Player> makePlayer(int bodyType = 9) {
        auto p = Player::create(world.get(), Vec2(0, 45 + 20), 1, bodyType, 0);
        EXPECT_NE(p, nullptr);
        if (!p) return nullptr;
        level->addChild(p.get(), 10);
        p->setControls(controls);
        p->_speedFactor = 8;
        p->setPartsGravityScale(1.3f);
        keep.push_back(p);
        return p;
    }

    // One frame of the gameplay scene for the player.
    void playFrame(Player& p) {
        // The controls run before the physics step, so what they apply to the bodies takes effect
        // within the same frame.
        p.controlStep();
        p.updateUpperBodyPose();
        world->Step(1.0f / 60.0f, 12, 6);
        ActorPhysics::flushAfterStep(world.get());
        if (p._mainBody) {
            // The scene measures in points and Box2D in metres, 32 points to the metre: a body
            // standing at 19 points is at about 0.59 m.
            const b2Vec2 at = p._mainBody->GetPosition();
            p.setPosition(Vec2(at.x * 32, at.y * 32));
        }
        // The flag is read before the countdown below can clear it, so the frame in which the
        // countdown reaches zero still counts as grounded.
        if (p._groundedRecently) {
            p._jumping = false;
            p._inJump = false;
            p.isFalling = false;
            p._airTime = 0;
            p._jumpTime = std::min(p._jumpTime + 1.0f / 60, 10.0f);
        } else {
            p._airTime += 1.0f / 60;
            // Falling needs more than half a second in the air and a downward velocity, so a short
            // hop or the rising half of a jump does not count.
            p.isFalling = p._airTime > 0.5f && p._mainBody && p._mainBody->GetLinearVelocity().y < 0;
        }
        p._groundGraceCountdown -= 1;
        if (p._groundGraceCountdown <= 0) p._groundedRecently = false;
        tick(1.0f / 60);
    }
    void play(Player& p, int frames) {
        for (int i = 0; i < frames; ++i) playFrame(p);
    }
    float bodyHeight(const Player& p) const { return p._mainBody->GetPosition().y * 32; }

    std::unique_ptr<ContactListener> listener;
    std::shared_ptr<Controls> controls;
};

TEST_F(PlayerTest, StandsRunsAndJumps) {
    auto p = makePlayer();
    ASSERT_NE(p, nullptr);
    // Two seconds of frames let the drop from 65 points end and the body come to rest.
    play(*p, 120);
    const float standing = bodyHeight(*p);
    EXPECT_NEAR(standing, 19, 0.5f) << "the main body stands 19 points above the ground";
    EXPECT_TRUE(p->_groundedRecently);

    // Full input to the right: capped at 8 m/s, then the force adds 27.2/60.
    controls->rightButtonDown = true;
    play(*p, 60);
    // Ten frames in a row have to show about 8.453 m/s, which proves that the speed is held and
    // not just passed on the way up.
    for (int i = 0; i < 10; ++i) {
        playFrame(*p);
        EXPECT_NEAR(p->_mainBody->GetLinearVelocity().x, 8 + 27.2f / 60, 0.02f) << i;
    }
    EXPECT_TRUE(p->_facingRight);
    EXPECT_TRUE(p->isMoving);
    controls->rightButtonDown = false;
    // One second without input brings the player to rest and gives it more than the quarter second
    // on the ground that the jump below counts on.
    play(*p, 60);

    // A jump after a quarter second on the ground rises 67.7 points.
    controls->jumpButtonDown = true;
    float apex = standing;
    for (int i = 0; i < 60; ++i) {
        playFrame(*p);
        apex = std::max(apex, bodyHeight(*p));
    }
    controls->jumpButtonDown = false;
    EXPECT_NEAR(apex - standing, 67.7f, 2.0f);
}

TEST_F(PlayerTest, HeldJumpInTheAirStartsTheJetpack) {
    auto p = makePlayer();
    // The jetpack has to be there before the first landing, since it is the landing that fuels it.
    p->_hasJetpack = true;
    play(*p, 60);
    ASSERT_TRUE(p->jetpack._hasJetpackFuel) << "landing fuels the jetpack";
    controls->jumpButtonDown = true;
    int firstFlight = -1;
    float highest = 0;
    for (int i = 0; i < 120; ++i) {
        playFrame(*p);
        if (firstFlight < 0 && p->jetpack._isFlying) firstFlight = i;
        highest = std::max(highest, bodyHeight(*p));
        EXPECT_LE(p->_mainBody->GetLinearVelocity().y, 12.0f);
    }
    ASSERT_GE(firstFlight, 0);
    // A plain jump gains about 68 points, so a gain above 100 cannot come from the jump alone.
    EXPECT_GT(highest - 19, 100.0f) << "the flight lifts it above a plain jump";
    EXPECT_TRUE(playedSound("item_jetpack_start.aifc"));
}

TEST_F(PlayerTest, ThrowRequestsPostOneEventPerSlot) {
    auto p = makePlayer();
    std::vector<int> thrown;
    // The callback copies the number out of the event's user data at once, so the test keeps no
    // pointer to the payload after the event.
    auto listenerHandle = QMUtils::addCustomEventListenerCallWithEventCustom(
        "EVENT_PLAYER_THROW_BAIT", [&](EventCustom* e) { thrown.push_back(*static_cast<int32_t*>(e->getUserData())); });
    controls->inventoryItem1 = 18;
    controls->inventoryItem2 = 15;
    controls->throwRequested1 = controls->throwRequested2 = true;
    playFrame(*p);
    EXPECT_EQ(thrown, (std::vector<int>{18, 15}));
    EXPECT_FALSE(controls->throwRequested1);
    EXPECT_FALSE(controls->throwRequested2);
    // The buttons are not pressed again, so a second frame must add nothing: the first one cleared
    // both requests.
    playFrame(*p);
    EXPECT_EQ(thrown.size(), 2u);
}

TEST_F(PlayerTest, KnockedOutAimsButNeitherMovesShootsNorJumps) {
    auto p = makePlayer();
    play(*p, 60);
    controls->addWeapon(4);
    p->knockOut(0);
    ASSERT_TRUE(p->_stunned);
    p->_previousAimAngle = 30;
    controls->rightButtonDown = true;
    controls->fireButtonDown = true;
    controls->jumpButtonDown = true;
    // At 8 m/s a running player would cover about 85 points in the 20 frames below, so the
    // tolerance of 1 point tells standing from running.
    const float x = p->getPositionX();
    play(*p, 20);
    // Checked again because the results below mean nothing if the stun had already worn off during
    // the 20 frames.
    ASSERT_TRUE(p->_stunned);
    EXPECT_FLOAT_EQ(p->aimRequested, 30);
    EXPECT_EQ(p->shotsRequested, 0);
    EXPECT_EQ(p->weaponRequested, -3);
    EXPECT_NEAR(p->getPositionX(), x, 1.0f);
    EXPECT_NEAR(bodyHeight(*p), 19, 1.0f);
    EXPECT_FALSE(controls->isJumping()) << "the jump press was consumed";
    // Only the stun is lifted. Weapon 4 and the held fire button must take effect in the next
    // frame without a new press.
    p->_stunned = false;
    playFrame(*p);
    EXPECT_EQ(p->weaponRequested, 4);
    EXPECT_GE(p->shotsRequested, 1);
}

TEST_F(PlayerTest, WithoutItsControlsThePlayerStillFallsAndStands) {
    auto p = makePlayer();
    p->setControls(nullptr);
    play(*p, 120);
    EXPECT_NEAR(bodyHeight(*p), 19, 0.5f);
    EXPECT_EQ(p->shotsRequested, 0);
}

TEST_F(PlayerTest, PositionHistoryKeepsFourteen) {
    auto p = makePlayer();
    EXPECT_EQ(p->getRecentDisplacement(3), Vec2(0, 0));
    for (int i = 0; i < 20; ++i) {
        p->setPosition(Vec2(float(i), 0));
        p->recordPosition();
    }
    EXPECT_EQ(p->_positionHistory.size(), 14u);
    p->setPosition(Vec2(30, 0));
    // After the records 0 to 19, asking for 3 measures from 18, the second newest, which gives 30
    // - 18 = 12. Asking for 1 gives zero.
    EXPECT_EQ(p->getRecentDisplacement(3), Vec2(30 - 18, 0));
    EXPECT_EQ(p->getRecentDisplacement(1), Vec2(0, 0));
}

TEST_F(PlayerTest, AReplayInAFreshWorldRepeatsEveryFrame) {
    auto run = [this] {
        // The same seed for both runs makes every std::rand call return the same sequence.
        std::srand(1);
        auto ownWorld = std::make_unique<b2World>(b2Vec2(0, -25));
        ActorPhysics::installWorldHooks(ownWorld.get());
        auto ownLevel = Level::create(ownWorld.get());
        ownLevel->addBoxGround(Vec2(0, -64), Vec2(2000, 64), 1);
        scene->addChild(ownLevel.get());
        ContactListener ownListener(ownLevel);
        ownWorld->SetContactListener(&ownListener);
        b2World* saved = world.release();
        // playFrame works on the fixture's world and controls, so the run lends it its own. Two
        // unique_ptrs now hold the same world until the release below, and nothing in between may
        // reset either of them.
        world.reset(ownWorld.get());
        auto ownControls = Controls::create();
        scene->addChild(ownControls.get());
        std::swap(controls, ownControls);
        std::vector<float> trace;
        {
            auto p = Player::create(world.get(), Vec2(0, 65), 1, 9, 0);
            ownLevel->addChild(p.get(), 10);
            p->setControls(controls);
            p->_speedFactor = 8;
            p->setPartsGravityScale(1.3f);
            p->_hasJetpack = true;
            for (int frame = 0; frame < 300; ++frame) {
                controls->rightButtonDown = frame > 30 && frame < 150;
                controls->leftButtonDown = frame > 200 && frame < 260;
                controls->jumpButtonDown = (frame > 60 && frame < 100) || frame > 220;
                playFrame(*p);
                const b2Vec2 at = p->_mainBody->GetPosition();
                const b2Vec2 v = p->_mainBody->GetLinearVelocity();
                // Five floats a frame, 1500 for the 300 frames: x, y, both velocities and the fuel
                // used.
                trace.insert(trace.end(), {at.x, at.y, v.x, v.y, p->jetpack._jetpackFuelUsed});
            }
            // The bodies belong to the run's own world, so they have to go while that world is
            // still alive and installed.
            p->removeFromParent();
            p->destroyBodyPartBodies();
        }
        std::swap(controls, ownControls);
        ownControls->removeFromParent();
        // Released and not reset, because ownWorld still owns this world and would otherwise
        // delete it a second time.
        world.release();
        world.reset(saved);
        ownWorld->SetContactListener(nullptr);
        ownLevel->removeFromParent();
        drainPool();
        ownLevel.reset();
        ActorPhysics::forgetWorld(ownWorld.get());
        return trace;
    };
    const std::vector<float> first = run();
    const std::vector<float> second = run();
    ASSERT_EQ(first.size(), second.size());
    // Comparing bytes is stricter than comparing floats: even 0 and -0 would count as a
    // difference. The size check above keeps memcmp inside both arrays.
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
    // The script did move it: right, up with the jetpack, and back left.
    float highest = 0;
    // Starting at 1 in steps of 5 picks the y of each frame, in metres.
    for (size_t i = 1; i < first.size(); i += 5) highest = std::max(highest, first[i]);
    EXPECT_GT(highest * 32, 60.0f);
}

TEST_F(PlayerTest, KnockOutsCostHitPointsAndEmptyTheBar) {
    auto p = makePlayer();
    play(*p, 30);
    // Set before the bar is attached, so that the totals read afterwards include it: 2 + 1 = 3
    // points and three dots.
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
    p->stunEnded();
    p->dizzyEnded();
    // With stun, dizziness and cooldown cleared by hand, the pause between touches is the one
    // thing left to refuse the second touch.
    p->_stunCooldown = 0;
    p->knockOutOnTouch();
    EXPECT_EQ(p->_hitPoints, 1) << "a second touch within 2 s does nothing";
    // 130 frames are about 2.17 s, just past the 2 s pause. The third touch then takes 2 from 1
    // and stops at 0.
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
        void (PlayerReactions::*reaction)();
        int lost;
        bool pauses;
    } rows[] = {{&PlayerReactions::poisonedByMud, 2, true},
                {&PlayerReactions::hitByLightning, 2, false},
                {&PlayerReactions::hitBySoundWave, 2, false}};
    for (const auto& r : rows) {
        auto p = makePlayer();
        p->setHealthBar(nullptr);
        // Ten points leave room for the full cost, so the loss is not cut off at zero. They are
        // written after setHealthBar so that this call cannot change them.
        p->_maxHitPoints = p->_hitPoints = 10;
        PlayerReactions& reactions = *p;
        (reactions.*r.reaction)();
        EXPECT_TRUE(p->_stunned);
        EXPECT_EQ(p->_hitPoints, 10 - r.lost);
        EXPECT_EQ(p->_contactKnockOutBlocked, r.pauses);
        // keep still owns the player, so it does not disappear by itself. Its bodies must be gone
        // before the next row puts a player at the same spot.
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
    p->knockOut(0);
    EXPECT_FALSE(p->_stunned);
    EXPECT_TRUE(p->_dizzy);
    EXPECT_EQ(p->_hitPoints, 1);
    EXPECT_TRUE(playedSound("knockout.aifc"));
    p->knockOut(3);
    EXPECT_EQ(p->_hitPoints, 1) << "refused until the recovery ends";

    auto q = makePlayer();
    q->setHealthBar(nullptr);
    // The key is switched on after q was created, so the protection cannot come from a value read
    // at creation.
    QMNSUD::setBool(QMNSUD::getInstance(), "LEVEL_10_TUTORIALS_START_3", true);
    for (int kind : {0, 3, 8, 11, 12}) q->knockOut(kind);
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
    p->damageDone(5);
    EXPECT_EQ(p->immortalHitPoints, 1) << "nothing hurts before the first respawn";
    p->_canBeHurt = true;
    int respawned = 0;
    auto handle = QMUtils::addCustomEventListenerCallWithEventCustom("EVENT_PLAYER_SPAWNED_AGAIN",
                                                                     [&](EventCustom*) { ++respawned; });
    p->damageDone(2);
    EXPECT_EQ(respawned, 1);
    EXPECT_EQ(p->immortalHitPoints, 1);
    EXPECT_FALSE(p->_canBeHurt);
    // These loops call tick alone, with no physics step from the test, so the body's place follows
    // from the respawn sequence: high up after 20 ticks, at the start point after 110, and open to
    // damage again after 260.
    for (int i = 0; i < 20; ++i) tick(1.0f / 60);
    EXPECT_NEAR(p->_mainBody->GetPosition().y * 32, 1300, 1.0f) << "waits high above the level";
    for (int i = 0; i < 90; ++i) tick(1.0f / 60);
    EXPECT_NEAR(p->_mainBody->GetPosition().x * 32, 40, 1.0f);
    EXPECT_NEAR(p->_mainBody->GetPosition().y * 32, 60, 1.0f);
    EXPECT_FALSE(p->_canBeHurt);
    for (int i = 0; i < 150; ++i) tick(1.0f / 60);
    EXPECT_TRUE(p->_canBeHurt);
    // _canBeHurt is true again here, so it must be _isImmortal that stops the second respawn.
    p->_isImmortal = true;
    p->damageDone(5);
    EXPECT_EQ(respawned, 1);
}

TEST_F(PlayerTest, JetpackAndBossNoticesToggle) {
    auto p = makePlayer();
    p->showJetpack();
    EXPECT_TRUE(p->_hasJetpack);
    p->hideJetpack();
    EXPECT_FALSE(p->_hasJetpack);
    p->_threatIcon = QMUtils::createSpriteFromFrame("empty.png");
    p->showThreatIcon();
    EXPECT_TRUE(p->_threatIcon->isVisible());
    p->hideThreatIcon();
    EXPECT_FALSE(p->_threatIcon->isVisible());
    p->showSealIcon(); // no icon: nothing
}

TEST_F(PlayerTest, DeallocationIsAnnouncedOnce) {
    int announced = 0;
    auto handle = QMUtils::addCustomEventListenerCallWithEventCustom("EVENT_PLAYER_DEALLOCATED",
                                                                     [&](EventCustom*) { ++announced; });
    {
        // Created directly, because makePlayer would leave a reference in keep and the player
        // would outlive this block.
        auto p = Player::create(world.get(), Vec2(300, 100), 1, 10, 0);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->_accessoryId, 0) << "the robot wears no accessory";
        EXPECT_FLOAT_EQ(p->_footFriction, 5.0f);
        EXPECT_FLOAT_EQ(p->jetpack._jetpackFuelCapacity, 60);
        EXPECT_FLOAT_EQ(p->jetpack._jetpackHeatFactor, 0.5f);
        EXPECT_NE(p->_challengeIndicator, nullptr);
        EXPECT_FALSE(p->_challengeIndicator->isVisible());
        p->destroyBodyPartBodies();
    }
    drainPool();
    EXPECT_EQ(announced, 1);
}

} // namespace
} // namespace gx::test
