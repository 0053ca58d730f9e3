#pragma once

// An invisible node that follows a short path of key positions as its phase
// runs from 0 to 1. Characters use such points as animated limb targets and
// move them by advancing the phase each frame; the point never schedules
// itself.

#include "engine/actions/ActionTween.h"
#include "engine/math/Vec2.h"
#include "engine/scene/Sprite.h"
#include "game/core/shell/Allocators.h"

#include <memory>
#include <string>
#include <vector>

class AnimationPoint : public QMBase<gx::Sprite>, public gx::ActionTweenDelegate {
public:
    // Null when the frame "empty.png" is missing.
    static std::shared_ptr<AnimationPoint> create(const gx::Vec2& basePosition, bool pingPong, float startPhase);

    bool init() override;
    void setPositions(const std::vector<gx::Vec2>& positions) { keyPositions = positions; }
    void setKeyTimes(const std::vector<float>& times) { keyTimes = times; }
    void setKeyFlags(const std::vector<bool>& flags) { keyFlags = flags; }
    // Moves the phase by delta and places the node on the path. Keys that
    // do not describe a path (too few, a flag without neighbours, fewer
    // positions than times) leave the node where it is and are logged once.
    void advance(float delta);
    void stopAnimation();
    void updateTweenAction(float value, const std::string& key) override;

    // The path point (before scale and offset) at the current phase; false
    // when the keys do not describe a path there.
    bool pathPoint(gx::Vec2& out) const;

    float phase = 0;
    bool reverse = false;
    bool pingPong = false;
    gx::Vec2 basePosition;
    float pathScale = 1.0f;
    std::vector<gx::Vec2> keyPositions;
    std::vector<float> keyTimes;
    std::vector<bool> keyFlags;

private:
    bool _badKeysLogged = false;
};
