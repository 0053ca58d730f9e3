// The figure every zombie gets, whatever its kind, armour or weapon skill:
// the four limb rigs, the walk paths, the drawing order the recipe's switches
// ask for, the grey far limbs, the armour pieces and the weapon branch.

#include "game/world/zombies/ZombieFigureFixture.h"

#include "game/world/actors/AnimationPoint.h"
#include "game/world/zombies/IKSystem.h"
#include "game/world/zombies/ZombieHead.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace gx::test {
namespace {

using ZombieAssemblyTest = ZombieFigureFixture;

bool among(int kind, std::initializer_list<int> kinds) {
    for (int k : kinds)
        if (k == kind) return true;
    return false;
}

// Who holds a weapon: kinds with a weapon branch given a weapon skill, and
// the bosses and the piece that always hold theirs.
bool holdsWeapon(int kind, bool weaponSkill) {
    if (among(kind, {44, 49, 50, 51, 54, 59, 72})) return true;
    return weaponSkill && among(kind, {12, 15, 18, 22, 23, 24, 27, 28, 29, 34, 38, 39, 42, 43, 47, 48});
}
// The weapon may be thrown: by the skill, or always for bosses 8, 9, 10, 18
// and boss 20's piece.
bool throwsWeapon(int kind, bool weaponSkill) {
    return holdsWeapon(kind, weaponSkill) && (weaponSkill || among(kind, {49, 50, 51, 59, 72}));
}

void expectRig(const std::shared_ptr<IKSystem>& rig, const std::shared_ptr<Sprite>& upper,
               const std::shared_ptr<Sprite>& lower, bool bend, float upperLength, float lowerLength,
               const Node* parent, float smoothing, const char* what) {
    SCOPED_TRACE(what);
    ASSERT_NE(rig, nullptr);
    EXPECT_TRUE(rig->_active);
    EXPECT_EQ(rig->getParent(), parent);
    ASSERT_NE(rig->_upperJoint, nullptr);
    ASSERT_NE(rig->_lowerJoint, nullptr);
    EXPECT_EQ(rig->_upperJoint->getBone(), upper);
    EXPECT_EQ(rig->_lowerJoint->getBone(), lower);
    EXPECT_EQ(rig->_upperJoint->_bendCounterClockwise, bend);
    EXPECT_FLOAT_EQ(rig->_upperJoint->_length, upperLength);
    EXPECT_FLOAT_EQ(rig->_lowerJoint->_length, lowerLength);
    EXPECT_FLOAT_EQ(rig->smoothingRatio, smoothing);
    // Both bones hang on the rig's own parent.
    EXPECT_EQ(upper->getParent(), parent);
    EXPECT_EQ(lower->getParent(), parent);
}

TEST_F(ZombieAssemblyTest, EveryKindArmourAndWeaponSkillGetsTheWholeSkeleton) {
    int built = 0;
    for (int kind = 0; kind <= 72; ++kind)
        for (int armour : {0, 1, 5, 11})
            for (int skill : {0, 2}) {
                SCOPED_TRACE("kind " + std::to_string(kind) + " armour " + std::to_string(armour) + " skill " +
                             std::to_string(skill));
                auto z = make(kind, skill, armour, 0, Vec2(float(built % 40) * 60, 40));
                ASSERT_NE(z, nullptr);
                ++built;
                const ZombieBodyRecipe& r = z->_bodyRecipe;
                Node* upper = z->_frontLayer.get();
                ASSERT_NE(upper, nullptr);

                // The nine parts and the head where they belong.
                for (const auto& part : {z->_torsoSprite, z->_upperArmSprite1, z->_upperArmSprite2, z->_forearmSprite1,
                                         z->_forearmSprite2})
                    ASSERT_TRUE(part && part->getParent() == upper);
                for (const auto& leg : {z->_thighSprite1, z->_thighSprite2, z->_shinSprite1, z->_shinSprite2})
                    ASSERT_TRUE(leg && leg->getParent() == z.get());
                ASSERT_NE(z->_head, nullptr);
                EXPECT_EQ(z->_head->getParent(), upper);
                EXPECT_EQ(z->_headSprite, z->_head);

                // Rigs: legs bend one way on the zombie, arms the other on the
                // upper body, arms reaching for their rest points.
                expectRig(z->_legIK1, z->_thighSprite1, z->_shinSprite1, true, r.thighLength, r.shinLength, z.get(),
                          0.8f, "near leg");
                expectRig(z->_legIK2, z->_thighSprite2, z->_shinSprite2, true, r.thighLength, r.shinLength, z.get(),
                          0.8f, "far leg");
                expectRig(z->_armIK1, z->_upperArmSprite1, z->_forearmSprite1, false, r.upperArmLength, r.forearmLength,
                          upper, 0.1f, "near arm");
                expectRig(z->_armIK2, z->_upperArmSprite2, z->_forearmSprite2, false, r.upperArmLength, r.forearmLength,
                          upper, 0.1f, "far arm");
                EXPECT_EQ(z->_armIK1->_target, Vec2(38, 12));
                EXPECT_EQ(z->_armIK2->_target, Vec2(31, 18));
                EXPECT_GT(r.thighLength, 0);
                EXPECT_GT(r.upperArmLength, 0);

                // Paths: the far foot and hand half a cycle behind; the feet
                // rest under the thighs, the hands at the shoulders.
                ASSERT_TRUE(z->_footPoint1 && z->_footPoint2 && z->_handPoint1 && z->_handPoint2);
                EXPECT_FLOAT_EQ(z->_footPoint1->phase, 0);
                EXPECT_FLOAT_EQ(z->_footPoint2->phase, 0.5f);
                EXPECT_FLOAT_EQ(z->_handPoint1->phase, 0);
                EXPECT_FLOAT_EQ(z->_handPoint2->phase, 0.5f);
                const float drop = r.thighLength + r.shinLength + 2;
                EXPECT_EQ(z->_footPoint1->basePosition, z->_thighSprite1->getPosition() - Vec2(0, drop));
                EXPECT_EQ(z->_footPoint2->basePosition, z->_thighSprite2->getPosition() - Vec2(0, drop));
                EXPECT_EQ(z->_handPoint1->basePosition, z->_upperArmSprite1->getPosition());
                EXPECT_EQ(z->_handPoint2->basePosition, z->_upperArmSprite2->getPosition());
                EXPECT_EQ(z->_footPoint1->keyPositions.size(), kind == 37 ? 5u : 7u);
                EXPECT_EQ(z->_handPoint2->keyPositions.size(), 4u);

                // Drawing order: near leg behind the body (z 1) or in front (z
                // 4), always over the far leg; shin and thigh by the switch;
                // near arm over everything of the upper body.
                // The armour the record asks for once the zombie is made: the
                // one given, none where the kind may not wear armour, and the
                // suit's invisible type for zombie 25.
                const int worn = z->getGameplayInfo()->armorType;
                if (kind == 41)
                    EXPECT_EQ(worn, 11);
                else
                    EXPECT_TRUE(worn == armour || worn == 0) << worn;
                const bool back = worn >= 1 && worn <= 11;
                const bool legsBehind = r.legsBehindBody || z->_wingLeft != nullptr;
                EXPECT_EQ(r.legsBehindBody,
                          (back && kind != 41) || kind == 37 || kind == 68 || kind == 69 || kind == 70);
                EXPECT_EQ(z->_thighSprite1->getLocalZOrder(), legsBehind ? 1 : 4);
                EXPECT_EQ(z->_thighSprite2->getLocalZOrder(), 0);
                EXPECT_TRUE(drawnBefore(z->_thighSprite2.get(), z->_thighSprite1.get()));
                EXPECT_EQ(drawnBefore(z->_shinSprite1.get(), z->_thighSprite1.get()), r.feetBehindLegs);
                EXPECT_EQ(drawnBefore(z->_shinSprite2.get(), z->_thighSprite2.get()), r.feetBehindLegs);
                EXPECT_EQ(drawnBefore(z->_forearmSprite1.get(), z->_upperArmSprite1.get()), r.forearmBehindUpperArm);
                EXPECT_EQ(z->_upperArmSprite1->getLocalZOrder(), 4);
                EXPECT_EQ(drawnBefore(z->_head.get(), z->_torsoSprite.get()), r.headBehindTorso);
                EXPECT_TRUE(drawnBefore(z->_upperArmSprite2.get(), z->_torsoSprite.get()));

                // The far limbs are grey and hang like the near ones.
                for (const auto& far : {z->_thighSprite2, z->_shinSprite2, z->_upperArmSprite2, z->_forearmSprite2})
                    EXPECT_EQ(far->getColor(), Color3B(190, 190, 190));
                for (const auto& nearPart : {z->_thighSprite1, z->_upperArmSprite1, z->_torsoSprite})
                    EXPECT_EQ(nearPart->getColor(), Color3B(255, 255, 255));
                EXPECT_EQ(z->_thighSprite2->getAnchorPoint(), z->_thighSprite1->getAnchorPoint());
                EXPECT_EQ(z->_shinSprite2->getAnchorPoint(), z->_shinSprite1->getAnchorPoint());
                EXPECT_EQ(z->_upperArmSprite2->getAnchorPoint(), z->_upperArmSprite1->getAnchorPoint());
                EXPECT_EQ(z->_forearmSprite2->getAnchorPoint(), z->_forearmSprite1->getAnchorPoint());

                // Armour: breastplate over the torso, broken stages hidden
                // after it, the back piece behind the far arm.
                const int wornType = worn;
                EXPECT_EQ(z->_armoured, wornType != 0);
                EXPECT_EQ(z->_armourPiece3 != nullptr, wornType != 0);
                EXPECT_EQ(z->_armourPiece2 != nullptr, wornType == 5);
                if (wornType != 0) {
                    for (const auto& piece : {z->_armourPiece3, z->_armourPiece1, z->_armourPiece4}) {
                        ASSERT_NE(piece, nullptr);
                        EXPECT_EQ(piece->getParent(), upper);
                        EXPECT_EQ(piece->getPosition(), r.armorOffset);
                        EXPECT_FLOAT_EQ(piece->getScale(), r.armorScale);
                    }
                    EXPECT_TRUE(z->_armourPiece3->isVisible());
                    EXPECT_FALSE(z->_armourPiece1->isVisible());
                    EXPECT_TRUE(drawnBefore(z->_torsoSprite.get(), z->_armourPiece3.get()));
                    EXPECT_TRUE(drawnBefore(z->_armourPiece3.get(), z->_armourPiece1.get()));
                    EXPECT_TRUE(drawnBefore(z->_armourPiece4.get(), z->_upperArmSprite2.get()));
                    EXPECT_TRUE(drawnBefore(z->_armourPiece3.get(), z->_upperArmSprite1.get()));
                }

                // The weapon branch runs only for the kinds that have one.
                const int held = z->getGameplayInfo()->specialSkill;
                const bool weaponSkill = among(held, {2, 3, 4, 5, 6, 7, 10, 11});
                const bool weapon = holdsWeapon(kind, weaponSkill);
                EXPECT_EQ(z->_weapon != nullptr, weapon);
                EXPECT_EQ(z->_hasThrowable, throwsWeapon(kind, weaponSkill));
                if (weapon) {
                    EXPECT_EQ(z->_weapon->getParent(), z->_forearmSprite1.get());
                    EXPECT_EQ(z->_weapon->getLocalZOrder(), -1);
                }
            }
    EXPECT_EQ(built, 73 * 4 * 2);
}

TEST_F(ZombieAssemblyTest, SkillValuesDecideTheThrowAndTheHoldFlags) {
    struct Case {
        int skill, evade;
        bool weapon;
        int throwKind;
        bool holdsFire, throwsAfterRetreat;
    };
    // Rand seeded 1: the draws of the 0.25 rule are fixed; evade 5 draws none.
    const Case cases[] = {
        {2, 0, true, 0, false, false}, {3, 0, true, 0, false, false}, {5, 0, true, 2, false, false},
        {6, 0, true, 4, false, false}, {7, 0, true, 3, false, false}, {10, 0, true, 6, false, false},
        {11, 0, true, 7, true, true},  {0, 5, false, 1, true, false}, {4, 5, true, 1, true, false},
        {8, 5, false, 1, true, false}, {9, 5, false, 1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("skill " + std::to_string(c.skill));
        auto z = make(12, c.skill, 0, c.evade);
        ASSERT_NE(z, nullptr);
        EXPECT_EQ(z->_bodyRecipe.weaponThrowable, c.weapon);
        EXPECT_EQ(z->_throwWeaponKind, c.throwKind);
        EXPECT_EQ(z->_holdsFire, c.holdsFire);
        EXPECT_EQ(z->_throwsAfterRetreat, c.throwsAfterRetreat);
        EXPECT_EQ(z->_ridesBoard, c.skill == 8);
        EXPECT_EQ(z->_weapon != nullptr, c.weapon);
        if (c.weapon) {
            EXPECT_TRUE(shows(z->_forearmSprite1, "zombie_1_2_arm_fist.png"));
            EXPECT_EQ(z->_normalArmFrameName, "zombie_1_2_arm_normal.png");
            if (c.skill == 5)
                EXPECT_TRUE(z->_strongThrow == 0 || z->_strongThrow == 1);
            else
                EXPECT_EQ(z->_strongThrow, c.skill == 2 || c.skill == 6 ? 0 : 1);
        } else {
            EXPECT_TRUE(shows(z->_forearmSprite1, "zombie_1_2_arm_normal.png"));
        }
    }
    // Without evade 5 the hold flags come together, about one zombie in four.
    int both = 0, none = 0;
    for (int i = 0; i < 200; ++i) {
        auto z = make(20, 0, 0, 0, Vec2(float(i) * 5, 40));
        ASSERT_NE(z, nullptr);
        if (z->_holdsFire && z->_throwsAfterRetreat) ++both;
        if (!z->_holdsFire && !z->_throwsAfterRetreat) ++none;
    }
    EXPECT_EQ(both + none, 200);
    EXPECT_GT(both, 30);
    EXPECT_LT(both, 70);
}

TEST_F(ZombieAssemblyTest, OneSeedGivesTheSameFigureAndLimbsFrameByFrame) {
    // Two runs from one seed: every draw of the build and every solved bone
    // rotation, bit for bit.
    auto run = [this](std::vector<uint32_t>& bits) {
        std::srand(7);
        std::vector<std::shared_ptr<Zombie>> zombies;
        for (int kind : {12, 34, 59, 67, 72}) zombies.push_back(make(kind, 2, 5, 0, Vec2(float(kind) * 10, 60)));
        auto put = [&bits](float v) {
            uint32_t u;
            std::memcpy(&u, &v, sizeof u);
            bits.push_back(u);
        };
        for (int frameIndex = 0; frameIndex < 90; ++frameIndex) {
            for (const auto& z : zombies) {
                // The owners move the targets every frame.
                z->_legIK1->_target = z->_footPoint1->basePosition + Vec2(float(frameIndex % 20) - 10, 0);
                z->_armIK2->_target = Vec2(31, 18) + Vec2(0, float(frameIndex % 30));
            }
            tick(1 / 60.f);
            for (const auto& z : zombies) {
                for (const auto& bone :
                     {z->_thighSprite1, z->_shinSprite1, z->_thighSprite2, z->_shinSprite2, z->_upperArmSprite1,
                      z->_forearmSprite1, z->_upperArmSprite2, z->_forearmSprite2}) {
                    put(bone->getRotation());
                    put(bone->getPositionX());
                    put(bone->getPositionY());
                }
                put(float(z->_holdsFire) + 2 * float(z->_strongThrow) + 4 * float(z->_flightsLeft));
                put(z->_weapon ? float(z->_weapon->getSpriteFrame() != nullptr) : -1.0f);
            }
        }
        for (const auto& z : zombies) z->removeFromParent();
    };
    // A first run makes what is made once (sheets, caches, the level record).
    std::vector<uint32_t> warmUp, first, second;
    run(warmUp);
    run(first);
    run(second);
    ASSERT_EQ(first.size(), second.size());
    size_t firstDifference = 0;
    while (firstDifference < first.size() && first[firstDifference] == second[firstDifference]) ++firstDifference;
    EXPECT_EQ(firstDifference, first.size()) << "first difference at value " << firstDifference;
    // The limbs did move.
    EXPECT_NE(first[0], first[first.size() - 8 * 3 * 5 - 10]);
}

} // namespace
} // namespace gx::test
