#pragma once

// One catch the level hands to the cage ship: the actors caught together and
// the catch mode (0 a harpoon anchored with its catch, 1 a harpoon's balloon
// lifts it, 2 nets, groups, tesla chains and single knocked-out zombies).

#include "engine/scene/Node.h"
#include "game/core/shell/Allocators.h"

#include <memory>
#include <vector>

class Actor;

class CatchDataNode : public QMBase<gx::Node> {
public:
    static std::shared_ptr<CatchDataNode> create(const std::vector<std::weak_ptr<Actor>>& actors, int catchMode) {
        auto node = qm_node_allocator<CatchDataNode>::create();
        if (!node) return nullptr;
        node->_catchMode = catchMode;
        node->_actors = actors;
        return node;
    }

    int _catchMode = 0;
    std::vector<std::weak_ptr<Actor>> _actors;
};
