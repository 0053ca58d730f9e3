// The drawing of one recipe: the subject's painting function, with the
// theme, palette and seed its frame gives.

#include "tools/resgen/art/ArtKit.h"

namespace resgen::art {

void drawRecipe(const Pen& p, const std::string& recipe, const ArtRecipe& s) {
    const Words w(s.name);
    const std::string theme = themeOf(s);
    const Theme& t = themeNamed(theme);
    const uint32_t seed = hashName(s.name);
    cairo_t* cr = p.cr;
    const double l = p.line();
    if (recipe == "head") {
        drawHead(p, s);
    } else if (recipe == "limb") {
        drawLimb(p, s);
    } else if (recipe == "torso") {
        drawTorso(p, s);
    } else if (recipe == "figure") {
        drawFigure(p, s);
    } else if (recipe == "customer") {
        drawCustomer(p, s);
    } else if (recipe == "keeper") {
        // The kiosk's keeper behind the counter: the stand puts him on a
        // point a third of the way up his frame, with the counter's foot a
        // little above his frame's bottom. He stands on the booth's floor
        // behind the counter, so his feet end above that foot, with room to
        // stretch when he cheers; nothing of him shows under the counter, and
        // his head stays under the sign.
        inBox(p, 0, p.h * kKeeperHeadRoom, p.w, p.h * (1 - kKeeperFootRoom - kKeeperHeadRoom),
              [&](const Pen& q) { drawFigure(q, s); });
    } else if (recipe == "face") {
        drawFaceOverlay(p, s);
    } else if (recipe == "worn") {
        drawWorn(p, s);
    } else if (recipe == "words") {
        // Only the words, drawn below: they are laid on a ribbon of their own.
    } else if (recipe == "field") {
        // A text field, stretched by its thirds: a green rim round a dark,
        // even inside on which the typed text and its placeholder read.
        const double rim = std::max(1.0, 2 * p.u);
        rrect(cr, rim / 2, rim / 2, p.w - rim, p.h - rim, std::min(p.w, p.h) * 0.2);
        setCol(cr, hex(0x141c16));
        cairo_fill_preserve(cr);
        setCol(cr, hex(0x4fc24a));
        cairo_set_line_width(cr, rim);
        cairo_stroke(cr);
    } else if (recipe == "creature") {
        drawCreature(p, w, s.number);
    } else if (recipe == "bottomfish") {
        drawBottomFish(p, w);
    } else if (recipe == "gradient") {
        cairo_rectangle(cr, 0, 0, p.w, p.h);
        if (s.tint)
            vgrad(cr, 0, p.h, kWhiteC, hex(0x808080));
        else if (theme == "lagoon" && w.sub("water_surface"))
            // the lagoon's water seen from the side: its surface toward the
            // horizon is a light sheen, brightest at its near edge, and
            // under the water line the water's body is a clearly deeper
            // teal, so the line between them reads as the water's surface
            // (the water band the level lays along the line is that teal)
            vgrad(cr, 0, p.h, light(t.water, 0.5), light(t.water, 0.55));
        else if (theme == "lagoon" && w.any({"water", "sea"})) {
            // down to the blue the seabed's backdrop starts with, which the
            // level lays over it a few hundred points under the line (how
            // far moves with the camera), and on to the seabed's deep blue
            cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, p.h);
            for (const auto& [at, c] :
                 {std::pair<double, Col>{0, kLagoonWaterBody}, {0.3, kSeabedTop}, {1, kSeabedDeep}})
                cairo_pattern_add_color_stop_rgba(g, at, c.r, c.g, c.b, 1);
            cairo_set_source(cr, g);
            cairo_pattern_destroy(g);
        } else if (w.any({"water", "sea"}) && w.has("surface"))
            // the water's surface toward the horizon: its near edge is the
            // colour the water's depth gradient starts with, so the two join
            vgrad(cr, 0, p.h, light(t.water, 0.5), light(t.water, 0.3));
        else if (w.any({"water", "sea"}))
            // from the haze at the horizon down to the sea's own colour,
            // which the flat sea under it carries on without a line
            vgrad(cr, 0, p.h, light(t.water, 0.3), t.water);
        else if (w.any({"underground", "ground", "soil", "dirt"}))
            vgrad(cr, 0, p.h, t.soil, dark(t.soil, 0.6));
        else
            vgrad(cr, 0, p.h, t.skyTop, t.skyBottom);
        cairo_fill(cr);
    } else if (recipe == "sky") {
        cairo_rectangle(cr, 0, 0, p.w, p.h);
        const bool flat = w.any({"color", "colour", "slice"});
        if (w.any({"water", "sea"}))
            setCol(cr, t.water);
        else if (w.any({"underground", "ground", "soil"}))
            setCol(cr, t.soil);
        else if (flat)
            // the colour above a sky's gradient is its top colour, the one
            // below its bottom colour, so the three join without a line (the
            // beach's one flat sky colour lies above its gradient)
            setCol(cr, w.any({"upper", "top"}) || stem(s.name) == "beach_sky_color" ? t.skyTop : t.skyBottom);
        else
            vgrad(cr, 0, p.h, t.skyTop, t.skyBottom);
        cairo_fill(cr);
        if (!flat && w.has("sky") && p.w > 100 * p.u)
            for (int i = 0; i < 3; ++i)
                cloudShape(p, p.w * (0.2 + 0.3 * i), p.h * (0.15 + 0.2 * rnd(seed, i)), p.w * 0.08,
                           alpha(kWhiteC, 0.85));
    } else if (recipe == "soil") {
        drawGroundTile(p, theme, seed, false);
    } else if (recipe == "scene") {
        drawScene(p, theme, seed, w.any({"mainmenu", "night"}));
    } else if (recipe == "worldmap") {
        drawWorldMap(p, theme, seed);
    } else if (recipe == "ground") {
        if ((theme == "beach" || theme == "snow") && w.has("cliff") && !w.has("bushes"))
            drawCliff(p, theme, seed, w.has("slice"));
        else if (theme == "swamp" && (w.sub("swamp_ground_2x0") || w.sub("swamp_ground_2x3")))
            drawSwampBlock(p, theme, seed, w.sub("swamp_ground_2x3"));
        else if (const double rise = groundBlockRise(w); rise > 0)
            drawGroundBlock(p, theme, w, seed, rise);
        else if (theme == "swamp" && w.sub("swamp_ground_solid"))
            drawSwampSolid(p);
        else
            drawGroundTile(p, theme, seed, !w.any({"color", "colour", "fill", "under", "middle", "bottom"}), 1.0,
                           theme == "swamp" && w.text == "swamp_ground_1");
    } else if (recipe == "seabed") {
        drawSeabed(p, seed);
    } else if (recipe == "water") {
        drawWater(p, theme, s.kind == "picture");
    } else if (recipe == "tree") {
        drawTree(p, theme, w, seed);
    } else if (recipe == "building") {
        if (const BeachHouseFront* front = beachHouseFrontNamed(lower(stem(s.name)))) {
            // the band of the house the front covers, drawn as the house is
            std::string house = s.name;
            house.erase(house.find("_front"), 6);
            cairo_save(cr);
            cairo_translate(cr, -front->x * p.u, -front->y * p.u);
            drawBuilding(Pen{cr, front->houseW * p.u, front->houseH * p.u, p.u}, theme, Words(house), hashName(house));
            cairo_restore(cr);
        } else {
            drawBuilding(p, theme, w, seed);
        }
    } else if (recipe == "hills") {
        // an island or a background hump stands alone in its frame
        if (theme == "swamp" && w.sub("swamp_bg_detail_object"))
            drawSwampDetail(p, t, w);
        else if (theme != "city" && w.any({"island", "object"}))
            landSilhouette(p, t, theme, seed);
        else if (theme == "swamp" && w.sub("swamp_bg_hills"))
            drawSwampHills(p, seed);
        else
            drawHills(p, theme, seed, false);
    } else if (recipe == "awareness") {
        // The mark keeps its tall shape in a square frame.
        const double mw = std::min(p.w, p.h * 20.0 / 37.0);
        inBox(p, (p.w - mw) / 2, 0, mw, p.h, [&](const Pen& q) { drawAwarenessMark(q, awarenessFill(s, w)); });
    } else if (recipe == "deckchair") {
        drawDeckChair(p);
    } else if (recipe == "bin") {
        drawBin(p);
    } else if (recipe == "parasol") {
        drawParasol(p, seed);
    } else if (recipe == "car") {
        drawCar(p, seed);
    } else if (recipe == "coral") {
        drawCoral(p, numberIn(w), seed);
    } else if (recipe == "clam") {
        drawClam(p);
    } else if (recipe == "vent") {
        drawVent(p, seed);
    } else if (recipe == "submarine") {
        drawSubmarine(p);
    } else if (recipe == "wreck") {
        drawWreck(p);
    } else if (recipe == "swampcabin") {
        drawSwampHouse(p, lower(stem(s.name)));
    } else if (recipe == "lagoonboat") {
        // "lagoon_game_boat_1_front": the boat's number comes before "front"
        int boat = std::max(1, firstNumberIn(w));
        // the beach's small boat is a rowing boat, its big one a fishing boat
        if (w.has("beach")) boat = boat == 1 ? 2 : 3;
        drawLagoonBoat(p, boat, w.is("front"));
    } else if (recipe == "fan") {
        drawFan(p);
    } else if (recipe == "crateheap") {
        drawCrateHeap(p, w.is("broken"), w.is("underwater"));
    } else if (recipe == "splinter") {
        const Col wood = w.sub("city_box") ? hex(0xc89a5a) : w.is("underwater") ? hex(0x8a7a54) : hex(0xb07a44);
        drawSplinter(p, std::max(0, numberIn(w)), wood);
    } else if (recipe == "lump") {
        drawLump(p, w.has("snow") ? hex(0xf4f8fc) : hex(0xe0c07a), seed);
    } else if (recipe == "snowman") {
        drawSnowman(p, w.is("broken"));
    } else if (recipe == "frozenman") {
        drawFrozenMan(p);
    } else if (recipe == "cardboard") {
        drawCardboardBox(p, w.is("broken"));
    } else if (recipe == "billboard") {
        drawBillboard(p, std::max(1, firstNumberIn(w)), w.is("front"));
    } else if (recipe == "anchor") {
        drawAnchor(p);
    } else if (recipe == "volleyball") {
        drawVolleyball(p);
    } else if (recipe == "stonehead") {
        drawStoneHead(p, seed);
    } else if (recipe == "rock") {
        drawRock(p, t, seed, w.has("dirt") || w.sub("detail_ball"));
    } else if (recipe == "bush" && w.sub("world_map") && w.sub("front_item")) {
        drawMapFrontFoliage(p, t, theme, seed, numberIn(w) == 2);
    } else if (recipe == "bush" && theme == "beach" && w.sub("beach_front_item") && !w.has("map")) {
        drawBeachFrontPlant(p, t, seed);
    } else if (recipe == "bush") {
        drawBush(p, t, theme, seed, w.any({"bush", "front"}) && !w.any({"plant", "grass", "reed"}));
    } else if (recipe == "hole") {
        drawHole(p, t);
    } else if (recipe == "crate") {
        drawCrate(p, w);
    } else if (recipe == "board") {
        drawBoard(p, w);
    } else if (recipe == "pipe") {
        if (w.is("bg") || w.is("front") || w.has("turn"))
            drawKioskPipe(p, w);
        else
            drawPipe(p);
    } else if (recipe == "earth") {
        drawEarth(p, w, seed);
    } else if (recipe == "room") {
        drawRoom(p, w, seed);
    } else if (recipe == "plantpart") {
        drawPlantPart(p, w, numberIn(w), seed);
    } else if (recipe == "powerpart") {
        drawPowerPlantPart(p, w, numberIn(w));
    } else if (recipe == "rope") {
        drawRope(p);
    } else if (recipe == "cloud") {
        drawCloud(p);
    } else if (recipe == "moon") {
        centred(p, 0.9, [&](const Pen& q) {
            oval(q.cr, q.w / 2, q.h / 2, q.w / 2, q.h / 2);
            radial(q.cr, q.w / 2, q.h / 2, q.w / 2, hex(0xfffbe0), hex(0xf0e0a0));
            cairo_fill(q.cr);
        });
    } else if (recipe == "world") {
        drawWorldMap(p, theme, seed);
    } else if (recipe == "panel") {
        drawPanel(p, s.tint ? kWhiteC : hex(0x3a5a8a), s.hollow);
    } else if (recipe == "bar") {
        drawBar(p, w);
    } else if (recipe == "pointer") {
        // The tutorial's pointing arrow: a bold yellow arrow with a dark edge,
        // its tip at the middle of the right edge (where the game anchors it
        // on the thing it points at).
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
    } else if (recipe == "reticle") {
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
    } else if (recipe == "ring") {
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
    } else if (recipe == "hand") {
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
    } else if (recipe == "shadow") {
        // The soft shadow a thing casts on the floor it stands on: a dark
        // ellipse fading out to its rim, for the game to squash under it.
        softEllipse(p, {{0, Col{0, 0, 0, 0.55}}, {0.6, Col{0, 0, 0, 0.35}}, {1, Col{0, 0, 0, 0}}});
    } else if (recipe == "dot" && w.has("scroll") && w.has("lit")) {
        // The mark on the page bar's handle, under the page dot it stands
        // on: a warm lamp glowing round that dot, so the current page reads
        // lit beside the dim others, and ridges above and below it that a
        // finger takes the handle by.
        const double cx = p.w / 2, cy = p.h / 2, u = std::min(p.w, p.h) / 46;
        cairo_pattern_t* halo = cairo_pattern_create_radial(cx, cy, 0, cx, cy, 14 * u);
        cairo_pattern_add_color_stop_rgba(halo, 0, 1, 0.8, 0.2, 1);
        cairo_pattern_add_color_stop_rgba(halo, 0.6, 1, 0.66, 0.12, 0.7);
        cairo_pattern_add_color_stop_rgba(halo, 1, 1, 0.55, 0.05, 0);
        oval(cr, cx, cy, 14 * u, 14 * u);
        cairo_set_source(cr, halo);
        cairo_fill(cr);
        cairo_pattern_destroy(halo);
        oval(cr, cx, cy, 10.5 * u, 10.5 * u);
        fillStroke(p, hex(0xffa918), hex(0x7a4808), std::max(1.0, u));
        oval(cr, cx, cy, 6.5 * u, 6.5 * u);
        setCol(cr, hex(0xffe9a0));
        cairo_fill(cr);
        for (int side = -1; side <= 1; side += 2)
            for (int i = 0; i < 2; ++i) {
                const double y = cy + side * (15.5 + 3.5 * i) * u;
                strokeLine(p, cx - 8 * u, y, cx + 8 * u, y, 1.5 * u, hex(0x3a404c));
                strokeLine(p, cx - 8 * u, y + 1.2 * u, cx + 8 * u, y + 1.2 * u, 0.8 * u, alpha(kWhiteC, 0.8));
            }
    } else if (recipe == "dot" && w.has("scroll")) {
        // A page of the page bar: a solid light disc with a grey rim and a
        // shine, which the bar shows faint; over the bar's dark rail it reads
        // as a dim but whole dot, not an empty ring.
        const double r = std::min(p.w, p.h) / 2 - 0.5;
        oval(cr, p.w / 2, p.h / 2, r, r);
        setCol(cr, hex(0x9aa2ae));
        cairo_fill(cr);
        const double in = r - std::max(1.0, r * 0.18);
        oval(cr, p.w / 2, p.h / 2, in, in);
        vgrad(cr, p.h / 2 - in, p.h / 2 + in, kWhiteC, hex(0xdfe3ea));
        cairo_fill(cr);
        oval(cr, p.w / 2 - in * 0.3, p.h / 2 - in * 0.35, in * 0.32, in * 0.22);
        setCol(cr, alpha(kWhiteC, 0.9));
        cairo_fill(cr);
    } else if (recipe == "dot") {
        // A round light in greys the game tints: a white ball with a grey rim
        // and a shine, so that a tinted dot reads as a lit disc.
        const double r = std::min(p.w, p.h) / 2 - 0.5;
        oval(cr, p.w / 2, p.h / 2, r, r);
        setCol(cr, hex(0x7a7a7a));
        cairo_fill(cr);
        const double in = r - std::max(1.0, r * 0.2);
        oval(cr, p.w / 2, p.h / 2, in, in);
        vgrad(cr, p.h / 2 - in, p.h / 2 + in, kWhiteC, hex(0xd0d0d0));
        cairo_fill(cr);
        oval(cr, p.w / 2 - in * 0.3, p.h / 2 - in * 0.35, in * 0.35, in * 0.25);
        setCol(cr, alpha(kWhiteC, 0.9));
        cairo_fill(cr);
    } else if (recipe == "disc") {
        // A count's badge: a red disc in a white ring, for the white number
        // the game writes on its middle.
        const double r = std::min(p.w, p.h) / 2 - l / 2;
        oval(cr, p.w / 2, p.h / 2, r, r);
        fillStroke(p, kWhiteC, dark(hex(0xb8282a), 0.6), l);
        const double in = r - std::max(l, r * 0.14);
        oval(cr, p.w / 2, p.h / 2, in, in);
        vgrad(cr, p.h / 2 - in, p.h / 2 + in, hex(0xf0604e), hex(0xb8282a));
        cairo_fill(cr);
    } else if (recipe == "globe") {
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
    } else if (recipe == "button" || recipe == "pictogram" || recipe == "badge") {
        const bool round = s.kind == "icon";
        const Picto k = pictoFor(w);
        // A round button's glass: the opaque disc under its part-clear tint.
        const Col base = s.tint ? kWhiteC : w.has("glass") ? hex(kButtonGlass) : uiColour(w);
        if (recipe == "button" || s.kind == "icon") drawButtonBase(p, base, round);
        if (k != Picto::None)
            centred(p, 0.72, [&](const Pen& q) { drawPicto(q, k); });
        else if (recipe == "badge")
            centred(p, 0.55, [&](const Pen& q) {
                starPath(q.cr, q.w / 2, q.h / 2, q.w / 2);
                inked(q, hex(0xf8d040));
            });
    } else if (recipe == "glowball") {
        drawGlowBall(p, s.tint ? kWhiteC : hex(0xfff0a0));
    } else if (recipe == "spark") {
        drawSpark(p, s.tint ? kWhiteC : hex(0xffe070));
    } else if (recipe == "smoke") {
        // A smell's puffs are drawn by taking their colour away from what is
        // behind them: purple puffs leave a green stink, grey ones black smoke.
        // They pile up over the item that gives them off, so they take
        // little of the green: a pile darkens the grass into a green haze,
        // not a black smudge.
        drawSmoke(p, s.tint ? kWhiteC : w.has("smell") ? hex(0xb01cb0) : hex(0xd8d4cc));
    } else if (recipe == "splash") {
        drawSplash(p, s.tint           ? kWhiteC
                      : w.has("juice") ? hex(0xf08a3a)
                      : w.has("blood") ? hex(0x6ac84a)
                                       : hex(0x8ad0f8));
    } else if (recipe == "bubble") {
        drawBubble(p, s.tint ? kWhiteC : hex(0xd8f4ff));
    } else if (recipe == "flame") {
        drawFlame(p);
    } else if (recipe == "bolt") {
        drawBolt(p, s.tint ? kWhiteC : hex(0x9ad0ff), seed);
    } else if (recipe == "snowflake") {
        drawSnowflake(p, kWhiteC);
    } else if (recipe == "number") {
        drawStar(p, Words(w.sub("wood") ? "wood" : w.sub("metal") ? "metal" : "badge"));
    } else if (recipe == "title") {
        // a ribbon banner. The kiosk's missions ribbon is a taller frame
        // centred on its header, with the banner 40 points high in its
        // upper part: the header's title stands 16 points over the frame's
        // centre, and the banner's body lies behind it.
        Pen banner = p;
        cairo_save(cr);
        if (stem(s.name) == "missions_ribbon_no_text") {
            banner.h = p.h * 40.0 / 72.0;
            cairo_translate(cr, 0, p.h * 3.5 / 72.0);
        }
        drawTitleRibbon(banner);
        cairo_restore(cr);
    } else if (recipe == "hood") {
        drawHood(p, s);
    } else if (recipe == "backpack") {
        drawBackpack(p, seed);
    } else if (recipe == "trapball") {
        drawTrapBall(p, numberIn(w));
    } else if (recipe == "roof" || recipe == "ramp" || recipe == "rampfill" || recipe == "roofedge" ||
               recipe == "facade" || recipe == "sidewall") {
        drawCityRoof(p, recipe, w);
    } else if (recipe == "hatch") {
        drawRoofHatch(p, w.has("front"));
    } else if (recipe == "watertower") {
        // a water tank on legs, as on city roofs: wooden staves under a
        // cone roof, inside the frame
        const double tw = p.w * 0.76, tx = (p.w - tw) / 2, top = p.h * 0.12,
                     tankH = p.h * (w.has("front") ? 0.6 : 0.45);
        for (int i = 0; i < 3; ++i) {
            const double x = tx + tw * (0.1 + 0.4 * i);
            strokeLine(p, x, top + tankH, x + (i - 1) * tw * 0.08, p.h - l, std::max(2.0, p.w * 0.03), hex(0x3a3430));
        }
        strokeLine(p, tx + tw * 0.1, top + tankH + (p.h - top - tankH) * 0.5, tx + tw * 0.9,
                   top + tankH + (p.h - top - tankH) * 0.5, std::max(1.0, p.w * 0.015), hex(0x3a3430));
        rrect(cr, tx, top, tw, tankH, p.w * 0.04);
        inked(p, hex(0x9a6a44));
        for (int i = 1; i < 6; ++i)
            strokeLine(p, tx + tw * i / 6, top + l, tx + tw * i / 6, top + tankH - l, std::max(1.0, p.u),
                       hex(0x6a4a2e));
        for (double f : {0.25, 0.75})
            strokeLine(p, tx, top + tankH * f, tx + tw, top + tankH * f, std::max(1.0, 1.5 * p.u), hex(0x3a3430));
        cairo_move_to(cr, tx - l, top + l);
        cairo_line_to(cr, p.w / 2, l);
        cairo_line_to(cr, tx + tw + l, top + l);
        cairo_close_path(cr);
        inked(p, hex(0x5a4a40));
    } else if (recipe == "tipcard") {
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
    } else if (recipe == "fogband") {
        const Col fog = theme == "city" ? hex(0x8a90b8) : theme == "swamp" ? hex(0xe8f4d0) : hex(0xf0f8ff);
        // The swamp's band lies over the far bank's reeds, snags and shrubs:
        // thin enough there that they stand in it as things, not ghosts.
        const double thickest = theme == "swamp" ? 0.38 : 0.55;
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, p.h);
        for (int i = 0; i <= 10; ++i) {
            const double y = i / 10.0, a = std::pow(std::sin(y * M_PI), 2) * thickest;
            cairo_pattern_add_color_stop_rgba(g, y, fog.r, fog.g, fog.b, a);
        }
        cairo_rectangle(cr, 0, 0, p.w, p.h);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    } else if (recipe == "shore") {
        // where the water laps on a shore: the game stands the frame on the
        // water line, its middle 3 points short of the middle of the
        // landing's 200-point ramp (which rises 100 points over its first
        // 160), so the ramp's grass meets the water 17 points in from the
        // frame's left and the dry slope climbs across the rest of it. The
        // lapping water and its foam lie along the foot on the water's side
        // of that point only; above and beside them nothing.
        const double shoreX = 17.0 * p.u, foot = p.h, reach = shoreX - 2.0 * p.u;
        cairo_save(cr);
        // (a point short of the frame's side, which stays clear)
        cairo_rectangle(cr, p.u, foot - 4.0 * p.u, reach - p.u, 4.0 * p.u);
        cairo_clip(cr);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, reach, 0);
        const Col swell = light(t.water, 0.3);
        cairo_pattern_add_color_stop_rgba(g, 0, swell.r, swell.g, swell.b, 0);
        cairo_pattern_add_color_stop_rgba(g, 0.4, swell.r, swell.g, swell.b, 0.7);
        cairo_pattern_add_color_stop_rgba(g, 1, swell.r, swell.g, swell.b, 0.5);
        cairo_rectangle(cr, 0, foot - 2.5 * p.u, reach, 2.5 * p.u);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
        for (int i = 0; i < 5; ++i) {
            const double fx = reach * (0.35 + 0.13 * i), r = (1.8 + 0.8 * rnd(seed, i)) * p.u;
            oval(cr, fx, foot - 1.2 * p.u, r, r * 0.4);
            setCol(cr, alpha(kWhiteC, 0.55 + 0.07 * i));
            cairo_fill(cr);
        }
        cairo_restore(cr);
    } else if (recipe == "pool") {
        drawPool(p, theme, seed);
    } else if (recipe == "kiosk") {
        drawKioskPiece(p, w);
    } else if (recipe == "neonsign") {
        drawNeonSign(p, w);
    } else if (recipe == "hidingwindow") {
        drawHidingWindow(p);
    } else if (recipe == "hidinghollow") {
        drawHidingHollow(p, theme);
    } else if (recipe == "frozenrock") {
        drawFrozenRock(p, w);
    } else if (recipe == "skyline") {
        drawSkyline(p, seed);
    } else if (recipe == "island") {
        drawIslandInSea(p, t, seed);
    } else if (recipe == "islandripples") {
        drawIslandRipples(p, seed);
    } else if (recipe == "lanterns") {
        drawLanternString(p, seed);
    } else if (recipe == "lamppost") {
        drawLampPost(p);
    } else if (recipe == "nightsky") {
        // the city's night, one even colour however far it is stretched
        cairo_rectangle(cr, 0, 0, p.w, p.h);
        setCol(cr, hex(0x1c2142));
        cairo_fill(cr);
    } else if (recipe == "fallback") {
        rrect(cr, l, l, p.w - 2 * l, p.h - 2 * l, std::min(p.w, p.h) * 0.1);
        inked(p, hex(0x9a8a7a));
    } else {
        drawThing(p, recipe, s, w);
    }
}

} // namespace resgen::art
