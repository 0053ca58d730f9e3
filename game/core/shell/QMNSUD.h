#pragma once

// The key/value store for small persistent values: tutorial flags, boss
// challenge state, reward bookkeeping, counters and settings. One map kept in
// memory and written whole to "UserDefault.xml" in the save format after
// every change.

#include "engine/base/Value.h"

#include <string>
#include <utility>
#include <vector>

namespace QMNSUD {

// The store; the first call creates and fills it.
gx::ValueMap& getInstance();
// Forgets the store in memory (the next getInstance reads it again).
void unload();
void load(gx::ValueMap& map);

bool getBool(const gx::ValueMap& map, const char* key);
bool getBoolWithDefault(const gx::ValueMap& map, const char* key, bool defaultValue);
int getInteger(const gx::ValueMap& map, const char* key);
int getIntegerWithDefault(const gx::ValueMap& map, const char* key, int defaultValue);
std::string getString(const gx::ValueMap& map, const char* key, const std::string& defaultValue);
void setBool(gx::ValueMap& map, const char* key, bool value);
void setInteger(gx::ValueMap& map, const char* key, int value);
void setString(gx::ValueMap& map, const char* key, const std::string& value);
// Saves the whole store; the write's result.
bool flush(const gx::ValueMap& map);

// The keys carried over from the engine's user defaults on a first start,
// with whether each is a boolean (else an integer).
const std::vector<std::pair<std::string, bool>>& savedKeyList();

} // namespace QMNSUD
