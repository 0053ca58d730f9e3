#pragma once

// A springy piece of scenery (a branch, an antenna, a ski or a stick in the
// snow, a piece of a stump or a truck): its pictures hang on a thin dynamic
// bar pinned to the level's ground body by a revolute joint whose motor acts
// as a damped spring. Characters and objects bend it; it swings back to its
// rest angle, snaps still there, and crackles when it bends fast.
//
// The gameplay body pass turns the item with its bar (unless the item turns
// its own branch pictures) and moves it with the bar when `_followsBody` is
// set. The ground-only ray cast counts it as ground; weapons aim against it.

#include "engine/math/Vec2.h"
#include "engine/scene/Sprite.h"
#include "game/world/actors/ActorPhysics.h"
#include "game/core/shell/Allocators.h"

#include <memory>
#include <string>

class b2Body;
class b2Joint;
class b2RevoluteJoint;
class b2World;

class SceneryItem : public QMBase<gx::Sprite>, public ActorPhysics::PhysicsHolder {
public:
    // An item on the named frame with no body yet; empty when the frame is
    // missing.
    static std::shared_ptr<SceneryItem> create(const std::string& frameName);
    // The item of a type (2..15) standing at `position` (points), its
    // pictures `offset` points along the rest direction (type 14 always 5),
    // pinned to `groundBody`. Mirrored items rest at pi minus the type's
    // angle. Empty, with a log line, for any other type, a missing frame, no
    // world or ground body, or a world inside its step.
    static std::shared_ptr<SceneryItem> createWithType(b2World* world, b2Body* groundBody, const gx::Vec2& position,
                                                       int type, bool mirrored, float offset);
    static std::shared_ptr<SceneryItem> createWithType(b2World* world, b2Body* groundBody, const gx::Vec2& position,
                                                       int type, float offset);

    SceneryItem();
    ~SceneryItem() override;

    // The spring and the twig sound; scheduled by `createWithType`.
    void update(float dt) override;

    // The world tells the item when its joint or bar goes (the joint goes
    // with the ground body): the item forgets it and stops using it.
    void jointDestroyed(b2Joint* joint) override;
    void bodyDestroyed(b2Body* body) override;

    // The rotation (degrees) the sound step compares: the branch picture's
    // when the item turns its pictures, else the item's.
    float soundRotation() const;

    // Frames (at 60 per second) until the next twig sound may play.
    float _soundCooldown = 4.0f;
    float _lastRotation = 0;
    bool _hasLastRotation = false;
    // The pin to the ground body; owned by the world.
    b2RevoluteJoint* _joint = nullptr;
    // Radians; the spring pulls the bar to it.
    float _restAngle = 0;
    // Scales the spring's speed and its limit.
    float _springStrength = 1.0f;
    // The bar; owned by the world; its user data is the item.
    b2Body* _body = nullptr;
    bool _silent = false;
    // The body pass moves the item to its bar when set (nothing in the game
    // sets it; a theme may).
    bool _followsBody = false;
    bool _rotatesSprites = false;
    std::shared_ptr<gx::Sprite> _branchSprite;
    // The ski type's second moving picture.
    std::shared_ptr<gx::Sprite> _secondBranchSprite;
    // A shadow or base that does not bend.
    std::shared_ptr<gx::Sprite> _baseSprite;
    b2World* _world = nullptr;
    int _type = 0;

    // The spring's speed limit and gain per radian away from rest, times the
    // spring strength; the motor's torque.
    static constexpr float kMaxSpringSpeed = 25.0f;
    static constexpr float kSpringGain = 10.0f;
    static constexpr float kMotorTorque = 90.0f;
    // Resting: nearer than this to the rest angle (radians) and slower than
    // this (radians per second).
    static constexpr float kRestAngleWindow = 0.05f;
    static constexpr float kRestSpeedWindow = 0.2f;
    // A bend faster than this many degrees between two updates crackles; the
    // next crackle waits this many frames.
    static constexpr float kSoundTurn = 15.0f;
    static constexpr float kSoundInterval = 30.0f;
};
