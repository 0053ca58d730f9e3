#pragma once

// Questions about the screen and the machine that layouts ask, and the native
// dialog. Sizes are in points. The "device" follows the window: an aspect
// ratio below 1.5 counts as an iPad (the tablet layouts), anything wider as an
// iPhone.

#include "engine/math/Geometry.h"

#include <functional>
#include <string>
#include <vector>

bool isIPad();
bool isIPhone();
// The window in points (the frame size of a headless view); empty without a view.
gx::Rect getMainScreenBounds();
// Drawable pixels per window point (1 headless or without a view).
float getMainScreenScale();
// The host name; "iPad" or "iPhone" when there is none.
std::string getDeviceName();
// A random UUID made once and kept in the writable folder ("device_id").
std::string getDeviceUniqueId();

// 0.9, 1.0, 1.1 or 1.3 by the screen; computed once.
float getUIScale();
// The director's window size in design units.
gx::Size getScreenSize();
// Window size times / divided by the UI scale; computed once.
gx::Size getScreenSizeTimesUIScale();
gx::Size getScreenSizeInUIUnits();
// Window size times the content scale factor (not cached).
gx::Size getScreenSizeInPixels();
// 1 iPad, 2 iPhone; computed once.
int getDeviceType();
// Forgets the answers computed once, so the next questions follow the current
// window (tests that change the device between cases).
void resetDeviceCaches();

// The rules behind the cached answers, for a given screen.
int deviceTypeForBounds(const gx::Size& bounds);
float uiScaleFor(bool iphone, float screenScale, const gx::Size& bounds);

// The texts and button titles of a dialog.
struct NativeDialogInfo {
    std::string title;
    std::string message;
    std::vector<std::string> buttons;
    // The first button is the cancel button (the dialog was given one).
    bool firstIsCancel = false;
};

// An alert with up to two buttons: the cancel button (index 0 when given) and
// the other one (index 1 after a cancel button, else 0). Returns at once;
// onDismiss runs on the main thread with the pressed button's index once the
// dialog is closed. The alert presenter (below) draws it; without one (tests
// of the layers below the popups) the dialog takes the next answer queued by
// queueNativeDialogAnswer; with none it is logged and stays open until one is
// queued. It never answers by itself. Called on the main thread.
void showNativeDialog(const std::string& title, const std::string& message, const std::string& cancelTitle,
                      const std::string& otherTitle, std::function<void(int)> onDismiss);

// Draws a dialog: shows it and returns what takes it off the screen again
// (when it was answered another way); `answer` gets the pressed button's
// index. The start-up sets the game's own popup, drawn with the game's font:
// a system message box shows the game's Chinese texts as garbage.
using AlertPresenter =
    std::function<std::function<void()>(const NativeDialogInfo& dialog, std::function<void(int)> answer)>;
void setAlertPresenter(AlertPresenter presenter);

// Answers the oldest open dialog with the button index (a drawn one leaves
// the screen), or is kept for the next dialog shown: headless tests below the
// program, and the program's tests of flows that only pass a question.
void queueNativeDialogAnswer(int buttonIndex);
// Dialogs still waiting for an answer.
int getOpenNativeDialogCount();
// The texts and button titles of the last dialog shown (for tests and logs).
NativeDialogInfo getLastNativeDialog();
// Forgets open dialogs (a drawn one leaves the screen) and queued answers.
// test-only: a fresh dialog list for each test
void resetNativeDialogs();
