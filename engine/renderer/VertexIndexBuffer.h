#pragma once

#include "engine/base/Ref.h"

namespace gx {

/** A GL vertex buffer of fixed-size vertices. */
class VertexBuffer : public Ref {
public:
    /** A buffer for vertexNumber vertices of sizePerVertex bytes (GL usage, default GL_STATIC_DRAW); autoreleased. */
    [[nodiscard]] static VertexBuffer* create(int sizePerVertex, int vertexNumber, unsigned usage = 0x88E4);
    ~VertexBuffer() override;

    unsigned getVBO() const { return _vbo; }
    int getSizePerVertex() const { return _sizePerVertex; }
    int getVertexNumber() const { return _vertexNumber; }
    /** Writes count vertices from verts starting at vertex begin; false when out of range. */
    bool updateVertices(const void* verts, int count, int begin);

protected:
    VertexBuffer() = default;
    [[nodiscard]] bool init(int sizePerVertex, int vertexNumber, unsigned usage);

    unsigned _vbo = 0;
    int _sizePerVertex = 0;
    int _vertexNumber = 0;
};

/** A GL index buffer of 16-bit (type 0) or 32-bit (type 1) indices. */
class IndexBuffer : public Ref {
public:
    enum class IndexType { INDEX_TYPE_SHORT_16 = 0, INDEX_TYPE_UINT_32 = 1 };

    [[nodiscard]] static IndexBuffer* create(IndexType type, int number, unsigned usage = 0x88E4);
    ~IndexBuffer() override;

    IndexType getType() const { return _type; }
    int getSizePerIndex() const { return _type == IndexType::INDEX_TYPE_UINT_32 ? 4 : 2; }
    unsigned getVBO() const { return _vbo; }
    int getIndexNumber() const { return _indexNumber; }
    /** Writes count indices starting at index begin; false when out of range. */
    bool updateIndices(const void* indices, int count, int begin);

protected:
    IndexBuffer() = default;
    [[nodiscard]] bool init(IndexType type, int number, unsigned usage);

    IndexType _type = IndexType::INDEX_TYPE_SHORT_16;
    unsigned _vbo = 0;
    int _indexNumber = 0;
};

} // namespace gx
