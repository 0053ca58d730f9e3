/*
 * Holds geometry in GPU buffers and draws it. VertexData maps each attribute location to a buffer
 * and its layout; Primitive combines that with an optional index buffer and a range. Drawing first
 * lets the vertex data set up the attributes, then picks an indexed or plain draw call. Buffers
 * and vertex data are retained, so they live as long as the object using them.
 */
#include "engine/renderer/Primitive.h"

#include <GLES2/gl2.h>

#include <cstdint>
#include <new>

#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/VertexIndexBuffer.h"

namespace gx {

VertexData* VertexData::create() {
    auto* data = new (std::nothrow) VertexData();
    return autoreleasedOrNull(data, data != nullptr);
}

VertexData::~VertexData() = default;

bool VertexData::setStream(VertexBuffer* buffer, const VertexStreamAttribute& stream) {
    if (!buffer) return false;
    _vertexStreams[stream.semantic] = Stream{buffer, stream};
    return true;
}

void VertexData::removeStream(int semantic) {
    auto it = _vertexStreams.find(semantic);
    if (it == _vertexStreams.end()) return;
    _vertexStreams.erase(it);
}

void VertexData::use() {
    uint32_t flags = 0;
    // Bit n stands for attribute location n: streams at locations 0 and 3 give 1 | 8 = 9.
    for (const auto& entry : _vertexStreams) flags |= 1u << entry.first;
    GL::enableVertexAttribs(flags);
    for (const auto& entry : _vertexStreams) {
        const Stream& stream = entry.second;
        // Each stream may use a different buffer, and the pointer call below captures whichever is
        // bound, so the bind is repeated per stream.
        glBindBuffer(GL_ARRAY_BUFFER, stream.buffer->getVBO());
        glVertexAttribPointer(static_cast<GLuint>(stream.attribute.semantic), stream.attribute.size,
                              stream.attribute.type, stream.attribute.normalize ? GL_TRUE : GL_FALSE,
                              stream.buffer->getSizePerVertex(),
                              reinterpret_cast<const GLvoid*>(static_cast<uintptr_t>(stream.attribute.offset)));
    }
}

Primitive* Primitive::create(VertexData* verts, IndexBuffer* indices, unsigned type) {
    auto* primitive = new (std::nothrow) Primitive();
    if (!primitive) return nullptr;
    primitive->_verts = verts;
    primitive->_indices = indices;
    primitive->_type = type;
    return autoreleasedOrNull(primitive, true);
}

Primitive::~Primitive() = default;

bool Primitive::draw() {
    if (!_verts) return false;
    _verts->use();
    if (_indices) {
        const GLenum type =
            _indices->getType() == IndexBuffer::IndexType::INDEX_TYPE_UINT_32 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indices->getVBO());
        // The start counts indices, but GL wants a byte offset into the bound index buffer: start
        // 6 with 2-byte indices gives 12.
        const uintptr_t offset = static_cast<uintptr_t>(_start) * static_cast<uintptr_t>(_indices->getSizePerIndex());
        glDrawElements(_type, _count, type, reinterpret_cast<const GLvoid*>(offset));
    } else {
        glDrawArrays(_type, _start, _count);
    }
    // Unbinds both targets, since a buffer left bound would make GL read later client-memory
    // pointers as offsets into it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return true;
}

} // namespace gx
