/*
 * Keeps the books for playing sounds: a file path is turned into an audio id, and later operations
 * on that id are passed to the implementation object. play2d enters a new id in the id map, in the
 * list for its path and, when a profile is given, in that profile's tracker; remove takes it out
 * again. Pause, resume, volume and stop look the id up first, so an id that is no longer live is
 * ignored. lazyInit creates the implementation on first use and end destroys it, after which the
 * next play creates a new one. The maps have no lock of their own.
 */
#include "engine/audio/AudioEngine.h"

#include "engine/audio/AudioEngineThreadPool.h"
#include "engine/audio/linux/AudioEngineImpl.h"
#include "engine/base/Log.h"
#include "engine/base/ResourceReport.h"
#include "engine/files/FileUtils.h"

#include <cstdlib>
#include <new>
#include <sys/time.h>

namespace gx {
namespace experimental {

const int AudioEngine::INVALID_AUDIO_ID = -1;
const unsigned int AudioEngine::MAX_INSTANCES = 24;
// Seconds; play2d treats a minimum delay or a last play time at or below this as zero.
const double AudioEngine::TIME_DELAY_PRECISION = 0.0001;

// Each info holds bare pointers into the two maps below: filePath points at a key of the path map,
// profileHelper at a value of the profile map. Rehashing does not move map elements, but erasing
// one that a live info still points to would leave that pointer dangling.
std::unordered_map<int, AudioEngine::AudioInfo> AudioEngine::_audioIDInfoMap;
std::unordered_map<std::string, std::list<int>> AudioEngine::_audioPathIDMap;
std::unordered_map<std::string, AudioEngine::ProfileTracker> AudioEngine::_audioPathProfileHelperMap;
AudioEngineImpl* AudioEngine::_audioEngineImpl = nullptr;
AudioEngineThreadPool* AudioEngine::s_threadPool = nullptr;

namespace {
unsigned long s_startedAudioCount = 0;
} // namespace

namespace {
// Wall-clock seconds, as the profile delays are measured.
double wallSeconds() {
    struct timeval now;
    gettimeofday(&now, nullptr);
    // The microseconds become the fraction: 12 s and 500000 us give 12.5.
    return now.tv_sec + now.tv_usec / 1000000.0;
}
} // namespace

// When the implementation cannot be allocated or initialised the pointer is left null, so the next
// call tries again from the start.
bool AudioEngine::lazyInit() {
    if (_audioEngineImpl == nullptr) {
        _audioEngineImpl = new (std::nothrow) AudioEngineImpl();
        if (!_audioEngineImpl) return false;
        if (!_audioEngineImpl->init()) {
            _audioEngineImpl->release();
            _audioEngineImpl = nullptr;
            return false;
        }
    }
    // end() leaves the pool in place, so after a restart this test finds it and no second set of
    // threads is started.
    if (_audioEngineImpl && s_threadPool == nullptr) s_threadPool = new (std::nothrow) AudioEngineThreadPool(4);
    // A program that never calls end() would leave the device open with
    // sources playing into the audio library's own exit clean-up, which can
    // abort; closing it first at exit is always safe (end() of a closed engine
    // does nothing).
    static const bool closesAtExit = std::atexit([] { AudioEngine::end(); }) == 0;
    (void)closesAtExit;
    return true;
}

// The checks run in order: implementation, file, total of live sounds, profile count, profile
// delay. A refusal returns before an id is entered, so the live ids stay as they were, though the
// profile's tracker may already have been created or given new limits.
int AudioEngine::play2d(const std::string& filePath, bool loop, float volume, const AudioProfile* profile) {
    if (!lazyInit()) return INVALID_AUDIO_ID;
    if (!FileUtils::getInstance()->isFileExist(filePath)) {
        ResourceReport::reportMissing(ResourceKind::Sound, filePath);
        return INVALID_AUDIO_ID;
    }

    ProfileTracker* tracker = nullptr;
    if (profile) {
        // The first play under a profile name creates its tracker. Later plays with that name
        // share it and overwrite its limits, so the latest limits also apply to the sounds already
        // counted.
        tracker = &_audioPathProfileHelperMap[profile->name];
        tracker->profile.name = profile->name;
        tracker->profile.maxInstances = profile->maxInstances;
        tracker->profile.minDelay = profile->minDelay;
    }

    // A sound that finds no free voice is simply not heard: the game plays
    // many short effects at once and a refused one is no fault of the
    // player's, so the line is for the verbose log only.
    if (_audioIDInfoMap.size() >= MAX_INSTANCES) {
        logAt(LogLevel::Debug, "Fail to play %s cause by limited max instance of AudioEngine", filePath.c_str());
        return INVALID_AUDIO_ID;
    }
    if (tracker) {
        // With maxInstances 3 and three ids in the list, a fourth play is refused until remove has
        // dropped one of them.
        if (tracker->profile.maxInstances != 0 && tracker->audioIDs.size() >= tracker->profile.maxInstances) {
            logAt(LogLevel::Debug, "Fail to play %s cause by limited max instance of AudioProfile", filePath.c_str());
            return INVALID_AUDIO_ID;
        }
        if (tracker->profile.minDelay > TIME_DELAY_PRECISION) {
            double now = wallSeconds();
            // With a minDelay of 0.5 and a last play at 100.0, a play at 100.5 is still refused
            // and one at 100.6 goes ahead. A tracker that has not played yet has a time of 0 and
            // is not held back.
            if (tracker->lastPlayTime > TIME_DELAY_PRECISION &&
                now - tracker->lastPlayTime <= tracker->profile.minDelay) {
                logAt(LogLevel::Debug, "Fail to play %s cause by limited minimum delay", filePath.c_str());
                return INVALID_AUDIO_ID;
            }
        }
    }

    if (volume < 0.0f)
        volume = 0.0f;
    else if (volume > 1.0f)
        volume = 1.0f;

    int audioID = _audioEngineImpl->play2d(filePath, loop, volume);
    if (audioID == INVALID_AUDIO_ID) return INVALID_AUDIO_ID;

    // emplace leaves an existing entry alone, so a path played before keeps its key, and infos
    // that point at that key stay valid.
    auto pathEntry = _audioPathIDMap.emplace(filePath, std::list<int>()).first;
    pathEntry->second.push_back(audioID);
    AudioInfo& info = _audioIDInfoMap[audioID];
    info.volume = volume;
    info.loop = loop;
    info.filePath = &pathEntry->first;
    // While this state lasts, pause and resume leave the sound alone, as they act on PLAYING and
    // PAUSED only.
    info.state = AudioState::INITIALIZING;

    if (tracker) {
        // Taken only after a successful start, so refused plays do not extend the delay.
        tracker->lastPlayTime = wallSeconds();
        tracker->audioIDs.push_back(audioID);
    }
    info.profileHelper = tracker;
    ++s_startedAudioCount;
    return audioID;
}

void AudioEngine::setVolume(int audioID, float volume) {
    auto it = _audioIDInfoMap.find(audioID);
    if (it == _audioIDInfoMap.end()) return;
    if (volume < 0.0f)
        volume = 0.0f;
    else if (volume > 1.0f)
        volume = 1.0f;
    // Compared after clamping: asking for 1.5 on a sound already at 1.0 does not reach the
    // implementation.
    if (it->second.volume != volume) {
        _audioEngineImpl->setVolume(audioID, volume);
        it->second.volume = volume;
    }
}

void AudioEngine::pause(int audioID) {
    auto it = _audioIDInfoMap.find(audioID);
    if (it != _audioIDInfoMap.end() && it->second.state == AudioState::PLAYING) {
        _audioEngineImpl->pause(audioID);
        it->second.state = AudioState::PAUSED;
    }
}

void AudioEngine::pauseAll() {
    for (auto& entry : _audioIDInfoMap) {
        if (entry.second.state == AudioState::PLAYING) {
            _audioEngineImpl->pause(entry.first);
            entry.second.state = AudioState::PAUSED;
        }
    }
}

void AudioEngine::resume(int audioID) {
    auto it = _audioIDInfoMap.find(audioID);
    if (it != _audioIDInfoMap.end() && it->second.state == AudioState::PAUSED) {
        _audioEngineImpl->resume(audioID);
        it->second.state = AudioState::PLAYING;
    }
}

// Nothing records how a sound came to be paused, so this also restarts sounds that were paused one
// by one.
void AudioEngine::resumeAll() {
    for (auto& entry : _audioIDInfoMap) {
        if (entry.second.state == AudioState::PAUSED) {
            _audioEngineImpl->resume(entry.first);
            entry.second.state = AudioState::PLAYING;
        }
    }
}

void AudioEngine::stop(int audioID) {
    auto it = _audioIDInfoMap.find(audioID);
    if (it != _audioIDInfoMap.end()) {
        _audioEngineImpl->stop(audioID);
        // remove looks the id up afresh, so it does nothing if the id has already gone by now.
        remove(audioID);
    }
}

void AudioEngine::stopAll() {
    if (!_audioEngineImpl) return;
    _audioEngineImpl->stopAll();
    // The trackers outlive this call. Ids left in their lists would go on counting against
    // maxInstances, so they are taken out while the infos still lead to the trackers.
    for (auto& entry : _audioIDInfoMap) {
        if (entry.second.profileHelper) entry.second.profileHelper->audioIDs.remove(entry.first);
    }
    _audioPathIDMap.clear();
    _audioIDInfoMap.clear();
}

void AudioEngine::remove(int audioID) {
    auto it = _audioIDInfoMap.find(audioID);
    if (it == _audioIDInfoMap.end()) return;
    if (it->second.profileHelper) it->second.profileHelper->audioIDs.remove(audioID);
    auto path = _audioPathIDMap.find(*it->second.filePath);
    if (path != _audioPathIDMap.end()) path->second.remove(audioID);
    // Erased last, because the two steps above need the info's pointers. The path's entry stays in
    // its map even when its list has become empty.
    _audioIDInfoMap.erase(it);
}

AudioEngine::AudioState AudioEngine::getState(int audioID) {
    auto it = _audioIDInfoMap.find(audioID);
    return it == _audioIDInfoMap.end() ? AudioState::ERROR : it->second.state;
}

float AudioEngine::getVolume(int audioID) {
    auto it = _audioIDInfoMap.find(audioID);
    return it == _audioIDInfoMap.end() ? 0.0f : it->second.volume;
}

bool AudioEngine::isLoop(int audioID) {
    auto it = _audioIDInfoMap.find(audioID);
    return it != _audioIDInfoMap.end() && it->second.loop;
}

int AudioEngine::getPlayingAudioCount() {
    return static_cast<int>(_audioIDInfoMap.size());
}

unsigned long AudioEngine::getStartedAudioCount() {
    return s_startedAudioCount;
}

void AudioEngine::addTask(const std::function<void()>& task) {
    lazyInit();
    // Without an implementation or a pool the task is dropped; it is not run on the calling thread
    // or kept for later.
    if (_audioEngineImpl && s_threadPool) s_threadPool->addTask(task);
}

void AudioEngine::end() {
    if (!_audioEngineImpl) return;
    stopAll();
    // Decoding tasks hold pointers into the implementation's caches.
    if (s_threadPool) s_threadPool->waitIdle();
    _audioEngineImpl->release();
    _audioEngineImpl = nullptr;
    // The trackers can go now that stopAll has cleared the infos pointing at them. Their last play
    // times go too, so minDelay does not hold back the first play after a restart.
    _audioPathProfileHelperMap.clear();
}

} // namespace experimental
} // namespace gx
