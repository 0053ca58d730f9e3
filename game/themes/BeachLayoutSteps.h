#pragma once

// The beach's layouts as data: for each level number with a layout of its
// own the calls it makes, in order. Every other number builds the fallback
// layout.

#include <map>
#include <vector>

namespace beach {

// op: 'F' fill at (x, y) over w; 'B' block id at (x, y), mirrored when w is
// not 0; 'C' cliff at (x, y), facing id; 'O' obstacle of class id at (x, y)
// with spread w; 'E' element id at (x, y), mirrored when w is not 0; 'H'
// hazard area (x, y) width w; 'Y' flying-hazard area; 'A' action area id
// (x, y, w, 1000) that other actors trigger too; 'L' the level does not end
// by itself.
struct Step {
    char op;
    int id;
    float x;
    float y;
    float w;
};

const std::map<int, std::vector<Step>>& layouts();

} // namespace beach
