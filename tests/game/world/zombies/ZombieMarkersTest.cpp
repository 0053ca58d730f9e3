// What hangs over a zombie on the front graphics (the challenge pointer and
// the tag each running challenge gives, the notice mark, the awareness
// meter, the crosshairs) and the jetpacks on the wearers' backs.

#include "game/world/zombies/ZombieFigureFixture.h"

#include "game/data/save/GameState.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/world/stage/ChallengeIndicator.h"
#include "game/world/stage/FrontGraphicsHolder.h"
#include "game/world/zombies/ZombieHead.h"

#include <string>

namespace gx::test {
namespace {

using ZombieMarkersTest = ZombieFigureFixture;

// Builds zombies through the fixture's make and reads back the nodes hung on them. The two
// challenge tests first set up the current challenge in GameData, make the zombie after that, and
// boil its indicator down to a Tag with tagOf. The other two check frames, parents, anchors and
// drawing order, and run ticks where an animation has to show itself.
enum class Tag { None, Active, Inactive };

// A missing indicator and a hidden one both come out as None, so a caller that must tell them
// apart checks the pointer itself. The null test stands first because the other calls go through
// that pointer.
Tag tagOf(const Zombie& z) {
    if (!z._challengeIndicator || !z._challengeIndicator->isVisible()) return Tag::None;
    return z._challengeIndicator->isActive() ? Tag::Active : Tag::Inactive;
}

// Rows that share a challenge change the zombie, so a tag can be traced to one property: type 4
// gives Active with armour 1 and None with armour 0, type 10 tags kind 12 and passes over kind 21.
TEST_F(ZombieMarkersTest, EachRunningChallengeTagsTheZombiesItCounts) {
    struct Case {
        const char* what;
        int type, subType;
        int kind, armour;
        Tag tag;
    };
    // Kinds: 12 plain, 21 large and big, 20 small, 42 a boss.
    const Case cases[] = {
        {"no challenge", 0, 0, 12, 1, Tag::None},        {"armour, armoured", 4, 0, 12, 1, Tag::Active},
        {"armour, bare", 4, 0, 12, 0, Tag::None},        {"headshots", 3, 0, 12, 0, Tag::Inactive},
        {"headshots, boss", 3, 0, 42, 0, Tag::Inactive}, {"nail", 10, 0, 12, 0, Tag::Inactive},
        {"nail, large", 10, 0, 21, 0, Tag::None},        {"scare", 13, 0, 12, 0, Tag::Inactive},
        {"scare, boss", 13, 0, 42, 0, Tag::None},        {"triple catch", 1, 0, 12, 0, Tag::Inactive},
        {"small, small", 7, 0, 20, 0, Tag::Active},      {"small, big", 7, 0, 21, 0, Tag::None},
        {"big, big", 8, 0, 21, 0, Tag::Active},          {"big, plain", 8, 0, 12, 0, Tag::None},
        {"big, small", 8, 0, 20, 0, Tag::None},
    };
    auto data = GameData::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto running = data->getCurrentChallenge();
        ASSERT_NE(running, nullptr);
        if (c.type != 0) {
            running->type = c.type;
            running->subType = c.subType;
            data->startChallenge(running);
        }
        auto z = make(c.kind, 0, c.armour);
        ASSERT_NE(z, nullptr);
        // The node has to exist in the None rows too, so there None means hidden and not absent.
        ASSERT_NE(z->_challengeIndicator, nullptr);
        EXPECT_EQ(z->_challengeIndicator->getParent(), effects->getIndicatorLayer());
        EXPECT_EQ(tagOf(*z), c.tag);
        // Stays false even in the rows with an Active tag; the weapon challenge in the next test
        // is what raises it.
        EXPECT_FALSE(z->_hasChallengeIndicator);
        // The same GameData serves all the rows, so the row's challenge is put back to state 0 and
        // the flags refreshed before the next zombie is made.
        running->state = 0;
        data->refreshChallengeFlags();
    }
}

TEST_F(ZombieMarkersTest, TheWeaponChallengePointsAtTheZombieWhileItsWeaponIsOut) {
    auto data = GameData::getInstance();
    auto running = data->getCurrentChallenge();
    ASSERT_NE(running, nullptr);
    running->type = 5;
    running->subType = 4;
    data->startChallenge(running);
    ASSERT_EQ(data->getWeaponChallengeEquipment(), 4);
    for (const auto& [weapon, tag] : {std::pair<int, Tag>{4, Tag::Active}, {7, Tag::Inactive}}) {
        SCOPED_TRACE(weapon);
        // Set before make, and no tick follows here: the tag has to be right on a freshly made
        // zombie.
        GameState::getInstance()->currentWeaponId = weapon;
        auto z = make(12);
        // The flag and the equipment number follow the challenge and hold for both weapons; the
        // tag alone tells weapon 4 from weapon 7.
        EXPECT_TRUE(z->_hasChallengeIndicator);
        EXPECT_EQ(z->_challengeEquipment, 4);
        EXPECT_EQ(tagOf(*z), tag);
    }
}

TEST_F(ZombieMarkersTest, MarkMeterAndCrosshairsWaitHiddenOnTheFrontLayer) {
    // The front graphics run in the scene, as in a level.
    if (!effects->getParent()) scene->addChild(effects.get());
    auto z = make(12);
    Node* layer = effects->getIndicatorLayer();
    ASSERT_NE(layer, nullptr);
    ASSERT_TRUE(z->_noticeMark && z->_awarenessMeterHolder && z->_awarenessMeter && z->_hintCrosshair &&
                z->_bossHintCrosshair);
    EXPECT_TRUE(shows(z->_noticeMark, "zombie_notice_mark.png"));
    EXPECT_EQ(z->_noticeMark->getAnchorPoint(), Vec2(0.5f, 0.2972973f));
    EXPECT_TRUE(shows(z->_hintCrosshair, "zombie_hint_crosshair.png"));
    EXPECT_TRUE(shows(z->_bossHintCrosshair, "zombie_hint_crosshair_boss.png"));
    // The sprites are cast so that the braced list has one element type, which the loop needs to
    // deduce it.
    for (Node* marker :
         {static_cast<Node*>(z->_noticeMark.get()), z->_awarenessMeterHolder.get(),
          static_cast<Node*>(z->_hintCrosshair.get()), static_cast<Node*>(z->_bossHintCrosshair.get())}) {
        EXPECT_EQ(marker->getParent(), layer);
        EXPECT_FALSE(marker->isVisible());
    }
    EXPECT_TRUE(drawnBefore(z->_noticeMark.get(), z->_awarenessMeterHolder.get()));
    EXPECT_EQ(z->_awarenessMeterHolder->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(z->_awarenessMeter->getParent(), z->_awarenessMeterHolder.get());
    EXPECT_EQ(z->_awarenessMeter->getAnchorPoint(), Vec2(0.5f, 0.2972973f));
    EXPECT_FLOAT_EQ(z->_awarenessMeter->getScale(), 0.5f);
    // Hidden twice over: the holder is invisible and the meter itself has opacity 0, so showing
    // the holder does not yet show the meter.
    EXPECT_EQ(z->_awarenessMeter->getOpacity(), 0);
    for (const auto& cross : {z->_hintCrosshair, z->_bossHintCrosshair}) {
        EXPECT_EQ(cross->getOpacity(), 153);
        // The pulse: up to 1.15 in 0.2 s, back to 1 in 0.3 s, for ever.
        float largest = 0;
        // Forty ticks are 0.67 s, longer than the 0.5 s pulse, so a peak falls inside the window
        // wherever the pulse stands when the loop begins. The second crosshair needs this, as it
        // has already run through the first one's ticks.
        for (int i = 0; i < 40; ++i) {
            tick(1 / 60.f);
            largest = std::max(largest, cross->getScale());
        }
        EXPECT_NEAR(largest, 1.15f, 0.01f);
    }
}

TEST_F(ZombieMarkersTest, JetpacksOfZombieNineAndNineteen) {
    struct Case {
        int kind;
        const char* back;
        Vec2 at, flameAt;
        float flameMax;
        const char* front;
    };
    const Case cases[] = {
        {25, "zombie_9_jetpack_back.png", Vec2(0, 0), Vec2(11, 13), 1.0f, "zombie_9_jetpack_front.png"},
        {35, "zombie_19_jetpack.png", Vec2(-17, 2), Vec2(17, 15), 2.0f, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        auto z = make(c.kind);
        ASSERT_NE(z->_jetpackFlame, nullptr);
        // The jetpack is reached through its flame, which is its child.
        auto* jetpack = static_cast<Sprite*>(z->_jetpackFlame->getParent());
        ASSERT_NE(jetpack, nullptr);
        EXPECT_EQ(jetpack->getSpriteFrame(), frameNamed(c.back));
        EXPECT_EQ(jetpack->getParent(), z->_frontLayer.get());
        EXPECT_EQ(jetpack->getPosition(), c.at);
        EXPECT_EQ(jetpack->getAnchorPoint(), z->_torsoSprite->getAnchorPoint());
        EXPECT_EQ(z->_jetpackFlame->getLocalZOrder(), -1);
        EXPECT_EQ(z->_jetpackFlame->getPosition(), c.flameAt);
        // Anchored at the middle of its top edge, the flame grows downwards from a fixed point as
        // its scale rises from 0.
        EXPECT_EQ(z->_jetpackFlame->getAnchorPoint(), Vec2(0.5f, 1));
        EXPECT_FLOAT_EQ(z->_jetpackFlame->getScale(), 0);
        EXPECT_FLOAT_EQ(z->_jetpackFlameMaxScale, c.flameMax);
        // On the back: after the far arm, before the torso.
        EXPECT_TRUE(drawnBefore(z->_forearmSprite2.get(), jetpack));
        EXPECT_TRUE(drawnBefore(jetpack, z->_torsoSprite.get()));
        // The front piece covers torso and head.
        Sprite* front = nullptr;
        // Kind 35 has a null front name, which ends the condition before frameNamed is called;
        // front then stays null and both sides of the check below are false.
        for (Node* child : z->_frontLayer->getChildren())
            if (c.front && static_cast<Sprite*>(child)->getSpriteFrame() == frameNamed(c.front))
                front = static_cast<Sprite*>(child);
        EXPECT_EQ(front != nullptr, c.front != nullptr);
        if (front) {
            EXPECT_TRUE(drawnBefore(z->_head.get(), front));
            EXPECT_EQ(front->getAnchorPoint(), z->_torsoSprite->getAnchorPoint());
        }
        // The flame plays its four frames, 0.05 s each.
        auto* flame = static_cast<Sprite*>(z->_jetpackFlame.get());
        tick(1 / 60.f);
        SpriteFrame* first = flame->getSpriteFrame();
        EXPECT_EQ(first, frameNamed("jetpack_flame_1.png"));
        // With the tick above this makes five, about 0.083 s, well inside the second frame's span
        // from 0.05 to 0.1 s.
        for (int i = 0; i < 4; ++i) tick(1 / 60.f);
        EXPECT_EQ(flame->getSpriteFrame(), frameNamed("jetpack_flame_2.png"));
    }
    // Without a jetpack there is no flame.
    EXPECT_EQ(make(12)->_jetpackFlame, nullptr);
}

} // namespace
} // namespace gx::test
