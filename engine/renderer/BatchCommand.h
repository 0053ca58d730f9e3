#pragma once

#include "engine/math/Mat4.h"
#include "engine/base/Types.h"
#include "engine/renderer/RenderCommand.h"

namespace gx {

class GLProgram;
class TextureAtlas;

/** Draws a whole texture atlas (a sprite batch node's quads) with one program; never merged. */
class BatchCommand : public RenderCommand {
public:
    BatchCommand();
    ~BatchCommand() override;

    /** Stores program, blend, atlas and transform; the texture is the atlas texture's GL name. */
    void init(float globalOrder, GLProgram* program, BlendFunc blendType, TextureAtlas* textureAtlas,
              const Mat4& modelViewTransform, uint32_t flags);

    /** Program with its built-ins, texture, blend pair, then the atlas draws all of its quads. */
    void execute();

    unsigned getTextureID() const { return _textureID; }
    GLProgram* getGLProgram() const { return _shader; }
    BlendFunc getBlendType() const { return _blendType; }
    TextureAtlas* getTextureAtlas() const { return _textureAtlas; }

protected:
    unsigned _textureID = 0;
    GLProgram* _shader = nullptr;
    BlendFunc _blendType = {1, 0};
    TextureAtlas* _textureAtlas = nullptr;
    Mat4 _mv;
};

} // namespace gx
