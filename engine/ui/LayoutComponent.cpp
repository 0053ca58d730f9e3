/*
 * Keeps a node sized and placed relative to its parent. Data flows two ways: the percent setters
 * resize the owner at once and derive its margins from the result, while refreshLayout turns
 * stored margins and percentages back into a position and size after the parent has changed. It
 * then refreshes the components of the owner's children, so a change travels down the tree,
 * parents first. The owner needs a parent for either direction; without one, values are only
 * stored. Two geometry helpers at the end stand apart from this.
 */
#include "engine/ui/LayoutComponent.h"

#include <algorithm>
#include <new>
#include <typeinfo>

#include "engine/base/Vector.h"
#include "engine/math/AffineTransform.h"
#include "engine/scene/Director.h"
#include "engine/scene/GLView.h"
#include "engine/scene/Node.h"
#include "engine/ui/PageView.h"

namespace gx {
namespace ui {

LayoutComponent::LayoutComponent() {
    // bindLayoutComponent and doLayout look the component up by this name, so it has to be set
    // before the component is added to a node.
    setName(kComponentName);
}

LayoutComponent* LayoutComponent::create() {
    LayoutComponent* component = new (std::nothrow) LayoutComponent();
    // The nothrow new yields null on failure, and the && then skips init.
    return autoreleasedOrNull(component, component && component->init());
}

bool LayoutComponent::init() {
    return true;
}

// Safe to call repeatedly: an existing component is returned, not doubled. Null comes back for a
// null node or when addComponent refuses the new component.
LayoutComponent* LayoutComponent::bindLayoutComponent(Node* node) {
    if (!node) return nullptr;
    if (auto* existing = dynamic_cast<LayoutComponent*>(node->getComponent(kComponentName))) return existing;
    LayoutComponent* component = create();
    if (component && node->addComponent(component)) return component;
    return nullptr;
}

void LayoutComponent::setPercentContentSizeEnabled(bool enabled) {
    // Only the flags change here; the size follows at the next refreshLayout.
    _usingPercentWidth = enabled;
    _usingPercentHeight = enabled;
}

void LayoutComponent::setPercentContentSize(const Vec2& percent) {
    setPercentWidth(percent.x);
    setPercentHeight(percent.y);
}

// The percentage is a fraction: 0.5 in a parent 400 wide gives 200. It is stored even without an
// owner or parent, and _usingPercentWidth is left as it was. Resizing moves the edges around the
// anchor, so the margins are derived again afterwards.
void LayoutComponent::setPercentWidth(float percent) {
    _percentWidth = percent;
    Node* owner = getOwner();
    if (!owner || !owner->getParent()) return;
    Size size = owner->getContentSize();
    size.width = owner->getParent()->getContentSize().width * percent;
    owner->setContentSize(size);
    refreshHorizontalMargin();
}

void LayoutComponent::setPercentHeight(float percent) {
    _percentHeight = percent;
    Node* owner = getOwner();
    if (!owner || !owner->getParent()) return;
    Size size = owner->getContentSize();
    size.height = owner->getParent()->getContentSize().height * percent;
    owner->setContentSize(size);
    refreshVerticalMargin();
}

void LayoutComponent::refreshHorizontalMargin() {
    Node* owner = getOwner();
    if (!owner || !owner->getParent()) return;
    const float W = owner->getParent()->getContentSize().width;
    const float x = owner->getPosition().x;
    const float ax = owner->getAnchorPoint().x;
    const float w = owner->getContentSize().width;
    // Margins run from the parent's edges to the owner's edges, not to its anchor. With W 400, x
    // 100, anchor 0.5 and w 80, the left margin is 60 and the right one 260.
    _leftMargin = x - ax * w;
    _rightMargin = W - (x + (1 - ax) * w);
}

void LayoutComponent::refreshVerticalMargin() {
    Node* owner = getOwner();
    if (!owner || !owner->getParent()) return;
    const float H = owner->getParent()->getContentSize().height;
    const float y = owner->getPosition().y;
    const float ay = owner->getAnchorPoint().y;
    const float h = owner->getContentSize().height;
    // y grows upwards, so the bottom margin plays the part the left one does horizontally.
    _bottomMargin = y - ay * h;
    _topMargin = H - (y + (1 - ay) * h);
}

void LayoutComponent::refreshLayout() {
    Node* owner = getOwner();
    if (!_actived || !owner || !owner->getParent()) return;
    const Size parentSize = owner->getParent()->getContentSize();
    const float W = parentSize.width, H = parentSize.height;
    const Vec2 anchor = owner->getAnchorPoint();
    Vec2 position = owner->getPosition();
    Size size = owner->getContentSize();

    // In the cases that place by margin, the width is settled first, because the position depends
    // on it through the anchor. _isPercentOnly makes every case but NONE leave this axis alone.
    switch (_horizontalEdge) {
    case HorizontalEdge::NONE:
        if (_isStretchWidthEnabled && !_isPercentOnly) {
            size.width = W * _percentWidth;
            position.x = _leftMargin + size.width * anchor.x;
        } else {
            // Position and width are independent here; with neither flag set, the axis stays
            // unchanged.
            if (_usingPositionPercentX) position.x = W * _positionPercentX;
            if (_usingPercentWidth) size.width = W * _percentWidth;
        }
        break;
    case HorizontalEdge::LEFT:
        if (_isPercentOnly) break;
        if (_usingPercentWidth || _isStretchWidthEnabled) size.width = W * _percentWidth;
        position.x = _leftMargin + size.width * anchor.x;
        break;
    case HorizontalEdge::RIGHT:
        if (_isPercentOnly) break;
        if (_usingPercentWidth || _isStretchWidthEnabled) size.width = W * _percentWidth;
        // Holds the right margin. With margin 260, width 80 and anchor 0.5, a parent grown from
        // 400 to 600 moves x from 100 to 300.
        position.x = W - (_rightMargin + (1 - anchor.x) * size.width);
        break;
    case HorizontalEdge::CENTER:
        if (_isPercentOnly) break;
        if (_isStretchWidthEnabled) {
            // Stretching keeps both margins and gives the rest to the width: 600 - 60 - 260 = 280.
            // It stops at zero when the margins exceed the parent.
            size.width = std::max(0.f, W - _leftMargin - _rightMargin);
            position.x = _leftMargin + size.width * anchor.x;
        } else {
            if (_usingPercentWidth) size.width = W * _percentWidth;
            // Centring puts the anchor at a fraction of the parent's width, whether or not
            // _usingPositionPercentX is set.
            position.x = W * _positionPercentX;
        }
        break;
    }

    // The same rules as the horizontal axis, with BOTTOM in the place of LEFT and TOP in that of
    // RIGHT.
    switch (_verticalEdge) {
    case VerticalEdge::NONE:
        if (_isStretchHeightEnabled && !_isPercentOnly) {
            size.height = H * _percentHeight;
            position.y = _bottomMargin + size.height * anchor.y;
        } else {
            if (_usingPositionPercentY) position.y = H * _positionPercentY;
            if (_usingPercentHeight) size.height = H * _percentHeight;
        }
        break;
    case VerticalEdge::BOTTOM:
        if (_isPercentOnly) break;
        if (_usingPercentHeight || _isStretchHeightEnabled) size.height = H * _percentHeight;
        position.y = _bottomMargin + size.height * anchor.y;
        break;
    case VerticalEdge::TOP:
        if (_isPercentOnly) break;
        if (_usingPercentHeight || _isStretchHeightEnabled) size.height = H * _percentHeight;
        position.y = H - (_topMargin + (1 - anchor.y) * size.height);
        break;
    case VerticalEdge::CENTER:
        if (_isPercentOnly) break;
        if (_isStretchHeightEnabled) {
            size.height = std::max(0.f, H - _topMargin - _bottomMargin);
            position.y = _bottomMargin + size.height * anchor.y;
        } else {
            if (_usingPercentHeight) size.height = H * _percentHeight;
            position.y = H * _positionPercentY;
        }
        break;
    }

    owner->setPosition(position);
    owner->setContentSize(size);

    // An exact type match, so subclasses of PageView take the other branch. The view is laid out
    // first, then the components on each page's children are refreshed.
    if (typeid(*owner) == typeid(PageView)) {
        auto* pageView = static_cast<PageView*>(owner);
        pageView->forceDoLayout();
        Vector<Layout*> pages = pageView->getPages();
        for (Layout* page : pages) WidgetUtils::doLayout(page);
    } else {
        WidgetUtils::doLayout(owner);
    }
}

namespace WidgetUtils {

void doLayout(Node* root) {
    if (!root) return;
    // Iterates over a copy, so a refresh that changes the child list does not disturb the loop.
    // The descent goes on only through children that have a component.
    Vector<Node*> children = root->getChildren();
    for (Node* child : children) {
        auto* component = dynamic_cast<LayoutComponent*>(child->getComponent(LayoutComponent::kComponentName));
        if (component && child->getParent()) component->refreshLayout();
    }
}

Rect restrictCapInsetRect(const Rect& capInsets, const Size& textureSize) {
    float x = capInsets.origin.x, y = capInsets.origin.y;
    float width = capInsets.size.width, height = capInsets.size.height;
    // Each axis is judged alone: insets (5, 5, 30, 10) on a 20 by 50 texture become (0, 5, 0, 10).
    if (textureSize.width < width) {
        x = 0;
        width = 0;
    }
    if (textureSize.height < height) {
        y = 0;
        height = 0;
    }
    return Rect(x, y, width, height);
}

Rect convertBoundingBoxToScreen(Node* node) {
    GLView* view = Director::getInstance()->getOpenGLView();
    if (!node || !view) return Rect::ZERO;
    const Size size = node->getContentSize();
    const Rect world =
        RectApplyAffineTransform(Rect(0, 0, size.width, size.height), node->getNodeToWorldAffineTransform());
    const Rect& viewport = view->getViewPortRect();
    const float x = world.origin.x * view->getScaleX() + viewport.origin.x;
    const float top = world.getMaxY() * view->getScaleY() + viewport.origin.y;
    const float frameHeight = view->getFrameSize().height;
    // Flips y, since the result is measured from the top of the frame. With scale 2, no viewport
    // offset and a frame 600 high, a box from y 100 to 150 has its top at 300, giving y 300 and
    // height 100.
    return Rect(x, frameHeight - top, world.size.width * view->getScaleX(), world.size.height * view->getScaleY());
}

} // namespace WidgetUtils

} // namespace ui
} // namespace gx
