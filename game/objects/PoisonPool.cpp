// A pool of poison mud: it falls, settles once it has touched the ground
// (the contact rules start that), is harmful for a while, then dries up.

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "game/actors/ActorPhysics.h"
#include "game/app/GameState.h"
#include "game/app/GameUtils.h"
#include "game/app/QMUtils.h"
#include "game/objects/LevelObjects.h"
#include "game/objects/PhysicsUtils.h"

#include <box2d/box2d.h>

#include <cmath>

std::shared_ptr<Poisons> Poisons::create(b2World* world, const gx::Vec2& position, float angle) {
    // Box2D doesn't allow a body to be created during a step, so the pool is refused before
    // anything is allocated.
    if (!world || world->IsLocked() || !std::isfinite(position.x) || !std::isfinite(position.y) ||
        !std::isfinite(angle)) {
        gx::logAt(gx::LogLevel::Warning, "poison pool not made: %s",
                  !world              ? "no world"
                  : world->IsLocked() ? "the world is stepping"
                                      : "a value that is not finite");
        return nullptr;
    }
    auto pool = qm_node_allocator<Poisons>::create();
    if (!pool) return nullptr;
    auto picture = QMUtils::createSpriteFromFrame("spawn_area_indicator.png");
    if (!picture) return nullptr;
    // The marker image squashed flat and tinted purple (darker in the swamp),
    // with a pulsing glow.
    const bool swamp = GameState::getInstance()->currentArea == 0;
    const gx::Color3B tint = swamp ? gx::Color3B(150, 90, 170) : gx::Color3B(190, 130, 200);
    picture->setScale(0.6f, 0.15f);
    picture->setColor(tint);
    pool->addChild(picture.get());
    if (auto glow = QMUtils::createSpriteFromFrame("spawn_area_indicator.png")) {
        const float r = 0.5f + 0.1f * randomUnit();
        glow->setColor(tint);
        // The glow is a child of the squashed picture, so the scales multiply: with r at 0.5 its
        // own 0.5 by 0.9 becomes 0.3 by 0.135 in the pool.
        glow->setScale(r, 1.8f * r);
        glow->setPosition(gx::Vec2(picture->getContentSize().width / 2, picture->getContentSize().height / 2));
        // Both axes grow by the same 1.2 (1.8 times 1.2 is 2.16), so the glow keeps its
        // proportions while it swells and shrinks.
        glow->runAction(gx::RepeatForever::create(
            gx::Sequence::create(gx::EaseSineInOut::create(gx::ScaleTo::create(0.5f, 1.2f * r, 2.16f * r)),
                                 gx::EaseSineInOut::create(gx::ScaleTo::create(0.5f, r, 1.8f * r)), nullptr)));
        picture->addChild(glow.get(), 2);
    }
    pool->setPosition(position);
    pool->world = world;
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position = pixelsToMeters(position);
    def.angle = angle;
    // Converted to gx::Node* before it is stored, because readers of the user data cast it back to
    // exactly that type.
    def.userData.pointer = reinterpret_cast<uintptr_t>(static_cast<gx::Node*>(pool.get()));
    pool->body = world->CreateBody(&def);
    const gx::Size size = picture->getContentSize();
    b2PolygonShape box;
    // SetAsBox takes half sizes in metres. The width matches the drawn one and the height is 80
    // percent of it: a 100 by 100 picture gives a box of 60 by 12 points. The lower limit of one
    // point keeps the box from collapsing when the picture has no size.
    box.SetAsBox(std::max(1.0f, size.width * 0.6f) / 2 / kPointsPerMeter,
                 std::max(1.0f, size.height * 0.15f * 0.8f) / 2 / kPointsPerMeter);
    b2FixtureDef fd;
    fd.shape = &box;
    fd.density = 1;
    fd.friction = 0.4f;
    fd.filter.categoryBits = ThrownItem;
    fd.filter.maskBits = CollisionMask::kPoisons;
    pool->body->CreateFixture(&fd);
    pool->scheduleUpdate();
    return pool;
}

Poisons::~Poisons() {
    // After drying up, update clears body, so it isn't destroyed twice.
    if (world && body) ActorPhysics::destroyBody(world, body);
}

// The node follows its body from the start, but the countdown runs only once scheduleSettle's
// timer has set active. With the default activeTime the pool dries up about 12.2 seconds after the
// first scheduleSettle call.
void Poisons::update(float dt) {
    if (body) {
        const b2Vec2 p = body->GetPosition();
        setPosition(metersToPixels(p.x, p.y));
        setRotation(body->GetAngle() * kBodyAngleToRotation);
    }
    if (!active || !isVisible()) return;
    activeTime -= dt;
    if (activeTime > 0) return;
    // Dried up: gone from sight and from the world; the node stays.
    setVisible(false);
    if (world && body && !world->IsLocked()) {
        ActorPhysics::destroyBody(world, body);
        // Cleared so that neither the destructor nor a later update touches the destroyed body.
        body = nullptr;
    }
    unscheduleUpdate();
}

void Poisons::scheduleSettle() {
    // Repeated contacts call this again; the flag keeps them from restarting the 2.2 seconds.
    if (settleScheduled) return;
    settleScheduled = true;
    scheduleOnce(
        [this](float) {
            if (body) {
                body->SetLinearVelocity(b2Vec2(0, 0));
                body->SetAngularVelocity(0);
            }
            active = true;
        },
        2.2f, "poison_settle");
}
