// Swimming away: a scared zombie deep under the water line plans a route of
// curved segments forward, around obstacles, toward a landing area ahead or
// out over the level's edge; the path follower takes the segments one by
// one. The feet kick while it swims.

#include "game/world/actors/AnimationPoint.h"
#include "game/core/shell/GameUtils.h"
#include "game/ui/widgets/DataNode.h"
#include "game/catalogues/levels/LevelInfo.h"
#include "game/world/level/PhysicsUtils.h"
#include "game/world/zombies/Zombie.h"
#include "game/catalogues/zombies/ZombieInfoForGameplay.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

namespace {

// The planner counts no segments; outside the level's bounds it would plan
// forever, so one route holds at most this many.
constexpr size_t kMaxSwimSegments = 32;

// The flag tells the planner whether to go on from this point; false marks the end of the route.
std::shared_ptr<DataNode> routePoint(const gx::Vec2& point, bool continues) {
    auto node = DataNode::create();
    if (!node) return nullptr;
    node->point = point;
    node->flag = continues;
    return node;
}

} // namespace

bool Zombie::castSwimRay(const gx::Vec2& from, gx::Vec2 to, gx::Vec2& hit) const {
    if (!_world) return false;
    // Box2D refuses a ray of length zero, so equal ends are cast one point to the right.
    if (from == to) to.x += 1;
    RayCastCallbackForZombieVision callback;
    if (!rayCastForZombieVision(_world, callback, b2Vec2(from.x / 32, from.y / 32), b2Vec2(to.x / 32, to.y / 32)))
        return false;
    if (!callback._hitFixture) return false;
    hit = gx::Vec2(callback._hitPoint.x * 32, callback._hitPoint.y * 32);
    return true;
}

// Turns a ray result into a point to swim to, 10 points short of the goal. Here the flag means
// that the goal was reached, neither blocked nor cut off at the height limit. With the surface at
// 500 and a swim depth of 40, a goal at height 480 is lowered to 460 and the flag is false; with
// maySurface the limit is 510 and it stands.
std::shared_ptr<DataNode> Zombie::routePointBeforeHit(const gx::Vec2& from, const gx::Vec2& to, bool mayHit,
                                                      const gx::Vec2& hitPoint, bool maySurface) const {
    gx::Vec2 goal;
    bool reached;
    if (!mayHit) {
        goal = to;
        const float limit = maySurface ? _waterSurfaceY + 10 : _waterSurfaceY - _swimDepth;
        reached = goal.y <= limit;
        if (!reached) goal.y = limit;
    } else {
        goal = hitPoint;
        reached = false;
    }
    const float distance = from.distance(goal);
    const gx::Vec2 point = distance < 10 ? from : goal - (goal - from) * (10 / distance);
    return routePoint(point, reached);
}

std::shared_ptr<DataNode> Zombie::castRoute(const gx::Vec2& from, const gx::Vec2& to, bool maySurface) const {
    gx::Vec2 hit;
    const bool blocked = castSwimRay(from, to, hit);
    return routePointBeforeHit(from, to, blocked, hit, maySurface);
}

// Picks the nearest span beyond _jumpTarget in the swimming direction, measured horizontally from
// the zombie itself and not from the planned point. Spans 2500 or more away are ignored. The
// result points into _landingSpans and holds only while that list is unchanged.
const ZombieLandingSpan* Zombie::findLandingAreaAhead(bool towardRight) const {
    const float x = getPositionX();
    const ZombieLandingSpan* best = nullptr;
    float bestDistance = 2500;
    for (const auto& span : _landingSpans) {
        const gx::Vec2 o = span.origin;
        float distance;
        if (towardRight && o.x >= _jumpTarget.x)
            distance = o.x - x;
        else if (!towardRight && o.x <= _jumpTarget.x)
            distance = x - o.x;
        else
            continue;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = &span;
        }
    }
    return best;
}

std::shared_ptr<DataNode> Zombie::planSwimStep(const gx::Vec2& p, bool towardRight, float length) {
    // f is the reach of the feet below the body's position plus a margin of 10; the rays use it to
    // keep the legs clear.
    const float h = _bodyHeight, f = std::fabs(_feetY) + 10;
    // 1. A landing area ahead within reach ends the route there.
    if (const ZombieLandingSpan* area = findLandingAreaAhead(towardRight)) {
        const gx::Vec2 o = area->origin;
        if (o.distance(p) < 200) {
            // The ray ends f above the landing so that the feet have room. The route then ends on
            // the landing's origin itself, not on the shortened ray point.
            auto r = castRoute(gx::Vec2(p.x, p.y - 10), gx::Vec2(o.x, o.y + f), false);
            if (r && r->flag) return routePoint(o, false);
        }
    }
    // 2. The level's edge in the swimming direction.
    if (_levelInfo) {
        // Past the bound by 200 points the zombie is out of the level.
        const float bound = towardRight ? _levelInfo->rightBound : _levelInfo->leftBound;
        if (std::fabs(p.x - bound) < 250) {
            auto r = castRoute(p, gx::Vec2(bound, p.y), false);
            if (r && r->flag) return routePoint(gx::Vec2(bound + (towardRight ? 200.0f : -200.0f), p.y), false);
        }
    }
    // 3. The fan of twenty directions.
    const float l = towardRight ? length : -length;
    std::vector<gx::Vec2> free;
    for (int i = 0; i < 20; ++i) {
        // u runs from 250 down to -225 in steps of 25, so the fan reaches slightly further up than
        // down.
        const float u = 250 - 25.0f * float(i);
        auto upper = castRoute(gx::Vec2(p.x, p.y + 0.6f * (h + 10)), gx::Vec2(p.x + l, p.y + h + 10 + u), true);
        auto middle = castRoute(p, gx::Vec2(p.x + l, p.y + u), false);
        auto lower = castRoute(gx::Vec2(p.x, p.y - 0.6f * f), gx::Vec2(p.x + l, p.y + u - f), false);
        // A direction is free only if the rays from the upper body, the middle and the feet all
        // get through; the middle one supplies the next point.
        if (upper && middle && lower && upper->flag && middle->flag && lower->flag) free.push_back(middle->point);
    }
    // 4. Blocked all round: up, at most to the depth limit.
    if (free.empty()) {
        // With the surface at 500 and a depth of 40 the limit is 461: from height 300 the step
        // goes to 400 and planning continues, from 380 it stops at 461. No ray is cast for this
        // rise.
        const float limit = _waterSurfaceY - (_swimDepth - 1);
        if (p.y + 100 > limit) return routePoint(gx::Vec2(p.x, limit), false);
        return routePoint(gx::Vec2(p.x, p.y + 100), true);
    }
    // 5. One of the free directions.
    shuffleList(free);
    return routePoint(free.front(), true);
}

void Zombie::startSwimAway() {
    _swimRoute.clear();
    // Too close to the surface there is no room to swim, so the zombie gets no route; the old one
    // is already cleared by then.
    if (getPositionY() > _waterSurfaceY - _swimDepth + 5) return;
    gx::Vec2 p = getPosition();
    while (_swimRoute.size() < kMaxSwimSegments) {
        auto step = planSwimStep(p, _facingRight, 250 + 100 * randomUnit());
        // A step that would end the route is tried again with a reach of 60, which may fit where
        // the long one was blocked. Landing and edge steps don't depend on the length, so they
        // come out the same.
        if (step && !step->flag) step = planSwimStep(p, _facingRight, 60);
        if (!step) break;
        auto segment = DataNode::create();
        if (!segment) break;
        // Both control points lie on the ends, so as a Bézier curve each segment is a straight
        // line.
        segment->points = {p, p, step->point, step->point};
        _swimRoute.push_back(segment);
        if (!step->flag) break;
        p = step->point;
    }
    if (_swimRoute.empty()) return;
    takeSwimSegment();
    _restartWobble = true;
    _isSwimmingAway = true;
    startFlightGear();
}

void Zombie::takeSwimSegment() {
    // Needs a route that is not empty. The local copy keeps the segment alive after it is erased
    // from the list.
    auto segment = _swimRoute.front();
    _swimRoute.erase(_swimRoute.begin());
    _pathStart = segment->points[0];
    _pathControl1 = segment->points[1];
    _pathControl2 = segment->points[2];
    _pathEnd = segment->points[3];
}

void Zombie::advanceSwimRoute() {
    if (!_isSwimmingAway) return;
    // An empty list means that the last segment has been swum, since segments are removed when
    // taken. Swimming ends here and the escape waits for a random delay between 1 and 2.
    if (_swimRoute.empty()) {
        stopFlightGear(false, true);
        _isSwimmingAway = false;
        _escapeDelay = randomFloatBetween(1, 2);
        return;
    }
    takeSwimSegment();
}

void Zombie::buildSwimmingFootPaths(bool force) {
    if (_info && _info->kind == 37) return;
    // The flag is set once the paths are built, so later calls return early unless force is given,
    // for instance after a scale change.
    if (_footPathsDirty && !force) return;
    _footPathsDirty = true;
    const float sx = _scaleX, sy = _scaleY;
    std::vector<gx::Vec2> points;
    std::vector<float> times;
    if (_info && _info->kind == 40) {
        points = {
            {0, 0}, {-18 * sx, 8 * sy}, {-15 * sx, 20 * sy}, {-12 * sx, 25 * sy}, {15 * sx, 10 * sy}, {21 * sx, 6 * sy},
            {0, 0}};
        times = {0, 0.2f, 0.4f, 0.5f, 0.7f, 0.8f, 1.0f};
    } else {
        // Key times run from 0 to 1 and must match the positions in number. The path ends where it
        // starts, so the kick repeats without a jump.
        points = {{0, 12 * sy}, {-16 * sx, 18 * sy}, {0, 12 * sy}};
        times = {0, 0.5f, 1.0f};
    }
    const std::vector<bool> flags(points.size(), false);
    for (const auto& foot : {_footPoint1, _footPoint2}) {
        if (!foot) continue;
        foot->setKeyFlags(flags);
        foot->setPositions(points);
        foot->setKeyTimes(times);
    }
}
