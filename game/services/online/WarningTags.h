#pragma once
// The blocking warnings that stand on the running scene under fixed tags; at
// most one of each exists, since every check looks for its tag first.

#include "game/services/online/OnlineHooks.h"

#include <string>

namespace online {

constexpr int kClockWarningTag = 1001;
constexpr int kBlockedWarningTag = 1002;

// Whether the running scene shows the warning (false without a scene).
bool hasWarning(int tag);
// Adds the warning at the centre of the screen with z order = tag; with
// pause the external-view pause reason is set. Nothing when it is already
// shown or no scene runs.
void showWarning(int tag, WarningKind kind, const std::string& text, bool pause);
// Removes the warning; when no blocking warning remains, the external-view
// pause reason that the warnings set is cleared.
void removeWarning(int tag);

} // namespace online
