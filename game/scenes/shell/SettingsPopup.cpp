/*
 * Builds a small panel of sprites and buttons under one frame sprite, leaves it at a hundredth of
 * its size, and lets animateIn and animateOut scale that frame. An opener can use the buttons
 * through the getters, or call setupTouches once; then touchBegan pairs a touch with a button and
 * touchEnded acts if the touch ends on that same button. A toggle writes to GameSettings, and
 * updateToggles then reads the settings back into the check marks. The cloud and close buttons
 * announce the end with a custom event and take the panel out of its parent, the cloud button
 * possibly after waiting for a reply with input locked.
 */
#include "game/scenes/shell/SettingsPopup.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/events/EventListenerTouch.h"
#include "engine/scene/events/Touch.h"
#include "engine/text/Label.h"
#include "game/core/shell/Device.h"
#include "game/core/shell/GameSettings.h"
#include "game/scenes/shell/OnlineHooks.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/ShellServices.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/core/shell/TextContainer.h"
#include "game/core/shell/TextManager.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/ui/widgets/ButtonGraphics.h"
#include "game/ui/widgets/BuyButton.h"
#include "game/ui/widgets/ScalableBgSprite.h"
#include "game/ui/widgets/TouchPointInfo.h"

#include <algorithm>
#include <cmath>

namespace {

// Drawn at the foot of the panel with a "v" in front. It is a literal, so the shown version
// changes only when this text does.
const char* const kSettingsPopupVersion = "4.4.0";

// Without the hook the status counts as 0, which sends the cloud button down the path that closes
// the panel without a request. The callers test for exactly 2 to show the e-mail and for at least
// 2 to ask for the time stamp.
int cloudStatus() {
    return shellOnlineHooks().cloudStatus ? shellOnlineHooks().cloudStatus() : 0;
}

void click() {
    SoundPlayer::getInstance()->playEffect("menu_select.aifc", 0.8f);
}

} // namespace

std::shared_ptr<SettingsPopup> SettingsPopup::create() {
    return qm_node_allocator<SettingsPopup>::create();
}

// Fails if the frame or one of the four main buttons can't be made. The plate, border, shine,
// title, version and close button are optional: the panel is still built without them. The frame
// comes first because everything else is attached to it.
bool SettingsPopup::init() {
    if (!gx::Node::init()) return false;
    setAnchorPoint(gx::Vec2(0, 0));
    // The children are placed around the node's origin, not from a corner: x runs from -210 to 210
    // and y from -215 to 215.
    setContentSize(gx::Size(kWidth, kHeight));
    _frame = QMUtils::createSprite("empty_general_hud.png", gx::Vec2(0, 0), gx::Vec2(0, 0), false, 1);
    if (!_frame) return false;
    addChild(_frame.get());

    const float boxW = kWidth + 12, boxH = kHeight + 12;
    // Solid: a grey at nine tenths alone would let the menu's play button
    // show faintly through the panel.
    if (auto background = ButtonGraphics::createSolidPlate(boxW, boxH, gx::Color3B(54, 54, 54), 0.9f))
        _frame->addChild(background.get());
    if (auto border = ScalableBgSprite::create("generic_button_s_border", boxW, boxH, 24, 0))
        _frame->addChild(border.get());
    // The shine covers about two fifths of the box, rounded up to an even height so that its half
    // is a whole number, and at most 120. For the present box of 442 this gives 201, then 202,
    // then the cap of 120.
    float shineHeight = std::ceil(boxH * 0.4f + 24);
    if (static_cast<int>(shineHeight) % 2 == 1) shineHeight += 1;
    shineHeight = std::min(shineHeight, 120.0f);
    if (auto shine = ScalableBgSprite::create("generic_button_shine", boxW, shineHeight, 24, 0)) {
        shine->setOpacityRatio(0.2f);
        // Half the shine's height below the box's top: 221 - 60 = 161.
        shine->setPosition(gx::Vec2(0, std::floor(boxH * 0.5f) - shineHeight * 0.5f));
        _frame->addChild(shine.get());
    }

    const std::shared_ptr<TextManager> texts = TextManager::getInstance();
    const float titleY = kHeight / 2 - 48;
    if (auto title =
            TextContainer::create(texts->getText("TEXT_SETTINGS_TITLE"), 0, true, 1, 1, 0.7f, kWidth - 30 - 80)) {
        title->setPosition(gx::Vec2(19, titleY));
        _frame->addChild(title.get());
        // The icon's place follows the measured width of the translated title. A title 200 wide
        // puts it at -100 - 15 - 4 = -119, and the title itself is moved 19 to the right to make
        // room.
        if (auto icon =
                QMUtils::createSprite("button_icon_settings.png", gx::Vec2(-title->getTextWidth() / 2 - 15 - 4, titleY),
                                      gx::Vec2(0.5f, 0.5f), false, 1))
            _frame->addChild(icon.get());
    }

    if (gx::Label* version = gx::Label::createWithBMFont("double_font.fnt", formatString("v%s", kSettingsPopupVersion),
                                                         gx::TextHAlignment::CENTER, 0, gx::Vec2(0, 0))) {
        version->setPosition(gx::Vec2(0, -kHeight / 2 + 20));
        version->setScale(0.25f);
        version->setAnchorPoint(gx::Vec2(0.5f, 0));
        version->setOpacity(178);
        _frame->addChild(version);
    }

    _soundsToggle = ButtonGraphics::create(68);
    _musicToggle = ButtonGraphics::create(69);
    _notificationsToggle = ButtonGraphics::create(70);
    _cloudButton = BuyButton::create(77, 0);
    // The code below and the touch handling use these buttons without checking them again, so a
    // missing one has to end the set-up here.
    if (!_soundsToggle || !_musicToggle || !_notificationsToggle || !_cloudButton) return false;
    // The rows go down from y = 65 by one button height plus 2. With buttons 60 high the toggles
    // stand at 65, 3 and -59, and the cloud button takes the next row at -121.
    const float step = _soundsToggle->touchRect.size.height + 2;
    float y = kHeight / 2 - 150;
    const std::pair<ButtonGraphics*, const char*> toggles[] = {
        {_soundsToggle.get(), "TEXT_RESET_SETTINGS_TOGGLE_SOUNDS"},
        {_musicToggle.get(), "TEXT_RESET_SETTINGS_TOGGLE_MUSIC"},
        {_notificationsToggle.get(), "TEXT_RESET_SETTINGS_TOGGLE_NOTIFICATIONS"}};
    for (const auto& [toggle, key] : toggles) {
        toggle->setPosition(gx::Vec2(0, y));
        toggle->setText(texts->getText(key));
        _frame->addChild(toggle);
        y -= step;
    }
    _cloudButton->setPosition(gx::Vec2(0, y));
    _cloudButton->setCaptionText(texts->getText("TEXT_UI_BUTTON_ICLOUD_SETTINGS"));
    _frame->addChild(_cloudButton.get());
    // Must follow the default caption above, which it replaces only when an account is connected.
    applyAccountCaption();

    const float lower = getDeviceType() == 2 ? -18.0f : 0.0f;
    _closeHolder = QMUtils::createSprite("empty_general_hud.png", gx::Vec2(kWidth / 2 + 6, kHeight / 2 - 12 + lower),
                                         gx::Vec2(0, 0), false, 1);
    if (_closeHolder) {
        _frame->addChild(_closeHolder.get());
        _closeSprite =
            QMUtils::createSprite("zombie_list_close_button.png", gx::Vec2(0, 0), gx::Vec2(0.5f, 0.5f), false, 1);
        if (_closeSprite) _closeHolder->addChild(_closeSprite.get());
    }

    updateToggles();
    // The panel stays a speck until animateIn is called; an opener that skips that call shows next
    // to nothing.
    _frame->setScale(0.01f);
    return true;
}

// Puts the account's e-mail on the cloud button when the status is exactly 2 and the hook exists.
// In other cases the present caption is left as it is.
void SettingsPopup::applyAccountCaption() {
    if (cloudStatus() == 2 && shellOnlineHooks().accountEmail)
        _cloudButton->setCaptionText(shellOnlineHooks().accountEmail());
}

// The toggles hold no state of their own here, so this has to be called after a setting changes,
// whoever changed it.
void SettingsPopup::updateToggles() {
    const std::shared_ptr<GameSettings> settings = GameSettings::getInstance();
    const std::pair<ButtonGraphics*, bool> states[] = {
        {_soundsToggle.get(), settings->isSoundsEnabled()},
        {_musicToggle.get(), settings->isMusicEnabled()},
        {_notificationsToggle.get(), settings->isNotificationsEnabled()}};
    for (const auto& [toggle, on] : states) {
        if (!toggle) continue;
        if (on)
            toggle->showSecondaryIcon();
        else
            toggle->hideSecondaryIcon();
    }
}

void SettingsPopup::animateIn() {
    _frame->runAction(gx::EaseBackOut::create(gx::ScaleTo::create(0.2f, 1.0f)));
}

// Shrinks the frame but neither hides nor removes the panel; that is left to the caller. The
// caption is refreshed here too, so an account connected while the panel was open is shown at the
// next opening.
void SettingsPopup::animateOut() {
    applyAccountCaption();
    // A growing action still under way would go on setting the same scale as the shrinking one.
    _frame->stopAllActions();
    _frame->runAction(gx::EaseBackIn::create(gx::ScaleTo::create(0.15f, 0.01f)));
}

// The touch area is the button's own rectangle in its own coordinates, which is what buttonAtPoint
// expects. A missing button adds no record.
void SettingsPopup::addButtonData(int buttonId, const std::shared_ptr<ButtonGraphics>& button) {
    std::shared_ptr<ButtonData> data = ButtonData::create();
    if (!data || !button) return;
    data->setup(button->touchRect, button, button->root, buttonId, 0);
    _buttons.push_back(data);
}

// Call it once, after init has made the buttons: a second call would add another listener and a
// second set of records. The handlers hold a plain pointer to the panel, so the listener must not
// outlive it.
void SettingsPopup::setupTouches() {
    auto* listener = gx::EventListenerTouchOneByOne::create();
    // Touches on the panel also go on to the listeners behind it, so an opener has to keep its own
    // buttons from reacting to them.
    listener->setSwallowTouches(false);
    listener->onTouchBegan = [this](gx::Touch* t, gx::Event* e) { return touchBegan(t, e); };
    listener->onTouchMoved = [this](gx::Touch* t, gx::Event* e) { touchMoved(t, e); };
    listener->onTouchEnded = [this](gx::Touch* t, gx::Event* e) { touchEnded(t, e); };
    listener->onTouchCancelled = [this](gx::Touch* t, gx::Event* e) { touchCancelled(t, e); };
    listeners.push_back(QMUtils::addEventListenerWithSceneGraphPriority(listener, this));
    addButtonData(kSoundsId, _soundsToggle);
    addButtonData(kMusicId, _musicToggle);
    addButtonData(kNotificationsId, _notificationsToggle);
    addButtonData(kCloudId, _cloudButton);
    if (std::shared_ptr<ButtonData> close = ButtonData::create()) {
        // The close button's area is a square of 80 centred on the holder's origin, whatever the
        // size of the picture.
        close->setup(gx::Rect(-40, -40, 80, 80), _closeHolder, _closeSprite, kCloseId, 2000);
        close->extraFlag1 = 1;
        _buttons.push_back(close);
    }
}

// The point is converted into each button's own space, so the panel's current scale and position
// are taken into account. Hidden and disabled buttons are passed over, and where areas overlap the
// button added first wins.
std::shared_ptr<ButtonData> SettingsPopup::buttonAtPoint(const gx::Vec2& worldPoint) const {
    for (const auto& button : _buttons) {
        gx::Node* graphics = button->getGraphics().get();
        if (!graphics || button->isDisabled() || !graphics->isVisible()) continue;
        if (button->touchRect.containsPoint(graphics->convertToNodeSpace(worldPoint))) return button;
    }
    return nullptr;
}

void SettingsPopup::removeTouchPoint(gx::Touch* touch) {
    _touches.erase(std::remove_if(_touches.begin(), _touches.end(),
                                  [touch](const std::shared_ptr<TouchPointInfo>& r) { return r->touch == touch; }),
                   _touches.end());
}

// While input is locked a touch is refused from the start, so its end isn't handled either. A
// touch that hits no button is still recorded, with an empty button, and touchEnded then just
// drops it.
bool SettingsPopup::touchBegan(gx::Touch* touch, gx::Event*) {
    if (_inputLocked) return false;
    std::shared_ptr<TouchPointInfo> record = TouchPointInfo::create(touch->getLocation());
    if (!record) return false;
    record->touch = touch;
    _touches.push_back(record);
    record->pressedButton = buttonAtPoint(touch->getLocation());
    return true;
}

void SettingsPopup::touchEnded(gx::Touch* touch, gx::Event*) {
    std::shared_ptr<TouchPointInfo> record;
    // The search runs to the end on purpose of the result: if several records carry the same
    // touch, the newest counts.
    for (const auto& r : _touches)
        if (r->touch == touch) record = r;
    if (!record) return;
    // Sliding off the button before letting go cancels the press; sliding off and back again still
    // counts.
    if (!record->pressedButton || buttonAtPoint(touch->getLocation()) != record->pressedButton) {
        removeTouchPoint(touch);
        return;
    }
    // Held while the panel may remove itself below.
    const std::shared_ptr<SettingsPopup> self =
        std::static_pointer_cast<SettingsPopup>(qm_node_allocator<gx::Node>::hold(static_cast<gx::Node*>(this)));
    const std::shared_ptr<GameSettings> settings = GameSettings::getInstance();
    switch (record->pressedButton->buttonId) {
    case kSoundsId:
        settings->setSoundsEnabled(!settings->isSoundsEnabled());
        updateToggles();
        click();
        break;
    case kMusicId:
        // The sound player is told along with the setting, so that music already playing reacts at
        // once.
        if (settings->isMusicEnabled()) {
            settings->setMusicEnabled(false);
            SoundPlayer::getInstance()->pauseMusic();
        } else {
            settings->setMusicEnabled(true);
            SoundPlayer::getInstance()->resumeMusic();
        }
        updateToggles();
        click();
        break;
    case kNotificationsId:
        settings->setNotificationsEnabled(!settings->isNotificationsEnabled());
        updateToggles();
        click();
        break;
    case kCloudId:
        // With no connected account or no request hook there is no reply to wait for, and the
        // panel leaves at once. Its event name differs from the close button's, which lets a
        // listener tell the two endings apart.
        if (cloudStatus() < 2 || !shellOnlineHooks().requestProfileLastTs) {
            QMUtils::dispatchCustomEvent("ANIMATED_OUT_SettingsPopup", this);
            removeFromParentAndCleanup(true);
            return;
        }
        // Locked before the request goes out, so a reply that arrives during the call itself can
        // still unlock it. Until then new touches are refused, which prevents a second request.
        // The callback holds the panel, keeping it alive until the reply.
        _inputLocked = true;
        _cloudButton->showLoader();
        shellOnlineHooks().requestProfileLastTs([self](int code, const std::string& message) {
            // A reply after the scene took the panel away finds nothing to do.
            if (!self->getParent()) return;
            self->_inputLocked = false;
            self->_cloudButton->hideLoader();
            // On failure the message is shown and the panel stays open and unlocked, so the player
            // can try again or close it.
            if (code != 0) {
                displayTipsMsg(message);
                return;
            }
            QMUtils::dispatchCustomEvent("ANIMATED_OUT_SettingsPopup", self.get());
            self->removeFromParentAndCleanup(true);
        });
        break;
    case kCloseId:
        QMUtils::dispatchCustomEvent("ANIMATED_OUT", this);
        removeFromParentAndCleanup(true);
        return;
    default:
        break;
    }
    removeTouchPoint(touch);
}
