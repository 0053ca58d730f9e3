/*
 * Creates a net as a Box2D body, ties caught actors to it, shoves it about and finally takes it
 * apart. Catching records the actor at once but sets the carrier links only after the world step,
 * so a tie can still be pending when the net is destroyed. The finished flag connects the two:
 * destroyBodies raises it, and both new catches and pending ties then do nothing. Caught actors
 * are held weakly, so the net does not keep them alive.
 */
#include "game/actors/CapturingNet.h"

#include "game/actors/Actor.h"
#include "game/actors/ActorPhysics.h"
#include "game/app/SoundPlayer.h"
#include "game/data/GameData.h"
#include "game/objects/ActorBodyPart.h"

#include <box2d/box2d.h>

#include <cmath>

std::shared_ptr<CapturingNet> CapturingNet::create(b2World* world, const gx::Vec2& position) {
    // Box2D cannot create bodies while the world is stepping, so a call from a contact callback
    // gets null.
    if (!world || world->IsLocked()) return nullptr;
    auto net = qm_node_allocator<CapturingNet>::create();
    if (!net) return nullptr;
    net->world = world;
    net->setPosition(position);
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(units::toMetres(position.x), units::toMetres(position.y));
    // Cast to gx::Node first: with several base classes the address may differ, and user data must
    // be read back as the same type that was stored.
    def.userData.pointer = reinterpret_cast<uintptr_t>(static_cast<gx::Node*>(net.get()));
    net->centreBody = world->CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = 0.2f;
    b2FixtureDef fd;
    fd.shape = &circle;
    fd.density = 1;
    fd.filter.categoryBits = 0x0040;
    fd.filter.maskBits = 0x0200;
    net->centreBody->CreateFixture(&fd);
    net->sensor = qm_node_allocator<CapturingNetSensor>::create();
    if (net->sensor) net->sensor->owningNet = net;
    return net;
}

std::shared_ptr<CapturingNet> CapturingNet::create(b2World* world, const gx::Vec2& position, bool water, float angle,
                                                   float speed, float surfaceY) {
    auto net = create(world, position);
    if (!net) return nullptr;
    net->levelHasWater = water;
    net->waterSurfaceY = surfaceY;
    net->centreBody->SetLinearVelocity(b2Vec2(speed * std::cos(angle), speed * std::sin(angle)));
    return net;
}

CapturingNet::~CapturingNet() {
    for (const auto& weak : caughtActors)
        if (auto actor = weak.lock())
            if (actor->_carrier.get() == this) actor->_carrier.reset();
}

void CapturingNet::catchActor(const std::shared_ptr<Actor>& actor) {
    if (!actor || finished) return;
    SoundPlayer::getInstance()->playEffect("wpn_net_hit_zombies.aifc", 1.0f);
    actor->_disablingEquipment = 4;
    caughtActors.push_back(actor);
    if (actor->_removedByFreezer) {
        actor->_freezerRemoved = true;
        actor->removeFromLevel();
        return;
    }
    actor->_immobilized = true;
    // Tying changes joints: after the step when asked inside it.
    auto self = shared_from_this();
    // The actor may be gone before the step ends, so it is held weakly and checked again; the
    // strong self keeps the net alive until then.
    std::weak_ptr<Actor> weakActor = actor;
    ActorPhysics::runAfterStep(world, [self, weakActor] {
        auto held = weakActor.lock();
        if (!held || self->finished || !self->centreBody) return;
        held->_carrierBody = self->centreBody;
        held->_carrier = self;
    });
    GameData::getInstance()->useEquipmentStock(4);
}

void CapturingNet::pushPiecesAwayFromPoint(const gx::Vec2& point, float strength) {
    const b2Vec2 from(units::toMetres(point.x), units::toMetres(point.y));
    auto push = [&](b2Body* body) {
        if (!body || body->GetType() == b2_staticBody) return;
        b2Vec2 d = body->GetPosition() - from;
        if (d.Normalize() <= 0) d.SetZero();
        // The push ignores distance and keeps 40% of the old velocity: strength 5 on a body to the
        // right moving at (0, 10) gives (5, 4).
        body->SetLinearVelocity(strength * d + 0.4f * body->GetLinearVelocity());
    };
    push(centreBody);
    for (b2Body* piece : pieces) push(piece);
}

void CapturingNet::destroyBodies() {
    finished = true;
    // Every held actor lets go of the net, not only the first.
    for (const auto& weak : caughtActors) {
        auto actor = weak.lock();
        if (!actor) continue;
        // Must run before centreBody is destroyed and cleared, or the actor would keep a dangling
        // body pointer.
        if (actor->_carrierBody == centreBody) actor->_carrierBody = nullptr;
        if (actor->_carrier.get() == this) actor->_carrier.reset();
    }
    for (b2Body* piece : pieces) ActorPhysics::destroyBody(world, piece);
    pieces.clear();
    ActorPhysics::destroyBody(world, centreBody);
    centreBody = nullptr;
}
