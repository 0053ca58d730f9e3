// The bodies of the bosses, the plutonium zombies and the split pieces: their
// numbers, weapons, extras, items and shine.

#include "game/world/zombies/ZombieFigureFixture.h"

#include "game/core/shell/GameSettings.h"
#include "game/world/zombies/ZombieHead.h"

#include <algorithm>
#include <set>
#include <string>

namespace gx::test {
namespace {

using ZombieBossBodiesTest = ZombieFigureFixture;

// Centre of a node in its own coordinates: a 40 by 20 picture gives (20, 10). Expected positions
// built on it stay right when a picture changes size, because only the offset from the centre is
// fixed.
Vec2 middle(const Node& node) {
    const Size size = node.getContentSize();
    return Vec2(size.width / 2, size.height / 2);
}

// Compares each boss with one table row: its start values on the zombie itself, its limb lengths
// and drawing order in the body recipe. Flags that belong to a few bosses are not in the table but
// are written as conditions on the boss number.
TEST_F(ZombieBossBodiesTest, BossNumbers) {
    struct Case {
        int hitPoints;
        float scale, tranquilizer, upperArm, forearm, thigh, shin;
        Vec2 armorOffset;
        float armorScale;
        bool feetBehind, forearmBehind, headBehind, large;
    };
    // The position in the table is the boss number less one, so rows must stay in boss order: boss
    // 1 reads row 0 and boss 20 reads row 19. Inserting a row in the middle would shift every boss
    // after it.
    const Case bosses[20] = {
        {40, 1.8f, 6, 46, 37, 19, 23, Vec2(12, 36), 1.6f, false, false, false, true},
        {30, 1.8f, 6, 35, 31, 21, 26, Vec2(0, 36), 1.6f, false, false, false, true},
        {40, 1.8f, 6, 29, 32, 23, 27, Vec2(1, 10), 0.8f, false, false, false, true},
        {40, 1.0f, 6, 34, 18, 15, 13, Vec2(0, 0), 1, false, false, false, false},
        {80, 1.0f, 0.8f, 58, 44, 30, 22, Vec2(0, 0), 1, true, false, false, true},
        {60, 1.8f, 6, 29, 34, 18, 24, Vec2(0, 32), 0.8f, false, false, false, false},
        {60, 1.8f, 6, 33, 42, 17, 23, Vec2(0, 30), 0.8f, false, false, false, false},
        {80, 1.8f, 6, 27, 34, 22, 28, Vec2(-2, 28), 0.75f, true, false, false, false},
        {70, 1.0f, 6, 34, 18, 15, 13, Vec2(0, 0), 1, false, false, false, false},
        {120, 1.0f, 0.8f, 60, 64, 21, 25, Vec2(0, 0), 1, true, false, false, true},
        {100, 1.8f, 6, 29, 34, 18, 24, Vec2(0, 0), 1, false, false, false, true},
        {120, 1.8f, 6, 38, 44, 17, 23, Vec2(0, 0), 1, false, false, false, true},
        {120, 1.8f, 6, 27, 34, 18, 28, Vec2(0, 0), 1, true, false, false, true},
        {120, 1.0f, 6, 29, 35, 15, 21, Vec2(0, 0), 1, false, false, false, true},
        {80, 1.0f, 0.8f, 48, 56, 17, 30, Vec2(0, 0), 1, false, true, false, true},
        {100, 0.9f, 6, 29, 34, 20, 24, Vec2(0, 12), 0.7f, false, false, false, true},
        {100, 0.9f, 6, 30, 36, 17, 23, Vec2(-3, 14), 0.75f, false, false, false, true},
        {120, 0.9f, 6, 27, 34, 18, 28, Vec2(-1, 14), 0.75f, true, false, true, false},
        {100, 0.9f, 6, 25, 36, 15, 13, Vec2(-1, 14), 0.75f, true, false, true, true},
        {150, 1.0f, 0.8f, 54, 56, 27, 30, Vec2(0, 0), 1, false, true, false, true},
    };
    // Kinds run 41 ahead of boss numbers, so boss 1 is kind 42 and boss 20 is kind 61. The trace
    // names the boss in each failure, as the checks are the same for all twenty.
    for (int boss = 1; boss <= 20; ++boss) {
        SCOPED_TRACE("boss " + std::to_string(boss));
        const Case& c = bosses[boss - 1];
        auto z = make(41 + boss, 0, 0, 0, Vec2(float(boss) * 100, 40));
        ASSERT_NE(z, nullptr);
        const ZombieBodyRecipe& r = z->_bodyRecipe;
        // The first three bosses have "_2" in their picture names: boss 3 gives
        // "boss_3_2_torso.png", boss 4 gives "boss_4_torso.png".
        const std::string stem = "boss_" + std::to_string(boss) + (boss <= 3 ? "_2" : "");
        EXPECT_TRUE(shows(z->_torsoSprite, stem + "_torso.png"));
        // Left and right in the picture names do not follow one sprite index: the right leg
        // belongs to thigh 2, the right foot to shin 1.
        EXPECT_TRUE(shows(z->_thighSprite2, stem + "_leg_right.png"));
        EXPECT_TRUE(shows(z->_shinSprite1, stem + "_foot_right.png"));
        EXPECT_EQ(z->_hitPointsAtStart, c.hitPoints);
        EXPECT_FLOAT_EQ(z->_scaleX, c.scale);
        EXPECT_FLOAT_EQ(z->_tranquilizerFactor, c.tranquilizer);
        EXPECT_FLOAT_EQ(r.upperArmLength, c.upperArm);
        EXPECT_FLOAT_EQ(r.forearmLength, c.forearm);
        EXPECT_FLOAT_EQ(r.thighLength, c.thigh);
        EXPECT_FLOAT_EQ(r.shinLength, c.shin);
        EXPECT_EQ(r.armorOffset, c.armorOffset);
        EXPECT_FLOAT_EQ(r.armorScale, c.armorScale);
        EXPECT_EQ(r.feetBehindLegs, c.feetBehind);
        EXPECT_EQ(r.forearmBehindUpperArm, c.forearmBehind);
        EXPECT_EQ(r.headBehindTorso, c.headBehind);
        EXPECT_EQ(z->_largeBody, c.large);
        // The size factor is the same for all bosses, whatever their scale (0.9, 1.0 or 1.8) and
        // whether or not they count as large.
        EXPECT_FLOAT_EQ(z->_sizeFactor, 1.5f);
        EXPECT_EQ(z->_isFlyer, boss >= 16);
        EXPECT_EQ(z->_stealsBait, boss == 4 || boss == 9 || boss == 14);
        EXPECT_EQ(z->_bodyArmoured, boss == 15 || boss == 17);
        EXPECT_EQ(z->_hintCrosshairEnabled, boss == 15);
        // A jetpack does not by itself make a flyer: boss 9 has one but stays below the limit of
        // 16 above, while boss 19 is both.
        EXPECT_EQ(z->_hasJetpack, boss == 9 || boss == 19);
        EXPECT_EQ(z->_hasBalloon, boss == 18);
        // Boss 19's head sits at its neck position, every other at twice it.
        EXPECT_EQ(z->_head->getPosition(), z->_head->headPosition * (boss == 19 ? 1.0f : 2.0f));
    }
}

// Checks where the limbs are attached on a sample of six bosses. Sprites numbered 1 are the near
// limbs and those numbered 2 the far ones, which is how the columns of the table map to the
// members.
TEST_F(ZombieBossBodiesTest, BossesStandLikeTheirZombiesAtTwiceTheSize) {
    struct Case {
        int boss;
        Vec2 torsoAnchor, nearThigh, farThigh, nearUpperArm, farUpperArm;
    };
    // Anchors are fractions of the picture, written out to float precision because EXPECT_EQ adds
    // no tolerance of its own: 0.4722222f is 17/36. Bosses 4 and 19 share a torso anchor but not
    // their joints; the far upper arm sits at (2, 30) on one and at (2, 0) on the other.
    const Case cases[] = {
        {1, Vec2(0.5131579f, 0.18939394f), Vec2(-4, -10), Vec2(6, -2), Vec2(-6, 58), Vec2(2, 66)},
        {4, Vec2(0.4722222f, 0.20588236f), Vec2(-4, 4), Vec2(2, 12), Vec2(-6, 26), Vec2(2, 30)},
        {5, Vec2(0.5f, 0.30172414f), Vec2(-14, -28), Vec2(2, -18), Vec2(-26, 74), Vec2(-22, 78)},
        {18, Vec2(0.48214287f, 0.18571429f), Vec2(-8, -4), Vec2(2, 2), Vec2(-18, 36), Vec2(-8, 46)},
        {19, Vec2(0.4722222f, 0.20588236f), Vec2(-4, 1), Vec2(2, 8), Vec2(-6, 26), Vec2(2, 0)},
        {20, Vec2(0.5f, 0.23275863f), Vec2(-8, -2), Vec2(6, 6), Vec2(-18, 68), Vec2(-14, 74)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.boss);
        auto z = make(41 + c.boss);
        EXPECT_EQ(z->_torsoSprite->getAnchorPoint(), c.torsoAnchor);
        EXPECT_EQ(z->_thighSprite1->getPosition(), c.nearThigh);
        EXPECT_EQ(z->_thighSprite2->getPosition(), c.farThigh);
        EXPECT_EQ(z->_upperArmSprite1->getPosition(), c.nearUpperArm);
        EXPECT_EQ(z->_upperArmSprite2->getPosition(), c.farUpperArm);
    }
    // Limb anchors are checked on boss 1 alone. They are the pivots the limbs turn about, so a
    // wrong one shows up as a joint that drifts apart when the limb rotates.
    auto first = make(42);
    EXPECT_EQ(first->_thighSprite1->getAnchorPoint(), Vec2(0.22727273f, 0.53571427f));
    EXPECT_EQ(first->_shinSprite1->getAnchorPoint(), Vec2(0.1590909f, 0.29166666f));
    EXPECT_EQ(first->_upperArmSprite1->getAnchorPoint(), Vec2(0.15476191f, 0.5f));
    EXPECT_EQ(first->_forearmSprite2->getAnchorPoint(), Vec2(0.06818182f, 0.65909094f));
}

// Covers the three ways a boss gets a weapon: through its skill, always but throwable only with a
// skill, or always and throwable. The second argument of make is the skill, and the near forearm's
// picture tells whether the hand is open or a fist.
TEST_F(ZombieBossBodiesTest, BossWeaponsBySkillOrAlways) {
    struct Case {
        int boss, skill;
        const char* weapon; // null: none
        const char* nearForearm;
        bool throwable;
    };
    // Boss 1 is bare-handed with skill 0 and armed with skill 2. Boss 3 holds its weapon either
    // way, but skill 5 is what makes it throwable. Bosses 8, 9 and 10 can throw with skill 0.
    // Bosses 4 and 20 stay empty-handed even with the skill 2 that arms boss 1.
    const Case cases[] = {
        {1, 0, nullptr, "boss_1_2_arm_normal.png", false},
        {1, 2, "boss_weapon_1.png", "boss_1_2_arm_fist.png", true},
        {2, 3, "boss_weapon_1.png", "boss_2_2_arm_fist.png", true},
        {6, 0, nullptr, "boss_6_arm_normal.png", false},
        {6, 11, "boss_weapon_1.png", "boss_6_arm_fist.png", true},
        {3, 0, "boss_3_weapon.png", "boss_3_2_arm_fist.png", false},
        {3, 5, "boss_3_weapon.png", "boss_3_2_arm_fist.png", true},
        {13, 0, "boss_13_weapon.png", "boss_13_arm_fist.png", false},
        {8, 0, "boss_8_weapon.png", "boss_8_arm_fist.png", true},
        {9, 0, "boss_9_weapon.png", "boss_9_arm_normal.png", true},
        {10, 0, "boss_10_weapon.png", "boss_10_arm_normal.png", true},
        {4, 2, nullptr, "boss_4_arm_normal.png", false},
        {20, 2, nullptr, "boss_20_arm_normal.png", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("boss " + std::to_string(c.boss) + " skill " + std::to_string(c.skill));
        auto z = make(41 + c.boss, c.skill);
        EXPECT_TRUE(shows(z->_forearmSprite1, c.nearForearm));
        EXPECT_EQ(z->_weapon != nullptr, c.weapon != nullptr);
        EXPECT_EQ(z->_hasThrowable, c.throwable);
        // Rows without a weapon end here, since everything below reads the weapon sprite.
        if (!c.weapon) continue;
        EXPECT_TRUE(shows(z->_weapon, c.weapon));
        EXPECT_EQ(z->_weapon->getParent(), z->_forearmSprite1.get());
        // The weapon is a child of the near forearm, so it moves with the hand, and its negative
        // order puts it behind the forearm picture.
        EXPECT_EQ(z->_weapon->getLocalZOrder(), -1);
        const std::string stem = "boss_" + std::to_string(c.boss) + (c.boss <= 3 ? "_2" : "");
        // The open-hand name is stored even while the fist is shown, because that picture has to
        // come back when a weapon leaves the hand.
        EXPECT_EQ(z->_normalArmFrameName, stem + "_arm_normal.png");
        EXPECT_FLOAT_EQ(z->_weapon->getRotation(), c.boss == 9 ? 90.0f : 0.0f);
    }
    // Boss 18's silver: four pieces, both hands fists.
    std::set<std::string> pieces;
    // The silver piece is drawn at random, so many zombies are made and the pieces seen are
    // collected. If the four are equally likely, forty draws miss one of them about 4 times in
    // 100,000 (4 x 0.75^40).
    for (int i = 0; i < 40; ++i) {
        auto z = make(59, 0, 0, 0, Vec2(float(i) * 10, 40));
        EXPECT_TRUE(shows(z->_forearmSprite1, "boss_18_arm_fist.png"));
        EXPECT_TRUE(shows(z->_forearmSprite2, "boss_18_arm_fist.png"));
        EXPECT_TRUE(z->_hasThrowable);
        EXPECT_EQ(z->_weapon->getPosition(), middle(*z->_forearmSprite1) + Vec2(23, 7));
        for (int n = 1; n <= 4; ++n)
            if (shows(z->_weapon, "boss_18_silver_" + std::to_string(n) + ".png")) pieces.insert(std::to_string(n));
    }
    EXPECT_EQ(pieces.size(), 4u);
}

// Goes through the bosses with parts of their own, again at kind 41 plus the boss number: 51 is
// boss 10 and 60 is boss 19. drawnBefore(a, b) expects a to lie underneath b.
TEST_F(ZombieBossBodiesTest, BossExtras) {
    // Boss 10's far shoulder; boss 13's scarf over torso and head.
    EXPECT_TRUE(shows(make(51)->_upperArmSprite2, "boss_10_shoulder_left.png"));
    auto scarf = make(54);
    ASSERT_NE(scarf->_bodyRecipe.frontDecoration, nullptr);
    EXPECT_TRUE(shows(scarf->_bodyRecipe.frontDecoration, "boss_13_scarf.png"));
    EXPECT_EQ(scarf->_bodyRecipe.frontDecoration->getPosition(), Vec2(-2, 36));
    EXPECT_TRUE(drawnBefore(scarf->_head.get(), scarf->_bodyRecipe.frontDecoration.get()));

    // Boss 16's umbrella and the hand over its handle.
    auto umbrella = make(57);
    EXPECT_TRUE(shows(umbrella->_forearmSprite2, "boss_16_arm_fist.png"));
    ASSERT_NE(umbrella->_umbrella, nullptr);
    EXPECT_TRUE(shows(umbrella->_umbrella, "boss_16_umbrella_1.png"));
    // The umbrella hangs on the far forearm, and its first child is the hand. That child's
    // position is in the umbrella's own units, so at scale 0.2 the offset (98, 60) is only (19.6,
    // 12) on the forearm.
    EXPECT_EQ(umbrella->_umbrella->getParent(), umbrella->_forearmSprite2.get());
    EXPECT_EQ(umbrella->_umbrella->getPosition(), Vec2(40, 48));
    EXPECT_FLOAT_EQ(umbrella->_umbrella->getScale(), 0.2f);
    EXPECT_EQ(umbrella->_umbrella->getChildren().at(0)->getPosition(), Vec2(98, 60));

    // Boss 17: no arms, the wings hidden, the closed ones shown.
    auto wings = make(58);
    // The arm sprites of boss 17 exist and are merely hidden, so code that reaches for them still
    // finds valid sprites.
    for (const auto& arm :
         {wings->_upperArmSprite1, wings->_upperArmSprite2, wings->_forearmSprite1, wings->_forearmSprite2})
        EXPECT_FALSE(arm->isVisible());
    EXPECT_TRUE(shows(wings->_wingRight, "boss_17_wings_right.png"));
    EXPECT_EQ(wings->_wingRight->getPosition(), Vec2(-10, 34));
    EXPECT_EQ(wings->_wingLeft->getPosition(), Vec2(0, 42));
    EXPECT_FALSE(wings->_wingRight->isVisible());
    EXPECT_TRUE(wings->_wingsClosed->isVisible());
    // The flag starts true while the open wings are hidden and the closed ones show, so it does
    // not tell which picture is visible at the start.
    EXPECT_TRUE(wings->_wingsOpen);
    // The torso lies between the wings: the left one is drawn first, the right one last.
    EXPECT_TRUE(drawnBefore(wings->_wingLeft.get(), wings->_torsoSprite.get()));
    EXPECT_TRUE(drawnBefore(wings->_torsoSprite.get(), wings->_wingRight.get()));

    // Boss 18's backpack.
    auto thief = make(59);
    // Stops the test before at(0) would read a child that is not there.
    ASSERT_GE(thief->_torsoSprite->getChildrenCount(), 1u);
    EXPECT_EQ(thief->_torsoSprite->getChildren().at(0)->getPosition(), Vec2(42, 60));

    // Boss 9's jetpack with its front piece; boss 19's glider with a hidden
    // flame and the two jet boots.
    auto nine = make(50);
    ASSERT_NE(nine->_jetpackFlame, nullptr);
    // The flame has no member for its carrier, so the jetpack is reached as the flame's parent.
    // The cast relies on that parent being a Sprite, as it does for the glider below.
    EXPECT_EQ(static_cast<Sprite*>(nine->_jetpackFlame->getParent())->getSpriteFrame(),
              frameNamed("boss_9_jetpack_back.png"));
    EXPECT_EQ(nine->_jetpackFlame->getPosition(), Vec2(22, 26));
    EXPECT_FLOAT_EQ(nine->_jetpackFlameMaxScale, 1.0f);
    auto glider = make(60);
    ASSERT_NE(glider->_jetpackFlame, nullptr);
    auto* body = static_cast<Sprite*>(glider->_jetpackFlame->getParent());
    EXPECT_EQ(body->getSpriteFrame(), frameNamed("boss_19_glider.png"));
    EXPECT_EQ(body->getPosition(), Vec2(-34, 4));
    EXPECT_EQ(glider->_jetpackFlame->getPosition(), Vec2(100, -15));
    EXPECT_FALSE(glider->_jetpackFlame->isVisible());
    // The glider's flame may grow to twice its size, the jetpack flame of boss 9 only to its
    // normal size.
    EXPECT_FLOAT_EQ(glider->_jetpackFlameMaxScale, 2.0f);
    // Paired by index with the motors and flames: 0 is the near leg and 1 the far leg. Each boot
    // is a child of its shin and so follows the foot.
    const std::shared_ptr<Sprite> shins[2] = {glider->_shinSprite1, glider->_shinSprite2};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const auto& motor = glider->_vehicleMotors[i];
        ASSERT_NE(motor, nullptr);
        EXPECT_EQ(motor->getParent(), shins[i].get());
        EXPECT_EQ(motor->getLocalZOrder(), i == 0 ? 0 : -1);
        EXPECT_EQ(motor->getPosition(), Vec2(25, 12));
        EXPECT_FLOAT_EQ(motor->getRotation(), -90);
        EXPECT_FLOAT_EQ(motor->getScale(), 0.4f);
        const auto& flame = glider->_vehicleFlames[i];
        ASSERT_NE(flame, nullptr);
        EXPECT_EQ(flame->getParent(), motor.get());
        // Each flame is one step lower than its motor, 0 and -1 on the near leg, -1 and -2 on the
        // far one. Being negative, both values put the flame behind the motor it belongs to.
        EXPECT_EQ(flame->getLocalZOrder(), i == 0 ? -1 : -2);
        // The offset is in the motor's units: 26 below its middle is 10.4 on the shin, since the
        // motor is scaled by 0.4.
        EXPECT_EQ(flame->getPosition(), middle(*motor) - Vec2(0, 26));
    }
}

// Split pieces take their bosses' measurements times a factor, 0.75 for kind 71 and 0.5 for kind
// 72. Comparing with a live boss keeps the two in step: a change to the boss's joints must reach
// the piece too.
TEST_F(ZombieBossBodiesTest, SplitPiecesAreSmallerBosses) {
    auto boss11 = make(52);
    auto piece11 = make(71);
    ASSERT_TRUE(boss11 && piece11);
    EXPECT_EQ(piece11->_hitPointsAtStart, 20);
    EXPECT_TRUE(shows(piece11->_torsoSprite, "boss_11_split_1_torso.png"));
    // The scale equals that of boss 11, so the piece is smaller through its pictures, lengths and
    // joint positions and not through scaling. Its tranquilizer factor is its own, 1 against the
    // boss's 6.
    EXPECT_FLOAT_EQ(piece11->_scaleX, 1.8f);
    EXPECT_FLOAT_EQ(piece11->_tranquilizerFactor, 1.0f);
    EXPECT_TRUE(piece11->_largeBody);
    EXPECT_EQ(piece11->_weapon, nullptr);
    EXPECT_FLOAT_EQ(piece11->_bodyRecipe.thighLength, boss11->_bodyRecipe.thighLength * 0.75f);
    // Three quarters of boss 11's upper arm of 29.
    EXPECT_FLOAT_EQ(piece11->_bodyRecipe.upperArmLength, 21.75f);
    EXPECT_EQ(piece11->_upperArmSprite1->getPosition(), boss11->_upperArmSprite1->getPosition() * 0.75f);
    EXPECT_EQ(piece11->_thighSprite2->getPosition(), boss11->_thighSprite2->getPosition() * 0.75f);
    // Anchors are fractions of the picture, so they are the same on the piece as on the boss.
    EXPECT_EQ(piece11->_forearmSprite1->getAnchorPoint(), boss11->_forearmSprite1->getAnchorPoint());
    // The bosses' head factor of 2 shrinks along with the body: 2 x 0.75 = 1.5. For kind 72 it is
    // 2 x 0.5 = 1, which is why its head sits exactly at headPosition.
    EXPECT_EQ(piece11->_head->getPosition(), piece11->_head->headPosition * 1.5f);

    // The pictures of kind 72 are named after boss 20, but its joints and lengths are those of
    // boss 18 halved, so kind 59 is the one to compare with.
    auto boss18 = make(59);
    for (int i = 0; i < 12; ++i) {
        auto piece = make(72, 0, 0, 0, Vec2(float(i) * 20, 40));
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(piece->_hitPointsAtStart, 10);
        EXPECT_TRUE(shows(piece->_forearmSprite1, "boss_20_split_arm_fist.png"));
        EXPECT_TRUE(shows(piece->_forearmSprite2, "boss_20_split_arm_fist.png"));
        EXPECT_EQ(piece->_normalArmFrameName, "boss_20_split_arm_normal.png");
        ASSERT_NE(piece->_weapon, nullptr);
        EXPECT_TRUE(piece->_hasThrowable);
        // This offset is set for the piece itself and is not half of the boss's (23, 7).
        EXPECT_EQ(piece->_weapon->getPosition(), middle(*piece->_forearmSprite1) + Vec2(6, 7));
        EXPECT_EQ(piece->_upperArmSprite2->getPosition(), boss18->_upperArmSprite2->getPosition() / 2);
        EXPECT_EQ(piece->_thighSprite1->getPosition(), boss18->_thighSprite1->getPosition() / 2);
        EXPECT_FLOAT_EQ(piece->_bodyRecipe.shinLength, boss18->_bodyRecipe.shinLength / 2);
        // The backpack again, at half of the boss's (42, 60).
        EXPECT_EQ(piece->_torsoSprite->getChildren().at(0)->getPosition(), Vec2(21, 30));
        // Armour placement is not halved: offset and scale are the same as in boss 18's row of the
        // table.
        EXPECT_EQ(piece->_bodyRecipe.armorOffset, Vec2(-1, 14));
        EXPECT_FLOAT_EQ(piece->_bodyRecipe.armorScale, 0.75f);
        // The piece counts as a large body although boss 18 itself does not, so this flag cannot
        // be copied from the boss.
        EXPECT_TRUE(piece->_isFlyer && piece->_hasBalloon && piece->_largeBody);
        EXPECT_EQ(piece->_head->getPosition(), piece->_head->headPosition);
    }
}

// Kinds 66 to 70 are the zombies p1 to p5. The loop checks what they share, body, missing weapon
// and shine; the blocks after it check the item each of p1, p2, p4 and p5 carries.
TEST_F(ZombieBossBodiesTest, PlutoniumZombiesCarryTheirItemsAndGlow) {
    for (int kind = 66; kind <= 70; ++kind) {
        SCOPED_TRACE(kind);
        // No plutonium zombie wears the weapon of a weapon skill.
        auto z = make(kind, 2);
        ASSERT_NE(z, nullptr);
        EXPECT_TRUE(z->_isPlutonium);
        EXPECT_EQ(z->_weapon, nullptr);
        EXPECT_FLOAT_EQ(z->_tranquilizerFactor, 6);
        EXPECT_EQ(z->_head->getPosition(), z->_head->headPosition);
        const std::string stem = "zombie_p" + std::to_string(kind - 65);
        EXPECT_TRUE(shows(z->_torsoSprite, stem + "_torso.png"));
        // The shine: on the zombie at z 20, half the body up, a little narrow.
        ASSERT_NE(z->_plutoniumShineHolder, nullptr);
        EXPECT_EQ(z->_plutoniumShineHolder->getParent(), z.get());
        EXPECT_EQ(z->_plutoniumShineHolder->getLocalZOrder(), 20);
        EXPECT_EQ(z->_plutoniumShineHolder->getPosition(), Vec2(0, z->_bodyHeight / 2));
        EXPECT_FLOAT_EQ(z->_plutoniumShineHolder->getScaleX(), 0.7f);
        // Kind 67 alone gets a taller shine.
        EXPECT_FLOAT_EQ(z->_plutoniumShineHolder->getScaleY(), kind == 67 ? 1.2f : 1.0f);
        ASSERT_EQ(z->_plutoniumShineHolder->getChildrenCount(), 1u);
        auto* shine = static_cast<Sprite*>(z->_plutoniumShineHolder->getChildren().at(0));
        EXPECT_EQ(shine->getSpriteFrame(), frameNamed("plutonium_zombie_shine.png"));
        // Only the difference is measured, so the starting angle does not matter. Thirty frames
        // are 0.5 s, an eighth of a turn or 45 degrees. One frame is 1.5 degrees, so the tolerance
        // of 2 allows for an action that spends its first frame on starting.
        const float turned = shine->getRotation();
        for (int i = 0; i < 30; ++i) tick(1 / 60.f);
        EXPECT_NEAR(shine->getRotation() - turned, 45, 2.0f) << "a turn every 4 s";
    }
    // p1's banjo and the hand over it.
    auto banjo = make(66);
    EXPECT_TRUE(shows(banjo->_forearmSprite2, "zombie_p1_arm_fist.png"));
    EXPECT_TRUE(shows(banjo->_upperArmSprite2, "zombie_p1_shoulder_left.png"));
    // The order of the children matters: the item comes first and the front of the hand second, so
    // the fingers cover the item.
    ASSERT_EQ(banjo->_forearmSprite2->getChildrenCount(), 2u);
    auto* hand = static_cast<Sprite*>(banjo->_forearmSprite2->getChildren().at(1));
    EXPECT_EQ(hand->getSpriteFrame(), frameNamed("zombie_p1_arm_fist_front.png"));
    EXPECT_EQ(hand->getColor(), Color3B(190, 190, 190));
    EXPECT_TRUE(drawnBefore(banjo->_forearmSprite2->getChildren().at(0), hand));

    // p2's boombox behind every limb, no loop while the effects are muted.
    GameSettings::getInstance()->setEffectsMuted(true);
    auto boombox = make(67);
    // Muting has to be on while the zombie is made, because the loop is started there. It is
    // switched off again before the first assertion, so that a failing ASSERT cannot leave the
    // shared settings muted for later tests.
    GameSettings::getInstance()->setEffectsMuted(false);
    ASSERT_NE(boombox->_plutoniumProp, nullptr);
    // Without a loop the pointer stays null, yet the request for the sound is still recorded, so
    // code using _loopSound must allow for null.
    EXPECT_EQ(boombox->_loopSound, nullptr);
    EXPECT_TRUE(playedSound("zombie_boombox_loop.aifc"));
    EXPECT_EQ(boombox->_plutoniumProp->getPosition(), Vec2(4, 33));
    EXPECT_TRUE(drawnBefore(boombox->_plutoniumProp.get(), boombox->_upperArmSprite2.get()));
    // The far arm is hidden but still there, and it serves above as the mark for the drawing
    // order.
    EXPECT_FALSE(boombox->_upperArmSprite2->isVisible());
    EXPECT_FALSE(boombox->_forearmSprite2->isVisible());

    // p4 starts flying with its jetpack; the pizza covers torso and head.
    auto pizza = make(69);
    EXPECT_TRUE(pizza->_jetpackFlying && pizza->_hasJetpack && pizza->_isFlyer);
    EXPECT_TRUE(drawnBefore(pizza->_head.get(), pizza->_plutoniumProp.get()));
    // Here the head lies behind the torso, and the item covers both.
    EXPECT_TRUE(drawnBefore(pizza->_head.get(), pizza->_torsoSprite.get()));
    ASSERT_NE(pizza->_jetpackFlame, nullptr);
    EXPECT_EQ(pizza->_jetpackFlame->getPosition(), Vec2(18, 13));
    EXPECT_FLOAT_EQ(pizza->_jetpackFlameMaxScale, 2.0f);

    // p5's tentacles: 4, 3, 2, 1 then 8, 7, 6, 5; the outer ones in front.
    auto squid = make(70);
    EXPECT_FALSE(squid->_usesStandardPose);
    for (int i = 0; i < 8; ++i) {
        ASSERT_NE(squid->_tentacles[i], nullptr);
        // Index 0 is tentacle 1, so indices 3 and 7 are tentacles 4 and 8, the outer ones, lifted
        // above the rest.
        EXPECT_EQ(squid->_tentacles[i]->getLocalZOrder(), i == 3 || i == 7 ? 0 : -1);
    }
    // Those at -1 keep the order in which they were added: tentacle 3 is below 2, and tentacle 1,
    // the last of the first group, is below 7 from the second.
    EXPECT_TRUE(drawnBefore(squid->_tentacles[2].get(), squid->_tentacles[1].get()));
    EXPECT_TRUE(drawnBefore(squid->_tentacles[0].get(), squid->_tentacles[6].get()));
    EXPECT_EQ(squid->_tentacles[4]->getPosition(), Vec2(-1.5f, -5));
}

} // namespace
} // namespace gx::test
