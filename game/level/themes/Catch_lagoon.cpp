// The lagoon's level class: creation, its own init, what it adds after the
// catch level placed its objects (the ship keeps above the water), pausing
// the bottom fish with the level, the area-7666 rule, the camera for the
// water surfaces and the per-frame tick (geysers, ambience, water).

#include "game/level/themes/Catch_lagoon.h"

#include "game/data/save/GameState.h"
#include "game/core/shell/GameUtils.h"
#include "game/level/hud/CameraHelper.h"
#include "game/ui/widgets/DataNode.h"
#include "game/core/shell/DebugVariables.h"
#include "game/core/shell/FPSManager.h"
#include "game/world/stage/FrontGraphicsHolder.h"
#include "game/world/actors/Player.h"
#include "game/catalogues/levels/LevelInfo.h"
#include "game/world/objects/BottomFish.h"
#include "game/world/objects/CageShip.h"
#include "game/world/objects/LevelActionArea.h"
#include "game/world/objects/SoundEmitter.h"
#include "game/world/objects/WaterArea.h"
#include "game/world/zombies/Zombie.h"

#include <algorithm>

const gx::Color3B Catch_lagoon::kUnderwaterTint(205, 220, 255);
const gx::Color3B Catch_lagoon::kSunkenSandTint(175, 215, 220);
const gx::Color3B Catch_lagoon::kWaterVeilColour(18, 122, 178);
const gx::Color3B Catch_lagoon::kFarWaterFootColour(72, 170, 186);
const gx::Color3B Catch_lagoon::kFarWaterDeepColour(88, 160, 222);
const gx::Color3B Catch_lagoon::kFarWaveCrestColour(222, 246, 250);
const gx::Color3B Catch_lagoon::kDeepWaterGlowColour(150, 226, 232);
const gx::Color3B Catch_lagoon::kDeepWaterShadeColour(10, 70, 120);
const gx::Color4F Catch_lagoon::kWetBankShade(0.46f, 0.37f, 0.25f, 0.42f);

std::shared_ptr<DockInfo> DockInfo::create(const gx::Vec2& a, const gx::Vec2& b) {
    auto dock = qm_managed_allocator<DockInfo>::make();
    dock->start = a.x > b.x ? b : a;
    dock->end = a.x > b.x ? a : b;
    return dock;
}

std::shared_ptr<Catch_lagoon> Catch_lagoon::create(b2World* world,
                                                   const std::shared_ptr<MiddleGraphicsHolder>& holder) {
    return createLevel<Catch_lagoon>(world, holder);
}

Catch_lagoon::~Catch_lagoon() {
    // Swaying palms and skeletons and switching windows keep their nodes in
    // the action manager and the scheduler until they are cleaned up; a
    // level dropped without being removed from a parent must not leave them
    // (or its floating boats) behind.
    gx::Node::cleanup();
    _docks.clear();
    _middleHorizonRow.reset();
    _farHorizonRow.reset();
    _houseReflections.reset();
    _mistRow.reset();
    _skeletons.clear();
    _underwaterRow.reset();
    _gameLayerFiller.reset();
    _backgroundHouses.clear();
    _underwaterAmbience.reset();
    _surfaceAmbience.reset();
    _geysers.clear();
    _landingBlocks.clear();
    _waterAreas.clear();
    _waterSpans.clear();
    _crestSpans.clear();
    _shoreSlopes.clear();
}

bool Catch_lagoon::init() {
    if (!CatchLevel::init()) return false;
    _breakableDecorationChance = 0.1f;
    _groundSpriteLift = 5;
    _waterAreas.clear();
    _waterSpans.clear();
    _crestSpans.clear();
    _shoreSlopes.clear();
    _landingBlocks.clear();
    _duneStrips.clear();
    _pitSpans.clear();
    _groundCuts.clear();
    _geysers.clear();
    _docks.clear();
    _waterLevelY = _levelInfo->waterLevel;
    _hasWater = true;
    return true;
}

void Catch_lagoon::addLevelObjectsAndShipToLevel() {
    CatchLevel::addLevelObjectsAndShipToLevel();
    // Last of the level's building, so its draws leave the layout's alone.
    addSeabedDepth();
    // Behind the level the ship takes the lagoon's colour as a haze, the
    // colour halfway to white: the lagoon's deep blue itself, laid over the
    // ship against its bright water and sky, drew it as a dark shape.
    if (_cageShip && _levelInfo) {
        const gx::Color3B c = _levelInfo->tintColor;
        const auto halfwayToWhite = [](uint8_t v) { return static_cast<uint8_t>((v + 256) / 2); };
        _cageShip->_backgroundColor = gx::Color3B(halfwayToWhite(c.r), halfwayToWhite(c.g), halfwayToWhite(c.b));
    }
    // The ship stays above the water across the whole level.
    addAreaForShipToAvoid(gx::Vec2(_levelMin.x - 300, _waterLevelY + 50),
                          gx::Vec2(_levelMax.x + 300, _waterLevelY + 50), false);
    if (_cageShip) _cageShip->createAreasToAvoid(DebugVariables::getInstance()->debugDrawEnabled);
}

void Catch_lagoon::pauseLevel() {
    CatchLevel::pauseLevel();
    for (const auto& fish : _bottomFishes)
        if (fish) fish->pauseAll();
}

void Catch_lagoon::resumeLevel() {
    CatchLevel::resumeLevel();
    for (const auto& fish : _bottomFishes)
        if (fish) fish->resumeAll();
}

void Catch_lagoon::customActionAreaHit(const std::shared_ptr<LevelActionArea>& area,
                                       const std::shared_ptr<Actor>& actor) {
    // No lagoon layout makes an area 7666, but a zombie entering one loses
    // its area flag here as in the other themes.
    CatchLevel::customActionAreaHit(area, actor);
    if (!area || area->id != kClearZombieFlagArea) return;
    if (auto* zombie = dynamic_cast<Zombie*>(actor.get())) zombie->_area7666Flag = false;
}

void Catch_lagoon::setDebugBackgroundOffset() {
    // The lagoon keeps no debug background node.
    CatchLevel::setDebugBackgroundOffset();
}

void Catch_lagoon::setCameraHelper(const std::shared_ptr<CameraHelper>& helper) {
    CatchLevel::setCameraHelper(helper);
    if (!_cameraHelper) return;
    const gx::Rect visible = _cameraHelper->visibleWorldRect();
    for (size_t i = 0; i < _waterAreas.size() && i < _waterSpans.size(); ++i)
        if (_waterAreas[i]) {
            _waterAreas[i]->setUp(gx::Vec2(_waterSpans[i].x, _waterLevelY - 20), gx::Size(_waterSpans[i].y, 20), 10,
                                  100, visible.size.width, 4);
            if (i < _shoreSlopes.size()) _waterAreas[i]->setShoreSlopes(_shoreSlopes[i].x, _shoreSlopes[i].y);
            if (i < _crestSpans.size()) _waterAreas[i]->setCrestSpan(_crestSpans[i].x, _crestSpans[i].y);
            // the water's band shows down to the sand, not over it
            _waterAreas[i]->setGround([this](float x) { return sandTopAt(x); });
        }
}

void Catch_lagoon::levelTick(float dt) {
    CatchLevel::levelTick(dt);
    const float factor = FPSManager::getInstance()->getFrameMultiplier();
    for (const auto& geyser : _geysers) {
        if (!geyser) continue;
        geyser->floatValue -= factor;
        if (geyser->floatValue <= 0) {
            geyser->floatValue = 1 + 40 * randomUnit();
            if (auto holder = FrontGraphicsHolder::getInstance()) holder->addAirBubbleParticle(geyser->point);
        }
    }
    if (GameState::getInstance()->isFrameInterval(2))
        if (auto player = getPlayer()) updateAmbience(player->getPositionY());
    if (_cameraHelper) {
        const gx::Rect visible = _cameraHelper->visibleWorldRect();
        for (const auto& water : _waterAreas)
            if (water) water->updateWater(visible.origin, dt);
    }
}

void Catch_lagoon::updateAmbience(float playerY) {
    const float d = std::clamp(playerY - _waterLevelY, -_ambienceHalfRange, _ambienceHalfRange);
    const gx::Vec2 listener(0, d);
    if (_surfaceAmbience) _surfaceAmbience->updateVolumeForListener(listener);
    if (_underwaterAmbience) _underwaterAmbience->updateVolumeForListener(listener);
}
