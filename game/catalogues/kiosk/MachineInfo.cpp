/*
 * Answers questions about machines and their products from constant tables: ids and levels go in,
 * freshly filled records, prices or part counts come out. A machine id from 1 to 38 picks the row
 * in every table, and a product id is traced back to its machine by the id range that machine
 * owns. The one piece of changing state is the registered bonus function, which is asked while a
 * machine record is being filled, so it has to be set before the records that should include it.
 * The limit 38 is written into the array sizes, the range checks and the product search, so a new
 * machine touches them all.
 */
#include "game/catalogues/kiosk/MachineInfo.h"

#include <algorithm>
#include <functional>

namespace {

// Holds the one registered function inside a function-local static, which is created on first use
// and therefore exists even if another static initializer registers early. Until something is
// registered the std::function is empty and tests false.
std::function<int(int)>& capacityBonusSource() {
    static std::function<int(int)> source;
    return source;
}

// One machine's fixed data. Rows may give fewer values than the arrays hold: missing ingredient
// pairs and run times become 0. Areas have no such help, because 0 is a real area, so unused
// places must be written as -1.
struct MachineRow {
    int order;
    // Pairs of zombie id and the number needed; an id of 0 with a count of 0 is an unused place.
    int ingredients[3][2];
    int buildLevel;
    int upgradeLevel;
    // Indexed by machine level. Single-product machines fill only levels 0 to 3, and the clamp in
    // initWithMachineId keeps the zeros after them from being read.
    int runSeconds[6];
    int areas[3]; // -1: none
};

// The row for a machine is its id minus 1, while the first column is the order, which can differ
// from the id: machine 4 has order 6 and machine 5 has order 4. Rows must therefore stay in id
// order, not be sorted by that column.
const MachineRow kMachines[38] = {
    {1, {{101, 3}}, 1, 5, {60, 90, 120, 150, 180, 210}, {0, -1, -1}},
    {2, {{121, 3}}, 4, 6, {90, 120, 150, 180, 210, 240}, {0, -1, -1}},
    {3, {{141, 2}}, 7, 8, {120, 150, 180, 210, 240, 270}, {0, -1, -1}},
    {6, {{101, 2}, {141, 2}}, 10, 11, {2400, 3000, 3600, 4800}, {0, -1, -1}},
    {4, {{160, 2}}, 12, 13, {240, 270, 300, 330, 360, 390}, {0, -1, -1}},
    {7, {{121, 2}, {160, 2}}, 14, 15, {3600, 4200, 4800, 5400}, {0, -1, -1}},
    {5, {{180, 1}}, 16, 17, {600, 660, 720, 780, 840, 900}, {0, -1, -1}},
    {8, {{200, 3}}, 18, 20, {60, 90, 120, 150, 180, 210}, {1, -1, -1}},
    {9, {{220, 3}}, 19, 21, {90, 120, 150, 180, 210, 240}, {1, -1, -1}},
    {10, {{240, 3}}, 22, 23, {120, 150, 180, 210, 240, 270}, {1, -1, -1}},
    {11, {{200, 2}, {240, 2}}, 24, 25, {2400, 3000, 3600, 4800}, {1, -1, -1}},
    {12, {{260, 2}}, 26, 27, {240, 270, 300, 330, 360, 390}, {1, -1, -1}},
    {13, {{220, 2}, {260, 2}}, 28, 29, {3600, 4200, 4800, 5400}, {1, -1, -1}},
    {14, {{280, 1}}, 30, 31, {600, 660, 720, 780, 840, 900}, {1, -1, -1}},
    {15, {{300, 4}}, 32, 34, {60, 90, 120, 150, 180, 210}, {2, -1, -1}},
    {16, {{320, 3}}, 36, 37, {120, 150, 180, 210, 240, 270}, {2, -1, -1}},
    {17, {{340, 3}}, 33, 35, {90, 120, 150, 180, 210, 240}, {2, -1, -1}},
    {18, {{300, 2}, {340, 2}}, 38, 39, {2400, 3000, 3600, 4800}, {2, -1, -1}},
    {19, {{360, 2}}, 40, 41, {240, 270, 300, 330, 360, 390}, {2, -1, -1}},
    {20, {{320, 2}, {360, 2}}, 42, 43, {3600, 4200, 4800, 5400}, {2, -1, -1}},
    {21, {{380, 1}}, 44, 45, {600, 660, 720, 780, 840, 900}, {2, -1, -1}},
    {22, {{400, 4}}, 46, 50, {60, 90, 120, 150, 180, 210}, {3, -1, -1}},
    {23, {{420, 3}}, 48, 51, {90, 120, 150, 180, 210, 240}, {3, -1, -1}},
    {24, {{440, 3}}, 52, 53, {120, 150, 180, 210, 240, 270}, {3, -1, -1}},
    {25, {{400, 2}, {440, 2}}, 54, 55, {2400, 3000, 3600, 4800}, {3, -1, -1}},
    {26, {{460, 2}}, 56, 57, {240, 270, 300, 330, 360, 390}, {3, -1, -1}},
    {27, {{420, 2}, {460, 2}}, 58, 59, {3600, 4200, 4800, 5400}, {3, -1, -1}},
    {28, {{480, 1}}, 60, 61, {600, 660, 720, 780, 840, 900}, {3, -1, -1}},
    {29, {{240, 3}, {340, 3}, {141, 3}}, 62, 63, {3600, 4200, 4800, 5400}, {0, 1, 2}},
    {30, {{180, 2}, {280, 2}}, 64, 65, {3600, 4200, 4800, 5400}, {0, 1, -1}},
    {31, {{480, 2}, {380, 2}}, 66, 67, {3600, 4200, 4800, 5400}, {2, 3, -1}},
    {32, {{1000, 4}}, 68, 71, {60, 90, 120, 150, 180, 210}, {4, -1, -1}},
    {33, {{1020, 3}}, 70, 72, {90, 120, 150, 180, 210, 240}, {4, -1, -1}},
    {34, {{1040, 3}}, 73, 74, {120, 150, 180, 210, 240, 270}, {4, -1, -1}},
    {35, {{1000, 2}, {1040, 2}}, 75, 76, {2400, 3000, 3600, 4800}, {4, -1, -1}},
    {36, {{1060, 2}}, 77, 78, {240, 270, 300, 330, 360, 390}, {4, -1, -1}},
    {37, {{1020, 2}, {1060, 2}}, 79, 80, {3600, 4200, 4800, 5400}, {4, -1, -1}},
    {38, {{1080, 1}}, 81, 82, {600, 660, 720, 780, 840, 900}, {4, -1, -1}},
};

// Indexed directly by machine id, with row 0 as an all-zero answer for unknown ids. Column 0 is
// the purchase price and column n the price of reaching level n. For machine 4, 700 buys it and
// 2500, 10000 and 35000 raise it to levels 1, 2 and 3; its last two columns are 0 because it stops
// there.
const int kPrices[39][6] = {
    {0, 0, 0, 0, 0, 0},
    {0, 20, 300, 1000, 9000, 20000},
    {200, 300, 1000, 3000, 12000, 25000},
    {400, 500, 2000, 5000, 15000, 30000},
    {700, 2500, 10000, 35000, 0, 0},
    {1500, 2000, 5000, 9000, 18000, 40000},
    {2000, 3000, 12000, 45000, 0, 0},
    {4000, 4000, 9000, 16000, 24000, 50000},
    {4000, 4000, 8000, 18000, 30000, 60000},
    {4000, 5000, 10000, 20000, 35000, 70000},
    {6000, 5000, 14000, 24000, 40000, 80000},
    {7000, 7000, 25000, 90000, 0, 0},
    {8000, 8000, 15000, 25000, 45000, 100000},
    {9000, 9000, 40000, 120000, 0, 0},
    {10000, 10000, 25000, 35000, 55000, 150000},
    {10000, 10000, 20000, 30000, 50000, 120000},
    {20000, 20000, 30000, 50000, 80000, 180000},
    {15000, 15000, 25000, 40000, 65000, 150000},
    {20000, 25000, 80000, 200000, 0, 0},
    {25000, 30000, 40000, 60000, 100000, 250000},
    {25000, 35000, 100000, 300000, 0, 0},
    {30000, 40000, 50000, 80000, 150000, 350000},
    {25000, 25000, 50000, 70000, 120000, 200000},
    {30000, 30000, 60000, 80000, 140000, 250000},
    {35000, 35000, 70000, 90000, 160000, 280000},
    {40000, 40000, 120000, 300000, 0, 0},
    {40000, 40000, 80000, 120000, 200000, 350000},
    {40000, 40000, 160000, 400000, 0, 0},
    {40000, 40000, 100000, 140000, 250000, 400000},
    {50000, 50000, 200000, 400000, 0, 0},
    {50000, 50000, 400000, 800000, 0, 0},
    {50000, 50000, 400000, 800000, 0, 0},
    {50000, 50000, 120000, 160000, 300000, 500000},
    {60000, 60000, 150000, 200000, 350000, 600000},
    {70000, 70000, 180000, 250000, 400000, 650000},
    {75000, 75000, 500000, 800000, 0, 0},
    {80000, 80000, 200000, 300000, 500000, 800000},
    {90000, 90000, 600000, 1000000, 0, 0},
    {100000, 100000, 250000, 400000, 700000, 1200000},
};

// Same rows and columns as kPrices, but each number is the count needed of every one of the four
// part kinds, not their sum.
const int kParts[39][6] = {
    {0, 0, 0, 0, 0, 0},
    {0, 0, 12, 40, 360, 800},
    {0, 0, 40, 120, 480, 1000},
    {0, 0, 60, 150, 500, 1200},
    {30, 90, 450, 1500, 0, 0},
    {120, 160, 400, 720, 1440, 3200},
    {160, 240, 960, 3600, 0, 0},
    {320, 320, 640, 1280, 1920, 4000},
    {320, 320, 720, 1440, 2400, 4800},
    {500, 625, 1250, 2500, 4375, 8750},
    {625, 750, 1750, 3000, 5000, 10000},
    {875, 875, 3125, 11250, 0, 0},
    {1800, 1800, 3600, 6000, 11000, 24000},
    {2500, 2600, 12000, 35000, 0, 0},
    {3600, 3600, 9000, 12000, 20000, 54000},
    {4200, 4200, 9000, 13000, 21000, 54000},
    {5400, 5400, 9000, 14000, 23000, 54000},
    {10000, 10000, 15000, 25000, 40000, 90000},
    {12000, 15000, 45000, 120000, 0, 0},
    {16000, 19000, 26000, 38000, 64000, 160000},
    {18000, 25000, 72000, 210000, 0, 0},
    {22000, 30000, 40000, 56000, 110000, 250000},
    {25000, 25000, 36000, 50000, 90000, 150000},
    {35000, 35000, 70000, 90000, 150000, 280000},
    {40000, 40000, 75000, 100000, 180000, 320000},
    {42000, 42000, 150000, 350000, 0, 0},
    {45000, 45000, 100000, 140000, 220000, 400000},
    {50000, 50000, 180000, 450000, 0, 0},
    {50000, 50000, 120000, 160000, 280000, 450000},
    {55000, 60000, 300000, 600000, 0, 0},
    {55000, 65000, 400000, 850000, 0, 0},
    {60000, 70000, 450000, 900000, 0, 0},
    {50000, 50000, 120000, 160000, 300000, 500000},
    {60000, 60000, 150000, 200000, 350000, 600000},
    {70000, 70000, 180000, 250000, 400000, 650000},
    {75000, 75000, 500000, 800000, 0, 0},
    {80000, 80000, 200000, 300000, 500000, 800000},
    {90000, 90000, 600000, 1000000, 0, 0},
    {100000, 100000, 250000, 400000, 700000, 1200000},
};

// Maps ids outside 1 to 38, including 40, to the zero row, so the price and parts lookups never
// index past their tables.
int tableRow(int machineId) {
    return machineId >= 1 && machineId <= 38 ? machineId : 0;
}

// The first product id of a machine. Machine 1 and every unknown id share 500; machines 2 and 3 do
// not fit the formula used from 4 on. The gaps between bases leave room for three products per
// machine without overlap, which initWithProductId relies on.
int baseProductId(int machineId) {
    if (machineId == 2) return 551;
    if (machineId == 3) return 601;
    if (machineId >= 4 && machineId <= 38) return 100 * machineId + 301; // 701 ... 4101
    return 500;
}

} // namespace

// Selects by kind number, not by position in the struct, whose fields are declared in a different
// order. An unknown kind counts as 0.
int MachinePartsInfo::countForPartId(int kind) const {
    switch (kind) {
    case 0:
        return kind0;
    case 1:
        return kind1;
    case 2:
        return kind2;
    case 3:
        return kind3;
    default:
        return 0;
    }
}

// Zero and negative counts are ignored, so this can't be used to add parts, and an unknown kind
// changes nothing. The subtraction has no lower limit: taking 5 from 3 leaves -2.
void MachinePartsInfo::removePartsWithId(int kind, int count) {
    if (count < 1) return;
    switch (kind) {
    case 0:
        kind0 -= count;
        break;
    case 1:
        kind1 -= count;
        break;
    case 2:
        kind2 -= count;
        break;
    case 3:
        kind3 -= count;
        break;
    default:
        break;
    }
}

// This list decides the top level, the number of products and the length of the tables' rows. It
// must agree with the rows that have four run times, zeros in the last two price and part columns,
// and one product price.
bool MachineInfo::isSingleProductMachine(int id) {
    for (int single : {4, 6, 11, 13, 18, 20, 25, 27, 29, 30, 31, 35, 37})
        if (id == single) return true;
    return false;
}

std::shared_ptr<MachineInfo> MachineInfo::create() {
    return std::make_shared<MachineInfo>();
}

// Writes general defaults first and then overwrites them from the machine's row. The unnamed
// fourth parameter has no effect. For id 40 upgradePlayerLevel is not written at all, so a reused
// record keeps its old value there.
void MachineInfo::initWithMachineId(MachineInfo& r, int id, int level, int, bool withoutBonus) {
    r.machineId = id;
    r.name = "Undefined";
    r.titleImage = "product_1_title_graphics.png";
    r.hasSingleProduct = isSingleProductMachine(id) ? 1 : 0;
    r.maxLevel = r.hasSingleProduct ? 3 : 5;
    r.maxSecondLevel = 0;
    // Negative levels become 0 and levels that are too high become the machine's top level. Every
    // array read below depends on this, since kThree has only four rows.
    const int lvl = std::clamp(level, 0, r.maxLevel);
    // Each pair is products per run and tier, indexed by level. A three-product machine at level 3
    // makes 40 at tier 3; a single-product machine makes 60 at tier 4 at that same level.
    static const int kFive[6][2] = {{10, 1}, {20, 2}, {20, 2}, {40, 3}, {40, 3}, {60, 4}};
    static const int kThree[4][2] = {{10, 1}, {20, 2}, {40, 3}, {60, 4}};
    r.productsPerRun = r.hasSingleProduct ? kThree[lvl][0] : kFive[lvl][0];
    r.tier = r.hasSingleProduct ? kThree[lvl][1] : kFive[lvl][1];
    r.productType = 100;
    r.orderIndex = 1;
    r.ingredientZombieIds[0] = 101;
    r.zombiesNeeded[0] = 1;
    for (int i = 1; i < 3; ++i) r.ingredientZombieIds[i] = r.zombiesNeeded[i] = 0;
    r.runSeconds = 240;
    r.levelCap = 10;
    r.buildPlayerLevel = 0;
    r.boostMinSeconds = 5;
    int areas[3] = {0, -1, -1};
    // The placeholder keeps the defaults above, including the name, the 240-second run and area 0,
    // and changes only the player level.
    if (id == 40) {
        r.buildPlayerLevel = 83;
    } else {
        // Other unknown ids borrow the row of machine 1 while machineId keeps the number asked
        // for. Prices differ here: id 50 gets the ingredients of machine 1, but
        // buyPriceForMachine(50) returns 0.
        const int row = id >= 1 && id <= 38 ? id : 1;
        const MachineRow& m = kMachines[row - 1];
        r.name = "Machine" + std::to_string(row);
        r.titleImage = "product_" + std::to_string(row) + "_title_graphics.png";
        // productIdForProductType reverses this formula, so the two must change together. Machine
        // 6 gives 150, and 150 leads back to 6.
        r.productType = 100 + 10 * (row - 1);
        r.orderIndex = m.order;
        for (int i = 0; i < 3; ++i) {
            r.ingredientZombieIds[i] = m.ingredients[i][0];
            r.zombiesNeeded[i] = m.ingredients[i][1];
            areas[i] = m.areas[i];
        }
        r.buildPlayerLevel = m.buildLevel;
        r.upgradePlayerLevel = m.upgradeLevel;
        r.runSeconds = m.runSeconds[lvl];
    }
    // The bonus is added after the level's own amount, and an unregistered function skips the
    // step.
    if (!withoutBonus && capacityBonusSource()) {
        int bonus = 0;
        // Takes the largest bonus and not the sum. Machine 29 uses areas 0, 1 and 2; with bonuses
        // of 1, 4 and 2 it makes 10 + 4 = 14 products at level 0. Starting from 0 means a negative
        // bonus can't lower the output.
        for (int area : areas)
            if (area >= 0) bonus = std::max(bonus, capacityBonusSource()(area));
        r.productsPerRun += bonus;
    }
}

// Replaces any earlier function, and an empty one switches the bonus off. Records already built
// keep the amount they were given. Whatever the function captures must stay alive while it is
// registered.
void MachineInfo::setCapacityBonusSource(std::function<int(int area)> source) {
    capacityBonusSource() = std::move(source);
}

// Describes the machine at level 0 with the accessories' bonus included.
std::shared_ptr<MachineInfo> MachineInfo::infoForMachine(int id) {
    return infoForMachineWithLevelAndBoost(id, 0, 0, false);
}

std::shared_ptr<MachineInfo> MachineInfo::infoForMachineWithLevel(int id, int level, int secondLevel) {
    return infoForMachineWithLevelAndBoost(id, level, secondLevel, false);
}

// The second level is accepted but ignored, so calls that differ only in it give equal records.
std::shared_ptr<MachineInfo> MachineInfo::infoForMachineWithLevelAndBoost(int id, int level, int, bool withoutBonus) {
    auto r = create();
    initWithMachineId(*r, id, level, 0, withoutBonus);
    return r;
}

// Levels 0 and 1 make the first product, 2 and 3 the second, and 4 and up the third. Machine 2
// starts at 551, so level 3 gives 552 and level 4 gives 553. Single-product machines return their
// base at every level.
int MachineInfo::productIdForMachine(int id, int level) {
    const int base = baseProductId(id);
    if (isSingleProductMachine(id)) return base;
    if (level <= 1) return base;
    return level <= 3 ? base + 1 : base + 2;
}

// Only the boost counts; the id and both levels are ignored. A 240-second run multiplied by the
// boosted factor comes to 72 seconds.
float MachineInfo::productionTimeFactor(int, int, int, bool boosted) {
    return boosted ? 0.3f : 1.0f;
}

int MachineInfo::buyPriceForMachine(int id) {
    return kPrices[tableRow(id)][0];
}

// Takes the current level and reads the column of the next one: machine 1 at level 1 costs 300.
// The clamp starts at 1 so that the purchase price is never returned as an upgrade. At level 5 it
// repeats the last column, so a price above 0 does not prove that another level exists; maxLevel
// tells that.
int MachineInfo::upgradePriceForMachine(int id, int level) {
    return kPrices[tableRow(id)][std::clamp(level + 1, 1, 5)];
}

// Before purchase the level is ignored and column 0 is used; afterwards the column is that of the
// next level. Machine 4, bought and at level 1, needs 450 of each kind, 1800 parts in all.
std::shared_ptr<MachinePartsInfo> MachineInfo::partsNeededForMachine(int id, int level, bool bought) {
    const int n = kParts[tableRow(id)][bought ? std::clamp(level + 1, 1, 5) : 0];
    auto parts = std::make_shared<MachinePartsInfo>();
    parts->kind0 = parts->kind1 = parts->kind2 = parts->kind3 = n;
    return parts;
}

// ---- products

namespace {

// Every array is indexed by variant minus 1. Single-product rows fill only the first place, and
// the zeros after it are not reached because their variant stays 1.
struct ProductRow {
    int prices[3];
    float offsets[3][2];
    int anchors[3];
};

// In machine id order like kMachines, so both are indexed with the id minus 1.
const ProductRow kProducts[38] = {
    {{5, 10, 20}, {{0, 0}, {0, 0}, {0, 0}}, {38, 35, 30}},
    {{10, 18, 25}, {{0, 0}, {0, 0}, {0, 0}}, {35, 35, 31}},
    {{15, 25, 30}, {{0, 0}, {0, 0}, {0, 0}}, {38, 40, 38}},
    {{40}, {{0, 0}}, {23}},
    {{20, 30, 40}, {{0, 0}, {0, 0}, {0, 0}}, {40, 37, 35}},
    {{60}, {{0, 0}}, {21}},
    {{60, 80, 100}, {{0, 0}, {0, 0}, {0, 0}}, {42, 31, 25}},
    {{30, 40, 50}, {{0, 0}, {0, 0}, {0, 0}}, {33, 33, 33}},
    {{40, 50, 60}, {{-6, 0}, {-6, 0}, {-6, 0}}, {42, 42, 42}},
    {{50, 60, 70}, {{0, 0}, {0, 0}, {0, 0}}, {34, 34, 30}},
    {{100}, {{0, 0}}, {30}},
    {{70, 80, 90}, {{0, 0}, {0, 0}, {0, 0}}, {32, 28, 27}},
    {{120}, {{0, 0}}, {26}},
    {{120, 140, 160}, {{0, 0}, {0, 0}, {0, 0}}, {33, 33, 28}},
    {{40, 50, 60}, {{0, 0}, {0, 0}, {0, 0}}, {40, 33, 29}},
    {{60, 70, 80}, {{-6, 0}, {-6, 0}, {-6, 0}}, {39, 39, 35}},
    {{50, 60, 70}, {{0, 0}, {0, 0}, {0, 0}}, {40, 40, 33}},
    {{120}, {{0, 0}}, {39}},
    {{80, 90, 100}, {{0, 0}, {0, 0}, {0, 0}}, {28, 25, 29}},
    {{140}, {{0, 0}}, {35}},
    {{140, 160, 180}, {{0, 0}, {0, 0}, {0, 0}}, {40, 40, 44}},
    {{50, 60, 70}, {{-2, 0}, {-2, 0}, {-2, 0}}, {35, 34, 32}},
    {{60, 70, 80}, {{0, 6}, {0, 9}, {0, 10}}, {32, 30, 29}},
    {{70, 80, 90}, {{0, 0}, {-12, 0}, {-12, 0}}, {43, 42, 36}},
    {{140}, {{-7, 0}}, {45}},
    {{100, 110, 120}, {{0, 0}, {-11, 0}, {-11, 0}}, {41, 39, 37}},
    {{160}, {{0, 0}}, {33}},
    {{160, 180, 200}, {{0, 0}, {-7, 0}, {-10, 0}}, {24, 25, 38}},
    {{300}, {{-8, -6}}, {34}},
    {{800}, {{-11, -4}}, {34}},
    {{900}, {{0, 0}}, {22}},
    {{60, 70, 80}, {{-2, -8}, {-6, -8}, {-8, -8}}, {32, 32, 32}},
    {{70, 80, 90}, {{0, 6}, {-4, 0}, {-2, 0}}, {32, 32, 32}},
    {{80, 90, 100}, {{0, 0}, {0, 0}, {0, 0}}, {32, 32, 32}},
    {{170}, {{-7, 0}}, {32}},
    {{120, 130, 140}, {{0, 0}, {-11, -8}, {-11, -8}}, {32, 32, 32}},
    {{190}, {{-6, -2}}, {32}},
    {{180, 200, 220}, {{0, 0}, {-7, 0}, {-10, 0}}, {32, 32, 32}},
};

} // namespace

std::shared_ptr<ProductsInfo> ProductsInfo::createWithProductId(int productId) {
    auto r = std::make_shared<ProductsInfo>();
    initWithProductId(*r, productId);
    return r;
}

// Finds the machine whose id range contains the product, then fills the record from that machine's
// rows. Product 552 falls in the range 551 to 553, so it is machine 2, variant 2, with a price of
// 18. An id in no range gets the data of machine 1, variant 1, although productId keeps the number
// passed in.
void ProductsInfo::initWithProductId(ProductsInfo& r, int productId) {
    r.productId = productId;
    int machine = 1;
    int variant = 1;
    for (int m = 1; m <= 38; ++m) {
        const int base = baseProductId(m);
        // The range must be as wide as the number of products, or a single-product row would be
        // read at an empty variant.
        const int variants = MachineInfo::isSingleProductMachine(m) ? 1 : 3;
        if (productId >= base && productId < base + variants) {
            machine = m;
            variant = productId - base + 1;
            break;
        }
    }
    const ProductRow& row = kProducts[machine - 1];
    r.orderIndex = kMachines[machine - 1].order;
    r.productType = 100 + 10 * (machine - 1);
    r.variant = variant;
    r.salePrice = row.prices[variant - 1];
    r.counterAnchorX = 0.5f;
    // Turns the table's number into a fraction of 120: product 502 has 30, which gives 0.25.
    r.counterAnchorY = static_cast<float>(row.anchors[variant - 1]) / 120.0f;
    r.standOffsetX = row.offsets[variant - 1][0];
    r.standOffsetY = row.offsets[variant - 1][1];
    // The picture names are built from machine and variant, not from the product id: 552 uses
    // product_icon_2_2.png.
    const std::string names = std::to_string(machine) + "_" + std::to_string(variant);
    r.icon = "product_icon_" + names + ".png";
    r.tubeIcon = "product_icon_" + names + "_tube.png";
    r.missionIcon = "mission_icon_product_" + names + ".png";
}

// Valid types run from 100 to 470 in steps of 10, one for each of the 38 machines; others give the
// first product of machine 1. Type 110 at level 2 leads to machine 2 and product 552.
int ProductsInfo::productIdForProductType(int productType, int machineLevel) {
    if (productType < 100 || productType > 470 || productType % 10 != 0) return 500;
    return MachineInfo::productIdForMachine((productType - 100) / 10 + 1, machineLevel);
}
