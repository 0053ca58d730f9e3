/*
 * Fills the settings object straight from the engine's user-defaults file instead of asking the
 * engine key by key. Every load first puts all fields back to their defaults, so later steps only
 * override a field whose entry is usable, and an early return leaves plain defaults.
 */
#include "game/core/shell/OldSettings.h"

#include "engine/base/Value.h"
#include "engine/files/FileUtils.h"
#include "engine/files/UserDefault.h"

namespace {

// BOOLEAN counts as a number, so a stored false switches a setting off just as a stored 0 does. A
// string "0" is not a number here and leaves the switch on.
bool isNumber(const gx::Value& v) {
    switch (v.getType()) {
    case gx::Value::Type::BYTE:
    case gx::Value::Type::INTEGER:
    case gx::Value::Type::FLOAT:
    case gx::Value::Type::DOUBLE:
    case gx::Value::Type::BOOLEAN:
        return true;
    default:
        return false;
    }
}

} // namespace

OldSettings& OldSettings::sharedSettings() {
    static OldSettings settings;
    return settings;
}

void OldSettings::loadSettings() {
    _sounds = _music = _cloudSave = _notifications = true;
    _language.reset();
    _lastIgnoredSaveId = 0;

    const std::string& path = gx::UserDefault::getInstance()->getStorePath();
    auto* files = gx::FileUtils::getInstance();
    if (path.empty() || !files->isFileExist(path)) return;
    const gx::ValueMap store = files->getValueMapFromFile(path);
    const auto record = store.find("iisjnfwjds");
    if (record == store.end() || record->second.getType() != gx::Value::Type::MAP) return;
    const gx::ValueMap& old = record->second.asValueMap();

    // Only numbers count: a switch is off when its number is false.
    const std::pair<const char*, bool*> switches[] = {
        {"jdsnfjs1", &_sounds}, {"jdsnfjs2", &_music}, {"jdsnfjs3", &_notifications}, {"jdsnfjs4", &_cloudSave}};
    for (const auto& [key, target] : switches) {
        const auto it = old.find(key);
        if (it != old.end() && isNumber(it->second) && !it->second.asBool()) *target = false;
    }
    // Unlike the switches, any numeric value is taken over as it is, including 0.
    const auto saveId = old.find("jdsnfjs6");
    if (saveId != old.end() && isNumber(saveId->second)) _lastIgnoredSaveId = saveId->second.asInt();
    const auto language = old.find("jdsnfjs5");
    if (language != old.end() && language->second.getType() == gx::Value::Type::STRING)
        _language = language->second.asString();
}
