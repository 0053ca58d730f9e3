#pragma once

// The reward popups' tests run on the real game data: GameData and QMNSUD
// saving into a fresh temporary folder that the test removes again.

#include "support/DirectorTest.h"

#include <memory>
#include <string>
#include <vector>

namespace gx::test {

// Points the writable path at a new folder and starts the game data afresh.
class SavedStateScope {
public:
    SavedStateScope();
    ~SavedStateScope();
    SavedStateScope(const SavedStateScope&) = delete;
    SavedStateScope& operator=(const SavedStateScope&) = delete;

    // Drops the singletons so the next use reads the files again.
    static void restartGame();
    const std::string& folder() const { return _folder; }

private:
    std::string _folder;
    std::string _previousWritablePath;
};

// The generated resource tree on the search paths (sheets, texts), with the
// given sheets loaded; counts the resources asked for and not found.
class ResourceScope {
public:
    explicit ResourceScope(std::vector<std::string> sheets);
    ~ResourceScope();
    ResourceScope(const ResourceScope&) = delete;
    ResourceScope& operator=(const ResourceScope&) = delete;

    // Misses reported since the scope began.
    std::size_t newMisses() const;

private:
    std::vector<std::string> _sheets;
    std::vector<std::string> _paths;
    std::size_t _misses = 0;
};

// A director with the shared view plus the saved state of a new player.
class RewardTest : public DirectorTest {
protected:
    void SetUp() override;
    void TearDown() override;

    SavedStateScope* state() { return _state.get(); }

private:
    std::unique_ptr<SavedStateScope> _state;
};

} // namespace gx::test
