#pragma once

// A node that clips its children to a rectangle with the GL scissor test.
// The clip box is computed when setMaskRect or refreshMask runs, not while
// drawing: a container that moves keeps its old box until its owner refreshes
// it. The box goes through the GL view's point-to-pixel conversion (its scale
// and viewport), so it is right on a device-like view and at any window size.

#include "engine/math/Geometry.h"
#include "engine/renderer/CustomCommand.h"
#include "engine/scene/Node.h"
#include "game/core/shell/Allocators.h"

#include <memory>

class MaskedContainer : public QMBase<gx::Node> {
public:
    // Null when the node cannot initialise.
    static std::shared_ptr<MaskedContainer> create();

    void visit(gx::Renderer* renderer, const gx::Mat4& parentTransform, uint32_t parentFlags) override;
    using gx::Node::visit;

    // rect is in the container's own space.
    void setMaskRect(const gx::Rect& rect);
    void refreshMask() { setMaskRect(maskRect); }

    // In framebuffer pixels: what the scissor test gets (truncated).
    gx::Rect pixelRect;
    gx::Rect worldRect;
    gx::Rect maskRect;
    gx::CustomCommand beginCommand;
    gx::CustomCommand endCommand;

protected:
    MaskedContainer() = default;
};
