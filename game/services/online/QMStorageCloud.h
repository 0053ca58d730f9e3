#pragma once
// The device's cloud account: the game server's session, the account's user
// id, the bound e-mail, the profile upload time stamps, the account status and
// the latest device time the game has seen. Kept in the account file
// "s_userDataFile" (one line of JSON, deflated). The password is never
// written there: the file keeps the member, always empty, so that older
// readers still find it; the server keeps only the password's digest.

#include "engine/base/Value.h"

#include <ctime>
#include <memory>
#include <string>

class QMStorageCloud {
public:
    static std::shared_ptr<QMStorageCloud> getInstance();
    // Forgets the singleton (the next getInstance reads the file again).
    static void destroyInstance();

    // Writes the account file from the current fields.
    void save();
    // Reads the account file into the fields (missing members as described
    // in the file format); false when there is no file.
    bool load();

    bool hasNoSession() const { return userCloudStatus == 0; }
    bool isNotBound() const { return userCloudStatus < 2; }

    // Moves locaTimegame forward to now; a clock turned back by more than a
    // second leaves it.
    void refreshLocalGameTime();

    // Readers of a downloaded profile: play minutes (at least 1) and level.
    static int getProfileMinutes(const gx::ValueMap& profile);
    static int getProfileLevel(const gx::ValueMap& profile);

    // Hooks the scenes call; nothing to do on this platform.
    void update() {}
    void onEnterBackground() {}

    // The blocked-account guard: false while the server marks the account
    // blocked, which shows the cannot-log-in warning (tag 1002) and pauses.
    bool checkAccountBlocked();
    // The clock guard; see QMStorageCloudChecks.cpp. Without a network it
    // only checks the stored time: a player who plays offline is not told
    // about the network at every start.
    bool checkTimeForGame();
    bool checkTimeOnResume() { return checkTimeForGame(); }
    // Once a day for a bound account: asks the server for the last upload.
    bool checkProfileDaily();

    // The stored local-time text and its reading (the current time when it
    // does not parse or is negative).
    static std::string formatLocalGameTime(time_t t);
    static time_t parseLocalGameTime(const std::string& text);

    std::string sessionToken;
    std::string mineuserid;
    std::string bindUserId;
    std::string lastUploadTs;
    std::string severUploadTs;
    std::string accessToken;
    std::string accountEmail;
    std::string password; // in memory only
    int32_t userCloudStatus = 0;
    std::string locaTimegame;
    std::string profileLastTSTime;
    std::string nickname;
    bool boundToExisting = false;
    bool profileCheckedThisRun = false;
};
