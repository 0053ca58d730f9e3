#include "engine/scene/Animation.h"

#include <new>

#include "engine/scene/SpriteFrame.h"

namespace gx {

AnimationFrame* AnimationFrame::create(SpriteFrame* spriteFrame, float delayUnits, const ValueMap& userInfo) {
    auto* frame = new (std::nothrow) AnimationFrame();
    if (frame && frame->initWithSpriteFrame(spriteFrame, delayUnits, userInfo)) {
        frame->autorelease();
        return frame;
    }
    delete frame;
    return nullptr;
}

AnimationFrame::~AnimationFrame() {
    safeRelease(_spriteFrame);
}

bool AnimationFrame::initWithSpriteFrame(SpriteFrame* spriteFrame, float delayUnits, const ValueMap& userInfo) {
    setSpriteFrame(spriteFrame);
    _delayUnits = delayUnits;
    if (&userInfo != &_userInfo) _userInfo = userInfo;
    return true;
}

void AnimationFrame::setSpriteFrame(SpriteFrame* frame) {
    safeAssign(_spriteFrame, frame);
}

AnimationFrame* AnimationFrame::clone() const {
    auto* copy = new (std::nothrow) AnimationFrame();
    if (!copy) return nullptr;
    copy->initWithSpriteFrame(_spriteFrame ? _spriteFrame->clone() : nullptr, _delayUnits, _userInfo);
    copy->autorelease();
    return copy;
}

Animation* Animation::create() {
    auto* animation = new (std::nothrow) Animation();
    if (animation && animation->init()) {
        animation->autorelease();
        return animation;
    }
    delete animation;
    return nullptr;
}

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned int loops) {
    auto* animation = new (std::nothrow) Animation();
    if (animation && animation->initWithSpriteFrames(frames, delayPerUnit, loops)) {
        animation->autorelease();
        return animation;
    }
    delete animation;
    return nullptr;
}

Animation* Animation::createWithAnimationFrames(const std::vector<AnimationFrame*>& frames, float delayPerUnit,
                                                unsigned int loops) {
    auto* animation = new (std::nothrow) Animation();
    if (animation && animation->initWithAnimationFrames(frames, delayPerUnit, loops)) {
        animation->autorelease();
        return animation;
    }
    delete animation;
    return nullptr;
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
        AnimationFrame* frame = AnimationFrame::create(spriteFrame, 1.0f, ValueMap());
        if (!frame) continue;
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
    for (AnimationFrame* frame : _frames) _totalDelayUnits += frame->getDelayUnits();
    return true;
}

void Animation::setFrames(const std::vector<AnimationFrame*>& frames) {
    // Retain first: the new list may share frames with the old one.
    std::vector<AnimationFrame*> kept;
    kept.reserve(frames.size());
    for (AnimationFrame* frame : frames) {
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
    if (!copy) return nullptr;
    copy->initWithAnimationFrames(_frames, _delayPerUnit, _loops);
    copy->setRestoreOriginalFrame(_restoreOriginalFrame);
    copy->autorelease();
    return copy;
}

} // namespace gx
