#include "game/core/shell/AnalyticsRecorder.h"

#include "engine/base/Log.h"

#include <nlohmann/json.hpp>

#include <fstream>

std::string AnalyticsRecord::field(const std::string& name) const {
    for (const auto& [key, value] : fields)
        if (key == name) return value;
    return std::string();
}

AnalyticsRecorder& AnalyticsRecorder::getInstance() {
    static AnalyticsRecorder recorder;
    return recorder;
}

void AnalyticsRecorder::setOutputFile(const std::string& path) {
    _path = path;
}

void AnalyticsRecorder::record(const std::string& operation, std::vector<std::pair<std::string, std::string>> fields) {
    nlohmann::ordered_json line;
    line["operation"] = operation;
    for (const auto& [key, value] : fields) line[key] = value;
    // Texts are not always UTF-8 (item names come from data tables): replace
    // what does not decode instead of failing.
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // A maintainer's trace (one line for each event, many a minute): shown
    // with --verbose; the events themselves go to the file.
    gx::logAt(gx::LogLevel::Debug, "analytics: %s", text.c_str());
    _records.push_back(AnalyticsRecord{operation, std::move(fields)});
    if (_path.empty()) return;
    std::ofstream out(_path, std::ios::app);
    if (!(out << text << '\n')) gx::logAt(gx::LogLevel::Warning, "analytics: cannot append to %s", _path.c_str());
}
