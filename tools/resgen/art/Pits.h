// What the pit recipes share: Pits.cpp draws each theme's pit and the den
// under it, PitsFill.cpp the loose ground every pit is filled with, and
// PitsSnowSwamp.cpp the pieces only the snow's and the swamp's pits have.

#pragma once

#include "tools/resgen/art/ArtKit.h"

#include <functional>
#include <string>

namespace resgen::art::pits {

// What a theme's ground is made of where a pit is dug into it: the surface
// band's stuff (grass, sand, snow, the seabed's weed) and the earth under it.
struct PitGround {
    Col surface, earth;
};

PitGround pitGroundOf(const std::string& theme);

// A clod's outline round (x, y): `corners` corners at uneven turns and
// reaches, wider than tall, drawn from the seed's numbers from k * 8 on (its
// reaches from `salt` further).
struct ClodShape {
    int corners;
    double turn, reach, wide;
    int salt;
};
void clodPath(cairo_t* cr, uint32_t seed, double x, double y, double r, int k, const ClodShape& s);

// A blade of grass standing from (x, foot) to its tip, `half` wide at its
// foot either side and leaning `lean` over at the tip; its sides bend in
// from `bend` of its height under the tip (`back` on the way back).
void bladePath(cairo_t* cr, double x, double foot, double tip, double lean, double half, double bend, double back);

// What a pit is filled with: the theme's ground dug up and thrown back,
// loose, darker and a little warmer than the ground round it (`body`), with
// a theme's own bits through it (`flecks` of `fleck` in each 100 points of
// its width: dirty snow, a wet shine, bubbles, glints of sand) and stones
// (`stone`). Its clods are `grain` times the earth's size (finer in sand and
// silt) and `contrast` times as far off the body's shade.
struct LooseFill {
    Col body, fleck, stone;
    int flecks = 0;
    double grain = 1, contrast = 1;
    // how far a clod's top is lit, and its outline's weight (a fill that
    // lies under the water's veil wants both firmer to read at all)
    double shine = 0.16, weight = 1;
    // the clods' outline's shade (from the contrast when 0), kept firm
    // where their bodies are shaded only faintly
    double inkShade = 0;
    // outlined along its foot against the ground round it, as the rest of
    // the art is (the snow's: its dark earth against the pale frozen soil)
    bool outlined = false;
    // (only where the fill is this many points deep or more, but for its
    // outer quarters)
    double outlinedFrom = 3;
    // its top outlined too, where it lies over the ground behind the pit
    // (the seabed's silt, heaped a little over the floor's line), its row
    // of clods set under that line instead of wandering over it
    bool outlinedTop = false;
};

LooseFill looseFillOf(const std::string& theme);

// The pit filled with loose ground, seen cut open from the side: a patch
// from `topAt` (the walking line, ragged) down to `bottomAt` (the bowl the
// pit was dug as) between `left` and `right`, drawn as the rest of the art
// is: a few larger clods outlined under their lit tops with the body showing
// between them, a crumb and a stone here and there, its top a row of loose
// clods that wanders as `topAt` does and stands no higher, its edge against
// the ground round it broken by crumbs lying over it.
void drawLooseFill(const Pen& p, const std::string& theme, const LooseFill& f, uint32_t seed,
                   const std::function<double(double)>& topAt, const std::function<double(double)>& bottomAt,
                   double left, double right);

// The turned earth the dead threw up at the ends of a pit (its fill between
// `left` and `right`, the ground's top at `gy`, a heap of the ground's
// surface `heap` wide over each end): clods of the fill, drier and nearer
// the ground's `soil`, heaped a few points over the line on the inner flank
// of each heap and thinning inward to crumbs lying on the fill's top, each
// outlined and lit as the fill's are, so the pit's ends read as earth dug
// out and heaped beside the hole. (Without them the fill lay level between
// the heaps, a band of another colour laid on the ground.)
void drawTurnedEarth(const Pen& p, const LooseFill& f, const Col& soil, uint32_t seed, double gy, double left,
                     double right, double heap);

// The swamp's pit seen from the side in its grass bank, a little from above:
// a patch dug into the band from end to end and filled again with the wet
// mud and peat the dead dug up through, trodden wet, puddles lying in it
// with the sky's gloss on them, its top a row of loose clods on the
// walking line broken by tufts of the bank's grass standing over it, its
// ends dipping to meet the near lip under a thicker tuft. The near lip is the
// bank's own grass in lumps of turf over the patch's lower part, its edge
// broken by blades reaching up over the mud, never one smooth curve lying on
// the green, and in front of it the bank's tall grass runs on as it does
// along the rest of the floor. (An open hole under a lit band of the far
// wall read as a flat dark decal on the grass.)
void drawSwampMouth(const Pen& p, const PitGround& g, uint32_t seed, double gy, double left, double right,
                    double shelf);

// The trodden mud beside each end of the swamp's pit's opening worn into the
// bank's grass, not laid on it: the grass comes down over its top in a
// ragged edge with tufts standing over it, and short blades stand in the
// mud, many at the frame's sides and few toward the opening, where it lies
// bare. (A strip with a flat top and a straight foot read as a rug laid on
// the grass.)
void drawSwampTrodden(const Pen& p, const PitGround& g, uint32_t seed, double gy, double left, double right,
                      double shelf);

// The snow at the ends of a pit dug into it (the fill between `left` and
// `right`, the snow's top at `gy`), drawn over the ends of its fill under
// the heaps of snow shoved up there (`heap` wide): the inner flank of each
// heap does not stop on the line but rounds on down into the hollow, a soft
// lip of snow sunk some 10 points into the earth's end under a thin cold
// outline as the heaps have, so the snow's top falls away into the pit.
// (The band stopping at one column over a slab of earth with straight
// slanting sides read as a flat patch pasted on the snow.)
void drawSnowLips(const Pen& p, double gy, double left, double right, double heap);

// The snow's surface running on across a pit dug into it (its fill between
// `left` and `right`, the snow's top at `gy`), broken: fallen and trampled
// snow lying on the dug earth's top in lumps and patches a few points long,
// white with the snow's cold shade along their undersides and outlined over
// their tops as the band is, their tops on the line, the earth showing
// between them. (The snow's white stopping at the pit and going on after it
// read as a brown slab laid over the line.)
void drawSnowOnFill(const Pen& p, uint32_t seed, double gy, double left, double right,
                    const std::function<bool(double)>& hollow);

} // namespace resgen::art::pits
