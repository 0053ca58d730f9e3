// What stands in the hunter's way in a swamp hunt, walked into by the keys.
// A twig standing on the ground is springy scenery: it bends under the
// hunter walking by and stands again behind him, never holding him like a
// wall. (Rocks, stumps and the branches that stick out of them and of the
// hills are obstacles that block the way: the hunter jumps over those.)

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "game/catalogues/zombies/ZombieInfoForGameplay.h"
#include "game/core/shell/FPSManager.h"
#include "game/data/save/GameState.h"
#include "game/data/scenes/SceneChanger.h"
#include "game/level/play/CatchLevel.h"
#include "game/level/play/GameScene.h"
#include "game/world/actors/Player.h"
#include "game/world/level/PhysicsUtils.h"
#include "game/world/level/RayCastCallbackForGroundOnly.h"
#include "game/world/objects/SceneryItem.h"
#include "ProgramTestSupport.h"
#include "support/game/ProgramSight.h"

#include <box2d/box2d.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace gx::test {
namespace {

class SceneryInTheWay : public PlayerTest {
protected:
    GameScene* scene() const { return dynamic_cast<GameScene*>(runningScene()); }

    // A swamp hunt of the level opened as the map opens it, one zombie in a
    // hole, the controls up.
    void openHunt(int levelNumber) {
        const std::shared_ptr<GameState> state = GameState::getInstance();
        state->presetZombies.clear();
        state->presetZombies.push_back(ZombieInfoForGameplay::createWithTraitsAndGrade(12, 0, 0, 0, 1));
        state->levelZombieCap = 1;
        state->setCurrentLevel(levelNumber);
        FPSManager::getInstance()->setFrameMultiplier(1.0f);
        const Scene* before = runningScene();
        SceneChanger::getInstance()->changeScene(SceneIds::Gameplay);
        ASSERT_TRUE(runUntil(
            [this, before] {
                return runningScene() != before && scene() && scene()->getPlayer() && scene()->getLevel();
            },
            60));
        ASSERT_TRUE(tapThroughToControls(scene())) << "the controls never showed";
        runSeconds(1);
    }

    float groundTop(float x) const {
        const auto level = scene()->getLevel();
        RayCastCallbackForGroundOnly ray;
        const float from = level->getLevelMax().y, to = level->getLevelMin().y - 500;
        level->getWorld()->RayCast(&ray, pixelsToMeters(Vec2(x, from)), pixelsToMeters(Vec2(x, to)));
        return ray.fixture ? metersToPixels(ray.point.x, ray.point.y).y : to;
    }

    // The twigs standing on the level's plain ground (not on an obstacle),
    // with flat ground 150 points to either side, where the hunter is put
    // down to walk through them.
    std::vector<SceneryItem*> twigsOnTheGround() const {
        std::vector<SceneryItem*> twigs;
        const auto level = scene()->getLevel();
        std::function<void(Node*)> visit = [&](Node* node) {
            if (auto* item = dynamic_cast<SceneryItem*>(node); item && item->_body) {
                const Vec2 at = metersToPixels(item->_body->GetPosition().x, item->_body->GetPosition().y);
                bool flat = at.x - 250 > level->getLevelMin().x && at.x + 250 < level->getLevelMax().x;
                for (float dx = -150; dx <= 150 && flat; dx += 25)
                    flat = std::fabs(const_cast<SceneryInTheWay*>(this)->groundTop(at.x + dx) - at.y) < 6;
                // Upright: a twig, not a branch sticking out sideways.
                if (flat && std::sin(item->_restAngle) > 0.9f) twigs.push_back(item);
            }
            for (Node* child : node->getChildren()) visit(child);
        };
        visit(scene());
        return twigs;
    }

    // The hunter's x as seen, in the level's points.
    float hunterSeenAt() const {
        for (const SeenThing& thing : seenOnScreen(scene()))
            if (thing.kind == SeenThing::Kind::Hunter) return thing.place.x;
        return -1e9f;
    }
};

TEST_F(SceneryInTheWay, ATwigOnTheGroundBendsUnderTheHunterWalkingThroughIt) {
    // Launched with a seed of its own: with the clock's, some launches grew
    // no twig on plain ground in any of the first swamp levels.
    const ScopedLaunchSeed launchSeed("5");
    setLaunchSize(1136, 640);
    launchWithSession();
    if (HasFatalFailure()) return;
    waitForMenu();
    if (HasFatalFailure()) return;
    // Twigs grow on some of a level's bare patches, at random: the first
    // swamp levels are opened until one stands on plain ground.
    std::vector<SceneryItem*> twigs;
    int levelNumber = 0;
    for (int number = 2; number <= 24; ++number) {
        openHunt(number);
        if (HasFatalFailure()) return;
        twigs = twigsOnTheGround();
        if (!twigs.empty()) {
            levelNumber = number;
            break;
        }
    }
    ASSERT_FALSE(twigs.empty()) << "no twig stood on plain ground in the first swamp levels";
    SceneryItem* twig = twigs.front();
    const float twigX = twig->_body->GetPosition().x * 32;
    const float rest = twig->_restAngle;
    for (int dir : {1, -1}) {
        SCOPED_TRACE("level " + std::to_string(levelNumber) + (dir > 0 ? ", walking right" : ", walking left"));
        // Set down 150 points before it, then the walk key held 1.5 s: at
        // his walk of some 540 points a second he is past it within half a
        // second, on to where the plain ground ends (150 points beyond it)
        // and further, unless something there stops him.
        Player* hunter = scene()->getPlayer().get();
        const float start = twigX - dir * 150;
        hunter->setPositionWithBodies(Vec2(start, groundTop(start) + 45));
        hunter->setVelocity(0, 0);
        runFrames(30);
        const int key = dir > 0 ? SDLK_RIGHT : SDLK_LEFT;
        keyDown(key);
        float bentMost = 0;
        for (int frame = 0; frame < 90; ++frame) {
            runFrames(1);
            bentMost = std::max(bentMost, std::fabs(twig->_body->GetAngle() - rest));
        }
        keyUp(key);
        // Past it: his middle 60 points beyond it, the back of his figure
        // (some 98 points wide) clear of it.
        EXPECT_GT((hunterSeenAt() - twigX) * dir, 60) << "the twig held the hunter back";
        EXPECT_GT(bentMost, 0.1f) << "the hunter passed through the twig without bending it";
        // It stands again once he is by.
        runSeconds(3);
        EXPECT_NEAR(twig->_body->GetAngle(), rest, 0.06f) << "the twig did not spring back";
    }
    GameState::getInstance()->presetZombies.clear();
}

} // namespace
} // namespace gx::test
