#include "game/world/objects/WaterArea.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kTwoPi = 6.28318530718f;
constexpr float kWaterAreaPi = 3.14159265359f;
// Pull of a column toward its rest height, and its damping, per update.
constexpr float kTension = 0.03f;
constexpr float kDamping = 0.008f;
// Share of a height difference passed to a neighbour per spreading pass.
constexpr float kSpread = 0.02f;
// The wavelets' lengths, in points: each spans several columns, so that it
// shows as a rounded wave and not as a zigzag.
constexpr float kRippleLong = 73;
constexpr float kRippleShort = 41;

const gx::Color4F kCrestColour(215 / 255.0f, 245 / 255.0f, 248 / 255.0f, 0.95f);

bool waterFinite(float v) {
    return std::isfinite(v);
}

} // namespace

// The band is the water's own colour (the lagoon's water under the line),
// not a darker blue laid over it: over open water it joins the water below,
// over a drowned shore it lies on it as water does. A light crest marks the
// water line along its top.
WaterArea::WaterArea() : _color(kWaterColour) {
    struct Shape {
        float wavelength, phaseSpeed, phaseFactor;
    };
    const Shape shapes[3] = {{500, 1, kWaterAreaPi / 4}, {300, 1, kWaterAreaPi / 2}, {400, -1, kWaterAreaPi / 3}};
    for (int i = 0; i < 3; ++i) {
        Wave& w = _waves[i];
        w.amplitude = 1;
        w.wavelength = shapes[i].wavelength;
        w.phaseTime = 0;
        w.phaseSpeed = shapes[i].phaseSpeed;
        w.waveNumber = kTwoPi / shapes[i].wavelength;
        w.phaseFactor = shapes[i].phaseFactor;
    }
}

std::shared_ptr<WaterArea> WaterArea::create() {
    return qm_node_allocator<WaterArea>::create();
}

void WaterArea::setUp(const gx::Vec2& position, const gx::Size& size, float columnWidth, float margin, float viewWidth,
                      float edgeFade) {
    _columns.clear();
    _ripples.clear();
    _vertices.clear();
    _ground.clear();
    _quad = {};
    if (_crest) _crest->clear();
    _columnCount = 0;
    _spacing = 0;
    _windowColumns = 0;
    _firstShown = _endShown = 0;
    clear();
    _position = position;
    _size = size;
    _margin = margin;
    _viewWidth = viewWidth;
    if (!waterFinite(position.x) || !waterFinite(position.y) || !waterFinite(size.width) || !waterFinite(size.height) ||
        !waterFinite(columnWidth) || !waterFinite(margin) || !waterFinite(viewWidth) || !waterFinite(edgeFade) ||
        columnWidth <= 0 || size.width <= 0) {
        gx::logAt(gx::LogLevel::Warning, "water area: no columns (width %g, column width %g)", double(size.width),
                  double(columnWidth));
        return;
    }
    const float count = std::floor(size.width / columnWidth);
    // Under two columns there is no spacing to speak of (and no strip).
    if (count < 2 || count > 100000) {
        gx::logAt(gx::LogLevel::Warning, "water area: no columns (%g would fit)", double(count));
        return;
    }
    _columnCount = int(count);
    _spacing = size.width / float(_columnCount - 1);
    _marginColumns = margin / _spacing;
    const int window = int(std::floor(viewWidth / _spacing)) + 2 * int(std::floor(margin / _spacing));
    _windowColumns = std::max(0, std::min(window, _columnCount));
    _vertices.assign(size_t(2 * _columnCount), gx::Vec2());
    _ripples.assign(size_t(_columnCount), 0.0f);
    _columns.reserve(size_t(_columnCount));
    for (int i = 0; i < _columnCount; ++i) {
        const float l = float(i) * _spacing;
        Column c;
        if (edgeFade > 0 && l < edgeFade)
            c.edgeFactor = l / edgeFade;
        else if (edgeFade > 0 && l > size.width - edgeFade)
            c.edgeFactor = 1 - (l - (size.width - edgeFade)) / edgeFade;
        c.edgeFactor = std::max(0.0f, std::min(1.0f, c.edgeFactor));
        c.speed = 0;
        c.restHeight = c.height = position.y;
        c.x = position.x + l;
        c.maxRise = size.height;
        _columns.push_back(c);
        _vertices[size_t(i)] = gx::Vec2(position.x + size.width - l, position.y + size.height);
        _vertices[size_t(_columnCount + i)] = gx::Vec2(position.x + l, position.y);
    }
    // The water line does not move: its crest is drawn once.
    if (!_crest) {
        _crest = gx::DrawNode::create();
        if (_crest) addChild(_crest);
    }
    _crestLeft = position.x;
    _crestRight = position.x + size.width;
    drawCrest();
}

void WaterArea::setGround(const std::function<float(float)>& groundAt) {
    _ground.clear();
    if (_columnCount < 2 || !groundAt) return;
    const int samples = (_columnCount - 1) * kGroundSamples + 1;
    _ground.reserve(size_t(samples));
    for (int k = 0; k < samples; ++k) {
        const float g = groundAt(_position.x + _spacing * float(k) / float(kGroundSamples));
        _ground.push_back(waterFinite(g) ? g : std::nanf(""));
    }
}

float WaterArea::groundAt(float x) const {
    if (_ground.empty() || !(_spacing > 0)) return std::nanf("");
    const float k = (x - _position.x) / _spacing * float(kGroundSamples);
    if (!(k >= 0) || k > float(_ground.size() - 1)) return std::nanf("");
    const size_t i = std::min(_ground.size() - 2, size_t(k));
    const float t = k - float(i);
    return _ground[i] + (_ground[i + 1] - _ground[i]) * t;
}

namespace {
// The band's lower end over ground at `g` (NaN where none is known): its own
// edge, or the ground where that lies higher, never over the water line.
float bandFloor(float line, float edge, float g) {
    return std::min(line, std::isnan(g) ? edge : std::max(edge, g));
}
} // namespace

float WaterArea::bandFloorAt(float x) const {
    return bandFloor(_position.y + _size.height, _position.y, groundAt(x));
}

void WaterArea::setCrestSpan(float left, float right) {
    if (_columnCount < 2 || !waterFinite(left) || !waterFinite(right)) return;
    _crestLeft = std::clamp(left, _position.x, _position.x + _size.width);
    _crestRight = std::clamp(right, _crestLeft, _position.x + _size.width);
    drawCrest();
}

void WaterArea::setShoreSlopes(float left, float right) {
    _shoreSlopeLeft = waterFinite(left) ? std::max(0.0f, left) : 0.0f;
    _shoreSlopeRight = waterFinite(right) ? std::max(0.0f, right) : 0.0f;
    drawCrest();
}

float WaterArea::surfaceLiftAt(int column) const {
    if (column < 0 || column >= _columnCount) return kSurfaceRise;
    // The moving edge's offset from its rest line: springs and waves.
    const float offset = _vertices[size_t(_columnCount + column)].y - _columns[size_t(column)].restHeight;
    const float swell = kSurfaceRise + kSwell * offset;
    // The wavelets never take the crest down under the water line where
    // the swell alone kept it over.
    return std::max(swell + _ripples[size_t(column)], std::min(swell, kCrestBelow + 0.5f));
}

void WaterArea::drawCrest() {
    if (!_crest) return;
    _crest->clear();
    if (_columnCount < 2) return;
    // The surface: a swell of the water's own colour from the water line up
    // to a light crest that rides the springs and waves, so the water's top
    // is a moving line and never the straight edge where the deep water's
    // picture ends. At the strip's own ends both fade in as the band does;
    // an end moved in to a shore starts whole, where the water does. Only
    // the shown columns move; before any are shown the whole span is drawn
    // at rest.
    const float line = _position.y + _size.height;
    const float left = _crestLeft;
    const float right = _crestRight;
    if (!(right > left)) return;
    const float fade = std::min(kEndFade, _size.width / 2);
    const bool fadeLeft = left <= _position.x && fade > 0;
    const bool fadeRight = right >= _position.x + _size.width && fade > 0;
    auto fadeAt = [&](float x) {
        float f = 1;
        if (fadeLeft) f = std::min(f, (x - left) / fade);
        if (fadeRight) f = std::min(f, (right - x) / fade);
        return std::clamp(f, 0.0f, 1.0f);
    };
    // At a shore the surface comes down to the water line, where the
    // shore's slope goes under it, instead of standing there as a step.
    // A shore whose slope is known instead meets the surface whole: its
    // land rises from the line at the span's end, and the surface's end
    // runs up along it (below).
    const bool slopeLeft = !fadeLeft && _shoreSlopeLeft > 0;
    const bool slopeRight = !fadeRight && _shoreSlopeRight > 0;
    auto shoreAt = [&](float x) {
        float t = 1;
        if (!fadeLeft && !slopeLeft) t = std::min(t, (x - left) / kShoreTaper);
        if (!fadeRight && !slopeRight) t = std::min(t, (right - x) / kShoreTaper);
        return std::clamp(t, 0.0f, 1.0f);
    };
    const bool shown = _endShown > _firstShown;
    const int from = shown ? _firstShown : 0;
    const int to = shown ? _endShown : _columnCount;
    gx::Color4F swell = _color;
    swell.a = 1;
    for (int j = from; j + 1 < to; ++j) {
        float x0 = _columns[size_t(j)].x;
        float x1 = _columns[size_t(j + 1)].x;
        if (x1 <= left || x0 >= right) continue;
        const float l0 = surfaceLiftAt(j);
        const float l1 = surfaceLiftAt(j + 1);
        // Cut to the span, the lift following the cut.
        auto liftAt = [&](float x) { return l0 + (l1 - l0) * (x - x0) / (x1 - x0); };
        const float a = std::max(x0, left);
        const float b = std::min(x1, right);
        const float la = liftAt(a) * shoreAt(a);
        const float lb = liftAt(b) * shoreAt(b);
        x0 = a;
        x1 = b;
        const float f = fadeAt(0.5f * (x0 + x1));
        if (f <= 0) continue;
        gx::Color4F body = swell;
        body.a *= f;
        const gx::Vec2 quad[4] = {gx::Vec2(x0, line), gx::Vec2(x1, line), gx::Vec2(x1, line + lb - kCrestBelow),
                                  gx::Vec2(x0, line + la - kCrestBelow)};
        _crest->drawSolidPoly(quad, 4, body);
        gx::Color4F light = kCrestColour;
        light.a *= f;
        const gx::Vec2 crest[4] = {gx::Vec2(x0, line + la - kCrestBelow), gx::Vec2(x1, line + lb - kCrestBelow),
                                   gx::Vec2(x1, line + lb + kCrestAbove), gx::Vec2(x0, line + la + kCrestAbove)};
        _crest->drawSolidPoly(crest, 4, light);
    }
    // Beyond a sloped shore's end, up the slope: the swell and the crest
    // over the land's line only, at the lift of the span's end, so the
    // water's top meets the grass where the grass reaches it. The land's
    // line is taken a few points further out than the span's end, as the
    // grass's edge lies a little outside the slope's own line: the water
    // laps over that edge rather than leave a sliver of sky beside it.
    constexpr float kLap = 4;
    const auto shoreEnd = [&](float end, float slope, float outward) {
        const int nearest =
            std::clamp(static_cast<int>(std::lround((end - _position.x) / _spacing)), from, std::max(from, to - 1));
        const float lift = surfaceLiftAt(nearest);
        const float reach = kLap + (lift + kCrestAbove) / slope;
        constexpr int kPieces = 6;
        for (int i = 0; i < kPieces; ++i) {
            const float d0 = reach * i / kPieces, d1 = reach * (i + 1) / kPieces;
            const float x0 = end + outward * d0, x1 = end + outward * d1;
            const float g0 = line + slope * std::max(0.0f, d0 - kLap), g1 = line + slope * std::max(0.0f, d1 - kLap);
            const float swellTop = line + lift - kCrestBelow, crestTop = line + lift + kCrestAbove;
            const gx::Vec2 body[4] = {gx::Vec2(x0, std::min(g0, swellTop)), gx::Vec2(x1, std::min(g1, swellTop)),
                                      gx::Vec2(x1, swellTop), gx::Vec2(x0, swellTop)};
            if (g0 < swellTop) _crest->drawSolidPoly(body, 4, swell);
            const gx::Vec2 crest[4] = {gx::Vec2(x0, std::clamp(g0, swellTop, crestTop)),
                                       gx::Vec2(x1, std::clamp(g1, swellTop, crestTop)), gx::Vec2(x1, crestTop),
                                       gx::Vec2(x0, crestTop)};
            _crest->drawSolidPoly(crest, 4, kCrestColour);
        }
    };
    if (slopeLeft) shoreEnd(left, _shoreSlopeLeft, -1);
    if (slopeRight) shoreEnd(right, _shoreSlopeRight, 1);
}

float WaterArea::endFadeAt(float x) const {
    const float fade = std::min(kEndFade, _size.width / 2);
    if (!(fade > 0)) return 1;
    const float d = std::min(x - _position.x, _position.x + _size.width - x);
    return std::clamp(d / fade, 0.0f, 1.0f);
}

void WaterArea::updateWater(const gx::Vec2& reference, float dt) {
    if (waterFinite(dt))
        for (Wave& w : _waves) w.phaseTime += w.phaseSpeed * dt;
    if (_columnCount < 2) return;
    const bool inReach = waterFinite(reference.x) && reference.x >= _position.x - _size.width &&
                         reference.x <= _position.x + _size.width;
    // A strip narrower than the view can be in sight from further away
    // than its own width: its waves run there too (its springs, with no
    // splash that near, rest), or a pool seen across the screen lay as
    // still as a sheet of glass.
    const bool inView = waterFinite(reference.x) && reference.x - _margin < _position.x + _size.width &&
                        reference.x + _viewWidth + _margin > _position.x;
    if (inReach || inView) {
        const float g = std::max(0.0f, (std::max(reference.x - _margin, _position.x) - _position.x) / _spacing);
        _firstShown = std::min(_columnCount, int(std::floor(g)));
        _endShown = std::min(_columnCount, _firstShown + _windowColumns);
    }
    if (inReach) stepSprings();
    placeSurface();
    redraw();
    drawCrest();
}

void WaterArea::stepSprings() {
    for (Column& c : _columns) {
        c.speed += (c.restHeight - c.height) * kTension - c.speed * kDamping;
        c.height += c.edgeFactor * c.speed;
        c.height = std::min(c.height, c.restHeight + c.maxRise);
    }
    const int n = _columnCount;
    for (int pass = 0; pass < _passes; ++pass) {
        // The end columns have a neighbour on one side only.
        for (int j = 0; j < n; ++j) {
            Column& c = _columns[size_t(j)];
            if (j > 0) {
                Column& left = _columns[size_t(j - 1)];
                c.leftDelta = (c.height - left.height) * kSpread;
                left.speed = left.edgeFactor * (left.speed + c.leftDelta);
            }
            if (j < n - 1) {
                Column& right = _columns[size_t(j + 1)];
                c.rightDelta = (c.height - right.height) * kSpread;
                right.speed = right.edgeFactor * (right.speed + c.rightDelta);
            }
        }
        for (int j = 0; j < n - 1; ++j) {
            const Column& c = _columns[size_t(j)];
            if (j > 0) {
                Column& left = _columns[size_t(j - 1)];
                left.height += c.leftDelta * left.edgeFactor;
            }
            Column& right = _columns[size_t(j + 1)];
            right.height += c.rightDelta * right.edgeFactor;
        }
    }
}

void WaterArea::placeSurface() {
    for (int i = _firstShown; i < _endShown; ++i) {
        const Column& c = _columns[size_t(i)];
        float rise = 0;
        for (const Wave& w : _waves) rise += w.amplitude * std::cos(c.x * w.waveNumber - w.phaseFactor * w.phaseTime);
        _vertices[size_t(_columnCount + i)] = gx::Vec2(c.x, c.height + rise * c.edgeFactor);
        // two short trains of wavelets, a few columns long, running
        // against each other so that their tops come and go
        const float t = _waves[0].phaseTime;
        const float ripple = 0.6f * std::sin(c.x * kTwoPi / kRippleLong - 1.9f * t) +
                             0.4f * std::sin(c.x * kTwoPi / kRippleShort + 1.3f * t);
        _ripples[size_t(i)] = kRipple * ripple * c.edgeFactor;
    }
}

void WaterArea::redraw() {
    clear();
    const int n = _columnCount;
    for (int i = _firstShown; i + 1 < _endShown; ++i) {
        // The fixed edge runs right to left: column i's fixed vertex is n-1-i.
        _quad[0] = _vertices[size_t(n + i)];
        _quad[1] = _vertices[size_t(n + i + 1)];
        _quad[2] = _vertices[size_t(n - 2 - i)];
        _quad[3] = _vertices[size_t(n - 1 - i)];
        // The band fades out toward its ends, where it meets a shore's
        // slope, instead of stopping at a straight cut.
        gx::Color4F c = _color;
        c.a *= endFadeAt(0.5f * (_quad[0].x + _quad[1].x));
        if (!(c.a > 0)) continue;
        if (_ground.empty())
            drawFadingQuad(c);
        else
            drawOverGround(i, c);
    }
}

// The band is the water's sheen just under its line: whole at the line and
// clear at its moving lower edge, so over a house or rock standing in the
// water it shades that thing's top softly into the water below instead of
// laying a stripe with a straight lower edge across it.
void WaterArea::drawFadingQuad(const gx::Color4F& colour) {
    const gx::Color4B line(colour);
    gx::Color4B clear = line;
    clear.a = 0;
    // _quad: the moving edge at columns i and i + 1, then the line over
    // them, right to left.
    const gx::Vec2 corners[4] = {_quad[0], _quad[1], _quad[2], _quad[3]};
    const gx::Color4B shades[4] = {clear, clear, line, line};
    appendQuad(corners, shades);
}

bool WaterArea::appendQuad(const gx::Vec2 (&corners)[4], const gx::Color4B (&shades)[4]) {
    ensureCapacity(6);
    if (_bufferCapacity < _bufferCount + 6) return false;
    const int order[6] = {0, 1, 2, 0, 2, 3};
    gx::V2F_C4B_T2F* cursor = _buffer + _bufferCount;
    for (int k = 0; k < 6; ++k) {
        cursor[k].position = corners[order[k]];
        cursor[k].color = shades[order[k]];
        cursor[k].texCoords = gx::Tex2F();
    }
    _bufferCount += 6;
    _dirty = true;
    return true;
}

// The band cut to the ground: in thin slices, each from the water line down
// to its moving edge or to the sand's top where that lies higher, shaded as
// the whole band would be at that height. Where a shore's slope rises into
// the band the water ends along the slope's own line; where the slope stands
// over the water line there is no band at all.
void WaterArea::drawOverGround(int column, const gx::Color4F& colour) {
    const float line = _quad[3].y;
    const gx::Vec2 low0 = _quad[0], low1 = _quad[1];
    const gx::Color4B whole(colour);
    const size_t base = size_t(column) * kGroundSamples;
    for (int s = 0; s < kGroundSamples; ++s) {
        gx::Vec2 floor[2];
        gx::Color4B shade[2] = {whole, whole};
        for (int e = 0; e < 2; ++e) {
            const float t = float(s + e) / float(kGroundSamples);
            const float x = low0.x + (low1.x - low0.x) * t;
            const float edge = low0.y + (low1.y - low0.y) * t;
            const size_t k = std::min(base + size_t(s + e), _ground.size() - 1);
            const float g = _ground[k];
            const float y = bandFloor(line, edge, g);
            floor[e] = gx::Vec2(x, y);
            const float share = line > edge ? std::clamp((y - edge) / (line - edge), 0.0f, 1.0f) : 1.0f;
            shade[e].a = static_cast<uint8_t>(std::lround(whole.a * share));
        }
        if (floor[0].y >= line && floor[1].y >= line) continue;
        const gx::Vec2 corners[4] = {floor[0], floor[1], gx::Vec2(floor[1].x, line), gx::Vec2(floor[0].x, line)};
        const gx::Color4B shades[4] = {shade[0], shade[1], whole, whole};
        if (!appendQuad(corners, shades)) return;
    }
}

void WaterArea::splash(float x, float strength) {
    if (_columnCount < 2 || !waterFinite(x) || !waterFinite(strength)) return;
    if (!(x > _position.x && x < _position.x + _size.width)) return;
    const int i = std::min(_columnCount - 1, int(std::floor((x - _position.x) / _spacing)));
    Column& c = _columns[size_t(i)];
    c.speed = c.edgeFactor * strength;
}

gx::Vec2 WaterArea::getSurfacePoint(int column) const {
    if (column < 0 || column >= _columnCount) return gx::Vec2();
    return _vertices[size_t(_columnCount + column)];
}
