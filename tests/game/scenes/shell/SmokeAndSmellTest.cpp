// Motor smoke puffs and smell puffs on the effects tests' world.

#include "game/scenes/shell/EffectsFixture.h"

#include "game/world/objects/MotorCloud.h"
#include "game/world/objects/SmellParticle.h"

#include <GLES2/gl2.h>

namespace gx::test {
namespace {

using SmokeAndSmellTest = EffectsTest;

TEST_F(SmokeAndSmellTest, MotorSmokeDriftsAndFadesInSeventeenFrames) {
    holder->addMotorCloud(Vec2(300, 200), Vec2(0, 40), 0, 0);
    auto* cloud = dynamic_cast<MotorCloud*>(holder->getEffectsLayer()->getChildren().back());
    ASSERT_NE(cloud, nullptr);
    EXPECT_LE(cloud->_velocityY, 5.0f) << "whatever the emitter's speed";
    EXPECT_GE(cloud->_fadeDelay, 0);
    EXPECT_LE(cloud->_fadeDelay, 20);
    // At angle 0 it drifts within 20 degrees of straight down, 1 to 3 fast.
    auto still = MotorCloud::create();
    ASSERT_NE(still, nullptr);
    for (int i = 0; i < 50; ++i) {
        still->startWithVelocity(Vec2(), 0);
        EXPECT_LT(still->_velocityY, -std::cos(20 * 3.14159f / 180) + 1e-4f);
        EXPECT_GE(still->_velocityY, -3.0f);
        still->startWithVelocity(Vec2(0, -100), 0);
        EXPECT_FLOAT_EQ(still->_velocityY, -5);
    }

    // No delay: 17 frames of fading, then it is gone.
    cloud->_fadeDelay = 0;
    const Vec2 start = cloud->getPosition();
    frames(16);
    EXPECT_EQ(cloud->getParent(), holder->getEffectsLayer());
    EXPECT_EQ(cloud->getOpacity(), 15);
    EXPECT_NE(cloud->getPosition(), start) << "it drifts";
    frames(1);
    EXPECT_EQ(holder->getEffectsLayer()->getChildrenCount(), 1u) << "only the throw dots stay";

    // A slow frame rate shortens the delay, not the fade.
    FPSManager::getInstance()->setFrameMultiplier(2.0f);
    holder->addMotorCloud(Vec2(300, 200), Vec2(), 0, 0);
    auto* slow = dynamic_cast<MotorCloud*>(holder->getEffectsLayer()->getChildren().back());
    ASSERT_NE(slow, nullptr);
    slow->_fadeDelay = 4;
    frames(2);
    EXPECT_EQ(slow->getOpacity(), 255);
    frames(17);
    EXPECT_EQ(holder->getEffectsLayer()->getChildrenCount(), 1u);
    FPSManager::getInstance()->setFrameMultiplier(1.0f);
}

TEST_F(SmokeAndSmellTest, SmellPuffsLiveBySizeAndFollowTheirOwner) {
    holder->addSmellParticle(Vec2(300, 200), 7, true, 1);
    holder->addSmellParticle(Vec2(300, 200), 8, false, 0);
    ASSERT_EQ(holder->getSmellLayer()->getChildrenCount(), 2u);
    auto* bait = dynamic_cast<SmellParticle*>(holder->getSmellLayer()->getChildren().at(0));
    auto* edible = dynamic_cast<SmellParticle*>(holder->getSmellLayer()->getChildren().at(1));
    ASSERT_NE(bait, nullptr);
    ASSERT_NE(edible, nullptr);
    EXPECT_EQ(bait->getBlendFunc().src, GLenum(GL_ZERO));
    EXPECT_EQ(bait->getBlendFunc().dst, GLenum(GL_ONE_MINUS_SRC_COLOR));
    EXPECT_TRUE(
        bait->isFrameDisplayed(SpriteFrameCache::getInstance()->getSpriteFrameByName("bait_smell_particle_2.png")));
    EXPECT_TRUE(edible->isFrameDisplayed(
        SpriteFrameCache::getInstance()->getSpriteFrameByName("edible_item_smell_particle.png")));
    EXPECT_FLOAT_EQ(bait->getLifetime(), 0.7f);
    EXPECT_FLOAT_EQ(edible->getLifetime(), 0.4f);
    EXPECT_EQ(bait->getScale(), 0) << "it grows in";

    holder->setSmellTargetForOwner(Vec2(310, 220), 7);
    EXPECT_EQ(bait->_sourcePosition, Vec2(310, 220));
    EXPECT_EQ(edible->_sourcePosition, Vec2(300, 200)) << "another owner's puff stays";

    // The small one starts fading after 0.4 s, the big one after 0.7 s.
    frames(26);
    EXPECT_TRUE(edible->isFading());
    EXPECT_FALSE(bait->isFading());
    frames(18);
    EXPECT_TRUE(bait->isFading());
    // A fully grown puff fades over 50 frames and leaves.
    frames(60);
    EXPECT_EQ(holder->getSmellLayer()->getChildrenCount(), 0u);
}

TEST_F(SmokeAndSmellTest, StrayOrStillPuffsOnlyFade) {
    auto far = SmellParticle::create(world.get(), Vec2(300, 200), Vec2(), Vec2(), 1, true, 1);
    auto still = SmellParticle::create(world.get(), Vec2(900, 200), Vec2(), Vec2(), 2, true, 1);
    ASSERT_NE(far, nullptr);
    ASSERT_NE(still, nullptr);
    for (const auto& p : {far, still}) holder->getSmellLayer()->addChild(p.get());
    far->_sourcePosition = Vec2(300, 600); // its bait went 400 points away
    still->setVelocity(Vec2(0, 0));
    frames(2);
    EXPECT_TRUE(far->isFading()) << "strayed from its source";
    // A puff that does not move only fades, one step a frame, where it is.
    EXPECT_TRUE(still->isFading());
    EXPECT_EQ(still->getPosition(), Vec2(900, 200));
}

TEST_F(SmokeAndSmellTest, APuffUnderACeilingLosesMostOfItsSpeed) {
    // A slab of level geometry from y = 206 to 226 just above the puff.
    level->addBoxGround(Vec2(1000, 216), Vec2(1000, 10), 1);
    auto puff = SmellParticle::create(world.get(), Vec2(300, 200), Vec2(0, 5), Vec2(), 1, true, 1);
    ASSERT_NE(puff, nullptr);
    holder->getSmellLayer()->addChild(puff.get());
    frames(2);
    EXPECT_LT(puff->getPositionY(), 206) << "stopped at the surface";
    EXPECT_LT(puff->getVelocity().length(), 1.0f) << "a tenth of its speed, then the pull down";
}

} // namespace
} // namespace gx::test
