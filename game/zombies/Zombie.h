#pragma once

// A zombie: the kind-2 humanoid that keeps its gameplay record. Its figure,
// senses and behaviour belong to the zombie's own rules; this class gives the
// body, the two body parts, the armour of its record and the record itself.

#include "game/actors/Humanoid.h"

#include <memory>

class ZombieInfoForGameplay;

class Zombie : public Humanoid {
public:
    // A zombie of the record's kind with the given body type at the
    // position (points); null without a record or a world.
    static std::shared_ptr<Zombie> create(b2World* world, const gx::Vec2& position,
                                          const std::shared_ptr<ZombieInfoForGameplay>& record, int bodyType);

    const std::shared_ptr<ZombieInfoForGameplay>& getGameplayInfo() const { return _gameplayInfo; }

protected:
    Zombie() = default;

private:
    std::shared_ptr<ZombieInfoForGameplay> _gameplayInfo;
};
