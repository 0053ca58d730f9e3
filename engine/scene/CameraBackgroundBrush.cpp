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

void CameraBackgroundDepthBrush::drawBackground(Camera* camera) {
    (void)camera;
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
