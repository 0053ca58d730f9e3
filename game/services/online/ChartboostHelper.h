#pragma once

// Interstitial advertising and the network test. `ChanceAdDelegate` is the
// delegate of the interstitial service; `ChartboostHelper` is what the rest of
// the game calls. This platform has no interstitial service: no ad is ever
// reported, and asking to show one ends at once as a failed load (which
// resumes the game), so nothing stays paused.

#include <memory>
#include <string>

// The reachability of the internet connection: 1 Wi-Fi, 2 cellular, anything
// else none. This platform answers 1 while a game server is set, else 0.
int networkReachabilityStatus();

class ChanceAdDelegate {
public:
    static ChanceAdDelegate* getInstance();

    // Starts the service once per run (again on every call in a test build).
    void startNewSession();
    bool hasAdOnMoreGames();
    // Only over Wi-Fi.
    bool hasAdOnWorldMap();
    // Wi-Fi or cellular.
    bool checHasNetwork();
    void showAdOnMoreGames();
    void showAdOnWorldMap();
    // Sets or clears the interstitial pause reason (nothing while ads are disabled).
    void pauseGame();
    void resumeGame();

    // The service's delegate calls.
    void didLoadInterstitial();
    void didFailToLoadInterstitial(const std::string& error);
    void didShowInterstitial();
    void didDismissInterstitial();
    void didClickInterstitial();

    // Whether the session was started in this run; the reset is for tests.
    static bool isSessionStarted();
    // test-only: a fresh ad session for each test
    static void resetSession();

private:
    void showInterstitial(const char* location);
};

class ChartboostHelper {
public:
    static std::shared_ptr<ChartboostHelper> getInstance();

    void startSession();
    void restartSession();
    bool hasAdOnMoreGames();
    void showAdOnMoreGames();
    bool hasAdOnWorldMap();
    void showAdOnWorldMap();
    bool hasNetwork();

    bool isSessionStarted() const { return _sessionStarted; }
    // Forgets the session (tests).
    void resetSession() { _sessionStarted = false; }

private:
    bool _sessionStarted = false;
};
