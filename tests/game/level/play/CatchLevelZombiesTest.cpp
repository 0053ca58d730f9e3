// Where a catch level's zombies wait: the roster completed from the run, the
// pits and their holes, the hiding places by theme, the standing zombies and
// the holes that take the rest.

#include "game/level/play/CatchLevelFixture.h"

#include "engine/base/EventCustom.h"
#include "engine/scene/events/EventListenerCustom.h"
#include "game/core/shell/QMUtils.h"
#include "game/ui/widgets/DataNode.h"
#include "game/world/stage/FrontGraphicsHolder.h"
#include "game/world/objects/LevelObjects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace gx::test {
namespace {

// Checks how building a catch level spreads its roster over pit holes, hiding places and standing
// spots. Apart from the last test, a case stages a theme, writes its positions and zombies into
// the level info, runs build(), then reads the result back from the level, the same info object
// and the GameState singleton. What goes into the info must be there before build(), because that
// is where the zombies are dealt out. Cases that loop over several levels drop each one before
// staging the next, and clear by hand the singleton lists that would otherwise carry over.
class CatchLevelZombiesTest : public CatchLevelFixture {
protected:
    // Capacity comes before flags here, the reverse of SpawnPositionInfo::create, so a swapped
    // pair of ints would still compile. The returned object is the one the level works on, so a
    // test can read its capacity and disabled flag after build().
    std::shared_ptr<SpawnPositionInfo> addPosition(int id, Vec2 at, int capacity = -1, int flags = 0) {
        auto position = SpawnPositionInfo::create(id, at, flags, capacity);
        info->spawnPositions.push_back(position);
        return position;
    }
    int hidingPlaces() const { return static_cast<int>(catchLevel->_levelObjectList.size()); }
    // Sums the zombies over the hiding places, to be held against the level's progress total.
    int hiddenInPlaces() const {
        int n = 0;
        for (const auto& place : catchLevel->_levelObjectList) n += static_cast<int>(place->_hiddenZombies.size());
        return n;
    }
    // The level is stopped and detached while the pointer is still set; reset() must follow those
    // calls, and the pool is drained only once the fixture's own reference is gone.
    void dropLevel() {
        catchLevel->unscheduleAllCallbacks();
        catchLevel->stopAllActions();
        catchLevel->removeFromParent();
        catchLevel.reset();
        drainPool();
    }
};

// Each row builds the same pit at x 1000 and checks hole positions, mask and mud. Theme 0 with id
// 5701, for instance, must give holes within 10 of 1060 and 1140 and a mask from 1025 to 1175. In
// theme 3 the same id puts its holes at 25 and 75 instead.
TEST_F(CatchLevelZombiesTest, ThePitsHoleCountAndPlacesFollowTheIdAndTheTheme) {
    const struct {
        int theme;
        int id;
        std::vector<float> offsets; // hole x from the pit, before the jitter
        float jitter;
        Rect mask;
    } rows[] = {
        {0, 5700, {50}, 5, Rect(1015, 40, 70, 10)},
        {0, 5701, {60, 140}, 10, Rect(1025, 40, 150, 10)},
        {1, 5702, {80, 150, 220}, 10, Rect(1025, 40, 250, 10)},
        {4, 5703, {80, 150, 250, 320}, 10, Rect(1025, 40, 350, 10)},
        {0, 5704, {}, 0, Rect()},
        {0, 5705, {}, 0, Rect()},
        {3, 5701, {25, 75}, 10, Rect(1025, 40, 100, 10)},
        {3, 5703, {25, 75, 125, 175}, 10, Rect(1025, 40, 200, 10)},
        {3, 5704, {25}, 10, Rect(1025, 40, 50, 10)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.theme) + " " + std::to_string(row.id));
        stage(row.theme);
        ASSERT_NE(build(), nullptr);
        // Counts are taken after build(), so whatever the level already placed does not enter the
        // comparison.
        const size_t pitsBefore = catchLevel->_zombieSpawnPits.size();
        const size_t mudBefore = effects->getMudAreas().size();
        // Both passes put a pit at the same spot, which is why records and mud areas are later
        // expected to grow by two. Flags 0 allows the jump, flags 1 forbids it.
        for (int flags : {0, 1}) {
            // The catch level's own pit: a theme may build some of its pits
            // its own way and is tested with its theme.
            auto holes = catchLevel->CatchLevel::addZombieSpawnPit(Vec2(1000, 40), row.id, flags);
            // An id may give no hole at all: 5704 and 5705 do so in theme 0, yet each such pit
            // still leaves a record, with an empty mask. In theme 3, 5704 has one hole.
            ASSERT_EQ(holes.size(), row.offsets.size());
            std::vector<float> xs;
            for (const auto& hole : holes) {
                EXPECT_FALSE(hole->active);
                EXPECT_EQ(hole->jumpAllowed, flags == 0);
                EXPECT_FLOAT_EQ(hole->spawnPosition.y, 40);
                xs.push_back(hole->spawnPosition.x - 1000);
            }
            // The holes may come back in any order, so they are sorted before being matched by
            // index with the ascending offsets.
            std::sort(xs.begin(), xs.end());
            for (size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], row.offsets[i], row.jitter) << i;
        }
        ASSERT_EQ(catchLevel->_zombieSpawnPits.size(), pitsBefore + 2) << "a record for every pit";
        // The last record belongs to the pit built with flags 1. The list holds a more general
        // type, so the cast is needed to reach the rectangle.
        auto record = std::dynamic_pointer_cast<DataNode>(catchLevel->_zombieSpawnPits.back());
        ASSERT_NE(record, nullptr);
        // Compared exactly, unlike the holes: the jitter must not move the mask.
        EXPECT_EQ(record->rect, row.mask);
        // Pits outside the city mark their mud.
        const bool mud = row.theme != 3 && !row.offsets.empty();
        EXPECT_EQ(effects->getMudAreas().size(), mudBefore + (mud ? 2 : 0));
        dropLevel();
    }
}

// Pit 5703 has four holes in theme 0. A capacity of 2 keeps two, 9 is cut to four, 0 keeps none
// and -1 stands for all four.
TEST_F(CatchLevelZombiesTest, APitKeepsItsCapacityOfHolesAndTakesItsAllWhenAskedForAll) {
    const struct {
        int capacity;
        int kept;
    } rows[] = {{2, 2}, {-1, 4}, {0, 0}, {9, 4}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.capacity);
        stage(0);
        auto pit = addPosition(5703, Vec2(1000, 0), row.capacity);
        pit->capacity = row.capacity; // -1 kept as given: all holes
        ASSERT_NE(build(), nullptr);
        // build() writes the resolved number back into the position, so -1 is no longer there
        // afterwards.
        EXPECT_EQ(pit->capacity, row.kept);
        // Capacity limits how many holes may be used, not how many are created.
        EXPECT_EQ(static_cast<int>(catchLevel->_spawnPoints.size()), 4) << "every hole is made";
        dropLevel();
    }
}

// Pits are filled until the zombies fit; of those left over one stays as a spare and the others
// are disabled, in themes 2 and 3. Two zombies with four pits of 2 need one pit, leaving three, so
// two go. Six zombies need three pits and the single one left is the spare, so none goes. The
// other themes disable nothing.
TEST_F(CatchLevelZombiesTest, SnowAndCityDisableAllButOneSparePit) {
    // The pits are shuffled: with equal capacities the count of disabled
    // ones does not depend on the order.
    const struct {
        int theme;
        int zombies;
        std::vector<int> capacities;
        int disabled;
    } rows[] = {
        {2, 6, {2, 2, 2, 2}, 0}, {2, 2, {2, 2, 2, 2}, 2}, {3, 1, {1, 1, 1, 1, 1}, 3}, {3, 8, {2, 2, 2, 2}, 0},
        {0, 1, {2, 2, 2, 2}, 0}, {1, 1, {2, 2, 2, 2}, 0}, {4, 1, {2, 2, 2, 2}, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE("theme " + std::to_string(row.theme) + " zombies " + std::to_string(row.zombies));
        stage(row.theme);
        // Level kind 0 makes the preset list the roster, so the number of zombies is exactly the
        // row's.
        info->levelKind = 0;
        GameState::getInstance()->presetZombies.clear();
        for (int i = 0; i < row.zombies; ++i)
            GameState::getInstance()->presetZombies.push_back(ZombieInfoForGameplay::create(12));
        for (size_t i = 0; i < row.capacities.size(); ++i)
            addPosition(5701, Vec2(300 + 500 * static_cast<float>(i), 0), row.capacities[i]);
        ASSERT_NE(build(), nullptr);
        int disabled = 0;
        for (const auto& position : info->spawnPositions)
            if (position->disabled) {
                ++disabled;
                // A disabled pit must also lose its capacity, or zombies could still be counted
                // into it.
                EXPECT_EQ(position->capacity, 0);
            }
        EXPECT_EQ(disabled, row.disabled);
        dropLevel();
    }
}

TEST_F(CatchLevelZombiesTest, WithUnequalPitsTheSparePitsFollowTheShuffledOrder) {
    // Three zombies, capacities 4, 2, 2, 2 in a shuffled order: the big pit
    // first leaves three spares (two go), a small one first leaves two (one
    // goes); either way the zombies fit in what stays.
    std::set<int> disabledCounts;
    // The shuffle follows the seed, so each seed gives a repeatable order, and twelve of them are
    // enough to meet both outcomes.
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        std::srand(seed);
        stage(2);
        info->levelKind = 0;
        auto& preset = GameState::getInstance()->presetZombies;
        preset.clear();
        for (int i = 0; i < 3; ++i) preset.push_back(ZombieInfoForGameplay::create(12));
        GameState::getInstance()->levelZombieCap = 3;
        auto big = addPosition(5703, Vec2(300, 0), 4);
        for (int i = 1; i <= 3; ++i) addPosition(5701, Vec2(300 + 500.0f * i, 0), 2);
        ASSERT_NE(build(), nullptr);
        int disabled = 0, capacityLeft = 0;
        for (const auto& position : info->spawnPositions) {
            if (position->disabled)
                ++disabled;
            else
                capacityLeft += position->capacity;
        }
        disabledCounts.insert(disabled);
        // The capacities add up to 10. With the big pit first, two small ones go and 6 stays;
        // otherwise one pit goes and 6 or 8 stays, depending on whether it was the big one.
        EXPECT_GE(capacityLeft, 3) << "the zombies always fit";
        if (disabled == 2)
            EXPECT_FALSE(big->disabled) << "two go only when the big pit came first";
        else
            EXPECT_EQ(disabled, 1);
        // One hole is active per zombie, whichever pits were disabled.
        EXPECT_EQ(activeHoles(), 3);
        dropLevel();
    }
    EXPECT_EQ(disabledCounts, (std::set<int>{1, 2})) << "both orders met over the seeds";
}

// Zombies beyond the pit's capacity are moved into the random area: six zombies with four holes
// leave two standing.
TEST_F(CatchLevelZombiesTest, StandingZombiesTakeTheShareTheHolesCannot) {
    // The random 0..max draw is pinned with a maximum of 0 where `a` must be
    // 0; the other rows use max = a and a seed whose draw is checked.
    const struct {
        const char* name;
        int holes;
        int zombies;
        int maxStanding;
        int standing;
        int hidden;
    } rows[] = {
        {"holes enough", 4, 3, 0, 0, 3},
        {"too many: the rest stand", 2, 5, 0, 3, 2},
        {"six zombies, four holes", 4, 6, 0, 2, 4},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        stage(0);
        addRoster(row.zombies);
        info->maxRandomAreaZombies = row.maxStanding;
        // The area starts at x 2000 and is 100 wide, which gives the half-open range checked
        // below; its y is taken over unchanged.
        info->randomZombieAreas.push_back(RandomAreaInfo::create(RandomAreaInfo::kZombieArea, Vec2(2000, 30), 100));
        addPosition(5703, Vec2(400, 0), row.holes);
        ASSERT_NE(build(), nullptr);
        EXPECT_EQ(static_cast<int>(info->initialZombies.size()), row.standing);
        EXPECT_EQ(activeHoles(), row.hidden);
        // After build() the total covers hidden zombies only. The standing ones are added later,
        // by addInitialZombies().
        EXPECT_EQ(catchLevel->_progressTotal, row.hidden);
        EXPECT_EQ(static_cast<int>(GameState::getInstance()->runZombies.size()), row.hidden);
        for (const auto& standing : info->initialZombies) {
            EXPECT_GE(standing->point.x, 2000);
            EXPECT_LT(standing->point.x, 2100);
            EXPECT_FLOAT_EQ(standing->point.y, 30);
        }
        // The run list lives in the singleton and outlasts the level, so without this the next row
        // would count these zombies too.
        GameState::getInstance()->runZombies.clear();
        dropLevel();
    }
}

// With no area to stand in, two of the six zombies find no place in the four holes, and the
// remaining count must leave them out.
TEST_F(CatchLevelZombiesTest, WithoutAreasTheZombiesTheHolesCannotTakeAreDropped) {
    stage(0);
    addRoster(6);
    addPosition(5703, Vec2(400, 0));
    ASSERT_NE(build(), nullptr);
    EXPECT_EQ(activeHoles(), 4);
    EXPECT_TRUE(info->initialZombies.empty());
    EXPECT_EQ(catchLevel->_remainingCount, 4);
}

TEST_F(CatchLevelZombiesTest, AssignedZombiesGoToTheirPositionFirst) {
    stage(0);
    addRoster(3, 12);
    // A kind of its own makes entry 2 recognisable among the 12s.
    info->zombies[2] = ZombieInfoForGameplay::create(13);
    // The pit's first hole takes roster entry 2; a bad index is skipped.
    addPosition(5700, Vec2(400, 0), -1, 0)->assignedZombies = {2, 7, -1};
    ASSERT_NE(build(), nullptr);
    // Pit 5700 has a single hole. With three roster entries the valid indices are 0 to 2, so 7 and
    // -1 are passed over without using it up.
    ASSERT_EQ(activeHoles(), 1);
    const auto hole = catchLevel->_spawnPoints.front();
    ASSERT_NE(hole->hiddenZombieInfo, nullptr);
    EXPECT_EQ(hole->hiddenZombieInfo->kind, 13);
    EXPECT_EQ(catchLevel->_progressTotal, 1) << "the other two find no hole";
}

TEST_F(CatchLevelZombiesTest, ARandomRosterIsFilledFromTheRunOrReplacedByThePreset) {
    auto state = GameState::getInstance();
    // Boss challenge: the preset list is the roster, whatever the count.
    stage(0);
    info->levelKind = 0;
    // Well above the two presets, to show that the list is not topped up to the cap.
    state->levelZombieCap = 9;
    state->presetZombies = {ZombieInfoForGameplay::create(12), ZombieInfoForGameplay::create(12)};
    ASSERT_NE(build(), nullptr);
    EXPECT_EQ(info->zombies.size(), 2u);
    dropLevel();
    // Level kind 0 is used again below, where a leftover preset would replace the roster instead
    // of letting it be filled.
    state->presetZombies.clear();

    // A fixed level keeps its roster.
    stage(0);
    info->levelKind = 1;
    addRoster(1);
    ASSERT_NE(build(), nullptr);
    EXPECT_EQ(info->zombies.size(), 1u);
    dropLevel();

    // Otherwise the run's count less what the level holds is drawn.
    stage(0);
    info->levelKind = 0;
    addRoster(1);
    info->initialZombies.push_back(InitialZombieInfo::create(ZombieInfoForGameplay::create(12), Vec2(500, 0)));
    // One zombie in the roster and one standing leave 4 - 1 - 1 = 2 to draw, so the roster ends at
    // three.
    state->levelZombieCap = 4;
    ASSERT_NE(build(), nullptr);
    EXPECT_EQ(info->zombies.size(), 3u) << "two drawn for the theme";
}

// Five candidate positions of id 5706 are offered, and the level decides how many become hiding
// places and which id they get. The number is random in theme 3, hence a range and several seeds.
TEST_F(CatchLevelZombiesTest, HidingPlacesByTheme) {
    const struct {
        int theme;
        bool force;
        int minPlaces;
        int maxPlaces;
        int replacedId;
    } rows[] = {
        {3, false, 1, 4, 5710}, // the city always has 1..4
        {0, false, 0, 0, 5706}, // the swamp never
        {0, true, 1, 1, 5706},  // unless forced; the swamp keeps its id
        {1, true, 1, 1, 5707},  {4, true, 1, 1, 5711},
    };
    for (const auto& row : rows) {
        for (unsigned seed = 1; seed <= 4; ++seed) {
            SCOPED_TRACE("theme " + std::to_string(row.theme) + " seed " + std::to_string(seed));
            std::srand(seed);
            DebugVariables::getInstance()->alwaysPlaceExtras = row.force;
            stage(row.theme);
            addRoster(8);
            // Keeps the positions at y 0 above the water level, since a theme 4 place under water
            // would get id 5712 rather than 5711.
            info->waterLevel = -500;
            for (int i = 0; i < 5; ++i) addPosition(5706, Vec2(300 + 400.0f * i, 0));
            ASSERT_NE(build(), nullptr);
            EXPECT_GE(hidingPlaces(), row.minPlaces);
            EXPECT_LE(hidingPlaces(), row.maxPlaces);
            // There are no pits here, so the hiding places alone make up the total.
            EXPECT_EQ(catchLevel->_progressTotal, hiddenInPlaces()) << "every hidden zombie counts";
            for (const auto& place : catchLevel->_levelObjectList) {
                EXPECT_FALSE(place->_hiddenZombies.empty());
                // Themes 3 and 4 may hide two zombies in one place, the others one.
                EXPECT_LE(place->_hiddenZombies.size(), row.theme == 3 || row.theme == 4 ? 2u : 1u);
                EXPECT_EQ(place->_type, row.replacedId);
                EXPECT_EQ(place->getParent(), catchLevel->_levelObjectsNode.get());
            }
            dropLevel();
        }
    }
}

// The position at y 200 lies below the water level of 300, so theme 4 turns it into 5712. The two
// places made directly afterwards check the look on either side of the surface.
TEST_F(CatchLevelZombiesTest, ALagoonHidingPlaceUnderWaterIsTheUnderwaterCrateAndTinted) {
    DebugVariables::getInstance()->alwaysPlaceExtras = true;
    stage(4);
    addRoster(1);
    info->hasWater = true;
    info->waterLevel = 300;
    addPosition(5706, Vec2(500, 200));
    ASSERT_NE(build(), nullptr);
    // Set on the level itself, because the calls below create places after build() and must find
    // water at 300: y 100 is under it, y 400 above.
    catchLevel->_hasWater = true;
    catchLevel->_waterLevelY = 300;
    ASSERT_EQ(hidingPlaces(), 1);
    EXPECT_EQ(catchLevel->_levelObjectList[0]->_type, 5712);
    auto again = catchLevel->createBreakableSpawnObject(5712, Vec2(800, 100), false, 0);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getColor(), Color3B(205, 220, 255));
    auto dry = catchLevel->createBreakableSpawnObject(5711, Vec2(800, 400), true, 0);
    EXPECT_EQ(dry->getColor(), Color3B::WHITE);
    // The third argument of the call mirrors the place, seen as a negative horizontal scale.
    EXPECT_FLOAT_EQ(dry->getScaleX(), -1);
    EXPECT_FLOAT_EQ(dry->_playerTriggerDistance, 400);
}

TEST_F(CatchLevelZombiesTest, StandingZombiesAreAnnouncedWithTheExtrasFirst) {
    DebugVariables::getInstance()->extraZombieCount = 2;
    DebugVariables::getInstance()->forcedZombieKind = 30;
    stage(0);
    info->initialZombies.push_back(InitialZombieInfo::create(ZombieInfoForGameplay::create(12), Vec2(700, 10)));
    ASSERT_NE(build(), nullptr);
    struct Seen {
        Vec2 position;
        bool hasInfo;
        int kind;
    };
    std::vector<Seen> seen;
    // The listener must be in place before addInitialZombies() runs, as the events are gathered
    // during that call. It writes into a local vector by reference.
    auto listener =
        QMUtils::addCustomEventListenerCallWithEventCustom(Level::kZombieSpawnedEvent, [&seen](EventCustom* e) {
            auto* spawned = static_cast<ZombieSpawnedInfo*>(e->getUserData());
            seen.push_back({spawned->position, spawned->zombieInfo != nullptr, spawned->kind});
        });
    const int totalBefore = catchLevel->_progressTotal;
    catchLevel->addInitialZombies();
    ASSERT_EQ(seen.size(), 3u);
    // The extras start at (1000, 70) and stand 20 apart, ahead of the level's own zombie.
    EXPECT_EQ(seen[0].position, Vec2(1000, 70));
    EXPECT_EQ(seen[1].position, Vec2(1020, 70));
    EXPECT_FALSE(seen[0].hasInfo);
    EXPECT_EQ(seen[2].position, Vec2(700, 10));
    EXPECT_TRUE(seen[2].hasInfo);
    for (const auto& s : seen) EXPECT_EQ(s.kind, -1);
    // Extras count toward the total just like the zombie from the level info.
    EXPECT_EQ(catchLevel->_progressTotal, totalBefore + 3);
    const auto& run = GameState::getInstance()->runZombies;
    // The events for the extras carry neither info nor a kind, so the forced kind can only be
    // checked in the run list, which keeps the same order.
    ASSERT_EQ(run.size(), 3u);
    EXPECT_EQ(run[0]->kind, 30) << "the extras take the forced kind";
}

// With two or more entries the draw stops short of the last one, so three entries yield only the
// first two. A single entry is still returned, and an empty list gives 0.
TEST_F(CatchLevelZombiesTest, PickingAndShufflingDrawFromTheGamesGenerator) {
    // Of two entries only the first is ever picked; one entry always.
    std::vector<int> two{1, 2};
    std::vector<int> one{5};
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(CatchLevel::pickRandomEntry(two), 1);
        EXPECT_EQ(CatchLevel::pickRandomEntry(one), 5);
    }
    EXPECT_EQ(CatchLevel::pickRandomEntry(std::vector<int>{}), 0);
    std::vector<int> three{1, 2, 3};
    std::set<int> picked;
    for (int i = 0; i < 200; ++i) picked.insert(CatchLevel::pickRandomEntry(three));
    EXPECT_EQ(picked, (std::set<int>{1, 2}));

    // Seeding alike before both shuffles must give the same order, which shows that they depend on
    // std::rand and no other source.
    std::srand(5);
    std::vector<int> a{1, 2, 3, 4, 5, 6};
    CatchLevel::shuffleRandomly(a);
    std::srand(5);
    std::vector<int> b{1, 2, 3, 4, 5, 6};
    CatchLevel::shuffleRandomly(b);
    EXPECT_EQ(a, b);
    // Sorting back to 1..6 proves that the shuffle only reorders, without losing or doubling an
    // entry.
    std::sort(a.begin(), a.end());
    EXPECT_EQ(a, (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

} // namespace
} // namespace gx::test
