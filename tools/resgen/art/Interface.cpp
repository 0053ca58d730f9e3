// The interface: pictograms, buttons and their nine-part pieces, panels,
// bars, scroll rails, the title ribbon and the awareness mark.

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
    if (w.any({"close", "cross", "no"}) || w.text == "x") return Picto::Close;
    if (w.any({"plus", "add", "more"})) return Picto::Plus;
    if (w.any({"home", "factory", "office", "homeland"})) return Picto::Home;
    if (w.any({"map", "world", "globe", "found"})) return Picto::Map;
    if (w.any({"settings", "options", "edit"})) return Picto::Settings;
    if (w.has("music")) return Picto::Music;
    if (w.any({"sound", "notification", "toggle"})) return Picto::Sound;
    if (w.any({"check", "mark", "tick", "ok"})) return Picto::Check;
    if (w.any({"info"})) return Picto::Info;
    if (w.any({"question", "questionmark", "hint"})) return Picto::Question;
    if (w.any({"pointer", "event", "activity", "activityicon", "alert"})) return Picto::Exclaim;
    if (w.any({"play", "catch", "start", "collect"})) return Picto::Play;
    if (w.any({"shop", "market", "maket", "buy", "kiosk"})) return Picto::Cart;
    if (w.any({"video", "camera"})) return Picto::Video;
    if (w.any({"share", "facebook", "twitter", "gamecenter", "game"})) return Picto::Share;
    if (w.any({"cards", "zombie"})) return Picto::Cards;
    if (w.any({"trophy", "leaderboards", "achievements", "fest", "boss"})) return Picto::Trophy;
    if (w.any({"finger", "tap"})) return Picto::Finger;
    if (w.any({"swap", "change", "changing"})) return Picto::Swap;
    if (w.any({"power"})) return Picto::Power;
    if (w.any({"lab", "laboratory", "reslaboratoryicon"})) return Picto::Flask;
    if (w.any({"water", "reswatericon"})) return Picto::Drop;
    if (w.any({"smelt", "weapons", "resweapons", "ressmeltingicon"})) return Picto::Hammer;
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
        setCol(cr, edge);
        cairo_set_line_width(cr, width + std::max(1.0, s * 0.06));
        cairo_stroke_preserve(cr);
        setCol(cr, fill);
        cairo_set_line_width(cr, width);
        cairo_stroke(cr);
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

Col uiColour(const Words& w) {
    if (w.any({"close", "cross", "no"})) return hex(0xd84a3a);
    if (w.any({"buy", "shop", "market", "maket", "topup", "zjustbuy", "zjusttopup", "collect"})) return hex(0x4ab04a);
    if (w.any({"shoot", "harpoon", "net", "tranquilizer", "freezer", "tesla"})) return hex(0xe08a2a);
    if (w.any({"move", "jump"})) return hex(0x5a7ab8);
    if (w.any({"disabled", "grey", "locked"})) return hex(0x8a8a8a);
    return hex(0x3a8ad0);
}

void drawPanel(const Pen& p, const Col& base, bool hollow) {
    cairo_t* cr = p.cr;
    const double l = std::max(1.0, p.line());
    rrect(cr, l, l, p.w - 2 * l, p.h - 2 * l, std::min(p.w, p.h) * 0.12);
    if (hollow) {
        setCol(cr, dark(base, 0.6));
        cairo_set_line_width(cr, l * 2);
        cairo_stroke(cr);
        return;
    }
    vgrad(cr, 0, p.h, light(base, 0.15), dark(base, 0.9));
    cairo_fill_preserve(cr);
    setCol(cr, dark(base, 0.5));
    cairo_set_line_width(cr, l * 1.5);
    cairo_stroke(cr);
}

// A bar's pieces, drawn by their part in the bar: the track (its "bg") is
// an empty dark trough, the fill is green (gold when complete, orange for a
// challenge, a pale see-through green for the preview), the shine a light
// band over the fill. The game sizes the fill to its share, so a track never
// carries a fill of its own and a fill piece is fill from edge to edge.
// End pieces are the bar's rounded left end, flat where the middle joins it
// ("right" ends are mirrored); middle pieces are the same in every column,
// so they stretch without a seam; anything else is a whole rounded bar.
void drawBar(const Pen& p, const Words& w) {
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
            const double x0 = right ? -p.w : inset;
            rrect(cr, x0, inset, 2 * p.w - inset, p.h - 2 * inset, std::max(0.0, r - inset));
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
    if (w.sub("mission_progress_complete")) {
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
    const std::string n = stem(s.name);
    const bool rim = n.find("border") != std::string::npos, gloss = n.find("shine") != std::string::npos;
    const bool glass = n.find("glass") != std::string::npos;
    const bool thinRim = n.find("s_border") != std::string::npos;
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
            auto over = [&](float cr, float cg, float cb, float ca) {
                if (ca <= 0) return;
                const float na = ca + a * (1 - ca);
                r = (cr * ca + r * a * (1 - ca)) / na;
                g = (cg * ca + g * a * (1 - ca)) / na;
                b = (cb * ca + b * a * (1 - ca)) / na;
                a = na;
            };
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
            uint8_t* px = &out[(static_cast<size_t>(y) * pw + x) * 4];
            px[0] = static_cast<uint8_t>(std::lround(std::clamp(r, 0.f, 1.f) * 255));
            px[1] = static_cast<uint8_t>(std::lround(std::clamp(g, 0.f, 1.f) * 255));
            px[2] = static_cast<uint8_t>(std::lround(std::clamp(b, 0.f, 1.f) * 255));
            px[3] = static_cast<uint8_t>(std::lround(std::clamp(a, 0.f, 1.f) * 255));
            if (px[3] == 0) px[0] = px[1] = px[2] = 0;
        }
}

// One of the nine parts of the page bar's rail: a dark well sunk in a steel
// frame, so the column reads as a finished slot the handle rides in rather
// than a bare dark strip. Cut from one box three cells square like the other
// nine-part boxes; the game stretches its middle along the column, so the
// frame is even along its sides and only its ends carry the light and shade.
void drawScrollRailPiece(Canvas& c, const ArtRecipe& s, int scale) {
    const int pw = c.width(), ph = c.height();
    const int idx = std::clamp(s.part, 1, 9) - 1;
    const float W = 3.f * pw, H = 3.f * ph;
    const float k = std::max(0.5f, static_cast<float>(scale)); // pixels a point
    const float radius = std::min(pw, ph) * 0.9f;
    const float outline = 1.f * k, rim = 3.f * k, seam = 1.f * k;
    auto coverage = [](float d) { return std::clamp(0.5f - d, 0.f, 1.f); };
    auto& out = c.pixels();
    for (int y = 0; y < ph; ++y)
        for (int x = 0; x < pw; ++x) {
            const float X = (idx % 3) * pw + x + 0.5f, Y = (idx / 3) * ph + y + 0.5f;
            const float d = roundBoxDistance(X, Y, 0, 0, W, H, radius);
            float r = 0, g = 0, b = 0, a = 0;
            auto over = [&](float cr, float cg, float cb, float ca) {
                if (ca <= 0) return;
                const float na = ca + a * (1 - ca);
                r = (cr * ca + r * a * (1 - ca)) / na;
                g = (cg * ca + g * a * (1 - ca)) / na;
                b = (cb * ca + b * a * (1 - ca)) / na;
                a = na;
            };
            // the outline, then the steel frame: light on its outer half,
            // darker on its inner half, a bevel round the well
            over(12 / 255.f, 14 / 255.f, 20 / 255.f, coverage(d));
            const float frame = coverage(d + outline);
            const float outer = std::clamp(-(d + outline) / rim, 0.f, 1.f);
            const float steel = 1.f - 0.35f * outer;
            over(150 / 255.f * steel, 160 / 255.f * steel, 178 / 255.f * steel, frame);
            // a dark seam between frame and well, and the well itself, a
            // little lighter down its middle like a rounded groove
            over(12 / 255.f, 14 / 255.f, 20 / 255.f, coverage(d + outline + rim));
            const float well = coverage(d + outline + rim + seam);
            const float depth = std::clamp(-(d + outline + rim + seam) / (6.f * k), 0.f, 1.f);
            const float glow = 0.8f + 0.2f * depth;
            over(30 / 255.f * glow, 34 / 255.f * glow, 44 / 255.f * glow, well);
            uint8_t* px = &out[(static_cast<size_t>(y) * pw + x) * 4];
            px[0] = static_cast<uint8_t>(std::lround(std::clamp(r, 0.f, 1.f) * 255));
            px[1] = static_cast<uint8_t>(std::lround(std::clamp(g, 0.f, 1.f) * 255));
            px[2] = static_cast<uint8_t>(std::lround(std::clamp(b, 0.f, 1.f) * 255));
            px[3] = static_cast<uint8_t>(std::lround(std::clamp(a, 0.f, 1.f) * 255));
            if (px[3] == 0) px[0] = px[1] = px[2] = 0;
        }
}

} // namespace resgen::art
