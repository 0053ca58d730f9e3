// The level-end awards the game server has not paid yet, each under an id
// the server pays once: this device's id, the time it was earned and a
// number that only grows (so that no id comes twice, even when the clock is
// set back).

#include "game/core/shell/Clock.h"
#include "game/core/shell/Device.h"
#include "game/core/shell/SaveLoadWrapper.h"
#include "game/data/save/GameData.h"

#include <algorithm>
#include <ctime>

namespace {

// Both entries live in one dictionary saved under the first key, which is also the name of the
// list entry inside it.
const char kUnclaimedAwardsKey[] = "unclaimedTenAwards";
const char kNextAwardKey[] = "nextTenAward";

} // namespace

void GameData::loadUnclaimedAwards() {
    if (_unclaimedAwardsLoaded) return;
    // Set before reading, so a missing or malformed list is not read again; the list in memory is
    // what counts from then on.
    _unclaimedAwardsLoaded = true;
    _unclaimedAwards.clear();
    const gx::ValueMap dict = qm::SaveLoadWrapper::loadDictionary(kUnclaimedAwardsKey);
    const auto it = dict.find(kUnclaimedAwardsKey);
    if (it == dict.end() || it->second.getType() != gx::Value::Type::VECTOR) return;
    // Entries that are not strings, are empty or repeat an earlier id are dropped.
    for (const gx::Value& id : it->second.asValueVector())
        if (id.getType() == gx::Value::Type::STRING && !id.asString().empty() &&
            std::find(_unclaimedAwards.begin(), _unclaimedAwards.end(), id.asString()) == _unclaimedAwards.end())
            _unclaimedAwards.push_back(id.asString());
}

bool GameData::saveUnclaimedAwards() {
    // Starts from the stored dictionary so that rewriting the list keeps the award number stored
    // beside it.
    gx::ValueMap dict = qm::SaveLoadWrapper::loadDictionary(kUnclaimedAwardsKey);
    gx::ValueVector ids;
    for (const std::string& id : _unclaimedAwards) ids.push_back(gx::Value(id));
    dict[kUnclaimedAwardsKey] = gx::Value(ids);
    return qm::SaveLoadWrapper::saveDictionary(dict, kUnclaimedAwardsKey);
}

std::string GameData::addUnclaimedAward() {
    loadUnclaimedAwards();
    gx::ValueMap dict = qm::SaveLoadWrapper::loadDictionary(kUnclaimedAwardsKey);
    const auto next = dict.find(kNextAwardKey);
    const bool counted = next != dict.end() && (next->second.getType() == gx::Value::Type::INTEGER ||
                                                next->second.getType() == gx::Value::Type::DOUBLE);
    // The stored number is the last one used: 7 gives 8 now. A missing or non-numeric entry starts
    // at 1, and so does a negative one.
    const int number = counted ? std::max(next->second.asInt(), 0) + 1 : 1;
    const time_t now = static_cast<time_t>(getCurrentTime());
    tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    const size_t n = strftime(stamp, sizeof(stamp), "%Y%m%d%H%M%S", &local);
    const std::string id = getDeviceUniqueId() + "-" + std::string(stamp, n) + "-" + std::to_string(number);
    _unclaimedAwards.push_back(id);
    gx::ValueVector ids;
    for (const std::string& award : _unclaimedAwards) ids.push_back(gx::Value(award));
    // The list and its number go out in the same save, so a stored id always comes with the number
    // it used up.
    dict[kUnclaimedAwardsKey] = gx::Value(ids);
    dict[kNextAwardKey] = gx::Value(number);
    noteSaveFailure(qm::SaveLoadWrapper::saveDictionary(dict, kUnclaimedAwardsKey), "unclaimed awards");
    return id;
}

// Returns the live list. Adding or removing an award can invalidate iterators and element
// references, so copy the ids before changing it in a loop.
const std::vector<std::string>& GameData::getUnclaimedAwards() {
    loadUnclaimedAwards();
    return _unclaimedAwards;
}

// An unknown id returns without saving. The id may be a reference into the list itself, as it is
// not read after the erase.
void GameData::removeUnclaimedAward(const std::string& id) {
    loadUnclaimedAwards();
    const auto it = std::find(_unclaimedAwards.begin(), _unclaimedAwards.end(), id);
    if (it == _unclaimedAwards.end()) return;
    _unclaimedAwards.erase(it);
    noteSaveFailure(saveUnclaimedAwards(), "unclaimed awards");
}
