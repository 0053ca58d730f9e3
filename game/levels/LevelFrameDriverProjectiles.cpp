// The projectiles' step of the body pass.

#include "game/levels/LevelFrameDriver.h"

#include "game/levels/Level.h"
#include "game/objects/Bullet.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

void LevelFrameDriver::handleBullet(Bullet& bulletNode, float k, float) {
    const auto bullet = qm_node_allocator<Bullet>::hold(&bulletNode);
    if (bullet->_removed) return;
    // A crossing of the water surface splashes (4 a harpoon, 5 another
    // shot).
    if (bullet->_splashPending) {
        if (auto lv = currentLevel())
            lv->bodyHitWater(bullet->_isHarpoon ? 4 : 5, bullet->getPosition(),
                             b2Vec2(bullet->_splashVelocity.x, bullet->_splashVelocity.y));
        bullet->_splashPending = false;
    }
    if (bullet->_kind == 4) bullet->updateNetFrames();
    int held = 0;
    for (const auto& a : bullet->_hitActors)
        if (!a.expired()) ++held;
    bullet->_holdCapacity =
        std::max(held, bullet->_holdCapacity > 0 && bullet->_hitActors.empty() ? bullet->_holdCapacity : held);
    if (bullet->_holdCapacity > 0 && bullet->_stopped) bullet->reeling = true;
    // A flying tesla ball slows by its damping; nearly at rest it is done.
    if (bullet->_kind == 7 && !bullet->_deactivated && bullet->_body && bullet->_speedDamping < 1.0f) {
        const b2Vec2 v = bullet->_body->GetLinearVelocity();
        const float vx = v.x * std::pow(bullet->_speedDamping, k);
        bullet->_body->SetLinearVelocity(b2Vec2(vx, v.y));
        if (std::fabs(vx) < 1.0f) bullet->_deactivated = true;
    }
    // The node follows its body.
    if (bullet->_body) {
        const b2Vec2 p = bullet->_body->GetPosition();
        bullet->setPosition(p.x * 32, p.y * 32);
        bullet->setRotation(bullet->_body->GetAngle() * -57.29578f);
        bullet->stretchWithSpeed();
    }
}
