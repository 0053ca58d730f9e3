#pragma once

// The shop's navigation widgets: one tab of the horizontal tab strip (an
// equipment item, consumable, accessory, machine or store pack, with its
// picture, price or unlock level, lock, check mark, stock counter or upgrade
// bar, and a selected look) and one big category button of the shop's menu.

#include "engine/math/Vec2.h"
#include "engine/scene/Sprite.h"
#include "game/core/shell/Allocators.h"

#include <memory>

class ScalableBgSprite;
class TextContainer;
class UpgradeProgressBar;
namespace gx {
class Label;
}

class ShopTabButton : public QMBase<gx::Sprite> {
public:
    // Null when the tab cannot be initialised.
    static std::shared_ptr<ShopTabButton> create(int tabId);
    virtual bool initWithTabId(int tabId);
    bool init() override;

    // Selected look and the status of the item (price, lock, check, stock).
    void setCurrentTab(int currentTab);
    // At most one rocking pointer per tab.
    static void showMissionPointer(const std::shared_ptr<ShopTabButton>& tab);
    void hideMissionPointer();

    int getTabId() const { return _tabId; }
    int getSubView() const { return _subView; }
    int getEquipmentId() const { return _equipmentId; }
    int getAccessoryId() const { return _accessoryId; }
    int getMachineId() const { return _machineId; }
    int getPackItemId() const { return _packItemId; }
    bool isMissionPointerShown() const { return _missionPointerShown; }
    gx::Sprite* getMissionPointer() const { return _missionPointer.get(); }
    gx::Sprite* getLockIcon() const { return _lockIcon.get(); }
    gx::Sprite* getCheckIcon() const { return _checkIcon.get(); }
    gx::Sprite* getCurrencyIcon() const { return _currencyIcon.get(); }
    gx::Sprite* getPackCurrencyIcon() const { return _packCurrencyIcon.get(); }
    gx::Sprite* getSticker() const { return _sticker.get(); }
    gx::Node* getTimerNode() const { return _timerNode.get(); }
    gx::Label* getPriceLabel() const { return _priceLabel.get(); }
    gx::Label* getStockLabel() const { return _stockLabel.get(); }
    TextContainer* getUnlockLabel() const { return _unlockLabel.get(); }
    UpgradeProgressBar* getUpgradeBar() const { return _upgradeBar.get(); }
    ScalableBgSprite* getBorderBox() const { return _borderBox.get(); }
    ScalableBgSprite* getPressedBorderBox() const { return _pressedBorderBox.get(); }
    ScalableBgSprite* getNumberBackground() const { return _numberBackground.get(); }
    gx::Sprite* getIconHolder() const { return _iconHolder.get(); }
    const gx::Vec2& getIconBasePosition() const { return _iconBasePosition; }

protected:
    ShopTabButton() = default;

private:
    void hideStatus();
    void showItemStatus(bool locked);

    bool _missionPointerShown = false;
    int _tabId = 0;
    int _equipmentId = -3;
    int _accessoryId = 0;
    int _machineId = 0;
    int _packItemId = 0;
    int _subView = 0;
    std::shared_ptr<gx::Node> _container;
    std::shared_ptr<gx::Sprite> _missionPointer;
    std::shared_ptr<gx::Sprite> _iconHolder;
    std::shared_ptr<gx::Sprite> _icon;
    std::shared_ptr<gx::Sprite> _packCurrencyIcon;
    std::shared_ptr<gx::Sprite> _sticker;
    std::shared_ptr<gx::Sprite> _iconShadow;
    gx::Vec2 _iconShadowOffset;
    std::shared_ptr<gx::Sprite> _lockIcon;
    std::shared_ptr<gx::Sprite> _checkIcon;
    std::shared_ptr<gx::Sprite> _currencyIcon;
    std::shared_ptr<ScalableBgSprite> _colorBox;
    std::shared_ptr<ScalableBgSprite> _borderBox;
    std::shared_ptr<ScalableBgSprite> _pressedBorderBox;
    std::shared_ptr<ScalableBgSprite> _shineBox;
    std::shared_ptr<ScalableBgSprite> _numberBackground;
    int _currentTab = 0;
    std::shared_ptr<gx::Sprite> _timerNode;
    std::shared_ptr<gx::Sprite> _timerBackground;
    std::shared_ptr<gx::Sprite> _timerBar;
    std::shared_ptr<gx::Label> _stockLabel;
    std::shared_ptr<gx::Sprite> _facebookIcon;
    std::shared_ptr<gx::Label> _priceLabel;
    std::shared_ptr<gx::Label> _packPriceShadowLabel;
    std::shared_ptr<gx::Label> _packAmountLabel;
    std::shared_ptr<TextContainer> _unlockLabel;
    gx::Vec2 _iconBasePosition;
    gx::Vec2 _shineBasePosition;
    std::shared_ptr<UpgradeProgressBar> _upgradeBar;
};

class ShopSelectButton : public QMBase<gx::Sprite> {
public:
    // kind is a ShopViews value; null when the button cannot be initialised.
    static std::shared_ptr<ShopSelectButton> create(int kind);
    virtual bool initWithKind(int kind);
    bool init() override;
    void setDimmed();

    int getKind() const { return _kind; }
    bool isDimmed() const { return _dimmed; }
    gx::Sprite* getIcon() const { return _icon.get(); }
    // The icon's shadow, or a second picture beside it; null when none.
    gx::Sprite* getSecondaryIcon() const { return _secondaryIcon.get(); }
    TextContainer* getTitleLabel() const { return _titleLabel.get(); }
    // The rim drawn round the tile.
    ScalableBgSprite* getBorderBox() const { return _borderBox.get(); }

protected:
    ShopSelectButton() = default;

private:
    std::shared_ptr<gx::Sprite> _icon;
    std::shared_ptr<gx::Sprite> _secondaryIcon;
    std::shared_ptr<ScalableBgSprite> _colorBox;
    std::shared_ptr<ScalableBgSprite> _borderBox;
    std::shared_ptr<ScalableBgSprite> _shineBox;
    std::shared_ptr<TextContainer> _titleLabel;
    int _kind = 0;
    bool _dimmed = false;
};
