// The power-up popup the world map opens: three tiles that ask the owner to
// open the shop on a category, and nothing else.

#include "engine/files/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/GLView.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/base/EventCustom.h"
#include "game/core/shell/Device.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/core/shell/TextContainer.h"
#include "game/data/save/GameData.h"
#include "game/level/hud/PopupPowerUp.h"
#include "support/DirectorTest.h"
#include "support/game/SheetResources.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace gx::test {
namespace {

// Drives a power-up popup with touches sent through the GL view and reads the results from two
// recorders. SetUp hooks the sound player into sounds and the three shop events into events, so no
// shop is needed. The test creates the popup itself, adds it to scene and lets it open before
// tapping, because tap aims at where tilePoint finds a tile at that moment. TearDown drops the
// hooks first and the sheets last, after the popup and the scene that used them.
class PopupPowerUpTest : public DirectorTest {
protected:
    void SetUp() override {
        DirectorTest::SetUp();
        _resources = std::make_unique<SheetResources>(
            "power-up", std::initializer_list<const char*>{"general_hud_assets", "popup_assets", "popup_assets_2",
                                                           "popup_assets_3"});
        // The observer is shared by the whole program and captures this fixture, so TearDown has
        // to clear it before the fixture dies.
        SoundPlayer::setEffectObserver(
            [this](const std::string& file, float volume) { sounds.emplace_back(file, volume); });
        for (const char* base : {"OPEN_SHOP_TO_BUY_EQUIPMENT", "OPEN_SHOP_TO_BUY_ITEM", "OPEN_SHOP_TO_BUY_ACCESSORY"}) {
            // The suffix is the popup's type, 20, which the test checks through getPopupType.
            const std::string name = std::string(base) + "_20";
            // The name is captured by value because the loop's string is gone when the event
            // arrives.
            _listeners.push_back(QMUtils::addCustomEventListenerCallWithEventCustom(
                name, [this, name](EventCustom* e) { events.emplace_back(name, e->getUserData()); }));
        }
        scene = Scene::create();
        showScene(scene, 1.0f / 60);
    }
    void TearDown() override {
        _listeners.clear();
        SoundPlayer::setEffectObserver(nullptr);
        // A test that stops at a failed create leaves popup null.
        if (popup) popup->removeFromParent();
        popup.reset();
        replaceWithEmptyScene();
        drainPool();
        _resources.reset();
        DirectorTest::TearDown();
    }
    void touch(void (GLView::*entry)(int, intptr_t[], float[], float[]), int id, Vec2 p) {
        GLView* view = director->getOpenGLView();
        intptr_t ids[] = {id};
        float xs[] = {p.x * view->getScaleX()};
        // Touches come in view pixels with y counted from the top, while p is in points with y
        // upwards: p.y equal to kWinHeight becomes 0.
        float ys[] = {(kWinHeight - p.y) * view->getScaleY()};
        (view->*entry)(1, ids, xs, ys);
    }
    void tap(int id, Vec2 p) {
        touch(&GLView::handleTouchesBegin, id, p);
        // One frame passes between press and release, as with a real finger.
        tick(1.0f / 60);
        touch(&GLView::handleTouchesEnd, id, p);
    }
    void seconds(float s) {
        // Adding a half rounds to the nearest frame: 0.6 s gives 36 frames, even if the float
        // product falls just short.
        for (int i = 0; i < static_cast<int>(s * 60 + 0.5f); ++i) tick(1.0f / 60);
    }
    Vec2 tilePoint(int kind) const { return popup->getTile(kind)->convertToWorldSpace(Vec2::ZERO); }

    Scene* scene = nullptr;
    std::shared_ptr<PopupPowerUp> popup;
    std::vector<std::pair<std::string, float>> sounds;
    std::vector<std::pair<std::string, void*>> events;

private:
    std::unique_ptr<SheetResources> _resources;
    std::vector<std::shared_ptr<EventListenerCustom>> _listeners;
};

TEST_F(PopupPowerUpTest, TilesAskForTheShopAndThePopupStays) {
    popup = PopupPowerUp::create();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getPopupType(), 20);
    EXPECT_EQ(popup->getPopupSize(), Size(622, 327));
    // Device type 2 takes the common UI scale and no offset. On others the popup sits 20 lower and
    // scales with the screen's height, so 640 would give about 0.83.
    if (getDeviceType() == 2) {
        EXPECT_EQ(popup->getOffset(), Vec2(0, 0));
        EXPECT_FLOAT_EQ(popup->getUIScaleValue(), getUIScale());
    } else {
        EXPECT_EQ(popup->getOffset(), Vec2(0, -20));
        EXPECT_FLOAT_EQ(popup->getUIScaleValue(), getScreenSize().height / 768.0f);
    }
    // The tiles by kind: picture, its place and scale, the caption.
    const struct {
        int kind;
        Vec2 at;
        Vec2 pictureAt;
        float pictureScale;
        float shadowScaleX;
    } tiles[] = {{1, Vec2(-129, -43), Vec2(0, 20), 0.6f, 0.6f},
                 {2, Vec2(38, -43), Vec2(0, 28), 0.55f, 0.5f},
                 {3, Vec2(205, -43), Vec2(0, 20), 0.75f, 0.5f}};
    for (const auto& t : tiles) {
        SCOPED_TRACE(t.kind);
        PowerUpButton* tile = popup->getTile(t.kind);
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->getPosition(), t.at);
        ASSERT_NE(tile->getIcon(), nullptr);
        EXPECT_EQ(tile->getIcon()->getPosition(), t.pictureAt);
        EXPECT_FLOAT_EQ(tile->getIcon()->getScale(), t.pictureScale);
        ASSERT_NE(tile->getShadow(), nullptr);
        EXPECT_FLOAT_EQ(tile->getShadow()->getScaleX(), t.shadowScaleX);
        EXPECT_FLOAT_EQ(tile->getShadow()->getScaleY(), 0.3f);
    }
    EXPECT_EQ(PowerUpButton::create(4), nullptr) << "only kinds 1 to 3";
    scene->addChild(popup.get(), 10);
    popup->animateIn();
    seconds(0.6f);
    // Sounds made while opening must not count towards the single click expected below.
    sounds.clear();
    tap(1, tilePoint(3));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].first, "OPEN_SHOP_TO_BUY_ACCESSORY_20");
    EXPECT_EQ(events[0].second, static_cast<void*>(popup.get()));
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].first, "menu_select.aifc");
    EXPECT_FLOAT_EQ(sounds[0].second, 0.8f);
    EXPECT_NE(popup->getParent(), nullptr) << "the popup stays open";
    tap(2, tilePoint(1));
    tap(3, tilePoint(2));
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[1].first, "OPEN_SHOP_TO_BUY_EQUIPMENT_20");
    EXPECT_EQ(events[2].first, "OPEN_SHOP_TO_BUY_ITEM_20");
    // Another id only sounds.
    sounds.clear();
    // No tile has id 7, so the count stays at the three earlier taps, but the click sound plays
    // whatever the id.
    popup->buttonClicked(7);
    EXPECT_EQ(events.size(), 3u);
    EXPECT_EQ(sounds.size(), 1u);
    // Closing: touches no longer reach the tiles.
    popup->animateOut();
    // No frame runs after animateOut, so the tiles must stop listening at once and not when the
    // closing motion ends.
    tap(4, tilePoint(3));
    EXPECT_EQ(events.size(), 3u);
    seconds(1);
}

} // namespace
} // namespace gx::test
