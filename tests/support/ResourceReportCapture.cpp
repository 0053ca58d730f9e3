/*
 * Takes over the log sink while it lives and sorts each line into resource misses or other lines,
 * under a mutex since any thread may log. Lines are kept here and not passed on to the sink
 * before.
 */
#include "support/ResourceReportCapture.h"

#include <mutex>

#include "engine/base/Log.h"
#include "engine/base/ResourceReport.h"

namespace gx::test {

struct ResourceReportCapture::State {
    std::mutex mutex;
    std::vector<std::string> misses;
    std::vector<std::string> others;
    LogSink previousSink;
    bool wasStrict = false;
};

ResourceReportCapture::ResourceReportCapture() : _state(std::make_shared<State>()) {
    _state->wasStrict = ResourceReport::isStrict();
    ResourceReport::reset();
    ResourceReport::setStrict(true);
    // The sink holds only a weak reference, so a line logged through it after the capture is gone
    // is dropped and touches no freed state.
    std::weak_ptr<State> weak = _state;
    _state->previousSink = setLogSink([weak](const std::string& line) {
        std::shared_ptr<State> state = weak.lock();
        if (!state) return;
        static const std::string kMark = "missing resource: ";
        std::lock_guard<std::mutex> lock(state->mutex);
        const size_t at = line.find(kMark);
        if (at == std::string::npos) {
            state->others.push_back(line);
            return;
        }
        // What stands before the mark goes too: a line ending in "missing resource: frame x" and a
        // line break is kept as "frame x".
        std::string body = line.substr(at + kMark.size());
        if (!body.empty() && body.back() == '\n') body.pop_back();
        state->misses.push_back(body);
    });
}

ResourceReportCapture::~ResourceReportCapture() {
    setLogSink(_state->previousSink);
    ResourceReport::reset();
    ResourceReport::setStrict(_state->wasStrict);
}

std::vector<std::string> ResourceReportCapture::lines() const {
    std::lock_guard<std::mutex> lock(_state->mutex);
    return _state->misses;
}

std::vector<std::string> ResourceReportCapture::otherLines() const {
    std::lock_guard<std::mutex> lock(_state->mutex);
    return _state->others;
}

} // namespace gx::test
