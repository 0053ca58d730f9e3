/*
 * Drives the shared character base class through a minimal actor with one box body, checking
 * water, stun, turning, spawn holes, death, speed limits, events and ropes. Each test makes its
 * actors with makeActor, which puts them in the level and in `keep`, then sets fields directly and
 * calls update, or tick where a scheduled action has to run. At frame factor 1 timers and steps
 * can be counted in whole updates. The later tests cover ownership: bodies and joints belong to
 * the Box2D world, so actors, parts and harpoons must drop their raw pointers when these are
 * destroyed.
 */
#include "game/world/actors/ActorWorldFixture.h"

#include "engine/base/EventCustom.h"
#include "engine/renderer/GLProgramStateCache.h"
#include "engine/scene/Sprite.h"
#include "game/world/actors/Actor.h"
#include "game/core/shell/QMUtils.h"
#include "game/world/actors/RopeDrawData.h"
#include "game/world/actors/ActorBodyPart.h"
#include "game/world/objects/LevelObjects.h"

#include <cmath>

namespace gx::test {
namespace {

// The least character: one dynamic box as its main body.
class BoxActor : public Actor {
public:
    // The actor must already be owned by a shared_ptr when this runs, since shared_from_this is
    // called below; makeActor therefore allocates first and initialises second. World, kind and
    // body are set before init, and the position after it. Positions are in pixels and bodies in
    // metres at 32 pixels each, so y = 100 puts the body at 3.125 m.
    bool initWithWorld(b2World* w, Vec2 position, int kind) {
        _world = w;
        _actorKind = kind;
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.fixedRotation = true;
        def.position.Set(position.x / 32, position.y / 32);
        _mainBody = w->CreateBody(&def);
        b2PolygonShape box;
        box.SetAsBox(0.3f, 0.5f);
        _mainBody->CreateFixture(&box, 1.0f);
        if (!init()) return false;
        setPosition(position);
        auto part = ActorBodyPart::create(shared_from_this(), _mainBody, nullptr);
        // The cast to Node comes before the conversion to an integer, so code reading the user
        // data must convert back to Node first: a base subobject may have a different address from
        // the whole object. Box2D stores only the number, and `_bodyParts` is what keeps the part
        // alive.
        _mainBody->GetUserData().pointer = reinterpret_cast<uintptr_t>(static_cast<gx::Node*>(part.get()));
        _bodyParts.push_back(part);
        return true;
    }
};

class ActorTest : public ActorWorldFixture {
protected:
    // Three owners hold the actor afterwards: `keep`, the level and the caller's pointer. A test
    // that wants it gone has to release them all.
    std::shared_ptr<BoxActor> makeActor(Vec2 position, int kind) {
        auto actor = Actor::allocate<BoxActor>();
        EXPECT_TRUE(actor->initWithWorld(world.get(), position, kind));
        keep.push_back(actor);
        level->addChild(actor);
        return actor;
    }
};

TEST_F(ActorTest, IdsCountUpAndInitSetsTheDocumentedStart) {
    auto a = makeActor(Vec2(0, 100), 2);
    auto b = makeActor(Vec2(50, 100), 2);
    // Only the difference between two actors is checked, so the result does not depend on how many
    // were created before.
    EXPECT_EQ(b->_actorId, a->_actorId + 1);
    EXPECT_EQ(b->_creationIndex, a->_creationIndex + 1);
    EXPECT_FLOAT_EQ(a->_flipProgress, 1.0f);
    EXPECT_EQ(a->_hitPoints, 20);
    EXPECT_EQ(a->_disablingEquipment, -1);
    ASSERT_NE(a->_stunHolder, nullptr);
    EXPECT_FALSE(a->_stunHolder->isVisible());
    EXPECT_EQ(a->_stunHolder->getChildrenCount(), 3u);
    EXPECT_EQ(a->noiseEventName(), "MADE_NOISE" + std::to_string(a->_actorId));
}

// The scene change's purge drops the program states nobody holds; the tint
// an actor keeps for its freezing is its own to hold while it lives, and
// goes with it.
TEST_F(ActorTest, FreezeTintStaysThroughAPurgeWhileItsActorLives) {
    auto actor = makeActor(Vec2(0, 100), 2);
    GLProgramState* tint = actor->_freezeTintState;
    ASSERT_NE(tint, nullptr);
    GLProgramStateCache* cache = GLProgramStateCache::getInstance();
    // The count includes this actor's tint. The first purge must leave it unchanged, so the count
    // also relies on no other state in the cache being unheld at this point.
    const size_t held = cache->size();
    cache->removeUnusedGLProgramState();
    ASSERT_EQ(cache->size(), held) << "the living actor's tint was dropped";
    // Its parts are drawn with it.
    Sprite* part = Sprite::create();
    ASSERT_NE(part, nullptr);
    actor->addChild(part);
    actor->applyFreezeTint();
    EXPECT_EQ(part->getGLProgramState(), tint);

    // All owners are released in turn: the level, `keep`, the local pointer and finally the pool.
    // If one of them still held the actor, its tint would survive the purge and the count would
    // not fall by one.
    level->removeChild(actor.get());
    keep.clear();
    actor.reset();
    drainPool();
    cache->removeUnusedGLProgramState();
    EXPECT_EQ(cache->size(), held - 1) << "the tint outlived its actor";
}

TEST_F(ActorTest, WaterEntryAndDepthColour) {
    useWaterLevel(0);
    // The player arrives below the surface falling at 8 m/s.
    auto player = makeActor(Vec2(0, -35), 1);
    player->_mainBody->SetLinearVelocity(b2Vec2(1, -8));
    player->update(1 / 60.f);
    EXPECT_TRUE(player->_inWater);
    EXPECT_FALSE(player->_waterSurfaceCrossed); // the first update only places it
    EXPECT_FLOAT_EQ(player->_mainBody->GetLinearVelocity().y, -2.0f);
    EXPECT_FLOAT_EQ(player->_jumpSpeed, 12.0f * 0.45f);
    EXPECT_FLOAT_EQ(player->_mainBody->GetGravityScale(), 0.5f);
    const Color3B colour = player->getColor();
    // At 35 pixels down the tint is half of the deep colour checked below. Red loses 25 of its 50
    // and green 17.5 of its 35, giving 230 and 237 once the fraction is dropped.
    EXPECT_EQ(colour.r, 230);
    EXPECT_EQ(colour.g, 237);
    EXPECT_EQ(colour.b, 255);

    // Leaving the water is a crossing; the jump speed comes back.
    player->setPosition(Vec2(0, 10));
    player->update(1 / 60.f);
    EXPECT_FALSE(player->_inWater);
    EXPECT_TRUE(player->_waterSurfaceCrossed);
    EXPECT_FLOAT_EQ(player->_jumpSpeed, 12.0f);
    EXPECT_EQ(player->getColor().r, 255);

    // Deep down a zombie is (205, 220, 255), damped, and its fall is capped.
    auto zombie = makeActor(Vec2(0, -200), 2);
    // The fall starts faster than the cap, so the expected -6.5 can only come from the update.
    zombie->_mainBody->SetLinearVelocity(b2Vec2(0, -9));
    zombie->update(1 / 60.f);
    EXPECT_EQ(zombie->getColor().r, 205);
    EXPECT_EQ(zombie->getColor().g, 220);
    EXPECT_FLOAT_EQ(zombie->_mainBody->GetLinearDamping(), 2.0f);
    EXPECT_FLOAT_EQ(zombie->_mainBody->GetLinearVelocity().y, -6.5f);
}

// No water level is installed, so depth alone must not tint. At -300 the actor is lower than the
// zombie that gets the full deep colour in the water test.
TEST_F(ActorTest, DryLevelNeverTints) {
    auto actor = makeActor(Vec2(0, -300), 2);
    actor->update(1 / 60.f);
    EXPECT_FALSE(actor->_inWater);
    EXPECT_EQ(actor->getColor().r, 255);
    EXPECT_EQ(actor->getColor().g, 255);
}

TEST_F(ActorTest, KnockOutStunsOnceAndCoolsDown) {
    auto actor = makeActor(Vec2(0, 100), 2);
    actor->knockOut();
    EXPECT_TRUE(actor->_stunned);
    EXPECT_TRUE(actor->_dizzy);
    EXPECT_TRUE(playedSound("knockout.aifc"));
    // The length of the dizziness varies within 200 to 299 frames, so the test checks the range
    // and then works from the value actually drawn.
    EXPECT_GE(actor->_dizzyTimer, 200);
    EXPECT_LT(actor->_dizzyTimer, 300);
    // No accessory: the stars circle as long as the dizziness lasts.
    EXPECT_FLOAT_EQ(actor->_stunTimer, float(actor->_dizzyTimer));
    EXPECT_TRUE(actor->_stunHolder->isVisible());

    const float timer = actor->_stunTimer;
    actor->knockOut();
    EXPECT_FLOAT_EQ(actor->_stunTimer, timer); // refused while stunned

    // Run the stun out: star 3 shrinks first and is gone before star 1.
    bool star3GoneWhileStar1Shown = false;
    int frames = 0;
    // The limit of 400 lies above the longest possible stun, so a timer that never ran out would
    // fail the frame count below instead of hanging the test.
    while (actor->_stunned && frames < 400) {
        actor->update(1 / 60.f);
        ++frames;
        if (!actor->_stunStar3->isVisible() && actor->_stunStar1->isVisible()) star3GoneWhileStar1Shown = true;
    }
    // Each update takes one frame off the timer at frame factor 1, so a stun of 250 ends on the
    // 250th update; a fractional timer needs one more update to get past its last part.
    EXPECT_EQ(frames, int(std::ceil(timer)));
    EXPECT_TRUE(star3GoneWhileStar1Shown);
    EXPECT_FALSE(actor->_stunHolder->isVisible());

    // Within the 60-frame cooldown a new knock-out is refused.
    actor->update(1 / 60.f);
    actor->knockOut();
    EXPECT_FALSE(actor->_stunned);
    // With the update made before the refused attempt this is 61 frames, just past the cooldown of
    // 60.
    for (int i = 0; i < 60; ++i) actor->update(1 / 60.f);
    // Clearing the dizziness by hand leaves the cooldown as the only thing this last knock-out
    // examines.
    actor->_dizzy = false;
    actor->knockOut();
    EXPECT_TRUE(actor->_stunned);
}

TEST_F(ActorTest, KnockOutRefusedInBlockingStates) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; each one sets a
        // single field on a fresh actor, so a refusal can be put down to that field alone.
        void (*set)(Actor&);
    };
    const Case cases[] = {
        {"harpooned", [](Actor& a) { a._harpooned = true; }},
        {"in spawn hole", [](Actor& a) { a._inSpawnHole = true; }},
        {"immobilized", [](Actor& a) { a._immobilized = true; }},
        {"dead", [](Actor& a) { a._dead = true; }},
        {"cooling down", [](Actor& a) { a._stunCooldown = 1; }},
    };
    for (const Case& c : cases) {
        auto actor = makeActor(Vec2(0, 100), 2);
        c.set(*actor);
        actor->knockOut();
        EXPECT_FALSE(actor->_stunned) << c.name;
    }
}

TEST_F(ActorTest, TurningSkipsTheMiddleOfTheScale) {
    struct Case {
        int kind;
        float step;
    };
    // Progress runs from 1 down to 0, so kind 1 takes five updates at 0.2 and kind 2 takes ten at
    // 0.1.
    for (const Case c : {Case{1, 0.2f}, Case{2, 0.1f}}) {
        auto actor = makeActor(Vec2(0, 100), c.kind);
        actor->setFacingDirection(false);
        int frames = 0;
        while (actor->_flipping && frames < 100) {
            const float before = actor->_flipProgress;
            actor->update(1 / 60.f);
            ++frames;
            // The step is measured only while the turn is still going on, because the last one may
            // be cut short when progress is held at 0.
            if (actor->_flipping) {
                EXPECT_NEAR(before - actor->_flipProgress, c.step, 1e-5f);
            }
            const float sx = actor->getScaleX();
            // The horizontal scale must jump from 0.875 straight to -0.875, so that the figure is
            // never drawn nearly edge-on. The small margin lets the two limits themselves pass.
            EXPECT_FALSE(sx > -0.875f + 1e-5f && sx < 0.875f - 1e-5f) << sx;
        }
        EXPECT_GE(frames, int(std::lround(1.0f / c.step)));
        // One extra frame is allowed, since repeated subtraction of 0.1 or 0.2 in float may leave
        // a tiny remainder above 0.
        EXPECT_LE(frames, int(std::lround(1.0f / c.step)) + 1);
        EXPECT_FLOAT_EQ(actor->_flipProgress, 0.0f);
        EXPECT_FLOAT_EQ(actor->getScaleX(), -1.0f);
    }
}

TEST_F(ActorTest, RisingAndSinkingEdges) {
    auto place = SpawnPoint::create(Vec2(100, 0), 0, false);
    ASSERT_NE(place, nullptr);
    place->jumpAllowed = false;
    struct Case {
        float start;
        float speed;
        bool removed;
        bool risen;
    };
    // Exactly 0.8 keeps rising and exactly 0 keeps the pose.
    const Case rising[] = {{0.7f, 0.1f, false, false},
                           {0.75f, 0.1f, false, true},
                           {0.1f, -0.1f, false, false},
                           {0.05f, -0.1f, true, false}};
    for (const Case& c : rising) {
        auto actor = makeActor(Vec2(0, 100), 2);
        actor->setEscapePlace(place);
        actor->_inSpawnHole = true;
        actor->_holeProgress = c.start;
        actor->updateRising(c.speed);
        EXPECT_EQ(actor->_readyForRemoval, c.removed) << c.start;
        EXPECT_EQ(!actor->_inSpawnHole, c.risen) << c.start;
        // The place stays taken while the actor is still in the hole, and is freed by either
        // ending, whether it has risen or is removed.
        EXPECT_EQ(place->occupied, !(c.removed || c.risen)) << c.start;
        // All cases share one place, so it is given back here even where the step itself did not
        // free it; otherwise the next case would start with it occupied.
        actor->releaseEscapePlace();
    }
    // Sinking ends past 1: 0.9 + 0.1 only reaches the limit and keeps the place, 0.95 + 0.1 = 1.05
    // goes beyond it.
    const Case sinking[] = {{0.9f, 0.1f, false, false}, {0.95f, 0.1f, true, false}};
    for (const Case& c : sinking) {
        auto actor = makeActor(Vec2(0, 100), 2);
        actor->setEscapePlace(place);
        actor->_holeProgress = c.start;
        actor->updateSinking(c.speed);
        EXPECT_EQ(actor->_readyForRemoval, c.removed) << c.start;
        EXPECT_EQ(place->occupied, !c.removed);
        actor->releaseEscapePlace();
    }
}

TEST_F(ActorTest, DeathSchedulesRemovalOnce) {
    auto actor = makeActor(Vec2(0, 100), 2);
    // Stunned first, so that the check below shows death ending a stun in progress.
    actor->knockOut();
    actor->actorDied();
    actor->_hitPoints = 5; // a second death must not touch anything
    actor->actorDied();
    EXPECT_TRUE(actor->_dead);
    EXPECT_EQ(actor->_hitPoints, 5);
    EXPECT_FALSE(actor->_stunned);
    // The removal is scheduled, so whole frames are run with tick instead of calling update on the
    // actor. It has not happened after 3.9 s and must have by 246 frames, or 4.1 s.
    for (int i = 0; i < 234; ++i) tick(1 / 60.f); // 3.9 s
    EXPECT_FALSE(actor->_readyForRemoval);
    for (int i = 0; i < 12; ++i) tick(1 / 60.f);
    EXPECT_TRUE(actor->_readyForRemoval);
}

TEST_F(ActorTest, SpeedLimitTable) {
    struct Case {
        int kind;
        bool inWater;
        float vx;
        float expected;
    };
    const Case cases[] = {
        {2, false, 12, 10}, {2, false, -12, -10}, {2, false, 9, 9}, {2, true, 12, 8.3f}, {1, true, 12, 8.0f},
    };
    // The surface is placed far below the actor and `_inWater` is set by hand; no update runs in
    // this test that could work the flag out again from the position.
    useWaterLevel(-1000);
    for (const Case& c : cases) {
        auto actor = makeActor(Vec2(0, 100), c.kind);
        actor->_speedFactor = 10;
        actor->_inWater = c.inWater;
        actor->_mainBody->SetLinearVelocity(b2Vec2(c.vx, 3));
        // The return value is the horizontal speed from before the limit, 12 for a body cut to 10.
        // The sign is kept, and the vertical speed must not change.
        EXPECT_FLOAT_EQ(actor->limitSpeed(), c.vx);
        EXPECT_NEAR(actor->_mainBody->GetLinearVelocity().x, c.expected, 1e-4f) << c.kind << " " << c.vx;
        EXPECT_FLOAT_EQ(actor->_mainBody->GetLinearVelocity().y, 3);
    }
}

TEST_F(ActorTest, NoiseAndSwitchEventsCarryTheActor) {
    auto actor = makeActor(Vec2(0, 100), 2);
    float heard = 0;
    Actor* who = nullptr;
    // The event name contains the actor's id, so the listener hears this actor alone. The payload
    // is read inside the callback and only its values are taken out. They are checked straight
    // after makeNoise, which relies on the event being delivered during that call.
    auto noise = QMUtils::addCustomEventListenerCallWithEventCustom(actor->noiseEventName(), [&](EventCustom* e) {
        auto* payload = static_cast<ActorNoiseEvent*>(e->getUserData());
        heard = payload->strength;
        who = payload->actor.get();
    });
    actor->makeNoise(3.5f);
    EXPECT_FLOAT_EQ(heard, 3.5f);
    EXPECT_EQ(who, actor.get());

    int switches = 0;
    auto sw = QMUtils::addCustomEventListenerCallWithVoid(actor->switchContainerEventName(), [&] { ++switches; });
    actor->switchContainer();
    EXPECT_EQ(switches, 0); // only from a masked container
    actor->_inMaskedContainer = true;
    actor->switchContainer();
    EXPECT_EQ(switches, 1);
}

TEST_F(ActorTest, DestroyedBodiesClearStoredRopesAndParts) {
    auto actor = makeActor(Vec2(0, 100), 2);
    // An anchor body tied to the actor by two ropes and a scene rope.
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(3, 5);
    b2Body* anchor = world->CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = 0.1f;
    anchor->CreateFixture(&circle, 1);
    // Initialize sets the lengths from the present distance, so the limits are written after it.
    // With no stiffness there is no spring, and the joint acts like a rope that pulls only at its
    // greatest length.
    auto rope = [&](float length) {
        b2DistanceJointDef jd;
        jd.Initialize(anchor, actor->_mainBody, anchor->GetPosition(), actor->_mainBody->GetPosition());
        jd.minLength = 0;
        jd.maxLength = length;
        jd.stiffness = 0;
        return static_cast<b2DistanceJoint*>(world->CreateJoint(&jd));
    };
    actor->addRope(HarpoonRopeJointData::create(rope(4)));
    actor->addRope(HarpoonRopeJointData::create(rope(5)));
    actor->_sceneRopeJoint = rope(6);
    ASSERT_EQ(actor->_ropes.size(), 2u);

    // The world destroys the joints with the body it is told to destroy.
    world->DestroyBody(anchor);
    // Box2D frees the attached joints together with the body, so every stored pointer to them must
    // be cleared, the two added ropes as well as the scene rope.
    EXPECT_EQ(actor->_activeRope, nullptr);
    EXPECT_EQ(actor->_sceneRopeJoint, nullptr);
    EXPECT_TRUE(actor->_ropes.empty());
    actor->update(1 / 60.f); // no dangling rope to shorten
    step();

    // Destroying the actor's own body clears the part and the actor.
    auto part = actor->_bodyParts[0];
    // Goes through ActorPhysics, and both holders of the raw pointer, the part and the actor, must
    // lose it.
    ActorPhysics::destroyBody(world.get(), actor->_mainBody);
    EXPECT_EQ(part->_body, nullptr);
    EXPECT_EQ(actor->_mainBody, nullptr);
    // Without a body setting a velocity must do nothing, and the speed limit reports 0.
    actor->setVelocity(1, 1);
    EXPECT_FLOAT_EQ(actor->limitSpeed(), 0);
}

TEST_F(ActorTest, AnActorAndItsHarpoonKeptPastTheirWorldForgetItsBodies) {
    auto actor = makeActor(Vec2(0, 100), 2);
    // `fire` also puts the harpoon in `keep`, so both `keep` and the local pointer are released
    // below.
    auto harpoon = fire(0, Vec2(-100, 100), 0);
    actor->_harpoon = harpoon;
    auto part = actor->_bodyParts[0];
    b2BodyDef def;
    def.position.Set(3, 5);
    b2Body* anchor = world->CreateBody(&def);
    b2DistanceJointDef jd;
    jd.Initialize(anchor, actor->_mainBody, anchor->GetPosition(), actor->_mainBody->GetPosition());
    actor->_sceneRopeJoint = static_cast<b2DistanceJoint*>(world->CreateJoint(&jd));

    // The scene deletes its world while the actor is still held elsewhere.
    ActorPhysics::forgetWorld(world.get());
    // The world still exists here, but the pointers must already be null: the actor outlives the
    // world and could not tell later that its body had been freed.
    EXPECT_EQ(actor->_mainBody, nullptr);
    EXPECT_EQ(part->_body, nullptr);
    EXPECT_EQ(actor->_sceneRopeJoint, nullptr);
    EXPECT_EQ(harpoon->_body, nullptr);
    keep.clear();
    harpoon.reset();
    // The level leaves the scene before the world is deleted. TearDown runs afterwards with
    // `level` already empty, which is why it tests the pointer first.
    level->removeFromParent();
    level.reset();
    world.reset();
    // Going last, neither touches the freed world.
    actor.reset();
}

TEST_F(ActorTest, RopeShortensAndReelsFaster) {
    auto actor = makeActor(Vec2(0, 100), 2);
    b2BodyDef def;
    def.position.Set(3, 5);
    b2Body* anchor = world->CreateBody(&def);
    b2DistanceJointDef jd;
    jd.Initialize(anchor, actor->_mainBody, anchor->GetPosition(), actor->_mainBody->GetPosition());
    jd.minLength = 0;
    jd.maxLength = 2;
    jd.stiffness = 0;
    actor->addRope(HarpoonRopeJointData::create(world->CreateJoint(&jd)));
    actor->update(1 / 60.f);
    // One update takes 0.05 m off the rope, from 2 to 1.95; with fast reeling it is three times
    // that, 0.15 m, giving 1.80.
    EXPECT_NEAR(actor->_activeRope->GetMaxLength(), 1.95f, 1e-5f);
    actor->_fastReel = true;
    actor->update(1 / 60.f);
    EXPECT_NEAR(actor->_activeRope->GetMaxLength(), 1.80f, 1e-5f);
    // It never goes below 0.15 m on its own.
    for (int i = 0; i < 100; ++i) actor->update(1 / 60.f);
    EXPECT_GT(actor->_activeRope->GetMaxLength(), 0.0f);
    EXPECT_LE(actor->_activeRope->GetMaxLength(), 0.15f + 1e-5f);
    EXPECT_EQ(actor->_ropes.size(), 1u);
}

} // namespace
} // namespace gx::test
