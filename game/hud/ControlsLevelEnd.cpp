// What the HUD does when a level ends or a popup covers it: the bars leave
// (the currency counter stays over the ending popup), touches stop for good,
// the perfect-hunt mark and the conversations that close a level.

#include "game/hud/Controls.h"

#include "game/app/GameState.h"
#include "game/app/QMUtils.h"
#include "game/homeland/CurrencyIndicator.h"
#include "game/hud/GameplayProgressBar.h"
#include "game/levels/LevelInfo.h"
#include "game/tutorial/TutorialLayer.h"

void Controls::detachCurrencyIndicator() {
    slideControlsOut(false, false);
    if (!_currencyIndicator) return;
    gx::Node* parent = getParent();
    if (!parent) return;
    const gx::Vec2 at = _currencyIndicator->getParent()
                            ? _currencyIndicator->getParent()->convertToWorldSpace(_currencyIndicator->getPosition())
                            : _currencyIndicator->getPosition();
    _currencyIndicator->retain();
    _currencyIndicator->removeFromParentAndCleanup(false);
    _currencyIndicator->setPosition(parent->convertToNodeSpace(at));
    parent->addChild(_currencyIndicator.get(), 10);
    _currencyIndicator->release();
}

void Controls::disableTouchInput() {
    _touchesAlwaysAccepted = true;
    QMUtils::setEventListenersEnabled(this, false);
}

void Controls::markPerfectHunt() {
    _perfectHuntMarked = true;
    if (_objectivesBar) _objectivesBar->showShine();
}

void Controls::startLevelTutorial() {
    slideControlsOut(false, false);
    const auto info = LevelInfo::levelInfoForLevel(GameState::getInstance()->currentLevel);
    const int id = info ? info->endConversationId : 0;
    if (id == 0) return;
    _startedConversation = id;
    if (auto layer = getTutorialLayer()) layer->startConversation(id);
}

void Controls::startTutorialConversationHidingControls(int id) {
    if (id != 28) slideControlsOut(false, false);
    _startedConversation = id;
    if (auto layer = getTutorialLayer()) layer->startConversation(id);
}
