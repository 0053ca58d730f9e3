// The pieces of a level meet as a place would, looked at as a player sees a
// level opened straight (as --level opens it), a few seconds after its
// start: the cage ship hovers in the picture, not above the screen's top
// edge; in the city no lamp post's head peeps over a roof and no corner of
// the screen shows the city ending in mist; the lagoon's water has a moving
// surface, not a ruler-straight top edge.

#include <gtest/gtest.h>

#include "engine/platform/linux/GLViewImpl.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/level/hud/Controls.h"
#include "game/level/hud/GameplayProgressBar.h"
#include "game/ui/widgets/CurrencyIndicator.h"
#include "game/level/play/CatchLevel.h"
#include "game/level/play/GameScene.h"
#include "game/level/themes/Catch_city.h"
#include "game/level/themes/Catch_lagoon.h"
#include "game/world/objects/CageShip.h"
#include "ProgramTestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace gx::test {
namespace {

class LevelPiecesFit : public ProgramTest {
protected:
    GameScene* scene() const { return dynamic_cast<GameScene*>(runningScene()); }

    // Opens the level straight and lets `seconds` of play pass with the
    // player standing where the ship let him go; null when it never opened.
    CatchLevel* openLevel(int number, bool first, double seconds) {
        setLaunchLevel(number);
        if (!(first ? launch() : restartProgram())) return nullptr;
        if (!runUntil([this] { return scene() != nullptr && scene()->getLevel() != nullptr; }, 60)) return nullptr;
        runSeconds(seconds);
        return scene() ? scene()->getLevel().get() : nullptr;
    }

    // A node's content rectangle on the screen, in design points (y up).
    static Rect onScreen(const Node* node) {
        const Size size = node->getContentSize();
        const Vec2 a = node->convertToWorldSpace(Vec2(0, 0));
        const Vec2 b = node->convertToWorldSpace(Vec2(size.width, size.height));
        return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
    }

    static Rect screen() {
        const Size win = Director::getInstance()->getWinSize();
        return Rect(0, 0, win.width, win.height);
    }

    // The sprites under `node` (at any depth) that show the frame.
    static std::vector<const Sprite*> spritesShowing(const Node* node, const std::string& frame) {
        std::vector<const Sprite*> found;
        SpriteFrame* wanted = SpriteFrameCache::getInstance()->getSpriteFrameByName(frame);
        if (!node || !wanted) return found;
        std::vector<const Node*> open{node};
        while (!open.empty()) {
            const Node* n = open.back();
            open.pop_back();
            for (const Node* child : n->getChildren()) {
                if (auto* sprite = dynamic_cast<const Sprite*>(child); sprite && sprite->isFrameDisplayed(wanted))
                    found.push_back(sprite);
                open.push_back(child);
            }
        }
        return found;
    }

    // The pixel row (from the top) of a level point on the screen.
    int screenRow(const Node* level, const Vec2& point) const {
        const Vec2 ui = director->convertToUI(level->convertToWorldSpace(point));
        const GLView* glView = director->getOpenGLView();
        return static_cast<int>(ui.y * glView->getScaleY() + glView->getViewPortRect().origin.y);
    }
};

// The idle ship hovers some 400 points over the player with its cage under
// its hull: framed at 55 % of the screen's height the player left the hull
// above the top edge (in the snow only the motor's flame showed). Every
// theme: nine tenths of the hull's
// picture are on the screen. In a wide window none of it lies under the
// head-up display's top row (the pause button's touch square, the zombie
// counter, the coins and diamonds), where the counter's digits or the
// button would be read over the cage. (A 4:3 window leaves too little room
// over the player for the hull under that row, and the ship beside the
// player may reach past its side: there nine tenths of the hull's height
// are on the screen.)
TEST_F(LevelPiecesFit, TheCageShipIsInThePictureClearOfTheHudAtALevelsStart) {
    const struct {
        int level;
        int width, height;
        bool clearOfTheHud;
    } cases[] = {
        {2, 1136, 640, true},   {29, 1136, 640, true}, {66, 1136, 640, true}, {93, 1136, 640, true},
        {125, 1136, 640, true}, {2, 800, 600, false},  {66, 800, 600, false}, {125, 800, 600, false},
    };
    bool first = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " at " + std::to_string(c.width) + "x" + std::to_string(c.height));
        setLaunchSize(c.width, c.height);
        CatchLevel* level = openLevel(c.level, first, 5);
        first = false;
        ASSERT_NE(level, nullptr) << "the level never opened";
        ASSERT_NE(level->_cageShip, nullptr);
        ASSERT_NE(level->_cageShip->_base, nullptr);
        const Rect hull = onScreen(level->_cageShip->_base.get());
        ASSERT_GT(hull.size.width * hull.size.height, 0);
        const Rect view = screen();
        const float w =
            std::max(0.0f, std::min(hull.getMaxX(), view.getMaxX()) - std::max(hull.getMinX(), view.getMinX()));
        const float h =
            std::max(0.0f, std::min(hull.getMaxY(), view.getMaxY()) - std::max(hull.getMinY(), view.getMinY()));
        const std::string where = "the hull spans x " + std::to_string(hull.getMinX()) + " to " +
                                  std::to_string(hull.getMaxX()) + " and y " + std::to_string(hull.getMinY()) + " to " +
                                  std::to_string(hull.getMaxY());
        if (!c.clearOfTheHud) {
            // Beside the player the hull may reach past a side of the
            // narrow view (the view does not lean sideways): its height is
            // what must be on the screen.
            EXPECT_GE(h / hull.size.height, 0.9f) << where;
            continue;
        }
        EXPECT_GE(w * h / (hull.size.width * hull.size.height), 0.9f) << where;
        Controls* hud = scene()->getControls().get();
        ASSERT_NE(hud, nullptr);
        const struct {
            const char* name;
            Rect box;
        } pieces[] = {
            {"the pause button", hud->getTouchArea(Controls::kAreaPause)},
            {"the zombie counter", drawnBox(hud->getObjectivesBar())},
            {"the coins and diamonds", drawnBox(hud->getCurrencyIndicator())},
        };
        for (const auto& piece : pieces) {
            const Rect box = piece.box;
            if (box.size.width <= 0 || box.size.height <= 0) continue;
            EXPECT_FALSE(hull.intersectsRect(box))
                << piece.name << " at x " << box.getMinX() << " to " << box.getMaxX() << ", y " << box.getMinY()
                << " to " << box.getMaxY() << " over the hull at x " << hull.getMinX() << " to " << hull.getMaxX()
                << ", y " << hull.getMinY() << " to " << hull.getMaxY();
        }
    }
}

// The city's lamp posts stand in the street between the buildings: their
// heads stay under the lowest roofs (y 0) instead of peeping over a roof's
// edge like lit arches sunk into it. Past the outermost roofs a lower
// building across an alley fills the view, and one stands set back in each
// wide gap between the roofs: along the screen's bottom only the alleys
// show the street's mist, not the city ending in it.
TEST_F(LevelPiecesFit, TheCitysStreetsStayBelowItsRoofsAndItsEndsAreBuilt) {
    bool first = true;
    for (const int number : {125, 126, 133, 145}) {
        SCOPED_TRACE(number);
        auto* city = dynamic_cast<Catch_city*>(openLevel(number, first, 5));
        first = false;
        ASSERT_NE(city, nullptr) << "the level did not open as the city";

        const std::vector<const Sprite*> lamps = spritesShowing(city->_lanternLayer.get(), "city_bg_lamp.png");
        ASSERT_FALSE(lamps.empty());
        for (const Sprite* lamp : lamps) {
            const Rect r = onScreen(lamp);
            const float head = city->convertToNodeSpace(Vec2(r.getMidX(), r.getMaxY())).y;
            EXPECT_LT(head, 0) << "a lamp post's head over the roofs, at level x "
                               << city->convertToNodeSpace(Vec2(r.getMidX(), r.getMaxY())).x;
        }

        const std::vector<const Sprite*> facades = spritesShowing(city->_backgroundNode.get(), "city_ground_color.png");
        const Rect view = screen();
        auto covered = [&](const Vec2& point) {
            return std::any_of(facades.begin(), facades.end(), [&](const Sprite* facade) {
                return facade->isVisible() && onScreen(facade).containsPoint(point);
            });
        };
        // Along the screen's bottom row only the alleys between buildings
        // may show the street's mist: most of each sixth is a facade.
        for (int sixth = 0; sixth < 6; ++sixth) {
            int over = 0, all = 0;
            for (float x = view.size.width * sixth / 6 + 2; x < view.size.width * (sixth + 1) / 6; x += 4, ++all)
                over += covered(Vec2(x, 4)) ? 1 : 0;
            EXPECT_GE(over * 10, all * 6)
                << "mist under the sixth " << sixth << " of the screen's bottom, from level x "
                << city->convertToNodeSpace(Vec2(view.size.width * sixth / 6, 4)).x;
        }
        // Lower than the roofs beside them.
        bool neighbours = false;
        for (const Sprite* facade : facades) {
            if (facade->getName() != "neighbour facade") continue;
            neighbours = true;
            const float left = facade->getPositionX() - Catch_city::kNeighbourAlley - 1;
            const float right = facade->getPositionX() + facade->getContentSize().width * facade->getScaleX() +
                                Catch_city::kNeighbourAlley + 1;
            const float beside =
                std::max(city->groundPointAtX(Vec2(left, 0)).y, city->groundPointAtX(Vec2(right, 0)).y);
            EXPECT_LE(facade->getPositionY(), beside - Catch_city::kNeighbourRoofDrop + 0.01f);
        }
        EXPECT_TRUE(neighbours);
    }
}

// The lagoon's water seen from the shore where level 66 starts: along the
// water line, over the open water, the topmost pixel of the water's colour
// rides up and down (a surface with waves and a light crest), where it was
// one ruler-straight row, the edge of the deep water's picture.
TEST_F(LevelPiecesFit, TheLagoonsWaterHasAMovingSurface) {
    auto* lagoon = dynamic_cast<Catch_lagoon*>(openLevel(66, true, 3));
    ASSERT_NE(lagoon, nullptr) << "level 66 did not open as the lagoon";
    int width = 0, height = 0;
    const std::vector<unsigned char> rgba = readFrame(&width, &height);
    ASSERT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4);
    const int line = screenRow(lagoon, Vec2(0, lagoon->_waterLevelY));
    ASSERT_GT(line, 30);
    ASSERT_LT(line, height - 30);
    // The lagoon's water below its line: (72, 170, 186).
    auto isWater = [&](int x, int y) {
        const unsigned char* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
        return std::abs(p[0] - 72) + std::abs(p[1] - 170) + std::abs(p[2] - 186) < 24;
    };
    std::vector<int> tops;
    for (int x = 0; x < width; x += 4) {
        // Open water: the water's colour from just over the line down 40
        // rows, so the shore and whatever stands in the water are left out.
        bool open = true;
        for (int y = line + 4; y < line + 40 && open; ++y) open = isWater(x, y);
        if (!open) continue;
        int top = line + 4;
        while (top > line - 30 && isWater(x, top - 1)) --top;
        tops.push_back(top);
    }
    ASSERT_GE(tops.size(), 40u) << "too little open water in view";
    const auto [low, high] = std::minmax_element(tops.begin(), tops.end());
    EXPECT_GE(*high - *low, 3) << "the water's top is one straight row at " << *low;
    EXPECT_LT(*low, line) << "the surface stands over the water line";
}

} // namespace
} // namespace gx::test
