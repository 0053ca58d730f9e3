/*
 * Tracks achievement progress and lifetime hunting statistics, reports them to Game Center and
 * sends the total of perfect hunts to a separate leaderboard server. Counter methods raise a
 * statistic, pass the new total to setAchievementProgress and save the statistics at once; changed
 * achievements wait in a queue until reportPendingAchievements sends them and saves the progress.
 * Scores go to the server only after its version check has succeeded, and that check starts when
 * Game Center has delivered the achievements. Replies to both requests arrive through the shared
 * connection event and are told apart by request id.
 */
#include "game/services/online/GameCenterHelper.h"

#include "engine/base/Log.h"
#include "engine/base/EventCustom.h"
#include "game/core/shell/Allocators.h"
#include "game/core/shell/Clock.h"
#include "game/core/shell/QMUtils.h"
#include "game/data/save/GameData.h"
#include "game/data/save/OldData.h"
#include "game/core/shell/SaveLoadWrapper.h"
#include "game/core/shell/DebugVariables.h"
#include "game/core/shell/PauseManager.h"
#include "game/services/online/ConnectionHandler.h"
#include "game/services/online/GameCenterManager.h"
#include "game/services/online/NetDataMgr.h"
#include "game/services/online/OnlineJson.h"
#include "game/services/online/OnlineSettings.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace {

// The first two names serve both as record names and as keys inside an exported profile;
// restoreFromProfile looks for that exported map under the third.
const char* const kProgressRecord = "jfjdhn3gmpxo";
const char* const kStatisticsRecord = "jfjdhn3gmpxm";
const char* const kProfileKey = "jfjdhn3gmpxc";
const char* const kLeaderboardId = "leaderboard1";

// A row's position is its achievement number minus one, and the methods below use those numbers
// directly, so rows must not be moved. `saveKey` names the entry in the progress record,
// `identifier` goes to Game Center, and `target` is the value that counts as 100 percent. Save
// keys cannot be built from the number: number 9 uses "9" and number 33 uses "asd34".
struct AchievementRow {
    const char* saveKey;
    const char* identifier;
    int32_t target;
};

// Achievement numbers 1..38 in order.
const AchievementRow kAchievements[38] = {
    {"asd1", "drone", 2},
    {"asd2", "catch_2", 1},
    {"asd3", "catch_3", 1},
    {"asd4", "catch_4", 1},
    {"asd5", "catch_4_h", 1},
    {"asd6", "all_equipment", 7},
    {"asd7", "catch_missions_1", 1},
    {"asd8", "catch_missions_2", 10},
    {"9", "catch_missions_3", 100},
    {"asd10", "levelup_1", 10},
    {"asd11", "levelup_2", 20},
    {"asd12", "levelup_3", 30},
    {"asd13", "coins_1", 10000},
    {"asd14", "coins_2", 100000},
    {"asd15", "coins_3", 1000000},
    {"asd16", "catch_zombies_1", 25},
    {"asd17", "catch_zombies_2", 100},
    {"asd18", "catch_zombies_3", 1000},
    {"asd19", "products_1", 250},
    {"asd20", "products_2", 5000},
    {"asd21", "products_3", 25000},
    {"asd22", "squeezers_1", 1},
    {"asd23", "squeezers_2", 10},
    {"asd24", "jetpack", 1},
    {"asd25", "accessories", 5},
    {"asd26", "spend_coins", 500000},
    {"asd27", "spend_plutonium", 250},
    {"asd28", "wild_animals", 50},
    {"asd29", "feed_brains", 1},
    {"asd30", "break_armors", 50},
    {"asd31", "unlock_zombies", 10},
    {"asd32", "hunt_1", 100},
    {"asd34", "squeezers_running", 1},
    {"perfect_hunts_1", "perfect_hunts_1", 20},
    {"perfect_hunts_2", "perfect_hunts_2", 50},
    {"perfect_hunts_3", "perfect_hunts_3", 150},
    {"headshots_1", "headshots_1", 20},
    {"share_card", "share_card", 1},
};

// The seven catching tools: equipment id and statistics key, in flag order.
struct ToolRow {
    int equipmentId;
    const char* key;
};
// The index of a row is also the index of its flag in _tools. The record stores each flag under
// its key, not by position.
const ToolRow kTools[7] = {{0, "sda1"},  {1, "sda2"},  {4, "sda3"}, {5, "sda4"},
                           {8, "sda15"}, {7, "sda13"}, {18, "sda5"}};

std::shared_ptr<GameCenterHelper>& gameCenterHelperInstance() {
    static std::shared_ptr<GameCenterHelper> helper;
    return helper;
}

bool gameCenterOff() {
    return DebugVariables::getInstance()->gameCenterDisabled;
}

// A positive integer under key, else 0.
int positiveInteger(const gx::ValueMap& dict, const char* key) {
    const gx::Value v = QMUtils::getValueForKey(dict, key);
    if (!QMUtils::isIntegerValue(v)) return 0;
    const int n = QMUtils::getIntegerValue(v);
    // Callers take 0 as "nothing usable stored" and keep what they have, so a zero or negative
    // entry does not overwrite a counter.
    return n >= 1 ? n : 0;
}

// A leaderboard reply member read as an integer: integers as they are,
// fractions truncated, booleans 0/1, texts by the number after their first
// four characters; the fallback otherwise.
int replyInteger(const gx::ValueMap& values, const char* key, int fallback) {
    const gx::Value v = QMUtils::getValueForKey(values, key);
    switch (v.getType()) {
    case gx::Value::Type::INTEGER:
        return v.asInt();
    case gx::Value::Type::FLOAT:
    case gx::Value::Type::DOUBLE:
        return static_cast<int>(v.asDouble());
    case gx::Value::Type::BOOLEAN:
        return v.asBool() ? 1 : 0;
    case gx::Value::Type::STRING: {
        const std::string s = v.asString();
        // "abcd57" gives 57; a text of four characters or fewer gives 0, not the fallback.
        return s.size() > 4 ? std::atoi(s.c_str() + 4) : 0;
    }
    default:
        return fallback;
    }
}

// The error code of a refusal's body {"error": {"code": "N"}}: N when it is
// a short decimal number, "" otherwise.
std::string refusalCode(const std::string& body) {
    const nlohmann::json reply = online::parseJson(body);
    if (!reply.is_object()) return "";
    const auto error = reply.find("error");
    if (error == reply.end() || !error->is_object()) return "";
    const std::string code = online::readString(*error, "code", "");
    // The code goes into a log line and serves as a lookup key, so only one to six digits pass:
    // "42" is kept, while "1234567" and "4a" become "".
    if (code.empty() || code.size() > 6 ||
        !std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return "";
    return code;
}

} // namespace

bool AchievementData::initWithNumber(uint32_t achievementNumber) {
    // Checked before the number is used as an index. A negative number cast to unsigned by the
    // caller becomes very large and is rejected here as well; on false the object is left
    // untouched.
    if (achievementNumber < 1 || achievementNumber > 38) return false;
    const AchievementRow& row = kAchievements[achievementNumber - 1];
    number = achievementNumber;
    saveKey = row.saveKey;
    identifier = row.identifier;
    target = row.target;
    progress = 0;
    changed = false;
    return true;
}

std::shared_ptr<GameCenterHelper> GameCenterHelper::getInstance() {
    if (!gameCenterHelperInstance()) {
        // Stored before init runs, so that a handler calling getInstance during init reaches this
        // object and does not create another.
        gameCenterHelperInstance() = qm_managed_allocator<GameCenterHelper>::make();
        gameCenterHelperInstance()->init();
    }
    return gameCenterHelperInstance();
}

void GameCenterHelper::destroyInstance() {
    gameCenterHelperInstance().reset();
}

GameCenterHelper::GameCenterHelper() = default;
GameCenterHelper::~GameCenterHelper() = default;

std::string GameCenterHelper::buttonIconName() {
    return "button_icon_trophy_golden.png";
}

// Returns 0 for an unknown key, which is free for this purpose because achievement numbers start
// at 1.
uint32_t GameCenterHelper::achievementNumberForSaveKey(const std::string& key) {
    for (uint32_t n = 1; n <= 38; ++n)
        if (key == kAchievements[n - 1].saveKey) return n;
    return 0;
}

std::string GameCenterHelper::saveKeyForAchievement(uint32_t number) {
    if (number < 1 || number > 38) return std::string();
    return kAchievements[number - 1].saveKey;
}

void GameCenterHelper::init() {
    if (!gameCenterOff()) {
        // Both handlers fetch the instance when they are called, so they stay valid after
        // destroyInstance.
        gameCenterSetHandlers([](int score) { GameCenterHelper::getInstance()->onLeaderboardScoreLoaded(score); },
                              [] { GameCenterHelper::getInstance()->onAchievementsLoaded(); });
    }
    _listeners.push_back(QMUtils::addCustomEventListenerCallWithEventCustom(
        ConnectionHandler::kFinishedEvent, [this](gx::EventCustom* event) {
            if (auto* result = static_cast<ConnectionResult*>(event->getUserData()))
                onConnectionRequestFinished(*result);
        }));
    _pending.clear();
    _achievements.clear();
    loadSavedData();
    auto debug = DebugVariables::getInstance();
    // A developer build may start from a chosen total.
    if (!debug->releaseBuild) _perfectHunts = debug->gameCenterDebugScore;
    // GameData hands its achievement values to this class through the callback, so they pass the
    // same recording rule as the counters kept here.
    GameData::getInstance()->setAchievementReporter(
        [](int number, int value) { GameCenterHelper::getInstance()->setAchievementProgress(number, value); });
}

// The older saved values are consulted only when the current record is empty, separately for
// progress and statistics. Loaded values are written straight into the objects, without marking
// them as changed or queueing them for a report.
void GameCenterHelper::loadSavedData() {
    createDefaultAchievements();
    gx::ValueMap progress = qm::SaveLoadWrapper::loadDictionary(kProgressRecord);
    if (progress.empty()) progress = getOldSavedValue(kProgressRecord);
    if (!progress.empty()) applyProgressDictionary(progress);
    gx::ValueMap statistics = qm::SaveLoadWrapper::loadDictionary(kStatisticsRecord);
    if (statistics.empty()) statistics = getOldSavedValue(kStatisticsRecord);
    if (!statistics.empty()) applyStatisticsDictionary(statistics);
}

std::shared_ptr<AchievementData> GameCenterHelper::findAchievement(uint32_t number) const {
    for (const auto& a : _achievements)
        if (a->number == number) return a;
    return nullptr;
}

// Entries are created on first use. The result is null only for a number outside 1..38, so callers
// with a number from elsewhere have to test it.
std::shared_ptr<AchievementData> GameCenterHelper::achievementForNumber(uint32_t number) {
    if (auto found = findAchievement(number)) return found;
    auto created = std::make_shared<AchievementData>();
    if (!created->initWithNumber(number)) return nullptr;
    _achievements.push_back(created);
    return created;
}

// These entries exist from the start and are therefore written to the progress record even at 0.
// Calling this again adds nothing, because existing entries are found first.
void GameCenterHelper::createDefaultAchievements() {
    for (uint32_t n : {19u, 20u, 21u, 16u, 17u, 18u, 30u, 28u, 13u, 14u, 15u}) achievementForNumber(n);
}

// Holds only achievements that have been created so far; an achievement missing from the record
// simply has no progress yet.
gx::ValueMap GameCenterHelper::progressDictionary() const {
    gx::ValueMap dict;
    for (const auto& a : _achievements)
        if (!a->saveKey.empty()) dict[a->saveKey] = gx::Value(a->progress);
    return dict;
}

gx::ValueMap GameCenterHelper::statisticsDictionary() const {
    gx::ValueMap dict;
    for (int i = 0; i < 7; ++i) dict[kTools[i].key] = gx::Value(_tools[i]);
    dict["sda6"] = gx::Value(_products);
    dict["sda7"] = gx::Value(_wildAnimals);
    dict["sda8"] = gx::Value(_brokenArmors);
    dict["sda12"] = gx::Value(_headHits);
    dict["sda9"] = gx::Value(_olderPerfectHunts);
    dict["sda14"] = gx::Value(_perfectHunts);
    return dict;
}

void GameCenterHelper::applyProgressDictionary(const gx::ValueMap& dict) {
    for (const auto& [key, value] : dict) {
        const uint32_t number = achievementNumberForSaveKey(key);
        // Keys that belong to no achievement are skipped, so an unknown entry does not spoil the
        // rest of the record.
        if (number == 0) continue;
        auto a = achievementForNumber(number);
        if (a && QMUtils::isIntegerValue(value)) a->progress = QMUtils::getIntegerValue(value);
    }
}

void GameCenterHelper::applyStatisticsDictionary(const gx::ValueMap& dict) {
    for (int i = 0; i < 7; ++i) {
        const gx::Value v = QMUtils::getValueForKey(dict, kTools[i].key);
        // A flag may be stored as a boolean or as an integer, where nonzero means used; any other
        // type leaves the present flag alone.
        if (v.getType() == gx::Value::Type::BOOLEAN)
            _tools[i] = v.asBool();
        else if (QMUtils::isIntegerValue(v))
            _tools[i] = QMUtils::getIntegerValue(v) != 0;
    }
    if (int n = positiveInteger(dict, "sda6")) _products = n;
    if (int n = positiveInteger(dict, "sda7")) _wildAnimals = n;
    if (int n = positiveInteger(dict, "sda8")) _brokenArmors = n;
    if (int n = positiveInteger(dict, "sda12")) _headHits = n;
    if (int n = positiveInteger(dict, "sda14")) _perfectHunts = n;
    // The older total is taken only from a record that has no integer under "sda14". A record with
    // just "sda9" at 12 sets _olderPerfectHunts to 12, which onLeaderboardScoreLoaded later
    // compares with the current total.
    const bool totalStored = QMUtils::isIntegerValue(QMUtils::getValueForKey(dict, "sda14"));
    if (int n = positiveInteger(dict, "sda9"); n && !totalStored) _olderPerfectHunts = n;
}

void GameCenterHelper::saveProgress() {
    (void)qm::SaveLoadWrapper::saveDictionary(progressDictionary(), kProgressRecord);
}

void GameCenterHelper::saveStatistics() {
    (void)qm::SaveLoadWrapper::saveDictionary(statisticsDictionary(), kStatisticsRecord);
}

void GameCenterHelper::setAchievementProgress(int number, int value) {
    auto a = achievementForNumber(static_cast<uint32_t>(number));
    if (!a) return;
    // Until an achievement has changed in this session, a value of at least 1 is also accepted
    // when it equals the progress or reaches the target, so a finished achievement can be reported
    // once more. With 25 saved of 25, the first call with 25 is recorded and the second is not.
    // After that, and for values below 1, only a higher value counts.
    const bool record = (value < 1 || a->changed) ? value > a->progress : (value >= a->progress || value >= a->target);
    if (!record) return;
    a->progress = value;
    a->changed = true;
    // The queue shares the object with _achievements and holds it once, so several changes before
    // a report lead to one report with the latest progress.
    if (std::find(_pending.begin(), _pending.end(), a) == _pending.end()) _pending.push_back(a);
}

void GameCenterHelper::reportAchievement(const AchievementData& a) {
    // The division is done in floating point, since an integer division would give 0 for all
    // unfinished achievements: 250 of 1000 gives 25 percent.
    double percent = static_cast<double>(static_cast<float>(a.progress) / static_cast<float>(a.target)) * 100.0;
    // Progress may run past the target; 30 of 25 would be 120 percent and is sent as 100.
    percent = std::min(100.0, std::max(0.0, percent));
    if (!gameCenterOff()) gameCenterReportAchievement(a.identifier, percent);
}

// setAchievementProgress only changes memory; the progress reaches its record here. Each save
// writes all achievements, not just the one reported, and an empty queue saves nothing.
void GameCenterHelper::reportPendingAchievements() {
    for (const auto& a : _pending) {
        reportAchievement(*a);
        saveProgress();
    }
    _pending.clear();
}

// The counter is raised before the call, so the achievement receives the new total and not the
// increment. The next two methods work the same way.
void GameCenterHelper::addBrokenArmor() {
    setAchievementProgress(30, ++_brokenArmors);
    saveStatistics();
}

void GameCenterHelper::addWildAnimal() {
    setAchievementProgress(28, ++_wildAnimals);
    saveStatistics();
}

void GameCenterHelper::addHeadshot() {
    setAchievementProgress(37, ++_headHits);
    saveStatistics();
}

// Unlike addHeadshot, this sends the queue immediately, including achievements queued earlier by
// other methods.
void GameCenterHelper::addHarpoonHeadshot() {
    addHeadshot();
    reportPendingAchievements();
}

void GameCenterHelper::addProducts(int count) {
    if (count <= 0) return;
    _products += count;
    // The three steps share one total and differ only in target: 300 products stand for 100
    // percent of number 19, 6 percent of number 20 and 1.2 percent of number 21.
    for (int n : {19, 20, 21}) setAchievementProgress(n, _products);
    saveStatistics();
}

// Repeated use of a tool counts once, and an equipment id outside the table sets no flag. The
// progress passed on is the number of different tools used, with 7 as the target; the record is
// written only when a flag really changed.
void GameCenterHelper::markToolUsed(int equipmentId) {
    bool changed = false;
    for (int i = 0; i < 7; ++i) {
        if (kTools[i].equipmentId == equipmentId && !_tools[i]) {
            _tools[i] = true;
            changed = true;
        }
    }
    int used = 0;
    for (bool t : _tools) used += t ? 1 : 0;
    setAchievementProgress(6, used);
    if (changed) saveStatistics();
}

void GameCenterHelper::addPerfectHunts(int count) {
    // Below the minimum level hunts are neither counted nor sent. A count of 0 is a valid call
    // that sends the present total again, and it is subject to the same level rule.
    if (GameData::getInstance()->getPlayerLevel() < GameData::leaderboardMinLevel()) return;
    _perfectHunts += count;
    for (int n : {34, 35, 36}) setAchievementProgress(n, _perfectHunts);
    if (!gameCenterOff()) gameCenterReportScore(_perfectHunts, kLeaderboardId);
    submitLeaderboardScore();
    saveStatistics();
}

bool GameCenterHelper::isGameCenterReady() const {
    return !gameCenterOff() && gameCenterIsFullyFunctional();
}

void GameCenterHelper::submitLeaderboardScore() {
    // One submission runs at a time, and a failed one blocks those after it. A total that grows
    // while a request is waiting is not queued, but each submission carries the full total, so a
    // later one covers the difference.
    if (_submissionsBlocked || !isGameCenterReady() || !_versionChecked || !_versionAccepted || _leaderboardRequest)
        return;
    const std::string& base = OnlineSettings::get().leaderboardServer;
    if (base.empty()) return;
    const std::string player = formatString("Apple%s", gameCenterLocalPlayerId().c_str());
    const double nonce = std::floor(getDeviceTime());
    const std::string& salt = OnlineSettings::get().leaderboardSalt;
    // The digest covers the same player, total and nonce, in the same formats, as the body below;
    // changing one string alone would leave the hash not matching what is sent. The salt enters
    // only the digest. %F prints the whole-second nonce with six decimals, so 100 appears as
    // 100.000000.
    const std::string digestInput = formatString("%s&%d&%F&%s", player.c_str(), _perfectHunts, nonce, salt.c_str());
    const std::string hash = sha256HexLower(digestInput);
    const std::string body =
        formatString("player=%s&score=%d&nonce=%F&hash=%s", player.c_str(), _perfectHunts, nonce, hash.c_str());
    _leaderboardRequest =
        ConnectionHandler::getInstance()->send(ConnectionHandler::joinUrl(base, "/leaderboard"), true, body, true);
}

void GameCenterHelper::checkServerVersion() {
    // Asked until one reply has been handled, and never twice at once. The reply need not be JSON,
    // so the request's success or failure is the whole answer.
    if (!isGameCenterReady() || _versionRequest || _versionChecked) return;
    const std::string& base = OnlineSettings::get().leaderboardServer;
    if (base.empty()) return;
    _versionRequest =
        ConnectionHandler::getInstance()->send(ConnectionHandler::joinUrl(base, "/version"), false, "check=1", false);
}

void GameCenterHelper::onConnectionRequestFinished(const ConnectionResult& result) {
    if (_leaderboardRequest && result.requestId == _leaderboardRequest->requestId) {
        if (result.failed) {
            // Every kind of failure blocks further submissions: a broken transfer, a refusing
            // status or a reply without usable JSON.
            _submissionsBlocked = true;
            // Nothing is shown to the player; the log says why, in the text
            // the game's table has for the server's code.
            const std::string code = refusalCode(result.errorBody);
            if (!code.empty())
                gx::logAt(gx::LogLevel::Warning, "leaderboard: the server refused the score (code %s): %s",
                          code.c_str(), NetDataMgr::getInstance()->errorText("leaderboard", code).c_str());
        } else if (!result.values.empty()) {
            // A reply lacking one of the two members still sets the ranking, with 10 as the rank
            // or 20 as the total.
            GameData::getInstance()->setCompetitionRank(replyInteger(result.values, "rank", 10),
                                                        replyInteger(result.values, "total", 20));
        }
        _leaderboardRequest.reset();
        return;
    }
    if (_leaderboardRequest || !_versionRequest || result.requestId != _versionRequest->requestId) return;
    if (!_versionChecked) {
        // A failed check also counts as done, so it is not repeated and submissions stay off. Both
        // flags have to be set before addPerfectHunts below, because submitLeaderboardScore tests
        // them.
        _versionChecked = true;
        _versionAccepted = !result.failed;
        if (_versionAccepted && _submissionPending) {
            _submissionPending = false;
            addPerfectHunts(0);
        }
    }
    _versionRequest.reset();
}

void GameCenterHelper::onAchievementsLoaded() {
    GameData::getInstance()->reportAchievementProgress();
    checkServerVersion();
}

void GameCenterHelper::onLeaderboardScoreLoaded(int score) {
    if (!DebugVariables::getInstance()->gameCenterScoreUpdates) return;
    bool changed = false;
    // The total only rises here: first to Game Center's score, then to the older saved total if
    // that is higher. With a total of 5, a score of 8 and an older total of 12 it ends at 12, and
    // the older total is cleared so that it is used once.
    if (_perfectHunts < score) {
        _perfectHunts = score;
        changed = true;
    }
    if (_perfectHunts < _olderPerfectHunts) {
        _perfectHunts = _olderPerfectHunts;
        _olderPerfectHunts = 0;
        changed = true;
    }
    if (changed) {
        // Before the version check has succeeded the new total cannot be submitted, so it is
        // marked as pending and onConnectionRequestFinished sends it when the check is accepted.
        if (_versionChecked && _versionAccepted)
            addPerfectHunts(0);
        else
            _submissionPending = true;
    }
    saveStatistics();
}

void GameCenterHelper::openGameCenterForAchievements() {
    if (gameCenterOff() || !gameCenterIsFullyFunctional()) return;
    // The callback given to the view undoes the pause made on the next line, so the two belong
    // together; the early return above leaves the game running when no view can open.
    gameCenterShowAchievements([] { PauseManager::getInstance()->resumeFromExternalView(); });
    PauseManager::getInstance()->pauseForExternalView();
}

void GameCenterHelper::openGameCenterForLeaderboard() {
    if (gameCenterOff() || !gameCenterIsFullyFunctional()) return;
    gameCenterShowLeaderboards([] { PauseManager::getInstance()->resumeFromExternalView(); });
    PauseManager::getInstance()->pauseForExternalView();
}

// Builds the two maps from memory and not from the records, so achievement progress that is not
// yet saved is included.
gx::ValueMap GameCenterHelper::exportToProfile() {
    gx::ValueMap dict;
    dict[kProgressRecord] = progressDictionary();
    dict[kStatisticsRecord] = statisticsDictionary();
    return dict;
}

void GameCenterHelper::resetAchievements() {
    if (!gameCenterOff()) gameCenterResetAchievements();
    clearLocalData();
}

void GameCenterHelper::clearLocalData() {
    // Has to come before loadSavedData, which turns to the older values under these names when a
    // record is empty and could otherwise bring them back.
    removeOldSavedKeys({kProgressRecord, kStatisticsRecord});
    for (bool& t : _tools) t = false;
    _products = _wildAnimals = _brokenArmors = _headHits = 0;
    _perfectHunts = _olderPerfectHunts = 0;
    // The queue shares its objects with _achievements, so both lists are emptied together; a
    // queued leftover would be reported although it no longer belongs to the current set.
    _pending.clear();
    _achievements.clear();
    loadSavedData();
}

void GameCenterHelper::restoreFromProfile(const gx::ValueMap& profile) {
    // The reset comes first because the apply methods only overwrite what the profile contains;
    // without it, entries missing from the profile would keep the previous player's values. It
    // also resets the achievements in Game Center unless that is switched off.
    resetAchievements();
    createDefaultAchievements();
    const gx::Value entry = QMUtils::getValueForKey(profile, kProfileKey);
    // A profile without this map leaves the freshly reset state. Progress and statistics are
    // applied independently, so one may be missing without losing the other.
    if (entry.getType() != gx::Value::Type::MAP) return;
    const gx::ValueMap& dict = entry.asValueMap();
    const gx::Value progress = QMUtils::getValueForKey(dict, kProgressRecord);
    if (progress.getType() == gx::Value::Type::MAP) applyProgressDictionary(progress.asValueMap());
    const gx::Value statistics = QMUtils::getValueForKey(dict, kStatisticsRecord);
    if (statistics.getType() == gx::Value::Type::MAP) applyStatisticsDictionary(statistics.asValueMap());
}
