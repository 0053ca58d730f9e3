// The level's sight and smell queries: free lines through the level's
// geometry, the bait a zombie or a spawn hole smells, ground between two
// points.

#include "game/levels/Level.h"
#include "game/levels/RayCastCallbackForGroundOnly.h"
#include "game/objects/Bait.h"
#include "game/objects/LevelObjects.h"
#include "game/objects/PhysicsUtils.h"

#include <box2d/box2d.h>

#include <cmath>

namespace {

constexpr int kSuperBait = 17;

bool hasBodyOf(b2Fixture* fixture) {
    auto* node = reinterpret_cast<gx::Node*>(fixture->GetBody()->GetUserData().pointer);
    return node && (dynamic_cast<Level*>(node) || dynamic_cast<BreakableSpawnObject*>(node) ||
                    dynamic_cast<CustomObstacle*>(node) || dynamic_cast<SceneryItem*>(node));
}

} // namespace

float RayCastCallbackForGroundOnly::ReportFixture(b2Fixture* hit, const b2Vec2& at, const b2Vec2& faceNormal,
                                                  float hitFraction) {
    if (!hasBodyOf(hit) || hit->GetFilterData().maskBits == 0) return 1;
    // Letting another fixture pass reopens the ray to its full length, so a
    // farther hit may be reported after a nearer one: keep the nearest.
    if (fixture && hitFraction >= fraction) return fraction;
    fixture = hit;
    point = at;
    normal = faceNormal;
    fraction = hitFraction;
    return hitFraction;
}

bool Level::canSeePoint(const gx::Vec2& from, const gx::Vec2& to, bool longRange, bool facingRight,
                        bool anyDirection) const {
    const float reach = longRange ? 800.0f : 600.0f;
    float limit = reach;
    if (!anyDirection) {
        const bool ahead = facingRight ? to.x >= from.x : to.x < from.x;
        if (!ahead) limit = longRange ? 400.0f : 50.0f;
    }
    if (!(from.distance(to) <= limit)) return false;
    RayCastCallbackForZombieVision callback;
    rayCastForZombieVision(_world, callback, pixelsToMeters(from), pixelsToMeters(to));
    return !callback.isBlocked();
}

namespace {

template <class SeeFn>
std::shared_ptr<Bait> findBait(const std::vector<std::shared_ptr<Bait>>& baits, const gx::Vec2& position, SeeFn sees) {
    float best = 1200;
    std::shared_ptr<Bait> result;
    for (const auto& bait : baits) {
        if (!bait) continue;
        if (bait->getKind() == kSuperBait) return bait;
        const gx::Vec2 at = bait->getPosition();
        const float distance = at.distance(position);
        if (sees(at + gx::Vec2(0, 20)) && distance < best) {
            result = bait;
            best = distance;
        }
    }
    return result;
}

} // namespace

std::shared_ptr<Bait> Level::findBaitForZombie(const gx::Vec2& position, bool longRange, bool facingRight) const {
    return findBait(_baits, position,
                    [&](const gx::Vec2& at) { return canSeePoint(position, at, longRange, facingRight, false); });
}

std::shared_ptr<Bait> Level::findBaitForSpawnPoint(const gx::Vec2& position) const {
    return findBait(_baits, position,
                    [&](const gx::Vec2& at) { return canSeePoint(position, at, false, false, true); });
}

bool Level::isClearOfGround(const gx::Node* node, const gx::Vec2& point) const {
    if (!node) return true;
    const b2Vec2 from = pixelsToMeters(node->getPosition());
    const b2Vec2 to = pixelsToMeters(point);
    RayCastCallbackForGroundOnly callback;
    // A ray without length or with ends that are not finite meets nothing.
    if (_world && from.IsValid() && to.IsValid() && (to - from).LengthSquared() > 0)
        _world->RayCast(&callback, from, to);
    return !(callback.fraction > 0.0001f && callback.fraction < 0.99f);
}
