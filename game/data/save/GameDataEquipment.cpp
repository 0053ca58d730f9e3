/*
 * Keeps one record per piece of equipment, with its stock, two upgrade levels and purchase state,
 * and answers questions about limits, angles and upgrades from them. Records are loaded on first
 * use, completed with default items and sorted by unlock level. The methods that change a record
 * find it through getEquipmentData, work on the shared object and save the whole list at once.
 * Fixed properties such as base stock, step size and highest levels come from the ItemsInfo
 * catalogue, while the limits of some items follow the arsenal's level in the home data.
 */
#include "engine/base/Log.h"
#include "game/catalogues/equipment/ItemsInfo.h"
#include "game/core/shell/Analytics.h"
#include "game/core/shell/Clock.h"
#include "game/core/shell/QMUtils.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/data/save/OldData.h"
#include "game/data/save/RestoredRanges.h"
#include "game/core/shell/SaveLoadWrapper.h"

#include <algorithm>

namespace {

const char kEquipmentKey[] = "grgbdsserefs";
// Each id here is sure to have a record after loading. The order matters as well: the sort is
// stable, so added items with equal unlock levels stay in this order.
const int kGameDataEquipmentDefaultIds[] = {0, 1, 2, 4, 5, 7, 8, 18, 19, 15, 17, 16, 20, 21, 22};

} // namespace

// Here and in the lookups below, -3 means that there is no such item.
int GameData::alternateIdForKey(const std::string& key) {
    if (!isEquipmentKey(key)) return -3;
    return ItemsInfo::itemsInfoWithId(equipmentIdForKey(key))->linkedAmmoId;
}

std::string GameData::introTextForKey(const std::string& key) {
    static const std::pair<const char*, const char*> kIntro[] = {
        {"gndjguue1", "TEXT_EQUIPMENT_NORMAL_NAME_HARPOON_1_INTRO"},
        {"gndjguue2", "TEXT_EQUIPMENT_NORMAL_NAME_HARPOON_2_INTRO"},
        {"gndjguue9", "TEXT_EQUIPMENT_NORMAL_NAME_HARPOON_3_INTRO"},
        {"gndjguue3", "TEXT_EQUIPMENT_NORMAL_NAME_NET_GUN_INTRO"},
        {"gndjguue4", "TEXT_EQUIPMENT_NORMAL_NAME_TRANQUILIZER_INTRO"},
        {"gndjguue8", "TEXT_EQUIPMENT_NORMAL_NAME_TESLAGUN_INTRO"},
        {"gndjguue12", "TEXT_EQUIPMENT_NORMAL_NAME_FREEZERGUN_INTRO"},
        {"gndjguue7", "TEXT_EQUIPMENT_NORMAL_NAME_JETPACK_INTRO"},
        {"gndjguue11", "TEXT_EQUIPMENT_NORMAL_NAME_JETPACK_CITY_INTRO"},
    };
    for (const auto& e : kIntro)
        if (key == e.first) return e.second;
    return "";
}

int GameData::gunForOfferKey(const std::string& key) {
    if (key == "gndjguue3") return 4;
    if (key == "gndjguue4") return 5;
    if (key == "gndjguue8") return 7;
    if (key == "gndjguue12") return 8;
    return -3;
}

// Unknown keys give 0, the same as "sdafdsaas1", so a caller cannot tell the two apart by the
// result.
int GameData::levelForOfferKey(const std::string& key) {
    static const std::pair<const char*, int> kLevels[] = {
        {"gndjguue14", 14}, {"gndjguue19", 10}, {"gndjguue5", 20},  {"gndjguue13", 25}, {"gndjguue10", 49},
        {"sdafdsaas1", 0},  {"sdafdsaas2", 18}, {"sdafdsaas3", 32}, {"sdafdsaas4", 48},
    };
    for (const auto& e : kLevels)
        if (key == e.first) return e.second;
    return 0;
}

// The four keys known to gunForOfferKey have the same ids here; keep both tables in step.
int GameData::equipmentIdForStockKey(const std::string& key) {
    static const std::pair<const char*, int> kIds[] = {
        {"gndjguue5", 18}, {"gndjguue10", 19}, {"gndjguue19", 22}, {"gndjguue13", 17}, {"gndjguue14", 16},
        {"gndjguue3", 4},  {"gndjguue4", 5},   {"gndjguue8", 7},   {"gndjguue12", 8},
    };
    for (const auto& e : kIds)
        if (key == e.first) return e.second;
    return -3;
}

void GameData::loadEquipment() {
    if (!_equipment.empty()) return;
    const gx::ValueMap dict = qm::SaveLoadWrapper::loadDictionary(kEquipmentKey);
    const auto it = dict.find(kEquipmentKey);
    if (it != dict.end() && it->second.getType() == gx::Value::Type::VECTOR && !it->second.asValueVector().empty()) {
        parseEquipmentArray(it->second.asValueVector());
        return;
    }
    // The old save may be empty as well. Parsing an empty array is still needed, since it fills
    // the list with the default items.
    parseEquipmentArray(getOldSavedArray(kEquipmentKey));
}

// Rebuilds the list in three steps: saved records, default items that are missing, then kinds and
// order. Elements that are not maps or have an unknown key are dropped, and a dropped default item
// comes back with its starting values.
void GameData::parseEquipmentArray(const gx::ValueVector& array) {
    _equipment.clear();
    const double now = getCurrentTime();
    for (const gx::Value& element : array) {
        if (element.getType() != gx::Value::Type::MAP) continue;
        const gx::ValueMap& e = element.asValueMap();
        const gx::Value key = QMUtils::getValueForKey(e, "mffnbf1");
        if (key.getType() != gx::Value::Type::STRING || !isEquipmentKey(key.asString())) continue;
        auto record = std::make_shared<GameDataForEquipment>();
        record->keyName = key.asString();
        record->equipmentId = equipmentIdForKey(record->keyName);
        record->alternateId = alternateIdForKey(record->keyName);
        record->introText = introTextForKey(record->keyName);
        // Reads one integer of the current element; a missing or unsuitable value counts as 0.
        auto integer = [&](const char* k) {
            const gx::Value v = QMUtils::getValueForKey(e, k);
            return QMUtils::isIntegerValue(v) ? QMUtils::getIntegerValue(v) : 0;
        };
        // Levels outside the catalogue's range (a damaged or edited profile)
        // are brought into it: a huge level would overflow the stock limit.
        const auto item = ItemsInfo::itemsInfoWithId(record->equipmentId);
        record->stock = std::max(0, integer("mffnbf2"));
        // The inner max keeps the upper bound from falling below the lower one, which std::clamp
        // does not allow.
        record->upgradeLevel1 = std::clamp(integer("mffnbf5"), 0, std::max(0, item->maxUpgradeLevel1));
        record->upgradeLevel2 = std::clamp(integer("mffnbf6"), 0, std::max(0, item->maxUpgradeLevel2));
        const gx::Value time = QMUtils::getValueForKey(e, "mffnbf3");
        // A time in the future, as after the clock was set back, becomes now. So does a time that
        // is missing or not a DOUBLE.
        record->stockTime = time.getType() == gx::Value::Type::DOUBLE ? std::min(time.asDouble(), now) : now;
        const gx::Value bought = QMUtils::getValueForKey(e, "mffnbf4");
        record->bought =
            (bought.getType() == gx::Value::Type::INTEGER || bought.getType() == gx::Value::Type::BOOLEAN) &&
            bought.asBool();
        _equipment.push_back(record);
    }
    // Items new to the catalogue list reach existing players here, because their saves have no
    // record for them.
    for (int id : kGameDataEquipmentDefaultIds) {
        const bool present =
            std::any_of(_equipment.begin(), _equipment.end(), [id](const auto& r) { return r->equipmentId == id; });
        if (present) continue;
        const auto item = ItemsInfo::itemsInfoWithId(id);
        auto record = std::make_shared<GameDataForEquipment>();
        record->equipmentId = id;
        record->stock = item->baseStock;
        record->keyName = item->keyName;
        record->introText = introTextForKey(item->keyName);
        record->alternateId = item->linkedAmmoId;
        record->stockTime = now;
        // Items 0 and 15 belong to the player from the start; the other added items must still be
        // bought.
        record->bought = id == 0 || id == 15;
        _equipment.push_back(record);
    }
    // Done after both loops so that saved and added records alike get their kind, which is not
    // stored in the save.
    for (auto& record : _equipment) record->kind = ItemsInfo::itemsInfoWithId(record->equipmentId)->kind;
    std::stable_sort(_equipment.begin(), _equipment.end(), [](const auto& a, const auto& b) {
        return ItemsInfo::itemsInfoWithId(a->equipmentId)->unlockLevel <
               ItemsInfo::itemsInfoWithId(b->equipmentId)->unlockLevel;
    });
}

// Writes only what cannot be looked up again. The ids, intro text and kind are derived from the
// key name on the next load, so the key name must stay stable.
gx::ValueVector GameData::writeEquipmentArray() {
    loadEquipment();
    gx::ValueVector array;
    for (const auto& r : _equipment) {
        gx::ValueMap e;
        e["mffnbf1"] = gx::Value(r->keyName);
        e["mffnbf2"] = gx::Value(r->stock);
        e["mffnbf3"] = gx::Value(r->stockTime);
        e["mffnbf4"] = gx::Value(r->bought);
        e["mffnbf5"] = gx::Value(r->upgradeLevel1);
        e["mffnbf6"] = gx::Value(r->upgradeLevel2);
        array.push_back(gx::Value(std::move(e)));
    }
    return array;
}

bool GameData::saveEquipment() {
    gx::ValueMap dict;
    dict[kEquipmentKey] = gx::Value(writeEquipmentArray());
    return qm::SaveLoadWrapper::saveDictionary(dict, kEquipmentKey);
}

// Finds a record by its own id or by the id of its linked ammunition, so asking for an ammunition
// id gives the record of the item that uses it. The record's equipmentId can then differ from the
// id asked for, which is why callers use the record's id for the catalogue. Returns null if
// nothing matches.
std::shared_ptr<GameDataForEquipment> GameData::getEquipmentData(int id) {
    loadEquipment();
    // An alternate id of -3 means "no ammunition", never a match.
    for (const auto& r : _equipment)
        if (r->equipmentId == id || (id != -3 && r->alternateId == id)) return r;
    return nullptr;
}

std::shared_ptr<WeaponInfo> GameData::weaponInfo(int id) {
    const auto record = getEquipmentData(id);
    return ItemsInfo::weaponInfoWithId(id, record ? record->upgradeLevel2 : 0);
}

// The list is a copy, but the records in it are the stored ones.
GameData::EquipmentList GameData::getEquipmentList() {
    loadEquipment();
    return _equipment;
}

namespace {
// Callers pass catalogue items; any other id changes nothing.
std::shared_ptr<GameDataForEquipment> recordOrLog(const std::shared_ptr<GameDataForEquipment>& r, int id) {
    if (!r) gx::logAt(gx::LogLevel::Warning, "no equipment record for id %d", id);
    return r;
}
} // namespace

int GameData::getMaxEquipmentStock(int id) {
    const auto record = recordOrLog(getEquipmentData(id), id);
    if (!record) return 0;
    // The case is chosen by the id asked for, not by the record's own id, so an ammunition id can
    // have another limit than the item it belongs to.
    switch (id) {
    case 5:
    case 10:
    case 16:
    case 17:
    case 18:
    case 19:
    case 22: {
        // These items ignore their upgrade level; the arsenal sets the limit. Arsenal level 3
        // allows 5, level 6 allows 10, level 8 allows 15 and level 9 allows 20.
        const int level = getArsenalLevel();
        if (level <= 3) return 5;
        if (level <= 6) return 10;
        if (level <= 8) return 15;
        return 20;
    }
    default: {
        const auto item = ItemsInfo::itemsInfoWithId(record->equipmentId);
        // Each upgrade step widens the limit: a base of 10 with 5 per step gives 20 at upgrade
        // level 2.
        return item->baseStock + item->stockPerStep * record->upgradeLevel1;
    }
    }
}

// Adds bought stock up to the limit. The saturating addition comes before the cap, so a large n
// cannot wrap round to a negative stock.
void GameData::buyEquipmentStock(int id, int n) {
    const auto record = recordOrLog(getEquipmentData(id), id);
    if (!record) return;
    record->stock = std::min(getMaxEquipmentStock(id), QMUtils::saturatingAdd(record->stock, n));
    record->stockTime = getCurrentTime();
    const auto item = ItemsInfo::itemsInfoWithId(record->equipmentId);
    // The tracked price is that of the linked ammunition where there is one, while the name sent
    // with it is the item's own.
    const int priced = item->linkedAmmoId != -3 ? item->linkedAmmoId : record->equipmentId;
    trackAmmoStockPurchase(ItemsInfo::itemsInfoWithId(priced)->coinPrice, item->idString);
    noteSaveFailure(saveEquipment(), "equipment");
}

void GameData::addEquipmentStock(int id, int n) {
    const auto record = recordOrLog(getEquipmentData(id), id);
    if (!record) return;
    // Whatever the amount (a server's award is any 32-bit value), the stock
    // stays between empty and full.
    record->stock = restored::saturatingAdd(record->stock, n, 0, std::max(0, getMaxEquipmentStock(id)));
    record->stockTime = getCurrentTime();
    trackAmmoStockedSingle(ItemsInfo::itemsInfoWithId(record->equipmentId)->idString);
    noteSaveFailure(saveEquipment(), "equipment");
}

// Sets the stock to the limit whatever it was before. Unlike buying or adding, it leaves stockTime
// alone.
void GameData::fillEquipmentStock(int id) {
    const auto record = recordOrLog(getEquipmentData(id), id);
    if (!record) return;
    record->stock = getMaxEquipmentStock(id);
    trackAmmoStocked(ItemsInfo::itemsInfoWithId(record->equipmentId)->idString);
    noteSaveFailure(saveEquipment(), "equipment");
}

void GameData::useEquipmentStock(int id) {
    const auto record = recordOrLog(getEquipmentData(id), id);
    if (!record) return;
    // Using an item with no stock left keeps it at 0, though the record is still saved.
    record->stock = record->stock > 0 ? record->stock - 1 : 0;
    noteSaveFailure(saveEquipment(), "equipment");
}

// Raises the level only. For items whose limit follows upgradeLevel1 this makes room for more
// stock without filling it.
void GameData::upgradeEquipmentStat1(int id) {
    const auto record = recordOrLog(getEquipmentData(id), id);
    if (!record) return;
    record->upgradeLevel1 =
        std::min(record->upgradeLevel1 + 1, ItemsInfo::itemsInfoWithId(record->equipmentId)->maxUpgradeLevel1);
    noteSaveFailure(saveEquipment(), "equipment");
}

void GameData::upgradeEquipmentStat2(int id) {
    const auto record = recordOrLog(getEquipmentData(id), id);
    if (!record) return;
    record->upgradeLevel2 =
        std::min(record->upgradeLevel2 + 1, ItemsInfo::itemsInfoWithId(record->equipmentId)->maxUpgradeLevel2);
    noteSaveFailure(saveEquipment(), "equipment");
}

// The level must rise before the limit is asked for, so that the new step already counts. With
// base 10, step 5 and a full stock of 10 at level 0, the limit becomes 15 and the stock 15; in the
// other order the stock would stay at 10.
void GameData::upgradeEquipmentStat1WithStock(int id) {
    const auto record = recordOrLog(getEquipmentData(id), id);
    if (!record) return;
    const auto item = ItemsInfo::itemsInfoWithId(record->equipmentId);
    record->upgradeLevel1 = std::min(record->upgradeLevel1 + 1, item->maxUpgradeLevel1);
    record->stock = std::min(getMaxEquipmentStock(id), QMUtils::saturatingAdd(record->stock, item->stockPerStep));
    noteSaveFailure(saveEquipment(), "equipment");
}

void GameData::buyEquipmentUpgrade1(int id) {
    const auto record = recordOrLog(getEquipmentData(id), id);
    if (!record) return;
    const auto item = ItemsInfo::itemsInfoWithId(record->equipmentId);
    record->upgradeLevel1 = std::min(record->upgradeLevel1 + 1, item->maxUpgradeLevel1);
    // The stock that comes with the upgrade depends on the item. Items 4 and 7 get a bonus by
    // level, items 5 and 8 get none, and the others get one step.
    switch (record->equipmentId) {
    case 4:
    case 7: {
        static const int kBonus[] = {0, 3, 6, 10, 15};
        // This is the level after the upgrade: going from 2 to 3 gives 10. The range check below
        // keeps the index inside the table.
        const int level = record->upgradeLevel1;
        const int bonus = level >= 1 && level <= 4 ? kBonus[level] : 0;
        record->stock = std::min(getMaxEquipmentStock(id), QMUtils::saturatingAdd(record->stock, bonus));
        break;
    }
    case 5:
    case 8:
        break;
    default:
        record->stock = QMUtils::saturatingAdd(record->stock, item->stockPerStep);
        break;
    }
    noteSaveFailure(saveEquipment(), "equipment");
}

void GameData::buyEquipmentUpgrade2(int id) {
    upgradeEquipmentStat2(id);
}

void GameData::setEquipmentBought(int id) {
    const auto record = recordOrLog(getEquipmentData(id), id);
    if (!record) return;
    record->bought = true;
    noteSaveFailure(saveEquipment(), "equipment");
}

// Suggests the primary weapon while either of its upgrades has a level left. Otherwise, or without
// a record for it, the answer is the first secondary item, whose own levels are not looked at.
int GameData::getSuggestedUpgradeEquipment() {
    const auto misc = getMiscData();
    const auto main = getEquipmentData(misc->primaryWeapon);
    if (main) {
        const auto item = ItemsInfo::itemsInfoWithId(main->equipmentId);
        if (main->upgradeLevel1 < item->maxUpgradeLevel1 || main->upgradeLevel2 < item->maxUpgradeLevel2)
            return misc->primaryWeapon;
    }
    return misc->secondaryItem1;
}

// Runs from 0 to 1: level 2 of 5 gives 0.4. An item without upgrades gives 0, which also avoids a
// division by zero.
float GameData::getSelectedHarpoonUpgradeRatio() {
    const auto main = getEquipmentData(getMiscData()->primaryWeapon);
    if (!main) return 0.0f;
    const int max1 = ItemsInfo::itemsInfoWithId(main->equipmentId)->maxUpgradeLevel1;
    return max1 > 0 ? static_cast<float>(main->upgradeLevel1) / static_cast<float>(max1) : 0.0f;
}

// The ratio comes from the selected primary weapon, not from the kind passed in. It narrows kinds
// 0, 1 and 2: kind 0 goes from 5 down to 3, and a ratio of 0.4 gives 4.2.
float GameData::getWeaponAngle(int kind) {
    // Accessory 21 overrides the table: kinds 4 and 8 get 30, which narrows kind 8 from 40, and
    // the rest get 0.
    if (getMiscData()->accessory == 21) return kind == 4 || kind == 8 ? 30.0f : 0.0f;
    const float r = getSelectedHarpoonUpgradeRatio();
    switch (kind) {
    case 0:
        return 5.0f - 2.0f * r;
    case 1:
        return 4.0f - r;
    case 2:
        return 3.0f - r;
    case 4:
        return 30.0f;
    case 5:
        return 2.0f;
    case 7:
        return 0.0f;
    case 8:
        return 40.0f;
    default:
        return 3.0f;
    }
}

int GameData::getArsenalLevel() {
    const auto home = getHomeData();
    // The arsenal is the fifth factory. A home with fewer factories counts as level 1, so the
    // stock limits stay usable.
    return home->factories.size() > 4 ? home->factories[4]->level : 1;
}

// Looks at the best of the first four factories and returns its level only on an exact pair with
// the player's level, else 0. Player level 13 with a best level of 3 gives 3; a best level of 4
// there gives 0.
int GameData::getMissionPlantLevel() {
    const auto home = getHomeData();
    int highest = 0;
    for (std::size_t i = 0; i < 4 && i < home->factories.size(); ++i)
        if (home->factories[i]) highest = std::max(highest, home->factories[i]->level);
    const int playerLevel = getPlayerLevel();
    const bool asked = (playerLevel == 8 && highest == 2) || (playerLevel == 13 && highest == 3) ||
                       (playerLevel == 19 && highest == 4);
    return asked ? highest : 0;
}

// Works like getMissionPlantLevel for the arsenal, with each pair set one player level later, so
// the two never ask at the same level.
int GameData::getMissionArsenalLevel() {
    const int level = getArsenalLevel();
    const int playerLevel = getPlayerLevel();
    const bool asked =
        (playerLevel == 9 && level == 2) || (playerLevel == 14 && level == 3) || (playerLevel == 20 && level == 4);
    return asked ? level : 0;
}
