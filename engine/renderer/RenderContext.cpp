/*
 * Defines the shared static state behind the accessors; each value lasts until its setter replaces
 * it.
 */
#include "engine/renderer/RenderContext.h"

namespace gx {

Renderer* RenderContext::s_renderer = nullptr;
TextureCache* RenderContext::s_textureCache = nullptr;
MatrixStack* RenderContext::s_matrixStack = nullptr;
float RenderContext::s_contentScaleFactor = 1.0f;
RenderContext::View RenderContext::s_view;
std::function<float()> RenderContext::s_timeSource;

} // namespace gx
