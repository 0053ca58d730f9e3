#pragma once

// Local notifications. On this platform they are written to
// "notifications.json" in the data folder (fire time, body, action, sound,
// repeat, badge); nothing delivers them. Cancelling empties the file.

#include <functional>
#include <string>

// What the background step needs to know about the game.
struct NotificationInputs {
    // The one-time flag "jjdibdsf6" is set.
    bool zombiesFoundFlag = false;
    // The debug switch that sends the zombies-found notice after 15 s.
    bool notificationsIgnoreFlag = false;
    // Seconds until the last running droid search ends; 0 when none runs.
    int droidSearchSecondsLeft = 0;
    bool challengeRunning = false;
    int challengeSecondsLeft = 0;
};
// The game data and the debug switches plug in here at start-up; without a
// source every input is as above.
void setNotificationInputsSource(std::function<NotificationInputs()> source);

// The path of the notifications file.
std::string getNotificationsFilePath();
void registerForNotifications();
// repeat 1: weekly; anything else: once.
void scheduleLocalNotification(unsigned delaySeconds, const std::string& body, const std::string& action,
                               const std::string& sound, int repeat);
void cancelAllLocalNotifications();
// The background step: nothing when notifications are off in the settings.
void scheduleLocalNotifications();
void scheduleLocalNotifications(const NotificationInputs& inputs);
