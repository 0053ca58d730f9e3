#pragma once

// A damageable object of a level (a crate, a barrel): a sprite on a body with
// hit points and a row of damage-stage pictures it walks through as it loses
// them, flashing red on each hit that could destroy it. The contact rules
// hand it a projectile's damage; the gameplay body pass places it on its body.

#include "engine/math/Vec2.h"
#include "engine/scene/Sprite.h"
#include "game/core/shell/Allocators.h"

#include <box2d/box2d.h>

#include <memory>
#include <string>
#include <vector>

class LevelObject : public QMBase<gx::Sprite> {
public:
    // A kind that is no target for the guns' aim.
    static constexpr int kNoTarget = 6;
    // A kind with a single picture: it never changes stage.
    static constexpr int kSinglePicture = 3;
    // How long a hit keeps it red (seconds) and the key of the reset.
    static constexpr float kTintTime = 0.08f;
    static constexpr const char* kResetTintKey = "scheduled_reset_tint";

    // One hit: takes the damage, destroys a destructible object that runs
    // out (no push, no flash then), else shows the stage for what is left,
    // adds `pushDirection` x `pushStrength` (m/s) to a movable body and
    // flashes red. The hit point is not used.
    void applyDamage(int damage, bool strongHit, const gx::Vec2& hitPoint, float pushStrength,
                     const gx::Vec2& pushDirection);
    // The stage picture index for the hit points left (0 with no maximum).
    int stageForHitPoints() const;

    int _maxHitPoints = 10;
    // Never below 0 unless destroyed.
    int _hitPoints = 10;
    // Frame names of the damage stages, whole first.
    std::vector<std::string> _stageFrames;
    int _stage = 0;
    int _kind = 0;
    bool _isDestroyed = false;
    bool _tintsOnHit = true;
    bool _isDestructible = false;
    // Only a strong hit destroys it or makes it flash.
    bool _needsStrongHit = false;
    std::shared_ptr<gx::Sprite> _stageSprite;
    b2Body* _body = nullptr;
    // Either makes the guns' aim treat it as a blocking obstacle.
    bool blockingFlagA = false;
    bool blockingFlagB = false;
};
