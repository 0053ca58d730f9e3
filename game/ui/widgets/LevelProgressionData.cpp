/*
 * Turns a player level into a list of nodes, one per unlock, from a fixed table. create()
 * allocates the object and fills it once; fillForLevel can be run again on the same object, since
 * it replaces the list. unlockNumbers reads the integers back out of the nodes.
 */
#include "game/ui/widgets/LevelProgressionData.h"

#include "game/ui/widgets/DataNode.h"

#include <array>

namespace {

// Unlock numbers of player levels 1 to 82, in display order.
const std::array<std::vector<int>, LevelProgressionData::kLastLevelWithUnlocks>& catalogue() {
    // Row n holds level n + 1, so the order of the rows is the data: level 6 is row 5, {55, 10,
    // 4}. Inserting a row in the middle would shift the unlocks of all later levels.
    static const std::array<std::vector<int>, LevelProgressionData::kLastLevelWithUnlocks> kLevels = {{
        {16, 92},      {12},      {2},       {17, 93},  {54},      {55, 10, 4}, {18, 94},  {56},      {11},
        {19},          {57},      {20, 95},  {58},      {21},      {59, 6, 5},  {22, 96},  {60},      {23, 97},
        {24, 98},      {61, 8},   {62},      {25, 99},  {63},      {26},        {64},      {27, 100}, {65},
        {28},          {66},      {29, 101}, {67},      {30, 102}, {32, 104},   {68, 13},  {70},      {31, 103},
        {69},          {33},      {71},      {34, 105}, {72},      {35},        {73},      {36, 106}, {74},
        {37, 107, 14}, {7},       {38, 108}, {9},       {75},      {76},        {39, 109}, {77},      {40},
        {78},          {41, 110}, {79},      {42},      {80},      {43, 111},   {81},      {44},      {82},
        {45},          {83},      {46},      {84},      {47, 112}, {15},        {48, 113}, {85},      {86},
        {49, 114},     {87},      {50},      {88},      {51, 115}, {89},        {52},      {90},      {53, 116},
        {91},
    }};
    return kLevels;
}

} // namespace

std::shared_ptr<LevelProgressionData> LevelProgressionData::create(int playerLevel) {
    auto data = qm_node_allocator<LevelProgressionData>::create();
    if (data) data->fillForLevel(playerLevel);
    return data;
}

void LevelProgressionData::fillForLevel(int playerLevel) {
    // Cleared before the range check, so that level 0 or 83 leaves an empty list and not the
    // unlocks of the level before.
    _unlocks.clear();
    if (playerLevel < 1 || playerLevel > kLastLevelWithUnlocks) return;
    for (int number : catalogue()[static_cast<std::size_t>(playerLevel - 1)]) {
        // Null nodes are left out, which lets unlockNumbers dereference each entry without a
        // check.
        if (auto node = DataNode::createWithInteger(number)) _unlocks.push_back(node);
    }
}

std::vector<int> LevelProgressionData::unlockNumbers() const {
    std::vector<int> numbers;
    numbers.reserve(_unlocks.size());
    for (const auto& node : _unlocks) numbers.push_back(node->integer);
    return numbers;
}
