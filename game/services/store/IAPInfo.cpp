/*
 * Builds the shop's packs from a fixed table and then overlays what the store and the game server
 * report. Creating the single catalogue loads the packs, asks the server for the gift list and
 * asks the store for prices. Store answers replace prices or mark packs unavailable, while server
 * replies arrive through the handler set by install and put gift packs on sale. The gift offer is
 * picked from packs whose sale is still running, and is checked against the clock each time it is
 * read.
 */
#include "game/services/store/IAPInfo.h"

#include "engine/base/Log.h"
#include "game/core/shell/Clock.h"
#include "game/core/shell/TextManager.h"
#include "game/core/shell/QMNSUD.h"
#include "game/core/shell/DebugVariables.h"
#include "game/services/online/NetDataMgr.h"
#include "game/services/online/OnlineHooks.h"
#include "game/services/online/OnlineSettings.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <utility>

namespace {

// The server writes sale ends in its own time, UTC+8.
constexpr int64_t kServerTimeOffset = 8 * 3600;

// One row of built-in values. The suffix is joined to the configured bundle prefix to form the
// store's product id, and giftId is empty for packs that are not gifts.
struct IapInfoPack {
    const char* suffix;
    const char* icon;
    const char* plainIcon;
    const char* nameKey;
    const char* descriptionKey;
    const char* tag;
    int kind;
    int amount;
    const char* displayPrice;
    int cents;
    int unlockLevel;
    int fallbackAmount;
    bool mostPopular;
    bool bestValue;
    float iconOffsetX;
    const char* giftId;
};

// The row number is the item id, so the order must not change: the fallbacks address packs 1, 2, 6
// and 7 by position, and ids 0 and 5 stand for the first pack of each family. Kind 0 is coins and
// kind 1 is plutonium.
const IapInfoPack kIapInfoPacks[IAPInfo::kPackCount] = {
    {".quillmoor.coins1", "luckybagicon1.png", "currency_shop_coins_1.png", "TEXT_CURRENCY_PACK_NAME_COIN_1",
     "TEXT_GIFT_PACK_1", "Coins1", 0, 8000, "$2.99", 299, 1, 0, false, false, 0, ""},
    {".quillmoor.coins2", "currency_shop_coins_2.png", "currency_shop_coins_1.png", "TEXT_CURRENCY_PACK_NAME_COIN_2",
     "TEXT_CURRENCY_PACK_NAME_COIN_2", "Coins2", 0, 300, "$4.99", 499, 0, 0, true, false, 0, ""},
    {".quillmoor.coins3", "luckybagicon2.png", "currency_shop_coins_2.png", "TEXT_CURRENCY_PACK_NAME_COIN_3",
     "TEXT_GIFT_PACK_3", "Coins3", 0, 50000, "$9.99", 999, 19, 0, false, false, 0, ""},
    {".quillmoor.coins4", "luckybagicon4.png", "currency_shop_coins_3.png", "TEXT_CURRENCY_PACK_NAME_COIN_4",
     "TEXT_GIFT_PACK_4", "Coins4", 0, 125000, "$19.99", 1999, 29, 0, false, false, 0, ""},
    {".quillmoor.coins5", "armbmoneyicon.png", "currency_shop_coins_4.png", "TEXT_CURRENCY_PACK_NAME_COIN_5",
     "TEXT_GIFT_PACK_5", "Coins5", 0, 350000, "$49.99", 4999, 0, 0, false, false, 0, ""},
    {".quillmoor.plutonium1", "currency_shop_plutonium_1.png", "currency_shop_plutonium_1.png",
     "TEXT_CURRENCY_PACK_NAME_PLUTONIUM_1", "TEXT_CURRENCY_PACK_NAME_PLUTONIUM_1", "Plutonium1", 1, 60, "$2.99", 299, 0,
     0, false, false, 0, ""},
    {".quillmoor.plutonium2", "currency_shop_plutonium_2.png", "currency_shop_plutonium_1.png",
     "TEXT_CURRENCY_PACK_NAME_PLUTONIUM_2", "TEXT_CURRENCY_PACK_NAME_PLUTONIUM_2", "Plutonium2", 1, 200, "$4.99", 499,
     0, 160, true, false, -20, ""},
    {".quillmoor.plutonium3", "currency_shop_plutonium_3.png", "currency_shop_plutonium_2.png",
     "TEXT_CURRENCY_PACK_NAME_PLUTONIUM_3", "TEXT_CURRENCY_PACK_NAME_PLUTONIUM_3", "Plutonium3", 1, 780, "$9.99", 999,
     0, 400, false, false, 0, ""},
    {".quillmoor.plutonium4", "currency_shop_plutonium_4.png", "currency_shop_plutonium_3.png",
     "TEXT_CURRENCY_PACK_NAME_PLUTONIUM_4", "TEXT_CURRENCY_PACK_NAME_PLUTONIUM_4", "Plutonium4", 1, 1540, "$19.99",
     1999, 0, 0, false, false, 0, ""},
    {".quillmoor.plutonium5", "currency_shop_plutonium_5.png", "currency_shop_plutonium_4.png",
     "TEXT_CURRENCY_PACK_NAME_PLUTONIUM_5", "TEXT_CURRENCY_PACK_NAME_PLUTONIUM_5", "Plutonium5", 1, 4100, "$49.99",
     4999, 0, 0, false, true, -40, ""},
    {".quillmoor.gift1", "flashsale_gift_icon1.png", "flashsale_gift_1.png", "TEXT_CURRENCY_PACK_NAME_GIFT_1",
     "TEXT_NEW_GIFT_PACK_2", "gift1", CurrencyPackInfo::kGiftPackKind, 0, "$49.99", 4999, 0, 0, false, false, 0,
     "gift0001"},
    {".quillmoor.gift2", "flashsale_gift_icon2.png", "flashsale_gift_2.png", "TEXT_CURRENCY_PACK_NAME_GIFT_2",
     "TEXT_NEW_GIFT_PACK_2", "gift2", CurrencyPackInfo::kGiftPackKind, 0, "$49.99", 4999, 0, 0, false, false, 0,
     "gift0002"},
};

// Keeps table lookups in bounds: 11 stays 11, while 12 or -1 becomes 0, the first coin pack.
int checkedItemId(int itemId) {
    return itemId >= 1 && itemId < IAPInfo::kPackCount ? itemId : 0;
}

std::shared_ptr<IAPInfo>& instance() {
    static std::shared_ptr<IAPInfo> info;
    return info;
}

// Kept outside the catalogue, so the query survives destroyInstance and serves the next catalogue
// too.
IAPInfo::StoreQuery& storeQuery() {
    static IAPInfo::StoreQuery query;
    return query;
}

int64_t iapInfoNow() {
    return static_cast<int64_t>(std::floor(getCurrentTime()));
}

} // namespace

// ---- packs -------------------------------------------------------------------

std::shared_ptr<CurrencyPackInfo> CurrencyPackInfo::create(int itemId) {
    auto pack = std::make_shared<CurrencyPackInfo>();
    pack->initWithItemId(itemId);
    return pack;
}

// itemId keeps the id as given even when the values come from row 0: id 40 yields a pack with
// itemId 40 and the first coin pack's contents.
void CurrencyPackInfo::initWithItemId(int id) {
    itemId = id;
    productId = IAPInfo::productIdForItemId(id);
    currencyCode = "USD";
    available = true;
    iconOffsetX = 0;
    iconOffsetY = 0;
    name = IAPInfo::packNameForItemId(id);
    const IapInfoPack& b = kIapInfoPacks[checkedItemId(id)];
    icon = b.icon;
    plainIcon = b.plainIcon;
    nameKey = b.nameKey;
    descriptionKey = b.descriptionKey;
    tag = b.tag;
    kind = b.kind;
    amount = b.amount;
    displayPrice = b.displayPrice;
    priceInCents = b.cents;
    // 299 cents become 2.99. A store answer later overwrites price but not listPrice, which keeps
    // the built-in figure.
    price = b.cents / 100.0;
    listPrice = price;
    unlockLevel = b.unlockLevel;
    fallbackAmount = b.fallbackAmount;
    mostPopular = b.mostPopular;
    bestValue = b.bestValue;
    iconOffsetX = b.iconOffsetX;
    giftId = b.giftId;
    // The gift id doubles as the settings key of the purchase count, and a pack never bought reads
    // 0.
    if (!giftId.empty()) purchaseCount = QMNSUD::getIntegerWithDefault(QMNSUD::getInstance(), giftId.c_str(), 0);
    // Until the store answers a release build shows no price.
    if (!DebugVariables::getInstance()->betaFlow) displayPrice = "N/A";
}

// ---- catalogue -----------------------------------------------------------------

std::shared_ptr<IAPInfo> IAPInfo::getInstance() {
    if (!instance()) {
        // The instance is stored before it loads, because loading asks the store and that request
        // takes its weak reference from instance(). Loading first would leave the reference empty,
        // and the answer would be dropped with the request still marked as in flight.
        instance() = std::make_shared<IAPInfo>();
        instance()->loadCurrencyPacks();
    }
    return instance();
}

void IAPInfo::destroyInstance() {
    instance().reset();
}

// Best set before the first getInstance, which asks the store straight away. Without a query that
// request fails, and prices wait until requestProductInfoFromAppStore is called again.
void IAPInfo::setStoreProductQuery(StoreQuery query) {
    storeQuery() = std::move(query);
}

// The handlers look the catalogue up when they are called instead of holding on to it, so they
// keep working after destroyInstance and build a new one if needed.
void IAPInfo::install() {
    IAPHelper::services().packForProductId = [](const std::string& productId) -> std::shared_ptr<PurchasePack> {
        return getInstance()->packForProductId(productId);
    };
    IAPHelper::services().productIdForItemId = &IAPInfo::productIdForItemId;
    IAPHelper::services().itemIdForProductId = &IAPInfo::itemIdForProductId;
    online::setPackSaleEndTimeHandler([](const std::string& giftId, const std::string& endTime) {
        getInstance()->setPackSaleEndTime(giftId, endTime);
    });
}

std::string IAPInfo::giftPackIcon() {
    auto offer = getInstance()->currentGiftPackOffer();
    return offer ? offer->icon : std::string();
}

std::string IAPInfo::productIdForItemId(int itemId) {
    return OnlineSettings::get().storeBundlePrefix + kIapInfoPacks[checkedItemId(itemId)].suffix;
}

// An unknown product id gives 0, which is also the id of the first coin pack. packForProductId
// returns null instead when the difference matters.
int IAPInfo::itemIdForProductId(const std::string& productId) {
    for (int i = 0; i < kPackCount; ++i)
        if (productIdForItemId(i) == productId) return i;
    return 0;
}

std::string IAPInfo::packNameForItemId(int itemId) {
    return TextManager::getInstance()->getText(kIapInfoPacks[checkedItemId(itemId)].nameKey);
}

// The product ids must be complete before the last call, which hands them to the store query.
void IAPInfo::loadCurrencyPacks() {
    _packs.clear();
    for (int i = 0; i < kPackCount; ++i) _packs.push_back(CurrencyPackInfo::create(i));
    _productIds.clear();
    for (int i = 0; i < kPackCount; ++i) _productIds.push_back(productIdForItemId(i));
    // Which gift packs are on sale (sent only with a session).
    NetDataMgr::getInstance()->requestGiftList();
    requestProductInfoFromAppStore();
}

void IAPInfo::requestProductInfoFromAppStore() {
    // Does nothing once an answer has been received or while one is awaited, so repeated calls are
    // harmless.
    if (DebugVariables::getInstance()->storeRequestsDisabled || _productInfoReceived || _requestInFlight) return;
    _requestInFlight = true;
    std::weak_ptr<IAPInfo> weak = instance();
    auto done = [weak, this](bool success, const StoreProductAnswer& answer) {
        // The catalogue may have been dropped while the store was asked.
        auto self = weak.lock();
        // The raw this is used only after the weak reference proves that the same catalogue is
        // still alive; a late answer for a dropped one is ignored.
        if (!self || self.get() != this) return;
        if (success) applyStoreAnswer(answer);
        // A failure clears only this flag, so a later call may ask again; a success also sets the
        // received flag, which ends the asking.
        _requestInFlight = false;
        if (success) _productInfoReceived = true;
    };
    if (!storeQuery()) {
        done(false, StoreProductAnswer());
        return;
    }
    storeQuery()(_productIds, done);
}

void IAPInfo::applyStoreAnswer(const StoreProductAnswer& answer) {
    for (const auto& product : answer.products) {
        auto pack = packForProductId(product.productId);
        if (!pack) continue;
        pack->displayPrice = product.priceText;
        pack->price = product.price;
        // Rounding is needed because binary fractions can fall just short: 19.99 * 100 gives
        // slightly less than 1999, and a plain cast would make it 1998.
        pack->priceInCents = static_cast<int>(std::round(product.price * 100));
        pack->currencyCode = product.currencyCode;
    }
    for (const auto& productId : answer.invalidProductIds) {
        auto pack = packForProductId(productId);
        if (!pack) continue;
        pack->available = false;
        // A missing first pack changes its whole family: the others switch to their plain icons
        // and the popular mark moves one pack up. A missing pack elsewhere in the family is only
        // marked unavailable.
        if (pack->itemId == 0) applyCoinPackFallback();
        if (pack->itemId == 5) applyPlutoniumPackFallback();
    }
}

void IAPInfo::applyCoinPackFallback() {
    _packs[1]->mostPopular = false;
    _packs[2]->mostPopular = true;
    usePlainIcons(0);
}

void IAPInfo::applyPlutoniumPackFallback() {
    _packs[6]->mostPopular = false;
    _packs[7]->mostPopular = true;
    usePlainIcons(1);
}

// A fallback amount of 0 means the amount stays. In the table only two plutonium packs have one:
// 200 becomes 160 and 780 becomes 400.
void IAPInfo::usePlainIcons(int kind) {
    for (auto& pack : _packs) {
        if (pack->kind != kind) continue;
        pack->icon = pack->plainIcon;
        if (pack->fallbackAmount != 0) pack->amount = pack->fallbackAmount;
    }
}

void IAPInfo::refreshPackNames() {
    for (auto& pack : _packs) pack->name = packNameForItemId(pack->itemId);
}

// A count above zero takes the pack off sale, but a zero count does not put it back on. That is
// left to the reply to the gift list request, through setPackSaleEndTime.
void IAPInfo::readPurchaseCounts() {
    for (auto& pack : _packs) {
        if (pack->giftId.empty()) continue;
        pack->purchaseCount = QMNSUD::getIntegerWithDefault(QMNSUD::getInstance(), pack->giftId.c_str(), 0);
        if (pack->purchaseCount != 0) pack->onSale = false;
    }
    NetDataMgr::getInstance()->requestGiftList();
}

std::shared_ptr<CurrencyPackInfo> IAPInfo::packForItemId(int itemId) const {
    for (const auto& pack : _packs)
        if (pack->itemId == itemId) return pack;
    return nullptr;
}

std::shared_ptr<CurrencyPackInfo> IAPInfo::packForProductId(const std::string& productId) const {
    for (const auto& pack : _packs)
        if (pack->productId == productId) return pack;
    return nullptr;
}

void IAPInfo::setPackSaleEndTime(const std::string& giftId, const std::string& endTime) {
    // Exactly fourteen digits, "%Y%m%d%H%M%S": anything else would give a
    // half-parsed end time, so the pack stays off sale.
    const bool wellFormed = endTime.size() == 14 && std::all_of(endTime.begin(), endTime.end(),
                                                                [](unsigned char c) { return std::isdigit(c) != 0; });
    std::tm parsed{};
    if (wellFormed) {
        const char* end = strptime(endTime.c_str(), "%Y%m%d%H%M%S", &parsed);
        // Fourteen digits can still be no date, such as month 13 in "20241301000000". Clearing the
        // result leaves tm_year at 0, which the loop below takes as unreadable; since tm_year
        // counts from 1900, that year is refused as well.
        if (end == nullptr || *end != '\0') parsed = std::tm{};
    }
    for (auto& pack : _packs) {
        // Bought packs are skipped before the end time is judged, so an unreadable time is logged
        // only for a pack that could have gone on sale.
        if (pack->giftId != giftId || pack->purchaseCount != 0) continue;
        if (!wellFormed || parsed.tm_year == 0) {
            gx::logAt(gx::LogLevel::Warning, "store: gift %s has an unreadable sale end \"%.32s\"; not on sale",
                      giftId.c_str(), endTime.c_str());
            return;
        }
        pack->onSale = true;
        // The server's clock reads UTC+8 whatever the device's time zone.
        pack->saleEndTime = static_cast<int64_t>(timegm(&parsed)) - kServerTimeOffset;
    }
}

bool IAPInfo::offerValid(const std::shared_ptr<CurrencyPackInfo>& pack) {
    // The end is exclusive: a pack whose saleEndTime equals the current second is already over.
    return pack && pack->kind == CurrencyPackInfo::kGiftPackKind && pack->onSale && pack->saleEndTime > iapInfoNow();
}

// A running offer is kept, so repeated calls do not switch the player to another gift. A new one
// is drawn at random only when the old one has lapsed and several packs qualify; a single
// candidate is taken without using rand().
std::shared_ptr<CurrencyPackInfo> IAPInfo::pickGiftPackOffer() {
    if (offerValid(_currentGiftOffer)) return _currentGiftOffer;
    std::vector<std::shared_ptr<CurrencyPackInfo>> candidates;
    for (const auto& pack : _packs)
        if (offerValid(pack)) candidates.push_back(pack);
    if (candidates.empty()) return nullptr;
    // The program seeds rand() once at launch.
    const std::size_t index =
        candidates.size() == 1 ? 0 : static_cast<std::size_t>(std::abs(std::rand())) % candidates.size();
    _currentGiftOffer = candidates[index];
    return _currentGiftOffer;
}

// A lapsed offer may still be stored, since pickGiftPackOffer leaves it in place when nothing
// replaces it. The check here keeps it from being shown.
std::shared_ptr<CurrencyPackInfo> IAPInfo::currentGiftPackOffer() const {
    return offerValid(_currentGiftOffer) ? _currentGiftOffer : nullptr;
}
