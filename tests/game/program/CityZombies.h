#pragma once

#include "game/catalogues/zombies/ZombieInfoForGameplay.h"
#include "game/catalogues/zombies/ZombieInfoForProducts.h"
#include "game/data/save/GameState.h"

#include <memory>

// The next level's zombies, `count` of the city's own kind, as the map hands
// a level its zombies: the city level loads only its own kind's pictures.
inline void presetCityZombies(int count) {
    const std::shared_ptr<GameState> state = GameState::getInstance();
    state->presetZombies.clear();
    const int cityKind = ZombieInfoForProducts::create(400)->gameplayKind;
    for (int i = 0; i < count; ++i)
        state->presetZombies.push_back(ZombieInfoForGameplay::createWithTraits(cityKind, 0, 0, 0));
    state->levelZombieCap = count;
}
