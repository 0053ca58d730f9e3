#pragma once

// Small helpers over the engine's values that every record parser uses.

#include "engine/base/Value.h"

#include <cstdint>
#include <string>

namespace QMUtils {

// A copy of the value under key, or an empty value.
gx::Value getValueForKey(const gx::ValueMap& map, const std::string& key);

// Integers wider than 32 bits are stored as text: "LONG" and the digits.
// True for an integer value or a string starting with "LONG".
bool isIntegerValue(const gx::Value& value);
// The integer, or the number after "LONG" (saturated to the int range), 0 for
// any other kind.
int getIntegerValue(const gx::Value& value);
// The same without narrowing to 32 bits.
int64_t getInteger64Value(const gx::Value& value);
// The "LONG" text of a 64-bit value.
std::string longText(int64_t value);

// a + b for amounts that must not wrap: saturates at the int range.
int saturatingAdd(int a, int64_t b);

} // namespace QMUtils
