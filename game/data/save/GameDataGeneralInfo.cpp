/*
 * Keeps the player's general record: currencies, level, lifetime and per-level counters, mission
 * values and the search clocks. It is loaded on first use from the current or the old save, or
 * filled with starting values. Tables tie saved keys to fields, and both parseGeneralInfo and
 * writeGeneralInfo walk them, so reading and writing stay in step. The setters change the one
 * shared record and then save it whole. Coins pass through setCash, while the premium currency is
 * only read here.
 */
#include "engine/base/StringUtils.h"
#include "game/core/shell/Analytics.h"
#include "game/core/shell/Clock.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/ShellServices.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/data/save/OldData.h"
#include "game/core/shell/SaveLoadWrapper.h"

#include <algorithm>
#include <cstdlib>

namespace {

const char kGeneralInfoKey[] = "dkkkvdnhgjtd";
// Applied when a save is parsed and when the level is set; levelUp stops here too.
const int kMaxPlayerLevel = 82;

using Info = GameDataForGeneralInfo;

// Ties a saved key to an int field through a member pointer, with the value to use if the key is
// missing. One more row is enough to have a field both loaded and saved.
struct IntField {
    const char* key;
    int Info::*field;
    int missing;
};
// The same idea for one slot of a five-element array, so each slot has its own key.
struct ArrayField {
    const char* key;
    int (Info::*array)[5];
    int index;
};
// For 64-bit counters, which are saved as text by QMUtils::longText and so keep their full range.
struct LongField {
    const char* key;
    int64_t Info::*field;
};

// The int fields in parse order (from "gndjeud35" on).
const IntField kIntFields[] = {
    {"gndjeud35", &Info::boughtPlutoniumLifetime, 0},
    {"gndjeud34", &Info::boughtPlutonium, 0},
    {"gndjeud33", &Info::boughtCoinsLifetime, 0},
    {"gndjeud32", &Info::boughtCoins, 0},
    {"gndjeud31", &Info::usedPlutonium, 0},
    {"gndjeud7", &Info::usedPlutoniumLifetime, 0},
    {"gndjeud5", &Info::playerLevel, 1},
    {"gndjeud8", &Info::plutoniumProgress, 0},
    {"gndjeud9", &Info::levelEndRewards, 0},
    {"gndjeud29", &Info::otherEarnedPlutonium, 0},
    {"gndjeud10", &Info::zombiesCaught, 0},
    {"gndjeud11", &Info::zombiesCaughtLifetime, 0},
    {"gndjeud12", &Info::levelsPlayed, 0},
    {"gndjeud13", &Info::levelsPlayedLifetime, 0},
    {"gndjeud40", &Info::mapZombieCount, 1},
    {"gndjeud48", &Info::partDropCountdown, 0},
};
const ArrayField kArrayFields[] = {
    {"gndjeud14", &Info::missionValues, 0},  {"gndjeud15", &Info::missionValues, 1},
    {"gndjeud16", &Info::missionValues, 2},  {"gndjeud17", &Info::missionValues, 3},
    {"gndjeud18", &Info::missionValues, 4},  {"gndjeud22", &Info::missionValues2, 0},
    {"gndjeud23", &Info::missionValues2, 1}, {"gndjeud24", &Info::missionValues2, 2},
    {"gndjeud25", &Info::missionValues2, 3}, {"gndjeud26", &Info::missionValues2, 4},
};
const char* const kExtraCounterKeys[4] = {"gndjeud27", "gndjeud41", "gndjeud42", "gndjeud43"};
const LongField kLongFields[] = {
    {"gndjeud30", &Info::usedCoins},
    {"gndjeud6", &Info::usedCoinsLifetime},
    {"gndjeud3", &Info::earnedCoins},
    {"gndjeud2", &Info::earnedCoinsLifetime},
};
// One row per area, 0 to 4: first the key of the search start, then the key of its credit. The
// clock reader in parseGeneralInfo relies on this order.
const char* const kSearchKeys[5][2] = {{"gndjeud36", "gndjeud37"},
                                       {"gndjeud38", "gndjeud39"},
                                       {"gndjeud44", "gndjeud45"},
                                       {"gndjeud46", "gndjeud47"},
                                       {"gndjeud50", "gndjeud51"}};
const char* const kBossSearchKeys[5][2] = {{"gndjeud36bs", "gndjeud37bs"},
                                           {"gndjeud38bs", "gndjeud39bs"},
                                           {"gndjeud44bs", "gndjeud45bs"},
                                           {"gndjeud46bs", "gndjeud47bs"},
                                           {"gndjeud49bs", "gndjeud50bs"}};

// Kind 2001 gives "vkjgeuffspz2001".
std::string superZombieKey(int kind) {
    return gx::StringUtils::format("%s%d", "vkjgeuffspz", kind);
}

// A currency: its stored integer, the default for another kind, and for a
// missing key the old version's encrypted value.
int currency(const gx::ValueMap& dict, const std::string& key, int fallback) {
    const auto it = dict.find(key);
    if (it != dict.end()) return QMUtils::isIntegerValue(it->second) ? QMUtils::getIntegerValue(it->second) : fallback;
    const gx::Value old = getOldSecretInteger(key);
    return old.getType() == gx::Value::Type::INTEGER ? old.asInt() : fallback;
}

} // namespace

std::shared_ptr<GameDataForGeneralInfo> GameData::getGeneralInfo() {
    if (!_generalInfo) loadGeneralInfo();
    return _generalInfo;
}

void GameData::loadGeneralInfo() {
    if (_generalInfo) return;
    // The record must exist before anything below runs. Saving and getCurrentTime aside,
    // saveGeneralInfo asks getGeneralInfo for the record, and without one that would start the
    // load again.
    _generalInfo = std::make_shared<GameDataForGeneralInfo>();
    gx::ValueMap dict = qm::SaveLoadWrapper::loadDictionary(kGeneralInfoKey);
    if (dict.empty()) dict = getOldSavedValue(kGeneralInfoKey);
    if (!dict.empty()) {
        // Fields that were missing or in an older form are written back at once, so the next load
        // finds the save complete.
        if (parseGeneralInfo(dict)) noteSaveFailure(saveGeneralInfo(), "general info");
        return;
    }
    Info& info = *_generalInfo;
    info.coins = 50;
    info.premiumCurrency = 10;
    info.playerLevel = 1;
    info.mapZombieCount = 1;
    info.partDropRecompute = true;
    for (int kind = 2001; kind <= 2004; ++kind) info.pendingSuperZombies[kind] = 0;
    const double now = getCurrentTime();
    for (int area = 0; area < 5; ++area) {
        // Starting the clocks at now gives a new player no search time for the period before the
        // game was first opened.
        info.searchStart[area] = now;
        info.bossSearchStart[area] = now;
    }
    noteSaveFailure(saveGeneralInfo(), "general info");
}

// Fills the record made by loadGeneralInfo and returns true if the save should be written again.
// Currencies, pending super zombies and the version text fall back quietly; the other fields set
// the result when they are missing or unsuitable.
bool GameData::parseGeneralInfo(const gx::ValueMap& dict) {
    Info& info = *_generalInfo;
    info.coins = currency(dict, "jgeuufjbn1", 50);
    info.premiumCurrency = currency(dict, "jgeuufjbn2", 10);
    info.firecrackers = currency(dict, "vkjgeuufjbn1", 0);
    for (int kind = 2001; kind <= 2004; ++kind)
        info.pendingSuperZombies[kind] = currency(dict, superZombieKey(kind), 0);
    const gx::Value version = QMUtils::getValueForKey(dict, "gndjeud28");
    info.versionText = version.getType() == gx::Value::Type::STRING ? version.asString() : "4.4.0";

    bool missing = false;
    // Besides returning the value or its fallback, this notes in missing that the save needs
    // rewriting.
    auto intValue = [&](const char* key, int fallback) {
        const auto it = dict.find(key);
        if (it == dict.end() || !QMUtils::isIntegerValue(it->second)) {
            missing = true;
            return fallback;
        }
        return QMUtils::getIntegerValue(it->second);
    };
    for (const IntField& f : kIntFields) info.*(f.field) = intValue(f.key, f.missing);
    for (const ArrayField& f : kArrayFields) (info.*(f.array))[f.index] = intValue(f.key, 0);
    for (int i = 0; i < 4; ++i) info.extraCounters[i] = intValue(kExtraCounterKeys[i], 0);
    // A saved level of 90 becomes 82. The clamped value does not ask for a new save by itself.
    info.playerLevel = std::min(info.playerLevel, kMaxPlayerLevel);
    info.partDropCountdown = std::max(info.partDropCountdown, 0);
    for (const LongField& f : kLongFields) {
        const auto it = dict.find(f.key);
        if (it == dict.end()) {
            info.*(f.field) = 0;
            missing = true;
        } else if (it->second.getType() == gx::Value::Type::INTEGER) {
            // An older writer stored the counter as a plain integer: keep its
            // value and save it again in the "LONG" form.
            info.*(f.field) = it->second.asInt();
            missing = true;
        } else if (QMUtils::isIntegerValue(it->second)) {
            // Other forms that count as integers are read as 64-bit, so a counter beyond the int
            // range keeps its value.
            info.*(f.field) = QMUtils::getInteger64Value(it->second);
        } else {
            info.*(f.field) = 0;
            missing = true;
        }
    }
    const double now = getCurrentTime();
    // Reads one start and credit pair. Both must be DOUBLE and neither may be negative. With now
    // at 4000, a saved start of 5000 becomes 4000, so the search resumes with only its credit as
    // elapsed time.
    auto clock = [&](const char* const keys[2], double& start, double& credit) {
        const auto s = dict.find(keys[0]);
        if (s != dict.end() && s->second.getType() == gx::Value::Type::DOUBLE) {
            // A time in the future (the clock was set back) becomes now.
            start = std::max(0.0, std::min(s->second.asDouble(), now));
        } else {
            start = now;
            missing = true;
        }
        const auto c = dict.find(keys[1]);
        if (c != dict.end() && c->second.getType() == gx::Value::Type::DOUBLE) {
            credit = std::max(0.0, c->second.asDouble());
        } else {
            credit = 0.0;
            missing = true;
        }
    };
    for (int area = 0; area < 5; ++area) {
        clock(kSearchKeys[area], info.searchStart[area], info.searchCredit[area]);
        clock(kBossSearchKeys[area], info.bossSearchStart[area], info.bossSearchCredit[area]);
    }
    const auto recompute = dict.find("gndjeud49");
    if (recompute != dict.end() && (recompute->second.getType() == gx::Value::Type::INTEGER ||
                                    recompute->second.getType() == gx::Value::Type::BOOLEAN)) {
        info.partDropRecompute = recompute->second.asBool();
    } else {
        // Without a usable value the recomputation is asked for, as it is for a new player.
        info.partDropRecompute = true;
        missing = true;
    }
    return missing;
}

// Writes the record from the same tables that read it. Firecrackers and pending super zombies are
// left out for either argument; saveGeneralInfo adds them itself.
gx::ValueMap GameData::writeGeneralInfo(bool withCurrency) {
    const Info& info = *getGeneralInfo();
    gx::ValueMap dict;
    if (withCurrency) {
        dict["jgeuufjbn1"] = gx::Value(info.coins);
        dict["jgeuufjbn2"] = gx::Value(info.premiumCurrency);
    }
    dict["gndjeud28"] = gx::Value(info.versionText);
    for (const IntField& f : kIntFields) dict[f.key] = gx::Value(info.*(f.field));
    for (const ArrayField& f : kArrayFields) dict[f.key] = gx::Value((info.*(f.array))[f.index]);
    for (int i = 0; i < 4; ++i) dict[kExtraCounterKeys[i]] = gx::Value(info.extraCounters[i]);
    for (const LongField& f : kLongFields) dict[f.key] = gx::Value(QMUtils::longText(info.*(f.field)));
    for (int area = 0; area < 5; ++area) {
        dict[kSearchKeys[area][0]] = gx::Value(info.searchStart[area]);
        dict[kSearchKeys[area][1]] = gx::Value(info.searchCredit[area]);
        dict[kBossSearchKeys[area][0]] = gx::Value(info.bossSearchStart[area]);
        dict[kBossSearchKeys[area][1]] = gx::Value(info.bossSearchCredit[area]);
    }
    dict["gndjeud49"] = gx::Value(info.partDropRecompute);
    return dict;
}

bool GameData::saveGeneralInfo() {
    // This call comes first because it loads the record if needed, which makes the direct use of
    // _generalInfo below valid.
    gx::ValueMap dict = writeGeneralInfo(false);
    const Info& info = *_generalInfo;
    dict["jgeuufjbn1"] = gx::Value(info.coins);
    dict["jgeuufjbn2"] = gx::Value(info.premiumCurrency);
    dict["vkjgeuufjbn1"] = gx::Value(info.firecrackers);
    for (int kind = 2001; kind <= 2004; ++kind) {
        // A kind without an entry is saved as 0. The lookup uses find because the record is const
        // here and must not gain entries.
        const auto it = info.pendingSuperZombies.find(kind);
        dict[superZombieKey(kind)] = gx::Value(it == info.pendingSuperZombies.end() ? 0 : it->second);
    }
    return qm::SaveLoadWrapper::saveDictionary(dict, kGeneralInfoKey);
}

int GameData::getCash() {
    return getGeneralInfo()->coins;
}

// Setting the same value again returns early and saves nothing.
void GameData::setCash(int value) {
    Info& info = *getGeneralInfo();
    if (info.coins == value) return;
    info.coins = value;
    noteSaveFailure(saveGeneralInfo(), "general info");
}

void GameData::addCash(int amount, bool countAsEarned) {
    if (amount <= 0) return;
    Info& info = *getGeneralInfo();
    // The counters change before setCash, so the save it makes for a changed balance holds both.
    if (countAsEarned) {
        info.earnedCoinsLifetime += amount;
        info.earnedCoins += amount;
    }
    setCash(QMUtils::saturatingAdd(info.coins, amount));
}

// Counts the coins as bought. Passing false to addCash keeps the same amount from being counted as
// earned too.
void GameData::addRewardCash(int amount) {
    if (amount <= 0) return;
    Info& info = *getGeneralInfo();
    info.boughtCoins = QMUtils::saturatingAdd(info.boughtCoins, amount);
    info.boughtCoinsLifetime = QMUtils::saturatingAdd(info.boughtCoinsLifetime, amount);
    addCash(amount, false);
}

void GameData::spendCash(int amount, bool countAsUsed) {
    if (amount <= 0) return;
    Info& info = *getGeneralInfo();
    if (countAsUsed) {
        info.usedCoins += amount;
        info.usedCoinsLifetime += amount;
    }
    // The balance stops at 0: spending 50 with 30 coins leaves 0.
    setCash(std::max(0, info.coins - amount));
}

int GameData::getJewels() {
    return getGeneralInfo()->premiumCurrency;
}

void GameData::addPremiumCurrency(int) {
    // The premium currency is kept by the game server, never changed here.
    displayTipsMsg("debug  addPremiumCurrencyWithAmount  error  ");
}

// As with adding, only the message is shown and the balance stays as it is.
void GameData::removePremiumCurrency(int) {
    displayTipsMsg("debug removePremiumCurrencyWithAmount  error  ");
}

void GameData::addFirecrackers(int amount) {
    if (amount < 1) return;
    Info& info = *getGeneralInfo();
    info.firecrackers = QMUtils::saturatingAdd(info.firecrackers, amount);
    noteSaveFailure(saveGeneralInfo(), "general info");
}

void GameData::removePendingSuperZombies(int kind, int amount) {
    if (amount < 1) return;
    Info& info = *getGeneralInfo();
    info.pendingSuperZombies[kind] -= amount;
    noteSaveFailure(saveGeneralInfo(), "general info");
}

int GameData::getPlayerLevel() {
    return getGeneralInfo()->playerLevel;
}

// Sets the level directly. Unlike levelUp, it sends no analytics and leaves the per-level counters
// alone.
void GameData::setPlayerLevel(int level) {
    getGeneralInfo()->playerLevel = std::min(level, kMaxPlayerLevel);
    noteSaveFailure(saveGeneralInfo(), "general info");
}

// Reports the finished level, raises the level by one and starts the per-level counters again. At
// level 82 nothing is reported and the level stays, but the counters are still cleared and the
// record saved.
void GameData::levelUp() {
    Info& info = *getGeneralInfo();
    if (info.playerLevel <= kMaxPlayerLevel - 1) {
        // The values belong to the level being left, so the number is taken before the increase.
        // Going from 7 to 8 reports them under 7.
        const int level = info.playerLevel;
        const std::pair<const char*, double> values[] = {
            {"ZombiesCaught", info.zombiesCaught},
            {"ZombiesCaughtLifetime", info.zombiesCaughtLifetime},
            {"EarnedCoins", static_cast<double>(info.earnedCoins)},
            {"EarnedCoinsLifetime", static_cast<double>(info.earnedCoinsLifetime)},
            {"UsedCoins", static_cast<double>(info.usedCoins)},
            {"UsedCoinsLifetime", static_cast<double>(info.usedCoinsLifetime)},
            {"EarnedPlutoniumLifetime", static_cast<double>(info.levelEndRewards) + info.otherEarnedPlutonium},
            {"UsedPlutonium", info.usedPlutonium},
            {"UsedPlutoniumLifetime", info.usedPlutoniumLifetime},
            {"LevelsPlayed", info.levelsPlayed},
            {"LevelsPlayedLifetime", info.levelsPlayedLifetime},
            {"BoughtCoins", info.boughtCoins},
            {"BoughtCoinsLifetime", info.boughtCoinsLifetime},
            {"BoughtPlutonium", info.boughtPlutonium},
            {"BoughtPlutoniumLifetime", info.boughtPlutoniumLifetime},
        };
        for (const auto& v : values) trackLevelUpValue(level, v.first, v.second);
        const auto competition = getCompetitionInfo();
        trackLevelUpValue(level, "ChallengesCompleted", competition->completedCount);
        trackLevelUpValue(level, "ChallengesFailed", competition->failedCount);
        info.playerLevel += 1;
    }
    // Clears only what is counted per level; the lifetime totals go on. This has to follow the
    // reports above, which would otherwise send zeros.
    info.boughtPlutonium = 0;
    info.boughtCoins = 0;
    info.usedPlutonium = 0;
    info.usedCoins = 0;
    info.earnedCoins = 0;
    info.zombiesCaught = 0;
    info.levelsPlayed = 0;
    noteSaveFailure(saveGeneralInfo(), "general info");
    setAnalyticsAccountLevel(info.playerLevel);
}

void GameData::setMapZombieCount(int count) {
    // A count below 1 is ignored and the earlier one stays, in line with the default of 1.
    if (count < 1) return;
    getGeneralInfo()->mapZombieCount = count;
    noteSaveFailure(saveGeneralInfo(), "general info");
}

int GameData::getMapZombieCount() {
    return getGeneralInfo()->mapZombieCount;
}

void GameData::reportRankUp(int amount) {
    if (amount >= 1) trackRankUp(amount);
}

// The total kept here also drives getPlutoniumStepSize, so each reward can make the next step
// longer.
void GameData::addLevelEndRewards(int amount) {
    if (amount < 1) return;
    Info& info = *getGeneralInfo();
    info.levelEndRewards = QMUtils::saturatingAdd(info.levelEndRewards, amount);
    trackGameplayZombies(amount);
    noteSaveFailure(saveGeneralInfo(), "general info");
}

void GameData::setPlutoniumProgress(int value) {
    getGeneralInfo()->plutoniumProgress = std::max(value, 0);
    noteSaveFailure(saveGeneralInfo(), "general info");
}

int GameData::getPlutoniumProgress() {
    return getGeneralInfo()->plutoniumProgress;
}

// The step grows with the rewards received so far. The parameter lets a caller count rewards not
// yet added, without changing the record: 9 rewards and an extra of 2 make 11, which gives 6.
int GameData::getPlutoniumStepSize(int extra) {
    const int n = getGeneralInfo()->levelEndRewards + extra;
    if (n < 4) return 3;
    if (n < 7) return 4;
    // This bound is inclusive while its neighbours are not: 10 still gives 5, and 11 to 14 give 6.
    // The same holds for 24 and 30 below.
    if (n <= 10) return 5;
    if (n < 15) return 6;
    if (n < 19) return 7;
    if (n <= 24) return 8;
    if (n <= 30) return 9;
    return 10;
}
