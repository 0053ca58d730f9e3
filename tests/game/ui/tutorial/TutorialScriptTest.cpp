// The conversation script through the real overlay: every number from 0 to
// 92 tapped through step by step against the conversations as written below
// (text, cast, speaker, dim, last step, machine reveals), the language
// variants, the stored flag of the harpoon lesson, the bubbles' placement and
// wrapping, and the portraits.

#include "game/ui/tutorial/TutorialFixture.h"

#include "engine/scene/SpriteFrame.h"
#include "game/core/shell/GameSettings.h"
#include "game/core/shell/TextContainer.h"
#include "game/catalogues/kiosk/MachineInfo.h"

#include <algorithm>
#include <sstream>

namespace gx::test {
namespace {

// One conversation: cast (left / right portrait codes), dim, the machine it
// reveals first (0 none), its steps as "L:KEY;R:KEY" (the speaking side and
// the text key, or the literal text), and the variant: "zh" and "simple" for
// the two text lists of the Chinese table and the others, "literal" for
// texts shown as they stand.
struct Expected {
    // Not unique: 65, 66 and 67 have two rows each, told apart by the variant.
    int id;
    // 0 is nobody, 1 and 2 are OLEK with two different faces, 3 is TAM and 4 is IWO. The cast
    // holds for all spoken steps of the conversation, whoever is speaking.
    int left;
    int right;
    // Applies to the spoken steps only; a machine reveal is dimmed whatever this says.
    bool dim;
    // A machine adds one picture step in front of the listed ones, so 31 with its two lines has
    // three steps. In the rows from 31 to 67 the machine is the conversation number minus 29.
    int machine;
    // Split at each semicolon, with the first two characters of an item taken off as its side
    // mark, so a text may hold no semicolon of its own.
    const char* steps;
    // An empty variant means that the row holds for both editions.
    const char* variant;
};

// Numbers 0, 20, 29, 68 and 92 have no row on purpose: they are expected to show the error line.
// 86 to 91 are the reward conversations, which the walk checks by themselves. A number added to
// the script needs a row here, or the walk will expect the error line for it.
const Expected kConversations[] = {
    {1, 3, 1, false, 0,
     "L:TEXT_INTRO_1_TAM_1;L:TEXT_INTRO_2_TAM_2;R:TEXT_INTRO_3_OLEK_1;R:TEXT_INTRO_4_OLEK_2;R:TEXT_INTRO_5_OLEK_3", ""},
    {2, 2, 0, false, 0, "L:TEXT_TUTORIAL_HARPOON_START_1_OLEK_1;L:TEXT_TUTORIAL_HARPOON_START_2_OLEK_2", ""},
    {3, 2, 0, false, 0, "L:TEXT_TUTORIAL_HARPOON_END_1_OLEK_1;L:TEXT_TUTORIAL_HARPOON_END_2_OLEK_2", ""},
    {4, 2, 0, false, 0,
     "L:TEXT_TUTORIAL_BAITS_START_1_OLEK_1;L:TEXT_TUTORIAL_BAITS_START_2_OLEK_2;L:TEXT_TUTORIAL_NEW_CHARACTER_HP_USAGE_"
     "1;L:TEXT_TUTORIAL_NEW_CHARACTER_HP_USAGE_2",
     ""},
    {5, 2, 0, false, 0, "L:TEXT_TUTORIAL_BAITS_END_1_OLEK_1;L:TEXT_TUTORIAL_BAITS_END_2_OLEK_2", ""},
    {6, 3, 1, false, 0,
     "R:TEXT_TUTORIAL_DRIVETHRU_ZOMBIE_USAGE_1_OLEK_1;R:TEXT_TUTORIAL_DRIVETHRU_ZOMBIE_USAGE_2_OLEK_2", ""},
    {7, 0, 2, true, 0,
     "R:TEXT_TUTORIAL_DRIVETHRU_ZOMBIE_USAGE_3_OLEK_3;R:TEXT_TUTORIAL_DRIVETHRU_ZOMBIE_USAGE_4_OLEK_4;R:TEXT_TUTORIAL_"
     "DRIVETHRU_ZOMBIE_USAGE_5_OLEK_5",
     ""},
    {8, 0, 2, true, 0,
     "R:TEXT_TUTORIAL_DRIVETHRU_EQUIPMENT_1_OLEK_1;R:TEXT_TUTORIAL_DRIVETHRU_EQUIPMENT_2_OLEK_2;R:TEXT_TUTORIAL_"
     "DRIVETHRU_EQUIPMENT_3_OLEK_3",
     ""},
    {9, 0, 2, true, 0,
     "R:TEXT_TUTORIAL_DRIVETHRU_CATCHING_UNLOCKED_1_OLEK_1;R:TEXT_TUTORIAL_DRIVETHRU_CATCHING_UNLOCKED_2_OLEK_2", ""},
    {10, 2, 0, true, 0, "L:TEXT_TUTORIAL_WORLD_MAP_1_OLEK_1;L:TEXT_TUTORIAL_WORLD_MAP_2_OLEK_2", ""},
    {11, 3, 1, false, 0,
     "R:TEXT_DRIVETHRU_AFTER_FIRST_REAL_CATCHING_1_OLEK_1;L:TEXT_DRIVETHRU_AFTER_FIRST_REAL_CATCHING_2_TAM_1;R:TEXT_"
     "DRIVETHRU_AFTER_FIRST_REAL_CATCHING_3_OLEK_2;R:TEXT_DRIVETHRU_AFTER_FIRST_REAL_CATCHING_4_OLEK_3",
     ""},
    {12, 0, 2, true, 0, "R:TEXT_TUTORIAL_UPGRADE_MACHINES_1_OLEK_1;R:TEXT_TUTORIAL_UPGRADE_MACHINES_2_OLEK_2", ""},
    {13, 0, 2, true, 0, "R:TEXT_TUTORIAL_BEACH_INTRO_1_OLEK_1;R:TEXT_TUTORIAL_BEACH_INTRO_2_OLEK_2", ""},
    {14, 0, 2, true, 0, "R:TEXT_TUTORIAL_SNOW_INTRO_1_OLEK_1;R:TEXT_TUTORIAL_SNOW_INTRO_2_OLEK_2", ""},
    {15, 0, 2, true, 0, "R:TEXT_TUTORIAL_ROOFTOP_INTRO_1_OLEK_1;R:TEXT_TUTORIAL_ROOFTOP_INTRO_2_OLEK_2", ""},
    {16, 0, 2, true, 0, "R:TEXT_TUTORIAL_LAGOON_INTRO_1_OLEK_1;R:TEXT_TUTORIAL_LAGOON_INTRO_2_OLEK_2", ""},
    {17, 0, 2, false, 0, "R:TEXT_TUTORIAL_WORLD_MAP_SECOND_DRONE_INTRO_OLEK_1", ""},
    {18, 4, 0, false, 0,
     "L:TEXT_TUTORIAL_WORLD_MAP_IWO_DIALOG_1_1_IWO_1;L:TEXT_TUTORIAL_WORLD_MAP_IWO_DIALOG_1_2_IWO_2", ""},
    {19, 4, 0, false, 0,
     "L:TEXT_TUTORIAL_WORLD_MAP_IWO_DIALOG_2_1_IWO_1;L:TEXT_TUTORIAL_WORLD_MAP_IWO_DIALOG_2_2_IWO_2", ""},
    {21, 4, 0, true, 0,
     "L:TEXT_TUTORIAL_IWO_SHOP_INTRO_1_1_IWO_1;L:TEXT_TUTORIAL_IWO_SHOP_INTRO_1_2_IWO_2;L:TEXT_TUTORIAL_IWO_SHOP_INTRO_"
     "1_3_IWO_3",
     ""},
    {22, 4, 2, false, 0,
     "L:TEXT_TUTORIAL_WORLD_MAP_SECOND_DRONE_INTRO_IWO_1;L:TEXT_TUTORIAL_WORLD_MAP_SECOND_DRONE_INTRO_IWO_2;R:TEXT_"
     "TUTORIAL_WORLD_MAP_SECOND_DRONE_INTRO_OLEK_1",
     ""},
    {23, 2, 0, true, 0, "L:TEXT_TUTORIAL_NEW_RESOURCE_USAGE_1;L:TEXT_TUTORIAL_NEW_RESOURCE_USAGE_2", ""},
    {24, 4, 3, true, 0,
     "L:TEXT_TUTORIAL_CHALLENGES_TUTORIAL_INTRO_1_IWO_1;L:TEXT_TUTORIAL_CHALLENGES_TUTORIAL_INTRO_2_IWO_2;R:TEXT_"
     "TUTORIAL_CHALLENGES_TUTORIAL_INTRO_3_TAM_1;L:TEXT_TUTORIAL_CHALLENGES_TUTORIAL_INTRO_4_IWO_3",
     ""},
    {25, 4, 0, true, 0,
     "L:TEXT_TUTORIAL_CHALLENGE_COMPLETE_TUTORIAL_1_IWO_1;L:TEXT_TUTORIAL_CHALLENGE_COMPLETE_TUTORIAL_2_IWO_2", ""},
    {26, 4, 3, true, 0,
     "L:TEXT_TUTORIAL_CHALLENGE_REWARD_CLAIMED_TUTORIAL_1_IWO_1;R:TEXT_TUTORIAL_CHALLENGE_REWARD_CLAIMED_TUTORIAL_2_"
     "TAM_2;L:TEXT_TUTORIAL_CHALLENGE_REWARD_CLAIMED_TUTORIAL_3_IWO_2",
     ""},
    {27, 3, 1, true, 0,
     "R:TEXT_TUTORIAL_RANK_TUTORIAL_1_OLEK_1;L:TEXT_TUTORIAL_RANK_TUTORIAL_2_TAM_1;R:TEXT_TUTORIAL_RANK_TUTORIAL_3_"
     "OLEK_2;L:TEXT_TUTORIAL_RANK_TUTORIAL_4_TAM_2;R:TEXT_TUTORIAL_RANK_TUTORIAL_5_OLEK_3;R:TEXT_TUTORIAL_RANK_"
     "TUTORIAL_6_OLEK_4;R:TEXT_TUTORIAL_RANK_TUTORIAL_7_OLEK_5;L:TEXT_TUTORIAL_RANK_TUTORIAL_8_TAM_3",
     ""},
    {28, 2, 0, false, 0,
     "L:TEXT_TUTORIAL_RANK_TUTORIAL_GAMEPLAY_1_OLEK_1;L:TEXT_TUTORIAL_RANK_TUTORIAL_GAMEPLAY_2_OLEK_2", ""},
    {30, 3, 1, false, 0, "L:1;R:2", "literal"},
    {31, 3, 1, false, 2, "L:TEXT_TUTORIAL_SQUEEZER_BUILD_1_1_TAM_1;R:TEXT_TUTORIAL_SQUEEZER_BUILD_1_2_OLEK_1", ""},
    {32, 3, 1, false, 3, "L:TEXT_TUTORIAL_SQUEEZER_BUILD_2_1_TAM_1;R:TEXT_TUTORIAL_SQUEEZER_BUILD_2_2_OLEK_1", ""},
    {33, 3, 1, false, 4, "L:TEXT_TUTORIAL_SQUEEZER_BUILD_3_1_TAM_1;R:TEXT_TUTORIAL_SQUEEZER_BUILD_3_2_OLEK_1", ""},
    {34, 3, 1, false, 5, "L:TEXT_TUTORIAL_SQUEEZER_BUILD_4_1_TAM_1;R:TEXT_TUTORIAL_SQUEEZER_BUILD_4_2_OLEK_1", ""},
    {35, 3, 1, false, 6,
     "L:TEXT_TUTORIAL_SQUEEZER_BUILD_5_1_TAM_1;R:TEXT_TUTORIAL_SQUEEZER_BUILD_5_2_OLEK_1;R:TEXT_TUTORIAL_SQUEEZER_"
     "BUILD_5_3_OLEK_2",
     ""},
    {36, 3, 1, false, 7, "L:TEXT_TUTORIAL_SQUEEZER_BUILD_6_1_TAM_1;R:TEXT_TUTORIAL_SQUEEZER_BUILD_6_2_OLEK_1", ""},
    {37, 3, 1, false, 8, "L:TEXT_TUTORIAL_SQUEEZER_BUILD_7_1_TAM_1;R:TEXT_TUTORIAL_SQUEEZER_BUILD_7_2_OLEK_1", ""},
    {38, 3, 1, false, 9, "L:TEXT_TUTORIAL_SQUEEZER_BUILD_8_1_TAM_1;R:TEXT_TUTORIAL_SQUEEZER_BUILD_8_2_OLEK_1", ""},
    {39, 3, 1, false, 10, "L:TEXT_TUTORIAL_SQUEEZER_BUILD_9_1_TAM_1;R:TEXT_TUTORIAL_SQUEEZER_BUILD_9_2_OLEK_1", ""},
    {40, 3, 1, false, 11, "L:TEXT_TUTORIAL_SQUEEZER_BUILD_10_1_TAM_1;R:TEXT_TUTORIAL_SQUEEZER_BUILD_10_2_OLEK_1", ""},
    {41, 3, 1, false, 12, "L:TEXT_TUTORIAL_SQUEEZER_BUILD_11_1_TAM_1;R:TEXT_TUTORIAL_SQUEEZER_BUILD_11_2_OLEK_1", ""},
    {42, 3, 1, false, 13, "L:TEXT_TUTORIAL_SQUEEZER_BUILD_12_1_TAM_1;R:TEXT_TUTORIAL_SQUEEZER_BUILD_12_2_OLEK_1", ""},
    {43, 3, 1, false, 14, "L:TEXT_TUTORIAL_SQUEEZER_BUILD_13_1_TAM_1;R:TEXT_TUTORIAL_SQUEEZER_BUILD_13_2_OLEK_1", ""},
    {44, 3, 1, false, 15, "L:TEXT_TUTORIAL_SQUEEZER_BUILD_14_1_TAM_1;R:TEXT_TUTORIAL_SQUEEZER_BUILD_14_2_OLEK_1", ""},
    {45, 3, 1, false, 16, "L:TEXT_TUTORIAL_SQUEEZER_BUILD_15_1_TAM_1;R:TEXT_TUTORIAL_SQUEEZER_BUILD_15_2_OLEK_1", ""},
    {46, 3, 1, false, 17, "L:TEXT_TUTORIAL_SQUEEZER_BUILD_16_1_TAM_1;R:TEXT_TUTORIAL_SQUEEZER_BUILD_16_2_OLEK_1", ""},
    {47, 3, 1, false, 18, "L:TEXT_TUTORIAL_SQUEEZER_BUILD_17_1_TAM_1;R:TEXT_TUTORIAL_SQUEEZER_BUILD_17_2_OLEK_1", ""},
    {48, 3, 1, false, 19, "L:TEXT_TUTORIAL_SQUEEZER_BUILD_18_1_TAM_1;R:TEXT_TUTORIAL_SQUEEZER_BUILD_18_2_OLEK_1", ""},
    {49, 3, 1, false, 20, "L:TEXT_TUTORIAL_SQUEEZER_BUILD_19_1_TAM_1;R:TEXT_TUTORIAL_SQUEEZER_BUILD_19_2_OLEK_1", ""},
    {50, 3, 1, false, 21, "L:TEXT_TUTORIAL_SQUEEZER_BUILD_20_1_TAM_1;R:TEXT_TUTORIAL_SQUEEZER_BUILD_20_2_OLEK_1", ""},
    {51, 3, 1, false, 22,
     "L:TEXT_TUTORIAL_BUILD_NOODLE_SQUEEZER_1_TAM_1;R:TEXT_TUTORIAL_BUILD_NOODLE_SQUEEZER_2_OLEK_1", ""},
    {52, 3, 1, false, 23,
     "L:TEXT_TUTORIAL_BUILD_CHICKEN_SQUEEZER_1_TAM_1;R:TEXT_TUTORIAL_BUILD_CHICKEN_SQUEEZER_2_OLEK_1", ""},
    {53, 3, 1, false, 24, "L:TEXT_TUTORIAL_BUILD_CURRY_SQUEEZER_1_TAM_1;R:TEXT_TUTORIAL_BUILD_CURRY_SQUEEZER_2_OLEK_1",
     ""},
    {54, 3, 1, false, 25,
     "L:TEXT_TUTORIAL_BUILD_DUCK_SQUEEZER_1_TAM_1;R:TEXT_TUTORIAL_BUILD_DUCK_SQUEEZER_2_OLEK_1;L:TEXT_TUTORIAL_BUILD_"
     "DUCK_SQUEEZER_3_TAM_2;R:TEXT_TUTORIAL_BUILD_DUCK_SQUEEZER_4_OLEK_2;L:TEXT_TUTORIAL_BUILD_DUCK_SQUEEZER_5_TAM_3;R:"
     "TEXT_TUTORIAL_BUILD_DUCK_SQUEEZER_6_OLEK_3;L:TEXT_TUTORIAL_BUILD_DUCK_SQUEEZER_7_TAM_4;R:TEXT_TUTORIAL_BUILD_"
     "DUCK_SQUEEZER_8_OLEK_4;L:TEXT_TUTORIAL_BUILD_DUCK_SQUEEZER_9_TAM_5",
     ""},
    {55, 3, 1, false, 26, "L:TEXT_TUTORIAL_BUILD_TOFU_SQUEEZER_1_TAM_1;R:TEXT_TUTORIAL_BUILD_TOFU_SQUEEZER_2_OLEK_1",
     ""},
    {56, 3, 1, false, 27, "L:TEXT_TUTORIAL_BUILD_COLA_SQUEEZER_1_TAM_1;R:TEXT_TUTORIAL_BUILD_COLA_SQUEEZER_2_OLEK_1",
     ""},
    {57, 3, 1, false, 28, "L:TEXT_TUTORIAL_BUILD_DONUT_SQUEEZER_1_TAM_1;R:TEXT_TUTORIAL_BUILD_DONUT_SQUEEZER_2_OLEK_1",
     ""},
    {58, 3, 1, false, 29, "L:TEXT_TUTORIAL_BUILD_PIZZA_SQUEEZER_1_TAM_1;R:TEXT_TUTORIAL_BUILD_PIZZA_SQUEEZER_2_OLEK_1",
     ""},
    {59, 3, 1, false, 30, "L:TEXT_TUTORIAL_BUILD_FISH_SQUEEZER_1_TAM_1;R:TEXT_TUTORIAL_BUILD_FISH_SQUEEZER_2_OLEK_1",
     ""},
    {60, 3, 1, false, 31,
     "L:TEXT_TUTORIAL_BUILD_SKEWER_SQUEEZER_1_TAM_1;R:TEXT_TUTORIAL_BUILD_SKEWER_SQUEEZER_2_OLEK_1", ""},
    {61, 3, 1, false, 32, "L:TEXT_TUTORIAL_BUILD_SUSHI_SQUEEZER_1_TAM_1;R:TEXT_TUTORIAL_BUILD_SUSHI_SQUEEZER_2_OLEK_1",
     ""},
    {62, 3, 1, false, 33,
     "L:TEXT_TUTORIAL_BUILD_TENTACLE_SQUEEZER_1_TAM_1;R:TEXT_TUTORIAL_BUILD_TENTACLE_SQUEEZER_2_OLEK_1;L:TEXT_TUTORIAL_"
     "BUILD_TENTACLE_SQUEEZER_3_TAM_2;R:TEXT_TUTORIAL_BUILD_TENTACLE_SQUEEZER_4_OLEK_2",
     ""},
    {63, 3, 1, false, 34,
     "L:TEXT_TUTORIAL_BUILD_SMOOTHIE_SQUEEZER_1_TAM_1;R:TEXT_TUTORIAL_BUILD_SMOOTHIE_SQUEEZER_2_OLEK_1;L:TEXT_TUTORIAL_"
     "BUILD_SMOOTHIE_SQUEEZER_3_TAM_2",
     ""},
    {64, 3, 1, false, 35,
     "R:TEXT_TUTORIAL_BUILD_GUMBO_SQUEEZER_1_OLEK_1;L:TEXT_TUTORIAL_BUILD_GUMBO_SQUEEZER_2_TAM_1;L:TEXT_TUTORIAL_BUILD_"
     "GUMBO_SQUEEZER_3_TAM_2",
     ""},
    {65, 3, 1, false, 36,
     "L:TEXT_TUTORIAL_BUILD_FUDGE_SQUEEZER_1_TAM_1_SIMPLE;R:TEXT_TUTORIAL_BUILD_FUDGE_SQUEEZER_2_OLEK_1_SIMPLE",
     "simple"},
    {65, 3, 1, false, 36, "L:TEXT_TUTORIAL_BUILD_FUDGE_SQUEEZER_1_TAM_1;R:TEXT_TUTORIAL_BUILD_FUDGE_SQUEEZER_2_OLEK_1",
     "zh"},
    {66, 3, 1, false, 37,
     "L:TEXT_TUTORIAL_BUILD_SQUID_SQUEEZER_1_TAM_1_SIMPLE;R:TEXT_TUTORIAL_BUILD_SQUID_SQUEEZER_2_OLEK_1_SIMPLE",
     "simple"},
    {66, 3, 1, false, 37,
     "L:TEXT_TUTORIAL_BUILD_SQUID_SQUEEZER_1_TAM_1;L:TEXT_TUTORIAL_BUILD_SQUID_SQUEEZER_2_TAM_2;R:TEXT_TUTORIAL_BUILD_"
     "SQUID_SQUEEZER_3_OLEK_1",
     "zh"},
    {67, 3, 1, false, 38,
     "R:TEXT_TUTORIAL_BUILD_FISHSTICKS_SQUEEZER_1_OLEK_1_SIMPLE;L:TEXT_TUTORIAL_BUILD_FISHSTICKS_SQUEEZER_2_TAM_1_"
     "SIMPLE",
     "simple"},
    {67, 3, 1, false, 38,
     "L:TEXT_TUTORIAL_BUILD_FISHSTICKS_SQUEEZER_1_TAM_1;R:TEXT_TUTORIAL_BUILD_FISHSTICKS_SQUEEZER_2_OLEK_1;L:TEXT_"
     "TUTORIAL_BUILD_FISHSTICKS_SQUEEZER_3_TAM_2;R:TEXT_TUTORIAL_BUILD_FISHSTICKS_SQUEEZER_4_OLEK_2",
     "zh"},
    {69, 0, 1, true, 0, "R:TEXT_TUTORIAL_NEW_ZOMBIE_PLANT_USAGE_1;R:TEXT_TUTORIAL_NEW_ZOMBIE_PLANT_USAGE_2", ""},
    {70, 0, 1, true, 0,
     "R:TEXT_TUTORIAL_NEW_ZOMBIE_PLANT_USAGE_3;R:TEXT_TUTORIAL_NEW_ZOMBIE_PLANT_USAGE_4;R:TEXT_TUTORIAL_NEW_ZOMBIE_"
     "PLANT_USAGE_5",
     ""},
    {71, 0, 1, true, 0,
     "R:TEXT_TUTORIAL_NEW_ZOMBIE_PLANT_USAGE_6;R:TEXT_TUTORIAL_NEW_ZOMBIE_PLANT_USAGE_7;R:TEXT_TUTORIAL_NEW_ZOMBIE_"
     "PLANT_USAGE_8",
     ""},
    {72, 0, 1, true, 0, "R:TEXT_TUTORIAL_NEW_ENHANCE_ZOMBIE_USAGE_1", ""},
    {73, 0, 1, true, 0, "R:TEXT_TUTORIAL_NEW_ENHANCE_ZOMBIE_USAGE_2;R:TEXT_TUTORIAL_NEW_ENHANCE_ZOMBIE_USAGE_3", ""},
    {74, 0, 1, true, 0, "R:TEXT_TUTORIAL_NEW_ARSENAL_USAGE_1;R:TEXT_TUTORIAL_NEW_ARSENAL_USAGE_2", ""},
    {75, 0, 1, true, 0,
     "R:TEXT_TUTORIAL_NEW_ARSENAL_USAGE_3;R:TEXT_TUTORIAL_NEW_ARSENAL_USAGE_4;R:TEXT_TUTORIAL_NEW_ARSENAL_USAGE_5", ""},
    {76, 0, 1, true, 0, "R:TEXT_TUTORIAL_NEW_ARSENAL_USAGE_6", ""},
    {77, 0, 1, true, 0, "R:TEXT_TUTORIAL_NEW_ARSENAL_USAGE_7;R:TEXT_TUTORIAL_NEW_ARSENAL_USAGE_8", ""},
    {78, 0, 1, true, 0, "R:TEXT_TUTORIAL_NEW_SUMMON_ZOMBIE_USAGE_1;R:TEXT_TUTORIAL_NEW_SUMMON_ZOMBIE_USAGE_2", ""},
    {79, 0, 1, true, 0, "R:TEXT_TUTORIAL_NEW_SUMMON_ZOMBIE_USAGE_3;R:TEXT_TUTORIAL_NEW_SUMMON_ZOMBIE_USAGE_4", ""},
    {80, 0, 1, true, 0, "R:TEXT_TUTORIAL_NEW_SUMMON_ZOMBIE_USAGE_5", ""},
    {81, 0, 1, true, 0, "R:TEXT_TUTORIAL_NEW_SUMMON_ZOMBIE_USAGE_6", ""},
    {82, 0, 1, true, 0, "R:TEXT_TUTORIAL_NEW_SUMMON_ZOMBIE_USAGE_7", ""},
    {83, 0, 1, true, 0, "R:TEXT_TUTORIAL_NEW_BOSS_BATTLE_USAGE_1;R:TEXT_TUTORIAL_NEW_BOSS_BATTLE_USAGE_2", ""},
    {84, 4, 2, true, 0,
     "L:TEXT_TUTORIAL_NEW_BOSS_BATTLE_USAGE_3;R:TEXT_TUTORIAL_NEW_BOSS_BATTLE_USAGE_4;L:TEXT_TUTORIAL_NEW_BOSS_BATTLE_"
     "USAGE_5;L:TEXT_TUTORIAL_NEW_BOSS_BATTLE_USAGE_6;R:TEXT_TUTORIAL_NEW_BOSS_BATTLE_USAGE_7",
     ""},
    {85, 0, 1, true, 0,
     "R:TEXT_TUTORIAL_NEW_BOSS_BATTLE_USAGE_8;R:TEXT_TUTORIAL_NEW_BOSS_BATTLE_USAGE_9;R:TEXT_TUTORIAL_NEW_BOSS_BATTLE_"
     "USAGE_10;R:TEXT_TUTORIAL_NEW_BOSS_BATTLE_USAGE_11",
     ""},
};

// One spoken line taken out of Expected::steps; left is the side whose bubble shows it.
struct Step {
    bool left;
    std::string text;
};

// Cuts the step list into lines: "L:1;R:2" becomes {true, "1"} and {false, "2"}. Any mark other
// than L counts as right. An item needs at least its two mark characters, since substr(2) throws
// on a shorter one.
std::vector<Step> stepsOf(const Expected& e) {
    std::vector<Step> steps;
    std::stringstream in(e.steps);
    std::string item;
    while (std::getline(in, item, ';')) steps.push_back({item[0] == 'L', item.substr(2)});
    return steps;
}

// Returns the first row with this number that fits the edition, or null if there is none. For 65
// with chinese set, the "simple" row is passed over and the "zh" row returned; rows marked "" or
// "literal" fit both editions. The pointer leads into the static table and stays valid.
const Expected* expectedFor(int id, bool chinese) {
    for (const Expected& e : kConversations) {
        if (e.id != id) continue;
        // Made a std::string so that the comparisons below look at the characters and not at the
        // addresses of the literals.
        const std::string variant = e.variant;
        if (variant == "simple" && chinese) continue;
        if (variant == "zh" && !chinese) continue;
        return &e;
    }
    return nullptr;
}

// Adds two checkers to the shared tutorial fixture. checkConversation() plays a conversation that
// the test has already started and hands a reveal step to checkMachineStep(). ASSERTs inside them
// leave only the helper, so a test carries on with its next conversation after a failure.
class TutorialScriptTest : public TutorialLayerTest {
protected:
    // Checks the step on show against the expectation, then taps on.
    // Frames per second of the long walk through the script.
    int fps = 60;

    // Expects startConversation() to have been called for e.id just before, and the text table to
    // be in the edition that e was chosen for. Leaves the conversation ended and its closing
    // animations run.
    void checkConversation(const Expected& e) {
        const std::vector<Step> steps = stepsOf(e);
        const bool literal = std::string(e.variant) == "literal";
        // The reveal counts as a step of its own: 54 has nine lines and so ten steps.
        const int total = static_cast<int>(steps.size()) + (e.machine ? 1 : 0);
        for (int step = 0; step < total; ++step) {
            SCOPED_TRACE("step " + std::to_string(step));
            EXPECT_EQ(layer->getConversationStep(), step);
            // Checked at each step, so a conversation that ends too early or has a line too many
            // is caught where it happens.
            EXPECT_EQ(layer->isLastStep(), step == total - 1);
            if (e.machine && step == 0) {
                checkMachineStep(e.machine);
            } else {
                // Shifts past the reveal: in conversation 31, step 1 shows steps[0].
                const Step& s = steps[step - (e.machine ? 1 : 0)];
                EXPECT_EQ(layer->getBubbleText(), literal ? s.text : textOf(s.text)) << s.text;
                // textOf() gives a missing key back unchanged, so the check above would pass with
                // the bare key on screen. This one refuses a bubble that shows its own key.
                // Literal texts are meant to be shown as they stand, so they are compared with a
                // string no step uses and pass.
                EXPECT_NE(layer->getBubbleText(), s.text.rfind("TEXT_", 0) == 0 ? s.text : std::string("\x01"))
                    << "the table has the text";
                EXPECT_EQ(layer->getLeftCharacter(), e.left);
                EXPECT_EQ(layer->getRightCharacter(), e.right);
                EXPECT_EQ(layer->isBubbleOnLeft(), s.left);
                EXPECT_EQ(layer->isDimShown(), e.dim);
                EXPECT_FALSE(layer->isPictureStep());
                // Only the speaker's bubble is asked for; nothing is said here about the silent
                // side.
                EXPECT_NE(s.left ? layer->getLeftBubble() : layer->getRightBubble(), nullptr);
                // A portrait must be there exactly when its code is not 0, so both a missing and a
                // surplus one fail.
                EXPECT_EQ(layer->getLeftPortrait() != nullptr, e.left != 0);
                EXPECT_EQ(layer->getRightPortrait() != nullptr, e.right != 0);
            }
            // Each step is tapped only once the layer waits for it. If it never does, the helper
            // stops here, because the remaining steps would be compared with the wrong line.
            ASSERT_TRUE(waitForTap(3, fps));
            tap();
        }
        // The last tap ends the conversation at once; the frames after it let portraits that are
        // sliding out, which takes 0.35 s, leave before the next conversation starts.
        EXPECT_FALSE(layer->isConversationRunning());
        run(0.4f);
    }

    // Checks the picture step that opens a build conversation. The cast is not on screen yet,
    // there is neither bubble nor text, and the dim is on although the rows with a machine have
    // dim set to false.
    void checkMachineStep(int machine) {
        EXPECT_TRUE(layer->isPictureStep());
        EXPECT_EQ(layer->getLeftCharacter(), 0);
        EXPECT_EQ(layer->getRightCharacter(), 0);
        EXPECT_TRUE(layer->getBubbleText().empty());
        EXPECT_TRUE(layer->isDimShown());
        EXPECT_FLOAT_EQ(layer->getDimOpacity(), 0.4f);
        EXPECT_EQ(layer->getLeftBubble(), nullptr);
        EXPECT_EQ(layer->getRightBubble(), nullptr);
        auto picture = layer->getMachinePicture();
        ASSERT_NE(picture, nullptr);
        // Title and level-1 product as the kiosk's catalogue has them.
        auto info = MachineInfo::infoForMachine(machine);
        // The product shown is the level 1 one of the machine's product type, looked up here
        // instead of being listed in the table.
        auto product = ProductsInfo::createWithProductId(ProductsInfo::productIdForProductType(info->productType, 1));
        // A lower bound and not an exact count, since the stars join the same node later. It also
        // guards the two at() calls: the title is child 0 and the product child 1.
        ASSERT_GE(picture->getChildrenCount(), 2u);
        auto* title = dynamic_cast<Sprite*>(picture->getChildren().at(0));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->getSpriteFrame(), SpriteFrameCache::getInstance()->getSpriteFrameByName(info->titleImage));
        Node* productNode = picture->getChildren().at(1);
        EXPECT_EQ(productNode->getPosition(), Vec2(0, -90));
        // The icon may be any child of the product node, so all of them are searched and one match
        // is enough.
        bool iconFound = false;
        for (Node* child : productNode->getChildren())
            if (auto* sprite = dynamic_cast<Sprite*>(child))
                iconFound |=
                    sprite->getSpriteFrame() == SpriteFrameCache::getInstance()->getSpriteFrameByName(product->icon);
        EXPECT_TRUE(iconFound) << product->icon;
    }
};

// Takes one layer through all the numbers in turn, so it also covers what a conversation leaves
// behind for the next. A number falls into one of three groups: a reward, a row of the table, or
// neither, which must give the error line.
TEST_F(TutorialScriptTest, EveryNumberTappedThroughAsWritten) {
    // Coarser frames keep this walk through 93 numbers short; the tests that measure times stay at
    // the default rate.
    fps = 15;
    for (int id = 0; id <= 92; ++id) {
        SCOPED_TRACE("conversation " + std::to_string(id));
        // Reward pictures stay after their conversation ends, so they are removed before the next
        // one starts.
        layer->clearHighlightContainer();
        layer->startConversation(id);
        if (id >= 86 && id <= 91) {
            // Rewards: one picture step, nobody on screen, dimmed further.
            EXPECT_TRUE(layer->isPictureStep());
            EXPECT_TRUE(layer->isLastStep());
            EXPECT_EQ(layer->getLeftCharacter(), 0);
            EXPECT_EQ(layer->getRightCharacter(), 0);
            EXPECT_TRUE(layer->isDimShown());
            // Darker than the 0.4 of a machine reveal.
            EXPECT_FLOAT_EQ(layer->getDimOpacity(), 0.6f);
            EXPECT_EQ(layer->getLeftBubble(), nullptr);
            EXPECT_EQ(layer->getRightBubble(), nullptr);
            ASSERT_TRUE(waitForTap(3, fps));
            tap();
            EXPECT_FALSE(layer->isConversationRunning());
            // Gives closing animations the same time as checkConversation() does.
            run(0.4f);
            continue;
        }
        // Asks for the Chinese rows without setting the edition here, so it relies on the fixture
        // having the Chinese table in force.
        const Expected* e = expectedFor(id, true);
        // Reached by 0, 20, 29, 68 and 92. The fallback is a single undimmed step spoken by
        // character 2 on the left.
        if (!e) {
            EXPECT_EQ(layer->getBubbleText(), "I am error");
            EXPECT_EQ(layer->getLeftCharacter(), 2);
            EXPECT_EQ(layer->getRightCharacter(), 0);
            EXPECT_TRUE(layer->isBubbleOnLeft());
            EXPECT_TRUE(layer->isLastStep());
            EXPECT_FALSE(layer->isDimShown());
            tapToTheEnd(fps);
            continue;
        }
        checkConversation(*e);
    }
}

// Plays 65, 66 and 67 in both editions. They differ in more than wording: 66 has two lines in the
// short list and three in the Chinese one, and 67 has two against four with another first speaker.
TEST_F(TutorialScriptTest, OtherEditionsTakeTheShortListsOfThreeMachines) {
    for (bool chinese : {false, true}) {
        // Set before the conversation starts and before checkConversation() looks up its texts, so
        // both sides use the same edition. The Chinese pass comes last, which leaves that edition
        // in force.
        TextManager::setChineseForTests(chinese);
        for (int id : {65, 66, 67}) {
            SCOPED_TRACE(std::to_string(id) + (chinese ? " Chinese" : " other"));
            const Expected* e = expectedFor(id, chinese);
            ASSERT_NE(e, nullptr);
            // Checks the table's own choice of row, so that a wrong variant mark is not mistaken
            // for an error in the layer.
            EXPECT_EQ(std::string(e->steps).find("_SIMPLE") != std::string::npos, !chinese);
            layer->startConversation(id);
            checkConversation(*e);
        }
    }
}

// The flag belongs to the second and last line of conversation 2. It must be stored as soon as
// that line is set up, before the player taps it away, and by no neighbouring conversation.
TEST_F(TutorialScriptTest, HarpoonLessonStoresItsFlagWhenItsLastLineIsSetUp) {
    EXPECT_FALSE(QMNSUD::getBool(QMNSUD::getInstance(), "LEVEL_10_TUTORIALS_START_3"));
    layer->startConversation(2);
    // Setting up the first line must leave the flag alone.
    EXPECT_FALSE(QMNSUD::getBool(QMNSUD::getInstance(), "LEVEL_10_TUTORIALS_START_3")) << "not at step 0";
    ASSERT_TRUE(waitForTap());
    tap();
    // The tap alone moves to the last line; no frames are run between it and the check of the
    // flag.
    ASSERT_EQ(layer->getConversationStep(), 1);
    // Read back from the saved store, as a player who leaves now would.
    QMNSUD::unload();
    // After unload() the value in memory is gone, so true can only come from what was saved.
    EXPECT_TRUE(QMNSUD::getBool(QMNSUD::getInstance(), "LEVEL_10_TUTORIALS_START_3"));
    // Stored again whenever the line shows.
    QMNSUD::setBool(QMNSUD::getInstance(), "LEVEL_10_TUTORIALS_START_3", false);
    // Second play with the flag cleared by hand: it has to be written again, not just the first
    // time.
    layer->startConversation(2);
    ASSERT_TRUE(waitForTap());
    tap();
    QMNSUD::unload();
    EXPECT_TRUE(QMNSUD::getBool(QMNSUD::getInstance(), "LEVEL_10_TUTORIALS_START_3"));
    // These have the same speaker alone on the left as conversation 2. The flag is cleared before
    // each of them, since the part above left it set.
    for (int other : {3, 4, 5}) {
        QMNSUD::setBool(QMNSUD::getInstance(), "LEVEL_10_TUTORIALS_START_3", false);
        layer->startConversation(other);
        tapToTheEnd();
        EXPECT_FALSE(QMNSUD::getBool(QMNSUD::getInstance(), "LEVEL_10_TUTORIALS_START_3")) << other;
    }
}

TEST_F(TutorialScriptTest, MachineRevealTimesAndItsFadeBeforeTheFirstLine) {
    layer->startConversation(31);
    // The node is still examined after the layer has let go of it, so this local has to keep it
    // alive.
    auto picture = layer->getMachinePicture();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getParent(), layer.get()) << "above the dim";
    EXPECT_EQ(picture->getPosition(), Vec2(kWinWidth / 2, kWinHeight / 2));
    Node* title = picture->getChildren().at(0);
    Node* product = picture->getChildren().at(1);
    // Both start at nothing and grow, the title to 1.5 and the product to 1.
    EXPECT_FLOAT_EQ(title->getScale(), 0);
    EXPECT_FLOAT_EQ(product->getScale(), 0);
    run(0.65f);
    EXPECT_GT(title->getScale(), 1.4f);
    // The twelve stars are added to the picture itself, beside title and product, so the order of
    // the first two children stays as it was.
    EXPECT_EQ(picture->getChildrenCount(), 2u + 12u) << "the stars burst out of the product at 0.6 s";
    // 0.65 s is just short of the 0.7 s at which the tap is accepted; the next run goes just past
    // it.
    EXPECT_FALSE(layer->isWaitingForTap());
    run(0.1f);
    EXPECT_TRUE(layer->isWaitingForTap()) << "a machine step takes its tap after 0.7 s";
    run(0.5f);
    // At 1.25 s both have settled at their final size.
    EXPECT_FLOAT_EQ(title->getScale(), 1.5f);
    EXPECT_FLOAT_EQ(product->getScale(), 1.0f);

    tap();
    // The layer forgets the picture at the tap, while the node itself stays on screen until it has
    // faded, within 0.35 s.
    EXPECT_EQ(layer->getMachinePicture(), nullptr);
    run(0.35f);
    EXPECT_EQ(picture->getParent(), nullptr) << "faded and shrunk away";
    // TAM's bubble waits 0.4 s more: 0.4 + 0.2 + 0.45 + 0.1.
    run(0.75f);
    // 1.1 s after the tap, just short of the 1.15 s that the sum gives; the last run reaches 1.2
    // s.
    EXPECT_FALSE(layer->isWaitingForTap());
    run(0.1f);
    EXPECT_TRUE(layer->isWaitingForTap());
}

// Covers the slide-in, the mirrored right side, and what happens to portraits when another
// conversation starts over a running one.
TEST_F(TutorialScriptTest, PortraitsSlideInAndKeepTheirFirstFace) {
    const float w = kWinWidth;
    layer->startConversation(1); // TAM left, OLEK (face 1) right
    auto left = layer->getLeftPortrait();
    auto right = layer->getRightPortrait();
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    // Both start out of view, 500 points beyond their edge and 100 below their resting height.
    EXPECT_EQ(left->getPosition(), Vec2(-500, -100));
    EXPECT_EQ(right->getPosition(), Vec2(w + 500, -100));
    run(1.05f);
    // After 1.05 s each stands 150 points in from its edge.
    EXPECT_EQ(left->getPosition(), Vec2(150, 0));
    EXPECT_EQ(right->getPosition(), Vec2(w - 150, 0));
    // The body is the portrait's first child and carries the mirroring, so the portrait node's own
    // position is not affected by it.
    Node* rightBody = right->getChildren().at(0);
    EXPECT_FLOAT_EQ(rightBody->getScaleX(), -1) << "the right character is mirrored";
    EXPECT_FLOAT_EQ(left->getChildren().at(0)->getScaleX(), 1);
    ASSERT_EQ(rightBody->getChildrenCount(), 2u) << "picture and face";
    // The count asserted above guards at(1): the face lies over the picture as the second child.
    // Its frame is kept for comparison after the restart.
    SpriteFrame* face = static_cast<Sprite*>(rightBody->getChildren().at(1))->getSpriteFrame();
    EXPECT_EQ(face, SpriteFrameCache::getInstance()->getSpriteFrameByName("tutorial_character_1_face_1.png"));

    // Restarted as a conversation with OLEK's other face on the right: the
    // portrait on screen stays, face and all; TAM leaves.
    layer->startConversation(13);
    // The code changes from 1 to 2, yet the node and its face frame must be the ones from before:
    // a portrait is kept by character, not by code.
    EXPECT_EQ(layer->getRightCharacter(), 2);
    EXPECT_EQ(layer->getRightPortrait(), right);
    EXPECT_EQ(static_cast<Sprite*>(rightBody->getChildren().at(1))->getSpriteFrame(), face);
    // The getter is empty at once, although the old node is still sliding out.
    EXPECT_EQ(layer->getLeftPortrait(), nullptr);
    run(0.4f);
    EXPECT_EQ(left->getParent(), nullptr) << "slid away in 0.35 s";
    tapToTheEnd();
    EXPECT_EQ(right->getParent(), nullptr);
}

// Uses conversation 27 because OLEK opens it on the right and TAM answers on the left, which shows
// both placements and the change from one bubble to the other.
TEST_F(TutorialScriptTest, BubblesStandBySpeakerAndGrowOutOfTheirSpike) {
    const float w = kWinWidth;
    const float h = kWinHeight;
    layer->startConversation(27); // TAM left (lower bubble), OLEK right
    auto bubble = layer->getRightBubble();
    ASSERT_NE(bubble, nullptr);
    // The node's position is the point of the spike, 350 points in from the right edge at half the
    // window height. Scaling from 0 about that point makes the bubble grow out of the spike.
    EXPECT_EQ(bubble->getPosition(), Vec2(w - 350, 0.5f * h));
    EXPECT_FLOAT_EQ(bubble->getScale(), 0);
    // The body stands beside the spike, its bottom edge 30 points over the
    // point the spike points at, however tall its text makes it.
    EXPECT_FLOAT_EQ(bubble->bodyCentre().x, -166);
    // Centre minus half the height is the bottom edge, so the centre has to move with the height:
    // a body 190 high has its centre at 125, one 160 high at 110.
    EXPECT_FLOAT_EQ(bubble->bodyCentre().y - bubble->bodyHeight() / 2, 30);
    EXPECT_LE(bubble->bodyHeight(), 190);
    run(0.8f);
    EXPECT_FLOAT_EQ(bubble->getScale(), 0) << "the first bubble grows from 0.8 s";
    run(0.1f);
    // At 0.9 s the growth has begun; at 0.8 s it had not.
    EXPECT_GT(bubble->getScale(), 0);
    ASSERT_TRUE(waitForTap());
    tap();
    auto tam = layer->getLeftBubble();
    ASSERT_NE(tam, nullptr);
    EXPECT_EQ(tam->getPosition(), Vec2(350, 0.3f * h)) << "TAM's bubble stands lower";
    // Mirror image of the right bubble's -166, so the body reaches towards the middle of the
    // screen on either side.
    EXPECT_FLOAT_EQ(tam->bodyCentre().x, 166);
    EXPECT_FLOAT_EQ(tam->bodyCentre().y - tam->bodyHeight() / 2, 30);
    // 0.2 s is a little more than the old bubble needs to shrink, so by now it has left the scene.
    run(0.2f);
    EXPECT_EQ(bubble->getParent(), nullptr) << "the old bubble shrinks away in 0.15 s";
    EXPECT_EQ(layer->getRightBubble(), nullptr);
}

// Korean and Japanese keep the text on one line and shrink it to fit; the other languages tried
// here, and an empty setting, wrap it.
TEST_F(TutorialScriptTest, BubbleTextWrapsOrStaysOnOneLineByLanguage) {
    auto settings = GameSettings::getInstance();
    // The settings are shared by the whole process, so the language is put back at the end.
    const std::string saved = settings->language;
    // Looked up once before the language changes, so all passes lay out the same text and differ
    // only in how they lay it out.
    const std::string text = textOf("TEXT_TUTORIAL_NEW_BOSS_BATTLE_USAGE_3");
    for (const char* language : {"ko", "ja", "en", "zh", ""}) {
        SCOPED_TRACE(language);
        settings->language = language;
        auto bubble = TutorialBubble::create(0);
        ASSERT_NE(bubble, nullptr);
        bubble->setText(text);
        // Exactly one child also guards the at(0) below.
        ASSERT_EQ(bubble->getContent()->getChildrenCount(), 1u);
        auto* label = dynamic_cast<TextContainer*>(bubble->getContent()->getChildren().at(0));
        ASSERT_NE(label, nullptr);
        const bool oneLine = std::string(language) == "ko" || std::string(language) == "ja";
        EXPECT_EQ(label->isSingleLine(), oneLine);
        EXPECT_FLOAT_EQ(label->getTextScale(), 0.5f);
        // A single line may be wider than the bubble as long as the label's own scale brings it
        // down to 560: a text 700 wide needs a scale of 0.8 or less. Wrapped text must keep to 490
        // by its breaks alone, so no scale enters there. The extra 0.5 allows for rounding.
        if (oneLine)
            EXPECT_LE(label->getTextWidth() * label->getScale(), 560.5f);
        else
            EXPECT_LE(label->getTextWidth(), 490.5f);
        bubble->setText("");
        EXPECT_EQ(bubble->getContent()->getChildrenCount(), 0u) << "an empty text leaves the bubble empty";
    }
    settings->language = saved;
}

// Every line of the script, in the bubble's wrapped text, fits the bubble's
// 490 x 190 body.
TEST_F(TutorialScriptTest, EveryLineFitsItsBubble) {
    // Both rows of 65, 66 and 67 are measured, so the long and the short keys alike must be in the
    // table in force. Literal rows have no keys to look up and are left out.
    for (const Expected& e : kConversations) {
        if (std::string(e.variant) == "literal") continue;
        for (const Step& s : stepsOf(e)) {
            SCOPED_TRACE(s.text);
            const std::string text = textOf(s.text);
            // An unchanged key means that the table has no entry for it. Measuring the key itself
            // would prove nothing, so the test stops.
            ASSERT_NE(text, s.text) << "missing from the text table";
            // Laid out without a bubble, at the bubble's text scale of 0.5 and its wrapping width
            // of 490.
            auto label = TextContainer::createMultiline(text, 10, false, 1, 1, 0.5f, 490);
            ASSERT_NE(label, nullptr);
            EXPECT_LE(label->getTextWidth(), 490.5f);
            // 170 leaves 20 points of the body's 190 free. The height is multiplied by the label's
            // scale to get the height as drawn.
            EXPECT_LE(label->getTextHeight() * label->getScale(), 170) << "within the body";
        }
    }
}

// The first launch's greeting, as its bubble shows it: every break is one the
// bubble chose (the label adds none of its own) and its last line is about as
// long as its first, not a few characters left over. Its characters are all
// the same width, so an even split exists.
TEST_F(TutorialScriptTest, TheGreetingsBubbleShowsItsTextInEvenLines) {
    auto bubble = TutorialBubble::create(0);
    ASSERT_NE(bubble, nullptr);
    bubble->setText(textOf("TEXT_INTRO_1_TAM_1"));
    // Guards front() below.
    ASSERT_EQ(bubble->getContent()->getChildrenCount(), 1u);
    auto* text = dynamic_cast<TextContainer*>(bubble->getContent()->getChildren().front());
    ASSERT_NE(text, nullptr);
    ASSERT_NE(text->getLabel(), nullptr);
    std::vector<std::string> lines;
    std::string shown = text->getText();
    // Splits at the line breaks and keeps the rest after the last one: "ab\ncd" gives "ab" and
    // "cd". A text without a break gives one line, and a break at the very end would give an empty
    // last line.
    for (size_t start = 0;;) {
        const size_t end = shown.find('\n', start);
        lines.push_back(shown.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    EXPECT_EQ(lines.size(), 2u) << shown;
    // The label's own line count must equal the number of breaks plus one; a higher count would
    // mean that it wrapped a line again by itself.
    EXPECT_EQ(text->getLabel()->getStringNumLines(), static_cast<int>(lines.size())) << shown;
    float longest = 0, last = 0;
    for (const std::string& line : lines) {
        // Each line is measured on its own, at the same text scale and without wrapping. After the
        // loop, last holds the width of the final line.
        auto ruler = TextContainer::createWithScale(line, 10, false, 0.5f);
        ASSERT_NE(ruler, nullptr);
        last = ruler->getTextWidth();
        longest = std::max(longest, last);
    }
    EXPECT_LE(longest, 490.5f);
    // If the longest line is 400 wide, the last must be at least 320.
    EXPECT_GE(last, 0.8f * longest) << shown;
    // Two lines do not stand in a body made for five: it shrinks round them
    // and keeps air over and under them.
    const float textHeight = text->getTextHeight() * text->getScale();
    // At least 40 points of the body's height are left over for the air above and below the text.
    EXPECT_LE(textHeight + 40, bubble->bodyHeight());
    // Below the 190 of a full body, so a bubble that kept its largest size for two lines would
    // fail here.
    EXPECT_LE(bubble->bodyHeight(), 160);
}

} // namespace
} // namespace gx::test
