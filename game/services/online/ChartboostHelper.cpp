/*
 * Answers the game's questions about interstitial ads and the network on a platform that has no
 * ads to show. ChartboostHelper forwards calls to the single ChanceAdDelegate, which checks the
 * debug switch, tracks the session and pauses or resumes through PauseManager. A show request
 * pauses the game and at once reports a failed load, which resumes it. Two flags record the
 * session: the helper's says that one was asked for, the delegate's that it was started for the
 * run.
 */
#include "game/services/online/ChartboostHelper.h"

#include "engine/base/Log.h"
#include "game/core/shell/DebugVariables.h"
#include "game/core/shell/PauseManager.h"
#include "game/services/online/OnlineSettings.h"

namespace {

// The interstitial service's publisher id (its configuration, not a secret).
const char* const kPublisherId = "905218374-4A1C3E-8B2D-77F0-5E9A13C60";

bool interstitialsDisabled() {
    return DebugVariables::getInstance()->interstitialAdsDisabled;
}

// Shared by the whole process and separate from ChartboostHelper's own flag. Resetting one does
// not reset the other.
bool s_sessionStarted = false;

} // namespace

// Tells only whether a server address is configured; no connection is tried, so 1 does not mean
// the server can be reached.
int networkReachabilityStatus() {
    return OnlineSettings::get().gameServer.empty() ? 0 : 1;
}

ChanceAdDelegate* ChanceAdDelegate::getInstance() {
    static ChanceAdDelegate instance;
    return &instance;
}

bool ChanceAdDelegate::isSessionStarted() {
    return s_sessionStarted;
}

void ChanceAdDelegate::resetSession() {
    s_sessionStarted = false;
}

void ChanceAdDelegate::startNewSession() {
    // In a release build the flag set below makes later calls return here, which makes repeated
    // restarts harmless.
    if (interstitialsDisabled() || s_sessionStarted) return;
    gx::logAt(gx::LogLevel::Debug, "interstitials: session for publisher %s (no interstitial service here)",
              kPublisherId);
    // A test build starts the session again on every call.
    if (DebugVariables::getInstance()->releaseBuild) s_sessionStarted = true;
}

bool ChanceAdDelegate::hasAdOnMoreGames() {
    // No interstitial service: there is never an ad to show.
    return false;
}

// Builds on hasAdOnMoreGames, so while that answers false this does too, whatever the network
// status.
bool ChanceAdDelegate::hasAdOnWorldMap() {
    if (interstitialsDisabled()) return false;
    return networkReachabilityStatus() == 1 && hasAdOnMoreGames();
}

// Unlike the ad queries, this ignores the debug switch, so the network test still works with ads
// disabled.
bool ChanceAdDelegate::checHasNetwork() {
    const int status = networkReachabilityStatus();
    return status == 1 || status == 2;
}

void ChanceAdDelegate::showAdOnMoreGames() {
    showInterstitial("more games");
}

void ChanceAdDelegate::showAdOnWorldMap() {
    showInterstitial("world map");
}

// The pause and the failure report belong together: the failure handler is what resumes the game.
// Taking out that call would leave the interstitial pause reason set.
void ChanceAdDelegate::showInterstitial(const char* location) {
    pauseGame();
    // What the service answers when it has nothing loaded.
    didFailToLoadInterstitial(std::string("no interstitial for ") + location);
}

void ChanceAdDelegate::pauseGame() {
    if (interstitialsDisabled()) return;
    PauseManager::getInstance()->pauseForInterstitial();
}

// Tests the same switch as pauseGame, so with ads disabled neither half of the pair touches
// PauseManager.
void ChanceAdDelegate::resumeGame() {
    if (interstitialsDisabled()) return;
    PauseManager::getInstance()->resumeFromInterstitial();
}

void ChanceAdDelegate::didLoadInterstitial() {
    gx::logAt(gx::LogLevel::Debug, "----------%s", "didLoadInterstitial");
}

// Resumes before logging, since no dismissal will follow an ad that never loaded.
void ChanceAdDelegate::didFailToLoadInterstitial(const std::string& error) {
    resumeGame();
    gx::logAt(gx::LogLevel::Debug, "----------%s\xEF\xBC\x88%s\xEF\xBC\x89", "didFailToLoadInterstitial",
              error.c_str());
}

// Only logs: the game was paused when the ad was requested and stays so until
// didDismissInterstitial.
void ChanceAdDelegate::didShowInterstitial() {
    gx::logAt(gx::LogLevel::Debug, "----------%s", "didShowInterstitial");
}

void ChanceAdDelegate::didDismissInterstitial() {
    resumeGame();
    gx::logAt(gx::LogLevel::Debug, "----------%s", "didDismissInterstitial");
}

void ChanceAdDelegate::didClickInterstitial() {
    gx::logAt(gx::LogLevel::Debug, "----------%s", "didClickInterstitial");
}

std::shared_ptr<ChartboostHelper> ChartboostHelper::getInstance() {
    static const std::shared_ptr<ChartboostHelper> instance = std::make_shared<ChartboostHelper>();
    return instance;
}

// With ads disabled the flag stays false, so a later restartSession does nothing either.
void ChartboostHelper::startSession() {
    if (interstitialsDisabled()) return;
    _sessionStarted = true;
    ChanceAdDelegate::getInstance()->startNewSession();
}

// Has an effect only after startSession got past the switch. The delegate then decides whether a
// new session really begins.
void ChartboostHelper::restartSession() {
    if (_sessionStarted) ChanceAdDelegate::getInstance()->startNewSession();
}

bool ChartboostHelper::hasAdOnMoreGames() {
    return ChanceAdDelegate::getInstance()->hasAdOnMoreGames();
}

// Does not ask hasAdOnMoreGames first; a call with no ad ready goes through the pause and resume
// of a failed load.
void ChartboostHelper::showAdOnMoreGames() {
    ChanceAdDelegate::getInstance()->showAdOnMoreGames();
}

bool ChartboostHelper::hasAdOnWorldMap() {
    return ChanceAdDelegate::getInstance()->hasAdOnWorldMap();
}

void ChartboostHelper::showAdOnWorldMap() {
    ChanceAdDelegate::getInstance()->showAdOnWorldMap();
}

bool ChartboostHelper::hasNetwork() {
    return ChanceAdDelegate::getInstance()->checHasNetwork();
}
