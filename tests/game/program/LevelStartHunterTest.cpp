// The first seconds of a level, looked at as a player sees a level opened
// straight (as --level opens it) with nobody touching the controls: the cage
// ship that brought the hunter waits clear over the ground under it, and the
// hunter it let go stands on the ground outside its hull, in plain view. In
// the snow of level 100 the hull sat on a snow bank with the hunter inside
// its cage (only his cap and health dots showed through the bars), on the
// city's roofs of level 140 the hull hung over a roof's edge with the hunter
// half behind it, and on the beach's plateau of level 61 he stood in the
// cage for the first second.

#include <gtest/gtest.h>

#include "engine/scene/Director.h"
#include "game/level/play/CatchLevel.h"
#include "game/level/play/GameScene.h"
#include "game/world/actors/Player.h"
#include "game/world/level/PhysicsUtils.h"
#include "game/world/level/RayCastCallbackForGroundOnly.h"
#include "game/world/objects/CageShip.h"
#include "ProgramTestSupport.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <string>

namespace gx::test {
namespace {

class LevelStartHunter : public ProgramTest {
protected:
    GameScene* scene() const { return dynamic_cast<GameScene*>(runningScene()); }

    // Opens the level straight and plays `frames` frames; null when it never
    // opened.
    CatchLevel* openLevel(int number, bool first, int frames) {
        setLaunchLevel(number);
        if (!(first ? launch() : restartProgram())) return nullptr;
        if (!runUntil([this] { return scene() != nullptr && scene()->getLevel() != nullptr; }, 60)) return nullptr;
        runFrames(frames);
        return scene() ? scene()->getLevel().get() : nullptr;
    }

    // The top of the level's ground at x under the height `from`, as a body
    // falling from there meets it (the level's pieces and the solid objects
    // on them, never the ship); lower than the level's bottom when there is
    // none.
    static float groundTop(const CatchLevel* level, float x, float from) {
        RayCastCallbackForGroundOnly ray;
        const float to = level->getLevelMin().y - 500;
        level->getWorld()->RayCast(&ray, pixelsToMeters(Vec2(x, from)), pixelsToMeters(Vec2(x, to)));
        return ray.fixture ? metersToPixels(ray.point.x, ray.point.y).y : to;
    }

    // A box drawn on the screen, in the level's points.
    static Rect inLevel(const CatchLevel* level, const Rect& screen) {
        const Vec2 a = level->convertToNodeSpace(screen.origin);
        const Vec2 b = level->convertToNodeSpace(Vec2(screen.getMaxX(), screen.getMaxY()));
        return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
    }
};

// Five seconds into the level (300 frames), in every theme: the hull's
// bottom lies over the highest ground anywhere under its width, and the
// hunter's body lies wholly outside the hull's picture (its cage included),
// neither in the cage nor behind the hull, with his feet on the ground.
TEST_F(LevelStartHunter, TheShipWaitsClearOfTheGroundAndTheHunterStandsOutsideIt) {
    const ScopedLaunchSeed seed("7");
    const struct {
        int level;
        const char* where;
    } cases[] = {
        {100, "snow, a bank under the ship"},
        {140, "city, a roof's edge under the ship"},
        {61, "beach, its plateau"},
        {93, "snow"},
        {2, "swamp"},
        {44, "beach, ground at 200 on the left"},
        {66, "lagoon"},
        {125, "city"},
    };
    bool first = true;
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " (" + c.where + ")");
        setLaunchSize(1136, 640);
        CatchLevel* level = openLevel(c.level, first, 300);
        first = false;
        ASSERT_NE(level, nullptr) << "the level never opened";
        ASSERT_NE(level->_cageShip, nullptr);
        ASSERT_NE(level->_cageShip->_base, nullptr);
        const auto player = scene()->getPlayer();
        ASSERT_TRUE(player && player->getParent());

        const Rect hull = inLevel(level, drawnBox(level->_cageShip->_base.get()));
        ASSERT_GT(hull.size.width * hull.size.height, 0);
        float highest = -1e9f;
        for (float x = hull.getMinX(); x <= hull.getMaxX(); x += 10)
            highest = std::max(highest, groundTop(level, x, hull.getMaxY()));
        EXPECT_GT(hull.getMinY(), highest + 10)
            << "the hull's bottom at " << hull.getMinY() << " over ground at " << highest << " (x " << hull.getMinX()
            << " to " << hull.getMaxX() << ")";

        Rect body = player->_bodyBounds;
        body.origin += player->getPosition();
        const Rect hunter = inLevel(level, screenBox(player->getParent(), body));
        EXPECT_FALSE(hull.intersectsRect(hunter))
            << "the hunter at x " << hunter.getMinX() << " to " << hunter.getMaxX() << ", y " << hunter.getMinY()
            << " to " << hunter.getMaxY() << " in the hull at x " << hull.getMinX() << " to " << hull.getMaxX()
            << ", y " << hull.getMinY() << " to " << hull.getMaxY();
        // He may stand on a piece's end with his middle past it: the ground
        // he stands on is the highest under any part of his width.
        float under = -1e9f;
        for (float x = hunter.getMinX(); x <= hunter.getMaxX(); x += 4)
            under = std::max(under, groundTop(level, x, hunter.getMaxY()));
        EXPECT_NEAR(hunter.getMinY(), under, 12) << "the hunter's feet are not on the ground";
    }
}

} // namespace
} // namespace gx::test
