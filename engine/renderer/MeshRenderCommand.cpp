/*
 * Draws indexed meshes from GL buffers, either with one program state, texture and state block or
 * once per pass of a material. init stores the inputs and computes the id by which commands are
 * grouped; a batch then runs beginBatch, drawBatched for each command and endBatch, while
 * drawAlone binds and unbinds for itself. With a material, the passes bind their own attributes,
 * program and state around each draw, so beginBatch and endBatch do nothing. Attribute set-up is
 * recorded in a vertex array object where the device allows it and otherwise repeated at bind
 * time.
 */
#include "engine/renderer/MeshRenderCommand.h"

#include <GLES2/gl2.h>
#include <xxhash.h>

#include <new>

#include "engine/renderer/Configuration.h"
#include "engine/renderer/GLExtensions.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/RenderContext.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/VertexIndexBuffer.h"

namespace gx {

namespace {

// All three entry points must be present, because callers that get true use them without checking
// again.
bool shareableVAO() {
    Configuration* configuration = Configuration::getInstance();
    return configuration && configuration->supportsShareableVAO() && GLExtensions::genVertexArraysOES &&
           GLExtensions::bindVertexArrayOES && GLExtensions::deleteVertexArraysOES;
}

void unbindBuffers() {
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

} // namespace

const std::vector<std::string>& getVertexAttributeNames() {
    static const std::vector<std::string> names = {
        GLProgram::ATTRIBUTE_NAME_POSITION,    GLProgram::ATTRIBUTE_NAME_COLOR,
        GLProgram::ATTRIBUTE_NAME_TEX_COORD,   GLProgram::ATTRIBUTE_NAME_TEX_COORD1,
        GLProgram::ATTRIBUTE_NAME_TEX_COORD2,  GLProgram::ATTRIBUTE_NAME_TEX_COORD3,
        GLProgram::ATTRIBUTE_NAME_NORMAL,      GLProgram::ATTRIBUTE_NAME_BLEND_WEIGHT,
        GLProgram::ATTRIBUTE_NAME_BLEND_INDEX,
    };
    return names;
}

// --- VertexAttributeBinding --------------------------------------------------------------------

VertexAttributeBinding* VertexAttributeBinding::create(VertexBuffer* vertexBuffer, IndexBuffer* indexBuffer,
                                                       GLProgramState* state) {
    // A state with no program is refused too: setVertexAttribPointer looks attributes up in the
    // program without a null check.
    if (!vertexBuffer || !indexBuffer || !state || !state->getGLProgram()) return nullptr;
    auto* binding = new (std::nothrow) VertexAttributeBinding();
    if (binding) {
        binding->_vertexBuffer = vertexBuffer;
        binding->_indexBuffer = indexBuffer;
        binding->_programState = state;
    }
    return autoreleasedOrNull(binding, true);
}

VertexAttributeBinding::~VertexAttributeBinding() {
    if (_vao && GLExtensions::deleteVertexArraysOES) {
        GLExtensions::deleteVertexArraysOES(1, &_vao);
        // GL itself falls back to vertex array 0 when the bound one is deleted; this call brings
        // the state cache in line.
        GL::bindVAO(0);
    }
}

unsigned VertexAttributeBinding::getVertexBufferName() const {
    return _vertexBuffer ? _vertexBuffer->getVBO() : 0;
}

unsigned VertexAttributeBinding::getIndexBufferName() const {
    return _indexBuffer ? _indexBuffer->getVBO() : 0;
}

bool VertexAttributeBinding::setVertexAttribPointer(const std::string& name, int size, unsigned type, bool normalized,
                                                    int stride, size_t offset) {
    VertexAttrib* attribute = _programState->getGLProgram()->getVertexAttrib(name);
    // The used arrays are kept as bits of a 32-bit mask, so an index of 32 or more cannot be
    // marked; index 3 sets 0x8.
    if (!attribute || attribute->index >= 32) return false;
    auto it = _attributes.find(name);
    if (it == _attributes.end()) it = _attributes.emplace(name, VertexAttribValue(attribute)).first;
    // With a buffer bound, GL reads the pointer argument as a byte offset into it.
    it->second.setPointer(size, type, normalized, stride, reinterpret_cast<const void*>(offset));
    _vertexAttribsFlags |= 1u << attribute->index;
    return true;
}

void VertexAttributeBinding::applyAttributes() {
    for (auto& entry : _attributes) entry.second.apply();
}

bool VertexAttributeBinding::buildVertexArray() {
    if (!shareableVAO()) return false;
    if (_vao) {
        GLExtensions::deleteVertexArraysOES(1, &_vao);
        _vao = 0;
    }
    GLExtensions::genVertexArraysOES(1, &_vao);
    GL::bindVAO(_vao);
    // Attribute pointers capture the buffer bound to GL_ARRAY_BUFFER when they are set, so it is
    // bound before applyAttributes.
    glBindBuffer(GL_ARRAY_BUFFER, getVertexBufferName());
    // Enabled inside the vertex array object, which keeps them; the cache's mask is for the default one.
    for (GLuint i = 0; i < 32; ++i)
        if (_vertexAttribsFlags & (1u << i)) glEnableVertexAttribArray(i);
    applyAttributes();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, getIndexBufferName());
    // The index buffer binding is part of the vertex array object, so the object is unbound before
    // the buffers; the other way round would record index buffer 0 in it.
    GL::bindVAO(0);
    unbindBuffers();
    return true;
}

void VertexAttributeBinding::bind() {
    if (_vao) {
        GL::bindVAO(_vao);
        return;
    }
    glBindBuffer(GL_ARRAY_BUFFER, getVertexBufferName());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, getIndexBufferName());
    GL::enableVertexAttribs(_vertexAttribsFlags);
    applyAttributes();
}

void VertexAttributeBinding::unbind() {
    if (_vao) {
        GL::bindVAO(0);
    } else {
        unbindBuffers();
    }
}

// --- RenderPass, RenderTechnique, RenderMaterial ------------------------------------------------

RenderPass* RenderPass::create(RenderTechnique* technique, GLProgramState* state) {
    auto* pass = new (std::nothrow) RenderPass();
    if (pass) {
        pass->_technique = technique;
        pass->_programState = state;
        pass->setParent(technique);
    }
    return autoreleasedOrNull(pass, true);
}

void RenderPass::bind(const Mat4& modelView) {
    bind(modelView, true);
}

void RenderPass::bind(const Mat4& modelView, bool bindAttributes) {
    if (bindAttributes && _binding) _binding->bind();
    GLProgramState* state = _programState.get();
    // A pass without its own program state borrows the one of the material's node. It is looked up
    // at each bind, so a new node state takes effect at the next draw.
    if (!state && _technique && _technique->getMaterial()) state = _technique->getMaterial()->getNodeGLProgramState();
    if (state) {
        // Uniform values go to the program in use, so it is made current first.
        state->applyGLProgram(modelView);
        state->applyUniforms();
    }
    RenderState::bind();
}

void RenderPass::unbind() {
    RenderState::StateBlock::restoreGlobalState(0);
    if (_binding) _binding->unbind();
}

RenderTechnique* RenderTechnique::create(RenderMaterial* material) {
    auto* technique = new (std::nothrow) RenderTechnique();
    if (technique) {
        technique->_material = material;
        technique->setParent(material);
    }
    return autoreleasedOrNull(technique, true);
}

void RenderTechnique::addPass(RenderPass* pass) {
    if (pass) _passes.emplace_back(pass);
}

RenderMaterial* RenderMaterial::create() {
    return autoreleasedOrNull(new (std::nothrow) RenderMaterial(), true);
}

void RenderMaterial::addTechnique(RenderTechnique* technique) {
    if (technique) _techniques.emplace_back(technique);
}

void RenderMaterial::setTechnique(size_t index) {
    if (index < _techniques.size()) _current = index;
}

RenderTechnique* RenderMaterial::getTechnique() const {
    // Null when no technique was added; forEachPass then draws nothing.
    return _current < _techniques.size() ? _techniques[_current].get() : nullptr;
}

// --- MeshRenderCommand ---------------------------------------------------------------------------

MeshRenderCommand::MeshRenderCommand() {
    _type = Type::MESH_COMMAND;
}

MeshRenderCommand::~MeshRenderCommand() {
    releaseVertexArray();
}

void MeshRenderCommand::init(float globalOrder, GLProgramState* programState, unsigned textureID,
                             RenderState::StateBlock* stateBlock, unsigned vertexBuffer, unsigned indexBuffer,
                             unsigned primitive, unsigned indexFormat, int64_t indexCount, const Mat4& modelView,
                             uint32_t flags) {
    RenderCommand::init(globalOrder, modelView, flags);
    _material = nullptr;
    _programState = programState;
    _textureID = textureID;
    _stateBlock = stateBlock;
    // The vertex array object records these two buffers, so it is dropped when either changes; the
    // comparison needs the old names and must precede the assignments.
    if (_vertexBuffer != vertexBuffer || _indexBuffer != indexBuffer) releaseVertexArray();
    _vertexBuffer = vertexBuffer;
    _indexBuffer = indexBuffer;
    _primitive = primitive;
    _indexFormat = indexFormat;
    _indexCount = indexCount;
    _modelView = modelView;
    generateMaterialID();
}

void MeshRenderCommand::init(float globalOrder, RenderMaterial* material, unsigned vertexBuffer, unsigned indexBuffer,
                             unsigned primitive, unsigned indexFormat, int64_t indexCount, const Mat4& modelView,
                             uint32_t flags) {
    init(globalOrder, nullptr, 0, nullptr, vertexBuffer, indexBuffer, primitive, indexFormat, indexCount, modelView,
         flags);
    _material = material;
    // The call above cleared _material and hashed without a program, so the id is computed again
    // now that the material is known.
    generateMaterialID();
}

void MeshRenderCommand::generateMaterialID() {
    // Six 64-bit slots leave no padding, and zeroing them keeps unused ones constant, so equal
    // inputs hash alike. Program 7, texture 3, blend 1 and 771, buffers 10 and 11 give {7, 3, 1,
    // 771, 10, 11}; a material gives {address, 0, 0, 0, 10, 11}. The transform and index count are
    // left out, so commands may differ in those and still share an id.
    uint64_t fields[6] = {};
    if (_material) {
        fields[0] = reinterpret_cast<uintptr_t>(_material.get());
    } else {
        GLProgram* program = _programState ? _programState->getGLProgram() : nullptr;
        fields[0] = program ? program->getProgram() : 0;
        fields[1] = _textureID;
        fields[2] = _stateBlock ? _stateBlock->getBlendSrc() : 0;
        fields[3] = _stateBlock ? _stateBlock->getBlendDst() : 0;
    }
    fields[4] = _vertexBuffer;
    fields[5] = _indexBuffer;
    _materialID = XXH32(fields, sizeof(fields), 0);
}

// For a material, the first pass of the current technique stands for them all, with the node's
// state as fallback. On null, buildVertexArray records the buffers without attributes.
GLProgramState* MeshRenderCommand::programStateForAttributes() const {
    if (_material) {
        RenderTechnique* technique = _material->getTechnique();
        if (technique && !technique->getPasses().empty()) {
            GLProgramState* state = technique->getPasses().front()->getGLProgramState();
            return state ? state : _material->getNodeGLProgramState();
        }
        return nullptr;
    }
    return _programState;
}

void MeshRenderCommand::releaseVertexArray() {
    if (!_vao) return;
    if (GLExtensions::deleteVertexArraysOES) GLExtensions::deleteVertexArraysOES(1, &_vao);
    // Clearing the name turns a second call into a no-op, as when the destructor follows an
    // explicit release.
    _vao = 0;
    GL::bindVAO(0);
}

void MeshRenderCommand::buildVertexArray() {
    GLProgramState* state = programStateForAttributes();
    releaseVertexArray();
    // Returning here leaves _vao at 0, which sends beginBatch down the path that binds the buffers
    // directly.
    if (!shareableVAO()) return;
    GLExtensions::genVertexArraysOES(1, &_vao);
    GL::bindVAO(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
    if (state) {
        const uint32_t flags = state->getVertexAttribsFlags();
        for (GLuint i = 0; i < 32; ++i)
            if (flags & (1u << i)) glEnableVertexAttribArray(i);
        state->applyAttributes(false);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
    GL::bindVAO(0);
    unbindBuffers();
}

void MeshRenderCommand::beginBatch() {
    if (_material) return;
    // Built at the first batch and kept for later ones, until init changes the buffers or it is
    // released.
    if (!_vao && shareableVAO()) buildVertexArray();
    if (_vao) {
        GL::bindVAO(_vao);
        return;
    }
    glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
    if (_programState) _programState->applyAttributes(true);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
}

template <class F>
void MeshRenderCommand::forEachPass(F&& f) {
    RenderTechnique* technique = _material->getTechnique();
    if (!technique) return;
    for (const auto& pass : technique->getPasses()) f(pass.get());
}

void MeshRenderCommand::drawElements(Renderer* renderer) {
    // The null pointer means offset 0 in the bound index buffer, so the caller must have bound
    // one.
    glDrawElements(_primitive, static_cast<GLsizei>(static_cast<uint32_t>(_indexCount)), _indexFormat, nullptr);
    if (!renderer) renderer = RenderContext::getRenderer();
    if (renderer) {
        renderer->addDrawnBatches(1);
        // Counts indices, so a quad drawn as two triangles adds 6, not 4.
        renderer->addDrawnVertices(static_cast<ptrdiff_t>(_indexCount));
    }
}

void MeshRenderCommand::drawBatched(Renderer* renderer) {
    if (_material) {
        forEachPass([&](RenderPass* pass) {
            pass->bind(_modelView);
            drawElements(renderer);
            pass->unbind();
        });
        return;
    }
    // The program is applied per command because the transform is not part of the batching id.
    if (_programState) _programState->applyGLProgram(_modelView);
    GL::bindTexture2D(_textureID);
    if (_stateBlock) _stateBlock->bind();
    drawElements(renderer);
}

void MeshRenderCommand::endBatch() {
    if (_material) return;
    if (_vao) {
        GL::bindVAO(0);
    } else {
        unbindBuffers();
    }
    RenderState::StateBlock::restoreGlobalState(0);
}

void MeshRenderCommand::drawAlone(Renderer* renderer) {
    // Bound even for a material, so that one whose passes carry no attribute binding still has
    // buffers to draw from. The command's own vertex array object is not used on this path.
    glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
    if (_material) {
        forEachPass([&](RenderPass* pass) {
            pass->bind(_modelView, true);
            drawElements(renderer);
            pass->unbind();
        });
    } else {
        if (_programState) _programState->apply(_modelView);
        GL::bindTexture2D(_textureID);
        if (_stateBlock) _stateBlock->bind();
        drawElements(renderer);
    }
    unbindBuffers();
}

} // namespace gx
