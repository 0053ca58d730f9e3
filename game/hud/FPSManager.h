#pragma once

// The frame factor: how many frames of 1/60 s the current frame stands for.
// Frame timers and per-frame moves are scaled by it so that they run in real
// time at 60 and at 30 frames per second.

#include <memory>

class FPSManager {
public:
    static std::shared_ptr<FPSManager> getInstance();

    // 1.0 at 60 frames per second, 2.0 at 30.
    float getFrameMultiplier() const { return _frameMultiplier; }
    // Values outside [1, 2] (and NaN) are held to that range.
    void setFrameMultiplier(float multiplier);

private:
    float _frameMultiplier = 1.0f;
};
