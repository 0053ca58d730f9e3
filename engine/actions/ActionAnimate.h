#pragma once

#include "engine/base/RefPtr.h"

#include <vector>

#include "engine/scene/Action.h"
#include "engine/base/Value.h"

namespace gx {

class Animation;
class EventCustom;
class Node;
class SpriteFrame;

// Plays a frame animation on a sprite: each frame is shown when its share of
// the loop's time has passed, the loops repeat, the frame shown before the
// start can come back at the end, and frames with user information announce
// themselves with the "GXAnimationFrameDisplayedNotification" custom event.
class Animate : public ActionInterval {
public:
    // The event's user data: the sprite whose frame changed and the shown
    // frame's user information.
    struct AnimationFrameDisplayedNotificationInfo {
        Node* target = nullptr;
        const ValueMap* userInfo = nullptr;
    };
    static const char* const ANIMATION_FRAME_DISPLAYED_NOTIFICATION;

    [[nodiscard]] static Animate* create(Animation* animation);

    ~Animate() override;

    [[nodiscard]] bool initWithAnimation(Animation* animation);

    Animation* getAnimation() const { return _animation; }
    void setAnimation(Animation* animation);
    int getCurrentFrameIndex() const { return _currentFrameIndex; }
    const std::vector<float>& getSplitTimes() const { return _splitTimes; }

    Animate* clone() const override;
    Animate* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

protected:
    Animate() = default;

    std::vector<float> _splitTimes;
    int _nextFrame = 0;
    RefPtr<SpriteFrame> _origFrame;
    int _currentFrameIndex = 0;
    unsigned int _executedLoops = 0;
    RefPtr<Animation> _animation;
    RefPtr<EventCustom> _frameDisplayedEvent;
    AnimationFrameDisplayedNotificationInfo _frameDisplayedEventInfo;
};

} // namespace gx
