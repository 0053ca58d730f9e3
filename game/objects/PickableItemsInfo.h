#pragma once

// The record of an item the player can pick up in a level: its kind and
// picture, the coins it is worth, and the machine part (id and count) it
// carries.

#include <string>

class PickableItemsInfo {
public:
    int kind = 0;
    std::string imageName;
    int coinAmount = 0;
    int machinePartId = 0;
    int count = 0;

    // The net a net shot leaves when it caught nothing: kind 7 on the folded
    // net's picture.
    static PickableItemsInfo netPickupInfo() {
        PickableItemsInfo info;
        info.kind = 7;
        info.imageName = "net_compressed.png";
        return info;
    }
};
