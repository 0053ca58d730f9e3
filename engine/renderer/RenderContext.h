#pragma once

#include <functional>

#include "engine/math/Geometry.h"
#include "engine/math/Mat4.h"

namespace gx {

class MatrixStack;
class Renderer;
class TextureCache;

// What the renderer's classes need from whoever drives the frame (the director,
// a layer above this one): the renderer and texture cache in use, the matrix
// stacks, the content scale and the camera being visited. The driver fills it
// in; with nothing driving, the pointers are null and the scale is 1.
class RenderContext {
public:
    static Renderer* getRenderer() { return s_renderer; }
    static TextureCache* getTextureCache() { return s_textureCache; }
    static MatrixStack* getMatrixStack() { return s_matrixStack; }
    static float getContentScaleFactor() { return s_contentScaleFactor; }
    // Seconds of animation so far, for the time uniforms of shader programs.
    static float getTime() { return s_timeSource ? s_timeSource() : 0.0f; }

    static void setRenderer(Renderer* renderer) { s_renderer = renderer; }
    static void setTextureCache(TextureCache* cache) { s_textureCache = cache; }
    static void setMatrixStack(MatrixStack* stack) { s_matrixStack = stack; }
    static void setContentScaleFactor(float scale) { s_contentScaleFactor = scale; }
    static void setTimeSource(std::function<float()> source) { s_timeSource = std::move(source); }

    // The camera whose view the commands being built are seen through:
    // 3-D commands take their depth in this view.
    struct View {
        bool active = false;
        Mat4 viewMatrix;     // world to camera
        Mat4 viewProjection; // world to clip space
        Size viewport;       // window size the projection maps onto, in points
        // Culling applies only through the running scene's default camera;
        // other cameras and off-screen passes see everything.
        bool culls = false;
        Rect visibleRect;
    };
    static const View& getVisitingView() { return s_view; }
    static void setVisitingView(const View& view) { s_view = view; }
    static void clearVisitingView() { s_view = View(); }

private:
    static Renderer* s_renderer;
    static TextureCache* s_textureCache;
    static MatrixStack* s_matrixStack;
    static float s_contentScaleFactor;
    static View s_view;
    static std::function<float()> s_timeSource;
};

} // namespace gx
