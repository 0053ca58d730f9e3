// The level's sight and smell queries: free lines through the level's
// geometry, the bait a zombie or a spawn hole smells, ground between two
// points, what the spawn holes and the zombies see of the player and each
// other, and where a tesla bolt jumps.

#include "game/world/actors/Player.h"
#include "game/core/shell/DebugVariables.h"
#include "game/world/stage/FrontGraphicsHolder.h"
#include "game/world/level/Level.h"
#include "game/world/level/RayCastCallbackForGroundOnly.h"
#include "game/world/objects/Bait.h"
#include "game/world/objects/LevelHazard.h"
#include "game/world/objects/LevelObjects.h"
#include "game/world/level/PhysicsUtils.h"
#include "game/world/zombies/Zombie.h"

#include <box2d/box2d.h>

#include <cmath>

namespace {

constexpr int kSuperBait = 17;

bool hasBodyOf(b2Fixture* fixture) {
    auto* node = reinterpret_cast<gx::Node*>(fixture->GetBody()->GetUserData().pointer);
    return node && (dynamic_cast<Level*>(node) || dynamic_cast<BreakableSpawnObject*>(node) ||
                    dynamic_cast<CustomObstacle*>(node) || dynamic_cast<SceneryItem*>(node));
}

// While the vision-line switch is on, each sight test draws its line: to the
// end when it is free, else to where it was blocked.
void drawVisionLine(const gx::Vec2& from, const gx::Vec2& to, const RayCastCallbackForZombieVision& ray) {
    auto debug = DebugVariables::getInstance();
    if (!debug || !debug->showRayDebug) return;
    auto effects = FrontGraphicsHolder::getInstance();
    if (!effects) return;
    gx::Vec2 end = to;
    if (ray.isBlocked() && !(ray._hitPoint.x == 0 && ray._hitPoint.y == 0))
        end = metersToPixels(ray._hitPoint.x, ray._hitPoint.y);
    effects->addDebugLineFromPosition(from, end, true);
}

bool freeLine(b2World* world, const gx::Vec2& from, const gx::Vec2& to, bool draw) {
    RayCastCallbackForZombieVision ray;
    rayCastForZombieVision(world, ray, pixelsToMeters(from), pixelsToMeters(to));
    if (draw) drawVisionLine(from, to, ray);
    return !ray.isBlocked();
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
    return freeLine(_world, from, to, true);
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

bool Level::canZombieSeePoint(const gx::Vec2& point, const std::shared_ptr<Zombie>& zombie) const {
    if (!zombie) return false;
    const gx::Vec2 at = zombie->getPosition();
    if (!(point.distance(at) <= 300)) return false;
    return freeLine(_world, point, at, true);
}

bool Level::canPointSeePlayer(const gx::Vec2& point) const {
    auto player = getPlayer();
    if (!player) return false;
    const gx::Vec2 eyes = player->getPosition() + gx::Vec2(0, player->eyeHeight());
    const int theme = _levelInfo ? _levelInfo->theme : 0;
    // The snow and city levels are open: the holes see farther there.
    const float reach = theme == 2 || theme == 3 ? 450.0f : 300.0f;
    const float d = point.distance(eyes);
    if (!(d <= reach)) return false;
    // A hidden player's line is not drawn. Hidden or in a bush, he is seen
    // only close by or running.
    if (!freeLine(_world, point, eyes, !player->isHidden)) return false;
    if (!player->isHidden && !player->_inBush) return true;
    const b2Body* body = player->_mainBody;
    const float speed = body ? body->GetLinearVelocity().Length() : 0.0f;
    return speed > 5 || d < 80;
}

bool Level::hasLineOfSightToZombie(const std::shared_ptr<Zombie>& zombie) const {
    auto player = getPlayer();
    if (!player || !zombie) return false;
    const gx::Vec2 from = player->getPosition() + gx::Vec2(0, 12);
    const gx::Vec2 at = zombie->getPosition();
    return freeLine(_world, from, at, false) || freeLine(_world, from, at + gx::Vec2(0, 25), false);
}

std::shared_ptr<gx::Node> Level::findNearestShockTarget(const gx::Vec2& point,
                                                        const std::vector<std::weak_ptr<gx::Node>>* chain) const {
    float best = 10000;
    std::shared_ptr<gx::Node> result;
    auto consider = [&](const std::shared_ptr<gx::Node>& node) {
        if (chain)
            for (const auto& link : *chain)
                if (link.lock() == node) return;
        const float d = node->getPosition().distance(point);
        if (d < best && d < 250) {
            best = d;
            result = node;
        }
    };
    for (const auto& zombie : _zombies) {
        // Its resistance is its hit points: the hits it takes before it is
        // immobilized.
        if (!zombie || zombie->_harpooned || zombie->_immobilized || zombie->_shockShielded || zombie->_isDown ||
            zombie->_hitPoints <= 0)
            continue;
        // Still deep in its pit.
        if (zombie->_spawning && zombie->_holeProgress < 0.4f) continue;
        consider(zombie);
    }
    // Zombies come first: a hazard wins only when strictly nearer.
    for (const auto& hazard : _levelHazards) {
        if (!hazard || !hazard->isActive() || hazard->_finished || hazard->_hitByPlayer || hazard->_kind == WolfHazard)
            continue;
        consider(hazard);
    }
    return result;
}
