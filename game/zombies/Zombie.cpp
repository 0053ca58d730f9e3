/*
 * Creates a zombie from its gameplay record: the physics bodies come first, then the figure, then
 * two body parts that tie those bodies to the actor, and last the armour. A missing world or
 * record, or a failed initialisation, yields null.
 */
#include "game/zombies/Zombie.h"

#include "game/objects/ActorBodyPart.h"
#include "game/zombies/ZombieInfoForGameplay.h"

#include <box2d/box2d.h>

std::shared_ptr<Zombie> Zombie::create(b2World* world, const gx::Vec2& position,
                                       const std::shared_ptr<ZombieInfoForGameplay>& record, int bodyType) {
    if (!world || !record) return nullptr;
    auto zombie = Actor::allocate<Zombie>();
    if (!zombie) return nullptr;
    zombie->_gameplayInfo = record;
    // The zombie's creation does not test the result: a missing frame leaves
    // an empty figure that still has its bodies.
    if (!zombie->initWithWorld(world, position, 2, bodyType, record->variant)) return nullptr;
    zombie->setPosition(position);
    zombie->buildFigure();
    auto self = std::static_pointer_cast<Actor>(zombie);
    auto main = ActorBodyPart::create(self, zombie->_mainBody, nullptr);
    auto upper = ActorBodyPart::createWithPartId(self, zombie->_upperBody, zombie->_mainBody, zombie->_frontLayer,
                                                 ActorBodyPart::kUpperBody);
    // A part that could not be made, or that has no body, is skipped, so the zombie may end up
    // with fewer than two.
    for (const auto& part : {main, upper}) {
        if (!part || !part->_body) continue;
        zombie->_bodyParts.push_back(part);
        // Box2D keeps only an integer, so the pointer is cast to gx::Node first and must be read
        // back as that same type. It owns nothing; the list above keeps the part alive.
        part->_body->GetUserData().pointer = reinterpret_cast<uintptr_t>(static_cast<gx::Node*>(part.get()));
    }
    const int armour = armorHitPoints(record->armorType);
    // Zero or negative points leave the armour fields untouched.
    if (armour > 0) {
        zombie->_armoured = true;
        zombie->_armour = zombie->_maxArmour = armour;
        zombie->_armourType = record->armorType;
    }
    return zombie;
}
