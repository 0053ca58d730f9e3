// The snow's weather: between pauses a band of wind crosses the level, most
// often from left to right, leaning the decorations and blowing the flakes
// it passes and sounding once as it nears the player; snow falls from the
// top of the level all the while and finished flakes are cleared in
// batches.

#include "game/level/themes/Catch_snow.h"

#include "game/world/actors/Actor.h"
#include "game/data/save/GameState.h"
#include "game/core/shell/GameUtils.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/world/stage/Box2dParticle.h"
#include "game/core/shell/FPSManager.h"
#include "game/world/stage/FrontGraphicsHolder.h"
#include "game/level/themes/LevelBgItem.h"

#include <algorithm>

namespace {

// The band moves 15 points a frame at full strength.
constexpr float kGustSpeed = 15.0f;
// The sound plays as the front comes this near the player.
constexpr float kSoundDistance = 350.0f;
constexpr float kSnowflakeInterval = 8.0f;
constexpr float kCleanupInterval = 30.0f;
// Pushes go out on every fifth frame.
constexpr int kPushInterval = 5;

} // namespace

void Catch_snow::startWindGust() {
    if (_gustActive) return;
    _gustActive = true;
    _windCountdown = randomIntBetween(300, 600);
    // The band starts one previous width outside the level.
    _gustToRight = true;
    _gustFront = _levelMin.x - _gustWidth;
    if (randomUnit() < 0.2f) {
        _gustToRight = false;
        _gustFront = _levelMax.x + _gustWidth;
    }
    _gustStrength = 0.5f + 0.5f * randomUnit();
    _gustWidth = randomIntBetween(300, 600);
    _windSoundPlayed = false;
}

void Catch_snow::levelTick(float dt) {
    CatchLevel::levelTick(dt);
    const float multiplier = FPSManager::getInstance()->getFrameMultiplier();
    const float L = _levelMin.x;
    const float R = _levelMax.x;

    if (_gustActive) {
        if (_gustToRight) {
            _gustFront += kGustSpeed * _gustStrength;
            if (_gustFront > R) _gustActive = false;
        } else {
            _gustFront -= kGustSpeed * _gustStrength;
            if (_gustFront < L - _gustWidth) _gustActive = false;
        }
        if (!_windSoundPlayed && !_actors.empty() && _actors.front()) {
            const float p = _actors.front()->getPositionX();
            if (_gustToRight ? _gustFront > p - kSoundDistance : _gustFront < p + kSoundDistance) {
                _windSoundPlayed = true;
                const float r = randomUnit();
                const char* sound = r < 0.33f   ? "env_snow_wind_1.aifc"
                                    : r < 0.66f ? "env_snow_wind_2.aifc"
                                                : "env_snow_wind_3.mp3";
                SoundPlayer::getInstance()->playEffect(sound, 0.25f);
            }
        }
        if (GameState::getInstance()->isFrameInterval(kPushInterval)) {
            const float from = _gustFront;
            const float to = _gustFront + _gustWidth;
            for (const auto& flake : _snowflakes) {
                if (!flake || flake->isDead()) continue;
                const float x = flake->getPositionX();
                if (x > from && x < to) flake->startGust(_gustToRight, _gustStrength);
            }
            for (const auto& item : _backgroundItems) {
                if (!item) continue;
                const float x = item->getPositionX();
                if (x > from && x < to) item->startWindGust(_gustToRight, _gustStrength);
            }
        }
    } else {
        _windCountdown -= multiplier;
        if (_windCountdown <= 0) startWindGust();
    }

    // The countdowns run down in the frame that restarts them, so that a
    // flake comes every 8th frame and the clean-up every 30th (counting
    // down only in the frames after would make them every 9th and 31st).
    if (_snowflakeCountdown <= 0) {
        _snowflakeCountdown = kSnowflakeInterval;
        if (auto holder = FrontGraphicsHolder::getInstance())
            if (auto flake = holder->addSnowflake(gx::Vec2(L + (R - L) * randomUnit(), _levelMax.y + 10)))
                _snowflakes.push_back(flake);
    }
    _snowflakeCountdown -= multiplier;

    if (_snowflakeCleanupCountdown <= 0) {
        _snowflakeCleanupCountdown = kCleanupInterval;
        _snowflakes.erase(std::remove_if(_snowflakes.begin(), _snowflakes.end(),
                                         [](const std::shared_ptr<Box2dParticle>& flake) {
                                             if (!flake) return true;
                                             if (!flake->isDead()) return false;
                                             flake->_removeRequested = true;
                                             return true;
                                         }),
                          _snowflakes.end());
    }
    _snowflakeCleanupCountdown -= multiplier;
}
