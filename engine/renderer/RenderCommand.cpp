#include "engine/renderer/RenderCommand.h"

namespace gx {

void RenderCommand::init(float globalZOrder, const Mat4& modelViewTransform, uint32_t flags)
{
    _globalOrder = globalZOrder;
    if (flags & FLAGS_RENDER_AS_3D)
    {
        // The depth in the visiting camera's view sorts transparent 3-D
        // commands; without a visiting camera it keeps its last value.
        (void)modelViewTransform;
        _is3D = true;
    }
    else
    {
        _is3D = false;
        _depth = 0.0f;
    }
}

} // namespace gx
