/*
 * Keeps the set of named flags the player has done, and saves the boss values. The flags load on
 * first use from the current or the old save, and a new flag is saved at once.
 */
#include "engine/base/StringUtils.h"
#include "game/data/save/GameData.h"
#include "game/data/save/OldData.h"
#include "game/core/shell/SaveLoadWrapper.h"

namespace {
const char kFlagsKey[] = "gkdmmbb36ddk";
const char kBossKey[] = "gndjeud48bs";
} // namespace

std::shared_ptr<std::set<std::string>> GameData::getDoneFlags() {
    if (_doneFlags) return _doneFlags;
    // The set must exist before the save below, because saveDoneFlags calls getDoneFlags again and
    // would otherwise recurse without end.
    _doneFlags = std::make_shared<std::set<std::string>>();
    gx::ValueMap dict = qm::SaveLoadWrapper::loadDictionary(kFlagsKey);
    if (dict.empty()) dict = getOldSavedValue(kFlagsKey);
    if (!dict.empty()) {
        for (const auto& entry : dict) _doneFlags->insert(entry.first);
        return _doneFlags;
    }
    noteSaveFailure(saveDoneFlags(), "flags");
    return _doneFlags;
}

bool GameData::hasDoneFlag(const std::string& name) {
    return getDoneFlags()->count(name) != 0;
}

void GameData::addDoneFlag(const std::string& name) {
    // The insertion reports whether the name was new, so a repeated flag causes no save.
    if (getDoneFlags()->insert(name).second) noteSaveFailure(saveDoneFlags(), "flags");
}

gx::ValueMap GameData::getDoneFlagsDictionary() {
    gx::ValueMap dict;
    // Only the names carry meaning: loading reads the keys and ignores the values.
    for (const std::string& name : *getDoneFlags()) dict[name] = gx::Value(true);
    return dict;
}

bool GameData::saveDoneFlags() {
    return qm::SaveLoadWrapper::saveDictionary(getDoneFlagsDictionary(), kFlagsKey);
}

gx::ValueMap GameData::getBossDictionary() const {
    gx::ValueMap dict;
    // Keys count from 1, so _bosses[0] is saved as BOSS_1 and _bosses[14] as BOSS_15.
    for (int i = 0; i < 15; ++i) dict[gx::StringUtils::format("BOSS_%d", i + 1)] = gx::Value(_bosses[i]);
    return dict;
}

bool GameData::saveBosses() {
    return qm::SaveLoadWrapper::saveDictionary(getBossDictionary(), kBossKey);
}
