#pragma once

// The reasons the game is frozen. Each source sets and clears only its own
// reason; while any is set the director and every sound are paused, and they
// resume when the last one clears.

#include <memory>

class PauseManager {
public:
    static std::shared_ptr<PauseManager> getInstance();

    bool isPaused() const { return _paused; }

    void pauseForInterstitial();
    void resumeFromInterstitial();
    void pauseForExternalView();
    void resumeFromExternalView();
    void pauseForInactiveApp();
    void resumeFromInactiveApp();
    void pauseForVideoAd();
    void videoAdStarted();
    void videoAdFinished();

protected:
    PauseManager() = default;

private:
    void updatePauseState();

    bool _interstitialShown = false;
    bool _externalViewShown = false;
    bool _applicationInactive = false;
    bool _videoAdPlaying = false;
    bool _paused = false;
    bool _videoAdRequested = false;
};
