// Zombies off the ground: flights over obstacles to a landing area or away
// to a fly-away place, the glide at the end, the jetpack's jump boost and
// flights, and the gear that shows meanwhile (umbrella, wings, balloon,
// jetpack, propeller hat, the diving suit's torpedo).

#include "engine/actions/ActionAnimate.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionTween.h"
#include "engine/scene/Animation.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/core/shell/GameUtils.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/core/shell/FPSManager.h"
#include "game/world/stage/FrontGraphicsHolder.h"
#include "game/world/objects/ZombieEscapePlaceInfo.h"
#include "game/world/objects/ZombieGear.h"
#include "game/world/zombies/Zombie.h"
#include "game/world/zombies/ZombieHead.h"
#include "game/catalogues/zombies/ZombieInfoForGameplay.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

namespace {

// Shared by the opening pulse and the closing tween, so stopping by this tag ends whichever is
// driving _umbrellaScale.
constexpr int kUmbrellaPulseTag = 36000;

float flightFrameMultiplier() {
    return FPSManager::getInstance()->getFrameMultiplier();
}

// Takes the pointer by reference and empties it, which lets the null checks in startFlightGear
// start the loop again later.
void stopSound(std::shared_ptr<qm::SoundSource>& sound) {
    if (!sound) return;
    sound->stop();
    sound.reset();
}

// The rotation a node shows on screen: its own and its ancestors'.
float worldRotationOf(const gx::Node* node) {
    float r = 0;
    for (; node; node = node->getParent()) r += node->getRotation();
    return r;
}

} // namespace

// ------------------------------------------------------ start, stop, fold

void Zombie::playUmbrellaFrames(bool opening) {
    if (!_umbrella) return;
    const std::string stem = zombieId() == 800 ? "boss_16_umbrella_" : "zombie_umbrella_";
    std::vector<gx::SpriteFrame*> frames;
    for (int i = 1; i <= 4; ++i) {
        // Closing runs the same pictures backwards, from 4 down to 1. Frames missing from the
        // cache are left out, and with none found no animation starts.
        const int n = opening ? i : 5 - i;
        if (auto* frame = gx::SpriteFrameCache::getInstance()->getSpriteFrameByName(stem + std::to_string(n) + ".png"))
            frames.push_back(frame);
    }
    // Ends an opening or closing still in progress, so two animations do not fight over the
    // picture.
    _umbrella->stopAllActions();
    if (!frames.empty())
        _umbrella->runAction(gx::Animate::create(gx::Animation::createWithSpriteFrames(frames, 0.04f)));
}

void Zombie::startFlightGear() {
    // The flag makes repeated calls harmless; updateJetpack relies on this by calling on each
    // update during a flight. stopFlightGear clears it.
    if (_flightGearActive) return;
    _flightGearActive = true;
    auto sounds = SoundPlayer::getInstance();
    const int id = zombieId();
    // Swimming away uses the same flag but its own gear, and returns before the flight gear below.
    // The foot paths built here are the reason landed asks for a rebuild.
    if (_isSwimmingAway) {
        if (id == 1080 && _armoured && !_engineSound)
            _engineSound = sounds->playLoopingEffect("zombie_torpedo_loop.aifc", 0.2f);
        setArmPose(1);
        buildSwimmingFootPaths(false);
        return;
    }
    switch (id) {
    case 400:
    case 800: {
        setArmPose(1);
        sounds->playEffectAtPosition("umbrella_open_01.aifc", getPosition(), 0.5f);
        playUmbrellaFrames(true);
        // Removes an earlier pulse or a closing tween still running, which would otherwise write
        // _umbrellaScale as well.
        stopActionByTag(kUmbrellaPulseTag);
        // One beat takes 0.55 seconds, 0.2 up and 0.35 back. updateUmbrella turns the value into a
        // stretch of the sprite.
        auto* pulse = gx::RepeatForever::create(gx::Sequence::create(
            gx::EaseSineInOut::create(gx::ActionTween::create(0.2f, "_umbrellaScale", 0, 1)),
            gx::EaseSineInOut::create(gx::ActionTween::create(0.35f, "_umbrellaScale", 1, 0)), nullptr));
        pulse->setTag(kUmbrellaPulseTag);
        runAction(pulse);
        break;
    }
    case 420:
    case 820:
        if (_wingsClosed) _wingsClosed->setVisible(false);
        if (_wingRight) _wingRight->setVisible(true);
        if (_wingLeft) _wingLeft->setVisible(true);
        // Off while the wings are spread; stopFlightGear sets it again when it closes them, unless
        // told to be quiet.
        _bodyArmoured = false;
        break;
    case 440:
    case 840:
        setArmPose(1);
        break;
    case 460:
    case 3003:
        sounds->playEffect("zombie_jetpack_start.mp3", 0.25f);
        if (!_engineSound) _engineSound = sounds->playLoopingEffect("zombie_jetpack_loop.mp3", 0);
        break;
    case 480:
    case 880:
    case 881:
        if (_head) _head->startPropeller();
        if (!_propellerSound) _propellerSound = sounds->playLoopingEffect("propel_hat_01.aifc", 0.3f);
        break;
    default:
        break;
    }
}

// Does nothing when no gear is active. The quiet flag skips the closing of umbrella and wings
// only; sounds and propeller are stopped either way.
void Zombie::stopFlightGear(bool quiet, bool rebuildPaths) {
    if (!_flightGearActive) return;
    _flightGearActive = false;
    if (rebuildPaths) rebuildFootPaths(false);
    auto sounds = SoundPlayer::getInstance();
    switch (zombieId()) {
    case 400:
    case 800:
        if (quiet) break;
        sounds->playEffectAtPosition("umbrella_open_01.aifc", getPosition(), 0.5f);
        playUmbrellaFrames(false);
        stopActionByTag(kUmbrellaPulseTag);
        {
            // Starts from the current value, because the pulse may be cut off anywhere: stopped at
            // 0.6, it shrinks from 0.6 to 0 without a jump.
            auto* close = gx::EaseSineInOut::create(gx::ActionTween::create(0.1f, "_umbrellaScale", _umbrellaScale, 0));
            close->setTag(kUmbrellaPulseTag);
            runAction(close);
        }
        break;
    case 420:
    case 820:
        if (quiet) break;
        if (_wingsClosed) _wingsClosed->setVisible(true);
        if (_wingRight) _wingRight->setVisible(false);
        if (_wingLeft) _wingLeft->setVisible(false);
        _bodyArmoured = true;
        break;
    case 440:
    case 840:
        setArmPose(1);
        break;
    case 460:
    case 3003:
        stopSound(_engineSound);
        sounds->playEffect("zombie_jetpack_stop.mp3", 0.25f);
        break;
    case 480:
    case 880:
    case 881:
        if (_head) _head->stopPropeller();
        stopSound(_propellerSound);
        break;
    case 1080:
        // Ends the loop begun in the swimming branch of startFlightGear; the stop sound needs the
        // armour to be still there.
        stopSound(_engineSound);
        if (_armoured) sounds->playEffect("zombie_torpedo_stop.aifc", 0.3f);
        break;
    default:
        break;
    }
}

void Zombie::foldFlightGear() {
    // Tells glide not to fold again and makes updateJetpack wind the jetpack down.
    _flightGearFolded = true;
    switch (zombieId()) {
    case 400:
    case 460:
    case 480:
    case 800:
    case 860:
    case 880:
        stopFlightGear(false, false);
        break;
    case 420:
    case 820: {
        // The wings only turn and settle to full scale here. The gear stays active, so a later
        // stopFlightGear can still swap in the closed pair.
        const std::pair<std::shared_ptr<gx::Sprite>, float> wings[] = {{_wingRight, 80.0f}, {_wingLeft, 86.0f}};
        for (const auto& wing : wings) {
            if (!wing.first) continue;
            wing.first->stopAllActions();
            wing.first->runAction(gx::Spawn::create(gx::EaseSineInOut::create(gx::RotateTo::create(0.4f, wing.second)),
                                                    gx::EaseSineInOut::create(gx::ScaleTo::create(0.4f, 1, 1)),
                                                    nullptr));
        }
        break;
    }
    case 440:
    case 840:
        dropGearWhenDown();
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- umbrella

void Zombie::updateUmbrella() {
    // The pointer is emptied once the umbrella is lost, which turns later updates into no-ops.
    if (!_umbrella) return;
    // Cancels the forearm's own rotation, so the umbrella does not swing with the arm.
    if (_forearmSprite2) _umbrella->setRotation(-_forearmSprite2->getRotation());
    // Growth and pulse both write the scale, so the pulse waits until the umbrella is full size.
    // At 0.05 a call, growing from 0 takes about 20 calls.
    if (!_heldItemGrown) {
        const float s = _umbrella->getScale() + 0.05f;
        if (s >= 1.0f) {
            _umbrella->setScale(1.0f);
            _heldItemGrown = true;
        } else {
            _umbrella->setScale(s);
        }
    } else {
        // At the peak of the pulse the umbrella is 1.2 times as wide and 1.1 times as high.
        _umbrella->setScaleX(1 + 0.2f * _umbrellaScale);
        _umbrella->setScaleY(1 + 0.1f * _umbrellaScale);
    }
    if (!_umbrellaLost) return;
    _umbrellaLost = false;
    gx::Node* parent = getParent();
    // Without both parents there is no place to convert from or to, so the umbrella is simply
    // dropped.
    if (!parent || !_umbrella->getParent()) {
        _umbrella.reset();
        return;
    }
    const gx::Size size = _umbrella->getContentSize();
    const gx::Vec2 centre(size.width / 2, size.height / 2);
    // Position and rotation are taken while the umbrella still hangs on the zombie, since both
    // depend on its chain of parents. Removing it first would lose them.
    const gx::Vec2 at = parent->convertToNodeSpace(_umbrella->convertToWorldSpace(centre));
    float rotation = worldRotationOf(_umbrella.get()) - worldRotationOf(parent);
    // Summed rotations do not show a mirrored zombie, so facing left is corrected by half a turn.
    if (getScaleX() < 0) rotation -= 180;
    auto umbrella = _umbrella;
    umbrella->stopAllActions();
    umbrella->removeFromParentAndCleanup(false);
    umbrella->setPosition(gx::Vec2(0, 0));
    umbrella->setRotation(rotation);
    umbrella->setVisible(true);
    // The front graphics own the falling piece from here.
    if (auto front = FrontGraphicsHolder::getInstance()) front->addFallingItem(at, umbrella);
    _umbrella.reset();
}

void Zombie::playWingFlap() {
    playWingFlapSound();
}

// --------------------------------------------------------------- flights

bool Zombie::canFly() const {
    // False only for a zombie that should have a balloon and has none, either not created yet or
    // already gone.
    return !(_hasBalloon && !_balloon);
}

// Looks for the nearest landing span beyond the obstacle. A refill span tops up the flights,
// another span starts a flight to it, and without a usable one the zombie heads for a fly-away
// place.
void Zombie::tryFlyOverObstacle() {
    // The obstacle's edge is the far end of the jump area the zombie is in.
    const float x = getPositionX(), d = _moveTarget.x, obstacleX = _jumpTarget.x;
    const ZombieLandingSpan* nearest = nullptr;
    float nearestDistance = 2500;
    for (const auto& area : _landingSpans) {
        const gx::Vec2 o = area.origin;
        const float w = area.width;
        // A span the zombie is already over is no landing goal.
        if (o.x < x && x < o.x + w) continue;
        // An ordinary span must clear the obstacle's edge by _flightLimit. Going left with the
        // edge at 700 and a limit of 50, a span ending at 600 counts and one ending at 680 does
        // not.
        const float margin = area.refill ? 0.0f : _flightLimit;
        float distance;
        if (d < x && o.x + w <= obstacleX - margin)
            distance = x - (o.x + w);
        else if (d > x && obstacleX + margin <= o.x)
            distance = o.x - x;
        else
            continue;
        if (distance < nearestDistance) {
            nearestDistance = distance;
            nearest = &area;
        }
    }
    if (nearest && nearest->refill) {
        // Grants one flight but does not take off; the zombie uses it on a later call.
        if (_flightsLeft < 1) _flightsLeft = 1;
        return;
    }
    const bool able = canFly();
    if (nearest && able && _flightsLeft > 0) {
        _flightsLeft -= 1;
        // A boss is kept at one flight, so it does not run out.
        if (_flightsLeft < 1 && isBoss()) _flightsLeft = 1;
        startFlightGear();
        _isFlying = true;
        const gx::Vec2 o = nearest->origin;
        _flightTarget = gx::Vec2(std::round(o.x + nearest->width * randomUnit()), o.y);
        // Half of the jetpack flights go without extra thrust, the others get 60 to 90 frames,
        // which updateJetpack counts down.
        if (_hasJetpack && _jetpackFlying)
            _jetpackThrustFrames = randomUnit() < 0.5f ? 0.0f : std::floor(randomIntBetween(60, 90));
        _restartWobble = true;
        const gx::Vec2 here = getPosition();
        // For a higher target the path starts at the target's height above the zombie: from (100,
        // 50) to a height of 200 it starts at (100, 200), and the zombie climbs to meet it.
        _pathStart = _flightTarget.y > here.y ? gx::Vec2(x, _flightTarget.y) : here;
        _pathEnd = _flightTarget;
        const float top = std::max(_pathStart.y, _pathEnd.y) + 100 + 120 * randomUnit();
        const float midX = x + (x - _flightTarget.x) / 2;
        _pathControl1 = _pathControl2 = gx::Vec2(midX, top);
        return;
    }
    // Reached with no usable span or no flights left; a zombie that cannot fly stays where it is.
    if (!able) return;
    // Away to a fly-away place in the direction of the move target.
    std::shared_ptr<ZombieEscapePlaceInfo> place;
    float placeDistance = 10000;
    for (const auto& p : _flyAwayPlaces) {
        if (!p) continue;
        const float px = p->position.x;
        // Only places on the side of the move target count, so the zombie does not turn back to
        // leave.
        if (!((d < x && px <= x) || (d > x && px >= x))) continue;
        const float distance = std::fabs(px - x);
        if (distance < placeDistance) {
            placeDistance = distance;
            place = p;
        }
    }
    if (!place) return;
    startFlightGear();
    _isFlying = true;
    _jetpackThrustFrames = 0;
    _restartWobble = true;
    // Lets followFlightPath keep the gear on when the path ends; glide folds it later.
    _isGliding = true;
    const float top = std::max(getPositionY(), _flightTarget.y);
    const float spread = place->marked ? 0.0f : 100.0f;
    float tx = std::round(place->position.x + spread * (2 * randomUnit() - 1));
    const float ty = top + 100 + 80 * (2 * randomUnit() - 1);
    // Shifts the goal 100 back against the direction of travel: from 900 to a place at 400 it
    // becomes 500, before any scatter.
    tx += tx <= x ? 100.0f : -100.0f;
    _flightTarget = gx::Vec2(tx, ty);
    _pathStart = gx::Vec2(x, top + 100);
    _pathEnd = _flightTarget;
    // With both controls at the height of the higher end, the curve does not rise above that end.
    const float controlY = std::max(_pathEnd.y, top + 100);
    _pathControl1 = _pathControl2 = gx::Vec2(x, controlY);
}

// Turns horizontal progress along the path into a wanted height and steers there by vertical
// velocity alone; the sideways speed is left as found.
void Zombie::followFlightPath(float dt) {
    const float m = flightFrameMultiplier();
    const float x = getPositionX(), y = getPositionY();
    const float s = _pathStart.x, e = _pathEnd.x;
    float p = 0;
    bool ended = false, behind = false;
    // Progress is the share of the horizontal way covered: from 100 to 500, a zombie at 200 has
    // 0.25. Up to 10 behind the start still counts as 0; further back, the path is given up.
    if (e < s) {
        if (x <= e)
            ended = true;
        else if (x >= s + 10)
            behind = true;
        else if (x >= s)
            p = 0;
        else
            p = (x - s) / (e - s);
    } else {
        // If start and end share the same x, neither division is reached: the zombie is at the
        // end, behind, or at 0.
        if (x >= e)
            ended = true;
        else if (x <= s - 10)
            behind = true;
        else if (s < x)
            p = (x - s) / (e - s);
        else
            p = 0;
    }
    if (ended) {
        p = 1;
        if (_isFlying) {
            _isFlying = false;
            // A gliding zombie keeps its gear past the end of the path, since glide is to fold it.
            if (!_isGliding) stopFlightGear(false, false);
        } else if (_isSwimmingAway) {
            advanceSwimRoute();
        }
    } else if (behind) {
        p = 0;
        // Falling behind the start also cancels a glide, unlike reaching the end.
        if (_isFlying) {
            _isFlying = false;
            _isGliding = false;
            stopFlightGear(false, false);
        } else if (_isSwimmingAway) {
            advanceSwimRoute();
        }
    }
    // Only the heights of the control points matter here. With both ends at 200 and both controls
    // at 360, the height halfway is 320, three quarters of the way up.
    float h = cubicBezierValue(_pathStart.y, _pathControl1.y, _pathControl2.y, _pathEnd.y, p);
    if (_mainBody) {
        const b2Vec2 body = _mainBody->GetPosition();
        if (_isSwimmingAway) {
            // The stall position is in Box2D units, hence the factor 32. Less than 5 points of
            // sideways movement for more than 0.1 seconds counts as stuck, and the goal becomes 20
            // points above the body.
            if (std::fabs(body.x * 32 - _swimStallPosition.x * 32) >= 5) {
                _swimStallPosition = gx::Vec2(body.x, body.y);
                _swimStallTime = 0;
            } else {
                _swimStallTime += dt;
                if (_swimStallTime > 0.1f) h = body.y * 32 + 20;
            }
        } else {
            // Kept current outside swimming, so that a swim starts with a fresh stall timer.
            _swimStallPosition = gx::Vec2(body.x, body.y);
            _swimStallTime = 0;
        }
    }
    // The wobble around the path height.
    const int id = zombieId();
    const float span = std::fabs(e - s);
    // t1 and t2 are the lengths and a1 and a2 the offsets of the two wobble halves; c caps the
    // vertical speed. They are drawn on each call, but the first four are used only when a half
    // begins.
    float t1 = 0.5f + 0.1f * randomUnit(), t2 = 0.5f + 0.1f * randomUnit(), a1 = 30, a2 = 20, c = 4;
    // A boss flies like its ordinary twin.
    const int flyer = id == 800 ? 400 : id == 820 ? 420 : id == 840 ? 440 : id == 860 ? 460 : id;
    switch (flyer) {
    case 400:
        t1 = 0.3f + 0.3f * randomUnit();
        t2 = 0.5f + 0.3f * randomUnit();
        a1 = 30 + 60 * randomUnit();
        a2 = 10 + 5 * randomUnit();
        c = 6;
        break;
    case 420:
        t1 = 0.4f + 0.2f * randomUnit();
        t2 = 0.4f + 0.2f * randomUnit();
        a1 = 60;
        a2 = 10;
        c = 6;
        break;
    case 440:
        t1 = 0.4f + 0.2f * randomUnit();
        t2 = 0.5f + 0.3f * randomUnit();
        a1 = 30 + 40 * randomUnit();
        a2 = 10 + 5 * randomUnit();
        c = 6;
        break;
    case 460:
    case 3003:
        a1 = 50;
        a2 = span < 150 ? 50.0f : _restartWobble ? 100.0f : 10.0f;
        c = span >= 150 ? 11.0f : 7.0f;
        break;
    default:
        break;
    }
    if (_isSwimmingAway) c = 6;
    _maxClimbSpeed = c;
    if (_restartWobble) {
        _restartWobble = false;
        _wobbleTime = 0;
        _wobblePhase = false;
    }
    // The new half starts from the offset the last one aimed at, so the height does not jump
    // between halves.
    if (_wobbleDuration <= _wobbleTime) {
        const bool firstHalf = !_wobblePhase;
        _wobblePhase = !_wobblePhase;
        _wobbleTime = 0;
        _wobbleFrom = _wobbleTo;
        _wobbleTo = firstHalf ? a1 : a2;
        _wobbleDuration = firstHalf ? t1 : t2;
        _wobbleSpan = _wobbleTo - _wobbleFrom;
    }
    _wobbleTime += m * 0.016667f;
    // A cosine ease from the old offset to the new one: going from 20 to 60, it is at 40 after
    // half the time, slow at both ends.
    _wobbleOffset = _wobbleFrom + _wobbleSpan * (std::cos(_wobbleTime / _wobbleDuration * float(M_PI)) - 1) * -0.5f;
    const float k1 = std::pow(0.2f, 1 / m), k2 = std::pow(0.9f, 1 / m);
    const b2Vec2 v = _mainBody ? _mainBody->GetLinearVelocity() : b2Vec2(0, 0);
    // The gap to the wanted height acts as a pull, 0.03125 turning points into Box2D units, added
    // to most of the present speed. With a multiplier of 1, a gap of 100 adds 4.5 to 0.9 of v.y.
    float vy = ((h + _wobbleOffset) - y) * 60 * 0.12f * 0.03125f * k1 + k2 * v.y;
    // The cap applies upwards and downwards alike, so a distant path height cannot fling the
    // zombie.
    vy = std::max(-_maxClimbSpeed, std::min(_maxClimbSpeed, vy));
    setVelocity(v.x, vy);
}

void Zombie::glide() {
    const float m = flightFrameMultiplier();
    _glideFrames += m;
    // The gear folds at 50 frames, shortly before the brake below has faded out at 60.
    if (_glideFrames >= 50 && !_flightGearFolded) foldFlightGear();
    // Beyond 60 the factor below would turn negative and push the zombie down faster.
    if (_glideFrames > 60) _glideFrames = 60;
    if (!_mainBody) return;
    const float vy = _mainBody->GetLinearVelocity().y;
    // Gives back part of the falling speed: all of it at first, half at 30 frames (from -4 to -2),
    // nothing at 60. A rising zombie is left alone.
    if (vy < 0) addVelocity(0, -vy * (1 - _glideFrames / 60));
}

// ---------------------------------------------------------------- jetpack

void Zombie::startJetpackBoost() {
    if (_jetpackBoosting) return;
    // Adds up over calls made off the ground until landed resets it. More than 2 refuses the
    // boost, so it has to begin on the ground or just after leaving it.
    if (!isTouchingGround()) _airborneFrames += flightFrameMultiplier();
    if (_airborneFrames > 2 || !_mainBody) return;
    _jetpackBoostFrames = 0;
    const float bodyY = _mainBody->GetPosition().y;
    if (_bodyType == 60) {
        _jetpackBoostDuration = 18000;
        // In points this is 250 above the start, against 150 for other body types. The very long
        // duration means the height and landing, rather than the count, limit this boost.
        _jetpackBoostTargetY = bodyY + 7.8125f;
    } else {
        _jetpackBoostDuration = int(randomIntBetween(60, 180));
        _jetpackBoostTargetY = bodyY + 4.6875f;
    }
    _jetpackBoosting = true;
}

void Zombie::jetpackExhaust(const gx::Vec2& flamePoint, bool scaleByMultiplier) {
    if (!_jetpackFlame || !getParent() || !_mainBody) return;
    auto front = FrontGraphicsHolder::getInstance();
    if (!front) return;
    const gx::Vec2 at = getParent()->convertToNodeSpace(_jetpackFlame->convertToWorldSpace(flamePoint));
    const b2Vec2 v = _mainBody->GetLinearVelocity();
    // Changes Box2D units per second into points per frame at 60 frames: a speed of 6 becomes 3.2.
    gx::Vec2 velocity(v.x * 32 * 0.016667f, v.y * 32 * 0.016667f);
    if (scaleByMultiplier) velocity = velocity * flightFrameMultiplier();
    const float angle = (_frontLayer ? _frontLayer->getRotation() : 0.0f) - 90;
    front->addSparkSquareParticles(at, velocity, angle);
    // About one call in five adds a cloud to the sparks.
    if (randomUnit() < 0.2f) front->addMotorCloud(at, velocity, 0, angle);
}

// Without _jetpackFlying the jetpack only drives the boost begun by startJetpackBoost. Otherwise
// thrust, speed boost and flame follow the state of the flight.
void Zombie::updateJetpack() {
    const float m = flightFrameMultiplier();
    auto flameScale = [this](float delta, float cap) {
        if (!_jetpackFlame) return;
        float s = _jetpackFlame->getScale() + delta;
        if (s > cap) s = cap;
        if (s < 0) s = 0;
        _jetpackFlame->setScale(s);
    };
    if (!_jetpackFlying) {
        if (_jetpackBoosting) {
            flameScale(0.1f, _jetpackFlameMaxScale);
            jetpackExhaust(gx::Vec2(0, 0), false);
            if (_mainBody) {
                const float bodyY = _mainBody->GetPosition().y;
                // No push is given above the target height or at a rising speed of 8 and more, but
                // the flame burns until the frame count is used up.
                if (bodyY < _jetpackBoostTargetY && _mainBody->GetLinearVelocity().y < 8)
                    addVelocity(0, bodyY < _jetpackBoostTargetY - 40 ? 2.0f : 1.0f);
            }
            _jetpackBoostFrames += m;
            if (_jetpackBoostFrames >= float(_jetpackBoostDuration)) _jetpackBoosting = false;
        } else {
            flameScale(-0.1f, _jetpackFlameMaxScale);
        }
        return;
    }
    const float goal = _jetpackThrustFrames > 0 ? 1.0f : 0.0f;
    // Thrust moves by 0.03 a call and stops exactly at its goal, taking 34 calls from 0 to 1.
    if (_jetpackThrust < goal)
        _jetpackThrust = std::min(goal, _jetpackThrust + 0.03f);
    else
        _jetpackThrust = std::max(goal, _jetpackThrust - 0.03f);
    if ((_isFlying || _isGliding) && !_flightGearFolded) {
        startFlightGear();
        const bool thrust = _jetpackThrustFrames > 0;
        if (thrust) _jetpackThrustFrames -= m;
        // Builds up to 8 in 32 calls and dies away twice as fast in the branch below.
        _flightSpeedBoost = std::min(8.0f, _flightSpeedBoost + 0.25f);
        flameScale(0.1f, thrust ? 3.0f : _jetpackFlameMaxScale);
        jetpackExhaust(gx::Vec2(0, -5), true);
    } else {
        stopFlightGear(false, false);
        _flightSpeedBoost = std::max(0.0f, _flightSpeedBoost - 0.5f);
        _jetpackThrustFrames = 0;
        // The huge cap lets a flame grown to 3 by thrust shrink gradually; the normal cap could
        // snap it down at once.
        flameScale(-0.1f, 1e9f);
    }
}

// ---------------------------------------------------------------- balloon

void Zombie::updateBalloon() {
    if (!_balloon) return;
    const float m = flightFrameMultiplier();
    const float x = getPositionX(), y = getPositionY();
    // A boss (other than boss 20's piece) holds its balloon twice as far.
    const float big = isBoss() && _bodyType != 72 ? 2.0f : 1.0f;
    float dx = big * (_inSpawnHole ? 10.0f : _flightGearActive ? 20.0f : 30.0f);
    if (getScaleX() < 0) dx = -dx;
    const gx::Vec2 goal(x + dx, y + big * (_flightGearActive && !_inSpawnHole ? 140.0f : 90.0f));
    const gx::Vec2 at = _balloon->getPosition();
    // The share of the way covered grows with nearness: with a multiplier of 1 it is 0.15 from 40
    // points on and 0.3 at the goal. A balloon 100 away moves 15.
    float k = std::max(0.0f, std::min(1.0f, 1 - at.distance(goal) / 40));
    k = std::pow(0.15f * k + 0.15f, 1 / m);
    const gx::Vec2 next = at + (goal - at) * k;
    if (b2Body* body = _balloon->_body) {
        // Box2D does not allow moving a body while the world is stepping. The move is then left
        // out and the sprite stays with the body.
        if (!body->GetWorld()->IsLocked()) body->SetTransform(b2Vec2(next.x / 32, next.y / 32), 0);
        if (body->GetType() != b2_staticBody) {
            // The position is set by hand, so leftover speed would make the balloon drift between
            // updates.
            body->SetLinearVelocity(b2Vec2(0, 0));
            body->SetAngularVelocity(0);
        }
        _balloon->setPosition(body->GetPosition().x * 32, body->GetPosition().y * 32);
        // Box2D angles are in radians and run the opposite way to node rotations, hence the factor
        // and the sign.
        _balloon->setRotation(-body->GetAngle() * 180.0f / float(M_PI));
    } else {
        _balloon->setPosition(next);
    }
    if (_forearmSprite2 && getParent()) {
        // The rope's end is a point along the forearm, brought into the parent's space where the
        // balloon hangs.
        const gx::Vec2 hand = QMUtils::convertBetween(_forearmSprite2.get(), gx::Vec2(20 * big, 0), getParent());
        _balloon->updateRope(hand - gx::Vec2(0, 4 * big));
    }
    if (_balloon->_shotDown) dropGearWhenDown();
}

// --------------------------------------------------------- landing, blasts

void Zombie::landed(float impact) {
    Humanoid::landed(impact);
    // A landing during a jump leaves the boost running, as the same contact may be the take-off.
    if (!_jumping) _jetpackBoosting = false;
    _airborneFrames = 0;
    if (_levelHasWater) {
        // In a level with water only a swimmer touching ground outside the water is reset here;
        // other landings change nothing further.
        if (_inWater || !_isSwimmingAway) return;
        // Asks for the foot paths to be rebuilt, because startFlightGear replaced them with
        // swimming ones.
        stopFlightGear(false, true);
        _isSwimmingAway = false;
        _isFlying = _isGliding = false;
    } else if (!_jumping) {
        stopFlightGear(false, false);
        _isFlying = _isGliding = false;
    }
}

void Zombie::hitByBlast(float) {
    // The blast's push on the bodies is the level's; the zombie's side is
    // the end of a flight.
    if (_isFlying && !_dead && !_harpooned && !_immobilized) {
        // Both flags go together, so the zombie does not glide on. A glide whose path has already
        // ended has _isFlying false and is not broken off here.
        _isFlying = _isGliding = false;
        stopFlightGear(false, false);
    }
}
