/*
 * Starts, pauses and stops effects and a single music track through the audio engine. An effect
 * request passes a gate of settings and pause reasons, and a positional one also a screen test
 * that uses the last view transform; a refused request gives null. The music's handle, track
 * number and base volume are kept together for the pause, resume and volume calls. The player and
 * the layer below it are made on first use and held in static pointers until destroyInstance.
 */
#include "game/core/shell/SoundPlayer.h"

#include "engine/audio/AudioEngine.h"
#include "engine/math/Geometry.h"
#include "game/core/shell/Device.h"
#include "game/core/shell/GameSettings.h"
#include "game/core/shell/PauseManager.h"

using gx::experimental::AudioEngine;

namespace {

constexpr float kOnScreenMargin = 20.0f;

struct Track {
    const char* file;
    float volume;
};
// Tracks are numbered from 1, so track 3 is the entry at index 2, _music_map.mp3 at 0.55. A row
// put in the middle renumbers those after it.
constexpr Track kTracks[] = {{"_music_gameplay.mp3", 0.5f},       {"_music_drivethru.mp3", 0.4f},
                             {"_music_map.mp3", 0.55f},           {"_music_gameplay_beach.mp3", 0.5f},
                             {"_music_gameplay_snow.mp3", 0.4f},  {"_music_gameplay_city.mp3", 0.3f},
                             {"_music_gameplay_lagoon.mp3", 0.3f}};
constexpr int kTrackCount = sizeof(kTracks) / sizeof(kTracks[0]);

} // namespace

namespace qm {

void SoundSource::stop() {
    AudioEngine::stop(_audioId);
}

void SoundSource::setVolume(float volume) {
    AudioEngine::setVolume(_audioId, volume);
}

// The flag records only pauses made through this handle. Pausing all sounds does not touch it, so
// it still tells whether this one was paused on its own.
void SoundSource::setPaused(bool paused) {
    if (paused)
        AudioEngine::pause(_audioId);
    else
        AudioEngine::resume(_audioId);
    _paused = paused;
}

namespace {
std::shared_ptr<SoundWrapper>& wrapperInstance() {
    static std::shared_ptr<SoundWrapper> instance;
    return instance;
}
} // namespace

std::shared_ptr<SoundWrapper> SoundWrapper::getInstance() {
    std::shared_ptr<SoundWrapper>& instance = wrapperInstance();
    if (!instance) instance = qm_managed_allocator<SoundWrapper>::make();
    return instance;
}

void SoundWrapper::destroyInstance() {
    wrapperInstance().reset();
}

std::shared_ptr<SoundSource> SoundWrapper::play2d(const std::string& file, bool loop, float volume) {
    return std::make_shared<SoundSource>(AudioEngine::play2d(file, loop, volume));
}

void SoundWrapper::setAllPaused(bool paused) {
    if (paused)
        AudioEngine::pauseAll();
    else
        AudioEngine::resumeAll();
}

void SoundWrapper::stopAll() {
    AudioEngine::stopAll();
}

} // namespace qm

namespace {
std::shared_ptr<SoundPlayer>& playerInstance() {
    static std::shared_ptr<SoundPlayer> instance;
    return instance;
}
} // namespace

void SoundPlayer::destroyInstance() {
    playerInstance().reset();
    qm::SoundWrapper::destroyInstance();
}

std::shared_ptr<SoundPlayer> SoundPlayer::getInstance() {
    std::shared_ptr<SoundPlayer>& instance = playerInstance();
    if (!instance) {
        instance = qm_managed_allocator<SoundPlayer>::make();
        qm::SoundWrapper::getInstance();
    }
    return instance;
}

bool SoundPlayer::effectsAllowed() const {
    auto settings = GameSettings::getInstance();
    return settings->isSoundsEnabled() && !settings->areEffectsMuted() && !PauseManager::getInstance()->isPaused();
}

namespace {
std::function<void(const std::string&, float)>& effectObserver() {
    static std::function<void(const std::string&, float)> observer;
    return observer;
}
} // namespace

void SoundPlayer::setEffectObserver(std::function<void(const std::string&, float)> observer) {
    effectObserver() = std::move(observer);
}

// A closed gate gives null, but a sound the audio engine refuses still gives a handle, with the id
// -1.
std::shared_ptr<qm::SoundSource> SoundPlayer::startEffect(const std::string& file, bool loop, float volume) {
    if (effectObserver()) effectObserver()(file, volume);
    if (!effectsAllowed()) return nullptr;
    return qm::SoundWrapper::getInstance()->play2d(file, loop, volume);
}

std::shared_ptr<qm::SoundSource> SoundPlayer::playEffect(const std::string& file, float volume) {
    return startEffect(file, false, volume);
}

std::shared_ptr<qm::SoundSource> SoundPlayer::playLoopingEffect(const std::string& file, float volume) {
    return startEffect(file, true, volume);
}

std::shared_ptr<qm::SoundSource> SoundPlayer::playPositionalEffect(const std::string& file, gx::Vec2 position,
                                                                   float volume) {
    if (effectObserver()) effectObserver()(file, volume);
    if (!effectsAllowed() || !isPositionOnScreen(position, kOnScreenMargin)) return nullptr;
    return qm::SoundWrapper::getInstance()->play2d(file, false, volume);
}

std::shared_ptr<qm::SoundSource> SoundPlayer::playEffectAtPosition(const std::string& file, const gx::Vec2& position,
                                                                   float volume) {
    return playPositionalEffect(file, position, volume);
}

std::string SoundPlayer::getMusicFileName(int track) {
    return (track >= 1 && track <= kTrackCount) ? kTracks[track - 1].file : kTracks[0].file;
}

// A number outside 1 to 7 gets 1.0 here, while getMusicFileName falls back to the first track's
// file.
float SoundPlayer::getMusicBaseVolume(int track) {
    return (track >= 1 && track <= kTrackCount) ? kTracks[track - 1].volume : 1.0f;
}

void SoundPlayer::playMusic(int track) {
    // With music switched off the request is dropped and not remembered: _currentTrack keeps its
    // value, so the track has to be asked for again later.
    if (!GameSettings::getInstance()->isMusicEnabled()) return;
    if (track == 0) {
        stopMusic();
        return;
    }
    if (track == _currentTrack) return;
    if (_music) {
        // Dropping the handle alone would leave the old track sounding under the new one.
        _music->stop();
        _music.reset();
    }
    _currentTrack = track;
    _music = qm::SoundWrapper::getInstance()->play2d(getMusicFileName(track), true, 1.0f);
    _baseMusicVolume = getMusicBaseVolume(track);
    _music->setVolume(_baseMusicVolume);
}

void SoundPlayer::stopMusic() {
    if (_music) {
        _music->stop();
        _music.reset();
    }
    // Without this, playMusic would take the same track for already running and not start it
    // again.
    _currentTrack = 0;
}

void SoundPlayer::pauseMusic() {
    if (_currentTrack != 0 && _music) _music->setPaused(true);
}

void SoundPlayer::resumeMusic() {
    if (_currentTrack != 0 && _music && GameSettings::getInstance()->isMusicEnabled()) _music->setPaused(false);
}

// The ratio applies to the track's base volume, not to the current one, so calls do not add up:
// track 1 (base 0.5) plays at 0.25 for a ratio of 0.5, and a ratio of 1 brings back 0.5.
void SoundPlayer::setMusicVolumeRatio(float ratio) {
    if (_music) _music->setVolume(_baseMusicVolume * ratio);
}

void SoundPlayer::setAllPaused(bool paused) {
    qm::SoundWrapper::getInstance()->setAllPaused(paused);
    // Resuming everything must not bring back music that was paused on its
    // own (switched off in the settings): it stays paused.
    if (!paused && _music && (_music->isPaused() || !GameSettings::getInstance()->isMusicEnabled()))
        AudioEngine::pause(_music->getAudioId());
}

void SoundPlayer::stopAllSounds() {
    // The music is stopped on its own first so that its handle and track number are cleared too;
    // stopAll leaves both as they are.
    stopMusic();
    qm::SoundWrapper::getInstance()->stopAll();
}

void SoundPlayer::onLoaderEntered() {
    qm::SoundWrapper::getInstance()->onLoaderEntered();
}

void SoundPlayer::setViewTransform(const gx::Vec2& offset, float scale) {
    _viewOffset = offset;
    _viewScale = scale;
}

// Scales the point and tests it against the screen, widened by the margin and shifted for the
// offset and for scaling about the centre. With width 1000, scale 0.5, margin 20 and no offset,
// the area spans x from -270 to 770, so p.x may run from -540 to 1540. Before the first
// setViewTransform the scale is 0: every point lands on the origin, which lies inside, and passes.
bool SoundPlayer::isPositionOnScreen(const gx::Vec2& p, float m) const {
    const gx::Size screen = getScreenSize();
    const float w = screen.width, h = screen.height, s = _viewScale;
    const gx::Rect area(-_viewOffset.x - m - (w - w * s) / 2, -_viewOffset.y - m - (h - h * s) / 2, w + 2 * m,
                        h + 2 * m);
    return area.containsPoint(gx::Vec2(s * p.x, s * p.y));
}
