#pragma once
// The two small interfaces of the older audio layer: objects that can be
// muted and disabled together, and objects with transport controls.
#include <functional>
#include <string>

namespace gx {

class SXAudioInterruptProtocol {
public:
    virtual ~SXAudioInterruptProtocol() = default;
    virtual bool mute() const = 0;
    virtual void setMute(bool mute) = 0;
    virtual bool enabled() const = 0;
    virtual void setEnabled(bool enabled) = 0;
};

class SXAudioTransportProtocol {
public:
    virtual ~SXAudioTransportProtocol() = default;
    virtual bool play() = 0;
    virtual bool pause() = 0;
    virtual bool stop() = 0;
    virtual bool rewind() = 0;
};

/**
 * The older layer's notices ("kCDN_BadAlContext", "kCDN_AsynchLoadComplete",
 * "kCDN_AudioManagerInitialised", and the application's state changes, which the
 * platform layer posts). Observers are keyed by an owner pointer. Thread-safe;
 * observers run on the posting thread.
 */
class SXNotificationCenter {
public:
    static void addObserver(const std::string& name, const void* owner, const std::function<void()>& callback);
    static void removeObserver(const void* owner);
    static void post(const std::string& name);
};

extern const char* const kSXBadAlContext;
extern const char* const kSXAsynchLoadComplete;
extern const char* const kSXAudioManagerInitialised;
extern const char* const kSXApplicationWillResignActive;
extern const char* const kSXApplicationDidBecomeActive;
extern const char* const kSXApplicationWillTerminate;

} // namespace gx
