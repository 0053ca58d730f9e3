#pragma once

// One weapon or throwable item the player carries into a level: its id, how
// many are carried, how many uses this level allows (alone or shared with its
// group) and how many were used. A record with a picture: the HUD keeps it in
// its lists and never adds it to the scene.

#include "engine/scene/Sprite.h"
#include "game/core/shell/Allocators.h"

#include <memory>

namespace gx {
class Label;
}

class InventoryItem : public QMBase<gx::Sprite> {
public:
    // The item for `id` (weapons 0 to 8, baits, traps and the iron drug)
    // carrying `count`; empty when the sprite cannot be made.
    static std::shared_ptr<InventoryItem> create(int id, int count);
    bool initWithItem(int id, int count);

    // The label that shows the count, when one was attached (weakly held).
    std::shared_ptr<gx::Label> getCountLabel() const { return _countLabel.lock(); }
    // not called in play: the count is shown through setCount
    void setCountLabel(const std::shared_ptr<gx::Label>& label);
    // Changes the count and rewrites the attached label, if any.
    void setCount(int count);
    int getCount() const { return _count; }

    void setDisabledLook();
    void setEnabledLook();
    gx::Sprite* getIcon() const { return _icon.get(); }

    bool isWeapon() const { return _isWeapon; }
    bool isBait() const { return _isBait; }
    bool isSecondSlotItem() const { return _isSecondSlotItem; }
    int getItemId() const { return _itemId; }

    int _used = 0;
    int _limit = 0;
    int _group = 0;

protected:
    InventoryItem() = default;

private:
    std::weak_ptr<gx::Label> _countLabel;
    std::shared_ptr<gx::Sprite> _icon;
    bool _isWeapon = false;
    bool _isBait = false;
    bool _isSecondSlotItem = false;
    int _itemId = -3;
    int _count = 0;
};
