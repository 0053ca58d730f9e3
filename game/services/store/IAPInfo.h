#pragma once

// The catalogue of the packs the platform's store sells: five coin packs,
// five plutonium packs and two limited-time gift packs, in item-id order
// (InAppPurchaseItemId 0..11). A pack says how it looks in the shop, what it
// is worth, what it costs and, for gift packs, whether the game server has put
// it on sale and until when. The catalogue picks the gift pack offered to the
// player. It neither buys nor grants: the purchase handler (IAPHelper) reads
// the same records, which is why a pack is a PurchasePack.

#include "game/services/online/IAPHelper.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct CurrencyPackInfo : PurchasePack {
    static constexpr int kGiftPackKind = 10000;

    // A pack filled with the built-in values of an item id (0 for any id
    // outside 1..11).
    static std::shared_ptr<CurrencyPackInfo> create(int itemId);
    void initWithItemId(int itemId);

    std::string icon;
    // Coin and plutonium packs: the icon when their family's first pack is
    // missing from the store; gift packs: the large picture of the offer.
    std::string plainIcon;
    float iconOffsetX = 0;
    float iconOffsetY = 0;
    std::string name;
    std::string nameKey;
    std::string tag;
    std::string descriptionKey;
    std::string displayPrice;
    int fallbackAmount = 0;
    double listPrice = 0;
    int priceInCents = 0;
    std::string currencyCode;
    bool available = false;
    bool mostPopular = false;
    bool bestValue = false;
    int unlockLevel = 0;
    // Seconds since 1970 UTC.
    int64_t saleEndTime = 0;
};

// What the store answered about the products: per known product its
// identifier, localised price text, price and currency code, and the
// identifiers it does not sell.
struct StoreProductAnswer {
    struct Product {
        std::string productId;
        std::string priceText;
        double price = 0;
        std::string currencyCode;
    };
    std::vector<Product> products;
    std::vector<std::string> invalidProductIds;
};

class IAPInfo {
public:
    static constexpr int kPackCount = 12;

    static std::shared_ptr<IAPInfo> getInstance();
    // Forgets the catalogue (tests; the next getInstance builds it again).
    static void destroyInstance();

    // The platform's product query: it answers once, on the main thread, with
    // success or failure. Without one every request fails (no store here).
    using StoreQueryDone = std::function<void(bool success, const StoreProductAnswer& answer)>;
    using StoreQuery = std::function<void(const std::vector<std::string>& productIds, StoreQueryDone done)>;
    static void setStoreProductQuery(StoreQuery query);

    // Makes the catalogue feed the rest of the game: the purchase handler's
    // packs and the gift-list replies of the game server. Called once at
    // start-up.
    static void install();
    // The icon of the gift pack on offer (the gift button shows it), empty
    // when none is.
    static std::string giftPackIcon();

    static std::string productIdForItemId(int itemId);
    static int itemIdForProductId(const std::string& productId);
    static std::string packNameForItemId(int itemId);

    void loadCurrencyPacks();
    // Asks the store once it has no answer and none is on its way.
    void requestProductInfoFromAppStore();
    void refreshPackNames();
    // The gift packs' purchase counts read again from the store (a restored
    // profile brings its own): a pack the profile bought goes off sale, and
    // the server is asked again which packs are on sale, since its last
    // answer was weighed against the counts it replaced.
    void readPurchaseCounts();

    std::shared_ptr<CurrencyPackInfo> packForItemId(int itemId) const;
    std::shared_ptr<CurrencyPackInfo> packForProductId(const std::string& productId) const;

    // A gift pack the server put on sale until `endTime` ("%Y%m%d%H%M%S" in
    // the server's time, UTC+8); a pack already bought stays off sale.
    void setPackSaleEndTime(const std::string& giftId, const std::string& endTime);
    // The gift pack to offer now, possibly a new pick, or null.
    std::shared_ptr<CurrencyPackInfo> pickGiftPackOffer();
    // The current offer while it is on sale and its end has not come; never
    // picks.
    std::shared_ptr<CurrencyPackInfo> currentGiftPackOffer() const;

    const std::vector<std::shared_ptr<CurrencyPackInfo>>& getPacks() const { return _packs; }
    const std::vector<std::string>& getProductIds() const { return _productIds; }
    bool isRequestInFlight() const { return _requestInFlight; }
    bool hasProductInfo() const { return _productInfoReceived; }

    IAPInfo() = default;

private:
    void applyStoreAnswer(const StoreProductAnswer& answer);
    void applyCoinPackFallback();
    void applyPlutoniumPackFallback();
    void usePlainIcons(int kind);
    static bool offerValid(const std::shared_ptr<CurrencyPackInfo>& pack);

    std::vector<std::string> _productIds;
    bool _requestInFlight = false;
    std::vector<std::shared_ptr<CurrencyPackInfo>> _packs;
    bool _productInfoReceived = false;
    std::shared_ptr<CurrencyPackInfo> _currentGiftOffer;
};
