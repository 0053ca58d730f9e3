/*
 * Answers catalogue queries from a fixed table and a few formulas. itemsInfoWithId copies a row
 * into a new record and resolves its texts at that moment, so a record kept across a change of
 * texts keeps the old ones. The harpoon and jetpack builders fetch that record first for its
 * upgrade maxima, then scale their figures by level. Shots, upgrade prices and upgrade product ids
 * do not come from the table but are chosen by id in their own methods, so adding an item means
 * visiting those too.
 */
#include "game/catalogues/equipment/ItemsInfo.h"

#include "game/core/shell/TextManager.h"

#include <cmath>

namespace {

// The text columns hold keys that itemsInfoWithId resolves. An empty selectNameKey or
// gameplayNameKey means the plain name is used. missionIcon is the one column that may be null;
// the other pointers go straight into strings or text lookups and must point at real text, even if
// empty.
struct Row {
    int id;
    int kind;
    const char* keyName;
    const char* nameKey;
    const char* selectNameKey;
    const char* gameplayNameKey;
    const char* idString;
    const char* equipmentIcon;
    const char* missionIcon; // null: the default
    const char* effectTextKey;
    // EquipmentIds::None (-3) when there is nothing to link; the guns 4, 5, 7 and 8 point at 9,
    // 10, 12 and 13.
    int linkedAmmoId;
    bool unlimited;
    int unlockLevel;
    int selectionLevel;
    // Zero for items without upgrade steps, such as ammunition, so a division by either needs a
    // test first.
    int max1, max2;
    int stockPerStep, baseStock;
    // Cannot be deduced from the prices: the traps carry both a coin and a premium price with this
    // set, and the net gun carries both with it clear.
    bool premiumPriced;
    int coinPrice, premiumPrice;
    const char* productId;
};

// Keep the first harpoon in front, since rowFor falls back to the first row. The initialisers are
// positional, so a new column must go in at the same place in Row and in every row. Rows are found
// by id and not by position: 3, 6, 11 and 14 have none.
const Row kRows[] = {
    {0,
     1,
     "gndjguue1",
     "TEXT_EQUIPMENT_NORMAL_NAME_HARPOON_1",
     "TEXT_EQUIPMENT_SELECT_NAME_HARPOON_1",
     "TEXT_EQUIPMENT_GAMEPLAY_NAME_HARPOON_1",
     "HarpoonM1",
     "equipment_icon_harpoon1.png",
     "mission_icon_harpoon_v1.png",
     "",
     -3,
     true,
     0,
     4,
     3,
     3,
     1,
     0,
     false,
     0,
     0,
     ""},
    {1,
     1,
     "gndjguue2",
     "TEXT_EQUIPMENT_NORMAL_NAME_HARPOON_2",
     "TEXT_EQUIPMENT_SELECT_NAME_HARPOON_2",
     "TEXT_EQUIPMENT_GAMEPLAY_NAME_HARPOON_2",
     "HarpoonM2",
     "equipment_icon_harpoon2.png",
     "mission_icon_harpoon_v2.png",
     "",
     -3,
     true,
     15,
     0,
     3,
     3,
     1,
     0,
     false,
     3500,
     800,
     "product0051"},
    {2,
     1,
     "gndjguue9",
     "TEXT_EQUIPMENT_NORMAL_NAME_HARPOON_3",
     "TEXT_EQUIPMENT_SELECT_NAME_HARPOON_3",
     "TEXT_EQUIPMENT_GAMEPLAY_NAME_HARPOON_3",
     "HarpoonM3",
     "equipment_icon_harpoon3.png",
     "mission_icon_harpoon_v3.png",
     "",
     -3,
     true,
     47,
     0,
     3,
     3,
     1,
     0,
     false,
     20000,
     800,
     "product0052"},
    {4,
     2,
     "gndjguue3",
     "TEXT_EQUIPMENT_NORMAL_NAME_NET_GUN",
     "",
     "TEXT_EQUIPMENT_GAMEPLAY_NAME_NET_GUN",
     "NetGun",
     "equipment_icon_net_gun.png",
     "mission_icon_netgun.png",
     "",
     9,
     false,
     6,
     0,
     4,
     4,
     4,
     4,
     false,
     600,
     100,
     ""},
    {5,
     2,
     "gndjguue4",
     "TEXT_EQUIPMENT_NORMAL_NAME_TRANQUILIZER",
     "",
     "",
     "Tranquilizer",
     "equipment_icon_tranquilizer.png",
     "mission_icon_tranquilizer.png",
     "",
     10,
     false,
     9,
     0,
     4,
     4,
     4,
     4,
     false,
     1500,
     500,
     "product0054"},
    {7,
     2,
     "gndjguue8",
     "TEXT_EQUIPMENT_NORMAL_NAME_TESLAGUN",
     "",
     "",
     "TeslaGun",
     "equipment_icon_tesla.png",
     "mission_icon_tesla.png",
     "",
     12,
     false,
     34,
     0,
     4,
     4,
     4,
     4,
     false,
     10000,
     800,
     "product0053"},
    {8,
     2,
     "gndjguue12",
     "TEXT_EQUIPMENT_NORMAL_NAME_FREEZERGUN",
     "",
     "",
     "FreezerGun",
     "equipment_icon_freezegun.png",
     "mission_icon_freezergun.png",
     "",
     13,
     false,
     69,
     0,
     4,
     4,
     4,
     4,
     false,
     25000,
     800,
     "product0055"},
    {9,
     5,
     "gndjguue15",
     "TEXT_EQUIPMENT_NORMAL_NAME_AMMO_NET_GUN",
     "",
     "",
     "NetGunAmmo",
     "equipment_icon_net_gun_ammo.png",
     nullptr,
     "TEXT_CONSUMABLE_NET_EFFECT",
     -3,
     false,
     6,
     0,
     0,
     0,
     1,
     0,
     true,
     0,
     5,
     "product0031"},
    {10,
     5,
     "gndjguue16",
     "TEXT_EQUIPMENT_NORMAL_NAME_AMMO_TRANQUILIZER",
     "",
     "",
     "TranquilizerGunAmmo",
     "equipment_icon_tranquilizer_ammo.png",
     nullptr,
     "TEXT_CONSUMABLE_TRANQUILIZER_BULLET_EFFECT",
     -3,
     false,
     9,
     0,
     0,
     0,
     1,
     0,
     true,
     0,
     5,
     "product0032"},
    {12,
     5,
     "gndjguue17",
     "TEXT_EQUIPMENT_NORMAL_NAME_AMMO_TESLA",
     "",
     "",
     "TeslaGunAmmo",
     "equipment_icon_tesla_ammo.png",
     nullptr,
     "TEXT_CONSUMABLE_TESLA_BALL_EFFECT",
     -3,
     false,
     34,
     0,
     0,
     0,
     1,
     0,
     true,
     0,
     20,
     "product0037"},
    {13,
     5,
     "gndjguue18",
     "TEXT_CONSUMABLE_ICE_BALL",
     "",
     "",
     "FreezerGun",
     "equipment_icon_freezer_gun_ammo.png",
     nullptr,
     "TEXT_CONSUMABLE_FREEZER_BULLET_EFFECT",
     -3,
     false,
     69,
     0,
     0,
     0,
     1,
     0,
     true,
     0,
     15,
     "product0039"},
    {15,
     3,
     "gndjguue6",
     "TEXT_EQUIPMENT_NORMAL_NAME_BAIT",
     "",
     "",
     "NormalBait",
     "equipment_icon_bait.png",
     nullptr,
     "",
     -3,
     true,
     0,
     0,
     0,
     0,
     1,
     0,
     false,
     0,
     0,
     ""},
    {16,
     4,
     "gndjguue14",
     "TEXT_EQUIPMENT_NORMAL_NAME_BAIT_TRANQUILIZER",
     "",
     "",
     "TranquilizerBait",
     "equipment_icon_bait_tranquilizer.png",
     nullptr,
     "TEXT_CONSUMABLE_SLEEPY_BRAIN_EFFECT",
     -3,
     false,
     14,
     0,
     0,
     0,
     1,
     0,
     true,
     0,
     10,
     "product0034"},
    {17,
     4,
     "gndjguue13",
     "TEXT_EQUIPMENT_NORMAL_NAME_BAIT_SUPER",
     "",
     "",
     "SuperBait",
     "equipment_icon_bait_super.png",
     nullptr,
     "TEXT_CONSUMABLE_SUPER_BRAIN_EFFECT",
     -3,
     false,
     25,
     0,
     0,
     0,
     1,
     0,
     true,
     0,
     25,
     "product0036"},
    {18,
     4,
     "gndjguue5",
     "TEXT_EQUIPMENT_NORMAL_NAME_TRAP",
     "",
     "",
     "NormalTrap",
     "equipment_icon_trap.png",
     "mission_icon_trap.png",
     "TEXT_CONSUMABLE_TRAP_EFFECT",
     -3,
     false,
     20,
     0,
     4,
     4,
     1,
     0,
     true,
     5000,
     15,
     "product0035"},
    {19,
     4,
     "gndjguue10",
     "TEXT_EQUIPMENT_NORMAL_NAME_TESLA_TRAP",
     "",
     "",
     "FlyingTrap",
     "equipment_icon_trap_flying.png",
     "mission_icon_flying_trap.png",
     "TEXT_CONSUMABLE_TRAP_FLYING_EFFECT",
     -3,
     false,
     49,
     0,
     4,
     4,
     1,
     0,
     true,
     10000,
     30,
     "product0038"},
    {20,
     6,
     "gndjguue7",
     "TEXT_EQUIPMENT_NORMAL_NAME_JETPACK",
     "",
     "",
     "Jetpack",
     "equipment_icon_jetpack.png",
     "mission_icon_jetpack.png",
     "",
     -3,
     false,
     2,
     0,
     3,
     3,
     1,
     0,
     false,
     50,
     0,
     ""},
    {21,
     6,
     "gndjguue11",
     "TEXT_EQUIPMENT_NORMAL_NAME_JETPACK_CITY",
     "",
     "",
     "JetpackCity",
     "equipment_icon_jetpack_city.png",
     "mission_icon_jetpack_city.png",
     "",
     -3,
     false,
     46,
     0,
     3,
     3,
     1,
     0,
     false,
     10000,
     0,
     ""},
    {22,
     4,
     "gndjguue19",
     "TEXT_EQUIPMENT_NORMAL_NAME_IRON_DRUG",
     "",
     "",
     "IronDrug",
     "equipment_icon_iron_drug.png",
     nullptr,
     "TEXT_CONSUMABLE_IRON_DRUG_EFFECT",
     -3,
     false,
     10,
     0,
     0,
     0,
     1,
     0,
     true,
     0,
     15,
     "product0033"},
};

// An id without a row, such as 6 or a negative one, yields the first harpoon's row, so the result
// cannot tell a caller whether the id exists.
const Row& rowFor(int id) {
    for (const Row& row : kRows)
        if (row.id == id) return row;
    return kRows[0];
}

// Any level other than 0 and 1, negatives included, takes the last price.
int byLevel(int level, int l0, int l1, int other) {
    return level == 0 ? l0 : level == 1 ? l1 : other;
}

// The array reference fixes the length at four, so a table of another size does not compile.
// Levels outside 0 to 2 take the last entry, which keeps the index in bounds for any input.
int byLevel(int level, const int (&prices)[4]) {
    return level >= 0 && level <= 2 ? prices[level] : prices[3];
}

} // namespace

std::shared_ptr<ItemsInfo> ItemsInfo::itemsInfoWithId(int id) {
    auto info = std::make_shared<ItemsInfo>();
    const Row& row = rowFor(id);
    // The requested id is stored, not the row's, so a record for 3 reports 3 while the rest of its
    // data is the first harpoon's.
    info->equipmentId = id;
    info->kind = row.kind;
    info->keyName = row.keyName;
    info->idString = row.idString;
    info->equipmentIcon = row.equipmentIcon;
    // A null icon leaves the record's default, empty_popup.png, in place.
    if (row.missionIcon != nullptr) info->missionIcon = row.missionIcon;
    info->effectTextKey = row.effectTextKey;
    info->linkedAmmoId = row.linkedAmmoId;
    info->unlimited = row.unlimited;
    info->unlockLevel = row.unlockLevel;
    info->selectionLevel = row.selectionLevel;
    info->maxUpgradeLevel1 = row.max1;
    info->maxUpgradeLevel2 = row.max2;
    info->stockPerStep = row.stockPerStep;
    info->baseStock = row.baseStock;
    info->premiumPriced = row.premiumPriced;
    info->coinPrice = row.coinPrice;
    info->premiumPrice = row.premiumPrice;
    info->productId = row.productId;
    // Must be resolved before the next two, which reuse it: the net gun has no select key, so its
    // selectName is the plain name, but its gameplayName has a key of its own.
    info->name = TextManager::getInstance()->getText(row.nameKey);
    info->selectName =
        row.selectNameKey[0] != '\0' ? TextManager::getInstance()->getText(row.selectNameKey) : info->name;
    info->gameplayName =
        row.gameplayNameKey[0] != '\0' ? TextManager::getInstance()->getText(row.gameplayNameKey) : info->name;
    return info;
}

// Starts from WeaponInfo's defaults and overwrites them per weapon. An id with no case, such as a
// bait or ammunition, returns the defaults: speed 50, damage 1 and scalesWithSpeed true.
std::shared_ptr<WeaponInfo> ItemsInfo::weaponInfoWithId(int id, int secondUpgradeLevel) {
    auto w = std::make_shared<WeaponInfo>();
    // Takes every value that varies between weapons as a parameter, so a case cannot leave one
    // out. It also clears scalesWithSpeed, which therefore stays true only for ids that reach the
    // default case.
    auto set = [&](float speed, float damage, bool isNet, gx::Vec2 anchor, const char* image, const char* stuck) {
        w->speed = speed;
        w->damage = damage;
        w->scalesWithSpeed = false;
        w->isNet = isNet;
        w->anchor = anchor;
        w->projectileImage = image;
        w->stuckImage = stuck;
    };
    switch (id) {
    case 0:
    case 3:
        set(35, 0, false, {1.0f, 0.5f}, "harpoon_v1.png", "harpoon_stuck_v1.png");
        break;
    case 1:
        set(35, 0, false, {1.0f, 0.5f}, "harpoon_v2.png", "harpoon_stuck_v2.png");
        break;
    case 2:
        set(35, 0, false, {1.0f, 0.5f}, "harpoon_v3.png", "harpoon_stuck_v3.png");
        break;
    case 4:
        set(17, 0, true, {0.5f, 0.5f}, "empty.png", "empty.png");
        break;
    case 5: {
        // Each level adds a quarter of the base speed and one point of damage: level 2 gives 58 *
        // 1.5 = 87 and damage 4.
        const int l2 = secondUpgradeLevel;
        set(58.0f * (1.0f + 0.25f * l2), 2.0f + l2, false, {0.7f, 0.5f}, "tranquilizer_arrow.png", "empty.png");
        break;
    }
    case 6:
        set(16, 0, false, {0.5f, 0.5f}, "empty.png", "empty.png");
        break;
    case 7:
        set(80, 5, false, {0.5f, 0.5f}, "tesla_ammo_1.png", "empty.png");
        break;
    // Only the damage grows with the level here, from 2 at level 0 to 5 at level 3; the speed
    // stays 15.
    case 8:
        set(15, 2.0f + secondUpgradeLevel, false, {0.7f, 0.5f}, "freezer_arrow.png", "empty.png");
        break;
    default:
        break;
    }
    return w;
}

// Picks base values per harpoon and works out separate bonuses from the share of each upgrade
// done: level1 drives launch and charge speed, level2 drives reel strength and rope length. Levels
// are not clamped, so one above the maximum goes past the full bonus.
std::shared_ptr<HarpoonInfo> ItemsInfo::harpoonInfoWithLevels(int id, int level1, int level2) {
    const auto item = itemsInfoWithId(id);
    // The cast makes this a real division: level 2 of 3 gives 0.667, where integer division would
    // give 0.
    const float r1 = item->maxUpgradeLevel1 != 0 ? static_cast<float>(level1) / item->maxUpgradeLevel1 : 0.0f;
    const float r2 = item->maxUpgradeLevel2 != 0 ? static_cast<float>(level2) / item->maxUpgradeLevel2 : 0.0f;
    auto h = std::make_shared<HarpoonInfo>();
    // The unsigned cast folds two tests into one: a negative id such as None becomes a huge number
    // and fails, leaving 0 to 3.
    h->isHarpoon = static_cast<unsigned>(id) < 4u;
    // Index into the tables below. Every id but 0 and 1 uses the third column, which keeps the
    // index in range.
    const int which = id == 0 ? 0 : id == 1 ? 1 : 2;
    static const float kLaunch[] = {1.3f, 1.4f, 1.5f};
    static const float kCharge[] = {0.8f, 1.2f, 0.8f};
    static const float kReel[] = {0.06f, 0.4f, 0.9f};
    static const float kReload[] = {1.0f, 0.5f, 0.3f};
    static const int kRope[] = {9, 10, 10};
    static const float kChargeBonus[] = {0.2f, 0.6f, 0.4f};
    // The third harpoon's reel strength does not grow with level2; its base of 0.9 is already
    // above the 0.8 that the second reaches when fully upgraded.
    static const float kReelBonus[] = {0.34f, 0.4f, 0.0f};
    static const float kRopeBonus[] = {3.0f, 4.0f, 4.0f};
    h->launchSpeed = kLaunch[which];
    h->chargeSpeed = kCharge[which];
    h->reelStrength = kReel[which];
    h->reloadTime = kReload[which];
    h->ropeSegments = kRope[which];
    h->launchSpeedBonus = 0.3f * r1;
    h->chargeSpeedBonus = kChargeBonus[which] * r1;
    h->reelStrengthBonus = kReelBonus[which] * r2;
    // Rounded to whole segments: for the second harpoon, level2 of 1, 2 and 3 gives 4/3, 8/3 and
    // 4, so 1, 3 and 4 extra.
    h->ropeSegmentsBonus = static_cast<int>(std::lround(kRopeBonus[which] * r2));
    h->tier = which + 1;
    // Combines model and first upgrade in one number: the second harpoon at level1 2 gives 2 + 1 +
    // 1 = 4, the same as the third at level1 1.
    h->strength = level1 + which + 1;
    h->cooldownTotal = 0;
    return h;
}

// Multiplying by the float level before dividing keeps the fraction. There is no zero test because
// the jetpack's row has maxima of 3. A level1 of 3 gives power 0.5, and a level2 of 1 gives 30 +
// 10 = 40 of flight time.
std::shared_ptr<JetpackInfo> ItemsInfo::basicJetpackInfoWithLevels(int level1, int level2) {
    const auto item = itemsInfoWithId(EquipmentIds::Jetpack);
    auto j = std::make_shared<JetpackInfo>();
    j->power = 0.25f + 0.25f * static_cast<float>(level1) / item->maxUpgradeLevel1;
    j->flightTime = 30.0f + 30.0f * static_cast<float>(level2) / item->maxUpgradeLevel2;
    return j;
}

// The same scheme for the city jetpack, with less power and longer flight: across levels 0 to 3
// power runs from 0.15 to 0.25 and flight time from 180 to 300, so its full power only equals the
// basic jetpack's starting one.
std::shared_ptr<JetpackInfo> ItemsInfo::jetpackInfoWithLevels(int level1, int level2) {
    const auto item = itemsInfoWithId(EquipmentIds::CityJetpack);
    auto j = std::make_shared<JetpackInfo>();
    j->power = 0.15f + 0.1f * static_cast<float>(level1) / item->maxUpgradeLevel1;
    j->flightTime = 180.0f + 120.0f * static_cast<float>(level2) / item->maxUpgradeLevel2;
    return j;
}

// The default case also answers for ids that have no upgrades, so getting a price does not show
// that the item can be upgraded.
int ItemsInfo::firstUpgradeCoinPrice(int id, int level) {
    switch (id) {
    case 1:
        return byLevel(level, 1500, 5000, 25000);
    case 2:
        return byLevel(level, 15000, 20000, 150000);
    case 20:
        return byLevel(level, 800, 1500, 8000);
    case 21:
        return byLevel(level, 10000, 15000, 150000);
    default:
        return byLevel(level, 120, 600, 3500);
    }
}

int ItemsInfo::secondUpgradeCoinPrice(int id, int level) {
    switch (id) {
    case 1:
        return byLevel(level, 1000, 4000, 20000);
    case 2:
        return byLevel(level, 15000, 20000, 150000);
    case 20:
        return byLevel(level, 600, 1500, 10000);
    case 21:
        return byLevel(level, 10000, 15000, 150000);
    default:
        return byLevel(level, 250, 900, 4000);
    }
}

// A price list separate from the coin prices; isFirstUpgradePremium answers true for all of it. Id
// 7 at level 1 costs 30, and from level 3 on it stays at 240.
int ItemsInfo::firstUpgradePrice(int id, int level) {
    static const int k5[] = {10, 20, 80, 240}, k7[] = {20, 30, 90, 240}, k8[] = {30, 50, 120, 280},
                     kTrap[] = {30, 80, 160, 580}, kOther[] = {20, 30, 120, 380};
    switch (id) {
    case 5:
        return byLevel(level, k5);
    case 7:
        return byLevel(level, k7);
    case 8:
        return byLevel(level, k8);
    case 18:
    case 19:
        return byLevel(level, kTrap);
    default:
        return byLevel(level, kOther);
    }
}

// The tables mix two scales, and the break matches isSecondUpgradePremium: entries 0 and 1 are
// 10000 or more, while entries 2 and 3 drop to 120 and 400, where it turns true. Change that
// threshold and these tables together.
int ItemsInfo::secondUpgradePrice(int id, int level) {
    static const int k7[] = {20000, 100000, 120, 400}, k8[] = {30000, 100000, 120, 400},
                     k19[] = {20000, 200000, 120, 400}, kOther[] = {10000, 60000, 120, 400};
    switch (id) {
    case 7:
        return byLevel(level, k7);
    case 8:
        return byLevel(level, k8);
    case 19:
        return byLevel(level, k19);
    default:
        return byLevel(level, kOther);
    }
}

bool ItemsInfo::isFirstUpgradePremium(int, int) {
    return true;
}

// Levels 0 and 1 are also the ones for which secondUpgradeProductId returns an empty string, so
// the two conditions have to move together.
bool ItemsInfo::isSecondUpgradePremium(int, int level) {
    return level > 1;
}

// The number is a base plus the step, in blocks of four: id 7 at level 2 gives 213 + 2 and so
// "product0215". The second upgrade's numbers fill the gaps between the blocks, so a fifth step
// would collide with them.
std::string ItemsInfo::firstUpgradeProductId(int id, int level) {
    const int base = id == 5 ? 207 : id == 7 ? 213 : id == 8 ? 219 : 201;
    const int step = level >= 0 && level <= 2 ? level : 3;
    return "product0" + std::to_string(base + step);
}

std::string ItemsInfo::secondUpgradeProductId(int id, int level) {
    if (level == 0 || level == 1) return "";
    // Id 8 has a single product for all remaining levels, where the others have one for level 2
    // and another for the rest.
    if (id == 8) return "product0223";
    const int base = id == 5 ? 211 : id == 7 ? 217 : 205;
    // Id 5 gives product0211 at level 2 and product0212 at level 3.
    return "product0" + std::to_string(base + (level == 2 ? 0 : 1));
}
