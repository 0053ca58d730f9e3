#include "game/app/GameState.h"

std::shared_ptr<GameState> GameState::getInstance() {
    static const std::shared_ptr<GameState> instance = std::make_shared<GameState>();
    return instance;
}
