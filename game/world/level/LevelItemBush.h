#pragma once

// A bush that sways when a character runs through it: one plant sprite (and
// an optional second one that takes three quarters of the push) whose
// horizontal skew follows the push with a damped spring, one step per frame.
// The level's bush action area pushes it (`push`) every frame a character
// stays in the area; the push fades by 5 a frame.

#include "engine/scene/Node.h"
#include "game/core/shell/Allocators.h"

#include <memory>

class LevelItemBush : public QMBase<gx::Node> {
public:
    // A bush swaying `firstPlant` and, when given, `secondPlant`; scheduled
    // for its per-frame update.
    static std::shared_ptr<LevelItemBush> create(const std::shared_ptr<gx::Node>& firstPlant,
                                                 const std::shared_ptr<gx::Node>& secondPlant);

    bool init() override;
    // One spring step of each plant, then the push fades (the frame time is
    // not used: the spring advances one step per frame).
    void update(float dt) override;

    // The push (degrees of skew the plants pull toward); the level passes the
    // character's speed scaled and clamped.
    void push(int strength) { _pushStrength = float(strength); }

    // Skew change per frame of each plant (degrees).
    float _swaySpeed = 0;
    float _secondSwaySpeed = 0;
    float _pushStrength = 0;
    std::shared_ptr<gx::Node> _firstPlant;
    std::shared_ptr<gx::Node> _secondPlant;
    // Scales every speed update: 1 normally, lower for plants that answer
    // more slowly.
    float _responseFactor = 1.0f;
};
