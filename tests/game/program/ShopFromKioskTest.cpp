// The shop as a new player reaches it: the program's own start-up leads into
// the kiosk, whose shop button opens the shop; every view of the shop opens
// over the kiosk with every picture, text and sound it asks for; without the
// platform's store the currency views offer no pack; a producing machine
// opens its boost popup; and each of the menu's tiles shows its picture whole
// above its caption.

#include "KioskPlayer.h"

#include "game/core/shell/Clock.h"
#include "game/data/scenes/SceneChanger.h"
#include "game/data/save/GameDataRecords.h"
#include "game/core/shell/QMNSUD.h"
#include "game/scenes/kiosk/KioskScene.h"
#include "game/level/hud/LevelUpMissions.h"
#include "game/level/hud/LevelUpMissionItem.h"
#include "game/catalogues/kiosk/MachineInfo.h"
#include "game/scenes/kiosk/ZombieMachine.h"
#include "game/scenes/shop/PopupMachine.h"
#include "game/services/online/GameDataNew.h"
#include "game/scenes/shop/ShopButtons.h"
#include "game/scenes/shop/ShopScreen.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/ui/widgets/BuyButton.h"
#include "game/ui/widgets/ScalableBgSprite.h"
#include "game/core/shell/TextContainer.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace gx::test {
namespace {

class ShopFromKiosk : public KioskPlayer {
protected:
    // The shop menu's tiles, opened from the kiosk of a level-12 player and
    // settled; none where a step fails.
    std::vector<ShopSelectButton*> menuTilesAtLevel12() {
        std::vector<ShopSelectButton*> tiles;
        KioskScene* kiosk = enterKioskAtLevel(12);
        if (!kiosk || !openShopFrom(kiosk)) return tiles;
        runSeconds(0.5);
        findNode([&tiles](Node* node) {
            if (auto* tile = dynamic_cast<ShopSelectButton*>(node)) tiles.push_back(tile);
            return false;
        });
        return tiles;
    }
    ShopScreen* openShopFrom(KioskScene* kiosk) {
        tapButton(kiosk->getShopButton());
        runSeconds(0.5);
        return dynamic_cast<ShopScreen*>(kiosk->getOpenPopup());
    }
    // The shop opened from the kiosk on the sleeping bait's tab, with its
    // buy button (ten jewels); null, with a failure, where a step fails.
    std::shared_ptr<ButtonData> openSleepingBaitOffer(KioskScene* kiosk, ShopScreen*& shop) {
        shop = openShopFrom(kiosk);
        if (!shop) {
            ADD_FAILURE() << "the shop did not open";
            return nullptr;
        }
        tapButton(shop->getButtonDataWithId(ShopScreen::kConsumablesMenuId).get());
        runSeconds(0.3);
        EXPECT_EQ(shop->getCurrentView(), ShopViews::Consumables);
        std::shared_ptr<ShopTabButton> baitTab;
        for (const auto& tab : shop->getTabs())
            if (tab->getEquipmentId() == 16) baitTab = tab;
        if (!baitTab) {
            ADD_FAILURE() << "no tab for the sleeping bait";
            return nullptr;
        }
        tapNodeAt(baitTab.get(), baitTab->getParent()->convertToWorldSpace(baitTab->getPosition()));
        runSeconds(0.3);
        EXPECT_EQ(shop->getCurrentTab(), baitTab->getTabId());
        auto buy = shop->getButtonDataWithId(ShopScreen::kBuyButtonId);
        if (!buy) ADD_FAILURE() << "the bait's tab has no buy button";
        return buy;
    }
};

TEST_F(ShopFromKiosk, TheShopButtonOpensEveryViewWithoutAMissingResource) {
    KioskScene* kiosk = enterKioskAtLevel(1);
    ASSERT_NE(kiosk, nullptr);
    ShopScreen* shop = openShopFrom(kiosk);
    ASSERT_NE(shop, nullptr) << "the shop button opens the shop";
    EXPECT_EQ(shop->getCurrentView(), ShopViews::Menu);
    EXPECT_TRUE(shop->hasAnimatedIn());

    // Equipment from the menu by a finger.
    tapButton(shop->getButtonDataWithId(ShopScreen::kEquipmentMenuId).get());
    runSeconds(0.2);
    EXPECT_EQ(shop->getCurrentView(), ShopViews::Equipment);
    for (int view = 0; view <= 11; ++view) {
        shop->changeView(view);
        runSeconds(0.3);
        EXPECT_EQ(shop->getCurrentView(), view);
    }
    EXPECT_EQ(logCount("missing resource:"), 0);

    // Closed by its close button, the kiosk takes touches again.
    shop->changeView(ShopViews::Menu);
    tapButton(shop->getButtonDataWithId(PopupController::kCloseButtonId).get());
    runSeconds(0.5);
    EXPECT_EQ(kiosk->getOpenPopup(), nullptr);
}

TEST_F(ShopFromKiosk, EveryTabOfEveryViewShowsWithoutAMissingResource) {
    KioskScene* kiosk = enterKioskAtLevel(1);
    ASSERT_NE(kiosk, nullptr);
    ShopScreen* shop = openShopFrom(kiosk);
    ASSERT_NE(shop, nullptr);
    auto data = GameData::getInstance();
    // A new player first; then one who owns everything, at the top level.
    for (bool rich : {false, true}) {
        SCOPED_TRACE(rich ? "rich player" : "new player");
        if (rich) {
            data->setPlayerLevel(80);
            for (int id = 0; id <= 22; ++id)
                if (data->getEquipmentData(id)) data->setEquipmentBought(id);
            for (int id = 1; id <= 28; ++id)
                if (data->getAccessoryData(id)) data->setAccessoryOwned(id, false);
            // The guns' first-visit lesson has been seen.
            QMNSUD::setBool(QMNSUD::getInstance(), "kShopSubViewSecondaryWeapon", true);
        }
        int tabsShown = 0;
        for (int view = 0; view <= 11; ++view) {
            shop->changeView(view);
            runFrames(2);
            std::vector<int> ids;
            for (const auto& tab : shop->getTabs()) ids.push_back(tab->getTabId());
            for (int id : ids) {
                shop->selectTab(id, false);
                runFrames(2);
                EXPECT_EQ(shop->getCurrentTab(), id) << "view " << view;
                ++tabsShown;
            }
        }
        EXPECT_GT(tabsShown, rich ? 80 : 30);
        EXPECT_FALSE(shop->isClosing());
    }
    EXPECT_EQ(logCount("missing resource:"), 0);
}

TEST_F(ShopFromKiosk, TheCurrencyButtonOpensTheCoins) {
    KioskScene* kiosk = enterKioskAtLevel(1);
    ASSERT_NE(kiosk, nullptr);
    ButtonData* currency = kiosk->buttonWithId(KioskScene::kAddCurrencyButtonId);
    ASSERT_NE(currency, nullptr);
    tapButton(currency);
    runSeconds(0.5);
    auto* shop = dynamic_cast<ShopScreen*>(kiosk->getOpenPopup());
    ASSERT_NE(shop, nullptr) << "the currency button opens the shop";
    EXPECT_EQ(shop->getCurrentView(), ShopViews::Coins);
    tapButton(shop->getButtonDataWithId(PopupController::kCloseButtonId).get());
    runSeconds(0.5);
    ASSERT_EQ(kiosk->getOpenPopup(), nullptr);
}

TEST_F(ShopFromKiosk, WithoutTheStoreTheCurrencyViewsOfferNoPack) {
    KioskScene* kiosk = enterKioskAtLevel(1);
    ASSERT_NE(kiosk, nullptr);
    ShopScreen* shop = openShopFrom(kiosk);
    ASSERT_NE(shop, nullptr);
    // The store has no products here: the currency views say so.
    shop->changeView(ShopViews::Plutonium);
    runSeconds(0.3);
    EXPECT_TRUE(shop->isStoreUnavailable());
    EXPECT_EQ(shop->getCurrentTab(), TabButtons::StoreNotLoaded);
    EXPECT_TRUE(shop->getGridItems().empty());
}

TEST_F(ShopFromKiosk, AProducingMachineOpensItsBoostPopup) {
    KioskScene* kiosk = enterKioskAtLevel(1);
    ASSERT_NE(kiosk, nullptr);
    ZombieMachine* machine = kiosk->machineWithId(1);
    ASSERT_NE(machine, nullptr);
    auto record = machine->getMachineData();
    ASSERT_TRUE(record->bought);
    auto info = MachineInfo::infoForMachineWithLevel(1, record->level, record->productUpgradeLevel);
    record->producing = true;
    record->boosted = false;
    record->productsMade = 0;
    record->productionStart = getCurrentTime() - 1;
    GameData::getInstance()->saveMachineData(*record);
    ASSERT_GT(info->runSeconds - 1, info->boostMinSeconds);

    const gx::Rect& r = machine->getTouchRect();
    kiosk->tapAt(machine->convertToWorldSpace(gx::Vec2(r.getMidX(), r.getMidY())));
    runSeconds(0.5);
    auto* popup = dynamic_cast<PopupMachine*>(kiosk->getOpenPopup());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getMachineId(), 1);
    EXPECT_TRUE(popup->getBoostButton()->isVisible());
    EXPECT_EQ(logCount("missing resource:"), 0);
}

TEST_F(ShopFromKiosk, AJewelPurchaseIsPaidOnTheServerAndGrantedOnce) {
    KioskScene* kiosk = enterKioskAtLevel(1);
    ASSERT_NE(kiosk, nullptr);
    // A player who reached the level of the sleeping bait (ten jewels, what
    // a new account holds).
    auto data = GameData::getInstance();
    data->setPlayerLevel(14);
    auto store = GameDataNew::getInstance();
    ASSERT_EQ(store->getJewelCount(), 10);
    const int stock = data->getEquipmentData(16)->stock;
    ShopScreen* shop = nullptr;
    auto buy = openSleepingBaitOffer(kiosk, shop);
    ASSERT_TRUE(buy);
    ASSERT_EQ(shop->getBuyButtonWithId(ShopScreen::kBuyButtonId)->price, 10);

    // The order waits in the saved list until the server has taken the
    // jewels; then the bait is granted, once. Looked at frame by frame: on a
    // busy machine the answer can arrive within the press's own frame.
    const Vec2 at = buttonPoint(buy.get());
    const std::string productId = buy->productId;
    ASSERT_EQ(whyUntouchable(buy->getGraphics().get(), at), "");
    touchDown(at);
    runFrames(1);
    touchUp(at);
    // The first look comes before the press's frame, the second after it.
    int looks = 0;
    bool sawWaiting = false;
    ASSERT_TRUE(runUntil([&] {
        ++looks;
        auto pending = data->findPendingOrderByProductId(productId);
        if (data->getEquipmentData(16)->stock == stock) {
            if (!pending) return false; // the press has not reached the shop yet
            sawWaiting = true;
            EXPECT_EQ(pending->orderType, 21);
            EXPECT_EQ(pending->orderView, ShopSubViews::Traps);
            EXPECT_EQ(pending->orderItem, 16);
            EXPECT_EQ(pending->orderValue, ShopScreen::kBuyButtonId);
            return false;
        }
        EXPECT_EQ(serverCalls("/product/buy -> 200"), 1) << "granted only after the server's answer";
        return true;
    })) << serverText();
    // Unless the answer came within the press's own frame, the order was
    // seen waiting: it is added before it is sent.
    if (looks > 2) {
        EXPECT_TRUE(sawWaiting);
    }
    runSeconds(1);
    EXPECT_EQ(data->getEquipmentData(16)->stock, stock + 1);
    EXPECT_EQ(store->getJewelCount(), 0);
    EXPECT_EQ(serverCalls("/product/buy -> 200"), 1) << serverText();
    EXPECT_TRUE(data->pendingOrdersArray().empty()) << "the answered order leaves the list";

    // Without jewels the next press sends nothing.
    buy = shop->getButtonDataWithId(ShopScreen::kBuyButtonId);
    ASSERT_TRUE(buy);
    tapButton(buy.get());
    runSeconds(1);
    EXPECT_EQ(serverCalls("/product/buy"), 1);
    EXPECT_EQ(data->getEquipmentData(16)->stock, stock + 1);
    EXPECT_TRUE(data->pendingOrdersArray().empty());
    EXPECT_EQ(logCount("missing resource:"), 0);
}

TEST_F(ShopFromKiosk, AJewelPurchaseAnsweredAfterTheShopsSceneWentIsGrantedOnce) {
    KioskScene* kiosk = enterKioskAtLevel(1);
    ASSERT_NE(kiosk, nullptr);
    auto data = GameData::getInstance();
    data->setPlayerLevel(14);
    auto store = GameDataNew::getInstance();
    ASSERT_EQ(store->getJewelCount(), 10);
    const int stock = data->getEquipmentData(16)->stock;
    ShopScreen* shop = nullptr;
    auto buy = openSleepingBaitOffer(kiosk, shop);
    ASSERT_TRUE(buy);
    const std::string productId = buy->productId;

    // The server takes the jewels, but its answer is held. The shop takes no
    // touch while it waits; the game moves on to the menu (as a timed scene
    // change does), and the shop goes with the kiosk.
    server.holdReplies("/product/buy");
    tapButton(buy.get());
    ASSERT_TRUE(runUntil([this] { return server.heldReplies() > 0; })) << serverText();
    ASSERT_NE(data->findPendingOrderByProductId(productId), nullptr) << "the order waits in the saved list";
    EXPECT_EQ(data->getEquipmentData(16)->stock, stock);
    SceneChanger::getInstance()->changeScene(1);
    ASSERT_TRUE(runUntil([this] { return mainMenu() != nullptr; }, 30)) << "the menu never came";

    // The answer arrives with no shop to hear it: the bait is still granted,
    // once, and the order leaves the list.
    server.releaseReplies();
    ASSERT_TRUE(runUntil([&] { return data->getEquipmentData(16)->stock != stock; })) << serverText();
    runSeconds(1);
    EXPECT_EQ(data->getEquipmentData(16)->stock, stock + 1);
    EXPECT_EQ(store->getJewelCount(), 0);
    EXPECT_EQ(serverCalls("/product/buy -> 200"), 1) << serverText();
    EXPECT_TRUE(data->pendingOrdersArray().empty()) << "the answered order leaves the list";
}

// The shop's box is an opaque panel: each piece of the box the popup lays
// under its content is drawn at full opacity, so nothing of the kiosk (its
// mission board and level star stand right behind the panel's left side)
// shows through it or mixes with its titles.
TEST_F(ShopFromKiosk, TheShopsPanelHidesTheKioskBehindIt) {
    KioskScene* kiosk = enterKioskAtLevel(12);
    ASSERT_NE(kiosk, nullptr);
    ShopScreen* shop = openShopFrom(kiosk);
    ASSERT_NE(shop, nullptr);
    runSeconds(0.5);
    ASSERT_TRUE(shop->getBackgroundNode());
    int boxes = 0;
    for (Node* child : shop->getBackgroundNode()->getChildren()) {
        auto* box = dynamic_cast<ScalableBgSprite*>(child);
        if (!box || !box->isVisible()) continue;
        ++boxes;
        for (int n = 1; n <= 9; ++n) {
            if (Sprite* part = box->getPart(n)) {
                EXPECT_EQ(part->getDisplayedOpacity(), 255) << "box " << boxes << " piece " << n;
            }
        }
    }
    EXPECT_GE(boxes, 1) << "the shop has no box";

    // Each tile of the shop's menu draws its icon over its boxes and shine,
    // and its title over the icon.
    std::vector<ShopSelectButton*> tiles;
    findNode([&tiles](Node* node) {
        if (auto* tile = dynamic_cast<ShopSelectButton*>(node)) tiles.push_back(tile);
        return false;
    });
    ASSERT_FALSE(tiles.empty()) << "the menu shows no tile";
    for (ShopSelectButton* tile : tiles) {
        SCOPED_TRACE(tile->getKind());
        ASSERT_NE(tile->getIcon(), nullptr);
        for (Node* child : tile->getChildren()) {
            if (dynamic_cast<ScalableBgSprite*>(child)) {
                EXPECT_GT(tile->getIcon()->getLocalZOrder(), child->getLocalZOrder()) << "a box over the icon";
            }
        }
        ASSERT_NE(tile->getTitleLabel(), nullptr);
        EXPECT_GT(tile->getTitleLabel()->getLocalZOrder(), tile->getIcon()->getLocalZOrder());
    }
}

// The mission board beside the stand (its level star, ribbon and three
// rows) stands left of the kiosk, where the shop's window ends: while the
// shop is open the board slides away with the heads-up buttons, so that
// nothing of it stands out beside the window as if it were the shop's own
// side menu; it is back once the shop has closed.
TEST_F(ShopFromKiosk, TheKiosksMissionBoardMakesWayForTheShop) {
    KioskScene* kiosk = enterKioskAtLevel(12);
    ASSERT_NE(kiosk, nullptr);
    Node* board = kiosk->getMissionBoard();
    ASSERT_NE(board, nullptr);
    runFrames(1);
    ASSERT_EQ(whyNotSeen(board), "") << "the board stands beside the stand";
    ShopScreen* shop = openShopFrom(kiosk);
    ASSERT_NE(shop, nullptr);
    runSeconds(0.5);
    EXPECT_NE(whyNotSeen(board), "") << "the board shows beside the shop's window";
    for (const auto& row : kiosk->getMissionBoard()->getRows()) {
        ASSERT_NE(row, nullptr);
        EXPECT_NE(whyNotSeen(row.get()), "") << "a mission row shows beside the shop's window";
    }
    ASSERT_TRUE(closeTopPopup(kiosk, PopupController::kCloseButtonId));
    runSeconds(0.5);
    EXPECT_EQ(whyNotSeen(board), "") << "the board comes back with the heads-up buttons";
}

// The menu's tiles (276 x 244) each show their picture at the scale the
// menu gives it. The harpoon of the equipment tile, centred 20 points up at
// 0.7, stands on its shadow 36 points down; the trap of the consumables tile
// and every other tile's picture are about as tall as the squeezer's picture
// in its tile (140 points at scale 1), not a small badge in a big tile.
TEST_F(ShopFromKiosk, EveryMenuTileIsFilledByItsPicture) {
    const std::vector<ShopSelectButton*> tiles = menuTilesAtLevel12();
    ASSERT_EQ(tiles.size(), 6u) << "six tiles on the menu";
    for (ShopSelectButton* tile : tiles) {
        SCOPED_TRACE(testing::Message() << "tile of kind " << tile->getKind());
        Sprite* icon = tile->getIcon();
        ASSERT_NE(icon, nullptr);
        const float height = icon->getContentSize().height * icon->getScaleY();
        EXPECT_GE(height, 140 * 2 / 3.0f) << "a small picture in a big tile";
        EXPECT_LE(height, 244 + 120) << "a picture far beyond its tile";
        if (tile->getKind() == 9) {
            const float bottom = icon->getPositionY() - height * icon->getAnchorPoint().y;
            EXPECT_NEAR(bottom, -36, 8) << "the harpoon stands on its shadow";
        }
    }
}

// The menu's six tiles, two rows of three, stand apart: between each tile's
// drawn rim and that of its neighbour to the right and below it the panel
// shows through a small gap (4 to 16 points), the same between every pair
// within 2 points. Measured on the pixels each rim draws, so a rim lying
// over its neighbour's, or hidden under it, shows as no gap at all.
TEST_F(ShopFromKiosk, TheMenuTilesStandApartWithEvenGaps) {
    const std::vector<ShopSelectButton*> tiles = menuTilesAtLevel12();
    ASSERT_EQ(tiles.size(), 6u) << "six tiles on the menu";
    runFrames(1);
    struct Drawn {
        Rect rim;   // frame pixels, rows growing downwards
        Vec2 place; // the tile's centre on the screen, design points
    };
    std::vector<Drawn> drawn;
    for (ShopSelectButton* tile : tiles) {
        ASSERT_NE(tile->getBorderBox(), nullptr);
        const Rect rim = inkBox(tile->getBorderBox());
        ASSERT_GT(rim.size.width, 0) << "the rim of the tile of kind " << tile->getKind() << " draws nothing";
        drawn.push_back({rim, tile->getParent()->convertToWorldSpace(tile->getPosition())});
    }
    // Frame pixels a design point, from a tile's box on the screen.
    const float pixels = viewRect(screenBox(tiles.front(), Rect(-138, -122, 276, 244))).size.width / 276;
    ASSERT_GT(pixels, 0);
    std::vector<float> gaps;
    std::vector<std::string> pairs;
    for (const Drawn& a : drawn)
        for (const Drawn& b : drawn) {
            const Vec2 step = b.place - a.place;
            if (std::abs(step.y) < 1 && step.x > 200 && step.x < 300) {
                gaps.push_back((b.rim.getMinX() - a.rim.getMaxX()) / pixels);
                pairs.push_back("across at y " + std::to_string(static_cast<int>(a.place.y)));
            } else if (std::abs(step.x) < 1 && -step.y > 200 && -step.y < 300) {
                gaps.push_back((b.rim.getMinY() - a.rim.getMaxY()) / pixels);
                pairs.push_back("down at x " + std::to_string(static_cast<int>(a.place.x)));
            }
        }
    ASSERT_EQ(gaps.size(), 7u) << "four neighbours across and three below";
    const auto [least, most] = std::minmax_element(gaps.begin(), gaps.end());
    for (size_t i = 0; i < gaps.size(); ++i) {
        EXPECT_GE(gaps[i], 4) << "tiles " << pairs[i] << " touch or overlap: gap " << gaps[i] << " points";
        EXPECT_LE(gaps[i], 16) << "tiles " << pairs[i] << " stand far apart: gap " << gaps[i] << " points";
    }
    EXPECT_LE(*most - *least, 2) << "uneven gaps between the tiles: from " << *least << " to " << *most << " points";
}

// Each menu tile's picture stands whole in its tile above its caption: it
// lies inside the tile, its lowest drawn row above the caption's highest (the
// summoned zombie's feet once stood under the caption), and it ends in a drawn
// edge rather than fading out into the tile (the extras tile's hunter, drawn
// from the chest up, once faded away at his chest). A faded edge changes the
// tile by a little where it ends; a drawn one by its outline's full contrast.
TEST_F(ShopFromKiosk, EveryMenuTilesPictureStandsWholeAboveItsCaption) {
    const std::vector<ShopSelectButton*> tiles = menuTilesAtLevel12();
    ASSERT_EQ(tiles.size(), 6u) << "six tiles on the menu";
    auto describe = [](const Rect& r) {
        return std::to_string(static_cast<int>(r.getMinX())) + "," + std::to_string(static_cast<int>(r.getMinY())) +
               " " + std::to_string(static_cast<int>(r.size.width)) + "x" +
               std::to_string(static_cast<int>(r.size.height));
    };
    for (ShopSelectButton* tile : tiles) {
        SCOPED_TRACE(testing::Message() << "tile of kind " << tile->getKind());
        Sprite* icon = tile->getIcon();
        ASSERT_NE(icon, nullptr);
        ASSERT_NE(tile->getTitleLabel(), nullptr);
        runFrames(1);
        // Boxes in the frame's pixels, rows growing downwards.
        Rect picture = inkBox(icon);
        ASSERT_GT(picture.size.height, 0) << "the picture draws nothing";
        const Rect iconOnly = picture;
        if (Sprite* shadow = tile->getSecondaryIcon()) {
            const Rect below = inkBox(shadow);
            if (below.size.height > 0) picture = picture.unionWithRect(below);
        }
        const Rect caption = inkBox(tile->getTitleLabel());
        ASSERT_GT(caption.size.height, 0) << "the caption draws nothing";
        const Rect inside = viewRect(screenBox(tile, Rect(-124, -108, 248, 216)));
        EXPECT_LE(picture.getMaxY(), caption.getMinY())
            << "the picture " << describe(picture) << " reaches into the caption " << describe(caption);
        EXPECT_TRUE(inside.containsPoint(picture.origin) &&
                    inside.containsPoint(Vec2(picture.getMaxX() - 1, picture.getMaxY() - 1)))
            << "the picture " << describe(picture) << " leaves the tile " << describe(inside);

        // A picture with a shadow stands on it: the lowest row in which the
        // picture is drawn at a stroke's full contrast (a faded picture is
        // only faint there) reaches the shadow's middle.
        Sprite* shadow = tile->getSecondaryIcon();
        if (!shadow) continue;
        const Rect shadowBox = inkBox(shadow);
        ASSERT_GT(shadowBox.size.height, 0) << "the shadow draws nothing";
        int width = 0, height = 0;
        const std::vector<unsigned char> with = readFrame(&width, &height);
        icon->setVisible(false);
        runFrames(1);
        const std::vector<unsigned char> without = readFrame();
        icon->setVisible(true);
        runFrames(1);
        ASSERT_EQ(with.size(), without.size());
        auto solidPixels = [&](int y) {
            int count = 0;
            for (int x = std::max(0, static_cast<int>(iconOnly.getMinX()));
                 x < std::min(width, static_cast<int>(iconOnly.getMaxX())); ++x) {
                const size_t at = (static_cast<size_t>(y) * width + x) * 4;
                int differs = 0;
                for (int c = 0; c < 3; ++c) differs = std::max(differs, std::abs(with[at + c] - without[at + c]));
                if (differs > 64) ++count;
            }
            return count;
        };
        int solidBottom = static_cast<int>(iconOnly.getMaxY()) - 1;
        while (solidBottom > iconOnly.getMinY() && solidPixels(solidBottom) < 3) --solidBottom;
        const float shadowMiddle = shadowBox.getMidY();
        EXPECT_NEAR(solidBottom, shadowMiddle, 6) << "the picture is drawn down to row " << solidBottom
                                                  << " and fades out above its shadow at " << shadowMiddle;
    }
}

} // namespace
} // namespace gx::test
