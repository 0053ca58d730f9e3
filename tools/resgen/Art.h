#pragma once

// Generated art: one deterministic cartoon picture per frame or image, drawn
// by the recipe its manifest names as its "subject", in the palette of its
// theme or character. Nothing is read from a frame's name: what a recipe
// draws beyond its subject is the frame's "detail" (a side, a state, a
// colour, a number); the name only seeds the small variations of a picture.

#include <map>
#include <string>
#include <vector>

namespace resgen {

class Canvas;

struct ArtRecipe {
    std::string name;      // frame or file name; colour and caption come from it
    std::string kind;      // see knownKinds()
    float width = 0;       // points
    float height = 0;      // points
    std::string caption;   // text drawn on the art; the name when empty
    bool gameText = false; // the caption is words of the game's text table
    int number = -1;       // numbered frames show their number large
    bool tint = false;     // drawn white so that the code's tint shows
    int part = 0;          // nine-part piece: 1..9 in reading order
    bool hollow = false;   // outline only (borders drawn over a fill)
    std::string group;     // the sheet it belongs to (themes and characters read it)
    std::string subject;   // the recipe that draws it: one of knownRecipes()
    // What the recipe draws beyond its subject, as words: a pictogram, an
    // animal, an accessory, a side, a state ("broken", "lit"), a palette.
    // The manifest's "detail"; a range's %d and a nine-part box's part
    // number are filled in per frame.
    std::string detail;
    // The drawn top of each point column is written for the game, which
    // builds the frame's solid outline on it (see frameTopsJson).
    bool tops = false;
    // The numbers a recipe takes for how to draw it (a tile's variant, the
    // end of a ridge, how high its foam lies): the manifest's "params".
    std::map<std::string, double> params;
    // One of them, or `otherwise` when the manifest gives none.
    double param(const std::string& key, double otherwise = 0) const {
        const auto it = params.find(key);
        return it == params.end() ? otherwise : it->second;
    }
};

// What drawing a recipe did: the recipe used and the text written on the
// picture (empty when none), so that the build can record and check them.
struct ArtNote {
    std::string recipe;
    std::string text;
    bool fromFile = false; // taken from a hand-made file instead of a recipe
};

// The recipe a frame is drawn with: its subject.
std::string recipeFor(const ArtRecipe& recipe);
// Every recipe there is, the values a manifest's "subject" may take.
const std::vector<std::string>& knownRecipes();
bool isKnownRecipe(const std::string& subject);
// The known recipes in name order, comma-separated, for error messages.
std::string knownRecipeList();
// The error for a frame or image whose "subject" is missing or names no
// recipe (empty when it is a known one): names the frame, where it was
// declared and the recipes there are.
std::string subjectError(const std::string& subject, const std::string& where);

// Folder of hand-made pictures: a frame with a PNG of its own name there is
// drawn from that file, scaled to the frame's size. Empty: none.
void setArtFolder(const std::string& dir);

const std::vector<std::string>& knownKinds();
bool isKnownKind(const std::string& kind);

// Pixel size of a recipe at a scale (points x scale, rounded; never 0).
int pixelSize(float points, int scale);

Canvas drawArt(const ArtRecipe& recipe, int scale, ArtNote* note = nullptr);

} // namespace resgen
