// What the theme layouts describe a level with: spans the cage ship keeps
// away from, escape places, roof jump and landing areas, decoration spots and
// the level's static boundaries; and the level's reaction to its exit band
// and to the fall-out band below a bottomless level.

#include "game/levels/CatchLevel.h"

#include "game/actors/MiddleGraphicsHolder.h"
#include "game/actors/Player.h"
#include "game/app/GameUtils.h"
#include "game/hud/Controls.h"
#include "game/hud/DebugVariables.h"
#include "game/levels/AreaForShipToAvoid.h"
#include "game/levels/LevelInfo.h"
#include "game/objects/CageShip.h"
#include "game/objects/ZombieEscapePlaceInfo.h"
#include "game/zombies/Zombie.h"
#include "game/zombies/ZombieInfoForGameplay.h"

#include <box2d/box2d.h>

void CatchLevel::addAreaForShipToAvoid(const gx::Vec2& start, const gx::Vec2& end, bool block) {
    auto area = AreaForShipToAvoid::create(start, end);
    if (!area) return;
    if (_cageShip) _cageShip->addArea(area, block);
    if (block) _shipBlockAreas.push_back(area);
}

void CatchLevel::addZombieEscapePlace(int kind, const gx::Vec2& position, bool leftSide) {
    Level::addZombieEscapePlace(kind, position, leftSide);
}

void CatchLevel::addEscapeJumpPlace(const gx::Vec2& position, bool flag) {
    auto place = ZombieEscapePlaceInfo::create(3, position);
    if (!place) return;
    place->exact = flag;
    _escapeJumpPlaces.push_back(place);
}

void CatchLevel::addDecorationArea(const gx::Vec2& position, float width) {
    addDecorationAreaWithFlag(position, true, width);
}

void CatchLevel::addDecorationAreaWithFlag(const gx::Vec2& position, bool allowBreakable, float width) {
    if (allowBreakable) {
        if (DebugVariables::getInstance()->alwaysRandomAreaItem) _breakableDecorationChance = 1.0f;
        if (_breakableDecorationChance > randomUnit()) {
            if (auto area = RandomAreaInfo::create(kBreakableDecorationArea, position, width))
                _breakableDecorationAreas.push_back(area);
            return;
        }
    }
    if (auto area = RandomAreaInfo::create(kDecorationArea, position, width)) _decorationAreas.push_back(area);
}
