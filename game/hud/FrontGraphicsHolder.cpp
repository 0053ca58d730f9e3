/*
 * Turns effect requests into entries of one growing list, which the level draws from and countOf()
 * searches by kind. The add methods differ mainly in what they put in an entry's angle and value,
 * so a reader must know the kind before using those two numbers. One layer at a time is shared
 * through a static pointer, and that pointer owns it. Bullet hits also change the bullet itself.
 */
#include "game/hud/FrontGraphicsHolder.h"

#include "game/objects/LevelObjects.h"

#include <algorithm>

namespace {
// A function-local static is made at first use, so it does not depend on the start-up order of
// other globals.
std::shared_ptr<FrontGraphicsHolder>& current() {
    static std::shared_ptr<FrontGraphicsHolder> holder;
    return holder;
}
} // namespace

std::shared_ptr<FrontGraphicsHolder> FrontGraphicsHolder::getInstance() {
    return current();
}
// Passing null lets go of the shared layer; until another is set, getInstance() answers null.
void FrontGraphicsHolder::setInstance(std::shared_ptr<FrontGraphicsHolder> holder) {
    current() = std::move(holder);
}
std::shared_ptr<FrontGraphicsHolder> FrontGraphicsHolder::create() {
    return qm_node_allocator<FrontGraphicsHolder>::create();
}

size_t FrontGraphicsHolder::countOf(const std::string& kind) const {
    return size_t(std::count_if(effects.begin(), effects.end(), [&](const Effect& e) { return e.kind == kind; }));
}

void FrontGraphicsHolder::record(const std::string& kind, const gx::Vec2& point, float angle, int value) {
    effects.push_back(Effect{kind, point, angle, value});
}

// The effect is recorded even without a bullet. The hit point is stored before deactivate(), so it
// is in place when the flight ends.
void FrontGraphicsHolder::addBulletHitEffect(int hitType, const std::shared_ptr<Bullet>& bullet, const gx::Vec2& point,
                                             const std::shared_ptr<Actor>&, float angle) {
    record("bulletHit", point, angle, hitType);
    if (!bullet) return;
    bullet->hitPoint = point;
    // Every projectile but a tesla shot ends its flight here (harpoons and
    // full nets included).
    if (bullet->kind != 7) bullet->deactivate();
}
void FrontGraphicsHolder::addSparks(const gx::Vec2& position, float angle) {
    record("sparks", position, angle);
}
void FrontGraphicsHolder::addWoodChips(const gx::Vec2& position, float angle) {
    record("woodChips", position, angle);
}
void FrontGraphicsHolder::addArmourCrackParticles(const gx::Vec2& position) {
    record("armourCrack", position, 0);
}
// The angle field carries the body type here and the value field the ground material; no rotation
// is meant.
void FrontGraphicsHolder::addFootstepEffect(const gx::Vec2& point, int bodyType, int groundMaterial) {
    record("footstep", point, float(bodyType), groundMaterial);
}
// A landing leaves five entries: one "landing" with the impact in its angle field, then four
// footsteps at the same point.
void FrontGraphicsHolder::addLandingEffect(const gx::Vec2& point, int bodyType, int groundMaterial, float impact) {
    record("landing", point, impact, groundMaterial);
    for (int i = 0; i < 4; ++i) addFootstepEffect(point, bodyType, groundMaterial);
}
void FrontGraphicsHolder::addPlayerHitAnimationToPosition(const gx::Vec2& position, const std::shared_ptr<Actor>&) {
    record("playerHit", position, 0);
}
// Head hits get their own kind, so countOf("zombieHit") does not include them.
void FrontGraphicsHolder::addZombieHitAnimation(int kind, const gx::Vec2& position, const std::shared_ptr<Actor>&,
                                                bool aboveHeadshotLine, float angle) {
    record(aboveHeadshotLine ? "zombieHitHead" : "zombieHit", position, angle, kind);
}
void FrontGraphicsHolder::addSurfboardHitAnimationToPoint(const gx::Vec2& point) {
    record("surfboardHit", point, 0);
}
void FrontGraphicsHolder::addWeaponParticles(int kind, const gx::Vec2& point, float angle) {
    record("weaponParticles", point, angle, kind);
}
void FrontGraphicsHolder::addMuzzleSmoke(int weaponKind, const gx::Vec2& point, float angle) {
    record("muzzleSmoke", point, angle, weaponKind);
}
void FrontGraphicsHolder::addShotBubbles(const gx::Vec2& point, float angle) {
    record("shotBubbles", point, angle);
}
