#include "tools/resgen/Art.h"

#include "tools/resgen/Common.h"
#include "tools/resgen/Raster.h"

#include <algorithm>
#include <cmath>

namespace resgen {

const std::vector<std::string>& knownKinds() {
    static const std::vector<std::string> kinds = {"empty", "plain",    "button",  "icon",       "title",  "limb",
                                                   "torso", "head",     "effect",  "background", "ground", "piece",
                                                   "bar",   "gradient", "picture", "glow"};
    return kinds;
}

bool isKnownKind(const std::string& kind) {
    const auto& k = knownKinds();
    return std::find(k.begin(), k.end(), kind) != k.end();
}

int pixelSize(float points, int scale) {
    return std::max(1, static_cast<int>(std::lround(points * scale)));
}

namespace {

const Rgba kWhite = rgb(255, 255, 255);
const Rgba kInk = rgb(20, 20, 24);
// The brightest a glow gets: its middle lets more than half of what is under
// it show through.
constexpr float kGlowPeak = 0.45f;

std::string captionOf(const ArtRecipe& s) {
    if (!s.caption.empty()) return s.caption;
    std::string n = s.name;
    auto dot = n.rfind('.');
    if (dot != std::string::npos) n = n.substr(0, dot);
    return n;
}

// The small caption every frame carries, and the large number of numbered frames.
void label(Canvas& c, const ArtRecipe& s, int scale, float cy, float size) {
    float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    if (s.number >= 0 && std::min(w, h) >= 10 * scale) {
        float big = std::min(h * 0.6f, w * 0.8f);
        c.text(std::to_string(s.number), w / 2, h / 2, big, w * 0.9f, kWhite, kInk);
        return;
    }
    if (h < 10 * scale || w < 16 * scale) return;
    c.text(captionOf(s), w / 2, cy, std::min(size, h * 0.45f), w * 0.92f, kWhite, kInk);
}

void face(Canvas& c, const std::string& name, float cx, float cy, float r, const Rgba& ink) {
    auto has = [&](const char* word) { return name.find(word) != std::string::npos; };
    float ex = r * 0.38f, ey = r * 0.18f, er = std::max(1.f, r * 0.12f);
    float lw = std::max(1.f, r * 0.08f);
    if (has("hit") || has("hurt") || has("dead") || has("stun")) {
        for (float sx : {-ex, ex}) {
            c.line(cx + sx - er, cy - ey - er, cx + sx + er, cy - ey + er, lw, ink);
            c.line(cx + sx - er, cy - ey + er, cx + sx + er, cy - ey - er, lw, ink);
        }
    } else {
        c.ellipse(cx - ex, cy - ey, er, er, ink);
        c.ellipse(cx + ex, cy - ey, er, er, ink);
    }
    if (has("angry")) {
        c.line(cx - ex - er * 1.5f, cy - ey - er * 2.5f, cx - ex + er, cy - ey - er * 1.2f, lw, ink);
        c.line(cx + ex + er * 1.5f, cy - ey - er * 2.5f, cx + ex - er, cy - ey - er * 1.2f, lw, ink);
    }
    if (has("scared") || has("shock") || has("eat") || has("open") || has("roar")) {
        c.ellipse(cx, cy + r * 0.35f, r * 0.2f, r * 0.25f, ink);
    } else if (has("sad") || has("cry")) {
        c.line(cx - r * 0.3f, cy + r * 0.5f, cx, cy + r * 0.35f, lw, ink);
        c.line(cx, cy + r * 0.35f, cx + r * 0.3f, cy + r * 0.5f, lw, ink);
    } else {
        c.line(cx - r * 0.3f, cy + r * 0.35f, cx, cy + r * 0.5f, lw, ink);
        c.line(cx, cy + r * 0.5f, cx + r * 0.3f, cy + r * 0.35f, lw, ink);
    }
}

} // namespace

Canvas drawArt(const ArtRecipe& s, int scale) {
    int pw = pixelSize(s.width, scale), ph = pixelSize(s.height, scale);
    Canvas c(pw, ph);
    if (s.kind == "empty") return c;
    float w = static_cast<float>(pw), h = static_cast<float>(ph);
    // The nine parts of a box share the colour of their base name.
    std::string colourKey = s.kind == "piece" && s.name.size() > 6 ? s.name.substr(0, s.name.size() - 6) : s.name;
    Rgba base = s.tint ? kWhite : colourFor(colourKey);
    Rgba edge = s.tint ? rgb(190, 190, 190) : darker(base, 0.5f);
    float line = std::max(1.f, std::min(2.f * scale, std::min(w, h) / 8));
    float caption = 11.f * scale;

    if (s.kind == "background" || s.kind == "picture") {
        c.fill(darker(base, 0.55f));
        // A 100-point grid shows the picture's scale and where it is cut.
        float step = 100.f * scale;
        Rgba grid = lighter(darker(base, 0.55f), 0.25f);
        for (float x = step; x < w; x += step) c.line(x, 0, x, h, std::max(1.f, scale * 1.f), grid);
        for (float y = step; y < h; y += step) c.line(0, y, w, y, std::max(1.f, scale * 1.f), grid);
        c.text(captionOf(s), w / 2, h / 2, std::min(48.f * scale, h / 6), w * 0.8f, kWhite, kInk);
        return c;
    }
    if (s.kind == "gradient") {
        c.verticalGradient(s.tint ? kWhite : lighter(base, 0.3f), s.tint ? rgb(128, 128, 128) : darker(base, 0.35f));
        return c;
    }
    if (s.kind == "ground") {
        c.fill(darker(base, 0.6f));
        float band = std::max(2.f, h * 0.12f);
        c.roundRect(0, 0, w, band, 0, lighter(base, 0.45f));
        label(c, s, scale, h * 0.55f, caption);
        return c;
    }
    if (s.kind == "glow") {
        // A soft light meant to be stretched as nine parts over what it lights:
        // clear at its rounded rim, rising smoothly over the outer third to a
        // faint, even middle, so that it never hides what lies under it.
        const Rgba light = s.tint ? kWhite : rgb(255, 240, 190);
        const float rim = std::max(1.f, std::min(w, h) / 3);
        auto& p = c.pixels();
        for (int y = 0; y < ph; ++y)
            for (int x = 0; x < pw; ++x) {
                const float ex = std::min(x + 0.5f, w - x - 0.5f), ey = std::min(y + 0.5f, h - y - 0.5f);
                const float d = rim - std::hypot(std::max(rim - ex, 0.f), std::max(rim - ey, 0.f));
                const float t = std::clamp(d / rim, 0.f, 1.f);
                const float alpha = kGlowPeak * t * t * (3 - 2 * t);
                uint8_t* px = &p[(static_cast<size_t>(y) * pw + x) * 4];
                px[0] = static_cast<uint8_t>(std::lround(light.r * 255));
                px[1] = static_cast<uint8_t>(std::lround(light.g * 255));
                px[2] = static_cast<uint8_t>(std::lround(light.b * 255));
                px[3] = static_cast<uint8_t>(std::lround(alpha * 255));
            }
        return c;
    }
    if (s.kind == "effect") {
        c.blob(w / 2, h / 2, w / 2, h / 2, s.tint ? kWhite : lighter(base, 0.4f));
        return c;
    }
    if (s.kind == "piece") {
        // The nine parts are cut from one rounded box three cells square, so a
        // box put together from them is seamless.
        int idx = std::clamp(s.part, 1, 9) - 1;
        Canvas box(pw * 3, ph * 3);
        float r = std::min(w, h) * 0.8f, t = std::max(1.f, std::min(w, h) * 0.22f);
        box.roundRect(0, 0, w * 3, h * 3, r, edge);
        if (s.hollow) {
            // Keep the inside transparent: draw the ring only.
            Canvas inner(pw * 3, ph * 3);
            inner.roundRect(t, t, w * 3 - 2 * t, h * 3 - 2 * t, std::max(0.f, r - t), kWhite);
            auto& bp = box.pixels();
            const auto& ip = inner.pixels();
            for (size_t i = 3; i < bp.size(); i += 4) bp[i] = static_cast<uint8_t>(bp[i] * (255 - ip[i]) / 255);
        } else {
            box.roundRect(t, t, w * 3 - 2 * t, h * 3 - 2 * t, std::max(0.f, r - t), base);
        }
        c.blit(box, -(idx % 3) * pw, -(idx / 3) * ph);
        return c;
    }
    if (s.kind == "button") {
        c.roundRect(0, 0, w, h, std::min(w, h) * 0.3f, edge);
        c.roundRect(line, line, w - 2 * line, h - 2 * line, std::min(w, h) * 0.3f - line, base);
        c.roundRect(line * 2, line * 2, w - 4 * line, (h - 4 * line) * 0.45f, std::min(w, h) * 0.2f,
                    {1, 1, 1, s.tint ? 0.f : 0.25f});
        label(c, s, scale, h / 2, std::max(caption, h * 0.32f));
        return c;
    }
    if (s.kind == "icon") {
        c.ellipse(w / 2, h / 2, w / 2, h / 2, edge);
        c.ellipse(w / 2, h / 2, w / 2 - line, h / 2 - line, base);
        label(c, s, scale, h / 2, caption);
        return c;
    }
    if (s.kind == "title") {
        float notch = std::min(h * 0.5f, w * 0.1f);
        c.roundRect(0, h * 0.15f, w, h * 0.7f, 0, darker(edge, 0.8f));
        c.roundRect(notch, 0, w - 2 * notch, h, h * 0.15f, edge);
        c.roundRect(notch + line, line, w - 2 * notch - 2 * line, h - 2 * line, h * 0.15f, base);
        c.text(captionOf(s), w / 2, h / 2, h * 0.5f, w - 2 * notch - 4 * line, kWhite, kInk);
        return c;
    }
    if (s.kind == "limb") {
        // Along +x from the anchor end (left), as body parts are rotated.
        float r = h / 2;
        c.capsule(r, r, w - r, r, r, edge);
        c.capsule(r, r, w - r, r, r - line, base);
        c.ellipse(r, r, std::max(1.f, r * 0.3f), std::max(1.f, r * 0.3f), edge);
        label(c, s, scale, h / 2, caption);
        return c;
    }
    if (s.kind == "torso") {
        c.roundRect(0, 0, w, h, std::min(w, h) * 0.35f, edge);
        c.roundRect(line, line, w - 2 * line, h - 2 * line, std::min(w, h) * 0.35f - line, base);
        label(c, s, scale, h / 2, caption);
        return c;
    }
    if (s.kind == "head") {
        c.ellipse(w / 2, h / 2, w / 2, h / 2, edge);
        c.ellipse(w / 2, h / 2, w / 2 - line, h / 2 - line, base);
        face(c, s.name, w / 2, h / 2, std::min(w, h) / 2, s.tint ? rgb(90, 90, 90) : kInk);
        return c;
    }
    if (s.kind == "bar") {
        c.roundRect(0, 0, w, h, std::min(w, h) * 0.25f, edge);
        c.roundRect(line, line, w - 2 * line, h - 2 * line, std::min(w, h) * 0.25f - line, base);
        label(c, s, scale, h / 2, caption);
        return c;
    }
    // plain
    c.roundRect(0, 0, w, h, std::min(w, h) * 0.08f, edge);
    c.roundRect(line, line, w - 2 * line, h - 2 * line, std::min(w, h) * 0.08f, base);
    label(c, s, scale, h / 2, caption);
    return c;
}

} // namespace resgen
