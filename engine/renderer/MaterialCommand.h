#pragma once

#include <cstdint>

#include "engine/math/Mat4.h"
#include "engine/base/Types.h"
#include "engine/renderer/RenderCommand.h"

namespace gx {

class GLProgramState;

/** The 32-bit material id of a program, texture and blend pair (XXH32, seed 0, of the four names). */
uint32_t computeMaterialID(unsigned programName, unsigned textureID, BlendFunc blend);

/**
 * What triangle and quad commands share: the texture, blend pair and program state the renderer
 * merges neighbouring commands by (summed up in the material id), and the transform they are
 * drawn with.
 */
class MaterialCommand : public RenderCommand {
public:
    uint32_t getMaterialID() const { return _materialID; }
    unsigned getTextureID() const { return _textureID; }
    GLProgramState* getGLProgramState() const { return _glProgramState; }
    BlendFunc getBlendType() const { return _blendType; }
    const Mat4& getModelView() const { return _mv; }

    /**
     * Recomputes the material id from the program, texture and blend pair: XXH32 of the four
     * names, or 0 when the program state has uniform values of its own (then the command cannot
     * share a draw call). Quad commands also decide their skip-batching flag here.
     */
    void generateMaterialID();

protected:
    MaterialCommand() = default;

    /**
     * Sets the order, flags and transform. The material id is recomputed only when the texture,
     * blend pair or program state changed; returns whether it was.
     */
    bool initMaterial(float globalOrder, unsigned textureID, GLProgramState* glProgramState, const BlendFunc& blendType,
                      const Mat4& mv, uint32_t flags);

    /**
     * False without a program state or when the state has uniform values of its own: those are not
     * part of the id, so such a command gets id 0 and must draw alone.
     */
    bool canShareMaterial() const;

    uint32_t _materialID = 0;
    unsigned _textureID = 0;
    GLProgramState* _glProgramState = nullptr; // not retained
    BlendFunc _blendType = {1, 0};             // (GL_ONE, GL_ZERO)
    Mat4 _mv;
};

} // namespace gx
