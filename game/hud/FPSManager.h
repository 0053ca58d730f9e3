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
    // The time of the frame just run (seconds): the factor follows the
    // smoothed frame time (an exponential average, so that one slow frame
    // does not jolt everything that moves), times 60.
    void addFrameTime(float seconds);
    // Back to 60 frames per second (a new run).
    void resetFrameTimes();

private:
    float _frameMultiplier = 1.0f;
    float _smoothedFrameTime = 1.0f / 60;
};
