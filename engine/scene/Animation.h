#pragma once

#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Value.h"
#include "engine/scene/Clonable.h"

namespace gx {

class SpriteFrame;

// One entry of a frame animation: a sprite frame shown for a number of
// delay units, with free user data (a non-empty map is announced when the
// frame is shown).
class AnimationFrame : public Ref, public Clonable {
public:
    [[nodiscard]] static AnimationFrame* create(SpriteFrame* spriteFrame, float delayUnits, const ValueMap& userInfo);

    ~AnimationFrame() override;

    [[nodiscard]] bool initWithSpriteFrame(SpriteFrame* spriteFrame, float delayUnits, const ValueMap& userInfo);

    SpriteFrame* getSpriteFrame() const { return _spriteFrame; }
    void setSpriteFrame(SpriteFrame* frame);
    float getDelayUnits() const { return _delayUnits; }
    void setDelayUnits(float delayUnits) { _delayUnits = delayUnits; }
    const ValueMap& getUserInfo() const { return _userInfo; }
    ValueMap& getUserInfo() { return _userInfo; }
    void setUserInfo(const ValueMap& userInfo) { _userInfo = userInfo; }

    // A copy with a clone of the sprite frame.
    AnimationFrame* clone() const override;

protected:
    AnimationFrame() = default;

    RefPtr<SpriteFrame> _spriteFrame;
    float _delayUnits = 0.0f;
    ValueMap _userInfo;
};

// An ordered list of animation frames, the length of one delay unit in
// seconds, a loop count and whether the sprite gets its previous frame back
// at the end. Played by the Animate action.
class Animation : public Ref, public Clonable {
public:
    // Empty: delay 0, one loop.
    [[nodiscard]] static Animation* create();
    // One delay unit per frame.
    [[nodiscard]] static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames,
                                                           float delayPerUnit = 0.0f, unsigned int loops = 1);
    [[nodiscard]] static Animation* createWithAnimationFrames(const std::vector<AnimationFrame*>& frames,
                                                              float delayPerUnit, unsigned int loops);

    ~Animation() override;

    [[nodiscard]] bool init();
    [[nodiscard]] bool initWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit = 0.0f,
                                            unsigned int loops = 1);
    [[nodiscard]] bool initWithAnimationFrames(const std::vector<AnimationFrame*>& frames, float delayPerUnit,
                                               unsigned int loops);

    void addSpriteFrame(SpriteFrame* frame);

    float getTotalDelayUnits() const { return _totalDelayUnits; }
    float getDelayPerUnit() const { return _delayPerUnit; }
    void setDelayPerUnit(float delayPerUnit) { _delayPerUnit = delayPerUnit; }
    // Seconds of one loop: total delay units times the delay per unit.
    float getDuration() const { return _totalDelayUnits * _delayPerUnit; }
    const std::vector<AnimationFrame*>& getFrames() const { return _frames; }
    // The frames are shared with the caller's list (retained here).
    void setFrames(const std::vector<AnimationFrame*>& frames);
    bool getRestoreOriginalFrame() const { return _restoreOriginalFrame; }
    void setRestoreOriginalFrame(bool restore) { _restoreOriginalFrame = restore; }
    unsigned int getLoops() const { return _loops; }
    void setLoops(unsigned int loops) { _loops = loops; }

    // Shares the frame objects.
    Animation* clone() const override;

protected:
    Animation() = default;

    float _totalDelayUnits = 0.0f;
    float _delayPerUnit = 0.0f;
    std::vector<AnimationFrame*> _frames;
    bool _restoreOriginalFrame = false;
    unsigned int _loops = 1;
};

} // namespace gx
