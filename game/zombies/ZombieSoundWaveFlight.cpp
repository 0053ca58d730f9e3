// The boss's sound wave in flight: level and at a constant speed, jittering
// a little, until its time is over.

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "game/actors/ActorPhysics.h"
#include "game/app/QMUtils.h"
#include "game/hud/FPSManager.h"
#include "game/objects/PhysicsUtils.h"
#include "game/zombies/ZombieSoundWave.h"

#include <box2d/box2d.h>

#include <cmath>

namespace {
constexpr float kLifeTime = 5.0f;
constexpr float kWobble = 1.5f;
constexpr float kWobbleStep = 0.05f;
} // namespace

// Builds the node, its picture and a dynamic body whose box matches the picture, then starts the
// animations and updates. The node holds the body as a raw pointer and destroys it when its time
// is over or in the destructor.
std::shared_ptr<ZombieSoundWave> ZombieSoundWave::create(b2World* world, const gx::Vec2& start, bool rightwards) {
    // Box2D forbids creating bodies during a step, so a contact callback has to postpone this
    // call.
    if (!world || world->IsLocked() || !std::isfinite(start.x) || !std::isfinite(start.y)) {
        gx::logAt(gx::LogLevel::Warning, "sound wave not made: %s",
                  !world              ? "no world"
                  : world->IsLocked() ? "the world is stepping"
                                      : "a position that is not finite");
        return nullptr;
    }
    auto wave = qm_node_allocator<ZombieSoundWave>::create();
    auto picture = QMUtils::createSpriteFromFrame("boss_17_sound_wave.png");
    if (!wave || !picture) return nullptr;
    wave->world = world;
    wave->speed = rightwards ? 15.0f : -15.0f;
    wave->setPosition(start);
    wave->setCascadeOpacityEnabled(true);
    wave->addChild(picture.get());
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position = pixelsToMeters(start);
    def.fixedRotation = true;
    // The body refers back to the wave without owning it; the cast to gx::Node fixes the pointer
    // type a reader must use.
    def.userData.pointer = reinterpret_cast<uintptr_t>(static_cast<gx::Node*>(wave.get()));
    wave->body = world->CreateBody(&def);
    const gx::Size size = picture->getContentSize();
    b2PolygonShape box;
    // SetAsBox takes half extents in metres, hence the division by 2 and by the scale. The
    // one-point minimum keeps an empty picture from giving a degenerate box.
    box.SetAsBox(std::max(1.0f, size.width) / 2 / kPointsPerMeter, std::max(1.0f, size.height) / 2 / kPointsPerMeter);
    b2FixtureDef fd;
    fd.shape = &box;
    fd.density = 1.0f;
    fd.friction = 0.4f;
    fd.filter.categoryBits = Trigger;
    fd.filter.maskBits = CollisionMask::kPlayerOnly;
    wave->body->CreateFixture(&fd);
    wave->body->SetLinearVelocity(b2Vec2(wave->speed, 0));
    // It pops in and grows to full size over two seconds.
    wave->setOpacity(0);
    // Only the node is scaled; the box has its full size from the first moment, while the picture
    // is still growing.
    wave->setScale(0);
    wave->runAction(gx::Sequence::create(gx::EaseSineOut::create(gx::FadeTo::create(0.05f, 255)),
                                         gx::ScaleTo::create(2.0f, 1.0f), nullptr));
    // Starts at the point where the loop below ends, so the first round has no jump. Four steps of
    // 0.05 seconds make one round in 0.2 seconds.
    picture->setPosition(gx::Vec2(0, kWobble));
    picture->runAction(gx::RepeatForever::create(gx::Sequence::create(
        gx::MoveTo::create(kWobbleStep, gx::Vec2(-kWobble, 0)), gx::MoveTo::create(kWobbleStep, gx::Vec2(0, -kWobble)),
        gx::MoveTo::create(kWobbleStep, gx::Vec2(kWobble, 0)), gx::MoveTo::create(kWobbleStep, gx::Vec2(0, kWobble)),
        nullptr)));
    wave->scheduleUpdate();
    return wave;
}

ZombieSoundWave::~ZombieSoundWave() {
    if (world && body) ActorPhysics::destroyBody(world, body);
}

void ZombieSoundWave::update(float dt) {
    if (!world || !body) return;
    const b2Vec2 p = body->GetPosition();
    setPosition(metersToPixels(p.x, p.y));
    // Setting the velocity anew each frame cancels what gravity, friction or a hit changed, and
    // the zero keeps the flight level.
    if (body->GetType() != b2_staticBody) body->SetLinearVelocity(b2Vec2(speed, 0));
    lifetime += FPSManager::getInstance()->getFrameMultiplier() * dt;
    // Bodies cannot be destroyed during a step either, so an expired wave waits for a later
    // update.
    if (lifetime < kLifeTime || world->IsLocked()) return;
    ActorPhysics::destroyBody(world, body);
    // Cleared before the removal, which may release the last owner and run the destructor; that
    // would otherwise destroy the body a second time. For the same reason nothing may touch the
    // wave after removeFromParent.
    body = nullptr;
    removeFromParent();
}
