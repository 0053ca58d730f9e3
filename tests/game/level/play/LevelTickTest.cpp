// The level's per-frame logic: hazards striking the player, push areas, traps
// and baits, the bait the player stands at, zombie alarms, spawn holes, the
// view layer and the ambient loops. The tick is called directly; the game
// frame counter picks the frames of the thinned steps.

#include "game/level/play/LevelWorldFixture.h"

#include "engine/scene/ClippingNode.h"
#include "game/world/objects/Bait.h"
#include "game/world/objects/LevelActionArea.h"
#include "game/world/objects/LevelObjects.h"
#include "game/world/objects/LevelHazard.h"
#include "game/world/objects/SoundEmitter.h"
#include "game/world/objects/SpawnPoint.h"
#include "game/world/objects/Trap.h"

#include <gtest/gtest.h>

namespace gx::test {
namespace {

// Sets up a small level, puts objects straight into its lists, runs single ticks and reads what
// they changed. The helpers fill the same lists the tick walks, so a hazard or bait made here is
// handled as if the game had added it. Which steps of a tick run depends on the frame counter,
// which the two tick helpers set before every call; a test often ticks once off the step and once
// on it to show that the step waits. Tests that go through a table build a new level for each case
// and take it down again at the end of the loop.
class LevelTickTest : public LevelWorldFixture {
protected:
    // A frame whose counter is a multiple of every thinning step (2, 3, 5,
    // 6, 10) or of none of them.
    void tickOnEveryStep() {
        // The counter is set again on every call, so two calls in a row both land on a frame where
        // all the steps run.
        GameState::getInstance()->frameCounter = 30;
        level->levelTick(1 / 60.f);
    }
    void tickOnNoStep() {
        // Seven leaves a remainder with each of the steps, so only the work done on every frame
        // takes place.
        GameState::getInstance()->frameCounter = 7;
        level->levelTick(1 / 60.f);
    }
    // The default age of 10 is past the five frames a hazard needs before it can strike. The hit
    // rectangle is set by hand to 20 points on either side of the hazard and 40 upwards, so a test
    // can work out from the position alone whether it reaches the player.
    std::shared_ptr<LevelHazard> hazardAt(Vec2 at, float age = 10) {
        auto hazard = qm_node_allocator<LevelHazard>::create();
        EXPECT_NE(hazard, nullptr);
        hazard->setPosition(at);
        hazard->_hitRect = Rect(-20, 0, 40, 40);
        hazard->_age = age;
        effects->addEffectChildWithZOrder(hazard, 100);
        level->_levelHazards.push_back(hazard);
        return hazard;
    }
    // The bait takes its serial from the level's own counter and goes into both lists, as a thrown
    // one does, because the tick has to remove it from both.
    std::shared_ptr<Bait> baitAt(Vec2 at) {
        auto bait = Bait::create(world.get(), at, true, 15, level->_nextBaitId++, false, 0);
        EXPECT_NE(bait, nullptr);
        holder->addChild(bait.get(), 5);
        level->_baits.push_back(bait);
        level->_pickableItems.push_back(bait);
        return bait;
    }
    // The recorded effects pile up over a whole test, so callers compare the count before and
    // after a tick.
    int playerHits() const {
        return int(std::count_if(effects->effects.begin(), effects->effects.end(),
                                 [](const auto& e) { return e.kind == "playerHit"; }));
    }
    // The player's main body, its velocity set (m/s).
    void setPlayerVelocity(float vx, float vy) { player->_mainBody->SetLinearVelocity(b2Vec2(vx, vy)); }
    Vec2 playerVelocity() const {
        const b2Vec2 v = player->_mainBody->GetLinearVelocity();
        return Vec2(v.x, v.y);
    }
};

TEST_F(LevelTickTest, AHazardTouchingThePlayerStrikesOnlyWhenOldEnoughAndThePlayerCanBeHit) {
    struct Case {
        const char* name;
        float age;
        float dx;     // hazard x from the player
        bool stunned; // the player is knocked out already
        bool fierce;
        bool strikes;
    };
    // The age limit is inclusive: 4.9 frames is too young and exactly 5 strikes. A fierce hazard
    // throws the player just as far as a plain one.
    const Case cases[] = {
        {"from the right", 10, 10, false, false, true},
        {"from the left", 10, -10, false, false, true},
        {"fierce", 10, 10, false, true, true},
        {"younger than five frames", 4.9f, 10, false, false, false},
        {"exactly five frames", 5, 10, false, false, true},
        {"the player is knocked out", 10, 10, true, false, false},
        {"out of reach", 10, 400, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeLevel();
        makePlayer(Vec2(0, 65));
        ASSERT_NE(player->_mainBody, nullptr);
        // The hazard is placed from the physics body, turned from metres into points, and not from
        // the player's node.
        const Vec2 body(player->_mainBody->GetPosition().x * 32, player->_mainBody->GetPosition().y * 32);
        // The lower edge of the hazard's rectangle is level with the lower edge of the player's
        // bounds, so only dx decides whether the two overlap. At 10 they do, at 400 they do not.
        auto hazard = hazardAt(Vec2(body.x + c.dx, body.y + player->_bodyBounds.origin.y), c.age);
        hazard->_kind = SharkHazard;
        // Open jaws: a strike is a bite that sounds.
        hazard->_biteTimer = 1;
        hazard->_summoned = c.fierce;
        player->_stunned = c.stunned;
        // A speed other than zero tells a push that is added from one that replaces the old speed,
        // and gives the shark something to lead by.
        setPlayerVelocity(3, -1);
        const int hitsBefore = playerHits();
        played.clear();
        tickOnNoStep();
        const auto bites = std::count(played.begin(), played.end(), "shark_bite.aifc");
        EXPECT_EQ(hazard->_targetPoint, player->getPosition()) << "every hazard chases the player";
        // The body's 3 and -1 m/s become 96 and -32 points per second.
        EXPECT_EQ(hazard->_targetVelocity, Vec2(3 * 32, -1 * 32)) << "a shark leads the player";
        EXPECT_EQ(bites, c.strikes ? 1 : 0);
        EXPECT_EQ(playerHits(), hitsBefore + (c.strikes ? 1 : 0));
        if (c.strikes) {
            EXPECT_TRUE(player->_stunned);
            // The hit throws him: a jump pending, none started, ten frames
            // of reaction.
            EXPECT_TRUE(player->_jumpPending);
            EXPECT_FALSE(player->_jumpStarted);
            EXPECT_EQ(player->_postHitFrames, 10);
            // The sideways push of 10 m/s away from the hazard is added to the speed he had: 3 -
            // 10 = -7 when hit from the right and 3 + 10 = 13 from the left.
            EXPECT_FLOAT_EQ(playerVelocity().x, c.dx > 0 ? 3 - 10 : 3 + 10);
            // Upwards the speed is replaced, not added to: the fall of -1 would otherwise leave 9.
            EXPECT_FLOAT_EQ(playerVelocity().y, 10);
        } else {
            // A player already knocked out stays so, but the hit starts no new reaction and does
            // not change his speed.
            EXPECT_EQ(player->_stunned, c.stunned);
            EXPECT_EQ(player->_postHitFrames, 0);
            EXPECT_FLOAT_EQ(playerVelocity().x, 3);
        }
        // The level leaves the scene and is let go before the player, and the pool is drained
        // last, so the next case starts without objects from this one.
        level->removeFromParent();
        level.reset();
        player->removeFromParent();
        player.reset();
        drainPool();
    }
}

TEST_F(LevelTickTest, AFallenTrapLeavesAndTheTrapAfterItIsStillHandled) {
    makeLevel(-1000, 1000);
    makePlayer(Vec2(0, 65));
    const Rect bounds(-1000, -200, 2000, 1400);
    auto fallen = TrapFlyingIce::create(world.get(), Vec2(0, 300), true, bounds, false, 0);
    auto next = TrapFlyingIce::create(world.get(), Vec2(100, 300), true, bounds, false, 0);
    ASSERT_NE(fallen, nullptr);
    ASSERT_NE(next, nullptr);
    // The falling trap goes in first, so removing it moves the other into its place in the list. A
    // loop that stepped on after the removal would skip that one for a frame.
    for (const auto& trap : {fallen, next}) {
        holder->addChild(trap.get(), 5);
        level->_traps.push_back(trap);
        level->_pickableItems.push_back(trap);
    }
    // At -51 the trap is gone in one tick, although the bounds it was given reach down to -200.
    fallen->setPositionY(-51);
    tickOnNoStep();
    EXPECT_EQ(level->_traps, (std::vector<std::shared_ptr<Trap>>{next}));
    EXPECT_EQ(level->_pickableItems.size(), 1u);
    EXPECT_FLOAT_EQ(next->_target.x, player->getPositionX()) << "the trap after it got its target this frame";
    // The trap aims at the middle of the player's height, not at his feet.
    EXPECT_FLOAT_EQ(next->_target.y, player->getPositionY() + player->_bodyBounds.size.height / 2);
}

TEST_F(LevelTickTest, ThePlayerIsOfferedOnlyANearBaitHeFaces) {
    struct Case {
        float dx, dy;
        bool facingRight;
        bool offered;
    };
    // The pairs close in on the limits. Ahead of the player 35 is near enough and 37 is not; in
    // height 19 is and 20 is not. A bait 10 behind him counts only once he faces it.
    const Case cases[] = {
        {20, 0, true, true},  {-10, 0, true, false}, {-10, 0, false, true}, {35, 0, true, true},
        {37, 0, true, false}, {10, 20, true, false}, {10, 19, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy << (c.facingRight ? " right" : " left"));
        makeLevel();
        makePlayer(Vec2(0, 65));
        player->_facingRight = c.facingRight;
        auto bait = baitAt(player->getPosition() + Vec2(c.dx, c.dy));
        bait->setPosition(player->getPosition() + Vec2(c.dx, c.dy));
        tickOnNoStep();
        // Comparing both sides as true or false covers the refused cases too: there the player's
        // target must not be this bait.
        EXPECT_EQ(player->_targetBait == bait, c.offered);
        level->removeFromParent();
        level.reset();
        player->removeFromParent();
        player.reset();
        drainPool();
    }
}

TEST_F(LevelTickTest, AnEatenBaitShrinksAwayAndLeavesTheLists) {
    makeLevel();
    makePlayer(Vec2(0, 65));
    auto eaten = baitAt(Vec2(300, 40));
    auto fallen = baitAt(Vec2(-300, 40));
    auto lying = baitAt(Vec2(500, 40));
    // One bait is finished and the next lies one point below the level's lower edge. They are
    // neighbours in the list, so the tick has to remove two in a row and still keep the third.
    eaten->setFinished();
    fallen->setPositionY(level->_levelMin.y - 1);
    tickOnNoStep();
    // Both lists lose the baits in the same tick, so a bait that is still shrinking can no longer
    // be found in them.
    EXPECT_EQ(level->_baits, (std::vector<std::shared_ptr<Bait>>{lying}));
    EXPECT_EQ(level->_pickableItems, (std::vector<std::shared_ptr<Node>>{lying}));
    EXPECT_NE(eaten->getParent(), nullptr) << "it shrinks first";
    frames(10);
    EXPECT_EQ(eaten->getParent(), nullptr);
    EXPECT_EQ(fallen->getParent(), nullptr);
    EXPECT_NE(lying->getParent(), nullptr);
}

TEST_F(LevelTickTest, SpawnHolesLearnThePlayerAndTheBaitsEveryFifthFrame) {
    makeLevel();
    makePlayer(Vec2(0, 65));
    auto active = level->addSpawnPoint(Vec2(200, 0), true, true, nullptr, 0);
    auto inactive = level->addSpawnPoint(Vec2(-200, 0), false, true, nullptr, 0);
    // Set beforehand, so that finding it false later shows the tick cleared it and did not merely
    // leave it alone.
    inactive->baitVisible = true;
    active->facingRight = true;
    // The bait lies 200 points to the right of the active hole, the side that hole faces.
    auto bait = baitAt(Vec2(400, 20));
    bait->setPosition(Vec2(400, 20));
    tickOnNoStep();
    EXPECT_FALSE(active->baitVisible) << "not on this frame";
    tickOnEveryStep();
    EXPECT_EQ(active->playerPosition, player->getPosition());
    EXPECT_TRUE(active->baitVisible);
    EXPECT_TRUE(active->baitTarget);
    EXPECT_EQ(active->baitTargetPosition, bait->getPosition());
    EXPECT_EQ(level->_nearestBaitSpawnPoint, active);
    // An inactive hole is told of no bait, and what it knew before is wiped.
    EXPECT_FALSE(inactive->baitVisible);

    // With every zombie running away the player is never noticed.
    level->_allZombiesRunAway = true;
    // The flag is raised by hand, so the next tick has to take it down and not just fail to raise
    // it.
    active->playerNear = true;
    tickOnEveryStep();
    EXPECT_FALSE(active->playerNear);
}

TEST_F(LevelTickTest, AZombieSeeingAScaredOneIsAlarmedOnTheTenthFrame) {
    makeLevel();
    makePlayer(Vec2(-800, 65));
    auto scared = makeZombie(Vec2(0, 60));
    auto near = makeZombie(Vec2(250, 60));
    // Within the 600 of the alarm but beyond the 300 a zombie sees a scared
    // one from.
    auto beyondSight = makeZombie(Vec2(-320, 60));
    auto far = makeZombie(Vec2(700, 60));
    for (const auto& z : {scared, near, beyondSight, far}) level->addZombie(z);
    // The scared zombie is marked by its awareness, set directly so that nothing has to frighten
    // it first.
    scared->_awareness = 2;
    // The two zombies to the right are turned left, towards the scared one. The far one is
    // therefore left out for its distance and not for looking the other way.
    near->_facingRight = false;
    far->_facingRight = false;
    tickOnNoStep();
    EXPECT_FALSE(near->_seesScaredZombie);
    tickOnEveryStep();
    EXPECT_TRUE(near->_seesScaredZombie);
    EXPECT_FALSE(beyondSight->_seesScaredZombie) << "more than 300 from the scared one's eyes";
    EXPECT_FALSE(far->_seesScaredZombie) << "more than 600 away";
    // A scared zombie does not set off its own alarm.
    EXPECT_FALSE(scared->_seesScaredZombie);
    // A scared zombie held by a harpoon alarms nobody.
    scared->_harpooned = true;
    tickOnEveryStep();
    // The flag was true after the last tenth frame, so it is worked out anew each time and falls
    // back when the cause is gone.
    EXPECT_FALSE(near->_seesScaredZombie);
}

TEST_F(LevelTickTest, TheViewLayerFollowsThePlayerAndHidesWhenItsFramesAreOver) {
    makeLevel();
    makePlayer(Vec2(120, 65));
    level->showViewlayer();
    ASSERT_NE(level->_viewLayerClip, nullptr);
    // Two frames are enough to see the count go 2, 1, 0, one for each tick, on frames where the
    // thinned steps do not run.
    level->_viewLayerFrames = 2;
    tickOnNoStep();
    EXPECT_EQ(level->_viewLayerClip->getPosition(), player->getPosition());
    EXPECT_EQ(level->_viewLayerFrames, 1);
    tickOnNoStep();
    EXPECT_EQ(level->_viewLayerFrames, 0);
    // Hiding is checked 70 frames after the count has reached 0, not in the same tick.
    frames(70);
    EXPECT_FALSE(level->_viewLayerClip->isVisible());
}

TEST_F(LevelTickTest, OnlyTheLevelsOwnEmittersFollowThePlayerAndOnlyOnEverySecondFrame) {
    makeLevel();
    makePlayer(Vec2(0, 65));
    // The two emitters differ only in the third argument, and both stand on the player, so
    // distance cannot explain why one plays and the other stays silent.
    auto own = level->addSoundEmitter(player->getPosition(), "amb_cooking.mp3", true, 1.0f, 400, 100);
    auto themes = level->addSoundEmitter(player->getPosition(), "amb_cooking.mp3", false, 1.0f, 400, 100);
    ASSERT_NE(own->_sound, nullptr);
    ASSERT_NE(themes->_sound, nullptr);
    tickOnNoStep();
    EXPECT_TRUE(own->_sound->isPaused());
    tickOnEveryStep();
    EXPECT_FALSE(own->_sound->isPaused());
    // With the player at the emitter's own position the sound has its full volume of 1.
    EXPECT_FLOAT_EQ(own->_currentVolume, 1.0f);
    EXPECT_TRUE(themes->_sound->isPaused());
}

TEST_F(LevelTickTest, TheFirstLevelPulsesTheAimHintOnceAZombieIsInTheSights) {
    struct Case {
        int levelNumber;
        bool target;
        bool pulses;
    };
    // The first case has both conditions, and each of the others lacks one: no target in level
    // 197, then a target in level 3.
    for (const Case c : {Case{197, true, true}, Case{197, false, false}, Case{3, true, false}}) {
        SCOPED_TRACE(testing::Message() << c.levelNumber << (c.target ? " with target" : ""));
        makeLevel();
        makePlayer(Vec2(0, 65));
        // The hint belongs to the controls, so the player needs a set of them before the tick can
        // pulse it.
        controls = Controls::create();
        scene->addChild(controls.get());
        player->setControls(controls);
        level->_levelInfo = LevelInfo::create();
        level->_levelInfo->levelNumber = c.levelNumber;
        if (c.target) level->_autoAimTarget = makeZombie(Vec2(300, 60));
        tickOnNoStep();
        EXPECT_FALSE(controls->isAimHintPulsing()) << "only on every fifth frame";
        level->_autoAimTarget = c.target ? level->_autoAimTarget : nullptr;
        // Five is a multiple of 5 but not of 2, 3, 6 or 10, so this frame shows that the hint
        // hangs on the fifth-frame step alone.
        GameState::getInstance()->frameCounter = 5;
        level->levelTick(1 / 60.f);
        EXPECT_EQ(controls->isAimHintPulsing(), c.pulses);
        level->removeFromParent();
        level.reset();
        player->removeFromParent();
        player.reset();
        drainPool();
    }
}

// The edge push areas: loose items in them speed back into the level, by 0.5
// a frame up to 10 m/s (an item already faster stays at 10); the player is
// nudged by 1.5625 a frame, a caught zombie by 3.125, a free zombie not at
// all. The level's left edge pushes right, the right edge left.
TEST_F(LevelTickTest, EdgePushAreasPushItemsAndActorsBackIntoTheLevel) {
    struct Case {
        const char* name;
        bool leftEdge;
        float itemVx;
        float expectedVx;
    };
    // At the left edge 2 becomes 2 + 0.5 = 2.5, while 14 comes down to the limit of 10 in a single
    // frame. The right edge gives the same numbers with the sign turned.
    const Case cases[] = {
        {"left edge, slow item", true, 2, 2.5f},
        {"left edge, fast item", true, 14, 10},
        {"right edge, slow item", false, -2, -2.5f},
        {"right edge, fast item", false, -14, -10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeLevel();
        const float x = c.leftEdge ? -1000 : 1000;
        auto area = level->addEdgePushArea(Vec2(x, 0), c.leftEdge);
        ASSERT_NE(area, nullptr);
        ASSERT_EQ(level->_pushAreas.size(), 1u);
        // Everything is placed 50 points in from the edge, on the level's side, where the push
        // area reaches it.
        const float inside = c.leftEdge ? x + 50 : x - 50;
        makePlayer(Vec2(inside, 65));
        // The scene gives the player its speed limit and the frame places
        // the node on its body; here both are done by hand.
        player->setSpeedFactor(8);
        player->setPosition(Vec2(inside, 65));
        auto freeZombie = makeZombie(Vec2(inside, 60));
        auto caught = makeZombie(Vec2(inside, 60));
        level->addZombie(freeZombie);
        level->addZombie(caught);
        // This flag is the only difference between the two zombies, so it alone accounts for one
        // being pushed and the other not.
        caught->_immobilized = true;
        level->dropCoin(Vec2(inside, 40), 10);
        ASSERT_FALSE(level->_pickableItems.empty());
        auto* coin = dynamic_cast<GraphicItem*>(level->_pickableItems.back().get());
        ASSERT_NE(coin, nullptr);
        ASSERT_NE(coin->_body, nullptr);
        // The upward speed of 3 is there to show that the push changes x and leaves y as it was.
        coin->_body->SetLinearVelocity(b2Vec2(c.itemVx, 3));
        // Starting from rest, the speed read after the tick is the push itself. The list is typed
        // as Actor so that the player and both zombies share one loop.
        for (const auto& a :
             {std::shared_ptr<Actor>(player), std::shared_ptr<Actor>(freeZombie), std::shared_ptr<Actor>(caught)})
            a->_mainBody->SetLinearVelocity(b2Vec2(0, 0));
        tickOnNoStep();
        EXPECT_FLOAT_EQ(coin->_body->GetLinearVelocity().x, c.expectedVx);
        EXPECT_FLOAT_EQ(coin->_body->GetLinearVelocity().y, 3) << "the fall is kept";
        // Box2D does not move a sleeping body, so an item must be awake for the push to carry it.
        EXPECT_TRUE(coin->_body->IsAwake());
        const float sign = c.leftEdge ? 1.0f : -1.0f;
        // 1.5625 m/s is 50 points per second, and the caught zombie's 3.125 is 100.
        EXPECT_FLOAT_EQ(player->_mainBody->GetLinearVelocity().x, sign * 1.5625f);
        EXPECT_FLOAT_EQ(caught->_mainBody->GetLinearVelocity().x, sign * 3.125f);
        EXPECT_FLOAT_EQ(freeZombie->_mainBody->GetLinearVelocity().x, 0);
        level->removeFromParent();
        level.reset();
        player->removeFromParent();
        player.reset();
        // The fixture's own list of kept objects is emptied too, before the pool is drained, so
        // that it does not carry objects over into the next case.
        keep.clear();
        drainPool();
    }
}

// Every shooter aims each frame (at nothing while no zombie is in play) and
// scans for pick-ups when its countdown runs out: at once, then after 4.8
// frames.
TEST_F(LevelTickTest, ShootersAimEveryFrameAndScanForPickUpsOnTheirCountdown) {
    makeLevel();
    makePlayer(Vec2(0, 65));
    player->setFacingImmediately(true);
    // Angle and position are given values the tick would not leave behind, so the checks below
    // show that both were overwritten.
    player->assistedAimAngle = 45;
    player->_aimTargetPosition = Vec2(5, 5);
    tickOnNoStep();
    EXPECT_FLOAT_EQ(player->assistedAimAngle, -1) << "no zombie in play";
    // With nothing to aim at, the angle becomes -1 and the position a point far outside any level
    // used here, so neither can pass for a real target.
    EXPECT_EQ(player->_aimTargetPosition, Vec2(-10000, -10000));
    EXPECT_FLOAT_EQ(level->_pickupScanCountdown, 4.8f) << "the first frame scans";

    auto zombie = makeZombie(Vec2(300, 60));
    // The zombie stands 300 points ahead on the side the player faces. One ordinary frame is
    // enough to aim at it, with none of the thinned steps due.
    level->addZombie(zombie);
    tickOnNoStep();
    EXPECT_EQ(level->_autoAimTarget, zombie);
    EXPECT_NE(player->assistedAimAngle, -1.0f);
    EXPECT_EQ(player->_aimTargetPosition, zombie->getPosition());

    // A coin old enough to take, under the player: taken on the next scan.
    level->dropCoin(player->getPosition(), 10);
    auto coin = level->_pickableItems.back();
    static_cast<GraphicItem*>(coin.get())->_lifetime = 30;
    int ticks = 0;
    // The limit of ten ticks ends the loop even if the coin is never taken; the count then fails
    // the check instead of the test hanging.
    while (std::find(level->_pickableItems.begin(), level->_pickableItems.end(), coin) != level->_pickableItems.end() &&
           ticks < 10) {
        tickOnNoStep();
        ++ticks;
    }
    EXPECT_EQ(ticks, 5) << "4.8 counted down by 1 a frame, scanned on the fifth";
}
} // namespace
} // namespace gx::test
