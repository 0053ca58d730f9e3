#pragma once

// The machine catalogue of the kiosk: ingredients, runs, prices and parts of
// every squeezing machine (ids 1 to 38, and 40, the placeholder). Every
// lookup builds a fresh record.

#include <functional>
#include <memory>
#include <string>

struct MachinePartsInfo {
    // Declared in the order kind 0, kind 2, kind 3, kind 1.
    int kind0 = 0;
    int kind2 = 0;
    int kind3 = 0;
    int kind1 = 0;

    // test-only: read by tests to count parts
    int countForPartId(int kind) const;
    // not called in play: parts are spent from the game data's counters, never from a needed-parts record
    void removePartsWithId(int kind, int count);
};

struct MachineInfo {
    int machineId = 0;
    int hasSingleProduct = 0;
    int productType = 0;
    int productsPerRun = 0;
    int runSeconds = 0;
    int tier = 0;
    int orderIndex = 0;
    int ingredientZombieIds[3] = {};
    int zombiesNeeded[3] = {};
    int maxLevel = 0;
    int maxSecondLevel = 0;
    int buildPlayerLevel = 0;
    int upgradePlayerLevel = 0;
    int levelCap = 0;
    int boostMinSeconds = 0;
    std::string name;
    std::string titleImage;

    // The products per run that the player's accessories add to the machines
    // of an area (0 swamp .. 4 lagoon): a machine takes the largest of its
    // ingredients' areas unless asked for `withoutBonus`. The save registers
    // it at start-up (GameData::connectCatalogues); without it none is added.
    static void setCapacityBonusSource(std::function<int(int area)> source);

    static std::shared_ptr<MachineInfo> create();
    static void initWithMachineId(MachineInfo& record, int machineId, int level, int unused, bool withoutBonus);
    static std::shared_ptr<MachineInfo> infoForMachine(int machineId);
    static std::shared_ptr<MachineInfo> infoForMachineWithLevel(int machineId, int level, int secondLevel);
    static std::shared_ptr<MachineInfo> infoForMachineWithLevelAndBoost(int machineId, int level, int secondLevel,
                                                                        bool withoutBonus);
    static int productIdForMachine(int machineId, int level);
    static float productionTimeFactor(int machineId, int level, int secondLevel, bool boosted);
    static int buyPriceForMachine(int machineId);
    static int upgradePriceForMachine(int machineId, int level);
    static std::shared_ptr<MachinePartsInfo> partsNeededForMachine(int machineId, int level, bool bought);
    static bool isSingleProductMachine(int machineId);
};

struct ProductsInfo {
    int orderIndex = 0;
    int salePrice = 0;
    float counterAnchorX = 0.0f;
    float counterAnchorY = 0.0f;
    float standOffsetX = 0.0f;
    float standOffsetY = 0.0f;
    int productId = 0;
    int productType = 0;
    int variant = 0;
    std::string icon;
    std::string tubeIcon;
    std::string missionIcon;

    static std::shared_ptr<ProductsInfo> createWithProductId(int productId);
    static void initWithProductId(ProductsInfo& record, int productId);
    static int productIdForProductType(int productType, int machineLevel);
};
