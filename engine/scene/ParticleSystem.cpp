/*
 * Simulates a fixed pool of particles: loads an emitter's settings from a property list, gives
 * birth to particles at a steady rate, and moves, recolours and retires them on each update. The
 * live particles fill the front of the pool, from 0 up to _particleCount, and a dead one is
 * overwritten by the last live one. Random variation is drawn once, at birth, in initParticle();
 * update() then only adds per-second deltas. Each step ends in the hooks updateQuadWithParticle()
 * and postStep(). When the system is bound to a batch node, every particle also owns a quad number
 * that must stay unique.
 */
#include "engine/scene/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

#include "engine/scene/Director.h"
#include "engine/math/MathUtil.h"
#include "engine/base/ResourceReport.h"
#include "engine/base/Scheduler.h"
#include "engine/files/Base64.h"
#include "engine/files/FileUtils.h"
#include "engine/files/ZipUtils.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/renderer/Image.h"
#include "engine/scene/ParticleBatchNode.h"

namespace gx {

namespace {

// A random number from -1 to 1 from the C library's generator (which the game
// seeds), computed in single precision.
inline float randomMinus1To1() {
    // Dividing by 2^31 maps the integer to the range 0 to 1 before it is stretched and shifted:
    // 1073741824 gives 2 * 0.5 - 1 = 0.
    return 2.0f * (static_cast<float>(std::rand()) / 2147483648.0f) - 1.0f;
}

// Draws one random number per call and returns value plus or minus at most the variance: 10 with
// variance 3 lands between 7 and 13. Since the draws share one sequence, reordering calls changes
// the result for a given seed.
inline float varied(float value, float variance) {
    return value + variance * randomMinus1To1();
}

inline float clamp01(float v) {
    return std::min(1.0f, std::max(0.0f, v));
}

// The texture name a property list's "textureFileName" stands for, given the
// folder (with its trailing "/") of the property list's name as passed in.
std::string resolveTextureName(const std::string& dirname, std::string textureName) {
    const size_t slash = textureName.rfind('/');
    if (slash != std::string::npos) {
        const std::string textureDir = textureName.substr(0, slash + 1);
        // Only the last part of the name survives a move to the list's folder: with dirname "fx/",
        // "img/star.png" becomes "fx/star.png", while "fx/star.png" is left alone. With no dirname
        // the name keeps its own folder.
        if (!dirname.empty() && textureDir != dirname) textureName = dirname + textureName.substr(slash + 1);
    } else if (!dirname.empty() && !textureName.empty()) {
        textureName = dirname + textureName;
    }
    return textureName;
}

const Value& lookup(const ValueMap& map, const char* key) {
    // One static null Value answers for a missing key, so the returned reference outlives the
    // call. For a key that is found, the reference points into the map and lives only as long as
    // that entry.
    static const Value kNull;
    auto it = map.find(key);
    return it == map.end() ? kNull : it->second;
}

float readFloat(const ValueMap& map, const char* key) {
    return lookup(map, key).asFloat();
}
int readInt(const ValueMap& map, const char* key) {
    return lookup(map, key).asInt();
}

} // namespace

ParticleSystem::ParticleSystem() = default;

ParticleSystem::~ParticleSystem() {
    // The pool comes from calloc(), so it has to go back through free(); a null pointer from an
    // empty pool is fine here.
    std::free(_particles);
    _particles = nullptr;
}

bool ParticleSystem::init() {
    return initWithTotalParticles(150);
}

bool ParticleSystem::initWithTotalParticles(int numberOfParticles) {
    // A negative size is no pool at all; refuse it rather than wrap around.
    if (numberOfParticles < 0) return false;
    // The pool size is kept twice: _totalParticles is the limit that emission checks,
    // _allocatedParticles the number of slots that really exist.
    _totalParticles = numberOfParticles;

    // A second init on the same object drops the earlier pool first, so it does not leak. A size
    // of 0 is accepted and leaves the pointer null.
    std::free(_particles);
    _particles = nullptr;
    if (numberOfParticles > 0) {
        _particles = static_cast<Particle*>(std::calloc(static_cast<size_t>(numberOfParticles), sizeof(Particle)));
        if (!_particles) {
            _totalParticles = 0;
            _allocatedParticles = 0;
            return false;
        }
    }
    _allocatedParticles = numberOfParticles;
    _particleCount = 0;
    _particleIdx = 0;

    if (_batchNode) {
        // Number the quads 0, 1, 2 and so on. initParticle() does not touch atlasIndex, so a slot
        // keeps its number until update() swaps particles around; setBatchNode() does the same
        // numbering for a node bound later.
        for (int i = 0; i < _totalParticles; ++i) _particles[i].atlasIndex = static_cast<unsigned>(i);
    }

    // These defaults overwrite earlier settings, so a caller must apply its own blend function,
    // position type and mode after this method, as initWithDictionary() does.
    _isActive = true;
    _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    _positionType = PositionType::FREE;
    _emitterMode = Mode::GRAVITY;
    _isAutoRemoveOnFinish = false;
    return true;
}

bool ParticleSystem::initWithFile(const std::string& plistFile) {
    FileUtils* files = FileUtils::getInstance();
    _plistFile = files->fullPathForFilename(plistFile);
    ValueMap dict = files->getValueMapFromFile(_plistFile);
    // A list that resolves nowhere or reads as nothing is no emitter: the
    // factory answers null instead of an empty system that looks loaded.
    if (dict.empty()) {
        // A file that exists but yields an empty map fails without a report; only a resolved path
        // with no file behind it is reported.
        if (!_plistFile.empty() && !files->isFileExist(_plistFile))
            ResourceReport::reportMissing(ResourceKind::File, plistFile);
        return false;
    }

    // The folder keeps its trailing slash: "fx/fire.plist" gives "fx/", and "fire.plist" gives an
    // empty string, which leaves texture names unchanged.
    const size_t slash = plistFile.rfind('/');
    const std::string dirname = slash == std::string::npos ? std::string() : plistFile.substr(0, slash + 1);
    return initWithDictionary(dict, dirname);
}

bool ParticleSystem::initWithDictionary(const ValueMap& dictionary) {
    return initWithDictionary(dictionary, "");
}

bool ParticleSystem::initWithDictionary(const ValueMap& dict, const std::string& dirname) {
    const int maxParticles = readInt(dict, "maxParticles");
    // This has to come first, because it resets the blend function and the mode that are filled in
    // below. The position type is not read from the list, so it stays FREE.
    if (!initWithTotalParticles(maxParticles)) return false;

    // Whether this name is empty decides how several numbers below are read, so it must be set
    // before them.
    _configName = lookup(dict, "configName").asString();

    _angle = readFloat(dict, "angle");
    _angleVar = readFloat(dict, "angleVariance");
    _duration = readFloat(dict, "duration");

    // Files written by the newer editor (they carry a configuration name)
    // store the source factor as a real.
    if (!_configName.empty())
        _blendFunc.src = static_cast<uint32_t>(readFloat(dict, "blendFuncSource"));
    else
        _blendFunc.src = static_cast<uint32_t>(readInt(dict, "blendFuncSource"));
    _blendFunc.dst = static_cast<uint32_t>(readInt(dict, "blendFuncDestination"));

    _startColor = Color4F(readFloat(dict, "startColorRed"), readFloat(dict, "startColorGreen"),
                          readFloat(dict, "startColorBlue"), readFloat(dict, "startColorAlpha"));
    _startColorVar = Color4F(readFloat(dict, "startColorVarianceRed"), readFloat(dict, "startColorVarianceGreen"),
                             readFloat(dict, "startColorVarianceBlue"), readFloat(dict, "startColorVarianceAlpha"));
    _endColor = Color4F(readFloat(dict, "finishColorRed"), readFloat(dict, "finishColorGreen"),
                        readFloat(dict, "finishColorBlue"), readFloat(dict, "finishColorAlpha"));
    _endColorVar = Color4F(readFloat(dict, "finishColorVarianceRed"), readFloat(dict, "finishColorVarianceGreen"),
                           readFloat(dict, "finishColorVarianceBlue"), readFloat(dict, "finishColorVarianceAlpha"));

    _startSize = readFloat(dict, "startParticleSize");
    _startSizeVar = readFloat(dict, "startParticleSizeVariance");
    _endSize = readFloat(dict, "finishParticleSize");
    _endSizeVar = readFloat(dict, "finishParticleSizeVariance");

    // The source position places the node; particles spawn around its origin.
    setPosition(Vec2(readFloat(dict, "sourcePositionx"), readFloat(dict, "sourcePositiony")));
    _posVar = Vec2(readFloat(dict, "sourcePositionVariancex"), readFloat(dict, "sourcePositionVariancey"));

    _startSpin = readFloat(dict, "rotationStart");
    _startSpinVar = readFloat(dict, "rotationStartVariance");
    _endSpin = readFloat(dict, "rotationEnd");
    _endSpinVar = readFloat(dict, "rotationEndVariance");

    // Type 0 is gravity mode and type 1 is radius mode. Another value fails the load, although the
    // fields above have been set by then.
    const int emitterType = readInt(dict, "emitterType");
    if (emitterType == 0) {
        _emitterMode = Mode::GRAVITY;
        _modeA.gravity = Vec2(readFloat(dict, "gravityx"), readFloat(dict, "gravityy"));
        _modeA.speed = readFloat(dict, "speed");
        _modeA.speedVar = readFloat(dict, "speedVariance");
        _modeA.radialAccel = readFloat(dict, "radialAcceleration");
        _modeA.radialAccelVar = readFloat(dict, "radialAccelVariance");
        _modeA.tangentialAccel = readFloat(dict, "tangentialAcceleration");
        _modeA.tangentialAccelVar = readFloat(dict, "tangentialAccelVariance");
        _modeA.rotationIsDir = lookup(dict, "rotationIsDir").asBool();
    } else if (emitterType == 1) {
        _emitterMode = Mode::RADIUS;
        // The newer editor writes these three as whole numbers.
        const bool integral = !_configName.empty();
        auto number = [&](const char* key) {
            return integral ? static_cast<float>(readInt(dict, key)) : readFloat(dict, key);
        };
        // The radius runs from maxRadius at birth to minRadius at death, so with the usual larger
        // maximum the particles travel inwards.
        _modeB.startRadius = number("maxRadius");
        _modeB.startRadiusVar = readFloat(dict, "maxRadiusVariance");
        _modeB.endRadius = number("minRadius");
        _modeB.endRadiusVar = readFloat(dict, "minRadiusVariance");
        _modeB.rotatePerSecond = number("rotatePerSecond");
        _modeB.rotatePerSecondVar = readFloat(dict, "rotatePerSecondVariance");
    } else {
        return false;
    }

    _life = readFloat(dict, "particleLifespan");
    _lifeVar = readFloat(dict, "particleLifespanVariance");
    // At this rate births balance deaths when the pool is full: 100 particles that live 2 seconds
    // give 50 births per second.
    _emissionRate = static_cast<float>(_totalParticles) / _life;

    // A system already bound to a batch node loads no texture of its own, and the remaining keys
    // are not read for it.
    if (_batchNode) return true;

    // Clear the flag before the texture is set: setTexture() goes through updateBlendFunc(), which
    // may turn it on again.
    _opacityModifyRGB = false;

    const std::string textureName = resolveTextureName(dirname, lookup(dict, "textureFileName").asString());
    Texture2D* texture = nullptr;
    TextureCache* cache = Director::getInstance()->getTextureCache();
    if (!textureName.empty() && cache) {
        FileUtils* files = FileUtils::getInstance();
        // The old setting is remembered and put back, rather than forced to true, so a caller that
        // had switched notification off keeps it off.
        const bool notify = files->isPopupNotify();
        files->setPopupNotify(false);
        texture = cache->addImage(textureName);
        files->setPopupNotify(notify);
    }
    if (texture) {
        setTexture(texture);
    } else {
        const std::string imageData = lookup(dict, "textureImageData").asString();
        // The lookup above was quiet because embedded data may stand in; with
        // none, the texture is missing (the system simulates but shows nothing).
        if (imageData.empty() && !textureName.empty() && cache)
            ResourceReport::reportMissing(ResourceKind::File, textureName);
        if (!imageData.empty()) {
            unsigned char* decoded = nullptr;
            // The embedded image is unwrapped in two layers, Base64 first and compression second.
            // Each buffer is freed as soon as the next stage has used it, on the failure paths
            // too.
            const int decodedLength = base64Decode(reinterpret_cast<const unsigned char*>(imageData.data()),
                                                   static_cast<unsigned>(imageData.size()), &decoded);
            if (!decoded || decodedLength <= 0) {
                std::free(decoded);
                return false;
            }
            unsigned char* inflated = nullptr;
            const ssize_t inflatedLength = ZipUtils::inflateMemory(decoded, decodedLength, &inflated);
            std::free(decoded);
            if (!inflated || inflatedLength <= 0) {
                std::free(inflated);
                return false;
            }
            Image* image = new (std::nothrow) Image();
            const bool ok = image && image->initWithImageData(inflated, inflatedLength);
            std::free(inflated);
            if (!ok) {
                if (image) image->release();
                return false;
            }
            if (cache) {
                // The cache name joins the list's path and the texture name, so two files whose
                // embedded images share a texture name still get separate names.
                Texture2D* embedded = cache->addImage(image, _plistFile + textureName);
                if (embedded) setTexture(embedded);
            }
            // Gives up the reference held since new; the image is not needed by this method any
            // more.
            image->release();
        }
    }

    const Value& flipped = lookup(dict, "yCoordFlipped");
    // A missing key counts as 1, which makes the multiplications by this factor in update() have
    // no effect.
    _yCoordFlipped = flipped.isNull() ? 1 : flipped.asInt();
    return true;
}

bool ParticleSystem::addParticle() {
    if (isFull()) return false;
    // The first slot behind the live particles is filled before the count grows to include it.
    // Whatever atlasIndex that slot holds becomes the new particle's quad number.
    initParticle(&_particles[_particleCount]);
    ++_particleCount;
    return true;
}

void ParticleSystem::initParticle(Particle* particle) {
    // A negative draw is cut to 0. The deltas divided by it below are then infinite or not a
    // number, but update() retires such a particle before it reads them.
    particle->timeToLive = std::max(0.0f, varied(_life, _lifeVar));

    particle->pos.x = varied(_sourcePosition.x, _posVar.x);
    particle->pos.y = varied(_sourcePosition.y, _posVar.y);

    // Both ends are clamped to 0 to 1, so the straight path between them stays in that range as
    // well.
    Color4F start;
    start.r = clamp01(varied(_startColor.r, _startColorVar.r));
    start.g = clamp01(varied(_startColor.g, _startColorVar.g));
    start.b = clamp01(varied(_startColor.b, _startColorVar.b));
    start.a = clamp01(varied(_startColor.a, _startColorVar.a));
    Color4F end;
    end.r = clamp01(varied(_endColor.r, _endColorVar.r));
    end.g = clamp01(varied(_endColor.g, _endColorVar.g));
    end.b = clamp01(varied(_endColor.b, _endColorVar.b));
    end.a = clamp01(varied(_endColor.a, _endColorVar.a));

    const float ttl = particle->timeToLive;
    particle->color = start;
    // Deltas are per second: a channel going from 0.2 to 1.0 over 2 seconds gets 0.4, which
    // update() scales by dt.
    particle->deltaColor.r = (end.r - start.r) / ttl;
    particle->deltaColor.g = (end.g - start.g) / ttl;
    particle->deltaColor.b = (end.b - start.b) / ttl;
    particle->deltaColor.a = (end.a - start.a) / ttl;

    const float startSize = std::max(0.0f, varied(_startSize, _startSizeVar));
    particle->size = startSize;
    // The marker is compared with the setting itself, before variance is applied, and means that
    // the size drawn at birth is kept for life.
    if (_endSize == START_SIZE_EQUAL_TO_END_SIZE) {
        particle->deltaSize = 0;
    } else {
        const float endSize = std::max(0.0f, varied(_endSize, _endSizeVar));
        particle->deltaSize = (endSize - startSize) / ttl;
    }

    const float startAngle = varied(_startSpin, _startSpinVar);
    const float endAngle = varied(_endSpin, _endSpinVar);
    particle->rotation = startAngle;
    particle->deltaRotation = (endAngle - startAngle) / ttl;

    // Remember where the emitter stood at birth, so that update() can take its later movement out
    // again. FREE stores the world position and RELATIVE the position within the parent; the
    // remaining type needs neither, as its particles move with the node.
    if (_positionType == PositionType::FREE)
        particle->startPos = convertToWorldSpace(Vec2::ZERO);
    else if (_positionType == PositionType::RELATIVE)
        particle->startPos = _position;

    const float a = degreesToRadians(varied(_angle, _angleVar));

    if (_emitterMode == Mode::GRAVITY) {
        const float s = varied(_modeA.speed, _modeA.speedVar);
        // Speed and angle are merged into a velocity vector: angle 90 degrees with speed 50 gives
        // about (0, 50).
        particle->modeA.dir = Vec2(std::cos(a) * s, std::sin(a) * s);
        particle->modeA.radialAccel = varied(_modeA.radialAccel, _modeA.radialAccelVar);
        particle->modeA.tangentialAccel = varied(_modeA.tangentialAccel, _modeA.tangentialAccelVar);
        // This replaces the start spin drawn above, but deltaRotation still applies. The angle is
        // negated: a direction of (0, 1) gives -90 degrees.
        if (_modeA.rotationIsDir)
            particle->rotation = radiansToDegrees(-std::atan2(particle->modeA.dir.y, particle->modeA.dir.x));
    } else {
        const float startRadius = varied(_modeB.startRadius, _modeB.startRadiusVar);
        // The end radius is drawn even if the marker below discards it, so the number of random
        // draws does not depend on that setting.
        const float endRadius = varied(_modeB.endRadius, _modeB.endRadiusVar);
        particle->modeB.radius = startRadius;
        particle->modeB.deltaRadius =
            _modeB.endRadius == START_RADIUS_EQUAL_TO_END_RADIUS ? 0.0f : (endRadius - startRadius) / ttl;
        particle->modeB.angle = a;
        // In spite of its name the field holds radians per second, because update() adds it to an
        // angle in radians: a setting of 180 is stored as about 3.14.
        particle->modeB.degreesPerSecond = degreesToRadians(varied(_modeB.rotatePerSecond, _modeB.rotatePerSecondVar));
    }
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    // Updates run only between onEnter() and onExit(), so particles of a system outside the
    // running scene stand still.
    scheduleUpdateWithPriority(1);
}

void ParticleSystem::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

// Ends emission only. update() keeps moving the living particles until their time runs out, and
// the cleared counter leaves no births owed if emission starts again.
void ParticleSystem::stopSystem() {
    _isActive = false;
    _elapsed = _duration;
    _emitCounter = 0;
}

void ParticleSystem::resetSystem() {
    _isActive = true;
    _elapsed = 0;
    // The particles are only marked as expired. The next update() retires them through its usual
    // path, which also hides batched quads and hands back their numbers; setting the count to 0
    // here would leave those quads visible.
    for (int i = 0; i < _particleCount; ++i) _particles[i].timeToLive = 0;
}

// A pool of size 0 counts as full, so addParticle() never reaches its null pointer.
bool ParticleSystem::isFull() const {
    return _particleCount == _totalParticles;
}

// Emits first, then walks the live particles, so one born in this call is also aged and moved by
// the whole dt. While the system is inactive, or its rate is 0, elapsed time stands still too.
void ParticleSystem::update(float dt) {
    if (_isActive && _emissionRate != 0.0f) {
        const float rate = 1.0f / _emissionRate;
        // Time is collected only while there is room, otherwise a full pool would save up births
        // and release them in one burst. With 0.02 seconds per particle and dt 0.05, two are born
        // and 0.01 is carried over.
        if (_particleCount < _totalParticles) _emitCounter += dt;
        while (_particleCount < _totalParticles && _emitCounter > rate) {
            addParticle();
            _emitCounter -= rate;
        }
        _elapsed += dt;
        // The marker for endless emission must be ruled out before the comparison, or it would be
        // taken as a real duration.
        if (_duration != DURATION_INFINITY && _duration < _elapsed) stopSystem();
    }

    _particleIdx = 0;

    Vec2 currentPosition = Vec2::ZERO;
    if (_positionType == PositionType::FREE)
        currentPosition = convertToWorldSpace(Vec2::ZERO);
    else if (_positionType == PositionType::RELATIVE)
        currentPosition = _position;

    // The matrix is fetched once, since the node does not move during the walk.
    const Mat4 worldToNode = getWorldToNodeTransform();
    const float flip = static_cast<float>(_yCoordFlipped);

    while (_particleIdx < _particleCount) {
        Particle* p = &_particles[_particleIdx];
        p->timeToLive -= dt;

        // A particle whose time is exactly 0 counts as dead, which is what resetSystem() relies
        // on, even for a step of 0 seconds.
        if (p->timeToLive > 0) {
            if (_emitterMode == Mode::GRAVITY) {
                Vec2 radial = Vec2::ZERO;
                // A particle exactly on the origin has no outward direction; leaving the vector at
                // zero avoids normalizing a zero length, and only gravity pulls on it for this
                // step.
                if (p->pos.x != 0.0f || p->pos.y != 0.0f) radial = p->pos.getNormalized();
                // The outward direction turned by 90 degrees: (1, 0) becomes (0, 1).
                Vec2 tangential(-radial.y, radial.x);
                radial.x *= p->modeA.radialAccel;
                radial.y *= p->modeA.radialAccel;
                tangential.x *= p->modeA.tangentialAccel;
                tangential.y *= p->modeA.tangentialAccel;
                // Velocity changes first and the position then uses the new value, so the
                // acceleration already shows in the same step.
                p->modeA.dir.x += (radial.x + tangential.x + _modeA.gravity.x) * dt;
                p->modeA.dir.y += (radial.y + tangential.y + _modeA.gravity.y) * dt;
                p->pos.x += p->modeA.dir.x * dt * flip;
                p->pos.y += p->modeA.dir.y * dt * flip;
            } else {
                p->modeB.angle += p->modeB.degreesPerSecond * dt;
                p->modeB.radius += p->modeB.deltaRadius * dt;
                // The position is rebuilt from angle and radius, so the source position and its
                // variance drawn at birth have no effect in this mode. Angle 0 with radius 10 lies
                // at (-10, 0).
                p->pos.x = -std::cos(p->modeB.angle) * p->modeB.radius;
                p->pos.y = -std::sin(p->modeB.angle) * p->modeB.radius * flip;
            }

            p->color.r += p->deltaColor.r * dt;
            p->color.g += p->deltaColor.g * dt;
            p->color.b += p->deltaColor.b * dt;
            p->color.a += p->deltaColor.a * dt;
            p->size = std::max(0.0f, p->size + p->deltaSize * dt);
            p->rotation += p->deltaRotation * dt;

            Vec2 newPos;
            if (_positionType == PositionType::FREE) {
                // Subtracting the emitter's movement since birth keeps the particle in place in
                // the world. If an unscaled, unrotated node moves from x 100 to 130, a particle at
                // local x 5 is placed at -25, which is still world x 105. Both points are
                // transformed so that the movement is measured in the node's own space.
                Vec3 p1(currentPosition.x, currentPosition.y, 0);
                Vec3 p2(p->startPos.x, p->startPos.y, 0);
                worldToNode.transformPoint(&p1);
                worldToNode.transformPoint(&p2);
                newPos = Vec2(p->pos.x - (p1.x - p2.x), p->pos.y - (p1.y - p2.y));
            } else if (_positionType == PositionType::RELATIVE) {
                newPos = Vec2(p->pos.x - (currentPosition.x - p->startPos.x),
                              p->pos.y - (currentPosition.y - p->startPos.y));
            } else {
                newPos = p->pos;
            }
            if (_batchNode) {
                // Batched quads sit in a store shared with other systems, so this system's own
                // position has to be part of the vertices.
                newPos.x += _position.x;
                newPos.y += _position.y;
            }

            updateQuadWithParticle(p, newPos);
            ++_particleIdx;
        } else {
            // Save the number before the copy below overwrites it.
            const unsigned int deadIndex = p->atlasIndex;
            // Fill the gap with the last live particle. _particleIdx does not advance in this
            // branch, because the moved particle still needs its own step.
            if (_particleIdx != _particleCount - 1) _particles[_particleIdx] = _particles[_particleCount - 1];
            if (_batchNode) {
                _batchNode->disableParticle(_atlasIndex + static_cast<int>(deadIndex));
                // The copy took its quad number along, so the freed slot receives the dead one's.
                // With numbers 0, 1, 2 and the first particle dying, the slots end up as 2, 1, 0:
                // still unique, and ready for the next birth.
                _particles[_particleCount - 1].atlasIndex = deadIndex;
            }
            --_particleCount;
            if (_particleCount == 0 && _isAutoRemoveOnFinish) {
                unscheduleUpdate();
                scheduleDeferredRemoval();
                // Leaves without postStep(), as nothing is left to show and the system is about to
                // be removed.
                return;
            }
        }
    }

    if (_visible && !_batchNode) postStep();
}

void ParticleSystem::scheduleDeferredRemoval() {
    // Removing the system from its parent here could drop the last reference
    // to it while update() (and the scheduler entry that called it) is still
    // on the stack. The removal runs after the scheduler's walk instead, with
    // a reference of its own, so nothing touches freed memory.
    if (_removalPending || !_parent) return;
    _removalPending = true;
    retain();
    auto run = [this]() {
        _removalPending = false;
        // The system may have lost its parent while the call was waiting, in which case only the
        // extra reference is dropped. release() must stay last, since it can destroy this object.
        if (_parent) removeFromParentAndCleanup(true);
        release();
    };
    if (_scheduler)
        _scheduler->performFunctionInEngineThread(run);
    else
        run();
}

void ParticleSystem::updateWithNoTime() {
    // A step of 0 seconds ages nobody, but it recomputes the quad positions after the node has
    // moved and retires particles marked by resetSystem().
    update(0.0f);
}

// Empty in this class. update() calls it for each particle that survives the step, with the
// position to draw it at, which can differ from the particle's own pos.
void ParticleSystem::updateQuadWithParticle(Particle*, const Vec2&) {}

// Empty in this class. update() calls it once after the walk, and only for a visible system
// without a batch node.
void ParticleSystem::postStep() {}

bool ParticleSystem::isAutoRemoveOnFinish() const {
    return _isAutoRemoveOnFinish;
}
void ParticleSystem::setAutoRemoveOnFinish(bool value) {
    // The flag is looked at only when a death empties the pool, so setting it on a system that is
    // already empty removes nothing at that moment.
    _isAutoRemoveOnFinish = value;
}

const Vec2& ParticleSystem::getGravity() {
    return _modeA.gravity;
}
// Gravity is read on every step, so a change bends the paths of living particles too. The other
// gravity-mode settings below are sampled at birth and reach new particles only.
void ParticleSystem::setGravity(const Vec2& g) {
    _modeA.gravity = g;
}
float ParticleSystem::getSpeed() const {
    return _modeA.speed;
}
void ParticleSystem::setSpeed(float speed) {
    _modeA.speed = speed;
}
float ParticleSystem::getSpeedVar() const {
    return _modeA.speedVar;
}
void ParticleSystem::setSpeedVar(float speedVar) {
    _modeA.speedVar = speedVar;
}
float ParticleSystem::getTangentialAccel() const {
    return _modeA.tangentialAccel;
}
void ParticleSystem::setTangentialAccel(float t) {
    _modeA.tangentialAccel = t;
}
float ParticleSystem::getTangentialAccelVar() const {
    return _modeA.tangentialAccelVar;
}
void ParticleSystem::setTangentialAccelVar(float t) {
    _modeA.tangentialAccelVar = t;
}
float ParticleSystem::getRadialAccel() const {
    return _modeA.radialAccel;
}
void ParticleSystem::setRadialAccel(float t) {
    _modeA.radialAccel = t;
}
float ParticleSystem::getRadialAccelVar() const {
    return _modeA.radialAccelVar;
}
void ParticleSystem::setRadialAccelVar(float t) {
    _modeA.radialAccelVar = t;
}
bool ParticleSystem::getRotationIsDir() const {
    return _modeA.rotationIsDir;
}
void ParticleSystem::setRotationIsDir(bool t) {
    _modeA.rotationIsDir = t;
}
float ParticleSystem::getStartRadius() const {
    return _modeB.startRadius;
}
// The radius-mode settings are used only when a particle is born; living ones keep the radius and
// deltas they started with.
void ParticleSystem::setStartRadius(float v) {
    _modeB.startRadius = v;
}
float ParticleSystem::getStartRadiusVar() const {
    return _modeB.startRadiusVar;
}
void ParticleSystem::setStartRadiusVar(float v) {
    _modeB.startRadiusVar = v;
}
float ParticleSystem::getEndRadius() const {
    return _modeB.endRadius;
}
void ParticleSystem::setEndRadius(float v) {
    _modeB.endRadius = v;
}
float ParticleSystem::getEndRadiusVar() const {
    return _modeB.endRadiusVar;
}
void ParticleSystem::setEndRadiusVar(float v) {
    _modeB.endRadiusVar = v;
}
float ParticleSystem::getRotatePerSecond() const {
    return _modeB.rotatePerSecond;
}
// Takes degrees; initParticle() converts them to radians for each new particle.
void ParticleSystem::setRotatePerSecond(float v) {
    _modeB.rotatePerSecond = v;
}
float ParticleSystem::getRotatePerSecondVar() const {
    return _modeB.rotatePerSecondVar;
}
void ParticleSystem::setRotatePerSecondVar(float v) {
    _modeB.rotatePerSecondVar = v;
}

// False means that no more particles are emitted; living ones may still be moving.
bool ParticleSystem::isActive() const {
    return _isActive;
}

bool ParticleSystem::isBlendAdditive() const {
    return _blendFunc == BlendFunc::ADDITIVE;
}

void ParticleSystem::setBlendAdditive(bool additive) {
    if (additive) {
        _blendFunc = BlendFunc::ADDITIVE;
    } else if (_texture && !_texture->hasPremultipliedAlpha()) {
        _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    } else {
        _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    }
}

ParticleBatchNode* ParticleSystem::getBatchNode() const {
    return _batchNode;
}

void ParticleSystem::setBatchNode(ParticleBatchNode* batchNode) {
    // Binding the same node again must not renumber anything, because deaths may have shuffled the
    // numbers that living particles hold.
    if (_batchNode == batchNode) return;
    _batchNode = batchNode;
    if (batchNode) {
        // The whole pool is numbered, not just the living part, since free slots pass their
        // numbers on to later particles.
        for (int i = 0; i < _allocatedParticles; ++i) _particles[i].atlasIndex = static_cast<unsigned>(i);
    }
}

int ParticleSystem::getTotalParticles() const {
    return _totalParticles;
}
void ParticleSystem::setTotalParticles(int totalParticles) {
    _totalParticles = totalParticles;
}

Texture2D* ParticleSystem::getTexture() const {
    return _texture;
}

void ParticleSystem::setTexture(Texture2D* texture) {
    // Setting the same texture again skips updateBlendFunc(), so the blend function and opacity
    // flag stay as they are.
    if (_texture == texture) return;
    _texture = texture;
    updateBlendFunc();
}

void ParticleSystem::setBlendFunc(const BlendFunc& blendFunc) {
    if (_blendFunc != blendFunc) {
        _blendFunc = blendFunc;
        // The stored function can differ from the one passed in: a premultiplied one is replaced
        // if the texture's alpha is not premultiplied.
        updateBlendFunc();
    }
}

const BlendFunc& ParticleSystem::getBlendFunc() const {
    return _blendFunc;
}

void ParticleSystem::updateBlendFunc() {
    if (!_texture) return;
    const bool premultiplied = _texture->hasPremultipliedAlpha();
    // The flag is worked out anew on each call with a texture, and ends up true only for the
    // premultiplied function with a premultiplied texture. Additive and custom functions are kept,
    // with the flag off.
    _opacityModifyRGB = false;
    if (_blendFunc == BlendFunc::ALPHA_PREMULTIPLIED) {
        if (premultiplied)
            _opacityModifyRGB = true;
        else
            _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    }
}

void ParticleSystem::setOpacityModifyRGB(bool value) {
    // Holds only until updateBlendFunc() next runs with a texture.
    _opacityModifyRGB = value;
}
bool ParticleSystem::isOpacityModifyRGB() const {
    return _opacityModifyRGB;
}

} // namespace gx
