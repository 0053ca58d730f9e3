#pragma once

// The strip of four counters with the player's stocks of the homeland
// resources power, smelting, laboratory and water: an icon and a number on a
// stretchable plate each, laid out left to right. Scenes slide it in and out
// and call updateAmounts after every change of the stocks; popups ask it where
// the power, laboratory and water icons are, announce amounts on their way
// (not shown yet) and make the number pop when an amount arrives.

#include "engine/math/Vec2.h"
#include "engine/scene/Sprite.h"
#include "game/core/shell/Allocators.h"
#include "game/ui/widgets/PopupServices.h"

#include <array>
#include <memory>

namespace gx {
class Label;
}
class NumberBackground;

class MachinePartsIndicator : public QMBase<gx::Sprite>, public PopupPartsCounter {
public:
    // Rows in the order they are built.
    enum Row { Power = 0, Laboratory = 1, Water = 2, Smelting = 3 };
    static constexpr int kMoveTag = 600;
    static constexpr int kPopTag = 601;

    // Starts at the shown position. Null when the sprite cannot initialise.
    static std::shared_ptr<MachinePartsIndicator> create(const gx::Vec2& shownPosition, const gx::Vec2& hiddenPosition);

    bool init() override;
    // Writes the four amounts (never below 0) and lays the rows out again.
    void updateAmounts();
    void animateIn();
    void animateOut();

    gx::Vec2 getPowerIconWorldPosition() const;
    gx::Vec2 getLaboratoryIconWorldPosition() const;
    gx::Vec2 getWaterIconWorldPosition() const;
    // Amounts on their way: only positive amounts count; nothing is redrawn.
    void addIncomingPower(int amount);
    void addIncomingLaboratory(int amount);
    void addIncomingWater(int amount);
    // The amount arrived: the incoming count drops (not below 0), the number
    // pops and the rows are redrawn.
    void receivePower(int amount);
    void receiveLaboratory(int amount);
    void receiveWater(int amount);

    // The popup base's counters: 0 power, 1 laboratory, 2 water.
    gx::Vec2 partIconWorldPosition(int index) const override;
    void addPending(int index, int amount) override;
    void releasePending(int index, int amount) override;

    bool isShown() const { return _shown; }
    int getIncoming(int row) const;
    gx::Label* getNumber(int row) const { return _numbers[row].get(); }
    gx::Sprite* getIcon(int row) const { return _icons[row].get(); }
    NumberBackground* getPlate(int row) const { return _plates[row].get(); }
    gx::Node* getRowNode(int row) const { return _rows[row].get(); }

protected:
    MachinePartsIndicator() = default;

private:
    void moveToPosition(const gx::Vec2& position);
    gx::Vec2 iconWorldPosition(int row) const;
    void receive(int row, int& incoming, int amount);

    bool _shown = false;
    float _numberScale = 0.4f;
    float _iconMargin = 20;
    float _numberOffset = 50;
    std::array<std::shared_ptr<gx::Sprite>, 4> _icons;
    std::array<std::shared_ptr<NumberBackground>, 4> _plates;
    std::array<std::shared_ptr<gx::Label>, 4> _numbers;
    std::array<std::shared_ptr<gx::Node>, 4> _rows;
    gx::Vec2 _shownPosition;
    gx::Vec2 _hiddenPosition;
    int _incomingPower = 0;
    int _incomingLaboratory = 0;
    int _incomingWater = 0;
};
