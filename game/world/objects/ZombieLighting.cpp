/*
 * Casts a ray straight down to find where lightning lands, marks that spot with a sign and brings
 * the bolt down on it. The sign and the bolt both go through findStrikeGround, which reads the hit
 * left in RayCastCallbackForLighting, but they search separately and from different heights. A
 * bolt sets its pictures and body up once, then update counts the glow, the lifetime and the
 * flicker down on timers of their own. A bolt that finished its set-up ends by raising
 * _readyForRemoval, while an inactive one detaches itself from its parent.
 */
#include "game/world/objects/ZombieLighting.h"

#include "engine/base/Log.h"
#include "game/core/shell/GameUtils.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/FPSManager.h"
#include "game/world/level/CustomObstacle.h"
#include "game/world/level/Level.h"
#include "game/world/objects/BreakableSpawnObject.h"
#include "game/world/level/PhysicsUtils.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// The glow hangs half the bolt's height below its parent's origin. The body is placed midway
// between ground and top, so from there the offset reaches down to the ground.
std::shared_ptr<gx::Sprite> groundGlow(int frame, float height) {
    char name[64];
    std::snprintf(name, sizeof name, "zombie_lighting_ground_%d.png", frame);
    auto glow = QMUtils::createSpriteFromFrame(name);
    if (!glow) return nullptr;
    glow->setPosition(gx::Vec2(0, -height / 2));
    glow->setBlendFunc(gx::BlendFunc::ADDITIVE);
    glow->setScaleY(0.5f);
    return glow;
}

} // namespace

float RayCastCallbackForLighting::ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal,
                                                float fraction) {
    // The user data is cast without a check, so a body in this world must carry either a gx::Node
    // pointer or nothing; the dynamic_casts below depend on it.
    auto* node = reinterpret_cast<gx::Node*>(fixture->GetBody()->GetUserData().pointer);
    if (!node || !(dynamic_cast<Level*>(node) || dynamic_cast<BreakableSpawnObject*>(node) ||
                   dynamic_cast<CustomObstacle*>(node)))
        return 1;
    // Box2D does not report fixtures in order of distance. Returning the fraction clips the ray
    // there, so a later report can only be nearer and may overwrite this one: after a hit at 0.6,
    // one at 0.4 replaces it and one at 0.8 is no longer reported. Returning 1 above leaves the
    // length as it is.
    _fixture = fixture;
    _point = point;
    _normal = normal;
    _fraction = fraction;
    return fraction;
}

bool findStrikeGround(b2World* world, float x, float top, gx::Vec2& groundPoint) {
    if (!world || !std::isfinite(x) || !std::isfinite(top)) return false;
    RayCastCallbackForLighting ray;
    world->RayCast(&ray, pixelsToMeters(gx::Vec2(x, top)), pixelsToMeters(gx::Vec2(x, -500)));
    // The fraction stays 0 when nothing was hit. From top 1200 the ray is 1700 points long, so
    // ground at y 200 gives about 0.59, while a hit within 0.17 points of the start also counts as
    // none.
    if (ray._fraction < 0.0001f) return false;
    const gx::Vec2 found = metersToPixels(ray._point.x, ray._point.y);
    // A hit exactly at the origin counts as none: the given point stands.
    if (found.x != 0 || found.y != 0) groundPoint = found;
    return true;
}

// ---------------------------------------------------------------- the bolt

std::shared_ptr<ZombieLighting> ZombieLighting::create(b2World* world, const gx::Vec2& position) {
    // Box2D does not allow bodies to be made while the world steps, so a contact callback has to
    // put the strike off until the step is over.
    if (!world || world->IsLocked() || !std::isfinite(position.x) || !std::isfinite(position.y)) {
        gx::logAt(gx::LogLevel::Warning, "lightning not made: %s",
                  !world              ? "no world"
                  : world->IsLocked() ? "the world is stepping"
                                      : "a position that is not finite");
        return nullptr;
    }
    auto* object = new (std::nothrow) qm_node_allocator<ZombieLighting>();
    if (!object) return nullptr;
    std::shared_ptr<ZombieLighting> bolt = qm_node_allocator<ZombieLighting>::wrap(object);
    object->retain();
    object->autorelease();
    if (!bolt->initWithWorld(world, position)) return nullptr;
    return bolt;
}

ZombieLighting::ZombieLighting() = default;

bool ZombieLighting::initWithWorld(b2World* world, const gx::Vec2& position) {
    if (!init()) return false;
    _world = world;
    setPosition(position);
    // 1. No ground: nothing to strike; it only waits out its second.
    gx::Vec2 ground = position;
    // The ray uses x alone and starts at kTop, so the y of the position has no say in where the
    // bolt lands. _active is set last: each earlier return of true leaves an inactive strike that
    // update takes away.
    if (!findStrikeGround(world, position.x, kTop, ground)) return true;
    // 2.
    _groundPoint = ground;
    // With ground at y 200 the height is 1000 and the vertical scale 5; the body's centre below
    // then lies at y 700.
    _height = kTop - ground.y;
    _heightScale = _height / 200;
    // 3.
    auto bolt = QMUtils::createSpriteFromFrame("zombie_lighting_long_1.png");
    if (!bolt) return true;
    bolt->setScale(_widthScale, _heightScale);
    if (!createBody(bolt, gx::Vec2(1, 1), gx::Vec2(ground.x, ground.y + _height / 2), 1, false, false, 0, 0, 0, 0,
                    0.4f))
        return true;
    // The picture on show is a second sprite with the same texture and rectangle. The flicker
    // later replaces this child and leaves the body alone.
    auto shown = qm_node_allocator<gx::Sprite>::hold(
        gx::Sprite::createWithTexture(bolt->getTexture(), bolt->getTextureRect(), false));
    if (shown) {
        shown->setScale(_widthScale, _heightScale);
        addChild(shown.get());
        _image = shown;
    }
    setBodyFixturesFilterBits(_body, Trigger, CollisionMask::kLightning);
    // A static body stays where it was put, and Box2D gives it contacts with dynamic bodies only.
    _body->SetType(b2_staticBody);
    // 4.
    _groundSprite = groundGlow(1, _height);
    if (_groundSprite) addChild(_groundSprite.get());
    // 5.
    _groundFrame = 1;
    _groundFrameTimer = _groundFrameInterval;
    _active = true;
    return true;
}

void ZombieLighting::update(float) {
    // The time step comes from the frame multiplier and the dt argument is ignored. At multiplier
    // 1, sixty updates use up the second and the next one ends the strike.
    const float seconds = FPSManager::getInstance()->getFrameMultiplier() * 0.016667f;
    if (!_active) {
        // A strike that found no ground leaves after its second too.
        if (_strikeLifetime <= 0) {
            unscheduleUpdate();
            removeFromParent();
            return;
        }
        _strikeLifetime -= seconds;
        return;
    }
    // 1. The glow on the ground.
    if (_groundFrame > _groundFrameCount) {
        _groundFrame = 1;
    } else if (_groundFrameTimer <= 0) {
        // The old glow is detached even if the new one could not be made; the pointer is then
        // empty, which the checks here and at the end allow for.
        auto glow = groundGlow(_groundFrame, _height);
        if (_groundSprite) _groundSprite->removeFromParent();
        _groundSprite = glow;
        if (_groundSprite) addChild(_groundSprite.get());
        _groundFrameTimer = _groundFrameInterval;
        ++_groundFrame;
    } else {
        _groundFrameTimer -= seconds;
    }
    // 2. The end.
    if (_strikeLifetime <= 0) {
        // The end comes before the flicker and returns, so no new picture is added to a finished
        // strike.
        if (_image) _image->removeFromParent();
        if (_groundSprite) _groundSprite->removeFromParent();
        _readyForRemoval = true;
        _active = false;
        unscheduleUpdate();
        return;
    }
    _strikeLifetime -= seconds;
    // 3. The flicker: a new bolt picture every 0.05 s, mirrored half the time.
    if (_flickerTimer <= 0) {
        _flickerTimer = kFlickerInterval;
        char name[64];
        std::snprintf(name, sizeof name, "zombie_lighting_long_%d.png", std::abs(std::rand()) % 5 + 1);
        auto bolt = QMUtils::createSpriteFromFrame(name);
        // If the picture is missing, the one on show stays until the next change.
        if (bolt) {
            bolt->setScaleY(_heightScale);
            if (randomUnit() < 0.5f) bolt->setScaleX(-1);
            if (_image) _image->removeFromParent();
            addChild(bolt.get());
            _image = bolt;
        }
    } else {
        _flickerTimer -= seconds;
    }
}

// ---------------------------------------------------------------- the sign

std::shared_ptr<ZombieLightingGroundSign> ZombieLightingGroundSign::create(b2World* world, const gx::Vec2& position) {
    auto sign = qm_node_allocator<ZombieLightingGroundSign>::create();
    if (!sign || !sign->initWithSpriteFrameName("empty.png")) return nullptr;
    sign->setPosition(position);
    // Without ground below, the strike is still aimed where the sign was made
    // (and, finding no ground there either, does not come down). Left at the
    // origin it would strike the ground at x 0, a place nobody was warned of.
    sign->_groundPoint = position;
    // This search starts at y 800, below the bolt's 1200, so something standing between the two
    // heights can stop the bolt but not mark the sign.
    if (!findStrikeGround(world, position.x, ZombieLighting::kSignTop, sign->_groundPoint)) return sign;
    sign->setPosition(sign->_groundPoint);
    sign->_indicator = QMUtils::createSpriteFromFrame("spawn_area_indicator.png");
    if (sign->_indicator) {
        sign->_indicator->setColor(gx::Color3B(118, 176, 252));
        sign->addChild(sign->_indicator.get());
    }
    return sign;
}
