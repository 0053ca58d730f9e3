#include "game/level/play/CatchLevel.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Label.h"
#include "game/world/actors/MiddleGraphicsHolder.h"
#include "game/world/actors/Player.h"
#include "game/data/save/GameState.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/data/save/GameData.h"
#include "game/level/hud/CameraHelper.h"
#include "game/level/hud/Controls.h"
#include "game/core/shell/DebugVariables.h"
#include "game/core/shell/FPSManager.h"
#include "game/world/stage/FrontGraphicsHolder.h"
#include "game/world/level/AreaForShipToAvoid.h"
#include "game/world/level/LevelFixtureData.h"
#include "game/catalogues/levels/LevelInfo.h"
#include "game/world/objects/Bait.h"
#include "game/world/objects/BottomFish.h"
#include "game/world/objects/CageHook.h"
#include "game/world/objects/CageShip.h"
#include "game/world/objects/LevelObjects.h"
#include "game/world/objects/ZombieGear.h"
#include "game/world/zombies/Zombie.h"
#include "game/world/level/RayCastCallbackForGroundOnly.h"
#include "game/world/level/PhysicsUtils.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// The ship stays put while the player is nearer than this, else it keeps
// this far beside the player.
constexpr float kShipFollowDistance = 400.0f;
constexpr float kShipSideOffset = 200.0f;
// Frame units the player hangs under the ship after the drop.
constexpr float kReleaseDelay = 10.0f;
// Frame units between two looks at the hiding places.
constexpr float kBreakableCheckInterval = 5.0f;
// A bait this near a hiding place makes it burst.
constexpr float kBaitBreakDistance = 300.0f;
// A balloon-carried zombie floats up to this height over the ground (or
// the water line), looking this far down for ground; it rises by this
// force while slower than the rise speed (m/s).
constexpr float kBalloonLiftHeight = 100.0f;
constexpr float kBalloonRayLength = 100.0f;
constexpr float kBalloonLiftForce = 100.0f;
constexpr float kBalloonRiseSpeed = 8.0f;
// Out of a span the ship must keep clear: this force while slower than the
// push speed (m/s).
constexpr float kBalloonPushForce = 100.0f;
constexpr float kBalloonPushSpeed = 3.0f;
// The player's feet hang this far below its position, its bodies this far
// to either side of it (points).
constexpr float kPlayerStartFeet = 20.0f;
constexpr float kPlayerStartHalfWidth = 11.0f;
// The hull's picture reaches this far left and right of the ship's point
// and this far below it (its anchor in the frame), when it has no picture.
constexpr float kHullLeft = 85.0f;
constexpr float kHullRight = 215.0f;
constexpr float kHullBelow = 235.0f;
// Clear air the waiting ship keeps between its hull's bottom and the
// highest ground under it: the hunter it lets go stands under it in full.
constexpr float kHullGroundClearance = 150.0f;
// Ground is looked for under the hull every this many points.
constexpr float kGroundLookStep = 10.0f;
// The hunter hangs this far right of the ship's point until it lets him go;
// he lands straight under there.
constexpr float kHeldPlayerX = 100.0f;
// Once the hunter is down, the ship following him hovers this far left of
// where it let him go.
constexpr float kFollowingShipLag = 100.0f;
// A waiting ship moved off a tall piece is tried this many points apart, at
// most this far right of where it came in; where it then hovers at most this
// much over its height above the ground under the hunter, it waits there.
constexpr float kWaitAsideStep = 25.0f;
constexpr float kWaitAsideReach = 1200.0f;
constexpr float kWaitAsideSlack = 60.0f;

} // namespace

bool CatchLevel::isCarriedByBalloon(const std::shared_ptr<Zombie>& zombie) {
    return zombie && zombie->_balloon && zombie->_balloon->_attached;
}

bool CatchLevel::isHeldByTrap(const std::shared_ptr<Zombie>& zombie) const {
    for (const auto& trap : _traps)
        if (trap)
            for (const auto& caught : trap->_caughtActors)
                if (caught.get() == zombie.get()) return true;
    return false;
}

CatchLevel::~CatchLevel() {
    _breakableDecorationAreas.clear();
    _decorationAreas.clear();
    _hazardAreas.clear();
    _bottomFishAreas.clear();
    _otherSpawnPositions.clear();
    _shipBlockAreas.clear();
    _bottomFishes.clear();
    _levelObjectList.clear();
    _levelInfo.reset();
    unscheduleAllCallbacks();
    _levelObjectsNode.reset();
    for (auto& layer : _backgroundLayers) layer.reset();
}

int CatchLevel::getTheme() const {
    return _levelInfo ? _levelInfo->theme : 0;
}
float CatchLevel::leftGroundHeight() const {
    return _levelInfo ? _levelInfo->leftEdgeHeight : 0.0f;
}
float CatchLevel::rightGroundHeight() const {
    return _levelInfo ? _levelInfo->rightEdgeHeight : 0.0f;
}

bool CatchLevel::init() {
    if (!Level::init()) return false;
    _levelInfo = LevelInfo::levelInfoForLevel(GameState::getInstance()->currentLevel);
    if (!_levelInfo) return false;
    // Where the water is: holes, thrown items and pick-ups below it are
    // under water.
    _hasWater = _levelInfo->hasWater;
    _waterLevelY = _levelInfo->waterLevel;
    if (_levelInfo->levelKind == 0) completeZombieList();

    const auto debug = DebugVariables::getInstance();
    if (debug->showLevelNumber) {
        auto holder = FrontGraphicsHolder::getInstance();
        auto plate = qm_node_allocator<gx::Sprite>::hold(gx::Sprite::create("empty.png"));
        if (holder && plate) {
            holder->addOverlayChild(plate);
            plate->setPosition(gx::Vec2(0, -80));
            char text[16];
            std::snprintf(text, sizeof(text), "%d", _levelInfo->levelNumber);
            if (auto* label = gx::Label::createWithBMFont("double_font.fnt", text, gx::TextHAlignment::LEFT)) {
                label->setColor(gx::Color3B(255, 0, 0));
                label->setScale(0.5f);
                plate->addChild(label);
            }
        }
    }

    _breakableDecorationAreas.clear();
    _decorationAreas.clear();
    _hazardAreas.clear();
    _bottomFishAreas.clear();
    _otherSpawnPositions.clear();
    _shipBlockAreas.clear();
    _bottomFishes.clear();
    _breakableDecorationChance = 0.3f;
    if (_levelInfo->isTutorialLevel && !debug->specialLevelOverride) _waitingToReleasePlayer = true;
    return true;
}

bool CatchLevel::initWithWorld(b2World* world, const std::shared_ptr<MiddleGraphicsHolder>& holder) {
    if (!init()) return false;
    _levelMin = gx::Vec2(_levelInfo->leftBound, _levelInfo->bottomBound);
    _levelMax = gx::Vec2(_levelInfo->rightBound, _levelInfo->topBound);
    if (DebugVariables::getInstance()->flatDebugLevel) {
        _levelMin = gx::Vec2(-1000, -300);
        _levelMax = gx::Vec2(1000, 600);
    }
    _levelObjectsNode = qm_node_allocator<gx::Node>::hold(gx::Node::create());
    FrontGraphicsHolder::getInstance()->addLevelForegroundLayer();
    createLevelBackground();
    if (_levelObjectsNode) addChild(_levelObjectsNode.get());
    addZombieEscapePlace(1, gx::Vec2(_levelMin.x - 50, leftGroundHeight()), true);
    addZombieEscapePlace(1, gx::Vec2(_levelMax.x + 50, rightGroundHeight()), false);
    setUpWorld(world, holder);
    return true;
}

gx::Vec2 CatchLevel::shipStartPosition() const {
    const bool intro = _levelInfo->isTutorialLevel && !DebugVariables::getInstance()->specialLevelOverride;
    float x = intro ? _levelMin.x - 400 : _levelMin.x + 400;
    if (_levelInfo->shipEntryX != 0) x = _levelInfo->shipEntryX;
    return gx::Vec2(x, _levelInfo->shipEntryHeight);
}

void CatchLevel::addLevelObjectsAndShipToLevel() {
    const auto debug = DebugVariables::getInstance();
    const bool intro = _levelInfo->isTutorialLevel && !debug->specialLevelOverride;
    const gx::Vec2 start = shipStartPosition();
    const float y = start.y;

    auto holder = getMiddleGraphicsHolder();
    std::shared_ptr<gx::Node> layer = holder ? holder->innerLayer : nullptr;
    if (!layer) layer = _levelObjectsNode;
    _cageShip = CageShip::create(_world, start, layer, CageShip::kHullFrontZ, gx::Vec2(_levelMin.x, leftGroundHeight()),
                                 gx::Vec2(_levelMax.x, rightGroundHeight()));
    if (_cageShip) {
        if (holder)
            holder->addGraphics(_cageShip.get(), 4);
        else
            addChild(_cageShip.get(), 4);
        _cageShip->_minimumHeight = _levelInfo->shipHoverHeight;
        _cageShip->_backgroundColor = _levelInfo->tintColor;
    }

    if (intro) {
        _followPlayer = false;
        if (_cameraAnchor) {
            _cameraAnchor->setPosition(gx::Vec2(_levelMin.x, -50));
            auto* anchorMove = gx::Sequence::create(
                gx::DelayTime::create(1.0f),
                gx::EaseSineInOut::create(gx::MoveTo::create(0.5f, gx::Vec2(_cameraAnchor->getPosition().x, 150))),
                gx::CallFunc::create([this]() { _followPlayer = true; }), nullptr);
            _cameraAnchor->runAction(anchorMove);
        }
        scheduleOnce([](float) { SoundPlayer::getInstance()->playEffect("ship_enter_level.aifc", 1.0f); }, 1.5f,
                     "ship_entering_sound_delayed");
        if (_cageShip) {
            _cageShip->_entryDelay = 1.0f;
            _cageShip->_entryDuration = 2.5f;
            const float fromX = _levelInfo->levelNumber == kFirstTutorialLevel ? _levelMin.x + 200 : _levelMin.x + 400;
            const gx::Vec2 to(_levelMin.x, y + 150);
            placeShip(gx::Vec2(fromX, y));
            // The entry curve bends through a point 150 above its end.
            _cageShip->moveTo(to, gx::Vec2(to.x, to.y + 150));
        }
    }

    if (_levelInfo->taskListId != 0 &&
        (debug->specialLevelOverride || (_levelInfo->startConversationId == 0 && !_levelInfo->isTutorialLevel)))
        showCurrentTaskListWithDelay(1.0f);

    const gx::Vec2 leftPoint(_levelMin.x, leftGroundHeight());
    const gx::Vec2 rightPoint(_levelMax.x, rightGroundHeight());
    if (_levelInfo->levelNumber != kFirstTutorialLevel && getTheme() != 3) {
        addEdgePushArea(leftPoint, true);
        addEdgePushArea(rightPoint, false);
        addLevelBorders(leftPoint, true);
        addLevelBorders(rightPoint, false);
    }

    addLayoutForLevel(GameState::getInstance()->currentLevel);
    standSpawnPositionsOnGround();
    if (!debug->flatDebugLevel) disableSurplusPits();
    placeLevelZombies();
    _remainingCount = _progressTotal + static_cast<int>(_levelInfo->initialZombies.size()) + debug->extraZombieCount;
    // The positions are the definition's: what was built on them stays with
    // the level.
    _builtPositions.clear();
    addLevelHazards();
    addBottomFishHoles();
    addDecorations();
    addRandomGameElements();
    // The ground is all built now: the waiting ship goes up clear of it, and
    // the bands the dropped player passes lie under where it hovers.
    if (!intro) {
        moveWaitingShipBesideTallPieces();
        liftWaitingShipClearOfGround();
    }
    const gx::Vec2 waiting = _cageShip && !intro ? _cageShip->getPosition() : start;

    // The exit band: a strip 350 points under the ship that the dropped
    // player falls through; without the intro a second band, starting 200
    // points right of the ship, catches a player who walks off instead.
    // Either sends the ship to the background, the first one hit only.
    const bool exitBand = debug->shipPlacementMode || _levelInfo->isTutorialLevel;
    if (exitBand) {
        addActionAreaWithRect(kExitBandId, gx::Rect(-10000, waiting.y - 350, 20000, 100), false, false, true);
        if (!_levelInfo->isTutorialLevel)
            addActionAreaWithRect(kExitBandId, gx::Rect(waiting.x + 200, -1000, 20000, 10000), false, false, true);
    }
    GameData::getInstance()->setLevelZombieTotal(_remainingCount);
    // One catch level more towards the next machine-part drop.
    GameData::getInstance()->preparePartDrop(_remainingCount);
}

gx::Vec2 CatchLevel::getPlayerStartPosition() {
    if (DebugVariables::getInstance()->shipPlacementMode && _cageShip) {
        const gx::Vec2 ship = _cageShip->getPosition();
        return startOnTopOfGround(gx::Vec2(ship.x + 100, ship.y - 200), ship.y);
    }
    return gx::Vec2(_levelMin.x + 500, 150);
}

// Raised ground under the ship (a hill house on the plateau, say) can reach
// above the drop point: a player made there stands inside it, held between
// the faces of its pieces, and never moves again. The drop point then goes
// up to the top of that ground, as seen from the ship, so the player lands
// on it.
gx::Vec2 CatchLevel::startOnTopOfGround(const gx::Vec2& start, float lookFromY) const {
    if (!_world || lookFromY <= start.y) return start;
    float top = -1e30f;
    for (const float dx : {-kPlayerStartHalfWidth, 0.0f, kPlayerStartHalfWidth}) {
        RayCastCallbackForGroundOnly ray;
        // Ground that reaches above the ship (a house on a plateau under a
        // low ship) holds the look's start, and a ray that starts inside a
        // piece finds no face of it to enter: the look starts above it.
        const b2Vec2 from = pixelsToMeters(gx::Vec2(start.x + dx, heightClearOfGround(start.x + dx, lookFromY)));
        const b2Vec2 to = pixelsToMeters(gx::Vec2(start.x + dx, start.y - kPlayerStartFeet));
        _world->RayCast(&ray, from, to);
        if (ray.fixture) top = std::max(top, metersToPixels(ray.point.x, ray.point.y).y);
    }
    if (top < start.y - kPlayerStartFeet) return start;
    return gx::Vec2(start.x, top + kPlayerStartFeet + 1);
}

// The waiting ship hovers its height over the highest outline under it, and
// a tall piece there (a beach house or a boat at the level's left end) lifts
// it that height over the piece's roof: over the top of the picture, above
// the hunter it lets go on the sand beside the piece. Unless the level says
// where its ship comes in, the ship waits beside such a piece instead: at the
// first place to the right where it hovers no higher over the ground the
// hunter lands on than it does over open sand, and where neither the ship
// nor the hunter it lets go is over a piece the ship may not stop over (a
// house's roof, which would hold the hunter up under a ship over it); where
// no place within reach is as low, at the one where it hovers lowest.
void CatchLevel::moveWaitingShipBesideTallPieces() {
    if (!_cageShip || !_world || !shipWaitsBesideTallPieces() || _levelInfo->shipEntryX != 0) return;
    const gx::Vec2 start = _cageShip->getPosition();
    const float hover = _cageShip->_minimumHeight;
    // How much higher than its hover height over the ground under the
    // hunter the ship waiting at x hovers, there and where it goes to hover
    // once he is down (it follows him, hovering a little to his left);
    // false where it may not stop or the hunter would land on a roof.
    const auto excessAt = [&](float x, float* excess) {
        const float under = x + kHeldPlayerX;
        if (!_cageShip->mayStopOver(x) || !_cageShip->mayStopOver(x - kFollowingShipLag) ||
            !_cageShip->mayStopOver(under))
            return false;
        RayCastCallbackForGroundOnly ray;
        _world->RayCast(&ray, pixelsToMeters(gx::Vec2(under, heightClearOfGround(under, start.y))),
                        pixelsToMeters(gx::Vec2(under, _levelMin.y - 1000)));
        if (!ray.fixture) return false;
        const float ground = metersToPixels(ray.point.x, ray.point.y).y;
        float highest = hover;
        for (const float at : {x - kFollowingShipLag, x}) {
            float wanted = hover;
            if (_cageShip->hoverHeightOverProfile(at, &wanted)) highest = std::max(highest, wanted);
        }
        *excess = highest - (ground + hover);
        return true;
    };
    float excess = 0;
    const bool startCounts = excessAt(start.x, &excess);
    if (startCounts && excess <= kWaitAsideSlack) return;
    // The first place that hovers low enough; failing that, the lowest.
    float best = start.x, bestExcess = startCounts ? excess : 1e30f;
    for (float x = start.x + kWaitAsideStep; x <= start.x + kWaitAsideReach; x += kWaitAsideStep) {
        if (!excessAt(x, &excess) || excess >= bestExcess - 1) continue;
        best = x;
        bestExcess = excess;
        if (excess <= kWaitAsideSlack) break;
    }
    if (best == start.x) return;
    placeShip(gx::Vec2(best, start.y));
    _cageShip->_target.x = best;
    _cageShip->_lastFixedPosition = _cageShip->getPosition();
}

// The ship's start height is a height over the level's zero line, and
// where the ground under it rises (a snow bank, a roof, a dune's plateau)
// its hull rested on that ground with the player it let go standing in its
// cage. The waiting ship goes up until its hull's bottom clears the highest
// ground under its whole width by the clearance; higher it stays where the
// level puts it.
void CatchLevel::liftWaitingShipClearOfGround() {
    if (!_cageShip || !_world) return;
    const gx::Vec2 at = _cageShip->getPosition();
    float left = kHullLeft, right = kHullRight, below = kHullBelow;
    if (const auto& base = _cageShip->_base) {
        const gx::Size size = base->getContentSize();
        const gx::Vec2 anchor = base->getAnchorPoint();
        left = anchor.x * size.width;
        right = size.width - left;
        below = anchor.y * size.height;
    }
    float top = -1e30f;
    for (float x = at.x - left; x <= at.x + right + 0.5f; x += kGroundLookStep) {
        RayCastCallbackForGroundOnly ray;
        const b2Vec2 from = pixelsToMeters(gx::Vec2(x, heightClearOfGround(x, at.y)));
        const b2Vec2 to = pixelsToMeters(gx::Vec2(x, _levelMin.y - 1000));
        _world->RayCast(&ray, from, to);
        if (ray.fixture) top = std::max(top, metersToPixels(ray.point.x, ray.point.y).y);
    }
    const float lowest = top + kHullGroundClearance + below;
    if (at.y >= lowest) return;
    placeShip(gx::Vec2(at.x, lowest));
    _cageShip->_baseY = lowest;
    _cageShip->_target.y = std::max(_cageShip->_target.y, lowest);
    _cageShip->_lastFixedPosition = _cageShip->getPosition();
}

// The player is made at the drop point under the ship, which lies inside
// the cage's lip: his body reaches up through it, and the lip held him in
// the cage behind the hull's bars. At the first tick he is set just under
// the lip, so he falls out of the ship onto the ground at once.
void CatchLevel::dropPlayerOutOfCage() {
    auto player = getPlayer();
    if (!player || !_cageShip || _waitingToReleasePlayer) return;
    const gx::Rect solid = _cageShip->solidBounds();
    if (solid.size.width <= 0) return;
    const gx::Vec2 ship = _cageShip->getPosition();
    const gx::Vec2 at = player->getPosition();
    const gx::Rect& body = player->_bodyBounds;
    const bool under =
        at.x + body.getMaxX() > ship.x + solid.getMinX() && at.x + body.getMinX() < ship.x + solid.getMaxX();
    if (!under || at.y + body.getMinY() >= ship.y + solid.getMaxY()) return;
    const float y = ship.y + solid.getMinY() - body.getMaxY() - 1;
    if (at.y > y) player->setPositionWithBodies(gx::Vec2(at.x, y));
}

// The player is made just below the waiting ship, across its cage's lip,
// which holds him inside the hull until he slides off its end. When the
// frames come slowly the solver pins him there for good: after a second held
// he is set just clear of the ship's right end and drops.
void CatchLevel::freePlayerHeldByShip(float frameUnits) {
    constexpr float kMostHeld = 60;
    auto player = getPlayer();
    b2Body* ship = _cageShip ? _cageShip->_shipBody : nullptr;
    if (!player || !ship || _waitingToReleasePlayer) {
        _heldByShipCounter = 0;
        return;
    }
    bool held = false;
    for (b2ContactEdge* edge = ship->GetContactList(); edge && !held; edge = edge->next)
        held =
            edge->contact->IsTouching() && (edge->other == player->_mainBody || edge->other == player->getUpperBody());
    _heldByShipCounter = held ? _heldByShipCounter + frameUnits : 0;
    if (_heldByShipCounter < kMostHeld) return;
    _heldByShipCounter = 0;
    const gx::Rect solid = _cageShip->solidBounds();
    const gx::Vec2 at = player->getPosition();
    player->setPositionWithBodies(
        gx::Vec2(_cageShip->getPositionX() + solid.getMaxX() + kPlayerStartHalfWidth + 1, at.y));
}

float CatchLevel::heightClearOfGround(float x, float y) const {
    // Ground as the ground-only ray sees it: the level's own pieces and the
    // solid objects standing on it.
    struct Holder : b2QueryCallback {
        b2Vec2 point{0, 0};
        bool held = false;
        bool ReportFixture(b2Fixture* fixture) override {
            if (fixture->IsSensor() || !fixture->TestPoint(point)) return true;
            RayCastCallbackForGroundOnly ground;
            ground.ReportFixture(fixture, point, b2Vec2(0, 1), 1);
            held = ground.fixture != nullptr;
            return !held;
        }
    };
    constexpr float kStep = 8.0f, kMostAbove = 640.0f;
    for (float above = 0; above <= kMostAbove; above += kStep) {
        Holder holder;
        holder.point = pixelsToMeters(gx::Vec2(x, y + above));
        b2AABB box;
        box.lowerBound = holder.point - b2Vec2(0.001f, 0.001f);
        box.upperBound = holder.point + b2Vec2(0.001f, 0.001f);
        _world->QueryAABB(&holder, box);
        if (!holder.held) return y + above;
    }
    return y + kMostAbove;
}

void CatchLevel::update(float dt) {
    Level::update(dt);
    moveShipTowardsPlayer();
    if (_bottomFishes.empty()) return;
    auto player = getPlayer();
    for (const auto& fish : _bottomFishes) {
        if (!fish) continue;
        if (player) fish->setWatchPoint(player->getPosition());
        std::shared_ptr<Zombie> nearest;
        float best = 1000.0f;
        for (const auto& zombie : _zombies) {
            if (!zombie || isHeldByTrap(zombie) || isCarriedByBalloon(zombie)) continue;
            const float d = zombie->getPosition().distance(fish->getPosition());
            if (d < best) {
                best = d;
                nearest = zombie;
            }
        }
        fish->checkTarget(nearest);
    }
}

void CatchLevel::moveShipTowardsPlayer() {
    if (!_cageShip || !_cageShip->isIdle()) return;
    auto player = getPlayer();
    if (!player) return;
    const gx::Vec2 ship = _cageShip->getPosition();
    const gx::Vec2 target = player->getPosition();
    if (ship.distance(target) < kShipFollowDistance) {
        _cageShip->setTarget(gx::Vec2(ship.x, _cageShip->_target.y));
        return;
    }
    const float base = _hasWater ? 0.0f : target.y;
    const float side = ship.x < target.x ? -kShipSideOffset : kShipSideOffset;
    _cageShip->setTarget(gx::Vec2(target.x + side, base + _cageShip->_minimumHeight));
}

void CatchLevel::levelTick(float dt) {
    Level::levelTick(dt);
    if (!_firstTickDone) dropPlayerOutOfCage();
    _firstTickDone = true;
    if (_waitingToReleasePlayer) {
        auto player = getPlayer();
        if (player && _cageShip && _cageShip->_isEntering) {
            const gx::Vec2 ship = _cageShip->getPosition();
            player->setPositionWithBodies(gx::Vec2(ship.x + kHeldPlayerX, ship.y - 170));
        } else {
            _releaseCounter += FPSManager::getInstance()->getFrameMultiplier();
            if (_releaseCounter >= kReleaseDelay) releasePlayerFromShip();
        }
    }
    startBossFightWhenPlayerIsFree();
    const float factor = FPSManager::getInstance()->getFrameMultiplier();
    freePlayerHeldByShip(factor);
    // Once per zombie, so the hiding places are looked at more often the
    // more zombies there are.
    const auto zombies = _zombies;
    for (const auto& zombie : zombies) {
        if (!zombie) continue;
        liftBalloonZombie(zombie);
        if (_breakableCheckCountdown < 0) {
            _breakableCheckCountdown = kBreakableCheckInterval;
            checkBreakableHidingPlaces();
        } else {
            _breakableCheckCountdown -= factor;
        }
    }
}

void CatchLevel::liftBalloonZombie(const std::shared_ptr<Zombie>& zombie) {
    b2Body* body = zombie->_mainBody;
    if (!isCarriedByBalloon(zombie) || !zombie->_balloon->_body || !body) return;
    const gx::Vec2 position = zombie->getPosition();
    const bool dynamic = body->GetType() == b2_dynamicBody;

    // Out of the spans the ship may not stop over, toward the nearer end;
    // no lift while there.
    bool insideBlock = false;
    for (const auto& area : _shipBlockAreas) {
        if (!area || !area->containsX(position.x)) continue;
        insideBlock = true;
        if (!dynamic) continue;
        const float vx = body->GetLinearVelocity().x;
        const bool towardLeft = position.x - area->_start.x < area->_end.x - position.x;
        if (towardLeft && vx > -kBalloonPushSpeed)
            body->ApplyForceToCenter(b2Vec2(-kBalloonPushForce, 0), true);
        else if (!towardLeft && vx < kBalloonPushSpeed)
            body->ApplyForceToCenter(b2Vec2(kBalloonPushForce, 0), true);
    }
    if (insideBlock) return;

    const bool water = _levelInfo->hasWater;
    const float liftHeight = water ? _levelInfo->waterLevel + kBalloonLiftHeight : kBalloonLiftHeight;
    RayCastCallbackForBalloon ray;
    const b2Vec2 from = body->GetPosition();
    const b2Vec2 to(from.x, from.y - kBalloonRayLength / 32.0f);
    if (_world) _world->RayCast(&ray, from, to);
    if (!ray._fixture && position.y > liftHeight) return;
    if (!dynamic) return;
    const b2Vec2 velocity = body->GetLinearVelocity();
    if (velocity.y >= kBalloonRiseSpeed) return;
    // Near the lift height over water and already rising: a gentler push.
    float force = kBalloonLiftForce;
    if (water && liftHeight - position.y < 50.0f && velocity.y > 0) force = kBalloonLiftForce / 2;
    body->ApplyForceToCenter(b2Vec2(0, force), true);
}

void CatchLevel::checkBreakableHidingPlaces() {
    auto player = getPlayer();
    if (!player) return;
    const gx::Vec2 playerPosition = player->getPosition();
    for (const auto& place : _levelObjectList) {
        // A place already asked to break waits for its break; asking again
        // would only stop the pass at it.
        if (!place || place->_hiddenZombies.empty() || place->_breakRequested) continue;
        const gx::Vec2 position = place->getPosition();
        const bool playerNear = position.distance(playerPosition) < place->_playerTriggerDistance ||
                                std::fabs(position.x - playerPosition.x) < place->_playerTriggerDx;
        if (playerNear) {
            // Seen from the place: it bursts, one per look.
            if (canPointSeePlayer(position + gx::Vec2(0, 20))) {
                place->requestBreak(1);
                return;
            }
            continue;
        }
        for (const auto& bait : _baits) {
            if (bait && bait->getPosition().distance(position) < kBaitBreakDistance) {
                place->requestBreak(2);
                break;
            }
        }
    }
}

void CatchLevel::placeShip(const gx::Vec2& position) {
    if (!_cageShip) return;
    // The ship's node follows its body each frame: the body moves with it,
    // and the hook hanging from it keeps its place under the ship.
    const gx::Vec2 shift = position - _cageShip->getPosition();
    _cageShip->setPosition(position);
    const b2Vec2 metres(shift.x / 32.0f, shift.y / 32.0f);
    if (b2Body* body = _cageShip->_shipBody) body->SetTransform(body->GetPosition() + metres, body->GetAngle());
    if (_cageShip->_hook)
        if (b2Body* hook = _cageShip->_hook->_body) hook->SetTransform(hook->GetPosition() + metres, hook->GetAngle());
}

void CatchLevel::startBossFightWhenPlayerIsFree() {
    if (_bossTimerStarted || _waitingToReleasePlayer || !GameState::getInstance()->bossRun) return;
    auto player = getPlayer();
    auto controls = player ? Controls::of(player->getControls()) : nullptr;
    if (!controls) return;
    _bossTimerStarted = true;
    controls->startBossTimer();
}

void CatchLevel::releasePlayerFromShip() {
    _waitingToReleasePlayer = false;
    auto player = getPlayer();
    if (player) {
        // Off the ship and airborne, thrown forward and up: in the air until
        // the frame's landing rule sees it down.
        player->_inJump = true;
        player->_jumping = false;
        player->_jumpState = 10;
        player->playHitReaction();
        player->setVelocity(5, 8);
    }
    if (_levelInfo->startConversationId != 0) {
        const int conversation = _levelInfo->startConversationId;
        scheduleOnce(
            [this, conversation](float) {
                auto p = getPlayer();
                if (auto controls = p ? Controls::of(p->getControls()) : nullptr)
                    controls->startTutorialConversation(conversation);
            },
            1.5f, "show_tutorial_char");
    } else {
        scheduleOnce(
            [this](float) {
                auto p = getPlayer();
                if (auto controls = p ? Controls::of(p->getControls()) : nullptr) controls->showAndEnableControls();
            },
            1.2f, "show_controls");
        if (_levelInfo->taskListId != 0) showCurrentTaskListWithDelay(1.0f);
    }
}
