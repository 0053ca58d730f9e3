// The beach's and the lagoon's palms and the cage ship as a player sees them
// a second after a level's start (as --level opens it): a palm standing
// behind the ship's hull shows its crown under the hull, so that its trunk
// does not read as a pole holding the ship up.

#include <gtest/gtest.h>

#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "game/level/play/GameScene.h"
#include "game/level/themes/Catch_beach.h"
#include "game/level/themes/Catch_lagoon.h"
#include "game/world/objects/CageShip.h"
#include "ProgramTestSupport.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace gx::test {
namespace {

class PalmsBehindTheShip : public ProgramTest {
protected:
    GameScene* scene() const { return dynamic_cast<GameScene*>(runningScene()); }

    // A node's content rectangle on the screen, in design points (y up).
    static Rect onScreen(const Node* node) {
        const Size size = node->getContentSize();
        const Vec2 a = node->convertToWorldSpace(Vec2(0, 0));
        const Vec2 b = node->convertToWorldSpace(Vec2(size.width, size.height));
        return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
    }
};

// Where a palm's trunk rises behind the hull's picture, the trunk's top (the
// crown's foot) lies under the hull by half the crown's height or more: the
// hub and the lower fronds show. Where the palms and the ship stand is drawn
// at random, so each level and window is launched with a dozen seeds; with
// about one in three of them a palm's trunk ran up to within 35 points of
// the hull's bottom or into it, its crown hidden behind the hull but for
// its hub.
TEST_F(PalmsBehindTheShip, OnTheBeachAPalmBehindTheHoveringShipShowsItsCrownUnderTheHull) {
    const struct {
        int level, width, height;
    } cases[] = {{29, 1136, 640}, {40, 1136, 640}, {29, 800, 600}, {40, 800, 600}};
    const char* seeds[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"};
    setLaunchLevel(29);
    ASSERT_TRUE(launch());
    int behind = 0;
    for (const auto& c : cases)
        for (const char* s : seeds) {
            SCOPED_TRACE("level " + std::to_string(c.level) + " at " + std::to_string(c.width) + "x" +
                         std::to_string(c.height) + ", seed " + s);
            const ScopedLaunchSeed seed(s);
            setLaunchSize(c.width, c.height);
            setLaunchLevel(c.level);
            ASSERT_TRUE(restartProgram());
            ASSERT_TRUE(runUntil([this] { return scene() && scene()->getLevel(); }, 60)) << "the level never opened";
            // the ship waits at its hover point from the level's first frames
            runSeconds(1);
            auto* beach = dynamic_cast<Catch_beach*>(scene()->getLevel().get());
            ASSERT_NE(beach, nullptr) << "the level did not open as the beach";
            ASSERT_TRUE(beach->_cageShip && beach->_cageShip->_base && beach->_palmRoot);
            const Rect hull = onScreen(beach->_cageShip->_base.get());
            for (const Node* palm : beach->_palmRoot->getChildren()) {
                const auto trunks = spritesShowing(palm, "beach_palm_bottom.png");
                ASSERT_EQ(trunks.size(), 1u);
                const Sprite* trunk = trunks.front();
                const Vec2 top =
                    trunk->convertToWorldSpace(Vec2(trunk->getContentSize().width / 2, trunk->getContentSize().height));
                if (top.x < hull.getMinX() || top.x > hull.getMaxX()) continue;
                ++behind;
                const Sprite* crown = nullptr;
                for (const Node* part : palm->getChildren())
                    if (part != trunk) crown = dynamic_cast<const Sprite*>(part);
                ASSERT_NE(crown, nullptr);
                const float crownHeight = onScreen(crown).size.height;
                EXPECT_LE(top.y + crownHeight / 2, hull.getMinY())
                    << "a trunk at x " << top.x << " ends at y " << top.y << ", its crown " << crownHeight
                    << " high, under the hull from y " << hull.getMinY();
            }
        }
    EXPECT_GE(behind, 8) << "too few palms behind the hull to show anything";
}

// Where a palm's trunk rises behind the hull's picture (its top, where it
// meets the crown, between the hull's sides), the crown's middle lies under
// the hull: the hub and the lower fronds show. A palm's picture is 200 by
// 400 points, its trunk meeting the crown 124 from its left and 338 up, its
// crown from 326 to 375 up. Where the palms stand is drawn at random, so
// level 80 (palms on the dry land the level starts on) is launched with
// eight seeds in each window; with about half of them a trunk ran up
// behind the hull to its top, the crown hidden behind it.
TEST_F(PalmsBehindTheShip, InTheLagoonNoPalmRisesBehindTheHoveringShipWithItsCrownHidden) {
    const struct { int width, height; } windows[] = {{1136, 640}, {800, 600}};
    const char* seeds[] = {"1", "2", "3", "4", "5", "6", "7", "8"};
    setLaunchLevel(80);
    ASSERT_TRUE(launch());
    int inSight = 0;
    for (const auto& w : windows)
        for (const char* s : seeds) {
            SCOPED_TRACE(std::to_string(w.width) + "x" + std::to_string(w.height) + ", seed " + s);
            const ScopedLaunchSeed seed(s);
            setLaunchSize(w.width, w.height);
            setLaunchLevel(80);
            ASSERT_TRUE(restartProgram());
            ASSERT_TRUE(runUntil([this] { return scene() && scene()->getLevel(); }, 60)) << "the level never opened";
            runSeconds(1);
            auto* lagoon = dynamic_cast<Catch_lagoon*>(scene()->getLevel().get());
            ASSERT_NE(lagoon, nullptr) << "the level did not open as the lagoon";
            ASSERT_TRUE(lagoon->_cageShip && lagoon->_cageShip->_base && lagoon->_backgroundNode);
            const Rect hull = onScreen(lagoon->_cageShip->_base.get());
            const Size screen = Director::getInstance()->getWinSize();
            for (const char* frame : {"lagoon_palm_1.png", "lagoon_palm_2.png"})
                for (const Sprite* palm : spritesShowing(lagoon->_backgroundNode.get(), frame)) {
                    if (!palm->isVisible() || !palm->getParent() || !palm->getParent()->isVisible()) continue;
                    const Vec2 top = palm->convertToWorldSpace(Vec2(124, 338));
                    if (top.x < 0 || top.x > screen.width) continue;
                    ++inSight;
                    if (top.x < hull.getMinX() || top.x > hull.getMaxX()) continue;
                    const float crownMiddle = palm->convertToWorldSpace(Vec2(100, 350)).y;
                    EXPECT_LE(crownMiddle, hull.getMinY())
                        << "a trunk at x " << top.x << " rises behind the hull, its crown's middle at y " << crownMiddle
                        << ", the hull from y " << hull.getMinY();
                }
        }
    EXPECT_GE(inSight, 16) << "too few palms in sight to show anything";
}

} // namespace
} // namespace gx::test
