#pragma once

// A yes/no question asked before a risky action: a title, one paragraph and
// the confirm and cancel buttons. It does nothing itself: it posts
// "WARNING_CONFIRM_18" or "WARNING_CANCLE_18" (with itself as user data) and
// closes; the opener, listening for those and for "ANIMATED_OUT_18", acts.

#include "game/ui/widgets/PopupController.h"

#include <memory>

class ButtonGraphics;

class PopupWarning : public PopupController {
public:
    static constexpr int kPopupType = 18;
    static constexpr int kConfirmButtonId = 1;
    static constexpr int kCancelButtonId = 2;
    // The only warning with texts: feeding or using a zombie of three stars.
    static constexpr int kHighStarZombieWarning = 1;

    // Null when the popup cannot be built.
    static std::shared_ptr<PopupWarning> create(int warningType);
    bool initWithWarningType(int warningType);

    void buttonClicked(int buttonId) override;

    int getWarningType() const { return _warningType; }
    const std::shared_ptr<ButtonGraphics>& getConfirmButton() const { return _confirmButton; }
    const std::shared_ptr<ButtonGraphics>& getCancelButton() const { return _cancelButton; }
    const std::shared_ptr<TextContainer>& getParagraph() const { return _paragraph; }

private:
    std::shared_ptr<ButtonGraphics> addChoiceButton(int buttonType, const gx::Vec2& position, int buttonId);

    int _warningType = 0;
    std::shared_ptr<ButtonGraphics> _confirmButton;
    std::shared_ptr<ButtonGraphics> _cancelButton;
    std::shared_ptr<TextContainer> _paragraph;
};
