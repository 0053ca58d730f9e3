// Touches on the world map: each touch holds a HUD button, a droid or a
// zombie marker and acts on it when lifted over the same target, or drags the
// map, which snaps to a column when the finger lifts. Also the hit tests, the
// floating messages and the paid instant finish of a droid search.

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/events/Touch.h"
#include "game/core/shell/Analytics.h"
#include "game/services/analytics/AnalyticsTracker.h"
#include "game/core/shell/Device.h"
#include "game/core/shell/QMUtils.h"
#include "game/data/scenes/SceneChanger.h"
#include "game/core/shell/ShellServices.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/core/shell/TextContainer.h"
#include "game/core/shell/TextManager.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/data/save/OrdersAndRanks.h"
#include "game/scenes/popups/PopupOpenActivity.h"
#include "game/core/shell/QMNSUD.h"
#include "game/ui/widgets/CurrencyIndicator.h"
#include "game/level/hud/MachinePartsIndicator.h"
#include "game/level/hud/ZombiesOnMap.h"
#include "game/services/online/FyberHelper.h"
#include "game/services/online/GameDataNew.h"
#include "game/services/online/NetDataMgr.h"
#include "game/scenes/popups/PopupNotEnoughResources.h"
#include "game/ui/tutorial/TutorialLayer.h"
#include "game/scenes/worldmap/BossChallengePopup.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/ui/widgets/BuyButton.h"
#include "game/ui/widgets/PopupController.h"
#include "game/ui/widgets/PopupServices.h"
#include "game/ui/widgets/TouchPointInfo.h"
#include "game/scenes/worldmap/Droid.h"
#include "game/scenes/worldmap/WorldMap.h"
#include "game/scenes/worldmap/WorldMapSearchProgress.h"

#include <cmath>

namespace {

gx::Vec2 glLocation(gx::Touch* touch) {
    return gx::Director::getInstance()->convertToGL(touch->getLocationInView());
}

bool tutorialStepOneRunning() {
    return QMNSUD::getBool(QMNSUD::getInstance(), "LEVEL_10_TUTORIALS_START_1");
}

} // namespace

std::shared_ptr<TouchPointInfo> WorldMap::recordForTouch(gx::Touch* touch) const {
    for (const auto& record : _touchPoints)
        if (record->touch == touch) return record;
    return nullptr;
}

bool WorldMap::touchBegan(gx::Touch* touch, gx::Event*) {
    if (!_touchEnabled) return false;
    const gx::Vec2 location = glLocation(touch);
    auto record = TouchPointInfo::create(location);
    if (!record) return false;
    record->touch = touch;
    record->currentPosition = location;
    _touchPoints.push_back(record);
    closeHintBubbles();

    Droid* droid = droidAtPoint(location);
    ZombiesOnMap* marker = zombiesOnMapAtPoint(location);
    const auto button = buttonAtPoint(location);
    if (button && !_firstVisitLock && !_hudHiddenForTutorial) {
        bool taken = _scrollTouch != nullptr;
        for (const auto& other : _touchPoints)
            if (other != record && (other->pressedButton || _touchTargets.count(other.get()))) taken = true;
        if (!taken) record->pressedButton = button;
        return true;
    }
    if (droid) {
        const bool normal = droid->getDroidData() && droid->getDroidData()->kind == 100;
        if (!(normal && tutorialStepOneRunning()) && !_scrollTouch)
            _touchTargets[record.get()] = droid->shared_from_this();
    } else if (marker) {
        if (!_scrollTouch) _touchTargets[record.get()] = marker->shared_from_this();
    } else if (!_scrollTouch && !_firstVisitLock) {
        _scrollTouch = record;
        _scrollDragging = false;
        _backgroundNode->stopAllActions();
    }
    return true;
}

void WorldMap::touchMoved(gx::Touch* touch, gx::Event*) {
    if (tutorialStepOneRunning()) return;
    auto record = recordForTouch(touch);
    if (!record) return;
    const gx::Vec2 location = glLocation(touch);
    const auto target = _touchTargets.find(record.get());
    if (target != _touchTargets.end()) {
        bool stillOn = false;
        if (auto* droid = dynamic_cast<Droid*>(target->second.get()))
            stillOn = droidAtPoint(location) == droid;
        else if (auto* marker = dynamic_cast<ZombiesOnMap*>(target->second.get()))
            stillOn = zombiesOnMapAtPoint(location) == marker;
        if (!stillOn) {
            _touchTargets.erase(target);
            if (!_scrollTouch) {
                _scrollDragging = false;
                _scrollTouch = record;
                record->currentPosition = location;
                _backgroundNode->stopAllActions();
            }
        }
    } else if (record->pressedButton) {
        record->recordCurrentPosition();
        record->currentPosition = location;
    }
    if (record == _scrollTouch) dragMap(location);
}

void WorldMap::touchEnded(gx::Touch* touch, gx::Event*) {
    std::shared_ptr<TouchPointInfo> record = _touchEnabled ? recordForTouch(touch) : nullptr;
    if (record) {
        const gx::Vec2 location = glLocation(touch);
        const auto target = _touchTargets.find(record.get());
        std::shared_ptr<gx::Node> held = target != _touchTargets.end() ? target->second : nullptr;
        if (auto droid = std::dynamic_pointer_cast<Droid>(held)) {
            if (!_droidPopup && droid->getDroidData()) openDroidPopup(droid->getDroidData(), droid);
        } else if (auto marker = std::dynamic_pointer_cast<ZombiesOnMap>(held)) {
            if (!_zombiesOnMapPopup) openZombiesOnMapPopup(marker->getSpotId(), marker);
        } else if (record->pressedButton) {
            const auto button = record->pressedButton;
            if (buttonAtPoint(location) == button) tapButton(button);
        }
    }
    endScrollTouch(touch);
}

void WorldMap::touchCancelled(gx::Touch* touch, gx::Event*) {
    endScrollTouch(touch);
}

void WorldMap::tapButton(const std::shared_ptr<ButtonData>& button) {
    const int id = button->buttonId;
    const auto sound = SoundPlayer::getInstance();
    if (id == 1 || id == 300) {
        prepareToLeave();
        SceneChanger::getInstance()->changeScene(id == 1 ? SceneIds::Kiosk : SceneIds::HomeLand);
        sound->playEffect("menu_select.aifc", 0.8f);
        return;
    }
    if (id == 2) {
        trackCurrencyShopOpened(false);
        openShopForResource(-1);
        return;
    }
    if (id == 3) {
        openShopMenu();
        return;
    }
    if (id == 4) {
        // Without activities yet the popup asks the server again and says so.
        if (auto popup = PopupOpenActivity_NET::createForScene(_tutorialLayer)) openPopup(popup);
        if (_tutorialLayer) _tutorialLayer->hideUiArrow();
        sound->playEffect("menu_popup_open-1.aifc", 0.8f);
        return;
    }
    if (id >= 100 && id <= 104) {
        const int area = id - 100;
        for (const auto& widget : _searchProgressBars) {
            if (widget->getArea() != area) continue;
            const gx::Vec2 above = widget->convertToWorldSpace(widget->getAnchorPointInPoints() + gx::Vec2(0, 40));
            if (widget->isFindInstantlyDisabled())
                showMessageAtPosition(above, TextManager::getInstance()->getText("TEXT_WORLD_MAP_ALL_DRONES_READY"));
            else if (widget->isVideoDisabled())
                showMessageAtPosition(above, TextManager::getInstance()->getText("TEXT_WORLD_MAP_NO_VIDEO_AVAILABLE"));
            else if (FyberHelper::getInstance()->canShowVideo(1))
                openWatchVideoPopup(area);
        }
        return;
    }
    if (id >= 50 && id <= 54) {
        instantFinish(button, 100, id - 50);
        return;
    }
    if (id >= 1001 && id <= 1005) {
        instantFinish(button, 1000, id - 1001);
        return;
    }
    if (id == 302) {
        openChallengePopup();
        return;
    }
    if (id == 304) {
        auto popup = PopupBossChallenge::create(_tutorialLayer);
        if (popup) {
            _bossChallengePopup = popup;
            openPopupFromPoint(popup, _bossChallengeButton ? _bossChallengeButton->convertToWorldSpace(gx::Vec2(0, 0))
                                                           : gx::Vec2(0, 0));
        }
        if (_tutorialLayer) _tutorialLayer->hideUiArrow();
        return;
    }
    if (id >= 200 && id <= 204) {
        openZombieCards();
        return;
    }
    if (button->subId == 1) {
        openDroidShop();
        button->stopPulsing();
    }
}

std::shared_ptr<ProductOrderData> WorldMap::createInstantFinishOrder(int kind) {
    auto order = std::make_shared<ProductOrderData>();
    makeOrderId(order->orderId);
    order->orderType = 22;
    order->orderItem = kind;
    return order;
}

bool WorldMap::checkPremiumForInstantFinish(const std::shared_ptr<ButtonGraphics>& graphics) {
    auto button = std::dynamic_pointer_cast<BuyButton>(graphics);
    const int price = button ? button->price : 0;
    const auto purchases = PopupController::getPlutoniumPurchases();
    const int balance = purchases ? purchases->getJewelCount() : 0;
    if (balance >= price) return true;
    auto popup = PopupNotEnoughResources::create(price, 1, false);
    if (popup) {
        _notEnoughResourcesPopup = popup;
        openPopup(popup);
    }
    return false;
}

void WorldMap::instantFinish(const std::shared_ptr<ButtonData>& button, int kind, int area) {
    std::shared_ptr<WorldMapSearchProgress> widget;
    for (const auto& candidate : _searchProgressBars)
        if (candidate->getArea() == area) widget = candidate;
    if (!widget) return;
    (kind == 1000 ? _pendingBossSearchWidget : _pendingSearchWidget) = widget;
    const bool disabled = kind == 1000 ? widget->isFindBossInstantlyDisabled() : widget->isFindInstantlyDisabled();
    if (disabled) {
        showMessageAtPosition(widget->convertToWorldSpace(widget->getAnchorPointInPoints() + gx::Vec2(0, 40)),
                              TextManager::getInstance()->getText("TEXT_WORLD_MAP_ALL_DRONES_READY"));
        _pendingSearchWidget.reset();
        _pendingBossSearchWidget.reset();
        return;
    }
    auto graphics = std::dynamic_pointer_cast<ButtonGraphics>(button->graphics);
    if (!checkPremiumForInstantFinish(graphics)) {
        _pendingSearchWidget.reset();
        _pendingBossSearchWidget.reset();
        return;
    }
    _pendingPurchaseButton = button;
    _pendingPurchaseGraphics = graphics;
    _touchEnabled = false;
    SoundPlayer::getInstance()->playEffect("plutonium_purchase.aifc", 1.0f);
    const auto buy = std::dynamic_pointer_cast<BuyButton>(graphics);
    const int price = buy ? buy->price : 0;
    const auto order = createInstantFinishOrder(kind);
    const auto purchases = PopupController::getPlutoniumPurchases();
    if (!purchases) {
        finishPurchase(false, "", kind);
        return;
    }
    std::weak_ptr<bool> alive = _alive;
    purchases->requestJewelConsume(price, order, [this, alive, kind](int errorCode, const std::string& message) {
        if (alive.expired()) return;
        finishPurchase(errorCode == 0, message, kind);
    });
}

void WorldMap::finishPurchase(bool ok, const std::string& message, int kind) {
    _touchEnabled = true;
    if (_swampSearchTutorial) {
        _swampSearchTutorial = false;
        if (_tutorialLayer) _tutorialLayer->hideUiArrow();
        if (_pendingPurchaseButton) _pendingPurchaseButton->stopPulsing();
    }
    const auto data = GameData::getInstance();
    data->addDoneFlag("jjdibdsf9");
    if (!ok) {
        displayTipsMsg(message);
    } else {
        if (_currencyIndicator) _currencyIndicator->updateAmounts();
        if (_machinePartsIndicator) _machinePartsIndicator->updateAmounts();
        const auto buy = std::dynamic_pointer_cast<BuyButton>(_pendingPurchaseGraphics);
        const int price = buy ? buy->price : 0;
        if (kind == 100) {
            trackDroneBuy(price, 0);
            if (_pendingSearchWidget) _pendingSearchWidget->finishSearchInstantly();
        } else {
            trackBossDroneBuy(price, 0);
            if (_pendingBossSearchWidget) _pendingBossSearchWidget->finishBossSearchInstantly();
            if (data->isDailyBossDiscountAvailable()) data->markDailyBossDiscountUsed();
        }
    }
    _pendingPurchaseButton.reset();
    _pendingSearchWidget.reset();
    _pendingBossSearchWidget.reset();
    _pendingPurchaseGraphics.reset();
}

// ---- scrolling

void WorldMap::tweenMapTopOffset(int column, bool) {
    _currentArea = std::clamp(column, 0, _lastScrollColumn);
    _backgroundNode->stopAllActions();
    const float target = _columnOffsetX - _currentArea * _columnWidth;
    const float distance = std::fabs(target - _backgroundNode->getPositionX());
    const float duration = distance >= 200 ? 0.5f : distance / 200 * 0.5f;
    _backgroundNode->runAction(
        gx::EaseSineOut::create(gx::MoveTo::create(duration, gx::Vec2(target, _backgroundNode->getPositionY()))));
}

void WorldMap::dragMap(const gx::Vec2& location) {
    if (!_scrollTouch) return;
    _scrollTouch->recordCurrentPosition();
    _scrollTouch->currentPosition = location;
    float dx = _scrollTouch->getRecentMovement(2).x;
    if (_scrollTouch->startPosition.distance(_scrollTouch->currentPosition) > 25) {
        if (!_scrollDragging) {
            _scrollTouch->recordCurrentPosition();
            dx = 0;
        }
        _scrollDragging = true;
    } else if (!_scrollDragging) {
        dx = 0;
    }
    const float x = _backgroundNode->getPositionX();
    const float s = getMapScale();
    const float leftEnd = _columnOffsetX - _columnWidth * _lastScrollColumn;
    const float overshoot = 256 * s - _columnOffsetX;
    if ((dx > 0 && x > _columnOffsetX) || (dx < 0 && x < leftEnd)) dx *= 0.12f;
    float next = x + dx;
    next = std::min(next, 256 * s);
    next = std::max(next, leftEnd - overshoot);
    _backgroundNode->setPositionX(next);
}

void WorldMap::endScrollTouch(gx::Touch* touch) {
    const gx::Vec2 location = glLocation(touch);
    auto record = recordForTouch(touch);
    if (!record) return;
    if (record == _scrollTouch) {
        if (!tutorialStepOneRunning()) {
            dragMap(location);
            // Counted from column 0's resting place, not from x 0: on a screen
            // wider than the map's 1024 points (1136 x 640) that place is off 0,
            // and a count from 0 would snap a column too far.
            const float c = -(_backgroundNode->getPositionX() - _columnOffsetX) / _columnWidth;
            const float m = _scrollTouch->getRecentMovement(3).x;
            int column;
            if (m < -15)
                column = static_cast<int>(std::ceil(c));
            else if (m > 15)
                column = static_cast<int>(std::floor(c));
            else
                column = static_cast<int>(std::round(c));
            tweenMapTopOffset(column, false);
        }
        _scrollTouch.reset();
    }
    _touchTargets.erase(record.get());
    _touchPoints.erase(std::remove(_touchPoints.begin(), _touchPoints.end(), record), _touchPoints.end());
}

// ---- hit tests

Droid* WorldMap::droidAtPoint(const gx::Vec2& worldPoint) const {
    if (!_droidTouchEnabled || !_mapObjectsHolder) return nullptr;
    const gx::Vec2 p = _mapObjectsHolder->convertToNodeSpace(worldPoint);
    float best = 10000;
    Droid* answer = nullptr;
    for (const auto& droid : _droids) {
        const auto& record = droid->getDroidData();
        const bool found = record && record->landed;
        if (_highestOpenArea == 0 && !found) continue;
        if (_hudHiddenForTutorial && found) continue;
        const float d = p.distance(droid->getPosition() + gx::Vec2(0, 35));
        if (d < 90 && d < best && droid->isTouchable()) {
            answer = droid.get();
            best = d;
        }
    }
    return answer;
}

ZombiesOnMap* WorldMap::zombiesOnMapAtPoint(const gx::Vec2& worldPoint) const {
    if (!_touchEnabled || _hudHiddenForTutorial || !_mapObjectsHolder) return nullptr;
    const gx::Vec2 p = _mapObjectsHolder->convertToNodeSpace(worldPoint);
    float best = 10000;
    ZombiesOnMap* answer = nullptr;
    for (const auto& marker : _zombiesOnMap) {
        const float d = p.distance(marker->getPosition() + gx::Vec2(0, 30));
        if (d < 90 && d < best && marker->isAvailable()) {
            answer = marker.get();
            best = d;
        }
    }
    return answer;
}

// ---- floating messages

bool WorldMap::showMessageAtPosition(const gx::Vec2& position, const std::string& text) {
    if (_messageShown) return false;
    auto label = TextContainer::createWithScale(text, 0, true, 0.4f);
    if (!label) return false;
    _messageShown = true;
    QMUtils::setCascadeOpacityRecursiveShared(label, true);
    label->setPosition(position);
    addChild(label.get(), 2500);
    label->setScale(0.5f);
    label->setOpacity(0);
    std::weak_ptr<bool> alive = _alive;
    label->runAction(gx::Sequence::create(std::vector<gx::FiniteTimeAction*>{
        gx::Spawn::create(std::vector<gx::FiniteTimeAction*>{
            gx::EaseSineOut::create(gx::ScaleTo::create(0.2f, 1.0f)), gx::FadeTo::create(0.1f, 255),
            gx::EaseSineOut::create(gx::MoveTo::create(0.4f, position + gx::Vec2(0, 100)))}),
        gx::DelayTime::create(1.0f), gx::EaseSineIn::create(gx::FadeTo::create(0.2f, 0)),
        gx::CallFunc::create([this, alive] {
            if (!alive.expired()) _messageShown = false;
        }),
        gx::RemoveSelf::create()}));
    return true;
}
