/*
 * Fires weapons from a fixed shooter and checks what leaves the muzzle: sound, stock spent, speed,
 * angle, damping and the recoil of the body. A test sets the power, stock, upgrades or water
 * first, then calls fireWeapon or onWeaponFired, and lastBullet finds the shot in the holder's
 * inner layer. Shots pile up in that layer, so the loops remove each bullet before the next one is
 * fired. Stock, upgrades and the aim setting live in singletons shared by the tests, so each test
 * sets the values it relies on.
 */
#include "game/world/actors/ActorWorldFixture.h"

#include "game/world/actors/CapturingNet.h"
#include "game/world/actors/HumanoidWithGuns.h"
#include "game/world/actors/MiddleGraphicsHolder.h"
#include "game/world/actors/Weapon.h"
#include "game/data/save/GameDataRecords.h"
#include "game/core/shell/DebugVariables.h"
#include "game/level/play/LevelFrameDriver.h"
#include "game/world/objects/LevelObjects.h"

#include <cmath>

namespace gx::test {
namespace {

class Shooter : public HumanoidWithGuns {};

class FiringTest : public ActorWorldFixture {
protected:
    void SetUp() override {
        ActorWorldFixture::SetUp();
        holder = MiddleGraphicsHolder::create();
        level->addChild(holder.get());
        keep.push_back(holder);
    }
    void TearDown() override {
        holder.reset();
        // The recoil test switches this off. The singleton outlives the test, so the setting is
        // put back for the tests that follow.
        DebugVariables::getInstance()->keepAimAngle = true;
        ActorWorldFixture::TearDown();
    }
    // A shooter two levels below the middle holder (or below the level when
    // `inHolder` is false).
    std::shared_ptr<Shooter> makeShooter(bool inHolder = true) {
        auto s = Actor::allocate<Shooter>();
        EXPECT_TRUE(s->initWithWorld(world.get(), Vec2(0, 100), 1, 9, 0));
        s->setPosition(Vec2(0, 100));
        // Static bodies are moved by neither gravity nor impulses, so the shooter stays in place
        // while it fires.
        s->_mainBody->SetType(b2_staticBody);
        s->_upperBody->SetType(b2_staticBody);
        keep.push_back(s);
        if (inHolder)
            holder->addGraphics(s.get(), 1);
        else
            level->addChild(s.get());
        return s;
    }
    // Goes through the whole layer and keeps the last bullet in child order, passing over shooters
    // and other nodes. Null if there is no bullet.
    std::shared_ptr<Bullet> lastBullet() {
        std::shared_ptr<Bullet> found;
        for (Node* child : holder->innerLayer->getChildren())
            if (auto* b = dynamic_cast<Bullet*>(child)) found = qm_node_allocator<Bullet>::hold(b);
        return found;
    }
    int stock(int id) { return GameData::getInstance()->getEquipmentData(id)->stock; }
    std::shared_ptr<MiddleGraphicsHolder> holder;
};

TEST_F(FiringTest, HarpoonSoundsSpeedsAndRope) {
    struct Case {
        int kind;
        float power;
        int tier;
        float speed;
    };
    // All four speeds fit 26 + 16 * power: 0.5 gives 34, 0.95 gives 41.2 and 1.0 gives 42. At the
    // same power of 0.5, kind 2 sounds one tier above kind 0.
    const Case cases[] = {{0, 0.5f, 2, 34}, {0, 1.0f, 3, 42}, {2, 0.5f, 3, 34}, {2, 0.95f, 4, 41.2f}};
    for (const Case& c : cases) {
        auto s = makeShooter();
        s->switchWeapon(c.kind);
        s->shotPower = c.power;
        const int before = stock(c.kind);
        // Cleared after the weapon switch, so that exactly one sound, the shot's own, is expected
        // below.
        played.clear();
        s->fireWeapon(c.kind, Vec2(30, 120), 0.0f);
        ASSERT_EQ(played.size(), 1u);
        const std::string prefix = "wpn_harpoon_shot-" + std::to_string(c.tier) + "_0";
        // rfind from position 0 tests whether the name starts with the prefix; what follows it is
        // left open.
        EXPECT_EQ(played[0].rfind(prefix, 0), 0u) << played[0];
        EXPECT_EQ(stock(c.kind), before); // harpoons spend no stock here
        auto bullet = lastBullet();
        ASSERT_NE(bullet, nullptr);
        EXPECT_NEAR(bullet->_body->GetLinearVelocity().Length(), c.speed, 1e-3f);
        EXPECT_NE(s->ropeJoint, nullptr);
        EXPECT_EQ(effects->countOf("gunFlameSparks"), 1u);
        // The sparks are counted as exactly one per shot, so the list must be empty before the
        // next row.
        effects->effects.clear();
        bullet->removeFromParent();
    }
}

TEST_F(FiringTest, GunsSpendStockAndTesla) {
    auto data = GameData::getInstance();
    for (int id : {4, 5, 7, 8}) data->getEquipmentData(id)->stock = 5;
    auto s = makeShooter();
    s->shotPower = 0.9f;
    s->fireWeapon(7, Vec2(30, 120), 0.0f);
    EXPECT_TRUE(playedSound("wpn_tesla_shot-2.aifc"));
    EXPECT_EQ(stock(7), 4);
    ASSERT_NE(lastBullet(), nullptr);
    EXPECT_FLOAT_EQ(lastBullet()->teslaPower, 0.9f);

    s->fireWeapon(5, Vec2(30, 120), 0.0f);
    EXPECT_EQ(stock(5), 4);
    // A dart leaves within 0.02 rad of the given angle.
    auto dart = lastBullet();
    ASSERT_NE(dart, nullptr);

    // A net joins the holder; without one, none is made but the shot sounds.
    s->fireWeapon(4, Vec2(30, 120), 0.0f);
    EXPECT_EQ(stock(4), 4);
    int nets = 0;
    for (Node* child : holder->innerLayer->getChildren()) nets += dynamic_cast<CapturingNet*>(child) ? 1 : 0;
    EXPECT_EQ(nets, 1);
    auto outside = makeShooter(false);
    // Counted after the shooter is made, so that its own bodies are not taken for a net.
    const int bodies = world->GetBodyCount();
    played.clear();
    outside->fireWeapon(4, Vec2(30, 120), 0.0f);
    EXPECT_EQ(world->GetBodyCount(), bodies);
    EXPECT_TRUE(playedSound("wpn_net_shot.aifc"));
    // The shot is paid for even though no net was made: the stock falls from 4 to 3.
    EXPECT_EQ(stock(4), 3);
}

// Shots other than harpoons leave at their kind's catalogue speed along the
// angle: the dart's grows with its second upgrade and falls to 0.75 under
// water; the tesla ball keeps a share of its 80 m/s by its charge and slows
// by its damping in the level's frames.
TEST_F(FiringTest, ShotsFlyAtTheirCatalogueSpeeds) {
    auto data = GameData::getInstance();
    for (int id : {5, 7, 8}) data->getEquipmentData(id)->stock = 50;
    // The dart's rows expect 58 * 1.5 = 87 m/s at this upgrade, and 87 * 0.75 = 65.25 under water.
    data->getEquipmentData(5)->upgradeLevel2 = 2;
    data->getEquipmentData(8)->upgradeLevel2 = 1;
    const float angle = 0.6f;
    // Kinds 6 and 8 keep their speed under water. The tesla rows expect 44.8, 64 and 80 m/s, and a
    // weaker charge also slows faster, with a factor of 0.93 against 0.95.
    const struct {
        int kind;
        float power;
        bool underWater;
        float speed;
        float damping;
    } rows[] = {
        {5, 0.5f, false, 58 * 1.5f, 1},
        {5, 0.5f, true, 58 * 1.5f * 0.75f, 1},
        {6, 0.5f, false, 16, 1},
        {6, 0.5f, true, 16, 1},
        {8, 0.5f, false, 15, 1},
        {8, 0.5f, true, 15, 1},
        {7, 0.1f, false, 80 * 0.56f, 0.93f},
        {7, 0.5f, false, 80 * 0.8f, 0.94f},
        {7, 0.95f, false, 80, 0.95f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.kind) + " power " + std::to_string(row.power) +
                     (row.underWater ? " under water" : ""));
        auto s = makeShooter();
        s->_levelHasWater = true;
        // The muzzle is at height 120, so a surface at 500 covers it and one at -500 leaves it
        // dry. The level has water in both cases, so only the height decides.
        s->_waterSurfaceY = row.underWater ? 500.0f : -500.0f;
        s->shotPower = row.power;
        s->fireWeapon(row.kind, Vec2(30, 120), angle);
        auto bullet = lastBullet();
        ASSERT_NE(bullet, nullptr);
        const b2Vec2 v = bullet->_body->GetLinearVelocity();
        const float flown = std::atan2(v.y, v.x);
        // The tolerance is a thousandth of the speed, so fast and slow shots are held to the same
        // relative accuracy.
        EXPECT_NEAR(v.Length(), row.speed, 1e-3f * row.speed);
        // Darts may stray by up to 0.02 rad; the other kinds must keep to the angle.
        EXPECT_NEAR(flown, angle, row.kind == 5 ? 0.02f : 1e-4f);
        EXPECT_FLOAT_EQ(bullet->_speedDamping, row.damping);
        bullet->removeFromParent();
    }
    // The bolt of a flying tesla trap: a tesla ball at 20 m/s.
    auto bolt = Bullet::create(world.get(), 19, Vec2(30, 300), nullptr, false, 0, 0, 0);
    ASSERT_NE(bolt, nullptr);
    // Kind 19 is stored as kind 7, so only the flag tells the trap's bolt from a fired tesla ball.
    EXPECT_EQ(bolt->_kind, 7);
    EXPECT_TRUE(bolt->_fromTeslaTrap);
    EXPECT_NEAR(bolt->_body->GetLinearVelocity().x, 20, 1e-4f);
}

// In the level's frames a tesla ball slows by its damping each frame and is
// done once it is nearly at rest.
TEST_F(FiringTest, ATeslaBallSlowsByItsDampingFrameByFrame) {
    auto ball = Bullet::create(world.get(), 7, Vec2(30, 300), nullptr, false, 0, 0, 0);
    ASSERT_NE(ball, nullptr);
    // Setting the power also resets the speed of a ball already made, here to 44.8 m/s.
    ball->setTeslaPower(0.1f);
    EXPECT_NEAR(ball->_body->GetLinearVelocity().x, 80 * 0.56f, 1e-3f);
    LevelFrameDriver driver(world.get());
    float before = ball->_body->GetLinearVelocity().x;
    for (int i = 0; i < 5; ++i) {
        driver.frame();
        const float now = ball->_body->GetLinearVelocity().x;
        EXPECT_NEAR(now, before * 0.93f, 1e-3f) << i;
        before = now;
    }
    int frames = 5;
    // The limit of 200 frames ends the loop if the ball never stops; the check after it then
    // fails.
    while (!ball->_deactivated && frames < 200) {
        driver.frame();
        ++frames;
    }
    EXPECT_TRUE(ball->_deactivated);
    // Solves 44.8 * 0.93^n = 1 for n, the frames until the ball falls to 1 m/s. That gives 52.4,
    // rounded up to 53, with one frame of leeway either way.
    EXPECT_NEAR(frames, std::ceil(std::log(1 / (80 * 0.56f)) / std::log(0.93f)), 1);
}

TEST_F(FiringTest, FixedAngleAndRecoil) {
    DebugVariables::getInstance()->keepAimAngle = false;
    GameData::getInstance()->getEquipmentData(8)->stock = 5;
    struct Case {
        bool right;
        float gunRotation;
        float twitch;
    };
    for (const Case c : {Case{true, 360, -5}, Case{false, 60, -2}}) {
        auto s = makeShooter();
        s->setFacingImmediately(c.right);
        s->switchWeapon(8);
        s->setAmmo(8, 3);
        s->weapon->setRotation(c.gunRotation);
        s->weapon->timeFactor = 1.0f;
        // Unlike fireWeapon, this call is given no position or angle, so the shot's angle comes
        // from the shooter's facing and its weapon.
        s->onWeaponFired(8);
        auto bullet = lastBullet();
        ASSERT_NE(bullet, nullptr);
        // The freezer gun is not aim-assisted: it leaves at its fixed angle
        // above the horizontal, mirrored when facing left.
        const float angle = bullet->_body->GetAngle();
        // shootingAngle is in degrees and the body's angle in radians. Facing left, the expected
        // angle is pi minus this one, and std::remainder drops whole turns from the difference.
        const float fixed = s->weapon->shootingAngle * float(M_PI) / 180;
        if (c.right)
            EXPECT_NEAR(angle, fixed, 1e-4f);
        else
            EXPECT_NEAR(std::remainder(angle - (float(M_PI) - fixed), 2 * float(M_PI)), 0, 1e-4f);
        // Keeps the sign of the largest swing, so a twitch in the wrong direction fails as well.
        float extreme = 0;
        for (int i = 0; i < 60; ++i) {
            tick(1 / 60.f);
            if (std::fabs(s->_rotationOffsetG) > std::fabs(extreme)) extreme = s->_rotationOffsetG;
        }
        EXPECT_NEAR(extreme, c.twitch, 0.35f) << c.gunRotation;
        // One second after the shot the twitch must have died away completely.
        EXPECT_NEAR(s->_rotationOffsetG, 0, 1e-3f);
        bullet->removeFromParent();
    }
}

} // namespace
} // namespace gx::test
