#pragma once

// The addresses and secrets the online services outside the game-server
// client read: the leaderboard and download servers, the leaderboard salt and
// the key of the Game Center queue file. The settings loader fills this record
// at start-up; every field keeps its default until then (empty address =
// that service is unused).

#include <string>

struct OnlineServiceSettings {
    // Base address of the game server; empty: no game server, the game is offline.
    std::string gameServerUrl;
    // Base address of the leaderboard server ("/leaderboard", "/version" follow).
    std::string leaderboardUrl;
    // Base address of the download server (the advertising limits file).
    std::string downloadUrl;
    // Shared with the leaderboard server, which recognises the game's submissions by it.
    std::string leaderboardSalt;
    // 16 letters and digits; the queue file's AES-256 key is these bytes and 16 zero bytes.
    std::string queueFileKey;

    OnlineServiceSettings();
};

// The compiled defaults of the two secrets.
extern const char* const kDefaultLeaderboardSalt;
extern const char* const kDefaultQueueFileKey;

OnlineServiceSettings& onlineServiceSettings();
// Back to the defaults (tests).
void resetOnlineServiceSettings();

// The reachability of the internet connection: 1 Wi-Fi, 2 cellular, anything
// else none. This platform answers 1 while a game server is set, else 0.
int networkReachabilityStatus();
