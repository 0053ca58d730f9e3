/*
 * Logs each request for a rating prompt and turns the rating package's callbacks into a pause and
 * a resume of the game. The request itself pauses nothing: the pause comes with didDisplayAlert,
 * and each of the three answers ends it.
 */
#include "platform/bridges/RatingPrompt.h"

#include "engine/base/Log.h"
#include "game/core/shell/PauseManager.h"

RatingPromptDelegate* RatingPromptDelegate::getInstance() {
    // The lambda runs on the first call, so initSDK is done before a caller gets the delegate.
    // initSDK must not call getInstance itself, which would re-enter this initialisation.
    static RatingPromptDelegate* instance = [] {
        auto* created = new RatingPromptDelegate();
        created->initSDK();
        return created;
    }();
    return instance;
}

void RatingPromptDelegate::initSDK() {
    gx::logAt(gx::LogLevel::Debug, "rating: no rating package on this platform; prompts are logged only");
}

void RatingPromptDelegate::myshowRatingAlert() {
    gx::logAt(gx::LogLevel::Debug, "rating: would ask the player to rate the game now");
}

void RatingPromptDelegate::didDisplayAlert() {
    PauseManager::getInstance()->pauseForExternalView();
}

void RatingPromptDelegate::didDeclineToRate() {
    PauseManager::getInstance()->resumeFromExternalView();
}

void RatingPromptDelegate::didOptToRate() {
    PauseManager::getInstance()->resumeFromExternalView();
}

void RatingPromptDelegate::didOptToRemindLater() {
    PauseManager::getInstance()->resumeFromExternalView();
}

void showRatingPrompt() {
    RatingPromptDelegate::getInstance()->myshowRatingAlert();
}
