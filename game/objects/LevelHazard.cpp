#include "game/objects/LevelHazard.h"

#include "game/actors/ActorPhysics.h"
#include "game/app/SoundPlayer.h"

#include <box2d/box2d.h>

void LevelHazard::playHitSound() {
    if (electrocutedHazard) return;
    ++hitSounds;
    if (species == 4) {
        SoundPlayer::getInstance()->playEffect("wolf_hit_01.aifc", 1.0f);
        SoundPlayer::getInstance()->playEffect("wolf_hit_02.aifc", 1.0f);
    } else {
        SoundPlayer::getInstance()->playEffect("wpn_harpoon_hit_zombie_02.aifc", 1.0f);
    }
}

void LevelHazard::placeBody(const gx::Vec2& point, bool stop) {
    moveTarget = point;
    carried = true;
    setPosition(point);
    if (!body) return;
    const b2Vec2 at(point.x / 32.0f, (point.y + baseHeight) / 32.0f);
    // Box2D refuses to move a body while the world steps: the move waits
    // for the step's end, holding the hazard, and reads the body then (it
    // may have gone meanwhile).
    retain();
    ActorPhysics::runAfterStep(body->GetWorld(), [this, at, stop] {
        if (body) {
            if (stop) {
                body->SetLinearVelocity(b2Vec2(0, 0));
                body->SetAngularVelocity(0);
            }
            body->SetTransform(at, body->GetAngle());
        }
        release();
    });
}

void LevelHazard::setBodyPosition(const gx::Vec2& point) {
    placeBody(point, true);
}

void LevelHazard::moveTo(const gx::Vec2& point) {
    placeBody(point, false);
}

void LevelHazard::ownerCaught() {
    ownerWasCaught = true;
    stopFlag = true;
}
