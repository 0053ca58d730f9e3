#pragma once
// One playing sound: an audio id bound to one OpenAL source. A whole-file
// sound plays its cache's buffer; a streamed one plays three buffers of its own
// that a thread of its own keeps refilling from the file.
#include <AL/al.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace gx {
namespace experimental {

class AudioCache;
class AudioEngineImpl;

class AudioPlayer {
public:
    AudioPlayer();
    ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    /** Starts playback from a ready cache; false (and marked for removal) when it cannot. */
    bool play2d(AudioCache* cache);
    /** Stops the sound for good (main thread). */
    void destroy();

    void setVolume(float volume) { _volume.store(volume); }
    float getVolume() const { return _volume.load(); }
    void setLoop(bool loop) { _loop = loop; }
    bool isLoop() const { return _loop; }
    void setSource(ALuint source) { _alSource = source; }
    ALuint getSource() const { return _alSource; }

    bool isStarted() const { return _ready.load(); }
    bool isRemovalMarked() const { return _removeByAudioEngine.load(); }
    void markForRemoval() { _removeByAudioEngine = true; }
    bool isStreaming() const { return _streamingSource; }
    bool isDestroyed() const { return _isDestroyed.load(); }

    /** The implementation's note that this player's source has been handed back already. */
    bool isSourceReleased() const { return _sourceReleased; }
    void setSourceReleased(bool released) { _sourceReleased = released; }

protected:
    void rotateBufferThread(int64_t offsetFrame);

    AudioCache* _audioCache = nullptr;
    std::atomic<float> _volume{1.0f};
    bool _loop = false;
    // Shared with the streaming thread and the pool thread that starts the player.
    std::atomic<bool> _isDestroyed{false};
    std::atomic<bool> _removeByAudioEngine{false};
    std::atomic<bool> _ready{false};
    ALuint _alSource = 0;
    bool _sourceReleased = false;

    bool _streamingSource = false;
    ALuint _bufferIds[3] = {0, 0, 0};
    std::thread* _rotateBufferThread = nullptr;
    std::condition_variable _sleepCondition;
    std::mutex _play2dMutex;
    // Held by the streaming thread while it refills the source; destroy waits for it.
    std::mutex _refillMutex;

    friend class AudioEngineImpl;
};

} // namespace experimental
} // namespace gx
