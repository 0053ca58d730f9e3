// Pausing and resuming the whole level, the pause popup, the developer's
// settings screen and the requests to leave the level (world map, kiosk,
// next tutorial level).

#include "game/level/play/GameScene.h"

#include "engine/base/Log.h"
#include "engine/base/EventCustom.h"
#include "game/world/actors/Actor.h"
#include "game/world/actors/Player.h"
#include "game/data/analytics/AnalyticsLevels.h"
#include "game/core/shell/Analytics.h"
#include "game/level/play/DebugScreen.h"
#include "game/data/save/GameState.h"
#include "game/core/shell/QMUtils.h"
#include "game/data/scenes/SceneChanger.h"
#include "game/data/save/GameData.h"
#include "game/level/hud/CameraHelper.h"
#include "game/level/hud/Controls.h"
#include "game/level/hud/GameplayProgressBar.h"
#include "game/core/shell/DebugVariables.h"
#include "game/level/hud/GLESDebugDraw.h"
#include "game/level/hud/GameplayPopup.h"
#include "game/level/play/CatchLevel.h"
#include "game/world/objects/Balloon.h"
#include "game/world/objects/Bullet.h"
#include "game/world/objects/LevelHazard.h"
#include "game/world/objects/LevelObjects.h"
#include "game/world/objects/Trap.h"
#include "game/world/zombies/Zombie.h"
#include "game/catalogues/zombies/ZombieInfoForGameplay.h"

#include <box2d/box2d.h>

// Freezes and thaws the level as a unit and handles the requests that do so. pauseEverything and
// resumeEverything switch the scene's flag, the level, the camera helper and the object nodes
// attached to physics bodies together, while the boss countdown has its own pair of methods that
// callers add where they need it. The pause popup answers through custom events, whose listeners
// stay in _popupListeners until it has animated out. markLevelLeft and onPlayerLeftToNextLevel
// record the wish to leave in a flag, whereas leaveToMap asks for the scene change directly.
void GameScene::setBodyNodesPaused(bool paused) {
    if (!_world) return;
    for (b2Body* body = _world->GetBodyList(); body; body = body->GetNext()) {
        // The user data is a plain integer, so the cast trusts that a non-zero value is the
        // address of a living gx::Node. Anything else stored there would break the dynamic_casts
        // below.
        auto* node = reinterpret_cast<gx::Node*>(body->GetUserData().pointer);
        if (!node) continue;
        // Physics-driven items stop with the level; actors and ground are the
        // level's own business.
        if (dynamic_cast<Bullet*>(node) || dynamic_cast<Trap*>(node) || dynamic_cast<Balloon*>(node) ||
            dynamic_cast<CustomObstacle*>(node) || dynamic_cast<GraphicItem*>(node) ||
            dynamic_cast<LevelHazard*>(node)) {
            if (paused)
                node->pause();
            else
                node->resume();
        }
    }
}

// There is no check of _paused here, so a caller that must not pause twice tests it first, as
// pauseButtonPressed does.
void GameScene::pauseEverything() {
    _paused = true;
    if (_level) _level->pauseLevel();
    if (_cameraHelper) _cameraHelper->pause();
    setBodyNodesPaused(true);
}

// Mirrors pauseEverything step by step: whatever is added there needs its counterpart here. The
// boss countdown stays stopped until startBossChallengeTimer is called as well.
void GameScene::resumeEverything() {
    _paused = false;
    if (_level) _level->resumeLevel();
    if (_cameraHelper) _cameraHelper->resume();
    setBodyNodesPaused(false);
}

void GameScene::stopBossChallengeTimer() {
    if (!GameState::getInstance()->bossRun) return;
    const auto controls = _player ? Controls::of(_player->getControls()) : nullptr;
    if (!controls) return;
    // Only a countdown that ran goes on after the pause: one that has not
    // begun yet, or that stopped because the boss fell, stays as it is.
    const GameplayProgressBar* bar = controls->getObjectivesBar();
    // Read before pauseBossTimer, so that the flag keeps the state the pause found and not the one
    // it leaves behind.
    _bossTimerPausedRunning = bar && bar->isBossTimerRunning();
    controls->pauseBossTimer();
}

void GameScene::startBossChallengeTimer() {
    if (!GameState::getInstance()->bossRun || !_bossTimerPausedRunning) return;
    // The flag is good for one resume. Clearing it keeps a second call, without a new stop in
    // between, from setting the countdown going again.
    _bossTimerPausedRunning = false;
    if (_player)
        if (const auto controls = Controls::of(_player->getControls())) controls->resumeBossTimer();
}

void GameScene::releasePopupListeners() {
    while (!_popupListeners.empty()) _popupListeners.pop_back();
}

void GameScene::releaseEndingPopupListeners() {
    while (!_endingPopupListeners.empty()) _endingPopupListeners.pop_back();
}

void GameScene::pauseButtonPressed() {
    // The popup pointer stays set until the closing animation ends, so a press during that time is
    // ignored too and cannot add a second popup with a second set of listeners.
    if (_paused || _gameplayPopup) return;
    pauseEverything();
    stopBossChallengeTimer();
    if (_controls) _controls->hideControlsAndBlockInput();
    // The second argument is an empty LevelInfo pointer with its type spelled out; create also
    // accepts an int in that place, as showLoseingScreen uses it.
    _gameplayPopup = GameplayPopup::create(GameplayPopupTypes::kPause, std::shared_ptr<LevelInfo>());
    if (_gameplayPopup) addChild(_gameplayPopup.get(), 1);
    // The handlers capture a bare this, so the handles kept in this list must not outlive the
    // scene.
    _popupListeners.push_back(
        QMUtils::addCustomEventListenerCallWithVoid("GAMEPLAY_POPUP_LEAVE_TO_MAP", [this] { leaveToMap(); }));
    _popupListeners.push_back(
        QMUtils::addCustomEventListenerCallWithVoid("GAMEPLAY_POPUP_ANIMATED_OUT", [this] { onPopupAnimatedOut(); }));
    _popupListeners.push_back(QMUtils::addCustomEventListenerCallWithEventCustom(
        "GAMEPLAY_POPUP_CHANGE_WEAPON", [this](gx::EventCustom* event) {
            // The event carries the address of an int. The value is read while the event is being
            // handled, and an event without data changes nothing.
            const auto* weapon = event ? static_cast<const int*>(event->getUserData()) : nullptr;
            if (weapon) onPopupChangeWeapon(*weapon);
        }));
}

void GameScene::onPopupAnimatedOut() {
    releasePopupListeners();
    _gameplayPopup.reset();
    resumeEverything();
    startBossChallengeTimer();
    // showEndingScreen closes an open gameplay popup with animateOut, so this handler can run
    // while the results are showing. The controls then have to stay hidden.
    if (!_endingPopup && _controls) _controls->unblockInputAndShowControls();
}

void GameScene::onPopupChangeWeapon(int weapon) {
    if (!_player) return;
    if (const auto controls = Controls::of(_player->getControls())) controls->selectWeapon(weapon);
}

// Lifts the pause only; the popup, its listeners and the hidden controls are dealt with in
// onPopupAnimatedOut.
void GameScene::resumeButtonPressed() {
    if (!_paused) return;
    resumeEverything();
    startBossChallengeTimer();
}

void GameScene::leaveToMap() {
    const float progress = catchProgress();
    // A gameplay popup still in place means the player left from the pause, lose or time-out
    // screen, which is logged as a level left. The ending popup lives in _endingPopup, so leaving
    // from there counts as completed.
    if (_gameplayPopup)
        logLevelLeft(theme(), progress);
    else
        logLevelCompleted(theme(), progress);
    GameData::getInstance()->countChallengeLevelEnd();
    SceneChanger::getInstance()->changeScene(SceneIds::WorldMap);
    DebugVariables::getInstance()->stopRecording();
}

void GameScene::markLevelLeft() {
    _leaveLevel = true;
    const std::shared_ptr<DebugVariables> debug = DebugVariables::getInstance();
    // Only a level that was not forced, with forcedLevelNumber at -1, adds to the count.
    if (debug->forcedLevelNumber == -1) ++debug->leftLevelCount;
}

void GameScene::onPlayerLeftToMap() {
    DebugVariables::getInstance()->stopRecording();
    // The flag is set before the level resumes, so the first update after the pause already finds
    // it.
    markLevelLeft();
    resumeEverything();
}

void GameScene::onPlayerLeftToNextLevel() {
    DebugVariables::getInstance()->stopRecording();
    _goToNextLevel = true;
    resumeEverything();
}

void GameScene::onDebugSettingOpened() {
    const std::shared_ptr<DebugVariables> debug = DebugVariables::getInstance();
    // The missing screen is tested before pausing, because without a screen to accept or cancel
    // nothing here would lift the pause again.
    if (debug->releaseBuild || debug->debugScreenBlocked || !_debugScreen) return;
    pauseEverything();
    _debugScreen->show();
    for (const auto& player : _players)
        if (const auto controls = player ? Controls::of(player->getControls()) : nullptr) controls->hideControls();
}

void GameScene::onDebugSettingsAccepted(const gx::ValueMap& settings) {
    const auto drawSetting = settings.find("DEBUG DRAW");
    // Settings without this key leave the debug drawing as it was.
    if (drawSetting != settings.end()) {
        _debugDrawOn = drawSetting->second.asBool();
        // Flags of 0 make Box2D draw nothing while the drawing object itself stays in place for
        // the next switch.
        if (_debugDraw) _debugDraw->SetFlags(_debugDrawOn ? (b2Draw::e_shapeBit | b2Draw::e_jointBit) : 0);
        setActionAreaOutlinesVisible(_debugDrawOn);
    }
    resumeEverything();
    if (_level) _level->setDebugBackgroundOffset();
    for (const auto& player : _players)
        if (const auto controls = player ? Controls::of(player->getControls()) : nullptr) controls->showControls();
    if (_level)
        for (const auto& actor : _level->_actors)
            if (actor) actor->applyDebugSettings();
    // Runs at each accept while the variable is on, so accepting twice adds six zombies. The
    // second entry, for example, is kind 15 with armour 4 at the origin, unless forcedZombieKind
    // replaces the kind in addZombieWithCoords.
    if (DebugVariables::getInstance()->spawnMoreZombies) {
        const struct {
            gx::Vec2 position;
            int kind;
            int armour;
        } extra[] = {{gx::Vec2(-200, 300), 41, 0}, {gx::Vec2(0, 0), 15, 4}, {gx::Vec2(0, 0), 20, 0}};
        for (const auto& e : extra)
            if (const auto zombie =
                    addZombieWithCoords(e.position, ZombieInfoForGameplay::createWithTraits(e.kind, 0, 0, e.armour)))
                zombie->_waitsForTarget = true;
    }
}

// Undoes what opening the screen did, the pause and the hidden controls, and applies no setting.
void GameScene::onDebugSettingsCanceled() {
    resumeEverything();
    for (const auto& player : _players)
        if (const auto controls = player ? Controls::of(player->getControls()) : nullptr) controls->showControls();
}
