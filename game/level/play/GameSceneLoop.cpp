// The frame of the gameplay scene: the end checks, the level's frame (the
// LevelFrameDriver: input, world step and the passes over actors and bodies),
// the camera and framing, a requested scene change and the level-clear and
// level-end sequence.

#include "game/level/play/GameScene.h"

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "game/world/actors/Actor.h"
#include "game/world/actors/Player.h"
#include "game/level/play/GameLayer.h"
#include "game/core/shell/Device.h"
#include "game/data/save/GameState.h"
#include "game/data/scenes/SceneChanger.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/data/save/GameData.h"
#include "game/level/hud/CameraHelper.h"
#include "game/level/hud/Controls.h"
#include "game/core/shell/DebugVariables.h"
#include "game/core/shell/FPSManager.h"
#include "game/level/play/CatchLevel.h"
#include "game/level/play/LevelFrameDriver.h"
#include "game/catalogues/levels/LevelInfo.h"
#include "game/services/online/QMStorageCloud.h"
#include "game/world/zombies/Zombie.h"

#include <algorithm>
#include <cmath>

void GameScene::update(float dt) {
    if (_paused) return;
    if (endChecks()) return;
    const float k = FPSManager::getInstance()->getFrameMultiplier();

    // Steps 3 to 10 (and the frame counter): the level's frame.
    bool endNow = false;
    if (_frameDriver) {
        if (_level) _frameDriver->actors = _level->_actors;
        _frameDriver->players = _players;
        _frameDriver->frame(dt);
        endNow = _frameDriver->endNow();
        if (_frameDriver->restartRequested() && !_restartLevel) {
            // The player left play: the level is played again.
            _restartLevel = true;
            _player.reset();
            _players.clear();
        }
        _bossOnHook = _frameDriver->bossOnHook();
    }

    cameraAndFraming();
    // The edge markers follow the zombies on the screen just framed.
    if (_level && _controls)
        for (const auto& zombie : _level->_zombies)
            if (zombie && !zombie->_isDummy) _controls->updateZombieMarker(zombie);
    sceneChange();
    const bool done = levelClearSequence(k);
    levelEnd(done, endNow);
}

bool GameScene::endChecks() {
    if (_leaveLevel || !_player) return false;
    const std::shared_ptr<Controls> controls = Controls::of(_player->getControls());
    if (controls && controls->isTimeUp()) {
        SoundPlayer::getInstance()->playEffect("jingle-1.aifc", 1.0f);
        showTimeOutScreen();
        return true;
    }
    // At or below zero: a blow that takes more than is left ends it too.
    if (_player->_hitPoints <= 0) {
        SoundPlayer::getInstance()->playEffect("jingle-1.aifc", 1.0f);
        if (GameState::getInstance()->bossRun) {
            showLoseingScreen();
        } else {
            // The end screen says why the hunt stopped.
            GameState::getInstance()->hunterKnockedOut = true;
            pauseEverything();
            showEndingScreen();
        }
        return true;
    }
    return false;
}

namespace {
// The share of the way to its goal the view's lift covers each frame: more
// than the camera's own easing (a tenth), so that the ground the camera
// brings in is over the buttons by the time it shows.
constexpr float kViewLiftRate = 0.25f;
// A swing of the lift wider than this share of the screen's height (the
// buttons' own height, about) is cut, not eased.
constexpr float kViewLiftCutShare = 0.25f;
} // namespace

void GameScene::cameraAndFraming() {
    if (!_cameraHelper) return;
    const gx::Vec2 t = computeCameraTarget(true, false);
    _cameraHelper->setLookPoint(gx::Vec2(-t.x, -t.y));
    // The walls stand beyond the level's bounds: the player who walks up to
    // them is still kept on the screen.
    if (_player && _level && _level->_followPlayer && !openingTalkZombie()) {
        gx::Rect box = _player->_bodyBounds;
        box.origin += _player->getPosition();
        _cameraHelper->setKeepInView(box);
    } else {
        _cameraHelper->clearKeepInView();
    }

    const gx::Vec2 camera = _cameraHelper->getPosition();
    // The view eases up over the camera's framing as far as it takes to
    // show what is hunted over the bottom buttons, and back down once it
    // need not.
    const float k = FPSManager::getInstance()->getFrameMultiplier();
    const float lift = liftOverControls(camera);
    // A swing wider than the buttons' height takes a hole from under the
    // screen's bottom to over the buttons (or back): eased, it would pass
    // under them on its way; the view cuts there instead.
    // When the controls go away the view eases back down.
    const bool wide = std::fabs(lift - _viewLift) > kViewLiftCutShare * getScreenSizeInUIUnits().height;
    const float eased = _viewLift + (lift - _viewLift) * std::min(1.0f, kViewLiftRate * k);
    // So it does when the eased step would leave under a control a thing
    // the lift itself shows clear (a hole that comes into sight low in the
    // view as the hunter lands): the ease would carry it across the buttons
    // for a few frames, where the thumb hides it.
    const bool controls = _controls && _controls->bottomControlsTop() > 0;
    const bool cut =
        controls && (wide || (lift != eased && huntedUnderButtons(camera, eased) > huntedUnderButtons(camera, lift)));
    _viewLift = cut ? lift : eased;
    const gx::Vec2 layerAt(camera.x, camera.y + _viewLift);
    if (_gameLayer) {
        _gameLayer->setPosition(layerAt);
        _gameLayer->setRotation(_cameraHelper->getRotation());
        _gameLayer->setScale(_cameraHelper->getScale());
    }

    if (_level) {
        const gx::Size screen = getScreenSizeInUIUnits();
        const float span = _level->_levelMax.y - _level->_levelMin.y - screen.height;
        // A level no taller than the screen has no vertical travel.
        const float q = span != 0 ? -(camera.y - screen.height * _playerScreenRatioLow.y) / span : 0.0f;
        _playerScreenRatio = gx::Vec2(_playerScreenRatioLow.x, _playerScreenRatioLow.y + q * (_playerScreenRatioHigh.y -
                                                                                              _playerScreenRatioLow.y));
        // The background moves with the camera across the screen and with
        // the same vertical travel that places the player.
        const gx::Vec2 factor(screen.width != 0 ? 2.0f * (0.5f - camera.x / screen.width) : 0.0f, q);
        _level->updateBackgroundParallax(factor, camera);
        _level->updateMaskedActorContainers(layerAt.y, _cameraHelper->getScale());
        const gx::Vec2 listener = _level->_followPlayer ? camera : _level->getCameraFocusPosition();
        SoundPlayer::getInstance()->setViewTransform(listener, _cameraHelper->getScale());
    }
}

void GameScene::sceneChange() {
    if (_sceneChangeStarted) return;
    const std::shared_ptr<SceneChanger> changer = SceneChanger::getInstance();
    bool issued = false;
    if (_goToNextLevel) {
        _sceneChangeStarted = true;
        GameState::getInstance()->setCurrentLevel(198);
        changer->changeScene(SceneIds::Gameplay);
        issued = true;
    } else if (_leaveLevel || _restartLevel) {
        _sceneChangeStarted = true;
        if (_leaveLevel) {
            changer->changeScene(_leaveToKiosk ? SceneIds::Kiosk : SceneIds::WorldMap);
            QMStorageCloud::getInstance()->update();
        } else {
            changer->changeScene(SceneIds::Gameplay);
        }
        issued = true;
    }
    if (!issued) return;
    if (_level)
        for (const auto& actor : _level->_actors)
            if (actor) actor->cleanUpBeforeExit();
    if (_player)
        if (const auto controls = Controls::of(_player->getControls())) controls->disableTouchInput();
}

bool GameScene::levelClearSequence(float k) {
    if (!_level) return false;
    const int total = _level->_progressTotal;
    const int escaped = _level->_progressOffset;
    const bool allDealtWith = total > 0 && _level->_progressCount + escaped >= total;
    const std::shared_ptr<LevelInfo> info = _level->_levelInfo;
    bool done = false;

    if (info && info->delayedLevelEnd) {
        done = _level->_remainingCount < 1;
        if (allDealtWith) {
            if (_levelClearTimer > 600)
                done = true;
            else
                _levelClearTimer += k;
        }
        return done;
    }

    if (!allDealtWith || _bossOnHook) return false;
    const std::shared_ptr<GameData> data = GameData::getInstance();
    if (_player) _player->_levelCleared = true;
    if (_levelClearTimer >= 1.0f && !_clearMilestone1) {
        _clearMilestone1 = true;
        if (escaped == 0) {
            if (_rankUpOnLevelClear) _rankedUp = true;
            if (_controls) _controls->markPerfectHunt();
            data->addChallengeProgress(1, 6, 0);
        }
        data->countChallengeLevelEnd();
    }
    if (_levelClearTimer >= 60 && !_clearMilestone60) {
        _clearMilestone60 = true;
        _level->enableCollectAllItems();
    }
    const bool ranked = data->getPlayerLevel() >= GameData::leaderboardMinLevel();
    if (_levelClearTimer >= 150 && !_clearMilestone150) {
        _clearMilestone150 = true;
        if (ranked && escaped == 0 && DebugVariables::getInstance()->perfectHuntEnabled && _controls)
            _controls->showPerfectHuntAnimation();
    }
    const float limit = (ranked && escaped == 0) ? 410.0f : 180.0f;
    if (_levelClearTimer > limit)
        done = true;
    else
        _levelClearTimer += k;
    return done;
}

void GameScene::levelEnd(bool done, bool endNow) {
    const std::shared_ptr<DebugVariables> debug = DebugVariables::getInstance();
    if (!debug->perfectHuntEnabled || _levelEndStarted || !(done || endNow)) return;
    _levelEndStarted = true;
    if (debug->skipLevelEnding) return;
    if (_level) _level->autoPlayLevelFinished();
    if (endNow) {
        runAction(gx::Sequence::create(gx::DelayTime::create(1.5f), gx::CallFunc::create([this] { markLevelLeft(); }),
                                       nullptr));
        return;
    }
    const std::shared_ptr<LevelInfo> info = levelInfo();
    if (info && info->endConversationId != 0) {
        if (_controls) _controls->startLevelEndConversation();
        return;
    }
    if (_controls && _controls->shouldKeepRankPanelForEnding() && _level && _level->_progressOffset == 0) {
        _controls->startTutorialConversationHidingControls(28);
        GameData::getInstance()->addDoneFlag("xmpmeuzv15");
        return;
    }
    prepareShowingEndingScreen();
}
