/*
 * Takes damage off a level object's hit points and pushes its body, and pops an air bubble.
 */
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
    // Negative damage counts as zero, so it can't heal; 30 points less 50 damage stops at 0.
    hitPoints = std::max(0, hitPoints - std::max(0, damage));
    if (body && body->GetType() == b2_dynamicBody)
        body->ApplyLinearImpulseToCenter(b2Vec2(direction.x * impulseFactor, direction.y * impulseFactor), true);
}

void ZombieBubble::pop() {
    // A second call does nothing, so the sound plays once. The body stays until
    // ZombieBubble::update destroys it.
    if (popped) return;
    popped = true;
    SoundPlayer::getInstance()->playEffectAtPosition("big_bubble_pop.aifc", getPosition(), 1.0f);
    setVisible(false);
}
