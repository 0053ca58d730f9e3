#pragma once

// The snow's layouts as data: for each level number with a layout of its
// own the calls it makes, in order. Every other number builds the fallback
// layout.

#include <map>
#include <vector>

namespace snow {

// op: 'F' fill at (x, y) over w; 'B' block id at (x, y), mirrored when w is
// not 0; 'C' cliff at (x, y), facing id; 'O' obstacle of class id at (x, y)
// with spread w; 'E' element id at (x, y), mirrored when w is not 0; 'H'
// hazard area (x, y) width w; 'D' decoration area (x, y) width w; 'Y' the
// owl flying from (x, y) over w; 'W' a wolf of variant id at (x, y); 'S'
// breakable object id at (x, y), mirrored when w is not 0; 'L' the level
// does not end by itself; 'M' many hazards.
struct Step {
    char op;
    int id;
    float x;
    float y;
    float w;
};

const std::map<int, std::vector<Step>>& layouts();

} // namespace snow
