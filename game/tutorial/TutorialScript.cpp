/*
 * Answers two questions about a conversation number: which scripted steps it has, and whether it
 * belongs to the reward rows instead. The steps sit in one constant table that is built on first
 * use and then shared by all lookups. A caller gets a pointer straight into that table, so nothing
 * is copied and nothing has to be freed. The two answers are independent: the reward numbers have
 * no entry in the table, and a null from find does not tell them apart from an unknown number.
 */
#include "game/tutorial/TutorialScript.h"

#include <algorithm>

namespace TutorialScript {

namespace {

// Short names for Line::leftSpeaks, so that the side can be read at the end of each step in the
// table below.
constexpr bool L = true;
constexpr bool R = false;

// Fields in order: number, left character, right character, dim, steps. Number 22, for example,
// puts IWO (4) on the left and OLEK (2) on the right without dimming; IWO speaks two steps, then
// OLEK one. Each step's speaking side has a character in its entry: where the left code is 0, all
// steps are R, and where the right code is 0, all are L. Keep to this when adding steps.
const std::vector<Conversation>& conversations() {
    // Built once, on the first call, and constant from then on, which is what lets find hand out
    // addresses of its elements.
    static const std::vector<Conversation> all = {
        // World map.
        {10, 2, 0, true, {{"TEXT_TUTORIAL_WORLD_MAP_1_OLEK_1", L}, {"TEXT_TUTORIAL_WORLD_MAP_2_OLEK_2", L}}},
        {18,
         4,
         0,
         false,
         {{"TEXT_TUTORIAL_WORLD_MAP_IWO_DIALOG_1_1_IWO_1", L}, {"TEXT_TUTORIAL_WORLD_MAP_IWO_DIALOG_1_2_IWO_2", L}}},
        {19,
         4,
         0,
         false,
         {{"TEXT_TUTORIAL_WORLD_MAP_IWO_DIALOG_2_1_IWO_1", L}, {"TEXT_TUTORIAL_WORLD_MAP_IWO_DIALOG_2_2_IWO_2", L}}},
        {13, 0, 2, true, {{"TEXT_TUTORIAL_BEACH_INTRO_1_OLEK_1", R}, {"TEXT_TUTORIAL_BEACH_INTRO_2_OLEK_2", R}}},
        {14, 0, 2, true, {{"TEXT_TUTORIAL_SNOW_INTRO_1_OLEK_1", R}, {"TEXT_TUTORIAL_SNOW_INTRO_2_OLEK_2", R}}},
        {15, 0, 2, true, {{"TEXT_TUTORIAL_ROOFTOP_INTRO_1_OLEK_1", R}, {"TEXT_TUTORIAL_ROOFTOP_INTRO_2_OLEK_2", R}}},
        {16, 0, 2, true, {{"TEXT_TUTORIAL_LAGOON_INTRO_1_OLEK_1", R}, {"TEXT_TUTORIAL_LAGOON_INTRO_2_OLEK_2", R}}},
        {22,
         4,
         2,
         false,
         {{"TEXT_TUTORIAL_WORLD_MAP_SECOND_DRONE_INTRO_IWO_1", L},
          {"TEXT_TUTORIAL_WORLD_MAP_SECOND_DRONE_INTRO_IWO_2", L},
          {"TEXT_TUTORIAL_WORLD_MAP_SECOND_DRONE_INTRO_OLEK_1", R}}},
        {84,
         4,
         2,
         true,
         {{"TEXT_TUTORIAL_NEW_BOSS_BATTLE_USAGE_3", L},
          {"TEXT_TUTORIAL_NEW_BOSS_BATTLE_USAGE_4", R},
          {"TEXT_TUTORIAL_NEW_BOSS_BATTLE_USAGE_5", L},
          {"TEXT_TUTORIAL_NEW_BOSS_BATTLE_USAGE_6", L},
          {"TEXT_TUTORIAL_NEW_BOSS_BATTLE_USAGE_7", R}}},
        {17, 0, 2, false, {{"TEXT_TUTORIAL_WORLD_MAP_SECOND_DRONE_INTRO_OLEK_1", R}}},
        {21,
         4,
         0,
         true,
         {{"TEXT_TUTORIAL_IWO_SHOP_INTRO_1_1_IWO_1", L},
          {"TEXT_TUTORIAL_IWO_SHOP_INTRO_1_2_IWO_2", L},
          {"TEXT_TUTORIAL_IWO_SHOP_INTRO_1_3_IWO_3", L}}},
        // Shop.
        {23, 2, 0, true, {{"TEXT_TUTORIAL_NEW_RESOURCE_USAGE_1", L}, {"TEXT_TUTORIAL_NEW_RESOURCE_USAGE_2", L}}},
        {74, 0, 1, true, {{"TEXT_TUTORIAL_NEW_ARSENAL_USAGE_1", R}, {"TEXT_TUTORIAL_NEW_ARSENAL_USAGE_2", R}}},
        {79,
         0,
         1,
         true,
         {{"TEXT_TUTORIAL_NEW_SUMMON_ZOMBIE_USAGE_3", R}, {"TEXT_TUTORIAL_NEW_SUMMON_ZOMBIE_USAGE_4", R}}},
        {80, 0, 1, true, {{"TEXT_TUTORIAL_NEW_SUMMON_ZOMBIE_USAGE_5", R}}},
        {81, 0, 1, true, {{"TEXT_TUTORIAL_NEW_SUMMON_ZOMBIE_USAGE_6", R}}},
        {82, 0, 1, true, {{"TEXT_TUTORIAL_NEW_SUMMON_ZOMBIE_USAGE_7", R}}},
        // Popups.
        {24,
         4,
         3,
         true,
         {{"TEXT_TUTORIAL_CHALLENGES_TUTORIAL_INTRO_1_IWO_1", L},
          {"TEXT_TUTORIAL_CHALLENGES_TUTORIAL_INTRO_2_IWO_2", L},
          {"TEXT_TUTORIAL_CHALLENGES_TUTORIAL_INTRO_3_TAM_1", R},
          {"TEXT_TUTORIAL_CHALLENGES_TUTORIAL_INTRO_4_IWO_3", L}}},
        {26,
         4,
         3,
         true,
         {{"TEXT_TUTORIAL_CHALLENGE_REWARD_CLAIMED_TUTORIAL_1_IWO_1", L},
          {"TEXT_TUTORIAL_CHALLENGE_REWARD_CLAIMED_TUTORIAL_2_TAM_2", R},
          {"TEXT_TUTORIAL_CHALLENGE_REWARD_CLAIMED_TUTORIAL_3_IWO_2", L}}},
        {25,
         4,
         0,
         true,
         {{"TEXT_TUTORIAL_CHALLENGE_COMPLETE_TUTORIAL_1_IWO_1", L},
          {"TEXT_TUTORIAL_CHALLENGE_COMPLETE_TUTORIAL_2_IWO_2", L}}},
        {27,
         3,
         1,
         true,
         {{"TEXT_TUTORIAL_RANK_TUTORIAL_1_OLEK_1", R},
          {"TEXT_TUTORIAL_RANK_TUTORIAL_2_TAM_1", L},
          {"TEXT_TUTORIAL_RANK_TUTORIAL_3_OLEK_2", R},
          {"TEXT_TUTORIAL_RANK_TUTORIAL_4_TAM_2", L},
          {"TEXT_TUTORIAL_RANK_TUTORIAL_5_OLEK_3", R},
          {"TEXT_TUTORIAL_RANK_TUTORIAL_6_OLEK_4", R},
          {"TEXT_TUTORIAL_RANK_TUTORIAL_7_OLEK_5", R},
          {"TEXT_TUTORIAL_RANK_TUTORIAL_8_TAM_3", L}}},
        {76, 0, 1, true, {{"TEXT_TUTORIAL_NEW_ARSENAL_USAGE_6", R}}},
        {77, 0, 1, true, {{"TEXT_TUTORIAL_NEW_ARSENAL_USAGE_7", R}, {"TEXT_TUTORIAL_NEW_ARSENAL_USAGE_8", R}}},
        {72, 0, 1, true, {{"TEXT_TUTORIAL_NEW_ENHANCE_ZOMBIE_USAGE_1", R}}},
        {73,
         0,
         1,
         true,
         {{"TEXT_TUTORIAL_NEW_ENHANCE_ZOMBIE_USAGE_2", R}, {"TEXT_TUTORIAL_NEW_ENHANCE_ZOMBIE_USAGE_3", R}}},
        // Homeland.
        {70,
         0,
         1,
         true,
         {{"TEXT_TUTORIAL_NEW_ZOMBIE_PLANT_USAGE_3", R},
          {"TEXT_TUTORIAL_NEW_ZOMBIE_PLANT_USAGE_4", R},
          {"TEXT_TUTORIAL_NEW_ZOMBIE_PLANT_USAGE_5", R}}},
        {71,
         0,
         1,
         true,
         {{"TEXT_TUTORIAL_NEW_ZOMBIE_PLANT_USAGE_6", R},
          {"TEXT_TUTORIAL_NEW_ZOMBIE_PLANT_USAGE_7", R},
          {"TEXT_TUTORIAL_NEW_ZOMBIE_PLANT_USAGE_8", R}}},
        {75,
         0,
         1,
         true,
         {{"TEXT_TUTORIAL_NEW_ARSENAL_USAGE_3", R},
          {"TEXT_TUTORIAL_NEW_ARSENAL_USAGE_4", R},
          {"TEXT_TUTORIAL_NEW_ARSENAL_USAGE_5", R}}},
    };
    return all;
}

} // namespace

// The result belongs to the table and stays valid while the program runs; callers must neither
// delete it nor need to copy it.
const Conversation* find(int id) {
    // 20, 29 and 68 are numbers the script leaves empty.
    const auto& all = conversations();
    // Scans from the front because entries are grouped by the place they appear in, not sorted by
    // number (19 is followed by 13), so a binary search would fail. If a number were entered
    // twice, the first entry would win and the second would never be reached.
    auto it = std::find_if(all.begin(), all.end(), [id](const Conversation& c) { return c.id == id; });
    return it == all.end() ? nullptr : &*it;
}

// Has to be asked separately from find: for 88 this is true while find gives null, and for 87 both
// come back empty-handed.
bool isResourceRow(int id) {
    return id == 88 || id == 89 || id == 90;
}

} // namespace TutorialScript
