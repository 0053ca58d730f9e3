/*
 * Turns load and play requests for two video services into calls on one process-wide set of
 * callback slots. A request queues its answer in a shared list, and a single after-draw listener
 * empties that list once a frame has been drawn. The answers then pass through the first service's
 * delegate or the second service's plain functions, which translate them into loaded, failed,
 * started or finished. The slots have to be filled through setVideoAdCallbacks before an answer is
 * delivered, because the helpers that call them assert on an empty one.
 */
#include "game/services/online/VideoAdBridge.h"

#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/events/EventDispatcher.h"
#include "engine/scene/events/EventListenerCustom.h"

#include <vector>

namespace {

struct VideoCallbacks {
    std::function<void()> loaded;
    std::function<void()> failed;
    std::function<void()> started;
    std::function<void(bool)> finished;
};

VideoCallbacks& callbacks() {
    static VideoCallbacks slots;
    return slots;
}

void callLoaded() {
    GX_ASSERT(callbacks().loaded, "video callbacks are set before any load");
    callbacks().loaded();
}

void callFailed() {
    GX_ASSERT(callbacks().failed, "video callbacks are set before any load");
    callbacks().failed();
}

void callStarted() {
    GX_ASSERT(callbacks().started, "video callbacks are set before any play");
    callbacks().started();
}

void callFinished(bool watched) {
    GX_ASSERT(callbacks().finished, "video callbacks are set before any play");
    callbacks().finished(watched);
}

// Answers of the (absent) services, delivered after the next drawn frame.
// The director dispatches its after-draw event on every frame, paused or not.
std::vector<std::function<void()>>& pendingAnswers() {
    static std::vector<std::function<void()>> answers;
    return answers;
}

// Returned by reference so that callers can set and clear it. A non-null pointer also means that a
// delivery is already scheduled.
gx::EventListenerCustom*& frameListener() {
    static gx::EventListenerCustom* listener = nullptr;
    return listener;
}

// The list is emptied and the listener dropped before any answer runs. An answer may itself ask
// for another video: that request then lands in a fresh list with a new listener, instead of
// growing the vector being looped over.
void deliverPendingAnswers() {
    auto answers = std::move(pendingAnswers());
    pendingAnswers().clear();
    if (frameListener()) {
        gx::Director::getInstance()->getEventDispatcher()->removeEventListener(frameListener());
        frameListener() = nullptr;
    }
    for (auto& answer : answers) answer();
}

void answerAfterNextFrame(std::function<void()> answer) {
    pendingAnswers().push_back(std::move(answer));
    // One listener serves the whole list: three requests made before a frame ends register it
    // once, and their answers run in the order they were asked.
    if (frameListener()) return;
    frameListener() = gx::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        gx::Director::EVENT_AFTER_DRAW, [](gx::EventCustom*) { deliverPendingAnswers(); });
}

const char* const kNoService = "no rewarded-video service on this platform";
// The second service's application id and key (its configuration).
const char* const kNetwork2AppId = "5c1e9a07b3d24f68";
const char* const kNetwork2AppKey = "e2628dd06147e5cd";

} // namespace

// Drops to zero before the answers run, since delivery moves the list out first.
size_t pendingVideoServiceAnswers() {
    return pendingAnswers().size();
}

void setVideoAdCallbacks(std::function<void()> loaded, std::function<void()> failed, std::function<void()> started,
                         std::function<void(bool)> finished) {
    callbacks() = VideoCallbacks{std::move(loaded), std::move(failed), std::move(started), std::move(finished)};
}

void videoAdInitNetwork1() {
    ChanceVAdDelegate::getInstance()->initSDK();
}

// Only writes a log line; the key appears there by its length, not its text.
void videoAdInitNetwork2() {
    gx::logAt(gx::LogLevel::Debug, "rewarded video: second service, application %s (key %zu characters): %s",
              kNetwork2AppId, std::string(kNetwork2AppKey).size(), kNoService);
}

void videoAdLoadNetwork1() {
    ChanceVAdDelegate::getInstance()->cacheAd();
}

void videoAdQueryNetwork2() {
    // No service: no video can be played (a set flag).
    answerAfterNextFrame([] { videoAdNetwork2Availability(true); });
}

void videoAdPlayNetwork1() {
    ChanceVAdDelegate::getInstance()->playAd();
}

void videoAdPlayNetwork2() {
    answerAfterNextFrame([] { videoAdNetwork2PlayFinished(false); });
}

// The flag is inverted: true reports failed, false reports loaded.
void videoAdNetwork2Availability(bool flagSet) {
    if (flagSet) {
        callFailed();
        return;
    }
    callLoaded();
    gx::logAt(gx::LogLevel::Debug, "rewarded video: second service caches its video");
}

void videoAdNetwork2PlayFinished(bool finished) {
    callFinished(finished);
}

ChanceVAdDelegate* ChanceVAdDelegate::getInstance() {
    static ChanceVAdDelegate instance;
    return &instance;
}

// Records the state for isServiceDelegate only; cacheAd and playAd do not look at it.
void ChanceVAdDelegate::initSDK() {
    _isDelegate = true;
}

void ChanceVAdDelegate::tiniSDK() {
    _isDelegate = false;
}

void ChanceVAdDelegate::cacheAd() {
    // Capturing this relies on the object outliving the queue, which the static object from
    // getInstance does.
    answerAfterNextFrame([this] { onRequestFailed(kNoService); });
}

// A play that cannot be shown ends in finished(false) rather than failed, so whoever waits for the
// end of a play is answered. The started callback is not called on this path.
void ChanceVAdDelegate::playAd() {
    gx::logAt(gx::LogLevel::Debug, "rewarded video: coins value asked");
    answerAfterNextFrame([this] { onShowFailed(kNoService); });
}

// Code 0 goes on to load a video, whose own answer comes after a later frame; any other code
// reports failed at once.
void ChanceVAdDelegate::onQueryResult(int code) {
    gx::logAt(gx::LogLevel::Debug, "rewarded video: query result %d", code);
    if (code != 0) {
        callFailed();
        return;
    }
    cacheAd();
}

void ChanceVAdDelegate::onRequestSucceeded() {
    callLoaded();
}

void ChanceVAdDelegate::onRequestFailed(const std::string& error) {
    gx::logAt(gx::LogLevel::Debug, "rewarded video: %s", error.c_str());
    callFailed();
}

bool ChanceVAdDelegate::willPlay() {
    return true;
}

void ChanceVAdDelegate::onShowSucceeded() {
    gx::logAt(gx::LogLevel::Debug, "--%s--", "onShowSucceeded");
    callStarted();
}

void ChanceVAdDelegate::onPlayFinished() {
    callFinished(true);
}

void ChanceVAdDelegate::onShowFailed(const std::string& error) {
    gx::logAt(gx::LogLevel::Debug, "rewarded video: %s", error.c_str());
    callFinished(false);
}

void ChanceVAdDelegate::onPlayCancelled() {
    callFinished(false);
}
