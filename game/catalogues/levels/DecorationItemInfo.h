#pragma once

// One kind of ground decoration and the width it needs: the themes list them
// and scatter the pictures over the ground, each at a random x within the
// free width of its area minus this width.

#include "game/core/shell/Allocators.h"

#include <memory>
#include <string>

class DecorationItemInfo : public QMBase<gx::Node> {
public:
    // Empty when the node cannot be made.
    static std::shared_ptr<DecorationItemInfo> create(const std::string& imageName, float width) {
        auto info = qm_node_allocator<DecorationItemInfo>::create();
        if (!info) return nullptr;
        info->width = width;
        info->imageName = imageName;
        return info;
    }

    float width = 0;
    std::string imageName;
};
