// The pieces of a level meet as a place would, looked at as a player sees a
// level opened straight (as --level opens it), a few seconds after its
// start: the cage ship hovers in the picture, not above the screen's top
// edge; in the city no lamp post's head peeps over a roof and no corner of
// the screen shows the city ending in mist, and the roof the player walks
// on shows its top behind its rim; the lagoon's water has a moving surface,
// not a ruler-straight top edge, its houses stand on stilts and its docks
// on posts down to the ground, and what lies under its water line is seen
// through the water.

#include <gtest/gtest.h>

#include <cstdio>

#include "engine/platform/linux/GLViewImpl.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/level/hud/Controls.h"
#include "game/level/hud/GameplayProgressBar.h"
#include "game/ui/widgets/CurrencyIndicator.h"
#include "game/level/play/CatchLevel.h"
#include "game/level/play/GameScene.h"
#include "game/level/themes/BeachSnowLevel.h"
#include "game/level/themes/Catch_beach.h"
#include "game/level/themes/Catch_city.h"
#include "game/level/themes/Catch_lagoon.h"
#include "game/level/themes/SceneryMeshes.h"
#include "game/world/actors/Player.h"
#include "game/world/level/PhysicsUtils.h"
#include "game/world/level/RayCastCallbackForGroundOnly.h"
#include "game/world/objects/CageShip.h"
#include "game/world/objects/LevelActionArea.h"
#include "game/world/stage/FrontGraphicsHolder.h"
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

    // The share of a screen box that lies on the screen.
    static float shareOnScreen(const Rect& box) {
        const Rect view = screen();
        const float w =
            std::max(0.0f, std::min(box.getMaxX(), view.getMaxX()) - std::max(box.getMinX(), view.getMinX()));
        const float h =
            std::max(0.0f, std::min(box.getMaxY(), view.getMaxY()) - std::max(box.getMinY(), view.getMinY()));
        return w * h / (box.size.width * box.size.height);
    }

    // The pixel row (from the top) of a level point on the screen.
    int screenRow(const Node* level, const Vec2& point) const {
        const Vec2 ui = director->convertToUI(level->convertToWorldSpace(point));
        const GLView* glView = director->getOpenGLView();
        return static_cast<int>(ui.y * glView->getScaleY() + glView->getViewPortRect().origin.y);
    }

    // The pixel column (from the left) of a level point on the screen.
    int screenColumn(const Node* level, const Vec2& point) const {
        const Vec2 ui = director->convertToUI(level->convertToWorldSpace(point));
        const GLView* glView = director->getOpenGLView();
        return static_cast<int>(ui.x * glView->getScaleX() + glView->getViewPortRect().origin.x);
    }
    // The idle ship's hull has nine tenths of its picture on the screen and
    // none of it under the HUD's top row (the pause button's touch square,
    // the zombie counter, the coins and diamonds), and the hunter is well in
    // the picture: his whole body on the screen, a tenth of its width or
    // more from either side.
    void expectShipShownClearOfTheHud(CatchLevel* level) {
        // What is hunted comes first: where the view stands lifted to show
        // a hole, a zombie or the ground under them over the bottom
        // buttons, or leans less toward the ship so as not to bring them
        // under the buttons, the ship may hover over the screen's top.
        if (scene()->getViewLift() > 1 || scene()->isShipLeanHeld()) {
            std::printf("the view is lifted by %.0f points%s: the ship is not looked at\n", scene()->getViewLift(),
                        scene()->isShipLeanHeld() ? " and leans less toward it" : "");
            return;
        }
        ASSERT_NE(level->_cageShip, nullptr);
        ASSERT_NE(level->_cageShip->_base, nullptr);
        const Rect hull = onScreen(level->_cageShip->_base.get());
        ASSERT_GT(hull.size.width * hull.size.height, 0);
        const Rect view = screen();
        EXPECT_GE(shareOnScreen(hull), 0.9f) << "the hull spans x " << hull.getMinX() << " to " << hull.getMaxX()
                                             << " and y " << hull.getMinY() << " to " << hull.getMaxY();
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
        const auto player = scene()->getPlayer();
        ASSERT_TRUE(player && player->getParent());
        Rect body = player->_bodyBounds;
        body.origin += player->getPosition();
        const Rect hunter = screenBox(player->getParent(), body);
        EXPECT_GE(hunter.getMinX(), 0.1f * view.size.width) << "the hunter at the screen's left side";
        EXPECT_LE(hunter.getMaxX(), 0.9f * view.size.width) << "the hunter at the screen's right side";
        EXPECT_GE(hunter.getMinY(), 0.0f) << "the hunter's feet under the screen";
        EXPECT_LE(hunter.getMaxY(), view.size.height) << "the hunter's head over the screen";
    }
};

// The idle ship hovers some 400 points over the player with its cage under
// its hull: framed at 55 % of the screen's height the player left the hull
// above the top edge (in the snow only the motor's flame showed). Every
// theme, in a wide window and in a 4:3 one: nine tenths of the hull's
// picture are on the screen, and none of it lies under the head-up
// display's top row (the pause button's touch square, the zombie counter,
// the coins and diamonds), where the counter's digits or the button would
// be read over the cage. A 4:3 window leaves too little room over the
// player to bring the hull under that row by looking up alone: the view
// looks aside too. The hunter stays well in the picture: his whole body on
// the screen, a tenth of its width or more from either side.
TEST_F(LevelPiecesFit, TheCageShipIsInThePictureClearOfTheHudAtALevelsStart) {
    const struct {
        int level;
        int width, height;
    } cases[] = {
        {2, 1136, 640}, {29, 1136, 640}, {66, 1136, 640}, {93, 1136, 640}, {125, 1136, 640},
        {2, 800, 600},  {29, 800, 600},  {66, 800, 600},  {125, 800, 600},
    };
    bool first = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " at " + std::to_string(c.width) + "x" + std::to_string(c.height));
        setLaunchSize(c.width, c.height);
        CatchLevel* level = openLevel(c.level, first, 5);
        first = false;
        ASSERT_NE(level, nullptr) << "the level never opened";
        expectShipShownClearOfTheHud(level);
    }
}

// The ship hovers its fixed height over the highest thing under it, and in
// the city that can be a flying billboard the hunter lands on: the hull
// then hovers over the level's top, where the view stopped, and of the ship
// only a strip of keel showed at the screen's top edge, read as a piece of
// the HUD. The view rises over the level's top as far as it takes to show
// the hull whole under the HUD's row, in a wide window and a 4:3 one. The
// launches keep the seed with which level 129 puts the billboard under the
// ship.
TEST_F(LevelPiecesFit, AShipHoveringOverTheLevelsTopIsShownWhole) {
    const ScopedLaunchSeed seed("2");
    const struct { int width, height; } sizes[] = {{1136, 640}, {1024, 768}};
    bool first = true;
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        setLaunchSize(size.width, size.height);
        CatchLevel* level = openLevel(129, first, 7);
        first = false;
        ASSERT_NE(level, nullptr) << "the level never opened";
        ASSERT_NE(level->_cageShip, nullptr);
        // The case this guards: the hull's top over the level's.
        ASSERT_GT(level->_cageShip->getPositionY(), level->getLevelMax().y);
        expectShipShownClearOfTheHud(level);
    }
}

// Where the ship hovers too high over the player for any lean to show its
// hull clear of the HUD's top row (the city's roofs of level 147, the
// lagoon's shore of levels 75 and 86), the view does not climb to show a
// strip of it: it keeps the player framed as the look-ahead places him, the
// point his body height under his position at the screen ratio's share of
// the height (moved toward the look-ahead point by seven tenths of the way
// as far as the look-ahead has taken over), and of the ship's hull with all
// it carries (motor, flame, door) either nothing shows or a good part, three
// tenths or more: never an engine's lone flame beside the counter. Looked
// at over six seconds once the ship has climbed to its height, as it sways.
// Where the player starts, and so how high the ship hovers over him, is
// drawn at random: the launches keep one seed, with which the ship over
// level 86 hovers just too high (the view climbed 170 points, and showed a
// strip of the hull's bottom beside the counter).
TEST_F(LevelPiecesFit, WhereTheHullCannotShowClearTheViewKeepsThePlayersFraming) {
    const ScopedLaunchSeed seed("2");
    bool first = true;
    for (const int number : {147, 75, 86}) {
        SCOPED_TRACE(number);
        setLaunchSize(1136, 640);
        CatchLevel* level = openLevel(number, first, 8);
        first = false;
        ASSERT_NE(level, nullptr) << "the level never opened";
        ASSERT_NE(level->_cageShip, nullptr);
        ASSERT_NE(level->_cageShip->_base, nullptr);
        for (int look = 0; look < 4; ++look) {
            if (look > 0) runSeconds(2);
            SCOPED_TRACE("look " + std::to_string(look));
            const auto player = scene()->getPlayer();
            ASSERT_TRUE(player && player->getParent());
            const Vec2 p = player->getPosition();
            const float blend = scene()->getCameraFocusBlend();
            const Vec2 focus = scene()->getCameraFocus();
            const float framedY = (1 - blend) * (p.y - player->_bodyHeight) + blend * (p.y + 0.7f * (focus.y - p.y));
            // The view's bottom and height in the player's space, as the
            // camera keeps it inside the level's bounds.
            const Node* space = player->getParent();
            const float bottom = space->convertToNodeSpace(Vec2(0, 0)).y;
            const float tall = space->convertToNodeSpace(Vec2(0, screen().size.height)).y - bottom;
            // The view may stand lifted over that framing, so that what is
            // hunted shows over the bottom buttons.
            const float lift = scene()->getViewLift() * tall / screen().size.height;
            const float framed =
                std::min(std::max(framedY - scene()->getPlayerScreenRatio().y * tall, level->getLevelMin().y),
                         level->getLevelMax().y - tall) -
                lift;
            EXPECT_NEAR(bottom, framed, 0.02f * tall) << "the view leans up by " << bottom - framed << " points";

            const Rect hull = drawnBox(level->_cageShip->_base.get());
            ASSERT_GT(hull.size.width * hull.size.height, 0);
            const float shown = shareOnScreen(hull);
            EXPECT_TRUE(shown == 0 || shown >= 0.3f)
                << shown << " of the ship on the screen, its box at x " << hull.getMinX() << " to " << hull.getMaxX()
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

// The roof the player walks on at the start of level 126 is a roof, not the
// top edge of a dark block: just over its line, along its length, its top
// shows, grey gravel going back to a far parapet, where the sky and the
// skyline showed straight over the rim.
TEST_F(LevelPiecesFit, TheCityRoofUnderThePlayerShowsItsTop) {
    auto* city = dynamic_cast<Catch_city*>(openLevel(126, true, 5));
    ASSERT_NE(city, nullptr) << "level 126 did not open as the city";
    const auto player = city->getPlayer();
    ASSERT_NE(player, nullptr);
    const float x0 = player->getPositionX();
    const float roof = city->groundPointAtX(Vec2(x0, 0)).y;
    int width = 0, height = 0;
    const std::vector<unsigned char> rgba = readFrame(&width, &height);
    ASSERT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4);
    // Gravel: a grey, neither dark as the night nor bright as a lit window.
    auto isGravel = [&](int x, int y) {
        const unsigned char* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
        const int lo = std::min({p[0], p[1], p[2]}), hi = std::max({p[0], p[1], p[2]});
        const int mean = (p[0] + p[1] + p[2]) / 3;
        return hi - lo < 30 && mean > 70 && mean < 190;
    };
    int all = 0, gravel = 0;
    for (float x = x0 - 300; x <= x0 + 300; x += 8) {
        // the same roof, away from its ends and the player himself
        if (std::fabs(x - x0) < 60 || city->groundPointAtX(Vec2(x - 40, 0)).y != roof ||
            city->groundPointAtX(Vec2(x + 40, 0)).y != roof)
            continue;
        const int col = screenColumn(city, Vec2(x, roof + 8));
        const int row = screenRow(city, Vec2(x, roof + 8));
        if (col < 0 || col >= width || row < 0 || row >= height) continue;
        ++all;
        gravel += isGravel(col, row) ? 1 : 0;
    }
    ASSERT_GE(all, 20) << "too little of the roof in view";
    EXPECT_GE(gravel * 10, all * 6) << gravel << " of " << all << " points just over the roof line show its top";
}

// Where a roof of level 126 ends in view, the building's corner runs on
// down under its cornice as one wall: from 50 to 76 points under the roof
// line, just inside the side wall's face, the screen shows the wall's own
// colour as it is 110 to 150 points down, not a stub of brick hanging under
// the roof's edge. (The wall is tinted with its building's colour, which
// may itself be reddish: the match with the wall lower down is the test.)
TEST_F(LevelPiecesFit, ARoofsEndInViewStandsOnItsWall) {
    auto* city = dynamic_cast<Catch_city*>(openLevel(126, true, 5));
    ASSERT_NE(city, nullptr) << "level 126 did not open as the city";
    int width = 0, height = 0;
    const std::vector<unsigned char> rgba = readFrame(&width, &height);
    ASSERT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4);
    // The mean colour of the strip inside the wall's face between two
    // depths under the roof line; not whole when part of it is off the
    // screen.
    struct Strip {
        double r = 0, g = 0, b = 0;
        int n = 0;
        bool whole = true;
    };
    auto strip = [&](float x, float side, float roof, float fromDepth, float toDepth) {
        Strip s;
        for (float dx : {2.0f, 4.0f, 6.0f, 8.0f})
            for (float depth = fromDepth; depth <= toDepth; depth += 2) {
                const Vec2 at(x + side * dx, roof - depth);
                const int col = screenColumn(city, at), row = screenRow(city, at);
                if (col < 0 || col >= width || row < 0 || row >= height) {
                    s.whole = false;
                    continue;
                }
                const unsigned char* p = &rgba[(static_cast<size_t>(row) * width + col) * 4];
                s.r += p[0];
                s.g += p[1];
                s.b += p[2];
                ++s.n;
            }
        if (s.n > 0) {
            s.r /= s.n;
            s.g /= s.n;
            s.b /= s.n;
        }
        return s;
    };
    int checked = 0;
    for (const char* size : {"narrow", "wide"})
        for (const char* surface : {"brick", "metal", "garden"})
            for (const Sprite* cap : spritesShowing(city->_groundNode.get(),
                                                    std::string("city_ground_edge_") + size + "_" + surface + ".png")) {
                // the cap's right side is the roof's end; a mirrored cap's
                // roof lies left of it and its wall's face to its right
                const float x = cap->getPositionX(), roof = cap->getPositionY() - 80;
                const float side = cap->getScaleX() < 0 ? 1.0f : -1.0f;
                if (city->groundPointAtX(Vec2(x + side, 0)).y > roof - 160) continue;
                const Strip under = strip(x, side, roof, 50, 76), wall = strip(x, side, roof, 110, 150);
                if (!under.whole || !wall.whole) continue;
                ++checked;
                SCOPED_TRACE("the roof's end at " + std::to_string(x) + ", " + std::to_string(roof));
                EXPECT_NEAR(under.r, wall.r, 16);
                EXPECT_NEAR(under.g, wall.g, 16);
                EXPECT_NEAR(under.b, wall.b, 16);
            }
    EXPECT_GE(checked, 1) << "no roof's end in view, the player at " << city->getPlayer()->getPositionX();
}

// The lagoon's houses stand on stilts over the water. In level 75 both
// stand where the sea floor lies at 400 (the layout's flat ground under
// them): their posts reach down to it and a little into it, not stopping
// short over it or running on past it in front of the ground.
TEST_F(LevelPiecesFit, TheLagoonsHousesStandOnStiltsDownToTheGround) {
    auto* lagoon = dynamic_cast<Catch_lagoon*>(openLevel(75, true, 1));
    ASSERT_NE(lagoon, nullptr) << "level 75 did not open as the lagoon";
    int posts = 0;
    for (const char* frame : {"lagoon_game_house_pillars_200_back.png", "lagoon_game_house_pillars_300_back.png"})
        for (const Sprite* stilts : spritesShowing(lagoon->_levelObjectsNode.get(), frame)) {
            ++posts;
            const Rect r = onScreen(stilts);
            const float foot = lagoon->convertToNodeSpace(Vec2(r.getMidX(), r.getMinY())).y;
            const float top = lagoon->convertToNodeSpace(Vec2(r.getMidX(), r.getMaxY())).y;
            EXPECT_LE(foot, 400.0f) << frame << ": the posts stop over the sea floor";
            EXPECT_GE(foot, 400.0f - 24) << frame << ": the posts run on past the sea floor";
            EXPECT_GT(top, 600.0f) << frame << ": the posts do not reach up to the house's floor";
        }
    EXPECT_EQ(posts, 2) << "one house at each of the layout's two house marks";
}

// The lagoon's stilts go into the ground: in level 75 the sea floor under
// the houses is heaped in dunes, and the posts were drawn whole in front of
// them, their feet over the dunes' face as if pasted on. Under every set of
// posts, in the band from 3 to 15 points under the ground's drawn top, no
// more than 2 columns show the posts' brown (the ground's near face hides
// their feet), while over that top, from 8 to 40 points up, 8 columns or
// more show it (the posts are in sight and stand there).
TEST_F(LevelPiecesFit, TheLagoonsStiltsGoIntoTheGroundUnderThem) {
    auto* lagoon = dynamic_cast<Catch_lagoon*>(openLevel(75, true, 1));
    ASSERT_NE(lagoon, nullptr) << "level 75 did not open as the lagoon";
    int width = 0, height = 0;
    const std::vector<unsigned char> rgba = readFrame(&width, &height);
    ASSERT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4);
    // a post's wood, in the air or dimmed under the water: redder than it
    // is green or blue, where the sand is as green as it is red
    const auto wood = [](const unsigned char* p) { return p[0] > p[1] + 8 && p[0] > p[2] + 20; };
    // how many of the points from `from` to `to` over the ground's drawn
    // top at x show wood, and how many lie on the screen
    const auto woodBetween = [&](float x, float top, float from, float to, int* seen) {
        int found = 0;
        *seen = 0;
        for (float up = from; up <= to; up += 2) {
            const Vec2 at(x, top + up);
            const int col = screenColumn(lagoon, at), row = screenRow(lagoon, at);
            if (col < 0 || col >= width || row < 0 || row >= height) continue;
            ++*seen;
            found += wood(&rgba[(static_cast<size_t>(row) * width + col) * 4]);
        }
        return found;
    };
    const auto front = FrontGraphicsHolder::getInstance();
    ASSERT_NE(front, nullptr);
    std::vector<const Sprite*> all;
    for (const Node* holder : {static_cast<const Node*>(lagoon->_levelObjectsNode.get()),
                               static_cast<const Node*>(front->getLevelForegroundLayer())})
        for (const char* frame : {"lagoon_game_house_pillars_200_back.png", "lagoon_game_house_pillars_300_back.png",
                                  "lagoon_game_house_pillars_200_front.png", "lagoon_game_house_pillars_300_front.png"})
            for (const Sprite* posts : spritesShowing(holder, frame)) all.push_back(posts);
    int sets = 0;
    for (const Sprite* posts : all) {
        const Rect box = onScreen(posts);
        const float left = lagoon->convertToNodeSpace(Vec2(box.getMinX(), 0)).x;
        const float right = lagoon->convertToNodeSpace(Vec2(box.getMaxX(), 0)).x;
        int below = 0, over = 0, columns = 0;
        for (float x = left; x <= right; x += 2) {
            const float top = lagoon->groundTopDrawnAt(x);
            if (std::isnan(top)) continue;
            int seenBelow = 0, seenOver = 0;
            const int inFace = woodBetween(x, top, -15, -3, &seenBelow);
            const int inAir = woodBetween(x, top, 8, 40, &seenOver);
            if (seenBelow < 7 || seenOver < 17) continue;
            ++columns;
            below += inFace * 2 >= seenBelow;
            over += inAir * 2 >= seenOver;
        }
        if (columns < 40) continue;
        ++sets;
        SCOPED_TRACE("the posts over x " + std::to_string(static_cast<int>(left)) + " to " +
                     std::to_string(static_cast<int>(right)));
        EXPECT_LE(below, 2) << below << " of " << columns << " columns show the posts over the ground's face";
        EXPECT_GE(over, 8) << "only " << over << " of " << columns << " columns show the posts over the ground";
    }
    EXPECT_GE(sets, 1) << "no house's posts in sight";
}

// A lagoon dock is laid at the dry land's height and runs on over a shore's
// slope: in level 80 (the launch's seed keeps its first dock) the right
// stairs of the dock over the dip hung in the air with the sky under them.
// Under each deck, 50 points in from its ends, and under the right stairs'
// outer foot (60 points out, 36 under the deck, for the stairs by the
// shore's landing line), the screen shows either the ground reaching up to
// it or a post of wood from it down to the ground or into the water, never
// the sky; in the water the post shows under the water's line, where the
// stairs stood on nothing.
TEST_F(LevelPiecesFit, TheLagoonsDocksStandOnTheGroundUnderThem) {
    const ScopedLaunchSeed seed("1");
    auto* lagoon = dynamic_cast<Catch_lagoon*>(openLevel(80, true, 3));
    ASSERT_NE(lagoon, nullptr) << "level 80 did not open as the lagoon";
    ASSERT_FALSE(lagoon->_docks.empty()) << "the seed kept no dock";
    int width = 0, height = 0;
    const std::vector<unsigned char> rgba = readFrame(&width, &height);
    ASSERT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4);
    auto pixel = [&](const Vec2& at) -> const unsigned char* {
        const int col = screenColumn(lagoon, at), row = screenRow(lagoon, at);
        if (col < 0 || col >= width || row < 0 || row >= height) return nullptr;
        return &rgba[(static_cast<size_t>(row) * width + col) * 4];
    };
    auto wood = [](const unsigned char* p) { return p[0] < 170 && p[0] > p[2] + 30 && p[0] > p[1] + 15; };
    auto ground = [](const unsigned char* p) {
        const bool grass = p[1] > p[0] + 40 && p[1] > p[2] + 20;
        const bool sand = p[0] >= 170 && p[0] > p[2] + 50;
        return grass || sand;
    };
    // the water's surface, which stands a few points over its line
    const float water = lagoon->_waterLevelY;
    auto inWater = [&](const unsigned char* p, float y) {
        return y <= water + 10 && std::abs(p[0] - 72) + std::abs(p[1] - 170) + std::abs(p[2] - 186) < 40;
    };
    // Into the water: 6 points under its line the column shows something
    // other than the water 25 points further out.
    auto standsInWater = [&](float x, float out) {
        const unsigned char* at = pixel(Vec2(x, water - 6));
        const unsigned char* beside = pixel(Vec2(x + out, water - 6));
        if (!at || !beside) return;
        const int apart = std::abs(at[0] - beside[0]) + std::abs(at[1] - beside[1]) + std::abs(at[2] - beside[2]);
        EXPECT_GT(apart, 30) << "it stands in the water on nothing";
    };
    int posts = 0, looked = 0;
    auto standsOn = [&](float x, float foot) {
        SCOPED_TRACE("under x " + std::to_string(static_cast<int>(x)) + " from " + std::to_string(foot));
        float y = foot - 2;
        const unsigned char* p = pixel(Vec2(x, y));
        if (!p) return;
        ++looked;
        if (ground(p)) return;
        if (inWater(p, y)) {
            ++posts;
            standsInWater(x, 25);
            return;
        }
        EXPECT_TRUE(wood(p)) << "nothing under it: (" << int(p[0]) << ", " << int(p[1]) << ", " << int(p[2]) << ")";
        if (!wood(p)) return;
        ++posts;
        while ((p = pixel(Vec2(x, y - 1))) && wood(p)) --y;
        // where the wood ends, the ground or the water within 4 points
        bool reaches = false;
        for (float below = 1; below <= 4 && !reaches; ++below)
            if (const unsigned char* q = pixel(Vec2(x, y - below))) reaches = ground(q) || inWater(q, y - below);
        EXPECT_TRUE(reaches || y <= water) << "the post ends at " << y << " over the ground";
        if (y <= water + 10 && !reaches) standsInWater(x, 25);
    };
    for (const auto& dock : lagoon->_docks) {
        const float top = dock->start.y;
        for (float x = dock->start.x; x + 150 <= dock->end.x; x += 200) {
            standsOn(x + 50, top);
            standsOn(x + 150, top);
        }
        bool near = false;
        for (const auto& area : lagoon->_actionAreas)
            near = near || (area && std::fabs(area->rect.origin.x - dock->end.x) < 210);
        standsOn(dock->end.x + (near ? 60.0f : 31.0f), top - (near ? 36.0f : 25.0f));
    }
    EXPECT_GT(looked, 2) << "too little of the docks in view";
    EXPECT_GT(posts, 0) << "no dock in view runs over lower ground";
}

// Under the lagoon's water line the player, the sea floor and what stands
// on it are seen through the water: a veil of the water's blue lies over
// them, clear just under the surface's troughs and at the surface itself,
// where level 88's player stood bright and dry on a lawn before the
// water's picture.
TEST_F(LevelPiecesFit, WhatLiesUnderTheLagoonsWaterLineIsSeenThroughTheWater) {
    auto* lagoon = dynamic_cast<Catch_lagoon*>(openLevel(88, true, 3));
    ASSERT_NE(lagoon, nullptr) << "level 88 did not open as the lagoon";
    const auto player = lagoon->getPlayer();
    ASSERT_NE(player, nullptr);
    const Vec2 at = player->getPosition() + Vec2(0, 20);
    ASSERT_LT(at.y, lagoon->_waterLevelY - 100) << "the player starts under the water";
    const auto front = FrontGraphicsHolder::getInstance();
    ASSERT_NE(front, nullptr);
    ASSERT_NE(front->getLevelForegroundLayer(), nullptr);
    bool seenThrough = false;
    int veils = 0;
    for (const Node* child : front->getLevelForegroundLayer()->getChildren()) {
        const auto* veil = dynamic_cast<const theme::SceneryDrawNode*>(child);
        if (!veil || child->getName() != "water veil" || !child->isVisible()) continue;
        // its slices, two triangles each, in level points
        const V2F_C4B_T2F* vertices = veil->getTriangleVertices();
        for (int q = 0; q + 6 <= veil->getTriangleVertexCount(); q += 6) {
            ++veils;
            float topY = -1e9f, bottomY = 1e9f, topAlpha = 0, bottomAlpha = 0;
            for (int k = q; k < q + 6; ++k) {
                const Vec2 p = lagoon->convertToNodeSpace(veil->convertToWorldSpace(vertices[k].position));
                if (p.y > topY) topY = p.y, topAlpha = vertices[k].color.a;
                if (p.y < bottomY) bottomY = p.y, bottomAlpha = vertices[k].color.a;
            }
            EXPECT_LE(topY, lagoon->_waterLevelY - 20) << "a veil over the water's surface";
            if (at.y < bottomY || at.y > topY) continue;
            // its opacity at the player's depth: from its top's to its foot's
            const float t = (topY - at.y) / std::max(1.0f, topY - bottomY);
            seenThrough = seenThrough || topAlpha + (bottomAlpha - topAlpha) * t >= 64;
        }
    }
    EXPECT_GT(veils, 0) << "no veil of water in front of the level";
    EXPECT_TRUE(seenThrough) << "nothing of the water lies over the player at y " << at.y;
}

// The hunter the cage ship lets go over the beach lands on what is drawn
// there. An element's solid outline once stood as an arch 150 points over
// its foot whatever its picture showed: over the first beach house it stood
// 40 to 50 points above the drawn roof, and in level 61 the hunter came to
// rest on that ledge in the air. A few launches of level 61 (the ship's
// drop and the level's pieces vary with the seed): once he has stood still
// for a second after the ship let him go, the screen a few points under his
// feet shows the level's drawn ground or element, and not the sky or the
// far background behind them: the pixels there change when the level's
// pieces are hidden (at least half of them: where the sand lies over the
// far shore the two may look alike).
TEST_F(LevelPiecesFit, TheHunterTheShipLetsGoOnTheBeachStandsOnWhatIsDrawn) {
    const struct {
        int level;
        const char* seed;
    } cases[] = {{61, "1"}, {61, "2"}, {61, "5"}, {61, "7"}};
    bool first = true;
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + ", seed " + c.seed);
        const ScopedLaunchSeed seed(c.seed);
        auto* level = dynamic_cast<BeachSnowLevel*>(openLevel(c.level, first, 1));
        first = false;
        ASSERT_NE(level, nullptr) << "the level did not open as the beach";
        const auto player = level->getPlayer();
        ASSERT_NE(player, nullptr);
        ASSERT_NE(player->_mainBody, nullptr);
        // Let go, then still for a second.
        float stillFor = 0;
        const bool settled = runGameUntil(
            [&] {
                const bool still = !level->_waitingToReleasePlayer && !player->_inJump &&
                                   player->_mainBody->GetLinearVelocity().Length() < 0.05f;
                stillFor = still ? stillFor + 1.0f / 60 : 0;
                return stillFor >= 1;
            },
            20);
        ASSERT_TRUE(settled) << "the hunter never came to rest after the ship let him go";
        const b2Vec2 body = player->_mainBody->GetPosition();
        const Vec2 feet(body.x * kPointsPerMeter, body.y * kPointsPerMeter + player->_feetY);

        // The screen with the hunter left out, then with the level's own
        // pieces (its ground, its back layer, its elements) hidden too:
        // where they are drawn the two differ.
        player->setVisible(false);
        runFrames(1, 0);
        int width = 0, height = 0;
        const std::vector<unsigned char> shown = readFrame(&width, &height);
        const std::vector<std::shared_ptr<Node>> pieces = {level->_levelObjectsNode, level->_groundLayer,
                                                           level->_backLayer};
        for (const auto& piece : pieces)
            if (piece) piece->setVisible(false);
        runFrames(1, 0);
        const std::vector<unsigned char> behind = readFrame(&width, &height);
        for (const auto& piece : pieces)
            if (piece) piece->setVisible(true);
        player->setVisible(true);
        ASSERT_EQ(shown.size(), static_cast<size_t>(width) * height * 4);
        ASSERT_EQ(behind.size(), shown.size());

        int all = 0, drawn = 0;
        for (float dx = -6; dx <= 6; dx += 3)
            for (float down = 4; down <= 10; down += 3) {
                const int col = screenColumn(level, feet + Vec2(dx, -down));
                const int row = screenRow(level, feet + Vec2(dx, -down));
                if (col < 0 || col >= width || row < 0 || row >= height) continue;
                ++all;
                const size_t at = (static_cast<size_t>(row) * width + col) * 4;
                int difference = 0;
                for (int k = 0; k < 3; ++k) difference += std::abs(shown[at + k] - behind[at + k]);
                drawn += difference > 24 ? 1 : 0;
            }
        ASSERT_GE(all, 10) << "the hunter's feet are off the screen";
        EXPECT_GE(drawn * 2, all) << drawn << " of " << all << " points under the feet at (" << feet.x << ", " << feet.y
                                  << ") show something the level draws";
    }
}

// Level 55 opens on sand 200 points over the ground's line, with a beach
// house at its left end under where the ship came to wait: the ship rose to
// hover its height over the house's roof, over the top of the picture, and
// the player saw the hunter on the sand with no ship anywhere. The ship is
// in the picture at the start, clear of the HUD, in a wide window and in a
// 4:3 one; the launches keep one seed (the house stands there with any).
// On that sand a beach umbrella stands: its pole is seen from the canopy
// down to where it is stuck in the sand, and its foot is on the sand's top
// under it, not in the air over it nor sunk into it.
TEST_F(LevelPiecesFit, LevelFiftyFiveOpensWithTheShipInSightAndItsUmbrellaStuckInTheSand) {
    const ScopedLaunchSeed seed("7");
    const struct { int width, height; } sizes[] = {{1136, 640}, {1024, 768}};
    bool first = true;
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        setLaunchSize(size.width, size.height);
        CatchLevel* level = openLevel(55, first, 5);
        ASSERT_NE(level, nullptr) << "the level never opened";
        expectShipShownClearOfTheHud(level);
        if (!first) continue;
        first = false;

        const auto player = scene()->getPlayer();
        ASSERT_NE(player, nullptr);
        player->setVisible(false);
        runFrames(1, 0);
        int width = 0, height = 0;
        const std::vector<unsigned char> rgba = readFrame(&width, &height);
        player->setVisible(true);
        ASSERT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4);

        int looked = 0;
        for (const Sprite* umbrella : spritesShowing(level->_levelObjectsNode.get(), "beach_game_umbrella_1.png")) {
            const Size size = umbrella->getContentSize();
            const Vec2 foot = level->convertToNodeSpace(umbrella->convertToWorldSpace(Vec2(size.width / 2, 0)));
            const int column = screenColumn(level, foot);
            if (column < 6 || column >= width - 6) continue;
            ++looked;
            SCOPED_TRACE("the umbrella at x " + std::to_string(foot.x));
            RayCastCallbackForGroundOnly ray;
            level->getWorld()->RayCast(&ray, pixelsToMeters(Vec2(foot.x, foot.y + 60)),
                                       pixelsToMeters(Vec2(foot.x, foot.y - 200)));
            ASSERT_NE(ray.fixture, nullptr) << "no ground under the umbrella";
            const float sand = metersToPixels(ray.point.x, ray.point.y).y;
            EXPECT_NEAR(foot.y, sand, 6.0f) << "the umbrella's foot at y " << foot.y << ", the sand's top at " << sand;
            // The pole runs from the heap of sand it is stuck in (some
            // 10 points high) up under the rim's scallops, 28 points over
            // the foot: at each height on the way the screen across it shows
            // its dark ink four points wide or more. A pole two pixels
            // wide was lost against the sand's ridge behind it.
            const float perPoint =
                std::fabs(static_cast<float>(screenRow(level, foot + Vec2(0, 100)) - screenRow(level, foot))) / 100;
            std::string hidden;
            for (float up = 12; up <= 26; up += 2) {
                const int row = screenRow(level, foot + Vec2(0, up));
                if (row < 0 || row >= height) continue;
                // the widest run of dark grey pixels across the pole's
                // middle (not the dark green of a palm's leaves behind)
                const auto isDark = [&](int x) {
                    const unsigned char* px = &rgba[(static_cast<size_t>(row) * width + x) * 4];
                    const int spread = std::max({px[0], px[1], px[2]}) - std::min({px[0], px[1], px[2]});
                    return 0.299 * px[0] + 0.587 * px[1] + 0.114 * px[2] < 90 && spread < 30;
                };
                int dark = 0;
                for (int from = column - 3; from <= column + 3; ++from) {
                    int run = 0;
                    while (from + run < width && isDark(from + run)) ++run;
                    dark = std::max(dark, run);
                }
                if (dark < 4 * perPoint) hidden += " " + std::to_string(static_cast<int>(up));
            }
            EXPECT_TRUE(hidden.empty()) << "the pole does not show at these points over its foot:" << hidden;
        }
        EXPECT_GT(looked, 0) << "no umbrella in the picture";
    }
}

// A beach palm whose trunk stands past the screen's side while its crown
// reaches in showed as a lone frond hanging in from the edge, read as
// nothing. Once the view has come to rest after the level's start (the ship
// has let the hunter go and the view has turned toward the zombies), every
// palm whose crown shows ten points or more on the screen has its trunk on
// the screen too. Levels of the beach that open with palms at the screen's
// sides, with one seed.
TEST_F(LevelPiecesFit, NoBeachPalmHangsInFromTheScreensSideWithoutItsTrunk) {
    const ScopedLaunchSeed seed("7");
    setLaunchSize(1136, 640);
    bool first = true;
    for (const int number : {29, 40, 50}) {
        SCOPED_TRACE(number);
        auto* beach = dynamic_cast<Catch_beach*>(openLevel(number, first, 7));
        first = false;
        ASSERT_NE(beach, nullptr) << "the level did not open as the beach";
        ASSERT_NE(beach->_palmRoot, nullptr);
        const Rect view = screen();
        int shown = 0;
        for (const Node* palm : beach->_palmRoot->getChildren()) {
            if (!palm->isVisible()) continue;
            for (const Node* part : palm->getChildren()) {
                if (part->getAnchorPoint().y != 0) continue; // the trunk hangs from the crown's foot
                const Rect crown = drawnBox(part);
                const float across =
                    std::min(crown.getMaxX(), view.getMaxX()) - std::max(crown.getMinX(), view.getMinX());
                if (across < 10 || crown.getMaxY() < 0 || crown.getMinY() > view.getMaxY()) continue;
                ++shown;
                const float trunk = palm->convertToWorldSpace(Vec2(0, 0)).x;
                EXPECT_TRUE(trunk >= 0 && trunk <= view.getMaxX())
                    << "a crown from x " << crown.getMinX() << " to " << crown.getMaxX()
                    << " on the screen, its trunk at x " << trunk;
            }
        }
        EXPECT_GT(shown, 0) << "no palm in the picture";
    }
}

// A palm on the beach stands on ground a player sees, as a tall tree. For
// every palm whose crown shows in the opening view (once the view has come
// to rest after the ship let the hunter go), its trunk rises 100 points or
// more over the lowest ground in front across its foot (40 points wide; a
// ray down through the level's ground body at the foot's place in the
// level), and where it meets that ground (or its foot, standing higher)
// lies on the screen: the palm stands on the sand with its trunk, its foot
// behind the sand's top at most. On the beach's lowest sand (the ground's
// line), where the trunk rises from behind the sand's far edge, a crown
// whose top stands within 44 pixels of the screen's top has no room to rise
// and is let be. In level 61 a palm behind the slope up to the first cliff
// showed only its crown over the sand, its trunk's top some 20 points over
// the slope; in level 55 crowns peeped over the dune with no trunk at all;
// in level 29 a palm at the water's edge sat its crown on some 40 points of
// trunk, a stubby bush of a tree.
TEST_F(LevelPiecesFit, EveryBeachPalmInSightStandsWithItsFootOnTheSandInFront) {
    const ScopedLaunchSeed seed("7");
    const struct {
        int level, width, height;
    } cases[] = {{61, 1136, 640}, {61, 1024, 768}, {45, 1024, 768}, {55, 1136, 640}, {29, 1136, 640}};
    bool first = true;
    int shown = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " at " + std::to_string(c.width) + "x" +
                     std::to_string(c.height));
        setLaunchSize(c.width, c.height);
        auto* beach = dynamic_cast<Catch_beach*>(openLevel(c.level, first, 7));
        first = false;
        ASSERT_NE(beach, nullptr) << "the level did not open as the beach";
        ASSERT_TRUE(beach->_palmRoot && beach->_world);
        const Rect view = screen();
        for (const Node* palm : beach->_palmRoot->getChildren()) {
            if (!palm->isVisible()) continue;
            const Sprite* trunk = nullptr;
            Rect crown;
            for (const Node* part : palm->getChildren()) {
                if (part->getAnchorPoint().y == 0)
                    crown = drawnBox(part); // the trunk hangs from the crown's foot
                else
                    trunk = dynamic_cast<const Sprite*>(part);
            }
            ASSERT_NE(trunk, nullptr);
            if (!crown.intersectsRect(view)) continue;
            ++shown;
            const Vec2 footOnScreen = trunk->convertToWorldSpace(Vec2(trunk->getContentSize().width / 2, 0));
            const Vec2 topOnScreen =
                trunk->convertToWorldSpace(Vec2(trunk->getContentSize().width / 2, trunk->getContentSize().height));
            const Vec2 foot = beach->convertToNodeSpace(footOnScreen);
            const float top = beach->convertToNodeSpace(topOnScreen).y;
            // looked for from under the level's ceiling, over the highest
            // ground in the level
            float ground = 1e30f;
            for (const float dx : {-20.0f, 0.0f, 20.0f}) {
                RayCastCallbackForGroundOnly ray;
                beach->_world->RayCast(&ray, b2Vec2((foot.x + dx) / kPointsPerMeter, (foot.y + 800) / kPointsPerMeter),
                                       b2Vec2((foot.x + dx) / kPointsPerMeter, (foot.y - 3000) / kPointsPerMeter));
                if (ray.fixture) ground = std::min(ground, ray.point.y * kPointsPerMeter);
            }
            if (ground > 1e29f) {
                ADD_FAILURE() << "a palm's foot at x " << foot.x << " stands over no ground at all";
                continue;
            }
            if (ground < 1 && crown.getMaxY() > view.getMaxY() - 44) continue;
            EXPECT_GE(top - ground, 100) << "a palm at x " << foot.x << " rises " << top - ground
                                         << " points over the ground in front, its crown " << crown.getMinX() << " to "
                                         << crown.getMaxX() << " on the screen";
            const Vec2 meets = beach->convertToWorldSpace(Vec2(foot.x, std::max(foot.y, ground)));
            EXPECT_TRUE(meets.x >= -20 && meets.x <= view.getMaxX() + 20 && meets.y >= 0 && meets.y <= view.getMaxY())
                << "a crown from x " << crown.getMinX() << " to " << crown.getMaxX()
                << " on the screen, its trunk meeting the ground at (" << meets.x << ", " << meets.y << ")";
        }
    }
    EXPECT_GE(shown, 2) << "too few palms in the picture";
}

} // namespace
} // namespace gx::test
