// A hazard a zombie throws: it flies off with the throw's velocity and grows
// from 0.6 to its full size.

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "game/objects/LevelHazard.h"

#include <box2d/box2d.h>

void LevelHazard::launch(float velocityX, float velocityY) {
    thrown = true;
    if (body) {
        body->SetAwake(true);
        body->SetLinearVelocity(b2Vec2(velocityX, velocityY));
    }
    setScale(0.6f);
    runAction(gx::EaseSineOut::create(gx::ScaleTo::create(0.2f, 1.0f)));
}
