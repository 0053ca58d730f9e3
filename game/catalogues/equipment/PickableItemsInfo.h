#pragma once

// What a pickable item lying in a level gives the player when it is
// collected: its kind, its picture, and the numbers of the kind (a coin's
// value, a machine part's id and count, an equipment id and amount). Every
// drop gets its own record.

#include <memory>
#include <string>

class PickableItemsInfo {
public:
    // Kinds the factories make; the level's pick-up also knows 1 and 2
    // (equipment), 6 (checks `category`) and 15 (plutonium).
    enum Kind { kNet = 7, kCoin = 9, kTranquilizerArrow = 11, kTeslaAmmo = 12, kMachinePart = 13, kFreezerAmmo = 14 };

    static std::shared_ptr<PickableItemsInfo> create();
    static std::shared_ptr<PickableItemsInfo> createNet();
    static std::shared_ptr<PickableItemsInfo> createCoin(int value);
    static std::shared_ptr<PickableItemsInfo> createTranquilizerArrow();
    static std::shared_ptr<PickableItemsInfo> createTeslaAmmo();
    static std::shared_ptr<PickableItemsInfo> createMachinePart(int itemId, int displayAmount);
    static std::shared_ptr<PickableItemsInfo> createFreezerAmmo();

    int kind = 0;
    std::string name;
    // A sub-kind the level consults for kind 6.
    int category = -3;
    // What kinds 1 and 2 give of `equipmentId`.
    int amount = 0;
    // A coin's worth.
    int value = 0;
    // The "+%d" the HUD shows on collection; a machine part's count.
    int displayAmount = 0;
    // A machine part's id.
    int itemId = -1;
    std::string imageName;
    // -3: none.
    int equipmentId = -3;
};
