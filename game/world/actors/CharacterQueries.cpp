/*
 * Answers the characters' questions to the Box2D world. Humanoid's tests build rays or a box from
 * the main body's position in metres, dividing sizes in points by 32, pass a short-lived callback
 * to the world and read its fixture field afterwards, where null means that nothing counted. The
 * box callbacks end the search at the first fixture that counts, while the ray callback shortens
 * the ray and goes on.
 */
#include "game/world/actors/CharacterQueries.h"

#include "game/world/actors/Actor.h"
#include "game/world/actors/Humanoid.h"
#include "game/world/level/Level.h"
#include "game/world/actors/ActorBodyPart.h"
#include "game/world/objects/LevelObjects.h"

namespace {

gx::Node* bodyNode(b2Fixture* fixture) {
    return reinterpret_cast<gx::Node*>(fixture->GetBody()->GetUserData().pointer);
}

template <class... T>
bool isOneOf(gx::Node* node) {
    return ((dynamic_cast<T*>(node) != nullptr) || ...);
}

} // namespace

bool QueryCallbackForOnlyGround::ReportFixture(b2Fixture* f) {
    gx::Node* node = bodyNode(f);
    if (isOneOf<Level, LevelObject, DetailObject, CustomObstacle, BreakableSpawnObject>(node)) {
        fixture = f;
        return false;
    }
    return true;
}

bool QueryCallbackForGroundMaterial::ReportFixture(b2Fixture* f) {
    if (dynamic_cast<Level*>(bodyNode(f))) {
        fixture = f;
        return false;
    }
    return true;
}

float RayCastCallbackForTouchingGround::ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float fr) {
    gx::Node* node = bodyNode(f);
    if (!node) return 1;
    if (auto* part = dynamic_cast<ActorBodyPart*>(node)) {
        const auto owner = part->getActor();
        if (!owner) return 1;
        // With a living asker, its own parts and those of dead actors bear nobody, but another
        // living actor does. Once the asker is gone, only parts of kind 1 actors are refused.
        if (const auto self = _actor.lock()) {
            if (owner == self || owner->_dead) return 1;
        } else if (owner->_actorKind == 1) {
            return 1;
        }
    } else if (!isOneOf<Level, LevelObject, CageShip, TrapPart, Trap, ThrownZombieWeapon, DetailObject,
                        BreakableSpawnObject, CustomObstacle, SceneryItem>(node)) {
        return 1;
    }
    if (f->GetFilterData().maskBits == 0) return 1;
    fixture = f;
    point = p;
    normal = n;
    fraction = fr;
    // Returning the fraction cuts the ray at this hit, whereas 1 asks Box2D for the ray's full
    // length.
    return fr;
}

bool QueryCallback::ReportFixture(b2Fixture* f) {
    auto* part = dynamic_cast<ActorBodyPart*>(bodyNode(f));
    if (!part) return true;
    const auto owner = part->getActor();
    if (owner && owner != _actor && _actor && owner->_actorKind != _actor->_actorKind && !owner->_dead) {
        fixture = f;
        return false;
    }
    return true;
}

int CharacterQueries::groundMaterialOf(b2Fixture* fixture) {
    if (!fixture) return -1;
    gx::Node* node = bodyNode(fixture);
    if (!dynamic_cast<Level*>(node) && !dynamic_cast<CustomObstacle*>(node)) return -1;
    auto* data = LevelFixtureData::ofFixture(fixture);
    return data ? data->_type : -1;
}

// ------------------------------------------------- Humanoid's ground tests

bool Humanoid::isTouchingGround() {
    if (!_mainBody || !_world) return false;
    float a = 8, b = 0.4f;
    if (_bodyType == 9 || _bodyType == 10) {
        a = _inWater ? 14.0f : 16.0f;
        b = _inWater ? 1.1f : 0.48f;
    }
    const b2Vec2 p = _mainBody->GetPosition();
    // The rays end a points past the feet line: with _feetY at -40 and a at 8, dy is -48 / 32 =
    // -1.5 m. The side rays share the start point and slant outwards.
    const float dy = (_feetY - a) / 32.0f;
    const float side = b * _bodyHalfWidth / 32.0f;
    const b2Vec2 ends[3] = {b2Vec2(p.x, p.y + dy), b2Vec2(p.x - side, p.y + dy), b2Vec2(p.x + side, p.y + dy)};
    for (const b2Vec2& end : ends) {
        if ((end - p).LengthSquared() <= 0) continue; // a zero-length ray is refused by Box2D
        RayCastCallbackForTouchingGround ray(weak_from_this());
        _world->RayCast(&ray, p, end);
        if (ray.fixture && ray.fraction > 0.0001f && ray.fraction < 0.99f) {
            const int material = CharacterQueries::groundMaterialOf(ray.fixture);
            // A hit on something other than level ground gives -1, which leaves the last known
            // material in place.
            if (material >= 0) _groundMaterial = material;
            return true;
        }
    }
    return false;
}

bool Humanoid::isObstacleAhead() {
    if (!_mainBody || !_world) return false;
    const b2Vec2 p = _mainBody->GetPosition();
    const float w = _bodyHalfWidth / 2 / 32;
    b2AABB box;
    // The box starts half a half-width from the centre and reaches 1.25 m (40 points) ahead. Each
    // facing has its own pair of x values because Box2D needs the lower bound below the upper one.
    box.lowerBound = b2Vec2(_facingRight ? p.x + w : p.x - 1.25f - w, p.y);
    box.upperBound = b2Vec2(_facingRight ? p.x + w + 1.25f : p.x - w, p.y + 0.3125f);
    QueryCallbackForOnlyGround query;
    _world->QueryAABB(&query, box);
    return query.fixture != nullptr;
}

bool Humanoid::isOverGap() {
    // Without a body the answer is true here, while the two tests above answer false.
    if (!_mainBody || !_world) return true;
    const b2Vec2 p = _mainBody->GetPosition();
    b2AABB box;
    box.lowerBound = b2Vec2(p.x - _bodyHalfWidth / 64, p.y + _feetY / 32 - 0.4375f);
    box.upperBound = b2Vec2(p.x + _bodyHalfWidth / 64, p.y + _feetY / 32);
    QueryCallbackForGroundMaterial query;
    _world->QueryAABB(&query, box);
    return query.fixture == nullptr;
}
