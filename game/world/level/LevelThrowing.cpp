// What the player throws: baits, traps, the iron drug and poison mud. Each
// goes through the level, which makes the item, lists it, plays the throw
// sound, takes one from the stock where the item is a consumable, tells the
// zombies about a new bait and gives the item its start velocity. The level
// also picks the zombie a freezer dart homes on.

#include "game/world/actors/MiddleGraphicsHolder.h"
#include "game/world/actors/Player.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/data/save/GameData.h"
#include "game/world/level/Level.h"
#include "game/world/level/RayCastCallbackForGroundOnly.h"
#include "game/world/objects/Bait.h"
#include "game/world/objects/Bullet.h"
#include "game/world/objects/LevelObjects.h"
#include "game/world/level/PhysicsUtils.h"
#include "game/world/objects/Trap.h"
#include "game/world/zombies/Zombie.h"

#include <box2d/box2d.h>

#include <cmath>
#include <cstdlib>

namespace {

constexpr int kBrainsBait = 15;
constexpr int kTranquilizerBait = 16;
constexpr int kLevelThrowingSuperBait = 17;
constexpr int kGroundTrap = 18;
constexpr int kLevelThrowingFlyingTrap = 19;
constexpr int kIronDrug = 22;
constexpr int kPoisonMud = 24;
constexpr int kLevelThrowingIceFlyingTrap = 26;
// The level in which the brains bait never decays.
constexpr int kLevelWithLastingBait = 198;
// From the fourth bait on, the oldest one expires at once.
constexpr size_t kMostBaits = 4;

bool isBait(int item) {
    return item == kBrainsBait || item == kTranquilizerBait || item == kLevelThrowingSuperBait;
}

} // namespace

gx::Rect Level::getThrowArea() const {
    if (!_levelInfo) return gx::Rect(0, 0, 0, 0);
    const float left = _levelInfo->leftBound, right = _levelInfo->rightBound;
    const float bottom = _levelInfo->bottomBound, top = _levelInfo->topBound;
    return gx::Rect(left + 50, bottom + 160, (right - left) - 100, (top - bottom) - 260);
}

void Level::throwItem(const std::shared_ptr<Actor>& actor, int item, float angle, float power) {
    if (!actor) return;
    const float offset = actor->_facingRight ? 10.0f : -10.0f;
    gx::Vec2 start;
    switch (item) {
    case kBrainsBait:
    case kTranquilizerBait:
    case kLevelThrowingSuperBait:
    case kGroundTrap:
    case kLevelThrowingFlyingTrap:
    case kIronDrug:
        start = gx::Vec2(actor->getPositionX() + offset, actor->getPositionY() + 30);
        break;
    case kPoisonMud:
    case kLevelThrowingIceFlyingTrap: {
        // These come down on the first zombie of the level.
        if (_zombies.empty() || !_zombies.front()) return;
        const gx::Vec2 at = _zombies.front()->getPosition();
        start = gx::Vec2(at.x + offset, at.y);
        break;
    }
    default:
        return;
    }
    addThrownItem(item, start, actor->_facingRight, angle, power);
    if (isBait(item)) pointZombiesAtBaits();
}

void Level::pointZombiesAtBaits() {
    for (const auto& zombie : _zombies)
        if (zombie && !zombie->_targetBait)
            zombie->setTargetBait(findBaitForZombie(zombie->getPosition(), true, zombie->_facingRight));
}

void Level::addThrownItem(int item, const gx::Vec2& position, bool facingRight, float angle, float power) {
    const bool aimed = angle != -1;
    // Up to straight up is a throw to the right. The angle is compared in
    // its own precision, so that the float nearest a right angle counts as
    // straight up.
    if (aimed) facingRight = angle <= float(M_PI / 2);
    const gx::Rect area = getThrowArea();
    auto holder = getMiddleGraphicsHolder();
    auto sound = SoundPlayer::getInstance();
    auto play = [&sound](const char* file) {
        if (sound) sound->playEffect(file, 1.0f);
    };
    std::shared_ptr<Bait> bait;
    std::shared_ptr<Trap> trap;
    switch (item) {
    case kBrainsBait:
    case kTranquilizerBait:
    case kLevelThrowingSuperBait: {
        play("brain_throw.aifc");
        if (item == kBrainsBait)
            bait = Bait::create(_world, position, facingRight, item, _nextBaitId, _hasWater, _waterLevelY);
        else if (item == kTranquilizerBait)
            bait = BaitTranquilizer::create(_world, position, facingRight, item, _nextBaitId, _hasWater, _waterLevelY);
        else
            bait = BaitSuper::create(_world, position, facingRight, item, _nextBaitId, _hasWater, _waterLevelY);
        if (!bait) return;
        if (holder) holder->addGraphics(bait.get(), 8);
        _pickableItems.push_back(bait);
        _baits.push_back(bait);
        ++_nextBaitId;
        if (item != kBrainsBait) GameData::getInstance()->useEquipmentStock(item);
        if (_baits.size() >= kMostBaits) _baits.front()->decayNow();
        if (item == kBrainsBait) {
            if (_levelInfo && _levelInfo->levelNumber == kLevelWithLastingBait) bait->_decays = false;
        } else {
            bait->_decays = item == kTranquilizerBait;
        }
        pointZombiesAtBaits();
        break;
    }
    case kGroundTrap:
        play("trap_throw.aifc");
        trap = TrapNormal::create(_world, position, facingRight, _hasWater, _waterLevelY);
        break;
    case kLevelThrowingFlyingTrap:
        play("trap_throw.aifc");
        trap = TrapFlyingNormal::create(_world, position, facingRight, area, _hasWater, _waterLevelY);
        break;
    case kLevelThrowingIceFlyingTrap:
        play("trap_throw.aifc");
        trap = TrapFlyingIce::create(_world, position, facingRight, area, _hasWater, _waterLevelY);
        break;
    case kIronDrug:
        play("trap_throw.aifc");
        GameData::getInstance()->useEquipmentStock(item);
        if (auto player = getPlayer()) player->takeIronDrug();
        return;
    case kPoisonMud: {
        // The pools spread away from the thrower, 40 to 70 points apart. The
        // draws come from the game's one seeded generator.
        const int pools = std::rand() % 3 + 2 + 1;
        float x = std::trunc(position.x);
        for (int i = 0; i < pools; ++i) {
            const float step = float(40 + std::rand() % 31);
            x += facingRight ? -step : step;
            auto pool = Poisons::create(_world, gx::Vec2(x, position.y), 0.0f);
            if (pool && holder) holder->addGraphics(pool.get(), 6);
        }
        return;
    }
    default:
        return;
    }
    if (trap) {
        if (holder) holder->addGraphics(trap.get(), 8);
        _pickableItems.push_back(trap);
        _traps.push_back(trap);
    }
    if (!aimed || (!trap && !bait)) return;
    const float speed = _throwSpeedPerPower * power + _throwSpeedBase;
    const float vx = std::cos(angle) * speed / kPointsPerMeter;
    const float vy = std::sin(angle) * speed / kPointsPerMeter;
    if (trap) {
        trap->setLinearVelocity(vx, vy);
    } else if (bait->_body && bait->_body->GetType() != b2_staticBody) {
        bait->_body->SetLinearVelocity(b2Vec2(vx, vy));
    }
}

void Level::findFreezerTarget(const std::shared_ptr<Bullet>& dart) {
    if (!dart || !_world) return;
    float best = 800;
    const gx::Vec2 from = dart->getPosition();
    for (const auto& zombie : _zombies) {
        if (!zombie || zombie->_isDown || zombie->_harpooned) continue;
        const gx::Vec2 to = zombie->getPosition();
        RayCastCallbackForGroundOnly ray;
        const b2Vec2 a = pixelsToMeters(from), b = pixelsToMeters(to);
        if (a.IsValid() && b.IsValid() && (b - a).LengthSquared() > 0) _world->RayCast(&ray, a, b);
        const bool inView = !ray.fixture || ray.fraction <= 0.0001f || ray.fraction >= 0.99f;
        const float distance = from.distance(to);
        if (inView && distance < best) {
            dart->_target = zombie;
            best = distance;
        }
    }
}
