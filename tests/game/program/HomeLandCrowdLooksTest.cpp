// What a player sees in a full plant: the smelting works at its top level,
// ten zombies of different kinds at work along its belt and a cycle under
// way. Each worker stands clear of the others while they stand, nod and walk,
// and stands at the belt, drawn over it; the production panel of the plant
// lies whole on the screen, clear of the buttons beside it, at every window
// size.

#include "support/game/PlantWorkers.h"
#include "HomeLandPlayer.h"

#include "engine/scene/Director.h"
#include "game/data/save/GameDataRecords.h"
#include "game/scenes/homeland/PlantView.h"
#include "game/scenes/homeland/PlantWorker.h"
#include "game/scenes/kiosk/KioskScrollBar.h"
#include "game/core/shell/TextContainer.h"
#include "game/ui/widgets/CurrencyIndicator.h"
#include "game/ui/widgets/ScalableBgSprite.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace gx::test {
namespace {

class HomeLandCrowd : public HomeLandPlayer {
protected:
    // The smelting works entered from the menu, its crew of ten at work (null,
    // with a failure, when the works or its crew did not come).
    PlantView* enterTheWorksOfTenWorkers() {
        if (enterTheSmeltingWorks() == nullptr) {
            ADD_FAILURE() << "the smelting works never came";
            return nullptr;
        }
        PlantView* view = PlantView::forType(kSmelting);
        if (view == nullptr || view->getWorkers().size() != 10u) {
            ADD_FAILURE() << "the smelting works has no crew of ten";
            return nullptr;
        }
        return view;
    }
    // Each worker's own ink on the screen (frame pixels), the others hidden
    // so that none covers a part of another.
    std::vector<Rect> workerInk(const std::vector<PlantZombie*>& workers) {
        std::vector<Rect> boxes;
        for (PlantZombie* worker : workers) {
            for (PlantZombie* other : workers) other->setVisible(other == worker);
            // The frame the ink is read against is drawn with this worker alone.
            director->redrawScene();
            boxes.push_back(inkBox(worker));
        }
        for (PlantZombie* worker : workers) worker->setVisible(true);
        director->redrawScene();
        return boxes;
    }
};

std::string describe(const Rect& r) {
    std::ostringstream out;
    out << "x " << r.getMinX() << ".." << r.getMaxX() << ", y " << r.getMinY() << ".." << r.getMaxY();
    return out.str();
}

// Two boxes of whole pixels share a pixel.
bool share(const Rect& a, const Rect& b) {
    return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() &&
           b.getMinY() < a.getMaxY();
}

// A plant's workers in the order they stand along its belt, left first.
std::vector<PlantZombie*> workersLeftToRight(PlantView* view) {
    std::vector<PlantZombie*> workers;
    for (const auto& [id, worker] : view->getWorkers()) workers.push_back(worker.get());
    std::sort(workers.begin(), workers.end(),
              [](const PlantZombie* a, const PlantZombie* b) { return a->getPositionX() < b->getPositionX(); });
    return workers;
}

TEST_F(HomeLandCrowd, TenWorkersStandClearOfEachOtherAlongTheBelt) {
    PlantView* view = enterTheWorksOfTenWorkers();
    ASSERT_NE(view, nullptr);
    const std::vector<PlantZombie*> workers = workersLeftToRight(view);
    // The belt, from the end piece it comes out of to the one it runs into.
    Node* belt = view->getRoot()->getChildByName("Image_13");
    ASSERT_NE(belt, nullptr) << "the smelting works has no belt";
    Rect beltPixels = viewRect(screenBox(belt, Rect(Vec2::ZERO, belt->getContentSize())));
    for (const char* end : {"Image_9", "Image_9_0"}) {
        Node* piece = view->getRoot()->getChildByName(end);
        ASSERT_NE(piece, nullptr) << end;
        beltPixels = beltPixels.unionWithRect(viewRect(screenBox(piece, Rect(Vec2::ZERO, piece->getContentSize()))));
    }

    // Over a quarter of a minute, long enough for every worker to have
    // stood, nodded and set off walking.
    for (int look = 0; look < 10; ++look) {
        runSeconds(1.7);
        SCOPED_TRACE("look " + std::to_string(look));
        const std::vector<Rect> ink = workerInk(workers);
        for (size_t i = 0; i < workers.size(); ++i) {
            SCOPED_TRACE("worker of kind " + std::to_string(workers[i]->getZombieKind()));
            ASSERT_GT(ink[i].size.width, 0)
                << "a worker is not seen: at " << workers[i]->getPositionX() << ", dressed "
                << (workers[i]->getPart(kPlantZombieBody) != nullptr) << ", " << describe(drawnBox(workers[i]));
            // At the belt: in front of its length (a crew of big figures
            // may reach past an end piece), drawn over it.
            EXPECT_LT(ink[i].getMinX(), beltPixels.getMaxX()) << describe(ink[i]) << " belt " << describe(beltPixels);
            EXPECT_GT(ink[i].getMaxX(), beltPixels.getMinX()) << describe(ink[i]) << " belt " << describe(beltPixels);
            EXPECT_GT(ink[i].getMaxY(), beltPixels.getMaxY()) << "not in front of the belt: " << describe(ink[i]);
            EXPECT_TRUE(isDrawnOver(workers[i], belt));
            for (size_t j = i + 1; j < workers.size(); ++j)
                EXPECT_FALSE(share(ink[i], ink[j]))
                    << "kind " << workers[i]->getZombieKind() << " at " << describe(ink[i]) << " and kind "
                    << workers[j]->getZombieKind() << " at " << describe(ink[j]);
        }
    }
}

// A small crew does not bunch up at one end of the belt: four workers stand
// spread along it, from near one end piece to near the other, each clear of
// the others, with room between neighbours.
TEST_F(HomeLandCrowd, AFewWorkersSpreadAlongTheBelt) {
    launchAsHomeLandPlayer();
    ASSERT_FALSE(HasFatalFailure());
    const auto data = GameData::getInstance();
    GameData::ZombieList four;
    for (int kind : {101, 141, 200, 180}) {
        auto zombie = plantWorker(10, 4, 900 + static_cast<int>(four.size()));
        zombie->type = kind;
        four.push_back(zombie);
    }
    data->setZombieCollection(four);
    data->getHomeData()->factories[kSmelting]->level = 9;
    data->assignFactoryWorkers(kSmelting, four, -1);
    ASSERT_TRUE(data->saveHomeData());
    ASSERT_TRUE(data->saveZombieCollection());
    HomeLand* home = enterFromMenu();
    ASSERT_NE(home, nullptr);
    ASSERT_TRUE(flickTo(home, kSmelting));
    PlantView* view = PlantView::forType(kSmelting);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->getWorkers().size(), 4u);
    const std::vector<PlantZombie*> workers = workersLeftToRight(view);
    Node* belt = view->getRoot()->getChildByName("Image_13");
    ASSERT_NE(belt, nullptr) << "the smelting works has no belt";
    const Rect beltPixels = viewRect(screenBox(belt, Rect(Vec2::ZERO, belt->getContentSize())));
    const std::vector<Rect> ink = workerInk(workers);
    for (size_t i = 0; i < ink.size(); ++i) ASSERT_GT(ink[i].size.width, 0) << "worker " << i << " is not seen";
    const float span = ink.back().getMaxX() - ink.front().getMinX();
    EXPECT_GE(span, 0.6f * beltPixels.size.width)
        << "the crew stands in " << span << " pixels of the belt's " << beltPixels.size.width << ": from "
        << describe(ink.front()) << " to " << describe(ink.back());
    for (size_t i = 1; i < ink.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_GE(ink[i].getMinX() - ink[i - 1].getMaxX(), 8)
            << describe(ink[i - 1]) << " and " << describe(ink[i]) << " stand shoulder to shoulder";
    }
}

// Ten workers, a crew whose single file ran past the belt's end pieces, fit
// within the works: every one of them stands between the outer edges of the
// two end pieces the belt runs between, and they stand about the floor at
// two depths (their feet not all on one line), as a group at work.
TEST_F(HomeLandCrowd, TenWorkersFitBetweenTheBeltsEndsAsAGroup) {
    PlantView* view = enterTheWorksOfTenWorkers();
    ASSERT_NE(view, nullptr);
    const std::vector<PlantZombie*> workers = workersLeftToRight(view);
    Rect works;
    for (const char* end : {"Image_9", "Image_9_0"}) {
        Node* piece = view->getRoot()->getChildByName(end);
        ASSERT_NE(piece, nullptr) << end;
        const Rect box = viewRect(screenBox(piece, Rect(Vec2::ZERO, piece->getContentSize())));
        works = works.size.width > 0 ? works.unionWithRect(box) : box;
    }
    for (int look = 0; look < 4; ++look) {
        runSeconds(2.1);
        SCOPED_TRACE("look " + std::to_string(look));
        const std::vector<Rect> ink = workerInk(workers);
        std::vector<float> feet;
        for (size_t i = 0; i < workers.size(); ++i) {
            ASSERT_GT(ink[i].size.width, 0) << "worker " << i << " is not seen";
            EXPECT_GE(ink[i].getMinX(), works.getMinX() - 2)
                << "worker " << i << " at " << describe(ink[i]) << " stands past the left end, " << describe(works);
            EXPECT_LE(ink[i].getMaxX(), works.getMaxX() + 2)
                << "worker " << i << " at " << describe(ink[i]) << " stands past the right end, " << describe(works);
            feet.push_back(workers[i]->getPositionY());
        }
        const auto [lowest, highest] = std::minmax_element(feet.begin(), feet.end());
        EXPECT_GE(*highest - *lowest, 8) << "all ten stand on one line, a file along the belt";
    }
}

struct WindowCase {
    int width, height;
};

class HomeLandPanelPlacement : public HomeLandCrowd, public ::testing::WithParamInterface<WindowCase> {};

// The panel under the plant ("每次产量 … 还需 02:00:00") lies whole on the
// screen with its rounded bottom edge in sight, and no button of the bar
// beside it covers a part of it.
TEST_P(HomeLandPanelPlacement, TheProductionPanelLiesWholeOnTheScreen) {
    setLaunchSize(GetParam().width, GetParam().height);
    HomeLand* home = enterTheSmeltingWorks();
    ASSERT_NE(home, nullptr);
    runSeconds(1.0);
    Node* panel = home->getProductionPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(isShown(panel)) << "a cycle is under way: the panel shows";
    const Size visible = Director::getInstance()->getWinSize();
    const Rect box = drawnBox(panel);
    SCOPED_TRACE(describe(box));
    EXPECT_GE(box.getMinX(), 0.0f);
    EXPECT_GE(box.getMinY(), 2.0f) << "the panel's bottom edge is on the screen's";
    EXPECT_LE(box.getMaxX(), visible.width);
    EXPECT_LE(box.getMaxY(), visible.height);
    // What the player sees of it ends short of the screen's edges.
    int width = 0, height = 0;
    readFrame(&width, &height);
    const Rect ink = inkBox(panel);
    ASSERT_GT(ink.size.width, 0) << "the panel is not seen";
    EXPECT_GE(ink.getMinX(), 1.0f) << describe(ink);
    EXPECT_LE(ink.getMaxY(), height - 2.0f) << describe(ink) << " of " << height << " rows";
    EXPECT_LE(ink.getMaxX(), width - 1.0f) << describe(ink);
    // The buttons at its sides stand clear of it.
    for (int id : {5, 6, 1}) {
        auto button = home->getButtonWithId(id);
        if (!button || !button->graphics || !isShown(button->graphics.get())) continue;
        const Rect buttonBox = drawnBox(button->graphics.get());
        EXPECT_FALSE(box.intersectsRect(buttonBox))
            << "button " << id << " at " << describe(buttonBox) << " covers a part of the panel";
    }
    EXPECT_EQ(whatIsDrawnOver(panel, box), "");
}

// Each room's header, the red ribbon with the plant's name ("冶炼厂"), its
// "Lv.9" plate and the blue info button, lies whole on the screen while the
// strip rests on that room, and no button or counter of the interface lies
// over a part of it.
TEST_P(HomeLandPanelPlacement, EachRoomsHeaderLiesWholeOnTheScreenClearOfTheInterface) {
    setLaunchSize(GetParam().width, GetParam().height);
    HomeLand* home = enterTheSmeltingWorks();
    ASSERT_NE(home, nullptr);
    const Size visible = Director::getInstance()->getWinSize();
    for (int plant = 0; plant < PlantView::kPlantCount; ++plant) {
        SCOPED_TRACE(plant);
        ASSERT_TRUE(flickTo(home, plant));
        runSeconds(0.5);
        PlantView* view = PlantView::forType(plant);
        ASSERT_NE(view, nullptr);
        const auto info = home->getButtonWithId(9 + plant);
        ASSERT_TRUE(info && info->graphics);
        const std::pair<const char*, Node*> parts[] = {{"ribbon", view->getTitle()},
                                                       {"level plate", view->getLevelPlate()},
                                                       {"level", view->getLevelLabel()},
                                                       {"info button", info->graphics.get()}};
        std::vector<std::pair<std::string, Rect>> interface;
        for (const auto& button : home->getButtons()) {
            if (button->buttonId >= 9 && button->buttonId < 9 + PlantView::kPlantCount) continue;
            if (!button->graphics || !isShown(button->graphics.get())) continue;
            interface.emplace_back("button " + std::to_string(button->buttonId), drawnBox(button->graphics.get()));
        }
        interface.emplace_back("cash counters", drawnBox(home->getCashIndicator()));
        interface.emplace_back("resource counters", drawnBox(home->getResourceIndicator()));
        interface.emplace_back("page bar", drawnBox(home->getPageBar()));
        for (const auto& [name, node] : parts) {
            ASSERT_NE(node, nullptr) << name;
            ASSERT_TRUE(isShown(node)) << name;
            const Rect box = drawnBox(node);
            SCOPED_TRACE(std::string(name) + " at " + describe(box));
            EXPECT_GE(box.getMinX(), 0.0f);
            EXPECT_GE(box.getMinY(), 0.0f);
            EXPECT_LE(box.getMaxX(), visible.width);
            EXPECT_LE(box.getMaxY(), visible.height);
            for (const auto& [what, taken] : interface)
                EXPECT_FALSE(share(box, taken)) << what << " at " << describe(taken) << " lies over it";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, HomeLandPanelPlacement,
                         ::testing::Values(WindowCase{1136, 640}, WindowCase{800, 600}),
                         [](const ::testing::TestParamInfo<WindowCase>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

} // namespace
} // namespace gx::test
