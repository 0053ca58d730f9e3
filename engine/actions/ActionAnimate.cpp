/*
 * Plays a list of timed frames on a sprite by swapping its sprite frame as the action's progress
 * moves from 0 to 1. initWithAnimation turns the frames' delays into start times, each a fraction
 * of one loop, and update compares the current progress with them. A cursor, _nextFrame, carries
 * over between updates so that a frame is not set again within a loop. startWithTarget resets this
 * state and may save the sprite's frame, which stop then puts back.
 */
#include "engine/actions/ActionAnimate.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/scene/Director.h"
#include "engine/base/EventCustom.h"
#include "engine/scene/events/EventDispatcher.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"

namespace gx {

const char* const Animate::ANIMATION_FRAME_DISPLAYED_NOTIFICATION = "GXAnimationFrameDisplayedNotification";

Animate* Animate::create(Animation* animation) {
    auto* animate = new (std::nothrow) Animate();
    return autoreleasedOrNull(animate, animate && animate->initWithAnimation(animation));
}

Animate::~Animate() = default;

bool Animate::initWithAnimation(Animation* animation) {
    // Nothing to play: refuse rather than read through a null animation.
    if (!animation) return false;
    const float singleDuration = animation->getDuration();
    // The action's duration covers all loops, whereas the split times below refer to a single one.
    if (!ActionInterval::initWithDuration(singleDuration * animation->getLoops())) return false;

    _nextFrame = 0;
    setAnimation(animation);
    _origFrame.reset();
    _executedLoops = 0;

    const auto& frames = animation->getFrames();
    _splitTimes.assign(frames.size(), 0.0f);
    float accumUnitsOfTime = 0;
    const float newUnitOfTimeValue = singleDuration / animation->getTotalDelayUnits();
    // Each entry is the share of the loop that has passed before the frame starts. Delay units of
    // 1, 2 and 1 in a 2 second loop give 0.5 seconds per unit and split times 0, 0.25 and 0.75.
    for (size_t i = 0; i < frames.size(); ++i) {
        const float value = (accumUnitsOfTime * newUnitOfTimeValue) / singleDuration;
        // A zero-length loop divides 0 by 0; every frame then starts at once.
        _splitTimes[i] = std::isfinite(value) ? value : 0.0f;
        accumUnitsOfTime += frames[i]->getDelayUnits();
    }
    return true;
}

// Swaps only the animation; the duration and split times stay as initWithAnimation computed them.
void Animate::setAnimation(Animation* animation) {
    _animation = animation;
}

Animate* Animate::clone() const {
    return Animate::create(_animation ? _animation->clone() : nullptr);
}

Animate* Animate::reverse() const {
    if (!_animation) return nullptr;
    const auto& frames = _animation->getFrames();
    std::vector<AnimationFrame*> reversed;
    reversed.reserve(frames.size());
    for (auto it = frames.rbegin(); it != frames.rend(); ++it) {
        if (!*it) break;
        // Cloned so that the reversed animation does not share frame objects with this one.
        AnimationFrame* copy = (*it)->clone();
        if (!copy) break;
        reversed.push_back(copy);
    }
    Animation* animation =
        Animation::createWithAnimationFrames(reversed, _animation->getDelayPerUnit(), _animation->getLoops());
    if (!animation) return nullptr;
    animation->setRestoreOriginalFrame(_animation->getRestoreOriginalFrame());
    return Animate::create(animation);
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _origFrame.reset();
    auto* sprite = dynamic_cast<Sprite*>(target);
    // Has to be read before the first update replaces the sprite's frame.
    if (_animation && _animation->getRestoreOriginalFrame() && sprite) _origFrame = sprite->getSpriteFrame();
    _nextFrame = 0;
    _executedLoops = 0;
}

void Animate::stop() {
    auto* sprite = dynamic_cast<Sprite*>(_target);
    if (_animation && _animation->getRestoreOriginalFrame() && sprite && _origFrame) sprite->setSpriteFrame(_origFrame);
    ActionInterval::stop();
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(_target);
    if (!_animation || !sprite) return;

    if (t < 1.0f) {
        // With 3 loops, t = 0.5 becomes 1.5: one loop done and 0.5 into the next. A t of 1 skips
        // this block, since its fraction would wrap to 0 and the last loop's remaining frames
        // would not be shown.
        t *= _animation->getLoops();
        const auto loopNumber = static_cast<unsigned int>(t);
        if (loopNumber > _executedLoops) {
            _nextFrame = 0;
            ++_executedLoops;
        }
        t = std::fmod(t, 1.0f);
    }

    const auto& frames = _animation->getFrames();
    // Taking the smaller size keeps both lookups in range if setAnimation brought in a different
    // number of frames.
    const int numberOfFrames = static_cast<int>(std::min(frames.size(), _splitTimes.size()));
    // A long step can pass several split times, so each due frame is set in turn and its
    // notification is still sent.
    for (int i = _nextFrame; i < numberOfFrames; ++i) {
        if (_splitTimes[i] > t) break;
        AnimationFrame* frame = frames[i];
        _currentFrameIndex = i;
        sprite->setSpriteFrame(frame->getSpriteFrame());

        const ValueMap& userInfo = frame->getUserInfo();
        if (!userInfo.empty()) {
            // Created on first need, then reused for later notifications.
            if (!_frameDisplayedEvent)
                _frameDisplayedEvent =
                    RefPtr<EventCustom>::adopt(new (std::nothrow) EventCustom(ANIMATION_FRAME_DISPLAYED_NOTIFICATION));
            if (_frameDisplayedEvent) {
                _frameDisplayedEventInfo.target = _target;
                // Points into the frame's own map rather than at a copy, so it is valid only while
                // that frame exists.
                _frameDisplayedEventInfo.userInfo = &userInfo;
                _frameDisplayedEvent->setUserData(&_frameDisplayedEventInfo);
                Director::getInstance()->getEventDispatcher()->dispatchEvent(_frameDisplayedEvent);
            }
        }
        _nextFrame = i + 1;
    }
}

} // namespace gx
