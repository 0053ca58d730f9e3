#pragma once

namespace gx {

// Something that can hand out an independent copy of itself. The copy is
// autoreleased, like everything a factory returns.
class Clonable {
public:
    virtual ~Clonable() {}
    virtual Clonable* clone() const = 0;
};

} // namespace gx
