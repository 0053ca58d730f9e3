#pragma once

#include <cstdint>

#include "engine/core/Mat4.h"
#include "engine/core/Types.h"
#include "engine/renderer/RenderCommand.h"

namespace gx {

class GLProgramState;

/**
 * Writes the index pattern that draws quads as triangles: quad i becomes (4i, 4i+1, 4i+2) and
 * (4i+3, 4i+2, 4i+1). `indices` holds 6 * quadCount entries; 16 bits address the first 16384 quads.
 */
void fillQuadIndices(uint16_t* indices, int64_t quadCount);

/**
 * Textured quads (labels, atlas nodes, quad particles) that the renderer copies into its quad
 * batch and merges with neighbouring commands of the same material. The quads stay owned by the
 * node and must live until the frame is rendered.
 */
class QuadCommand : public RenderCommand {
public:
    QuadCommand();
    ~QuadCommand() override;

    /** Stores quads, count and transform; the material is recomputed only when texture, blend or state changed. */
    void init(float globalOrder, unsigned textureID, GLProgramState* glProgramState, const BlendFunc& blendType,
              V3F_C4B_T2F_Quad* quads, int64_t quadCount, const Mat4& mv, uint32_t flags);

    /** Binds the texture, sets the blend pair, makes the program current with its built-ins and uniforms. */
    void useMaterial() const;

    uint32_t getMaterialID() const { return _materialID; }
    unsigned getTextureID() const { return _textureID; }
    V3F_C4B_T2F_Quad* getQuads() const { return _quads; }
    int64_t getQuadCount() const { return _quadsCount; }
    GLProgramState* getGLProgramState() const { return _glProgramState; }
    BlendFunc getBlendType() const { return _blendType; }
    const Mat4& getModelView() const { return _mv; }

protected:
    void generateMaterialID();

    uint32_t _materialID = 0;
    unsigned _textureID = 0;
    GLProgramState* _glProgramState = nullptr;  // not retained
    BlendFunc _blendType = {1, 0};              // (GL_ONE, GL_ZERO)
    V3F_C4B_T2F_Quad* _quads = nullptr;
    int64_t _quadsCount = 0;
    Mat4 _mv;
};

}  // namespace gx
