#pragma once

#include "engine/math/Geometry.h"
#include "engine/math/Vec2.h"
#include "engine/scene/Component.h"

namespace gx {

class Node;

namespace ui {

/**
 * Keeps its owner's size and position as fractions of the parent's size, or pinned to an edge of
 * the parent with a margin, and applies them again on refreshLayout, down the owner's subtree.
 * Attached under the name "__ui_layout".
 */
class LayoutComponent : public Component {
public:
    enum class HorizontalEdge { NONE = 0, LEFT = 1, RIGHT = 2, CENTER = 3 };
    enum class VerticalEdge { NONE = 0, BOTTOM = 1, TOP = 2, CENTER = 3 };

    static constexpr const char* kComponentName = "__ui_layout";

    [[nodiscard]] static LayoutComponent* create();
    /** The owner's component under the layout name, created and added when missing. */
    static LayoutComponent* bindLayoutComponent(Node* node);

    ~LayoutComponent() override = default;
    [[nodiscard]] bool init() override;

    void setPercentContentSizeEnabled(bool enabled);
    void setPercentContentSize(const Vec2& percent);
    void setPercentWidth(float percent);
    void setPercentHeight(float percent);
    float getPercentWidth() const { return _percentWidth; }
    float getPercentHeight() const { return _percentHeight; }

    void setHorizontalEdge(HorizontalEdge edge) { _horizontalEdge = edge; }
    void setVerticalEdge(VerticalEdge edge) { _verticalEdge = edge; }
    void setLeftMargin(float margin) { _leftMargin = margin; }
    void setRightMargin(float margin) { _rightMargin = margin; }
    void setBottomMargin(float margin) { _bottomMargin = margin; }
    void setTopMargin(float margin) { _topMargin = margin; }
    float getLeftMargin() const { return _leftMargin; }
    float getRightMargin() const { return _rightMargin; }
    float getBottomMargin() const { return _bottomMargin; }
    float getTopMargin() const { return _topMargin; }
    void setPositionPercentX(float percent) {
        _positionPercentX = percent;
        _usingPositionPercentX = true;
    }
    void setPositionPercentY(float percent) {
        _positionPercentY = percent;
        _usingPositionPercentY = true;
    }
    void setStretchWidthEnabled(bool enabled) { _isStretchWidthEnabled = enabled; }
    void setStretchHeightEnabled(bool enabled) { _isStretchHeightEnabled = enabled; }
    void setPercentOnlyEnabled(bool enabled) { _isPercentOnly = enabled; }
    void setActiveEnabled(bool enabled) { _actived = enabled; }

    void refreshLayout();

protected:
    LayoutComponent();

    void refreshHorizontalMargin();
    void refreshVerticalMargin();

    HorizontalEdge _horizontalEdge = HorizontalEdge::NONE;
    VerticalEdge _verticalEdge = VerticalEdge::NONE;
    float _leftMargin = 0;
    float _rightMargin = 0;
    float _bottomMargin = 0;
    float _topMargin = 0;
    bool _usingPositionPercentX = false;
    float _positionPercentX = 0;
    bool _usingPositionPercentY = false;
    float _positionPercentY = 0;
    bool _isStretchWidthEnabled = false;
    bool _isStretchHeightEnabled = false;
    float _percentWidth = 0;
    bool _usingPercentWidth = false;
    float _percentHeight = 0;
    bool _usingPercentHeight = false;
    bool _actived = true;
    bool _isPercentOnly = false;
};

namespace WidgetUtils {
/** Refreshes the layout components of root's children (each one recursing into its own subtree). */
void doLayout(Node* root);
/** Drops an inset rectangle on an axis where it is larger than the texture. */
Rect restrictCapInsetRect(const Rect& capInsets, const Size& textureSize);
/** The node's box in screen pixels with the origin at the top left of the view. */
Rect convertBoundingBoxToScreen(Node* node);
} // namespace WidgetUtils

} // namespace ui
} // namespace gx
