#pragma once

// The game's side of an in-app purchase: asks the store to buy an item, and
// when a payment has completed grants what the item buys, tells the player in
// a native dialog and informs the screens through named events. This platform
// has no store: it cannot make payments and nothing is bought, but a
// completed payment handed to onPurchaseCompleted is granted as anywhere.

#include <functional>
#include <memory>
#include <string>
#include <vector>

// One pack as the grant needs it; the shop catalogue owns the real records
// and hands them out shared, so a change here (purchase count, sale flag) is
// the catalogue's change.
struct PurchasePack {
    std::string productId;
    int kind = -1; // 0 bag or card, 1 premium currency, 10000 gift pack
    int amount = 0;
    double price = 0.0;
    int itemId = 0;
    std::string giftId; // gift packs: also the key of their purchase count
    int purchaseCount = 0;
    bool onSale = false;
};

// What IAPHelper asks of the shop catalogue and of game parts that live
// elsewhere. Each starts with this build's own answer (listed); the owners
// install theirs at start-up.
struct PurchaseServices {
    // The pack with that store product id, or null (default: the twelve
    // built-in packs).
    std::function<std::shared_ptr<PurchasePack>(const std::string& productId)> packForProductId;
    std::function<std::string(int itemId)> productIdForItemId;
    std::function<int(const std::string& productId)> itemIdForProductId;
    // One stored zombie of a random unlocked kind (default: none given).
    std::function<void(int a, int b)> addRandomStoredZombie;
    // Rebuild the missions for the player level (the mission list's own
    // rebuild).
    std::function<void()> refreshMissions;
    // Ask the game server for the piece information (default: offline; the
    // online set-up connects the server client).
    std::function<void()> requestPieceInfo;
    // The platform store's purchase of a product id: it answers later, on the
    // main thread, through onPurchaseCompleted or onPurchaseFailed. Set by the
    // store bridge at start-up; without one a purchase fails at once.
    std::function<void(const std::string& productId)> startPurchase;
};

class IAPHelper {
public:
    static std::shared_ptr<IAPHelper> getInstance();

    static PurchaseServices& services();
    // Back to the built-in answers (tests).
    // test-only: a fresh set of services for each test
    static void resetServices();
    // The built-in catalogue's pack of an item id (0..11), shared.
    // test-only: read by tests to check the built-in packs
    static std::shared_ptr<PurchasePack> builtInPack(int itemId);

    void buyIAPWithId(int itemId);
    bool canMakePayments() const;
    // A completed payment: type 0 succeeded, anything else failed with `message`.
    void onPurchaseCompleted(int type, const std::string& message, const std::string& productId);
    // Store failure kinds: 1 client invalid, 2 cancelled, 3 invalid, 4 not allowed, 5 not available, 0 other.
    void onPurchaseFailed(int kind, const std::string& message);
    void onDialogClosed(int buttonIndex);

    IAPHelper();

private:
    void showDialog(const std::string& titleKey, const std::string& message);
    std::string grant(PurchasePack& pack);
};
