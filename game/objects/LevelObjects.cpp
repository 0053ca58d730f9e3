#include "game/objects/LevelObjects.h"

#include "game/actors/Actor.h"
#include "game/actors/RopeDrawData.h"
#include "game/actors/ActorPhysics.h"
#include "game/actors/ItemsInfo.h"
#include "game/app/QMUtils.h"
#include "game/app/SoundPlayer.h"
#include "game/objects/ActorBodyPart.h"

#include <box2d/box2d.h>

#include <cmath>

void LevelObject::applyDamage(int damage, bool, const gx::Vec2&, float impulseFactor, const gx::Vec2& direction) {
    hitPoints = std::max(0, hitPoints - std::max(0, damage));
    if (body && body->GetType() == b2_dynamicBody)
        body->ApplyLinearImpulseToCenter(b2Vec2(direction.x * impulseFactor, direction.y * impulseFactor), true);
}

void Trap::catchActors(const std::vector<std::shared_ptr<Actor>>& actors) {
    for (const auto& actor : actors)
        if (actor) caughtActors.push_back(actor);
    hasCaught = true;
    armed = false;
}

void Trap::pushAwayFromPoint(float strength, const gx::Vec2& point) {
    if (trapKind == 26 || !body) return;
    const b2Vec2 p = body->GetPosition();
    gx::Vec2 away(p.x - units::toMetres(point.x), p.y - units::toMetres(point.y));
    const float len = away.length();
    if (len <= 0) return;
    away = away / len * strength;
    body->SetLinearVelocity(body->GetLinearVelocity() + b2Vec2(away.x, away.y));
}

void Poisons::scheduleSettle() {
    if (settleScheduled) return;
    settleScheduled = true;
    scheduleOnce(
        [this](float) {
            if (body) {
                body->SetLinearVelocity(b2Vec2(0, 0));
                body->SetAngularVelocity(0);
            }
            active = true;
        },
        2.2f, "poison_settle");
}

void ZombieBubble::pop() {
    if (popped) return;
    popped = true;
    SoundPlayer::getInstance()->playEffectAtPosition("big_bubble_pop.aifc", getPosition(), 1.0f);
    setVisible(false);
}
