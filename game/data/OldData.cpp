/*
 * Reads and prunes the saved data in the engine's user defaults file. The map and array lookups go
 * through readOldData, which flushes the store and parses the whole file again, so no copy is held
 * between calls. Removal works in two passes, first through the store and then on the file itself.
 */
#include "game/data/OldData.h"

#include "engine/files/FileUtils.h"
#include "engine/files/UserDefault.h"

namespace {

gx::ValueMap readOldData() {
    gx::UserDefault* defaults = gx::UserDefault::getInstance();
    if (defaults == nullptr) return {};
    // Pending values are part of the old data too.
    (void)defaults->flush();
    const std::string& path = defaults->getStorePath();
    if (path.empty() || !gx::FileUtils::getInstance()->isFileExist(path)) return {};
    return gx::FileUtils::getInstance()->getValueMapFromFile(path);
}

} // namespace

gx::ValueMap getOldSavedValue(const std::string& key) {
    gx::ValueMap all = readOldData();
    if (key.empty()) return all;
    const auto it = all.find(key);
    if (it == all.end() || it->second.getType() != gx::Value::Type::MAP) return {};
    return it->second.asValueMap();
}

gx::ValueVector getOldSavedArray(const std::string& key) {
    const gx::ValueMap all = readOldData();
    const auto it = all.find(key);
    if (it == all.end() || it->second.getType() != gx::Value::Type::VECTOR) return {};
    return it->second.asValueVector();
}

gx::Value getOldSecretInteger(const std::string&) {
    return gx::Value();
}

void removeOldSavedKeys(const std::vector<std::string>& keys) {
    gx::UserDefault* defaults = gx::UserDefault::getInstance();
    if (defaults == nullptr) return;
    // This snapshot limits the store's deletions to keys that exist. The second read below flushes
    // the store again before it looks at the file.
    const gx::ValueMap before = readOldData();
    for (const std::string& key : keys)
        if (before.count(key) != 0) defaults->deleteValueForKey(key.c_str());
    // The engine's store keeps only plain values; records (dictionaries and
    // arrays) are removed from its file directly.
    gx::ValueMap after = readOldData();
    bool changed = false;
    // erase stands left of ||, so it runs for every key, even once changed is true. A key given
    // twice or already gone erases nothing.
    for (const std::string& key : keys) changed = after.erase(key) != 0 || changed;
    if (changed) (void)gx::FileUtils::getInstance()->writeValueMapToFile(after, defaults->getStorePath());
}
