/*
 * Holds the one shared GameState in a function-local static: the first request builds it,
 * destroyInstance drops it, and the next request builds a fresh one. A forced level from the
 * registered source is applied both at creation and in setCurrentLevel, so the source has to be in
 * place before the first request to replace the starting level.
 */
#include "game/data/save/GameState.h"

#include "game/core/shell/Allocators.h"

namespace {

constexpr int kFrameCounterWrap = 500;
constexpr size_t kRunListRoom = 30;

std::shared_ptr<GameState>& instance() {
    static std::shared_ptr<GameState> state;
    return state;
}

std::function<int()>& overrideSource() {
    static std::function<int()> source;
    return source;
}

int forcedLevel() {
    return overrideSource() ? overrideSource()() : -1;
}

} // namespace

std::shared_ptr<GameState> GameState::getInstance() {
    if (!instance()) {
        instance() = qm_managed_allocator<GameState>::make();
        const int forced = forcedLevel();
        if (forced != -1) instance()->currentLevel = forced;
    }
    return instance();
}

void GameState::destroyInstance() {
    instance().reset();
}

void GameState::setLevelOverrideSource(std::function<int()> source) {
    overrideSource() = std::move(source);
}

void GameState::setCurrentLevel(int level) {
    const int forced = forcedLevel();
    currentLevel = forced != -1 ? forced : level;
}

void GameState::advanceFrameCounter() {
    // Restarts at 1, since 0 would count as a multiple of each interval.
    frameCounter = frameCounter < kFrameCounterWrap ? frameCounter + 1 : 1;
}

bool GameState::isFrameInterval(int n) const {
    if (n == -1) return true;
    // Leaves before the modulo, which would divide by zero.
    if (n == 0) return false;
    return frameCounter % n == 0;
}

void GameState::clearRunLists() {
    hunterKnockedOut = false;
    lastKnockOutCause.clear();
    runZombies.clear();
    caughtZombies.clear();
    storedZombies.clear();
    runZombies.reserve(kRunListRoom);
    caughtZombies.reserve(kRunListRoom);
    storedZombies.reserve(kRunListRoom);
}
