/*
 * Turns several independent pause reasons into one paused state. Every public call changes its own
 * flags and then runs updatePauseState, which touches the sounds and the director only when the
 * combined state flips. With an interstitial up when the app goes inactive, closing the
 * interstitial resumes nothing until the app is active again.
 */
#include "game/core/shell/PauseManager.h"

#include "engine/scene/Director.h"
#include "game/core/shell/Allocators.h"
#include "game/core/shell/SoundPlayer.h"

std::shared_ptr<PauseManager> PauseManager::getInstance() {
    static std::shared_ptr<PauseManager> instance;
    if (!instance) instance = qm_managed_allocator<PauseManager>::make();
    return instance;
}

void PauseManager::pauseForInterstitial() {
    _interstitialShown = true;
    updatePauseState();
}

void PauseManager::resumeFromInterstitial() {
    _interstitialShown = false;
    updatePauseState();
}

void PauseManager::pauseForExternalView() {
    _externalViewShown = true;
    updatePauseState();
}

void PauseManager::resumeFromExternalView() {
    _externalViewShown = false;
    updatePauseState();
}

void PauseManager::pauseForInactiveApp() {
    _applicationInactive = true;
    updatePauseState();
}

void PauseManager::resumeFromInactiveApp() {
    _applicationInactive = false;
    updatePauseState();
}

void PauseManager::pauseForVideoAd() {
    _videoAdRequested = true;
    updatePauseState();
}

// Both flags change before the update, so the pause passes from request to playback without a
// moment of resuming.
void PauseManager::videoAdStarted() {
    _videoAdPlaying = true;
    _videoAdRequested = false;
    updatePauseState();
}

// Clearing the request too lets a video that never started release the game.
void PauseManager::videoAdFinished() {
    _videoAdPlaying = false;
    _videoAdRequested = false;
    updatePauseState();
}

void PauseManager::updatePauseState() {
    const bool anyReason =
        _interstitialShown || _videoAdPlaying || _externalViewShown || _applicationInactive || _videoAdRequested;
    if (anyReason) {
        if (_paused) return;
        _paused = true;
        // Sounds stop before the director; on the way back the director comes first.
        SoundPlayer::getInstance()->setAllPaused(true);
        gx::Director::getInstance()->pause();
    } else if (_paused) {
        _paused = false;
        gx::Director::getInstance()->resume();
        SoundPlayer::getInstance()->setAllPaused(false);
    }
}
