// The contact rules through real world steps, branch by branch: what the
// player meets (poison, lightning, a sound wave, a thrown weapon, a bubble, a
// trap), what traps meet, loose items bouncing, the shots that pass
// surfboards and balloons; and what a projectile does to level objects,
// bubbles, baits, hazards, surfboards, breakables, wooden ground and the
// characters it pierces, sticks in or glances off their armour.

#include "game/world/actors/HumanoidFixture.h"
#include "game/level/play/PlayerFixture.h"

#include "game/world/actors/ContactListener.h"
#include "game/data/save/GameDataRecords.h"
#include "game/world/objects/LevelObjects.h"
#include "game/world/level/PhysicsUtils.h"
#include "game/world/zombies/ZombieSoundWave.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>

namespace gx::test {
namespace {

// Forwards every callback to the game's listener and counts the contacts it
// leaves disabled.
struct ContactRecorder : b2ContactListener {
    // The recorder doesn't own this pointer and forwards through it without a null test, so SetUp
    // must fill it before the world takes its first step.
    ContactListener* inner = nullptr;
    // This is a running total over the whole test. A test that wants the count of a single shot
    // sets it back to zero first, as the hazard rows do.
    int disabledAtBegin = 0;
    int disabledAtPreSolve = 0;
    // Each body's velocity as the rules leave it, before the solver.
    std::map<b2Body*, b2Vec2> velocityAfterBegin;
    // The game's rules run first, and only then are the enabled flag and the velocities read, so
    // both show what the rules decided. Reading before the forwarding call would record the state
    // in which the bodies arrived.
    void BeginContact(b2Contact* contact) override {
        inner->BeginContact(contact);
        if (!contact->IsEnabled()) ++disabledAtBegin;
        // Both bodies are noted, since either side of the pair may be the shot. A later contact of
        // the same body overwrites its entry, so the map holds the velocity after the latest
        // contact that began.
        for (b2Body* body : {contact->GetFixtureA()->GetBody(), contact->GetFixtureB()->GetBody()})
            velocityAfterBegin[body] = body->GetLinearVelocity();
    }
    void EndContact(b2Contact* contact) override { inner->EndContact(contact); }
    // Box2D calls this only for solid contacts. A pair with a sensor goes through BeginContact and
    // EndContact alone, so it can't add to this count.
    void PreSolve(b2Contact* contact, const b2Manifold* old) override {
        inner->PreSolve(contact, old);
        if (!contact->IsEnabled()) ++disabledAtPreSolve;
    }
    void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override { inner->PostSolve(contact, impulse); }
};

// The fixture places the recorder between the world and the game's listener. Tests create nodes
// with object(), give them bodies with bodyFor(), and then step the real world, so the rules are
// reached through Box2D's own callbacks and never called directly.
class ContactRulesTest : public PlayerFixture {
protected:
    // The base SetUp has to come first, because the two lines after it use the listener and the
    // world.
    void SetUp() override {
        PlayerFixture::SetUp();
        recorder.inner = listener.get();
        // A b2World has a single listener slot, so the recorder takes the place of any listener
        // set before, and the game's rules still run because the recorder forwards to them. The
        // world stores a plain pointer; the recorder is a member and so lasts as long as the test.
        world->SetContactListener(&recorder);
    }
    ContactRecorder recorder;

    // Creates a node of the wanted type, hangs it in the level and holds a reference to it. No
    // physics body is made here; a test that needs contacts calls bodyFor() as well.
    template <class T>
    std::shared_ptr<T> object(Vec2 at = Vec2(0, 0)) {
        auto node = qm_node_allocator<T>::create();
        node->setPosition(at);
        level->addChild(node.get());
        // Bodies point to their node with a raw pointer, and some tests drop their own reference
        // at once, as the bait row does. This entry keeps the node alive for as long as a contact
        // may look it up.
        keep.push_back(node);
        return node;
    }

    // A body of the node: a box of half size `half` (points) centred at `at`.
    b2Body* bodyFor(gx::Node* node, Vec2 at, Vec2 half, b2BodyType type = b2_staticBody, bool sensor = false) {
        b2BodyDef def;
        def.type = type;
        // Callers give points and Box2D works in metres, at 32 points to the metre. A half size of
        // 20 points thus becomes 0.625 m, a box 1.25 m wide.
        def.position.Set(at.x / 32, at.y / 32);
        // Without gravity a dynamic body stays where the test put it, or keeps the velocity it was
        // given, until a contact changes it.
        def.gravityScale = 0;
        // The pointer is stored as a gx::Node*, the type of the parameter. It must be read back as
        // that same type, since with several base classes a pointer to a derived type may hold
        // another address.
        def.userData.pointer = reinterpret_cast<uintptr_t>(node);
        b2Body* body = world->CreateBody(&def);
        b2PolygonShape box;
        box.SetAsBox(half.x / 32, half.y / 32);
        b2FixtureDef fd;
        fd.shape = &box;
        fd.density = 1;
        // A sensor reports the overlap but gets no collision response, so any push or slowing seen
        // in a test with a sensor comes from the rules and not from the solver.
        fd.isSensor = sensor;
        // The objects projectiles meet carry their categories of the level.
        if (dynamic_cast<Surfboard*>(node) || dynamic_cast<ZombieBalloon*>(node) || dynamic_cast<ZombieBubble*>(node) ||
            dynamic_cast<LevelObject*>(node)) {
            // The casts are tried in order and the first match decides. The mask isn't set in this
            // branch, so it keeps Box2D's default of all categories. A node that matches no branch
            // keeps the default category as well.
            fd.filter.categoryBits = Ground;
        } else if (dynamic_cast<Bait*>(node)) {
            // A bait's own mask leaves projectiles out; the test lets them in
            // to reach the rule.
            fd.filter.categoryBits = ThrownItem;
        } else if (dynamic_cast<SceneryItem*>(node)) {
            fd.filter.categoryBits = Scenery;
            fd.filter.maskBits = CollisionMask::kScenery;
        } else if (dynamic_cast<BreakableSpawnObject*>(node)) {
            fd.filter.categoryBits = Trigger;
            fd.filter.maskBits = CollisionMask::kTriggerSet;
        } else if (dynamic_cast<LevelHazard*>(node)) {
            fd.filter.categoryBits = Hazard;
            fd.filter.maskBits = CollisionMask::kHazard;
        } else if (dynamic_cast<Trap*>(node)) {
            // A set trap's trigger: hazards meet only triggers and the ground.
            fd.filter.categoryBits = Trigger;
            fd.filter.maskBits = CollisionMask::kTriggerSet;
        }
        body->CreateFixture(&fd);
        return body;
    }

    // A zombie-like figure, held in place.
    std::shared_ptr<TestHumanoid> figure(Vec2 at, bool fixed = true) {
        // Builds the figure in the world, keeps it alive, adds it to the level and, unless told
        // otherwise, turns its two main bodies static. Static bodies take neither gravity nor
        // impulses, so a figure can hang at height 300 or be hit by a harpoon without moving,
        // while dynamic shots and traps still make contact with it.
        auto h = Actor::allocate<TestHumanoid>();
        // EXPECT is used because the ASSERT macros of GoogleTest return without a value and don't
        // compile in a function that returns something.
        EXPECT_TRUE(h->build(world.get(), at, 2, 5, false));
        keep.push_back(h);
        level->addChild(h.get());
        if (fixed)
            for (b2Body* b : {h->_mainBody, h->_upperBody}) b->SetType(b2_staticBody);
        return h;
    }

    // A standing player, unhurt and ready to be knocked out again.
    std::shared_ptr<Player> standingPlayer() {
        auto p = makePlayer();
        play(*p, 60);
        return p;
    }
    // Clears what a knock-out or a bubble leaves on the player, so that one player can serve all
    // rows of a table. Position, velocity and jump state aren't reset, which is why tests read the
    // position again or let the player run on for a while.
    void refresh(Player& p) {
        p._stunned = p._dizzy = false;
        p._stunCooldown = 0;
        p._contactKnockOutBlocked = false;
        p._slowed = false;
    }

    void steps(int n) {
        for (int i = 0; i < n; ++i) step();
    }
    b2Vec2 velocityOf(const std::shared_ptr<Bullet>& b) const { return b->_body->GetLinearVelocity(); }
};

// ------------------------------------------------------ what the player meets

TEST_F(ContactRulesTest, ThePlayerIsKnockedOutByPoisonLightningAndSoundWaves) {
    auto p = standingPlayer();
    const Vec2 at = p->getPosition();
    struct Row {
        const char* what;
        // The target is a parameter, so the same rows can run on the player first and on a zombie
        // afterwards.
        std::function<void(const std::shared_ptr<Actor>& target)> touch;
        bool knocksOutPlayer;
    };
    // The rows' lambdas capture these two by reference, so they are declared before the table.
    // After a row has run, a null wave means that the row made none and the mask checks are
    // skipped.
    std::shared_ptr<ZombieSoundWave> wave;
    b2Body* waveBody = nullptr;
    const Row rows[] = {
        {"active poison",
         [&](const std::shared_ptr<Actor>& t) {
             auto pool = object<Poisons>();
             // This row differs from the next two by a single condition each: the second leaves
             // the flag as created, the third sets it but hides the pool. Together they show that
             // a pool has to be both active and visible.
             pool->_isActive = true;
             pool->_body = bodyFor(pool.get(), t->getPosition(), Vec2(10, 10), b2_staticBody, true);
         },
         true},
        {"poison not yet active",
         [&](const std::shared_ptr<Actor>& t) {
             auto pool = object<Poisons>();
             pool->_body = bodyFor(pool.get(), t->getPosition(), Vec2(10, 10), b2_staticBody, true);
         },
         false},
        {"hidden poison",
         [&](const std::shared_ptr<Actor>& t) {
             auto pool = object<Poisons>();
             pool->_isActive = true;
             pool->setVisible(false);
             pool->_body = bodyFor(pool.get(), t->getPosition(), Vec2(10, 10), b2_staticBody, true);
         },
         false},
        {"lightning",
         [&](const std::shared_ptr<Actor>& t) {
             auto bolt = object<ZombieLighting>();
             bodyFor(bolt.get(), t->getPosition(), Vec2(10, 10), b2_staticBody, true);
         },
         true},
        {"sound wave",
         [&](const std::shared_ptr<Actor>& t) {
             wave = object<ZombieSoundWave>();
             waveBody = wave->_body = bodyFor(wave.get(), t->getPosition(), Vec2(10, 10), b2_staticBody, true);
         },
         true},
    };
    for (const auto& row : rows) {
        refresh(*p);
        // Drops the test's own reference only; the node itself lives on in keep. Without this, the
        // mask check would run again on the wave of an earlier row.
        wave.reset();
        row.touch(p);
        // The bodies of earlier rows stay in the world, on top of the player. They are sensors, so
        // they report when an overlap begins and not while it lasts, and an old pool doesn't knock
        // the player out again in the next row.
        steps(2);
        EXPECT_EQ(p->_stunned, row.knocksOutPlayer) << row.what;
        if (wave) {
            EXPECT_EQ(waveBody->GetFixtureList()->GetFilterData().maskBits, 0) << "the wave touches nothing more";
        }
    }
    // None of them touches a zombie.
    auto zombie = figure(Vec2(at.x + 300, 19));
    // The second pass takes place 300 points to the right, well clear of the bodies, 20 points
    // wide, that the first pass left at the player.
    for (const auto& row : rows) {
        wave.reset();
        row.touch(zombie);
        steps(2);
        EXPECT_FALSE(zombie->_stunned) << row.what;
        if (wave) {
            EXPECT_NE(waveBody->GetFixtureList()->GetFilterData().maskBits, 0) << "a wave passing a zombie stays";
        }
    }
    // A pool that lands on the ground settles.
    auto pool = object<Poisons>();
    // The body is dynamic because Box2D makes no contact between two bodies if neither of them is
    // dynamic.
    pool->_body = bodyFor(pool.get(), Vec2(-300, 0), Vec2(10, 10), b2_dynamicBody, true);
    steps(2);
    // Landing doesn't make the pool active at once; it schedules the activation.
    EXPECT_TRUE(pool->isActivationScheduled());
}

TEST_F(ContactRulesTest, ThrownWeaponsKnockOutOnlyWhenFasterThanThree) {
    auto p = standingPlayer();
    // Kind 2 shows that the limit is strict: 5 m/s knocks out, while exactly 3 m/s counts as a hit
    // without a knock-out. Kind 5 at 8 m/s is marked for removal without hitting, and kind 1 at
    // the same speed does nothing at all.
    const struct {
        int weaponKind;
        float speed;
        bool knocksOut;
        bool hasHit;
        bool removed;
    } rows[] = {
        {2, 5.0f, true, true, false},  {2, 3.0f, false, true, false},  {2, 2.0f, false, true, false},
        {5, 8.0f, false, false, true}, {1, 8.0f, false, false, false},
    };
    for (const auto& row : rows) {
        refresh(*p);
        // Read anew for each row, because the impact of an earlier weapon may have moved the
        // player.
        const Vec2 at = p->getPosition();
        auto weapon = object<ThrownZombieWeapon>();
        weapon->_kind = row.weaponKind;
        // Starts touching distance away, so that the speed is the thrown one.
        b2Body* body = bodyFor(weapon.get(), Vec2(at.x - 30, at.y + 10), Vec2(6, 6), b2_dynamicBody, true);
        body->SetLinearVelocity(b2Vec2(row.speed, 0));
        // The loop ends at the first visible effect, so the flags are checked right after the
        // contact. The kind 1 row shows no effect and runs all 30 steps.
        for (int i = 0; i < 30 && !weapon->hasHit && !weapon->_readyForRemoval && !p->_stunned; ++i) step();
        SCOPED_TRACE("weapon " + std::to_string(row.weaponKind) + " at " + std::to_string(row.speed));
        EXPECT_EQ(p->_stunned, row.knocksOut);
        EXPECT_EQ(weapon->hasHit, row.hasHit);
        EXPECT_EQ(weapon->_readyForRemoval, row.removed);
        // Removes the body so that it can't touch the player in the next row. The node stays alive
        // in keep, which matters because Box2D reports the end of a touching contact while it
        // destroys the body.
        world->DestroyBody(body);
        // A weapon that has hit cannot knock out later.
        if (row.hasHit && !row.knocksOut) {
            // The new body starts on the player at 10 m/s, far above the limit of 3, so its speed
            // would be enough for a knock-out. It is hasHit that has to hold it back.
            weapon->hasHit = true;
            b2Body* again = bodyFor(weapon.get(), p->getPosition(), Vec2(6, 6), b2_dynamicBody, true);
            again->SetLinearVelocity(b2Vec2(10, 0));
            steps(2);
            EXPECT_FALSE(p->_stunned);
            world->DestroyBody(again);
        }
    }
}

TEST_F(ContactRulesTest, BubblesPushThePlayerAwayAndPopOnTrapParts) {
    auto p = standingPlayer();
    const Vec2 at = p->getPosition();
    // The node stands 20 points left of the player while its body lies right on him. The contact
    // therefore begins in the first step, and the direction away from the node is to the right,
    // which the velocity check below expects.
    auto bubble = object<ZombieBubble>(Vec2(at.x - 20, at.y));
    bodyFor(bubble.get(), at, Vec2(10, 10), b2_staticBody, true);
    step();
    EXPECT_TRUE(bubble->_popped);
    EXPECT_TRUE(p->_slowed) << "slowed for 12 frames";
    // The tolerance admits a timer that has already counted down once in the step: 12 and 11 both
    // pass, 10 doesn't.
    EXPECT_NEAR(p->_slowTimer, 12, 1.01f);
    EXPECT_GT(p->_mainBody->GetLinearVelocity().x, 5.0f) << "pushed away from the bubble";

    // A popped bubble pushes no more.
    refresh(*p);
    // Lets the speed from the first push die away; otherwise the check for less than 1 m/s below
    // would measure the old push.
    play(*p, 60);
    auto popped = object<ZombieBubble>(Vec2(p->getPositionX() - 20, p->getPositionY()));
    // Set before the body exists, so the very first contact already sees a popped bubble.
    popped->_popped = true;
    bodyFor(popped.get(), p->getPosition(), Vec2(10, 10), b2_staticBody, true);
    step();
    EXPECT_FALSE(p->_slowed);
    EXPECT_LT(std::fabs(p->_mainBody->GetLinearVelocity().x), 1.0f);

    // A zombie leaves a bubble whole; a trap part pops it.
    auto zombie = figure(Vec2(at.x + 300, 19));
    auto spared = object<ZombieBubble>();
    bodyFor(spared.get(), zombie->getPosition(), Vec2(10, 10), b2_staticBody, true);
    step();
    EXPECT_FALSE(spared->_popped);
    auto part = object<TrapPart>();
    bodyFor(part.get(), Vec2(at.x + 600, 300), Vec2(10, 10), b2_staticBody, false);
    auto burst = object<ZombieBubble>();
    // The trap part is static, so the bubble has to be dynamic for the two to make contact at all.
    // Both lie 300 points up and far to the right, away from the player and the zombie.
    bodyFor(burst.get(), Vec2(at.x + 600, 300), Vec2(10, 10), b2_dynamicBody, true);
    step();
    EXPECT_TRUE(burst->_popped);
}

// ------------------------------------------------------------------- traps

class TrapRulesTest : public ContactRulesTest {
protected:
    // Makes a trap that is ready to fire: armed, set long enough ago, and with its only fixture as
    // the trigger. Tests then spoil one of these conditions at a time. It is dynamic by default so
    // that it also meets static figures and hazards.
    template <class T = TrapNormal>
    std::shared_ptr<T> trapAt(Vec2 at, int kind, b2BodyType type = b2_dynamicBody, bool sensor = true) {
        auto trap = object<T>(at);
        trap->_kind = kind;
        trap->_armed = true;
        // Ten is old enough for the trap to act on the player. The young variant in the test below
        // uses 6, which is still too early.
        trap->_timeSinceSet = 10;
        trap->_body = bodyFor(trap.get(), at, Vec2(10, 10), type, sensor);
        // Contacts count only when they come through this fixture; with the pointer cleared, the
        // same overlap is ignored.
        trap->_triggerFixture = trap->_body->GetFixtureList();
        return trap;
    }
};

TEST_F(TrapRulesTest, TrapsOnThePlayer) {
    auto p = standingPlayer();
    play(*p, 30);
    // Kind 18 throws the player up; kind 26 catches it and knocks it out;
    // the tesla flying trap leaves it alone.
    const struct {
        int kind;
        // The column touched stands for a trap that fires without holding anyone. A catch fires
        // the trap too, which is why the check on _fired accepts either column.
        bool jumps, caught, stunned, touched;
    } rows[] = {{18, true, false, false, true}, {26, false, true, true, false}, {19, false, false, false, false}};
    for (const auto& row : rows) {
        refresh(*p);
        play(*p, 40);
        auto trap = trapAt(p->getPosition(), row.kind);
        step();
        SCOPED_TRACE("trap " + std::to_string(row.kind));
        EXPECT_EQ(p->_mainBody->GetLinearVelocity().y > 5, row.jumps);
        EXPECT_EQ(p->_jumpState == 10, row.jumps);
        EXPECT_EQ(p->_inJump, row.jumps);
        EXPECT_EQ(trap->isHolding(), row.caught);
        EXPECT_EQ(p->_stunned, row.stunned);
        EXPECT_EQ(trap->_fired, row.touched || row.caught);
        // The trap has to go before the next row starts at the same spot. The lines after it undo
        // the jump and the stun, which refresh() doesn't fully cover.
        world->DestroyBody(trap->_body);
        p->_inJump = false;
        p->_jumpState = 0;
        p->stunEnded();
    }
    // A trap that is young, disarmed or touched through another fixture
    // ignores the player.
    for (int variant = 0; variant < 3; ++variant) {
        refresh(*p);
        play(*p, 40);
        // Kind 26 caught the player in the table above, so if it holds nobody here, the one
        // condition changed below is the reason.
        auto trap = trapAt(p->getPosition(), 26);
        if (variant == 0) trap->_timeSinceSet = 6;
        if (variant == 1) trap->_armed = false;
        if (variant == 2) trap->_triggerFixture = nullptr;
        step();
        EXPECT_FALSE(trap->isHolding()) << variant;
        EXPECT_FALSE(p->_stunned) << variant;
        world->DestroyBody(trap->_body);
    }
}

TEST_F(TrapRulesTest, TrapsOnZombiesHazardsBubblesAndOtherTraps) {
    // A flying normal trap takes a zombie without pinning it; a harpooned
    // zombie is left alone.
    auto zombie = figure(Vec2(300, 19));
    // The kind is 19, and the catch leaves the zombie free to move. A rider caught by kind 18
    // further down is immobilized instead.
    auto flying = trapAt<TrapFlyingNormal>(zombie->getPosition(), 19);
    step();
    EXPECT_TRUE(flying->isHolding());
    EXPECT_FALSE(zombie->_immobilized);
    auto hooked = figure(Vec2(600, 19));
    hooked->_harpooned = true;
    auto normal = trapAt(hooked->getPosition(), 18);
    step();
    EXPECT_FALSE(normal->isHolding());

    // Hazards: a normal trap is marked touched and the hazard gives up; the
    // tesla flying trap shocks instead of being touched; a wolf (hazard kind
    // 4, alone or carrying) is never hit, and one that carries hands its
    // rider over.
    const struct {
        // In these rows touched again means fired without a catch. For the wolf that carries a
        // rider, both the flag and the hold are expected, though the hazard itself isn't marked as
        // hit.
        int trapKind;
        int kind;
        int behaviour;
        bool rider;
        bool touched, hazardHit, shock, caught;
    } rows[] = {
        {18, BatHazard, PatrollingFlyer, false, true, true, false, false},
        {19, BatHazard, PatrollingFlyer, false, false, true, true, false},
        {18, WolfHazard, MountWolf, true, true, false, false, true},
        {18, WolfHazard, MountWolf, false, true, false, false, false},
        {18, WolfHazard, LoneWolf, false, true, false, false, false},
        {18, SnakeHazard, GroundCrawler, false, true, true, false, false},
    };
    float x = 1000;
    for (const auto& row : rows) {
        // Nothing is destroyed between rows, so each gets its own place. Steps of 200 points keep
        // the boxes, at most 40 points wide, from meeting those of the row before.
        x += 200;
        played.clear();
        // The rider hangs 300 points below the hazard and never overlaps the trap. If the trap
        // ends up holding someone, it can only have got him through the hazard's _owner.
        auto rider = figure(Vec2(x, 300));
        auto hazard = object<LevelHazard>(Vec2(x, 600));
        hazard->_kind = row.kind;
        hazard->_behaviour = row.behaviour;
        if (row.rider) hazard->_owner = rider;
        bodyFor(hazard.get(), Vec2(x, 600), Vec2(20, 20));
        auto trap = trapAt(Vec2(x, 600), row.trapKind, b2_dynamicBody);
        step();
        SCOPED_TRACE("trap " + std::to_string(row.trapKind) + " hazard " + std::to_string(row.kind) + " behaviour " +
                     std::to_string(row.behaviour));
        EXPECT_EQ(trap->_fired, row.touched || row.caught);
        EXPECT_EQ(hazard->_hitByPlayer, row.hazardHit);
        EXPECT_EQ(playedSound("wpn_tesla_shock_1.mp3"), row.shock);
        EXPECT_EQ(trap->isHolding(), row.caught);
        EXPECT_EQ(rider->_immobilized, row.caught);
    }

    // A bubble pushes any trap away and pops, armed or not.
    auto idle = trapAt(Vec2(2400, 600), 18, b2_dynamicBody);
    // Bubbles act on a trap whether or not it could fire. This one is disarmed and is still pushed
    // to the right, away from the bubble's node at x = 2380.
    idle->_armed = false;
    auto bubble = object<ZombieBubble>(Vec2(2380, 600));
    bodyFor(bubble.get(), Vec2(2400, 600), Vec2(10, 10), b2_staticBody, true);
    step();
    EXPECT_TRUE(bubble->_popped);
    EXPECT_NEAR(idle->_body->GetLinearVelocity().x, 7.0f, 0.5f) << "pushed away with strength 7";

    // A normal trap touching a trap part hops only below 2 m/s upward.
    for (const float vy : {1.9f, 2.5f}) {
        // The speed also sets the place: 1.9 gives x = 2990 and 2.5 gives x = 3050. The two pairs
        // are 60 points apart, so boxes 20 points wide don't touch each other.
        auto part = object<TrapPart>();
        bodyFor(part.get(), Vec2(2800 + vy * 100, 600), Vec2(10, 10));
        auto trap = trapAt(Vec2(2800 + vy * 100, 600), 18, b2_dynamicBody, true);
        trap->_body->SetLinearVelocity(b2Vec2(0, vy));
        step();
        EXPECT_TRUE(trap->_fired) << vy;
        // The hop has to add more than 5 m/s. Rising at 1.9 the trap must end above 6.9, while at
        // 2.5 it must not go above 7.5. It fires in both cases.
        EXPECT_EQ(trap->_body->GetLinearVelocity().y > vy + 5, vy < 2.0f) << vy;
    }
}

// ----------------------------------------------- items and passing shots

// Records the bounces the contact rules report.
class BounceRecorder : public GraphicItem {
public:
    // Zero means that no bounce has been reported yet, and the loop in the test below relies on
    // that to know when to stop.
    int lastBounce = 0;
    void bounce(int direction) override { lastBounce = direction; }
};

TEST_F(ContactRulesTest, ItemsBounceOffTheGroundAndWalls) {
    level->addBoxGround(Vec2(500, 200), Vec2(16, 200), 1); // a wall, left face at x = 484
    // The ground is reported as 1 and a wall as 2. The circle has a radius of 0.25 m, or 8 points,
    // so the second item starts 484 - 440 - 8 = 36 points from the wall. The last item also
    // reaches the ground but isn't bouncy, so it reports nothing.
    const struct {
        Vec2 at;
        b2Vec2 velocity;
        bool bouncy;
        int bounce;
    } rows[] = {{Vec2(100, 40), b2Vec2(0, -8), true, 1},
                {Vec2(440, 100), b2Vec2(12, 0), true, 2},
                {Vec2(250, 40), b2Vec2(0, -8), false, 0}};
    for (const auto& row : rows) {
        auto item = object<BounceRecorder>();
        item->_isBouncy = row.bouncy;
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position.Set(row.at.x / 32, row.at.y / 32);
        def.gravityScale = 0;
        // The cast to gx::Node* comes before the integer cast, so that the stored address is the
        // one bodyFor() would store. Casting the item directly could store another address.
        def.userData.pointer = reinterpret_cast<uintptr_t>(static_cast<gx::Node*>(item.get()));
        item->_body = world->CreateBody(&def);
        b2CircleShape circle;
        circle.m_radius = 0.25f;
        b2FixtureDef fd;
        fd.shape = &circle;
        fd.density = 1;
        fd.restitution = 0.5f; // a coin keeps some of its speed
        item->_body->CreateFixture(&fd);
        item->_body->SetLinearVelocity(row.velocity);
        // Stops at the first report, so a second bounce can't overwrite it. The item that isn't
        // bouncy uses all 30 steps and must still show 0.
        for (int i = 0; i < 30 && !item->lastBounce; ++i) step();
        EXPECT_EQ(item->lastBounce, row.bounce) << row.at.x;
    }
}

TEST_F(ContactRulesTest, TeslaAndFreezerShotsPassSurfboardsAndEveryShotPassesBalloons) {
    const struct {
        int kind;
        bool balloon;
        bool passes;
        bool boardHit;
    } rows[] = {
        {7, false, true, false}, {8, false, true, false}, {0, false, false, true},
        {0, true, true, false},  {7, true, true, false},
    };
    float y = 300;
    for (const auto& row : rows) {
        // Each row flies in its own lane, 200 points above the last, because boards and balloons
        // stay in the world.
        y += 200;
        std::shared_ptr<Surfboard> board;
        std::shared_ptr<ZombieBalloon> balloon;
        // A board two metres thick: a shot that passes spends several
        // steps inside it.
        if (row.balloon) {
            balloon = object<ZombieBalloon>(Vec2(200, y));
            bodyFor(balloon.get(), Vec2(200, y), Vec2(32, 32));
        } else {
            board = object<Surfboard>(Vec2(200, y));
            bodyFor(board.get(), Vec2(200, y), Vec2(32, 32));
        }
        auto shot = fire(row.kind, Vec2(120, y), 25);
        steps(20);
        SCOPED_TRACE("kind " + std::to_string(row.kind) + (row.balloon ? " through a balloon" : " on a surfboard"));
        // The obstacle reaches from x = 168 to x = 232 and the shot starts at 120. A position
        // beyond 240 thus means that the shot came out on the far side and isn't just stuck
        // inside.
        const float x = shot->_body->GetPosition().x * 32;
        EXPECT_EQ(x > 240, row.passes) << x;
        if (balloon) {
            EXPECT_TRUE(balloon->_shotDown);
        }
        if (board) {
            EXPECT_EQ(board->_hitIntensity, row.boardHit ? 1.0f : 0.0f);
        }
        // Kind 8 counts as passing by its position, yet the contact has marked it to drop a
        // pickup.
        if (row.kind == 8) {
            EXPECT_TRUE(shot->_dropPickup) << "the freezer dart stops at the board";
        }
        // Brings the shot to rest so that it doesn't fly on into what later rows set up.
        shot->_stopped = true;
        shot->_body->SetLinearVelocity(b2Vec2(0, 0));
    }
}

// ------------------------------------------------------ projectile impacts

// Each shot flies right at 25 m/s into an object 60 points ahead, 300
// points above the ground, and the object's rule decides.
TEST_F(ContactRulesTest, ShotsIntoLevelObjectsBubblesBaitsAndBreakables) {
    struct Row {
        const char* what;
        int kind;
        std::function<void(Vec2 at)> make;
        std::function<void(const Bullet&)> check;
    };
    // The make functions fill these pointers and the check functions read them, all by reference.
    // They refer to the object made last, so a row's check must run before the next row's make.
    std::shared_ptr<LevelObject> crate;
    std::shared_ptr<ZombieBubble> bubble;
    std::shared_ptr<BreakableSpawnObject> breakable;
    auto makeCrate = [&](Vec2 at) {
        // The checks rely on a new crate having 10 hit points: a harpoon leaves 10 - 4 = 6, and a
        // tesla ball leaves all 10.
        crate = object<LevelObject>(at);
        crate->_body = bodyFor(crate.get(), at, Vec2(20, 20), b2_dynamicBody);
    };
    auto makeBubble = [&](Vec2 at) {
        bubble = object<ZombieBubble>(at);
        // The bubble is a sensor, so it can't stop or deflect the shot by collision. The speeds
        // checked below are the work of the rule alone.
        bodyFor(bubble.get(), at, Vec2(20, 20), b2_staticBody, true);
    };
    auto makeBait = [&](Vec2 at) { bodyFor(object<Bait>(at).get(), at, Vec2(20, 20)); };
    auto makeBreakable = [&](Vec2 at) {
        breakable = object<BreakableSpawnObject>(at);
        bodyFor(breakable.get(), at, Vec2(20, 20));
    };
    // What the dart rows have in common: the dart is out of action and has been marked to drop a
    // pickup.
    auto stoppedDart = [](const Bullet& b) {
        EXPECT_TRUE(b._dropPickup);
        EXPECT_TRUE(b._deactivated);
    };
    const Row rows[] = {
        {"harpoon into a crate", 0, makeCrate,
         [&](const Bullet&) {
             EXPECT_EQ(crate->_hitPoints, 10 - 4) << "the harpoon's damage";
             EXPECT_GT(crate->_body->GetLinearVelocity().x, 0) << "pushed along the shot";
             EXPECT_EQ(effects->countOf("bulletHit"), 1u);
         }},
        {"dart into a crate", 5, makeCrate, stoppedDart},
        {"freezer dart into a crate", 8, makeCrate,
         [&](const Bullet& b) {
             stoppedDart(b);
             EXPECT_TRUE(playedSound("freezer_gun_miss.aifc"));
         }},
        {"tesla ball into a crate", 7, makeCrate,
         [&](const Bullet& b) {
             EXPECT_FALSE(b._deactivated);
             EXPECT_EQ(crate->_hitPoints, 10);
         }},
        {"harpoon through a bubble", 0, makeBubble,
         [&](const Bullet& b) {
             EXPECT_TRUE(bubble->_popped);
             EXPECT_FALSE(b._deactivated) << "flies on";
             // With a speed of 25 the formula gives 0.2 * 25 + 120 = 125, so 100 is a cautious
             // lower limit that an unchanged harpoon stays far below.
             EXPECT_GT(b._body->GetLinearVelocity().Length(), 100.0f) << "0.2 v + 120 toward the bubble";
         }},
        {"dart through a bubble", 5, makeBubble,
         [&](const Bullet& b) {
             EXPECT_TRUE(bubble->_popped);
             stoppedDart(b);
             // Here the formula gives 0.2 * 25 + 30 = 35, compared with the 25 m/s at which the
             // dart was fired.
             EXPECT_NEAR(b._body->GetLinearVelocity().Length(), 35, 6) << "0.2 v + 30";
         }},
        {"tesla ball into a bubble", 7, makeBubble,
         [&](const Bullet& b) {
             EXPECT_TRUE(bubble->_popped);
             EXPECT_TRUE(b._deactivated);
             EXPECT_FALSE(b._dropPickup);
         }},
        {"harpoon into a bait", 0, makeBait,
         [&](const Bullet& b) {
             EXPECT_TRUE(b.hitBait) << "fast, tip first and aligned";
             EXPECT_TRUE(b._deactivated);
         }},
        {"dart into a bait", 5, makeBait, stoppedDart},
        {"tesla ball into a bait", 7, makeBait, [&](const Bullet& b) { EXPECT_FALSE(b._deactivated); }},
        {"harpoon into a breakable", 0, makeBreakable,
         [&](const Bullet& b) {
             EXPECT_TRUE(breakable->_breakRequested);
             EXPECT_EQ(breakable->_breakCause, 3);
             EXPECT_TRUE(b._deactivated);
             EXPECT_LT(b._body->GetLinearVelocity().Length(), 1.0f) << "stopped dead";
         }},
        {"dart into a breakable", 8, makeBreakable,
         [&](const Bullet& b) {
             stoppedDart(b);
             EXPECT_FALSE(breakable->_breakRequested);
         }},
    };
    float y = 300;
    for (const auto& row : rows) {
        y += 150;
        effects->effects.clear();
        played.clear();
        row.make(Vec2(260, y));
        // The last argument is the power of the shot. Its value of 4 is what the crate loses in
        // the first row.
        auto shot = fire(row.kind, Vec2(200, y), 25, 0, 4);
        steps(5);
        SCOPED_TRACE(row.what);
        row.check(*shot);
        shot->_stopped = true;
        shot->_body->SetLinearVelocity(b2Vec2(0, 0));
    }
    // A popped bubble lets a harpoon through untouched; a reeling harpoon
    // breaks nothing; a slow harpoon into anything else stops there.
    makeBubble(Vec2(260, 3000));
    // The flag is set after the body is made but before the first step, so the rule sees a popped
    // bubble at the first contact.
    bubble->_popped = true;
    auto through = fire(0, Vec2(200, 3000), 25, 0, 4);
    step();
    // The speed must still be 25; the kick of an unpopped bubble would have taken it to about 125.
    EXPECT_NEAR(through->_body->GetLinearVelocity().x, 25, 0.5f);
    makeBreakable(Vec2(260, 3200));
    auto reeling = fire(0, Vec2(200, 3200), 25, 0, 4);
    reeling->reeling = true;
    steps(3);
    EXPECT_FALSE(breakable->_breakRequested);
    auto slow = fire(0, Vec2(200, 3400), 15, 0, 4);
    // The body is centred at 240 and not at the node's 260, so its left face is at x = 220, just
    // 20 points ahead of where the shot starts.
    bodyFor(object<SceneryItem>(Vec2(260, 3400)).get(), Vec2(240, 3400), Vec2(20, 20));
    steps(8);
    EXPECT_TRUE(slow->_deactivated);
}

TEST_F(ContactRulesTest, ShotsIntoHazards) {
    // The column shielded sets _hasOwner, and behaviour 4 stands for an animal that carries a
    // rider. The carrying rows show the difference by shot: a harpoon passes without a hit, a
    // freezer dart hits, a plain dart is spent without a hit, and a tesla ball leaves both
    // unchanged.
    const struct {
        const char* what;
        int kind;
        int species;
        bool shielded;
        int behaviour;
        bool reeling;
        bool hazardHit, disabled, bounces, deactivated, electrocuted;
    } rows[] = {
        {"harpoon on a shielded wolf", 0, 4, true, 0, false, true, false, true, false, false},
        {"reeling harpoon on a shielded wolf", 0, 4, true, 0, true, false, false, false, false, false},
        {"harpoon into an animal", 0, 2, false, 0, false, true, true, false, false, false},
        {"harpoon into a carrying animal", 0, 2, false, 4, false, false, true, false, false, false},
        {"freezer into a carrying animal", 8, 2, false, 4, false, true, false, false, true, false},
        {"dart into a carrying animal", 5, 2, false, 4, false, false, false, false, true, false},
        {"dart into an animal", 5, 2, false, 0, false, true, false, false, true, false},
        {"tesla ball into an animal", 7, 2, false, 0, false, true, true, false, true, true},
        {"tesla ball into a carrying animal", 7, 2, false, 4, false, false, false, false, false, false},
    };
    auto data = GameData::getInstance();
    // Gives the gun enough stock for the tesla row that spends a ball. Hitting the free animal
    // costs one, so 10 becomes 9.
    data->getEquipmentData(7)->stock = 10;
    float y = 300;
    for (const auto& row : rows) {
        y += 150;
        played.clear();
        auto hazard = object<LevelHazard>(Vec2(260, y));
        hazard->_kind = row.species;
        hazard->_hasOwner = row.shielded;
        hazard->_behaviour = row.behaviour;
        level->_levelHazards.push_back(hazard);
        bodyFor(hazard.get(), Vec2(260, y), Vec2(20, 20));
        const int stock = data->getEquipmentData(7)->stock;
        // The recorder counts over the whole test, so without this reset a shot that passed in an
        // earlier row would make all later rows look disabled.
        recorder.disabledAtBegin = 0;
        auto shot = fire(row.kind, Vec2(200, y), 25, 0, 4);
        // Set between firing and the first step, so that the first contact already finds the shot
        // reeling.
        shot->reeling = row.reeling;
        steps(8);
        SCOPED_TRACE(row.what);
        const b2Vec2 v = shot->_body->GetLinearVelocity();
        EXPECT_EQ(hazard->_hitByPlayer, row.hazardHit);
        EXPECT_EQ(recorder.disabledAtBegin > 0, row.disabled) << "the shot passes the hazard";
        EXPECT_EQ(v.x < -5, row.bounces) << v.x;
        EXPECT_EQ(shot->_deactivated, row.deactivated);
        EXPECT_EQ(hazard->_shocked, row.electrocuted);
        if (row.electrocuted) {
            EXPECT_EQ(data->getEquipmentData(7)->stock, stock - 1) << "a tesla ball of the gun";
        }
        if (row.kind == 8) {
            EXPECT_TRUE(playedSound("freezer_gun_miss.aifc"));
        }
        // The sound is counted and not just looked up, because a shot that touches several
        // fixtures or steps through the hazard must still cause a single cry.
        if (row.hazardHit && row.kind != 7) {
            // One hit sound for the hazard, however many contacts the shot made.
            const char* cry = row.species == 4 ? "wolf_hurt_002.aifc" : "wpn_harpoon_hit_zombie_02.aifc";
            EXPECT_EQ(std::count(played.begin(), played.end(), cry), 1);
        }
        shot->_stopped = true;
        shot->_body->SetLinearVelocity(b2Vec2(0, 0));
        // Parks the shot far to the left at the height of its own row. A shot left inside a hazard
        // could begin new contacts and add to the counts of the next row.
        shot->_body->SetTransform(b2Vec2(-100, y / 32), 0);
    }
}

TEST_F(ContactRulesTest, HarpoonsBounceOffSurfboards) {
    auto board = object<Surfboard>(Vec2(260, 400));
    bodyFor(board.get(), Vec2(260, 400), Vec2(20, 20));
    auto shot = fire(0, Vec2(200, 400), 25, 0, 4);
    steps(3);
    EXPECT_EQ(board->_hitIntensity, 1.0f);
    EXPECT_EQ(effects->countOf("sparks"), 1u);
    EXPECT_EQ(effects->countOf("surfboardHit"), 1u);
    EXPECT_TRUE(shot->_touchedGround);
    // The bounce reverses the flight and keeps 0.7 of the speed: 25 becomes -17.5.
    EXPECT_NEAR(shot->_body->GetLinearVelocity().x, -0.7f * 25, 0.5f);
    EXPECT_TRUE(playedSound("wpn_harpoon_hit_rock_01.aifc"));
    // A registered or reeling harpoon does nothing more to a board.
    auto second = fire(0, Vec2(200, 600), 25, 0, 4);
    // This harpoon flies in a lane 200 points higher with a fresh board, so an intensity of 0
    // isn't a matter of what the first shot did.
    second->reeling = true;
    auto other = object<Surfboard>(Vec2(260, 600));
    bodyFor(other.get(), Vec2(260, 600), Vec2(20, 20));
    steps(3);
    EXPECT_EQ(other->_hitIntensity, 0.0f);
}

TEST_F(ContactRulesTest, ShotsIntoWood) {
    level->addBoxGround(Vec2(600, 400), Vec2(32, 300), 2); // a tree trunk, left face at x = 568
    // The angle of the body against its flight decides. At 0 degrees the harpoon sticks, at 180 it
    // loses half its speed, and in between it throws chips; of the two askew rows only the slower
    // one also shows the hit effect. The plain dart sticks even when tilted by 10 degrees.
    const struct {
        const char* what;
        int kind;
        float bodyDegrees;
        float speed;
        bool stuck, chips, hitEffect, halved, spent;
    } rows[] = {
        {"harpoon, tip first", 0, 0, 18, true, false, true, false, false},
        {"harpoon, tail first", 0, 180, 18, false, false, true, true, false},
        {"harpoon, askew and slow", 0, 60, 18, false, true, true, false, false},
        {"harpoon, askew and fast", 0, 70, 25, false, true, false, false, false},
        {"dart", 5, 10, 25, true, false, false, false, true},
        {"freezer dart", 8, 0, 25, false, false, false, false, true},
    };
    float y = 150;
    for (const auto& row : rows) {
        // The rows fly at heights from 230 to 630, and the trunk reaches from 100 to 700, so all
        // six shots meet its left face.
        y += 80;
        effects->effects.clear();
        played.clear();
        auto shot = fire(row.kind, Vec2(520, y), row.speed, 0, 4);
        // Turns the body but not its velocity. The shot still flies to the right, so this angle is
        // the one between the harpoon's axis and its path.
        shot->_body->SetTransform(shot->_body->GetPosition(), row.bodyDegrees * float(M_PI) / 180);
        // A material of 0 means that nothing has been hit yet. Stopping at the first hit keeps
        // later contacts from adding effects or changing the recorded speed.
        for (int i = 0; i < 10 && shot->hitMaterial == 0; ++i) step();
        SCOPED_TRACE(row.what);
        EXPECT_EQ(shot->hitMaterial, 2);
        EXPECT_EQ(shot->_canStick, row.stuck);
        EXPECT_EQ(effects->countOf("woodChips"), row.chips ? 1u : 0u);
        EXPECT_EQ(effects->countOf("bulletHit"), row.hitEffect ? 1u : 0u);
        EXPECT_EQ(shot->_dropPickup, row.spent);
        // The speed is taken from the recorder because after the step the solver has already added
        // the collision itself. Tail first, the rule alone gives 18 * 0.5 = 9; in the other
        // harpoon rows it leaves the speed as it was.
        const float after = recorder.velocityAfterBegin[shot->_body].Length();
        if (row.kind == 0) {
            EXPECT_NEAR(after, row.halved ? row.speed * 0.5f : row.speed, 0.01f) << "the rule's own slowing";
        }
        if (row.stuck && row.kind == 0) {
            EXPECT_TRUE(playedSound("wpn_harpoon_hit_tree_01.aifc"));
        }
        if (row.kind == 5) {
            EXPECT_NEAR(shot->_hitAngle, row.bodyDegrees * float(M_PI) / 180, 1e-3f) << "stuck at its angle";
        }
        if (row.kind == 8) {
            EXPECT_TRUE(playedSound("freezer_gun_miss.aifc"));
        }
        shot->_stopped = true;
        shot->_body->SetLinearVelocity(b2Vec2(0, 0));
        shot->_body->SetTransform(b2Vec2(-10, y / 32), 0);
    }
}

TEST_F(ContactRulesTest, HarpoonsPierceStickGlanceAndMeetArmour) {
    // The rows vary the first one, which pierces. Four already held, a speed of 5 or no power each
    // turn piercing into something else, and armour turns the harpoon back. With armour but no
    // power the harpoon glances, and neither the armour sound nor the sparks are checked.
    const struct {
        const char* what;
        float speed;
        int power;
        int heldBefore;
        bool removedByFreezer;
        bool armoured;
        int armour;
        int armourType;
        bool pierced, held, glanced, removed, bouncesBack;
        const char* sound;
    } rows[] = {
        {"pierces", 25, 10, 0, false, false, 0, 0, true, false, false, false, false, nullptr},
        {"full: sticks", 25, 10, 4, false, false, 0, 0, false, true, false, false, false, nullptr},
        {"slow: sticks", 5, 10, 0, false, false, 0, 0, false, true, false, false, false, nullptr},
        {"no power: glances", 25, 0, 0, false, false, 0, 0, false, false, true, false, true, nullptr},
        {"taken out at once", 25, 10, 0, true, false, 0, 0, false, false, false, true, false, nullptr},
        {"wooden armour", 25, 10, 0, false, true, 20, 1, false, false, false, false, true,
         "wpn_harpoon_hit_armor_wood.aifc"},
        {"metal armour", 25, 10, 0, false, true, 20, 2, false, false, false, false, true,
         "wpn_harpoon_hit_armor_metal.aifc"},
        {"armour, no power: glances", 25, 0, 0, false, true, 5, 2, false, false, true, false, true, nullptr},
    };
    float x = 0;
    for (const auto& row : rows) {
        // The figures stay in the world, so each row moves on by 400 points and its shot starts 40
        // points left of its own figure.
        x += 400;
        played.clear();
        effects->effects.clear();
        auto zombie = figure(Vec2(x, 19));
        // Three hit points are what the piercing harpoon has to spend, which gives the 10 - 3 = 7
        // checked below.
        zombie->_hitPoints = zombie->_maxHitPoints = 3;
        zombie->_removedByFreezer = row.removedByFreezer;
        zombie->_armoured = row.armoured;
        zombie->_armour = zombie->_maxArmour = row.armour;
        zombie->_armourType = row.armourType;
        auto shot = fire(0, Vec2(x - 40, 22), row.speed, 0, row.power);
        shot->_holdCapacity = row.heldBefore;
        // The full power is 10 in all rows, even where the shot was fired with 0. In the piercing
        // row the ratio 7 / 10 then gives the expected speed of 25 * 0.7 = 17.5.
        shot->_power = 10;
        // Ends with the first step in which the harpoon registers a hit, so the checks see the
        // result of that hit. The check after the loop fails if twelve steps weren't enough.
        for (int i = 0; i < 12 && !shot->_touchedGround; ++i) step();
        SCOPED_TRACE(row.what);
        EXPECT_TRUE(shot->_touchedGround);
        EXPECT_EQ(zombie->_harpoonPinned, row.pierced);
        EXPECT_EQ(zombie->_harpoonHeld, row.held);
        EXPECT_EQ(zombie->_freezerRemoved, row.removed);
        const b2Vec2 v = shot->_body->GetLinearVelocity();
        if (row.pierced) {
            EXPECT_EQ(shot->_powerLeft, 7) << "three hit points spent";
            EXPECT_NEAR(v.x, row.speed * 0.7f, 0.5f) << "slowed by the power it spent";
        }
        if (row.removed) {
            EXPECT_LT(shot->_powerLeft, 10) << "a point spent on the removal";
            EXPECT_EQ(zombie->_disablingEquipment, 0);
            EXPECT_TRUE(zombie->_readyForRemoval);
        }
        EXPECT_EQ(v.x < 0, row.bouncesBack) << v.x;
        if (row.sound) {
            // Uses the velocity the rules left before the solver ran. In the armour rows its
            // length must be 0.7 * 25 = 17.5, pointing back to the left.
            const b2Vec2 bounced = recorder.velocityAfterBegin[shot->_body];
            EXPECT_NEAR(bounced.Length(), 0.7f * row.speed, 0.01f) << "mirrored at 0.7 of its speed";
            EXPECT_LT(bounced.x, 0);
            EXPECT_TRUE(playedSound(row.sound));
            EXPECT_EQ(effects->countOf("sparks"), 1u);
            EXPECT_LT(zombie->_armour, row.armour) << "the armour took the hit";
        }
        if (row.glanced) {
            EXPECT_GT(zombie->_hitStrength, 0) << "the harpoon glances off the zombie";
            EXPECT_FALSE(zombie->_harpooned);
            EXPECT_EQ(zombie->_hitPoints, 3);
        }
        shot->_stopped = true;
        shot->_body->SetLinearVelocity(b2Vec2(0, 0));
        // Parks the shot halfway between this figure and the one before, 10 m or 320 points up,
        // where it is out of the way of the next row.
        shot->_body->SetTransform(b2Vec2((x - 200) / 32, 10), 0);
    }
}

} // namespace
} // namespace gx::test
