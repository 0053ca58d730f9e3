#pragma once

// The bridge to the two rewarded-video services behind one set of four
// callbacks (loaded, failed, started, finished). `ChanceVAdDelegate` is the
// delegate of the first service; the second is driven by plain functions.
//
// This platform has neither service: a load ends in "failed" and a play in
// "finished(false)" (no reward). Like a real service, they answer later, after
// the next drawn frame, so the caller has stored its completion and pause
// state before the answer comes; frames are drawn even while the game is
// paused for the video, so the answer always arrives.

#include <functional>
#include <string>

// Replaces the four process-wide callback slots. Calling an empty slot is a
// programming error: the rewarded-video manager fills all four before any load.
void setVideoAdCallbacks(std::function<void()> loaded, std::function<void()> failed, std::function<void()> started,
                         std::function<void(bool watched)> finished);

void videoAdInitNetwork1();
void videoAdInitNetwork2();
void videoAdLoadNetwork1();
// Asks the second service whether a video can be played.
void videoAdQueryNetwork2();
void videoAdPlayNetwork1();
void videoAdPlayNetwork2();

// The second service's answers: the availability flag (set: no video ready)
// and the end of a play.
void videoAdNetwork2Availability(bool flagSet);
void videoAdNetwork2PlayFinished(bool finished);

class ChanceVAdDelegate {
public:
    static ChanceVAdDelegate* getInstance();

    // Makes the bridge the service's delegate (reward-video option 0).
    void initSDK();
    // not called in play: an iOS-only callback of the ad library; no Linux counterpart
    void tiniSDK();
    bool isServiceDelegate() const { return _isDelegate; }
    // Loads a video (orientation 0, Wi-Fi only).
    void cacheAd();
    void playAd();

    // The first service's delegate calls.
    // not called in play: an iOS-only callback of the ad library; no Linux counterpart
    void onQueryResult(int code);
    // not called in play: an iOS-only callback of the ad library; no Linux counterpart
    void onRequestSucceeded();
    void onRequestFailed(const std::string& error);
    // not called in play: an iOS-only callback of the ad library; no Linux counterpart
    bool willPlay();
    void onShowSucceeded();
    // not called in play: an iOS-only callback of the ad library; no Linux counterpart
    void onPlayFinished();
    void onShowFailed(const std::string& error);
    // not called in play: an iOS-only callback of the ad library; no Linux counterpart
    void onPlayCancelled();

private:
    bool _isDelegate = false;
};

// How many service answers wait for the next drawn frame (tests).
// test-only: read by tests to count the answers still to come
size_t pendingVideoServiceAnswers();
