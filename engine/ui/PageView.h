#pragma once

#include <functional>

#include "engine/base/Vector.h"
#include "engine/ui/Layout.h"

namespace gx {
namespace ui {

/**
 * A clipping layout that shows one of several pages at a time, side by side. A drag moves the
 * pages with the finger; on release they slide (0.2 s) to the next, the previous or back to the
 * current page, and a TURNING event follows the slide. A touch that starts on a widget inside a
 * page becomes a page drag once it has moved more than 5 points along the paging axis.
 */
class PageView : public Layout {
public:
    enum class EventType { TURNING = 0 };
    enum class TouchDirection { LEFT = 0, RIGHT = 1, UP = 2, DOWN = 3 };
    enum class Direction { HORIZONTAL = 0, VERTICAL = 1 };
    using PageViewCallback = std::function<void(Ref*, EventType)>;

    [[nodiscard]] static PageView* create();
    /** The object factory's creator for "PageView". */
    [[nodiscard]] static Ref* createInstance();
    ~PageView() override;

    virtual bool scrollPages(Vec2 offset);
    virtual void handleMoveLogic(Touch* touch);
    virtual void handleReleaseLogic(Touch* touch);

    std::string getDescription() const override;
    void onEnter() override;
    [[nodiscard]] bool init() override;
    void update(float dt) override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) override;
    void setLayoutType(Type type) override;
    Type getLayoutType() const override;
    void doLayout() override;

    void addPage(Layout* page);
    Vector<Layout*>& getPages() { return _pages; }
    void scrollToPage(ssize_t index);
    ssize_t getCurrentPageIndex() const { return _curPageIdx; }
    void addEventListener(const PageViewCallback& callback) { _eventCallback = callback; }
    void setDirection(Direction direction) { _direction = direction; }
    Direction getDirection() const { return _direction; }
    void setCustomScrollThreshold(float threshold) {
        _customScrollThreshold = threshold;
        _usingCustomScrollThreshold = threshold > 0;
    }
    float getCustomScrollThreshold() const { return _customScrollThreshold; }
    bool isAutoScrolling() const { return _isAutoScrolling; }

protected:
    PageView();

    void onSizeChanged() override;
    [[nodiscard]] Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void copyClonedWidgetChildren(Widget* model) override;

    void updateAllPagesPosition();
    void updateAllPagesSize();
    void movePages(Vec2 offset);
    void autoScroll(float dt);
    void pageTurningEvent();

    bool _isAutoScrolling = false;
    float _autoScrollDistance = 0;
    float _autoScrollSpeed = 0;
    TouchDirection _autoScrollDirection = TouchDirection::LEFT;
    Direction _direction = Direction::HORIZONTAL;
    ssize_t _curPageIdx = -1;
    Vector<Layout*> _pages;
    TouchDirection _touchMoveDirection = TouchDirection::LEFT;
    Widget* _leftBoundaryChild = nullptr;
    Widget* _rightBoundaryChild = nullptr;
    float _leftBoundary = 0;
    float _rightBoundary = 0;
    float _customScrollThreshold = 0;
    bool _usingCustomScrollThreshold = false;
    float _childFocusCancelOffset = 5.0f;
    Ref* _pageViewEventListener = nullptr;
    SEL_TouchEvent _pageViewEventSelector = nullptr;
    PageViewCallback _eventCallback;
};

} // namespace ui
} // namespace gx
