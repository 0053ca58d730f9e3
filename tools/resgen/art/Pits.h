// What the pit recipes share: Pits.cpp draws each theme's pit and the den
// under it, PitsSnowSwamp.cpp the pieces only the snow's and the swamp's
// pits have.

#pragma once

#include "tools/resgen/art/ArtKit.h"

#include <functional>
#include <string>

namespace resgen::art::pits {

// What a theme's ground is made of where a pit is dug into it: the surface
// band's stuff (grass, sand, snow, the seabed's weed), the earth under it that
// the walls are cut in, and the wet skin at the pit's floor.
struct PitGround {
    Col surface, earth, deep, mud;
    // how far the mud's wet top is lit toward white, and how deep the shade
    // under that sheen
    double sheen = 0.5, wet = 0.7;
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

// The little snow trodden down into a snow pit's floor, lying in the dark
// at its bottom: a thin lumpy layer over the floor (at `floorAt` x) from
// `left` to `right`, thickest in the middle and dim, only its lumps' tops
// catching a little of the light that reaches so far down (a pale slush
// filling the pit to the hunter's feet read as a grey lid of stone laid over
// the hole). Drawn inside the pit's outline as clipped.
void drawSnowFloor(const Pen& p, const PitGround& g, uint32_t seed, const std::function<double(double)>& floorAt,
                   double left, double right);

// The swamp's pit seen from the side in its grass bank, a little from above:
// an opening dug down into the band from end to end. The far lip is the
// grass's edge hanging over the top in a ragged fringe; under it only a
// narrow band of the far wall's earth catches the light, and the dark takes
// the wall a few points down and deepens all the way to the near lip, so the
// opening reads as going down and not as a lit face (a wall lit over its
// upper third with a dark rounded underside read as a log lying on the
// grass). The ends round off into the dark, the far lip dipping to meet the
// near one, with trodden mud between them and the grass. The near lip is the
// bank's own grass in lumps of turf over the opening's lower part, its edge
// broken by blades reaching up over the dark, never one smooth curve lying
// on the green, and in front of it the bank's tall grass runs on as it does
// along the rest of the floor.
void drawSwampMouth(const Pen& p, const PitGround& g, const Col& trodden, uint32_t seed, double gy, double left,
                    double right, double shelf);

// The earth dug out of the swamp's pit, thrown up beside each end of the
// opening onto the grass: a low spread of loose clods and crumbs, lit on
// their tops and shaded under, heaped highest just outside the end (some 9
// points over the ground line) and thinning out over the lawn, with a torn
// sod or two lying among them, grass up or turned over. (Domes of earth
// with a cap of grass and an outline read as a tuft of grass lying on the
// lawn.)
void drawSwampSpoil(const Pen& p, const PitGround& g, uint32_t seed, double gy, double left, double right, double heap);

} // namespace resgen::art::pits
