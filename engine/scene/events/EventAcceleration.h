#pragma once

#include "engine/base/Event.h"

namespace gx {

// One accelerometer sample along the screen axes, in units of g.
class Acceleration : public Ref {
public:
    double x = 0;
    double y = 0;
    double z = 0;
    double timestamp = 0;
};

class EventAcceleration : public Event {
public:
    explicit EventAcceleration(const Acceleration& acc);

    // The sample is held by value; listeners receive a pointer to this copy.
    Acceleration* getAcceleration() { return &_acc; }

private:
    Acceleration _acc;
};

} // namespace gx
