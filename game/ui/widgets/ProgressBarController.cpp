/*
 * Draws a horizontal bar from a left end, a stretched slice and a right end, with its fill kept as
 * a ratio from 0 to 1 of the full width. Setting the ratio directly and tweening it both end in
 * setBarWidth, which does all the geometry. During a tween the action writes its value into a
 * separate field, which the frame update clamps and draws. A final callback then lands the bar
 * exactly on its target.
 */
#include "game/ui/widgets/ProgressBarController.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"

#include <algorithm>
#include <cmath>

std::shared_ptr<ProgressBarController> ProgressBarController::create(const std::shared_ptr<ProgressBarInfo>& info) {
    auto controller = qm_node_allocator<ProgressBarController>::create();
    if (controller && info) controller->initWithInfo(*info);
    return controller;
}

void ProgressBarController::initWithInfo(const ProgressBarInfo& info) {
    _endWidth = info.endWidth;
    _sliceWidth = info.sliceWidth;
    _barWidth = info.barWidth;
    _sliceSprite = info.sliceSprite;
    _leftEndSprite = info.leftEndSprite;
    _rightEndSprite = info.rightEndSprite;
    scheduleUpdate();
    // The bar starts hidden and nothing in this class shows it; the owner does so.
    setVisible(false);
}

void ProgressBarController::updateTweenAction(float value, const std::string& key) {
    // ActionTween reports by key, so this string must match the one given in
    // tweenBarToWidthWithRatio, or the bar stands still until the final jump.
    if (key == "_currentTweenWidthRatio") _currentTweenWidthRatio = value;
}

void ProgressBarController::update(float) {
    if (!_isTweening || !_tweenStarted) return;
    _currentWidthRatio = std::clamp(_currentTweenWidthRatio, 0.0f, 1.0f);
    setBarWidth(_barWidth * _currentWidthRatio);
}

void ProgressBarController::setBarWidthRatio(float ratio) {
    // A running tween is ended first, since it would otherwise overwrite the new ratio on the next
    // frame.
    stopTween();
    _currentWidthRatio = std::clamp(ratio, 0.0f, 1.0f);
    setBarWidth(_barWidth * _currentWidthRatio);
}

void ProgressBarController::tweenBarToWidthWithRatio(float ratio, float duration, float delay) {
    _isTweening = true;
    _tweenStarted = true;
    _tweenDuration = duration;
    // The tween starts from the ratio now shown. The tween field is reset too, because update()
    // already draws from it during the delay.
    _tweenStartRatio = _currentTweenWidthRatio = _currentWidthRatio;
    _tweenTargetRatio = ratio;
    // The old sequence is dropped where it stands, without jumping to its target. Left running,
    // its callback would end the new tween early.
    stopActionByTag(kTweenTag);
    auto* sequence =
        gx::Sequence::create(gx::DelayTime::create(delay),
                             gx::EaseSineInOut::create(gx::ActionTween::create(duration, "_currentTweenWidthRatio",
                                                                               _tweenStartRatio, _tweenTargetRatio)),
                             gx::CallFunc::create([this] { finishTween(); }), nullptr);
    sequence->setTag(kTweenTag);
    runAction(sequence);
}

void ProgressBarController::finishTween() {
    _isTweening = false;
    _currentWidthRatio = std::clamp(_tweenTargetRatio, 0.0f, 1.0f);
    setBarWidth(_barWidth * _currentWidthRatio);
}

void ProgressBarController::stopTween() {
    // Stopping a tween completes it: the bar jumps to the target before the action is removed.
    if (_isTweening) finishTween();
    stopActionByTag(kTweenTag);
}

void ProgressBarController::setBarWidth(float width) {
    const float E = _endWidth;
    const float S = _sliceWidth;
    const float W = _barWidth;
    // Widths are whole units within the bar. In the examples below W is 100, E is 10 and S is 5.
    const float w = std::clamp(std::round(width), 0.0f, std::max(W, 0.0f));
    // A bar described with an end or slice width of 0 (a frame that did not
    // load) draws those pieces at scale 0 instead of dividing by zero.
    if (_sliceSprite) {
        float scale = 0;
        if (!(S > 0))
            scale = 0;
        else if (w < E)
            scale = 0;
        else if (w >= W - E)
            scale = (W - 2 * E) / S;
        else
            scale = (w - E) / S;
        // The slice starts after the left end. At w = 60 its scale is (60 - 10) / 5 = 10; from w =
        // 90 it stays at 80 / 5 = 16, leaving room for the right end.
        _sliceSprite->setScaleX(scale);
        _sliceSprite->setPositionX(E - W / 2);
    }
    if (_rightEndSprite) {
        // The negative scale mirrors the sprite. It grows over the last E units: 0 at w = 90, -0.5
        // at 95, -1 at 100.
        _rightEndSprite->setScaleX(w >= W - E && E > 0 ? -(1 - (W - w) / E) : 0.0f);
        _rightEndSprite->setPositionX(w - W / 2);
    }
    if (_leftEndSprite) {
        if (!(E > 0)) {
            _leftEndSprite->setScaleX(0);
            _leftEndSprite->setScaleY(0);
        } else if (w <= 0) {
            _leftEndSprite->setScaleX(0);
            _leftEndSprite->setScaleY(0.8f);
        } else if (w <= E) {
            _leftEndSprite->setScaleX(w / E);
            // The left end grows in height as well as width: at w = 5 it is half as wide and 0.9
            // as high.
            _leftEndSprite->setScaleY(0.8f + 0.2f * w / E);
        } else {
            _leftEndSprite->setScaleX(1);
            _leftEndSprite->setScaleY(1);
        }
        _leftEndSprite->setPositionX(-W / 2);
    }
}
