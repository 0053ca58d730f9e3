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

#include <cstdint>
#include <limits>

struct GameDataForGeneralInfo;
struct GameDataForMiscData;

namespace restored {

// The largest magnitude a real in a profile may have: far above any time
// stamp, amount or rate the game stores, far below what breaks a conversion.
constexpr double kMaxRealMagnitude = 1e15;
// A century of play.
constexpr int kMaxPlayMinutes = 100 * 365 * 24 * 60;

// Reads a number (a real or an integer) that is finite; clamps it into
// [low, high]. False, with `out` untouched, for anything else.
bool finiteReal(const gx::Value& value, double low, double high, double& out);
bool finiteReal(const gx::Value& value, float low, float high, float& out);

// Whether every real anywhere in the profile is finite and within
// kMaxRealMagnitude (the walk keeps its own stack).
bool realsAreSane(const gx::ValueMap& profile);

// The most entries one table of a profile (done flags, zombies, orders,
// pieces, the store's lists...) may hold, and the most values a whole
// profile may hold: far above what play writes, far below what takes the
// restore seconds and the data folder hundreds of megabytes.
constexpr size_t kMaxTableEntries = 10000;
constexpr size_t kMaxProfileValues = 100000;

// Whether no table of the profile holds more than kMaxTableEntries and the
// whole holds no more than kMaxProfileValues (the walk stops at the first
// count passed, so a hostile profile costs no more than that).
bool countsAreWithin(const gx::ValueMap& profile);

// Clamp the restored records' counts and currencies into their ranges;
// true when something had to change.
bool clampGeneralInfo(GameDataForGeneralInfo& info);
bool clampMiscData(GameDataForMiscData& misc);

// a + b kept within [low, high] (no overflow on the way).
int32_t saturatingAdd(int32_t a, int64_t b, int32_t low = 0, int32_t high = std::numeric_limits<int32_t>::max());

} // namespace restored
