#pragma once
// Where the audio engines get their OpenAL output from. Normally that is the
// system's default device; on a machine without a sound device it is a silent
// output that still mixes in real time, so sounds start, play and finish as
// they would with speakers. Tests inject their own (loopback) device and
// context, which the engines then use and never close.
#include <AL/alc.h>

namespace gx {
namespace experimental {

class AudioDevice {
public:
    /** Makes every engine created from now on use this device and context (nullptrs restore the default). */
    static void setInjected(ALCdevice* device, ALCcontext* context);
    static ALCdevice* getInjectedDevice();
    static ALCcontext* getInjectedContext();

    /**
     * Opens an output and creates a context on it: the injected pair when one is set
     * (then *owned is false), else the default device, else the silent output.
     * False when nothing could be opened.
     */
    static bool open(ALCdevice** device, ALCcontext** context, bool* owned);
    /** Destroys a pair that open() returned as owned; does nothing for an injected one. */
    static void close(ALCdevice* device, ALCcontext* context, bool owned);

    /**
     * Binds a context to the calling thread only (nullptr unbinds): the engine's
     * decoding and streaming threads keep working on its context while the
     * process-wide current context is taken away during an interruption.
     */
    static void setThreadContext(ALCcontext* context);

    /** The silent output itself: a loopback device mixed at the pace of real time by a thread. */
    static bool openSilent(ALCdevice** device, ALCcontext** context);

    /** Whether the device is a silent output. */
    static bool isSilentFallback(ALCdevice* device);
};

} // namespace experimental
} // namespace gx
