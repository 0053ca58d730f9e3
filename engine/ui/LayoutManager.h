#pragma once

#include "engine/base/Ref.h"
#include "engine/base/Vector.h"
#include "engine/math/Geometry.h"
#include "engine/scene/Node.h"
#include "engine/ui/Widget.h"

namespace gx {

namespace ui {

class LayoutManager;
class RelativeLayoutParameter;

/** What a layout manager sees of a layout. */
class LayoutProtocol {
public:
    virtual ~LayoutProtocol() = default;
    [[nodiscard]] virtual LayoutManager* createLayoutManager() = 0;
    virtual Size getLayoutContentSize() const = 0;
    virtual const Vector<Node*>& getLayoutElements() const = 0;
    virtual void doLayout() = 0;
};

/** Places the child widgets of a layout from their layout parameters. */
class LayoutManager : public Ref {
public:
    ~LayoutManager() override = default;
    virtual void doLayout(LayoutProtocol* layout) = 0;
};

/** Stacks the children downwards from the top edge, in child order. */
class LinearVerticalLayoutManager : public LayoutManager {
public:
    [[nodiscard]] static LinearVerticalLayoutManager* create();
    void doLayout(LayoutProtocol* layout) override;
};

/** Lines the children up rightwards from the left edge, in child order. */
class LinearHorizontalLayoutManager : public LayoutManager {
public:
    [[nodiscard]] static LinearHorizontalLayoutManager* create();
    void doLayout(LayoutProtocol* layout) override;
};

/** Places children against the parent or against named siblings. */
class RelativeLayoutManager : public LayoutManager {
public:
    [[nodiscard]] static RelativeLayoutManager* create();
    void doLayout(LayoutProtocol* layout) override;

private:
    Vector<Widget*> getAllWidgets(LayoutProtocol* layout);
    Widget* getRelativeWidget(Widget* widget);
    bool calculateFinalPositionWithRelativeWidget(LayoutProtocol* layout);
    void calculateFinalPositionWithRelativeAlign();

    ssize_t _unlayoutChildCount = 0;
    Vector<Widget*> _widgetChildren;
    Widget* _widget = nullptr;
    float _finalPositionX = 0;
    float _finalPositionY = 0;
    RelativeLayoutParameter* _relativeWidgetLP = nullptr;
};

} // namespace ui
} // namespace gx
