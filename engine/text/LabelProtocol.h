#pragma once

#include <string>

namespace gx {

// Something that shows a text.
class LabelProtocol {
public:
    virtual ~LabelProtocol() {}
    virtual void setString(const std::string& label) = 0;
    virtual const std::string& getString() const = 0;
};

} // namespace gx
