#pragma once

#include "engine/math/Geometry.h"
#include "engine/math/Vec2.h"
#include "engine/scene/Node.h"
#include "game/core/shell/Allocators.h"

#include <memory>

// The plain layer the gameplay scene puts its level content on.
class GameLayer : public QMBase<gx::Node> {
public:
    static std::shared_ptr<GameLayer> create(const gx::Size& size, bool flag) {
        std::shared_ptr<GameLayer> layer = qm_node_allocator<GameLayer>::create();
        if (!layer) return nullptr;
        layer->_layerSize = size;
        layer->_flag = flag;
        return layer;
    }
    const gx::Size& getLayerSize() const { return _layerSize; }
    bool getFlag() const { return _flag; }
    // Where the gameplay scene's camera stood when it placed the layer.
    void setCameraOffset(const gx::Vec2& offset) { _cameraOffset = offset; }
    const gx::Vec2& getCameraOffset() const { return _cameraOffset; }

protected:
    GameLayer() = default;

private:
    gx::Size _layerSize;
    bool _flag = false;
    gx::Vec2 _cameraOffset;
};
