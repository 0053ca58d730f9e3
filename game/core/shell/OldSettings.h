#pragma once

// The older version's settings: the dictionary "iisjnfwjds" in the engine's
// user-defaults store. Missing or foreign-typed values keep the defaults
// (everything on, no language, no ignored save).

#include <optional>
#include <string>

class OldSettings {
public:
    static OldSettings& sharedSettings();
    // Reads the store afresh (tests write it between reads).
    void loadSettings();

    bool isSoundsEnabled() const { return _sounds; }
    bool isMusicEnabled() const { return _music; }
    bool isNotificationsEnabled() const { return _notifications; }
    bool isCloudSaveEnabled() const { return _cloudSave; }
    int lastIgnoredSaveId() const { return _lastIgnoredSaveId; }
    // Empty when none was kept.
    std::string savedLanguage() const { return _language.value_or(""); }

private:
    OldSettings() { loadSettings(); }
    bool _sounds = true;
    bool _music = true;
    bool _notifications = true;
    bool _cloudSave = true;
    int _lastIgnoredSaveId = 0;
    std::optional<std::string> _language;
};
