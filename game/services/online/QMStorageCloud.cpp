/*
 * Holds the device's cloud account in one shared object and moves it to and from a compressed JSON
 * file. The first getInstance() creates the object, loads the file and registers the source of the
 * user id for orders. Callers change the public fields directly and must call save() to keep them;
 * only refreshLocalGameTime saves by itself. Two static readers take play time and level out of a
 * downloaded profile.
 */
#include "game/services/online/QMStorageCloud.h"

#include "game/core/shell/Clock.h"
#include "game/core/shell/QMUtils.h"
#include "game/data/save/OrdersAndRanks.h"
#include "game/core/shell/SaveLoadWrapper.h"
#include "game/services/online/OnlineJson.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstring>

namespace {

const char* const kAccountFile = "s_userDataFile";
const char* const kLocalTimePattern = "%Y-%m-%d-%h-%m-%s";

std::shared_ptr<QMStorageCloud>& holder() {
    static std::shared_ptr<QMStorageCloud> instance;
    return instance;
}

time_t now() {
    return static_cast<time_t>(std::floor(getCurrentTime()));
}

// Returns 0 for a missing record, a record that is not a map, or a value that is not an integer;
// found tells these apart from a stored 0.
int profileNumber(const gx::ValueMap& profile, const char* record, const char* key, bool* found) {
    *found = false;
    if (profile.empty()) return 0;
    const auto r = profile.find(record);
    if (r == profile.end() || r->second.getType() != gx::Value::Type::MAP) return 0;
    const gx::ValueMap& map = r->second.asValueMap();
    const auto v = map.find(key);
    if (v == map.end() || !QMUtils::isIntegerValue(v->second)) return 0;
    *found = true;
    return QMUtils::getIntegerValue(v->second);
}

} // namespace

std::shared_ptr<QMStorageCloud> QMStorageCloud::getInstance() {
    auto& instance = holder();
    if (!instance) {
        instance = std::make_shared<QMStorageCloud>();
        // The result is not needed: without a file the new object keeps its empty fields.
        instance->load();
        // Purchase order ids start with the account's user id.
        setOrderUserId([] { return holder() ? holder()->mineuserid : std::string(); });
    }
    return instance;
}

// Drops only the holder's share; code that still has a pointer keeps the old object, separate from
// the next one.
void QMStorageCloud::destroyInstance() {
    holder().reset();
}

// Without a file the fields stay as they are. A file that does not parse to an object still
// returns true, and the fields read below fall back to empty or zero.
bool QMStorageCloud::load() {
    std::string text;
    if (!qm::SaveLoadWrapper::loadCompressedFile(text, kAccountFile, true)) return false;
    const nlohmann::json file = online::parseJson(text);
    const nlohmann::json empty = nlohmann::json::object();
    // Both choices are named constants, so j refers to one of them without a copy and without
    // dangling.
    const nlohmann::json& j = file.is_object() ? file : empty;
    sessionToken = online::readId(j, "sessionToken", "");
    mineuserid = online::readId(j, "mineuserid", "");
    lastUploadTs = online::readId(j, "lastUploadTs", "");
    // The stored password is not read: files of earlier versions may hold
    // one in clear, and the next save overwrites it with an empty text.
    accountEmail = online::readString(j, "accountEmail", "");
    userCloudStatus = online::readInt(j, "userCloudStatus", 0);
    severUploadTs = online::readId(j, "severUploadTs", "");
    accessToken = online::readId(j, "accessToken", "");
    locaTimegame = online::readString(j, "locaTimegame", "");
    nickname = online::readString(j, "nickname", "");
    // Unlike the fields above, this one keeps its present value when the member is absent.
    if (j.contains("profileLastTSTime")) profileLastTSTime = online::readString(j, "profileLastTSTime", "");
    return true;
}

// bindUserId, password and the two flags are left out, so they last only as long as the object.
void QMStorageCloud::save() {
    nlohmann::json j = nlohmann::json::object();
    j["sessionToken"] = sessionToken;
    j["mineuserid"] = mineuserid;
    j["userCloudStatus"] = userCloudStatus;
    j["lastUploadTs"] = lastUploadTs;
    j["accountEmail"] = accountEmail;
    j["password"] = ""; // never stored in clear
    j["severUploadTs"] = severUploadTs;
    j["accessToken"] = accessToken;
    j["locaTimegame"] = locaTimegame;
    j["nickname"] = nickname;
    j["profileLastTSTime"] = profileLastTSTime;
    // The file holds the session and access tokens: its owner's eyes only.
    (void)qm::SaveLoadWrapper::saveCompressedFile(online::writeFileJson(j), kAccountFile, true);
}

std::string QMStorageCloud::formatLocalGameTime(time_t t) {
    tm local{};
    localtime_r(&t, &local);
    char text[128];
    // strftime returns 0 when the text does not fit, which gives an empty string here.
    const size_t n = strftime(text, sizeof(text), kLocalTimePattern, &local);
    return std::string(text, n);
}

time_t QMStorageCloud::parseLocalGameTime(const std::string& text) {
    tm parsed{};
    parsed.tm_isdst = -1;
    const char* end = strptime(text.c_str(), kLocalTimePattern, &parsed);
    // Unreadable text counts as the present moment, so refreshLocalGameTime sees no step back and
    // replaces it with a fresh stamp.
    if (!end) return now();
    const time_t t = mktime(&parsed);
    return t < 0 ? now() : t;
}

void QMStorageCloud::refreshLocalGameTime() {
    const time_t current = now();
    if (!locaTimegame.empty()) {
        const time_t seen = parseLocalGameTime(locaTimegame);
        // With a stored time of 1000, a clock at 999 is accepted and stored; at 998 the difference
        // is -2, so the later stamp stays and nothing is saved.
        if (static_cast<long long>(current) - static_cast<long long>(seen) < -1) return;
    }
    locaTimegame = formatLocalGameTime(current);
    save();
}

int QMStorageCloud::getProfileMinutes(const gx::ValueMap& profile) {
    bool found = false;
    const int minutes = profileNumber(profile, "kfkjbnn44gfkj", "gkmnff6", &found);
    // A stored 0 or negative number also becomes 1.
    return found && minutes > 0 ? minutes : 1;
}

int QMStorageCloud::getProfileLevel(const gx::ValueMap& profile) {
    bool found = false;
    const int level = profileNumber(profile, "dkkkvdnhgjtd", "gndjeud5", &found);
    // Only a missing level becomes 1; a stored 0 or negative one is returned as it is.
    return found ? level : 1;
}
