#include "engine/audio/linux/AudioPlayer.h"

#include "engine/base/Log.h"

#include "engine/audio/linux/AudioCache.h"
#include "engine/audio/linux/AudioDecoder.h"
#include "engine/audio/linux/AudioDevice.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace gx {
namespace experimental {

namespace {
const char* const kPlayName = "bool gx::experimental::AudioPlayer::play2d(gx::experimental::AudioCache *)";
const char* const kRotateName = "void gx::experimental::AudioPlayer::rotateBufferThread(int)";
constexpr auto kRefillWait = std::chrono::milliseconds(75);
} // namespace

AudioPlayer::AudioPlayer() = default;

AudioPlayer::~AudioPlayer() {
    if (_streamingSource) {
        {
            std::lock_guard<std::mutex> lock(_play2dMutex);
            _isDestroyed = true;
            _sleepCondition.notify_all();
        }
        if (_rotateBufferThread) {
            if (_rotateBufferThread->joinable()) _rotateBufferThread->join();
            delete _rotateBufferThread;
            _rotateBufferThread = nullptr;
        }
        alDeleteBuffers(3, _bufferIds);
    }
}

void AudioPlayer::destroy() {
    // Wait out a refill in progress, so that the streaming thread never touches
    // the source again once it may be handed to the next sound; stop under the
    // start lock, so that a start running on a pool thread either finds the
    // player destroyed or has finished playing the source that is stopped here.
    std::lock_guard<std::mutex> refillLock(_refillMutex);
    std::lock_guard<std::mutex> lock(_play2dMutex);
    _isDestroyed = true;
    alSourceStop(_alSource);
    alSourcei(_alSource, AL_BUFFER, 0);
    if (_streamingSource) _sleepCondition.notify_one();
    if (_streamingSource || _ready.load()) _removeByAudioEngine = true;
    _ready = false;
}

bool AudioPlayer::play2d(AudioCache* cache) {
    // Everything under the start lock: once destroy has run, the source may
    // already belong to the next sound, so a late start must not touch it.
    std::lock_guard<std::mutex> lock(_play2dMutex);
    if (!cache || !cache->isReady() || _isDestroyed.load()) {
        _removeByAudioEngine = true;
        return false;
    }
    _audioCache = cache;

    alSourcei(_alSource, AL_BUFFER, 0);
    alSourcef(_alSource, AL_PITCH, 1.0f);
    alSourcef(_alSource, AL_GAIN, _volume.load());
    alSourcei(_alSource, AL_LOOPING, AL_FALSE);

    if (cache->_queBufferFrames != 0) {
        alGetError();
        alGenBuffers(3, _bufferIds);
        ALenum error = alGetError();
        if (error != AL_NO_ERROR) {
            gx::logAt(gx::LogLevel::Error, "%s:alGenBuffers error code:%x", kPlayName, error);
            _bufferIds[0] = _bufferIds[1] = _bufferIds[2] = 0;
            _removeByAudioEngine = true;
            return false;
        }
        for (int index = 0; index < 3; ++index) {
            alBufferData(_bufferIds[index], cache->_format, cache->_queBuffers[index],
                         static_cast<ALsizei>(cache->_queBufferSize[index]), cache->_sampleRate);
        }
        _streamingSource = true;
        alSourceQueueBuffers(_alSource, 3, _bufferIds);
        // Continue exactly after the frames the three queued buffers hold.
        _rotateBufferThread = new std::thread(&AudioPlayer::rotateBufferThread, this, cache->_queuedFrames);
    } else {
        if (_loop) alSourcei(_alSource, AL_LOOPING, AL_TRUE);
        alSourcei(_alSource, AL_BUFFER, static_cast<ALint>(cache->_alBufferId));
    }
    alGetError();
    alSourcePlay(_alSource);
    ALenum error = alGetError();
    if (error != AL_NO_ERROR) {
        gx::logAt(gx::LogLevel::Error, "%s:alSourcePlay error code:%x", kPlayName, error);
        _removeByAudioEngine = true;
        return false;
    }
    _ready = true;
    return true;
}

void AudioPlayer::rotateBufferThread(int64_t offsetFrame) {
    AudioCache* cache = _audioCache;
    if (cache->getContext()) AudioDevice::setThreadContext(cache->getContext());
    const uint32_t framesPerBuffer = cache->_queBufferFrames;
    const uint32_t bytesPerFrame = cache->_outputFormat.bytesPerFrame;
    char* block = static_cast<char*>(malloc(cache->_queBufferBytes));
    AudioDecoder decoder;

    if (!decoder.open(cache->getFullPath())) {
        gx::logAt(gx::LogLevel::Error, "%s: ExtAudioFileOpenURL FAILED, Error = %s", kRotateName,
                  decoder.getLastError().c_str());
    } else {
        // Read up to where the queued buffers end rather than seek there: a seek
        // into an MP3 stream leaves a gap of badly decoded frames behind it.
        if (offsetFrame != 0) decoder.skip(offsetFrame);
        bool needRefill = true;
        while (!_isDestroyed.load()) {
            std::unique_lock<std::mutex> refillLock(_refillMutex);
            if (_isDestroyed.load()) break;
            ALint state = 0;
            alGetSourcei(_alSource, AL_SOURCE_STATE, &state);
            if (needRefill && state == AL_PLAYING) {
                ALint processed = 0;
                alGetSourcei(_alSource, AL_BUFFERS_PROCESSED, &processed);
                while (processed-- > 0) {
                    uint32_t frames = decoder.readFully(reinterpret_cast<int16_t*>(block), framesPerBuffer);
                    if (frames == 0) {
                        if (!_loop) {
                            // The source plays out what is queued and then stops.
                            _isDestroyed = true;
                            needRefill = false;
                            break;
                        }
                        decoder.seek(0);
                        frames = decoder.readFully(reinterpret_cast<int16_t*>(block), framesPerBuffer);
                    }
                    ALuint buffer = 0;
                    alSourceUnqueueBuffers(_alSource, 1, &buffer);
                    alBufferData(buffer, cache->_format, block, static_cast<ALsizei>(frames * bytesPerFrame),
                                 cache->_sampleRate);
                    alSourceQueueBuffers(_alSource, 1, &buffer);
                }
            }
            refillLock.unlock();
            std::unique_lock<std::mutex> lock(_play2dMutex);
            if (_isDestroyed.load()) break;
            _sleepCondition.wait_for(lock, kRefillWait);
        }
    }
    decoder.close();
    free(block);
    if (cache->getContext()) AudioDevice::setThreadContext(nullptr);
}

} // namespace experimental
} // namespace gx
