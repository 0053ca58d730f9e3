#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"

namespace gx {

class Texture2D;

// An array of textured quads that share one texture, drawn in runs with one
// indexed draw call each. Edits change only the memory copy and mark it
// dirty; the next draw uploads it. The atlas never grows by itself: its users
// resize it. GL thread only.
class TextureAtlas : public Ref {
public:
    // A new atlas for the texture file (through the texture cache) or texture.
    [[nodiscard]] static TextureAtlas* create(const std::string& file, ssize_t capacity);
    [[nodiscard]] static TextureAtlas* createWithTexture(Texture2D* texture, ssize_t capacity);

    TextureAtlas();
    ~TextureAtlas() override;

    virtual std::string getDescription() const;

    [[nodiscard]] bool initWithFile(const std::string& file, ssize_t capacity);
    [[nodiscard]] bool initWithTexture(Texture2D* texture, ssize_t capacity);

    ssize_t getTotalQuads() const { return _totalQuads; }
    ssize_t getCapacity() const { return _capacity; }
    Texture2D* getTexture() const { return _texture; }
    void setTexture(Texture2D* texture);
    // The quads for direct editing: marks the atlas dirty.
    TexturedQuad* getQuads();
    // Read-only view (does not mark anything).
    const TexturedQuad* peekQuads() const { return _quads; }
    const unsigned short* getIndices() const { return _indices; }
    bool isDirty() const { return _dirty; }
    void setDirty(bool dirty) { _dirty = dirty; }

    // Copies the quad to the index; the total grows to cover it.
    void updateQuad(const TexturedQuad* quad, ssize_t index);
    // Inserts the quad at the index, moving the later ones up by one.
    void insertQuad(const TexturedQuad* quad, ssize_t index);
    void removeQuadAtIndex(ssize_t index);
    void removeAllQuads();
    void increaseTotalQuadsWith(ssize_t amount);
    bool resizeCapacity(ssize_t newCapacity);

    void drawQuads();
    void drawNumberOfQuads(ssize_t numberOfQuads, ssize_t start = 0);

    // How many times the vertices were sent to GL by a draw (tests read it to
    // see that unchanged quads are not uploaded again).
    unsigned getVertexUploadCount() const { return _vertexUploads; }
    bool usesVertexArrayObject() const { return _useVAO; }

protected:
    // Whether to keep the attribute set-up in a vertex array object and
    // stream through a mapped buffer: when the GL offers both.
    virtual bool wantsVertexArrayObject() const;
    void setupIndices();
    void setupGLObjects();
    void refillBuffers();

    unsigned short* _indices = nullptr;
    unsigned _VAOname = 0;
    unsigned _buffersVBO[2] = {0, 0};
    bool _dirty = false;
    ssize_t _totalQuads = 0;
    ssize_t _capacity = 0;
    RefPtr<Texture2D> _texture;
    TexturedQuad* _quads = nullptr;
    bool _useVAO = false;
    unsigned _vertexUploads = 0;
};

} // namespace gx
