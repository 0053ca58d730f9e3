/*
 * Follows a zombie from its record to its destruction. Creation checks the input, corrects the
 * record it was given and builds two bodies, so several tests read the record again after the
 * call. Later tests cover what runs on after death, which tween keys are accepted, and who owns
 * whom between a boss and its pieces. The debug variables are shared by the whole program; the
 * fixture restores them after each test.
 */
#include "game/level/play/ZombieFixture.h"

#include "game/world/actors/ActorBodyPart.h"
#include "support/LogCapture.h"

#include <algorithm>

namespace gx::test {
namespace {

using ZombieLifeTest = ZombieFixture;

// The boss and ordinary flags are opposites for every kind in the table, dummies included: kind 0
// is both ordinary and a dummy.
TEST_F(ZombieLifeTest, CreationGivesTheTickFlagHitPointsAndTheBodiesOfTheRecord) {
    // (-1: the dummy flag is the body's business, not asked here)
    const struct {
        int kind;
        bool boss;
        int dummy;
    } cases[] = {{12, false, 0},  {20, false, 0}, {41, false, 0}, {42, true, -1}, {61, true, -1},
                 {66, false, -1}, {71, true, -1}, {0, false, 1},  {13, false, 1}, {19, false, 1}};
    float x = 0;
    for (const auto& c : cases) {
        auto z = makeZombie(c.kind, x += 200);
        ASSERT_NE(z, nullptr) << c.kind;
        EXPECT_EQ(z->_isBossZombie, c.boss) << c.kind;
        EXPECT_EQ(z->_isOrdinaryZombie, !c.boss) << c.kind;
        if (c.dummy >= 0) {
            EXPECT_EQ(z->_isDummy, c.dummy == 1) << c.kind;
        }
        EXPECT_EQ(z->_bodyType, c.kind);
        EXPECT_EQ(z->_actorKind, 2);
        // The current, starting and highest hit points begin equal, whatever number the kind
        // gives.
        EXPECT_EQ(z->_hitPoints, z->_hitPointsAtStart) << c.kind;
        EXPECT_EQ(z->_maxHitPoints, z->_hitPointsAtStart) << c.kind;
        EXPECT_EQ(z->ticks(), 0);
        // -1 stands for no sighting so far, since frame numbers are not negative.
        EXPECT_EQ(z->_lastSightFrame, -1);
        EXPECT_EQ(z->_isPlutonium, c.kind == 66) << c.kind;
        // Main body and head body, each pointing back at its part record.
        ASSERT_EQ(z->_bodyParts.size(), 2u);
        EXPECT_EQ(z->_bodyParts[0]->_body, z->_mainBody);
        EXPECT_EQ(z->_bodyParts[1]->_body, z->getUpperBody());
        // The body stores the part's address as a `Node*`. The cast matters, because a base class
        // can sit at another address inside the object, and whoever reads the pointer back must
        // use the same type.
        EXPECT_EQ(z->_mainBody->GetUserData().pointer,
                  reinterpret_cast<uintptr_t>(static_cast<Node*>(z->_bodyParts[0].get())));
        EXPECT_GT(z->_speedFactor, 7.8f);
        // The reaction time must lie within 20 to 24 frames, both ends included.
        EXPECT_GE(z->_reactionFrames, 20);
        EXPECT_LE(z->_reactionFrames, 24);
    }
}

TEST_F(ZombieLifeTest, BadInputMakesNoZombieAndOneLogLine) {
    // A refused zombie must not leave a body in the world, so the count is compared at the end.
    const int bodiesBefore = world->GetBodyCount();
    // Kinds 0 and 72 are made by other tests, so -1 and 73 lie just outside the range.
    for (int kind : {-1, 73, 500}) {
        LogCapture log;
        EXPECT_EQ(makeZombie(kind, 0), nullptr) << kind;
        const auto lines = log.lines();
        // Counts by text, so other log lines don't disturb the check.
        EXPECT_EQ(
            std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("zombie: not created") != std::string::npos; }),
            1)
            << kind;
    }
    LogCapture log;
    EXPECT_EQ(Zombie::create(world.get(), Vec2(0, 30), nullptr), nullptr);
    EXPECT_EQ(Zombie::create(nullptr, Vec2(0, 30), ZombieInfoForGameplay::create(12)), nullptr);
    EXPECT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(world->GetBodyCount(), bodiesBefore);
}

// Creation writes into the record it is handed: traits the kind may not carry are set to 0 there,
// and a missing grade is filled in. A caller that reuses a record gets the changed one.
TEST_F(ZombieLifeTest, ARecordWithoutTraitsLosesSkillAndArmourAndGetsItsLevel) {
    // Kind 20 may carry neither skill nor armour; kind 22 both.
    auto plain = ZombieInfoForGameplay::createWithTraits(20, 1, 0, 3);
    // The second argument is the skill and the last the armour type, as the values read back below
    // show.
    auto skilled = ZombieInfoForGameplay::createWithTraits(22, 1, 0, 3);
    ASSERT_FALSE(plain->skillAllowed);
    ASSERT_FALSE(plain->armorAllowed);
    auto a = makeZombie(plain, 0);
    auto b = makeZombie(skilled, 300);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(plain->specialSkill, 0);
    EXPECT_EQ(plain->armorType, 0);
    EXPECT_EQ(skilled->specialSkill, 1);
    EXPECT_EQ(skilled->armorType, 3);
    EXPECT_TRUE(b->_armoured);
    // Kind 23's skill is left out of the debug description only: it keeps
    // skill and armour. Kind 33 may not carry traits: it loses both.
    auto noSkill = ZombieInfoForGameplay::createWithTraits(23, 8, 0, 3);
    auto noArmour = ZombieInfoForGameplay::createWithTraits(33, 1, 0, 3);
    ASSERT_FALSE(noSkill->skillAllowed);
    ASSERT_TRUE(noSkill->armorAllowed);
    ASSERT_FALSE(noArmour->armorAllowed);
    auto boarder = makeZombie(noSkill, 1200);
    ASSERT_TRUE(boarder && makeZombie(noArmour, 1500));
    EXPECT_EQ(noSkill->specialSkill, 8);
    EXPECT_EQ(noSkill->armorType, 3);
    EXPECT_TRUE(boarder->_ridesBoard);
    EXPECT_EQ(noArmour->specialSkill, 0);
    EXPECT_EQ(noArmour->armorType, 0);
    EXPECT_TRUE(b->_stealsBait);
    EXPECT_GE(plain->grade, 1);
    EXPECT_EQ(plain->level, 1);
    // The debug minimum level lifts a drawn level.
    DebugVariables::getInstance()->zombieMinimumLevel = 5;
    auto low = ZombieInfoForGameplay::create(12);
    // The minimum works on a grade that was already set: 2 becomes 5.
    low->grade = 2;
    ASSERT_NE(makeZombie(low, 600), nullptr);
    EXPECT_EQ(low->grade, 5);
    DebugVariables::getInstance()->forceZombieLevel4 = true;
    // Back to 1, so that the forced level alone explains the result. It lowers a grade as well: 6
    // becomes 4.
    DebugVariables::getInstance()->zombieMinimumLevel = 1;
    auto forced = ZombieInfoForGameplay::create(12);
    forced->grade = 6;
    ASSERT_NE(makeZombie(forced, 900), nullptr);
    EXPECT_EQ(forced->grade, 4);
}

// The tick counter and the life time part at death: after 5 living and 3 dead frames the counter
// stands at 8, while the life time stays where it was.
TEST_F(ZombieLifeTest, TicksCountEveryUpdateAndDeathStopsTheTickOnly) {
    auto z = makeZombie(20, 0);
    ASSERT_NE(z, nullptr);
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(z->ticks(), 5);
    const float life = z->_lifeTime;
    EXPECT_GT(life, 0);
    z->actorDied();
    EXPECT_TRUE(z->_dead);
    EXPECT_FALSE(z->_isOrdinaryZombie);
    EXPECT_FALSE(z->_isBossZombie);
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(z->ticks(), 8);
    EXPECT_EQ(z->_lifeTime, life);
    // A second death changes nothing.
    z->_isOrdinaryZombie = true;
    // Death cleared this flag. It is set again by hand, so a second death that ran its steps once
    // more would be seen clearing it.
    z->actorDied();
    EXPECT_TRUE(z->_isOrdinaryZombie);
}

TEST_F(ZombieLifeTest, TweenKeysReachTheirMembersAndOthersNothing) {
    auto z = makeZombie(20, 0);
    ASSERT_NE(z, nullptr);
    // Pointers to members tie each key to the field it must write. Three keys have no leading
    // underscore although their fields do, so the strings must match exactly.
    const struct {
        const char* key;
        float Zombie::*member;
    } keys[] = {{"_umbrellaScale", &Zombie::_umbrellaScale},
                {"_noticeMarkOffset", &Zombie::_noticeMarkOffset},
                {"_arm1AttackTargetX", &Zombie::_arm1AttackTargetX},
                {"_arm1AttackTargetY", &Zombie::_arm1AttackTargetY},
                {"_arm2AttackTargetX", &Zombie::_arm2AttackTargetX},
                {"_arm2AttackTargetY", &Zombie::_arm2AttackTargetY},
                {"upperBodyRotationFromHit", &Zombie::_upperBodyRotationFromHit},
                {"upperBodyRotationFromEating", &Zombie::_upperBodyRotationFromEating},
                {"upperBodyRotationFromMeleeAttack", &Zombie::_upperBodyRotationFromMeleeAttack}};
    // Each key gets its own value, from 1.5 up to 9.5, so a value left by an earlier key can't
    // pass for a write.
    float v = 1.5f;
    for (const auto& k : keys) {
        z->updateTweenAction(v, k.key);
        EXPECT_EQ((*z).*(k.member), v) << k.key;
        v += 1;
    }
    // The tilts reach the upper body's rotation sum.
    EXPECT_EQ(z->_rotationOffsetD, z->_upperBodyRotationFromHit);
    EXPECT_EQ(z->_rotationOffsetE, z->_upperBodyRotationFromEating);
    // Takes a snapshot of all the tweened fields and two more that no key may reach.
    auto copy = [&] {
        std::vector<float> all;
        for (const auto& k : keys) all.push_back((*z).*(k.member));
        all.push_back(z->_awarenessLevel);
        all.push_back(z->_walkRamp);
        return all;
    };
    const auto before = copy();
    // The name of a real member is not enough: a key the zombie doesn't handle is ignored.
    z->updateTweenAction(99, "_awarenessLevel");
    z->updateTweenAction(99, "somethingElse");
    EXPECT_EQ(copy(), before);
}

TEST_F(ZombieLifeTest, ShuffleKeepsEveryElementOnceAndMoves) {
    std::vector<int> list;
    for (int i = 0; i < 20; ++i) list.push_back(i);
    auto shuffled = list;
    Zombie::shuffleList(shuffled);
    // With 20 elements an even shuffle returns the old order once in 20! cases, too rare to upset
    // the test.
    EXPECT_NE(shuffled, list);
    // Sorting brings back the original only if no element was lost or doubled.
    auto sorted = shuffled;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, list);
    std::vector<int> empty;
    Zombie::shuffleList(empty);
    EXPECT_TRUE(empty.empty());
}

// The boss lists its pieces, while a piece holds its boss by a weak pointer. Two strong pointers
// would keep both alive for good.
TEST_F(ZombieLifeTest, APieceDoesNotKeepItsBossAlive) {
    auto boss = makeZombie(52, 0);
    auto piece = makeZombie(72, 300);
    ASSERT_TRUE(boss && piece);
    boss->addSplitPiece(piece);
    EXPECT_EQ(piece->_parentBoss.lock(), boss);
    std::weak_ptr<Zombie> weakBoss = boss;
    // Every strong owner has to let go before the boss can die: `keep`, the zombie list, the
    // driver, the scene and the local pointer. The piece stays in `keep`.
    keep.erase(std::remove(keep.begin(), keep.end(), boss), keep.end());
    zombies.erase(std::remove(zombies.begin(), zombies.end(), boss), zombies.end());
    driver->actors.clear();
    boss->removeFromParent();
    boss.reset();
    // Releases still waiting in the pool would hold the boss a little longer.
    drainPool();
    EXPECT_TRUE(weakBoss.expired());
    // The piece loses its last hit point with its boss gone: no view event,
    // nothing dangles.
    piece->_hitPoints = 1;
    piece->damageDone(1);
    EXPECT_EQ(piece->_hitPoints, 0);
    EXPECT_EQ(count("BOSS_VIEW"), 0);
}

} // namespace
} // namespace gx::test
