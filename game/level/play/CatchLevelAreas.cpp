// What the theme layouts describe a level with: spans the cage ship keeps
// away from, escape places, roof jump and landing areas, decoration spots and
// the level's static boundaries; and the level's reaction to its exit band
// and to the fall-out band below a bottomless level.

#include "game/level/play/CatchLevel.h"

#include "game/world/actors/MiddleGraphicsHolder.h"
#include "game/world/actors/Player.h"
#include "game/core/shell/GameUtils.h"
#include "game/level/hud/Controls.h"
#include "game/core/shell/DebugVariables.h"
#include "game/world/level/AreaForShipToAvoid.h"
#include "game/catalogues/levels/LevelInfo.h"
#include "game/world/objects/CageShip.h"
#include "game/world/objects/LevelActionArea.h"
#include "game/world/objects/ZombieEscapePlaceInfo.h"
#include "game/world/zombies/Zombie.h"
#include "game/catalogues/zombies/ZombieInfoForGameplay.h"

#include <box2d/box2d.h>

namespace {

constexpr int kPlayerActorKind = 1;
// Points to the metre.
constexpr float kPointsPerMetre = 32.0f;
// Speeds (m/s) an actor is thrown back up from the fall-out band with.
constexpr float kPlayerRecoverySpeed = 34.0f;
constexpr float kZombieRecoverySpeed = 42.0f;

// A roof area of the width at the position, reacting to every actor, every
// time.
std::shared_ptr<ActionAreaRoofArea> makeRoofArea(const gx::Vec2& position, float width) {
    auto area = ActionAreaRoofArea::create();
    if (!area) return nullptr;
    area->id = -1;
    area->once = false;
    area->forPlayer = true;
    area->forOthers = true;
    area->rect = gx::Rect(position.x, position.y, width, 100);
    area->jumpWidth = width;
    return area;
}

// Sets the velocity of a body that can move; a non-zero one wakes it.
void throwUp(b2Body* body, float speed) {
    if (body && body->GetType() != b2_staticBody) body->SetLinearVelocity(b2Vec2(0, speed));
}

} // namespace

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
    place->marked = flag;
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

void CatchLevel::addJumpArea(const gx::Vec2& position, bool rightwards, bool toRoof, float width) {
    auto area = makeRoofArea(position, width);
    if (!area) return;
    area->landing = false;
    area->rightwards = rightwards;
    area->toRoof = toRoof;
    _actionAreas.push_back(area);
}

void CatchLevel::addJumpOrLandingArea(const gx::Vec2& position, bool jump, float width) {
    auto area = makeRoofArea(position, width);
    if (!area) return;
    area->landing = true;
    area->jump = jump;
    _actionAreas.push_back(area);
    _landingAreas.push_back(area);
    // Zombies already about learn of it as well as those still to come.
    for (const auto& zombie : _zombies) giveLandingAreas(zombie);
}

void CatchLevel::addLandingArea(const gx::Vec2& position, bool noMargin, float width) {
    const size_t before = _landingAreas.size();
    // A landing place measured without the margin is one a zombie may also
    // jump from: the flight rule gives it no margin and a flight back.
    addJumpOrLandingArea(position, noMargin, width);
    if (_landingAreas.size() == before) return;
    if (auto area = std::dynamic_pointer_cast<ActionAreaRoofArea>(_landingAreas.back())) area->noMargin = noMargin;
}

void CatchLevel::addLevelBoundaries() {
    if (!_levelInfo) return;
    const bool bottomless = _levelInfo->lowFloor;
    const float f = bottomless ? -450.0f : 0.0f;
    const float l = _levelMin.x;
    const float r = _levelMax.x;
    const float hl = leftGroundHeight();
    const float hr = rightGroundHeight();
    auto quad = [this](gx::Vec2 a, gx::Vec2 b, gx::Vec2 c, gx::Vec2 d) {
        b2Vec2 points[4] = {
            b2Vec2(a.x / kPointsPerMetre, a.y / kPointsPerMetre), b2Vec2(b.x / kPointsPerMetre, b.y / kPointsPerMetre),
            b2Vec2(c.x / kPointsPerMetre, c.y / kPointsPerMetre), b2Vec2(d.x / kPointsPerMetre, d.y / kPointsPerMetre)};
        addRawGroundShape(points, 4, 1);
    };
    // The floor strip, reaching 500 beyond either bound.
    quad({r + 500, f}, {l - 500, f}, {l - 500, f - 300}, {r + 500, f - 300});
    if (bottomless) {
        addActionAreaWithRect(kFallOutBandId, gx::Rect(-10000, -450, 20000, 50), true, false, false);
        return;
    }
    // Raised ends go on as blocks 200 wide beyond the bounds.
    if (hl != 0) quad({l, hl}, {l - 200, hl}, {l - 200, hl - 300}, {l, hl - 300});
    if (hr != 0) quad({r + 200, hr}, {r, hr}, {r, hr - 300}, {r + 200, hr - 300});
}

void CatchLevel::customActionAreaHit(const std::shared_ptr<LevelActionArea>& area,
                                     const std::shared_ptr<Actor>& actor) {
    if (!area) return;
    if (area->id == kFallOutBandId) {
        if (!actor) return;
        if (actor->_actorKind == kPlayerActorKind) {
            throwUp(actor->_mainBody, kPlayerRecoverySpeed);
            if (auto player = std::dynamic_pointer_cast<Player>(actor)) player->recoverFromFall();
            return;
        }
        auto zombie = std::dynamic_pointer_cast<Zombie>(actor);
        if (!zombie) return;
        const auto& info = zombie->getGameplayInfo();
        if (info && info->recoversFromFall) {
            throwUp(zombie->_mainBody, kZombieRecoverySpeed);
            zombie->markFallRecovery();
        } else if (!isCarriedByBalloon(zombie) && !isHeldByTrap(zombie)) {
            zombie->fallOutOfLevel();
        }
        return;
    }
    if (area->id != kExitBandId || _shipMovedToBackground) return;
    // The player is down: the ship goes behind the level.
    _shipMovedToBackground = true;
    if (_cageShip) {
        if (auto holder = getMiddleGraphicsHolder())
            if (_cageShip->_base) holder->reorderGraphics(_cageShip->_base.get(), CageShip::kHullFrontZ);
        std::weak_ptr<CageShip> ship = _cageShip;
        _cageShip->scheduleOnce(
            [ship](float) {
                if (auto s = ship.lock()) s->moveToBackground();
            },
            0.2f, "ship_move_to_background");
    }
    if (_levelInfo && _levelInfo->oneTimeFlagKey.empty()) {
        auto player = getPlayer();
        if (auto controls = player ? Controls::of(player->getControls()) : nullptr) {
            controls->showCatchAllZombiesText();
            controls->showProgressBar();
        }
    }
    if (_hazardCount < _hazardLimit) passingByHazardScheduler();
}
