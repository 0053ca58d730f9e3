#pragma once

// The small popup that offers a rewarded video for one area's droid search.
// A watched video posts "DROID_WATCHED_VIDEO_4" with the area and closes the
// popup; the world map grants the reward. The popup also closes by itself
// once the area's video offer ends.

#include "game/ui/widgets/PopupController.h"

#include <memory>

class PopupWatchVideo : public PopupController {
public:
    static constexpr int kPopupType = 4;
    static constexpr int kWatchButtonId = 1;

    static std::shared_ptr<PopupWatchVideo> create(int area);
    bool init() override;
    void update(float dt) override;
    void buttonClicked(int buttonId) override;
    // The completion of the video service: a watched video grants the reward.
    void videoFinished(bool watched);
    int getArea() const { return _area; }
    // not called in play: the world map reads the area from the event's user data
    static int watchedVideoArea();

private:
    std::shared_ptr<ButtonGraphics> _watchButton;
    int _area = 0;
};
