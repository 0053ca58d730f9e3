// The effects a zombie makes of its own: the glow a plutonium zombie sheds
// and the held item it lets fall. Each draws from the game's generator in a
// fixed order, so a seed repeats it exactly.

#include "game/core/shell/GameUtils.h"
#include "game/world/stage/Box2dParticle.h"
#include "game/world/stage/FrontGraphicsHolder.h"

#include <cmath>

namespace {

constexpr float kFrontGraphicsHolderZombieGearPi = 3.14159265358979f;

} // namespace

void FrontGraphicsHolder::addPlutoniumParticle(float directionDegrees, const gx::Vec2& position,
                                               const gx::Vec2& velocity) {
    record("plutoniumParticle", position, directionDegrees);
    const float theta = directionDegrees * kFrontGraphicsHolderZombieGearPi / 180 + (2 * randomUnit() - 1) * 0.4f;
    const float speed = 1.2f * randomUnit();
    const float lifetime = 0.3f + 0.3f * randomUnit();
    const gx::Vec2 v = gx::Vec2(std::cos(theta), std::sin(theta)) * speed + velocity;
    auto glow = addParticle(31, position, v, gx::Vec2(0, -0.05f), lifetime, 0.99f, 0);
    const float rotation = randomUnit() * 360;
    if (glow) glow->setRotation(rotation);
}

void FrontGraphicsHolder::addFallingItem(const gx::Vec2& position, const std::shared_ptr<gx::Sprite>& sprite) {
    record("fallingItem", position, sprite ? sprite->getRotation() : 0);
    if (!sprite) return;
    // Let go rather than thrown: no toss upwards, a slight drift to either
    // side and a slow turn, so a light thing like an umbrella sails down.
    const float angle = -sprite->getRotation() * kFrontGraphicsHolderZombieGearPi / 180;
    const float vx = (2 * randomUnit() - 1) * 1.0f;
    const float spin = (2 * randomUnit() - 1) * 2.0f;
    addDebrisPiece(sprite, gx::Vec2(0.8f, 0.8f), position, angle, gx::Vec2(vx, 0), spin);
}
