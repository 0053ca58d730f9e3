/*
 * Writes JSON in the game's two text forms and reads members from JSON that came from outside.
 * Text goes through parseJson first, which bounds its nesting; the readers then check a member's
 * type and range and hand back the caller's value when it does not fit. Walks over whole values
 * keep their own stack on the heap, so depth costs memory and not thread stack. Nothing here holds
 * state between calls.
 */
#include "game/services/online/OnlineJson.h"

#include "engine/base/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <limits>
#include <vector>

namespace online {

using json = nlohmann::json;

namespace {

// Written with a stack of its own rather than by recursion: a value built
// from outside input may be nested deeper than the thread's stack allows.
void writeTo(const json& root, std::string& out, bool spaced) {
    // One open array or object: the container, the next member to write, and whether a comma is
    // still unneeded. The pointers and iterators stay valid because root is not changed during the
    // walk.
    struct Frame {
        const json* value;
        json::const_iterator next;
        bool first;
    };
    const char* const comma = spaced ? ", " : ",";
    const char* const colon = spaced ? ": " : ":";
    std::vector<Frame> stack;
    const auto open = [&](const json& value) {
        if (value.is_object() || value.is_array()) {
            out += value.is_object() ? '{' : '[';
            stack.push_back({&value, value.cbegin(), true});
        } else {
            // With the replace handler, bytes that are not valid UTF-8 come out as the replacement
            // character; the default handler would throw.
            out += value.dump(-1, ' ', false, json::error_handler_t::replace);
        }
    };
    open(root);
    while (!stack.empty()) {
        Frame& top = stack.back();
        // An empty container arrives here at once and is written as {} or []. For {"a":[1]} the
        // array's frame closes first, then the object's.
        if (top.next == top.value->cend()) {
            out += top.value->is_object() ? '}' : ']';
            stack.pop_back();
            continue;
        }
        if (!top.first) out += comma;
        top.first = false;
        // The iterator moves on before open() runs, so when a nested container is finished its
        // parent resumes at the following member.
        const auto item = top.next++;
        if (top.value->is_object()) { // std::map: ascending keys
            out += json(item.key()).dump(-1, ' ', false, json::error_handler_t::replace);
            out += colon;
        }
        open(*item); // may grow the stack: `top` is not used after this
    }
}

// The deepest nesting of arrays and objects in a JSON text, counted without
// parsing it (strings and their escapes are skipped); stops counting once
// past `limit`.
int nestingDepth(const std::string& text, int limit) {
    // Example: [[1],{}] takes depth through 1, 2, 1, 2, 1, 0, so deepest is 2.
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so that \" does not end the string and brackets after
            // it are still taken as text.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            // One level past the limit settles the answer, so the rest of a long text is not
            // scanned.
            if (deepest > limit) return deepest;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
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

json parseJson(const std::string& text) {
    // A deeper text is refused before anything is built from it: the
    // parsed value would be nested too deep for the code that reads, copies
    // and logs it.
    if (nestingDepth(text, kMaxJsonDepth) > kMaxJsonDepth) return json(json::value_t::discarded);
    // No callback and no exceptions: malformed text gives a discarded value, which callers must
    // test for. Such a value is not an object, so the readers below fall back to the caller's
    // value.
    return json::parse(text, nullptr, false);
}

bool hasString(const json& object, const char* key) {
    if (!object.is_object()) return false;
    const auto it = object.find(key);
    return it != object.end() && it->is_string();
}

// A number written with a fraction, such as 3.0, is a float to the parser and does not count.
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

// A stored -5 reads as 0, but keep is returned untouched, even when negative.
int32_t readCount(const json& object, const char* key, int32_t keep) {
    return hasInt(object, key) ? std::max<int32_t>(0, static_cast<int32_t>(object.at(key).get<int64_t>())) : keep;
}

std::string readId(const json& object, const char* key, const std::string& keep) {
    if (!hasString(object, key)) return keep;
    const std::string& text = object.at(key).get_ref<const std::string&>();
    // The limit is inclusive: 512 bytes are taken, 513 are logged and keep is returned. The text
    // is refused whole, because a shortened token or id would be a different one.
    if (text.size() > kMaxIdLength) {
        gx::logAt(gx::LogLevel::Warning, "online: %s is %zu bytes long; not taken", key, text.size());
        return keep;
    }
    return text;
}

namespace {

// Decides which of the two length limits applies. Besides the listed names, a key with at least
// one character before "_id" counts, so "pack_id" does and "_id" alone does not.
bool isIdKey(const std::string& key) {
    static const char* const kIds[] = {"sessionToken", "accessToken",  "newSession", "newAccess", "user",
                                       "userId",       "lastUploadTs", "lastUlTs",   "sysTime",   "id",
                                       "eventId",      "piece_id",     "order_id",   "product_id"};
    for (const char* id : kIds)
        if (key == id) return true;
    return key.size() > 3 && key.compare(key.size() - 3, 3, "_id") == 0;
}

} // namespace

std::string oversizedString(const json& root) {
    // A value still to check, with its path for the report and whether the stricter id limit
    // holds. Example: a long piece_id in the first element of "gifts" is reported as
    // gifts[0].piece_id.
    struct Item {
        const json* value;
        std::string path;
        bool id;
    };
    std::vector<Item> pending{{&root, "", false}};
    while (!pending.empty()) {
        // Moved out before the pop, since the pushes below may reallocate the vector and would
        // leave a reference into it dangling.
        Item item = std::move(pending.back());
        pending.pop_back();
        const json& v = *item.value;
        if (v.is_string()) {
            const size_t limit = item.id ? kMaxIdLength : kMaxReplyTextLength;
            if (v.get_ref<const std::string&>().size() > limit) return item.path.empty() ? "(value)" : item.path;
        } else if (v.is_object()) {
            for (auto it = v.begin(); it != v.end(); ++it) {
                // Only a string is exempt; an object or array under this key is walked like the
                // rest.
                if (it.key() == "profile" && it->is_string()) continue;
                pending.push_back({&*it, item.path + (item.path.empty() ? "" : ".") + it.key(), isIdKey(it.key())});
            }
        } else if (v.is_array()) {
            // Elements have no key of their own, so they inherit the array's limit. Members of an
            // object inside the array are judged by their own keys again.
            size_t index = 0;
            for (const auto& element : v)
                pending.push_back({&element, item.path + "[" + std::to_string(index++) + "]", item.id});
        }
    }
    return "";
}

// Saturates instead of wrapping: "4294967296" gives 4294967295, while "12ab" gives 12.
uint32_t leadingDecimal(const std::string& text) {
    uint64_t value = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) break;
        value = value * 10 + static_cast<uint64_t>(c - '0');
        // Checked after each digit, so value stays small enough that the next multiplication by
        // ten cannot overflow 64 bits.
        if (value > std::numeric_limits<uint32_t>::max()) return std::numeric_limits<uint32_t>::max();
    }
    return static_cast<uint32_t>(value);
}

} // namespace online
