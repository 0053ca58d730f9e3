/*
 * Plays long sounds and music from fully decoded OpenAL buffers, maps sound files to buffer ids,
 * and runs a shared manager on top. The manager owns the sound engine and two long-source
 * channels, the first being the background music. A 0.1 s timer polls the channels, and the end of
 * a music track reaches the completion listener through the delegate. Mode and mute decide whether
 * playBackgroundMusic really starts the track. The manager may be created on a background thread,
 * and one mutex guards its creation and shutdown.
 */
#include "engine/audio/linux/SXAudioManager.h"

#include "engine/audio/linux/AudioDecoder.h"
#include "engine/audio/linux/SXSoundEngine.h"
#include "engine/base/Scheduler.h"

#include <AL/alc.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace gx {

namespace {
// Recursive because sharedManager posts its notification while holding the lock, and an observer
// on the same thread may call sharedManager again.
std::recursive_mutex s_managerMutex;
SXAudioManager* s_sharedManager = nullptr;
int s_configuredMode = SXAudioManager::kAMM_FxPlusMusicIfNoOtherAudio;
bool s_configured = false;
std::atomic<int> s_managerState{SXAudioManager::kAMStateUninitialised};
std::thread s_initThread;
std::function<bool()> s_otherAudioProbe;

// Loops of a long source beyond this are played as an endless loop.
constexpr long long kMaxQueuedLoops = 4096;
} // namespace

// ---------------------------------------------------------------------------
// SXLongAudioSource

SXLongAudioSource::SXLongAudioSource() = default;

SXLongAudioSource::~SXLongAudioSource() {
    if (_source) {
        // A buffer cannot be deleted while a source uses it, so the source is stopped, detached
        // and deleted first. The context that made these objects must be current.
        alSourceStop(_source);
        alSourcei(_source, AL_BUFFER, 0);
        alDeleteSources(1, &_source);
    }
    if (_buffer) alDeleteBuffers(1, &_buffer);
}

// Decodes a whole file into one buffer, or sends an already loaded one back to its start. If the
// file cannot be opened or has more than two channels, _buffer stays 0 and startPlayer returns
// false.
void SXLongAudioSource::load(const std::string& filePath) {
    if (_state == 1 && filePath == _filePath) {
        // The same file again: back to the beginning. Only a sound that was
        // playing restarts here; one that was not is left for the caller to
        // play, so that loading never starts music that is muted or not allowed.
        const bool wasPlaying = isPlaying();
        pause();
        if (wasPlaying) {
            rewind();
        } else {
            _paused = false;
            if (_source) alSourceRewind(_source);
            _playerRunning = false;
        }
    } else {
        stopPlayer();
        if (_source) alSourcei(_source, AL_BUFFER, 0);
        if (_buffer) {
            alDeleteBuffers(1, &_buffer);
            _buffer = 0;
        }
        _filePath = filePath;
        const std::string fullPath = SXUtilities::fullPathFromRelativePath(filePath);
        experimental::AudioDecoder decoder;
        if (decoder.open(fullPath) && decoder.getChannelCount() <= 2) {
            // One entry per sample: 44100 stereo frames need 88200. The upload below uses the
            // frames really read, which may be fewer.
            std::vector<int16_t> pcm(static_cast<size_t>(decoder.getTotalFrames()) * decoder.getChannelCount());
            uint32_t frames = decoder.readFully(pcm.data(), static_cast<uint32_t>(decoder.getTotalFrames()));
            if (frames > 0) {
                if (!_source) alGenSources(1, &_source);
                alGenBuffers(1, &_buffer);
                alBufferData(_buffer, decoder.getChannelCount() == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16,
                             pcm.data(), static_cast<ALsizei>(frames * decoder.getBytesPerFrame()),
                             decoder.getSampleRate());
                // The delegate hears of the change when the upload succeeded; otherwise the buffer
                // is dropped and the source stays without one.
                if (alGetError() != AL_NO_ERROR) {
                    alDeleteBuffers(1, &_buffer);
                    _buffer = 0;
                } else if (_delegate) {
                    _delegate->sxAudioSourceFileDidChange(this);
                }
            }
        }
    }
    applyPlayerSettings();
    _state = 1;
}

void SXLongAudioSource::applyPlayerSettings() {
    if (!_source) return;
    alSourcef(_source, AL_GAIN, _mute ? 0.0f : _volume);
    // Only the endless loop can change while playing; a count is laid out at the start.
    ALint state = 0;
    alGetSourcei(_source, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING || state == AL_PAUSED) {
        ALint type = 0;
        alGetSourcei(_source, AL_SOURCE_TYPE, &type);
        // AL_STATIC means a single attached buffer, where the looping flag can be switched during
        // playback. On a queue the flag would repeat the whole queue, so a counted sound is left
        // as it is.
        if (type == AL_STATIC) alSourcei(_source, AL_LOOPING, _numberOfLoops < 0 ? AL_TRUE : AL_FALSE);
    }
}

// Continues a paused source where it halted; from another state it rebuilds the source's buffers
// and starts from the beginning, so calling it on a playing sound restarts it.
bool SXLongAudioSource::startPlayer() {
    if (!_buffer || !_source) return false;
    ALint state = 0;
    alGetSourcei(_source, AL_SOURCE_STATE, &state);
    if (state != AL_PAUSED) {
        // OpenAL rejects a buffer change while a source plays, hence the stop. Clearing the buffer
        // also resets the source's type, so it can switch between a single buffer and a queue.
        alSourceStop(_source);
        alSourcei(_source, AL_BUFFER, 0);
        if (_numberOfLoops < 0 || _numberOfLoops >= kMaxQueuedLoops) {
            alSourcei(_source, AL_BUFFER, static_cast<ALint>(_buffer));
            alSourcei(_source, AL_LOOPING, AL_TRUE);
        } else {
            alSourcei(_source, AL_LOOPING, AL_FALSE);
            // The count is of repeats after the first pass, so 0 queues the buffer once and 2
            // queues it three times. The largest counted value, 4095, makes 4096 entries; from
            // 4096 on the branch above loops endlessly.
            std::vector<ALuint> queue(static_cast<size_t>(_numberOfLoops + 1), _buffer);
            alSourceQueueBuffers(_source, static_cast<ALsizei>(queue.size()), queue.data());
        }
    }
    alSourcef(_source, AL_GAIN, _mute ? 0.0f : _volume);
    alGetError();
    alSourcePlay(_source);
    _playerRunning = alGetError() == AL_NO_ERROR;
    return _playerRunning;
}

void SXLongAudioSource::stopPlayer() {
    if (_source) alSourceStop(_source);
    // With the flag down, update does not report a deliberate stop as a natural end.
    _playerRunning = false;
}

bool SXLongAudioSource::play() {
    if (!_enabled) return false;
    _systemPaused = false;
    _paused = false;
    _stopped = false;
    return startPlayer();
}

bool SXLongAudioSource::stop() {
    _paused = false;
    // Blocks resume until play or rewind clears it.
    _stopped = true;
    stopPlayer();
    return true;
}

bool SXLongAudioSource::pause() {
    _paused = true;
    if (_source) alSourcePause(_source);
    return true;
}

bool SXLongAudioSource::rewind() {
    _paused = false;
    if (_source) alSourceStop(_source); // the next start lays the queue out from the beginning
    bool ok = startPlayer();
    _stopped = false;
    return ok;
}

void SXLongAudioSource::resume() {
    if (_stopped) return;
    _paused = false;
    startPlayer();
}

bool SXLongAudioSource::isPlaying() const {
    if (_state != 1 || !_source) return false;
    ALint state = 0;
    alGetSourcei(_source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

void SXLongAudioSource::setVolume(float volume) {
    _volume = volume;
    // While muted the value is just stored, and setMute(false) applies it.
    if (_state == 1 && !_mute && _source) alSourcef(_source, AL_GAIN, volume);
}

void SXLongAudioSource::setMute(bool mute) {
    if (mute == _mute) return;
    if (_source) alSourcef(_source, AL_GAIN, mute ? 0.0f : _volume);
    _mute = mute;
}

void SXLongAudioSource::setEnabled(bool enabled) {
    if (enabled == _enabled) return;
    // Enabling again just lifts the block in play; the sound does not restart by itself.
    _enabled = enabled;
    if (!enabled) {
        // A disabled source falls silent and goes back to the beginning, without playing.
        _paused = false;
        if (_source) alSourceRewind(_source);
        _playerRunning = false;
    }
}

void SXLongAudioSource::setNumberOfLoops(long long loops) {
    _numberOfLoops = loops;
    applyPlayerSettings();
}

void SXLongAudioSource::update() {
    if (!_playerRunning || !_source) return;
    ALint state = 0;
    alGetSourcei(_source, AL_SOURCE_STATE, &state);
    if (state == AL_STOPPED) {
        // Cleared before the delegate is called, so the end is reported once and a delegate that
        // starts another sound does not have its new flag wiped.
        _playerRunning = false;
        if (_delegate) _delegate->sxAudioSourceDidFinishPlaying(this);
    }
}

// ---------------------------------------------------------------------------
// SXBufferManager

SXBufferManager::SXBufferManager(SXSoundEngine* engine) : _soundEngine(engine) {
    _loadedBuffers.reserve(64);
}

SXBufferManager::~SXBufferManager() = default;

// Gives the id of a loaded file, or loads it when create is true; -1 means not loaded. Freed ids
// are reused last in, first out: if 3 and then 5 were released, the next new file gets 5.
int SXBufferManager::bufferForFile(const std::string& filePath, bool create) {
    auto it = _loadedBuffers.find(filePath);
    if (it != _loadedBuffers.end()) return it->second;
    if (!create) return -1;
    int soundId;
    if (!_freedBuffers.empty()) {
        soundId = _freedBuffers.back();
        _freedBuffers.pop_back();
    } else {
        soundId = _nextBufferId++;
    }
    if (_soundEngine && _soundEngine->loadBuffer(soundId, filePath)) {
        _loadedBuffers[filePath] = soundId;
        return soundId;
    }
    // The unused id goes back, and as no entry was stored, the next request tries the file again.
    _freedBuffers.push_back(soundId);
    return -1;
}

void SXBufferManager::releaseBufferForFile(const std::string& filePath) {
    int soundId = bufferForFile(filePath, false);
    if (soundId == -1) return;
    _soundEngine->unloadBuffer(soundId);
    _loadedBuffers.erase(filePath);
    _freedBuffers.push_back(soundId);
}

// ---------------------------------------------------------------------------
// SXAudioManager

SXAudioManager* SXAudioManager::sharedManager() {
    std::lock_guard<std::recursive_mutex> lock(s_managerMutex);
    if (!s_sharedManager) {
        const int mode = s_configured ? s_configuredMode : kAMM_FxPlusMusicIfNoOtherAudio;
        s_sharedManager = new SXAudioManager(mode);
        s_managerState = kAMStateInitialised;
        SXNotificationCenter::post(kSXAudioManagerInitialised);
    }
    return s_sharedManager;
}

int SXAudioManager::sharedManagerState() {
    return s_managerState.load();
}

void SXAudioManager::initAsynchronously(int mode) {
    std::lock_guard<std::recursive_mutex> lock(s_managerMutex);
    if (s_managerState.load() != kAMStateUninitialised) return;
    s_managerState = kAMStateInitialising;
    configure(mode);
    if (s_initThread.joinable()) s_initThread.join();
    // The thread waits on the mutex until this function returns. An older thread must be joined
    // first, because assigning to a joinable std::thread ends the program.
    s_initThread = std::thread([]() { sharedManager(); });
}

void SXAudioManager::waitForAsynchronousInit() {
    if (s_initThread.joinable()) s_initThread.join();
}

void SXAudioManager::configure(int mode) {
    // Read when the manager is created; one that already exists keeps its mode.
    s_configuredMode = mode;
    s_configured = true;
}

void SXAudioManager::end() {
    // Must come before the lock: the starting thread needs the same mutex in sharedManager, so
    // joining it with the lock held would hang.
    waitForAsynchronousInit();
    std::lock_guard<std::recursive_mutex> lock(s_managerMutex);
    if (s_sharedManager) s_sharedManager->release();
    s_sharedManager = nullptr;
    s_managerState = kAMStateUninitialised;
}

void SXAudioManager::setOtherAudioPlayingProbe(const std::function<bool()>& probe) {
    s_otherAudioProbe = probe;
}

SXAudioManager::SXAudioManager(int mode) {
    _mode = mode;
    _backgroundMusicCompletionListener = nullptr;
    _isObservingAppEvents = false;
    _mute = false;
    _resigned = false;
    _interrupted = false;
    _audioSessionActive = false;
    _enabled = true;
    setMode(mode);
    _soundEngine = RefPtr<SXSoundEngine>::adopt(new SXSoundEngine());
    // An engine that did not start stays silent and says so through functioning().
    (void)_soundEngine->init();
    for (int channel = 0; channel < 2; ++channel) {
        auto* source = new SXLongAudioSource();
        source->setBackgroundMusic(channel == 0);
        _audioSourceChannels.push_back(source);
    }
    _backgroundMusic = _audioSourceChannels[0];
    // The other channel gets no delegate here, so the end of a sound there does not reach the
    // completion listener.
    _backgroundMusic->setDelegate(this);
    SXNotificationCenter::addObserver(kSXBadAlContext, this, [this]() { badAlContextHandler(); });
    if (Scheduler* scheduler = Scheduler::peekMainThreadScheduler())
        scheduler->schedule(GX_SCHEDULE_SELECTOR(SXAudioManager::update), this, 0.1f, false);
}

SXAudioManager::~SXAudioManager() {
    if (Scheduler* scheduler = Scheduler::peekMainThreadScheduler())
        scheduler->unschedule(GX_SCHEDULE_SELECTOR(SXAudioManager::update), this);
    // An interruption may have left no context current, and the stop and the channels' cleanup
    // below need the engine's.
    if (_soundEngine && _soundEngine->openALContext()) alcMakeContextCurrent(_soundEngine->openALContext());
    stopBackgroundMusic();
    SXNotificationCenter::removeObserver(this);
    audioSessionSetActive(false);
    // The channels' OpenAL objects live in the engine's context: release them first.
    for (auto* channel : _audioSourceChannels) channel->release();
    _audioSourceChannels.clear();
    _backgroundMusic = nullptr;
    _soundEngine.reset();
}

// Derives the session category and whether music may play. The default case, used by
// kAMM_FxPlusMusicIfNoOtherAudio, asks the probe again on each call: with other audio playing it
// gives Ambient and no music, otherwise SoloAmbient and music. Music already playing is not
// stopped here.
void SXAudioManager::setMode(int mode) {
    _mode = mode;
    switch (mode) {
    case kAMM_FxOnly:
        _audioSessionCategory = SXAudioSessionCategory::Ambient;
        _willPlayBackgroundMusic = false;
        break;
    case kAMM_FxPlusMusic:
        _audioSessionCategory = SXAudioSessionCategory::SoloAmbient;
        _willPlayBackgroundMusic = true;
        break;
    case kAMM_MediaPlayback:
        _audioSessionCategory = SXAudioSessionCategory::Playback;
        _willPlayBackgroundMusic = true;
        break;
    case kAMM_PlayAndRecord:
        _audioSessionCategory = SXAudioSessionCategory::PlayAndRecord;
        _willPlayBackgroundMusic = true;
        break;
    default:
        if (isOtherAudioPlaying()) {
            _audioSessionCategory = SXAudioSessionCategory::Ambient;
            _willPlayBackgroundMusic = false;
        } else {
            _audioSessionCategory = SXAudioSessionCategory::SoloAmbient;
            _willPlayBackgroundMusic = true;
        }
        break;
    }
    audioSessionSetCategory(_audioSessionCategory);
}

bool SXAudioManager::isOtherAudioPlaying() const {
    return s_otherAudioProbe ? s_otherAudioProbe() : false;
}

bool SXAudioManager::isDeviceMuted() const {
    // No output route: no device could be opened.
    return !_soundEngine || !_soundEngine->functioning();
}

bool SXAudioManager::audioSessionSetActive(bool active) {
    // This platform has no audio session to refuse the change.
    _audioSessionActive = active;
    return true;
}

bool SXAudioManager::audioSessionSetCategory(SXAudioSessionCategory category) {
    _audioSessionCategory = category;
    return true;
}

SXLongAudioSource* SXAudioManager::audioSourceForChannel(int channel) const {
    if (channel < 0 || channel >= static_cast<int>(_audioSourceChannels.size())) return nullptr;
    return _audioSourceChannels[channel];
}

SXLongAudioSource* SXAudioManager::audioSourceLoad(const std::string& filePath, int channel) {
    SXLongAudioSource* source = audioSourceForChannel(channel);
    if (source) source->load(filePath);
    return source;
}

bool SXAudioManager::isBackgroundMusicPlaying() const {
    return _backgroundMusic && _backgroundMusic->isPlaying();
}

void SXAudioManager::preloadBackgroundMusic(const std::string& filePath) {
    _backgroundMusic->load(filePath);
}

void SXAudioManager::playBackgroundMusic(const std::string& filePath, bool loop) {
    _backgroundMusic->load(filePath);
    // -1 loops endlessly and 0 plays once. The count is set before play because startPlayer lays
    // the queue out from it.
    _backgroundMusic->setNumberOfLoops(loop ? -1 : 0);
    // When music is not allowed or muted the file is still loaded; unmuting later restores the
    // gain but does not start it.
    if (_willPlayBackgroundMusic && !_mute) _backgroundMusic->play();
}

void SXAudioManager::stopBackgroundMusic() {
    if (_backgroundMusic) _backgroundMusic->stop();
}

void SXAudioManager::pauseBackgroundMusic() {
    _backgroundMusic->pause();
}

void SXAudioManager::resumeBackgroundMusic() {
    if (_willPlayBackgroundMusic && !_mute && _backgroundMusic->paused()) _backgroundMusic->resume();
}

void SXAudioManager::rewindBackgroundMusic() {
    _backgroundMusic->rewind();
}

void SXAudioManager::setBackgroundMusicCompletionListener(const std::function<void()>& listener) {
    _backgroundMusicCompletionListener = listener;
}

void SXAudioManager::sxAudioSourceDidFinishPlaying(SXLongAudioSource* /*audioSource*/) {
    if (_backgroundMusicCompletionListener) _backgroundMusicCompletionListener();
}

void SXAudioManager::setMute(bool mute) {
    if (mute == _mute) return;
    _mute = mute;
    _soundEngine->setMute(mute);
    for (auto* channel : _audioSourceChannels) channel->setMute(mute);
}

void SXAudioManager::setEnabled(bool enabled) {
    if (enabled == _enabled) return;
    _enabled = enabled;
    _soundEngine->setEnabled(enabled);
    for (auto* channel : _audioSourceChannels) channel->setEnabled(enabled);
}

void SXAudioManager::setResignBehavior(int behavior, bool autoHandle) {
    _resignBehavior = behavior;
    // Observers are added once; later calls just change the behaviour, and passing false does not
    // remove them.
    if (autoHandle && !_isObservingAppEvents) {
        _isObservingAppEvents = true;
        SXNotificationCenter::addObserver(kSXApplicationWillResignActive, this,
                                          [this]() { applicationWillResignActive(); });
        SXNotificationCenter::addObserver(kSXApplicationDidBecomeActive, this,
                                          [this]() { applicationDidBecomeActive(); });
        SXNotificationCenter::addObserver(kSXApplicationWillTerminate, this, [this]() { applicationWillTerminate(); });
    }
}

void SXAudioManager::applicationWillResignActive() {
    _resigned = true;
    audioSessionSetCategory(SXAudioSessionCategory::Ambient);
    if (_resignBehavior == kAMRBStop) {
        for (auto* channel : _audioSourceChannels) channel->stop();
    } else if (_resignBehavior == kAMRBStopPlay) {
        // Hold what was playing where it is, so that it goes on when the
        // application is active again.
        for (auto* channel : _audioSourceChannels) {
            if (channel->isPlaying()) {
                // Marks the channels held by the system. One the caller had paused is not playing,
                // so it is unmarked and stays paused on return.
                channel->setSystemPaused(true);
                channel->pause();
            } else {
                channel->setSystemPaused(false);
            }
        }
    }
}

void SXAudioManager::applicationDidBecomeActive() {
    if (!_resigned) return;
    _resigned = false;
    // Undoes the Ambient category set on resigning. In the default mode it asks about other audio
    // again, so music can stay held if another application has begun to play.
    setMode(_mode);
    if (_resignBehavior == kAMRBStopPlay && _willPlayBackgroundMusic) {
        for (auto* channel : _audioSourceChannels) {
            if (channel->systemPaused()) {
                channel->resume();
                channel->setSystemPaused(false);
            }
        }
    }
}

void SXAudioManager::applicationWillTerminate() {
    stopBackgroundMusic();
}

void SXAudioManager::beginInterruption() {
    audioSessionInterrupted();
}
void SXAudioManager::endInterruption() {
    audioSessionResumed();
}

void SXAudioManager::audioSessionInterrupted() {
    if (_interrupted) return;
    _interrupted = true;
    audioSessionSetActive(false);
    if (alcGetCurrentContext() != nullptr) alcMakeContextCurrent(nullptr);
}

void SXAudioManager::audioSessionResumed() {
    if (!_interrupted) return;
    _interrupted = false;
    bool active = audioSessionSetActive(true);
    // Up to ten retries half a second apart would block the caller for about five seconds; here
    // audioSessionSetActive returns true, so the loop is not entered.
    for (int retry = 0; !active && retry < 10; ++retry) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        active = audioSessionSetActive(true);
    }
    if (alcGetCurrentContext() == nullptr && _soundEngine) alcMakeContextCurrent(_soundEngine->openALContext());
}

void SXAudioManager::badAlContextHandler() {
    // Acts just on a context lost to an interruption; audioSessionResumed then clears the flag, so
    // a repeated notice does nothing.
    if (_interrupted && alcGetCurrentContext() == nullptr) audioSessionResumed();
}

void SXAudioManager::update(float /*dt*/) {
    // Polling means the completion listener runs up to about 0.1 s after the music ends.
    for (auto* channel : _audioSourceChannels) channel->update();
}

} // namespace gx
