// The interface: pictograms, buttons and their nine-part pieces, panels,
// bars, the title ribbon and the awareness mark (the page bar's rail and
// dots are in PageBar.cpp).

#include "tools/resgen/art/ArtKit.h"

namespace resgen::art {

// ---------------------------------------------------------------------------
// A zombie's awareness meter and the lagoon's props

// The awareness meter over a zombie: an exclamation mark that fills from its
// dot up to the top of its bar as the zombie grows aware, yellow at first and
// red when full; empty, it is a dark outline with a white rim. `fill` runs
// from 0 to 1.
void drawAwarenessMark(const Pen& p, double fill) {
    cairo_t* cr = p.cr;
    const double lw = std::max(1.0, p.line());
    const double cx = p.w / 2;
    const double barTop = p.h * 0.05, barBottom = p.h * 0.58;
    const double topHalf = p.w * 0.36, bottomHalf = p.w * 0.2;
    const double dotR = p.w * 0.22, dotY = p.h * 0.95 - dotR;
    auto glyph = [&]() {
        cairo_new_path(cr);
        cairo_move_to(cr, cx - topHalf, barTop + topHalf);
        cairo_arc(cr, cx, barTop + topHalf, topHalf, M_PI, 2 * M_PI);
        cairo_line_to(cr, cx + bottomHalf, barBottom - bottomHalf);
        cairo_arc(cr, cx, barBottom - bottomHalf, bottomHalf, 0, M_PI);
        cairo_close_path(cr);
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx, dotY, dotR, 0, 2 * M_PI);
    };
    // The empty meter.
    glyph();
    setCol(cr, hex(0x2a2830, 0.85));
    cairo_fill(cr);
    // The filled share, measured along the glyph's own height: the dot
    // first, then the bar, so each step adds some of the mark.
    const double dotSpan = 2 * dotR, barSpan = barBottom - barTop;
    double left = std::clamp(fill, 0.0, 1.0) * (dotSpan + barSpan);
    const Col warm = mix(hex(0xffd23a), hex(0xe8322a), std::clamp(fill, 0.0, 1.0));
    cairo_save(cr);
    glyph();
    cairo_clip(cr);
    setCol(cr, warm);
    const double inDot = std::min(left, dotSpan);
    if (inDot > 0) {
        cairo_rectangle(cr, 0, dotY + dotR - inDot, p.w, inDot);
        cairo_fill(cr);
    }
    left -= inDot;
    if (left > 0) {
        cairo_rectangle(cr, 0, barBottom - left, p.w, left);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    // The rim and its outline.
    glyph();
    setCol(cr, kInk);
    cairo_set_line_width(cr, lw * 2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    cairo_save(cr);
    glyph();
    cairo_clip(cr);
    glyph();
    setCol(cr, kWhiteC);
    cairo_set_line_width(cr, lw * 1.4);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// The fill of an awareness frame: frame n of 18 steps; the notice mark, shown
// once the zombie has noticed, is the full mark.
double awarenessFill(const ArtRecipe& s, const Words& w) {
    if (!w.sub("zombie_aware")) return 1.0;
    const int n = s.number >= 0 ? s.number : numberIn(w);
    return std::clamp(n, 0, 18) / 18.0;
}

Picto pictoFor(const Words& w) {
    // A level-up's leaderboards are a cup, not the level-up's arrow.
    if (w.has("leaderboards")) return Picto::Trophy;
    if (w.any({"left", "back", "prev"})) return Picto::Left;
    if (w.any({"right", "next"})) return Picto::Right;
    if (w.any({"jump", "up", "levelup", "upgrade"})) return Picto::Up;
    if (w.any({"down"})) return Picto::Down;
    if (w.has("pause")) return Picto::Pause;
    if (w.any({"close", "cross", "no"}) || w.equals("x")) return Picto::Close;
    if (w.any({"plus", "add", "more"})) return Picto::Plus;
    if (w.any({"home", "factory", "office", "homeland"})) return Picto::Home;
    if (w.any({"map", "world", "globe", "found"})) return Picto::Map;
    if (w.any({"settings", "options", "edit"})) return Picto::Settings;
    if (w.has("music")) return Picto::Music;
    if (w.any({"sound", "notification", "toggle"})) return Picto::Sound;
    // "mark" only as a word of its own: a "market" is a shop, not a tick.
    if (w.any({"check", "tick", "ok"}) || w.is("mark")) return Picto::Check;
    if (w.any({"info"})) return Picto::Info;
    if (w.any({"question", "hint"})) return Picto::Question;
    if (w.any({"pointer", "event", "activity", "alert"})) return Picto::Exclaim;
    if (w.any({"play", "catch", "start", "collect"})) return Picto::Play;
    if (w.any({"shop", "market", "buy", "kiosk"})) return Picto::Cart;
    if (w.any({"video", "camera"})) return Picto::Video;
    if (w.any({"share", "facebook", "twitter", "game"})) return Picto::Share;
    if (w.any({"cards", "zombie"})) return Picto::Cards;
    if (w.any({"trophy", "leaderboards", "achievements", "fest", "boss"})) return Picto::Trophy;
    if (w.any({"finger", "tap"})) return Picto::Finger;
    if (w.any({"swap", "change", "changing"})) return Picto::Swap;
    if (w.any({"power"})) return Picto::Power;
    if (w.any({"lab", "laboratory"})) return Picto::Flask;
    if (w.any({"water"})) return Picto::Drop;
    if (w.any({"smelt", "weapons"})) return Picto::Hammer;
    return Picto::None;
}

// A white pictogram with a dark edge, in a square box.
void drawPicto(const Pen& p, Picto k) {
    cairo_t* cr = p.cr;
    const double s = std::min(p.w, p.h), cx = p.w / 2, cy = p.h / 2;
    const double lw = std::max(1.5, s * 0.12);
    const Col fill = kWhiteC, edge = hex(0x2a2a30);
    auto outlineStroke = [&](double width) {
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        strokeEdged(cr, edge, width + std::max(1.0, s * 0.06), fill, width);
    };
    auto shape = [&]() { fillStroke(p, fill, edge, std::max(1.0, s * 0.05)); };
    auto arrow = [&](double angle) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, angle);
        cairo_new_path(cr);
        cairo_move_to(cr, s * 0.36, 0);
        cairo_line_to(cr, 0, -s * 0.32);
        cairo_line_to(cr, 0, -s * 0.14);
        cairo_line_to(cr, -s * 0.34, -s * 0.14);
        cairo_line_to(cr, -s * 0.34, s * 0.14);
        cairo_line_to(cr, 0, s * 0.14);
        cairo_line_to(cr, 0, s * 0.32);
        cairo_close_path(cr);
        cairo_restore(cr);
        shape();
    };
    cairo_new_path(cr);
    switch (k) {
    case Picto::Left:
        arrow(M_PI);
        break;
    case Picto::Right:
        arrow(0);
        break;
    case Picto::Up:
        arrow(-M_PI / 2);
        break;
    case Picto::Down:
        arrow(M_PI / 2);
        break;
    case Picto::Pause:
        rrect(cr, cx - s * 0.25, cy - s * 0.3, s * 0.17, s * 0.6, s * 0.04);
        rrect(cr, cx + s * 0.08, cy - s * 0.3, s * 0.17, s * 0.6, s * 0.04);
        shape();
        break;
    case Picto::Close:
        cairo_move_to(cr, cx - s * 0.25, cy - s * 0.25);
        cairo_line_to(cr, cx + s * 0.25, cy + s * 0.25);
        cairo_move_to(cr, cx + s * 0.25, cy - s * 0.25);
        cairo_line_to(cr, cx - s * 0.25, cy + s * 0.25);
        outlineStroke(lw * 1.2);
        break;
    case Picto::Plus:
        cairo_move_to(cr, cx, cy - s * 0.3);
        cairo_line_to(cr, cx, cy + s * 0.3);
        cairo_move_to(cr, cx - s * 0.3, cy);
        cairo_line_to(cr, cx + s * 0.3, cy);
        outlineStroke(lw * 1.2);
        break;
    case Picto::Home:
        cairo_move_to(cr, cx, cy - s * 0.36);
        cairo_line_to(cr, cx + s * 0.36, cy - s * 0.02);
        cairo_line_to(cr, cx + s * 0.26, cy - s * 0.02);
        cairo_line_to(cr, cx + s * 0.26, cy + s * 0.32);
        cairo_line_to(cr, cx - s * 0.26, cy + s * 0.32);
        cairo_line_to(cr, cx - s * 0.26, cy - s * 0.02);
        cairo_line_to(cr, cx - s * 0.36, cy - s * 0.02);
        cairo_close_path(cr);
        shape();
        cairo_rectangle(cr, cx - s * 0.07, cy + s * 0.1, s * 0.14, s * 0.22);
        setCol(cr, edge);
        cairo_fill(cr);
        break;
    case Picto::Map:
        // a map pin
        cairo_move_to(cr, cx, cy + s * 0.38);
        cairo_curve_to(cr, cx - s * 0.1, cy + s * 0.1, cx - s * 0.28, cy, cx - s * 0.28, cy - s * 0.12);
        cairo_arc(cr, cx, cy - s * 0.12, s * 0.28, M_PI, 2 * M_PI);
        cairo_curve_to(cr, cx + s * 0.28, cy, cx + s * 0.1, cy + s * 0.1, cx, cy + s * 0.38);
        cairo_close_path(cr);
        shape();
        oval(cr, cx, cy - s * 0.12, s * 0.1, s * 0.1);
        setCol(cr, hex(0xe84a3a));
        cairo_fill(cr);
        break;
    case Picto::Settings: {
        cairo_new_path(cr);
        const double r = s * 0.34;
        for (int i = 0; i < 16; ++i) {
            double a0 = i * M_PI / 8, rr = (i & 1) ? r * 0.72 : r;
            cairo_line_to(cr, cx + std::cos(a0 - 0.17) * rr, cy + std::sin(a0 - 0.17) * rr);
            cairo_line_to(cr, cx + std::cos(a0 + 0.17) * rr, cy + std::sin(a0 + 0.17) * rr);
        }
        cairo_close_path(cr);
        shape();
        oval(cr, cx, cy, r * 0.3, r * 0.3);
        setCol(cr, edge);
        cairo_fill(cr);
        break;
    }
    case Picto::Music:
        oval(cr, cx - s * 0.15, cy + s * 0.2, s * 0.12, s * 0.09);
        shape();
        cairo_move_to(cr, cx - s * 0.04, cy + s * 0.2);
        cairo_line_to(cr, cx - s * 0.04, cy - s * 0.3);
        cairo_line_to(cr, cx + s * 0.22, cy - s * 0.2);
        outlineStroke(lw * 0.6);
        break;
    case Picto::Sound:
        cairo_move_to(cr, cx - s * 0.3, cy - s * 0.1);
        cairo_line_to(cr, cx - s * 0.15, cy - s * 0.1);
        cairo_line_to(cr, cx + s * 0.05, cy - s * 0.28);
        cairo_line_to(cr, cx + s * 0.05, cy + s * 0.28);
        cairo_line_to(cr, cx - s * 0.15, cy + s * 0.1);
        cairo_line_to(cr, cx - s * 0.3, cy + s * 0.1);
        cairo_close_path(cr);
        shape();
        cairo_new_path(cr);
        cairo_arc(cr, cx + s * 0.05, cy, s * 0.2, -0.8, 0.8);
        outlineStroke(lw * 0.5);
        break;
    case Picto::Check:
        cairo_move_to(cr, cx - s * 0.28, cy);
        cairo_line_to(cr, cx - s * 0.07, cy + s * 0.22);
        cairo_line_to(cr, cx + s * 0.3, cy - s * 0.24);
        outlineStroke(lw * 1.1);
        break;
    case Picto::Info:
    case Picto::Exclaim:
    case Picto::Question: {
        const bool info = k == Picto::Info;
        if (k == Picto::Question) {
            cairo_arc(cr, cx, cy - s * 0.12, s * 0.16, M_PI * 1.1, M_PI * 2.4);
            cairo_line_to(cr, cx, cy + s * 0.1);
            outlineStroke(lw * 0.8);
        } else {
            cairo_move_to(cr, cx, info ? cy - s * 0.02 : cy - s * 0.3);
            cairo_line_to(cr, cx, info ? cy + s * 0.3 : cy + s * 0.08);
            outlineStroke(lw);
        }
        oval(cr, cx, info ? cy - s * 0.22 : cy + s * 0.26, lw * 0.6, lw * 0.6);
        shape();
        break;
    }
    case Picto::Play:
        cairo_move_to(cr, cx - s * 0.2, cy - s * 0.3);
        cairo_line_to(cr, cx + s * 0.3, cy);
        cairo_line_to(cr, cx - s * 0.2, cy + s * 0.3);
        cairo_close_path(cr);
        shape();
        break;
    case Picto::Cart:
        cairo_move_to(cr, cx - s * 0.36, cy - s * 0.26);
        cairo_line_to(cr, cx - s * 0.24, cy - s * 0.26);
        cairo_line_to(cr, cx - s * 0.14, cy + s * 0.14);
        cairo_line_to(cr, cx + s * 0.28, cy + s * 0.14);
        cairo_line_to(cr, cx + s * 0.34, cy - s * 0.14);
        cairo_line_to(cr, cx - s * 0.2, cy - s * 0.14);
        outlineStroke(lw * 0.6);
        oval(cr, cx - s * 0.1, cy + s * 0.28, s * 0.06, s * 0.06);
        oval(cr, cx + s * 0.22, cy + s * 0.28, s * 0.06, s * 0.06);
        shape();
        break;
    case Picto::Video:
        rrect(cr, cx - s * 0.34, cy - s * 0.2, s * 0.44, s * 0.4, s * 0.06);
        shape();
        cairo_move_to(cr, cx + s * 0.12, cy);
        cairo_line_to(cr, cx + s * 0.36, cy - s * 0.18);
        cairo_line_to(cr, cx + s * 0.36, cy + s * 0.18);
        cairo_close_path(cr);
        shape();
        break;
    case Picto::Share:
        // a speech bubble
        rrect(cr, cx - s * 0.34, cy - s * 0.26, s * 0.68, s * 0.42, s * 0.12);
        shape();
        cairo_move_to(cr, cx - s * 0.12, cy + s * 0.14);
        cairo_line_to(cr, cx - s * 0.2, cy + s * 0.34);
        cairo_line_to(cr, cx + s * 0.04, cy + s * 0.14);
        cairo_close_path(cr);
        shape();
        break;
    case Picto::Cards:
        for (int i = 0; i < 2; ++i) {
            cairo_save(cr);
            cairo_translate(cr, cx, cy);
            cairo_rotate(cr, (i - 0.5) * 0.4);
            rrect(cr, -s * 0.18, -s * 0.26, s * 0.36, s * 0.52, s * 0.05);
            cairo_restore(cr);
            shape();
        }
        break;
    case Picto::Trophy:
        cairo_move_to(cr, cx - s * 0.26, cy - s * 0.3);
        cairo_line_to(cr, cx + s * 0.26, cy - s * 0.3);
        cairo_curve_to(cr, cx + s * 0.26, cy + s * 0.05, cx + s * 0.1, cy + s * 0.08, cx + s * 0.05, cy + s * 0.1);
        cairo_line_to(cr, cx + s * 0.05, cy + s * 0.22);
        cairo_line_to(cr, cx + s * 0.18, cy + s * 0.32);
        cairo_line_to(cr, cx - s * 0.18, cy + s * 0.32);
        cairo_line_to(cr, cx - s * 0.05, cy + s * 0.22);
        cairo_line_to(cr, cx - s * 0.05, cy + s * 0.1);
        cairo_curve_to(cr, cx - s * 0.1, cy + s * 0.08, cx - s * 0.26, cy + s * 0.05, cx - s * 0.26, cy - s * 0.3);
        cairo_close_path(cr);
        fillStroke(p, hex(0xf8d040), edge, std::max(1.0, s * 0.05));
        break;
    case Picto::Finger:
        rrect(cr, cx - s * 0.08, cy - s * 0.38, s * 0.16, s * 0.45, s * 0.08);
        rrect(cr, cx - s * 0.22, cy - s * 0.02, s * 0.44, s * 0.4, s * 0.14);
        fillStroke(p, hex(0xf8d8b0), edge, std::max(1.0, s * 0.05));
        break;
    case Picto::Swap:
        cairo_arc(cr, cx, cy, s * 0.26, M_PI * 1.1, M_PI * 1.9);
        outlineStroke(lw * 0.6);
        cairo_new_path(cr);
        cairo_arc(cr, cx, cy, s * 0.26, M_PI * 0.1, M_PI * 0.9);
        outlineStroke(lw * 0.6);
        break;
    case Picto::Power:
        cairo_move_to(cr, cx + s * 0.06, cy - s * 0.36);
        cairo_line_to(cr, cx - s * 0.2, cy + s * 0.04);
        cairo_line_to(cr, cx, cy + s * 0.04);
        cairo_line_to(cr, cx - s * 0.06, cy + s * 0.36);
        cairo_line_to(cr, cx + s * 0.2, cy - s * 0.06);
        cairo_line_to(cr, cx, cy - s * 0.06);
        cairo_close_path(cr);
        fillStroke(p, hex(0xf8e040), edge, std::max(1.0, s * 0.05));
        break;
    case Picto::Flask:
        cairo_move_to(cr, cx - s * 0.08, cy - s * 0.34);
        cairo_line_to(cr, cx + s * 0.08, cy - s * 0.34);
        cairo_line_to(cr, cx + s * 0.08, cy - s * 0.08);
        cairo_line_to(cr, cx + s * 0.3, cy + s * 0.32);
        cairo_line_to(cr, cx - s * 0.3, cy + s * 0.32);
        cairo_line_to(cr, cx - s * 0.08, cy - s * 0.08);
        cairo_close_path(cr);
        fillStroke(p, hex(0x8af08a), edge, std::max(1.0, s * 0.05));
        break;
    case Picto::Drop:
        cairo_move_to(cr, cx, cy - s * 0.36);
        cairo_curve_to(cr, cx + s * 0.1, cy - s * 0.1, cx + s * 0.28, cy + s * 0.05, cx + s * 0.28, cy + s * 0.12);
        cairo_arc(cr, cx, cy + s * 0.12, s * 0.28, 0, M_PI);
        cairo_curve_to(cr, cx - s * 0.28, cy + s * 0.05, cx - s * 0.1, cy - s * 0.1, cx, cy - s * 0.36);
        cairo_close_path(cr);
        fillStroke(p, hex(0x6ac0f0), edge, std::max(1.0, s * 0.05));
        break;
    case Picto::Hammer:
        cairo_move_to(cr, cx - s * 0.2, cy + s * 0.3);
        cairo_line_to(cr, cx + s * 0.12, cy - s * 0.12);
        outlineStroke(lw * 0.7);
        cairo_save(cr);
        cairo_translate(cr, cx + s * 0.12, cy - s * 0.12);
        cairo_rotate(cr, -M_PI / 4);
        rrect(cr, -s * 0.22, -s * 0.1, s * 0.44, s * 0.2, s * 0.03);
        cairo_restore(cr);
        fillStroke(p, hex(0xa8b0b8), edge, std::max(1.0, s * 0.05));
        break;
    case Picto::None:
        break;
    }
}

void drawButtonBase(const Pen& p, const Col& base, bool round) {
    cairo_t* cr = p.cr;
    const double l = p.line();
    if (round)
        oval(cr, p.w / 2, p.h / 2, p.w / 2 - l / 2, p.h / 2 - l / 2);
    else
        rrect(cr, l / 2, l / 2, p.w - l, p.h - l, std::min(p.w, p.h) * 0.3);
    cairo_path_t* path = cairo_copy_path(cr);
    vgrad(cr, 0, p.h, light(base, 0.25), dark(base, 0.8));
    cairo_fill_preserve(cr);
    setCol(cr, dark(base, 0.45));
    cairo_set_line_width(cr, l);
    cairo_stroke(cr);
    // a shine over the upper half
    cairo_save(cr);
    cairo_append_path(cr, path);
    cairo_clip(cr);
    oval(cr, p.w / 2, p.h * 0.1, p.w * 0.55, p.h * 0.35);
    setCol(cr, alpha(kWhiteC, 0.22));
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_path_destroy(path);
}

// A level's on-screen control (the move, jump and shoot buttons and the item
// slots) is light glass over the level: a thin ring of the control's colour
// round a glass that is all but clear, so a pit, a zombie in its hole or a
// bait on the ground under the thumb's button is still seen. The ring keeps
// a dark edge outside and a fainter one inside, so it reads over a bright
// sky as over the night; a thin gloss along the inside of its top says
// "glass". Pressed, the glass fills with a light wash of the colour and the
// ring brightens and thickens, so the press shows although the level stays
// visible.
void drawControlBase(const Pen& p, const Col& base, bool pressed) {
    cairo_t* cr = p.cr;
    const double cx = p.w / 2, cy = p.h / 2;
    const double edge = std::max(1.0, p.line() * 0.45);
    const double r = std::min(p.w, p.h) / 2 - edge / 2;
    const double ring = std::max(2.0, r * (pressed ? 0.09 : 0.07));
    const double inner = r - ring;
    // the glass: clear in its middle, the lightest shade of the colour
    // towards the ring
    {
        const Col wash = pressed ? light(base, 0.35) : dark(base, 0.7);
        cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, inner);
        const double in = pressed ? 0.3 : 0.0, out = pressed ? 0.42 : 0.12;
        cairo_pattern_add_color_stop_rgba(g, 0, wash.r, wash.g, wash.b, in);
        cairo_pattern_add_color_stop_rgba(g, 0.7, wash.r, wash.g, wash.b, in + (out - in) * 0.3);
        cairo_pattern_add_color_stop_rgba(g, 1, wash.r, wash.g, wash.b, out);
        oval(cr, cx, cy, inner, inner);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    }
    // the ring, lit from above, between two dark edges
    cairo_new_path(cr);
    oval(cr, cx, cy, r - ring / 2, r - ring / 2);
    const Col lit = pressed ? light(base, 0.6) : light(base, 0.25),
              shade = pressed ? light(base, 0.1) : dark(base, 0.8);
    vgrad(cr, cy - r, cy + r, lit, shade);
    cairo_set_line_width(cr, ring);
    cairo_stroke(cr);
    const struct { double at, opacity; } edges[] = {{r, 0.85}, {inner, 0.45}};
    for (const auto& e : edges) {
        oval(cr, cx, cy, e.at, e.at);
        setCol(cr, alpha(dark(base, 0.3), e.opacity));
        cairo_set_line_width(cr, edge);
        cairo_stroke(cr);
    }
    // the gloss: a thin arc along the inside of the ring's top
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, inner - edge * 1.5, M_PI * 1.25, M_PI * 1.75);
    setCol(cr, alpha(kWhiteC, pressed ? 0.55 : 0.35));
    cairo_set_line_width(cr, std::max(1.0, ring * 0.4));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

// What a control carries (its arrow, the weapon it shoots, the bait in its
// slot) drawn as an outline: the drawing's own rim, `rim` pixels deep from
// its edge inwards, stays as drawn, so the dark edge and a band of the
// colour inside it trace the shape, and so do the lines drawn inside it
// (a brain's folds, a gun's parts); the plain inside keeps only `inside` of
// its opacity, so the level under the middle of an arrow or a brain shows
// through it too. The rim is found on the drawing's coverage, whatever the
// shape, by taking at each pixel the least coverage within `rim` of it; a
// line inside, where a pixel's colour stands apart from its neighbours'.
void drawOutlined(const Pen& p, double rim, double inside, const std::function<void(const Pen&)>& content) {
    cairo_t* cr = p.cr;
    cairo_surface_t* target = cairo_get_group_target(cr);
    if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE) {
        // no pixels to look at: the whole drawing at the inside's opacity
        cairo_push_group(cr);
        content(p);
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, inside);
        return;
    }
    const int width = cairo_image_surface_get_width(target), height = cairo_image_surface_get_height(target);
    double ox = 0, oy = 0;
    cairo_surface_get_device_offset(target, &ox, &oy);
    cairo_surface_t* layer = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* lc = cairo_create(layer);
    cairo_set_antialias(lc, cairo_get_antialias(cr));
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    cairo_set_matrix(lc, &m);
    content(Pen{lc, p.w, p.h, p.u});
    cairo_destroy(lc);
    cairo_surface_flush(layer);

    uint8_t* data = cairo_image_surface_get_data(layer);
    const int stride = cairo_image_surface_get_stride(layer);
    auto pixel = [&](int x, int y) -> uint32_t {
        if (x < 0 || y < 0 || x >= width || y >= height) return 0;
        uint32_t v;
        std::memcpy(&v, data + static_cast<size_t>(y) * stride + x * 4, 4);
        return v;
    };
    auto coverage = [&](int x, int y) -> int { return static_cast<int>(pixel(x, y) >> 24); };
    // how far a pixel's colour (unpremultiplied, 0..765) lies from its
    // covered neighbours' two pixels away
    auto apart = [&](int x, int y) -> int {
        auto colour = [&](uint32_t v, int c) {
            const unsigned a = v >> 24;
            return a == 0 ? 0 : static_cast<int>(((v >> (16 - 8 * c)) & 255) * 255 / a);
        };
        const uint32_t v = pixel(x, y);
        int most = 0;
        for (const auto& [dx, dy] : {std::pair{2, 0}, std::pair{-2, 0}, std::pair{0, 2}, std::pair{0, -2}}) {
            const uint32_t n = pixel(x + dx, y + dy);
            if ((n >> 24) < 128) continue;
            int d = 0;
            for (int c = 0; c < 3; ++c) d += std::abs(colour(v, c) - colour(n, c));
            most = std::max(most, d);
        }
        return most;
    };
    const int k = std::max(1, static_cast<int>(std::lround(rim)));
    std::vector<std::pair<int, int>> disc;
    for (int dy = -k; dy <= k; ++dy)
        for (int dx = -k; dx <= k; ++dx)
            if (dx * dx + dy * dy <= k * k) disc.emplace_back(dx, dy);
    std::vector<double> keep(static_cast<size_t>(width) * height, 1.0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int a = coverage(x, y);
            if (a == 0) continue;
            int least = a;
            for (const auto& [dx, dy] : disc) {
                least = std::min(least, coverage(x + dx, y + dy));
                if (least == 0) break;
            }
            // the share of this pixel's coverage that is inside, not rim,
            // and less of it the more the pixel belongs to a line
            const double line = std::clamp((apart(x, y) - 90) / 120.0, 0.0, 1.0);
            const double core = static_cast<double>(least) / a * (1 - line);
            keep[static_cast<size_t>(y) * width + x] = 1 - core * (1 - inside);
        }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* px = data + static_cast<size_t>(y) * stride + x * 4;
            const double f = keep[static_cast<size_t>(y) * width + x];
            for (int c = 0; c < 4; ++c) px[c] = static_cast<uint8_t>(std::lround(px[c] * f));
        }
    cairo_surface_mark_dirty(layer);
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, layer, -ox, -oy);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(layer);
}

// A control's pictogram or thing as drawOutlined draws it: a rim deep
// enough for a thumb to find the shape at a glance, the inside faint, a
// little fuller while the control is pressed.
void drawControlIcon(const Pen& p, bool pressed, const std::function<void(const Pen&)>& content) {
    drawOutlined(p, std::max(1.5 * p.u, std::min(p.w, p.h) * 0.055), pressed ? 0.4 : 0.15, content);
}

Col uiColour(const Words& w) {
    if (w.any({"close", "cross", "no"})) return hex(0xd84a3a);
    if (w.any({"buy", "shop", "market", "topup", "purchase", "collect"})) return hex(0x4ab04a);
    if (w.any({"shoot", "harpoon", "net", "tranquilizer", "freezer", "tesla"})) return hex(0xe08a2a);
    if (w.any({"move", "jump"})) return hex(0x5a7ab8);
    if (w.any({"disabled", "grey", "locked"})) return hex(0x8a8a8a);
    return hex(0x3a8ad0);
}

// A bar's pieces, drawn by their part in the bar: the track (its "bg") is
// an empty dark trough, the fill is green (gold when complete, orange for a
// challenge, a pale see-through green for the preview), the shine a light
// band over the fill. The game sizes the fill to its share, so a track never
// carries a fill of its own and a fill piece is fill from edge to edge.
// End pieces are the bar's rounded left end, flat where the middle joins it
// ("right" ends are mirrored); middle pieces are the same in every column,
// so they stretch without a seam; anything else is a whole rounded bar.
// `outer` (points) is the part of an end piece that the game lays outside the
// bar's length (its anchor sits that far in): the rounded end starts there,
// so the fill stays within the track it lies in.
void drawBar(const Pen& p, const Words& w, double outer) {
    cairo_t* cr = p.cr;
    const double l = std::max(1.0, std::min(p.line(), std::min(p.w, p.h) * 0.15));
    const bool track = w.any({"bg", "background"});
    const bool shine = w.has("shine");
    const bool middle = w.any({"slice", "piece", "middle"});
    const bool end = !middle && w.any({"end", "border", "left", "right"});
    const bool right = end && w.has("right");
    const double r = std::min(p.h / 2, p.w) - l / 2;
    // The outline of the piece's part of the bar.
    auto shape = [&](double inset) {
        if (middle) {
            cairo_rectangle(cr, 0, inset, p.w, p.h - 2 * inset);
        } else if (end) {
            const double x0 = right ? -p.w : inset + outer;
            rrect(cr, x0, inset, 2 * p.w - inset - (right ? 0 : outer), p.h - 2 * inset, std::max(0.0, r - inset));
        } else {
            rrect(cr, inset, inset, p.w - 2 * inset, p.h - 2 * inset, std::max(0.0, std::min(r, p.w / 2) - inset));
        }
    };
    if (shine) {
        shape(l);
        vgrad(cr, 0, p.h, alpha(kWhiteC, 0.55), alpha(kWhiteC, 0));
        cairo_fill(cr);
        return;
    }
    if (track) {
        shape(l / 2);
        setCol(cr, hex(0x9aa0a8));
        cairo_fill(cr);
        shape(l * 1.5);
        vgrad(cr, 0, p.h, hex(0x1c1c24), hex(0x34343e));
        cairo_fill(cr);
        return;
    }
    Col top = hex(0x9af06a), bottom = hex(0x3a9a2a);
    if (w.is("deep") && w.is("gold")) {
        // a done mission's bar: a deep gold, so the count's white letters
        // on it stand out
        top = hex(0xc47c26);
        bottom = hex(0x7c4406);
    } else if (w.any({"complete", "golden", "gold"})) {
        top = hex(0xffe27a);
        bottom = hex(0xd0901a);
    } else if (w.has("challenge")) {
        top = hex(0xffb060);
        bottom = hex(0xd0601a);
    }
    const double a = w.has("ghost") ? 0.45 : 1.0;
    shape(l);
    vgrad(cr, 0, p.h, alpha(top, a), alpha(bottom, a));
    cairo_fill(cr);
    // a light line along the fill's top
    cairo_save(cr);
    shape(l);
    cairo_clip(cr);
    cairo_rectangle(cr, 0, l, p.w, std::max(1.0, p.h * 0.18));
    setCol(cr, alpha(kWhiteC, 0.35 * a));
    cairo_fill(cr);
    cairo_restore(cr);
}

// A red ribbon banner across the frame: a body with rounded corners over
// two darker notched tails.
void drawTitleRibbon(const Pen& p) {
    cairo_t* cr = p.cr;
    const double l = p.line();
    const double notch = std::min(p.h * 0.5, p.w * 0.1);
    for (int side : {-1, 1}) {
        cairo_new_path(cr);
        double x0 = side < 0 ? l : p.w - l, x1 = side < 0 ? notch * 1.6 : p.w - notch * 1.6;
        cairo_move_to(cr, x0, p.h * 0.25);
        cairo_line_to(cr, x1, p.h * 0.25);
        cairo_line_to(cr, x1, p.h * 0.9);
        cairo_line_to(cr, x0, p.h * 0.9);
        cairo_line_to(cr, x0 + side * -notch * 0.5, p.h * 0.575);
        cairo_close_path(cr);
        inked(p, dark(hex(0xc83a3a), 0.75));
    }
    rrect(cr, notch, l, p.w - 2 * notch, p.h * 0.8, p.h * 0.15);
    cairo_path_t* path = cairo_copy_path(cr);
    vgrad(cr, 0, p.h, hex(0xe85a4a), hex(0xa82a2a));
    cairo_fill(cr);
    cairo_append_path(cr, path);
    setCol(cr, hex(0x5a1a1a));
    cairo_set_line_width(cr, l);
    cairo_stroke(cr);
    cairo_path_destroy(path);
}

// Signed distance from a point to a rounded box (negative inside).
float roundBoxDistance(float px, float py, float x0, float y0, float x1, float y1, float r) {
    const float hx = (x1 - x0) / 2, hy = (y1 - y0) / 2;
    r = std::min({r, hx, hy});
    const float qx = std::fabs(px - (x0 + hx)) - (hx - r), qy = std::fabs(py - (y0 + hy)) - (hy - r);
    const float ox = std::max(qx, 0.f), oy = std::max(qy, 0.f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.f) - r;
}

// One of the nine parts of the game's box button. The four layers a button
// is built from (its solid glass, its tinted body, its rim and its gloss) are
// cut from one button three cells square, so any size put together from them
// is seamless:
// - the glass is the opaque steel-blue block under the body: the game tints
//   most buttons' bodies only part-way (a black at a fifth), and without it
//   whatever lies behind the button would show through its face;
// - the body darkens towards its foot (with the gloss over its top, its
//   colour reads as a rounded face lit from above);
// - the rim is a dark outline with a light bevel along the inside of its top
//   and a shade along the inside of its foot, and a soft shadow under the
//   button (the body stands a little above the frame's bottom edge for it);
// - the gloss is a white light over the top of the face, inside the rim.
void drawGameButtonPiece(Canvas& c, const ArtRecipe& s, int scale) {
    const Words n(s.detail);
    const bool rim = n.sub("border"), gloss = n.sub("shine");
    const bool glass = n.sub("glass");
    const bool thinRim = n.sub("s_border");
    const int pw = c.width(), ph = c.height();
    const int idx = std::clamp(s.part, 1, 9) - 1;
    const float W = 3.f * pw, H = 3.f * ph;
    const float k = std::max(0.5f, static_cast<float>(scale)); // pixels a point
    const float lift = 1.0f * k, drop = gloss ? 0.f : 3.5f * k;
    const float x0 = lift, y0 = lift, x1 = W - lift, y1 = H - lift - drop;
    const float radius = std::min(pw, ph) * 0.8f - lift;
    const float t = thinRim ? 4.f * k : 5.5f * k; // the rim's width
    auto coverage = [](float d) { return std::clamp(0.5f - d, 0.f, 1.f); };
    auto sd = [&](float px, float py) { return roundBoxDistance(px, py, x0, y0, x1, y1, radius); };
    auto& out = c.pixels();
    for (int y = 0; y < ph; ++y)
        for (int x = 0; x < pw; ++x) {
            const float X = (idx % 3) * pw + x + 0.5f, Y = (idx / 3) * ph + y + 0.5f;
            const float d = sd(X, Y);
            float r = 0, g = 0, b = 0, a = 0; // straight colour, composited front over back
            auto over = [&](float cr, float cg, float cb, float ca) { layerOver(r, g, b, a, cr, cg, cb, ca); };
            if (gloss) {
                // inside the thin rim: bright along the top cells (the
                // face's lit upper edge), fading down the stretched middle
                // and out over the foot cells, so the light runs evenly
                // down the face without an edge across it
                const float top = std::clamp(Y / ph, 0.f, 1.f), mid = std::clamp((Y - ph) / ph, 0.f, 1.f),
                            foot = std::clamp((Y - 2.f * ph) / ph, 0.f, 1.f);
                const float fade = 1 - foot * foot * (3 - 2 * foot);
                over(1, 1, 1, coverage(d + 4.f * k) * (1 - 0.45f * top - 0.35f * mid) * fade);
            } else if (glass) {
                // opaque over the whole face: a little lighter along the top
                // cells, even down the stretched middle, darkening over the
                // foot cells as the body does
                const float top = 1 - std::clamp(Y / ph, 0.f, 1.f);
                const float f = std::clamp((Y - 2.f * ph) / (y1 - 2.f * ph), 0.f, 1.f);
                const float light = 1.f + 0.12f * top * top - 0.4f * f * f;
                const float gr = ((kButtonGlass >> 16) & 0xff) / 255.f, gg = ((kButtonGlass >> 8) & 0xff) / 255.f,
                            gb = (kButtonGlass & 0xff) / 255.f;
                over(gr * light, gg * light, gb * light, coverage(d));
            } else if (!rim) {
                // even down to the bottom row of cells, which darkens to the
                // foot: the face may be stretched into a popup's panel,
                // which stays one colour
                const float f = std::clamp((Y - 2.f * ph) / (y1 - 2.f * ph), 0.f, 1.f);
                const float grey = 1.f - 0.45f * f * f;
                over(grey, grey, grey, coverage(d));
            } else {
                // the shadow: the body's shape a little lower, soft-edged,
                // seen only outside the body
                const float ds = roundBoxDistance(X, Y, x0, y0 + drop * 0.8f, x1, y1 + drop * 0.8f, radius);
                const float soft = std::clamp(1 - (ds + 1.f * k) / (3.5f * k), 0.f, 1.f);
                over(0, 0, 0, 0.55f * soft * soft * (1 - coverage(d)));
                const float inner = coverage(d + t);
                // the rim, a shade lighter along its top than its foot
                const float up = std::clamp((Y - y0) / (y1 - y0), 0.f, 1.f);
                over((44 - 26 * up) / 255.f, (52 - 30 * up) / 255.f, (70 - 38 * up) / 255.f, coverage(d) * (1 - inner));
                // which way the face looks here (up at its top, down at its
                // foot), from the distance's slope
                const float ny = sd(X, Y + 0.5f) - sd(X, Y - 0.5f);
                const float e = -(d + t);
                const float bevel = std::clamp(1 - e / (4.5f * k), 0.f, 1.f);
                const float shade = std::clamp(1 - e / (8.f * k), 0.f, 1.f);
                over(1, 1, 1, 0.95f * std::max(0.f, -ny) * std::sqrt(bevel) * inner);
                over(0, 0, 0, 0.6f * std::max(0.f, ny) * std::sqrt(shade) * inner);
            }
            storeStraight(&out[(static_cast<size_t>(y) * pw + x) * 4], r, g, b, a);
        }
}

// ---------------------------------------------------------------------------
// The subjects of this family, as the recipe table calls them.

void paintWords([[maybe_unused]] const Job& j) {
    // Only the words, drawn below: they are laid on a ribbon of their own.
}

void paintField(const Job& j) {
    const Pen& p = j.p;
    cairo_t* cr = j.p.cr;
    // A text field, stretched by its thirds: a green rim round a dark,
    // even inside on which the typed text and its placeholder read.
    const double rim = std::max(1.0, 2 * p.u);
    rrect(cr, rim / 2, rim / 2, p.w - rim, p.h - rim, std::min(p.w, p.h) * 0.2);
    setCol(cr, hex(0x141c16));
    cairo_fill_preserve(cr);
    setCol(cr, hex(0x4fc24a));
    cairo_set_line_width(cr, rim);
    cairo_stroke(cr);
}

void paintAwareness(const Job& j) {
    const Pen& p = j.p;
    const ArtRecipe& s = j.s;
    const Words& w = j.w;
    // The mark keeps its tall shape in a square frame.
    const double mw = std::min(p.w, p.h * 20.0 / 37.0);
    inBox(p, (p.w - mw) / 2, 0, mw, p.h, [&](const Pen& q) { drawAwarenessMark(q, awarenessFill(s, w)); });
}

void paintBar(const Job& j) {
    const Pen& p = j.p;
    const Words& w = j.w;
    drawBar(p, w, std::max(0.0, j.s.param("outer")) * p.u);
}

void paintPointer(const Job& j) {
    cairo_t* cr = j.p.cr;
    // The tutorial's pointing arrow: a bold yellow arrow with a dark edge,
    // its tip at the middle of the right edge (where the game anchors it
    // on the thing it points at); "down": at the middle of the bottom edge.
    Pen p = j.p;
    if (j.w.is("down")) {
        cairo_translate(cr, p.w, 0);
        cairo_rotate(cr, M_PI / 2);
        std::swap(p.w, p.h);
    }
    const double e = std::max(1.5, p.h * 0.06), head = std::min(p.w * 0.45, p.h * 0.95);
    const double y0 = p.h * 0.3, y1 = p.h * 0.7;
    cairo_move_to(cr, e, y0);
    cairo_line_to(cr, p.w - head, y0);
    cairo_line_to(cr, p.w - head, e);
    cairo_line_to(cr, p.w - e, p.h / 2);
    cairo_line_to(cr, p.w - head, p.h - e);
    cairo_line_to(cr, p.w - head, y1);
    cairo_line_to(cr, e, y1);
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_path_t* path = cairo_copy_path(cr);
    vgrad(cr, 0, p.h, hex(0xfff27a), hex(0xf0a020));
    cairo_fill(cr);
    cairo_append_path(cr, path);
    setCol(cr, hex(0x3a2410));
    cairo_set_line_width(cr, e);
    cairo_stroke(cr);
    cairo_path_destroy(path);
}

void paintReticle(const Job& j) {
    const Pen& p = j.p;
    const Words& w = j.w;
    cairo_t* cr = j.p.cr;
    // The aim reticle laid where the gun points: clear in its middle so
    // the target shows through. Its background is a thin ring with four
    // ticks pointing in and a dark rim that keeps it readable on any sky
    // (white where the area is bright); its fill is the charge, a thicker
    // ring on the same circle that the game sweeps round as power.
    const double r = std::min(p.w, p.h) / 2;
    const bool fill = w.has("full");
    const Col ink = w.is("white") ? hex(0xffffff) : hex(0xe8403a);
    const double t = std::max(1.5, r * (fill ? 0.16 : 0.09));
    const double rr = r * 0.62;
    auto stroke = [&](double width, const Col& c) {
        cairo_new_path(cr);
        oval(cr, p.w / 2, p.h / 2, rr, rr);
        if (!fill)
            for (int i = 0; i < 4; ++i) {
                const double a = i * M_PI / 2, ca = std::cos(a), sa = std::sin(a);
                cairo_move_to(cr, p.w / 2 + ca * (r - width / 2 - 1), p.h / 2 + sa * (r - width / 2 - 1));
                cairo_line_to(cr, p.w / 2 + ca * rr * 0.55, p.h / 2 + sa * rr * 0.55);
            }
        setCol(cr, c);
        cairo_set_line_width(cr, width);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    };
    stroke(t + std::max(1.0, p.u), alpha(hex(0x2a1a18), 0.7));
    stroke(t, fill ? hex(0xffd23a) : ink);
}

void paintRing(const Job& j) {
    const Pen& p = j.p;
    cairo_t* cr = j.p.cr;
    if (j.w.has("sound")) {
        // a sound wave rolling right: three arcs growing from the frame's
        // left edge, fainter the farther they have gone
        for (int i = 0; i < 3; ++i) {
            const double r = p.w * (0.35 + 0.3 * i), a = std::asin(std::min(1.0, (p.h * 0.46) / r));
            cairo_new_path(cr);
            cairo_arc(cr, 0, p.h / 2, r, -a, a);
            setCol(cr, alpha(hex(0x2a2a30), 0.7 - 0.15 * i));
            cairo_set_line_width(cr, p.w * 0.14 + 2);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_stroke_preserve(cr);
            setCol(cr, alpha(hex(0xc8f0ff), 0.95 - 0.2 * i));
            cairo_set_line_width(cr, p.w * 0.14);
            cairo_stroke(cr);
        }
        return;
    }
    if (j.w.has("blast")) {
        // an explosion's shock ring: a bright rim that fades inwards and
        // outwards, clear in the middle, white so the game can tint it
        const double cx = p.w / 2, cy = p.h / 2, r = std::min(p.w, p.h) / 2;
        cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, r * 0.45, cx, cy, r);
        const Col c = j.s.tint ? kWhiteC : hex(0xffe8a0);
        cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, 0);
        cairo_pattern_add_color_stop_rgba(g, 0.7, c.r, c.g, c.b, 0.9);
        cairo_pattern_add_color_stop_rgba(g, 0.85, 1, 1, 1, 1);
        cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0);
        oval(cr, cx, cy, r, r);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
        return;
    }
    // The ring that pulses round the spot a tutorial finger taps: a light
    // circle with a dark edge, clear inside.
    const double r = std::min(p.w, p.h) / 2, t = std::max(2.0, r * 0.14);
    oval(cr, p.w / 2, p.h / 2, r - t / 2 - 1, r - t / 2 - 1);
    setCol(cr, alpha(hex(0x2a2a30), 0.8));
    cairo_set_line_width(cr, t + 2);
    cairo_stroke(cr);
    oval(cr, p.w / 2, p.h / 2, r - t / 2 - 1, r - t / 2 - 1);
    setCol(cr, hex(0xfff27a));
    cairo_set_line_width(cr, t);
    cairo_stroke(cr);
}

void paintHand(const Job& j) {
    const Pen& p = j.p;
    cairo_t* cr = j.p.cr;
    // A tutorial's tapping hand: a white glove whose raised index finger
    // ends at the middle of the frame, the point the game puts on the
    // spot to tap; the fist hangs below it.
    const double u = std::min(p.w / 80, p.h / 110);
    const double cx = p.w / 2, tip = p.h / 2;
    const Col glove = hex(0xfdfdfd), edge = hex(0x2a2a30);
    const double lw = std::max(1.5, 3 * u);
    cairo_set_line_width(cr, lw);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // the fist
    rrect(cr, cx - 14 * u, tip + 16 * u, 36 * u, 30 * u, 10 * u);
    setCol(cr, glove);
    cairo_fill_preserve(cr);
    setCol(cr, edge);
    cairo_stroke(cr);
    // three folded fingers across the fist's top right
    for (int i = 0; i < 3; ++i) {
        rrect(cr, cx + (2 + 7 * i) * u, tip + 12 * u, 8 * u, 14 * u, 4 * u);
        setCol(cr, glove);
        cairo_fill_preserve(cr);
        setCol(cr, edge);
        cairo_stroke(cr);
    }
    // the index finger, up to the tip
    rrect(cr, cx - 5 * u, tip, 10 * u, 34 * u, 5 * u);
    setCol(cr, glove);
    cairo_fill_preserve(cr);
    setCol(cr, edge);
    cairo_stroke(cr);
    // the cuff
    rrect(cr, cx - 12 * u, tip + 44 * u, 32 * u, 8 * u, 3 * u);
    setCol(cr, hex(0x4a8ad0));
    cairo_fill_preserve(cr);
    setCol(cr, edge);
    cairo_stroke(cr);
}

void paintShadow(const Job& j) {
    const Pen& p = j.p;
    // The soft shadow a thing casts on the floor it stands on: a dark
    // ellipse fading out to its rim, for the game to squash under it.
    softEllipse(p, {{0, Col{0, 0, 0, 0.55}}, {0.6, Col{0, 0, 0, 0.35}}, {1, Col{0, 0, 0, 0}}});
}

void paintDisc(const Job& j) {
    const Pen& p = j.p;
    cairo_t* cr = j.p.cr;
    const double l = j.p.line();
    // A count's badge: a red disc in a white ring, for the white number
    // the game writes on its middle.
    const double r = std::min(p.w, p.h) / 2 - l / 2;
    oval(cr, p.w / 2, p.h / 2, r, r);
    fillStroke(p, kWhiteC, dark(hex(0xb8282a), 0.6), l);
    const double in = r - std::max(l, r * 0.14);
    oval(cr, p.w / 2, p.h / 2, in, in);
    vgrad(cr, p.h / 2 - in, p.h / 2 + in, hex(0xf0604e), hex(0xb8282a));
    cairo_fill(cr);
}

void paintGlobe(const Job& j) {
    const Pen& p = j.p;
    const uint32_t seed = j.seed;
    const double l = j.p.line();
    // The rank meter's globe: a round sea with a few lands, outlined.
    centred(p, 1.0, [&](const Pen& q) {
        const double r = q.w / 2 - l / 2;
        oval(q.cr, q.w / 2, q.h / 2, r, r);
        cairo_path_t* path = cairo_copy_path(q.cr);
        radial(q.cr, q.w * 0.4, q.h * 0.35, r * 1.4, hex(0x5ab4ea), hex(0x1d4f8e));
        cairo_fill(q.cr);
        cairo_save(q.cr);
        cairo_append_path(q.cr, path);
        cairo_clip(q.cr);
        for (int i = 0; i < 5; ++i) {
            const double a = 2 * M_PI * (i + rnd(seed, i)) / 5, d = r * (0.25 + 0.5 * rnd(seed, i + 10));
            oval(q.cr, q.w / 2 + d * std::cos(a), q.h / 2 + d * std::sin(a), r * (0.18 + 0.14 * rnd(seed, i + 20)),
                 r * (0.12 + 0.1 * rnd(seed, i + 30)));
            setCol(q.cr, hex(0x4f9e45));
            cairo_fill(q.cr);
        }
        cairo_restore(q.cr);
        cairo_append_path(q.cr, path);
        setCol(q.cr, hex(0x14304f));
        cairo_set_line_width(q.cr, l);
        cairo_stroke(q.cr);
        cairo_path_destroy(path);
    });
}

void paintButton(const Job& j) {
    const Pen& p = j.p;
    const ArtRecipe& s = j.s;
    const std::string& recipe = j.recipe;
    const Words& w = j.w;
    const bool round = s.kind == "icon";
    const Picto k = pictoFor(w);
    // A round button's glass: the opaque disc under its part-clear tint.
    const Col base = s.tint ? kWhiteC : w.has("glass") ? hex(kButtonGlass) : uiColour(w);
    if (w.is("control")) {
        // a level's control: glass, its pictogram an outline on it
        drawControlBase(p, base, w.is("pressed"));
        if (k != Picto::None)
            centred(p, 0.72,
                    [&](const Pen& q) { drawControlIcon(q, w.is("pressed"), [&](const Pen& r) { drawPicto(r, k); }); });
        return;
    }
    if (recipe == "button" || s.kind == "icon") drawButtonBase(p, base, round);
    if (k != Picto::None)
        centred(p, 0.72, [&](const Pen& q) { drawPicto(q, k); });
    else if (recipe == "badge")
        centred(p, 0.55, [&](const Pen& q) {
            starPath(q.cr, q.w / 2, q.h / 2, q.w / 2);
            inked(q, hex(0xf8d040));
        });
}

// A button's face alone: its base in the button's colour with neither
// pictogram nor words, for a button the game writes its own caption on (a
// pictogram would show through the words) and for an unchecked box.
void paintPlainbutton(const Job& j) {
    const Col base = j.s.tint ? kWhiteC : uiColour(j.w);
    drawButtonBase(j.p, base, j.s.kind == "icon");
}

// A box still to be ticked: the button's face with an empty square on it,
// white with a dark edge, its middle left in the button's colour, so it
// reads as a box waiting for the tick its checked twin carries.
void paintCheckbox(const Job& j) {
    const Pen& p = j.p;
    cairo_t* cr = p.cr;
    paintPlainbutton(j);
    const double s = std::min(p.w, p.h), side = s * 0.6, lw = std::max(1.5, s * 0.08);
    cairo_new_path(cr);
    cairo_rectangle(cr, (p.w - side) / 2, (p.h - side) / 2, side, side);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    strokeEdged(cr, hex(0x2a2a30), lw + std::max(1.0, s * 0.06), kWhiteC, lw);
}

// The box of a to-do line, drawn as a box on its own rather than on a
// button's face: a rounded square with a white rim and a dark edge round
// it, its inside a dark see-through fill, so it reads as a box to tick on a
// pale sky as on a dark strip. "checked" adds the tick: a green stroke with
// a dark edge, from the box's left across its foot to past its top right
// corner, as a pen ticks a list.
void paintTaskbox(const Job& j) {
    const Pen& p = j.p;
    cairo_t* cr = p.cr;
    const double s = std::min(p.w, p.h), side = s * 0.66, lw = std::max(1.5, s * 0.085);
    const double x = (p.w - side) / 2, y = (p.h - side) / 2 + s * 0.04, r = side * 0.16;
    auto box = [&] {
        cairo_new_path(cr);
        cairo_arc(cr, x + side - r, y + r, r, -M_PI / 2, 0);
        cairo_arc(cr, x + side - r, y + side - r, r, 0, M_PI / 2);
        cairo_arc(cr, x + r, y + side - r, r, M_PI / 2, M_PI);
        cairo_arc(cr, x + r, y + r, r, M_PI, M_PI * 1.5);
        cairo_close_path(cr);
    };
    box();
    cairo_set_source_rgba(cr, 0.08, 0.11, 0.16, 0.72);
    cairo_fill(cr);
    box();
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    strokeEdged(cr, hex(0x2a2a30), lw + std::max(1.0, s * 0.06), kWhiteC, lw);
    if (!j.w.has("checked")) return;
    cairo_new_path(cr);
    cairo_move_to(cr, x + side * 0.18, y + side * 0.5);
    cairo_line_to(cr, x + side * 0.44, y + side * 0.8);
    cairo_line_to(cr, x + side * 1.08, y - side * 0.06);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    strokeEdged(cr, hex(0x1e3a1e), lw * 1.6 + std::max(1.0, s * 0.06), hex(0x5ad04a), lw * 1.6);
}

namespace {

// The slot machine's cabinet, in points of the machine (its middle at 0, 0):
// the reels' window the game masks is 580 x 240, its middle 20 points under
// the machine's; the cabinet stands 345 points to either side, so the lever's
// mount at 354 shows beside it, and 150 over and under its middle.
constexpr double kSlotCabinetHalfW = 345, kSlotCabinetHalfH = 148;
constexpr double kSlotWindowHalfW = 290, kSlotWindowTop = 100, kSlotWindowBottom = -140;

// The cabinet's left half: the game lays the frame with its right edge on
// the machine's middle and the same frame mirrored beside it. A red lacquered
// body with a gold trim, a chrome bevel round the reels' window (left clear,
// for the reels behind it), a row of lamps down its side panel and a gold
// band across its top where the screws sit.
void drawSlotCabinetHalf(const Pen& p) {
    cairo_t* cr = p.cr;
    const double u = p.u, l = p.line();
    auto X = [&](double mx) { return (mx + 400) * u; };
    auto Y = [&](double my) { return (150 - my) * u; };
    const double x0 = X(-kSlotCabinetHalfW), y0 = Y(kSlotCabinetHalfH), y1 = Y(-kSlotCabinetHalfH);
    const double r = 28 * u;
    // the body, open at its right edge where the mirrored half goes on
    auto body = [&] {
        cairo_new_path(cr);
        cairo_move_to(cr, p.w + l, y0);
        cairo_line_to(cr, x0 + r, y0);
        cairo_arc_negative(cr, x0 + r, y0 + r, r, -M_PI / 2, -M_PI);
        cairo_line_to(cr, x0, y1 - r);
        cairo_arc_negative(cr, x0 + r, y1 - r, r, M_PI, M_PI / 2);
        cairo_line_to(cr, p.w + l, y1);
        cairo_close_path(cr);
    };
    auto window = [&](double grow) {
        const double wx = X(-kSlotWindowHalfW) - grow, wy = Y(kSlotWindowTop) - grow;
        const double wr = 16 * u + grow;
        cairo_new_sub_path(cr);
        cairo_move_to(cr, p.w + l, wy);
        cairo_line_to(cr, wx + wr, wy);
        cairo_arc_negative(cr, wx + wr, wy + wr, wr, -M_PI / 2, -M_PI);
        cairo_line_to(cr, wx, Y(kSlotWindowBottom) + grow - wr);
        cairo_arc_negative(cr, wx + wr, Y(kSlotWindowBottom) + grow - wr, wr, M_PI, M_PI / 2);
        cairo_line_to(cr, p.w + l, Y(kSlotWindowBottom) + grow);
        cairo_close_path(cr);
    };
    cairo_save(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    body();
    window(0);
    cairo_clip(cr);
    // lacquer, darker toward the foot
    cairo_rectangle(cr, 0, 0, p.w, p.h);
    vgradStops(cr, y0, y1, {{0, hex(0xd8403a)}, {0.55, hex(0xb02a2a)}, {1, hex(0x6e1616)}});
    cairo_fill(cr);
    // the gold band across the top, where the screws go in
    cairo_rectangle(cr, 0, y0, p.w, Y(kSlotWindowTop) - y0 - 14 * u);
    vgrad(cr, y0, Y(kSlotWindowTop) - 14 * u, hex(0xf6d060), hex(0xc08a20));
    cairo_fill(cr);
    strokeLine(p, 0, Y(kSlotWindowTop) - 14 * u, p.w, Y(kSlotWindowTop) - 14 * u, 2 * u, hex(0x7a5210));
    // the chrome bevel round the window
    window(12 * u);
    cairo_set_line_width(cr, 0);
    setShade(cr, 0, Y(kSlotWindowTop) - 12 * u, 0, Y(kSlotWindowBottom) + 12 * u,
             {{0, 0.95, 0.96, 0.98}, {0.5, 0.55, 0.58, 0.62}, {1, 0.85, 0.87, 0.9}});
    cairo_set_line_width(cr, 24 * u);
    cairo_stroke(cr);
    // the lamps down the side panel
    const double lx = (x0 + X(-kSlotWindowHalfW) - 24 * u) / 2;
    for (int i = 0; i < 5; ++i) {
        const double ly = Y(70 - 45 * i);
        oval(cr, lx, ly, 9 * u, 9 * u);
        radial(cr, lx - 3 * u, ly - 3 * u, 10 * u, hex(0xfff6c0), hex(0xf0a020));
        cairo_fill_preserve(cr);
        setCol(cr, hex(0x6a3a08));
        cairo_set_line_width(cr, 1.5 * u);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
    // the gold trim round the body and the window's inner edge
    body();
    setCol(cr, hex(0xe8b030));
    cairo_set_line_width(cr, 5 * u);
    cairo_stroke(cr);
    body();
    setCol(cr, hex(0x5a1a10));
    cairo_set_line_width(cr, 1.5 * u);
    cairo_stroke(cr);
    window(0);
    setCol(cr, hex(0x2a2a30));
    cairo_set_line_width(cr, 2 * u);
    cairo_stroke(cr);
}

// The sign's left half, behind the sign's title: the game lays it with its
// right edge on the sign's middle, mirrors a second one beside it and tints
// both, so it is drawn in light greys. Its rim runs just outside the ring of
// bulbs the game sets round it (over 89 points high in the middle, down to 28
// at the sides 214 points out, its foot 85 points under the middle).
void drawSlotSignHalf(const Pen& p) {
    cairo_t* cr = p.cr;
    const double u = p.u;
    auto X = [&](double sx) { return (sx + 230) * u; };
    auto Y = [&](double sy) { return (95 - sy) * u; };
    auto outline = [&](double grow) {
        cairo_new_path(cr);
        cairo_move_to(cr, p.w + u, Y(89 + grow));
        cairo_curve_to(cr, X(-90), Y(86 + grow), X(-185 - grow * 0.6), Y(64 + grow), X(-218 - grow), Y(28));
        cairo_curve_to(cr, X(-214 - grow), Y(-20), X(-206 - grow), Y(-60), X(-198 - grow * 0.7), Y(-85 - grow));
        cairo_line_to(cr, p.w + u, Y(-85 - grow));
        cairo_close_path(cr);
    };
    outline(9);
    vgrad(cr, 0, p.h, hex(0xffffff), hex(0xc8c8c8));
    cairo_fill_preserve(cr);
    setCol(cr, hex(0x6a6a6a));
    cairo_set_line_width(cr, 2 * u);
    cairo_stroke(cr);
    outline(-12);
    vgrad(cr, 0, p.h, hex(0xd8d8d8), hex(0xa8a8a8));
    cairo_fill_preserve(cr);
    setCol(cr, hex(0x8a8a8a));
    cairo_set_line_width(cr, 1.5 * u);
    cairo_stroke(cr);
}

// The lucky seven, the reels' first symbol: a red 7 with a gold edge.
void drawLuckySeven(const Pen& p) {
    cairo_t* cr = p.cr;
    const double s = std::min(p.w, p.h), x = (p.w - s) / 2, y = (p.h - s) / 2;
    cairo_new_path(cr);
    cairo_move_to(cr, x + s * 0.2, y + s * 0.14);
    cairo_line_to(cr, x + s * 0.82, y + s * 0.14);
    cairo_line_to(cr, x + s * 0.82, y + s * 0.3);
    cairo_curve_to(cr, x + s * 0.62, y + s * 0.46, x + s * 0.54, y + s * 0.66, x + s * 0.52, y + s * 0.88);
    cairo_line_to(cr, x + s * 0.3, y + s * 0.88);
    cairo_curve_to(cr, x + s * 0.34, y + s * 0.64, x + s * 0.46, y + s * 0.46, x + s * 0.6, y + s * 0.32);
    cairo_line_to(cr, x + s * 0.2, y + s * 0.32);
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_path_t* seven = cairo_copy_path(cr);
    setCol(cr, hex(0x5a1208));
    cairo_set_line_width(cr, s * 0.12);
    cairo_stroke_preserve(cr);
    setCol(cr, hex(0xf4c430));
    cairo_set_line_width(cr, s * 0.07);
    cairo_stroke_preserve(cr);
    vgrad(cr, y + s * 0.14, y + s * 0.88, hex(0xff5a4a), hex(0xb01818));
    cairo_fill(cr);
    cairo_append_path(cr, seven);
    cairo_path_destroy(seven);
    cairo_new_path(cr);
}

} // namespace

// The slot machine's parts, each by its name: the cabinet's and the sign's
// halves, the lever, its mount and knob, screws, the reels' shaded edge, an
// unlit bulb, the lost symbol (a red cross) and the lucky seven.
void paintSlotmachine(const Job& j) {
    const Pen& p = j.p;
    const Words& w = j.w;
    cairo_t* cr = p.cr;
    const double l = p.line(), u = p.u;

    // A round part filling the frame, lit from its top left, with an inked
    // rim; gives its radius.
    auto litDisc = [&](const Col& light, const Col& shade, const Col& ink) {
        const double r = std::min(p.w, p.h) / 2 - std::max(0.5, u * 0.5);
        oval(cr, p.w / 2, p.h / 2, r, r);
        radial(cr, p.w / 2 - r * 0.3, p.h / 2 - r * 0.3, r * 1.4, light, shade);
        cairo_fill_preserve(cr);
        setCol(cr, ink);
        cairo_set_line_width(cr, std::max(1.0, u));
        cairo_stroke(cr);
        return r;
    };
    if (w.is("cabinet")) {
        drawSlotCabinetHalf(p);
    } else if (w.is("sign")) {
        drawSlotSignHalf(p);
    } else if (w.has("first")) {
        drawLuckySeven(p);
    } else if (w.has("handle")) {
        // the lever's knob: a red ball
        const double r = std::min(p.w, p.h) / 2 - l;
        oval(cr, p.w / 2, p.h / 2, r, r);
        radial(cr, p.w / 2 - r * 0.35, p.h / 2 - r * 0.35, r * 1.3, hex(0xff8a7a), hex(0xa01010));
        cairo_fill_preserve(cr);
        setCol(cr, hex(0x4a0808));
        cairo_set_line_width(cr, l);
        cairo_stroke(cr);
        oval(cr, p.w / 2 - r * 0.35, p.h / 2 - r * 0.4, r * 0.25, r * 0.16);
        setCol(cr, alpha(kWhiteC, 0.8));
        cairo_fill(cr);
    } else if (w.has("base")) {
        // the lever's mount on the cabinet's side: a chrome housing with the
        // slot the lever swings in
        rrect(cr, l, l, p.w - 2 * l, p.h - 2 * l, p.w * 0.3);
        shadeAndInk(cr, 0, 0, p.w, 0, {{0, 0.45, 0.47, 0.5}, {0.4, 0.92, 0.93, 0.95}, {1, 0.4, 0.42, 0.45}}, l);
        rrect(cr, p.w * 0.38, p.h * 0.12, p.w * 0.24, p.h * 0.76, p.w * 0.12);
        setCol(cr, hex(0x26282c));
        cairo_fill(cr);
    } else if (w.has("lever")) {
        // the lever's chrome rod
        rrect(cr, p.w * 0.22, l, p.w * 0.56, p.h - 2 * l, p.w * 0.28);
        shadeAndInk(cr, p.w * 0.22, 0, p.w * 0.78, 0,
                    {{0, 0.42, 0.44, 0.48}, {0.35, 0.96, 0.97, 0.98}, {1, 0.38, 0.4, 0.44}}, std::max(1.0, l * 0.6));
    } else if (w.has("screw")) {
        // a screw's head with its slot (the game turns each one)
        const double r = litDisc(hex(0xf4f4f0), hex(0x8a8e94), hex(0x3a3c40));
        strokeLine(p, p.w / 2 - r * 0.7, p.h / 2, p.w / 2 + r * 0.7, p.h / 2, std::max(1.0, r * 0.3), hex(0x3a3c40));
    } else if (w.has("edge")) {
        // the reel's rounded edge: its paper darkens toward the side
        cairo_rectangle(cr, 0, 0, p.w, p.h);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, p.w, 0);
        cairo_pattern_add_color_stop_rgba(g, 0, 0.1, 0.1, 0.14, 0.75);
        cairo_pattern_add_color_stop_rgba(g, 1, 0.1, 0.1, 0.14, 0);
        cairo_set_source(cr, g);
        cairo_pattern_destroy(g);
        cairo_fill(cr);
    } else if (w.has("light")) {
        // an unlit bulb of the sign's ring
        litDisc(hex(0xfaf6e8), hex(0x9a948a), hex(0x4a463e));
    } else {
        // the lost symbol: a bold red cross
        const double s = std::min(p.w, p.h), cx = p.w / 2, cy = p.h / 2;
        cairo_new_path(cr);
        cairo_move_to(cr, cx - s * 0.3, cy - s * 0.3);
        cairo_line_to(cr, cx + s * 0.3, cy + s * 0.3);
        cairo_move_to(cr, cx + s * 0.3, cy - s * 0.3);
        cairo_line_to(cr, cx - s * 0.3, cy + s * 0.3);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        strokeEdged(cr, hex(0x5a0a08), s * 0.22, hex(0xe83a2a), s * 0.14);
    }
}

void paintNumber(const Job& j) {
    const Pen& p = j.p;
    const Words& w = j.w;
    if (w.is("rank")) {
        drawRankFace(p);
        return;
    }
    drawStar(p, Words(w.sub("wood") ? "wood" : w.sub("metal") ? "metal" : "badge"));
}

void paintTitle(const Job& j) {
    const Pen& p = j.p;
    const ArtRecipe& s = j.s;
    cairo_t* cr = j.p.cr;
    // a ribbon banner. The kiosk's missions ribbon is a taller frame
    // centred on its header, with the banner 44 points high in its
    // upper part: the header's title stands 16 points over the frame's
    // centre, and the banner's body lies behind it.
    Pen banner = p;
    cairo_save(cr);
    if (Words(s.detail).is("tall")) {
        // The level star stands on the header's left end: the banner keeps
        // to the frame's right two thirds, centred on the title (8 points
        // right of the frame's centre), so the star shows whole beside it.
        banner.h = p.h * 44.0 / 72.0;
        banner.w = p.w * 132.0 / 200.0;
        cairo_translate(cr, p.w * 42.0 / 200.0, p.h * 1.5 / 72.0);
    }
    drawTitleRibbon(banner);
    cairo_restore(cr);
}

void paintTipcard(const Job& j) {
    const Pen& p = j.p;
    cairo_t* cr = j.p.cr;
    if (j.w.has("licence")) {
        // a framed licence on the wall: a wooden frame round a cream sheet
        // with a heading, lines of print and a red seal in its corner
        const double f = std::max(2.0, p.h * 0.08), l = p.line();
        rrect(cr, l / 2, l / 2, p.w - l, p.h - l, f * 0.5);
        fillStroke(p, hex(0x8a5a2a), kInk, l);
        cairo_rectangle(cr, f, f, p.w - 2 * f, p.h - 2 * f);
        fillStroke(p, hex(0xfbf3dc), hex(0x5a3a1a), std::max(1.0, l * 0.5));
        strokeLine(p, p.w * 0.3, p.h * 0.3, p.w * 0.7, p.h * 0.3, std::max(1.0, p.h * 0.07), hex(0x3a4a7a));
        for (int i = 0; i < 3; ++i)
            strokeLine(p, p.w * 0.2, p.h * (0.48 + 0.12 * i), p.w * (i == 2 ? 0.55 : 0.8), p.h * (0.48 + 0.12 * i),
                       std::max(1.0, p.h * 0.03), hex(0x8a8070));
        oval(cr, p.w * 0.76, p.h * 0.68, p.h * 0.13, p.h * 0.13);
        fillStroke(p, hex(0xd83a2a), hex(0x7a1a12), std::max(1.0, l * 0.5));
        return;
    }
    // a sheet of notepaper pinned up: light, so the tip's black words
    // read on it, with a ruled margin and a bulb for "a tip"
    const double m = 6 * p.u, r = 18 * p.u;
    rrect(cr, m + 4 * p.u, m + 6 * p.u, p.w - 2 * m, p.h - 2 * m, r);
    setCol(cr, alpha(kInk, 0.25));
    cairo_fill(cr);
    rrect(cr, m, m, p.w - 2 * m, p.h - 2 * m, r);
    fillStroke(p, hex(0xfbf3dc), hex(0x8a6a3a), 4 * p.u);
    for (int i = 0; i < 9; ++i) {
        const double y = p.h * (0.3 + 0.07 * i);
        strokeLine(p, p.w * 0.12, y, p.w * 0.9, y, std::max(1.0, p.u), hex(0xe2d6b8));
    }
    strokeLine(p, p.w * 0.1, m + 2 * p.u, p.w * 0.1, p.h - m - 2 * p.u, std::max(1.0, 1.5 * p.u), hex(0xe8a0a0));
    // the bulb
    const double bx = p.w * 0.5, by = p.h * 0.14, br = p.h * 0.07;
    oval(cr, bx, by, br * 1.8, br * 1.8);
    setCol(cr, alpha(hex(0xffe27a), 0.35));
    cairo_fill(cr);
    oval(cr, bx, by, br, br);
    fillStroke(p, hex(0xffe27a), hex(0x8a6a3a), 2 * p.u);
    cairo_rectangle(cr, bx - br * 0.45, by + br * 0.9, br * 0.9, br * 0.6);
    fillStroke(p, hex(0x9aa0a8), hex(0x5a5e66), 1.5 * p.u);
    // the pin
    oval(cr, p.w * 0.5, m + 2 * p.u, 7 * p.u, 7 * p.u);
    fillStroke(p, hex(0xd8403a), hex(0x7a1a16), 1.5 * p.u);
}

void paintFallback(const Job& j) {
    const Pen& p = j.p;
    cairo_t* cr = j.p.cr;
    const double l = j.p.line();
    rrect(cr, l, l, p.w - 2 * l, p.h - 2 * l, std::min(p.w, p.h) * 0.1);
    inked(p, hex(0x9a8a7a));
}

} // namespace resgen::art
