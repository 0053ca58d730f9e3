/*
 * Loads, serves and saves the game's key/value store. getInstance loads on first use through
 * createUserDefaultDictionary, which tries the sources from newest to oldest and rewrites what it
 * finds in an older form as the current store file. After that the getters read the map in memory,
 * while each setter changes the map and saves all of it through flush. unload drops the map, so
 * the next getInstance goes through the sources again.
 */
#include "game/core/shell/QMNSUD.h"

#include "engine/base/Log.h"
#include "engine/base/StringUtils.h"
#include "engine/files/Data.h"
#include "engine/files/FileUtils.h"
#include "engine/files/UserDefault.h"
#include "game/core/shell/SaveLoadWrapper.h"

#include <tinyxml2.h>

#include <cstdlib>
#include <memory>

namespace {

const char kStoreFile[] = "UserDefault.xml";

// A null pointer means "not loaded yet", which differs from a loaded store that happens to be
// empty.
std::unique_ptr<gx::ValueMap>& store() {
    static std::unique_ptr<gx::ValueMap> s;
    return s;
}

// valid tells whether the file held a store at all; an empty store that
// parses is kept as it is.
gx::ValueMap parseFile(const std::string& path, bool deviceId, bool& valid) {
    // Set first, so the early return for an unreadable or zero-length file reports failure; the
    // caller can't tell that from the empty map alone.
    valid = false;
    gx::Data data = gx::FileUtils::getInstance()->getDataFromFile(path);
    if (data.isNull() || data.getSize() <= 0) return {};
    // The scrambling works in place, so it is given a copy of the file's bytes, and
    // parseDictionary then reads that same buffer. A second attempt with the other key has to
    // start from the file again, which is why each parseFile call reads it afresh.
    std::string bytes(reinterpret_cast<const char*>(data.getBytes()), static_cast<size_t>(data.getSize()));
    auto* raw = reinterpret_cast<unsigned char*>(bytes.data());
    if (deviceId)
        qm::SaveLoadWrapper::scrambleWithDeviceId(raw, bytes.size());
    else
        qm::SaveLoadWrapper::scrambleWithFixedKey(raw, bytes.size());
    return qm::SaveLoadWrapper::parseDictionary(raw, bytes.size(), &valid);
}

// A store file that held nothing: kept aside, the player told once.
void setAside(const std::string& path) {
    const std::string aside = qm::SaveLoadWrapper::setAsideDamagedFile(path);
    gx::logAt(gx::LogLevel::Warning, "the key/value store file is damaged; kept as %s", aside.c_str());
    qm::SaveLoadWrapper::showSaveLossDialogOnce();
}

} // namespace

// The order of sources matters: the legacy "new" file, the current file with device scrambling,
// the current file with the fixed key, the engine's XML file, and last the engine's values for the
// listed keys. The first usable one wins and nothing is merged between them. Reading can therefore
// also write, rename or remove files.
void qm::SaveLoadWrapper::createUserDefaultDictionary(gx::ValueMap& map, const std::string& fileName) {
    // Has to come before the existence checks below, so that they see the files as this step
    // leaves them.
    finishInterruptedTransactionOnce();
    gx::UserDefault* defaults = gx::UserDefault::getInstance();
    gx::FileUtils* files = gx::FileUtils::getInstance();
    const std::string current = writablePath(fileName);
    const std::string legacyNew = writablePath(legacyNewFileName(fileName));

    bool valid = false;
    if (files->isFileExist(legacyNew)) {
        map = parseFile(legacyNew, false, valid);
        if (valid) {
            // The legacy file goes only once the save reports success; after a failed write it is
            // still there to be read on the next load.
            if (saveDictionary(map, fileName)) files->removeFile(legacyNew);
            return;
        }
        setAside(legacyNew);
    }
    if (files->isFileExist(current)) {
        // A store that reads with the device's own scrambling is an older
        // version's: moved to the current form at once. An empty dictionary
        // gives no evidence of that, so only a non-empty one counts here.
        map = parseFile(current, true, valid);
        // An empty result falls through to the fixed-key attempt, so a current-form file is not
        // rewritten on the strength of an empty dictionary.
        if (valid && !map.empty()) {
            (void)saveDictionary(map, fileName);
            return;
        }
        // Replaces whatever the first attempt put in the map. An empty dictionary that parses is
        // accepted here, so a store without entries does not bring back values from the older
        // sources.
        map = parseFile(current, false, valid);
        if (valid) return;
        // A damaged store is not overwritten by the next setter: it goes
        // aside and the older sources are tried.
        setAside(current);
    }

    // No store file: the engine's XML user-default file, else its defaults.
    const std::string xmlPath = gx::UserDefault::getXMLFilePath();
    // Without a path the text stays empty, which leads to the last fallback instead of a file
    // read.
    const std::string text = xmlPath.empty() ? std::string() : files->getStringFromFile(xmlPath);
    if (!text.empty()) {
        tinyxml2::XMLDocument doc;
        doc.Parse(text.c_str(), text.size());
        tinyxml2::XMLElement* root = doc.RootElement();
        if (root == nullptr) return;
        for (tinyxml2::XMLElement* e = root->FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
            const tinyxml2::XMLNode* first = e->FirstChild();
            // An element without content adds no key, so the getters later answer with the
            // caller's default for it.
            if (first == nullptr || first->Value() == nullptr) continue;
            const std::string v = first->Value();
            // The XML carries no types, so they are taken from the text: "true" and "false" become
            // booleans and anything else goes through atoi, so "250" is kept as the integer 250.
            if (v == "true")
                map[e->Name()] = gx::Value(true);
            else if (v == "false")
                map[e->Name()] = gx::Value(false);
            else
                map[e->Name()] = gx::Value(gx::utils::atoi(v.c_str()));
        }
        (void)saveDictionary(map, fileName);
        return;
    }
    // Drops anything a failed read above may have left, so the fallback holds the listed keys and
    // nothing else.
    map.clear();
    // Every listed key gets an entry, even if the engine has no value for it. From then on the
    // getters find the key, and a default passed by the caller no longer applies to it. Without an
    // engine store the entries are false or 0.
    for (const auto& entry : QMNSUD::savedKeyList()) {
        if (entry.second)
            map[entry.first] = gx::Value(defaults != nullptr && defaults->getBoolForKey(entry.first.c_str()));
        else
            map[entry.first] = gx::Value(defaults != nullptr ? defaults->getIntegerForKey(entry.first.c_str()) : 0);
    }
    (void)saveDictionary(map, fileName);
}

namespace QMNSUD {

// The reference stays good until unload, and direct changes to the map are seen by all later
// readers but reach the file only with the next flush or setter.
gx::ValueMap& getInstance() {
    if (!store()) {
        store() = std::make_unique<gx::ValueMap>();
        load(*store());
    }
    return *store();
}

// References handed out by getInstance dangle after this, so they must be fetched again. Nothing
// is saved here: a direct change to the map that was not flushed is lost.
void unload() {
    store().reset();
}

void load(gx::ValueMap& map) {
    qm::SaveLoadWrapper::createUserDefaultDictionary(map, kStoreFile);
}

bool getBool(const gx::ValueMap& map, const char* key) {
    return getBoolWithDefault(map, key, false);
}

// The default covers only a missing key. An entry that exists is converted by Value whatever its
// type, so a stored integer is read through asBool too.
bool getBoolWithDefault(const gx::ValueMap& map, const char* key, bool defaultValue) {
    const auto it = map.find(key);
    return it == map.end() ? defaultValue : it->second.asBool();
}

int getInteger(const gx::ValueMap& map, const char* key) {
    return getIntegerWithDefault(map, key, 0);
}

int getIntegerWithDefault(const gx::ValueMap& map, const char* key, int defaultValue) {
    const auto it = map.find(key);
    return it == map.end() ? defaultValue : it->second.asInt();
}

std::string getString(const gx::ValueMap& map, const char* key, const std::string& defaultValue) {
    const auto it = map.find(key);
    return it == map.end() ? defaultValue : it->second.asString();
}

// The map passed in is written as the whole store file, so it has to be the one from getInstance;
// a map with one key would leave a file with one key. A failed write is not reported, but the
// value stays in memory and goes out with the next successful save.
void setBool(gx::ValueMap& map, const char* key, bool value) {
    map[key] = gx::Value(value);
    (void)flush(map);
}

// Each call costs a full save. A loop over many keys can assign to the map directly and call flush
// once at the end.
void setInteger(gx::ValueMap& map, const char* key, int value) {
    map[key] = gx::Value(value);
    (void)flush(map);
}

void setString(gx::ValueMap& map, const char* key, const std::string& value) {
    map[key] = gx::Value(value);
    (void)flush(map);
}

// The one save that returns its result, for callers that must know whether the data reached the
// file.
bool flush(const gx::ValueMap& map) {
    return qm::SaveLoadWrapper::saveDictionary(map, kStoreFile);
}

// The flag picks the engine getter: {"cashAmount", false} is read as an integer, {"netgun", true}
// as a boolean. The list is used only by the last fallback, so adding a key has no effect where a
// store file already loads. Order is irrelevant and a repeated key such as
// "kShopSubViewSecondaryWeapon" merely assigns the same entry twice.
const std::vector<std::pair<std::string, bool>>& savedKeyList() {
    static const std::vector<std::pair<std::string, bool>> keys = {
        {"falseP", true},
        {"kConversationId_netgun_2_4", true},
        {"kConversationId_netgun_2_2", true},
        {"twoTouch", true},
        {"noAnmiateOut", true},
        {"kConversationId_netgun_2_3", true},
        {"onceJump", true},
        {"LEVEL_7_TUTORIALS_NO_MAIN", true},
        {"alreadySharedZombieLevelUp5", true},
        {"alreadySharedZombieLevelUp10", true},
        {"alreadySharedGolden", true},
        {"alreadySharedViolet", true},
        {"alreadySharedProductNum_5000", true},
        {"alreadySharedProductNum_3000", true},
        {"alreadySharedProductNum_1500", true},
        {"alreadySharedProductNum_1000", true},
        {"alreadySharedProductNum_500", true},
        {"alreadySharedZombieNum_1000", true},
        {"alreadySharedZombieNum_500", true},
        {"alreadySharedZombieNum_200", true},
        {"alreadySharedZombieNum_50", true},
        {"alreadySharedLevel60Get", true},
        {"alreadySharedLevel50Get", true},
        {"alreadySharedLevel40Get", true},
        {"alreadySharedLevel30Get", true},
        {"alreadySharedLevel20Get", true},
        {"alreadySharedLevel10Get", true},
        {"initAmassData", true},
        {"Once", true},
        {"Dragon", true},
        {"Frankenstein", true},
        {"isOnceGet", true},
        {"isExpendJewel_500", true},
        {"isExpendJewel_1000", true},
        {"isExpendJewel_1500", true},
        {"isExpendJewel_2500", true},
        {"isExpendJewel_4000", true},
        {"isExpendJewel_6000", true},
        {"isExpendJewel_10000", true},
        {"isExpendJewel_200", true},
        {"isProductNum_500", true},
        {"isProductNum_1000", true},
        {"isProductNum_1500", true},
        {"isProductNum_3000", true},
        {"isProductNum_5000", true},
        {"isZombieNum_50", true},
        {"isZombieNum_200", true},
        {"isZombieNum_500", true},
        {"isZombieNum_1000", true},
        {"isZombieLevel_10", true},
        {"isZombieLevel_5", true},
        {"isGolden", true},
        {"isViolet", true},
        {"isLevel10Get", true},
        {"isLevel20Get", true},
        {"isLevel30Get", true},
        {"isLevel40Get", true},
        {"isLevel50Get", true},
        {"isLevel60Get", true},
        {"plode", false},
        {"plode1", false},
        {"plode2", false},
        {"plode5", false},
        {"plode10", false},
        {"resource", true},
        {"kConversationId_intensify_2", true},
        {"LEVEL_6_IS_ONE", true},
        {"kShopSubViewSecondaryWeapon", true},
        {"product", true},
        {"falseP_2", true},
        {"homelandfalse", true},
        {"LEVEL_4_UPGRADE_MACHINE", true},
        {"OnceGame", true},
        {"OnceBegin", true},
        {"cashAmount", false},
        {"productNum", false},
        {"IS_ONCE_BOSS_CHALLENGE", true},
        {"BOSS_1_IS_GET", true},
        {"BOSS_2_IS_GET", true},
        {"BOSS_3_IS_GET", true},
        {"BOSS_4_IS_GET", true},
        {"BOSS_5_IS_GET", true},
        {"BOSS_6_IS_GET", true},
        {"BOSS_7_IS_GET", true},
        {"BOSS_8_IS_GET", true},
        {"BOSS_9_IS_GET", true},
        {"BOSS_10_IS_GET", true},
        {"BOSS_11_IS_GET", true},
        {"BOSS_12_IS_GET", true},
        {"BOSS_13_IS_GET", true},
        {"BOSS_14_IS_GET", true},
        {"BOSS_15_IS_GET", true},
        {"BOSS_SWAMP_REWARD", true},
        {"BOSS_BEACH_REWARD", true},
        {"BOSS_SNOW_REWARD", true},
        {"ACTIVITY_RESOURCE", false},
        {"isBuyMonth", true},
        {"ACTIVITY_EXCHANGE_THREE_ZOMBIE", true},
        {"ACTIVITY_EXCHANGE_FOUR_ZOMBIE", true},
        {"ACTIVITY_ZOMBIE_LEVEL_1", true},
        {"ACTIVITY_EXCHANGE_FOUR_LEVEL_5_ZOMBIE", true},
        {"BOSS_CHALLENGE_ZOMBIE", true},
        {"EXCHANGE_ZOMBIE_LEVEL", false},
        {"EXCHANGE_ZOMBIE_QUALITY", false},
        {"EXPEND_JEWEL_NUMS", false},
        {"zombies", false},
        {"boughtPlutoniumAmountSinceLastLevelUp", false},
        {"initAmassData_2", true},
        {"is100Get", true},
        {"is300Get", true},
        {"is680Get", true},
        {"is1000Get", true},
        {"is2000Get", true},
        {"is5000Get", true},
        {"alreadySharedSpringFestivalOnce", true},
        {"isSpringFestivalOnce", true},
        {"ISONCE_BOSS", true},
        {"BOSS_1", false},
        {"BOSS_2", false},
        {"BOSS_3", false},
        {"BOSS_4", false},
        {"BOSS_5", false},
        {"BOSS_6", false},
        {"BOSS_7", false},
        {"BOSS_8", false},
        {"BOSS_9", false},
        {"BOSS_10", false},
        {"BOSS_11", false},
        {"BOSS_12", false},
        {"BOSS_13", false},
        {"BOSS_14", false},
        {"BOSS_15", false},
        {"_homeLandZombieTutorial", true},
        {"_homeLandZombieTutorial_2", true},
        {"netgun", true},
        {"OnceMaxvalue", true},
        {"noTouch", true},
        {"onceGo", true},
        {"LEVEL_6_IS_TUTORIALS", true},
        {"kConversationId_netgun_2_1", true},
        {"ACTIVITY_UPDATE_CURRENCY", true},
        {"allHide", true},
        {"kConversationId_home_land_id_3", true},
        {"_touchPointForMovingBg", true},
        {"openHomeLvUp", true},
        {"newluckybagRes", true},
        {"newluckybagRes1", true},
        {"newluckybagRes2", true},
        {"isEveryDayGet", true},
        {"allDayNum", false},
        {"awardLastTime", false},
        {"awardLastMonth", false},
        {"awardLastYear", false},
        {"oneRmbbagRes", true},
        {"_homeLandZombieTutorialPlaying", true},
        {"_zombieUsageTutorialPart2True", true},
        {"LEVEL_4_NO_FINISH", true},
        {"LEVEL_6_NO_FINISH", true},
        {"kShopSubViewSecondaryWeapon", true},
        {"kConversationId_netgun_2", true},
        {"LEVEL_7_TUTORIALS_START", true},
        {"LEVEL_7_TUTORIALS_START_2", true},
        {"LEVEL_7_TUTORIALS_START_3", true},
        {"LEVEL_7_TUTORIALS_START_4", true},
        {"LEVEL_7_TUTORIALS_START_5", true},
        {"LEVEL_7_TUTORIALS_START_6", true},
        {"LEVEL_7_TUTORIALS_START_1", true},
        {"LEVEL_10_TUTORIALS_START", true},
        {"LEVEL_10_TUTORIALS_START_1", true},
        {"LEVEL_10_TUTORIALS_START_2", true},
        {"LEVEL_10_TUTORIALS_START_3", true},
        {"LEVEL_10_TUTORIALS_START_FALSE", true},
    };
    return keys;
}

} // namespace QMNSUD
