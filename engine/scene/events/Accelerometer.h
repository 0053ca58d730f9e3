#pragma once

#include "engine/scene/events/EventAcceleration.h"

namespace gx {

// Turns accelerometer samples into acceleration events. A desktop has no
// motion sensor, so samples come from whoever feeds them (tests, a future
// sensor backend); axes are turned to match the interface orientation.
class Accelerometer {
public:
    enum class Orientation : int {
        UNKNOWN = 0,
        PORTRAIT = 1,
        PORTRAIT_UPSIDE_DOWN = 2,
        LANDSCAPE_RIGHT = 3,
        LANDSCAPE_LEFT = 4,
    };

    static Accelerometer* getInstance();

    void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }
    // Seconds between samples (0.02 unless changed).
    void setInterval(float interval) { _interval = interval; }
    float getInterval() const { return _interval; }

    void setOrientation(Orientation orientation) { _orientation = orientation; }
    Orientation getOrientation() const { return _orientation; }

    // One raw sample in g along the device axes. Dropped while disabled;
    // otherwise remapped and dispatched through the director's dispatcher.
    void onSample(double x, double y, double z, double timestamp);

    // The remapping alone; answers false for an unknown orientation (the
    // axes are then left as they are).
    static bool remap(Orientation orientation, Acceleration& acc);

    const Acceleration& getLastSample() const { return _acceleration; }

private:
    Accelerometer() = default;

    Acceleration _acceleration;
    bool _enabled = false;
    float _interval = 0.02f;
    Orientation _orientation = Orientation::PORTRAIT;
};

} // namespace gx
