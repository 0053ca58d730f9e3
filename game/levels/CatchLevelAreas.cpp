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
#include "game/objects/LevelActionArea.h"
#include "game/objects/ZombieEscapePlaceInfo.h"
#include "game/zombies/Zombie.h"
#include "game/zombies/ZombieInfoForGameplay.h"

#include <box2d/box2d.h>

namespace {

constexpr int kPlayerActorKind = 1;

std::shared_ptr<ActionAreaRoofArea> makeRoofArea(const gx::Vec2& position, float width) {
    auto area = ActionAreaRoofArea::create();
    if (!area) return nullptr;
    area->type = LevelActionArea::kRoof;
    area->id = -1;
    area->once = false;
    area->forPlayer = true;
    area->forOthers = true;
    area->rect = gx::Rect(position.x, position.y, width, 100);
    area->jumpWidth = width;
    return area;
}

} // namespace

std::vector<std::shared_ptr<LevelActionArea>> CatchLevel::cliffAreas() const {
    std::vector<std::shared_ptr<LevelActionArea>> cliffs;
    for (const auto& area : _actionAreas)
        if (std::dynamic_pointer_cast<ActionAreaCliff>(area)) cliffs.push_back(area);
    return cliffs;
}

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
}

void CatchLevel::addDecorationArea(const gx::Vec2& position, float width) {
    addDecorationAreaWithFlag(position, true, width);
}

void CatchLevel::addDecorationAreaWithFlag(const gx::Vec2& position, bool allowBreakable, float width) {
    auto area = RandomAreaInfo::create(position.x, position.y, width);
    if (!area) return;
    if (allowBreakable) {
        if (DebugVariables::getInstance()->alwaysRandomAreaItem) _breakableDecorationChance = 1.0f;
        if (_breakableDecorationChance > randomUnit()) {
            area->kind = kBreakableDecorationArea;
            _breakableDecorationAreas.push_back(area);
            return;
        }
    }
    area->kind = kDecorationArea;
    _decorationAreas.push_back(area);
}

void CatchLevel::addLevelBoundaries() {
    const bool bottomless = _levelInfo->lowFloor;
    const float f = bottomless ? -450.0f : 0.0f;
    const float l = _levelInfo->leftBound;
    const float r = _levelInfo->rightBound;
    const float hl = _levelInfo->leftEdgeHeight;
    const float hr = _levelInfo->rightEdgeHeight;
    auto quad = [this](float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3) {
        const b2Vec2 points[4] = {b2Vec2(x0 / 32.0f, y0 / 32.0f), b2Vec2(x1 / 32.0f, y1 / 32.0f),
                                  b2Vec2(x2 / 32.0f, y2 / 32.0f), b2Vec2(x3 / 32.0f, y3 / 32.0f)};
        addRawGroundShape(points, 4, 1);
    };
    quad(r + 500, f, l - 500, f, l - 500, f - 300, r + 500, f - 300);
    if (!bottomless) {
        if (hl != 0) quad(l, hl, l - 200, hl, l - 200, hl - 300, l, hl - 300);
        if (hr != 0) quad(r + 200, hr, r, hr, r, hr - 300, r + 200, hr - 300);
    } else {
        addActionAreaWithRect(kFallOutBandId, gx::Rect(-10000, -450, 20000, 50), true, false, false);
    }
}

void CatchLevel::customActionAreaHit(const std::shared_ptr<LevelActionArea>& area,
                                     const std::shared_ptr<Actor>& actor) {
    if (!area) return;
    if (area->id == kFallOutBandId) {
        if (!actor) return;
        if (actor->_actorKind == kPlayerActorKind) {
            if (b2Body* body = actor->_mainBody)
                if (body->GetType() != b2_staticBody) body->SetLinearVelocity(b2Vec2(0, 34));
            if (auto player = std::dynamic_pointer_cast<Player>(actor)) player->recoverFromFall();
            return;
        }
        auto zombie = std::dynamic_pointer_cast<Zombie>(actor);
        if (!zombie) return;
        const auto info = zombie->getGameplayInfo();
        if (info && info->recoversFromFall) {
            if (b2Body* body = zombie->_mainBody)
                if (body->GetType() != b2_staticBody) body->SetLinearVelocity(b2Vec2(0, 42));
            zombie->markFallRecovery();
        } else if (!isCarriedByBalloon(zombie) && !isHeldByTrap(zombie)) {
            zombie->fallOutOfLevel();
        }
        return;
    }
    if (area->id == kExitBandId) {
        if (_shipMovedToBackground) return;
        _shipMovedToBackground = true;
        if (_cageShip) {
            if (auto holder = getMiddleGraphicsHolder())
                if (_cageShip->_base) holder->reorderGraphics(_cageShip->_base.get(), 20);
            std::weak_ptr<CageShip> ship = _cageShip;
            _cageShip->scheduleOnce(
                [ship](float) {
                    if (auto s = ship.lock()) s->moveToBackground();
                },
                0.2f, "ship_move_to_background");
        }
        if (_levelInfo->oneTimeFlagKey.empty()) {
            auto player = getPlayer();
            if (auto controls = player ? player->getControls() : nullptr) {
                controls->showCatchAllZombiesText();
                controls->showProgressBar();
            }
        }
        if (_hazardCount < _hazardLimit) passingByHazardScheduler();
    }
}
