/*
 * Turns an item id into a record with a small picture: a fixed table gives its slot, group and use
 * limit, and initWithItem copies them into the item. Later calls change the count, its label or
 * the picture's opacity.
 */
#include "game/level/hud/InventoryItem.h"
#include "engine/text/Label.h"
#include "game/core/shell/QMUtils.h"

#include <string>

namespace {
struct ItemKind {
    const char* icon;
    bool weapon, bait, secondSlot;
    int group, limit;
};

ItemKind kindOf(int id) {
    // Weapons carry -1 as group and limit, which keeps them apart from unknown ids with 0. The ids
    // 16 to 19 share group 2 and its limit of 2.
    if (id >= 0 && id <= 8) return {"empty_hud.png", true, false, false, -1, -1};
    switch (id) {
    case 15:
        return {"inventory_bait_normal.png", false, true, false, 1, 3};
    case 16:
        return {"inventory_bait_tranquilizer_normal.png", false, false, true, 2, 2};
    case 17:
        return {"inventory_bait_super_normal.png", false, false, true, 2, 2};
    case 18:
        return {"inventory_trap_normal.png", false, false, true, 2, 2};
    case 19:
        return {"inventory_trap_flying.png", false, false, true, 2, 2};
    case 22:
        return {"inventory_iron_drug.png", false, false, true, 4, 1};
    default:
        // Unknown ids carry no kind: they never fill a slot.
        return {nullptr, false, false, false, 0, 0};
    }
}
} // namespace

std::shared_ptr<InventoryItem> InventoryItem::create(int id, int count) {
    auto* item = new (std::nothrow) qm_node_allocator<InventoryItem>();
    if (!item) return nullptr;
    auto held = qm_node_allocator<InventoryItem>::wrap(item);
    item->retain();
    item->autorelease();
    if (!held->initWithItem(id, count)) return nullptr;
    return held;
}

bool InventoryItem::initWithItem(int id, int count) {
    // A missing frame is not fatal: creation fails when the plain sprite cannot be set up either.
    if (!initWithSpriteFrameName("empty_hud.png") && !gx::Sprite::init()) return false;
    setAnchorPoint(gx::Vec2::ZERO);
    _itemId = id;
    _count = count;
    _used = 0;
    const ItemKind kind = kindOf(id);
    _isWeapon = kind.weapon;
    _isBait = kind.bait;
    _isSecondSlotItem = kind.secondSlot;
    _group = kind.group;
    _limit = kind.limit;
    // An item without a picture is still valid, so getIcon may give null and the look setters
    // check for it.
    if (kind.icon) {
        _icon = QMUtils::createSpriteFromFrame(kind.icon);
        if (_icon) {
            _icon->setScale(0.6f);
            addChild(_icon);
        }
    }
    return true;
}

void InventoryItem::setCountLabel(const std::shared_ptr<gx::Label>& label) {
    _countLabel = label;
}

void InventoryItem::setCount(int count) {
    _count = count;
    // The count is stored even when the label is gone.
    if (auto label = _countLabel.lock()) label->setString(std::to_string(count));
}

void InventoryItem::setDisabledLook() {
    if (_icon) _icon->setOpacity(102);
}

void InventoryItem::setEnabledLook() {
    if (_icon) _icon->setOpacity(255);
}
