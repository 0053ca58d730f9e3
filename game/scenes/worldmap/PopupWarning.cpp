/*
 * Builds a two-button question and turns the player's answer into an event. The type, size, offset
 * and scale are settled before the base init, and the frame that carries the paragraph and the
 * buttons is used only after it. A tap comes back through buttonClicked, which posts the event and
 * then starts the closing animation.
 */
#include "game/scenes/worldmap/PopupWarning.h"

#include "game/core/shell/Device.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/core/shell/TextContainer.h"
#include "game/core/shell/TextManager.h"
#include "game/core/shell/DebugVariables.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/ui/widgets/ButtonGraphics.h"

#include <cstdio>

std::shared_ptr<PopupWarning> PopupWarning::create(int warningType) {
    auto popup = qm_node_allocator<PopupWarning>::create();
    if (!popup || !popup->initWithWarningType(warningType)) return nullptr;
    return popup;
}

bool PopupWarning::initWithWarningType(int warningType) {
    _popupType = kPopupType;
    _warningType = warningType;
    _popupSize = gx::Size(573, 350);
    _offset = gx::Vec2(0, -20);
    _uiScale = getScreenSize().height / 768.0f;
    if (DebugVariables::getInstance()->compactPopups) {
        _uiScale = 0.85f;
        _offset.y = 0;
    } else if (getDeviceType() == 2) {
        _uiScale = getUIScale() * 0.9f;
        _offset.y = -26;
    }
    // These values come last and so override both the compact and the device settings: for
    // example, a 1024 by 768 screen gives scale 1 and the offset (-512, -384).
    if (warningType == kHighStarZombieWarning) {
        _uiScale = 1.0f;
        const gx::Size visible = getScreenSize();
        _offset = gx::Vec2(-0.5f * visible.width, -0.5f * visible.height);
    }
    if (!PopupController::init()) return false;

    const bool hasTexts = warningType == kHighStarZombieWarning;
    auto texts = TextManager::getInstance();
    setTitleText(hasTexts ? texts->getText("TEXT_POPUP_TITLE_ZOMBIE_CONFIRM") : std::string());
    _paragraph = TextContainer::create(hasTexts ? texts->getText("TEXT_POPUP_CONTENT_HIGHSTAR_CONFIRM") : std::string(),
                                       3, true, 1, 1, 0.5f, 500);
    if (_paragraph) {
        _paragraph->setPosition(gx::Vec2(0, 10));
        _frame->addChild(_paragraph.get());
    }
    _confirmButton = addChoiceButton(162, gx::Vec2(-132, -102), kConfirmButtonId);
    _cancelButton = addChoiceButton(163, gx::Vec2(132, -102), kCancelButtonId);
    return true;
}

std::shared_ptr<ButtonGraphics> PopupWarning::addChoiceButton(int buttonType, const gx::Vec2& position, int buttonId) {
    auto graphics = ButtonGraphics::create(buttonType);
    // Without graphics no touch data is registered and the button's getter returns null, while the
    // popup still counts as built.
    if (!graphics) return nullptr;
    graphics->setPosition(position);
    _frame->addChild(graphics.get());
    auto button = ButtonData::create();
    button->setupWithRect(graphics->touchRect, graphics, graphics->root, buttonId);
    addButtonData(button);
    return graphics;
}

void PopupWarning::buttonClicked(int buttonId) {
    SoundPlayer::getInstance()->playEffect("menu_select.aifc", 0.8f);
    const char* name = buttonId == kConfirmButtonId  ? "WARNING_CONFIRM"
                       : buttonId == kCancelButtonId ? "WARNING_CANCLE"
                                                     : nullptr;
    // Any other id has made the click sound by now, but posts nothing and leaves the popup open.
    if (name == nullptr) return;
    char event[64];
    // The suffix is the popup type, not the warning type, so different warnings post the same
    // names. The longest, WARNING_CONFIRM_18, needs 19 bytes with its terminator.
    std::snprintf(event, sizeof event, "%s_%d", name, kPopupType);
    // The opener acts while the popup is still on screen, then it closes.
    QMUtils::dispatchCustomEvent(event, this);
    animateOut();
}
