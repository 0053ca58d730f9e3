/*
 * Turns the whole game state into a profile map and back, and carries that map to and from the
 * packed text that is uploaded. Going out, exportProfile gathers the sections and packProfile
 * prints, deflates and base64-encodes them. Coming in, the text is unpacked, checked section by
 * section, and held in pending() until the player answers a dialog; on a yes restoreAllData parses
 * it into a second GameData, swaps the records in and writes the files in one transaction. The
 * section keys have to match between export, check and restore, since each side looks sections up
 * by name.
 */
#include "engine/base/Log.h"
#include "engine/files/Base64.h"
#include "engine/files/Data.h"
#include "game/core/shell/Clock.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/ShellServices.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/data/save/OldData.h"
#include "game/core/profile/ProfileLimits.h"
#include "game/core/shell/QMNSUD.h"
#include "game/data/save/RestoredRanges.h"
#include "game/core/shell/SaveLoadWrapper.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <set>

namespace {

size_t s_maxPackedBytes = qm::kMaxPackedProfileBytes;
size_t s_maxUnpackedBytes = qm::kMaxUnpackedProfileBytes;

// The downloaded profile that waits for the player's answer. One at a time: offerDownloadedProfile
// clears it before anything else, and an empty map means nothing waits.
gx::ValueMap& pending() {
    static gx::ValueMap profile;
    return profile;
}

using Type = gx::Value::Type;

// Keys that resetAllData deletes from the old data store, so that the previous version's records
// do not stay behind after a restore.
const char* const kOldKeys[] = {
    "ifhomeghnf",    "kfkjbnn44gfkj", "grgbdsserefs",   "gdmmbdyrjfk",     "dkkkvdnhgjtd",  "ujfhvndjnjn",
    "gjejncjfheh",   "gkdmmbb36ddk",  "gkdmmbb36ddk_2", "jgikmacbgter",    "x_fjgrkkkjfjm", "x_jmbuenmbjjv",
    "x_bndeyfujdks", "x_jfwuaakfmbu", "x_ikfmdyrhaqw",  "x_vjfhrugkefidf", "x_olkfukdjsyc", "x_tjdmcjsueks",
    "x_gksdvjrlfjs", "x_kfjjdiemcjs", "x_jfiekksjdye",  "x_gjdngmdksie",   "x_fokfjsjhekd", "x_ikjfnwkdjjs",
    "x_jgkdmmsjdue", "x_kgmdjgurksj", "x_polksujfhss",  "x_vdjgmdhsyed",   "x_juhsmgpslte", "x_ujmdjaaikde",
    "x_kkdjgitkdhs", "x_nchdnapldjr", "x_aujssogkrsu",  "x_fmfkrusjdks",   "x_ihksdmbjdhg", "x_ldkfiirsjfk",
    "x_vlffjeubksd", "x_bndkirjskfv", "x_dkaoorubkds",  "x_nvskkgssria",   "x_oeksjuuvdka", "x_lmanmdveiad",
    "x_ordkkqesdat", "x_mdkssjdertk", "x_llakdmreois",  "x_paldmreejfk",   "x_zmrrogkyjsd", "x_kasdmmaserq"};

// Reads one number two levels down without relying on the shape: a missing section, one that is no
// map, or a value that is no integer gives the fallback. offerDownloadedProfile passes 1, so a
// profile without a level counts as level 1.
int sectionInteger(const gx::ValueMap& profile, const char* section, const char* key, int fallback) {
    const auto s = profile.find(section);
    if (s == profile.end() || s->second.getType() != Type::MAP) return fallback;
    const gx::Value v = QMUtils::getValueForKey(s->second.asValueMap(), key);
    return QMUtils::isIntegerValue(v) ? QMUtils::getIntegerValue(v) : fallback;
}

const char kTitle[] = "友情提示";
const char kOk[] = "好的";

} // namespace

// ---- export, reset, restore

gx::ValueMap GameData::getDeviceInfoDictionary() {
    gx::ValueMap d;
    d["jgnndjs1"] = gx::Value(getDeviceName());
    d["jgnndjs2"] = gx::Value(getCurrentTime());
    d["jgnndjs3"] = gx::Value(getDeviceUniqueId());
    d["jgnndjs4"] = gx::Value(440);
    return d;
}

void GameData::setGameCenterProgressHooks(std::function<gx::ValueMap()> progress,
                                          std::function<void(const gx::ValueMap&)> restore) {
    _gameCenterProgress = std::move(progress);
    _gameCenterRestore = std::move(restore);
}

void GameData::setProfileRestoredHandler(std::function<void()> handler) {
    _profileRestored = std::move(handler);
}

void GameData::restoreGameCenterProgress(const gx::ValueMap& profile) {
    if (_gameCenterRestore) _gameCenterRestore(profile);
}

void GameData::profileRestored() {
    if (_profileRestored) _profileRestored();
}

// Each value here has to be of the kind checkProfile expects for its key, a map or a list, or the
// game would refuse its own upload.
gx::ValueMap GameData::exportProfile() {
    gx::ValueMap p;
    p["gndjeud48bs"] = gx::Value(getBossDictionary());
    p["dkkkvdnhgjtd"] = gx::Value(writeGeneralInfo(true));
    p["kfkjbnn44gfkj"] = gx::Value(writeMiscData());
    p["grgbdsserefs"] = gx::Value(writeEquipmentArray());
    p["ujfhvndjnjn"] = gx::Value(dictionaryForKioskData());
    p["vkzbdata"] = gx::Value(zombieCollectionArray());
    p["gdmmbdyrjfk"] = gx::Value(writeAccessoryArray());
    p["gkdmmbb36ddk"] = gx::Value(getDoneFlagsDictionary());
    p["gkdmmbb36ddk_2"] = gx::Value(QMNSUD::getInstance());
    p["gjejncjfheh"] = gx::Value(writeDroidArray());
    p["kdmmvnntsi"] = gx::Value(exportMachineData());
    p["jgikmacbgter"] = gx::Value(competitionInfoValueMap());
    p["ifhomeghnf"] = gx::Value(homeDataValueMap());
    gx::ValueMap progress = _gameCenterProgress ? _gameCenterProgress()
                                                : gx::ValueMap{{"jfjdhn3gmpxo", gx::Value(gx::ValueMap())},
                                                               {"jfjdhn3gmpxm", gx::Value(gx::ValueMap())}};
    p["jfjdhn3gmpxc"] = gx::Value(progress);
    p["jjjfurhsnn"] = gx::Value(getDeviceInfoDictionary());
    p["poraefodrfdp"] = gx::Value(pendingOrdersArray());
    return p;
}

// Reports the first reason to refuse. The tests build on each other: sections present, then each
// of the right kind, then the values inside, then the sizes. restoreAllData reads sections as maps
// or lists without testing them again, so it relies on this answer.
GameData::ProfileCheck GameData::checkProfile(const gx::ValueMap& profile) {
    for (const char* required : qm::kRequiredProfileSections) {
        const auto it = profile.find(required);
        if (it == profile.end() || it->second.getType() != Type::MAP) {
            gx::logAt(gx::LogLevel::Warning, "a profile without its section %s was refused", required);
            return ProfileCheck::Damaged;
        }
    }
    for (const auto& section : qm::kProfileSections) {
        const auto it = profile.find(section.name);
        // An absent section passes here, since the required ones were tested above. Kind d stands
        // for a map; a list is expected for the rest.
        if (it != profile.end() && it->second.getType() != (section.kind == 'd' ? Type::MAP : Type::VECTOR)) {
            gx::logAt(gx::LogLevel::Warning, "a profile whose section %s is of another kind was refused", section.name);
            return ProfileCheck::Damaged;
        }
    }
    // No value the game writes is a real like this: the profile is not one
    // of its own, and converting such a value is undefined. Checked before
    // the sizes, which print each real to count it.
    if (!restored::realsAreSane(profile)) {
        gx::logAt(gx::LogLevel::Warning, "a profile holding a real that is not finite or out of range was refused");
        return ProfileCheck::Damaged;
    }
    // Tables longer, or keys and texts longer, than play ever makes them
    // would take the restore seconds on the main thread, fill the data
    // folder and slow every start after it.
    switch (restored::sizesOf(profile)) {
    case restored::Sizes::Within:
        break;
    case restored::Sizes::CollectionTooLong:
        gx::logAt(gx::LogLevel::Warning, "a profile holding more than %d zombies was refused",
                  static_cast<int>(qm::kMaxCollectionZombies));
        return ProfileCheck::TooManyZombies;
    case restored::Sizes::Beyond:
        gx::logAt(gx::LogLevel::Warning,
                  "a profile larger than the game ever writes, or with a key/value store of "
                  "more than %d bytes, was refused",
                  static_cast<int>(qm::kMaxRestoredStoreBytes));
        return ProfileCheck::TooLarge;
    }
    return ProfileCheck::Restorable;
}

// Replaces the records in memory with new or empty ones and deletes the old keys; no save file is
// written here. The zombie collection, its counter and the bosses are left as they are, which
// restoreAllData counts on when a profile brings no collection.
void GameData::resetAllData() {
    std::vector<std::string> keys(std::begin(kOldKeys), std::end(kOldKeys));
    removeOldSavedKeys(keys);
    _equipment.clear();
    _accessories.clear();
    _normalDroids.clear();
    _bossDroids.clear();
    _machines.clear();
    _pendingOrders.clear();
    _pendingOrdersLoaded = false;
    if (_doneFlags) _doneFlags->clear();
    _generalInfo = std::make_shared<GameDataForGeneralInfo>();
    _miscData = std::make_shared<GameDataForMiscData>();
    _kiosk = std::make_shared<GameDataForKiosk>();
    _competition = std::make_shared<GameDataForCompetitionInfo>();
    _home = std::make_shared<GameDataForHome>();
}

// Works in three stages: parse into staged, swap the records in, write the files. The refusal
// before the parse is the one way out with false, and at that point nothing in the running game
// has changed.
bool GameData::restoreAllData(const gx::ValueMap& profile) {
    // checkProfile logs why it refuses.
    if (!isRestorableProfile(profile)) return false;
    auto section = [&profile](const char* key) -> const gx::Value* {
        const auto it = profile.find(key);
        return it == profile.end() ? nullptr : &it->second;
    };
    // Every section is parsed into a separate set of records first, with no
    // file written; only a profile that parsed whole replaces the records.
    std::shared_ptr<GameData> staged(new GameData());
    staged->buildMachineKeyMap();
    staged->_generalInfo = std::make_shared<GameDataForGeneralInfo>();
    staged->_miscData = std::make_shared<GameDataForMiscData>();
    staged->_kiosk = std::make_shared<GameDataForKiosk>();
    staged->_competition = std::make_shared<GameDataForCompetitionInfo>();
    staged->_home = std::make_shared<GameDataForHome>();
    staged->_doneFlags = std::make_shared<std::set<std::string>>();
    // No section below brings bosses, so the running game's are used while parsing. The counter
    // also starts from here and goes back only along with a collection.
    staged->_bosses = _bosses;
    staged->_zombieCounter = _zombieCounter;
    staged->_loadingDroids = true; // droids come from the profile only
    {
        qm::SaveLoadWrapper::WritesSuspended noWrites;
        (void)staged->parseGeneralInfo(section("dkkkvdnhgjtd")->asValueMap());
        (void)staged->parseMiscData(section("kfkjbnn44gfkj")->asValueMap());
        // A section that is absent leaves its staged record as it was created, and the swap below
        // takes that over too, so equipment missing from the profile is not kept from the running
        // game.
        if (const gx::Value* v = section("grgbdsserefs")) staged->parseEquipmentArray(v->asValueVector());
        // The kiosk section first: its older form carried a zombie list,
        // which the collection section (when present) then replaces.
        if (const gx::Value* v = section("ujfhvndjnjn")) staged->parseKioskData(v->asValueMap());
        if (const gx::Value* v = section("vkzbdata")) staged->parseZombieCollection(v->asValueVector());
        if (const gx::Value* v = section("gdmmbdyrjfk")) staged->parseAccessoryArray(v->asValueVector());
        if (const gx::Value* v = section("gkdmmbb36ddk"))
            for (const auto& e : v->asValueMap()) staged->_doneFlags->insert(e.first);
        if (const gx::Value* v = section("gjejncjfheh")) staged->parseDroidArray(v->asValueVector());
        if (const gx::Value* v = section("kdmmvnntsi")) staged->importMachineData(v->asValueVector(), false);
        if (const gx::Value* v = section("jgikmacbgter")) staged->parseCompetitionInfo(v->asValueMap());
        if (const gx::Value* v = section("ifhomeghnf")) staged->parseHomeData(v->asValueMap());
        if (const gx::Value* v = section("poraefodrfdp")) {
            // Raised before parsing, so no later use of the staged orders reads this device's
            // order file over them.
            staged->_pendingOrdersLoaded = true;
            staged->parsePendingOrders(v->asValueVector());
        }
    }
    // Counts and currencies of another device's (or a forger's) profile go
    // into their records' ranges before any of them is used.
    (void)restored::clampGeneralInfo(*staged->_generalInfo);
    (void)restored::clampMiscData(*staged->_miscData);
    // Has to come before the copies below: called after them it would empty the restored records
    // again.
    resetAllData();
    _generalInfo = staged->_generalInfo;
    _miscData = staged->_miscData;
    _equipment = staged->_equipment;
    // A collection can come from its own section or from the older kiosk form. With neither, the
    // zombies and counter of the running game stay.
    if (section("vkzbdata") || staged->_zombies) {
        if (staged->_zombies) _zombies = staged->_zombies;
        _zombieCounter = staged->_zombieCounter;
    }
    _kiosk = staged->_kiosk;
    _accessories = staged->_accessories;
    _accessoryBonuses = staged->_accessoryBonuses;
    _doneFlags = staged->_doneFlags;
    _normalDroids = staged->_normalDroids;
    _bossDroids = staged->_bossDroids;
    _machines = staged->_machines;
    _competition = staged->_competition;
    _home = staged->_home;
    // Without this section the flag stays lowered by the reset, so this device's stored orders are
    // read on next use and the save below skips them.
    if (section("poraefodrfdp")) {
        _pendingOrders = staged->_pendingOrders;
        _pendingOrdersLoaded = true;
    }
    // getInstance gives a reference to the store's map, so this assignment replaces its contents;
    // without the section the store keeps its own.
    if (const gx::Value* v = section("gkdmmbb36ddk_2")) QMNSUD::getInstance() = v->asValueMap();
    staged.reset();
    // Now every file, in one pass, as one transaction: a kill on the way
    // leaves the old profile or the new one, never a mix.
    qm::SaveLoadWrapper::SaveTransaction transaction;
    noteSaveFailure(saveMiscData(), "misc");
    if (!_accessories.empty()) noteSaveFailure(saveAccessories(), "accessories");
    if (!_normalDroids.empty()) noteSaveFailure(saveDroids(), "droids");
    if (!_equipment.empty()) noteSaveFailure(saveEquipment(), "equipment");
    noteSaveFailure(saveGeneralInfo(), "general info");
    noteSaveFailure(saveKioskData(), "kiosk");
    noteSaveFailure(saveZombieCollection(), "zombies");
    noteSaveFailure(saveDoneFlags(), "flags");
    noteSaveFailure(saveCompetitionInfo(), "challenges");
    noteSaveFailure(saveHomeData(), "home");
    noteSaveFailure(saveBosses(), "bosses");
    noteSaveFailure(QMNSUD::flush(QMNSUD::getInstance()), "store");
    for (const auto& machine : _machines) noteSaveFailure(saveMachineData(*machine), "machine");
    if (_pendingOrdersLoaded) noteSaveFailure(savePendingOrders(), "orders");
    // The records in memory are the restored ones by now, so a failed commit is logged and the
    // call still answers true.
    if (!transaction.commit()) gx::logAt(gx::LogLevel::Warning, "the restored profile could not be written whole");
    return true;
}

// ---- packing

namespace qm {

void SaveLoadWrapper::setProfileSizeCaps(size_t packedBytes, size_t unpackedBytes) {
    s_maxPackedBytes = packedBytes;
    s_maxUnpackedBytes = unpackedBytes;
}

const gx::ValueMap& SaveLoadWrapper::pendingProfile() {
    return pending();
}

// Three steps, each of which can fail: print as text, deflate, base64. packed is emptied first, so
// it holds nothing after a false.
bool SaveLoadWrapper::packProfile(const gx::ValueMap& profile, std::string& packed) {
    packed.clear();
    const std::string text = printDictionary(profile);
    if (text.empty()) return false;
    std::string stream;
    if (!deflateBytes(reinterpret_cast<const unsigned char*>(text.data()), text.size(), stream)) return false;
    char* encoded = nullptr;
    const int length = gx::base64Encode(reinterpret_cast<const unsigned char*>(stream.data()),
                                        static_cast<unsigned int>(stream.size()), &encoded);
    // The encoder allocates the buffer and this method owns it, so it is freed on both ways out;
    // free accepts the null of a failed call.
    if (encoded == nullptr || length <= 0) {
        free(encoded);
        return false;
    }
    packed.assign(encoded, static_cast<size_t>(length));
    free(encoded);
    return true;
}

gx::ValueMap SaveLoadWrapper::unpackProfile(const std::string& packed, ProfileRefusal* refusal) {
    if (refusal != nullptr) *refusal = ProfileRefusal::None;
    // Every limit of the check is held while the text unpacks: a refusal
    // costs what was unpacked until then, never a parse.
    std::string text;
    const UnpackedProfile unpacked = unpackProfileText(packed, s_maxPackedBytes, s_maxUnpackedBytes, &text);
    if (unpacked.refusal != ProfileRefusal::None) {
        gx::logAt(gx::LogLevel::Warning, "a downloaded profile was refused: %s", unpacked.why.c_str());
        if (refusal != nullptr) *refusal = unpacked.refusal;
        return {};
    }
    // Text that unpacks without a refusal can still be no dictionary, and an empty one is refused
    // as well. So with refusal None the returned map has entries.
    bool valid = false;
    gx::ValueMap profile = parseDictionary(reinterpret_cast<const unsigned char*>(text.data()), text.size(), &valid);
    if (!valid || profile.empty()) {
        gx::logAt(gx::LogLevel::Warning, "a downloaded profile was refused: its %zu bytes of text hold no profile",
                  text.size());
        if (refusal != nullptr) *refusal = ProfileRefusal::Damaged;
        return {};
    }
    return profile;
}

// Adds checkProfile to the unpacking and translates its verdict, so refusal tells the reason
// whichever of the two said no. A refused profile comes back as an empty map, and a returned one
// has passed both.
gx::ValueMap SaveLoadWrapper::unpackCheckedProfile(const std::string& packed, ProfileRefusal& refusal) {
    gx::ValueMap profile = unpackProfile(packed, &refusal);
    if (refusal != ProfileRefusal::None) return {};
    // checkProfile logs why it refuses.
    switch (GameData::checkProfile(profile)) {
    case GameData::ProfileCheck::Restorable:
        return profile;
    case GameData::ProfileCheck::TooManyZombies:
        refusal = ProfileRefusal::TooManyZombies;
        break;
    case GameData::ProfileCheck::TooLarge:
        refusal = ProfileRefusal::TooLarge;
        break;
    case GameData::ProfileCheck::Damaged:
        refusal = ProfileRefusal::Damaged;
        break;
    }
    return {};
}

bool SaveLoadWrapper::getUploadFilesFromGame(gx::Data& out) {
    std::string packed;
    if (!packProfile(GameData::getInstance()->exportProfile(), packed)) return false;
    out.copy(reinterpret_cast<const unsigned char*>(packed.data()), static_cast<ssize_t>(packed.size()));
    return true;
}

bool SaveLoadWrapper::getDownloadFilesTOGame(const std::string& packedText) {
    ProfileRefusal refusal = ProfileRefusal::None;
    gx::ValueMap profile = unpackCheckedProfile(packedText, refusal);
    return offerDownloadedProfile(std::move(profile), refusal);
}

// True means the profile was refused and the player told so; false means it was readable, whether
// it was turned down for its lower level or the question is still open. The restore itself runs
// later, in the dialog's answer.
bool SaveLoadWrapper::offerDownloadedProfile(gx::ValueMap profile, ProfileRefusal refusal) {
    pending().clear();
    // A damaged, cut or hostile profile is refused before anything else,
    // and the player is told which it was.
    if (refusal != ProfileRefusal::None || profile.empty()) {
        std::string message;
        switch (refusal) {
        case ProfileRefusal::TooLarge:
            message = "您好，云端存档超出了大小限制，无法下载！如有疑问请联系客服！";
            break;
        case ProfileRefusal::TooManyZombies:
            message = formatString("您好，云端存档的僵尸超过了%d只，无法下载！如有疑问请联系客服！",
                                   static_cast<int>(qm::kMaxCollectionZombies));
            break;
        default:
            message = "您好，存档解压失败!云端存档已损坏，请联系客服！";
            break;
        }
        showNativeDialog(kTitle, message, kOk, "", nullptr);
        return true;
    }
    pending() = std::move(profile);
    auto data = GameData::getInstance();
    const int cloudLevel = sectionInteger(pending(), "dkkkvdnhgjtd", "gndjeud5", 1);
    int cloudMinutes = sectionInteger(pending(), "kfkjbnn44gfkj", "gkmnff6", 1);
    if (cloudMinutes <= 0) cloudMinutes = 1;
    const int localLevel = data->getPlayerLevel();
    const int localMinutes = data->getMiscData()->playMinutes;
    // Only a strictly lower level ends here: cloud 5 against local 7 is turned down, while 7
    // against 7 goes on to the question.
    if (cloudLevel < localLevel) {
        // Nothing is offered: no profile waits for an answer.
        pending().clear();
        showNativeDialog(kTitle, "您好，云端等级比本地等级更低，不需要下载！", kOk, "", nullptr);
        return false;
    }
    // The sharper warning is for a cloud save with less play time, such as 30 minutes against 50;
    // at local level 0 the ordinary question is asked instead.
    const char* message = cloudMinutes < localMinutes && localLevel != 0
                              ? "您好，云端游戏时间比本地时间少，您真的要覆盖吗"
                              : "您好，云端存档将覆盖本地存档，您确认要覆盖吗";
    // Captures nothing: the profile is read from pending() when the answer comes, so it has to
    // stay there until then. Button 0 is the one that overwrites.
    showNativeDialog(kTitle, message, "覆盖", "取消", [](int button) {
        // Either answer ends the wait: a declined profile is dropped.
        if (button != 0) {
            pending().clear();
            return;
        }
        auto game = GameData::getInstance();
        const gx::ValueMap profileCopy = pending();
        // Game Center progress and the handler follow only a restore that was accepted, in this
        // order, so both find the new records in place.
        if (game->restoreAllData(profileCopy)) {
            game->restoreGameCenterProgress(profileCopy);
            game->profileRestored();
        }
        pending().clear();
    });
    return false;
}

} // namespace qm
