// The guards of the cloud account: the blocked account, the device clock and
// the once-a-day profile check.

#include "game/services/online/QMStorageCloud.h"

#include "game/core/shell/Clock.h"
#include "game/services/online/GameDataNew.h"
#include "game/services/online/NetDataMgr.h"
#include "game/services/online/OnlineHooks.h"
#include "game/services/online/WarningTags.h"

#include <cmath>
#include <ctime>

// True means play may go on: the account is not blocked, or no account record is loaded. Passing
// also takes down a blocked warning left from an earlier check.
bool QMStorageCloud::checkAccountBlocked() {
    const auto account = GameDataNew::getInstance()->accountData;
    const bool blocked = account && account->invalid_flg == "10";
    if (!blocked) {
        online::removeWarning(online::kBlockedWarningTag);
        return true;
    }
    online::showWarning(online::kBlockedWarningTag, online::WarningKind::CannotLogin, mineuserid, true);
    return false;
}

namespace {

time_t currentTime() {
    return static_cast<time_t>(std::floor(getCurrentTime()));
}

// Setting tm_isdst to -1 lets mktime work out whether daylight saving applies at midnight, which
// can differ from the hour of t on a changeover day.
time_t qMStorageCloudChecksLocalMidnight(time_t t) {
    tm local{};
    localtime_r(&t, &local);
    local.tm_hour = local.tm_min = local.tm_sec = 0;
    local.tm_isdst = -1;
    return mktime(&local);
}

} // namespace

// True does not mean the clock is right: a blocked account, a working network and a clock warning
// all return it. False is left for offline play with no complaint about the clock, which includes
// an empty saved time.
bool QMStorageCloud::checkTimeForGame() {
    refreshLocalGameTime();
    if (!checkAccountBlocked()) return true;
    if (online::hasNetwork()) {
        if (userCloudStatus > 0) NetDataMgr::getInstance()->requestSysTime();
        return true;
    }
    if (!locaTimegame.empty()) {
        const time_t seen = parseLocalGameTime(locaTimegame);
        const long long d = static_cast<long long>(currentTime()) - static_cast<long long>(seen);
        // A clock behind the saved time by up to a day is tolerated: d = -86400 passes and d =
        // -86401 warns.
        if (d <= -86401) {
            if (online::hasWarning(online::kClockWarningTag)) return true;
            tm local{};
            localtime_r(&seen, &local);
            char text[64];
            strftime(text, sizeof(text), "%Y年%m月%d日%H时%M分", &local);
            online::showWarning(online::kClockWarningTag, online::WarningKind::LocalTime, text, true);
            return true;
        }
        online::removeWarning(online::kClockWarningTag);
    }
    // Offline play goes on quietly: the player hears of the network when
    // asking for something that needs it, from the request that could not
    // go out (NetDataMgr::kNoNetworkText).
    return false;
}

bool QMStorageCloud::checkProfileDaily() {
    if (userCloudStatus != 2 || profileCheckedThisRun) return false;
    const time_t today = qMStorageCloudChecksLocalMidnight(currentTime());
    if (!profileLastTSTime.empty()) {
        tm day{};
        const char* end = strptime(profileLastTSTime.c_str(), "%Y%m%d", &day);
        // The whole text must be consumed, so a stored day with trailing characters counts as
        // unreadable and the check runs again.
        if (end && !*end) {
            day.tm_isdst = -1;
            if (mktime(&day) == today) return false;
        }
    }
    tm local{};
    localtime_r(&today, &local);
    char text[16];
    strftime(text, sizeof(text), "%Y%m%d", &local);
    // The day is stored before the request goes out and the reply handler does nothing, so a
    // failed reply still uses up today's check.
    profileLastTSTime = text;
    save();
    NetDataMgr::getInstance()->requestProfileLastTs([](const ErrorNetMsg&) {});
    profileCheckedThisRun = true;
    return true;
}
