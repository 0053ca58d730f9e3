/*
 * Turns a row of a type table into a picture item, a thin bar body and a motorised joint that pins
 * the bar to the ground. Each update then reads the bar's angle, sets the motor speed that brings
 * it back towards rest on the following world step, and compares rotations for the twig sound. The
 * item keeps bare pointers to the bar and joint, which the world owns, so the destruction
 * callbacks clear them and update tests them before use. Creation has to run between world steps.
 */
#include "game/world/objects/SceneryItem.h"

#include "engine/base/Log.h"
#include "game/core/shell/GameUtils.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/core/shell/FPSManager.h"
#include "game/world/level/PhysicsUtils.h"

#include <box2d/box2d.h>

#include <cmath>
#include <cstdint>

namespace {

constexpr float kSceneryItemPi = 3.14159265358979f;

struct Picture {
    const char* frame = nullptr;
    gx::Vec2 anchor{0.5f, 0.5f};
    gx::Vec2 position{0, 0};
    float rotation = 0;
};

// How the rest angle is drawn: pi/2 + `restBase` + (2r - 1) * `restSpread`
// for the spread types, else `restBase` as it stands.
struct SceneryType {
    const char* emptyFrame;
    Picture base;
    Picture second;
    Picture branch;
    uint8_t baseOpacity;
    // Radians, with the quarter turn already included where a row wants it; the rows at 0.4 rest
    // much closer to the x axis.
    float restBase;
    float restSpread;
    float density;
    float length;
    bool rotatesSprites;
    bool lagoon;
    // Copied to the item for the lagoon rows alone; the others keep the item's own default of 1.
    float springStrength;
};

constexpr float kHalfPi = kSceneryItemPi / 2;

// Null for an unknown type. The rows stand in type order from 2, so type 7 is at index 5; a new
// row goes at the end and the upper bound moves with it.
const SceneryType* typeFor(int type) {
    static const gx::Vec2 kCentre(0.5f, 0.5f);
    static const SceneryType kTypes[] = {
        // 2
        {"swamp_game_empty.png",
         {"swamp_game_ground_branch_1_shadow.png", kCentre},
         {},
         {"swamp_game_ground_branch_1.png", gx::Vec2(3.0f / 74.0f, 3.0f / 13.0f)},
         119,
         kHalfPi,
         0.35f,
         2.2f,
         55,
         false,
         false,
         1.0f},
        // 3
        {"swamp_game_empty.png",
         {"swamp_game_ground_branch_2_shadow.png", kCentre},
         {},
         {"swamp_game_ground_branch_2.png", gx::Vec2(0.02f, 14.0f / 23.0f)},
         119,
         kHalfPi,
         0.35f,
         5,
         30,
         false,
         false,
         1.0f},
        // 4
        {"swamp_game_empty.png",
         {},
         {},
         {"swamp_game_hunting_hut_branch.png", gx::Vec2(2.0f / 21.0f, 4.0f / 13.0f)},
         255,
         kHalfPi + 0.3f,
         0,
         5,
         30,
         false,
         false,
         1.0f},
        // 5
        {"swamp_game_empty.png",
         {},
         {},
         {"swamp_game_trunk_and_rocks_branch.png", gx::Vec2(1.0f / 49.0f, 5.0f / 27.0f)},
         255,
         kHalfPi + 0.35f,
         0,
         4,
         36,
         false,
         false,
         1.0f},
        // 6
        {"swamp_game_empty.png",
         {},
         {},
         {"swamp_game_hill_2_branch.png", gx::Vec2(4.0f / 41.0f, 0.64f)},
         255,
         kHalfPi - 0.15f,
         0,
         5,
         30,
         false,
         false,
         1.0f},
        // 7
        {"beach_game_empty.png",
         {},
         {},
         {"beach_game_icecream_truck_edible.png", gx::Vec2(23.0f / 44.0f, 1.0f / 12.0f), gx::Vec2(0, 0), 90},
         255,
         kHalfPi,
         0,
         2.2f,
         56,
         false,
         false,
         1.0f},
        // 8
        {"swamp_game_empty.png",
         {},
         {},
         {"swamp_game_tree_stump_4_branch.png", gx::Vec2(0.5f, 1.0f / 15.0f), gx::Vec2(0, 0), 90},
         255,
         0.4f,
         0,
         4,
         36,
         false,
         false,
         1.0f},
        // 9
        {"beach_game_empty.png",
         {},
         {},
         {"beach_game_tree_stump_4_branch.png", gx::Vec2(0.5f, 1.0f / 15.0f), gx::Vec2(0, 0), 90},
         255,
         0.4f,
         0,
         4,
         36,
         false,
         false,
         1.0f},
        // 10
        {"snow_game_empty.png",
         {},
         {},
         {"snow_game_tree_stump_4_branch.png", gx::Vec2(0.5f, 1.0f / 15.0f), gx::Vec2(0, 0), 90},
         255,
         0.4f,
         0,
         4,
         36,
         false,
         false,
         1.0f},
        // 11
        {"snow_game_empty.png",
         {"snow_branch_ski_base.png", gx::Vec2(0.5f, 0.29f)},
         {"snow_branch_ski_2.png", gx::Vec2(0.5f, 1.0f / 7.0f), gx::Vec2(-2, 6), 90},
         {"snow_branch_ski_1.png", gx::Vec2(0.5f, 1.0f / 7.0f), gx::Vec2(3, -2), 90},
         255,
         kHalfPi,
         0,
         2.2f,
         56,
         true,
         false,
         1.0f},
        // 12
        {"snow_game_empty.png",
         {"snow_branch_stick_base.png", gx::Vec2(0.5f, 0.25f)},
         {},
         {"snow_branch_stick_1.png", gx::Vec2(0.5f, 0.2f), gx::Vec2(0, 3), 90},
         255,
         kHalfPi,
         0.35f,
         2.2f,
         56,
         true,
         false,
         1.0f},
        // 13
        {"swamp_game_empty.png",
         {},
         {},
         {"swamp_game_trailer_house_antenna.png", gx::Vec2(0.5f, 0.27f), gx::Vec2(0, 3), 90},
         255,
         kHalfPi,
         0.15f,
         2,
         50,
         true,
         false,
         1.0f},
        // 14
        {"lagoon_game_empty.png",
         {"lagoon_decoration_branch_2_bg.png", gx::Vec2(0.5f, 31.0f / 70.0f)},
         {},
         {"lagoon_decoration_branch_2.png", gx::Vec2(0.5f, 31.0f / 70.0f), gx::Vec2(0, 0), 90},
         255,
         kHalfPi,
         0.15f,
         0.2f,
         22,
         false,
         true,
         0.3f},
        // 15
        {"lagoon_game_empty.png",
         {"lagoon_decoration_branch_1_bg.png", gx::Vec2(0.5f, 0.25f)},
         {},
         {"lagoon_decoration_branch_1.png", gx::Vec2(0.5f, 19.0f / 68.0f), gx::Vec2(0, 0), 90},
         255,
         kHalfPi,
         0.15f,
         0.2f,
         40,
         false,
         true,
         0.5f},
    };
    if (type < 2 || type > 15) return nullptr;
    return &kTypes[type - 2];
}

// The lagoon's pictures carry the under-water tint.
const gx::Color3B kLagoonTint(205, 220, 255);

// Null both for a part the row leaves out and for a frame that cannot be loaded. The caller tests
// each result, so a missing part picture does not stop the item from being made.
std::shared_ptr<gx::Sprite> makePicture(const Picture& picture) {
    if (!picture.frame) return nullptr;
    auto sprite = QMUtils::createSpriteFromFrame(picture.frame);
    if (!sprite) return nullptr;
    sprite->setAnchorPoint(picture.anchor);
    sprite->setPosition(picture.position);
    sprite->setRotation(picture.rotation);
    return sprite;
}

} // namespace

SceneryItem::SceneryItem() = default;

SceneryItem::~SceneryItem() {
    ActorPhysics::removeHolder(this);
    // A bar left behind would point at an item that is gone (a level that
    // goes takes its scenery with it; the world stays for the next level).
    // Gone during a step, the body leaves after it, no longer pointing here.
    _joint = nullptr;
    ActorPhysics::destroyHeldBody(_world, _body);
}

std::shared_ptr<SceneryItem> SceneryItem::create(const std::string& frameName) {
    auto* object = new (std::nothrow) qm_node_allocator<SceneryItem>();
    if (!object) return nullptr;
    std::shared_ptr<SceneryItem> item = qm_node_allocator<SceneryItem>::wrap(object);
    object->retain();
    object->autorelease();
    if (!item->initWithSpriteFrameName(frameName)) {
        gx::logAt(gx::LogLevel::Warning, "scenery item not made: no frame \"%s\"", frameName.c_str());
        return nullptr;
    }
    return item;
}

std::shared_ptr<SceneryItem> SceneryItem::createWithType(b2World* world, b2Body* groundBody, const gx::Vec2& position,
                                                         int type, float offset) {
    return createWithType(world, groundBody, position, type, false, offset);
}

std::shared_ptr<SceneryItem> SceneryItem::createWithType(b2World* world, b2Body* groundBody, const gx::Vec2& position,
                                                         int type, bool mirrored, float offset) {
    const SceneryType* kind = typeFor(type);
    if (!kind) {
        gx::logAt(gx::LogLevel::Warning, "scenery item not made: unknown type %d", type);
        return nullptr;
    }
    // Box2D refuses new bodies and joints during a step, and a value that is not finite would
    // spread through the bar's transform into the simulation.
    if (!world || !groundBody || world->IsLocked() || !std::isfinite(position.x) || !std::isfinite(position.y) ||
        !std::isfinite(offset)) {
        gx::logAt(gx::LogLevel::Warning, "scenery item %d not made: %s", type,
                  !world || !groundBody ? "no world or ground body"
                  : world->IsLocked()   ? "the world is stepping"
                                        : "a value that is not finite");
        return nullptr;
    }
    // Unlike the part pictures, the item's own frame must exist.
    auto item = create(kind->emptyFrame);
    if (!item) return nullptr;
    item->_type = type;

    // 1. The pictures: base first, then the second branch, then the branch.
    item->_baseSprite = makePicture(kind->base);
    item->_secondBranchSprite = makePicture(kind->second);
    item->_branchSprite = makePicture(kind->branch);
    if (item->_baseSprite) {
        item->_baseSprite->setOpacity(kind->baseOpacity);
        item->addChild(item->_baseSprite.get());
    }
    if (item->_secondBranchSprite) item->addChild(item->_secondBranchSprite.get());
    if (item->_branchSprite) item->addChild(item->_branchSprite.get());
    if (kind->lagoon) {
        for (const auto& picture : {item->_baseSprite, item->_branchSprite})
            if (picture) picture->setColor(kLagoonTint);
        item->_silent = true;
        item->_springStrength = kind->springStrength;
        // Both lagoon types, 14 and 15, replace the caller's offset here, before step 4 uses it.
        offset = 5;
    }
    item->_rotatesSprites = kind->rotatesSprites;

    // One draw per item, for the types whose rest angle varies.
    float rest = kind->restBase;
    // Type 14 rests between about 1.42 and 1.72 radians. A row with no spread takes no random
    // number.
    if (kind->restSpread > 0) rest += (2 * randomUnit() - 1) * kind->restSpread;

    // 2.
    item->setAnchorPoint(gx::Vec2(0, 0));
    // Mirrors the direction across the vertical: type 4's 1.87 becomes 1.27. It comes before the
    // angle is used for the offset, the bar and the stored rest angle.
    if (mirrored) rest = kSceneryItemPi - rest;

    // 3. A bar `length` long and 2 points thick from the body's origin along
    // its x axis.
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(0, 0);
    def.angle = 0;
    def.allowSleep = true;
    def.awake = true;
    def.enabled = true;
    def.gravityScale = 1;
    b2Body* body = world->CreateBody(&def);
    b2PolygonShape bar;
    // SetAsBox takes half sizes, at 32 points to the metre. Type 2's 55 points give a half length
    // of 0.86 m centred 0.86 m along x, so the bar starts at the body's origin, where the joint
    // pins it.
    bar.SetAsBox(kind->length / 64.0f, 1.0f / 32.0f, b2Vec2(kind->length / 64.0f, 0), 0);
    b2FixtureDef fd;
    fd.shape = &bar;
    fd.density = kind->density;
    fd.friction = 0;
    fd.restitution = 0;
    fd.isSensor = false;
    fd.filter.categoryBits = Scenery;
    fd.filter.maskBits = CollisionMask::kScenery;
    fd.filter.groupIndex = 0;
    body->CreateFixture(&fd);

    // 4.
    item->_world = world;
    item->_body = body;
    item->_restAngle = rest;
    // Only the pictures are shifted; the bar stays pinned at the position. With an offset of 5 and
    // a rest angle of pi/2 the item stands 5 points above the pin.
    item->setPosition(position + gx::Vec2(std::cos(rest), std::sin(rest)) * offset);
    // Has to precede the joint, whose Initialize takes its anchors and reference angle from the
    // bodies' present transforms.
    body->SetTransform(pixelsToMeters(position), rest);
    // Stored as a gx::Node pointer because the particle ray callbacks read it back as one; with
    // two base classes, a bare item pointer need not have the same address.
    body->GetUserData().pointer = reinterpret_cast<uintptr_t>(static_cast<gx::Node*>(item.get()));

    // 5. The motor is the spring; without a limit the bar swings freely.
    b2RevoluteJointDef joint;
    // The bar is body A and the ground body B. The motor speed is B's relative to A, so a positive
    // speed turns the bar towards smaller angles; update relies on that sign.
    joint.Initialize(body, groundBody, body->GetPosition());
    joint.collideConnected = false;
    joint.enableMotor = true;
    joint.motorSpeed = 0;
    joint.maxMotorTorque = kMotorTorque;
    joint.enableLimit = false;
    item->_joint = static_cast<b2RevoluteJoint*>(world->CreateJoint(&joint));
    ActorPhysics::addHolder(item.get());

    // 6.
    item->scheduleUpdate();
    return item;
}

// The bar stays in use without its joint; update then skips the spring.
void SceneryItem::jointDestroyed(b2Joint* joint) {
    if (joint && joint == _joint) _joint = nullptr;
}

void SceneryItem::bodyDestroyed(b2Body* body) {
    if (!body) return;
    if (body == _body) {
        _body = nullptr;
        // Destroying a body destroys its joints as well, so the joint pointer is dropped along
        // with it.
        _joint = nullptr;
    }
}

float SceneryItem::soundRotation() const {
    return _rotatesSprites && _branchSprite ? _branchSprite->getRotation() : getRotation();
}

// The spring works per call and ignores the time step, so its stiffness and damping depend on how
// often this runs.
void SceneryItem::update(float) {
    if (!_body) return;
    const float angle = _body->GetAngle();
    // 1.
    if (_rotatesSprites) {
        // Radians to degrees, with the turn reversed: a bar at pi/2 gives 0, one at 1.22 gives
        // about 20.
        const float turned = 90 - angle * 57.29578f;
        if (_branchSprite) _branchSprite->setRotation(turned);
        if (_secondBranchSprite) _secondBranchSprite->setRotation(turned);
    }
    // 2. and 3. The spring; with its joint gone (the ground went) the bar
    // is left to the world.
    if (_joint) {
        const float d = angle - _restAngle;
        // Both tests are needed: a bar swinging through its rest angle is close to it but too fast
        // to be stopped there.
        if (std::fabs(d) < kRestAngleWindow && std::fabs(_body->GetAngularVelocity()) < kRestSpeedWindow) {
            _joint->EnableMotor(false);
            _body->SetTransform(_body->GetPosition(), _restAngle);
            _body->SetAngularVelocity(0);
            // Without this, the share of the old speed kept below would carry the finished swing
            // into the next bend.
            _joint->SetMotorSpeed(0);
        } else {
            _joint->EnableMotor(true);
        }
        // The old speed kept at 0.8 builds up while the bar is held away. At d = 0.2 and strength
        // 1 it goes 2, 3.6, 4.88 and tends to 10. After a snap d still holds the angle from before
        // it, but the motor is off, so the result does not move the bar.
        float speed = _joint->GetMotorSpeed() * 0.8f + d * kSpringGain * _springStrength;
        const float limit = kMaxSpringSpeed * _springStrength;
        if (std::fabs(speed) > limit) speed = speed > 0 ? limit : -limit;
        _joint->SetMotorSpeed(speed);
    }
    // 4. and 5. The crackle of a fast bend.
    const float rotation = soundRotation();
    // The first update only records the rotation; comparing it with the initial 0 could set off a
    // crackle.
    if (!_hasLastRotation) {
        _hasLastRotation = true;
    } else {
        // The turn is measured against the previous update alone, so a slow bend stays quiet
        // however far it goes.
        if (_soundCooldown <= 0 && std::fabs(_lastRotation - rotation) > kSoundTurn) {
            _soundCooldown = kSoundInterval;
            if (!_silent)
                if (auto sound = SoundPlayer::getInstance())
                    sound->playEffectAtPosition("environment_twig.aifc", getPosition(), 0.4f);
        }
        if (_soundCooldown > 0) _soundCooldown -= FPSManager::getInstance()->getFrameMultiplier();
    }
    _lastRotation = rotation;
    // 6. The base stays upright while the item turns.
    if (!_rotatesSprites && _baseSprite) _baseSprite->setRotation(-getRotation());
}
