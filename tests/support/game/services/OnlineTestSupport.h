#pragma once

// A fresh writable folder, a fixed device clock and fresh online singletons
// for every test; the files the online services write, inflated.

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gx::test {

// The online services' surroundings; mixed into fixtures of either kind.
class OnlineEnvironment {
public:
    void setUpOnline();
    void tearDownOnline();

    // Drops the online and game-data singletons so the next use starts from
    // the files.
    void restartGame();
    void setNow(double seconds);
    double now() const { return _now; }
    const std::string& folder() const { return _folder; }
    // The inflated text of a compressed save file ("" when missing).
    std::string inflatedFile(const std::string& name) const;
    void writeInflatedFile(const std::string& name, const std::string& text) const;
    void setTimeZone(const char* zone);

private:
    std::string _folder;
    std::vector<std::string> _searchPaths;
    bool _dispatcherWasEnabled = false;
    double _now = 1700000000.0; // 2023-11-14 22:13:20 UTC
};

class OnlineTest : public ::testing::Test, public OnlineEnvironment {
protected:
    void SetUp() override { setUpOnline(); }
    void TearDown() override { tearDownOnline(); }
};

} // namespace gx::test
