// A catch reaching the catch level: analytics, the caught zombies stored,
// the cage ship's lifting order, the catch letters and the achievements; a
// boss challenge counting only its special zombie; an empty catch ignored.

#include "game/level/play/CatchLevelFixture.h"

#include "game/core/shell/Analytics.h"
#include "game/data/save/GameDataRecords.h"
#include "game/world/objects/CatchDataNode.h"
#include "game/services/online/GameCenterHelper.h"
#include "game/world/zombies/Zombie.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

namespace gx::test {
namespace {

// Hands small groups of zombies straight to the catch level's zombiesCaught and reads the outcome
// where it lands: the caught list in GameState, the cage ship's pending catches, the achievements
// and the analytics events kept by a sink. GameState, GameCenterHelper and the sink outlive a
// single test, so they are reset around each one, and a test that runs several rows on one level
// also clears them between rows. A pending catch refers to its zombies weakly, so the tests own
// them for as long as they compare them.
class CatchLevelCatchingTest : public CatchLevelFixture {
protected:
    void SetUp() override {
        CatchLevelFixture::SetUp();
        // Needs GX_RESOURCES in the environment, naming the folder above resources-hd.
        const std::string sheets = std::string(std::getenv("GX_RESOURCES")) + "/resources-hd/batchnodes/";
        for (const char* group : {"hud_assets", "zombie_assets_swamp", "zombie_items"})
            SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheets + group + ".plist");
        GameCenterHelper::destroyInstance();
        // Only the catch's own event: storing and counting send their own.
        setAnalyticsSink([this](const AnalyticsEvent& event) {
            if (event.name.find(":CatchWith") != std::string::npos) analytics.push_back(event);
        });
        // Theme 1 is the beach, hence the Beach ending of the expected event names. The theme is
        // read by build, so staging comes first.
        stage(1);
        ASSERT_NE(build(), nullptr);
        // Emptied after the build, so the sizes checked later count only what the test's own
        // catches add.
        GameState::getInstance()->caughtZombies.clear();
    }
    void TearDown() override {
        // The sink captures this fixture, so it has to go before the fixture does.
        setAnalyticsSink(nullptr);
        GameCenterHelper::destroyInstance();
        GameState::getInstance()->caughtZombies.clear();
        GameState::getInstance()->storedZombies.clear();
        CatchLevelFixture::TearDown();
    }

    // Places count zombies 60 apart from x 500, so three stand at 500, 560 and 620; a second call
    // starts at 500 again. Each zombie gets its own record, which lets a test change one without
    // touching the others. A zombie that cannot be made fails the test and is skipped, leaving the
    // list shorter than count.
    std::vector<std::shared_ptr<Actor>> zombies(int count, int kind = 12) {
        std::vector<std::shared_ptr<Actor>> list;
        for (int i = 0; i < count; ++i) {
            auto record = ZombieInfoForGameplay::create(kind);
            record->grade = 3;
            auto zombie = Zombie::create(world.get(), Vec2(500 + 60.0f * i, 30), record);
            EXPECT_NE(zombie, nullptr);
            if (!zombie) continue;
            // Holds the zombie beyond the returned list, which several tests pass on as a
            // temporary.
            keep.push_back(zombie);
            holder->addGraphics(zombie.get(), 5);
            list.push_back(zombie);
        }
        return list;
    }

    // The achievements recorded so far (progress above 0).
    std::set<int> achieved() const {
        std::set<int> numbers;
        // Number 6 goes by the tools used, not by the size of the catch, so it would blur the sets
        // compared here; it is checked in a test of its own.
        for (const auto& a : GameCenterHelper::getInstance()->achievements())
            if (a->changed && a->progress > 0 && a->number != 6) numbers.insert(static_cast<int>(a->number));
        return numbers;
    }

    std::vector<AnalyticsEvent> analytics;
};

TEST_F(CatchLevelCatchingTest, ACatchIsCountedStoredLiftedAndRewarded) {
    const struct {
        const char* name;
        int zombies;
        int mode;
        int equipment;
        // Null leaves the name unchecked; exactly one event with the right value is still
        // required.
        const char* eventName;
        // How many pending catches the ship gets. Net and harpoon groups stay together as one,
        // while both tesla rows give one per zombie. The net and the tesla gun share mode 2, so it
        // is the equipment that makes the difference.
        int catchNodes;
        // Numbers expected from the size of the catch: two zombies give 2, three give 3, four give
        // 4, and five give both 4 and 5. A single zombie gives none.
        std::set<int> achievements;
    } rows[] = {
        {"net of three", 3, 2, 4, "Gameplay:ValueAtLevel01:CatchWithNetGun:Beach", 1, {3}},
        {"tesla of two", 2, 2, 7, "Gameplay:ValueAtLevel01:CatchWithTeslaGun:Beach", 2, {2}},
        {"harpoon of five", 5, 0, 1, "Gameplay:ValueAtLevel01:CatchWithHarpoonM2:Beach", 1, {4, 5}},
        {"net of four", 4, 2, 4, "Gameplay:ValueAtLevel01:CatchWithNetGun:Beach", 1, {4}},
        {"harpoon of one", 1, 1, 0, "Gameplay:ValueAtLevel01:CatchWithHarpoonM1:Beach", 1, {}},
        {"tesla trap of three", 3, 2, 19, nullptr, 3, {3}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        GameCenterHelper::destroyInstance();
        analytics.clear();
        // A reference to the live list, so clearing it empties GameState itself.
        auto& caughtBefore = GameState::getInstance()->caughtZombies;
        caughtBefore.clear();
        auto ship = catchLevel->_cageShip;
        // The ship serves every row. Its queue, current catch and flag are reset together, or a
        // row could pass on what the row before it left.
        ship->_pendingCatches.clear();
        ship->_currentCatch.reset();
        ship->_hasCatches = false;
        const auto caught = zombies(row.zombies);
        catchLevel->zombiesCaught(caught, row.mode, row.equipment);

        ASSERT_EQ(analytics.size(), 1u);
        if (row.eventName) {
            EXPECT_EQ(analytics[0].name, row.eventName);
        }
        EXPECT_EQ(analytics[0].value, row.zombies);
        EXPECT_EQ(static_cast<int>(GameState::getInstance()->caughtZombies.size()), row.zombies);
        EXPECT_TRUE(ship->_hasCatches);
        ASSERT_EQ(static_cast<int>(ship->_pendingCatches.size()), row.catchNodes);
        // Summed over the nodes, so a split catch must neither lose nor repeat a zombie: the two
        // nodes of the tesla gun row hold two between them.
        size_t lifted = 0;
        for (const auto& node : ship->_pendingCatches) {
            EXPECT_EQ(node->_catchMode, row.mode);
            lifted += node->_actors.size();
        }
        EXPECT_EQ(static_cast<int>(lifted), row.zombies);
        // The order of the catch is kept: the first node begins with the first zombie handed in.
        EXPECT_EQ(ship->_pendingCatches[0]->_actors[0].lock(), caught[0]);
        EXPECT_EQ(achieved(), row.achievements);
        auto first = std::dynamic_pointer_cast<Zombie>(caught[0]);
        EXPECT_NE(first->_sign, nullptr) << "the catch letters follow the first zombie";
    }
}

// A harpoon reports its catch when it anchors (mode 0) and again when its
// balloon starts lifting it (mode 1): the zombie is counted and stored once,
// and the ship keeps one catch for it, now lifted the balloon's way.
TEST_F(CatchLevelCatchingTest, AHarpoonsSecondReportOfTheSameZombieOnlyChangesHowTheShipLiftsIt) {
    const auto caught = zombies(1);
    auto ship = catchLevel->_cageShip;
    catchLevel->zombiesCaught(caught, 0, 0);
    catchLevel->zombiesCaught(caught, 1, 0);
    EXPECT_EQ(GameState::getInstance()->caughtZombies.size(), 1u);
    EXPECT_EQ(analytics.size(), 1u);
    ASSERT_EQ(ship->_pendingCatches.size(), 1u);
    EXPECT_EQ(ship->_pendingCatches[0]->_catchMode, 1);
    // The queued catch is changed in place and stays the current one, rather than being replaced.
    EXPECT_EQ(ship->_currentCatch, ship->_pendingCatches[0]);
    EXPECT_EQ(ship->_pendingCatches[0]->_actors[0].lock(), caught[0]);

    // Another zombie is a catch of its own.
    const auto next = zombies(1);
    // This zombie is made at the same spot as the first, so the two are told apart by identity,
    // not by position.
    catchLevel->zombiesCaught(next, 0, 0);
    EXPECT_EQ(GameState::getInstance()->caughtZombies.size(), 2u);
    ASSERT_EQ(ship->_pendingCatches.size(), 2u);
    EXPECT_EQ(ship->_pendingCatches[1]->_catchMode, 0);
}

// Each tool counts once: equipment 4 is used twice and adds one, equipment 0 adds the second. Zero
// is a tool here, not the lack of one.
TEST_F(CatchLevelCatchingTest, AnyCatchWithAToolMarksItForTheToolAchievement) {
    catchLevel->zombiesCaught(zombies(1), 2, 4);
    catchLevel->zombiesCaught(zombies(1), 2, 4);
    catchLevel->zombiesCaught(zombies(1), 0, 0);
    // Stays -1 if achievement 6 is not in the list at all, which tells that case from no progress.
    int progress = -1;
    for (const auto& a : GameCenterHelper::getInstance()->achievements())
        if (a->number == 6) progress = a->progress;
    EXPECT_EQ(progress, 2) << "net gun and first harpoon";
}

TEST_F(CatchLevelCatchingTest, ABossChallengeCountsOnlyItsFirstCountedZombie) {
    GameState::getInstance()->bossRun = true;
    // Nothing counts: nothing is stored, but the ship still lifts them.
    auto uncounted = zombies(2);
    for (const auto& z : uncounted) std::dynamic_pointer_cast<Zombie>(z)->getGameplayInfo()->countsAsCatch = false;
    catchLevel->zombiesCaught(uncounted, 2, 4);
    EXPECT_TRUE(GameState::getInstance()->caughtZombies.empty());
    EXPECT_EQ(catchLevel->_cageShip->_pendingCatches.size(), 1u);

    // Two counted: only the first is recorded, and its companions and pieces
    // fall.
    auto counted = zombies(2);
    // First in the list handed over, and so the one that is recorded.
    auto boss = std::dynamic_pointer_cast<Zombie>(counted[0]);
    auto companion = zombies(1)[0];
    boss->_group.push_back(companion);
    // The pieces a splitting boss threw off: one still up, one already down.
    const auto pieces = zombies(2);
    const auto up = std::dynamic_pointer_cast<Zombie>(pieces[0]);
    const auto down = std::dynamic_pointer_cast<Zombie>(pieces[1]);
    // No hit points left marks this piece as already down before the catch.
    down->_hitPoints = 0;
    boss->addSplitPiece(up);
    boss->addSplitPiece(down);
    // Both count, so the second is passed over because of its place in the list, not its flag.
    for (const auto& z : counted) std::dynamic_pointer_cast<Zombie>(z)->getGameplayInfo()->countsAsCatch = true;
    // A reference into the shared GameData: the kind set here would stay for later tests if it
    // were not cleared at the end.
    auto& boss_kinds = GameData::getInstance()->bossHuntKinds();
    boss_kinds = {101};
    // Read just before the catch, since the check is on the increase and not on the total.
    const int caughtBefore = GameData::getInstance()->getGeneralInfo()->zombiesCaught;
    catchLevel->zombiesCaught(counted, 2, 4);
    EXPECT_EQ(GameData::getInstance()->getGeneralInfo()->zombiesCaught, caughtBefore + 1) << "one special catch";
    // The list was still empty after the uncounted catch, so all ten come from this one.
    EXPECT_EQ(GameState::getInstance()->caughtZombies.size(), 10u) << "ten zombies of the boss-hunt kinds";
    EXPECT_EQ(companion->_hitPoints, 0);
    // The boss's pieces go down with it, as a harpoon's catch.
    EXPECT_EQ(up->_hitPoints, 0);
    EXPECT_TRUE(up->_harpoonCaught);
    EXPECT_FALSE(down->_harpoonCaught) << "a piece already down is left alone";
    boss_kinds.clear();
}

// A double-catch challenge counts a catch of two or more zombies together,
// never a single one; a triple-catch challenge only three or more.
TEST_F(CatchLevelCatchingTest, ACatchOfSeveralZombiesAdvancesARunningMultiCatchChallenge) {
    const struct {
        int subType;
        int zombies;
        // One step per catch, however large: three zombies under sub-type 0 still give 1, not 3.
        int progress;
    } rows[] = {{0, 1, 0}, {0, 2, 1}, {0, 3, 1}, {1, 2, 0}, {1, 3, 1}};
    const std::shared_ptr<GameData> data = GameData::getInstance();
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "sub-type " << row.subType << ", " << row.zombies << " zombies");
        // After the first row this returns the same challenge again, so every field the test
        // relies on is set anew, progress above all.
        std::shared_ptr<GameDataForChallengeItem> challenge = data->getCurrentChallenge();
        if (!challenge) {
            challenge = std::make_shared<GameDataForChallengeItem>();
            data->getCompetitionInfo()->currentChallenge = challenge;
        }
        challenge->type = 1;
        challenge->subType = row.subType;
        // Well above the single step a row can add, so no row completes the challenge.
        challenge->target = 5;
        challenge->progress = 0;
        challenge->duration = 24 * 3600;
        data->startChallenge(challenge);
        // Without a running challenge, the rows that expect 0 would pass for the wrong reason.
        ASSERT_EQ(data->getRunningChallenge(), challenge);
        catchLevel->zombiesCaught(zombies(row.zombies), 2, 4);
        EXPECT_EQ(challenge->progress, row.progress);
    }
}

// An empty list must leave no trace except one log line: no event, no pending catch, no
// achievement.
TEST_F(CatchLevelCatchingTest, AnEmptyCatchIsIgnoredAndLogged) {
    LogCapture log;
    catchLevel->zombiesCaught({}, 2, 4);
    EXPECT_EQ(log.count("catch without zombies"), 1u);
    EXPECT_TRUE(analytics.empty());
    EXPECT_TRUE(catchLevel->_cageShip->_pendingCatches.empty());
    EXPECT_FALSE(catchLevel->_cageShip->_hasCatches);
    EXPECT_TRUE(achieved().empty());
}

} // namespace
} // namespace gx::test
