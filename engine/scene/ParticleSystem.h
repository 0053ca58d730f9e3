#pragma once

#include "engine/base/RefPtr.h"

#include <string>

#include "engine/base/Types.h"
#include "engine/base/Value.h"
#include "engine/scene/Node.h"
#include "engine/scene/TextureProtocol.h"

namespace gx {

class Texture2D;
class ParticleBatchNode;

// One slot of a particle system's pool (104 bytes).
struct Particle {
    Vec2 pos;      // relative to the emitter
    Vec2 startPos; // emitter position at spawn, in the position type's frame
    Color4F color;
    Color4F deltaColor; // per second
    float size = 0.f;
    float deltaSize = 0.f;
    float rotation = 0.f;
    float deltaRotation = 0.f;
    float timeToLive = 0.f;
    unsigned int atlasIndex = 0;

    // Gravity mode.
    struct {
        Vec2 dir;
        float radialAccel;
        float tangentialAccel;
    } modeA;

    // Radius mode.
    struct {
        float angle;
        float degreesPerSecond; // radians per second, despite the name
        float radius;
        float deltaRadius;
    } modeB;
};

// An emitter node: a fixed pool of particles spawned at an emission rate with
// randomised start values and moved either by gravity and accelerations or on
// circles around the emitter. This class simulates; ParticleSystemQuad draws.
// Random numbers come from the C library's rand(), so srand() makes a run
// repeatable.
class ParticleSystem : public Node, public TextureProtocol {
public:
    enum class Mode { GRAVITY = 0, RADIUS = 1 };

    // Which frame of reference live particles keep when the emitter moves.
    enum class PositionType {
        FREE = 0,     // particles stay where they were emitted, in world space
        RELATIVE = 1, // particles follow the emitter's parent
        GROUPED = 2,  // particles follow the emitter itself
    };

    static constexpr float DURATION_INFINITY = -1.f;
    static constexpr float START_SIZE_EQUAL_TO_END_SIZE = -1.f;
    static constexpr float START_RADIUS_EQUAL_TO_END_RADIUS = -1.f;

    ~ParticleSystem() override;

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void setOpacityModifyRGB(bool value) override;
    bool isOpacityModifyRGB() const override;
    [[nodiscard]] bool init() override; // 150 particles

    // ---- operations added by particle systems, in slot order ------------
    virtual void updateQuadWithParticle(Particle* particle, const Vec2& newPosition);
    virtual void postStep();
    virtual void updateWithNoTime();
    virtual bool isAutoRemoveOnFinish() const;
    virtual void setAutoRemoveOnFinish(bool value);

    virtual const Vec2& getGravity();
    virtual void setGravity(const Vec2& gravity);
    virtual float getSpeed() const;
    virtual void setSpeed(float speed);
    virtual float getSpeedVar() const;
    virtual void setSpeedVar(float speedVar);
    virtual float getTangentialAccel() const;
    virtual void setTangentialAccel(float t);
    virtual float getTangentialAccelVar() const;
    virtual void setTangentialAccelVar(float t);
    virtual float getRadialAccel() const;
    virtual void setRadialAccel(float t);
    virtual float getRadialAccelVar() const;
    virtual void setRadialAccelVar(float t);
    virtual bool getRotationIsDir() const;
    virtual void setRotationIsDir(bool t);
    virtual float getStartRadius() const;
    virtual void setStartRadius(float startRadius);
    virtual float getStartRadiusVar() const;
    virtual void setStartRadiusVar(float startRadiusVar);
    virtual float getEndRadius() const;
    virtual void setEndRadius(float endRadius);
    virtual float getEndRadiusVar() const;
    virtual void setEndRadiusVar(float endRadiusVar);
    virtual float getRotatePerSecond() const;
    virtual void setRotatePerSecond(float degrees);
    virtual float getRotatePerSecondVar() const;
    virtual void setRotatePerSecondVar(float degrees);

    virtual bool isActive() const;
    virtual bool isBlendAdditive() const;
    virtual void setBlendAdditive(bool value);
    virtual ParticleBatchNode* getBatchNode() const;
    virtual void setBatchNode(ParticleBatchNode* batchNode);
    virtual int getTotalParticles() const;
    virtual void setTotalParticles(int totalParticles);
    Texture2D* getTexture() const override;
    void setTexture(Texture2D* texture) override;
    void setBlendFunc(const BlendFunc& blendFunc) override;
    const BlendFunc& getBlendFunc() const override;
    [[nodiscard]] virtual bool initWithTotalParticles(int numberOfParticles);
    virtual void updateBlendFunc();

    // ---- loading ---------------------------------------------------------
    // Loads a particle property list by name (resolved through the file
    // utilities). False for a file that is missing or reads as no property
    // list (reported as a missing file), besides initWithDictionary's cases.
    [[nodiscard]] bool initWithFile(const std::string& plistFile);
    // Applies a particle property list; dirname is prepended to a texture
    // file name as described in the .cpp. False when the pool cannot be
    // allocated, the emitter type is unknown or embedded image data is bad.
    [[nodiscard]] bool initWithDictionary(const ValueMap& dictionary, const std::string& dirname);
    [[nodiscard]] bool initWithDictionary(const ValueMap& dictionary);

    // ---- running -------------------------------------------------------
    bool addParticle();
    void initParticle(Particle* particle);
    // Restarts emission and kills the live particles (on the next update).
    void resetSystem();
    void stopSystem();
    bool isFull() const;

    // ---- plain properties ---------------------------------------------------
    const std::string& getPlistFile() const { return _plistFile; }
    const std::string& getConfigName() const { return _configName; }
    int getParticleCount() const { return _particleCount; }
    // Particles processed by the last update: the number of quads to draw.
    int getParticleIndex() const { return _particleIdx; }
    int getAllocatedParticles() const { return _allocatedParticles; }
    int getAtlasIndex() const { return _atlasIndex; }
    void setAtlasIndex(int index) { _atlasIndex = index; }
    float getElapsed() const { return _elapsed; }
    float getDuration() const { return _duration; }
    void setDuration(float duration) { _duration = duration; }
    const Vec2& getSourcePosition() const { return _sourcePosition; }
    void setSourcePosition(const Vec2& pos) { _sourcePosition = pos; }
    const Vec2& getPosVar() const { return _posVar; }
    void setPosVar(const Vec2& pos) { _posVar = pos; }
    float getLife() const { return _life; }
    void setLife(float life) { _life = life; }
    float getLifeVar() const { return _lifeVar; }
    void setLifeVar(float lifeVar) { _lifeVar = lifeVar; }
    float getAngle() const { return _angle; }
    void setAngle(float angle) { _angle = angle; }
    float getAngleVar() const { return _angleVar; }
    void setAngleVar(float angleVar) { _angleVar = angleVar; }
    Mode getEmitterMode() const { return _emitterMode; }
    void setEmitterMode(Mode mode) { _emitterMode = mode; }
    float getStartSize() const { return _startSize; }
    void setStartSize(float size) { _startSize = size; }
    float getStartSizeVar() const { return _startSizeVar; }
    void setStartSizeVar(float size) { _startSizeVar = size; }
    float getEndSize() const { return _endSize; }
    void setEndSize(float size) { _endSize = size; }
    float getEndSizeVar() const { return _endSizeVar; }
    void setEndSizeVar(float size) { _endSizeVar = size; }
    const Color4F& getStartColor() const { return _startColor; }
    void setStartColor(const Color4F& color) { _startColor = color; }
    const Color4F& getStartColorVar() const { return _startColorVar; }
    void setStartColorVar(const Color4F& color) { _startColorVar = color; }
    const Color4F& getEndColor() const { return _endColor; }
    void setEndColor(const Color4F& color) { _endColor = color; }
    const Color4F& getEndColorVar() const { return _endColorVar; }
    void setEndColorVar(const Color4F& color) { _endColorVar = color; }
    float getStartSpin() const { return _startSpin; }
    void setStartSpin(float spin) { _startSpin = spin; }
    float getStartSpinVar() const { return _startSpinVar; }
    void setStartSpinVar(float spin) { _startSpinVar = spin; }
    float getEndSpin() const { return _endSpin; }
    void setEndSpin(float spin) { _endSpin = spin; }
    float getEndSpinVar() const { return _endSpinVar; }
    void setEndSpinVar(float spin) { _endSpinVar = spin; }
    float getEmissionRate() const { return _emissionRate; }
    void setEmissionRate(float rate) { _emissionRate = rate; }
    PositionType getPositionType() const { return _positionType; }
    void setPositionType(PositionType type) { _positionType = type; }
    int getYCoordFlipped() const { return _yCoordFlipped; }
    void setYCoordFlipped(int flipped) { _yCoordFlipped = flipped; }
    // The pool; its first getParticleCount() slots are alive.
    const Particle* getParticles() const { return _particles; }

protected:
    ParticleSystem();

    // Removes the system from its parent once the current update (and the
    // scheduler walk that runs it) is over; see update().
    void scheduleDeferredRemoval();

    bool _isAutoRemoveOnFinish = false;
    std::string _plistFile;
    float _elapsed = 0.f;

    struct {
        Vec2 gravity;
        float speed;
        float speedVar;
        float tangentialAccel;
        float tangentialAccelVar;
        float radialAccel;
        float radialAccelVar;
        bool rotationIsDir;
    } _modeA{};

    struct {
        float startRadius;
        float startRadiusVar;
        float endRadius;
        float endRadiusVar;
        float rotatePerSecond;
        float rotatePerSecondVar;
    } _modeB{};

    Particle* _particles = nullptr;
    std::string _configName;
    float _emitCounter = 0.f;
    int _particleIdx = 0;
    ParticleBatchNode* _batchNode = nullptr;
    int _atlasIndex = 0;
    int _allocatedParticles = 0;
    bool _isActive = true;
    int _particleCount = 0;
    float _duration = 0.f;
    Vec2 _sourcePosition;
    Vec2 _posVar;
    float _life = 0.f;
    float _lifeVar = 0.f;
    float _angle = 0.f;
    float _angleVar = 0.f;
    Mode _emitterMode = Mode::GRAVITY;
    float _startSize = 0.f;
    float _startSizeVar = 0.f;
    float _endSize = 0.f;
    float _endSizeVar = 0.f;
    Color4F _startColor{0.f, 0.f, 0.f, 0.f};
    Color4F _startColorVar{0.f, 0.f, 0.f, 0.f};
    Color4F _endColor{0.f, 0.f, 0.f, 0.f};
    Color4F _endColorVar{0.f, 0.f, 0.f, 0.f};
    float _startSpin = 0.f;
    float _startSpinVar = 0.f;
    float _endSpin = 0.f;
    float _endSpinVar = 0.f;
    float _emissionRate = 0.f;
    int _totalParticles = 0;
    RefPtr<Texture2D> _texture;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    bool _opacityModifyRGB = false;
    int _yCoordFlipped = 1;
    PositionType _positionType = PositionType::FREE;

    // Set while a deferred removal waits, so it is queued once.
    bool _removalPending = false;
};

static_assert(sizeof(Particle) == 104, "one pool slot");

} // namespace gx
