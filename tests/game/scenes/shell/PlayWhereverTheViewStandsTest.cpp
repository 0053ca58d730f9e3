// A level plays out the same wherever the view over it stands: the camera
// only shows the level. Played twice with the same inputs, once with the
// camera following the hunter and once held aside and zoomed out, every body of the world
// (the hunter, the zombies, the harpoons, the dropped coins) ends each frame
// on the same bits. Points that play takes from one part of a figure to the
// level (a gun's muzzle, a thrower's hand, a ragdoll's limbs) once went
// through the screen, where they rounded differently at each place of the
// view.

#include <gtest/gtest.h>

#include "game/level/hud/CameraHelper.h"
#include "game/level/play/CatchLevel.h"
#include "game/level/play/GameSceneBot.h"
#include "game/scenes/shell/GameSceneFixture.h"
#include "game/world/actors/ActorWorldFixture.h"
#include "game/world/actors/Player.h"
#include "game/world/zombies/Zombie.h"
#include "game/catalogues/zombies/ZombieInfoForGameplay.h"
#include "support/TempFolder.h"

#include <box2d/box2d.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace gx::test {
namespace {

class PlayWhereverTheViewStands : public GameSceneFixture {
protected:
    static constexpr int kLevel = 2;
    static constexpr int kFrames = 60 * 15;

    struct Run {
        std::vector<GameSceneBot::Input> inputs;
        // Per frame: every body's position, angle and velocities, bit for bit.
        std::vector<std::vector<uint32_t>> bodies;
        // Per frame: the left edge of the view, in level points.
        std::vector<float> viewLeft;
        // After the last frame: the hunter's and the zombies' positions.
        std::string figures;
        int shots = 0;
    };

    void TearDown() override {
        GameState::getInstance()->presetZombies.clear();
        GameState::getInstance()->levelZombieCap = 0;
        for (const std::string& folder : _folders) removeTree(folder);
        GameSceneFixture::TearDown();
    }

    static std::vector<uint32_t> bodiesOf(b2World* world) {
        std::vector<uint32_t> bits;
        hashBodies(world, bits);
        return bits;
    }

    // The level from a fresh profile and the same seed, played by the bot
    // (or by the inputs of an earlier run). `aside`: the camera zooms out a
    // little and its sideways travel is pinned that far right of the level's
    // left bound, so the view stands there while the hunter is in it and is
    // pushed along only as far as it takes to keep him in the picture.
    Run play(const std::vector<GameSceneBot::Input>* replay, float aside) {
        Run run;
        // A profile of its own: what a run saves is not the next run's start.
        _folders.push_back(makeTempDir("view-play"));
        FileUtils::getInstance()->setWritablePath(_folders.back());
        GameData::destroyInstance();
        // Game data seeds rand from the clock as it loads a new profile:
        // loaded before the seed.
        GameData::getInstance()->getMiscData();
        GameData::getInstance()->getAccessoryCountdownBonus();
        const std::shared_ptr<GameState> state = GameState::getInstance();
        state->resetFrameCounter();
        // Three zombies of the swamp, as a hunt hands them over.
        state->presetZombies.clear();
        for (int i = 0; i < 3; ++i)
            state->presetZombies.push_back(ZombieInfoForGameplay::createWithTraits(12, 0, 0, 0));
        state->levelZombieCap = 3;
        state->caughtZombies.clear();
        std::srand(7);
        GameScene* level = enter(kLevel);
        EXPECT_NE(level, nullptr);
        if (!level || !level->getLevel() || !level->getCameraHelper()) return run;
        const std::shared_ptr<CameraHelper> camera = level->getCameraHelper();
        if (aside > 0) {
            // Zoomed out a little too, as on a screen whose interface scale
            // is not 1: a point's trip through the screen then rounds.
            camera->setScale(camera->getScale() * 0.8f);
            const Vec2 min = level->getLevel()->getLevelMin();
            const Vec2 max = level->getLevel()->getLevelMax();
            const float s = camera->getScale();
            const float left = min.x + aside;
            camera->setLimits(Vec2(-left - Director::getInstance()->getWinSize().width / s, -max.y),
                              Vec2(-left, -min.y));
        }
        GameSceneBot bot = replay ? GameSceneBot(level, *replay) : GameSceneBot(level);
        bot.attach();
        for (int i = 0; i < kFrames && scene == level && runningSceneIs(level); ++i) {
            frames(1);
            run.bodies.push_back(bodiesOf(level->getWorld()));
            run.viewLeft.push_back(camera->visibleWorldRect().getMinX());
        }
        bot.detach();
        run.inputs = bot.log();
        // A shot goes off as the shoot button is let go.
        for (size_t i = 1; i < run.inputs.size(); ++i) run.shots += run.inputs[i - 1].fire && !run.inputs[i].fire;
        std::ostringstream figures;
        if (const auto player = level->getPlayer())
            figures << "hunter at " << player->getPositionX() << ", " << player->getPositionY();
        for (const auto& zombie : level->getLevel()->_zombies)
            if (zombie) figures << "; zombie at " << zombie->getPositionX() << ", " << zombie->getPositionY();
        run.figures = figures.str();
        scene = nullptr;
        replaceWithEmptyScene();
        drainPool();
        drainPool();
        return run;
    }

    bool runningSceneIs(const GameScene* level) const { return Director::getInstance()->getRunningScene() == level; }

    // The first frame whose bodies differ, or -1.
    static int firstDifference(const Run& a, const Run& b) {
        const size_t n = std::min(a.bodies.size(), b.bodies.size());
        for (size_t i = 0; i < n; ++i)
            if (a.bodies[i] != b.bodies[i]) return int(i);
        return a.bodies.size() == b.bodies.size() ? -1 : int(n);
    }

private:
    std::vector<std::string> _folders;
};

TEST_F(PlayWhereverTheViewStands, TheSameInputsMoveEveryBodyAlikeWithTheViewHeldAsideAndZoomed) {
    const Run first = play(nullptr, 0);
    ASSERT_EQ(first.bodies.size(), size_t(kFrames)) << "the level ended early";
    // The bot hunted: it shot, so muzzle points fed the world.
    ASSERT_GT(first.shots, 0) << "the bot never shot";

    // The same view again: the run repeats itself (the comparison below is
    // about the view alone).
    const Run again = play(&first.inputs, 0);
    EXPECT_EQ(firstDifference(first, again), -1) << "the same run twice went apart";

    const Run aside = play(&first.inputs, 333.3f);
    ASSERT_EQ(aside.bodies.size(), first.bodies.size());
    float apart = 0;
    for (size_t i = 0; i < first.viewLeft.size(); ++i)
        apart = std::max(apart, std::fabs(first.viewLeft[i] - aside.viewLeft[i]));
    EXPECT_GT(apart, 100) << "the view was never held aside";
    const int frame = firstDifference(first, aside);
    EXPECT_EQ(frame, -1) << "with the view aside the world went apart at frame " << frame;
    EXPECT_EQ(first.figures, aside.figures);
}

} // namespace
} // namespace gx::test
