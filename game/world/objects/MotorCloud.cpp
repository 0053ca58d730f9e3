/*
 * Moves and fades one smoke sprite by itself. create() picks a random size and fade delay,
 * startWithVelocity() sets the drift, and update() slows it, moves it and finally takes the sprite
 * off its parent.
 */
#include "game/world/objects/MotorCloud.h"

#include "game/core/shell/GameUtils.h"
#include "game/core/shell/FPSManager.h"

#include <algorithm>
#include <cmath>

std::shared_ptr<MotorCloud> MotorCloud::create() {
    auto* object = new (std::nothrow) qm_node_allocator<MotorCloud>();
    if (!object) return nullptr;
    std::shared_ptr<MotorCloud> held = qm_node_allocator<MotorCloud>::wrap(object);
    object->retain();
    object->autorelease();
    if (!held->initWithSpriteFrameName("motor_cloud.png") || !held->init()) return nullptr;
    return held;
}

bool MotorCloud::init() {
    scheduleUpdate();
    _fadeDelay = std::round(randomUnit() * 20);
    setScale(0.5f + 0.5f * randomUnit());
    return true;
}

void MotorCloud::startWithVelocity(const gx::Vec2& baseVelocity, float angle) {
    // For angle 0 theta lies between 70 and 110 degrees, so the 1 to 3 points go mostly into
    // negative y.
    const float theta = (angle + 90 + (2 * randomUnit() - 1) * 20) * 3.14159265358979f / 180;
    _velocityX = baseVelocity.x + std::cos(theta) * (1 + 2 * randomUnit());
    _velocityY = std::clamp(baseVelocity.y - std::sin(theta) * (1 + 2 * randomUnit()), -5.0f, 5.0f);
}

void MotorCloud::update(float) {
    _velocityY *= 0.95f;
    _velocityX *= 0.98f;
    // From full opacity the fade takes 255 / 15 = 17 updates.
    if (_fadeDelay <= 0)
        setOpacity(static_cast<uint8_t>(std::max(0, int(getOpacity()) - 15)));
    else
        _fadeDelay -= FPSManager::getInstance()->getFrameMultiplier();
    setPosition(getPosition() + gx::Vec2(_velocityX, _velocityY));
    if (getOpacity() == 0) {
        unscheduleUpdate();
        // Comes last, because the parent may hold the final reference.
        removeFromParent();
    }
}
