/*
 * Keeps one textured quad per particle slot and hands the used ones to the renderer. Texture
 * coordinates are written for the whole pool when the texture, rectangle or pool changes, while
 * updateQuadWithParticle rewrites only colours and corner positions. The quads live in _quads, or
 * in the batch node's store while the system is batched; setBatchNode moves them between the two,
 * and the code that writes quads picks its target by _batchNode. draw reads _quads alone, so a
 * batched system queues nothing itself.
 */
#include "engine/scene/ParticleSystemQuad.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/scene/Director.h"
#include "engine/math/MathUtil.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/QuadCommand.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/ParticleBatchNode.h"

namespace gx {

namespace {

inline uint8_t toByte(float v) {
    // Truncation as the colour bytes have always been made; the clamp only
    // guards against a colour that drifted past its end by rounding.
    const int i = static_cast<int>(v);
    // The cast drops the fraction, so a channel of 0.5 arrives as 127.5 and becomes 127.
    return static_cast<uint8_t>(std::min(255, std::max(0, i)));
}

} // namespace

ParticleSystemQuad::ParticleSystemQuad() = default;

ParticleSystemQuad::~ParticleSystemQuad() {
    // Both arrays come from calloc or realloc, so they must go back through free; the commands
    // were made with new and belong to this object.
    std::free(_quads);
    std::free(_indices);
    for (QuadCommand* command : _quadCommands) delete command;
}

ParticleSystemQuad* ParticleSystemQuad::create(const std::string& plistFile) {
    auto* system = new (std::nothrow) ParticleSystemQuad();
    // The && keeps the loader from running on a null pointer when the nothrow allocation fails.
    return autoreleasedOrNull(system, system && system->initWithFile(plistFile));
}

ParticleSystemQuad* ParticleSystemQuad::create() {
    auto* system = new (std::nothrow) ParticleSystemQuad();
    return autoreleasedOrNull(system, system && system->init());
}

ParticleSystemQuad* ParticleSystemQuad::createWithTotalParticles(int numberOfParticles) {
    auto* system = new (std::nothrow) ParticleSystemQuad();
    return autoreleasedOrNull(system, system && system->initWithTotalParticles(numberOfParticles));
}

ParticleSystemQuad* ParticleSystemQuad::create(const ValueMap& dictionary) {
    auto* system = new (std::nothrow) ParticleSystemQuad();
    return autoreleasedOrNull(system, system && system->initWithDictionary(dictionary));
}

std::string ParticleSystemQuad::getDescription() const {
    char buffer[96];
    // With 32-bit ints the longest text takes 72 bytes with its terminator, so it fits the buffer;
    // a longer format needs a new count.
    std::snprintf(buffer, sizeof(buffer), "<ParticleSystemQuad | Tag = %d, Total Particles = %d>", _tag,
                  _totalParticles);
    return buffer;
}

// Sizes both arrays from _totalParticles, which must be set beforehand. Old contents are dropped.
// Afterwards either both arrays exist or both are null, and a count of zero succeeds with null
// arrays, so users of _quads have to test it.
bool ParticleSystemQuad::allocMemory() {
    std::free(_quads);
    std::free(_indices);
    _quads = nullptr;
    _indices = nullptr;
    if (_totalParticles <= 0) return true;
    const size_t n = static_cast<size_t>(_totalParticles);
    _quads = static_cast<TexturedQuad*>(std::calloc(n, sizeof(TexturedQuad)));
    _indices = static_cast<uint16_t*>(std::calloc(n * 6, sizeof(uint16_t)));
    if (!_quads || !_indices) {
        std::free(_quads);
        std::free(_indices);
        _quads = nullptr;
        _indices = nullptr;
        return false;
    }
    return true;
}

void ParticleSystemQuad::initIndices() {
    // Kept for the record of the quad layout; the renderer's quad command
    // builds its own indices. 16 bits address the first 16384 quads only.
    fillQuadIndices(_indices, _totalParticles);
}

bool ParticleSystemQuad::initWithTotalParticles(int numberOfParticles) {
    // The base call comes first because allocMemory and initIndices depend on the particle count.
    if (!ParticleSystem::initWithTotalParticles(numberOfParticles)) return false;
    if (!allocMemory()) return false;
    initIndices();
    setGLProgramState(
        GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));
    return true;
}

void ParticleSystemQuad::setTexture(Texture2D* texture) {
    if (!texture) {
        ParticleSystem::setTexture(nullptr);
        return;
    }
    const Size size = texture->getContentSize();
    setTextureWithRect(texture, Rect(0, 0, size.width, size.height));
}

void ParticleSystemQuad::setTextureWithRect(Texture2D* texture, const Rect& rect) {
    // The base setter runs only when the GL texture name differs, but the coordinates are
    // rewritten either way, since the rectangle may have changed on the same texture. The call is
    // qualified because the virtual setTexture would come straight back here and recurse.
    if (!_texture || !texture || texture->getName() != _texture->getName()) ParticleSystem::setTexture(texture);
    initTexCoordsWithRect(rect);
}

void ParticleSystemQuad::initTexCoordsWithRect(const Rect& pointRect) {
    const float scale = Director::getInstance()->getContentScaleFactor();
    // The rectangle is in points and the texture is measured in pixels. With a scale of 2, a
    // rectangle at (16, 0) of 16 by 16 points on a 64 by 64 pixel texture gives left 0.5, right 1,
    // top 0 and bottom 0.5.
    const Rect rect(pointRect.origin.x * scale, pointRect.origin.y * scale, pointRect.size.width * scale,
                    pointRect.size.height * scale);

    float wide = pointRect.size.width;
    float high = pointRect.size.height;
    if (_texture) {
        wide = static_cast<float>(_texture->getPixelsWide());
        high = static_cast<float>(_texture->getPixelsHigh());
    }

    // Texture rows run downwards: the quad's top row samples the rectangle's
    // first row.
    const float left = rect.origin.x / wide;
    const float right = left + rect.size.width / wide;
    const float top = rect.origin.y / high;
    const float bottom = top + rect.size.height / high;

    TexturedQuad* quads = _quads;
    int start = 0;
    int end = _totalParticles;
    if (_batchNode) {
        quads = _batchNode->getQuads();
        start = _atlasIndex;
        // The system owns a run of slots in the shared store, cut off at its capacity: index 100
        // with 50 particles and a capacity of 120 writes slots 100 to 119.
        end = std::min(_atlasIndex + _totalParticles, _batchNode->getCapacity());
    }
    if (!quads) return;
    // Every slot is filled, live or not, because a particle spawned later gets no texture
    // coordinates of its own.
    for (int i = std::max(0, start); i < end; ++i) {
        TexturedQuad& q = quads[i];
        q.bl.texCoords = Tex2F(left, bottom);
        q.br.texCoords = Tex2F(right, bottom);
        q.tl.texCoords = Tex2F(left, top);
        q.tr.texCoords = Tex2F(right, top);
    }
}

void ParticleSystemQuad::updateQuadWithParticle(Particle* particle, const Vec2& newPosition) {
    TexturedQuad* quad = nullptr;
    if (_batchNode) {
        // In a batch the slot is the system's first index plus the particle's own: 100 and 3 give
        // slot 103.
        const int index = _atlasIndex + static_cast<int>(particle->atlasIndex);
        if (index < 0 || index >= _batchNode->getCapacity()) return;
        quad = &_batchNode->getQuads()[index];
    } else {
        // Stand-alone quads are placed by _particleIdx, not by atlasIndex, which packs them at the
        // front where draw expects them.
        if (!_quads || _particleIdx >= _allocatedParticles) return;
        quad = &_quads[_particleIdx];
    }

    const Color4F& c = particle->color;
    Color4B color;
    if (_opacityModifyRGB) {
        // Premultiplied form: colour (1, 0.5, 0) with alpha 0.5 becomes the bytes 127, 63, 0, 127.
        color = Color4B(toByte(c.r * c.a * 255), toByte(c.g * c.a * 255), toByte(c.b * c.a * 255), toByte(c.a * 255));
    } else {
        color = Color4B(toByte(c.r * 255), toByte(c.g * 255), toByte(c.b * 255), toByte(c.a * 255));
    }
    quad->bl.color = color;
    quad->br.color = color;
    quad->tl.color = color;
    quad->tr.color = color;

    const float half = particle->size / 2;
    const float x = newPosition.x;
    const float y = newPosition.y;
    if (particle->rotation != 0.0f) {
        const float a = degreesToRadians(particle->rotation);
        const float cr = std::cos(a);
        // The negated angle makes positive rotation clockwise with y pointing up. At 90 degrees cr
        // is 0 and sr is -1, so the bottom left offset (-1, -1) lands on (-1, 1), the top left.
        const float sr = std::sin(-a);
        auto place = [&](Vec3& out, float dx, float dy) {
            out.x = x + dx * cr - dy * sr;
            out.y = y + dx * sr + dy * cr;
            out.z = 0;
        };
        place(quad->bl.position, -half, -half);
        place(quad->br.position, half, -half);
        place(quad->tl.position, -half, half);
        place(quad->tr.position, half, half);
    } else {
        quad->bl.position = Vec3(x - half, y - half, 0);
        quad->br.position = Vec3(x + half, y - half, 0);
        quad->tl.position = Vec3(x - half, y + half, 0);
        quad->tr.position = Vec3(x + half, y + half, 0);
    }
}

void ParticleSystemQuad::postStep() {
    // The quads go to the renderer straight from memory through the quad
    // command; there is no GL buffer of our own to refresh.
}

void ParticleSystemQuad::setTotalParticles(int tp) {
    if (tp < 0) return;
    // Only growth beyond the allocated pool touches memory. A smaller count just lowers
    // _totalParticles, so going from 150 to 50 and then to 120 reallocates nothing.
    if (tp > _allocatedParticles) {
        const size_t n = static_cast<size_t>(tp);
        auto* particles = static_cast<Particle*>(std::realloc(_particles, n * sizeof(Particle)));
        if (!particles) return;
        // Stored at once, because realloc may have released the old block. If a later step fails,
        // _allocatedParticles still holds the old, smaller size, which the grown block covers.
        _particles = particles;
        // A batched system has no quads of its own.
        TexturedQuad* quads = _quads;
        uint16_t* indices = _indices;
        if (!_batchNode) {
            quads = static_cast<TexturedQuad*>(std::realloc(_quads, n * sizeof(TexturedQuad)));
            if (!quads) return;
            _quads = quads;
            indices = static_cast<uint16_t*>(std::realloc(_indices, n * 6 * sizeof(uint16_t)));
            if (!indices) return;
            _indices = indices;
        }

        // realloc leaves the added bytes undefined, so the whole pool is cleared. That also wipes
        // live particles, atlas indices and texture coordinates, which is why the counters are
        // zeroed and the rest is rebuilt below.
        std::memset(static_cast<void*>(_particles), 0, n * sizeof(Particle));
        if (!_batchNode) {
            std::memset(static_cast<void*>(_quads), 0, n * sizeof(TexturedQuad));
            std::memset(_indices, 0, n * 6 * sizeof(uint16_t));
        }
        _allocatedParticles = tp;
        _totalParticles = tp;
        _particleCount = 0;
        _particleIdx = 0;

        if (_batchNode) {
            for (int i = 0; i < tp; ++i) _particles[i].atlasIndex = static_cast<unsigned>(i);
        } else {
            initIndices();
        }
        if (_texture) {
            const Size size = _texture->getContentSize();
            initTexCoordsWithRect(Rect(0, 0, size.width, size.height));
        }
    } else {
        _totalParticles = tp;
    }

    // Sets the rate that fills the pool in one mean lifetime: 150 particles living 3 seconds give
    // 50 per second. This replaces any rate set earlier.
    _emissionRate = static_cast<float>(_totalParticles) / _life;
    resetSystem();
}

void ParticleSystemQuad::setBatchNode(ParticleBatchNode* batchNode) {
    if (_batchNode == batchNode) return;
    // Remembered before the base call, since leaving a batch still needs the old node's quads and
    // texture.
    ParticleBatchNode* oldBatch = _batchNode;
    ParticleSystem::setBatchNode(batchNode);

    if (batchNode && !oldBatch) {
        // Stand-alone to batched: the quads move into the batch's store.
        if (_quads) {
            // Copies no more than the batch can hold from _atlasIndex on; a negative result counts
            // as no room.
            const int room = std::max(0, std::min(_totalParticles, batchNode->getCapacity() - _atlasIndex));
            if (_atlasIndex >= 0 && room > 0)
                std::memcpy(batchNode->getQuads() + _atlasIndex, _quads,
                            static_cast<size_t>(room) * sizeof(TexturedQuad));
        }
        std::free(_quads);
        std::free(_indices);
        _quads = nullptr;
        _indices = nullptr;
    } else if (!batchNode && oldBatch) {
        // Leaving a batch: own quads again, with the batch's texture.
        if (!allocMemory()) return;
        if (_quads && oldBatch->getQuads()) {
            const int room = std::max(0, std::min(_totalParticles, oldBatch->getCapacity() - _atlasIndex));
            if (_atlasIndex >= 0 && room > 0)
                std::memcpy(_quads, oldBatch->getQuads() + _atlasIndex,
                            static_cast<size_t>(room) * sizeof(TexturedQuad));
        }
        initIndices();
        // Has to follow allocMemory, because it writes texture coordinates into the new _quads.
        // They are reset to the whole texture, replacing the copied ones.
        setTexture(oldBatch->getTexture());
    }
}

void ParticleSystemQuad::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    // A system without a texture has nothing meaningful to sample; it keeps
    // simulating but draws nothing.
    if (_particleIdx <= 0 || !_texture || !_quads || !renderer) return;
    // The renderer takes at most one batch of quads per command: a bigger
    // system is handed over in runs that each fit.
    constexpr int kRun = Renderer::VBO_SIZE / 4;
    // Rounds up, so a partial run gets a command too: if kRun were 1000, 2500 quads would make 3
    // runs of 1000, 1000 and 500.
    const int runs = (_particleIdx + kRun - 1) / kRun;
    // Each run needs its own command, as the renderer is given a pointer and reusing one would
    // overwrite the run before it. Commands are kept for later frames.
    while (static_cast<int>(_quadCommands.size()) < runs) {
        auto* command = new (std::nothrow) QuadCommand();
        // Nothing has been queued yet at this point, so a failed allocation skips the whole system
        // for this frame instead of drawing part of it.
        if (!command) return;
        _quadCommands.push_back(command);
    }
    for (int r = 0; r < runs; ++r) {
        const int first = r * kRun;
        const int count = std::min(kRun, _particleIdx - first);
        _quadCommands[static_cast<size_t>(r)]->init(_globalZOrder, _texture->getName(), getGLProgramState(), _blendFunc,
                                                    _quads + first, count, transform, flags);
        renderer->addCommand(_quadCommands[static_cast<size_t>(r)]);
    }
}

} // namespace gx
