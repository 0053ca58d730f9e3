// What zombies throw: weapons and the bomb, the air bubble, a hazard sent
// flying, and the lightning of the thrown thunder with its ground sign.

#include "game/objects/ZombieThrowables.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "game/actors/ActorPhysics.h"
#include "game/app/GameState.h"
#include "game/app/QMUtils.h"
#include "game/app/SoundPlayer.h"
#include "game/hud/FPSManager.h"
#include "game/levels/CustomObstacle.h"
#include "game/levels/Level.h"
#include "game/levels/LevelInfo.h"
#include "game/objects/LevelHazard.h"
#include "game/objects/PhysicsUtils.h"

#include <box2d/box2d.h>

#include <cmath>

namespace {

// Tested by the creators before they allocate anything. The log names the first condition that
// failed, and what is the object's name in that message.
bool canMakeBody(b2World* world, const gx::Vec2& position, const char* what) {
    if (world && !world->IsLocked() && std::isfinite(position.x) && std::isfinite(position.y)) return true;
    gx::logAt(gx::LogLevel::Warning, "%s not made: %s", what,
              !world              ? "no world"
              : world->IsLocked() ? "the world is stepping"
                                  : "a position that is not finite");
    return false;
}

// The body comes without a fixture, so the caller adds shape, density and filter. The world must
// not be stepping; callers test that first.
b2Body* makeBody(b2World* world, gx::Node* owner, const gx::Vec2& position, b2BodyType type, float angle = 0) {
    b2BodyDef def;
    def.type = type;
    def.position = pixelsToMeters(position);
    def.angle = angle;
    def.userData.pointer = reinterpret_cast<uintptr_t>(owner);
    return world->CreateBody(&def);
}

void followBody(gx::Node* node, b2Body* body) {
    if (!body) return;
    const b2Vec2 p = body->GetPosition();
    node->setPosition(metersToPixels(p.x, p.y));
    node->setRotation(body->GetAngle() * kBodyAngleToRotation);
}

// Gives the body the mass by scaling its fixtures' density.
void massTo(b2Body* body, float mass) {
    setBodyMass(body, mass);
}

// Keeps the nearest ground hit of a ray. Ground means a body whose user data is a Level, a
// BreakableSpawnObject or a CustomObstacle; other bodies are passed through.
class StrikeGroundRay : public b2RayCastCallback {
public:
    float ReportFixture(b2Fixture* hit, const b2Vec2& at, const b2Vec2&, float f) override {
        auto* node = reinterpret_cast<gx::Node*>(hit->GetBody()->GetUserData().pointer);
        if (!node || !(dynamic_cast<Level*>(node) || dynamic_cast<BreakableSpawnObject*>(node) ||
                       dynamic_cast<CustomObstacle*>(node)))
            return 1;
        // Box2D reports fixtures in no fixed order, and the 1 returned for a skipped body sets the
        // ray back to full length, so a farther hit can follow a nearer one. With ground at
        // fractions 0.6, 0.3 and 0.8, the one at 0.3 stays.
        if (fixture && f >= fraction) return fraction;
        fixture = hit;
        point = at;
        fraction = f;
        return f;
    }
    b2Fixture* fixture = nullptr;
    b2Vec2 point{0, 0};
    float fraction = 0;
};

} // namespace

// Casts a ray straight down from top to y -500. groundPoint is written only on success, which lets
// a caller put a fallback in it beforehand. Casting a ray is allowed during a step, so the world's
// lock isn't tested.
bool findStrikeGround(b2World* world, float x, float top, gx::Vec2& groundPoint) {
    if (!world || !std::isfinite(x)) return false;
    StrikeGroundRay ray;
    world->RayCast(&ray, pixelsToMeters(gx::Vec2(x, top)), pixelsToMeters(gx::Vec2(x, -500)));
    // Ground met right at the start of the ray doesn't count. From 1200 down to -500 the limit is
    // 0.17 points.
    if (!ray.fixture || ray.fraction < 0.0001f) return false;
    groundPoint = metersToPixels(ray.point.x, ray.point.y);
    return true;
}

// ---------------------------------------------------------------- weapons

std::shared_ptr<ThrownZombieWeapon> ThrownZombieWeapon::create(b2World* world, int kind,
                                                               const std::shared_ptr<gx::Sprite>& weapon,
                                                               const gx::Vec2& position, float angle, float velocityX,
                                                               float velocityY, float angularVelocity) {
    if (!canMakeBody(world, position, "thrown weapon")) return nullptr;
    auto thrown = qm_node_allocator<ThrownZombieWeapon>::create();
    if (!thrown) return nullptr;
    // It looks like the weapon the zombie held.
    std::shared_ptr<gx::Sprite> picture;
    // A new sprite is made from the same frame, so the one in the zombie's hand isn't moved. A
    // null weapon or one without a frame falls back to the empty picture.
    if (weapon && weapon->getSpriteFrame())
        picture = qm_node_allocator<gx::Sprite>::hold(gx::Sprite::createWithSpriteFrame(weapon->getSpriteFrame()));
    if (!picture) picture = QMUtils::createSpriteFromFrame("empty.png");
    if (!picture) return nullptr;
    thrown->addChild(picture.get());
    thrown->world = world;
    thrown->weaponKind = kind;
    // The two fuses run on different clocks: kind 5 counts 15 seconds down by dt, while kind 1
    // compares 120 with age, which grows by the frame multiplier. Other kinds don't read the fuse.
    thrown->_fuse = kind == 5 ? 15.0f : 120.0f;
    thrown->setPosition(position);
    thrown->body = makeBody(world, thrown.get(), position, b2_dynamicBody, angle);
    const gx::Size size = picture->getContentSize();
    // Half the picture's shorter side, but at least 4 points: 30 by 12 gives 6, and 30 by 6 gives
    // 4 instead of 3.
    const float radius = std::max(4.0f, std::min(size.width, size.height) / 2) / kPointsPerMeter;
    b2CircleShape circle;
    circle.m_radius = radius;
    b2FixtureDef fd;
    fd.shape = &circle;
    fd.density = 1;
    fd.friction = 0.4f;
    fd.restitution = kind == 1 || kind == 5 ? 0.5f : kind == 4 ? 0.4f : 0.2f;
    fd.filter.categoryBits = Trigger;
    fd.filter.maskBits = CollisionMask::kLightning;
    thrown->body->CreateFixture(&fd);
    // Has to come after the fixture, since the mass is reached by scaling its density.
    massTo(thrown->body, kind == 1 || kind == 5 ? 0.5f : 2.0f);
    thrown->body->SetLinearVelocity(b2Vec2(velocityX, velocityY));
    thrown->body->SetAngularVelocity(angularVelocity);
    thrown->scheduleUpdate();
    return thrown;
}

ThrownZombieWeapon::~ThrownZombieWeapon() {
    if (world && body) ActorPhysics::destroyBody(world, body);
}

void ThrownZombieWeapon::update(float dt) {
    // Only a weapon this class threw looks after itself.
    if (!world) return;
    followBody(this, body);
    age += FPSManager::getInstance()->getFrameMultiplier();
    bool explodes = false;
    if (weaponKind == 1 && age > _fuse) {
        removeRequested = true;
        explodes = true;
    } else if (weaponKind == 5) {
        _fuse -= dt;
        if (_fuse < 0) {
            removeRequested = true;
            explodes = true;
        }
    } else if (age > 300) {
        // A plain weapon lies on the ground only so long.
        removeRequested = true;
    }
    // While the world steps, removal waits for a later update. The explosion isn't lost, because
    // the fuse is still run out then and sets explodes again. A removal asked for from outside
    // before the fuse ends happens without an explosion.
    if (!removeRequested || world->IsLocked()) return;
    // Copied now, because the callback runs after the body is gone.
    const gx::Vec2 at = getPosition();
    ActorPhysics::destroyBody(world, body);
    // With both pointers cleared the destructor won't destroy the body a second time.
    body = nullptr;
    world = nullptr;
    if (explodes && explode) explode(at);
    // Comes last, since leaving the parent may free this object.
    removeFromParent();
}

// ---------------------------------------------------------------- bubble

std::shared_ptr<ZombieBubble> ZombieBubble::create(b2World* world, const gx::Vec2& position, const gx::Vec2& target) {
    if (!canMakeBody(world, position, "air bubble")) return nullptr;
    auto bubble = qm_node_allocator<ZombieBubble>::create();
    // Two layers, because both animations change the scale: the picture grows from a fifth to full
    // size once, while the container stretches and squeezes without end. On a single node they
    // would overwrite each other.
    auto container = QMUtils::createSpriteFromFrame("empty.png");
    auto picture = QMUtils::createSpriteFromFrame("air_bubble_big.png");
    if (!bubble || !container || !picture) return nullptr;
    bubble->world = world;
    bubble->setPosition(position);
    container->setAnchorPoint(gx::Vec2(0, 0));
    bubble->addChild(container.get());
    picture->setScale(0.2f);
    picture->setOpacity(150);
    picture->runAction(gx::Spawn::create(gx::EaseBackOut::create(gx::ScaleTo::create(0.5f, 1.0f)),
                                         gx::FadeTo::create(0.1f, 255), nullptr));
    container->addChild(picture.get());
    container->runAction(gx::RepeatForever::create(
        gx::Sequence::create(gx::EaseSineInOut::create(gx::ScaleTo::create(0.5f, 0.95f, 1.05f)),
                             gx::EaseSineInOut::create(gx::ScaleTo::create(0.5f, 1.05f, 0.95f)), nullptr)));
    bubble->body = makeBody(world, bubble.get(), position, b2_dynamicBody);
    b2CircleShape circle;
    circle.m_radius = 1.1875f;
    b2FixtureDef fd;
    fd.shape = &circle;
    fd.density = 1;
    fd.friction = 0;
    fd.restitution = 0.4f;
    fd.filter.categoryBits = Ground;
    fd.filter.maskBits = CollisionMask::kBubble;
    bubble->body->CreateFixture(&fd);
    // Without gravity and with damping 2, the starting speed of 3 metres per second dies away
    // after a glide of about 1.5 metres, unless something pushes the bubble.
    bubble->body->SetGravityScale(0);
    bubble->body->SetLinearDamping(2.0f);
    // Only the direction to the target matters, not its distance. A target at the starting point
    // gives angle 0, so the bubble moves right.
    const float a = std::atan2(target.y - position.y, target.x - position.x);
    bubble->body->SetLinearVelocity(b2Vec2(3 * std::cos(a), 3 * std::sin(a)));
    // It pops under the level's pull limit.
    if (auto info = LevelInfo::levelInfoForLevel(GameState::getInstance()->currentLevel))
        bubble->popHeight = info->waterLevel;
    if (auto sound = SoundPlayer::getInstance()) sound->playEffectAtPosition("big_bubble_appear_1.aifc", position, 1);
    bubble->scheduleUpdate();
    return bubble;
}

ZombieBubble::~ZombieBubble() {
    if (world && body) ActorPhysics::destroyBody(world, body);
}

void ZombieBubble::update(float) {
    if (!world) return;
    followBody(this, body);
    // The body may spin, but the picture stays upright.
    setRotation(0);
    // With popHeight at 600 the bubble pops once its y is above 550.
    if (!popped && getPositionY() > popHeight - 50) pop();
    // pop only hides the bubble and sets the flag, and it may have been called from elsewhere.
    // Body and node go here, as soon as the world isn't stepping.
    if (!popped || world->IsLocked()) return;
    ActorPhysics::destroyBody(world, body);
    body = nullptr;
    world = nullptr;
    removeFromParent();
}

// ---------------------------------------------------------------- lightning

std::shared_ptr<ZombieLighting> ZombieLighting::create(b2World* world, const gx::Vec2& position) {
    if (!world || world->IsLocked()) {
        gx::logAt(gx::LogLevel::Warning, "lightning not made: %s", !world ? "no world" : "the world is stepping");
        return nullptr;
    }
    auto bolt = qm_node_allocator<ZombieLighting>::create();
    if (!bolt) return nullptr;
    bolt->world = world;
    // Without ground the caller still gets a bolt, not null, but one with no picture, body or
    // running update.
    if (!findStrikeGround(world, position.x, 1200, bolt->groundPoint)) return bolt;
    // The bolt spans from y 1200 down to the ground. Ground at 200 gives height 1000, a vertical
    // scale of 5 and a centre at y 700.
    bolt->height = 1200 - bolt->groundPoint.y;
    auto picture = QMUtils::createSpriteFromFrame("zombie_lighting_long_1.png");
    if (!picture) return bolt;
    const float heightScale = bolt->height / 200;
    picture->setScaleY(heightScale);
    bolt->addChild(picture.get());
    const gx::Vec2 centre(bolt->groundPoint.x, bolt->groundPoint.y + bolt->height / 2);
    bolt->setPosition(centre);
    bolt->body = makeBody(world, bolt.get(), centre, b2_staticBody);
    b2PolygonShape box;
    // Half sizes again. The picture is stretched only vertically, so its own width is used as it
    // is, while the height comes from the bolt.
    box.SetAsBox(picture->getContentSize().width / 2 / kPointsPerMeter, bolt->height / 2 / kPointsPerMeter);
    b2FixtureDef fd;
    fd.shape = &box;
    fd.filter.categoryBits = Trigger;
    fd.filter.maskBits = CollisionMask::kLightning;
    bolt->body->CreateFixture(&fd);
    bolt->active = true;
    bolt->scheduleUpdate();
    return bolt;
}

ZombieLighting::~ZombieLighting() {
    if (world && body) ActorPhysics::destroyBody(world, body);
}

void ZombieLighting::update(float) {
    if (!active || !world) return;
    // A multiplier of 1 takes off a sixtieth, so 60 such updates use up about 1 of the lifetime.
    lifetime -= FPSManager::getInstance()->getFrameMultiplier() * 0.016667f;
    // A bolt whose time is up during a step stays until an update finds the world free.
    if (lifetime > 0 || world->IsLocked()) return;
    ActorPhysics::destroyBody(world, body);
    body = nullptr;
    world = nullptr;
    active = false;
    removeFromParent();
}

std::shared_ptr<ZombieLightingGroundSign> ZombieLightingGroundSign::create(b2World* world, const gx::Vec2& position) {
    auto sign = qm_node_allocator<ZombieLightingGroundSign>::create();
    if (!sign || !sign->initWithSpriteFrameName("empty.png")) return nullptr;
    sign->setPosition(position);
    // Without ground below, the strike comes down where the sign was made.
    sign->_groundPoint = position;
    // On failure the fallback above is left untouched, and the sign is returned without an
    // indicator. That also covers a null world.
    if (!findStrikeGround(world, position.x, 800, sign->_groundPoint)) return sign;
    sign->setPosition(sign->_groundPoint);
    sign->_indicator = QMUtils::createSpriteFromFrame("spawn_area_indicator.png");
    // The indicator is optional: without its picture the sign still holds the ground point.
    if (sign->_indicator) {
        sign->_indicator->setColor(gx::Color3B(118, 176, 252));
        sign->addChild(sign->_indicator.get());
    }
    return sign;
}
