// The surfboard or skis a zombie holds with both hands: carried at its side,
// or raised or lowered as a shield between itself and its target.

#include "engine/scene/Sprite.h"
#include "game/core/shell/GameUtils.h"
#include "game/core/shell/FPSManager.h"
#include "game/world/level/PhysicsUtils.h"
#include "game/world/objects/ZombieGear.h"
#include "game/world/zombies/IKSystem.h"
#include "game/world/zombies/Zombie.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

// Steps a held board through three states, 1 carried, 2 raised and 3 lowered, then places its
// body, picture and both hands to match. updateBoard runs the countdown and calls
// advanceBoardState when it ends; that picks the next state and a fresh time for it. A sleeping or
// immobilized zombie keeps both state and timer, so the change waits until it can act again.
// Nothing here leads back to state 1. The grips chosen for the state end up as targets of the two
// arm rigs.
void Zombie::advanceBoardState() {
    if (_isAsleep || _immobilized) return;
    const bool skis = zombieId() == 320;
    float a, b;
    if (skis) {
        // With armour the skis stay raised longer (up to 300 instead of 240) and lowered for less
        // time (up to 120 instead of 180).
        a = randomIntBetween(180, _armoured ? 300 : 240);
        b = randomIntBetween(60, _armoured ? 120 : 180);
    } else {
        a = randomIntBetween(120, 240);
        b = randomIntBetween(90, 240);
    }
    const float c = skis ? 0.5f : 0.4f;
    float duration;
    if (_boardState == 1) {
        if (randomUnit() < c) {
            _boardState = 2;
            duration = a;
        } else {
            _boardState = 3;
            duration = b;
        }
    } else if (_boardState == 3) {
        _boardState = 2;
        duration = a;
    } else {
        _boardState = 3;
        duration = b;
    }
    _boardStateTimer = std::floor(duration);
}

// Works in a fixed order: settle the state, derive offset, angle and grips from it, move the body,
// then aim the hands at the board's new place.
void Zombie::updateBoard() {
    if (!_surfboard) return;
    const float m = FPSManager::getInstance()->getFrameMultiplier();
    const int id = zombieId();
    const bool boss = isBoss();
    auto takeUp = [this, id] {
        advanceBoardState();
        // The first lowered spell after taking the board up is shorter than the one
        // advanceBoardState just drew, so this has to run after it.
        if (_boardState == 3) _boardStateTimer = std::floor(randomIntBetween(30, id == 320 ? 150 : 100));
    };
    // 1. and 2. A scared zombie takes its carried board up; zombie 17 holds
    // it raised while it flies and lowered otherwise.
    if (_boardState == 1 && _awareness == 2) takeUp();
    if (id == 420) {
        // Filled before the countdown below, so for this zombie the timer cannot run out and only
        // the flight flags change the state.
        _boardStateTimer = 1000;
        const bool airborne = _isFlying || _isGliding;
        if (_boardState == 2 && !airborne)
            advanceBoardState();
        else if (_boardState == 3 && airborne)
            advanceBoardState();
    }
    const bool mirrored = getScaleX() < 0;
    auto sprite = _surfboard->_image;
    b2Vec2 offset;
    float angle = 0;
    if (_boardState == 1) {
        // 3. Carried at the side.
        offset = boss ? pixelsToMeters(gx::Vec2(40, 40)) : pixelsToMeters(gx::Vec2(25, 25));
        if (sprite) {
            sprite->setScaleY(1);
            sprite->setScaleX(mirrored ? -1.0f : 1.0f);
        }
        _boardGripNear = gx::Vec2(0, 20);
        _boardGripFar = gx::Vec2(0, 0);
        if (mirrored) offset.x = -offset.x;
    } else {
        // 4. Raised or lowered, turned toward the target.
        _boardStateTimer -= m;
        if (_boardStateTimer <= 0) advanceBoardState();
        if (_boardState == 2) {
            // At a frame multiplier of 1 a full raise or lowering takes 20 steps of 0.05; the
            // clamps keep the value between 0 and 1.
            _boardRaise = std::min(1.0f, _boardRaise + 0.05f * m);
            _boardGripNear = gx::Vec2(mirrored ? 10.0f : -10.0f, 20);
            _boardGripFar = gx::Vec2(mirrored ? -10.0f : 10.0f, 20);
        } else {
            _boardRaise = std::max(0.0f, _boardRaise - 0.05f * m);
            _boardGripNear = gx::Vec2(0, 16);
            _boardGripFar = gx::Vec2(0, -8);
        }
        // Cosine easing, slow at both ends: a raise of 0.25 gives about 0.15, 0.5 gives 0.5, and 1
        // gives 1.
        const float b = (1 - std::cos(_boardRaise * float(M_PI))) / 2;
        const float upperScaleY = _frontLayer ? _frontLayer->getScaleY() : 1.0f;
        // With no hit intensity and an upper scale of 1, an ordinary zombie's board goes from
        // (-25, 25) lowered to (0, 65) raised.
        offset = boss
                     ? pixelsToMeters(gx::Vec2(9 * _surfboard->_hitIntensity + 40 * b - 46, 80 * b * upperScaleY + 50))
                     : pixelsToMeters(gx::Vec2(5 * _surfboard->_hitIntensity + 25 * b - 25, 40 * b * upperScaleY + 25));
        angle = -b * float(M_PI) / 2;
        const bool upright = getScaleX() >= 0;
        // The offset and angle are worked out for a target on the left; for one on the right both
        // are mirrored.
        if (_targetPosition.x <= getPositionX()) {
            if (sprite) {
                sprite->setScaleX(-1);
                sprite->setScaleY(upright ? -1.0f : 1.0f);
            }
        } else {
            offset.x = -offset.x;
            angle = -angle;
            if (sprite) {
                sprite->setScaleX(1);
                sprite->setScaleY(upright ? 1.0f : -1.0f);
            }
        }
    }
    // Zombie 17's board changes only with its flight: its timer is full
    // again at the end of every step.
    if (id == 420) _boardStateTimer = 1000;
    // 5. The board's body goes to its place; the node and the picture follow.
    const b2Vec2 at = pixelsToMeters(getPosition()) + offset;
    if (b2Body* body = _surfboard->_body) {
        // Box2D forbids moving a body while its world is stepping. The board then stays where its
        // body is, and the node below follows that.
        if (!body->GetWorld()->IsLocked()) body->SetTransform(at, angle);
        if (body->GetType() != b2_staticBody) {
            // The place is set by hand on each update, so leftover velocity would make the board
            // drift in between.
            body->SetLinearVelocity(b2Vec2(0, 0));
            body->SetAngularVelocity(0);
        }
        _surfboard->setPosition(body->GetPosition().x * 32, body->GetPosition().y * 32);
        if (sprite) sprite->setRotation(-body->GetAngle() * 180.0f / float(M_PI));
    } else {
        _surfboard->setPosition(at.x * 32, at.y * 32);
        if (sprite) sprite->setRotation(-angle * 180.0f / float(M_PI));
    }
    // 6. Both hands hold the grips at once.
    _armIKSpeed = 1.0f;
    for (const auto& ik : {_armIK1, _armIK2})
        if (ik) ik->smoothingRatio = 1.0f;
    if (!_frontLayer || !sprite) return;
    const std::pair<gx::Vec2, std::shared_ptr<gx::Sprite>> grips[] = {{_boardGripNear, _upperArmSprite1},
                                                                      {_boardGripFar, _upperArmSprite2}};
    const std::shared_ptr<IKSystem> arms[] = {_armIK1, _armIK2};
    for (int i = 0; i < 2; ++i) {
        if (!arms[i] || !grips[i].second) continue;
        const gx::Vec2 onBoard = grips[i].first + sprite->getAnchorPointInPoints();
        const gx::Vec2 inUpper = _frontLayer->convertToNodeSpace(sprite->convertToWorldSpace(onBoard));
        // An arm's target is measured from its shoulder, not from the layer's origin.
        arms[i]->_target = inUpper - grips[i].second->getPosition();
    }
}
