/*
 * Runs one sensing pass over the living zombies that are not awaiting removal. For each one the
 * target is set before the sight test, and the bait search comes last because it is skipped at
 * awareness 2, read after that test. The scared-neighbour check looks at the whole collected list.
 */
#include "game/levels/LevelZombieSenses.h"

#include "game/actors/Player.h"
#include "game/app/GameState.h"
#include "game/levels/Level.h"
#include "game/objects/LevelObjects.h"
#include "game/zombies/Zombie.h"

namespace {

// How far a zombie sees a scared one (points).
constexpr float kAlarmRange = 600.0f;
// The eye height the zombies look at each other with (points).
constexpr float kEyeHeight = 42.0f;

// The cheap distance test runs before the line of sight. A neighbour at exactly 600 points is
// already too far.
bool seesScaredZombie(Zombie& zombie, const std::vector<Zombie*>& zombies) {
    for (Zombie* other : zombies) {
        if (other == &zombie || other->_awareness != 2 || other->_dead) continue;
        if (zombie.getPosition().distance(other->getPosition()) >= kAlarmRange) continue;
        if (zombie.isInLineOfSight(other->getPosition() + gx::Vec2(0, kEyeHeight))) return true;
    }
    return false;
}

} // namespace

void senseLevelZombies(Level* level, const std::vector<std::shared_ptr<Actor>>& actors,
                       const std::vector<std::shared_ptr<Player>>& players) {
    std::vector<Zombie*> zombies;
    for (const auto& actor : actors)
        if (auto* zombie = dynamic_cast<Zombie*>(actor.get()))
            if (!zombie->_dead && !zombie->_readyForRemoval) zombies.push_back(zombie);
    const std::shared_ptr<Player> player = players.empty() ? nullptr : players.front();
    const bool alarmFrame = GameState::getInstance()->isFrameInterval(10);
    for (Zombie* zombie : zombies) {
        // A target the zombie already has is kept.
        if (player && !zombie->getTargetActor()) zombie->_target = player;
        zombie->senseTarget();
        // Between alarm frames the flag keeps its last value.
        if (alarmFrame) zombie->_seesScaredZombie = seesScaredZombie(*zombie, zombies);
        if (!level || zombie->_awareness == 2) continue;
        auto bait = level->findBaitForZombie(zombie->getPosition(), false, zombie->_facingRight);
        // The setters run only when the bait changes, including from none to none.
        if (bait == zombie->_targetBait) continue;
        if (bait)
            zombie->setTargetBait(bait);
        else
            zombie->clearTargetBait();
    }
}
