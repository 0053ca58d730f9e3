#pragma once

// The one place analytics reports go on this platform, standing in for the
// analytics service's client library: every service call is logged, kept in
// memory (tests read it) and, once a file is named (the online settings name
// it), appended to that file as one JSON object per line.

#include <string>
#include <utility>
#include <vector>

struct AnalyticsRecord {
    // The service call ("event", "setAccount", "chargeRequest", ...).
    std::string operation;
    // Its arguments in call order, as texts.
    std::vector<std::pair<std::string, std::string>> fields;

    std::string field(const std::string& name) const;
};

class AnalyticsRecorder {
public:
    static AnalyticsRecorder& getInstance();

    void record(const std::string& operation, std::vector<std::pair<std::string, std::string>> fields);
    // Where records are appended from now on; empty stops writing.
    void setOutputFile(const std::string& path);
    const std::string& getOutputFile() const { return _path; }
    const std::vector<AnalyticsRecord>& getRecords() const { return _records; }
    // test-only: a fresh record list for each test
    void clearRecords() { _records.clear(); }

private:
    std::vector<AnalyticsRecord> _records;
    std::string _path;
};
