/*
 * Holds the misc record in memory and converts it to and from a dictionary of keyed values. The
 * first getMiscData loads it from the current store, then from the older saved value, and
 * otherwise fills in defaults. Each setter changes one field and saves the whole record at once.
 * Equipment and accessories are stored by key text, not by id, and are looked up again on load.
 */
#include "game/core/shell/Analytics.h"
#include "game/core/shell/Clock.h"
#include "game/core/shell/QMUtils.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/data/save/OldData.h"
#include "game/core/shell/SaveLoadWrapper.h"

#include <algorithm>

namespace {

const char kMiscKey[] = "kfkjbnn44gfkj";
using Misc = GameDataForMiscData;

// The position of a key is the index into chances for both reading and writing, so reordering the
// keys would assign saved values to other slots.
const char* const kChanceKeys[5] = {"mcrtybn", "mctyusd", "mcyuidf", "mcuiofg", "mcasdgh"};

bool isKind(const gx::ValueMap& d, const char* key, gx::Value::Type type) {
    const auto it = d.find(key);
    return it != d.end() && it->second.getType() == type;
}

// The key must be present, so callers check with isKind or find first.
const gx::Value& at(const gx::ValueMap& d, const char* key) {
    return d.at(key);
}

} // namespace

// Hands out the live record, not a copy, so a change made through the pointer goes into the next
// saveMiscData.
std::shared_ptr<GameDataForMiscData> GameData::getMiscData() {
    if (!_miscData) loadMiscData();
    return _miscData;
}

void GameData::loadMiscData() {
    if (_miscData) return;
    // The record has to exist before parsing, because parseMiscData writes straight into it.
    _miscData = std::make_shared<GameDataForMiscData>();
    gx::ValueMap dict = qm::SaveLoadWrapper::loadDictionary(kMiscKey);
    // The older value goes through the same parser, so it is read with the same keys.
    if (dict.empty()) dict = getOldSavedValue(kMiscKey);
    if (!dict.empty()) {
        parseMiscData(dict);
        return;
    }
    Misc& m = *_miscData;
    m.analyticsDeviceId = getAnalyticsDeviceId();
    // These replace the record's own -1 values and match what parseMiscData uses for missing
    // equipment.
    m.primaryWeapon = 0;
    m.secondaryItem1 = -3;
    m.secondaryItem2 = -3;
    m.zombieCounter = 10;
    const double now = getCurrentTime();
    m.dateStampM = dayStampText(now, 0, 0);
    // A stamp from the day before makes dailyDue report the shop and search as due on the first
    // day.
    m.shopDailyStamp = dayStampText(now, -1, 0);
    m.homeDayStamp = dayStampText(now, -1, 0);
    m.searchDailyStamp = dayStampText(now, -1, 0);
    // After 6:00 this time has already passed, so the first advanceBlackMarketRefresh refreshes at
    // once. Before 6:00 it waits until then.
    m.blackMarketRefreshStamp = dayStampText(now, 0, 6);
    // A new record is not saved until something changes.
}

// Each key is checked by itself: one that is missing or of the wrong type costs only its own
// field, which gets a fallback or keeps its present value. The result is therefore true even for a
// damaged dictionary.
bool GameData::parseMiscData(const gx::ValueMap& d) {
    Misc& m = *_miscData;
    using T = gx::Value::Type;
    if (isKind(d, "gkmnff0", T::STRING)) m.analyticsDeviceId = at(d, "gkmnff0").asString();
    // A name that isEquipmentKey does not know is treated like a missing entry, so an unknown item
    // is never looked up.
    auto equipment = [&](const char* key, int missing) {
        if (!isKind(d, key, T::STRING)) return missing;
        const std::string& name = at(d, key).asString();
        return isEquipmentKey(name) ? equipmentIdForKey(name) : missing;
    };
    m.primaryWeapon = equipment("gkmnff1", 0);
    m.secondaryItem1 = equipment("gkmnff2", -3);
    m.secondaryItem2 = equipment("gkmnff3", -3);
    auto accessory = [&](const char* key) {
        if (!isKind(d, key, T::STRING)) return 0;
        const std::string& name = at(d, key).asString();
        return isAccessoryKey(name) ? accessoryIdForKey(name) : 0;
    };
    m.accessory = accessory("gkmnff5");
    m.shipAccessory = accessory("gkmnff11");
    // Takes any form that QMUtils accepts as an integer, while plainInt below insists on the
    // INTEGER type.
    auto integer = [&](const char* key, int missing) {
        const auto it = d.find(key);
        return it != d.end() && QMUtils::isIntegerValue(it->second) ? QMUtils::getIntegerValue(it->second) : missing;
    };
    auto plainInt = [&](const char* key, int missing) {
        return isKind(d, key, T::INTEGER) ? at(d, key).asInt() : missing;
    };
    m.playMinutes = integer("gkmnff6", 10);
    // Needs playMinutes to be read already. Without usable seconds text the minutes are converted,
    // so 10 minutes become 600 seconds. The cast comes first so that the product is computed in 64
    // bits.
    const auto seconds = d.find("gkmnff12");
    if (seconds != d.end() && seconds->second.getType() == T::STRING && QMUtils::isIntegerValue(seconds->second))
        m.playSeconds = QMUtils::getInteger64Value(seconds->second);
    else
        m.playSeconds = static_cast<int64_t>(m.playMinutes) * 60;
    if (isKind(d, "gkmnff7", T::VECTOR)) m.list7 = at(d, "gkmnff7").asValueVector();
    if (isKind(d, "gkmnff8", T::VECTOR)) m.list8 = at(d, "gkmnff8").asValueVector();
    if (isKind(d, "gkmnff9", T::VECTOR)) m.list9 = at(d, "gkmnff9").asValueVector();
    m.zombieCounter = integer("gkmnff10", 0);
    // Either floating type is accepted and the value is held within 0 to 1, so a stored 1.4
    // becomes 1.0.
    auto ratio = [&](const char* key) {
        if (!isKind(d, key, T::DOUBLE) && !isKind(d, key, T::FLOAT)) return 0.0f;
        return std::clamp(static_cast<float>(at(d, key).asDouble()), 0.0f, 1.0f);
    };
    m.ratio1 = ratio("gkmnff14");
    m.ratio2 = ratio("gkmnff15");
    m.value16 = integer("gkmnff16", 7);
    m.value17 = integer("gkmnff17", 0);
    m.flag18 = isKind(d, "gkmnff18", T::BOOLEAN) ? at(d, "gkmnff18").asBool() : false;
    m.valueQ = plainInt("mcqwezx", m.valueQ);
    m.valueE = plainInt("mcertvb", m.valueE);
    // Only DOUBLE is accepted here. Anything else leaves the record's built-in chance in place.
    for (int i = 0; i < 5; ++i)
        if (isKind(d, kChanceKeys[i], T::DOUBLE)) m.chances[i] = at(d, kChanceKeys[i]).asDouble();
    // A missing kind is drawn from 2001 to 2004: a random 7 leaves remainder 3 and gives 2004. The
    // draw is not saved here, so another load before a save may pick differently.
    m.superZombieKind = isKind(d, "mclpspz", T::INTEGER) ? at(d, "mclpspz").asInt() : std::abs(randomInt()) % 4 + 2001;
    const double now = getCurrentTime();
    // Stored text is taken unchecked. The due checks cope with text that does not parse by
    // treating it as due.
    auto stamp = [&](const char* key, int dayOffset, int hour) {
        return isKind(d, key, T::STRING) ? at(d, key).asString() : dayStampText(now, dayOffset, hour);
    };
    m.shopDailyStamp = stamp("vkgkmnff3", -1, 0);
    m.homeDayStamp = stamp("vgmfnsf", 0, 0);
    // The fallback is midnight today, which has passed, so a missing stamp means a refresh at the
    // next check.
    m.blackMarketRefreshStamp = stamp("vkgkmnff5", 0, 0);
    m.blackMarketRefreshCount = plainInt("vkgkmnff6", 0);
    m.searchDailyStamp = stamp("vkgkmnff4", -1, 0);
    m.dateStampM = stamp("mcwercv", 0, 0);
    return true;
}

// Keys and value types must stay in step with parseMiscData, which falls back on a mismatch
// without reporting it.
gx::ValueMap GameData::writeMiscData() {
    Misc& m = *getMiscData();
    if (m.analyticsDeviceId.empty()) m.analyticsDeviceId = getAnalyticsDeviceId();
    gx::ValueMap d;
    d["gkmnff0"] = gx::Value(m.analyticsDeviceId);
    d["gkmnff1"] = gx::Value(equipmentKeyForId(m.primaryWeapon));
    d["gkmnff2"] = gx::Value(equipmentKeyForId(m.secondaryItem1));
    d["gkmnff3"] = gx::Value(equipmentKeyForId(m.secondaryItem2));
    d["gkmnff5"] = gx::Value(accessoryKeyForId(m.accessory));
    d["gkmnff11"] = gx::Value(accessoryKeyForId(m.shipAccessory));
    d["vkgkmnff6"] = gx::Value(m.blackMarketRefreshCount);
    d["gkmnff7"] = gx::Value(m.list7);
    d["gkmnff8"] = gx::Value(m.list8);
    d["gkmnff9"] = gx::Value(m.list9);
    d["gkmnff10"] = gx::Value(m.zombieCounter);
    d["gkmnff6"] = gx::Value(m.playMinutes);
    d["vgmfnsf"] = gx::Value(m.homeDayStamp);
    d["vkgkmnff3"] = gx::Value(m.shopDailyStamp);
    d["vkgkmnff4"] = gx::Value(m.searchDailyStamp);
    d["vkgkmnff5"] = gx::Value(m.blackMarketRefreshStamp);
    d["mcqwezx"] = gx::Value(m.valueQ);
    d["mcwercv"] = gx::Value(m.dateStampM);
    d["mcertvb"] = gx::Value(m.valueE);
    for (int i = 0; i < 5; ++i) d[kChanceKeys[i]] = gx::Value(m.chances[i]);
    d["mclpspz"] = gx::Value(m.superZombieKind);
    d["gkmnff14"] = gx::Value(m.ratio1);
    d["gkmnff15"] = gx::Value(m.ratio2);
    d["gkmnff16"] = gx::Value(m.value16);
    d["gkmnff17"] = gx::Value(m.value17);
    d["gkmnff18"] = gx::Value(m.flag18);
    // Written as text because parseMiscData accepts this key only as a string.
    d["gkmnff12"] = gx::Value(QMUtils::longText(m.playSeconds));
    return d;
}

bool GameData::saveMiscData() {
    return qm::SaveLoadWrapper::saveDictionary(writeMiscData(), kMiscKey);
}

void GameData::setSelectedPrimaryEquipment(int id) {
    getMiscData()->primaryWeapon = id;
    noteSaveFailure(saveMiscData(), "misc");
}

void GameData::setSelectedSecondaryEquipment1(int id) {
    getMiscData()->secondaryItem1 = id;
    noteSaveFailure(saveMiscData(), "misc");
}

void GameData::setSelectedSecondaryEquipment2(int id) {
    getMiscData()->secondaryItem2 = id;
    noteSaveFailure(saveMiscData(), "misc");
}

// Ship accessories are ignored here without a save, since they have their own field.
// setShipAccessory does not check the id it is given.
void GameData::setSelectedAccessory(int id) {
    if (isShipAccessory(id)) return;
    getMiscData()->accessory = id;
    noteSaveFailure(saveMiscData(), "misc");
}

void GameData::setShipAccessory(int id) {
    getMiscData()->shipAccessory = id;
    noteSaveFailure(saveMiscData(), "misc");
}
