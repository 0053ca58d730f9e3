#pragma once

// One product tab of the arsenal's product strip: the item's icon with its
// shadow, a plate with either the level that unlocks the product (with a
// padlock) or its batch time and grade, and the stock timer holder shown once
// the product can be made. A tab is selected while its shine is hidden.

#include "engine/scene/Sprite.h"
#include "game/core/shell/Allocators.h"

#include <memory>

class ScalableBgSprite;
class TextContainer;

class FacWeaponsTabBtn : public QMBase<gx::Sprite> {
public:
    static constexpr float kWidth = 148;
    static constexpr float kHeight = 134;

    // Null when the tab cannot be built.
    static std::shared_ptr<FacWeaponsTabBtn> create(int product);
    virtual bool initWithEquipmentId(int product);
    bool init() override;

    // Shows or hides the shine (hidden: the tab is the one shown).
    void toggleShine();
    bool isShineVisible() const;

    int getProduct() const { return _product; }
    bool isUnlocked() const { return _unlocked; }
    TextContainer* getCaption() const { return _caption.get(); }
    TextContainer* getStockLabel() const { return _stockLabel.get(); }
    gx::Sprite* getLockIcon() const { return _lockIcon.get(); }
    gx::Node* getTimerHolder() const { return _timerHolder.get(); }
    gx::Sprite* getIcon() const { return _icon.get(); }

protected:
    FacWeaponsTabBtn() = default;

private:
    int _product = -3;
    bool _unlocked = false;
    std::shared_ptr<gx::Node> _container;
    std::shared_ptr<ScalableBgSprite> _colorBox, _borderBox, _pressedBorderBox, _shineBox;
    std::shared_ptr<gx::Node> _shineHolder;
    std::shared_ptr<gx::Sprite> _iconHolder, _icon, _iconShadow;
    std::shared_ptr<gx::Sprite> _timerHolder, _timerBackground, _timerBar;
    std::shared_ptr<TextContainer> _stockLabel;
    std::shared_ptr<ScalableBgSprite> _numberPlate;
    std::shared_ptr<gx::Sprite> _lockIcon;
    std::shared_ptr<TextContainer> _caption;
};
