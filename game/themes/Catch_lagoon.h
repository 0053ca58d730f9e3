#pragma once

// The lagoon's catch level. Until its scenery is built it lays the flat ground
// every theme shares; every other hook keeps the catch level's default.

#include "game/levels/CatchLevel.h"

class Catch_lagoon : public CatchLevel {
public:
    static std::shared_ptr<Catch_lagoon> create(b2World* world, const std::shared_ptr<MiddleGraphicsHolder>& holder);

    void addLayoutForLevel(int levelNumber) override;

protected:
    Catch_lagoon() = default;
    friend class qm_node_allocator<Catch_lagoon>;
};
