#include "engine/audio/linux/AudioDevice.h"

#include "engine/base/Log.h"

#include <AL/alext.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace gx {
namespace experimental {

namespace {

ALCdevice* s_injectedDevice = nullptr;
ALCcontext* s_injectedContext = nullptr;
std::once_flag s_silentNotice;

// A loopback device rendered by a thread at the pace of real time; what it
// mixes is thrown away. OpenAL Soft reads its driver list once per process,
// so once a real device has failed to open, its own null driver can no longer
// be selected: this plays that part.
struct SilentOutput {
    ALCdevice* device = nullptr;
    std::thread thread;
    std::atomic<bool> running{false};
};

std::mutex s_silentMutex;
std::vector<SilentOutput*> s_silentOutputs;

constexpr int kSilentRate = 44100;
constexpr int kSilentChunk = 1024;

bool openSilentOutput(ALCdevice** outDevice, ALCcontext** outContext) {
    auto openLoopback =
        reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!openLoopback || !render) return false;
    ALCdevice* device = openLoopback(nullptr);
    if (!device) return false;
    const ALCint attrs[] = {
        ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT, ALC_FREQUENCY, kSilentRate, 0};
    ALCcontext* context = alcCreateContext(device, attrs);
    if (!context) {
        alcCloseDevice(device);
        return false;
    }
    auto* output = new SilentOutput;
    output->device = device;
    output->running = true;
    output->thread = std::thread([output, render]() {
        std::vector<short> scratch(kSilentChunk * 2);
        auto next = std::chrono::steady_clock::now();
        const auto step = std::chrono::microseconds(1000000LL * kSilentChunk / kSilentRate);
        while (output->running.load()) {
            render(output->device, scratch.data(), kSilentChunk);
            next += step;
            std::this_thread::sleep_until(next);
        }
    });
    {
        std::lock_guard<std::mutex> lock(s_silentMutex);
        s_silentOutputs.push_back(output);
    }
    *outDevice = device;
    *outContext = context;
    return true;
}

SilentOutput* takeSilent(ALCdevice* device) {
    std::lock_guard<std::mutex> lock(s_silentMutex);
    for (auto it = s_silentOutputs.begin(); it != s_silentOutputs.end(); ++it) {
        if ((*it)->device == device) {
            SilentOutput* output = *it;
            s_silentOutputs.erase(it);
            return output;
        }
    }
    return nullptr;
}

// The C library's rand() is the stream the game draws its seeded numbers
// from. Back ends draw from it too while an output opens or closes (the
// PulseAudio client does while it connects, a number of times that depends
// on the moment), which would shift every number a run draws after its first
// sound. While one lives, rand() (which glibc draws through random()) works on
// a state of its own and the game's state is left as it was.
class KeepRandomStream {
public:
    KeepRandomStream() : _previous(initstate(1, _state, sizeof _state)) {}
    ~KeepRandomStream() {
        if (_previous) setstate(_previous);
    }
    KeepRandomStream(const KeepRandomStream&) = delete;
    KeepRandomStream& operator=(const KeepRandomStream&) = delete;

private:
    char _state[128] = {};
    char* _previous;
};

} // namespace

void AudioDevice::setThreadContext(ALCcontext* context) {
    static auto setThread =
        reinterpret_cast<PFNALCSETTHREADCONTEXTPROC>(alcGetProcAddress(nullptr, "alcSetThreadContext"));
    if (setThread) setThread(context);
}

bool AudioDevice::openSilent(ALCdevice** device, ALCcontext** context) {
    return openSilentOutput(device, context);
}

void AudioDevice::setInjected(ALCdevice* device, ALCcontext* context) {
    s_injectedDevice = device;
    s_injectedContext = context;
}

ALCdevice* AudioDevice::getInjectedDevice() {
    return s_injectedDevice;
}
ALCcontext* AudioDevice::getInjectedContext() {
    return s_injectedContext;
}

bool AudioDevice::open(ALCdevice** device, ALCcontext** context, bool* owned) {
    const KeepRandomStream keep;
    *device = nullptr;
    *context = nullptr;
    *owned = false;
    if (s_injectedDevice && s_injectedContext) {
        *device = s_injectedDevice;
        *context = s_injectedContext;
        return true;
    }
    ALCdevice* dev = alcOpenDevice(nullptr);
    if (!dev) {
        // Ask for the null driver in case the library has not chosen its drivers
        // yet (another library may load it later); then mix silently ourselves.
        setenv("ALSOFT_DRIVERS", "null", 0);
        dev = alcOpenDevice(nullptr);
    }
    if (dev) {
        ALCcontext* ctx = alcCreateContext(dev, nullptr);
        if (!ctx) {
            alcCloseDevice(dev);
            return false;
        }
        *device = dev;
        *context = ctx;
        *owned = true;
        return true;
    }
    if (!openSilentOutput(device, context)) return false;
    std::call_once(s_silentNotice,
                   []() { logAt(LogLevel::Debug, "No sound device could be opened: audio is mixed silently"); });
    *owned = true;
    return true;
}

void AudioDevice::close(ALCdevice* device, ALCcontext* context, bool owned) {
    if (!owned) return;
    const KeepRandomStream keep;
    // The silent mixer's thread renders on the device: stop it before the context goes.
    if (SilentOutput* output = takeSilent(device)) {
        output->running = false;
        if (output->thread.joinable()) output->thread.join();
        delete output;
    }
    if (context) {
        if (alcGetCurrentContext() == context) alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
    }
    if (device) alcCloseDevice(device);
}

bool AudioDevice::isSilentFallback(ALCdevice* device) {
    std::lock_guard<std::mutex> lock(s_silentMutex);
    for (auto* output : s_silentOutputs)
        if (output->device == device) return true;
    return false;
}

} // namespace experimental
} // namespace gx
