// The ordinary tick's dealings with baits: eating at one, stealing one and
// carrying it over the head, dropping it.

#include "game/core/shell/FPSManager.h"
#include "game/core/shell/QMUtils.h"
#include "game/catalogues/levels/LevelInfo.h"
#include "game/world/objects/LevelObjects.h"
#include "game/services/online/GameCenterHelper.h"
#include "game/world/zombies/Zombie.h"
#include "game/world/zombies/ZombieHead.h"
#include "game/catalogues/zombies/ZombieInfoForGameplay.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

namespace {

// The equipment kind of the tranquilizer bait.
constexpr int kTranquilizerBait = 16;
// Different baits a zombie must bite for the bait achievement.
constexpr size_t kBaitsForAchievement = 5;
constexpr int kBaitAchievement = 29;

} // namespace

void Zombie::dropCarriedBait() {
    if (!_eatenBait) return;
    _eatenBait->releaseTaken();
    _eatenBait.reset();
}

void Zombie::finishEatenBait() {
    if (!_eatenBait) return;
    _eatenBait->markUsedUp();
    dropCarriedBait();
}

void Zombie::takeBait(const std::shared_ptr<Bait>& bait) {
    _isEatingBait = true;
    _eatenBait = bait;
    bait->markTaken();
}

void Zombie::carryStolenBait() {
    if (!_eatenBait) return;
    b2Body* bait = _eatenBait->_body;
    // A bait whose body is gone is no longer carried.
    if (!bait || !_frontLayer || !getParent()) return;
    const gx::Vec2 p = QMUtils::convertBetween(_frontLayer.get(), gx::Vec2(0, _bodyHeight + 20), getParent());
    if (bait->GetWorld()->IsLocked()) return;
    bait->SetTransform(b2Vec2(p.x / 32.0f, p.y / 32.0f), bait->GetAngle());
    if (bait->GetType() != b2_staticBody && _mainBody) {
        if (_mainBody->GetLinearVelocity().LengthSquared() > 0 && !bait->IsAwake()) bait->SetAwake(true);
        bait->SetLinearVelocity(_mainBody->GetLinearVelocity());
    }
}

void Zombie::eatAtBait() {
    auto bait = _targetBait;
    if (!bait) {
        _isEatingAtBait = false;
        chooseIdleAction();
        if (_awareness != 2 && !_inSpawnHole && _moveMode != 1) showHeadForFace(FaceTypes(0));
        return;
    }
    const float x = getPositionX(), bx = bait->getPositionX();
    const bool ahead = _facingRight ? bx > x : bx < x;
    const bool inReach = std::fabs(x - bx) <= 35 && ahead && !bait->isTaken();
    if (!inReach) {
        _isEatingAtBait = false;
        chooseIdleAction();
        return;
    }
    if (_awarenessLevel == 0) {
        const bool newStage = bait->eat(2, _bodyType);
        if (newStage && bait->getKind() == kTranquilizerBait) {
            _dartCount += 1;
            bait->markUsedUp();
        }
        const int id = bait->getSerial();
        if (_eatenBaitIds.size() < kBaitsForAchievement &&
            std::find(_eatenBaitIds.begin(), _eatenBaitIds.end(), id) == _eatenBaitIds.end()) {
            _eatenBaitIds.push_back(id);
            if (_eatenBaitIds.size() >= kBaitsForAchievement && !_eatAchievementSent) {
                _eatAchievementSent = true;
                GameCenterHelper::getInstance()->setAchievementProgress(kBaitAchievement, 1);
            }
        }
    }
    if (!headIsBusy()) makeFace(FaceTypes(3));
}

// Arrival at a bait (step 30 of the tick); false when there is nothing to
// do there.
bool Zombie::arriveAtBait() {
    auto bait = _targetBait;
    if (!bait) return false;
    const gx::Vec2 p = getPosition(), b = bait->getPosition();
    if (std::fabs(p.x - b.x) > 25 || std::fabs(p.y - b.y) > _bodyHeight + 20) return false;
    if (!_stealsBait) {
        if (_awarenessLevel == 0) {
            _isEatingAtBait = true;
            if (!_linkedHazard || _linkedHazard->_behaviour == SharkSwimmer) setFacingDirection(p.x <= b.x);
        }
    } else if (!_eatenBait && bait->canBeCarried()) {
        takeBait(bait);
        // Boss 9 keeps its place with the bait.
        if (!(isBoss() && zombieId() == 660)) chooseEscapeTarget(false);
        laughAtTarget(1.0f);
    }
    return true;
}
