#pragma once

// An invisible node at a place of the level that plays one looping ambient
// sound: full volume near it, fading out across a ring inside its radius,
// paused beyond. The level tick updates the emitters made with
// `updatedByLevel` for the player's position; a theme updates its others for
// its own listener. The level stops them all when it goes.

#include "game/core/shell/Allocators.h"

#include <memory>
#include <string>

namespace qm {
class SoundSource;
}

class SoundEmitter : public QMBase<gx::Node> {
public:
    // The file looping at volume 0, paused until the first update. The caller
    // places it. Empty only when the node cannot be made.
    static std::shared_ptr<SoundEmitter> create(const std::string& file, bool updatedByLevel, float volume,
                                                float radius, float fadeWidth);
    bool init() override;
    bool initWithSound(const std::string& file, bool updatedByLevel, float volume, float radius, float fadeWidth);

    // Volume and paused state for a listener at `listener` (points); nothing
    // without a sound.
    void updateVolumeForListener(const gx::Vec2& listener);
    // Stops the sound and forgets it; nothing without a sound.
    void stopSound();

    std::shared_ptr<qm::SoundSource> _sound;
    float _volume = 0.0f;
    // Beyond this distance (points) the sound is paused.
    float _radius = 0.0f;
    // Width of the fading ring inside the radius (points).
    float _fadeWidth = 0.0f;
    bool _updatedByLevel = true;
    // The volume last set (for the HUD of a debug build and the tests).
    float _currentVolume = 0.0f;
};
