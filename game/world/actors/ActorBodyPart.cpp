/*
 * Builds the node that ties a Box2D body to its actor and answers side and death questions about
 * actors. Both factories refuse an empty actor and end in initWithPartId, the one place that fills
 * the fields. The actor and sprite are kept weakly, the bodies as raw pointers.
 */
#include "game/world/actors/ActorBodyPart.h"

#include "engine/scene/Sprite.h"
#include "game/world/actors/Actor.h"

#include <box2d/box2d.h>

std::shared_ptr<ActorBodyPart> ActorBodyPart::create(const std::shared_ptr<Actor>& actor, b2Body* body,
                                                     const std::shared_ptr<gx::Sprite>& sprite) {
    if (!actor) return nullptr;
    auto part = qm_node_allocator<ActorBodyPart>::create();
    if (!part || !part->initWithActor(actor, body, sprite)) return nullptr;
    return part;
}

std::shared_ptr<ActorBodyPart> ActorBodyPart::createWithPartId(const std::shared_ptr<Actor>& actor, b2Body* body,
                                                               b2Body* linkedBody,
                                                               const std::shared_ptr<gx::Sprite>& sprite, int partId) {
    if (!actor) return nullptr;
    auto part = qm_node_allocator<ActorBodyPart>::create();
    if (!part || !part->initWithPartId(actor, body, linkedBody, sprite, partId)) return nullptr;
    return part;
}

bool ActorBodyPart::initWithActor(const std::shared_ptr<Actor>& actor, b2Body* body,
                                  const std::shared_ptr<gx::Sprite>& sprite) {
    return initWithPartId(actor, body, nullptr, sprite, kMainBody);
}

bool ActorBodyPart::initWithPartId(const std::shared_ptr<Actor>& actor, b2Body* body, b2Body* linkedBody,
                                   const std::shared_ptr<gx::Sprite>& sprite, int partId) {
    if (!gx::Node::init()) return false;
    _sprite = sprite;
    _actor = actor;
    _partId = partId;
    // The body's user data is not set here; ActorPhysics clears this pointer on destruction only
    // if that user data names this part.
    _body = body;
    _linkedBody = linkedBody;
    return true;
}

// The actor's kind is its side: 1 the player, 2 the zombies.
bool ActorBodyPart::areOnSameSide(const std::shared_ptr<Actor>& a, const std::shared_ptr<Actor>& b) {
    // Kinds are compared for plain equality, so 2 and 2 match, 1 and 2 do not, and two actors left
    // at the default 0 also match.
    return a && b && a->_actorKind == b->_actorKind;
}

bool ActorBodyPart::isPlayerSide(const std::shared_ptr<Actor>& a) {
    return a && a->_actorKind == 1;
}

bool ActorBodyPart::isActorDead(const std::shared_ptr<Actor>& a) {
    // An empty actor answers false, so false does not prove a living one.
    return a && a->_dead;
}
