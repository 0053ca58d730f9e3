// The player's reticle and notices: the crosshair's fades, power fill and
// pulse; the pick-up icons by item and their lifetime; the coin counter's
// total, its coin and the hand-over; the front layer making both.

#include "engine/files/FileUtils.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/Director.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/text/Label.h"
#include "engine/scene/SpriteFrame.h"
#include "game/data/save/GameState.h"
#include "game/core/shell/DebugVariables.h"
#include "game/catalogues/levels/LevelInfo.h"
#include "game/world/stage/FrontGraphicsHolder.h"
#include "game/world/stage/CoinCollectIndicator.h"
#include "game/world/objects/Crosshair.h"
#include "game/world/objects/PickUpIndicator.h"
#include "support/DirectorTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace gx::test {
namespace {

// Drives the crosshair, the pick-up icons and the coin counter with real sprite frames in a
// running scene, advancing time in fixed steps of 1/60 s. SetUp loads the frames, then builds a
// front holder, registers it as the shared instance and shows it in a scene. The tests create most
// indicators through that holder, call frames() to let their updates and actions run, and read the
// resulting node state. The frame cache, search paths, game state and debug variables are
// process-wide, so whatever a test changes there outlasts it unless it is put back.
class PlayerIndicatorsTest : public DirectorTest {
protected:
    void SetUp() override {
        DirectorTest::SetUp();
        const char* resources = std::getenv("GX_RESOURCES");
        // A fatal assertion leaves SetUp at once and gtest skips the test body; the std::string
        // below must not be built from a null pointer.
        ASSERT_NE(resources, nullptr);
        for (const char* group : {"game_assets", "hud_assets"})
            SpriteFrameCache::getInstance()->addSpriteFramesWithFile(std::string(resources) +
                                                                     "/resources-hd/batchnodes/" + group + ".plist");
        // Saved before being replaced, so that TearDown can put the old list back.
        _paths = FileUtils::getInstance()->getSearchPaths();
        FileUtils::getInstance()->setSearchPaths({"resources-hd/batchnodes", "resources-hd", "values", ""});
        // Set before anything is created, because a crosshair takes its pictures from the current
        // level's theme.
        GameState::getInstance()->currentLevel = 1;
        holder = FrontGraphicsHolder::create();
        FrontGraphicsHolder::setInstance(holder);
        scene = Scene::create();
        scene->addChild(holder.get());
        showScene(scene, 1 / 60.f);
    }
    void TearDown() override {
        // The scene goes first, then the shared instance, the fixture's own reference and the
        // pool; the sprite frames are dropped only after the nodes showing them have been let go.
        replaceWithEmptyScene();
        FrontGraphicsHolder::setInstance(nullptr);
        holder.reset();
        drainPool();
        FileUtils::getInstance()->setSearchPaths(_paths);
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        DirectorTest::TearDown();
    }
    // Whole frames, not seconds: effects that step per frame advance n times, and timed actions
    // advance n/60 s.
    void frames(int n) {
        for (int i = 0; i < n; ++i) tick(1 / 60.f);
    }

    Scene* scene = nullptr;
    // This reference keeps the holder alive for the test until TearDown resets it.
    std::shared_ptr<FrontGraphicsHolder> holder;

private:
    std::vector<std::string> _paths;
};

TEST_F(PlayerIndicatorsTest, CrosshairFades) {
    auto crosshair = holder->addCrosshair(true);
    ASSERT_NE(crosshair, nullptr);
    EXPECT_TRUE(crosshair->_creatorFlag);
    EXPECT_EQ(crosshair->getParent(), holder.get());
    EXPECT_EQ(crosshair->getLocalZOrder(), 100);
    EXPECT_FLOAT_EQ(crosshair->getScale(), 0.9f);
    EXPECT_FLOAT_EQ(crosshair->getOpacityRatio(), 0);

    // 0.15 a frame: full after seven frames, never above.
    crosshair->fadeIn();
    frames(6);
    EXPECT_NEAR(crosshair->getOpacityRatio(), 0.9f, 1e-5f);
    // 0.9 × 255 is 229.5, and the byte opacity drops the fraction.
    EXPECT_EQ(crosshair->getBackground()->getOpacity(), 229);
    frames(1);
    EXPECT_FLOAT_EQ(crosshair->getOpacityRatio(), 1);
    frames(3);
    EXPECT_FLOAT_EQ(crosshair->getOpacityRatio(), 1);
    EXPECT_EQ(crosshair->getFillTimer()->getOpacity(), 255);

    // Dimming eases a fifth of the gap toward 0.4 each frame.
    crosshair->fadeToHalf();
    frames(1);
    // From 1 the gap to 0.4 is 0.6, and a fifth of it is 0.12, which leaves 0.88.
    EXPECT_NEAR(crosshair->getOpacityRatio(), 0.88f, 1e-5f);
    // Each frame keeps four fifths of the gap, so the value nears 0.4 without landing on it
    // exactly; after 61 frames the rest is far below the tolerance.
    frames(60);
    EXPECT_NEAR(crosshair->getOpacityRatio(), 0.4f, 1e-3f);

    // Fading out falls 0.15 a frame, never below the minimum.
    crosshair->fadeOut(false);
    // The dimming ends within the call, before any frame runs.
    EXPECT_FALSE(crosshair->isDimming());
    frames(1);
    EXPECT_NEAR(crosshair->getOpacityRatio(), 0.25f, 1e-3f);
    // Two more frames would do, 0.25 to 0.10 and then to the floor; the others show that it stays
    // at 0.
    frames(5);
    EXPECT_FLOAT_EQ(crosshair->getOpacityRatio(), 0);
    crosshair->fadeIn();
    frames(2);
    // Two frames of fading in have brought the ratio to 0.3; passing true drops it to 0 and
    // updates the background without waiting for a frame.
    crosshair->fadeOut(true);
    EXPECT_FLOAT_EQ(crosshair->getOpacityRatio(), 0);
    EXPECT_EQ(crosshair->getBackground()->getOpacity(), 0);
}

TEST_F(PlayerIndicatorsTest, CrosshairPowerFillAndPulse) {
    auto crosshair = holder->addCrosshair(false);
    ASSERT_NE(crosshair, nullptr);
    // Power is clamped to 0..1 and the pulse runs only at full. One crosshair goes through the
    // rows in order, so 0.999 after 1.0 also shows a running pulse being stopped, and 1.7 shows it
    // starting again from a clamped value.
    const struct {
        float power;
        float stored;
        bool pulsing;
    } rows[] = {{0.5f, 0.5f, false}, {1.0f, 1.0f, true},   {0.999f, 0.999f, false},
                {1.7f, 1.0f, true},  {-0.3f, 0.0f, false}, {0.0f, 0.0f, false}};
    for (const auto& row : rows) {
        crosshair->setPower(row.power);
        EXPECT_FLOAT_EQ(crosshair->getPower(), row.stored) << row.power;
        EXPECT_FLOAT_EQ(crosshair->getFillTimer()->getPercentage(), row.stored * 100) << row.power;
        EXPECT_EQ(crosshair->isPulsing(), row.pulsing) << row.power;
    }
    // The pulse is not restarted by repeated full powers: the running
    // action stays the same one.
    crosshair->setPower(1);
    ActionManager* actions = crosshair->getActionManager();
    // The pulse runs on the background sprite, not on the crosshair node, so the lookup needs that
    // target as well as the tag.
    Action* pulse = actions->getActionByTag(Crosshair::kPulseTag, crosshair->getBackground());
    ASSERT_NE(pulse, nullptr);
    frames(3);
    crosshair->setPower(1);
    crosshair->startPulse();
    EXPECT_EQ(actions->getActionByTag(Crosshair::kPulseTag, crosshair->getBackground()), pulse);
    frames(10);
    EXPECT_LT(crosshair->getBackground()->getScale(), 1.0f) << "it breathes";
    crosshair->stopPulse();
    // Stopping must also bring the scale back to 1, not leave it wherever the pulse had taken it.
    frames(10);
    EXPECT_FLOAT_EQ(crosshair->getBackground()->getScale(), 1.0f);
}

TEST_F(PlayerIndicatorsTest, CrosshairRingsByAreaAndTheLargeOneForTheAlternativeAim) {
    // Frames packed in one atlas share a texture, so the rectangle is what tells them apart. A
    // missing sprite or an unknown frame name counts as not shown.
    auto shows = [](Sprite* sprite, const char* name) {
        SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
        return sprite && f && sprite->getTexture() == f->getTexture() && sprite->getTextureRect().equals(f->getRect());
    };
    // Themes 3 and 4 change only the ring, while the fill stays the same. The alternative aim
    // overrides the theme: theme 4 with it takes the large pair, not the white ring.
    const struct {
        int theme;
        bool aimMode;
        const char* ring;
        const char* fill;
    } rows[] = {
        {0, false, "crosshair_bg_50.png", "crosshair_full_50.png"},
        {1, false, "crosshair_bg_50.png", "crosshair_full_50.png"},
        {3, false, "crosshair_bg_50_white.png", "crosshair_full_50.png"},
        {4, false, "crosshair_bg_50_white.png", "crosshair_full_50.png"},
        {4, true, "crosshair_bg.png", "crosshair_full.png"},
    };
    // Kept because the debug variables are shared beyond this test.
    const bool aimBefore = DebugVariables::getInstance()->crosshairAimMode;
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << "theme " << r.theme << (r.aimMode ? " alternative aim" : ""));
        auto info = LevelInfo::create();
        info->levelNumber = 77;
        info->theme = r.theme;
        LevelInfo::setLevelInfo(77, info);
        GameState::getInstance()->currentLevel = 77;
        DebugVariables::getInstance()->crosshairAimMode = r.aimMode;
        // The pictures are chosen during creation, so the level entry, the current level and the
        // aim mode must all be set by now, and each row needs a new crosshair.
        auto crosshair = Crosshair::create();
        ASSERT_NE(crosshair, nullptr);
        EXPECT_TRUE(shows(crosshair->getBackground(), r.ring));
        EXPECT_TRUE(shows(crosshair->getFillTimer()->getSprite(), r.fill));
    }
    DebugVariables::getInstance()->crosshairAimMode = aimBefore;
    LevelInfo::setLevelInfo(77, nullptr);
    GameState::getInstance()->currentLevel = 1;
}

TEST_F(PlayerIndicatorsTest, PickUpIconsByItemRiseAndGo) {
    // Items 4 and 26 share the net icon.
    const struct {
        int item;
        const char* icon;
    } rows[] = {{5, "tranquilizer_ammo_icon.png"}, {7, "tesla_ammo_icon.png"},   {8, "freezer_ammo_icon.png"},
                {18, "trap_normal_icon.png"},      {19, "trap_flying_icon.png"}, {4, "net_ammo_icon.png"},
                {26, "net_ammo_icon.png"}};
    for (const auto& row : rows) EXPECT_EQ(PickUpIndicator::iconFrameForItem(row.item), row.icon) << row.item;

    auto indicator = PickUpIndicator::create();
    ASSERT_NE(indicator, nullptr);
    holder->addIndicatorChild(indicator);
    indicator->addPickedUpItemWithId(7);
    indicator->addPickedUpItemWithId(18);
    // Each item adds an icon and its +1, so two items make four children, with the first item's
    // pair at indexes 0 and 1.
    ASSERT_EQ(indicator->getChildrenCount(), 4);
    Node* icon = indicator->getChildren().at(0);
    Node* plus = indicator->getChildren().at(1);
    EXPECT_EQ(icon->getPosition(), Vec2(-38, 0));
    EXPECT_EQ(plus->getPosition(), Vec2(10, -100));
    // 15 frames are 0.25 s, enough for the +1 to climb its 100 points.
    frames(15);
    EXPECT_EQ(plus->getPosition(), Vec2(10, 0)) << "the +1 rose to the icon's line";
    EXPECT_EQ(static_cast<Sprite*>(icon)->getOpacity(), 255);
    frames(12);
    EXPECT_EQ(indicator->getChildrenCount(), 4) << "still showing at 0.45 s";
    // 15 + 12 + 12 frames make 0.65 s, just past the lifetime.
    frames(12);
    EXPECT_EQ(indicator->getChildrenCount(), 0) << "gone after 0.6 s";
}

TEST_F(PlayerIndicatorsTest, CoinCounterKeepsOneTotalAndHandsItsCoinOver) {
    auto first = holder->showCoinCounter(5);
    ASSERT_NE(first, nullptr) << "a new counter is handed out";
    EXPECT_EQ(first->getParent(), holder.get());
    EXPECT_EQ(first->getLocalZOrder(), 8);
    Sprite* coin = first->getCoinSprite();
    ASSERT_NE(coin, nullptr);
    // A null result means the amount was added to the counter already showing, so callers must not
    // expect a counter from every call.
    EXPECT_EQ(holder->showCoinCounter(3), nullptr) << "later amounts join the floating one";
    // The total is 5 + 3 at once; only the label waits for the amounts to arrive.
    EXPECT_EQ(first->getTotal(), 8);
    EXPECT_EQ(first->getCoinSprite(), coin) << "one coin for the series";
    // The amounts fly in for 0.1 s before the total shows them.
    frames(7);
    EXPECT_EQ(first->getTotalLabel()->getString(), "8");
    first->addCoinWithNumber(120);
    // Seven frames are about 0.117 s, just over the flight time.
    frames(7);
    EXPECT_EQ(first->getTotalLabel()->getString(), "128");
    EXPECT_LT(coin->getPositionX(), -16) << "the coin sits left of the wider total";

    first->detachCoins();
    EXPECT_EQ(first->getCoinSprite(), nullptr);
    EXPECT_EQ(coin->getParent(), holder.get()) << "the coin flies on in the effects layer";
    frames(30);
    // Only the address is compared: the sprite may be destroyed once it is removed, so coin must
    // not be dereferenced from here on.
    EXPECT_EQ(holder->getChildren().contains(coin), false) << "and goes";
    first->detachCoins(); // nothing left to hand over

    // Once the counter is removed the next amount starts a new series, with a total of 2 and not
    // 130.
    holder->removeCoinCounter();
    auto second = holder->showCoinCounter(2);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->getTotal(), 2);
}

} // namespace
} // namespace gx::test
