#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/ParticleSystem.h"

namespace gx {

class QuadCommand;

// The particle system the game uses: one textured quad per pool slot,
// rewritten for every live particle after each step, all drawn by one quad
// command.
class ParticleSystemQuad : public ParticleSystem {
public:
    // Loads a particle property list; nullptr when it fails to load (a missing
    // file included: never add the result unchecked).
    [[nodiscard]] static ParticleSystemQuad* create(const std::string& plistFile);
    // An empty system of 150 particles to be set up by code.
    [[nodiscard]] static ParticleSystemQuad* create();
    [[nodiscard]] static ParticleSystemQuad* createWithTotalParticles(int numberOfParticles);
    // A system set up from a property-list map already in memory.
    [[nodiscard]] static ParticleSystemQuad* create(const ValueMap& dictionary);

    ~ParticleSystemQuad() override;

    std::string getDescription() const override;

    [[nodiscard]] bool initWithTotalParticles(int numberOfParticles) override;
    void updateQuadWithParticle(Particle* particle, const Vec2& newPosition) override;
    void postStep() override;
    void setTotalParticles(int totalParticles) override;
    void setBatchNode(ParticleBatchNode* batchNode) override;
    void setTexture(Texture2D* texture) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    using Node::draw;

    // Uses a rectangle (in points) of the texture for every particle.
    void setTextureWithRect(Texture2D* texture, const Rect& rect);
    void initTexCoordsWithRect(const Rect& rect);

    // One quad per pool slot, in pool order (null while batched).
    const TexturedQuad* getQuads() const { return _quads; }
    // Six indices per pool slot (null while batched).
    const uint16_t* getIndices() const { return _indices; }

protected:
    ParticleSystemQuad();

    bool allocMemory();
    void initIndices();

    TexturedQuad* _quads = nullptr;
    uint16_t* _indices = nullptr;
    // One command per run of quads that fits the renderer's quad batch; made
    // on first use.
    std::vector<QuadCommand*> _quadCommands;
};

} // namespace gx
