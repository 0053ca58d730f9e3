#include "game/level/hud/CameraHelper.h"
#include "engine/scene/Director.h"
#include "game/core/shell/FPSManager.h"

#include <algorithm>
#include <cmath>

namespace {

// Points kept between the followed box (the body, without the arms and
// the gun that reach beyond it) and the screen's edges.
constexpr float kKeepInViewMargin = 40.0f;

} // namespace

std::shared_ptr<CameraHelper> CameraHelper::create() {
    return qm_node_allocator<CameraHelper>::create();
}

bool CameraHelper::init() {
    if (!QMBase<gx::Node>::init()) return false;
    _baseScale = 1.0f;
    _positionRate = 0.1f;
    _offsetRate = 0.05f;
    scheduleUpdate();
    return true;
}

void CameraHelper::update(float) {
    const gx::Size screen = gx::Director::getInstance()->getWinSize();
    const float s = getScale();
    if (s != _lastScale) {
        _minY = _limitLow.y * s + screen.height;
        _maxY = _limitHigh.y * s;
        _maxX = _limitHigh.x * s;
        _minX = _limitLow.x * s + screen.width;
        _screenCentre = gx::Vec2(screen.width / 2, screen.height / 2);
    }
    const float m = FPSManager::getInstance()->getFrameMultiplier();
    // The rates are per frame of 1/60 s: a longer frame eases further.
    const float a = std::pow(_positionRate, 1.0f / m);
    const float b = 0.5f * std::pow(_offsetRate, 1.0f / m) + 0.5f * _offsetRate;
    _lastScale = s;
    _offset.x += b * (_target.x - _offset.x);
    _offset.y += b * (_target.y - _offset.y);

    // The limits keep the screen inside the level's bounds; the followed
    // box widens them just as far as it needs to stay on the screen.
    float minX = _minX, maxX = _maxX, minY = _minY, maxY = _maxY;
    // The box stays on the screen while the position is at least boxLeft
    // (its left side short of the screen's left edge) and at most boxRight,
    // at least boxBottom and at most boxTop.
    float boxLeft = 0, boxRight = 0, boxBottom = 0, boxTop = 0;
    if (_hasKeepInView) {
        boxLeft = -(_keepInView.getMinX() - kKeepInViewMargin) * s;
        boxRight = screen.width - (_keepInView.getMaxX() + kKeepInViewMargin) * s;
        boxBottom = -(_keepInView.getMinY() - kKeepInViewMargin) * s;
        boxTop = screen.height - (_keepInView.getMaxY() + kKeepInViewMargin) * s;
        maxX = std::max(maxX, boxLeft);
        minX = std::min(minX, boxRight);
        maxY = std::max(maxY, boxBottom);
        minY = std::min(minY, boxTop);
    }

    gx::Vec2 p(_offset.x + _lookPoint.x, _offset.y + _lookPoint.y);
    p.y = std::min(std::max(p.y, minY), maxY);
    p.x = std::max(std::min(p.x, maxX), minX);

    const gx::Vec2 c = getPosition();
    const float k = 0.5f * a + 0.5f * _positionRate;
    gx::Vec2 next(c.x + k * (p.x - c.x), c.y + 0.5f * k * (p.y - c.y));
    // A level narrower than the screen leaves x at its lower limit.
    if (next.y < minY) next.y = minY;
    if (next.y > maxY) next.y = maxY;
    if (next.x > maxX) next.x = maxX;
    if (next.x < minX) next.x = minX;
    if (_hasKeepInView) {
        // The easing lags behind a moving box: the box is kept on the
        // screen at once.
        next.x = std::min(std::max(next.x, boxLeft), boxRight);
        next.y = std::min(std::max(next.y, boxBottom), boxTop);
    }
    setPosition(next);
}

void CameraHelper::updateTweenAction(float value, const std::string& key) {
    if (key == "scale") setScale(value);
}

gx::Rect CameraHelper::visibleWorldRect() const {
    const gx::Size screen = gx::Director::getInstance()->getWinSize();
    const gx::Vec2 position = getPosition();
    const float s = getScale();
    return gx::Rect(-position.x / s, -position.y / s, screen.width / s, screen.height / s);
}
