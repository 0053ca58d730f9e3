/*
 * Holds what a widget tells a layout manager about its placement: margins in the base class, plus
 * a gravity for lists, or an alignment and names for relative placement. Each subclass constructor
 * sets a type tag, which the managers compare before casting down, so a parameter of the wrong
 * kind is ignored. The setters only store values; they take effect when a manager next runs over
 * the widget.
 */
#pragma once

#include <string>

#include "engine/base/Ref.h"

namespace gx {
namespace ui {

/** Space kept around a widget by the layout managers. */
struct Margin {
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;

    Margin() = default;
    Margin(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}
    // Compares the floats exactly, so margins that differ only by rounding count as different.
    bool equals(const Margin& other) const {
        return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
    }
};

/** Placement data that a widget carries and a layout manager reads. */
class LayoutParameter : public Ref {
public:
    enum class Type { NONE = 0, LINEAR = 1, RELATIVE = 2 };

    [[nodiscard]] static LayoutParameter* create();
    ~LayoutParameter() override = default;

    [[nodiscard]] virtual LayoutParameter* createCloneInstance();
    virtual void copyProperties(LayoutParameter* model);

    LayoutParameter* clone();
    void setMargin(const Margin& margin) { _margin = margin; }
    const Margin& getMargin() const { return _margin; }
    Type getLayoutType() const { return _layoutParameterType; }

protected:
    LayoutParameter() = default;

    Margin _margin;
    // Set once by the subclass constructors. A plain LayoutParameter keeps NONE, which the linear
    // and relative managers pass over.
    Type _layoutParameterType = Type::NONE;
};

/** Read by the interfaces that hand a layout parameter to a layout manager. */
class LayoutParameterProtocol {
public:
    virtual ~LayoutParameterProtocol() = default;
    virtual LayoutParameter* getLayoutParameter() const = 0;
};

/** Placement in a vertical or horizontal list: a gravity along the cross axis. */
class LinearLayoutParameter : public LayoutParameter {
public:
    // Only the cross axis counts: the vertical manager acts on RIGHT and CENTER_HORIZONTAL, the
    // horizontal one on BOTTOM and CENTER_VERTICAL. Other values mean the left edge in a vertical
    // list and the top edge in a horizontal one.
    enum class LinearGravity {
        NONE = 0,
        LEFT = 1,
        TOP = 2,
        RIGHT = 3,
        BOTTOM = 4,
        CENTER_VERTICAL = 5,
        CENTER_HORIZONTAL = 6,
    };

    [[nodiscard]] static LinearLayoutParameter* create();

    [[nodiscard]] LayoutParameter* createCloneInstance() override;
    void copyProperties(LayoutParameter* model) override;

    void setGravity(LinearGravity gravity) { _linearGravity = gravity; }
    LinearGravity getGravity() const { return _linearGravity; }

protected:
    LinearLayoutParameter() { _layoutParameterType = Type::LINEAR; }

    LinearGravity _linearGravity = LinearGravity::NONE;
};

/** Placement relative to the parent or to a named sibling. */
class RelativeLayoutParameter : public LayoutParameter {
public:
    // The order matters, as RelativeLayoutManager works with the numbers: 1 to 9 refer to the
    // parent, 10 to 21 to a sibling. NONE is placed like PARENT_TOP_LEFT.
    enum class RelativeAlign {
        NONE = 0,
        PARENT_TOP_LEFT,
        PARENT_TOP_CENTER_HORIZONTAL,
        PARENT_TOP_RIGHT,
        PARENT_LEFT_CENTER_VERTICAL,
        CENTER_IN_PARENT,
        PARENT_RIGHT_CENTER_VERTICAL,
        PARENT_LEFT_BOTTOM,
        PARENT_BOTTOM_CENTER_HORIZONTAL,
        PARENT_RIGHT_BOTTOM,
        LOCATION_ABOVE_LEFTALIGN,
        LOCATION_ABOVE_CENTER,
        LOCATION_ABOVE_RIGHTALIGN,
        LOCATION_LEFT_OF_TOPALIGN,
        LOCATION_LEFT_OF_CENTER,
        LOCATION_LEFT_OF_BOTTOMALIGN,
        LOCATION_RIGHT_OF_TOPALIGN,
        LOCATION_RIGHT_OF_CENTER,
        LOCATION_RIGHT_OF_BOTTOMALIGN,
        LOCATION_BELOW_LEFTALIGN,
        LOCATION_BELOW_CENTER,
        LOCATION_BELOW_RIGHTALIGN,
    };

    [[nodiscard]] static RelativeLayoutParameter* create();

    [[nodiscard]] LayoutParameter* createCloneInstance() override;
    void copyProperties(LayoutParameter* model) override;

    void setAlign(RelativeAlign align) { _relativeAlign = align; }
    RelativeAlign getAlign() const { return _relativeAlign; }
    void setRelativeToWidgetName(const std::string& name) { _relativeWidgetName = name; }
    const std::string& getRelativeToWidgetName() const { return _relativeWidgetName; }
    void setRelativeName(const std::string& name) { _relativeLayoutName = name; }
    const std::string& getRelativeName() const { return _relativeLayoutName; }

protected:
    // The manager reads and writes _put, which has no accessors.
    friend class RelativeLayoutManager;
    RelativeLayoutParameter() { _layoutParameterType = Type::RELATIVE; }

    RelativeAlign _relativeAlign = RelativeAlign::NONE;
    // The sibling to be placed against, matched with that sibling's _relativeLayoutName; empty
    // means none.
    std::string _relativeWidgetName;
    // The name by which siblings refer to this widget.
    std::string _relativeLayoutName;
    // Whether the current layout run has placed the widget; reset when a run starts.
    bool _put = false;
};

} // namespace ui
} // namespace gx
