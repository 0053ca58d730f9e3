// Events that popups post to the kiosk reach it once per dispatch, however
// many popups are open: the shop and the machine popup share their type
// number, and the plain-named events carry none.

#include "game/core/shell/Clock.h"
#include "game/core/shell/QMUtils.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/ui/widgets/CurrencyIndicator.h"
#include "game/level/hud/MachinePartsIndicator.h"
#include "game/core/shell/FPSManager.h"
#include "game/scenes/kiosk/KioskScene.h"
#include "game/scenes/popups/PopupConfirmNewChallenge.h"
#include "game/scenes/popups/PopupNotEnoughResources.h"
#include "game/scenes/shop/ShopScreen.h"
#include "game/catalogues/shop/ShopIds.h"
#include "game/ui/widgets/PopupController.h"
#include "game/ui/popups/SlotMachine.h"
#include "game/scenes/worldmap/PopupBlackMarket.h"
#include "engine/text/Label.h"
#include "game/scenes/kiosk/KioskSceneFixture.h"
#include "support/DirectorTest.h"
#include "support/game/SheetResources.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace gx::test {
namespace {

// Opens popups over a freshly shown kiosk, dispatches the custom events popups send, and checks
// the scene's answer in its children, its counter texts or the popup it reports as open. Each case
// takes the same path: show the kiosk, let time pass, open a popup, dispatch, let time pass again,
// look, then swap in an empty scene and drain the pool. The player's state lives in the shared
// GameData, not in the scene, so what one case writes is still there for the next case of that
// test.
class KioskPopupEventsTest : public KioskSceneFixture {
protected:
    KioskPopupEventsTest() : KioskSceneFixture(5) {}
    void SetUp() override {
        KioskSceneFixture::SetUp();
        // Both ends are included, so nine flags are set, with suffixes 0 to 8, before a test shows
        // the kiosk.
        for (int i = 0; i <= 8; ++i) GameData::getInstance()->addDoneFlag("jjdibdsf" + std::to_string(i));
    }
    // Looks at direct children only and counts subclasses of T as well. Each comparison adds 0 or
    // 1.
    template <class T>
    static int childrenOfKind(Node* parent) {
        int n = 0;
        for (Node* child : parent->getChildren()) n += dynamic_cast<T*>(child) != nullptr;
        return n;
    }
};

TEST_F(KioskPopupEventsTest, TwoOpenPopupsOfOneTypeHearAnEventOnce) {
    auto data = GameData::getInstance();
    data->setPlayerLevel(20);
    auto machineRecord = data->getMachineData(1);
    machineRecord->bought = true;
    // The change to the record is written back explicitly, before the machine popup is opened on
    // machine 1.
    data->saveMachineData(*machineRecord);
    struct Case {
        const char* event;
        int machineId; // the payload, 0 for none
        std::function<int(KioskScene*)> count;
    };
    const Case cases[] = {
        {"MACHINE_PRODUCT_UPGRADED_0", 1,
         [](KioskScene* scene) {
             // One upgrade burst is thirty particles.
             int particles = 0;
             // The burst's particles are told from the layer's other children by their colour
             // alone. The division is whole: 60 particles give 2, which exposes a doubled event,
             // and 29 give 0.
             for (Node* child : scene->getEffectsLayer()->getChildren())
                 particles += child->getColor() == Color3B(100, 255, 100);
             return particles / 30;
         }},
        {"CHALLENGE_CHANGE", 0, [](KioskScene* scene) { return childrenOfKind<PopupConfirmNewChallenge>(scene); }},
        {"CHALLENGE_REWARD_CLAIMED", 0, [](KioskScene* scene) { return childrenOfKind<PopupSlotMachine>(scene); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        KioskScene* scene = showKiosk();
        ASSERT_NE(scene, nullptr);
        seconds(0.5);
        scene->openMachinePopup(1);
        scene->openShop(ShopViews::Squeezers);
        seconds(0.5);
        // Guards the point of the test: with only one popup of type 0 open, an event heard once
        // per popup would also give a count of 1 and go unnoticed.
        int typeZero = 0;
        for (Node* child : scene->getChildren())
            if (auto* popup = dynamic_cast<PopupController*>(child)) typeZero += popup->getPopupType() == 0;
        ASSERT_EQ(typeZero, 2) << "the machine popup and the shop are open";
        ASSERT_EQ(c.count(scene), 0);
        // The event carries a pointer, so the number is copied to a local that lives to the end of
        // the case, past the wait after the dispatch.
        int id = c.machineId;
        QMUtils::dispatchCustomEvent(c.event, c.machineId ? &id : nullptr);
        seconds(0.1);
        EXPECT_EQ(c.count(scene), 1);
        replaceWithEmptyScene();
        drainPool();
    }
}

// A purchase in any popup over the kiosk tells it the amounts changed: the
// coin and plutonium counters and the machine-parts panel read them again.
TEST_F(KioskPopupEventsTest, AnyPopupsAmountChangeRefreshesEveryCounter) {
    auto data = GameData::getInstance();
    data->setPlayerLevel(20);
    struct Case {
        const char* name;
        std::function<void(KioskScene*)> open;
        const char* event;
    };
    const Case cases[] = {
        {"the shop", [](KioskScene* scene) { scene->openShop(ShopViews::Coins); }, "CASH_AMOUNT_UPDATED_0"},
        {"the black market", [](KioskScene* scene) { scene->openBlackMarket(); }, "CASH_AMOUNT_UPDATED_23"},
    };
    // Raised for each case so that a counter still showing the previous value can't pass: the shop
    // case expects 301 coins and 302 plutonium, the black market case 302 and 303.
    int amount = 300;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KioskScene* scene = showKiosk();
        ASSERT_NE(scene, nullptr);
        seconds(0.5);
        c.open(scene);
        seconds(0.5);
        ASSERT_NE(scene->getOpenPopup(), nullptr);
        ++amount;
        data->setCash(amount);
        // One more than the coins, so a counter reading the wrong amount shows up.
        data->setPowerAmount(amount + 1);
        seconds(0.1);
        auto* coins = scene->getCurrencyIndicator()->getNumber(CurrencyIndicator::Cash);
        auto* power = scene->getMachinePartsIndicator()->getNumber(MachinePartsIndicator::Power);
        ASSERT_TRUE(coins && power);
        // Shows that the new amount doesn't reach the panel by itself in the 0.1 s since it was
        // set, so the match after the dispatch is owed to the event.
        ASSERT_NE(power->getString(), std::to_string(amount + 1)) << "not read before the event";
        QMUtils::dispatchCustomEvent(c.event, scene->getOpenPopup());
        seconds(0.1);
        EXPECT_EQ(coins->getString(), std::to_string(amount));
        EXPECT_EQ(power->getString(), std::to_string(amount + 1));
        replaceWithEmptyScene();
        drainPool();
    }
}

// The machine popup short of coins or plutonium offers them; taking the offer
// opens the shop on that currency's packs, and the machine popup is back when
// the shop closes.
TEST_F(KioskPopupEventsTest, AShortfallOfferOverTheMachinePopupLeadsToTheShop) {
    auto data = GameData::getInstance();
    data->setPlayerLevel(20);
    auto machineRecord = data->getMachineData(1);
    machineRecord->bought = true;
    data->saveMachineData(*machineRecord);
    struct Case {
        int kind;
        int view;
    };
    // Kind 1 has to lead to the plutonium packs and kind 0 to the coin packs.
    for (const Case c : {Case{1, ShopViews::Plutonium}, Case{0, ShopViews::Coins}}) {
        SCOPED_TRACE(c.kind);
        KioskScene* scene = showKiosk();
        ASSERT_NE(scene, nullptr);
        seconds(0.5);
        scene->openMachinePopup(1);
        seconds(0.5);
        // Kept only to compare identity at the end: the popup that comes back must be this same
        // object, not a new one.
        PopupController* machinePopup = scene->getOpenPopup();
        ASSERT_NE(machinePopup, nullptr);
        // Static, so the address sent with the event stays valid for as long as the offer may use
        // it. An initialiser would run only once, so the value is assigned separately for each
        // case.
        static ResourcesShortfall shortfall;
        shortfall = ResourcesShortfall{c.kind, 50, nullptr};
        QMUtils::dispatchCustomEvent("NOT_ENOUGH_RESOURCES_0", &shortfall);
        seconds(0.5);
        PopupNotEnoughResources* offer = nullptr;
        // The offer is looked for among the scene's children by its type.
        for (Node* child : scene->getChildren())
            if (auto* popup = dynamic_cast<PopupNotEnoughResources*>(child)) offer = popup;
        ASSERT_NE(offer, nullptr) << "the offer over the machine popup";
        // Calls the offer's method directly in place of a tap, with the same amount and kind as
        // the shortfall sent above.
        offer->openShopToBuyResources(50, c.kind);
        seconds(0.6);
        auto* shop = dynamic_cast<ShopScreen*>(scene->getOpenPopup());
        ASSERT_NE(shop, nullptr) << "the offer leads to the shop";
        EXPECT_EQ(shop->getCurrentView(), c.view);
        EXPECT_EQ(childrenOfKind<PopupNotEnoughResources>(scene), 0) << "the offer is gone";
        // Closing takes time, so the open popup is read again only after the wait.
        shop->animateOut();
        seconds(0.6);
        EXPECT_EQ(scene->getOpenPopup(), machinePopup) << "the machine popup is back";
        replaceWithEmptyScene();
        drainPool();
    }
}

} // namespace
} // namespace gx::test
