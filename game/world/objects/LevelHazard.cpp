// What the level, the owning zombie and the contact listener do with a
// hazard, and its removal with the count for the wild-animals challenge.

#include "game/world/objects/LevelHazard.h"

#include "engine/actions/ActionAnimate.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Animation.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/world/actors/Actor.h"
#include "game/world/actors/ActorPhysics.h"
#include "game/core/shell/GameUtils.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/data/save/GameData.h"
#include "game/world/stage/ChallengeIndicator.h"
#include "game/world/stage/FrontGraphicsHolder.h"
#include "game/world/level/CustomObstacle.h"
#include "game/world/level/LevelGround.h"
#include "game/world/objects/Bait.h"
#include "game/world/objects/LevelObjects.h"
#include "game/world/level/PhysicsUtils.h"

#include <box2d/box2d.h>

#include <cmath>

namespace {

// The wild-animals challenge and its sub-type.
constexpr int kWildAnimalsChallenge = 2;

// Moves a body at once, or right after the step when the world steps (Box2D
// refuses to move bodies then); the hazard stays alive until it has moved.
void moveBodyTo(LevelHazard* hazard, b2Body** slot, const b2Vec2& at, bool stop) {
    // The slot is the address of the hazard's body pointer, not the body itself. removeFromWorld
    // may clear that pointer before a postponed move runs, so the move reads it again and gives up
    // on null.
    if (!*slot) return;
    b2World* world = (*slot)->GetWorld();
    auto move = [slot, at, stop] {
        b2Body* body = *slot;
        if (!body) return;
        body->SetAwake(true);
        if (stop) {
            body->SetLinearVelocity(b2Vec2(0, 0));
            body->SetAngularVelocity(0);
        }
        body->SetTransform(at, 0);
    };
    if (!world->IsLocked()) {
        move();
        return;
    }
    // This retain is paired with the release after the postponed move; without it the slot could
    // point into a destroyed hazard.
    hazard->retain();
    ActorPhysics::runAfterStep(world, [hazard, move] {
        move();
        hazard->release();
    });
}

// Names without a cached frame are skipped, so the result can be shorter than the list or empty;
// callers test for that before they animate.
std::vector<gx::SpriteFrame*> framesNamed(std::initializer_list<const char*> names) {
    std::vector<gx::SpriteFrame*> frames;
    for (const char* name : names)
        if (auto* frame = gx::SpriteFrameCache::getInstance()->getSpriteFrameByName(name)) frames.push_back(frame);
    return frames;
}

} // namespace

float RayCastCallbackForFlyingHazard::ReportFixture(b2Fixture* found, const b2Vec2& at, const b2Vec2& towards,
                                                    float part) {
    auto* node = reinterpret_cast<gx::Node*>(found->GetBody()->GetUserData().pointer);
    // Returning 1 lets the ray go on at full length, while returning a fraction cuts it there.
    if (!node) return 1;
    if (!dynamic_cast<LevelGround*>(node) && !dynamic_cast<BreakableSpawnObject*>(node) &&
        !dynamic_cast<CustomObstacle*>(node))
        return 1;
    // A fixture let through opens the ray again: keep the nearest hit.
    if (hit && part >= fraction) return fraction;
    // Fixtures arrive in no fixed order. With a wall kept at 0.3, a prop at 0.2 returns 1 and
    // reopens the ray; a second wall reported at 0.7 is then refused and the ray is cut back to
    // 0.3.
    fixture = found;
    point = at;
    normal = towards;
    fraction = part;
    hit = true;
    return part;
}

void LevelHazard::setOwner(const std::shared_ptr<Actor>& owner) {
    // The flag is kept apart from the weak pointer, so a null owner still makes the hazard count
    // as owned.
    _hasOwner = true;
    _owner = owner;
    _reactionDelay = randomIntBetween(300, 1000);
}

void LevelHazard::freeFromOwner() {
    // Cleared before alert runs, because alert reads it: the freed animal then turns toward its
    // target instead of away.
    _hasOwner = false;
    _owner.reset();
    _reactionDelay = 60;
    _seated = false;
    dropBait();
    alert();
    // The swim direction must be settled before the route is planned. With the shark at x 300 and
    // the target at 500 it goes right; at equal x the old direction stays.
    if (_behaviour == SharkSwimmer) {
        const float x = getPositionX();
        if (_targetPoint.x > x)
            _pathRight = true;
        else if (_targetPoint.x < x)
            _pathRight = false;
        planWaterPath(true);
    }
}

// At x 100 with the target at 150, a lone hazard wants to face right and an owned one left; at
// equal x both want right. A turn already under way is not restarted. The owner pointer is dropped
// here, but _hasOwner stays as it was.
void LevelHazard::alert() {
    const float x = getPositionX();
    // Alone it turns on the target; with an owner it turns away from it.
    const bool wantRight = _hasOwner ? !(_targetPoint.x > x) : _targetPoint.x >= x;
    if (wantRight != _facingRight && !_turning) {
        _turning = true;
        _facingRight = wantRight;
    }
    _alerted = true;
    _owner.reset();
}

void LevelHazard::scare() {
    _hurried = true;
    alert();
}

// A carried bait is released before the pointer goes, whereas a bait that is only a target is
// simply forgotten.
void LevelHazard::dropBait() {
    if (_carriedBait) {
        _carriedBait->releaseTaken();
        _carriedBait.reset();
    }
    _baitTarget.reset();
    _goingForBait = false;
}

void LevelHazard::setBaitTarget(const std::shared_ptr<Bait>& bait) {
    _baitTarget = bait;
    // An unavailable bait is still remembered as the target, but does not start the fetching.
    if (bait && bait->isAvailable()) _goingForBait = true;
}

void LevelHazard::setBodyPosition(const gx::Vec2& position) {
    _seated = true;
    // The inverse of getRiderPosition: with a foot offset of -20 and feet wanted at y 100, the
    // node goes to 120, and adding the offset back gives 100 plus the head bob.
    const gx::Vec2 at(position.x, position.y - _footOffset);
    setPosition(at);
    moveBodyTo(this, &_body, pixelsToMeters(at), true);
}

void LevelHazard::placeAt(const gx::Vec2& position) {
    // Unlike seating, this puts the node itself at the point without the foot offset. The carried
    // mark stays until clearCarried.
    _placePoint = position;
    _carried = true;
    setPosition(position);
    moveBodyTo(this, &_body, pixelsToMeters(position), true);
}

void LevelHazard::setFacing(bool right) {
    _facingRight = right;
    _facingForOwner = right;
    // Any running turn is cancelled and its progress set to the matching end, 1 for right and 0
    // for left, so that picture and state agree at once.
    _turning = false;
    _turnProgress = right ? 1.0f : 0.0f;
    setScaleX(right ? 1.0f : -1.0f);
}

gx::Vec2 LevelHazard::getRiderPosition() const {
    return gx::Vec2(getPositionX(), getPositionY() + _footOffset + _headBob);
}

void LevelHazard::knockAway(float vx, float vy) {
    _knockedAway = true;
    if (_body) {
        // A zero velocity stops the body without waking it if it sleeps.
        if (vx != 0 || vy != 0) _body->SetAwake(true);
        _body->SetLinearVelocity(b2Vec2(vx, vy));
    }
    // Grows from 0.6 to full size, keeping its facing.
    const float side = getScaleX() < 0 ? -1.0f : 1.0f;
    setScaleX(0.6f * side);
    setScaleY(0.6f);
    runAction(gx::EaseSineOut::create(gx::ScaleTo::create(0.2f, side, 1.0f)));
}

void LevelHazard::playHitSound() {
    if (_shocked) return;
    auto player = SoundPlayer::getInstance();
    if (_kind == WolfHazard) {
        player->playEffect("wpn_harpoon_hit_zombie_01.aifc", 1.0f);
        player->playEffect("wolf_hurt_002.aifc", 1.0f);
    } else {
        player->playEffect("wpn_harpoon_hit_zombie_02.aifc", 1.0f);
    }
}

bool LevelHazard::biteIfOpen() {
    // Once the bite timer has run out, nothing is played or changed, yet the answer is still true.
    if (_biteTimer > 0) {
        _mouthClosed = false;
        if (_headSprite) {
            // Stops an opening animation still running from openJaws, so that two animations don't
            // set the head's frame in turn. The three frames last 0.06 s.
            _headSprite->stopAllActions();
            const auto frames = framesNamed(
                {"lagoon_shark_head_open_1.png", "lagoon_shark_head_closed_2.png", "lagoon_shark_head_closed_1.png"});
            if (!frames.empty())
                _headSprite->runAction(gx::Animate::create(gx::Animation::createWithSpriteFrames(frames, 0.02f)));
        }
        SoundPlayer::getInstance()->playEffectAtPosition("shark_bite.aifc", getPosition(), 1.0f);
    }
    return true;
}

void LevelHazard::openJaws() {
    if (!_headSprite) return;
    _mouthClosed = false;
    _headSprite->stopAllActions();
    const auto frames = framesNamed({"lagoon_shark_head_open_1.png", "lagoon_shark_head_open_2.png"});
    if (!frames.empty())
        _headSprite->runAction(gx::Animate::create(gx::Animation::createWithSpriteFrames(frames, 0.02f)));
}

void LevelHazard::removeChallengeIndicator() {
    if (!_challengeIndicator) return;
    _challengeIndicator->setVisible(false);
    _challengeIndicator->removeFromParent();
    _challengeIndicator.reset();
}

void LevelHazard::handOverChallengeIndicator() {
    if (!_challengeIndicator) return;
    // Without front graphics nobody takes the icon over and only this reference is dropped.
    // Clearing it also keeps a later removeChallengeIndicator from hiding an icon that now belongs
    // to the front graphics.
    if (auto front = FrontGraphicsHolder::currentIfAny()) front->registerChallengeIndicator(_challengeIndicator);
    _challengeIndicator.reset();
}

void LevelHazard::removeFromWorld() {
    // Makes repeated calls harmless: the flag falls at the end of the first removal, so bodies and
    // challenge progress are handled once.
    if (!_active) return;
    // The bodies go first: nothing after this may touch them.
    if (_world) {
        if (_shadowBody) ActorPhysics::destroyBody(_world, _shadowBody);
        if (_body) ActorPhysics::destroyBody(_world, _body);
    }
    // Cleared even without a world, so that a move still waiting for the end of the step finds
    // null and does nothing.
    _shadowBody = nullptr;
    _body = nullptr;
    if (_hitByPlayer) {
        auto data = GameData::getInstance();
        if (data->isAnimalsChallengeRunning())
            handOverChallengeIndicator();
        else
            removeChallengeIndicator();
        // Counted in every case: the game data ignores it without the
        // challenge.
        data->addChallengeProgress(1, kWildAnimalsChallenge, 0);
        gx::Node* self = this;
        // The node leaves its parent only after the shrink, so for 0.1 s it is still in the scene
        // while already inactive and without a body.
        runAction(gx::Sequence::create(gx::ScaleTo::create(0.1f, 0, 0),
                                       gx::CallFunc::create([self] { self->removeFromParent(); }), nullptr));
    } else {
        removeChallengeIndicator();
        removeFromParent();
        if (_carriedBait) {
            // A bait in the mouth of an animal that leaves unhit is used up with it. The pointer
            // is cleared here so that dropBait below does not release it; after a player's hit,
            // dropBait does release it.
            _carriedBait->setFinished();
            _carriedBait.reset();
        }
    }
    dropBait();
    _active = false;
    unscheduleUpdate();
}
