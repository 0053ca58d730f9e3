/*
 * Hashes a command's program, texture and blend pair into one id: initMaterial stores the inputs,
 * then generateMaterialID either hashes them or, if canShareMaterial refuses, sets 0.
 */
#include "engine/renderer/MaterialCommand.h"

#include <xxhash.h>

#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"

namespace gx {

uint32_t computeMaterialID(unsigned programName, unsigned textureID, BlendFunc blend) {
    const uint32_t fields[4] = {programName, textureID, blend.src, blend.dst};
    return XXH32(fields, sizeof(fields), 0);
}

bool MaterialCommand::initMaterial(float globalOrder, unsigned textureID, GLProgramState* glProgramState,
                                   const BlendFunc& blendType, const Mat4& mv, uint32_t flags) {
    // Order, flags and transform are refreshed even when the early return below skips the hash,
    // since they are not part of the id.
    RenderCommand::init(globalOrder, mv, flags);
    _mv = mv;
    if (_textureID == textureID && _blendType == blendType && _glProgramState == glProgramState) return false;
    _textureID = textureID;
    _blendType = blendType;
    _glProgramState = glProgramState;
    generateMaterialID();
    return true;
}

void MaterialCommand::generateMaterialID() {
    if (canShareMaterial()) {
        // A state without a program is hashed with program name 0.
        GLProgram* program = _glProgramState->getGLProgram();
        _materialID = computeMaterialID(program ? program->getProgram() : 0, _textureID, _blendType);
    } else {
        _materialID = 0;
    }
}

bool MaterialCommand::canShareMaterial() const {
    return _glProgramState && _glProgramState->getUniformCount() == 0;
}

} // namespace gx
