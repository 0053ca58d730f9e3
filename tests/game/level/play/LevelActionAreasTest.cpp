// The level's action areas: a fresh area, the shapes the level makes, what
// an actor gets on entering and leaving each kind, the bush's push by theme,
// one-time areas, the theme's own areas and the debug outlines.

#include "game/level/play/LevelWorldFixture.h"

#include "game/world/level/LevelItemBush.h"
#include "game/world/objects/LevelActionArea.h"

#include <gtest/gtest.h>

namespace gx::test {
namespace {

// A level that records the areas its theme is asked about.
class RecordingLevel : public Level {
public:
    // Both overrides record the call without passing it to the base. The area is stored by id, so
    // a one-time area can still be recognised after the level has dropped it.
    void customActionAreaHit(const std::shared_ptr<LevelActionArea>& area,
                             const std::shared_ptr<Actor>& actor) override {
        hits.push_back({area->id, actor.get()});
    }
    void customActionAreaLeft(const std::shared_ptr<LevelActionArea>& area,
                              const std::shared_ptr<Actor>& actor) override {
        left.push_back({area->id, actor.get()});
    }
    // The actor pointers serve only for comparison and own nothing. Entries stay in the order in
    // which the level reported them.
    std::vector<std::pair<int, Actor*>> hits, left;
};

class LevelActionAreasTest : public LevelWorldFixture {
protected:
    void SetUp() override {
        LevelWorldFixture::SetUp();
        // Typed handle to the level under test: tests act through `level` and read here what the
        // theme was told.
        recording = makeLevel<RecordingLevel>(-3000, 3000);
        makePlayer(Vec2(0, 65));
    }
    void TearDown() override {
        // Lets go of the extra reference first, so that the base teardown is not left with a level
        // this test still holds.
        recording.reset();
        LevelWorldFixture::TearDown();
    }

    // One frame of the scene's side: the overlaps reported, then the areas
    // left, then the one-time areas dropped.
    void overlapFrame(const std::vector<std::pair<std::shared_ptr<LevelActionArea>, std::shared_ptr<Actor>>>& hits,
                      const std::vector<std::shared_ptr<Actor>>& actors) {
        // The order matters. The hits mark the areas each actor is in now, updateActorContacts()
        // then works out which earlier ones it has left, and the purge comes last so that a
        // one-time area serves all actors of the frame. Actors must be listed even without a hit,
        // or their leaving goes unnoticed.
        for (const auto& [area, actor] : hits) level->actionAreaHit(area, actor);
        for (const auto& actor : actors) level->updateActorContacts(actor);
        level->purgeHandledActionAreas();
    }

    std::shared_ptr<RecordingLevel> recording;
};

TEST_F(LevelActionAreasTest, AFreshAreaAndTheShapesTheLevelMakes) {
    auto fresh = LevelActionArea::create();
    ASSERT_NE(fresh, nullptr);
    // A fresh area has no id and applies to the player and to others until told otherwise.
    EXPECT_EQ(fresh->id, -1);
    EXPECT_EQ(fresh->type, 0);
    EXPECT_FALSE(fresh->once);
    EXPECT_TRUE(fresh->forPlayer);
    EXPECT_TRUE(fresh->forOthers);
    EXPECT_EQ(fresh->getAreaOrigin(), Vec2(0, 0));

    // The flags after the rectangle are, in order, for others, for the player and one-time.
    auto plain = level->addActionAreaWithRect(7, Rect(10, 20, 30, 40), false, true, true);
    EXPECT_EQ(plain->id, 7);
    EXPECT_EQ(plain->type, 0);
    EXPECT_FALSE(plain->forOthers);
    EXPECT_TRUE(plain->forPlayer);
    EXPECT_TRUE(plain->once);
    EXPECT_EQ(plain->getAreaOrigin(), Vec2(10, 20));

    level->addActionAreaCliff(Vec2(100, 50), true);
    level->addActionAreaCliff(Vec2(100, 50), false);
    auto right = std::dynamic_pointer_cast<ActionAreaCliff>(level->_actionAreas[1]);
    auto left = std::dynamic_pointer_cast<ActionAreaCliff>(level->_actionAreas[2]);
    ASSERT_TRUE(right && left);
    // Each cliff area is a 40-point square set 50 points away from the given x of 100: the right
    // one spans 150 to 190 and the left one 10 to 50.
    EXPECT_TRUE(right->rect.equals(Rect(150, 50, 40, 40)));
    EXPECT_TRUE(left->rect.equals(Rect(10, 50, 40, 40)));
    EXPECT_TRUE(right->side);
    EXPECT_FALSE(left->side);
    EXPECT_EQ(right->type, 9);

    level->_rightEdgeAreaWidth = 300;
    auto leftEdge = level->addEdgePushArea(Vec2(-1000, 0), true);
    auto rightEdge = level->addEdgePushArea(Vec2(1000, 0), false);
    // Both areas reach 100 points past their edge. The left one covers -1100 to -800. The right
    // one starts the configured 300 inside, at 700, and is 300 + 100 = 400 wide.
    EXPECT_TRUE(leftEdge->rect.equals(Rect(-1100, -10, 300, 100)));
    EXPECT_TRUE(rightEdge->rect.equals(Rect(700, -10, 400, 100)));
    // For edges, true means the left one, while for cliffs true means the right one, so the two
    // side flags cannot be swapped for each other.
    EXPECT_TRUE(leftEdge->side);
    EXPECT_FALSE(rightEdge->side);
    EXPECT_EQ(leftEdge->type, 10);
    EXPECT_EQ(level->_pushAreas.size(), 2u);
    // Edge areas are listed twice, as push areas and as action areas: one plain, two cliffs and
    // two edges make five.
    EXPECT_EQ(level->_actionAreas.size(), 5u);

    auto plant = qm_node_allocator<Sprite>::hold(Sprite::create());
    auto bush = LevelItemBush::create(plant, nullptr);
    auto bushArea = level->addActionAreaBush(Rect(0, 0, 50, 50), bush);
    EXPECT_EQ(bushArea->type, 8);
    EXPECT_EQ(bushArea->bush, bush);
    // The level also takes the bush in as its child, so the caller does not add it itself.
    EXPECT_EQ(bush->getParent(), level.get());
    EXPECT_FALSE(bushArea->once);
}

TEST_F(LevelActionAreasTest, ABushSlowsTheActorEveryFrameUntilItHasWalkedOut) {
    auto bush = LevelItemBush::create(qm_node_allocator<Sprite>::hold(Sprite::create()), nullptr);
    auto area = level->addActionAreaBush(Rect(-50, 0, 100, 100), bush);
    for (int i = 0; i < 3; ++i) {
        overlapFrame({{area, player}}, {player});
        EXPECT_TRUE(player->_inBush);
        // The factor is set and not multiplied in on each hit: after three frames it is still 0.7
        // and not 0.343. The area likewise appears only once among the actor's previous areas.
        EXPECT_FLOAT_EQ(player->_bushSpeedFactor, 0.7f);
    }
    EXPECT_EQ(player->_previousActionAreas.size(), 1u);
    // Out of it: noticed one frame later, the speed comes back.
    overlapFrame({}, {player});
    EXPECT_FALSE(player->_inBush);
    EXPECT_FLOAT_EQ(player->_bushSpeedFactor, 1.0f);
    EXPECT_TRUE(player->_previousActionAreas.empty());
}

TEST_F(LevelActionAreasTest, ABushIsPushedByTheActorsSpeedStifferInSnowAndLagoon) {
    auto bush = LevelItemBush::create(qm_node_allocator<Sprite>::hold(Sprite::create()), nullptr);
    auto area = level->addActionAreaBush(Rect(-50, 0, 100, 100), bush);
    auto info = LevelInfo::create();
    // The level keeps this same object, so changing its theme in the loop below takes effect
    // without setting the info again.
    level->_levelInfo = info;
    struct Case {
        int theme;
        float vx;
        int limit;
    };
    // Themes 2 and 4 allow a push of at most 2, the others tried with a moving actor allow 10, and
    // an actor standing still gives none.
    const Case cases[] = {{0, 40, 10}, {3, -40, 10}, {2, 40, 2}, {4, -40, 2}, {1, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.theme) + " at " + std::to_string(c.vx));
        info->theme = c.theme;
        int strongest = 0;
        // The limit has to hold on every hit but needs to be reached only once, hence the many
        // repeats and the running maximum.
        for (int i = 0; i < 200; ++i) {
            player->_mainBody->SetLinearVelocity(b2Vec2(c.vx, 0));
            level->actionAreaHit(area, player);
            const int push = int(bush->_pushStrength);
            // The strength is a whole number, so converting it to int and back loses nothing.
            EXPECT_EQ(float(push), bush->_pushStrength);
            EXPECT_LE(std::abs(push), c.limit);
            if (c.vx != 0) {
                // Multiplying by the sign of the speed lets one check cover both directions: at
                // -40 a push of -7 becomes 7. Zero is allowed.
                EXPECT_GE(push * (c.vx > 0 ? 1 : -1), 0) << "pushed the way the actor runs";
            }
            strongest = std::max(strongest, std::abs(push));
        }
        EXPECT_EQ(strongest, c.limit);
    }
}

TEST_F(LevelActionAreasTest, CliffRoofAndEscapeAreasSetTheActorsFlags) {
    auto zombie = makeZombie(Vec2(300, 65));
    level->addZombie(zombie);
    level->addActionAreaCliff(Vec2(0, 0), true);
    auto cliff = level->_actionAreas.back();
    overlapFrame({{cliff, player}}, {player});
    EXPECT_TRUE(player->_atCliff);
    EXPECT_TRUE(player->_cliffSide);
    // A frame without the hit is what clears the flag.
    overlapFrame({}, {player});
    EXPECT_FALSE(player->_atCliff);

    auto jump = ActionAreaRoofArea::create();
    jump->rect = Rect(100, 200, 80, 100);
    jump->rightwards = true;
    jump->jumpWidth = 250;
    overlapFrame({{jump, zombie}}, {zombie});
    EXPECT_TRUE(zombie->_inJumpArea);
    EXPECT_TRUE(zombie->_jumpSide);
    // Rightwards the target is the area's left edge plus the jump width, 100 + 250 = 350, at the
    // area's own height of 200.
    EXPECT_EQ(zombie->_jumpTarget, Vec2(350, 200));
    overlapFrame({}, {zombie});
    EXPECT_FALSE(zombie->_inJumpArea);
    // Leftwards the target is the area's own corner.
    jump->rightwards = false;
    overlapFrame({{jump, zombie}}, {zombie});
    EXPECT_EQ(zombie->_jumpTarget, Vec2(100, 200));
    overlapFrame({}, {zombie});

    // Onto a roof only with the ability.
    jump->toRoof = true;
    zombie->_usesRestrictedActionAreas = false;
    overlapFrame({{jump, zombie}}, {zombie});
    EXPECT_FALSE(zombie->_inJumpArea);
    // An empty frame between the attempts makes the actor leave, so that no state from one attempt
    // carries into the next.
    overlapFrame({}, {zombie});
    zombie->_usesRestrictedActionAreas = true;
    overlapFrame({{jump, zombie}}, {zombie});
    EXPECT_TRUE(zombie->_inJumpArea);
    overlapFrame({}, {zombie});

    // A landing area takes every actor.
    auto landing = ActionAreaRoofArea::create();
    landing->landing = true;
    // Set together with the landing flag to show that the roof restriction tried above does not
    // apply to landing areas.
    landing->toRoof = true;
    overlapFrame({{landing, player}}, {player});
    EXPECT_TRUE(player->_inLandingArea);
    overlapFrame({}, {player});
    EXPECT_FALSE(player->_inLandingArea);

    auto escape = LevelActionArea::create();
    // An escape area has no class of its own here; the type number alone selects it.
    escape->type = 11;
    overlapFrame({{escape, zombie}}, {zombie});
    EXPECT_TRUE(zombie->_inEscapeArea);
    // The level handles all the kinds used in this test itself, so the theme hears of neither
    // entering nor leaving.
    EXPECT_TRUE(recording->hits.empty());
    EXPECT_TRUE(recording->left.empty());
}

TEST_F(LevelActionAreasTest, OtherKindsGoToTheThemeAndOneTimeAreasFireOnceForAllInTheFrame) {
    auto zombie = makeZombie(Vec2(300, 65));
    auto plain = level->addActionAreaWithRect(3, Rect(0, 0, 10, 10), true, false, false);
    auto once = level->addActionAreaWithRect(4, Rect(0, 0, 10, 10), true, false, true);
    // Two actors touch the one-time area in the same frame and both count, because it is dropped
    // only after all the hits.
    overlapFrame({{plain, player}, {once, player}, {once, zombie}}, {player, zombie});
    const std::vector<std::pair<int, Actor*>> hits = {{3, player.get()}, {4, player.get()}, {4, zombie.get()}};
    EXPECT_EQ(recording->hits, hits);
    // The one-time area is gone from the level and never reported as left.
    EXPECT_EQ(std::count(level->_actionAreas.begin(), level->_actionAreas.end(), once), 0);
    EXPECT_TRUE(level->_handledActionAreas.empty());
    overlapFrame({}, {player, zombie});
    // The zombie was only ever in the one-time area, so the player's leaving of the plain one is
    // the single report.
    const std::vector<std::pair<int, Actor*>> left = {{3, player.get()}};
    EXPECT_EQ(recording->left, left);
}

TEST_F(LevelActionAreasTest, TheDebugOutlinesAreBuiltOnce) {
    // A call with no areas does not count as the one build: the second call below still creates
    // the outlines.
    level->setActionAreasDebugVisible(true);
    EXPECT_EQ(level->_actionAreaDebugLayer->getChildrenCount(), 0u) << "no areas, nothing to draw";
    level->addActionAreaWithRect(1, Rect(10, 20, 25, 50), true, false, false);
    level->addActionAreaWithRect(2, Rect(100, 0, 12.5f, 12.5f), true, false, false);
    level->setActionAreasDebugVisible(true);
    ASSERT_EQ(level->_actionAreaDebugLayer->getChildrenCount(), 2u);
    EXPECT_TRUE(level->_actionAreaDebugLayer->isVisible());
    Node* first = level->_actionAreaDebugLayer->getChildren().at(0);
    // With the anchor at the bottom centre, x is the middle of the rectangle, 10 + 25 / 2 = 22.5,
    // rounded to 23.
    EXPECT_EQ(first->getPosition(), Vec2(23, 20));
    // The outline is 12.5 points at scale 1, so 25 by 50 needs 2 by 4.
    EXPECT_FLOAT_EQ(first->getScaleX(), 2);
    EXPECT_FLOAT_EQ(first->getScaleY(), 4);
    EXPECT_EQ(first->getOpacity(), 51);
    EXPECT_EQ(first->getAnchorPoint(), Vec2(0.5f, 0));
    // Areas added later get no outline; hiding keeps the outlines.
    level->addActionAreaWithRect(3, Rect(0, 0, 10, 10), true, false, false);
    level->setActionAreasDebugVisible(false);
    // Still two: the area added after the build has none, and hiding only switches off the layer.
    EXPECT_EQ(level->_actionAreaDebugLayer->getChildrenCount(), 2u);
    EXPECT_FALSE(level->_actionAreaDebugLayer->isVisible());
}

} // namespace
} // namespace gx::test
