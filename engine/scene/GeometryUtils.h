#pragma once

#include <string>
#include <vector>

#include "engine/math/Geometry.h"

namespace gx {

class Node;

// Text forms in which property lists write geometry: a point or size is
// "{a,b}", a rectangle "{{x,y},{w,h}}". Text of any other shape reads as zero.
Rect RectFromString(const std::string& text);
Vec2 PointFromString(const std::string& text);
Size SizeFromString(const std::string& text);

// Splits the two-value form "{a,b}" into its two pieces. On failure the list
// is emptied and false is returned.
bool splitWithForm(const std::string& text, std::vector<std::string>& pieces);

// The node's box in the coordinates of the platform view's frame (origin at
// the view's top left, y downwards): where a native control over the node
// must be placed.
Rect getNodeRectInViewFrame(Node* node);

} // namespace gx
