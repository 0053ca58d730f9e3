#include "engine/renderer/QuadCommand.h"

#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/TrianglesCommand.h"

namespace gx {

void fillQuadIndices(uint16_t* indices, int64_t quadCount) {
    for (int64_t i = 0; i < quadCount; ++i) {
        const auto first = static_cast<uint16_t>(i * 4);
        uint16_t* six = indices + i * 6;
        six[0] = first;
        six[1] = static_cast<uint16_t>(first + 1);
        six[2] = static_cast<uint16_t>(first + 2);
        six[3] = static_cast<uint16_t>(first + 3);
        six[4] = static_cast<uint16_t>(first + 2);
        six[5] = static_cast<uint16_t>(first + 1);
    }
}

QuadCommand::QuadCommand() { _type = Type::QUAD_COMMAND; }

QuadCommand::~QuadCommand() = default;

void QuadCommand::init(float globalOrder, unsigned textureID, GLProgramState* glProgramState,
                       const BlendFunc& blendType, V3F_C4B_T2F_Quad* quads, int64_t quadCount, const Mat4& mv,
                       uint32_t flags) {
    RenderCommand::init(globalOrder, mv, flags);
    _quads = quads;
    _quadsCount = quadCount;
    _mv = mv;
    if (_textureID != textureID || _blendType.src != blendType.src || _blendType.dst != blendType.dst ||
        _glProgramState != glProgramState) {
        _textureID = textureID;
        _blendType = blendType;
        _glProgramState = glProgramState;
        generateMaterialID();
    }
}

void QuadCommand::generateMaterialID() {
    _skipBatching = false;
    // Uniform values of the state are not part of the id: such quads draw on their own.
    if (!_glProgramState || _glProgramState->getUniformCount() != 0) {
        _materialID = 0;
        _skipBatching = true;
        return;
    }
    GLProgram* program = _glProgramState->getGLProgram();
    _materialID = computeMaterialID(program ? program->getProgram() : 0, _textureID, _blendType);
}

void QuadCommand::useMaterial() const {
    GL::bindTexture2D(_textureID);
    GL::blendFunc(_blendType.src, _blendType.dst);
    if (!_glProgramState) return;
    _glProgramState->applyGLProgram(_mv);
    _glProgramState->applyUniforms();
}

}  // namespace gx
