/*
 * Flies a ship with a cage on a Box2D body and works a hook on a rope that lifts caught actors.
 * addCatch() queues the work; update() then runs the entry curve or the free flight, moves the
 * body and the hull, steps the hook and draws the rope. Free flight lowers the hook above the
 * current catch, reelInHook() brings it up, and zombiesLiftedToCageWithArray() passes on to the
 * next catch or lets the ship sink into the background. The hull sits in a separate layer, so
 * position, scale, tint and pausing are applied to it as well.
 */
#include "game/world/objects/CageShip.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "game/world/actors/Actor.h"
#include "game/world/actors/Humanoid.h"
#include "game/data/save/GameState.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/core/shell/SpritePlaceholder.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/core/shell/DebugVariables.h"
#include "game/core/shell/FPSManager.h"
#include "game/core/shell/QMUtils.h"
#include "game/world/stage/FrontGraphicsHolder.h"
#include "game/world/level/AreaForShipToAvoid.h"
#include "game/world/objects/CageHook.h"
#include "game/world/objects/CatchDataNode.h"
#include "game/world/level/PhysicsUtils.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr float kCageShipPi = 3.14159265358979f;

std::shared_ptr<gx::Sprite> cageShipSpriteOf(const std::string& frame) {
    return qm_node_allocator<gx::Sprite>::hold(createSpriteOrPlaceholder(frame, false));
}

bool finite(const gx::Vec2& v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// Starts from the present filter so that the group index stays as it was. SetFilterData makes
// Box2D filter the fixture's contacts again, so new bits also count for bodies that already touch.
void setFilter(b2Fixture* fixture, uint16_t category, uint16_t mask) {
    if (!fixture) return;
    b2Filter filter = fixture->GetFilterData();
    filter.categoryBits = category;
    filter.maskBits = mask;
    fixture->SetFilterData(filter);
}

gx::Vec2 bodyPoints(const b2Body* body) {
    const b2Vec2 p = body->GetPosition();
    return gx::Vec2(p.x * kPointsPerMeter, p.y * kPointsPerMeter);
}

// Pauses or resumes a node and everything below it.
void pauseTree(gx::Node* node, bool pause) {
    if (!node) return;
    if (pause)
        node->pause();
    else
        node->resume();
    for (gx::Node* child : node->getChildren()) pauseTree(child, pause);
}

} // namespace

std::shared_ptr<CageShip> CageShip::create(b2World* world, const gx::Vec2& position,
                                           const std::shared_ptr<gx::Node>& layer, int zOrder,
                                           const gx::Vec2& leftBound, const gx::Vec2& rightBound) {
    auto ship = qm_node_allocator<CageShip>::create();
    if (!ship || !ship->initWithWorld(world, position, layer, zOrder, leftBound, rightBound)) return nullptr;
    return ship;
}

CageShip::~CageShip() {
    ActorPhysics::removeHolder(this);
    // The hull is a child of the layer and not of the ship, so it has to be taken out of the scene
    // by hand.
    if (_base) _base->removeFromParent();
    // The hook's body goes with the hook; the ship's own body with the ship.
    _hook.reset();
    if (_shipBody && _world && !_world->IsLocked()) {
        b2Body* body = _shipBody;
        _shipBody = nullptr;
        ActorPhysics::destroyBody(_world, body);
    }
}

bool CageShip::init() {
    if (!initWithSpriteFrameName("empty.png")) return false;
    setAnchorPoint(gx::Vec2(0, 0));
    _isHookUp = true;
    scheduleUpdate();
    return true;
}

bool CageShip::initWithWorld(b2World* world, const gx::Vec2& position, const std::shared_ptr<gx::Node>& layer,
                             int zOrder, const gx::Vec2& leftBound, const gx::Vec2& rightBound) {
    if (!world || world->IsLocked() || !finite(position) || !finite(leftBound) || !finite(rightBound)) {
        gx::logAt(gx::LogLevel::Warning, "cage ship not made: no world, inside a step or a place that is not finite");
        return false;
    }
    // 1.
    _isHookUp = true;
    _inForeground = true;
    _cageDepth = -170;
    _world = world;
    setPosition(position);
    _lastFixedPosition = position;
    _previousPosition = position;
    _firstMoveOut = true;
    // The start height serves twice: as the base height that free flight changes and as the
    // clearance that hoverHeightOverProfile() adds to the terrain.
    _minimumHeight = _baseY = position.y;
    _target = position;
    _pendingCatches.clear();
    _noStopAreas.clear();
    _heightProfile.clear();
    _entryDuration = 5.0f;
    _leftBound = leftBound;
    _rightBound = rightBound;
    _swayPhase = 0;
    // 2. The kinematic body the cage hangs on.
    b2BodyDef def;
    // Forces do not move a kinematic body, so the pull of the hook and its load cannot drag the
    // ship down. update() places the body itself.
    def.type = b2_kinematicBody;
    def.allowSleep = true;
    def.awake = true;
    def.enabled = true;
    def.position = pixelsToMeters(position);
    def.angle = 0;
    def.userData.pointer = reinterpret_cast<uintptr_t>(static_cast<gx::Node*>(this));
    _shipBody = world->CreateBody(&def);
    ActorPhysics::addHolder(this);
    // 3.
    createCageFixtures();
    // 4.
    _cageBackSprite = cageShipSpriteOf("ship_cage_back.png");
    if (_cageBackSprite) {
        _cageBackSprite->setAnchorPoint(gx::Vec2(0, 0));
        _cageBackSprite->setPosition(gx::Vec2(-61, -187));
        addChild(_cageBackSprite.get());
    }
    // 5.
    createHook();
    // 6.
    _ropeSprite = cageShipSpriteOf("ship_rope.png");
    if (_ropeSprite) {
        _ropeSprite->setAnchorPoint(gx::Vec2(0.5f, 0));
        addChild(_ropeSprite.get());
    }
    // 7.-15.
    buildHull(layer, zOrder);
    return true;
}

void CageShip::createCageFixtures() {
    const gx::Vec2 k = _cageOrigin;
    auto metres = [](float x, float y) { return b2Vec2(x / kPointsPerMeter, y / kPointsPerMeter); };
    b2FixtureDef fd;
    fd.density = 0;
    fd.restitution = 0;
    fd.filter.categoryBits = Ground;
    // With mask 0 the cage parts touch nothing at first; applyForegroundFilters() and
    // startReelingIn() open them later. The lip at the end gets its own mask, 0xFFFF.
    fd.filter.maskBits = 0;
    // The chain: seven two-sided edges through eight points (metres).
    const b2Vec2 chain[8] = {{6.09375f, -5.59375f}, {6.09375f, -0.75f},  {-2.28125f, -1.0f},  {-2.28125f, -5.59375f},
                             {-1.625f, -5.59375f},  {-1.625f, -1.4375f}, {2.3125f, -1.4375f}, {2.3125f, -5.59375f}};
    fd.friction = 0;
    _cageChainFixtures.clear();
    // The path goes up the right side, over the top, down the left side and back along the inside.
    // That leaves a hollow from x -1.625 to 2.3125, 3.9375 m wide and open below. Edges have no
    // inside, so a body in the hollow is not pushed out. CreateFixture copies the shape, so the
    // local edge may go.
    for (int i = 0; i < 7; ++i) {
        b2EdgeShape edge;
        edge.SetTwoSided(chain[i], chain[i + 1]);
        edge.m_radius = 0.01f;
        fd.shape = &edge;
        _cageChainFixtures.push_back(_shipBody->CreateFixture(&fd));
    }
    _cageChainFixture = _cageChainFixtures.front();

    // The definition is captured by reference: friction and mask stay in it until the next call
    // sets them. Set() builds the convex hull of the points, so the order they are listed in does
    // not matter.
    auto polygon = [&](std::initializer_list<b2Vec2> points, float friction, uint16_t mask) {
        b2PolygonShape shape;
        std::vector<b2Vec2> list(points);
        shape.Set(list.data(), int(list.size()));
        fd.shape = &shape;
        fd.friction = friction;
        fd.filter.maskBits = mask;
        return _shipBody->CreateFixture(&fd);
    };
    _cageFloorFixture = polygon({metres(k.x + 27, k.y - 71), metres(k.x - 141, k.y - 71), metres(k.x - 141, k.y - 80),
                                 metres(k.x + 27, k.y - 80)},
                                0.7f, 0);
    _cageLeftFixture =
        polygon({metres(k.x - 120, k.y - 71), metres(k.x - 266, k.y - 71), metres(k.x - 200, k.y - 110)}, 0, 0);
    _cageRightFixture =
        polygon({metres(k.x + 100, k.y - 110), metres(k.x + 160, k.y - 71), metres(k.x + 6, k.y - 71)}, 0, 0);
    _cageLipFixture = polygon(
        {metres(k.x + 56, k.y - 84), metres(k.x + 13, k.y - 80), metres(k.x + 9, k.y - 88), metres(k.x + 56, k.y - 91)},
        0.9f, 0xFFFF);
}

void CageShip::createHook() {
    const gx::Vec2 at = getPosition() + gx::Vec2(0, -60);
    _hook = CageHook::create(_world, at);
    // Without a hook there is no rope joint either. hookAndLoadSteps() then returns at once, and
    // hookOffset() and drawRope() fall back to the same (0, -60).
    if (!_hook || !_hook->_body) return;
    addChild(_hook.get());
    // create() took a world position for the body; as a child of the ship the node needs the
    // offset from the ship.
    _hook->setPosition(gx::Vec2(0, -60));
    // The rope: it never stretches beyond 46.875 m; the ship's own steps keep
    // the hook at `_ropeLength`.
    b2DistanceJointDef rope;
    rope.bodyA = _shipBody;
    rope.bodyB = _hook->_body;
    rope.localAnchorA.SetZero();
    rope.localAnchorB.SetZero();
    rope.collideConnected = false;
    const float distance = (_hook->_body->GetPosition() - _shipBody->GetPosition()).Length();
    rope.length = distance;
    // With stiffness 0 and a minimum below the maximum, Box2D treats the joint as two limits and
    // applies no force between them. Equal limits would make it a stiff rod, which is why the
    // maximum is raised again after the joint is made.
    rope.minLength = 0;
    rope.maxLength = distance;
    rope.stiffness = 0;
    rope.damping = 0;
    _ropeJoint = static_cast<b2DistanceJoint*>(_world->CreateJoint(&rope));
    _targetRopeLength = 46.875f;
    _ropeJoint->SetMaxLength(46.875f);
    _ropeLength = distance;
}

void CageShip::buildHull(const std::shared_ptr<gx::Node>& layer, int zOrder) {
    // 7. The hull by the ship look chosen in the shop.
    _baseOffset = gx::Vec2(85, 235);
    auto data = GameData::getInstance();
    const auto misc = data ? data->getMiscData() : nullptr;
    // The two settings are independent: the look picks the suffix for hull, driver and door, the
    // accessory picks the driver's name. With look 20 and accessory 21 the driver frame is
    // "ship_driver_tam_2.png"; a look other than 20 or 25, or no data, gives the plain frames.
    const int look = misc ? misc->shipAccessory : 0;
    const bool tam = misc && misc->accessory == 21;
    const std::string suffix = look == 25 ? "_3" : look == 20 ? "_2" : "";
    _base = cageShipSpriteOf("ship_base" + suffix + ".png");
    // Without a hull its parts are not made either, so the sprite members stay null and later code
    // tests them before use.
    if (!_base) return;
    // Puts the point (85, 235) of a 300 by 250 frame on the ship's position. The parts below add
    // _baseOffset to come back to that point, so the anchor and the offset have to change
    // together.
    _base->setAnchorPoint(gx::Vec2(85.0f / 300.0f, 235.0f / 250.0f));
    _base->setPosition(getPosition());
    if (layer) layer->addChild(_base.get(), zOrder);
    // 8.
    _driverSprite = cageShipSpriteOf(std::string(tam ? "ship_driver_tam" : "ship_driver") + suffix + ".png");
    if (_driverSprite) {
        _driverSprite->setAnchorPoint(gx::Vec2(0, 0));
        _base->addChild(_driverSprite.get(), -1);
    }
    auto sineInOut = [](gx::ActionInterval* a) { return gx::EaseSineInOut::create(a); };
    // 9.
    _motorSprite = cageShipSpriteOf("ship_motor.png");
    if (_motorSprite) {
        _motorSprite->setAnchorPoint(gx::Vec2(0.5f, 0.5f));
        _motorSprite->setPosition(gx::Vec2(_baseOffset.x + 78, _baseOffset.y - 214));
        _base->addChild(_motorSprite.get());
        // One pulse takes 0.25 + 0.35 = 0.6 seconds. The flame uses the same two durations and so
        // stays in step with the motor.
        _motorSprite->runAction(gx::RepeatForever::create(gx::Sequence::create(
            sineInOut(gx::ScaleTo::create(0.25f, 1, 1)), sineInOut(gx::ScaleTo::create(0.35f, 0.92f, 1)), nullptr)));
        // 10.
        _motorFlameSprite = cageShipSpriteOf("ship_motor_flame.png");
        if (_motorFlameSprite) {
            _motorFlameSprite->setAnchorPoint(gx::Vec2(0.5f, 0.8f));
            _motorFlameSprite->setPosition(gx::Vec2(12, 20));
            // update() rests the motor at -90 degrees, and a child turns with its parent, so these
            // 90 degrees set the flame straight again when the ship hovers.
            _motorFlameSprite->setRotation(90);
            _motorSprite->addChild(_motorFlameSprite.get(), -1);
            _motorFlameSprite->runAction(gx::RepeatForever::create(
                gx::Sequence::create(sineInOut(gx::ScaleTo::create(0.25f, 1, 1)),
                                     sineInOut(gx::ScaleTo::create(0.35f, 0.8f, 0.8f)), nullptr)));
        }
    }
    // 11.
    _winchRopeSprite = cageShipSpriteOf("ship_rope.png");
    if (_winchRopeSprite) {
        _winchRopeSprite->setAnchorPoint(gx::Vec2(0.5f, 0));
        _winchRopeSprite->setPosition(_baseOffset);
        _base->addChild(_winchRopeSprite.get());
    }
    // 12.-13.
    _ropeMotorSprite = cageShipSpriteOf("ship_rope_motor.png");
    if (_ropeMotorSprite) {
        _ropeMotorSprite->setAnchorPoint(gx::Vec2(0, 0));
        _ropeMotorSprite->setPosition(gx::Vec2(_baseOffset.x - 12, _baseOffset.y - 39));
        _base->addChild(_ropeMotorSprite.get());
    }
    _ropeMaskSprite = cageShipSpriteOf("ship_rope_mask.png");
    if (_ropeMaskSprite) {
        _ropeMaskSprite->setAnchorPoint(gx::Vec2(0, 0));
        _ropeMaskSprite->setPosition(gx::Vec2(_baseOffset.x - 24, _baseOffset.y - 59));
        _base->addChild(_ropeMaskSprite.get());
    }
    // 14.-15.
    _doorSprite = cageShipSpriteOf("ship_door" + suffix + ".png");
    // With the offset 85 the door is first placed at x 119 and then moved to 164, unless the
    // placement mode is on. moveToBackground() slides it to the same 164.
    _doorOpenX = _baseOffset.x + 79;
    if (_doorSprite) {
        _doorSprite->setAnchorPoint(gx::Vec2(0, 0));
        _doorSprite->setPosition(gx::Vec2(_baseOffset.x + 34, _baseOffset.y - 174));
        _base->addChild(_doorSprite.get());
        if (!DebugVariables::getInstance()->shipPlacementMode) _doorSprite->setPositionX(_doorOpenX);
    }
}

void CageShip::jointDestroyed(b2Joint* joint) {
    // Box2D destroys a body's joints together with the body. Once the pointer is cleared,
    // hookAndLoadSteps() measures the rope between the two body positions instead of the joint's
    // anchors.
    if (joint == _ropeJoint) _ropeJoint = nullptr;
}

void CageShip::bodyDestroyed(b2Body* body) {
    if (body == _shipBody) {
        _shipBody = nullptr;
        // The fixtures die with their body, so their pointers have to go at the same moment; a
        // later change of filter would otherwise write to freed memory.
        _cageLipFixture = _cageFloorFixture = _cageChainFixture = _cageLeftFixture = _cageRightFixture = nullptr;
        _cageChainFixtures.clear();
    }
}

void CageShip::updateTweenAction(float value, const std::string& key) {
    // The key has to be spelt as in the ActionTween calls of the two layer changes. With another
    // key the value is dropped and the ship changes its size but not its height.
    if (key == "_positionOffsetYFromDepth") _positionOffsetYFromDepth = value;
}

// ------------------------------------------------------------- the flight

void CageShip::moveTo(const gx::Vec2& target, const gx::Vec2& control) {
    // The curve starts wherever the ship is now. While _isEntering is set, update() follows the
    // curve and leaves out the free flight.
    _entryStart = getPosition();
    _entryControl = control;
    _entryTarget = target;
    _swayPhase = 0;
    _entryProgress = 0;
    _isEntering = true;
}

void CageShip::addArea(const std::shared_ptr<AreaForShipToAvoid>& area, bool noStop) {
    if (!area) return;
    (noStop ? _noStopAreas : _heightProfile).push_back(area);
}

std::shared_ptr<AreaForShipToAvoid> CageShip::addProfileSegment(const gx::Vec2& from, const gx::Vec2& to) {
    // Turns the segment round if needed so that its start lies left of its end. The search by
    // start and the walk over the gaps in createAreasToAvoid() depend on that order.
    const bool swap = from.x > to.x;
    auto area = AreaForShipToAvoid::create(swap ? to : from, swap ? from : to);
    if (!area) return nullptr;
    _heightProfile.push_back(area);
    if (_drawAreas)
        if (auto holder = FrontGraphicsHolder::getInstance()) holder->createLaserLine(area->_start, area->_end);
    return area;
}

std::shared_ptr<AreaForShipToAvoid> CageShip::findNearestArea(bool toTheRight, float x) const {
    std::shared_ptr<AreaForShipToAvoid> best;
    float bestDistance = 100000;
    for (const auto& area : _heightProfile) {
        // Both directions compare the segment's start, also when looking left: from x 500, with
        // segments starting at 300 and 450, the left search gives the one at 450. Among equal
        // distances the first added wins, and a start 100000 points or more away is not found.
        const float d = toTheRight ? area->_start.x - x : x - area->_start.x;
        if (d >= 0 && d < bestDistance) {
            bestDistance = d;
            best = area;
        }
    }
    return best;
}

bool CageShip::hoverHeightOverProfile(float x, float* height) const {
    const float from = x - 80;
    bool over = false;
    float highest = -1e30f;
    for (const auto& area : _heightProfile) {
        if (!area->overlapsSpan(from, 300)) continue;
        over = true;
        highest = std::max(highest, area->maxHeightOver(from, 300));
    }
    // The terrain height is added to the least hover height, and ground below zero does not lower
    // it: with a minimum of 400, terrain at 120 gives 520 and terrain at -50 gives 400. Without
    // terrain the output is left untouched and the result is false.
    if (over && height) *height = std::max(highest + _minimumHeight, _minimumHeight);
    return over;
}

bool CageShip::mayStopOver(float x) const {
    return std::none_of(_noStopAreas.begin(), _noStopAreas.end(),
                        [x](const std::shared_ptr<AreaForShipToAvoid>& area) { return area && area->containsX(x); });
}

std::shared_ptr<AreaForShipToAvoid> CageShip::findAreaAt(float x) const {
    for (const auto& area : _heightProfile)
        if (area->containsX(x)) return area;
    return nullptr;
}

void CageShip::createAreasToAvoid(bool drawAreas) {
    _drawAreas = drawAreas;
    std::shared_ptr<AreaForShipToAvoid> leftEdge;
    // The terrain segments have to be added before this call. The profile is first extended 200
    // points beyond each bound, so that the look-ahead still finds ground near the edges. An empty
    // profile stays empty.
    if (auto first = findNearestArea(true, _leftBound.x - 200))
        leftEdge = addProfileSegment(gx::Vec2(_leftBound.x - 200, _leftBound.y), first->_start);
    if (auto last = findNearestArea(false, _rightBound.x + 200))
        addProfileSegment(gx::Vec2(_rightBound.x + 200, _rightBound.y), last->_end);
    // Gaps between segments are bridged from one's end to the next one's
    // start.
    float x = leftEdge ? leftEdge->_end.x + 2 : 0;
    // With segments from 0 to 300 and from 500 to 700, the walk reaches x 302, finds nothing
    // there, adds a bridge from 300 to 500 and goes on at 502. The step of 2 gets past the end
    // just reached, and the guard bounds the loop should the segments not let it advance.
    for (int guard = 0; x < _rightBound.x && guard < 10000; ++guard) {
        if (auto here = findAreaAt(x)) {
            x = here->_end.x + 2;
            continue;
        }
        auto right = findNearestArea(true, x);
        auto left = findNearestArea(false, x);
        if (!right || !left) break;
        auto bridge = addProfileSegment(left->_end, right->_start);
        if (!bridge) break;
        x = std::max(bridge->_end.x, x) + 2;
    }
}

void CageShip::setTarget(const gx::Vec2& point) {
    if (!finite(point)) return;
    _target = point;
    // The margins keep the cage inside the level: with bounds 0 and 3000 the target lies between
    // 150 and 2900. The right bound is applied last and wins if the two are too close together.
    if (_target.x < _leftBound.x + 150) _target.x = _leftBound.x + 150;
    if (_target.x > _rightBound.x - 100) _target.x = _rightBound.x - 100;
    if (_target.y < 200) _target.y = 200;
    for (const auto& area : _noStopAreas) {
        if (!area->containsX(_target.x)) continue;
        // Moves the target to the nearer edge of the area. In an area from 400 to 600 a target of
        // 450 goes to 400, while 500, being just as far from both edges, goes to 600.
        const float toStart = _target.x - area->_start.x;
        const float toEnd = area->_end.x - _target.x;
        _target.x = toStart < toEnd ? area->_start.x : area->_end.x;
    }
}

std::shared_ptr<Actor> CageShip::firstZombie() const {
    if (!_currentCatch || _currentCatch->_actors.empty()) return nullptr;
    // The catch holds weak pointers, so the result is also null when the first actor is already
    // gone, even if others of the catch are still there.
    return _currentCatch->_actors.front().lock();
}

gx::Vec2 CageShip::hookOffset() const {
    if (!_hook || !_hook->_body) return gx::Vec2(0, -60);
    return bodyPoints(_hook->_body) - getPosition();
}

gx::Rect CageShip::solidBounds() const {
    bool any = false;
    b2AABB all;
    // Shapes are measured with an identity transform, so the box is relative to the ship and does
    // not move with it. Fixtures with mask 0 are left out, which makes the result depend on the
    // current filters: right after creation the lip alone counts, about 47 by 11 points.
    for (const b2Fixture* f = _shipBody ? _shipBody->GetFixtureList() : nullptr; f; f = f->GetNext()) {
        if (f->GetFilterData().maskBits == 0 || f->IsSensor()) continue;
        b2AABB box;
        f->GetShape()->ComputeAABB(&box, b2Transform(b2Vec2(0, 0), b2Rot(0)), 0);
        if (any)
            all.Combine(box);
        else
            all = box;
        any = true;
    }
    if (!any) return gx::Rect();
    return gx::Rect(all.lowerBound.x * kPointsPerMeter, all.lowerBound.y * kPointsPerMeter,
                    (all.upperBound.x - all.lowerBound.x) * kPointsPerMeter,
                    (all.upperBound.y - all.lowerBound.y) * kPointsPerMeter);
}

void CageShip::update(float dt) {
    const float k = FPSManager::getInstance()->getFrameMultiplier();
    gx::Vec2 position = getPosition();
    // 1. The motor leans with the flight.
    if (_motorSprite) {
        // The lean follows the distance covered since the last update, ten degrees a point and at
        // most 70 either way. Four points to the right aim at 40 - 90 = -50 degrees, and standing
        // still at -90. The motor closes 30 percent of the gap in one update, so it does not snap
        // round.
        float d = std::min((position.x - _previousPosition.x) * 10, 70.0f);
        const float wanted = d < -70 ? -160.0f : d - 90;
        const float rotation = _motorSprite->getRotation();
        _motorSprite->setRotation(rotation + 0.3f * (wanted - rotation));
    }
    _previousPosition = position;

    if (_isEntering) {
        // 2. The entry curve.
        _velocityX = 0;
        if (_entryDelay > 0) {
            _entryDelay -= dt;
        } else {
            // The entry runs on seconds, while the flight below runs on the frame multiplier.
            // Progress is cut to 1, so the last step lands on the target itself.
            _entryProgress += dt / _entryDuration;
            if (_entryProgress >= 1) {
                _entryProgress = 1;
                _isEntering = false;
                _lastFixedPosition = gx::Vec2(_entryTarget.x, _entryTarget.y - _positionOffsetYFromDepth);
            }
            // A quadratic Bézier curve with an ease-out: the sine makes the ship fast at first and
            // slow at the end. At half time e is 0.707, so start, control and target weigh 0.086,
            // 0.414 and 0.5.
            const float e = std::sin(_entryProgress * kCageShipPi / 2);
            const float f = 1 - e;
            position = _entryStart * (f * f) + _entryControl * (2 * f * e) + _entryTarget * (e * e);
            setPosition(position);
        }
    } else {
        // 3. Altitude from the terrain under the look-ahead.
        float wanted = 0;
        if (hoverHeightOverProfile(position.x, &wanted))
            _target.y = std::max(_target.y, wanted);
        else
            _target.y = _minimumHeight;
        // 4.-5.
        if (_isChangingLayer || (_inForeground && !_hasCatches) || _isUnloading) {
            // The ship stands still while it changes layer, while it unloads and while it waits in
            // the foreground without catches. The hover below goes on all the same.
            _velocityX = _velocityY = 0;
        } else {
            freeFlight();
        }
        // 6. Hover and move.
        _baseY += _velocityY * k;
        _swayPhase += 0.025f * k;
        // The depth offset and the bobbing are added to the drawn height and not to _baseY, so
        // they do not pile up from frame to frame. The bob is 5 points at full size and 3.75 at
        // scale 0.75; at multiplier 1 a full swing takes about 251 frames.
        position = gx::Vec2(position.x + _velocityX * k,
                            _baseY + _positionOffsetYFromDepth + 5 * getScale() * std::sin(_swayPhase));
        setPosition(position);
    }
    // 7.
    if (_shipBody) _shipBody->SetTransform(pixelsToMeters(position), 0);
    if (_base) _base->setPosition(position);
    // 8.
    hookAndLoadSteps(k);
    drawRope();
}

void CageShip::freeFlight() {
    const gx::Vec2 position = getPosition();
    if (_currentCatch && !_hasLoad) {
        if (auto zombie = firstZombie()) {
            gx::Vec2 aim = zombie->getPosition();
            // For catch mode 0 the ship flies over the player, at 100 points above the zombie's
            // height, and not over the zombie itself.
            if (_currentCatch->_catchMode == 0 && _playerNode) aim = gx::Vec2(_playerNode->getPositionX(), aim.y + 100);
            // Keeps room for the cage above the aim. With the ship at 600 and the depth -170 the
            // limit is 330: an aim at 400 lies above it and asks for a height of at least 550.
            if (aim.y > position.y + _cageDepth - 100) _target.y = std::max(_target.y, aim.y + 150);
            setTarget(gx::Vec2(aim.x, _target.y));
        }
    }
    // Top speed in points a frame: 9 in front and 5 in the background, cut to 5.4 and 3 when there
    // is nothing to fetch.
    float s = _inForeground ? 9.0f : 5.0f;
    if (!_isEntering && !_isChangingLayer && !_isUnloading && _pendingCatches.empty()) s *= 0.6f;
    const float dx = _target.x - position.x;
    if (dx > 30) {
        _velocityX = std::min(_velocityX + 0.15f, s);
    } else if (dx < -30) {
        _velocityX = std::max(_velocityX - 0.15f, -s);
    } else {
        _velocityX *= 0.9f;
        // Within 30 points of the target the ship brakes and the hook may go down. lowerHook()
        // clears _isHookUp, so this happens once for each descent and not again in the next frame.
        if (_currentCatch && _isHookUp && !_isReelingIn) lowerHook();
    }
    // The vertical speed turns round faster than it builds up.
    const float dy = _target.y - _baseY;
    if (dy > 10) {
        _velocityY += 0.15f;
        // Against the old direction the speed changes by 0.45 a frame: -3 becomes -2.55. Once it
        // points the right way it grows by 0.15 up to 6.
        if (_velocityY < 0) _velocityY += 0.3f;
        _velocityY = std::min(_velocityY, 6.0f);
    } else if (dy < -10) {
        _velocityY -= 0.15f;
        if (_velocityY > 0) _velocityY -= 0.3f;
        _velocityY = std::max(_velocityY, -6.0f);
    } else {
        _velocityY *= 0.9f;
    }
}

void CageShip::hookAndLoadSteps(float k) {
    if (!_hook || !_hook->_body || !_shipBody) return;
    b2Body* hookBody = _hook->_body;
    const gx::Vec2 shipAt = getPosition();
    // 1. Rope ends.
    const b2Vec2 a = _ropeJoint ? _ropeJoint->GetAnchorA() : _shipBody->GetPosition();
    const b2Vec2 b = _ropeJoint ? _ropeJoint->GetAnchorB() : hookBody->GetPosition();
    const float d = (a - b).Length();
    const gx::Vec2 hookAt = bodyPoints(hookBody);
    // Where a load the ship takes in by hand (stuck or held low) is put.
    const gx::Vec2 inCage(shipAt.x, shipAt.y + _cageDepth + 60);
    auto zombiesOfCatch = [this] {
        // Actors that are gone are left out, and the list holds the others alive until the step is
        // done with them.
        std::vector<std::shared_ptr<Actor>> list;
        if (_currentCatch)
            for (const auto& weak : _currentCatch->_actors)
                if (auto actor = weak.lock()) list.push_back(actor);
        return list;
    };
    auto pullToward = [&](const std::shared_ptr<Actor>& zombie, float force, float lift) {
        b2Body* body = zombie->_mainBody;
        if (!body || body->GetType() != b2_dynamicBody) return;
        const gx::Vec2 to = hookAt - zombie->getPosition();
        const float theta = std::atan2(to.y, to.x);
        // A negative force stands for one that grows with the distance, 1.25 for a point: 160
        // points away gives 200. Bodies that are not dynamic are skipped, as forces do nothing to
        // them.
        const float f = force < 0 ? to.length() / 80 * 100 : force;
        body->ApplyForceToCenter(b2Vec2(f * std::cos(theta), f * std::sin(theta) + lift), true);
    };
    // 2. The hooked zombies are carried toward the hook.
    if (_currentCatch) {
        const float n = float(_currentCatch->_actors.size());
        // The extra lift grows with the size of the catch: 225 for one zombie, 250 for two. The
        // count comes from the list and includes actors that are gone.
        for (const auto& zombie : zombiesOfCatch())
            if (zombie->_harpooned) pullToward(zombie, -1, 200 + 25 * n);
    }
    if (!_isReelingIn || !_hasLoad) _heldLoadTimer = 0;
    if (_isReelingIn) {
        // 3. Reeling in.
        _stuckTimer = _pullTimer = 0;
        _lastHookPosition = hookAt;
        _hookStuck = false;
        hookBody->SetAwake(true);
        // The rope gets 0.3 m shorter a frame, so 10 m take about 30 frames. The limit of 340 ends
        // this phase even if the hook cannot come closer than 1 m because something holds it.
        if (d > 1 && _reelTimer <= 340) {
            _ropeLength = std::max(_ropeLength - 0.3f, 1.0f);
            _reelTimer += k;
        } else if (_currentCatch && _hasLoad) {
            // The load counts as up when its actors hang no more than 100 points below the ship;
            // an empty list counts as up as well. The reeling state then stays until
            // zombiesLiftedToCageWithArray() clears _hasLoad, which opens the way to the last
            // branch.
            bool allClose = true;
            for (const auto& zombie : zombiesOfCatch()) allClose = allClose && shipAt.y - zombie->getPositionY() <= 100;
            if (allClose) {
                _ropeLength = 0.1f;
                _heldLoadTimer = 0;
            } else if ((_heldLoadTimer += k) > kHeldLoadFrames) {
                // The reel has run its time and the load still hangs low:
                // caught under the cage's hull or held from below, it would
                // hang there for good. As with a hook stuck on the way down,
                // the load is pulled into the cage, and the hook with it.
                _heldLoadTimer = 0;
                for (const auto& zombie : zombiesOfCatch()) {
                    zombie->setPositionWithBodies(inCage);
                    zombie->setVelocity(0, 0);
                }
                hookBody->SetTransform(pixelsToMeters(inCage), hookBody->GetAngle());
                hookBody->SetLinearVelocity(b2Vec2(0, 0));
            }
        } else {
            // Nothing hangs on the hook, so the reeling is over. With _isHookUp set, free flight
            // may lower the hook for the next catch.
            _reelTimer = 0;
            _isHookUp = true;
            _isReelingIn = false;
            _ropeLength = 2.0f;
        }
    } else if (_isLoweringHook) {
        // 4. Lowering toward the first zombie.
        _reelTimer = 0;
        hookBody->SetAwake(true);
        const bool ownersCatch = _currentCatch && _currentCatch->_catchMode == 0;
        // Aims the hook a little above the zombie. With the ship at 600 and the zombie at 200 the
        // rope should be (600 - 240) / 32 = 11.25 m long, or 8.75 m for catch mode 0. If the
        // zombie is gone, the last length stays in force.
        if (_currentCatch && !_hasLoad)
            if (auto zombie = firstZombie())
                _targetRopeLength = (shipAt.y - (zombie->getPositionY() + (ownersCatch ? 120.0f : 40.0f))) / 32;
        if (_hasLoad || ownersCatch) _hookStuck = false;
        // A hook that has stayed within 25 points of the last noted place for more than 100 frames
        // counts as stuck. Larger moves note a new place and start the count again. A load on the
        // hook or catch mode 0 rules this out.
        const float moved = hookAt.distance(_lastHookPosition);
        if (moved > 25 || _hasLoad || _hookStuck) {
            _stuckTimer = 0;
            _lastHookPosition = hookAt;
        } else {
            _stuckTimer += k;
            if (_stuckTimer > 100) {
                _stuckTimer = 0;
                _lastHookPosition = hookAt;
                _hookStuck = true;
            }
        }
        if (_hookStuck) {
            // A stuck hook first draws the zombies to itself with a fixed force. If that has not
            // ended the descent after kHeldLoadFrames, they are set down in the cage; the flag is
            // cleared after the loop, so the move happens once for each run of the timer.
            _pullTimer += k;
            if (_pullTimer > kHeldLoadFrames) {
                _pullTimer = 0;
                _pullLoadToCage = true;
            }
            for (const auto& zombie : zombiesOfCatch()) {
                pullToward(zombie, 300, 0);
                if (_pullLoadToCage) zombie->setPositionWithBodies(inCage);
            }
            _pullLoadToCage = false;
        }
        if (_ropeLength < _targetRopeLength)
            _ropeLength = std::min(_ropeLength + 0.2f, _targetRopeLength);
        else if (_ropeLength > _targetRopeLength)
            _ropeLength = std::max(_ropeLength - 0.05f, _targetRopeLength);
    }
    // 5. The rope's tension on the hook (m/s).
    if (hookBody->GetType() != b2_staticBody) {
        // The speed correction equals the rope's error in metres, at most 7. With a rope of 8 m
        // and a hook 10 m away the hook gains 2 m/s upwards; with too much rope it is sent down
        // instead. The upward pull needs the hook to be below the ship, as above it would drive
        // the two further apart.
        const float g = std::min(std::fabs(_ropeLength - d), 7.0f);
        const b2Vec2 v = hookBody->GetLinearVelocity();
        const bool below = hookAt.y - shipAt.y < 0;
        if (_ropeLength < d && below)
            hookBody->SetLinearVelocity(b2Vec2(v.x * 0.95f, v.y * 0.95f + g));
        else if (_ropeLength > d)
            hookBody->SetLinearVelocity(b2Vec2(v.x * 0.95f, v.y * 0.95f - g));
    }
    // 6. The hook swings back under the winch and never strays far.
    const gx::Vec2 relative = bodyPoints(hookBody) - shipAt;
    b2Vec2 v = hookBody->GetLinearVelocity();
    // A spring toward the middle: at multiplier 1 a hook 16 points to the right gets 0.7 * -0.5 =
    // -0.35 m/s sideways.
    v.x += std::pow(0.7f, 1 / k) * (-relative.x / 32);
    hookBody->SetLinearVelocity(v);
    const float shipX = _shipBody->GetPosition().x;
    const b2Vec2 hp = hookBody->GetPosition();
    // Beyond 48 points, 1.5 m, the hook is put back on that limit. Its height, angle and speed
    // stay as they are.
    if (hp.x > shipX + 48 / kPointsPerMeter)
        hookBody->SetTransform(b2Vec2(shipX + 1.5f, hp.y), hookBody->GetAngle());
    else if (hp.x < shipX - 48 / kPointsPerMeter)
        hookBody->SetTransform(b2Vec2(shipX - 1.5f, hp.y), hookBody->GetAngle());
    // The node follows the body last, so that drawRope() sees this frame's final place.
    _hook->setPosition(bodyPoints(hookBody) - shipAt);
}

void CageShip::drawRope() {
    const gx::Vec2 h = _hook ? _hook->getPosition() : gx::Vec2(0, -60);
    const float a = std::atan2(-h.y, -h.x);
    const float rotation = a * kBodyAngleToRotation - 90;
    if (_ropeSprite) {
        _ropeSprite->setRotation(rotation);
        // The winch rope on the hull covers the first 32 points, so this rope starts 32 points
        // from the ship on the line to the hook. For a hook 60 points away its scale is (60 - 32)
        // / 10 - 0.2 = 2.6.
        _ropeSprite->setPosition(gx::Vec2(std::cos(a) * -32, std::sin(a) * -32));
        _ropeSprite->setScaleY((h.length() - 32) / 10 - 0.2f);
    }
    if (_winchRopeSprite) {
        _winchRopeSprite->setRotation(rotation);
        _winchRopeSprite->setScaleY(3.2f);
    }
}

// ---------------------------------------------------------------- layers

void CageShip::moveToBackground() {
    _isUnloading = false;
    // A catch is already waiting, so the ship stays in front. Clearing _isUnloading first is what
    // lets it fly on to that catch.
    if (_currentCatch) return;
    _isChangingLayer = true;
    _inForeground = false;
    if (_base && _base->getParent()) _base->getParent()->reorderChild(_base.get(), kHullBackZ);
    setCascadeColorEnabled(true);
    auto sineInOut = [](gx::ActionInterval* a) { return gx::EaseSineInOut::create(a); };
    runAction(sineInOut(gx::TintTo::create(1.2f, _backgroundColor)));
    if (_base) {
        _base->setCascadeColorEnabled(true);
        _base->runAction(sineInOut(gx::TintTo::create(1.2f, _backgroundColor)));
        _base->runAction(gx::ScaleTo::create(1.2f, 0.75f));
    }
    auto* sink = gx::Spawn::create(gx::ScaleTo::create(1.2f, 0.75f),
                                   sineInOut(gx::EaseBackOut::create(gx::ActionTween::create(
                                       1.2f, "_positionOffsetYFromDepth", _positionOffsetYFromDepth, -70))),
                                   nullptr);
    // addCatch() does not start a layer change while one is running. A catch that came in during
    // the 1.2 seconds is therefore picked up here, and the ship turns back at once.
    auto* done = gx::CallFunc::create([this] {
        if (_currentCatch)
            moveToForeground();
        else
            _isChangingLayer = false;
    });
    auto* sequence = gx::Sequence::create(sink, done, nullptr);
    sequence->setTag(kLayerChangeTag);
    runAction(sequence);
    if (_hook) _hook->disableCollisions();
    disableCageCollisions();
    if (_doorSprite)
        _doorSprite->runAction(sineInOut(gx::MoveTo::create(0.8f, gx::Vec2(_doorOpenX, _doorSprite->getPositionY()))));
    const gx::Vec2 at = getPosition() + gx::Vec2(0, -200);
    SoundPlayer::getInstance()->playEffectAtPosition("vehicle_move_out.aifc", at, _firstMoveOut ? 0.5f : 1.0f);
    _firstMoveOut = false;
}

void CageShip::moveToForeground() {
    _isChangingLayer = true;
    setCascadeColorEnabled(true);
    auto sineInOut = [](gx::ActionInterval* a) { return gx::EaseSineInOut::create(a); };
    // Stops a sinking that is still running, as both sequences carry the same tag and would pull
    // at the same size and height. The rise then starts from the present offset, so the ship does
    // not jump.
    stopActionByTag(kLayerChangeTag);
    runAction(sineInOut(gx::TintTo::create(0.9f, gx::Color3B(255, 255, 255))));
    if (_base) {
        _base->setCascadeColorEnabled(true);
        _base->runAction(sineInOut(gx::TintTo::create(0.9f, gx::Color3B(255, 255, 255))));
        _base->runAction(gx::ScaleTo::create(0.9f, 1.0f));
    }
    auto* rise = gx::Spawn::create(gx::ScaleTo::create(0.8f, 1.0f),
                                   sineInOut(gx::EaseBackOut::create(gx::ActionTween::create(
                                       0.8f, "_positionOffsetYFromDepth", _positionOffsetYFromDepth, 0))),
                                   nullptr);
    auto* sequence = gx::Sequence::create(rise, gx::CallFunc::create([this] { _isChangingLayer = false; }), nullptr);
    sequence->setTag(kLayerChangeTag);
    runAction(sequence);
    // The hull needs 0.9 seconds to reach full size. Until then the cage keeps its background
    // filters and the hull its place behind.
    scheduleOnce([this](float) { applyForegroundFilters(); }, 0.9f, "delayed_change_to_foreground_filters");
    SoundPlayer::getInstance()->playEffectAtPosition("vehicle_move_in.aifc", getPosition() + gx::Vec2(0, -200), 1.0f);
}

void CageShip::disableCageCollisions() {
    for (b2Fixture* f : {_cageFloorFixture, _cageLeftFixture, _cageRightFixture}) setFixtureMaskBits(f, 0);
    for (b2Fixture* f : _cageChainFixtures) setFixtureMaskBits(f, 0);
    setFilter(_cageLipFixture, 0, 0);
}

void CageShip::applyForegroundFilters() {
    _inForeground = true;
    if (_base && _base->getParent()) _base->getParent()->reorderChild(_base.get(), kHullFrontZ);
    // Opens the cage's floor, sides and chain to two category bits, 0x0200 and 0x0020. The other
    // body's mask must accept Ground as well before the two collide.
    for (b2Fixture* f : {_cageFloorFixture, _cageLeftFixture, _cageRightFixture}) setFixtureMaskBits(f, 0x0220);
    for (b2Fixture* f : _cageChainFixtures) setFixtureMaskBits(f, 0x0220);
}

void CageShip::addChildKeepingWorldPosition(const std::shared_ptr<gx::Node>& node) {
    if (!node) return;
    // Turns a position in the ship's own space into an offset from the ship: a node at (500, 300)
    // with the ship at (450, 420) goes to (50, -120). The offset does not allow for scale, so the
    // place is kept exactly at full size.
    node->setPosition(node->getPosition() - getPosition());
    // What rides in the cage goes into the scenery with it, tinted as its
    // bars are: a caught zombie drawn in its own bright colours stood out of
    // the tinted ship like a face painted over it. Its every part takes the
    // colour on, not only the actor's empty root.
    QMUtils::setCascadeColorRecursiveShared(node, true);
    setCascadeColorEnabled(true);
    addChild(node.get());
}

void CageShip::pauseAll() {
    pauseTree(this, true);
    // The walk down from the ship does not reach the hull, which hangs in the layer, so it needs
    // its own call.
    pauseTree(_base.get(), true);
}

void CageShip::resumeAll() {
    pauseTree(this, false);
    pauseTree(_base.get(), false);
}

// ------------------------------------------------------------ catch cycle

void CageShip::addCatch(const std::shared_ptr<CatchDataNode>& catchData) {
    if (!catchData) return;
    _pendingCatches.push_back(catchData);
    // The current catch is the head of the queue and later ones wait behind it. During an
    // unloading no layer change starts here; moveToBackground() finds the new catch and stays in
    // front.
    if (!_currentCatch) _currentCatch = catchData;
    if (!_isChangingLayer && !_inForeground) moveToForeground();
}

bool CageShip::isIdle() const {
    return !_isEntering && !_isChangingLayer && !_isUnloading && _pendingCatches.empty();
}

void CageShip::lowerHook() {
    SoundPlayer::getInstance()->playEffectAtPosition("winch_down-1.aifc", getPosition() + gx::Vec2(0, -200), 0.8f);
    _isHookUp = false;
    _isReelingIn = false;
    _isLoweringHook = true;
}

void CageShip::reelInHook() {
    // With the three hook flags cleared, the rope keeps its length for 0.3 seconds before the
    // reeling starts. Free flight cannot lower the hook in that time, as _isHookUp is false.
    scheduleOnce([this](float) { startReelingIn(); }, 0.3f, "delayed_reel_in_hook");
    _isHookUp = false;
    _isReelingIn = false;
    _isLoweringHook = false;
}

void CageShip::startReelingIn() {
    SoundPlayer::getInstance()->playEffectAtPosition("winch_up-1.aifc", getPosition() + gx::Vec2(0, -200), 0.8f);
    // While reeling, the floor takes on more categories but gives up 0x0020.
    // zombiesLiftedToCageWithArray() puts the mask back to 0x0220.
    setFilter(_cageFloorFixture, Ground, 0x6E1C);
    _isLoweringHook = false;
    _isReelingIn = true;
}

void CageShip::zombiesLiftedToCageWithArray(const std::vector<std::weak_ptr<Actor>>& zombies) {
    if (zombies.empty()) return;
    _hasLoad = false;
    // The first actor stands for the whole group: the catch that contains it is the one lifted. If
    // that actor is gone, the first catch with a gone actor is taken. When nothing matches, the
    // load is dropped but the queue stays as it is.
    const auto first = zombies.front().lock();
    auto matches = [&first](const std::weak_ptr<Actor>& weak) {
        const auto actor = weak.lock();
        return actor ? actor == first : !first;
    };
    auto it = std::find_if(_pendingCatches.begin(), _pendingCatches.end(), [&](const auto& catchData) {
        return std::any_of(catchData->_actors.begin(), catchData->_actors.end(), matches);
    });
    if (it == _pendingCatches.end()) return;
    const bool wasCurrent = *it == _currentCatch;
    _pendingCatches.erase(it);
    // With catches A and B in the queue, lifting A makes B the current one. After the last catch
    // the pointer is null, which later lets moveToBackground() carry out the change.
    if (wasCurrent) _currentCatch = _pendingCatches.empty() ? nullptr : _pendingCatches.front();
    _isUnloading = true;
    _isHookUp = false;
    _isReelingIn = true;
    _isLoweringHook = false;
    setFilter(_cageFloorFixture, Ground, 0x0220);
    // _isUnloading holds the ship still for these 1.5 seconds, while the empty hook is reeled in.
    scheduleOnce([this](float) { moveToBackground(); }, 1.5f, "delayed_move_to_background");
}

bool CageShip::isNodeInCage(const gx::Node* node) const {
    if (!node) return false;
    const gx::Vec2 p = node->getPosition();
    const gx::Vec2 s = getPosition();
    // With the ship at (500, 600) and the depth -170 this is the box from x 410 to 600 and from y
    // 420 to 585, edges excluded. The node's position has to be in the same space as the ship's.
    return p.y > s.y + _cageDepth - 10 && p.y < s.y - 15 && p.x > s.x - 90 && p.x < s.x + 100;
}

bool CageShip::isActorAtCage(const Actor* actor) const {
    const auto* humanoid = dynamic_cast<const Humanoid*>(actor);
    if (!humanoid) return false;
    const bool boss = GameState::getInstance()->bossRun;
    // Outside a boss run the lower limit is 175 points below the ship and the circle of 250 points
    // is centred 105 below it. In a boss run these are 275, 450 and 205.
    const float a = boss ? _cageDepth - 105 : _cageDepth - 5;
    const float b = boss ? -205.0f : -105.0f;
    const float r = boss ? 450.0f : 250.0f;
    const gx::Vec2 s = getPosition();
    const gx::Vec2 p = humanoid->getPosition();
    const float angle = humanoid->_mainBody ? humanoid->_mainBody->GetAngle() : 0.0f;
    // The second height test looks at the point _heightBase along the body's own upright axis. For
    // an actor hanging head down the cosine is -1, so that point lies below its position and has
    // to clear the limit too.
    return p.y > s.y + a && p.distance(gx::Vec2(s.x, s.y + b)) < r &&
           p.y + humanoid->_heightBase * std::cos(angle) > s.y + a;
}
