// The shop's buy buttons as a player meets them: the shop opened from the
// kiosk, each page reached by a finger on the shop's menu and tabs; on every
// page that sells something the buy button and its price are seen over the
// item's box, a finger on the button buys the item, and the price shown is the
// price charged. The pages are kept as pictures ("shop-pages/").

#include "KioskPlayer.h"
#include "CatchButtonLooks.h"
#include "WindowSizes.h"

#include "engine/platform/Screenshot.h"
#include "engine/text/Label.h"
#include "game/core/shell/TextContainer.h"
#include "game/core/shell/TextManager.h"
#include "game/catalogues/kiosk/MachineInfo.h"
#include "game/data/save/GameDataRecords.h"
#include "game/scenes/popups/PopupZombieConjure.h"
#include "game/scenes/shop/ShopButtons.h"
#include "game/scenes/shop/ShopScreen.h"
#include "game/services/online/GameDataNew.h"
#include "game/services/online/NetDataMgr.h"
#include "game/data/save/GameState.h"
#include "game/data/scenes/SceneChanger.h"
#include "game/scenes/worldmap/WorldMap.h"
#include "game/ui/widgets/BuyButton.h"
#include "game/ui/widgets/UpgradeRows.h"

#include <functional>
#include <string>

namespace gx::test {
namespace {

class ShopBuyButtons : public KioskPlayer {
protected:
    // The server's reward for ten perfect hunts pays for a summon.
    std::string serverRules() const override { return R"({"tenAwardJewels": 100})"; }

    // A returning player at level 14 with coins to spend, in the kiosk.
    KioskScene* enterKiosk() {
        return enterKioskAtLevel(14, [] { GameData::getInstance()->addRewardCash(20000); });
    }

    ShopScreen* openShop(KioskScene* kiosk) {
        tapButton(kiosk->getShopButton());
        runSeconds(0.8);
        return dynamic_cast<ShopScreen*>(kiosk->getOpenPopup());
    }

    // From the shop's menu, by a finger on the menu's button and, unless
    // `tabId` is 0, on the tab; whether the page opened.
    bool openPage(ShopScreen* shop, int menuButtonId, int tabId) {
        if (shop->getCurrentView() != ShopViews::Menu) {
            tapButton(shop->getButtonDataWithId(ShopScreen::kBackButtonId).get());
            runSeconds(0.3);
        }
        if (!tapButton(shop->getButtonDataWithId(menuButtonId).get())) {
            ADD_FAILURE() << "no menu button " << menuButtonId << " in view " << shop->getCurrentView();
            return false;
        }
        runSeconds(0.4);
        if (tabId == 0) return true;
        for (const auto& tab : shop->getTabs()) {
            if (tab->getTabId() != tabId) continue;
            if (shop->getCurrentTab() != tabId &&
                !tapNodeAt(tab.get(), tab->getParent()->convertToWorldSpace(tab->getPosition())))
                return false;
            runSeconds(0.4);
            return shop->getCurrentTab() == tabId;
        }
        ADD_FAILURE() << "no tab " << tabId;
        return false;
    }

    void picture(const std::string& name) {
        int width = 0, height = 0;
        runFrames(1);
        const std::vector<unsigned char> rgba = readFrame(&width, &height);
        const std::string path = buildPictureFolder("shop-pages") + name + ".png";
        EXPECT_TRUE(writeScreenshotPNG(path, width, height, rgba)) << path;
    }

    // The page's buy button as a person finds it: seen, with its price seen,
    // the price the one expected, and a finger can press it.
    std::shared_ptr<ButtonData> seenBuyButton(ShopScreen* shop, int buttonId, int price) {
        auto record = shop->getButtonDataWithId(buttonId);
        auto button = shop->getBuyButtonWithId(buttonId);
        if (!record || !button) {
            ADD_FAILURE() << "no buy button " << buttonId;
            return nullptr;
        }
        EXPECT_EQ(whyNotSeen(button.get()), "") << "the buy button";
        EXPECT_TRUE(button->priceLabel && isShown(button->priceLabel.get())) << "the price is shown";
        if (button->priceLabel) {
            EXPECT_EQ(whyNotSeen(button->priceLabel.get()), "") << "the price";
            EXPECT_EQ(button->priceLabel->getString(), std::to_string(price));
        }
        EXPECT_EQ(button->price, price);
        EXPECT_EQ(whyUntouchable(button.get(), buttonPoint(record.get())), "");
        return record;
    }
};

TEST_F(ShopBuyButtons, EveryCoinPageShowsItsBuyButtonAndChargesItsPrice) {
    KioskScene* kiosk = enterKiosk();
    ASSERT_NE(kiosk, nullptr);
    ShopScreen* shop = openShop(kiosk);
    ASSERT_NE(shop, nullptr);
    auto data = GameData::getInstance();
    picture("menu");

    struct Page {
        const char* name;
        int menuButton;
        int tab;
        int price; // 0: the machine's own, read from its button
        std::function<bool()> bought;
    };
    const int machineLevel = data->getMachineData(1)->level;
    const Page pages[] = {
        {"equipment-jetpack", ShopScreen::kEquipmentMenuId, 16, 50, [&] { return data->getEquipmentData(20)->bought; }},
        {"accessory-cowboy-hat", ShopScreen::kAccessoriesMenuId, 37, 5000,
         [&] { return data->getAccessoryData(2)->owned; }},
        {"machine-1", ShopScreen::kSqueezersMenuId, 67, 0,
         [&] { return data->getMachineData(1)->level == machineLevel + 1; }},
    };
    for (const Page& page : pages) {
        SCOPED_TRACE(page.name);
        if (!shop || kiosk->getOpenPopup() != shop) shop = openShop(kiosk);
        ASSERT_NE(shop, nullptr);
        ASSERT_TRUE(openPage(shop, page.menuButton, page.tab));
        picture(page.name);
        const int shownPrice = page.price ? page.price : shop->getBuyButtonWithId(ShopScreen::kBuyButtonId)->price;
        EXPECT_GT(shownPrice, 0);
        auto buy = seenBuyButton(shop, ShopScreen::kBuyButtonId, shownPrice);
        ASSERT_TRUE(buy);
        const int cash = data->getCash();
        ASSERT_FALSE(page.bought());
        ASSERT_TRUE(tapButton(buy.get()));
        runSeconds(0.5);
        EXPECT_TRUE(page.bought());
        EXPECT_EQ(data->getCash(), cash - shownPrice);
    }
    EXPECT_EQ(logCount("missing resource:"), 0);
}

// The label of a text shown on the shop's content with the words of `key`
// (formatted texts: those that begin with its words up to the first %).
Label* contentLabel(ShopScreen* shop, const std::string& words) {
    for (Node* child : shop->getContentNode()->getChildren())
        if (auto* text = dynamic_cast<TextContainer*>(child); text && text->getText().rfind(words, 0) == 0)
            return text->getLabel();
    return nullptr;
}

Rect labelBox(const Label* label) {
    const Size size = label->getContentSize();
    return RectApplyTransform(Rect(0, 0, size.width, size.height), label->getNodeToWorldTransform());
}

TEST_F(ShopBuyButtons, TheAccessoryPageShowsEachValueUnderItsCaption) {
    KioskScene* kiosk = enterKiosk();
    ASSERT_NE(kiosk, nullptr);
    ShopScreen* shop = openShop(kiosk);
    ASSERT_NE(shop, nullptr);
    ASSERT_TRUE(openPage(shop, ShopScreen::kAccessoriesMenuId, 37));
    auto texts = TextManager::getInstance();
    const std::string coins = texts->getText("TEXT_SHOP_HAT_PROPERTY_MORE_COINS");
    const std::string health = texts->getText("TEXT_SHOP_HAT_EQUIP_PROPERTY_DESCRIPTION");
    const struct {
        std::string caption;
        std::string value;
    } pairs[] = {{texts->getText("TEXT_SHOP_HAT_PROPERTY_TITLE"), coins.substr(0, coins.find('%'))},
                 {texts->getText("TEXT_SHOP_HAT_EQUIP_PROPERTY_TITLE"), health.substr(0, health.find('%'))}};
    for (const auto& pair : pairs) {
        SCOPED_TRACE(pair.caption);
        Label* caption = contentLabel(shop, pair.caption);
        Label* value = contentLabel(shop, pair.value);
        ASSERT_TRUE(caption && value);
        const Rect c = labelBox(caption), v = labelBox(value);
        EXPECT_LE(v.getMaxY(), c.getMinY()) << "the value lies under its caption, not over it";
        EXPECT_EQ(whyNotSeen(value), "");
        EXPECT_EQ(whyNotSeen(caption), "");
    }
}

TEST_F(ShopBuyButtons, JewelPagesShowTheirBuyButtonsAndTheServerChargesTheirPrice) {
    KioskScene* kiosk = enterKiosk();
    ASSERT_NE(kiosk, nullptr);
    auto store = GameDataNew::getInstance();
    // Ten perfect hunts earned jewels in an earlier run.
    ASSERT_EQ(waitForAnswer([](NetCallback done) { NetDataMgr::getInstance()->requestTenAward("award-1", done); }), 0)
        << serverText();
    ASSERT_EQ(store->getJewelCount(), 110);
    ShopScreen* shop = openShop(kiosk);
    ASSERT_NE(shop, nullptr);
    auto data = GameData::getInstance();

    // The sleeping bait among the consumables.
    ASSERT_TRUE(openPage(shop, ShopScreen::kConsumablesMenuId, 14));
    picture("consumable-bait");
    const int stock = data->getEquipmentData(16)->stock;
    auto buy = seenBuyButton(shop, ShopScreen::kBuyButtonId, 10);
    ASSERT_TRUE(buy);
    ASSERT_TRUE(tapButton(buy.get()));
    ASSERT_TRUE(runUntil([&] { return data->getEquipmentData(16)->stock == stock + 1; })) << serverText();
    EXPECT_EQ(store->getJewelCount(), 100);

    // One summon: the summoned zombie's popup opens over the shop.
    ASSERT_TRUE(openPage(shop, ShopScreen::kSummonMenuId, 0));
    picture("summon");
    const size_t zombies = data->getZombieCollection().size();
    buy = seenBuyButton(shop, ShopScreen::kSummonOnceId, 60);
    ASSERT_TRUE(buy);
    ASSERT_TRUE(tapButton(buy.get()));
    ASSERT_TRUE(runUntil([&] { return data->getZombieCollection().size() == zombies + 1; })) << serverText();
    EXPECT_EQ(store->getJewelCount(), 40);
    runSeconds(1.0);
    EXPECT_NE(findNode([](Node* n) { return dynamic_cast<PopupZombieConjure*>(n) != nullptr; }), nullptr);
    picture("summon-popup");
    EXPECT_EQ(logCount("missing resource:"), 0) << "the summoned zombie is drawn with its picture";
}

TEST_F(ShopBuyButtons, TheStrengtheningPageShowsItsButtons) {
    KioskScene* kiosk = enterKiosk();
    ASSERT_NE(kiosk, nullptr);
    ShopScreen* shop = openShop(kiosk);
    ASSERT_NE(shop, nullptr);
    ASSERT_TRUE(openPage(shop, ShopScreen::kStrengthenMenuId, 0));
    EXPECT_EQ(shop->getCurrentView(), ShopViews::Strengthen);
    picture("strengthen");
    for (int id : {ShopScreen::kStrengthenId, ShopScreen::kAutoSelectId}) {
        SCOPED_TRACE(id);
        auto record = shop->getButtonDataWithId(id);
        ASSERT_TRUE(record && record->getGraphics());
        EXPECT_EQ(whyNotSeen(record->getGraphics().get()), "");
        EXPECT_EQ(whyUntouchable(record->getGraphics().get(), buttonPoint(record.get())), "");
    }
}

TEST_F(ShopBuyButtons, FromTheMapNothingLiesOverTheShopsCloseButton) {
    // A returning player on the map, as a level's end brings them back.
    launchWithSession();
    ASSERT_FALSE(HasFatalFailure());
    const auto data = GameData::getInstance();
    // Every lesson of the map is behind them.
    data->setPlayerLevel(25);
    ASSERT_TRUE(markLessonsDone(40));
    WorldMap::resetLastArea();
    waitForMenu();
    SceneChanger::getInstance()->changeScene(SceneIds::WorldMap);
    ASSERT_TRUE(runUntil([this] { return dynamic_cast<WorldMap*>(runningScene()) != nullptr; }, 60));
    runSeconds(1.5);
    auto* map = dynamic_cast<WorldMap*>(runningScene());
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(tapButton(map->findButton(2).get()));
    runSeconds(1.0);
    auto* shop = dynamic_cast<ShopScreen*>(map->getShopPopup());
    ASSERT_NE(shop, nullptr) << "the map's shop button opens the shop";
    picture("from-map");
    auto close = shop->getButtonDataWithId(PopupController::kCloseButtonId);
    ASSERT_TRUE(close && close->getGraphics());
    const Rect& r = close->touchRect;
    const Rect box = RectApplyTransform(r, close->getGraphics()->getNodeToWorldTransform());
    EXPECT_EQ(whatIsDrawnOver(close->getGraphics().get(), box), "");
    EXPECT_EQ(whyNotSeen(close->getGraphics().get()), "");
    ASSERT_TRUE(tapButton(close.get()));
    runSeconds(0.8);
    EXPECT_EQ(map->getShopPopup() ? map->getShopPopup()->getParent() : nullptr, nullptr) << "the close button closes";
}

// The squeezer page's three stat rows (single value, batch size, production
// time) as a player reads them at either window size: each row's icon stands
// in the column left of its row, apart from the row's value, title and bar,
// none of it drawn over them.
class ShopSqueezerRows : public ShopBuyButtons, public ::testing::WithParamInterface<WindowSize> {};

TEST_P(ShopSqueezerRows, EachRowsIconStandsApartFromItsTextsAndBar) {
    setLaunchSize(GetParam().width, GetParam().height);
    KioskScene* kiosk = enterKiosk();
    ASSERT_NE(kiosk, nullptr);
    ShopScreen* shop = openShop(kiosk);
    ASSERT_NE(shop, nullptr);
    ASSERT_TRUE(openPage(shop, ShopScreen::kSqueezersMenuId, 67));
    picture("machine-1-rows-" + std::to_string(GetParam().width) + "x" + std::to_string(GetParam().height));
    // The rows' icons stand at x -222, on the page or on its decoration.
    std::vector<Node*> icons;
    for (Node* holder : {shop->getContentNode(), shop->getDecorationNode()})
        for (Node* child : holder->getChildren())
            if (dynamic_cast<Sprite*>(child) && std::fabs(child->getPositionX() + 222) < 0.5f && isShown(child))
                icons.push_back(child);
    ASSERT_EQ(icons.size(), 3u) << "an icon for each row";
    int neighbours = 0;
    for (Node* icon : icons) {
        const Rect iconInk = inkBox(icon);
        ASSERT_GT(iconInk.size.width, 0) << "an icon at y " << icon->getPositionY() << " is not seen";
        // The row's texts and bar: those on the page within the row's height.
        for (Node* child : shop->getContentNode()->getChildren()) {
            const bool rowPart = dynamic_cast<TextContainer*>(child) || dynamic_cast<StatsProgressBar*>(child);
            if (!rowPart || !isShown(child) || std::fabs(child->getPositionY() - icon->getPositionY()) > 35) continue;
            const Rect ink = inkBox(child);
            if (ink.size.width <= 0) continue;
            ++neighbours;
            EXPECT_LE(iconInk.getMaxX() + 2, ink.getMinX())
                << "the icon at y " << icon->getPositionY() << " " << describeBox(iconInk)
                << " reaches over its row's part at y " << child->getPositionY() << " " << describeBox(ink);
        }
    }
    // Three values, three bars, and the titles that stand near enough.
    EXPECT_GE(neighbours, 6);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ShopSqueezerRows, ::testing::ValuesIn(kSizes), sizeName);

} // namespace
} // namespace gx::test
