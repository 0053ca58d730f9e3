// What a hunter hunts stays in sight over the controls: through a level's
// start (the view leaning up toward the cage ship as the controls come in)
// and a walk along the level, no hole, zombie or the ground they stand on
// that the view shows lies under an on-screen control (walk, jump, bait
// slot, second slot, weapon change, shoot, pause), in the wide phone windows
// and the 4:3 ones, on every level a droid's hunt can open in every world.
// A player cannot bait a hole he does not see, nor aim at a zombie behind
// his thumb.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "game/level/hud/Controls.h"
#include "game/level/play/CatchLevel.h"
#include "game/level/play/GameLayer.h"
#include "game/level/play/GameScene.h"
#include "game/scenes/shell/AppDelegate.h"
#include "game/world/actors/MiddleGraphicsHolder.h"
#include "game/world/objects/SpawnPoint.h"
#include "game/world/zombies/Zombie.h"
#include "ProgramTestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

namespace gx::test {
namespace {

// The game's seed each level of the every-level test starts from.
constexpr unsigned kSeed = 3;

struct Size2 {
    int width, height;
};
const Size2 kHuntSizes[] = {{1136, 640}, {1280, 720}, {1024, 768}, {800, 600}};

// The levels a droid's hunt opens in each world, first and last.
struct World {
    const char* name;
    int first, last;
};
const World kWorlds[] = {
    {"Swamp", 2, 24}, {"Beach", 34, 63}, {"Lagoon", 66, 90}, {"Snow", 93, 122}, {"City", 125, 149}};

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

    // The controls the thumbs rest on, as drawn: the shown pictures of the
    // control bar's buttons in the screen's lower half, and the pause
    // button's picture at the top.
    std::vector<Seen> controlBoxes(Controls* hud) const {
        std::vector<Seen> boxes;
        const Size win = Director::getInstance()->getWinSize();
        auto add = [&](const Node* button, const char* what) {
            const Rect box = drawnBox(button);
            if (box.size.width <= 0 || box.size.height <= 0) return;
            if (box.getMaxY() < 0 || box.getMinY() > win.height || box.getMinX() > win.width || box.getMaxX() < 0)
                return;
            boxes.push_back({std::string(what) + " at (" + std::to_string(int(box.getMidX())) + ", " +
                                 std::to_string(int(box.getMidY())) + ")",
                             box});
        };
        Node* bar = hud->getControlsBar();
        if (bar && isShown(bar))
            for (Node* button : bar->getChildren()) {
                if (!isShown(button) || button->getDisplayedOpacity() == 0) continue;
                if (drawnBox(button).getMidY() > 0.5f * win.height) continue;
                add(button, "button");
            }
        for (const Sprite* pause : spritesShowing(hud->getHudLayer(), "pause_button.png"))
            if (isShown(pause) && pause->getDisplayedOpacity() > 0) add(pause, "pause button");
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

    // The level opened straight (as --level does, with the zombies the map's
    // hunt gives it) in the window; looked at every few frames from its
    // opening, through the controls' coming in and the view's lean toward
    // the ship, to a second and a half after; then as the hunter walks right
    // along the level for six seconds (some 3,000 points) or until he stops
    // (at its end, or at a wall), stands, and turns back a few steps (the
    // view then leans the other way).
    std::vector<std::string> huntLevel(int number, const Size2& size, bool first, int* looks, float* distance) {
        std::vector<std::string> faults;
        // The first level of a world launches the program at the size; the
        // next ones are opened straight from the running one, as --level
        // opens a level at the launch (a restart a level cost more than the
        // level's own play).
        GameScene* before = scene();
        if (first) {
            setLaunchSize(size.width, size.height);
            setLaunchLevel(number);
            if (!launch()) {
                ADD_FAILURE() << "level " << number << " did not launch";
                return faults;
            }
        } else {
            // (the draws each level starts from, as a launch with the seed
            // makes them)
            srandom(kSeed);
            std::srand(kSeed);
            AppDelegate::openLevelStraight(number);
        }
        const uint32_t beforeId = before ? before->getObjectId() : 0;
        if (!runUntil(
                [this, first, beforeId] {
                    return scene() && (first || scene()->getObjectId() != beforeId) && scene()->getLevel() &&
                           scene()->getControls();
                },
                60)) {
            ADD_FAILURE() << "level " << number << " never opened";
            return faults;
        }
        GameScene* game = scene();
        const std::string name =
            std::to_string(number) + " at " + std::to_string(size.width) + "x" + std::to_string(size.height);
        auto look = [&](const std::string& moment) {
            ++*looks;
            for (const std::string& line : underButtons(name + ", " + moment)) faults.push_back(line);
        };
        int frame = 0, shownFor = -1;
        while (frame < 900 && shownFor < 90) {
            runFrames(10);
            frame += 10;
            if (shownFor >= 0)
                shownFor += 10;
            else if (!controlBoxes(game->getControls().get()).empty())
                shownFor = 0;
            look(std::to_string(frame) + " frames after the level opened");
        }
        if (shownFor < 0) {
            ADD_FAILURE() << "the controls never showed in level " << number;
            return faults;
        }
        keyDown(SDLK_RIGHT);
        const float startX = game->getPlayer()->getPositionX();
        float lastX = startX;
        int stalls = 0;
        for (int walked = 15; walked <= 360 && stalls < 3; walked += 15) {
            runFrames(15);
            look("walking right, " + std::to_string(walked) + " frames");
            if (walked % 30 != 0) continue;
            // Stopped by a boulder or a step, the hunter jumps, as a player
            // does; a wall or the level's end stops him for good.
            const float x = game->getPlayer()->getPositionX();
            stalls = x - lastX < 5 ? stalls + 1 : 0;
            lastX = x;
            if (stalls > 0) {
                keyDown(SDLK_UP);
                runFrames(8);
                keyUp(SDLK_UP);
            }
        }
        *distance = game->getPlayer()->getPositionX() - startX;
        keyUp(SDLK_RIGHT);
        runFrames(30);
        look("standing");
        // The look above saw the controls as a player does: the bottom bar's
        // buttons (walk both ways, jump, the bait slot, shoot) and the pause
        // button.
        const std::vector<Seen> controls = controlBoxes(game->getControls().get());
        const auto pauses = std::count_if(controls.begin(), controls.end(),
                                          [](const Seen& seen) { return seen.what.rfind("pause", 0) == 0; });
        EXPECT_EQ(pauses, 1) << "level " << name;
        EXPECT_GE(controls.size() - pauses, 5u) << "level " << name;
        keyDown(SDLK_LEFT);
        for (int walked = 15; walked <= 60; walked += 15) {
            runFrames(15);
            look("walking back, " + std::to_string(walked) + " frames");
        }
        keyUp(SDLK_LEFT);
        return faults;
    }
};

// One world at one window size: the program launched at the size with the
// world's first level and a fixed seed (where the hunter lands and the
// zombies stand are drawn at random), each next level opened from the one
// before as --level opens one.
// In the suite each size takes every fourth level of a world, the four
// sizes between them all of its levels; GX_HUNT_SIGHT_EVERY_SIZE=1 opens
// every level at every size (scripts/hunt-in-sight.sh runs them so).
struct HuntCase {
    Size2 size;
    int sizeIndex;
    World world;
};

bool everyLevelAtEverySize() {
    const char* every = std::getenv("GX_HUNT_SIGHT_EVERY_SIZE");
    return every && std::string(every) == "1";
}

class HuntInSightEveryLevel : public HuntInSight, public ::testing::WithParamInterface<HuntCase> {};

TEST_P(HuntInSightEveryLevel, NoHoleZombieOrTheirGroundLiesUnderAControl) {
    const ScopedLaunchSeed seed(std::to_string(kSeed).c_str());
    const HuntCase& c = GetParam();
    std::vector<std::string> all;
    std::string table;
    bool first = true;
    const int step = everyLevelAtEverySize() ? 1 : static_cast<int>(std::size(kHuntSizes));
    for (int number = c.world.first + (step > 1 ? c.sizeIndex : 0); number <= c.world.last; number += step) {
        int looks = 0;
        float distance = 0;
        const std::vector<std::string> faults = huntLevel(number, c.size, first, &looks, &distance);
        first = false;
        char line[128];
        std::snprintf(line, sizeof line,
                      "  level %d: %zu of %d looks found a hole or zombie under a control (walked %.0f points)\n",
                      number, faults.size(), looks, distance);
        table += line;
        all.insert(all.end(), faults.begin(), faults.end());
    }
    std::printf("%s at %dx%d:\n%s", c.world.name, c.size.width, c.size.height, table.c_str());
    std::string shown;
    for (size_t i = 0; i < all.size() && i < 20; ++i) shown += all[i] + "\n";
    EXPECT_TRUE(all.empty()) << all.size() << " looks found a hole or zombie under a control:\n" << shown;
}

std::vector<HuntCase> huntCases() {
    std::vector<HuntCase> cases;
    for (size_t i = 0; i < std::size(kHuntSizes); ++i)
        for (const World& world : kWorlds) cases.push_back({kHuntSizes[i], static_cast<int>(i), world});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(DroidLevels, HuntInSightEveryLevel, ::testing::ValuesIn(huntCases()),
                         [](const ::testing::TestParamInfo<HuntCase>& info) {
                             return std::string(info.param.world.name) + "At" + std::to_string(info.param.size.width) +
                                    "x" + std::to_string(info.param.size.height);
                         });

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
