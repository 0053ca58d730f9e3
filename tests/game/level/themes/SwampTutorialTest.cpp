// The tutorial levels' steps: the trigger areas and arrows a bubble, the
// areas, the bait throws and the zombies leaving play bring, in order; the
// lesson's edge cases; and the landing area of level 27.

#include "game/level/themes/ThemeLevelFixture.h"

#include "game/world/actors/Actor.h"
#include "game/world/objects/LevelActionArea.h"
#include "game/level/themes/Catch_swamp.h"

#include <gtest/gtest.h>

#include <set>

namespace gx::test {
namespace {

class SwampTutorialTest : public ThemeLevelFixture {
protected:
    std::shared_ptr<Catch_swamp> buildSwampLevel(int number) {
        return std::dynamic_pointer_cast<Catch_swamp>(buildCatalogueLevel(number));
    }
    // Enters the area with the id, as the level does for an actor.
    void hit(Catch_swamp& swamp, int id, const std::shared_ptr<Actor>& actor = nullptr) {
        auto area = LevelActionArea::create();
        area->id = id;
        swamp.customActionAreaHit(area, actor);
    }
    static std::multiset<int> areaIds(const Catch_swamp& swamp) {
        std::multiset<int> ids;
        for (const auto& area : swamp._actionAreas)
            if (area && area->id >= 8200 && area->id <= 8212) ids.insert(area->id);
        return ids;
    }
    static std::shared_ptr<LevelActionArea> area(const Catch_swamp& swamp, int id) {
        for (const auto& a : swamp._actionAreas)
            if (a && a->id == id) return a;
        return nullptr;
    }
};

TEST_F(SwampTutorialTest, TheFirstLevelShowsTheWayAndMovesItsArrow) {
    auto swamp = buildSwampLevel(CatchLevel::kFirstTutorialLevel);
    ASSERT_NE(swamp, nullptr);
    // The layout's jump line; no borders at the first level's ends.
    EXPECT_EQ(areaIds(*swamp), std::multiset<int>({8201}));
    EXPECT_TRUE(area(*swamp, 8201)->rect.equals(Rect(-850, 0, 0, 500)));
    EXPECT_TRUE(spritesOf(swamp->_levelObjectsNode.get(), "swamp_border_forest.png").empty());
    // A closed bubble: arrow 1 and the first line.
    swamp->showTaskList();
    ASSERT_NE(swamp->_arrow1, nullptr);
    EXPECT_EQ(swamp->_arrow1->getPosition(), Vec2(-560, 120));
    EXPECT_TRUE(area(*swamp, 8200)->rect.equals(Rect(-610, 0, 0, 500)));
    // The line reached: arrow 1 goes, arrow 2 shows at 250.
    const auto first = swamp->_arrow1;
    hit(*swamp, 8200);
    ASSERT_NE(swamp->_arrow2, nullptr);
    EXPECT_EQ(swamp->_arrow2->getPosition(), Vec2(250, 120));
    frames(20);
    EXPECT_EQ(first->getParent(), nullptr);
    // A zombie out: arrow 2 goes (the member keeps it); removing it again is
    // harmless.
    swamp->actorLeftPlay(nullptr);
    frames(20);
    EXPECT_EQ(swamp->_arrow2->getParent(), nullptr);
    swamp->actorLeftPlay(nullptr);
    frames(5);
}

TEST_F(SwampTutorialTest, TheSecondLevelTeachesThrowingStepByStep) {
    auto swamp = buildSwampLevel(Catch_swamp::kSecondTutorialLevel);
    ASSERT_NE(swamp, nullptr);
    EXPECT_EQ(areaIds(*swamp), std::multiset<int>({8204, 8208}));
    EXPECT_TRUE(area(*swamp, 8204)->rect.equals(Rect(-80, 0, 350, 10)));
    // A bait before the throwing spot changes nothing.
    swamp->throwItem(nullptr, 15);
    EXPECT_EQ(swamp->_arrow4, nullptr);
    EXPECT_EQ(areaIds(*swamp), std::multiset<int>({8204, 8208}));
    // The spot: arrow 3 at 100.
    hit(*swamp, 8208);
    ASSERT_NE(swamp->_arrow3, nullptr);
    EXPECT_EQ(swamp->_arrow3->getPosition(), Vec2(100, 120));
    // Another item never advances the lesson.
    swamp->throwItem(nullptr, 18);
    EXPECT_NE(swamp->_arrow3, nullptr);
    EXPECT_EQ(swamp->_arrow4, nullptr);
    // The first bait: two targets at -310 and 470.
    swamp->throwItem(nullptr, 16);
    EXPECT_EQ(swamp->_arrow3, nullptr);
    EXPECT_TRUE(swamp->_throwLessonStarted);
    ASSERT_NE(swamp->_arrow4, nullptr);
    ASSERT_NE(swamp->_arrow5, nullptr);
    EXPECT_EQ(swamp->_arrow4->getPosition(), Vec2(-310, 120));
    EXPECT_EQ(swamp->_arrow5->getPosition(), Vec2(470, 120));
    EXPECT_TRUE(area(*swamp, 8205)->rect.equals(Rect(-500, 0, 300, 50)));
    EXPECT_TRUE(area(*swamp, 8206)->rect.equals(Rect(380, 0, 300, 50)));
    // A target reached: both arrows go, the first reach is remembered.
    hit(*swamp, 8206);
    EXPECT_EQ(swamp->_arrow4, nullptr);
    EXPECT_EQ(swamp->_arrow5, nullptr);
    EXPECT_TRUE(swamp->_targetReachedOnce);
    // The other target with both arrows gone: nothing.
    hit(*swamp, 8205);
    EXPECT_TRUE(swamp->_targetReachedOnce);
    // The first zombie out opens the far part.
    swamp->actorLeftPlay(nullptr);
    EXPECT_TRUE(area(*swamp, 8209)->rect.equals(Rect(900, 0, 200, 1000)));
    EXPECT_TRUE(area(*swamp, 8207)->rect.equals(Rect(1100, 0, 450, 10)));
    // Throwing is possible only in the two strips: area 8207 tracks leaving.
    EXPECT_FALSE(area(*swamp, 8207)->once);
    hit(*swamp, 8209);
    ASSERT_NE(swamp->_arrow3, nullptr);
    EXPECT_EQ(swamp->_arrow3->getPosition(), Vec2(1350, 120));
    // The second bait: targets at 850 and 1750 with their areas.
    swamp->throwItem(nullptr, 17);
    ASSERT_NE(swamp->_arrow4, nullptr);
    EXPECT_EQ(swamp->_arrow4->getPosition(), Vec2(850, 120));
    EXPECT_EQ(swamp->_arrow5->getPosition(), Vec2(1750, 120));
    EXPECT_TRUE(area(*swamp, 8211)->rect.equals(Rect(800, 0, 50, 200)));
    EXPECT_TRUE(area(*swamp, 8210)->rect.equals(Rect(1750, 0, 300, 50)));
    frames(20);
}

TEST_F(SwampTutorialTest, LevelTwentySevensAreaLandsAnyActor) {
    auto swamp = buildSwampLevel(27);
    ASSERT_NE(swamp, nullptr);
    auto landing = area(*swamp, Catch_swamp::kLandingArea);
    ASSERT_NE(landing, nullptr);
    EXPECT_TRUE(landing->rect.equals(Rect(-200, 0, 300, 50)));
    EXPECT_TRUE(landing->forOthers);
    auto actor = qm_node_allocator<Actor>::create();
    ASSERT_NE(actor, nullptr);
    actor->isFalling = true;
    actor->_groundedRecently = false;
    hit(*swamp, Catch_swamp::kLandingArea, actor);
    EXPECT_FALSE(actor->isFalling);
    EXPECT_TRUE(actor->_groundedRecently);
}

} // namespace
} // namespace gx::test
