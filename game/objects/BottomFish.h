#pragma once

// A fish of the lagoon that lurks in a hole at the bottom and snaps at the
// nearest free zombie; the level tells it where the player is and which
// zombie is nearest each frame.

#include "engine/math/Vec2.h"
#include "game/app/Allocators.h"

#include <memory>

class Zombie;

class BottomFish : public QMBase<gx::Node> {
public:
    static std::shared_ptr<BottomFish> create(const gx::Vec2& position);

    void setPlayerPosition(const gx::Vec2& position) { _playerPosition = position; }
    // Empty clears the target.
    void setNearestZombie(const std::shared_ptr<Zombie>& zombie) { _nearestZombie = zombie; }
    std::shared_ptr<Zombie> getNearestZombie() const { return _nearestZombie.lock(); }
    const gx::Vec2& getPlayerPosition() const { return _playerPosition; }

private:
    gx::Vec2 _playerPosition;
    std::weak_ptr<Zombie> _nearestZombie;
};
