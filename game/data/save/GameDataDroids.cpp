/*
 * Keeps the player's droids in two lists, normal (kind 100) and boss (kind 1000), and works out
 * how long their searches still run. The lists are loaded on first use, from the current save or
 * else from the old one, and addDroid saves them again after a purchase. A droid's radarLevel is
 * also the theme it searches, and the droids of a theme share one clock, kept as searchStart and
 * searchCredit in the general info record. The timing methods compare that clock with
 * droidSearchTime, so the time left is worked out afresh at each call.
 */
#include "engine/base/Log.h"
#include "game/core/shell/Analytics.h"
#include "game/core/shell/Clock.h"
#include "game/core/shell/QMUtils.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/data/save/OldData.h"
#include "game/core/shell/QMNSUD.h"
#include "game/core/shell/SaveLoadWrapper.h"
#include "game/catalogues/worldmap/DroidInfo.h"

#include <algorithm>
#include <cmath>

namespace {
// One string serves as the name of the saved dictionary, as the key of the array inside it and as
// the key of the old save. Changing it would cut players off from their saved droids.
const char kDroidKey[] = "gjejncjfheh";

// A droid's number follows from its kind and its place in the kind's list:
// normal droids 1, 2, 3 ..., boss droids 1001, 1002 .... The lists only grow
// at their ends and are saved in order, so a droid has the same number when
// it is bought and after every later load, whatever was bought in between.
int droidNumberFor(int kind, size_t index) {
    return (kind == 1000 ? 1001 : 1) + static_cast<int>(index);
}

// The lowest player level at which a radar level is accepted on load. These are the same steps
// that addDroid uses (18, 32, 46, 68), so the two must change together.
int levelNeededForRadar(int level) {
    switch (level) {
    case 0:
        return 1;
    case 1:
        return 18;
    case 2:
        return 32;
    case 3:
        return 46;
    default:
        return 68;
    }
}

// Landing positions count only in floating form; a position stored as an integer is treated like a
// missing one and becomes 0.
bool gameDataDroidsIsNumber(const gx::Value& v) {
    return v.getType() == gx::Value::Type::FLOAT || v.getType() == gx::Value::Type::DOUBLE;
}
} // namespace

// The search time depends on kind, so kind must be set before this is called. The stored time is a
// snapshot for the player's level at this moment and does not follow later level changes by
// itself.
void GameDataForDroids::setRadarLevel(int level) {
    radarLevel = level;
    searchTime = GameData::getInstance()->droidSearchTime(kind, level);
}

// The flag _loadingDroids stops a second pass. Loading can call addDroid, which calls loadDroids
// again directly and through getDroidCount; with the lists still empty, that would start the load
// over without end.
void GameData::loadDroids() {
    if (!_normalDroids.empty() || !_bossDroids.empty() || _loadingDroids) return;
    _loadingDroids = true;
    const gx::ValueMap dict = qm::SaveLoadWrapper::loadDictionary(kDroidKey);
    const auto it = dict.find(kDroidKey);
    // A saved array that is present but empty counts as no save, so the old save is tried next. If
    // that is empty too, the player gets one normal droid that has not landed.
    if (it != dict.end() && it->second.getType() == gx::Value::Type::VECTOR && !it->second.asValueVector().empty()) {
        parseDroidArray(it->second.asValueVector());
    } else {
        const gx::ValueVector old = getOldSavedArray(kDroidKey);
        if (!old.empty())
            parseDroidArray(old);
        else if (_normalDroids.empty())
            addDroid(100, false);
    }
    _loadingDroids = false;
}

void GameData::parseDroidArray(const gx::ValueVector& array) {
    _normalDroids.clear();
    _bossDroids.clear();
    // The caps follow this record set's own player level: a restored
    // profile brings its level with it.
    const int playerLevel = getPlayerLevel();
    const int maxNormal = DroidInfo::droidCountForKind(100, playerLevel);
    const int maxBoss = DroidInfo::droidCountForKind(1000, playerLevel);
    for (const gx::Value& element : array) {
        // Damaged elements and droids above the cap are skipped one by one and the rest still
        // load. Numbers come from the size of the list built so far, so skipped elements leave no
        // gaps.
        if (element.getType() != gx::Value::Type::MAP) continue;
        const gx::ValueMap& e = element.asValueMap();
        const gx::Value kindValue = QMUtils::getValueForKey(e, "gfjgnr1");
        const int kind = kindValue.isNull() ? 100 : QMUtils::getIntegerValue(kindValue);
        if (kind == 100 && static_cast<int>(_normalDroids.size()) >= maxNormal) continue;
        if (kind == 1000 && static_cast<int>(_bossDroids.size()) >= maxBoss) continue;
        if (kind != 100 && kind != 1000) {
            gx::logAt(gx::LogLevel::Warning, "droids: a saved droid of unknown kind %d is left out", kind);
            continue;
        }
        auto droid = std::make_shared<GameDataForDroids>();
        DroidList& list = kind == 1000 ? _bossDroids : _normalDroids;
        droid->droidId = droidNumberFor(kind, list.size());
        droid->kind = kind;
        const gx::Value radar = QMUtils::getValueForKey(e, "gfjgnr11");
        int level = QMUtils::isIntegerValue(radar) ? QMUtils::getIntegerValue(radar) : 0;
        // A radar level the player has not reached falls to 0, not to the best one allowed: radar
        // 3 needs level 46, so at player level 40 the droid starts again on theme 0.
        if (playerLevel < levelNeededForRadar(level)) level = 0;
        droid->setRadarLevel(level);
        droid->droidType = 0;
        const gx::Value landed = QMUtils::getValueForKey(e, "gfjgnr5");
        droid->landed =
            (landed.getType() == gx::Value::Type::INTEGER || landed.getType() == gx::Value::Type::BOOLEAN) &&
            landed.asBool();
        const gx::Value state = QMUtils::getValueForKey(e, "gfjgnr6");
        droid->state = state.isNull() ? 3 : QMUtils::getIntegerValue(state);
        const gx::Value x = QMUtils::getValueForKey(e, "gfjgnr7");
        const gx::Value y = QMUtils::getValueForKey(e, "gfjgnr8");
        droid->landingX = gameDataDroidsIsNumber(x) ? std::clamp(x.asFloat(), 0.0f, 1.0f) : 0.0f;
        droid->landingY = gameDataDroidsIsNumber(y) ? std::clamp(y.asFloat(), 0.0f, 1.0f) : 0.0f;
        list.push_back(droid);
    }
    // The array may have held no usable normal droid. The player must own at least one, since
    // writeDroidArray takes an empty normal list as a sign that nothing is loaded.
    if (_normalDroids.empty()) addDroid(100, false);
}

// Normal droids are written before boss droids, each list in its own order. parseDroidArray
// numbers droids by position, so this order is what keeps the numbers stable. The droidId itself
// is not saved.
gx::ValueVector GameData::writeDroidArray() {
    if (_normalDroids.empty()) loadDroids();
    gx::ValueVector array;
    for (const DroidList* list : {&_normalDroids, &_bossDroids}) {
        for (const auto& d : *list) {
            gx::ValueVector points;
            for (const auto& p : d->points) {
                // Each point is flattened into two neighbouring values: the pairs (a, b) and (c,
                // d) become a, b, c, d.
                points.push_back(gx::Value(p.first));
                points.push_back(gx::Value(p.second));
            }
            gx::ValueMap e;
            e["gfjgnr1"] = gx::Value(d->kind);
            e["gfjgnr11"] = gx::Value(d->radarLevel);
            e["gfjgnr2"] = gx::Value(d->droidType);
            e["gfjgnr5"] = gx::Value(d->landed);
            e["gfjgnr6"] = gx::Value(d->state);
            e["gfjgnr7"] = gx::Value(d->landingX);
            e["gfjgnr8"] = gx::Value(d->landingY);
            e["gfjgnr9"] = gx::Value(std::move(points));
            e["gfjgnr10"] = gx::Value(gx::ValueVector());
            array.push_back(gx::Value(std::move(e)));
        }
    }
    return array;
}

bool GameData::saveDroids() {
    gx::ValueMap dict;
    dict[kDroidKey] = gx::Value(writeDroidArray());
    return qm::SaveLoadWrapper::saveDictionary(dict, kDroidKey);
}

int GameData::getDroidCount(int kind) {
    loadDroids();
    if (kind == 100) return static_cast<int>(_normalDroids.size());
    if (kind == 1000) return static_cast<int>(_bossDroids.size());
    if (kind == 0) return static_cast<int>(_normalDroids.size() + _bossDroids.size());
    return 0;
}

// The returned list is a copy, but its pointers lead to the stored droids, so a change made
// through them changes the game data. Adding to the copy adds no droid. Kinds other than 0 and 100
// get the boss list.
GameData::DroidList GameData::getDroids(int kind) {
    loadDroids();
    if (kind == 100) return _normalDroids;
    if (kind == 0) {
        DroidList all = _normalDroids;
        all.insert(all.end(), _bossDroids.begin(), _bossDroids.end());
        return all;
    }
    return _bossDroids;
}

int GameData::countDroidsOfType(int theme, int kind) {
    // Unknown kinds must be stopped here, because getDroids would answer them with the boss
    // droids.
    if (kind != 0 && kind != 100 && kind != 1000) return 0;
    int n = 0;
    for (const auto& d : getDroids(kind))
        if (d->radarLevel == theme) ++n;
    return n;
}

int GameData::maxDroidCount(int kind) {
    return DroidInfo::droidCountForKind(kind, kind == 1000 ? getPlayerLevel() : 0);
}

float GameData::droidSearchTime(int kind, int area) {
    // The accessory shortens the search for boss droids only, while the month card is passed on
    // for either kind.
    const float bossCut = kind == 1000 ? getAccessoryDroidSearchBonus() : 0.0f;
    const bool monthCard = QMNSUD::getBool(QMNSUD::getInstance(), "isBuyMonth");
    return DroidInfo::searchTimeForDroid(kind, area, getPlayerLevel(), bossCut, monthCard);
}

void GameData::addDroid(int kind, bool landed) {
    loadDroids();
    // The count before the purchase, so the new droid is number n + 1. The first droid of a kind
    // is not tracked, the second is tracked without a price, and later ones with both.
    const int n = getDroidCount(kind);
    if (n >= maxDroidCount(kind)) return;
    if (n > 1) {
        trackDronePurchase(DroidInfo::priceForDroid(kind, n), n + 1, kind == 1000);
        trackDroidBought(n + 1);
    } else if (n == 1) {
        trackDroidBought(n + 1);
    }
    auto droid = std::make_shared<GameDataForDroids>();
    droid->kind = kind;
    const int p = getPlayerLevel();
    int radar;
    // The player's level alone gives the radar below the top one for that range, and the flag adds
    // the last step. At level 40 the droid gets radar 1, or 2 once "jjdibdsf22" is done.
    if (p >= 68)
        radar = hasDoneFlag("jjdibdsf36") ? 4 : 3;
    else if (p >= 46)
        radar = hasDoneFlag("jjdibdsf26") ? 3 : 2;
    else if (p >= 32)
        radar = hasDoneFlag("jjdibdsf22") ? 2 : 1;
    else
        radar = p >= 18 && hasDoneFlag("jjdibdsf13") ? 1 : 0;
    droid->setRadarLevel(radar);
    if (landed) {
        droid->landed = true;
        droid->state = 1;
    }
    // The number must be taken before the push, while the list size is still the new droid's
    // index.
    droid->droidId = droidNumberFor(kind, kind == 1000 ? _bossDroids.size() : _normalDroids.size());
    if (kind == 100) _normalDroids.push_back(droid);
    if (kind == 1000) _bossDroids.push_back(droid);
    noteSaveFailure(saveDroids(), "droids");
}

std::shared_ptr<GameDataForDroids> GameData::findDroidById(int id) {
    for (const auto& d : getDroids(0))
        if (d->droidId == id) return d;
    return nullptr;
}

int GameData::getMaxDroidId() {
    int maxId = 0;
    for (const DroidList* list : {&_normalDroids, &_bossDroids})
        for (const auto& d : *list) maxId = std::max(maxId, d->droidId);
    return maxId;
}

int GameData::countIdleDroidsOnTheme(int theme) {
    int n = 0;
    for (const auto& d : getDroids(100))
        if (d->radarLevel == theme && !d->landed) ++n;
    return n;
}

// An empty list would answer true, but loading puts at least one normal droid there.
bool GameData::areAllNormalDroidsLanded() {
    for (const auto& d : getDroids(100))
        if (!d->landed) return false;
    return true;
}

// Any landed droid, boss droids included, asks for attention at once. Otherwise the normal search
// that ends first decides.
bool GameData::needsDroidAttention() {
    for (const auto& d : getDroids(0))
        if (d->landed) return true;
    const auto next = getNextDroidSearch();
    return next && (next->zombiesFound || next->secondsLeft <= 0);
}

// Seconds the theme has been searched, with credit counted as time already served: start 1000, now
// 1090 and credit 30 give 120. A clock set back counts as 0 instead of taking time away. The
// bounds match the five entries of the clock arrays.
double GameData::themeSearchElapsed(int theme) {
    if (theme < 0 || theme > 4) return 0.0;
    const auto info = getGeneralInfo();
    return std::max(getCurrentTime() - info->searchStart[theme], 0.0) + info->searchCredit[theme];
}

// Returns null if no droid of this kind is on the theme. One landed droid is enough to report
// zombies found, whatever the clock says.
std::shared_ptr<DroidSearchInfo> GameData::getDroidSearchInfo(int kind, int theme) {
    int n = 0;
    int m = 0;
    for (const auto& d : getDroids(kind)) {
        if (d->radarLevel != theme) continue;
        ++n;
        if (d->landed) ++m;
    }
    auto info = DroidSearchInfo::create(kind, theme, droidSearchTime(kind, theme));
    if (m >= 1) {
        info->zombiesFound = true;
        return info;
    }
    if (n == 0) return nullptr;
    const double d = droidSearchTime(kind, theme);
    const double e = themeSearchElapsed(theme);
    if (d <= e)
        info->zombiesFound = true;
    else
        info->secondsLeft = static_cast<int>(std::ceil(d - e));
    return info;
}

std::shared_ptr<DroidSearchInfo> GameData::getNextDroidSearch() {
    std::shared_ptr<DroidSearchInfo> best;
    int fewest = 99999999;
    // Themes are tried from the highest down, and a finished one is returned at once. Among
    // running searches the strict comparison lets the higher theme win a tie: with 120 seconds
    // left on both 2 and 0, theme 2 is returned.
    for (int theme = 4; theme >= 0; --theme) {
        const auto info = getDroidSearchInfo(100, theme);
        if (!info) continue;
        if (info->zombiesFound) return info;
        if (info->secondsLeft < fewest) {
            fewest = info->secondsLeft;
            best = info;
        }
    }
    return best;
}

// Searches of a theme are counted one after another, one for each droid not landed. With three
// droids, one landed, a search time of 600 and 100 seconds elapsed, k is 2 and rest is 500, so 600
// + 500 = 1100 seconds remain. At 700 elapsed k is 1, rest is 500, and the answer is 500.
int GameData::secondsUntilThemeSearchesEnd(int theme) {
    int n = 0;
    int m = 0;
    for (const auto& d : getDroids(0)) {
        if (d->radarLevel != theme) continue;
        ++n;
        if (d->landed) ++m;
    }
    if (n == 0 || n == m) return 0;
    const double big = droidSearchTime(100, theme);
    if (big <= 0) return 0;
    const double e = themeSearchElapsed(theme);
    const int k = n - m - static_cast<int>(std::floor(e / big));
    if (k < 1) return 0;
    const long long d = static_cast<long long>(big);
    const long long eWhole = std::llround(e);
    // A search time below one second becomes 0 as a whole number, and the remainder by 0 must not
    // be taken.
    const double rest = d == 0 ? static_cast<double>(d - eWhole) : static_cast<double>(d - (eWhole % d));
    return std::max(0, static_cast<int>(std::lround(big * (k - 1) + rest)));
}

// Themes run side by side, so the longest one decides. The 60 extra seconds are added only while
// something is still running.
int GameData::secondsUntilAllDroidSearchesEnd(bool withMargin) {
    int largest = 0;
    for (int theme = 0; theme < 5; ++theme) largest = std::max(largest, secondsUntilThemeSearchesEnd(theme));
    return withMargin && largest > 0 ? largest + 60 : largest;
}

// Finishes the search on the highest theme that has a normal droid not landed, with theme 4 open
// from level 68 and theme 3 from 46. Setting the credit to the full search time makes
// themeSearchElapsed reach it at once, whatever the start.
void GameData::completeDroidSearchNow() {
    const int p = getPlayerLevel();
    int theme = -1;
    if (p >= 46) {
        if (countIdleDroidsOnTheme(4) > 0 && p >= 68)
            theme = 4;
        else if (countIdleDroidsOnTheme(3) > 0)
            theme = 3;
    }
    for (int t = 2; theme < 0 && t >= 0; --t)
        if (countIdleDroidsOnTheme(t) > 0) theme = t;
    if (theme < 0) return;
    getGeneralInfo()->searchCredit[theme] = droidSearchTime(100, theme);
}

void GameData::prepareFirstDroidSearch() {
    loadDroids();
    auto info = getGeneralInfo();
    // With the start set to now, the elapsed time is the full search time less 7, so the first
    // search ends 7 seconds from here.
    info->searchCredit[0] = droidSearchTime(100, 0) - 7.0;
    info->searchStart[0] = getCurrentTime();
    if (_normalDroids.empty()) addDroid(100, false);
    // Cuts the list to the first normal droid; boss droids stay. The check above comes first
    // because resizing an empty list would put a null pointer in it.
    _normalDroids.resize(1);
    _normalDroids[0]->landed = false;
    _normalDroids[0]->state = 0;
    _normalDroids[0]->points.clear();
}
