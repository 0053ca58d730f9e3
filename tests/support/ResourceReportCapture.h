#pragma once

// Switches the resource report on for a test and records the misses it logs.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gx::test {

class ResourceReportCapture {
public:
    // Strict, with no name remembered from before; the log lines go to the capture.
    ResourceReportCapture();
    // Puts the report's switch and the log output back as they were.
    ~ResourceReportCapture();
    ResourceReportCapture(const ResourceReportCapture&) = delete;
    ResourceReportCapture& operator=(const ResourceReportCapture&) = delete;

    // The miss lines logged so far, each from the kind on ("frame \"a.png\"").
    std::vector<std::string> lines() const;
    // Every other line logged meanwhile, whole.
    std::vector<std::string> otherLines() const;

private:
    struct State;
    std::shared_ptr<State> _state;
};

} // namespace gx::test
