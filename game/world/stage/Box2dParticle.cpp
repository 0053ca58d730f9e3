/*
 * Chooses a particle's look and behaviour from its type number, then moves it each frame until it
 * fades, shrinks or pops. initWithType turns the type into flags and rates, and update reads those
 * instead of the type. Each update applies sway, a ray-cast step, rotation, gravity and damping in
 * that order, then checks whether the particle should end. Ending is gradual: updateEnding takes
 * one step per call, and finish marks the particle dead and detaches it unless its owner does the
 * removing.
 */
#include "game/world/stage/Box2dParticle.h"

#include "engine/base/Log.h"
#include "game/data/save/GameState.h"
#include "game/core/shell/GameUtils.h"
#include "game/core/shell/FPSManager.h"
#include "game/world/stage/FrontGraphicsHolder.h"
#include "game/world/actors/ActorBodyPart.h"
#include "game/world/objects/RayCastCallbackForParticles.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr float kPi = 3.14159265358979f;
const gx::Color3B kWhite(255, 255, 255);
const gx::Color3B kUnderwaterTint(205, 220, 255);

// One of two images by a fresh draw, the first below 0.5.
std::string oneOfTwo(const char* first, const char* second) {
    return randomUnit() < 0.5f ? first : second;
}
// One of three by thirds (below 0.33, below 0.66, else).
std::string oneOfThree(float r, const char* a, const char* b, const char* c) {
    return r < 0.33f ? a : (r < 0.66f ? b : c);
}
// "<stem>1.png" .. "<stem>4.png" by quarters of a fresh draw.
std::string oneOfFour(const std::string& stem) {
    // The limit covers a draw of exactly 1, which would otherwise ask for a fifth image. A draw of
    // 0.6 gives index 2 and so "3.png".
    const int i = std::min(3, static_cast<int>(randomUnit() * 4));
    return stem + std::to_string(i + 1) + ".png";
}

} // namespace

std::shared_ptr<Box2dParticle> Box2dParticle::create(b2World* world, int type, const gx::Vec2& position,
                                                     const gx::Vec2& velocity, const gx::Vec2& gravity, bool hasWater,
                                                     float lifetime, float damping, float bounce, float waterSurfaceY) {
    auto particle = qm_node_allocator<Box2dParticle>::create();
    if (!particle) return nullptr;
    if (!particle->initWithType(world, type, position, velocity, gravity, hasWater, lifetime, damping, bounce,
                                waterSurfaceY))
        return nullptr;
    return particle;
}

bool Box2dParticle::init() {
    if (!initWithSpriteFrameName("empty.png")) return false;
    // A random starting phase keeps flakes made together from swaying in step.
    _swayPhase = randomUnit();
    return true;
}

bool Box2dParticle::initWithType(b2World* world, int type, const gx::Vec2& position, const gx::Vec2& velocity,
                                 const gx::Vec2& gravity, bool hasWater, float lifetime, float damping, float bounce,
                                 float waterSurfaceY) {
    // The world is kept as a plain pointer, so it must outlive the particle. Without one the
    // particle falls freely to _groundLevel.
    _noWorld = world == nullptr;
    _hasWater = hasWater;
    _waterSurfaceY = waterSurfaceY;
    _tintDuration = 0.2f;
    gx::Color3B colour = kWhite;
    // This one draw is shared: it picks the snowflake image and sets the blue part of the sparkle
    // and headshot colours. Other choices draw afresh.
    const float r0 = randomUnit();

    std::string image;
    // These are the defaults for a type that sets nothing else: no spin, and a plain fade of
    // 30/255 per ending step, which takes nine steps from full opacity.
    float scale = 0.75f;
    int fadeMode = 0;
    float step = 30;
    float startOpacity = 1;
    float growth = 0.01f;
    float shrinkStep = 0.1f;
    float spin = 0;
    float spinDamping = 1;
    gx::Vec2 gravityUsed = gravity;
    _dampingX = _dampingY = damping;

    auto modeThree = [&] {
        fadeMode = 3;
        shrinkStep = 0.1f;
    };
    auto gunSpark = [&](const char* a, const char* b, float scaleRange) {
        image = oneOfTwo(a, b);
        scale = 0.7f + scaleRange * randomUnit();
        fadeMode = 4;
        shrinkStep = 0.02f + 0.04f * randomUnit();
        spin = 20;
        spinDamping = 0.95f;
    };
    // Smoke starts orange and partly transparent. Its small opacity step of 3 to 8 out of 255
    // makes the ending much longer than the default one, and it goes on growing meanwhile.
    auto smoke = [&](const char* file, bool small) {
        image = file;
        scale = small ? 0.2f + 0.8f * randomUnit() : 0.5f + 0.5f * randomUnit();
        colour = gx::Color3B(255, 100, 0);
        fadeMode = 2;
        growth = small ? 0.008f : 0.01f;
        step = std::round(3 + 5 * randomUnit());
        startOpacity = 0.9f - 0.3f * randomUnit();
        spin = 0.9f;
        _tintDuration = small ? 0.2f + 0.2f * randomUnit() : 0.3f + 0.15f * randomUnit();
    };
    auto snowflake = [&](const char* a, const char* b, const char* c) {
        image = oneOfThree(r0, a, b, c);
        scale = 0.8f + 0.3f * randomUnit();
        modeThree();
        _sways = true;
        _swayRandom = randomUnit();
        // The caller's gravity is dropped for a gentle fall of 0.1 to 0.25. The same draw also
        // sets the sway, so a flake that falls faster sways more strongly.
        gravityUsed = gx::Vec2(0, -0.1f - 0.15f * _swayRandom);
    };
    const int area = GameState::getInstance()->currentArea;

    switch (type) {
    case 0:
    case 1:
        image = oneOfTwo("blood_drop_big_1.png", "blood_drop_big_2.png");
        scale = 1 - 0.7f * randomUnit();
        spin = 10;
        break;
    case 2:
        image = oneOfTwo("spark_particle_1.png", "spark_particle_4.png");
        scale = 0.5f + 0.5f * randomUnit();
        spin = 20;
        spinDamping = 0.95f;
        break;
    case 3:
    case 4:
        image = oneOfTwo("spark_particle_2.png", "spark_particle_3.png");
        scale = type == 3 ? 0.2f + 0.8f * randomUnit() : 1 + 0.8f * randomUnit();
        spin = 20;
        spinDamping = 0.95f;
        break;
    case 5:
        image = "spark_square_2.png";
        scale = 0.5f;
        step = 90;
        break;
    case 6:
    case 7:
        image = "jetpack_ring.png";
        scale = 0.7f;
        fadeMode = 1;
        growth = type == 6 ? 0.025f : 0.015f;
        step = 15;
        startOpacity = type == 6 ? 1 : 0.6f;
        break;
    case 8:
    case 9:
        image = "swamp_bubble.png";
        scale = 0.2f + (type == 8 ? 0.4f : 0.8f) * randomUnit();
        modeThree();
        _hitsBodyParts = true;
        break;
    case 10:
        image = oneOfFour("wood_particle_");
        scale = 0.5f + 0.5f * randomUnit();
        spin = 40;
        spinDamping = 0.98f;
        break;
    // The image follows the current area. Areas 1 and 2 have four images each, picked by quarters:
    // a draw of 0.5 in area 2 gives "ground_particle_snow_3.png". The other areas pick one of
    // three.
    case 11: {
        const float r = randomUnit();
        if (area == 0)
            image = oneOfThree(r, "ground_particle_swamp_1.png", "ground_particle_swamp_2.png",
                               "ground_particle_swamp_4.png");
        else if (area == 1 || area == 2)
            image = std::string(area == 1 ? "ground_particle_beach_" : "ground_particle_snow_") +
                    std::to_string(std::min(3, static_cast<int>(r * 4)) + 1) + ".png";
        else
            image =
                oneOfThree(r, "swamp_particle_swamp_1.png", "swamp_particle_swamp_2.png", "swamp_particle_swamp_3.png");
        scale = 0.5f + 0.5f * randomUnit();
        spin = 20;
        spinDamping = 0.95f;
        break;
    }
    case 12: {
        const float r = randomUnit();
        image = area == 0 ? oneOfThree(r, "swamp_particle_swamp_1.png", "swamp_particle_swamp_2.png",
                                       "swamp_particle_swamp_3.png")
                          : oneOfThree(r, "swamp_particle_beach_1.png", "swamp_particle_beach_2.png",
                                       "swamp_particle_beach_3.png");
        scale = 0.5f + 0.5f * randomUnit();
        spin = 20;
        spinDamping = 0.95f;
        break;
    }
    case 13:
        gunSpark("gun_flame_spark_1.png", "gun_flame_spark_2.png", 0.2f);
        break;
    case 14:
        gunSpark("gun_flame_spark_3.png", "gun_flame_spark_4.png", 0.3f);
        break;
    case 15:
        gunSpark("gun_flame_spark_tesla_1.png", "gun_flame_spark_tesla_2.png", 0.2f);
        break;
    case 16:
        gunSpark("gun_flame_spark_tesla_3.png", "gun_flame_spark_tesla_4.png", 0.3f);
        break;
    case 17:
        gunSpark("gun_flame_spark_harpoon_3_1.png", "gun_flame_spark_harpoon_3_2.png", 0.2f);
        colour = gx::Color3B(255, 180, 60);
        break;
    case 18:
        gunSpark("gun_flame_spark_harpoon_3_3.png", "gun_flame_spark_harpoon_3_4.png", 0.3f);
        colour = gx::Color3B(255, 210, 60);
        break;
    case 19:
        image = "coin_sparkle_1.png";
        scale = 0.5f + 0.5f * randomUnit();
        colour = gx::Color3B(255, 255, static_cast<uint8_t>(25.5f * r0));
        modeThree();
        break;
    case 20:
        image = "coin_sparkle_2.png";
        scale = 0.5f + 0.6f * randomUnit();
        colour = gx::Color3B(255, 255, static_cast<uint8_t>(25.5f * r0));
        break;
    case 21:
        smoke("explosion_smoke_2.png", true);
        break;
    case 22:
        smoke("explosion_smoke_1.png", false);
        break;
    case 23:
        smoke("plutonium_explosion_smoke_2.png", true);
        break;
    case 24:
        smoke("plutonium_explosion_smoke_1.png", false);
        break;
    case 25:
        image = "headshot_particle.png";
        scale = 0.5f + 0.5f * randomUnit();
        colour = gx::Color3B(255, 255, static_cast<uint8_t>(255 * r0));
        fadeMode = 4;
        shrinkStep = 0.1f;
        break;
    // Unlike type 27, this flake bounces off body parts and, once dead, stays with its parent
    // until the owner sets _removeRequested.
    case 26:
        snowflake("snowflake_1.png", "snowflake_2.png", "snowflake_4.png");
        _removedByOwner = true;
        _hitsBodyParts = true;
        break;
    case 27:
        snowflake("snowflake_kiosk_1.png", "snowflake_kiosk_2.png", "snowflake_kiosk_4.png");
        break;
    case 28:
    case 29:
        image = "air_bubble.png";
        scale = type == 28 ? 0.3f + 0.4f * randomUnit() : 0.7f + 0.3f * randomUnit();
        modeThree();
        // Bubbles and drops replace the caller's damping with their own: a slight sideways loss
        // and none vertically.
        _isAirBubble = true;
        _dampingX = 0.98f;
        _dampingY = 1;
        break;
    case 30:
        image = "water_drop.png";
        scale = 0.4f + 0.5f * randomUnit();
        modeThree();
        _isWaterDrop = true;
        _rotatesWithVelocity = true;
        _dampingX = 0.98f;
        _dampingY = 1;
        break;
    case 31:
        image = "plutonium_zombie_particle.png";
        scale = 0.7f + 0.3f * randomUnit();
        _fadesIn = true;
        _fadeInDuration = 0.1f;
        break;
    default:
        // A kind from a table or a save that no particle has: shown blank.
        gx::logAt(gx::LogLevel::Warning, "Box2dParticle: unknown particle type %d, drawn blank", type);
        image = "empty.png";
        scale = 0.75f;
        break;
    }

    if (!initWithSpriteFrameName(image)) return false;
    _frameName = image;

    scheduleUpdate();
    setScale(scale);
    setColor(colour);
    // Remembered so that the underwater tint in update touches white particles only and leaves the
    // coloured ones as they are.
    _colorIsWhite = colour == kWhite;
    _baseScale = scale;
    _bounce = bounce;
    _fadeMode = fadeMode;
    // Modes 0 to 2 end by lowering the opacity in fixed steps. Modes 3 and 4 count _shrink down
    // from 1 and derive both scale and opacity from it.
    if (fadeMode <= 2) {
        _opacity = startOpacity;
        _opacityStep = step / 255.0f;
        setOpacity(static_cast<uint8_t>(255 * startOpacity));
    } else {
        _shrink = 1;
        _shrinkStep = shrinkStep;
    }
    _growth = growth;
    _lifetime = lifetime;
    _gravity = gravityUsed;

    _spin = spin;
    // A spin of 0 leaves the image upright and still. Otherwise the start angle is random and the
    // turn per update lies between -spin and +spin: with spin 20 a draw of 0.75 turns it 10
    // degrees.
    setRotation(randomUnit() * 360 * spin);
    _spinVelocity = (2 * randomUnit() - 1) * spin;
    _spinDamping = spinDamping;

    _velocity = velocity;
    _world = world;
    _type = type;
    setPosition(position);
    return true;
}

// A gust lasts about a hundred updates, since its progress grows by 0.01 in each. A call made
// meanwhile is ignored and does not restart it.
void Box2dParticle::startGust(bool toRight, float strength) {
    if (_gustActive) return;
    _gustToRight = toRight ? 1.0f : 0.0f;
    _gustStrength = strength;
    _gustProgress = 0;
    _gustActive = true;
}

void Box2dParticle::land() {
    _resting = true;
    _spinVelocity = 0;
    // Mode 3 does not lie on the ground: with no lifetime left it starts to end in the same
    // update. Other modes rest until their own lifetime has run out.
    if (_fadeMode == 3) _lifetime = 0;
}

void Box2dParticle::update(float) {
    if (_removedByOwner) {
        if (_removeRequested) {
            // The parent may hold the last reference: keep this alive to the
            // end of the frame.
            retain();
            autorelease();
            unscheduleUpdate();
            removeFromParentAndCleanup(true);
            return;
        }
        // A dead flake is still updated so that it can notice the removal request above, but it no
        // longer moves.
        if (_dead) return;
    }
    const float f = FPSManager::getInstance()->getFrameMultiplier();
    const float dt = f * 0.016667f;

    if (_sways) {
        _swayPhase += 0.005f * _swayRandom + 0.005f;
        // The phase grows by 0.005 to 0.01 per update and a full swing takes a phase of 2, so a
        // flake needs 200 to 400 updates to drift to and fro once.
        _velocity.x += (0.1f * _swayRandom + 0.1f) * -std::cos(kPi * _swayPhase);
        if (_gustActive) {
            _gustProgress += 0.01f;
            // The push runs once round a circle: along the gust at first, against it halfway and
            // along it again at the end, with a lift in the first half and a pull down in the
            // second. Over the whole gust it roughly cancels out.
            const float s = std::sin(2 * kPi * _gustProgress);
            const float c = std::cos(2 * kPi * _gustProgress);
            _velocity.x += (_gustToRight != 0 ? c : -c) * _gustStrength * (0.25f * _swayRandom + 0.25f);
            _velocity.y += s * _gustStrength * (0.25f * _swayRandom + 0.35f);
            if (_gustProgress > 1) _gustActive = false;
        }
    }

    // A particle that has all but stopped starts to end whatever lifetime it has left, and so does
    // one made without velocity or sway in its first update. Both parts must be small, so the top
    // of a slanted flight does not count.
    if (_velocity.x > -0.02f && _velocity.x < 0.02f && _velocity.y > -0.02f && _velocity.y < 0.02f) {
        updateEnding();
        return;
    }
    if (_resting) {
        _lifetime -= dt;
        if (_lifetime < 0) updateEnding();
        return;
    }

    const gx::Vec2 from = getPosition();
    // Velocity is in points per update and this step is not scaled by the frame multiplier;
    // gravity and the timers are.
    const gx::Vec2 target = from + _velocity;
    if (_noWorld) {
        setPosition(target);
        if (getPositionY() <= _groundLevel) land();
    } else {
        RayCastCallbackForParticles callback;
        // Only types 8, 9 and 26 can hit actors; the others fly past them.
        callback._ignoreActors = !_hitsBodyParts;
        const gx::Vec2 a = units::toMetres(from);
        const gx::Vec2 b = units::toMetres(target);
        // The ray covers the whole step, so a fast particle cannot jump through a thin wall. Box2D
        // asserts on a ray of no length, hence the check.
        if (_world && (a - b).lengthSquared() > 0) _world->RayCast(&callback, b2Vec2(a.x, a.y), b2Vec2(b.x, b.y));
        if (!callback._hitFixture) {
            setPosition(target);
        } else {
            const float alpha = std::atan2(callback._hitNormal.y, callback._hitNormal.x);
            const float beta = std::atan2(_velocity.y, _velocity.x);
            float s = _velocity.length() * _bounce;
            // Mirrors the flight direction about the surface normal. Falling with (3, -4) on level
            // ground, alpha is 90 and beta about -53 degrees, so gamma is 53 degrees; with a
            // bounce of 0.5 the speed 5 becomes 2.5 and the velocity (1.5, 2).
            const float gamma = 2 * alpha - beta - kPi;
            const gx::Vec2 direction(std::cos(gamma), std::sin(gamma));
            _velocity = direction * s;
            // A bubble thrown back downwards has met a ceiling; the flag makes it pop further down
            // in this update.
            if (direction.y < -0.2f && _isAirBubble) _popped = true;
            bool pushed = false;
            if (_hitsBodyParts && callback._hitActor) {
                const b2Vec2 bodyVelocity = callback._hitFixture->GetBody()->GetLinearVelocity();
                // A body part knocks the particle away and passes on its own motion. The pushed
                // flag then prevents landing, even at a bounce of 0, because an actor is no ground
                // to rest on.
                _velocity += direction * 3 + gx::Vec2(bodyVelocity.x, bodyVelocity.y);
                s = _velocity.length();
                pushed = true;
            }
            // A tenth of the new velocity lifts the particle off the surface, so that the next ray
            // does not start right on it.
            setPosition(units::toPoints(gx::Vec2(callback._hitPoint.x, callback._hitPoint.y)) + _velocity * 0.1f);
            if (!pushed && (s < 0.5f || _bounce == 0))
                land();
            else
                _spinVelocity = (2 * randomUnit() - 1) * _spin;
        }
    }

    if (_rotatesWithVelocity) {
        // Converts radians to degrees and turns the sign: falling straight down gives 90.
        setRotation(std::atan2(_velocity.y, _velocity.x) * -57.29578f);
    } else {
        setRotation(getRotation() + _spinVelocity);
        _spinVelocity *= _spinDamping;
    }

    float g = 1;
    float d = 1;
    // Water slows a particle and weakens its gravity. With damping 1, multiplier 1, gravity -0.5
    // and a speed of -5, the next speed is (-5 - 0.35) * 0.95, about -5.08. Air bubbles are left
    // out.
    if (_hasWater && !_isAirBubble && getPositionY() < _waterSurfaceY) {
        d = 0.95f;
        g = 0.7f;
    }
    _velocity.x = (_velocity.x + f * _gravity.x * g) * d * _dampingX;
    _velocity.y = (_velocity.y + f * _gravity.y * g) * d * _dampingY;
    _lifetime -= dt;
    _age += dt;

    if (_fadeMode == 1) {
        setScale(getScale() + _growth);
    } else if (_fadeMode == 2) {
        setScale(getScale() + _growth);
        // Smoke turns from orange to white over _tintDuration: halfway its colour is (255, 177,
        // 127).
        const float t = std::min(_age / _tintDuration, 1.0f);
        setColor(gx::Color3B(255, static_cast<uint8_t>(155 * t + 100), static_cast<uint8_t>(255 * t)));
    }
    if (_hasWater && _colorIsWhite) setColor(getPositionY() < _waterSurfaceY ? kUnderwaterTint : kWhite);

    // From here on each update takes one ending step while the particle still moves. The check for
    // _dead matters because finish may already have detached it.
    if (_lifetime < 0) {
        updateEnding();
        if (_dead) return;
    }
    if (_isAirBubble) {
        // A larger bubble may rise faster: at scale 0.5 the limit is 4 points per update.
        _velocity.y = std::min(_velocity.y, 2 * getScaleX() + 3);
        _velocity.x = std::clamp(_velocity.x, -8.0f, 8.0f);
        // The surface height is compared even when _hasWater is false, for bubbles here and for
        // drops below, so whoever makes them must pass a fitting one.
        if (getPositionY() > _waterSurfaceY || _popped) {
            updateEnding();
            if (_dead) return;
        }
    }
    if (_isWaterDrop && getPositionY() < _waterSurfaceY) {
        updateEnding();
        if (_dead) return;
    }
    // The fade-in gives way once ending has begun, as both set the opacity. At multiplier 1 its
    // 0.1 s takes six updates.
    if (_fadesIn && _dyingTime <= 0.001f) {
        _fadeInTime += dt;
        setOpacity(static_cast<uint8_t>(std::clamp(_fadeInTime / _fadeInDuration, 0.0f, 1.0f) * 255));
        if (_fadeInTime >= _fadeInDuration) _fadesIn = false;
    }
}

void Box2dParticle::updateEnding() {
    if (_dead) return;
    _dyingTime += FPSManager::getInstance()->getFrameMultiplier() * 0.016667f;
    // Bubbles and drops skip the gradual ending: the first call shows the popping animation, if
    // there is a holder for it, and finishes them.
    if (_isAirBubble || _isWaterDrop) {
        if (auto holder = FrontGraphicsHolder::getInstance())
            holder->addPoppingBubbleAnimationToPosition(getPosition(), getScaleX());
        finish();
        return;
    }
    if (_fadeMode <= 2) {
        // The last step goes straight to 0, so the opacity cannot turn negative and wrap round in
        // the cast to uint8_t.
        _opacity = _opacity < _opacityStep ? 0 : _opacity - _opacityStep;
        if (_fadeMode == 2) setScale(getScale() + _growth);
        if (_opacity > 0)
            setOpacity(static_cast<uint8_t>(255 * _opacity));
        else
            finish();
        return;
    }
    if (_shrink < _shrinkStep) {
        _shrink = 0;
        finish();
        return;
    }
    _shrink -= _shrinkStep;
    if (_shrink <= 0) {
        finish();
        return;
    }
    // Mode 3 flattens the image in height alone, while mode 4 shrinks it evenly to no less than
    // half its size: at _shrink 0.5 and base scale 0.8 the scale is 0.6.
    if (_fadeMode == 3)
        setScaleY(_shrink * _baseScale);
    else
        setScale((0.5f + 0.5f * _shrink) * _baseScale);
    setOpacity(static_cast<uint8_t>(255 * _shrink));
}

void Box2dParticle::finish() {
    _dead = true;
    // A particle its owner removes stays attached and scheduled, because update is where it sees
    // the request.
    if (_removedByOwner) return;
    unscheduleUpdate();
    // The parent may hold the last reference while this runs in its update.
    retain();
    autorelease();
    removeFromParentAndCleanup(true);
}
