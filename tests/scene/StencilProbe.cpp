/*
 * Draws one plain quad over the whole viewport and lets the stencil or depth test alone decide
 * which pixels take its colour. Each fill function sets up its test, calls fillViewport and
 * switches the test off again. RenderTimeHook queues a custom command, so a probe can run between
 * the draws of other nodes.
 */
#include "StencilProbe.h"

#include <GLES2/gl2.h>

#include <new>

#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/MatrixStack.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/Director.h"

namespace gx::test {

namespace {

// With both matrices at identity, vertex coordinates are already normalised device coordinates: -1
// to 1 spans the viewport, and ndcZ reaches the depth test unchanged.
void fillViewport(float ndcZ, const Color4B& color) {
    Director* director = Director::getInstance();
    director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    director->loadIdentityMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    director->loadIdentityMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);

    GLProgram* program = GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_U_COLOR);
    const float rgba[4] = {color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, color.a / 255.0f};
    program->use();
    program->setUniformsForBuiltins();
    program->setUniformLocationWith4fv(program->getUniformLocation("u_color"), rgba, 1);

    const float vertices[] = {-1, -1, ndcZ, 1, -1, ndcZ, 1, 1, ndcZ, -1, 1, ndcZ};
    GL::bindVAO(0);
    // With no array buffer bound, the vertices pointer below is read as client memory; a bound
    // buffer would turn it into an offset.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POSITION);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, 0, vertices);
    GL::blendFunc(GL_ONE, GL_ZERO);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);

    director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

} // namespace

void fillWhereStencil(unsigned func, int ref, const Color4B& color) {
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(func, ref, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glDepthMask(GL_FALSE);
    glDisable(GL_DEPTH_TEST);
    fillViewport(0.0f, color);
    glDisable(GL_STENCIL_TEST);
    glStencilFunc(GL_ALWAYS, 0, 0xFF);
}

// The stencil test goes off first so that leftover stencil values cannot mask the result. Depth
// 0.25, for example, is drawn at z -0.5.
void fillWhereDepth(unsigned func, float depth, const Color4B& color) {
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(func);
    glDepthMask(GL_FALSE);
    // Window depth d is normalised-device z of 2d - 1 (default depth range).
    fillViewport(depth * 2.0f - 1.0f, color);
    glDisable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
}

RenderTimeHook* RenderTimeHook::create(std::function<void()> hook) {
    auto* node = new (std::nothrow) RenderTimeHook();
    if (!node) return nullptr;
    node->_hook = std::move(hook);
    return autoreleasedOrNull(node, node->init());
}

void RenderTimeHook::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    // The renderer gets the address of this member and the callback captures this, so the node
    // must outlive the queued command.
    _command.init(_globalZOrder, transform, flags);
    _command.callback = [this]() { _hook(); };
    renderer->addCommand(&_command);
}

} // namespace gx::test
