#pragma once

// One puff of engine smoke that drifts away from a motor and fades; it moves
// itself each frame and leaves its parent once it has faded.

#include "engine/scene/Sprite.h"
#include "game/core/shell/Allocators.h"

#include <memory>

class MotorCloud : public QMBase<gx::Sprite> {
public:
    // Empty when "motor_cloud.png" is missing.
    static std::shared_ptr<MotorCloud> create();
    bool init() override;
    // Drifts off with the emitter's velocity plus 1 to 3 points a frame
    // within 20 degrees of the perpendicular to `angle` (degrees); the
    // vertical drift starts within -5..5.
    void startWithVelocity(const gx::Vec2& baseVelocity, float angle);
    void update(float dt) override;

    float _velocityX = 0;
    float _velocityY = 0;
    // Frames before the fade starts.
    float _fadeDelay = 0;
};
