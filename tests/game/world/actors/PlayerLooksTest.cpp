// The player's looks: the alien and robot bodies drawn where their geometry
// puts them (read back from a headless render), with every frame present;
// the layering, tints, walking paths, jetpack and icons; the heads and the
// faces they play; the accessory swing tween.

#include "game/world/actors/PlayerLooksFixture.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/world/actors/AnimationPoint.h"
#include "game/data/save/GameState.h"
#include "game/world/zombies/IKSystem.h"
#include "support/ResourceReportCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace gx::test {
// Named, not anonymous: the test programs compile several files to a unit.
namespace player_looks_test {

using PlayerLooksTest = PlayerLooksFixture;

// The world point of a child's position in its parent, the parent's anchor
// lying at `parentAt`: children are placed from the parent's lower left
// corner.
Vec2 childAt(const Sprite& parent, Vec2 parentAnchor, Vec2 parentAt, Vec2 local) {
    const Size size = parent.getContentSize();
    return parentAt - Vec2(parentAnchor.x * size.width, parentAnchor.y * size.height) + local;
}

const Vec2 kHeadAnchor(0.434211f, 0.227273f), kMiddle(0.5f, 0.5f);

SpriteFrame* frameNamed(const std::string& name) {
    return SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
}

TEST_F(PlayerLooksTest, AlienAndRobotStandWhereTheirGeometrySaysWithEveryFrame) {
    struct Case {
        int bodyType;
        Vec2 headNode;     // the head node's lower left corner in the upper body
        Vec2 antennaBall;  // the (front) antenna ball
        Vec2 antennaStalk; // its stalk
        float legZ;        // the front leg's z against the upper body's 2
        Vec2 torsoAnchor, stalkAnchor;
    };
    // The alien's head node has anchor (0, 0), the robot's (0.5, 0) on a
    // one-point frame.
    const Case cases[] = {
        {9, Vec2(0, 8), Vec2(-9, 40), Vec2(-3, 32), -3, Vec2(0.466667f, 0.328125f), Vec2(0.45f, 0.225f)},
        {10, Vec2(-0.5f, 28), Vec2(1, 48), Vec2(1, 39), 3, Vec2(0.539474f, 0.228261f), Vec2(0.5f, 0.173913f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bodyType);
        ResourceReportCapture misses;
        auto p = dress(c.bodyType, 3);
        ASSERT_NE(p, nullptr);
        render();
        const std::vector<std::string> missing = missingFrames(misses.lines());
        EXPECT_TRUE(missing.empty()) << "a frame of the body is missing: " << missing.front();
        EXPECT_TRUE(seenInPlace(look(*p, p->_headA1.get(), kHeadAnchor, onUpperBody(*p, c.headNode))));
        EXPECT_TRUE(seenInPlace(look(*p, p->_torsoSprite.get(), c.torsoAnchor, onUpperBody(*p, Vec2(0, 0)))));
        auto ball = c.bodyType == 9 ? p->_antennaBallFront : p->_robotAntennaBall;
        auto stalk = c.bodyType == 9 ? p->_antennaLineFront : p->_robotAntennaLine;
        EXPECT_TRUE(seenInPlace(look(*p, stalk.get(), c.stalkAnchor, onUpperBody(*p, c.antennaStalk))));
        // The stalks are drawn over the balls: the balls are seen without them.
        for (const auto& s : {p->_antennaLineFront, p->_antennaLineBack, p->_robotAntennaLine})
            if (s) s->setVisible(false);
        EXPECT_TRUE(seenInPlace(look(*p, ball.get(), kMiddle, onUpperBody(*p, c.antennaBall))));
        if (c.bodyType == 9) {
            // The far antenna ball is tinted and mostly behind the head and
            // the near ball: it is seen without them. The belt hangs on the
            // torso at (13, 12).
            p->_headSprite->setVisible(false);
            p->_antennaBallFront->setVisible(false);
            EXPECT_TRUE(seenInPlace(look(*p, p->_antennaBallBack.get(), kMiddle, onUpperBody(*p, Vec2(-3, 42)))));
            p->_headSprite->setVisible(true);
            p->_antennaBallFront->setVisible(true);
            const Vec2 torso = onUpperBody(*p, Vec2(0, 0));
            EXPECT_TRUE(seenInPlace(look(*p, p->_weaponBelt.get(), kMiddle,
                                         childAt(*p->_torsoSprite, c.torsoAnchor, torso, Vec2(13, 12)))));
        } else {
            EXPECT_EQ(p->_weaponBelt, nullptr) << "the robot has no belt";
        }
        EXPECT_EQ(p->_thighSprite1->getLocalZOrder(), c.legZ);
        EXPECT_EQ(p->_frontLayer->getLocalZOrder(), 2);

        // Each limb shows, around its joint: hiding the root bone (and with
        // it the end bone and the foot tip) changes pixels only near there.
        struct Limb {
            std::shared_ptr<Sprite> root;
            Vec2 joint;
        };
        const Limb limbs[] = {
            {p->_thighSprite1, Vec2(kX, kY) + p->_thighSprite1->getPosition()},
            {p->_thighSprite2, Vec2(kX, kY) + p->_thighSprite2->getPosition()},
            {p->_upperArmSprite1, onUpperBody(*p, p->_upperArmSprite1->getPosition())},
            {p->_upperArmSprite2, onUpperBody(*p, p->_upperArmSprite2->getPosition())},
        };
        // The long torso covers the tops of the legs: it steps aside.
        p->_torsoSprite->setVisible(false);
        for (const Limb& limb : limbs) {
            const std::vector<unsigned char> full = render();
            limb.root->setVisible(false);
            const std::vector<unsigned char> without = render();
            limb.root->setVisible(true);
            int changed = 0, far = 0;
            const float reach = 90;
            for (int y = 0; y < int(kWinHeight); ++y)
                for (int x = 0; x < int(kWinWidth); ++x) {
                    const size_t i = (size_t(y) * size_t(kWinWidth) + x) * 4;
                    if (full[i] == without[i] && full[i + 1] == without[i + 1] && full[i + 2] == without[i + 2])
                        continue;
                    ++changed;
                    if (Vec2(float(x), float(y)).distance(limb.joint) > reach) ++far;
                }
            EXPECT_GT(changed, 20) << "the limb at " << limb.joint.x << ", " << limb.joint.y << " shows";
            EXPECT_EQ(far, 0);
        }
    }
}

TEST_F(PlayerLooksTest, RobotWearsNoAccessoryWhateverIsSelected) {
    auto robot = dress(10, 5);
    ASSERT_NE(robot, nullptr);
    EXPECT_EQ(robot->_accessoryId, 0);
    EXPECT_EQ(robot->_accessoryCook2, nullptr);
    EXPECT_EQ(robot->_antennaBallFront, nullptr);
    EXPECT_NE(robot->_robotAntennaBall, nullptr);
    EXPECT_EQ(robot->_robotAntennaRestPosition, Vec2(1, 48));
    // The limbs of the robot body and their joint lengths.
    EXPECT_EQ(robot->_upperArmSprite1->getSpriteFrame(), frameNamed("player_robot_shoulder.png"));
    EXPECT_EQ(robot->_forearmSprite2->getSpriteFrame(), frameNamed("player_robot_arm_2.png"));
    EXPECT_EQ(robot->_forearmSprite2->getAnchorPoint(), robot->_forearmSprite1->getAnchorPoint());
    EXPECT_FLOAT_EQ(robot->_legIK1->_upperJoint->_length, 14);
    EXPECT_FLOAT_EQ(robot->_legIK1->_lowerJoint->_length, 24);
    EXPECT_FLOAT_EQ(robot->_armIK2->_upperJoint->_length, 16);
    EXPECT_FLOAT_EQ(robot->_armIK2->_lowerJoint->_length, 17);
    EXPECT_FLOAT_EQ(robot->_legIK2->smoothingRatio, 0.8f);
    EXPECT_EQ(robot->_armIK2->_target, Vec2(31, 15));
    EXPECT_EQ(robot->_armIK1->_target, Vec2(16, 15));
    // The robot's foot tips hang under their feet.
    ASSERT_EQ(robot->_shinSprite1->getChildrenCount(), 1u);
    const Node* tip = robot->_shinSprite1->getChildren().at(0);
    EXPECT_EQ(tip->getLocalZOrder(), -1);
    EXPECT_EQ(tip->getPosition(), Vec2(34, 12));
}

TEST_F(PlayerLooksTest, HeadsHangTogetherAndOnlyTheNormalOneShows) {
    for (int body : {9, 10}) {
        SCOPED_TRACE(body);
        auto p = dress(body, 0);
        ASSERT_NE(p, nullptr);
        const std::shared_ptr<Sprite> heads[] = {p->_headA1, p->_headB1, p->_headC1, p->_headD1, p->_headD2,
                                                 p->_headD3, p->_headE1, p->_headE2, p->_headG1};
        for (const auto& head : heads) {
            ASSERT_NE(head, nullptr);
            EXPECT_EQ(head->getParent(), p->_headSprite.get());
            EXPECT_EQ(head->getAnchorPoint(), Vec2(0.434211f, 0.227273f));
            EXPECT_EQ(head->isVisible(), head == p->_headA1);
        }
        EXPECT_EQ(p->_headSprite->getParent(), p->_frontLayer.get());
        EXPECT_EQ(p->_defaultHead, p->_headA1);
        EXPECT_EQ(p->_faceState1, FACE_NORMAL);
        EXPECT_EQ(p->_faceState2, -1);
        if (body == 10) {
            // The robot has fewer faces: its war-like and blank faces share pictures.
            for (const auto& head : {p->_headD1, p->_headD2, p->_headD3})
                EXPECT_EQ(head->getSpriteFrame(), frameNamed("player_robot_head_d1.png"));
            for (const auto& head : {p->_headE1, p->_headE2})
                EXPECT_EQ(head->getSpriteFrame(), frameNamed("player_robot_head_e1.png"));
        }
    }
}

TEST_F(PlayerLooksTest, FarSideIsTintedDarker) {
    const Color3B dark(200, 200, 200), white(255, 255, 255);
    struct Case {
        int body, accessory;
        Color3B backFootTip;
    };
    const Case cases[] = {{9, 0, dark}, {9, 28, Color3B(235, 235, 235)}, {10, 0, dark}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.accessory);
        auto p = dress(c.body, c.accessory);
        ASSERT_NE(p, nullptr);
        for (const auto& s : {p->_thighSprite2, p->_shinSprite2, p->_forearmSprite2, p->_upperArmSprite2})
            EXPECT_EQ(s->getColor(), dark);
        for (const auto& s : {p->_thighSprite1, p->_shinSprite1, p->_forearmSprite1, p->_upperArmSprite1})
            EXPECT_EQ(s->getColor(), white);
        const auto* backTip = static_cast<const Sprite*>(p->_shinSprite2->getChildren().at(0));
        EXPECT_EQ(backTip->getColor(), c.backFootTip);
        if (c.body == 9) {
            EXPECT_EQ(p->_antennaLineBack->getColor(), dark);
            EXPECT_EQ(p->_antennaBallBack->getColor(), dark);
            EXPECT_EQ(p->_antennaBallFront->getColor(), white);
        }
    }
}

TEST_F(PlayerLooksTest, WalkingPathsFollowTheBody) {
    struct Case {
        int body, accessory;
        Vec2 frontOrigin, backOrigin;
        std::vector<Vec2> keys;
    };
    const Case cases[] = {
        // Leg y minus the leg and foot lengths minus 2.
        {9,
         0,
         Vec2(-3, -19),
         Vec2(2, -15),
         {Vec2(0, 0), Vec2(-4.25f, 8), Vec2(-1.7f, 20), Vec2(0, 25), Vec2(12.75f, 10), Vec2(17.85f, 6), Vec2(0, 0)}},
        // The diver suit flattens the step.
        {9,
         28,
         Vec2(-3, -19),
         Vec2(2, -15),
         {Vec2(0, 0), Vec2(-4.4f, 5.2f), Vec2(-1.76f, 13), Vec2(0, 16.25f), Vec2(13.2f, 6.5f), Vec2(18.48f, 3.9f),
          Vec2(0, 0)}},
        {10,
         0,
         Vec2(-2, -40),
         Vec2(5, -36),
         {Vec2(0, 2), Vec2(-27, 23), Vec2(-24, 35), Vec2(-21, 29), Vec2(24, 25), Vec2(30, 21), Vec2(0, 2)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.accessory + 100 * c.body);
        auto p = dress(c.body, c.accessory);
        ASSERT_NE(p, nullptr);
        ASSERT_NE(p->_footPoint1, nullptr);
        ASSERT_NE(p->_footPoint2, nullptr);
        EXPECT_EQ(p->_footPoint1->basePosition, c.frontOrigin);
        EXPECT_EQ(p->_footPoint2->basePosition, c.backOrigin);
        EXPECT_FLOAT_EQ(p->_footPoint1->phase, 0);
        EXPECT_FLOAT_EQ(p->_footPoint2->phase, 0.5f);
        for (const auto& point : {p->_footPoint1, p->_footPoint2}) {
            ASSERT_EQ(point->keyPositions.size(), c.keys.size());
            for (size_t i = 0; i < c.keys.size(); ++i) {
                EXPECT_NEAR(point->keyPositions[i].x, c.keys[i].x, 1e-4f) << i;
                EXPECT_NEAR(point->keyPositions[i].y, c.keys[i].y, 1e-4f) << i;
            }
            EXPECT_EQ(point->keyTimes, (std::vector<float>{0, 0.2f, 0.4f, 0.5f, 0.7f, 0.8f, 1}));
            EXPECT_EQ(point->keyFlags, std::vector<bool>(7, false));
        }
        // The loop points beside them.
        EXPECT_EQ(p->lowerLoopPoints[0]->basePosition, Vec2(0, -40));
        EXPECT_FALSE(p->lowerLoopPoints[1]->isVisible());
        EXPECT_FLOAT_EQ(p->lowerLoopPoints[1]->phase, 0.5f);
        EXPECT_EQ(p->upperLoopPoints[0]->getPosition(), Vec2(6, 30));
        EXPECT_EQ(p->upperLoopPoints[1]->keyFlags, (std::vector<bool>{false, false, true, false}));
        EXPECT_EQ(p->_torsoRestPosition, p->_torsoSprite->getPosition());
        // The gun's hold pose starts from the front shoulder; the alien's
        // light body gives way to the recoil more.
        EXPECT_EQ(p->frontShoulderRestPosition, c.body == 9 ? Vec2(-6, 9) : Vec2(-5, 23));
        EXPECT_FLOAT_EQ(p->recoilPushSpeed, c.body == 9 ? 7.0f : 2.0f);
    }
}

TEST_F(PlayerLooksTest, JetpackWaitsHiddenOnTheBackWithItsFlame) {
    struct Case {
        int body;
        bool city;
        const char* frame;
        Vec2 at, flameAt;
        const char* flameFrames;
    };
    const Case cases[] = {
        {9, false, "alien_jetpack.png", Vec2(-27, -6), Vec2(11, 8), "jetpack_flame_%d.png"},
        {9, true, "alien_jetpack_2.png", Vec2(-24, -3), Vec2(11, 6), "jetpack_flame_2_%d.png"},
        {10, false, "alien_jetpack.png", Vec2(-25, -4), Vec2(11, 8), "jetpack_flame_%d.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame + std::to_string(c.body));
        GameData::getInstance()->setEquipmentBought(21);
        GameState::getInstance()->cityJetpackSelected = c.city;
        auto p = dress(c.body, 0);
        GameState::getInstance()->cityJetpackSelected = false;
        ASSERT_NE(p, nullptr);
        ASSERT_EQ(p->_hasCityJetpack, c.city);
        EXPECT_EQ(p->_jetpack->getSpriteFrame(), frameNamed(c.frame));
        EXPECT_EQ(p->_jetpack->getParent(), p->_backLayer.get());
        EXPECT_EQ(p->_jetpack->getLocalZOrder(), -5);
        EXPECT_FALSE(p->_jetpack->isVisible());
        EXPECT_EQ(p->_jetpack->getPosition(), c.at);
        EXPECT_EQ(p->_jetpack->getAnchorPoint(), Vec2(0, 0));
        EXPECT_EQ(p->_jetpackFlame->getParent(), p->_jetpack.get());
        EXPECT_EQ(p->_jetpackFlame->getLocalZOrder(), -1);
        EXPECT_EQ(p->_jetpackFlame->getPosition(), c.flameAt);
        EXPECT_EQ(p->_jetpackFlame->getAnchorPoint(), Vec2(0.5f, 1));
        EXPECT_FLOAT_EQ(p->_jetpackFlame->getScale(), 0);
        // Four frames, 0.05 s each, round and round: sampled every 0.025 s
        // over 0.4 s each shows three to five times.
        std::vector<SpriteFrame*> seen;
        for (int i = 0; i < 16; ++i) {
            tick(0.025f);
            seen.push_back(p->_jetpackFlame->getSpriteFrame());
        }
        size_t known = 0;
        for (int n = 1; n <= 4; ++n) {
            char name[64];
            std::snprintf(name, sizeof name, c.flameFrames, n);
            ASSERT_NE(frameNamed(name), nullptr) << name;
            const auto times = std::count(seen.begin(), seen.end(), frameNamed(name));
            EXPECT_GE(times, 3) << name;
            EXPECT_LE(times, 5) << name;
            known += size_t(times);
        }
        EXPECT_EQ(known, seen.size()) << "only the flame's own frames";
        // The boss notices wait above the head.
        for (const auto& icon : {p->_threatIcon, p->_sealIcon}) {
            EXPECT_EQ(icon->getParent(), p.get());
            EXPECT_EQ(icon->getPosition(), Vec2(0, 130));
            EXPECT_FALSE(icon->isVisible());
        }
        p->jetpackPickedUp();
        EXPECT_TRUE(p->_jetpack->isVisible());
    }
}

// Which of the heads show, as letters: "A" for _headA1 and so on, in the
// order A1 B1 C1 D1 D2 D3 E1 E2 G1.
std::string shownHeads(const Player& p) {
    const std::pair<const char*, std::shared_ptr<Sprite>> heads[] = {
        {"A1", p._headA1}, {"B1", p._headB1}, {"C1", p._headC1}, {"D1", p._headD1}, {"D2", p._headD2},
        {"D3", p._headD3}, {"E1", p._headE1}, {"E2", p._headE2}, {"G1", p._headG1}};
    std::string out;
    for (const auto& [name, sprite] : heads)
        if (sprite && sprite->isVisible()) out += std::string(out.empty() ? "" : " ") + name;
    return out;
}

TEST_F(PlayerLooksTest, FacesPlayAndGiveWayToTheRestingHead) {
    // Each step: a call (h = head, f = face, t = time passing) and the heads
    // shown after it.
    struct Step {
        char op;
        int value; // a FaceTypes value, or milliseconds for 't'
        std::string shown;
        bool playing;
    };
    struct Script {
        const char* name;
        std::vector<Step> steps;
    };
    const Script scripts[] = {
        {"recoil replaces war-like and ends after 0.15 s",
         {{'f', FACE_WAR_LIKE, "D?", true},
          {'t', 1000, "D?", true},
          {'f', FACE_RECOIL, "C1", true},
          {'t', 100, "C1", true},
          {'t', 100, "A1", false}}},
        {"war-like twice keeps the first timer",
         {{'f', FACE_WAR_LIKE, "D?", true},
          {'t', 2000, "D?", true},
          {'f', FACE_WAR_LIKE, "D?", true},
          {'t', 600, "A1", false}}},
        {"the knocked-out head blocks every face",
         {{'h', FACE_KNOCKED_OUT, "G1", false},
          {'f', FACE_RECOIL, "G1", false},
          {'f', FACE_WAR_LIKE, "G1", false},
          {'f', FACE_KNOCKED_OUT, "G1", false}}},
        {"the knocked-out face is not interrupted",
         {{'f', FACE_KNOCKED_OUT, "G1", true}, {'f', FACE_RECOIL, "G1", true}, {'t', 200, "A1", false}}},
        {"a face without a picture hides the heads for a second",
         {{'f', FACE_SCARED, "", true}, {'t', 900, "", true}, {'t', 200, "A1", false}}},
        {"an unknown head type keeps the resting head",
         {{'h', 2, "A1", false}, {'h', 2, "A1", false}, {'h', FACE_HEAD_B, "B1", false}}},
        {"the normal face runs its timer only before any face ended",
         {{'f', FACE_NORMAL, "", true},
          {'t', 1100, "A1", false},
          {'f', FACE_NORMAL, "A1", false},
          {'t', 1100, "A1", false}}},
        {"a head change during a face shows after it",
         {{'f', FACE_BLANK, "E?", true},
          {'h', FACE_HEAD_D3, "E?", true},
          {'t', 1600, "D3", false},
          {'f', FACE_RECOIL, "C1 D3", true}}},
    };
    for (const Script& script : scripts) {
        SCOPED_TRACE(script.name);
        auto p = dress(9, 0);
        ASSERT_NE(p, nullptr);
        int index = 0;
        for (const Step& step : script.steps) {
            SCOPED_TRACE(index++);
            if (step.op == 'h')
                p->showHeadForFace(FaceTypes(step.value));
            else if (step.op == 'f')
                p->makeFace(FaceTypes(step.value));
            else
                for (int ms = 0; ms < step.value; ms += 50) tick(0.05f);
            std::string shown = shownHeads(*p);
            // A random pick between the two pictures of a face.
            for (const char* pair : {"D1", "D2", "E1", "E2"})
                if (step.shown.find(std::string(1, pair[0]) + "?") != std::string::npos && shown.find(pair) == 0)
                    shown.replace(0, 2, std::string(1, pair[0]) + "?");
            EXPECT_EQ(shown, step.shown);
            EXPECT_EQ(p->facePlaying, step.playing);
        }
    }
}

TEST_F(PlayerLooksTest, AccessorySwingTweenRunsBackAndForth) {
    auto p = dress(9, 16);
    ASSERT_NE(p, nullptr);
    tick(0);
    EXPECT_NEAR(p->_accessorySwingSpeed, -1, 0.02f);
    float highest = -2, lowest = 2;
    for (int i = 0; i < 30; ++i) tick(1.0f / 60);
    EXPECT_NEAR(p->_accessorySwingSpeed, 1, 0.02f) << "half a second: at the top";
    for (int i = 0; i < 60; ++i) {
        tick(1.0f / 60);
        highest = std::max(highest, p->_accessorySwingSpeed);
        lowest = std::min(lowest, p->_accessorySwingSpeed);
    }
    EXPECT_LE(highest, 1.0f + 1e-4f);
    EXPECT_GE(lowest, -1.0f - 1e-4f);
    EXPECT_LT(lowest, -0.95f);
    EXPECT_NEAR(p->_accessorySwingSpeed, 1, 0.05f) << "a second later: at the top again";
}

} // namespace player_looks_test
} // namespace gx::test
