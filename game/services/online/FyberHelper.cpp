/*
 * Decides when a rewarded video may be offered and drives it through the video bridge from loading
 * to the finished callback. Limits start as defaults, are overlaid by the cached record and then
 * by the downloaded file; the record is rewritten after a load, a download and a shown video. The
 * bridge callbacks and the play path share one ready flag, which has its own record so that it
 * outlives the process. initSDK has to run before loadVideo does anything, and showVideo repeats
 * the check of canShowVideo itself.
 */
#include "game/services/online/FyberHelper.h"

#include "engine/base/EventCustom.h"
#include "engine/base/Log.h"
#include "game/core/shell/Allocators.h"
#include "game/core/shell/Clock.h"
#include "game/data/save/GameState.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/SaveLoadWrapper.h"
#include "game/core/shell/DebugVariables.h"
#include "game/core/shell/PauseManager.h"
#include "game/services/online/ConnectionHandler.h"
#include "game/services/online/OnlineSettings.h"
#include "game/services/online/VideoAdBridge.h"

#include <cstdlib>
#include <ctime>

const char* const FyberHelper::kLimitsPath = "/quillmoor/ad_limits_ios.txt";

namespace {

const char* const kLimitsRecord = "gjdjbdjjds";
const char* const kReadyRecord = "hkekcekket";

// The static sits inside a function so that it exists on first use, whatever the initialisation
// order of other files; getInstance and destroyInstance work on this same slot.
std::shared_ptr<FyberHelper>& fyberHelperInstance() {
    static std::shared_ptr<FyberHelper> helper;
    return helper;
}

bool videosOff() {
    return DebugVariables::getInstance()->rewardedVideoDisabled;
}

// Local day of the month, 1..31. It is stored beside the counts, so that a load on another day can
// tell that they are stale.
int todayOfMonth() {
    const std::time_t now = static_cast<std::time_t>(getDeviceTime());
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_mday;
}

// Booleans count as 0 or 1, so a flag saved as a boolean can be read back with "!= 0.0". A text or
// a missing key gives the fallback.
double fyberNumber(const gx::ValueMap& map, const char* key, double fallback) {
    auto it = map.find(key);
    if (it == map.end()) return fallback;
    switch (it->second.getType()) {
    case gx::Value::Type::INTEGER:
    case gx::Value::Type::FLOAT:
    case gx::Value::Type::DOUBLE:
    case gx::Value::Type::BYTE:
        return it->second.asDouble();
    case gx::Value::Type::BOOLEAN:
        return it->second.asBool() ? 1.0 : 0.0;
    default:
        return fallback;
    }
}

// A member of the limits file: integers as they are, texts by the number
// after their first four characters; anything else (absent) keeps `current`.
int fileInteger(const gx::ValueMap& values, const char* key, int current) {
    const gx::Value v = QMUtils::getValueForKey(values, key);
    if (v.getType() == gx::Value::Type::INTEGER) return v.asInt();
    if (v.getType() == gx::Value::Type::STRING) {
        // "abcd3600" gives 3600. A text of four characters or fewer gives 0 and not `current`, so
        // it does replace the old value.
        const std::string s = v.asString();
        return s.size() > 4 ? std::atoi(s.c_str() + 4) : 0;
    }
    return current;
}

} // namespace

std::shared_ptr<FyberHelper> FyberHelper::getInstance() {
    if (!fyberHelperInstance()) {
        // The slot is filled before init runs, so a getInstance call made during init finds this
        // object and does not build a second one.
        fyberHelperInstance() = qm_managed_allocator<FyberHelper>::make();
        fyberHelperInstance()->init();
    }
    return fyberHelperInstance();
}

void FyberHelper::destroyInstance() {
    fyberHelperInstance().reset();
}

FyberHelper::FyberHelper() = default;
FyberHelper::~FyberHelper() = default;

void FyberHelper::init() {
    // With videos off nothing is read, requested or listened to, and the limits keep their zero
    // values.
    if (videosOff()) return;
    // The defaults have to be set before loadCachedLimits, which falls back to the current field
    // for each limit missing from the record.
    _lastMapVideoTime = 0.0;
    _frequencyMap = 3600.0;
    _mapVideosToday = 0;
    _limitPerDayMap = 6;
    _frequencySqueezer = 3600.0;
    _limitPerDaySqueezer = 3;
    _lastSqueezerVideoTime = 0.0;
    _squeezerVideosToday = 0;
    loadCachedLimits();
    loadReadyFlag();
    downloadLimits();
    _listeners.push_back(QMUtils::addCustomEventListenerCallWithEventCustom(
        ConnectionHandler::kFinishedEvent, [this](gx::EventCustom* event) {
            // The event is raised for every request of the connection handler, so the result may
            // belong to someone else; onConnectionRequestFinished sorts that out by id.
            if (auto* result = static_cast<ConnectionResult*>(event->getUserData()))
                onConnectionRequestFinished(*result);
        }));
}

void FyberHelper::loadCachedLimits() {
    const gx::ValueMap cache = qm::SaveLoadWrapper::loadDictionary(kLimitsRecord);
    if (!cache.empty()) {
        const double now = getCurrentTime();
        _frequencyMap = fyberNumber(cache, "cfdng5", _frequencyMap);
        _limitPerDayMap = static_cast<int>(fyberNumber(cache, "cfdng4", _limitPerDayMap));
        _frequencySqueezer = fyberNumber(cache, "cfdng9", _frequencySqueezer);
        _limitPerDaySqueezer = static_cast<int>(fyberNumber(cache, "cfdng8", _limitPerDaySqueezer));
        _chanceADchance = static_cast<int>(fyberNumber(cache, "cfdngusdkid1", _chanceADchance));
        _lastMapVideoTime = static_cast<int64_t>(fyberNumber(cache, "cfdng2", 0.0));
        // A time in the future, as after the clock was set back, would block the placement until
        // the clock caught up. With a last video at 5000, now 4000 and an interval of 3600, the
        // wait would last until 8600; with 0 the interval counts as over at once.
        if (_lastMapVideoTime > now) _lastMapVideoTime = 0.0;
        _lastSqueezerVideoTime = static_cast<int64_t>(fyberNumber(cache, "cfdng6", 0.0));
        if (_lastSqueezerVideoTime > now) _lastSqueezerVideoTime = 0.0;
        _mapVideosToday = static_cast<int>(fyberNumber(cache, "cfdng3", 0.0));
        _squeezerVideosToday = static_cast<int>(fyberNumber(cache, "cfdng7", 0.0));
        // Counts hold only for the day they were saved on. A record without a day reads as 0,
        // which matches no day, so its counts are dropped too.
        if (static_cast<int>(fyberNumber(cache, "cfdng1", 0.0)) != todayOfMonth()) {
            _mapVideosToday = 0;
            _squeezerVideosToday = 0;
        }
        _needShowOneYuanPackage = fyberNumber(cache, "cfdngyop1", 0.0) != 0.0;
        // Drawn only when a record was found; on a first start the network stays at its initial 1
        // until a downloaded file is applied.
        chooseNetwork();
    }
    // Must be set before saveLimits, which calls back into this method while the flag is false;
    // the other order would recurse without end.
    _limitsLoaded = true;
    saveLimits();
}

void FyberHelper::loadReadyFlag() {
    const gx::ValueMap record = qm::SaveLoadWrapper::loadDictionary(kReadyRecord);
    if (record.empty()) return;
    _videoReady = fyberNumber(record, "dgeoh1", 0.0) != 0.0;
}

void FyberHelper::downloadLimits() {
    if (_limitsRequest) return;
    const std::string& base = OnlineSettings::get().downloadServer;
    // No download server: the cached or default values stay.
    if (base.empty()) return;
    // Holding the result object marks the request as in flight and keeps its id for matching the
    // reply.
    _limitsRequest =
        ConnectionHandler::getInstance()->send(ConnectionHandler::joinUrl(base, kLimitsPath), false, "", true);
}

void FyberHelper::onConnectionRequestFinished(const ConnectionResult& result) {
    if (!_limitsRequest || result.requestId != _limitsRequest->requestId) return;
    // A failed download leaves the cached or default limits in force; the request is released
    // either way, so a later download can be sent.
    if (!result.failed && !result.values.empty()) applyLimits(result);
    _limitsRequest.reset();
}

// Each member missing from the file keeps its present value. The chance may have changed, so the
// network is drawn again before the new state is saved.
void FyberHelper::applyLimits(const ConnectionResult& result) {
    const gx::ValueMap& v = result.values;
    _frequencyMap = fileInteger(v, "frequencyMap", static_cast<int>(_frequencyMap));
    _limitPerDayMap = fileInteger(v, "limitPerDayMap", _limitPerDayMap);
    _frequencySqueezer = fileInteger(v, "frequencySqueezer", static_cast<int>(_frequencySqueezer));
    _limitPerDaySqueezer = fileInteger(v, "limitPerDaySqueezer", _limitPerDaySqueezer);
    _needShowOneYuanPackage = fileInteger(v, "needShowOneYuanPackage", _needShowOneYuanPackage ? 1 : 0) != 0;
    _needCheckSaveData = fileInteger(v, "needCheckSaveData", _needCheckSaveData ? 1 : 0) != 0;
    _needCheckServerTime = fileInteger(v, "needCheckServerTime", _needCheckServerTime ? 1 : 0) != 0;
    _chanceADchance = fileInteger(v, "chanceADchance", _chanceADchance);
    chooseNetwork();
    saveLimits();
}

void FyberHelper::chooseNetwork() {
    // The game's one generator, seeded once at launch.
    const int r = std::abs(std::rand());
    // The remainder is 0..9, so a chance of 3 picks network 1 for 0, 1 and 2, about three times in
    // ten; 10 or more always picks network 1, and 0 always network 2.
    _videoNetwork = (r % 10) < _chanceADchance ? 1u : 2u;
}

void FyberHelper::saveLimits() {
    // Saving before the record was read would overwrite the cached values with the unset fields.
    if (!_limitsLoaded) loadCachedLimits();
    gx::ValueMap cache;
    cache["cfdng5"] = gx::Value(_frequencyMap);
    cache["cfdng4"] = gx::Value(_limitPerDayMap);
    cache["cfdng2"] = gx::Value(_lastMapVideoTime);
    cache["cfdng3"] = gx::Value(_mapVideosToday);
    cache["cfdng9"] = gx::Value(_frequencySqueezer);
    cache["cfdng8"] = gx::Value(_limitPerDaySqueezer);
    cache["cfdng6"] = gx::Value(_lastSqueezerVideoTime);
    cache["cfdng7"] = gx::Value(_squeezerVideosToday);
    cache["cfdngyop1"] = gx::Value(_needShowOneYuanPackage);
    cache["cfdngusdkid1"] = gx::Value(_chanceADchance);
    cache["cfdng1"] = gx::Value(todayOfMonth());
    (void)qm::SaveLoadWrapper::saveDictionary(cache, kLimitsRecord);
}

void FyberHelper::saveReadyFlag() {
    gx::ValueMap record;
    record["dgeoh1"] = gx::Value(_videoReady);
    (void)qm::SaveLoadWrapper::saveDictionary(record, kReadyRecord);
}

void FyberHelper::initSDK() {
    if (_sdkStarted) return;
    // The bridge is started once, with the network chosen at this moment.
    _sdkStarted = true;
    if (_videoNetwork == 2)
        videoAdInitNetwork2();
    else
        videoAdInitNetwork1();
    // The callbacks capture nothing and look the instance up when they run, so none of them holds
    // a pointer to an instance dropped by destroyInstance.
    setVideoAdCallbacks(
        [] {
            auto self = FyberHelper::getInstance();
            self->_videoReady = true;
            self->_videoLoading = false;
            self->saveReadyFlag();
        },
        [] {
            auto self = FyberHelper::getInstance();
            self->_videoReady = false;
            self->_videoLoading = false;
        },
        [] {},
        [](bool watched) {
            auto self = FyberHelper::getInstance();
            self->_videoReady = false;
            PauseManager::getInstance()->videoAdFinished();
            if (self->_completionCallback) {
                // The copy keeps the running function alive if the callback starts another video
                // and so replaces _completionCallback.
                auto callback = self->_completionCallback;
                callback(watched);
            }
        });
}

void FyberHelper::loadVideo() {
    // Before the menu started the video service there is nothing to ask.
    if (videosOff() || !_sdkStarted || _videoLoading || _videoReady) return;
    // Set before the bridge is asked, so that a callback arriving during the call can clear it;
    // set afterwards, it would stay true and block further loads.
    _videoLoading = true;
    if (_videoNetwork == 2)
        videoAdQueryNetwork2();
    else
        videoAdLoadNetwork1();
}

bool FyberHelper::canShowVideo(int placement) {
    if (videosOff() || !_videoReady || _videoLoading) return false;
    const double now = getCurrentTime();
    switch (placement) {
    case 1:
        // Both the day's count and the interval must allow it: with 3600 between videos and the
        // last one at 1000, the next is possible from 4600. A limit of 0 turns the placement off.
        return _mapVideosToday < _limitPerDayMap && now - _lastMapVideoTime >= _frequencyMap;
    case 2:
        return _squeezerVideosToday < _limitPerDaySqueezer && now - _lastSqueezerVideoTime >= _frequencySqueezer;
    case 3:
        return false;
    default:
        return true;
    }
}

void FyberHelper::playVideo() {
    GameState::getInstance()->foregroundRebuildSkipOnce = true;
    // The loaded video is used up here. The flag is cleared and saved before playback, so a
    // process that ends during the video does not start again with a stale ready flag.
    _videoReady = false;
    saveReadyFlag();
    if (_videoNetwork == 2)
        videoAdPlayNetwork2();
    else
        videoAdPlayNetwork1();
    PauseManager::getInstance()->videoAdStarted();
}

void FyberHelper::showVideo(int placement, std::function<void(bool)> completion) {
    // A refusal returns without calling `completion`, so callers cannot wait for it as an answer.
    if (videosOff() || !canShowVideo(placement)) return;
    playVideo();
    _completionCallback = std::move(completion);
    const double now = getCurrentTime();
    if (placement == 2) {
        ++_squeezerVideosToday;
        _lastSqueezerVideoTime = now;
    } else {
        // Every placement other than 2 is counted here, so videos at placements without a limit of
        // their own also use up the world map's count and restart its interval.
        ++_mapVideosToday;
        _lastMapVideoTime = now;
    }
    saveLimits();
}
