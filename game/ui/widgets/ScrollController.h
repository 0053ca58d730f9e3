#pragma once

// Makes one content node draggable inside a rectangular view: it follows a
// finger along one or both axes, coasts after release, lets the content run
// at most 100 points past either end and brings it back, can settle on whole
// pages and can recycle a fixed set of item nodes for a long list. An
// invisible node whose per-frame update moves the content; its owner adds it
// to the running scene so that the update runs. Speeds are points per frame.

#include "engine/math/Geometry.h"
#include "engine/scene/Node.h"
#include "game/core/shell/Allocators.h"

#include <functional>
#include <memory>
#include <vector>

class TouchPointInfo;

// The description of one controller, copied at creation.
struct ScrollInfo {
    static std::shared_ptr<ScrollInfo> create() { return std::make_shared<ScrollInfo>(); }

    bool horizontal = true;
    bool vertical = false;
    bool centerSmallContent = false;
    bool reverseVertical = false;
    bool snapToPages = false;
    float pageSize = 0;
    std::shared_ptr<gx::Node> container;
    std::shared_ptr<gx::Node> content;
    gx::Vec2 origin;
    gx::Size viewSize;
    gx::Size contentSize;
    // Where a touch starts a drag, in the owning popup frame's space.
    gx::Rect touchRect;
    float loopItemSpacing = 0;
};

class ScrollController : public QMBase<gx::Node> {
public:
    // Action tag of the return and snap animation on the content.
    static constexpr int kTweenTag = 876;

    // Null when the node cannot initialise or the info is missing.
    static std::shared_ptr<ScrollController> create(const std::shared_ptr<ScrollInfo>& info);
    ~ScrollController() override;

    // Movement that follows a finger is multiplied by the frame factor (1 at
    // 60 frames per second); the frame-time smoother installs its source here.
    static void setFrameMultiplierSource(std::function<float()> source);
    static float frameMultiplier();

    void initWithScrollInfo(const std::shared_ptr<ScrollInfo>& info);
    void setContentSize(const gx::Size& size) override;
    void setContentPositionClamped(const gx::Vec2& position);
    void scrollToEnd();
    bool isDragging() const { return activeTouch != nullptr; }
    void beginDragWithTouchPoint(const std::shared_ptr<TouchPointInfo>& touch);
    void endDrag();
    void tweenToPosition(const gx::Vec2& position);
    void snapToPage();
    void tweenToPage(int page);
    void setPage(int page);
    void disableScrolling() { disabled = true; }
    void enableScrolling() { disabled = false; }
    bool isDisabled() const { return disabled; }
    bool isTweening() const { return tweening; }
    bool isLooping() const { return looping; }
    bool wasDragged() const { return dragged; }

    void addLoopItem(gx::Node* item);
    // Needs loopItemCallback; without one looping stays off (and a warning is
    // logged), since recycling would have nobody to place the items.
    void startLooping();

    void update(float dt) override;

    const gx::Vec2& getSpeed() const { return speed; }
    const gx::Vec2& getScrollRange() const { return scrollRange; }
    const gx::Vec2& getLimit() const { return limit; }
    const gx::Rect& getTouchRect() const { return touchRect; }
    float getLoopAccumulated() const { return loopAccumulated; }
    const std::shared_ptr<gx::Node>& getContent() const { return content; }

    std::function<void(gx::Node*)> loopItemCallback;

protected:
    ScrollController() = default;

private:
    bool beyondFarX(float x) const;
    bool beyondNearX(float x) const;
    // The content's y at the far end of its vertical range.
    float farEndY() const;
    bool beyondFarY(float y) const;
    bool beyondNearY(float y) const;
    void drag();
    void coast();
    void applyHardLimits();
    void recycle(float difference);

    std::shared_ptr<TouchPointInfo> activeTouch;
    gx::Vec2 speed;
    gx::Vec2 scrollRange;
    bool reverseVertical = false;
    bool centerSmallContent = false;
    bool horizontal = false;
    bool vertical = false;
    std::shared_ptr<gx::Node> container;
    std::shared_ptr<gx::Node> content;
    gx::Vec2 origin;
    gx::Vec2 limit;
    gx::Size viewSize;
    bool tweening = false;
    float maxSpeed = 0;
    float tweenDuration = 0;
    float settleSpeed = 0;
    float snapSpeed = 0;
    float friction = 0;
    float overscrollDamping = 0;
    float overscrollLimit = 0;
    bool dragged = false;
    bool snapToPages = false;
    float pageSize = 0;
    float releaseFactor = 0;
    gx::Rect touchRect;
    bool disabled = false;
    bool looping = false;
    // The recycled items in the order added; a circle through the indices.
    std::vector<gx::Node*> loopItems;
    std::size_t firstLoopItem = 0;
    std::size_t lastLoopItem = 0;
    float loopItemSpacing = 0;
    float loopAccumulated = 0;
    float lastContentX = 0;
};
