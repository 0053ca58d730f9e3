// The homeland scene's layout and scrolling: five plants stacked 596 points
// apart, each shown centred at the same height when the background stands at
// its offset; the fractional page index between offsets; the scroll to a plant.

#include "support/game/PlantWorkers.h"
#include "engine/math/AffineTransform.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/text/Label.h"
#include "game/core/shell/Device.h"
#include "game/core/shell/Clock.h"
#include "game/core/shell/TextContainer.h"
#include "game/core/shell/TextManager.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/scenes/homeland/HomeLand.h"
#include "game/scenes/shell/LoaderScene.h"
#include "game/data/scenes/SceneChanger.h"
#include "game/ui/widgets/PopupController.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/data/save/HomeLandFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <memory>
#include <vector>

namespace gx::test {
namespace {

// Where a node's content is drawn, in the scene's coordinates.
Rect panelBox(const Node* node) {
    const Size size = node->getContentSize();
    return RectApplyTransform(Rect(0, 0, size.width, size.height), node->getNodeToWorldTransform());
}

TEST_F(HomeLandSceneTest, EveryPlantStandsCentredAtTheSameHeightAtItsOffset) {
    HomeLand* scene = HomeLand::create();
    ASSERT_NE(scene, nullptr);
    showScene(scene, 1.0f / 60);
    const float expected[HomeLand::kPlantCount] = {1610, 2206, 2802, 3398, 3994};
    ASSERT_EQ(scene->getPageOffsets().size(), 5u);
    EXPECT_EQ(scene->getCurrentPlant(), 0);
    EXPECT_FLOAT_EQ(scene->getBackgroundNode()->getPositionY(), 1610);
    for (int i = 0; i < HomeLand::kPlantCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(scene->getPageOffsets()[i], expected[i]);
        Node* holder = scene->plantHolder(i);
        ASSERT_NE(holder, nullptr);
        // Holder height in the root: background offset - 768 + plant height.
        const float centre = expected[i] - 768 + holder->getPositionY();
        EXPECT_FLOAT_EQ(centre, getDeviceType() == 2 ? 338 : 402);
    }
    EXPECT_EQ(scene->plantHolder(-1), nullptr);
    EXPECT_EQ(scene->plantHolder(5), nullptr);
}

// The rock of the strip's base tiles 4 by 12 tiles of 400 points round the
// halls. The halls are opaque, and the software renderer pays for every
// pixel: no rock lies under a hall, the pieces do not overlap, together they
// cover the rest of the tiled area, and each shows the part of its tile
// that stood there.
TEST_F(HomeLandSceneTest, TheRockIsLaidOnlyOutsideTheHalls) {
    // The homeland's own sheets, for the rock's and the halls' frames.
    const char* resources = std::getenv("GX_RESOURCES");
    ASSERT_NE(resources, nullptr);
    for (const std::string& group : LoaderScene::groupsToLoadFor(SceneIds::HomeLand)) {
        const std::string plist = std::string(resources) + "/resources-hd/homeland/" + group + ".plist";
        if (FileUtils::getInstance()->isFileExist(plist))
            SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plist);
    }
    HomeLand* scene = HomeLand::create();
    ASSERT_NE(scene, nullptr);
    showScene(scene, 1.0f / 60);
    ASSERT_NE(scene->plantHolder(0), nullptr);
    Node* container = scene->plantHolder(0)->getParent();
    ASSERT_NE(container, nullptr);
    auto boxIn = [container](Node* node) {
        const Size size = node->getContentSize();
        return RectApplyAffineTransform(Rect(0, 0, size.width, size.height),
                                        node->getNodeToParentAffineTransform(container));
    };
    auto overlap = [](const Rect& a, const Rect& b) {
        const float w = std::min(a.getMaxX(), b.getMaxX()) - std::max(a.getMinX(), b.getMinX());
        const float h = std::min(a.getMaxY(), b.getMaxY()) - std::max(a.getMinY(), b.getMinY());
        return w > 0 && h > 0 ? w * h : 0.0f;
    };
    std::vector<Rect> halls;
    for (int i = 0; i < HomeLand::kPlantCount; ++i) {
        Node* hall = scene->plantHolder(i)->getChildByTag(i);
        ASSERT_NE(hall, nullptr) << i;
        halls.push_back(boxIn(hall));
    }
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName("underground_pattern_homeland.png");
    ASSERT_NE(frame, nullptr);
    // The tiles, centred 400 points apart from x = -600, their tops 400
    // points apart from y = 0 down; the rock they leave outside the halls.
    const Size size = frame->getOriginalSize();
    std::vector<Rect> tiles;
    double expected = 0;
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 12; ++row) {
            tiles.emplace_back(-600 + 400 * column - size.width / 2, -400 * row - size.height, size.width, size.height);
            expected += size.width * size.height;
            for (const Rect& hall : halls) expected -= overlap(tiles.back(), hall);
        }
    std::vector<Sprite*> rock;
    for (Node* child : container->getChildren())
        if (auto* sprite = dynamic_cast<Sprite*>(child)) rock.push_back(sprite);
    ASSERT_FALSE(rock.empty());
    double area = 0;
    for (size_t i = 0; i < rock.size(); ++i) {
        const Rect piece = boxIn(rock[i]);
        area += piece.size.width * piece.size.height;
        for (const Rect& hall : halls) EXPECT_FLOAT_EQ(overlap(piece, hall), 0) << "rock under a hall";
        for (size_t j = 0; j < i; ++j) EXPECT_FLOAT_EQ(overlap(piece, boxIn(rock[j])), 0) << "rock laid twice";
        // The texels of its tile at its place.
        auto tile = std::find_if(tiles.begin(), tiles.end(), [&](const Rect& t) {
            return overlap(t, piece) >= piece.size.width * piece.size.height - 0.5f;
        });
        ASSERT_NE(tile, tiles.end()) << "a piece across tiles";
        const Rect texels = rock[i]->getTextureRect();
        EXPECT_FLOAT_EQ(texels.getMinX() - frame->getRect().getMinX(), piece.getMinX() - tile->getMinX());
        EXPECT_FLOAT_EQ(texels.getMinY() - frame->getRect().getMinY(), tile->getMaxY() - piece.getMaxY());
    }
    EXPECT_NEAR(area, expected, 1.0);
    EXPECT_LT(area, 48 * size.width * size.height);
}

TEST_F(HomeLandSceneTest, PageIndexIsFractionalBetweenOffsetsAndClampedOutside) {
    HomeLand* scene = HomeLand::create();
    ASSERT_NE(scene, nullptr);
    struct Case {
        float y;
        float index;
    } cases[] = {{0, 0},    {1610, 0},    {1908, 0.5f}, {2206, 1}, {2444.4f, 1.4f},
                 {3994, 4}, {3696, 3.5f}, {9000, 4},    {-500, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        EXPECT_NEAR(scene->pageIndexForOffset(c.y), c.index, 1e-4);
    }
}

TEST_F(HomeLandSceneTest, ScrollingToAPlantMovesTheBackgroundAndClampsThePlant) {
    HomeLand* scene = HomeLand::create();
    ASSERT_NE(scene, nullptr);
    showScene(scene, 1.0f / 60);
    struct Case {
        int asked;
        int plant;
    } cases[] = {{2, 2}, {4, 4}, {9, 4}, {-3, 0}, {1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        scene->tweenBgToOffset(c.asked, false);
        EXPECT_EQ(scene->getCurrentPlant(), c.plant);
        // Any distance is covered in at most half a second.
        for (int f = 0; f < 40; ++f) tick(1.0f / 60);
        EXPECT_NEAR(scene->getBackgroundNode()->getPositionY(), HomeLand::offsetForPlant(c.plant), 0.01);
    }
}

// A finger in the middle of the strip (above the bottom bar's buttons) drags
// the background.
TEST_F(HomeLandSceneTest, ADragFollowsTheFingerAfterFifteenPointsAndStopsAtTheEnds) {
    HomeLand* scene = HomeLand::create();
    ASSERT_NE(scene, nullptr);
    showScene(scene, 1.0f / 60);
    const Vec2 start(240, 190);
    // The rooms shrunk to this small window still follow the finger point
    // for point on the screen: a step moves the strip that far over the
    // rooms' scale.
    const float step = getUIScale() / scene->getBackgroundNode()->getParent()->getScale();
    struct Case {
        const char* what;
        float from;
        std::vector<float> moves; // finger heights after the start
        float expected;
    } cases[] = {
        {"ten points: the strip stays", 1610, {5, 10}, 1610},
        {"fourteen points: still a wait", 2206, {7, 14}, 2206},
        {"the step past fifteen counts whole, then each step", 2206, {10, 20, 30}, 2206 + 20 * step},
        {"down past the power plant stops at its offset", 1700, {-20, -60, -100, -140}, 1610},
        {"up past the arsenal stops at its offset", 3950, {20, 60, 100}, 3994},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scene->getBackgroundNode()->setPositionY(c.from);
        down(start);
        for (float dy : c.moves) move(start + Vec2(0, dy));
        // (The view's point scale rounds touches to a fraction of a point.)
        EXPECT_NEAR(scene->getBackgroundNode()->getPositionY(), c.expected, 0.1);
        // A cancelled touch ends like a lifted one: the strip settles.
        sendTouches(director, &GLView::handleTouchesCancel, {{1, start + Vec2(0, c.moves.back())}});
        tick(1.0f / 60);
        EXPECT_FALSE(scene->isDragging());
        for (int f = 0; f < 40; ++f) tick(1.0f / 60);
    }
}

// Released between plants 1 and 2 at 0.4: a slow finger settles on the
// nearest plant, a flick faster than 25 points over the last three samples
// goes on in its direction. (Each finger first travels 40 points, so that no
// release is a tap.)
TEST_F(HomeLandSceneTest, ReleaseSettlesOnTheNearestPlantOrFollowsAFlick) {
    HomeLand* scene = HomeLand::create();
    ASSERT_NE(scene, nullptr);
    showScene(scene, 1.0f / 60);
    struct Case {
        float step; // finger travel per sample over the last samples
        int plant;
    } cases[] = {{2, 1}, {-2, 1}, {20, 1}, {30, 2}, {-30, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        const Vec2 start(240, 160);
        down(start);
        Vec2 p = start + Vec2(0, c.step > 0 ? 40 : -40);
        move(p);
        for (int i = 0; i < 3; ++i) {
            p += Vec2(0, c.step);
            move(p);
        }
        scene->getBackgroundNode()->setPositionY(2206 + 0.4f * 596);
        up(p);
        EXPECT_EQ(scene->getCurrentPlant(), c.plant);
        for (int f = 0; f < 40; ++f) tick(1.0f / 60);
        EXPECT_NEAR(scene->getBackgroundNode()->getPositionY(), HomeLand::offsetForPlant(c.plant), 0.01);
    }
}

// Button 7 (speed-up) has no use on the arsenal: it slides out of the screen
// there and comes back on any other plant.
TEST_F(HomeLandSceneTest, TheSpeedUpButtonLeavesTheScreenOnTheArsenalPage) {
    HomeLand* scene = HomeLand::create();
    ASSERT_NE(scene, nullptr);
    showScene(scene, 1.0f / 60);
    auto button = scene->getButtonWithId(7);
    ASSERT_TRUE(button && button->graphics);
    const Vec2 home = scene->buttonHome(7);
    EXPECT_EQ(button->graphics->getPosition(), home);
    scene->tweenBgToOffset(4, false);
    for (int f = 0; f < 30; ++f) tick(1.0f / 60);
    EXPECT_NEAR(button->graphics->getPositionX(), home.x + 200, 0.01);
    EXPECT_GT(button->graphics->getPositionX() - 60, getScreenSize().width);
    scene->tweenBgToOffset(2, false);
    for (int f = 0; f < 30; ++f) tick(1.0f / 60);
    EXPECT_NEAR(button->graphics->getPositionX(), home.x, 0.01);
}

// The panel speaks of the current plant's running cycle: its output, the
// caption for more or less than an hour, the time left as a clock after the
// caption (never over it); it hides at the end.
TEST_F(HomeLandSceneTest, TheProductionPanelFollowsTheCurrentPlantsCycle) {
    double now = 1.7e9;
    setDeviceClock([&now] { return now; });
    const auto data = GameData::getInstance();
    auto a = plantWorker(10, 4, 1), b = plantWorker(10, 4, 2);
    data->setZombieCollection({a, b});
    data->assignFactoryWorkers(0, {a, b}, -1);
    data->startFactoryCycle(0, false);
    HomeLand* scene = HomeLand::create();
    ASSERT_NE(scene, nullptr);
    showScene(scene, 1.0f / 60);
    const auto texts = TextManager::getInstance();
    struct Case {
        double left;
        bool shown;
        const char* caption;
        const char* time;
    } cases[] = {{7200, true, "TEXT_PLANT_COUNTDOWN2", "02:00:00"},
                 {3601, true, "TEXT_PLANT_COUNTDOWN2", "01:00:01"},
                 {3600, true, "TEXT_PLANT_COUNTDOWN", "01:00:00"},
                 {1, true, "TEXT_PLANT_COUNTDOWN", "00:00:01"},
                 {0, false, nullptr, nullptr}};
    const double end = now + 7200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        now = end - c.left;
        tick(1.0f / 60);
        ASSERT_NE(scene->getProductionPanel(), nullptr);
        EXPECT_EQ(scene->getProductionPanel()->isVisible(), c.shown);
        if (!c.shown) continue;
        EXPECT_EQ(scene->getPanelAmount()->getText(), "70");
        EXPECT_EQ(scene->getPanelCaption()->getText(), texts->getText(c.caption));
        TextContainer* caption = scene->getPanelCaption();
        TextContainer* time = scene->getPanelTime();
        EXPECT_EQ(time->getText(), c.time);
        ASSERT_NE(caption->getLabel(), nullptr);
        ASSERT_NE(time->getLabel(), nullptr);
        const Rect captionBox = panelBox(caption->getLabel()), timeBox = panelBox(time->getLabel());
        EXPECT_GT(captionBox.size.width, 0) << "the caption has words";
        EXPECT_GE(timeBox.getMinX(), captionBox.getMaxX()) << "the time starts after its caption";
        EXPECT_TRUE(timeBox.getMinY() < captionBox.getMaxY() && captionBox.getMinY() < timeBox.getMaxY())
            << "caption and time share a line";
    }
    replaceWithEmptyScene();
    drainPool();
    setDeviceClock({});
}

// A tap on a plant with nothing waiting opens its worker choice; a busy
// arsenal says so once per two seconds; the speed-up without enough
// plutonium offers it instead of asking the server.
TEST_F(HomeLandSceneTest, TapsOnPlantsAndTheSpeedUpOpenWhatTheyShould) {
    double now = 1.7e9;
    setDeviceClock([&now] { return now; });
    HomeLand* scene = HomeLand::create();
    ASSERT_NE(scene, nullptr);
    showScene(scene, 1.0f / 60);
    scene->tapPlant();
    ASSERT_NE(scene->getWorkerDialog(), nullptr);
    EXPECT_FALSE(scene->isTouchEnabled()) << "touches wait for the popup";
    EXPECT_EQ(scene->getWorkerDialog()->getParent(), scene);

    // The arsenal at work: the notice shows once until it has gone.
    const auto data = GameData::getInstance();
    FactoryDataObject& arsenal = *data->getHomeData()->factories[4];
    arsenal.tekeTimes = static_cast<int64_t>(now) + 600;
    arsenal.result[0] = 0;
    scene->tweenBgToOffset(4, false);
    const auto countChildren = [scene] { return scene->getUiLayer()->getChildrenCount(); };
    const auto before = countChildren();
    scene->tapPlant();
    EXPECT_TRUE(scene->isArsenalHintShown());
    EXPECT_EQ(countChildren(), before + 1);
    scene->tapPlant();
    EXPECT_EQ(countChildren(), before + 1) << "a second tap within 2 s shows nothing";
    for (int f = 0; f < 130; ++f) tick(1.0f / 60);
    EXPECT_FALSE(scene->isArsenalHintShown());
    EXPECT_EQ(countChildren(), before);

    // The speed-up of a running cycle without the plutonium for it.
    scene->tweenBgToOffset(0, false);
    FactoryDataObject& power = *data->getHomeData()->factories[0];
    power.tekeTimes = static_cast<int64_t>(now) + 3600;
    power.product = 0;
    EXPECT_EQ(data->getFactorySpeedUpPrice(0), 6);
    scene->speedUp();
    EXPECT_NE(scene->getNotEnoughPopup(), nullptr);
    EXPECT_TRUE(data->requestFactorySpeedUp(0)) << "the pending speed-up was cleared";
    data->applyFactorySpeedUp(-1, false);
    replaceWithEmptyScene();
    drainPool();
    setDeviceClock({});
}

TEST_F(HomeLandSceneTest, TheUpgradeButtonPulsesOnceWhateverTheCallsAndANewSceneStartsAfresh) {
    HomeLand* scene = HomeLand::create();
    ASSERT_NE(scene, nullptr);
    showScene(scene, 1.0f / 60);
    auto button = scene->getButtonWithId(6);
    ASSERT_NE(button, nullptr);
    scene->setUpgradeAvailable(true);
    EXPECT_TRUE(button->pulsing);
    scene->setUpgradeAvailable(true);
    EXPECT_TRUE(button->pulsing);
    scene->setUpgradeAvailable(false);
    EXPECT_FALSE(button->pulsing);
    scene->setUpgradeAvailable(true);
    replaceWithEmptyScene();
    drainPool();
    // The state is the scene's: a new scene pulses again.
    HomeLand* next = HomeLand::create();
    ASSERT_NE(next, nullptr);
    showScene(next, 1.0f / 60);
    next->setUpgradeAvailable(true);
    EXPECT_TRUE(next->getButtonWithId(6)->pulsing);
}

} // namespace
} // namespace gx::test
