// What the player throws: where it starts, its facing and velocity, the
// lists and the stock, the fourth bait, the bait's decay switch, the throw
// area of the flying traps, poison mud, ids that throw nothing, and the
// freezer dart's choice of target.

#include "game/level/play/LevelWorldFixture.h"

#include "game/data/save/GameDataRecords.h"
#include "game/world/objects/Bait.h"
#include "game/world/objects/Bullet.h"
#include "game/world/objects/LevelObjects.h"
#include "game/world/objects/Trap.h"

#include <gtest/gtest.h>

#include <cmath>

namespace gx::test {
namespace {

// Throws items through a real level and reads the result from the new object's physics body, the
// level's lists and the sounds recorded in played. Two entries are used: throwItem starts from the
// player and touches his stock, while addThrownItem takes the start point, facing, angle and power
// directly, with -1 for no angle. No frame is run between a throw and its checks, so the
// velocities read are the starting ones. Bodies are measured in metres and nodes in points, 32
// points to a metre, which is why body positions are multiplied by 32.
class LevelThrowingTest : public LevelWorldFixture {
protected:
    // The level info is made by hand and shared with the level, so a test that changes info
    // changes what the level sees on the next throw. Its bounds of 2000 by 1000 are what the throw
    // area is worked out from; they are narrower than the ground, which runs from -3000 to 3000.
    void SetUp() override {
        LevelWorldFixture::SetUp();
        makeLevel(-3000, 3000);
        info = LevelInfo::create();
        info->levelNumber = 12;
        info->leftBound = 0;
        info->bottomBound = 0;
        info->rightBound = 2000;
        info->topBound = 1000;
        level->_levelInfo = info;
    }
    // The test's own reference goes first, so that the base class takes the level down with
    // nothing here still holding its info.
    void TearDown() override {
        info.reset();
        LevelWorldFixture::TearDown();
    }

    int stock(int id) { return GameData::getInstance()->getEquipmentData(id)->stock; }

    std::shared_ptr<LevelInfo> info;
};

TEST_F(LevelThrowingTest, ABaitWithoutAnAngleStartsAheadAndKeepsItsOwnFlight) {
    makePlayer(Vec2(100, 65));
    // The bait of the first pass stays in the level during the second, so list size and next
    // serial are read afresh in each pass instead of being expected as fixed numbers.
    for (bool right : {true, false}) {
        SCOPED_TRACE(right);
        player->setFacingImmediately(right);
        const Vec2 from = player->getPosition();
        const size_t before = level->_baits.size();
        const int id = level->_nextBaitId;
        level->throwItem(player, 15);
        ASSERT_EQ(level->_baits.size(), before + 1);
        auto bait = level->_baits.back();
        EXPECT_EQ(level->_pickableItems.back(), bait);
        EXPECT_EQ(bait->getSerial(), id);
        EXPECT_EQ(level->_nextBaitId, id + 1);
        EXPECT_EQ(bait->getParent(), holder->innerLayer.get());
        EXPECT_EQ(bait->getLocalZOrder(), 8);
        const b2Vec2 at = bait->_body->GetPosition();
        // The bait starts 10 points ahead of the player on the side he faces and 30 above his
        // position. From x 100 that is 110 facing right and 90 facing left.
        EXPECT_NEAR(at.x * 32, from.x + (right ? 10 : -10), 0.01f);
        EXPECT_NEAR(at.y * 32, from.y + 30, 0.01f);
        // The bait's own throw (3 m/s forward, 7 up): the level adds none.
        EXPECT_FLOAT_EQ(bait->_body->GetLinearVelocity().x, right ? 3.0f : -3.0f);
        EXPECT_FLOAT_EQ(bait->_body->GetLinearVelocity().y, 7.0f);
    }
    // One sound for each of the two throws, counted after the loop.
    EXPECT_EQ(std::count(played.begin(), played.end(), "brain_throw.aifc"), 2);
}

TEST_F(LevelThrowingTest, AnAngleUpToStraightUpIsAThrowToTheRight) {
    // The limit is taken as a float because the angle is passed as one. The table then uses this
    // exact value and the next float above it, so the two cases sit on either side of the limit
    // with nothing between them.
    const float up = float(M_PI / 2);
    struct Case {
        float angle;
        bool givenFacing;
        bool right;
    };
    // Where an angle is given, the facing passed in is the opposite of the one expected, so those
    // cases pass only if the angle decides the side. With -1 there is no angle and the passed
    // facing stands.
    const Case cases[] = {
        {up, false, true},  {std::nextafter(up, 4.0f), true, false},
        {0, false, true},   {float(M_PI), true, false},
        {-1, false, false}, {-1, true, true},
    };
    const Vec2 from(500, 300);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.angle) + (c.givenFacing ? " right" : " left"));
        level->addThrownItem(18, from, c.givenFacing, c.angle, 0.5f);
        auto trap = level->_traps.back();
        // A trap starts half a metre ahead on its facing side.
        EXPECT_NEAR(trap->_body->GetPosition().x * 32, from.x + (c.right ? 16 : -16), 0.01f);
        if (c.angle != -1) {
            // (500 x 0.5 + 300) points per second along the angle.
            const float speed = 550.0f / 32;
            // The speed is 17.1875 m/s whatever the direction: at angle 0 all of it is in x,
            // straight up all of it is in y, and at pi x is -17.1875.
            EXPECT_NEAR(trap->_body->GetLinearVelocity().x, std::cos(c.angle) * speed, 1e-4f);
            EXPECT_NEAR(trap->_body->GetLinearVelocity().y, std::sin(c.angle) * speed, 1e-4f);
        }
    }
    // No trap pushes out an earlier one: all six throws are still in both lists.
    EXPECT_EQ(level->_traps.size(), 6u);
    EXPECT_EQ(level->_pickableItems.size(), 6u);
    EXPECT_TRUE(playedSound("trap_throw.aifc"));
}

TEST_F(LevelThrowingTest, TheFourthBaitMakesTheFirstExpireAndEachKindSetsItsDecay) {
    std::vector<std::shared_ptr<Bait>> baits;
    // One bait of each kind, which brings the level to three, the most it holds before the oldest
    // has to go.
    for (int kind : {15, 16, 17}) {
        level->addThrownItem(kind, Vec2(200.0f * float(kind), 300), true, -1, -1);
        baits.push_back(level->_baits.back());
    }
    // A bait has expired once its decay is greater than its limit, so at or below the limit it is
    // still good.
    for (const auto& bait : baits) EXPECT_LE(bait->_decay, float(bait->_decayLimit)) << bait->getKind();
    EXPECT_TRUE(baits[0]->_decays);
    EXPECT_TRUE(baits[1]->_decays);
    EXPECT_FALSE(baits[2]->_decays);
    // The fourth bait pushes only the oldest over its limit; the second is checked as well, to
    // show that the others are left alone.
    level->addThrownItem(15, Vec2(0, 300), true, -1, -1);
    EXPECT_GT(baits[0]->_decay, float(baits[0]->_decayLimit));
    EXPECT_LE(baits[1]->_decay, float(baits[1]->_decayLimit));
    // In level 198 the brains bait lasts.
    info->levelNumber = 198;
    // Kind 15 did decay in level 12 above, so the different result here comes from the level
    // number alone.
    level->addThrownItem(15, Vec2(0, 300), true, -1, -1);
    EXPECT_FALSE(level->_baits.back()->_decays);
}

TEST_F(LevelThrowingTest, ConsumablesComeFromTheStock) {
    auto data = GameData::getInstance();
    // Each id gets five more, so no throw can fail for lack of stock. The checks compare with the
    // count just before the throw, so whatever was in stock already does not matter.
    for (int id : {15, 16, 17, 18, 22}) data->addEquipmentStock(id, 5);
    makePlayer();
    struct Case {
        int id;
        int used;
    };
    // Items 15 and 18 are thrown without using up stock; the other three cost one each.
    const Case cases[] = {{15, 0}, {16, 1}, {17, 1}, {18, 0}, {22, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const int before = stock(c.id);
        level->throwItem(player, c.id);
        EXPECT_EQ(stock(c.id), before - c.used);
    }
    // The iron drug makes no object: the player takes it.
    EXPECT_TRUE(player->hasIronDrug);
    // Five items were used but only four objects lie in the level, those of 15, 16, 17 and 18.
    EXPECT_EQ(level->_pickableItems.size(), 4u);
}

TEST_F(LevelThrowingTest, AFlyingTrapStaysInTheThrowArea) {
    // The area is the level's bounds drawn in by 50 at the left and right, 160 at the bottom and
    // 100 at the top: 2000 - 2 x 50 = 1900 wide and 1000 - 160 - 100 = 740 high.
    EXPECT_EQ(level->getThrowArea().origin, Vec2(50, 160));
    EXPECT_FLOAT_EQ(level->getThrowArea().size.width, 1900);
    EXPECT_FLOAT_EQ(level->getThrowArea().size.height, 740);
    level->addThrownItem(19, Vec2(500, 300), true, -1, -1);
    auto trap = std::dynamic_pointer_cast<TrapFlyingNormal>(level->_traps.back());
    ASSERT_NE(trap, nullptr);
    // The trap holds edges and not a size, so the right one is 50 + 1900 = 1950 and the upper one
    // 160 + 740 = 900.
    EXPECT_FLOAT_EQ(trap->_boundsMinX, 50);
    EXPECT_FLOAT_EQ(trap->_boundsMaxX, 1950);
    EXPECT_FLOAT_EQ(trap->_boundsMinY, 160);
    EXPECT_FLOAT_EQ(trap->_boundsMaxY, 900);
}

TEST_F(LevelThrowingTest, PoisonMudSpreadsAwayFromTheThrower) {
    for (bool right : {true, false}) {
        SCOPED_TRACE(right);
        // The pools go into no list the test can read, so they are found as the children that were
        // not there before the throw. This also leaves out the pools of the first pass during the
        // second.
        std::vector<Node*> known;
        for (Node* child : holder->innerLayer->getChildren()) known.push_back(child);
        level->addThrownItem(24, Vec2(300.7f, 400), right, -1, -1);
        std::vector<float> pools;
        for (Node* child : holder->innerLayer->getChildren())
            if (std::find(known.begin(), known.end(), child) == known.end()) {
                ASSERT_NE(dynamic_cast<Poisons*>(child), nullptr);
                EXPECT_EQ(child->getLocalZOrder(), 6);
                pools.push_back(child->getPositionX());
            }
        ASSERT_GE(pools.size(), 3u);
        ASSERT_LE(pools.size(), 5u);
        // The start x of 300.7 is cut to 300 before the first step, and every pool lies on a whole
        // number.
        float last = 300;
        for (float x : pools) {
            // The pools run against the facing passed in. Facing right, the first lies between 230
            // and 260 and each further one 40 to 70 to the left of the one before; facing left
            // they run to the right in the same way.
            const float step = right ? last - x : x - last;
            EXPECT_GE(step, 40);
            EXPECT_LE(step, 70);
            EXPECT_EQ(x, std::trunc(x));
            last = x;
        }
    }
    // Pools are neither picked up nor thrown again.
    EXPECT_TRUE(level->_pickableItems.empty());
}

TEST_F(LevelThrowingTest, IdsWithoutAnItemAndZombieTargetedItemsWithoutZombiesDoNothing) {
    makePlayer();
    // Ids 24 and 26 do make something in other tests; here they come to nothing because the level
    // has no zombie for them to aim at.
    for (int id : {14, 20, 21, 23, 25, 27, 24, 26}) {
        SCOPED_TRACE(id);
        level->throwItem(player, id, 0.3f, 1);
    }
    EXPECT_TRUE(level->_pickableItems.empty());
    EXPECT_TRUE(played.empty());
    // With a zombie, the ice trap comes down on it.
    auto zombie = makeZombie(Vec2(800, 65));
    level->addZombie(zombie);
    player->setFacingImmediately(false);
    level->throwItem(player, 26);
    // A single trap also proves that none of the throws before the zombie came left one behind.
    ASSERT_EQ(level->_traps.size(), 1u);
    EXPECT_NE(std::dynamic_pointer_cast<TrapFlyingIce>(level->_traps[0]), nullptr);
    // The throw is to the left, so both offsets are subtracted: 10 points for the start ahead and
    // 16 for the half metre a trap adds. With the zombie at 800 the trap is at about 774.
    EXPECT_NEAR(level->_traps[0]->_body->GetPosition().x * 32, zombie->getPositionX() - 10 - 16, 0.5f);
}

TEST_F(LevelThrowingTest, ANewBaitIsOfferedToTheZombiesWithoutOne) {
    makePlayer(Vec2(0, 65));
    auto zombie = makeZombie(Vec2(300, 65));
    level->addZombie(zombie);
    zombie->setFacingImmediately(false);
    level->throwItem(player, 15);
    // The zombie has its bait as soon as the throw returns, without waiting for a frame.
    EXPECT_EQ(zombie->_targetBait, level->_baits.back());
}

TEST_F(LevelThrowingTest, AFreezerDartHomesOnTheNearestZombieInView) {
    auto dart = Bullet::create(world.get(), 8, Vec2(0, 100), nullptr, false, 0, 0, 0);
    ASSERT_NE(dart, nullptr);
    keep.push_back(dart);
    auto behindWall = makeZombie(Vec2(150, 65));
    auto down = makeZombie(Vec2(-100, 65));
    auto visible = makeZombie(Vec2(-400, 65));
    auto far = makeZombie(Vec2(-900, 65));
    // The two nearest zombies must both be passed over: the one at 150 stands behind the wall
    // added below, and the one at -100 is down. That leaves 400 against 900, and the nearer one
    // wins.
    for (const auto& z : {behindWall, down, visible, far}) level->addZombie(z);
    down->_isDown = true;
    level->addBoxGround(Vec2(100, 500), Vec2(5, 500), 1);
    level->findFreezerTarget(dart);
    EXPECT_EQ(dart->_target, visible);
    // With every zombie out of view or too far the dart keeps its target.
    visible->_harpooned = true;
    // Now the only zombie standing free is the one 900 away, and it is not taken. The search
    // leaves the old target in place when it finds nothing, rather than clearing it.
    level->findFreezerTarget(dart);
    EXPECT_EQ(dart->_target, visible);
}

} // namespace
} // namespace gx::test
