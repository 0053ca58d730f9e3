#pragma once

// A two-bone inverse-kinematics chain: a node at the chain's root whose two
// bone sprites (upper and lower) are turned so that the end of the lower bone
// reaches for a target point given in the chain's parent space. Limbs of the
// characters are such chains.

#include "engine/actions/ActionTween.h"
#include "engine/math/Vec2.h"
#include "game/app/Allocators.h"

#include <memory>
#include <string>

namespace gx {
class Sprite;
}

class IKSystem : public QMBase<gx::Node>, public gx::ActionTweenDelegate {
public:
    // Bones as sprites hung from the root (the upper bone) and from the end
    // of the upper bone (the lower bone); lengths in points. `bendSign` +1
    // bends the middle joint one way, -1 the other (knee or elbow).
    static std::shared_ptr<IKSystem> create(const std::shared_ptr<gx::Sprite>& upperBone,
                                            const std::shared_ptr<gx::Sprite>& lowerBone, float upperLength,
                                            float lowerLength, float bendSign);

    bool init() override;
    void update(float dt) override;

    // Moves the effector `smoothingRatio` of the way toward the target and
    // solves the two angles. Unreachable targets stretch the chain toward
    // them; a target on the root keeps the last pose.
    void solve();
    void tweenSmoothingRatio(float to, float seconds);
    void updateTweenAction(float value, const std::string& key) override;

    gx::Vec2 target;
    bool enabled = true;
    bool active = true;
    float smoothingRatio = 1.0f;
    // The point the lower bone's end reaches, in the parent's space.
    gx::Vec2 effector;
    float upperLength = 0;
    float lowerLength = 0;
    float bendSign = 1.0f;
    std::shared_ptr<gx::Sprite> upperBone;
    std::shared_ptr<gx::Sprite> lowerBone;
    // Solved angles of the bones (degrees, the engine's clockwise rotation;
    // the lower bone's angle is relative to the upper bone).
    float upperAngle = 0;
    float lowerAngle = 0;

private:
    bool _effectorPlaced = false;
};
