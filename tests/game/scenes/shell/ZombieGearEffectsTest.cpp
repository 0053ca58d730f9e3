// The effects a zombie makes of its own on the effects tests' world: the
// plutonium glow thrown around the direction it is given, and a lost held
// item that drops as its own picture.

#include "game/scenes/shell/EffectsFixture.h"

#include "game/world/objects/LevelObjects.h"

#include <cmath>
#include <string>

namespace gx::test {
namespace {

using ZombieGearEffectsTest = EffectsTest;

constexpr float kPi = 3.14159265f;

// The signed difference of two angles in radians, in (-pi, pi].
float angleBetween(float a, float b) {
    float d = std::fmod(a - b, 2 * kPi);
    if (d > kPi) d -= 2 * kPi;
    if (d <= -kPi) d += 2 * kPi;
    return d;
}

// Every glow flies within 0.4 rad of its direction, counted counter-clockwise
// from the right, up to 1.2 fast on top of the emitter's velocity, and sinks
// lightly; the whole cone is used.
TEST_F(ZombieGearEffectsTest, PlutoniumGlowFliesWithinItsConeAroundTheDirection) {
    const struct {
        float direction;
        Vec2 emitter;
    } rows[] = {{90, Vec2()}, {0, Vec2()}, {180, Vec2()}, {225, Vec2()}, {90, Vec2(3, -1)}};
    for (const auto& r : rows) {
        SCOPED_TRACE("direction " + std::to_string(r.direction) + " emitter " + std::to_string(r.emitter.x));
        float lowest = 1, highest = -1, fastest = 0;
        for (int i = 0; i < 200; ++i) {
            holder->effects.clear();
            const size_t before = holder->getEffectsLayer()->getChildrenCount();
            holder->addPlutoniumParticle(r.direction, Vec2(300, 200), r.emitter);
            ASSERT_EQ(holder->getEffectsLayer()->getChildrenCount(), before + 1);
            auto* glow = dynamic_cast<Box2dParticle*>(holder->getEffectsLayer()->getChildren().back());
            ASSERT_NE(glow, nullptr);
            EXPECT_EQ(glow->getType(), 31);
            EXPECT_EQ(glow->getFrameName(), "plutonium_zombie_particle.png");
            EXPECT_EQ(glow->getGravity(), Vec2(0, -0.05f));
            const Vec2 own = glow->getVelocity() - r.emitter;
            const float speed = own.length();
            ASSERT_LE(speed, 1.2f + 1e-4f);
            fastest = std::max(fastest, speed);
            if (speed < 1e-3f) continue;
            const float off = angleBetween(std::atan2(own.y, own.x), r.direction * kPi / 180);
            ASSERT_LE(std::fabs(off), 0.4f + 1e-3f) << "drawn " << i;
            lowest = std::min(lowest, off);
            highest = std::max(highest, off);
            ASSERT_EQ(holder->effects.size(), 2u) << "the request and its one particle";
            EXPECT_EQ(holder->effects.front().kind, "plutoniumParticle");
            EXPECT_FLOAT_EQ(holder->effects.front().angle, r.direction);
        }
        EXPECT_LT(lowest, -0.3f) << "one side of the cone unused";
        EXPECT_GT(highest, 0.3f) << "the other side of the cone unused";
        EXPECT_GT(fastest, 1.0f);
    }
}

// A lost umbrella drops as its own picture from where it was held, at its own angle,
// let go rather than thrown: it never rises, drifts little and lands.
TEST_F(ZombieGearEffectsTest, ALostHeldItemDropsAsItselfWithoutBeingThrownUp) {
    std::vector<GraphicItem*> items;
    for (int i = 0; i < 12; ++i) {
        auto umbrella = Sprite::createWithSpriteFrameName("wings_piece_1.png");
        ASSERT_NE(umbrella, nullptr);
        umbrella->setRotation(-20);
        auto held = qm_node_allocator<Sprite>::hold(umbrella);
        const size_t before = holder->getEffectsLayer()->getChildrenCount();
        holder->effects.clear();
        holder->addFallingItem(Vec2(200 + 100 * i, 300), held);
        ASSERT_EQ(holder->getEffectsLayer()->getChildrenCount(), before + 1);
        auto* item = dynamic_cast<GraphicItem*>(holder->getEffectsLayer()->getChildren().back());
        ASSERT_NE(item, nullptr);
        ASSERT_NE(item->_image, nullptr);
        EXPECT_EQ(item->_image->getTexture(), umbrella->getTexture()) << "the held picture falls";
        EXPECT_TRUE(item->_image->getTextureRect().equals(umbrella->getTextureRect()));
        EXPECT_NEAR(item->_body->GetAngle(), 20 * kPi / 180, 1e-4f);
        const b2Vec2 v = item->_body->GetLinearVelocity();
        EXPECT_LE(v.y, 0.0f) << "not tossed up";
        EXPECT_LE(std::fabs(v.x), 1.0f);
        EXPECT_LE(std::fabs(item->_body->GetAngularVelocity()), 2.0f);
        ASSERT_EQ(holder->effects.size(), 1u);
        EXPECT_EQ(holder->effects[0].kind, "fallingItem");
        items.push_back(item);
    }
    holder->effects.clear();
    const size_t count = holder->getEffectsLayer()->getChildrenCount();
    holder->addFallingItem(Vec2(500, 300), nullptr);
    EXPECT_EQ(holder->getEffectsLayer()->getChildrenCount(), count) << "no sprite, nothing falls";
    EXPECT_EQ(holder->effects.size(), 1u) << "the request is still recorded";

    float highest = 0;
    for (int f = 0; f < 150; ++f) {
        world->Step(1 / 60.f, 8, 3);
        frames(1);
        for (auto* item : items) highest = std::max(highest, item->_body->GetPosition().y * 32);
    }
    EXPECT_LE(highest, 300.5f) << "nothing rose above where it was let go";
    for (auto* item : items) EXPECT_LT(item->_body->GetPosition().y * 32, 60) << "landed on the ground";
}

} // namespace
} // namespace gx::test
