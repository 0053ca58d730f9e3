/*
 * Prepares saved data and a store answer, opens a shop screen in the scene and drives it by
 * finger. A test first sets the level, flags and store, because open() builds the screen from what
 * it finds then. After that everything goes through the one `shop` pointer, which the lookups for
 * buttons, tabs and texts read. tapButton() works out where a button lies on the screen and
 * touches there, so a press passes through the real touch handling.
 */
#pragma once

// The shop over a running scene with the real game data in a temporary
// folder, the sprite groups the kiosk loads, and taps fed through the GL view.

#include "game/services/online/SavedGameScope.h"
#include "game/ui/widgets/PopupTestSupport.h"

#include "engine/scene/SpriteFrameCache.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/core/shell/QMNSUD.h"
#include "game/services/online/LevelProgressionInfo.h"
#include "game/services/store/IAPInfo.h"
#include "game/scenes/shop/ShopButtons.h"
#include "game/scenes/shop/ShopScreen.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/ui/widgets/BuyButton.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace gx::test {

class ShopTest : public PopupTest {
protected:
    void SetUp() override {
        PopupTest::SetUp();
        saved = std::make_unique<SavedGameScope>();
        // Drops progression built by an earlier test, so that it is made anew from this test's
        // data.
        LevelProgressionInfo::destroyInstance();
        for (const char* group :
             {"popup_assets_2", "kiosk_assets", "gradient_assets", "competition_assets", "zombie_conjure_assets"})
            SpriteFrameCache::getInstance()->addSpriteFramesWithFile(std::string(group) + ".plist");
        SoundPlayer::setEffectObserver([this](const std::string& file, float) { sounds.push_back(file); });
    }
    void TearDown() override {
        // The observer holds `this`, so it is removed before the fixture goes, and closing the
        // shop records no more sounds.
        SoundPlayer::setEffectObserver(nullptr);
        if (shop) {
            shop->openerListeners().clear();
            shop->removeFromParent();
        }
        shop.reset();
        // Lets frames pass after the screen is released and while the saved data still exists; the
        // data scope ends only further down.
        run(0.1f);
        IAPInfo::setStoreProductQuery(nullptr);
        LevelProgressionInfo::destroyInstance();
        saved.reset();
        PopupTest::TearDown();
    }

    static void setFlag(const char* key, bool value) { QMNSUD::setBool(QMNSUD::getInstance(), key, value); }
    static bool flag(const char* key) { return QMNSUD::getBoolWithDefault(QMNSUD::getInstance(), key, false); }
    static std::shared_ptr<GameData> data() { return GameData::getInstance(); }
    void setPlayerLevel(int level) {
        data()->setPlayerLevel(level);
        // The missions depend on the level, so they are rebuilt with each change.
        LevelProgressionInfo::getInstance()->buildMissions();
    }

    // The store answers with every pack on sale.
    static void storeSellsEveryPack() {
        IAPInfo::setStoreProductQuery([](const std::vector<std::string>& ids, IAPInfo::StoreQueryDone done) {
            StoreProductAnswer answer;
            for (const auto& id : ids) answer.products.push_back({id, "$0.99", 0.99, "USD"});
            done(true, answer);
        });
        IAPInfo::getInstance()->requestProductInfoFromAppStore();
    }

    // A tab of 0 means no preset. The screen before it must already have been taken out of the
    // scene by the test.
    std::shared_ptr<ShopScreen> open(int view, int tab = 0) {
        shop = ShopScreen::createWithShopViewIdAndTab(view, nullptr, tab);
        EXPECT_TRUE(shop);
        if (!shop) return nullptr;
        shop->setPosition(centre);
        scene->addChild(shop.get(), 800);
        shop->animateIn();
        run(0.4f);
        return shop;
    }

    std::shared_ptr<ButtonData> button(int id) const { return shop ? shop->getButtonDataWithId(id) : nullptr; }
    std::shared_ptr<BuyButton> buyButton(int id) const { return shop ? shop->getBuyButtonWithId(id) : nullptr; }

    // The middle of a button on the screen, in GL points.
    Vec2 pointOf(int id) const {
        auto record = button(id);
        // The negative point marks a missing button, and tapButton() turns it into a failure with
        // the id.
        if (!record || !record->getGraphics()) return Vec2(-1, -1);
        // The touch rectangle lies in the graphics' own space, hence the conversion from there.
        const Rect& r = record->touchRect;
        return record->getGraphics()->convertToWorldSpace(Vec2(r.getMidX(), r.getMidY()));
    }
    // A finger down and up on a button, as the player taps it.
    void tapButton(int id) {
        const Vec2 at = pointOf(id);
        ASSERT_GE(at.x, 0) << "no button " << id;
        tap(1, at);
        run(0.05f);
    }
    std::vector<int> tabIds() const {
        std::vector<int> ids;
        if (shop)
            for (const auto& t : shop->getTabs()) ids.push_back(t->getTabId());
        return ids;
    }
    bool hasText(const std::string& text) const {
        if (!shop) return false;
        for (const auto& t : shop->contentTexts())
            if (t == text) return true;
        return false;
    }

    std::unique_ptr<SavedGameScope> saved;
    std::shared_ptr<ShopScreen> shop;
    std::vector<std::string> sounds;
};

} // namespace gx::test
