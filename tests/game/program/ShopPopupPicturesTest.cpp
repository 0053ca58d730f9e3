// The shop's accessory pages, its currency page and the level-up popups as a
// player sees them, kept as pictures ("ui-pictures/", or GX_GALLERY_DIR when
// set), and the accessory page's preview read back from the screen: the
// hunter wears the hat on his head, not on a body without one.

#include <gtest/gtest.h>

#include "engine/platform/Screenshot.h"
#include "engine/scene/Director.h"
#include "game/data/missions/MissionData.h"
#include "game/scenes/shop/ShopButtons.h"
#include "game/scenes/shop/ShopScreen.h"
#include "game/services/online/LevelProgressionInfo.h"
#include "game/ui/popups/PopupLevelup.h"
#include "game/ui/widgets/MaskedContainer.h"

#include <cstdlib>
#include <functional>
#include <string>
#include <sys/stat.h>

#include "KioskPlayer.h"

namespace gx::test {
namespace {

class ShopPopupPictures : public KioskPlayer {
protected:
    std::string folder() {
        if (const char* chosen = std::getenv("GX_GALLERY_DIR"); chosen && *chosen) {
            std::string dir(chosen);
            if (dir.back() != '/') dir += '/';
            mkdir(dir.c_str(), 0755);
            return dir;
        }
        return buildPictureFolder("ui-pictures");
    }

    void picture(const std::string& name) {
        int width = 0, height = 0;
        runFrames(1);
        const std::vector<unsigned char> rgba = readFrame(&width, &height);
        const std::string path = folder() + name + ".png";
        EXPECT_TRUE(writeScreenshotPNG(path, width, height, rgba)) << path;
    }

    ShopScreen* openShop(KioskScene* kiosk) {
        tapButton(kiosk->getShopButton());
        runSeconds(0.8);
        return dynamic_cast<ShopScreen*>(kiosk->getOpenPopup());
    }

    // The accessory's page, by a finger on the menu's button and its tab.
    // The level-up popup of level `to`, reached by the kiosk's level-up
    // button with the missions of the level below done.
    void levelUp(int to) {
        KioskScene* kiosk = enterKioskAtLevel(to - 1, [to] {
            GameData::getInstance()->setPlayerLevel(to - 1);
            auto progression = LevelProgressionInfo::getInstance();
            progression->buildMissions();
            const auto& missions = progression->getMissions();
            for (size_t slot = 0; slot < missions.size(); ++slot)
                progression->setMissionProgress(static_cast<int>(slot), missions[slot]->_goal);
            progression->buildMissions();
        });
        ASSERT_NE(kiosk, nullptr);
        ASSERT_TRUE(tapButton(kiosk->buttonWithId(KioskScene::kLevelUpButtonId))) << "no level-up button";
        runSeconds(1.5);
        EXPECT_NE(dynamic_cast<PopupLevelup*>(kiosk->getOpenPopup()), nullptr);
        picture("level-up-" + std::to_string(to));
    }
    friend void levelUpPicture(ShopPopupPictures* test, int to) { test->levelUp(to); }

    bool openAccessory(ShopScreen* shop, int accessoryId) {
        if (shop->getCurrentView() != ShopViews::Menu) {
            tapButton(shop->getButtonDataWithId(ShopScreen::kBackButtonId).get());
            runSeconds(0.3);
        }
        if (!tapButton(shop->getButtonDataWithId(ShopScreen::kAccessoriesMenuId).get())) return false;
        runSeconds(0.4);
        for (const auto& tab : shop->getTabs()) {
            if (tab->getAccessoryId() != accessoryId) continue;
            if (shop->getCurrentTab() != tab->getTabId() &&
                !tapNodeAt(tab.get(), tab->getParent()->convertToWorldSpace(tab->getPosition())))
                return false;
            runSeconds(0.6);
            return shop->getCurrentTab() == tab->getTabId();
        }
        return false;
    }
};

// The holder the accessory page lays the character and the accessory's
// pictures in: the parent of the clipping container that holds the figure.
Node* previewHolder(Node* node) {
    if (dynamic_cast<MaskedContainer*>(node)) return node->getParent();
    for (Node* child : node->getChildren())
        if (Node* found = previewHolder(child)) return found;
    return nullptr;
}

// The hunter's figure is 300 points tall, centred on the holder's origin; its
// head is the round at its top, about 100 points across, its centre some 95
// points above the origin.
bool looksLikeSkin(const unsigned char* px) {
    return px[0] > 190 && px[1] > 140 && px[2] < 170 && px[0] > px[2] + 60;
}

TEST_F(ShopPopupPictures, TheAccessoryPageShowsTheHunterWearingEachHatOnHisHead) {
    KioskScene* kiosk = enterKioskAtLevel(14, [] { GameData::getInstance()->addRewardCash(20000); });
    ASSERT_NE(kiosk, nullptr);
    ShopScreen* shop = openShop(kiosk);
    ASSERT_NE(shop, nullptr);
    picture("shop-menu");
    // The cowboy hat, the hunting hat and the winter cap (each clipped at the
    // shoulders) and the bandana (not clipped).
    const struct {
        const char* name;
        int accessory;
    } hats[] = {{"cowboy-hat", 2}, {"hunting-hat", 1}, {"winter-cap", 9}, {"bandana", 3}};
    for (const auto& hat : hats) {
        SCOPED_TRACE(hat.name);
        if (!shop || kiosk->getOpenPopup() != shop) shop = openShop(kiosk);
        ASSERT_NE(shop, nullptr);
        if (!openAccessory(shop, hat.accessory)) {
            ADD_FAILURE() << "no tab for accessory " << hat.accessory;
            continue;
        }
        picture(std::string("accessory-") + hat.name);
        Node* holder = previewHolder(shop->getContentNode());
        ASSERT_NE(holder, nullptr) << "no character preview";
        int width = 0, height = 0;
        const std::vector<unsigned char> rgba = readFrame(&width, &height);
        ASSERT_FALSE(rgba.empty());
        // The face's cheeks and chin: a grid over the lower half of the head.
        int skin = 0, seen = 0;
        for (float x : {-24.0f, -12.0f, 12.0f, 24.0f})
            for (float y : {60.0f, 70.0f, 80.0f}) {
                const Vec2 world = holder->convertToWorldSpace(Vec2(x, y));
                const Rect at = viewRect(Rect(world.x, world.y, 0, 0));
                const int px = static_cast<int>(at.origin.x), py = static_cast<int>(at.origin.y);
                if (px < 0 || py < 0 || px >= width || py >= height) continue;
                ++seen;
                if (looksLikeSkin(&rgba[(static_cast<size_t>(py) * width + px) * 4])) ++skin;
            }
        EXPECT_EQ(seen, 12);
        EXPECT_GE(skin, 8) << "the hunter's face shows under the hat (" << skin << " of " << seen << ")";
    }
    EXPECT_EQ(logCount("missing resource:"), 0);
}

TEST_F(ShopPopupPictures, TheCurrencyPage) {
    KioskScene* kiosk = enterKioskAtLevel(14);
    ASSERT_NE(kiosk, nullptr);
    ASSERT_TRUE(tapButton(kiosk->buttonWithId(KioskScene::kAddCurrencyButtonId)));
    runSeconds(1.0);
    ASSERT_NE(dynamic_cast<ShopScreen*>(kiosk->getOpenPopup()), nullptr) << "the plus opens the currency page";
    picture("currency-page");
}

// The equipment and consumables pages: a tab per item with its icon, and the
// chosen item's large picture beside its description.
TEST_F(ShopPopupPictures, TheEquipmentAndConsumablesPages) {
    KioskScene* kiosk = enterKioskAtLevel(14);
    ASSERT_NE(kiosk, nullptr);
    for (const auto& page : {std::make_pair(ShopScreen::kEquipmentMenuId, "shop-equipment"),
                             std::make_pair(ShopScreen::kConsumablesMenuId, "shop-consumables")}) {
        ShopScreen* shop = openShop(kiosk);
        ASSERT_NE(shop, nullptr);
        ASSERT_TRUE(tapButton(shop->getButtonDataWithId(page.first).get())) << page.second;
        runSeconds(0.5);
        picture(page.second);
        ASSERT_TRUE(closeTopPopup(kiosk, PopupController::kCloseButtonId));
    }
    EXPECT_EQ(logCount("missing resource:"), 0);
}

TEST_F(ShopPopupPictures, TheLevelUpPopupOfANewHarpoon) {
    levelUp(2);
}

TEST_F(ShopPopupPictures, TheLevelUpPopupOfTheDroids) {
    levelUp(3);
}

} // namespace
} // namespace gx::test
