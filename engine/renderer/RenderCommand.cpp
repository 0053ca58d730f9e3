#include "engine/renderer/RenderCommand.h"

#include "engine/renderer/RenderContext.h"

namespace gx {

void RenderCommand::init(float globalZOrder, const Mat4& modelViewTransform, uint32_t flags) {
    _globalOrder = globalZOrder;
    if (flags & FLAGS_RENDER_AS_3D) {
        // The depth in the visiting camera's view sorts transparent 3-D
        // commands; without a visiting camera it keeps its last value.
        const RenderContext::View& view = RenderContext::getVisitingView();
        if (view.active) {
            const Mat4& v = view.viewMatrix;
            const Mat4& t = modelViewTransform;
            _depth = -(v.m[2] * t.m[12] + v.m[6] * t.m[13] + v.m[10] * t.m[14] + v.m[14]);
        }
        _is3D = true;
    } else {
        _is3D = false;
        _depth = 0.0f;
    }
}

} // namespace gx
