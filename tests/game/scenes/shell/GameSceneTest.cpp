// The gameplay scene: its set-up, the frame's end checks and screens, the
// scene change and level-clear sequence, pausing, and the numbers it works
// with (screen ratios, coin drops, the loader's sheets).

#include <gtest/gtest.h>

#include "engine/scene/Layer.h"
#include "game/world/actors/Player.h"
#include "game/core/shell/Device.h"
#include "game/data/save/GameState.h"
#include "game/scenes/shell/LoaderScene.h"
#include "game/core/shell/QMUtils.h"
#include "game/data/scenes/SceneChanger.h"
#include "game/data/save/GameData.h"
#include "game/ui/widgets/CurrencyIndicator.h"
#include "game/level/hud/CameraHelper.h"
#include "game/level/hud/Controls.h"
#include "game/core/shell/DebugVariables.h"
#include "game/level/hud/GameplayPopup.h"
#include "game/level/hud/GameplayProgressBar.h"
#include "game/level/play/CatchLevel.h"
#include "game/catalogues/levels/LevelInfo.h"
#include "game/world/actors/MiddleGraphicsHolder.h"
#include "game/world/actors/RopeDrawData.h"
#include "game/ui/widgets/DataNode.h"
#include "game/world/stage/FrontGraphicsHolder.h"
#include "game/world/objects/Balloon.h"
#include "game/world/objects/Bullet.h"
#include "game/world/objects/LevelHazard.h"
#include "game/world/objects/ThrownZombieWeapon.h"
#include "game/world/objects/ZombieBubble.h"
#include "game/world/objects/ZombieLighting.h"
#include "game/world/objects/SpawnPoint.h"
#include "game/world/zombies/ZombieSoundWave.h"
#include "game/world/objects/LevelObjects.h"
#include "game/catalogues/equipment/PickableItemsInfo.h"
#include "game/world/zombies/Zombie.h"
#include "game/catalogues/zombies/ZombieInfoForGameplay.h"

#include <box2d/box2d.h>
#include "game/level/themes/Catch_beach.h"
#include "game/level/themes/Catch_swamp.h"
#include "game/scenes/shell/GameSceneFixture.h"

#include <algorithm>
#include <cmath>

namespace gx::test {
namespace {

// ---- numbers ----

TEST(GameSceneNumbers, ScreenRatiosByDeviceAndLevel) {
    const struct {
        int device, level;
        bool tablet;
        Vec2 ratio, high;
    } cases[] = {
        {2, 197, false, {0.5f, 0.4f}, {0.5f, 0.4f}},   {2, 198, false, {0.5f, 0.4f}, {0.5f, 0.4f}},
        {2, 200, false, {0.5f, 0.55f}, {0.5f, 0.55f}}, {4, 3, false, {0.5f, 0.55f}, {0.5f, 0.55f}},
        {1, 197, false, {0.5f, 0.4f}, {0.5f, 0.8f}},   {1, 3, true, {0.5f, 0.3f}, {0.5f, 0.6f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.device << " " << c.level);
        const auto r = GameScene::screenRatiosFor(c.device, c.level, c.tablet);
        EXPECT_EQ(r.ratio, c.ratio);
        EXPECT_EQ(r.high, c.high);
    }
}

TEST(GameSceneNumbers, CoinsOfACatchByValueAreaAndKind) {
    const struct {
        int kind, theme, zombieId;
        int count, value;
    } cases[] = {
        {12, 0, 0, 2, 10},   // coin value 20 in the swamp
        {12, 1, 0, 1, 20},   // the same on the beach
        {13, 1, 0, 1, 20},   // value 10: half a coin rounds up
        {8, 0, 0, 0, 10},    // a kind worth nothing
        {12, 0, 881, 0, 10}, // a boss minion drops nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "kind " << c.kind << " theme " << c.theme);
        const auto drop = GameScene::coinsForCatch(GameData::getLevelCoinAmount(c.kind), c.theme, c.zombieId);
        EXPECT_EQ(drop.count, c.count);
        EXPECT_EQ(drop.value, c.value);
    }
    // 2.5 coins round up, 1.25 down.
    EXPECT_EQ(GameScene::coinsForCatch(25, 0, 0).count, 3);
    EXPECT_EQ(GameScene::coinsForCatch(25, 1, 0).count, 1);
}

TEST(GameSceneNumbers, TheLoaderLoadsEverySheetTheRosterNeeds) {
    EXPECT_EQ(LoaderScene::zombieSheetForKind(12), "zombie_assets_swamp");
    EXPECT_EQ(LoaderScene::zombieSheetForKind(22), "zombie_assets_beach");
    EXPECT_EQ(LoaderScene::zombieSheetForKind(31), "zombie_assets_snow");
    EXPECT_EQ(LoaderScene::zombieSheetForKind(36), "zombie_assets_city");
    EXPECT_EQ(LoaderScene::zombieSheetForKind(41), "zombie_assets_lagoon");
    EXPECT_EQ(LoaderScene::zombieSheetForKind(52), "boss_zombie_assets_snow");
    EXPECT_EQ(LoaderScene::zombieSheetForKind(68), "zombie_assets_plutonium");
    EXPECT_EQ(LoaderScene::zombieSheetForKind(72), "boss_zombie_assets_city");
    EXPECT_EQ(LoaderScene::zombieSheetForKind(99), "");

    // Level 3 (swamp): its own four groups.
    const auto swamp = LoaderScene::gameplayGroupsForLevel(3);
    for (const char* group :
         {"bg_assets_swamp", "level_assets_swamp", "zombie_assets_swamp", "boss_zombie_assets_swamp"})
        EXPECT_NE(std::find(swamp.begin(), swamp.end(), group), swamp.end()) << group;
    // Level 184 is a snow level whose zombies are swamp kinds: both sheets.
    const auto snow = LoaderScene::gameplayGroupsForLevel(184);
    EXPECT_NE(std::find(snow.begin(), snow.end(), "bg_assets_snow"), snow.end());
    EXPECT_NE(std::find(snow.begin(), snow.end(), "zombie_assets_snow"), snow.end());
    EXPECT_NE(std::find(snow.begin(), snow.end(), "zombie_assets_swamp"), snow.end());
    // No group twice.
    for (const auto& list : {swamp, snow})
        for (const auto& group : list) EXPECT_EQ(std::count(list.begin(), list.end(), group), 1) << group;
}

// ---- set-up ----

using GameSceneSetUp = GameSceneFixture;

TEST_F(GameSceneSetUp, OnePlayerTheHudAndTheCameraAtMinusItsTarget) {
    ASSERT_NE(enter(3), nullptr);
    ASSERT_NE(scene->getPlayer(), nullptr);
    ASSERT_EQ(scene->getPlayers().size(), 1u);
    EXPECT_EQ(scene->getPlayers().front(), scene->getPlayer());
    EXPECT_NE(dynamic_cast<Catch_swamp*>(scene->getLevel().get()), nullptr);
    EXPECT_EQ(scene->getPlayer()->getControls(), scene->getControls());
    // The player stands at the level's start position; the camera looks at it.
    EXPECT_EQ(scene->getPlayer()->_startPosition, scene->getLevel()->getPlayerStartPosition());
    ASSERT_NE(scene->getCameraHelper(), nullptr);
    EXPECT_FALSE(scene->getCameraHelper()->isVisible());
    // The dim layer waits, invisible, for the ending popup.
    ASSERT_NE(scene->getDimLayer(), nullptr);
    EXPECT_FALSE(scene->getDimLayer()->isVisible());
    EXPECT_EQ(scene->getDimLayer()->getOpacity(), 0);
    // In a release build there is no debug screen and no listener for it:
    // seven void listeners, the spawn listener and the two harpooned-boss
    // listeners (wolf, owl).
    EXPECT_EQ(scene->getDebugScreen(), nullptr);
    EXPECT_EQ(scene->listenerCount(), 10u);
    EXPECT_EQ(scene->getPlayerScreenRatioLow(), scene->getPlayerScreenRatio());
}

TEST_F(GameSceneSetUp, AThemeOutsideTheFiveBuildsTheSwampAndWaterLimitsThePull) {
    auto info = LevelInfo::levelInfoForLevel(3);
    info->theme = 7;
    info->hasWater = true;
    info->waterLevel = -120;
    stageLevel(3, info);
    ASSERT_NE(enter(3), nullptr);
    EXPECT_NE(dynamic_cast<Catch_swamp*>(scene->getLevel().get()), nullptr);
    EXPECT_TRUE(scene->limitsHarpoonPull());
    EXPECT_EQ(scene->getHarpoonPullLimitY(), -120.0f);
}

TEST_F(GameSceneSetUp, ABeachLevelBuildsTheBeachTheme) {
    ASSERT_NE(enter(40), nullptr);
    EXPECT_NE(dynamic_cast<Catch_beach*>(scene->getLevel().get()), nullptr);
    EXPECT_FALSE(scene->limitsHarpoonPull());
}

// Work thinned out to every n-th frame must fall on the same frames of a
// level whatever ran before it (the map, an earlier level), or a replay of
// the same input does not repeat the run.
TEST_F(GameSceneSetUp, TheThinningCounterStartsAtOneInEveryEntry) {
    const std::shared_ptr<GameState> state = GameState::getInstance();
    std::vector<int> after;
    for (int before : {1, 4, 499}) {
        state->frameCounter = before;
        ASSERT_NE(enter(3), nullptr);
        after.push_back(state->frameCounter);
        scene = nullptr;
        replaceWithEmptyScene();
        drainPool();
    }
    // Set to 1 at set-up, then one step per frame the scene ran.
    EXPECT_GE(after.front(), 1);
    EXPECT_LE(after.front(), 3);
    EXPECT_EQ(after, std::vector<int>(3, after.front()));
}

// ---- end checks and screens ----

using GameSceneEnds = GameSceneFixture;

TEST_F(GameSceneEnds, HitPointsGoneEndTheLevelWithTheEndingScreen) {
    ASSERT_NE(enter(3), nullptr);
    frames(2);
    // Below zero counts as well as exactly zero.
    scene->getPlayer()->_hitPoints = -1;
    played.clear();
    frames(1);
    EXPECT_EQ(playedCount("jingle-1.aifc"), 1);
    EXPECT_TRUE(scene->isPaused());
    ASSERT_NE(scene->getEndingPopup(), nullptr);
    EXPECT_EQ(scene->getEndingPopup()->getType(), GameplayPopupTypes::kLevelEnd);
    EXPECT_EQ(scene->getGameplayPopup(), nullptr);
    EXPECT_TRUE(scene->getPlayer()->_levelOver);
    EXPECT_EQ(scene->endingPopupListenerCount(), 5u);
    // Paused: the frame does nothing more, the jingle does not repeat.
    frames(10);
    EXPECT_EQ(playedCount("jingle-1.aifc"), 1);
    // The level dims behind the popup to 215 over 0.6 s: with the popup's
    // own backdrop the level keeps about a sixteenth of its light.
    EXPECT_TRUE(scene->getDimLayer()->isVisible());
    frames(40);
    EXPECT_EQ(scene->getDimLayer()->getOpacity(), 215);
}

TEST_F(GameSceneEnds, InABossFightTheLoseScreenThenResurrectionThenAgain) {
    GameState::getInstance()->bossRun = true;
    ASSERT_NE(enter(3), nullptr);
    frames(2);
    scene->getPlayer()->_hitPoints = 0;
    frames(1);
    ASSERT_NE(scene->getGameplayPopup(), nullptr);
    EXPECT_EQ(scene->getGameplayPopup()->getType(), GameplayPopupTypes::kLose);
    EXPECT_EQ(scene->getGameplayPopup()->getResurrectionCount(), 0);
    EXPECT_TRUE(GameState::getInstance()->powerUpOfferPending);
    EXPECT_EQ(scene->getEndingPopup(), nullptr);
    EXPECT_EQ(scene->popupListenerCount(), 3u);

    QMUtils::dispatchCustomEvent("GAMEPLAY_POPUP_Resurrection");
    EXPECT_FALSE(scene->isPaused());
    EXPECT_EQ(scene->getGameplayPopup(), nullptr);
    EXPECT_EQ(scene->popupListenerCount(), 0u);
    EXPECT_EQ(scene->getPlayer()->_hitPoints, scene->getPlayer()->_maxHitPoints);
    EXPECT_EQ(scene->getResurrectionCount(), 1);

    frames(2);
    scene->getPlayer()->_hitPoints = 0;
    frames(1);
    ASSERT_NE(scene->getGameplayPopup(), nullptr);
    EXPECT_EQ(scene->getGameplayPopup()->getResurrectionCount(), 1);
}

TEST_F(GameSceneEnds, TheEndingEventPlaysTheJingleAndShowsThePopupHalfASecondLater) {
    ASSERT_NE(enter(3), nullptr);
    frames(2);
    played.clear();
    QMUtils::dispatchCustomEvent("SHOW_ENDING_SCREEN");
    EXPECT_EQ(playedCount("jingle-1.aifc"), 1);
    EXPECT_EQ(scene->getEndingPopup(), nullptr);
    frames(20);
    EXPECT_EQ(scene->getEndingPopup(), nullptr);
    frames(15);
    ASSERT_NE(scene->getEndingPopup(), nullptr);
    EXPECT_EQ(scene->getEndingPopup()->getType(), GameplayPopupTypes::kLevelEnd);
    // A second request changes nothing.
    auto* popup = scene->getEndingPopup().get();
    scene->showEndingScreen();
    EXPECT_EQ(scene->getEndingPopup().get(), popup);
    EXPECT_EQ(scene->endingPopupListenerCount(), 5u);
}

TEST_F(GameSceneEnds, ARankUpChoosesTheRankUpJingleAndPopup) {
    ASSERT_NE(enter(3), nullptr);
    frames(2);
    scene->setRankedUp(true);
    played.clear();
    scene->prepareShowingEndingScreen();
    EXPECT_EQ(playedCount("_rank_up.aifc"), 1);
    EXPECT_EQ(playedCount("jingle-1.aifc"), 0);
    frames(40);
    ASSERT_NE(scene->getEndingPopup(), nullptr);
    EXPECT_EQ(scene->getEndingPopup()->getType(), GameplayPopupTypes::kLevelEndWithRankUp);
}

TEST_F(GameSceneEnds, TheLevelWonUnderThePausePopupAnimatesItOut) {
    ASSERT_NE(enter(3), nullptr);
    frames(2);
    QMUtils::dispatchCustomEvent("PAUSE_BUTTON_PRESSED");
    ASSERT_NE(scene->getGameplayPopup(), nullptr);
    scene->showEndingScreen();
    ASSERT_NE(scene->getEndingPopup(), nullptr);
    EXPECT_TRUE(scene->getGameplayPopup()->isClosing());
    // The pause popup gone: the level resumes, the HUD stays out of the way.
    QMUtils::dispatchCustomEvent("GAMEPLAY_POPUP_ANIMATED_OUT");
    EXPECT_FALSE(scene->isPaused());
    EXPECT_TRUE(scene->getControls()->isInputBlocked());
}

TEST_F(GameSceneEnds, PlutoniumEventsReachTheHudCounter) {
    ASSERT_NE(enter(3), nullptr);
    frames(2);
    scene->showEndingScreen();
    auto* currency = scene->getControls()->getCurrencyIndicator();
    ASSERT_NE(currency, nullptr);
    // The counter moved onto the scene, above the popup.
    EXPECT_EQ(currency->getParent(), scene);
    ValueMap none{{"KEY_PLUTONIUM_AMOUNT", Value(0)}};
    QMUtils::dispatchCustomEvent("PLUTONIUM_EARNED", &none);
    EXPECT_EQ(currency->getPendingPremium(), 0);
    ValueMap two{{"KEY_PLUTONIUM_AMOUNT", Value(2)}};
    QMUtils::dispatchCustomEvent("PLUTONIUM_EARNED", &two);
    EXPECT_EQ(currency->getPendingPremium(), 2);
    int three = 3;
    QMUtils::dispatchCustomEvent("ADD_ONE_PLUTONIUM_TO_PLAYER", &three);
    EXPECT_EQ(currency->getPendingPremium(), 0);
}

// ---- pausing and leaving ----

// In a boss fight the HUD's countdown running out opens the time-out
// screen; when the hit points are gone in the same frame only the time-out
// screen opens.
TEST_F(GameSceneEnds, TheBossCountdownRunningOutOpensTheTimeOutScreenBeforeTheLoseScreen) {
    GameState::getInstance()->bossRun = true;
    ASSERT_NE(enter(3), nullptr);
    frames(2);
    const auto controls = scene->getControls();
    ASSERT_NE(controls, nullptr);
    controls->startBossTimer();
    // Whole seconds a frame: the countdown reads the engine's frame time.
    for (int i = 0; i < 200 && !controls->isTimeUp(); ++i) {
        frame(1.0f);
        ASSERT_EQ(scene->getGameplayPopup(), nullptr) << "second " << i;
    }
    ASSERT_TRUE(controls->isTimeUp());
    scene->getPlayer()->_hitPoints = 0;
    played.clear();
    frames(1);
    EXPECT_EQ(playedCount("jingle-1.aifc"), 1);
    EXPECT_TRUE(scene->isPaused());
    ASSERT_NE(scene->getGameplayPopup(), nullptr);
    EXPECT_EQ(scene->getGameplayPopup()->getType(), GameplayPopupTypes::kBossTimeOut);
    EXPECT_TRUE(GameState::getInstance()->powerUpOfferPending);
    EXPECT_EQ(scene->getEndingPopup(), nullptr);
    EXPECT_EQ(scene->popupListenerCount(), 2u);
    // Paused, the lose screen never follows.
    frames(10);
    EXPECT_EQ(scene->getGameplayPopup()->getType(), GameplayPopupTypes::kBossTimeOut);
    EXPECT_EQ(playedCount("jingle-1.aifc"), 1);
}

using GameScenePausing = GameSceneFixture;

TEST_F(GameScenePausing, PauseStopsTheFrameAndResumeGoesOn) {
    ASSERT_NE(enter(3), nullptr);
    frames(2);
    const int counter = GameState::getInstance()->frameCounter;
    QMUtils::dispatchCustomEvent("PAUSE_BUTTON_PRESSED");
    EXPECT_TRUE(scene->isPaused());
    EXPECT_EQ(scene->popupListenerCount(), 3u);
    EXPECT_TRUE(scene->getControls()->isInputBlocked());
    frames(5);
    EXPECT_EQ(GameState::getInstance()->frameCounter, counter);
    // Resume without a popup closing: only while paused.
    QMUtils::dispatchCustomEvent("RESUME_BUTTON_PRESSED");
    EXPECT_FALSE(scene->isPaused());
    QMUtils::dispatchCustomEvent("RESUME_BUTTON_PRESSED");
    EXPECT_FALSE(scene->isPaused());
    frames(1);
    EXPECT_NE(GameState::getInstance()->frameCounter, counter);
    QMUtils::dispatchCustomEvent("GAMEPLAY_POPUP_ANIMATED_OUT");
    EXPECT_EQ(scene->getGameplayPopup(), nullptr);
    EXPECT_EQ(scene->popupListenerCount(), 0u);
    EXPECT_FALSE(scene->getControls()->isInputBlocked());
}

// The background's vertical parallax goes with the framing: the share of
// the level's height the camera has risen, measured from where the lowest
// framing puts the screen, as the player's screen ratio takes it.
TEST_F(GameScenePausing, TheBackgroundRisesWithTheCameraAsTheFramingDoes) {
    ASSERT_NE(enter(3), nullptr);
    auto swamp = std::dynamic_pointer_cast<Catch_swamp>(scene->getLevel());
    ASSERT_NE(swamp, nullptr);
    ASSERT_NE(swamp->_palmRoot, nullptr);
    frames(3);
    // Raised high above the ground, so that the camera climbs.
    scene->getPlayer()->setPositionWithBodies(Vec2(scene->getPlayer()->getPositionX(), 700));
    for (int i = 0; i < 20; ++i) {
        frames(1);
        // The frame's own pass, then what it saw: the camera moves only in
        // its own update, after the scene's.
        scene->update(1 / 60.f);
        const Vec2 camera = scene->getCameraHelper()->getPosition();
        const Size screen = getScreenSizeInUIUnits();
        const auto& lv = *scene->getLevel();
        const float q = -(camera.y - screen.height * scene->getPlayerScreenRatioLow().y) /
                        (lv._levelMax.y - lv._levelMin.y - screen.height);
        SCOPED_TRACE(::testing::Message() << "frame " << i << " camera y " << camera.y);
        EXPECT_NEAR(swamp->_palmRoot->getPositionY(), 20 * q + 50, 1e-3f);
    }
}

// In a boss fight the level starts the countdown once the player is free;
// the pause button stops it and a resume lets it run on, but a countdown
// that stood still before the pause (the boss fell) stays still.
TEST_F(GameScenePausing, ResumeRunsOnlyABossCountdownThatRanBeforeThePause) {
    for (const bool bossFell : {false, true}) {
        SCOPED_TRACE(bossFell);
        GameState::getInstance()->bossRun = true;
        ASSERT_NE(enter(3), nullptr);
        frames(2);
        GameplayProgressBar* bar = scene->getControls()->getObjectivesBar();
        ASSERT_NE(bar, nullptr);
        ASSERT_TRUE(bar->isBossTimerBar());
        ASSERT_TRUE(bar->isBossTimerRunning()) << "the level starts the fight with the player free";
        EXPECT_NEAR(bar->getBossTimeLeft(), 180.0f - 1 / 60.f, 1 / 60.f);
        if (bossFell) scene->getControls()->pauseBossTimer();
        const float left = bar->getBossTimeLeft();
        QMUtils::dispatchCustomEvent("PAUSE_BUTTON_PRESSED");
        EXPECT_FALSE(bar->isBossTimerRunning());
        frames(30);
        EXPECT_FLOAT_EQ(bar->getBossTimeLeft(), left);
        QMUtils::dispatchCustomEvent("RESUME_BUTTON_PRESSED");
        frames(30);
        EXPECT_EQ(bar->isBossTimerRunning(), !bossFell);
        if (bossFell)
            EXPECT_FLOAT_EQ(bar->getBossTimeLeft(), left);
        else
            EXPECT_NEAR(bar->getBossTimeLeft(), left - 0.5f, 0.02f);
        GameState::getInstance()->bossRun = false;
    }
}

TEST_F(GameScenePausing, TheSceneChangeOfEachRequestHappensOnceAtTheEndOfTheFrame) {
    const struct {
        bool next, leave, kiosk, restart;
        int scene;
    } cases[] = {
        {true, true, false, false, SceneIds::Gameplay},  // the next tutorial level wins
        {false, true, true, false, SceneIds::Kiosk},     // leaving to the kiosk
        {false, true, false, false, SceneIds::WorldMap}, // leaving to the map
        {false, false, false, true, SceneIds::Gameplay}, // the level again
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        ASSERT_NE(enter(3), nullptr);
        frames(2);
        if (c.next) QMUtils::dispatchCustomEvent("PLAYER_LEFT_TO_NEXT_LEVEL");
        if (c.kiosk) scene->leaveToKiosk();
        if (c.leave && !c.kiosk) QMUtils::dispatchCustomEvent("PLAYER_LEFT_TO_MAP");
        if (c.restart) scene->requestRestart();
        SceneInfo::getInstance()->nextSceneId = 0;
        GameScene* before = scene;
        scene->update(1 / 60.f);
        EXPECT_TRUE(before->hasSceneChangeStarted());
        EXPECT_EQ(SceneInfo::getInstance()->nextSceneId, c.scene);
        if (c.next) {
            EXPECT_EQ(GameState::getInstance()->currentLevel, 198);
        }
        EXPECT_TRUE(before->getControls()->areTouchesAlwaysAccepted());
        SceneInfo::getInstance()->nextSceneId = 0;
        before->update(1 / 60.f);
        EXPECT_EQ(SceneInfo::getInstance()->nextSceneId, 0) << "the change ran twice";
        scene = nullptr;
        replaceWithEmptyScene();
        drainPool();
        drainPool();
    }
}

// ---- zombies and noises ----

using GameSceneZombies = GameSceneFixture;

// An actor that only listens.
class ListeningActor : public Actor {
public:
    std::vector<Vec2> heard;
    void hearNoise(const Vec2& position) override { heard.push_back(position); }
};

TEST_F(GameSceneZombies, ASpawnEventMakesAZombieAsItSays) {
    ASSERT_NE(enter(3), nullptr);
    frames(1);
    const size_t before = scene->getLevel()->_zombies.size();

    // Neither a hole nor a description: kind 11, the stand-still dummy. It
    // faces left on static bodies, lowered by its standing offset, and gets
    // no HUD marker.
    ZombieSpawnedInfo plain;
    plain.position = Vec2(300, 40);
    plain.kind = -1;
    QMUtils::dispatchCustomEvent(Level::kZombieSpawnedEvent, &plain);
    ASSERT_EQ(scene->getLevel()->_zombies.size(), before + 1);
    const auto zombie = scene->getLevel()->_zombies.back();
    EXPECT_EQ(zombie->getGameplayInfo()->kind, 11);
    ASSERT_TRUE(zombie->_isDummy);
    EXPECT_FALSE(zombie->_facingRight);
    ASSERT_NE(zombie->_mainBody, nullptr);
    EXPECT_EQ(zombie->_mainBody->GetType(), b2_staticBody);
    EXPECT_EQ(zombie->getPosition(), Vec2(300, 40 - zombie->_bodyBaseY));
    EXPECT_FALSE(zombie->_waitsForTarget);
    EXPECT_EQ(scene->getControls()->getZombieMarker(zombie.get()), nullptr);
    // The level's actors hold it too.
    const auto& actors = scene->getLevel()->_actors;
    EXPECT_NE(std::find(actors.begin(), actors.end(), std::static_pointer_cast<Actor>(zombie)), actors.end());

    // A description with a push to the left: it notices the player and faces
    // the way it is pushed.
    ZombieSpawnedInfo pushed;
    pushed.position = Vec2(-300, 40);
    pushed.zombieInfo = ZombieInfoForGameplay::createWithTraits(12, 0, 0, 0);
    pushed.initialVelocity = Vec2(-3, 2);
    pushed.hasInitialVelocity = 1;
    QMUtils::dispatchCustomEvent(Level::kZombieSpawnedEvent, &pushed);
    const auto second = scene->getLevel()->_zombies.back();
    EXPECT_EQ(second->getGameplayInfo()->kind, 12);
    EXPECT_FALSE(second->_isDummy);
    EXPECT_NE(scene->getControls()->getZombieMarker(second.get()), nullptr);
    EXPECT_TRUE(second->_waitsForTarget);
    EXPECT_FALSE(second->_facingRight);
    ASSERT_NE(second->_mainBody, nullptr);
    EXPECT_FLOAT_EQ(second->_mainBody->GetLinearVelocity().x, -3.0f);
}

// A zombie climbing out of a hole rises inside the hole's masked container
// (it is updated and drawn there) and moves to the level's actors once it
// is up; a climb-out without a hole to hold it stays in the level.
TEST_F(GameSceneZombies, AZombieClimbsOutInsideItsHolesContainerAndJoinsTheLevelOnceUp) {
    ASSERT_NE(enter(3), nullptr);
    frames(1);
    const auto& holes = scene->getLevel()->_spawnPoints;
    const auto hole = std::find_if(holes.begin(), holes.end(), [](const auto& h) { return h && h->container; });
    ASSERT_NE(hole, holes.end()) << "level 3 has holes in masked containers";
    gx::Node* const level = scene->getMiddleGraphicsHolder()->innerLayer.get();

    ZombieSpawnedInfo out;
    out.position = (*hole)->spawnPosition;
    out.spawnPoint = *hole;
    out.zombieInfo = ZombieInfoForGameplay::createWithTraits(12, 0, 0, 0);
    out.kind = 0;
    QMUtils::dispatchCustomEvent(Level::kZombieSpawnedEvent, &out);
    const auto zombie = scene->getLevel()->_zombies.back();
    EXPECT_EQ(zombie->getParent(), (*hole)->container.get());
    EXPECT_TRUE(zombie->_inMaskedContainer);
    EXPECT_TRUE(zombie->isRunning()) << "a node outside the scene is never updated";
    ASSERT_TRUE(zombie->_inSpawnHole);
    const int ticks = zombie->ticks();
    int frame = 0;
    for (; frame < 300 && zombie->_inSpawnHole; ++frame) frames(1);
    EXPECT_GT(zombie->ticks(), ticks);
    ASSERT_FALSE(zombie->_inSpawnHole) << "it climbed out within " << frame << " frames";
    EXPECT_EQ(zombie->getParent(), level);
    EXPECT_FALSE(zombie->_inMaskedContainer);
    EXPECT_TRUE(zombie->isRunning());

    ZombieSpawnedInfo homeless;
    homeless.position = Vec2(200, 40);
    homeless.zombieInfo = ZombieInfoForGameplay::createWithTraits(12, 0, 0, 0);
    homeless.kind = 0;
    QMUtils::dispatchCustomEvent(Level::kZombieSpawnedEvent, &homeless);
    const auto stray = scene->getLevel()->_zombies.back();
    ASSERT_NE(stray, zombie);
    EXPECT_EQ(stray->getParent(), level);
    EXPECT_FALSE(stray->_inMaskedContainer);
    EXPECT_TRUE(stray->isRunning());
}

TEST_F(GameSceneZombies, TheThreateningBossListensForThreatsAndOthersForSeals) {
    ASSERT_NE(enter(3), nullptr);
    frames(1);
    const struct {
        int kind;
        const char* heard;
        const char* ignored;
    } cases[] = {{43, "THREAT_PLAYER", "SEAL_PLAYER"}, {42, "SEAL_PLAYER", "THREAT_PLAYER"}};
    const auto& player = scene->getPlayer();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        auto info = ZombieInfoForGameplay::createWithTraits(c.kind, 0, 0, 0);
        ASSERT_TRUE(info->isBoss);
        const bool threatening = info->zombieId == 521;
        const auto boss = scene->addZombieWithCoords(Vec2(200, 40), info);
        ASSERT_NE(boss, nullptr);
        auto* heardIcon = (threatening ? player->_threatIcon : player->_sealIcon).get();
        auto* ignoredIcon = (threatening ? player->_sealIcon : player->_threatIcon).get();
        ASSERT_NE(heardIcon, nullptr);
        ASSERT_NE(ignoredIcon, nullptr);
        heardIcon->setVisible(false);
        ignoredIcon->setVisible(false);
        QMUtils::dispatchCustomEvent(boss->eventName(threatening ? "SEAL_PLAYER" : "THREAT_PLAYER"));
        EXPECT_FALSE(ignoredIcon->isVisible());
        QMUtils::dispatchCustomEvent(boss->eventName(threatening ? "THREAT_PLAYER" : "SEAL_PLAYER"));
        EXPECT_TRUE(heardIcon->isVisible());
        // The HUD reacts first: the move buttons swap under a threat.
        EXPECT_EQ(scene->getControls()->areMoveButtonsSwapped(), threatening);
        QMUtils::dispatchCustomEvent(boss->eventName(threatening ? "THREAT_OVER" : "SEAL_OVER"));
        EXPECT_FALSE(heardIcon->isVisible());
        EXPECT_FALSE(scene->getControls()->areMoveButtonsSwapped());
    }
}

TEST_F(GameSceneZombies, ABossOfKind52SummonsAMinionOfKind71BesideIt) {
    ASSERT_NE(enter(3), nullptr);
    frames(1);
    const auto boss = scene->addZombieWithCoords(Vec2(400, 40), ZombieInfoForGameplay::createWithTraits(52, 0, 0, 0));
    ASSERT_NE(boss, nullptr);
    boss->setPosition(Vec2(400, 40));
    QMUtils::dispatchCustomEvent(boss->eventName("BOSS_SUMMON"));
    const auto minion = scene->getLevel()->_zombies.back();
    ASSERT_NE(minion, boss);
    EXPECT_EQ(minion->getGameplayInfo()->kind, 71);
    EXPECT_EQ(minion->getPosition(), Vec2(350, 300));
    EXPECT_TRUE(minion->_waitsForTarget);
    EXPECT_EQ(minion->_parentBoss.lock(), boss);
}

TEST_F(GameSceneZombies, ANoiseReachesWhatIsWithinItsStrength) {
    ASSERT_NE(enter(3), nullptr);
    frames(1);
    auto near = qm_node_allocator<ListeningActor>::create();
    auto far = qm_node_allocator<ListeningActor>::create();
    ASSERT_TRUE(near && far);
    const Vec2 source = scene->getPlayer()->getPosition();
    near->setPosition(source + Vec2(100, 0));
    far->setPosition(source + Vec2(0, 100.5f));
    scene->getLevel()->_actors.push_back(near);
    scene->getLevel()->_actors.push_back(far);
    ActorNoiseEvent noise{scene->getPlayer(), 100};
    QMUtils::dispatchCustomEvent(scene->getPlayer()->noiseEventName(), &noise);
    ASSERT_EQ(near->heard.size(), 1u);
    EXPECT_EQ(near->heard.front(), source);
    EXPECT_TRUE(far->heard.empty());
    auto& actors = scene->getLevel()->_actors;
    actors.erase(std::remove(actors.begin(), actors.end(), std::static_pointer_cast<Actor>(near)), actors.end());
    actors.erase(std::remove(actors.begin(), actors.end(), std::static_pointer_cast<Actor>(far)), actors.end());
}

TEST_F(GameSceneZombies, ASurfboardHitKnocksThePlayerOutOnlyForItsTwoValues) {
    ASSERT_NE(enter(3), nullptr);
    frames(1);
    const auto zombie = scene->addZombieWithCoords(Vec2(300, 40), ZombieInfoForGameplay::createWithTraits(12, 0, 0, 0));
    ASSERT_NE(zombie, nullptr);
    const auto& player = scene->getPlayer();
    int three = 3;
    QMUtils::dispatchCustomEvent(zombie->eventName("HIT_SURFBOARD"), &three);
    EXPECT_FALSE(player->_stunned);
    int four = 4;
    QMUtils::dispatchCustomEvent(zombie->eventName("HIT_SURFBOARD"), &four);
    EXPECT_TRUE(player->_stunned);
}

TEST_F(GameSceneZombies, AHarpoonedSummonerCallsOneWolfOrOneFlyerPerCall) {
    ASSERT_NE(enter(3), nullptr);
    frames(1);
    // Zombies added before the call do not multiply the animals.
    ASSERT_NE(scene->addZombieWithCoords(Vec2(300, 40), ZombieInfoForGameplay::create(12)), nullptr);
    ASSERT_NE(scene->addZombieWithCoords(Vec2(500, 40), ZombieInfoForGameplay::create(12)), nullptr);
    const auto& hazards = scene->getLevel()->_levelHazards;
    const size_t before = hazards.size();
    Vec2 at(400, 60);
    QMUtils::dispatchCustomEvent("EVENT_ZOMBIE_WOLF_HARPOOON", &at);
    ASSERT_EQ(hazards.size(), before + 1);
    EXPECT_EQ(hazards.back()->_behaviour, LoneWolf);
    EXPECT_TRUE(hazards.back()->_summoned);
    EXPECT_EQ(hazards.back()->getPosition(), at);
    QMUtils::dispatchCustomEvent("EVENT_ZOMBIE_OWL_HARPOOON", &at);
    ASSERT_EQ(hazards.size(), before + 2);
    EXPECT_EQ(hazards.back()->_behaviour, PatrollingFlyer);
    EXPECT_TRUE(hazards.back()->_summoned);
    frames(3);
    EXPECT_TRUE(hazards.back()->isActive());
}

TEST_F(GameSceneZombies, ACaughtZombieDropsItsCoinsWhereItsBodyIs) {
    ASSERT_NE(enter(3), nullptr);
    frames(1);
    const struct {
        int kind;
        size_t coins;
    } cases[] = {{12, 2}, {8, 0}, {72, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const auto zombie =
            scene->addZombieWithCoords(Vec2(250, 60), ZombieInfoForGameplay::createWithTraits(c.kind, 0, 0, 0));
        ASSERT_NE(zombie, nullptr);
        auto& items = scene->getLevel()->_pickableItems;
        const size_t before = items.size();
        scene->dropCatchRewards(zombie);
        ASSERT_EQ(items.size(), before + c.coins);
        const Vec2 body(zombie->_mainBody->GetPosition().x * 32, zombie->_mainBody->GetPosition().y * 32);
        for (size_t i = before; i < items.size(); ++i) {
            auto* coin = dynamic_cast<GraphicItem*>(items[i].get());
            ASSERT_NE(coin, nullptr);
            ASSERT_NE(coin->_itemInfo, nullptr);
            // Swamp coins are worth 10 each; outside a boss challenge no part.
            EXPECT_EQ(coin->_itemInfo->kind, PickableItemsInfo::kCoin);
            EXPECT_EQ(coin->_itemInfo->value, 10);
            EXPECT_LT(coin->getPosition().distance(body), 1.0f);
        }
    }
}

// ---- projectiles ----

// "THROW_WEAPON" + id: the level launches what the zombie threw by the
// weapon kind, aimed at the thrower's target (raised by the player's aim
// height); kind 10 is the boss's level-flying sound wave toward its target's
// side; the bomb (any other kind) is thrown at the player with the arc his
// distance calls for.
TEST_F(GameSceneZombies, AThrowEventLaunchesWhatTheZombieThrewByItsKind) {
    ASSERT_NE(enter(3), nullptr);
    frames(2);
    const auto zombie = scene->addZombieWithCoords(Vec2(600, 200), ZombieInfoForGameplay::create(5));
    ASSERT_NE(zombie, nullptr);
    Node* layer = scene->getFrontGraphicsHolder()->getEffectsLayer();
    auto count = [layer](auto* sample) {
        using T = std::remove_pointer_t<decltype(sample)>;
        return std::count_if(layer->getChildren().begin(), layer->getChildren().end(),
                             [](Node* n) { return dynamic_cast<T*>(n) != nullptr; });
    };
    auto throwKind = [&](int kind) {
        auto data = DataNode::create();
        ASSERT_NE(data, nullptr);
        data->point = Vec2(600, 240);
        data->integer = kind;
        // The picture of the weapon the zombie held.
        ZombieThrowRecord record{QMUtils::createSpriteFromFrame("zombie_weapon_1.png"), data, zombie};
        QMUtils::dispatchCustomEvent(zombie->eventName("THROW_WEAPON"), &record);
    };
    scene->getPlayer()->_aimTargetHeight = 0;

    // The sound wave flies toward the side of the thrower's target.
    for (const bool right : {true, false}) {
        zombie->_targetPosition = Vec2(right ? 900.0f : 300.0f, 200);
        const auto before = count(static_cast<ZombieSoundWave*>(nullptr));
        throwKind(10);
        ASSERT_EQ(count(static_cast<ZombieSoundWave*>(nullptr)), before + 1);
        ZombieSoundWave* wave = nullptr;
        for (Node* n : layer->getChildren())
            if (auto* w = dynamic_cast<ZombieSoundWave*>(n)) wave = w;
        ASSERT_NE(wave->_body, nullptr);
        EXPECT_EQ(wave->_body->GetLinearVelocity().x > 0, right);
        EXPECT_FLOAT_EQ(wave->_body->GetGravityScale(), 0);
    }

    // Kind 0 at the target straight (fast, 150 away: within 200) at 25.
    zombie->_strongThrow = 1;
    zombie->_targetPosition = Vec2(750, 240);
    throwKind(0);
    ThrownZombieWeapon* weapon = nullptr;
    for (Node* n : layer->getChildren())
        if (auto* w = dynamic_cast<ThrownZombieWeapon*>(n)) weapon = w;
    ASSERT_NE(weapon, nullptr);
    ASSERT_NE(weapon->_body, nullptr);
    EXPECT_EQ(weapon->_kind, 0);
    EXPECT_NEAR(weapon->_body->GetLinearVelocity().x, 25, 1e-3f);
    EXPECT_NEAR(weapon->_body->GetLinearVelocity().y, 0, 1e-3f);

    // Kind 9: four ground signs around the player.
    throwKind(9);
    EXPECT_EQ(count(static_cast<ZombieLightingGroundSign*>(nullptr)), 4);

    // Any other kind: the bomb at the player; more than 250 away, the long
    // arc at 20 with the fast spin.
    const float d = zombie->getPosition().distance(scene->getPlayer()->getPosition());
    ASSERT_GT(d, 250);
    throwKind(3);
    ThrownZombieWeapon* bomb = nullptr;
    for (Node* n : layer->getChildren())
        if (auto* w = dynamic_cast<ThrownZombieWeapon*>(n); w && w->_kind == 1) bomb = w;
    ASSERT_NE(bomb, nullptr);
    ASSERT_NE(bomb->_body, nullptr);
    EXPECT_NEAR(bomb->_body->GetLinearVelocity().Length(), 20, 1e-3f);
    EXPECT_FLOAT_EQ(std::fabs(bomb->_body->GetAngularVelocity()), 25);
}

// A harpooned wolf boss calls in one scene wolf where it is, however many
// zombies the scene has added; the owl boss one flyer.
TEST_F(GameSceneZombies, OneHarpoonedBossEventCallsInOneSceneHazard) {
    ASSERT_NE(enter(3), nullptr);
    frames(1);
    for (int i = 0; i < 3; ++i)
        scene->addZombieWithCoords(Vec2(200.0f + 100 * i, 200), ZombieInfoForGameplay::create(5));
    auto& hazards = scene->getLevel()->_levelHazards;
    for (const char* event : {"EVENT_ZOMBIE_WOLF_HARPOOON", "EVENT_ZOMBIE_OWL_HARPOOON"}) {
        SCOPED_TRACE(event);
        const size_t before = hazards.size();
        Vec2 at(400, 120);
        QMUtils::dispatchCustomEvent(event, &at);
        ASSERT_EQ(hazards.size(), before + 1);
        ASSERT_NE(hazards.back(), nullptr);
    }
}

// A zombie whose record names a mount enters on it: the level's hazard of
// that kind, moved into the actors' layer below the zombie and ridden by it;
// only the first wolf keeps following its rider.
TEST_F(GameSceneZombies, AZombieWhoseRecordNamesAMountEntersOnIt) {
    ASSERT_NE(enter(3), nullptr);
    frames(1);
    struct Case {
        int mount;
        int behaviour;
        bool follows;
    };
    for (const Case c : {Case{55, MountWolf, true}, Case{40, SharkSwimmer, false}, Case{30, LoneWolf, false}}) {
        SCOPED_TRACE(c.mount);
        auto info = ZombieInfoForGameplay::create(5);
        info->mountKind = c.mount;
        const size_t before = scene->getLevel()->_levelHazards.size();
        const auto zombie = scene->addZombieWithCoords(Vec2(300, 200), info);
        ASSERT_NE(zombie, nullptr);
        ASSERT_EQ(scene->getLevel()->_levelHazards.size(), before + 1);
        const auto mount = scene->getLevel()->_levelHazards.back();
        EXPECT_EQ(zombie->_linkedHazard, mount);
        EXPECT_EQ(mount->getParent(), zombie->getParent()) << "in the actors' layer";
        EXPECT_EQ(mount->getLocalZOrder(), 10);
        EXPECT_EQ(mount->_behaviour, c.behaviour);
        EXPECT_TRUE(mount->hasOwner());
        EXPECT_EQ(mount->_owner.lock() == zombie, c.follows);
    }
    // Without a mount kind nothing rides.
    const size_t before = scene->getLevel()->_levelHazards.size();
    const auto plain = scene->addZombieWithCoords(Vec2(300, 200), ZombieInfoForGameplay::create(5));
    EXPECT_EQ(plain->_linkedHazard, nullptr);
    EXPECT_EQ(scene->getLevel()->_levelHazards.size(), before);
}

using GameSceneProjectiles = GameSceneFixture;

TEST_F(GameSceneProjectiles, AHarpoonLosesAllButItsLastRopeJointThenItsBodyOnce) {
    ASSERT_NE(enter(3), nullptr);
    frames(1);
    b2World* world = scene->getWorld();
    auto bullet = Bullet::create(world, 0, Vec2(0, 300), nullptr, false, 0, 0, 0);
    ASSERT_NE(bullet, nullptr);
    ASSERT_NE(bullet->_body, nullptr);
    scene->getMiddleGraphicsHolder()->addChild(bullet.get());
    // Three links between two bodies of their own (the chain's segments).
    b2BodyDef def;
    b2Body* anchor = world->CreateBody(&def);
    def.type = b2_dynamicBody;
    def.position.Set(1, 1);
    b2Body* segment = world->CreateBody(&def);
    const int jointsBefore = world->GetJointCount();
    for (int i = 0; i < 3; ++i) {
        auto link = RopeDrawData::create(Vec2(0, 300), 2, 10);
        ASSERT_NE(link, nullptr);
        b2DistanceJointDef joint;
        joint.Initialize(anchor, segment, anchor->GetPosition(), segment->GetPosition());
        link->linkJoint = world->CreateJoint(&joint);
        bullet->_ropeLinks.push_back(link);
    }
    const auto links = bullet->_ropeLinks;
    const int bodies = world->GetBodyCount();
    scene->removeBullet(bullet.get(), true);
    EXPECT_EQ(links[0]->linkJoint, nullptr);
    EXPECT_EQ(links[1]->linkJoint, nullptr);
    EXPECT_NE(links[2]->linkJoint, nullptr) << "the last link keeps its joint";
    EXPECT_EQ(world->GetJointCount(), jointsBefore + 1);
    EXPECT_TRUE(bullet->_removed);
    EXPECT_EQ(bullet->_body, nullptr);
    EXPECT_EQ(world->GetBodyCount(), bodies - 1);
    EXPECT_EQ(bullet->getParent(), nullptr);
    EXPECT_TRUE(bullet->_ropeLinks.empty());
    // Removed already: a second call changes nothing.
    const int left = world->GetBodyCount();
    scene->removeBullet(bullet.get(), true);
    EXPECT_EQ(world->GetBodyCount(), left);
    world->DestroyBody(segment);
    world->DestroyBody(anchor);
}

TEST_F(GameSceneProjectiles, AnotherProjectileShrinksAwayAfterLosingItsBody) {
    ASSERT_NE(enter(3), nullptr);
    frames(1);
    auto bullet = Bullet::create(scene->getWorld(), 4, Vec2(0, 300), nullptr, false, 0, 0, 0);
    ASSERT_NE(bullet, nullptr);
    scene->getMiddleGraphicsHolder()->addChild(bullet.get());
    scene->removeBullet(bullet.get(), false);
    EXPECT_EQ(bullet->_body, nullptr);
    EXPECT_FALSE(bullet->_removed) << "only harpoons are marked";
    EXPECT_NE(bullet->getParent(), nullptr);
    frames(10);
    EXPECT_EQ(bullet->getParent(), nullptr);
    EXPECT_EQ(bullet->getScale(), 0.0f);
}

// A harpoon lifted by a balloon: removing the harpoon lets the balloon go,
// its body leaves the world with the harpoon's, and it shrinks away.
TEST_F(GameSceneProjectiles, AHarpoonsBalloonLetsGoAndShrinksAwayWithIt) {
    ASSERT_NE(enter(3), nullptr);
    frames(1);
    b2World* world = scene->getWorld();
    auto bullet = Bullet::create(world, 1, Vec2(0, 300), nullptr, false, 0, 0, 0);
    ASSERT_NE(bullet, nullptr);
    scene->getMiddleGraphicsHolder()->addChild(bullet.get());
    auto balloon = Balloon::create(world, Vec2(0, 400));
    ASSERT_NE(balloon, nullptr);
    ASSERT_NE(balloon->_body, nullptr);
    scene->getMiddleGraphicsHolder()->addChild(balloon.get(), 8);
    bullet->_balloon = balloon;
    const int bodies = world->GetBodyCount();
    scene->removeBullet(bullet.get(), false);
    EXPECT_EQ(bullet->_balloon, nullptr);
    EXPECT_EQ(balloon->_body, nullptr);
    EXPECT_EQ(world->GetBodyCount(), bodies - 2) << "the harpoon's body and the balloon's";
    EXPECT_NE(balloon->getParent(), nullptr) << "it shrinks first";
    frames(10);
    EXPECT_EQ(balloon->getParent(), nullptr);
    EXPECT_EQ(balloon->getScale(), 0.0f);
}

} // namespace
} // namespace gx::test
