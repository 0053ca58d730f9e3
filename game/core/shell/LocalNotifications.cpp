/*
 * Keeps the planned notices as a JSON array in a file in the writable folder. Scheduling one
 * notice reads the whole list, appends an entry and writes the list back. The planner, when
 * notifications are enabled, first empties the list and then adds the notices that the given
 * inputs call for, so running it again replaces the plan instead of piling up duplicates. Inputs
 * come from the caller or from the registered source.
 */
#include "game/core/shell/LocalNotifications.h"

#include "engine/base/Log.h"
#include "engine/system/Device.h"
#include "game/core/shell/Device.h"
#include "game/core/shell/GameSettings.h"
#include "game/core/shell/TextManager.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <algorithm>
#include <fstream>

namespace {

constexpr unsigned kFastZombiesFoundDelay = 15;
constexpr unsigned kNoSearchDelay = 900;
constexpr int kSearchMargin = 60;
constexpr unsigned kReminderDelay = 86400;
constexpr int kChallengeMinimumLeft = 600;
constexpr int kChallengeLead = 900;
constexpr int kChallengeMinimumDelay = 120;
const char* const kIPadSound = "zombies_found_01_notification.wav";
const char* const kChallengeEndingText = "每日任务就要结束啦！快来挑战吧，让僵尸们知道你的厉害！";

std::function<NotificationInputs()>& inputsSource() {
    static std::function<NotificationInputs()> source;
    return source;
}

nlohmann::json readScheduled(const std::string& path) {
    std::ifstream in(path);
    // A file that cannot be opened counts as an empty list without a warning, as before the first
    // notice.
    if (!in) return nlohmann::json::array();
    // With exceptions turned off, bad JSON yields a discarded value, which is not an array and so
    // takes the warning path below.
    nlohmann::json list = nlohmann::json::parse(in, nullptr, false);
    if (!list.is_array()) {
        gx::logAt(gx::LogLevel::Warning, "notifications: %s is damaged, starting a new list", path.c_str());
        return nlohmann::json::array();
    }
    return list;
}

bool writeScheduled(const std::string& path, const nlohmann::json& list) {
    // Written beside and renamed, so a crash never leaves half a file.
    const std::string temporary = path + ".tmp";
    {
        // The inner block closes the stream, and so flushes it, before the file is renamed.
        std::ofstream out(temporary, std::ios::trunc);
        // The replace handler swaps invalid UTF-8 for a substitute character; the default handler
        // would throw.
        if (!(out << list.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n')) return false;
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

} // namespace

void setNotificationInputsSource(std::function<NotificationInputs()> source) {
    inputsSource() = std::move(source);
}

std::string getNotificationsFilePath() {
    const std::string folder = gx::Device::getWritableFolder();
    // The name is joined without a separator, so the folder has to end in one. An empty result
    // tells callers that there is nowhere to write.
    return folder.empty() ? std::string() : folder + "notifications.json";
}

void registerForNotifications() {
    gx::logAt(gx::LogLevel::Debug, "notifications: scheduled notices are written to %s",
              getNotificationsFilePath().c_str());
}

void scheduleLocalNotification(unsigned delaySeconds, const std::string& body, const std::string& action,
                               const std::string& sound, int repeat) {
    const std::string path = getNotificationsFilePath();
    if (path.empty()) {
        gx::logAt(gx::LogLevel::Warning, "notifications: no data folder, \"%s\" not scheduled", body.c_str());
        return;
    }
    // Wall-clock seconds since the epoch, so the stored fire time keeps its meaning after a
    // restart.
    const double now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    nlohmann::json entry;
    entry["fireTime"] = now + delaySeconds;
    entry["delay"] = delaySeconds;
    entry["body"] = body;
    // Empty action and sound are left out of the entry rather than written as empty strings.
    if (!action.empty()) entry["action"] = action;
    if (!sound.empty()) entry["sound"] = sound;
    // Only 1 means weekly; other values give a single notice.
    entry["repeat"] = repeat == 1 ? "weekly" : "none";
    entry["badge"] = 1;
    nlohmann::json list = readScheduled(path);
    list.push_back(entry);
    if (!writeScheduled(path, list)) gx::logAt(gx::LogLevel::Warning, "notifications: cannot write %s", path.c_str());
}

void cancelAllLocalNotifications() {
    const std::string path = getNotificationsFilePath();
    if (path.empty()) return;
    if (!writeScheduled(path, nlohmann::json::array()))
        gx::logAt(gx::LogLevel::Warning, "notifications: cannot empty %s", path.c_str());
}

void scheduleLocalNotifications() {
    // With no source registered, the default-built inputs are used.
    scheduleLocalNotifications(inputsSource() ? inputsSource()() : NotificationInputs{});
}

void scheduleLocalNotifications(const NotificationInputs& inputs) {
    if (!GameSettings::getInstance()->isNotificationsEnabled()) return;
    // Emptying must come before the first scheduling call, since each call appends to what the
    // file holds.
    cancelAllLocalNotifications();
    const std::string sound = getDeviceType() == 1 ? kIPadSound : "";
    auto texts = TextManager::getInstance();

    if (inputs.zombiesFoundFlag || inputs.notificationsIgnoreFlag) {
        unsigned delay = kNoSearchDelay;
        // The ignore flag wins over a running search and gives 15 s. Otherwise 300 s of search
        // left gives 360, a minute after it ends, and no search time gives 900.
        if (inputs.notificationsIgnoreFlag)
            delay = kFastZombiesFoundDelay;
        else if (inputs.droidSearchSecondsLeft > 0)
            delay = static_cast<unsigned>(inputs.droidSearchSecondsLeft + kSearchMargin);
        scheduleLocalNotification(delay, texts->getText("TEXT_NOTIFICATION_ZOMBIES_FOUND"),
                                  texts->isChinese() ? "catch" : "", sound, 0);
    }

    // Does not depend on the inputs: first due after a day, and marked weekly by the final 1.
    scheduleLocalNotification(kReminderDelay, texts->getText("TEXT_NOTIFICATION_REMINDER"), "", sound, 1);

    if (texts->isChinese() && inputs.challengeRunning && inputs.challengeSecondsLeft > kChallengeMinimumLeft) {
        // With 3600 s left the notice comes after 2700, 900 before the end. With 1000 left the
        // difference is only 100 and is raised to 120. As more than 600 must be left, the notice
        // still comes over 480 s before the end.
        const int delay = std::max(inputs.challengeSecondsLeft - kChallengeLead, kChallengeMinimumDelay);
        scheduleLocalNotification(static_cast<unsigned>(delay), kChallengeEndingText, "", sound, 0);
    }
}
