#pragma once
// The online settings: "online.json" in the data folder. Three base
// addresses (game server, leaderboard server, download server; empty = not
// used), the leaderboard salt and the Game Center queue key (defaults: the
// compiled values), the analytics log file and the store's bundle prefix (the
// reverse-domain text in front of every store product id). Addresses must be https, or
// http to the loopback host; any other address is refused (logged) and left
// empty. The program's --game-server option wins over the file's game server.
//
// {"gameServer": "http://127.0.0.1:8080/", "leaderboardServer": "", "downloadServer": "",
//  "leaderboardSalt": "...", "queueKey": "...", "analyticsLogFile": "analytics.jsonl",
//  "transferTimeLimit": 30, "storeBundlePrefix": "com.quillmoor.zombiehunt"}

#include <string>

struct OnlineSettings {
    static const char* const kFileName;               // "online.json"
    static const char* const kDefaultLeaderboardSalt; // the server's default
    static const char* const kDefaultQueueKey;        // 16 characters
    static const char* const kDefaultStoreBundlePrefix;

    std::string gameServer; // ends with "/" when set
    std::string leaderboardServer;
    std::string downloadServer;
    std::string leaderboardSalt = kDefaultLeaderboardSalt;
    std::string queueKey = kDefaultQueueKey;
    std::string analyticsLog;
    // Letters, digits, '.', '-' and '_' only; anything else keeps the default.
    std::string storeBundlePrefix = kDefaultStoreBundlePrefix;
    // Seconds one exchange with a server may take in all ("transferTimeLimit",
    // 1 to 600): a server that trickles its reply gives up its place then.
    static constexpr int kDefaultTransferTimeLimit = 30;
    int transferTimeLimit = kDefaultTransferTimeLimit;

    // The settings in use: read from the data folder on first use.
    static OnlineSettings& get();
    // Reads the file again on the next get (tests, a changed data folder).
    static void reload();
    // Replaces the settings in use (tests).
    static void set(const OnlineSettings& settings);
    // The --game-server address; an empty text removes the override.
    static void setGameServerOverride(const std::string& url);

    // Reads a settings file; false with a reason when it exists but is not a
    // JSON object. A missing file gives the defaults and true. Refused
    // addresses are left empty and listed in warnings.
    static bool readFile(const std::string& path, OnlineSettings& out, std::string& error);
    // https anywhere, http only to 127.0.0.1, ::1 or localhost.
    static bool isAllowedAddress(const std::string& url);
    // A base address with one trailing "/" (empty stays empty).
    static std::string withTrailingSlash(const std::string& url);
};
