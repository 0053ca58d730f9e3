/*
 * Wraps GL frame buffers and the textures or render buffers they draw into. Attaching a target
 * only records it and marks the frame buffer dirty; applyFBO makes the GL attachments at the next
 * bind. Each frame buffer enters a shared set on construction and leaves it on destruction, which
 * lets clearAllFBOs reach the off-screen ones. The default frame buffer wraps a GL name that was
 * already bound, so it is neither given targets nor deleted in GL.
 */
#include "engine/renderer/FrameBuffer.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <new>

#include "engine/renderer/GLStateCache.h"

namespace gx {
namespace experimental {

namespace {

// Holds no reference of its own; the destructor resets it when the object goes.
FrameBuffer* s_defaultFBO = nullptr;

// A function-local static is built on first use, so the set exists before the first constructor
// inserts into it.
std::set<FrameBuffer*>& liveFrameBuffers() {
    static std::set<FrameBuffer*> set;
    return set;
}

GLuint makeRenderBuffer(GLenum format, unsigned width, unsigned height) {
    GLuint buffer = 0;
    glGenRenderbuffers(1, &buffer);
    glBindRenderbuffer(GL_RENDERBUFFER, buffer);
    glRenderbufferStorage(GL_RENDERBUFFER, format, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    return buffer;
}

} // namespace

// --- render targets ---------------------------------------------------------------------------

RenderTarget* RenderTarget::create(unsigned width, unsigned height) {
    if (width == 0 || height == 0) return nullptr;
    auto* target = new (std::nothrow) RenderTarget();
    if (!target) return nullptr;
    target->_type = Type::Texture2D;
    target->_width = width;
    target->_height = height;
    glGenTextures(1, &target->_texture);
    GL::bindTexture2D(target->_texture);
    // The default minifying filter expects mipmaps, and only level 0 is allocated here, so without
    // GL_LINEAR the texture would be incomplete. Clamping is likewise what ES 2.0 demands for
    // sizes that are not powers of two.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Null data reserves storage with undefined contents, so the target needs a clear or a full
    // draw before it is read.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
    return autoreleasedOrNull(target, true);
}

RenderTarget::~RenderTarget() {
    if (_texture) GL::deleteTexture(_texture);
}

RenderTargetRenderBuffer* RenderTargetRenderBuffer::create(unsigned width, unsigned height) {
    if (width == 0 || height == 0) return nullptr;
    auto* target = new (std::nothrow) RenderTargetRenderBuffer();
    if (!target) return nullptr;
    target->_width = width;
    target->_height = height;
    // GL_RGBA4 is colour-renderable in core ES 2.0, at 4 bits per channel.
    target->_colorBuffer = makeRenderBuffer(GL_RGBA4, width, height);
    return autoreleasedOrNull(target, true);
}

RenderTargetRenderBuffer::~RenderTargetRenderBuffer() {
    if (_colorBuffer) glDeleteRenderbuffers(1, &_colorBuffer);
}

RenderTargetDepthStencil* RenderTargetDepthStencil::create(unsigned width, unsigned height) {
    if (width == 0 || height == 0) return nullptr;
    auto* target = new (std::nothrow) RenderTargetDepthStencil();
    if (!target) return nullptr;
    target->_width = width;
    target->_height = height;
    // One packed buffer serves both purposes; applyFBO attaches it to the depth and the stencil
    // point.
    target->_depthStencilBuffer = makeRenderBuffer(GL_DEPTH24_STENCIL8_OES, width, height);
    return autoreleasedOrNull(target, true);
}

RenderTargetDepthStencil::~RenderTargetDepthStencil() {
    if (_depthStencilBuffer) glDeleteRenderbuffers(1, &_depthStencilBuffer);
}

// --- frame buffers ----------------------------------------------------------------------------

FrameBuffer::FrameBuffer() {
    liveFrameBuffers().insert(this);
}

FrameBuffer::~FrameBuffer() {
    liveFrameBuffers().erase(this);
    if (_isDefault) {
        // Forget it, so that a later request makes a new one instead of handing out freed memory.
        if (s_defaultFBO == this) s_defaultFBO = nullptr;
        // The GL object was only looked up, not generated here, so it is not deleted.
        return;
    }
    // The attachments go before the frame buffer object, as they always have.
    _rt.reset();
    _rtDepthStencil.reset();
    if (_fbo) glDeleteFramebuffers(1, &_fbo);
    _fbo = 0;
}

FrameBuffer* FrameBuffer::create(uint8_t fid, unsigned width, unsigned height) {
    auto* fb = new (std::nothrow) FrameBuffer();
    return autoreleasedOrNull(fb, fb && fb->init(fid, width, height));
}

// Generates just the GL name, which stays 0 on failure. The size is recorded but allocates
// nothing; storage comes from the attached targets.
bool FrameBuffer::init(uint8_t fid, unsigned width, unsigned height) {
    _fid = fid;
    _width = width;
    _height = height;
    glGenFramebuffers(1, &_fbo);
    return _fbo != 0;
}

FrameBuffer* FrameBuffer::getOrCreateDefaultFBO(GLView* glView) {
    if (s_defaultFBO) return s_defaultFBO;
    auto* fb = new (std::nothrow) FrameBuffer();
    if (!fb) return nullptr;
    if (!glView) {
        delete fb;
        return nullptr;
    }
    GLint bound = 0;
    // Whatever is bound at this moment is taken as the screen, so the first call must come before
    // an off-screen frame buffer is bound. The name is queried because it need not be 0 on every
    // platform.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    fb->_fbo = static_cast<unsigned>(bound);
    fb->_isDefault = true;
    fb->_fboBindingDirty = false;
    // Nothing here retains the object: a caller that needs it past the autorelease must do so,
    // otherwise a later call makes a new one.
    fb->autorelease();
    s_defaultFBO = fb;
    return fb;
}

void FrameBuffer::applyDefaultFBO() {
    if (s_defaultFBO) s_defaultFBO->applyFBO();
}

void FrameBuffer::clearAllFBOs() {
    // A copy: nothing here should change the set, but a clear must never walk a mutating one.
    // The screen's own frame buffer is left alone: the renderer has just cleared it with the
    // game's clear colour, and clearing it again would paint that colour over.
    const std::set<FrameBuffer*> all = liveFrameBuffers();
    for (FrameBuffer* fb : all)
        if (!fb->isDefaultFBO()) fb->clearFBO();
}

const std::set<FrameBuffer*>& FrameBuffer::getAllFBOs() {
    return liveFrameBuffers();
}

void FrameBuffer::applyFBO() {
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    // Attachments belong to the frame buffer object and persist, so they are sent only after a
    // change: after one attachRenderTarget, the first applyFBO attaches and the second merely
    // binds.
    if (_fboBindingDirty && !_isDefault) {
        if (_rt && _rt->getType() == RenderTargetBase::Type::Texture2D)
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _rt->getTextureName(), 0);
        else
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                      _rt ? _rt->getBuffer() : 0);
        // Without a depth-stencil target the name is 0, which detaches whatever was attached to
        // both points before.
        const GLuint depthStencil = _rtDepthStencil ? _rtDepthStencil->getBuffer() : 0;
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthStencil);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthStencil);
        _fboBindingDirty = false;
    }
    (void)glCheckFramebufferStatus(GL_FRAMEBUFFER);
}

// The clear values set here stay in GL's global state afterwards, so other code that clears must
// set its own. glClear also obeys the current scissor box and write masks.
void FrameBuffer::clearFBO() {
    applyFBO();
    glClearColor(_clearColor.r, _clearColor.g, _clearColor.b, _clearColor.a);
    glClearDepthf(_clearDepth);
    glClearStencil(_clearStencil);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // Back to the screen, so that later drawing does not land in this off-screen target.
    applyDefaultFBO();
}

void FrameBuffer::attachRenderTarget(RenderTargetBase* renderTarget) {
    if (_isDefault) return;
    _rt = renderTarget;
    // The GL attachment has to wait, because it acts on the bound frame buffer and this one may
    // not be bound now.
    _fboBindingDirty = true;
}

void FrameBuffer::attachDepthStencilTarget(RenderTargetDepthStencil* rt) {
    if (_isDefault) return;
    _rtDepthStencil = rt;
    _fboBindingDirty = true;
}

} // namespace experimental
} // namespace gx
