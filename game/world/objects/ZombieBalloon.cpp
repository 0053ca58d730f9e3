/*
 * Builds the carriers a zombie hangs from and runs them after release. Both factories pass through
 * one template that checks the world and position, constructs the object and then initialises it,
 * so the virtual family table can choose pictures, density and rope sizes. While attached, rope
 * length follows the targets given to the rope routine. Release freezes that length and starts a
 * countdown; from then on each update counts down, adds lift and hangs the rope below the carrier.
 */
#include "game/world/objects/ZombieBalloon.h"

#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/FPSManager.h"
#include "game/world/level/PhysicsUtils.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

namespace {

// Box2D cannot create a body while the world is stepping, so a locked world is refused before
// anything is allocated.
bool canMake(b2World* world, const gx::Vec2& position, const char* what) {
    if (world && !world->IsLocked() && std::isfinite(position.x) && std::isfinite(position.y)) return true;
    gx::logAt(gx::LogLevel::Warning, "%s not made: %s", what,
              !world              ? "no world"
              : world->IsLocked() ? "the world is stepping"
                                  : "a position that is not finite");
    return false;
}

// Initialisation runs after construction because a virtual call inside a base constructor would
// pick the balloon's family even for a windmill.
template <class T>
std::shared_ptr<T> makeCarrier(b2World* world, const gx::Vec2& position, const char* what) {
    if (!canMake(world, position, what)) return nullptr;
    auto* object = new (std::nothrow) qm_node_allocator<T>();
    if (!object) return nullptr;
    std::shared_ptr<T> carrier = qm_node_allocator<T>::wrap(object);
    // The retain is paired with an autorelease, so the reference taken here is given back later
    // instead of being held.
    object->retain();
    object->autorelease();
    if (!carrier->initWithWorld(world, position)) return nullptr;
    return carrier;
}

} // namespace

std::shared_ptr<ZombieBalloon> ZombieBalloon::create(b2World* world, const gx::Vec2& position) {
    return makeCarrier<ZombieBalloon>(world, position, "zombie balloon");
}

std::shared_ptr<ZombieWindmill> ZombieWindmill::create(b2World* world, const gx::Vec2& position) {
    return makeCarrier<ZombieWindmill>(world, position, "windmill");
}

ZombieBalloon::ZombieBalloon() = default;

const ZombieBalloon::Family& ZombieBalloon::family() const {
    static const Family kBalloon{"zombie_balloon.png", "zombie_balloon_rope.png", -23, 1.0f, 100, 70, 37, false};
    return kBalloon;
}

const ZombieBalloon::Family& ZombieWindmill::family() const {
    static const Family kWindmill{"boss_18_windmill.png", "boss_18_balloon_rope.png", -13, 2.0f, 200, 140, 74, true};
    return kWindmill;
}

bool ZombieBalloon::initWithWorld(b2World* world, const gx::Vec2& position) {
    const Family& f = family();
    // 1.
    if (!init()) return false;
    _world = world;
    _attached = true;
    _ropeLength = f.ropeLength;
    setPosition(position);
    // 2. Only projectiles meet it.
    _body = createDynamicBody(world, position, this);
    if (!_body) return false;
    b2CircleShape circle;
    circle.m_radius = kRadius;
    addSolidFixture(_body, circle, {0, 0.4f, f.density}, Ground, CollisionMask::kZombieCarrier);
    _savedLinearDamping = _body->GetLinearDamping();
    _savedAngularDamping = _body->GetAngularDamping();
    // 3. A container holding the graphic and the rope.
    _image = QMUtils::createSpriteFromFrame("empty.png");
    if (!_image) return false;
    _image->setAnchorPoint(gx::Vec2(0, 0));
    addChild(_image.get());
    const float graphicY = -2;
    _graphic = QMUtils::createSpriteFromFrame(f.graphic);
    if (_graphic) {
        _graphic->setPosition(gx::Vec2(0, graphicY));
        _image->addChild(_graphic.get());
        // Half a turn a second, repeated without end: a full turn takes two seconds.
        if (f.spins) _graphic->runAction(gx::RepeatForever::create(gx::RotateBy::create(1.0f, 180)));
    }
    // 4.
    _rope = QMUtils::createSpriteFromFrame(f.rope);
    if (_rope) {
        _image->addChild(_rope.get(), -1);
        _rope->setPosition(gx::Vec2(0, graphicY + f.ropeOffsetY));
        // The anchor lies near the rope's left end, so turning and stretching happen about the
        // knot and the far end reaches for the target.
        _rope->setAnchorPoint(gx::Vec2(0.05f, 0.5f));
        _rope->setColor(gx::Color3B(180, 180, 180));
    }
    return true;
}

void ZombieBalloon::updateRope(const gx::Vec2& target) {
    gx::Node* parent = getParent();
    if (!parent || !_rope || !_image) return;
    const Family& f = family();
    const gx::Vec2 c = QMUtils::convertBetween(_image.get(), _rope->getPosition(), parent);
    // Radians become degrees with the sign flipped: a target straight below gives -90 from atan2
    // and a rotation of 90.
    _rope->setRotation(std::atan2(target.y - c.y, target.x - c.x) * -57.29578f);
    const float d = target.distance(c);
    // Stretches the picture to the real distance, even below the minimum. For the balloon, 74
    // points gives a scale of 2; at 50 the scale is about 1.35 while the stored length stays 70.
    _rope->setScaleX(d / f.ropeWidth);
    if (_attached) _ropeLength = std::max(d, f.minimumRopeLength);
}

void ZombieBalloon::releaseFromZombie() {
    // A repeated call returns here, so it cannot restart the countdown.
    if (!_attached) return;
    _attached = false;
    _releaseTimer = kReleaseFrames;
}

void ZombieBalloon::update(float dt) {
    // 1.
    GraphicItem::update(dt);
    // 2. The zombie drives an attached carrier.
    if (_attached) return;
    // 3.
    _releaseTimer -= FPSManager::getInstance()->getFrameMultiplier();
    if (_releaseTimer <= 0) _readyForRemoval = true;
    // The limit stops further lift but does not brake, so a carrier already faster upward keeps
    // its speed.
    if (_body && _body->GetType() == b2_dynamicBody && _body->GetLinearVelocity().y < kLiftSpeedLimit) {
        _body->SetAwake(true);
        _body->ApplyForceToCenter(b2Vec2(0, kLift), true);
    }
    updateRope(gx::Vec2(getPositionX(), getPositionY() - _ropeLength));
}
