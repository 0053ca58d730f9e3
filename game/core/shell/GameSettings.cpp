/*
 * Keeps the player's options in one shared object and mirrors them to a pluggable key/value store.
 * The first getInstance creates the object, gives it the pending store, or a memory one if none
 * was set, and loads. Loading reads the store if it carries the saved marker, and otherwise takes
 * the older settings over and saves them. The three option setters that persist write the whole
 * set through save.
 */
#include "game/core/shell/GameSettings.h"

#include "engine/base/Log.h"
#include "game/core/shell/Allocators.h"
#include "game/core/shell/OldSettings.h"

#include <unordered_map>

namespace {

// Used only when no store was set: the options last this run.
class MemoryStore : public SettingsStore {
public:
    // Values are held as text; a bool is true only when its text is exactly "1".
    bool getBoolWithDefault(const std::string& key, bool d) override {
        const auto it = _values.find(key);
        return it == _values.end() ? d : it->second == "1";
    }
    int getIntegerWithDefault(const std::string& key, int d) override {
        const auto it = _values.find(key);
        return it == _values.end() ? d : std::atoi(it->second.c_str());
    }
    std::string getString(const std::string& key, const std::string& d) override {
        const auto it = _values.find(key);
        return it == _values.end() ? d : it->second;
    }
    void setBool(const std::string& key, bool v) override { _values[key] = v ? "1" : "0"; }
    void setInteger(const std::string& key, int v) override { _values[key] = std::to_string(v); }
    void setString(const std::string& key, const std::string& v) override { _values[key] = v; }
    void flush() override {}

private:
    std::unordered_map<std::string, std::string> _values;
};

// A static inside a function is built on first use, so setStore works however early it is called.
std::shared_ptr<SettingsStore>& pendingStore() {
    static std::shared_ptr<SettingsStore> store;
    return store;
}

std::shared_ptr<GameSettings>& instance() {
    static std::shared_ptr<GameSettings> settings;
    return settings;
}

} // namespace

void GameSettings::setStore(std::shared_ptr<SettingsStore> store) {
    pendingStore() = std::move(store);
    // An object that already exists only switches stores. Its options are not reloaded, so the
    // next save writes the current values to the new store.
    if (instance()) instance()->_store = pendingStore();
}

std::shared_ptr<GameSettings> GameSettings::getInstance() {
    if (!instance()) {
        instance() = qm_managed_allocator<GameSettings>::make();
        if (!pendingStore()) {
            gx::logAt(gx::LogLevel::Warning, "settings: no store set, options are kept for this run only");
            pendingStore() = std::make_shared<MemoryStore>();
        }
        // The store must be in place before load, which reads through it at once and may also
        // save.
        instance()->_store = pendingStore();
        instance()->load();
    }
    return instance();
}

void GameSettings::destroyInstance() {
    // The pending store stays set, so the next getInstance reads back what was saved, even from
    // the memory store. Holders of the old pointer keep the old object.
    instance().reset();
}

void GameSettings::setSoundsEnabled(bool enabled) {
    if (soundsEnabled == enabled) return;
    soundsEnabled = enabled;
    save();
}

void GameSettings::setMusicEnabled(bool enabled) {
    if (musicEnabled == enabled) return;
    musicEnabled = enabled;
    save();
}

void GameSettings::setNotificationsEnabled(bool enabled) {
    if (notificationsEnabled == enabled) return;
    notificationsEnabled = enabled;
    save();
}

void GameSettings::load() {
    // This key is the marker that save writes. While it is absent, the defaults below are not used
    // and the older settings decide.
    stored = _store->getBoolWithDefault("jdsnfjs7", false);
    if (stored) {
        soundsEnabled = _store->getBoolWithDefault("jdsnfjs1", true);
        musicEnabled = _store->getBoolWithDefault("jdsnfjs2", true);
        cloudSaveEnabled = _store->getBoolWithDefault("jdsnfjs4", true);
        notificationsEnabled = _store->getBoolWithDefault("jdsnfjs3", true);
        lastIgnoredSaveId = _store->getIntegerWithDefault("jdsnfjs6", 0);
        language = _store->getString("jdsnfjs5", "");
        return;
    }
    // First start of this version: the older version's settings, once.
    OldSettings& old = OldSettings::sharedSettings();
    old.loadSettings();
    soundsEnabled = old.isSoundsEnabled();
    musicEnabled = old.isMusicEnabled();
    cloudSaveEnabled = old.isCloudSaveEnabled();
    notificationsEnabled = old.isNotificationsEnabled();
    lastIgnoredSaveId = old.lastIgnoredSaveId();
    language = old.savedLanguage();
    stored = true;
    // Saving at once writes the marker, so later loads from this store take the branch above.
    save();
}

void GameSettings::save() {
    _store->setBool("jdsnfjs1", soundsEnabled);
    _store->setBool("jdsnfjs2", musicEnabled);
    _store->setBool("jdsnfjs4", cloudSaveEnabled);
    _store->setBool("jdsnfjs3", notificationsEnabled);
    _store->setInteger("jdsnfjs6", lastIgnoredSaveId);
    // An empty language leaves the stored one as it was.
    if (!language.empty()) _store->setString("jdsnfjs5", language);
    // The marker goes in with the values before the single flush.
    _store->setBool("jdsnfjs7", true);
    _store->flush();
}
