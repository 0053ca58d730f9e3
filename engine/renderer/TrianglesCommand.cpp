#include "engine/renderer/TrianglesCommand.h"

#include <xxhash.h>

#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/GLStateCache.h"

namespace gx {

uint32_t computeMaterialID(unsigned programName, unsigned textureID, BlendFunc blend) {
    const uint32_t fields[4] = {programName, textureID, blend.src, blend.dst};
    return XXH32(fields, sizeof(fields), 0);
}

TrianglesCommand::TrianglesCommand() { _type = Type::TRIANGLES_COMMAND; }

TrianglesCommand::~TrianglesCommand() = default;

void TrianglesCommand::init(float globalOrder, unsigned textureID, GLProgramState* glProgramState,
                            BlendFunc blendType, const Triangles& triangles, const Mat4& mv, uint32_t flags) {
    RenderCommand::init(globalOrder, mv, flags);
    _triangles = triangles;
    if (_triangles.indexCount % 3 != 0) _triangles.indexCount -= _triangles.indexCount % 3;
    _mv = mv;
    if (_textureID != textureID || _blendType.src != blendType.src || _blendType.dst != blendType.dst ||
        _glProgramState != glProgramState) {
        _textureID = textureID;
        _blendType = blendType;
        _glProgramState = glProgramState;
        generateMaterialID();
    }
}

void TrianglesCommand::generateMaterialID() {
    // A state with uniform values of its own must draw alone: its values are not part of the id.
    if (!_glProgramState || _glProgramState->getUniformCount() > 0) {
        _materialID = 0;
        return;
    }
    GLProgram* program = _glProgramState->getGLProgram();
    _materialID = computeMaterialID(program ? program->getProgram() : 0, _textureID, _blendType);
}

void TrianglesCommand::useMaterial() const {
    GL::bindTexture2D(_textureID);
    GL::blendFunc(_blendType.src, _blendType.dst);
    if (_glProgramState) _glProgramState->apply(_mv);
}

}  // namespace gx
