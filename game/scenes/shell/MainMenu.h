#pragma once

// The title screen, scene 1. On its first build in a run it shows the splash
// picture for three seconds, slides it away and pops the logo and its two
// characters in (or, for a brand-new player, jumps into the kiosk where the
// tutorial begins); later builds show the menu at once. Its buttons lead into
// the game and open the settings panel.

#include "engine/math/Geometry.h"
#include "engine/scene/Scene.h"

#include <functional>
#include <memory>
#include <vector>

namespace gx {
class Event;
class EventListener;
class EventListenerCustom;
class LayerColor;
class Sprite;
class Touch;
} // namespace gx
class ButtonData;
class ButtonGraphics;
class PopupController;
class SettingsPopup;
class TouchPointInfo;

class MainMenu : public gx::Scene {
public:
    // Menu button ids.
    static constexpr int kPlayButton = 1;
    static constexpr int kSettingsButton = 15;
    static constexpr int kAccountButton = 17;
    static constexpr int kSoundsToggle = 21;
    static constexpr int kMusicToggle = 22;
    static constexpr int kNotificationsToggle = 23;
    static constexpr int kSettingsClose = 24;
    // Tags and keys of the timed steps.
    static constexpr int kSwayTag = 499;

    static MainMenu* create();
    ~MainMenu() override;

    bool init() override;
    void update(float dt) override;
    // The server's notices are asked for once the menu stands on screen: an
    // answer that came during the fade into the menu would be lost, as no
    // event reaches anyone while two scenes are on screen.
    void onEnterTransitionDidFinish() override;

    bool onTouchBegan(gx::Touch* touch, gx::Event* event);
    void onTouchMoved(gx::Touch* touch, gx::Event* event);
    void onTouchCancelled(gx::Touch* touch, gx::Event* event);
    void onTouchEnded(gx::Touch* touch, gx::Event* event);

    std::shared_ptr<ButtonData> getButtonWithId(int buttonId) const;
    // The first button under the point (scene space) that may be hit now.
    std::shared_ptr<ButtonData> getButtonAtPosition(const gx::Vec2& point) const;
    // Whether a button id can be hit with the settings panel open or closed.
    static bool isButtonIdAllowed(int buttonId, bool settingsOpen);

    bool isMenuActive() const { return _menuActive; }
    bool isMainMenuShown() const { return _mainMenuShown; }
    bool isSettingsOpen() const { return _settingsOpen; }
    // The open account and notice popups (null when none).
    PopupController* getProfilePopup() const { return _profilePopup.get(); }
    PopupController* getAnnouncementPopup() const { return _announcementPopup.get(); }
    gx::Sprite* getSplashContainer() const { return _splashContainer.get(); }
    gx::Sprite* getLogoContainer() const { return _logoContainer.get(); }
    gx::Sprite* getTamSprite() const { return _tamSprite.get(); }
    gx::Sprite* getOlekSprite() const { return _olekSprite.get(); }
    // The men's fingers over the banner's front edge.
    gx::Sprite* getTamGrip() const { return _tamGrip.get(); }
    gx::Sprite* getOlekGrip() const { return _olekGrip.get(); }
    gx::LayerColor* getDimLayer() const { return _dimLayer; }
    SettingsPopup* getSettingsPopup() const { return _settingsPopup.get(); }
    float getSplashHeight() const { return _splashHeight; }
    const std::vector<std::shared_ptr<ButtonData>>& getButtons() const { return _buttons; }
    const std::vector<std::shared_ptr<TouchPointInfo>>& getTouches() const { return _touches; }

    // The process-wide flags of a run (tests start a new run).
    static bool wasTitleShown();
    static bool wasPlayPressed();
    // not called in play: a process runs the game once; tests start a new run
    static void resetRunFlags();

protected:
    MainMenu() = default;

    void _skewTAM();
    void _skewOlek();
    void _showMainMenu();
    void _showLogoAnimation();
    void _play();
    void _addButton(int buttonId, int buttonType);
    // The start button's depth and cast shadow under its box.
    void addStandShadow(ButtonGraphics& button, float w, float h);
    void _addSettingsButton(int buttonId, const std::shared_ptr<ButtonGraphics>& button);
    void _openSettings();
    void _settingsClosed();
    void _toggleSounds();
    void _toggleMusic();
    void _toggleNotifications();
    void _openAccount();
    // Adds the popup over the menu (centred, z 800) and opens it through the
    // popup base; at its "ANIMATED_OUT_<type>" the menu takes touches again
    // and lets go of it. The position and the flag are not used.
    void openPopupWithPopupController(const std::shared_ptr<PopupController>& popup, const gx::Vec2& position,
                                      bool fromPosition);
    void _openPopup(const std::shared_ptr<PopupController>& popup);

private:
    void buildElements(const gx::Size& screen);
    void buildSplash(const gx::Size& screen);
    void addDebugLabels(const gx::Size& screen);
    void sway(gx::Sprite* character, bool& negativeFlag, float duration, float magnitude);
    std::shared_ptr<TouchPointInfo> touchRecordFor(gx::Touch* touch) const;
    void removeTouchRecord(gx::Touch* touch);
    void runButtonAction(int buttonId);
    void playClick();

    std::vector<std::shared_ptr<gx::EventListenerCustom>> _listeners;
    std::shared_ptr<gx::EventListener> _touchListener;
    std::shared_ptr<gx::Sprite> _gradientBackground;
    std::shared_ptr<gx::Sprite> _logoContainer;
    std::shared_ptr<gx::Sprite> _logoGlow;
    std::shared_ptr<gx::Sprite> _olekSprite;
    std::shared_ptr<gx::Sprite> _tamSprite;
    std::shared_ptr<gx::Sprite> _olekGrip;
    std::shared_ptr<gx::Sprite> _tamGrip;
    std::shared_ptr<gx::Node> _buttonsLayer;
    bool _menuActive = false;
    // A session stood when the menu was built: its notices are due.
    bool _noticesDue = false;
    float _marginX = 0;
    float _marginY = 0;
    std::vector<std::shared_ptr<ButtonData>> _buttons;
    std::vector<std::shared_ptr<TouchPointInfo>> _touches;
    float _splashHeight = 0;
    bool _settingsOpen = false;
    // The settings panel and the play button, hidden while a popup is open
    // over them.
    bool _settingsUnderPopup = false;
    bool _playButtonUnderPopup = false;
    bool _mainMenuShown = false;
    bool _tamSkewNegative = false;
    bool _olekSkewNegative = false;
    gx::LayerColor* _dimLayer = nullptr;
    std::shared_ptr<gx::Sprite> _splashContainer;
    bool _titleWaitOver = true;
    bool _titleGraphicsReady = false;
    bool _titleSoundReady = false;
    std::shared_ptr<SettingsPopup> _settingsPopup;
    std::shared_ptr<PopupController> _profilePopup;
    std::shared_ptr<PopupController> _announcementPopup;
};
