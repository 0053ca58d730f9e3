#pragma once

// The previous version's saved data. Where that version kept its records in
// the platform's standard user defaults, this build reads the engine's user
// defaults file, afresh on every call so that removed keys stay removed. No
// encrypted values exist here: getOldSecretInteger is always empty.

#include "engine/base/Value.h"

#include <string>
#include <vector>

// The old dictionary under key (all of it for an empty key); empty when the
// key is missing or holds another kind.
gx::ValueMap getOldSavedValue(const std::string& key);
// The old array under key; empty when missing or of another kind.
gx::ValueVector getOldSavedArray(const std::string& key);
// The old version's encrypted integer under key: none exist in this build.
gx::Value getOldSecretInteger(const std::string& key);
// Deletes the keys from the old data.
void removeOldSavedKeys(const std::vector<std::string>& keys);
