/*
 * Reserves GL buffer objects for a fixed number of elements and lets ranges of them be rewritten
 * later. create runs init, which makes the storage with undefined contents; the update methods
 * then fill ranges given in elements, which they turn into byte offsets. init and the updates
 * leave target 0 bound, so a buffer the caller had bound there must be bound again. A GL context
 * has to be current throughout, destruction included.
 */
#include "engine/renderer/VertexIndexBuffer.h"

#include <GLES2/gl2.h>

#include <new>

namespace gx {

VertexBuffer* VertexBuffer::create(int sizePerVertex, int vertexNumber, unsigned usage) {
    auto* buffer = new (std::nothrow) VertexBuffer();
    // The null test comes first, so a failed allocation never reaches init.
    return autoreleasedOrNull(buffer, buffer && buffer->init(sizePerVertex, vertexNumber, usage));
}

bool VertexBuffer::init(int sizePerVertex, int vertexNumber, unsigned usage) {
    if (sizePerVertex <= 0 || vertexNumber <= 0) return false;
    _sizePerVertex = sizePerVertex;
    _vertexNumber = vertexNumber;
    glGenBuffers(1, &_vbo);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    // A null source only reserves the bytes. Casting before the multiplication keeps a large
    // product from overflowing int.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizePerVertex) * vertexNumber, nullptr, usage);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return _vbo != 0;
}

VertexBuffer::~VertexBuffer() {
    // The name is still 0 when init refused its arguments.
    if (_vbo) glDeleteBuffers(1, &_vbo);
}

bool VertexBuffer::updateVertices(const void* verts, int count, int begin) {
    // With 100 vertices and begin 90, a count of 10 passes and 11 is refused whole, nothing being
    // written.
    if (!verts || count <= 0 || begin < 0 || begin + count > _vertexNumber) return false;
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(begin) * _sizePerVertex,
                    static_cast<GLsizeiptr>(count) * _sizePerVertex, verts);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return true;
}

IndexBuffer* IndexBuffer::create(IndexType type, int number, unsigned usage) {
    auto* buffer = new (std::nothrow) IndexBuffer();
    return autoreleasedOrNull(buffer, buffer && buffer->init(type, number, usage));
}

bool IndexBuffer::init(IndexType type, int number, unsigned usage) {
    if (number <= 0) return false;
    _type = type;
    _indexNumber = number;
    glGenBuffers(1, &_vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _vbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(getSizePerIndex()) * number, nullptr, usage);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    return _vbo != 0;
}

IndexBuffer::~IndexBuffer() {
    if (_vbo) glDeleteBuffers(1, &_vbo);
}

bool IndexBuffer::updateIndices(const void* indices, int count, int begin) {
    if (!indices || count <= 0 || begin < 0 || begin + count > _indexNumber) return false;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _vbo);
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLintptr>(begin) * getSizePerIndex(),
                    static_cast<GLsizeiptr>(count) * getSizePerIndex(), indices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    return true;
}

} // namespace gx
