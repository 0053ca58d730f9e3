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
