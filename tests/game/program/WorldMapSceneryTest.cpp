// What stands on the world map stands where a player reads it as standing:
// the plants in front of its bottom edge, clear of the buttons along it, are
// nearer than the map, in front of the sea, and read as foliage framing the
// screen only when they come in from under the screen's bottom edge, cut by
// it along their width,
// with nothing of them floating apart and no straight cut where their
// picture ends inside the screen (a bush whose foot stops short of the edge
// stands on the open sea); the droids and the found zombies stand on an
// area's island, never on the sea around it.

#include "WorldMapPlayer.h"

#include "engine/platform/linux/GLViewImpl.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Director.h"
#include "engine/scene/GLView.h"
#include "engine/scene/Sprite.h"
#include "game/scenes/worldmap/HudButtonBox.h"
#include "game/scenes/worldmap/WorldMapSearchProgress.h"
#include "game/ui/tutorial/TutorialLayer.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/ui/widgets/BuyButton.h"

#include "WindowSizes.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace gx::test {
namespace {

// The frame's flags of the pixels a plant changes clearly (not a faint
// shadow), and of those it changes at all (where it is drawn in about the
// colour of what lies behind it), one a pixel, top row first.
struct PlantPixels {
    int width = 0, height = 0;
    std::vector<bool> mine, touched;
    bool at(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height && mine[static_cast<size_t>(y) * width + x];
    }
    bool touches(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height && touched[static_cast<size_t>(y) * width + x];
    }
};

class WorldMapScenery : public WorldMapPlayer, public testing::WithParamInterface<WindowSize> {
protected:
    // Every area open and every area's first-visit talk behind the player.
    WorldMap* openMap() {
        setLaunchSize(GetParam().width, GetParam().height);
        return launchToMap(70, [] {
            const auto data = GameData::getInstance();
            for (const char* flag : {"jjdibdsf9", "jjdibdsf13", "jjdibdsf14", "jjdibdsf15", "jjdibdsf16", "jjdibdsf17",
                                     "jjdibdsf22", "jjdibdsf25", "jjdibdsf26", "jjdibdsf36"})
                data->addDoneFlag(flag);
        });
    }

    // The map opened, its talk (if any) tapped through and a second let
    // run; null if it did not open or the talk would not end.
    WorldMap* openMapPastItsTalk() {
        WorldMap* map = openMap();
        if (!map) return nullptr;
        if (TutorialLayer* talk = map->getTutorialLayer(); talk && talk->isConversationRunning())
            if (!tapThroughConversation(talk)) return nullptr;
        runSeconds(1);
        return map;
    }

    // From the last open area back to the first (the map opens on the
    // last), a quick swipe to the right bringing in each area before.
    void walkAreas(WorldMap* map, const std::function<void(int)>& look) {
        const Size screen = director->getWinSize();
        for (int area = 4; area >= 0; --area) {
            ASSERT_EQ(map->getCurrentArea(), area);
            look(area);
            if (area == 0) break;
            const float y = screen.height * 0.55f;
            touchDown(Vec2(screen.width * 0.3f, y));
            runFrames(1);
            for (int i = 1; i <= 8; ++i) {
                touchMove(Vec2(screen.width * 0.3f + 30.0f * i, y));
                runFrames(1);
            }
            touchUp(Vec2(screen.width * 0.3f + 240.0f, y));
            runSeconds(1);
        }
    }

    // The frame of the map's pictures alone: everything beside the
    // background's branch of the scene left out (but the camera).
    std::vector<unsigned char> backgroundFrame(WorldMap* map) {
        view()->makeCurrent();
        std::vector<Node*> hidden;
        for (Node* node = map->getBackgroundNode(); node->getParent(); node = node->getParent())
            for (Node* sibling : node->getParent()->getChildren())
                if (sibling != node && sibling->isVisible() && !dynamic_cast<Camera*>(sibling)) {
                    sibling->setVisible(false);
                    hidden.push_back(sibling);
                }
        director->redrawScene();
        std::vector<unsigned char> rgba;
        EXPECT_TRUE(view()->readPixels(rgba));
        for (Node* node : hidden) node->setVisible(true);
        director->redrawScene();
        return rgba;
    }

    // The frame with the plant and without it; the HUD is left out of both,
    // so that what its buttons cover is looked at too.
    PlantPixels pixelsOf(WorldMap* map, Node* plant) {
        PlantPixels out;
        view()->makeCurrent();
        map->getUiNode()->setVisible(false);
        director->redrawScene();
        std::vector<unsigned char> with, without;
        EXPECT_TRUE(view()->readPixels(with));
        plant->setVisible(false);
        director->redrawScene();
        EXPECT_TRUE(view()->readPixels(without));
        plant->setVisible(true);
        map->getUiNode()->setVisible(true);
        director->redrawScene();
        const Size frame = view()->getFrameSize();
        out.width = static_cast<int>(frame.width);
        out.height = static_cast<int>(frame.height);
        if (with.size() != without.size() || with.size() != static_cast<size_t>(out.width) * out.height * 4) {
            ADD_FAILURE() << "the screen could not be read";
            return PlantPixels{};
        }
        out.mine.resize(static_cast<size_t>(out.width) * out.height);
        out.touched.resize(out.mine.size());
        for (size_t i = 0; i < out.mine.size(); ++i) {
            int difference = 0;
            for (int c = 0; c < 3; ++c) difference += std::abs(with[i * 4 + c] - without[i * 4 + c]);
            out.mine[i] = difference > 60;
            out.touched[i] = difference > 8;
        }
        return out;
    }

    // Checks every plant shown on the screen; the number of plants shown.
    int expectPlantsFrameTheBottomEdge(WorldMap* map, const std::string& where) {
        int shown = 0;
        for (Node* plant : map->getFrontItemsNode()->getChildren()) {
            if (!isShown(plant)) continue;
            // The plant sways by skewing about its foot, so its picture is
            // a slanted box: its sides are found row by row from its own
            // space (x across its picture, y up from its foot).
            const float width = plant->getContentSize().width;
            const auto pixelAt = [&](float localX, int row) {
                const Vec2 foot = plant->convertToWorldSpace(Vec2(localX, 0));
                const Vec2 head = plant->convertToWorldSpace(Vec2(localX, plant->getContentSize().height));
                const Rect row0 = viewRect(Rect(foot, Size(0, 0))), row1 = viewRect(Rect(head, Size(0, 0)));
                // the side's pixel column where it crosses the row
                const float t = (row - row0.getMinY()) / (row1.getMinY() - row0.getMinY());
                return static_cast<int>(row0.getMinX() + t * (row1.getMinX() - row0.getMinX()) + 0.5f);
            };
            const Vec2 left = plant->convertToWorldSpace(Vec2(0, 0));
            const Vec2 right = plant->convertToWorldSpace(Vec2(width, 0));
            const Size screen = director->getWinSize();
            if (right.x < 4 || left.x > screen.width - 4) continue;
            ++shown;
            const std::string name = where + ", the plant standing at x " + std::to_string(int(left.x)) + " to " +
                                     std::to_string(int(right.x));
            const PlantPixels px = pixelsOf(map, plant);
            if (px.mine.empty()) return shown;
            const int bottom = px.height - 1;
            const int x0 = std::max(0, pixelAt(0, bottom));
            const int x1 = std::min(px.width, pixelAt(width, bottom));
            if (x1 - x0 <= 8) {
                ADD_FAILURE() << name << " is hardly on the screen";
                continue;
            }

            // Cut by the screen's bottom edge along most of its width.
            int cut = 0;
            for (int x = x0; x < x1; ++x) cut += px.at(x, bottom);
            EXPECT_GE(cut * 4, (x1 - x0) * 3)
                << name << " comes up from the screen's bottom edge along " << cut << " of its " << x1 - x0
                << " pixels: it stands on the sea instead of coming in from under the edge";

            // Nothing of it floats apart: all it draws hangs together with
            // what the edge cuts (through its pixels of any colour).
            std::vector<bool> reached(px.mine.size(), false);
            std::vector<std::pair<int, int>> todo;
            for (int x = 0; x < px.width; ++x)
                if (px.touches(x, bottom)) {
                    reached[static_cast<size_t>(bottom) * px.width + x] = true;
                    todo.emplace_back(x, bottom);
                }
            while (!todo.empty()) {
                const auto [x, y] = todo.back();
                todo.pop_back();
                for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                    const int nx = x + dx, ny = y + dy;
                    if (!px.touches(nx, ny) || reached[static_cast<size_t>(ny) * px.width + nx]) continue;
                    reached[static_cast<size_t>(ny) * px.width + nx] = true;
                    todo.emplace_back(nx, ny);
                }
            }
            int apart = 0, all = 0;
            for (size_t i = 0; i < px.mine.size(); ++i) {
                all += px.mine[i];
                apart += px.mine[i] && !reached[i];
            }
            EXPECT_GT(all, 0) << name << " draws nothing";
            EXPECT_LE(apart * 50, all) << name << " has " << apart << " of its " << all
                                       << " pixels floating apart from what the edge cuts";

            // Where the side of its picture lies inside the screen, the
            // plant's foot does not end along it in a straight line. Only
            // its foot is looked at: higher up a leaf's tip may reach the
            // side as it sways.
            const int band = px.height / 20;
            for (const float side : {0.0f, width}) {
                // a side at the screen's edge is the screen's own cut
                const float foot = plant->convertToWorldSpace(Vec2(side, 0)).x;
                if (foot < 4 || foot > screen.width - 4) continue;
                const int inward = side == 0 ? 1 : -2;
                int along = 0, looked = 0;
                for (int y = bottom - band; y <= bottom; ++y) {
                    const int x = pixelAt(side, y) + inward;
                    if (x <= 1 || x >= px.width - 2) continue;
                    ++looked;
                    along += px.at(x, y);
                }
                EXPECT_LE(along * 4, std::max(looked, 1))
                    << name << " is cut in a straight line along its " << (side == 0 ? "left" : "right") << " side ("
                    << along << " of the " << looked << " rows above the edge)";
            }
        }
        return shown;
    }
};

// From the last open area back to the first, each area's corner plants come
// in from under the screen's bottom edge; the city's column has none.
TEST_P(WorldMapScenery, TheCornerPlantsComeInFromUnderTheScreensBottomEdge) {
    WorldMap* map = openMapPastItsTalk();
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->getCurrentArea(), 4) << "the map opens on the lagoon";
    // plants expected in view by column: swamp, beach, snow, city, lagoon;
    // the bottom edge of a 4:3 screen has room clear of its buttons for one
    const int pair = GetParam().width * 3 == GetParam().height * 4 ? 1 : 2;
    const int expected[] = {pair, pair, pair, 0, pair};
    walkAreas(map, [&](int area) {
        EXPECT_EQ(expectPlantsFrameTheBottomEdge(map, "area " + std::to_string(area)), expected[area])
            << "plants shown in area " << area;
    });
}

// The bottom edge's buttons (shop, homeland, find-instantly, kiosk) read
// cleanly: no plant stands behind one of them, where it could only peek out
// round its box. Each plant's pixels (with the HUD left out) lie outside
// every shown bottom button's drawn box, in each area.
TEST_P(WorldMapScenery, NoPlantStandsBehindABottomButton) {
    WorldMap* map = openMapPastItsTalk();
    ASSERT_NE(map, nullptr);
    walkAreas(map, [&](int area) {
        // The boxes the shown bottom buttons draw, in the frame's pixels.
        std::vector<std::pair<std::string, Rect>> boxes;
        const auto addBox = [&](const std::string& name, ButtonGraphics* button) {
            if (!button || !isShown(button)) return;
            const Rect box = screenBox(button, hudButtonDrawnRect(*button));
            if (box.getMinY() < director->getWinSize().height / 3) boxes.emplace_back(name, viewRect(box));
        };
        for (int id : {1, 3, 300})
            if (const auto button = map->findButton(id))
                addBox("button " + std::to_string(id), dynamic_cast<ButtonGraphics*>(button->getGraphics().get()));
        for (const auto& widget : map->getSearchProgressBars()) {
            addBox("find-instantly button", widget->getFindInstantlyButton());
            addBox("more-droids button", widget->getMoreDroidsButton());
        }
        ASSERT_GE(boxes.size(), 3u) << "area " << area << ": the shop, homeland and kiosk buttons";
        for (Node* plant : map->getFrontItemsNode()->getChildren()) {
            if (!isShown(plant)) continue;
            const PlantPixels px = pixelsOf(map, plant);
            for (const auto& [name, box] : boxes) {
                int behind = 0;
                for (int y = std::max(0, int(box.getMinY())); y < std::min(px.height, int(box.getMaxY())); ++y)
                    for (int x = std::max(0, int(box.getMinX())); x < std::min(px.width, int(box.getMaxX())); ++x)
                        behind += px.touches(x, y);
                EXPECT_EQ(behind, 0) << "area " << area << ": the plant at x "
                                     << int(plant->convertToWorldSpace(Vec2::ZERO).x) << " draws " << behind
                                     << " pixels behind the " << name;
            }
        }
    });
}

// A corner plant is the top of a bush whose body lies under the screen's
// edge: along the screen's bottom edge, across the whole foot of every
// corner plant shown (from its first to its last pixel on the bottom row),
// what the screen shows is the plant's own dense heart, never the sea
// showing between its blades, in each area.
TEST_P(WorldMapScenery, TheCornerPlantsShowNoSeaAlongTheirFoot) {
    WorldMap* map = openMapPastItsTalk();
    ASSERT_NE(map, nullptr);
    // the open sea's blue (not the pale shallows that ring a shore)
    const auto isSea = [](const unsigned char* c) { return c[2] > c[0] + 80 && c[2] > c[1] + 30; };
    int plants = 0;
    walkAreas(map, [&](int area) {
        for (Node* plant : map->getFrontItemsNode()->getChildren()) {
            if (!isShown(plant)) continue;
            const PlantPixels px = pixelsOf(map, plant);
            if (px.mine.empty()) continue;
            const int bottom = px.height - 1;
            int left = -1, right = -1;
            for (int x = 0; x < px.width; ++x)
                if (px.at(x, bottom)) {
                    if (left < 0) left = x;
                    right = x;
                }
            if (left < 0 || right - left < 16) continue;
            ++plants;
            // the frame as the player sees it there (the buttons left out,
            // as they stand clear of the plants)
            map->getUiNode()->setVisible(false);
            director->redrawScene();
            std::vector<unsigned char> rgba;
            EXPECT_TRUE(view()->readPixels(rgba));
            map->getUiNode()->setVisible(true);
            director->redrawScene();
            ASSERT_EQ(rgba.size(), static_cast<size_t>(px.width) * px.height * 4);
            const int band = std::max(4, px.height / 40);
            // (the foot's rounded ends, a few pixels each, are left out)
            const int margin = std::max(3, (right - left) / 10);
            int sea = 0, looked = 0;
            for (int y = bottom - band; y <= bottom; ++y)
                for (int x = left + margin; x <= right - margin; ++x) {
                    ++looked;
                    sea += isSea(&rgba[(static_cast<size_t>(y) * px.width + x) * 4]);
                }
            EXPECT_EQ(sea, 0) << "area " << area << ": the plant at x " << left << " to " << right
                              << " shows the sea in " << sea << " of the " << looked << " pixels along its foot";
        }
    });
    EXPECT_GE(plants, 4) << "corner plants seen";
}

// The droids search, and the zombies they find stand, at spots drawn
// anywhere in their area's box: all of that box lies on the area's island,
// its corners too, never on the sea.
TEST_P(WorldMapScenery, EveryAreasSearchBoxLiesOnItsIsland) {
    WorldMap* map = openMapPastItsTalk();
    ASSERT_NE(map, nullptr);
    walkAreas(map, [&](int area) {
        const std::vector<unsigned char> rgba = backgroundFrame(map);
        const Size frame = view()->getFrameSize();
        const int width = static_cast<int>(frame.width), height = static_cast<int>(frame.height);
        ASSERT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4);
        const Rect box = map->getAreaRect(area);
        for (int i = 0; i <= 4; ++i)
            for (int j = 0; j <= 2; ++j) {
                const Vec2 spot(box.getMinX() + box.size.width * i / 4, box.getMinY() + box.size.height * j / 2);
                const Vec2 onScreen = map->getMapObjectsHolder()->convertToWorldSpace(spot);
                const Rect pixel = viewRect(Rect(onScreen, Size(0, 0)));
                const int x = static_cast<int>(pixel.getMinX()), y = static_cast<int>(pixel.getMinY());
                if (x < 0 || y < 0 || x >= width || y >= height) {
                    ADD_FAILURE() << "area " << area << ": the spot " << spot.x << ", " << spot.y
                                  << " of its box is off the screen";
                    continue;
                }
                const unsigned char* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
                // the sea and its shallows are blue; sand, grass and snow not
                const bool sea = p[2] - p[0] > 60 && p[2] >= p[1];
                EXPECT_FALSE(sea) << "area " << area << ": the spot " << spot.x << ", " << spot.y
                                  << " of its box (on the screen " << onScreen.x << ", " << onScreen.y
                                  << ") lies on the sea, colour " << int(p[0]) << ", " << int(p[1]) << ", "
                                  << int(p[2]);
            }
    });
}

INSTANTIATE_TEST_SUITE_P(Sizes, WorldMapScenery, testing::ValuesIn(kSizes), sizeName);

} // namespace
} // namespace gx::test
