#pragma once

// The player's options (sounds, music, notifications, cloud save), the
// language code and two flags that live only while the program runs. The
// options live in the game's key/value store under "jdsnfjs1" to "jdsnfjs7";
// on the first start of this version they are imported once from the older
// version's settings (OldSettings).

#include <memory>
#include <string>

// The store the options are kept in. The game's key/value store plugs in
// here at start-up; every set is written by flush.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual bool getBoolWithDefault(const std::string& key, bool defaultValue) = 0;
    virtual int getIntegerWithDefault(const std::string& key, int defaultValue) = 0;
    virtual std::string getString(const std::string& key, const std::string& defaultValue) = 0;
    virtual void setBool(const std::string& key, bool value) = 0;
    virtual void setInteger(const std::string& key, int value) = 0;
    virtual void setString(const std::string& key, const std::string& value) = 0;
    virtual void flush() = 0;
};

class GameSettings {
public:
    // Before the first getInstance. Without a store the options are kept in
    // memory only (with a warning).
    static void setStore(std::shared_ptr<SettingsStore> store);
    static std::shared_ptr<GameSettings> getInstance();
    // Drops the singleton so that the next getInstance loads afresh (tests).
    static void destroyInstance();

    bool isSoundsEnabled() const { return soundsEnabled; }
    bool isMusicEnabled() const { return musicEnabled; }
    bool isNotificationsEnabled() const { return notificationsEnabled; }
    bool isCloudSaveEnabled() const { return cloudSaveEnabled; }
    int getLastIgnoredSaveId() const { return lastIgnoredSaveId; }
    bool areEffectsMuted() const { return effectsMuted; }
    std::string getLanguage() const { return language; }
    bool isMemoryPurgeAllowed() const { return memoryPurgeAllowed; }

    // Each saves when the value changes, and does nothing otherwise.
    void setSoundsEnabled(bool enabled);
    void setMusicEnabled(bool enabled);
    void setNotificationsEnabled(bool enabled);
    // Never saved.
    void setEffectsMuted(bool muted) { effectsMuted = muted; }

    void load();
    void save();

    bool soundsEnabled = true;
    bool musicEnabled = true;
    bool cloudSaveEnabled = false;
    bool notificationsEnabled = false;
    std::string language;
    int lastIgnoredSaveId = 0;
    bool stored = false;
    bool effectsMuted = false;
    bool memoryPurgeAllowed = true;

protected:
    GameSettings() = default;

private:
    std::shared_ptr<SettingsStore> _store;
};
