/*
 * Decodes one sound file on a worker thread and publishes the outcome through the atomic flags
 * _ready and _failed. readDataTask() fills the format and data fields first, sets one flag, then
 * runs the waiting play callbacks on its own thread and posts the load callbacks to the engine
 * thread. Players should read the data fields only once _ready is true. The destructor and the
 * task meet at _readDataTaskMutex, which the task holds while it decodes.
 */
#include "engine/audio/linux/AudioCache.h"

#include "engine/base/Log.h"

#include "engine/audio/linux/AudioDecoder.h"
#include "engine/audio/linux/AudioDevice.h"
#include "engine/base/Scheduler.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace gx {
namespace experimental {

namespace {
const char* const kReadTaskName = "void gx::experimental::AudioCache::readDataTask()";
}

AudioCache::AudioCache() = default;

AudioCache::~AudioCache() {
    // Set before waiting on the mutex: the whole-file loop tests it between chunks, so the wait
    // lasts about one chunk rather than the rest of the file.
    _exitReadDataTask = true;
    // Wait for a running read task to notice the exit flag and leave.
    { std::lock_guard<std::mutex> wait(_readDataTaskMutex); }
    if (_alBufferId != 0 && _ready.load()) {
        alDeleteBuffers(1, &_alBufferId);
        _alBufferId = 0;
    }
    for (auto& buffer : _queBuffers) {
        free(buffer);
        buffer = nullptr;
    }
}

void AudioCache::readDataTask() {
    std::unique_lock<std::mutex> taskLock(_readDataTaskMutex);
    _decodeCount.fetch_add(1);
    if (_alContext) AudioDevice::setThreadContext(_alContext);
    AudioDecoder decoder;
    char* pcmData = nullptr;

    // Runs once; each break jumps to the shared cleanup below, where a load that produced nothing
    // usable is marked as failed.
    do {
        if (!decoder.open(_fileFullPath)) {
            gx::logAt(gx::LogLevel::Error, "%s: ExtAudioFileOpenURL FAILED, Error = %s", kReadTaskName,
                      decoder.getLastError().c_str());
            break;
        }
        const int channels = decoder.getChannelCount();
        if (channels > 2) {
            gx::logAt(gx::LogLevel::Error, "%s: Unsupported Format, channel count is greater than stereo",
                      kReadTaskName);
            break;
        }
        _outputFormat.sampleRate = decoder.getSampleRate();
        _outputFormat.channelsPerFrame = static_cast<uint32_t>(channels);
        _outputFormat.bitsPerChannel = 16;
        // Two bytes per 16-bit sample: 2 for mono, 4 for stereo.
        _outputFormat.bytesPerFrame = 2u * channels;
        _outputFormat.bytesPerPacket = 2u * channels;
        _outputFormat.framesPerPacket = 1;

        const int64_t totalFrames = decoder.getTotalFrames();
        const uint32_t bytesPerFrame = _outputFormat.bytesPerFrame;
        _dataSize = static_cast<uint64_t>(totalFrames) * bytesPerFrame;
        _format = channels > 1 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
        _sampleRate = decoder.getSampleRate();

        // In stereo at 4 bytes a frame the limit is 262144 frames, just under six seconds at 44100
        // Hz; one frame more is streamed.
        if (_dataSize > kStreamingThreshold) {
            // At 44100 Hz this is 4410 frames, or 17640 bytes in stereo, so three full buffers
            // leave _queuedFrames at 13230.
            _queBufferFrames = static_cast<uint32_t>(_sampleRate * kQueueBufferSeconds);
            // Zero would make isStreamed() answer false, so the count is kept at one or more.
            if (_queBufferFrames == 0) _queBufferFrames = 1;
            _queBufferBytes = _queBufferFrames * bytesPerFrame;
            _queuedFrames = 0;
            for (int index = 0; index < kQueueBufferCount; ++index) {
                _queBuffers[index] = static_cast<char*>(malloc(_queBufferBytes));
                uint32_t frames = decoder.readFully(reinterpret_cast<int16_t*>(_queBuffers[index]), _queBufferFrames);
                // The size comes from the frames really read, so a buffer cut short by the end of
                // the file does not claim its full length.
                _queBufferSize[index] = frames * bytesPerFrame;
                _queuedFrames += frames;
            }
            break;
        }

        // Whole file: OpenAL copies the PCM, so decode it all before handing it over.
        alGetError();
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        ALenum error = alGetError();
        if (error != AL_NO_ERROR) {
            gx::logAt(gx::LogLevel::Error, "%s: attaching audio to buffer fail: %x", kReadTaskName, error);
            break;
        }
        _alBufferId = buffer;
        // A file reporting no frames still gets a one-byte block, since malloc(0) may return null.
        pcmData = static_cast<char*>(malloc(_dataSize > 0 ? _dataSize : 1));
        uint32_t chunkFrames = static_cast<uint32_t>(_sampleRate * kQueueBufferSeconds * kQueueBufferCount);
        if (chunkFrames == 0) chunkFrames = 1;
        uint64_t framesRead = 0;
        while (framesRead < static_cast<uint64_t>(totalFrames) && !_exitReadDataTask.load()) {
            // Capped at what remains, because pcmData has room for totalFrames and no more.
            uint64_t want = std::min<uint64_t>(chunkFrames, totalFrames - framesRead);
            uint32_t got = decoder.readFully(reinterpret_cast<int16_t*>(pcmData + framesRead * bytesPerFrame),
                                             static_cast<uint32_t>(want));
            if (got == 0) break;
            framesRead += got;
            _bytesOfRead = framesRead * bytesPerFrame;
        }
        // An abandoned load skips the upload; _ready stays false, so the code after the loop
        // deletes the buffer.
        if (_exitReadDataTask.load()) break;
        if (framesRead == 0) {
            // Nothing decodable in it: a sound without frames cannot be played.
            gx::logAt(gx::LogLevel::Error, "%s: ExtAudioFileRead FAILED, Error = %ld", kReadTaskName, -1L);
            break;
        }
        // A length that was only an estimate (compressed files) gives way to what was really there.
        _dataSize = framesRead * bytesPerFrame;
        alBufferData(_alBufferId, _format, pcmData, static_cast<ALsizei>(_dataSize), _sampleRate);
        error = alGetError();
        if (error != AL_NO_ERROR) {
            gx::logAt(gx::LogLevel::Error, "%s: attaching audio to buffer fail: %x", kReadTaskName, error);
            break;
        }
        _bytesOfRead = _dataSize;
        // Stored last: a thread that sees true here also sees the fields written before it.
        _ready = true;
    } while (false);

    free(pcmData);
    decoder.close();
    taskLock.unlock();

    // The streamed case left the loop without setting _ready; its first filled queue buffer marks
    // success here.
    if (_queBufferFrames != 0 && _queBuffers[0] != nullptr) {
        _ready = true;
    } else if (!_ready.load()) {
        if (_alBufferId != 0) {
            alDeleteBuffers(1, &_alBufferId);
            _alBufferId = 0;
        }
        _failed = true;
    }
    // The start callbacks start players on this thread, on the same context.
    invokingPlayCallbacks();
    invokingLoadCallbacks();
    if (_alContext) AudioDevice::setThreadContext(nullptr);
}

void AudioCache::addPlayCallback(const std::function<void()>& callback) {
    std::lock_guard<std::mutex> lock(_callbackMutex);
    // Testing the flags under the lock loses no callback: one queued before the outcome is run by
    // invokingPlayCallbacks(), and one arriving later finds a flag already set.
    if (_ready.load())
        callback();
    else if (!_failed.load())
        _callbacks.push_back(callback);
}

void AudioCache::invokingPlayCallbacks() {
    std::lock_guard<std::mutex> lock(_callbackMutex);
    // Waiting callbacks run after a failure too, so they have to check the cache's state. The lock
    // is held meanwhile, so a callback must not call addPlayCallback() on this cache.
    for (auto& callback : _callbacks) callback();
    _callbacks.clear();
}

void AudioCache::addLoadCallback(const std::function<void(bool)>& callback) {
    // No lock is needed, since _loadCallbacks is touched only on the engine thread, here and in
    // the posted delivery.
    if (_ready.load())
        callback(true);
    else if (_failed.load())
        callback(false);
    else
        _loadCallbacks.push_back(callback);
}

void AudioCache::invokingLoadCallbacks() {
    if (!_scheduler) return;
    // A weak reference, so the posted function does not keep the token alive; it expires with the
    // cache and the delivery then returns without touching it.
    std::weak_ptr<bool> alive = _alive;
    _scheduler->performFunctionInEngineThread([this, alive]() {
        if (alive.expired()) return;
        const bool ready = _ready.load();
        for (auto& callback : _loadCallbacks) callback(ready);
        _loadCallbacks.clear();
    });
}

} // namespace experimental
} // namespace gx
