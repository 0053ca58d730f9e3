#pragma once

// The figure of a zombie: the per-kind values its body builder fills before
// the common assembly stacks the sprites, rigs the limbs and lays the walk
// paths. Every gameplay kind gets the same skeleton: a torso and a head on
// the upper-body layer, two thighs and two shins on the zombie itself, two
// upper arms and two forearms on the upper-body layer, the far ones tinted
// grey.

#include "engine/math/Vec2.h"

#include <memory>
#include <string>

namespace gx {
class Sprite;
}

struct ZombieBodyRecipe {
    // Position and scale of the armour sprites in the upper-body layer.
    gx::Vec2 armorOffset;
    float armorScale = 1.0f;
    // Bone lengths of the IK rigs (points); both arms alike, both legs alike.
    float upperArmLength = 0;
    float forearmLength = 0;
    float thighLength = 0;
    float shinLength = 0;
    // The kind holds a weapon it may throw (a fist and a weapon sprite).
    bool weaponThrowable = false;
    // Draw-order switches of the assembly.
    bool feetBehindLegs = false;
    bool forearmBehindUpperArm = false;
    bool headBehindTorso = false;
    bool propInFront = false;
    bool legsBehindBody = false;
    // One more sprite over the torso and head (a scarf).
    std::shared_ptr<gx::Sprite> frontDecoration;
    // Y scale of the plutonium shine holder.
    float shineScaleY = 1.0f;
    // The head sits at this factor times its neck position.
    float headOffsetFactor = 1.0f;
};

// Where a kind's limbs hang: anchors are fractions of the sprites, positions
// points (thighs in the zombie's space, upper arms in the upper-body layer's).
// The far parts take the near parts' anchors; shins and forearms are placed by
// the rigs.
struct ZombieLimbLayout {
    gx::Vec2 torsoAnchor;
    gx::Vec2 nearThigh, thighAnchor, farThigh;
    gx::Vec2 shinAnchor;
    gx::Vec2 nearUpperArm, upperArmAnchor, farUpperArm;
    gx::Vec2 forearmAnchor;
};

// The limb layout of an ordinary kind (null for other kinds); the bosses and
// split pieces take the layout of the zombie they resemble, scaled.
const ZombieLimbLayout* ordinaryLimbLayout(int kind);
ZombieLimbLayout scaledLimbLayout(const ZombieLimbLayout& layout, float factor);

// The tint of the far limbs.
constexpr unsigned char kFarLimbGrey = 190;

// Which builder a gameplay kind gets.
enum class ZombieBodyFamily { Dummy, Ordinary, Boss, Plutonium, SplitPiece };
ZombieBodyFamily zombieBodyFamily(int kind);

// One of four silver frames ("<stem>1.png" ... "<stem>4.png") by one draw of
// the game's generator: below 0.25 the first, below 0.5 the second, below
// 0.75 the third, else the fourth.
std::string drawSilverFrame(const std::string& stem);
