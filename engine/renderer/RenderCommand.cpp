#include "engine/renderer/RenderCommand.h"

#include "engine/scene/Camera.h"

namespace gx {

void RenderCommand::init(float globalZOrder, const Mat4& modelViewTransform, uint32_t flags)
{
    _globalOrder = globalZOrder;
    if (flags & FLAGS_RENDER_AS_3D)
    {
        // The depth in the visiting camera's view sorts transparent 3-D
        // commands; without a visiting camera it keeps its last value.
        if (const Camera* camera = Camera::getVisitingCamera())
            _depth = camera->getDepthInView(modelViewTransform);
        _is3D = true;
    }
    else
    {
        _is3D = false;
        _depth = 0.0f;
    }
}

} // namespace gx
