/*
 * Keeps the player's accessory records in memory, filled on first use from the saved dictionary
 * or, failing that, from the older save array. Parsing drops unusable entries, adds a record for
 * each default id not yet present, sorts by display order and then totals the bonuses of owned
 * accessories. The accessors that read the records or totals load first, so callers need no set-up
 * call. Granting an accessory changes the shared record, recomputes the totals and writes the
 * whole list back.
 */
#include "game/catalogues/equipment/AccessoryInfo.h"
#include "game/catalogues/equipment/ItemsInfo.h"
#include "game/core/shell/Analytics.h"
#include "game/core/shell/QMUtils.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/data/save/OldData.h"
#include "game/core/shell/SaveLoadWrapper.h"

#include <algorithm>

namespace {
// Serves both as the name passed to the save wrapper and as the key inside the dictionary, so
// loading and saving must use the same value.
const char kAccessoryKey[] = "gdmmbdyrjfk";
// Holds each id from 1 to 28 once. The order matters only for records added from here whose
// displayOrder is equal, because the later sort is stable.
const int kDefaultIds[] = {2, 1,  9,  13, 14, 15, 3,  4,  12, 10, 5,  6,  7,  11,
                           8, 22, 23, 24, 26, 16, 17, 18, 19, 20, 21, 25, 27, 28};
} // namespace

void GameData::loadAccessories() {
    // A non-empty list means loaded. Parsing always leaves the default records in place, so the
    // save is read once.
    if (!_accessories.empty()) return;
    const gx::ValueMap dict = qm::SaveLoadWrapper::loadDictionary(kAccessoryKey);
    const auto it = dict.find(kAccessoryKey);
    if (it != dict.end() && it->second.getType() == gx::Value::Type::VECTOR && !it->second.asValueVector().empty()) {
        parseAccessoryArray(it->second.asValueVector());
        return;
    }
    // Reached when the entry is absent, is not a vector or is empty. An empty result here still
    // yields the default records.
    parseAccessoryArray(getOldSavedArray(kAccessoryKey));
}

void GameData::parseAccessoryArray(const gx::ValueVector& array) {
    _accessories.clear();
    for (const gx::Value& element : array) {
        if (element.getType() != gx::Value::Type::MAP) continue;
        const gx::ValueMap& e = element.asValueMap();
        const gx::Value key = QMUtils::getValueForKey(e, "ndjejd1");
        // The type is tested before the string is read, and unknown keys are dropped because no id
        // could be looked up for them.
        if (key.getType() != gx::Value::Type::STRING || !isAccessoryKey(key.asString())) continue;
        auto record = std::make_shared<GameDataForAccessory>();
        record->keyName = key.asString();
        record->accessoryId = accessoryIdForKey(record->keyName);
        const gx::Value owned = QMUtils::getValueForKey(e, "ndjejd2");
        // A missing value or one of another type, such as a string, leaves the accessory unowned.
        record->owned = (owned.getType() == gx::Value::Type::INTEGER || owned.getType() == gx::Value::Type::BOOLEAN) &&
                        owned.asBool();
        _accessories.push_back(record);
    }
    // Fills the gaps: if the save held only ids 2 and 11, the other 26 are appended here.
    for (int id : kDefaultIds) {
        if (std::any_of(_accessories.begin(), _accessories.end(), [id](const auto& r) { return r->accessoryId == id; }))
            continue;
        auto record = std::make_shared<GameDataForAccessory>();
        record->accessoryId = id;
        record->keyName = ItemsInfo::accessoryInfoWithId(id)->keyName;
        _accessories.push_back(record);
    }
    std::stable_sort(_accessories.begin(), _accessories.end(), [](const auto& a, const auto& b) {
        return ItemsInfo::accessoryInfoWithId(a->accessoryId)->displayOrder <
               ItemsInfo::accessoryInfoWithId(b->accessoryId)->displayOrder;
    });
    // Must come after the list is filled, since the recompute calls loadAccessories, which would
    // start parsing again on an empty list.
    recomputeAccessoryBonuses();
}

gx::ValueVector GameData::writeAccessoryArray() {
    // Loading first keeps a save made before any read from writing an empty list over stored data.
    loadAccessories();
    gx::ValueVector array;
    for (const auto& r : _accessories)
        array.push_back(gx::Value(gx::ValueMap{{"ndjejd1", gx::Value(r->keyName)}, {"ndjejd2", gx::Value(r->owned)}}));
    return array;
}

bool GameData::saveAccessories() {
    gx::ValueMap dict;
    dict[kAccessoryKey] = gx::Value(writeAccessoryArray());
    return qm::SaveLoadWrapper::saveDictionary(dict, kAccessoryKey);
}

std::shared_ptr<GameDataForAccessory> GameData::getAccessoryData(int id) {
    loadAccessories();
    for (const auto& r : _accessories)
        if (r->accessoryId == id) return r;
    return nullptr;
}

// The returned list shares its records with the cache, so changing one through it alters game
// state without updating the bonus totals.
GameData::AccessoryList GameData::getAccessoryList() {
    loadAccessories();
    return _accessories;
}

void GameData::setAccessoryOwned(int id, bool withoutReport) {
    const auto record = getAccessoryData(id);
    if (!record) return;
    // The record is shared with the cached list, so the recompute and the save below both see this
    // change.
    record->owned = true;
    if (!withoutReport) {
        const auto info = ItemsInfo::accessoryInfoWithId(id);
        trackAccessoryBought(info->idString, info->premium == 1);
    }
    recomputeAccessoryBonuses();
    // The accessory stays owned in memory whatever the save returns; the result is only handed on.
    noteSaveFailure(saveAccessories(), "accessories");
}

// Looks up a fixed value by id without checking ownership. For example, id 26 gives 8, while 29 or
// -1 gives 0.
int GameData::getAccessoryHealthBonus(int id) {
    static const int kBonus[29] = {0, 1, 1, 2, 2, 4, 2, 2, 4, 2, 3, 5, 2, 2, 5,
                                   3, 0, 0, 0, 0, 0, 0, 5, 2, 5, 0, 8, 5, 4};
    return id >= 0 && id <= 28 ? kBonus[id] : 0;
}

void GameData::recomputeAccessoryBonuses() {
    loadAccessories();
    // Totals start afresh and replace the old ones at the end, so repeated calls do not add the
    // same bonus twice.
    AccessoryBonuses b;
    for (const auto& r : _accessories) {
        if (!r->owned) continue;
        const auto info = ItemsInfo::accessoryInfoWithId(r->accessoryId);
        auto addF = [](float& total, float v) {
            // Zero and negative values are ignored: bonuses of 2, -1 and 3 total 5, not 4.
            if (v > 0) total += v;
        };
        auto addI = [](int& total, int v) {
            if (v > 0) total += v;
        };
        addF(b.levelDrop, info->levelDropBonus);
        addI(b.machine, info->machineBonus);
        addI(b.machineGroup[0], info->machineGroupBonus1);
        addI(b.machineGroup[1], info->machineGroupBonus2);
        addI(b.machineGroup[2], info->machineGroupBonus3);
        addI(b.machineGroup[3], info->machineGroupBonus4);
        addI(b.zombie, info->zombieBonus);
        addF(b.droidSearch, info->droidSearchBonus);
        addF(b.countdown, info->countdownBonus);
        addF(b.zombieQuality, info->zombieQualityBonus);
    }
    _accessoryBonuses = b;
}

float GameData::getAccessoryLevelDropBonus() {
    // The totals are computed at the end of parsing, so loading must come before reading them.
    loadAccessories();
    return _accessoryBonuses.levelDrop;
}
int GameData::getAccessoryMachineBonus() {
    loadAccessories();
    return _accessoryBonuses.machine;
}
int GameData::getAccessoryMachineGroupBonus1() {
    loadAccessories();
    return _accessoryBonuses.machineGroup[0];
}
int GameData::getAccessoryMachineGroupBonus2() {
    loadAccessories();
    return _accessoryBonuses.machineGroup[1];
}
int GameData::getAccessoryMachineGroupBonus3() {
    loadAccessories();
    return _accessoryBonuses.machineGroup[2];
}
int GameData::getAccessoryMachineGroupBonus4() {
    loadAccessories();
    return _accessoryBonuses.machineGroup[3];
}
int GameData::getAccessoryZombieBonus() {
    loadAccessories();
    return _accessoryBonuses.zombie;
}
float GameData::getAccessoryDroidSearchBonus() {
    loadAccessories();
    return _accessoryBonuses.droidSearch;
}
float GameData::getAccessoryCountdownBonus() {
    loadAccessories();
    return _accessoryBonuses.countdown;
}
float GameData::getAccessoryZombieQualityBonus() {
    loadAccessories();
    return _accessoryBonuses.zombieQuality;
}

int GameData::countListedAccessories() {
    loadAccessories();
    int n = 0;
    for (const auto& r : _accessories) {
        const auto info = ItemsInfo::accessoryInfoWithId(r->accessoryId);
        // Reward accessories count only once owned, and ship accessories never do.
        if (!info->shipAccessory && (!info->rewardAccessory || r->owned)) ++n;
    }
    return n;
}

int GameData::countOwnedAccessories() {
    loadAccessories();
    int n = 0;
    for (const auto& r : _accessories)
        if (r->owned && !ItemsInfo::accessoryInfoWithId(r->accessoryId)->shipAccessory) ++n;
    return n;
}

int GameData::countOfferedAccessories() {
    loadAccessories();
    int n = 0;
    for (const auto& r : _accessories) {
        const auto info = ItemsInfo::accessoryInfoWithId(r->accessoryId);
        if (info && !info->shipAccessory && (!info->rewardAccessory || r->owned)) ++n;
    }
    return n;
}

// Prefers id 11 while it is unowned, then takes the first unowned record in display order. With
// everything owned it falls back to 2, so the result does not prove that the accessory is still
// unowned.
int GameData::getSuggestedAccessory() {
    loadAccessories();
    const auto eleven = getAccessoryData(11);
    if (eleven && !eleven->owned) return 11;
    for (const auto& r : _accessories)
        if (!r->owned) return r->accessoryId;
    return 2;
}
