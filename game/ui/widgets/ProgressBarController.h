#pragma once

// Sets a three-piece horizontal bar (left end, stretched middle slice,
// mirrored right end) to a fill width and tweens it from one ratio to another.
// The sprites belong to the widget that describes them in a ProgressBarInfo;
// the controller only scales and places them, centred on their parent origin.

#include "engine/actions/ActionTween.h"
#include "game/core/shell/Allocators.h"

#include <memory>
#include <string>

struct ProgressBarInfo {
    float endWidth = 0;
    float sliceWidth = 0;
    float barWidth = 0;
    std::shared_ptr<gx::Node> sliceSprite;
    std::shared_ptr<gx::Node> leftEndSprite;
    std::shared_ptr<gx::Node> rightEndSprite;
};

class ProgressBarController : public QMBase<gx::Node>, public gx::ActionTweenDelegate {
public:
    static std::shared_ptr<ProgressBarController> create(const std::shared_ptr<ProgressBarInfo>& info);

    void updateTweenAction(float value, const std::string& key) override;
    void update(float dt) override;

    void initWithInfo(const ProgressBarInfo& info);
    // Ends a running tween and shows the ratio (held to 0..1) at once.
    void setBarWidthRatio(float ratio);
    void tweenBarToWidthWithRatio(float ratio, float duration, float delay = 0);
    void stopTween();
    void setBarWidth(float width);

    float getCurrentWidthRatio() const { return _currentWidthRatio; }
    bool isTweening() const { return _isTweening; }

    static constexpr int kTweenTag = 111;

private:
    void finishTween();

    float _endWidth = 0;
    float _sliceWidth = 0;
    float _barWidth = 0;
    std::shared_ptr<gx::Node> _sliceSprite;
    std::shared_ptr<gx::Node> _leftEndSprite;
    std::shared_ptr<gx::Node> _rightEndSprite;
    bool _isTweening = false;
    bool _tweenStarted = false;
    float _tweenDuration = 0;
    float _currentTweenWidthRatio = 0;
    float _tweenStartRatio = 0;
    float _tweenTargetRatio = 0;
    float _currentWidthRatio = 0;
};
