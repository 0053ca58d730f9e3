/*
 * Turns a gameplay kind, or a ZombieIds value, into the record a spawned zombie plays by, and
 * computes how many zombies of a kind a line-up gets. The create functions all end in
 * initWithKind, which first sets common defaults and then lets one branch per range of kinds
 * override them. Two numberings meet here: gameplay kinds (0..72) choose the branch, while
 * ZombieIds values are what the record reports and what the spawn functions take. Trait values are
 * stored as passed, with separate flags saying whether skill and armour are allowed.
 */
#include "game/catalogues/zombies/ZombieInfoForGameplay.h"

#include "engine/base/Log.h"
#include "game/core/shell/GameUtils.h"
#include "game/core/shell/ShellServices.h"
#include "game/catalogues/zombies/ZombieIds.h"

#include <cmath>
#include <cstdlib>

namespace {

const char* const kLaughs[5] = {"vo_zombie_laugh_yellow_01.aifc", "vo_zombie_laugh_blue_01.aifc",
                                "vo_zombie_laugh_green_01.aifc", "vo_zombie_laugh_pink_01.aifc",
                                "vo_zombie_laugh_white_01.aifc"};

// Pictures and laugh of ordinary zombie n (1..25).
void zombieLooks(ZombieInfoForGameplay& r, int n) {
    static const char* const kFirst[3] = {"zombie_end_screen_1_2", "zombie_end_screen_2_2", "zombie_end_screen_3_2"};
    // Numbers 1..3 carry an extra _2 in their picture names: n = 2 gives
    // zombie_end_screen_2_2.png, n = 4 gives zombie_end_screen_4.png.
    const std::string base = n <= 3 ? kFirst[n - 1] : "zombie_end_screen_" + std::to_string(n);
    r.endScreenImage = base + ".png";
    r.endScreenWhiteImage = base + "_white.png";
    int place = (n - 1) % 5;
    // The snow laughs follow the values 300, 320, 340: zombie 12 (320) is
    // the second, zombie 13 (340) the third.
    r.laughSound = kLaughs[place];
}

struct BossRow {
    int zombieId;
    float times[5];
    bool fightsBack;
};

// Row i belongs to gameplay kind 42 + i, so rows must not be reordered. The times stand in the
// order in which bossTimes unpacks them.
const BossRow kBosses[20] = {
    {501, {2, 6, 1.5f, 5, 3}, true},     {521, {10, 8, 1.5f, 5, 3}, true}, {541, {3, 6, 1.5f, 5, 3}, true},
    {560, {3, 8, 1.5f, 5, 3}, false},    {580, {2, 8, 1.5f, 5, 3}, true},  {600, {0, 10, 0, 5, 3}, true},
    {620, {0, 6, 0, 5, 3}, false},       {640, {1, 6, 0.5f, 5, 3}, true},  {660, {1.5f, 8, 0.5f, 5, 2}, true},
    {680, {2, 8, 2, 5, 3}, true},        {700, {0, 8, 0, 5, 3}, true},     {720, {5, 10, 2, 5, 3}, false},
    {740, {1, 5, 2, 5, 3}, true},        {760, {2, 10, 2, 5, 3}, true},    {780, {1, 10, 2, 5, 3}, true},
    {800, {1, 5, 0.1f, 5, 3}, true},     {820, {1, 8, 0.1f, 5, 3}, true},  {840, {1, 1, 0.1f, 5, 3}, true},
    {860, {1, 0.5f, 0.1f, 5, 3}, false}, {880, {1, 10, 0.1f, 5, 3}, true},
};

void bossTimes(ZombieInfoForGameplay& r, const float (&t)[5]) {
    r.bossSkillTime = t[0];
    r.bossSkillRest = t[1];
    r.bossCooldown = t[2];
    r.bossRecoveryTime = t[3];
    r.bossInterval = t[4];
}

} // namespace

std::shared_ptr<ZombieInfoForGameplay> ZombieInfoForGameplay::create(int kind) {
    return createWithTraitsAndGrade(kind, 0, 0, 0, 0);
}

std::shared_ptr<ZombieInfoForGameplay> ZombieInfoForGameplay::createWithTraits(int kind, int skill, int evade,
                                                                               int armor) {
    return createWithTraitsAndGrade(kind, skill, evade, armor, 0);
}

std::shared_ptr<ZombieInfoForGameplay> ZombieInfoForGameplay::createWithTraitsAndGrade(int kind, int skill, int evade,
                                                                                       int armor, int grade) {
    auto r = std::make_shared<ZombieInfoForGameplay>();
    r->initWithKind(kind, skill, evade, armor, grade);
    return r;
}

// Translates a ZombieIds value to its gameplay kind; -1 marks an id that no branch matched and
// becomes a null result. The record is made without traits and with grade 0.
std::shared_ptr<ZombieInfoForGameplay> ZombieInfoForGameplay::createWithZombieId(int zombieId) {
    int kind = -1;
    if (const int n = ordinaryZombieNumber(zombieId)) {
        static const int kFirst[5] = {12, 15, 18, 20, 21};
        // The first five kinds are scattered, the rest run on: zombie 6 is kind 22, zombie 25 is
        // kind 41. initWithKind holds the inverse mapping, and both must change together.
        kind = n <= 5 ? kFirst[n - 1] : n + 16;
    } else if (const int b = bossNumber(zombieId)) {
        kind = 41 + b;
    } else if (zombieId == 701) {
        kind = 71;
    } else if (zombieId >= 2001 && zombieId <= 2004) {
        kind = 62 + zombieId - 2001;
    } else if (zombieId == 0 || zombieId == 72) {
        // These two are taken as gameplay kinds already and pass through unchanged.
        kind = zombieId;
    }
    return kind < 0 ? nullptr : create(kind);
}

// Expects a fresh record: the size flags, bossCooldown, bossRecoveryTime and bossInterval are not
// reset here, so they keep earlier values unless the kind's branch sets them.
void ZombieInfoForGameplay::initWithKind(int k, int skill, int evade, int armor, int g) {
    kind = k;
    variant = 0;
    specialSkill = skill;
    evadeBehaviour = evade;
    armorType = armor;
    grade = g;
    countsAsCatch = skillAllowed = armorAllowed = hasIdleActions = true;
    isBoss = fightsBack = false;
    bossSkillTime = bossSkillRest = 0.0f;
    zombieId = 101;
    endScreenImage = "zombie_end_screen_1_1.png";
    endScreenWhiteImage = "zombie_end_screen_1_1_white.png";
    laughSound = kLaughs[0];
    sightRange = sightRangeBehind = 600.0f;
    // The entry for kinds without a branch, among them 12, the gameplay kind of zombie 1. It
    // differs from the defaults above in its pictures, 1_2 instead of 1_1.
    auto defaultEntry = [this] {
        zombieId = 101;
        endScreenImage = "zombie_end_screen_1_2.png";
        endScreenWhiteImage = "zombie_end_screen_1_2_white.png";
        laughSound = kLaughs[0];
    };
    // Kinds 1 to 8 keep the 1_1 pictures set above. Kind 2 needs its empty branch for that, as the
    // final else would replace them.
    if (k == 1) {
        variant = randomUnitDouble() < 0.5 ? 1 : 2;
    } else if (k == 2) {
    } else if (k >= 3 && k <= 8) {
        hasIdleActions = false;
    } else if (k == 15 || k == 18 || k == 20 || k == 21 || (k >= 22 && k <= 41)) {
        // The inverse of the mapping in createWithZombieId: kind 22 gives 22 - 16 = 6, which is id
        // 200.
        const int n = k == 15 ? 2 : k == 18 ? 3 : k == 20 ? 4 : k == 21 ? 5 : k - 16;
        zombieId = ordinaryZombieIdForNumber(n);
        zombieLooks(*this, n);
        const int place = (n - 1) % 5;
        // In each group of five the fourth zombie is small and the fifth big, and neither may have
        // a skill or armour: n = 9 gives place 3, n = 10 place 4.
        if (place == 3) {
            skillAllowed = armorAllowed = false;
            isSmallZombie = true;
        } else if (place == 4) {
            skillAllowed = armorAllowed = false;
            isBigZombie = true;
        }
        if (k == 23) skillAllowed = false;
        if (k == 33) armorAllowed = false;
    } else if (k >= 42 && k <= 61) {
        const BossRow& b = kBosses[k - 42];
        zombieId = b.zombieId;
        // A boss borrows the pictures and laugh of the ordinary zombie with its number: kind 45 is
        // boss 4 and looks like zombie 4.
        zombieLooks(*this, k - 41);
        isBoss = true;
        fightsBack = b.fightsBack;
        bossTimes(*this, b.times);
        if (k <= 44) sightRange = sightRangeBehind = 800.0f;
        if (k == 45) skillAllowed = armorAllowed = false;
        // Bosses 7 and 12 have a fixed skill that replaces the one passed in.
        if (k == 48 || k == 53) specialSkill = 8;
    } else if (k >= 62 && k <= 65) {
        static const int kIds[4] = {101, 121, 141, 160};
        static const char* const kWhite[4] = {"zombie_end_screen_1_2_white.png", "zombie_end_screen_2_2_white.png",
                                              "zombie_end_screen_3_2_white.png", "zombie_end_screen_4_white.png"};
        zombieId = kIds[k - 62];
        endScreenImage = "zombie_special_end_screen_" + std::to_string(k - 61) + ".png";
        endScreenWhiteImage = kWhite[k - 62];
        laughSound = kLaughs[k - 62];
        // Unlike the small ordinary zombies, this one may still have a skill and armour.
        if (k == 65) isSmallZombie = true;
    } else if (k >= 66 && k <= 70) {
        zombieId = 3000 + k - 66;
        endScreenImage = endScreenWhiteImage = "empty.png";
        laughSound = kLaughs[4];
        skillAllowed = armorAllowed = false;
    } else if (k == 71) {
        const float t[5] = {2, 6, 1.5f, 5, 3};
        // Has to come before the next line, because it sets zombieId to 101.
        defaultEntry();
        zombieId = 701;
        isBoss = fightsBack = true;
        countsAsCatch = false;
        bossTimes(*this, t);
        sightRange = sightRangeBehind = 800.0f;
    } else if (k == 72) {
        const float t[5] = {0.9f, 3, 0.1f, 5, 3};
        zombieId = 881;
        isBoss = fightsBack = true;
        countsAsCatch = false;
        bossTimes(*this, t);
        endScreenImage = "zombie_end_screen_18.png";
        endScreenWhiteImage = "zombie_end_screen_18_white.png";
        laughSound = kLaughs[2];
    } else {
        defaultEntry();
    }
    // Only kind 1 draws a variant, so every other kind ends with 1.
    if (variant == 0) variant = 1;
}

std::string ZombieInfoForGameplay::describeTraits() const {
    std::string text = zombieNameForId(zombieId);
    static const char* const kSkills[4] = {"", "Steals bait", "Has hammer", "Has hammer fast"};
    static const char* const kArmor[11] = {"",
                                           "Wooden armor swamp",
                                           "Metal armor swamp",
                                           "Wood armor beach",
                                           "Metal armor beach",
                                           "Wood armor snow",
                                           "Metal armor snow",
                                           "Wood armor city",
                                           "Metal armor city",
                                           "Wood armor lagoon",
                                           "Metal armor lagoon"};
    // Traits that are set but not allowed for the kind are left out. The range check also guards
    // the table index: the bosses' skill 8 has no text and is skipped.
    if (skillAllowed && specialSkill >= 1 && specialSkill <= 3) text += std::string(", ") + kSkills[specialSkill];
    if (evadeBehaviour == 1) text += ", Evades to other direction";
    if (armorAllowed && armorType >= 1 && armorType <= 10) text += std::string(", ") + kArmor[armorType];
    gx::logAt(gx::LogLevel::Debug, "zombie: %s", text.c_str());
    return text;
}

float ZombieInfoForGameplay::searchWeightForKind(int zombieId) {
    return zombieSpawnShare(zombieId);
}

int ZombieInfoForGameplay::zombieSpawnCountFor(int zombieId, int kindsOffered, int mode, int accessoryZombieBonus) {
    return zombieSpawnCount(zombieId, kindsOffered, mode, accessoryZombieBonus);
}

int armorHitPoints(int armorType) {
    // Type t reads index t - 1, so type 11 gives 20; a type outside 1..11 gives 0.
    static const int kPoints[11] = {4, 8, 6, 10, 8, 12, 6, 10, 8, 12, 20};
    return armorType >= 1 && armorType <= 11 ? kPoints[armorType - 1] : 0;
}

float zombieSpawnShare(int id) {
    // These are relative weights, not probabilities: a group of five adds up to 3 * 0.25 + 2 *
    // 0.025 = 0.8. Ids in neither list, such as bosses, weigh 0.
    for (int k : {101, 121, 141, 200, 220, 240, 300, 320, 340, 400, 420, 440, 1000, 1020, 1040})
        if (id == k) return 0.25f;
    for (int k : {160, 180, 260, 280, 360, 380, 460, 480, 1060, 1080})
        if (id == k) return 0.025f;
    return 0.0f;
}

// Picks a range lo..hi from the id and the number n of kinds offered, then lets the mode choose
// from it. An id in no row keeps the range 1..2.
int zombieSpawnCount(int id, int n, int mode, int accessoryZombieBonus) {
    const bool bonus = accessoryZombieBonus > 0;
    int lo = 1;
    int hi = 2;
    double zeroChance = 0.0;
    auto is = [id](std::initializer_list<int> ids) {
        for (int k : ids)
            if (k == id) return true;
        return false;
    };
    if (is({101, 200})) {
        if (n == 1)
            lo = 2, hi = 5;
        else if (n == 2)
            lo = 1, hi = 3;
        else
            lo = 0, hi = bonus ? 4 : 3;
    } else if (is({300, 400, 1000})) {
        if (n == 1)
            lo = 2, hi = 5;
        else if (n == 2)
            lo = 1, hi = 3;
        else
            lo = 0, hi = 4;
    } else if (is({121, 220})) {
        if (n == 2)
            lo = 2, hi = 3;
        else
            lo = 0, hi = bonus ? 4 : 3;
    } else if (is({340, 420, 1020})) {
        if (n == 2)
            lo = 2, hi = 3;
        else
            lo = 0, hi = 4;
    } else if (is({141, 240})) {
        lo = 0;
        // With three kinds offered the bonus makes no difference; otherwise it raises the top from
        // 2 to 3.
        hi = n == 3 ? 2 : (bonus ? 3 : 2);
    } else if (is({320, 440, 1040})) {
        lo = 0, hi = 3;
    } else if (is({160, 260, 360, 460, 1060})) {
        lo = 0, hi = 1;
    } else if (is({180, 280, 380, 480, 1080})) {
        // The rarest row: half of the time the draw below is skipped and the count stays 0.
        lo = 0, hi = 1, zeroChance = 0.5;
    }
    // Modes 1, 2 and 6 return the bottom, top and rounded-down middle without using a random
    // number, and they ignore zeroChance. For 2..5 mode 6 gives floor(3.5) = 3.
    if (mode == 1) return lo;
    if (mode == 2) return hi;
    if (mode == 6) return static_cast<int>(std::floor(lo + (hi - lo) * 0.5));
    bool drawn = false;
    int v = 0;
    if (randomUnitDouble() >= zeroChance) {
        v = static_cast<int>(randomIntBetween(lo, hi));
        drawn = true;
    }
    if (mode == 5) {
        // Lifts half of the zeros that were really drawn to 1; a zero from zeroChance stays, which
        // is why drawn is tracked.
        if (drawn && v == 0 && randomUnitDouble() < 0.5) v = 1;
    } else if (mode == 4) {
        // Integer halving: 5 becomes 2, and a single zombie drops to 0.
        if (randomUnitDouble() < 0.8) v /= 2;
    } else if (mode == 3) {
        // As in mode 4, but only half of the time, and a count of 0 uses up no further random
        // number.
        if (v >= 1 && randomUnitDouble() < 0.5) v /= 2;
    }
    return v;
}
