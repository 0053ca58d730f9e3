// A purchase the player cannot pay is refused with a word, not in silence:
// the shop opened from the kiosk (no platform store on this machine), a
// finger on the buy button of an item the player cannot afford, in coins or
// in jewels, brings up the popup that says how much is missing, and closing
// it brings the shop back as it was, nothing bought.

#include "KioskPlayer.h"

#include "engine/platform/Screenshot.h"
#include "game/core/shell/TextContainer.h"
#include "game/core/shell/TextManager.h"
#include "game/data/save/GameDataRecords.h"
#include "game/scenes/kiosk/ZombieMachine.h"
#include "game/scenes/popups/PopupNotEnoughResources.h"
#include "game/scenes/shop/ShopButtons.h"
#include "game/scenes/shop/PopupMachine.h"
#include "game/scenes/shop/ShopScreen.h"
#include "game/services/online/GameDataNew.h"
#include "game/ui/widgets/BuyButton.h"

#include <string>
#include <utility>
#include <vector>

namespace gx::test {
namespace {

class ShopRefusals : public KioskPlayer {
protected:
    ShopScreen* openShop(KioskScene* kiosk) {
        tapButton(kiosk->getShopButton());
        runSeconds(0.8);
        return dynamic_cast<ShopScreen*>(kiosk->getOpenPopup());
    }

    // The accessories' page of `accessory`, by a finger on the menu and on
    // its tab; whether it opened.
    bool openAccessory(ShopScreen* shop, int accessory) {
        if (!tapButton(shop->getButtonDataWithId(ShopScreen::kAccessoriesMenuId).get())) return false;
        runSeconds(0.4);
        for (const auto& tab : shop->getTabs()) {
            if (tab->getAccessoryId() != accessory) continue;
            if (shop->getCurrentTab() != tab->getTabId() &&
                !tapNodeAt(tab.get(), tab->getParent()->convertToWorldSpace(tab->getPosition())))
                return false;
            runSeconds(0.4);
            return shop->getCurrentTab() == tab->getTabId();
        }
        ADD_FAILURE() << "no tab for accessory " << accessory;
        return false;
    }

    PopupNotEnoughResources* shownNotice() const {
        return static_cast<PopupNotEnoughResources*>(
            findNode([](Node* n) { return dynamic_cast<PopupNotEnoughResources*>(n) != nullptr && n->isVisible(); }));
    }
};

TEST_F(ShopRefusals, AnItemThePlayerCannotPayForSaysWhatIsMissing) {
    struct Row {
        const char* what;
        int accessory;
        int price;
        bool jewels;
    };
    // The cowboy hat at 5000 coins, the bandana at 80 jewels (a new player
    // has 10).
    const Row rows[] = {{"cowboy hat, coins", 2, 5000, false}, {"bandana, jewels", 3, 80, true}};
    KioskScene* kiosk = enterKioskAtLevel(14);
    ASSERT_NE(kiosk, nullptr);
    auto data = GameData::getInstance();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ShopScreen* shop = openShop(kiosk);
        ASSERT_NE(shop, nullptr);
        ASSERT_TRUE(openAccessory(shop, row.accessory));
        auto buy = shop->getButtonDataWithId(ShopScreen::kBuyButtonId);
        ASSERT_TRUE(buy);
        ASSERT_EQ(shop->getBuyButtonWithId(ShopScreen::kBuyButtonId)->price, row.price);
        const int cash = data->getCash();
        const int jewels = GameDataNew::getInstance()->getJewelCount();
        const int have = row.jewels ? jewels : cash;
        ASSERT_LT(have, row.price);

        ASSERT_TRUE(tapButton(buy.get()));
        runSeconds(1.0);
        PopupNotEnoughResources* notice = shownNotice();
        ASSERT_NE(notice, nullptr) << "the refused purchase says nothing";
        EXPECT_EQ(notice->getKind(), row.jewels ? 1 : 0);
        // "还差" (still missing) the amount, in coins or in jewels.
        const std::string missing = "还差" + std::to_string(row.price - have) + (row.jewels ? "钻石" : "金币");
        ASSERT_NE(notice->getTitleLabel(), nullptr);
        EXPECT_EQ(notice->getTitleLabel()->getText(), missing);
        EXPECT_EQ(whyNotSeen(notice->getTitleLabel().get()), "");
        if (row.jewels) {
            // The jewels are drawn as on the counters and the prices: a blue
            // diamond, not a barrel with a radiation sign.
            ASSERT_NE(notice->getIcon(), nullptr);
            EXPECT_EQ(whyNotSeen(notice->getIcon()), "");
            const auto [blue, yellow] = blueAndYellow(notice->getIcon());
            EXPECT_GE(blue, 0.25) << "the missing jewels are not drawn as the blue diamond";
            EXPECT_LT(yellow, 0.03) << "the missing jewels are drawn with a radiation sign";
            // The diamond sits in the middle of the glow that shines round it.
            ASSERT_NE(notice->getGlow(), nullptr);
            EXPECT_EQ(whyNotSeen(notice->getGlow()), "");
            EXPECT_LT(screenPointOf(notice->getIcon()).distance(screenPointOf(notice->getGlow())), 2.0f)
                << "the diamond sits off its glow";
            int width = 0, height = 0;
            const std::vector<unsigned char> frame = readFrame(&width, &height);
            EXPECT_TRUE(
                writeScreenshotPNG(buildPictureFolder("screens") + "shop_jewels_missing.png", width, height, frame));
        }
        EXPECT_FALSE(data->getAccessoryData(row.accessory)->owned);
        EXPECT_EQ(data->getCash(), cash);
        EXPECT_EQ(GameDataNew::getInstance()->getJewelCount(), jewels);

        // Closed, the shop comes back.
        auto close = notice->getButtonDataWithId(PopupController::kCloseButtonId);
        ASSERT_TRUE(close);
        ASSERT_TRUE(tapButton(close.get()));
        runSeconds(1.0);
        EXPECT_EQ(shownNotice(), nullptr);
        EXPECT_TRUE(isShown(shop));
        EXPECT_EQ(kiosk->getOpenPopup(), shop);
        ASSERT_TRUE(closeTopPopup(kiosk, PopupController::kCloseButtonId));
    }
}

// "立即完成" (finish now) on a running machine once the kiosk's free boost is
// used, by a player who has spent every jewel (the sleeping bait took the
// ten a new account has): the popup says that one jewel is missing, and the
// run goes on.
TEST_F(ShopRefusals, ABoostWithoutJewelsSaysWhatIsMissing) {
    KioskScene* kiosk = enterKioskWithOnlyZombies(14, 101, 6);
    ASSERT_NE(kiosk, nullptr);
    auto store = GameDataNew::getInstance();
    ASSERT_EQ(store->getJewelCount(), 10);

    // The ten jewels go on a sleeping bait.
    ShopScreen* shop = openShop(kiosk);
    ASSERT_NE(shop, nullptr);
    ASSERT_TRUE(tapButton(shop->getButtonDataWithId(ShopScreen::kConsumablesMenuId).get()));
    runSeconds(0.4);
    for (const auto& tab : shop->getTabs())
        if (tab->getEquipmentId() == 16 && shop->getCurrentTab() != tab->getTabId()) {
            tapNodeAt(tab.get(), tab->getParent()->convertToWorldSpace(tab->getPosition()));
            runSeconds(0.4);
        }
    ASSERT_EQ(shop->getBuyButtonWithId(ShopScreen::kBuyButtonId)->price, 10);
    ASSERT_TRUE(tapButton(shop->getButtonDataWithId(ShopScreen::kBuyButtonId).get()));
    ASSERT_TRUE(runUntil([&store] { return store->getJewelCount() == 0; })) << serverText();
    runSeconds(0.5);
    ASSERT_TRUE(closeTopPopup(kiosk, PopupController::kCloseButtonId));

    // Machine 1 runs twice: the first boost is the kiosk's free one, the
    // second has its price.
    ZombieMachine* machine = kiosk->machineWithId(1);
    ASSERT_NE(machine, nullptr);
    showFloorOne();
    PopupMachine* popup = nullptr;
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        popup = feedAndOpenMachine(kiosk, machine, 3);
        ASSERT_NE(popup, nullptr);
        ASSERT_EQ(popup->isBoostFree(), run == 0);
        if (run == 1) break;
        ASSERT_TRUE(tapButton(popup->getButtonDataWithId(PopupMachine::kBoostButtonId).get()));
        runSeconds(1);
        ASSERT_TRUE(runGameUntil([machine] { return !machine->isProducing(); }, 30));
        runSeconds(2);
    }
    ASSERT_EQ(popup->getBoostButton()->price, 1);
    ASSERT_TRUE(tapButton(popup->getButtonDataWithId(PopupMachine::kBoostButtonId).get()));
    runSeconds(1.0);
    PopupNotEnoughResources* notice = shownNotice();
    ASSERT_NE(notice, nullptr) << "the refused boost says nothing";
    EXPECT_EQ(notice->getKind(), 1);
    ASSERT_NE(notice->getTitleLabel(), nullptr);
    EXPECT_EQ(notice->getTitleLabel()->getText(), "还差1钻石");
    EXPECT_EQ(whyNotSeen(notice->getTitleLabel().get()), "");
    EXPECT_TRUE(machine->isProducing()) << "the refused boost finished the run";
    EXPECT_FALSE(machine->getMachineData()->boosted);
    EXPECT_EQ(serverCalls("/account/jewelConsume"), 0);
}

// The jewels have one name wherever a text names them: "钻石" (as the
// resurrection's "钻石不足" has it), never "钚" (plutonium): the
// not-enough notice, the shop's tile and packs, a loading tip and the boss
// areas' rewards.
TEST_F(ShopRefusals, EveryTextNamesTheJewelsTheSameWay) {
    launchWithSession();
    ASSERT_FALSE(HasFatalFailure());
    auto texts = TextManager::getInstance();
    for (const char* key : {"TEXT_UI_MISSING_PLUTONIUM", "TEXT_SHOP_BUTTON_TITLE_PLUTONIUM", "TEXT_LOADING_TIPS_9",
                            "TEXT_CURRENCY_PACK_NAME_PLUTONIUM_1", "TEXT_CURRENCY_PACK_NAME_PLUTONIUM_2",
                            "TEXT_CURRENCY_PACK_NAME_PLUTONIUM_3", "TEXT_CURRENCY_PACK_NAME_PLUTONIUM_4",
                            "TEXT_CURRENCY_PACK_NAME_PLUTONIUM_5", "TEXT_SWAMP_REWARD", "TEXT_CITY_REWARD"}) {
        SCOPED_TRACE(key);
        const std::string text = texts->getText(key);
        EXPECT_NE(text.find("钻石"), std::string::npos) << text;
        EXPECT_EQ(text.find("钚"), std::string::npos) << text;
    }
}

} // namespace
} // namespace gx::test
