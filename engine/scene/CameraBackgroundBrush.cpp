#include "engine/scene/CameraBackgroundBrush.h"

#include <GLES2/gl2.h>

#include <new>

#include "engine/scene/Camera.h"

#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/GLStateCache.h"

namespace gx {

CameraBackgroundBrush::CameraBackgroundBrush() = default;

CameraBackgroundBrush::~CameraBackgroundBrush() = default;

CameraBackgroundBrush* CameraBackgroundBrush::createNoneBrush() {
    CameraBackgroundBrush* brush = new (std::nothrow) CameraBackgroundBrush();
    return autoreleasedOrNull(brush, brush && brush->init());
}

CameraBackgroundDepthBrush* CameraBackgroundBrush::createDepthBrush(float depth) {
    return CameraBackgroundDepthBrush::create(depth);
}

CameraBackgroundDepthBrush::CameraBackgroundDepthBrush() = default;

CameraBackgroundDepthBrush::~CameraBackgroundDepthBrush() = default;

CameraBackgroundDepthBrush* CameraBackgroundDepthBrush::create(float depth) {
    CameraBackgroundDepthBrush* brush = new (std::nothrow) CameraBackgroundDepthBrush();
    if (brush) brush->_depth = depth;
    return autoreleasedOrNull(brush, brush && brush->init());
}

bool CameraBackgroundDepthBrush::init() {
    GLProgram* program = GLProgramCache::getInstance()->getGLProgram("ShaderCameraClear");
    if (program) {
        _glProgramState = GLProgramState::getOrCreateWithGLProgram(program);
    }

    // A clip-space quad covering the whole viewport.
    _quad.tl.position = Vec3(-1.f, 1.f, 0.f);
    _quad.bl.position = Vec3(-1.f, -1.f, 0.f);
    _quad.tr.position = Vec3(1.f, 1.f, 0.f);
    _quad.br.position = Vec3(1.f, -1.f, 0.f);

    const Color4B color(0, 0, 0, 1);
    _quad.tl.color = _quad.bl.color = _quad.tr.color = _quad.br.color = color;

    _quad.tl.texCoords = Tex2F(0.f, 1.f);
    _quad.bl.texCoords = Tex2F(0.f, 0.f);
    _quad.tr.texCoords = Tex2F(1.f, 1.f);
    _quad.br.texCoords = Tex2F(1.f, 0.f);
    return true;
}

namespace {

// Whether the viewport covers the whole of the bound framebuffer, known by
// its depth renderbuffer's size (false when that cannot be told: the
// window's own framebuffer, or a depth texture).
bool viewportCoversDepthBuffer() {
    GLint framebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    if (framebuffer == 0) return false;
    GLint type = GL_NONE, name = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE,
                                          &type);
    if (type != GL_RENDERBUFFER) return false;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME,
                                          &name);
    GLint bound = 0;
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &bound);
    glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(name));
    GLint width = 0, height = 0;
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &width);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &height);
    glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(bound));
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    return viewport[0] == 0 && viewport[1] == 0 && viewport[2] == width && viewport[3] == height && width > 0;
}

} // namespace

void CameraBackgroundDepthBrush::drawBackground(Camera* camera) {
    (void)camera;
    // Depth alone over the whole target is a clear: on a software renderer
    // the quad would shade every pixel of the screen once more per frame.
    // The clear writes the depth the quad would (its clip-space depth mapped
    // through the depth range) and, like the quad, only inside the scissor box.
    if (!_clearColor && _depth >= -1.f && _depth <= 1.f && viewportCoversDepthBuffer()) {
        GLfloat range[2] = {0.f, 1.f};
        glGetFloatv(GL_DEPTH_RANGE, range);
        GLfloat oldClearDepth = 1.f;
        glGetFloatv(GL_DEPTH_CLEAR_VALUE, &oldClearDepth);
        GLboolean oldDepthMask = GL_TRUE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &oldDepthMask);
        glDepthMask(GL_TRUE);
        glClearDepthf(range[0] + (range[1] - range[0]) * (_depth + 1.f) / 2.f);
        glClear(GL_DEPTH_BUFFER_BIT);
        glClearDepthf(oldClearDepth);
        if (!oldDepthMask) glDepthMask(GL_FALSE);
        // The masks as the quad leaves them.
        glStencilMask(0xFFFFF);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        return;
    }
    const GLboolean writeColor = _clearColor ? GL_TRUE : GL_FALSE;
    glColorMask(writeColor, writeColor, writeColor, writeColor);
    glStencilMask(0);

    GLboolean oldDepthTest = GL_FALSE;
    GLint oldDepthFunc = GL_LESS;
    GLboolean oldDepthMask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_TEST, &oldDepthTest);
    glGetIntegerv(GL_DEPTH_FUNC, &oldDepthFunc);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &oldDepthMask);

    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);

    if (_glProgramState) {
        _glProgramState->setUniformFloat("depth", _depth);
        _glProgramState->apply(Mat4::IDENTITY);
        GL::bindVAO(0);
        GL::enableVertexAttribs(7); // position, colour, texture coordinates
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        const GLsizei stride = sizeof(TexturedVertex);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, &_quad.tl.position);
        glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, &_quad.tl.color);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, &_quad.tl.texCoords);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        static const GLushort indices[] = {0, 1, 2, 3, 2, 1};
        glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, indices);
    }

    if (!oldDepthTest) glDisable(GL_DEPTH_TEST);
    glDepthFunc(static_cast<GLenum>(oldDepthFunc));
    if (!oldDepthMask) glDepthMask(GL_FALSE);

    // Twenty one-bits: the mask this engine has always restored here.
    glStencilMask(0xFFFFF);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

} // namespace gx
