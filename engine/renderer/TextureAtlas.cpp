/*
 * Keeps an array of quads with a matching index array in memory, mirrors both in two GL buffers
 * and draws runs of quads from them. The drawing path is chosen once, at initialisation: either a
 * vertex array object remembers the attribute layout, or the layout is described again at each
 * draw. Editing methods work on the array and the quad count; the draw call compares nothing and
 * relies on the dirty flag alone to decide whether to upload. An init call has to succeed before
 * drawing, because it creates the buffers that resizing later refills under the same names.
 */
#include "engine/renderer/TextureAtlas.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/renderer/RenderContext.h"
#include "engine/renderer/GLExtensions.h"
#include "engine/renderer/Configuration.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/QuadCommand.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

namespace gx {

namespace {

constexpr GLuint kAttribPosition = 0;
constexpr GLuint kAttribColor = 1;
constexpr GLuint kAttribTexCoord = 2;
// Distance in bytes from one vertex to the next; the vertices of a quad lie interleaved, so the
// three attributes share it.
constexpr GLsizei kStride = sizeof(TexturedVertex);

// The offsets are relative to whatever is bound to GL_ARRAY_BUFFER at the time of the call, so the
// vertex buffer has to be bound first. GL_TRUE for the colour makes GL scale bytes to 0..1, so 255
// arrives in the shader as 1.0.
void describeAttributes() {
    glVertexAttribPointer(kAttribPosition, 3, GL_FLOAT, GL_FALSE, kStride,
                          reinterpret_cast<const void*>(offsetof(TexturedVertex, position)));
    glVertexAttribPointer(kAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, kStride,
                          reinterpret_cast<const void*>(offsetof(TexturedVertex, color)));
    glVertexAttribPointer(kAttribTexCoord, 2, GL_FLOAT, GL_FALSE, kStride,
                          reinterpret_cast<const void*>(offsetof(TexturedVertex, texCoords)));
}

} // namespace

TextureAtlas* TextureAtlas::create(const std::string& file, ssize_t capacity) {
    auto* atlas = new (std::nothrow) TextureAtlas();
    return autoreleasedOrNull(atlas, atlas && atlas->initWithFile(file, capacity));
}

TextureAtlas* TextureAtlas::createWithTexture(Texture2D* texture, ssize_t capacity) {
    auto* atlas = new (std::nothrow) TextureAtlas();
    return autoreleasedOrNull(atlas, atlas && atlas->initWithTexture(texture, capacity));
}

TextureAtlas::TextureAtlas() = default;

TextureAtlas::~TextureAtlas() {
    std::free(_quads);
    std::free(_indices);
    // glDeleteBuffers ignores the name 0, so an atlas with just one of the two buffers is handled
    // as well.
    if (_buffersVBO[0] || _buffersVBO[1]) glDeleteBuffers(2, _buffersVBO);
    if (_useVAO && _VAOname && GLExtensions::deleteVertexArraysOES) {
        GLExtensions::deleteVertexArraysOES(1, &_VAOname);
        // GL falls back to array 0 when the bound one is deleted; binding 0 through the wrapper
        // keeps its record in step.
        GL::bindVAO(0);
    }
}

std::string TextureAtlas::getDescription() const {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "<TextureAtlas | totalQuads = %d>", static_cast<int>(_totalQuads));
    return buffer;
}

bool TextureAtlas::initWithFile(const std::string& file, ssize_t capacity) {
    TextureCache* cache = RenderContext::getTextureCache();
    Texture2D* texture = cache ? cache->addImage(file) : nullptr;
    return texture && initWithTexture(texture, capacity);
}

// On failure for lack of memory the atlas ends up empty, with capacity 0 and no texture. A
// capacity of 0 is accepted and gives an atlas that ignores quads until it is resized.
bool TextureAtlas::initWithTexture(Texture2D* texture, ssize_t capacity) {
    if (capacity < 0) return false;
    _capacity = capacity;
    _totalQuads = 0;
    _texture = texture;

    std::free(_quads);
    std::free(_indices);
    _quads = static_cast<TexturedQuad*>(std::malloc(static_cast<size_t>(_capacity) * sizeof(TexturedQuad)));
    _indices = static_cast<unsigned short*>(std::malloc(static_cast<size_t>(_capacity) * 6 * sizeof(unsigned short)));
    // malloc may return null for zero bytes, so a null pointer counts as a failure only when
    // something was asked for.
    if ((!_quads || !_indices) && _capacity > 0) {
        std::free(_quads);
        std::free(_indices);
        _quads = nullptr;
        _indices = nullptr;
        _texture.reset();
        _capacity = 0;
        return false;
    }
    if (_quads) std::memset(static_cast<void*>(_quads), 0, static_cast<size_t>(_capacity) * sizeof(TexturedQuad));
    if (_indices) std::memset(_indices, 0, static_cast<size_t>(_capacity) * 6 * sizeof(unsigned short));

    setupIndices();
    // The choice has to be made before setupGLObjects, which builds the buffers differently for
    // the two paths.
    _useVAO = wantsVertexArrayObject();
    setupGLObjects();
    _dirty = true;
    return true;
}

void TextureAtlas::setTexture(Texture2D* texture) {
    _texture = texture;
}

bool TextureAtlas::wantsVertexArrayObject() const {
    // Vertex array objects need both extensions' entry points.
    return Configuration::getInstance()->supportsShareableVAO() && GLExtensions::genVertexArraysOES &&
           GLExtensions::bindVertexArrayOES && GLExtensions::mapBufferOES && GLExtensions::unmapBufferOES;
}

// The flag is set at the call, not at the write. A caller that keeps the pointer across a draw has
// to call again before editing more, or the next draw uploads nothing. The pointer also ends with
// resizeCapacity, which may move the array.
TexturedQuad* TextureAtlas::getQuads() {
    _dirty = true;
    return _quads;
}

// Indices depend only on a quad's position in the array, so they are rebuilt when the capacity
// changes and not when quads are edited. Being 16-bit, they can address 65536 vertices, the
// corners of 16384 quads.
void TextureAtlas::setupIndices() {
    if (!_indices) return;
    // Triangles (tl, bl, tr) and (br, tr, bl) of each quad.
    fillQuadIndices(_indices, _capacity);
}

void TextureAtlas::setupGLObjects() {
    const GLsizeiptr vertexBytes = static_cast<GLsizeiptr>(sizeof(TexturedQuad) * _capacity);
    const GLsizeiptr indexBytes = static_cast<GLsizeiptr>(sizeof(unsigned short) * _capacity * 6);
    if (_useVAO) {
        GLExtensions::genVertexArraysOES(1, &_VAOname);
        GL::bindVAO(_VAOname);
        glGenBuffers(2, _buffersVBO);
        glBindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
        glBufferData(GL_ARRAY_BUFFER, vertexBytes, _quads, GL_DYNAMIC_DRAW);
        glEnableVertexAttribArray(kAttribPosition);
        glEnableVertexAttribArray(kAttribColor);
        glEnableVertexAttribArray(kAttribTexCoord);
        describeAttributes();
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffersVBO[1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, indexBytes, _indices, GL_STATIC_DRAW);
        // The element buffer binding belongs to the vertex array object, so the array is unbound
        // first; clearing that binding while it was still bound would leave it without indices.
        GL::bindVAO(0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    } else {
        GL::bindVAO(0);
        glGenBuffers(2, _buffersVBO);
        refillBuffers();
    }
}

// Respecifies both buffers at the current capacity. Binding array 0 first keeps the element buffer
// calls below from changing some other vertex array object. The buffer names stay the same, so the
// atlas's own vertex array object remains valid.
void TextureAtlas::refillBuffers() {
    GL::bindVAO(0);
    glBindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(TexturedQuad) * _capacity), _quads, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffersVBO[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(unsigned short) * _capacity * 6), _indices,
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void TextureAtlas::updateQuad(const TexturedQuad* quad, ssize_t index) {
    if (!quad || index < 0 || index >= _capacity) return;
    // An index beyond the total is allowed: with 3 quads, writing index 7 makes the total 8, and
    // slots 3 to 6 are drawn with whatever they already hold.
    _totalQuads = std::max(index + 1, _totalQuads);
    _quads[index] = *quad;
    _dirty = true;
}

void TextureAtlas::insertQuad(const TexturedQuad* quad, ssize_t index) {
    if (!quad || index < 0 || index > _totalQuads || _totalQuads >= _capacity) return;
    // With 5 quads and index 2, three quads move from slots 2..4 to 3..5; inserting at index 5
    // moves none and appends.
    const ssize_t moving = _totalQuads - index;
    ++_totalQuads;
    if (moving > 0)
        std::memmove(&_quads[index + 1], &_quads[index], sizeof(TexturedQuad) * static_cast<size_t>(moving));
    _quads[index] = *quad;
    _dirty = true;
}

void TextureAtlas::removeQuadAtIndex(ssize_t index) {
    if (index < 0 || index >= _totalQuads) return;
    // With 5 quads and index 1, slots 2..4 move down to 1..3. Slot 4 keeps its old bytes but lies
    // outside the new total of 4.
    const ssize_t moving = _totalQuads - 1 - index;
    if (moving > 0)
        std::memmove(&_quads[index], &_quads[index + 1], sizeof(TexturedQuad) * static_cast<size_t>(moving));
    --_totalQuads;
    _dirty = true;
}

void TextureAtlas::removeAllQuads() {
    // Only the count is reset, so the array contents remain and no upload is needed.
    _totalQuads = 0;
}

void TextureAtlas::increaseTotalQuadsWith(ssize_t amount) {
    // Capped at the capacity: 8 quads plus 5 with room for 10 gives 10. Neither the quads nor the
    // dirty flag change.
    _totalQuads = std::min(_totalQuads + amount, _capacity);
}

// Shrinking drops the quads beyond the new capacity. If memory runs out, the atlas loses its quads
// and ends with capacity 0 instead of keeping the old size, so callers have to check the result.
bool TextureAtlas::resizeCapacity(ssize_t newCapacity) {
    if (newCapacity < 0) return false;
    if (newCapacity == _capacity) return true;
    const ssize_t oldCapacity = _capacity;
    _totalQuads = std::min(_totalQuads, newCapacity);
    _capacity = newCapacity;

    const size_t quadBytes = sizeof(TexturedQuad) * static_cast<size_t>(_capacity);
    const size_t indexBytes = sizeof(unsigned short) * 6 * static_cast<size_t>(_capacity);
    auto* quads = static_cast<TexturedQuad*>(std::realloc(_quads, quadBytes));
    // A failed realloc leaves the old block allocated, so the member keeps pointing to it until
    // the failure branch frees it. For zero bytes a null result is not a failure.
    if (quads || quadBytes == 0) _quads = quads;
    auto* indices = static_cast<unsigned short*>(std::realloc(_indices, indexBytes));
    if (indices || indexBytes == 0) _indices = indices;

    if ((!quads || !indices) && _capacity > 0) {
        if (quads)
            std::free(quads);
        else
            std::free(_quads);
        if (indices)
            std::free(indices);
        else
            std::free(_indices);
        _quads = nullptr;
        _indices = nullptr;
        _capacity = 0;
        _totalQuads = 0;
        return false;
    }
    // realloc leaves the added part undefined. Growing from 4 to 6 quads clears quads 4 and 5 and
    // indices 24 to 35.
    if (_capacity > oldCapacity) {
        std::memset(static_cast<void*>(&_quads[oldCapacity]), 0,
                    sizeof(TexturedQuad) * static_cast<size_t>(_capacity - oldCapacity));
        std::memset(&_indices[oldCapacity * 6], 0,
                    sizeof(unsigned short) * 6 * static_cast<size_t>(_capacity - oldCapacity));
    }
    setupIndices();
    refillBuffers();
    _dirty = true;
    return true;
}

void TextureAtlas::drawQuads() {
    drawNumberOfQuads(_totalQuads, 0);
}

void TextureAtlas::drawNumberOfQuads(ssize_t numberOfQuads, ssize_t start) {
    if (numberOfQuads <= 0 || start < 0) return;
    // Never index past what the buffers hold.
    numberOfQuads = std::min(numberOfQuads, _capacity - start);
    if (numberOfQuads <= 0) return;
    GL::bindTexture2D(_texture ? _texture->getName() : 0);

    // With an element buffer bound, GL reads this pointer as a byte offset: starting at quad 10
    // gives 10 * 6 * 2 = 120.
    const void* firstIndex = reinterpret_cast<const void*>(start * 6 * sizeof(unsigned short));
    if (_useVAO) {
        if (_dirty) {
            glBindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
            // Orphan the old storage so the GPU never waits for a buffer in use.
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(TexturedQuad) * _capacity), nullptr,
                         GL_DYNAMIC_DRAW);
            void* mapped = GLExtensions::mapBufferOES(GL_ARRAY_BUFFER, GL_WRITE_ONLY_OES);
            if (mapped) {
                // Only the quads in use are copied, although the storage covers the full capacity.
                std::memcpy(mapped, _quads, sizeof(TexturedQuad) * static_cast<size_t>(_totalQuads));
                GLExtensions::unmapBufferOES(GL_ARRAY_BUFFER);
            } else {
                glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(sizeof(TexturedQuad) * _totalQuads),
                                _quads);
            }
            glBindBuffer(GL_ARRAY_BUFFER, 0);
            _dirty = false;
            ++_vertexUploads;
        }
        GL::bindVAO(_VAOname);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(numberOfQuads * 6), GL_UNSIGNED_SHORT, firstIndex);
        GL::bindVAO(0);
    } else {
        glBindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
        if (_dirty) {
            glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(sizeof(TexturedQuad) * _totalQuads), _quads);
            _dirty = false;
            ++_vertexUploads;
        }
        // Without a vertex array object the attribute state is shared with other drawing code, so
        // it is set up again before each draw.
        GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
        describeAttributes();
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffersVBO[1]);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(numberOfQuads * 6), GL_UNSIGNED_SHORT, firstIndex);
        // Left bound, these buffers would make later code that passes memory pointers to GL have
        // them read as offsets.
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }

    if (Renderer* renderer = RenderContext::getRenderer()) {
        renderer->addDrawnBatches(1);
        // Counts indices, not distinct corners: 10 quads add 60.
        renderer->addDrawnVertices(numberOfQuads * 6);
    }
}

} // namespace gx
