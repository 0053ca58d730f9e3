// The zombie's figure: the common assembly every kind shares (weapon skill
// values, the builder of the kind, flight values, armour, markers, drawing
// order, walk paths and limb rigs) and the bodies of the ordinary zombies and
// of the dummy that every kind without a builder of its own gets.

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Sprite.h"
#include "game/world/actors/AnimationPoint.h"
#include "game/core/shell/GameUtils.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/world/zombies/IKSystem.h"
#include "game/world/zombies/Zombie.h"
#include "game/world/zombies/ZombieHead.h"
#include "game/catalogues/zombies/ZombieInfoForGameplay.h"

#include <string>

namespace {

using SpritePtr = std::shared_ptr<gx::Sprite>;

// Builds the zombie's figure from one table row per ordinary kind, with a spare row for the dummy.
// buildFigure drives it: it reads the weapon skill, lets a builder create and place the parts,
// adds armour and markers, then calls assembleFigure to attach the parts and rigFigure to set up
// the walk paths and limb rigs. The steps share _bodyRecipe, which the builder fills and the later
// steps read, so their order matters. Drawing order comes from the order in which parts are
// attached as well as from their z values.
struct OrdinaryRow {
    int kind;
    const char* prefix;
    ZombieLimbLayout layout;
    // Bone lengths for the limb rigs; thigh and shin also decide how far below the hip the feet
    // stand.
    float upperArm, forearm, thigh, shin;
    // Copied into the recipe by buildOrdinaryBody, which runs before buildArmour.
    gx::Vec2 armorOffset;
    float armorScale;
    float tranquilizer;
    float scale;
    // Flags for assembleFigure, which attaches the named part earlier, or with a lower z, so that
    // it is drawn behind the other.
    bool feetBehindLegs, forearmBehindUpperArm, headBehindTorso, legsBehindBody;
    // The weapon branch: the fist replacing the near forearm (none: the
    // forearm stays), the weapon and its offset from the forearm's anchor.
    const char* fist;
    // Usually a complete frame name, but kind 34 gives a stem that drawSilverFrame completes. With
    // null no weapon is made here, even if the zombie's skill asks for one.
    const char* weapon;
    gx::Vec2 weaponOffset;
};

using V = gx::Vec2;

// clang-format off
const OrdinaryRow kOrdinaryRows[] = {
    {12, "zombie_1_2_", {V(0.5131579f, 0.18939394f), V(-2, -5), V(0.22727273f, 0.53571427f), V(3, -1), V(0.1590909f, 0.29166666f), V(-3, 29), V(0.15476191f, 0.5f), V(1, 33), V(0.06818182f, 0.65909094f)},
     23, 18.5f, 9.5f, 11.5f, V(6, 18), 0.8f, 6, 0.9f, false, false, false, false, "zombie_1_2_arm_fist.png", "zombie_weapon_1.png", V(3.5f, 17)},
    {15, "zombie_2_2_", {V(0.48863637f, 0.1953125f), V(-4, -3), V(0.23214285f, 0.53125f), V(4, 3), V(0.28333333f, 0.3f), V(-8, 25), V(0.171875f, 0.5f), V(0, 29), V(0.09090909f, 0.70454544f)},
     17.5f, 15.5f, 10.5f, 13, V(0, 18), 0.8f, 6, 0.9f, false, false, false, false, "zombie_2_2_arm_fist.png", "zombie_weapon_1.png", V(3.5f, 17)},
    {18, "zombie_3_2_", {V(0.5f, 0.19285715f), V(-6, -2), V(0.1923077f, 0.5f), V(2, 3), V(0.11666667f, 0.15f), V(-9, 18), V(0.20588236f, 0.5f), V(-2, 22), V(0.11842105f, 0.6904762f)},
     14.5f, 16, 11.5f, 13.5f, V(1, 10), 0.8f, 6, 0.9f, false, false, false, false, "zombie_3_2_arm_fist.png", "zombie_weapon_1.png", V(7, 17)},
    {20, "zombie_4_", {V(0.4722222f, 0.20588236f), V(-2, 2), V(0.30555555f, 0.5277778f), V(1, 6), V(0.1388889f, 0.16666667f), V(-3, 13), V(0.325f, 0.5f), V(1, 15), V(0.11666667f, 0.84090906f)},
     17, 9, 7.5f, 6.5f, V(0, 0), 1, 6, 1, false, false, false, false, nullptr, nullptr, V(0, 0)},
    {21, "zombie_5_", {V(0.5f, 0.30172414f), V(-7, -14), V(0.25f, 0.47727272f), V(1, -9), V(0.13461539f, 0.2647059f), V(-13, 37), V(0.19565217f, 0.4090909f), V(-11, 39), V(0.07608695f, 0.875f)},
     29, 22, 15, 11, V(0, 0), 1, 0.8f, 1, true, false, false, false, nullptr, nullptr, V(0, 0)},
    {22, "zombie_6_", {V(0.5131579f, 0.18939394f), V(-2, -5), V(0.25f, 0.53571427f), V(3, -1), V(0.1590909f, 0.29166666f), V(-7, 23), V(0.21666667f, 0.5f), V(-3, 27), V(0.1f, 0.7058824f)},
     14.5f, 17, 9, 12, V(0, 16), 0.8f, 6, 0.9f, false, false, false, false, "zombie_6_arm_fist.png", "zombie_weapon_1.png", V(2, 17)},
    {23, "zombie_7_", {V(0.5131579f, 0.22727273f), V(-4, -7), V(0.20454545f, 0.53571427f), V(1, -3), V(0.1590909f, 0.29166666f), V(-7, 23), V(0.203125f, 0.5f), V(-2, 27), V(0.09375f, 0.6184211f)},
     16.5f, 21, 8.5f, 11.5f, V(0, 15), 0.8f, 6, 0.9f, false, false, false, false, "zombie_7_arm_fist.png", "zombie_weapon_1.png", V(6, 17)},
    {24, "zombie_8_", {V(0.48214287f, 0.18571429f), V(-4, -1), V(0.1923077f, 0.5f), V(1, 3), V(0.14583333f, 0.20833333f), V(-9, 19), V(0.17857143f, 0.5f), V(-4, 24), V(0.125f, 0.65789473f)},
     13.5f, 17, 11, 14, V(-1, 14), 0.75f, 6, 0.9f, true, false, false, false, "zombie_8_arm_fist.png", "zombie_weapon_2.png", V(6, 11)},
    {25, "zombie_9_", {V(0.4722222f, 0.20588236f), V(-2, 0), V(0.30555555f, 0.5277778f), V(1, 4), V(0.1388889f, 0.16666667f), V(-3, 13), V(0.25f, 0.5f), V(1, 15), V(0.13461539f, 0.84090906f)},
     17, 9, 7.5f, 6.5f, V(0, 0), 1, 6, 1, false, false, false, false, nullptr, nullptr, V(0, 0)},
    {26, "zombie_10_", {V(0.5f, 0.23275863f), V(-4, -7), V(0.2857143f, 0.47727272f), V(3, -3), V(0.13461539f, 0.3392857f), V(-12, 35), V(0.2f, 0.5f), V(-10, 37), V(0.175f, 0.76785713f)},
     30, 32, 10.5f, 12.5f, V(0, 0), 1, 0.8f, 1, true, false, false, false, nullptr, nullptr, V(0, 0)},
    {27, "zombie_11_", {V(0.5131579f, 0.18939394f), V(-2, -5), V(0.25f, 0.53571427f), V(3, -1), V(0.1590909f, 0.29166666f), V(-7, 18), V(0.21666667f, 0.5f), V(-3, 22), V(0.1f, 0.7058824f)},
     14.5f, 17, 9, 12, V(0, 12), 0.7f, 6, 0.9f, false, false, false, false, "zombie_11_arm_fist.png", "zombie_weapon_1.png", V(2, 17)},
    {28, "zombie_12_", {V(0.5131579f, 0.22727273f), V(-4, -4), V(0.20454545f, 0.53571427f), V(1, 0), V(0.15625f, 0.21875f), V(-7, 23), V(0.203125f, 0.5f), V(-2, 27), V(0.07894737f, 0.6184211f)},
     19, 22, 8.5f, 11.5f, V(-3, 14), 0.75f, 6, 0.9f, false, false, false, false, "zombie_12_arm_fist.png", "zombie_weapon_1.png", V(7, 17)},
    {29, "zombie_13_", {V(0.48214287f, 0.18571429f), V(-4, -2), V(0.22727273f, 0.5f), V(1, 1), V(0.16071428f, 0.21875f), V(-10, 18), V(0.23214285f, 0.4722222f), V(-5, 23), V(0.1388889f, 0.5681818f)},
     13.5f, 17, 9, 14, V(-1, 14), 0.75f, 6, 0.9f, true, false, false, false, "zombie_13_arm_fist.png", "zombie_weapon_snowball_1.png", V(8, 7)},
    {30, "zombie_14_", {V(0.4722222f, 0.20588236f), V(-2, 1), V(0.27272728f, 0.5f), V(-1, 5), V(0.18181819f, 0.21666667f), V(-5, 16), V(0.125f, 0.5f), V(-1, 17), V(0.11666667f, 0.7291667f)},
     14.5f, 17.5f, 7.5f, 10.5f, V(0, 0), 1, 6, 1, false, false, false, false, nullptr, nullptr, V(0, 0)},
    {31, "zombie_15_", {V(0.5f, 0.23275863f), V(-4, -5), V(0.2857143f, 0.47727272f), V(3, -1), V(0.25f, 0.28125f), V(-7, 29), V(0.28125f, 0.41666666f), V(-5, 31), V(0.175f, 0.6964286f)},
     24, 28, 8.5f, 15, V(0, 0), 1, 0.8f, 1, false, true, false, false, nullptr, nullptr, V(0, 0)},
    {32, "zombie_16_", {V(0.5131579f, 0.18939394f), V(-2, -3), V(0.25f, 0.53571427f), V(3, 1), V(0.1590909f, 0.29166666f), V(-7, 18), V(0.21666667f, 0.5f), V(-3, 22), V(0.1f, 0.7058824f)},
     14.5f, 17, 10, 12, V(0, 12), 0.7f, 6, 0.9f, false, false, false, false, nullptr, nullptr, V(0, 0)},
    {33, "zombie_17_", {V(0.5131579f, 0.22727273f), V(-4, -4), V(0.20454545f, 0.53571427f), V(1, 0), V(0.15625f, 0.21875f), V(-5, 17), V(0.2f, 0.5f), V(0, 21), V(0.09210526f, 0.6184211f)},
     15, 18, 8.5f, 11.5f, V(-3, 14), 0.75f, 6, 0.9f, false, false, false, false, nullptr, nullptr, V(0, 0)},
    {34, "zombie_18_", {V(0.48214287f, 0.18571429f), V(-4, -2), V(0.22727273f, 0.5f), V(1, 1), V(0.16071428f, 0.21875f), V(-9, 18), V(0.23214285f, 0.4722222f), V(-4, 23), V(0.1388889f, 0.5681818f)},
     13.5f, 17, 9, 14, V(-1, 14), 0.75f, 6, 0.9f, true, false, true, false, "zombie_18_arm_fist.png", "zombie_18_silver_", V(6, 7)},
    {35, "zombie_19_", {V(0.4722222f, 0.20588236f), V(-2, 0), V(0.30555555f, 0.5277778f), V(1, 4), V(0.1388889f, 0.16666667f), V(-3, 13), V(0.25f, 0.5f), V(1, 15), V(0.13461539f, 0.84090906f)},
     12.5f, 18, 7.5f, 6.5f, V(0, 0), 1, 6, 1, false, false, false, false, nullptr, nullptr, V(0, 0)},
    {36, "zombie_20_", {V(0.5f, 0.23275863f), V(-4, -1), V(0.28125f, 0.45454547f), V(3, 3), V(0.109375f, 0.265625f), V(-9, 34), V(0.2173913f, 0.5f), V(-7, 37), V(0.10869565f, 0.8625f)},
     27, 28, 13.5f, 15, V(0, 0), 1, 0.8f, 1, false, true, false, false, nullptr, nullptr, V(0, 0)},
    {37, "zombie_21_", {V(0.5131579f, 0.18939394f), V(0, -2), V(0.41666666f, 0.5f), V(3, 1), V(0.12f, 0.5f), V(-7, 22), V(0.21666667f, 0.5f), V(-3, 26), V(0.1f, 0.7058824f)},
     14.5f, 17, 15, 15, V(0, 14), 0.9f, 6, 0.9f, true, false, false, true, nullptr, nullptr, V(0, 0)},
    {38, "zombie_22_", {V(0.5131579f, 0.22727273f), V(-4, -4), V(0.20454545f, 0.53571427f), V(1, 0), V(0.1590909f, 0.18421052f), V(-5, 17), V(0.2f, 0.5f), V(0, 21), V(0.11666667f, 0.7058824f)},
     15, 18, 8.5f, 11.5f, V(-1, 14), 0.8f, 6, 0.9f, false, false, false, false, nullptr, "empty.png", V(0, 0)},
    {39, "zombie_23_", {V(0.48214287f, 0.18571429f), V(-4, -2), V(0.22727273f, 0.5f), V(1, 1), V(0.16071428f, 0.21875f), V(-9, 18), V(0.23214285f, 0.4722222f), V(-4, 23), V(0.20833333f, 0.56f)},
     13.5f, 17, 9, 14, V(-1, 14), 0.75f, 6, 0.9f, false, false, false, false, "zombie_23_arm_jelly_fish.png", "empty.png", V(6, 7)},
    {40, "zombie_24_", {V(0.4722222f, 0.20588236f), V(-2, 0), V(0.27272728f, 0.5555556f), V(1, 4), V(0.23076923f, 0.28125f), V(0, 11), V(0.26666668f, 0.5f), V(4, 13), V(0.13461539f, 0.5833333f)},
     12, 13.5f, 10, 11, V(0, 0), 1, 6, 1, false, false, false, false, nullptr, nullptr, V(0, 0)},
    {41, "zombie_25_suit_", {V(0.5f, 0.33620688f), V(-4, -10), V(0.30555555f, 0.51785713f), V(3, -6), V(0.20833333f, 0.38636363f), V(-4, 26), V(0.33f, 0.5f), V(-2, 29), V(0.15517241f, 0.64f)},
     17.5f, 28, 14, 17, V(0, 0), 1, 1, 1, false, true, false, false, nullptr, nullptr, V(0, 0)},
};

// Stands outside the table, so ordinaryRow cannot find it; buildOrdinaryBody falls back to it when
// a kind has no row.
const OrdinaryRow kDummyRow =
    {0, "zombie_dummy_", {V(0.46875f, 0.225f), V(-3, -2), V(0.325f, 0.5416667f), V(1, 2), V(0.175f, 0.25f), V(-4, 19), V(0.22916667f, 0.5f), V(1, 21), V(0.125f, 0.8333333f)},
     13, 15, 8, 11, V(0, 0), 1, 0, 1, false, false, false, false, nullptr, nullptr, V(0, 0)};
// clang-format on

const OrdinaryRow* ordinaryRow(int kind) {
    // The kinds have gaps (13, 14, 16, 17 and 19 are absent), so the row is searched for by its
    // number and not taken by index.
    for (const OrdinaryRow& row : kOrdinaryRows)
        if (row.kind == kind) return &row;
    // Null is a normal answer: zombieBodyFamily reads it as "not an ordinary kind" and
    // buildOrdinaryBody as "use the dummy row".
    return nullptr;
}

SpritePtr sprite(const std::string& frame) {
    return QMUtils::createSpriteFromFrame(frame);
}

// Adds a node to a parent, taking it from an earlier parent first.
void put(gx::Node* parent, gx::Node* child, int z) {
    // Null is accepted on either side, so assembleFigure can pass optional parts such as tail
    // pieces without testing them first.
    if (!parent || !child) return;
    // A child already under this parent keeps its present z and its place among its siblings;
    // calling put again does not reorder it.
    if (child->getParent() == parent) return;
    if (child->getParent()) {
        // The old parent may hold the last reference to the child, so an extra one keeps it alive
        // during the move. Passing false for cleanup keeps its running actions.
        child->retain();
        child->removeFromParentAndCleanup(false);
        parent->addChild(child, z);
        child->release();
        return;
    }
    parent->addChild(child, z);
}

// The weapon skills and what they give: the weapon branch, the throw kind,
// whether both hold-fire flags come with it.
struct SkillValues {
    // True lets the body builder make the row's weapon; buildFigure copies it to the recipe before
    // the builder runs.
    bool weapon;
    int throwKind;
    bool bothFlags;
    // The hold-fire flags are not fixed by the skill; buildFigure settles them from the evade
    // behaviour or by a random draw.
    bool ruleBelow;
};

// Skills without a weapon still get throw kind 1 and the same flag rule as skill 4, through the
// default branch.
SkillValues skillValues(int skill) {
    switch (skill) {
    case 2:
    case 3:
        return {true, 0, false, false};
    case 4:
        return {true, 1, false, true};
    case 5:
        return {true, 2, false, false};
    case 6:
        return {true, 4, false, false};
    case 7:
        return {true, 3, false, false};
    case 10:
        return {true, 6, false, false};
    case 11:
        return {true, 7, true, false};
    default:
        return {false, 1, false, true};
    }
}

// The endless flap of one open wing: the turn and the squash together; the
// left wing calls `onFlap` between its two turns.
void flapForever(const SpritePtr& wing, float upAngle, float upTime, float downAngle, float downTime,
                 const std::function<void()>& onFlap) {
    // A missing wing is simply skipped, so the caller need not check which wings exist.
    if (!wing) return;
    gx::FiniteTimeAction* turn = nullptr;
    if (onFlap)
        turn = gx::Sequence::create(gx::EaseSineInOut::create(gx::RotateTo::create(upTime, upAngle)),
                                    gx::CallFunc::create(onFlap),
                                    gx::EaseSineInOut::create(gx::RotateTo::create(downTime, downAngle)), nullptr);
    else
        turn = gx::Sequence::create(gx::EaseSineInOut::create(gx::RotateTo::create(upTime, upAngle)),
                                    gx::EaseSineInOut::create(gx::RotateTo::create(downTime, downAngle)), nullptr);
    // Uses the same two times as the turn, so both sequences last equally long and stay in step
    // when the pair repeats. The callback between the turns is instant and adds no time.
    auto* squash = gx::Sequence::create(gx::EaseSineInOut::create(gx::ScaleTo::create(upTime, 1, 1)),
                                        gx::EaseSineInOut::create(gx::ScaleTo::create(downTime, 1, 0.8f)), nullptr);
    wing->runAction(gx::RepeatForever::create(gx::Spawn::create(turn, squash, nullptr)));
}

} // namespace

// The pointer leads into the constant table, so it stays valid and must not be freed. Kinds
// without a row, the dummy included, give null.
const ZombieLimbLayout* ordinaryLimbLayout(int kind) {
    const OrdinaryRow* row = ordinaryRow(kind);
    return row ? &row->layout : nullptr;
}

// Scales the four limb positions and leaves the anchors alone, because those are fractions of a
// picture and do not depend on size. A factor of 1.5 turns a thigh at (-2, -5) into (-3, -7.5).
// The work is done on a copy, so the table keeps its values.
ZombieLimbLayout scaledLimbLayout(const ZombieLimbLayout& layout, float factor) {
    ZombieLimbLayout scaled = layout;
    for (gx::Vec2* position : {&scaled.nearThigh, &scaled.farThigh, &scaled.nearUpperArm, &scaled.farUpperArm})
        *position = *position * factor;
    return scaled;
}

// Asks the table first, then the fixed ranges; what is left becomes a dummy, for example kind 13
// or kinds 62 to 65. A new ordinary kind needs a table row, or it ends up as a dummy too.
ZombieBodyFamily zombieBodyFamily(int kind) {
    if (ordinaryRow(kind)) return ZombieBodyFamily::Ordinary;
    if (kind >= 42 && kind <= 61) return ZombieBodyFamily::Boss;
    if (kind >= 66 && kind <= 70) return ZombieBodyFamily::Plutonium;
    if (kind == 71 || kind == 72) return ZombieBodyFamily::SplitPiece;
    return ZombieBodyFamily::Dummy;
}

std::string drawSilverFrame(const std::string& stem) {
    const float r = randomUnit();
    // Four equal quarters; a draw of exactly 0.25 already counts as the second, since the
    // comparisons are strict.
    const int n = r < 0.25f ? 1 : r < 0.5f ? 2 : r < 0.75f ? 3 : 4;
    return stem + std::to_string(n) + ".png";
}

// The flap runs from the moment the wings are built, even while they are hidden, so visibility is
// tested here to keep closed wings silent. The two sounds take turns, and the flag flips only when
// one is really played.
void Zombie::playWingFlapSound() {
    if (!_wingRight || !_wingRight->isVisible()) return;
    const char* file = _wingFlapAlternate ? "wing_flap_03.aifc" : "wing_flap_04.aifc";
    _wingFlapAlternate = !_wingFlapAlternate;
    SoundPlayer::getInstance()->playEffectAtPosition(file, getPosition(), 0.2f + 0.3f * randomUnit());
}

// Must run after both wings are created, because a wing that is still null gets no flap. Both
// cycles last 0.37 (0.22 + 0.15 and 0.2 + 0.17), so the wings stay in step though their turning
// points differ slightly.
void Zombie::startWingFlaps() {
    flapForever(_wingRight, 40, 0.22f, -15, 0.15f, nullptr);
    // The running flap holds the wing, which may outlive the zombie.
    std::weak_ptr<Actor> weak = shared_from_this();
    // Only the left wing carries the callback, which gives one sound request per cycle and not
    // two. shared_from_this needs the zombie to be owned by a shared pointer already, so this
    // cannot run from a constructor.
    flapForever(_wingLeft, 42, 0.2f, -17, 0.17f, [weak]() {
        if (auto self = weak.lock()) static_cast<Zombie*>(self.get())->playWingFlapSound();
    });
}

// Does nothing unless the paths are marked dirty or the caller forces it. rigFigure forces it
// because its foot points are new and have no path yet.
void Zombie::rebuildFootPaths(bool force) {
    if (!_footPathsDirty && !force) return;
    _footPathsDirty = false;
    std::vector<gx::Vec2> points;
    std::vector<float> times;
    const int kind = getGameplayInfo() ? getGameplayInfo()->kind : 0;
    if (kind == 37) {
        // Kind 37 has a tail in place of legs and gets a small sway made twice per cycle, where
        // the others take one full step.
        points = {V(0, 0), V(-10, 5), V(0, 0), V(-10, 5), V(0, 0)};
        times = {0, 0.25f, 0.5f, 0.75f, 1.0f};
    } else {
        // Each path starts and ends at (0, 0), so it can repeat without a jump. Points and times
        // belong together by index, so their counts must match.
        points = {V(0, 0), V(-18, 8), V(-15, 20), V(-12, 25), V(15, 10), V(21, 6), V(0, 0)};
        times = {0, 0.2f, 0.4f, 0.5f, 0.7f, 0.8f, 1.0f};
    }
    // Follows the scale set by the body builder: at 0.9 the point (-18, 8) becomes (-16.2, 7.2),
    // which suits the stride to the smaller figure.
    for (auto& p : points) p = V(p.x * _scaleX, p.y * _scaleY);
    const std::vector<bool> flags(points.size(), false);
    for (const auto& foot : {_footPoint1, _footPoint2}) {
        if (!foot) continue;
        foot->setPositions(points);
        foot->setKeyTimes(times);
        foot->setKeyFlags(flags);
    }
}

// Runs the whole assembly in a fixed order: skill values, body, flight gear, armour, weapon flags,
// markers, attaching, rigging. Each step reads what earlier ones stored in members or in the
// recipe. Without gameplay info it returns at once and builds nothing.
void Zombie::buildFigure() {
    const std::shared_ptr<ZombieInfoForGameplay> info = getGameplayInfo();
    if (!info) return;
    const int kind = info->kind;
    // Fetched before the body, since the builder of kind 31 reads the zombie counter from it.
    if (!_miscData) _miscData = GameData::getInstance()->getMiscData();
    // A head that already exists is kept; a new one is made only when there is none.
    if (!_head) _head = ZombieHead::create(info, false);
    _headSprite = _head;
    // Starts from a blank recipe and a scale of 1, so a builder that leaves a value out gets the
    // default and not one from an earlier build.
    _bodyRecipe = ZombieBodyRecipe();
    _scaleX = _scaleY = 1.0f;

    // Weapon skill values, before the body.
    const SkillValues skill = skillValues(info->specialSkill);
    // buildOrdinaryBody reads this flag to decide on the weapon branch, so it has to be set before
    // the switch below.
    _bodyRecipe.weaponThrowable = skill.weapon;
    _throwWeaponKind = skill.throwKind;
    if (skill.bothFlags) _holdsFire = _throwsAfterRetreat = true;
    if (skill.ruleBelow) {
        // Evade behaviour 5 surely holds fire but does not get the second flag here; any other
        // behaviour gets both with a chance of one in four.
        if (info->evadeBehaviour == 5)
            _holdsFire = true;
        else if (randomUnit() < 0.25f)
            _holdsFire = _throwsAfterRetreat = true;
    }
    if (info->isBoss) _sizeFactor = 1.5f;

    // The family decides which builder fills the recipe and the sprite members. Dummies go through
    // the ordinary builder with -1, which matches no row and so selects the dummy row.
    switch (zombieBodyFamily(kind)) {
    case ZombieBodyFamily::Ordinary:
        buildOrdinaryBody(kind);
        break;
    case ZombieBodyFamily::Boss:
        buildBossBody(kind);
        break;
    case ZombieBodyFamily::Plutonium:
        buildPlutoniumBody(kind);
        break;
    case ZombieBodyFamily::SplitPiece:
        buildSplitPieceBody(kind);
        break;
    case ZombieBodyFamily::Dummy:
        buildOrdinaryBody(-1);
        break;
    }

    // Flight gear.
    if (_isFlyer) {
        // Has to follow the body builder, which is where the ordinary kinds 32 to 36 are marked as
        // flyers.
        _flightsLeft = static_cast<int>(randomIntBetween(1, 5));
        _jumpSpeed += 1.0f;
        // Copied after the increase, so the base speed includes the flyer's extra 1.0.
        _baseJumpSpeed = _jumpSpeed;
        if (randomUnit() < 0.3f) _usesRestrictedActionAreas = true;
        drawJumpTriggerDistance();
        if (info->evadeBehaviour == 1) info->setEvadeBehaviour(0);
    }
    // Read after the body is built, because the builder of kind 41 changes the armour type in the
    // info to 11. buildArmour also comes after the builder has set the armour offset and scale.
    _armourType = info->armorType;
    buildArmour();
    // Adds to what the builder set: several kinds already steal baits by themselves, and another
    // skill does not take that away.
    if (info->specialSkill == 1) _stealsBait = true;
    if (info->specialSkill == 8) _ridesBoard = true;
    // Needs both the skill and a weapon that was really made. A kind whose row has no weapon gets
    // past the builder without one, so the skill alone does not make it a thrower.
    if (_bodyRecipe.weaponThrowable && _weapon) {
        _hasThrowable = true;
        // Skills 2 and 6 give 0, skill 5 gives 0 in about seven cases of ten, and the remaining
        // weapon skills give 1.
        const int s = info->specialSkill;
        if (s == 2 || s == 6)
            _strongThrow = 0;
        else if (s == 5)
            _strongThrow = randomUnit() < 0.7f ? 0 : 1;
        else
            _strongThrow = 1;
    }
    if (_head) _armourPiece5 = _head->hatSprite;
    buildMarkers();
    if (_isPlutonium) buildPlutoniumShine();

    // Attaching comes last because it needs the parts, armour and markers to exist; the rig
    // follows because it reads where the limbs were placed.
    assembleFigure();
    rigFigure();
}

// Fills the sprite members and the recipe from one table row, with exceptions by kind. The limbs
// are created and placed here but attached to the figure later, by assembleFigure; extras such as
// a backpack or weapon are attached to their limb at once.
void Zombie::buildOrdinaryBody(int kind) {
    const OrdinaryRow* found = ordinaryRow(kind);
    const OrdinaryRow& row = found ? *found : kDummyRow;
    // True for any kind without a row, not just for the -1 that buildFigure passes.
    const bool dummy = !found;
    const std::string prefix = row.prefix;
    const std::shared_ptr<ZombieInfoForGameplay> info = getGameplayInfo();

    // 1. The kind's values.
    if (kind == 41 && info) info->setArmorType(11);
    _bodyRecipe.armorOffset = row.armorOffset;
    _bodyRecipe.armorScale = row.armorScale;
    _tranquilizerFactor = row.tranquilizer;
    _scaleX = _scaleY = row.scale;
    switch (kind) {
    case 20:
        _stealsBait = true;
        break;
    case 21:
    case 26:
        _largeBody = true;
        break;
    case 25:
        _stealsBait = true;
        _hasJetpack = true;
        break;
    case 30:
        _stealsBait = true;
        _liftedArmsHigh = true;
        break;
    case 31:
        _largeBody = true;
        _bodyArmoured = true;
        // The test for null covers a build where the misc data could not be fetched; the hint then
        // stays as it was.
        if (_miscData && _miscData->zombieCounter >= 3) _hintCrosshairEnabled = true;
        break;
    case 32:
        _isFlyer = true;
        break;
    case 33:
        _isFlyer = true;
        _wingsOpen = true;
        _bodyArmoured = true;
        break;
    case 34:
        _isFlyer = true;
        _hasBalloon = true;
        break;
    case 35:
        _isFlyer = true;
        _liftedArmsHigh = true;
        _usesRestrictedActionAreas = true;
        _stealsBait = true;
        _hasJetpack = true;
        _jetpackFlying = true;
        break;
    case 36:
        _isFlyer = true;
        _largeBody = true;
        break;
    default:
        break;
    }
    if (dummy) {
        _largeBody = true;
        _isDummy = true;
        // The base scale and the node's present scale are set together so that they agree from the
        // start.
        _baseScale = 1.1f;
        setScale(1.1f);
    }

    // 2. The nine parts.
    // The prefix ends in "_"; the part names start with one.
    const std::string stem = prefix.substr(0, prefix.size() - 1);
    const std::string torso = dummy ? "zombie_dummy_torso.png" : stem + "_torso.png";
    // Near and far legs share this one picture; placeLimbs tells them apart by tinting the far one
    // grey.
    const std::string thigh = dummy ? "zombie_dummy_leg.png" : stem + "_leg_right.png";
    const std::string shin = dummy ? "zombie_dummy_foot.png" : stem + "_foot_right.png";
    const std::string shoulder = dummy ? "zombie_dummy_shoulder.png" : stem + "_shoulder_right.png";
    std::string forearm = dummy ? "zombie_dummy_arm.png" : stem + "_arm_normal.png";
    if (kind == 37) forearm = "zombie_21_arm.png";
    if (kind == 39) forearm = "zombie_23_arm.png";
    _torsoSprite = sprite(torso);
    // Kind 37 keeps all four leg sprites although it shows a tail. The far leg gets empty
    // pictures, so attaching and rigging work as for other kinds.
    _thighSprite1 = sprite(kind == 37 ? "zombie_21_tail_1.png" : thigh);
    _thighSprite2 = sprite(kind == 37 ? "empty.png" : thigh);
    _shinSprite1 = sprite(kind == 37 ? "zombie_21_tail_4.png" : shin);
    _shinSprite2 = sprite(kind == 37 ? "empty.png" : shin);
    _upperArmSprite1 = sprite(shoulder);
    _upperArmSprite2 = sprite(kind == 26 ? "zombie_10_shoulder_left.png" : shoulder);
    _forearmSprite1 = sprite(forearm);
    // Kinds 32 and 34 have a fist on the far arm as well; kind 32's umbrella is attached to it
    // below.
    _forearmSprite2 = sprite(kind == 32 ? "zombie_16_arm_fist.png" : kind == 34 ? "zombie_18_arm_fist.png" : forearm);

    // 3. The weapon branch.
    if (_bodyRecipe.weaponThrowable && row.weapon) {
        // Kind 38 keeps its ordinary forearm, and its weapon sits at the forearm's corner without
        // the row's offset.
        if (kind == 38) {
            // An invisible weapon in the open hand: the forearm is never swapped.
            _weapon = sprite("empty.png");
            put(_forearmSprite1.get(), _weapon.get(), -1);
            _weapon->setPosition(0, 0);
        } else {
            // Remembers the open arm's frame name before the near forearm is replaced by the fist.
            _normalArmFrameName = forearm;
            // Replaced before placeLimbs and rigFigure run, so the fist gets the forearm's anchor
            // and becomes the joint of the arm rig.
            if (row.fist) _forearmSprite1 = sprite(row.fist);
            _weapon = sprite(kind == 34 ? drawSilverFrame(row.weapon) : std::string(row.weapon));
            if (kind == 24 && _weapon) {
                auto cord = sprite("zombie_weapon_2_cord.png");
                const gx::Size size = _weapon->getContentSize();
                cord->setAnchorPoint(V(0.5f, 0));
                cord->setPosition(size.width / 2, size.height / 2 + 12);
                put(_weapon.get(), cord.get(), -1);
            }
            // The negative z draws the weapon behind the hand that holds it, as the cord is drawn
            // behind the weapon.
            put(_forearmSprite1.get(), _weapon.get(), -1);
            // placeLimbs has not run yet, so this reads the anchor the sprite was created with and
            // not the one from the layout. Moving the line below that call would shift the weapon.
            _weapon->setPosition(_forearmSprite1->getAnchorPointInPoints() + row.weaponOffset);
        }
    }

    // 4. The extras.
    switch (kind) {
    case 29:
        _bodyRecipe.frontDecoration = sprite("zombie_13_scarf.png");
        _bodyRecipe.frontDecoration->setPosition(-1, 18);
        break;
    case 32: {
        _umbrella = sprite("zombie_umbrella_1.png");
        _umbrella->setAnchorPoint(V(0.46f, 0.18666667f));
        _umbrella->setPosition(20, 24);
        // Starts at a fifth of its size; the hand added below is its child and shrinks with it.
        _umbrella->setScale(0.2f);
        put(_forearmSprite2.get(), _umbrella.get(), 0);
        auto hand = sprite("zombie_16_arm_fist_hand.png");
        hand->setPosition(49, 30);
        put(_umbrella.get(), hand.get(), 0);
        break;
    }
    case 33: {
        _wingRight = sprite("zombie_17_wings_right.png");
        _wingLeft = sprite("zombie_17_wings_left.png");
        _wingRight->setAnchorPoint(V(0.87f, 0.66f));
        _wingRight->setPosition(-5, 17);
        _wingLeft->setAnchorPoint(_wingRight->getAnchorPoint());
        _wingLeft->setPosition(0, 21);
        // The figure starts with closed wings: the open pair is hidden, though its flap already
        // runs, and the closed picture is shown in its place.
        _wingRight->setVisible(false);
        _wingLeft->setVisible(false);
        startWingFlaps();
        _wingsClosed = sprite("zombie_17_wings_closed.png");
        _wingsClosed->setPosition(0, 10);
        // The loop uses the four arm sprites without a null test, so they must have been created
        // above.
        for (const auto& arm : {_upperArmSprite1, _upperArmSprite2, _forearmSprite1, _forearmSprite2})
            arm->setVisible(false);
        break;
    }
    case 34: {
        auto backpack = sprite("zombie_18_backpack.png");
        backpack->setPosition(21, 30);
        put(_torsoSprite.get(), backpack.get(), 0);
        break;
    }
    case 37: {
        _tailParts[0] = sprite("zombie_21_tail_2.png");
        _tailParts[1] = sprite("zombie_21_tail_3.png");
        _tailParts[2] = sprite("zombie_21_tail_4.png");
        _tailParts[0]->setAnchorPoint(V(0.41666666f, 0.5f));
        _tailParts[1]->setAnchorPoint(V(0.41666666f, 0.5f));
        _tailParts[2]->setAnchorPoint(V(0.18f, 0.5f));
        // The near shin shows the same picture as the last tail piece, so it is hidden to avoid
        // drawing it twice. It stays in the figure as a joint of the leg rig.
        for (const auto& hidden : {_thighSprite2, _shinSprite2, _shinSprite1}) hidden->setVisible(false);
        auto bra = sprite("zombie_21_bra.png");
        bra->setPosition(21, 30);
        put(_torsoSprite.get(), bra.get(), 0);
        break;
    }
    case 38:
        _airBubble = sprite("air_bubble_big_growing.png");
        _airBubble->setPosition(10, 8);
        // Built hidden and at a tenth of its size, as a child of the torso, so it moves with the
        // body.
        _airBubble->setVisible(false);
        _airBubble->setScale(0.1f);
        put(_torsoSprite.get(), _airBubble.get(), 0);
        break;
    case 40: {
        auto backpack = sprite("zombie_24_backpack.png");
        backpack->setPosition(8, 22);
        put(_torsoSprite.get(), backpack.get(), 0);
        break;
    }
    default:
        break;
    }
    if (dummy) {
        auto stick = sprite("zombie_dummy_stick.png");
        stick->setPosition(0, 10);
        // Drawn behind the torso because of the negative z.
        put(_torsoSprite.get(), stick.get(), -1);
    }

    // 5. The head.
    if (_head) _head->setPosition(_head->headPosition * _bodyRecipe.headOffsetFactor);
    // Only hidden: the head still exists for code that uses it, such as the hat lookup in
    // buildFigure.
    if (kind == 41 && _head) _head->setVisible(false);

    // 6-8. Anchors, positions, tint and the rest of the recipe.
    placeLimbs(row.layout);
    // rigFigure builds the limb rigs from these lengths; assembleFigure reads the flags below
    // them.
    _bodyRecipe.upperArmLength = row.upperArm;
    _bodyRecipe.forearmLength = row.forearm;
    _bodyRecipe.thighLength = row.thigh;
    _bodyRecipe.shinLength = row.shin;
    _bodyRecipe.feetBehindLegs = row.feetBehindLegs;
    _bodyRecipe.forearmBehindUpperArm = row.forearmBehindUpperArm;
    _bodyRecipe.headBehindTorso = row.headBehindTorso;
    _bodyRecipe.legsBehindBody = row.legsBehindBody;
}

// Sets anchors on all nine parts but positions on the torso, thighs and upper arms alone, as the
// layout holds no position for shins and forearms. The anchors are the points the limbs turn
// about.
void Zombie::placeLimbs(const ZombieLimbLayout& layout) {
    if (_torsoSprite) {
        _torsoSprite->setAnchorPoint(layout.torsoAnchor);
        _torsoSprite->setPosition(0, 0);
    }
    for (const auto& thigh : {_thighSprite1, _thighSprite2})
        if (thigh) thigh->setAnchorPoint(layout.thighAnchor);
    if (_thighSprite1) _thighSprite1->setPosition(layout.nearThigh);
    if (_thighSprite2) _thighSprite2->setPosition(layout.farThigh);
    for (const auto& shin : {_shinSprite1, _shinSprite2})
        if (shin) shin->setAnchorPoint(layout.shinAnchor);
    for (const auto& upper : {_upperArmSprite1, _upperArmSprite2})
        if (upper) upper->setAnchorPoint(layout.upperArmAnchor);
    if (_upperArmSprite1) _upperArmSprite1->setPosition(layout.nearUpperArm);
    if (_upperArmSprite2) _upperArmSprite2->setPosition(layout.farUpperArm);
    for (const auto& forearm : {_forearmSprite1, _forearmSprite2})
        if (forearm) forearm->setAnchorPoint(layout.forearmAnchor);
    const gx::Color3B grey = greyColor(kFarLimbGrey);
    // Tints just the far limbs, which lets one picture serve both sides and still show depth.
    for (const auto& far : {_thighSprite2, _shinSprite2, _forearmSprite2, _upperArmSprite2})
        if (far) far->setColor(grey);
}

// Among children with the same z, one attached later is drawn in front, so the sequence of put
// calls is the drawing order from back to front. Since put leaves a part alone when it is already
// under the right parent, the order is settled the first time.
void Zombie::assembleFigure() {
    gx::Node* upper = _frontLayer.get();
    gx::Node* self = this;
    ZombieBodyRecipe& r = _bodyRecipe;
    const int kind = getGameplayInfo() ? getGameplayInfo()->kind : 0;

    // A prop goes in either here, behind the far arm and torso, or further down in front of the
    // head, depending on the recipe.
    if (_plutoniumProp && !r.propInFront) put(upper, _plutoniumProp.get(), 0);
    if (_armourPiece4) {
        put(upper, _armourPiece4.get(), 0);
        // Has to come before the near leg's z is worked out below, which reads this flag. Kind 41
        // keeps its own setting.
        if (kind != 41) r.legsBehindBody = true;
    }
    // The flag or a left wing lowers the near leg to 1. Kind 12 without armour piece 4 gets 4;
    // kind 37 gets 1 from its row.
    const int nearLegZ = r.legsBehindBody || _wingLeft ? 1 : 4;
    if (r.feetBehindLegs) {
        put(self, _shinSprite1.get(), nearLegZ);
        // The tail pieces run backwards here and forwards in the other branch, so the overlap goes
        // evenly from hip to tip. For kinds without a tail they are null and put skips them.
        for (int i = 2; i >= 0; --i) put(self, _tailParts[i].get(), nearLegZ);
        put(self, _thighSprite1.get(), nearLegZ);
    } else {
        put(self, _thighSprite1.get(), nearLegZ);
        for (int i = 0; i < 3; ++i) put(self, _tailParts[i].get(), nearLegZ);
        put(self, _shinSprite1.get(), nearLegZ);
    }
    if (r.forearmBehindUpperArm) {
        // The far arm comes before torso and head at the same z, so the body covers it.
        put(upper, _forearmSprite2.get(), 0);
        put(upper, _upperArmSprite2.get(), 0);
    } else {
        put(upper, _upperArmSprite2.get(), 0);
        put(upper, _forearmSprite2.get(), 0);
    }
    if (_wingLeft) put(upper, _wingLeft.get(), 0);
    // The jetpack has two parts around the torso: this call comes before the torso is attached,
    // and addJetpackFront comes after it.
    if (_hasJetpack) buildJetpack();
    if (r.headBehindTorso) {
        put(upper, _head.get(), 0);
        put(upper, _torsoSprite.get(), 0);
    } else {
        put(upper, _torsoSprite.get(), 0);
        put(upper, _head.get(), 0);
    }
    if (_plutoniumProp && r.propInFront) put(upper, _plutoniumProp.get(), 0);
    if (r.frontDecoration) put(upper, r.frontDecoration.get(), 0);
    if (_hasJetpack) addJetpackFront();
    if (r.feetBehindLegs) {
        put(self, _shinSprite2.get(), 0);
        put(self, _thighSprite2.get(), 0);
    } else {
        put(self, _thighSprite2.get(), 0);
        put(self, _shinSprite2.get(), 0);
    }
    if (_wingsClosed) put(upper, _wingsClosed.get(), 0);
    if (_armourPiece3) put(upper, _armourPiece3.get(), 0);
    // These two are attached now in their proper layer but kept hidden.
    for (const auto& broken : {_armourPiece1, _armourPiece2}) {
        if (!broken) continue;
        put(upper, broken.get(), 0);
        broken->setVisible(false);
    }
    if (r.forearmBehindUpperArm) {
        // With z 4 the near arm stays in front of the parts at 0, including the right wing that is
        // attached after it.
        put(upper, _forearmSprite1.get(), 4);
        put(upper, _upperArmSprite1.get(), 4);
    } else {
        put(upper, _upperArmSprite1.get(), 4);
        put(upper, _forearmSprite1.get(), 4);
    }
    if (_wingRight) put(upper, _wingRight.get(), 0);
}

// Needs the limb positions from placeLimbs and the lengths from the recipe, so it runs last. It
// creates the moving points for feet and hands and one two-bone rig per limb.
void Zombie::rigFigure() {
    const ZombieBodyRecipe& r = _bodyRecipe;
    // Thigh plus shin plus 2. For kind 12 that is 9.5 + 11.5 + 2 = 23, so a hip at (-2, -5) puts
    // the standing point at (-2, -28).
    const float legDrop = r.thighLength + r.shinLength + 2;
    if (_thighSprite1) _standingPoint1 = _thighSprite1->getPosition() - V(0, legDrop);
    if (_thighSprite2) _standingPoint2 = _thighSprite2->getPosition() - V(0, legDrop);
    _footPoint1 = AnimationPoint::create(_standingPoint1, false, 0);
    _footPoint2 = AnimationPoint::create(_standingPoint2, false, 0.5f);
    for (const auto& foot : {_footPoint1, _footPoint2}) {
        if (!foot) continue;
        put(this, foot.get(), 0);
        // Puts the foot at its base at once, so that it does not start from the parent's origin.
        foot->setPosition(foot->basePosition);
    }
    // Forced because the dirty flag tells nothing about points that were created just now.
    rebuildFootPaths(true);
    // A missing arm falls back to the origin, so its hand point still gets a valid base.
    const V shoulder1 = _upperArmSprite1 ? _upperArmSprite1->getPosition() : V::ZERO;
    const V shoulder2 = _upperArmSprite2 ? _upperArmSprite2->getPosition() : V::ZERO;
    _handPoint1 = AnimationPoint::create(shoulder1, false, 0);
    _handPoint2 = AnimationPoint::create(shoulder2, false, 0.5f);
    for (const auto& hand : {_handPoint1, _handPoint2}) {
        if (!hand) continue;
        // A diamond with a radius of 30 and four points for four times; unlike the foot paths it
        // does not end where it began, and it is not scaled.
        hand->setPositions({V(30, 0), V(0, -30), V(-30, 0), V(0, 30)});
        hand->setKeyTimes({0, 0.33f, 0.66f, 1.0f});
        hand->setKeyFlags({false, false, false, false});
        put(this, hand.get(), 0);
        hand->setPosition(hand->basePosition);
    }

    auto rig = [](const SpritePtr& upperBone, const SpritePtr& lowerBone, bool bend, float upperLength,
                  float lowerLength, gx::Node* parent, float smoothing) {
        auto system = IKSystem::create();
        if (!system) return system;
        // The upper bone must be added before the lower one, as the chain runs from shoulder or
        // hip outwards. Both joints share one bend flag, true for legs and false for arms.
        system->addJoint(upperBone, bend, upperLength);
        system->addJoint(lowerBone, bend, lowerLength);
        system->smoothingRatio = smoothing;
        if (parent) parent->addChild(system.get());
        return system;
    };
    // The leg rigs hang on the zombie itself and the arm rigs on the front layer, which are the
    // same parents assembleFigure gives those limbs.
    _legIK1 = rig(_thighSprite1, _shinSprite1, true, r.thighLength, r.shinLength, this, 0.8f);
    _legIK2 = rig(_thighSprite2, _shinSprite2, true, r.thighLength, r.shinLength, this, 0.8f);
    // Arms start with a low smoothing ratio of 0.1 against 0.8 for legs; updateBoard raises it to
    // 1 while a board is held.
    _armIK1 = rig(_upperArmSprite1, _forearmSprite1, false, r.upperArmLength, r.forearmLength, _frontLayer.get(), 0.1f);
    _armIK2 = rig(_upperArmSprite2, _forearmSprite2, false, r.upperArmLength, r.forearmLength, _frontLayer.get(), 0.1f);
    // Starting targets, measured from the shoulder as in updateBoard, so both hands begin in front
    // of the body. A rig that could not be created is null and is skipped.
    if (_armIK1) _armIK1->_target = V(38, 12);
    if (_armIK2) _armIK2->_target = V(31, 18);
}
