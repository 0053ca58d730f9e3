#pragma once

// A fresh writable folder, a fixed device clock in UTC and recorders for the
// dialogs and analytics events that the save layer produces.

#include "engine/base/Value.h"

#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <vector>

namespace gx::test {

class DataTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Drops every game-data singleton so the next use starts from the files.
    void restartGame();

    const std::string& folder() const { return _folder; }
    std::string path(const std::string& name) const { return _folder + name; }
    std::string readFile(const std::string& name) const;
    void writeFile(const std::string& name, const std::string& bytes) const;
    bool fileExists(const std::string& name) const;
    std::vector<std::string> listFolder() const;

    // The save file content without its scrambling.
    std::string unscrambled(const std::string& name) const;
    // Writes a map the way the game saves it, under any file name.
    void writeRecord(const std::string& name, const gx::ValueMap& map) const;

    void setNow(double seconds);
    double now() const { return _now; }

    int dialogsShown() const { return static_cast<int>(_dialogs.size()); }
    // Presses a button of the last dialog shown (0 the first, 1 the second).
    void answerLastDialog(int button);
    const std::vector<std::string>& dialogs() const { return _dialogs; }
    std::vector<std::string> customEvents() const;
    std::vector<std::string> eventNames() const { return _events; }

private:
    std::string _folder;
    double _now = 1700000000.0;
    std::vector<std::string> _dialogs;
    std::function<void(int)> _lastDialogCallback;
    std::vector<std::string> _events;
    std::vector<std::string> _customEvents;
};

} // namespace gx::test
