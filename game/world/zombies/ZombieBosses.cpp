// The bodies of the twenty bosses, of the five plutonium zombies and of the
// two split pieces. A boss is drawn like the zombie it resembles at twice the
// size (boss n like zombie n), with its own images, numbers, weapon and
// extras; a split piece is a smaller copy of a boss; the plutonium zombies
// carry their own items and glow.

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Sprite.h"
#include "game/services/analytics/AnalyticsTracker.h"
#include "game/data/save/GameState.h"
#include "game/core/shell/GameUtils.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/catalogues/levels/LevelInfo.h"
#include "game/world/zombies/Zombie.h"
#include "game/world/zombies/ZombieHead.h"
#include "game/catalogues/zombies/ZombieInfoForGameplay.h"

#include <string>

namespace {

using SpritePtr = std::shared_ptr<gx::Sprite>;
using V = gx::Vec2;

SpritePtr sprite(const std::string& frame) {
    return QMUtils::createSpriteFromFrame(frame);
}

// One boss's numbers, at index boss - 1 in the table. The rows are filled by position, so a new or
// moved field means changing all twenty.
struct BossRow {
    int hitPoints;
    // The tranquilizer value is 0.8 for bosses 5, 10, 15 and 20 and 6 for the rest.
    float scale, tranquilizer;
    // Limb lengths are final values that go into the recipe as they are, unlike the joint
    // positions, which come from the look-alike's layout and are doubled.
    float upperArm, forearm, thigh, shin;
    V armorOffset;
    float armorScale;
    bool feetBehindLegs, forearmBehindUpperArm, headBehindTorso;
};

// Bosses 1 to 20 (gameplay kinds 42 to 61).
const BossRow kBossRows[20] = {
    {40, 1.8f, 6, 46, 37, 19, 23, V(12, 36), 1.6f, false, false, false},
    {30, 1.8f, 6, 35, 31, 21, 26, V(0, 36), 1.6f, false, false, false},
    {40, 1.8f, 6, 29, 32, 23, 27, V(1, 10), 0.8f, false, false, false},
    {40, 1.0f, 6, 34, 18, 15, 13, V(0, 0), 1, false, false, false},
    {80, 1.0f, 0.8f, 58, 44, 30, 22, V(0, 0), 1, true, false, false},
    {60, 1.8f, 6, 29, 34, 18, 24, V(0, 32), 0.8f, false, false, false},
    {60, 1.8f, 6, 33, 42, 17, 23, V(0, 30), 0.8f, false, false, false},
    {80, 1.8f, 6, 27, 34, 22, 28, V(-2, 28), 0.75f, true, false, false},
    {70, 1.0f, 6, 34, 18, 15, 13, V(0, 0), 1, false, false, false},
    {120, 1.0f, 0.8f, 60, 64, 21, 25, V(0, 0), 1, true, false, false},
    {100, 1.8f, 6, 29, 34, 18, 24, V(0, 0), 1, false, false, false},
    {120, 1.8f, 6, 38, 44, 17, 23, V(0, 0), 1, false, false, false},
    {120, 1.8f, 6, 27, 34, 18, 28, V(0, 0), 1, true, false, false},
    {120, 1.0f, 6, 29, 35, 15, 21, V(0, 0), 1, false, false, false},
    {80, 1.0f, 0.8f, 48, 56, 17, 30, V(0, 0), 1, false, true, false},
    {100, 0.9f, 6, 29, 34, 20, 24, V(0, 12), 0.7f, false, false, false},
    {100, 0.9f, 6, 30, 36, 17, 23, V(-3, 14), 0.75f, false, false, false},
    {120, 0.9f, 6, 27, 34, 18, 28, V(-1, 14), 0.75f, true, false, true},
    {100, 0.9f, 6, 25, 36, 15, 13, V(-1, 14), 0.75f, true, false, true},
    {150, 1.0f, 0.8f, 54, 56, 27, 30, V(0, 0), 1, false, true, false},
};

// The ordinary kind whose look a boss shares (boss n, zombie n).
int lookAlikeKind(int boss) {
    // The first three kinds are irregular; from boss 4 on the step is constant, so boss 4 gives 20
    // and boss 20 gives 36. Each result must have a layout in ordinaryLimbLayout, since the
    // callers use it without a null test.
    return boss == 1 ? 12 : boss == 2 ? 15 : boss == 3 ? 18 : boss + 16;
}

std::string bossStem(int boss) {
    // The images of bosses 1 to 3 carry an extra suffix: boss 3 gives "boss_3_2", boss 4 gives
    // "boss_4".
    return "boss_" + std::to_string(boss) + (boss <= 3 ? "_2" : "");
}

bool isWeaponSkill(int skill) {
    switch (skill) {
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 10:
    case 11:
        return true;
    default:
        return false;
    }
}

// A boss's weapon: the sprite, whether the near forearm becomes a fist, the
// offset from the forearm's anchor, held always or only with a weapon skill,
// throwable always or by the skill.
struct BossWeapon {
    int boss;
    // A full frame name, except for boss 18, where it is the beginning of a name that
    // drawSilverFrame completes.
    const char* weapon;
    // When set, _forearmSprite1 is replaced by the fist image before the weapon is attached to it.
    bool fist;
    V offset;
    // When false, the boss gets the weapon and the fist only if its special skill passes
    // isWeaponSkill.
    bool alwaysHeld;
    // Applied on its own, before the test for whether the weapon is held.
    bool alwaysThrowable;
};

const BossWeapon kBossWeapons[] = {
    {1, "boss_weapon_1.png", true, V(22, 17), false, false}, {2, "boss_weapon_1.png", true, V(19, 17), false, false},
    {3, "boss_3_weapon.png", true, V(14, 34), true, false},  {6, "boss_weapon_1.png", true, V(19, 17), false, false},
    {7, "boss_weapon_1.png", true, V(27, 17), false, false}, {8, "boss_8_weapon.png", true, V(12, 22), true, true},
    {9, "boss_9_weapon.png", false, V(7, -11), true, true},  {10, "boss_10_weapon.png", false, V(-3, 2), true, true},
    {13, "boss_13_weapon.png", true, V(25, 7), true, false}, {18, "boss_18_silver_", true, V(23, 7), true, true},
};

// Bosses without a row get null, which buildBossBody takes as unarmed. The result points into the
// static table and must not be freed.
const BossWeapon* bossWeapon(int boss) {
    for (const BossWeapon& w : kBossWeapons)
        if (w.boss == boss) return &w;
    return nullptr;
}

void grey(const SpritePtr& s) {
    if (s) s->setColor(greyColor(kFarLimbGrey));
}

} // namespace

// Builds the nine sprites but does not attach them to anything. The limbs come in pairs from the
// same image, number 1 being the near one. Callers swap single parts afterwards, so this must run
// first or it would overwrite their changes.
void Zombie::createSkeletonSprites(const std::string& stem) {
    const std::string thigh = stem + "_leg_right.png";
    const std::string shin = stem + "_foot_right.png";
    const std::string shoulder = stem + "_shoulder_right.png";
    const std::string forearm = stem + "_arm_normal.png";
    _torsoSprite = sprite(stem + "_torso.png");
    _thighSprite1 = sprite(thigh);
    _thighSprite2 = sprite(thigh);
    _shinSprite1 = sprite(shin);
    _shinSprite2 = sprite(shin);
    _upperArmSprite1 = sprite(shoulder);
    _upperArmSprite2 = sprite(shoulder);
    _forearmSprite1 = sprite(forearm);
    _forearmSprite2 = sprite(forearm);
}

// The position is worked out from the head's own headPosition each time, so repeated calls do not
// add up. headOffsetFactor has to be set before the call.
void Zombie::placeHead() {
    if (_head) _head->setPosition(_head->headPosition * _bodyRecipe.headOffsetFactor);
}

// Takes kinds 42 to 61 and does not check them; another value would read outside the table. Kind
// 59, for example, is boss 18: row 17, images "boss_18" and the layout of kind 34. Parts are
// swapped before anything is hung on them, and the limbs are placed last.
void Zombie::buildBossBody(int kind) {
    const int boss = kind - 41;
    const BossRow& row = kBossRows[boss - 1];
    const std::string stem = bossStem(boss);
    const std::shared_ptr<ZombieInfoForGameplay> info = getGameplayInfo();
    ZombieBodyRecipe& r = _bodyRecipe;

    // 1. Values and flags.
    r.armorOffset = row.armorOffset;
    _tranquilizerFactor = row.tranquilizer;
    _scaleX = _scaleY = row.scale;
    switch (boss) {
    case 1:
    case 2:
    case 3:
    case 5:
    case 10:
    case 11:
    case 12:
    case 13:
    case 19:
    case 20:
        _largeBody = true;
        break;
    case 4:
    case 9:
        _stealsBait = true;
        break;
    case 14:
        _largeBody = true;
        _stealsBait = true;
        _liftedArmsHigh = true;
        break;
    case 15:
        _largeBody = true;
        _bodyArmoured = true;
        _hintCrosshairEnabled = true;
        break;
    case 16:
        _largeBody = true;
        break;
    case 17:
        _largeBody = true;
        _bodyArmoured = true;
        _wingsOpen = true;
        break;
    case 18:
        _hasBalloon = true;
        break;
    default:
        break;
    }
    // Bosses 16 to 20 fly. Boss 19 is both a flyer and a jetpack carrier, while boss 9 has the
    // jetpack without being a flyer.
    if (boss >= 16) _isFlyer = true;
    if (boss == 9 || boss == 19) _hasJetpack = true;

    // 2. The nine parts.
    createSkeletonSprites(stem);
    if (boss == 10) _upperArmSprite2 = sprite("boss_10_shoulder_left.png");
    // This must come before the extras, because the umbrella becomes a child of this forearm and
    // would be lost with a replaced sprite.
    if (boss == 16) _forearmSprite2 = sprite("boss_16_arm_fist.png");

    // 3. The weapon.
    const BossWeapon* weapon = bossWeapon(boss);
    // Without gameplay info the boss counts as having no weapon skill, but it still gets a weapon
    // that is always held.
    const bool skill = info && isWeaponSkill(info->specialSkill);
    if (weapon && weapon->alwaysThrowable) r.weaponThrowable = true;
    if (weapon && (weapon->alwaysHeld || skill)) {
        // Keeps the name of the normal arm image, since the forearm may show the fist from here
        // on.
        _normalArmFrameName = stem + "_arm_normal.png";
        if (weapon->fist) _forearmSprite1 = sprite(stem + "_arm_fist.png");
        if (boss == 18) _forearmSprite2 = sprite("boss_18_arm_fist.png");
        _weapon = sprite(boss == 18 ? drawSilverFrame(weapon->weapon) : std::string(weapon->weapon));
        if (boss == 9) _weapon->setRotation(90);
        // The weapon hangs on the forearm and moves with it; the negative order draws it behind
        // the hand.
        _forearmSprite1->addChild(_weapon.get(), -1);
        // The offset counts from the anchor the forearm has at this point. placeLimbs runs later,
        // so moving this step below it could shift the weapon.
        _weapon->setPosition(_forearmSprite1->getAnchorPointInPoints() + weapon->offset);
    }

    // 4. The extras.
    switch (boss) {
    case 13:
        r.frontDecoration = sprite("boss_13_scarf.png");
        r.frontDecoration->setPosition(-2, 36);
        break;
    case 16: {
        _umbrella = sprite("boss_16_umbrella_1.png");
        _umbrella->setAnchorPoint(V(0.46f, 0.18666667f));
        _umbrella->setPosition(40, 48);
        // The hand added below is a child of the umbrella and shrinks with it: its place at (98,
        // 60) comes to (19.6, 12) on the forearm.
        _umbrella->setScale(0.2f);
        _forearmSprite2->addChild(_umbrella.get());
        auto hand = sprite("boss_16_arm_fist_hand.png");
        hand->setPosition(98, 60);
        _umbrella->addChild(hand.get());
        break;
    }
    case 17: {
        // The wings stand in for the arms, which are hidden rather than removed, so code that uses
        // all nine parts still finds them.
        for (const auto& arm : {_upperArmSprite1, _upperArmSprite2, _forearmSprite1, _forearmSprite2})
            arm->setVisible(false);
        _wingRight = sprite("boss_17_wings_right.png");
        _wingLeft = sprite("boss_17_wings_left.png");
        _wingRight->setPosition(-10, 34);
        _wingLeft->setPosition(0, 42);
        for (const auto& wing : {_wingRight, _wingLeft}) {
            wing->setAnchorPoint(V(0.87f, 0.66f));
            // The open wings start hidden and the closed ones shown, which matches _bodyArmoured
            // being set above. openWingsForSkill and foldWingsAfterSkill switch images and armour
            // together.
            wing->setVisible(false);
        }
        _wingsClosed = sprite("boss_17_wings_closed.png");
        _wingsClosed->setPosition(0, 10);
        // Started once both wing sprites exist.
        startWingFlaps();
        break;
    }
    case 18: {
        auto backpack = sprite("boss_18_backpack.png");
        backpack->setPosition(42, 60);
        _torsoSprite->addChild(backpack.get());
        break;
    }
    default:
        break;
    }

    // 5. The head at twice its neck position (boss 19 at it).
    r.headOffsetFactor = boss == 19 ? 1.0f : 2.0f;
    placeHead();

    // 6-7. Anchors and positions: the look-alike zombie at twice the size.
    ZombieLimbLayout layout = scaledLimbLayout(*ordinaryLimbLayout(lookAlikeKind(boss)), 2.0f);
    if (boss == 19) {
        // These four values replace already doubled ones and are therefore final sizes; the other
        // joints keep the look-alike's doubled positions.
        layout.nearThigh = V(-4, 1);
        layout.farThigh = V(2, 8);
        layout.nearUpperArm = V(-6, 26);
        layout.farUpperArm = V(2, 0);
    }
    placeLimbs(layout);

    // 8. Hit points and the rest of the recipe.
    _hitPointsAtStart = row.hitPoints;
    r.upperArmLength = row.upperArm;
    r.forearmLength = row.forearm;
    r.thighLength = row.thigh;
    r.shinLength = row.shin;
    r.armorScale = row.armorScale;
    r.feetBehindLegs = row.feetBehindLegs;
    r.forearmBehindUpperArm = row.forearmBehindUpperArm;
    r.headBehindTorso = row.headBehindTorso;
}

// Kind 71 is the piece of boss 11, and any other kind is built as the second piece. Both take limb
// lengths from the large boss's row and shrink them by the same factor as the layout and the head.
void Zombie::buildSplitPieceBody(int kind) {
    ZombieBodyRecipe& r = _bodyRecipe;
    _largeBody = true;
    if (kind == 71) {
        // Boss 11 at three quarters.
        const BossRow& boss = kBossRows[10];
        _tranquilizerFactor = 1.0f;
        // The node scale stays that of the full boss. The smaller size comes from the images and
        // the factor 0.75: the upper arm goes from 29 to 21.75, the head factor from 2 to 1.5.
        _scaleX = _scaleY = boss.scale;
        createSkeletonSprites("boss_11_split_1");
        r.headOffsetFactor = 1.5f;
        placeHead();
        placeLimbs(scaledLimbLayout(*ordinaryLimbLayout(lookAlikeKind(11)), 2.0f * 0.75f));
        _hitPointsAtStart = 20;
        r.upperArmLength = boss.upperArm * 0.75f;
        r.forearmLength = boss.forearm * 0.75f;
        r.thighLength = boss.thigh * 0.75f;
        r.shinLength = boss.shin * 0.75f;
        // Leaving here keeps the weapon, balloon and flight settings below to the other piece.
        return;
    }
    // Boss 18's layout at half the size with the piece's own images.
    const BossRow& boss = kBossRows[17];
    _isFlyer = true;
    _hasBalloon = true;
    _tranquilizerFactor = 6;
    _scaleX = _scaleY = 0.9f;
    // The armour offset and scale equal those in boss 18's row and are not halved.
    r.armorOffset = V(-1, 14);
    r.armorScale = 0.75f;
    r.weaponThrowable = true;
    createSkeletonSprites("boss_20_split");
    // Both fists go in before the weapon is attached, since a later swap of the near forearm would
    // drop it.
    _forearmSprite1 = sprite("boss_20_split_arm_fist.png");
    _forearmSprite2 = sprite("boss_20_split_arm_fist.png");
    _normalArmFrameName = "boss_20_split_arm_normal.png";
    _weapon = sprite(drawSilverFrame("boss_20_split_silver_"));
    _forearmSprite1->addChild(_weapon.get(), -1);
    _weapon->setPosition(_forearmSprite1->getAnchorPointInPoints() + V(6, 7));
    auto backpack = sprite("boss_20_split_backpack.png");
    // Half of the (42, 60) that boss 18 uses on its larger torso.
    backpack->setPosition(21, 30);
    _torsoSprite->addChild(backpack.get());
    r.headOffsetFactor = 1.0f;
    placeHead();
    placeLimbs(scaledLimbLayout(*ordinaryLimbLayout(lookAlikeKind(18)), 2.0f * 0.5f));
    _hitPointsAtStart = 10;
    // Half of boss 18's lengths, so the upper arm goes from 27 to 13.5; the layout factor above
    // comes out at 1.
    r.upperArmLength = boss.upperArm / 2;
    r.forearmLength = boss.forearm / 2;
    r.thighLength = boss.thigh / 2;
    r.shinLength = boss.shin / 2;
    r.feetBehindLegs = true;
    r.headBehindTorso = true;
}

// Takes kinds 65 to 69, unchecked, as p 1 to 5. After the shared skeleton each p adds its own prop
// and flags, then all get the same head factor and limb layout. shineScaleY is stored here for
// buildPlutoniumShine, which has to run afterwards.
void Zombie::buildPlutoniumBody(int kind) {
    struct PlutoniumRow {
        float upperArm, forearm, thigh, shin;
        bool legsBehindBody, feetBehindLegs, headBehindTorso, propInFront;
        float shineScaleY;
    };
    static const PlutoniumRow kRows[5] = {
        {17, 13.5f, 7, 7.5f, false, false, false, false, 1}, {19, 13.5f, 8, 11, false, false, false, false, 1.2f},
        {14.5f, 22, 10.5f, 11, true, true, false, false, 1}, {17.5f, 13.5f, 11, 11, true, false, true, true, 1},
        {17.5f, 13.5f, 8, 11, true, false, false, false, 1},
    };
    const int p = kind - 65;
    const PlutoniumRow& row = kRows[p - 1];
    const std::string stem = "zombie_p" + std::to_string(p);
    ZombieBodyRecipe& r = _bodyRecipe;
    _isPlutonium = true;
    _tranquilizerFactor = 6;
    createSkeletonSprites(stem);
    // If there is no front layer, the additional arms of p 3 and 4 are dropped and the tentacles
    // stay without a parent.
    gx::Node* upper = _frontLayer.get();

    switch (p) {
    case 1: {
        _forearmSprite2 = sprite("zombie_p1_arm_fist.png");
        _upperArmSprite2 = sprite("zombie_p1_shoulder_left.png");
        auto banjo = sprite("zombie_p1_banjo.png");
        const V hand = _forearmSprite2->getAnchorPointInPoints();
        banjo->setPosition(hand.x + 13.5f, hand.y);
        _forearmSprite2->addChild(banjo.get());
        // A second hand image goes over the banjo, so the instrument appears held between the two.
        // With its anchor and position at zero it lines up with the corner of the arm image.
        auto front = sprite("zombie_p1_arm_fist_front.png");
        front->setAnchorPoint(V(0, 0));
        front->setPosition(0, 0);
        grey(front);
        _forearmSprite2->addChild(front.get());
        break;
    }
    case 2: {
        _plutoniumProp = sprite("zombie_p2_boombox.png");
        _plutoniumProp->setPosition(4, 33);
        _plutoniumProp->setAnchorPoint(V(0.5f, 0.11111111f));
        grey(_plutoniumProp);
        auto up = [](float to, float t) { return gx::EaseOut::create(gx::ScaleTo::create(t, to), 2.0f); };
        auto back = [](float t) { return gx::EaseInOut::create(gx::ScaleTo::create(t, 1.0f), 2.0f); };
        // One beat is a faint swell to 1.01 followed by two strong ones to 1.08, 0.875 seconds in
        // all. Each swell returns to 1.0, so the loop repeats without a jump.
        _plutoniumProp->runAction(gx::RepeatForever::create(gx::Sequence::create(
            {up(1.01f, 0.075f), back(0.15f), gx::DelayTime::create(0.1f), up(1.08f, 0.075f), back(0.15f),
             gx::DelayTime::create(0.05f), up(1.08f, 0.075f), back(0.15f), gx::DelayTime::create(0.05f)})));
        // The far arm is hidden but kept, as in cases 3 and 4, so the skeleton still has all its
        // parts.
        _upperArmSprite2->setVisible(false);
        _forearmSprite2->setVisible(false);
        // The test keeps a second loop from starting over one that is already playing.
        if (!_loopSound) _loopSound = SoundPlayer::getInstance()->playLoopingEffect("zombie_boombox_loop.aifc", 1.0f);
        break;
    }
    case 3: {
        auto bagArm = sprite("zombie_p3_bag_arm.png");
        bagArm->setPosition(19, 24);
        if (upper) upper->addChild(bagArm.get());
        _plutoniumProp = sprite("zombie_p3_bag.png");
        _plutoniumProp->setPosition(4, 33);
        _plutoniumProp->setAnchorPoint(V(0.7647059f, 0.5555556f));
        _upperArmSprite2->setVisible(false);
        _forearmSprite2->setVisible(false);
        break;
    }
    case 4: {
        auto extraArm = sprite("zombie_p4_shoulder_right.png");
        extraArm->setPosition(16, 17);
        extraArm->setRotation(30);
        grey(extraArm);
        if (upper) upper->addChild(extraArm.get());
        _plutoniumProp = sprite("zombie_p4_pizza.png");
        _plutoniumProp->setPosition(28, 12);
        _plutoniumProp->setAnchorPoint(V(0.5f, 0.5f));
        _upperArmSprite2->setVisible(false);
        _forearmSprite2->setVisible(false);
        _isFlyer = true;
        _hasJetpack = true;
        _jetpackFlying = true;
        _liftedArmsHigh = true;
        _usesRestrictedActionAreas = true;
        break;
    }
    case 5: {
        // Entry i belongs to image i + 1. The first four sit on the right with positive x, the
        // last four on the left, and both tables must keep the same order.
        static const V kAt[8] = {V(3, -5),     V(7, -2),  V(10, 0),     V(11, 3.5f),
                                 V(-1.5f, -5), V(-5, -2), V(-10.5f, 0), V(-12, 4)};
        // Anchors are fractions of each image and set the point it turns about.
        static const V kAnchor[8] = {V(0.1904762f, 0.71428573f), V(0.22916667f, 0.6818182f), V(0.28125f, 0.5555556f),
                                     V(0.3181818f, 0.40625f),    V(0.8125f, 0.75f),          V(0.84782606f, 0.6818182f),
                                     V(0.76666665f, 0.5f),       V(0.6666667f, 0.42857143f)};
        for (int i = 0; i < 8; ++i) {
            _tentacles[i] = sprite("zombie_p5_tentacle_" + std::to_string(i + 1) + ".png");
            _tentacles[i]->setPosition(kAt[i]);
            _tentacles[i]->setAnchorPoint(kAnchor[i]);
        }
        if (upper)
            for (int i : {3, 2, 1, 0, 7, 6, 5, 4}) upper->addChild(_tentacles[i].get(), i == 3 || i == 7 ? 0 : -1);
        _usesStandardPose = false;
        break;
    }
    default:
        break;
    }

    r.headOffsetFactor = 1.0f;
    placeHead();
    // The plutonium zombies stand like zombie 1 at its own size.
    placeLimbs(*ordinaryLimbLayout(12));
    r.upperArmLength = row.upperArm;
    r.forearmLength = row.forearm;
    r.thighLength = row.thigh;
    r.shinLength = row.shin;
    r.legsBehindBody = row.legsBehindBody;
    r.feetBehindLegs = row.feetBehindLegs;
    r.headBehindTorso = row.headBehindTorso;
    r.propInFront = row.propInFront;
    r.shineScaleY = row.shineScaleY;
}

// Needs _bodyHeight and the recipe's shineScaleY to be set already. Each call also reports one
// spawn, so it should run once per zombie.
void Zombie::buildPlutoniumShine() {
    const auto level = LevelInfo::levelInfoForLevel(GameState::getInstance()->currentLevel);
    // A level that cannot be found is reported as theme 0.
    trackPlutoniumZombieSpawned(level ? level->theme : 0);
    auto holder = sprite("empty.png");
    holder->setAnchorPoint(V(0, 0));
    holder->setPosition(0, _bodyHeight / 2);
    // The uneven scale sits on the holder and the animation on its child. The glow can then turn
    // inside a fixed oval, 0.7 by 1.2 for p 2, and its own scaling does not overwrite that shape.
    holder->setScale(0.7f, _bodyRecipe.shineScaleY);
    addChild(holder.get(), 20);
    _plutoniumShineHolder = holder;
    auto shine = sprite("plutonium_zombie_shine.png");
    holder->addChild(shine.get());
    // Three endless actions run side by side, which works because each changes a different
    // property. This one makes a full turn in four seconds.
    shine->runAction(gx::RepeatForever::create(gx::RotateBy::create(4.0f, 360)));
    shine->runAction(gx::RepeatForever::create(
        gx::Sequence::create(gx::EaseInOut::create(gx::ScaleTo::create(0.5f, 1.0f), 2.0f),
                             gx::EaseInOut::create(gx::ScaleTo::create(0.5f, 0.9f), 2.0f), nullptr)));
    // Opacity swings between 144 and 108 of 255, about 56 and 42 percent. Its half-second steps
    // match those of the scale, so the glow is brightest when it is largest.
    shine->runAction(gx::RepeatForever::create(
        gx::Sequence::create(gx::EaseInOut::create(gx::FadeTo::create(0.5f, 144), 2.0f),
                             gx::EaseInOut::create(gx::FadeTo::create(0.5f, 108), 2.0f), nullptr)));
}
