#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Ref.h"
#include "engine/math/Geometry.h"

namespace gx {

/** How the design resolution is mapped onto the frame (the drawable, in pixels). */
enum class ResolutionPolicy {
    EXACT_FIT = 0,    // both axes stretched independently
    NO_BORDER = 1,    // uniform scale that fills the frame; the design area may be cropped
    SHOW_ALL = 2,     // uniform scale that shows the whole design area; may leave borders
    FIXED_HEIGHT = 3, // uniform scale from the height; the design width is refitted to the frame
    FIXED_WIDTH = 4,  // uniform scale from the width; the design height is refitted to the frame
    UNKNOWN = 5,      // not set yet
};

/** Bit depths asked of the GL surface. */
struct GLContextAttrs {
    int redBits;
    int greenBits;
    int blueBits;
    int alphaBits;
    int depthBits;
    int stencilBits;
};

/**
 * The engine's side of the screen: frame size, design resolution and the policy between them,
 * from which the scale factors, the viewport and the visible part of the design area follow.
 * Touches enter the engine here (the handleTouches* entries).
 *
 * Concrete views (GLViewImpl) own the GL surface.
 */
class GLView : public Ref {
public:
    GLView();
    ~GLView() override;

    /** Stops the frame pacer, closes the surface and releases this view. */
    virtual void end() = 0;
    virtual bool isOpenGLReady() = 0;
    /** Presents the finished frame. */
    virtual void swapBuffers() = 0;
    /** Opens (true) or closes the on-screen keyboard / text input. */
    virtual void setIMEKeyboardState(bool open) = 0;
    /**
     * Where text is being typed, in pixels of the drawable with the origin at the top left, so that
     * an input method can put its candidate window beside it. Views without one ignore it.
     */
    virtual void setIMETextInputRect(const Rect& /*rect*/) {}
    virtual bool windowShouldClose() { return false; }

    virtual void pollInputEvents() { pollEvents(); }
    virtual void pollEvents() {}

    virtual const Size& getFrameSize() const { return _screenSize; }
    /** Sets both the frame size and the design resolution size. */
    virtual void setFrameSize(float width, float height);
    /**
     * The drawable changed size (a window resized or turned): the design resolution stays and the
     * scales and viewport follow. A policy that refits the design to the frame (fixed height or
     * width) letterboxes from then on, so that scenes laid out for the design stay whole and
     * centred. A size of zero (a minimised window) is ignored.
     */
    virtual void resizeFrame(float width, float height);
    virtual void setFrameZoomFactor(float) {}
    virtual float getFrameZoomFactor() const { return 1.0f; }
    virtual void setCursorVisible(bool) {}
    virtual int getRetinaFactor() const { return 1; }
    virtual bool setContentScaleFactor(float) { return false; }
    virtual float getContentScaleFactor() const { return 1.0f; }
    virtual bool isRetinaDisplay() const { return false; }

    /** The native window object under the view (an SDL_Window* on Linux; null when headless). */
    virtual void* getEAGLView() const { return nullptr; }

    /** The visible part of the design area, in design points. */
    virtual Size getVisibleSize() const;
    virtual Vec2 getVisibleOrigin() const;
    virtual Rect getVisibleRect() const;

    /** A zero width or height is refused without any change. */
    virtual void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    virtual const Size& getDesignResolutionSize() const { return _designResolutionSize; }

    /** Sets the cameras' default viewport from a rectangle in design points. */
    virtual void setViewPortInPoints(float x, float y, float w, float h);
    /** Sets the GL scissor box from a rectangle in design points. */
    virtual void setScissorInPoints(float x, float y, float w, float h);
    virtual bool isScissorEnabled();
    /** The GL scissor box converted back to design points. */
    virtual Rect getScissorRect() const;

    virtual void setViewName(const std::string& name) { _viewName = name; }
    const std::string& getViewName() const { return _viewName; }

    /**
     * Touch entry, called by the platform view with num touches: platform identities, x and y in
     * pixels of the drawable with the origin at the top left. Defined with the touch table in
     * GLViewTouches.cpp. Not virtual: no view overrides them, and this keeps programs that never
     * touch from needing that file.
     */
    void handleTouchesBegin(int num, intptr_t ids[], float xs[], float ys[]);
    void handleTouchesMove(int num, intptr_t ids[], float xs[], float ys[]);
    void handleTouchesEnd(int num, intptr_t ids[], float xs[], float ys[]);
    void handleTouchesCancel(int num, intptr_t ids[], float xs[], float ys[]);

    const Rect& getViewPortRect() const { return _viewPortRect; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    ResolutionPolicy getResolutionPolicy() const { return _resolutionPolicy; }

    /** Stores the surface attributes the next concrete view will be created with. */
    static void setGLContextAttrs(GLContextAttrs& attrs);
    static GLContextAttrs getGLContextAttrs();

protected:
    /** Recomputes scales, viewport (and the director's window size) from frame and design sizes. */
    void updateDesignResolutionSize();
    /**
     * Shared end/cancel path; eventCode is the EventTouch::EventCode value (ENDED or CANCELLED)
     * as an int so that this header does not pull in the event headers.
     */
    void handleTouchesOfEndOrCancel(int eventCode, int num, intptr_t ids[], float xs[], float ys[]);

    Size _screenSize;
    Size _designResolutionSize;
    Rect _viewPortRect;
    std::string _viewName;
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
    ResolutionPolicy _resolutionPolicy = ResolutionPolicy::UNKNOWN;

    static GLContextAttrs _glContextAttrs;
};

/** Rounds up to the next power of two (0 stays 0). */
int gxNextPOT(int x);

} // namespace gx
