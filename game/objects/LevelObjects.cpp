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
