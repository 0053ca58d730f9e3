// Bats, pelicans, owls and pigeons: they flap and bob, keep clear of roofs
// and of the ground below and ahead, and fly to their target: a patrolling
// flyer turns at either end of its beat, a passing one is finished once it
// arrives.

#include "game/core/shell/GameUtils.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/FPSManager.h"
#include "game/world/objects/LevelHazard.h"
#include "game/world/level/PhysicsUtils.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr float kLevelHazardFlyersPi = 3.14159265f;

struct FlyerLook {
    const char* frames;
    int frameCount;
    float bob;
    float lookDown;
    float sideLook;
};

FlyerLook flyerLook(int kind) {
    switch (kind) {
    case BatHazard:
        return {"level_hazard_swamp_bat_%02d.png", 11, 8, 140, 80};
    case PelicanHazard:
        return {"level_hazard_beach_pelican_%02d.png", 10, 6, 180, 80};
    case OwlHazard:
        return {"level_hazard_snow_owl_%02d.png", 10, 8, 180, 80};
    default:
        return {"level_hazard_city_pigeon_%02d.png", 10, 8, 180, 250};
    }
}

// A ray against the level's geometry (points in, result kept).
RayCastCallbackForFlyingHazard castFlyingRay(b2World* world, const gx::Vec2& from, const gx::Vec2& to) {
    RayCastCallbackForFlyingHazard ray;
    if (world && from != to) world->RayCast(&ray, pixelsToMeters(from), pixelsToMeters(to));
    return ray;
}

} // namespace

void LevelHazard::updateFlyer() {
    const float factor = FPSManager::getInstance()->getFrameMultiplier();
    const FlyerLook look = flyerLook(_kind);

    // 1. Flapping (a shocked flyer keeps its frame).
    if (!_shocked) {
        _animPhase += factor * 0.025f;
        if (_animPhase > 1) _animPhase -= 1;
    }
    const int frame =
        std::clamp(static_cast<int>(std::floor(_animPhase * (look.frameCount - 1 + 0.99f))), 0, look.frameCount - 1);
    if (frame != _lastFrameIndex) {
        _lastFrameIndex = frame;
        setSpriteFrameByName(_bodySprite, formatString(look.frames, frame));
    }

    // 2. Bobbing with the wing beat; the second body follows the picture.
    const float offset = look.bob * (1 - std::cos(2 * kLevelHazardFlyersPi * _animPhase)) - look.bob;
    setPosition(gx::Vec2(getPositionX(), getPositionY() + offset));
    if (_shadowBody) _shadowBody->SetTransform(pixelsToMeters(getPosition()), 0);

    const b2Vec2 centre = _body->GetPosition();
    const gx::Vec2 at = metersToPixels(centre.x, centre.y);
    b2Vec2 velocity = _body->GetLinearVelocity();

    // 3. A roof close above.
    const auto roof = castFlyingRay(_world, at, at + gx::Vec2(0, 70));
    const bool ceiling = roof.hit && roof.fraction > 0.01f;

    // 4. and 5. Up or down.
    if (ceiling) {
        velocity.y -= 0.3f;
    } else {
        const auto ground = castFlyingRay(_world, at + gx::Vec2(0, 20), at - gx::Vec2(0, look.lookDown));
        const bool overlaps = overlapsGround();
        bool climb = false;
        bool far = false;
        if (!ground.hit)
            climb = overlaps || at.y < look.lookDown;
        else {
            climb = overlaps || ground.fraction < 0.95f;
            far = !climb;
        }
        if (!climb) {
            // Free below or the ground far: what lies ahead decides.
            const float side = velocity.x < 0 ? -look.sideLook : look.sideLook;
            const auto ahead = castFlyingRay(_world, at, at + gx::Vec2(side, -look.lookDown));
            if (ahead.hit && ahead.fraction > 0.0001f && ahead.fraction < 0.95f)
                climb = true;
            else if (far)
                velocity.y *= 0.5f;
            else
                velocity.y -= 0.3f;
        }
        if (climb) velocity.y += 0.3f;
    }
    // 6.
    velocity.y = std::clamp(velocity.y, -4.0f, 6.0f);

    // 7. Facing.
    faceVelocity(velocity.x);
    turnStep(0.25f);

    // 8. Towards the target.
    const float e = _flightTarget.x - at.x;
    if (e > 0 && velocity.x < _maxSpeed)
        velocity.x += _acceleration;
    else if (e < 0 && velocity.x > -_maxSpeed)
        velocity.x -= _acceleration;

    // 9. Arrival is measured along the way only: the flyer's height follows
    // the ground below it, not its target, so by its distance in the plane
    // a target at another height would never be reached.
    const float away = std::fabs(e);
    if (_behaviour == PassingFlyer) {
        if (away < 10) _finished = true;
    } else if (away < 20) {
        _headingToEnd = !_headingToEnd;
        _flightTarget = _headingToEnd ? _patrolEnd : _patrolStart;
    }

    // 10.
    _body->SetLinearVelocity(_shocked ? b2Vec2(0, 0) : velocity);
}
