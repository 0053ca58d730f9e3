/*
 * Turns the layout parameters carried by a layout's child widgets into positions. The two linear
 * managers walk the children once, keeping a running edge that each placed child pushes along by
 * its size and margins. The relative manager collects its children first and then goes over them
 * repeatedly, because a child tied to a sibling can be placed only after that sibling. Its private
 * methods hand the current widget, the sibling's parameter and the computed position to each other
 * through member fields. Children that are not widgets, or that carry a parameter of another type,
 * are skipped and take up no room.
 */
#include "engine/ui/LayoutManager.h"

#include <new>

#include "engine/ui/LayoutParameter.h"
#include "engine/ui/Widget.h"

namespace gx {
namespace ui {

namespace {
// The managers have no init step, so a non-null pointer is the only success condition passed on; a
// failed nothrow allocation arrives here as null.
template <class T>
T* makeAutoreleased(T* object) {
    return autoreleasedOrNull(object, object != nullptr);
}

// The type tag is checked before the cast because static_cast does no run-time check. Gives null
// for a widget with no parameter or one of another type; the widget itself must not be null.
template <class P>
P* parameterOf(Widget* widget, LayoutParameter::Type type) {
    LayoutParameter* parameter = widget->getLayoutParameter();
    if (!parameter || parameter->getLayoutType() != type) return nullptr;
    return static_cast<P*>(parameter);
}
} // namespace

LinearVerticalLayoutManager* LinearVerticalLayoutManager::create() {
    return makeAutoreleased(new (std::nothrow) LinearVerticalLayoutManager());
}

void LinearVerticalLayoutManager::doLayout(LayoutProtocol* layout) {
    const Size layoutSize = layout->getLayoutContentSize();
    const Vector<Node*> children = layout->getLayoutElements();
    float top = layoutSize.height;
    for (Node* node : children) {
        auto* child = dynamic_cast<Widget*>(node);
        if (!child) continue;
        auto* parameter = parameterOf<LinearLayoutParameter>(child, LayoutParameter::Type::LINEAR);
        if (!parameter) continue;
        const Vec2 ap = child->getAnchorPoint();
        const Size cs = child->getContentSize();
        float x = ap.x * cs.width;
        // setPosition places the anchor point, so the part of the height above it, 1 - ap.y, is
        // taken off to put the child's upper edge at top.
        float y = top - (1.f - ap.y) * cs.height;
        switch (parameter->getGravity()) {
        case LinearLayoutParameter::LinearGravity::RIGHT:
            x = layoutSize.width - (1.f - ap.x) * cs.width;
            break;
        case LinearLayoutParameter::LinearGravity::CENTER_HORIZONTAL:
            x = layoutSize.width / 2.f - (0.5f - ap.x) * cs.width;
            break;
        // NONE, LEFT and the gravities of the other axis keep the left alignment set above.
        default:
            break;
        }
        const Margin& m = parameter->getMargin();
        x += m.left;
        y -= m.top;
        child->setPosition(Vec2(x, y));
        // Read after setPosition, since the boundary follows the new position. In a layout 200
        // high, a child 50 high anchored at 0.5 with margins of 10 above and 5 below gets y = 200
        // - 25 - 10 = 165; its bottom boundary of 140 makes the next top 135.
        top = child->getBottomBoundary() - m.bottom;
    }
}

LinearHorizontalLayoutManager* LinearHorizontalLayoutManager::create() {
    return makeAutoreleased(new (std::nothrow) LinearHorizontalLayoutManager());
}

void LinearHorizontalLayoutManager::doLayout(LayoutProtocol* layout) {
    const Size layoutSize = layout->getLayoutContentSize();
    const Vector<Node*> children = layout->getLayoutElements();
    float left = 0;
    for (Node* node : children) {
        auto* child = dynamic_cast<Widget*>(node);
        if (!child) continue;
        auto* parameter = parameterOf<LinearLayoutParameter>(child, LayoutParameter::Type::LINEAR);
        if (!parameter) continue;
        const Vec2 ap = child->getAnchorPoint();
        const Size cs = child->getContentSize();
        float x = left + ap.x * cs.width;
        float y = layoutSize.height - (1.f - ap.y) * cs.height;
        switch (parameter->getGravity()) {
        case LinearLayoutParameter::LinearGravity::BOTTOM:
            y = ap.y * cs.height;
            break;
        case LinearLayoutParameter::LinearGravity::CENTER_VERTICAL:
            // Centres the child whatever its anchor: with a layout 100 high, a child 40 high and
            // ap.y 0, y is 50 - 20 = 30, so it spans 30 to 70.
            y = layoutSize.height / 2.f - (0.5f - ap.y) * cs.height;
            break;
        default:
            break;
        }
        const Margin& m = parameter->getMargin();
        x += m.left;
        y -= m.top;
        child->setPosition(Vec2(x, y));
        left = child->getRightBoundary() + m.right;
    }
}

RelativeLayoutManager* RelativeLayoutManager::create() {
    return makeAutoreleased(new (std::nothrow) RelativeLayoutManager());
}

// Also starts the bookkeeping of a run: each collected child is marked as not placed and counted,
// and doLayout uses that count to limit its passes, so the counter must be zero before the call.
Vector<Widget*> RelativeLayoutManager::getAllWidgets(LayoutProtocol* layout) {
    const Vector<Node*> children = layout->getLayoutElements();
    Vector<Widget*> widgets;
    for (Node* node : children) {
        auto* child = dynamic_cast<Widget*>(node);
        if (!child) continue;
        auto* parameter = parameterOf<RelativeLayoutParameter>(child, LayoutParameter::Type::RELATIVE);
        if (!parameter) continue;
        parameter->_put = false;
        ++_unlayoutChildCount;
        widgets.pushBack(child);
    }
    return widgets;
}

// Searches the collected children by name, so the first in child order wins when names repeat. On
// a match it also stores the sibling's parameter in _relativeWidgetLP, which the caller needs to
// see whether the sibling is placed. Null when no name is set or none matches.
Widget* RelativeLayoutManager::getRelativeWidget(Widget* widget) {
    auto* parameter = parameterOf<RelativeLayoutParameter>(widget, LayoutParameter::Type::RELATIVE);
    const std::string& name = parameter->getRelativeToWidgetName();
    if (name.empty()) return nullptr;
    for (Widget* sibling : _widgetChildren) {
        auto* rlp = parameterOf<RelativeLayoutParameter>(sibling, LayoutParameter::Type::RELATIVE);
        if (rlp && rlp->getRelativeName() == name) {
            _relativeWidgetLP = rlp;
            return sibling;
        }
    }
    return nullptr;
}

bool RelativeLayoutManager::calculateFinalPositionWithRelativeWidget(LayoutProtocol* layout) {
    using A = RelativeLayoutParameter::RelativeAlign;
    const Vec2 ap = _widget->getAnchorPoint();
    const Size cs = _widget->getContentSize();
    const float w = cs.width, h = cs.height;
    _finalPositionX = 0;
    _finalPositionY = 0;
    Widget* r = getRelativeWidget(_widget);
    auto* parameter = parameterOf<RelativeLayoutParameter>(_widget, LayoutParameter::Type::RELATIVE);
    const A align = parameter->getAlign();
    const Size ls = layout->getLayoutContentSize();
    const float W = ls.width, H = ls.height;

    const int a = static_cast<int>(align);
    // Values 10 to 21 are the LOCATION_ alignments, which need a sibling. One that is not placed
    // yet has no final boundaries, so false sends the child to a later pass. With no sibling
    // found, the position stays at 0, 0 and counts as computed.
    if (a >= 10 && a <= 21) {
        if (r && _relativeWidgetLP && !_relativeWidgetLP->_put) return false;
        if (!r) return true;
    }
    float rl = 0, rr = 0, rb = 0, rt = 0, rw = 0, rh = 0;
    if (r) {
        rl = r->getLeftBoundary();
        rr = r->getRightBoundary();
        rb = r->getBottomBoundary();
        rt = r->getTopBoundary();
        rw = r->getContentSize().width;
        rh = r->getContentSize().height;
    }
    float& x = _finalPositionX;
    float& y = _finalPositionY;
    // The anchor terms turn a wanted edge or centre into a position for the anchor point. With W
    // 200, w 40 and ap.x 0, centring in the parent gives x = 100 - 20 = 80, so the child spans 80
    // to 120.
    switch (align) {
    case A::NONE:
    case A::PARENT_TOP_LEFT:
        x = ap.x * w;
        y = H - (1 - ap.y) * h;
        break;
    case A::PARENT_TOP_CENTER_HORIZONTAL:
        x = W / 2 - (0.5f - ap.x) * w;
        y = H - (1 - ap.y) * h;
        break;
    case A::PARENT_TOP_RIGHT:
        x = W - (1 - ap.x) * w;
        y = H - (1 - ap.y) * h;
        break;
    case A::PARENT_LEFT_CENTER_VERTICAL:
        x = ap.x * w;
        y = H / 2 - (0.5f - ap.y) * h;
        break;
    case A::CENTER_IN_PARENT:
        x = W / 2 - (0.5f - ap.x) * w;
        y = H / 2 - (0.5f - ap.y) * h;
        break;
    case A::PARENT_RIGHT_CENTER_VERTICAL:
        x = W - (1 - ap.x) * w;
        y = H / 2 - (0.5f - ap.y) * h;
        break;
    case A::PARENT_LEFT_BOTTOM:
        x = ap.x * w;
        y = ap.y * h;
        break;
    case A::PARENT_BOTTOM_CENTER_HORIZONTAL:
        x = W / 2 - (0.5f - ap.x) * w;
        y = ap.y * h;
        break;
    case A::PARENT_RIGHT_BOTTOM:
        x = W - (1 - ap.x) * w;
        y = ap.y * h;
        break;
    case A::LOCATION_ABOVE_LEFTALIGN:
        x = rl + ap.x * w;
        y = rt + ap.y * h;
        break;
    case A::LOCATION_ABOVE_CENTER:
        // With rl 100, rw 60, w 40 and ap.x 0.5, x is 100 + 30 + 20 - 20 = 130, the middle of the
        // sibling.
        x = rl + rw / 2 + ap.x * w - w / 2;
        y = rt + ap.y * h;
        break;
    case A::LOCATION_ABOVE_RIGHTALIGN:
        x = rr - (1 - ap.x) * w;
        y = rt + ap.y * h;
        break;
    case A::LOCATION_LEFT_OF_TOPALIGN:
        x = rl - (1 - ap.x) * w;
        y = rt - (1 - ap.y) * h;
        break;
    case A::LOCATION_LEFT_OF_CENTER:
        x = rl - (1 - ap.x) * w;
        y = rb + rh / 2 + ap.y * h - h / 2;
        break;
    case A::LOCATION_LEFT_OF_BOTTOMALIGN:
        x = rl - (1 - ap.x) * w;
        y = rb + ap.y * h;
        break;
    case A::LOCATION_RIGHT_OF_TOPALIGN:
        x = rr + ap.x * w;
        y = rt - (1 - ap.y) * h;
        break;
    case A::LOCATION_RIGHT_OF_CENTER:
        x = rr + ap.x * w;
        y = rb + rh / 2 + ap.y * h - h / 2;
        break;
    case A::LOCATION_RIGHT_OF_BOTTOMALIGN:
        x = rr + ap.x * w;
        y = rb + ap.y * h;
        break;
    case A::LOCATION_BELOW_LEFTALIGN:
        x = rl + ap.x * w;
        y = rb - (1 - ap.y) * h;
        break;
    case A::LOCATION_BELOW_CENTER:
        x = rl + rw / 2 + ap.x * w - w / 2;
        y = rb - (1 - ap.y) * h;
        break;
    case A::LOCATION_BELOW_RIGHTALIGN:
        x = rr - (1 - ap.x) * w;
        y = rb - (1 - ap.y) * h;
        break;
    }
    return true;
}

// Adds the child's own margins on the sides where it is aligned, pushing it away from the parent's
// edge or the sibling. The cases are the numeric values of RelativeAlign, so reordering that enum
// would apply the wrong margins. CENTER_IN_PARENT, 5, reaches the default and takes none.
void RelativeLayoutManager::calculateFinalPositionWithRelativeAlign() {
    auto* parameter = parameterOf<RelativeLayoutParameter>(_widget, LayoutParameter::Type::RELATIVE);
    const Margin m = parameter->getMargin();
    float& x = _finalPositionX;
    float& y = _finalPositionY;
    switch (static_cast<int>(parameter->getAlign())) {
    case 0:
    case 1:
    case 16:
        x += m.left;
        y -= m.top;
        break;
    case 2:
    case 20:
        y -= m.top;
        break;
    case 3:
    case 13:
        x -= m.right;
        y -= m.top;
        break;
    case 4:
    case 17:
        x += m.left;
        break;
    case 6:
    case 14:
        x -= m.right;
        break;
    case 7:
    case 18:
        x += m.left;
        y += m.bottom;
        break;
    case 8:
    case 11:
        y += m.bottom;
        break;
    case 9:
    case 15:
        x -= m.right;
        y += m.bottom;
        break;
    case 10:
        x += m.left;
        y += m.bottom;
        break;
    case 12:
        x -= m.right;
        y += m.bottom;
        break;
    case 19:
        x += m.left;
        y -= m.top;
        break;
    case 21:
        x -= m.right;
        y -= m.top;
        break;
    default:
        break;
    }
}

void RelativeLayoutManager::doLayout(LayoutProtocol* layout) {
    _unlayoutChildCount = 0;
    _widgetChildren = getAllWidgets(layout);
    // The counter falls by one per pass whether or not a child was placed, so there are as many
    // passes as children. That is enough for a chain: with children listed C, B, A, where C is
    // tied to B and B to A, the passes place A, then B, then C. Children that refer to each other
    // in a circle stay unplaced, and the loop still ends.
    while (_unlayoutChildCount > 0) {
        for (Widget* child : _widgetChildren) {
            _widget = child;
            auto* parameter = parameterOf<RelativeLayoutParameter>(child, LayoutParameter::Type::RELATIVE);
            if (!parameter || parameter->_put) continue;
            // getRelativeWidget writes this only on a match and would otherwise leave the previous
            // child's value.
            _relativeWidgetLP = nullptr;
            if (calculateFinalPositionWithRelativeWidget(layout)) {
                calculateFinalPositionWithRelativeAlign();
                child->setPosition(Vec2(_finalPositionX, _finalPositionY));
                // From here on, siblings tied to this child may use its boundaries, even later in
                // the same pass.
                parameter->_put = true;
            }
        }
        --_unlayoutChildCount;
    }
    _widgetChildren.clear();
    _widget = nullptr;
}

} // namespace ui
} // namespace gx
