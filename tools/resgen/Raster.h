#pragma once

// An RGBA canvas with anti-aliased shapes and FreeType text, enough to draw
// readable placeholder art, and the PNG/JPEG writers. Everything is plain
// integer/float arithmetic in a fixed order, so the bytes repeat run to run.

#include <cstdint>
#include <string>
#include <vector>

namespace resgen {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0; // 0..1, not premultiplied
};

Rgba rgb(int r, int g, int b, int a = 255);
// A colour picked from a name: hue from its hash, fixed saturation and value.
Rgba colourFor(const std::string& name);
Rgba darker(const Rgba& c, float f);
Rgba lighter(const Rgba& c, float f);

class Canvas {
public:
    Canvas(int w, int h);
    int width() const { return w_; }
    int height() const { return h_; }

    void fill(const Rgba& c);
    // Shapes take pixel coordinates with y down; `inset` shrinks the shape.
    void roundRect(float x, float y, float w, float h, float radius, const Rgba& c);
    void ellipse(float cx, float cy, float rx, float ry, const Rgba& c);
    void capsule(float x0, float y0, float x1, float y1, float radius, const Rgba& c);
    void line(float x0, float y0, float x1, float y1, float width, const Rgba& c);
    // A soft radial blob: full alpha at the centre fading to 0 at the edge.
    void blob(float cx, float cy, float rx, float ry, const Rgba& c);
    void verticalGradient(const Rgba& top, const Rgba& bottom);

    // Text centred on (cx, cy), shrunk to fit maxWidth when given; a dark
    // outline keeps it readable on any colour. Returns false when the text
    // could not be drawn at a readable size (it is then drawn clipped).
    bool text(const std::string& utf8, float cx, float cy, float pixelSize, float maxWidth, const Rgba& colour,
              const Rgba& outline);

    void blit(const Canvas& src, int dx, int dy);
    const std::vector<uint8_t>& pixels() const { return px_; }
    std::vector<uint8_t>& pixels() { return px_; }

private:
    void blend(int x, int y, const Rgba& c, float coverage);
    template <class Dist>
    void shade(float x0, float y0, float x1, float y1, const Rgba& c, Dist dist);
    int w_, h_;
    std::vector<uint8_t> px_;
};

// Width of a text line at a pixel size in the label font.
float textWidth(const std::string& utf8, float pixelSize);
// The font used for captions on placeholder art.
void setLabelFont(const std::string& path);

std::string encodePng(const std::vector<uint8_t>& rgba, int w, int h);
std::string encodeJpeg(const std::vector<uint8_t>& rgba, int w, int h, int quality);

// Decodes UTF-8 into code points; refuses malformed input.
std::vector<uint32_t> decodeUtf8(const std::string& s);

} // namespace resgen
