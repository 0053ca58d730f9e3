#pragma once

// Placeholder art: one readable, deterministic picture per frame or image,
// drawn from its kind, its name and its size.

#include <string>
#include <vector>

namespace resgen {

class Canvas;

struct ArtRecipe {
    std::string name;    // frame or file name; colour and caption come from it
    std::string kind;    // see knownKinds()
    float width = 0;     // points
    float height = 0;    // points
    std::string caption; // text drawn on the art; the name when empty
    int number = -1;     // numbered frames show their number large
    bool tint = false;   // drawn white so that the code's tint shows
    int part = 0;        // nine-part piece: 1..9 in reading order
    bool hollow = false; // outline only (borders drawn over a fill)
};

const std::vector<std::string>& knownKinds();
bool isKnownKind(const std::string& kind);

// Pixel size of a recipe at a scale (points x scale, rounded; never 0).
int pixelSize(float points, int scale);

Canvas drawArt(const ArtRecipe& recipe, int scale);

} // namespace resgen
