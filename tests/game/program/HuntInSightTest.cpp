// What a hunter hunts stays in sight over the controls: through a level's
// start (the view leaning up toward the cage ship as the controls come in)
// and a walk along the level, no hole, zombie or the ground they stand on
// that the view shows lies under a button at the bottom of the screen (walk,
// jump, bait slot, second slot, weapon change, shoot), in the wide phone
// windows and the 4:3 ones, in every world. A player cannot bait a hole he
// does not see, nor aim at a zombie behind his thumb.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "engine/scene/Director.h"
#include "game/level/hud/Controls.h"
#include "game/level/play/CatchLevel.h"
#include "game/level/play/GameLayer.h"
#include "game/level/play/GameScene.h"
#include "game/world/actors/MiddleGraphicsHolder.h"
#include "game/world/objects/SpawnPoint.h"
#include "game/world/zombies/Zombie.h"
#include "ProgramTestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace gx::test {
namespace {

struct Size2 {
    int width, height;
};
const Size2 kHuntSizes[] = {{1136, 640}, {1280, 720}, {1024, 768}, {800, 600}};

// One level of each world: the first meadows the droids open (4 and 13),
// the beach, the lagoon, the snow and the city.
const int kHuntLevels[] = {4, 13, 29, 66, 84, 121};

// How deep under a hole's mouth or a zombie's feet the ground it stands on
// is looked at: its top edge and the grass or sand along it.
constexpr float kGroundBand = 16.0f;

class HuntInSight : public ProgramTest {
protected:
    GameScene* scene() const { return dynamic_cast<GameScene*>(runningScene()); }

    struct Seen {
        std::string what;
        Rect box;
    };

    // The buttons the thumbs rest on, as drawn: the shown pictures of the
    // control bar's buttons in the screen's lower half.
    std::vector<Seen> controlBoxes(Controls* hud) const {
        std::vector<Seen> boxes;
        Node* bar = hud->getControlsBar();
        if (!bar || !isShown(bar)) return boxes;
        const Size win = Director::getInstance()->getWinSize();
        for (Node* button : bar->getChildren()) {
            if (!isShown(button) || button->getDisplayedOpacity() == 0) continue;
            const Rect box = drawnBox(button);
            if (box.size.width <= 0 || box.size.height <= 0) continue;
            if (box.getMidY() > 0.5f * win.height || box.getMaxY() < 0 || box.getMinX() > win.width ||
                box.getMaxX() < 0)
                continue;
            boxes.push_back(
                {"button at (" + std::to_string(int(box.getMidX())) + ", " + std::to_string(int(box.getMidY())) + ")",
                 box});
        }
        return boxes;
    }

    // The holes and zombies drawn in the view, with the ground under them:
    // a hole's mouth ring, or a zombie's body cut at the pit line it rises
    // through, lengthened down by the ground band.
    std::vector<Seen> huntedBoxes(GameScene* game) const {
        std::vector<Seen> found;
        const Size win = Director::getInstance()->getWinSize();
        auto onScreen = [&](const Rect& box) {
            return box.size.width > 0 && box.size.height > 0 && box.getMaxX() > 0 && box.getMinX() < win.width &&
                   box.getMaxY() > 0 && box.getMinY() < win.height;
        };
        std::vector<Node*> open{game->getGameLayer().get()};
        while (!open.empty()) {
            Node* n = open.back();
            open.pop_back();
            if (!n || !n->isVisible()) continue;
            if (auto* hole = dynamic_cast<SpawnPoint*>(n)) {
                if (hole->mudRing && isShown(hole->mudRing.get()) && hole->mudRing->getDisplayedOpacity() > 0) {
                    Rect box = drawnBox(hole->mudRing.get());
                    box.origin.y -= kGroundBand;
                    box.size.height += kGroundBand;
                    if (onScreen(box)) found.push_back({"a hole", box});
                }
                continue;
            }
            if (auto* zombie = dynamic_cast<Zombie*>(n)) {
                if (isShown(zombie) && zombie->getDisplayedOpacity() > 0) {
                    Rect box = drawnBox(zombie);
                    float floor = box.getMinY();
                    for (Node* up = zombie->getParent(); up; up = up->getParent())
                        if (auto* pit = dynamic_cast<MaskedActorContainer*>(up)) {
                            floor = std::max(floor,
                                             pit->clipRect.origin.y / Director::getInstance()->getContentScaleFactor());
                            break;
                        }
                    if (floor < box.getMaxY()) {
                        box = Rect(box.getMinX(), floor - kGroundBand, box.size.width,
                                   box.getMaxY() - floor + kGroundBand);
                        if (onScreen(box)) found.push_back({"a zombie", box});
                    }
                }
                continue;
            }
            for (Node* child : n->getChildren()) open.push_back(child);
        }
        return found;
    }

    // Every hole or zombie under a button now, one line each.
    std::vector<std::string> underButtons(const std::string& moment) {
        std::vector<std::string> lines;
        GameScene* game = scene();
        if (!game || !game->getControls()) return lines;
        const std::vector<Seen> buttons = controlBoxes(game->getControls().get());
        for (const Seen& thing : huntedBoxes(game))
            for (const Seen& button : buttons)
                if (thing.box.intersectsRect(button.box)) {
                    char line[256];
                    std::snprintf(line, sizeof line, "%s: %s (%.0f..%.0f, %.0f..%.0f) under the %s", moment.c_str(),
                                  thing.what.c_str(), thing.box.getMinX(), thing.box.getMaxX(), thing.box.getMinY(),
                                  thing.box.getMaxY(), button.what.c_str());
                    lines.push_back(line);
                    break;
                }
        return lines;
    }

    // The level opened straight (as --level does) in the window; looked at
    // from the moment the controls come in (the view leaning to the ship),
    // then as the hunter walks right along the level and back.
    std::vector<std::string> huntLevel(int number, const Size2& size, bool first) {
        std::vector<std::string> faults;
        setLaunchSize(size.width, size.height);
        setLaunchLevel(number);
        if (!(first ? launch() : restartProgram())) {
            ADD_FAILURE() << "level " << number << " did not launch";
            return faults;
        }
        if (!runUntil([this] { return scene() && scene()->getLevel() && scene()->getControls(); }, 60)) {
            ADD_FAILURE() << "level " << number << " never opened";
            return faults;
        }
        CatchLevel* level = scene()->getLevel().get();
        if (!runGameUntil([level] { return !level->_waitingToReleasePlayer; }, 30)) {
            ADD_FAILURE() << "the hunter stays aboard in level " << number;
            return faults;
        }
        const std::string name =
            std::to_string(number) + " at " + std::to_string(size.width) + "x" + std::to_string(size.height);
        auto look = [&](const std::string& moment) {
            for (const std::string& line : underButtons(name + ", " + moment)) faults.push_back(line);
        };
        // The controls slide in and the view leans toward the ship.
        for (int i = 0; i < 12; ++i) {
            runFrames(15);
            look("start " + std::to_string(i * 15) + " frames after the drop");
        }
        for (const int key : {SDLK_RIGHT, SDLK_LEFT}) {
            keyDown(key);
            for (int i = 0; i < 16; ++i) {
                runFrames(30);
                look(std::string(key == SDLK_RIGHT ? "walking right, " : "walking back, ") +
                     std::to_string(i * 30 + 30) + " frames");
            }
            keyUp(key);
            runSeconds(1);
            look("standing");
        }
        return faults;
    }
};

TEST_F(HuntInSight, NoHoleZombieOrTheirGroundLiesUnderAButtonAtAnyWindowSizeInAnyWorld) {
    // One seed for every launch: where the hunter lands and the zombies
    // stand are drawn at random.
    const ScopedLaunchSeed seed("3");
    bool first = true;
    std::map<std::string, int> perCase;
    std::vector<std::string> all;
    for (const Size2& size : kHuntSizes)
        for (const int number : kHuntLevels) {
            const std::vector<std::string> faults = huntLevel(number, size, first);
            first = false;
            perCase[std::to_string(size.width) + "x" + std::to_string(size.height) + " level " +
                    std::to_string(number)] = static_cast<int>(faults.size());
            all.insert(all.end(), faults.begin(), faults.end());
        }
    for (const auto& [name, count] : perCase)
        std::printf("%s: %d times a hole or zombie under a button, over 46 looks\n", name.c_str(), count);
    std::string shown;
    for (size_t i = 0; i < all.size() && i < 40; ++i) shown += all[i] + "\n";
    EXPECT_TRUE(all.empty()) << all.size() << " looks found a hole or zombie under a button:\n" << shown;
}

// How far ahead of the hunter walking right the view shows, at 1136 x 640:
// from his middle to the view's right edge, in points, each frame of a walk
// along the second droid level (in the first a boulder stops him at once).
// The camera frames him at half the width, leaning 180 points the way he
// faces (as long as no zombie or baited hole draws the view to itself), and
// eases there by a tenth of the way a frame, so that at a steady walk of v
// points a frame it trails him by 9 v; the level's layer is placed from the
// camera before the camera's own step, a frame later, v more. Standing, the
// view shows 568 + 180 points ahead of him; walking, 748 - 10 v.
TEST_F(HuntInSight, TheViewShowsTheWayAheadOfTheWalkingHunterAsFarAsTheLookAheadTakesIt) {
    const ScopedLaunchSeed seed("3");
    setLaunchSize(1136, 640);
    setLaunchLevel(13);
    ASSERT_TRUE(launch());
    ASSERT_TRUE(runUntil([this] { return scene() && scene()->getLevel() && scene()->getControls(); }, 60));
    CatchLevel* level = scene()->getLevel().get();
    ASSERT_TRUE(runGameUntil([level] { return !level->_waitingToReleasePlayer && level->_followPlayer; }, 30));
    ASSERT_TRUE(tapThroughToControls(scene())) << "the controls never showed";
    runSeconds(2);
    GameScene* game = scene();
    const float W = Director::getInstance()->getWinSize().width;
    auto ahead = [&] {
        const float s = game->getGameLayer()->getScale();
        return (-game->getGameLayer()->getPositionX() + W) / s - game->getPlayer()->getPositionX();
    };
    EXPECT_NEAR(ahead(), 0.5f * W + 180, 2) << "standing, facing right";

    keyDown(SDLK_RIGHT);
    float lastX = game->getPlayer()->getPositionX();
    float lastV = 0;
    int steadyFor = 0, looked = 0;
    double sum = 0, speedSum = 0;
    float least = W;
    for (int frame = 1; frame <= 420; ++frame) {
        runFrames(1);
        const float x = game->getPlayer()->getPositionX();
        const float v = x - lastX;
        steadyFor = v > 1 && std::fabs(v - lastV) < 0.1f ? steadyFor + 1 : 0;
        lastX = x;
        lastV = v;
        if (v > 1) least = std::min(least, ahead());
        // Only after a steady second of walking has the easing settled.
        if (steadyFor < 60) continue;
        ++looked;
        sum += ahead();
        speedSum += v;
        EXPECT_EQ(game->getCameraFocusBlend(), 0.0f) << "frame " << frame << ": the view leans toward a zombie";
        EXPECT_NEAR(ahead(), 0.5f * W + 180 - 10 * v, 3) << "frame " << frame << ", walking " << v << " a frame";
    }
    keyUp(SDLK_RIGHT);
    ASSERT_GE(looked, 30) << "the hunter never walked a steady stretch";
    std::printf("the view shows %.0f points ahead of the hunter walking right at %.0f points a second (%d frames), "
                "%.0f at the least while he walks\n",
                sum / looked, 60 * speedSum / looked, looked, least);
}

} // namespace
} // namespace gx::test
