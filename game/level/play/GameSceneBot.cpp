#include "game/level/play/GameSceneBot.h"

#include "engine/scene/Director.h"
#include "engine/scene/GLView.h"
#include "game/world/actors/Player.h"
#include "game/level/hud/Controls.h"
#include "game/level/play/CatchLevel.h"
#include "game/level/play/GameScene.h"
#include "game/level/play/LevelFrameDriver.h"
#include "game/world/objects/Bait.h"
#include "game/world/objects/BreakableSpawnObject.h"
#include "game/world/objects/SpawnPoint.h"
#include "game/world/zombies/Zombie.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The bot's fingers, one per control, apart from the mouse's, the keys' and
// the tests' touches.
constexpr intptr_t kFirstTouchId = 2000;

// Design points (y up) to the drawable's pixels (y down), as the touch entry
// reads them.
void toViewPixels(gx::Director* director, const gx::GLView* view, const gx::Vec2& point, float& x, float& y) {
    const gx::Vec2 ui = director->convertToUI(point);
    x = ui.x * view->getScaleX() + view->getViewPortRect().origin.x;
    y = ui.y * view->getScaleY() + view->getViewPortRect().origin.y;
}

} // namespace

GameSceneBot::GameSceneBot(GameScene* scene) : _scene(scene) {}

GameSceneBot::GameSceneBot(GameScene* scene, std::vector<Input> replay)
    : _scene(scene), _replaying(true), _replay(std::move(replay)) {}

GameSceneBot::~GameSceneBot() {
    liftAll();
}

void GameSceneBot::attach() {
    if (_scene && _scene->getFrameDriver()) _scene->getFrameDriver()->controlStep = [this] { step(); };
}

void GameSceneBot::detach() {
    if (_scene && _scene->getFrameDriver()) _scene->getFrameDriver()->controlStep = nullptr;
    liftAll();
}

void GameSceneBot::step() {
    Input input;
    if (_replaying) {
        if (size_t(_frame) < _replay.size()) input = _replay[size_t(_frame)];
    } else {
        _comeDown = false;
        input = decide();
        turnBackWhenStuck(input);
        jumpWhenBlocked(input);
    }
    apply(input);
    _log.push_back(input);
    ++_frame;
}

std::shared_ptr<Zombie> GameSceneBot::nearestFreeZombie(const Level& level, const gx::Vec2& from) {
    std::shared_ptr<Zombie> target;
    float best = 1e9f;
    for (const auto& zombie : level._zombies) {
        if (!zombie || zombie->_dead || zombie->_liftedToCage || zombie->_harpooned) continue;
        const float d = zombie->getPosition().distance(from);
        if (d < best) {
            best = d;
            target = zombie;
        }
    }
    return target;
}

std::shared_ptr<SpawnPoint> GameSceneBot::nearestActiveHole(const Level& level, const gx::Vec2& from, float& distance) {
    std::shared_ptr<SpawnPoint> hole;
    distance = 1e9f;
    for (const auto& point : level._spawnPoints) {
        if (!point || !point->active) continue;
        const float d = std::fabs(point->spawnPosition.x - from.x);
        if (d < distance) {
            distance = d;
            hole = point;
        }
    }
    return hole;
}

bool GameSceneBot::baitNearHole(const Level& level, const SpawnPoint& hole) {
    for (const auto& bait : level._baits)
        if (bait && std::fabs(bait->getPositionX() - hole.spawnPosition.x) < kHoleRetreat) return true;
    return false;
}

GameSceneBot::Input GameSceneBot::decide() {
    Input input;
    const auto& player = _scene ? _scene->getPlayer() : nullptr;
    const auto& level = _scene ? _scene->getLevel() : nullptr;
    if (!player || !level || _frame < kLandingFrames) return input;
    const gx::Vec2 me = player->getPosition();
    // A tap on the bait slot, standing still so the throw goes the way the
    // player faces.
    if (_frame - _baitStart < kTapHold) {
        input.bait = true;
        return input;
    }

    // The nearest hole zombies can still climb out of.
    float nearestHole = 1e9f;
    const std::shared_ptr<SpawnPoint> hole = nearestActiveHole(*level, me, nearestHole);
    const bool holeToTheRight = hole && hole->spawnPosition.x > me.x;

    // A bait near a hole, thrown toward it, brings the zombies out.
    const bool baited = hole && baitNearHole(*level, *hole);
    if (hole && nearestHole <= kHoleApproach && holeToTheRight == player->_facingRight && !baited &&
        _frame - _lastBait >= kBaitEvery) {
        input.bait = true;
        _baitStart = _frame;
        _lastBait = _frame;
        return input;
    }

    // The nearest zombie still free.
    const std::shared_ptr<Zombie> target = nearestFreeZombie(*level, me);
    if (!target) {
        // Zombies hiding in a breakable place come out when it bursts: a
        // harpoon breaks it (walking up breaks it too, but only while other
        // zombies are about).
        if (const auto place = nearestHidingPlace(me.x)) {
            shootAt(input, me, place->getPosition(), kPlaceApproach);
            return input;
        }
        // Nobody out yet. Without a bait: walk up to the hole to throw one.
        // With one: back off out of the holes' sight (heads only come up
        // while the player is out of view), then turn to face the hole.
        if (!hole) return input;
        const int toHole = holeToTheRight ? 1 : -1;
        if (!baited) {
            if (nearestHole > kHoleApproach || holeToTheRight != player->_facingRight) input.move = toHole;
        } else if (nearestHole < kHoleRetreat) {
            input.move = -toHole;
        } else if (holeToTheRight != player->_facingRight) {
            input.move = toHole;
        }
        return input;
    }
    // One that runs away is followed closer: it does not wait in range.
    shootAt(input, me, target->getPosition(), target->_isFleeing ? kFollowFleeing : kWalkBeyond);
    return input;
}

float GameSceneBot::weaponReach(int weapon) {
    return weapon == 4 ? kNetReach : 1e9f;
}

void GameSceneBot::shootAt(Input& input, const gx::Vec2& me, const gx::Vec2& at, float walkBeyond) {
    const auto& player = _scene ? _scene->getPlayer() : nullptr;
    if (!player) return;
    // The weapon in hand decides how near the bot must come.
    const std::shared_ptr<Controls> hud = controls();
    const float range = weaponReach(hud ? hud->getCurrentWeaponId() : -3);
    walkBeyond = std::min(walkBeyond, range - kReachMargin);
    const gx::Vec2 to = at - me;
    if (std::fabs(to.x) > walkBeyond) input.move = to.x > 0 ? 1 : -1;
    // In the air (a jetpack flight carries far) the walk keeps steering
    // toward the target, so the landing is not beyond it.
    if (!player->_groundedRecently && std::fabs(to.x) > walkBeyond / 2) input.move = to.x > 0 ? 1 : -1;
    // A flight that carries the player away from the target is steered
    // back however near the target still is, and the jetpack is let go once
    // the player is over the target within the walking distance: he comes
    // down by it instead of flying on past it while the fuel lasts (hundreds
    // of points, often into a street between the roofs).
    const float drift = player->_mainBody ? player->_mainBody->GetLinearVelocity().x : 0.0f;
    if (!player->_groundedRecently && drift * to.x < 0) input.move = to.x > 0 ? 1 : -1;
    if (std::fabs(to.x) <= walkBeyond && to.y < 0) _comeDown = true;
    // Facing the target: the harpoon flies at the weapon's own angle the way
    // the player faces.
    const bool facing = (to.x > 0) == player->_facingRight;
    if (!facing && input.move == 0) input.move = to.x > 0 ? 1 : -1;
    // The shoot button is pressed on the way in, so the harpoon charges
    // while the player walks up (the crosshair's power fill shows it), and
    // let go once the charge is full and the target in range: the shot goes
    // then. The harpoon reloads before the next press.
    const float reach = std::fabs(to.x);
    if (_fireStart < 0) {
        if (facing && reach <= walkBeyond + kChargeAhead && _frame - _lastShot >= kFireEvery) {
            _fireStart = _frame;
            input.fire = true;
        }
        return;
    }
    const bool charged = player->chargeTime >= player->chargeTimeMax;
    const bool letGo = (charged && facing && reach <= std::min(walkBeyond + 200, range)) ||
                       _frame - _fireStart >= kFireHold || reach > walkBeyond + kChargeAhead;
    if (!letGo) {
        input.fire = true;
        return;
    }
    _fireStart = -1;
    _lastShot = _frame;
}

std::shared_ptr<BreakableSpawnObject> GameSceneBot::nearestHidingPlace(float x) const {
    const auto& level = _scene ? _scene->getLevel() : nullptr;
    if (!level) return nullptr;
    std::shared_ptr<BreakableSpawnObject> nearest;
    for (const auto& place : level->_levelObjectList) {
        if (!place || place->_isBroken || place->_hiddenZombies.empty()) continue;
        if (!nearest || std::fabs(place->getPositionX() - x) < std::fabs(nearest->getPositionX() - x)) nearest = place;
    }
    return nearest;
}

void GameSceneBot::turnBackWhenStuck(Input& input) {
    const auto& player = _scene ? _scene->getPlayer() : nullptr;
    if (!player) return;
    const float x = player->getPositionX();
    if (_frame < _turnBackUntil) {
        input.move = _turnBackMove;
        return;
    }
    if (input.move == 0 || input.move != _progressMove) {
        _progressMove = input.move;
        _progressX = x;
        _progressFrame = _frame;
        return;
    }
    if ((x - _progressX) * float(input.move) >= kProgressDistance) {
        _progressX = x;
        _progressFrame = _frame;
        return;
    }
    if (_frame - _progressFrame < kGiveUpFrames) return;
    // Jumps did not get it on (a wall too high, a gap it keeps falling
    // back into): the other way for a while finds another way up.
    _turnBackMove = -input.move;
    _turnBackUntil = _frame + kTurnBackFrames;
    input.move = _turnBackMove;
    _progressMove = 0;
}

void GameSceneBot::jumpWhenBlocked(Input& input) {
    const auto& player = _scene ? _scene->getPlayer() : nullptr;
    if (!player || input.move == 0 || input.move != _trailMove) _walkTrail.clear();
    _trailMove = input.move;
    if (!player || input.move == 0) return;
    // With a jetpack a walk that leaves the ground (off a roof's edge, up a
    // jump) keeps the button held while there is fuel: the flight carries
    // the player over gaps and up walls a jump cannot clear.
    if (player->_hasJetpack && !player->_groundedRecently && player->jetpack._hasJetpackFuel && !_comeDown) {
        input.jump = true;
        return;
    }
    // A press is held for a few frames (the button reports one jump per
    // press); the next one waits until the player has walked on again.
    if (_frame - _jumpStart < kJumpHold) {
        input.jump = true;
        return;
    }
    _walkTrail.push_back(player->getPosition().x);
    if (int(_walkTrail.size()) > kStuckFrames) _walkTrail.erase(_walkTrail.begin());
    if (int(_walkTrail.size()) < kStuckFrames || _frame - _jumpStart < 2 * kJumpHold) return;
    const float gained = (_walkTrail.back() - _walkTrail.front()) * float(input.move);
    if (gained >= kStuckDistance) return;
    input.jump = true;
    _jumpStart = _frame;
    _walkTrail.clear();
}

std::shared_ptr<Controls> GameSceneBot::controls() const {
    return _scene ? _scene->getControls() : nullptr;
}

void GameSceneBot::apply(const Input& input) {
    touch(Controls::kAreaMoveLeft, input.move < 0);
    touch(Controls::kAreaMoveRight, input.move > 0);
    touch(Controls::kAreaJump, input.jump);
    touch(Controls::kAreaShoot, input.fire);
    touch(Controls::kAreaBaitSlot, input.bait);
}

void GameSceneBot::touch(int area, bool down) {
    if (_fingers.size() < size_t(Controls::kAreaCount)) _fingers.resize(size_t(Controls::kAreaCount));
    Finger& finger = _fingers[size_t(area)];
    if (finger.down == down || !gx::Director::hasInstance()) return;
    gx::Director* director = gx::Director::getInstance();
    gx::GLView* view = director->getOpenGLView();
    if (!view) return;
    // A control that is away (slid off the screen) cannot be pressed.
    if (down) {
        const std::shared_ptr<Controls> hud = controls();
        if (!hud || !hud->pressPoint(static_cast<Controls::Area>(area), finger.point)) return;
    }
    float x = 0, y = 0;
    toViewPixels(director, view, finger.point, x, y);
    intptr_t id = kFirstTouchId + area;
    if (down)
        view->handleTouchesBegin(1, &id, &x, &y);
    else
        view->handleTouchesEnd(1, &id, &x, &y);
    finger.down = down;
}

// The fingers leave the screen without finishing their presses: no shot or
// throw comes of it.
void GameSceneBot::liftAll() {
    if (!gx::Director::hasInstance()) return;
    gx::Director* director = gx::Director::getInstance();
    gx::GLView* view = director->getOpenGLView();
    for (size_t area = 0; area < _fingers.size(); ++area) {
        Finger& finger = _fingers[area];
        if (!finger.down) continue;
        finger.down = false;
        if (!view) continue;
        float x = 0, y = 0;
        toViewPixels(director, view, finger.point, x, y);
        intptr_t id = kFirstTouchId + intptr_t(area);
        view->handleTouchesCancel(1, &id, &x, &y);
    }
}
