// The part of a level hazard the level drives: its age, its strike at the
// player and its removal from the world.

#include "game/actors/ActorPhysics.h"
#include "game/hud/FPSManager.h"
#include "game/objects/LevelHazard.h"

#include <box2d/box2d.h>

bool LevelHazard::init() {
    if (!QMBase<gx::Node>::init()) return false;
    scheduleUpdate();
    return true;
}

void LevelHazard::update(float) {
    age += FPSManager::getInstance()->getFrameMultiplier();
}

bool LevelHazard::playAttackAnimation() {
    ++attacks;
    return true;
}

void LevelHazard::removeFromWorld() {
    removed = true;
    if (b2Body* gone = body) {
        body = nullptr;
        b2World* world = gone->GetWorld();
        if (world->IsLocked())
            ActorPhysics::runAfterStep(world, [world, gone] { world->DestroyBody(gone); });
        else
            world->DestroyBody(gone);
    }
    removeFromParent();
}
