/*
 * Turns a table of per-level tasks into the player's current missions and tracks them until they
 * are done. A build creates the records for the player level, fills in saved progress and compares
 * them with what the player owns, or with goals worked out from squeezer capacities. Sales,
 * catches and plant reports then walk the list, update record and saved value together and post
 * events. A mission is tied to its values in the general-info record only by its place in the
 * list. Those writes stay in memory until a save, and listeners may rebuild the list during an
 * event, so loops hold mission pointers and re-read the size.
 */
#include "game/services/online/LevelProgressionInfo.h"

#include "engine/base/Log.h"
#include "game/core/shell/QMUtils.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/catalogues/kiosk/MachineInfo.h"
#include "game/data/missions/MissionData.h"
#include "game/services/online/GameCenterHelper.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>

namespace {

// Keeping the pointer in a function-local static means it is created on first use, and
// destroyInstance can empty it so that the next getInstance builds again.
std::shared_ptr<LevelProgressionInfo>& instance() {
    static std::shared_ptr<LevelProgressionInfo> shared;
    return shared;
}

// Slot 4 and above share the fifth saved value.
int savedIndex(int slot) {
    // Only the upper end is limited here, so callers must reject a slot below 0 first, as the four
    // slot accessors do.
    return std::min(slot, 4);
}

// Counting is done in long long and clamped here, so a huge sale stops at INT_MAX instead of
// wrapping to a negative progress.
int saturated(long long value) {
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// The whole number nearest to x, halves away from zero.
long long nearest(double x) {
    return std::llround(x);
}

// One mission of the catalogue.
enum class Task {
    Product,          // product a x b
    ProductCapNow,    // product a x capacity of squeezer b now
    ProductCapAt,     // product a x capacity of squeezer b at level c
    ProductFactor,    // product a, factor f
    AnyProduct,       // any product x a
    AnyFactor,        // any product, factor f
    BuyEquipment,     // buy equipment a
    UpgradeEquipment, // equipment a track b to level c
    UpgradeSqueezer,  // squeezer a to level b
    BuySqueezer,      // buy squeezer a
    BuyHat,           // buy hat a
    OwnDroids,        // own a droids
    Plant,            // plant upgrade
};

// What a, b and c mean depends on the task, as listed in the enum. For instance equipment(20, 1,
// 2) gives a = 20, b = 1 (track) and c = 2 (level).
struct Task_ {
    Task task;
    int a = 0;
    int b = 0;
    int c = 0;
    float f = 0;
};

Task_ product(int type, int count) {
    return {Task::Product, type, count};
}
Task_ productCapNow(int type, int machine) {
    return {Task::ProductCapNow, type, machine};
}
Task_ productCapAt(int type, int machine, int level) {
    return {Task::ProductCapAt, type, machine, level};
}
Task_ productFactor(int type, float factor) {
    // The values fill the struct in declaration order, so the two zeros are needed to hold b and c
    // and let the factor land in f.
    return {Task::ProductFactor, type, 0, 0, factor};
}
Task_ anyProduct(int count) {
    return {Task::AnyProduct, count};
}
Task_ anyFactor(float factor) {
    return {Task::AnyFactor, 0, 0, 0, factor};
}
Task_ buyEquipment(int item) {
    return {Task::BuyEquipment, item};
}
Task_ equipment(int item, int track, int level) {
    return {Task::UpgradeEquipment, item, track, level};
}
Task_ squeezer(int machine, int level) {
    return {Task::UpgradeSqueezer, machine, level};
}
Task_ buySqueezer(int machine) {
    return {Task::BuySqueezer, machine};
}
Task_ buyHat(int hat) {
    return {Task::BuyHat, hat};
}
Task_ droids(int count) {
    return {Task::OwnDroids, count};
}
Task_ plant() {
    return {Task::Plant};
}

// The missions of player levels 1 to 81, in list order.
const std::vector<std::vector<Task_>>& catalogue() {
    // Built once, on first use. Row order and the order inside a row both matter: the row is found
    // as player level - 1, and a mission's place in its row is the slot its saved progress belongs
    // to. Reordering a row would hand a player's stored progress to a different mission.
    static const std::vector<std::vector<Task_>> kLevels = {
        /* 1 */ {product(100, 1)},
        /* 2 */ {buyEquipment(20)},
        /* 3 */ {productCapNow(100, 1)},
        /* 4 */ {buySqueezer(2), equipment(0, 0, 1)},
        /* 5 */ {squeezer(1, 1), productCapAt(110, 2, 0)},
        /* 6 */ {anyFactor(1.5f), squeezer(2, 1), buyEquipment(4)},
        /* 7 */ {buySqueezer(3), equipment(0, 1, 1), droids(2)},
        /* 8 */ {plant(), squeezer(3, 1), equipment(0, 0, 2)},
        /* 9 */ {anyFactor(1.5f), buyEquipment(5), plant()},
        /* 10 */ {product(130, 1), equipment(20, 0, 1), equipment(20, 1, 1)},
        /* 11 */ {productCapAt(130, 4, 1), squeezer(4, 1), equipment(0, 1, 2)},
        /* 12 */ {productCapAt(140, 5, 0), equipment(20, 0, 2), equipment(20, 1, 2)},
        /* 13 */ {plant(), squeezer(5, 1), equipment(0, 0, 3)},
        /* 14 */ {plant(), productCapAt(150, 6, 0), equipment(0, 1, 3)},
        /* 15 */ {anyFactor(3), squeezer(6, 1), buyEquipment(1)},
        /* 16 */ {productCapAt(160, 7, 1), productFactor(140, 2), equipment(1, 0, 1)},
        /* 17 */ {anyFactor(4), squeezer(7, 1), equipment(1, 1, 1)},
        /* 18 */ {productCapAt(170, 8, 1), buyHat(2), equipment(1, 0, 2)},
        /* 19 */ {productCapAt(180, 9, 1), plant(), equipment(1, 1, 2)},
        /* 20 */ {anyFactor(4), squeezer(8, 1), plant()},
        /* 21 */ {productCapAt(180, 9, 4), productFactor(110, 2), squeezer(9, 1)},
        /* 22 */ {product(190, 30), product(170, 60), squeezer(8, 2)},
        /* 23 */ {anyFactor(4), productFactor(160, 3), squeezer(10, 1)},
        /* 24 */ {productFactor(150, 1), productCapAt(200, 11, 0), squeezer(9, 2)},
        /* 25 */ {anyFactor(5), productFactor(190, 2), squeezer(11, 1)},
        /* 26 */ {productCapAt(210, 12, 0), productCapAt(140, 5, 4), squeezer(10, 2)},
        /* 27 */ {productFactor(180, 3), productCapAt(210, 12, 4), squeezer(12, 1)},
        /* 28 */ {anyFactor(6), productCapAt(220, 13, 0), productFactor(130, 1)},
        /* 29 */ {product(190, 80), product(120, 120), squeezer(13, 1)},
        /* 30 */ {productFactor(160, 2), squeezer(12, 2), productFactor(150, 1)},
        /* 31 */ {anyFactor(6), productFactor(230, 2), squeezer(14, 1)},
        /* 32 */ {buyHat(9), productFactor(240, 2), productFactor(180, 1)},
        /* 33 */ {productFactor(260, 3), productFactor(240, 3), productFactor(170, 2)},
        /* 34 */ {anyFactor(8), squeezer(15, 1), buyEquipment(7)},
        /* 35 */ {product(260, 60), productFactor(140, 2), squeezer(17, 1)},
        /* 36 */ {productFactor(250, 3), productFactor(190, 1), squeezer(15, 2)},
        /* 37 */ {anyFactor(10), productFactor(240, 3), squeezer(16, 1)},
        /* 38 */ {productFactor(270, 1), squeezer(17, 2), productFactor(130, 1)},
        /* 39 */ {anyFactor(10), productFactor(220, 1), squeezer(18, 1)},
        /* 40 */ {productFactor(280, 2), productFactor(250, 2), squeezer(16, 2)},
        /* 41 */ {product(100, 150), product(280, 40), squeezer(19, 1)},
        /* 42 */ {productFactor(290, 1), productFactor(270, 1), productFactor(150, 1)},
        /* 43 */ {anyFactor(11), productFactor(260, 4), productFactor(230, 4), squeezer(20, 1)},
        /* 44 */ {productFactor(300, 2), productFactor(250, 3), productFactor(160, 2)},
        /* 45 */ {anyFactor(11), product(280, 60), squeezer(21, 1)},
        /* 46 */ {productFactor(310, 3), productFactor(230, 2), buyEquipment(21)},
        /* 47 */ {buyEquipment(2), equipment(21, 0, 1), equipment(21, 1, 1)},
        /* 48 */ {productFactor(320, 4), equipment(2, 0, 1), equipment(2, 1, 1)},
        /* 49 */ {anyFactor(11), buyEquipment(19), equipment(2, 1, 2)},
        /* 50 */ {product(310, 80), squeezer(22, 1), equipment(2, 0, 2)},
        /* 51 */ {squeezer(23, 1), equipment(21, 0, 2), equipment(21, 1, 2)},
        /* 52 */ {productFactor(330, 2), productFactor(140, 2), productFactor(280, 2)},
        /* 53 */ {product(330, 80), productFactor(190, 3), squeezer(24, 1)},
        /* 54 */ {productFactor(340, 1), productFactor(320, 3), productFactor(120, 3)},
        /* 55 */ {product(340, 40), productFactor(250, 3), squeezer(25, 1)},
        /* 56 */ {anyFactor(11), productFactor(350, 4), productFactor(210, 3)},
        /* 57 */ {productFactor(320, 3), productFactor(150, 2), squeezer(26, 1)},
        /* 58 */ {productFactor(360, 2), productFactor(260, 3), productFactor(180, 3)},
        /* 59 */ {productFactor(330, 3), productFactor(300, 3), squeezer(27, 1)},
        /* 60 */ {productFactor(370, 3), productFactor(350, 3), productFactor(160, 3)},
        /* 61 */ {anyFactor(11), product(370, 60), squeezer(28, 1)},
        /* 62 */ {productFactor(380, 2), productFactor(230, 3), productFactor(270, 2)},
        /* 63 */ {product(380, 40), product(100, 200), squeezer(29, 1)},
        /* 64 */ {productFactor(390, 2), productFactor(280, 3), productFactor(110, 4)},
        /* 65 */ {productFactor(370, 4), product(170, 200), squeezer(30, 1)},
        /* 66 */ {productFactor(240, 3), productFactor(400, 1), productFactor(350, 2)},
        /* 67 */ {anyFactor(11), productFactor(120, 3), squeezer(31, 1)},
        /* 68 */ {productFactor(410, 3), productFactor(110, 2), productFactor(120, 2)},
        /* 69 */ {anyFactor(5), productFactor(190, 2), buyEquipment(8)},
        /* 70 */ {productFactor(420, 4), productFactor(310, 2), productFactor(350, 2)},
        /* 71 */ {product(410, 80), productFactor(250, 3), squeezer(32, 1)},
        /* 72 */ {productFactor(260, 2), productFactor(250, 2), squeezer(33, 1)},
        /* 73 */ {anyFactor(8), productFactor(430, 3), productFactor(220, 1)},
        /* 74 */ {product(430, 80), productFactor(150, 1), squeezer(34, 1)},
        /* 75 */ {productFactor(440, 1), productFactor(420, 4), productFactor(340, 1)},
        /* 76 */ {product(440, 40), productFactor(300, 2), squeezer(35, 1)},
        /* 77 */ {anyFactor(8), productFactor(450, 3), productFactor(430, 4)},
        /* 78 */ {productFactor(420, 3), productFactor(170, 3), squeezer(36, 1)},
        /* 79 */ {productFactor(460, 2), productFactor(410, 4), productFactor(130, 2)},
        /* 80 */ {productFactor(430, 4), productFactor(390, 1), squeezer(37, 1)},
        /* 81 */ {anyProduct(3000), productFactor(400, 4), productFactor(350, 4)},
    };
    return kLevels;
}

// Makes the record for one table entry. Factor tasks pass only their factor, and buildMissions
// works out the goal later, while the two capacity tasks get their count here.
std::shared_ptr<MissionData> makeMission(const Task_& t) {
    switch (t.task) {
    case Task::Product:
        return MissionData::createCertainProductMission(t.a, t.b);
    case Task::ProductCapNow:
        // The capacity is read at every build, so this goal follows the squeezer: upgrading it and
        // rebuilding can change the count asked for.
        return MissionData::createCertainProductMission(t.a, LevelProgressionInfo::machineCapacity(t.b));
    case Task::ProductCapAt:
        return MissionData::createCertainProductMission(t.a, LevelProgressionInfo::machineCapacityAtLevel(t.b, t.c));
    case Task::ProductFactor:
        return MissionData::createCertainProductFactorMission(t.a, t.f);
    case Task::AnyProduct:
        return MissionData::createAnyProductMission(t.a);
    case Task::AnyFactor:
        return MissionData::createAnyProductFactorMission(t.f);
    case Task::BuyEquipment:
        return MissionData::createBuyEquipmentMission(t.a);
    case Task::UpgradeEquipment:
        // The factory takes the level before the track, the reverse of the table entry, hence c
        // before b.
        return MissionData::createUpgradeEquipmentMission(t.a, t.c, t.b);
    case Task::UpgradeSqueezer:
        return MissionData::createUpgradeSqueezerMission(t.a, t.b);
    case Task::BuySqueezer:
        return MissionData::createBuySqueezerMission(t.a);
    case Task::BuyHat:
        return MissionData::createBuyHatMission(t.a);
    case Task::OwnDroids:
        return MissionData::createBuyDroneMission(t.a);
    case Task::Plant:
        return MissionData::createUpgradePlantMission();
    }
    // Reached only for a value outside the enum; appendMissionsOfLevel leaves a null mission out
    // of the list.
    return nullptr;
}

// The record must exist, since the pointer is dereferenced directly. Callers write through this
// reference and need saveGeneralInfo to make the change last.
GameDataForGeneralInfo& generalInfo() {
    return *GameData::getInstance()->getGeneralInfo();
}

// A failed save is only logged: the values stay in memory and play goes on.
void saveGeneralInfo() {
    if (!GameData::getInstance()->saveGeneralInfo())
        gx::logAt(gx::LogLevel::Warning, "missions: the general-info record could not be saved");
}

int playerLevel() {
    return GameData::getInstance()->getPlayerLevel();
}

} // namespace

std::shared_ptr<LevelProgressionInfo> LevelProgressionInfo::getInstance() {
    auto& shared = instance();
    if (!shared) {
        // The pointer is stored before the build because the build posts events. A listener that
        // calls getInstance meanwhile then finds this object instead of starting a second one.
        shared = std::make_shared<LevelProgressionInfo>();
        shared->buildMissions();
    }
    return shared;
}

// Callers still holding the shared pointer keep their object alive; the next getInstance makes a
// new one from the saved values.
void LevelProgressionInfo::destroyInstance() {
    instance().reset();
}

void LevelProgressionInfo::post(const char* event) {
    QMUtils::dispatchCustomEvent(event, this);
}

void LevelProgressionInfo::appendMissionsOfLevel(int level) {
    // Level 1 uses row 0 and level 81 uses row 80. Anything outside that range, including 0 or a
    // negative level, gets the empty placeholder below.
    if (level >= 1 && level <= kLastLevelWithMissions) {
        for (const Task_& task : catalogue()[static_cast<std::size_t>(level - 1)])
            if (auto mission = makeMission(task)) _missions.push_back(mission);
        return;
    }
    if (auto mission = MissionData::createEmptyMission()) _missions.push_back(mission);
}

// Starts from an empty list each time and works out completion again from saved progress and the
// player's items. An item mission that is already met therefore posts the completed event again at
// every rebuild, so listeners must cope with repeats.
void LevelProgressionInfo::buildMissions() {
    _missions.clear();
    appendMissionsOfLevel(playerLevel());

    auto data = GameData::getInstance();
    auto& info = generalInfo();
    bool completedAny = false;
    // Marks the mission before posting, so a listener sees it as done. Saving is left to the end
    // of the build, so several completions cost one save.
    auto complete = [&](MissionData& mission) {
        mission._completed = true;
        completedAny = true;
        post(kMissionCompletedEvent);
    };
    auto checkCounted = [&](MissionData& mission) {
        if (mission._goal <= mission._progress && !mission._completed) complete(mission);
    };

    for (std::size_t i = 0; i < _missions.size(); ++i) {
        // A listener may rebuild the list while it runs: hold the record.
        const std::shared_ptr<MissionData> held = _missions[i];
        MissionData& mission = *held;
        const int slot = static_cast<int>(i);
        // This is the last counted value. The item kinds below overwrite it with what the player's
        // records say now.
        mission._progress = savedMissionProgress(slot);
        switch (mission._kind) {
        case MissionKind::CertainProduct:
        case MissionKind::AnyProduct: {
            // A goal of 0 means that the mission came with a factor and its count still has to be
            // worked out from the squeezers.
            if (mission._goal == 0) {
                const bool any = mission._kind == MissionKind::AnyProduct;
                const int computed = any ? anyProductGoal(mission._anyProductFactor)
                                         : productGoal(mission._productType, mission._productFactor);
                // A reference into the saved record, so assigning to it also updates the stored
                // goal. A product mission in slot 1 uses extraCounters[2]; slots 2 and above share
                // extraCounters[3].
                int& stored = any ? info.extraCounters[0] : info.extraCounters[1 + std::min(slot, 2)];
                // Within a player level the goal can fall but not rise. With 120 stored, a
                // computed 150 after a squeezer upgrade leaves 120, while a computed 90 replaces
                // it. A stored value below 1 means none is set yet, as after startNewLevel.
                if (stored < 1 || computed < stored) stored = computed;
                mission._goal = stored;
            }
            checkCounted(mission);
            break;
        }
        case MissionKind::UpgradePlant:
            // The plant's level is not looked up here; the test uses the progress left by the last
            // plantLevelReached.
            checkCounted(mission);
            break;
        case MissionKind::None:
            // The last player level's placeholder never completes.
            break;
        case MissionKind::BuyEquipment: {
            // Id -3 is passed over before the lookup, so it neither completes nor logs a missing
            // record.
            if (mission._equipmentId == -3) break;
            auto record = data->getEquipmentData(mission._equipmentId);
            if (!record) {
                gx::logAt(gx::LogLevel::Warning, "missions: no equipment record %d; the mission stays open",
                          mission._equipmentId);
                break;
            }
            // A record of kind 4 counts as bought even when its bought flag is not set.
            if (record->bought || record->kind == 4) {
                // Progress is set before completing, so that listeners to the event already read
                // 1.
                setMissionProgress(slot, 1);
                complete(mission);
            }
            break;
        }
        case MissionKind::UpgradeEquipment: {
            if (mission._equipmentId == -3) break;
            auto record = data->getEquipmentData(mission._equipmentId);
            if (!record) {
                gx::logAt(gx::LogLevel::Warning, "missions: no equipment record %d; the mission stays open",
                          mission._equipmentId);
                break;
            }
            // Track 0 reads the first upgrade level and any other track the second. So
            // equipment(20, 1, 2) completes once upgradeLevel2 of item 20 is 2 or more.
            const int v = mission._upgradeTrack == 0 ? record->upgradeLevel1 : record->upgradeLevel2;
            setMissionProgress(slot, v);
            if (mission._goalLevel <= v) complete(mission);
            break;
        }
        case MissionKind::UpgradeSqueezer:
        case MissionKind::BuySqueezer: {
            if (mission._machineId == 0) break;
            auto record = data->getMachineData(mission._machineId);
            if (!record) {
                gx::logAt(gx::LogLevel::Warning, "missions: no squeezer record %d; the mission stays open",
                          mission._machineId);
                break;
            }
            // Both squeezer kinds share the lookup above. An upgrade mission shows the current
            // level as progress even below its goal, whereas a purchase mission changes only once
            // the squeezer is bought.
            if (mission._kind == MissionKind::UpgradeSqueezer) {
                setMissionProgress(slot, record->level);
                if (mission._goalLevel <= record->level) complete(mission);
            } else if (record->bought) {
                setMissionProgress(slot, 1);
                complete(mission);
            }
            break;
        }
        case MissionKind::BuyHat: {
            if (mission._accessoryId == 0) break;
            auto record = data->getAccessoryData(mission._accessoryId);
            if (!record) {
                gx::logAt(gx::LogLevel::Warning, "missions: no hat record %d; the mission stays open",
                          mission._accessoryId);
                break;
            }
            if (record->owned) {
                setMissionProgress(slot, 1);
                complete(mission);
            }
            break;
        }
        case MissionKind::OwnDroids: {
            // Progress is the number owned now, not the number bought since the mission began, so
            // droids(2) is met at once by a player who already has two.
            const int owned = data->getDroidCount(100);
            setMissionProgress(slot, owned);
            if (owned >= mission._goal) complete(mission);
            break;
        }
        // Zombie-catching missions end up here: they keep the progress loaded above and are
        // completed by countInto when a catch is reported.
        default:
            break;
        }
        // A listener rebuilt the list: the new build has done the rest.
        if (i >= _missions.size() || _missions[i] != held) return;
    }
    // Runs after the loop on the full list. When a listener has rebuilt the list, the early return
    // skips this and the save, because the inner build has already done both.
    loadStartValues();
    // Without a completion, progress refreshed from the player's items stays in memory until some
    // later save.
    if (completedAny) saveGeneralInfo();
}

// Stores the new progress and posts what changed; true tells the caller that events went out and a
// save is due. With a goal of 60 and 55 saved, selling 3 gives 58 and only the changed event,
// while selling 10 gives 65 and completes the mission.
bool LevelProgressionInfo::countInto(std::size_t i, long long progress) {
    // Copying the shared pointer keeps the mission alive if a listener rebuilds the list during
    // one of the posts below.
    const std::shared_ptr<MissionData> mission = _missions[i];
    const int value = saturated(progress);
    setMissionProgress(static_cast<int>(i), value);
    if (value < mission->_goal) {
        post(kChangedEvent);
        return true;
    }
    // A finished mission still has its higher progress stored above, but posts nothing and does
    // not complete twice.
    if (mission->_completed) return false;
    // Saved before the events, so the count that reached the goal is stored before any listener
    // acts on it.
    saveGeneralInfo();
    mission->_completed = true;
    post(kChangedEvent);
    post(kMissionCompletedEvent);
    return true;
}

void LevelProgressionInfo::productsSold(int productId, int count) {
    GameCenterHelper::getInstance()->addProducts(count);
    auto product = ProductsInfo::createWithProductId(productId);
    // An unknown product id gets type 0, which no mission in the table asks for, so such a sale
    // counts only towards any-product missions.
    const int productType = product ? product->productType : 0;
    bool posted = false;
    // The size is read again on each pass because countInto posts events and a listener may
    // replace the list.
    for (std::size_t i = 0; i < _missions.size(); ++i) {
        const auto mission = _missions[i];
        const bool counts = mission->_kind == MissionKind::AnyProduct ||
                            (mission->_kind == MissionKind::CertainProduct && mission->_productType == productType);
        if (!counts) continue;
        // Widened before adding so that the sum cannot overflow an int; countInto clamps it.
        const long long progress = static_cast<long long>(savedMissionProgress(static_cast<int>(i))) + count;
        // countInto has to stand left of the ||. The other way round, the first true would
        // short-circuit the rest, and later missions would miss the sale.
        posted = countInto(i, progress) || posted;
    }
    if (posted) saveGeneralInfo();
}

void LevelProgressionInfo::zombiesCaught() {
    bool posted = false;
    for (std::size_t i = 0; i < _missions.size(); ++i) {
        if (_missions[i]->_kind != MissionKind::ZombiesCaught) continue;
        const long long progress = static_cast<long long>(savedMissionProgress(static_cast<int>(i))) + 1;
        posted = countInto(i, progress) || posted;
    }
    if (posted) saveGeneralInfo();
}

void LevelProgressionInfo::plantLevelReached(int level) {
    GameCenterHelper::getInstance()->addProducts(level);
    const int player = playerLevel();
    // These six player levels are the ones whose table rows hold a plant mission. At level 13 a
    // reported plant level of 2 only posts the change, and 3 completes the mission.
    const int threshold = (player == 8 || player == 9)     ? 2
                          : (player == 13 || player == 14) ? 3
                          : (player == 19 || player == 20) ? 4
                                                           : 0;
    bool tested = false;
    for (std::size_t i = 0; i < _missions.size(); ++i) {
        const auto mission = _missions[i];
        if (mission->_kind != MissionKind::UpgradePlant) continue;
        // The report replaces the progress rather than adding to it, since it is a level and not a
        // count.
        setMissionProgress(static_cast<int>(i), level);
        if (threshold == 0) continue;
        tested = true;
        // The new level is saved before the events; the save after the loop picks up what
        // listeners changed in the record.
        saveGeneralInfo();
        if (level < threshold) {
            post(kChangedEvent);
        } else {
            mission->_completed = true;
            post(kChangedEvent);
            post(kMissionCompletedEvent);
        }
    }
    if (tested) saveGeneralInfo();
}

bool LevelProgressionInfo::areAllMissionsCompleted() const {
    for (const auto& mission : _missions) {
        if (mission->_kind == MissionKind::None) return false;
        // Either sign is enough: the completed mark, or progress that has reached the goal.
        if (!mission->_completed && mission->_progress < mission->_goal) return false;
    }
    return true;
}

void LevelProgressionInfo::startNewLevel() {
    auto& info = generalInfo();
    // Both resets must come before the build. Otherwise the new missions would inherit the old
    // level's progress by slot and might complete at once, and an old, lower factor goal would be
    // kept as the smaller one.
    for (int& value : info.missionValues) value = 0;
    for (int& goal : info.extraCounters) goal = 0;
    buildMissions();
    // Needs the new list, so it follows the build.
    recordStartValues();
    // The build loaded start values while the previous level's were still stored, and recording
    // touches only some kinds of mission. This second load gives the others their fresh 0.
    loadStartValues();
    saveGeneralInfo();
}

// Notes where upgrade and droid missions begin. The other kinds keep the 0 written first.
void LevelProgressionInfo::recordStartValues() {
    auto& info = generalInfo();
    for (int& value : info.missionValues2) value = 0;
    auto data = GameData::getInstance();
    for (std::size_t i = 0; i < _missions.size(); ++i) {
        const auto& mission = _missions[i];
        const int slot = static_cast<int>(i);
        if (mission->_kind == MissionKind::UpgradeEquipment && mission->_equipmentId != -3) {
            if (auto record = data->getEquipmentData(mission->_equipmentId)) {
                const int v = mission->_upgradeTrack == 0 ? record->upgradeLevel1 : record->upgradeLevel2;
                // A level already at the goal is not recorded, so its start value stays 0.
                if (v < mission->_goalLevel) setMissionStartValue(slot, v);
            }
        } else if (mission->_kind == MissionKind::UpgradeSqueezer && mission->_machineId != 0) {
            if (auto record = data->getMachineData(mission->_machineId))
                if (record->level < mission->_goalLevel) setMissionStartValue(slot, record->level);
        } else if (mission->_kind == MissionKind::OwnDroids) {
            // The droid count is recorded even when it already meets the goal, unlike the upgrade
            // levels above.
            setMissionStartValue(slot, data->getDroidCount(100));
        }
    }
}

void LevelProgressionInfo::loadStartValues() {
    for (std::size_t i = 0; i < _missions.size(); ++i)
        _missions[i]->_startValue = savedMissionStartValue(static_cast<int>(i));
}

// Keeps the listed mission and the saved value in step. A slot past the end of the list still
// writes the saved value, so slot 6 changes missionValues[4] without touching a mission.
void LevelProgressionInfo::setMissionProgress(int slot, int value) {
    if (slot < 0 || playerLevel() > kLastLevelWithMissions) return;
    if (static_cast<std::size_t>(slot) < _missions.size()) _missions[static_cast<std::size_t>(slot)]->_progress = value;
    generalInfo().missionValues[savedIndex(slot)] = value;
}

int LevelProgressionInfo::savedMissionProgress(int slot) const {
    if (slot < 0) return 0;
    // A negative stored value reads as 0, so counting starts from zero and not from below it.
    return std::max(0, generalInfo().missionValues[savedIndex(slot)]);
}

void LevelProgressionInfo::setMissionStartValue(int slot, int value) {
    if (slot < 0 || playerLevel() > kLastLevelWithMissions) return;
    if (static_cast<std::size_t>(slot) < _missions.size())
        _missions[static_cast<std::size_t>(slot)]->_startValue = value;
    generalInfo().missionValues2[savedIndex(slot)] = value;
}

int LevelProgressionInfo::savedMissionStartValue(int slot) const {
    if (slot < 0) return 0;
    // Returned as stored, without the lower limit that progress has.
    return generalInfo().missionValues2[savedIndex(slot)];
}

// ---- capacities and goals

int LevelProgressionInfo::machineCapacity(int machineId) {
    auto record = GameData::getInstance()->getMachineData(machineId);
    if (!record) {
        gx::logAt(gx::LogLevel::Warning, "missions: no squeezer record %d; its capacity at level 0 is used", machineId);
        return machineCapacityAtLevel(machineId, 0);
    }
    // Includes the player's product upgrades, which machineCapacityAtLevel leaves out.
    auto info = MachineInfo::infoForMachineWithLevel(machineId, record->level, record->productUpgradeLevel);
    return info ? info->productsPerRun : 0;
}

int LevelProgressionInfo::machineCapacityAtLevel(int machineId, int level) {
    // Product upgrade level 0 is passed, so a goal such as productCapAt(110, 2, 0) does not depend
    // on the player's upgrades.
    auto info = MachineInfo::infoForMachineWithLevel(machineId, level, 0);
    return info ? info->productsPerRun : 0;
}

// Rounds to whole tens. Factor 1.5 and capacity 25 give 37.5, then 3.75, which rounds to 4 and
// makes a goal of 40. A negative factor counts as 0 and ends at the minimum of 10.
int LevelProgressionInfo::productGoalForCapacity(float factor, int capacity) {
    const double f = std::max(0.0f, factor);
    const long long goal = 10 * nearest(f * capacity / 10.0);
    return saturated(std::max<long long>(goal, 10));
}

// Takes the capacities by value because it sorts them. For factor 4 and 20, 50, 40, 45 the three
// largest add up to 135, so n is 540; that is above 500, and 540 / 50 = 10.8 rounds to 11, giving
// 550. With no squeezers the goal is 10.
int LevelProgressionInfo::anyProductGoalForCapacities(float factor, std::vector<int> capacities) {
    if (capacities.empty()) return 10;
    std::sort(capacities.begin(), capacities.end(), std::greater<int>());
    long long sum = 0;
    for (std::size_t i = 0; i < capacities.size() && i < 3; ++i) sum += capacities[i];
    const double f = std::max(0.0f, factor);
    const long long n = nearest(f * static_cast<double>(sum));
    // 500 still rounds in tens; 501 is the first value to use steps of 50, and becomes 500.
    const long long step = n < 501 ? 10 : 50;
    const long long goal = step * nearest(static_cast<double>(n) / static_cast<double>(step));
    return saturated(std::max<long long>(goal, 10));
}

// Uses the first squeezer record that makes this product, whether or not it has been bought. If
// none matches, or its info is null, the capacity stays at 10.
int LevelProgressionInfo::productGoal(int productType, float factor) {
    int capacity = 10;
    for (const auto& record : GameData::getInstance()->getAllMachineData()) {
        if (!record || record->productType != productType) continue;
        // Asks for the capacity through the boost variant with true, which the any-product goal
        // does not do.
        auto info = MachineInfo::infoForMachineWithLevelAndBoost(record->machineId, record->level,
                                                                 record->productUpgradeLevel, true);
        if (info) capacity = info->productsPerRun;
        break;
    }
    return productGoalForCapacity(factor, capacity);
}

int LevelProgressionInfo::anyProductGoal(float factor) {
    std::vector<int> capacities;
    for (const auto& record : GameData::getInstance()->getAllMachineData()) {
        // Only bought squeezers count here, so a player who owns none gets the minimum goal of 10.
        if (!record || !record->bought) continue;
        if (auto info =
                MachineInfo::infoForMachineWithLevel(record->machineId, record->level, record->productUpgradeLevel))
            capacities.push_back(info->productsPerRun);
    }
    return anyProductGoalForCapacities(factor, capacities);
}
