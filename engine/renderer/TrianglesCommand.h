#pragma once

#include <cstdint>

#include "engine/renderer/MaterialCommand.h"

namespace gx {

/**
 * Textured triangles (a sprite's geometry) that the renderer copies into its triangle batch and
 * merges with neighbouring commands of the same material into one draw call. The vertices and
 * indices stay owned by the node and must live until the frame is rendered. The renderer reads
 * the vertices when the command is added (it moves them into world space there, once); a node
 * that changes them afterwards calls init again before the frame is rendered.
 */
class TrianglesCommand : public MaterialCommand {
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

    const Triangles& getTriangles() const { return _triangles; }
    int64_t getVertexCount() const { return _triangles.vertCount; }
    int64_t getIndexCount() const { return _triangles.indexCount; }
    const V3F_C4B_T2F* getVertices() const { return _triangles.verts; }
    const unsigned short* getIndices() const { return _triangles.indices; }

    /**
     * Whether the renderer samples the nearest texel for this draw: set by the renderer while it
     * walks a queue, for a quad that lays its texels on the window's pixels one to one (its
     * smooth samples are then the texels themselves).
     */
    bool samplesNearest() const { return _samplesNearest; }
    void setSamplesNearest(bool nearest) { _samplesNearest = nearest; }

    /**
     * Where the renderer put the command's world-space vertices when it was added: their first
     * index in its frame's vertex store, and the count of emptied queues then (they are that
     * frame's only while the count stays). -1 when not added since the last init.
     */
    int64_t getWorldVertexStart() const { return _worldVertexStart; }
    unsigned getWorldVertexFrame() const { return _worldVertexFrame; }
    void setWorldVertices(int64_t start, unsigned frame) {
        _worldVertexStart = start;
        _worldVertexFrame = frame;
    }

protected:
    Triangles _triangles;
    bool _samplesNearest = false;
    int64_t _worldVertexStart = -1;
    unsigned _worldVertexFrame = 0;
};

} // namespace gx
