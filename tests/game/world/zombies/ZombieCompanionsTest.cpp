/*
 * Checks the things a zombie carries or shows beside its own figure: board, balloon or windmill,
 * linked hazard, health bar, silver picture, suit, hair and sign. Zombies come from the fixture
 * with their own update switched off, so a test calls the one method it is about and then reads
 * the zombie's fields and the scene tree. Boards and balloons are siblings of the zombie under its
 * parent, which is why having a parent, and changing it, matters here. Where the code picks at
 * random, a test draws many times and accepts a range of counts.
 */
#include "game/world/zombies/ZombieFigureFixture.h"

#include "engine/scene/ActionManager.h"
#include "engine/scene/SpriteFrame.h"
#include "game/world/actors/AnimationPoint.h"
#include "game/world/stage/CatchIndicator.h"
#include "game/world/stage/HealthBar.h"
#include "game/world/objects/LevelHazard.h"
#include "game/world/objects/ZombieGear.h"
#include "game/world/zombies/ZombieHead.h"

#include <map>

namespace gx::test {
namespace {

class ZombieCompanionsTest : public ZombieFigureFixture {
protected:
    // The board's picture is a copy of the frame's texture and rectangle.
    static bool showsBoard(const std::shared_ptr<Surfboard>& board, const std::string& frame) {
        // Frames of one sheet share a texture, so the rectangle is what tells two boards apart. An
        // unknown frame name or a missing board gives false instead of a null access.
        SpriteFrame* f = frameNamed(frame);
        return board && board->_image && f && board->_image->getTexture() == f->getTexture() &&
               board->_image->getTextureRect().equals(f->getRect());
    }
};

TEST_F(ZombieCompanionsTest, BoardsByKindComeOnceTheZombieHasAParent) {
    // The type is expected in the board's _eventValue: 1 for the two zombie kinds, 4 for the two
    // boss kinds.
    const struct {
        int kind;
        const char* frame;
        int type;
    } cases[] = {{28, "zombie_skis_1.png", 1},
                 {33, "zombie_surfboard_1.png", 1},
                 {48, "boss_7_surfboard.png", 4},
                 {53, "boss_12_skis.png", 4}};
    for (const auto& c : cases) {
        auto record = ZombieInfoForGameplay::create(c.kind);
        // Built by hand because the fixture's make() adds the zombie to the level at once, and
        // this test needs it without a parent first. The steps make() would have done, keeping it
        // and stopping its update, follow here.
        auto z = Zombie::create(world.get(), Vec2(0, 40), record);
        ASSERT_NE(z, nullptr) << c.kind;
        keep.push_back(z);
        z->unscheduleUpdate();
        z->_ridesBoard = true;
        // No parent yet: nothing, and the next call may still make it.
        z->ensureBoard();
        EXPECT_EQ(z->_surfboard, nullptr) << c.kind;
        EXPECT_FALSE(z->_boardCreated);
        level->addChild(z.get());
        z->ensureBoard();
        ASSERT_NE(z->_surfboard, nullptr) << c.kind;
        EXPECT_TRUE(showsBoard(z->_surfboard, c.frame)) << c.kind;
        EXPECT_EQ(z->_surfboard->_eventValue, c.type) << c.kind;
        EXPECT_EQ(z->_surfboard->_eventId, z->_actorId);
        EXPECT_EQ(z->_surfboard->getParent(), level.get());
        EXPECT_EQ(z->_surfboard->getLocalZOrder(), 11);
        // Once only.
        auto first = z->_surfboard;
        // The same pointer must come back; a second board would also leave the first one behind in
        // the level.
        z->ensureBoard();
        EXPECT_EQ(z->_surfboard, first);
    }
    // Any other rider draws one of the two surfboards.
    std::map<std::string, int> seen;
    // With an even draw about 20 of the 40 boards show each picture, so the lower bound of 8
    // leaves wide room for chance.
    for (int i = 0; i < 40; ++i) {
        auto z = make(20);
        z->_ridesBoard = true;
        z->ensureBoard();
        ASSERT_NE(z->_surfboard, nullptr);
        for (const char* f : {"zombie_surfboard_1.png", "zombie_surfboard_2.png"})
            if (showsBoard(z->_surfboard, f)) ++seen[f];
        EXPECT_EQ(z->_surfboard->_eventValue, 1);
    }
    // The sum falls short of 40 as soon as a board shows some other picture.
    EXPECT_EQ(seen["zombie_surfboard_1.png"] + seen["zombie_surfboard_2.png"], 40);
    EXPECT_GE(seen["zombie_surfboard_1.png"], 8);
    EXPECT_GE(seen["zombie_surfboard_2.png"], 8);
}

TEST_F(ZombieCompanionsTest, BalloonOrWindmillAndTheyFollowTheZombieToANewParent) {
    auto holder = make(34);
    ASSERT_TRUE(holder->_hasBalloon);
    holder->ensureBalloon();
    ASSERT_NE(holder->_balloon, nullptr);
    // Balloon and windmill share the _balloon field, so only the cast tells which one was made:
    // null for kind 34, non-null for kind 59.
    EXPECT_EQ(std::dynamic_pointer_cast<ZombieWindmill>(holder->_balloon), nullptr);
    EXPECT_EQ(holder->_balloon->getParent(), level.get());
    EXPECT_EQ(holder->_balloon->getLocalZOrder(), 10);
    auto boss = make(59);
    ASSERT_TRUE(boss->_hasBalloon);
    boss->ensureBalloon();
    EXPECT_NE(std::dynamic_pointer_cast<ZombieWindmill>(boss->_balloon), nullptr);

    // Moving the zombie takes its balloon, board and hazard along.
    holder->_ridesBoard = true;
    holder->ensureBoard();
    auto hazard = qm_node_allocator<LevelHazard>::create();
    level->addChild(hazard.get());
    holder->_linkedHazard = hazard;
    auto container = Node::create();
    level->addChild(container);
    // The extra reference covers the moment between the two parents, when the old one has given up
    // its own. Passing false keeps the removal from cleaning up the node, since it is about to be
    // added again.
    holder->retain();
    holder->removeFromParentAndCleanup(false);
    container->addChild(holder.get());
    holder->release();
    holder->reattachCompanions();
    EXPECT_EQ(holder->_balloon->getParent(), container);
    EXPECT_EQ(holder->_balloon->getLocalZOrder(), 10);
    EXPECT_EQ(holder->_surfboard->getParent(), container);
    EXPECT_EQ(holder->_surfboard->getLocalZOrder(), 11);
    EXPECT_EQ(hazard->getParent(), container);
    EXPECT_EQ(hazard->getLocalZOrder(), 10);
    // Without companions nothing moves.
    auto plain = make(20);
    const auto children = level->getChildrenCount();
    plain->reattachCompanions();
    EXPECT_EQ(level->getChildrenCount(), children);
    holder->_linkedHazard.reset();
}

TEST_F(ZombieCompanionsTest, HealthBarShowsArmourPointsOnly) {
    // Points do not grow in step with the armour type: 2 gives 8, but 10 gives only 12. With 0
    // points the bar stays hidden.
    const struct {
        int armour;
        int points;
        bool visible;
    } cases[] = {{0, 0, false}, {1, 4, true}, {2, 8, true}, {10, 12, true}, {11, 20, true}};
    for (const auto& c : cases) {
        auto z = make(20);
        // The kind's own rules aside: the record's armour type counts.
        z->_info->armorType = c.armour;
        auto bar = HealthBar::create();
        ASSERT_NE(bar, nullptr);
        // The armour type has to be in the record before this call, because the zombie was made
        // with armour 0 and takes its points here.
        z->setHealthBar(bar);
        EXPECT_EQ(z->_healthBar, bar);
        EXPECT_EQ(z->_maxArmour, c.points) << c.armour;
        EXPECT_EQ(z->_armour, c.points) << c.armour;
        EXPECT_EQ(bar->isVisible(), c.visible) << c.armour;
        // The physics body counts in metres, at 32 points each; a body at 2.5 stands at 80 points.
        const float bodyY = z->_mainBody->GetPosition().y * 32;
        EXPECT_FLOAT_EQ(bar->getPositionY(), bodyY + z->_healthBarOffsetY);
        EXPECT_FLOAT_EQ(z->_healthBarPosition.x, z->getPositionX());
    }
}

TEST_F(ZombieCompanionsTest, SilverPicturesAreDrawnEvenlyByKind) {
    const struct {
        int kind;
        const char* stem;
    } cases[] = {{34, "zombie_18_silver_"}, {59, "boss_18_silver_"}, {72, "boss_20_split_silver_"}};
    for (const auto& c : cases) {
        auto z = make(c.kind);
        std::map<std::string, int> drawn;
        // An even draw gives each of the four names about 200 of 800, and the bounds allow 50
        // either way.
        for (int i = 0; i < 800; ++i) ++drawn[z->silverFrameName()];
        // Exactly four different names: a fifth would fail here even if the counts below still
        // fitted.
        ASSERT_EQ(drawn.size(), 4u) << c.kind;
        for (int n = 1; n <= 4; ++n) {
            const std::string name = c.stem + std::to_string(n) + ".png";
            EXPECT_NE(frameNamed(name), nullptr) << name;
            EXPECT_GT(drawn[name], 150) << name;
            EXPECT_LT(drawn[name], 250) << name;
        }
    }
}

TEST_F(ZombieCompanionsTest, ZombieTwentyFiveStepsOutOfItsSuit) {
    auto diver = make(41, 0, 10);
    ASSERT_EQ(diver->zombieId(), 1080);
    // Read before the suit goes, since the arm is expected to move 4 points down from wherever it
    // was.
    const float shoulderY = diver->_upperArmSprite1->getPositionY();
    diver->armourDestroyed();
    EXPECT_TRUE(shows(diver->_torsoSprite, "zombie_25_torso.png"));
    EXPECT_NEAR(diver->_torsoSprite->getAnchorPoint().y, 0.23275863f, 1e-6f);
    for (const auto& s : {diver->_thighSprite1, diver->_thighSprite2}) EXPECT_TRUE(shows(s, "zombie_25_leg_right.png"));
    for (const auto& s : {diver->_shinSprite1, diver->_shinSprite2}) EXPECT_TRUE(shows(s, "zombie_25_foot_right.png"));
    for (const auto& s : {diver->_forearmSprite1, diver->_forearmSprite2})
        EXPECT_TRUE(shows(s, "zombie_25_arm_normal.png"));
    EXPECT_FLOAT_EQ(diver->_upperArmSprite1->getPositionY(), shoulderY - 4);
    EXPECT_TRUE(diver->_head->isVisible());
    EXPECT_FLOAT_EQ(diver->_head->getScale(), 1.0f) << "the head keeps its size";

    // Anyone else keeps its frames.
    auto other = make(20, 0, 1);
    // Taken before the call, so that the very same frame object can be expected afterwards.
    auto* torso = other->_torsoSprite->getSpriteFrame();
    other->armourDestroyed();
    EXPECT_EQ(other->_torsoSprite->getSpriteFrame(), torso);
}

// A broken helmet: the hair it hid springs up (a third of its height, back to
// full in a quarter second); the head itself neither shrinks nor regrows,
// with or without hair.
TEST_F(ZombieCompanionsTest, ALostHelmetShowsTheHairItHidAndLeavesTheHeadAlone) {
    const struct {
        int kind;
        int armour;
        bool hidesHair;
    } cases[] = {{24, 1, true}, {20, 1, false}, {23, 2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " armour " << c.armour);
        auto z = make(c.kind, 0, c.armour);
        ASSERT_NE(z, nullptr);
        ASSERT_NE(z->_head, nullptr);
        // May be null in the rows that hide no hair, so it is used only where hidesHair is set.
        const auto hair = z->_head->hairSprite;
        if (c.hidesHair) {
            ASSERT_NE(hair, nullptr);
            EXPECT_FALSE(hair->isVisible()) << "under the helmet";
        }
        z->armourDestroyed();
        EXPECT_FLOAT_EQ(z->_head->getScale(), 1.0f);
        // The scale alone would not show an action that has just begun at full size, so none may
        // be running either.
        EXPECT_EQ(z->_head->getActionManager()->getNumberOfRunningActionsInTarget(z->_head.get()), 0u)
            << "the head does not pop";
        if (!c.hidesHair) continue;
        EXPECT_TRUE(hair->isVisible());
        EXPECT_FLOAT_EQ(hair->getScaleY(), 0.3f);
        // 18 ticks of a sixtieth make 0.3 seconds, just past the quarter second (15 ticks) the
        // hair needs.
        for (int i = 0; i < 18; ++i) tick(1.0f / 60);
        EXPECT_FLOAT_EQ(hair->getScaleY(), 1.0f);
        EXPECT_FLOAT_EQ(z->_head->getScale(), 1.0f);
    }
}

TEST_F(ZombieCompanionsTest, SignStartsOverTheBody) {
    auto z = make(20);
    auto sign = CatchIndicator::create(1);
    ASSERT_NE(sign, nullptr);
    // The front layer holds the letters; they play there.
    level->addChild(sign.get());
    z->attachSign(sign);
    EXPECT_EQ(z->_sign, sign);
    // As with the health bar, the height comes from the body, turned into points, plus an offset,
    // while x is the node's own.
    const float bodyY = z->_mainBody->GetPosition().y * 32;
    EXPECT_FLOAT_EQ(sign->getPositionY(), bodyY + z->_signOffsetY);
    EXPECT_FLOAT_EQ(z->_signPosition.x, z->getPositionX());
}

} // namespace
} // namespace gx::test
