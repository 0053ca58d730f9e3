// The level's bookkeeping of its hazards (animals and the like) and the coins
// and machine parts it drops: hazards that leave the bounds go, killed ones
// pay a coin.

#include "game/core/shell/GameUtils.h"
#include "game/data/save/GameData.h"
#include "game/world/stage/FrontGraphicsHolder.h"
#include "game/world/level/Level.h"
#include "game/world/objects/LevelHazard.h"
#include "game/catalogues/equipment/PickableItemsInfo.h"
#include "game/world/objects/Pickables.h"
#include "game/services/online/GameCenterHelper.h"
#include "game/world/zombies/Zombie.h"

#include <cmath>

namespace {

// The kinds a zombie can ride.
bool carriesZombies(const LevelHazard& hazard) {
    return hazard._kind == WolfHazard || hazard._kind == SharkHazard;
}

constexpr float kDegrees = float(M_PI) / 180.0f;

} // namespace

void Level::updateLevelHazards() {
    for (size_t i = 0; i < _levelHazards.size();) {
        const std::shared_ptr<LevelHazard> hazard = _levelHazards[i];
        if (!hazard || !hazard->isActive()) {
            ++i;
            continue;
        }
        // A hazard that has done its run, or one that must stay inside the
        // level and left it, goes without a reward.
        if (hazard->_leavesWithBounds) {
            const gx::Vec2 at = hazard->getPosition();
            if (at.x < _levelMin.x || at.x > _levelMax.x || at.y < _levelMin.y) hazard->_finished = true;
        }
        if (hazard->_finished) {
            if (carriesZombies(*hazard)) notifyZombiesOfHazard(hazard);
            hazard->removeFromWorld();
            _levelHazards.erase(_levelHazards.begin() + long(i));
            continue;
        }
        if (hazard->_hitByPlayer) {
            // An animal downed is no zombie caught: the zombie counter and the
            // level's end count the level's zombies alone (their total holds
            // no animal), so an animal counted there would show a catch never
            // made and end the hunt with a zombie still to catch.
            GameCenterHelper::getInstance()->addWildAnimal();
            if (!hazard->_summoned) dropHazardReward(hazard);
            if (auto effects = FrontGraphicsHolder::getInstance())
                effects->addLevelHazardHitAnimation(0, hazard->getPosition());
            if (carriesZombies(*hazard)) notifyZombiesOfHazard(hazard);
            hazard->removeFromWorld();
            _levelHazards.erase(_levelHazards.begin() + long(i));
            continue;
        }
        ++i;
    }
}

void Level::notifyZombiesOfHazard(const std::shared_ptr<LevelHazard>& hazard) {
    // A copy: getting off may change the list.
    const auto zombies = _zombies;
    for (const auto& zombie : zombies)
        if (zombie && zombie->_linkedHazard == hazard) zombie->linkedHazardReleased(hazard);
}

void Level::dropHazardReward(const std::shared_ptr<LevelHazard>& hazard) {
    const int area = _levelInfo ? _levelInfo->theme : 0;
    const int amount = area == 0 ? 10 : area == 1 ? 20 : 30;
    dropCoin(hazard->getPosition(), amount);
}

void Level::dropCoin(const gx::Vec2& position, int baseAmount) {
    const float bonus = GameData::getInstance()->getAccessoryLevelDropBonus();
    const int amount = int(std::ceil(float(baseAmount) * (1.0f + bonus)));
    const float angle = (90.0f + 15.0f * (2.0f * randomUnit() - 1.0f)) * kDegrees;
    addPickableCoin(PickableItemsInfo::createCoin(amount), position, 12.0f * std::cos(angle), 12.0f * std::sin(angle));
}

void Level::addPickableCoin(const std::shared_ptr<PickableItemsInfo>& info, const gx::Vec2& position, float vx,
                            float vy) {
    auto coin = PickableCoin::create(_world, info, position, _dropsStayNearStart, vx, vy);
    if (!coin) return;
    if (auto effects = FrontGraphicsHolder::getInstance()) effects->addEffectChild(coin);
    _pickableItems.push_back(coin);
}

void Level::dropMachinePart(const gx::Vec2& position, int partType, int number) {
    const float r1 = randomUnit();
    const float r2 = randomUnit();
    const float angle = (90.0f + 15.0f * (2.0f * r1 - 1.0f)) * kDegrees;
    const float speed = 6.0f + 6.0f * r2;
    addPickableMachinePart(PickableItemsInfo::createMachinePart(partType, number), position, speed * std::cos(angle),
                           speed * std::sin(angle));
}

void Level::addPickableMachinePart(const std::shared_ptr<PickableItemsInfo>& info, const gx::Vec2& position, float vx,
                                   float vy) {
    auto part = PickableMachinePart::create(_world, info, position, _dropsStayNearStart, vx, vy);
    if (!part) return;
    if (auto effects = FrontGraphicsHolder::getInstance()) effects->addEffectChild(part);
    _pickableItems.push_back(part);
}
