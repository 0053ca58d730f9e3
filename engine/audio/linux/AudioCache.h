#pragma once
// The decoded sound of one file, shared by every player of that file. Small
// files are decoded whole into one OpenAL buffer; larger ones keep only their
// first three queue buffers here and every player streams the rest itself.
#include <AL/al.h>
#include <AL/alc.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace gx {
class Scheduler;
namespace experimental {

/** The PCM the engine is handed: interleaved, signed 16-bit, packed, at the file's own rate. */
struct AudioOutputFormat {
    double sampleRate = 0;
    uint32_t channelsPerFrame = 0;
    uint32_t bitsPerChannel = 16;
    uint32_t bytesPerFrame = 0;
    uint32_t bytesPerPacket = 0;
    uint32_t framesPerPacket = 1;
};

class AudioCache {
public:
    /** PCM above this many bytes is streamed; exactly this much is still loaded whole. */
    static constexpr uint32_t kStreamingThreshold = 1048576;
    static constexpr int kQueueBufferCount = 3;
    static constexpr float kQueueBufferSeconds = 0.1f;

    AudioCache();
    ~AudioCache();
    AudioCache(const AudioCache&) = delete;
    AudioCache& operator=(const AudioCache&) = delete;

    /** Decodes the file; run once, on an audio pool thread. */
    void readDataTask();

    /** Runs the callback now when the sound is ready, drops it when loading failed, else keeps it. */
    void addPlayCallback(const std::function<void()>& callback);
    /** Main thread only: called now with the outcome when loading has ended, else after it ends. */
    void addLoadCallback(const std::function<void(bool)>& callback);

    bool isReady() const { return _ready.load(); }
    bool isFailed() const { return _failed.load(); }
    /** Loading has ended, either way. */
    bool isLoaded() const { return _ready.load() || _failed.load(); }
    bool isStreamed() const { return _queBufferFrames != 0; }

    void setFullPath(const std::string& path) { _fileFullPath = path; }
    /** The context the decoding (and the players' streaming) works on; none: the current one. */
    void setContext(ALCcontext* context) { _alContext = context; }
    ALCcontext* getContext() const { return _alContext; }
    /** The scheduler whose main-thread hand-over delivers the load callbacks. */
    void setScheduler(Scheduler* scheduler) { _scheduler = scheduler; }
    const std::string& getFullPath() const { return _fileFullPath; }

    // What players read once the cache is ready.
    uint64_t _dataSize = 0;
    ALenum _format = 0;
    int _sampleRate = 0;
    AudioOutputFormat _outputFormat;
    ALuint _alBufferId = 0;
    uint64_t _bytesOfRead = 0;
    char* _queBuffers[kQueueBufferCount] = {nullptr, nullptr, nullptr};
    uint32_t _queBufferSize[kQueueBufferCount] = {0, 0, 0};
    uint32_t _queBufferFrames = 0;
    uint32_t _queBufferBytes = 0;
    /** Frames held by the three queue buffers: where a player's own reading of a streamed file begins. */
    int64_t _queuedFrames = 0;

    /** How many times this cache decoded its file (0 or 1): tests check that plays share it. */
    int getDecodeCount() const { return _decodeCount.load(); }

protected:
    void invokingPlayCallbacks();
    void invokingLoadCallbacks();

    std::atomic<bool> _ready{false};
    std::atomic<bool> _failed{false};

    std::mutex _callbackMutex;
    std::vector<std::function<void()>> _callbacks;
    std::vector<std::function<void(bool)>> _loadCallbacks;

    std::mutex _readDataTaskMutex;
    std::atomic<bool> _exitReadDataTask{false};
    std::atomic<int> _decodeCount{0};

    std::string _fileFullPath;
    Scheduler* _scheduler = nullptr;
    ALCcontext* _alContext = nullptr;
    // Lets a delivery posted to the main thread notice that the cache is gone.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace experimental
} // namespace gx
