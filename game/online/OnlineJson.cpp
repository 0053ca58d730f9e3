/*
 * Writes JSON values as text in a spaced or a compact form and reads typed members out of parsed
 * objects. Both writers share one recursive walk and differ only in their separators. The readers
 * check the kind of a member before they fetch it and hand back the caller's fallback when it does
 * not fit.
 */
#include "game/online/OnlineJson.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <limits>

namespace online {

using json = nlohmann::json;

namespace {

// Recurses through objects and arrays and leaves plain values to the library. Spaced output looks
// like {"a": 1, "b": [2, 3]}, compact output like {"a":1,"b":[2,3]}.
void writeTo(const json& value, std::string& out, bool spaced) {
    if (value.is_object()) {
        out += '{';
        bool first = true;
        for (auto it = value.begin(); it != value.end(); ++it) { // std::map: ascending keys
            if (!first) out += spaced ? ", " : ",";
            first = false;
            out += json(it.key()).dump();
            out += spaced ? ": " : ":";
            writeTo(it.value(), out, spaced);
        }
        out += '}';
    } else if (value.is_array()) {
        out += '[';
        bool first = true;
        for (const auto& item : value) {
            if (!first) out += spaced ? ", " : ",";
            first = false;
            writeTo(item, out, spaced);
        }
        out += ']';
    } else {
        // The replace handler puts a substitute character where a text has invalid UTF-8; the
        // default handler would throw.
        out += value.dump(-1, ' ', false, json::error_handler_t::replace);
    }
}

} // namespace

std::string writeFileJson(const json& value) {
    std::string out;
    writeTo(value, out, true);
    return out;
}

std::string writeCompactJson(const json& value) {
    std::string out;
    writeTo(value, out, false);
    return out;
}

// Malformed text gives a discarded value instead of an exception. It is not an object, so
// hasString and hasInt answer false for it.
json parseJson(const std::string& text) {
    return json::parse(text, nullptr, false);
}

bool hasString(const json& object, const char* key) {
    if (!object.is_object()) return false;
    const auto it = object.find(key);
    return it != object.end() && it->is_string();
}

// True for whole numbers in the 32-bit signed range: 2147483647 passes, while 2147483648, 1.0 and
// "1" do not.
bool hasInt(const json& object, const char* key) {
    if (!object.is_object()) return false;
    const auto it = object.find(key);
    if (it == object.end()) return false;
    if (it->is_number_integer()) {
        const auto v = it->get<int64_t>();
        return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
    }
    if (it->is_number_unsigned()) return it->get<uint64_t>() <= uint64_t(std::numeric_limits<int32_t>::max());
    return false;
}

std::string readString(const json& object, const char* key, const std::string& keep) {
    return hasString(object, key) ? object.at(key).get<std::string>() : keep;
}

int32_t readInt(const json& object, const char* key, int32_t keep) {
    return hasInt(object, key) ? static_cast<int32_t>(object.at(key).get<int64_t>()) : keep;
}

// Reads the digits at the start: "12ab" gives 12, while "" and "-5" give 0.
uint32_t leadingDecimal(const std::string& text) {
    uint64_t value = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) break;
        value = value * 10 + static_cast<uint64_t>(c - '0');
        // Stopping here caps the result at 4294967295 and keeps the 64-bit value from overflowing
        // on long digit runs.
        if (value > std::numeric_limits<uint32_t>::max()) return std::numeric_limits<uint32_t>::max();
    }
    return static_cast<uint32_t>(value);
}

} // namespace online
