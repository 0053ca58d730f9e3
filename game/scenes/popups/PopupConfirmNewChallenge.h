#pragma once

// Asks the player to confirm changing the day's challenge. It changes nothing
// itself: it records whether the player confirmed, and the opener reads that
// after the popup's "ANIMATED_OUT_6" and has the challenge changed (or not).

#include "game/ui/widgets/PopupController.h"

#include <memory>

class ButtonGraphics;

class PopupConfirmNewChallenge : public PopupController {
public:
    static constexpr int kPopupType = 6;
    static constexpr int kConfirmButtonId = 1;

    static std::shared_ptr<PopupConfirmNewChallenge> create();
    bool init() override;
    void buttonClicked(int buttonId) override;

    bool isConfirmed() const { return confirmed; }
    ButtonGraphics* getConfirmButton() const { return confirmButton.get(); }
    TextContainer* getDescriptionLabel() const { return _description.get(); }

protected:
    PopupConfirmNewChallenge() = default;

private:
    std::shared_ptr<ButtonGraphics> confirmButton;
    bool confirmed = false;
    std::shared_ptr<TextContainer> _description;
};
