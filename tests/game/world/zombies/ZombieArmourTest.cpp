// The armour a zombie wears and how its stages follow the armour points a
// projectile takes off: intact front, first broken stage, second broken
// stage (types 5 and 6), gone; type 11 invisible and swallowing the rest of
// the projectile's damage.

#include "game/world/zombies/ZombieFigureFixture.h"

#include "game/world/objects/Bullet.h"
#include "support/LogCapture.h"

#include <string>

namespace gx::test {
namespace {

using ZombieArmourTest = ZombieFigureFixture;

enum Stage { Front, Broken1, Broken2, None };

Stage stageOf(const Zombie& z) {
    auto shown = [](const std::shared_ptr<Sprite>& s) { return s && s->isVisible(); };
    if (shown(z._armourPiece3)) return Front;
    if (shown(z._armourPiece1)) return Broken1;
    if (shown(z._armourPiece2)) return Broken2;
    return None;
}

TEST_F(ZombieArmourTest, TypesBuildTheirPieces) {
    struct Case {
        int type;
        const char* front;
        bool secondStage;
        int points;
    };
    const Case cases[] = {
        {1, "zombie_armor_1_front.png", false, 4},
        {2, "zombie_armor_2_front.png", false, 8},
        {5, "zombie_armor_5_front.png", true, 8},
        {6, "zombie_armor_6_front.png", true, 12},
        {10, "zombie_armor_10_front.png", false, 12},
        {11, "empty.png", false, 20},
        {0, nullptr, false, 0},
        {12, nullptr, false, 0},
        {-1, nullptr, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        LogCapture log;
        auto z = make(12, 0, c.type);
        ASSERT_NE(z, nullptr);
        EXPECT_EQ(z->_armourType, c.type);
        // A type from a broken record is said once; no armour is not.
        EXPECT_EQ(log.count("armour type"), c.type != 0 && !c.front ? 1 : 0);
        EXPECT_EQ(z->_armoured, c.front != nullptr);
        EXPECT_EQ(z->_maxArmour, c.points);
        if (!c.front) {
            for (const auto& piece : {z->_armourPiece1, z->_armourPiece2, z->_armourPiece3, z->_armourPiece4})
                EXPECT_EQ(piece, nullptr);
            continue;
        }
        EXPECT_TRUE(shows(z->_armourPiece3, c.front));
        const std::string stem = "zombie_armor_" + std::to_string(c.type);
        EXPECT_TRUE(shows(z->_armourPiece1, c.type == 11 ? "empty.png" : stem + "_front_broken1.png"));
        EXPECT_TRUE(shows(z->_armourPiece4, c.type == 11 ? "empty.png" : stem + "_back.png"));
        EXPECT_EQ(z->_armourPiece2 != nullptr, c.secondStage);
        if (c.secondStage) {
            EXPECT_TRUE(shows(z->_armourPiece2, stem + "_front_broken2.png"));
        }
        EXPECT_EQ(stageOf(*z), Front);
    }
}

TEST_F(ZombieArmourTest, StagesFollowTheArmourPointsLeft) {
    struct Hit {
        int damage;
        int armourLeft;
        Stage stage;
        int damageLeft;
    };
    struct Case {
        int type;
        std::vector<Hit> hits;
    };
    const Case cases[] = {
        // Four points: intact at 3 (above half), broken at 2, gone at 0.
        {1, {{1, 3, Front, 0}, {1, 2, Broken1, 0}, {1, 1, Broken1, 0}, {3, 0, None, 2}}},
        // Eight points, two stages: the first while above half, the second
        // at half or below.
        {5, {{1, 7, Broken1, 0}, {2, 5, Broken1, 0}, {1, 4, Broken2, 0}, {3, 1, Broken2, 0}, {1, 0, None, 0}}},
        {6, {{7, 5, Broken2, 0}}},
        // Twenty invisible points that swallow the rest of the hit that
        // breaks them.
        {11, {{5, 15, Front, 0}, {6, 9, Broken1, 0}, {12, 0, None, 0}}},
        // Another type passes the rest on.
        {2, {{10, 0, None, 2}}},
    };
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        auto z = make(12, 0, c.type, 0, Vec2(x += 200, 40));
        ASSERT_NE(z, nullptr);
        for (const Hit& h : c.hits) {
            SCOPED_TRACE(h.damage);
            auto bullet = fire(0, Vec2(x, 400), 1);
            bullet->_power = bullet->_powerLeft = h.damage;
            z->hitArmour(bullet);
            EXPECT_EQ(z->_armour, h.armourLeft);
            EXPECT_EQ(stageOf(*z), h.stage);
            EXPECT_EQ(bullet->_powerLeft, h.damageLeft);
            EXPECT_EQ(z->_armoured, h.armourLeft > 0);
            EXPECT_EQ(z->_armourLost, h.armourLeft <= 0);
        }
    }
}

} // namespace
} // namespace gx::test
