// The flying tesla trap and the flying ice trap.

#include "engine/actions/ActionAnimate.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Animation.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/world/actors/Actor.h"
#include "game/core/shell/GameUtils.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/core/shell/FPSManager.h"
#include "game/world/level/PhysicsUtils.h"
#include "game/world/objects/Trap.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr float kTrapFlyingPi = 3.14159265f;

// Values follow the field order of Tuning: chase below 400 points, at up to 20 m/s. hoverNear is
// half of chaseRange on purpose of the push formula in fly, where 200 gives 1 - 200/400 = 0.5 and
// twice that gives 0.
const TrapFlying::Tuning* teslaTuning() {
    static const TrapFlying::Tuning tuning{
        400, 20, 200, true, false, "trap_flying_normal_light_on.png", "trap_flying_normal_light_off.png"};
    return &tuning;
}

const TrapFlying::Tuning* iceTuning() {
    // hoverNear is again half of chaseRange, so hovering pushes as for the tesla trap. The huge
    // range makes distance hardly matter in a chase: at 1000 points the factor is still 0.999.
    static const TrapFlying::Tuning tuning{1000000, 12, 500000, false, true, "empty.png", "empty.png"};
    return &tuning;
}

// A sprite that pops from 0.2 to full size in 0.1 s.
void pop(const std::shared_ptr<gx::Sprite>& sprite) {
    if (!sprite) return;
    sprite->setScale(0.2f);
    sprite->runAction(gx::EaseSineOut::create(gx::ScaleTo::create(0.1f, 1.0f)));
}

} // namespace

// ------------------------------------------------------------- both kinds

bool TrapFlying::ownsFixture(b2Fixture* fixture) const {
    // The null test matters before createBody has run: _triggerFixture is null then and would
    // equal a null argument.
    return fixture && fixture == _triggerFixture;
}

// Makes one body with two circles around the same centre: a 0.6 m core and a slightly larger 0.7 m
// trigger. In a locked world it returns with _body unchanged, as Box2D allows no body creation
// during a step.
void TrapFlying::createBody() {
    if (!_world || _world->IsLocked()) return;
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.fixedRotation = true;
    // With gravity off, this damping is what brings the trap to rest when fly adds no push.
    def.linearDamping = 2.0f;
    def.gravityScale = 0;
    def.allowSleep = true;
    _body = _world->CreateBody(&def);
    b2CircleShape core;
    core.m_radius = 0.6f;
    b2FixtureDef fd;
    fd.shape = &core;
    fd.friction = 0;
    fd.restitution = 0;
    fd.density = 5.0f;
    fd.filter.categoryBits = Trigger;
    fd.filter.maskBits = kTriggerSetMask;
    _secondFixture = _body->CreateFixture(&fd);
    b2CircleShape trigger;
    trigger.m_radius = 0.7f;
    fd.shape = &trigger;
    // With an empty mask the trigger meets nothing yet, while the core uses the full mask from the
    // start. The other settings in fd, density and category included, carry over from the core.
    fd.filter.maskBits = 0;
    _triggerFixture = _body->CreateFixture(&fd);
}

void TrapFlying::setTrap() {
    // A trap that is already armed or holds a catch must not be set again, so the base class's
    // setting is skipped.
    if (_armed || _holding) return;
    Trap::setTrap();
}

bool TrapFlying::initFlying(b2World* world, const gx::Vec2& position, bool facingRight, const gx::Rect& bounds,
                            bool levelHasWater, float waterLevel) {
    if (!Trap::initWithWorld(world, position, facingRight, levelHasWater, waterLevel)) return false;
    // The hover point lies 140 points above the throw and 20 ahead of it: thrown from (100, 200)
    // facing left, the trap rises toward (80, 340).
    _hoverPoint = position + gx::Vec2(facingRight ? 20.0f : -20.0f, 140.0f);
    _boundsMinX = bounds.origin.x;
    _boundsMaxX = bounds.origin.x + bounds.size.width;
    _boundsMinY = bounds.origin.y;
    _boundsMaxY = bounds.origin.y + bounds.size.height;
    return true;
}

// Picks a direction, a distance d, an acceleration a and a speed limit s, then adds one push to
// the velocity. The caller must have checked _body. k paces only the blink timers; the push is
// added whole on each call.
void TrapFlying::fly(float k) {
    const Tuning& t = tuning();
    // 1. Blinking: a short light every 180 frame units, quicker in a chase.
    const float step = t.wholeFrameBlink ? 1.0f : k;
    if (_blinkTimer <= 0) {
        _blinkTimer = 180;
        _lightTimer = float(_lightFrames);
        setSpriteFrameByName(_lightSprite, t.lightOn);
    }
    _blinkTimer -= step;
    // The light goes out _lightFrames units after it came on, and the beep sounds at that moment,
    // once per blink.
    if (_lightTimer > 0) {
        _lightTimer -= step;
        if (_lightTimer <= 0) {
            setSpriteFrameByName(_lightSprite, t.lightOff);
            SoundPlayer::getInstance()->playEffectAtPosition("tesla_mine_bleep_01.aifc", getPosition(), 0.6f);
        }
    }

    // 2.-5. Where to, how hard.
    const gx::Vec2 here = metersToPixels(_body->GetPosition().x, _body->GetPosition().y);
    float d = here.distance(_target);
    const bool inWater = _levelHasWater && here.y < _waterLevel;
    float direction = 0;
    float a = 1.0f;
    float s = 3.0f;
    // A chase takes precedence over rising and hovering, so an armed trap may leave for its target
    // before it has reached the hover point.
    if (d < t.chaseRange && _armed) {
        direction = std::atan2(_target.y - here.y, _target.x - here.x);
        // The nearer the target, the shorter the flash: 7 units close to 400 points away, 3 at 80
        // points, 2 on top of it.
        _lightFrames = int(std::lround(d * 5 / 400)) + 2;
        // Cuts the wait for the next blink to twice the flash, so at 80 points at most 6 units
        // remain instead of up to 180.
        if (2.0f * float(_lightFrames) < _blinkTimer) _blinkTimer = 2.0f * float(_lightFrames);
        // Bleeds off old speed so that the trap can turn after a moving target. It also brings a
        // trap at its speed limit back under it, where pushes count again.
        _body->SetLinearVelocity(0.98f * _body->GetLinearVelocity());
        a = 2.0f;
        s = t.chaseSpeed;
        if (!_chaseSoundPlayed) {
            SoundPlayer::getInstance()->playEffectAtPosition("tesla_mine_bleep_03.aifc", getPosition(), 1.0f);
            _chaseSoundPlayed = true;
        }
    } else if (!_hovering) {
        _lightFrames = 8;
        direction = std::atan2(_hoverPoint.y - here.y, _hoverPoint.x - here.x);
        d = here.distance(_hoverPoint);
        // Either arrival within 25 points or the arm timer ends the rise, so a trap that is
        // blocked on its way still starts hovering. Nothing in the flight code clears the flag
        // again.
        if (d <= 25 || _armTimer > 120) _hovering = true;
    } else {
        // Only hovering rearms the chase sound, so it plays once per chase and not on every frame.
        _chaseSoundPlayed = false;
        _lightFrames = 8;
        const bool outside =
            here.y > _boundsMaxY || here.y < _boundsMinY || here.x > _boundsMaxX || here.x < _boundsMinX;
        // Height is corrected before sideways drift: a trap beyond both the top and the right edge
        // is sent down first.
        if (here.y > _boundsMaxY)
            direction = -kTrapFlyingPi / 2;
        else if (here.y < _boundsMinY)
            direction = kTrapFlyingPi / 2;
        else if (here.x > _boundsMaxX)
            direction = kTrapFlyingPi;
        else if (here.x < _boundsMinX)
            direction = 0;
        else
            direction = kTrapFlyingPi / 2;
        // Looks 5.625 m straight down. A hit overrides the direction chosen from the bounds, so
        // the trap climbs.
        RayCastCallbackForZombieVision below;
        const b2Vec2 from = _body->GetPosition();
        rayCastForZombieVision(_world, below, from, from - b2Vec2(0, 5.625f));
        const bool groundBelow = below._hitFixture != nullptr;
        if (groundBelow) direction = kTrapFlyingPi / 2;
        // Here d is no real distance but sets the push: hoverNear yields a factor of 0.5, twice
        // hoverNear yields 0. Inside the bounds with nothing below, the trap therefore gets no
        // push and the damping slows it.
        d = (outside || groundBelow) ? t.hoverNear : 2 * t.hoverNear;
    }
    if (inWater && t.slowedByWater) a *= 0.75f;
    // The limit is tested before the push, so a single push can carry the speed somewhat over s.
    if (_body->GetLinearVelocity().Length() < s) {
        // Grows as d shrinks: a tesla trap chasing at 100 points gains 2 * (1 - 100/400) = 1.5 m/s
        // per call, or 1.125 under water.
        const float push = a * (1 - d / t.chaseRange);
        _body->SetLinearVelocity(_body->GetLinearVelocity() +
                                 b2Vec2(push * std::cos(direction), push * std::sin(direction)));
        // Box2D does not move sleeping bodies, so the trap is kept awake even when the push is
        // zero.
        _body->SetAwake(true);
    }
}

// ---------------------------------------------------------------- tesla trap

std::shared_ptr<TrapFlyingNormal> TrapFlyingNormal::create(b2World* world, const gx::Vec2& position, bool facingRight,
                                                           const gx::Rect& bounds, bool levelHasWater,
                                                           float waterLevel) {
    auto trap = qm_node_allocator<TrapFlyingNormal>::create();
    // When the second phase fails the caller gets null, never a trap without its body.
    if (!trap || !trap->initFlying(world, position, facingRight, bounds, levelHasWater, waterLevel)) return nullptr;
    return trap;
}

const TrapFlying::Tuning& TrapFlyingNormal::tuning() const {
    return *teslaTuning();
}

bool TrapFlyingNormal::init() {
    if (!Trap::init()) return false;
    _kind = 19;
    _playsSounds = false;
    _graphics = QMUtils::createSpriteFromFrame("empty.png");
    // Only this holder sprite is required; the trap still initialises when the body or light
    // picture is missing.
    if (!_graphics) return false;
    _graphics->setAnchorPoint(gx::Vec2(0, 0));
    addChild(_graphics.get());
    _bodySprite = QMUtils::createSpriteFromFrame("trap_flying_normal.png");
    if (_bodySprite) {
        _graphics->addChild(_bodySprite.get());
        pop(_bodySprite);
    }
    _lightSprite = QMUtils::createSpriteFromFrame("trap_flying_normal_light_off.png");
    if (_lightSprite) {
        if (_bodySprite) _lightSprite->setPosition(_bodySprite->getPosition());
        _graphics->addChild(_lightSprite.get());
        pop(_lightSprite);
    }
    _blinkTimer = 120;
    _lightFrames = 8;
    // The pulse (1 s a round) and the bobbing between 5 points up and down run on the holder, so
    // body and light move together while the trap's own position stays free to follow the physics.
    _graphics->runAction(gx::RepeatForever::create(gx::Sequence::create(
        gx::EaseSineInOut::create(gx::ScaleTo::create(0.2f, 1.02f)),
        gx::EaseSineInOut::create(gx::ScaleTo::create(0.3f, 1.0f)), gx::DelayTime::create(0.5f), nullptr)));
    _graphics->runAction(gx::RepeatForever::create(
        gx::Sequence::create(gx::EaseSineInOut::create(gx::MoveTo::create(1.8f, gx::Vec2(0, 5))),
                             gx::EaseSineInOut::create(gx::MoveTo::create(1.8f, gx::Vec2(0, -5))), nullptr)));
    return true;
}

void TrapFlyingNormal::update(float dt) {
    Trap::update(dt);
    // Tested after the base update because fly uses _body unchecked; a trap holding its catch no
    // longer steers.
    if (!_body || _holding) return;
    fly(FPSManager::getInstance()->getFrameMultiplier());
}

void TrapFlyingNormal::pushAwayFromPoint(const gx::Vec2& point, float strength) {
    if (!_body || _body->GetType() == b2_staticBody) return;
    const b2Vec2 p = _body->GetPosition();
    gx::Vec2 away = metersToPixels(p.x, p.y) - point;
    const float length = away.length();
    // At the point itself there is no direction to push in, and dividing by zero would spoil the
    // velocity. The negated test also rejects a NaN length.
    if (!(length > 0) || !std::isfinite(strength)) return;
    // Only the direction comes from the points; strength is the speed added, in m/s. A trap 30
    // right of and 40 above the point, at strength 5, gains (3, 4).
    away = away / length * strength;
    _body->SetLinearVelocity(_body->GetLinearVelocity() + b2Vec2(away.x, away.y));
}

namespace {

// A burst on the trap's parent that grows, fades and goes.
void burst(gx::Node* parent, const char* frame, const gx::Vec2& at, uint8_t opacity, float scale, float duration) {
    if (!parent) return;
    auto sprite = QMUtils::createSpriteFromFrame(frame);
    if (!sprite) return;
    sprite->setPosition(at);
    sprite->setScale(0.3f);
    sprite->setOpacity(opacity);
    sprite->setRotation(360 * randomUnit());
    // Added to the parent, so the burst lives on when the trap shrinks and removes itself.
    parent->addChild(sprite.get());
    sprite->runAction(
        gx::Sequence::create(gx::Spawn::create(gx::EaseSineOut::create(gx::ScaleTo::create(duration, scale)),
                                               gx::FadeTo::create(duration, 0), nullptr),
                             gx::RemoveSelf::create(), nullptr));
}

} // namespace

void TrapFlyingNormal::triggerTrap() {
    if (!_armed) return;
    if (!_holding) {
        // Sprung without a catch, the tesla trap only forgets the firing and stays armed.
        _fired = false;
        return;
    }
    Trap::triggerTrap();
    // The core stops touching things while the trap vanishes.
    setFixtureMaskBits(_secondFixture, 0);
    gx::Node* parent = getParent();
    burst(parent, "explosion_ring_2.png", getPosition(), 204, 0.7f, 0.2f);
    burst(parent, "explosion_smoke_2.png", getPosition(), 229, 1.5f, 0.6f);
    const gx::Vec2 to =
        _caughtActors.empty() || !_caughtActors.front() ? getPosition() : _caughtActors.front()->getPosition();
    stopAllActions();
    // The move takes 0.15 s and the shrinking 0.25 s, so the trap reaches its first catch before
    // it disappears. Without a catch it shrinks where it is.
    runAction(gx::Spawn::create(gx::MoveTo::create(0.15f, to),
                                gx::Sequence::create(gx::ScaleTo::create(0.25f, 0), gx::RemoveSelf::create(), nullptr),
                                nullptr));
}

// ------------------------------------------------------------------ ice trap

std::shared_ptr<TrapFlyingIce> TrapFlyingIce::create(b2World* world, const gx::Vec2& position, bool facingRight,
                                                     const gx::Rect& bounds, bool levelHasWater, float waterLevel) {
    auto trap = qm_node_allocator<TrapFlyingIce>::create();
    if (!trap) return nullptr;
    trap->_lifetime = 7.0f;
    if (!trap->initFlying(world, position, facingRight, bounds, levelHasWater, waterLevel)) return nullptr;
    return trap;
}

const TrapFlying::Tuning& TrapFlyingIce::tuning() const {
    return *iceTuning();
}

bool TrapFlyingIce::init() {
    if (!Trap::init()) return false;
    _kind = 26;
    _playsSounds = false;
    _graphics = QMUtils::createSpriteFromFrame("empty.png");
    if (!_graphics) return false;
    _graphics->setAnchorPoint(gx::Vec2(0, 0));
    addChild(_graphics.get());
    _bodySprite = QMUtils::createSpriteFromFrame("ball/1.png");
    if (_bodySprite) {
        _graphics->addChild(_bodySprite.get());
        pop(_bodySprite);
        std::vector<gx::SpriteFrame*> frames;
        for (int i = 1; i <= 11; ++i) {
            // Frame 7 is left out and frames missing from the cache are skipped, so the loop has
            // at most ten frames, or one second.
            if (i == 7) continue;
            char name[16];
            std::snprintf(name, sizeof name, "ball/%d.png", i);
            if (auto* frame = gx::SpriteFrameCache::getInstance()->getSpriteFrameByName(name)) frames.push_back(frame);
        }
        if (auto* animation = gx::Animation::createWithSpriteFrames(frames, 0.1f))
            _bodySprite->runAction(gx::RepeatForever::create(gx::Animate::create(animation)));
    }
    // The same picture as both light states in the ice tuning, so a blink changes nothing on
    // screen and only its beep remains.
    _lightSprite = QMUtils::createSpriteFromFrame("empty.png");
    if (_lightSprite) _graphics->addChild(_lightSprite.get());
    _blinkTimer = 120;
    _lightFrames = 8;
    return true;
}

void TrapFlyingIce::update(float dt) {
    Trap::update(dt);
    if (!_body || _holding) return;
    // Life is counted in seconds of dt, armed or not, while fly runs on the frame multiplier.
    _lifetime -= dt;
    if (_lifetime < 0) {
        // The empty list is enough, since catchActors here only raises the flags; with _holding
        // set, later updates stop before flying.
        catchActors({});
        return;
    }
    fly(FPSManager::getInstance()->getFrameMultiplier());
    // The ball looks the way it flies.
    const float vx = _body->GetLinearVelocity().x;
    // At exactly zero sideways speed neither line applies and the ball keeps its last facing.
    if (_bodySprite && vx < 0) _bodySprite->setFlippedX(true);
    if (_bodySprite && vx > 0) _bodySprite->setFlippedX(false);
}

void TrapFlyingIce::catchActors(const std::vector<std::shared_ptr<Actor>>&) {
    _fired = true;
    _holding = true;
}

void TrapFlyingIce::triggerTrap() {
    if (!_armed) return;
    // Fired without a catch (a hazard touched it): it ends as at the end of
    // its life rather than staying in the level without a body.
    _holding = true;
    Trap::triggerTrap();
    setFixtureMaskBits(_secondFixture, 0);
    stopAllActions();
    // This kind stores no actors to move to, so the move aims at the trap's own place and it
    // shrinks on the spot before removing itself.
    runAction(gx::Spawn::create(gx::MoveTo::create(0.15f, getPosition()),
                                gx::Sequence::create(gx::ScaleTo::create(0.25f, 0), gx::RemoveSelf::create(), nullptr),
                                nullptr));
}
