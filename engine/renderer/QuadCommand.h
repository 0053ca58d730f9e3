#pragma once

#include <cstdint>

#include "engine/renderer/MaterialCommand.h"

namespace gx {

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
class QuadCommand : public MaterialCommand {
public:
    QuadCommand();
    ~QuadCommand() override;

    /** Stores quads, count and transform; the material is recomputed only when texture, blend or state changed. */
    void init(float globalOrder, unsigned textureID, GLProgramState* glProgramState, const BlendFunc& blendType,
              V3F_C4B_T2F_Quad* quads, int64_t quadCount, const Mat4& mv, uint32_t flags);

    /** The material id as for every material command; quads that cannot share it also skip batching. */
    void generateMaterialID();

    /** Binds the texture, sets the blend pair, makes the program current with its built-ins and uniforms. */
    void useMaterial() const;

    V3F_C4B_T2F_Quad* getQuads() const { return _quads; }
    int64_t getQuadCount() const { return _quadsCount; }

protected:
    V3F_C4B_T2F_Quad* _quads = nullptr;
    int64_t _quadsCount = 0;
};

} // namespace gx
