#pragma once

// Platform-facing services of the shell that the game data needs: a stand-in
// for the native dialog (tests) and passing tip messages. A tip shows on the
// running scene (showTipMessage, game/core/shell/TextContainer.h) unless a handler
// is set here; without a running scene it is logged so that it is not lost. The dialog itself, the device identifier
// and whole random numbers come from Device.h and GameUtils.h.

#include "engine/math/Vec2.h"
#include "game/core/shell/Device.h"
#include "game/core/shell/GameUtils.h"

#include <functional>
#include <string>

using NativeDialogCallback = std::function<void(int buttonIndex)>;
using NativeDialogHandler =
    std::function<void(const std::string& title, const std::string& message, const std::string& firstButton,
                       const std::string& secondButton, NativeDialogCallback callback)>;
// Replaces the native dialog (tests record and answer dialogs through it):
// showNativeDialog (game/core/shell/Device.h) hands every dialog to it when set. The
// first button is the cancel button (index 0), the second has index 1.
// The program draws its dialogs itself (the alert presenter, Device.h), so
// this is test-only.
void setNativeDialogHandler(NativeDialogHandler handler);
NativeDialogHandler& nativeDialogHandler();

using TipsHandler = std::function<void(const std::string& text)>;
// The program shows tips on the running scene (or logs them without one);
// tests take them here instead: test-only.
void setTipsHandler(TipsHandler handler);
void displayTipsMsg(const std::string& text);
// A tip rising from `start` (showTipMessageAt) instead of the screen's centre;
// a handler set here takes its text as any other tip's.
void displayTipsMsgAt(const std::string& text, const gx::Vec2& start);
