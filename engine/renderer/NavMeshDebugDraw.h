#pragma once

#include "engine/base/RefPtr.h"

#include <cstdint>
#include <vector>

#include "engine/base/Types.h"
#include "engine/math/Mat4.h"
#include "engine/renderer/CustomCommand.h"
#include "engine/renderer/GLStateCache.h"

namespace gx {

class GLProgram;
class Renderer;

/**
 * Collects the coloured points, lines and triangles a navigation mesh emits for its debug view
 * (begin / vertex / end) and draws them in one custom command per frame, each primitive with its
 * own depth-write setting. At most 65536 vertices (16-bit vertex numbers). Main thread only.
 */
class NavMeshDebugDraw {
public:
    struct DebugPrimitive {
        unsigned type = 0; // GL primitive
        bool depthMask = true;
        uint16_t start = 0;
        uint16_t end = 0;  // one past the last vertex
        float size = 1.0f; // line width for lines
    };

    /** Takes the position-and-colour program and makes its vertex buffer (needs a GL context). */
    NavMeshDebugDraw();
    ~NavMeshDebugDraw();

    NavMeshDebugDraw(const NavMeshDebugDraw&) = delete;
    NavMeshDebugDraw& operator=(const NavMeshDebugDraw&) = delete;

    /** Depth writing of the primitives begun from now on. */
    void depthMask(bool state) { _currentDepthMask = state; }
    void setDepthMask(bool state) { depthMask(state); }
    /** Opens a primitive: kind 0 points, 1 lines, 2 triangles, any other points. Ignored while one is open. */
    void begin(int kind, float size = 1.0f);
    /** Appends a vertex with a packed colour (red in the lowest byte); ignored without an open primitive. */
    void vertex(float x, float y, float z, unsigned int color);
    /** Closes the open primitive; ignored when none is open. */
    void end();
    /** Forgets every vertex and primitive. */
    void clear();

    /** Queues the drawing (global order 0, drawn as 3-D) on the renderer. */
    void draw(Renderer* renderer);

    static void getColor(unsigned int packed, float out[4]);

    const std::vector<V3F_C4F>& getVertices() const { return _vertices; }
    const std::vector<DebugPrimitive*>& getPrimitives() const { return _primitives; }
    bool isDirty() const { return _dirtyBuffer; }
    CustomCommand& getCommand() { return _customCommand; }

private:
    void drawImplement(const Mat4& transform, uint32_t flags, Renderer* renderer);

    std::vector<V3F_C4F> _vertices;
    std::vector<DebugPrimitive*> _primitives;
    DebugPrimitive* _currentPrimitive = nullptr;
    RefPtr<GLProgram> _program; // retained
    CustomCommand _customCommand;
    RefPtr<RenderState::StateBlock> _stateBlock; // retained
    bool _currentDepthMask = true;
    unsigned _vbo = 0;
    bool _dirtyBuffer = true;
};

} // namespace gx
