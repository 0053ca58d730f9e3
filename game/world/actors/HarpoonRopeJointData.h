#pragma once

#include "engine/scene/Node.h"
#include "game/core/shell/Allocators.h"

#include <memory>

class b2Joint;

// Holds one joint of a harpoon rope; the joint is cleared when it is
// destroyed.
class HarpoonRopeJointData : public QMBase<gx::Node> {
public:
    static std::shared_ptr<HarpoonRopeJointData> create(b2Joint* joint) {
        auto data = qm_node_allocator<HarpoonRopeJointData>::create();
        if (data) data->joint = joint;
        return data;
    }
    b2Joint* joint = nullptr;
};
