#pragma once

// Probes for the stencil and depth buffers of whatever frame buffer is bound,
// which cannot be read back directly in OpenGL ES: a quad over the whole
// viewport is drawn in a plain colour only where the stencil (or depth) test
// passes, and the colour buffer is read instead.

#include <cstdint>

#include "engine/base/Types.h"
#include "engine/renderer/CustomCommand.h"
#include "engine/scene/Node.h"

namespace gx::test {

// Fills the viewport with `color` (written as is, no blending) where
// (stencil & 0xFF) compared by `func` (GL_EQUAL, ...) with `ref` passes.
// Changes no stencil or depth value and leaves the stencil test off.
void fillWhereStencil(unsigned func, int ref, const Color4B& color);

// Fills the viewport with `color` where a quad at window depth `depth`
// (0..1) passes the depth test `func` against the depth buffer.
void fillWhereDepth(unsigned func, float depth, const Color4B& color);

// A node that, when the renderer reaches it, runs a function (at render
// time, in queue order): a probe or a change of GL state among the commands
// of the other nodes.
class RenderTimeHook : public Node {
public:
    static RenderTimeHook* create(std::function<void()> hook);
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    using Node::draw;

private:
    std::function<void()> _hook;
    CustomCommand _command;
};

} // namespace gx::test
