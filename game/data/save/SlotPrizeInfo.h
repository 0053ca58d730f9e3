#pragma once

// The slot machine's prizes: the prize record, the draw of the three roll
// prizes (favouring the machine parts the player still needs for the kiosk
// upgrades), the random teaser prizes and the crediting to the game data.
//
// Random numbers are rand() scaled to [0, 1) (randomUnit); shuffles take
// their numbers from the shuffle source, the game's one generator (rand())
// in play, which tests replace with a seeded one.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

struct SlotPrizeInfo {
    enum Type { kDecoy = 0, kEmpty = 1, kFirstSymbol = 2, kNoWin = 3, kZombies = 4, kCoins = 5, kMachineParts = 6 };

    int type = 0;
    int amount = 0;
    int zombieId = 0;
    int partKind = 0;

    // One random prize; never a machine-part prize unless parts are allowed.
    static std::shared_ptr<SlotPrizeInfo> createRandom(bool partsAllowed);
    static std::shared_ptr<SlotPrizeInfo> createOfType(int type);
};

// ---- shuffle source
using ShuffleSource = std::function<uint32_t()>;
// An empty source puts rand() back; play keeps it empty, tests install a
// seeded source of their own (test-only).
void setShuffleSource(ShuffleSource source);
uint32_t nextShuffleNumber();

// Four passes; in each, every element j swaps with the one at
// nextShuffleNumber() % n.
template <class T>
void shufflePrizes(std::vector<std::shared_ptr<T>>& list) {
    const std::size_t n = list.size();
    if (n < 2) return;
    for (int pass = 0; pass < 4; ++pass)
        for (std::size_t j = 0; j < n; ++j) std::swap(list[j], list[nextShuffleNumber() % n]);
}

// ---- the draw
struct SlotPrizeDraw {
    // Left, middle and right roll.
    std::array<std::shared_ptr<SlotPrizeInfo>, 3> prizes;
    // How the draw went (the part attempts and whether the first was full).
    int partAttempts = 0;
    bool fullFirst = false;
};
SlotPrizeDraw drawSlotPrizes();

// Parts per player level a plant of that level yields; a level outside the
// table's 1..9 (a damaged save) reads as the nearest row.
int slotPlantPartFactor(int plantLevel);

// The counters that hold a credited amount back until its flying item
// arrives; either may be empty.
struct SlotPrizeCounters {
    std::function<void(int amount)> addPendingCash;
    std::function<void(int amount, int partKind)> addPendingMachineParts;
};
// Credits one prize to the game data (coins not counted as earned).
void grantSlotPrize(const SlotPrizeInfo& prize, const SlotPrizeCounters& counters);
