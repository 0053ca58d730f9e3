// The three ways a level ends on screen: the lose popup (hit points gone in a
// boss fight, with a paid resurrection), the time-out popup of a boss fight
// and the ending popup (with the dimmed level, the plutonium flights and,
// after a rank-up, the claim of the rank title's reward).

#include "game/level/play/GameScene.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/EventCustom.h"
#include "engine/scene/Layer.h"
#include "game/world/actors/Player.h"
#include "game/data/analytics/AnalyticsLevels.h"
#include "game/core/shell/Analytics.h"
#include "game/data/save/GameState.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/ShellServices.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/data/save/GameData.h"
#include "game/ui/widgets/CurrencyIndicator.h"
#include "game/level/hud/Controls.h"
#include "game/core/shell/DebugVariables.h"
#include "game/level/hud/GameplayPopup.h"
#include "game/level/play/CatchLevel.h"
#include "game/services/online/NetDataMgr.h"

void GameScene::showLoseingScreen() {
    if (_paused || _gameplayPopup) return;
    pauseEverything();
    if (_controls) _controls->hideControlsAndBlockInput();
    GameState::getInstance()->powerUpOfferPending = true;
    _gameplayPopup = GameplayPopup::create(GameplayPopupTypes::kLose, _resurrectionCount);
    if (_gameplayPopup) addChild(_gameplayPopup.get(), 1);
    _popupListeners.push_back(
        QMUtils::addCustomEventListenerCallWithVoid("GAMEPLAY_POPUP_LEAVE_TO_MAP", [this] { leaveToMap(); }));
    _popupListeners.push_back(
        QMUtils::addCustomEventListenerCallWithVoid("GAMEPLAY_POPUP_Resurrection", [this] { onResurrection(); }));
    _popupListeners.push_back(QMUtils::addCustomEventListenerCallWithEventCustom(
        "GAMEPLAY_POPUP_CHANGE_WEAPON", [this](gx::EventCustom* event) {
            const auto* weapon = event ? static_cast<const int*>(event->getUserData()) : nullptr;
            if (weapon) onPopupChangeWeapon(*weapon);
        }));
}

void GameScene::onResurrection() {
    // No player (it left play and the level restarts): nothing to bring back.
    if (_player) _player->resurrect();
    if (_controls)
        if (CurrencyIndicator* currency = _controls->getCurrencyIndicator()) currency->updateAmounts();
    releasePopupListeners();
    if (_gameplayPopup) _gameplayPopup->removeFromParent();
    _gameplayPopup.reset();
    resumeEverything();
    if (!_endingPopup && _controls) _controls->unblockInputAndShowControls();
    ++_resurrectionCount;
}

void GameScene::showTimeOutScreen() {
    if (_paused || _gameplayPopup) return;
    pauseEverything();
    if (_controls) _controls->hideControlsAndBlockInput();
    GameState::getInstance()->powerUpOfferPending = true;
    _gameplayPopup = GameplayPopup::create(GameplayPopupTypes::kBossTimeOut, std::shared_ptr<LevelInfo>());
    if (_gameplayPopup) addChild(_gameplayPopup.get(), 1);
    _popupListeners.push_back(
        QMUtils::addCustomEventListenerCallWithVoid("GAMEPLAY_POPUP_LEAVE_TO_MAP", [this] { leaveToMap(); }));
    _popupListeners.push_back(QMUtils::addCustomEventListenerCallWithEventCustom(
        "GAMEPLAY_POPUP_CHANGE_WEAPON", [this](gx::EventCustom* event) {
            const auto* weapon = event ? static_cast<const int*>(event->getUserData()) : nullptr;
            if (weapon) onPopupChangeWeapon(*weapon);
        }));
}

void GameScene::prepareShowingEndingScreen() {
    SoundPlayer::getInstance()->playEffect(_rankedUp ? "_rank_up.aifc" : "jingle-1.aifc", 1.0f);
    runAction(gx::Sequence::create(gx::DelayTime::create(0.5f), gx::CallFunc::create([this] {
                                       SoundPlayer::getInstance()->setMusicVolumeRatio(0.5f);
                                       showEndingScreen();
                                   }),
                                   nullptr));
}

void GameScene::showEndingScreen() {
    if (_endingPopup) return;
    if (_player) _player->_levelOver = true;
    if (_gameplayPopup) _gameplayPopup->animateOut();
    if (_controls) _controls->detachCurrencyIndicator();
    const int type = _rankedUp ? GameplayPopupTypes::kLevelEndWithRankUp : GameplayPopupTypes::kLevelEnd;
    _endingPopup = GameplayPopup::create(type, levelInfo(), _zombiesCaughtTitleLabel, _rankedUpTitleLabel);
    if (_endingPopup && _rankedUp && _endingPopup->getRankReward() > 0) {
        // The reply may come after the scene is gone: it reaches the HUD only
        // while the scene lives.
        const std::weak_ptr<int> alive = _lifeToken;
        const int reward = _endingPopup->getRankReward();
        NetDataMgr::getInstance()->requestDesignationFinish(
            _endingPopup->getRankIndex(), [this, alive, reward](const ErrorNetMsg& reply) {
                if (alive.expired()) return;
                if (reply.type != 0) {
                    displayTipsMsg("称号奖励领取失败，请到称号界面手动领取");
                    return;
                }
                if (_controls) _controls->addPlutoniumToIndicator(reward);
                GameData::getInstance()->reportRankUp(reward);
            });
    }
    if (_endingPopup) {
        if (_controls) _endingPopup->setPlutoniumTarget(_controls->getPremiumIconWorldPosition());
        addChild(_endingPopup.get(), 1);
    }
    _endingPopupListeners.push_back(
        QMUtils::addCustomEventListenerCallWithVoid("GAMEPLAY_POPUP_LEAVE_TO_MAP", [this] { leaveToMap(); }));
    _endingPopupListeners.push_back(
        QMUtils::addCustomEventListenerCallWithVoid("GAMEPLAY_POPUP_LEAVE_TO_KIOSK", [this] { leaveToKiosk(); }));
    _endingPopupListeners.push_back(
        QMUtils::addCustomEventListenerCallWithEventCustom("PLUTONIUM_EARNED", [this](gx::EventCustom* event) {
            const auto* map = event ? static_cast<const gx::ValueMap*>(event->getUserData()) : nullptr;
            if (!map) return;
            const auto amount = map->find("KEY_PLUTONIUM_AMOUNT");
            if (amount != map->end()) onPlutoniumEarned(amount->second.asInt());
        }));
    _endingPopupListeners.push_back(QMUtils::addCustomEventListenerCallWithEventCustom(
        "ADD_ONE_PLUTONIUM_TO_PLAYER", [this](gx::EventCustom* event) {
            const auto* amount = event ? static_cast<const int*>(event->getUserData()) : nullptr;
            if (amount) onAddOnePlutonium(*amount);
        }));
    _endingPopupListeners.push_back(
        QMUtils::addCustomEventListenerCallWithVoid("GAMEPLAY_DEBUG_ANIMATION", [this] { replayEndingScreen(); }));
    // The level recedes behind the results: under the popup's own backdrop
    // (60 % black) a light dim of 30 % still left the cage ship, the zombies
    // being lifted and the smoke bright enough to read as a pile-up with the
    // ribbons and the caught zombies, and even at 63 % the ship's colours
    // still stood out next to the ribbons; together with this one about
    // 94 % of the level's light is taken away, everything of the level (the
    // ship included) being drawn under the dim.
    if (_dimLayer) {
        _dimLayer->stopAllActions();
        _dimLayer->setVisible(true);
        _dimLayer->runAction(gx::EaseSineInOut::create(gx::FadeTo::create(0.6f, kEndingDimOpacity)));
    }
}

void GameScene::leaveToKiosk() {
    logLevelCompleted(theme(), catchProgress());
    _leaveToKiosk = true;
    markLevelLeft();
    resumeEverything();
    DebugVariables::getInstance()->stopRecording();
}

void GameScene::onPlutoniumEarned(int amount) {
    if (amount > 0 && _controls) _controls->addPlutoniumToIndicator(amount);
}

void GameScene::onAddOnePlutonium(int amount) {
    if (amount >= 1 && _controls) _controls->collectPremium(amount);
}

void GameScene::replayEndingScreen() {
    releaseEndingPopupListeners();
    if (_endingPopup) _endingPopup->removeFromParent();
    _endingPopup.reset();
    if (_dimLayer) {
        _dimLayer->stopAllActions();
        _dimLayer->setOpacity(0);
    }
    showEndingScreen();
}
