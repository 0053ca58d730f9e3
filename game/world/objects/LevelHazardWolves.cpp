// Wolves. A lone wolf sits until it sees the player, growls and runs at him,
// leaping when he is above; an owned one waits, then runs from him, and may
// fetch a bait for its owner and carry it in its mouth. The mount wolf that a
// zombie rides runs at the player, stops close to him and jumps over cliffs
// and obstacles.

#include "game/data/save/GameState.h"
#include "game/core/shell/GameUtils.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/FPSManager.h"
#include "game/world/objects/Bait.h"
#include "game/world/objects/LevelHazard.h"
#include "game/world/level/PhysicsUtils.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr float kPi = 3.14159265f;

// How an owned wolf's speed depends on its distance from the target: raised by up to boost inside
// near, plain between near and far, and lowered by up to slowDown over the 150 points beyond far.
struct WolfPace {
    float near;
    float boost;
    float far;
    float slowDown;
};

WolfPace wolfPace(int variant) {
    switch (variant) {
    case 4:
        return {300, 0.5f, 550, 0.4f};
    case 5:
        return {350, 1.2f, 600, 0.6f};
    default:
        return {400, 1.4f, 600, 0.6f};
    }
}

// The rise to a target (points), leading its vertical movement.
float riseTo(const gx::Vec2& target, const gx::Vec2& targetVelocity, float y) {
    return target.y + targetVelocity.y / 5 - y;
}

} // namespace

// The mount's pictures have the same names under their own prefix. Its spelling is part of the
// frame names and has to match them.
std::string LevelHazard::wolfFrame(const std::string& name) const {
    return _behaviour == MountWolf ? "worlf/" + name : name;
}

void LevelHazard::setWolfPictures(const std::string& body, const std::string& head) {
    setSpriteFrameByName(_bodySprite, body);
    setSpriteFrameByName(_headSprite, head);
}

// Gives the body its upward speed and starts the jump pictures. Callers set _jumpStrength
// beforehand: 1.2 gives a speed of 18, and the default of 1, restored at the end, gives 15. The
// sideways speed is kept. While _jumping is on the call does nothing, and a strength set in that
// time stays for a later jump.
void LevelHazard::startJump() {
    if (_jumping) return;
    _jumping = true;
    // _jumping ends when this has counted down, not on landing. At one per frame that is 20
    // frames.
    _jumpCooldown = 20;
    _jumpFrameProgress = 0;
    _landingProgress = 0;
    _runFrames = false;
    _jumpFrames = true;
    if (_body) _body->SetLinearVelocity(b2Vec2(_body->GetLinearVelocity().x, _jumpStrength * 15));
    _jumpStrength = 1;
}

// Has to run before animateWolf, which sets squash, shift and tilt only in some poses; without the
// reset, a tilt from a jump would remain while the wolf runs. _headBob goes back too, since
// carryBaitInMouth places the bait by it.
void LevelHazard::resetWolfPose() {
    for (const auto& picture : {_bodySprite, _headSprite}) {
        if (!picture) continue;
        picture->setScaleY(1);
        picture->setPosition(_bodySpriteOffset);
        picture->setRotation(0);
    }
    _headBob = 0;
}

// First decides whether the wolf waits, gets ready or runs, then moves it, then draws it. Waiting
// ends the method early, getting ready only draws, and running does both. The bait comes last,
// because its place depends on the pose just set.
void LevelHazard::updateLoneWolf() {
    const float factor = FPSManager::getInstance()->getFrameMultiplier();
    bool chase = false;
    bool animate = false;

    // 1. What the wolf is up to.
    if (_seated) {
        setWolfPictures("wolf_sitting.png", "empty.png");
    } else if (!_hasOwner && !_alerted) {
        setWolfPictures("wolf_sitting.png", "empty.png");
        // Sight only rouses the wolf here. Neither chase nor animate is set, so it stays seated
        // for this frame.
        if (hasLineOfSight()) {
            alert();
            growl();
        }
    } else if (!_hasOwner) {
        if (_reactionDelay > 0) {
            _reactionDelay -= factor;
            // Growls once, shortly before the delay runs out, as a warning of the run. The flag
            // keeps it from repeating in the remaining frames.
            if (_reactionDelay <= 3 && !_growled) {
                _growled = true;
                growl();
            }
            animate = true;
        } else {
            chase = true;
        }
    } else if (_alerted) {
        chase = true;
    } else if (!_goingForBait) {
        if (_reactionDelay > 0)
            _reactionDelay -= factor;
        else
            alert();
        animate = true;
    } else {
        // When the bait is no longer available, the wolf runs on in the direction it is facing.
        if (_baitTarget && _baitTarget->isAvailable()) {
            const bool baitRight = _baitTarget->getPositionX() > getPositionX();
            if (baitRight != _facingRight && !_turning) {
                _facingRight = baitRight;
                _turning = true;
            }
            if (_baitTarget->getPosition().distance(getPosition()) < 50) {
                // _carriedBait is set for good here, and from then on it also puts the wolf on the
                // faster pace below.
                _carriedBait = _baitTarget;
                _carriedBait->markTaken();
                alert();
                _carriedBait->bringToFront();
            }
        }
        chase = true;
    }
    if (_seated || (!chase && !animate)) return;

    // 2. A shocked wolf stands as it is.
    if (_shocked) {
        _body->SetLinearVelocity(b2Vec2(0, 0));
        return;
    }

    const float x = getPositionX();
    if (chase) {
        // 3.1 The speed limit.
        float limit = _maxSpeed;
        if (_hasOwner) {
            if (_hurried || _carriedBait) {
                const WolfPace pace = wolfPace(_wolfVariant);
                const float away = getPosition().distance(_targetPoint);
                // With the default pace the limit is 22.8 right beside the target, 16.15 at 200
                // points and 9.5 from 400 on. Beyond 600 it falls: at 675 to 6.65, from 750 on to
                // 3.8. A pursuer who gets close is thus outrun, and one who falls behind can catch
                // up.
                limit = away < pace.near ? 9.5f * (1 + pace.boost - pace.boost * away / pace.near) : 9.5f;
                if (away > pace.far) limit *= 1 - pace.slowDown * std::clamp((away - pace.far) / 150.0f, 0.0f, 1.0f);
            } else {
                limit = _maxSpeed / 2;
            }
        }
        // 3.2
        const bool onGround = isOnGround();
        if (onGround) _jumpsInRow = 0;
        // 3.3 A leap at a target above.
        bool wantJump = false;
        const float dx = _targetPoint.x - x;
        // A summoned wolf may leap again in mid-air, others only from the ground.
        const bool mayLeap = _summoned ? _jumpsInRow <= 1 : onGround;
        const bool ahead = _facingRight ? dx > 0 : dx < 0;
        if (std::fabs(dx) < 200 && mayLeap && ahead && hasLineOfSight()) {
            const float rise = riseTo(_targetPoint, _targetVelocity, getPositionY());
            if (rise >= 30) {
                // A rise of 90 gives 0.9 and so an upward speed of 13.5. A rise of 30 is lifted to
                // 0.4, and 200 is held at 1.3.
                _jumpStrength = std::clamp(rise / 100, 0.4f, 1.3f);
                wantJump = true;
            }
        }
        // 3.4 Cliffs and obstacles.
        if (GameState::getInstance()->isFrameInterval(4)) {
            // A cliff keeps the strength as it stands, normally 1, while an obstacle replaces even
            // that of a leap.
            if (cliffAhead()) wantJump = true;
            if (obstacleAhead()) {
                _jumpStrength = 1.2f;
                wantJump = true;
            }
        }
        // 3.5
        if (!_jumping && (wantJump || std::fabs(x - _lastMoveX) < 2)) {
            _stuckTime += factor;
            if (wantJump || _stuckTime > 7) {
                startJump();
                _jumpsInRow += 1;
                _stuckTime = 0;
                _lastMoveX = x;
            }
        } else {
            _lastMoveX = x;
            _stuckTime = 0;
        }
        // 3.6 to 3.9
        b2Vec2 velocity = _body->GetLinearVelocity();
        const float push = std::fabs(velocity.x) < limit ? (_facingRight ? _acceleration : -_acceleration) : 0.0f;
        turnStep(0.3f);
        _facingForOwner = _facingRight;
        _body->SetAwake(true);
        if (onGround) {
            // The mass cancels out, which leaves an upward acceleration of 60 whatever the wolf
            // weighs.
            _body->ApplyForceToCenter(b2Vec2(0, 60 * _body->GetMass()), true);
            // onGround dates from before the jump, so a jump off the ground is counted and cleared
            // again. Only jumps begun in the air add up, which lets a summoned wolf leap twice
            // more after leaving the ground.
            _jumpsInRow = 0;
        }
        velocity.x = std::clamp(velocity.x + push, -limit, limit);
        _body->SetLinearVelocity(velocity);
    } else {
        turnStep(0.3f);
        _facingForOwner = _facingRight;
    }

    // 4.
    if (_jumpCooldown > 0) _jumpCooldown -= factor;
    if (_jumpCooldown <= 0) _jumping = false;
    // 5. and 6.
    resetWolfPose();
    animateWolf(true);
    // 7.
    carryBaitInMouth();
}

// Picks the pictures from speed and jump state. A jump plays its four take-off pictures, holds the
// last one until the cooldown is over and the ground is reached, then goes to running with a short
// squash. Unscaled, each call counts as one step, in line with the mount's other counters.
void LevelHazard::animateWolf(bool scaled) {
    const float factor = scaled ? FPSManager::getInstance()->getFrameMultiplier() : 1.0f;
    const b2Vec2 velocity = _body->GetLinearVelocity();
    const bool withBait = _carriedBait != nullptr;
    bool tilt = false;
    if (std::fabs(velocity.x) < 1 && !withBait) {
        setWolfPictures(wolfFrame("wolf_standing.png"), "empty.png");
    } else if (_jumpFrames) {
        _jumpFrameProgress += 0.1f * factor;
        if (_jumpFrameProgress >= 0.99f) {
            _jumpFrameProgress = 0.99f;
            _jumpFrames = false;
        }
        // Progress from 0 to 0.99 gives pictures 1 to 4: 0.3 gives 2.2, picture 2. Stopping at
        // 0.99 keeps a fifth from being asked for.
        const int n = static_cast<int>(std::floor(_jumpFrameProgress * 4 + 1));
        setSpriteFrameByName(_bodySprite, wolfFrame(formatString("wolf_jumping_body_%d.png", n)));
        tilt = true;
    } else if (!_jumping && _runFrames) {
        // The legs follow the speed: at 8 a step is 0.05, or 20 steps for the 12 pictures. The
        // lower limit keeps them moving when the wolf is slow.
        _runPhase += factor * std::clamp(std::fabs(velocity.x) / 160, 0.01f, 0.06f);
        while (_runPhase >= 1) _runPhase -= 1;
        const int n = static_cast<int>(std::floor(_runPhase * 12 + 1));
        setWolfPictures(
            wolfFrame(formatString("wolf_running_body_%d.png", n)),
            wolfFrame(formatString(withBait ? "wolf_running_head_open_%d.png" : "wolf_running_head_%d.png", n)));
        if (_landing) {
            _landingProgress += 0.065f * factor;
            float w;
            if (_landingProgress >= 0.99f) {
                _landingProgress = 0.99f;
                _landing = false;
                w = 0.02f;
            } else {
                // Rises to 1 at the halfway point and falls back. There the wolf is squashed to
                // 0.8 of its height and sits 8 points lower. startJump sets the progress back to 0
                // for the next landing.
                w = _landingProgress <= 0.5f ? 2 * _landingProgress : 2 - 2 * _landingProgress;
            }
            const float s = std::sin(w * kPi / 2);
            for (const auto& picture : {_bodySprite, _headSprite}) {
                if (!picture) continue;
                picture->setScaleY(1 - 0.2f * s);
                picture->setPosition(_bodySpriteOffset + gx::Vec2(0, -8 * s));
            }
            _headBob = -8 * s;
        }
    } else {
        setSpriteFrameByName(_bodySprite, wolfFrame("wolf_jumping_body_4.png"));
        // Both tests are needed: just after take-off the wolf may still touch the ground, and the
        // cooldown keeps that from counting as a landing.
        if (_jumpCooldown <= 0 && isOnGround()) {
            _landing = true;
            _runFrames = true;
        }
        tilt = true;
    }
    if (tilt) {
        setSpriteFrameByName(_headSprite,
                             wolfFrame(withBait ? "wolf_jumping_head_open_1.png" : "wolf_jumping_head_1.png"));
        // Rising at 18 tilts by -18 degrees, falling at 10 by 5. Falling counts half and stops at
        // 10, so the nose drops less than it lifts.
        const float t = std::clamp(velocity.y < 0 ? -velocity.y / 2 : -velocity.y, -20.0f, 10.0f);
        if (_bodySprite) _bodySprite->setRotation(t);
        if (_headSprite) _headSprite->setRotation(t);
        _headBob = 8;
    }
}

void LevelHazard::carryBaitInMouth() {
    if (!_carriedBait || !_carriedBait->_body) return;
    const float rotation = _bodySprite ? _bodySprite->getRotation() * kPi / 180 : 0.0f;
    // The mouth lies 64 points ahead and _headBob + 10 above the wolf's position, turned with the
    // body. Unturned and without bob that is 64 and 10. With a bob of 8 and a tilt of -18 degrees
    // it becomes about 55 ahead and 37 up.
    const float a = std::atan2(_headBob + 10, 64.0f) - rotation;
    const float r = std::sqrt((_headBob + 10) * (_headBob + 10) + 64.0f * 64.0f);
    const float side = getScaleX() > 0 ? 1.0f : -1.0f;
    const gx::Vec2 mouth(getPositionX() + side * r * std::cos(a), getPositionY() + r * std::sin(a));
    b2Body* bait = _carriedBait->_body;
    bait->SetTransform(pixelsToMeters(mouth), 0);
    const b2Vec2 velocity = _body->GetLinearVelocity();
    if (velocity.LengthSquared() > 0) bait->SetAwake(true);
    // The bait gets the wolf's velocity as well as its place, so the physics step carries both
    // along together until the next call.
    bait->SetLinearVelocity(velocity);
    bait->SetAngularVelocity(0);
}

// Works from the body's velocity in a local copy, which is written back near the end. Steps that
// change the body in between have to be brought into that copy.
void LevelHazard::updateMountWolf() {
    const float x = getPositionX();
    const float dx = _targetPoint.x - x;

    // 2. Facing, at once.
    bool sightChecked = false;
    bool sight = false;
    // Sight may be asked for several times but is checked at most once per call, and not at all
    // when the distance alone decides.
    auto seen = [&] {
        if (!sightChecked) {
            sight = hasLineOfSight();
            sightChecked = true;
        }
        return sight;
    };
    bool faceRight = _facingRight;
    // Beyond 220 points the side is enough. Nearer, the mount turns only towards a target it can
    // see, and otherwise keeps its facing.
    if (dx > 220 || (dx > 0 && seen()))
        faceRight = true;
    else if (dx < -220 || (dx < 0 && seen()))
        faceRight = false;
    _facingRight = faceRight;
    _facingForOwner = faceRight;
    // Ends a turn in progress and sets the finished state, so that the picture matches the new
    // side in this frame.
    _turning = false;
    _turnProgress = faceRight ? 1.0f : 0.0f;
    setScaleX(faceRight ? 1.0f : -1.0f);

    // 3. Faster the farther.
    const float away = getPosition().distance(_targetPoint);
    // Gives limits of 7.125 at 300 points, 9.5 between 400 and 800, and 13.3 beyond. Height counts
    // in this distance, unlike in the stop test below.
    const float speedFactor = away < 400 ? away / 400 : away > 800 ? 1.4f : 1.0f;

    // 4. Close to the target it stands.
    b2Vec2 velocity = _body->GetLinearVelocity();
    float limit;
    bool stopped = false;
    if (std::fabs(dx) < 200) {
        stopped = true;
        velocity.x = 0;
        // With a limit of 0 the push further down is 0 too, so the mount stays still.
        limit = 0;
        const bool ahead = _facingRight ? dx > 0 : dx < 0;
        if (ahead && seen()) {
            const float rise = riseTo(_targetPoint, _targetVelocity, getPositionY());
            if (rise > 150) _jumpStrength = std::clamp(rise / 100, 0.4f, 1.3f);
        }
    } else {
        limit = 9.5f * speedFactor;
    }

    // 5. Cliffs and obstacles.
    bool wantJump = false;
    if (GameState::getInstance()->isFrameInterval(4)) {
        if (cliffAhead()) wantJump = true;
        if (obstacleAhead()) {
            _jumpStrength = 1.2f;
            wantJump = true;
        }
    }
    // 6.
    if (!stopped && !_jumping && (wantJump || std::fabs(x - _lastMoveX) < 2)) {
        _stuckTime += 1;
        if (wantJump || _stuckTime > 7) {
            _body->SetLinearVelocity(velocity);
            startJump();
            // startJump changes the body, not the local copy. Without reading it back, the final
            // SetLinearVelocity would wipe out the jump.
            velocity = _body->GetLinearVelocity();
            _stuckTime = 0;
            _lastMoveX = x;
        }
    } else {
        _lastMoveX = x;
        _stuckTime = 0;
    }
    // 7.
    const float push = std::fabs(velocity.x) < limit ? (_facingRight ? _acceleration : -_acceleration) : 0.0f;
    _body->SetAwake(true);
    if (isOnGround()) {
        _body->ApplyForceToCenter(b2Vec2(0, 60 * _body->GetMass()), true);
        // A standing mount stays put, but not in the frame its jump starts:
        // a mount stuck against an obstacle stands still, and stopping it
        // there would take back the jump that is to free it.
        if (std::fabs(velocity.x) < 0.001f && !_jumping) velocity = b2Vec2(0, 0);
    }
    // The clamp cuts speed at once when the limit drops, for example from 13.3 to 9.5 as the
    // target comes within 800 points.
    velocity.x = std::clamp(velocity.x + push, -limit, limit);
    _body->SetLinearVelocity(velocity);
    // 8.
    _jumpCooldown -= 1;
    if (_jumpCooldown <= 0) _jumping = false;
    // 9.
    resetWolfPose();
    if (!_shocked) animateWolf(false);
}
