/*
 * Allocates one fixed block of quads when the node is created, frees it with the node, and
 * flattens single quads on request.
 */
#include "engine/scene/ParticleBatchNode.h"

#include <cstdlib>
#include <new>

#include "engine/renderer/Texture2D.h"

namespace gx {

ParticleBatchNode* ParticleBatchNode::create(Texture2D* texture, int capacity) {
    auto* node = new (std::nothrow) ParticleBatchNode();
    return autoreleasedOrNull(node, node && node->initWithTexture(texture, capacity));
}

ParticleBatchNode::~ParticleBatchNode() {
    std::free(_quads);
}

bool ParticleBatchNode::initWithTexture(Texture2D* texture, int capacity) {
    if (capacity < 0 || !Node::init()) return false;
    if (capacity > 0) {
        _quads = static_cast<TexturedQuad*>(std::calloc(static_cast<size_t>(capacity), sizeof(TexturedQuad)));
        // _capacity is still 0 on this path, so disableParticle() never indexes the null block.
        if (!_quads) return false;
    }
    _capacity = capacity;
    _texture = texture;
    return true;
}

void ParticleBatchNode::disableParticle(int particleIndex) {
    if (particleIndex < 0 || particleIndex >= _capacity) return;
    TexturedQuad& quad = _quads[particleIndex];
    // Only x and y are cleared: four corners on one spot already have no area, and the rest of the
    // quad stays as it was.
    quad.tl.position.x = quad.tl.position.y = 0.0f;
    quad.bl.position.x = quad.bl.position.y = 0.0f;
    quad.tr.position.x = quad.tr.position.y = 0.0f;
    quad.br.position.x = quad.br.position.y = 0.0f;
}

} // namespace gx
