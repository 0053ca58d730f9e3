/*
 * Keeps the player's daily challenge: picks a random one, stores it, counts progress towards its
 * target and replaces it after local midnight. The record sits in _competition, which is loaded on
 * first use and written back by saveCompetitionInfo. An item's state drives the flow: 0 when
 * generated, 1 when swapped in, 4 once startChallenge has run, then 2 when the target is met or 3
 * when time runs out. dayCheck reads that state to decide whether renewChallenges may archive the
 * item, and generateChallenge derives the next difficulty and kind from that history.
 */
#include "engine/base/StringUtils.h"
#include "game/catalogues/equipment/ItemsInfo.h"
#include "game/core/shell/Analytics.h"
#include "game/core/shell/Clock.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/ShellServices.h"
#include "game/core/shell/TextManager.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/data/save/OldData.h"
#include "game/core/shell/SaveLoadWrapper.h"
#include "game/core/shell/DebugVariables.h"
#include "game/data/save/SlotPrizeInfo.h"
#include "game/catalogues/zombies/ZombieIds.h"

#include <algorithm>
#include <cmath>
#include <ctime>

namespace {

const char kCompetitionKey[] = "jgikmacbgter";
using Item = GameDataForChallengeItem;
using ItemPtr = std::shared_ptr<GameDataForChallengeItem>;

// Ties the sub-type of a type 5 challenge to the equipment id it needs and to the slot that
// equipment goes into: secondary slot 2 when secondSlot is true, otherwise slot 1.
struct WeaponRow {
    int subType;
    int equipment;
    bool secondSlot;
};
const WeaponRow kWeapons[] = {{4, 4, false}, {5, 5, false}, {6, 7, false}, {7, 18, true}, {8, 19, true}, {9, 8, false}};

const WeaponRow* weaponRow(int subType) {
    for (const WeaponRow& row : kWeapons)
        if (row.subType == subType) return &row;
    return nullptr;
}

// Gives the stock wanted at the start of a weapon challenge, scaled from the target t and rounded
// up. With a target of 15, sub-type 4 gives 8 (from 7.5), 5 gives 23, 6 gives 6 and 7 gives 15.
int weaponStockForTarget(int subType, int t) {
    switch (subType) {
    case 4:
        return static_cast<int>(std::ceil(0.5 * t));
    case 5:
        return static_cast<int>(std::ceil(1.5 * t));
    case 6:
        return static_cast<int>(std::ceil(t / 2.5));
    case 7:
        return t;
    case 8:
        return static_cast<int>(std::ceil(0.5 * t));
    default:
        return t;
    }
}

// Local midnight of today by the device clock.
double localMidnight() {
    const time_t now = static_cast<time_t>(getDeviceTime());
    tm local{};
    localtime_r(&now, &local);
    local.tm_sec = local.tm_min = local.tm_hour = 0;
    // A negative value lets mktime work out whether daylight saving applies at midnight. The flag
    // of the present hour can differ on a day when the clocks change and would shift the result.
    local.tm_isdst = -1;
    return static_cast<double>(mktime(&local));
}

int wholeBetween(int a, int b) {
    return static_cast<int>(randomIntBetween(a, b));
}

// Four passes, each swapping every position with a random one.
template <class T>
void shufflePool(std::vector<T>& pool) {
    // With an empty pool the inner loop is not entered, so the modulo never divides by zero.
    for (int pass = 0; pass < 4; ++pass)
        for (size_t i = 0; i < pool.size(); ++i) std::swap(pool[i], pool[nextShuffleNumber() % pool.size()]);
}

// Null marks an unknown type, an empty string an unknown weapon sub-type. challengeText shows the
// first as a dash and the second as nothing, so keep the two apart.
const char* stemFor(const Item& item) {
    switch (item.type) {
    case 1:
        return item.subType == 1 ? "TRIPLE_CATCH" : "DOUBLE_CATCH";
    case 2:
        return "WILD_ANIMALS";
    case 3:
        return "HEADSHOTS";
    case 4:
        return "ZOMBIE_ARMORS";
    case 5:
        switch (item.subType) {
        case 4:
            return "NET_GUN";
        case 5:
            return "TRANQUILIZER";
        case 6:
            return "TESLA_GUN";
        case 7:
            return "ZOMBIE_TRAP";
        case 8:
            return "TESLA_TRAP";
        case 9:
            return "FREEZER_GUN";
        default:
            return "";
        }
    case 6:
        return "PERFECT_HUNTS";
    case 7:
        return "SMALL_ZOMBIES";
    case 8:
        return "BIG_ZOMBIES";
    case 9:
        return "GET_STUNNED";
    case 10:
        return "NAIL_TO_GROUND";
    case 11:
        return "COLLECT_COINS";
    case 12:
        return "SQUEEZER_PARTS";
    case 13:
        return "SCARE_ZOMBIES";
    case 14:
        return "FEED_BRAINS";
    default:
        return nullptr;
    }
}

std::string challengeText(const Item& item, const char* prefix) {
    const char* stem = stemFor(item);
    if (stem == nullptr) return "-";
    if (stem[0] == '\0') return "";
    return TextManager::getInstance()->getText(std::string(prefix) + stem);
}

// Sends two events, one for the challenge and one pooled by difficulty, both with the levels
// played as value. A hard type 2 item with the word ChallengeFailed gives
// ChallengeFailed:Animals:Hard and ChallengeFailed:AnyHard.
void reportChallenge(const char* word, const Item& item) {
    const std::string n = GameData::challengeAnalyticsName(item);
    const std::string d = GameData::challengeDifficultyName(item);
    AnalyticsEvent e;
    e.value = item.levelsPlayed;
    e.name = gx::StringUtils::format("%s:%s:%s", word, n.c_str(), d.c_str());
    sendAnalyticsEvent(e);
    e.name = gx::StringUtils::format("%s:Any%s", word, d.c_str());
    sendAnalyticsEvent(e);
}

void reportChange(const char* word, const Item& item) {
    const std::string n = GameData::challengeAnalyticsName(item);
    const std::string d = GameData::challengeDifficultyName(item);
    AnalyticsEvent e;
    e.name = gx::StringUtils::format("%s:%s:%s", word, n.c_str(), d.c_str());
    sendAnalyticsEvent(e);
    e.name = gx::StringUtils::format("%s:Any%s", word, d.c_str());
    sendAnalyticsEvent(e);
}

} // namespace

// ---- item serialisation

ItemPtr GameData::challengeItemFromValueMap(const gx::ValueMap& d) {
    // Reads field by field, so an incomplete record still loads: a missing key or a wrong type
    // gives the fallback instead of an error.
    auto item = std::make_shared<Item>();
    auto integer = [&](const char* key, int fallback) {
        const gx::Value v = QMUtils::getValueForKey(d, key);
        return QMUtils::isIntegerValue(v) ? QMUtils::getIntegerValue(v) : fallback;
    };
    auto flag = [&](const char* key) {
        const gx::Value v = QMUtils::getValueForKey(d, key);
        return (v.getType() == gx::Value::Type::BOOLEAN || v.getType() == gx::Value::Type::INTEGER) && v.asBool();
    };
    item->type = integer("iifuje1", 0);
    item->subType = integer("iifuje2", 0);
    item->duration = integer("iifuje3", 0);
    // This key lacks the final e of its neighbours. challengeItemToValueMap writes the same
    // spelling, and changing one alone would lose the saved start time.
    const gx::Value start = QMUtils::getValueForKey(d, "iifuj4");
    const double now = getCurrentTime();
    // Caps the start at the present. A start in the future, left by a clock set back, would make
    // the elapsed time negative and stretch the challenge beyond its duration.
    if (start.getType() == gx::Value::Type::DOUBLE || start.getType() == gx::Value::Type::FLOAT ||
        start.getType() == gx::Value::Type::INTEGER)
        item->startTime = std::min(std::trunc(start.asDouble()), now);
    item->target = integer("iifuje5", 0);
    item->progress = integer("iifuje6", 0);
    item->targetsSpawned = integer("iifuje10", 0);
    item->levelsPlayed = integer("iifuje11", 0);
    item->targetsSpawnedLastLevel = integer("iifuje12", 0);
    item->targetsSpawnedThisLevel = integer("iifuje13", 0);
    item->rewardClaimed = flag("iifuje7");
    item->timedOut = flag("iifuje15");
    item->state = integer("iifuje8", 0);
    item->difficulty = integer("iifuje9", 1);
    item->changeLocked = flag("iifuje16");
    item->resultShown = flag("iifuje17");
    return item;
}

// The keys must match those in challengeItemFromValueMap. pendingProgress is not written, so it
// does not survive a reload.
gx::ValueMap GameData::challengeItemToValueMap(const Item& item) {
    gx::ValueMap d;
    d["iifuje1"] = gx::Value(item.type);
    d["iifuje2"] = gx::Value(item.subType);
    d["iifuje3"] = gx::Value(item.duration);
    d["iifuj4"] = gx::Value(item.startTime);
    d["iifuje5"] = gx::Value(item.target);
    d["iifuje6"] = gx::Value(item.progress);
    d["iifuje7"] = gx::Value(item.rewardClaimed);
    d["iifuje8"] = gx::Value(item.state);
    d["iifuje9"] = gx::Value(item.difficulty);
    d["iifuje10"] = gx::Value(item.targetsSpawned);
    d["iifuje11"] = gx::Value(item.levelsPlayed);
    d["iifuje12"] = gx::Value(item.targetsSpawnedLastLevel);
    d["iifuje13"] = gx::Value(item.targetsSpawnedThisLevel);
    d["iifuje15"] = gx::Value(item.timedOut);
    d["iifuje16"] = gx::Value(item.changeLocked);
    d["iifuje17"] = gx::Value(item.resultShown);
    return d;
}

// Makes a detached copy. The history needs one because renewChallenges and changeChallenge
// overwrite the live item in place, which would otherwise alter the archived entry too.
ItemPtr GameData::copyChallengeItem(const Item& item) {
    return std::make_shared<Item>(item);
}

// ---- the record

std::shared_ptr<GameDataForCompetitionInfo> GameData::getCompetitionInfo() {
    loadCompetitionInfo();
    return _competition;
}

ItemPtr GameData::getCurrentChallenge() {
    return getCompetitionInfo()->currentChallenge;
}

// Goes by state 4 alone, not by the clock: a challenge whose time is up still counts as running
// until challengeSecondsLeft moves it to state 3.
ItemPtr GameData::getRunningChallenge() {
    const ItemPtr current = getCurrentChallenge();
    return current && current->state == 4 ? current : nullptr;
}

bool GameData::isChallengeRunning() {
    return getRunningChallenge() != nullptr;
}

namespace {
// The day check: a challenge that is not running and not waiting for its
// reward is replaced once its day has passed.
void dayCheck(GameData& data, GameDataForCompetitionInfo& c) {
    const ItemPtr cur = c.currentChallenge;
    if (cur && (cur->state == 4 || (cur->state == 2 && !cur->rewardClaimed))) return;
    const double midnight = localMidnight();
    // With a period start of Monday 00:00, a check on Monday evening stops here. One at 00:10 on
    // Tuesday goes on, since midnight is now Tuesday 00:00.
    if (c.periodStart >= midnight) return;
    // The failure has to be reported before the renewal, which overwrites the item that cur points
    // to.
    if (cur && cur->state == 3) {
        reportChallenge("ChallengeFailed", *cur);
        ++c.failedCount;
    }
    // Moved first because renewChallenges saves the record, and the saved period must match the
    // new challenge.
    c.periodStart = midnight;
    data.renewChallenges();
}
} // namespace

void GameData::loadCompetitionInfo() {
    if (_competition) return;
    // The record must exist before anything is renewed or saved: both call getCompetitionInfo,
    // which would start this load again and recurse without end if _competition were still null.
    _competition = std::make_shared<GameDataForCompetitionInfo>();
    // Starts the period today so that dayCheck below leaves a newly generated first challenge
    // alone. An earlier value would have it replaced at once.
    _competition->periodStart = localMidnight();
    gx::ValueMap dict = qm::SaveLoadWrapper::loadDictionary(kCompetitionKey);
    // Falls back to the old store when the current one holds nothing; the save at the end then
    // writes the record to the current one.
    if (dict.empty()) dict = getOldSavedValue(kCompetitionKey);
    if (!dict.empty())
        parseCompetitionInfo(dict);
    else
        renewChallenges();
    dayCheck(*this, *_competition);
    noteSaveFailure(saveCompetitionInfo(), "challenges");
}

void GameData::parseCompetitionInfo(const gx::ValueMap& d) {
    // Creating the record here keeps a direct call from setting off a load when renewChallenges
    // asks for it below.
    if (!_competition) _competition = std::make_shared<GameDataForCompetitionInfo>();
    GameDataForCompetitionInfo& c = *_competition;
    auto integer = [&](const char* key) {
        const gx::Value v = QMUtils::getValueForKey(d, key);
        return QMUtils::isIntegerValue(v) ? QMUtils::getIntegerValue(v) : 0;
    };
    c.completedTotal = integer("kijfne7");
    c.completedCount = integer("kijfne9");
    c.failedCount = integer("kijfne10");
    const gx::Value period = QMUtils::getValueForKey(d, "kijfne4");
    const double midnight = localMidnight();
    if (period.getType() == gx::Value::Type::DOUBLE || period.getType() == gx::Value::Type::INTEGER) {
        c.periodStart = std::trunc(period.asDouble());
        // A period start in the future would hold off dayCheck until the clock caught up, so it is
        // pulled back to today's midnight.
        if (c.periodStart > getCurrentTime()) c.periodStart = midnight;
    } else {
        c.periodStart = midnight;
    }
    c.extraCount = integer("kijfne8");
    // The history is read ahead of the current challenge because a missing challenge is generated
    // from this list.
    c.history.clear();
    const gx::Value history = QMUtils::getValueForKey(d, "kijfne5");
    if (history.getType() == gx::Value::Type::VECTOR)
        for (const gx::Value& e : history.asValueVector())
            if (e.getType() == gx::Value::Type::MAP) c.history.push_back(challengeItemFromValueMap(e.asValueMap()));
    c.rank = integer("kijfne11");
    c.rankTotal = integer("kijfne12");
    c.shownRank = integer("kijfne13");
    c.shownRankTotal = integer("kijfne14");
    const gx::Value shown = QMUtils::getValueForKey(d, "kijfne15");
    c.hasShownRank =
        (shown.getType() == gx::Value::Type::BOOLEAN || shown.getType() == gx::Value::Type::INTEGER) && shown.asBool();
    const gx::Value current = QMUtils::getValueForKey(d, "kijfne6");
    if (current.getType() == gx::Value::Type::MAP && !current.asValueMap().empty()) {
        c.currentChallenge = challengeItemFromValueMap(current.asValueMap());
    } else {
        // Cleared first so that renewChallenges has no old item to push into the history.
        c.currentChallenge.reset();
        renewChallenges();
    }
}

gx::ValueMap GameData::competitionInfoValueMap() {
    const GameDataForCompetitionInfo& c = *getCompetitionInfo();
    gx::ValueMap d;
    gx::ValueVector history;
    for (const auto& item : c.history) history.push_back(gx::Value(challengeItemToValueMap(*item)));
    d["kijfne5"] = gx::Value(history);
    // Left out when there is none; parseCompetitionInfo takes the absent key as the sign to
    // generate one.
    if (c.currentChallenge) d["kijfne6"] = gx::Value(challengeItemToValueMap(*c.currentChallenge));
    d["kijfne8"] = gx::Value(c.extraCount);
    d["kijfne7"] = gx::Value(c.completedTotal);
    d["kijfne9"] = gx::Value(c.completedCount);
    d["kijfne10"] = gx::Value(c.failedCount);
    d["kijfne4"] = gx::Value(c.periodStart);
    d["kijfne11"] = gx::Value(c.rank);
    d["kijfne12"] = gx::Value(c.rankTotal);
    d["kijfne13"] = gx::Value(c.shownRank);
    d["kijfne14"] = gx::Value(c.shownRankTotal);
    d["kijfne15"] = gx::Value(c.hasShownRank);
    return d;
}

bool GameData::saveCompetitionInfo() {
    return qm::SaveLoadWrapper::saveDictionary(competitionInfoValueMap(), kCompetitionKey);
}

// ---- lifecycle

double GameData::getSecondsUntilNewChallenges() {
    auto c = getCompetitionInfo();
    // Counts from the period start: six hours into the period this gives 86400 - 21600 = 64800
    // seconds.
    const double left = 86400.0 - (getCurrentTime() - c->periodStart);
    if (left > 0) return left;
    // dayCheck may still keep a running or unclaimed challenge. Later calls then return 0 too and
    // try again.
    dayCheck(*this, *c);
    noteSaveFailure(saveCompetitionInfo(), "challenges");
    return 0.0;
}

// Archives a copy of the current challenge, drops the oldest entries beyond the limit and
// generates a successor from what is left. Archiving comes first so that the outgoing kind and
// result count in the next choice.
void GameData::renewChallenges() {
    GameDataForCompetitionInfo& c = *getCompetitionInfo();
    if (c.currentChallenge) c.history.push_back(copyChallengeItem(*c.currentChallenge));
    while (static_cast<int>(c.history.size()) > _challengeHistoryLimit) c.history.erase(c.history.begin());
    const ItemPtr fresh = generateChallenge(c.history);
    // Overwrites the existing object instead of swapping the pointer, so code that still holds the
    // item from getCurrentChallenge sees the new challenge.
    if (c.currentChallenge)
        *c.currentChallenge = *fresh;
    else
        c.currentChallenge = fresh;
    noteSaveFailure(saveCompetitionInfo(), "challenges");
}

ItemPtr GameData::generateChallenge(const std::vector<ItemPtr>& history) {
    auto item = std::make_shared<Item>();
    item->duration = 3600;
    const double r1 = randomFraction();
    // Difficulty.
    item->difficulty = 1;
    // n counts the entries since the last hard one, newest first. A hard challenge needs a
    // completed newest entry, fewer than two timeouts in the history and n of at least 3. With
    // difficulties 2, 1, 1, 1 from oldest to newest, n is 3 and the chance 30%; an n of 4 gives
    // 60%, and 5 makes it certain.
    if (!history.empty()) {
        int n = 0;
        for (auto it = history.rbegin(); it != history.rend() && (*it)->difficulty != 2; ++it) ++n;
        const auto t = std::count_if(history.begin(), history.end(), [](const ItemPtr& h) { return h->timedOut; });
        if (t < 2 && history.back()->state == 2) {
            if (n >= 5)
                item->difficulty = 2;
            else if (n == 4)
                item->difficulty = randomFraction() < 0.6 ? 2 : 1;
            else if (n == 3)
                item->difficulty = randomFraction() < 0.3 ? 2 : 1;
        }
    }
    // Kind.
    std::vector<int> pool = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14};
    shufflePool(pool);
    const int p = getPlayerLevel();
    // Stands when no kind in the pool passes the tests below, for instance when the history holds
    // them all.
    item->type = 3;
    for (int kind : pool) {
        // A kind still in the history is passed over, so the history limit also sets how long a
        // kind stays away.
        if (std::any_of(history.begin(), history.end(), [kind](const ItemPtr& h) { return h->type == kind; })) continue;
        if (kind == 7 && p < zombieUnlockLevel(160)) continue;
        if (kind == 8 && p < zombieUnlockLevel(180)) continue;
        item->type = kind;
        break;
    }
    // Weapon sub-type.
    if (item->type == 5) {
        std::vector<int> candidates = {4};
        // Pairs of sub-type and equipment id, which must agree with kWeapons. Sub-type 4 has no
        // gate, so the candidate list is never empty and front is valid.
        const std::pair<int, int> gated[] = {{5, 5}, {7, 18}, {6, 7}, {8, 19}, {9, 8}};
        for (const auto& g : gated)
            if (p >= ItemsInfo::itemsInfoWithId(g.second)->unlockLevel) candidates.push_back(g.first);
        shufflePool(candidates);
        item->subType = candidates.front();
    }
    const bool hard = item->difficulty == 2;
    switch (item->type) {
    case 1:
        item->subType = r1 < 0.3 ? 1 : 0;
        item->target = item->subType == 1 ? (hard ? 3 : 2) : (hard ? wholeBetween(10, 12) : wholeBetween(6, 8));
        break;
    case 2:
        item->target = hard ? wholeBetween(13, 15) : wholeBetween(10, 12);
        break;
    case 3:
        item->target = hard ? wholeBetween(16, 18) : wholeBetween(10, 13);
        break;
    case 4:
        item->target = hard ? wholeBetween(12, 15) : wholeBetween(8, 10);
        break;
    case 5:
        if (item->subType == 9)
            item->target = hard ? wholeBetween(12, 18) : wholeBetween(10, 12);
        else if (item->subType == 7)
            item->target = hard ? wholeBetween(7, 8) : wholeBetween(4, 5);
        else
            item->target = hard ? wholeBetween(20, 24) : wholeBetween(12, 18);
        break;
    case 6:
        item->target = hard ? wholeBetween(5, 6) : wholeBetween(3, 4);
        break;
    case 7:
    case 8:
        item->target = hard ? 5 : 3;
        break;
    case 9:
        item->target = hard ? wholeBetween(7, 8) : wholeBetween(5, 6);
        break;
    case 10:
        item->target = hard ? wholeBetween(7, 8) : wholeBetween(4, 6);
        break;
    case 11: {
        // The unit grows with the player level, and an even draw picks the factor. At level 20 a
        // normal challenge asks for 240 * 5 = 1200 or 240 * 6 = 1440 coins.
        const int unit = p > 32 ? 300 : p > 18 ? 240 : 180;
        const bool lower = randomFraction() < 0.5;
        const int factor = hard ? (lower ? 7 : 8) : (lower ? 5 : 6);
        item->target = unit * factor;
        break;
    }
    case 13:
        item->target = hard ? wholeBetween(40, 50) : wholeBetween(25, 30);
        break;
    case 14:
        // Overrides a hard draw: this kind has one target range, and its entry then counts as
        // normal when later difficulties are worked out.
        item->difficulty = 1;
        item->target = wholeBetween(12, 20);
        break;
    default:
        break;
    }
    if (item->type != 1 && item->type != 5) item->subType = 0;
    item->startTime = getCurrentTime();
    item->state = 0;
    const auto& c = *getCompetitionInfo(); // loads the record when nothing has yet
    // With the debug switch on, a player with nothing completed or failed yet, or with an empty
    // history, gets a fixed challenge: type 4, target 5, locked against change.
    if (DebugVariables::getInstance()->challengeListDefault &&
        ((c.completedCount == 0 && c.failedCount == 0) || history.empty())) {
        item->type = 4;
        item->subType = 0;
        item->target = 5;
        item->difficulty = 1;
        item->changeLocked = true;
    }
    return item;
}

void GameData::startChallenge(const ItemPtr& item) {
    if (!item) return;
    loadCompetitionInfo();
    reportChange("ChallengeStarted", *item);
    item->state = 4;
    // Replaces the time set at generation, so the duration runs from the start and not from the
    // moment the challenge was offered.
    item->startTime = getCurrentTime();
    if (item->type == 5) {
        if (const WeaponRow* row = weaponRow(item->subType)) {
            if (const auto equipment = getEquipmentData(row->equipment)) {
                const int stock = weaponStockForTarget(item->subType, item->target);
                // Only tops up: with 8 needed, a stock of 5 becomes 8 and a stock of 10 stays.
                if (equipment->stock < stock) {
                    equipment->stock = stock;
                    equipment->stockTime = getCurrentTime();
                    noteSaveFailure(saveEquipment(), "equipment");
                }
            }
            if (row->secondSlot)
                setSelectedSecondaryEquipment2(row->equipment);
            else
                setSelectedSecondaryEquipment1(row->equipment);
        }
    }
    // Has to follow the state change, because it looks for a current challenge in state 4.
    refreshChallengeFlags();
    noteSaveFailure(saveCompetitionInfo(), "challenges");
}

// Asking for the time can also end the challenge: when none is left it sets state 3 and timedOut,
// without saving. An item not yet started reports its full duration.
int GameData::challengeSecondsLeft(Item& item) {
    if (item.state == 2 || item.state == 3) return 0;
    if (item.state != 4) return item.duration;
    // Elapsed time is rounded up: 10.2 seconds out of 3600 leave 3589, and at 3599.5 seconds the
    // challenge is already over.
    const int left = item.duration - static_cast<int>(std::ceil(getCurrentTime() - item.startTime));
    if (left < 1) {
        item.state = 3;
        item.timedOut = true;
        return 0;
    }
    return left;
}

void GameData::setItemProgress(Item& item, int value) {
    if (value < 0) return;
    item.progress = std::min(value, item.target);
    // The test for state 2 keeps a repeated call from reporting completion twice. The level in
    // play is added here because countChallengeLevelEnd finds no running challenge afterwards and
    // will not count it.
    if (value >= item.target && item.state != 2) {
        ++item.levelsPlayed;
        reportChallenge("ChallengeCompleted", item);
    }
    if (value >= item.target) item.state = 2;
}

void GameData::addProgressToItem(Item& item, int amount) {
    if (amount < 0) return;
    // Saturates because an overflowing sum could turn negative, and setItemProgress ignores
    // negative values.
    setItemProgress(item, QMUtils::saturatingAdd(item.progress, amount));
}

// Takes progress only for the exact type and sub-type of the running challenge. The call to
// challengeSecondsLeft turns late progress away and expires the item in the same step.
void GameData::addChallengeProgress(int amount, int type, int subType) {
    const ItemPtr running = getRunningChallenge();
    if (!running || running->type != type || running->subType != subType) return;
    if (challengeSecondsLeft(*running) < 1) return;
    addProgressToItem(*running, amount);
    // Collects the raw amount, not the capped one: at 8 of 10, adding 5 leaves progress at 10 but
    // raises pendingProgress by 5.
    if (amount > 0) running->pendingProgress = QMUtils::saturatingAdd(running->pendingProgress, amount);
    // The item was in state 4 on entry, so state 2 here means this very call completed it, and the
    // totals rise once per challenge.
    if (running->state == 2) {
        ++_competition->completedTotal;
        ++_competition->completedCount;
    }
    noteSaveFailure(saveCompetitionInfo(), "challenges");
}

bool GameData::runningChallengeMatches(int type, int subType) {
    const ItemPtr running = getRunningChallenge();
    return running && running->type == type && running->subType == subType;
}

// Counts spawned targets for the whole challenge and for the present level. Unlike
// addChallengeProgress, it does not look at the time left.
void GameData::addChallengeTargetsSpawned(int amount, int type, int subType) {
    if (!runningChallengeMatches(type, subType)) return;
    const ItemPtr running = getRunningChallenge();
    running->targetsSpawned = QMUtils::saturatingAdd(running->targetsSpawned, amount);
    running->targetsSpawnedThisLevel = QMUtils::saturatingAdd(running->targetsSpawnedThisLevel, amount);
    noteSaveFailure(saveCompetitionInfo(), "challenges");
}

void GameData::countChallengeLevelEnd() {
    const ItemPtr running = getRunningChallenge();
    if (!running) return;
    ++running->levelsPlayed;
    running->targetsSpawnedLastLevel = running->targetsSpawnedThisLevel;
    running->targetsSpawnedThisLevel = 0;
    noteSaveFailure(saveCompetitionInfo(), "challenges");
}

// Marks the reward as claimed but pays nothing out itself; a second call for the same item returns
// at once.
void GameData::claimChallengeReward(const ItemPtr& item) {
    if (!item || item->rewardClaimed) return;
    loadCompetitionInfo();
    // Set before dayCheck, which holds on to a completed challenge until it is claimed. If
    // midnight has passed, the claim brings the next challenge at once, and the current item is
    // overwritten with it.
    item->rewardClaimed = true;
    dayCheck(*this, *_competition);
    noteSaveFailure(saveCompetitionInfo(), "challenges");
}

void GameData::changeChallenge(const ItemPtr& item) {
    if (!item) return;
    loadCompetitionInfo();
    GameDataForCompetitionInfo& c = *_competition;
    // State 1 goes into the archived copy, so generateChallenge finds no completed newest entry
    // and the replacement has normal difficulty. The old kind, now in the history, is passed over
    // in the draw.
    item->state = 1;
    c.history.push_back(copyChallengeItem(*item));
    while (static_cast<int>(c.history.size()) > _challengeHistoryLimit) c.history.erase(c.history.begin());
    // Reported while the item still describes the old challenge, which the next statement
    // overwrites.
    reportChange("ChallengeChanged", *item);
    *item = *generateChallenge(c.history);
    item->state = 1;
    item->changeLocked = true;
    noteSaveFailure(saveCompetitionInfo(), "challenges");
}

void GameData::markChallengeResultShown() {
    getCurrentChallenge()->resultShown = true;
    noteSaveFailure(saveCompetitionInfo(), "challenges");
}

void GameData::debugAddChallengeProgress() {
    // Goes around addChallengeProgress, so the time left is not tested, the completed totals do
    // not move and nothing is saved here.
    if (const ItemPtr running = getRunningChallenge()) addProgressToItem(*running, 1);
}

void GameData::setCompetitionRank(int rank, int total) {
    GameDataForCompetitionInfo& c = *getCompetitionInfo();
    // Holds the rank last shown while newer ones arrive, until markCompetitionRankShown. After 50
    // was shown, updates to 40 and 30 leave shownRank at 50 and rank at 30. A held rank or total
    // of 0 is replaced by the value from before the update.
    if (!c.hasShownRank || c.shownRank == 0 || c.shownRankTotal == 0) {
        c.shownRank = c.rank;
        c.shownRankTotal = c.rankTotal;
        c.hasShownRank = true;
    }
    c.rank = rank;
    c.rankTotal = total;
    noteSaveFailure(saveCompetitionInfo(), "challenges");
}

void GameData::markCompetitionRankShown() {
    GameDataForCompetitionInfo& c = *getCompetitionInfo();
    // Releases the hold, so the next setCompetitionRank takes the rank just shown as its new base.
    c.hasShownRank = false;
    c.shownRank = c.rank;
    c.shownRankTotal = c.rankTotal;
    noteSaveFailure(saveCompetitionInfo(), "challenges");
}

// Rebuilds the cached flags from the running challenge, with -3 standing for no weapon challenge.
// Clearing first means the early return leaves nothing behind from a former challenge.
void GameData::refreshChallengeFlags() {
    _challengeFlags.fill(false);
    _weaponChallengeEquipment = -3;
    const ItemPtr running = getRunningChallenge();
    if (!running) return;
    // The type can come from saved data, so the range is tested before it is used as an index.
    if (running->type >= 1 && running->type <= 14) _challengeFlags[running->type] = true;
    if (running->type == 5)
        if (const WeaponRow* row = weaponRow(running->subType)) _weaponChallengeEquipment = row->equipment;
}

int GameData::getWeaponChallengeEquipment() {
    // The cache is not cleared when a challenge ends, so the running state is tested first;
    // otherwise the weapon of a finished challenge would still be reported.
    return isChallengeRunning() ? _weaponChallengeEquipment : -3;
}

bool GameData::isChallengeTypeRunning(int type) {
    return isChallengeRunning() && type >= 1 && type <= 14 && _challengeFlags[type];
}

// ---- presentation

std::string GameData::challengeShortTitle(const Item& item) {
    // Sub-type 9 gets no short title, though challengeTitle and challengeDescription still look up
    // theirs.
    if (item.type == 5 && item.subType == 9) return "";
    return challengeText(item, "TEXT_CHALLENGE_SHORT_TITLE_");
}

std::string GameData::challengeTitle(const Item& item) {
    return challengeText(item, "TEXT_CHALLENGE_TITLE_");
}

std::string GameData::challengeDescription(const Item& item) {
    return challengeText(item, "TEXT_CHALLENGE_DESCRIPTION_");
}

std::string GameData::challengeIconFileName(const Item& item) {
    // Unknown values still give a file name: the harpoon icon for a weapon sub-type, the empty
    // image for a type.
    switch (item.type) {
    case 1:
        return item.subType == 1 ? "challenge_icon_multicatch_3.png" : "challenge_icon_multicatch_2.png";
    case 2:
        return "challenge_icon_hazards.png";
    case 3:
        return "challenge_icon_headshots.png";
    case 4:
        return "challenge_icon_break_armors.png";
    case 5:
        switch (item.subType) {
        case 4:
            return "challenge_icon_equipment_netgun.png";
        case 5:
            return "challenge_icon_equipment_tranquilizer.png";
        case 6:
            return "challenge_icon_equipment_teslagun.png";
        case 7:
            return "challenge_icon_equipment_trap.png";
        case 8:
            return "challenge_icon_equipment_teslatrap.png";
        case 9:
            return "challenge_icon_equipment_freezergun.png";
        default:
            return "challenge_icon_equipment_harpoon.png";
        }
    case 6:
        return "challenge_icon_perfect_hunt.png";
    case 7:
        return "challenge_icon_catch_small_zombies.png";
    case 8:
        return "challenge_icon_catch_big_zombies.png";
    case 9:
        return "challenge_icon_get_stunned.png";
    case 10:
        return "challenge_icon_nail_zombies.png";
    case 11:
        return "challenge_icon_collect_coins.png";
    case 12:
        return "challenge_icon_collect_parts.png";
    case 13:
        return "challenge_icon_scare_zombies.png";
    case 14:
        return "challenge_icon_feed_brains.png";
    default:
        return "empty_general_hud.png";
    }
}

std::string GameData::challengeAnalyticsName(const Item& item) {
    static const char* const kNames[15] = {"Undefined", "",        "Animals",      "Headshots",  "Armor",
                                           "",          "Perfect", "SmallZombies", "BigZombies", "Stun",
                                           "Nail",      "Coins",   "Parts",        "Scare",      "Brains"};
    // Types 1 and 5 are answered before kNames is read, hence the blank entries at those indexes.
    if (item.type == 1) return item.subType == 1 ? "Triple" : "Double";
    if (item.type == 5) {
        // Indexed by sub-type minus 4, so sub-type 7 gives entry 3, NormalTrap. Inside this block
        // the name hides the file-level kWeapons.
        static const char* const kWeapons[6] = {"Net",        "Tranquilizer", "TeslaGun",
                                                "NormalTrap", "TeslaTrap",    "Undefined"};
        return item.subType >= 4 && item.subType <= 9 ? kWeapons[item.subType - 4] : "Undefined";
    }
    return item.type >= 2 && item.type <= 14 ? kNames[item.type] : "Undefined";
}

std::string GameData::challengeDifficultyName(const Item& item) {
    return item.difficulty == 2 ? "Hard" : "Normal";
}
