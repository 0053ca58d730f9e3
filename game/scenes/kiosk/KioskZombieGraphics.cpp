/*
 * Squashes a picture vertically with a damped spring that chases the share of its full height that
 * fits. Setting the room only stores a target and a limit; the next update changes the scale, and
 * the squeeze query reads that scale, so a press shows up only after an update has run.
 */
#include "game/scenes/kiosk/KioskZombieGraphics.h"

#include "game/core/shell/QMUtils.h"
#include "game/core/shell/FPSManager.h"

#include <algorithm>
#include <string>

namespace {

// fullHeight is in points and is divided by, so it must not be zero. threshold is a share of it:
// 80 at 0.7 counts as squeezed at 56 points or less.
struct ZombieLook {
    const char* image;
    float fullHeight;
    float threshold;
};

ZombieLook lookForType(int type) {
    switch (type) {
    case 121:
        return {"machine_zombie_2_2.png", 80, 0.7f};
    case 141:
        return {"machine_zombie_3_2.png", 80, 0.7f};
    case 160:
        return {"machine_zombie_4.png", 68, 0.75f};
    case 180:
        return {"machine_zombie_5.png", 100, 0.65f};
    case 200:
        return {"machine_zombie_6.png", 82, 0.7f};
    case 220:
        return {"machine_zombie_7.png", 88, 0.7f};
    case 240:
        return {"machine_zombie_8.png", 90, 0.7f};
    case 260:
        return {"machine_zombie_9.png", 68, 0.75f};
    case 280:
        return {"machine_zombie_10.png", 96, 0.7f};
    case 300:
        return {"machine_zombie_11.png", 82, 0.7f};
    case 320:
        return {"machine_zombie_12.png", 88, 0.7f};
    case 340:
        return {"machine_zombie_13.png", 90, 0.7f};
    case 360:
        return {"machine_zombie_14.png", 68, 0.75f};
    case 380:
        return {"machine_zombie_15.png", 96, 0.7f};
    case 400:
        return {"machine_zombie_16.png", 90, 0.7f};
    case 420:
        return {"machine_zombie_17.png", 75, 0.7f};
    case 440:
        return {"machine_zombie_18.png", 88, 0.7f};
    case 460:
        return {"machine_zombie_19.png", 68, 0.75f};
    case 480:
        return {"machine_zombie_20.png", 106, 0.7f};
    case 1000:
        return {"machine_zombie_21.png", 105, 0.7f};
    case 1020:
        return {"machine_zombie_22.png", 85, 0.7f};
    case 1040:
        return {"machine_zombie_23.png", 96, 0.7f};
    case 1060:
        return {"machine_zombie_24.png", 75, 0.75f};
    case 1080:
    case 3000:
    case 3001:
    case 3002:
    case 3003:
    case 3004:
        return {"machine_zombie_25.png", 105, 0.7f};
    default:
        return {"machine_zombie_1_2.png", 80, 0.7f};
    }
}

} // namespace

// If the empty frame is missing, the object is still returned, but with type 0, no image and the
// default height and threshold.
std::shared_ptr<KioskZombieGraphics> KioskZombieGraphics::create(int zombieType) {
    auto graphics = qm_node_allocator<KioskZombieGraphics>::create();
    if (!graphics) return nullptr;
    if (graphics->initWithSpriteFrameName("empty_kiosk.png")) graphics->initWithZombieType(zombieType);
    return graphics;
}

void KioskZombieGraphics::initWithZombieType(int zombieType) {
    setAnchorPoint(gx::Vec2::ZERO);
    _zombieType = zombieType;
    _targetRatio = 1.0f;
    const ZombieLook look = lookForType(zombieType);
    _fullHeight = look.fullHeight;
    _squeezeThreshold = look.threshold;
    _image = QMUtils::createSpriteFromFrame(look.image);
    if (_image) {
        // The anchor lies near the bottom of the picture, so the scaling presses it down towards
        // its feet, not towards its middle.
        _image->setAnchorPoint(gx::Vec2(0.5f, 0.1333f));
        _image->setPosition(0, 0);
        addChild(_image);
    }
}

void KioskZombieGraphics::setAvailableHeight(float room) {
    const float ratio = room / _fullHeight;
    _ratioLimit = ratio;
    _targetRatio = std::clamp(ratio, 0.0f, 1.0f);
    if (!_updating) {
        _updating = true;
        scheduleUpdate();
    }
}

void KioskZombieGraphics::update(float) {
    if (!_updating) return;
    // Going from 0.5 to a target of 1 at multiplier 1, the scale reaches 0.6, then 0.76. The
    // multiplier stretches the step only, not the blending of the speed.
    _ratioSpeed = (_targetRatio - getScaleY()) * 0.2f + _ratioSpeed * 0.8f;
    float scale = getScaleY() + _ratioSpeed * FPSManager::getInstance()->getFrameMultiplier();
    // Applied after the spring, so a shrinking room flattens the zombie in one update instead of
    // easing it down.
    if (scale > _ratioLimit) scale = _ratioLimit;
    setScaleY(scale);
    if (!_full && scale > 0.9f) _full = true;
}

// Asking uses up the press. The gap between the threshold and 0.9 keeps a scale trembling around
// the threshold from counting twice.
bool KioskZombieGraphics::wasSqueezed() {
    if (_full && getScaleY() <= _squeezeThreshold) {
        _full = false;
        return true;
    }
    return false;
}

void KioskZombieGraphics::setDimmed() {
    // The colour multiplies the picture, to about three quarters of its brightness; white in
    // setNormalColor undoes it.
    if (_image) _image->setColor(gx::Color3B(190, 190, 190));
}

void KioskZombieGraphics::setNormalColor() {
    if (_image) _image->setColor(gx::Color3B(255, 255, 255));
}
