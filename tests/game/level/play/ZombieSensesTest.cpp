#include "game/level/play/ZombieFixture.h"

#include "engine/scene/ActionManager.h"
#include "game/data/save/GameData.h"

#include <box2d/box2d.h>

namespace gx::test {
namespace {

class ZombieSensesTest : public ZombieFixture {
protected:
    // A wall of level ground between x0 and x1, tall enough to block the
    // eye line.
    void wall(float x0, float x1) { level->addBoxGround(Vec2((x0 + x1) / 2, 100), Vec2((x1 - x0) / 2, 100), 1); }
};

TEST_F(ZombieSensesTest, EachAwarenessChangePostsOnceWithNoiseAndFace) {
    auto z = makeZombie(20, 0);
    ASSERT_NE(z, nullptr);
    z->becomeScared();
    z->becomeScared();
    EXPECT_EQ(z->_awareness, 2);
    EXPECT_EQ(count("GOT_SCARED"), 1);
    EXPECT_EQ(count("MADE_NOISE"), 1);
    ASSERT_EQ(payloads["GOT_SCARED"].size(), 1u);
    EXPECT_EQ(payloads["GOT_SCARED"][0], z.get());
    z->becomeWarLike();
    z->becomeWarLike();
    EXPECT_EQ(z->_awareness, 3);
    EXPECT_EQ(count("WAR_LIKE"), 1);
    EXPECT_EQ(count("MADE_NOISE"), 2);
    z->_hasNoticed = true;
    z->becomeNormal();
    z->becomeNormal();
    EXPECT_EQ(z->_awareness, 1);
    EXPECT_EQ(count("BACK_TO_NORMAL"), 1);
    // Calming down makes no noise and clears the notice.
    EXPECT_EQ(count("MADE_NOISE"), 2);
    EXPECT_FALSE(z->_hasNoticed);
    // The offset tween of the mark keeps running on the zombie.
    EXPECT_GT(z->getActionManager()->getNumberOfRunningActionsInTarget(z.get()), 0u);
    // Each change played a scared voice.
    int voices = 0;
    for (const char* v : {"vo_zombie_scared_01.aifc", "vo_zombie_scared_02.aifc", "vo_zombie_scared_03.aifc",
                          "vo_zombie_scared_04.aifc"})
        voices += soundCount(v);
    EXPECT_EQ(voices, 3);
}

TEST_F(ZombieSensesTest, IgnoringThePlayerFreezesAwarenessButStillClearsTheNotice) {
    DebugVariables::getInstance()->zombiesIgnorePlayer = true;
    auto z = makeZombie(20, 0);
    ASSERT_NE(z, nullptr);
    z->becomeScared();
    z->becomeWarLike();
    EXPECT_EQ(z->_awareness, 0);
    z->_hasNoticed = true;
    z->becomeNormal();
    EXPECT_EQ(z->_awareness, 0);
    EXPECT_FALSE(z->_hasNoticed);
    EXPECT_TRUE(events.empty());
}

TEST_F(ZombieSensesTest, SightRangeWallsHiddenTargetsAndOneTestPerFrame) {
    auto z = makeZombie(20, 0);
    auto target = makeTarget(300);
    ASSERT_TRUE(z && target);
    z->_target = target;
    EXPECT_TRUE(z->canSeeTarget());
    // The same frame answers from memory, even after the target hid behind
    // a wall; the next frame looks again.
    wall(140, 160);
    EXPECT_TRUE(z->canSeeTarget());
    GameState::getInstance()->advanceFrameCounter();
    EXPECT_FALSE(z->canSeeTarget());
    EXPECT_FALSE(z->_sightResult);

    // Straight line tests from the eye (42 points above the zombie).
    const Vec2 eye = z->getPosition() + Vec2(0, 42);
    // A bush is cover as a hiding place is: a target in one is seen only
    // close by or moving faster than 5 m/s (a walk through a bush, 0.7 x 8 =
    // 5.6 m/s, is still seen; standing still is not).
    const struct {
        Vec2 point;
        bool hidden;
        bool inBush;
        float speed;
        bool seen;
    } lines[] = {
        {eye + Vec2(-600, 0), false, false, 0, true},
        {eye + Vec2(-600.5f, 0), false, false, 0, false},
        {eye + Vec2(-79, 0), true, false, 0, true},
        {eye + Vec2(-81, 0), true, false, 0, false},
        {eye + Vec2(-500, 0), true, false, 5.5f, true},
        {eye + Vec2(-500, 0), true, false, 4.5f, false},
        {eye + Vec2(-79, 0), false, true, 0, true},
        {eye + Vec2(-81, 0), false, true, 0, false},
        {eye + Vec2(-300, 0), false, true, 5.6f, true},
        {eye + Vec2(-300, 0), false, true, 4.9f, false},
        // The eye on the point: nothing lies between, and no ray is cast.
        {eye, false, false, 0, true},
    };
    for (const auto& l : lines) {
        target->isHidden = l.hidden;
        target->_inBush = l.inBush;
        target->_mainBody->SetLinearVelocity(b2Vec2(l.speed, 0));
        EXPECT_EQ(z->isInLineOfSight(l.point), l.seen)
            << l.point.x - eye.x << " hidden " << l.hidden << " in a bush " << l.inBush;
    }
    target->_inBush = false;
}

TEST_F(ZombieSensesTest, LookingAwayUsesTheRearRange) {
    auto record = ZombieInfoForGameplay::create(20);
    record->grade = 3;
    record->sightRange = 500;
    record->sightRangeBehind = 100;
    auto z = makeZombie(record, 0);
    auto target = makeTarget(300);
    ASSERT_TRUE(z && target);
    z->_target = target;
    z->setScaleX(1);
    EXPECT_TRUE(z->canSeeTarget());
    GameState::getInstance()->advanceFrameCounter();
    z->setScaleX(-1);
    EXPECT_FALSE(z->canSeeTarget());
    // In a hole nothing is seen.
    GameState::getInstance()->advanceFrameCounter();
    z->setScaleX(1);
    z->_inSpawnHole = true;
    EXPECT_FALSE(z->canSeeTarget());
}

TEST_F(ZombieSensesTest, VoicesFollowTheCountdownAndKindEightStaysSilent) {
    auto talker = makeZombie(20, 0);
    auto mute = makeZombie(8, 400);
    ASSERT_TRUE(talker && mute);
    for (auto& z : {talker, mute}) z->_voiceTimer = 1;
    talker->updateVoice();
    mute->updateVoice();
    // The talker played one idle voice and waits 120 to 270 frames.
    int idle = 0;
    for (int i = 1; i <= 7; ++i) idle += soundCount("vo_zombie_idle_0" + std::to_string(i) + ".aifc");
    EXPECT_EQ(idle, 1);
    EXPECT_GE(talker->_voiceTimer, 120);
    EXPECT_LE(talker->_voiceTimer, 270);
    EXPECT_EQ(mute->_voiceTimer, 120);
    mute->playScaredVoice();
    mute->playIdleVoice();
    EXPECT_EQ(played.size(), 1u);
    // A silent zombie restarts the countdown without a voice.
    talker->_isSilent = true;
    talker->_voiceTimer = 0.5f;
    talker->updateVoice();
    EXPECT_EQ(talker->_voiceTimer, 120);
    EXPECT_EQ(played.size(), 1u);
}

TEST_F(ZombieSensesTest, IdleVoiceShares) {
    auto z = makeZombie(20, 0);
    ASSERT_NE(z, nullptr);
    const int n = 4000;
    for (int i = 0; i < n; ++i) z->playIdleVoice();
    for (int i = 1; i <= 7; ++i) {
        const double share = double(soundCount("vo_zombie_idle_0" + std::to_string(i) + ".aifc")) / n;
        EXPECT_NEAR(share, i == 7 ? 0.1 : 0.15, 0.025) << i;
    }
}

TEST_F(ZombieSensesTest, TheSightTestSetsButNeverClearsSeeing) {
    auto z = makeZombie(20, 0);
    auto target = makeTarget(200);
    ASSERT_TRUE(z && target);
    z->_target = target;
    z->senseTarget();
    EXPECT_TRUE(z->_seesTarget);
    GameState::getInstance()->advanceFrameCounter();
    wall(90, 110);
    z->senseTarget();
    EXPECT_TRUE(z->_seesTarget);
    // A scared zombie does not look; a zombie seeing a scared one counts as
    // seeing.
    auto other = makeZombie(20, 600);
    other->_seesScaredZombie = true;
    other->senseTarget();
    EXPECT_TRUE(other->_seesTarget);
    auto scared = makeZombie(20, 900);
    scared->_awareness = 2;
    scared->_seesScaredZombie = true;
    scared->senseTarget();
    EXPECT_FALSE(scared->_seesTarget);
}

TEST_F(ZombieSensesTest, MarksGoWithRemoveMarks) {
    auto z = makeZombie(20, 0);
    ASSERT_NE(z, nullptr);
    auto parent = Node::create();
    scene->addChild(parent);
    z->_noticeMark = QMUtils::createSpriteFromFrame("empty.png");
    z->_hintCrosshair = QMUtils::createSpriteFromFrame("empty.png");
    parent->addChild(z->_noticeMark.get());
    parent->addChild(z->_hintCrosshair.get());
    z->removeMarks();
    EXPECT_EQ(z->_noticeMark, nullptr);
    EXPECT_EQ(z->_hintCrosshair, nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    parent->removeFromParent();
}

} // namespace
} // namespace gx::test
