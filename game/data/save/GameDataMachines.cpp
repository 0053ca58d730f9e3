/*
 * Keeps a save record for each kiosk machine and drives a production run from start to finish.
 * buildMachineKeyMap has to run before any lookup by id, because records are found and stored by
 * key. getMachineDataForKey hands out the record cached in _machines, or builds one from the save,
 * the old save or defaults and then adds the catalogue values. Records are shared, so a change
 * through one pointer shows everywhere, and the methods that change a run or a purchase save at
 * once.
 */
#include "game/core/shell/Clock.h"
#include "game/core/shell/QMUtils.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/data/save/OldData.h"
#include "game/core/shell/SaveLoadWrapper.h"
#include "game/catalogues/kiosk/MachineInfo.h"

#include <algorithm>
#include <cmath>

namespace {

// The index is the machine id and the text is the key its record is stored under. Moving or
// editing an entry would cut a player's saved machine off from its id.
const char* const kMachineKeys[41] = {"",
                                      "x_fjgrkkkjfjm",
                                      "x_jmbuenmbjjv",
                                      "x_bndeyfujdks",
                                      "x_jfwuaakfmbu",
                                      "x_ikfmdyrhaqw",
                                      "x_vjfhrugkefidf",
                                      "x_olkfukdjsyc",
                                      "x_tjdmcjsueks",
                                      "x_gksdvjrlfjs",
                                      "x_kfjjdiemcjs",
                                      "x_jfiekksjdye",
                                      "x_gjdngmdksie",
                                      "x_fokfjsjhekd",
                                      "x_ikjfnwkdjjs",
                                      "x_jgkdmmsjdue",
                                      "x_kgmdjgurksj",
                                      "x_polksujfhss",
                                      "x_vdjgmdhsyed",
                                      "x_juhsmgpslte",
                                      "x_ujmdjaaikde",
                                      "x_kkdjgitkdhs",
                                      "x_nchdnapldjr",
                                      "x_aujssogkrsu",
                                      "x_fmfkrusjdks",
                                      "x_ihksdmbjdhg",
                                      "x_ldkfiirsjfk",
                                      "x_vlffjeubksd",
                                      "x_bndkirjskfv",
                                      "x_dkaoorubkds",
                                      "x_nvskkgssria",
                                      "x_oeksjuuvdka",
                                      "x_lmanmdveiad",
                                      "x_ordkkqesdat",
                                      "x_mdkssjdertk",
                                      "x_llakdmreois",
                                      "x_paldmreejfk",
                                      "x_zmrrogkyjsd",
                                      "x_kasdmmaserq",
                                      "",
                                      "x_plfmasollwm"};

// Has to stay equal to the entry for id 40 in the table, since parsing compares against it to keep
// that machine unbought.
const char kMachinePlaceholderKey[] = "x_plfmasollwm";

// Just the kind of a fed zombie is stored, in list order; loading creates fresh objects that carry
// that kind.
gx::ValueVector kindsArray(const std::vector<std::shared_ptr<ZombieDataObject>>& list) {
    gx::ValueVector array;
    for (const auto& z : list) array.push_back(gx::Value(z->zombieKind));
    return array;
}

bool isBoolish(const gx::Value& v) {
    return v.getType() == gx::Value::Type::INTEGER || v.getType() == gx::Value::Type::BOOLEAN;
}

} // namespace

// Clears the map first, so it can be called again. Ids with an empty text get no entry and are
// then treated like unknown ids.
void GameData::buildMachineKeyMap() {
    _machineKeys.clear();
    for (int id = 1; id <= 40; ++id)
        if (kMachineKeys[id][0] != '\0') _machineKeys[id] = kMachineKeys[id];
}

std::string GameData::keyForMachineId(int id) const {
    const auto it = _machineKeys.find(id);
    return it == _machineKeys.end() ? std::string() : it->second;
}

// Searches the map backwards from key to id. 0 can stand for not found because the ids start at 1.
int GameData::machineIdForKey(const std::string& key) const {
    for (const auto& entry : _machineKeys)
        if (entry.second == key) return entry.first;
    return 0;
}

bool GameData::isMachineKey(const std::string& key) const {
    return machineIdForKey(key) != 0;
}

// The machine bonus counts for every kiosk machine; the group bonuses 1 to 4
// for the machines of the beach, snow, city and lagoon. The catalogue takes
// the largest over a machine's areas, so a machine gets the machine bonus
// once plus its best group bonus.
int GameData::getMachineCapacityBonus(int area) {
    int group = 0;
    switch (area) {
    case 0:
        break;
    case 1:
        group = getAccessoryMachineGroupBonus1();
        break;
    case 2:
        group = getAccessoryMachineGroupBonus2();
        break;
    case 3:
        group = getAccessoryMachineGroupBonus3();
        break;
    case 4:
        group = getAccessoryMachineGroupBonus4();
        break;
    // An unknown area gets nothing, not even the general machine bonus.
    default:
        return 0;
    }
    // The two parts are cut off at zero separately, so a negative one can't eat into the other: 2
    // and 3 give 5, while 2 and -3 give 2.
    return std::max(0, getAccessoryMachineBonus()) + std::max(0, group);
}

void GameData::setAchievementReporter(std::function<void(int, int)> reporter) {
    _achievementReporter = std::move(reporter);
}

// A cached record is returned whatever load says. For a key not cached yet, load = false leaves
// the store unread, and the new default record is written over what was there.
std::shared_ptr<GameDataForMachine> GameData::getMachineDataForKey(const std::string& key, bool load) {
    for (const auto& r : _machines)
        if (r->machineKey == key) return r;
    auto record = std::make_shared<GameDataForMachine>();
    record->machineKey = key;
    record->machineId = machineIdForKey(key);
    // Stays true for a record built from defaults, so it reaches the store at once. A parsed
    // record is written back just when parsing had to fill in a scalar field.
    bool save = true;
    bool parsed = false;
    if (load && !key.empty()) {
        gx::ValueMap dict = qm::SaveLoadWrapper::loadDictionary(key);
        if (dict.empty()) dict = getOldSavedValue(key);
        if (!dict.empty()) {
            save = parseMachineData(dict, *record);
            parsed = true;
        }
    }
    if (!parsed) {
        // Without a save, the machine with id 1 is the one that starts out bought.
        record->bought = key == kMachineKeys[1];
        record->lastSaveTime = getCurrentTime();
    }
    // These values come from the catalogue and aren't part of the saved dictionary, so a changed
    // catalogue takes effect at the next load. Levels above its maximum are cut down to it.
    const auto info = MachineInfo::infoForMachine(record->machineId);
    record->singleProduct = info->hasSingleProduct;
    record->catalogueOrder = info->orderIndex;
    record->ingredientKind1 = info->ingredientZombieIds[0];
    record->ingredientKind2 = info->ingredientZombieIds[1];
    record->ingredientKind3 = info->ingredientZombieIds[2];
    record->productType = info->productType;
    record->unlockLevel = info->buildPlayerLevel;
    record->catalogueConstant = info->levelCap;
    record->level = std::min(record->level, info->maxLevel);
    record->productUpgradeLevel = std::min(record->productUpgradeLevel, info->maxSecondLevel);
    if (save) noteSaveFailure(saveMachineData(*record), "machine");
    _machines.push_back(record);
    return record;
}

// An unknown id gives an empty key, so all such ids share one cached record with machineId 0,
// which saveMachineData doesn't write.
std::shared_ptr<GameDataForMachine> GameData::getMachineData(int id) {
    return getMachineDataForKey(keyForMachineId(id), true);
}

void GameData::loadAllMachineData() {
    for (int id = 1; id <= 38; ++id) (void)getMachineDataForKey(keyForMachineId(id), true);
}

// Returns a copy of the list, but the pointers in it lead to the shared records.
GameData::MachineList GameData::getAllMachineData() {
    if (_machines.empty()) loadAllMachineData();
    return _machines;
}

int GameData::machineIdForProductType(int productType) {
    for (const auto& record : getAllMachineData())
        if (record->productType == productType) return record->machineId;
    return 0;
}

void GameData::connectCatalogues() {
    // The bonus is asked for through a callback at the time it is needed, so it follows the
    // accessories in use and not a value fixed at start-up.
    MachineInfo::setCapacityBonusSource([](int area) { return getInstance()->getMachineCapacityBonus(area); });
}

// Returns true if a flag, number or time was missing or had the wrong type and got a default,
// which tells the loader to write the completed record back.
bool GameData::parseMachineData(const gx::ValueMap& d, GameDataForMachine& r) {
    bool missing = false;
    const double now = getCurrentTime();
    const auto info = MachineInfo::infoForMachine(r.machineId);
    auto flag = [&](const char* key) {
        const gx::Value v = QMUtils::getValueForKey(d, key);
        if (isBoolish(v)) return v.asBool();
        missing = true;
        return false;
    };
    auto integer = [&](const char* key) {
        const gx::Value v = QMUtils::getValueForKey(d, key);
        if (QMUtils::isIntegerValue(v)) return QMUtils::getIntegerValue(v);
        missing = true;
        return 0;
    };
    auto time = [&](const char* key) {
        const gx::Value v = QMUtils::getValueForKey(d, key);
        // A time ahead of the clock is pulled back to it. The 0.0 start of a boosted run passes
        // through unchanged.
        if (v.getType() == gx::Value::Type::DOUBLE) return std::min(v.asDouble(), now);
        missing = true;
        return now;
    };
    r.bought = flag("hjdu1");
    if (r.machineKey == kMachinePlaceholderKey) r.bought = false;
    r.level = std::min(integer("hjdu2"), info->maxLevel);
    r.productUpgradeLevel = std::min(integer("hjdu3"), info->maxSecondLevel);
    r.lastSaveTime = time("hjdu5");
    r.boosted = flag("hjdu6");
    r.producing = flag("hjdu4");
    r.productionStart = time("hjdu11");
    r.productsMade = integer("hjdu12");
    r.soldWhileAway = integer("hjdu15");
    const std::pair<const char*, std::vector<std::shared_ptr<ZombieDataObject>>*> lists[] = {
        {"hjdu7", &r.fedZombies1}, {"hjdu9", &r.fedZombies2}, {"hjdu14", &r.fedZombies3}};
    for (const auto& list : lists) {
        const gx::Value v = QMUtils::getValueForKey(d, list.first);
        // A missing list doesn't count as a missing field, so on its own it causes no rewrite.
        if (v.getType() != gx::Value::Type::VECTOR) continue;
        for (const gx::Value& kind : v.asValueVector()) {
            auto z = std::make_shared<ZombieDataObject>();
            z->zombieKind = QMUtils::getIntegerValue(kind);
            list.second->push_back(z);
        }
    }
    return missing;
}

gx::ValueMap GameData::dictionaryForMachineData(const GameDataForMachine& r) {
    gx::ValueMap d;
    d["hjdu1"] = gx::Value(r.bought);
    d["hjdu2"] = gx::Value(r.level);
    d["hjdu3"] = gx::Value(r.productUpgradeLevel);
    d["hjdu5"] = gx::Value(r.lastSaveTime);
    d["hjdu6"] = gx::Value(r.boosted);
    d["hjdu4"] = gx::Value(r.producing);
    d["hjdu11"] = gx::Value(r.productionStart);
    d["hjdu12"] = gx::Value(r.productsMade);
    d["hjdu15"] = gx::Value(r.soldWhileAway);
    // parseMachineData doesn't read this key; importMachineData needs it to tell which machine an
    // exported entry belongs to.
    d["hjdu13"] = gx::Value(r.machineKey);
    d["hjdu7"] = gx::Value(kindsArray(r.fedZombies1));
    d["hjdu9"] = gx::Value(kindsArray(r.fedZombies2));
    d["hjdu14"] = gx::Value(kindsArray(r.fedZombies3));
    return d;
}

bool GameData::saveMachineData(GameDataForMachine& r) {
    // A record without a key has no place in the store, so skipping it is reported as success and
    // not as a save failure.
    if (r.machineKey.empty()) return true;
    r.lastSaveTime = getCurrentTime();
    return qm::SaveLoadWrapper::saveDictionary(dictionaryForMachineData(r), r.machineKey);
}

gx::ValueVector GameData::exportMachineData() {
    gx::ValueVector list;
    // Covers ids 1 to 38, the same range as loadAllMachineData. The two bounds have to grow
    // together when machines are added.
    for (int id = 1; id <= 38; ++id) list.push_back(gx::Value(dictionaryForMachineData(*getMachineData(id))));
    return list;
}

void GameData::importMachineData(const gx::ValueVector& list, bool load) {
    if (load) loadAllMachineData();
    for (const gx::Value& element : list) {
        if (element.getType() != gx::Value::Type::MAP) continue;
        const gx::ValueMap& d = element.asValueMap();
        const gx::Value key = QMUtils::getValueForKey(d, "hjdu13");
        // Entries without a known key are skipped, since getMachineDataForKey would otherwise
        // create and cache a record for any text it is given.
        if (key.getType() != gx::Value::Type::STRING || !isMachineKey(key.asString())) continue;
        auto record = getMachineDataForKey(key.asString(), load);
        (void)parseMachineData(d, *record);
        noteSaveFailure(saveMachineData(*record), "machine");
    }
}

// Buying and upgrading are paid with machine parts from the home record, so
// both records are written together.
void GameData::setMachineBought(GameDataForMachine& r) {
    // No price is taken here. The caller has to change the home record beforehand, so that the
    // home save below includes the payment.
    r.bought = true;
    noteSaveFailure(saveMachineData(r), "machine");
    noteSaveFailure(saveHomeData(), "home");
}

void GameData::upgradeMachine(GameDataForMachine& r) {
    // At the highest level the record stays as it is, though both saves still run.
    if (r.level < MachineInfo::infoForMachine(r.machineId)->maxLevel) ++r.level;
    noteSaveFailure(saveMachineData(r), "machine");
    noteSaveFailure(saveHomeData(), "home");
}

void GameData::startMachineProduction(GameDataForMachine& r) {
    // A second start is ignored, so it can't reset the start time or the products of a run in
    // progress.
    if (r.producing) return;
    r.producing = true;
    // A run boosted beforehand starts at time 0.0, so the elapsed time already exceeds any normal
    // run.
    r.productionStart = r.boosted ? 0.0 : getCurrentTime();
    // Has to go back to zero, because the offline income subtracts this count: with capacity 4, an
    // old count of 4 would leave nothing to pay for the new run.
    r.productsMade = 0;
    noteSaveFailure(saveMachineData(r), "machine");
    const auto producing =
        std::count_if(_machines.begin(), _machines.end(), [](const auto& m) { return m->producing; });
    // Reported on every start that leaves ten or more cached machines running, not just on the
    // tenth, so the reporter has to cope with repeats. Without a reporter nothing happens.
    if (producing >= 10 && _achievementReporter) _achievementReporter(33, 1);
}

// Ends the run and uses up its boost and fed zombies. productsMade and soldWhileAway are kept; the
// first is cleared by the next start.
void GameData::finishMachineProduction(GameDataForMachine& r) {
    if (!r.producing) return;
    r.producing = false;
    r.boosted = false;
    r.fedZombies1.clear();
    r.fedZombies2.clear();
    r.fedZombies3.clear();
    noteSaveFailure(saveMachineData(r), "machine");
}

// Also works on an idle machine: the flag then waits for the next start and lasts until that run
// is finished.
void GameData::boostMachine(GameDataForMachine& r) {
    r.boosted = true;
    r.productionStart = 0.0;
    noteSaveFailure(saveMachineData(r), "machine");
}
