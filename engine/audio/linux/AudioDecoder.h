#pragma once
// Reads a sound file (AIFF/AIFF-C, WAV, MP3 and the other formats libsndfile
// knows) as interleaved 16-bit signed PCM at the file's own rate.
#include <cstdint>
#include <mutex>
#include <string>

namespace gx {
namespace experimental {

class AudioDecoder {
public:
    AudioDecoder() = default;
    ~AudioDecoder();
    AudioDecoder(const AudioDecoder&) = delete;
    AudioDecoder& operator=(const AudioDecoder&) = delete;

    /** Opens the file; false (with a reason in lastError) when it cannot be read as sound. */
    bool open(const std::string& path);
    void close();
    bool isOpen() const { return _file != nullptr; }

    int getChannelCount() const { return _channels; }
    int getSampleRate() const { return _sampleRate; }
    int64_t getTotalFrames() const { return _totalFrames; }
    int getBytesPerFrame() const { return 2 * _channels; }

    /** Reads up to `frames` frames into `out`; the number of frames delivered (0 at the end). */
    uint32_t read(int16_t* out, uint32_t frames);
    /** Reads until `frames` frames are delivered or the file ends (MP3 delivers in pieces). */
    uint32_t readFully(int16_t* out, uint32_t frames);
    /** Moves the read position to `frame`; false when the file cannot seek there. */
    bool seek(int64_t frame);
    /**
     * Reads and drops `frames` frames from the start position; the frames read next are
     * exactly those a continuous read would deliver (a seek into an MP3 stream is not:
     * the frames after it decode without their bit reservoir). The number dropped.
     */
    int64_t skip(int64_t frames);

    /** Held around every sf_open of the process: libsndfile reports open errors through shared state. */
    static std::mutex& openMutex();

    /** Why the last open failed (libsndfile's text; never empty after a failure, empty after a success). */
    const std::string& getLastError() const { return _lastError; }

private:
    void* _file = nullptr; // SNDFILE*, kept opaque so that users need not include sndfile.h
    int _channels = 0;
    int _sampleRate = 0;
    int64_t _totalFrames = 0;
    std::string _lastError;
};

} // namespace experimental
} // namespace gx
