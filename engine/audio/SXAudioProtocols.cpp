/*
 * Delivers named notices to registered callbacks. Observers sit in one list guarded by a mutex;
 * post picks those whose name matches and calls them in the order they were added, and
 * removeObserver drops every entry of an owner, whatever its name.
 */
#include "engine/audio/SXAudioProtocols.h"

#include <mutex>
#include <vector>

namespace gx {

const char* const kSXBadAlContext = "kCDN_BadAlContext";
const char* const kSXAsynchLoadComplete = "kCDN_AsynchLoadComplete";
const char* const kSXAudioManagerInitialised = "kCDN_AudioManagerInitialised";
const char* const kSXApplicationWillResignActive = "UIApplicationWillResignActiveNotification";
const char* const kSXApplicationDidBecomeActive = "UIApplicationDidBecomeActiveNotification";
const char* const kSXApplicationWillTerminate = "UIApplicationWillTerminateNotification";

namespace {
struct Observer {
    std::string name;
    const void* owner;
    std::function<void()> callback;
};
std::mutex s_observerMutex;
// The list is built on first use, so a call made during another file's static initialisation still
// finds it constructed.
std::vector<Observer>& observers() {
    static std::vector<Observer> list;
    return list;
}
} // namespace

void SXNotificationCenter::addObserver(const std::string& name, const void* owner,
                                       const std::function<void()>& callback) {
    std::lock_guard<std::mutex> lock(s_observerMutex);
    // Duplicates are kept: an owner that registers twice for a name is called twice for each post.
    observers().push_back(Observer{name, owner, callback});
}

void SXNotificationCenter::removeObserver(const void* owner) {
    std::lock_guard<std::mutex> lock(s_observerMutex);
    auto& list = observers();
    for (auto it = list.begin(); it != list.end();) {
        if (it->owner == owner)
            it = list.erase(it);
        else
            ++it;
    }
}

void SXNotificationCenter::post(const std::string& name) {
    // Holds copies, so a callback whose observer is removed once the lock is released still runs
    // in this post.
    std::vector<std::function<void()>> toCall;
    {
        std::lock_guard<std::mutex> lock(s_observerMutex);
        for (auto& observer : observers())
            if (observer.name == name) toCall.push_back(observer.callback);
    }
    // Outside the lock, so an observer may add or remove observers.
    for (auto& callback : toCall) callback();
}

} // namespace gx
