#pragma once

// A catch level in the actors' test world: a staged level definition (level
// 150, bounds 0..3000, ground at 0) made current, the actors' layer in the
// running scene, the catch level of the chosen theme built through the
// themes' factory, and the developer switches and run state put back after
// each test.

#include "game/world/actors/ActorWorldFixture.h"
#include "game/world/actors/MiddleGraphicsHolder.h"
#include "game/data/save/GameState.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/core/shell/DebugVariables.h"
#include "game/level/play/CatchLevel.h"
#include "game/catalogues/levels/LevelInfo.h"
#include "game/world/objects/CageShip.h"
#include "game/world/objects/LevelActionArea.h"
#include "game/world/objects/SpawnPoint.h"
#include "game/level/themes/Themes.h"
#include "game/catalogues/zombies/ZombieInfoForGameplay.h"

#include <memory>
#include <vector>

namespace gx::test {

class CatchLevelFixture : public ActorWorldFixture {
protected:
    static constexpr int kStagedLevel = 150;

    void SetUp() override {
        ActorWorldFixture::SetUp();
        _debugBefore = *DebugVariables::getInstance();
        auto state = GameState::getInstance();
        state->frameCounter = 1;
        state->presetZombies.clear();
        state->runZombies.clear();
        state->levelZombieCap = 0;
        state->bossRun = false;
        holder = MiddleGraphicsHolder::create();
        ASSERT_NE(holder, nullptr);
        scene->addChild(holder.get());
    }

    void TearDown() override {
        if (catchLevel) {
            catchLevel->stopAllActions();
            catchLevel->unscheduleAllCallbacks();
            catchLevel->removeFromParent();
        }
        catchLevel.reset();
        if (holder) holder->removeFromParent();
        holder.reset();
        LevelInfo::setLevelInfo(kStagedLevel, nullptr);
        info.reset();
        auto state = GameState::getInstance();
        state->presetZombies.clear();
        state->runZombies.clear();
        state->levelZombieCap = 0;
        state->bossRun = false;
        *DebugVariables::getInstance() = _debugBefore;
        // Loops the level's zombies started (flight gear, engines) would
        // keep the audio engine's few voices from the tests after this one.
        SoundPlayer::getInstance()->stopAllSounds();
        ActorWorldFixture::TearDown();
    }

    // A definition of the theme with a fixed roster (no random fill), no
    // intro, bounds 0..3000, the ship at 600, made current.
    std::shared_ptr<LevelInfo> stage(int theme) {
        info = LevelInfo::create();
        info->levelNumber = kStagedLevel;
        info->theme = theme;
        info->levelKind = 1;
        info->leftBound = 0;
        info->rightBound = 3000;
        info->bottomBound = 0;
        info->topBound = 1000;
        info->shipEntryHeight = 600;
        info->shipHoverHeight = 250;
        LevelInfo::setLevelInfo(kStagedLevel, info);
        GameState::getInstance()->currentLevel = kStagedLevel;
        return info;
    }

    // Roster entries of a kind.
    void addRoster(int count, int kind = 12) {
        for (int i = 0; i < count; ++i) info->zombies.push_back(ZombieInfoForGameplay::create(kind));
    }

    // The catch level of the staged definition's theme in the world.
    std::shared_ptr<CatchLevel> build() {
        catchLevel = createThemeLevel(info ? info->theme : 0, world.get(), holder);
        if (catchLevel) scene->addChild(catchLevel.get());
        return catchLevel;
    }

    // Active holes of the level and how many hide a zombie.
    int activeHoles() const {
        int n = 0;
        for (const auto& hole : catchLevel->_spawnPoints)
            if (hole && hole->active && hole->hiddenZombieInfo) ++n;
        return n;
    }

    // The level's action areas with the id, or of the type, in order.
    std::vector<std::shared_ptr<LevelActionArea>> areasWithId(int id) const {
        std::vector<std::shared_ptr<LevelActionArea>> found;
        for (const auto& area : catchLevel->_actionAreas)
            if (area && area->id == id) found.push_back(area);
        return found;
    }
    std::vector<std::shared_ptr<LevelActionArea>> areasOfType(int type) const {
        std::vector<std::shared_ptr<LevelActionArea>> found;
        for (const auto& area : catchLevel->_actionAreas)
            if (area && area->type == type) found.push_back(area);
        return found;
    }

    std::shared_ptr<MiddleGraphicsHolder> holder;
    std::shared_ptr<LevelInfo> info;
    std::shared_ptr<CatchLevel> catchLevel;

private:
    DebugVariables _debugBefore;
};

} // namespace gx::test
