/*
 * Turns one hit into lost hit points and then either destruction or a new damage picture, a push
 * and a red flash. Destruction only raises _isDestroyed and ends the hit; sprite and body are left
 * as they are. The picture follows from the share of hit points lost, and _stage remembers the
 * last choice so that the sprite is rebuilt only on a change.
 */
#include "game/world/objects/LevelObject.h"

#include "game/core/shell/QMUtils.h"
#include "game/core/shell/DebugVariables.h"

#include <algorithm>

int LevelObject::stageForHitPoints() const {
    const int count = static_cast<int>(_stageFrames.size());
    // Without a maximum there is nothing to divide by: the whole picture.
    if (count == 0 || _maxHitPoints <= 0) return 0;
    // With 4 frames and 7 of 10 points left, 0.3 x 4 = 1.2 gives stage 1. At 0 points the product
    // is 4, which the clamp brings back to 3.
    const float lost = 1.0f - static_cast<float>(_hitPoints) / static_cast<float>(_maxHitPoints);
    const int stage = static_cast<int>(lost * static_cast<float>(count));
    return std::clamp(stage, 0, count - 1);
}

void LevelObject::applyDamage(int damage, bool strongHit, const gx::Vec2&, float pushStrength,
                              const gx::Vec2& pushDirection) {
    const bool canDestroy = _isDestructible && (!_needsStrongHit || strongHit);
    // 1.
    _hitPoints -= damage;
    if (_hitPoints <= 0) {
        if (canDestroy) {
            _isDestroyed = true;
            return;
        }
        // Held at 0, so the next hit that may destroy it does.
        _hitPoints = 0;
    }
    // 2. The damage stages show unless the debug switch keeps one look.
    if (_kind != kSinglePicture && DebugVariables::getInstance()->breakableDamageStages) {
        const int stage = stageForHitPoints();
        // An empty frame list yields stage 0, and the size test then keeps it from being indexed.
        if (stage != _stage && stage < static_cast<int>(_stageFrames.size())) {
            if (_stageSprite && _stageSprite->getParent() == this) removeChild(_stageSprite.get(), true);
            _stageSprite = QMUtils::createSpriteFromFrame(_stageFrames[stage]);
            if (_stageSprite) addChild(_stageSprite.get());
            _stage = stage;
        }
    }
    // 3.
    if (_body && _body->GetType() != b2_staticBody) {
        const b2Vec2 v =
            _body->GetLinearVelocity() + b2Vec2(pushDirection.x * pushStrength, pushDirection.y * pushStrength);
        if (v.x != 0 || v.y != 0) _body->SetAwake(true);
        _body->SetLinearVelocity(v);
    }
    // 4.
    if (canDestroy && _tintsOnHit) {
        if (_stageSprite) _stageSprite->setColor(gx::Color3B(180, 0, 0));
        // Drops a reset still pending from an earlier hit, so the red lasts its full time from the
        // newest one.
        unschedule(kResetTintKey);
        scheduleOnce(
            [this](float) {
                if (_stageSprite) _stageSprite->setColor(gx::Color3B(255, 255, 255));
            },
            kTintTime, kResetTintKey);
    }
}
