// Touches in the homeland: a finger either holds one of the scene's buttons
// (acting when it lifts over the same button) or drags the strip of plants,
// which settles on a plant when the finger lifts: the nearest one after a
// slow release, the next one in the flick's direction after a quick one.

#include "engine/scene/Director.h"
#include "engine/scene/events/Touch.h"
#include "game/core/shell/Device.h"
#include "game/core/shell/QMUtils.h"
#include "game/data/scenes/SceneChanger.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/data/save/GameData.h"
#include "game/core/shell/QMNSUD.h"
#include "game/ui/popups/UIHintBubble.h"
#include "game/scenes/homeland/HomeLand.h"
#include "game/scenes/kiosk/KioskScrollBar.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/ui/widgets/ButtonGraphics.h"
#include "game/ui/widgets/TouchPointInfo.h"

#include <algorithm>
#include <cmath>

namespace {

// Start, drag and release positions all pass through here, so the distances and speeds computed
// from them share one coordinate space.
gx::Vec2 glLocation(gx::Touch* touch) {
    return gx::Director::getInstance()->convertToGL(touch->getLocationInView());
}

// A finger must travel this far before the strip follows it.
constexpr float kDragThreshold = 15;
// A touch whose heights at start and end differ by less is a tap.
constexpr float kTapHeight = 30;
// A release this fast (points over the last three samples) leaves the plant.
constexpr float kFlickSpeed = 25;

} // namespace

// Gives null for a touch that was never recorded or is already finished, so callers check before
// using it.
std::shared_ptr<TouchPointInfo> HomeLand::pointForTouch(gx::Touch* touch) const {
    for (const auto& point : _touchPoints)
        if (point->touch == touch) return point;
    return nullptr;
}

std::shared_ptr<ButtonData> HomeLand::getButtonAtPoint(const gx::Vec2& point) const {
    // Where buttons overlap, the first in the list wins. Disabled and hidden ones are passed over,
    // so a touch falls through to what lies behind them.
    for (const auto& button : _buttons) {
        if (!button->graphics || button->isDisabled() || !button->graphics->isVisible()) continue;
        if (button->containsWorldPoint(point)) return button;
    }
    return nullptr;
}

bool HomeLand::onTouchBegan(gx::Touch* touch, gx::Event*) {
    if (!_touchEnabled) return false;
    if (_hintBubble) {
        // While a hint is on show, a touch only closes it.
        _hintBubble->animateOut();
        _hintBubble.reset();
        return false;
    }
    const gx::Vec2 location = glLocation(touch);
    auto point = TouchPointInfo::create(location);
    if (!point) return false;
    point->touch = touch;
    point->currentPosition = location;
    _touchPoints.push_back(point);

    bool buttonHeld = false;
    // The new point is already in the list but holds no button yet, so this finds only buttons
    // held by other fingers.
    for (const auto& other : _touchPoints)
        if (other->pressedButton) buttonHeld = true;
    if (auto button = getButtonAtPoint(location)) {
        // One finger acts at a time. A second one landing on a button during a press or a drag is
        // recorded, but holds nothing and does nothing when it lifts.
        if (!buttonHeld && !_dragTouch) {
            point->pressedButton = button;
            if (button->buttonId == kPageBarButtonId && _pageBar) _pageBar->beginDrag();
        }
    } else if (!_dragTouch && !buttonHeld) {
        if (_dragEnabled) {
            _moved = false;
            _dragTouch = point;
            // Stops a settling movement still under way, which would otherwise pull against the
            // finger.
            _backgroundNode->stopAllActions();
        } else if (QMNSUD::getBool(QMNSUD::getInstance(), "onceGo")) {
            // With dragging locked by the tutorial, the touch is marked so that onTouchEnded can
            // treat it as a tap on the plant.
            QMNSUD::setBool(QMNSUD::getInstance(), "_touchPointForMovingBg", true);
        }
    }
    return true;
}

void HomeLand::onTouchMoved(gx::Touch* touch, gx::Event*) {
    if (QMNSUD::getBool(QMNSUD::getInstance(), "onceGo")) return;
    auto point = pointForTouch(touch);
    if (!point) return;
    const gx::Vec2 location = glLocation(touch);
    if (point == _dragTouch) {
        dragBackground(location);
        return;
    }
    if (point->pressedButton && point->pressedButton->buttonId == kPageBarButtonId) {
        if (_pageBar) _pageBar->dragToPosition(location);
    } else if (point->pressedButton && point->startPosition.distance(location) > 20 &&
               (point->pressedButton->subId == 1 || point->pressedButton->subId == 2) && _dragEnabled && !_dragTouch) {
        // The finger lets go of the button, so lifting it will not act, and drags the strip
        // instead. It has moved more than 20 points by now, beyond the drag threshold of 15, so
        // the strip follows without a further delay.
        point->pressedButton.reset();
        _moved = false;
        _dragTouch = point;
        _backgroundNode->stopAllActions();
    }
    point->currentPosition = location;
}

void HomeLand::dragBackground(const gx::Vec2& location) {
    if (!_dragTouch) return;
    // Must come before the position is overwritten: the recorded samples are what the recent
    // movement, and later the flick speed, are measured from.
    _dragTouch->recordCurrentPosition();
    _dragTouch->currentPosition = location;
    float dy = _dragTouch->getRecentMovement(2).y;
    // Once the threshold is passed _moved stays true, so a finger coming back near its start still
    // moves the strip.
    if (_dragTouch->startPosition.distance(_dragTouch->currentPosition) > kDragThreshold)
        _moved = true;
    else if (!_moved)
        dy = 0;
    // Rooms shrunk to fit a small window still follow the finger.
    const float designed = getUIScale();
    // With a designed scale of 1 and a root scale of 0.5, a movement of 10 becomes 20, which
    // covers 10 again at half size.
    if (_rootNode && designed > 0 && _rootNode->getScale() > 0 && _rootNode->getScale() < designed)
        dy *= designed / _rootNode->getScale();
    // Keeps the strip between its first and last plant. The offsets must not be empty and must run
    // from lowest to highest.
    const float y = std::clamp(_backgroundNode->getPositionY() + dy, _pageOffsets.front(), _pageOffsets.back());
    _backgroundNode->setPosition(_backgroundNode->getPositionX(), y);
}

void HomeLand::onTouchEnded(gx::Touch* touch, gx::Event*) {
    auto point = pointForTouch(touch);
    if (point) {
        const gx::Vec2 location = glLocation(touch);
        // Only the vertical travel counts: a finger that drifts sideways
        // still taps.
        const bool tap = std::fabs(location.y - point->startPosition.y) < kTapHeight;
        if (point == _dragTouch) {
            if (tap) tapPlant();
        } else {
            auto& store = QMNSUD::getInstance();
            if (QMNSUD::getBool(store, "_touchPointForMovingBg")) {
                if (tap && GameData::getInstance()->collectFactoryProducts(_currentPlant) == 0)
                    openWorkerDialog(_currentPlant);
                _dragEnabled = true;
                QMNSUD::setBool(store, "_touchPointForMovingBg", false);
            }
            // Touches are checked again because the worker choice opened just above may have
            // switched them off. The finger must also lift over the button it pressed.
            if (_touchEnabled && point->pressedButton && getButtonAtPoint(location) == point->pressedButton)
                runButtonAction(point->pressedButton);
        }
    }
    // Comes last, since it removes the point that the steps above still read.
    finishTouch(touch);
}

// Presses no button and taps no plant, but a dragged strip still settles.
void HomeLand::onTouchCancelled(gx::Touch* touch, gx::Event*) {
    finishTouch(touch);
}

void HomeLand::finishTouch(gx::Touch* touch) {
    auto point = pointForTouch(touch);
    if (!point) return;
    if (point->pressedButton && point->pressedButton->buttonId == kPageBarButtonId && _pageBar) {
        _pageBar->endDrag();
        // The page bar can leave the strip between plants, so it goes to the nearest: index 2.4
        // settles on 2.
        tweenBgToOffset(static_cast<int>(std::round(pageIndexForOffset(_backgroundNode->getPositionY()))), false);
    }
    if (point == _dragTouch) {
        // Takes in the last position first, so that both the page index and the speed include the
        // final stretch.
        dragBackground(glLocation(touch));
        const float f = pageIndexForOffset(_backgroundNode->getPositionY());
        const float v = point->getRecentMovement(3).y;
        int target;
        // At index 2.3, a speed of 30 goes up to 3 and -30 goes down to 2. A speed of exactly 25
        // still counts as slow and settles on the nearest, 2.
        if (v < -kFlickSpeed)
            target = static_cast<int>(std::floor(f));
        else if (v > kFlickSpeed)
            target = static_cast<int>(std::ceil(f));
        else
            target = static_cast<int>(std::round(f));
        tweenBgToOffset(target, false);
        _dragTouch.reset();
    }
    _touchPoints.erase(std::remove(_touchPoints.begin(), _touchPoints.end(), point), _touchPoints.end());
}

void HomeLand::runButtonAction(const std::shared_ptr<ButtonData>& button) {
    // Buttons with subId 3 can be pressed but trigger nothing.
    if (!button || button->subId == 3) return;
    const auto sound = SoundPlayer::getInstance();
    switch (button->buttonId) {
    case 1:
        sound->playEffect("menu_select.aifc", 0.8f);
        prepareToLeave();
        SceneChanger::getInstance()->changeScene(SceneIds::WorldMap);
        break;
    case 2:
        // No particular resource is wanted, so -1 selects the shop's view 4.
        openShopForResources(-1);
        break;
    case 3:
        prepareToLeave();
        SceneChanger::getInstance()->changeScene(SceneIds::Kiosk);
        sound->playEffect("menu_select.aifc", 0.8f);
        break;
    case 5:
        openShop();
        break;
    case 6:
        openLevelUpPopup();
        break;
    case 7:
        speedUp();
        break;
    default:
        // Ids 9 to 13 stand for plants 0 to 4; other ids without a case of their own do nothing.
        if (button->buttonId >= 9 && button->buttonId <= 13) showPlantIntro(button);
        break;
    }
}
