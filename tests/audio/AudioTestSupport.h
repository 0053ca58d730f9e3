#pragma once
// Shared pieces of the audio tests: an offline OpenAL Soft loopback output
// that mixes exactly when asked, sound files written with libsndfile into a
// temporary folder, and bounded waits.
#include <AL/alc.h>

#include <functional>
#include <string>
#include <vector>

namespace gx::test {

constexpr int kMixRate = 44100;

/** An OpenAL Soft loopback device with a stereo float context; renders on demand. */
class LoopbackOutput {
public:
    LoopbackOutput();
    ~LoopbackOutput();
    bool isOpen() const { return _context != nullptr; }
    ALCdevice* device() const { return _device; }
    ALCcontext* context() const { return _context; }

    /** Mixes `frames` frames and returns them interleaved (left, right). */
    std::vector<float> render(int frames);

private:
    ALCdevice* _device = nullptr;
    ALCcontext* _context = nullptr;
};

/** Root mean square of the samples. */
double rms(const std::vector<float>& samples);
/** Largest absolute sample. */
double peak(const std::vector<float>& samples);

/** A folder under the system's temporary folder, removed with its files at the end. */
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return _path; }
    std::string file(const std::string& name) const { return _path + "/" + name; }

private:
    std::string _path;
};

/** AIFF: plain 16-bit AIFF; AIFC_*: AIFF-C with u-law or IMA4 compression. */
enum class SoundFormat { AIFF, AIFC_ULAW, AIFC_IMA4, MP3, WAV };

/** Writes a sine tone; false when libsndfile cannot write it. */
bool writeTone(const std::string& path, SoundFormat format, int channels, int rate, double seconds,
               double amplitude = 0.5, double frequency = 440.0);
/** Writes a sine tone of exactly `frames` frames. */
bool writeToneFrames(const std::string& path, SoundFormat format, int channels, int rate, long frames,
                     double amplitude = 0.5, double frequency = 440.0);
/**
 * Writes a mono 16-bit ramp: frame i holds ((i % period) - period / 2) * step, so every
 * frame's value tells its position and a skipped or repeated frame shows as a broken step.
 */
bool writeRamp(const std::string& path, int rate, int frames, int period, int step);
/** Writes bytes that no decoder accepts as sound. */
bool writeGarbage(const std::string& path);

/** Calls `tick` and checks `done` until it holds or `seconds` pass; whether it held. */
bool waitUntil(const std::function<bool()>& done, const std::function<void()>& tick, double seconds = 15.0);

} // namespace gx::test
