/*
 * Holds one replaceable handler for dialogs and one for tips, each a static inside its accessor
 * and built on first use. A tip goes to the handler when one is set, otherwise to the tip display
 * of TextContainer; setting an empty function brings that back.
 */
#include "game/core/shell/ShellServices.h"

#include "engine/base/Log.h"
#include "game/core/shell/TextContainer.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

NativeDialogHandler& nativeDialogHandler() {
    static NativeDialogHandler h;
    return h;
}

namespace {

TipsHandler& tipsHandler() {
    static TipsHandler h;
    return h;
}

} // namespace

void setNativeDialogHandler(NativeDialogHandler handler) {
    nativeDialogHandler() = std::move(handler);
}

void setTipsHandler(TipsHandler handler) {
    tipsHandler() = std::move(handler);
}

void displayTipsMsg(const std::string& text) {
    if (tipsHandler()) {
        tipsHandler()(text);
        return;
    }
    showTipMessage(text);
}

void displayTipsMsgAt(const std::string& text, const gx::Vec2& start) {
    if (tipsHandler()) {
        tipsHandler()(text);
        return;
    }
    showTipMessageAt(text, start);
}
