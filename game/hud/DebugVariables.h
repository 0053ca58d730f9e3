#pragma once

// The process-wide switches and tuning values that code consults instead of
// literal constants. Only the fields in use so far are here; every field keeps
// its shipped default unless a developer tool or test changes it.

#include <memory>

class DebugVariables {
public:
    static std::shared_ptr<DebugVariables> getInstance();

    // Analytics event builders send nothing.
    bool analyticsEventsDisabled = false;
    // The store's product request is not sent; purchases are not offered.
    bool storeRequestsDisabled = false;
    // A release build: no developer tools.
    bool releaseBuild = true;
    // Developer set-up steps (only without releaseBuild).
    bool setupSwitchA = false;
    // The challenge value query answers 10.
    bool fixedChallengeTarget = false;
    // An empty challenge list gets a default entry.
    bool challengeListDefault = true;
    // The consumable "IronDrug" has the effect value 3 (else 1).
    bool ironDrugSwitch = true;
    // Every catch level gets ten wild animals.
    bool manyWildAnimals = false;
    int forcedLevelNumber = -1;
    bool notificationsIgnoreFlag = false;
    bool interstitialAdsDisabled = false;
    bool rewardedVideoDisabled = false;
    // Harpoon ropes: link length (m), link count, links collide with the level.
    float ropeLinkLength = 0.5f;
    int ropeLinkCount = 10;
    bool ropeCollision = true;
    // Non-zero: a harpoon with less power than its target's hit points sticks
    // instead of lodging.
    int harpoonAlwaysSticks = 0;
    // The aim assistant: shots of an aim-assisted kind follow the gun.
    bool alternativeAimSwitch = true;
    // Harpoon launch speed = 20 x base + 20 x shot power x charge (m/s).
    float harpoonSpeedBase = 1.3f;
    float harpoonSpeedCharge = 0.8f;
};
