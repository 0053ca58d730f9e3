#pragma once

#include <map>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace gx {

class VertexBuffer;
class IndexBuffer;

/** Where one vertex attribute sits in a vertex buffer. */
struct VertexStreamAttribute {
    bool normalize = false;
    int offset = 0;    // bytes from the start of a vertex
    int semantic = 0;  // attribute location
    unsigned type = 0; // GL component type
    int size = 0;      // component count
};

/** The attribute streams of a primitive: per attribute location, a vertex buffer and the layout in it. */
class VertexData : public Ref {
public:
    [[nodiscard]] static VertexData* create();
    ~VertexData() override;

    /** Sets (or replaces) the stream for the attribute's location; false for a null buffer. */
    bool setStream(VertexBuffer* buffer, const VertexStreamAttribute& stream);
    void removeStream(int semantic);
    int getVertexStreamCount() const { return static_cast<int>(_vertexStreams.size()); }
    /** Enables exactly the streams' attribute arrays and points each at its buffer. */
    void use();

protected:
    VertexData() = default;

    struct Stream {
        RefPtr<VertexBuffer> buffer;
        VertexStreamAttribute attribute;
    };
    std::map<int, Stream> _vertexStreams; // ascending location
};

/** Geometry to draw: vertex data, an optional index buffer, a range and a GL primitive type. */
class Primitive : public Ref {
public:
    [[nodiscard]] static Primitive* create(VertexData* verts, IndexBuffer* indices, unsigned type);
    ~Primitive() override;

    VertexData* getVertexData() const { return _verts; }
    IndexBuffer* getIndexData() const { return _indices; }
    unsigned getType() const { return _type; }
    void setStart(int start) { _start = start; }
    int getStart() const { return _start; }
    /** Vertices (without indices) or indices to draw. */
    void setCount(int count) { _count = count; }
    int getCount() const { return _count; }

    /** Draws the range; false when there is no vertex data. */
    bool draw();

protected:
    Primitive() = default;

    RefPtr<VertexData> _verts;
    RefPtr<IndexBuffer> _indices; // may be null
    int _start = 0;
    int _count = 0;
    unsigned _type = 0;
};

} // namespace gx
