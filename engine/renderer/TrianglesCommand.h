#pragma once

#include <cstdint>

#include "engine/core/Mat4.h"
#include "engine/core/Types.h"
#include "engine/renderer/RenderCommand.h"

namespace gx {

class GLProgramState;

/**
 * Textured triangles (a sprite's geometry) that the renderer copies into its triangle batch and
 * merges with neighbouring commands of the same material into one draw call. The vertices and
 * indices stay owned by the node and must live until the frame is rendered.
 */
class TrianglesCommand : public RenderCommand {
public:
    struct Triangles {
        V3F_C4B_T2F* verts = nullptr;
        unsigned short* indices = nullptr;
        int64_t vertCount = 0;
        int64_t indexCount = 0;
    };

    TrianglesCommand();
    ~TrianglesCommand() override;

    /**
     * Stores the geometry (the index count cut down to whole triangles) and the transform; the
     * material id is recomputed only when the texture, blend pair or program state changed.
     */
    void init(float globalOrder, unsigned textureID, GLProgramState* glProgramState, BlendFunc blendType,
              const Triangles& triangles, const Mat4& mv, uint32_t flags);

    /** Binds the texture, sets the blend pair and applies the program state for the transform. */
    void useMaterial() const;

    uint32_t getMaterialID() const { return _materialID; }
    unsigned getTextureID() const { return _textureID; }
    const Triangles& getTriangles() const { return _triangles; }
    int64_t getVertexCount() const { return _triangles.vertCount; }
    int64_t getIndexCount() const { return _triangles.indexCount; }
    const V3F_C4B_T2F* getVertices() const { return _triangles.verts; }
    const unsigned short* getIndices() const { return _triangles.indices; }
    GLProgramState* getGLProgramState() const { return _glProgramState; }
    BlendFunc getBlendType() const { return _blendType; }
    const Mat4& getModelView() const { return _mv; }

protected:
    void generateMaterialID();

    uint32_t _materialID = 0;
    unsigned _textureID = 0;
    GLProgramState* _glProgramState = nullptr;  // not retained
    BlendFunc _blendType = {1, 0};              // (GL_ONE, GL_ZERO)
    Triangles _triangles;
    Mat4 _mv;
};

/** The 32-bit material id of a program, texture and blend pair (XXH32, seed 0, of the four names). */
uint32_t computeMaterialID(unsigned programName, unsigned textureID, BlendFunc blend);

}  // namespace gx
