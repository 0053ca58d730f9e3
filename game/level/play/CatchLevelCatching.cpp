// Recording a catch: analytics, missions, the run's caught zombies, the cage
// ship's lifting order, the catch letters and the achievements.

#include "game/level/play/CatchLevel.h"

#include "engine/base/Log.h"
#include "game/data/analytics/AnalyticsCatch.h"
#include "game/core/shell/Analytics.h"
#include "game/world/actors/Player.h"
#include "game/data/save/GameState.h"
#include "game/data/save/GameData.h"
#include "game/level/hud/Controls.h"
#include "game/world/stage/FrontGraphicsHolder.h"
#include "game/catalogues/levels/LevelInfo.h"
#include "game/services/online/LevelProgressionInfo.h"
#include "game/world/objects/CageShip.h"
#include "game/world/objects/CatchDataNode.h"
#include "game/services/online/GameCenterHelper.h"
#include "game/world/zombies/Zombie.h"
#include "game/catalogues/zombies/ZombieInfoForGameplay.h"

#include <algorithm>

namespace {

constexpr int kTeslaGun = 7;
constexpr int kFlyingTeslaTrap = 19;

} // namespace

void CatchLevel::zombiesCaught(const std::vector<std::shared_ptr<Actor>>& zombies, int catchMode, int equipment) {
    if (zombies.empty()) {
        // Nothing was caught: the ship has nothing to lift and nothing is
        // counted.
        gx::logAt(gx::LogLevel::Warning, "Catch level: a catch without zombies (mode %d, equipment %d) ignored",
                  catchMode, equipment);
        return;
    }
    // A zombie is recorded once. A report of zombies that were all recorded
    // before (a harpoon's catch as its balloon starts lifting it) only
    // changes how the ship lifts them.
    std::vector<std::shared_ptr<Actor>> fresh;
    for (const auto& actor : zombies) {
        if (!actor) continue;
        const bool recorded = std::any_of(_recordedCatches.begin(), _recordedCatches.end(),
                                          [&](const std::weak_ptr<Actor>& weak) { return weak.lock() == actor; });
        if (!recorded) fresh.push_back(actor);
    }
    std::vector<std::weak_ptr<Actor>> caught(zombies.begin(), zombies.end());
    if (fresh.empty()) {
        if (_cageShip) {
            _cageShip->_hasCatches = true;
            queueCatchForShip(caught, catchMode);
        }
        return;
    }
    _recordedCatches.erase(std::remove_if(_recordedCatches.begin(), _recordedCatches.end(),
                                          [](const std::weak_ptr<Actor>& weak) { return weak.expired(); }),
                           _recordedCatches.end());
    _recordedCatches.insert(_recordedCatches.end(), fresh.begin(), fresh.end());

    const int count = static_cast<int>(zombies.size());
    trackCatchWith(equipment, count, getTheme());

    auto state = GameState::getInstance();
    auto data = GameData::getInstance();
    auto missions = LevelProgressionInfo::getInstance();
    if (!state->bossRun) {
        for (const auto& actor : fresh) {
            auto zombie = std::dynamic_pointer_cast<Zombie>(actor);
            if (!zombie) continue;
            missions->zombiesCaught();
            state->storeCaughtZombie(zombie->getGameplayInfo());
        }
    } else {
        // A boss challenge counts only its special zombie: the first counted
        // one of the catch.
        for (const auto& actor : fresh) {
            auto zombie = std::dynamic_pointer_cast<Zombie>(actor);
            if (!zombie || !zombie->getGameplayInfo() || !zombie->getGameplayInfo()->countsAsCatch) continue;
            missions->zombiesCaught();
            data->grantBossHuntZombies();
            zombie->defeatCompanions();
            // The pieces a splitting boss threw off go down with it.
            zombie->knockOutSplitPieces();
            break;
        }
    }

    if (_cageShip) {
        _cageShip->_hasCatches = true;
        if (equipment == kTeslaGun || equipment == kFlyingTeslaTrap) {
            for (const auto& zombie : caught) queueCatchForShip({zombie}, catchMode);
        } else {
            queueCatchForShip(caught, catchMode);
        }
    }

    FrontGraphicsHolder::getInstance()->addCatchIndicator(count, zombies.front());

    auto achievements = GameCenterHelper::getInstance();
    if (count == 2) achievements->setAchievementProgress(2, 1);
    if (count == 3) achievements->setAchievementProgress(3, 1);
    if (count >= 4) {
        if (equipment >= 0 && equipment <= 2) achievements->setAchievementProgress(5, 1);
        achievements->setAchievementProgress(4, 1);
    }

    // The HUD crosses out the caught zombies' markers; a catch of several
    // zombies at once gathers their challenge pointers for a multi-catch
    // challenge before the pointers left over are dropped.
    std::vector<std::weak_ptr<Actor>> caughtZombies;
    for (const auto& actor : zombies)
        if (auto zombie = std::dynamic_pointer_cast<Zombie>(actor)) {
            caughtZombies.push_back(zombie);
            if (auto player = getPlayer())
                if (auto controls = Controls::of(player->getControls())) controls->markZombieCaught(zombie);
        }
    FrontGraphicsHolder::getInstance()->checkMultiCatchChallenge(caughtZombies);

    for (const auto& actor : zombies)
        if (actor) actor->removeChallengeIndicator();

    achievements->markToolUsed(equipment);
}

void CatchLevel::queueCatchForShip(const std::vector<std::weak_ptr<Actor>>& zombies, int catchMode) {
    if (!_cageShip || zombies.empty()) return;
    const auto first = zombies.front().lock();
    if (first)
        for (const auto& queued : _cageShip->_pendingCatches) {
            if (!queued || queued->_actors.empty() || queued->_actors.front().lock() != first) continue;
            queued->_catchMode = catchMode;
            queued->_actors = zombies;
            return;
        }
    if (auto node = CatchDataNode::create(zombies, catchMode)) _cageShip->addCatch(node);
}
