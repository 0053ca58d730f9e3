#pragma once

// The player's jetpack: holding the jump input in the air starts a flight
// that pushes the player up until the fuel of the flight series runs out;
// landing refuels. Heat builds while flying and raises the maximum running
// speed. The city jetpack has more fuel, a weaker speed bonus, its own
// sounds, a thrust that fades near the level's ceiling, and a hover after
// each flight that slows the fall.
//
// The player runs `step` once per control step, after its movement; it hands
// the jetpack the character it moves and the tilt terms of its upper body.

#include "engine/math/Vec2.h"

#include <memory>

class Actor;
class PlayerControls;
struct JetpackInfo;
namespace gx {
class Sprite;
}
namespace qm {
class SoundSource;
}

// The upper-body terms the jetpack moves (degrees and points).
struct JetpackPose {
    float runningSway = 0;
    float flightLean = 0;
    float flightLegLift = 0;
    // The upper body's rotation: the direction of the exhaust.
    float upperBodyRotation = 0;
};

class PlayerJetpack {
public:
    // The tuning of a level run: the normal jetpack, or the city jetpack with
    // its catalogue values (fly time, power, heat limit) when given.
    void configure(bool cityJetpack, const JetpackInfo* cityInfo, float ceilingY);

    // One control step. `touchDy` is the touch's height over the body under
    // touch controls; `emitter` the flame's exhaust point in the space of the
    // player's parent; `flame` the flame sprite (may be null).
    void step(Actor& actor, PlayerControls* controls, JetpackPose& pose, float touchDy, const gx::Vec2& emitter,
              gx::Sprite* flame);

    // Starts the flight: the feet of a figure return to their rest pose.
    void startFlying(Actor& actor);
    void stopFlying(const Actor& actor);
    void endHover(const Actor& actor);
    // The feet touched ground: fuel for a new flight series, no boost.
    void landed();
    // A level action area: refuel and boost the next flight.
    void refuelWithBoost();

    // Tuning.
    bool _hasCityJetpack = false;
    float _jetpackFuelCapacity = 60;
    int _jetpackHeatLimit = 20;
    float _jetpackHeatFactor = 0.5f;
    float _ceilingY = 0;

    // Flight state.
    bool _isFlying = false;
    bool _hasJetpackFuel = false;
    float _jetpackThrustRamp = 0;
    float _jetpackFuelUsed = 0;
    float _jetpackHeat = 0;
    float _maxRiseSpeed = 0;
    bool _jetpackBoost = false;
    float _hoverTime = 1000;
    float _jetpackFlameScale = 0;
    int _particleCounter = 0;
    float _jetpackVolume = 1.0f;
    float thrustLevel = 0;
    float thrustHoldTime = 0;
    std::shared_ptr<qm::SoundSource> jetpackLoopSound;

    // Steps of the flight that have passed (for diagnostics and tests).
    int flightSteps = 0;

private:
    void exhaust(const Actor& actor, const gx::Vec2& emitter, float angle, bool hover);
    void setFlameScale(gx::Sprite* flame) const;
};
