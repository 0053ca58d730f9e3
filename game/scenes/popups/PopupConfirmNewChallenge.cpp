/*
 * Shows a confirmation dialog with one button, and on a press only records the answer and closes;
 * changing the challenge is left to whoever reads the confirmed flag.
 */
#include "game/scenes/popups/PopupConfirmNewChallenge.h"

#include "engine/scene/Sprite.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/TextContainer.h"
#include "game/core/shell/TextManager.h"
#include "game/ui/widgets/ButtonGraphics.h"

std::shared_ptr<PopupConfirmNewChallenge> PopupConfirmNewChallenge::create() {
    return qm_node_allocator<PopupConfirmNewChallenge>::create();
}

bool PopupConfirmNewChallenge::init() {
    // Type, title and size are set before the base init so that it works with them.
    _popupType = kPopupType;
    _titleText = TextManager::getInstance()->getText("TEXT_CHALLENGE_CHANGE_CHALLENGE_TITLE");
    _popupSize = gx::Size(500, 480);
    if (!PopupController::init()) return false;
    const float frameHeight = _popupSize.height;
    confirmButton = addButton(99, kConfirmButtonId);
    if (confirmButton) {
        const float h = confirmButton->touchRect.size.height;
        // Puts the button's lower edge 30 above the frame's bottom: a button 80 high lands at 40 -
        // 240 + 30 = -170.
        confirmButton->setPosition(gx::Vec2(0, h / 2 - frameHeight / 2 + 30));
    }
    _description = TextContainer::createMultiline(
        TextManager::getInstance()->getText("TEXT_CHALLENGE_CHANGE_CHALLENGE_DESCRIPTION"), 3, false, 1, 1, 0.45f,
        _popupSize.width - 60);
    if (_description) {
        _description->setPosition(gx::Vec2(0, -10));
        _frame->addChild(_description.get());
    }
    // Added before the icon at the same spot, so the glow lies behind it.
    if (auto shine = QMUtils::createSpriteWithScale("gameplay_end_plutonium_shine.png", gx::Vec2(0, 90), 1.35f)) {
        shine->setOpacity(191);
        _frame->addChild(shine.get());
    }
    if (auto icon = QMUtils::createSpriteAtPosition("challenge_pointer_icon_big.png", gx::Vec2(0, 90)))
        _frame->addChild(icon.get());
    return true;
}

void PopupConfirmNewChallenge::buttonClicked(int buttonId) {
    if (buttonId != kConfirmButtonId) return;
    // Set before the closing animation starts, so code that runs on closing already sees the
    // answer.
    confirmed = true;
    animateOut();
}
