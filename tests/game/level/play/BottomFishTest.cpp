// The lagoon's bottom fish: its pictures in the hole, the attack window above
// the hole, the attack cycle (rise, sink, burp, come out), its mouth and how
// it presses itself to the sand from the player, run by real director frames.

#include "game/level/play/ZombieFixture.h"

#include "engine/scene/SpriteFrameCache.h"
#include "game/world/objects/BottomFish.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace gx::test {
namespace {

const Vec2 kHole(500, 0);

class BottomFishTest : public ZombieFixture {
protected:
    void SetUp() override {
        ZombieFixture::SetUp();
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(std::string(std::getenv("GX_RESOURCES")) +
                                                                 "/resources-hd/batchnodes/level_assets_lagoon.plist");
        layer = qm_node_allocator<Node>::create();
        container = qm_node_allocator<Node>::create();
        container->setPosition(kHole);
        level->addChild(layer.get());
        level->addChild(container.get());
        fish = BottomFish::create(kHole, layer.get(), container);
        ASSERT_NE(fish, nullptr);
        level->addChild(fish.get());
        // The player far away: the fish only leans.
        fish->setWatchPoint(Vec2(5000, 0));
    }
    void TearDown() override {
        fish.reset();
        layer.reset();
        container.reset();
        ZombieFixture::TearDown();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) DirectorTest::frame(1 / 60.0f);
    }
    int played(const std::string& name) const { return soundCount(name); }
    std::shared_ptr<Node> layer;
    std::shared_ptr<Node> container;
    std::shared_ptr<BottomFish> fish;
};

TEST_F(BottomFishTest, ThePicturesSitInTheHoleItsBackAndTheContainer) {
    EXPECT_EQ(fish->getPosition(), kHole);
    EXPECT_EQ(fish->getBackgroundSprite()->getParent(), layer.get());
    EXPECT_EQ(fish->getBackgroundSprite()->getPosition(), Vec2(500, 10));
    EXPECT_EQ(fish->getFrontSprite()->getParent(), fish.get());
    EXPECT_EQ(fish->getFrontSprite()->getPosition(), Vec2(0, -10));
    EXPECT_EQ(fish->getHeadNode()->getParent(), container.get());
    EXPECT_EQ(fish->getBodyNode()->getParent(), container.get());
    EXPECT_EQ(fish->getHeadNode()->getLocalZOrder(), -1);
    EXPECT_EQ(fish->getBodyNode()->getLocalZOrder(), 1);
    // held so that the head pieces' top stands 52 points over the hole's
    // line (140 + 30 - 118): the fish's belly, 52 under that top, on it
    EXPECT_EQ(fish->getBodyNode()->getPosition(), Vec2(0, -118));
    EXPECT_EQ(fish->getSwallowNode()->getParent(), container.get());
    EXPECT_EQ(fish->getSwallowNode()->getPosition(), Vec2(-500, 0));
    EXPECT_EQ(fish->getBodySprite()->getParent(), fish->getBodyNode());
    EXPECT_FLOAT_EQ(fish->getBodySprite()->getAnchorPoint().y, 47 / 196.0f);
    EXPECT_EQ(fish->getMouthFrontSprite()->getParent(), fish->getBodyNode());
    EXPECT_EQ(fish->getMouthSprite()->getParent(), fish->getHeadNode());
    EXPECT_EQ(fish->getMouthSprite()->getPosition(), Vec2(0, 140));
    EXPECT_EQ(fish->getMouthFrame(), 5);
    EXPECT_TRUE(fish->getBodyNode()->isCascadeColorEnabled());

    LogCapture log;
    EXPECT_EQ(BottomFish::create(kHole, nullptr, container, NAN), nullptr);
    EXPECT_EQ(BottomFish::create(kHole, nullptr, container), nullptr);
    EXPECT_EQ(BottomFish::create(kHole, layer.get(), nullptr), nullptr);
    EXPECT_EQ(log.count("bottom fish not made"), 3u);
}

// Where the level draws its floor's top over the hole's line, the fish's
// pictures (its head and body, the burrow behind it and its shadow) are held
// that much higher and rest and duck from there; where it stands and takes a
// zombie stays on the line.
TEST_F(BottomFishTest, OnAFloorDrawnOverTheLineOnlyThePicturesAreRaised) {
    auto raised = qm_node_allocator<Node>::create();
    raised->setPosition(kHole);
    level->addChild(raised.get());
    auto high = BottomFish::create(kHole, layer.get(), raised, 6);
    ASSERT_NE(high, nullptr);
    level->addChild(high.get());
    EXPECT_EQ(high->getPosition(), kHole);
    EXPECT_EQ(high->getSwallowNode()->getPosition(), Vec2(-500, 0));
    EXPECT_EQ(high->getBodyNode()->getPosition(), Vec2(0, -112));
    EXPECT_EQ(high->getHeadNode()->getPosition(), Vec2(0, -112));
    EXPECT_EQ(high->getBackgroundSprite()->getPosition(), Vec2(500, 16));
    EXPECT_EQ(high->getFrontSprite()->getPosition(), Vec2(0, -4));
    high->setWatchPoint(kHole + Vec2(250, 0));
    high->checkTarget(nullptr);
    frames(60);
    EXPECT_NEAR(high->getBodyNode()->getPositionY(), -112 - 2, 0.01f) << "it presses itself to the sand from there";
    // a zombie 149 over the line is still taken, and the fish rises from its
    // own rest at most 120
    auto z = makeZombie(1, 800);
    ASSERT_NE(z, nullptr);
    z->setPosition(kHole + Vec2(0, 149));
    high->checkTarget(z);
    EXPECT_TRUE(high->isAttacking());
    float top = -1000;
    for (int i = 0; i < 40; ++i) {
        frames(1);
        top = std::max(top, high->getBodyNode()->getPositionY());
    }
    EXPECT_NEAR(top, -112 + 120, 0.5f);
    high->removeFromParent();
    high->getBackgroundSprite()->removeFromParent();
    raised->removeFromParent();
}

TEST_F(BottomFishTest, OnlyAZombieRightAboveTheHoleIsAttacked) {
    auto z = makeZombie(1, 800);
    ASSERT_NE(z, nullptr);
    const struct {
        Vec2 offset;
        bool attacks;
    } cases[] = {
        {Vec2(39, 149), true},   {Vec2(-39, 149), true}, {Vec2(0, 1), true},    {Vec2(40, 149), false},
        {Vec2(-40, 100), false}, {Vec2(0, 0), false},    {Vec2(0, 150), false}, {Vec2(10, -20), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset.x << ", " << c.offset.y);
        // A fresh fish for each case.
        auto box = qm_node_allocator<Node>::create();
        level->addChild(box.get());
        auto f = BottomFish::create(kHole, layer.get(), box);
        ASSERT_NE(f, nullptr);
        level->addChild(f.get());
        const int switches = count("EVENT_SWITCH_CONTAINER");
        const int roars = played("monster_attack.aifc");
        z->setPosition(kHole + c.offset);
        f->checkTarget(z);
        EXPECT_TRUE(f->hasTarget());
        EXPECT_EQ(f->isAttacking(), c.attacks);
        EXPECT_EQ(played("monster_attack.aifc") - roars, c.attacks ? 1 : 0);
        EXPECT_EQ(count("EVENT_SWITCH_CONTAINER") - switches, c.attacks ? 1 : 0);
        f->checkTarget(nullptr);
        EXPECT_FALSE(f->hasTarget());
        f->removeFromParent();
        box->removeFromParent();
    }
}

TEST_F(BottomFishTest, TheAttackRisesAtMost120SinksBurpsAndComesOutAgain) {
    auto z = makeZombie(1, 800);
    ASSERT_NE(z, nullptr);
    z->setPosition(kHole + Vec2(0, 149));
    fish->checkTarget(z);
    ASSERT_TRUE(fish->isAttacking());
    float top = -1000;
    for (int i = 0; i < 30; ++i) {
        frames(1);
        top = std::max(top, fish->getBodyNode()->getPositionY());
    }
    EXPECT_NEAR(top, -118 + 120, 0.5f) << "the rise is capped at 120";
    EXPECT_EQ(fish->getHeadNode()->getPositionY(), fish->getBodyNode()->getPositionY());
    // Another zombie straight above while attacking: remembered, not taken.
    auto other = makeZombie(1, 900);
    other->setPosition(kHole + Vec2(5, 60));
    fish->checkTarget(other);
    EXPECT_EQ(fish->getTargetPosition(), kHole + Vec2(5, 60));
    EXPECT_EQ(played("monster_attack.aifc"), 1);
    fish->checkTarget(nullptr);
    // Down in the hole 1.15 s after the start.
    frames(45);
    EXPECT_NEAR(fish->getBodyNode()->getPositionY(), -250, 0.01f);
    EXPECT_EQ(played("monster_burp.aifc"), 0);
    // The burp 1.5 s later, with bubbles over the hole.
    frames(92);
    EXPECT_EQ(played("monster_burp.aifc"), 1);
    EXPECT_EQ(effects->countOf("bubbleCluster"), 1u);
    EXPECT_TRUE(fish->isAttacking());
    // 2.5 s later it starts out, 0.5 s after that it rises for 1.2 s.
    frames(150 + 30 + 60);
    EXPECT_TRUE(fish->isAttacking());
    frames(20);
    EXPECT_FALSE(fish->isAttacking());
    EXPECT_NEAR(fish->getBodyNode()->getPositionY(), -118, 0.01f);
    EXPECT_EQ(fish->getMouthFrame(), 5);
}

TEST_F(BottomFishTest, APausedFishHoldsItsAttackUntilResumed) {
    fish->animateFish(60);
    ASSERT_TRUE(fish->isAttacking());
    frames(6);
    fish->pauseAll();
    const float y = fish->getBodyNode()->getPositionY();
    frames(120);
    EXPECT_EQ(fish->getBodyNode()->getPositionY(), y);
    EXPECT_EQ(fish->getHeadNode()->getPositionY(), y);
    EXPECT_EQ(played("monster_burp.aifc"), 0);
    fish->resumeAll();
    frames(30);
    EXPECT_GT(fish->getBodyNode()->getPositionY(), y) << "the rise goes on";
    // A second attack while one runs is ignored.
    fish->animateFish(10);
    EXPECT_EQ(played("monster_attack.aifc"), 1);
}

TEST_F(BottomFishTest, TheMouthOpensTowardANearZombieOneFrameAtATime) {
    auto z = makeZombie(1, 800);
    ASSERT_NE(z, nullptr);
    // 300 points away: in reach of the mouth, not of the attack.
    z->setPosition(kHole + Vec2(300, 0));
    std::vector<int> changes;
    int last = fish->getMouthFrame();
    float lastY = fish->getBodyNode()->getPositionY();
    for (int i = 0; i < 60; ++i) {
        fish->checkTarget(z);
        frames(1);
        if (fish->getMouthFrame() != last) {
            changes.push_back(i);
            last = fish->getMouthFrame();
        }
        const float y = fish->getBodyNode()->getPositionY();
        ASSERT_LE(std::fabs(y - lastY), 1.5f + 1e-4f);
        lastY = y;
    }
    EXPECT_EQ(fish->getMouthTargetFrame(), 3);
    EXPECT_EQ(fish->getMouthFrame(), 3);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_GE(changes[1] - changes[0], 5);
    EXPECT_NEAR(fish->getBodyNode()->getPositionY(), -118 + 34, 0.5f);
    EXPECT_FALSE(fish->isAttacking());
    // Beyond 400 the mouth closes again.
    z->setPosition(kHole + Vec2(450, 0));
    for (int i = 0; i < 30; ++i) {
        fish->checkTarget(z);
        frames(1);
    }
    EXPECT_EQ(fish->getMouthFrame(), 5);
}

TEST_F(BottomFishTest, WithThePlayerNearAndNoZombieTheFishPressesItselfToTheSand) {
    fish->setWatchPoint(kHole + Vec2(250, 0));
    fish->checkTarget(nullptr);
    frames(120);
    // two points, no more: ducked 12 into its hole it lay half sunk in the
    // floor whenever the hunter stood by
    EXPECT_NEAR(fish->getBodyNode()->getPositionY(), -118 - 2, 0.01f);
    EXPECT_EQ(fish->getMouthFrame(), 5);
    EXPECT_EQ(fish->getLeanTarget(), 0);
    EXPECT_EQ(fish->getBodyNode()->getSkewX(), 0);
    // Far from the player it comes back up and, now and then, leans.
    fish->setWatchPoint(kHole + Vec2(2000, 0));
    bool leaned = false;
    for (int i = 0; i < 200; ++i) {
        ++GameState::getInstance()->frameCounter;
        frames(1);
        leaned = leaned || fish->getLeanTarget() != 0;
        ASSERT_LE(std::fabs(fish->getBodyNode()->getSkewX()), 0.7f);
        ASSERT_GE(fish->getLeanTarget(), -0.7f);
        ASSERT_LT(fish->getLeanTarget(), 0.7f);
    }
    EXPECT_TRUE(leaned);
    EXPECT_NEAR(fish->getBodyNode()->getPositionY(), -118, 0.01f);
    EXPECT_EQ(fish->getHeadNode()->getSkewX(), fish->getBodyNode()->getSkewX());
}

} // namespace
} // namespace gx::test
