#pragma once

// The slot machine: the reward popup of a completed challenge. Its three
// prizes are drawn while it is built and credited when its opening animation
// ends; the rest is the show. A touch pulls the lever, the three rolls spin
// and stop one after the other on their prizes, a second touch sends the
// prizes flying into the scene's counters, and the popup closes itself.

#include "game/ui/widgets/PopupController.h"
#include "game/data/save/SlotPrizeInfo.h"

#include "engine/base/Types.h"
#include "engine/scene/Sprite.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qm {
class SoundSource;
}

// A lamp: the one under each roll (kind 0) or a bulb of the sign (kind 1).
// Clients switch it through `_lit`; switched off it glows out over two frames.
class SlotMachineLight : public QMBase<gx::Node> {
public:
    static std::shared_ptr<SlotMachineLight> create(int kind);
    bool init() override;
    void update(float dt) override;

    std::shared_ptr<gx::Sprite> _onSprite;
    std::shared_ptr<gx::Sprite> _offSprite;
    bool _lit = false;
    int _fadeFrames = 0;
    int _kind = 0;
};

// One symbol of a roll, drawing one prize record.
class SlotItem : public QMBase<gx::Node> {
public:
    static std::shared_ptr<SlotItem> create(const std::shared_ptr<SlotPrizeInfo>& prize);
    bool initWithPrize(const std::shared_ptr<SlotPrizeInfo>& prize);
    bool init() override;

    void buildGraphics();
    void setSpeedStretch(float ratio);
    void setCentreCloseness(float closeness);
    void startPulse();
    void stopPulse();
    void showWinGlow();

    static constexpr int kPulseTag = 303;

    float _baseScale = 1;
    std::shared_ptr<gx::Sprite> _icon;
    std::shared_ptr<gx::Sprite> _glow;
    std::shared_ptr<SlotPrizeInfo> _prize;

private:
    std::vector<std::shared_ptr<gx::Node>> _amountNodes;
};

// A strip of nineteen symbols scrolling down behind the window; stops on its
// prize, the last symbol.
class SlotRoll : public QMBase<gx::Node> {
public:
    static std::shared_ptr<SlotRoll> create(const std::shared_ptr<SlotPrizeInfo>& prize,
                                            const std::shared_ptr<SlotMachineLight>& lockLight);
    bool initWithPrize(const std::shared_ptr<SlotPrizeInfo>& prize, const std::shared_ptr<SlotMachineLight>& light);
    void update(float dt) override;

    // Empty for a no-win or when taken already; stops the item's pulse.
    std::shared_ptr<SlotItem> takeWinningItem();
    gx::Node* getStrip() const { return _strip.get(); }

    float _speed = 0;
    bool _rolling = false;
    bool _stopping = false;
    bool _stopRequested = false;
    std::shared_ptr<gx::Node> _strip;
    float _wrapLineY = 0;
    float _wrapOffset = 0;
    float _stopY = 0;
    std::vector<std::shared_ptr<SlotItem>> _items;
    float _extraStopDelay = 0;
    float _maxSpeed = 30;
    float _acceleration = 1.5f;
    float _deceleration = 0.25f;
    float _minSpeed = 3;
    std::shared_ptr<SlotItem> _winningItem;
    float _itemSpacing = 90;
    bool _locked = false;
    std::shared_ptr<SlotMachineLight> _lockLight;
};

class PopupSlotMachine : public PopupController {
public:
    // Starts a tutorial conversation on the opener's tutorial overlay.
    using ConversationStarter = std::function<void(int conversation)>;

    static std::shared_ptr<PopupSlotMachine> createWithTutorialLayer(ConversationStarter tutorial);
    bool init() override;
    void update(float dt) override;
    void updateTweenAction(float value, const std::string& key) override;
    void touchPointBegan(const std::shared_ptr<TouchPointInfo>& touch) override;
    void touchPointEnded(const std::shared_ptr<TouchPointInfo>& touch) override {}
    using PopupController::buttonClicked;
    void buttonClicked(int buttonId, const std::shared_ptr<TouchPointInfo>& touch,
                       const std::shared_ptr<ButtonData>& button) override {}
    void animatedIn() override;
    ~PopupSlotMachine() override;

    void turnSignOn();
    void startSignIdle();
    void pullHandle();
    void claimPrizes();
    void animateLever();
    void updateLever();
    // The prizes, left to right, as drawn.
    std::array<std::shared_ptr<SlotPrizeInfo>, 3> drawPrizes();
    void grantPrize(const std::shared_ptr<SlotPrizeInfo>& prize);

    const std::array<std::shared_ptr<SlotRoll>, 3>& getRolls() const { return _rolls; }
    const std::vector<std::shared_ptr<SlotMachineLight>>& getSignLights() const { return _signLights; }
    bool isHandleEnabled() const { return _handleEnabled; }
    bool isHandlePulled() const { return _handlePulled; }
    bool arePrizesClaimable() const { return _prizesClaimable; }
    gx::Sprite* getLever() const { return _lever; }
    gx::Sprite* getLeverHandle() const { return _leverHandle; }

    static constexpr int kLeverTag = 300;

private:
    void stopLoopSound();
    void loopSound(const char* file, float volume);

    float _leverAnimationPhase = 0;
    gx::Vec2 _leverRestPosition{362, 40};
    float _leverRestRotation = 18;
    gx::Sprite* _leverBase = nullptr;
    gx::Sprite* _lever = nullptr;
    gx::Sprite* _leverHandle = nullptr;
    gx::Node* _signNode = nullptr;
    gx::Sprite* _sign = nullptr;
    gx::Sprite* _signBackgroundLeft = nullptr;
    gx::Sprite* _signBackgroundRight = nullptr;
    std::vector<std::shared_ptr<SlotMachineLight>> _signLights;
    gx::Color3B _signBackgroundColor{200, 200, 200};
    gx::Color3B _signColor{170, 170, 170};
    bool _signIdle = false;
    bool _signChasing = false;
    int _lightPhase = 0;
    int _lightFrameCounter = 0;
    std::array<std::shared_ptr<SlotRoll>, 3> _rolls;
    bool _prizesClaimable = false;
    float _prizeFlightDuration = 1.0f;
    bool _handlePulled = false;
    bool _handleEnabled = false;
    ConversationStarter _tutorialLayer;
    std::shared_ptr<qm::SoundSource> _rollingSound;
    bool _prizesGranted = false;
};
