#pragma once
// Takes the engine's OpenAL context away while its sound is interrupted and
// gives it back afterwards. On this platform an interruption is the
// application going to the background; the platform layer reports that
// through the two application calls below.
#include <AL/alc.h>

#include <cstdint>

namespace gx {
namespace experimental {

class AudioEngineSessionHandler {
public:
    enum class InterruptionType { BEGAN, ENDED };

    AudioEngineSessionHandler();
    ~AudioEngineSessionHandler();

    /** The one handler of the run, made by the audio engine's init; nullptr before. */
    static AudioEngineSessionHandler* getInstance();

    /** The application went to the background: the sound stops with the context. */
    static void applicationDidEnterBackground();
    /** The application came back: the context is restored and the sound goes on. */
    static void applicationWillEnterForeground();

    void handleInterruption(InterruptionType type);
    void handleApplicationDidBecomeActive();

    /** The context and device the engine plays through (set by its init). */
    static void setEngineOutput(ALCdevice* device, ALCcontext* context);
    static ALCcontext* getEngineContext();
    static bool isApplicationActive();

    /** Detaches the engine's context and holds its device's mixing. */
    static void detachContext();
    /** Resumes the device's mixing and makes the engine's context current again. */
    static void restoreContext();

private:
    bool _resumeWhenActive = false;
};

/** The older interruption entry point: state 1 begins an interruption, state 0 ends it. */
void audioSessionInterruptionListener(void* clientData, uint32_t interruptionState);

} // namespace experimental
} // namespace gx
