#pragma once

// One squeezing machine of the kiosk: the live counterpart of a machine's
// saved record and catalogue entry. It takes the zombies the player feeds it,
// starts a run when it holds all it needs, turns the run into products one by
// one while its pump squeezes the zombies (each finished product is announced
// as "PRODUCT_READY<id>" with the machine as user data), and ends the run after
// the last one. The kiosk answers each announcement with addProducedProducts(1).

#include "engine/actions/ActionTween.h"
#include "engine/math/Geometry.h"
#include "engine/scene/Sprite.h"
#include "game/core/shell/Allocators.h"

#include <memory>
#include <string>
#include <vector>

struct GameDataForMachine;
struct ZombieDataObject;
struct MachineInfo;
class TextContainer;
class KioskZombieGraphics;
class NumberBackground;
class ProgressBarController;
class ZombieMachineProgressBar;

class ZombieMachine : public QMBase<gx::Sprite>, public gx::ActionTweenDelegate {
public:
    static constexpr int kSizeTweenTag = 745;
    static constexpr int kPumpTag = 746;
    static constexpr int kZombieMoveTag = 747;
    static constexpr int kProductProgressMax = 1000;
    static constexpr int kReadyFrames = 9;
    static constexpr float kStartLockFrames = 30;
    static constexpr float kColumnFullScale = 10.2f;

    // The four label nodes belong to the kiosk, which places them; any may be
    // null. Null when the machine's sprite cannot be made.
    static std::shared_ptr<ZombieMachine> create(int machineId, std::shared_ptr<TextContainer> productsLabel,
                                                 std::shared_ptr<TextContainer> coinsLabel,
                                                 std::shared_ptr<gx::Sprite> coinIcon,
                                                 std::shared_ptr<TextContainer> countdownLabel);
    ~ZombieMachine() override;

    void update(float dt) override;
    void updateTweenAction(float value, const std::string& key) override;

    // False when the zombie is not taken: the machine is not bought, is
    // producing, is full, or the kind is none of its ingredients (or that
    // ingredient is full). The last needed zombie starts the run.
    bool addZombie(int zombieKind);
    bool isProducing() const;
    int getRemainingProducts() const;
    void addProducedProducts(int count);
    // Adds a run's products to the "productNum" statistic; the run's size.
    int countProductsMade();
    void setBoosted();
    int getLevel() const;
    int getMaxLevel() const;
    int getBuildPlayerLevel() const;
    std::shared_ptr<MachineInfo> getMachineInfo() const { return _machineInfo; }
    void refreshAfterPurchase();
    void refreshAfterUpgrade();
    void refreshBoughtLook();
    void showMissionPointer(int type);
    // The mission hint the kiosk puts on the machine, shown by its pointer:
    // 0 none, 1 upgrade it, 2 feed it, 3 build it.
    void setHintMode(int mode) { showMissionPointer(mode); }
    int getHintMode() const { return _missionPointerType; }
    void pressMachine();
    void releaseMachine();
    void rememberTouchPosition(const gx::Vec2& location);
    // not called in play (this and the next two): zombies go into machines from the zombie list, never dragged
    void showDropHighlight(int zombieKind);
    void hideDropHighlight(int zombieKind); // not called in play
    void clearDropHighlight();              // not called in play
    void setScrollPosition(float x);
    gx::Vec2 getProductDropPosition() const;
    void saveMachineData();

    // Graphics.
    void tryToStartPumpAnimation();
    void resetPumpAnimation(bool fast);
    void addJuiceSplashToGlass();
    void showProductReadyAnimation();
    void showParticleExplosion();
    void hideProductReadyShine();
    void applyBoostTint();
    void clearBoostTint();
    void layoutForSizeRatio();
    void tweenSizeRatio(bool setAtOnce, bool shortTween, float target);
    void updateZombiesInGlass();
    void updateStars();
    void playMachineSound(const std::string& file, float volume);
    void updateLabels();
    void updateSizeRatio();
    void updateIngredientBar();

    int getMachineId() const { return _machineId; }
    const std::string& getSaveKey() const { return _saveKey; }
    std::shared_ptr<GameDataForMachine> getMachineData() const { return _machineData; }
    bool isBoosted() const { return _boosted; }
    float getTimeFactor() const { return _timeFactor; }
    float getNormalTimeFactor() const { return _normalTimeFactor; }
    int getProductProgress() const { return _productProgress; }
    int getReadyFrameCount() const { return _readyFrameCount; }
    float getStartLockTime() const { return _startLockTime; }
    float getAnimationPhase() const { return _animationPhase; }
    float getMachineSizeRatio() const { return _machineSizeRatio; }
    float getColumnScale() const { return _columnScale; }
    float getRelativeScroll() const { return _relativeScroll; }
    bool isPressed() const { return _pressed; }
    bool hasDropHighlight() const { return _dropHighlight; }
    const gx::Rect& getTouchRect() const { return _touchRect; }
    const gx::Vec2& getTouchPosition() const { return _touchPosition; }
    int getMissionPointerType() const { return _missionPointerType; }
    float getMissionPointerShift() const { return _missionPointerShift; }
    const gx::Color3B& getJuiceColor() const { return _juiceColor; }
    const std::vector<std::shared_ptr<KioskZombieGraphics>>& getZombiesInGlass() const { return _allZombies; }
    gx::Sprite* getMissionPointer() const { return _missionPointer.get(); }
    gx::Sprite* getPresser() const { return _presser.get(); }
    gx::Sprite* getBottom() const { return _bottom.get(); }
    gx::Sprite* getStand() const { return _stand.get(); }
    gx::Node* getBody() const { return _body.get(); }
    gx::Node* getNotBoughtContainer() const { return _notBoughtContainer.get(); }
    gx::Sprite* getMaterialsPicture() const { return _materialsPicture.get(); }
    gx::Sprite* getFullStar(int index) const;
    int getStarCount() const { return static_cast<int>(_fullStars.size()); }
    gx::Node* getUpgradeButton() const { return _upgradeButtonContainer.get(); }
    gx::Node* getRunBar() const { return _runBar.get(); }
    ProgressBarController* getRunBarFill() const { return _runBarFill.get(); }
    ZombieMachineProgressBar* getIngredientBar() const { return _ingredientBar.get(); }

    void setSlotIndex(int index) { _slotIndex = index; }
    int getSlotIndex() const { return _slotIndex; }
    // The slot's column (0 left, 1 centre, 2 right): on the right the upgrade
    // hint points from the left, so that it stays on the screen.
    void setPointerSide(int side) { _pointerSide = side; }
    int getPointerSide() const { return _pointerSide; }
    // Set while the kiosk's heads-up pieces are hidden behind a popup: the
    // machine's sounds drop to 15 % of their volume.
    void setQuietSounds(bool quiet) { _quietSounds = quiet; }
    bool hasQuietSounds() const { return _quietSounds; }
    TextContainer* getProductsLabel() const { return _productsLabel.get(); }
    TextContainer* getCoinsLabel() const { return _coinsLabel.get(); }
    gx::Sprite* getCoinIcon() const { return _coinIcon.get(); }
    NumberBackground* getProductsBackground() const { return _productsBackground.get(); }
    NumberBackground* getCoinsBackground() const { return _coinsBackground.get(); }

    // The juice colour of a catalogue order index.
    static gx::Color3B juiceColorForOrder(int orderIndex);

protected:
    ZombieMachine() = default;
    bool initWithMachineId(int machineId, std::shared_ptr<TextContainer> productsLabel,
                           std::shared_ptr<TextContainer> coinsLabel, std::shared_ptr<gx::Sprite> coinIcon,
                           std::shared_ptr<TextContainer> countdownLabel);

private:
    void buildNodes();
    void buildRunBar();
    void startProduction();
    void finishProduction();
    void renewTimeFactors();
    void updateBoughtLook();
    void updateProductProgress();
    void updateColumn();
    void updateCountdown();
    void updatePumpGraphics();
    void clearZombiesInGlass();
    void layoutLabelBackgrounds();
    // The developer switch that hides every screen's labels, bars and pointers.
    static bool interfaceHidden();
    int salePrice() const;
    bool isFull() const;
    bool takesKind(int zombieKind) const;
    std::vector<std::shared_ptr<ZombieDataObject>>* listForIngredient(int index) const;

    int _machineId = 0;
    std::string _saveKey;
    std::shared_ptr<GameDataForMachine> _machineData;
    std::shared_ptr<MachineInfo> _machineInfo;
    bool _boosted = false;
    float _normalTimeFactor = 1.0f;
    float _timeFactor = 1.0f;
    int _productProgress = 0;
    int _readyFrameCount = 0;
    float _startLockTime = 0;
    int _slotIndex = 0;
    float _relativeScroll = 0;
    bool _quietSounds = false;
    bool _pressed = false;
    bool _dropHighlight = false;
    gx::Rect _touchRect{-60, -50, 120, 150};
    gx::Vec2 _touchPosition;
    int _missionPointerType = 0;
    float _missionPointerShift = 0;
    int _pointerSide = 0;

    std::shared_ptr<TextContainer> _productsLabel, _coinsLabel, _countdownLabel;
    std::shared_ptr<gx::Sprite> _coinIcon;
    gx::Vec2 _productsLabelPosition, _coinsLabelPosition, _coinIconPosition, _countdownPosition;
    float _countdownScale = 1;

    std::vector<std::shared_ptr<KioskZombieGraphics>> _zombiesByKind[3];
    std::vector<std::shared_ptr<KioskZombieGraphics>> _allZombies;

    // Nodes.
    std::shared_ptr<gx::Sprite> _shine, _notBoughtContainer, _notBoughtPicture, _materialsPicture, _body,
        _starContainer, _stand, _bottom, _glassContents, _splashContainer, _presser, _pumpBar, _glass, _top,
        _productStandContainer, _productStand, _productOnStand, _columnContainer, _columnBackground, _columnFill,
        _columnTop, _columnFrame, _productPumpIcon, _upgradeButtonContainer, _upgradeButton, _missionPointer;
    std::vector<std::shared_ptr<gx::Sprite>> _emptyStars, _fullStars;
    std::vector<std::shared_ptr<gx::Sprite>> _ingredientIcons;
    std::shared_ptr<gx::Node> _runBar;
    std::shared_ptr<ProgressBarController> _runBarFill;
    std::shared_ptr<ZombieMachineProgressBar> _ingredientBar;
    std::shared_ptr<NumberBackground> _productsBackground, _coinsBackground;
    float _coinsBackgroundY = -110;

    // Animation state.
    float _animationPhase = 0;
    float _machineSizeRatio = 0;
    float _boostGraphicsPhase = 0;
    bool _sizeSetOnce = false;
    bool _sizeTweened = false;
    float _wobble = 0, _wobbleVelocity = 0, _lastPumpMove = 0, _lastPresserY = 124;
    float _columnScale = 0, _columnVelocity = 0;
    float _shineTime = 0;
    int _shineCount = 0;
    bool _pumpRunning = false;
    bool _squeezeDownArmed = true;
    bool _squeezeUpArmed = false;
    gx::Color3B _juiceColor{255, 230, 60};
};
