/*
 * Builds the table of lookups that the tracker's composite reports call, as lambdas that capture
 * nothing and ask the equipment, accessory and machine catalogues afresh at each report.
 */
#include "game/catalogues/equipment/AccessoryInfo.h"
#include "game/catalogues/equipment/ItemsInfo.h"
#include "game/services/analytics/AnalyticsTracker.h"
#include "game/catalogues/kiosk/MachineInfo.h"

AnalyticsCatalogue gameAnalyticsCatalogue() {
    AnalyticsCatalogue catalogue;
    catalogue.machineName = [](int machineId) {
        const std::shared_ptr<MachineInfo> info = MachineInfo::infoForMachine(machineId);
        // An unknown machine gives an empty name rather than a failure, so its boost report can
        // still go out.
        return info ? info->name : std::string();
    };
    catalogue.item = [](int equipmentId) {
        AnalyticsItemInfo out;
        // With no record the defaults stand: kind 0, which trackUpgrade turns away, and price 0,
        // which trackItemPurchase does not send.
        if (const std::shared_ptr<ItemsInfo> info = ItemsInfo::itemsInfoWithId(equipmentId)) {
            out.kind = info->kind;
            out.idText = info->idString;
            out.premiumUnlockPrice = info->premiumPrice;
        }
        return out;
    };
    catalogue.firstUpgrade = [](int equipmentId, int step) {
        return AnalyticsUpgradeStep{ItemsInfo::isFirstUpgradePremium(equipmentId, step),
                                    ItemsInfo::firstUpgradePrice(equipmentId, step)};
    };
    catalogue.secondUpgrade = [](int equipmentId, int step) {
        return AnalyticsUpgradeStep{ItemsInfo::isSecondUpgradePremium(equipmentId, step),
                                    ItemsInfo::secondUpgradePrice(equipmentId, step)};
    };
    catalogue.accessory = [](int accessoryId) {
        AnalyticsAccessoryInfo out;
        if (const std::shared_ptr<AccessoryInfo> info = ItemsInfo::accessoryInfoWithId(accessoryId)) {
            // Only the value 1 counts as premium; an unknown accessory stays not premium, so
            // trackAccessoryBuy reports nothing for it.
            out.premium = info->premium == 1;
            out.price = info->price;
            out.idText = info->idString;
        }
        return out;
    };
    return catalogue;
}
