/*
 * Routes dialog and tip requests to whichever handler is installed, and answers a few questions
 * about the machine. Each handler sits in a function-local static that starts empty, so a request
 * made before its setter runs goes to the log, and a later setter call replaces the earlier
 * handler.
 */
#include "game/app/ShellServices.h"

#include "engine/base/Log.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace {

// Built on first use, so a setter called during another unit's static initialisation still finds a
// constructed slot.
NativeDialogHandler& dialogHandler() {
    static NativeDialogHandler h;
    return h;
}

TipsHandler& tipsHandler() {
    static TipsHandler h;
    return h;
}

} // namespace

void setNativeDialogHandler(NativeDialogHandler handler) {
    dialogHandler() = std::move(handler);
}

void showNativeDialog(const std::string& title, const std::string& message, const std::string& firstButton,
                      const std::string& secondButton, NativeDialogCallback callback) {
    if (dialogHandler()) {
        dialogHandler()(title, message, firstButton, secondButton, std::move(callback));
        return;
    }
    // The callback is not called on this path, so a caller cannot count on an answer.
    gx::logAt(gx::LogLevel::Warning, "dialog: %s: %s", title.c_str(), message.c_str());
}

void setTipsHandler(TipsHandler handler) {
    tipsHandler() = std::move(handler);
}

void displayTipsMsg(const std::string& text) {
    if (tipsHandler()) {
        tipsHandler()(text);
        return;
    }
    gx::log("tip: %s", text.c_str());
}

std::string getDeviceUniqueId() {
    // The machine id (32 hex digits) in the 8-4-4-4-12 form of a vendor id.
    static const std::string id = [] {
        for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
            std::ifstream in(path);
            std::string hex;
            if (!(in >> hex) || hex.size() != 32) continue;
            std::string uuid;
            for (size_t i = 0; i < hex.size(); ++i) {
                if (!std::isxdigit(static_cast<unsigned char>(hex[i]))) break;
                if (i == 8 || i == 12 || i == 16 || i == 20) uuid += '-';
                uuid += static_cast<char>(std::toupper(static_cast<unsigned char>(hex[i])));
            }
            // 32 digits and 4 dashes make 36 characters; a character that is not hex ends the loop
            // early, leaves the text shorter and sends the search on to the next path.
            if (uuid.size() == 36) return uuid;
        }
        return std::string("unknownDevice");
    }();
    return id;
}

float randomIntBetween(int a, int b) {
    // Dividing by 2^31 keeps r below 1 where RAND_MAX is 2^31 - 1, as with glibc. From 1 to 3, r =
    // 0.5 gives floor(1.499995) = 1 and so 2.
    const double r = static_cast<double>(std::rand()) / 2147483648.0;
    return static_cast<float>(a + std::floor((b - a + 0.99999) * r));
}

std::string getDeviceName() {
    // The zeroed buffer and the size less one keep a terminator even when the host name is cut
    // short.
    char name[256] = {};
    if (gethostname(name, sizeof(name) - 1) == 0 && name[0] != '\0') return name;
    return "iPhone";
}
