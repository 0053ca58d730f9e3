/*
 * Builds mission records and the pictures that stand for them. Each specific creator goes through
 * make, which sets the kind and title, and then fills in only the fields its kind uses, such as a
 * goal, a machine or an item. missionIcon later switches on that kind and reads the same fields
 * back, so a creator and its case must agree on them. Machine levels and product pictures are
 * looked up when the icon is made, not stored in the mission.
 */
#include "game/data/missions/MissionData.h"

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/catalogues/equipment/AccessoryInfo.h"
#include "game/catalogues/equipment/ItemsInfo.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/TextManager.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/catalogues/kiosk/MachineInfo.h"

std::shared_ptr<MissionData> MissionData::create() {
    return qm_node_allocator<MissionData>::create();
}

// The common start of the creators below. The title text is fetched here once, so a table replaced
// later does not change it; an empty key leaves _title untouched. The equipment id starts as None,
// and the equipment creators overwrite it.
std::shared_ptr<MissionData> MissionData::make(int kind, const std::string& titleKey) {
    auto mission = create();
    if (!mission) return nullptr;
    mission->_kind = kind;
    mission->_equipmentId = EquipmentIds::None;
    mission->_titleKey = titleKey;
    if (!titleKey.empty()) mission->_title = TextManager::getInstance()->getText(titleKey);
    return mission;
}

std::shared_ptr<MissionData> MissionData::createCertainProductMission(int productType, int count) {
    auto mission = make(MissionKind::CertainProduct, "TEXT_MISSIONS_TITLE_CERTAIN_PRODUCT");
    if (!mission) return nullptr;
    mission->_productType = productType;
    // The machine is resolved from the product type now and kept, because missionIcon finds the
    // machine's record by this id.
    mission->_machineId = GameData::getInstance()->machineIdForProductType(productType);
    mission->_goal = count;
    return mission;
}

std::shared_ptr<MissionData> MissionData::createCertainProductFactorMission(int productType, float factor) {
    // A goal of 0 marks no count here; the factor is stored beside it, to be read by whoever turns
    // it into an amount. The any-product variant below does the same with its own field,
    // _anyProductFactor.
    auto mission = createCertainProductMission(productType, 0);
    if (mission) mission->_productFactor = factor;
    return mission;
}

std::shared_ptr<MissionData> MissionData::createAnyProductMission(int count) {
    auto mission = make(MissionKind::AnyProduct, "TEXT_MISSIONS_TITLE_ANY_PRODUCT");
    if (mission) mission->_goal = count;
    return mission;
}

std::shared_ptr<MissionData> MissionData::createAnyProductFactorMission(float factor) {
    auto mission = createAnyProductMission(0);
    if (mission) mission->_anyProductFactor = factor;
    return mission;
}

namespace {

int itemKind(int equipmentId) {
    auto item = ItemsInfo::itemsInfoWithId(equipmentId);
    // Kind 0 also stands for an id that the catalogue does not know.
    return item ? item->kind : 0;
}

} // namespace

std::shared_ptr<MissionData> MissionData::createBuyEquipmentMission(int equipmentId) {
    // Either jetpack id selects the jetpack title; all other equipment shares the general one.
    const bool jetpack = equipmentId == EquipmentIds::Jetpack || equipmentId == EquipmentIds::CityJetpack;
    auto mission = make(MissionKind::BuyEquipment,
                        jetpack ? "TEXT_MISSIONS_TITLE_BUY_JETPACK" : "TEXT_MISSIONS_TITLE_BUY_EQUIPMENT");
    if (!mission) return nullptr;
    mission->_equipmentId = equipmentId;
    mission->_equipmentKind = itemKind(equipmentId);
    mission->_goal = 1;
    return mission;
}

std::string MissionData::equipmentUpgradeTitleKey(int equipmentId, int track) {
    // The cast turns a negative id into a huge number, so it fails the <= 2 test and ends at the
    // general title instead of a harpoon one.
    const auto item = static_cast<unsigned>(equipmentId);
    if (item <= 2)
        return track == 0 ? "TEXT_MISSIONS_TITLE_UPGRADE_HARPOON_POWER" : "TEXT_MISSIONS_TITLE_UPGRADE_HARPOON_ROPE";
    // Track 0 is power and any other track is the second property: item 20 with track 1 gives the
    // FLYTIME key, as item 1 with track 1 gives the ROPE key above. For the remaining items the
    // track does not matter.
    if (item == 20 || item == 21)
        return track == 0 ? "TEXT_MISSIONS_TITLE_UPGRADE_JETPACK_POWER" : "TEXT_MISSIONS_TITLE_UPGRADE_JETPACK_FLYTIME";
    return "TEXT_MISSIONS_TITLE_UPGRADE_EQUIPMENT";
}

std::shared_ptr<MissionData> MissionData::createUpgradeEquipmentMission(int equipmentId, int level, int track) {
    auto mission = make(MissionKind::UpgradeEquipment, equipmentUpgradeTitleKey(equipmentId, track));
    if (!mission) return nullptr;
    mission->_equipmentId = equipmentId;
    mission->_equipmentKind = itemKind(equipmentId);
    // The target level is stored twice, as the general goal and as _goalLevel; keep the two equal
    // when changing either. The squeezer upgrade does the same.
    mission->_goal = level;
    mission->_goalLevel = level;
    mission->_upgradeTrack = track;
    return mission;
}

std::shared_ptr<MissionData> MissionData::createUpgradeSqueezerMission(int machineId, int level) {
    auto mission = make(MissionKind::UpgradeSqueezer, "TEXT_MISSIONS_TITLE_UPGRADE_SQUEEZER");
    if (!mission) return nullptr;
    mission->_machineId = machineId;
    mission->_goal = level;
    mission->_goalLevel = level;
    return mission;
}

std::shared_ptr<MissionData> MissionData::createBuySqueezerMission(int machineId) {
    auto mission = make(MissionKind::BuySqueezer, "TEXT_MISSIONS_TITLE_BUY_SQUEEZER");
    if (!mission) return nullptr;
    mission->_machineId = machineId;
    mission->_goal = 1;
    return mission;
}

std::shared_ptr<MissionData> MissionData::createBuyHatMission(int accessoryId) {
    auto mission = make(MissionKind::BuyHat, "TEXT_MISSIONS_TITLE_BUY_ACCESSORY_HAT");
    if (!mission) return nullptr;
    mission->_accessoryId = accessoryId;
    mission->_goal = 1;
    return mission;
}

std::shared_ptr<MissionData> MissionData::createBuyDroneMission(int count) {
    auto mission = make(MissionKind::OwnDroids, "TEXT_MISSIONS_TITLE_BUY_DRONE");
    if (mission) mission->_goal = count;
    return mission;
}

// Only six player levels have a plant or arsenal title: 8 gives the PLANT_2 key and 9 the
// ARSENAL_2 key, while 10 gives an empty key, with which make sets no title.
std::string MissionData::plantTitleKey(int playerLevel) {
    switch (playerLevel) {
    case 8:
        return "TEXT_MISSIONS_TITLE_UPGRADE_PLANT_2";
    case 9:
        return "TEXT_MISSIONS_TITLE_UPGRADE_ARSENAL_2";
    case 13:
        return "TEXT_MISSIONS_TITLE_UPGRADE_PLANT_3";
    case 14:
        return "TEXT_MISSIONS_TITLE_UPGRADE_ARSENAL_3";
    case 19:
        return "TEXT_MISSIONS_TITLE_UPGRADE_PLANT_4";
    case 20:
        return "TEXT_MISSIONS_TITLE_UPGRADE_ARSENAL_4";
    default:
        return "";
    }
}

std::shared_ptr<MissionData> MissionData::createUpgradePlantMission() {
    // The title follows the player's level at the moment of creation, so a mission kept across a
    // level-up still carries the old one.
    auto mission = make(MissionKind::UpgradePlant, plantTitleKey(GameData::getInstance()->getPlayerLevel()));
    if (mission) mission->_goal = 1;
    return mission;
}

std::shared_ptr<MissionData> MissionData::createEmptyMission() {
    // A real object of kind None with no title, for which missionIcon returns the bare holder.
    auto mission = make(MissionKind::None, "");
    if (mission) mission->_goal = 1;
    return mission;
}

// ---- icons

namespace {

// The child sprite of a frame, or null (logged) when the frame is missing.
std::shared_ptr<gx::Sprite> iconChild(const std::string& frame) {
    // An empty name counts as missing too, so a catalogue entry without a picture is logged here
    // and adds no child.
    if (frame.empty() || !gx::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame)) {
        gx::logAt(gx::LogLevel::Warning, "mission icon: frame \"%s\" is missing; left out", frame.c_str());
        return nullptr;
    }
    return QMUtils::createSpriteFromFrame(frame);
}

void addChildTo(gx::Sprite* holder, const std::shared_ptr<gx::Sprite>& child) {
    // Accepts the null that iconChild returns for a missing frame, so callers can chain the two
    // without a check.
    if (child) holder->addChild(child.get());
}

std::string productIconForMachine(int machineId) {
    auto machine = GameData::getInstance()->getMachineData(machineId);
    if (!machine) {
        gx::logAt(gx::LogLevel::Warning, "mission icon: no squeezer record %d; its product is left out", machineId);
        return "";
    }
    // A record with product type 0 falls back to a type worked out from the machine id: machine 1
    // gives 100, machine 3 gives 100 + 10 * 2 = 120.
    const int productType = machine->productType != 0 ? machine->productType : 100 + 10 * (machineId - 1);
    // The level takes part in the choice, so the picture can change as the machine is upgraded.
    const int productId = ProductsInfo::productIdForProductType(productType, machine->level);
    auto product = ProductsInfo::createWithProductId(productId);
    return product ? product->missionIcon : "";
}

} // namespace

std::shared_ptr<gx::Sprite> MissionData::missionIcon(const std::shared_ptr<MissionData>& mission) {
    // This is the one frame the icon cannot do without: null here means no icon at all, while a
    // gap further down only leaves a child out.
    auto holder = QMUtils::createSpriteFromFrame("empty_kiosk.png");
    if (!holder) return nullptr;
    holder->setAnchorPoint(gx::Vec2(0, 0));
    // A null mission gives the empty holder, not null, so a caller needs to tell only a missing
    // holder frame apart.
    if (!mission) return holder;
    switch (mission->_kind) {
    case MissionKind::CertainProduct: {
        auto machine = GameData::getInstance()->getMachineData(mission->_machineId);
        if (!machine) {
            gx::logAt(gx::LogLevel::Warning, "mission icon: no squeezer record %d; left out", mission->_machineId);
            // Leaves the switch, not the function: the holder is still returned, just without a
            // product.
            break;
        }
        // The type comes from the mission but the level from the machine's current record, so the
        // same mission may show another product after an upgrade.
        const int productId = ProductsInfo::productIdForProductType(mission->_productType, machine->level);
        auto product = ProductsInfo::createWithProductId(productId);
        if (product) addChildTo(holder.get(), iconChild(product->missionIcon));
        break;
    }
    case MissionKind::AnyProduct:
        addChildTo(holder.get(), iconChild("mission_icon_any_product.png"));
        break;
    case MissionKind::ZombiesCaught:
        // The picture is drawn at twice the rows' size.
        if (auto found = iconChild("zombies_found_icon.png")) {
            found->setScale(0.5f);
            holder->addChild(found.get());
        }
        break;
    case MissionKind::BuyEquipment:
    // Buying and upgrading share the item's own picture; the goal level and the track do not show
    // in it.
    case MissionKind::UpgradeEquipment: {
        auto item = ItemsInfo::itemsInfoWithId(mission->_equipmentId);
        if (item)
            addChildTo(holder.get(), iconChild(item->missionIcon));
        else
            gx::logAt(gx::LogLevel::Warning, "mission icon: no item %d; left out", mission->_equipmentId);
        break;
    }
    case MissionKind::UpgradeSqueezer: {
        const std::string product = productIconForMachine(mission->_machineId);
        // productIconForMachine has already logged a missing record, so an empty name is skipped
        // here to keep iconChild from warning again. The upgrade picture is added either way.
        if (!product.empty()) addChildTo(holder.get(), iconChild(product));
        addChildTo(holder.get(), iconChild("mission_icon_upgrade_machine.png"));
        break;
    }
    case MissionKind::BuySqueezer: {
        // Asks the machine catalogue with 0 instead of reading the save, so a machine that has no
        // record yet still gets its product picture.
        auto product = ProductsInfo::createWithProductId(MachineInfo::productIdForMachine(mission->_machineId, 0));
        if (product) addChildTo(holder.get(), iconChild(product->missionIcon));
        addChildTo(holder.get(), iconChild("mission_icon_build_machine.png"));
        break;
    }
    case MissionKind::BuyHat: {
        // Hats are looked up by _accessoryId through the accessory catalogue; _equipmentId stays
        // None for this kind.
        auto hat = ItemsInfo::accessoryInfoWithId(mission->_accessoryId);
        if (hat)
            addChildTo(holder.get(), iconChild(hat->missionIcon));
        else
            gx::logAt(gx::LogLevel::Warning, "mission icon: no hat %d; left out", mission->_accessoryId);
        break;
    }
    case MissionKind::OwnDroids:
        addChildTo(holder.get(), iconChild("mission_icon_drone.png"));
        break;
    case MissionKind::UpgradePlant:
        // A missing frame skips the scale and position along with the child, since both need the
        // sprite.
        if (auto plant = iconChild("factory_hmoelvup_icon.png")) {
            plant->setScale(0.5f);
            plant->setPosition(gx::Vec2(0.5f, 0.28333f));
            holder->addChild(plant.get());
        }
        break;
    // MissionKind::None and any kind without a case above keep the bare holder; a new kind needs
    // its own case to show a picture.
    default:
        break;
    }
    return holder;
}

std::shared_ptr<gx::Sprite> createMissionIcon(const std::shared_ptr<MissionData>& mission) {
    return MissionData::missionIcon(mission);
}
