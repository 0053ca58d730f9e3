/*
 * Runs the life cycle and clock of the single saved-state object, and holds the lookup rules that
 * other code shares. The first getInstance call creates the object and init prepares the save
 * files, loads the miscellaneous record and registers the background listeners and the frame
 * callback. From then on update turns clock differences into play minutes, which are counted and
 * saved, and into calls of the hourly and once-a-second hooks. The remaining functions are static:
 * they translate item keys and ids, supply reward and range tables, and write or read date texts.
 */
#include "game/data/save/GameData.h"

#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "game/catalogues/equipment/AccessoryInfo.h"
#include "game/catalogues/equipment/ItemsInfo.h"
#include "game/core/shell/Analytics.h"
#include "game/core/shell/Clock.h"
#include "game/core/shell/GameEvents.h"
#include "game/core/shell/GameUtils.h"
#include "game/data/save/GameDataRecords.h"
#include "game/core/shell/SaveLoadWrapper.h"
#include "game/core/shell/DebugVariables.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <unordered_map>

namespace {

std::shared_ptr<GameData> s_instance;
// init reads this once into _storeAvailable, so the answer has to be set before the first
// getInstance call to count there.
bool s_paymentsAllowed = false;

// The digits in a key are not its id: "gndjguue3" is 4, and no entry has id 3. Look items up here
// rather than parsing the name.
const std::pair<const char*, int> kEquipmentKeys[] = {
    {"gndjguue1", 0},  {"gndjguue2", 1},   {"gndjguue9", 2},  {"gndjguue3", 4},   {"gndjguue4", 5},
    {"gndjguue8", 7},  {"gndjguue12", 8},  {"gndjguue6", 15}, {"gndjguue14", 16}, {"gndjguue13", 17},
    {"gndjguue5", 18}, {"gndjguue10", 19}, {"gndjguue7", 20}, {"gndjguue11", 21}, {"gndjguue19", 22},
};

// Key digits and ids drift apart from "hdjvnngj17", which is 16. Entry 0 shares its id with the
// answer for an unknown key.
const std::pair<const char*, int> kAccessoryKeys[] = {
    {"hdjvnngj0", 0},   {"hdjvnngj2", 1},   {"hdjvnngj1", 2},   {"hdjvnngj3", 3},   {"hdjvnngj4", 4},
    {"hdjvnngj5", 5},   {"hdjvnngj6", 6},   {"hdjvnngj7", 7},   {"hdjvnngj8", 8},   {"ACCESSORY_ID_SCARF", 9},
    {"hdjvnngj10", 10}, {"hdjvnngj11", 11}, {"hdjvnngj12", 12}, {"hdjvnngj13", 13}, {"hdjvnngj14", 14},
    {"hdjvnngj15", 15}, {"hdjvnngj17", 16}, {"hdjvnngj18", 17}, {"hdjvnngj19", 18}, {"hdjvnngj20", 19},
    {"hdjvnngj21", 20}, {"hdjvnngj22", 21}, {"vkjvnngj1", 22},  {"vkjvnngj2", 23},  {"vkjvnngj3", 24},
    {"hdjvnngj23", 25}, {"hdjvnngj24", 26}, {"hdjvnngj25", 27}, {"hdjvnngj26", 28},
};

locale_t cLocale() {
    // Created on first use and kept for the whole run, so date texts do not change with the user's
    // language.
    static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return c;
}

} // namespace

std::shared_ptr<GameData> GameData::getInstance() {
    if (!s_instance) {
        // The pointer is stored before init runs, so a getInstance call made during init gets this
        // same object instead of starting a second one.
        s_instance = std::shared_ptr<GameData>(new GameData());
        s_instance->init();
    }
    return s_instance;
}

void GameData::destroyInstance() {
    // Only this reference is dropped; a caller still holding the shared pointer keeps the old
    // object, and its frame callback, alive.
    s_instance.reset();
}

bool GameData::hasInstance() {
    return s_instance != nullptr;
}

void GameData::setPaymentsAllowed(bool allowed) {
    s_paymentsAllowed = allowed;
}

GameData::GameData() = default;

GameData::~GameData() {
    // The frame callback and both listeners capture a bare this, so they must be gone before the
    // object is.
    if (gx::Scheduler* scheduler = gx::Scheduler::peekMainThreadScheduler()) scheduler->unscheduleAllForTarget(this);
    _listeners.clear();
}

void GameData::init() {
    // A restore that a kill interrupted lands whole, or not at all.
    qm::SaveLoadWrapper::finishInterruptedTransaction();
    // An atomic save interrupted by a crash leaves its temporary file behind.
    const int leftovers = qm::SaveLoadWrapper::removeLeftoverTemporaries();
    if (leftovers > 0) gx::log("removed %d unfinished save files", leftovers);
    buildMachineKeyMap();
    loadMiscData();
    _listeners.push_back(
        QMUtils::addCustomEventListenerCallWithVoid("DID_ENTER_BACKGROUND", [this] { onEnterBackground(); }));
    _listeners.push_back(
        QMUtils::addCustomEventListenerCallWithVoid("DID_ENTER_FOREGROUND", [this] { onEnterForeground(); }));
    (void)randomInt();
    _storeAvailable = s_paymentsAllowed && !DebugVariables::getInstance()->storeRequestsDisabled;
    gx::Scheduler::getMainThreadScheduler()->schedulePerFrame([this](float dt) { update(dt); }, this, -1, false);
    // Set last, so loading time is not counted as play; left at 0, the first frame would take the
    // whole clock reading as elapsed time.
    _lastTickTime = getCurrentTime();
}

void GameData::setOnlineHooks(std::function<void()> hourly, std::function<void()> everySecond) {
    _hourlyHook = std::move(hourly);
    _secondHook = std::move(everySecond);
}

void GameData::onEnterBackground() {
    _inBackground = true;
}

void GameData::onEnterForeground() {
    _inBackground = false;
    // Restarting the clock here keeps the time spent suspended out of the next frame's difference.
    _lastTickTime = getCurrentTime();
}

void GameData::update(float) {
    const double now = getCurrentTime();
    // A clock set back gives no negative play time.
    const double d = std::max(0.0, now - _lastTickTime);
    _lastTickTime = now;
    // Frames that still run in the background count no play time, but the
    // once-a-second tick goes on: the server requests waiting there must
    // still time out.
    if (!_inBackground) _minuteAccumulator = static_cast<float>(_minuteAccumulator + d);
    _secondAccumulator = static_cast<float>(_secondAccumulator + d);
    if (!_inBackground && _minuteAccumulator > 60.0f) {
        // Subtracting keeps the remainder, and one call counts at most one minute: 150 seconds at
        // once leave 90, then 30 on the next frame, giving two minutes in all.
        _minuteAccumulator -= 60.0f;
        countPlayMinute();
        const int before = _hourCounter++;
        if (before >= 60) {
            if (_hourlyHook) _hourlyHook();
            _hourCounter -= 60;
        }
    }
    if (_secondAccumulator > 1.0f) {
        // A backlog is worked off one call per frame: 3.5 seconds become three hook calls over
        // three frames.
        _secondAccumulator -= 1.0f;
        if (_secondHook) _secondHook();
    }
}

void GameData::countPlayMinute() {
    if (_inBackground) return;
    std::shared_ptr<GameDataForMiscData> misc = getMiscData();
    const int c = ++misc->playMinutes;
    // Milestones thin out as play grows: minutes 1 to 5, then 10, 15 up to 30, then 45, 60 up to
    // 120. After that only full hours count, from 3 (minute 180) to 100.
    if (c <= 5 || (c <= 30 && c % 5 == 0) || (c >= 31 && c <= 120 && c % 15 == 0)) {
        trackPlayMinutesMilestone(c);
    } else if (c > 120 && c % 60 == 0) {
        const int h = static_cast<int>(std::lround(c / 60.0));
        if (h <= 100) trackPlayHoursMilestone(h);
    }
    // Saved every minute, milestone or not, so a crash loses little play time.
    noteSaveFailure(saveMiscData(), "misc");
}

void GameData::noteSaveFailure(bool saved, const char* record) {
    // The record stays in memory and is written again with its next change.
    if (!saved) gx::logAt(gx::LogLevel::Warning, "the %s record could not be saved", record);
}

int GameData::getLevelCoinAmount(int kind) {
    const int n = kind;
    if (n < 1 || n > 41) return 10;
    if (n <= 5) return 20;
    static const int kSixToTwentyOne[] = {10, 20, 0, 10, 10, 10, 20, 10, 10, 20, 10, 10, 40, 10, 60, 80};
    // Kind 6 is entry 0, so kind 8 is worth 0 and kind 21 is worth 80.
    if (n <= 21) return kSixToTwentyOne[n - 6];
    static const int kRun[] = {40, 60, 80, 100, 120};
    // Kinds 22 to 41 repeat the five values: 22 and 27 give 40, 26 and 41 give 120.
    return kRun[(n - 22) % 5];
}

const std::array<std::array<GameData::Range, 4>, 11>& GameData::rangeTableA() {
    static const std::array<std::array<Range, 4>, 11> table = [] {
        std::array<std::array<Range, 4>, 11> t{};
        for (int k = 0; k < 10; ++k) {
            // Row k = 1 comes out as 2-4, 5-6, 7-8 and 10-10. The first three ranges join without
            // gaps; the last is a single value. Row 10 is set apart below.
            t[k][0] = {k + 1, 2 * k + 2};
            t[k][1] = {2 * k + 3, 3 * k + 3};
            t[k][2] = {3 * k + 4, 4 * k + 4};
            t[k][3] = {5 * k + 5, 5 * k + 5};
        }
        t[10] = {Range{4, 4}, Range{6, 6}, Range{8, 8}, Range{10, 10}};
        return t;
    }();
    return table;
}

const std::array<GameData::Range, 4>& GameData::rangeTableB() {
    static const std::array<Range, 4> table = {Range{1, 2}, Range{2, 3}, Range{3, 4}, Range{5, 5}};
    return table;
}

int GameData::randomInt() {
    // The game's one generator, seeded once at launch; never reseeded here.
    return std::rand();
}

double GameData::randomFraction() {
    return randomUnitDouble();
}

// ---- key names

bool GameData::isEquipmentKey(const std::string& key) {
    for (const auto& entry : kEquipmentKeys)
        if (key == entry.first) return true;
    return false;
}

int GameData::equipmentIdForKey(const std::string& key) {
    for (const auto& entry : kEquipmentKeys)
        if (key == entry.first) return entry.second;
    // 0 is a real equipment id, so an unknown key needs a negative answer.
    return -3;
}

std::string GameData::equipmentKeyForId(int id) {
    for (const auto& entry : kEquipmentKeys)
        if (id == entry.second) return entry.first;
    // This key is in neither table, so converting it back gives -3 as equipment and 0 as an
    // accessory.
    return "gndjguue0";
}

bool GameData::isAccessoryKey(const std::string& key) {
    // Id 0 means both "hdjvnngj0" and not found, so neither counts as an accessory key.
    return key != "hdjvnngj0" && accessoryIdForKey(key) != 0;
}

int GameData::accessoryIdForKey(const std::string& key) {
    for (const auto& entry : kAccessoryKeys)
        if (key == entry.first) return entry.second;
    return 0;
}

std::string GameData::accessoryKeyForId(int id) {
    if (id <= 0) return "gndjguue0";
    for (const auto& entry : kAccessoryKeys)
        if (id == entry.second) return entry.first;
    return "gndjguue0";
}

bool GameData::isShipAccessory(int id) {
    return ItemsInfo::accessoryInfoWithId(id)->shipAccessory;
}

// ---- date texts

std::string GameData::dateText(time_t moment) {
    tm local{};
    localtime_r(&moment, &local);
    char text[128];
    // The format's %h is the short month name and %s the seconds since 1970. That last field alone
    // identifies the moment, and parseDateText relies on it staying last.
    const size_t n = strftime_l(text, sizeof(text), "%Y-%m-%d-%h-%m-%s", &local, cLocale());
    return std::string(text, n);
}

std::string GameData::dayStampText(double now, int dayOffset, int hour) {
    const time_t t = static_cast<time_t>(now);
    tm local{};
    localtime_r(&t, &local);
    local.tm_sec = 0;
    local.tm_min = 0;
    local.tm_hour = hour;
    // mktime normalises a day outside the month: 31 January plus 1 becomes day 32, which is 1
    // February.
    local.tm_mday += dayOffset;
    // -1 lets mktime work out daylight saving for the target day, which can differ from today's.
    local.tm_isdst = -1;
    return dateText(mktime(&local));
}

time_t GameData::parseDateText(const std::string& text) {
    const size_t dash = text.rfind('-');
    if (dash == std::string::npos || dash + 1 >= text.size()) return -1;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str() + dash + 1, &end, 10);
    // No digits after the last dash means unreadable; digits followed by other text are still
    // accepted up to that text.
    if (end == text.c_str() + dash + 1) return -1;
    return static_cast<time_t>(v);
}
