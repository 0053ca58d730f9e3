/*
 * Wraps one libsndfile handle and delivers its sound as interleaved 16-bit frames. A successful
 * open() sets the handle and format together and close() clears them together, so reading,
 * skipping and seeking need only test the handle. readFully() and skip() are loops over read(),
 * and both stop at the first read that delivers nothing.
 */
#include "engine/audio/linux/AudioDecoder.h"

#include <sndfile.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace gx {
namespace experimental {

// libsndfile keeps the error of a failed open in one process-wide buffer, so
// opens on the decoding threads are serialised (reading and seeking are not:
// each file has its own state).
std::mutex& AudioDecoder::openMutex() {
    static std::mutex mutex;
    return mutex;
}

AudioDecoder::~AudioDecoder() {
    close();
}

bool AudioDecoder::open(const std::string& path) {
    // Lets one decoder be reused, and leaves no old format behind if this open fails.
    close();
    SF_INFO info{};
    std::unique_lock<std::mutex> lock(openMutex());
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) {
        // Still under the lock: the error must be copied into _lastError before another thread's
        // open can replace it.
        const int code = sf_error(nullptr);
        const char* text = code != 0 ? sf_strerror(nullptr) : sf_error_number(SF_ERR_UNRECOGNISED_FORMAT);
        _lastError = text && *text ? text : "unrecognised sound file";
        return false;
    }
    lock.unlock();
    // Later code multiplies by the channel count and sizes buffers from these values, so zero or
    // negative ones are refused here.
    if (info.channels <= 0 || info.samplerate <= 0 || info.frames < 0) {
        sf_close(file);
        _lastError = "malformed sound file";
        return false;
    }
    // Floating-point sources must be scaled into the full 16-bit range, not truncated.
    sf_command(file, SFC_SET_SCALE_FLOAT_INT_READ, nullptr, SF_TRUE);
    _file = file;
    _channels = info.channels;
    _sampleRate = info.samplerate;
    _totalFrames = info.frames;
    _lastError.clear();
    return true;
}

void AudioDecoder::close() {
    if (_file) {
        sf_close(static_cast<SNDFILE*>(_file));
        _file = nullptr;
    }
    _channels = 0;
    _sampleRate = 0;
    _totalFrames = 0;
}

uint32_t AudioDecoder::read(int16_t* out, uint32_t frames) {
    if (!_file || !out || frames == 0) return 0;
    sf_count_t got = sf_readf_short(static_cast<SNDFILE*>(_file), out, frames);
    return got > 0 ? static_cast<uint32_t>(got) : 0;
}

uint32_t AudioDecoder::readFully(int16_t* out, uint32_t frames) {
    uint32_t total = 0;
    while (total < frames) {
        // The offset counts samples, not frames: after 1000 stereo frames, writing goes on at out
        // + 2000.
        uint32_t got = read(out + static_cast<size_t>(total) * _channels, frames - total);
        if (got == 0) break;
        total += got;
    }
    return total;
}

int64_t AudioDecoder::skip(int64_t frames) {
    if (!_file || frames <= 0) return 0;
    // Room for 4096 frames, reused for each piece: skipping 10000 frames reads 4096, 4096 and
    // 1808.
    std::vector<int16_t> scratch(4096 * static_cast<size_t>(_channels));
    int64_t dropped = 0;
    while (dropped < frames) {
        uint32_t want = static_cast<uint32_t>(std::min<int64_t>(4096, frames - dropped));
        uint32_t got = read(scratch.data(), want);
        if (got == 0) break;
        dropped += got;
    }
    return dropped;
}

bool AudioDecoder::seek(int64_t frame) {
    if (!_file) return false;
    // sf_seek returns the new position, or -1 on failure, so only an exact landing counts as
    // success.
    return sf_seek(static_cast<SNDFILE*>(_file), frame, SEEK_SET) == frame;
}

} // namespace experimental
} // namespace gx
