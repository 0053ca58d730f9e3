/*
 * Builds a figure from two Box2D bodies joined by a slider and animates its legs, arms and torso
 * on top of them. initWithWorld has to come first: it stores the measurements, creates the bodies
 * and the height joint, and then calls init for the sprite layers. While running, foot points
 * advance along a cyclic path and the leg IK chains aim at them; jumps, landings and kicks move
 * the same points with actions, most of them tagged so that a new move can stop an older one.
 * Tweened offsets arrive by name in updateTweenAction and are combined in updateUpperBodyPose and
 * updateLegIK. The cached body and joint pointers are cleared in bodyDestroyed and jointDestroyed,
 * so code that uses them tests for null.
 */
#include "game/world/actors/Humanoid.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionTween.h"
#include "engine/scene/ActionManager.h"
#include "game/world/actors/AnimationPoint.h"
#include "game/world/actors/CharacterQueries.h"
#include "game/core/shell/GameUtils.h"
#include "game/core/shell/QMUtils.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/world/stage/FrontGraphicsHolder.h"
#include "game/world/actors/ActorBodyPart.h"
#include "game/world/objects/LevelObjects.h"
#include "game/world/zombies/IKSystem.h"

#include <box2d/box2d.h>

#include <cmath>
#include <cstdlib>

namespace {

// Each tag is a single bit, so the stop methods can take several of them in one mask. For example
// 0x2400 is kTagMeleeRotation (8192) plus kTagMeleeFeet (1024). A new tag must be a free power of
// two below 65536, because the stop loops test 16 bits.
constexpr int kTagJumpFeet = 64;
constexpr int kTagJumpSprite = 128;
constexpr int kTagJumpRunning = 256;
constexpr int kTagFeetReturn = 512;
constexpr int kTagMeleeFeet = 1024;
constexpr int kTagLanding = 4096;
constexpr int kTagMeleeRotation = 8192;
// Tags whose actions run on the two foot points rather than on the actor.
constexpr int kFootTags = 64 | 512 | 1024 | 2048;

// The key must match a branch in Humanoid::updateTweenAction exactly, and the action must run on
// the actor itself, since that is where the changing value is delivered.
gx::ActionTween* tween(float seconds, const char* key, float from, float to) {
    return gx::ActionTween::create(seconds, key, from, to);
}

} // namespace

// Looks the body type up in a fixed table. Types without a row, such as 62 to 65, get the
// default-constructed geometry. The accessory matters for type 9 alone.
HumanoidGeometry Humanoid::geometryForBodyType(int type, int accessory) {
    struct Row {
        std::initializer_list<int> types;
        HumanoidGeometry g;
    };
    static const Row rows[] = {
        {{1}, {0, 7, -14, 23, 44}},        {{2}, {0, 6, -21, 30, 44}},           {{3}, {0, 7, -6, 18, 26}},
        {{4, 21}, {0, 20, -14, 34, 42}},   {{5}, {0, 12, -15, 34, 51}},          {{6}, {0, 9, -13, 30, 50}},
        {{7}, {0, 8, -15, 38, 56}},        {{8}, {0, 10, -14, 23, 52}},          {{9}, {0, 10, -8, 20, 26}},
        {{10}, {1, 9, -30, 23, 34}},       {{11}, {0, 10, -14, 20, 34}},         {{14}, {0, 10, -14, 19, 34}},
        {{12, 22}, {0, 10, -16, 30, 48}},  {{13, 16}, {0, 11, -18, 38, 57}},     {{15, 23}, {0, 10, -16, 30, 50}},
        {{17}, {0, 10, -14, 16, 36}},      {{18}, {0, 12, -16, 27, 50}},         {{19}, {0, 14, -18, 30, 57}},
        {{20, 25}, {0, 10, -6, 18, 32}},   {{24}, {0, 10, -16, 30, 54}},         {{26}, {0, 15, -14, 34, 49}},
        {{27}, {0, 10, -16, 26, 48}},      {{28}, {0, 10, -16, 30, 56}},         {{29}, {0, 10, -16, 28, 54}},
        {{30}, {0, 10, -6, 18, 42}},       {{31}, {0, 15, -14, 39, 62}},         {{32}, {0, 10, -16, 26, 60}},
        {{33}, {0, 10, -16, 28, 50}},      {{34, 39, 72}, {0, 12, -16, 28, 57}}, {{35}, {0, 10, -6, 18, 35}},
        {{36}, {0, 16, -14, 46, 63}},      {{37}, {0, 10, -16, 22, 52}},         {{38}, {0, 10, -16, 24, 46}},
        {{40}, {0, 10, -6, 21, 51}},       {{41}, {0, 16, -26, 28, 54}},         {{42, 47}, {0, 20, -32, 60, 96}},
        {{43, 48}, {0, 20, -32, 60, 100}}, {{44}, {0, 24, -32, 54, 100}},        {{45, 50}, {0, 20, -12, 36, 64}},
        {{46}, {0, 40, -28, 68, 84}},      {{49}, {0, 20, -32, 60, 108}},        {{51}, {0, 30, -28, 68, 98}},
        {{52}, {0, 20, -32, 52, 96}},      {{53}, {0, 20, -32, 60, 112}},        {{54}, {0, 20, -32, 56, 108}},
        {{55}, {0, 20, -12, 36, 84}},      {{56}, {0, 30, -28, 78, 124}},        {{57}, {0, 20, -32, 52, 120}},
        {{58}, {0, 20, -32, 56, 100}},     {{59}, {0, 24, -32, 56, 114}},        {{60}, {0, 20, -12, 36, 70}},
        {{61}, {0, 32, -28, 92, 126}},     {{66}, {0, 12, -6, 28, 50}},          {{67}, {0, 12, -8, 30, 52}},
        {{68}, {0, 14, -9, 29, 48}},       {{69}, {0, 12, -10, 24, 50}},         {{70}, {0, 12, -12, 20, 48}},
        {{71}, {0, 15, -24, 39, 72}},
    };
    // Stays in use when no row matches, so the defaults in HumanoidGeometry must be able to build
    // valid shapes.
    HumanoidGeometry g; // any other type
    for (const Row& row : rows)
        for (int t : row.types)
            if (t == type) g = row.g;
    // Each branch of this switch assigns the height, so for type 9 the height in the table row has
    // no effect and only the row's other measurements survive.
    if (type == 9) {
        switch (accessory) {
        case 1:
        case 2:
        case 7:
        case 12:
            g.height = 34;
            break;
        case 4:
        case 10:
            g.height = 31;
            break;
        case 5:
        case 13:
            g.height = 43;
            break;
        case 6:
        case 11:
            g.height = 41;
            break;
        case 8:
        case 9:
        case 22:
            g.height = 28;
            break;
        case 14:
        case 24:
            g.height = 44;
            break;
        case 15:
            g.height = 38;
            break;
        default:
            g.height = 26;
            break;
        }
    }
    return g;
}

bool Humanoid::initWithWorld(b2World* world, gx::Vec2 position, int kind, int type, int variant) {
    _world = world;
    _actorKind = kind;
    _bodyType = type;
    _bodyVariant = variant;

    // The standing points are where the feet come to rest when running stops, relative to the
    // figure. They differ by type because the leg proportions do.
    if (type == 9) {
        _standingPoint1 = gx::Vec2(-3, -38);
        _standingPoint2 = gx::Vec2(3, -38);
    } else if (type == 10) {
        _standingPoint1 = gx::Vec2(-3, -38);
        _standingPoint2 = gx::Vec2(5, -38);
    } else {
        _standingPoint1 = gx::Vec2(-13, -40);
        _standingPoint2 = gx::Vec2(3, -40);
    }
    // The saved accessory is read once, here, so a later change of accessory does not alter bodies
    // that already exist.
    const int accessory = type == 9 ? GameData::getInstance()->getMiscData()->accessory : 0;
    const HumanoidGeometry g = geometryForBodyType(type, accessory);
    const float r = g.baseY, q = g.halfWidth, p = g.lowerOffset, b = g.height;
    _bodyBaseY = r;
    _bodyHalfWidth = q;
    _lowerBodyOffsetY = p;
    _headshotLineY = g.headshotLine;
    _bodyHeight = b;
    // The feet line lies half a half-width below the centre of the foot circle. With a half width
    // of 10 and a lower offset of -14 it is -14 - 5 = -19. Footprints and the hole poses measure
    // from it.
    _feetY = p - q / 2;
    // The rectangle runs from the feet line up to the top of the upper box. With feet at -19, base
    // 0 and height 34 it is 34 + 19 = 53 points tall.
    _bodyBounds = gx::Rect(-q, _feetY, 2 * q, b + r - _feetY);

    // Box2D lets two fixtures collide only if each one's mask contains the other's category. With
    // these bits the player's lower parts (0x0002) pass through another figure's lower parts
    // (0x0008), but they meet its upper box (0x0004), because 0x6AA4 contains 0x0004 and 0x6E47
    // contains 0x0002. Two non-player figures touch only with their upper boxes. Change a category
    // and its counterpart masks together.
    const bool player = kind == 1;
    const uint16_t lowerCategory = player ? 0x0002 : 0x0008, lowerMask = player ? 0x6AA4 : 0x2A45;
    const uint16_t upperCategory = player ? 0x0001 : 0x0004, upperMask = player ? 0x6EAD : 0x6E47;

    // A locked world, that is one in the middle of a step, cannot create bodies. The measurements
    // above are already stored when this fails, but no body or joint exists.
    if (!world || world->IsLocked()) return false;
    const float m = units::kMetresPerPoint;

    b2BodyDef mainDef;
    mainDef.type = b2_dynamicBody;
    mainDef.position.Set(position.x * m, position.y * m);
    mainDef.fixedRotation = true;
    mainDef.allowSleep = true;
    mainDef.awake = true;
    mainDef.gravityScale = 1;
    _mainBody = world->CreateBody(&mainDef);
    b2CircleShape foot;
    // The circle is one point wider than the box above it and is the only fixture here with
    // friction, so grip comes from the foot while the sides of the figure slide along walls.
    foot.m_radius = (q + 1) * m;
    foot.m_p.Set(0, p * m);
    b2FixtureDef footDef;
    footDef.shape = &foot;
    footDef.friction = 0.8f;
    footDef.restitution = 0;
    footDef.density = 0.1f;
    footDef.filter.categoryBits = lowerCategory;
    footDef.filter.maskBits = lowerMask;
    _footFixture = _mainBody->CreateFixture(&footDef);
    b2PolygonShape lower;
    const b2Vec2 lowerBox[4] = {b2Vec2(-q * m, p * m), b2Vec2(q * m, p * m), b2Vec2(q * m, r * m),
                                b2Vec2(-q * m, r * m)};
    // A polygon needs a real area. If the base is not above the lower offset, the box is left out
    // and the foot circle alone forms the lower body.
    if (r > p) {
        lower.Set(lowerBox, 4);
        lower.m_radius = 0.01f;
        b2FixtureDef lowerDef;
        lowerDef.shape = &lower;
        lowerDef.friction = 0;
        lowerDef.restitution = 0.1f;
        lowerDef.density = 0.5f;
        lowerDef.filter.categoryBits = lowerCategory;
        lowerDef.filter.maskBits = lowerMask;
        _mainBody->CreateFixture(&lowerDef);
    }
    // Dividing each density by the total mass brings the body to 1 kg while keeping the
    // proportions between its fixtures. A body of 0.4 kg with a density of 0.1 ends at 0.25. It
    // must run after the last fixture is added, and SetDensity has no effect on the mass until
    // ResetMassData is called.
    auto scaleToOneKilogram = [](b2Body* body) {
        const float mass = body->GetMass();
        if (mass <= 0) return;
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) f->SetDensity(f->GetDensity() / mass);
        body->ResetMassData();
    };
    scaleToOneKilogram(_mainBody);

    b2BodyDef upperDef;
    upperDef.type = b2_dynamicBody;
    upperDef.position.Set(position.x * m, (position.y + r) * m);
    upperDef.fixedRotation = true;
    _upperBody = world->CreateBody(&upperDef);
    b2PolygonShape upperBox;
    const b2Vec2 upperPoints[4] = {b2Vec2(-q * m, 0), b2Vec2(q * m, 0), b2Vec2(q * m, b * m), b2Vec2(-q * m, b * m)};
    upperBox.Set(upperPoints, 4);
    b2FixtureDef upperFix;
    upperFix.shape = &upperBox;
    upperFix.friction = 0;
    upperFix.restitution = 0.1f;
    upperFix.density = 0.1f;
    upperFix.filter.categoryBits = upperCategory;
    upperFix.filter.maskBits = upperMask;
    _upperBody->CreateFixture(&upperFix);
    b2CircleShape head;
    head.m_radius = q * m;
    head.m_p.Set(0, (b + r) * m);
    b2FixtureDef headFix;
    headFix.shape = &head;
    headFix.friction = 0;
    headFix.restitution = 0.1f;
    headFix.density = 0.1f;
    // The head circle takes the lower-body filter although it sits on the upper body, so it passes
    // through the same fixtures as the feet do.
    headFix.filter.categoryBits = lowerCategory;
    headFix.filter.maskBits = lowerMask;
    _upperBody->CreateFixture(&headFix);
    scaleToOneKilogram(_upperBody);

    // The joint keeps the raw address of this float as its user data, so the float has to exist
    // before the joint is created and must live at least as long as the joint.
    _upperBodyLowering = std::make_shared<float>(0.0f);
    b2PrismaticJointDef jd;
    // With the upper body as body A and an upward axis, a positive translation means that the
    // upper body has sunk towards the main body. Both limits start at 0, which holds the two parts
    // rigidly until applyHeightRatio moves the limits.
    jd.Initialize(_upperBody, _mainBody, b2Vec2(position.x * m, position.y * m), b2Vec2(0, 1));
    jd.enableLimit = true;
    jd.lowerTranslation = 0;
    jd.upperTranslation = 0;
    jd.enableMotor = false;
    jd.collideConnected = false;
    jd.userData.pointer = reinterpret_cast<uintptr_t>(_upperBodyLowering.get());
    _heightJoint = static_cast<b2PrismaticJoint*>(world->CreateJoint(&jd));

    // Comes last because init places the layers with the base and height stored above.
    return init();
}

bool Humanoid::init() {
    if (!Actor::init()) return false;
    _idle = false;
    _footstepDone1 = _footstepDone2 = false;
    _rotationOffsetA = _upperBodyRotationFromRunning = _rotationOffsetC = _rotationOffsetD = _rotationOffsetE = 0;
    _sizeFactor = 1.0f;
    _heightBase = 70;
    // Each layer is an empty sprite that serves as a container at the body base. It can be null if
    // the frame is not found, which is why the layers are tested before use elsewhere.
    auto layer = [this](int z) {
        auto sprite = QMUtils::createSpriteFromFrame("empty.png");
        if (!sprite) return sprite;
        sprite->setAnchorPoint(gx::Vec2(0, 0));
        sprite->setPosition(0, _bodyBaseY);
        addChild(sprite.get(), z);
        return sprite;
    };
    _frontLayer = layer(2);
    _backLayer = layer(-10);
    _lightningLayer = layer(2);
    // As a child of the front layer the stun holder tilts with the torso; updateUpperBodyPose then
    // turns it back by half.
    if (_stunHolder && _frontLayer) {
        _frontLayer->addChild(_stunHolder.get(), 100);
        _stunHolder->setPosition(0, _bodyHeight + 25);
    }
    _postUpdateEnabled = true;
    return true;
}

// -------------------------------------------------------------- per frame

void Humanoid::update(float dt) {
    Actor::update(dt);
    if (!_postUpdateEnabled) return;
    const float f = frameFactor();
    if (_electrocuted) {
        electrocutionStep(f);
    } else if (_electrocutedAfter && !_electrocutionGreyApplied) {
        if (_lightningLayer) _lightningLayer->removeAllChildren();
        setFigureColor(gx::Color3B(150, 150, 150));
        _electrocutionGreyApplied = true;
    }
    // The back layer copies the tilt of the front layer, so parts behind and in front of the body
    // lean together.
    if (_backLayer && _frontLayer) _backLayer->setRotation(_frontLayer->getRotation());
    if (!_immobilized && !_harpooned) applyHeightRatio();
}

void Humanoid::electrocutionStep(float f) {
    // The frame factor counts sixtieths of a second, so a factor of 2 takes 0.033 s off the
    // timers. Three timers run independently for bolts, shaking and colour. Each is reset to its
    // full interval rather than topped up, so a long frame causes one refresh and not several.
    const float dt = f / 60.0f;
    _lightningTimer -= dt;
    if (_lightningTimer <= 0) {
        _lightningTimer = 0.033334f;
        if (_lightningLayer) {
            // The old bolts are removed before the new ones are drawn, so at most three are
            // visible at a time.
            _lightningLayer->removeAllChildren();
            const int n = int(randomIntBetween(1, 3));
            for (int i = 0; i < n; ++i) {
                const int frame = int(randomIntBetween(1, 5));
                auto bolt = QMUtils::createSpriteFromFrame("lighting_short_" + std::to_string(frame) + ".png");
                if (!bolt) continue;
                bolt->setAnchorPoint(gx::Vec2(0, 0.5f));
                bolt->setScaleX(0.2f + 0.8f * randomUnit());
                if (randomUnit() < 0.5f) bolt->setScaleY(-1);
                bolt->setPosition(0, randomUnit() * _bodyHeight);
                bolt->setRotation(360.0f * randomUnit());
                _lightningLayer->addChild(bolt.get());
            }
        }
    }
    _shakeTimer -= dt;
    if (_shakeTimer <= 0) {
        _shakeTimer = 0.16667f;
        // Ragdoll limbs are null until they exist and again after they are destroyed. Each one
        // present and dynamic gets a random push of up to 150 newtons along each axis.
        for (b2Body* body : {_ragdollShin1, _ragdollShin2, _ragdollForearm1, _ragdollForearm2}) {
            if (!body || body->GetType() != b2_dynamicBody) continue;
            body->ApplyForceToCenter(b2Vec2((2 * randomUnit() - 1) * 150, (2 * randomUnit() - 1) * 150), true);
        }
        if (_mainBody && _mainBody->GetType() != b2_staticBody) {
            // This replaces the velocity instead of adding to it, so sideways motion stops and the
            // body jerks upwards at 8.5 m/s on each shake.
            _mainBody->SetLinearVelocity(b2Vec2(0, 8.5f));
            _mainBody->SetAwake(true);
            const float angle = _mainBody->GetAngle();
            // Turns the body back towards upright once it tilts by more than 0.2 radians: an angle
            // of 0.3 gets a spin of -5, an angle of -0.3 gets +5.
            _mainBody->SetAngularVelocity(angle < -0.2f ? 5.0f : angle > 0.2f ? -5.0f : 0.0f);
        }
    }
    _flashTimer -= dt;
    if (_flashTimer <= 0) {
        _flashTimer = 0.083335f;
        setFigureColor(_flashToggle == 0 ? gx::Color3B(150, 255, 255) : gx::Color3B(116, 132, 255));
        _flashToggle = _flashToggle == 0 ? 1.0f : 0.0f;
    }
}

void Humanoid::applyHeightRatio() {
    // Figures other than the player skip the work while the current and target ratios are equal.
    // The player's joint is refreshed on each call.
    if (_actorKind != 1 && _currentHeightRatio == _targetHeightRatio) return;
    if (!_heightJoint || !_upperBody || !_mainBody) return;
    const float ratio = _currentHeightRatio;
    _heightOffsetY = _heightBase * ratio - _heightBase;
    // Converts the lost height from points to metres. With a base of 70 and a ratio of 0.8 the
    // offset is 56 - 70 = -14 points, and the upper body sinks by 14 / 32 = 0.4375 m.
    const float a = (_heightBase - _heightBase * ratio) / 32.0f;
    // A lowered joint gets 1/64 m of play, so 0.4375 gives limits of 0.4375 and 0.453125. Near
    // full height both limits are equal and the joint is rigid.
    _heightJoint->SetLimits(a, std::fabs(a) < 0.1f ? a : a + 1.0f / 64.0f);
    // Puts the upper body at its new height at once instead of leaving the solver to drag it
    // there. Transforms cannot be set during a world step, so in that case only the limits change.
    if (_world && !_world->IsLocked())
        _upperBody->SetTransform(
            b2Vec2(_mainBody->GetPosition().x, _mainBody->GetPosition().y - _heightJoint->GetLowerLimit()),
            _upperBody->GetAngle());
    // The joint's user data points at this float, so whoever reads it through the joint sees the
    // current lowering in metres.
    if (_upperBodyLowering) *_upperBodyLowering = a;
}

void Humanoid::updateUpperBodyPose() {
    // The wobble follows the stun timer and swings up to 15 degrees each way; with the timer at 0
    // it vanishes.
    _upperBodyWobble = std::sin(_stunTimer * 0.08f) * 15.0f;
    if (!_frontLayer) return;
    _frontLayer->setScaleY(1.0f - _upperBodyScaleOffset);
    // Each source of lean keeps its own field and only the sum is limited, so one source can fade
    // without disturbing the others. A sum of 40 is shown as 25, and the stun holder then gets
    // -12.5, which leaves it at half the tilt of the torso.
    float t = _rotationOffsetA + _rotationOffsetB + _upperBodyRotationFromRunning + _rotationOffsetC +
              _rotationOffsetD + _upperBodyWobble + _rotationOffsetE + _rotationOffsetF +
              _upperBodyRotationFromMeleeAttack + _rotationOffsetG;
    t = std::max(-25.0f, std::min(25.0f, t));
    _frontLayer->setRotation(t);
    if (_stunHolder) _stunHolder->setRotation(-0.5f * t);
}

void Humanoid::resetUpperBodyOffsets() {
    // _rotationOffsetA is not cleared and the wobble is worked out again from the stun timer, so
    // the torso can still lean after this call.
    _rotationOffsetB = _upperBodyRotationFromRunning = _rotationOffsetC = _rotationOffsetD = _rotationOffsetE =
        _rotationOffsetF = _upperBodyRotationFromMeleeAttack = _rotationOffsetG = 0;
    if (_torsoSprite) _torsoSprite->setPosition(_torsoRestPosition);
    updateUpperBodyPose();
    _legOffsetYFromLanding = 0;
}

// ------------------------------------------------------------- running

void Humanoid::runWithVelocity(float v) {
    // The method first filters the requested velocity, then takes the standing or the running
    // branch, and finally hands the foot and hand points to the IK chains. The early return leaves
    // all running state as it was.
    if (_dead || _harpooned || _immobilized) return;
    const float f = frameFactor();
    _wantedVelocityX = v;
    // The counter restarts on a stop, on a start from rest and on a change of direction.
    if (v == 0 || _lastVelocityInput == 0 || (v > 0) != (_lastVelocityInput > 0))
        _sameDirectionTime = 0;
    else
        _sameDirectionTime += f;
    // Figures other than the player must keep one direction for 4 frame units before they move,
    // which hides quick flips of direction. At a frame factor of 1, switching from 5 to -5 gives a
    // wanted velocity of 0 for that call and the next three.
    if (_actorKind != 1 && _sameDirectionTime < 4) _wantedVelocityX = 0;
    _lastVelocityInput = v;

    if (!_handsAnimated)
        for (const auto& arm : {_armIK1, _armIK2})
            if (arm) arm->smoothingRatio = _armIKSpeed;

    // With _moveIntent set the running branch is taken even at low speed. The running lean fades
    // by 30 percent per call here, while the rest of the change to standing happens once, guarded
    // by _idle.
    if (std::fabs(_wantedVelocityX) < 1 && !_moveIntent) {
        _upperBodyRotationFromRunning *= 0.7f;
        if (!_idle) {
            runAction(tween(0.1f, "spriteOffsetYFromRunning", _spriteOffsetYFromRunning, 0));
            for (const auto& leg : {_legIK1, _legIK2})
                if (leg) leg->tweenSmoothingRatio(0.2f, 0.2f);
            // The feet must be cleared before moveFeetToStanding, since stopping all actions
            // afterwards would also remove the moves it starts.
            for (const auto& foot : {_footPoint1, _footPoint2})
                if (foot) foot->stopAllActions();
            moveFeetToStanding();
            if (_handsAnimated && _handPoint1 && _handPoint2) {
                for (const auto& hand : {_handPoint1, _handPoint2}) {
                    hand->stopAllActions();
                    hand->runAction(gx::MoveTo::create(0.2f, gx::Vec2(3, -5)));
                }
            }
            _idle = true;
        }
    } else {
        // On the change from standing to running, leftover foot moves are dropped so they cannot
        // pull against the path. The feet start half a cycle apart, which makes them alternate.
        if (_idle) {
            for (const auto& foot : {_footPoint1, _footPoint2})
                if (foot) foot->stopAllActions();
            for (const auto& leg : {_legIK1, _legIK2})
                if (leg) leg->tweenSmoothingRatio(0.8f, 0.2f);
            if (_footPoint1) _footPoint1->phase = 0;
            if (_footPoint2) _footPoint2->phase = 0.5f;
            _idle = false;
        }
        _wantedVelocityX = std::max(-10.0f, std::min(10.0f, _wantedVelocityX));
        const float w = _wantedVelocityX;
        // A speed factor of 0 would divide by zero: the stride is then full.
        const float a = _speedFactor != 0 ? std::min(std::fabs(w / _speedFactor) + 0.1f, 1.0f) : 1.0f;
        // A landing still in progress shortens the stride, down to half at full bend. With a
        // stride scale of 1, a leg factor of 20 and a landing offset of 10 the result is 10 / 20 *
        // 0.5 + 0.5 = 0.75.
        float g = a;
        if (_legOffsetYFromLanding > 0 && _legFactor != 0)
            g = a * ((_legFactor - _legOffsetYFromLanding) / _legFactor * 0.5f + 0.5f);
        for (const auto& foot : {_footPoint1, _footPoint2})
            if (foot) foot->pathScale = g;
        // The stride divides the velocity to give the cycle progress per frame unit. At velocity 5
        // and stride 200 that is 0.025, so a full cycle takes 40 units when _speedFactorB is 1. A
        // larger stride means slower legs at the same speed.
        float stride = 200;
        if (_bodyType == 2) stride = _altGait ? 200 : 250;
        if (_bodyType == 9) stride = 190;
        if (_bodyType == 10) stride = 210;
        float c = std::fabs(w / stride);
        // Moving against the facing direction makes the progress negative, so the walk cycle plays
        // backwards.
        if ((w > 0) != _facingRight && w != 0) c = -c;
        if (_inWater && _levelHasWater && !_fullSpeedInWater) c *= 0.7f;
        for (const auto& foot : {_footPoint1, _footPoint2})
            if (foot) foot->advance(f * c * _speedFactorB);
        // Has to follow the advance above, because it looks at the new foot phases.
        footsteps();
        if (_handsAnimated && _handPoint1 && _handPoint2)
            for (const auto& hand : {_handPoint1, _handPoint2}) {
                hand->pathScale = a;
                hand->advance(f * c);
            }
        if (_armPoint1 && _armPoint2)
            for (const auto& arm : {_armPoint1, _armPoint2}) {
                arm->pathScale = a;
                arm->advance(f * c);
            }
        runCycle(a, c);
    }

    // Also runs while standing, since the legs must follow the feet as they move back to their
    // resting points.
    updateLegIK();
    if (_handsAnimated && !_inJump && _handPoint1 && _handPoint2) {
        if (_armIK1) _armIK1->_target = _handPoint1->getPosition();
        if (_armIK2) _armIK2->_target = _handPoint2->getPosition();
    }
}

void Humanoid::footsteps() {
    // A foot leaves one print per pass through the middle of its cycle. The window spans several
    // frames at normal speed, so the flag blocks repeats and is cleared once the phase is outside
    // it.
    auto one = [this](const std::shared_ptr<AnimationPoint>& foot, bool& done) {
        if (!foot) return;
        const bool inWindow = foot->phase > 0.45f && foot->phase < 0.55f;
        if (!inWindow) {
            done = false;
            return;
        }
        // In the air the flag stays unset, so a foot that touches down while still inside the
        // window leaves its print then.
        if (done || !isTouchingGround()) return;
        if (auto holder = FrontGraphicsHolder::getInstance()) {
            // The body position is in metres, so it is scaled by 32 and moved to 3 points above
            // the feet line. A body at 10 m with feet at -19 gives 320 - 19 + 3 = 304.
            const float y = _mainBody ? _mainBody->GetPosition().y * 32 + _feetY + 3 : getPositionY();
            holder->addFootstep(gx::Vec2(getPositionX(), y), _bodyType, _groundMaterial);
        }
        done = true;
    };
    one(_footPoint1, _footstepDone1);
    one(_footPoint2, _footstepDone2);
}

// Derives the bounce and lean from the phase of the first foot. The absolute sine peaks at phases
// 0.25 and 0.75, giving one bounce per step, and the lean swings twice per cycle. In the default
// case with a scale of 1, phase 0.125 gives a bounce of about 3.5 and a lean of 2.
void Humanoid::runCycle(float a, float) {
    const float t = _footPoint1 ? _footPoint1->phase : 0;
    const float vx = _mainBody ? _mainBody->GetLinearVelocity().x : 0;
    const float pi2 = float(2 * M_PI), pi4 = float(4 * M_PI);
    switch (_bodyType) {
    case 9:
        _spriteOffsetYFromRunning = 5.5f * a * std::fabs(std::sin(pi2 * t));
        _upperBodyRotationFromRunning = 4 * a * std::sin(pi4 * t) + std::fabs(vx);
        return;
    case 10:
        _spriteOffsetYFromRunning = 4 * a * std::fabs(std::sin(pi2 * t));
        _upperBodyRotationFromRunning = 2 * a * std::sin(pi4 * t) - std::fabs(vx);
        return;
    case 12:
    case 42:
        _spriteOffsetYFromRunning = 5 * a * std::fabs(std::sin(pi2 * t));
        _upperBodyRotationFromRunning = _altGait ? 4 * a * std::sin(pi4 * t) - 7 : 5 * a * std::sin(pi4 * t) + 10;
        return;
    case 41:
        // Replaces the scale for the bounce and lean only; the foot paths were scaled before this
        // method was called.
        if (_inWater) a = 0.5f;
        break;
    default:
        if (_waterGaitNode && _inWater) a = 0.3f;
        break;
    }
    _spriteOffsetYFromRunning = 5 * a * std::fabs(std::sin(pi2 * t));
    _upperBodyRotationFromRunning = 2 * a * std::sin(pi4 * t);
}

void Humanoid::moveFeetToStanding() {
    // The mask 0x0240 covers the jump and return moves of the feet. The new moves carry no tag, so
    // the tag-based stop methods do not cancel them.
    stopActionsWithTags(0x0240);
    if (_footPoint1) _footPoint1->runAction(gx::MoveTo::create(0.15f, _standingPoint1));
    if (_footPoint2) _footPoint2->runAction(gx::MoveTo::create(0.15f, _standingPoint2));
}

void Humanoid::returnFeetToRest() {
    stopActionsWithTags(0x0240);
    for (const auto& foot : {_footPoint1, _footPoint2})
        if (foot) foot->runAction(gx::MoveTo::create(0.15f, foot->basePosition));
}

void Humanoid::resetFeetPosition() {
    // Old return moves are stopped before the new ones start, because they share a tag and the
    // reverse order would cancel the new ones. The tag also lets a jump, landing or kick take over
    // the feet.
    stopActionsWithTags(0x0240);
    auto move = [](const std::shared_ptr<AnimationPoint>& foot, const gx::Vec2& to) {
        if (!foot) return;
        auto* action = gx::MoveTo::create(0.15f, to);
        action->setTag(kTagFeetReturn);
        foot->runAction(action);
    };
    if (_bodyType == 10) {
        move(_footPoint1, gx::Vec2(-10, -33));
        move(_footPoint2, gx::Vec2(5, -32));
    } else if (_bodyType == 9) {
        if (_footPoint1) move(_footPoint1, _footPoint1->basePosition + gx::Vec2(0, 2));
        if (_footPoint2) move(_footPoint2, _footPoint2->basePosition + gx::Vec2(0, 2));
    } else {
        move(_footPoint1, gx::Vec2(-10, -38));
        move(_footPoint2, gx::Vec2(5, -37));
    }
}

void Humanoid::updateLegIK() {
    if (_dead || _harpooned || _immobilized) return;
    // Raising the foot targets towards the hip makes the IK bend the knees. A foot at -40 with a
    // landing offset of 20 is aimed at -20.
    const gx::Vec2 bend(0, _legOffsetYFromLanding + _legCrouchOffset);
    if (_legIK1 && _footPoint1) _legIK1->_target = _footPoint1->getPosition() + bend;
    if (_legIK2 && _footPoint2) _legIK2->_target = _footPoint2->getPosition() + bend;
    if (!_footSprite1) return;
    auto pose = [this](const std::shared_ptr<gx::Sprite>& foot, const std::shared_ptr<gx::Sprite>& shin) {
        if (!foot) return;
        float r = foot->getRotation();
        const float s = shin ? shin->getRotation() : 0;
        // While landing, the foot turns half of the way per call towards 90 degrees minus the shin
        // angle: with the shin at 30 and the foot at 0 it moves to 30. After 0.4 s in the air it
        // blends towards the same angle over one more second. Otherwise its rotation halves with
        // each call.
        if (_legOffsetYFromLanding > 0) {
            r += (90 - s - r) * 0.5f;
        } else if (_inJump && _airTime > 0.4f) {
            const float u = std::min(_airTime - 0.4f, 1.0f);
            r = (1 - u) * r + u * (90 - s);
        } else {
            r -= r * 0.5f;
        }
        foot->setRotation(r);
    };
    pose(_footSprite1, _shinSprite1);
    pose(_footSprite2, _shinSprite2);
}

void Humanoid::lowerArms() {
    if (!_handsAnimated || _dead) return;
    if (_armIK1) _armIK1->_target = gx::Vec2(0, -4);
    if (_armIK2) _armIK2->_target = gx::Vec2(0, -4);
}

void Humanoid::disableLimbIK() {
    // After death neither this method nor enableLimbIK has any effect, so the chains keep the
    // frozen state they had.
    if (_dead) return;
    for (const auto& chain : {_armIK1, _armIK2, _legIK1, _legIK2})
        if (chain) chain->_frozen = true;
}

void Humanoid::enableLimbIK() {
    if (_dead) return;
    for (const auto& chain : {_armIK1, _armIK2, _legIK1, _legIK2})
        if (chain) chain->_frozen = false;
}

// ----------------------------------------------------------- tags, tweens

void Humanoid::stopActionsWithTags(int mask) {
    // Walks through the mask bit by bit and removes each tag from the node it runs on: foot tags
    // from both foot points, the others from the actor. A foot tag missing from kFootTags would be
    // looked for on the wrong node and never stopped.
    gx::ActionManager* manager = getActionManager();
    if (!manager) return;
    for (int bit = 0; bit < 16; ++bit) {
        const int tag = 1 << bit;
        if (!(mask & tag)) continue;
        if (tag & kFootTags) {
            for (const auto& foot : {_footPoint1, _footPoint2})
                if (foot) manager->removeAllActionsByTag(tag, foot.get());
        } else {
            manager->removeAllActionsByTag(tag, this);
        }
    }
}

void Humanoid::stopActionsExceptTags(int mask) {
    gx::ActionManager* manager = getActionManager();
    if (!manager) return;
    for (int bit = 0; bit < 16; ++bit) {
        const int tag = 1 << bit;
        if (mask & tag) continue;
        // Unlike stopActionsWithTags, this clears each unlisted tag from the actor and from both
        // feet, so it does not depend on kFootTags. Untagged moves on the feet survive it.
        manager->removeAllActionsByTag(tag, this);
        for (const auto& foot : {_footPoint1, _footPoint2})
            if (foot) manager->removeAllActionsByTag(tag, foot.get());
    }
    // Untagged actions carry the engine's invalid tag.
    manager->removeAllActionsByTag(gx::Action::INVALID_TAG, this);
}

void Humanoid::updateTweenAction(float value, const std::string& key) {
    if (key == "spriteOffsetYFromRunning")
        _spriteOffsetYFromRunning = value;
    else if (key == "currentHeightRatio")
        _currentHeightRatio = value;
    else if (key == "spriteOffsetYFromJumpingAndLanding")
        _spriteOffsetYFromJumpingAndLanding = value;
    else if (key == "upperBodyScaleOffset")
        _upperBodyScaleOffset = value;
    else if (key == "upperBodyRotationFromMeleeAttack")
        _upperBodyRotationFromMeleeAttack = value;
    else if (key == "legOffsetYFromLanding")
        _legOffsetYFromLanding = value;
}

// ------------------------------------------------------ jumps and landing

void Humanoid::jump() {
    jumpImpulse(false);
    // Stops the landing, the foot return and an earlier jump. Stopping an action leaves its last
    // value in place, so the landing bend is cleared by hand on the next line.
    stopActionsWithTags(0x13C0);
    _legOffsetYFromLanding = 0;

    // Each foot has a tucked pose (a) and a pose for coming down (b). It takes d1 seconds to tuck,
    // waits dl and extends in d2, so the default is 0.1 + 0.3 + 0.3 = 0.7 s.
    gx::Vec2 f1a(-15, -16), f1b(-10, -33), f2a(0, -18), f2b(5, -32);
    float d1 = 0.1f, d2 = 0.3f, dl = 0.3f, s = 0.15f;
    if (_bodyType == 9) {
        const float vx = _mainBody ? _mainBody->GetLinearVelocity().x : 0;
        // Type 9 uses a flatter, quicker tuck above 100 points per second, which is 3.125 m/s. The
        // first foot then goes to its base plus (-6, 9) instead of (-5, 12), in 0.25 s instead of
        // 0.35 s.
        const float e = std::fabs(vx * 32) > 100 ? 1.0f : 0.0f;
        const gx::Vec2 b1 = _footPoint1 ? _footPoint1->basePosition : gx::Vec2();
        const gx::Vec2 b2 = _footPoint2 ? _footPoint2->basePosition : gx::Vec2();
        f1a = gx::Vec2(b1.x - 5 - e, b1.y + 12 - 3 * e);
        f1b = gx::Vec2(b1.x - 1, b1.y + 2);
        f2a = gx::Vec2(b2.x + 5 - 4 * e, b2.y + 12 - 3 * e);
        f2b = gx::Vec2(b2.x - 1, b2.y + 2);
        d1 = 0.35f - 0.1f * e;
        d2 = 0.45f;
        dl = 0;
        s = 0.1f;
    } else if (_bodyType == 10) {
        f1a = gx::Vec2(-26, -10), f1b = gx::Vec2(-10, -33), f2a = gx::Vec2(8, -16), f2b = gx::Vec2(5, -32);
    } else if (_bodyType == 37) {
        f1a = gx::Vec2(-10, -20), f1b = gx::Vec2(10, -30), f2a = gx::Vec2(0, -18), f2b = gx::Vec2(5, -32);
    } else if (_bodyType >= 42 && _bodyType <= 56) {
        f1a = gx::Vec2(-30, -32), f1b = gx::Vec2(-20, -66), f2a = gx::Vec2(0, -36), f2b = gx::Vec2(10, -64);
    }
    auto feet = [&](const std::shared_ptr<AnimationPoint>& foot, const gx::Vec2& a, const gx::Vec2& b) {
        if (!foot) return;
        auto* seq = gx::Sequence::create(gx::EaseSineOut::create(gx::MoveTo::create(d1, a)), gx::DelayTime::create(dl),
                                         gx::EaseSineInOut::create(gx::MoveTo::create(d2, b)), nullptr);
        seq->setTag(kTagJumpFeet);
        foot->runAction(seq);
    };
    feet(_footPoint1, f1a, f1b);
    feet(_footPoint2, f2a, f2b);

    // Holds the offset at 0. Without it, a landing cut short by this jump would leave the sprite
    // at whatever depth it had reached.
    auto* hold =
        gx::Sequence::create(tween(0.1f, "spriteOffsetYFromJumpingAndLanding", 0, 0), gx::DelayTime::create(0.05f),
                             tween(0.2f, "spriteOffsetYFromJumpingAndLanding", 0, 0), nullptr);
    hold->setTag(kTagJumpSprite);
    runAction(hold);
    auto* running = tween(0.1f, "spriteOffsetYFromRunning", _spriteOffsetYFromRunning, 0);
    running->setTag(kTagJumpRunning);
    runAction(running);
    // Squeezes the torso and releases it again: an offset of 0.15 makes updateUpperBodyPose scale
    // the front layer to 0.85. It shares its tag with the hold above, so one mask bit stops both.
    auto* squash =
        gx::Sequence::create(gx::EaseSineInOut::create(tween(0.3f, "upperBodyScaleOffset", _upperBodyScaleOffset, s)),
                             gx::EaseSineInOut::create(tween(0.3f, "upperBodyScaleOffset", s, 0)), nullptr);
    squash->setTag(kTagJumpSprite);
    runAction(squash);
}

void Humanoid::landed(float impact) {
    // A kick in progress owns the feet, so a landing during it leaves no print and starts no bend.
    if (_dead || _harpooned || _immobilized || _meleeAttacking) return;
    if (auto holder = FrontGraphicsHolder::getInstance()) {
        const float y = _mainBody ? _mainBody->GetPosition().y * 32 + _feetY + 3 : getPositionY();
        holder->addLandingFootsteps(gx::Vec2(getPositionX(), y), _bodyType, _groundMaterial);
    }
    stopActionsWithTags(0x1AC0);
    // The leg factor is the bend at full impact and is kept in a field because runWithVelocity
    // compares the remaining offset with it to shorten the stride.
    _legFactor = 20;
    float c = 10, down = 0.07f, back = 0.2f;
    std::vector<gx::FiniteTimeAction*> parts;
    if (_bodyType == 10 || _bodyType == 9) {
        _legFactor = std::fabs(_lastVelocityInput) > 0.5f ? 7.0f : 9.0f;
        if (_bodyType == 9) {
            c = 8, down = 0.04f, back = 0.23f;
            parts.push_back(
                gx::Sequence::create(tween(0.2f, "upperBodyScaleOffset", _upperBodyScaleOffset, impact * 0.1f),
                                     tween(0.1f, "upperBodyScaleOffset", impact * 0.1f, 0), nullptr));
        }
    }
    // The body dips quickly and recovers slowly, with the leg bend on the same timing so the feet
    // seem planted. By default an impact of 0.5 lowers the sprite by 5 points and bends the legs
    // by 10, in 0.07 s down and 0.2 s back.
    parts.push_back(gx::Sequence::create(tween(down, "spriteOffsetYFromJumpingAndLanding", 0, -c * impact),
                                         tween(back, "spriteOffsetYFromJumpingAndLanding", -c * impact, 0), nullptr));
    parts.push_back(gx::Sequence::create(tween(down, "legOffsetYFromLanding", 0, _legFactor * impact),
                                         tween(back, "legOffsetYFromLanding", _legFactor * impact, 0), nullptr));
    // One tag covers the whole group, so a jump or another landing stops all its parts together.
    auto* together = gx::Spawn::create(parts);
    together->setTag(kTagLanding);
    runAction(together);
    moveFeetToStanding();
}

// ------------------------------------------------------------------ melee

void Humanoid::performMeleeAttack(int strength) {
    if (_meleeAttacking) return;
    // Blocks a second kick and the landing animation until meleeAttackFinished clears it, either
    // from the last step of the kick or through meleeAttackInterrupted.
    _meleeAttacking = true;
    stopActionsWithTags(0x2E40);
    _legOffsetYFromLanding = 0;
    auto* rotation =
        gx::Sequence::create(gx::DelayTime::create(0.1f), tween(0.2f, "upperBodyRotationFromMeleeAttack", 0, -20),
                             tween(0.2f, "upperBodyRotationFromMeleeAttack", -20, 0), nullptr);
    rotation->setTag(kTagMeleeRotation);
    runAction(rotation);
    if (_footPoint1) {
        // Moving to the same point three times pins the supporting foot for 0.5 s, as long as the
        // torso rotation lasts.
        auto* stay = gx::Sequence::create(gx::MoveTo::create(0.1f, gx::Vec2(-13, -40)),
                                          gx::MoveTo::create(0.2f, gx::Vec2(-13, -40)),
                                          gx::MoveTo::create(0.2f, gx::Vec2(-13, -40)), nullptr);
        stay->setTag(kTagMeleeFeet);
        _footPoint1->runAction(stay);
    }
    if (_footPoint2) {
        // The hit is tested once, 0.15 s in, when the foot is fully stretched; the attack ends at
        // 0.45 s when the foot is back down.
        auto* kick = gx::Sequence::create(gx::MoveTo::create(0.1f, gx::Vec2(5, -20)),
                                          gx::MoveTo::create(0.05f, gx::Vec2(50, -10)),
                                          gx::CallFunc::create([this, strength] { meleeHitTest(strength); }),
                                          gx::MoveTo::create(0.3f, gx::Vec2(3, -40)),
                                          gx::CallFunc::create([this] { meleeAttackFinished(); }), nullptr);
        kick->setTag(kTagMeleeFeet);
        _footPoint2->runAction(kick);
    }
}

void Humanoid::meleeHitTest(int strength) {
    if (!_mainBody || !_world) return;
    const b2Vec2 p = _mainBody->GetPosition();
    b2AABB box;
    // At 32 points per metre the box reaches 35 points ahead, 35 down and 15 up. For a body at
    // (10, 5) facing right it covers x from 10 to 11.09375 and y from 3.90625 to 5.46875.
    box.lowerBound = b2Vec2(_facingRight ? p.x : p.x - 1.09375f, p.y - 1.09375f);
    box.upperBound = b2Vec2(_facingRight ? p.x + 1.09375f : p.x, p.y + 0.46875f);
    QueryCallback query(shared_from_this(), gx::Vec2(p.x, p.y));
    _world->QueryAABB(&query, box);
    if (!query.fixture) return;
    // Relies on body user data being stored as a gx::Node pointer. The dynamic cast then yields
    // null for nodes that are not body parts, such as scenery, and the kick has no effect on them.
    auto* part =
        dynamic_cast<ActorBodyPart*>(reinterpret_cast<gx::Node*>(query.fixture->GetBody()->GetUserData().pointer));
    auto victim = part ? part->getActor() : nullptr;
    if (!victim || !isEnemyOf(victim)) return;
    victim->meleeHitReceived(_facingRight, strength);
    if (auto holder = FrontGraphicsHolder::getInstance())
        holder->addPlayerHitAnimationToPosition(victim->getPosition(), victim);
}

void Humanoid::meleeHitReceived(bool pushRight, int) {
    // A further hit restarts the 1.2 s wait, so _moveIntent returns only after the figure has gone
    // that long without being hit.
    unschedule("melee_delayed_recovery");
    scheduleOnce([this](float) { _moveIntent = true; }, 1.2f, "melee_delayed_recovery");
    _moveIntent = false;
    addVelocity(pushRight ? 15.0f : -15.0f, 1.5f);
    if (_meleeInterruptible) meleeAttackInterrupted();
}

void Humanoid::meleeAttackInterrupted() {
    // Stopping the kick also drops its remaining callbacks, including the one that ends the
    // attack, so the rotation is reset and the attack is finished by hand here.
    stopActionsWithTags(0x2400);
    _upperBodyRotationFromMeleeAttack = 0;
    meleeAttackFinished();
}

void Humanoid::meleeAttackFinished() {
    _meleeAttacking = false;
}
void Humanoid::harpoonBlockedByHead() {}
void Humanoid::headBlockCounted() {}
void Humanoid::attachHealthBar() {}

// ----------------------------------------------------------- mass, friction

void Humanoid::setBodyMass(float mass) {
    // Each body takes half of the mass, so 3 gives 1.5 each, while centre and inertia keep the
    // values just read. This overrides the 1 kg set in initWithWorld, and a later ResetMassData
    // would bring the density-based mass back.
    for (b2Body* body : {_upperBody, _mainBody}) {
        if (!body) continue;
        b2MassData data;
        body->GetMassData(&data);
        data.mass = mass * 0.5f;
        body->SetMassData(&data);
    }
}

void Humanoid::updateFootFriction(float moving) {
    if (!_footFixture || !_mainBody) return;
    _footFixture->SetFriction(moving > 0 ? 0.0f : _footFriction);
    // A Box2D contact stores its mixed friction when it is created, so without this loop the
    // ground already underfoot would keep the old value.
    for (b2ContactEdge* edge = _mainBody->GetContactList(); edge; edge = edge->next)
        if (edge->contact) edge->contact->ResetFriction();
}

// ------------------------------------------------------------- hole poses

float Humanoid::holeDepth() const {
    // The shallow depth of 10 applies only to a figure that is not large, at a place that forbids
    // jumping.
    if (!_escapePlace || _escapePlace->jumpAllowed) return 50;
    return _largeBody ? 50 : 10;
}

void Humanoid::updateSinkingPose(float p, float) {
    if (_dead || _harpooned || _immobilized) return;
    const float s = holeDepth();
    // Rises until 0.3, holds until 0.4, then drops 200 points. With a depth of 50 and feet at -19
    // the height is 44 at 0.15, 69 during the hold, -31 at 0.7 and -131 at 1.
    float y = p < 0.3f ? s * (p / 0.3f) - _feetY : s - _feetY;
    if (p >= 0.4f) y -= (p - 0.4f) / 0.6f * 200.0f;
    if (_frontLayer) _frontLayer->setRotation(0);
    const gx::Vec2 target = (_escapePlace ? _escapePlace->spawnPosition : gx::Vec2()) + gx::Vec2(0, y);
    if (_armIK1) {
        _armIK1->smoothingRatio = 0.3f;
        _armIK1->_target = gx::Vec2(-5, 50);
    }
    if (_armIK2) {
        _armIK2->smoothingRatio = 0.3f;
        _armIK2->_target = gx::Vec2(5, 50);
    }
    // Covers a fifth of the remaining distance per call, so the figure trails the target smoothly:
    // from 100 points away it moves 20, then 16.
    moveBodiesToPosition(getPosition() + (target - getPosition()) * 0.2f);
}

void Humanoid::placeInSpawnHole(bool immediately, float progress) {
    if (_dead || _harpooned || _immobilized) return;
    const float s = holeDepth();
    // Runs the curve backwards in time, so progress 0 is the deepest point. With a depth of 50 and
    // feet at -19 the height is -131 at 0, reaches 69 at 0.65, holds until 0.8 and settles at 19,
    // which puts the feet level with the hole position.
    const float b = 1.0f - progress;
    float l = b < 0.2f ? s * (b / 0.2f) - _feetY : s - _feetY;
    if (b >= 0.35f) l -= (b - 0.35f) / 0.65f * 200.0f;
    if (_frontLayer) _frontLayer->setRotation(0);
    const gx::Vec2 target = _holePosition + gx::Vec2(0, l);
    if (immediately) setPositionWithBodies(target);
    moveBodiesToPosition(getPosition() + (target - getPosition()) * (immediately ? 1.0f : 0.2f));
}

void Humanoid::updateRisingPose(float progress, float) {
    placeInSpawnHole(false, progress);
}

float Humanoid::riseProgressForDepth(float d) {
    const float s = holeDepth();
    // Inverts the climbing part of placeInSpawnHole. With a depth of 50 and feet at -19, a height
    // of -31 gives 1 - (100 * 0.65 / 200 + 0.35) = 0.325. It holds only for heights on that climb,
    // and the result is not clamped.
    return 1.0f - ((s - d - _feetY) * 0.65f / 200.0f + 0.35f);
}

// ------------------------------------------------------------------ misc

void Humanoid::electrocuted() {
    // Cleared so that update can apply the grey again when this shock ends.
    _electrocutionGreyApplied = false;
    Actor::electrocuted();
}

bool Humanoid::countsAsBodyNode(gx::Node* node) {
    // The lightning layer holds only short-lived bolts, so it alone is not counted as part of the
    // body.
    return node != _lightningLayer.get();
}

void Humanoid::haltAll() {
    Actor::haltAll();
    // Otherwise the pending timer would switch _moveIntent back on after the figure has been
    // halted.
    unschedule("melee_delayed_recovery");
}

std::vector<gx::Vec2> Humanoid::probePoints() {
    return {gx::Vec2(0, 0), gx::Vec2(0, _lowerBodyOffsetY), gx::Vec2(0, _headshotLineY)};
}

void Humanoid::bodyDestroyed(b2Body* body) {
    // Read before the base call, so the answer still holds if that call clears _mainBody.
    const bool wasMain = body && body == _mainBody;
    Actor::bodyDestroyed(body);
    if (!body) return;
    // Box2D frees a body's fixtures along with it, so this pointer must not outlive the main body.
    if (wasMain) _footFixture = nullptr;
    if (_upperBody == body) _upperBody = nullptr;
    // electrocutionStep pushes some of these limbs whenever they are not null, so a stale pointer
    // here would be used after its body is gone.
    for (b2Body** limb : {&_ragdollHead, &_ragdollThigh1, &_ragdollThigh2, &_ragdollShin1, &_ragdollShin2,
                          &_ragdollUpperArm1, &_ragdollForearm1, &_ragdollUpperArm2, &_ragdollForearm2})
        if (*limb == body) *limb = nullptr;
}

void Humanoid::jointDestroyed(b2Joint* joint) {
    Actor::jointDestroyed(joint);
    // Box2D also destroys a joint when either of its bodies goes. With the pointer cleared,
    // applyHeightRatio returns early.
    if (joint && joint == _heightJoint) _heightJoint = nullptr;
}
