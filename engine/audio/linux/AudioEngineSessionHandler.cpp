/*
 * Stops the engine's mixing and detaches its OpenAL context for an interruption, then undoes both.
 * The application calls run through the current handler instance, while the listener uses the
 * static functions directly. The device and context are borrowed from whoever calls
 * setEngineOutput and are not closed here. A flag records an interruption that ended before the
 * application was active, so that the restore happens once it is.
 */
#include "engine/audio/linux/AudioEngineSessionHandler.h"

#include "engine/base/Log.h"

#include <AL/alext.h>

#include <cstdio>

namespace gx {
namespace experimental {

namespace {
AudioEngineSessionHandler* s_instance = nullptr;
ALCdevice* s_engineDevice = nullptr;
ALCcontext* s_engineContext = nullptr;
bool s_applicationActive = true;

// This platform has no audio session to switch: activation and the category
// always succeed. They are kept as steps so that the order of the work stays
// that of the interruption protocol.
int setSessionActive(bool) {
    return 0;
}
bool setSessionCategoryAmbient() {
    return true;
}

void setDevicePaused(bool paused) {
    // The two entry points belong to an optional extension, so they are fetched at run time;
    // without it, detaching the context is the sole effect.
    if (!s_engineDevice || !alcIsExtensionPresent(s_engineDevice, "ALC_SOFT_pause_device")) return;
    auto pause = reinterpret_cast<LPALCDEVICEPAUSESOFT>(alcGetProcAddress(s_engineDevice, "alcDevicePauseSOFT"));
    auto resume = reinterpret_cast<LPALCDEVICERESUMESOFT>(alcGetProcAddress(s_engineDevice, "alcDeviceResumeSOFT"));
    if (paused && pause)
        pause(s_engineDevice);
    else if (!paused && resume)
        resume(s_engineDevice);
    // Loopback devices cannot be paused (their owner decides when to mix).
    alcGetError(s_engineDevice);
}
} // namespace

AudioEngineSessionHandler::AudioEngineSessionHandler() {
    s_instance = this;
}

AudioEngineSessionHandler::~AudioEngineSessionHandler() {
    // A newer handler may have taken the place, and then it must stay registered.
    if (s_instance == this) s_instance = nullptr;
}

AudioEngineSessionHandler* AudioEngineSessionHandler::getInstance() {
    return s_instance;
}

void AudioEngineSessionHandler::setEngineOutput(ALCdevice* device, ALCcontext* context) {
    s_engineDevice = device;
    s_engineContext = context;
}

ALCcontext* AudioEngineSessionHandler::getEngineContext() {
    return s_engineContext;
}
bool AudioEngineSessionHandler::isApplicationActive() {
    return s_applicationActive;
}

void AudioEngineSessionHandler::detachContext() {
    alcMakeContextCurrent(nullptr);
    setDevicePaused(true);
}

void AudioEngineSessionHandler::restoreContext() {
    setDevicePaused(false);
    alcMakeContextCurrent(s_engineContext);
}

void AudioEngineSessionHandler::applicationDidEnterBackground() {
    s_applicationActive = false;
    if (s_instance) s_instance->handleInterruption(InterruptionType::BEGAN);
}

void AudioEngineSessionHandler::applicationWillEnterForeground() {
    // The flag is still false here, so after a background spell ENDED just sets _resumeWhenActive;
    // the flag then turns true and the last call restores the context once. If the flag were
    // already true, ENDED would restore it directly and the last call would do nothing.
    if (s_instance) s_instance->handleInterruption(InterruptionType::ENDED);
    s_applicationActive = true;
    if (s_instance) s_instance->handleApplicationDidBecomeActive();
}

void AudioEngineSessionHandler::handleInterruption(InterruptionType type) {
    if (type == InterruptionType::BEGAN) {
        detachContext();
        return;
    }
    if (!s_applicationActive) {
        // Sound comes back when the application is active again.
        _resumeWhenActive = true;
        return;
    }
    setSessionActive(true);
    restoreContext();
}

void AudioEngineSessionHandler::handleApplicationDidBecomeActive() {
    if (!_resumeWhenActive) return;
    _resumeWhenActive = false;
    if (setSessionCategoryAmbient()) {
        setSessionActive(true);
        restoreContext();
    } else {
        gx::logAt(gx::LogLevel::Error, "Fail to set audio session.");
    }
}

void audioSessionInterruptionListener(void* /*clientData*/, uint32_t interruptionState) {
    // Works without a handler and ignores the active flag; states other than 0 and 1 do nothing.
    if (interruptionState == 1) {
        AudioEngineSessionHandler::detachContext();
    } else if (interruptionState == 0) {
        int status = setSessionActive(true);
        if (status != 0) log("Error setting audio session active! %d\n", status);
        AudioEngineSessionHandler::restoreContext();
    }
}

} // namespace experimental
} // namespace gx
