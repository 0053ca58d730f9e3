/*
 * Turns each measured frame duration into a factor relative to 1/60 s. Getting the instance hooks
 * its update into the current scheduler. Each tick then passes through a three-slot history, an
 * optional median choice, a running average and a clamp, and leaves its result in frameTime and
 * frameMultiplier. A pinned factor has fields of its own, so update never disturbs it.
 */
#include "game/core/shell/FPSManager.h"
#include "engine/base/Scheduler.h"
#include "engine/scene/Director.h"
#include "game/core/shell/DebugVariables.h"

#include <algorithm>

namespace {
constexpr float kMinFrameTime = 0.016667f;
constexpr float kMaxFrameTime = 0.033333f;
constexpr int kUpdatePriority = -10;
} // namespace

std::shared_ptr<FPSManager> FPSManager::getInstance() {
    static const std::shared_ptr<FPSManager> instance = std::make_shared<FPSManager>();
    instance->ensureScheduled();
    return instance;
}

void FPSManager::ensureScheduled() {
    if (!gx::Director::hasInstance()) return;
    gx::Scheduler* scheduler = gx::Director::getInstance()->getScheduler();
    // Without this check each getInstance call would schedule the update again.
    if (!scheduler || scheduler->isScheduledPerFrame(this)) return;
    scheduler->schedulePerFrame([this](float dt) { update(dt); }, this, kUpdatePriority, false);
}

void FPSManager::setFrameMultiplier(float multiplier) {
    if (!(multiplier >= 1.0f)) multiplier = 1.0f; // NaN too
    if (multiplier > 2.0f) multiplier = 2.0f;
    _heldMultiplier = multiplier;
    _held = true;
}

void FPSManager::update(float dt) {
    // The last three frames in rotation, for the median option.
    if (_nextSlot == 1) {
        _slots[0] = dt;
        _nextSlot = 2;
    } else if (_nextSlot == 2) {
        _slots[1] = dt;
        _nextSlot = 3;
    } else {
        _slots[2] = dt;
        _nextSlot = 1;
    }
    const auto debug = DebugVariables::getInstance();
    float x = dt;
    if (debug->useMedianFrameTime) {
        // With slots 0.016, 0.050 and 0.017 the last branch picks 0.017, so the single slow frame
        // is left out.
        const float s1 = _slots[0], s2 = _slots[1], s3 = _slots[2];
        if ((s2 < s1 && s3 > s1) || (s2 > s1 && s3 < s1))
            x = s1;
        else if (s2 > s1 && s3 > s2)
            x = s2;
        else if (s2 < s1)
            x = std::max(s2, s3);
        else
            x = s3;
    }
    // A new frame weighs one tenth: a 0.1 s frame after a steady 0.016 gives 0.0244, a factor of
    // about 1.46 instead of 2.
    _smoothed = 0.1f * x + 0.9f * _smoothed;
    float t = debug->useLastFrameTime ? x : _smoothed;
    t = std::min(std::max(t, kMinFrameTime), kMaxFrameTime);
    frameTime = t;
    frameMultiplier = 60.0f / (1.0f / t);
}

void FPSManager::addFrameTime(float seconds) {
    if (!(seconds > 0.0f)) return;
    update(seconds);
}

void FPSManager::resetFrameTimes() {
    for (float& slot : _slots) slot = 1.0f / 60.0f;
    _nextSlot = 1;
    _smoothed = 0.016f;
    frameTime = 1.0f / 60.0f;
    frameMultiplier = 1.0f;
}
