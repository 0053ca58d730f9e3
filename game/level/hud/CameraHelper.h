#pragma once

// The camera of a level: an invisible node whose position and scale the
// gameplay scene copies onto the layer that holds the world. Each frame the
// scene writes the point to look at (negated, in layer position terms); the
// node eases toward it, keeps inside the level's bounds for the current zoom
// and answers which part of the world is on screen. Zoom is the node's scale
// and may be animated by a tween on the key "scale".

#include "engine/actions/ActionTween.h"
#include "engine/math/Geometry.h"
#include "engine/scene/Node.h"
#include "game/core/shell/Allocators.h"

#include <memory>
#include <string>

class CameraHelper : public QMBase<gx::Node>, public gx::ActionTweenDelegate {
public:
    static std::shared_ptr<CameraHelper> create();
    bool init() override;
    void update(float dt) override;
    // "scale": the node's scale; other keys are ignored.
    void updateTweenAction(float value, const std::string& key) override;

    // The part of the world on screen: (-x / s, -y / s, W / s, H / s).
    gx::Rect visibleWorldRect() const;

    // Written by the scene: the level's corners negated (low: upper right,
    // high: lower left), the look point and the base zoom.
    void setLimits(const gx::Vec2& low, const gx::Vec2& high) {
        _limitLow = low;
        _limitHigh = high;
        _lastScale = 0; // the limits follow on the next update
    }
    void setLookPoint(const gx::Vec2& point) { _lookPoint = point; }
    // Written by the scene while the camera follows the player: the player's
    // box in world points. The camera keeps it on the screen, a few points
    // from the edges, even where that shows more than the level's bounds
    // (the level's walls stand a little beyond them).
    void setKeepInView(const gx::Rect& box) {
        _keepInView = box;
        _hasKeepInView = true;
    }
    void clearKeepInView() { _hasKeepInView = false; }
    void setTarget(const gx::Vec2& target) { _target = target; }
    void setBaseScale(float scale) { _baseScale = scale; }
    float getBaseScale() const { return _baseScale; }
    gx::Vec2 getOffset() const { return _offset; }

private:
    gx::Vec2 _offset;
    float _lastScale = 0;
    gx::Vec2 _limitLow;
    gx::Vec2 _limitHigh;
    gx::Vec2 _lookPoint;
    float _baseScale = 1.0f;
    gx::Vec2 _target;
    float _positionRate = 0.1f;
    float _offsetRate = 0.05f;
    float _maxX = 0, _minX = 0, _minY = 0, _maxY = 0;
    gx::Vec2 _screenCentre;
    gx::Rect _keepInView;
    bool _hasKeepInView = false;
};
