/*
 * Holds one process-wide settings record, built on first use, from which the network status is
 * also derived.
 */
#include "game/online/OnlineServiceSettings.h"

const char* const kDefaultLeaderboardSalt = "q8Vt2LmZr6XwN4kJc7HpB3sYf9GdE5aU";
const char* const kDefaultQueueFileKey = "Zh7QmW2pX9kT4vRc";

OnlineServiceSettings::OnlineServiceSettings()
    : leaderboardSalt(kDefaultLeaderboardSalt), queueFileKey(kDefaultQueueFileKey) {}

OnlineServiceSettings& onlineServiceSettings() {
    static OnlineServiceSettings settings;
    return settings;
}

// Assigns into the same record, so references taken earlier stay valid and see the defaults.
void resetOnlineServiceSettings() {
    onlineServiceSettings() = OnlineServiceSettings();
}

int networkReachabilityStatus() {
    return onlineServiceSettings().gameServerUrl.empty() ? 0 : 1;
}
