/*
 * Gives audio tests a way to hear and time what they play without a sound card. LoopbackOutput
 * opens an OpenAL Soft loopback device whose clock moves forward only when render() asks for
 * frames, so playback time is counted in frames, not in real time. The writers compute samples in
 * memory and pass them to writeFrames(), except writeGarbage(), which writes raw bytes. rms() and
 * peak() reduce rendered samples to one level, and waitUntil() polls conditions that depend on
 * real time.
 */
#include "AudioTestSupport.h"

#include <AL/alext.h>
#include <sndfile.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <type_traits>
#include <unistd.h>

#include "support/TempFolder.h"

namespace gx::test {

namespace {
// Looked up with a null device because this call is what creates the device.
LPALCLOOPBACKOPENDEVICESOFT loopbackOpen() {
    return reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
}
LPALCRENDERSAMPLESSOFT renderSamples() {
    return reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
}
} // namespace

LoopbackOutput::LoopbackOutput() {
    auto open = loopbackOpen();
    if (!open) return;
    _device = open(nullptr);
    if (!_device) return;
    // HRTF is switched off because its filtering would alter the plain left and right levels that
    // pan checks compare. The list ends with 0.
    const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT,
                            ALC_STEREO_SOFT,
                            ALC_FORMAT_TYPE_SOFT,
                            ALC_FLOAT_SOFT,
                            ALC_FREQUENCY,
                            kMixRate,
                            ALC_HRTF_SOFT,
                            ALC_FALSE,
                            0};
    // The context is only created here, not made current; al* calls need a current context first.
    _context = alcCreateContext(_device, attrs);
}

LoopbackOutput::~LoopbackOutput() {
    if (_context) {
        // OpenAL does not allow a current context to be destroyed, so it is detached first. The
        // device closes last because its contexts must be gone by then.
        if (alcGetCurrentContext() == _context) alcMakeContextCurrent(nullptr);
        alcDestroyContext(_context);
    }
    if (_device) alcCloseDevice(_device);
}

std::vector<float> LoopbackOutput::render(int frames) {
    // Two floats per frame: 4410 frames give 8820 values. Without a device they stay zero, which
    // reads as silence.
    std::vector<float> out(static_cast<size_t>(frames) * 2, 0.0f);
    if (_device && frames > 0) renderSamples()(_device, out.data(), frames);
    return out;
}

double rms(const std::vector<float>& samples) {
    if (samples.empty()) return 0.0;
    double sum = 0.0;
    for (float s : samples) sum += double(s) * s;
    return std::sqrt(sum / samples.size());
}

double peak(const std::vector<float>& samples) {
    double best = 0.0;
    for (float s : samples) best = std::max(best, std::fabs(double(s)));
    return best;
}

TempDir::TempDir() {
    // Kept without the final "/": file() adds it.
    _path = gx::test::makeTempDir("audio");
    // pop_back() on an empty string is undefined, hence the check.
    if (!_path.empty()) _path.pop_back();
}

TempDir::~TempDir() {
    gx::test::removeTree(_path);
}

namespace {
int sndFormat(SoundFormat format) {
    switch (format) {
    case SoundFormat::AIFF:
        return SF_FORMAT_AIFF | SF_FORMAT_PCM_16;
    case SoundFormat::AIFC_ULAW:
        return SF_FORMAT_AIFF | SF_FORMAT_ULAW;
    case SoundFormat::AIFC_IMA4:
        return SF_FORMAT_AIFF | SF_FORMAT_IMA_ADPCM;
    case SoundFormat::MP3:
        return SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    case SoundFormat::WAV:
        return SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    }
    return 0;
}

// libsndfile 1.2.0's MP3 encoder garbles 16-bit stereo input; it takes floats fine.
template <typename Sample>
bool writeFrames(const std::string& path, SoundFormat format, int channels, int rate, const std::vector<Sample>& data) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = sndFormat(format);
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) return false;
    // Frames, not samples, are what sf_writef_* counts: 8820 stereo samples are 4410 frames.
    sf_count_t frames = static_cast<sf_count_t>(data.size() / channels);
    sf_count_t written = 0;
    // Only the branch matching Sample is compiled; the other would pass a pointer of the wrong
    // type.
    if constexpr (std::is_same<Sample, float>::value)
        written = sf_writef_float(file, data.data(), frames);
    else
        written = sf_writef_short(file, data.data(), frames);
    sf_close(file);
    return written == frames;
}
} // namespace

bool writeTone(const std::string& path, SoundFormat format, int channels, int rate, double seconds, double amplitude,
               double frequency) {
    return writeToneFrames(path, format, channels, rate, static_cast<long>(seconds * rate), amplitude, frequency);
}

bool writeToneFrames(const std::string& path, SoundFormat format, int channels, int rate, long frameCount,
                     double amplitude, double frequency) {
    const size_t frames = static_cast<size_t>(frameCount);
    std::vector<float> data(frames * channels);
    for (size_t i = 0; i < frames; ++i) {
        // The phase comes from the frame index instead of a running sum, so rounding errors do not
        // build up over long tones.
        float value = static_cast<float>(amplitude * std::sin(2.0 * M_PI * frequency * i / rate));
        for (int c = 0; c < channels; ++c) data[i * channels + c] = value;
    }
    return writeFrames(path, format, channels, rate, data);
}

bool writeRamp(const std::string& path, int rate, int frames, int period, int step) {
    std::vector<short> data(frames);
    // With period 8 and step 100 the values run from -400 to 300, then drop back to -400. The
    // products must fit in 16 bits.
    for (int i = 0; i < frames; ++i) data[i] = static_cast<short>(((i % period) - period / 2) * step);
    return writeFrames(path, SoundFormat::AIFF, 1, rate, data);
}

bool writeGarbage(const std::string& path) {
    FILE* file = fopen(path.c_str(), "wb");
    if (!file) return false;
    // The multiplier is odd, so the low byte takes all 256 values before repeating, and every run
    // writes the same bytes.
    for (int i = 0; i < 4096; ++i) fputc((i * 7919 + 13) & 0xFF, file);
    fclose(file);
    return true;
}

bool waitUntil(const std::function<bool()>& done, const std::function<void()>& tick, double seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        // Ticks before the first check, so even a zero timeout gives one full try. The deadline is
        // looked at only after done() fails, so a late success still counts.
        if (tick) tick();
        if (done()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

} // namespace gx::test
