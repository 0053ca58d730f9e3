#pragma once

// Sprite-sheet groups: the manifest of one group expanded into frames.

#include "tools/resgen/Art.h"

#include <string>
#include <vector>

namespace resgen {

struct GroupManifest {
    std::string group;  // also the property list's and texture's base name
    std::string folder; // folder under each resource set ("batchnodes", ...)
    std::vector<ArtRecipe> frames;
};

// Reads and checks one group manifest: every name expanded, no zero size,
// no duplicate within the group, nine-part sets complete and square.
GroupManifest loadGroupManifest(const std::string& path);

struct Placement {
    int x, y, w, h;
};

// Shelf packing in a fixed order; returns the texture size. Each frame's
// rectangle keeps a free ring around it for ringWithEdges.
void packFrames(const std::vector<ArtRecipe>& frames, int scale, std::vector<Placement>& out, int& texWidth,
                int& texHeight);

// Fills the `ring` pixels around the frame at `p` with copies of the
// frame's nearest edge pixel (corners with its corner pixel).
void ringWithEdges(Canvas& sheet, const Placement& p, int ring);

std::string sheetPlist(const std::string& textureName, const std::vector<ArtRecipe>& frames,
                       const std::vector<Placement>& places, int texWidth, int texHeight);

std::string xmlEscape(const std::string& s);

// The subjects the single images of an images manifest name (none for an
// empty path), read and checked as the images command reads them.
std::vector<std::string> imageSubjects(const std::string& imagesManifest);

// The record of how each frame or image of one unit was drawn, under
// OUT/.index/art/UNIT.txt: the build's checks read where text was drawn and
// which recipe drew what.
void writeArtRecord(const std::string& outRoot, const std::string& unit, const std::vector<ArtRecipe>& frames,
                    const std::vector<ArtNote>& notes);

} // namespace resgen
