/*
 * Shows one page at a time out of a row or column of view-sized pages, and moves all of them
 * together when the user drags or a page is scrolled to. doLayout puts the current page at the
 * origin and the others at whole steps around it. A drag goes through handleMoveLogic to
 * scrollPages, and the release picks a page and calls scrollToPage, which only prepares a slide;
 * update then carries it out frame by frame and reports the end to the callbacks. Touches come
 * either directly or through child widgets, and _isInterceptTouch keeps one touch from being
 * handled both ways.
 */
#include "engine/ui/PageView.h"

#include <cmath>
#include <new>

#include "engine/base/ObjectFactory.h"

#include "engine/scene/events/Touch.h"

namespace gx {
namespace ui {

// Returns the base type and takes no arguments, so that the object factory can keep it as a
// function pointer and build a PageView by name.
Ref* PageView::createInstance() {
    return PageView::create();
}

namespace {
// Makes the class known to the object factory by its name.
const ObjectFactory::TInfo kPageViewType("PageView", &PageView::createInstance);
} // namespace

PageView::PageView() {
    setTouchEnabled(true);
}

PageView::~PageView() = default;

PageView* PageView::create() {
    PageView* view = new (std::nothrow) PageView();
    return autoreleasedOrNull(view, view && view->init());
}

bool PageView::init() {
    if (!Layout::init()) return false;
    // The other pages stay visible nodes beside the view, so without clipping they would be drawn
    // outside it.
    setClippingEnabled(true);
    return true;
}

std::string PageView::getDescription() const {
    return "PageView";
}

void PageView::onEnter() {
    Layout::onEnter();
    // The slide started by scrollToPage advances only in update, which has to be scheduled to run.
    scheduleUpdate();
}

// Ignored on purpose of the fixed placement: doLayout positions the pages itself, and
// getLayoutType reports ABSOLUTE regardless.
void PageView::setLayoutType(Type /*type*/) {}

Layout::Type PageView::getLayoutType() const {
    return Type::ABSOLUTE;
}

// Null and pages already held are ignored. The first page makes index 0 current; the position and
// size of a new page are set by the next doLayout, not here.
void PageView::addPage(Layout* page) {
    if (!page || _pages.contains(page)) return;
    addChild(page);
    _pages.pushBack(page);
    if (_curPageIdx == -1) _curPageIdx = 0;
    _doLayoutDirty = true;
}

void PageView::doLayout() {
    if (!_doLayoutDirty) return;
    updateAllPagesPosition();
    updateAllPagesSize();
    if (_pages.empty()) {
        _leftBoundaryChild = nullptr;
        _rightBoundaryChild = nullptr;
    } else {
        // scrollPages stops at these two pages, and does nothing while they are null, that is,
        // before the first layout with pages.
        _leftBoundaryChild = _pages.front();
        _rightBoundaryChild = _pages.back();
    }
    _doLayoutDirty = false;
}

void PageView::updateAllPagesSize() {
    for (Layout* page : _pages) page->setContentSize(_contentSize);
}

// Places the pages relative to the current one, which lands at 0, 0. With a width of 320 and page
// 1 current, pages 0, 1 and 2 get x = -320, 0 and 320. In a vertical view later pages lie further
// down, hence the minus sign. The index is first brought into range, or set to -1 when there are
// no pages.
void PageView::updateAllPagesPosition() {
    const ssize_t count = _pages.size();
    if (count == 0) {
        _curPageIdx = -1;
        return;
    }
    if (_curPageIdx >= count) _curPageIdx = count - 1;
    // The positions are about to be reset, so the remaining distance of a running slide no longer
    // holds.
    _isAutoScrolling = false;
    const float w = _contentSize.width, h = _contentSize.height;
    for (ssize_t i = 0; i < count; ++i) {
        const float step = static_cast<float>(i - _curPageIdx);
        if (_direction == Direction::HORIZONTAL)
            _pages.at(i)->setPosition(Vec2(w * step, 0));
        else
            _pages.at(i)->setPosition(Vec2(0, -h * step));
    }
}

void PageView::onSizeChanged() {
    Layout::onSizeChanged();
    // The far edge along the scroll axis: the right side, or the top in a vertical view.
    _rightBoundary = _direction == Direction::HORIZONTAL ? _contentSize.width : _contentSize.height;
    _doLayoutDirty = true;
}

void PageView::movePages(Vec2 offset) {
    for (Layout* page : _pages) page->setPosition(page->getPosition() + offset);
}

// Moves all pages by offset, but not past the first or last page; false means the move was cut
// short or impossible. The end to check comes from _touchMoveDirection, not from the sign of
// offset. For LEFT with a boundary of 320, a last page ending at 340 and an offset of -30, the
// result would be 310, so the pages move by -20 instead.
bool PageView::scrollPages(Vec2 offset) {
    if (_pages.empty() || !_leftBoundaryChild || !_rightBoundaryChild) return false;
    switch (_touchMoveDirection) {
    case TouchDirection::LEFT:
        if (_rightBoundaryChild->getRightBoundary() + offset.x <= _rightBoundary) {
            movePages(Vec2(_rightBoundary - _rightBoundaryChild->getRightBoundary(), 0));
            return false;
        }
        break;
    case TouchDirection::RIGHT:
        if (_leftBoundaryChild->getLeftBoundary() + offset.x >= _leftBoundary) {
            movePages(Vec2(_leftBoundary - _leftBoundaryChild->getLeftBoundary(), 0));
            return false;
        }
        break;
    case TouchDirection::UP:
        if (_rightBoundaryChild->getBottomBoundary() + offset.y >= _leftBoundary) {
            movePages(Vec2(0, _leftBoundary - _rightBoundaryChild->getBottomBoundary()));
            return false;
        }
        break;
    case TouchDirection::DOWN:
        if (_leftBoundaryChild->getTopBoundary() + offset.y <= _rightBoundary) {
            movePages(Vec2(0, _rightBoundary - _leftBoundaryChild->getTopBoundary()));
            return false;
        }
        break;
    }
    movePages(offset);
    return true;
}

// The index changes at once, before the pages have moved; an index out of range is ignored. The
// distance is what brings the target page to 0: a page at x = 320 gives -320, so the pages go
// LEFT.
void PageView::scrollToPage(ssize_t index) {
    if (index < 0 || index >= static_cast<ssize_t>(_pages.size())) return;
    _curPageIdx = index;
    Layout* page = _pages.at(index);
    if (_direction == Direction::HORIZONTAL) {
        _autoScrollDistance = -page->getPosition().x;
        _autoScrollDirection = _autoScrollDistance > 0 ? TouchDirection::RIGHT : TouchDirection::LEFT;
    } else {
        _autoScrollDistance = -page->getPosition().y;
        _autoScrollDirection = _autoScrollDistance > 0 ? TouchDirection::DOWN : TouchDirection::UP;
    }
    // Scaling the speed with the distance makes every slide last 0.2 seconds: 320 units give a
    // speed of 1600.
    _autoScrollSpeed = std::fabs(_autoScrollDistance) / 0.2f;
    _isAutoScrolling = true;
}

void PageView::update(float dt) {
    if (_isAutoScrolling) autoScroll(dt);
}

void PageView::autoScroll(float dt) {
    float step = _autoScrollSpeed * dt;
    float movement = 0;
    switch (_autoScrollDirection) {
    case TouchDirection::LEFT:
    case TouchDirection::UP:
        if (_autoScrollDistance + step >= 0) {
            step = -_autoScrollDistance;
            _autoScrollDistance = 0;
            _isAutoScrolling = false;
        } else {
            _autoScrollDistance += step;
        }
        movement = -step;
        break;
    case TouchDirection::RIGHT:
    case TouchDirection::DOWN:
        if (_autoScrollDistance - step <= 0) {
            step = _autoScrollDistance;
            _autoScrollDistance = 0;
            _isAutoScrolling = false;
        } else {
            _autoScrollDistance -= step;
        }
        movement = step;
        break;
    }
    if (_direction == Direction::HORIZONTAL)
        scrollPages(Vec2(movement, 0));
    else
        scrollPages(Vec2(0, movement));
    // Also reached when a slide returns to the page that was already current.
    if (!_isAutoScrolling) pageTurningEvent();
}

void PageView::pageTurningEvent() {
    // A callback may drop the last outside reference to this view; the extra one keeps it alive
    // until all three have run.
    retain();
    if (_pageViewEventListener && _pageViewEventSelector) (_pageViewEventListener->*_pageViewEventSelector)(this, 0);
    if (_eventCallback) _eventCallback(this, EventType::TURNING);
    if (_genericEventCallback) _genericEventCallback(this, 0);
    release();
}

bool PageView::onTouchBegan(Touch* touch, Event* event) {
    return Layout::onTouchBegan(touch, event);
}

void PageView::onTouchMoved(Touch* touch, Event* event) {
    Layout::onTouchMoved(touch, event);
    if (!_isInterceptTouch) handleMoveLogic(touch);
}

void PageView::onTouchEnded(Touch* touch, Event* event) {
    Layout::onTouchEnded(touch, event);
    if (!_isInterceptTouch) handleReleaseLogic(touch);
    _isInterceptTouch = false;
}

void PageView::onTouchCancelled(Touch* touch, Event* event) {
    Layout::onTouchCancelled(touch, event);
    if (!_isInterceptTouch) handleReleaseLogic(touch);
    _isInterceptTouch = false;
}

void PageView::handleMoveLogic(Touch* touch) {
    const Vec2 location = touch->getLocation();
    const Vec2 previous = touch->getPreviousLocation();
    if (_direction == Direction::HORIZONTAL) {
        const float offset = location.x - previous.x;
        // A zero offset keeps the earlier direction, which scrollPages still needs.
        if (offset < 0)
            _touchMoveDirection = TouchDirection::LEFT;
        else if (offset > 0)
            _touchMoveDirection = TouchDirection::RIGHT;
        scrollPages(Vec2(offset, 0));
    } else {
        const float offset = location.y - previous.y;
        if (offset > 0)
            _touchMoveDirection = TouchDirection::UP;
        else if (offset < 0)
            _touchMoveDirection = TouchDirection::DOWN;
        scrollPages(Vec2(0, offset));
    }
}

// Chooses the page to settle on from how far the current one was dragged from 0. With a width of
// 320 and no custom threshold, the limit is 160: at -180 the next page is taken, at 100 the same
// page slides back.
void PageView::handleReleaseLogic(Touch* /*touch*/) {
    if (_pages.empty() || _curPageIdx < 0 || _curPageIdx >= static_cast<ssize_t>(_pages.size())) return;
    Widget* page = _pages.at(_curPageIdx);
    if (!page) return;
    const Vec2 p = page->getPosition();
    const ssize_t n = _pages.size();
    const ssize_t i = _curPageIdx;
    const float L = _direction == Direction::HORIZONTAL ? p.x : p.y;
    float threshold;
    if (_usingCustomScrollThreshold) {
        threshold = _customScrollThreshold;
    } else {
        threshold = (_direction == Direction::HORIZONTAL ? _contentSize.width : _contentSize.height) / 2.f;
        _customScrollThreshold = threshold;
    }
    if (_direction == Direction::HORIZONTAL) {
        if (L <= -threshold) {
            if (i >= n - 1)
                scrollPages(Vec2(L, 0));
            else
                scrollToPage(i + 1);
        } else if (L >= threshold) {
            if (i <= 0)
                scrollPages(Vec2(L, 0));
            else
                scrollToPage(i - 1);
        } else {
            scrollToPage(i);
        }
    } else {
        // The signs are the reverse of the horizontal case, because the next page lies below and
        // is reached by dragging upwards.
        if (L >= threshold) {
            if (i >= n - 1)
                scrollPages(Vec2(0, L));
            else
                scrollToPage(i + 1);
        } else if (L <= -threshold) {
            if (i <= 0)
                scrollPages(Vec2(0, L));
            else
                scrollToPage(i - 1);
        } else {
            scrollToPage(i);
        }
    }
}

// Receives touches that landed on a child widget. While touch is disabled here, they go on to
// Layout unchanged.
void PageView::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) {
    if (!_touchEnabled) {
        Layout::interceptTouchEvent(event, sender, touch);
        return;
    }
    const Vec2 location = touch->getLocation();
    switch (event) {
    case TouchEventType::BEGAN:
        _touchBeganPosition = location;
        _isInterceptTouch = true;
        break;
    case TouchEventType::MOVED: {
        const Vec2 began = sender->getTouchBeganPosition();
        const float offset =
            _direction == Direction::HORIZONTAL ? std::fabs(began.x - location.x) : std::fabs(began.y - location.y);
        _touchMovePosition = location;
        // Until the finger has moved this far along the scroll axis, the touch still belongs to
        // the child; beyond it, the child loses its highlight and the pages follow.
        if (offset > _childFocusCancelOffset) {
            sender->setHighlighted(false);
            handleMoveLogic(touch);
        }
        break;
    }
    case TouchEventType::ENDED:
    case TouchEventType::CANCELED:
        _touchEndPosition = location;
        handleReleaseLogic(touch);
        // For a sender that does not swallow touches the flag stays set, so that onTouchEnded or
        // onTouchCancelled skips a second release and clears it there.
        if (sender->isSwallowTouches()) _isInterceptTouch = false;
        break;
    }
}

Widget* PageView::createCloneInstance() {
    return PageView::create();
}

// Clones go through addPage, because adding them as plain children would leave them out of _pages.
// A clone that is not a Layout is dropped.
void PageView::copyClonedWidgetChildren(Widget* model) {
    auto* view = dynamic_cast<PageView*>(model);
    if (!view) return;
    for (Layout* page : view->getPages()) {
        if (auto* copy = dynamic_cast<Layout*>(page->clone())) addPage(copy);
    }
}

// The callbacks are copied, so the clone reports to the same listener as its model. The current
// page index is not taken over.
void PageView::copySpecialProperties(Widget* widget) {
    auto* view = dynamic_cast<PageView*>(widget);
    if (!view) return;
    Layout::copySpecialProperties(widget);
    _eventCallback = view->_eventCallback;
    _genericEventCallback = view->_genericEventCallback;
    _pageViewEventListener = view->_pageViewEventListener;
    _pageViewEventSelector = view->_pageViewEventSelector;
    _usingCustomScrollThreshold = view->_usingCustomScrollThreshold;
    _customScrollThreshold = view->_customScrollThreshold;
    _direction = view->_direction;
}

} // namespace ui
} // namespace gx
