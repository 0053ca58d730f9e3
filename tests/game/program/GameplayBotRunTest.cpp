// A whole level played by the scripted player through the program's own
// start-up: level 3 (the swamp, one pit of four holes) with three zombies of
// kind 12, a bait thrown, harpoons fired, every zombie climbing out, caught,
// lifted into the ship and stored, the level-clear milestones and the ending
// popup; and the same run again from the same seed and input log, body for
// body.

#include <gtest/gtest.h>

#include "engine/base/EventCustom.h"
#include "game/world/actors/Player.h"
#include "game/data/save/GameState.h"
#include "game/core/shell/QMUtils.h"
#include "game/data/scenes/SceneChanger.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/core/shell/FPSManager.h"
#include "game/level/hud/GameplayPopup.h"
#include "game/level/play/CatchLevel.h"
#include "game/level/play/GameScene.h"
#include "game/scenes/worldmap/WorldMap.h"
#include "game/level/play/GameSceneBot.h"
#include "game/level/play/LevelFrameDriver.h"
#include "game/world/objects/SpawnPoint.h"
#include "game/catalogues/zombies/ZombieInfoForGameplay.h"
#include "support/game/ProgramFixture.h"

#include "game/world/actors/ActorWorldFixture.h"

#include <box2d/box2d.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace gx::test {
namespace {

struct SpawnRecord {
    int frame = 0;
    Vec2 position;
    float distanceFromPlayer = 0;
    bool fromHole = false;
    bool baitInLevel = false;
    bool operator==(const SpawnRecord& o) const {
        return frame == o.frame && position == o.position && fromHole == o.fromHole;
    }
};

// What one run of the level showed.
struct LevelRun {
    std::vector<SpawnRecord> spawns;
    std::vector<std::vector<uint32_t>> hashes;
    std::vector<GameSceneBot::Input> inputs;
    int caught = 0;
    int framesToClear = -1;
    int milestone1 = -1, milestone60 = -1, milestone150 = -1, levelEnd = -1;
    int endingType = -1;
    bool rankedUp = false;
};

class BotRun : public ProgramTest {
protected:
    static constexpr unsigned kSeed = 11;
    static constexpr int kMaxFrames = 60 * 240;

    // Level 3 with three kind-12 zombies, the bot playing (or replaying a
    // log), until the ending popup shows or the frames run out.
    LevelRun play(const std::vector<GameSceneBot::Input>* replay) {
        LevelRun run;
        const std::shared_ptr<GameState> state = GameState::getInstance();
        state->presetZombies.clear();
        for (int i = 0; i < 3; ++i)
            state->presetZombies.push_back(ZombieInfoForGameplay::createWithTraits(12, 0, 0, 0));
        state->levelZombieCap = 3;
        state->caughtZombies.clear();
        state->setCurrentLevel(3);
        // Frame factor 1 exactly: at 60 frames a second the measured one is
        // 1.00002, and the level-clear timer would pass 180 a frame early.
        FPSManager::getInstance()->setFrameMultiplier(1.0f);
        // The scene left behind (the menu at launch, the map after a level)
        // draws from the same generator while it fades out: it is replaced
        // at once, and the seed is set again after every loading frame, so
        // that the level starts from it in every run.
        std::srand(kSeed);
        SceneChanger::getInstance()->changeSceneWithOptions(SceneIds::Gameplay, true);
        EXPECT_TRUE(runUntil(
            [this] {
                if (scene()) return true;
                std::srand(kSeed);
                return false;
            },
            60));
        GameScene* level = scene();
        if (!level) return run;

        std::unique_ptr<GameSceneBot> bot =
            replay ? std::make_unique<GameSceneBot>(level, *replay) : std::make_unique<GameSceneBot>(level);
        int frame = 0;
        level->getFrameDriver()->controlStep = [&] {
            bot->step();
            std::vector<uint32_t> bits;
            hashBodies(level->getWorld(), bits);
            run.hashes.push_back(std::move(bits));
            ++frame;
        };
        auto spawned =
            QMUtils::addCustomEventListenerCallWithEventCustom(Level::kZombieSpawnedEvent, [&](EventCustom* event) {
                const auto* info = static_cast<const ZombieSpawnedInfo*>(event->getUserData());
                if (!info) return;
                SpawnRecord record;
                record.frame = frame;
                record.position = info->position;
                record.fromHole = info->spawnPoint != nullptr;
                if (level->getPlayer() && info->spawnPoint)
                    record.distanceFromPlayer =
                        info->spawnPoint->getPosition().distance(level->getPlayer()->getPosition());
                record.baitInLevel = !level->getLevel()->_baits.empty();
                run.spawns.push_back(record);
            });

        for (int i = 0; i < kMaxFrames && scene() == level; ++i) {
            runFrames(1);
            if (run.framesToClear < 0 && state->caughtZombies.size() >= 3) run.framesToClear = frame;
            if (run.milestone1 < 0 && level->milestone1()) run.milestone1 = frame;
            if (run.milestone60 < 0 && level->milestone60()) run.milestone60 = frame;
            if (run.milestone150 < 0 && level->milestone150()) run.milestone150 = frame;
            if (run.levelEnd < 0 && level->hasLevelEndStarted()) run.levelEnd = frame;
            if (level->getEndingPopup()) {
                run.endingType = level->getEndingPopup()->getType();
                break;
            }
        }
        run.caught = int(state->caughtZombies.size());
        run.rankedUp = level->isRankedUp();
        run.inputs = bot->log();
        level->getFrameDriver()->controlStep = nullptr;
        // Out to the map, as the ending popup's button does (without the
        // popup, as the player walks off).
        QMUtils::dispatchCustomEvent(level->getEndingPopup() ? "GAMEPLAY_POPUP_LEAVE_TO_MAP" : "PLAYER_LEFT_TO_MAP");
        EXPECT_TRUE(
            runUntil([this] { return scene() == nullptr && dynamic_cast<WorldMap*>(runningScene()) != nullptr; }, 60));
        state->presetZombies.clear();
        FPSManager::getInstance()->releaseFrameMultiplier();
        return run;
    }

    GameScene* scene() const { return dynamic_cast<GameScene*>(runningScene()); }

    // A player of level 1 past the first tutorial, with a bag of baits
    // bought in the shop and put in the first item slot: a zombie only
    // climbs out once a bait lies in the level.
    void prepare() {
        ASSERT_TRUE(launch());
        const std::shared_ptr<GameData> data = GameData::getInstance();
        data->addDoneFlag("jjdibdsf2");
        ASSERT_TRUE(runUntil([this] { return serverCalls("/account/new") > 0; }));
        ASSERT_EQ(data->getPlayerLevel(), 1);
        const auto baits = data->getEquipmentData(15);
        ASSERT_NE(baits, nullptr);
        baits->bought = true;
        baits->stock = 20;
        ASSERT_NE(data->getMiscData(), nullptr);
        data->getMiscData()->secondaryItem1 = 15;

        // The first look at the running challenge may roll one (a draw from
        // the generator): done here, before the seeded runs.
        data->refreshChallengeFlags();
    }
};

TEST_F(BotRun, LevelThreeFromBaitToEndingPopup) {
    prepare();
    if (HasFatalFailure()) return;
    const LevelRun first = play(nullptr);

    // Every zombie came out of a hole, far enough from the player, once a
    // bait lay in the level.
    ASSERT_EQ(first.spawns.size(), 3u);
    for (const SpawnRecord& spawn : first.spawns) {
        EXPECT_TRUE(spawn.fromHole);
        EXPECT_GT(spawn.distanceFromPlayer, 70.0f);
        EXPECT_TRUE(spawn.baitInLevel);
    }
    // All three caught and stored, then the milestones in their order and
    // the end once the clear timer passed 180 (player level 1).
    EXPECT_EQ(first.caught, 3);
    ASSERT_GE(first.framesToClear, 0) << "the bot did not catch all three";
    ASSERT_GE(first.milestone1, 0);
    EXPECT_LE(first.milestone1 - first.framesToClear, 30);
    EXPECT_EQ(first.milestone60 - first.milestone1, 59);
    EXPECT_EQ(first.milestone150 - first.milestone60, 90);
    EXPECT_EQ(first.levelEnd - first.milestone1, 180);
    EXPECT_EQ(first.endingType,
              first.rankedUp ? GameplayPopupTypes::kLevelEndWithRankUp : GameplayPopupTypes::kLevelEnd);
}

// The second run differs from the first in nothing the level reads but the
// addresses its objects get; it still has to repeat the first body for body
// (the order of the per-frame updates once followed those addresses).
TEST_F(BotRun, LevelThreeAgainFromItsLogIsTheSameRun) {
    prepare();
    if (HasFatalFailure()) return;
    const LevelRun first = play(nullptr);
    ASSERT_GE(first.framesToClear, 0) << "the bot did not catch all three";
    // The same seed and input: the same events and the same bodies, frame by
    // frame.
    const LevelRun second = play(&first.inputs);
    EXPECT_EQ(second.spawns, first.spawns);
    EXPECT_EQ(second.caught, first.caught);
    EXPECT_EQ(second.levelEnd, first.levelEnd);
    ASSERT_EQ(second.hashes.size(), first.hashes.size());
    for (size_t f = 0; f < first.hashes.size(); ++f)
        ASSERT_EQ(second.hashes[f], first.hashes[f]) << "the bodies differ at frame " << f;
}

} // namespace
} // namespace gx::test
