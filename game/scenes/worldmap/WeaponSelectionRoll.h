#pragma once

// The equipment rolls of the droid popup: four short vertical columns (primary,
// secondary and special equipment, accessory) in which one entry at a time
// rests at the centre. A roll lists the player's items of its kind, shows for
// the centred one whether it is locked, not bought or out of stock, shows its
// stock in a badge, offers a stock unit for premium currency through the
// column's buy button and the upgrade or accessory shop through its shortcut
// button, and turns back to a usable entry when left resting on one that cannot
// be taken. The popup builds the columns and scrolls them; the roll keeps the
// choice that the popup saves when it closes.

#include "engine/scene/Sprite.h"
#include "game/core/shell/Allocators.h"

#include <memory>
#include <string>
#include <vector>

namespace gx {
class Label;
}
class BuyButton;
class MachineBuildButton;
class MaskedContainer;
class ScrollController;
class TextContainer;
struct GameDataForAccessory;
struct GameDataForEquipment;
struct ItemsInfo;

// One entry of a roll: an item's icon and name, or "none".
class WeaponSelectionItem : public QMBase<gx::Sprite> {
public:
    static constexpr float kIconFadeBand = 24;

    static std::shared_ptr<WeaponSelectionItem> createForEquipment(int equipmentId);
    static std::shared_ptr<WeaponSelectionItem> createForAccessory(int accessoryId);

    void initText();
    void setEquipment(int equipmentId);
    void setAccessory(int accessoryId);
    // a: how far the name has faded (0 shown, 1 gone); b: how far the entry is
    // flattened (below 0: not at all).
    void updateLook(float a, float b);
    void showLockedUntilLevel(int level);
    void showNotBought();
    // Icon opacity 102 (dimmed) or 255, times the fade at the clip's edge.
    void setDimmed(bool dimmed);
    // The icon fades out over the last kIconFadeBand points before the clip
    // (clipBottom..clipTop, in the roll's space) would cut it, and is gone
    // where it would be cut: the card's edge never shows half an icon. y is
    // the entry's height above the roll's centre.
    void fadeIconAtClip(float y, float clipBottom, float clipTop);
    float getIconFade() const { return _iconFade; }
    void setTextAlpha(float alpha) { _textAlpha = alpha; }

    int getEquipmentId() const { return _equipmentId; }
    int getAccessoryId() const { return _accessoryId; }
    bool usesStock() const { return _usesStock; }
    bool isUsable() const { return _usable; }
    bool isEquipment() const { return _isEquipment; }
    bool isDimmed() const { return _icon && _dimmed; }
    float getTextAlpha() const { return _textAlpha; }
    TextContainer* getNameText() const { return _nameText.get(); }
    gx::Sprite* getIcon() const { return _icon.get(); }
    bool hasChallengeIndicator() const { return _challengeIndicator != nullptr; }

protected:
    WeaponSelectionItem() = default;

private:
    void applyIconOpacity();

    std::shared_ptr<gx::Sprite> _icon;
    float _iconScale = 1;
    bool _dimmed = false;
    float _iconFade = 1;
    std::shared_ptr<TextContainer> _nameText;
    float _textScale = 0.4f;
    float _textWidth = 145;
    float _textAlpha = 1;
    int _accessoryId = 0;
    int _equipmentId = -3;
    bool _usesStock = false;
    bool _usable = false;
    bool _isEquipment = true;
    std::shared_ptr<gx::Node> _challengeIndicator;
};

// The small "+1" that rises beside a roll when a stock unit was bought; a
// second unit of the same item within 0.6 s counts it up.
class RefillIndicator : public QMBase<gx::Sprite> {
public:
    static constexpr int kCountActionTag = 8877;

    static std::shared_ptr<RefillIndicator> create();
    void showForEquipment(int equipmentId);
    void addOne();
    void animateOut();
    void update(float dt) override;

    bool isShowing() const { return _showing; }
    int getCount() const { return _count; }
    int getEquipmentId() const { return _equipmentId; }
    float getTimeLeft() const { return _timeLeft; }
    gx::Label* getCountLabel() const { return _countLabel.get(); }
    gx::Sprite* getHolder() const { return _holder.get(); }

protected:
    RefillIndicator() = default;

private:
    bool _showing = false;
    int _count = 0;
    int _equipmentId = -3;
    std::shared_ptr<gx::Label> _countLabel;
    float _timeLeft = 0;
    std::shared_ptr<gx::Sprite> _holder;
};

class WeaponSelectionRoll : public QMBase<gx::Sprite> {
public:
    // Roll kinds: the buy-button ids of the droid popup.
    static constexpr int kPrimary = 1;
    static constexpr int kSecondary = 2;
    static constexpr int kSpecial = 4;
    static constexpr int kAccessory = 7;
    static constexpr float kItemSpacing = 110;
    // The clip of the item column in the roll's space: the card.
    static constexpr float kClipLeft = -88;
    static constexpr float kClipBottom = -108;
    static constexpr int kRestFramesBeforeSnap = 30;

    static std::shared_ptr<WeaponSelectionRoll> create(int kind, const std::shared_ptr<MaskedContainer>& masked,
                                                       const std::shared_ptr<BuyButton>& buyButton,
                                                       const std::shared_ptr<TextContainer>& stockText,
                                                       const std::shared_ptr<RefillIndicator>& refillIndicator,
                                                       const std::shared_ptr<MachineBuildButton>& shortcutButton);
    bool initWithKind(int kind);

    void setScrollController(const std::shared_ptr<ScrollController>& controller);
    // At once on the first entry with that id, else on the last entry.
    void showEquipment(int equipmentId);
    // At once on the first entry with that accessory id (0: "none"), else
    // where it is.
    void showAccessory(int accessoryId);
    void setLocked(bool locked);
    void refreshShortcut();
    // After a stock purchase of the centred item.
    void stockBought();
    // The roll's choice: the centred item when it may be taken, else the
    // highest bought entry, else none.
    std::shared_ptr<GameDataForEquipment> chosenEquipment() const;
    std::shared_ptr<GameDataForAccessory> chosenAccessory() const;
    void deactivate();
    void removeItems();
    void update(float dt) override;
    // Fades the icons against where the scroller has put the column by now,
    // which may be after this frame's update.
    void visit(gx::Renderer* renderer, const gx::Mat4& parentTransform, uint32_t parentFlags) override;
    using gx::Sprite::visit;

    int getKind() const { return _kind; }
    bool isActive() const { return _active; }
    bool isLocked() const { return _locked; }
    bool canBuyStock() const { return _canBuyStock; }
    int getRefillPrice() const { return _refillPrice; }
    int getRestFrames() const { return _restFrames; }
    const std::vector<std::shared_ptr<WeaponSelectionItem>>& getItems() const { return _items; }
    const std::shared_ptr<WeaponSelectionItem>& getCentredItem() const { return _centredItem; }
    const std::shared_ptr<GameDataForEquipment>& getEquipmentData() const { return _equipmentData; }
    gx::Sprite* getItemContainer() const { return _itemContainer.get(); }
    // What the roll's scroller moves.
    const std::shared_ptr<gx::Sprite>& itemContainer() const { return _itemContainer; }
    gx::Sprite* getStockBadge() const { return _stockBadge.get(); }
    TextContainer* getStockCount() const { return _stockCount.get(); }
    gx::Sprite* getInfinityIcon() const { return _infinityIcon.get(); }
    BuyButton* getBuyButton() const { return _buyButton.get(); }
    MachineBuildButton* getShortcutButton() const { return _shortcutButton.get(); }
    RefillIndicator* getRefillIndicator() const { return _refillIndicator.get(); }
    ScrollController* getScrollController() const { return _scrollController.get(); }
    bool hasNoStockItems() const { return _noStockItems; }

    // The centred index the update computes from the container's position
    // (halves away from zero), before clamping.
    int centredIndexUnclamped() const;

protected:
    WeaponSelectionRoll() = default;

private:
    void selectItem(const std::shared_ptr<WeaponSelectionItem>& item);
    void snapToUsableItem();
    void refreshCentredRecord();
    void addEntry(const std::shared_ptr<WeaponSelectionItem>& item);
    void fadeIconsAtClip();

    std::shared_ptr<gx::Sprite> _background;
    std::shared_ptr<gx::Sprite> _stockBadge;
    std::shared_ptr<TextContainer> _stockCount;
    std::shared_ptr<gx::Sprite> _infinityIcon;
    gx::Size _rollSize;
    std::vector<std::shared_ptr<WeaponSelectionItem>> _items;
    float _itemSpacing = kItemSpacing;
    std::shared_ptr<MaskedContainer> _maskedContainer;
    bool _noStockItems = false;
    bool _hideStockBadge = false;
    std::shared_ptr<WeaponSelectionItem> _centredItem;
    std::shared_ptr<GameDataForEquipment> _equipmentData;
    std::shared_ptr<ItemsInfo> _itemsInfo;
    std::shared_ptr<BuyButton> _buyButton;
    std::shared_ptr<TextContainer> _stockText;
    bool _canBuyStock = false;
    int _restFrames = 0;
    std::shared_ptr<ScrollController> _scrollController;
    std::shared_ptr<TextContainer> _caption;
    bool _active = false;
    int _kind = 0;
    std::shared_ptr<RefillIndicator> _refillIndicator;
    bool _locked = false;
    std::shared_ptr<MachineBuildButton> _shortcutButton;
    std::shared_ptr<gx::Sprite> _itemContainer;
    int _refillPrice = 0;
};
