/*
 * Stops the wave's fixtures from colliding and restarts its lifetime count, which happens even
 * when no body exists.
 */
#include "game/zombies/ZombieSoundWave.h"

#include <box2d/box2d.h>

void ZombieSoundWave::disableCollisions() {
    lifetime = 0;
    if (!body) return;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        b2Filter filter = f->GetFilterData();
        filter.categoryBits = 8192;
        filter.maskBits = 0;
        f->SetFilterData(filter);
    }
}
