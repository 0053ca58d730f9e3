#pragma once

// The swamp's catch level. Until its scenery is built it lays the flat ground
// every theme shares; every other hook keeps the catch level's default.

#include "game/levels/CatchLevel.h"

class Catch_swamp : public CatchLevel {
public:
    static std::shared_ptr<Catch_swamp> create(b2World* world, const std::shared_ptr<MiddleGraphicsHolder>& holder);

    void addLayoutForLevel(int levelNumber) override;

protected:
    Catch_swamp() = default;
    friend class qm_node_allocator<Catch_swamp>;
};
