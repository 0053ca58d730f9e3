// The catch level's animals: a limited number in a random choice of the
// hazard areas (the lagoon up to 20, the snow one wolf), and up to two birds
// passing once the ship has dropped the player.

#include "game/level/play/CatchLevelFixture.h"

#include "game/data/save/GameData.h"
#include "game/world/stage/FrontGraphicsHolder.h"
#include "game/world/objects/LevelHazard.h"

#include <gtest/gtest.h>

#include <map>

namespace gx::test {
namespace {

// Places animals in a built catch level and checks their kinds, behaviours and positions. For the
// area tests, placeWith wipes what the build itself placed, registers the wanted areas and runs
// addLevelHazards, so the result rests on the theme, the areas, the limit and the random draw. The
// passing-bird tests instead set limit and count by hand, start passingByHazardScheduler and let
// the world tick. Building again does not detach the previous level, so tests that build several
// call dropLevel in between.
class CatchLevelHazardsTest : public CatchLevelFixture {
protected:
    // Kinds that were not placed have no entry, so comparing the whole map also proves that
    // nothing else appeared, and a lookup with at() needs count() first.
    std::map<int, int> hazardsByKind() const {
        std::map<int, int> kinds;
        for (const auto& hazard : catchLevel->_levelHazards) ++kinds[hazard->_kind];
        return kinds;
    }
    // Builds the theme's level, gives it the areas and places its hazards
    // with the limit the wild-animal switch sets (10).
    void placeWith(int theme, const std::vector<std::pair<int, int>>& areas) {
        DebugVariables::getInstance()->fixedChallengeTarget = true;
        stage(theme);
        ASSERT_NE(build(), nullptr);
        for (auto& h : catchLevel->_levelHazards) h->removeFromParent();
        catchLevel->_levelHazards.clear();
        catchLevel->_hazardAreas.clear();
        // Goes back to zero with the list, because the count is what is held against the limit.
        catchLevel->_hazardCount = 0;
        // These are area kinds, numbered apart from the animals' _kind. Area kind 5 gives animal 1
        // in the swamp, 3 on the beach and 4 in the snow.
        for (const auto& [kind, count] : areas)
            for (int i = 0; i < count; ++i) {
                // The number of areas so far spaces them out: the first lies at x 200, the third
                // at 400. At 80 wide they do not overlap.
                const Vec2 at(200.0f + 100 * static_cast<float>(catchLevel->_hazardAreas.size()), 20);
                switch (kind) {
                case 5:
                    catchLevel->addHazardArea(at, 80);
                    break;
                case 6:
                    catchLevel->addFlyHazardArea(at, 80);
                    break;
                case 8:
                    catchLevel->addJellyFishArea(at, 80);
                    break;
                case 9:
                    catchLevel->addSharkArea(at, 80);
                    break;
                }
            }
        catchLevel->addLevelHazards();
    }
    // Callbacks and actions are stopped before the level is let go, so nothing of it runs while
    // the next one is tested.
    void dropLevel() {
        catchLevel->unscheduleAllCallbacks();
        catchLevel->stopAllActions();
        catchLevel->removeFromParent();
        catchLevel.reset();
        drainPool();
    }
};

TEST_F(CatchLevelHazardsTest, TheLimitTakesThatManyAreasAndEachKindMakesItsAnimal) {
    // Limit 10: twelve snake areas give ten snakes; fly areas lurking birds
    // of the theme; the beach's ground animal is the crab.
    placeWith(0, {{5, 12}});
    EXPECT_EQ(catchLevel->_hazardLimit, 10);
    EXPECT_EQ(hazardsByKind(), (std::map<int, int>{{1, 10}}));
    EXPECT_EQ(catchLevel->_hazardCount, 10);
    for (const auto& hazard : catchLevel->_levelHazards) {
        EXPECT_EQ(hazard->_behaviour, 2);
        EXPECT_EQ(hazard->getParent(), effects->getEffectsLayer());
        EXPECT_EQ(hazard->getLocalZOrder(), 100);
        EXPECT_GE(hazard->getPositionX(), 200);
    }
    dropLevel();

    placeWith(1, {{5, 2}, {6, 3}});
    // Five areas stay under the limit of 10, so each one is used.
    EXPECT_EQ(hazardsByKind(), (std::map<int, int>{{3, 2}, {2, 3}}));
    for (const auto& hazard : catchLevel->_levelHazards)
        if (hazard->_behaviour == 0) {
            // A lurking bird patrols inside its area, trimmed by up to a
            // fifth on each side.
            EXPECT_GE(hazard->_patrolStart.x - 20, 0);
            EXPECT_LE(hazard->_patrolEnd.x - hazard->_patrolStart.x, 80);
            // A fifth of 80 is 16; taken off both sides it leaves 48. The 0.01 allows for float
            // rounding.
            EXPECT_GE(hazard->_patrolEnd.x - hazard->_patrolStart.x, 80 * 0.6f - 0.01f);
        }
    dropLevel();
}

TEST_F(CatchLevelHazardsTest, TheLagoonUsesUpToTwentyAreasButFewSharksAndJellyfish) {
    // The choice is random, so the checks are ranges that must hold for each of several seeds.
    for (unsigned seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        std::srand(seed);
        placeWith(4, {{9, 6}, {8, 8}, {6, 2}});
        const auto kinds = hazardsByKind();
        // Shark areas are kind 9 but sharks are kind 8, and jellyfish areas are kind 8 but
        // jellyfish kind 7.
        const int sharks = kinds.count(8) ? kinds.at(8) : 0;
        const int jellyfish = kinds.count(7) ? kinds.at(7) : 0;
        EXPECT_LE(sharks, 2);
        EXPECT_GE(jellyfish, 2);
        EXPECT_LE(jellyfish, 4);
        EXPECT_EQ(kinds.count(6) ? kinds.at(6) : 0, 2) << "both fly areas: the limit of 10 does not apply";
        // The count must match what was placed: two sharks and four jellyfish with the two birds
        // would make 8.
        EXPECT_EQ(catchLevel->_hazardCount, sharks + jellyfish + 2);
        for (const auto& hazard : catchLevel->_levelHazards)
            if (hazard->_kind == 7 || hazard->_kind == 8) {
                EXPECT_EQ(hazard->_waterLevel, catchLevel->_waterLevelY);
            }
        dropLevel();
    }
}

TEST_F(CatchLevelHazardsTest, SnowPlacesItsFirstWolfForCertainAndThenRarely) {
    auto data = GameData::getInstance();
    // The certain wolf depends on this flag being unset, so a flag left over would make the next
    // check meaningless.
    ASSERT_FALSE(data->hasDoneFlag(CatchLevel::kFirstWolfFlag));
    placeWith(2, {{5, 3}, {6, 3}});
    EXPECT_EQ(hazardsByKind(), (std::map<int, int>{{4, 1}})) << "one wolf and nothing else";
    EXPECT_EQ(catchLevel->_levelHazards[0]->_behaviour, 3);
    EXPECT_TRUE(data->hasDoneFlag(CatchLevel::kFirstWolfFlag));
    dropLevel();

    // Later: 30% per area walked, still at most one wolf.
    int withWolf = 0;
    // The flag is set by now, so chance decides. With one area per seed, 30% of 40 is about 12
    // wolves; the bounds of 3 to 24 leave wide room around that while still ruling out never and
    // nearly always.
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::srand(seed);
        placeWith(2, {{5, 1}});
        const auto kinds = hazardsByKind();
        EXPECT_LE(catchLevel->_levelHazards.size(), 1u);
        withWolf += kinds.count(4) ? 1 : 0;
        dropLevel();
    }
    EXPECT_GT(withWolf, 2);
    EXPECT_LT(withWolf, 25);
}

TEST_F(CatchLevelHazardsTest, TwoBirdsPassAtMostTheSecondWithItsFlockFlag) {
    DebugVariables::getInstance()->fixedChallengeTarget = true;
    stage(0);
    // The ends differ so that the birds' height shows which one counts: the higher, 90, plus 150
    // gives 240.
    info->leftEdgeHeight = 30;
    info->rightEdgeHeight = 90;
    ASSERT_NE(build(), nullptr);
    catchLevel->_hazardLimit = 10;
    catchLevel->_hazardCount = 0;
    catchLevel->_levelHazards.clear();
    catchLevel->passingByHazardScheduler();
    // Thirty seconds in steps of a sixtieth: time for both birds, and for a third to show up if
    // the cap failed.
    for (int i = 0; i < 60 * 30; ++i) tick(1 / 60.f);
    ASSERT_EQ(catchLevel->_levelHazards.size(), 2u);
    EXPECT_EQ(catchLevel->_passingHazardCount, 2);
    const auto& first = catchLevel->_levelHazards[0];
    const auto& second = catchLevel->_levelHazards[1];
    EXPECT_FALSE(first->_followsFlock);
    EXPECT_TRUE(second->_followsFlock);
    for (const auto& bird : {first, second}) {
        EXPECT_EQ(bird->_behaviour, 1);
        EXPECT_EQ(bird->_kind, 0) << "the swamp's bat";
        EXPECT_FLOAT_EQ(bird->getPositionY(), 240) << "150 over the higher end";
        const float from = bird->getPositionX(), to = bird->_flightTarget.x;
        // A bird starts 70 outside one bound and heads for 70 beyond the other, so with bounds 0
        // and 3000 the ends are -70 and 3070. Either direction is accepted.
        EXPECT_TRUE((from == -70 && to == 3070) || (from == 3070 && to == -70)) << from << " " << to;
    }
}

TEST_F(CatchLevelHazardsTest, NoPassingBirdsInTheLagoonOrOverTheLimit) {
    const struct {
        int theme;
        int count;
        int limit;
        // Each row blocks the birds by one cause alone: the lagoon theme, a count already at the
        // limit, or five hazards in the list while the count is still 0.
        size_t already;
    } rows[] = {{4, 0, 10, 0}, {0, 3, 3, 0}, {0, 0, 10, 5}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.theme);
        stage(row.theme);
        ASSERT_NE(build(), nullptr);
        catchLevel->_hazardLimit = row.limit;
        catchLevel->_hazardCount = row.count;
        catchLevel->_levelHazards.clear();
        for (size_t i = 0; i < row.already; ++i)
            catchLevel->_levelHazards.push_back(LevelHazard::createShark(world.get(), Vec2(), 0));
        catchLevel->passingByHazardScheduler();
        for (int i = 0; i < 60 * 12; ++i) tick(1 / 60.f);
        EXPECT_EQ(catchLevel->_levelHazards.size(), row.already);
        dropLevel();
    }
}

} // namespace
} // namespace gx::test
