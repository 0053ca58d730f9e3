/*
 * Builds frame animations from counted objects: an Animation holds references to its
 * AnimationFrame objects, and each of those holds a sprite frame, a length in delay units and user
 * data. Plain sprite frames are wrapped in new entries of one unit each, while given animation
 * frames are shared, not copied. The init methods and addSpriteFrame add up _totalDelayUnits as
 * frames come in, and getDuration multiplies that sum by the seconds per unit.
 */
#include "engine/scene/Animation.h"

#include <new>

#include "engine/scene/SpriteFrame.h"

namespace gx {

AnimationFrame* AnimationFrame::create(SpriteFrame* spriteFrame, float delayUnits, const ValueMap& userInfo) {
    auto* frame = new (std::nothrow) AnimationFrame();
    return autoreleasedOrNull(frame, frame && frame->initWithSpriteFrame(spriteFrame, delayUnits, userInfo));
}

AnimationFrame::~AnimationFrame() = default;

bool AnimationFrame::initWithSpriteFrame(SpriteFrame* spriteFrame, float delayUnits, const ValueMap& userInfo) {
    setSpriteFrame(spriteFrame);
    _delayUnits = delayUnits;
    // getUserInfo hands out a reference to this very map, so a caller may pass it back in; copying
    // it onto itself is skipped.
    if (&userInfo != &_userInfo) _userInfo = userInfo;
    return true;
}

void AnimationFrame::setSpriteFrame(SpriteFrame* frame) {
    _spriteFrame = frame;
}

AnimationFrame* AnimationFrame::clone() const {
    auto* copy = new (std::nothrow) AnimationFrame();
    // A frame without a sprite frame gives a copy without one.
    return autoreleasedOrNull(copy, copy && copy->initWithSpriteFrame(_spriteFrame ? _spriteFrame->clone() : nullptr,
                                                                      _delayUnits, _userInfo));
}

Animation* Animation::create() {
    auto* animation = new (std::nothrow) Animation();
    return autoreleasedOrNull(animation, animation && animation->init());
}

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned int loops) {
    auto* animation = new (std::nothrow) Animation();
    return autoreleasedOrNull(animation, animation && animation->initWithSpriteFrames(frames, delayPerUnit, loops));
}

Animation* Animation::createWithAnimationFrames(const std::vector<AnimationFrame*>& frames, float delayPerUnit,
                                                unsigned int loops) {
    auto* animation = new (std::nothrow) Animation();
    return autoreleasedOrNull(animation, animation && animation->initWithAnimationFrames(frames, delayPerUnit, loops));
}

Animation::~Animation() {
    for (AnimationFrame* frame : _frames) frame->release();
}

bool Animation::init() {
    return initWithSpriteFrames({}, 0.0f, 1);
}

bool Animation::initWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned int loops) {
    _delayPerUnit = delayPerUnit;
    _loops = loops;
    for (SpriteFrame* spriteFrame : frames) {
        // An entry that cannot be created is skipped and adds no unit. Eight sprite frames at 0.1
        // s per unit make 8 units, so one loop lasts 0.8 s.
        AnimationFrame* frame = AnimationFrame::create(spriteFrame, 1.0f, ValueMap());
        if (!frame) continue;
        // The new frame is autoreleased, so the list needs a reference of its own, which the
        // destructor gives back.
        frame->retain();
        _frames.push_back(frame);
        _totalDelayUnits += 1.0f;
    }
    return true;
}

bool Animation::initWithAnimationFrames(const std::vector<AnimationFrame*>& frames, float delayPerUnit,
                                        unsigned int loops) {
    _delayPerUnit = delayPerUnit;
    _loops = loops;
    setFrames(frames);
    // Sums the stored list and not the argument, because setFrames has dropped the null entries.
    // Units of 1, 2 and 0.5 make 3.5, which at 0.2 s per unit is 0.7 s.
    for (AnimationFrame* frame : _frames) _totalDelayUnits += frame->getDelayUnits();
    return true;
}

void Animation::setFrames(const std::vector<AnimationFrame*>& frames) {
    // Retain first: the new list may share frames with the old one.
    std::vector<AnimationFrame*> kept;
    kept.reserve(frames.size());
    for (AnimationFrame* frame : frames) {
        // Null entries are left out, so the other loops over _frames can use each pointer
        // unchecked.
        if (!frame) continue;
        frame->retain();
        kept.push_back(frame);
    }
    for (AnimationFrame* frame : _frames) frame->release();
    _frames = std::move(kept);
}

void Animation::addSpriteFrame(SpriteFrame* spriteFrame) {
    AnimationFrame* frame = AnimationFrame::create(spriteFrame, 1.0f, ValueMap());
    if (!frame) return;
    frame->retain();
    _frames.push_back(frame);
    _totalDelayUnits += 1.0f;
}

Animation* Animation::clone() const {
    auto* copy = new (std::nothrow) Animation();
    if (!autoreleasedOrNull(copy, copy && copy->initWithAnimationFrames(_frames, _delayPerUnit, _loops)))
        return nullptr;
    // The init method has no parameter for this flag, so it is copied separately.
    copy->setRestoreOriginalFrame(_restoreOriginalFrame);
    return copy;
}

} // namespace gx
