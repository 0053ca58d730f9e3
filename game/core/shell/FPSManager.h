#pragma once

// The frame factor: how many frames of 1/60 s the current frame stands for.
// Frame timers and per-frame moves are scaled by it so that they run in real
// time at 60 and at 30 frames per second. The measured frame time is smoothed
// (one slow frame does not make everything jump) and held to 1/60..1/30 s, so
// the factor stays within 1..2.

#include <memory>

namespace gx {
class Scheduler;
}

class FPSManager {
public:
    // The one manager. Each call makes sure its per-frame update runs on the
    // current director's scheduler (priority -10, before ordinary updates);
    // a new director after a purge gets it again.
    static std::shared_ptr<FPSManager> getInstance();

    // 1.0 at 60 frames per second, 2.0 at 30.
    float getFrameMultiplier() const { return _held ? _heldMultiplier : frameMultiplier; }

    // Test-only: pins the factor (values outside [1, 2] and NaN are held to
    // that range) until releaseFrameMultiplier; the measuring goes on.
    void setFrameMultiplier(float multiplier);
    void releaseFrameMultiplier() { _held = false; }

    // One measured frame of `dt` seconds (the scheduled update).
    void update(float dt);
    // The same for a caller that measures frames itself: no time (a paused or
    // repeated frame) and NaN say nothing of the rate and are skipped.
    // not called in play: a developer path: the frame-time meter of the debug screen
    void addFrameTime(float seconds);
    // Back to 60 frames per second (a new run).
    void resetFrameTimes();

    // The clamped frame time of the last update (s) and 60 x that time.
    float frameTime = 1.0f / 60.0f;
    float frameMultiplier = 1.0f;

private:
    void ensureScheduled();

    float _slots[3] = {1.0f / 60.0f, 1.0f / 60.0f, 1.0f / 60.0f};
    int _nextSlot = 1;
    float _smoothed = 0.016f;
    bool _held = false;
    float _heldMultiplier = 1.0f;
};
