/*
 * Plays a file by pairing a free OpenAL source with a new player and a per-file cache, then
 * returns an audio id. play2d goes through preload, which queues the decoding task; when the cache
 * runs its start callbacks, _play2d finds the player by id and starts it. A timer on update frees
 * the sources of ended players and deletes them, and is off while there are none. init must come
 * first, since the device and context are file-level state. _threadMutex guards the player map
 * against start callbacks from another thread.
 */
#include "engine/audio/linux/AudioEngineImpl.h"

#include "engine/base/Log.h"

#include "engine/audio/AudioEngine.h"
#include "engine/audio/linux/AudioCache.h"
#include "engine/audio/linux/AudioDevice.h"
#include "engine/audio/linux/AudioEngineSessionHandler.h"
#include "engine/audio/linux/AudioPlayer.h"
#include "engine/base/Scheduler.h"
#include "engine/files/FileUtils.h"

#include <AL/alc.h>

#include <cstdio>
#include <new>
#include <tuple>

namespace gx {
namespace experimental {

namespace {
ALCdevice* s_ALDevice = nullptr;
ALCcontext* s_ALContext = nullptr;
bool s_outputOwned = false;
AudioEngineSessionHandler* s_sessionHandler = nullptr;

// True when the last AL call on a sound's source succeeded; otherwise prints the error with the
// calling function and the sound's id.
bool sourceCallSucceeded(const char* function, int audioID) {
    const ALenum error = alGetError();
    if (error == AL_NO_ERROR) return true;
    gx::logAt(gx::LogLevel::Error, "%s: audio id = %d, error = %x", function, audioID, error);
    return false;
}
} // namespace

AudioEngineImpl::AudioEngineImpl() = default;

AudioEngineImpl::~AudioEngineImpl() {
    // _lazyInitLoop is false while the update timer is scheduled, so this removes a timer that
    // would otherwise call a destroyed object.
    if (_scheduler && !_lazyInitLoop) _scheduler->unschedule(GX_SCHEDULE_SELECTOR(AudioEngineImpl::update), this);
    // Deleting a streaming player joins its refill thread, which reads the cache and uses the
    // source, so players must go before both.
    for (auto& entry : _audioPlayers) delete entry.second;
    _audioPlayers.clear();
    if (s_ALContext) {
        // OpenAL refuses to delete a buffer that is still attached to a source, so the sources go
        // before the caches.
        if (_sourcesGenerated) alDeleteSources(MAX_AUDIOINSTANCES, _alSources);
        _audioCaches.clear();
        alcMakeContextCurrent(nullptr);
        AudioDevice::close(s_ALDevice, s_ALContext, s_outputOwned);
        s_ALContext = nullptr;
        s_ALDevice = nullptr;
    } else if (s_ALDevice) {
        AudioDevice::close(s_ALDevice, nullptr, s_outputOwned);
        s_ALDevice = nullptr;
    }
    // The session handler keeps its own copies of these pointers, so they are cleared before a
    // later application event can use a closed device.
    AudioEngineSessionHandler::setEngineOutput(nullptr, nullptr);
    delete s_sessionHandler;
    s_sessionHandler = nullptr;
}

bool AudioEngineImpl::init() {
    if (!s_sessionHandler) s_sessionHandler = new AudioEngineSessionHandler();
    if (!AudioDevice::open(&s_ALDevice, &s_ALContext, &s_outputOwned)) {
        s_ALDevice = nullptr;
        s_ALContext = nullptr;
        return false;
    }
    alcMakeContextCurrent(s_ALContext);
    AudioEngineSessionHandler::setEngineOutput(s_ALDevice, s_ALContext);

    alGetError();
    alGenSources(MAX_AUDIOINSTANCES, _alSources);
    ALenum error = alGetError();
    if (error != AL_NO_ERROR) {
        gx::logAt(gx::LogLevel::Error, "AudioEngineImpl::init: generating sources failed, error = %x", error);
        // The device and context stay open for the destructor to close; _sourcesGenerated is still
        // false, so it will not delete sources that were not made.
        return false;
    }
    _sourcesGenerated = true;
    for (ALuint source : _alSources) _alSourceUsed[source] = false;
    _scheduler = Scheduler::getMainThreadScheduler();
    return true;
}

int AudioEngineImpl::play2d(const std::string& filePath, bool loop, float volume) {
    if (!s_ALDevice) return AudioEngine::INVALID_AUDIO_ID;

    ALuint alSource = 0;
    bool found = false;
    for (ALuint source : _alSources) {
        if (!_alSourceUsed[source]) {
            alSource = source;
            found = true;
            break;
        }
    }
    if (!found) return AudioEngine::INVALID_AUDIO_ID;

    auto* player = new (std::nothrow) AudioPlayer;
    if (!player) return AudioEngine::INVALID_AUDIO_ID;
    player->setSource(alSource);
    player->setLoop(loop);
    player->setVolume(volume);

    AudioCache* cache = preload(filePath, nullptr);
    // A file known not to decode would only hold a source until the next update.
    if (!cache || cache->isFailed()) {
        delete player;
        return AudioEngine::INVALID_AUDIO_ID;
    }

    // The counter moves on at the final return, so a refused call uses up no id: after ids 0 and
    // 1, a failed play2d leaves 2 for the next sound.
    const int audioID = _currentAudioID;
    {
        // The player must be findable before its start callback is registered, as _play2d looks it
        // up by id. The lock ends with this block because _play2d takes the same non-recursive
        // mutex and may run at once.
        std::lock_guard<std::mutex> lock(_threadMutex);
        _audioPlayers[audioID] = player;
    }
    _alSourceUsed[alSource] = true;

    cache->addPlayCallback(std::bind(&AudioEngineImpl::_play2d, this, cache, audioID));
    if (cache->isFailed()) {
        // Loading failed while the start callback was being registered: it was
        // dropped, so retire the player here.
        std::lock_guard<std::mutex> lock(_threadMutex);
        player->markForRemoval();
    }

    if (_lazyInitLoop) {
        _lazyInitLoop = false;
        _scheduler->schedule(GX_SCHEDULE_SELECTOR(AudioEngineImpl::update), this, 0.05f, false);
    }
    return _currentAudioID++;
}

AudioCache* AudioEngineImpl::preload(const std::string& filePath, const std::function<void(bool)>& callback) {
    AudioCache* cache = nullptr;
    auto it = _audioCaches.find(filePath);
    if (it == _audioCaches.end()) {
        // The cache is built inside the map, and an unordered_map keeps its elements in place when
        // it grows, so the pointer given to the task and to players stays valid until the
        // destructor clears the map.
        auto inserted =
            _audioCaches.emplace(std::piecewise_construct, std::forward_as_tuple(filePath), std::forward_as_tuple());
        cache = &inserted.first->second;
        cache->setFullPath(FileUtils::getInstance()->fullPathForFilename(filePath));
        cache->setScheduler(_scheduler);
        cache->setContext(s_ALContext);
        // Queued after the path, scheduler and context are set, since the task may begin at once.
        // A second request for the same path finds the entry and queues no further decoding.
        AudioEngine::addTask(std::bind(&AudioCache::readDataTask, cache));
    } else {
        cache = &it->second;
    }
    if (callback) cache->addLoadCallback(callback);
    return cache;
}

AudioCache* AudioEngineImpl::findCache(const std::string& filePath) {
    auto it = _audioCaches.find(filePath);
    return it == _audioCaches.end() ? nullptr : &it->second;
}

void AudioEngineImpl::_play2d(AudioCache* cache, int audioID) {
    // Held through the start, so update cannot erase and delete this player while it is being
    // started.
    std::lock_guard<std::mutex> lock(_threadMutex);
    auto it = _audioPlayers.find(audioID);
    if (it == _audioPlayers.end()) return;
    AudioPlayer* player = it->second;
    if (!cache->isReady()) {
        // The file failed to load: the player can never start, so let the update retire it.
        player->markForRemoval();
        return;
    }
    if (player->play2d(cache)) {
        _scheduler->performFunctionInEngineThread([audioID]() {
            auto info = AudioEngine::_audioIDInfoMap.find(audioID);
            if (info != AudioEngine::_audioIDInfoMap.end()) info->second.state = AudioEngine::AudioState::PLAYING;
        });
    }
}

void AudioEngineImpl::setVolume(int audioID, float volume) {
    auto it = _audioPlayers.find(audioID);
    if (it == _audioPlayers.end()) return;
    AudioPlayer* player = it->second;
    // The same lock covers AudioPlayer::play2d, so a start in progress either reads the new volume
    // or has finished and gets it through alSourcef here.
    std::lock_guard<std::mutex> lock(player->_play2dMutex);
    player->setVolume(volume);
    if (player->isStarted()) {
        alSourcef(player->getSource(), AL_GAIN, volume);
        sourceCallSucceeded("void gx::experimental::AudioEngineImpl::setVolume(int, float)", audioID);
    }
}

bool AudioEngineImpl::pause(int audioID) {
    auto it = _audioPlayers.find(audioID);
    if (it == _audioPlayers.end()) return false;
    alSourcePause(it->second->getSource());
    return sourceCallSucceeded("bool gx::experimental::AudioEngineImpl::pause(int)", audioID);
}

bool AudioEngineImpl::resume(int audioID) {
    auto it = _audioPlayers.find(audioID);
    if (it == _audioPlayers.end()) return false;
    alSourcePlay(it->second->getSource());
    return sourceCallSucceeded("bool gx::experimental::AudioEngineImpl::resume(int)", audioID);
}

// Frees the source right away for the next play2d but leaves the player in the map for update to
// delete. A player stopped before it started is not marked by destroy; its start callback finds it
// destroyed and marks it then.
void AudioEngineImpl::stop(int audioID) {
    auto it = _audioPlayers.find(audioID);
    if (it == _audioPlayers.end()) return;
    AudioPlayer* player = it->second;
    player->destroy();
    if (!player->isSourceReleased()) {
        player->setSourceReleased(true);
        _alSourceUsed[player->getSource()] = false;
    }
}

void AudioEngineImpl::stopAll() {
    for (auto& entry : _audioPlayers) {
        entry.second->destroy();
        entry.second->setSourceReleased(true);
    }
    for (ALuint source : _alSources) _alSourceUsed[source] = false;
}

void AudioEngineImpl::releaseSource(ALuint source) {
    // Leave the source clean for its next player (a streamed sound leaves its
    // own buffers queued on it).
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    _alSourceUsed[source] = false;
}

void AudioEngineImpl::update(float /*dt*/) {
    for (auto it = _audioPlayers.begin(); it != _audioPlayers.end();) {
        const int audioID = it->first;
        AudioPlayer* player = it->second;
        ALint sourceState = 0;
        alGetSourcei(player->getSource(), AL_SOURCE_STATE, &sourceState);

        bool retire = false;
        if (player->isRemovalMarked()) {
            // Ended by stop (its source already handed back), or never able to
            // start: a failed load or a failed start still owns its source.
            retire = true;
        } else if (player->isStarted() && sourceState == AL_STOPPED) {
            // isStarted matters because a reused source still reads AL_STOPPED from its last sound
            // until the new one starts. A paused sound reads AL_PAUSED and stays.
            retire = true;
        }
        if (!retire) {
            ++it;
            continue;
        }
        // A source handed back by stop may already serve a newer player, so it is left alone.
        // Otherwise it is cleaned before the player is deleted, since a streaming player then
        // deletes the three buffers queued on it.
        if (!player->isSourceReleased()) {
            player->setSourceReleased(true);
            releaseSource(player->getSource());
        }
        AudioEngine::remove(audioID);
        {
            std::lock_guard<std::mutex> lock(_threadMutex);
            it = _audioPlayers.erase(it);
        }
        delete player;
    }

    if (_audioPlayers.empty()) {
        _lazyInitLoop = true;
        _scheduler->unschedule(GX_SCHEDULE_SELECTOR(AudioEngineImpl::update), this);
    }
}

ALuint AudioEngineImpl::getSource(int audioID) const {
    auto it = _audioPlayers.find(audioID);
    return it == _audioPlayers.end() ? 0 : it->second->getSource();
}

int AudioEngineImpl::getFreeSourceCount() const {
    int count = 0;
    for (auto& entry : _alSourceUsed)
        if (!entry.second) ++count;
    return count;
}

} // namespace experimental
} // namespace gx
