#pragma once

// Rewarded videos: whether one may be offered at a placement (1 world map,
// 2 kiosk machine, 3 free zombies: never, others: always), loading and playing
// through the video bridge, per-placement daily limits and intervals (defaults,
// replaced by "ad_limits_ios.txt" from the download server and cached with the
// day's counts), the choice between the two video services and the one-yuan
// pack flag from the same file.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gx {
class EventListenerCustom;
}
struct ConnectionResult;

class FyberHelper {
public:
    static std::shared_ptr<FyberHelper> getInstance();
    // Drops the instance (tests): the next getInstance starts from the records.
    static void destroyInstance();

    void initSDK();
    void loadVideo();
    bool canShowVideo(int placement);
    void showVideo(int placement, std::function<void(bool watched)> completion);
    bool needShowOneYuanPackage() const { return _needShowOneYuanPackage; }

    // Read access for callers and tests.
    bool isVideoReady() const { return _videoReady; }
    bool isVideoLoading() const { return _videoLoading; }
    // test-only: read by tests to check the video network chosen
    unsigned videoNetwork() const { return _videoNetwork; }
    double frequencyMap() const { return _frequencyMap; }
    int limitPerDayMap() const { return _limitPerDayMap; }
    double frequencySqueezer() const { return _frequencySqueezer; }
    int limitPerDaySqueezer() const { return _limitPerDaySqueezer; }
    int chanceADchance() const { return _chanceADchance; }
    // test-only: read by tests to count the day's videos
    int mapVideosToday() const { return _mapVideosToday; }
    // test-only: read by tests to count the day's videos
    int squeezerVideosToday() const { return _squeezerVideosToday; }
    // test-only: read by tests to check the last video's time
    double lastMapVideoTime() const { return _lastMapVideoTime; }
    bool isLimitsRequestInFlight() const { return _limitsRequest != nullptr; }

    FyberHelper();
    ~FyberHelper();

    // Where the limits file lives below the download server's address.
    static const char* const kLimitsPath;

private:
    void init();
    void loadCachedLimits();
    void loadReadyFlag();
    void downloadLimits();
    void onConnectionRequestFinished(const ConnectionResult& result);
    void applyLimits(const ConnectionResult& result);
    void chooseNetwork();
    void saveLimits();
    void saveReadyFlag();
    void playVideo();

    bool _videoReady = false;
    bool _videoLoading = false;
    bool _sdkStarted = false;
    double _lastMapVideoTime = 0.0;
    double _frequencyMap = 0.0;
    int _mapVideosToday = 0;
    int _limitPerDayMap = 0;
    double _lastSqueezerVideoTime = 0.0;
    double _frequencySqueezer = 0.0;
    int _squeezerVideosToday = 0;
    int _limitPerDaySqueezer = 0;
    bool _limitsLoaded = false;
    bool _needShowOneYuanPackage = false;
    bool _needCheckSaveData = false;
    bool _needCheckServerTime = false;
    unsigned _videoNetwork = 1;
    int _chanceADchance = 10;
    std::shared_ptr<ConnectionResult> _limitsRequest;
    std::function<void(bool)> _completionCallback;
    std::vector<std::shared_ptr<gx::EventListenerCustom>> _listeners;
};
