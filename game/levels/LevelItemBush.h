#pragma once

// One or two plants of the scenery that sway when a character runs through
// them: the level's bush area pushes the bush, and each frame the plants'
// horizontal skew follows the push on a damped spring while the push fades.

#include "game/app/Allocators.h"

#include <memory>

class LevelItemBush : public QMBase<gx::Node> {
public:
    // The second plant may be empty; it sways with three quarters of the push.
    static std::shared_ptr<LevelItemBush> create(const std::shared_ptr<gx::Node>& firstPlant,
                                                 const std::shared_ptr<gx::Node>& secondPlant);
    bool init() override;
    void update(float dt) override;
    // The push (degrees of skew the plants pull toward).
    void push(int strength) { _pushStrength = float(strength); }

    float _swaySpeed = 0;
    float _secondSwaySpeed = 0;
    float _pushStrength = 0;
    std::shared_ptr<gx::Node> _firstPlant;
    std::shared_ptr<gx::Node> _secondPlant;
    // Scales every change of speed (the city's plants are stiffer).
    float _responseFactor = 1.0f;
};
