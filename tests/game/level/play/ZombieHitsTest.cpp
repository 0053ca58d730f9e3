/*
 * Puts zombies into a chosen state by writing their members, calls one of the hit, capture or gear
 * methods, and reads back the members and the events posted. Most events carry the actor's id in
 * their name, and the fixture files them under a shared label, so a count covers all zombies of a
 * test. Some results are there when the call returns, while others wait for the scheduler and show
 * only after `wait`. What depends on a zombie's update needs `frame` instead.
 */
#include "game/level/play/ZombieFixture.h"

#include "game/core/shell/QMUtils.h"
#include "game/data/save/GameDataRecords.h"
#include "game/world/stage/ChallengeIndicator.h"
#include "game/world/stage/HealthBar.h"
#include "game/world/objects/LevelObjects.h"

#include <box2d/box2d.h>

namespace gx::test {
namespace {

// Adds the bait event to the ones the fixture records. Its name has no actor id, so one listener
// serves all zombies, where `makeZombie` adds its listeners for each.
class ZombieHitsTest : public ZombieFixture {
protected:
    void SetUp() override {
        ZombieFixture::SetUp();
        listen("EVENT_PLAYER_THROW_BAIT", "THROW_BAIT");
    }
    // Runs the scheduler and the actions for `seconds`.
    void wait(float seconds) {
        // Time moves in whole ticks of 1/60 s, so the wait can run over by up to a tick. Tests
        // therefore leave a margin around the delays they check.
        for (float t = 0; t < seconds; t += 1 / 60.f) tick(1 / 60.f);
    }
};

// The rows agree with a split whenever the hit points divided by 40, rounded down, get smaller. 80
// to 79 goes from 2 to 1 and splits; 41 to 40 stays at 1 and does not; 40 to 0 goes from 1 to 0
// and splits.
TEST_F(ZombieHitsTest, BossElevenSplitsWhenItsHitPointsCrossAFortyStep) {
    const struct {
        int from, damage;
        bool splits;
    } hits[] = {{81, 2, true}, {80, 1, true}, {79, 1, false}, {41, 1, false}, {40, 40, true}};
    float x = -1500;
    for (const auto& h : hits) {
        // Each row makes a new boss, so the events of the last one must not be counted again.
        events.clear();
        auto boss = makeZombie(52, x += 400);
        ASSERT_NE(boss, nullptr);
        ASSERT_EQ(boss->zombieId(), 700);
        boss->_hitPoints = h.from;
        boss->damageDone(h.damage);
        EXPECT_EQ(boss->_hitPoints, h.from - h.damage);
        // The count rises within the call itself, ahead of the delayed event.
        EXPECT_EQ(boss->_splitCount, h.splits ? 1 : 0) << h.from;
        EXPECT_EQ(count("BOSS_GET_HIT"), 1);
        // The split is posted 0.1 s later.
        EXPECT_EQ(count("BOSS_SPLIT"), 0);
        wait(0.15f);
        EXPECT_EQ(count("BOSS_SPLIT"), h.splits ? 1 : 0) << h.from;
    }
}

// A boss already at zero ignores further damage: the points don't go negative and not even the hit
// event is posted.
TEST_F(ZombieHitsTest, ABossWithoutHitPointsPostsNothing) {
    auto boss = makeZombie(52, 0);
    ASSERT_NE(boss, nullptr);
    boss->_hitPoints = 0;
    boss->damageDone(5);
    EXPECT_EQ(boss->_hitPoints, 0);
    EXPECT_TRUE(events.empty());
    // An ordinary zombie posts no boss events.
    auto z = makeZombie(20, 300);
    z->_hitPoints = 3;
    z->damageDone(1);
    EXPECT_EQ(z->_hitPoints, 2);
    EXPECT_TRUE(events.empty());
}

// Three hits meet 2 points. The hits at 2 and at 1 each ask for bait, the last one included, while
// the third finds 0 and asks for nothing.
TEST_F(ZombieHitsTest, BossFiveAsksForPoisonAfterEveryHitThatFoundHitPoints) {
    auto boss = makeZombie(46, 0);
    ASSERT_NE(boss, nullptr);
    ASSERT_EQ(boss->zombieId(), 580);
    boss->_hitPoints = 2;
    boss->damageDone(1);
    boss->damageDone(1);
    boss->damageDone(1);
    // Posted on the next scheduler pass, one per hit that found points.
    EXPECT_EQ(count("THROW_BAIT"), 0);
    wait(0.05f);
    ASSERT_EQ(count("THROW_BAIT"), 2);
    // The listener stored only the pointer, so the number it points to must outlive the posting of
    // the event.
    EXPECT_EQ(*static_cast<int*>(payloads["THROW_BAIT"][0]), 24);
}

// A piece that loses its last point is taken off the boss's list and a view event is posted. It
// works by the list: a piece no longer on it goes down without an event.
TEST_F(ZombieHitsTest, TheLastPieceOfBossTwentyReportsOnlyWhileItsBossListsIt) {
    auto boss = makeZombie(61, 0);
    auto a = makeZombie(72, 300);
    auto b = makeZombie(72, 600);
    ASSERT_TRUE(boss && a && b);
    boss->addSplitPiece(a);
    boss->addSplitPiece(b);
    a->_hitPoints = 1;
    a->damageDone(3);
    EXPECT_EQ(count("BOSS_VIEW"), 1);
    ASSERT_EQ(boss->_splitPieces.size(), 1u);
    EXPECT_EQ(boss->_splitPieces[0], b);
    // Only the boss's side of the link is cut here; nothing is changed on the piece.
    boss->_splitPieces.clear();
    b->_hitPoints = 1;
    b->damageDone(1);
    EXPECT_EQ(count("BOSS_VIEW"), 1);
}

TEST_F(ZombieHitsTest, KnockOutSplitPiecesCatchesOnlyLivePieces) {
    auto boss = makeZombie(52, 0);
    auto live = makeZombie(71, 300);
    auto empty = makeZombie(71, 600);
    auto removed = makeZombie(71, 900);
    ASSERT_TRUE(boss && live && empty && removed);
    for (const auto& p : {live, empty, removed}) boss->addSplitPiece(p);
    live->_hitPoints = 5;
    empty->_hitPoints = 0;
    removed->_hitPoints = 5;
    // This piece still has 5 points, so being removed from the level is the only thing that can
    // spare it.
    removed->removeFromLevel();
    boss->knockOutSplitPieces();
    EXPECT_EQ(live->_hitPoints, 0);
    EXPECT_TRUE(live->_harpoonCaught);
    EXPECT_FALSE(empty->_harpoonCaught);
    EXPECT_EQ(removed->_hitPoints, 5);
    EXPECT_FALSE(removed->_harpoonCaught);
    // The harpoon catch makes noise once.
    EXPECT_EQ(count("MADE_NOISE"), 1);
}

// Kind 0 throws the zombie against its facing, kinds 1 and 5 along it, all with the same small
// lift of 2. The spin differs by kind: 10, 7 and none, with its sign mirrored when the zombie
// faces left.
TEST_F(ZombieHitsTest, KnockBackByTheKindOfTheLastHit) {
    const struct {
        int hit;
        bool right;
        float w, vx, vy;
    } rows[] = {{0, true, 10, -10, 2}, {0, false, -10, 10, 2}, {1, true, -7, 10, 2},
                {1, false, 7, -10, 2}, {5, true, 0, 10, 2},    {5, false, 0, -10, 2}};
    float x = -1500;
    for (const auto& r : rows) {
        auto z = makeZombie(20, x += 400);
        ASSERT_NE(z, nullptr);
        z->setFacingImmediately(r.right);
        z->_lastHitKind = r.hit;
        b2Body* body = z->_mainBody;
        // Speed left from creation would blur the exact values compared below.
        body->SetLinearVelocity(b2Vec2(0, 0));
        body->SetAngularVelocity(0);
        z->knockedBackByHit();
        EXPECT_FLOAT_EQ(body->GetLinearVelocity().x, r.vx) << r.hit << r.right;
        EXPECT_FLOAT_EQ(body->GetLinearVelocity().y, r.vy) << r.hit << r.right;
        EXPECT_FLOAT_EQ(body->GetAngularVelocity(), r.w) << r.hit << r.right;
    }
}

TEST_F(ZombieHitsTest, ACapturedBossIsStunnedAndItsBodyTurnsStaticAfterTheStep) {
    auto boss = makeZombie(42, 0);
    ASSERT_NE(boss, nullptr);
    for (int i = 0; i < 20; ++i) frame();
    boss->_hitPoints = 10;
    boss->_awareness = 3;
    boss->_groundedRecently = true;
    // Captured from inside a world step (a contact callback): Box2D forbids
    // a type change there, so it waits for the step's end.
    struct Catcher : b2ContactListener {
        Zombie* boss = nullptr;
        bool lockedWhenCaught = false;
        void BeginContact(b2Contact*) override {
            // More than one contact can begin in a step. The pointer is cleared after the first,
            // so the boss is captured once.
            if (!boss) return;
            // Proves that the capture really happened while the world was locked; otherwise the
            // test would not reach the delayed type change.
            lockedWhenCaught = boss->_world->IsLocked();
            boss->captured();
            boss = nullptr;
        }
    } catcher;
    catcher.boss = boss.get();
    world->SetContactListener(&catcher);
    b2BodyDef def;
    def.type = b2_dynamicBody;
    // The circle's radius is 6.4 pixels and its centre is at 3, so it reaches below y 0 and a
    // contact begins in the next step.
    def.position.Set(100 / 32.0f, 3 / 32.0f);
    b2Body* pebble = world->CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = 0.2f;
    pebble->CreateFixture(&circle, 1);
    step();
    // The catcher is a local object, so the world must let go of it before it goes out of scope.
    world->SetContactListener(nullptr);
    EXPECT_TRUE(catcher.lockedWhenCaught);
    EXPECT_EQ(boss->_mainBody->GetType(), b2_staticBody);
    EXPECT_EQ(boss->_awareness, 0);
    EXPECT_EQ(boss->_stunFrames, 300);
    EXPECT_GT(boss->_hitPoints, 0);
    // Captured again while stunned: the remaining stun is kept.
    boss->_stunFrames = 17;
    boss->captured();
    // A new stun would have put the 300 back.
    EXPECT_EQ(boss->_stunFrames, 17);
}

// Capture takes an ordinary zombie's last point and immobilizes it. A boss is stunned only while
// it has points.
TEST_F(ZombieHitsTest, CaptureAndHarpoonCatchEndTheZombie) {
    auto z = makeZombie(20, 0);
    auto boss = makeZombie(42, 400);
    ASSERT_TRUE(z && boss);
    z->_hitPoints = 1;
    z->captured();
    EXPECT_EQ(z->_hitPoints, 0);
    EXPECT_TRUE(z->_immobilized);
    boss->_hitPoints = 0;
    boss->captured();
    EXPECT_EQ(boss->_stunFrames, 0) << "a boss without hit points is caught, not stunned";
    // A harpoon hit on a zombie with points left catches nothing.
    auto tough = makeZombie(20, 800);
    tough->_hitPoints = 5;
    tough->harpoonHit(tough->getPosition(), nullptr, 0);
    EXPECT_FALSE(tough->_harpoonCaught);
    EXPECT_EQ(count("MADE_NOISE"), 0);
}

TEST_F(ZombieHitsTest, ArmourLossReportsItsScoreAndTheBar) {
    auto z = makeZombie(ZombieInfoForGameplay::createWithTraits(22, 0, 0, 2), 0);
    ASSERT_NE(z, nullptr);
    ASSERT_EQ(z->_maxArmour, 8);
    auto bar = HealthBar::create();
    ASSERT_NE(bar, nullptr);
    z->_healthBar = bar;
    // The caller lowers the armour first and then reports the loss: 8 - 3 leaves the 5 that the
    // bar must show.
    z->_armour = 5;
    z->armourPointsChanged(3);
    EXPECT_EQ(z->_armorScore, 15);
    EXPECT_EQ(bar->getHitPoints(), 5);
    z->_armour = 0;
    // A running arm pose is set up so that losing the last armour has something to cancel, along
    // with the bar.
    z->_armPoseTimer = 40;
    z->armourPointsChanged(5);
    EXPECT_EQ(z->_healthBar, nullptr);
    EXPECT_EQ(z->_armPoseTimer, 0);
}

// The first call sets a flag and schedules the removal, and the second finds the removal already
// scheduled. Until it runs the zombie keeps its pointer.
TEST_F(ZombieHitsTest, TheChallengePointerIsRemovedOnceAfterATenthOfASecond) {
    auto z = makeZombie(20, 0);
    ASSERT_NE(z, nullptr);
    auto icon = ChallengeIndicator::create(true);
    ASSERT_NE(icon, nullptr);
    level->addChild(icon.get());
    z->_challengeIndicator = icon;
    z->linkedEquipmentWasMadeIneffective(4);
    EXPECT_TRUE(z->_indicatorRemovalScheduled);
    z->linkedEquipmentWasMadeIneffective(4);
    EXPECT_NE(z->_challengeIndicator, nullptr);
    wait(0.2f);
    EXPECT_EQ(z->_challengeIndicator, nullptr);
    EXPECT_TRUE(icon->isRemoved());
    // Taking the pointer hands it over and forgets it.
    auto other = ChallengeIndicator::create(true);
    z->_challengeIndicator = other;
    EXPECT_EQ(z->takeChallengeIndicator(), other);
    EXPECT_EQ(z->_challengeIndicator, nullptr);
}

TEST_F(ZombieHitsTest, ZombieFifteensHintCounter) {
    auto z = makeZombie(ZombieInfoForGameplay::createWithZombieId(380), 0);
    auto other = makeZombie(20, 400);
    ASSERT_TRUE(z && other);
    ASSERT_NE(z->_miscData, nullptr);
    z->_miscData->zombieCounter = 0;
    for (int i = 0; i < 3; ++i) z->bodyHitCounted();
    other->bodyHitCounted();
    EXPECT_EQ(z->_miscData->zombieCounter, 3);
    // The hits only raise the counter. The crosshair is switched on by the zombie's update, so a
    // frame has to pass.
    frame();
    EXPECT_TRUE(z->_hintCrosshairEnabled);
    z->hitAboveHelmet();
    EXPECT_EQ(z->_miscData->zombieCounter, 0);
}

// The harpoon rules reach zombie 15's counter through the figure's hooks: a
// shot its shield turns counts, a harpoon above the line of a bare head
// earns the hint and starts the count again.
TEST_F(ZombieHitsTest, TheHarpoonRulesKeepZombieFifteensHintCounter) {
    auto z = makeZombie(ZombieInfoForGameplay::createWithZombieId(380), 0);
    ASSERT_NE(z, nullptr);
    ASSERT_NE(z->_miscData, nullptr);
    z->_miscData->zombieCounter = 0;
    // Called through the base class, so the hooks must be virtual to reach the zombie's counter.
    Humanoid& figure = *z;
    for (int i = 0; i < 3; ++i) figure.headBlockCounted();
    EXPECT_EQ(z->_miscData->zombieCounter, 3);
    figure.harpoonBlockedByHead();
    EXPECT_EQ(z->_miscData->zombieCounter, 0);
    EXPECT_TRUE(GameData::getInstance()->hasDoneFlag("jjdibdsf23"));
}

TEST_F(ZombieHitsTest, GearDropsOnlyWithoutHitPoints) {
    auto z = makeZombie(20, 0);
    ASSERT_NE(z, nullptr);
    auto board = Surfboard::create(world.get(), QMUtils::createSpriteFromFrame("zombie_surfboard_1.png"), Vec2(0, 100),
                                   z->_actorId, 1, 0);
    auto balloon = ZombieBalloon::create(world.get(), Vec2(0, 200));
    ASSERT_TRUE(board && balloon);
    // The zombie drops its own pointers below; `keep` lets the test look at the board and the
    // balloon afterwards.
    keep.push_back(board);
    keep.push_back(balloon);
    z->_surfboard = board;
    z->_balloon = balloon;
    z->_hitPoints = 1;
    z->dropGearWhenDown();
    EXPECT_EQ(z->_surfboard, board);
    z->_hitPoints = 0;
    // Set by hand so that the drop has a flag to clear.
    z->_isFlying = true;
    z->dropGearWhenDown();
    EXPECT_EQ(z->_surfboard, nullptr);
    EXPECT_EQ(z->_balloon, nullptr);
    EXPECT_TRUE(board->_isTumbling);
    EXPECT_EQ(board->_body->GetFixtureList()->GetFilterData().maskBits, 0x0200);
    EXPECT_FALSE(balloon->_attached);
    EXPECT_FLOAT_EQ(balloon->_releaseTimer, ZombieBalloon::kReleaseFrames) << "it rises and leaves later";
    EXPECT_FALSE(z->_isFlying);
}

} // namespace
} // namespace gx::test
