#pragma once

// The bar of the level-end results that turns caught zombies into
// plutonium: one slot lights per counted zombie; when the slots are full it
// announces a plutonium ("START_PLUTONIUM_TWEEN", the bar as user data) and a
// second later shows the slots the next plutonium needs, unless no zombie is
// left to count: then the full slots stay lit and the jewel comes back, so the
// screen at rest shows what the hunt earned.

#include "engine/scene/Sprite.h"
#include "game/core/shell/Allocators.h"

#include <memory>

class PlutoniumProgressBar : public QMBase<gx::Sprite> {
public:
    // The tag of the delayed reset after a completed plutonium.
    static constexpr int kResetTag = 1233;
    static constexpr int kMaxSlots = 12;

    // `progress` zombies already counted toward a plutonium of `required`
    // zombies; the one after needs `nextRequired`. Both are shown as at most
    // 12 slots; a progress at or above the requirement leaves one slot dark.
    static std::shared_ptr<PlutoniumProgressBar> create(int progress, int required, int nextRequired);
    bool init() override;
    ~PlutoniumProgressBar() override;

    // Lights one slot; true when that completed a plutonium. `moreToCome`
    // false says it is the last zombie counted: a plutonium it completes
    // keeps its slots lit instead of making way for the next one's.
    bool addOneZombie(bool moreToCome = true);

    int getFilled() const { return _filled; }
    int getRequired() const { return _required; }
    int getNextRequirement() const { return _nextRequirement; }
    // The width the slots take (at the last layout).
    float getBarWidth() const { return _barWidth; }
    // test-only: read by tests to count the bar's slots
    int visibleEmptySlots() const;
    // test-only: read by tests to count the bar's slots
    int visibleFilledSlots() const;
    gx::Sprite* getPlutoniumIcon() const { return _plutoniumIcon.get(); }
    // test-only: the arrow before the jewel (a child of its icon), or null
    gx::Node* getRewardArrow() const;
    // test-only: read by tests to measure the trough the slots lie in
    gx::Sprite* getTroughEnd(bool right) const { return right ? _rightBorder.get() : _leftBorder.get(); }
    gx::Sprite* getEmptySlot(int i) const { return _emptySlots[i].get(); }
    gx::Sprite* getFilledSlot(int i) const { return _filledSlots[i].get(); }

protected:
    PlutoniumProgressBar() = default;

private:
    void layout(bool fromReset = false);

    std::shared_ptr<gx::Sprite> _leftBorder, _rightBorder, _middle, _plutoniumIcon;
    std::shared_ptr<gx::Sprite> _emptySlots[20], _filledSlots[20];
    int _nextRequirement = 0;
    bool _hasCompleted = false;
    bool _layoutPending = false;
    int _filled = 0;
    int _required = 0;
    float _barWidth = 0;
};
