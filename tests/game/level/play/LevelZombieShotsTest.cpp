// What zombies throw at the player: the weapons that lead their target
// upward beyond a distance, the bomb's five arcs, a hazard thrown from above
// or below the water line, the boss's sound wave that keeps its height, and
// the thrown thunder whose four strikes come a second after their signs.

#include "game/level/play/LevelWorldFixture.h"

#include "game/core/shell/QMUtils.h"
#include "game/world/objects/LevelHazard.h"
#include "game/world/objects/LevelObjects.h"
#include "game/world/objects/ThrownZombieWeapon.h"
#include "game/world/objects/ZombieBubble.h"
#include "game/world/objects/ZombieLighting.h"
#include "game/world/zombies/ZombieSoundWave.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace gx::test {
namespace {

// A level whose theme hazard is a plain hazard with a body of its own.
class HazardLevel : public Level {
public:
    std::shared_ptr<LevelHazard> addLevelHazard(const Vec2& position) override {
        auto hazard = qm_node_allocator<LevelHazard>::create();
        if (!hazard) return nullptr;
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position.Set(position.x / 32, position.y / 32);
        hazard->_body = _world->CreateBody(&def);
        hazard->setPosition(position);
        addChild(hazard.get());
        _levelHazards.push_back(hazard);
        return hazard;
    }
};

class LevelZombieShotsTest : public LevelWorldFixture {
protected:
    void SetUp() override {
        LevelWorldFixture::SetUp();
        makeLevel<HazardLevel>(-3000, 3000);
        // The weapon the zombie held; the thrown one looks like it.
        weapon = QMUtils::createSpriteFromFrame("zombie_weapon_1.png");
        ASSERT_NE(weapon, nullptr);
    }
    void TearDown() override {
        weapon.reset();
        LevelWorldFixture::TearDown();
    }

    std::shared_ptr<Sprite> weapon;

    // The effects layer's children of a kind, in the order added.
    template <class T>
    std::vector<T*> thrown() const {
        std::vector<T*> found;
        for (Node* child : effects->getEffectsLayer()->getChildren())
            if (auto* t = dynamic_cast<T*>(child)) found.push_back(t);
        return found;
    }
    ThrownZombieWeapon* lastWeapon() const {
        auto all = thrown<ThrownZombieWeapon>();
        return all.empty() ? nullptr : all.back();
    }
    static float angleOf(const b2Body* body) {
        const b2Vec2 v = body->GetLinearVelocity();
        return std::atan2(v.y, v.x);
    }
};

TEST_F(LevelZombieShotsTest, WeaponsFlyStraightWhenNearAndLeadUpwardBeyondTheirThreshold) {
    const Vec2 s(0, 300);
    struct Case {
        const char* name;
        int kind;
        bool fast;
        Vec2 target;
        float lead; // points above the target the throw aims at
        float speed;
        float spin;
    };
    const Case cases[] = {
        {"kind 0 fast, 180 away: straight", 0, true, Vec2(180, 300), 0, 25, -15},
        {"kind 0 slow, 180 away: leads 63", 0, false, Vec2(180, 300), 180 * 0.35f, 18, -15},
        {"kind 0 fast, exactly 200: leads", 0, true, Vec2(200, 300), 200 * 0.2f, 25, -15},
        {"kind 2 fast, 250 away", 2, true, Vec2(250, 300), 250 * 0.27f, 20, -15},
        {"kind 4 fast, thrown left", 4, true, Vec2(-250, 300), 250 * 0.27f, 20, 15},
        {"kind 5 slow, 100 away: straight", 5, false, Vec2(100, 300), 0, 18, -15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = thrown<ThrownZombieWeapon>().size();
        switch (c.kind) {
        case 0:
            level->throwZombieWeaponKind0(weapon, s, c.target, c.fast);
            break;
        case 2:
            level->throwZombieWeaponKind2(weapon, s, c.target, c.fast);
            break;
        case 4:
            level->throwZombieWeaponKind4(weapon, s, c.target, c.fast);
            break;
        default:
            level->throwZombieWeaponKind5(weapon, s, c.target, c.fast);
            break;
        }
        ASSERT_EQ(thrown<ThrownZombieWeapon>().size(), before + 1);
        auto* weapon = lastWeapon();
        ASSERT_NE(weapon->_body, nullptr);
        EXPECT_EQ(weapon->_kind, c.kind);
        EXPECT_EQ(weapon->getLocalZOrder(), 10);
        const float expected = std::atan2(c.target.y + c.lead - s.y, c.target.x - s.x);
        EXPECT_NEAR(angleOf(weapon->_body), expected, 1e-4f);
        EXPECT_NEAR(weapon->_body->GetLinearVelocity().Length(), c.speed, 1e-3f);
        EXPECT_FLOAT_EQ(weapon->_body->GetAngularVelocity(), c.spin);
        EXPECT_FLOAT_EQ(weapon->_body->GetGravityScale(), 0.7f);
    }
}

TEST_F(LevelZombieShotsTest, TheBombsArcFollowsItsMode) {
    const Vec2 s(0, 300);
    const Vec2 t(300, 250);
    struct Case {
        int mode;
        Vec2 aim; // the point the throw's angle is taken to
        float speed;
        float spin;
        float fuse;
    };
    const Case cases[] = {
        // Lobbed beside and above the thrower, whatever the target's height.
        {0, Vec2(100, 500 + 200 * 5.0f), 16, -10, 60},
        {1, Vec2(300, 250 + std::sqrt(300.f * 300 + 50 * 50) * 0.17f), 20, -25, 60},
        {2, Vec2(300, 250 + std::sqrt(300.f * 300 + 50 * 50) * 3.5f), 10, -10, 60},
        {3, Vec2(100, 500 + 200 * 5.0f), 20, -10, 80},
        // Straight at the target, slowly.
        {4, t, 9, -10, 60},
        // Above 4: as 3.
        {7, Vec2(100, 500 + 200 * 5.0f), 20, -10, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode);
        level->throwZombieWeaponKind1(weapon, s, t, c.mode);
        auto* bomb = lastWeapon();
        ASSERT_NE(bomb, nullptr);
        ASSERT_NE(bomb->_body, nullptr);
        EXPECT_EQ(bomb->_kind, 1);
        // Mode 0 and 3 aim at (S + (100, 200)) + its distance × 5 upward:
        // the aim's y holds the lead already for those rows.
        float expected;
        if (c.mode == 0 || c.mode == 3 || c.mode == 7) {
            const Vec2 lob(s.x + 100, s.y + 200);
            expected = std::atan2(lob.y + s.distance(lob) * 5.0f - s.y, lob.x - s.x);
        } else {
            expected = std::atan2(c.aim.y - s.y, c.aim.x - s.x);
        }
        EXPECT_NEAR(angleOf(bomb->_body), expected, 1e-4f);
        EXPECT_NEAR(bomb->_body->GetLinearVelocity().Length(), c.speed, 1e-3f);
        EXPECT_FLOAT_EQ(bomb->_body->GetAngularVelocity(), c.spin);
        EXPECT_FLOAT_EQ(bomb->_fuse, c.fuse);
        EXPECT_FLOAT_EQ(bomb->_body->GetGravityScale(), 1.0f);
    }
    // Thrown to the left the spin turns the other way.
    level->throwZombieWeaponKind1(weapon, s, Vec2(-300, 250), 1);
    EXPECT_FLOAT_EQ(lastWeapon()->_body->GetAngularVelocity(), 25);
}

TEST_F(LevelZombieShotsTest, AHazardIsThrownFasterFromAboveTheWaterLine) {
    level->_waterLevelY = 100;
    struct Case {
        float y;
        float speed;
    };
    for (const Case c : {Case{150, 18}, Case{100, 12}, Case{50, 12}}) {
        SCOPED_TRACE(c.y);
        const Vec2 s(0, c.y);
        const Vec2 t(400, c.y);
        level->throwZombieHazard(s, t);
        ASSERT_FALSE(level->_levelHazards.empty());
        const auto hazard = level->_levelHazards.back();
        ASSERT_NE(hazard->_body, nullptr);
        EXPECT_TRUE(hazard->_knockedAway);
        EXPECT_NEAR(hazard->_body->GetLinearVelocity().Length(), c.speed, 1e-3f);
        EXPECT_NEAR(angleOf(hazard->_body), std::atan2(400 * 0.35f, 400.0f), 1e-4f) << "leads beyond 150";
        EXPECT_FLOAT_EQ(hazard->getScale(), 0.6f) << "it grows from 0.6";
    }
}

TEST_F(LevelZombieShotsTest, ASoundWaveFliesLevelTowardItsSide) {
    for (const bool right : {true, false}) {
        SCOPED_TRACE(right);
        level->throwZombieSoundWave(Vec2(0, 200), right);
        auto waves = thrown<ZombieSoundWave>();
        ASSERT_FALSE(waves.empty());
        auto* wave = waves.back();
        ASSERT_NE(wave->_body, nullptr);
        EXPECT_EQ(wave->getLocalZOrder(), 10);
        EXPECT_FLOAT_EQ(wave->_body->GetGravityScale(), 0);
        const float vx = wave->_body->GetLinearVelocity().x;
        EXPECT_EQ(vx > 0, right);
        EXPECT_NE(vx, 0);
    }
}

TEST_F(LevelZombieShotsTest, ThrownThunderStrikesFourTimesASecondAfterItsSignsWithOneSound) {
    makePlayer(Vec2(0, 65));
    frames(2);
    const Vec2 p = player->getPosition();
    level->addThrownThunder();
    auto signs = thrown<ZombieLightingGroundSign>();
    ASSERT_EQ(signs.size(), 4u);
    const float offsets[4] = {75, 225, -75, -225};
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(signs[size_t(i)]->getPositionX(), p.x + offsets[i]) << i;
    EXPECT_TRUE(thrown<ZombieLighting>().empty());
    frames(55);
    EXPECT_TRUE(thrown<ZombieLighting>().empty()) << "not before the second is over";
    EXPECT_FALSE(playedSound("zombie_thunder.aifc"));
    frames(10);
    EXPECT_EQ(thrown<ZombieLighting>().size(), 4u);
    EXPECT_TRUE(thrown<ZombieLightingGroundSign>().empty()) << "each sign goes with its strike";
    EXPECT_EQ(std::count(played.begin(), played.end(), "zombie_thunder.aifc"), 1);
}

// Near the end of the level's ground one of the four strike points has no
// ground below: its strike does not come down, neither there nor anywhere
// else (the ground at the origin among them).
TEST_F(LevelZombieShotsTest, ThunderOverNoGroundStrikesNowhereElse) {
    makePlayer(Vec2(2950, 65));
    // The thunder aims at the player's node, which the world's step would
    // otherwise bring to its body.
    player->setPosition(Vec2(2950, 65));
    const float x = player->getPositionX();
    ASSERT_GT(x + 225, 3100) << "beyond the ground's end";
    level->addThrownThunder();
    ASSERT_EQ(thrown<ZombieLightingGroundSign>().size(), 4u);
    frames(65);
    const auto bolts = thrown<ZombieLighting>();
    ASSERT_EQ(bolts.size(), 4u);
    std::vector<float> struck;
    for (auto* bolt : bolts)
        if (bolt->_active) struck.push_back(bolt->_groundPoint.x);
    std::sort(struck.begin(), struck.end());
    // The ground ends at 3100: x + 225 has none below it.
    ASSERT_EQ(struck.size(), 3u);
    EXPECT_NEAR(struck[0], x - 225, 1);
    EXPECT_NEAR(struck[1], x - 75, 1);
    EXPECT_NEAR(struck[2], x + 75, 1);
}

} // namespace
} // namespace gx::test
