#pragma once

// The game's questions and notices (showNativeDialog) drawn as one of its own
// popups: the account popups' frame, the title and the message in the game's
// font, and one caption button per answer, over the scene dimmed as behind
// the scenes' own popups. It stands over everything of the
// running scene and takes every touch while it is open, so that a finger on
// its buttons never reaches a popup below; it follows the game to the next
// scene when the scene changes under it. Keys answer it too: a notice with one
// button closes with Return, Enter or Escape; a question's answer is picked
// with Left or Right (the picked button pulses) and pressed with Return or
// Enter. No key picks an answer by itself: the first button of a question is
// as often the one that replaces something ("覆盖") as the one that keeps it.

#include "game/core/shell/Device.h"
#include "game/ui/popups/StandalonePopup.h"

#include <functional>
#include <memory>
#include <vector>

namespace gx {
class LayerColor;
class Vec2;
} // namespace gx
class BuyButton;

class AlertPopup : public StandalonePopup {
public:
    static constexpr int kPopupType = 90;
    // Button index i answers with id kFirstAnswerId + i.
    static constexpr int kFirstAnswerId = 1;
    // Above every popup and notice of a scene.
    static constexpr int kZOrder = 20000;

    static std::shared_ptr<AlertPopup> create(const NativeDialogInfo& dialog, std::function<void(int)> answer);

    // The alert presenter the start-up installs (setAlertPresenter): the
    // alert over the running scene, or over the first scene that runs.
    static std::function<void()> present(const NativeDialogInfo& dialog, std::function<void(int)> answer);
    // The alert drawn on top (the last one opened), or null.
    static AlertPopup* topmost();
    // The screen point (design points) of the button a key presses now on
    // the top alert: Escape the only button of a notice, Return that one or
    // the picked answer of a question; false when the key presses nothing.
    static bool keyButtonPoint(bool escape, gx::Vec2& point);
    // Left (-1) or Right (+1): picks the answer beside the picked one (the
    // first pick: the leftmost or the rightmost); false without an alert.
    static bool moveKeyFocus(int step);
    // The picked answer's index, -1 when none is.
    // test-only: tests see which answer the keys picked
    int getKeyFocus() const { return _focus; }

    bool init() override;
    void buttonClicked(int buttonId) override;

    // The answer buttons, in index order.
    // test-only: tests find the buttons a player reads
    const std::vector<std::shared_ptr<BuyButton>>& getAnswerButtons() const { return _answerButtons; }
    // test-only: tests tell an answered alert still leaving from an open one
    bool isAnswered() const { return _answered; }

private:
    void placeOn(gx::Node* scene);
    void fitDim();
    void takeOff();
    void listenForAllTouches();
    static void keepOnRunningScene(float);

    NativeDialogInfo _dialog;
    std::function<void(int)> _answer;
    std::shared_ptr<TextContainer> _message;
    std::shared_ptr<gx::LayerColor> _dim; // the scene behind, dimmed
    std::vector<std::shared_ptr<BuyButton>> _answerButtons;
    bool _answered = false;
    int _focus = -1;
};
