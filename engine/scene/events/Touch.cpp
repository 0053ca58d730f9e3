/*
 * Shifts a contact's current point into the previous one on each update, and converts the stored
 * view points through the director only when a GL location is asked for.
 */
#include "engine/scene/events/Touch.h"

#include "engine/scene/Director.h"

namespace gx {

void Touch::setTouchInfo(int id, float x, float y) {
    _id = id;
    _prevPoint = _point;
    _point.x = x;
    _point.y = y;
    if (!_startPointCaptured) {
        _startPoint = _point;
        _prevPoint = _point;
        _startPointCaptured = true;
    }
}

Vec2 Touch::getLocation() const {
    return Director::getInstance()->convertToGL(_point);
}

Vec2 Touch::getPreviousLocation() const {
    return Director::getInstance()->convertToGL(_prevPoint);
}

Vec2 Touch::getStartLocation() const {
    return Director::getInstance()->convertToGL(_startPoint);
}

Vec2 Touch::getDelta() const {
    // Both points are converted before the subtraction, so the delta follows the GL axes.
    return getLocation() - getPreviousLocation();
}

} // namespace gx
