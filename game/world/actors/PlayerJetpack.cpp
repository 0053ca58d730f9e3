/*
 * Turns a held jump input into lift, and works out the fuel, heat, lean, flame, sound and
 * particles that go with it. `step` drives the rest: a thrust ramp calls `startFlying` or
 * `stopFlying`, and `_isFlying` then picks the powered branch or the coasting branch, where the
 * city jetpack may hover. Fuel spent in flight comes back through `landed` or `refuelWithBoost`,
 * so one of them has to run between flight series. `configure` sets the limits that fuel, heat and
 * height are measured against.
 */
#include "game/world/actors/PlayerJetpack.h"

#include "engine/scene/Sprite.h"
#include "game/world/actors/Actor.h"
#include "game/world/actors/Humanoid.h"
#include "game/catalogues/equipment/ItemsInfo.h"
#include "game/core/shell/GameUtils.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/world/actors/PlayerControls.h"
#include "game/core/shell/FPSManager.h"
#include "game/world/stage/FrontGraphicsHolder.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

namespace {

float effectVolume(const Actor& actor) {
    return actor._inWater ? 0.15f : 0.25f;
}

std::shared_ptr<qm::SoundSource> play(const char* file, float volume) {
    return SoundPlayer::getInstance()->playEffect(file, volume);
}

int playerJetpackRoundHalfAway(float value) {
    return static_cast<int>(std::round(value));
}

} // namespace

void PlayerJetpack::configure(bool cityJetpack, const JetpackInfo* cityInfo, float ceilingY) {
    _hasCityJetpack = cityJetpack;
    // The defaults are written first, so a city jetpack without catalogue info still gets 300
    // fuel, and a second call keeps no tuning from the earlier one.
    _jetpackHeatLimit = 20;
    _jetpackHeatFactor = cityJetpack ? 0.2f : 0.5f;
    _jetpackFuelCapacity = cityJetpack ? 300.0f : 60.0f;
    _ceilingY = ceilingY;
    if (cityJetpack && cityInfo) {
        _jetpackFuelCapacity = cityInfo->flightTime;
        _jetpackHeatFactor = cityInfo->power;
        _jetpackHeatLimit = cityInfo->boostFrames;
    }
    // A heat limit of 0 would divide the speed bonus by zero: one frame.
    if (_jetpackHeatLimit < 1) _jetpackHeatLimit = 1;
}

void PlayerJetpack::startFlying(Actor& actor) {
    // `step` calls this again on each step while the ramp is above 5; the guard keeps the start
    // sound from repeating.
    if (_isFlying) return;
    _isFlying = true;
    if (auto* figure = dynamic_cast<Humanoid*>(&actor)) figure->returnFeetToRest();
    const float v = effectVolume(actor);
    play("item_jetpack_start.aifc", v);
    // A city jetpack restarted during its hover still owns a running loop and keeps it instead of
    // layering a second one.
    if (!jetpackLoopSound) {
        if (_hasCityJetpack) {
            _jetpackVolume = 0.35f;
            jetpackLoopSound = SoundPlayer::getInstance()->playLoopingEffect("item_jetpack_mk2-2_loop.aifc", 0.35f);
        } else {
            _jetpackVolume = 0.25f;
            jetpackLoopSound = SoundPlayer::getInstance()->playLoopingEffect("item_jetpack_loop.aifc", v);
        }
    }
}

void PlayerJetpack::stopFlying(const Actor& actor) {
    if (!_isFlying) return;
    _isFlying = false;
    const float v = effectVolume(actor);
    if (_hasCityJetpack) {
        // The loop carries on through the hover.
        play("item_jetpack_mk2-1_stop.aifc", v);
        return;
    }
    play("item_jetpack_stop.aifc", v);
    if (jetpackLoopSound) jetpackLoopSound->stop();
    jetpackLoopSound.reset();
}

// Stops the loop that `stopFlying` left running for the city jetpack. Clearing the handle lets the
// next `startFlying` create a new loop.
void PlayerJetpack::endHover(const Actor& actor) {
    if (jetpackLoopSound) jetpackLoopSound->stop();
    jetpackLoopSound.reset();
    play("item_jetpack_mk2-1_stop.aifc", effectVolume(actor));
}

void PlayerJetpack::landed() {
    _hasJetpackFuel = true;
    _jetpackFuelUsed = 0;
    _jetpackBoost = false;
}

void PlayerJetpack::refuelWithBoost() {
    // `landed` clears the boost, so the flag has to be set after it.
    landed();
    _jetpackBoost = true;
}

void PlayerJetpack::setFlameScale(gx::Sprite* flame) const {
    if (!flame) return;
    // The flame shrinks towards half size as fuel is spent: with 30 of 60 used, q is 0.5 and the
    // factor 0.75. A capacity of zero counts as an empty tank.
    const float q = _jetpackFuelCapacity > 0 ? _jetpackFuelUsed / _jetpackFuelCapacity : 1.0f;
    flame->setScale(_jetpackFlameScale * ((1 - q) * 0.5f + 0.5f));
}

void PlayerJetpack::exhaust(const Actor& actor, const gx::Vec2& emitter, float angle, bool hover) {
    std::shared_ptr<FrontGraphicsHolder> effects = FrontGraphicsHolder::getInstance();
    b2Body* body = actor._mainBody;
    if (!effects || !body) return;
    const float f = FPSManager::getInstance()->getFrameMultiplier();
    const b2Vec2 bodyVelocity = body->GetLinearVelocity();
    const gx::Vec2 v(bodyVelocity.x * 32 * 0.016667f * f, bodyVelocity.y * 32 * 0.016667f * f);
    const bool underWater = actor._levelHasWater && emitter.y < actor._waterSurfaceY;
    const float q = _jetpackFuelCapacity > 0 ? _jetpackFuelUsed / _jetpackFuelCapacity : 1.0f;
    auto ringDue = [&] {
        // Rings thin out as the fuel goes: at a frame multiplier of 1 the spacing is 8 with a full
        // tank and 16 with an empty one. At a multiplier of 2 it halves, as there are fewer steps
        // to count.
        const int spacing = playerJetpackRoundHalfAway((playerJetpackRoundHalfAway(8 * q) + 8) / f);
        const int before = _particleCounter++;
        if (before < spacing) return false;
        _particleCounter = 0;
        return true;
    };
    if (hover) {
        if (!_hasCityJetpack) return;
        if (underWater) {
            if (randomUnit() < 0.2f)
                effects->addAirBubbleBurst(emitter, static_cast<int>(randomIntBetween(0, 1)), v, angle - 90);
        } else if (ringDue()) {
            effects->addJetpackRing(emitter, v, false, angle - 90);
        }
        return;
    }
    if (underWater) {
        // With less than a quarter of the fuel left, bursts carry 0 or 1 bubbles instead of 1 or
        // 2.
        const int n = static_cast<int>(1 - q < 0.25f ? randomIntBetween(0, 1) : randomIntBetween(1, 2));
        if (randomUnit() < 0.2f) effects->addAirBubbleBurst(emitter, n, v, angle - 90);
    } else if (_hasCityJetpack) {
        if (ringDue()) effects->addJetpackRing(emitter, v, false, angle - 90);
    } else {
        const bool low = 1 - q < 0.25f;
        if (randomUnit() < (low ? 0.4f : 0.8f)) effects->addSparkSquareParticles(emitter, v, angle - 90);
        if (randomUnit() < (low ? 0.1f : 0.2f)) effects->addMotorCloud(emitter, v, 0, angle);
    }
}

void PlayerJetpack::step(Actor& actor, PlayerControls* controls, JetpackPose& pose, float touchDy,
                         const gx::Vec2& emitter, gx::Sprite* flame) {
    const float f = FPSManager::getInstance()->getFrameMultiplier();
    b2Body* body = actor._mainBody;
    const bool inWater = actor._inWater;

    // 1. The thrust ramp: the jump input held in the air for more than five
    //    frames starts a flight.
    if (actor._hasJetpack) {
        const bool held = controls && controls->isJumpHeld();
        if (actor._groundedRecently) {
            _jetpackThrustRamp -= 2 * f;
            if (_jetpackThrustRamp < 0) {
                _jetpackThrustRamp = 0;
                stopFlying(actor);
            }
        } else if (held && _hasJetpackFuel && !actor._stunned) {
            // At a multiplier of 1 the sixth held step reaches 6 and starts the flight. The cap
            // bounds the run-down: after release the ramp goes 4, 2, 0, and the fourth step falls
            // below zero and stops the flight.
            _jetpackThrustRamp = std::min(6.0f, _jetpackThrustRamp + f);
            if (_jetpackThrustRamp > 5) startFlying(actor);
        } else {
            _jetpackThrustRamp -= 2 * f;
            if (_jetpackThrustRamp < 0) {
                _jetpackThrustRamp = 0;
                stopFlying(actor);
            }
        }
    }

    const b2Vec2 velocity = body ? body->GetLinearVelocity() : b2Vec2(0, 0);
    if (_isFlying) {
        ++flightSteps;
        pose.runningSway *= 0.7f;
        if (!inWater) {
            const float k = std::min(std::max(std::fabs(velocity.x) / 20, 0.0f), 1.0f);
            pose.flightLean += 1;
            // Each step adds 1, then pulls a fifth of the way back once past the limit, so the
            // lean settles 4 above it: at speed 10 the limit is 10 and the lean nears 14.
            if (pose.flightLean > 20 * k) pose.flightLean += (20 * k - pose.flightLean) * 0.2f;
        }
        thrustLevel = std::min(1.0f, thrustLevel + 0.1f * f);
        thrustHoldTime = 30;
        _jetpackHeat = std::min(static_cast<float>(_jetpackHeatLimit), _jetpackHeat + f);
        _jetpackFuelUsed += inWater ? 0.5f * f : f;
        // Running dry doesn't end the flight at once; it blocks the ramp, which then runs down as
        // if the input were released.
        if (_jetpackFuelUsed >= std::floor(_jetpackFuelCapacity)) _hasJetpackFuel = false;

        if (_maxRiseSpeed == 0) _maxRiseSpeed = 8;
        // The boost lifts the cap to 14 below height 250. Above that it sinks back to 8 by 0.2 a
        // step, about 30 steps at a multiplier of 1.
        if (_jetpackBoost && actor.getPositionY() < 250) {
            _maxRiseSpeed = 14;
        } else if (_maxRiseSpeed < 8) {
            _maxRiseSpeed = std::min(8.0f, _maxRiseSpeed + 0.2f * f);
        } else if (_maxRiseSpeed > 8) {
            _maxRiseSpeed = std::max(8.0f, _maxRiseSpeed - 0.2f * f);
        }

        const bool touch = controls && controls->touchControlsMode;
        // A touch 50 above the body gives half input; one below it gives none, leaving just the
        // small base thrust.
        const float input = touch ? std::max(touchDy / 100, 0.0f) : 1.0f;
        float acc = touch ? 0.5f : 0.8f;
        if (velocity.y < 0) acc *= 3;
        float base = 0.02f;
        const float y = actor.getPositionY();
        if (_hasCityJetpack && y > _ceilingY - 170) {
            // Thrust fades over 80 units: full at 170 below the ceiling, half at 130 below, none
            // from 90 below.
            const float r = std::min(std::max(1 - (y - (_ceilingY - 170)) / 80, 0.0f), 1.0f);
            acc *= r;
            base = 0.02f * r;
        }
        float cap = _maxRiseSpeed;
        if (inWater) {
            acc *= 0.5f;
            cap = _maxRiseSpeed * 0.75f;
        }
        actor.addVelocity(0, (base + input * acc) * f);
        if (body && body->GetType() != b2_staticBody) {
            // The velocity is read again because `addVelocity` has changed it since the copy at
            // the top.
            const b2Vec2 now = body->GetLinearVelocity();
            if (now.y > cap) {
                body->SetLinearVelocity(b2Vec2(now.x, cap));
                if (now.x != 0 || cap != 0) body->SetAwake(true);
            }
        }
        _jetpackFlameScale = std::min(1.0f, _jetpackFlameScale + 0.1f);
        setFlameScale(flame);
        exhaust(actor, emitter, pose.upperBodyRotation, false);
        if (pose.flightLegLift < 8) pose.flightLegLift += f;
        _hoverTime = 0;
    } else {
        bool hovering = false;
        if (_hasCityJetpack) {
            _hoverTime += f;
            const float limit = inWater ? 50.0f : 30.0f;
            const float fade = inWater ? 8.0f : 30.0f;
            // The time starts at 1000, so there is no hover before the first flight; flying resets
            // it to 0.
            if (_hoverTime >= limit) {
                _hoverTime = limit;
            } else {
                // The 2.1 margin is wide enough that steps of up to 2 can't jump over the end of
                // the hover.
                if (_hoverTime >= limit - 2.1f) endHover(actor);
                const float vy = body ? body->GetLinearVelocity().y : 0.0f;
                // Cancels a shrinking share of the fall: half of it at time 15 out of water. In
                // water the braking is gone after 8, though the hover lasts until 50.
                if (vy <= 0) actor.addVelocity(0, -vy * (1 - std::min(_hoverTime, fade) / fade));
                hovering = true;
            }
        }
        if (thrustHoldTime > 0)
            thrustHoldTime -= f;
        else
            thrustLevel = std::max(0.0f, thrustLevel - 0.02f * f);
        if (!inWater) pose.flightLean = std::max(0.0f, pose.flightLean - 0.3f);
        _jetpackHeat = std::max(0.0f, _jetpackHeat - f);
        if (pose.flightLegLift > 0) pose.flightLegLift -= f;
        if (hovering) exhaust(actor, emitter, pose.upperBodyRotation, true);
        if (!(_hasCityJetpack && hovering)) _jetpackFlameScale = std::max(0.0f, _jetpackFlameScale - 0.1f);
        setFlameScale(flame);
    }

    if (inWater) {
        // A cosine ease from 0 to 15 degrees: thrust level 0.5 gives 7.5. Below a sideways speed
        // of 1 the target shrinks with the speed, so a still swimmer stays upright.
        float target = 15 * (1 - std::cos(static_cast<float>(M_PI) * thrustLevel)) / 2;
        const float vx = body ? std::fabs(body->GetLinearVelocity().x) : 0.0f;
        if (vx < 1) target *= vx;
        pose.flightLean += (target - pose.flightLean) * 0.1f;
    }
    // At full heat the default tuning gives 1.5 for the normal jetpack and 1.2 for the city one.
    actor._speedFactorA = 1 + (_jetpackHeat / static_cast<float>(_jetpackHeatLimit)) * _jetpackHeatFactor;
}
