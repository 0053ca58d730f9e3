#pragma once

// One mission of the current player level: what kind of task it is, the item
// it names, how far the player has come and whether it is done, and its
// title. The mission list (LevelProgressionInfo) makes the records through
// the factories; the kiosk's mission rows and the shop read them.

#include "game/core/shell/Allocators.h"

#include <memory>
#include <string>

namespace gx {
class Sprite;
}

namespace MissionKind {
enum : int {
    None = 0,
    CertainProduct = 1,
    AnyProduct = 2,
    ZombiesCaught = 3,
    BuyEquipment = 4,
    UpgradeEquipment = 5,
    UpgradeSqueezer = 6,
    BuySqueezer = 7,
    BuyHat = 8,
    OwnDroids = 9,
    UpgradePlant = 10,
};
}

class MissionData : public QMBase<gx::Node> {
public:
    static std::shared_ptr<MissionData> create();

    static std::shared_ptr<MissionData> createCertainProductMission(int productType, int count);
    static std::shared_ptr<MissionData> createCertainProductFactorMission(int productType, float factor);
    static std::shared_ptr<MissionData> createAnyProductMission(int count);
    static std::shared_ptr<MissionData> createAnyProductFactorMission(float factor);
    static std::shared_ptr<MissionData> createBuyEquipmentMission(int equipmentId);
    static std::shared_ptr<MissionData> createUpgradeEquipmentMission(int equipmentId, int level, int track);
    static std::shared_ptr<MissionData> createUpgradeSqueezerMission(int machineId, int level);
    static std::shared_ptr<MissionData> createBuySqueezerMission(int machineId);
    static std::shared_ptr<MissionData> createBuyHatMission(int accessoryId);
    static std::shared_ptr<MissionData> createBuyDroneMission(int count);
    // Titled by the player level at creation (the plant at 8, 13, 19, the
    // arsenal at 9, 14, 20; untitled at any other level).
    static std::shared_ptr<MissionData> createUpgradePlantMission();
    // The placeholder of a player level without missions; never completes.
    static std::shared_ptr<MissionData> createEmptyMission();

    // The title key of each kind (empty where the kind has none).
    static std::string equipmentUpgradeTitleKey(int equipmentId, int track);
    static std::string plantTitleKey(int playerLevel);

    // A new sprite for the mission rows: an empty holder (anchor 0, 0) with
    // the mission's icons as children. A child whose record or frame is
    // missing is left out (logged).
    static std::shared_ptr<gx::Sprite> missionIcon(const std::shared_ptr<MissionData>& mission);

    std::string _title;
    std::string _titleKey;
    int _accessoryId = 0;
    int _equipmentId = 0;
    int _equipmentKind = 0;
    int _productType = 0;
    int _machineId = 0;
    int _kind = 0;
    int _startValue = 0;
    int _progress = 0;
    int _goal = 0;
    int _goalLevel = 0;
    float _anyProductFactor = 0;
    float _productFactor = 0;
    int _upgradeTrack = 0;
    bool _completed = false;

private:
    // A record of the kind with the common values, titled by the key.
    static std::shared_ptr<MissionData> make(int kind, const std::string& titleKey);
};

// The icon of a mission for the HUD's mission rows: a new node holding the
// mission's icon (MissionData::missionIcon); null only when even the holder's
// frame is missing.
std::shared_ptr<gx::Sprite> createMissionIcon(const std::shared_ptr<MissionData>& mission);
