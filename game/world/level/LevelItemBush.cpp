/*
 * Skews up to two plant nodes by damped springs that share one push, which fades only after both
 * have read it.
 */
#include "game/world/level/LevelItemBush.h"

std::shared_ptr<LevelItemBush> LevelItemBush::create(const std::shared_ptr<gx::Node>& firstPlant,
                                                     const std::shared_ptr<gx::Node>& secondPlant) {
    auto bush = qm_node_allocator<LevelItemBush>::create();
    if (!bush) return nullptr;
    bush->_firstPlant = firstPlant;
    bush->_secondPlant = secondPlant;
    return bush;
}

bool LevelItemBush::init() {
    if (!gx::Node::init()) return false;
    _swaySpeed = _secondSwaySpeed = _pushStrength = 0;
    _responseFactor = 1.0f;
    scheduleUpdate();
    return true;
}

void LevelItemBush::update(float) {
    if (_firstPlant) {
        // From rest, with a push of 20 and a factor of 1, speed and skew both become 2; next frame
        // the push is 15, giving speed 3.1 and skew 5.1.
        _swaySpeed = _responseFactor * ((_pushStrength - _firstPlant->getSkewX()) * 0.1f + _swaySpeed * 0.9f);
        _firstPlant->setSkewX(_firstPlant->getSkewX() + _swaySpeed);
    }
    if (_secondPlant) {
        _secondSwaySpeed =
            _responseFactor * ((_pushStrength * 0.75f - _secondPlant->getSkewX()) * 0.1f + _secondSwaySpeed * 0.9f);
        _secondPlant->setSkewX(_secondPlant->getSkewX() + _secondSwaySpeed);
    }
    // Within 5 of zero the push snaps to 0 instead of overshooting and flipping sign: 12, 7, 2, 0.
    if (_pushStrength > 5)
        _pushStrength -= 5;
    else if (_pushStrength < -5)
        _pushStrength += 5;
    else
        _pushStrength = 0;
}
