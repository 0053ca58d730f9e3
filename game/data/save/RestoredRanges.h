#pragma once
// Range checks for values that come from outside the game: a profile from the
// cloud, a save file, a server's counts. Each check is a small step of its
// own that the parsers call, so the parsing code stays as it is.
//
// A profile holding a real that is not finite, or of a size no game value
// has, is refused whole. Counts and currencies a profile restores are clamped
// into their record's range (never below zero, time played within a
// century), with a log line for each value changed.

#include "engine/base/Value.h"
#include "game/core/profile/ProfileLimits.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

struct GameDataForGeneralInfo;
struct GameDataForMiscData;

namespace restored {

// The largest magnitude a real in a profile may have (ProfileLimits.h).
constexpr double kMaxRealMagnitude = qm::kMaxProfileRealMagnitude;
// A century of play.
constexpr int kMaxPlayMinutes = 100 * 365 * 24 * 60;

// Reads a number (a real or an integer) that is finite; clamps it into
// [low, high]. False, with `out` untouched, for anything else.
bool finiteReal(const gx::Value& value, double low, double high, double& out);
bool finiteReal(const gx::Value& value, float low, float high, float& out);

// Whether every real anywhere in the profile is finite and within
// kMaxRealMagnitude (the walk keeps its own stack).
bool realsAreSane(const gx::ValueMap& profile);

// The size limits of a profile (ProfileLimits.h), as the checks use them.
using qm::kMaxCollectionZombies;
using qm::kMaxProfileKeyBytes;
using qm::kMaxProfileTextBytes;
using qm::kMaxProfileValues;
using qm::kMaxRestoredStoreBytes;
using qm::kMaxTableEntries;
using qm::kMaxUnpackedProfileBytes;

enum class Sizes { Within, CollectionTooLong, Beyond };

// The bytes a key or text takes in a save file or a packed profile: the
// printer writes '&' as "&amp;" and '<' and '>' as "&lt;" and "&gt;", and
// ends a text at a NUL.
size_t printedTextBytes(const std::string& text);

// Whether the profile is within every size limit: the zombie collection
// (and the older list the kiosk section may carry) within
// kMaxCollectionZombies, every other table within kMaxTableEntries, the
// whole within kMaxProfileValues, every key and text within its length, the
// key/value store's section within kMaxRestoredStoreBytes and the whole
// within kMaxUnpackedProfileBytes, both counted as the game prints them
// (escapes, tags and indentation included): a profile that passes prints,
// packed for an upload, to a text that a download unpacks and takes. The
// walk stops at the first limit passed, so a hostile profile costs no more
// than that.
Sizes sizesOf(const gx::ValueMap& profile);
// The size of the text the game prints for the profile (the save-file
// printer's, its final NUL included); the same count as sizesOf's, without
// its limits. The game checks through sizesOf;
// not called in play: the tests hold the count against the printer's output
size_t printedProfileBytes(const gx::ValueMap& profile);

// Clamp the restored records' counts and currencies into their ranges;
// true when something had to change.
bool clampGeneralInfo(GameDataForGeneralInfo& info);
bool clampMiscData(GameDataForMiscData& misc);

// A count or amount from outside (a server's award, a saved offer) in its
// range, never below zero, with a log line when it had to change.
int32_t clampCount(int32_t value, const char* name);

// a + b kept within [low, high] (no overflow on the way).
int32_t saturatingAdd(int32_t a, int64_t b, int32_t low = 0, int32_t high = std::numeric_limits<int32_t>::max());

} // namespace restored
