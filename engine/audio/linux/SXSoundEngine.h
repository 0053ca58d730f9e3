#pragma once
// The older audio layer's effects engine: sound buffers addressed by small
// integer sound ids, up to 32 OpenAL sources divided into source groups, and
// play on a source taken in rotation from a group.
#include "engine/audio/SXAudioProtocols.h"
#include "engine/base/Ref.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace gx {

class SXSoundSource;

/** play refused: the engine is disabled or not working, the buffer is not loaded, or the group is silenced. */
constexpr int SX_MUTE = 0xFEEDBAB;
/** play failed: no source free, or OpenAL refused to play. */
constexpr int SX_NO_SOURCE = 0xFEEDFAC;
constexpr int SX_SOURCE_LIMIT = 32;

class SXBufferLoadRequest {
public:
    SXBufferLoadRequest(int soundId, const std::string& filePath) : soundId(soundId), filePath(filePath) {}
    int soundId;
    std::string filePath;
};

class SXUtilities {
public:
    /** An absolute path unchanged; else the resource's full path, or the path unchanged when none is found. */
    static std::string fullPathFromRelativePath(const std::string& relativePath);
};

class SXSoundEngine : public Ref, public SXAudioInterruptProtocol {
public:
    enum BufferState { BUFFER_EMPTY = 0, BUFFER_LOADED = 1, BUFFER_FAILED = 2 };

    SXSoundEngine();
    ~SXSoundEngine() override;
    [[nodiscard]] bool init();

    /** The mixer rate the next engine asks for (must be set before it is made). */
    static void setMixerSampleRate(float sampleRate);

    // Source groups.
    bool defineSourceGroups(const std::vector<int>& sizes);
    void setSourceGroupNonInterruptible(int sourceGroupId, bool nonInterruptible);
    void setSourceGroupEnabled(int sourceGroupId, bool enabled);
    bool sourceGroupEnabled(int sourceGroupId) const;
    int sourceGroupTotal() const { return static_cast<int>(_sourceGroups.size()); }
    int sourceTotal() const { return _sourceTotal; }

    ALCcontext* openALContext() const { return _context; }
    bool functioning() const { return _functioning; }
    /** Why the last failed operation failed (empty when none has); a copy, since the loader thread also writes it. */
    std::string getLastError() const;
    bool getGainWorks() const { return _getGainWorks; }
    float asynchLoadProgress() const { return _asynchLoadProgress.load(); }
    void setAsynchLoadProgress(float progress) { _asynchLoadProgress.store(progress); }
    int bufferTotal() const { return _bufferTotal; }

    // Buffers.
    [[nodiscard]] bool loadBuffer(int soundId, const std::string& filePath);
    [[nodiscard]] bool loadBufferFromData(int soundId, const void* soundData, ALenum format, int size, int freq);
    /** Loads the requests in order on a thread of their own; "kCDN_AsynchLoadComplete" when done. */
    void loadBuffersAsynchronously(const std::vector<SXBufferLoadRequest>& requests);
    /** Blocks until a background load started by loadBuffersAsynchronously has finished. */
    void waitForAsynchLoad();
    bool unloadBuffer(int soundId);
    bool validateBufferId(int soundId) const;
    float bufferDurationInSeconds(int soundId) const;
    int bufferSizeInBytes(int soundId) const;
    int bufferFrequencyInHertz(int soundId) const;

    // Playing.
    int playSound(int soundId, int sourceGroupId, float pitch, float pan, float gain, bool loop);
    /** A source held for continuous control (autoreleased), or nullptr. */
    SXSoundSource* soundSourceForSound(int soundId, int sourceGroupId);
    void stopSound(ALuint sourceId);
    void pauseSound(ALuint sourceId);
    void resumeSound(ALuint sourceId);
    void stopSourceGroup(int sourceGroupId);
    void stopAllSounds();
    void pauseAllSounds();
    void resumeAllSounds();

    float masterGain() const;
    void setMasterGain(float gain);
    bool mute() const override { return _mute; }
    void setMute(bool mute) override;
    bool enabled() const override { return _enabled; }
    void setEnabled(bool enabled) override;

    // For SXSoundSource.
    bool _soundSourceAttachToBuffer(SXSoundSource* soundSource, int soundId);
    void _soundSourcePreRelease(SXSoundSource* soundSource);
    void _lockSource(int sourceIndex, bool lock);
    ALuint sourceName(int sourceIndex) const;

private:
    struct BufferInfo {
        ALuint bufferId = 0;
        int bufferState = BUFFER_EMPTY;
        ALenum format = 0;
        int sizeInBytes = 0;
        int frequencyInHertz = 0;
    };
    struct SourceInfo {
        ALuint sourceId = 0;
        ALuint attachedBufferId = 0;
    };
    struct SourceGroup {
        int startIndex = 0;
        int currentIndex = 0;
        int totalSources = 0;
        bool silenced = false;
        bool nonInterruptible = false;
        std::vector<int> sourceStatuses; // source index << 1, bit 0 while an SXSoundSource holds it
    };

    bool _initOpenAL();
    void _generateBuffers(int startIndex, int endIndex);
    void _generateSources();
    void _testGetGain();
    bool _setUpSourceGroups(const std::vector<int>& sizes);
    bool _redefineSourceGroups(const std::vector<int>& sizes);
    int _getSourceIndexForSourceGroup(int sourceGroupId);
    bool _resizeBuffers(int increment);
    bool validSourceGroup(int sourceGroupId) const;

    std::vector<BufferInfo> _buffers;
    std::vector<SourceInfo> _sources;
    std::vector<SourceGroup> _sourceGroups;
    ALCcontext* _context = nullptr;
    ALCdevice* _device = nullptr;
    bool _outputOwned = false;
    float _preMuteGain = 1.0f;
    mutable std::recursive_mutex _mutexBufferLoad;
    bool _mute = false;
    bool _enabled = true;
    ALenum _lastErrorCode = AL_NO_ERROR;
    mutable std::mutex _lastErrorMutex;
    std::string _lastError;
    // Records why an operation failed; answers false so that a failure path can return it.
    bool fail(const std::string& why);
    // Reads OpenAL's error flag; on an error records "<operation>: <OpenAL's text>" and answers false.
    bool checkAL(const char* operation);
    bool _functioning = false;
    std::atomic<float> _asynchLoadProgress{0.0f};
    bool _getGainWorks = false;
    int _sourceTotal = 0;
    int _bufferTotal = 0;
    std::thread _asynchLoader;
    std::mutex _asynchMutex;
};

} // namespace gx
