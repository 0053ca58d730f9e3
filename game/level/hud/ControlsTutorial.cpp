// The HUD's side of the level's tutorials: the tutorial layer above the HUD,
// the conversations level code starts through it, what the end of each
// conversation means for the level, and the special starts of the first
// levels (bars hidden behind black cinematic bars, no shoot button, no
// counters).

#include "game/level/hud/Controls.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/EventCustom.h"
#include "engine/base/Log.h"
#include "engine/scene/events/EventListenerCustom.h"
#include "game/services/analytics/AnalyticsTracker.h"
#include "game/data/save/GameState.h"
#include "game/core/shell/QMUtils.h"
#include "game/data/save/GameData.h"
#include "game/core/shell/QMNSUD.h"
#include "game/ui/widgets/CurrencyIndicator.h"
#include "game/core/shell/DebugVariables.h"
#include "game/catalogues/levels/LevelInfo.h"
#include "game/ui/tutorial/TutorialLayer.h"

namespace {

// The lookup goes by the current level number at the moment of the call, so the answer changes
// once currentLevel does. Callers check the result for null before using it.
std::shared_ptr<LevelInfo> currentLevelInfo() {
    return LevelInfo::levelInfoForLevel(GameState::getInstance()->currentLevel);
}

// Scales a button between two sizes forever, 0.4 s each way.
void pulse(gx::Node* node, float high, float low) {
    // Null is accepted, so a HUD without the button needs no check at the call.
    if (!node) return;
    // Clears the earlier pulse first. Two endless loops on one node would fight over its scale.
    node->stopAllActions();
    node->runAction(gx::RepeatForever::create(
        gx::Sequence::create(gx::EaseSineInOut::create(gx::ScaleTo::create(0.4f, high)),
                             gx::EaseSineInOut::create(gx::ScaleTo::create(0.4f, low)), nullptr)));
}

} // namespace

// Makes the layer on first use and then hands out the same one. If creation fails the member stays
// null, the next call tries again, and callers have to cope with null.
std::shared_ptr<TutorialLayer> Controls::getTutorialLayer() {
    if (!_tutorialLayer) {
        _tutorialLayer = TutorialLayer::create();
        if (_tutorialLayer) addChild(_tutorialLayer.get(), 100);
    }
    return _tutorialLayer;
}

void Controls::setUpTutorial() {
    getTutorialLayer();
    _listeners.push_back(QMUtils::addCustomEventListenerCallWithEventCustom(
        "TUTORIAL_BUBBLE_HIDDEN", [this](gx::EventCustom* event) { onTutorialBubbleHidden(event); }));
    // Nothing to do when the game goes to the background; the listener keeps
    // the HUD's place among those who hear it.
    _listeners.push_back(QMUtils::addCustomEventListenerCallWithVoid("DID_ENTER_BACKGROUND", [] {}));

    const int level = GameState::getInstance()->currentLevel;
    const std::shared_ptr<LevelInfo> info = currentLevelInfo();
    // The cinematic start: controls go out and black bars come in. showAndEnableControls undoes
    // both, and the override for a special level skips this start altogether.
    if (info && info->isTutorialLevel && !DebugVariables::getInstance()->specialLevelOverride) {
        slideControlsOut(true, true);
        if (_tutorialLayer) _tutorialLayer->showBlackBars(true);
    }
    if (level == 198) _baitTutorialLevel = true;
    // Level 197 starts without a counter and without shooting. Completing task 1 gives the shoot
    // button back through enableShootButton.
    if (level == 197) {
        if (_currencyIndicator) _currencyIndicator->setVisible(false);
        if (_shootButton) _shootButton->setVisible(false);
        _shootEnabled = false;
    }
    gx::ValueMap& store = QMNSUD::getInstance();
    // A stored flag starts conversation 85 once. The counter and the HUD layer stay hidden until
    // that conversation ends, when onTutorialBubbleHidden shows them again.
    if (QMNSUD::getBool(store, "LEVEL_10_TUTORIALS_START_2")) {
        startTutorialConversation(85);
        if (_currencyIndicator) _currencyIndicator->setVisible(false);
        if (_hudLayer) _hudLayer->setVisible(false);
        controlsShown = false;
        // The flag is swapped for the next stage's and flushed straight away, so a restart during
        // the conversation does not begin it again.
        QMNSUD::setBool(store, "LEVEL_10_TUTORIALS_START_2", false);
        QMNSUD::setBool(store, "LEVEL_10_TUTORIALS_START_3", true);
        QMNSUD::flush(store);
    }
}

void Controls::startTutorialConversation(int conversation) {
    if (auto layer = getTutorialLayer()) layer->startConversation(conversation);
}

void Controls::startLevelEndConversation() {
    slideControlsOut(false, false);
    const std::shared_ptr<LevelInfo> info = currentLevelInfo();
    if (!info || info->endConversationId == 0) {
        gx::logAt(gx::LogLevel::Warning, "level %d has no closing conversation",
                  GameState::getInstance()->currentLevel);
        return;
    }
    startTutorialConversation(info->endConversationId);
}

void Controls::startTutorialConversationHidingControls(int conversation) {
    // Conversation 28 runs with the controls left where they are. Its end leads to the ending
    // screen.
    if (conversation != 28) slideControlsOut(false, false);
    startTutorialConversation(conversation);
}

void Controls::showTutorialTaskList(int taskList) {
    // Only the known lists: a level record names 0 when it has none.
    if (taskList < kTaskListHarpoon || taskList > kTaskListZombieUsage) return;
    // The range check above is what makes this cast land on a known list.
    if (auto layer = getTutorialLayer()) layer->showTaskList(static_cast<TaskListId>(taskList));
}

void Controls::completeTutorialTask(int taskId) {
    // The order matters: enableShootButton stops all of the button's actions, so a pulse started
    // before it would be lost. The pulse in turn replaces the 0.3 s scaling that enabling starts.
    if (taskId == 1) {
        enableShootButton();
        pulseShootButton();
    }
    if (auto layer = getTutorialLayer()) layer->completeTask(taskId);
}

// The two flags and the weapon picture are set even when there is no button node. Only the showing
// and scaling need one.
void Controls::enableShootButton() {
    _shootEnabled = true;
    _shootingDisabled = false;
    showWeaponOnShootButton(_shownWeapon);
    if (!_shootButton) return;
    _shootButton->setVisible(true);
    _shootButton->stopAllActions();
    _shootButton->runAction(gx::EaseSineOut::create(gx::ScaleTo::create(0.3f, _hudScale)));
}

void Controls::pulseShootButton() {
    // The flag keeps repeated calls from restarting the loop in the middle of a swing.
    if (_shootPulsing || !_shootButton) return;
    _shootPulsing = true;
    // ScaleTo takes absolute sizes, so the HUD scale has to be multiplied in. At a HUD scale of 2
    // the button swings between 2.3 and 1.9.
    pulse(_shootButton.get(), 1.15f * _hudScale, 0.95f * _hudScale);
}

void Controls::pulseJumpButton() {
    // A jump button that already has its pressed look is left alone. Otherwise it pulses with the
    // pressed picture in place of the normal one.
    if (_pressedLooks[kFlagJump] || !_jumpButton) return;
    pulse(_jumpButton.get(), 1.1f * _hudScale, 0.95f * _hudScale);
    if (_jumpImage) _jumpImage->setVisible(false);
    if (_jumpPressedImage) _jumpPressedImage->setVisible(true);
}

void Controls::showAndEnableControls() {
    if (_controlsBar) {
        // Stopping by tag replaces an unfinished slide and leaves the bar's other actions running.
        _controlsBar->stopActionByTag(kSlideTag);
        auto* slide = gx::Sequence::create(gx::EaseSineOut::create(gx::MoveTo::create(0.3f, gx::Vec2::ZERO)),
                                           gx::CallFunc::create([this] {
                                               // Control comes back only when the bar has arrived,
                                               // after 0.3 s. If another slide stops this one
                                               // first, neither flag is set here.
                                               _controlsEnabled = true;
                                               controlsShown = true;
                                           }),
                                           nullptr);
        slide->setTag(kSlideTag);
        _controlsBar->runAction(slide);
    } else {
        _controlsEnabled = true;
    }
    // The badges move separately from the bar, each back to its own stored resting place.
    for (auto [badge, rest] : {std::pair<gx::Node*, gx::Vec2>{_secondSlotBadge.get(), _secondSlotBadgeRest},
                               {_shootBadge.get(), _shootBadgeRest}}) {
        if (!badge) continue;
        badge->stopActionByTag(kSlideTag);
        auto* move = gx::EaseSineOut::create(gx::MoveTo::create(0.3f, rest));
        move->setTag(kSlideTag);
        badge->runAction(move);
    }
    if (_tutorialLayer) _tutorialLayer->hideBlackBars();
}

void Controls::disableTouchInput() {
    _touchesAlwaysAccepted = true;
    QMUtils::setEventListenersEnabled(this, false);
}

void Controls::detachCurrencyIndicator() {
    slideControlsOut(false, false);
    // After one move the counter's parent is no longer the HUD, so a second call ends here.
    if (!_currencyIndicator || _currencyIndicator->getParent() != this) return;
    gx::Node* parent = getParent();
    if (!parent) return;
    // Keep it alive across the move: the shared pointer holds it.
    _currencyIndicator->retain();
    removeChild(_currencyIndicator.get(), false);
    parent->addChild(_currencyIndicator.get(), 10);
    _currencyIndicator->release();
}

void Controls::onTutorialBubbleHidden(gx::EventCustom* event) {
    // Only the HUD's own layer speaks for this level.
    if (!_tutorialLayer || (event && event->getUserData() && event->getUserData() != _tutorialLayer.get())) return;
    const int conversation = _tutorialLayer->getConversationId();
    // The switch has no case for conversation 2, so after this hint to walk right it also goes
    // through the default branch, which brings the controls back.
    if (conversation == 2) {
        pulse(_moveRightButton.get(), 1.1f * _hudScale, 0.95f * _hudScale);
        if (_moveRightImage) _moveRightImage->setVisible(false);
        if (_moveRightPressedImage) _moveRightPressedImage->setVisible(true);
    }
    // Reports the tutorial and marks it done under the level's one-time key. A level without a key
    // gets neither.
    const auto finishLevelTutorial = [](int number) {
        const std::shared_ptr<LevelInfo> info = currentLevelInfo();
        if (!info || info->oneTimeFlagKey.empty()) return;
        trackTutorialEnd(number);
        if (auto data = GameData::getInstance()) data->addDoneFlag(info->oneTimeFlagKey);
    };
    switch (conversation) {
    case 3:
        finishLevelTutorial(1);
        // Changed only after finishLevelTutorial, which finds its level record through
        // currentLevel, and before the event, so that listeners already see 198.
        GameState::getInstance()->currentLevel = 198;
        QMUtils::dispatchCustomEvent("PLAYER_LEFT_TO_NEXT_LEVEL", this);
        break;
    case 5:
        finishLevelTutorial(2);
        QMUtils::dispatchCustomEvent("SHOW_ENDING_SCREEN", this);
        _tutorialLayer->hideBlackBars();
        break;
    case 28:
        QMUtils::dispatchCustomEvent("SHOW_ENDING_SCREEN", this);
        _tutorialLayer->hideBlackBars();
        hideRankPanel(true);
        break;
    case 85:
        if (_currencyIndicator) _currencyIndicator->setVisible(true);
        if (_hudLayer) _hudLayer->setVisible(true);
        // Only a bar resting exactly at zero counts as shown. One still sliding in does not, and
        // its own callback sets the flag on arrival.
        controlsShown = _hudLayer && _controlsBar && _controlsBar->getPosition() == gx::Vec2::ZERO;
        break;
    // Any conversation without a case of its own simply hands the level back to the player.
    default:
        showControls();
        _tutorialLayer->hideBlackBars();
        QMUtils::dispatchCustomEvent("CHARACTER_BUBBLE_HIDDEN", this);
        break;
    }
}
