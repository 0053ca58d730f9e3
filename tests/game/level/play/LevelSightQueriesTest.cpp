// The sight queries around the player and the tesla bolt: what a spawn hole
// and a zombie see, whether the player sees a zombie over a low wall, and
// the target a bolt jumps to.

#include "game/level/play/LevelWorldFixture.h"

#include "game/world/level/LevelItemBush.h"
#include "game/world/objects/LevelActionArea.h"
#include "game/world/objects/LevelHazard.h"

#include <gtest/gtest.h>

namespace gx::test {
namespace {

class LevelSightQueriesTest : public LevelWorldFixture {
protected:
    void SetUp() override {
        LevelWorldFixture::SetUp();
        makeLevel(-3000, 3000);
        makePlayer(Vec2(0, 65));
        // The hunter's eyes, where the holes look for him as the zombies do:
        // the top of his upper body, 26 points above his position.
        eyes = player->getPosition() + Vec2(0, 26);
    }

    void useTheme(int theme) {
        auto info = LevelInfo::create();
        info->theme = theme;
        level->_levelInfo = info;
    }

    Vec2 eyes;
};

TEST_F(LevelSightQueriesTest, ASpawnHoleSeesThePlayerByThemeAndCover) {
    struct Case {
        int theme;
        float d;
        bool hidden;
        float speed;
        bool seen;
    };
    const Case cases[] = {
        {0, 300, false, 0, true},  {0, 301, false, 0, false}, {2, 450, false, 0, true},
        {3, 451, false, 0, false}, {4, 301, false, 0, false}, {0, 100, true, 0, false},
        {0, 79, true, 0, true},    {0, 100, true, 6, true},   {0, 100, true, 4.9f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.theme) + " at " + std::to_string(c.d) + (c.hidden ? " hidden" : ""));
        useTheme(c.theme);
        player->isHidden = c.hidden;
        player->_mainBody->SetLinearVelocity(b2Vec2(c.speed, 0));
        EXPECT_EQ(level->canPointSeePlayer(eyes + Vec2(c.d, 0)), c.seen);
    }
    // A wall between hides him; without a player there is no one to see.
    player->isHidden = false;
    useTheme(0);
    level->addBoxGround(Vec2(eyes.x + 100, 500), Vec2(5, 500), 1);
    EXPECT_FALSE(level->canPointSeePlayer(eyes + Vec2(200, 0)));
    EXPECT_TRUE(level->canPointSeePlayer(eyes + Vec2(-200, 0)));
    level->removeShooter(true);
    EXPECT_FALSE(level->canPointSeePlayer(eyes + Vec2(-200, 0)));
}

TEST_F(LevelSightQueriesTest, ASpawnHoleSeesThePlayerInABushOnlyCloseByOrRunning) {
    // He walks into a bush of the level; his hidden flag stays off.
    auto bush = LevelItemBush::create(qm_node_allocator<Sprite>::hold(Sprite::create()), nullptr);
    auto area = level->addActionAreaBush(Rect(-50, 0, 100, 100), bush);
    level->actionAreaHit(area, player);
    ASSERT_TRUE(player->_inBush);
    ASSERT_FALSE(player->isHidden);
    struct Case {
        const char* what;
        float d;
        float speed;
        bool seen;
    };
    const Case cases[] = {
        {"standing still far away", 200, 0, false}, {"walking slowly far away", 200, 4.9f, false},
        {"running far away", 200, 6, true},         {"running away at the edge of sight", 300, -6, true},
        {"standing still close by", 79, 0, true},   {"standing still at 80", 80, 0, false},
        {"running beyond sight", 301, 6, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        player->_mainBody->SetLinearVelocity(b2Vec2(c.speed, 0));
        EXPECT_EQ(level->canPointSeePlayer(eyes + Vec2(c.d, 0)), c.seen);
        EXPECT_EQ(level->canPointSeePlayer(eyes + Vec2(-c.d, 0)), c.seen);
    }
    // Out of the bush, standing still, he is seen from afar again.
    player->_mainBody->SetLinearVelocity(b2Vec2(0, 0));
    level->actionAreaLeft(area, player);
    ASSERT_FALSE(player->_inBush);
    EXPECT_TRUE(level->canPointSeePlayer(eyes + Vec2(200, 0)));
    EXPECT_TRUE(level->canPointSeePlayer(eyes + Vec2(-300, 0)));
}

TEST_F(LevelSightQueriesTest, AZombieSeesAPointWithin300PointsOnAFreeLine) {
    auto zombie = makeZombie(Vec2(500, 65));
    const Vec2 z = zombie->getPosition();
    EXPECT_TRUE(level->canZombieSeePoint(z + Vec2(-300, 0), zombie));
    EXPECT_FALSE(level->canZombieSeePoint(z + Vec2(-301, 0), zombie));
    EXPECT_TRUE(level->canZombieSeePoint(z + Vec2(0, 300), zombie));
    level->addBoxGround(Vec2(z.x - 100, 500), Vec2(5, 500), 1);
    EXPECT_FALSE(level->canZombieSeePoint(z + Vec2(-200, 0), zombie));
    EXPECT_FALSE(level->canZombieSeePoint(z, nullptr));
}

TEST_F(LevelSightQueriesTest, ThePlayerSeesAZombieOverALowWallByItsHead) {
    const Vec2 p = player->getPosition();
    auto zombie = makeZombie(Vec2(p.x + 200, 65));
    zombie->setPosition(Vec2(p.x + 200, p.y));
    EXPECT_TRUE(level->hasLineOfSightToZombie(zombie));
    // A low wall cuts the line to the zombie's feet; the line to its head
    // passes over it.
    level->addBoxGround(Vec2(p.x + 100, (p.y + 15) / 2), Vec2(5, (p.y + 15) / 2), 1);
    EXPECT_TRUE(level->hasLineOfSightToZombie(zombie));
    level->addBoxGround(Vec2(p.x + 150, 500), Vec2(5, 500), 1);
    EXPECT_FALSE(level->hasLineOfSightToZombie(zombie));
}

TEST_F(LevelSightQueriesTest, ABoltJumpsToTheNearestFreeZombieOrHazardWithin250) {
    const Vec2 from(0, 500);
    auto zombie = makeZombie(Vec2(240, 500));
    level->addZombie(zombie);
    zombie->setPosition(Vec2(240, 500));
    // An ordinary zombie (no catch toughness) with its hit points is a
    // target.
    ASSERT_EQ(zombie->_toughness, 0);
    ASSERT_GT(zombie->_hitPoints, 0);
    EXPECT_EQ(level->findNearestShockTarget(from), zombie);
    // States that keep a zombie out of the chain.
    struct Case {
        const char* what;
        void (*set)(Zombie&);
    };
    const Case cases[] = {
        {"harpooned", [](Zombie& z) { z._harpooned = true; }},
        {"immobilized", [](Zombie& z) { z._immobilized = true; }},
        {"shielded", [](Zombie& z) { z._shockShielded = true; }},
        {"knocked down", [](Zombie& z) { z._isDown = true; }},
        {"no hit points left", [](Zombie& z) { z._hitPoints = 0; }},
        {"deep in its pit",
         [](Zombie& z) {
             z._spawning = true;
             z._holeProgress = 0.39f;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.set(*zombie);
        EXPECT_EQ(level->findNearestShockTarget(from), nullptr);
        zombie->_harpooned = zombie->_immobilized = zombie->_shockShielded = zombie->_isDown = false;
        zombie->_hitPoints = 20;
        zombie->_spawning = false;
    }
    // Risen far enough out of its pit it counts again.
    zombie->_spawning = true;
    zombie->_holeProgress = 0.4f;
    EXPECT_EQ(level->findNearestShockTarget(from), zombie);
    zombie->_spawning = false;
    // Beyond 250 points nothing, even as the only candidate.
    zombie->setPosition(Vec2(251, 500));
    EXPECT_EQ(level->findNearestShockTarget(from), nullptr);
    zombie->setPosition(Vec2(200, 500));
    // A hazard as near as the zombie loses; a nearer one wins unless it is
    // out of the game or of kind 4.
    auto hazard = qm_node_allocator<LevelHazard>::create();
    keep.push_back(hazard);
    level->_levelHazards.push_back(hazard);
    hazard->setPosition(Vec2(-200, 500));
    EXPECT_EQ(level->findNearestShockTarget(from), zombie);
    hazard->setPosition(Vec2(-150, 500));
    EXPECT_EQ(level->findNearestShockTarget(from), hazard);
    hazard->_kind = WolfHazard;
    EXPECT_EQ(level->findNearestShockTarget(from), zombie);
    hazard->_kind = SnakeHazard;
    hazard->_hitByPlayer = true;
    EXPECT_EQ(level->findNearestShockTarget(from), zombie);
}

} // namespace
} // namespace gx::test
