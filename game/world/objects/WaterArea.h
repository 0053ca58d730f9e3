#pragma once

// The moving surface band of the lagoon's water: a strip of vertical columns
// joined by springs, disturbed by splashes and overlaid with three travelling
// waves. Only the columns in a window around the camera are drawn; the
// springs run over all of them.

#include "engine/base/Types.h"
#include "engine/math/Vec2.h"
#include "engine/scene/DrawNode.h"
#include "game/core/shell/Allocators.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

class WaterArea : public QMBase<gx::DrawNode> {
public:
    struct Column {
        float speed = 0;
        float restHeight = 0;
        float x = 0;
        float height = 0;
        float maxRise = 0;
        // 0 at the strip's ends (they never move), 1 inside the fade.
        float edgeFactor = 1;
        float leftDelta = 0;
        float rightDelta = 0;
    };
    struct Wave {
        float amplitude = 0;
        float wavelength = 0;
        float phaseTime = 0;
        float phaseSpeed = 0;
        float waveNumber = 0;
        float phaseFactor = 0;
    };

    // Empty when the draw node cannot be made.
    static std::shared_ptr<WaterArea> create();

    // `position` is the strip's left end at the moving edge's rest line;
    // `margin` is how far left of the camera columns are shown and
    // `viewWidth` the width shown; columns within `edgeFade` of either end
    // move less, the end ones not at all. A strip under two columns wide (or
    // with a value that is not finite) has no columns and draws nothing.
    void setUp(const gx::Vec2& position, const gx::Size& size, float columnWidth, float margin, float viewWidth,
               float edgeFade);
    // Where the light line along the water line runs, when it is not the
    // whole strip: a strip whose end lies over a shore's slope shows water
    // only from where the slope goes under the water line, and its light
    // line starts there, whole, rather than fading in over the slope. The
    // span is kept within the strip; an end left at the strip's own end
    // fades there as the strip does. Redraws the line; nothing before setUp.
    void setCrestSpan(float left, float right);
    // How steeply the land rises beyond a shore end of the crest's span
    // (points up per point out; 0: no shore there). At such an end the
    // surface stands whole up to the shore and its end follows the slope
    // up to where the land meets it, so no sky shows between the water's
    // top and the grass. Redraws the line; nothing before setUp.
    void setShoreSlopes(float left, float right);
    // The top of the ground under the band (the sand's outline as drawn, in
    // the band's coordinates; not a number where no ground lies), sampled
    // once along the strip. The band is water: it shows only over the
    // ground, down to the sand's own outline, and never as a see-through box
    // over a shore's slope. Without it the band has no floor. Nothing before
    // setUp.
    void setGround(const std::function<float(float)>& groundAt);
    // The band's lower end at x as drawn at rest: its moving edge, or the
    // ground where that lies higher (up to the water line, where no band is
    // left).
    // not called in play: the drawing cuts the band at its moving edge; tests read it at rest
    float bandFloorAt(float x) const;
    float getCrestLeft() const { return _crestLeft; }
    float getCrestRight() const { return _crestRight; }
    // Advances the waves by `dt` seconds; with the camera (`reference`, the
    // view's left end) within a strip's width of the origin it also steps
    // the springs. The shown window moves with a camera that near or with
    // a view that takes in any of the strip. Then the shown columns are
    // redrawn.
    void updateWater(const gx::Vec2& reference, float dt);
    // Gives the column under x (strictly inside the strip) a vertical speed.
    void splash(float x, float strength);

    int getColumnCount() const { return _columnCount; }
    float getSpacing() const { return _spacing; }
    const std::vector<Column>& getColumns() const { return _columns; }
    const std::array<Wave, 3>& getWaves() const { return _waves; }
    int getFirstShown() const { return _firstShown; }
    int getEndShown() const { return _endShown; }
    int getWindowColumns() const { return _windowColumns; }
    // The surface point of column i as last drawn (second half of the
    // vertices).
    gx::Vec2 getSurfacePoint(int column) const;
    const gx::Color4F& getFillColor() const { return _color; }
    // The water's surface over the water line (the strip's top): a swell of
    // the water's colour under a light crest that rides the springs and the
    // waves, drawn by setUp and again by every update; null before.
    const gx::DrawNode* getCrest() const { return _crest; }
    // How far the crest stands over the water line above column i, as last
    // drawn: kSurfaceRise at rest, more on a wave's top, less in its trough.
    float surfaceLiftAt(int column) const;

    // The band's colour: the lagoon's water, three fifths opaque.
    static constexpr gx::Color4F kWaterColour{72 / 255.0f, 170 / 255.0f, 186 / 255.0f, 0.6f};
    // How far the crest reaches under and over the water line, in points.
    static constexpr float kCrestBelow = 2.5f;
    static constexpr float kCrestAbove = 1.0f;
    // The crest's rest height over the water line, and how many times the
    // moving edge's offset it rides: a swell of one point a wave was too
    // small to see; raised so that its deepest trough still stays over the
    // line.
    static constexpr float kSurfaceRise = 8.0f;
    static constexpr float kSwell = 2.0f;
    // Wavelets ride the long swell once the water moves: a surface whose
    // only waves are hundreds of points long reads, on one screen, as a
    // ruler's edge. Their height over and under the swell, in points.
    static constexpr float kRipple = 2.5f;
    // Over this many points from a shore end of the crest's span the
    // surface comes down to the water line.
    static constexpr float kShoreTaper = 16.0f;
    // Over this many points at each end the band and its crest fade out:
    // a band's end lies on a shore's slope, where a straight cut would show.
    static constexpr float kEndFade = 48.0f;
    // The share of the band's alpha at x: 0 at its ends, 1 from kEndFade in.
    float endFadeAt(float x) const;

protected:
    WaterArea();

private:
    void stepSprings();
    void placeSurface();
    void redraw();
    void drawFadingQuad(const gx::Color4F& colour);
    void drawOverGround(int column, const gx::Color4F& colour);
    // Two triangles of the band from four corners (the lower edge left to
    // right, then the line over it right to left); false when the buffer is full.
    bool appendQuad(const gx::Vec2 (&corners)[4], const gx::Color4B (&shades)[4]);
    float groundAt(float x) const;
    void drawCrest();

    gx::Vec2 _position;
    gx::Size _size;
    float _crestLeft = 0;
    float _crestRight = 0;
    float _shoreSlopeLeft = 0;
    float _shoreSlopeRight = 0;
    std::vector<Column> _columns;
    // The wavelets' lift over each column, as last placed (none at rest).
    std::vector<float> _ripples;
    int _columnCount = 0;
    float _spacing = 0;
    float _margin = 0;
    float _viewWidth = 0;
    float _marginColumns = 0;
    int _windowColumns = 0;
    int _firstShown = 0;
    int _endShown = 0;
    int _passes = 8;
    std::vector<gx::Vec2> _vertices;
    // The ground's top at kGroundSamples points per column gap (none: no
    // ground under the band).
    std::vector<float> _ground;
    static constexpr int kGroundSamples = 4;
    std::array<gx::Vec2, 4> _quad{};
    gx::Color4F _color;
    gx::DrawNode* _crest = nullptr; // a child: the node owns it
    std::array<Wave, 3> _waves{};
};
