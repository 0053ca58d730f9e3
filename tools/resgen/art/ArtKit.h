#pragma once

// The generated art's shared kit, for the files of tools/resgen/art/: the
// colours and palettes, the pen and its shapes, the reading of a frame's name,
// the types and constants more than one family uses, and the declaration of
// every family's painting functions (each defined in the file of its family).

#include "tools/resgen/Art.h"
#include "tools/resgen/Common.h"
#include "tools/resgen/Raster.h"

#include <cairo.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace resgen::art {

// Lays a layer of straight (unpremultiplied) colour (cr, cg, cb) of cover
// ca over the straight colour (r, g, b) of cover a built so far, front over
// back.
inline void layerOver(float& r, float& g, float& b, float& a, float cr, float cg, float cb, float ca) {
    if (ca <= 0) return;
    const float na = ca + a * (1 - ca);
    r = (cr * ca + r * a * (1 - ca)) / na;
    g = (cg * ca + g * a * (1 - ca)) / na;
    b = (cb * ca + b * a * (1 - ca)) / na;
    a = na;
}

// Stores a straight colour, each channel 0 to 1, into an RGBA pixel; a fully
// clear pixel is stored black.
inline void storeStraight(uint8_t* px, float r, float g, float b, float a) {
    px[0] = static_cast<uint8_t>(std::lround(std::clamp(r, 0.f, 1.f) * 255));
    px[1] = static_cast<uint8_t>(std::lround(std::clamp(g, 0.f, 1.f) * 255));
    px[2] = static_cast<uint8_t>(std::lround(std::clamp(b, 0.f, 1.f) * 255));
    px[3] = static_cast<uint8_t>(std::lround(std::clamp(a, 0.f, 1.f) * 255));
    if (px[3] == 0) px[0] = px[1] = px[2] = 0;
}

inline std::string g_artFolder;

// ---------------------------------------------------------------------------
// Colours and palettes

struct Col {
    double r = 0, g = 0, b = 0, a = 1;
};
Col hex(uint32_t v, double a = 1);
Col mix(const Col& x, const Col& y, double t);
Col dark(const Col& c, double f = 0.6);
Col light(const Col& c, double f = 0.4);
Col alpha(const Col& c, double a);
const Col kInk = hex(0x1e1c22);
const Col kWhiteC = hex(0xffffff);
// The steel-blue glass a button's face is set on, under its part-clear tint.
constexpr uint32_t kButtonGlass = 0x566882;

struct Theme {
    Col skyTop, skyBottom, far, hill, surface, soil, trunk, leaf, water, wall, roof, rock;
};
const Theme& themeNamed(const std::string& t);
std::string lower(std::string s);
std::string stem(const std::string& name);

// The words of a frame's "detail" (what its recipe draws beyond its subject),
// split at '_', '-', ' ' and '/'; `text` joins them with '_'.
struct Words {
    std::string text;
    std::vector<std::string> tokens;
    explicit Words(const std::string& detail) {
        std::string cur;
        for (char c : lower(detail)) {
            if (c == '_' || c == '-' || c == ' ' || c == '/') {
                if (!cur.empty()) tokens.push_back(cur);
                cur.clear();
            } else {
                cur += c;
            }
        }
        if (!cur.empty()) tokens.push_back(cur);
        for (const auto& t : tokens) text += (text.empty() ? "" : "_") + t;
    }
    // A word starting with w ("harpoon1" has "harpoon").
    bool has(const char* w) const {
        const size_t n = std::strlen(w);
        for (const auto& t : tokens)
            if (t.compare(0, n, w) == 0) return true;
        return false;
    }
    // The word w itself.
    bool is(const char* w) const { return std::find(tokens.begin(), tokens.end(), w) != tokens.end(); }
    // The text holds w ("kiosk_mountains" holds "mountains").
    bool sub(const char* w) const { return text.find(w) != std::string::npos; }
    // The text starts with w.
    bool starts(const char* w) const { return text.rfind(w, 0) == 0; }
    // The text is w.
    bool equals(const char* w) const { return text == w; }
    bool any(std::initializer_list<const char*> ws) const {
        for (const char* w : ws)
            if (has(w)) return true;
        return false;
    }
};
std::string themeOf(const ArtRecipe& s);
int numberIn(const Words& w);
int firstNumberIn(const Words& w);
double rampRiseOf(const Words& w);

// The shares of the kiosk keeper's frame left empty under his feet and over
// his head. The counter in front of him ends 12 points above his 140-point
// frame's bottom, and his cheer stretches him by 15 % from a point 49 points
// up: his feet stay above that foot. His head ends below the sign that hangs
// over the booth's window some 20 points under his frame's top, so that head
// and shoulders show in the window over the register.
constexpr double kKeeperFootRoom = 0.15;
constexpr double kKeeperHeadRoom = 0.16;

// ---------------------------------------------------------------------------
// Cairo drawing helpers

struct Pen {
    cairo_t* cr;
    double w, h; // pixels
    double u;    // pixels per point
    double line() const { return std::clamp(std::min(w, h) * 0.045, 1.0 * u, 3.0 * u); }
};
void setCol(cairo_t* cr, const Col& c);
void fillStroke(const Pen& p, const Col& fill, const Col& edge, double width);
void inked(const Pen& p, const Col& fill);
void blobInked(const Pen& p, const Col& fill);
// Fills the current path lit on its upper left and shaded towards its lower
// right round `fill`, and inks it with a line `width` wide; the same for
// snow, white on top turning a cold blue under, inked in `edge`.
void shadedInked(const Pen& p, const Col& fill, double width);
void snowInked(const Pen& p, const Col& edge, double width);
// Lights what the frame holds so far from above and a little from the left:
// brighter at its top, darker towards its foot and its right, so a prop
// drawn of flat parts reads as one lit thing standing in the light of its
// scene.
void litFromAbove(const Pen& p);
void rrect(cairo_t* cr, double x, double y, double w, double h, double r);
void oval(cairo_t* cr, double cx, double cy, double rx, double ry);
// Starts a new path along the upper half of an ellipse, from its left end
// over the top to its right end; the path stays open for the caller to go on.
void upperHalfOval(cairo_t* cr, double cx, double cy, double rx, double ry);
void vgrad(cairo_t* cr, double y0, double y1, const Col& top, const Col& bottom);
// A vertical gradient from y0 to y1 through colours at shares of the way.
void vgradStops(cairo_t* cr, double y0, double y1, std::initializer_list<std::pair<double, Col>> stops);
// A mask fading from opacity `from` at (x0, y0) to `to` at (x1, y1), for
// cairo_mask; the caller destroys it.
cairo_pattern_t* fadeMask(double x0, double y0, double x1, double y1, double from, double to);
void radial(cairo_t* cr, double cx, double cy, double r, const Col& in, const Col& out);
void setShade(cairo_t* cr, double x0, double y0, double x1, double y1,
              std::initializer_list<std::array<double, 4>> stops);
void shadeAndInk(cairo_t* cr, double x0, double y0, double x1, double y1,
                 std::initializer_list<std::array<double, 4>> stops, double lineWidth);
void softOval(cairo_t* cr, double cx, double cy, double rx, double ry,
              std::initializer_list<std::pair<double, Col>> stops);
void softEllipse(const Pen& p, std::initializer_list<std::pair<double, Col>> stops);
void strokeLine(const Pen& p, double x0, double y0, double x1, double y1, double width, const Col& c);
// Strokes the current path twice and clears it: a dark edge `edgeWidth` wide
// in `edge`, then the line itself `width` wide in `c` over it.
void strokeEdged(cairo_t* cr, const Col& edge, double edgeWidth, const Col& c, double width);
double rnd(uint32_t seed, int i);

// Runs a drawing in a box of the pen's picture: (x, y, w, h) in pixels.
template <class F>
void inBox(const Pen& p, double x, double y, double w, double h, F&& f) {
    cairo_save(p.cr);
    cairo_translate(p.cr, x, y);
    Pen q{p.cr, w, h, p.u};
    f(q);
    cairo_restore(p.cr);
}

// A square box centred in the picture, a fraction of its smaller side.
template <class F>
void centred(const Pen& p, double frac, F&& f) {
    double s = std::min(p.w, p.h) * frac;
    inBox(p, (p.w - s) / 2, (p.h - s) / 2, s, s, f);
}

// ---------------------------------------------------------------------------
// Characters

struct Character {
    Col skin, shirt, trousers, shoes, hair, accent;
    bool player = false, robot = false, boss = false, person = false;
};
bool isPerson(const Words& w);
std::string characterKey(const Words& w);
Character characterOf(const ArtRecipe& s);

enum class Face { Normal, Angry, Laugh, Eat, Scared, Hurt, Dazed, Stunned, Out, Asleep };
Face faceOf(const Words& w);
// `lit`: a zombie's eyeballs shaded round (else filled flat)
void eyes(const Pen& p, double cx, double cy, double r, Face f, bool zombie, bool lit = true);
void mouth(const Pen& p, double cx, double cy, double r, Face f, bool zombie);
void drawHead(const Pen& p, const ArtRecipe& s);

// Which part of a figure a limb frame is.
enum class LimbPart { UpperArm, Arm, Hand, Leg, Foot, Tail, Antenna };
LimbPart limbPartOf(const Words& w);
void drawLimb(const Pen& p, const ArtRecipe& s);
void drawTorso(const Pen& p, const ArtRecipe& s);
double figureHeadRadius(const Pen& p);

template <class F>
void inFigureHeadBox(const Pen& p, F&& f) {
    const double headR = figureHeadRadius(p);
    inBox(p, p.w / 2 - headR * 1.1, p.line(), headR * 2.2, headR * 2.0, f);
}
void drawFigure(const Pen& p, const ArtRecipe& s, double handIn = 0);
void drawFaceOverlay(const Pen& p, const ArtRecipe& s);

// The zombie kinds' looks (Zombies.cpp). A kind is named by a frame's detail:
// "zombie 7 ...", "boss 12 ...", "zombie p3 ...", "boss 20 split ...".
enum class Skull { Round, Tall, Wide, Square, Pear, Egg };
enum class HairStyle { Bald, Tufts, Mohawk, Long, Spiky, Slick, Shaggy, Kelp };
enum class Headwear {
    None,
    Nightcap,
    TopHat,
    StrawHat,
    Sou,
    Cap,
    HardHat,
    OfficerCap,
    Beanie,
    Ushanka,
    Beret,
    Goggles,
    Snorkel,
    Crown,
    Horns,
    Bandana,
    Earmuffs,
    Headphones,
    Stalks,
    Coral,
    Fins,
    Icicles,
    Sprouts,
    Hood,
    PaperHat,
    Bucket,
    Feathers,
    Pharaoh
};
enum class FaceMark {
    None,
    Beard,
    Goatee,
    Moustache,
    RedNose,
    Zinc,
    Carrot,
    Eyepatch,
    Tusks,
    Fangs,
    Underbite,
    Glasses,
    Sunglasses,
    Monocle,
    Freckles,
    Warts,
    Barnacles,
    Warpaint,
    GasMask,
    Maw,
    Lipstick,
    Scar,
    Stitches,
    Mandibles,
    Tongue,
    Bags,
    Frost,
    Piercing,
    Cyclops
};
enum class Outfit {
    Rags,
    Brute,
    Tank,
    Belly,
    Overalls,
    Pyjamas,
    Sailor,
    Hawaiian,
    Wetsuit,
    Tracksuit,
    SkiJacket,
    Shell,
    Armour,
    SnowBody,
    Sweater,
    Parka,
    Fur,
    Suit,
    Uniform,
    Trench,
    Courier,
    Hoodie,
    HiVis,
    Vines,
    Bikini,
    Scales,
    Apron,
    DivingSuit,
    Robe,
    Toga,
    Bones,
    Sack,
    Lifeguard,
    Bare
};
enum class Carried {
    None,
    Claws,
    Propeller,
    Club,
    Log,
    Cane,
    Kite,
    Board,
    Skis,
    Umbrella,
    Wings,
    Backpack,
    Jetpack,
    Bag,
    Glider,
    Tail,
    Bubble,
    Jellyfish,
    Snowball,
    Briefcase,
    Boombox,
    Shield,
    Banjo,
    Pizza,
    Tentacles,
    Plunger,
    Trident,
    Spear,
    Bait
};
struct ZombieLook {
    uint32_t skin, cloth, trim, hairColour;
    Skull skull;
    HairStyle hair;
    Headwear headwear;
    FaceMark mark;
    Outfit outfit;
    Carried carried;
    bool ownHeadwear = false; // in play the headwear is a frame of its own over the head
    bool ownHair = false;     // in play the hair is a frame of its own over the head
    bool bareArms = false;
    bool shorts = false;
};
struct ZombieKind {
    std::string key; // "zombie_7", "boss_12", "zombie_p3", "boss_20_split"
    bool boss = false, super = false;
    bool faceCode = false; // the detail names one of a head's faces (a1 ... f2)
    bool inPlay = false;   // a head the game assembles with its hat and hair frames
};
ZombieKind zombieKindOf(const Words& w);
const ZombieLook& zombieLookOf(const ZombieKind& k);
void drawZombieHead(const Pen& p, const ArtRecipe& s, Face f);
void drawZombieTorso(const Pen& p, const ArtRecipe& s);
void drawZombieHat(const Pen& p, const Words& w);
void drawZombieCarried(const Pen& p, const ZombieLook& look, double hx, double hy, double bodyTop, double bodyH,
                       double bw);

// The title screen's banner (520 x 190 points) stands centred on the logo,
// its top edge 95 points over the logo's middle, with two men behind it who
// hold that edge: the fair-haired one's middle 200 points from the banner's
// left end, the dark-haired one's 338. Their frames (210 points tall) stand
// on points 39 points over their feet, the fair one's 25 over the logo's
// middle and the dark one's 56, so the edge crosses the fair one's frame 101
// points under its top (at his chest) and the dark one's 132 (at his waist).
// Each grips the edge with both hands, this far either side of his middle;
// his fingers curled over its front are a frame of their own ("grip"), laid
// over his, so they show only while he does.
constexpr uint32_t kPersonSkin = 0xf0c08a; // the people's skin, their hands on the banner too
constexpr double kBannerHolderX[2] = {200, 338};
constexpr double kBannerGripAtChest = 101.0 / 210, kBannerGripAtWaist = 132.0 / 210;
constexpr double kBannerGripHalfSpan = 22;
constexpr double kBannerFingersDown = 9; // how far the fingers reach down the banner's front

// The share of a customer's frame, from its top, that the car's side leaves
// in view: the customer stands at the car's middle and its door runs across
// his frame 8 points over his middle. He sits, so his picture ends a little
// under that line, and nothing of him hangs under the car.
constexpr double kCustomerSeatLine = 0.42;
void drawCustomer(const Pen& p, const ArtRecipe& s);

// An accessory as the shop's preview wears it. The shop lays the frame over
// the hunter's figure ("accessories_tam.png", 200 x 300 points), both
// centred on one point, and clips the figure across the shoulders: the frame
// gives back what the clip takes, the hunter from the chest up as the figure
// draws him, with the accessory on his head in place of his helmet. The
// frame is narrower than the figure and taller, for what rises over the head;
// a second picture of the list holds only its own part (a moustache on the
// face, a pair of legs over the figure's).
constexpr double kWornFigureW = 200, kWornFigureH = 300;

void drawHat(const Pen& p, const Words& w, uint32_t seed);
void drawWorn(const Pen& p, const ArtRecipe& s);
void drawSky(const Pen& p, const Theme& t, bool stars);
void cloudShape(const Pen& p, double cx, double cy, double r, const Col& col);
void hillRange(const Pen& p, double top, double amp, const Col& col, uint32_t seed, bool pointed);
// A mass of leaves filling the ellipse (cx, cy, rx, ry): clumps of pointed
// lobes inked round as one, each lit on its upper left and shaded under.
void leafMass(const Pen& p, double cx, double cy, double rx, double ry, const Col& leaf, uint32_t seed);
// A box of plants, `w` by `h`, its top at `top`: leaves over a shaded box,
// with flowers among them when `flowers`.
void drawPlanter(const Pen& p, double x, double top, double w, double h, const Col& box, const Col& leaf, bool flowers,
                 uint32_t seed);
void treeShape(const Pen& p, const Theme& t, const std::string& theme, double x, double base, double hgt, uint32_t seed,
               double maxWidth = 0);
// The grid of windows a building shape of `bw` by `bh` lays over its wall
// (the door in the bottom row's middle cell), and the wall's colour for its
// seed.
struct BuildingGrid {
    int cols = 1, rows = 1;
    double cw = 0, ch = 0;
};
BuildingGrid buildingGrid(const Pen& p, double bw, double bh);
Col buildingWall(const Theme& t, uint32_t seed);
// The plinth, door steps, heaped sand and planters at a beach house's foot.
void drawBeachHouseFoot(const Pen& p, double x, double base, double bw, double bh, uint32_t seed);
void buildingShape(const Pen& p, const Theme& t, double x, double base, double bw, double bh, uint32_t seed,
                   bool house);
void drawScene(const Pen& p, const std::string& theme, uint32_t seed, bool night);
// How the title scene is lit: by day, or by a moon at (moonX, moonY).
struct MenuLight {
    bool night = false;
    double moonX = 0, moonY = 0;
};
// A colour, and a theme's land, as moonlight shows them.
Col moonlit(const Col& c);
Theme moonlit(const Theme& t);
// Warms what is drawn round (cx, cy) out to `reach`, as a lamp there would.
void warmNearTitle(const Pen& p, double cx, double cy, double reach);
// The title scene's wood: trees of mixed kinds and sizes, standing on `base`.
void drawMenuTreeRow(const Pen& p, const Theme& t, const MenuLight& l, uint32_t seed, double base);
void drawWorldMap(const Pen& p, const std::string& theme, const Words& detail, uint32_t seed);
// The landmarks of the area the detail names on a world map's island, and
// the dotted route between them; the stops the route runs through, in
// pixels (none where it lays no route).
std::vector<std::pair<double, double>> drawMapPlaces(const Pen& p, const std::string& theme, const Words& detail,
                                                     uint32_t seed);
double surfaceBandOf(const Pen& p, const std::string& theme);
void strokeSurfaceBand(const Pen& p, const std::string& theme, const std::function<void(double)>& path);

// The swamp's solid fill hangs from 110 points over the ground line, 400
// tall, lifted up to 8 more with the camera; the soil pattern laid over it
// ends 200 points under the line. Under its marsh the fill takes the earth's
// colour at each row's height (`swampEarthAt`), which stays the same from
// 200 points under the line down, so the two meet without a line wherever
// the camera stands.
constexpr double kSwampSolidTop = 110;
Col swampMarshFar();
Col swampMarshNear();
// The share of the solid strip's height over which the marsh turns into the
// soil: the floor's own ground covers the strip from about a quarter of its
// height down (the strip hangs 110 to 118 points over the floor's line).
constexpr double kSwampMarshDepth = 0.32;
void drawGroundTile(const Pen& p, const std::string& theme, uint32_t seed, bool edge, double shadeEnd = 1.0,
                    bool stretched = false);
void drawSwampSolid(const Pen& p);
double groundBlockRise(const Words& w);

// The swamp's raised ground: a flat block ("_2x0_") and the slope that leads
// up onto it ("_2x3_"). Rows and columns are in points: the frame's top is 43
// points over the walking line (the game hangs it so) and the floor the block
// stands on lies 168 down. The grass top stands 15 points over the walking
// line, as the floor's does, and under the floor's grass band the soil fades
// out into the floor's own. The flat block's frame has 20 points of room at
// each side of its 200-point body: there its side ends in a rough earth face
// under a rounded grass shoulder, a little beyond the body, and where the next block
// stands the two overlap. So that it joins whichever of the two is drawn
// last, the side is only an outline (no shading), everything along a row is
// the same colour, the turf's underside repeats with the 200-point grid and
// its stalks every 20 points from the body's start, and the stones keep off
// the sides. The slope's
// surface follows its ground shape from the floor up to its high end at the
// frame's right edge, where the flat block's top takes over at the same
// height; toward its foot it fades into the floor's grass.
constexpr double kSwampBlockMargin = 20;
// The swamp's earth in section (its colour by height `h` in points over the
// floor's walking line): the raised blocks and the floor's pattern paint it
// alike, so their strata and shades meet where the pieces do.
Col swampEarthAt(double h);
struct SwampStratum {
    double h, thick; // its top's height and its thickness, in points
    double wave;     // how far its top rises and falls
    int salt;        // which of the wave's shapes
    bool clay;       // pale clay, else dark old peat
};
struct SwampEarth {
    double w, top, bottom;                 // the canvas's width and the rows to paint, in points
    double hAt0;                           // the height of row 0
    double x0, period;                     // the strata repeat every `period` points from column `x0`
    std::function<double(double)> surface; // the grass's top row at a column
    double under;                          // how far under that top the turf ends, at most
    double stoneFloor;                     // no stone reaches below this row
    double peatTop;                        // the height the waterlogged peat starts under (over row 0: none)
    bool wraps;                            // the picture repeats sideways: what crosses a side comes in at the other
    double keepOff;                        // else: roots and stones keep this far inside [x0, x0 + period]
    uint32_t seed;
    int stones, pebbles, roots;
    std::vector<SwampStratum> strata;
};
void paintSwampEarth(cairo_t* cr, const SwampEarth& s);
// The raised bank's strata, which its end piece carries on at the same heights.
const std::vector<SwampStratum>& swampBankStrata();
// The swamp's turf over its raised ground: how far its soft underside hangs
// under the grass's top at a column `s` points from a block's body start
// (a gentle wander with tufts and root clumps of their own lengths hanging
// out of it, repeating with the 200-point grid and held plain near its
// joins), and its painter: from column `from` to `to`, its top at
// `surface`, its underside `underside` (else the turf's own depth under the
// top, read on the grid that starts at column `x0`), in the grass's colour.
double swampTurfDepth(double s);
struct SwampTurf {
    double from, to, x0;
    std::function<double(double)> surface, underside;
    Col grass;
};
void paintSwampTurf(cairo_t* cr, const SwampTurf& turf);
void drawSwampBlock(const Pen& p, const std::string& theme, uint32_t seed, bool slope);
// The earth bank at the open end of a run of the swamp's flat blocks, drawn
// out from the block's end at its grass's top (the game mirrors it for a
// left end); and a dead tree's stump standing on its frame's foot.
void drawSwampBankEnd(const Pen& p, uint32_t seed);
void drawSwampStump(const Pen& p, const Theme& t, uint32_t seed);
// The swamp's fallen log along its frame's foot, a fallen trunk lying across
// a heap of rocks, and a low tussock of grass and reeds.
void drawSwampLog(const Pen& p, const Theme& t, uint32_t seed);
void drawSwampTrunkOnRocks(const Pen& p, const Theme& t, uint32_t seed);
void drawSwampTussock(const Pen& p, const Theme& t, uint32_t seed);
void drawSwampShrub(const Pen& p, const Theme& t, uint32_t seed);
// A strip of marsh grass blades in clumps along the frame's foot.
void drawSwampGrassStrip(const Pen& p, const Theme& t, uint32_t seed);
// A grassy mound on the swamp's floor that fills its frame: its height in
// points over its foot at `d` (-1 at its left end, 0 in its middle, 1 at its
// right end) in a frame `width` by `height` points, highest (kSwampMoundPeak
// of the frame) in the middle and meeting the ground at the ends at a slope
// of kSwampMoundFootSlope or less; along its foot the floor's grass band
// stands kSwampMoundFootGrass points high in front of it. The game's
// polygons for the mounds follow the same numbers.
constexpr double kSwampMoundPeak = 0.92, kSwampMoundFootSlope = 1.0, kSwampMoundFootGrass = 12;
double swampMoundHeight(double d, double width, double height);
void drawSwampMound(const Pen& p, const Theme& t, uint32_t seed);
void drawGroundBlock(const Pen& p, const std::string& theme, const Words& w, uint32_t seed, double rise);
void drawCliff(const Pen& p, const std::string& theme, uint32_t seed, bool slice);
void drawWater(const Pen& p, const std::string& theme, bool opaque);
void drawPool(const Pen& p, const std::string& theme, uint32_t seed);
// A rock standing on its frame's foot; a stone buried whole in the earth;
// or a boulder bedded in the sand it lies in.
void drawRock(const Pen& p, const Theme& t, uint32_t seed, bool buried = false, bool bedded = false);

// Sixteen pointed grass tufts along a plant's foot, standing on the frame's
// bottom line, alternately darker, so that the plant grows out of the ground
// instead of sitting on it.
struct FootTufts {
    double from, span;        // where the row starts and how wide it is, in frame widths
    double top, topSpread;    // how high the tips stand, in frame heights
    double darkOdd, darkEven; // the leaf colour's darkening for odd and even tufts
};
void drawFootTufts(const Pen& p, Col leaf, uint32_t seed, const FootTufts& f);
void drawBush(const Pen& p, const Theme& t, const std::string& theme, uint32_t seed, bool standing);
// The snow's border bush: an evergreen shrub with snow in clumps on it.
void drawSnowShrub(const Pen& p, const Theme& t, uint32_t seed);
void drawBeachFrontPlant(const Pen& p, const Theme& t, uint32_t seed);
void drawMapFrontFoliage(const Pen& p, const Theme& t, const std::string& theme, uint32_t seed, bool right);
void drawHole(const Pen& p, const Theme& t, const Words& w, uint32_t seed);
void drawCrate(const Pen& p, const Words& w);
void drawBoard(const Pen& p, const Words& w);
void drawPipe(const Pen& p);
void drawRope(const Pen& p);
void drawCloud(const Pen& p);

// Where the night city's towers fade out toward their feet, shares of the
// frame's height from its top.
constexpr double kTowerFadeFrom = 0.7, kTowerFadeTo = 0.93;
void drawSwampHills(const Pen& p, uint32_t seed);
void drawHills(const Pen& p, const std::string& theme, uint32_t seed, bool opaque);
void palmCrown(const Pen& p, const Theme& t, uint32_t seed, bool neck = false);
// A palm's frond from its hub (hx, hy) at angle `a`, `l` long, its leaflets
// feathering both sides of its rib.
void palmFrond(const Pen& p, double hx, double hy, double a, double l, const Col& leaf, uint32_t seed);
// The same along a rib from the hub through the control point (mx, my) to
// its tip (ex, ey), its leaflets as long as a frond `l` long has.
void palmFrondThrough(const Pen& p, double hx, double hy, double mx, double my, double ex, double ey, double l,
                      const Col& leaf, uint32_t seed);
void palmTrunk(const Pen& p, const Theme& t);

void drawSwampDetailThing(const Pen& p, const Theme& t, const Words& w);
void drawSwampDetail(const Pen& p, const Theme& t, const Words& w);
void drawSwampDetailThing(const Pen& p, const Theme& t, const Words& w);
// The swamp's far and near shores (art/SwampShores.cpp). The share of a far
// shore piece's height, from its top, at which it lies on the open water's
// far line; and of a near shore piece's, at which it lies on the floor
// strip's top.
constexpr double kSwampFarShoreLine = 0.5;
constexpr double kSwampNearShoreLine = 0.7;
void drawSwampFarShore(const Pen& p, const Theme& t, uint32_t seed);
void drawSwampNearShore(const Pen& p, const Theme& t, uint32_t seed);
void landSilhouette(const Pen& p, const Theme& t, const std::string& theme, uint32_t seed);

// The lagoon's town stands on a beach along the water. The middle horizon
// row lays "lagoon_horizon_pattern_1" with the houses' feet near its foot
// and "..._3" 15 points lower under it, over the water's surface: the upper
// picture's hills end in a sandy beach, even in colour along its foot, and
// the lower one's 15-point strip under it carries that sand down to a
// wavy line of surf and shallow water, whose foot (the picture's lowest ten
// points, drawn blended) fades out into the water's surface. The band so
// never ends in a straight line over the water.
constexpr double kLagoonShoreFade = 10; // points at the lower picture's foot
const Col kLagoonSand = hex(0xe4d2a2);
double tiledWave(const Pen& p, double x, int cycles, double phase);
void drawLagoonTownShore(const Pen& p, bool lowerRow, uint32_t seed);

// A distant island of the beach's sea. The level stands the frame's foot 30
// to 90 points under the horizon, out on the open sea, so the frame's foot
// must never show as a straight cut across the water: the land comes down
// to a waterline a fifth of the frame above its foot, where a line of white
// surf runs along its base, and under it the island's darker reflection
// fades out into the sea, leaving the frame's foot clear.
constexpr double kIslandWaterline = 0.8;  // share of the frame's height from its top
constexpr double kIslandWaterlineUp = 40; // the same in points above the frame's foot (200 high)
void drawIslandInSea(const Pen& p, const Theme& t, uint32_t seed);
void drawIslandRipples(const Pen& p, uint32_t seed);

// A tree of the swamp's far layer. The level hangs these tall frames so high
// behind the far hills that often only a band under the crown shows below
// the screen's top, and where that band lies moves with the camera: what
// shows there must read as a tree's leaves, never as a bare piece of trunk,
// a cut or ground floating in the sky. So each is a weeping swamp tree: a
// curtain of leafy fronds (and grey-green moss) hangs from its crown over
// the trunk, down into the haze, where everything fades out row by row well
// before the frame's bottom, which stays clear. The crown, a little lighter
// in the haze, stays inside the frame.
constexpr double kFarTreeFoot = 0.36;    // where the fronds have faded out, a share of the height from the bottom
constexpr double kFarTreeFadeTop = 0.52; // where they start to fade, a share of the height from the top
void frondPath(cairo_t* cr, double x, double y0, double y1, double half, double sway);
void drawFarTree(const Pen& p, const Theme& t, uint32_t seed);

// How far below the ground line the snow, the beach and the lagoon hang
// their border forests, in points of the level.
constexpr double kSnowForestSunk = 42, kBeachForestSunk = 40;
double lagoonForestSunk(const Words& w);
void drawTree(const Pen& p, const std::string& theme, const Words& w, uint32_t seed);
void drawBuilding(const Pen& p, const std::string& theme, const Words& w, uint32_t seed);

// ---------------------------------------------------------------------------
// The city's roofs, seen from the side. The game lays a flat tile with its
// middle on the roof line, a ramp with its low end 80 points above its
// bottom, and a roof edge with the roof line 80 points above its bottom at
// its right side; below the line each piece shows the roof's rim (a stone
// coping on brick, a steel plate on metal, a lawn on garden), 20 points deep,
// and the building below it is the tinted facade fill. The rim's pattern
// repeats every 20 points, so tiles of any length join without a line.

enum class Surface { Brick, Metal, Garden };
// What a roof piece's subject draws: the piece ("roof", "roofedge", "ramp",
// ...) and its surface. Steel and lawn roofs have subjects of their own
// ("steelroof", "lawnroofedge", "steelramp", ...); any other is brick.
struct RoofPiece {
    std::string piece;
    Surface surface;
};
RoofPiece roofPieceOf(const std::string& subject);

const Col kCoping = hex(0xc9c1b2), kBrick = hex(0xa4583c), kSteel = hex(0x8f9aa6), kLawn = hex(0x5aa83c),
          kEarth = hex(0x6a4a2e);
void roofRim(const Pen& p, Surface s, double x0, double y0, double x1, double y1);
void drawCityRoof(const Pen& p, const std::string& piece, Surface s, const Words& w);
// A ramp piece as a pitched roof seen from its gable end (CityRoofs.cpp).
void drawPitchedRoof(const Pen& p, const Words& w, Surface s, uint32_t seed);
// A brick chimney standing on a roof, in `brick` (CityRoofs.cpp).
void drawChimney(const Pen& p, const Col& brick, uint32_t seed);
void drawNeonSign(const Pen& p, const Words& w);
void drawHidingWindow(const Pen& p);

// The frozen rock under the snow's soil. The deep colour ("_color") is one
// even slate the game stretches under the rock's row. The rock tile, which
// the game lays side by side from 70 points under each ground piece's line, fades
// in from clear over its top tenth in the soil's own colour (so it meets
// the soil fills without a line), shows the frozen soil's layers and lenses
// of ice under that, turns with depth into blue-grey rock
// banded by strata with frost along them, holds stones that thin out with
// depth, and ends in its foot in the deep colour. Everything in it wraps
// round its sides, so tiles side by side join.
const Col kFrozenRockDeep = hex(0x3f4452);
// The snow's frozen ground, as its params say: "plain" 1 the deep colour,
// "layers" 1 a row of soil layers ("upper" 1 for the upper row), else the
// rock's tile; "variant" (0 to 2) picks the tile's variant.
void drawFrozenRock(const Pen& p, const ArtRecipe& s);
void drawSkyline(const Pen& p, uint32_t seed);

// Strings of paper lanterns along a row of posts. The level hangs these
// frames end to end between lamp posts 732 points apart, in the haze behind
// the roofs, and often a gap between two buildings shows only a part of a
// string: so a string never runs far without a post. Three shorter swags
// hang between the lamp posts at the frame's ends and two slim poles of
// their own inside it, each swag with its lanterns; the poles run down into
// the haze, fading out above the frame's foot as the lamp posts do.
constexpr int kLanternSwags = 3;
// Where the posts fade into the haze: from this share of the string frame's
// height to its foot (the lamp posts fade at the same heights in the level).
constexpr double kLanternPoleFadeFrom = 0.5, kLanternPoleFadeTo = 0.97;
void drawLanternString(const Pen& p, uint32_t seed);
void drawLampPost(const Pen& p);
void drawKioskRegister(const Pen& p, int step);
void drawKioskPiece(const Pen& p, const Words& w);
void drawCoin(const Pen& p, int phase);
void drawJewel(const Pen& p, const Col& base);
void drawPlutonium(const Pen& p);
void drawHarpoon(const Pen& p, const Words& w);
void drawNet(const Pen& p, bool thrown, const Words& w);
void drawBait(const Pen& p, const Words& w);
void drawTrap(const Pen& p, int phase);
void drawBaitedTrap(const Pen& p);
void drawDart(const Pen& p, const Words& w);
void drawGun(const Pen& p, const Words& w);
void drawJetpack(const Pen& p, const Words& w);
void drawBalloon(const Pen& p, uint32_t seed);
void drawUmbrella(const Pen& p, uint32_t seed);
void drawBeachUmbrella(const Pen& p);
void drawAwarenessMark(const Pen& p, double fill);
double awarenessFill(const ArtRecipe& s, const Words& w);
void polyPath(const Pen& p, std::initializer_list<std::pair<double, double>> pts);
void drawDeckChair(const Pen& p);
void drawBin(const Pen& p);
void drawParasol(const Pen& p, uint32_t seed);
void drawCar(const Pen& p, uint32_t seed);
void drawCoral(const Pen& p, int number, uint32_t seed);
void drawClam(const Pen& p);
void drawVent(const Pen& p, uint32_t seed);
void drawSubmarine(const Pen& p);
void drawWreck(const Pen& p);

// The swamp's houses are wooden cabins: a plank wall with small shuttered
// windows and a door under a rusty tin roof, most of them raised on stilts
// over the mud. The roof's eaves and ridge follow the outline the level
// walks on (high in the middle, a quarter lower at the ends). A house's
// "front" frame is laid over the actors at a place fixed by the level: it is
// drawn as that very band of the same cabin, so the two make one building.
struct SwampCabin {
    const char* name;
    double w, h;       // points
    double eave, sill; // where the wall starts and ends, share of the height
    bool stilts;       // raised on stilts, or standing on a plank skirting
    int windows;       // windows each side of the door
};

const SwampCabin kSwampCabins[] = {
    {"swamp_game_house_1", 240, 272, 0.30, 0.74, true, 1},
    {"swamp_game_house", 240, 340, 0.30, 0.83, false, 1},
    {"swamp_game_house_2", 396, 278, 0.30, 0.75, true, 2},
    {"swamp_game_house_3", 380, 332, 0.30, 0.74, true, 2},
};

// Where each front sits on its house in points from the house's top left:
// the level places both at their centres, the front moved by the difference
// of their offsets.
struct SwampCabinFront {
    const char* name;
    const char* house;
    double x, y; // points
};

const SwampCabinFront kSwampCabinFronts[] = {
    {"swamp_game_house_1_front", "swamp_game_house_1", 0, 76},
    {"swamp_game_house_front", "swamp_game_house", 69, 282},
    {"swamp_game_house_2_front_1", "swamp_game_house_2", 98, 79},
    {"swamp_game_house_2_front_2", "swamp_game_house_2", 108, 89},
    {"swamp_game_house_3_front", "swamp_game_house_3", 40, 96},
};
void drawCabin(const Pen& p, const SwampCabin& c);
void drawHillHouse(const Pen& p);
void drawTrailerHome(const Pen& p, bool antenna);
void drawSwampHouse(const Pen& p, const Words& w);
void drawLagoonBoat(const Pen& p, int number, bool front);
void drawFan(const Pen& p);
void drawCrateHeap(const Pen& p, bool broken, bool underwater);
void drawSplinter(const Pen& p, int number, const Col& wood);
void drawSnowman(const Pen& p, bool broken);
void drawFrozenMan(const Pen& p);
void drawSnowStump(const Pen& p, uint32_t seed);
void drawRoofHatch(const Pen& p, bool front);
void drawCardboardBox(const Pen& p, bool broken);
void drawBillboard(const Pen& p, int ad, bool front);
void drawAnchor(const Pen& p);
void drawVolleyball(const Pen& p);
void drawStoneHead(const Pen& p, uint32_t seed);
void drawLump(const Pen& p, const Col& c, uint32_t seed);
void drawDroid(const Pen& p);
bool isDroidPart(const Words& w);
int pieceNumberAfter(const Words& w, const char* word);
void drawDroidPart(const Pen& p, const Words& w);
Col bottleJuice(const Words& w, int number, uint32_t seed);
void drawBottle(const Pen& p, const Col& juice, bool tube);
void drawHat(const Pen& p, const Words& w, uint32_t seed);
void drawHood(const Pen& p, const ArtRecipe& s);
void drawBackpack(const Pen& p, uint32_t seed);
void drawTrapBall(const Pen& p, int frame);
void drawGift(const Pen& p, uint32_t seed);
void starPath(cairo_t* cr, double cx, double cy, double r);
void drawStar(const Pen& p, const Words& w);
void drawLock(const Pen& p);
void drawGear(const Pen& p);
void drawMachine(const Pen& p, uint32_t seed);
void drawJuicer(const Pen& p);
void drawShip(const Pen& p);

// A customer's hover car at the kiosk, seen from the side as it drives to
// the left: a small round-bodied car with a bonnet and a lamp at its nose, an
// open seat in the middle where the customer sits, a rounded boot and a tail
// light at its back, chrome bumpers at both ends, and no wheels: a dark hover
// skirt runs under its belly, where its motor or nozzle blows the flame that
// keeps it up. (No fin and no raked windscreen: those made it read as a
// small plane.) It comes in two layers round the customer: the seat's back
// and the far side behind him ("far side", 70 points high), the near side in
// front of him ("near side", 60 points high); both are centred on the
// customer, whose middle is the door's line. The tinted frames are the paint
// ("paint": white, for the car's colour), the others the outline, chrome and
// lamps laid over it. The three models differ in shape: 1 carries a motor
// under its belly, 2 is a short round bubble car, 3 a long low roadster; 2
// and 3 blow their flame from a nozzle under the middle. `back` draws the
// far side, `paint` the paint.
constexpr double kCarFrontHeight = 60; // points
constexpr double kCarDoorLine = 0.37;  // of the near side's height, from its top
void drawCustomerCar(const Pen& p, int model, bool back, bool paint);
void drawShipPart(const Pen& p, const Words& w);
void drawCreature(const Pen& p, const Words& w, int phase);
// The coat marked over a piece of an animal's hide.
enum class Coat { Fur, Scales, Feathers, Smooth };
void hide(const Pen& p, const Col& c, double y0, double y1, Coat coat, uint32_t seed);
void animalLeg(const Pen& p, double x, double top, double width, double swing, const Col& c, Coat coat, uint32_t seed);
void drawMammoth(const Pen& p);
void drawFrozenFish(const Pen& p);
void drawWolf(const Pen& p, const Words& w, int phase);

// The monster fish in a hole of the lagoon's sea floor, in the pieces the
// game stacks: a spiny scorpion fish seen from the side, lying on the sand
// with its head to the right over the mouth of its burrow, that leaps
// straight up at a zombie and drops back in. The game holds the head and
// the body pieces 118 points under the hole's line (the floor's drawn top)
// and shows only what is over that line, so at rest the top 52 points of the
// head pieces show: the whole fish, its belly's lowest point on the line.
// The fins ("bottom_fish_mouth_%d", 100 x 60 points, its middle 22 points
// over the hole's line, behind the body) are the tail fin at the left end,
// the spiny back fin and the far fins; the fish itself
// ("bottom_fish_mouth_front_%d", the same box, in front of the body) is the
// mottled body, the head with its one eye, the gill cover, the near breast
// fin and the jaws at the right end, shut at 5 and gaping wider as the
// frames count down to 1. The body piece ("bottom_fish_2" .. "_5",
// 120 x 196 points, 47 over its foot where the game holds it, its top 31
// over the hole's line) is clear where the fish lies and carries the sand
// that trails under the leaping fish; 3 .. 5 swell the fish's throat under
// its jaw as it swallows. The hole's back ("bottom_fish_bg", 150 x 60 points,
// the hole's line 40 points under its top) is the burrow's mouth under the
// fish, its front ("bottom_fish_front", 150 x 40, the hole's line 10 points
// under its top) the fish's soft shadow on the sand; both lie under the line.
namespace bottomfish {
const Col kSkin = hex(0xd4703e), kBack = hex(0x8c4028), kBelly = hex(0xf2d6a6), kFin = hex(0xf09250);
const Col kMouth = hex(0x3a1218), kTooth = hex(0xe6dcc2);
const Col kSand = hex(0xb89a68);
// In the head pieces, in points from their top: the hole's line (the fish's
// belly's lowest point), and how far the upper jaw lifts and the lower jaw
// drops at frame k (5 shut, 1 gaping).
constexpr double kHoleLine = 52;
inline double lift(int k) {
    return (5 - std::clamp(k, 1, 5)) * 2.2;
}
inline double drop(int k) {
    return (5 - std::clamp(k, 1, 5)) * 3.6;
}
} // namespace bottomfish
void drawBottomFish(const Pen& p, const Words& w);
void drawSpark(const Pen& p, const Col& c);
void drawGlowBall(const Pen& p, const Col& c);
void drawSmoke(const Pen& p, const Col& c);
void drawSplash(const Pen& p, const Col& c);
void drawBubble(const Pen& p, const Col& c);
void drawFlame(const Pen& p);
void drawBolt(const Pen& p, const Col& c, uint32_t seed);
void drawSnowflake(const Pen& p, const Col& c);

// ---------------------------------------------------------------------------
// Interface

enum class Picto {
    None,
    Left,
    Right,
    Up,
    Down,
    Pause,
    Close,
    Plus,
    Home,
    Map,
    Settings,
    Music,
    Sound,
    Check,
    Info,
    Question,
    Exclaim,
    Play,
    Cart,
    Video,
    Share,
    Cards,
    Trophy,
    Finger,
    Swap,
    Power,
    Flask,
    Drop,
    Hammer
};
Picto pictoFor(const Words& w);
void drawPicto(const Pen& p, Picto k);
void drawButtonBase(const Pen& p, const Col& base, bool round);
// A level's on-screen control: a thin coloured ring round a clear glass.
void drawControlBase(const Pen& p, const Col& base, bool pressed);
// A drawing kept only at its rim (`rim` pixels deep), its inside at the
// share `inside` of its opacity.
void drawOutlined(const Pen& p, double rim, double inside, const std::function<void(const Pen&)>& content);
// What a control carries, outlined so the level shows through it.
void drawControlIcon(const Pen& p, bool pressed, const std::function<void(const Pen&)>& content);
Col uiColour(const Words& w);
void drawBar(const Pen& p, const Words& w);

// ---------------------------------------------------------------------------
// Drawing one recipe

// ---------------------------------------------------------------------------
// Underground: the earth the kiosk and the homeland are dug into, their
// rooms, and the machinery of the homeland's plants.

const Col kUndergroundEarth = hex(0x5c4230);
void drawEarth(const Pen& p, const Words& w, uint32_t seed);
void drawRoom(const Pen& p, const Words& words, uint32_t seed);

// Where the smelting stream's tap starts, as a share of its frame's height.
// The stream hangs from just under the pot's mouth, stretched 6.7 times, so
// its frame spans the pot's front: this share puts the tap at the underside
// of the smallest pot (about 157 of the 201 points).
constexpr double kSmeltingTapTop = 0.78;
void drawArsenalArmPart(const Pen& p, const Words& w);
void drawPowerPlantPart(const Pen& p, const Words& w, int number);
void drawPlantPart(const Pen& p, const Words& w, int number, uint32_t seed);
void drawOverheadLinePart(const Pen& p, const Words& w);
void drawKioskPipe(const Pen& p, const Words& w);

// The lagoon's underwater backdrop, a tile the game repeats sideways: open
// water deepening downward over a sandy floor with weed and stones, and no
// sky (it lies below the water line). Opaque, and every wave of the floor
// repeats a whole number of times across the tile, so its two sides join.
// The lagoon's water over its floor, from the top of its backdrop down.
const Col kSeabedTop = hex(0x3fa9cf), kSeabedDeep = hex(0x135a84);
void drawSeabed(const Pen& p, uint32_t seed);
// A clump of weed (with "stones", stones too) the lagoon's level stands on
// its sea floor, its middle on the ground's line.
void drawSeabedClump(const Pen& p, uint32_t seed, bool stones);
// The lagoon's breakable weed: its swaying frond or its holdfast ("frond N",
// "holdfast N": the pivot N points over the picture's foot).
void drawSeaweedPiece(const Pen& p, const Words& w, uint32_t seed);
// A city roof's potted plant: its pot with the stems ("pot", "pot 2"), and
// the crown of leaves or fronds laid over it (SnowAndCity.cpp).
void drawPlantPot(const Pen& p, const Words& w);
void drawPlantCrown(const Pen& p, uint32_t seed, bool fronds);

// The beach's and the snow's houses are drawn as buildings. A house's
// "front" frame is laid over the actors with its middle on the house's
// middle (both at the same scale, mirrored together), so it is drawn as the
// band of the same house it covers: the house's theme and number (the
// front's detail "front N"), the house's frame (whose small variations the
// front repeats), the house's size in points and where the front sits on
// it, in points from its top left.
struct HouseFront {
    const char* theme;
    int number;
    const char* house;
    double houseW, houseH;
    double x, y;
};

const HouseFront kHouseFronts[] = {
    {"beach", 1, "beach_game_house_1.png", 460, 220, 92, 82.5},
    {"beach", 2, "beach_game_house_2.png", 420, 416, 84, 156},
    {"beach", 3, "beach_game_house_3.png", 368, 304, 74, 114},
    {"beach", 4, "beach_game_house_4.png", 268, 376, 54, 141},
    {"beach", 5, "beach_game_house_5.png", 252, 234, 50.5, 88},
    {"snow", 1, "snow_game_house_1.png", 320, 442, 64, 166},
    {"snow", 2, "snow_game_house_2.png", 540, 508, 108, 190.5},
    {"snow", 3, "snow_game_house_3.png", 480, 502, 96, 188.5},
    {"snow", 4, "snow_game_house_4.png", 590, 478, 118, 179.5},
};
// The front a detail names ("front 4") in a theme, or none.
const HouseFront* houseFrontOf(const std::string& theme, const Words& w);

// The lagoon's water under its line: the colour of the water band the level
// lays along the line (72, 170, 186), so the band shows no edge of its own.
const Col kLagoonWaterBody = hex(0x48aaba);
// The lagoon's water over its line, toward the town's shore, and a little
// deeper near the line: the open sea's surface under the sky, an azure lighter and
// bluer than the green-teal body under the line (a turquoise of the body's
// own hue read as one water on both sides, the far sea as the near pool),
// but never a whitish haze, which read as a pale strip of land.
const Col kLagoonFarWater = hex(0x7cb6ee), kLagoonSurfaceNear = hex(0x6eaae6);
void drawTitleRibbon(const Pen& p);
void drawStopwatch(const Pen& p);
void drawShield(const Pen& p);
void drawSpinner(const Pen& p);
void drawDock(const Pen& p);
// The railing and the steps' handrail drawn in front of the dock, in a frame
// `over` points taller than the dock's at each end.
void drawDockFront(const Pen& p, double over);
void drawTable(const Pen& p, bool snow);
void drawGrill(const Pen& p);
void zombieHeadOfKind(const Pen& p, int n);
void drawMultiCatch(const Pen& p, int count);
void jigsawPath(cairo_t* cr, double cx, double cy, double half, const int sides[4]);
void drawZombiePiece(const Pen& p, int n);
void drawSealMark(const Pen& p);
void drawPlate(const Pen& p, bool end);
void drawThing(const Pen& p, const ArtRecipe& s, const Words& w, const std::function<void(const Pen&)>& content);
cairo_surface_t* loadPng(const std::string& path);
float roundBoxDistance(float px, float py, float x0, float y0, float x1, float y1, float r);
void drawGameButtonPiece(Canvas& c, const ArtRecipe& s, int scale);
void drawScrollRailPiece(Canvas& c, const ArtRecipe& s, int scale);
bool mustBeOpaque(const ArtRecipe& s, const std::string& recipe);

// ---------------------------------------------------------------------------
// The recipe table

// One frame being painted: its pen, its recipe, the words of its manifest
// detail (`w`, what a recipe reads for what to draw), its theme and palette
// (the detail's theme word, else its group's) and the seed of its small
// variations (from its name).
struct Job {
    const Pen& p;
    const ArtRecipe& s;
    const std::string& recipe;
    Words w;
    std::string theme;
    const Theme& t;
    uint32_t seed;
};

using PaintFn = void (*)(const Job&);
// Works on the picture's pixels after its painting; true when the picture is
// complete, false when it still takes the finish every picture gets (made
// opaque where it must be, greyed where the code tints it, its words).
using FinishFn = bool (*)(Canvas& c, const ArtRecipe& s, int scale);
struct RecipeEntry {
    const char* subject;
    PaintFn paint;             // with the pen; null: nothing painted
    FinishFn finish = nullptr; // on the canvas, after the painting
};
// Subject -> painting function, one line a subject (art/Recipes.cpp).
const std::vector<RecipeEntry>& recipeTable();
// The table's line of a known subject.
const RecipeEntry& recipeEntry(const std::string& subject);
// Paints the subject's picture with the pen (nothing for a canvas subject).
void paintRecipe(const Pen& p, const std::string& recipe, const ArtRecipe& s);

// Each family's subjects, as the table calls them.
void paintShip(const Job& j);
void paintCoin(const Job& j);
void paintJewel(const Job& j);
void paintPlutonium(const Job& j);
void paintHarpoon(const Job& j);
void paintNet(const Job& j);
void paintBait(const Job& j);
void paintTrap(const Job& j);
void paintDart(const Job& j);
void paintGun(const Job& j);
void paintJetpack(const Job& j);
void paintBalloon(const Job& j);
void paintUmbrella(const Job& j);
void paintDroid(const Job& j);
void paintBottle(const Job& j);
void paintDish(const Job& j);
void paintHat(const Job& j);
void paintGift(const Job& j);
void paintLock(const Job& j);
void paintStar(const Job& j);
void paintGear(const Job& j);
void paintMachine(const Job& j);
void paintJuicer(const Job& j);
void paintDock(const Job& j);
void paintTable(const Job& j);
void paintMulticatch(const Job& j);
void paintJigsaw(const Job& j);
void paintSealmark(const Job& j);
void paintPlate(const Job& j);
void paintGrill(const Job& j);
void paintUpgrade(const Job& j);
void paintCatchsize(const Job& j);
void paintSummoning(const Job& j);
void paintIcecream(const Job& j);
void paintStopwatch(const Job& j);
void paintShield(const Job& j);
void paintSpinner(const Job& j);
void paintCloseMark(const Job& j);
void paintPowerIcon(const Job& j);
void paintAnchor(const Job& j);
void paintAwareness(const Job& j);
void paintBackpack(const Job& j);
void paintBar(const Job& j);
void paintBillboard(const Job& j);
void paintBin(const Job& j);
void paintBoard(const Job& j);
void paintBolt(const Job& j);
void paintBottomfish(const Job& j);
void paintFishhollow(const Job& j);
void paintFishlip(const Job& j);
void paintBubble(const Job& j);
void paintBuilding(const Job& j);
void paintBush(const Job& j);
void paintButton(const Job& j);
void paintCar(const Job& j);
void paintCardboard(const Job& j);
void paintCarried(const Job& j);
void paintCastle(const Job& j);
void paintClam(const Job& j);
void paintClothes(const Job& j);
void paintCloud(const Job& j);
void paintCoral(const Job& j);
void paintCrate(const Job& j);
void paintContainer(const Job& j);
// Props left out in the weather (LeftOutProps.cpp).
void drawSnowWagon(const Pen& p);
void drawJetEngine(const Pen& p);
void paintHookball(const Job& j);
void paintChain(const Job& j);
void paintCrateheap(const Job& j);
void paintCreature(const Job& j);
void paintShark(const Job& j);
void paintCustomer(const Job& j);
void paintDartboard(const Job& j);
void paintDeckchair(const Job& j);
void paintDisc(const Job& j);
void paintDot(const Job& j);
void paintEarth(const Job& j);
void paintFace(const Job& j);
void paintFallback(const Job& j);
void paintFan(const Job& j);
void paintField(const Job& j);
void paintFigure(const Job& j);
void paintFlame(const Job& j);
void paintFogband(const Job& j);
void paintFrozenman(const Job& j);
void paintFrozenrock(const Job& j);
void paintGlobe(const Job& j);
void paintGlowball(const Job& j);
void paintGradient(const Job& j);
void paintGround(const Job& j);
void paintHair(const Job& j);
void paintHand(const Job& j);
void paintHatch(const Job& j);
void paintHead(const Job& j);
void paintHidinghollow(const Job& j);
void paintHidingshaft(const Job& j);
void paintHidingwindow(const Job& j);
void paintHills(const Job& j);
void paintHole(const Job& j);
void paintHood(const Job& j);
void paintIsland(const Job& j);
void paintIslandripples(const Job& j);
void paintJetengine(const Job& j);
void paintKeeper(const Job& j);
void paintKiosk(const Job& j);
void paintLabpart(const Job& j);
void paintLagoonboat(const Job& j);
void paintLamppost(const Job& j);
void paintCranemast(const Job& j);
void paintCranetop(const Job& j);
void paintLanterns(const Job& j);
void paintLimb(const Job& j);
void paintLump(const Job& j);
void paintMoon(const Job& j);
void paintMushrooms(const Job& j);
void paintNeonsign(const Job& j);
void paintNightsky(const Job& j);
void paintNumber(const Job& j);
// MenuSigns.cpp
void paintHeart(const Job& j);
void paintInsignia(const Job& j);
void paintReward(const Job& j);
void drawRankFace(const Pen& p);
void paintBubblespike(const Job& j);
void paintBoxarrow(const Job& j);
void paintBanner(const Job& j);
bool finishBanner(Canvas& c, const ArtRecipe& s, int scale);
bool finishGlow(Canvas& c, const ArtRecipe& s, int scale);
bool finishRays(Canvas& c, const ArtRecipe& s, int scale);
bool finishPanel(Canvas& c, const ArtRecipe& s, int scale);
bool finishBackdrop(Canvas& c, const ArtRecipe& s, int scale);
bool finishStrip(Canvas& c, const ArtRecipe& s, int scale);
bool finishHead(Canvas& c, const ArtRecipe& s, int scale);
void paintFarrange(const Job& j);
bool finishFarrange(Canvas& c, const ArtRecipe& s, int scale);
void paintHazyrange(const Job& j);
void paintParasol(const Job& j);
void paintPipe(const Job& j);
void paintPipejoint(const Job& j);
void paintPlainbutton(const Job& j);
void paintCheckbox(const Job& j);
void paintTaskbox(const Job& j);
void paintPlantpart(const Job& j);
void paintMoltensplash(const Job& j);
void paintCranerail(const Job& j);
void paintPotstand(const Job& j);
void paintPlinth(const Job& j);
void paintWallfitting(const Job& j);
void paintPointer(const Job& j);
void paintPool(const Job& j);
void paintPowerpart(const Job& j);
void paintReticle(const Job& j);
void paintRing(const Job& j);
void paintRock(const Job& j);
void paintRoof(const Job& j);
void paintSlopewall(const Job& j);
void paintWallcoping(const Job& j);
void paintFlashing(const Job& j);
void paintRidgeroll(const Job& j);
void paintEavesgutter(const Job& j);
void paintSkistand(const Job& j);
void paintStilthouse(const Job& j);
void paintJetty(const Job& j);
void paintRoofvent(const Job& j);
void paintRoom(const Job& j);
void paintRope(const Job& j);
void paintSailship(const Job& j);
void paintScene(const Job& j);
void paintSeabed(const Job& j);
void paintShadow(const Job& j);
void paintGrip(const Job& j);    // GripsAndFootings.cpp
void paintFooting(const Job& j); // GripsAndFootings.cpp
// The smelting works' wall shelf of ingots on its two iron brackets.
void drawIngotShelf(const Pen& p, const Col& iron);
void paintShore(const Job& j);
void paintSkeleton(const Job& j);
void paintSky(const Job& j);
void paintSkyline(const Job& j);
void paintSlotmachine(const Job& j);
void paintSmoke(const Job& j);
void paintSnore(const Job& j);
void paintSnowflake(const Job& j);
void paintSnowman(const Job& j);
void paintSnowprop(const Job& j);
void paintSoil(const Job& j);
void paintSpark(const Job& j);
void paintSplash(const Job& j);
void paintSplinter(const Job& j);
void paintStonehead(const Job& j);
void paintSubmarine(const Job& j);
void paintSurf(const Job& j);
void paintSurfend(const Job& j);
void paintDune(const Job& j);
void paintDuneend(const Job& j);
void paintChasmwater(const Job& j);
void paintChasmdepth(const Job& j);
void paintChasmfoam(const Job& j);
void paintSwampcabin(const Job& j);
void paintSwampfarshore(const Job& j);
void paintSwampnearshore(const Job& j);
void paintTipcard(const Job& j);
void paintTitle(const Job& j);
void paintTorso(const Job& j);
void paintHunterhead(const Job& j);
void paintHuntertorso(const Job& j);
void paintHuntershoulder(const Job& j);
void paintHunterarm(const Job& j);
void paintHunterbackarm(const Job& j);
void paintHunterbelt(const Job& j);
void paintHunterthigh(const Job& j);
void paintHuntershin(const Job& j);
void paintHunterboot(const Job& j);
void paintHunterantenna(const Job& j);
void paintHunterknob(const Job& j);
void paintTrapball(const Job& j);
void paintTree(const Job& j);
void paintVent(const Job& j);
void paintVolleyball(const Job& j);
void paintWater(const Job& j);
void paintWatertower(const Job& j);
void paintWindmill(const Job& j);
void paintWords(const Job& j);
void paintWorld(const Job& j);
void paintWorldmap(const Job& j);
void paintWorn(const Job& j);
void paintWreck(const Job& j);

} // namespace resgen::art
