/*
 * Declares the ids, kinds and record types of the equipment together with the static queries that
 * fill them. ItemsInfo is both a record and the entry point: itemsInfoWithId returns the general
 * description, and the other builders return the figures of one type of item. Upgrade levels are
 * passed in by the caller, so no player state is kept here.
 */
#pragma once

// The equipment catalogue: the fixed description of every weapon, ammunition
// and consumable. Every query builds a fresh record; nothing is cached.

#include "engine/math/Vec2.h"

#include <memory>
#include <string>

namespace EquipmentIds {
// Unscoped, so the values pass as plain int ids. They must agree with the ids in the table of
// ItemsInfo.cpp, where PlainHarpoon and BombGun have no row and get the first harpoon's
// description.
enum : int {
    None = -3,
    EmptySlot = -2,
    Harpoon1 = 0,
    Harpoon2 = 1,
    Harpoon3 = 2,
    PlainHarpoon = 3,
    NetGun = 4,
    TranquilizerGun = 5,
    BombGun = 6,
    TeslaGun = 7,
    FreezerGun = 8,
    NetAmmo = 9,
    TranquilizerAmmo = 10,
    TeslaAmmo = 12,
    FreezerAmmo = 13,
    NormalBait = 15,
    TranquilizerBait = 16,
    SuperBait = 17,
    NormalTrap = 18,
    FlyingTrap = 19,
    Jetpack = 20,
    CityJetpack = 21,
    IronDrug = 22,
};
}

namespace ItemKinds {
// Values of ItemsInfo::kind; the 0 that a new record starts with is none of them.
enum : int { Harpoon = 1, Gun = 2, NormalBait = 3, SpecialConsumable = 4, Ammunition = 5, Jetpack = 6 };
}

// Forward declarations are enough for the shared_ptr results below. AccessoryInfo is not defined
// in this header, so code that reads its fields must include AccessoryInfo.h.
struct WeaponInfo;
struct JetpackInfo;
struct HarpoonInfo;
struct AccessoryInfo;

struct ItemsInfo {
    int kind = 0;
    int equipmentId = -3;
    std::string keyName;
    std::string name;
    std::string gameplayName;
    std::string selectName;
    std::string idString;
    std::string equipmentIcon = "empty_popup.png";
    std::string missionIcon = "empty_popup.png";
    std::string effectTextKey;
    int linkedAmmoId = -3;
    bool unlimited = false;
    int unlockLevel = 0;
    int selectionLevel = 0;
    int maxUpgradeLevel1 = 0;
    int maxUpgradeLevel2 = 0;
    int stockPerStep = 1;
    int baseStock = 0;
    bool premiumPriced = false;
    int coinPrice = 0;
    int premiumPrice = 0;
    std::string productId;

    static std::shared_ptr<ItemsInfo> itemsInfoWithId(int id);
    // A weapon's shot; the tranquilizer's and the freezer's grow with the
    // weapon's second upgrade level (GameData::weaponInfo reads the player's).
    static std::shared_ptr<WeaponInfo> weaponInfoWithId(int id, int secondUpgradeLevel);
    // Each level counts from 0 and is divided by the item's own maximum to scale the bonuses.
    static std::shared_ptr<HarpoonInfo> harpoonInfoWithLevels(int id, int level1, int level2);
    static std::shared_ptr<JetpackInfo> basicJetpackInfoWithLevels(int level1, int level2);
    static std::shared_ptr<JetpackInfo> jetpackInfoWithLevels(int level1, int level2);
    static int firstUpgradeCoinPrice(int id, int level);
    static int secondUpgradeCoinPrice(int id, int level);
    static int firstUpgradePrice(int id, int level);
    static int secondUpgradePrice(int id, int level);
    static bool isFirstUpgradePremium(int id, int level);
    static bool isSecondUpgradePremium(int id, int level);
    static std::string firstUpgradeProductId(int id, int level);
    static std::string secondUpgradeProductId(int id, int level);
    // Negative ids pass too, so None and EmptySlot have to be ruled out separately where that
    // matters.
    static bool isWeaponOrAmmo(int id) { return id < 14; }
    // The accessory catalogue (ids 1 to 28).
    static std::shared_ptr<AccessoryInfo> accessoryInfoWithId(int id);
};

// The defaults are what weaponInfoWithId returns for an id that has no shot of its own.
struct WeaponInfo {
    float speed = 50.0f;
    float damage = 1.0f;
    bool scalesWithSpeed = true;
    bool isNet = false;
    float reserved1 = 1.0f;
    float reserved2 = 1.0f;
    gx::Vec2 anchor{1.0f, 0.5f};
    std::string projectileImage = "empty.png";
    std::string stuckImage = "empty.png";
    std::string reserved3;
};

struct JetpackInfo {
    float power = 0.0f;
    float flightTime = 0.0f;
    int boostFrames = 20;
    // Equals the basic jetpack's power at level 0, as the next field equals its flight time there.
    float referencePower = 0.25f;
    float referenceFlightTime = 30.0f;
    std::string reserved;
};

// Base values and upgrade bonuses are kept apart: harpoonInfoWithLevels fills both but does not
// add them, so a reader has to sum a pair to get the upgraded figure.
struct HarpoonInfo {
    float launchSpeed = 0.0f;
    float chargeSpeed = 0.0f;
    float reelStrength = 0.0f;
    float reloadTime = 0.0f;
    int ropeSegments = 0;
    float launchSpeedBonus = 0.0f;
    float chargeSpeedBonus = 0.0f;
    float reelStrengthBonus = 0.0f;
    float reserved = 0.0f;
    int ropeSegmentsBonus = 0;
    int tier = 0;
    int strength = 0;
    int cooldownTotal = 0;
    bool isHarpoon = false;
    std::string reserved2;
};
