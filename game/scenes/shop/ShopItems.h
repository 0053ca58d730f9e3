/*
 * Declares sprite nodes that build their own children in init() and are obtained from a static
 * create(), since their constructors are protected. Each keeps shared pointers to the children it
 * has to reach later and exposes some of them as raw pointers, which stay owned by the node and
 * may be null when a child was not made. The two shop cards are fixed once created, while the
 * other three widgets have setters that redraw them in place.
 */
#pragma once

// The shop's cards and small widgets: the card of one store pack in the
// currency grid, the card of one zombie in the zombie-card grid, the
// resource bar of the machine list (also used by the homeland's level-up
// popup), and the strengthening view's zombie card and food slot.

#include "engine/math/Vec2.h"
#include "engine/scene/Sprite.h"
#include "game/core/shell/Allocators.h"

#include <memory>

// Forward declarations are enough for the shared pointers and raw getters below; code that calls
// through those getters needs the full headers.
class BuyButton;
class ButtonGraphics;
class ProgressBarController;
class ScalableBgSprite;
class TextContainer;
struct StoredZombiesDataObject;
namespace gx {
class Label;
}

// Common base of the two catalogue cards. It adds no state, and the protected constructor keeps it
// from being created by itself.
class ShopItem : public QMBase<gx::Sprite> {
protected:
    ShopItem() = default;
};

class CurrencyShopItem : public ShopItem {
public:
    // tabId 24..33 (the pack's tab); the card takes the buy button over.
    static std::shared_ptr<CurrencyShopItem> create(int tabId, const std::shared_ptr<BuyButton>& buyButton);
    // Stores the button and the derived item id before calling init(), which depends on both.
    virtual bool initWithTabId(int tabId, const std::shared_ptr<BuyButton>& buyButton);
    bool init() override;

    int getPackItemId() const { return _packItemId; }
    // The getters return null for a part the pack does not use: a pack has either an amount with a
    // premium icon or a description, depending on its kind.
    gx::Sprite* getSticker() const { return _sticker.get(); }
    gx::Sprite* getPremiumIcon() const { return _premiumIcon.get(); }
    gx::Label* getAmountLabel() const { return _amountLabel.get(); }
    TextContainer* getDescriptionLabel() const { return _descriptionLabel.get(); }
    BuyButton* getBuyButton() const { return _buyButton.get(); }

protected:
    CurrencyShopItem() = default;

private:
    std::shared_ptr<gx::Sprite> _content;
    std::shared_ptr<gx::Sprite> _icon;
    std::shared_ptr<gx::Sprite> _premiumIcon;
    std::shared_ptr<gx::Sprite> _sticker;
    std::shared_ptr<ScalableBgSprite> _colorBox, _gradientBox, _borderBox, _numberBackground;
    std::shared_ptr<gx::Label> _amountLabel;
    std::shared_ptr<BuyButton> _buyButton;
    std::shared_ptr<TextContainer> _nameLabel;
    std::shared_ptr<TextContainer> _descriptionLabel;
    // Parent of all the artwork; the buy button is kept outside it, directly on the card.
    std::shared_ptr<gx::Node> _container;
    // Derived from the tab id, not equal to it: 1 to 9 for the pack tabs, 0 for a tab with no item
    // assigned.
    int _packItemId = 0;
};

// Card built from the zombie's id, whose range also selects the captions and whether there is a
// star row.
class ZombieCardItem : public ShopItem {
public:
    static std::shared_ptr<ZombieCardItem> create(int zombieId);
    virtual bool initWithZombieId(int zombieId);
    bool init() override;

    int getZombieId() const { return _zombieId; }
    // Counts the stars actually drawn, which is 0 for super zombies.
    int getStarCount() const { return static_cast<int>(_stars.size()); }
    const std::vector<std::shared_ptr<gx::Sprite>>& getStars() const { return _stars; }

protected:
    ZombieCardItem() = default;

private:
    std::shared_ptr<TextContainer> addRowTitle(const std::string& key, const gx::Vec2& position, float width);

    std::shared_ptr<gx::Sprite> _nameImage;
    std::shared_ptr<gx::Sprite> _picture;
    std::shared_ptr<gx::Sprite> _background;
    std::vector<std::shared_ptr<gx::Sprite>> _stars;
    int _zombieId = 0;
};

class MachinePartsProgress : public QMBase<gx::Sprite> {
public:
    // kind: 0 power, 1 smelting, 2 laboratory, 3 water, 4 weapons.
    static std::shared_ptr<MachinePartsProgress> create(int kind);
    bool init() override;
    // May be called as often as the amounts change; a have at or above need shows the full look.
    void setProgress(int have, int need);
    // The resource icon's position in the bar's space.
    const gx::Vec2& getIconPosition() const { return _iconPosition; }

    int getKind() const { return _kind; }
    TextContainer* getLabel() const { return _label.get(); }
    bool isComplete() const;
    gx::Sprite* getCheckMark() const { return _checkMark.get(); }
    gx::Sprite* getPartialHolder() const { return _partialHolder.get(); }
    gx::Sprite* getCompleteHolder() const { return _completeHolder.get(); }
    ProgressBarController* getBar() const { return _bar.get(); }

protected:
    explicit MachinePartsProgress(int kind) : _kind(kind) {}

private:
    std::shared_ptr<gx::Sprite> makeHolder(const char* border, const char* slice, bool forBar);

    // Chooses the icon only; values outside 0 to 4 give a bar without one.
    int _kind = 0;
    std::shared_ptr<TextContainer> _label;
    // Fill of the partial holder, created inside makeHolder(); null when one of its pieces is
    // missing.
    std::shared_ptr<ProgressBarController> _bar;
    std::shared_ptr<gx::Sprite> _completeHolder;
    std::shared_ptr<gx::Sprite> _partialHolder;
    std::shared_ptr<gx::Sprite> _checkMark;
    gx::Vec2 _iconPosition;
};

// Large card that shows either an invitation to pick a zombie or the picked zombie. The zombie
// itself is not kept, only the nodes drawn from it, so a change in its data shows after another
// setZombie().
class UpgradeZombieButton : public QMBase<gx::Sprite> {
public:
    static std::shared_ptr<UpgradeZombieButton> create();
    bool init() override;
    ~UpgradeZombieButton() override;
    void clear();
    void setZombie(const std::shared_ptr<StoredZombiesDataObject>& zombie);

    TextContainer* getTitleLabel() const { return _titleLabel.get(); }
    int getStarCount() const { return static_cast<int>(_stars.size()); }
    // test-only: read by tests to see the button's zombie
    bool showsZombie() const { return _picture != nullptr; }

protected:
    UpgradeZombieButton() = default;

private:
    std::shared_ptr<gx::Sprite> _holder, _glow, _shadow, _zombieImage, _plusIcon, _changeHolder, _spare;
    std::shared_ptr<TextContainer> _titleLabel;
    // Null while the card is empty; showsZombie() relies on this.
    std::shared_ptr<gx::Sprite> _picture;
    std::vector<std::shared_ptr<gx::Sprite>> _stars;
};

// Slot that is either empty or holds one zombie. The state is kept in _empty rather than read from
// _picture, because the empty slot has a picture too.
class FeedZombieButton : public QMBase<gx::Sprite> {
public:
    static std::shared_ptr<FeedZombieButton> create();
    bool init() override;
    void clear();
    void setZombie(const std::shared_ptr<StoredZombiesDataObject>& zombie);

    TextContainer* getLevelLabel() const { return _levelLabel.get(); }
    int getStarCount() const { return static_cast<int>(_stars.size()); }
    bool isEmpty() const { return _empty; }

protected:
    FeedZombieButton() = default;

private:
    std::shared_ptr<gx::Sprite> _holder;
    std::shared_ptr<ButtonGraphics> _button;
    // Group for the stars, which are placed relative to it and not to the card.
    std::shared_ptr<gx::Sprite> _zombieSlot;
    std::shared_ptr<TextContainer> _levelLabel;
    std::shared_ptr<gx::Sprite> _picture;
    std::vector<std::shared_ptr<gx::Sprite>> _stars;
    bool _empty = true;
};
