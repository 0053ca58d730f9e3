// What a zombie does next: idle choices, escape destinations, sleep lengths,
// jump distances and its part in the spawn pits, containers and escape
// places.

#include "game/core/shell/GameUtils.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/DebugVariables.h"
#include "game/world/objects/LevelObjects.h"
#include "game/world/objects/ZombieEscapePlaceInfo.h"
#include "game/world/zombies/Zombie.h"
#include "game/catalogues/zombies/ZombieInfoForGameplay.h"

#include <box2d/box2d.h>

#include <cmath>

namespace {

// Rewrites category and mask on each fixture of the body; a null body is skipped, so callers need
// no check. Editing a copy of the existing filter keeps its group index.
void setFilter(b2Body* body, uint16_t category, uint16_t mask) {
    if (!body) return;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        b2Filter filter = f->GetFilterData();
        filter.categoryBits = category;
        filter.maskBits = mask;
        f->SetFilterData(filter);
    }
}

} // namespace

// The checks run by priority: an escape under way, debug wandering, the target, bait, escape,
// rest, and last a short walk. Each branch that settles the matter returns, so moving a check
// changes which behaviour wins.
void Zombie::chooseIdleAction() {
    // Modes 2 and 4 are set by chooseEscapeTarget for an escape place and a hiding spot. Choosing
    // again here would overwrite that destination halfway.
    if (_moveMode == 2 || _moveMode == 4) return;
    if (_moveMode == 5) {
        chooseEscapeTarget(false);
        return;
    }
    _isWaiting = false;
    _isSitting = false;
    const gx::Vec2 p = getPosition();
    auto debug = DebugVariables::getInstance();
    if (debug->zombiesWanderRandomly) {
        _moveTarget = gx::Vec2(p.x + (2 * randomUnit() - 1) * 100, p.y);
        return;
    }
    const bool hurry = _seesScaredZombie;
    if (hurry) _isEatingAtBait = false;
    const bool alert = _mustRunAway;
    if (_awareness == 3) {
        _moveTarget = _targetPosition;
        return;
    }
    if (_targetBait && _awareness != 2 && !hurry && !alert) {
        const gx::Vec2 bait = _targetBait->getPosition();
        // Stops 10 short of the bait on the side the zombie comes from: with bait at 150, a zombie
        // at 200 heads for 160.
        _moveTarget = gx::Vec2(p.x > bait.x ? bait.x + 10 : bait.x - 10, bait.y);
        _moveMode = 1;
        showHeadForFace(FaceTypes(6));
        return;
    }
    float r1 = randomUnit();
    const float r2 = randomUnit();
    // During the calm period a draw below 0.2 is lifted to at least 0.2, so chance alone starts no
    // escape; hurry and alert still do.
    if (r1 < 0.2f && _lifeTime < _calmPeriod) r1 += 0.2f;
    if ((hurry || alert || r1 < 0.2f) && debug->zombiesSeekEscape && !isBoss()) {
        // The forced second try matters for evade behaviour 3, which passes over hiding spots
        // while escape places exist. The function returns even if both tries fail.
        if (!chooseEscapeTarget(false)) chooseEscapeTarget(true);
        return;
    }
    if (r2 < 0.3f) {
        if (_info && _info->hasIdleActions) {
            _isSitting = true;
            _isWaiting = true;
            const float r = randomUnit();
            _restPose = r < 0.25f ? 1 : r < 0.5f ? 2 : r < 0.75f ? 3 : 4;
        } else {
            _isWaiting = true;
        }
        _idleTimer = std::round(randomUnit() * 150 + 60);
        return;
    }
    float x = p.x + (2 * randomUnit() - 1) * 200;
    // A step shorter than 40 is widened to 40 on a random side, so a walk is not too small to see.
    if (std::fabs(x - p.x) < 40) x = randomUnit() < 0.5f ? p.x + 40 : p.x - 40;
    // Keeps the goal 150 short of the target, which can turn the walk round: at 300 with the
    // target at 400, x is capped at 250.
    if (_targetPosition.x > p.x)
        x = std::min(x, _targetPosition.x - 150);
    else
        x = std::max(x, _targetPosition.x + 150);
    _moveTarget = gx::Vec2(x, p.y);
    _moveMode = 0;
}

// Returns true once a destination is set. Hiding spots are searched for the nearest, escape places
// for the first that fits. releaseEscapePlace runs first, even if the search then finds nothing.
bool Zombie::chooseEscapeTarget(bool force) {
    releaseEscapePlace();
    const gx::Vec2 p = getPosition();
    const int evade = _info ? _info->evadeBehaviour : 0;
    auto flee = [this](const gx::Vec2& to, int mode) {
        _moveTarget = to;
        _hasNoticed = false;
        _isFleeing = true;
        _moveMode = mode;
        _reactionPending = false;
    };
    if (evade == 2) {
        // The side flips with each call, so a zombie with its spawn point at 500 is sent to 350
        // and 650 in turn. Mode 5 makes chooseIdleAction call back here.
        flee(gx::Vec2(_spawnPosition.x + (_evadeToLeft ? -150.0f : 150.0f), _spawnPosition.y), 5);
        _evadeToLeft = !_evadeToLeft;
        return true;
    }
    if (!_hidingSpots.empty() && (evade != 3 || _escapePlaces.empty() || force)) {
        float limit = 10000;
        if (_isEatingBait && !_isEatingCarriedBait) limit = 50000;
        if (DebugVariables::getInstance()->zombieUnlimitedSearch) limit = 50000;
        const float x = p.x, t = _targetPosition.x;
        std::shared_ptr<ZombieEscapePlaceInfo> found;
        for (size_t i = 0; i < _hidingSpots.size(); ++i) {
            const auto& spot = _hidingSpots[i];
            if (!spot) continue;
            // The limit shrinks to the distance of each accepted spot, so later spots must be
            // nearer to replace it.
            const float d = p.distance(spot->position);
            if (d >= limit) continue;
            const float s = spot->position.x;
            // The test compares directions. For a zombie at 100 and its target at 300, a spot at
            // 50 passes and one at 200 or 400 is rejected; with _fleesPastTarget it is the other
            // way round.
            bool rejected;
            if (_fleesPastTarget)
                rejected = (s > x && !(x < t)) || (s <= x && !(x > t));
            else
                rejected = (s > x && x < t) || (s < x && t < x);
            if (rejected) {
                // If no spot passed, the last in the list is taken despite its side, provided it
                // is within the limit.
                if (_fleesPastTarget && !found && i + 1 == _hidingSpots.size()) found = spot;
                continue;
            }
            found = spot;
            limit = d;
        }
        if (found) {
            _fleeTarget = found->position;
            flee(found->position, 4);
            return true;
        }
    }
    for (const auto& hole : _escapePlaces) {
        if (!hole || hole->occupied || hole->active) continue;
        // Places less than 400 away horizontally are passed over as too near.
        if (std::fabs(hole->spawnPosition.x - p.x) < 400) continue;
        setEscapePlace(hole);
        // Marked at once, so that a later search skips this place.
        hole->occupied = true;
        _fleeTarget = hole->spawnPosition;
        flee(hole->spawnPosition, 2);
        return true;
    }
    return false;
}

// Draws from 600 to 1200 unless the id has its own range; equal bounds, such as 20000 or 0, give a
// fixed length.
void Zombie::chooseSleepDuration() {
    const int id = zombieId();
    auto is = [id](std::initializer_list<int> ids) {
        for (int k : ids)
            if (k == id) return true;
        return false;
    };
    int lo = 600, hi = 1200;
    if (is({121, 521}))
        lo = 450, hi = 900;
    else if (is({141, 200, 220, 240, 280, 320, 380}))
        lo = 180, hi = 600;
    else if (id == 160)
        lo = 60, hi = 300;
    else if (is({260, 300, 360, 1060}))
        lo = 120, hi = 300;
    else if (id == 340)
        lo = 90, hi = 270;
    else if (is({400, 420, 460, 480, 800, 820, 860, 880}))
        lo = hi = 20000;
    else if (id == 440)
        lo = 180, hi = 420;
    else if (id == 1000)
        lo = hi = 0;
    else if (id == 1020)
        lo = 240, hi = 480;
    else if (id == 1040)
        lo = 360, hi = 540;
    _sleepDuration = randomIntBetween(lo, hi);
    // Halving applies once, as the flag is cleared here. Id 1020 gets a fresh draw from 60 to 300
    // in place of the half.
    if (_halveSleep) {
        _sleepDuration = std::round(_sleepDuration / 2);
        _halveSleep = false;
        if (id == 1020) _sleepDuration = randomIntBetween(60, 300);
    }
}

// Gives 40 to 170 normally, but 40 to 50 with no flights left, so the zombie comes much closer
// before the trigger.
void Zombie::drawJumpTriggerDistance() {
    _jumpTriggerDistance = 40 + 130 * randomUnit();
    if (_flightsLeft <= 0) _jumpTriggerDistance = 40 + 10 * randomUnit();
}

void Zombie::markMustRunAway() {
    _mustRunAway = true;
}

void Zombie::setFacingDirection(bool right) {
    // Stuck counters and their reference positions restart only on a real turn; resetting them on
    // repeated calls would keep a stuck zombie from being noticed.
    if (right != _facingRight) {
        _stuckFrames = 0;
        _fleeStuckFrames = 0;
        _facingChangeX = _fleeProgressX = getPositionX();
    }
    if (_linkedHazard) _linkedHazard->setFacing(right);
    Humanoid::setFacingDirection(right);
}

void Zombie::switchContainer() {
    Humanoid::switchContainer();
    containerChanged();
}

// Replaces the wide-open filters of riseFromSpawnPoint with separate ones for the two bodies. The
// new idle choice leaves an escape in mode 2 or 4 untouched.
void Zombie::containerChanged() {
    setFilter(_upperBody, 0x0004, 0x6E47);
    setFilter(_mainBody, 0x0008, 0x2A45);
    chooseIdleAction();
}

void Zombie::riseFromSpawnPoint(const std::shared_ptr<SpawnPoint>& pit) {
    if (!pit) return;
    _spawnPosition = pit->spawnPosition;
    _calmPeriod = _calmPeriodAfterRising;
    _risesFast = randomUnit() > 0.3f ? 1 : 0;
    if (_linkedHazard) {
        _linkedHazard->setBodyPosition(getPosition());
        _linkedHazard->setFacing(_facingRight);
    }
    Humanoid::riseFromSpawnPoint(pit);
    // Set after the base call, so these values stand whatever filters it leaves.
    setFilter(_upperBody, 0x0001, 0xFFFF);
    setFilter(_mainBody, 0x0001, 0xFFFF);
}

void Zombie::jumpIntoContainer(const gx::Vec2& point, const std::shared_ptr<gx::Node>& container) {
    // Held just for the dispatch and cleared afterwards. The payload lives on the stack, so
    // listeners must not keep its pointer.
    _pendingContainer = container;
    if (!_isInBackContainer) {
        ActorContainerSwitchEvent payload{shared_from_this(), 0};
        QMUtils::dispatchCustomEvent(eventName("EVENT_SWITCH_CONTAINER"), &payload);
    }
    _pendingContainer.reset();
    _isHopping = true;
    _hopProgress = 0;
    // Read after the dispatch, so a move made by a listener is already counted in the start of the
    // hop.
    _hopStart = getPosition();
    _hopTarget = point;
}

void Zombie::updateSinking(float rate) {
    const float before = _holeProgress;
    Humanoid::updateSinking(rate * 0.9f);
    // Comparing the progress before and after catches the single step that crosses 0.7, say from
    // 0.68 to 0.71, so the bait is finished once per sinking.
    if (before < 0.7f && _holeProgress >= 0.7f && _eatenBait) finishEatenBait();
}

void Zombie::updateRising(float rate) {
    Humanoid::updateRising(rate * 1.2f);
}

void Zombie::enteredEscapePlace(const std::shared_ptr<SpawnPoint>& hole) {
    Humanoid::enteredEscapePlace(hole);
    if (!hole) return;
    // The hole gets the zombie's info before it is activated, so the info is in place when
    // activation runs.
    hole->setHiddenZombie(_info);
    hole->activate();
}
