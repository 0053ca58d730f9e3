#pragma once

// The small settings panel: toggles for sounds, music and notifications, the
// account and cloud-save button, a close button and the version. It is a
// plain node, not a popup: the main menu shows and hides it and handles its
// buttons itself; a screen that wants the panel to take its own touches
// calls setupTouches.

#include "game/core/shell/Allocators.h"

#include <memory>
#include <vector>

namespace gx {
class Event;
class EventListener;
class Sprite;
class Touch;
} // namespace gx
class ButtonData;
class ButtonGraphics;
class BuyButton;
class TouchPointInfo;

class SettingsPopup : public QMBase<gx::Node> {
public:
    static constexpr int kSoundsId = 0;
    static constexpr int kMusicId = 1;
    static constexpr int kNotificationsId = 2;
    static constexpr int kCloudId = 3;
    static constexpr int kCloseId = 12000;
    static constexpr float kWidth = 420;
    static constexpr float kHeight = 430;

    static std::shared_ptr<SettingsPopup> create();
    bool init() override;

    // Each toggle's check mark shows its setting.
    void updateToggles();
    void animateIn();
    void animateOut();

    std::shared_ptr<ButtonGraphics> getSoundsToggle() const { return _soundsToggle; }
    std::shared_ptr<ButtonGraphics> getMusicToggle() const { return _musicToggle; }
    std::shared_ptr<ButtonGraphics> getNotificationsToggle() const { return _notificationsToggle; }
    std::shared_ptr<BuyButton> getCloudButton() const { return _cloudButton; }
    gx::Sprite* getFrame() const { return _frame.get(); }
    gx::Sprite* getCloseHolder() const { return _closeHolder.get(); }
    gx::Sprite* getCloseSprite() const { return _closeSprite.get(); }

    void setupTouches();
    bool touchBegan(gx::Touch* touch, gx::Event* event);
    void touchMoved(gx::Touch*, gx::Event*) {}
    void touchEnded(gx::Touch* touch, gx::Event* event);
    void touchCancelled(gx::Touch*, gx::Event*) {}
    std::shared_ptr<ButtonData> buttonAtPoint(const gx::Vec2& worldPoint) const;
    void removeTouchPoint(gx::Touch* touch);
    void addButtonData(int buttonId, const std::shared_ptr<ButtonGraphics>& button);

    bool isInputLocked() const { return _inputLocked; }
    const std::vector<std::shared_ptr<ButtonData>>& getButtonList() const { return _buttons; }
    // Listeners that end with the panel (its touch listener, an opener's).
    std::vector<std::shared_ptr<gx::EventListener>> listeners;

protected:
    SettingsPopup() = default;

private:
    void applyAccountCaption();

    std::shared_ptr<gx::Sprite> _frame;
    bool _inputLocked = false;
    std::shared_ptr<ButtonGraphics> _soundsToggle;
    std::shared_ptr<ButtonGraphics> _musicToggle;
    std::shared_ptr<ButtonGraphics> _notificationsToggle;
    std::shared_ptr<BuyButton> _cloudButton;
    std::shared_ptr<gx::Sprite> _closeHolder;
    std::shared_ptr<gx::Sprite> _closeSprite;
    std::vector<std::shared_ptr<ButtonData>> _buttons;
    std::vector<std::shared_ptr<TouchPointInfo>> _touches;
};
