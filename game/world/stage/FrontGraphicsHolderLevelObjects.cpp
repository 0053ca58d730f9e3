// The effects that the level objects (baits) ask the front effects layer
// for.

#include "game/core/shell/GameUtils.h"
#include "game/core/shell/QMUtils.h"
#include "game/world/stage/Box2dParticle.h"
#include "game/world/stage/FrontGraphicsHolder.h"
#include "game/world/objects/LevelObjects.h"

#include <cmath>

// Scatters a few small physics sprites around a point, thrown upwards with a random sideways push
// and spin. The count is drawn first so that the record can hold it, and pieces are made only when
// there is a world for them. A picture that cannot be created skips its piece, and the rest still
// follow.
void FrontGraphicsHolder::addBrainsEatingParticles(const gx::Vec2& position) {
    // Gives 3 to 6 pieces: a draw of 0.1 makes 3.3, so 3, and 0.5 makes 4.5, so 5.
    const int count = int(std::lround(3 + 3 * randomUnit()));
    record("brainsEating", position, 0, count);
    if (!_world) return;
    for (int i = 0; i < count; ++i) {
        const float pick = randomUnit();
        const char* frame = pick < 0.33f   ? "brains_eating_particle_1.png"
                            : pick < 0.66f ? "brains_eating_particle_2.png"
                                           : "brains_eating_particle_3.png";
        auto picture = QMUtils::createSpriteFromFrame(frame);
        if (!picture) continue;
        const float x = position.x + (2 * randomUnit() - 1) * 10;
        const float y = position.y + (2 * randomUnit() - 1) * 10;
        const float angle = (2 * randomUnit() - 1) * 6;
        const float vx = (2 * randomUnit() - 1) * 3;
        const float vy = 2 + 2 * randomUnit();
        const float spin = (2 * randomUnit() - 1) * 10;
        auto piece = GraphicItem::create(_world, picture, gx::Vec2(1, 1), gx::Vec2(x, y), 1, false, false, _hasWater,
                                         angle, vx, vy, spin, 0.4f, _waterSurfaceY);
        if (piece) addEffectChildWithZOrder(piece, 0);
    }
}
