/*
 * Keeps the latest motion sample in one shared instance, turns it to the set orientation and
 * dispatches it at once as an event that lives only for the call.
 */
#include "engine/scene/events/Accelerometer.h"

#include "engine/scene/Director.h"
#include "engine/scene/events/EventDispatcher.h"
#include "engine/base/Log.h"

namespace gx {

Accelerometer* Accelerometer::getInstance() {
    static Accelerometer instance;
    return &instance;
}

void Accelerometer::setEnabled(bool enabled) {
    _enabled = enabled;
}

bool Accelerometer::remap(Orientation orientation, Acceleration& acc) {
    // Both inputs are saved first because acc.x is overwritten before acc.y is computed: in
    // LANDSCAPE_RIGHT, x 0.5 and y 0.2 become x -0.2 and y 0.5.
    const double x0 = acc.x;
    const double y0 = acc.y;
    switch (orientation) {
    case Orientation::PORTRAIT:
        return true;
    case Orientation::PORTRAIT_UPSIDE_DOWN:
        acc.x = -y0;
        acc.y = -x0;
        return true;
    case Orientation::LANDSCAPE_RIGHT:
        acc.x = -y0;
        acc.y = x0;
        return true;
    case Orientation::LANDSCAPE_LEFT:
        acc.x = y0;
        acc.y = -x0;
        return true;
    default:
        return false;
    }
}

void Accelerometer::onSample(double x, double y, double z, double timestamp) {
    if (!_enabled) {
        return;
    }
    _acceleration.x = x;
    _acceleration.y = y;
    _acceleration.z = z;
    _acceleration.timestamp = timestamp;
    if (!remap(_orientation, _acceleration)) {
        // The sample is still dispatched, with its axes unturned.
        log("unknow orientation");
    }

    EventAcceleration event(_acceleration);
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
}

} // namespace gx
