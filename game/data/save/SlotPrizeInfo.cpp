/*
 * Draws the slot machine's three prizes and pays a prize into the game data. The draw first tries
 * to place machine parts the player still needs, fills the other rolls with random prizes, limits
 * the no-wins and then shuffles the rolls. GameData supplies the part needs, the levels and the
 * unlocked zombies, and receives what is granted. The shuffles share one replaceable number
 * source, while the chances come from randomUnit, so replacing the source changes only what the
 * shuffles decide.
 */
#include "game/data/save/SlotPrizeInfo.h"

#include "game/core/shell/Allocators.h"
#include "game/core/shell/GameUtils.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/catalogues/zombies/ZombieInfoForGameplay.h"
#include "game/catalogues/zombies/ZombieInfoForProducts.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Built on first use, so it can be called whatever the order of static initialisation. It starts
// empty, which nextShuffleNumber takes to mean rand().
ShuffleSource& shuffleSource() {
    static ShuffleSource source;
    return source;
}

// GameData::PartCounts order (power, laboratory, water, smelting) of a part kind.
int countIndexForKind(int kind) {
    // The kind numbers and the array order differ: kind 1 sits at index 3, kinds 2 and 3 at 1 and
    // 2. Callers must check for -1 before indexing with the result.
    switch (kind) {
    case 0:
        return 0;
    case 2:
        return 1;
    case 3:
        return 2;
    case 1:
        return 3;
    default:
        return -1;
    }
}

// Needs of power, laboratory and water: all upgrades' parts less stock and spent parts.
GameData::PartCounts remainingNeeds(GameData& data) {
    const GameData::PartCounts total = data.getAllMachinePartsNeeded();
    const GameData::PartCounts spent = data.getOwnedMachinePartsUsed();
    GameData::PartCounts need{};
    need[0] = total[0] - data.getPowerAmount() - spent[0];
    need[1] = total[1] - data.getLaboratoryAmount() - spent[1];
    need[2] = total[2] - data.getWaterAmount() - spent[2];
    // Smelting is held at 0, so the first deduction in drawSlotPrizes takes it to -1 and a part of
    // that kind is never kept.
    need[3] = 0;
    return need;
}

// Falls back to level 1 when there is no home data, the index is past the end or the plant is
// null, so a part prize still gets an amount above nothing.
int plantLevel(GameData& data, std::size_t index) {
    const auto home = data.getHomeData();
    if (!home || index >= home->factories.size() || !home->factories[index]) return 1;
    return home->factories[index]->level;
}

// The level picks the row and b the column; the thresholds are tested from the highest down. The
// columns have chances of 40, 30, 20 and 10 percent. A level past worldUnlockLevel3 but not past
// the two higher ones, with b = 0.75, gives row 1, column 2: 1500 coins.
int coinAmount(int level, float b) {
    static const int kBands[4][4] = {
        {500, 1000, 2000, 5000}, {400, 750, 1500, 3000}, {250, 500, 1000, 2000}, {100, 250, 500, 750}};
    int row = 3;
    if (level > GameData::worldUnlockLevel5() || level > GameData::worldUnlockLevel4())
        row = 0;
    else if (level > GameData::worldUnlockLevel3())
        row = 1;
    else if (level > GameData::worldUnlockLevel2())
        row = 2;
    const int column = b < 0.4f ? 0 : b < 0.7f ? 1 : b < 0.9f ? 2 : 3;
    return kBands[row][column];
}

} // namespace

void setShuffleSource(ShuffleSource source) {
    shuffleSource() = std::move(source);
}

uint32_t nextShuffleNumber() {
    const ShuffleSource& source = shuffleSource();
    // Without a source of its own the shuffle draws from the game's one
    // generator, seeded once at launch.
    return source ? source() : static_cast<uint32_t>(std::rand());
}

std::shared_ptr<SlotPrizeInfo> SlotPrizeInfo::createOfType(int type) {
    auto prize = qm_managed_allocator<SlotPrizeInfo>::make();
    prize->type = type;
    return prize;
}

std::shared_ptr<SlotPrizeInfo> SlotPrizeInfo::createRandom(bool partsAllowed) {
    auto prize = qm_managed_allocator<SlotPrizeInfo>::make();
    // All three numbers are drawn up front, whichever branch is taken: a picks the prize type, b
    // the part kind or the coin column, and c decides whether a part is given at all.
    const float a = randomUnit();
    const float b = randomUnit();
    const float c = randomUnit();
    auto data = GameData::getInstance();

    if (partsAllowed) {
        const GameData::PartCounts total = data->getAllMachinePartsNeeded();
        const GameData::PartCounts spent = data->getOwnedMachinePartsUsed();
        // Short means more than three parts are missing. With 10 needed and 2 spent, a stock of 4
        // counts as short (9 < 10) but a stock of 5 does not.
        const bool powerShort = data->getPowerAmount() + spent[0] + 3 < total[0];
        const bool labShort = data->getLaboratoryAmount() + spent[1] + 3 < total[1];
        const bool waterShort = data->getWaterAmount() + spent[2] + 3 < total[2];
        if (c < 0.15f && (powerShort || labShort || waterShort)) {
            prize->type = kMachineParts;
            prize->amount = 100;
            // b only sets which kind is preferred. At least one kind is short here, so the last
            // choice in each chain is reached only when it is the short one.
            if (b < 0.4f)
                prize->partKind = powerShort ? 0 : labShort ? 2 : 3;
            else if (b < 0.8f)
                prize->partKind = labShort ? 2 : powerShort ? 0 : 3;
            else
                prize->partKind = waterShort ? 3 : powerShort ? 0 : 2;
            return prize;
        }
    }

    if (a < 0.2f) {
        prize->type = kNoWin;
        return prize;
    }
    // The 0.2 below this was no-win, so zombies get a quarter of the draws and coins the remaining
    // 55 percent.
    if (a < 0.45f) {
        // A local list, so the shuffle below leaves the order kept by the game data alone. Its
        // front element is then the random pick.
        GameData::ProductInfoList zombies = data->getAllUnlockedProductInfos();
        shufflePrizes(zombies);
        if (!zombies.empty() && zombies.front()) {
            prize->type = kZombies;
            prize->zombieId = zombies.front()->zombieId;
            const auto gameplay = ZombieInfoForGameplay::create(zombies.front()->gameplayKind);
            const bool special = gameplay && (gameplay->isSmallZombie || gameplay->isBigZombie);
            prize->amount = static_cast<int>(special ? randomIntBetween(1, 2) : randomIntBetween(2, 4));
            return prize;
        }
        // The first kind is unlocked from level 0, so the list is never
        // empty; should it be, the prize is coins.
    }
    prize->type = kCoins;
    prize->amount = coinAmount(data->getPlayerLevel(), b);
    return prize;
}

int slotPlantPartFactor(int level) {
    static const int kFactors[9] = {10, 20, 30, 40, 50, 60, 70, 80, 90};
    // The clamp comes before the subtraction, which keeps the index in 0..8: level 0 reads 10 and
    // level 12 reads 90.
    return kFactors[std::clamp(level, 1, 9) - 1];
}

SlotPrizeDraw drawSlotPrizes() {
    SlotPrizeDraw draw;
    const float r = randomUnit();
    // One, two, three or no attempts, with chances of 30, 40, 20 and 10 percent. An attempt may
    // still fail to yield a part.
    draw.partAttempts = r < 0.3f ? 1 : r < 0.7f ? 2 : r < 0.9f ? 3 : 0;
    draw.fullFirst = randomUnit() < 0.3f;

    auto data = GameData::getInstance();
    GameData::PartCounts need = remainingNeeds(*data);
    std::array<int, 3> partKinds{-1, -1, -1};
    for (int i = 0; i < draw.partAttempts; ++i) {
        const int kind = data->chooseRewardPartKind();
        const int index = countIndexForKind(kind);
        if (index < 0) continue;
        // A full first part uses up two of the need and any other part one, and the deduction
        // stays even if the attempt fails. With a need of 2, a full first part leaves 0 and is
        // kept; a second of the same kind gives -1 and its roll becomes a random prize.
        need[index] -= (i == 0 && draw.fullFirst) ? 2 : 1;
        if (need[index] >= 0) partKinds[i] = kind;
    }

    const int level = data->getPlayerLevel();
    // Power plant, smelting works and water plant, whatever the part's kind.
    const std::array<std::size_t, 3> plants{0, 1, 3};
    for (int i = 0; i < 3; ++i) {
        if (partKinds[i] < 0) {
            draw.prizes[i] = SlotPrizeInfo::createRandom(false);
            continue;
        }
        auto prize = SlotPrizeInfo::createOfType(SlotPrizeInfo::kMachineParts);
        prize->partKind = partKinds[i];
        // A plant of level 3 and a player of level 7 give 30 * 7 = 210 for a full part and 105 for
        // a half one.
        const int full = slotPlantPartFactor(plantLevel(*data, plants[i])) * level;
        prize->amount = (i == 0 && draw.fullFirst) ? full : full / 2;
        draw.prizes[i] = prize;
    }

    // At most one no-win survives.
    auto noWin = [&](int i) { return draw.prizes[i]->type == SlotPrizeInfo::kNoWin; };
    // Repeats because a new prize can be a no-win again. The first roll is never redrawn, and any
    // pair of no-wins causes at least one redraw: the second roll if it pairs with the first, the
    // third if it pairs with either.
    while (noWin(0) + noWin(1) + noWin(2) >= 2) {
        const bool first = noWin(0);
        const bool second = noWin(1);
        if (first && second) draw.prizes[1] = SlotPrizeInfo::createRandom(false);
        if (noWin(2) && (first || second)) draw.prizes[2] = SlotPrizeInfo::createRandom(false);
    }

    std::vector<std::shared_ptr<SlotPrizeInfo>> list(draw.prizes.begin(), draw.prizes.end());
    // Until here the parts lie in attempt order and only roll 0 can hold the full one. After the
    // shuffle fullFirst no longer tells which roll that is.
    shufflePrizes(list);
    for (int i = 0; i < 3; ++i) draw.prizes[i] = list[i];
    return draw;
}

void grantSlotPrize(const SlotPrizeInfo& prize, const SlotPrizeCounters& counters) {
    auto data = GameData::getInstance();
    switch (prize.type) {
    case SlotPrizeInfo::kZombies: {
        // The prize carries a product's id, while the collection is credited by the gameplay
        // record's zombieId, hence the two lookups. If either finds nothing, no zombie is added.
        const auto product = ZombieInfoForProducts::create(prize.zombieId);
        const auto gameplay = product ? ZombieInfoForGameplay::create(product->gameplayKind) : nullptr;
        if (gameplay) data->addZombiesToCollection(gameplay->zombieId, prize.amount);
        break;
    }
    case SlotPrizeInfo::kMachineParts:
        data->addMachinePartWithId(prize.partKind, prize.amount);
        // Mind the argument order: amount then kind here, kind then amount in the call above. The
        // check is needed because calling an empty std::function throws.
        if (counters.addPendingMachineParts) counters.addPendingMachineParts(prize.amount, prize.partKind);
        break;
    case SlotPrizeInfo::kCoins:
        data->addCash(prize.amount, false);
        if (counters.addPendingCash) counters.addPendingCash(prize.amount);
        break;
    default:
        break;
    }
}
