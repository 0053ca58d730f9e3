// The city's level class: creation, its own init, the hooks that run after
// the layout (the ship's avoid areas from the roofs, the facades'
// decoration), the area-7666 rule, breakable props, and the roof hatches.

#include "game/level/themes/Catch_city.h"

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/world/actors/MiddleGraphicsHolder.h"
#include "game/core/shell/GameUtils.h"
#include "game/ui/widgets/DataNode.h"
#include "game/core/shell/DebugVariables.h"
#include "game/world/stage/FrontGraphicsHolder.h"
#include "game/world/objects/CageShip.h"
#include "game/world/objects/LevelActionArea.h"
#include "game/world/objects/SpawnPoint.h"
#include "game/level/themes/ThemeParts.h"
#include "game/world/zombies/Zombie.h"

#include <cmath>

namespace {
const char* const kBranchSheet = "level_assets_snow.plist";
} // namespace

std::shared_ptr<BuildingInfo> BuildingInfo::create() {
    return qm_managed_allocator<BuildingInfo>::make();
}

std::shared_ptr<GroundInfo> GroundInfo::create(const gx::Vec2& a, const gx::Vec2& b) {
    auto info = qm_managed_allocator<GroundInfo>::make();
    // Orders the ends by x, which `getPointAtX` relies on for its range checks and its division.
    info->start = a.x > b.x ? b : a;
    info->end = a.x > b.x ? a : b;
    // Turns radians into degrees and flips the sign: a line from (0, 0) up to (100, 100) gets -45,
    // one falling as steeply gets 45.
    info->angle = -std::atan2(info->end.y - info->start.y, info->end.x - info->start.x) * 57.29578f;
    return info;
}

// Interpolates the height between the ends and holds the nearer end's height beyond them. With
// start (100, 50) and end (300, 150), x = 150 gives 50 + 50 / 200 * 100 = 75, while x = 400 gives
// 150.
gx::Vec2 GroundInfo::getPointAtX(float x) const {
    if (x < start.x) return gx::Vec2(x, start.y);
    if (x > end.x) return gx::Vec2(x, end.y);
    const float span = end.x - start.x;
    // Reached when both ends share one x and the query hits it; without this the division would be
    // 0 by 0.
    if (span == 0) return gx::Vec2(x, start.y);
    return gx::Vec2(x, start.y + (x - start.x) / span * (end.y - start.y));
}

std::shared_ptr<Catch_city> Catch_city::create(b2World* world, const std::shared_ptr<MiddleGraphicsHolder>& holder) {
    return createLevel<Catch_city>(world, holder);
}

Catch_city::~Catch_city() {
    _surfaceSegments.clear();
    _buildings.clear();
    _groundSegments.clear();
}

bool Catch_city::init() {
    if (!CatchLevel::init()) return false;
    _breakableDecorationChance = 0.5f;
    _surfaceSegments.clear();
    _groundSegments.clear();
    _buildings.clear();
    _roofSteps.clear();
    _roofCaps.clear();
    _slopeFootWalls.clear();
    _hidingWindows.clear();
    return true;
}

// The base call comes first because the passes after it work on the finished layout and on the
// ship, which may be absent. Their order matters too: `hideLightsUnderSlopeFootWalls` can only
// hide windows and signs that `decorateBuildings` has already put up.
void Catch_city::addLevelObjectsAndShipToLevel() {
    CatchLevel::addLevelObjectsAndShipToLevel();
    if (_cageShip) _cageShip->createAreasToAvoid(false);
    addRoofStepWalls();
    matchRoofEdgesToRamps();
    finishRoofEnds();
    addRidgesAndGutters();
    decorateBuildings();
    hideLightsUnderSlopeFootWalls();
    addNeighbourBuildings();
}

void Catch_city::customActionAreaHit(const std::shared_ptr<LevelActionArea>& area,
                                     const std::shared_ptr<Actor>& actor) {
    CatchLevel::customActionAreaHit(area, actor);
    if (!area || area->id != kClearZombieFlagArea) return;
    // The cast gives null for an actor that is not a zombie, and for an empty pointer, so other
    // actors pass through the area without effect.
    if (auto* zombie = dynamic_cast<Zombie*>(actor.get())) zombie->_area7666Flag = false;
}

void Catch_city::addRandomGameElements() {
    CatchLevel::addRandomGameElements();
    // The breakable items are the snow's branches; their frames live in the
    // snow's level sheet, which a city level does not load by itself.
    if (!_breakableDecorationAreas.empty()) {
        auto cache = gx::SpriteFrameCache::getInstance();
        if (!cache->isSpriteFramesWithFileLoaded(kBranchSheet)) cache->addSpriteFramesWithFile(kBranchSheet);
    }
    for (const auto& area : _breakableDecorationAreas) {
        if (!area) continue;
        const int type = randomUnit() < 0.5f ? 11 : 12;
        const bool mirrored = randomUnit() < 0.5f;
        // The item lands at a random x within the area, at the height of the area's position: at x
        // 200 and width 100, a draw of 0.25 puts it at 225.
        const gx::Vec2 at(area->_position.x + randomUnit() * area->_width, area->_position.y);
        theme::addTo(_levelObjectsNode, theme::createSceneryItem(*this, at, type, mirrored, 0));
    }
}

// Kinds 5700 to 5703 go to the base level, and 5704 is built here as a roof hatch. An unknown kind
// logs a warning and returns an empty list.
std::vector<std::shared_ptr<SpawnPoint>> Catch_city::addZombieSpawnPit(const gx::Vec2& position, int pitId, int flags) {
    std::vector<std::shared_ptr<SpawnPoint>> points;
    float width = 50;
    if (pitId >= 5700 && pitId <= 5703) {
        points = CatchLevel::addZombieSpawnPit(position, pitId, flags);
        // The width serves only the debug box below: kind 5702 gives 50 * 3 = 150.
        width = 50.0f * static_cast<float>(pitId - 5699);
    } else if (pitId == 5704) {
        // The hatch does not go through the base method, so it adds its own pit record, reaching
        // from 15 to 85 points right of the position.
        if (auto record = DataNode::create()) {
            record->rect = gx::Rect(position.x + 15, position.y, 70, 10);
            _zombieSpawnPits.push_back(record);
        }
        // The roof is sampled under the hatch's middle, 25 points right of the position.
        // `groundKindAtX` returns the roof's angle in degrees here, not a surface kind.
        const gx::Vec2 sample(position.x + 25, position.y);
        const float h = groundPointAtX(sample).y;
        const float a = groundKindAtX(sample);
        auto container = addMaskedActorContainer(h);
        // Bit 0 of the flags turns rising off; the other bits are not read for a hatch.
        const bool rise = (flags & 1) == 0;
        // Up to three spawn points share one place and one masked container. A point that cannot
        // be made is left out, so callers must not count on three.
        for (int i = 0; i < 3; ++i)
            if (auto point = addSpawnPoint(gx::Vec2(position.x + 25, h), false, rise, container, 1))
                points.push_back(point);
        const gx::Vec2 centre(position.x + 25, h + 6);
        auto hatch = theme::frameSprite("city_game_swamp_hatch_1.png", centre, gx::Vec2(0.5f, 0.5f));
        if (hatch) hatch->setRotation(a);
        theme::addTo(_levelObjectsNode, hatch);
        // The front picture goes to the foreground holder, apart from the hatch itself. It needs
        // the same centre and rotation, or the two pictures would not line up on a sloping roof.
        auto front = theme::frameSprite("city_game_swamp_hatch_1_front.png", centre, gx::Vec2(0.5f, 0.5f));
        if (front) {
            front->setRotation(a);
            if (auto holder = FrontGraphicsHolder::getInstance()) holder->addLevelForegroundChild(front, 0);
        }
        // The rim points turn with the roof; the deep points stay.
        auto turned = [a](float x, float y) {
            if (a == 0) return gx::Vec2(x, y);
            // The roof's angle is in degrees and negative on a rising line, so it is negated and
            // turned into radians: -30 becomes about 0.52.
            return gx::Vec2(x, y).rotateByAngle(gx::Vec2::ZERO, -a * static_cast<float>(M_PI) / 180.0f);
        };
        // Position plus offset is the same point as `centre`: with the position at y 100 and the
        // roof at 130, the offset is 36 and the sum 136, which is h + 6. Change both together.
        const gx::Vec2 offset(25, h - position.y + 6);
        theme::addPointsShape(*this,
                              {gx::Vec2(56, -166), turned(56, -7), turned(34, 5), gx::Vec2(1, -163), turned(1, -13)}, 4,
                              position, offset, false, true);
        // This outline shares the points at x = 1 with the one above, so the two halves meet
        // there; moving them in one shape only would part the halves or make them overlap.
        theme::addPointsShape(*this,
                              {gx::Vec2(-56, -166), turned(1, -13), gx::Vec2(1, -163), turned(-32, 5), turned(-56, -7)},
                              4, position, offset, false, true);
    } else {
        gx::logAt(gx::LogLevel::Warning, "city: no spawn pit of kind %d", pitId);
    }
    addHidingWindows(points);
    if (DebugVariables::getInstance()->debugDrawEnabled)
        if (auto holder = FrontGraphicsHolder::getInstance())
            holder->addDebugSpriteWithText(gx::Vec2(position.x, position.y - 100), gx::Size(width, 120),
                                           gx::Color3B(255, 0, 0), "SWAMP");
    return points;
}

void Catch_city::addLevelBorders(const gx::Vec2& groundPoint, bool leftSide) {
    CatchLevel::addLevelBorders(groundPoint, leftSide);
}

void Catch_city::levelTick(float dt) {
    CatchLevel::levelTick(dt);
}

void Catch_city::setDebugBackgroundOffset() {
    CatchLevel::setDebugBackgroundOffset();
    const auto debug = DebugVariables::getInstance();
    // Sets the position outright from the debug values, so repeated calls do not add up.
    if (_debugBackgroundNode)
        _debugBackgroundNode->setPosition(gx::Vec2(debug->debugBackgroundOffsetX, debug->debugBackgroundOffsetY));
}
