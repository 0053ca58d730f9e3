// Jellyfish and sharks. Both follow waypoints they find with rays against the
// level's ground and obstacles, so that they stay in open water, below the
// surface and away from the level's ends; the jellyfish pulses its bell and
// tentacles as it drifts, the shark speeds up and opens its jaws when the
// player is in the water ahead of it. A shark that carries a zombie swims
// wherever its rider places it.

#include "game/core/shell/GameUtils.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/ui/widgets/DataNode.h"
#include "game/core/shell/FPSManager.h"
#include "game/catalogues/levels/LevelInfo.h"
#include "game/world/objects/LevelHazard.h"
#include "game/world/level/PhysicsUtils.h"
#include "game/data/save/SlotPrizeInfo.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr float kLevelHazardSwimmersPi = 3.14159265f;

// Distances that set how a jellyfish or a shark probes the water, in points. stopMargin is taken
// off the end of a ray, depth is both the least distance below the surface and the spread of the
// outer rays' ends, rayHalfSize sets the outer rays' starts above and below the swimmer, and
// shortMove is the sideways gain up to which a blocked swimmer turns back.
struct SwimmerReach {
    float stopMargin;
    float depth;
    float rayHalfSize;
    float shortMove;
};

SwimmerReach swimmerReach(int behaviour) {
    if (behaviour == SharkSwimmer) return {140, 40, 30, 120};
    return {60, 60, 40, 75};
}

// Every element swaps with one at a random index.
void shuffleCandidates(std::vector<std::shared_ptr<DataNode>>& list) {
    const size_t n = list.size();
    for (size_t j = 0; j < n; ++j) std::swap(list[j], list[nextShuffleNumber() % n]);
}

} // namespace

// Turns one ray into a point the swimmer may head for. The node's flag stays true only if the ray
// hit nothing and its end needed no correction for the level's ends or the surface;
// findWaterWaypoint sorts its candidates by that flag. Without level info the sides are
// practically unbounded and the hazard's own water level counts.
std::shared_ptr<DataNode> LevelHazard::reachablePoint(const gx::Vec2& start, const gx::Vec2& end,
                                                      const RayCastCallbackForFlyingHazard& ray) {
    const SwimmerReach reach = swimmerReach(_behaviour);
    const float left = _levelInfo ? _levelInfo->leftBound : -1e9f;
    const float right = _levelInfo ? _levelInfo->rightBound : 1e9f;
    const float water = _levelInfo ? _levelInfo->waterLevel : _waterLevel;

    // 1. Where the ray ends, kept 200 points inside the level's ends.
    gx::Vec2 first;
    bool clear;
    if (ray.hit) {
        first = metersToPixels(ray.point.x, ray.point.y);
        clear = false;
    } else {
        first = end;
        clear = true;
        if (first.x < left + 200) {
            first.x = left + 200;
            clear = false;
        }
        if (first.x > right - 200) {
            first.x = right - 200;
            clear = false;
        }
    }
    // 2. Back towards the start until it lies deep enough.
    gx::Vec2 point = first;
    float m = 1;
    // Each pass goes a tenth of the way back to the start. With the surface at 1000, a depth of
    // 40, a start at height 900 and an end at 1060, the limit is 960: a share of 0.4 gives 964,
    // still too high, and 0.3 gives 948, which is kept.
    while (point.y > water - reach.depth && m > 0.05f) {
        clear = false;
        m -= 0.1f;
        point = start * (1 - m) + first * m;
    }
    // Ten steps use up the whole way, and float rounding may leave m a little off zero, hence the
    // 0.05. The start is then taken as it is, without a depth test of its own.
    if (m <= 0.05f) point = start;
    // 3. Short of the obstacle by the stop margin.
    const float d = start.distance(point);
    // The margin comes off unobstructed rays too. A clear level ray of 300 points leaves a shark
    // 160 points ahead and a jellyfish 240. Distances under the margin, zero among them, go back
    // to the start, so the division below never sees a zero d.
    if (d < reach.stopMargin) {
        point = start;
    } else {
        const float a = (d - reach.stopMargin) / d;
        point = point * a + start * (1 - a);
    }
    auto node = DataNode::createWithPoint(point);
    if (node) node->flag = clear;
    return node;
}

// Looks 300 points to one side in 16 directions, with end heights from 200 above to 175 below.
// Each direction is tested with three rays, at the swimmer's height and above and below it, so
// that its body fits through and not just its centre. Two effects outlast the call: it may start
// or prolong the shark's frenzy, and it may flip _pathRight for the next search.
gx::Vec2 LevelHazard::findWaterWaypoint(const gx::Vec2& from, bool right) {
    const SwimmerReach reach = swimmerReach(_behaviour);
    const float dx = right ? 300.0f : -300.0f;
    const float h = reach.rayHalfSize;
    std::vector<std::shared_ptr<DataNode>> clearOnes;
    std::vector<std::shared_ptr<DataNode>> partialOnes;

    auto cast = [this](const gx::Vec2& a, gx::Vec2& b) {
        // Box2D asserts that a ray has some length, so an end equal to its start is moved by a
        // point. b is a reference, so the caller's end moves with it.
        if (b == a) b.x += 1;
        RayCastCallbackForFlyingHazard ray;
        if (_world) _world->RayCast(&ray, pixelsToMeters(a), pixelsToMeters(b));
        return reachablePoint(a, b, ray);
    };
    for (int i = 0; i < 16; ++i) {
        const float g = 200.0f - 25.0f * i;
        const gx::Vec2 upperStart(from.x, from.y + h);
        const gx::Vec2 lowerStart(from.x, from.y - h);
        gx::Vec2 upperEnd(from.x + dx, from.y + g + reach.depth);
        gx::Vec2 middleEnd(from.x + dx, from.y + g);
        gx::Vec2 lowerEnd(from.x + dx, from.y + g - reach.depth);
        const auto upper = cast(upperStart, upperEnd);
        const auto middle = cast(from, middleEnd);
        const auto lower = cast(lowerStart, lowerEnd);
        if (!upper || !middle || !lower) continue;
        // One spoiled ray is enough to make the direction a partial one. For a clear direction the
        // middle ray's point becomes the waypoint.
        if (upper->flag && middle->flag && lower->flag) {
            clearOnes.push_back(middle);
            continue;
        }
        // The most blocked ray decides how far the swimmer gets.
        auto nearest = upper;
        float nearestDistance = upper->point.distance(upperStart);
        if (middle->point.distance(from) < nearestDistance) {
            nearest = middle;
            nearestDistance = middle->point.distance(from);
        }
        if (lower->point.distance(lowerStart) < nearestDistance) nearest = lower;
        if (std::fabs(nearest->point.x - from.x) >= 20)
            if (auto partial = DataNode::createWithPoint(gx::Vec2(nearest->point.x, middle->point.y)))
                partialOnes.push_back(partial);
    }

    if (!clearOnes.empty()) {
        shuffleCandidates(clearOnes);
        gx::Vec2 result = clearOnes.front()->point;
        // The attack test uses the shark's present position and _pathRight, not from, which may be
        // a waypoint it has yet to reach.
        if (_behaviour == SharkSwimmer && sharkCanAttack()) {
            // Jaws and sound come only when the timer has run out, while each further search
            // during an attack merely sets it back to 2. updateShark reads the same timer as its
            // sign of frenzy.
            if (_biteTimer <= 0) {
                openJaws();
                SoundPlayer::getInstance()->playEffectAtPosition("shark_frenzy.aifc", getPosition(), 0.7f);
            }
            _biteTimer = 2;
            // The waypoint at the height where the target will be.
            const float wantedY = _targetPoint.y + _targetVelocity.y / 5;
            // A candidate has to lie within 1000 points of the wanted height to replace the random
            // pick. With the target at 500 and rising at 50, the wanted height is 510.
            float best = 1000;
            for (const auto& candidate : clearOnes) {
                const float off = std::fabs(candidate->point.y - wantedY);
                if (off < best) {
                    best = off;
                    result = candidate->point;
                }
            }
        }
        return result;
    }

    gx::Vec2 result = from;
    if (!partialOnes.empty()) {
        shuffleCandidates(partialOnes);
        // Keeps the farthest point so far and settles for the first one at least 100 away. In the
        // order 40, 30, 120, 200 it takes 40, passes over 30, takes 120 and never looks at 200.
        // The shuffle thus decides among the good ones. With no partial points the result stays at
        // from.
        float best = 1;
        for (const auto& candidate : partialOnes) {
            const float away = std::fabs(candidate->point.x - from.x);
            if (away < best) continue;
            best = away;
            result = candidate->point;
            if (away >= 100) break;
        }
    }
    // Blocked or nearly so: turn back, and now and then even when not.
    if (std::fabs(result.x - from.x) <= reach.shortMove || randomUnit() < 0.5f) _pathRight = !_pathRight;
    return result;
}

// Keeps a route of three points: where the leg began, where it leads, and the one after. Normally
// the route moves up by one point and only the last is searched for. With keepDirection, or
// without a route, it is built anew from where the body is now, which serves a stuck swimmer and
// an attacking shark.
void LevelHazard::planWaterPath(bool keepDirection) {
    if (_hasPath && !keepDirection) {
        _pathStart = _pathTarget;
        _pathTarget = _pathNext;
        _pathNext = findWaterWaypoint(_pathTarget, _pathRight);
    } else {
        gx::Vec2 start = getPosition();
        if (_body) start = metersToPixels(_body->GetPosition().x, _body->GetPosition().y);
        // Height grows upwards, so the smaller value is the deeper one. At 61 below the surface
        // the start passes the depth limits of both swimmers, 60 and 40, when measured against the
        // same water level.
        start.y = std::min(start.y, _waterLevel - 61);
        _pathStart = start;
        // The condition holds for draws below 0.75, so a new route favours the right.
        if (!keepDirection) _pathRight = 2 * randomUnit() - 1 < 0.5f;
        _pathTarget = findWaterWaypoint(_pathStart, _pathRight);
        // The first search may have flipped _pathRight, so this one may lead back the other way.
        // The order of the two calls matters.
        _pathNext = findWaterWaypoint(_pathTarget, _pathRight);
    }
    // Set far above real distances, so that the next followWaterPath counts as progress and the
    // stuck clock starts afresh.
    _bestWaypointDistance = 10000;
    _waypointStuckTime = 0;
    _hasPath = true;
}

// True when the target is at least a little under water, between 50 and 400 points ahead in the
// direction of the route, and no more than 150 points higher or lower. The line of sight comes
// last, after the cheap comparisons have ruled out most cases.
bool LevelHazard::sharkCanAttack() {
    if (_behaviour != SharkSwimmer) return false;
    const float water = _levelInfo ? _levelInfo->waterLevel : _waterLevel;
    if (!(_targetPoint.y < water - 20)) return false;
    const float c = _targetPoint.x - getPositionX();
    const bool ahead = _pathRight ? (c > 50 && c < 400) : (c > -400 && c < -50);
    if (!ahead || std::fabs(_targetPoint.y - getPositionY()) > 150) return false;
    return hasLineOfSight();
}

// Moves the route along when its target is passed and returns the height to swim at. The height
// depends on the sideways position, not on time, so a swimmer that is held up doesn't run ahead of
// its own curve. Both update methods call it first, because it may change _pathTarget and the
// frenzy timer that they read afterwards.
float LevelHazard::followWaterPath(float dt, bool shark) {
    const float x = getPositionX();
    const float s = _pathStart.x;
    const float t = _pathTarget.x;
    const bool reached = s > t ? x <= t : x >= t;
    float progress;
    if (reached) {
        // An attacking shark replans from its own position in the same direction, to aim at the
        // target as it is now, instead of going on to a waypoint chosen earlier.
        planWaterPath(shark ? sharkCanAttack() : false);
        progress = 1;
    } else {
        const bool passedStart = s > t ? x < s : x > s;
        // The share of the leg covered, in either direction: from 500 to 300, at 450, it is -50 /
        // -200 = 0.25. When both ends share one x, an unreached target means x lies short of the
        // start as well, so the division isn't made.
        progress = passedStart ? (x - s) / (t - s) : 0.0f;
    }
    const float d = getPosition().distance(_pathTarget);
    // Only a gain of more than 5 points over the best distance resets the clock, so jitter on the
    // spot doesn't pass for progress. Slow approach still counts once it adds up to that.
    if (d < _bestWaypointDistance - 5) {
        _bestWaypointDistance = d;
        _waypointStuckTime = 0;
    } else {
        _waypointStuckTime += dt;
        if (_waypointStuckTime > 4) planWaterPath(true);
    }
    // The end heights are given twice, which makes the curve leave and arrive level, so legs join
    // without a kink.
    return cubicBezierValue(_pathStart.y, _pathStart.y, _pathTarget.y, _pathTarget.y, progress);
}

void LevelHazard::updateJellyFish(float dt) {
    const float factor = FPSManager::getInstance()->getFrameMultiplier();
    // 1.
    const float wanted = followWaterPath(dt, false);

    // 2. The pulse: a short rise, a long sink.
    if (_swayTime >= _swayDuration) {
        _swayOpenDuration = 0.45f + 0.1f * randomUnit();
        _swayCloseDuration = 1.4f + 0.2f * randomUnit();
        _swayClosing = _swayClosing == 0 ? 1.0f : 0.0f;
        _swayTime = 0;
        // The new stroke begins where the last one was headed, so the sway doesn't jump. After the
        // first stroke the difference is 40 up or 40 down.
        _swayFrom = _swayTo;
        if (_swayClosing != 0) {
            _swayTo = 20;
            _swayDuration = _swayOpenDuration;
        } else {
            _swayTo = -20;
            _swayDuration = _swayCloseDuration;
        }
        _swayDelta = _swayTo - _swayFrom;
    }
    // The time is added after the test above, so t can pass 1 by a little in a stroke's last
    // frame.
    _swayTime += factor / 60;
    const float t = _swayTime / _swayDuration;
    const float e = (1 - std::cos(kLevelHazardSwimmersPi * t)) / 2;
    const float s = std::sin(kLevelHazardSwimmersPi * t / 2);
    // e eases from 0 to 1 at both ends, s starts fast and slows down. The bell's two strokes meet:
    // the body's height goes from 0.75 to 1.35 and back, its width from 1 to 0.75 and back.
    const float q = e / 4;

    if (_swayClosing != 0) {
        // 3.
        const int frame =
            std::clamp(static_cast<int>(std::floor(t * (_tentacleFrameCount - 1 + 0.99f))), 0, _tentacleFrameCount - 1);
        if (frame != _lastFrameIndex2) {
            _lastFrameIndex2 = frame;
            for (const auto& tentacle : _tentacles) setSpriteFrameByName(tentacle, _tentacleFrames[size_t(frame)]);
        }
        for (const auto& tentacle : _tentacles)
            if (tentacle) {
                tentacle->setScaleX(1);
                tentacle->setScaleY(1);
                tentacle->setSkewX(0);
            }
        if (_jellyTail) _jellyTail->setScaleY(1 + q);
        if (_jellyBody) {
            _jellyBody->setScaleX(1 - q);
            _jellyBody->setScaleY(0.75f + 0.6f * e);
        }
        if (_headSprite) {
            _headSprite->setPosition(gx::Vec2(0, 5 * e));
            _headSprite->setScaleX(1 - 0.2f * e);
        }
    } else {
        // 4.
        if (_lastFrameIndex2 != 0) {
            _lastFrameIndex2 = 0;
            for (const auto& tentacle : _tentacles) setSpriteFrameByName(tentacle, _tentacleFrames[0]);
        }
        for (const auto& tentacle : _tentacles)
            if (tentacle) {
                tentacle->setScaleX(0.61f + 0.39f * s);
                tentacle->setScaleY(1.36f - 0.66f * s);
                tentacle->setSkewX(6 * s - 6);
            }
        if (_jellyTail) _jellyTail->setScaleY(1.25f - q);
        if (_jellyBody) {
            _jellyBody->setScaleX(0.75f + q);
            _jellyBody->setScaleY(1.35f - 0.6f * e);
        }
        if (_headSprite) {
            _headSprite->setPosition(gx::Vec2(0, 5 - 5 * t));
            _headSprite->setScaleX(0.8f + 0.2f * t);
        }
    }

    // 5. Rising and sinking around the route.
    _swayValue = _swayFrom + e * _swayDelta;
    b2Vec2 velocity = _body->GetLinearVelocity();
    // Ten points too low give 2.25. The limits are uneven, so the jellyfish is pushed up harder
    // than it sinks.
    const float u = std::clamp((wanted + _swayValue - getPositionY()) * 60 * 0.12f / 32, -1.0f, 8.0f);
    // The weights add up to 1.1, so a constant u builds up to twice its value by this line alone:
    // 2.25 leads to 4.5.
    velocity.y = 0.2f * u + 0.9f * velocity.y;

    // 6.
    faceVelocity(velocity.x);
    turnStep(0.25f);

    // 7.
    if (_shocked) {
        velocity = b2Vec2(0, 0);
    } else {
        const float e2 = _pathTarget.x - getPositionX();
        // Speed is added only below the limit, but the last step may overshoot it. The damping
        // after this wears the excess off gradually instead of cutting it.
        if (e2 > 0 && velocity.x < _maxSpeed)
            velocity.x += _acceleration;
        else if (e2 < 0 && velocity.x > -_maxSpeed)
            velocity.x -= _acceleration;
    }
    if (std::fabs(velocity.x) > _maxSpeed) velocity.x *= 0.98f;
    if (velocity.y < 1 || velocity.y > 8) velocity.y *= 0.98f;
    _body->SetLinearVelocity(velocity);
}

void LevelHazard::updateShark(float dt) {
    const float factor = FPSManager::getInstance()->getFrameMultiplier();
    if (_hasOwner) {
        // 1. The rider steers.
        if (_riderFacing != _facingRight && !_turning) {
            _facingRight = _riderFacing;
            _turning = true;
        }
    } else {
        // 2.
        const float wanted = followWaterPath(dt, true);
        // 3. Faster up and down in a frenzy.
        const bool frenzy = _biteTimer > 0;
        const float verticalLimit = frenzy ? 5.0f : 2.5f;
        b2Vec2 velocity = _body->GetLinearVelocity();
        const float u = std::clamp((wanted - getPositionY()) * 60 * 0.12f / 32, -verticalLimit, verticalLimit);
        velocity.y = 0.2f * u + 0.9f * velocity.y;
        // 4.
        faceVelocity(velocity.x);
        const float limit = frenzy ? 9.0f : _maxSpeed;
        const float step = frenzy ? 0.5f : _acceleration;
        if (_shocked) {
            velocity = b2Vec2(0, 0);
        } else {
            const float e = _pathTarget.x - getPositionX();
            if (e > 0 && velocity.x < limit)
                velocity.x += step;
            else if (e < 0 && velocity.x > -limit)
                velocity.x -= step;
        }
        // After a frenzy the speed may still be near 9. It falls by 2 percent a frame, to 8.82 and
        // so on, until it is back under the normal limit.
        if (std::fabs(velocity.x) > limit) velocity.x *= 0.98f;
        // 5.
        if (velocity.y != verticalLimit) velocity.y *= 0.98f;
        _body->SetLinearVelocity(velocity);
    }
    // 6. Swimming frames by the distance covered.
    const gx::Vec2 at = getPosition();
    // Position is used rather than velocity because a ridden shark's velocity isn't set here. At a
    // factor of 1, a move of 3 points adds 0.021. The lower clamp keeps the tail going at rest and
    // on the first frame, the upper one stops a sudden shift from skipping pictures.
    const float moved = _hasLastPosition ? at.distance(_lastPosition) * 0.007f * factor : 0.0f;
    _lastPosition = at;
    _hasLastPosition = true;
    _animPhase += std::clamp(moved, 0.008f, 0.03f);
    // One subtraction is enough, as a step is at most 0.03. Multiplying by 19.99 then keeps the
    // index at 19 even for a phase of exactly 1.
    if (_animPhase > 1) _animPhase -= 1;
    const int frame = std::clamp(static_cast<int>(std::floor(_animPhase * 19.99f)), 0, 19);
    if (frame != _lastFrameIndex) {
        _lastFrameIndex = frame;
        setSpriteFrameByName(_bodySprite, formatString("lagoon_shark_%02d.png", frame));
    }
    turnStep(0.25f);
}
