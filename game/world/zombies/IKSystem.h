#pragma once

// A two-bone inverse-kinematics limb: an invisible node whose per-frame update
// turns two bone sprites (thigh and shin, upper arm and forearm) so that the
// far end of the lower bone reaches for a target point, or comes as near to it
// as the bones allow, and places the lower bone at the end of the upper one.
//
// Each bone sprite's anchor point lies on the joint it turns about, and at
// rotation 0 the bone points along its parent's +x axis. Both bones normally
// share one parent; the target and the upper bone's position are in that
// parent's space. A lower bone hung on the upper bone itself is also solved:
// it then takes the rotation relative to the upper bone and stays at its end.
//
// The system must be a child in the running scene: its update (priority 1,
// after the owners' priority-0 updates that write the targets) drives the
// solve.

#include "engine/actions/ActionTween.h"
#include "engine/math/Vec2.h"
#include "engine/scene/Sprite.h"
#include "game/core/shell/Allocators.h"

#include <memory>
#include <string>

// One bone of a limb. A node only so that it is created and owned like the
// game's other engine objects; it is never added to the scene. The joint
// observes its bone: the body owns its sprites.
class IKJoint : public QMBase<gx::Node> {
public:
    // Null when the node cannot be initialised.
    static std::shared_ptr<IKJoint> create(const std::shared_ptr<gx::Node>& bone, bool bendCounterClockwise,
                                           float length);

    // The bone, or null when it no longer exists.
    std::shared_ptr<gx::Node> getBone() const { return _bone.lock(); }

    std::weak_ptr<gx::Node> _bone;
    // Points from the anchor (the joint the bone turns about) to the far end.
    float _length = 0;
    // Side to which the limb bends; only the upper joint's value is read.
    bool _bendCounterClockwise = false;
};

class IKSystem : public QMBase<gx::Sprite>, public gx::ActionTweenDelegate {
public:
    // An inactive system without joints; null when the frame "empty.png" is
    // missing.
    static std::shared_ptr<IKSystem> create();
    ~IKSystem() override;

    bool init() override;

    // The first call gives the upper bone, the second the lower bone, which
    // activates the system and schedules its update; later calls do nothing.
    void addJoint(const std::shared_ptr<gx::Node>& bone, bool bendCounterClockwise, float length);
    // Stops every action of the system (an earlier smoothing tween ends where
    // it stands) and tweens `smoothingRatio` to `to` over `duration` seconds.
    void tweenSmoothingRatio(float to, float duration);
    // Final: the limb is never solved again.
    void deactivate() { _active = false; }

    void update(float dt) override;
    // One solve step; nothing while frozen, and nothing when a bone is gone or
    // the geometry gives no finite angle (the bones keep their rotations).
    void solve();
    // Where the far end of the lower bone is now, in the upper bone's parent
    // space.
    gx::Vec2 getEndPosition() const;
    void updateTweenAction(float value, const std::string& key) override;

    bool _active = false;
    std::shared_ptr<IKJoint> _upperJoint;
    std::shared_ptr<IKJoint> _lowerJoint;
    float _totalLength = 0;
    std::shared_ptr<gx::ActionTween> _smoothingTween;
    // While set the solve leaves the bones untouched (other code may pose them).
    bool _frozen = false;
    // Where the end of the lower bone should be (upper bone's parent space).
    gx::Vec2 _target;
    // Fraction of the remaining way to the target the end covers per frame.
    float smoothingRatio = 1.0f;

protected:
    IKSystem() = default;

private:
    bool _updateScheduled = false;
};
