/*
 * Shows a node's children only where a separate stencil node has drawn, or only where it has not
 * when inverted. visit() does no drawing itself: it queues a group holding a setup callback, the
 * stencil node's commands, a switch-over callback, the children and a restoring callback. The
 * callbacks run later, when the renderer executes the group, and pass the saved GL state to each
 * other through members, so their order is fixed. Nested clipping nodes each take one bit of the
 * stencil buffer, chosen by a shared layer counter.
 */
#include "engine/scene/ClippingNode.h"

#include <GLES2/gl2.h>

#include <new>

#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/MatrixStack.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/Director.h"
#include "engine/scene/ScriptSupport.h"

namespace gx {

namespace {

// The stencil layer of the clipping node whose commands are executing.
int s_layer = -1;

// Covers the whole subtree, because a descendant left with its own shader would mark the stencil
// without the alpha test.
void setProgram(Node* node, GLProgram* program) {
    node->setGLProgram(program);
    for (Node* child : node->getChildren()) setProgram(child, program);
}

// True means a script has handled the event, and the callers then skip both the base class and the
// stencil node.
bool offerToScript(Node* node, int event) {
    return node->getScriptType() == kScriptTypeJavascript && ScriptEngineManager::sendNodeEventToScript(node, event);
}

void recordDepthWrite(bool enabled) {
    if (RenderState::StateBlock* state = RenderState::StateBlock::getDefaultState()) state->setDepthWrite(enabled);
}

} // namespace

ClippingNode::ClippingNode() = default;

ClippingNode::~ClippingNode() {
    // Done while the reference is still held, since dropping it may destroy the node.
    if (_stencil) _stencil->stopAllActions();
    _stencil.reset();
}

ClippingNode* ClippingNode::create() {
    auto* node = new (std::nothrow) ClippingNode();
    return autoreleasedOrNull(node, node && node->init());
}

ClippingNode* ClippingNode::create(Node* stencil) {
    auto* node = new (std::nothrow) ClippingNode();
    return autoreleasedOrNull(node, node && node->init(stencil));
}

bool ClippingNode::init() {
    return init(nullptr);
}

bool ClippingNode::init(Node* stencil) {
    _stencil = stencil;
    _alphaThreshold = 1.0f;
    _inverted = false;
    return true;
}

// Meaningful only while commands execute: 0 inside an outermost clipping node, 1 inside one nested
// in it, and −1 outside them.
int ClippingNode::getStencilLayer() {
    return s_layer;
}

bool ClippingNode::hasContent() const {
    return !_children.empty();
}

// Null is allowed and turns clipping off, as visit() then shows the content plainly.
void ClippingNode::setStencil(Node* stencil) {
    _stencil = stencil;
}

void ClippingNode::onEnter() {
    if (offerToScript(this, kNodeOnEnter)) return;
    Node::onEnter();
    // The stencil is held apart from _children, so the base class does not reach it and each
    // lifecycle event is passed on by hand. It enters after this node and exits before it.
    if (_stencil) _stencil->onEnter();
}

void ClippingNode::onEnterTransitionDidFinish() {
    if (offerToScript(this, kNodeOnEnterTransitionDidFinish)) return;
    Node::onEnterTransitionDidFinish();
    if (_stencil) _stencil->onEnterTransitionDidFinish();
}

void ClippingNode::onExitTransitionDidStart() {
    if (offerToScript(this, kNodeOnExitTransitionDidStart)) return;
    if (_stencil) _stencil->onExitTransitionDidStart();
    Node::onExitTransitionDidStart();
}

void ClippingNode::onExit() {
    if (offerToScript(this, kNodeOnExit)) return;
    if (_stencil) _stencil->onExit();
    Node::onExit();
}

void ClippingNode::setCameraMask(unsigned short mask, bool applyChildren) {
    Node::setCameraMask(mask, applyChildren);
    // With a different mask, a camera could draw the children but not the stencil, and would then
    // find no marked pixels to show them in.
    if (_stencil) _stencil->setCameraMask(mask, applyChildren);
}

void ClippingNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    // Nothing to clip: not even the node itself is drawn.
    if (!_visible || !hasContent()) return;

    // Nothing to clip with: the content shows as it would without the node.
    if (!_stencil) {
        Node::visit(renderer, parentTransform, parentFlags);
        return;
    }

    const uint32_t flags = processParentFlags(parentTransform, parentFlags);

    _director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    _director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, _modelViewTransform);

    // One block: the stencil and the content are drawn together, in order.
    _groupCommand.init(_globalZOrder);
    renderer->addCommand(&_groupCommand);
    renderer->pushGroup(_groupCommand.getRenderQueueID());

    _beforeVisitCmd.init(_globalZOrder);
    // The callback captures this, and the command is a member, so the node must outlive the
    // execution of the queued commands.
    _beforeVisitCmd.callback = [this]() { onBeforeVisit(); };
    renderer->addCommand(&_beforeVisitCmd);

    // At a threshold of 1 the stencil keeps its own shaders, and even fully transparent fragments
    // mark the buffer unless those shaders discard them. Below 1 the alpha test program takes
    // over. use() has to precede setting the threshold, since GL writes uniforms to the program in
    // use.
    if (_alphaThreshold < 1.0f) {
        GLProgramCache* cache = GLProgramCache::getInstance();
        GLProgram* program =
            cache ? cache->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV) : nullptr;
        if (program) {
            const int location = program->getUniformLocation(GLProgram::UNIFORM_NAME_ALPHA_TEST_VALUE);
            program->use();
            program->setUniformLocationWith1f(location, _alphaThreshold);
            setProgram(_stencil, program);
        }
    }
    _stencil->visit(renderer, _modelViewTransform, flags);

    _afterDrawStencilCmd.init(_globalZOrder);
    _afterDrawStencilCmd.callback = [this]() { onAfterDrawStencil(); };
    renderer->addCommand(&_afterDrawStencilCmd);

    const bool visibleByCamera = isVisitableByVisitingCamera();
    sortAllChildren();
    size_t i = 0;
    // Sorting has put negative local orders first, so with orders −2, −1, 0 and 3 the first two
    // children go behind this node's own drawing and the others in front.
    for (; i < _children.size(); ++i) {
        Node* child = _children.at(i);
        if (child && child->getLocalZOrder() < 0)
            child->visit(renderer, _modelViewTransform, flags);
        else
            break;
    }
    if (visibleByCamera) draw(renderer, _modelViewTransform, flags);
    for (; i < _children.size(); ++i) _children.at(i)->visit(renderer, _modelViewTransform, flags);

    _afterVisitCmd.init(_globalZOrder);
    _afterVisitCmd.callback = [this]() { onAfterVisit(); };
    renderer->addCommand(&_afterVisitCmd);

    renderer->popGroup();
    _director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

void ClippingNode::onBeforeVisit() {
    ++s_layer;

    GLint stencilBits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    // With 8 stencil bits, layers 0 to 7 get a bit and a ninth nested node gets none. The limit of
    // 32 keeps the shift below within the width of the mask.
    _hasStencilBit = s_layer < stencilBits && s_layer < 32;

    GLboolean depthWriteMask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWriteMask);
    _currentDepthWriteMask = depthWriteMask != GL_FALSE;
    // Without a free stencil bit the stencil node's fragments still pass the tests, and any depth
    // they wrote could hide the content.
    glDepthMask(GL_FALSE);
    recordDepthWrite(false);

    if (!_hasStencilBit) {
        // No bit to draw into: the stencil node must still not show.
        GLboolean colorMask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
        glGetBooleanv(GL_COLOR_WRITEMASK, colorMask);
        for (int c = 0; c < 4; ++c) _currentColorWriteMask[c] = colorMask[c] != GL_FALSE;
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        // This node then does not clip: its content shows wherever the enclosing nodes allow it.
        _mask_layer_le = 0;
        return;
    }

    const GLuint bit = 1u << s_layer;
    // This bit and all lower ones: layer 2 has bit 4 and mask 4 | 3 = 7.
    _mask_layer_le = bit | (bit - 1);

    // Everything changed below is read first. Nested nodes run their callbacks before this node's
    // last one, but each saves into its own members.
    _currentStencilEnabled = glIsEnabled(GL_STENCIL_TEST) != GL_FALSE;
    GLint value = 0;
    glGetIntegerv(GL_STENCIL_WRITEMASK, &value);
    _currentStencilWriteMask = static_cast<unsigned>(value);
    glGetIntegerv(GL_STENCIL_FUNC, &value);
    _currentStencilFunc = static_cast<unsigned>(value);
    glGetIntegerv(GL_STENCIL_REF, &_currentStencilRef);
    glGetIntegerv(GL_STENCIL_VALUE_MASK, &value);
    _currentStencilValueMask = static_cast<unsigned>(value);
    glGetIntegerv(GL_STENCIL_FAIL, &value);
    _currentStencilFail = static_cast<unsigned>(value);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_FAIL, &value);
    _currentStencilPassDepthFail = static_cast<unsigned>(value);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &value);
    _currentStencilPassDepthPass = static_cast<unsigned>(value);

    glEnable(GL_STENCIL_TEST);
    // Limits writes to this node's bit, so that resetting and marking it leave the enclosing
    // nodes' bits alone.
    glStencilMask(bit);

    // Reset this node's bit over the whole viewport: to 0, or to 1 when inverted.
    glStencilFunc(GL_NEVER, static_cast<GLint>(bit), bit);
    // GL_NEVER makes every fragment fail, so the first operation always applies and the quad
    // reaches neither colour nor depth.
    glStencilOp(!_inverted ? GL_ZERO : GL_REPLACE, GL_KEEP, GL_KEEP);
    drawFullScreenQuadClearStencil();

    // Every fragment of the stencil node fails the test and marks the bit
    // (clears it when inverted); the colour buffer stays untouched.
    glStencilFunc(GL_NEVER, static_cast<GLint>(bit), bit);
    glStencilOp(!_inverted ? GL_REPLACE : GL_ZERO, GL_KEEP, GL_KEEP);
}

void ClippingNode::onAfterDrawStencil() {
    glDepthMask(_currentDepthWriteMask ? GL_TRUE : GL_FALSE);
    recordDepthWrite(_currentDepthWriteMask);

    if (!_hasStencilBit) {
        glColorMask(_currentColorWriteMask[0], _currentColorWriteMask[1], _currentColorWriteMask[2],
                    _currentColorWriteMask[3]);
        return;
    }

    // Children show only where this node's bit and every enclosing node's bit are set.
    glStencilFunc(GL_EQUAL, static_cast<GLint>(_mask_layer_le), _mask_layer_le);
    // Drawing the children must not alter the marks they are tested against. On layer 1 the mask
    // is 3, so a pixel holding only bit 2 fails and one holding both bits passes.
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

void ClippingNode::onAfterVisit() {
    if (_hasStencilBit) {
        // For a nested node this brings back the enclosing node's test, so siblings drawn
        // afterwards are still clipped by it.
        glStencilFunc(_currentStencilFunc, _currentStencilRef, _currentStencilValueMask);
        glStencilOp(_currentStencilFail, _currentStencilPassDepthFail, _currentStencilPassDepthPass);
        glStencilMask(_currentStencilWriteMask);
        if (!_currentStencilEnabled) glDisable(GL_STENCIL_TEST);
    }
    // Matches the increment in onBeforeVisit(), which happens whether or not a bit was free.
    --s_layer;
}

// Draws at once instead of queuing a command, so it belongs inside a render callback. With both
// matrices set to the identity, corners at −1 and 1 cover the viewport exactly.
void ClippingNode::drawFullScreenQuadClearStencil() {
    _director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    _director->loadIdentityMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    _director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    _director->loadIdentityMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);

    const Vec2 vertices[4] = {Vec2(-1, -1), Vec2(1, -1), Vec2(1, 1), Vec2(-1, 1)};

    GLProgramCache* cache = GLProgramCache::getInstance();
    GLProgram* program = cache ? cache->getGLProgram(GLProgram::SHADER_NAME_POSITION_U_COLOR) : nullptr;
    if (program) {
        const int colorLocation = program->getUniformLocation("u_color");
        const float color[4] = {1, 1, 1, 1};
        program->use();
        program->setUniformsForBuiltins();
        program->setUniformLocationWith4fv(colorLocation, color, 1);

        // Client-side vertices: no vertex array or buffer may be bound.
        GL::bindVAO(0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POSITION);
        glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, 0, vertices);
        glDrawArrays(GL_TRIANGLE_FAN, 0, 4);

        // This draw call bypasses the renderer's own commands, so its batch and vertices are
        // counted by hand.
        Renderer* renderer = _director->getRenderer();
        renderer->addDrawnBatches(1);
        renderer->addDrawnVertices(4);
    }

    // Popped in the reverse order of the pushes, even when no program was found, to keep the
    // stacks balanced.
    _director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    _director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

} // namespace gx
