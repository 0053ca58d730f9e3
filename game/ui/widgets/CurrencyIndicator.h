#pragma once

// The number boxes through which the meta-game scenes and the in-level HUD
// show the player's currencies: in cash mode the coins and plutonium, in
// resource mode the four homeland resources. The indicator never changes the
// player's data: the caller changes it first and then says how to show the
// difference. A gain can roll in (the number counts up over a duration), and
// cash or plutonium can be held back while coins fly towards the counter and
// released when they land (the number jumps and pulses).
//
// Counters are indexed power 0, smelting 1, laboratory 2, water 3, cash 4 and
// premium 5.

#include "engine/math/Vec2.h"
#include "engine/scene/Sprite.h"
#include "game/core/shell/Allocators.h"
#include "game/ui/widgets/PopupServices.h"

#include <array>
#include <memory>
#include <vector>

namespace gx {
class Label;
}
namespace qm {
class SoundSource;
}
class DataNode;
class NumberBackground;

class CurrencyIndicator : public QMBase<gx::Sprite>, public PopupCurrencyCounter {
public:
    enum Counter { Power = 0, Smelting = 1, Laboratory = 2, Water = 3, Cash = 4, Premium = 5 };
    static constexpr int kPulseTag = 401;
    static constexpr int kSlideTag = 400;

    // Null when the sprite cannot be initialised. The caller adds it to its
    // scene.
    static std::shared_ptr<CurrencyIndicator> create(const gx::Vec2& firstPosition, const gx::Vec2& secondPosition,
                                                     const gx::Vec2& cornerPosition, bool resourceMode, float gap);
    ~CurrencyIndicator() override;

    // Re-reads the amounts and redraws every counter of the mode.
    void updateAmounts();

    // The amount was already added: roll the number up over `duration`
    // seconds after `delay` seconds.
    void addCash(int amount, float duration, float delay = 0);
    void addPower(int amount, float duration, float delay);
    void addSmelting(int amount, float duration, float delay);
    void addLaboratory(int amount, float duration, float delay);
    void addWater(int amount, float duration, float delay);

    // Held-back coins and plutonium (see the class comment).
    void addPendingCash(int amount) override;
    void releasePendingCash(int amount) override;
    void addPendingPremium(int amount);
    void addPremium(int amount);

    // Where flying coins and resources aim: the counter's number in world
    // space.
    gx::Vec2 cashIconWorldPosition() const override;
    gx::Vec2 premiumIconWorldPosition() const;
    gx::Vec2 powerIconWorldPosition() const;
    gx::Vec2 smeltingIconWorldPosition() const;
    gx::Vec2 laboratoryIconWorldPosition() const;
    gx::Vec2 waterIconWorldPosition() const;

    // Cash mode: gather the two counters into the corner row, or spread them
    // back to their home positions. Nothing in resource mode.
    void slideIn();
    void slideOut();
    // Stops and drops the looping roll sound without its end sound.
    void stopRollSound();

    void update(float dt) override;

    // Read access for owners and tests.
    bool isResourceMode() const { return _resourceMode; }
    int getPendingCash() const { return _heldCash; }
    int getPendingPremium() const { return _heldPremium; }
    // Sum of the counter's rolls plus, for cash, the held-back cash.
    int pendingAmount(int counter) const;
    bool isRollSoundHeld() const { return static_cast<bool>(_rollSound); }
    gx::Label* getNumber(int counter) const { return _numbers[counter].get(); }
    gx::Sprite* getIcon(int counter) const { return _icons[counter].get(); }
    NumberBackground* getBackground(int counter) const { return _backgrounds[counter].get(); }
    const std::vector<std::shared_ptr<DataNode>>& getRolls(int counter) const { return _rolls[counter]; }

protected:
    CurrencyIndicator() = default;

private:
    void initWithPositions(const gx::Vec2& firstPosition, const gx::Vec2& secondPosition,
                           const gx::Vec2& cornerPosition, bool resourceMode, float gap);
    bool buildCounter(int counter, const gx::Vec2& position, const std::string& text);
    void addRoll(int counter, int amount, float duration, float delay);
    void finishRoll(int counter, DataNode* roll);
    // The number's width with the given scale plus the room for icon and caps.
    void fitBox(int counter, float numberScale);
    void startRollSound();
    void pulse(int counter);
    gx::Vec2 numberWorldPosition(int counter) const;
    // Moves the box to the target, its icon and number with their offsets.
    void moveCounter(int counter, const gx::Vec2& backgroundTarget);

    bool _resourceMode = false;
    gx::Vec2 _firstPosition;
    gx::Vec2 _secondPosition;
    gx::Vec2 _cornerPosition;
    float _gap = 0;
    gx::Vec2 _cashHome;
    gx::Vec2 _premiumHome;
    std::array<gx::Vec2, 6> _iconOffsets{};
    std::array<gx::Vec2, 6> _numberOffsets{};
    int _heldCash = 0;
    int _heldPremium = 0;
    std::array<std::vector<std::shared_ptr<DataNode>>, 6> _rolls;
    std::shared_ptr<qm::SoundSource> _rollSound;
    std::array<std::shared_ptr<NumberBackground>, 6> _backgrounds;
    std::array<std::shared_ptr<gx::Sprite>, 6> _icons;
    std::array<std::shared_ptr<gx::Label>, 6> _numbers;
    std::array<float, 6> _restScales{};
};
