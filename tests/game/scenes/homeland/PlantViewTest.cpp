// The frame every plant view shares: waiting output as pulsing labels in a
// centred row over a glow, the workers at their places (on the homeland
// room's floor), the gathering flight into the counters with the next cycle
// 2 s later and the end of the gathering 1 s after that, and the release
// when the scene goes away.

#include "game/scenes/homeland/PlantViewFixture.h"

#include "engine/math/AffineTransform.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/text/Label.h"
#include "engine/ui/Scale9Sprite.h"
#include "game/core/shell/TextContainer.h"
#include "game/scenes/homeland/HomeLand.h"
#include "game/ui/widgets/CurrencyIndicator.h"
#include "game/ui/widgets/ScalableBgSprite.h"
#include "game/scenes/homeland/PlantWorker.h"
#include "game/scenes/homeland/Plantflicker.h"
#include "game/scenes/homeland/PowerPlantView.h"
#include "game/scenes/kiosk/KioskCashAnimation.h"
#include "support/ImageCompare.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace gx::test {
namespace {

using PlantFrameTest = PlantViewTest;

// Where a node's content is drawn, in the scene's coordinates.
Rect drawnRect(const Node* node) {
    const Size size = node->getContentSize();
    return RectApplyTransform(Rect(0, 0, size.width, size.height), node->getNodeToWorldTransform());
}

std::vector<float> itemXs(const PlantView* view) {
    std::vector<float> xs;
    for (const auto& item : view->getProducedItems()) xs.push_back(item->getPositionX());
    return xs;
}

TEST_F(PlantFrameTest, WaitingSlotsShowAsLabelsInACentredRowOverTheGlow) {
    struct Case {
        std::vector<int> slots; // amounts of the result slots
        std::vector<float> xs;  // the labels' x, slots of 0 or less skipped
    } cases[] = {
        {{70}, {0}}, {{70, 35}, {-40, 40}}, {{70, 35, 12}, {-80, 0, 80}}, {{70, 0, -3, 12}, {-40, 40}}, {{}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slots.size());
        FactoryDataObject& plant = factory(0);
        plant.product = static_cast<int>(c.slots.size());
        for (int i = 0; i < 6; ++i) plant.result[i] = i < plant.product ? c.slots[i] : 0;
        build(0, 1);
        PlantView* view = PlantView::forType(0);
        EXPECT_EQ(itemXs(view), c.xs);
        for (const auto& item : view->getProducedItems()) {
            EXPECT_EQ(item->getLocalZOrder(), PlantView::kOutputZ);
            EXPECT_EQ(item->getTag(), PlantView::kOutputTag);
            EXPECT_FLOAT_EQ(item->getPositionY(), 0);
        }
        if (!c.xs.empty()) {
            auto* first = dynamic_cast<KioskCashAnimation*>(view->getProducedItems().front().get());
            ASSERT_NE(first, nullptr);
            EXPECT_EQ(first->getAmount(), c.slots.front());
            EXPECT_NE(first->getIcon(), nullptr) << "the power icon";
        }
        // The glow runs while output waits: after 1.2 s every glow has left
        // the idle list; without output all four stay idle.
        advance(1.25f);
        ASSERT_NE(view->getFlicker(), nullptr);
        EXPECT_EQ(view->getFlicker()->idleCount(), c.xs.empty() ? 4u : 0u);
        view->releasePlantView();
    }
}

TEST_F(PlantFrameTest, WorkersStandInARowAndKeepTheirNodesWhenTheListChanges) {
    GameData::ZombieList seven;
    for (int i = 0; i < 7; ++i) seven.push_back(zombie(101, 500 + i));
    data->setZombieCollection(seven);
    build(0, 1);
    PlantView* view = PlantView::forType(0);
    view->updateWorkerZombies(seven);
    ASSERT_EQ(view->getWorkers().size(), 7u);
    // New workers face right and those of one kind reach alike: they stand
    // in list order from the left between -300 and 300, each at least the
    // one before's front, its own back and the gap further.
    const PlantZombie& first = *view->getWorkers().at(500);
    const float pitch = first.getFrontReach() + first.getBackReach() + PlantWorkerRow::kWorkerGap;
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        const auto& node = view->getWorkers().at(500 + i);
        EXPECT_GE(node->getPositionX(), -300.0f);
        EXPECT_LE(node->getPositionX(), 300.0f);
        if (i > 0) {
            EXPECT_GE(node->getPositionX() - view->getWorkers().at(499 + i)->getPositionX() + 0.001f, pitch);
        }
        EXPECT_EQ(node->getPositionY(), -175);
        EXPECT_EQ(node->getTag(), 500 + i);
        EXPECT_EQ(node->getLocalZOrder(), PlantView::kWorkerZ);
        EXPECT_EQ(node->getParent(), view->getRoot());
    }
    // The second worker leaves: the others keep their nodes and stand in
    // order again, the first then the third.
    const auto third = view->getWorkers().at(502);
    GameData::ZombieList six = seven;
    six.erase(six.begin() + 1);
    view->updateWorkerZombies(six);
    EXPECT_EQ(view->getWorkers().count(501), 0u);
    EXPECT_EQ(view->getWorkers().at(502), third);
    EXPECT_LT(view->getWorkers().at(500)->getPositionX() + pitch - 0.001f, third->getPositionX());
    EXPECT_LT(third->getPositionX() + pitch - 0.001f, view->getWorkers().at(503)->getPositionX());
    EXPECT_EQ(third->getPositionY(), -175);
    int inRoot = 0;
    for (Node* child : view->getRoot()->getChildren())
        if (dynamic_cast<PlantZombie*>(child)) ++inRoot;
    EXPECT_EQ(inRoot, 6);
    view->updateWorkerZombies({});
    EXPECT_TRUE(view->getWorkers().empty());
}

// Building a view again without releasing it must not keep the workers of the
// old picture: each zombie gets one node, in the new root.
TEST_F(PlantFrameTest, ABuildAfterABuildStartsWithNewWorkers) {
    auto a = zombie(101, 7);
    auto b = zombie(101, 8);
    data->setZombieCollection({a, b});
    data->assignFactoryWorkers(2, {a, b}, -1);
    build(2, 1);
    PlantView* view = PlantView::forType(2);
    ASSERT_EQ(view->getWorkers().size(), 2u);
    const auto old = view->getWorkers().at(7);
    gx::Node* oldRoot = view->getRoot();
    build(2, 1);
    ASSERT_EQ(view->getWorkers().size(), 2u);
    EXPECT_NE(view->getWorkers().at(7), old);
    EXPECT_EQ(view->getWorkers().at(7)->getParent(), view->getRoot());
    EXPECT_NE(view->getRoot(), oldRoot);
    oldRoot->removeFromParent();
}

// A tap gathers: the game data books the output at once, the labels fly to
// the counter, the counter rolls the amount in, the next cycle starts 2 s
// later and the gathering ends 1 s after that.
TEST_F(PlantFrameTest, GatheringFliesToTheCounterThenRestartsTheCycle) {
    auto a = zombie(101, 1);
    auto b = zombie(101, 2);
    data->setZombieCollection({a, b});
    data->assignFactoryWorkers(0, {a, b}, -1);
    FactoryDataObject& plant = factory(0);
    ASSERT_EQ(plant.efficiency, 70);
    data->startFactoryCycle(0, false);
    ASSERT_EQ(plant.tekeTimes, static_cast<int64_t>(now()) + 7200);
    gx::Node* root = build(0, 1);
    auto counters = CurrencyIndicator::create(Vec2(400, 300), Vec2(400, 300), Vec2(20, 300), true, 20);
    ASSERT_NE(counters, nullptr);
    placed(counters);
    PlantView* view = PlantView::forType(0);
    view->setCurrencyIndicator(counters);
    EXPECT_TRUE(view->getProducedItems().empty());

    setNow(now() + 7200);
    data->homeTick();
    ASSERT_EQ(view->getProducedItems().size(), 1u) << "the finished cycle shows its label";
    EXPECT_FLOAT_EQ(view->getProducedItems()[0]->getPositionX(), 0);
    int homeChanged = 0;
    data->setHomeChangedCallback([&homeChanged](int) { ++homeChanged; });

    const int before = data->getPowerAmount();
    std::shared_ptr<Node> label = view->getProducedItems()[0];
    EXPECT_EQ(data->collectFactoryProducts(0), 70);
    EXPECT_EQ(data->getPowerAmount(), before + 70) << "booked at once";
    EXPECT_EQ(counters->pendingAmount(CurrencyIndicator::Power), 70) << "the counter rolls it in";
    EXPECT_TRUE(view->getProducedItems().empty());
    EXPECT_TRUE(plant.gathering);
    EXPECT_EQ(data->collectFactoryProducts(0), 1) << "a second tap while gathering does nothing";

    advance(1.05f);
    EXPECT_EQ(label->getParent(), nullptr) << "the label's flight lasts 1 s";
    const Vec2 target = root->convertToNodeSpace(counters->powerIconWorldPosition());
    EXPECT_NEAR(label->getPosition().distance(target), 0, 0.5f);
    advance(0.5f);
    EXPECT_EQ(counters->pendingAmount(CurrencyIndicator::Power), 0) << "rolled from 1.0 s to 1.5 s";
    EXPECT_EQ(plant.tekeTimes, 0);
    advance(0.5f);
    EXPECT_EQ(plant.tekeTimes, static_cast<int64_t>(now()) + 7200) << "the next cycle at 2 s";
    EXPECT_EQ(homeChanged, 1);
    EXPECT_TRUE(plant.gathering);
    advance(1.0f);
    EXPECT_FALSE(plant.gathering) << "the gathering ends at 3 s";
    data->setHomeChangedCallback({});
}

// Leaving inside the 3 s cuts the delayed calls off: the release makes them.
TEST_F(PlantFrameTest, LeavingWhileGatheringStillRestartsAndEndsTheGathering) {
    auto a = zombie(101, 1);
    data->setZombieCollection({a});
    data->assignFactoryWorkers(0, {a}, -1);
    FactoryDataObject& power = factory(0);
    power.product = 1;
    power.result[0] = 25;
    build(0, 1);
    PlantView* view = PlantView::forType(0);
    ASSERT_EQ(view->getProducedItems().size(), 1u);
    EXPECT_EQ(data->collectFactoryProducts(0), 25);
    advance(1.0f);
    view->releasePlantView();
    EXPECT_FALSE(power.gathering);
    EXPECT_GT(power.tekeTimes, 0);
    EXPECT_EQ(view->getRoot(), nullptr);
    EXPECT_EQ(view->getFlicker(), nullptr);
    // An unbuilt view draws nothing; the amounts wait in the game data.
    view->showProducedResources(0);
    view->cGatherOver(0);
    EXPECT_TRUE(view->getProducedItems().empty());
}

// Every plant's title ribbon and its level stand on one line in the plant's
// row, the level after the ribbon's tail and never over it.
TEST_F(PlantFrameTest, TitleAndLevelLabelFollowThePlantsRowSideBySide) {
    for (int type = 0; type < PlantView::kPlantCount; ++type) {
        SCOPED_TRACE(type);
        gx::Node* root = build(type, 3);
        ASSERT_NE(root, nullptr);
        PlantView* view = PlantView::forType(type);
        TextContainer* level = view->getLevelLabel();
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->getText(), "Lv.3");
        EXPECT_EQ(level->getLocalZOrder(), PlantView::kTitleZ);
        EXPECT_EQ(view->getFlicker()->getLocalZOrder(), PlantView::kFlickerZ);
        Node* title = nullptr;
        ScalableBgSprite* plate = view->getLevelPlate();
        for (Node* child : root->getChildren())
            if (child != level && child != plate && child->getLocalZOrder() == PlantView::kTitleZ) title = child;
        ASSERT_NE(title, nullptr);
        EXPECT_FLOAT_EQ(title->getScale(), 0.8f);
        ASSERT_NE(level->getLabel(), nullptr);
        const Rect titleBox = drawnRect(title), levelBox = drawnRect(level->getLabel());
        EXPECT_GT(titleBox.size.width, 100) << "the ribbon is drawn";
        EXPECT_GE(levelBox.getMinX(), titleBox.getMaxX()) << "the level starts after the ribbon";
        // The level's dark plate lies round its letters, after the ribbon too.
        ASSERT_NE(plate, nullptr);
        // (a box of its size centred on its origin)
        const Rect plateBox = RectApplyTransform(
            Rect(-plate->width / 2, -plate->height / 2, plate->width, plate->height), plate->getNodeToWorldTransform());
        EXPECT_GE(plateBox.getMinX(), titleBox.getMaxX()) << "the level's plate starts after the ribbon";
        // Across the letters' whole width and centred on their line (the
        // line's box also holds the space under the letters).
        EXPECT_LE(plateBox.getMinX(), levelBox.getMinX());
        EXPECT_GE(plateBox.getMaxX(), levelBox.getMaxX());
        EXPECT_NEAR(plateBox.getMidY(), levelBox.getMidY(), 6) << "the plate lies on the letters' line";
        EXPECT_TRUE(levelBox.getMinY() < titleBox.getMaxY() && titleBox.getMinY() < levelBox.getMaxY())
            << "the level stands beside the ribbon";
        EXPECT_EQ(level->getPosition(), view->getTraits().labelPosition) << "the level keeps its place";
    }
}

TEST_F(PlantFrameTest, FourGlowsStartAStaggerApartAndGoIdleAtTheEndOfTheirPass) {
    auto flicker = Plantflicker::create();
    ASSERT_NE(flicker, nullptr);
    placed(flicker);
    ASSERT_EQ(flicker->idleCount(), 4u);
    for (const auto& glow : flicker->getGlows()) EXPECT_FALSE(glow->isVisible());
    flicker->startFlicker();
    EXPECT_EQ(flicker->idleCount(), 3u) << "one at once";
    advance(0.45f);
    EXPECT_EQ(flicker->idleCount(), 2u);
    advance(0.8f);
    EXPECT_EQ(flicker->idleCount(), 0u) << "one more every 0.4 s";
    flicker->startFlicker();
    EXPECT_EQ(flicker->idleCount(), 0u) << "starting again while running changes nothing";
    flicker->stopFlicker();
    advance(1.7f);
    EXPECT_EQ(flicker->idleCount(), 4u) << "each glow ends its pass and goes idle";
    for (const auto& glow : flicker->getGlows()) EXPECT_FALSE(glow->isVisible());
    flicker->startFlicker();
    EXPECT_EQ(flicker->idleCount(), 3u) << "idle again, it can start again";
    flicker->stopFlicker();
    advance(1.7f);
}

// Where the homeland room's back wall meets its floor, as its picture shows
// it: the first row, down from the picture's middle, whose middle half is
// as dark as the floor (the wall's lowest rows are light, the floor slab's
// tones are dark); in the points of the room's holder, up from its middle.
float wallFootIn(const Node* holder, const Sprite* hall) {
    SpriteFrame* frame = hall->getSpriteFrame();
    EXPECT_NE(frame, nullptr);
    if (!frame) return 0;
    EXPECT_FALSE(frame->isRotated()) << "the hall is read as stored upright";
    const RGBAImage sheet =
        readPng(std::string(std::getenv("GX_RESOURCES")) + "/resources-hd/homeland/home_land_misc_assets.png");
    EXPECT_FALSE(sheet.empty());
    if (sheet.empty()) return 0;
    const Rect r = frame->getRectInPixels();
    const int x0 = static_cast<int>(r.getMinX()), y0 = static_cast<int>(r.getMinY());
    const int w = static_cast<int>(r.size.width), h = static_cast<int>(r.size.height);
    int foot = h;
    for (int y = h / 2; y < h && foot == h; ++y) {
        double sum = 0;
        for (int x = w / 4; x < 3 * w / 4; ++x) {
            const unsigned char* px = sheet.at(x0 + x, y0 + y);
            sum += 0.3 * px[0] + 0.59 * px[1] + 0.11 * px[2];
        }
        if (sum / (w / 2) < 115) foot = y;
    }
    EXPECT_LT(foot, h) << "no floor under the wall";
    // The picture's rows run down from its top.
    const float up = hall->getContentSize().height * (1 - static_cast<float>(foot) / h);
    return holder->convertToNodeSpace(hall->convertToWorldSpace(Vec2(0, up))).y;
}

// In every room of the homeland the workers stand on the floor in front of
// the machines: a crowd too wide for the row stands in two ranks, the one
// further back higher up, and each worker of both ranks has its feet and its
// whole shadow under the wall's foot, not on the wall behind it, and above
// the room's lower edge.
TEST_F(PlantFrameTest, EveryWorkerStandsOnTheFloorUnderTheWallsFoot) {
    struct Case {
        const char* crew;
        std::vector<int> kinds;
        bool twoRanks;
    } cases[] = {
        {"a crowd of ten", {101, 121, 141, 160, 180, 200, 420, 240, 1000, 101}, true},
        {"three", {101, 460, 2004}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.crew);
        GameData::ZombieList all;
        int card = 700;
        for (int plant = 0; plant < PlantView::kPlantCount; ++plant)
            for (int kind : c.kinds) all.push_back(zombie(kind, card++, 10, 4, plant));
        data->setZombieCollection(all);
        for (int plant = 0; plant < PlantView::kPlantCount; ++plant) {
            factory(plant).level = 9;
            const auto from = all.begin() + static_cast<long>(plant * c.kinds.size());
            data->assignFactoryWorkers(plant, GameData::ZombieList(from, from + c.kinds.size()), 0);
        }
        HomeLand* homeland = HomeLand::create();
        ASSERT_NE(homeland, nullptr);
        showScene(homeland, 1.0f / 60);
        for (int plant = 0; plant < PlantView::kPlantCount; ++plant) {
            SCOPED_TRACE(plant);
            homeland->tweenBgToOffset(plant, false);
            advance(1);
            Node* holder = homeland->plantHolder(plant);
            ASSERT_NE(holder, nullptr);
            auto* hall = dynamic_cast<Sprite*>(holder->getChildByTag(plant));
            ASSERT_NE(hall, nullptr);
            const float foot = wallFootIn(holder, hall);
            const float roomBottom = -hall->getContentSize().height / 2;
            const PlantView* view = PlantView::forType(plant);
            ASSERT_EQ(view->getWorkers().size(), c.kinds.size());
            float lowest = -roomBottom, highest = roomBottom;
            for (const auto& [id, worker] : view->getWorkers()) {
                SCOPED_TRACE(worker->getZombieKind());
                const Vec2 feet = holder->convertToNodeSpace(worker->convertToWorldSpace(Vec2::ZERO));
                lowest = std::min(lowest, feet.y);
                highest = std::max(highest, feet.y);
                const Sprite* shadow = nullptr;
                for (Node* child : worker->getChildren())
                    if (child->getLocalZOrder() < 0) shadow = dynamic_cast<const Sprite*>(child);
                ASSERT_NE(shadow, nullptr);
                const Rect drawn = drawnRect(shadow);
                const Vec2 low = holder->convertToNodeSpace(Vec2(drawn.getMinX(), drawn.getMinY()));
                const Vec2 high = holder->convertToNodeSpace(Vec2(drawn.getMaxX(), drawn.getMaxY()));
                EXPECT_LT(feet.y, foot) << "the feet stand on the wall, its foot at " << foot;
                EXPECT_LT(high.y, foot) << "the shadow falls on the wall";
                EXPECT_GT(low.y, roomBottom) << "the shadow falls below the room";
            }
            // Two ranks, the back one higher; one rank for a short row.
            if (c.twoRanks)
                EXPECT_GE(highest - lowest, 6.0f);
            else
                EXPECT_FLOAT_EQ(highest, lowest);
        }
        replaceWithEmptyScene();
        for (int type = 0; type < PlantView::kPlantCount; ++type) PlantView::forType(type)->releasePlantView();
    }
}

} // namespace
} // namespace gx::test
