#pragma once

// The game's one clock and the texts of durations. Every meta-game timer reads
// getCurrentTime: the device's wall clock plus a process-wide offset that
// syncClockOffset derives from a small clock record. The device clock can be
// replaced (tests, replays) so that time-dependent rules run deterministically.

#include "engine/base/Value.h"

#include <cstdint>
#include <functional>
#include <string>

// Seconds since 1970-01-01 00:00 UTC, microsecond resolution.
using DeviceClock = std::function<double()>;

// Replaces the device clock; an empty function restores the system clock.
// test-only: tests and the program fixture move the device's wall clock with their frames
void setDeviceClock(DeviceClock clock);
// The device clock alone, without the offset.
double getDeviceTime();
// The game's clock: the device clock plus the clock offset.
double getCurrentTime();

double getClockOffset();
// Normally only syncClockOffset writes the offset; tests set it directly.
// test-only: tests shift the clock to reach a later day
void setClockOffset(double seconds);

// Recomputes the offset from the clock record "zG5J8ltogBwyabzqyY" (and
// rewrites the record when it has to be reset).
void syncClockOffset();

// The game server's clock in milliseconds; this build has no server clock and
// answers 0.
int64_t getServerTimeMillis();

// The number stored under key: integers, floats, doubles and booleans as
// numbers, a string as atoi of the text after its first four characters (the
// "LONG" form), the default for a missing key or another kind.
double readDoubleForKey(const gx::ValueMap& record, const std::string& key, const double& defaultValue);

// Duration texts. Style 0 is style 4; styles above 8 are style 5.
std::string formatTime(int seconds);
std::string formatTimeWithStyle(int seconds, unsigned style);
// The unit texts ("s", "m", "h", "d" until the text table provides them).
void setTimeUnitTexts(const std::string& seconds, const std::string& minutes, const std::string& hours,
                      const std::string& days);
