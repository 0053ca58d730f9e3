// The creators of the level's animals: kind, behaviour, place and what each
// kind is given.

#include "game/objects/LevelHazard.h"

namespace {

// Shared first step of the creators below. The kind goes into both kind and species, and no body
// is made here. Null comes back when the node can't be made, so each creator tests the result
// before it fills in its own fields.
std::shared_ptr<LevelHazard> makeHazard(b2World* world, int kind, int behaviour, const gx::Vec2& position) {
    auto hazard = qm_node_allocator<LevelHazard>::create();
    if (!hazard) return nullptr;
    hazard->world = world;
    hazard->kind = kind;
    hazard->behaviour = behaviour;
    hazard->species = kind;
    hazard->setPosition(position);
    return hazard;
}

} // namespace

// Maps a theme to the kind number of its flyer: 0 gives 0, 1 gives 2 and 2 gives 5. Any other
// value, negative ones included, gives 6.
int LevelHazard::flyerKindForTheme(int theme) {
    switch (theme) {
    case 0:
        return 0;
    case 1:
        return 2;
    case 2:
        return 5;
    default:
        return 6;
    }
}

std::shared_ptr<LevelHazard>
LevelHazard::createGroundHazard(b2World* world, const gx::Vec2& position, int theme,
                                const std::vector<std::shared_ptr<LevelActionArea>>& cliffs) {
    // Theme 0 gets kind 1 and every other theme kind 3; the behaviour is 2 for both.
    auto hazard = makeHazard(world, theme == 0 ? 1 : 3, 2, position);
    if (!hazard) return nullptr;
    hazard->theme = theme;
    hazard->cliffAreas = cliffs;
    return hazard;
}

std::shared_ptr<LevelHazard> LevelHazard::createJellyFish(b2World* world, const gx::Vec2& position, float waterLevel) {
    auto hazard = makeHazard(world, 7, 5, position);
    // The node may be null here; it is then passed on to the caller as it is.
    if (hazard) hazard->waterLevel = waterLevel;
    return hazard;
}

std::shared_ptr<LevelHazard> LevelHazard::createShark(b2World* world, const gx::Vec2& position, float waterLevel) {
    auto hazard = makeHazard(world, 8, 6, position);
    if (hazard) hazard->waterLevel = waterLevel;
    return hazard;
}

std::shared_ptr<LevelHazard> LevelHazard::createWolf(b2World* world, const gx::Vec2& position, int theme,
                                                     const std::vector<std::shared_ptr<LevelActionArea>>& cliffs,
                                                     bool summoned) {
    // Both wolf creators use kind 4. Behaviour 3 here and 4 in createMountWolf is what tells the
    // two apart, so code that has to separate them can't go by kind.
    auto hazard = makeHazard(world, 4, 3, position);
    if (!hazard) return nullptr;
    hazard->theme = theme;
    hazard->cliffAreas = cliffs;
    hazard->summoned = summoned;
    hazard->facingRight = false;
    return hazard;
}

std::shared_ptr<LevelHazard> LevelHazard::createMountWolf(b2World* world, const gx::Vec2& position, int theme,
                                                          const std::vector<std::shared_ptr<LevelActionArea>>& cliffs) {
    auto hazard = makeHazard(world, 4, 4, position);
    if (!hazard) return nullptr;
    hazard->theme = theme;
    hazard->cliffAreas = cliffs;
    hazard->facingRight = false;
    return hazard;
}

std::shared_ptr<LevelHazard> LevelHazard::createPatrollingFlyer(b2World* world, const gx::Rect& rect, int theme) {
    auto hazard = makeHazard(world, flyerKindForTheme(theme), 0, rect.origin);
    if (!hazard) return nullptr;
    hazard->theme = theme;
    hazard->patrolStart = rect.origin;
    // Only the rectangle's width counts, so the patrol line is level and its height is ignored. An
    // origin of (100, 300) with width 200 gives a line from (100, 300) to (300, 300).
    hazard->patrolEnd = rect.origin + gx::Vec2(rect.size.width, 0);
    // The flyer is placed at the start of the line, so its first target is the other end.
    hazard->flightTarget = hazard->patrolEnd;
    return hazard;
}

std::shared_ptr<LevelHazard>
LevelHazard::createEnteringFlyer(b2World* world, const gx::Vec2& position, int theme,
                                 const std::vector<std::shared_ptr<LevelActionArea>>& cliffs, bool summoned) {
    // Same behaviour number as the patrolling flyer, but no patrol ends or flight target are set
    // here; those fields keep their defaults.
    auto hazard = makeHazard(world, flyerKindForTheme(theme), 0, position);
    if (!hazard) return nullptr;
    hazard->theme = theme;
    hazard->cliffAreas = cliffs;
    hazard->summoned = summoned;
    hazard->facingRight = false;
    return hazard;
}

std::shared_ptr<LevelHazard> LevelHazard::createPassingFlyer(b2World* world, const gx::Vec2& start, const gx::Vec2& end,
                                                             int theme, bool followsFlock) {
    auto hazard = makeHazard(world, flyerKindForTheme(theme), 1, start);
    if (!hazard) return nullptr;
    hazard->theme = theme;
    hazard->followsFlock = followsFlock;
    hazard->patrolStart = start;
    hazard->flightTarget = end;
    // A flight from x 500 to x 100 gives false, and so does one straight up or down, where both x
    // values are equal.
    hazard->facingRight = end.x > start.x;
    return hazard;
}
