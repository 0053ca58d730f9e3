#pragma once

#include "engine/base/RefPtr.h"

#include "engine/base/Types.h"
#include "engine/scene/Node.h"

namespace gx {

class Texture2D;

// The quad store that particle systems of one texture can share. Only what a
// bound system needs is here: the quads it writes into, the texture it takes
// back when it leaves, and the hiding of a dead particle's quad.
class ParticleBatchNode : public Node {
public:
    // A store of `capacity` zeroed quads drawing `texture` (retained).
    [[nodiscard]] static ParticleBatchNode* create(Texture2D* texture, int capacity);

    ~ParticleBatchNode() override;

    // Collapses the quad at the index to a point at the origin, so it covers
    // no pixel; an index outside the store is ignored.
    void disableParticle(int particleIndex);

    TexturedQuad* getQuads() { return _quads; }
    const TexturedQuad* getQuads() const { return _quads; }
    int getCapacity() const { return _capacity; }
    Texture2D* getTexture() const { return _texture; }

protected:
    ParticleBatchNode() = default;
    [[nodiscard]] bool initWithTexture(Texture2D* texture, int capacity);

    TexturedQuad* _quads = nullptr;
    int _capacity = 0;
    RefPtr<Texture2D> _texture;
};

} // namespace gx
