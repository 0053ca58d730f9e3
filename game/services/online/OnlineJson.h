#pragma once
// JSON helpers of the online services. The game's own JSON files are one line
// of text with object members in ascending key order, separated by ", ",
// each key followed by ": ". Reply readers keep a field's value when the
// member is missing or of another type, so that a short or damaged reply
// never wipes what the game already knows.

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

namespace online {

// The file form: {"a": 1, "b": ["x", "y"]}.
std::string writeFileJson(const nlohmann::json& value);
// Compact form with members in ascending key order: {"a":1,"b":["x","y"]}.
std::string writeCompactJson(const nlohmann::json& value);
// Arrays and objects nested deeper than this are not taken from outside.
constexpr int kMaxJsonDepth = 64;
// Parses text; a value of type discarded (is_discarded()) when not JSON or
// nested deeper than kMaxJsonDepth.
nlohmann::json parseJson(const std::string& text);

// The member's text when it is a string, else keep.
std::string readString(const nlohmann::json& object, const char* key, const std::string& keep);
// Longest token, id or time stamp taken from a reply or the session file.
constexpr size_t kMaxIdLength = 512;
// Longest other text taken from a reply (a notice, an activity's text).
constexpr size_t kMaxReplyTextLength = 16384;
// The member's text when it is a string of at most kMaxIdLength bytes, else
// keep (a longer one is logged).
std::string readId(const nlohmann::json& object, const char* key, const std::string& keep);
// The first string in value, at any depth, longer than its limit: a member
// named in `idKeys` may hold kMaxIdLength bytes, "profile" is not checked
// (its size is bounded by the reply's), any other kMaxReplyTextLength. The
// path of the member is returned ("" when every string is within its limit).
std::string oversizedString(const nlohmann::json& value);

// The member's number when it is an integer (or a whole number that fits
// 32 bits), else keep.
int32_t readInt(const nlohmann::json& object, const char* key, int32_t keep);
// A counter from the server (jewels, hunts, amounts spent or charged): as
// readInt, and below zero read as zero, as the piece counts are.
int32_t readCount(const nlohmann::json& object, const char* key, int32_t keep);
// Whether object is an object holding key with a string value.
bool hasString(const nlohmann::json& object, const char* key);
bool hasInt(const nlohmann::json& object, const char* key);

// A decimal text read as an unsigned number: digits up to the first other
// character; an empty text or one not starting with a digit gives 0.
uint32_t leadingDecimal(const std::string& text);

} // namespace online
