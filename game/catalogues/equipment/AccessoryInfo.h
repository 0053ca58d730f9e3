/*
 * Holds one accessory's texts, images, prices and bonuses as plain data with no behaviour of its
 * own. The numbers start at zero and the flags start false except showsCharacter, so a builder
 * need set only what differs for its accessory.
 */
#pragma once

// The accessory catalogue: the 28 hats, suits, reward items and ship
// accessories. Every query builds a fresh record.

#include "engine/math/Geometry.h"

#include <memory>
#include <string>
#include <vector>

struct AccessoryInfo {
    int accessoryId = 0;
    std::string keyName;
    std::string name;
    std::string reservedText;
    std::string selectName;
    std::string idString;
    std::string tabIcon;
    // Unlike the other texts, which start empty, this one has a default, so a record given no icon
    // of its own still names an image.
    std::string missionIcon = "mission_icon_cowboyhat.png";
    std::vector<std::string> images;
    std::vector<gx::Rect> previewMasks;
    bool showsCharacter = true;
    bool reservedFlag = false;
    float levelDropBonus = 0.0f;
    int machineBonus = 0;
    int machineGroupBonus1 = 0;
    int machineGroupBonus2 = 0;
    int machineGroupBonus3 = 0;
    int machineGroupBonus4 = 0;
    int zombieBonus = 0;
    float droidSearchBonus = 0.0f;
    float countdownBonus = 0.0f;
    float zombieQualityBonus = 0.0f;
    bool socialReward = false;
    int price = 0;
    int premium = 0;
    bool shipAccessory = false;
    bool rewardAccessory = false;
    int displayOrder = 0;
    std::string productId;
};

// Built by ItemsInfo::accessoryInfoWithId (game/catalogues/equipment/ItemsInfo.h).
