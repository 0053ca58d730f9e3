// The trap base and the ground trap.

#include "game/world/objects/Trap.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "game/world/actors/Actor.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/data/save/GameData.h"
#include "game/core/shell/FPSManager.h"
#include "game/world/level/PhysicsUtils.h"
#include "game/world/zombies/Zombie.h"

#include <algorithm>
#include <cmath>

namespace {

// The trap's timers add this factor instead of dt, so a delay of 120 means 120 frames at a factor
// of 1.
float frameFactor() {
    return FPSManager::getInstance()->getFrameMultiplier();
}

bool finite(const gx::Vec2& v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// A missing body is passed over, so callers need not check whether the base or a jaw is already
// gone.
void setBodyVelocity(b2Body* body, float vx, float vy) {
    if (body && body->GetType() != b2_staticBody) body->SetLinearVelocity(b2Vec2(vx, vy));
}

} // namespace

// --------------------------------------------------------------------- base

Trap::~Trap() {
    // Only a trap that got as far as addHolder is taken off the list; one refused earlier was
    // never on it.
    if (_registered) ActorPhysics::removeHolder(this);
    // Running actions hold their nodes: a trap that never ran in a scene
    // would leave its popping pictures behind.
    for (gx::Node* child : getChildren()) child->cleanup();
}

bool Trap::init() {
    if (!initWithSpriteFrameName("empty.png")) return false;
    setAnchorPoint(gx::Vec2(0, 0));
    _kind = 18;
    _playsSounds = true;
    // Longest wait, in frame units, before update arms the trap by itself. A trap that comes to
    // rest is armed sooner the first time.
    _armDelay = 120;
    _armed = false;
    scheduleUpdate();
    return true;
}

// The base claims no fixture; TrapNormal answers for its trigger plate.
bool Trap::ownsFixture(b2Fixture*) const {
    return false;
}

// Makes the trap in a fixed order: pictures, checks, registration, body, then place and speed.
// createBody has to fill _body, or the whole call fails.
bool Trap::initWithWorld(b2World* world, const gx::Vec2& position, bool facingRight, bool levelHasWater,
                         float waterLevel) {
    if (!init()) return false;
    // Box2D does not allow bodies to be created while the world is locked in its step, so this is
    // refused before anything is registered.
    if (!world || world->IsLocked() || !finite(position) || !std::isfinite(waterLevel)) {
        gx::logAt(gx::LogLevel::Warning,
                  "trap: not made (no world, inside a step or a position or water level that is not finite)");
        return false;
    }
    QMUtils::setCascadeColorRecursive(this, true);
    _world = world;
    setPosition(position);
    _levelHasWater = levelHasWater;
    _waterLevel = waterLevel;
    ActorPhysics::addHolder(this);
    // Set right after addHolder, so the destructor unregisters the trap even when createBody fails
    // below.
    _registered = true;
    createBody();
    if (!_body) return false;
    // The body starts half a metre up and half a metre to the facing side: from (2, 3) metres
    // facing left it starts at (1.5, 3.5).
    const b2Vec2 at = pixelsToMeters(position) + b2Vec2(facingRight ? 0.5f : -0.5f, 0.5f);
    _body->SetTransform(at, 0);
    // The pointer is stored as a gx::Node*, and has to be read back as that same type, since a
    // base class may lie at another address within the object.
    _body->GetUserData().pointer = reinterpret_cast<uintptr_t>(static_cast<gx::Node*>(this));
    setLinearVelocity(facingRight ? 2.0f : -2.0f, 2.0f);
    return true;
}

// Runs once a frame: water first, then the arming timer, then the picture is brought to the body's
// pose, and last the rest check. Without a body nothing advances, the timers included.
void Trap::update(float) {
    if (!_body) return;
    const float k = frameFactor();
    const bool groundTrap = _kind == 18;
    if (_levelHasWater) {
        const float y = getPositionY();
        // _underWater makes each branch act only on the frame of a crossing, not on every frame
        // spent under water.
        if (y < _waterLevel && !_underWater) {
            _underWater = true;
            // Taken before the cap below, so it keeps the real speed of entry.
            _splashVelocity = _body->GetLinearVelocity();
            if (groundTrap) {
                _body->SetLinearDamping(2.5f);
                _body->SetAngularDamping(3.0f);
                const b2Vec2 v = _body->GetLinearVelocity();
                // The fall is cut once, on entry: -12 m/s becomes -8, while -5 stays as it is.
                if (_body->GetType() != b2_staticBody && v.y < -8) _body->SetLinearVelocity(b2Vec2(v.x, -8));
            }
            // _waterChecked is still false on the first pass, so a trap that starts under water
            // makes no splash.
            if (_waterChecked) _splashPending = true;
        } else if (y >= _waterLevel && _underWater) {
            _underWater = false;
            _splashVelocity = _body->GetLinearVelocity();
            if (groundTrap) {
                // Back to the damping values that TrapNormal::createBody gave the body.
                _body->SetLinearDamping(0.6f);
                _body->SetAngularDamping(2.0f);
            }
            if (_waterChecked) _splashPending = true;
        }
        _waterChecked = true;
        // From white at the surface to the full tint 70 points below it.
        const float d = std::min(std::max((_waterLevel - y) / 70.0f, 0.0f), 1.0f);
        // Blends from white to the tint: 35 points down d is 0.5, so red becomes 205 + 0.5 * 50 =
        // 230. Above the surface d is 0 and the colour is plain white.
        auto channel = [d](float c) { return uint8_t(c + (1 - d) * (255 - c)); };
        setColor(gx::Color3B(channel(205), channel(220), channel(255)));
    }
    if (_armTimer < 1000) _armTimer += k;
    if (_armTimer >= _armDelay && !_autoArmDone) {
        // Lets the timer arm the trap once per wait. triggerTrap clears it, together with
        // _armTimer, when the trap snapped shut on nothing.
        _autoArmDone = true;
        setTrap();
    }
    _timeSinceSet += k;
    _timeSinceTrigger += k;
    if (!_body) return;
    const b2Vec2 p = _body->GetPosition();
    setPosition(metersToPixels(p.x, p.y));
    setRotation(_body->GetAngle() * kBodyAngleToRotation);
    // Rest means slow in both movement and turning; a single faster frame starts the count again.
    if (_body->GetLinearVelocity().Length() < 0.5f && std::fabs(_body->GetAngularVelocity()) < 1.0f)
        _restTime += k;
    else
        _restTime = 0;
    // A trap lying still for more than 10 units arms without waiting out the delay. This holds
    // only until the first arming; after a snap the timer alone brings it back.
    if (!_wasSetOnce && _restTime > 10) setTrap();
}

// The flag lets this run once. The fixture pointers are dropped because Box2D frees fixtures
// together with their body.
void Trap::removeFromWorld() {
    if (_removedFromWorld) return;
    _removedFromWorld = true;
    _caughtActors.clear();
    destroyOwnBody(_body);
    _triggerFixture = nullptr;
    _secondFixture = nullptr;
    unscheduleUpdate();
}

void Trap::destroyOwnBody(b2Body*& body) {
    if (!body) return;
    b2Body* gone = body;
    // The caller's own pointer is cleared before the body is handed over, so bodyDestroyed finds
    // no match if it is told of this body.
    body = nullptr;
    // The user data no longer names the trap: nothing reaches it through a
    // body that waits for the end of a step.
    gone->GetUserData().pointer = 0;
    ActorPhysics::destroyBody(_world, gone);
}

void Trap::jointDestroyed(b2Joint*) {}

// Drops what pointed into a body that is gone. From then on update returns at once, and
// setLinearVelocity skips the missing body.
void Trap::bodyDestroyed(b2Body* body) {
    if (body && body == _body) {
        _body = nullptr;
        _triggerFixture = nullptr;
        _secondFixture = nullptr;
    }
}

// Holds the caught actors by shared pointer, which keeps them alive while trapped. _holding must
// be set before triggerTrap runs, because that is where the choice between staying shut and arming
// again is made.
void Trap::catchActors(const std::vector<std::shared_ptr<Actor>>& actors) {
    _fired = true;
    _caughtActors = actors;
    _holding = true;
    auto data = GameData::getInstance();
    if (_kind == 18) {
        if (_caughtActors.empty()) return;
        const auto& first = _caughtActors.front();
        auto* zombie = dynamic_cast<Zombie*>(first.get());
        if (zombie && zombie->_breaksOutOfTraps) {
            // This kind tears itself free and runs off out of the level: it
            // leaves play as an escaped zombie, so the level's count still
            // accounts for it. The trap stays open for the next.
            zombie->_disablingEquipment = _kind;
            zombie->_hasEscaped = true;
            zombie->releaseFromHolds();
            // The list is cleared last: `first` refers into it, and it shares ownership of the
            // zombie used above.
            _caughtActors.clear();
            _holding = false;
        } else if (data) {
            // A ground trap is used up only by a zombie that stays caught; one that tears free
            // costs no stock.
            data->useEquipmentStock(18);
        }
        return;
    }
    if (data) data->useEquipmentStock(_kind);
}

// Snaps an armed trap. With a catch the plate's mask goes to 0 and the trap stays shut, since
// setTrap refuses while _holding; without one the arming timer starts again from 0.
void Trap::triggerTrap() {
    if (!_armed) return;
    // Compared before the timer is reset. With a delay of 120 the limit is 140: a trap armed again
    // at 120 and set off at 130 counts as early, which makes the ground trap open faster next
    // time.
    if (_timeSinceTrigger < _armDelay + 20) _triggeredEarly = true;
    _timeSinceTrigger = 0;
    _fired = false;
    _armed = false;
    if (_holding) {
        setFixtureMaskBits(_triggerFixture, 0);
    } else {
        _armTimer = 0;
        _autoArmDone = false;
    }
    if (_playsSounds) SoundPlayer::getInstance()->playEffect("trap_setoff.aifc", 0.3f);
}

void Trap::setTrap() {
    if (_armed || _holding) return;
    _triggeredEarly = false;
    _wasSetOnce = true;
    _timeSinceSet = 0;
    _armed = true;
    // Gives the plate its mask; createBody leaves it at 0, so before the first arming the plate
    // touches nothing.
    setFixtureMaskBits(_triggerFixture, kTriggerSetMask);
    SoundPlayer::getInstance()->playEffect("trap_set.aifc", 0.7f);
}

void Trap::setLinearVelocity(float vx, float vy) {
    setBodyVelocity(_body, vx, vy);
}

// The base ignores pushes; TrapNormal does the work.
void Trap::pushAwayFromPoint(const gx::Vec2&, float) {}

void Trap::disableFixtures() {
    // A mask of 0 ends contact with everything. In the ground trap the second fixture is the base
    // it lies on, so the trap no longer rests on the ground.
    setFixtureMaskBits(_triggerFixture, 0);
    setFixtureMaskBits(_secondFixture, 0);
}

// ---------------------------------------------------------------- trap part

std::shared_ptr<TrapPart> TrapPart::create() {
    return qm_node_allocator<TrapPart>::create();
}

// Shows nothing: in the ground trap it is the node that the jaws' user data points to.
bool TrapPart::init() {
    return initWithSpriteFrameName("empty.png");
}

// -------------------------------------------------------------- ground trap

std::shared_ptr<TrapNormal> TrapNormal::create(b2World* world, const gx::Vec2& position, bool facingRight,
                                               bool levelHasWater, float waterLevel) {
    auto trap = qm_node_allocator<TrapNormal>::create();
    if (!trap || !trap->initWithWorld(world, position, facingRight, levelHasWater, waterLevel)) return nullptr;
    return trap;
}

bool TrapNormal::init() {
    if (!Trap::init()) return false;
    _kind = 18;
    _graphics = QMUtils::createSpriteFromFrame("empty.png");
    if (!_graphics) return false;
    _graphics->setAnchorPoint(gx::Vec2(0, 0));
    // The jaw pictures hang under this node, so the pop from 0.2 to full size scales them and
    // leaves the trap's own scale alone.
    addChild(_graphics.get());
    for (int i = 0; i < kFrameCount; ++i) {
        auto frame = QMUtils::createSpriteFromFrame("trap_normal_" + std::to_string(i) + ".png");
        // A missing picture leaves its slot empty, which animateFrames allows for.
        if (!frame) continue;
        frame->setAnchorPoint(gx::Vec2(0.5f, 0.3f));
        frame->setVisible(i == 4);
        _graphics->addChild(frame.get());
        _jawFrames[size_t(i)] = frame;
    }
    // Picture 4 is the empty trap shut, 3 is shut on a catch and 0 is open. Equal index and target
    // mean no animation at the start.
    _frameIndex = 4;
    _targetFrame = 4;
    _frameTimer = 0;
    _graphics->setScale(0.2f);
    _graphics->runAction(gx::EaseSineOut::create(gx::ScaleTo::create(0.1f, 1.0f)));
    return true;
}

bool TrapNormal::initWithWorld(b2World* world, const gx::Vec2& position, bool facingRight, bool levelHasWater,
                               float waterLevel) {
    if (!Trap::initWithWorld(world, position, facingRight, levelHasWater, waterLevel)) return false;
    const b2Vec2 at = _body->GetPosition();
    // The base class moved only the main body. The jaws are still at the origin where createBody
    // made them, and the hinges would have to drag them over.
    for (b2Body* jaw : {_leftJawBody, _rightJawBody})
        if (jaw) jaw->SetTransform(at, jaw->GetAngle());
    return true;
}

bool TrapNormal::ownsFixture(b2Fixture* fixture) const {
    return fixture && fixture == _triggerFixture;
}

// Builds the heavy base, the trigger plate and two jaws hinged to the base by motors. The bodies
// are made at the origin and placed afterwards by initWithWorld.
void TrapNormal::createBody() {
    if (!_world || _world->IsLocked()) return;
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.linearDamping = 0.6f;
    def.angularDamping = 2.0f;
    def.gravityScale = 1;
    _body = _world->CreateBody(&def);

    b2PolygonShape base;
    base.SetAsBox(0.53125f, 0.15625f);
    b2FixtureDef fd;
    fd.shape = &base;
    fd.friction = 3.0f;
    fd.restitution = 0;
    fd.density = 5.0f;
    fd.filter.categoryBits = GroundOnlyItem;
    fd.filter.maskBits = CollisionMask::kGroundOnlyItem;
    _secondFixture = _body->CreateFixture(&fd);

    b2PolygonShape plate;
    // Half sizes and centre: the plate reaches from 0.140625 to 0.328125 m, so it stands out above
    // the base, whose top is at 0.15625.
    plate.SetAsBox(0.265625f, 0.09375f, b2Vec2(0.015625f, 0.234375f), 0);
    fd.shape = &plate;
    // The definition is reused, so density 5 and restitution 0 carry over from the base.
    fd.friction = 0.9f;
    fd.filter.categoryBits = Trigger;
    fd.filter.maskBits = 0;
    _triggerFixture = _body->CreateFixture(&fd);

    _jawPart = TrapPart::create();
    if (_jawPart) addChild(_jawPart.get());
    const uintptr_t partData = reinterpret_cast<uintptr_t>(static_cast<gx::Node*>(_jawPart.get()));
    auto makeJaw = [&](float side, float angle, b2Fixture*& fixture) {
        b2BodyDef jawDef;
        jawDef.type = b2_dynamicBody;
        jawDef.linearDamping = 0.6f;
        jawDef.angularDamping = 0;
        jawDef.gravityScale = 1;
        jawDef.angle = angle;
        // A contact with a jaw leads to the part and not to the trap; without a part the value is
        // 0.
        jawDef.userData.pointer = partData;
        b2Body* jaw = _world->CreateBody(&jawDef);
        b2PolygonShape box;
        // The box is shifted by its half length, so the body's origin is at the jaw's inner end:
        // the left jaw spans -1.125 to 0 m.
        box.SetAsBox(0.5625f, 0.0625f, b2Vec2(side * 0.5625f, 0), 0);
        b2FixtureDef jawFixture;
        jawFixture.shape = &box;
        jawFixture.friction = 0.1f;
        jawFixture.restitution = 0;
        jawFixture.density = 0.8f;
        jawFixture.filter.categoryBits = ThrownItem;
        jawFixture.filter.maskBits = CollisionMask::kThrownItem;
        fixture = jaw->CreateFixture(&jawFixture);
        return jaw;
    };
    _leftJawBody = makeJaw(-1, _jawOpenAngle, _leftJawFixture);
    _rightJawBody = makeJaw(1, -_jawOpenAngle, _rightJawFixture);

    // The jaw is body A, so the joint angle runs against the jaw's own turning: a positive motor
    // speed lowers the jaw's angle relative to the base.
    auto hinge = [&](b2Body* jaw, float anchorX, float lower, float upper, float speed) {
        b2RevoluteJointDef jd;
        // Takes the present angles as joint angle 0, so the limits count from the starting pose.
        // The anchors it computes are replaced below.
        jd.Initialize(jaw, _body, _body->GetWorldCenter());
        jd.localAnchorA.Set(anchorX, -0.03125f);
        jd.localAnchorB.Set(0, 0);
        jd.enableLimit = true;
        jd.lowerAngle = lower;
        jd.upperAngle = upper;
        jd.enableMotor = true;
        jd.maxMotorTorque = 80;
        jd.motorSpeed = speed;
        jd.collideConnected = false;
        return static_cast<b2RevoluteJoint*>(_world->CreateJoint(&jd));
    };
    _leftJawMotorSpeed = _jawSpeed;
    _rightJawMotorSpeed = -_jawSpeed;
    // Box2D needs the lower limit not above the upper, so _jawOpenAngle may not be positive. With
    // -1 the left hinge runs from -1 to 0 and the right from 0 to 1; both start at 0 with the jaws
    // raised.
    _leftJawJoint = hinge(_leftJawBody, 0.125f, _jawOpenAngle, 0, _leftJawMotorSpeed);
    _rightJawJoint = hinge(_rightJawBody, -0.125f, 0, -_jawOpenAngle, _rightJawMotorSpeed);
}

void TrapNormal::removeFromWorld() {
    // Tested here as well, because the base call sets the flag.
    if (_removedFromWorld) return;
    Trap::removeFromWorld();
    // The hinges go with the jaws.
    _leftJawJoint = nullptr;
    // Box2D destroys a joint along with either of its bodies, so these pointers are stale once the
    // base body goes.
    _rightJawJoint = nullptr;
    destroyOwnBody(_leftJawBody);
    destroyOwnBody(_rightJawBody);
    _leftJawFixture = nullptr;
    _rightJawFixture = nullptr;
}

// Cleared so that no later motor change reaches a freed joint; each use checks for null first.
void TrapNormal::jointDestroyed(b2Joint* joint) {
    if (joint && joint == _leftJawJoint) _leftJawJoint = nullptr;
    if (joint && joint == _rightJawJoint) _rightJawJoint = nullptr;
}

void TrapNormal::bodyDestroyed(b2Body* body) {
    Trap::bodyDestroyed(body);
    if (!body) return;
    if (body == _leftJawBody) {
        _leftJawBody = nullptr;
        _leftJawFixture = nullptr;
    }
    if (body == _rightJawBody) {
        _rightJawBody = nullptr;
        _rightJawFixture = nullptr;
    }
}

void TrapNormal::catchActors(const std::vector<std::shared_ptr<Actor>>& actors) {
    Trap::catchActors(std::vector<std::shared_ptr<Actor>>(actors));
    // The jaws close through the caught zombie.
    setBodyFixturesMaskBits(_leftJawBody, 0);
    setBodyFixturesMaskBits(_rightJawBody, 0);
}

void TrapNormal::triggerTrap() {
    // The base call clears _armed, so the test must come before it.
    if (!_armed) return;
    Trap::triggerTrap();
    _leftJawMotorSpeed = _jawSpeed;
    _rightJawMotorSpeed = -_jawSpeed;
    if (_leftJawJoint) _leftJawJoint->SetMotorSpeed(_leftJawMotorSpeed);
    if (_rightJawJoint) _rightJawJoint->SetMotorSpeed(_rightJawMotorSpeed);
    // Depends on _holding, so the catch has to be reported before the trap is triggered.
    _targetFrame = _holding ? 3 : 4;
}

void TrapNormal::setTrap() {
    if (_armed || _holding) return;
    // Read before Trap::setTrap, which clears the flag.
    const bool early = _triggeredEarly;
    Trap::setTrap();
    // After an early trigger the jaws open at twice the speed. The signs are the reverse of those
    // in triggerTrap, which swings them shut.
    const float speed = early ? 2 * _jawSpeed : _jawSpeed;
    _leftJawMotorSpeed = -speed;
    _rightJawMotorSpeed = speed;
    if (_leftJawJoint) _leftJawJoint->SetMotorSpeed(_leftJawMotorSpeed);
    if (_rightJawJoint) _rightJawJoint->SetMotorSpeed(_rightJawMotorSpeed);
    _targetFrame = 0;
}

// All three bodies get the same speed, so the hinges do not have to pull the jaws along.
void TrapNormal::setLinearVelocity(float vx, float vy) {
    setBodyVelocity(_body, vx, vy);
    setBodyVelocity(_leftJawBody, vx, vy);
    setBodyVelocity(_rightJawBody, vx, vy);
}

void TrapNormal::pushAwayFromPoint(const gx::Vec2& point, float strength) {
    if (!_body) return;
    const b2Vec2 p = _body->GetPosition();
    gx::Vec2 away = metersToPixels(p.x, p.y) - point;
    const float length = away.length();
    // Written as a negated test so that a NaN length is refused too; a point exactly at the trap
    // gives no direction.
    if (!(length > 0) || !std::isfinite(strength)) return;
    // Scales the direction to the given strength: 30 and 40 points away with strength 10 adds (6,
    // 8) m/s to the speed.
    away = away / length * strength;
    const b2Vec2 v = _body->GetLinearVelocity();
    setLinearVelocity(v.x + away.x, v.y + away.y);
}

void TrapNormal::update(float dt) {
    Trap::update(dt);
    // Runs after the base update, so the jaws follow an arming made in this same frame. The
    // pictures go on even without a body.
    if (_body) controlJaws();
    animateFrames(frameFactor());
}

void TrapNormal::controlJaws() {
    // Jaw angles are taken relative to the base, so the limits also hold for a trap lying on a
    // slope.
    const float base = _body->GetAngle();
    if (_armed) {
        if (_leftJawBody && _leftJawJoint) {
            // A jaw that has opened far enough is stopped with its motor; one that falls back gets
            // its speed again. The right jaw mirrors this with the opposite comparison.
            if (_leftJawBody->GetAngle() - base > _jawClosedAngle) {
                _leftJawBody->SetAngularVelocity(0);
                _leftJawJoint->SetMotorSpeed(0);
            } else {
                _leftJawJoint->SetMotorSpeed(_leftJawMotorSpeed);
            }
        }
        if (_rightJawBody && _rightJawJoint) {
            if (_rightJawBody->GetAngle() - base < _jawClosedAngle) {
                _rightJawBody->SetAngularVelocity(0);
                _rightJawJoint->SetMotorSpeed(0);
            } else {
                _rightJawJoint->SetMotorSpeed(_rightJawMotorSpeed);
            }
        }
        return;
    }
    // Shut: a jaw that swung past its stop is put back at the hinge.
    if (_leftJawBody && _leftJawBody->GetAngle() - base < _jawOpenAngle)
        _leftJawBody->SetTransform(_body->GetWorldPoint(b2Vec2(0.125f, -0.03125f)), _jawOpenAngle + base);
    if (_rightJawBody && _rightJawBody->GetAngle() - base > -_jawOpenAngle)
        _rightJawBody->SetTransform(_body->GetWorldPoint(b2Vec2(-0.125f, -0.03125f)), base - _jawOpenAngle);
    // The armed branch may have left the motors at 0, so their speeds are set again here.
    if (_leftJawJoint) _leftJawJoint->SetMotorSpeed(_leftJawMotorSpeed);
    if (_rightJawJoint) _rightJawJoint->SetMotorSpeed(_rightJawMotorSpeed);
}

void TrapNormal::animateFrames(float k) {
    if (_frameIndex == _targetFrame) {
        // The timer is emptied at the target, so the next change of picture begins without delay.
        _frameTimer = 0;
        return;
    }
    if (_frameTimer > 0) {
        _frameTimer -= k;
        return;
    }
    if (_targetFrame > _frameIndex) {
        ++_frameIndex;
        // With k at 1, pictures advance every 2 frames when shutting and, with 2.9, every 3 frames
        // when opening.
        _frameTimer = 1.9f;
    } else {
        --_frameIndex;
        _frameTimer = 2.9f;
    }
    _frameTimer -= k;
    // Shows just the current picture and skips empty slots.
    for (int i = 0; i < kFrameCount; ++i)
        if (_jawFrames[size_t(i)]) _jawFrames[size_t(i)]->setVisible(i == _frameIndex);
}
