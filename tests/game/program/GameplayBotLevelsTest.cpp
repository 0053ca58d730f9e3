// The scripted player on a level of each kind of ground, through the
// program's own start-up: the level number set as the world map sets it, one
// zombie handed over as a hunt hands it, a bait bag in the first item slot
// and the jetpack a player owns by the time he reaches the city; the bot
// baits the holes, shoots hiding places open, flies over the city's gaps,
// harpoons what comes out, and the level ends with its ending popup once the
// catches are stored.

#include <gtest/gtest.h>

#include "game/data/save/GameState.h"
#include "game/core/shell/QMUtils.h"
#include "game/data/scenes/SceneChanger.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/level/hud/Controls.h"
#include "game/core/shell/FPSManager.h"
#include "game/level/hud/GameplayPopup.h"
#include "game/level/play/CatchLevel.h"
#include "game/level/play/GameScene.h"
#include "game/level/play/GameSceneBot.h"
#include "game/level/play/LevelFrameDriver.h"
#include "game/world/objects/BreakableSpawnObject.h"
#include "game/scenes/worldmap/WorldMap.h"
#include "game/catalogues/zombies/ZombieInfoForGameplay.h"
#include "game/world/actors/Player.h"
#include "game/world/zombies/Zombie.h"
#include "support/game/ProgramFixture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <set>

namespace gx::test {
namespace {

struct BotLevel {
    int level;
    int theme;
    const char* name;
    bool hidesInAPlace; // the zombie always waits in a breakable hiding place
};

std::ostream& operator<<(std::ostream& out, const BotLevel& row) {
    return out << row.name << " level " << row.level;
}

class GameplayBotLevels : public ProgramTest, public ::testing::WithParamInterface<BotLevel> {
protected:
    static constexpr int kMaxFrames = 60 * 120;
    GameScene* scene() const { return dynamic_cast<GameScene*>(runningScene()); }
};

TEST_P(GameplayBotLevels, TheBotCatchesTheZombieAndTheLevelEndsWithItsPopup) {
    const BotLevel row = GetParam();
    ASSERT_TRUE(launch());
    const std::shared_ptr<GameData> data = GameData::getInstance();
    data->addDoneFlag("jjdibdsf2");
    ASSERT_TRUE(runUntil([this] { return serverCalls("/account/new") > 0; }));
    const auto baits = data->getEquipmentData(15);
    ASSERT_NE(baits, nullptr);
    baits->bought = true;
    baits->stock = 20;
    ASSERT_NE(data->getMiscData(), nullptr);
    data->getMiscData()->secondaryItem1 = 15;
    const auto jetpack = data->getEquipmentData(20);
    ASSERT_NE(jetpack, nullptr);
    jetpack->bought = true;

    const std::shared_ptr<GameState> state = GameState::getInstance();
    // One zombie of kind 12, set as the world map's droid search sets its
    // finds: at player level 1 no zombie kind of the other areas is
    // unlocked, and their levels would have no zombie at all.
    state->presetZombies = {ZombieInfoForGameplay::createWithTraits(12, 0, 0, 0)};
    state->levelZombieCap = 1;
    state->caughtZombies.clear();
    state->setCurrentLevel(row.level);
    FPSManager::getInstance()->setFrameMultiplier(1.0f);
    std::srand(5);
    SceneChanger::getInstance()->changeScene(SceneIds::Gameplay);
    ASSERT_TRUE(runUntil([this] { return scene() != nullptr; }, 60)) << "scene 2 never ran";
    GameScene* level = scene();
    ASSERT_NE(level->getLevel(), nullptr);
    EXPECT_EQ(level->getLevel()->getTheme(), row.theme);

    GameSceneBot bot(level);
    bot.attach();
    int frames = 0;
    int endingType = -1;
    // A hiding place leaves the level's list when it bursts: keep each seen.
    std::set<std::shared_ptr<BreakableSpawnObject>> places;
    // The bot plays with fingers on the on-screen controls: the HUD's own
    // input fields, which no touch writes, stay as they are.
    int fieldsWritten = 0;
    // The chase: once the hunter has come up to a free zombie, no flight
    // (a jump, a jetpack's climb) carries him far away from it. The most
    // one time in the air took him away from the zombie nearest him, and
    // the frame it ended.
    bool cameUp = false;
    float flight = 0, flownAway = 0, lastX = 0;
    int flownAwayFrame = -1;
    for (; frames < kMaxFrames && scene() == level; ++frames) {
        runFrames(1);
        if (const auto& player = level->getPlayer()) {
            const float x = player->getPositionX();
            const std::shared_ptr<Zombie> zombie =
                GameSceneBot::nearestFreeZombie(*level->getLevel(), player->getPosition());
            if (zombie && std::fabs(zombie->getPositionX() - x) < 250) cameUp = true;
            if (player->_groundedRecently) {
                flight = 0;
            } else if (zombie && cameUp) {
                const float away = (x - lastX) * (x > zombie->getPositionX() ? 1.0f : -1.0f);
                flight += std::max(away, 0.0f);
                if (flight > flownAway) {
                    flownAway = flight;
                    flownAwayFrame = frames;
                }
            }
            lastX = x;
        }
        if (const std::shared_ptr<Controls>& controls = level->getControls())
            fieldsWritten += controls->leftButtonDown || controls->rightButtonDown || controls->jumpButtonDown ||
                                     controls->fireButtonDown || controls->aimAngle != -1.0f
                                 ? 1
                                 : 0;
        for (const auto& place : level->getLevel()->_levelObjectList) places.insert(place);
        if (level->getEndingPopup()) {
            endingType = level->getEndingPopup()->getType();
            break;
        }
    }
    bot.detach();
    state->presetZombies.clear();
    FPSManager::getInstance()->releaseFrameMultiplier();
    EXPECT_GE(state->caughtZombies.size(), 1u) << "nothing caught in " << frames << " frames";
    EXPECT_TRUE(endingType == GameplayPopupTypes::kLevelEnd || endingType == GameplayPopupTypes::kLevelEndWithRankUp)
        << "no ending popup after " << frames << " frames";
    EXPECT_LT(flownAway, 300) << "a flight took the hunter " << flownAway
                              << " points away from the zombie he chased (frame " << flownAwayFrame << ")";
    EXPECT_EQ(fieldsWritten, 0) << "frames with the HUD's input fields written instead of its controls touched";
    EXPECT_EQ(logCount("missing resource:"), 0);
    if (row.hidesInAPlace) {
        int broken = 0;
        for (const auto& place : places) broken += place && place->_isBroken ? 1 : 0;
        EXPECT_GE(broken, 1) << "the catch came without a hiding place burst open";
    }
    places.clear();

    QMUtils::dispatchCustomEvent(level->getEndingPopup() ? "GAMEPLAY_POPUP_LEAVE_TO_MAP" : "PLAYER_LEFT_TO_MAP");
    EXPECT_TRUE(
        runUntil([this] { return scene() == nullptr && dynamic_cast<WorldMap*>(runningScene()) != nullptr; }, 60));
}

// The city always hides its zombie in a breakable crate and the lagoon
// mostly does: the bot must break it. The snow, beach and lagoon levels list
// their pits without a point, so these stand on the ground the layout built
// (the snow's hole and the lagoon's crate were sunk in it before). The beach
// level adds a zombie of its own: two catches end it.
INSTANTIATE_TEST_SUITE_P(Grounds, GameplayBotLevels,
                         ::testing::Values(BotLevel{2, 0, "swamp", false}, BotLevel{125, 3, "city", true},
                                           BotLevel{66, 4, "lagoon", false}, BotLevel{93, 2, "snow", false},
                                           BotLevel{29, 1, "beach", false}),
                         [](const ::testing::TestParamInfo<BotLevel>& info) {
                             return std::string(info.param.name) + "Level" + std::to_string(info.param.level);
                         });

} // namespace
} // namespace gx::test
