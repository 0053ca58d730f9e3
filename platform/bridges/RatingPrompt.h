#pragma once

// The store-rating prompt. This platform has no rating package: asking for
// the prompt is logged and nothing is shown, so nothing pauses. The package's
// answers, when a package is there, pause the game while the prompt shows.

class RatingPromptDelegate {
public:
    static RatingPromptDelegate* getInstance();
    void initSDK();
    void myshowRatingAlert();

    // The rating package's callbacks.
    void didDisplayAlert();
    void didDeclineToRate();
    void didOptToRate();
    void didOptToRemindLater();
};

// Asks for the prompt now (the kiosk does, when one of its popups closed).
void showRatingPrompt();
