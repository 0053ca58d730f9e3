/*
 * Creates the hit flash and keeps it at a fixed offset from a followed actor. Starting to follow
 * stores the actor and offset and schedules the update that moves the flash each frame.
 */
#include "game/objects/HitAnimation.h"

#include "game/actors/Actor.h"

std::shared_ptr<HitAnimation> HitAnimation::create(int kind) {
    auto flash = qm_node_allocator<HitAnimation>::create();
    if (!flash) return nullptr;
    const bool harpoon = kind == 0 || kind == 1 || kind == 4;
    if (!flash->initWithSpriteFrameName(harpoon ? "harpoon_zombie_hit.png" : "player_hit.png")) return nullptr;
    if (kind == 1) flash->setColor(gx::Color3B(255, 255, 100));
    flash->_kind = kind;
    return flash;
}

void HitAnimation::followActor(const std::shared_ptr<Actor>& actor, const gx::Vec2& worldPosition) {
    _followedActor = actor;
    // Needs the followed actor stored first, as the offset is measured from it.
    setFollowOffset(worldPosition);
    scheduleUpdate();
}

void HitAnimation::setFollowOffset(const gx::Vec2& worldPosition) {
    // A hit at (110, 50) on an actor at (100, 20) stores (10, 30). With no actor the old offset
    // stays.
    if (auto actor = _followedActor.lock()) _offset = worldPosition - actor->getPosition();
}

void HitAnimation::stopFollowingActor(const std::shared_ptr<Actor>& actor) {
    if (actor && _followedActor.lock() == actor) _followedActor.reset();
}

bool HitAnimation::isFollowing(const std::shared_ptr<Actor>& actor) const {
    // Without the null check, a null actor would match a flash that follows nobody.
    return actor && _followedActor.lock() == actor;
}

void HitAnimation::update(float) {
    if (auto actor = _followedActor.lock()) setPosition(actor->getPosition() + _offset);
}
