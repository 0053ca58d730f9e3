#pragma once

// The small popup the world map opens to point the player at the shop: a
// power-up picture and three tiles (equipment, items, accessories). A touched
// tile posts "OPEN_SHOP_TO_BUY_EQUIPMENT", "OPEN_SHOP_TO_BUY_ITEM" or
// "OPEN_SHOP_TO_BUY_ACCESSORY" with the popup type ("%s_%d", type 20) and the
// popup as user data; the popup sells nothing and stays open.

#include "engine/scene/Sprite.h"
#include "game/core/shell/Allocators.h"
#include "game/ui/widgets/PopupController.h"

#include <memory>

class ScalableBgSprite;
class TextContainer;

// One tile: 1 equipment, 2 items, 3 accessories.
class PowerUpButton : public QMBase<gx::Sprite> {
public:
    static std::shared_ptr<PowerUpButton> create(int kind);
    virtual bool initWithKind(int kind);
    bool init() override;

    int getKind() const { return _kind; }
    gx::Sprite* getIcon() const { return _icon.get(); }
    gx::Sprite* getShadow() const { return _shadow.get(); }
    TextContainer* getCaption() const { return _caption.get(); }

protected:
    PowerUpButton() = default;

private:
    std::shared_ptr<gx::Sprite> _icon;
    std::shared_ptr<gx::Sprite> _shadow;
    std::shared_ptr<ScalableBgSprite> _colorBox;
    std::shared_ptr<ScalableBgSprite> _borderBox;
    std::shared_ptr<ScalableBgSprite> _shineBox;
    std::shared_ptr<TextContainer> _caption;
    int _kind = 0;
};

class PopupPowerUp : public PopupController {
public:
    static constexpr int kPopupType = 20;

    static std::shared_ptr<PopupPowerUp> create();
    bool init() override;
    void buttonClicked(int buttonId) override;
    void animateOut() override;

    const gx::Vec2& getOffset() const { return _offset; }
    PowerUpButton* getTile(int kind) const;

protected:
    PopupPowerUp() = default;
};
