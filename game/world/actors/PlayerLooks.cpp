// The player's drawn puppet: the alien (body type 9) or robot (10) body on the
// humanoid's layers, with its limbs on IK chains, its walking paths, the nine
// heads and the faces they play, antennae, belt, jetpack and the boss icons.

#include "engine/actions/ActionAnimate.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionTween.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/world/actors/AnimationPoint.h"
#include "game/world/actors/Player.h"
#include "game/core/shell/GameUtils.h"
#include "game/core/shell/QMUtils.h"
#include "game/world/zombies/IKSystem.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Marks the timer that ends a played face, so `makeFace` can cancel the one still running on the
// head node. Another action on that node must not use the same tag.
constexpr int kFaceTimerTag = 20001;
const gx::Color3B kBackTint(200, 200, 200);

using SpritePtr = std::shared_ptr<gx::Sprite>;

// The result may be null when a frame can't be made, which is why the building code tests sprites
// before using them.
SpritePtr makeSprite(const std::string& frame) {
    return QMUtils::createSpriteFromFrame(frame);
}

// The limb pieces an accessory may draw in place of the alien's own.
enum class Limb { Shoulder, BackArm, FrontArm, Leg, Foot, FootTip };

// Looks for a piece drawn by the accessory first; a `break` in the first switch falls through to
// the alien's own picture. Accessory 22 has no leg of its own, for example, so `Limb::Leg` leaves
// its case and ends at the plain leg, while accessory 18 replaces all six pieces.
const char* alienLimbImage(int accessory, Limb limb) {
    switch (accessory) {
    case 8:
        if (limb == Limb::Foot) return "accessories_goblin_4.png";
        if (limb == Limb::FootTip) return "accessories_goblin_5.png";
        break;
    case 17:
        if (limb == Limb::BackArm) return "accessories_exterminator_1_3.png";
        if (limb == Limb::FrontArm) return "accessories_exterminator_1_2.png";
        break;
    case 18:
        switch (limb) {
        case Limb::Shoulder:
            return "accessories_exterminator_2_3.png";
        case Limb::BackArm:
            return "accessories_exterminator_2_8.png";
        case Limb::FrontArm:
            return "accessories_exterminator_2_4.png";
        case Limb::Leg:
            return "accessories_exterminator_2_5.png";
        case Limb::Foot:
            return "accessories_exterminator_2_6.png";
        case Limb::FootTip:
            return "accessories_exterminator_2_7.png";
        }
        break;
    case 22:
        if (limb == Limb::BackArm) return "accessories_tang_suit_5.png";
        if (limb == Limb::FrontArm) return "accessories_tang_suit_4.png";
        if (limb == Limb::Foot) return "accessories_tang_suit_6.png";
        if (limb == Limb::FootTip) return "accessories_tang_suit_7.png";
        break;
    case 26:
        if (limb == Limb::Shoulder) return "accessories_scifi_7.png";
        if (limb == Limb::BackArm) return "accessories_scifi_3.png";
        if (limb == Limb::FrontArm) return "accessories_scifi_2.png";
        if (limb == Limb::Foot) return "accessories_scifi_5.png";
        if (limb == Limb::FootTip) return "accessories_scifi_6.png";
        break;
    case 28:
        if (limb == Limb::FootTip) return "accessories_diver_4.png";
        break;
    default:
        break;
    }
    switch (limb) {
    case Limb::Shoulder:
        return "player_alien_shoulder.png";
    case Limb::BackArm:
        return "player_alien_arm_2.png";
    case Limb::FrontArm:
        return "player_alien_arm_1.png";
    case Limb::Leg:
        return "player_alien_leg.png";
    case Limb::Foot:
        return "player_alien_foot.png";
    case Limb::FootTip:
        return "player_alien_foot_tip.png";
    }
    // Reached only by a value outside the enum, as the switch above returns for each limb.
    return "player_alien_leg.png";
}

// What differs between the two bodies once the sprites exist.
struct BodyMeasures {
    // The lengths size the IK bones, and the two leg lengths also place the feet below the hip.
    // The fields are filled by position in `buildLooks`, so their order matters, and `walkKeys`
    // needs as many entries as the key times there.
    float legLength, footLength, shoulderLength, armLength;
    std::vector<gx::Vec2> walkKeys;
};

// Skips the link when either side is null, so pieces that one body lacks, such as the robot's
// weapon belt, need no test at the call.
void addTo(const std::shared_ptr<gx::Sprite>& parent, const SpritePtr& child, int z) {
    if (parent && child) parent->addChild(child.get(), z);
}

void hide(const SpritePtr& sprite) {
    if (sprite) sprite->setVisible(false);
}

// An IK chain whose root bone already hangs on its layer: the chain sits at
// the root's joint and the end bone hangs from the root's far end, so that
// the solved angles turn the whole limb.
std::shared_ptr<IKSystem> makeLimbChain(const SpritePtr& root, const SpritePtr& end, float rootLength, float endLength,
                                        bool bendFlag, gx::Node* parent) {
    // A missing bone or parent gives no chain; the callers test for that before setting a target.
    if (!root || !end || !parent) return nullptr;
    auto chain = IKSystem::create();
    if (!chain) return nullptr;
    // The end bone is attached only if it has no parent yet, so a bone that was already hung
    // elsewhere stays there.
    if (!end->getParent()) root->addChild(end.get());
    // Joints go in from the root outwards, each with its own bone length.
    chain->addJoint(root, bendFlag, rootLength);
    chain->addJoint(end, bendFlag, endLength);
    // The root's position is read in its parent's space, so `parent` has to be the node the root
    // hangs on, and the root must have been placed before this call.
    chain->setPosition(root->getPosition());
    // Positions inside the root count from its corner, so its anchor is added to reach the joint.
    // The far end then lies one bone length along x: 14 points from the hip for the robot's leg.
    // The root's anchor must therefore be final by now.
    end->setPosition(root->getAnchorPointInPoints() + gx::Vec2(rootLength, 0));
    parent->addChild(chain.get());
    return chain;
}

} // namespace

// Builds the puppet in an order that later steps rely on: sprites get their anchors and positions,
// then rest positions are recorded, pieces are hung on their layers, and chains are made from the
// placed roots. The chains are solved last, once their targets are known. Moving a position or
// anchor below the chain step would leave the joints in the old place.
void Player::buildLooks() {
    const bool robot = _bodyType == 10;
    const int accessory = robot ? 0 : _accessoryId;
    // The field is cleared as well as the local copy, so that later readers of `_accessoryId` also
    // find no accessory on a robot.
    if (robot) _accessoryId = 0;

    // 1. The accessory swing and (4) the flame's frames start when the
    // player enters the stage (startLooksActions): an action holds its node,
    // and a player that never entered one must still go when released.

    // 2, 3. The hidden loop points.
    for (int i = 0; i < 2; ++i) {
        // The two points share one path but start half a round apart, so they move in opposition.
        auto lower = AnimationPoint::create(gx::Vec2(0, -40), false, i == 0 ? 0.0f : 0.5f);
        if (lower) {
            // The path ends where it begins, at (4, 0), so the loop closes without a jump.
            // Positions, times and flags are parallel lists and must keep the same length.
            lower->setPositions({gx::Vec2(4, 0), gx::Vec2(-15, 10), gx::Vec2(4, 20), gx::Vec2(4, 0)});
            lower->setKeyTimes({0, 0.3f, 0.5f, 1});
            lower->setKeyFlags({false, true, false, false});
            addChild(lower.get());
            lower->setPosition(gx::Vec2(0, -40));
            lower->setVisible(false);
        }
        lowerLoopPoints[i] = lower;
    }
    for (int i = 0; i < 2; ++i) {
        auto upper = AnimationPoint::create(gx::Vec2(0, 30), false, i == 0 ? 0.0f : 0.5f);
        if (upper) {
            // Four keys again, closing at (14, 0); the times differ from those of the lower path.
            upper->setPositions({gx::Vec2(14, 0), gx::Vec2(14, -20), gx::Vec2(2, -10), gx::Vec2(14, 0)});
            upper->setKeyTimes({0, 0.4f, 0.7f, 1});
            upper->setKeyFlags({false, false, true, false});
            addChild(upper.get());
            upper->setPosition(gx::Vec2(6, 30));
        }
        upperLoopPoints[i] = upper;
    }

    // 4. The jetpack and its flame.
    _jetpackFlame = makeSprite("empty.png");
    // The city flag picks the sprite and offsets here and the flame frames in `startLooksActions`,
    // so it has to be settled before the looks are built.
    _jetpack = makeSprite(_hasCityJetpack ? "alien_jetpack_2.png" : "alien_jetpack.png");
    if (_jetpack) _jetpack->setAnchorPoint(gx::Vec2(0, 0));
    if (_jetpackFlame) {
        _jetpackFlame->setPosition(_hasCityJetpack ? gx::Vec2(11, 6) : gx::Vec2(11, 8));
        // The anchor at the middle of the top edge pins the flame to the nozzle: when its scale
        // changes, it grows and shrinks downwards.
        _jetpackFlame->setAnchorPoint(gx::Vec2(0.5f, 1));
        // At scale zero nothing shows until a flight raises the scale.
        _jetpackFlame->setScale(0);
        addTo(_jetpack, _jetpackFlame, -1);
    }
    _bodyMass = 1.0f;

    // 5. The body.
    BodyMeasures m;
    SpritePtr frontFootTip, backFootTip;
    if (robot) {
        if (_jetpack) _jetpack->setPosition(-25, -4);
        recoilPushSpeed = 2.0f;
        _upperArmSprite1 = makeSprite("player_robot_shoulder.png");
        _upperArmSprite2 = makeSprite("player_robot_shoulder.png");
        _thighSprite1 = makeSprite("player_robot_leg.png");
        _thighSprite2 = makeSprite("player_robot_leg.png");
        _shinSprite1 = makeSprite("player_robot_foot.png");
        _shinSprite2 = makeSprite("player_robot_foot.png");
        frontFootTip = makeSprite("player_robot_foot_tip.png");
        backFootTip = makeSprite("player_robot_foot_tip.png");
        _forearmSprite1 = makeSprite("player_robot_arm_1.png");
        _forearmSprite2 = makeSprite("player_robot_arm_2.png");
        _torsoSprite = makeSprite("player_robot_torso.png");
        // An empty sprite serves as the carrier of the head pictures. Moving or turning it takes
        // them all along, whichever one is visible, and the face timer runs on it too.
        _headSprite = makeSprite("empty.png");
        _headA1 = makeSprite("player_robot_head_a1.png");
        _headB1 = makeSprite("player_robot_head_b1.png");
        _headC1 = makeSprite("player_robot_head_c1.png");
        _headD1 = makeSprite("player_robot_head_d1.png");
        // The robot has one picture for the three D heads and one for both E heads, so the random
        // choice in `makeFace` makes no visible difference on it.
        _headD2 = makeSprite("player_robot_head_d1.png");
        _headD3 = makeSprite("player_robot_head_d1.png");
        _headE1 = makeSprite("player_robot_head_e1.png");
        _headE2 = makeSprite("player_robot_head_e1.png");
        _headG1 = makeSprite("player_robot_head_g1.png");

        // Anchors are fractions of the picture's size and mark the point a bone turns about. The
        // picture reaches back past the joint, which covers the seam when the limb bends.
        const gx::Vec2 shoulderAnchor(0.308824f, 0.5f), armAnchor(0.304348f, 0.5f), legAnchor(0.323529f, 0.5f),
            footAnchor(0.227273f, 0.5f), tipAnchor(0.5f, 0.338235f);
        for (const auto& s : {_upperArmSprite1, _upperArmSprite2})
            if (s) s->setAnchorPoint(shoulderAnchor);
        if (_upperArmSprite1) _upperArmSprite1->setPosition(-5, 23);
        if (_upperArmSprite2) _upperArmSprite2->setPosition(2, 23);
        for (const auto& s : {_forearmSprite1, _forearmSprite2})
            if (s) s->setAnchorPoint(armAnchor);
        for (const auto& s : {_thighSprite1, _thighSprite2})
            if (s) s->setAnchorPoint(legAnchor);
        if (_thighSprite1) _thighSprite1->setPosition(-2, 0);
        if (_thighSprite2) _thighSprite2->setPosition(5, 4);
        for (const auto& s : {_shinSprite1, _shinSprite2})
            if (s) s->setAnchorPoint(footAnchor);
        for (const auto& tip : {frontFootTip, backFootTip})
            if (tip) {
                tip->setAnchorPoint(tipAnchor);
                tip->setPosition(34, 12);
            }
        // The tips are fixed to the feet and drawn behind them, so they need no joint of their
        // own.
        addTo(_shinSprite1, frontFootTip, -1);
        addTo(_shinSprite2, backFootTip, -1);
        if (_torsoSprite) {
            _torsoSprite->setPosition(0, 0);
            _torsoSprite->setAnchorPoint(gx::Vec2(0.539474f, 0.228261f));
        }
        if (_headSprite) {
            _headSprite->setPosition(0, 28);
            _headSprite->setAnchorPoint(gx::Vec2(0.5f, 0));
        }
        _robotAntennaBall = makeSprite("player_robot_antenna_ball.png");
        _robotAntennaLine = makeSprite("player_robot_antenna_line.png");
        // The rest position is kept apart from the sprite's own position, so the ball can move and
        // still have a place to return to.
        _robotAntennaRestPosition = gx::Vec2(1, 48);
        if (_robotAntennaBall) _robotAntennaBall->setPosition(_robotAntennaRestPosition);
        if (_robotAntennaLine) {
            _robotAntennaLine->setAnchorPoint(gx::Vec2(0.5f, 0.173913f));
            _robotAntennaLine->setPosition(1, 39);
        }
        // In order: leg 14, foot 24, shoulder 16, arm 17, then seven walking keys that start and
        // end at (0, 2).
        m = {14,
             24,
             16,
             17,
             {gx::Vec2(0, 2), gx::Vec2(-27, 23), gx::Vec2(-24, 35), gx::Vec2(-21, 29), gx::Vec2(24, 25),
              gx::Vec2(30, 21), gx::Vec2(0, 2)}};
    } else {
        if (_jetpack) _jetpack->setPosition(_hasCityJetpack ? gx::Vec2(-24, -3) : gx::Vec2(-27, -6));
        recoilPushSpeed = 7.0f;
        const gx::Vec2 shoulderAnchor(0.227273f, 0.5f), legAnchor(0.361111f, 0.55f), footAnchor(0.266667f, 0.6f);
        // The foot tip of accessory 28 has its own picture, so its anchor sits lower than that of
        // the others.
        const gx::Vec2 tipAnchor = accessory == 28 ? gx::Vec2(0.416667f, 0.214286f) : gx::Vec2(0.416667f, 0.3f);
        _upperArmSprite2 = makeSprite(alienLimbImage(accessory, Limb::Shoulder));
        if (_upperArmSprite2) {
            _upperArmSprite2->setPosition(-3, 11);
            _upperArmSprite2->setAnchorPoint(shoulderAnchor);
        }
        _forearmSprite2 = makeSprite(alienLimbImage(accessory, Limb::BackArm));
        // The back arm's anchor is higher than the front arm's 0.5. The copying of anchors further
        // down therefore leaves the alien's forearms out.
        if (_forearmSprite2) _forearmSprite2->setAnchorPoint(gx::Vec2(0.192308f, 0.638889f));
        _thighSprite1 = makeSprite(alienLimbImage(accessory, Limb::Leg));
        _thighSprite2 = makeSprite(alienLimbImage(accessory, Limb::Leg));
        if (_thighSprite1) _thighSprite1->setPosition(-3, -3);
        if (_thighSprite2) _thighSprite2->setPosition(2, 1);
        for (const auto& s : {_thighSprite1, _thighSprite2})
            if (s) s->setAnchorPoint(legAnchor);
        _torsoSprite = makeSprite("player_alien_torso.png");
        if (_torsoSprite) _torsoSprite->setAnchorPoint(gx::Vec2(0.466667f, 0.328125f));
        _headSprite = makeSprite("empty.png");
        if (_headSprite) {
            _headSprite->setPosition(0, 8);
            _headSprite->setAnchorPoint(gx::Vec2(0, 0));
        }
        _upperArmSprite1 = makeSprite(alienLimbImage(accessory, Limb::Shoulder));
        if (_upperArmSprite1) {
            _upperArmSprite1->setPosition(-6, 9);
            _upperArmSprite1->setAnchorPoint(shoulderAnchor);
        }
        _forearmSprite1 = makeSprite(alienLimbImage(accessory, Limb::FrontArm));
        if (_forearmSprite1) _forearmSprite1->setAnchorPoint(gx::Vec2(0.192308f, 0.5f));
        _shinSprite1 = makeSprite(alienLimbImage(accessory, Limb::Foot));
        frontFootTip = makeSprite(alienLimbImage(accessory, Limb::FootTip));
        _shinSprite2 = makeSprite(alienLimbImage(accessory, Limb::Foot));
        backFootTip = makeSprite(alienLimbImage(accessory, Limb::FootTip));
        for (const auto& s : {_shinSprite1, _shinSprite2})
            if (s) s->setAnchorPoint(footAnchor);
        for (const auto& tip : {frontFootTip, backFootTip})
            if (tip) {
                tip->setAnchorPoint(tipAnchor);
                tip->setPosition(10, 5);
            }
        addTo(_shinSprite1, frontFootTip, 0);
        addTo(_shinSprite2, backFootTip, 0);
        _headA1 = makeSprite("player_alien_head_a1.png");
        _headB1 = makeSprite("player_alien_head_b1.png");
        _headC1 = makeSprite("player_alien_head_c1.png");
        _headD1 = makeSprite("player_alien_head_d1.png");
        _headD2 = makeSprite("player_alien_head_d2.png");
        _headD3 = makeSprite("player_alien_head_d3.png");
        _headE1 = makeSprite("player_alien_head_e1.png");
        _headE2 = makeSprite("player_alien_head_e2.png");
        _headG1 = makeSprite("player_alien_head_g1.png");
        _weaponBelt = makeSprite("player_alien_weapon_belt.png");
        if (_weaponBelt) _weaponBelt->setPosition(13, 12);

        // The antennae, or the dangles of the winter cap and the tang suit.
        const char *ball = "player_alien_antenna_ball.png", *stalk = "player_alien_antenna_line.png";
        gx::Vec2 frontBall(-9, 40), backBall(-3, 42), frontStalk(-3, 32), backStalk(3, 32);
        // These two accessories swap in their own pictures but reuse the antenna sprites, so
        // whatever moves the antennae moves the dangles as well. They sit a little higher: the
        // balls by 3 points, the stalks by 2.
        if (accessory == 9 || accessory == 22) {
            ball = accessory == 9 ? "accessories_wintercap_2.png" : "accessories_tang_suit_2.png";
            stalk = accessory == 9 ? "accessories_wintercap_3.png" : "accessories_tang_suit_3.png";
            frontBall = gx::Vec2(-9, 43), backBall = gx::Vec2(-3, 45);
            frontStalk = gx::Vec2(-3, 34), backStalk = gx::Vec2(3, 34);
        }
        _antennaBallFront = makeSprite(ball);
        _antennaBallBack = makeSprite(ball);
        _antennaLineFront = makeSprite(stalk);
        _antennaLineBack = makeSprite(stalk);
        if (_antennaBallFront) _antennaBallFront->setPosition(frontBall);
        if (_antennaBallBack) _antennaBallBack->setPosition(backBall);
        if (_antennaLineFront) _antennaLineFront->setPosition(frontStalk);
        if (_antennaLineBack) _antennaLineBack->setPosition(backStalk);
        for (const auto& s : {_antennaLineFront, _antennaLineBack})
            if (s) s->setAnchorPoint(gx::Vec2(0.45f, 0.225f));
        // Read back from the sprites after placing, so the rest positions include the raised
        // offsets of those accessories.
        if (_antennaBallFront) _antennaBallFrontRestPosition = _antennaBallFront->getPosition();
        if (_antennaBallBack) _antennaBallBackRestPosition = _antennaBallBack->getPosition();

        // `mm` scales the stride's width and `k` its height. The key (15, 10) becomes (12.75, 10)
        // normally and (13.2, 6.5) with accessory 28, whose steps are much flatter: the highest
        // key drops from 25 to 16.25.
        const float mm = accessory == 28 ? 0.88f : 0.85f, k = accessory == 28 ? 0.65f : 1.0f;
        m = {7,
             7,
             12,
             14,
             {gx::Vec2(0, 0), gx::Vec2(-5 * mm, 8 * k), gx::Vec2(-2 * mm, 20 * k), gx::Vec2(0, 25 * k),
              gx::Vec2(15 * mm, 10 * k), gx::Vec2(21 * mm, 6 * k), gx::Vec2(0, 0)}};
    }
    // Copies from the front twins.
    if (_upperArmSprite1 && _upperArmSprite2) _upperArmSprite2->setAnchorPoint(_upperArmSprite1->getAnchorPoint());
    // For the alien this copy would overwrite the back forearm's different anchor.
    if (robot && _forearmSprite1 && _forearmSprite2) _forearmSprite2->setAnchorPoint(_forearmSprite1->getAnchorPoint());
    // Every head takes the normal head's anchor and hangs on the head node;
    // only the normal head shows.
    for (const auto& head : {_headA1, _headB1, _headC1, _headD1, _headD2, _headD3, _headE1, _headE2, _headG1}) {
        if (!head) continue;
        // One shared anchor keeps the heads lined up, so changing a face by visibility alone
        // doesn't shift the head.
        head->setAnchorPoint(gx::Vec2(0.434211f, 0.227273f));
        addTo(_headSprite, head, 0);
        head->setVisible(head == _headA1);
    }

    // 6. Tints: the far side is darker.
    if (backFootTip) backFootTip->setColor(accessory == 28 ? gx::Color3B(235, 235, 235) : kBackTint);
    for (const auto& s : {_thighSprite2, _shinSprite2, _forearmSprite2, _upperArmSprite2})
        if (s) s->setColor(kBackTint);
    if (_antennaLineBack) {
        _antennaLineBack->setColor(kBackTint);
        if (_antennaBallBack) _antennaBallBack->setColor(kBackTint);
    }

    // 7. The walking feet.
    const std::vector<float> keyTimes = {0, 0.2f, 0.4f, 0.5f, 0.7f, 0.8f, 1};
    const std::vector<bool> keyFlags(7, false);
    auto walkPoint = [&](const SpritePtr& leg, float startPhase) -> std::shared_ptr<AnimationPoint> {
        const gx::Vec2 at = leg ? leg->getPosition() : gx::Vec2(0, 0);
        // The foot's origin lies straight below the hip, 2 points beyond the reach of both bones,
        // so a resting leg is stretched out. The alien's front hip at y -3 gives -3 - 7 - 7 - 2 =
        // -19; the robot's at 0 gives -40.
        const gx::Vec2 origin(at.x, at.y - m.legLength - m.footLength - 2);
        auto point = AnimationPoint::create(origin, false, startPhase);
        if (!point) return nullptr;
        point->setPositions(m.walkKeys);
        point->setKeyTimes(keyTimes);
        point->setKeyFlags(keyFlags);
        addChild(point.get());
        point->setPosition(origin);
        return point;
    };
    _footPoint1 = walkPoint(_thighSprite1, 0);
    // Half a round behind or ahead of the first foot, so that one swings while the other is on the
    // ground.
    _footPoint2 = walkPoint(_thighSprite2, 0.5f);

    // 8.
    if (_torsoSprite) _torsoRestPosition = _torsoSprite->getPosition();
    if (_upperArmSprite1) frontShoulderRestPosition = _upperArmSprite1->getPosition();

    // 9. Layering. The end bones (arms, feet) hang on their root bones, as
    // the IK chains turn them.
    addTo(_backLayer, _jetpack, -5);
    // The jetpack is built for each player but starts hidden.
    hide(_jetpack);
    addTo(_frontLayer, _upperArmSprite2, -2);
    // The legs hang on the player itself and the arms on the front layer, so a tilt of that layer
    // leaves the legs alone. The chains below must be given these same parents.
    if (_thighSprite2) addChild(_thighSprite2.get(), -3);
    addTo(_frontLayer, _torsoSprite, 0);
    addTo(_torsoSprite, _weaponBelt, 5);
    // The robot's near leg is drawn at order 3, the alien's at -3 like its far leg.
    const int frontLegZ = robot ? 3 : -3;
    if (_thighSprite1) addChild(_thighSprite1.get(), frontLegZ);
    // The robot has no such antennae, so these pointers stay null and the block is skipped; the
    // alien skips the robot's antenna in the same way.
    if (_antennaBallBack) {
        addTo(_frontLayer, _antennaBallBack, 0);
        addTo(_frontLayer, _antennaLineBack, 0);
    }
    addTo(_frontLayer, _headSprite, 0);
    if (_antennaBallFront) {
        addTo(_frontLayer, _antennaBallFront, 2);
        addTo(_frontLayer, _antennaLineFront, 2);
    }
    if (_robotAntennaBall) {
        addTo(_frontLayer, _robotAntennaBall, 0);
        addTo(_frontLayer, _robotAntennaLine, 0);
    }
    addTo(_frontLayer, _upperArmSprite1, 4);

    // 10. The limbs.
    _legIK1 = makeLimbChain(_thighSprite1, _shinSprite1, m.legLength, m.footLength, true, this);
    _legIK2 = makeLimbChain(_thighSprite2, _shinSprite2, m.legLength, m.footLength, true, this);
    for (const auto& leg : {_legIK1, _legIK2})
        if (leg) leg->smoothingRatio = 0.8f;
    // The feet start where they rest.
    if (_legIK1 && _footPoint1) _legIK1->_target = _footPoint1->basePosition;
    if (_legIK2 && _footPoint2) _legIK2->_target = _footPoint2->basePosition;
    _armIK1 = makeLimbChain(_upperArmSprite1, _forearmSprite1, m.shoulderLength, m.armLength, false, _frontLayer.get());
    _armIK2 = makeLimbChain(_upperArmSprite2, _forearmSprite2, m.shoulderLength, m.armLength, false, _frontLayer.get());
    // Starting targets for the hands, which the solve below turns into the first arm pose.
    if (_armIK1) _armIK1->_target = gx::Vec2(16, 15);
    if (_armIK2) _armIK2->_target = gx::Vec2(31, 15);
    // The limbs start in their pose instead of swinging in from straight
    // bones over the first frames.
    for (const auto& chain : {_legIK1, _legIK2, _armIK1, _armIK2}) {
        if (!chain) continue;
        // With the ratio at 1 a single solve goes all the way to the target. The old ratio is put
        // back afterwards, so later movement is smoothed again. The targets have to be set before
        // this loop.
        const float ratio = chain->smoothingRatio;
        chain->smoothingRatio = 1.0f;
        chain->solve();
        chain->smoothingRatio = ratio;
    }

    // 11. The boss notices.
    _threatIcon = makeSprite("zombie_threat_icon.png");
    _sealIcon = makeSprite("zombie_seal_icon.png");
    for (const auto& icon : {_threatIcon, _sealIcon}) {
        if (!icon) continue;
        icon->setScale(1);
        // Both icons wait hidden at the same spot above the head until something shows them.
        icon->setVisible(false);
        addChild(icon.get());
        icon->setPosition(0, 130);
    }

    // 12. The accessory.
    buildAccessory();
    // The normal head rests.
    showHeadForFace(FACE_NORMAL);
}

void Player::onEnter() {
    // The base class enters first, so the actions start on a node that is already on the stage.
    HumanoidWithGuns::onEnter();
    startLooksActions();
}

void Player::startLooksActions() {
    // A player can enter the stage more than once. Without the flag each entry would add another
    // endless swing and flame animation on top of the first.
    if (_looksActionsStarted) return;
    _looksActionsStarted = true;
    // The accessory swing: -1 to 1 and back, a second a round, forever.
    runAction(gx::RepeatForever::create(gx::Sequence::create(
        gx::EaseSineInOut::create(gx::ActionTween::create(0.5f, "_accessorySwingSpeed", -1, 1)),
        gx::EaseSineInOut::create(gx::ActionTween::create(0.5f, "_accessorySwingSpeed", 1, -1)), nullptr)));
    // The swing above doesn't depend on the flame, so it runs even when the flame sprite is
    // missing.
    if (!_jetpackFlame) return;
    std::vector<gx::SpriteFrame*> frames;
    for (int i = 1; i <= 4; ++i) {
        const std::string name =
            _hasCityJetpack ? formatString("jetpack_flame_2_%d.png", i) : formatString("jetpack_flame_%d.png", i);
        // A frame that isn't in the cache is left out and the animation runs with the rest. Four
        // frames at 0.05 seconds make a round of 0.2 seconds.
        if (gx::SpriteFrame* frame = gx::SpriteFrameCache::getInstance()->getSpriteFrameByName(name))
            frames.push_back(frame);
    }
    if (!frames.empty())
        _jetpackFlame->runAction(
            gx::RepeatForever::create(gx::Animate::create(gx::Animation::createWithSpriteFrames(frames, 0.05f))));
}

// ------------------------------------------------------------ heads, faces

void Player::showHeadForFace(FaceTypes head) {
    // The same head again changes nothing. The first call from `buildLooks` therefore sets the
    // default head only if the state held another value before it.
    if (head == _faceState1) return;
    // Faces without a head in the switch, such as `FACE_BLANK`, keep the current head, though the
    // state below still records them.
    SpritePtr next = std::dynamic_pointer_cast<gx::Sprite>(_defaultHead);
    switch (head) {
    case FACE_NORMAL:
        next = _headA1;
        break;
    case FACE_HEAD_B:
        next = _headB1;
        break;
    case FACE_RECOIL:
        next = _headC1;
        break;
    case FACE_HEAD_D3:
        next = _headD3;
        break;
    case FACE_KNOCKED_OUT:
        next = _headG1;
        break;
    default:
        break;
    }
    const std::shared_ptr<gx::Node> previous = _defaultHead;
    _defaultHead = next;
    // While a face plays, only the default head is exchanged and the picture stays; `faceFinished`
    // shows the new head afterwards. Otherwise the old head is hidden before the new one appears.
    // That order matters when both are the same sprite, which would end up hidden the other way
    // round.
    if (!facePlaying) {
        if (previous) previous->setVisible(false);
        if (next) next->setVisible(true);
    }
    _faceState1 = head;
}

void Player::makeFace(FaceTypes face) {
    // The knocked-out face and head are never interrupted.
    if (face == _faceState2 || _faceState2 == FACE_KNOCKED_OUT || _faceState1 == FACE_KNOCKED_OUT) return;
    // From here until the timer ends, asking for the same face again returns early and doesn't
    // prolong it.
    _faceState2 = face;
    // The timer of the interrupted face has to go, or it would end the new face too early.
    if (_headSprite) _headSprite->stopActionByTag(kFaceTimerTag);
    facePlaying = true;
    for (const auto& head : {_headA1, _headB1, _headC1, _headD1, _headD2, _headE1, _headE2, _headG1}) hide(head);

    SpritePtr shown;
    float seconds = 1.0f;
    switch (face) {
    case FACE_RECOIL:
        shown = _headC1;
        seconds = 0.15f;
        break;
    case FACE_WAR_LIKE:
        // An even chance between two pictures, so a repeated face varies.
        shown = randomUnit() < 0.5f ? _headD1 : _headD2;
        seconds = 2.5f;
        break;
    case FACE_BLANK:
        shown = randomUnit() < 0.5f ? _headE1 : _headE2;
        seconds = 1.5f;
        break;
    case FACE_KNOCKED_OUT:
        shown = _headG1;
        seconds = 0.15f;
        break;
    // Other faces show no picture of their own and take the one second set above.
    default:
        break;
    }
    if (shown) shown->setVisible(true);
    if (!_headSprite) return;
    // The timer holds the player weakly: a player gone before its face ends
    // has nothing left to show.
    std::weak_ptr<Actor> self = weak_from_this();
    // The cast is sound because the weak pointer was taken from this very player. The callback
    // also holds the shown sprite, so it can hide exactly that one, whatever the default head has
    // become by then.
    auto* timer = gx::Sequence::create(gx::DelayTime::create(seconds), gx::CallFunc::create([self, shown] {
                                           if (auto actor = self.lock())
                                               static_cast<Player*>(actor.get())->faceFinished(shown);
                                       }),
                                       nullptr);
    // The tag must be set before the action runs, so that the next `makeFace` can find it.
    timer->setTag(kFaceTimerTag);
    _headSprite->runAction(timer);
}

void Player::faceFinished(const std::shared_ptr<gx::Sprite>& face) {
    // Hiding comes before showing the default head: after a recoil face whose picture is also the
    // default head, the reverse order would leave no head visible.
    if (face) face->setVisible(false);
    // Back to normal, so the face that just ended may be played again.
    _faceState2 = FACE_NORMAL;
    facePlaying = false;
    if (_defaultHead) _defaultHead->setVisible(true);
}

void Player::updateTweenAction(float value, const std::string& key) {
    HumanoidWithGuns::updateTweenAction(value, key);
    // Receives the values of the tween started in `startLooksActions`. The key must match the
    // string given there, or the swing value would stay still.
    if (key == "_accessorySwingSpeed") _accessorySwingSpeed = value;
}
