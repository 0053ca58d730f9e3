#include "engine/renderer/BatchCommand.h"

#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLStateCache.h"

// The texture atlas belongs to the scene graph; until it is part of the build a batch command
// only sets up its material.
#if __has_include("engine/scene/TextureAtlas.h")
#include "engine/renderer/Texture2D.h"
#include "engine/scene/TextureAtlas.h"
#define GX_BATCH_HAS_ATLAS 1
#elif __has_include("engine/renderer/TextureAtlas.h")
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureAtlas.h"
#define GX_BATCH_HAS_ATLAS 1
#endif

namespace gx {

BatchCommand::BatchCommand() { _type = Type::BATCH_COMMAND; }

BatchCommand::~BatchCommand() = default;

void BatchCommand::init(float globalOrder, GLProgram* program, BlendFunc blendType, TextureAtlas* textureAtlas,
                        const Mat4& modelViewTransform, uint32_t flags) {
    RenderCommand::init(globalOrder, modelViewTransform, flags);
    _textureID = 0;
#ifdef GX_BATCH_HAS_ATLAS
    if (textureAtlas && textureAtlas->getTexture()) _textureID = textureAtlas->getTexture()->getName();
#endif
    _shader = program;
    _blendType = blendType;
    _textureAtlas = textureAtlas;
    _mv = modelViewTransform;
}

void BatchCommand::execute() {
    if (_shader) {
        _shader->use();
        _shader->setUniformsForBuiltins(_mv);
    }
    GL::bindTexture2D(_textureID);
    GL::blendFunc(_blendType.src, _blendType.dst);
#ifdef GX_BATCH_HAS_ATLAS
    if (_textureAtlas) _textureAtlas->drawQuads();
#endif
}

}  // namespace gx
