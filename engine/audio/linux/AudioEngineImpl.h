#pragma once
// Makes the sound for the static AudioEngine interface with OpenAL: owns the
// device and context, 24 sources, one decoded cache per file and one player
// per audio id, and retires finished players on a 0.05 s timer.
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

#include <AL/al.h>

#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>

namespace gx {
class Scheduler;
namespace experimental {

class AudioCache;
class AudioPlayer;

class AudioEngineImpl : public Ref {
public:
    static constexpr int MAX_AUDIOINSTANCES = 24;

    AudioEngineImpl();
    ~AudioEngineImpl() override;

    [[nodiscard]] bool init();
    int play2d(const std::string& filePath, bool loop, float volume);
    AudioCache* preload(const std::string& filePath, const std::function<void(bool)>& callback);
    void setVolume(int audioID, float volume);
    bool pause(int audioID);
    bool resume(int audioID);
    void stop(int audioID);
    void stopAll();
    void update(float dt);

    /** Start callback of a player: runs where the cache runs its start callbacks. */
    void _play2d(AudioCache* cache, int audioID);

    // For tests and diagnostics.
    ALuint getSource(int audioID) const;
    int getPlayerCount() const { return static_cast<int>(_audioPlayers.size()); }
    int getFreeSourceCount() const;
    bool isUpdateScheduled() const { return !_lazyInitLoop; }
    AudioCache* findCache(const std::string& filePath);

private:
    void releaseSource(ALuint source);

    ALuint _alSources[MAX_AUDIOINSTANCES] = {};
    std::unordered_map<ALuint, bool> _alSourceUsed;
    std::unordered_map<std::string, AudioCache> _audioCaches;
    std::unordered_map<int, AudioPlayer*> _audioPlayers;
    std::mutex _threadMutex;
    bool _lazyInitLoop = true;
    int _currentAudioID = 0;
    // Held: the director that made it may go first (its timer and the
    // caches' callbacks must never reach a freed scheduler).
    RefPtr<Scheduler> _scheduler;
    bool _sourcesGenerated = false;
};

} // namespace experimental
} // namespace gx
