#pragma once

// All game audio: effects (subject to the sound setting, the effects mute of
// a scene change and the pause reasons) and the music track of each scene.
// Every started sound is handed out as a qm::SoundSource handle; dropping a
// handle does not stop its sound.

#include "engine/math/Vec2.h"
#include "engine/scene/Node.h"
#include "game/core/shell/Allocators.h"

#include <functional>
#include <memory>
#include <string>

namespace qm {

class SoundSource {
public:
    explicit SoundSource(int audioId) : _audioId(audioId) {}
    void stop();
    void setVolume(float volume);
    void setPaused(bool paused);
    bool isPaused() const { return _paused; }
    // -1 when the audio engine refused the sound.
    int getAudioId() const { return _audioId; }

private:
    int _audioId;
    bool _paused = false;
};

// The thin layer over the engine's audio engine.
class SoundWrapper : public QMBase<gx::Node> {
public:
    static std::shared_ptr<SoundWrapper> getInstance();
    // Lets go of the layer; the next use makes a new one.
    static void destroyInstance();
    std::shared_ptr<SoundSource> play2d(const std::string& file, bool loop, float volume);
    void setAllPaused(bool paused);
    void stopAll();
    void onLoaderEntered() {}
    void update(float) override {}
};

} // namespace qm

class SoundPlayer {
public:
    static std::shared_ptr<SoundPlayer> getInstance();
    // Lets go of the player and its layer (the end of a run of the game in a
    // process that starts it again); the next use makes them again.
    static void destroyInstance();

    // Empty when nothing was started (sounds off, effects muted, paused).
    std::shared_ptr<qm::SoundSource> playEffect(const std::string& file, float volume);
    std::shared_ptr<qm::SoundSource> playLoopingEffect(const std::string& file, float volume);
    // Only when the position is on screen with a margin of 20 points.
    std::shared_ptr<qm::SoundSource> playPositionalEffect(const std::string& file, gx::Vec2 position, float volume);
    std::shared_ptr<qm::SoundSource> playEffectAtPosition(const std::string& file, const gx::Vec2& position,
                                                          float volume);

    // Track 0 stops the music; the current track keeps playing.
    void playMusic(int track);
    void stopMusic();
    void pauseMusic();
    void resumeMusic();
    void setMusicVolumeRatio(float ratio);
    static std::string getMusicFileName(int track);
    static float getMusicBaseVolume(int track);
    int getCurrentTrack() const { return _currentTrack; }
    std::shared_ptr<qm::SoundSource> getMusic() const { return _music; }

    // Pauses or resumes every sound; music that was paused on its own stays
    // paused.
    void setAllPaused(bool paused);
    void stopAllSounds();

    void setViewTransform(const gx::Vec2& offset, float scale);
    bool isPositionOnScreen(const gx::Vec2& position, float margin) const;

    // Told of every effect the game asks for (file, volume), whether or not
    // it sounds; for tests and diagnostics. An empty function removes it.
    // test-only: tests and diagnostics hear which effects were asked for
    static void setEffectObserver(std::function<void(const std::string&, float)> observer);

    void onNextSceneSheetsLoaded() {}
    void onLoaderEntered();
    // Static: the gameplay scene may go after the player itself.
    static void onGameSceneDestroyed() {}

protected:
    SoundPlayer() = default;

private:
    bool effectsAllowed() const;
    std::shared_ptr<qm::SoundSource> startEffect(const std::string& file, bool loop, float volume);

    float _viewScale = 0;
    gx::Vec2 _viewOffset;
    float _baseMusicVolume = 0;
    std::shared_ptr<qm::SoundSource> _music;
    int _currentTrack = 0;
};
