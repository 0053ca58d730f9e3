#pragma once

#include "engine/base/Ref.h"
#include "engine/math/Vec2.h"

namespace gx {

// One finger contact. Points are kept in view coordinates (origin top left,
// design points); the get*Location accessors convert to GL coordinates.
class Touch : public Ref {
public:
    Touch() = default;

    // Sets the id and moves the current point; the first call also captures
    // the start point, so after it all three points are equal.
    void setTouchInfo(int id, float x, float y);

    int getID() const { return _id; }

    Vec2 getLocationInView() const { return _point; }
    Vec2 getPreviousLocationInView() const { return _prevPoint; }
    Vec2 getStartLocationInView() const { return _startPoint; }

    Vec2 getLocation() const;
    Vec2 getPreviousLocation() const;
    Vec2 getStartLocation() const;
    Vec2 getDelta() const;

private:
    int _id = 0;
    bool _startPointCaptured = false;
    Vec2 _startPoint;
    Vec2 _point;
    Vec2 _prevPoint;
};

} // namespace gx
