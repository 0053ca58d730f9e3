#pragma once

// A place where zombies can leave the level (a hiding spot or a fly-away
// place); the level keeps a list of them and copies it into each zombie.

#include "engine/math/Vec2.h"
#include "game/core/shell/Allocators.h"

#include <memory>

class ZombieEscapePlaceInfo : public QMBase<gx::Node> {
public:
    // A record of the kind at the position (the node stands there too),
    // unmarked. Empty when the node cannot be made.
    static std::shared_ptr<ZombieEscapePlaceInfo> create(int kind, const gx::Vec2& position) {
        auto info = qm_node_allocator<ZombieEscapePlaceInfo>::create();
        if (!info) return nullptr;
        info->marked = false;
        info->kind = kind;
        info->position = position;
        info->setPosition(position);
        return info;
    }

    // Set by the catch level for its jump places: a zombie flying away makes
    // for a marked place exactly, without a random spread.
    bool marked = false;
    int kind = 0;
    gx::Vec2 position;
};
