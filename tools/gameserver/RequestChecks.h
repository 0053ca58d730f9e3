#pragma once
// What every route of the game server shares: its errors, the checks of a
// request's members, the server's clock texts, and a look at a body's JSON
// before it is parsed.

#include "tools/gameserver/ErrorCodes.h"
#include "tools/localhttp/LocalHttpServer.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <string>

namespace gameserver {

using json = nlohmann::json;

constexpr const char* kGameId = "0001";
constexpr long long kChinaOffset = 8 * 3600; // the server clock runs at UTC+8
constexpr size_t kMaxIdLength = 128;
constexpr int kMaxNesting = 32; // deeper request bodies are refused before parsing
constexpr long long kMaxAmount = std::numeric_limits<int32_t>::max();
// The database grows a page at a time, and a change that takes the place of
// another (a returning user's session, a record rewritten) may still split
// a page: a request that adds to the state is refused this far below its
// limit, so that those always have room.
constexpr long long kStateReserveBytes = 16384;

// A request refused with a game error code, thrown by the checks and the
// routes and answered as {"error":{"code":"N"}}.
struct ApiError {
    int code;
};
[[noreturn]] void fail(int code);

std::string hexText(const unsigned char* data, size_t size, bool upper = false);
std::string randomHex(size_t bytes);
bool equalSecret(const std::string& a, const std::string& b);

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
long long daysFromCivil(long long y, unsigned m, unsigned d);
// "%Y%m%d" to a day number; false when the text is not such a date.
bool dayNumber(const std::string& text, long long& out);
// Server time (seconds since the epoch) as China time text.
std::string chinaTime(long long t, const char* format);
long long chinaDay(long long t);

std::string dumpJson(const json& j);
localhttp::HttpReply jsonReply(int status, const std::string& reason, const json& body);
json errorObject(int code);

// Members of a request body, checked for their JSON type.
const std::string& textMember(const json& body, const char* key, size_t maxLength = kMaxIdLength);
long long amountMember(const json& body, const char* key);
long long addClamped(long long a, long long b);
bool isUpperHexDigest(const std::string& s);
bool readFile(const std::string& path, std::string& out);

// Where the JSON string opening at `open` (a quote) ends: the index after its
// closing quote, or npos.
size_t stringEnd(const std::string& text, size_t open);
// True when no array or object in the text is nested deeper than the limit.
bool nestingWithin(const std::string& text, int limit);
// Finds the string value of a member of the top-level object, as its JSON
// text with the quotes ([begin, end) of the text); see the definition.
bool topLevelString(const std::string& text, const std::string& key, size_t& begin, size_t& end);
// True when a JSON string's text (with its quotes) holds printable ASCII
// only, no escapes.
bool plainAsciiString(const std::string& text, size_t begin, size_t end);
// Well-formed UTF-8 without control characters.
bool isCleanUtf8(const std::string& s);
// Splits "a=1&b=2" without decoding: the game does not escape these values.
bool parseForm(const std::string& body, std::map<std::string, std::string>& out);

} // namespace gameserver
