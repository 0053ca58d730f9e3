#pragma once

#include "engine/renderer/RenderCommand.h"

#include <functional>

namespace gx {

// A render command that runs a bound function when the renderer reaches it.
// Nodes with GL drawing of their own re-initialise one every frame.
class CustomCommand : public RenderCommand {
public:
    CustomCommand();
    ~CustomCommand() override = default;

    // Sets only the order.
    void init(float globalZOrder);
    // Sets the order, and from the transform and flags the 3-D state and depth.
    void init(float globalZOrder, const Mat4& modelViewTransform, uint32_t flags);

    // Calls the callback when set; an empty command draws nothing.
    void execute();

    // What the renderer calls; owners assign it (usually a lambda capturing the
    // transform and flags) before queuing.
    std::function<void()> callback;
};

} // namespace gx
