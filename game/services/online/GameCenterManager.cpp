/*
 * Keeps a local AES-encrypted record of best scores and achievement percentages by player, and
 * passes new results to a replaceable Game Center service. The manager stores a result first and
 * reports it second; a report the service refuses goes into a queue in the same file and is sent
 * again after a later sign-in. Service answers arrive through callbacks, which the manager turns
 * into named notifications. The delegate observes those and forwards them to the handlers set by
 * the game. The service, and any queue path of one's own, must be set before the first use of the
 * manager, because that use creates the file and starts the sign-in.
 */
#include "game/services/online/GameCenterManager.h"

#include "engine/base/Log.h"
#include "engine/files/Data.h"
#include "engine/files/FileUtils.h"
#include "engine/files/UserDefault.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/SaveLoadWrapper.h"
#include "game/services/online/OnlineSettings.h"

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <cstdlib>

namespace {

// Stands in for the player id while nobody is signed in, so such results still have an entry in
// the queue file.
const char* const kUnknownPlayer = "unknownPlayer";
// Key at the root of the queue file; its value is a list of maps with "category" and "value".
const char* const kSavedScores = "SavedScores";
// Key inside a player's own map; its value maps achievement identifiers to the percentages still
// to be sent.
const char* const kSavedAchievements = "SavedAchievements";
const char* const kAvailability = "GCManagerAvailabilityNotification";
const char* const kScoreLoaded = "kGCManagerLeaderboardScoreLoaded";
const char* const kReportScore = "GCManagerReportScoreNotification";
const char* const kReportAchievement = "GCManagerReportAchievementNotification";
const char* const kResetAchievement = "GCManagerResetAchievementNotification";

// Held outside the manager so that a service can be set before the manager exists and outlives
// destroyInstance.
std::shared_ptr<GameCenterService>& service() {
    static std::shared_ptr<GameCenterService> s;
    return s;
}

GCManager*& instance() {
    static GCManager* manager = nullptr;
    return manager;
}

std::string& queuePath() {
    static std::string path;
    return path;
}

// An empty variable counts as unset. With XDG_CACHE_HOME unset and HOME=/home/u the result is
// /home/u/.cache/zombiehunt/GCQuillmoor.plist; with neither set, the path is relative to the
// working directory.
std::string defaultQueuePath() {
    std::string base;
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache)
        base = cache;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::string(home) + "/.cache";
    else
        base = ".";
    return base + "/zombiehunt/GCQuillmoor.plist";
}

// AES-256 reads exactly 32 key bytes whatever the text's length, so a longer text is cut and a
// shorter one is filled with zero bytes. Changing this makes existing queue files unreadable.
std::string keyBytes(const std::string& keyText) {
    std::string key = keyText.substr(0, 32);
    key.resize(32, '\0');
    return key;
}

// Runs one whole text through AES-256-ECB with OpenSSL's default padding. A 20-byte text becomes
// 32 bytes: the update step writes 16 and the final step writes the padded rest. Decrypting goes
// back to 20. On failure the result is false and out is empty.
bool aesEcb(bool encrypt, const std::string& in, const std::string& keyText, std::string& out) {
    const std::string key = keyBytes(keyText);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    if (!ctx) return false;
    bool ok = EVP_CipherInit_ex(ctx, EVP_aes_256_ecb(), nullptr, reinterpret_cast<const unsigned char*>(key.data()),
                                nullptr, encrypt ? 1 : 0) == 1;
    // Padding adds at most one 16-byte block, so 32 spare bytes are enough in both directions. The
    // real length is set at the end from the two counts.
    out.assign(in.size() + 32, '\0');
    int written = 0, last = 0;
    auto* dst = reinterpret_cast<unsigned char*>(&out[0]);
    ok = ok && EVP_CipherUpdate(ctx, dst, &written, reinterpret_cast<const unsigned char*>(in.data()),
                                static_cast<int>(in.size())) == 1;
    // When decrypting, this step checks the padding, so a damaged file or another key normally
    // shows up here as a failure.
    ok = ok && EVP_CipherFinal_ex(ctx, dst + written, &last) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok) {
        out.clear();
        return false;
    }
    out.resize(static_cast<size_t>(written + last));
    return true;
}

// Returns a copy, and an empty map when the key is missing or holds another type. Callers that
// change the copy must put it back into its parent before writing the file.
gx::ValueMap mapAt(const gx::ValueMap& map, const std::string& key) {
    auto it = map.find(key);
    if (it == map.end() || it->second.getType() != gx::Value::Type::MAP) return gx::ValueMap();
    return it->second.asValueMap();
}

// Anything that is not a number, a missing entry included, counts as 0, so a first result compares
// against 0.
double numberOf(const gx::Value& value) {
    switch (value.getType()) {
    case gx::Value::Type::INTEGER:
    case gx::Value::Type::FLOAT:
    case gx::Value::Type::DOUBLE:
    case gx::Value::Type::BYTE:
        return value.asDouble();
    default:
        return 0.0;
    }
}

std::string playerKey(const std::string& id) {
    return id.empty() ? std::string(kUnknownPlayer) : id;
}

} // namespace

// Gives an empty string when encryption fails; there is no separate error result.
std::string queueFileEncrypt(const std::string& plain, const std::string& keyText) {
    std::string out;
    aesEcb(true, plain, keyText, out);
    return out;
}

bool queueFileDecrypt(const std::string& cipher, const std::string& keyText, std::string& plain) {
    return aesEcb(false, cipher, keyText, plain);
}

// Each digest byte gives two digits, high half first: 0xAF becomes "af". The 32 bytes make 64
// characters.
std::string sha256HexLower(const std::string& text) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    static const char* const hex = "0123456789abcdef";
    std::string out;
    out.reserve(64);
    for (unsigned char b : digest) {
        out.push_back(hex[b >> 4]);
        out.push_back(hex[b & 15]);
    }
    return out;
}

// The instance is stored before the sign-in starts, so a callback that runs at once and asks for
// the manager gets this one instead of creating a second. The service is copied here; one set
// later reaches the manager only after destroyInstance.
GCManager* GCManager::sharedManager() {
    if (!instance()) {
        instance() = new GCManager();
        instance()->_service = service();
        // The queue file exists from the first use on, where Game Center does.
        if (service() && service()->isAvailable() && !gx::FileUtils::getInstance()->isFileExist(getQueueFilePath()))
            instance()->writeQueueFile(gx::ValueMap());
        instance()->initGameCenter();
    }
    return instance();
}

void GCManager::setService(std::shared_ptr<GameCenterService> s) {
    service() = std::move(s);
}

void GCManager::destroyInstance() {
    delete instance();
    instance() = nullptr;
}

void GCManager::setQueueFilePath(const std::string& path) {
    queuePath() = path;
}

// An empty override means the default path, so setting an empty path goes back to it.
std::string GCManager::getQueueFilePath() {
    return queuePath().empty() ? defaultQueuePath() : queuePath();
}

// A file that cannot be read or decrypted gives an empty map, which callers treat like a player
// without results. The root holds one map per player id, next to the shared list of queued scores.
gx::ValueMap GCManager::readQueueFile() const {
    gx::Data data = gx::FileUtils::getInstance()->getDataFromFile(getQueueFilePath());
    if (data.isNull()) return gx::ValueMap();
    std::string plain;
    if (!queueFileDecrypt(std::string(reinterpret_cast<const char*>(data.getBytes()), data.getSize()),
                          OnlineSettings::get().queueKey, plain)) {
        gx::logAt(gx::LogLevel::Warning, "Game Center: the queue file does not decrypt; starting empty");
        return gx::ValueMap();
    }
    return qm::SaveLoadWrapper::parseDictionary(reinterpret_cast<const unsigned char*>(plain.data()), plain.size());
}

// Replaces the whole file, so callers read the root, change their part and pass everything back. A
// failure is logged and returned.
bool GCManager::writeQueueFile(const gx::ValueMap& root) const {
    const std::string path = getQueueFilePath();
    // Keeps the final slash: "a/b.plist" gives "a/". Without a slash, npos + 1 wraps to 0 and the
    // folder is empty, so no directory is created.
    const std::string folder = path.substr(0, path.find_last_of('/') + 1);
    auto* files = gx::FileUtils::getInstance();
    if (!folder.empty() && !files->isDirectoryExist(folder))
        (void)files->createDirectory(folder); // else the write below fails
    const std::string cipher =
        queueFileEncrypt(qm::SaveLoadWrapper::printDictionary(root), OnlineSettings::get().queueKey);
    gx::Data data;
    data.copy(reinterpret_cast<const unsigned char*>(cipher.data()), cipher.size());
    if (files->writeDataToFile(data, path)) return true;
    gx::logAt(gx::LogLevel::Warning, "Game Center: cannot write the queue file %s", path.c_str());
    return false;
}

void GCManager::addObserver(const std::string& name, Observer observer) {
    _observers.emplace(name, std::move(observer));
}

// Calls copies of the observers, since a handler may add another one while it runs, as
// availabilityHandler does; the list being walked must not change under the loop.
void GCManager::postNotification(const std::string& name, const gx::ValueMap& userInfo) {
    std::vector<Observer> observers;
    auto range = _observers.equal_range(name);
    for (auto it = range.first; it != range.second; ++it) observers.push_back(it->second);
    for (auto& observer : observers) observer(userInfo);
}

bool GCManager::authenticated() {
    return _service && _service->isAuthenticated();
}

// This id is the key of the player's map in the queue file and the ending of the sync flags, so
// results stored before and after sign-in land under different keys.
std::string GCManager::localPlayerId() {
    if (!_isGameCenterAvailable || !authenticated()) return kUnknownPlayer;
    return playerKey(_service->playerId());
}

bool GCManager::gameCenterFullyFunctional() {
    return _isGameCenterAvailable && authenticated();
}

// Without an available service the flag stays false, and the storing, reporting and reading
// methods then return early.
void GCManager::initGameCenter() {
    if (!_service || !_service->isAvailable()) return;
    _isGameCenterAvailable = true;
    _service->authenticate([this](int errorCode, const std::string& error) {
        gx::ValueMap info;
        if (errorCode != 0) {
            // Code 16 turns Game Center off for this instance; other errors leave it on, so
            // results are still stored locally.
            if (errorCode == 16) _isGameCenterAvailable = false;
            info["error"] = error;
        } else {
            const std::string player = localPlayerId();
            auto* defaults = gx::UserDefault::getInstance();
            // Queued reports are sent only once both syncs are finished for this player. Until
            // then a sign-in continues the sync instead.
            if (defaults->getBoolForKey(("scoresSynced" + player).c_str(), false) &&
                defaults->getBoolForKey(("achievementsSynced" + player).c_str(), false))
                reportSavedScoresAndAchievements();
            else
                syncGameCenter();
        }
        // Posted on success and failure alike; the "error" entry is what tells them apart.
        postNotification(kAvailability, info);
    });
}

// Works in steps, each callback calling this method again: load the leaderboard list, fetch scores
// board by board, mark scores as synced, fetch achievements, mark them as synced. With two boards
// that means two score requests before the first flag is set. An error ends the run without
// setting the flag, so a later sign-in can try that step again.
void GCManager::syncGameCenter() {
    if (!_isGameCenterAvailable) return;
    const std::string player = localPlayerId();
    auto* defaults = gx::UserDefault::getInstance();
    if (defaults->getBoolForKey(("scoresSynced" + player).c_str(), false)) {
        if (defaults->getBoolForKey(("achievementsSynced" + player).c_str(), false)) return;
        // The player id is captured so that the answer is stored under the player who was asked
        // about, even if another has signed in since.
        _service->loadAchievements([this, player](const std::string& error, const std::map<std::string, double>& all) {
            if (!error.empty()) return;
            if (!all.empty()) {
                gx::ValueMap root = readQueueFile();
                gx::ValueMap playerMap = mapAt(root, player);
                for (const auto& [identifier, percent] : all) playerMap[identifier] = percent;
                root[player] = playerMap;
                writeQueueFile(root);
            }
            // Also set when the service returned no achievements, because an empty answer is a
            // complete one. The next call then finds both flags set and stops.
            gx::UserDefault::getInstance()->setBoolForKey(("achievementsSynced" + player).c_str(), true);
            syncGameCenter();
        });
        return;
    }
    if (!_leaderboardsLoaded) {
        _service->loadLeaderboards([this](const std::string& error, const std::vector<std::string>& categories) {
            if (!error.empty()) return;
            _leaderboards = categories;
            _leaderboardsLoaded = true;
            syncGameCenter();
        });
        return;
    }
    // Boards are removed from the list as they are handled, so an empty list means all are done,
    // or that there were none.
    if (_leaderboards.empty()) {
        defaults->setBoolForKey(("scoresSynced" + player).c_str(), true);
        syncGameCenter();
        return;
    }
    const std::string category = _leaderboards.front();
    _service->loadPlayerScores(
        category, [this, player, category](const std::string& error, const std::vector<int64_t>& scores) {
            if (!error.empty()) return;
            if (!scores.empty()) {
                gx::ValueMap root = readQueueFile();
                gx::ValueMap playerMap = mapAt(root, player);
                const int64_t stored = static_cast<int64_t>(numberOf(QMUtils::getValueForKey(playerMap, category)));
                // The larger of the local and the server score wins: 120 stored and 90 loaded
                // keeps 120. A local best not yet reported is therefore not lowered by the sync.
                playerMap[category] = static_cast<int>(std::max(stored, scores.front()));
                root[player] = playerMap;
                writeQueueFile(root);
            }
            // Removes the board only if it is still at the front; the list may have been loaded
            // anew while the request was running, and a different board must not be dropped.
            if (!_leaderboards.empty() && _leaderboards.front() == category) _leaderboards.erase(_leaderboards.begin());
            syncGameCenter();
        });
}

// Fetches the first score of the first leaderboard and posts it as a notification, without
// touching the queue file. If the list is not loaded yet, it is loaded first and the method runs
// again.
void GCManager::syncLeadeboardScore() {
    if (!_service) return;
    if (!_leaderboardsLoaded) {
        _service->loadLeaderboards([this](const std::string& error, const std::vector<std::string>& categories) {
            if (!error.empty()) return;
            _leaderboards = categories;
            _leaderboardsLoaded = true;
            syncLeadeboardScore();
        });
        return;
    }
    if (_leaderboards.empty()) return;
    _service->loadPlayerScores(_leaderboards.front(),
                               [this](const std::string& error, const std::vector<int64_t>& scores) {
                                   if (!error.empty() || scores.empty()) return;
                                   gx::ValueMap info;
                                   info["score"] = static_cast<int>(scores.front());
                                   postNotification(kScoreLoaded, info);
                               });
}

// Writes only when the new value is larger: 15 over a stored 12 is written, 9 is not. A missing
// entry counts as 0, so a first result of 0 leaves the file alone.
void GCManager::storeBest(const std::string& key, const gx::Value& value, bool integer) {
    gx::ValueMap root = readQueueFile();
    const std::string player = localPlayerId();
    gx::ValueMap playerMap = mapAt(root, player);
    const double stored = numberOf(QMUtils::getValueForKey(playerMap, key));
    if (stored < numberOf(value)) {
        playerMap[key] = integer ? gx::Value(value.asInt()) : gx::Value(value.asDouble());
        root[player] = playerMap;
        writeQueueFile(root);
    }
}

// The best is stored before the report, so it is kept whatever the service answers. The report
// itself is sent even when the score is no new best.
void GCManager::saveAndReportScore(int score, const std::string& leaderboard) {
    if (!_isGameCenterAvailable) return;
    storeBest(leaderboard, gx::Value(score), true);
    // With nobody signed in it ends here, and the result stays as the best of unknownPlayer.
    if (!_isGameCenterAvailable || !authenticated()) return;
    _service->reportScore(leaderboard, score, [this, score, leaderboard](const std::string& error) {
        gx::ValueMap info;
        // A refused score is queued with its board, since the queue is one list for all boards.
        // The notification follows in either case.
        if (!error.empty()) {
            gx::ValueMap entry;
            entry["category"] = leaderboard;
            entry["value"] = score;
            saveScoreToReportLater(entry);
            info["error"] = error;
        }
        postNotification(kReportScore, info);
    });
}

// Same path as for scores, but the percentage is stored as a double so that fractions survive.
void GCManager::saveAndReportAchievement(const std::string& identifier, double percentComplete) {
    if (!_isGameCenterAvailable) return;
    storeBest(identifier, gx::Value(percentComplete), false);
    if (!_isGameCenterAvailable || !authenticated()) return;
    _service->reportAchievement(identifier, percentComplete,
                                [this, identifier, percentComplete](const std::string& error) {
                                    gx::ValueMap info;
                                    if (!error.empty()) {
                                        saveAchievementToReportLater(identifier, percentComplete);
                                        info["error"] = error;
                                    }
                                    postNotification(kReportAchievement, info);
                                });
}

// Scores are appended without merging, so two refused scores for one board are both sent again. An
// entry of another type is replaced by a new list.
void GCManager::saveScoreToReportLater(const gx::ValueMap& score) {
    if (!_isGameCenterAvailable) return;
    gx::ValueMap root = readQueueFile();
    auto it = root.find(kSavedScores);
    if (it == root.end() || it->second.getType() != gx::Value::Type::VECTOR)
        root[kSavedScores] = gx::ValueVector{gx::Value(score)};
    else
        it->second.asValueVector().push_back(gx::Value(score));
    writeQueueFile(root);
}

// Unlike scores, these are queued inside the player's map and keyed by identifier, so an
// achievement has at most one waiting report. Both nested maps are copies and are put back from
// the inside out.
void GCManager::saveAchievementToReportLater(const std::string& identifier, double percentComplete) {
    if (!_isGameCenterAvailable) return;
    gx::ValueMap root = readQueueFile();
    const std::string player = localPlayerId();
    gx::ValueMap playerMap = mapAt(root, player);
    gx::ValueMap queued = mapAt(playerMap, kSavedAchievements);
    // Percentages only grow: a later, larger report replaces an earlier one;
    // adding them up would report more progress than was ever made.
    const double previous = numberOf(QMUtils::getValueForKey(queued, identifier));
    queued[identifier] = std::max(previous, percentComplete);
    playerMap[kSavedAchievements] = queued;
    root[player] = playerMap;
    writeQueueFile(root);
}

// Returns -1 when Game Center is unavailable and 0 when no score is stored; callers must keep the
// two apart.
int64_t GCManager::highScoreForLeaderboard(const std::string& leaderboard) {
    if (!_isGameCenterAvailable) return -1;
    gx::ValueMap playerMap = mapAt(readQueueFile(), localPlayerId());
    return static_cast<int64_t>(numberOf(QMUtils::getValueForKey(playerMap, leaderboard)));
}

// Ids without a stored score appear with 0; an empty result for a non-empty list means Game Center
// is unavailable.
gx::ValueMap GCManager::highScoreForLeaderboards(const std::vector<std::string>& leaderboards) {
    gx::ValueMap out;
    if (!_isGameCenterAvailable) return out;
    gx::ValueMap playerMap = mapAt(readQueueFile(), localPlayerId());
    for (const auto& id : leaderboards) out[id] = static_cast<int>(numberOf(QMUtils::getValueForKey(playerMap, id)));
    return out;
}

// Returns -1 when Game Center is unavailable, 0 when nothing is stored for the identifier.
double GCManager::progressForAchievement(const std::string& identifier) {
    if (!_isGameCenterAvailable) return -1.0;
    gx::ValueMap playerMap = mapAt(readQueueFile(), localPlayerId());
    return numberOf(QMUtils::getValueForKey(playerMap, identifier));
}

gx::ValueMap GCManager::progressForAchievements(const std::vector<std::string>& identifiers) {
    gx::ValueMap out;
    if (!_isGameCenterAvailable) return out;
    gx::ValueMap playerMap = mapAt(readQueueFile(), localPlayerId());
    for (const auto& id : identifiers) out[id] = numberOf(QMUtils::getValueForKey(playerMap, id));
    return out;
}

// Sends one queued report per call, scores before achievements, and calls itself again after a
// success. The file is read anew each time, so reports queued in the meantime are included. It
// ends when both queues are empty or a report fails.
void GCManager::reportSavedScoresAndAchievements() {
    if (!_isGameCenterAvailable) return;
    gx::ValueMap root = readQueueFile();
    auto it = root.find(kSavedScores);
    if (it != root.end() && it->second.getType() == gx::Value::Type::VECTOR && !it->second.asValueVector().empty()) {
        gx::ValueVector& scores = it->second.asValueVector();
        gx::Value first = scores.front();
        // Taken out of the file before sending; a success then needs no further write, and a
        // failure puts the entry back.
        scores.erase(scores.begin());
        writeQueueFile(root);
        gx::ValueMap entry = first.getType() == gx::Value::Type::MAP ? first.asValueMap() : gx::ValueMap();
        const std::string category = QMUtils::getValueForKey(entry, "category").asString();
        const int value = QMUtils::getValueForKey(entry, "value").asInt();
        _service->reportScore(category, value, [this, entry](const std::string& error) {
            if (!error.empty()) {
                // The entry returns to the end of the list and the run stops. Going on here would
                // repeat the same failing report without end while the service is unreachable.
                saveScoreToReportLater(entry);
                return;
            }
            reportSavedScoresAndAchievements();
        });
        return;
    }
    if (!authenticated()) return;
    const std::string player = localPlayerId();
    gx::ValueMap playerMap = mapAt(root, player);
    gx::ValueMap queued = mapAt(playerMap, kSavedAchievements);
    if (queued.empty()) return;
    // The first key in a fixed order, so a pass is repeatable.
    auto first =
        std::min_element(queued.begin(), queued.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const std::string identifier = first->first;
    const double percent = numberOf(first->second);
    // The identifier and percentage were copied above because erasing makes the iterator invalid.
    queued.erase(first);
    playerMap[kSavedAchievements] = queued;
    root[player] = playerMap;
    writeQueueFile(root);
    _service->reportAchievement(identifier, percent, [this, identifier, percent](const std::string& error) {
        if (!error.empty()) {
            saveAchievementToReportLater(identifier, percent);
            return;
        }
        reportSavedScoresAndAchievements();
    });
}

// Resets only what the service holds; the percentages stored in the queue file stay.
void GCManager::resetAchievements() {
    if (!_isGameCenterAvailable) return;
    _service->resetAchievements([this](const std::string& error) {
        gx::ValueMap info;
        if (!error.empty()) info["error"] = error;
        postNotification(kResetAchievement, info);
    });
}

namespace {

GameCenterDelegate*& delegateInstance() {
    static GameCenterDelegate* d = nullptr;
    return d;
}

// Static because presentViewController is static too and has no delegate object to keep the
// callback in. It holds one callback, so a newly opened view replaces the earlier one.
std::function<void()>& dismissalCallback() {
    static std::function<void()> callback;
    return callback;
}

} // namespace

GameCenterDelegate* GameCenterDelegate::getInstance() {
    if (!delegateInstance()) delegateInstance() = new GameCenterDelegate();
    return delegateInstance();
}

// Drops the waiting dismissal callback as well, so it cannot run for a later delegate.
void GameCenterDelegate::destroyInstance() {
    delete delegateInstance();
    delegateInstance() = nullptr;
    dismissalCallback() = nullptr;
}

void GameCenterDelegate::presentViewController(int viewState, std::function<void()> dismissed) {
    dismissalCallback() = std::move(dismissed);
    gx::logAt(gx::LogLevel::Debug, "Presenting Game Center view controller");
    if (service())
        service()->presentView(viewState,
                               [] { GameCenterDelegate::getInstance()->gameCenterViewControllerDidFinish(); });
}

// The callback is moved out and the slot cleared before the call, so a callback that opens another
// view can store its own without losing it. A second finish for the same view does nothing.
void GameCenterDelegate::gameCenterViewControllerDidFinish() {
    gx::logAt(gx::LogLevel::Debug, "Dismissing Game Center view controller");
    if (dismissalCallback()) {
        auto callback = std::move(dismissalCallback());
        dismissalCallback() = nullptr;
        callback();
    }
}

// Stores the game's handlers before the observers are added, so a notification finds them in
// place. The loaded score has its observer added later, in availabilityHandler.
void GameCenterDelegate::setNotificationHandlers(std::function<void()> availability,
                                                 std::function<void(int)> leaderboardScore) {
    _achievementsLoadedCallback = std::move(availability);
    _leaderboardScoreLoadedCallback = std::move(leaderboardScore);
    GCManager* manager = GCManager::sharedManager();
    manager->addObserver(kAvailability, [this](const gx::ValueMap& info) { availabilityHandler(info); });
    manager->addObserver(kReportScore, [this](const gx::ValueMap& info) { reportedScoreHandler(info); });
    manager->addObserver(kReportAchievement, [this](const gx::ValueMap& info) { reportedAchievementHandler(info); });
    manager->addObserver(kResetAchievement, [this](const gx::ValueMap& info) { achievementsResetHandler(info); });
}

void GameCenterDelegate::availabilityHandler(const gx::ValueMap& userInfo) {
    GCManager* manager = GCManager::sharedManager();
    gx::logAt(gx::LogLevel::Debug, "%s:   error: %s   playerID: %s   authenticated: %d",
              "-[GameCenterDelegate availabilityHandler:]",
              QMUtils::getValueForKey(userInfo, "error").asString().c_str(), manager->localPlayerId().c_str(),
              manager->gameCenterFullyFunctional() ? 1 : 0);
    QMUtils::dispatchCustomEvent("GAME_CENTER_STATUS_CHANGED");
    manager->addObserver(kScoreLoaded, [this](const gx::ValueMap& info) { checkRealLeaderboardScore(info); });
    // The score observer has to be in place before this request, or a service that answers at once
    // would post the score to nobody.
    manager->syncLeadeboardScore();
    if (_achievementsLoadedCallback) _achievementsLoadedCallback();
}

void GameCenterDelegate::checkRealLeaderboardScore(const gx::ValueMap& userInfo) {
    const gx::Value score = QMUtils::getValueForKey(userInfo, "score");
    const auto type = score.getType();
    // A missing or non-numeric score is dropped here; passing it on would give the game a score it
    // never had.
    if (type != gx::Value::Type::INTEGER && type != gx::Value::Type::DOUBLE && type != gx::Value::Type::FLOAT) return;
    if (_leaderboardScoreLoadedCallback) _leaderboardScoreLoadedCallback(score.asInt());
}

void GameCenterDelegate::reportedScoreHandler(const gx::ValueMap&) {
    gx::logAt(gx::LogLevel::Debug, "%s: ", "-[GameCenterDelegate reportedScoreHandler:]");
}

void GameCenterDelegate::reportedAchievementHandler(const gx::ValueMap&) {
    gx::logAt(gx::LogLevel::Debug, "%s: ", "-[GameCenterDelegate reportedAchievementHandler:]");
}

void GameCenterDelegate::achievementsResetHandler(const gx::ValueMap&) {
    gx::logAt(gx::LogLevel::Debug, "%s: ", "-[GameCenterDelegate achievementsResetHandler:]");
}

// Takes the handlers in the opposite order to setNotificationHandlers, so they are swapped in the
// call.
void gameCenterSetHandlers(std::function<void(int)> leaderboardScore, std::function<void()> availability) {
    GCManager::sharedManager();
    GameCenterDelegate::getInstance()->setNotificationHandlers(std::move(availability), std::move(leaderboardScore));
}

void gameCenterReportScore(int score, const std::string& leaderboard) {
    GCManager::sharedManager()->saveAndReportScore(score, leaderboard);
}

void gameCenterReportAchievement(const std::string& identifier, double percent) {
    GCManager::sharedManager()->saveAndReportAchievement(identifier, percent);
}

void gameCenterResetAchievements() {
    GCManager::sharedManager()->resetAchievements();
}

// Even this query creates the manager on first use, and with it starts the sign-in; the answer can
// change once that finishes.
bool gameCenterIsFullyFunctional() {
    return GCManager::sharedManager()->gameCenterFullyFunctional();
}

// View state 1 selects achievements, 0 below selects leaderboards. When Game Center is unavailable
// no view opens and dismissed is not called, so callers must not wait for it.
void gameCenterShowAchievements(std::function<void()> dismissed) {
    if (!GCManager::sharedManager()->isGameCenterAvailable()) return;
    GameCenterDelegate::presentViewController(1, std::move(dismissed));
}

void gameCenterShowLeaderboards(std::function<void()> dismissed) {
    if (!GCManager::sharedManager()->isGameCenterAvailable()) return;
    GameCenterDelegate::presentViewController(0, std::move(dismissed));
}

std::string gameCenterLocalPlayerId() {
    return GCManager::sharedManager()->localPlayerId();
}
