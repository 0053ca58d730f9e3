/*
 * Builds hit flashes and moves them each frame, either along with an actor or by a free drift. The
 * actor is held weakly, so the update locks it every frame, and a flash whose actor is gone falls
 * back to the drift.
 */
#include "game/world/objects/HitAnimation.h"

#include "game/world/actors/Actor.h"

std::shared_ptr<HitAnimation> HitAnimation::create(int kind) {
    auto* object = new (std::nothrow) qm_node_allocator<HitAnimation>();
    if (!object) return nullptr;
    std::shared_ptr<HitAnimation> flash = qm_node_allocator<HitAnimation>::wrap(object);
    object->retain();
    object->autorelease();
    const bool harpoon = kind == 0 || kind == 1 || kind == 4;
    if (!flash->initWithSpriteFrameName(harpoon ? "harpoon_zombie_hit.png" : "player_hit.png")) return nullptr;
    if (kind == 1) flash->setColor(gx::Color3B(255, 255, 100));
    flash->_kind = kind;
    flash->_drift = gx::Vec2();
    flash->scheduleUpdate();
    return flash;
}

bool HitAnimation::init() {
    if (!initWithSpriteFrameName("empty.png")) return false;
    setAnchorPoint(gx::Vec2(0, 0));
    _drift = gx::Vec2();
    scheduleUpdate();
    return true;
}

void HitAnimation::followActor(const std::shared_ptr<Actor>& actor, const gx::Vec2& worldPosition) {
    // The actor goes in first because the offset is measured from it. With the hit at (110, 50)
    // and the actor at (100, 40) the offset is (10, 10); when the actor reaches (130, 40), update
    // puts the flash at (140, 50).
    _followed = actor;
    setFollowOffset(worldPosition);
}

void HitAnimation::setFollowOffset(const gx::Vec2& worldPosition) {
    if (auto actor = _followed.lock()) _followOffset = worldPosition - actor->getPosition();
}

void HitAnimation::stopFollowingActor(const std::shared_ptr<Actor>& actor) {
    if (actor && _followed.lock() == actor) _followed.reset();
}

bool HitAnimation::isFollowing(const std::shared_ptr<Actor>& actor) const {
    return actor && _followed.lock() == actor;
}

void HitAnimation::update(float) {
    if (auto actor = _followed.lock())
        setPosition(actor->getPosition() + _followOffset);
    else
        setPosition(getPosition() + _drift);
}
