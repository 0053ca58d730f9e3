/*
 * Carries a pack purchase from the request to its rewards. buyIAPWithId turns an item id into a
 * product id and hands it to the installed store function; onPurchaseCompleted or onPurchaseFailed
 * then shows the result and sends an event, with grant paying the rewards on success. Product
 * lookup, the store and some rewards go through a replaceable set of functions, whose defaults
 * rest on a table of twelve packs. Those packs are shared objects, and buying a gift pack changes
 * its count and sale mark for everyone who holds it.
 */
#include "game/services/online/IAPHelper.h"

#include "engine/base/Log.h"
#include "game/core/shell/Allocators.h"
#include "game/services/analytics/AnalyticsTracker.h"
#include "game/core/shell/Clock.h"
#include "game/core/shell/Device.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/TextManager.h"
#include "game/data/save/GameData.h"
#include "game/core/shell/QMNSUD.h"
#include "game/core/shell/DebugVariables.h"
#include "game/services/online/LevelProgressionInfo.h"
#include "game/services/analytics/AnalyticsEntryPoints.h"

#include <ctime>
#include <map>

namespace {

const char* const kBundlePrefix = "com.quillmoor.zombiehunt";

// One row of the built-in catalogue. Kind 0 and kind 10000 are paid by grant from its own figures
// per item id; for kind 1 the amount appears in the message. The amount and price are also what
// the charge tracking receives.
struct BuiltInPack {
    const char* suffix;
    int kind;
    int amount;
    double price;
    const char* giftId;
};

// A row's position is its item id, and grant decides by that id what to pay, so reordering rows
// would change the rewards.
const BuiltInPack kPacks[12] = {
    {".quillmoor.coins1", 0, 8000, 2.99, ""},          {".quillmoor.coins2", 0, 300, 4.99, ""},
    {".quillmoor.coins3", 0, 50000, 9.99, ""},         {".quillmoor.coins4", 0, 125000, 19.99, ""},
    {".quillmoor.coins5", 0, 350000, 49.99, ""},       {".quillmoor.plutonium1", 1, 60, 2.99, ""},
    {".quillmoor.plutonium2", 1, 200, 4.99, ""},       {".quillmoor.plutonium3", 1, 780, 9.99, ""},
    {".quillmoor.plutonium4", 1, 1540, 19.99, ""},     {".quillmoor.plutonium5", 1, 4100, 49.99, ""},
    {".quillmoor.gift1", 10000, 0, 49.99, "gift0001"}, {".quillmoor.gift2", 10000, 0, 49.99, "gift0002"},
};

// Item 2 gives "com.quillmoor.zombiehunt.quillmoor.coins3". Ids outside the table count as item 0.
std::string builtInProductId(int itemId) {
    if (itemId < 1 || itemId > 11) itemId = 0;
    return std::string(kBundlePrefix) + kPacks[itemId].suffix;
}

// Filled on first use and again after resetServices has emptied it. Callers get pointers to the
// same objects, so a change made by grant is seen through builtInPack as well.
std::vector<std::shared_ptr<PurchasePack>>& builtInPacks() {
    static std::vector<std::shared_ptr<PurchasePack>> packs;
    if (packs.empty()) {
        for (int i = 0; i < 12; ++i) {
            auto pack = std::make_shared<PurchasePack>();
            pack->productId = builtInProductId(i);
            pack->kind = kPacks[i].kind;
            pack->amount = kPacks[i].amount;
            pack->price = kPacks[i].price;
            pack->itemId = i;
            pack->giftId = kPacks[i].giftId;
            // Only gift packs have a stored count, kept under their gift id; grant writes the same
            // key, so the count survives a rebuild and a restart.
            if (!pack->giftId.empty())
                pack->purchaseCount = QMNSUD::getInteger(QMNSUD::getInstance(), pack->giftId.c_str());
            packs.push_back(pack);
        }
    }
    return packs;
}

// startPurchase is not set here; buyIAPWithId tests for it and reports a failure when there is
// none.
PurchaseServices builtInServices() {
    PurchaseServices s;
    s.packForProductId = [](const std::string& productId) -> std::shared_ptr<PurchasePack> {
        for (const auto& pack : builtInPacks())
            if (pack->productId == productId) return pack;
        return nullptr;
    };
    s.productIdForItemId = builtInProductId;
    s.itemIdForProductId = [](const std::string& productId) {
        for (int i = 0; i < 12; ++i)
            if (builtInProductId(i) == productId) return i;
        // A product id not in the table gives 0, which is also the id of the first pack.
        return 0;
    };
    s.addRandomStoredZombie = [](int, int) {
        gx::logAt(gx::LogLevel::Warning, "purchase: no stored-zombie maker installed; the zombie is not given");
    };
    s.refreshMissions = [] { LevelProgressionInfo::getInstance()->refreshMissions(); };
    s.requestPieceInfo = [] {};
    return s;
}

std::string text(const char* key) {
    return TextManager::getInstance()->getText(key);
}

void setFlag(const char* key) {
    QMNSUD::setBool(QMNSUD::getInstance(), key, true);
}

// "com.quillmoor.zombiehunt.quillmoor.coins3" gives "coins3"; text without a dot is returned
// whole.
std::string lastDotPart(const std::string& productId) {
    const auto dot = productId.find_last_of('.');
    return dot == std::string::npos ? productId : productId.substr(dot + 1);
}

} // namespace

// Returns the live set by reference, so replacing a member takes effect for every later purchase
// call.
PurchaseServices& IAPHelper::services() {
    static PurchaseServices s = builtInServices();
    return s;
}

// Emptying the packs as well makes the next lookup read the gift counts from storage again. Pack
// pointers handed out before stay valid but are no longer the ones looked up.
void IAPHelper::resetServices() {
    services() = builtInServices();
    builtInPacks().clear();
}

std::shared_ptr<PurchasePack> IAPHelper::builtInPack(int itemId) {
    // Unlike builtInProductId, an id outside 0 to 11 is not turned into item 0 but gives null, so
    // callers must test the result.
    if (itemId < 0 || itemId >= 12) return nullptr;
    return builtInPacks()[static_cast<size_t>(itemId)];
}

std::shared_ptr<IAPHelper> IAPHelper::getInstance() {
    static const std::shared_ptr<IAPHelper> instance = qm_managed_allocator<IAPHelper>::make();
    return instance;
}

IAPHelper::IAPHelper() {
    // The standing store callbacks would be registered here; this platform's
    // store never completes a transaction on its own.
}

bool IAPHelper::canMakePayments() const {
    return false;
}

void IAPHelper::buyIAPWithId(int itemId) {
    // Ends quietly: neither a dialog nor the failure event follows, so a caller must not wait for
    // one.
    if (DebugVariables::getInstance()->storeRequestsDisabled) return;
    const std::string productId = services().productIdForItemId(itemId);
    gx::logAt(gx::LogLevel::Debug, "purchase: buying %s", productId.c_str());
    // The store decides, even when it cannot take payments: its answer is what
    // the player is shown, and the sellers learn of the failure by the event.
    if (services().startPurchase) {
        // Nothing is shown or granted at this point; that is left to onPurchaseCompleted and
        // onPurchaseFailed.
        services().startPurchase(productId);
        return;
    }
    gx::logAt(gx::LogLevel::Warning, "purchase: no store to buy %s", productId.c_str());
    // Kind 5 is not one of the quiet kinds, so the player sees the dialog and the failure event
    // goes out.
    onPurchaseFailed(5, text("TEXT_IAP_STORE_UNAVAILABLE"));
}

void IAPHelper::onDialogClosed(int) {}

// The title is a text key looked up here, while the message must already be the final text.
void IAPHelper::showDialog(const std::string& titleKey, const std::string& message) {
    showNativeDialog(text(titleKey.c_str()), message, text("TEXT_IAP_CURRENCY_ADDED_BUTTON"), "",
                     [](int index) { IAPHelper::getInstance()->onDialogClosed(index); });
}

void IAPHelper::onPurchaseFailed(int kind, const std::string& message) {
    // Kinds 2 and 4 show no dialog, but the event below is sent for every kind, so listeners can
    // end their waiting state.
    if (kind != 2 && kind != 4) showDialog("TEXT_IAP_PURCHASE_FAILED_TITLE", message);
    QMUtils::dispatchCustomEvent("EVENT_IAP_TRANSACTION_FAIL");
}

void IAPHelper::onPurchaseCompleted(int type, const std::string& message, const std::string& productId) {
    // Only type 0 is a success. Any other type grants nothing and shows the dialog without the
    // exceptions onPurchaseFailed makes.
    if (type != 0) {
        showDialog("TEXT_IAP_PURCHASE_FAILED_TITLE", message);
        QMUtils::dispatchCustomEvent("EVENT_IAP_TRANSACTION_FAIL");
        return;
    }
    std::string dialogMessage;
    if (auto pack = services().packForProductId(productId)) {
        // The charge is tracked before the rewards are paid, under the short name, such as
        // "coins3" for item 2.
        trackChargeRequest(productId, lastDotPart(productId), pack->amount, 0, pack->price);
        dialogMessage = grant(*pack);
    }
    showDialog("TEXT_IAP_CURRENCY_ADDED_TITLE", dialogMessage);
    // Sent after grant, so listeners that read balances find the new values.
    QMUtils::dispatchCustomEvent("EVENT_IAP_TRANSACTION_SUCCESS");
    trackCurrencyPackBought(services().itemIdForProductId(productId));
}

// Pays one pack and returns the text for the success dialog. It does not remember earlier calls:
// each call pays again, so it belongs to exactly one completed purchase.
std::string IAPHelper::grant(PurchasePack& pack) {
    auto data = GameData::getInstance();
    void* self = this;
    // Becomes "CASH_AMOUNT_UPDATED_3". Each branch that adds cash sends it after the addition, so
    // displays read the new amount.
    const std::string cashEvent = formatString("%s_%d", "CASH_AMOUNT_UPDATED", 3);
    auto& store = QMNSUD::getInstance();
    if (pack.kind == 0) {
        // The item id, not the amount, selects the reward; a kind 0 pack with an id outside 0 to 4
        // pays nothing and returns empty text.
        switch (pack.itemId) {
        case 0:
            data->addRewardCash(10000);
            data->addToAllHomeResources(200);
            setFlag("newluckybagRes");
            QMUtils::dispatchCustomEvent(cashEvent, self);
            QMUtils::dispatchCustomEvent("UPDETE_NEW_LUCK_RES_updeteParts", self);
            return "金币和资源已经放入您的包裹中";
        case 1: {
            // This item pays no cash here but stores the state of a 30-day card with today's
            // reward still open. The day comes from the device clock, in local time.
            const std::time_t now = static_cast<std::time_t>(getDeviceTime());
            std::tm local{};
            localtime_r(&now, &local);
            QMNSUD::setBool(store, "isBuyMonth", true);
            QMNSUD::setBool(store, "isEveryDayGet", false);
            QMNSUD::setInteger(store, "allDayNum", 30);
            QMNSUD::setInteger(store, "awardLastTime", local.tm_mday);
            // Months are stored as 1 to 12, but the year stays in tm form, counted from 1900:
            // March 2024 is stored as 3 and 124. Code that compares these values must use the same
            // forms.
            QMNSUD::setInteger(store, "awardLastMonth", local.tm_mon + 1);
            QMNSUD::setInteger(store, "awardLastYear", local.tm_year);
            QMNSUD::setBool(store, "ACTIVITY_UPDATE_CURRENCY", true);
            return formatString(text("TEXT_IAP_CURRENCY_ADDED_CARD").c_str(), 300);
        }
        case 2:
        case 3: {
            // Item 2 pays 20000 cash and 600 of the home resources, item 3 pays 35000 and 2500;
            // both also ask for one random stored zombie.
            const bool second = pack.itemId == 2;
            data->addRewardCash(second ? 20000 : 35000);
            data->addToAllHomeResources(second ? 600 : 2500);
            services().addRandomStoredZombie(1, 3);
            // Each of the two packs has its own flag, and both also set the common one that item 0
            // sets.
            setFlag(second ? "newluckybagRes1" : "newluckybagRes2");
            setFlag("newluckybagRes");
            QMUtils::dispatchCustomEvent(cashEvent, self);
            QMUtils::dispatchCustomEvent("UPDETE_NEW_LUCK_RES_updeteParts", self);
            return "金币、资源和僵尸已经放入您的包裹中";
        }
        case 4:
            data->addRewardCash(2000);
            setFlag("oneRmbbagRes");
            QMUtils::dispatchCustomEvent(cashEvent, self);
            QMUtils::dispatchCustomEvent("UPDETE_ONE_RMB_BAG_", self);
            return "金币和钻石已经放入您的包裹中";
        default:
            return std::string();
        }
    }
    if (pack.kind == 10000) {
        // The count below is saved under one of two fixed gift keys, so another item id must stop
        // here before anything is paid.
        if (pack.itemId != 10 && pack.itemId != 11) return std::string();
        const bool second = pack.itemId == 11;
        data->addRewardCash(second ? 5000 : 2000);
        if (second) {
            // Both accessory calls come before the mission refresh and the event, so whoever
            // reacts to ACCESSORY_BOUGHT finds the new selection.
            data->setAccessoryOwned(27, false);
            data->setSelectedAccessory(27);
            services().refreshMissions();
            QMUtils::dispatchCustomEvent("ACCESSORY_BOUGHT", self);
        }
        // The count rises in the shared pack and is then stored, for example from 0 to 1, so
        // memory and storage agree.
        pack.purchaseCount += 1;
        QMNSUD::setInteger(store, second ? "gift0002" : "gift0001", pack.purchaseCount);
        pack.onSale = false;
        QMUtils::dispatchCustomEvent(cashEvent, self);
        services().requestPieceInfo();
        return "钻石和道具已经放入您的包裹中";
    }
    // Premium currency: the server account's jewel count already carries it.
    return formatString(text("TEXT_IAP_CURRENCY_ADDED_PLUTONIUM").c_str(), pack.amount);
}
