/*
 * Moves a content node under a finger, lets it run on after release and brings it back when it has
 * passed an end. A touch starts with beginDragWithTouchPoint and finishes with endDrag, which
 * turns the latest movement into speed. In between and afterwards, update picks one mover per
 * frame: drag while a touch is held, coast when it is free, or neither while a tween animates the
 * content. Hard limits are applied after that, and looping lists then reuse their items according
 * to the distance travelled. limit and scrollRange, set by setContentSize, define the ends that
 * these steps share.
 */
#include "game/ui/widgets/ScrollController.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "game/core/shell/Clock.h"
#include "game/ui/widgets/TouchPointInfo.h"

#include <algorithm>
#include <cmath>

namespace {

// A finger must travel this far along a scroll axis before the content follows.
constexpr float kDragThreshold = 20.0f;
// A finger that has not moved for this long no longer pushes the content.
constexpr double kRestTime = 0.03;
// Movement past an end is slowed to this share.
constexpr float kOverscrollResistance = 0.1f;

// A function-local static is created on first use, so the source can be set at any point of
// start-up. It is shared by all controllers.
std::function<float()>& multiplierSource() {
    static std::function<float()> source;
    return source;
}

} // namespace

void ScrollController::setFrameMultiplierSource(std::function<float()> source) {
    multiplierSource() = std::move(source);
}

float ScrollController::frameMultiplier() {
    // Without a source the factor is 1, which leaves drag movement unscaled.
    return multiplierSource() ? multiplierSource()() : 1.0f;
}

std::shared_ptr<ScrollController> ScrollController::create(const std::shared_ptr<ScrollInfo>& info) {
    if (!info) return nullptr;
    auto controller = qm_node_allocator<ScrollController>::create();
    if (!controller) return nullptr;
    controller->initWithScrollInfo(info);
    return controller;
}

ScrollController::~ScrollController() {
    // The return animation calls back into this controller: it must not
    // outlive it on a content node that stays.
    if (content) content->stopActionByTag(kTweenTag);
    loopItems.clear();
}

void ScrollController::initWithScrollInfo(const std::shared_ptr<ScrollInfo>& info) {
    // The controller itself is hidden; it works on the separate content node handed over in info.
    setVisible(false);
    horizontal = info->horizontal;
    vertical = info->vertical;
    container = info->container;
    content = info->content;
    origin = info->origin;
    viewSize = info->viewSize;
    centerSmallContent = info->centerSmallContent;
    reverseVertical = info->reverseVertical;
    snapToPages = info->snapToPages;
    pageSize = info->pageSize;
    touchRect = info->touchRect;
    loopItemSpacing = info->loopItemSpacing;
    maxSpeed = 50;
    tweenDuration = 0.25f;
    settleSpeed = 1.0f;
    snapSpeed = 3.0f;
    friction = 0.95f;
    overscrollDamping = 0.5f;
    overscrollLimit = 100;
    releaseFactor = 0.5f;
    tweening = false;
    // This must follow the copies of origin, viewSize and centerSmallContent, because the limits
    // are computed from them.
    setContentSize(info->contentSize);
    scheduleUpdate();
}

void ScrollController::setContentSize(const gx::Size& size) {
    // limit is where the content rests at its near end and scrollRange how far it may travel from
    // there. Content 1000 wide in a view of 300 gets a range of 700, so with an origin of 0 its x
    // runs from 0 down to -700.
    limit = origin;
    scrollRange.x = size.width - viewSize.width;
    if (scrollRange.x < 0) {
        // Content smaller than the view cannot scroll. If centring is on, its resting place moves
        // by half the spare room: 200 in a view of 300 rests 50 to the right of the origin, and
        // vertically the shift is downwards.
        scrollRange.x = 0;
        if (centerSmallContent) limit.x = std::round(origin.x + (viewSize.width - size.width) * 0.5f);
    }
    scrollRange.y = size.height - viewSize.height;
    if (scrollRange.y < 0) {
        scrollRange.y = 0;
        if (centerSmallContent) limit.y = std::round(origin.y - (viewSize.height - size.height) * 0.5f);
    }
}

bool ScrollController::beyondFarX(float x) const {
    // Content moves left to show what lies further right, so the far end is the smaller x.
    return x < limit.x - scrollRange.x;
}
bool ScrollController::beyondNearX(float x) const {
    return x > limit.x;
}
float ScrollController::farEndY() const {
    // A reversed list shows more when its content moves down, so its far end
    // lies below the near one.
    return reverseVertical ? limit.y - scrollRange.y : limit.y + scrollRange.y;
}
bool ScrollController::beyondFarY(float y) const {
    return reverseVertical ? y < farEndY() : y > farEndY();
}
bool ScrollController::beyondNearY(float y) const {
    return reverseVertical ? y > limit.y : y < limit.y;
}

void ScrollController::setContentPositionClamped(const gx::Vec2& position) {
    if (!content) return;
    content->setPosition(position);
    // Leftover speed would let coast carry the content away from the new place in the next frame.
    speed = gx::Vec2::ZERO;
    // Only x is held to the scroll range here; y is used as given.
    float x = position.x;
    if (x > limit.x)
        x = limit.x;
    else if (x < limit.x - scrollRange.x)
        x = limit.x - scrollRange.x;
    content->setPositionX(x);
}

void ScrollController::scrollToEnd() {
    setContentPositionClamped(gx::Vec2(-scrollRange.x, 0));
}

void ScrollController::beginDragWithTouchPoint(const std::shared_ptr<TouchPointInfo>& touch) {
    activeTouch = touch;
    dragged = false;
    // Stopping the action also drops its closing callback, the one that resets tweening. The flag
    // is therefore cleared by hand, or coast would stay switched off after this touch.
    tweening = false;
    if (content) content->stopActionByTag(kTweenTag);
    speed = gx::Vec2::ZERO;
}

void ScrollController::endDrag() {
    if (!activeTouch) return;
    const gx::Vec2 movement = activeTouch->getRecentMovement(3);
    const gx::Vec2 pos = content ? content->getPosition() : gx::Vec2::ZERO;
    if (horizontal) {
        // The release speed is a share of the recent movement, in units per frame: a movement of
        // 120 gives 60, cut to 50, and past an end only 5 of it remains.
        speed.x = std::clamp(movement.x * releaseFactor, -maxSpeed, maxSpeed);
        if (beyondFarX(pos.x) || beyondNearX(pos.x)) speed.x *= kOverscrollResistance;
    }
    if (vertical) {
        speed.y = std::clamp(movement.y * releaseFactor, -maxSpeed, maxSpeed);
        if (beyondFarY(pos.y) || beyondNearY(pos.y)) speed.y *= kOverscrollResistance;
    }
    // Letting go of the touch hands the content to coast in the next update. dragged keeps its
    // value until the next touch begins.
    activeTouch.reset();
}

void ScrollController::tweenToPosition(const gx::Vec2& position) {
    // A held finger has priority, so requests to animate are dropped while a touch is active.
    if (activeTouch || !content) return;
    tweening = true;
    speed = gx::Vec2::ZERO;
    // The shared tag ensures that a new target replaces the running animation instead of competing
    // with it for the position.
    content->stopActionByTag(kTweenTag);
    auto* move = gx::EaseSineOut::create(gx::MoveTo::create(tweenDuration, position));
    auto* done = gx::CallFunc::create([this] { tweening = false; });
    auto* sequence = gx::Sequence::create(move, done, nullptr);
    sequence->setTag(kTweenTag);
    content->runAction(sequence);
}

void ScrollController::snapToPage() {
    // A page size of 0 has no pages to settle on.
    if (!vertical || !content || pageSize <= 0) return;
    // Rounds to the nearest page, halves away from zero: with a page size of 100, y 130 settles at
    // 100 and y 250 at 300.
    const float page = std::round(content->getPositionY() / pageSize);
    tweenToPosition(gx::Vec2(content->getPositionX(), page * pageSize));
}

void ScrollController::tweenToPage(int page) {
    if (!content) return;
    // The target is simply page times pageSize, and the horizontal axis wins if both are enabled.
    // As x falls towards the far end, page -2 with a size of 300 means x -600.
    if (horizontal)
        tweenToPosition(gx::Vec2(page * pageSize, content->getPositionY()));
    else
        tweenToPosition(gx::Vec2(content->getPositionX(), page * pageSize));
}

void ScrollController::setPage(int page) {
    if (!content) return;
    // Unlike tweenToPage this jumps at once, also during a touch, and ends any coasting.
    if (horizontal)
        setContentPositionClamped(gx::Vec2(page * pageSize, content->getPositionY()));
    else
        setContentPositionClamped(gx::Vec2(content->getPositionX(), page * pageSize));
}

void ScrollController::addLoopItem(gx::Node* item) {
    if (!item) return;
    // The pointer is stored without taking ownership. Items must be added in display order and
    // before startLooping, which fixes the first and last index from the list as it stands.
    loopItems.push_back(item);
}

void ScrollController::startLooping() {
    if (!loopItemCallback) {
        gx::logAt(gx::LogLevel::Warning, "ScrollController: looping needs an item callback; looping stays off");
        return;
    }
    if (content) content->setPosition(limit);
    speed = gx::Vec2::ZERO;
    // Matching the position just set keeps the first update from counting the jump to limit as
    // travel.
    lastContentX = limit.x;
    loopAccumulated = 0;
    firstLoopItem = 0;
    // The index is unsigned, so an empty list must not reach the subtraction.
    lastLoopItem = loopItems.empty() ? 0 : loopItems.size() - 1;
    int tag = -4;
    for (gx::Node* item : loopItems) {
        // Tags number the items consecutively from -4, so the fifth one gets 0. The tag is set
        // before the callback so that the callback can read it.
        item->setTag(tag++);
        loopItemCallback(item);
    }
    looping = true;
}

void ScrollController::update(float) {
    if (!content) return;
    // During a tween neither branch runs, since the action moves the content and coast would pull
    // against it.
    if (activeTouch)
        drag();
    else if (!tweening)
        coast();
    // Limits come before looping, so recycle counts only the distance the content really moved.
    applyHardLimits();
    if (looping) {
        // A travel of several spacings is worked off one step per frame, also
        // in the frames after the content has stopped.
        const float x = content->getPositionX();
        if (x != lastContentX || std::fabs(loopAccumulated) >= loopItemSpacing) {
            recycle(x - lastContentX);
            lastContentX = x;
        }
    }
}

void ScrollController::drag() {
    gx::Vec2 m = activeTouch->getRecentMovement(2);
    // The distance is measured from the start of the touch, and once either enabled axis passes
    // the threshold both follow. After 15 units nothing moves yet; after 25 the content follows
    // the recent movement only, so it does not jump by the 25.
    if (horizontal && std::fabs(activeTouch->currentPosition.x - activeTouch->startPosition.x) > kDragThreshold)
        dragged = true;
    if (vertical && std::fabs(activeTouch->currentPosition.y - activeTouch->startPosition.y) > kDragThreshold)
        dragged = true;
    if (!dragged) m = gx::Vec2::ZERO;
    // Without this a finger held still would keep pushing, because its last recorded movement
    // would be applied again every frame.
    if (getCurrentTime() > activeTouch->lastRecordTime + kRestTime) m = gx::Vec2::ZERO;
    const float factor = frameMultiplier();
    if (horizontal) {
        const float x = content->getPositionX();
        // scrollRange is never negative, so the content cannot be past both ends and the
        // resistance applies once at most.
        if (beyondFarX(x)) m.x *= kOverscrollResistance;
        if (beyondNearX(x)) m.x *= kOverscrollResistance;
        content->setPositionX(x + m.x * factor);
    }
    if (vertical) {
        const float y = content->getPositionY();
        if (beyondFarY(y)) m.y *= kOverscrollResistance;
        if (beyondNearY(y)) m.y *= kOverscrollResistance;
        content->setPositionY(y + m.y * factor);
    }
}

void ScrollController::coast() {
    content->setPosition(content->getPosition() + speed);
    if (horizontal) {
        const float x = content->getPositionX();
        if (beyondFarX(x)) {
            // Past the far end the speed is halved each frame until it is nearly gone, then the
            // content glides back. A speed of -8 becomes -4, -2, -1 and -0.5, and the last one
            // starts the return. A speed already pointing back starts it at once.
            speed.x *= overscrollDamping;
            if (speed.x > -settleSpeed) tweenToPosition(gx::Vec2(limit.x - scrollRange.x, content->getPositionY()));
        } else if (beyondNearX(x)) {
            speed.x *= overscrollDamping;
            if (speed.x < settleSpeed) tweenToPosition(gx::Vec2(limit.x, content->getPositionY()));
        } else {
            speed.x *= friction;
        }
        if (snapToPages && std::fabs(speed.x) < snapSpeed) snapToPage();
    }
    if (vertical) {
        const float y = content->getPositionY();
        if (beyondFarY(y)) {
            speed.y *= overscrollDamping;
            if (speed.y > -settleSpeed) tweenToPosition(gx::Vec2(content->getPositionX(), farEndY()));
        } else if (beyondNearY(y)) {
            speed.y *= overscrollDamping;
            if (speed.y < settleSpeed) tweenToPosition(gx::Vec2(content->getPositionX(), limit.y));
        } else {
            // Inside the range the speed loses 5 percent per frame: 50 drops to 47.5, then to
            // about 45.1, and falls below the page-snapping speed of 3 after 55 frames.
            speed.y *= friction;
            if (snapToPages && std::fabs(speed.y) < snapSpeed) snapToPage();
        }
    }
}

void ScrollController::applyHardLimits() {
    if (horizontal) {
        if (content->getPositionX() < limit.x - scrollRange.x - overscrollLimit) {
            // With limit 0, a range of 700 and an overscroll of 100, x stays within -800 and 100.
            // Clearing the speed lets coast see a stopped content and send it back to the end.
            content->setPositionX(limit.x - scrollRange.x - overscrollLimit);
            speed.x = 0;
        }
        if (content->getPositionX() > limit.x + overscrollLimit) {
            content->setPositionX(limit.x + overscrollLimit);
            speed.x = 0;
        }
    }
    // Which end lies higher depends on reverseVertical, hence the minimum and maximum. With limit
    // 0 and a range of 500, y runs from -100 to 600, or from -600 to 100 when reversed.
    if (vertical) {
        // The top and bottom of the allowed range, each widened by the overscroll.
        const float top = std::max(limit.y, farEndY()) + overscrollLimit;
        const float bottom = std::min(limit.y, farEndY()) - overscrollLimit;
        if (content->getPositionY() > top) {
            content->setPositionY(top);
            speed.y = 0;
        }
        if (content->getPositionY() < bottom) {
            content->setPositionY(bottom);
            speed.y = 0;
        }
    }
}

void ScrollController::recycle(float difference) {
    const std::size_t n = loopItems.size();
    loopAccumulated += difference;
    // An empty list would make the index steps below divide by zero, and without a positive
    // spacing there is no step to count.
    if (n == 0 || loopItemSpacing <= 0) return;
    auto next = [n](std::size_t i) { return (i + 1) % n; };
    // Adding n before subtracting keeps the unsigned index from wrapping below zero at item 0.
    auto prev = [n](std::size_t i) { return (i + n - 1) % n; };
    if (loopAccumulated <= -loopItemSpacing) {
        // The content moved left: the first two items go to the end.
        for (int i = 0; i < 2; ++i) {
            gx::Node* item = loopItems[firstLoopItem];
            // The list is used as a ring: items keep their slots and only tags and end indices
            // change. With six items tagged -4 to 1, items 0 and 1 become 2 and 3, the first index
            // moves to 2 and the last to 1.
            item->setTag(loopItems[prev(firstLoopItem)]->getTag() + 1);
            loopItemCallback(item);
            firstLoopItem = next(firstLoopItem);
        }
        lastLoopItem = next(next(lastLoopItem));
        // Only one spacing is taken off, so the remainder counts towards the next step: -130 with
        // a spacing of 100 leaves -30.
        loopAccumulated += loopItemSpacing;
    } else if (loopAccumulated >= loopItemSpacing) {
        // The content moved right: the last two items go to the front.
        for (int i = 0; i < 2; ++i) {
            gx::Node* item = loopItems[lastLoopItem];
            // The mirror case numbers downwards: from tags -4 to 1, item 5 becomes -5 and item 4
            // becomes -6, which leaves item 4 first and item 3 last.
            item->setTag(loopItems[next(lastLoopItem)]->getTag() - 1);
            loopItemCallback(item);
            lastLoopItem = prev(lastLoopItem);
        }
        firstLoopItem = prev(prev(firstLoopItem));
        loopAccumulated -= loopItemSpacing;
    }
}
