#include "engine/scene/ProgressTimer.h"

#include <GLES2/gl2.h>

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <utility>

#include "engine/base/Assert.h"
#include "engine/math/MathUtil.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"

namespace gx {

namespace {

// The corners of the unit square as bit pairs (x, y): (1, 1), (1, 0), (0, 0),
// (0, 1), clockwise from the top right.
constexpr unsigned kProgressTextureCoords = 0x4b;
constexpr int kProgressTextureCoordsCount = 4;

} // namespace

ProgressTimer::ProgressTimer() = default;

ProgressTimer::~ProgressTimer() {
    freeVertexData();
}

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    GX_ASSERT(sprite != nullptr, "a progress timer needs a sprite");
    auto* timer = new (std::nothrow) ProgressTimer();
    return autoreleasedOrNull(timer, timer && timer->initWithSprite(sprite));
}

bool ProgressTimer::initWithSprite(Sprite* sprite) {
    if (_percentage != 0.0f) setPercentage(0.0f);
    freeVertexData();
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _type = Type::RADIAL;
    _reverseDirection = false;
    setMidpoint(Vec2(0.5f, 0.5f));
    setBarChangeRate(Vec2(1, 1));
    setSprite(sprite);
    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR));
    return true;
}

void ProgressTimer::freeVertexData() {
    std::free(_vertexData);
    _vertexData = nullptr;
    _vertexDataCount = 0;
}

bool ProgressTimer::allocateVertexData(int count) {
    freeVertexData();
    void* memory = std::calloc(static_cast<size_t>(count), sizeof(V2F_C4B_T2F));
    if (!memory) return false;
    _vertexData = static_cast<V2F_C4B_T2F*>(memory);
    _vertexDataCount = count;
    return true;
}

void ProgressTimer::setPercentage(float percentage) {
    if (percentage == _percentage) return;
    _percentage = clampf(percentage, 0.0f, 100.0f);
    updateProgress();
}

void ProgressTimer::setSprite(Sprite* sprite) {
    if (sprite == _sprite.get()) return;
    _sprite = sprite;
    setContentSize(sprite ? sprite->getContentSize() : Size::ZERO);
    // Vertices built from the old sprite's quad and texture are wrong for the new one.
    if (_vertexData) {
        freeVertexData();
        updateProgress();
    }
}

void ProgressTimer::setType(Type type) {
    if (type == _type) return;
    // The old vertices have the other type's layout (fan against strip, other
    // count): drop them and build the new type's at once, so that nothing
    // stale or freed is ever drawn.
    freeVertexData();
    _type = type;
    updateProgress();
}

void ProgressTimer::setMidpoint(const Vec2& midpoint) {
    const Vec2 clamped(clampf(midpoint.x, 0.0f, 1.0f), clampf(midpoint.y, 0.0f, 1.0f));
    if (clamped.x == _midpoint.x && clamped.y == _midpoint.y) return;
    _midpoint = clamped;
    // The radial fan keeps its fixed vertices while the corner count stays:
    // the next rebuild must write them all again.
    _fanStale = true;
}

void ProgressTimer::setReverseDirection(bool reverse) {
    if (reverse == _reverseDirection) return;
    _reverseDirection = reverse;
    freeVertexData();
    updateProgress();
}

const Color3B& ProgressTimer::getColor() const {
    return _sprite ? _sprite->getColor() : Node::getColor();
}

void ProgressTimer::setColor(const Color3B& color) {
    if (_sprite) _sprite->setColor(color);
    updateColor();
}

uint8_t ProgressTimer::getOpacity() const {
    return _sprite ? _sprite->getOpacity() : Node::getOpacity();
}

void ProgressTimer::setOpacity(uint8_t opacity) {
    if (_sprite) _sprite->setOpacity(opacity);
    updateColor();
}

void ProgressTimer::updateColor() {
    if (!_sprite || !_vertexData) return;
    const Color4B color = _sprite->getQuad().tl.color;
    for (int i = 0; i < _vertexDataCount; ++i) _vertexData[i].color = color;
}

Tex2F ProgressTimer::textureCoordFromAlphaPoint(Vec2 alpha) const {
    Tex2F result;
    if (!_sprite) return result;
    const TexturedQuad& quad = _sprite->getQuad();
    const Vec2 min(quad.bl.texCoords.u, quad.bl.texCoords.v);
    const Vec2 max(quad.tr.texCoords.u, quad.tr.texCoords.v);
    // A frame rotated in its sheet runs its axes the other way round.
    if (_sprite->isTextureRectRotated()) std::swap(alpha.x, alpha.y);
    result.u = min.x * (1.0f - alpha.x) + max.x * alpha.x;
    result.v = min.y * (1.0f - alpha.y) + max.y * alpha.y;
    return result;
}

Vec2 ProgressTimer::vertexFromAlphaPoint(const Vec2& alpha) const {
    if (!_sprite) return Vec2();
    const TexturedQuad& quad = _sprite->getQuad();
    const Vec2 min(quad.bl.position.x, quad.bl.position.y);
    const Vec2 max(quad.tr.position.x, quad.tr.position.y);
    return Vec2(min.x * (1.0f - alpha.x) + max.x * alpha.x, min.y * (1.0f - alpha.y) + max.y * alpha.y);
}

Vec2 ProgressTimer::boundaryTexCoord(int index) const {
    if (index < 0 || index >= kProgressTextureCoordsCount) return Vec2();
    if (_reverseDirection) {
        // Counterclockwise from the top left: (0, 1), (0, 0), (1, 0), (1, 1).
        return Vec2(static_cast<float>((kProgressTextureCoords >> (7 - (index << 1))) & 1),
                    static_cast<float>((kProgressTextureCoords >> (7 - ((index << 1) + 1))) & 1));
    }
    return Vec2(static_cast<float>((kProgressTextureCoords >> ((index << 1) + 1)) & 1),
                static_cast<float>((kProgressTextureCoords >> (index << 1)) & 1));
}

void ProgressTimer::updateProgress() {
    switch (_type) {
    case Type::RADIAL:
        updateRadial();
        break;
    case Type::BAR:
        updateBar();
        break;
    default:
        break;
    }
}

void ProgressTimer::updateRadial() {
    if (!_sprite) return;
    const float alpha = _percentage / 100.0f;
    const float twoPi = 6.2831855f;
    const float angle = twoPi * (_reverseDirection ? alpha : 1.0f - alpha);

    const Vec2 topMid(_midpoint.x, 1.0f);
    const Vec2 percentagePt = topMid.rotateByAngle(_midpoint, angle);

    int index = 0;
    Vec2 hit;
    if (alpha == 0.0f) {
        hit = topMid;
        index = 0;
    } else if (alpha == 1.0f) {
        hit = topMid;
        index = 4;
    } else {
        // Where the ray from the midpoint through the swept point leaves the
        // unit square; the top edge is split at topMid into the first and
        // the last edge.
        float minT = FLT_MAX;
        for (int i = 0; i <= kProgressTextureCoordsCount; ++i) {
            const int pIndex = (i + (kProgressTextureCoordsCount - 1)) % kProgressTextureCoordsCount;
            Vec2 edgePtA = boundaryTexCoord(i % kProgressTextureCoordsCount);
            Vec2 edgePtB = boundaryTexCoord(pIndex);
            // Going clockwise the first corner is the top right, so topMid
            // lies (1 - midpoint.x) of the way from it to the top left;
            // counterclockwise it lies midpoint.x of the way from the top left.
            const float split = _reverseDirection ? _midpoint.x : 1.0f - _midpoint.x;
            if (i == 0)
                edgePtB = edgePtA + (edgePtB - edgePtA) * split;
            else if (i == 4)
                edgePtA = edgePtA + (edgePtB - edgePtA) * split;

            // The ray can only leave the square through an edge it heads out of. This
            // matters only for a midpoint on the border, where the edge through the
            // midpoint meets the ray at t = 0 whichever way it points.
            const Vec2 edgeMid = (edgePtA + edgePtB) * 0.5f - Vec2(0.5f, 0.5f);
            const Vec2 outward = std::fabs(edgeMid.x) > std::fabs(edgeMid.y) ? Vec2(edgeMid.x > 0 ? 1.0f : -1.0f, 0.0f)
                                                                             : Vec2(0.0f, edgeMid.y > 0 ? 1.0f : -1.0f);
            if ((percentagePt - _midpoint).dot(outward) <= 0.0f) continue;

            float s = 0.0f;
            float t = 0.0f;
            if (Vec2::isLineIntersect(edgePtA, edgePtB, _midpoint, percentagePt, &s, &t)) {
                // The split edges are only half edges: the hit must lie on them.
                if ((i == 0 || i == 4) && !(0.0f <= s && s <= 1.0f)) continue;
                if (t >= 0.0f && t < minT) {
                    minT = t;
                    index = i;
                }
            }
        }
        hit = _midpoint + (percentagePt - _midpoint) * minT;
    }

    const int count = index + 3;
    const bool sameCount = _vertexData && count == _vertexDataCount;
    if (!sameCount && !allocateVertexData(count)) return;

    updateColor();

    if (!sameCount || _fanStale) {
        _fanStale = false;
        _vertexData[0].texCoords = textureCoordFromAlphaPoint(_midpoint);
        _vertexData[0].position = vertexFromAlphaPoint(_midpoint);
        _vertexData[1].texCoords = textureCoordFromAlphaPoint(topMid);
        _vertexData[1].position = vertexFromAlphaPoint(topMid);
        for (int i = 0; i < index; ++i) {
            const Vec2 alphaPoint = boundaryTexCoord(i);
            _vertexData[i + 2].texCoords = textureCoordFromAlphaPoint(alphaPoint);
            _vertexData[i + 2].position = vertexFromAlphaPoint(alphaPoint);
        }
    }

    _vertexData[_vertexDataCount - 1].texCoords = textureCoordFromAlphaPoint(hit);
    _vertexData[_vertexDataCount - 1].position = vertexFromAlphaPoint(hit);
}

void ProgressTimer::updateBar() {
    if (!_sprite) return;
    const float alpha = _percentage / 100.0f;
    const Vec2 alphaOffset = Vec2(1.0f * (1.0f - _barChangeRate.x) + alpha * _barChangeRate.x,
                                  1.0f * (1.0f - _barChangeRate.y) + alpha * _barChangeRate.y) *
                             0.5f;
    Vec2 min = _midpoint - alphaOffset;
    Vec2 max = _midpoint + alphaOffset;

    // A bar that would stick out on one side is shifted inwards.
    if (min.x < 0.0f) {
        max.x += -min.x;
        min.x = 0.0f;
    }
    if (max.x > 1.0f) {
        min.x -= max.x - 1.0f;
        max.x = 1.0f;
    }
    if (min.y < 0.0f) {
        max.y += -min.y;
        min.y = 0.0f;
    }
    if (max.y > 1.0f) {
        min.y -= max.y - 1.0f;
        max.y = 1.0f;
    }

    if (!_vertexData && !allocateVertexData(4)) return;

    // Triangle-strip order.
    const Vec2 corners[4] = {Vec2(min.x, max.y), Vec2(min.x, min.y), Vec2(max.x, max.y), Vec2(max.x, min.y)};
    for (int i = 0; i < 4; ++i) {
        _vertexData[i].texCoords = textureCoordFromAlphaPoint(corners[i]);
        _vertexData[i].position = vertexFromAlphaPoint(corners[i]);
    }
    updateColor();
}

void ProgressTimer::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (!_vertexData || !_sprite) return;
    _customCommand.init(_globalZOrder, transform, flags);
    _customCommand.callback = [this, transform, flags]() { onDraw(transform, flags); };
    renderer->addCommand(&_customCommand);
}

void ProgressTimer::onDraw(const Mat4& transform, uint32_t /*flags*/) {
    // The data may have gone between queuing and drawing (a type change in between).
    if (!_vertexData || !_sprite) return;
    GLProgram* program = getGLProgram();
    Texture2D* texture = _sprite->getTexture();
    if (!program || !texture) return;

    GLenum mode = 0;
    switch (_type) {
    case Type::RADIAL:
        mode = GL_TRIANGLE_FAN;
        break;
    case Type::BAR:
        mode = GL_TRIANGLE_STRIP;
        break;
    default:
        return;
    }

    program->use();
    program->setUniformsForBuiltins(transform);

    const BlendFunc& blend = _sprite->getBlendFunc();
    GL::blendFunc(blend.src, blend.dst);
    GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
    GL::bindTexture2D(texture->getName());

    // Client-side vertices: no vertex array or buffer may be bound.
    GL::bindVAO(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    const GLsizei stride = sizeof(V2F_C4B_T2F);
    const char* base = reinterpret_cast<const char*>(_vertexData);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, stride,
                          base + offsetof(V2F_C4B_T2F, position));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, stride,
                          base + offsetof(V2F_C4B_T2F, texCoords));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          base + offsetof(V2F_C4B_T2F, color));
    glDrawArrays(mode, 0, _vertexDataCount);

    Renderer* renderer = _director->getRenderer();
    renderer->addDrawnBatches(1);
    renderer->addDrawnVertices(_vertexDataCount);
}

} // namespace gx
