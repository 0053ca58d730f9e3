/*
 * Reads points, sizes and rectangles from brace-written text, and maps a node's box into
 * view-frame coordinates. The text readers rest on splitWithForm, which checks the shape and
 * yields two strings; RectFromString first cuts its text into two such pairs. Numbers are
 * converted only after the shape has passed, so malformed text never gives a half-filled value.
 * The node mapping is independent of the parsing and asks the director for the current view and
 * window size on each call.
 */
#include "engine/scene/GeometryUtils.h"

#include "engine/scene/Director.h"
#include "engine/base/StringUtils.h"
#include "engine/scene/GLView.h"
#include "engine/scene/Node.h"

namespace gx {

bool splitWithForm(const std::string& text, std::vector<std::string>& pieces) {
    pieces.clear();
    if (text.empty()) return false;
    // The first brace of each kind bounds the pair and text outside them is ignored, so "x{1,2}y"
    // still yields "1" and "2".
    const size_t open = text.find('{');
    const size_t close = text.find('}');
    if (open == std::string::npos || close == std::string::npos || close < open) return false;
    const std::string content = text.substr(open + 1, close - open - 1);
    // A nested form such as "{{1,2}" fails here, because its content "{1,2" still holds a brace.
    if (content.empty() || content.find_first_of("{}") != std::string::npos) return false;

    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t comma = content.find(',', start);
        if (comma == std::string::npos) {
            parts.push_back(content.substr(start));
            break;
        }
        parts.push_back(content.substr(start, comma - start));
        start = comma + 1;
    }
    // "{1,2,3}" gives three pieces and "{1,}" an empty second one; both fail while the caller's
    // list is still empty.
    if (parts.size() != 2 || parts[0].empty() || parts[1].empty()) return false;
    pieces = std::move(parts);
    return true;
}

Rect RectFromString(const std::string& text) {
    if (text.empty()) return Rect::ZERO;
    const size_t open = text.find('{');
    if (open == std::string::npos) return Rect::ZERO;
    // The third closing brace ends the rectangle.
    size_t close = std::string::npos;
    size_t from = 0;
    for (int i = 0; i < 3; ++i) {
        close = text.find('}', from);
        if (close == std::string::npos) return Rect::ZERO;
        from = close + 1;
    }
    if (close < open) return Rect::ZERO;
    const std::string content = text.substr(open + 1, close - open - 1);
    const size_t firstClose = content.find('}');
    if (firstClose == std::string::npos) return Rect::ZERO;
    // Starting at the point's closing brace skips the comma inside the point. For "{{1,2},{3,4}}"
    // the content is "{1,2},{3,4}", the brace is at 4 and the comma at 5, which leaves "{1,2}" and
    // "{3,4}".
    const size_t comma = content.find(',', firstClose);
    if (comma == std::string::npos) return Rect::ZERO;

    std::vector<std::string> point;
    std::vector<std::string> size;
    if (!splitWithForm(content.substr(0, comma), point) || !splitWithForm(content.substr(comma + 1), size))
        return Rect::ZERO;
    return Rect(static_cast<float>(utils::atof(point[0].c_str())), static_cast<float>(utils::atof(point[1].c_str())),
                static_cast<float>(utils::atof(size[0].c_str())), static_cast<float>(utils::atof(size[1].c_str())));
}

Vec2 PointFromString(const std::string& text) {
    std::vector<std::string> pieces;
    if (!splitWithForm(text, pieces)) return Vec2::ZERO;
    return Vec2(static_cast<float>(utils::atof(pieces[0].c_str())), static_cast<float>(utils::atof(pieces[1].c_str())));
}

Size SizeFromString(const std::string& text) {
    std::vector<std::string> pieces;
    if (!splitWithForm(text, pieces)) return Size::ZERO;
    return Size(static_cast<float>(utils::atof(pieces[0].c_str())), static_cast<float>(utils::atof(pieces[1].c_str())));
}

Rect getNodeRectInViewFrame(Node* node) {
    if (!node) return Rect::ZERO;
    Director* director = Director::getInstance();
    GLView* view = director->getOpenGLView();
    if (!view) return Rect::ZERO;
    const Size frame = view->getFrameSize();
    const Size win = director->getWinSize();
    const float sx = view->getScaleX();
    const float sy = view->getScaleY();
    const Size& content = node->getContentSize();
    const Vec2 bottomLeft = node->convertToWorldSpace(Vec2::ZERO);
    const Vec2 topRight = node->convertToWorldSpace(Vec2(content.width, content.height));

    // The window centre maps to the frame centre, and y is negated because the frame counts
    // downwards, so the top comes from the upper corner. With a 960x640 frame, a 480x320 window
    // and scale 2, a box from (0,0) to (100,50) gets left 0, top 320 - 2 * (50 - 160) = 540, width
    // 200 and height 100.
    const float left = frame.width / 2 + sx * (bottomLeft.x - win.width / 2);
    const float top = frame.height / 2 - sy * (topRight.y - win.height / 2);
    const float width = (topRight.x - bottomLeft.x) * sx;
    const float height = (topRight.y - bottomLeft.y) * sy;
    return Rect(left, top, width, height);
}

} // namespace gx
