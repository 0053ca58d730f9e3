/*
 * Maps the design resolution, in which scenes are laid out, onto the pixels of the frame.
 * updateDesignResolutionSize() derives two scales and a centred viewport rectangle from both sizes
 * and the policy, then tells the director. The visible-area, viewport and scissor methods convert
 * with those values, so they depend on the last update.
 */
#include "engine/scene/GLView.h"

#include "engine/scene/Director.h"
#include "engine/scene/Camera.h"

#include <GLES2/gl2.h>
#include <algorithm>
#include <cmath>

namespace gx {

GLContextAttrs GLView::_glContextAttrs = {5, 6, 5, 0, 16, 0};

GLView::GLView() = default;

GLView::~GLView() = default;

void GLView::setGLContextAttrs(GLContextAttrs& attrs) {
    _glContextAttrs = attrs;
}

GLContextAttrs GLView::getGLContextAttrs() {
    return _glContextAttrs;
}

// Makes the design size equal the frame but leaves scales and viewport as they were; they follow
// at the next setDesignResolutionSize() or resizeFrame().
void GLView::setFrameSize(float width, float height) {
    _screenSize = Size(width, height);
    _designResolutionSize = _screenSize;
}

void GLView::resizeFrame(float width, float height) {
    if (!(width > 0.0f && height > 0.0f)) return;
    _screenSize = Size(width, height);
    // The fixed policies overwrite one design side to suit the frame. Switching to SHOW_ALL keeps
    // the size already computed, so a resize scales the existing layout and centres it.
    if (_resolutionPolicy == ResolutionPolicy::FIXED_HEIGHT || _resolutionPolicy == ResolutionPolicy::FIXED_WIDTH)
        _resolutionPolicy = ResolutionPolicy::SHOW_ALL;
    updateDesignResolutionSize();
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (width == 0.0f || height == 0.0f) return;
    _designResolutionSize.setSize(width, height);
    _resolutionPolicy = policy;
    updateDesignResolutionSize();
}

void GLView::updateDesignResolutionSize() {
    const float fw = _screenSize.width;
    const float fh = _screenSize.height;
    if (!(fw > 0.0f && fh > 0.0f && _designResolutionSize.width > 0.0f && _designResolutionSize.height > 0.0f)) return;

    _scaleX = fw / _designResolutionSize.width;
    _scaleY = fh / _designResolutionSize.height;

    switch (_resolutionPolicy) {
    case ResolutionPolicy::NO_BORDER:
        _scaleX = _scaleY = std::max(_scaleX, _scaleY);
        break;
    case ResolutionPolicy::SHOW_ALL:
        _scaleX = _scaleY = std::min(_scaleX, _scaleY);
        break;
    case ResolutionPolicy::FIXED_HEIGHT:
        _scaleX = _scaleY;
        // Rounded up to whole units: a 1280x720 frame with design height 640 has scale 1.125 and
        // width 1137.8, hence 1138.
        _designResolutionSize.width = std::ceil(fw / _scaleX);
        break;
    case ResolutionPolicy::FIXED_WIDTH:
        _scaleY = _scaleX;
        _designResolutionSize.height = std::ceil(fh / _scaleY);
        break;
    case ResolutionPolicy::EXACT_FIT:
    case ResolutionPolicy::UNKNOWN:
        break;
    }

    const float viewPortW = _designResolutionSize.width * _scaleX;
    const float viewPortH = _designResolutionSize.height * _scaleY;
    // The origin goes negative where the scaled design overflows the frame: 960x640 under
    // NO_BORDER in 1280x720 has scale 1.333, height 853.3 and y -66.7.
    _viewPortRect.setRect((fw - viewPortW) / 2, (fh - viewPortH) / 2, viewPortW, viewPortH);

    // The director lays its scenes out in the design resolution: it takes the new size as its
    // window size and re-applies its GL defaults and projection.
    if (Director::hasInstance()) {
        Director* director = Director::getInstance();
        if (director->getOpenGLView() == this) director->onDesignResolutionChanged(_designResolutionSize);
    }
}

Size GLView::getVisibleSize() const {
    if (_resolutionPolicy == ResolutionPolicy::NO_BORDER)
        return Size(_screenSize.width / _scaleX, _screenSize.height / _scaleY);
    return _designResolutionSize;
}

// Only NO_BORDER crops the design. In the 960x640 example 540 units of height stay visible,
// starting at (640 - 540) / 2 = 50.
Vec2 GLView::getVisibleOrigin() const {
    if (_resolutionPolicy == ResolutionPolicy::NO_BORDER) {
        return Vec2((_designResolutionSize.width - _screenSize.width / _scaleX) / 2,
                    (_designResolutionSize.height - _screenSize.height / _scaleY) / 2);
    }
    return Vec2(0.0f, 0.0f);
}

Rect GLView::getVisibleRect() const {
    return Rect(getVisibleOrigin(), getVisibleSize());
}

void GLView::setViewPortInPoints(float x, float y, float w, float h) {
    Camera::setDefaultViewport(
        Viewport(x * _scaleX + _viewPortRect.origin.x, y * _scaleY + _viewPortRect.origin.y, w * _scaleX, h * _scaleY));
}

void GLView::setScissorInPoints(float x, float y, float w, float h) {
    glScissor(static_cast<GLint>(x * _scaleX + _viewPortRect.origin.x),
              static_cast<GLint>(y * _scaleY + _viewPortRect.origin.y), static_cast<GLsizei>(w * _scaleX),
              static_cast<GLsizei>(h * _scaleY));
}

bool GLView::isScissorEnabled() {
    return glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
}

// Undoes the mapping of setScissorInPoints(), whose casts drop fractions of a pixel, so the result
// can differ slightly from what was set.
Rect GLView::getScissorRect() const {
    GLfloat box[4] = {0, 0, 0, 0};
    glGetFloatv(GL_SCISSOR_BOX, box);
    return Rect((box[0] - _viewPortRect.origin.x) / _scaleX, (box[1] - _viewPortRect.origin.y) / _scaleY,
                box[2] / _scaleX, box[3] / _scaleY);
}

int gxNextPOT(int x) {
    // Subtracting one first lets a power of two return itself. The shifts then fill every bit
    // below the highest: 5 becomes 4, then 7, then 8. Zero wraps round and returns 0.
    unsigned v = static_cast<unsigned>(x) - 1u;
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return static_cast<int>(v + 1u);
}

} // namespace gx
