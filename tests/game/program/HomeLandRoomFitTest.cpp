// The homeland's rooms on windows of different sizes. Each room's art is laid
// out for a wide window; on a narrower or lower one the rooms shrink so that
// the player still sees each room whole: its hall on the screen, and its
// machines clear of the screen's edges and of the interface around them
// (back button, counters, add-currency and speed-up buttons, page bar, shop,
// upgrade and droid buttons, production panel). The strip still follows the
// finger that drags it. Every plant is at its top level with ten workers, so
// that each room holds all the machines it can. A picture of each room is
// left in the build folder ("homeland-rooms/") for a person to look at.

#include "support/game/PlantWorkers.h"
#include "HomeLandPlayer.h"

#include "engine/platform/Screenshot.h"
#include "engine/scene/Director.h"
#include "game/scenes/homeland/PlantView.h"
#include "game/scenes/homeland/PlantWorker.h"
#include "game/scenes/homeland/Plantflicker.h"
#include "game/scenes/kiosk/KioskScrollBar.h"
#include "game/ui/widgets/ButtonGraphics.h"
#include "game/ui/widgets/CurrencyIndicator.h"
#include "game/ui/widgets/ScalableBgSprite.h"
#include "game/core/shell/TextContainer.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace gx::test {
namespace {

struct RoomWindow {
    int width, height;
    // The rooms had to shrink for this window: then nothing of the
    // interface lies over a machine. At the sizes the rooms are laid out
    // for, only the top corners' buttons must stay clear of them (the
    // machines' feet reach behind the bottom row's buttons by a few points,
    // as drawn).
    bool shrunk;
};

std::string boxText(const Rect& r) {
    std::ostringstream out;
    out << "x " << r.getMinX() << ".." << r.getMaxX() << ", y " << r.getMinY() << ".." << r.getMaxY();
    return out.str();
}

// Two boxes share more than an edge.
bool overlap(const Rect& a, const Rect& b) {
    return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() &&
           b.getMinY() < a.getMaxY();
}

class HomeLandRoomFit : public HomeLandPlayer, public ::testing::WithParamInterface<RoomWindow> {
protected:
    // Every plant at level 9 with ten workers and a cycle under way.
    static void fillEveryPlant() {
        const auto data = GameData::getInstance();
        GameData::ZombieList all;
        for (int i = 0; i < 10 * PlantView::kPlantCount; ++i) all.push_back(plantWorker(10, 4, 700 + i));
        data->setZombieCollection(all);
        for (int plant = 0; plant < PlantView::kPlantCount; ++plant) {
            data->getHomeData()->factories[plant]->level = 9;
            const GameData::ZombieList ten(all.begin() + 10 * plant, all.begin() + 10 * (plant + 1));
            data->assignFactoryWorkers(plant, ten, 0);
            data->startFactoryCycle(plant, false);
        }
        ASSERT_TRUE(data->saveHomeData());
        ASSERT_TRUE(data->saveZombieCollection());
    }

    HomeLand* enterTheFullHomeLand() {
        setLaunchSize(GetParam().width, GetParam().height);
        launchAsHomeLandPlayer(70);
        fillEveryPlant();
        return enterFromMenu();
    }

    // The full homeland flicked to its third room and at rest there: that
    // room's hall, or null with the failure reported.
    Node* restAtTheThirdRoomsHall(HomeLand*& home) {
        home = enterTheFullHomeLand();
        if (!home || !flickTo(home, 2)) {
            ADD_FAILURE() << "the homeland did not come to its third room";
            return nullptr;
        }
        runSeconds(0.5);
        Node* hall = home->plantHolder(2)->getChildByTag(2);
        if (!hall) ADD_FAILURE() << "the third room has no hall";
        return hall;
    }

    // What the interface draws around the rooms, by name.
    static std::vector<std::pair<std::string, Rect>> interfaceBoxes(HomeLand* home) {
        std::vector<std::pair<std::string, Rect>> boxes;
        for (const auto& button : home->getButtons()) {
            if (button->buttonId >= 9 && button->buttonId < 9 + PlantView::kPlantCount) continue;
            if (!button->graphics || !button->graphics->isVisible()) continue;
            boxes.emplace_back("button " + std::to_string(button->buttonId), drawnBox(button->graphics.get()));
        }
        boxes.emplace_back("cash counters", drawnBox(home->getCashIndicator()));
        boxes.emplace_back("resource counters", drawnBox(home->getResourceIndicator()));
        boxes.emplace_back("page bar", drawnBox(home->getPageBar()));
        if (home->getProductionPanel() && home->getProductionPanel()->isVisible())
            boxes.emplace_back("production panel", drawnBox(home->getProductionPanel()));
        return boxes;
    }

    // The machines of a room: its picture's pieces, less the header (ribbon,
    // level, info button), the glow, the waiting output and the workers.
    static std::vector<Node*> machinesOf(HomeLand* home, int plant) {
        PlantView* view = PlantView::forType(plant);
        std::vector<Node*> machines;
        if (!view || !view->getRoot()) return machines;
        const auto info = home->getButtonWithId(9 + plant);
        for (Node* child : view->getRoot()->getChildren()) {
            if (!child->isVisible() || child == view->getTitle() || child == view->getLevelPlate() ||
                child == view->getLevelLabel() || child == view->getFlicker() ||
                child->getTag() == PlantView::kOutputTag || dynamic_cast<PlantZombie*>(child) ||
                (info && child == info->graphics.get()))
                continue;
            if (drawnBox(child).size.width > 0) machines.push_back(child);
        }
        return machines;
    }

    // `moment` names what happens in the picture beyond the room at rest.
    void takePicture(int plant, const std::string& moment = "") {
        int width = 0, height = 0;
        runFrames(1);
        const std::vector<unsigned char> rgba = readFrame(&width, &height);
        const std::string path = buildPictureFolder("homeland-rooms") + std::to_string(GetParam().width) + "x" +
                                 std::to_string(GetParam().height) + "-room" + std::to_string(plant) + moment + ".png";
        EXPECT_TRUE(writeScreenshotPNG(path, width, height, rgba)) << path;
    }
};

// While the strip rests on a room, the room's hall lies whole on the screen,
// and each of its machines lies on the screen with no button, counter, page
// bar or panel over a part of it (the back and add-currency buttons, where
// the rooms keep their laid-out size); its workers stand on the screen too.
TEST_P(HomeLandRoomFit, EachRoomLiesWholeOnTheScreenClearOfTheInterface) {
    HomeLand* home = enterTheFullHomeLand();
    ASSERT_NE(home, nullptr);
    const Size visible = Director::getInstance()->getWinSize();
    const Rect screen(0, 0, visible.width, visible.height);
    auto onScreen = [&screen](const Rect& box) {
        return box.getMinX() >= screen.getMinX() - 0.5f && box.getMinY() >= screen.getMinY() - 0.5f &&
               box.getMaxX() <= screen.getMaxX() + 0.5f && box.getMaxY() <= screen.getMaxY() + 0.5f;
    };
    for (int plant = 0; plant < PlantView::kPlantCount; ++plant) {
        SCOPED_TRACE("room " + std::to_string(plant));
        ASSERT_TRUE(flickTo(home, plant));
        runSeconds(0.5);
        takePicture(plant);
        Node* holder = home->plantHolder(plant);
        ASSERT_NE(holder, nullptr);
        Node* hall = holder->getChildByTag(plant);
        ASSERT_NE(hall, nullptr) << "the room has no hall";
        EXPECT_TRUE(onScreen(drawnBox(hall))) << "the hall runs off the screen: " << boxText(drawnBox(hall));
        auto interface = interfaceBoxes(home);
        if (!GetParam().shrunk)
            interface.erase(
                std::remove_if(interface.begin(), interface.end(),
                               [](const auto& item) { return item.first != "button 2" && item.first != "button 3"; }),
                interface.end());
        const std::vector<Node*> machines = machinesOf(home, plant);
        ASSERT_FALSE(machines.empty());
        for (Node* machine : machines) {
            const Rect box = drawnBox(machine);
            SCOPED_TRACE("a piece at " + boxText(box));
            EXPECT_TRUE(onScreen(box)) << "runs off the screen";
            for (const auto& [name, taken] : interface)
                EXPECT_FALSE(overlap(box, taken)) << name << " at " << boxText(taken) << " lies over it";
        }
        PlantView* view = PlantView::forType(plant);
        ASSERT_EQ(view->getWorkers().size(), 10u);
        for (const auto& [id, worker] : view->getWorkers())
            EXPECT_TRUE(onScreen(drawnBox(worker.get()))) << "a worker at " << boxText(drawnBox(worker.get()));
    }
}

// A finger that drags the strip carries the room it holds along with it,
// point for point, however the rooms were sized to the window.
TEST_P(HomeLandRoomFit, TheStripFollowsTheFinger) {
    HomeLand* home = nullptr;
    Node* hall = restAtTheThirdRoomsHall(home);
    ASSERT_NE(hall, nullptr);
    const Vec2 start = stripPoint();
    touchDown(start);
    runFrames(1);
    // Past the distance at which the strip starts to follow.
    touchMove(start + Vec2(0, 30));
    runFrames(1);
    const float before = drawnBox(hall).getMidY();
    for (int step = 1; step <= 4; ++step) {
        touchMove(start + Vec2(0, 30 + 15 * step));
        runFrames(1);
    }
    const float moved = drawnBox(hall).getMidY() - before;
    touchUp(start + Vec2(0, 90));
    runFrames(1);
    EXPECT_NEAR(moved, 60.0f, 1.0f) << "the finger went 60 points up";
}

// Where the rooms shrink, the room at rest shows alone between the top and
// the bottom bar: around its hall, behind and between the buttons, rock shows,
// not the rooms above and below it. A finger that drags the strip still
// brings the next room in, through the place of the hall at rest.
class HomeLandRoomWindow : public HomeLandRoomFit {};

TEST_P(HomeLandRoomWindow, TheNeighbouringRoomsShowOnlyAsTheySlideIn) {
    HomeLand* home = nullptr;
    Node* hall = restAtTheThirdRoomsHall(home);
    ASSERT_NE(hall, nullptr);
    // In the frame's pixels (y down).
    const Rect window = viewRect(drawnBox(hall));
    auto inside = [&window](const Rect& ink) {
        return ink.getMinX() >= window.getMinX() - 1 && ink.getMaxX() <= window.getMaxX() + 1 &&
               ink.getMinY() >= window.getMinY() - 1 && ink.getMaxY() <= window.getMaxY() + 1;
    };
    for (int neighbour : {1, 3}) {
        const Rect ink = inkBox(home->plantHolder(neighbour));
        EXPECT_EQ(ink.size.width * ink.size.height, 0.0f)
            << "room " << neighbour << " shows at rest, at " << boxText(ink) << " (frame pixels, y down)";
    }

    // The finger goes 150 points up and stays: the room below comes up into
    // the hall's place; the room above is gone from the screen.
    const Vec2 start = stripPoint();
    touchDown(start);
    runFrames(1);
    for (int step = 1; step <= 5; ++step) {
        touchMove(start + Vec2(0, 30 * step));
        runFrames(1);
    }
    takePicture(2, "-dragged");
    const Rect below = inkBox(home->plantHolder(3));
    EXPECT_GT(below.size.width * below.size.height, 0.0f) << "the room below does not slide in";
    EXPECT_GT(below.size.height, 60.0f) << "the room below shows only " << below.size.height << " rows";
    EXPECT_TRUE(inside(below)) << "the room below shows at " << boxText(below) << ", outside the hall's place "
                               << boxText(window);
    const Rect above = inkBox(home->plantHolder(1));
    EXPECT_EQ(above.size.width * above.size.height, 0.0f) << "room 1 shows at " << boxText(above);
    const Rect held = inkBox(home->plantHolder(2));
    EXPECT_TRUE(inside(held)) << "the room held shows at " << boxText(held) << ", outside the hall's place "
                              << boxText(window);
    touchUp(start + Vec2(0, 150));
    runFrames(1);
}

// What the smelting works made flies, when gathered, out of the window to
// its counter at the top of the screen, in sight all the way.
TEST_P(HomeLandRoomWindow, GatheredOutputFliesOutOfTheWindowToItsCounter) {
    setLaunchSize(GetParam().width, GetParam().height);
    launchAsHomeLandPlayer();
    const auto plant = GameData::getInstance()->getHomeData()->factories.at(1);
    plant->product = 1;
    plant->result[0] = 12;
    plant->tekeTimes = 0;
    ASSERT_TRUE(GameData::getInstance()->saveHomeData());
    HomeLand* home = enterFromMenu();
    ASSERT_NE(home, nullptr);
    ASSERT_TRUE(flickTo(home, 1));
    runSeconds(0.5);
    PlantView* view = PlantView::forType(1);
    ASSERT_EQ(view->getProducedItems().size(), 1u) << "no output waits in the smelting works";
    const std::shared_ptr<Node> output = view->getProducedItems().front();
    const float windowTop = drawnBox(home->plantHolder(1)->getChildByTag(1)).getMaxY();
    const float start = drawnBox(output.get()).getMidY();
    tap(stripPoint());
    // Frame by frame until it has left the room's hall: there it shows.
    bool above = false;
    for (int frame = 0; frame < 120; ++frame) {
        runFrames(1);
        if (!isShown(output.get())) break;
        const Rect box = drawnBox(output.get());
        if (box.getMinY() <= windowTop) continue;
        above = true;
        EXPECT_GT(box.getMidY(), start + 100) << "the output did not fly up from " << start;
        EXPECT_EQ(whyNotSeen(output.get()), "") << "above the room, at " << boxText(box);
        break;
    }
    EXPECT_TRUE(above) << "the output went before it left the room";
}

INSTANTIATE_TEST_SUITE_P(ShrunkWindows, HomeLandRoomWindow, ::testing::Values(RoomWindow{800, 600, true}),
                         [](const ::testing::TestParamInfo<RoomWindow>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

INSTANTIATE_TEST_SUITE_P(WindowSizes, HomeLandRoomFit,
                         ::testing::Values(RoomWindow{1136, 640, false}, RoomWindow{800, 600, true},
                                           RoomWindow{1024, 768, false}),
                         [](const ::testing::TestParamInfo<RoomWindow>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

} // namespace
} // namespace gx::test
