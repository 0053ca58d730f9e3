/*
 * Builds a hiding place from a table of measurements and swaps it for its broken picture when told
 * to. create checks the input, then initWithType makes both pictures, a static body with its
 * fixtures and a swinging icon that hangs on the front graphics instead of on the place. The first
 * hidden zombie starts a wobble that keeps renewing itself. Breaking takes two stages:
 * requestBreak only records the wish, and breakApart, called outside a world step, changes the
 * pictures and destroys the body. _isBroken ends the wobble and makes later requests and breaks do
 * nothing.
 */
#include "game/world/objects/BreakableSpawnObject.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "game/world/actors/ActorPhysics.h"
#include "game/core/shell/GameUtils.h"
#include "game/core/shell/QMUtils.h"
#include "game/world/stage/FrontGraphicsHolder.h"
#include "game/world/level/PhysicsUtils.h"

#include <box2d/box2d.h>

#include <cmath>

namespace {

constexpr float kBreakableSpawnObjectPi = 3.14159265358979f;

// Vertices in points, relative to the fixture origin.
struct Polygon {
    // Each entry becomes one Box2D polygon and so must be convex, with 3 to b2_maxPolygonVertices
    // corners. A shape with a step in its outline is split, as the snow castle is into a narrow
    // upper and a wide lower part.
    std::vector<gx::Vec2> points;
};

struct PlaceType {
    const char* whole;
    const char* broken;
    float triggerDistance;
    // The node is moved this far from the given position but the body is not, so fixtureOffset.x
    // has to hold the same value to keep the shape under the picture. Change them together.
    float nodeOffsetX;
    // This height and the anchor apply to the whole and the broken picture alike, so the place
    // does not jump when it breaks.
    float wholeOffsetY;
    float anchorY;
    gx::Vec2 fixtureOffset;
    std::vector<Polygon> polygons;
};

const PlaceType& typeFor(int type) {
    // The entries are static, so the returned reference stays valid and callers may hold on to it.
    static const PlaceType kSandCastle{"beach_game_sand_castle.png",
                                       "beach_game_sand_castle_broken.png",
                                       300,
                                       50,
                                       -20,
                                       1.0f / 11.0f,
                                       gx::Vec2(50, 44),
                                       {{{{48, -58}, {25, 43}, {-24, 43}, {-43, -58}}}}};
    static const PlaceType kSnowCastle{
        "snow_game_snow_castle.png",
        "snow_game_snow_castle_broken.png",
        450,
        50,
        -20,
        1.0f / 11.0f,
        gx::Vec2(50, 44),
        {{{{25, -19}, {25, 47}, {-20, 47}, {-20, -19}}}, {{{55, -70}, {61, 5}, {1, 10}, {-55, 5}, {-52, -70}}}}};
    static const PlaceType kSnowman{"snow_game_snowman.png",
                                    "snow_game_snowman_broken.png",
                                    450,
                                    50,
                                    -10,
                                    1.0f / 11.0f,
                                    gx::Vec2(50, 44),
                                    {{{{34, -68}, {23, 38}, {10, 52}, {-16, 49}, {-24, 31}, {-35, -68}}}}};
    static const PlaceType kCityBox{"city_breakable_spawn_item_box.png",
                                    "city_breakable_spawn_item_box_broken.png",
                                    400,
                                    60,
                                    0,
                                    0.2f,
                                    gx::Vec2(60, 48),
                                    {{{{37, -53}, {32, 38}, {-33, 38}, {-38, -53}}}}};
    static const PlaceType kLagoonBox{"lagoon_breakable_spawn_item_box.png",
                                      "lagoon_breakable_spawn_item_box_broken.png",
                                      400,
                                      60,
                                      8,
                                      49.0f / 162.0f,
                                      gx::Vec2(60, 44),
                                      {{{{57, -53}, {38, 39}, {-17, 44}, {-58, -53}}}}};
    static const PlaceType kUnderwaterBox{"lagoon_breakable_spawn_item_underwater_box.png",
                                          "lagoon_breakable_spawn_item_underwater_box_broken.png",
                                          400,
                                          60,
                                          0,
                                          1.0f / 6.0f,
                                          gx::Vec2(60, 48),
                                          {{{{34, -71}, {31, 30}, {-25, 38}, {-55, -71}}}}};
    // A place the level did not give a theme's type: the sand castle's
    // pictures, nothing to stand on.
    static const PlaceType kPlain{
        "beach_game_sand_castle.png", "beach_game_sand_castle_broken.png", 300, 0, 0, 0.5f, gx::Vec2(0, 0), {}};
    switch (type) {
    case 5707:
        return kSandCastle;
    case 5708:
        return kSnowCastle;
    case 5709:
        return kSnowman;
    case 5710:
        return kCityBox;
    case 5711:
        return kLagoonBox;
    case 5712:
        return kUnderwaterBox;
    default:
        // Of the numbers create accepts, only 5706 ends up here. triggerDistanceForType does not
        // check its argument, so any other number gets 300 from this entry.
        return kPlain;
    }
}

// The ids the level's layouts use for a hiding place.
bool isKnownType(int type) {
    return type >= 5706 && type <= 5712;
}

} // namespace

float BreakableSpawnObject::triggerDistanceForType(int type) {
    return typeFor(type).triggerDistance;
}

BreakableSpawnObject::BreakableSpawnObject() = default;

BreakableSpawnObject::~BreakableSpawnObject() {
    // Running actions keep their targets: the wobble and the icon's swing end
    // with the place, and the icon means nothing without it.
    if (_wholeSprite) _wholeSprite->stopAllActions();
    if (_icon) _icon->stopAllActions();
    // The indicator is a child of the front graphics, not of this sprite, so it would stay on
    // screen if it were not removed here.
    if (_indicator) {
        _indicator->stopAllActions();
        _indicator->removeFromParent();
    }
    // A body left behind would point at a place that is gone.
    ActorPhysics::destroyHeldBody(_world, _body);
}

std::shared_ptr<BreakableSpawnObject> BreakableSpawnObject::create(b2World* world, int type, const gx::Vec2& position,
                                                                   bool flipped, float rotation) {
    if (!isKnownType(type)) {
        gx::logAt(gx::LogLevel::Warning, "hiding place not made: unknown type %d", type);
        return nullptr;
    }
    // Box2D cannot create bodies while the world is stepping, so a locked world is refused before
    // anything is built.
    if (!world || world->IsLocked() || !std::isfinite(position.x) || !std::isfinite(position.y) ||
        !std::isfinite(rotation)) {
        // The reasons are tested in the same order as the condition above, which leaves a
        // non-finite number as the last case.
        gx::logAt(gx::LogLevel::Warning, "hiding place %d not made: %s", type,
                  !world              ? "no world"
                  : world->IsLocked() ? "the world is stepping"
                                      : "a value that is not finite");
        return nullptr;
    }
    auto* object = new (std::nothrow) qm_node_allocator<BreakableSpawnObject>();
    if (!object) return nullptr;
    std::shared_ptr<BreakableSpawnObject> place = qm_node_allocator<BreakableSpawnObject>::wrap(object);
    object->retain();
    object->autorelease();
    // On failure the shared pointer goes out of scope here, and callers see only null, never a
    // half-built place.
    if (!place->initWithType(world, type, position, flipped, rotation)) return nullptr;
    return place;
}

bool BreakableSpawnObject::init() {
    return true;
}

bool BreakableSpawnObject::initWithType(b2World* world, int type, const gx::Vec2& position, bool flipped,
                                        float rotation) {
    const PlaceType& kind = typeFor(type);
    // 1.
    _type = type;
    // Kept because destroying the body later, in breakApart or the destructor, needs its world.
    _world = world;
    _playerTriggerDistance = kind.triggerDistance;
    _playerTriggerDx = 250;
    // 2.
    if (!gx::Sprite::init()) {
        gx::logAt(gx::LogLevel::Warning, "hiding place %d not made: the sprite failed", type);
        return false;
    }
    setAnchorPoint(gx::Vec2(0, 0));
    _hiddenZombies.clear();
    // 3.
    _wholeSprite = QMUtils::createSpriteFromFrame(kind.whole);
    _brokenSprite = QMUtils::createSpriteFromFrame(kind.broken);
    if (!_wholeSprite || !_brokenSprite) return false;
    addChild(_wholeSprite.get());
    addChild(_brokenSprite.get());
    // Both pictures are loaded now, so breaking only switches visibility and cannot fail on a
    // missing picture.
    _brokenSprite->setVisible(false);
    // Mirrors the pictures only. The body is no part of the node tree, so flipped and rotation are
    // also passed to addPolygonFixture.
    if (flipped) setScaleX(-1);
    // 4. and 5.
    if (_world) {
        // The body must exist before the fixtures, since addPolygonFixture returns without one. It
        // stands at the unshifted position; for type 5706 the loop adds nothing and the body stays
        // without a shape.
        createBody(position, true);
        for (const Polygon& polygon : kind.polygons) {
            std::vector<b2Vec2> metres;
            for (const gx::Vec2& p : polygon.points) metres.emplace_back(p.x / kPointsPerMeter, p.y / kPointsPerMeter);
            addPolygonFixture(metres.data(), static_cast<int>(metres.size()), kind.fixtureOffset, flipped, rotation);
        }
    }
    // 6.
    setPosition(position + gx::Vec2(kind.nodeOffsetX, 0));
    _wholeSprite->setPosition(gx::Vec2(0, kind.wholeOffsetY));
    _brokenSprite->setPosition(gx::Vec2(0, kind.wholeOffsetY));
    _wholeSprite->setAnchorPoint(gx::Vec2(0.5f, kind.anchorY));
    _brokenSprite->setAnchorPoint(gx::Vec2(0.5f, kind.anchorY));
    setRotation(rotation);
    // 7. and 8.
    _indicator = QMUtils::createSpriteFromFrame("empty.png");
    // Unlike the two pictures, the indicator and icon are optional: the place is still made
    // without them.
    if (_indicator) {
        _indicator->setAnchorPoint(gx::Vec2(0, 0));
        if (auto front = FrontGraphicsHolder::getInstance()) front->addIndicatorChild(_indicator);
        // Read after setPosition above, so the sideways shift of the node is already included.
        _indicator->setPosition(gx::Vec2(getPositionX(), getPositionY() - 46));
        // One swing takes 0.4 + 0.1 + 0.4 + 0.1 = 1 second. The icon is a child of the indicator
        // and swings with it.
        _indicator->runAction(gx::RepeatForever::create(gx::Sequence::create(
            gx::EaseSineInOut::create(gx::RotateTo::create(0.4f, -5)), gx::DelayTime::create(0.1f),
            gx::EaseSineInOut::create(gx::RotateTo::create(0.4f, 5)), gx::DelayTime::create(0.1f), nullptr)));
        _icon = QMUtils::createSpriteFromFrame("zombie_swamp_icon.png");
        if (_icon) _indicator->addChild(_icon.get());
    }
    return true;
}

void BreakableSpawnObject::createBody(const gx::Vec2& position, bool isStatic) {
    // Leaves _body null in this case, which addPolygonFixture then checks for.
    if (!_world || _world->IsLocked()) return;
    b2BodyDef def;
    def.type = isStatic ? b2_staticBody : b2_dynamicBody;
    def.position = pixelsToMeters(position);
    def.allowSleep = true;
    def.awake = true;
    def.enabled = true;
    def.gravityScale = 1;
    _body = _world->CreateBody(&def);
    // The pointer is stored as a gx::Node, so code reading it back must cast to gx::Node first;
    // casting straight to another class could give a wrong address.
    _body->GetUserData().pointer = reinterpret_cast<uintptr_t>(static_cast<gx::Node*>(this));
}

// Mirrors, turns and shifts the corners in that order, working in points and returning to metres
// at the end. For the sand castle the corner (48, -58) becomes (-48, -58) when flipped and, with
// the offset (50, 44), ends at (2, -14) from the body.
void BreakableSpawnObject::addPolygonFixture(const b2Vec2* vertices, int count, const gx::Vec2& offset, bool flipped,
                                             float rotation) {
    if (!_body || !vertices || count < 3 || count > b2_maxPolygonVertices) return;
    // The formula below turns counter-clockwise for a positive angle, while the node's degrees run
    // clockwise, hence the minus. At 90 degrees a corner 10 above the pivot moves to 10 right of
    // it.
    const float a = -rotation * kBreakableSpawnObjectPi / 180;
    const float c = std::cos(a), s = std::sin(a);
    // Once the offset is added this point lands at (offset.x, 0), which is where the node stands.
    // For the sand castle (0, -44) + (50, 44) = (50, 0), so shape and picture turn about the same
    // point.
    const gx::Vec2 pivot(0, -offset.y);
    b2Vec2 placed[b2_maxPolygonVertices];
    for (int i = 0; i < count; ++i) {
        gx::Vec2 p(vertices[i].x * kPointsPerMeter, vertices[i].y * kPointsPerMeter);
        if (flipped) p.x = -p.x;
        if (rotation != 0) {
            const gx::Vec2 d = p - pivot;
            p = pivot + gx::Vec2(d.x * c - d.y * s, d.x * s + d.y * c);
        }
        p += offset;
        placed[i].Set(p.x / kPointsPerMeter, p.y / kPointsPerMeter);
    }
    b2PolygonShape shape;
    // Mirroring reverses the order of the corners; Set builds the convex hull itself, so no
    // reordering is needed.
    shape.Set(placed, count);
    addSolidFixture(_body, shape, {0.95f, 0, 0.5f}, Trigger, CollisionMask::kTriggerSet);
}

void BreakableSpawnObject::addHiddenZombie(const std::shared_ptr<ZombieInfoForGameplay>& zombie) {
    // Tested before the push. skewTween restarts itself, so calling it for each zombie would run
    // several wobbles on one sprite.
    const bool first = _hiddenZombies.empty();
    _hiddenZombies.push_back(zombie);
    if (first) skewTween();
}

void BreakableSpawnObject::skewTween() {
    // This test ends the chain: the callback of a finished wobble comes back here and starts
    // nothing more once the place is broken.
    if (_isBroken || !_wholeSprite) return;
    const float r1 = randomUnit();
    const float r2 = randomUnit();
    const float r3 = randomUnit();
    const float r4 = randomUnit();
    const float r5 = randomUnit();
    const float r6 = randomUnit();
    // For random values from 0 to 1 the lean is 5 to 10 degrees, to either side with equal chance:
    // r3 = 0.4 and r4 = 0.2 give -7.
    float skew = 5 + 5 * r3;
    if (r4 < 0.5f) skew = -skew;
    // About three wobbles in ten follow at once, the others after 0.3 to 0.8 seconds, so that
    // neighbouring places do not move in step.
    const float delay = r6 < 0.3f ? 0.0f : 0.3f + 0.5f * r5;
    auto* wobble = gx::Sequence::create(gx::DelayTime::create(delay), gx::SkewTo::create(0.1f + 0.2f * r1, skew, 0),
                                        gx::EaseElasticOut::create(gx::SkewTo::create(0.8f + 0.4f * r2, 0, 0), 0.3f),
                                        gx::CallFunc::create([this] { skewTween(); }), nullptr);
    wobble->setTag(kWobbleTag);
    _wholeSprite->runAction(wobble);
}

void BreakableSpawnObject::requestBreak(int cause) {
    if (_isBroken) return;
    // Only fields are set and no body is touched, so this can be called during a world step. If
    // several requests come before the break, the last cause stays.
    _breakRequested = true;
    _breakCause = cause;
}

void BreakableSpawnObject::breakApart() {
    // 1.
    if (_isBroken) return;
    // Set before anything else changes, so a second call returns early and no new wobble can
    // start.
    _isBroken = true;
    _breakRequested = false;
    // 2.
    if (_wholeSprite) {
        _wholeSprite->setVisible(false);
        // Also drops the callback at the end of the wobble, which would otherwise call skewTween
        // again.
        _wholeSprite->stopAllActions();
    }
    if (_brokenSprite) _brokenSprite->setVisible(true);
    stopAllActions();
    setSkewX(0);
    // 3.
    ActorPhysics::destroyHeldBody(_world, _body);
    // 4.
    if (_icon) {
        // Shrinks and fades at the same time over 0.2 seconds. Only the icon goes; the indicator
        // stays on its layer until the destructor removes it. _hiddenZombies is left as it is, for
        // the caller to read.
        _icon->runAction(gx::Spawn::create(gx::EaseSineInOut::create(gx::ScaleTo::create(0.2f, 0)),
                                           gx::EaseSineInOut::create(gx::FadeTo::create(0.2f, 0)), nullptr));
    }
}
