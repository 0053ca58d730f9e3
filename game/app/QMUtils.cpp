/*
 * Reads integers out of loosely typed values and clamps results instead of letting them wrap.
 * isIntegerValue is the gate: getInteger64Value parses only text that it accepts, and
 * getIntegerValue narrows that result.
 */
#include "game/app/QMUtils.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace QMUtils {

gx::Value getValueForKey(const gx::ValueMap& map, const std::string& key) {
    const auto it = map.find(key);
    return it == map.end() ? gx::Value() : it->second;
}

bool isIntegerValue(const gx::Value& value) {
    if (value.getType() == gx::Value::Type::INTEGER) return true;
    if (value.getType() != gx::Value::Type::STRING) return false;
    // A string shorter than four characters simply compares unequal, so an empty one is not an
    // integer.
    return value.asString().compare(0, 4, "LONG") == 0;
}

// The four prefix characters are skipped before parsing, so "LONG42" gives 42 and "LONG" with no
// digits gives 0.
int64_t getInteger64Value(const gx::Value& value) {
    if (value.getType() == gx::Value::Type::INTEGER) return value.asInt();
    if (!isIntegerValue(value)) return 0;
    const std::string& text = value.asString();
    errno = 0;
    // strtoll saturates on overflow, where atoll's result is undefined.
    return std::strtoll(text.c_str() + 4, nullptr, 10);
}

int getIntegerValue(const gx::Value& value) {
    const int64_t v = getInteger64Value(value);
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

std::string longText(int64_t value) {
    return "LONG" + std::to_string(value);
}

int saturatingAdd(int a, int64_t b) {
    // Widening a first keeps the sum from wrapping in 32 bits: 2147483647 plus 1 becomes
    // 2147483648 and is clamped back to 2147483647.
    const int64_t sum = static_cast<int64_t>(a) + b;
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

} // namespace QMUtils
