#include "game/levels/LevelFrameDriver.h"

#include "game/actors/Actor.h"
#include "game/actors/ActorPhysics.h"
#include "game/actors/Humanoid.h"
#include "game/hud/FPSManager.h"
#include "game/objects/LevelObjects.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

void LevelFrameDriver::frame() {
    if (!_world) return;
    const float k = FPSManager::getInstance()->getFrameMultiplier();
    if (controlStep) controlStep();
    for (const auto& actor : actors)
        if (auto* humanoid = dynamic_cast<Humanoid*>(actor.get()))
            if (!humanoid->_dead) humanoid->updateUpperBodyPose();

    _world->Step(k * 0.016666f, int(std::lround(12 * k)), int(std::lround(6 * k)));
    ActorPhysics::flushAfterStep(_world);

    for (const auto& actor : actors) actor->update(k / 60.0f);

    for (const auto& actor : actors) {
        // Ground: a character may jump while grounded or within its grace
        // frames, which count down here.
        const bool grounded = actor->_groundedRecently;
        actor->_canJump = grounded || actor->_groundGraceCountdown > 0;
        if (actor->_groundGraceCountdown > 0) {
            actor->_groundGraceCountdown -= k;
            if (actor->_groundGraceCountdown <= 0) {
                actor->_groundGraceCountdown = 0;
                actor->_groundedRecently = false;
            }
        }
        // Jumps.
        actor->_jumpTime += k / 60.0f;
        actor->_jumpState += 1;
        actor->_airTime = actor->_canJump ? 0.0f : actor->_airTime + k / 60.0f;
        // Placement.
        if (actor->_mainBody) {
            const b2Vec2 p = actor->_mainBody->GetPosition();
            actor->setPosition(p.x * 32, p.y * 32);
        }
    }
    // Nets and harpoons: how many actors each still holds.
    bullets.erase(std::remove_if(bullets.begin(), bullets.end(), [](const auto& w) { return w.expired(); }),
                  bullets.end());
    for (const auto& weak : bullets) {
        auto bullet = weak.lock();
        int held = 0;
        for (const auto& a : bullet->heldActors)
            if (!a.expired()) ++held;
        bullet->heldActorCount =
            std::max(held, bullet->heldActorCount > 0 && bullet->heldActors.empty() ? bullet->heldActorCount : held);
        if (bullet->heldActorCount > 0 && bullet->stopped) bullet->reeling = true;
    }
    ++_frames;
}
