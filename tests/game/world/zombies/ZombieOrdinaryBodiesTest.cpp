// The bodies of the twenty-five ordinary zombies and of the dummy: their
// frames, placement and recipe values, their flags, and the extras that make
// a kind look like itself (weapons, umbrella, wings, silver, tail, bubble,
// suit, stick).

#include "game/world/zombies/ZombieFigureFixture.h"

#include "game/world/actors/AnimationPoint.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/world/zombies/ZombieHead.h"

#include <algorithm>
#include <set>
#include <string>

namespace gx::test {
namespace {

using ZombieOrdinaryBodiesTest = ZombieFigureFixture;

// Makes zombies of chosen kinds and compares the finished body with literal values: tables for
// what the kinds have in common, single blocks for what sets one apart. Most checks read the
// zombie straight after make; the wing test also runs ticks and reads the fixture's list of played
// sounds. Anything a zombie takes from saved data is written before make, as with the counter in
// the last test. For kinds 21 to 41 used here, the kind is 16 above the number in the picture
// names, so kind 34 shows zombie_18 pictures.
TEST_F(ZombieOrdinaryBodiesTest, KindsTakeTheirFramesPlacementAndRecipe) {
    struct Case {
        int kind;
        const char* torso;
        const char* thighFrame;
        const char* forearmFrame;
        Vec2 torsoAnchor, nearThigh, farThigh, nearUpperArm, farUpperArm, forearmAnchor;
        float upperArm, forearm, thigh, shin;
        Vec2 armorOffset;
        float armorScale, tranquilizer, scale;
        bool feetBehind, forearmBehind, headBehind;
    };
    const Case cases[] = {
        {12,
         "zombie_1_2_torso.png",
         "zombie_1_2_leg_right.png",
         "zombie_1_2_arm_normal.png",
         Vec2(0.5131579f, 0.18939394f),
         Vec2(-2, -5),
         Vec2(3, -1),
         Vec2(-3, 29),
         Vec2(1, 33),
         Vec2(0.06818182f, 0.65909094f),
         23,
         18.5f,
         9.5f,
         11.5f,
         Vec2(6, 18),
         0.8f,
         6,
         0.9f,
         false,
         false,
         false},
        {21,
         "zombie_5_torso.png",
         "zombie_5_leg_right.png",
         "zombie_5_arm_normal.png",
         Vec2(0.5f, 0.30172414f),
         Vec2(-7, -14),
         Vec2(1, -9),
         Vec2(-13, 37),
         Vec2(-11, 39),
         Vec2(0.07608695f, 0.875f),
         29,
         22,
         15,
         11,
         Vec2(0, 0),
         1,
         0.8f,
         1,
         true,
         false,
         false},
        {34,
         "zombie_18_torso.png",
         "zombie_18_leg_right.png",
         "zombie_18_arm_normal.png",
         Vec2(0.48214287f, 0.18571429f),
         Vec2(-4, -2),
         Vec2(1, 1),
         Vec2(-9, 18),
         Vec2(-4, 23),
         Vec2(0.1388889f, 0.5681818f),
         13.5f,
         17,
         9,
         14,
         Vec2(-1, 14),
         0.75f,
         6,
         0.9f,
         true,
         false,
         true},
        {36,
         "zombie_20_torso.png",
         "zombie_20_leg_right.png",
         "zombie_20_arm_normal.png",
         Vec2(0.5f, 0.23275863f),
         Vec2(-4, -1),
         Vec2(3, 3),
         Vec2(-9, 34),
         Vec2(-7, 37),
         Vec2(0.10869565f, 0.8625f),
         27,
         28,
         13.5f,
         15,
         Vec2(0, 0),
         1,
         0.8f,
         1,
         false,
         true,
         false},
        {37,
         "zombie_21_torso.png",
         "zombie_21_tail_1.png",
         "zombie_21_arm.png",
         Vec2(0.5131579f, 0.18939394f),
         Vec2(0, -2),
         Vec2(3, 1),
         Vec2(-7, 22),
         Vec2(-3, 26),
         Vec2(0.1f, 0.7058824f),
         14.5f,
         17,
         15,
         15,
         Vec2(0, 14),
         0.9f,
         6,
         0.9f,
         true,
         false,
         false},
        {40,
         "zombie_24_torso.png",
         "zombie_24_leg_right.png",
         "zombie_24_arm_normal.png",
         Vec2(0.4722222f, 0.20588236f),
         Vec2(-2, 0),
         Vec2(1, 4),
         Vec2(0, 11),
         Vec2(4, 13),
         Vec2(0.13461539f, 0.5833333f),
         12,
         13.5f,
         10,
         11,
         Vec2(0, 0),
         1,
         6,
         1,
         false,
         false,
         false},
        {41,
         "zombie_25_suit_torso.png",
         "zombie_25_suit_leg_right.png",
         "zombie_25_suit_arm_normal.png",
         Vec2(0.5f, 0.33620688f),
         Vec2(-4, -10),
         Vec2(3, -6),
         Vec2(-4, 26),
         Vec2(-2, 29),
         Vec2(0.15517241f, 0.64f),
         17.5f,
         28,
         14,
         17,
         Vec2(0, 0),
         1,
         1,
         1,
         false,
         true,
         false},
        {5,
         "zombie_dummy_torso.png",
         "zombie_dummy_leg.png",
         "zombie_dummy_arm.png",
         Vec2(0.46875f, 0.225f),
         Vec2(-3, -2),
         Vec2(1, 2),
         Vec2(-4, 19),
         Vec2(1, 21),
         Vec2(0.125f, 0.8333333f),
         13,
         15,
         8,
         11,
         Vec2(0, 0),
         1,
         0,
         1,
         false,
         false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        auto z = make(c.kind);
        ASSERT_NE(z, nullptr);
        const ZombieBodyRecipe& r = z->_bodyRecipe;
        EXPECT_TRUE(shows(z->_torsoSprite, c.torso));
        EXPECT_TRUE(shows(z->_thighSprite1, c.thighFrame));
        EXPECT_TRUE(shows(z->_forearmSprite1, c.forearmFrame));
        EXPECT_EQ(z->_torsoSprite->getAnchorPoint(), c.torsoAnchor);
        EXPECT_EQ(z->_torsoSprite->getPosition(), Vec2::ZERO);
        EXPECT_EQ(z->_thighSprite1->getPosition(), c.nearThigh);
        EXPECT_EQ(z->_thighSprite2->getPosition(), c.farThigh);
        EXPECT_EQ(z->_upperArmSprite1->getPosition(), c.nearUpperArm);
        EXPECT_EQ(z->_upperArmSprite2->getPosition(), c.farUpperArm);
        EXPECT_EQ(z->_forearmSprite1->getAnchorPoint(), c.forearmAnchor);
        EXPECT_FLOAT_EQ(r.upperArmLength, c.upperArm);
        EXPECT_FLOAT_EQ(r.forearmLength, c.forearm);
        EXPECT_FLOAT_EQ(r.thighLength, c.thigh);
        EXPECT_FLOAT_EQ(r.shinLength, c.shin);
        EXPECT_EQ(r.armorOffset, c.armorOffset);
        EXPECT_FLOAT_EQ(r.armorScale, c.armorScale);
        EXPECT_FLOAT_EQ(z->_tranquilizerFactor, c.tranquilizer);
        EXPECT_FLOAT_EQ(z->_scaleX, c.scale);
        EXPECT_FLOAT_EQ(z->_scaleY, c.scale);
        EXPECT_EQ(r.feetBehindLegs, c.feetBehind);
        EXPECT_EQ(r.forearmBehindUpperArm, c.forearmBehind);
        EXPECT_EQ(r.headBehindTorso, c.headBehind);
        EXPECT_FLOAT_EQ(r.headOffsetFactor, 1);
        EXPECT_EQ(z->_head->getPosition(), z->_head->headPosition);
    }
}

// Each row states all nine flags, the false ones too, so a flag that leaks into another kind fails
// as surely as one that is missing.
TEST_F(ZombieOrdinaryBodiesTest, FlagsOfTheKinds) {
    struct Case {
        int kind;
        bool stealsBait, large, jetpack, armsHigh, shielded, flyer, wingsOpen, balloon, jetpackFlying;
    };
    // Related flags are kept apart by the rows: kind 25 has a jetpack without being a flyer, kind
    // 35 has both and jetpackFlying as well, and kinds 32 and 36 are flyers with neither jetpack
    // nor balloon. Kind 33 has wingsOpen set although the wing test finds its folded wings on
    // show, so the flag does not tell which sprites are visible.
    const Case cases[] = {
        {12, false, false, false, false, false, false, false, false, false},
        {20, true, false, false, false, false, false, false, false, false},
        {21, false, true, false, false, false, false, false, false, false},
        {25, true, false, true, false, false, false, false, false, false},
        {26, false, true, false, false, false, false, false, false, false},
        {30, true, false, false, true, false, false, false, false, false},
        {31, false, true, false, false, true, false, false, false, false},
        {32, false, false, false, false, false, true, false, false, false},
        {33, false, false, false, false, true, true, true, false, false},
        {34, false, false, false, false, false, true, false, true, false},
        {35, true, false, true, true, false, true, false, false, true},
        {36, false, true, false, false, false, true, false, false, false},
        {62, false, true, false, false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // The last argument asks for evade behaviour 1. The checks below find it kept on kinds
        // that do not fly and turned into 0 on flyers.
        auto z = make(c.kind, 0, 0, 1);
        ASSERT_NE(z, nullptr);
        EXPECT_EQ(z->_stealsBait, c.stealsBait);
        EXPECT_EQ(z->_largeBody, c.large);
        EXPECT_EQ(z->_hasJetpack, c.jetpack);
        EXPECT_EQ(z->_liftedArmsHigh, c.armsHigh);
        EXPECT_EQ(z->_bodyArmoured, c.shielded);
        EXPECT_EQ(z->_isFlyer, c.flyer);
        EXPECT_EQ(z->_wingsOpen, c.wingsOpen);
        EXPECT_EQ(z->_hasBalloon, c.balloon);
        EXPECT_EQ(z->_jetpackFlying, c.jetpackFlying);
        // Asserted for kind 35 alone; the table makes no statement about this flag on the other
        // kinds.
        if (c.kind == 35) {
            EXPECT_TRUE(z->_usesRestrictedActionAreas);
        }
        // Flight gear: a few flights, a stronger jump, and no evade 1.
        if (c.flyer) {
            // The number of flights is checked as a range, 1 to 5, while the jump speeds are
            // exact. Current and base speed must both be 13, so raising just one of them fails.
            EXPECT_GE(z->_flightsLeft, 1);
            EXPECT_LE(z->_flightsLeft, 5);
            EXPECT_FLOAT_EQ(z->_jumpSpeed, 13);
            EXPECT_FLOAT_EQ(z->_baseJumpSpeed, 13);
            EXPECT_EQ(z->getGameplayInfo()->evadeBehaviour, 0);
            // With flights left, an obstacle far ahead already makes it jump.
            EXPECT_GE(z->_jumpTriggerDistance, 40);
            EXPECT_LT(z->_jumpTriggerDistance, 170);
        } else {
            // Without flight gear the count is exactly 0 and the jump speed is 12, one less than a
            // flyer's.
            EXPECT_EQ(z->_flightsLeft, 0);
            EXPECT_FLOAT_EQ(z->_jumpSpeed, 12);
            EXPECT_EQ(z->getGameplayInfo()->evadeBehaviour, 1);
        }
    }
}

TEST_F(ZombieOrdinaryBodiesTest, WeaponHoldersOfTheirOwnKinds) {
    // Zombie 22 keeps its open hand and holds an invisible weapon.
    auto diver = make(38, 2);
    ASSERT_NE(diver, nullptr);
    EXPECT_TRUE(shows(diver->_forearmSprite1, "zombie_22_arm_normal.png"));
    EXPECT_TRUE(shows(diver->_weapon, "empty.png"));
    EXPECT_EQ(diver->_weapon->getPosition(), Vec2::ZERO);
    // An empty name goes with an arm that was not swapped for the weapon. Zombies 23 and 8 below
    // do store the name of their normal arm.
    EXPECT_TRUE(diver->_normalArmFrameName.empty());
    EXPECT_TRUE(diver->_hasThrowable);

    // Zombie 23 swaps to the jellyfish arm; the weapon sits off the hand.
    auto jelly = make(39, 2);
    ASSERT_NE(jelly, nullptr);
    EXPECT_TRUE(shows(jelly->_forearmSprite1, "zombie_23_arm_jelly_fish.png"));
    EXPECT_TRUE(shows(jelly->_forearmSprite2, "zombie_23_arm.png"));
    EXPECT_TRUE(shows(jelly->_weapon, "empty.png"));
    EXPECT_EQ(jelly->_normalArmFrameName, "zombie_23_arm.png");
    const Size jellySize = jelly->_forearmSprite1->getContentSize();
    // Measured from the middle of the arm picture, 6 to the right and 7 up, so the expected place
    // follows the picture's size.
    EXPECT_EQ(jelly->_weapon->getPosition(), Vec2(jellySize.width / 2 + 6, jellySize.height / 2 + 7));

    // Zombie 8's weapon carries its cord behind it.
    auto eight = make(24, 3);
    ASSERT_NE(eight, nullptr);
    EXPECT_TRUE(shows(eight->_weapon, "zombie_weapon_2.png"));
    // Has to stop the test on failure, since the next line takes child 0.
    ASSERT_EQ(eight->_weapon->getChildrenCount(), 1u);
    auto* cord = static_cast<Sprite*>(eight->_weapon->getChildren().at(0));
    EXPECT_EQ(cord->getSpriteFrame(), frameNamed("zombie_weapon_2_cord.png"));
    EXPECT_EQ(cord->getLocalZOrder(), -1);
    EXPECT_EQ(cord->getAnchorPoint(), Vec2(0.5f, 0));
    const Size weaponSize = eight->_weapon->getContentSize();
    // The cord's anchor is the middle of its bottom edge, so it starts 12 above the weapon's
    // centre and extends upwards from there.
    EXPECT_EQ(cord->getPosition(), Vec2(weaponSize.width / 2, weaponSize.height / 2 + 12));
    EXPECT_EQ(eight->_normalArmFrameName, "zombie_8_arm_normal.png");

    // Zombie 18's silver differs between spawns: four pieces, equal chance.
    std::set<std::string> pieces;
    // With four equally likely pieces, the chance that forty independent spawns miss a given one
    // is 0.75 to the 40th power, about 1 in 100,000, so some piece is missed about 4 times in
    // 100,000 runs. Fewer spawns would make the check on the set's size fail by chance more often.
    for (int i = 0; i < 40; ++i) {
        auto thief = make(34, 2, 0, 0, Vec2(float(i) * 10, 40));
        ASSERT_NE(thief, nullptr);
        ASSERT_NE(thief->_weapon, nullptr);
        for (int n = 1; n <= 4; ++n) {
            const std::string frame = "zombie_18_silver_" + std::to_string(n) + ".png";
            // The set keeps a piece once however many thieves carry it, so its size counts the
            // different pieces seen.
            if (shows(thief->_weapon, frame)) pieces.insert(frame);
        }
        EXPECT_TRUE(shows(thief->_forearmSprite2, "zombie_18_arm_fist.png")) << "the far hand is a fist anyway";
    }
    EXPECT_EQ(pieces.size(), 4u);
    // Without a weapon skill the thief has a fist and no silver.
    auto bare = make(34, 0);
    EXPECT_EQ(bare->_weapon, nullptr);
    EXPECT_TRUE(shows(bare->_forearmSprite1, "zombie_18_arm_normal.png"));
    EXPECT_TRUE(shows(bare->_forearmSprite2, "zombie_18_arm_fist.png"));
}

TEST_F(ZombieOrdinaryBodiesTest, ExtrasOfTheKinds) {
    // Zombie 13's scarf covers torso and head.
    auto scarf = make(29);
    // A reference into the zombie's own recipe, valid as long as scarf holds the zombie.
    const auto& decoration = scarf->_bodyRecipe.frontDecoration;
    ASSERT_NE(decoration, nullptr);
    EXPECT_TRUE(shows(decoration, "zombie_13_scarf.png"));
    EXPECT_EQ(decoration->getPosition(), Vec2(-1, 18));
    EXPECT_TRUE(drawnBefore(scarf->_head.get(), decoration.get()));

    // Zombie 16's umbrella in the far fist, the hand over its handle.
    auto umbrella = make(32);
    ASSERT_NE(umbrella->_umbrella, nullptr);
    EXPECT_TRUE(shows(umbrella->_forearmSprite2, "zombie_16_arm_fist.png"));
    // As a child of the far forearm the umbrella moves and turns with that arm, without being
    // placed anew.
    EXPECT_EQ(umbrella->_umbrella->getParent(), umbrella->_forearmSprite2.get());
    EXPECT_EQ(umbrella->_umbrella->getAnchorPoint(), Vec2(0.46f, 0.18666667f));
    EXPECT_EQ(umbrella->_umbrella->getPosition(), Vec2(20, 24));
    EXPECT_FLOAT_EQ(umbrella->_umbrella->getScale(), 0.2f);
    ASSERT_EQ(umbrella->_umbrella->getChildrenCount(), 1u);
    // A child's position counts in its parent's unscaled units. At the umbrella's scale of 0.2,
    // (49, 30) comes to 9.8 by 6 in the forearm's units.
    EXPECT_EQ(umbrella->_umbrella->getChildren().at(0)->getPosition(), Vec2(49, 30));

    // Zombie 18's backpack; zombie 24's.
    for (const auto& [kind, at] : {std::pair<int, Vec2>{34, Vec2(21, 30)}, {40, Vec2(8, 22)}}) {
        auto z = make(kind);
        const std::string frame = kind == 34 ? "zombie_18_backpack.png" : "zombie_24_backpack.png";
        bool found = false;
        for (Node* child : z->_torsoSprite->getChildren())
            if (static_cast<Sprite*>(child)->getSpriteFrame() == frameNamed(frame)) {
                found = true;
                EXPECT_EQ(child->getPosition(), at);
            }
        // The position is compared only inside the loop when the frame turns up, so without this
        // check a missing backpack would pass unnoticed.
        EXPECT_TRUE(found) << frame;
    }

    // Zombie 21: the tail in place of the legs, drawn shin first.
    auto mermaid = make(37);
    ASSERT_TRUE(mermaid->_tailParts[0] && mermaid->_tailParts[1] && mermaid->_tailParts[2]);
    EXPECT_TRUE(shows(mermaid->_tailParts[0], "zombie_21_tail_2.png"));
    EXPECT_TRUE(shows(mermaid->_tailParts[1], "zombie_21_tail_3.png"));
    EXPECT_TRUE(shows(mermaid->_tailParts[2], "zombie_21_tail_4.png"));
    EXPECT_EQ(mermaid->_tailParts[2]->getAnchorPoint(), Vec2(0.18f, 0.5f));
    // The near shin carries the same picture as the last tail part but is hidden below, so that
    // picture is not seen twice. The near thigh is not among the hidden ones: it shows
    // zombie_21_tail_1.png, the piece at the top of the tail.
    EXPECT_TRUE(shows(mermaid->_shinSprite1, "zombie_21_tail_4.png"));
    EXPECT_TRUE(shows(mermaid->_thighSprite2, "empty.png"));
    for (const auto& hidden : {mermaid->_thighSprite2, mermaid->_shinSprite2, mermaid->_shinSprite1})
        EXPECT_FALSE(hidden->isVisible());
    // Four links make one chain: shin, part 2, part 1, part 0, near thigh. What is drawn later
    // lies on top, so at each joint the piece nearer the torso covers the one after it.
    EXPECT_TRUE(drawnBefore(mermaid->_shinSprite1.get(), mermaid->_tailParts[2].get()));
    EXPECT_TRUE(drawnBefore(mermaid->_tailParts[2].get(), mermaid->_tailParts[1].get()));
    EXPECT_TRUE(drawnBefore(mermaid->_tailParts[1].get(), mermaid->_tailParts[0].get()));
    EXPECT_TRUE(drawnBefore(mermaid->_tailParts[0].get(), mermaid->_thighSprite1.get()));
    EXPECT_EQ(mermaid->_thighSprite1->getLocalZOrder(), 1);
    // Its feet paddle in five keys.
    EXPECT_EQ(mermaid->_footPoint1->keyPositions[1], Vec2(-10 * 0.9f, 5 * 0.9f));

    // Zombie 22's air bubble waits small and hidden on the torso.
    auto diver = make(38);
    ASSERT_NE(diver->_airBubble, nullptr);
    // Hanging on the torso, the bubble follows the body's movement even while it is hidden.
    EXPECT_EQ(diver->_airBubble->getParent(), diver->_torsoSprite.get());
    EXPECT_EQ(diver->_airBubble->getPosition(), Vec2(10, 8));
    EXPECT_FALSE(diver->_airBubble->isVisible());
    EXPECT_FLOAT_EQ(diver->_airBubble->getScale(), 0.1f);

    // Zombie 25 never shows its head and wears the invisible armour.
    auto suit = make(41);
    EXPECT_FALSE(suit->_head->isVisible());
    // The call to make names no armour, yet the gameplay info holds type 11: the kind brings it
    // along. Its picture is empty.png, so nothing of it is seen.
    EXPECT_EQ(suit->getGameplayInfo()->armorType, 11);
    EXPECT_TRUE(shows(suit->_armourPiece3, "empty.png"));
    EXPECT_EQ(suit->_thighSprite1->getLocalZOrder(), 4) << "legs stay in front despite the back piece";

    // Super zombies and kinds without a builder: the dummy on a stick, never
    // put to sleep by darts.
    for (int kind : {0, 5, 13, 62, 65}) {
        SCOPED_TRACE(kind);
        auto dummy = make(kind);
        EXPECT_TRUE(dummy->_isDummy);
        EXPECT_FLOAT_EQ(dummy->_tranquilizerFactor, 0);
        // Not the same value as _scaleY, which the first table expects to be 1 for kind 5. The 1.1
        // is held in _baseScale and shows in the scale of the node itself.
        EXPECT_FLOAT_EQ(dummy->_baseScale, 1.1f);
        EXPECT_FLOAT_EQ(dummy->getScaleY(), 1.1f);
        bool stick = false;
        for (Node* child : dummy->_torsoSprite->getChildren())
            if (static_cast<Sprite*>(child)->getSpriteFrame() == frameNamed("zombie_dummy_stick.png")) {
                stick = true;
                // A negative order draws the stick before its parent, so the torso covers the part
                // where they overlap.
                EXPECT_EQ(child->getLocalZOrder(), -1);
                EXPECT_EQ(child->getPosition(), Vec2(0, 10));
            }
        EXPECT_TRUE(stick);
    }
}

TEST_F(ZombieOrdinaryBodiesTest, ZombieSeventeenFlapsHiddenWingsAndHearsOnlyTheShownOnes) {
    auto winged = make(33);
    // Stops the test if one is missing, because all three are used through their pointers from
    // here on.
    ASSERT_TRUE(winged->_wingRight && winged->_wingLeft && winged->_wingsClosed);
    EXPECT_FALSE(winged->_wingRight->isVisible());
    EXPECT_FALSE(winged->_wingLeft->isVisible());
    EXPECT_TRUE(winged->_wingsClosed->isVisible());
    EXPECT_EQ(winged->_wingsClosed->getPosition(), Vec2(0, 10));
    // Both wings have the same anchor, near one end of the picture, so they turn about matching
    // points although their positions differ.
    EXPECT_EQ(winged->_wingRight->getAnchorPoint(), Vec2(0.87f, 0.66f));
    EXPECT_EQ(winged->_wingLeft->getAnchorPoint(), Vec2(0.87f, 0.66f));
    EXPECT_EQ(winged->_wingRight->getPosition(), Vec2(-5, 17));
    EXPECT_EQ(winged->_wingLeft->getPosition(), Vec2(0, 21));
    // The arms are still built for this kind and merely hidden, so code that moves them finds its
    // sprites.
    for (const auto& arm :
         {winged->_upperArmSprite1, winged->_upperArmSprite2, winged->_forearmSprite1, winged->_forearmSprite2})
        EXPECT_FALSE(arm->isVisible());
    // The left wing behind the torso draws the near leg behind the body.
    EXPECT_EQ(winged->_thighSprite1->getLocalZOrder(), 1);
    // From back to front: left wing, torso, folded wings, right wing. The body thus stands between
    // the two open wings, and the folded pair lies over it.
    EXPECT_TRUE(drawnBefore(winged->_wingLeft.get(), winged->_torsoSprite.get()));
    EXPECT_TRUE(drawnBefore(winged->_torsoSprite.get(), winged->_wingsClosed.get()));
    EXPECT_TRUE(drawnBefore(winged->_wingsClosed.get(), winged->_wingRight.get()));

    // Counts over everything played since the fixture's list began, not since the last call. The
    // later count can stand for the second loop alone because the first one must end at 0.
    auto flaps = [this]() {
        return std::count_if(played.begin(), played.end(),
                             [](const std::string& f) { return f == "wing_flap_03.aifc" || f == "wing_flap_04.aifc"; });
    };
    // A second of flapping with the wings folded: they move, but silently.
    const float before = winged->_wingRight->getRotation();
    for (int i = 0; i < 60; ++i) tick(1 / 60.f);
    // A second is about 2.7 beats, not a whole number, so the wing is not expected back at the
    // angle it started from.
    EXPECT_NE(winged->_wingRight->getRotation(), before);
    EXPECT_EQ(flaps(), 0);
    // Nothing but visibility changes between the two loops, so the sounds heard afterwards are
    // owed to it.
    winged->_wingRight->setVisible(true);
    winged->_wingLeft->setVisible(true);
    for (int i = 0; i < 60; ++i) tick(1 / 60.f);
    // About 0.37 s a beat: two or three beats, the two sounds in turn.
    EXPECT_GE(flaps(), 2);
    EXPECT_LE(flaps(), 3);
    std::vector<std::string> heard;
    for (const auto& f : played)
        if (f.rfind("wing_flap_", 0) == 0) heard.push_back(f);
    // The alternation starts clear: the first beat is the fourth flap sound.
    EXPECT_EQ(heard[0], "wing_flap_04.aifc");
    EXPECT_EQ(heard[1], "wing_flap_03.aifc");
}

TEST_F(ZombieOrdinaryBodiesTest, ZombieFifteenEarnsItsCrosshairFromTheSavedCounter) {
    // The values 2 and 3 sit on either side of the threshold, and 7 shows that the crosshair stays
    // enabled beyond it and is not tied to exactly 3.
    for (const auto& [counter, enabled] : {std::pair<int, bool>{2, false}, {3, true}, {7, true}}) {
        // Written before make, so that the new zombie finds this counter when it is built.
        GameData::getInstance()->getMiscData()->zombieCounter = counter;
        auto z = make(31);
        EXPECT_EQ(z->_hintCrosshairEnabled, enabled) << counter;
    }
}

} // namespace
} // namespace gx::test
