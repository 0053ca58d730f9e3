/*
 * Builds the node that ties a body to its actor. The short creator forwards to the full one with
 * the main-body id and no second body. Bodies are stored as given: nothing here creates them or
 * sets their user data.
 */
#include "game/objects/ActorBodyPart.h"

#include "engine/scene/Sprite.h"
#include "game/actors/Actor.h"

#include <box2d/box2d.h>

std::shared_ptr<ActorBodyPart> ActorBodyPart::create(const std::shared_ptr<Actor>& actor, b2Body* body,
                                                     const std::shared_ptr<gx::Sprite>& sprite) {
    return createWithPartId(actor, body, nullptr, sprite, kMainBody);
}

std::shared_ptr<ActorBodyPart> ActorBodyPart::createWithPartId(const std::shared_ptr<Actor>& actor, b2Body* body,
                                                               b2Body* secondBody,
                                                               const std::shared_ptr<gx::Sprite>& sprite, int partId) {
    // Refused before anything is allocated, so every part starts with an actor.
    if (!actor) return nullptr;
    auto part = qm_node_allocator<ActorBodyPart>::create();
    if (!part) return nullptr;
    part->_actor = actor;
    part->body = body;
    part->secondBody = secondBody;
    part->sprite = sprite;
    part->partId = partId;
    return part;
}
