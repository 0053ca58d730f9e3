#include "engine/renderer/TrianglesCommand.h"

#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/GLStateCache.h"

namespace gx {

TrianglesCommand::TrianglesCommand() {
    _type = Type::TRIANGLES_COMMAND;
}

TrianglesCommand::~TrianglesCommand() = default;

void TrianglesCommand::init(float globalOrder, unsigned textureID, GLProgramState* glProgramState, BlendFunc blendType,
                            const Triangles& triangles, const Mat4& mv, uint32_t flags) {
    _triangles = triangles;
    // New geometry or a new transform: what was moved into world space before is not it.
    _worldVertexStart = -1;
    if (_triangles.indexCount % 3 != 0) _triangles.indexCount -= _triangles.indexCount % 3;
    initMaterial(globalOrder, textureID, glProgramState, blendType, mv, flags);
}

void TrianglesCommand::useMaterial() const {
    GL::bindTexture2D(_textureID);
    GL::blendFunc(_blendType.src, _blendType.dst);
    if (_glProgramState) _glProgramState->apply(_mv);
}

} // namespace gx
