#pragma once

// The one place where the online services join the shell. The launch, the
// life-cycle calls, the loading scene and the main menu call these hooks at
// the moments the game talks to its server, the store, the advertising and
// Game Center; the online code sets them when it starts. Until a hook is set
// its step does nothing: no session, no account, no advertising.

#include <functional>
#include <memory>
#include <string>

class PopupController;

struct ShellOnlineHooks {
    // Launch: starts the game-server session by the cloud status.
    std::function<void()> startServerSession;
    // Launch, after the first scene: the analytics service with a channel
    // name and the player's level.
    std::function<void(const std::string& channel, int playerLevel)> startAnalyticsSession;
    // Game Center achievements queued while offline (background, scene switch).
    std::function<void()> reportQueuedAchievements;
    // The interstitial-advertising session (becoming active, foreground).
    std::function<void()> restartInterstitialSession;
    // The device-clock check after a return to the foreground.
    std::function<void()> checkTimeOnResume;
    // The device-clock check when the menu's play button has arrived.
    std::function<void()> checkTimeForGame;
    // The store's product list, before the kiosk or the homeland loads.
    std::function<void()> requestStoreProducts;
    // Once per run, at the first main menu: store, purchases, advertising.
    std::function<void()> startMenuServices;
    // The main menu's server notices (they arrive as "EVENT_Popupannouncement").
    std::function<void()> requestNotices;
    // The play button: a pending new-account request and the store's pending
    // server orders.
    std::function<void()> beforePlay;
    // The account's cloud status: 0 no session, 1 not bound, 2 bound; 0 unset.
    std::function<int()> cloudStatus;
    // The bound account's e-mail address (the settings panel's account caption).
    std::function<std::string()> accountEmail;
    // The account and cloud-save popup, built but not opened: the caller owns
    // it, adds it and opens it through the popup base. Unset: the account
    // buttons show disabled.
    std::function<std::shared_ptr<PopupController>()> createAccountPopup;
    // The server-notice popup (after "EVENT_Popupannouncement"), as above;
    // unset: none.
    std::function<std::shared_ptr<PopupController>()> createNoticePopup;
    // The once-a-day profile check after the notice popup has closed.
    std::function<void()> checkProfileDaily;
    // The server's profile time-stamp request; the callback gets the error
    // code (0 success) and the message.
    std::function<void(std::function<void(int code, const std::string& message)>)> requestProfileLastTs;
};

ShellOnlineHooks& shellOnlineHooks();
