/*
 * Turns calls by file name into calls on three process-wide objects: a manager for the background
 * music, a sound engine for effects, and a buffer manager that yields a sound id for a file. The
 * constructor, reached through sharedEngine(), fills those pointers, and the playback methods use
 * them unchecked, so sharedEngine() has to run before them and again after end(). An effect passes
 * from the missing-file report to the buffer lookup and then, if an id came back, to the sound
 * engine.
 */
#include "engine/audio/SimpleAudioEngine.h"

#include "engine/audio/linux/SXAudioManager.h"
#include "engine/audio/linux/SXSoundEngine.h"
#include "engine/audio/linux/SXSoundSource.h"

#include "engine/base/ResourceReport.h"
#include "engine/files/FileUtils.h"

#include <mutex>

namespace gx {

namespace {
// Guards creation and teardown only. The playback methods read the pointers below without it, so a
// caller must not run end() while another thread is inside one of them.
std::mutex s_engineMutex;
SimpleAudioEngine* s_sharedEngine = nullptr;
SXAudioManager* s_audioManager = nullptr;
SXSoundEngine* s_soundEngine = nullptr;
SXBufferManager* s_bufferManager = nullptr;

// A sound that resolves nowhere is reported once as a sound; the caller then
// holds a quiet scope, so the file lookup of the load below does not report
// the same name again as a file.
void reportIfMissing(const std::string& filePath) {
    // The strict check comes first, so outside strict mode no file lookup is spent here.
    if (ResourceReport::isStrict() && !FileUtils::getInstance()->isFileExist(filePath))
        ResourceReport::reportMissing(ResourceKind::Sound, filePath);
}
} // namespace

SimpleAudioEngine* SimpleAudioEngine::sharedEngine() {
    std::lock_guard<std::mutex> lock(s_engineMutex);
    if (!s_sharedEngine) s_sharedEngine = new SimpleAudioEngine();
    return s_sharedEngine;
}

SimpleAudioEngine::SimpleAudioEngine() {
    _mute = false;
    _enabled = true;
    // The order matters: the sound engine is obtained from the manager, and the buffer manager is
    // built on the sound engine. sharedEngine() holds s_engineMutex during all this, and that
    // mutex is not recursive, so nothing called from here may call sharedEngine() again.
    s_audioManager = SXAudioManager::sharedManager();
    s_soundEngine = s_audioManager->soundEngine();
    s_bufferManager = new SXBufferManager(s_soundEngine);
}

SimpleAudioEngine::~SimpleAudioEngine() = default;

void SimpleAudioEngine::end() {
    std::lock_guard<std::mutex> lock(s_engineMutex);
    s_audioManager = nullptr;
    // The buffer manager holds the sound engine: let it go before the manager takes the engine down.
    if (s_bufferManager) s_bufferManager->release();
    s_bufferManager = nullptr;
    SXAudioManager::end();
    s_soundEngine = nullptr;
    // Deleting a null pointer does nothing, so this step also holds when no engine was created or
    // end() has already run.
    delete s_sharedEngine;
    s_sharedEngine = nullptr;
}

void SimpleAudioEngine::preloadBackgroundMusic(const std::string& filePath) {
    reportIfMissing(filePath);
    ResourceReport::QuietScope quiet;
    s_audioManager->preloadBackgroundMusic(filePath);
}

void SimpleAudioEngine::playBackgroundMusic(const std::string& filePath) {
    playBackgroundMusic(filePath, true);
}

void SimpleAudioEngine::playBackgroundMusic(const std::string& filePath, bool loop) {
    reportIfMissing(filePath);
    ResourceReport::QuietScope quiet;
    s_audioManager->playBackgroundMusic(filePath, loop);
}

void SimpleAudioEngine::stopBackgroundMusic() {
    s_audioManager->stopBackgroundMusic();
}
void SimpleAudioEngine::pauseBackgroundMusic() {
    s_audioManager->pauseBackgroundMusic();
}
void SimpleAudioEngine::resumeBackgroundMusic() {
    s_audioManager->resumeBackgroundMusic();
}
void SimpleAudioEngine::rewindBackgroundMusic() {
    s_audioManager->rewindBackgroundMusic();
}
bool SimpleAudioEngine::isBackgroundMusicPlaying() const {
    return s_audioManager->isBackgroundMusicPlaying();
}
bool SimpleAudioEngine::willPlayBackgroundMusic() const {
    return s_audioManager->willPlayBackgroundMusic();
}

int SimpleAudioEngine::playEffect(const std::string& filePath, bool loop) {
    // Neutral settings: pitch 1 plays at the recorded speed, pan 0 is the centre and gain 1 leaves
    // the level unchanged.
    return playEffect(filePath, loop, 1.0f, 0.0f, 1.0f);
}

int SimpleAudioEngine::playEffect(const std::string& filePath, bool loop, float pitch, float pan, float gain) {
    reportIfMissing(filePath);
    ResourceReport::QuietScope quiet;
    int soundId = s_bufferManager->bufferForFile(filePath, true);
    // The buffer manager answers -1 when it has no sound for the file; callers of this class test
    // for kEffectNotPlayed instead, so the value is translated here.
    if (soundId == -1) return kEffectNotPlayed;
    return s_soundEngine->playSound(soundId, 0, pitch, pan, gain, loop);
}

void SimpleAudioEngine::stopEffect(int effectId) {
    // The id is the number playEffect returned, handed on without a check; kEffectNotPlayed would
    // reach the sound engine like any other id.
    s_soundEngine->stopSound(static_cast<ALuint>(effectId));
}
void SimpleAudioEngine::pauseEffect(int effectId) {
    s_soundEngine->pauseSound(static_cast<ALuint>(effectId));
}
void SimpleAudioEngine::resumeEffect(int effectId) {
    s_soundEngine->resumeSound(static_cast<ALuint>(effectId));
}
void SimpleAudioEngine::pauseAllEffects() {
    s_soundEngine->pauseAllSounds();
}
void SimpleAudioEngine::resumeAllEffects() {
    s_soundEngine->resumeAllSounds();
}
void SimpleAudioEngine::stopAllEffects() {
    s_soundEngine->stopAllSounds();
}
void SimpleAudioEngine::preloadEffect(const std::string& filePath) {
    reportIfMissing(filePath);
    ResourceReport::QuietScope quiet;
    // The returned id is dropped, because the call is made only to have the file loaded. A failed
    // load is therefore not signalled to the caller.
    s_bufferManager->bufferForFile(filePath, true);
}
void SimpleAudioEngine::unloadEffect(const std::string& filePath) {
    s_bufferManager->releaseBufferForFile(filePath);
}

void SimpleAudioEngine::setMute(bool mute) {
    // The manager is told only about changes. The comparison uses this object's own copy, so a
    // mute set directly on the manager is not noticed here.
    if (mute == _mute) return;
    _mute = mute;
    s_audioManager->setMute(mute);
}

void SimpleAudioEngine::setEnabled(bool enabled) {
    if (enabled == _enabled) return;
    _enabled = enabled;
    s_audioManager->setEnabled(enabled);
}

float SimpleAudioEngine::backgroundMusicVolume() const {
    return s_audioManager->backgroundMusic()->volume();
}
void SimpleAudioEngine::setBackgroundMusicVolume(float volume) {
    s_audioManager->backgroundMusic()->setVolume(volume);
}
float SimpleAudioEngine::effectsVolume() const {
    return s_soundEngine->masterGain();
}
void SimpleAudioEngine::setEffectsVolume(float volume) {
    s_soundEngine->setMasterGain(volume);
}

SXSoundSource* SimpleAudioEngine::soundSourceForFile(const std::string& filePath) {
    reportIfMissing(filePath);
    ResourceReport::QuietScope quiet;
    int soundId = s_bufferManager->bufferForFile(filePath, true);
    // Same lookup as in playEffect, but failure is a null pointer, which the caller has to test
    // before using the source.
    if (soundId == -1) return nullptr;
    return s_soundEngine->soundSourceForSound(soundId, 0);
}

} // namespace gx
