/*
 * Builds a breakable spawn object and picks the distance for its player trigger from its type:
 * 5709 gives 450, 5711 gives 400 and an unlisted type 300. The world is only recorded; no body is
 * made here.
 */
#include "game/objects/LevelObjects.h"

float BreakableSpawnObject::triggerDistanceForType(int type) {
    switch (type) {
    case 5708:
    case 5709:
        return 450;
    case 5710:
    case 5711:
    case 5712:
        return 400;
    default:
        return 300;
    }
}

std::shared_ptr<BreakableSpawnObject> BreakableSpawnObject::create(b2World* world, int type, const gx::Vec2& position,
                                                                   bool flipped, float rotation) {
    auto object = qm_node_allocator<BreakableSpawnObject>::create();
    if (!object) return nullptr;
    object->world = world;
    object->type = type;
    object->flipped = flipped;
    object->rotation = rotation;
    object->playerTriggerDistance = triggerDistanceForType(type);
    object->setPosition(position);
    object->setRotation(rotation);
    // Mirrors the node about its anchor; the flag stays readable separately.
    if (flipped) object->setScaleX(-1);
    return object;
}
