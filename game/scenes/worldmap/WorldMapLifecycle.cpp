// The world map between its construction and its end: the frame, the end of
// the entering transition, the return to the foreground, the kiosk's income
// while the map is shown, and the ways out (a level, the kiosk, the homeland).

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "game/services/analytics/AnalyticsTracker.h"
#include "game/data/save/GameState.h"
#include "game/core/shell/QMUtils.h"
#include "game/data/scenes/SceneChanger.h"
#include "game/data/save/GameData.h"
#include "game/core/shell/QMNSUD.h"
#include "game/ui/widgets/CurrencyIndicator.h"
#include "game/core/shell/DebugVariables.h"
#include "game/level/hud/PopupPowerUp.h"
#include "game/services/online/QMStorageCloud.h"
#include "game/ui/popups/UIHintBubble.h"
#include "game/scenes/worldmap/Droid.h"
#include "game/scenes/worldmap/WorldMap.h"
#include "game/scenes/worldmap/WorldMapSearchProgress.h"

namespace {
// Set when the game comes back from the background while a rewarded video
// ran: the reward then waits for the next map.
bool s_videoReturn = false;
} // namespace

// The flag belongs to the file rather than to a map object, so it outlives the map that set it and
// can be read by the next one.
void WorldMap::setVideoReturn(bool pending) {
    s_videoReturn = pending;
}

// Reading also clears the flag, so one return from a video is answered once. A caller that only
// wants to look would use it up.
bool WorldMap::takeVideoReturn() {
    const bool pending = s_videoReturn;
    s_videoReturn = false;
    return pending;
}

// The scene moves first, so the layers below are placed from this frame's background position.
void WorldMap::update(float dt) {
    gx::Scene::update(dt);
    auto& store = QMNSUD::getInstance();
    // Other code asks for a refresh of the currency display through this stored flag. It is
    // cleared even when there is no indicator, so a request does not linger.
    if (QMNSUD::getBool(store, "ACTIVITY_UPDATE_CURRENCY")) {
        if (_currencyIndicator) _currencyIndicator->updateAmounts();
        QMNSUD::setBool(store, "ACTIVITY_UPDATE_CURRENCY", false);
    }
    // A restart requested during the entering transition stays pending until the transition is
    // over. Listeners go off so that no touch reaches a map that is being replaced.
    if (_restartRequested && _enterTransitionDone) {
        SceneChanger::getInstance()->changeSceneWithOptions(SceneIds::WorldMap, true);
        QMUtils::setEventListenersEnabled(this, false);
        _restartRequested = false;
    }
    // The two intros take precedence over the swamp arrow, and an open popup suspends both.
    if (!_popupOpen && (_beachIntroPending || _snowIntroPending))
        followFirstIdleDroid();
    else if (!_popupOpen && _swampSearchTutorial)
        keepArrowOnSwampSearchButton();
    updatePressedButtons();
    if (_hudAfterBarsPending) showHudOnceBarsAreGone();

    // d is how far the background stands from its column offset. At x = 300 with an offset of 100,
    // d is 200, and a layer with parallax 0.5 moves by 100. The map objects take the background's
    // position unchanged, so they stay fixed to the ground.
    const float d = _backgroundNode->getPositionX() - _columnOffsetX;
    _frontItemsNode->setPosition(gx::Vec2(_frontItemsParallax * d, 0));
    _lockedItemsHolder->setPosition(gx::Vec2(_lockedItemsParallax * d, 0));
    _mapObjectsHolder->setPosition(_backgroundNode->getPosition());
    _mistNode->setPositionX(d + _mistOffsetX);
    const float mist = (d + _mistOffsetX) * 0.2f;
    if (_mistFront) _mistFront->setPositionX(mist * _mistFrontParallax);
    if (_mistCenter) _mistCenter->setPositionX(mist * _mistCenterParallax);
    if (_mistBack) _mistBack->setPositionX(mist * _mistBackParallax);

    layoutHud();

    const auto state = GameState::getInstance();
    if (state->powerUpOfferPending) {
        auto popup = PopupPowerUp::create();
        if (popup) {
            _powerUpPopup = popup;
            openPopupWithPopupController(popup, gx::Vec2(0, 0), true);
        }
        // Cleared even if the popup could not be built; otherwise the attempt would repeat on
        // every frame.
        state->clearPowerUpOffer();
    }
    state->advanceFrameCounter();
}

void WorldMap::onEnterTransitionDidFinish() {
    gx::Scene::onEnterTransitionDidFinish();
    _enterTransitionDone = true;
    QMUtils::setEventListenersEnabled(this, true);
}

void WorldMap::onExit() {
    stopListeningForHomelandProducts();
    // A copy of the list, because removing a child changes the scene's own list during the loop.
    const auto children = getChildren();
    for (gx::Node* child : children) {
        child->removeAllChildrenWithCleanup(true);
        child->removeFromParentAndCleanup(true);
    }
    removeAllChildrenWithCleanup(true);
    gx::Scene::onExit();
}

// Decides what a return to the foreground does; the order of the checks matters. A block leaves
// the one-time skip unspent, and a finished video is noted for its reward instead of rebuilding
// the map. Only when nothing applies is a restart requested, which update() carries out.
void WorldMap::onEnterForeground() {
    if (_firstVisitTutorial) return;
    const auto state = GameState::getInstance();
    if (state->foregroundRebuildBlocked) return;
    if (state->foregroundRebuildSkipOnce) {
        state->foregroundRebuildSkipOnce = false;
        return;
    }
    if (state->rewardedVideoFinished) {
        state->rewardedVideoFinished = false;
        setVideoReturn(true);
        return;
    }
    _restartRequested = true;
}

// The income is measured as the difference in cash around the call: 120 before and 150 after adds
// 30 to the indicator. No gain leaves the indicator alone.
void WorldMap::collectKioskIncome() {
    if (_firstVisitTutorial) return;
    const auto data = GameData::getInstance();
    const int before = data->getCash();
    data->collectOfflineMachineIncome();
    const int after = data->getCash();
    if (after > before && _currencyIndicator) _currencyIndicator->addCash(after - before, 0.5f);
}

void WorldMap::closeHintBubbles() {
    // Each bubble leaves the list before it animates out, so the loop ends even when an entry is
    // null.
    while (!_hintBubbles.empty()) {
        auto bubble = _hintBubbles.back();
        _hintBubbles.pop_back();
        if (bubble) bubble->animateOut();
    }
}

// The map zooms in while the scene changes. The level number must be set and prepareToLeave() must
// have saved the data before the change is requested.
void WorldMap::startLevel(int level) {
    if (_firstVisitTutorial) {
        trackTutorialEnd(5);
        GameData::getInstance()->addDoneFlag("jjdibdsf6");
    }
    runAction(gx::EaseSineIn::create(gx::MoveTo::create(0.35f, gx::Vec2(0, 0))));
    runAction(gx::EaseSineIn::create(gx::ScaleTo::create(0.35f, 1.35f)));
    GameState::getInstance()->setCurrentLevel(level);
    DebugVariables::getInstance()->stopRecording();
    prepareToLeave();
    SceneChanger::getInstance()->changeScene(SceneIds::Gameplay);
}

void WorldMap::prepareToLeave() {
    DebugVariables::getInstance()->stopRecording();
    const auto data = GameData::getInstance();
    data->saveGeneralInfo();
    data->saveKioskData();
    if (auto cloud = QMStorageCloud::getInstance()) cloud->update();
    // Area 0 is always remembered, areas 1 to 4 only once the player's level opens them. Leaving
    // while looking at a closed area therefore keeps the area remembered before.
    if (_currentArea == 0 ||
        (_currentArea >= 1 && _currentArea <= 4 && data->getPlayerLevel() >= unlockLevelForArea(_currentArea)))
        WorldMap::setLastAreaForLeave(_currentArea);
    QMUtils::setEventListenersEnabled(this, false);
    _left = true;
}
