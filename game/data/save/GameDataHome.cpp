/*
 * Runs the five production plants and keeps the four resource amounts, all in one shared record
 * that the first getHomeData call loads from the save. A plant's life is a loop: workers give it
 * an efficiency, startFactoryCycle sets an end time, homeTick notices when that time has passed
 * and stores the result, and collectFactoryProducts moves the result into the resources or the
 * equipment stock. Cycles are stored as end times on the device clock rather than as countdowns,
 * so a cycle that ran out while the game was closed is finished by the first tick after loading.
 */
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/base/StringUtils.h"
#include "game/core/shell/Analytics.h"
#include "game/core/shell/Clock.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/ShellServices.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/data/save/RestoredRanges.h"
#include "game/core/shell/SaveLoadWrapper.h"

#include <algorithm>
#include <cmath>
#include <ctime>

// Required arsenal level, product, grade (items per batch), minutes, smelting cost.
const std::array<ArsenalProductionRow, 17> ArsenalProductionTable = {{{1, 9, 1, 120, 10},
                                                                      {2, 10, 1, 120, 15},
                                                                      {3, 16, 1, 120, 30},
                                                                      {4, 18, 1, 120, 50},
                                                                      {5, 17, 1, 120, 120},
                                                                      {7, 12, 1, 120, 100},
                                                                      {9, 19, 1, 120, 200},
                                                                      {4, 9, 2, 150, 20},
                                                                      {5, 10, 2, 150, 30},
                                                                      {6, 16, 2, 150, 60},
                                                                      {6, 18, 2, 150, 100},
                                                                      {7, 17, 2, 150, 240},
                                                                      {9, 12, 2, 150, 200},
                                                                      {7, 9, 3, 240, 30},
                                                                      {7, 10, 3, 240, 150},
                                                                      {8, 16, 3, 240, 90},
                                                                      {9, 18, 3, 240, 150}}};

namespace {

const char kHomeKey[] = "ifhomeghnf";
const char* const kPlantKeys[5] = {"FPower", "FSmelting", "FLaboratory", "FWater", "FWeapons"};
// Full length of a resource cycle before any time reduction. A plant's efficiency is the output of
// one such full cycle, so efficiency divided by this value is the output per second.
const int kCycleSeconds = 7200;

using ArsenalRow = ArsenalProductionRow;
// Gives null for a row outside the table, which includes the -1 of an arsenal with no product
// chosen, so callers have to test the result.
const ArsenalRow* arsenalRow(int row) {
    return row >= 0 && row < static_cast<int>(ArsenalProductionTable.size()) ? &ArsenalProductionTable[row] : nullptr;
}

// The device clock drives production.
int64_t deviceNow() {
    return static_cast<int64_t>(getDeviceTime());
}

float efficiencyBonus(StoredZombiesDataObject& z, int plant) {
    switch (plant) {
    case 0:
        return z.powerEfficiencyBonus;
    case 1:
        return z.smeltingEfficiencyBonus;
    case 2:
        return z.laboratoryEfficiencyBonus;
    default:
        return z.waterEfficiencyBonus;
    }
}

float plantTimeReduction(StoredZombiesDataObject& z, int plant) {
    switch (plant) {
    case 0:
        return z.powerTimeReduction;
    case 1:
        return z.smeltingTimeReduction;
    case 2:
        return z.laboratoryTimeReduction;
    default:
        return z.waterTimeReduction;
    }
}

// The cases are the product numbers in the second column of ArsenalProductionTable. A product
// added there without a case here gets a bonus of zero.
float productBonus(StoredZombiesDataObject& z, int equipment) {
    switch (equipment) {
    case 9:
        return z.netAmmoBonus;
    case 10:
        return z.tranquilizerAmmoBonus;
    case 16:
        return z.tranquilizerBaitBonus;
    case 18:
        return z.trapBonus;
    case 17:
        return z.superBaitBonus;
    case 12:
        return z.teslaAmmoBonus;
    case 19:
        return z.flyingTrapBonus;
    default:
        return 0.0f;
    }
}

// For plants 0 to 3, ptype is the index of the resource they make. For the arsenal it is a row of
// ArsenalProductionTable, and -1 means that none is chosen.
std::shared_ptr<FactoryDataObject> defaultPlant(int index) {
    auto plant = std::make_shared<FactoryDataObject>();
    plant->ftype = index;
    plant->ptype = index < 4 ? index : -1;
    return plant;
}

} // namespace

namespace {
// Row i belongs to level i + 1. Worker limits are therefore read at level - 1, while
// canUpgradeFactory reads at level to get the needs of the next level.
const GameData::PlantLevelRow kPlantLevelTable[9] = {{0, 0, 0, 4, 2, 10},
                                                     {500, 0, 0, 8, 3, 20},
                                                     {1500, 60, 60, 12, 4, 30},
                                                     {4000, 320, 320, 19, 5, 40},
                                                     {7000, 800, 800, 24, 6, 50},
                                                     {10000, 2000, 2000, 29, 7, 60},
                                                     {15000, 5000, 5000, 33, 8, 70},
                                                     {25000, 10000, 10000, 39, 9, 80},
                                                     {50000, 20000, 20000, 48, 10, 90}};
} // namespace

const GameData::PlantLevelRow& GameData::plantLevelRow(int row) {
    return kPlantLevelTable[std::clamp(row, 0, 8)];
}

int GameData::plantMaxWorkers(int level) {
    if (level < 1 || level > 9)
        gx::logAt(gx::LogLevel::Warning, "home: plant level %d is outside 1..9; read as %d", level,
                  std::clamp(level, 1, 9));
    return plantLevelRow(std::clamp(level, 1, 9) - 1).maxWorkers;
}

// Grows by 10 per level, so level 3 gives 30; levels outside 1 to 9 count as the nearest end.
int GameData::plantOutputMultiplier(int level) {
    return 10 * std::clamp(level, 1, 9);
}

std::shared_ptr<GameDataForHome> GameData::getHomeData() {
    loadHomeData();
    return _home;
}

// _home is set before anything else because saving and starting cycles both come back through this
// method or getHomeData; with _home already set, those nested calls return at once instead of
// loading again.
void GameData::loadHomeData() {
    if (_home) return;
    _home = std::make_shared<GameDataForHome>();
    const gx::ValueMap dict = qm::SaveLoadWrapper::loadDictionary(kHomeKey);
    if (!dict.empty()) {
        parseHomeData(dict);
    } else {
        for (int i = 0; i < 5; ++i) _home->factories.push_back(defaultPlant(i));
        noteSaveFailure(saveHomeData(), "home");
    }
    startHomeTicker();
    // Has to come after parsing: parseFactory compares the old stamp with today to decide whether
    // the speed-up counters start again, and an earlier stamp would hide the change of day.
    stampHomeDate();
}

// Builds five plants in key order whatever the save holds, because the rest of the code uses the
// position in the list as the plant number. A missing or mistyped entry leaves the default plant
// in its place.
void GameData::parseHomeData(const gx::ValueMap& dict) {
    if (!_home) _home = std::make_shared<GameDataForHome>();
    _home->factories.clear();
    for (int i = 0; i < 5; ++i) {
        auto plant = defaultPlant(i);
        const gx::Value v = QMUtils::getValueForKey(dict, kPlantKeys[i]);
        if (v.getType() == gx::Value::Type::MAP) {
            parseFactory(*plant, v.asValueMap());
            // The saved ptype is overridden for resource plants because collectFactoryProducts
            // uses it as an index into homeres.
            if (i < 4) plant->ptype = i;
        }
        _home->factories.push_back(plant);
    }
    // Clearing first means a short or missing list leaves zeros. Entries past the fourth are
    // ignored and negative ones become zero.
    for (int& amount : _home->homeres) amount = 0;
    const gx::Value res = QMUtils::getValueForKey(dict, "homeres");
    if (res.getType() == gx::Value::Type::VECTOR) {
        const gx::ValueVector& list = res.asValueVector();
        for (size_t i = 0; i < list.size() && i < 4; ++i) _home->homeres[i] = std::max(0, list[i].asInt());
    }
}

// Overlays saved values on a plant that already holds defaults: a key that is absent or has the
// wrong type leaves its field as it was.
void GameData::parseFactory(FactoryDataObject& p, const gx::ValueMap& d) {
    auto integer = [&](const char* key, int& field) {
        const gx::Value v = QMUtils::getValueForKey(d, key);
        if (QMUtils::isIntegerValue(v)) field = QMUtils::getIntegerValue(v);
    };
    // A real outside its range (or not finite) from a damaged or forged
    // file is clamped, or refused, before it becomes a float and a time.
    auto real = [&](const char* key, float& field, float low, float high) {
        const gx::Value v = QMUtils::getValueForKey(d, key);
        if (v.getType() == gx::Value::Type::DOUBLE || v.getType() == gx::Value::Type::FLOAT)
            (void)restored::finiteReal(v, low, high, field);
    };
    auto time = [&](const char* key, int64_t& field) {
        const gx::Value v = QMUtils::getValueForKey(d, key);
        if (v.getType() != gx::Value::Type::STRING) return;
        const time_t t = parseDateText(v.asString());
        // Text that can't be read as a date becomes the current time. For tekeTimes this makes the
        // cycle due at the next tick rather than leaving it without a valid end.
        field = t < 0 ? deviceNow() : static_cast<int64_t>(t);
    };
    integer("ftype", p.ftype);
    integer("ptype", p.ptype);
    time("tekeTimes", p.tekeTimes);
    const gx::Value result = QMUtils::getValueForKey(d, "result");
    if (result.getType() == gx::Value::Type::STRING) {
        int r[6] = {};
        // All six numbers must be read, otherwise the plant keeps its default results and no
        // partly filled array is copied.
        if (std::sscanf(result.asString().c_str(), "%d-%d-%d-%d-%d-%d", &r[0], &r[1], &r[2], &r[3], &r[4], &r[5]) == 6)
            std::copy(r, r + 6, p.result);
    }
    integer("product", p.product);
    integer("efficiency", p.efficiency);
    integer("level", p.level);
    p.level = std::clamp(p.level, 1, 9);
    time("lastTimes", p.lastTimes);
    real("lastRes", p.lastRes, 0.0f, 1e9f);
    integer("speedUpTimes", p.speedUpTimes);
    real("statIncreaseEfficiency", p.statIncreaseEfficiency, 0.0f, 1e6f);
    // With the reduction held within 0 to 1, the factor (1 - reduction) used for cycle lengths
    // can't turn negative from a loaded value.
    real("statIncreaseTimeReduce", p.statIncreaseTimeReduce, 0.0f, 1.0f);
    // speedUpTimes sets the speed-up price, so the price steps start over when the plants are
    // first loaded on a new day.
    if (isNewHomeDay()) p.speedUpTimes = 0;
}

// Writes the keys that parseFactory reads, so the two must change together. arsenalTimeReduction,
// gathering and canUpgrade are not stored: applyFactoryWorkers sets the first when the arsenal has
// workers, and canUpgradeFactory works out the last again.
gx::ValueMap GameData::factoryValueMap(const FactoryDataObject& p) {
    gx::ValueMap d;
    d["ftype"] = gx::Value(p.ftype);
    d["ptype"] = gx::Value(p.ptype);
    d["tekeTimes"] = gx::Value(dateText(static_cast<time_t>(p.tekeTimes)));
    d["result"] = gx::Value(gx::StringUtils::format("%d-%d-%d-%d-%d-%d", p.result[0], p.result[1], p.result[2],
                                                    p.result[3], p.result[4], p.result[5]));
    d["product"] = gx::Value(p.product);
    d["efficiency"] = gx::Value(p.efficiency);
    d["level"] = gx::Value(p.level);
    d["lastTimes"] = gx::Value(dateText(static_cast<time_t>(p.lastTimes)));
    d["lastRes"] = gx::Value(p.lastRes);
    d["speedUpTimes"] = gx::Value(p.speedUpTimes);
    d["statIncreaseEfficiency"] = gx::Value(p.statIncreaseEfficiency);
    d["statIncreaseTimeReduce"] = gx::Value(p.statIncreaseTimeReduce);
    return d;
}

gx::ValueMap GameData::homeDataValueMap() {
    loadHomeData();
    gx::ValueMap d;
    // The key follows ftype, not the position in the list, and a plant whose ftype is outside 0 to
    // 4 is left out of the save.
    for (const auto& plant : _home->factories)
        if (plant->ftype >= 0 && plant->ftype <= 4) d[kPlantKeys[plant->ftype]] = gx::Value(factoryValueMap(*plant));
    gx::ValueVector res;
    for (int amount : _home->homeres) res.push_back(gx::Value(amount));
    d["homeres"] = gx::Value(res);
    return d;
}

bool GameData::saveHomeData() {
    return qm::SaveLoadWrapper::saveDictionary(homeDataValueMap(), kHomeKey);
}

// Adding 28800 seconds (8 hours) before dividing moves the day boundary: a stamp of 57599 falls in
// day 0 and one of 57600 in day 1. An unreadable stamp counts as now, and a clock set back gives
// an earlier day, so neither reports a new day.
bool GameData::isNewHomeDay() {
    const time_t stamp = parseDateText(getMiscData()->homeDayStamp);
    const int64_t last = stamp < 0 ? deviceNow() : static_cast<int64_t>(stamp);
    return (last + 28800) / 86400 < (deviceNow() + 28800) / 86400;
}

// The stamp lives in the misc data, which is saved separately from the plants.
void GameData::stampHomeDate() {
    getMiscData()->homeDayStamp = dateText(static_cast<time_t>(deviceNow()));
    noteSaveFailure(saveMiscData(), "misc");
}

// ---- resources

int GameData::getPowerAmount() {
    // The order in homeres is power, smelting, laboratory, water, the same as plants 0 to 3.
    return getHomeData()->homeres[0];
}
int GameData::getSmeltingAmount() {
    return getHomeData()->homeres[1];
}
int GameData::getLaboratoryAmount() {
    return getHomeData()->homeres[2];
}
int GameData::getWaterAmount() {
    return getHomeData()->homeres[3];
}

namespace {
// Takes the new total, not a difference, and skips the write to disk when the amount stays the
// same.
void setResource(GameData& data, GameDataForHome& home, int index, int n) {
    if (home.homeres[index] == n) return;
    home.homeres[index] = n;
    (void)data.saveHomeData();
}
} // namespace

void GameData::setPowerAmount(int n) {
    setResource(*this, *getHomeData(), 0, n);
}
void GameData::setLaboratoryAmount(int n) {
    setResource(*this, *getHomeData(), 2, n);
}
void GameData::setWaterAmount(int n) {
    setResource(*this, *getHomeData(), 3, n);
}
// Zero and negative amounts are ignored here and in the laboratory and water versions, so these
// methods can't be used to take resources away. addSmeltingAmount differs: it accepts negative
// amounts.
void GameData::addPowerAmount(int n) {
    if (n > 0) setPowerAmount(QMUtils::saturatingAdd(getPowerAmount(), n));
}
void GameData::addLaboratoryAmount(int n) {
    if (n > 0) setLaboratoryAmount(QMUtils::saturatingAdd(getLaboratoryAmount(), n));
}
void GameData::addWaterAmount(int n) {
    if (n > 0) setWaterAmount(QMUtils::saturatingAdd(getWaterAmount(), n));
}

// payResourcePrice relies on negative n working here. The result stops at zero, so 50 with n = -80
// leaves 0.
void GameData::addSmeltingAmount(int n) {
    auto home = getHomeData();
    home->homeres[1] = std::max(0, QMUtils::saturatingAdd(home->homeres[1], n));
    noteSaveFailure(saveHomeData(), "home");
}

// Gives the same n to each of the four resources and saves once, after the loop.
void GameData::addToAllHomeResources(int n) {
    auto home = getHomeData();
    for (int& amount : home->homeres) amount = std::max(0, QMUtils::saturatingAdd(amount, n));
    noteSaveFailure(saveHomeData(), "home");
}

// The price order is power, laboratory, water, smelting, which is not the order of homeres: {0,
// 30, 0, 20} takes 30 from homeres[2] and 20 from homeres[1]. A balance that is too small drops to
// zero instead of refusing the payment, so the caller has to check beforehand that the price can
// be met.
void GameData::payResourcePrice(const std::array<int, 4>& price) {
    if (price[0] == 0 && price[1] == 0 && price[2] == 0 && price[3] == 0) return;
    if (price[0] > 0) setPowerAmount(std::max(0, getPowerAmount() - price[0]));
    if (price[1] > 0) setLaboratoryAmount(std::max(0, getLaboratoryAmount() - price[1]));
    if (price[2] > 0) setWaterAmount(std::max(0, getWaterAmount() - price[2]));
    if (price[3] > 0) addSmeltingAmount(-price[3]);
}

void GameData::setPieceSender(std::function<void(int, int)> sender) {
    _pieceSender = std::move(sender);
}

// Parts 0 to 3 match the homeres indexes and part 4 is firecrackers. Other numbers go to the
// sender set by setPieceSender; with none set, the piece is only logged.
void GameData::addMachinePartWithId(int part, int n) {
    switch (part) {
    case 0:
        addPowerAmount(n);
        break;
    case 1:
        addSmeltingAmount(n);
        break;
    case 2:
        addLaboratoryAmount(n);
        break;
    case 3:
        addWaterAmount(n);
        break;
    case 4:
        addFirecrackers(n);
        break;
    default:
        if (_pieceSender)
            _pieceSender(part, n);
        else
            gx::logAt(gx::LogLevel::Warning, "piece %d not sent: no game server", part);
        break;
    }
}

namespace {

// A function-local static is built on first use, so it is ready whenever it is asked for. It is
// shared by all GameData objects.
std::function<GameData::PlantPicture*(int)>& plantPictureSource() {
    static std::function<GameData::PlantPicture*(int)> source;
    return source;
}

// Null when no source is set or when the source has no picture for the plant, so production has to
// work without a view and callers test the pointer.
GameData::PlantPicture* plantPicture(int type) {
    return plantPictureSource() ? plantPictureSource()(type) : nullptr;
}

} // namespace

void GameData::setPlantPictureSource(std::function<PlantPicture*(int type)> source) {
    plantPictureSource() = std::move(source);
}

void GameData::setProductsListener(std::function<void(bool)> listener) {
    _productsListener = std::move(listener);
}

void GameData::setHomeChangedCallback(std::function<void(int)> callback) {
    _homeChanged = std::move(callback);
}

void GameData::notifyHomeChanged(int unused) {
    if (_homeChanged) _homeChanged(unused);
}

// ---- production

void GameData::startHomeTicker() {
    if (!_homeTickerStarted) {
        _homeTickerStarted = true;
        if (gx::Scheduler* scheduler = gx::Scheduler::getMainThreadScheduler())
            scheduler->schedule([this](float) { homeTick(); }, this, 0.1f, false, "homeTick");
    }
    // Restarts only plants that are idle, staffed and emptied; startFactoryCycle leaves the others
    // alone. Passing true keeps the arsenal from starting by itself on load.
    for (int i = 0; i < 5; ++i) startFactoryCycle(i, true);
}

// Testing _home directly, rather than calling getHomeData, keeps a tick from starting a load. A
// tekeTimes of 0 means that no cycle is running.
void GameData::homeTick() {
    if (!_home) return;
    const int64_t now = deviceNow();
    for (const auto& plant : _home->factories) {
        if (plant->tekeTimes <= 0 || now < plant->tekeTimes) continue;
        if (plant->ftype == 4) {
            const ArsenalRow* row = arsenalRow(plant->ptype);
            // An efficiency of -1 marks a plant without active workers, and startFactoryCycle
            // refuses to start it. The arsenal thus makes one batch for each worker assignment,
            // while resource plants keep their efficiency between cycles.
            plant->efficiency = -1;
            plant->tekeTimes = 0;
            // The bonus is cut to a whole number: a grade of 3 with a bonus of 2.6 makes 5 items.
            // collectFactoryProducts works out the same sum again, so both places must agree.
            plant->result[0] = (row ? row->grade : 0) + static_cast<int>(plant->statIncreaseEfficiency);
            if (PlantPicture* view = plantPicture(4)) view->showProducedResources(plant->result[0]);
            if (_productsListener) _productsListener(hasUncollectedFactoryProducts());
            noteSaveFailure(saveHomeData(), "home");
        } else {
            finishFactoryCycle(*plant);
        }
    }
}

// Does nothing when a cycle is running, the plant has no active workers or results are still
// waiting. With holdArsenal set, the arsenal doesn't start either.
void GameData::startFactoryCycle(int index, bool holdArsenal) {
    auto home = getHomeData();
    if (index < 0 || index >= static_cast<int>(home->factories.size())) return;
    FactoryDataObject& p = *home->factories[index];
    if (p.tekeTimes > 0) return;
    if (p.efficiency == -1) {
        p.tekeTimes = 0;
        return;
    }
    // product is the number of used slots in result, which has room for six. One slot above zero
    // is enough to hold back the next cycle.
    for (int i = 0; i < p.product && i < 6; ++i)
        if (p.result[i] > 0) return;
    p.product = 0;
    const int64_t now = deviceNow();
    if (p.ftype == 4) {
        if (holdArsenal) return;
        const ArsenalRow* row = arsenalRow(p.ptype);
        if (!row) return;
        // tekeTimes is the end, not the start: 120 minutes with a reduction of 0.25 ends 5400
        // seconds from now.
        p.tekeTimes = now + static_cast<int64_t>(row->minutes * 60.0f * (1.0f - p.arsenalTimeReduction));
    } else {
        p.tekeTimes = now + static_cast<int64_t>((1.0f - p.statIncreaseTimeReduce) * kCycleSeconds);
        // A lastTimes of 0 says that no partial output has been banked, which lets
        // finishFactoryCycle pay the full efficiency.
        p.lastTimes = 0;
        p.lastRes = 0.0f;
    }
    noteSaveFailure(saveHomeData(), "home");
}

// Banks what the plant has made so far at its current efficiency, so that a change of workers
// affects only the rest of the cycle. It must run before efficiency or tekeTimes change, and it
// skips the arsenal and cycles that are idle or already due.
void GameData::accumulateFactoryOutput(FactoryDataObject& p) {
    const int64_t now = deviceNow();
    if (p.ftype == 4 || p.tekeTimes <= 0 || now >= p.tekeTimes) return;
    const float rate = static_cast<float>(p.efficiency) / kCycleSeconds;
    // A clock set back gives a negative step: it adds nothing.
    if (p.lastTimes != 0)
        p.lastRes += static_cast<float>(std::clamp<int64_t>(now - p.lastTimes, 0, kCycleSeconds)) * rate;
    else
        p.lastRes = static_cast<float>(std::max<int64_t>(0, now - (p.tekeTimes - kCycleSeconds))) * rate;
    p.lastTimes = now;
}

// Serves both the tick and a bought speed-up. Since it counts up to the planned end and not up to
// now, a speed-up pays the whole cycle. With 75 units banked, 1800 seconds left and a new
// efficiency of 200, the result is 75 + 50 = 125; without a change of workers it is simply the
// efficiency.
void GameData::finishFactoryCycle(FactoryDataObject& p) {
    int amount;
    if (p.lastTimes != 0 && p.tekeTimes > p.lastTimes) {
        p.lastRes += static_cast<float>(std::min<int64_t>(p.tekeTimes - p.lastTimes, kCycleSeconds)) *
                     static_cast<float>(p.efficiency) / kCycleSeconds;
        amount = static_cast<int>(std::lround(p.lastRes));
    } else if (p.lastTimes != 0) {
        amount = static_cast<int>(std::lround(p.lastRes));
    } else {
        amount = p.efficiency;
    }
    p.result[0] = std::max(0, amount);
    // One filled slot now waits for collection and blocks the next start, and clearing tekeTimes
    // keeps the next tick from finishing the same cycle twice.
    p.product = 1;
    p.tekeTimes = 0;
    p.lastTimes = 0;
    p.lastRes = 0.0f;
    if (PlantPicture* view = plantPicture(p.ftype)) view->showProducedResources(0);
    if (_productsListener) _productsListener(hasUncollectedFactoryProducts());
    noteSaveFailure(saveHomeData(), "home");
}

namespace {
struct WorkerSums {
    float match = 0, other = 0, quality = 0, level = 0, bonus = 0, reduction = 0, product = 0, timeBonus = 0;
};

// match adds up the stat whose index equals the plant number, and other adds up the remaining
// four. Plants 0 to 3 combine the general and the plant's own time reduction, while the arsenal
// collects the bonus for its product instead.
WorkerSums sumWorkers(const GameData::ZombieList& zombies, int plant, int arsenalEquipment) {
    WorkerSums s;
    const int statIndex = std::clamp(plant, 0, 4);
    for (const auto& z : zombies) {
        for (int k = 0; k < 5; ++k) (k == statIndex ? s.match : s.other) += static_cast<float>(z->stat(k));
        s.quality += static_cast<float>(z->quality);
        s.level += static_cast<float>(z->level);
        s.timeBonus += z->timeReductionBonus;
        if (plant < 4) {
            s.bonus += efficiencyBonus(*z, plant);
            s.reduction += z->timeReductionBonus + plantTimeReduction(*z, plant);
        } else {
            s.product += productBonus(*z, arsenalEquipment);
        }
    }
    return s;
}
// Example at level 2 (multiplier 20) with bonus 0.5, quality 4, match 50, level sum 10 and other
// 40: 1.5 * 20 * (2 + 10 + 2 + 2) = 480.
int resourceEfficiency(const WorkerSums& s, int level) {
    return static_cast<int>((s.bonus + 1.0f) * static_cast<float>(GameData::plantOutputMultiplier(level)) *
                            (0.5f * s.quality + s.match / 5.0f + s.level / 5.0f + s.other / 20.0f));
}
} // namespace

// Neither checks the index nor saves; both are left to the callers. An empty list drops the
// running cycle but keeps finished results, which can still be collected.
void GameData::applyFactoryWorkers(int index, const ZombieList& workers, int arsenalRowIndex) {
    FactoryDataObject& p = *getHomeData()->factories[index];
    if (workers.empty()) {
        p.efficiency = -1;
        p.tekeTimes = 0;
        p.lastTimes = 0;
        p.statIncreaseEfficiency = p.statIncreaseTimeReduce = 0.0f;
    } else if (index == 4) {
        const ArsenalRow* row = arsenalRow(arsenalRowIndex);
        const WorkerSums s = sumWorkers(workers, 4, row ? row->product : -1);
        p.efficiency = static_cast<int>(s.match);
        // Quality 8 and match 40 give (10 + 20) / 100, a reduction of 0.3. It takes effect at the
        // next start, as a running batch keeps its end time.
        p.arsenalTimeReduction = (1.25f * s.quality + 0.5f * s.match) / 100.0f;
        p.statIncreaseEfficiency = s.product;
        p.statIncreaseTimeReduce = s.timeBonus;
    } else {
        // Has to come before the new efficiency is written, or the time already worked would be
        // paid at the new rate.
        accumulateFactoryOutput(p);
        const WorkerSums s = sumWorkers(workers, index, -1);
        const float oldReduction = p.statIncreaseTimeReduce;
        p.efficiency = resourceEfficiency(s, p.level);
        p.statIncreaseEfficiency = s.bonus;
        p.statIncreaseTimeReduce = s.reduction;
        // Moves the end of a running cycle as if the new reduction had applied from its start:
        // going from 0 to 0.25 brings the end 1800 seconds forward.
        if (p.tekeTimes > 0)
            p.tekeTimes = p.tekeTimes - static_cast<int64_t>((1.0f - oldReduction) * kCycleSeconds) +
                          static_cast<int64_t>((1.0f - s.reduction) * kCycleSeconds);
    }
}

void GameData::assignFactoryWorkers(int index, const ZombieList& zombies, int arsenalRowIndex) {
    loadZombieCollection();
    // Freeing the old crew first returns to -1 the workers missing from the new list. For an index
    // outside 0 to 4 only the job fields change, and nothing is saved.
    for (const auto& z : getZombieCollection())
        if (z->job == index) z->job = -1;
    for (const auto& z : zombies) z->job = index;
    if (index < 0 || index > 4) return;
    applyFactoryWorkers(index, zombies, arsenalRowIndex);
    if (PlantPicture* view = plantPicture(index)) view->updateWorkerZombies(zombies);
    noteSaveFailure(saveZombieCollection(), "zombies");
    noteSaveFailure(saveHomeData(), "home");
}

// Rebuilds the crew from the job fields and applies it again, for use after worker stats or the
// plant level change. With save false, the caller has to write the home data.
void GameData::recomputeFactory(int index, bool save) {
    if (index < 0 || index > 4) return;
    ZombieList workers;
    for (const auto& z : getZombieCollection())
        if (z->job == index) workers.push_back(z);
    // The arsenal's bonus follows its current product row.
    applyFactoryWorkers(index, workers, getHomeData()->factories[index]->ptype);
    if (save) noteSaveFailure(saveHomeData(), "home");
}

// Works out the figures for a possible crew without changing the plant. It repeats the formulas of
// applyFactoryWorkers, so a change in one must be made in the other.
GameData::FactoryPreview GameData::previewFactoryOutput(int index, const ZombieList& zombies, int arsenalRowIndex) {
    FactoryPreview preview;
    if (index < 0 || index > 4) return preview;
    const FactoryDataObject& p = *getHomeData()->factories[index];
    if (index == 4) {
        const ArsenalRow* row = arsenalRow(arsenalRowIndex);
        const WorkerSums s = sumWorkers(zombies, 4, row ? row->product : -1);
        const float minutes = row ? row->minutes : 0.0f;
        preview.cycleMinutes = static_cast<int>(minutes);
        preview.minutesSaved = static_cast<int>(minutes * (1.25f * s.quality + 0.5f * s.match) / 100.0f);
        preview.matchStat = s.match;
        preview.otherStats = s.other;
        preview.productBonus = s.product;
        preview.reductionPercent = s.timeBonus * 100.0f;
        return preview;
    }
    const WorkerSums s = sumWorkers(zombies, index, -1);
    preview.output = zombies.empty() ? 0 : resourceEfficiency(s, p.level);
    preview.cycleMinutes = zombies.empty() ? 120 : static_cast<int>((1.0f - s.reduction) * 120.0f);
    preview.bonusPercent = s.bonus * 100.0f;
    preview.reductionPercent = s.reduction * 100.0f;
    preview.matchStat = s.match;
    preview.otherStats = s.other;
    return preview;
}

void GameData::setArsenalProduct(int index, int row) {
    if (index != 4) return;
    FactoryDataObject& p = *getHomeData()->factories[4];
    // The product can't change while a batch is running. The row is stored unchecked and not saved
    // here; arsenalRow turns a bad one into null later.
    if (p.tekeTimes <= deviceNow()) p.ptype = row;
}

// The return value depends on the plant. Resource plants give the amount collected, 0 for nothing,
// or 1 while an earlier gathering is still open; the arsenal gives 1 when collected, 2 while still
// working and 0 when there is nothing.
int GameData::collectFactoryProducts(int index) {
    auto home = getHomeData();
    if (index < 0 || index > 4) return 0;
    FactoryDataObject& p = *home->factories[index];
    if (p.gathering) return 1;
    if (index < 4) {
        if (p.product <= 0) return 0;
        int sum = 0;
        for (int i = 0; i < p.product && i < 6; ++i) sum += p.result[i];
        if (sum == 0) return 0;
        // Emptying the slots is what lets startFactoryCycle run again; it also resets product,
        // which stays as it is here.
        for (int i = 0; i < p.product && i < 6; ++i) p.result[i] = 0;
        if (p.ptype >= 0 && p.ptype < 4) home->homeres[p.ptype] = QMUtils::saturatingAdd(home->homeres[p.ptype], sum);
        p.gathering = true;
        p.tekeTimes = 0;
        noteSaveFailure(saveHomeData(), "home");
        SoundPlayer::getInstance()->playEffect("_squeezer_part_collect.aifc", 1.0f);
        if (PlantPicture* view = plantPicture(index)) view->cGatherOver(0);
        return sum;
    }
    if (p.result[0] <= 0) return p.tekeTimes > 0 ? 2 : 0;
    const ArsenalRow* row = arsenalRow(p.ptype);
    if (PlantPicture* view = plantPicture(4)) view->cGatherOver(0);
    SoundPlayer::getInstance()->playEffect("_squeezer_part_collect_2.aifc", 1.0f);
    p.result[0] = 0;
    if (row) buyEquipmentStock(row->product, row->grade + static_cast<int>(p.statIncreaseEfficiency));
    p.tekeTimes = 0;
    noteSaveFailure(saveHomeData(), "home");
    return 1;
}

// Must follow each collection from a resource plant. Until then, collectFactoryProducts keeps
// returning 1 for it and requestFactorySpeedUp refuses it.
void GameData::endFactoryGathering(int index) {
    auto home = getHomeData();
    if (index >= 0 && index < static_cast<int>(home->factories.size())) home->factories[index]->gathering = false;
}

bool GameData::hasUncollectedFactoryProducts() {
    for (const auto& p : getHomeData()->factories)
        for (int i = 0; i < p->product && i < 6; ++i)
            if (p->result[i] != 0) return true;
    return false;
}

int GameData::getFactorySpeedUpPrice(int index) {
    if (index < 0 || index >= 4) return 0;
    const FactoryDataObject& p = *getHomeData()->factories[index];
    if (p.tekeTimes <= 0) return 0;
    static const int kFactors[6] = {12, 18, 24, 30, 36, 36};
    const int factor = kFactors[std::clamp(p.speedUpTimes, 0, 5)];
    // The price shrinks with the time left and rises with earlier speed-ups: 3600 seconds left
    // after one speed-up costs 3600 * 18 / 7200 = 9. A running cycle costs at least 1.
    const double price = static_cast<double>(std::max<int64_t>(0, p.tekeTimes - deviceNow())) * factor / kCycleSeconds;
    return static_cast<int>(std::lround(std::max(1.0, price)));
}

// Reserves the single speed-up slot. applyFactorySpeedUp has to be called afterwards even when the
// purchase fails, as only that frees the slot for another request.
bool GameData::requestFactorySpeedUp(int index) {
    if (_pendingSpeedUp != -1 || index < 0 || index >= 4) return false;
    const FactoryDataObject& p = *getHomeData()->factories[index];
    if (p.gathering || p.tekeTimes == 0 || p.product > 0) return false;
    _pendingSpeedUp = index;
    return true;
}

void GameData::applyFactorySpeedUp(int index, bool purchased) {
    if (purchased && index >= 0 && index < 4) {
        FactoryDataObject& p = *getHomeData()->factories[index];
        // Counted before finishFactoryCycle so that its save includes the new count. The count
        // stops at 5, the last price step.
        if (p.speedUpTimes <= 4) ++p.speedUpTimes;
        SoundPlayer::getInstance()->playEffect("plutonium_purchase.aifc", 1.0f);
        static const char* const kNames[5] = {"PowerFactory", "SmeltingFactory", "LaboratoryFactory", "WaterFactory",
                                              "WeaponsFactory"};
        AnalyticsEvent e;
        e.name = std::string("HomelandBoost ") + kNames[index];
        sendAnalyticsEvent(e);
        finishFactoryCycle(p);
    }
    _pendingSpeedUp = -1;
}

bool GameData::canUpgradeFactory(int index) {
    // Indexes into homeres for the two costs of each plant, in plant order. The -1 means the
    // arsenal has no second cost and pays in smelting only.
    static const int kResources[5][2] = {{0, 2}, {1, 0}, {2, 3}, {3, 1}, {1, -1}};
    // Refreshes canUpgrade on all plants, not just the one asked about, and spends nothing. An
    // index outside the list still refreshes the flags and returns false.
    auto home = getHomeData();
    const int p = getPlayerLevel();
    for (size_t i = 0; i < home->factories.size(); ++i) {
        FactoryDataObject& f = *home->factories[i];
        f.canUpgrade = false;
        // Level 9 is the last row of the table, so there is no next level to compare with.
        if (f.level > 8 || f.level < 1) continue;
        const PlantLevelRow& row = plantLevelRow(f.level);
        const int* res = kResources[std::min<size_t>(i, 4)];
        f.canUpgrade = p >= row.playerLevel && home->homeres[res[0]] >= row.resourceA &&
                       (res[1] < 0 || home->homeres[res[1]] >= row.resourceB);
    }
    return index >= 0 && index < static_cast<int>(home->factories.size()) && home->factories[index]->canUpgrade;
}
