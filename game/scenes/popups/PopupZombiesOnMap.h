#pragma once

// The world map's free-zombies offer: a few zombies of the area for a watched
// rewarded video. While no video may be shown the watch button stays grey
// with a spinning loader (the availability is asked again every 30 frame
// units); a watched video adds the zombies to the collection at once and
// turns the popup into the claim view, which can only be left through its
// claim button (the zombies fly off the bottom of the screen).

#include "game/ui/widgets/PopupController.h"

#include <memory>

class ButtonGraphics;

class PopupZombiesOnMap : public PopupController {
public:
    static constexpr int kPopupType = 25;
    static constexpr int kWatchButtonId = 1;
    static constexpr int kClaimButtonId = 2;
    static constexpr int kVideoPlacement = 3;

    // Null when the popup cannot be built. Theme: the world map's area.
    static std::shared_ptr<PopupZombiesOnMap> create(int theme);
    bool init() override;
    void update(float dt) override;
    void buttonClicked(int buttonId) override;

    void enableWatchButton();
    // The video service's answer: true when the video was watched to the end.
    void videoFinished(bool watched);
    // Grants 1 to 3 zombies of one of the area's unlocked kinds; false (and
    // nothing granted) when the area has none.
    bool awardFreeZombies();
    void prepareClaimView();
    void animateWatchViewOut();
    void animateZombieViewIn();
    void claimZombies();

    bool isVideoReady() const { return _videoReady; }
    int getZombieCount() const { return _zombieCount; }
    int getGrantedKind() const { return _grantedKind; }
    int getTheme() const { return _theme; }
    ButtonGraphics* getWatchButton() const { return _watchButton.get(); }
    ButtonGraphics* getClaimButton() const { return _claimButton.get(); }
    gx::Sprite* getLoader() const { return _loader.get(); }
    gx::Sprite* getZombieView() const { return _zombieView.get(); }
    TextContainer* getCountLabel() const { return _countLabel.get(); }

protected:
    explicit PopupZombiesOnMap(int theme) : _theme(theme) {}

private:
    std::shared_ptr<gx::Sprite> _loader;
    std::shared_ptr<gx::Sprite> _trapPicture;
    std::shared_ptr<gx::Sprite> _zombiePicture;
    std::shared_ptr<gx::Sprite> _zombieView;
    std::shared_ptr<gx::Sprite> _glow;
    std::shared_ptr<TextContainer> _countLabel;
    bool _videoReady = false;
    int _pollCountdown = 30;
    int _zombieCount = 0;
    int _grantedKind = 0;
    std::shared_ptr<ButtonGraphics> _watchButton;
    std::shared_ptr<ButtonGraphics> _claimButton;
    int _theme = 0;
};
