#pragma once

// Platform-facing services of the shell that the game data needs: native
// dialogs, passing tip messages, the device identifier and whole random
// numbers. The dialog and tip views register themselves here; until they do,
// the request is logged so that it is not lost silently.

#include <functional>
#include <string>

using NativeDialogCallback = std::function<void(int buttonIndex)>;
using NativeDialogHandler =
    std::function<void(const std::string& title, const std::string& message, const std::string& firstButton,
                       const std::string& secondButton, NativeDialogCallback callback)>;
void setNativeDialogHandler(NativeDialogHandler handler);
// The first button is the cancel button (index 0), the second has index 1.
void showNativeDialog(const std::string& title, const std::string& message, const std::string& firstButton,
                      const std::string& secondButton, NativeDialogCallback callback);

using TipsHandler = std::function<void(const std::string& text)>;
void setTipsHandler(TipsHandler handler);
void displayTipsMsg(const std::string& text);

// A stable identifier of this machine in UUID text form, or "unknownDevice".
std::string getDeviceUniqueId();

// a + floor((b - a + 0.99999) * rand() / 2^31): a whole number from a to b.
float randomIntBetween(int a, int b);

// The device's user-visible name (the host name on Linux), else "iPhone".
std::string getDeviceName();
