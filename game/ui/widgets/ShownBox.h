#pragma once

// Where a node's pictures land on the screen, for laying out pieces that
// must not cover one another.

#include "engine/math/Geometry.h"

namespace gx {
class Node;
}

// The box that `node`'s picture and those of its shown children cover, in
// the points of `space` (the screen when null): each piece's rectangle with
// its four corners carried across, joined. Pieces no wider or taller than
// `minSide` (holders, anchors) add nothing; empty when no piece counts.
// Whether `node` itself is shown is the caller's question, so that a button
// hidden until a later level can keep its room.
gx::Rect shownPicturesBox(const gx::Node* node, const gx::Node* space = nullptr, float minSide = 0);

// Whether `node` and every node it hangs under are shown: a node inside a
// hidden panel is not on the screen, however its own flag stands.
bool shownOnScreen(const gx::Node* node);
