// What projectiles, explosions, guns, jetpacks and motors throw into the air:
// splinters, crumbs, sparks, smoke, muzzle sparks, exhaust rings and glows.
// Each recipe draws its directions, speeds and times afresh from the game's
// generator in a fixed order, so a seed repeats an effect exactly.

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "game/core/shell/GameUtils.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/world/stage/Box2dParticle.h"
#include "game/world/stage/FrontGraphicsHolder.h"
#include "game/world/objects/Bullet.h"

#include <cmath>

namespace {

// Builds impact effects from loops of short-lived particles whose direction, speed and lifetime
// vary around a base angle. The recording entry points log the effect and then run a recipe;
// addBulletHitEffect calls the inner recipes directly, so one hit gives one record. Explosions
// also add two ring sprites, which fade and remove themselves. Some methods take their angle in
// degrees and others in radians, so check the unit before passing one on.
constexpr float kFrontGraphicsHolderImpactsPi = 3.14159265358979f;
constexpr float kDegToRad = kFrontGraphicsHolderImpactsPi / 180;

// Takes radians, counted counterclockwise from the right: along(0, 8) is (8, 0), and a theta of pi
// / 2 points up.
gx::Vec2 along(float theta, float speed) {
    return gx::Vec2(std::cos(theta), std::sin(theta)) * speed;
}

// Timing of one explosion ring. It grows to peak during delay, then shrinks and fades during fade,
// so it lives for delay + fade: the first ring below lasts 0.07 + 0.175 = 0.245 seconds.
struct Ring {
    const char* frame;
    bool randomStart;
    float delay;
    float fade;
    float peak;
    bool rotates;
};

constexpr Ring kExplosionRings[2] = {{"explosion_ring_1.png", true, 0.07f, 0.175f, 1.5f, false},
                                     {"explosion_ring_2.png", false, 0.14f, 0.28f, 1.2f, true}};
constexpr Ring kPlutoniumRings[2] = {{"plutonium_explosion_ring_1.png", true, 0.07f, 0.175f, 1.0f, false},
                                     {"plutonium_explosion_ring_2.png", false, 0.14f, 0.28f, 1.2f, true}};

} // namespace

// Settles what becomes of the bullet and picks the particles for the hit. The angle is in degrees.
// A null bullet leaves just the record, since both the material and the bullet's kind are read
// from it.
void FrontGraphicsHolder::addBulletHitEffect(int hitKind, const std::shared_ptr<Bullet>& bullet, const gx::Vec2& point,
                                             float angle) {
    record("bulletHit", point, angle, hitKind);
    if (!bullet) return;
    // The sign flips because the incoming angle counts clockwise and along counts
    // counterclockwise: 90 degrees becomes about -1.57, straight down.
    const float a = -angle * kDegToRad;
    bullet->_groundPoint = point;
    // A catching net that has taken nobody ends here and does not stay.
    if (bullet->_isNet && bullet->_catchesLeft == bullet->_catchesMax) {
        bullet->_stuckInGround = false;
        bullet->deactivate();
    }
    // A harpoon stays stuck where it struck.
    if (bullet->_kind >= 0 && bullet->_kind <= 2) {
        // This runs after the net check, so for a bullet that matches both conditions the true set
        // here wins.
        bullet->_stuckInGround = true;
        bullet->deactivate();
    }
    // Hit kind 0 relies on hitMaterial, which must be set on the bullet before this call. Kind 3
    // gives sparks whatever the material, and other kinds give no particles.
    if (hitKind == 0) {
        switch (bullet->hitMaterial) {
        case 2:
            woodSplinters(point, a);
            break;
        case 1:
            // The burst starts 8 units further along the direction of the hit, in its weak form.
            harpoonGroundHit(point + along(a, 8), false, a);
            break;
        case 3:
        case 4:
            metalSparks(point, a);
            break;
        default:
            break;
        }
    } else if (hitKind == 3) {
        metalSparks(point, a);
    }
    // Kinds 0 to 2 were already deactivated above and get a second call here, so deactivate must
    // bear being repeated. Kind 7 stays active unless the net check ended it.
    if (bullet->_kind != 7) bullet->deactivate();
}

void FrontGraphicsHolder::addWoodSplinters(const gx::Vec2& position, float angle) {
    record("woodChips", position, angle);
    woodSplinters(position, angle);
}
void FrontGraphicsHolder::woodSplinters(const gx::Vec2& position, float angle) {
    for (int i = 0; i < 4; ++i) {
        // Each draw has its own statement because C++ does not fix the order in which function
        // arguments are evaluated. Folding the draws into the addParticle call could change which
        // value gets which number.
        const float theta = angle + (2 * randomUnit() - 1) * 0.4f;
        const float speed = 1 + 4 * randomUnit();
        const float lifetime = 0.2f + randomUnit();
        addParticle(10, position, along(theta, speed), gx::Vec2(0, -0.2f), lifetime, 0.95f, 0);
    }
}

// not called in play: a bullet's hit runs the ground strike itself, recorded once as the hit
void FrontGraphicsHolder::addHarpoonGroundHit(const gx::Vec2& position, bool strong, float angle) {
    record("harpoonGroundHit", position, angle, strong ? 1 : 0);
    harpoonGroundHit(position, strong, angle);
}
// Takes radians and does not record. The weak form throws 8 particles; the strong one throws 12
// faster ones and adds four sparks.
void FrontGraphicsHolder::harpoonGroundHit(const gx::Vec2& position, bool strong, float angle) {
    // Over a mud pit the harpoon splashes however high the pit's top is.
    const bool mud = isOverMud(position.x);
    SoundPlayer::getInstance()->playEffect(mud ? "wpn_harpoon_hit_swamp_01.aifc" : "wpn_harpoon_hit_ground_01.aifc",
                                           1.0f);
    // Type 12 is also what footsteps in mud throw up, and type 11 is shared with addGroundDust.
    const int type = mud ? 12 : 11;
    for (int i = 0, n = strong ? 12 : 8; i < n; ++i) {
        const float theta = angle + (2 * randomUnit() - 1) * 0.6f;
        const float speed = strong ? 6 + 8 * randomUnit() : 1 + 4 * randomUnit();
        const float lifetime = 0.2f + randomUnit();
        addParticle(type, position, along(theta, speed), gx::Vec2(0, -0.2f), lifetime, 0.95f, 0);
    }
    // The extra sparks match the first batch of metalSparks in angle, speed and lifetime.
    if (!strong) return;
    for (int i = 0; i < 4; ++i) {
        const float theta = angle + (2 * randomUnit() - 1);
        const float speed = 4 + 6 * randomUnit();
        const float lifetime = 0.1f + 0.5f * randomUnit();
        addParticle(2, position, along(theta, speed), gx::Vec2(0, -0.1f), lifetime, 0.8f, 0.8f);
    }
}

// Scatters the start points over a box reaching 20 units to each side and 30 up and down, so the
// dust rises from an area and not from one point.
void FrontGraphicsHolder::addGroundDust(const gx::Vec2& position) {
    record("groundDust", position, 0);
    for (int i = 0; i < 8; ++i) {
        const float x = position.x + (2 * randomUnit() - 1) * 20;
        const float y = position.y + (2 * randomUnit() - 1) * 30;
        // The range runs from -2 pi to 2 pi, so every direction can come up.
        const float theta = (2 * randomUnit() - 1) * 2 * kFrontGraphicsHolderImpactsPi;
        const float speed = 1 + 4 * randomUnit();
        const float lifetime = 0.2f + randomUnit();
        addParticle(11, gx::Vec2(x, y), along(theta, speed), gx::Vec2(0, -0.2f), lifetime, 0.95f, 0);
    }
}

void FrontGraphicsHolder::addMetalSparks(const gx::Vec2& position, float angle) {
    record("sparks", position, angle);
    metalSparks(position, angle);
}
// Takes radians and does not record. Two batches overlap: four fast sparks spread up to a full
// radian either way, then five slower ones kept within 0.4 radians. The last argument of
// addParticle is the bounce, so these rebound at 0.8 where wood chips, with 0, do not.
void FrontGraphicsHolder::metalSparks(const gx::Vec2& position, float angle) {
    for (int i = 0; i < 4; ++i) {
        const float theta = angle + (2 * randomUnit() - 1);
        const float speed = 4 + 6 * randomUnit();
        const float lifetime = 0.1f + 0.5f * randomUnit();
        addParticle(2, position, along(theta, speed), gx::Vec2(0, -0.1f), lifetime, 0.8f, 0.8f);
    }
    for (int i = 0; i < 5; ++i) {
        const float theta = angle + (2 * randomUnit() - 1) * 0.4f;
        const float speed = 0.7f + 3.5f * randomUnit();
        const float lifetime = 0.2f + 0.65f * randomUnit();
        addParticle(3, position, along(theta, speed), gx::Vec2(0, -0.1f), lifetime, 0.8f, 0.8f);
    }
}

// Shows one ring that removes itself when done. The growing and fading run side by side, and both
// sequences last delay + fade, so the ring is fully transparent when the callback takes it away.
void FrontGraphicsHolder::addExplosionRing(const gx::Vec2& position, const char* frame, bool randomStart, float delay,
                                           float fade, float peak, bool rotates) {
    auto ring = QMUtils::createSpriteFromFrame(frame);
    if (!ring || !_effectsLayer) return;
    ring->setAnchorPoint(gx::Vec2(0.5f, 0.5f));
    ring->setPosition(position);
    ring->setScale(0.1f);
    // Only a ring with randomStart takes a draw here, so changing that flag shifts the random
    // numbers of everything that follows.
    if (randomStart) ring->setRotation(randomUnit() * 360);
    _effectsLayer->addChild(ring.get(), 0);
    // The callback holds a raw pointer because the layer keeps the sprite alive. A shared pointer
    // would make the sprite own an action that owns the sprite.
    gx::Sprite* raw = ring.get();
    auto* fadeOut =
        gx::Sequence::create(gx::DelayTime::create(delay), gx::FadeTo::create(fade, 0),
                             gx::CallFunc::create([raw] { raw->removeFromParentAndCleanup(true); }), nullptr);
    // With a peak of 1.5 the ring goes from scale 0.1 to 1.5 during delay, then down to 0.5 during
    // fade.
    auto* grow = gx::Sequence::create(gx::EaseSineOut::create(gx::ScaleTo::create(delay, peak)),
                                      gx::EaseSineIn::create(gx::ScaleTo::create(fade, 0.5f)), nullptr);
    // The turn is set to 0.56 seconds, but a rotating ring lives for 0.14 + 0.28 = 0.42, so it
    // disappears while still turning.
    if (rotates)
        ring->runAction(gx::Spawn::create(fadeOut, grow, gx::RotateTo::create(0.56f, 200), nullptr));
    else
        ring->runAction(gx::Spawn::create(fadeOut, grow, nullptr));
}

// Rings come first, then 26 + 12 + 12 = 50 particles in three batches. The order of the batches is
// part of the random sequence, so moving one changes the others under the same seed.
void FrontGraphicsHolder::addExplosionGraphicsWithPosition(const gx::Vec2& position) {
    record("explosion", position, 0);
    for (const Ring& r : kExplosionRings)
        addExplosionRing(position, r.frame, r.randomStart, r.delay, r.fade, r.peak, r.rotates);
    // The draw spans 6.3 either way, just over a full turn, so all directions are covered. The
    // added 2 pi is one whole turn and leaves the direction as it was.
    auto theta = [] { return 2 * kFrontGraphicsHolderImpactsPi + (2 * randomUnit() - 1) * 6.3f; };
    for (int i = 0; i < 26; ++i) {
        const float t = theta();
        const float s = 44 + 14 * randomUnit();
        const float g = -0.1f - 0.1f * randomUnit();
        const float lifetime = 0.1f + 0.1f * randomUnit();
        addParticle(21, position, along(t, s), gx::Vec2(0, g), lifetime, 0.75f, 0.9f);
    }
    for (int i = 0; i < 12; ++i) {
        const float t = theta();
        const float s = 10 + 30 * randomUnit();
        const float g = -0.05f - 0.15f * randomUnit();
        const float lifetime = 0.4f + 0.2f * randomUnit();
        addParticle(4, position, along(t, s), gx::Vec2(0, g), lifetime, 0.8f, 0.8f);
    }
    for (int i = 0; i < 12; ++i) {
        const float t = theta();
        const float s = 7 + 5 * randomUnit();
        // This gravity lies between 0 and 0.1, so these particles float or drift upwards while the
        // two batches above are pulled down.
        const float g = 0.1f - 0.1f * randomUnit();
        const float lifetime = 0.1f + 0.2f * randomUnit();
        addParticle(22, position, along(t, s), gx::Vec2(0, g), lifetime, 0.9f, 0.8f);
    }
}

// Built like the ordinary explosion but lighter: 18 + 6 = 24 particles of their own types, with no
// middle batch and a slower outer one, 24 to 38 against 44 to 58.
void FrontGraphicsHolder::addPlutoniumExplosionGraphicsWithPosition(const gx::Vec2& position) {
    record("plutoniumExplosion", position, 0);
    for (const Ring& r : kPlutoniumRings)
        addExplosionRing(position, r.frame, r.randomStart, r.delay, r.fade, r.peak, r.rotates);
    auto theta = [] { return 2 * kFrontGraphicsHolderImpactsPi + (2 * randomUnit() - 1) * 6.3f; };
    for (int i = 0; i < 18; ++i) {
        const float t = theta();
        const float s = 24 + 14 * randomUnit();
        const float g = -0.1f - 0.1f * randomUnit();
        const float lifetime = 0.1f + 0.1f * randomUnit();
        addParticle(23, position, along(t, s), gx::Vec2(0, g), lifetime, 0.75f, 0.9f);
    }
    for (int i = 0; i < 6; ++i) {
        const float t = theta();
        const float s = 7 + 5 * randomUnit();
        const float g = 0.1f - 0.1f * randomUnit();
        const float lifetime = 0.1f + 0.2f * randomUnit();
        addParticle(24, position, along(t, s), gx::Vec2(0, g), lifetime, 0.9f, 0.8f);
    }
}

// Shared by the gun flames and the headshot effect. theta0 and spread are in radians, and reach is
// the highest speed before the lift is added.
void FrontGraphicsHolder::addMuzzleBurst(int type, int count, const gx::Vec2& position, float theta0, float spread,
                                         float reach, float gravityY) {
    for (int i = 0; i < count; ++i) {
        const float theta = theta0 + (2 * randomUnit() - 1) * spread;
        const float d = reach * randomUnit();
        // The sine is subtracted, so theta counts clockwise here, unlike in along, and every spark
        // gets a lift of 2. With theta at -pi / 2 and d at 9 the velocity is (0, 2 + 9), straight
        // up at 11.
        const gx::Vec2 velocity(d * std::cos(theta), 2 - d * std::sin(theta));
        const float lifetime = 0.1f + 0.2f * randomUnit();
        auto spark = addParticle(type, position, velocity, gx::Vec2(0, gravityY), lifetime, 0.95f, 0.8f);
        // Drawn before the null check, so a particle that could not be made still uses up its
        // number. The result stays within 200 to 250 and fits the byte.
        const float opacity = 200 + 50 * randomUnit();
        if (spark) spark->setOpacity(static_cast<uint8_t>(opacity));
    }
}

// The angle goes on unconverted, so it must be in radians.
void FrontGraphicsHolder::addGunFlameSparks(int weapon, const gx::Vec2& position, float angle) {
    record("gunFlameSparks", position, angle, weapon);
    // Each weapon uses a pair of neighbouring types: 17 and 18 for weapon 2, 15 and 16 for weapon
    // 7, 13 and 14 for the rest. A new pair has to keep its two numbers adjacent.
    const int first = weapon == 2 ? 17 : weapon == 7 ? 15 : 13;
    addMuzzleBurst(first, 6, position, angle, 1, 9, -0.15f);
    addMuzzleBurst(first + 1, 4, position, angle, 0.7f, 5, -0.1f);
}

void FrontGraphicsHolder::addHeadshotParticles(const gx::Vec2& position) {
    record("headshotParticles", position, 0);
    // Because addMuzzleBurst subtracts the sine, -pi / 2 sends these upwards.
    addMuzzleBurst(25, 5, position, -kFrontGraphicsHolderImpactsPi / 2, 1, 9, -0.15f);
}

void FrontGraphicsHolder::addSparkSquareParticles(const gx::Vec2& position, const gx::Vec2& emitterVelocity,
                                                  float angle) {
    record("sparkSquare", position, angle);
    // About four calls in ten go on to make a spark, though every call has been recorded by now.
    if (randomUnit() >= 0.4f) return;
    // The spark leaves opposite to the given heading in degrees: an angle of 0 becomes pi, to the
    // left, give or take 0.4 radians.
    const float theta = (2 * randomUnit() - 1) * 0.4f - (angle - 180) * kDegToRad;
    const float speed = 0.5f + randomUnit();
    const gx::Vec2 direction(std::cos(theta), std::sin(theta));
    const float lifetime = 0.05f + 0.1f * randomUnit();
    // It keeps accelerating along its own direction.
    auto spark = addParticle(5, position, direction * speed + emitterVelocity, direction * 0.5f, lifetime, 0.99f, 0);
    const float rotation = randomUnit() * 360;
    if (spark) spark->setRotation(rotation);
}

// Sends one ring out against the heading and takes no random numbers here. It inherits more of the
// emitter's sideways motion than of its vertical motion: at angle 180 with an emitter velocity of
// (10, 10) it leaves at (2.5 + 8, 3).
void FrontGraphicsHolder::addJetpackRing(const gx::Vec2& position, const gx::Vec2& emitterVelocity, bool small,
                                         float angle) {
    record("jetpackRing", position, angle, small ? 1 : 0);
    const float theta = -(angle - 180) * kDegToRad;
    const gx::Vec2 velocity = along(theta, 2.5f) + gx::Vec2(0.8f * emitterVelocity.x, 0.3f * emitterVelocity.y);
    addParticle(small ? 7 : 6, position, velocity, gx::Vec2(0, 0), 0.2f, 0.99f, 0);
}

// Unlike the jetpack ring, the glow takes over the emitter's full velocity, and its own push
// against the heading is at most 1.2.
void FrontGraphicsHolder::addPlutoniumTrailParticle(const gx::Vec2& position, const gx::Vec2& emitterVelocity,
                                                    float angle) {
    record("plutoniumTrail", position, angle);
    const float theta = (2 * randomUnit() - 1) * 0.4f - (angle - 180) * kDegToRad;
    const float speed = 1.2f * randomUnit();
    const float lifetime = 0.3f + 0.3f * randomUnit();
    auto glow =
        addParticle(31, position, along(theta, speed) + emitterVelocity, gx::Vec2(0, -0.05f), lifetime, 0.99f, 0);
    const float rotation = randomUnit() * 360;
    if (glow) glow->setRotation(rotation);
}
