/*
 * Captures what a sprite atlas needs for drawing in init and replays it as GL calls in execute.
 * The program and atlas are kept as raw pointers, so both must outlive the queued command.
 */
#include "engine/renderer/BatchCommand.h"

#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLStateCache.h"

#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureAtlas.h"

namespace gx {

BatchCommand::BatchCommand() {
    _type = Type::BATCH_COMMAND;
}

BatchCommand::~BatchCommand() = default;

void BatchCommand::init(float globalOrder, GLProgram* program, BlendFunc blendType, TextureAtlas* textureAtlas,
                        const Mat4& modelViewTransform, uint32_t flags) {
    RenderCommand::init(globalOrder, modelViewTransform, flags);
    // Cleared first so that a reused command without a texture does not keep its previous name.
    _textureID = 0;
    if (textureAtlas && textureAtlas->getTexture()) _textureID = textureAtlas->getTexture()->getName();
    _shader = program;
    _blendType = blendType;
    _textureAtlas = textureAtlas;
    _mv = modelViewTransform;
}

void BatchCommand::execute() {
    if (_shader) {
        _shader->use();
        // GL uniforms are written to the program in use, so use() must come first.
        _shader->setUniformsForBuiltins(_mv);
    }
    GL::bindTexture2D(_textureID);
    GL::blendFunc(_blendType.src, _blendType.dst);
    if (_textureAtlas) _textureAtlas->drawQuads();
}

} // namespace gx
