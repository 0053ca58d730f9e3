#include "game/hud/FPSManager.h"

#include <cmath>

std::shared_ptr<FPSManager> FPSManager::getInstance() {
    static const std::shared_ptr<FPSManager> instance = std::make_shared<FPSManager>();
    return instance;
}

void FPSManager::setFrameMultiplier(float multiplier) {
    if (!(multiplier >= 1.0f)) multiplier = 1.0f; // NaN too
    if (multiplier > 2.0f) multiplier = 2.0f;
    _frameMultiplier = multiplier;
}

void FPSManager::addFrameTime(float seconds) {
    // No time (a paused or repeated frame) and NaN say nothing of the rate.
    if (!(seconds > 0.0f)) return;
    constexpr float kWeight = 0.2f;
    _smoothedFrameTime += (seconds - _smoothedFrameTime) * kWeight;
    setFrameMultiplier(_smoothedFrameTime * 60.0f);
}

void FPSManager::resetFrameTimes() {
    _smoothedFrameTime = 1.0f / 60;
    _frameMultiplier = 1.0f;
}
