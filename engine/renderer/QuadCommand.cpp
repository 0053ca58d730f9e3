/*
 * Prepares textured quads for drawing as indexed triangles. A command stores a pointer to the
 * quads, not a copy, together with the material that decides whether it may be batched;
 * useMaterial later applies that material to GL.
 */
#include "engine/renderer/QuadCommand.h"

#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/GLStateCache.h"

namespace gx {

void fillQuadIndices(uint16_t* indices, int64_t quadCount) {
    for (int64_t i = 0; i < quadCount; ++i) {
        // Four vertices per quad: quad 1 starts at 4 and yields 4, 5, 6 and 7, 6, 5, sharing the
        // edge between 5 and 6. Quad 16383 ends at 65535, the last 16-bit index.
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

QuadCommand::QuadCommand() {
    _type = Type::QUAD_COMMAND;
}

QuadCommand::~QuadCommand() = default;

void QuadCommand::init(float globalOrder, unsigned textureID, GLProgramState* glProgramState,
                       const BlendFunc& blendType, V3F_C4B_T2F_Quad* quads, int64_t quadCount, const Mat4& mv,
                       uint32_t flags) {
    _quads = quads;
    _quadsCount = quadCount;
    // initMaterial recomputes the id only on a change; the skip flag follows it.
    if (initMaterial(globalOrder, textureID, glProgramState, blendType, mv, flags)) _skipBatching = !canShareMaterial();
}

void QuadCommand::generateMaterialID() {
    MaterialCommand::generateMaterialID();
    // Quads whose material cannot be shared draw on their own.
    _skipBatching = !canShareMaterial();
}

void QuadCommand::useMaterial() const {
    GL::bindTexture2D(_textureID);
    GL::blendFunc(_blendType.src, _blendType.dst);
    if (!_glProgramState) return;
    // The program goes first because GL uniform calls write to the program currently in use.
    _glProgramState->applyGLProgram(_mv);
    _glProgramState->applyUniforms();
}

} // namespace gx
