#include "game/world/actors/HumanoidFixture.h"

#include "game/world/actors/ContactListener.h"
#include "game/level/play/LevelFrameDriver.h"
#include "game/world/objects/LevelObjects.h"

#include <cstring>

namespace gx::test {
namespace {

// Every body's position, angle and velocities, bit for bit.
std::vector<uint32_t> snapshot(b2World* world) {
    std::vector<uint32_t> bits;
    hashBodies(world, bits);
    return bits;
}

class ReplayTest : public HumanoidFixture {
protected:
    // A scripted scene: three zombies running at the player, one jumping,
    // a harpoon fired into them; returns the snapshot of every frame.
    std::vector<std::vector<uint32_t>> play() {
        // Game data seeds rand from the clock at its first draw (loading a
        // new profile draws): load it before seeding the script.
        GameData::getInstance()->getMiscData();
        GameData::getInstance()->getAccessoryCountdownBonus();
        std::srand(7);
        ContactListener listener(level);
        world->SetContactListener(&listener);
        LevelFrameDriver driver(world.get());
        std::vector<std::shared_ptr<TestHumanoid>> zombies;
        for (int i = 0; i < 3; ++i) {
            auto z = makeHumanoid(Vec2(200 + 40 * i, 40), 2, 5);
            z->setFacingImmediately(false);
            zombies.push_back(z);
            driver.actors.push_back(z);
        }
        auto player = makeHumanoid(Vec2(0, 40), 1, 9);
        driver.actors.push_back(player);
        std::shared_ptr<Bullet> harpoon;
        std::vector<std::vector<uint32_t>> frames;
        driver.controlStep = [&] {
            const int f = driver.frameCount();
            for (const auto& z : zombies) z->runWithVelocity(-3);
            // Two jumps of one figure, the second after its landing.
            if (f == 20 || f == 80) zombies[1]->jump();
            if (f == 30) {
                harpoon = Bullet::create(world.get(), 0, Vec2(40, 30), player, false, 0, 0, 0);
                harpoon->_powerLeft = harpoon->_power = 30;
                harpoon->_body->SetLinearVelocity(b2Vec2(25, 0));
            }
        };
        jumps = 0;
        bool wasJumping = false;
        for (int i = 0; i < 140; ++i) {
            // The driver's frame, then the engine's tick with each
            // character's own update.
            driver.frame();
            tick(1 / 60.f);
            frames.push_back(snapshot(world.get()));
            if (zombies[1]->_jumping && !wasJumping) ++jumps;
            wasJumping = zombies[1]->_jumping;
        }
        world->SetContactListener(nullptr);
        keep.push_back(harpoon);
        return frames;
    }
    int jumps = 0;
};

TEST_F(ReplayTest, AFreshWorldReplaysBitForBit) {
    const auto first = play();
    // A fresh world with the same level and the same script.
    keep.clear();
    level->removeFromParent();
    level.reset();
    drainPool();
    ActorPhysics::forgetWorld(world.get());
    world = std::make_unique<b2World>(b2Vec2(0, -25));
    ActorPhysics::installWorldHooks(world.get());
    level = Level::create(world.get());
    level->addBoxGround(Vec2(0, -64), Vec2(2000, 64), 1);
    scene->addChild(level.get());
    EXPECT_EQ(jumps, 2) << "the figure jumps again after its landing";
    const auto second = play();
    ASSERT_EQ(first.size(), second.size());
    bool moved = false;
    for (size_t i = 0; i < first.size(); ++i) {
        ASSERT_EQ(first[i], second[i]) << "frame " << i;
        if (i > 0 && first[i] != first[i - 1]) moved = true;
    }
    EXPECT_TRUE(moved);
}

} // namespace
} // namespace gx::test
