#pragma once

// Solid outlines that stand where a picture is drawn. The resource generator
// measures, for the frames that ask for it, the topmost drawn pixel of every
// point column and writes them beside the sheet ("<group>_tops.json"); a
// game element's convex polygons are laid side by side under that top, so
// that what stands on the element stands on its drawn roof, deck or rock.

#include "engine/math/Vec2.h"

#include <string>
#include <vector>

namespace theme {

// A frame's drawn top: its size in points and, for each point column from
// the left, the row of the topmost drawn pixel in points from the picture's
// top (-1 where nothing is drawn in the column).
struct PictureTops {
    float width = 0;
    float height = 0;
    std::vector<int> rows;
    bool empty() const { return rows.empty(); }
};

// The frame's tops from the group's tops file on the search paths, read once
// per file; empty when the file or the frame is missing (and then a warning
// says which).
const PictureTops& pictureTops(const std::string& group, const std::string& frame);

// Side-by-side convex polygons, left to right, one for each corner count,
// whose tops follow the picture's drawn top across its drawn columns. The
// picture is centred on the origin and drawn at `scale`; each polygon has
// two corners at y = `bottom` and the rest on its top (a count of 3 gives a
// peak). The slices' widths are chosen for the smallest height differences
// to the drawn top; a polygon whose corners cannot follow it gets more, up
// to eight, and loses any that would turn straight or inwards (the physics
// would drop it). Empty when the tops are.
std::vector<std::vector<gx::Vec2>> outlinesUnderTop(const PictureTops& tops, float scale,
                                                    const std::vector<int>& counts, float bottom);

} // namespace theme
