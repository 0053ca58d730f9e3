#pragma once

// The popup in which the player raises a homeland plant's level: a strip of
// five tabs (power, smelting, laboratory, water, arsenal) and, for the
// selected plant, its current and next level, what the next level brings, a
// miniature of the plant, the coins and home resources the upgrade costs and
// the upgrade button. An upgrade pays from the game data, raises the level,
// recomputes and saves the plant, tells the owner through `upgradeCallback`
// and closes the popup; one popup upgrades at most once.

#include "engine/math/Vec2.h"
#include "engine/scene/Sprite.h"
#include "game/core/shell/Allocators.h"
#include "game/ui/widgets/PopupController.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

class BuyButton;
class MachinePartsProgress;
class MaskedContainer;
class ScalableBgSprite;
class ScrollController;
class TextContainer;

// For each plant the two home resources its upgrade consumes (0 power,
// 1 smelting, 2 laboratory, 3 water), -1 for none.
extern const std::array<std::array<int, 2>, 5> PlantUpgradeResources;
// The equipment the arsenal's next level (0..9) unlocks, -3 for none.
extern const std::array<int, 10> ArsenalUnlockItems;

// One plant's tab of the strip: its resource icon, its level stars and, when
// the plant can be upgraded, a rocking pointer. A tab is the selected one
// while its shine is hidden.
class FactoryTabButton : public QMBase<gx::Sprite> {
public:
    // Null when the tab's sprite cannot be made.
    static std::shared_ptr<FactoryTabButton> create(int factoryType);
    virtual bool initWithFactoryType(int factoryType);
    bool init() override;

    void toggleShine();
    bool isShineVisible() const;
    int getFactoryType() const { return _factoryType; }
    gx::Sprite* getIcon() const { return _icon.get(); }
    gx::Sprite* getUpgradePointer() const { return _pointer.get(); }

protected:
    FactoryTabButton() = default;

private:
    int _factoryType = -1;
    std::shared_ptr<gx::Node> _content;
    std::shared_ptr<ScalableBgSprite> _colorBox, _border, _pressedBorder, _shine;
    std::shared_ptr<gx::Node> _shineHolder;
    std::shared_ptr<gx::Sprite> _iconShadow, _icon, _pointer;
};

class PopupHomeLvUp : public PopupController {
public:
    static constexpr int kPopupType = 17;
    static constexpr int kUpgradeButtonId = 111;

    // Null when the popup cannot be built.
    static std::shared_ptr<PopupHomeLvUp> create();
    bool init() override;

    // Shows the page of a plant (0..4; another index is held to that range).
    void selectFactory(int factory);
    void touchPointEnded(const std::shared_ptr<TouchPointInfo>& touch) override;
    using PopupController::buttonClicked;
    void buttonClicked(int buttonId, const std::shared_ptr<TouchPointInfo>& touch,
                       const std::shared_ptr<ButtonData>& button) override;
    void animateOut() override;

    // The plant's miniature for the page: its central machine at a small
    // scale, a new tree on every call.
    static std::shared_ptr<gx::Sprite> createFactoryPreview(int factory);

    // Called with the plant after an upgrade, before the popup closes; set
    // by the owner right after create.
    std::function<void(int)> upgradeCallback;

    // Read access for the owner and tests.
    int getSelectedFactory() const { return _selectedFactory; }
    const std::vector<std::shared_ptr<FactoryTabButton>>& getTabs() const { return _tabs; }
    std::shared_ptr<FactoryTabButton> getTabForFactory(int factory) const;
    std::shared_ptr<FactoryTabButton> getTabAtPosition(const gx::Vec2& framePosition) const;
    BuyButton* getUpgradeButton() const { return _upgradeButton.get(); }
    MachinePartsProgress* getResourceBarA() const { return _resourceBarA.get(); }
    MachinePartsProgress* getResourceBarB() const { return _resourceBarB.get(); }
    int getResourceNeedA() const { return _resourceNeedA; }
    int getResourceNeedB() const { return _resourceNeedB; }
    gx::Node* getPage() const { return _page.get(); }
    gx::Node* getDetails() const { return _details.get(); }
    ScrollController* getTabScroller() const { return _tabScroller.get(); }
    gx::Node* getTabStrip() const { return _tabStrip.get(); }
    bool hasUpgraded() const { return _upgraded; }

protected:
    PopupHomeLvUp() = default;

private:
    void addFactoryTab(int factory);
    void refreshResourceBars();
    std::shared_ptr<TextContainer> addText(gx::Node* parent, const std::string& text, int fontKind, bool upperCase,
                                           int hAlign, float scale, float maxWidth, const gx::Vec2& position,
                                           int z = 0);

    std::shared_ptr<BuyButton> _upgradeButton;
    std::vector<std::shared_ptr<FactoryTabButton>> _tabs;
    std::shared_ptr<ScrollController> _tabScroller;
    std::shared_ptr<MaskedContainer> _tabMask;
    std::shared_ptr<gx::Sprite> _tabStrip;
    float _stripWidth = 820;
    float _stripHeight = 166;
    float _tabWidth = 148;
    float _tabHeight = 134;
    float _tabGap = 18;
    gx::Vec2 _stripStart;
    gx::Vec2 _buttonPosition;
    int _selectedFactory = -1;
    std::shared_ptr<gx::Sprite> _page;
    std::shared_ptr<gx::Node> _details;
    std::shared_ptr<gx::Sprite> _glow;
    int _resourceKindA = -1;
    int _resourceKindB = -1;
    int _resourceNeedA = 0;
    int _resourceNeedB = 0;
    std::shared_ptr<MachinePartsProgress> _resourceBarA;
    std::shared_ptr<MachinePartsProgress> _resourceBarB;
    // One upgrade per popup: a second press while it closes does nothing.
    bool _upgraded = false;
};
