/*
 * Builds an obstacle from tables of hulls and offsets chosen by kind, then keeps its pictures in
 * step with its Box2D bodies. Set-up picks the pictures, places the node, makes the kinematic body
 * from that place and then, for kind 3, hangs the container from it; each step reads what the one
 * before it left. Afterwards a tween feeds a phase between 0 and 1, and `update` turns it into a
 * height for the body. The bodies own the positions and the pictures copy them, while the
 * destruction callbacks clear the raw pointers that everything else tests.
 */
#include "game/world/level/CustomObstacle.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "game/core/shell/GameUtils.h"
#include "game/core/shell/QMUtils.h"
#include "game/world/stage/FrontGraphicsHolder.h"
#include "game/world/level/LevelFixtureData.h"
#include "game/world/level/PhysicsUtils.h"

#include <box2d/box2d.h>

#include <cmath>
#include <initializer_list>
#include <vector>

namespace {

// One hull polygon: its material and its corners in metres, relative to the
// body.
struct Hull {
    int material;
    std::vector<b2Vec2> points;
};

// The tables are built once and handed out by reference. Box2D polygons must be convex, so a shape
// with notches, such as the water tower on its legs, is split into several hulls. A kind outside 0
// to 6 gets the empty list, which leaves its body without fixtures.
const std::vector<Hull>& hullsOfKind(int kind) {
    static const std::vector<Hull> none;
    static const std::vector<Hull> kinds[] = {
        // 0: a wide billboard.
        {{4, {{-7.6f, -3.4f}, {7.6f, -3.4f}, {7.6f, 3.6f}, {-7.6f, 3.6f}}}},
        // 1: a small billboard on a stone weight.
        {{4, {{-3.8f, 0.0f}, {3.8f, 0.0f}, {3.8f, 1.6f}, {-3.8f, 1.6f}}},
         {3, {{-1.2f, -1.6f}, {1.2f, -1.6f}, {1.6f, 0.0f}, {-1.6f, 0.0f}}},
         {4, {{-0.4f, 1.6f}, {0.4f, 1.6f}, {0.0f, 1.7f}}}},
        // 2: the water tower: tank, roof and two legs (the right one nearer the
        // middle, where the ladder is).
        {{4, {{-3.6f, 0.2f}, {3.6f, 0.2f}, {3.6f, 3.6f}, {-3.6f, 3.6f}}},
         {4, {{-3.8f, 3.6f}, {3.8f, 3.6f}, {0.0f, 3.9f}}},
         {4, {{-3.0f, -3.8f}, {-2.4f, -3.8f}, {-2.4f, 0.2f}, {-3.0f, 0.2f}}},
         {4, {{2.0f, -3.8f}, {2.6f, -3.8f}, {2.6f, 0.2f}, {2.0f, 0.2f}}}},
        // 3: the chain ball and the plate the container hangs from.
        {{4,
          {{0.9f, 0.0f},
           {0.636f, 0.636f},
           {0.0f, 0.9f},
           {-0.636f, 0.636f},
           {-0.9f, 0.0f},
           {-0.636f, -0.636f},
           {0.0f, -0.9f},
           {0.636f, -0.636f}}},
         {4, {{-2.9f, -1.1f}, {2.9f, -1.1f}, {2.9f, -0.8f}, {-2.9f, -0.8f}}}},
        // 4: the fan boat: hull, deck, cabin, cabin roof, fan mount, bow,
        // stern rail.
        {{4, {{-8.0f, -3.2f}, {7.0f, -3.2f}, {8.4f, -1.6f}, {-8.4f, -1.6f}}},
         {4, {{-8.4f, -1.6f}, {8.4f, -1.6f}, {8.4f, -1.0f}, {-8.4f, -1.0f}}},
         {4, {{-4.0f, -1.0f}, {0.5f, -1.0f}, {0.5f, 1.5f}, {-4.0f, 1.5f}}},
         {4, {{-4.3f, 1.5f}, {0.8f, 1.5f}, {0.2f, 1.9f}, {-3.7f, 1.9f}}},
         {4, {{3.4f, -1.0f}, {4.2f, -1.0f}, {4.2f, 2.4f}, {3.4f, 2.4f}}},
         {4, {{-8.4f, -1.0f}, {-7.4f, -1.0f}, {-8.4f, 0.2f}}},
         {4, {{7.6f, -1.0f}, {8.4f, -1.0f}, {8.4f, -0.2f}, {7.6f, -0.2f}}}},
        // 5: the barge: hull and a heap of earth.
        {{4, {{-6.0f, -2.2f}, {5.0f, -2.2f}, {6.2f, -0.6f}, {-6.2f, -0.6f}}},
         {1, {{-3.0f, -0.6f}, {2.5f, -0.6f}, {1.8f, 1.6f}, {-2.2f, 1.6f}}}},
        // 6: the cabin boat: hull, wooden deck and cabin, roof, mast.
        {{4, {{-7.6f, -3.0f}, {6.8f, -3.0f}, {8.0f, -1.4f}, {-8.0f, -1.4f}}},
         {2, {{-8.0f, -1.4f}, {8.0f, -1.4f}, {8.0f, -0.9f}, {-8.0f, -0.9f}}},
         {2, {{-2.0f, -0.9f}, {3.0f, -0.9f}, {3.0f, 2.0f}, {-2.0f, 2.0f}}},
         {4, {{-2.4f, 2.0f}, {3.4f, 2.0f}, {0.5f, 3.0f}}},
         {4, {{5.5f, -0.9f}, {5.8f, -0.9f}, {5.8f, 3.2f}, {5.5f, 3.2f}}}},
    };
    return kind >= 0 && kind < int(sizeof kinds / sizeof kinds[0]) ? kinds[kind] : none;
}

// The hanging container's own hull, relative to its body: the links tie on
// at its top corners.
const Hull kContainerHull{4, {{-2.9f, -2.6f}, {2.9f, -2.6f}, {2.9f, 1.6f}, {-2.9f, 1.6f}}};

// What differs by kind apart from pictures and hulls. `offsetY` lifts the obstacle above the
// position it was asked for, in points, and `amplitude` is how far it rises from there.
struct KindLook {
    float offsetY;
    float amplitude; // 0: does not float
    bool mayMirror;
};

// Kind 2 asked for at y = 100 rests at 370 and bobs up to 390, never below its rest height. Of the
// listed kinds it alone may be mirrored.
KindLook lookOfKind(int kind) {
    switch (kind) {
    case 0:
        return {280, 20, false};
    case 1:
        return {200, 20, false};
    case 2:
        return {270, 20, true};
    case 3:
        return {430, 0, false};
    case 4:
        return {63, 5, false};
    case 5:
        return {30, 5, false};
    case 6:
        return {63, 5, false};
    default:
        return {0, 0, true};
    }
}

} // namespace

std::shared_ptr<CustomObstacle> CustomObstacle::create(b2World* world, int kind, const gx::Vec2& position,
                                                       const std::shared_ptr<gx::Node>& container) {
    auto* object = new (std::nothrow) qm_node_allocator<CustomObstacle>();
    if (!object) return nullptr;
    std::shared_ptr<CustomObstacle> held = qm_node_allocator<CustomObstacle>::wrap(object);
    object->retain();
    object->autorelease();
    if (!held->initWithKind(world, kind, position, container)) return nullptr;
    return held;
}

CustomObstacle::~CustomObstacle() {
    // `_registered` is set in `createMainBody`, so an obstacle whose set-up failed before that has
    // nothing to take off the list.
    if (_registered) ActorPhysics::removeHolder(this);
    // The pictures drawn elsewhere (over the actors, in the container) go
    // with the obstacle, their endless actions stopped.
    for (const auto& picture : {_frontPicture, _boxPicture, _boxFront})
        if (picture) picture->removeFromParentAndCleanup(true);
    if (_frontPicture) _frontPicture->cleanup();
    // The links go with the box body; the world defers all of it when it is
    // stepping.
    ActorPhysics::destroyHeldBody(_world, _boxBody);
    ActorPhysics::destroyHeldBody(_world, _mainBody);
}

bool CustomObstacle::initWithKind(b2World* world, int kind, const gx::Vec2& position,
                                  const std::shared_ptr<gx::Node>& container) {
    // Checked before anything is created, so a refusal leaves no body or registration behind.
    // Box2D does not allow bodies to be created while it steps, and a position that is not finite
    // would spoil the body's transform.
    if (!world || world->IsLocked() || !std::isfinite(position.x) || !std::isfinite(position.y)) {
        gx::logAt(gx::LogLevel::Warning, "custom obstacle of kind %d not made: %s", kind,
                  !world              ? "no world"
                  : world->IsLocked() ? "the world is stepping"
                                      : "a position that is not finite");
        return false;
    }
    if (!initWithSpriteFrameName("empty.png")) return false;
    _world = world;
    _kind = kind;
    // Drawn for every kind and dropped again below for those that may not be mirrored.
    _mirrored = randomUnit() < 0.5f;
    // Stands in for kinds without a case below, so they still have a picture to place.
    _mainPicture = QMUtils::createSpriteFromFrame("empty.png");
    // Children are placed from the corner of this sprite's content, so its middle is where a child
    // lines up with the obstacle itself.
    const gx::Vec2 centre(getContentSize().width / 2, getContentSize().height / 2);

    const KindLook look = lookOfKind(kind);
    // Reads `_mainPicture` when called, so a case must choose its picture before adding flames; a
    // flame added earlier would go to the placeholder. The order -1 draws it behind its parent.
    auto addFlame = [this](const gx::Vec2& at) { _mainPicture->addChild(createRocketFlame(at).get(), -1); };
    switch (kind) {
    case 0:
        _mainPicture = QMUtils::createSpriteFromFrame(randomUnit() < 0.5f ? "city_flying_obstacle_bilboard_ad_2.png"
                                                                          : "city_flying_obstacle_bilboard_ad_3.png");
        _frontPicture = QMUtils::createSpriteFromFrame("city_flying_obstacle_bilboard_ad_2_front.png");
        addFlame(gx::Vec2(65, 123.5f));
        addFlame(gx::Vec2(437.5f, 123.5f));
        break;
    case 1:
        _mainPicture = QMUtils::createSpriteFromFrame("city_flying_obstacle_bilboard_ad_1.png");
        _frontPicture = QMUtils::createSpriteFromFrame("city_flying_obstacle_bilboard_ad_1_front.png");
        addFlame(gx::Vec2(123.5f, 52));
        break;
    case 2:
        _mainPicture = QMUtils::createSpriteFromFrame("city_game_water_tower.png");
        for (float x : {127.0f, 107.0f, 147.0f}) addFlame(gx::Vec2(x, 53));
        break;
    case 3:
        _mainPicture = QMUtils::createSpriteFromFrame("city_game_container_chain_ball.png");
        // Only pictures: the chain has no fixtures. The links sit 144 points apart, from 106 to
        // 1402 above the centre.
        for (int i = 0; i < 10; ++i) {
            auto link = QMUtils::createSpriteFromFrame("city_game_container_chain.png");
            if (!link) continue;
            link->setPosition(centre + gx::Vec2(0, 106 + 144.0f * float(i)));
            link->setColor(gx::Color3B(200, 200, 200));
            addChild(link.get());
        }
        break;
    case 4: {
        _mainPicture = QMUtils::createSpriteFromFrame("lagoon_game_boat_1.png");
        _frontPicture = QMUtils::createSpriteFromFrame("lagoon_game_boat_1_front.png");
        auto propeller = QMUtils::createSpriteFromFrame("lagoon_game_boat_1_propeller.png");
        // The propeller hangs on the front picture, so it moves and is removed with it. One turn
        // takes 1 + 4 * `randomUnit()` seconds, for example 3 at a draw of 0.5, so boats do not
        // spin alike.
        if (propeller && _frontPicture) {
            propeller->setPosition(gx::Vec2(459, 242));
            propeller->runAction(gx::RepeatForever::create(gx::RotateBy::create(1 + 4 * randomUnit(), 360)));
            _frontPicture->addChild(propeller.get());
        }
        break;
    }
    case 5:
        _mainPicture = QMUtils::createSpriteFromFrame("lagoon_game_boat_2.png");
        break;
    case 6:
        _mainPicture = QMUtils::createSpriteFromFrame("lagoon_game_boat_3.png");
        _frontPicture = QMUtils::createSpriteFromFrame("lagoon_game_boat_3_front.png");
        break;
    default:
        break;
    }
    // A missing picture ends the set-up while there are still no bodies to undo.
    if (!_mainPicture) return false;
    _floating = look.amplitude > 0;
    _floatingAmplitude = look.amplitude;
    _boxAttached = kind == 3;
    // Has to be settled before `createMainBody`, which flips the hulls by `_mirrored`; changing it
    // later would leave pictures and fixtures facing opposite ways.
    if (!look.mayMirror) _mirrored = false;

    const gx::Vec2 at(position.x, position.y + look.offsetY);
    // `createMainBody` and `createHangingBox` both read the node's position, so it must be set
    // first.
    setPosition(at);
    createMainBody();
    // Needs `_mainBody`, because the links are tied to it.
    if (kind == 3) createHangingBox(container);

    if (_floating) {
        // One cycle lasts 4.1 seconds: two up, two down and a pause of 0.05 at each end. The tween
        // moves nothing itself; it hands the phase to `updateTweenAction` under this key.
        auto* tweenUp = gx::EaseSineInOut::create(gx::ActionTween::create(2.0f, kFloatingPhaseKey, 0, 1));
        auto* tweenDown = gx::EaseSineInOut::create(gx::ActionTween::create(2.0f, kFloatingPhaseKey, 1, 0));
        runAction(gx::RepeatForever::create(gx::Sequence::create(tweenUp, gx::DelayTime::create(0.05f), tweenDown,
                                                                 gx::DelayTime::create(0.05f), nullptr)));
    }
    _restPosition = at;
    // Flips the pictures about their own middle to match the hulls already flipped on the body.
    if (_mirrored) {
        _mainPicture->setScaleX(-1);
        if (_frontPicture) _frontPicture->setScaleX(-1);
    }
    _mainPicture->setPosition(centre);
    addChild(_mainPicture.get());
    // Not a child of this node, so it does not follow it: `syncPictures` has to move it and the
    // destructor has to remove it.
    if (_frontPicture) FrontGraphicsHolder::getInstance()->addLevelForegroundChild(_frontPicture, 1);
    // Places the front picture at once instead of leaving it at its default position until the
    // first update.
    syncPictures();
    scheduleUpdate();
    return true;
}

// A kinematic body is not moved by gravity or contacts, so its place changes only when code moves
// it. The user data is cast to `gx::Node*` first: with several base classes that address can
// differ from `this`, so readers must cast back to the same type.
void CustomObstacle::createMainBody() {
    b2BodyDef def;
    def.type = b2_kinematicBody;
    def.position = pixelsToMeters(getPosition());
    def.userData.pointer = reinterpret_cast<uintptr_t>(static_cast<gx::Node*>(this));
    _mainBody = _world->CreateBody(&def);
    ActorPhysics::addHolder(this);
    _registered = true;
    for (const Hull& hull : hullsOfKind(_kind))
        addHullFixture(hull.points.data(), int(hull.points.size()), _mainBody, hull.material, _mirrored);
}

// Hangs a dynamic body 208 points under the main one and ties both at the same two x offsets, so
// the links start vertical and equally long. Both bodies carry this obstacle as their user data.
void CustomObstacle::createHangingBox(const std::shared_ptr<gx::Node>& container) {
    const gx::Vec2 at = getPosition();
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position = pixelsToMeters(gx::Vec2(at.x, at.y - 208));
    def.linearDamping = 0.5f;
    def.userData.pointer = reinterpret_cast<uintptr_t>(static_cast<gx::Node*>(this));
    _boxBody = _world->CreateBody(&def);
    // The container is symmetric about x = 0, so mirroring would change nothing.
    addHullFixture(kContainerHull.points.data(), int(kContainerHull.points.size()), _boxBody, kContainerHull.material,
                   false);
    // Comes after the fixture, because adding a fixture with density makes Box2D work out the mass
    // again and would overwrite this one.
    setBodyMass(_boxBody, 70);
    // Two rigid links (their length can neither grow nor shrink).
    const float sides[2] = {-2.8125f, 2.8125f};
    for (int i = 0; i < 2; ++i) {
        b2DistanceJointDef link;
        link.Initialize(_boxBody, _mainBody, _boxBody->GetWorldPoint(b2Vec2(sides[i], 1.4375f)),
                        _mainBody->GetWorldPoint(b2Vec2(sides[i], -0.9375f)));
        // `Initialize` measured the length from where the bodies stand now, so moving either body
        // before this point would change how low the container hangs.
        link.minLength = link.maxLength = link.length;
        link.stiffness = 0;
        link.damping = 0;
        _boxLinks[i] = _world->CreateJoint(&link);
    }
    _boxPicture = QMUtils::createSpriteFromFrame("city_game_container_box.png");
    _boxFront = QMUtils::createSpriteFromFrame("city_game_container_box_front.png");
    for (const auto& picture : {_boxPicture, _boxFront}) {
        if (!picture) continue;
        // The anchor lies near the top edge, so a rotation swings the picture from its top and not
        // about its middle.
        picture->setAnchorPoint(gx::Vec2(0.5f, 0.9635f));
        picture->setPosition(gx::Vec2(at.x, at.y - 30));
    }
    // With no `container` the back picture is never shown, but the body, the links and the front
    // picture still work.
    if (_boxPicture && container) container->addChild(_boxPicture.get());
    if (_boxFront) FrontGraphicsHolder::getInstance()->addEffectChild(_boxFront);
}

b2Fixture* CustomObstacle::addHullFixture(const b2Vec2* vertices, int count, b2Body* body, int material,
                                          bool mirrored) {
    // The bound protects the fixed array below and must be tested before the copy.
    if (!body || !vertices || count < 0 || count > b2_maxPolygonVertices) {
        gx::logAt(gx::LogLevel::Warning, "custom obstacle hull of %d points refused", count);
        return nullptr;
    }
    b2Vec2 points[b2_maxPolygonVertices];
    // Mirroring negates x only: the water tower's right leg, from 2.0 to 2.6, ends up from -2.6 to
    // -2.0.
    for (int i = 0; i < count; ++i) points[i].Set(mirrored ? -vertices[i].x : vertices[i].x, vertices[i].y);
    b2PolygonShape shape;
    std::string why;
    if (!setLevelPolygon(shape, points, count, &why)) {
        gx::logAt(gx::LogLevel::Warning, "custom obstacle hull refused: %s", why.c_str());
        return nullptr;
    }
    shape.m_radius = 0.01f;
    auto data = LevelFixtureData::createWithType(material);
    if (!data) return nullptr;
    b2Fixture* fixture = addSolidFixture(body, shape, {1.2f, 0, 1.0f}, Ground, CollisionMask::kCustomObstacle,
                                         static_cast<gx::Node*>(data.get()));
    // The fixture holds just a raw pointer to its record, so the record must live as long as the
    // fixture does. Adding it as an invisible child keeps it with the obstacle; `_fixtureData` is
    // overwritten by each hull and ends up naming the last one added.
    _fixtureData = data;
    data->setVisible(false);
    addChild(data.get());
    return fixture;
}

// The anchor near the top makes the flame grow downwards from its point. One pulse takes half a
// second, 0.2 up to 1.15 times its size and 0.3 back.
std::shared_ptr<gx::Sprite> CustomObstacle::createRocketFlame(const gx::Vec2& at) {
    auto flame = QMUtils::createSpriteFromFrame("city_game_rocket_flame.png");
    if (!flame) return nullptr;
    flame->setAnchorPoint(gx::Vec2(0.5f, 0.9167f));
    flame->setPosition(at);
    flame->runAction(gx::RepeatForever::create(
        gx::Sequence::create(gx::EaseSineInOut::create(gx::ScaleTo::create(0.2f, 1.15f)),
                             gx::EaseSineInOut::create(gx::ScaleTo::create(0.3f, 1.0f)), nullptr)));
    return flame;
}

// Copies from the bodies to the pictures, never the other way. When a body is gone its pictures
// keep their last place.
void CustomObstacle::syncPictures() {
    if (_mainBody) {
        const b2Vec2 p = _mainBody->GetPosition();
        setPosition(metersToPixels(p.x, p.y));
    }
    if (_frontPicture) _frontPicture->setPosition(getPosition());
    if (!_boxBody) return;
    const float rotation = _boxBody->GetAngle() * kBodyAngleToRotation;
    // While attached, the container's pictures keep the position they got in `createHangingBox`
    // and only turn with the body. The front copies the back's rotation, so the two layers stay
    // together.
    if (_boxAttached) {
        if (_boxPicture) _boxPicture->setRotation(rotation);
        if (_boxFront) _boxFront->setRotation(_boxPicture ? _boxPicture->getRotation() : rotation);
        return;
    }
    // Not attached: the pictures follow the body's position as well as its angle.
    const b2Vec2 p = _boxBody->GetPosition();
    for (const auto& picture : {_boxPicture, _boxFront}) {
        if (!picture) continue;
        picture->setPosition(metersToPixels(p.x, p.y));
        picture->setRotation(rotation);
    }
}

// Pictures are synced before the body is moved, so a new height shows up in them on the next
// update.
void CustomObstacle::update(float) {
    syncPictures();
    if (_floating && _mainBody && _world && !_world->IsLocked()) {
        // Worked out from the rest height each time rather than added up, so skipped updates cause
        // no drift. Kind 2 resting at 370 stands at 380 when the phase is 0.5. The body's x is
        // kept.
        const float y = _restPosition.y + _floatingPhaseValue * _floatingAmplitude;
        _mainBody->SetTransform(b2Vec2(_mainBody->GetPosition().x, y / kPointsPerMeter), 0);
    }
}

void CustomObstacle::updateTweenAction(float value, const std::string& key) {
    // Other keys are ignored, so another tween on this node cannot disturb the bobbing.
    if (key == kFloatingPhaseKey) _floatingPhaseValue = value;
}

// Box2D destroys a body's joints along with the body, so a link can vanish without being destroyed
// by name; the slot is cleared to leave no dangling pointer.
void CustomObstacle::jointDestroyed(b2Joint* joint) {
    for (b2Joint*& link : _boxLinks)
        if (link == joint) link = nullptr;
}

// The null pointers are what stop `syncPictures` and `update` from touching a destroyed body.
void CustomObstacle::bodyDestroyed(b2Body* body) {
    if (body == _mainBody) _mainBody = nullptr;
    if (body == _boxBody) _boxBody = nullptr;
}
