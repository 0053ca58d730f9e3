#pragma once

#include <cstdint>

namespace gx {

class Mat4;

// The unit of drawing work a node hands to the renderer while the scene graph
// is visited. Nodes own their commands and keep them alive until the frame's
// render() has consumed them. Execution is chosen by type, not virtually.
class RenderCommand {
public:
    enum class Type {
        UNKNOWN_COMMAND = 0,
        QUAD_COMMAND = 1,
        CUSTOM_COMMAND = 2,
        BATCH_COMMAND = 3,
        GROUP_COMMAND = 4,
        MESH_COMMAND = 5,
        PRIMITIVE_COMMAND = 6,
        TRIANGLES_COMMAND = 7,
    };

    // Render flag of the scene graph for nodes drawn as 3-D.
    static constexpr uint32_t FLAGS_RENDER_AS_3D = 8;

    virtual ~RenderCommand() = default;

    // Sets the common part: the order, and from the flags whether the command
    // is 3-D (then its depth in the visiting camera's view is taken).
    void init(float globalZOrder, const Mat4& modelViewTransform, uint32_t flags);

    Type getType() const { return _type; }
    float getGlobalOrder() const { return _globalOrder; }
    bool isTransparent() const { return _isTransparent; }
    void setTransparent(bool isTransparent) { _isTransparent = isTransparent; }
    bool isSkipBatching() const { return _skipBatching; }
    void setSkipBatching(bool value) { _skipBatching = value; }
    bool is3D() const { return _is3D; }
    void set3D(bool value) { _is3D = value; }
    float getDepth() const { return _depth; }
    void setDepth(float depth) { _depth = depth; }

protected:
    RenderCommand() = default;

    Type _type = Type::UNKNOWN_COMMAND;
    float _globalOrder = 0.0f;
    bool _isTransparent = true;
    bool _skipBatching = false;
    bool _is3D = false;
    float _depth = 0.0f;
};

} // namespace gx
