/*
 * Supplies the game's time and turns durations into text. The time is a device clock, replaceable
 * by a callback, plus an offset that syncClockOffset works out from a saved pair of server and
 * device times. For texts, splitDuration breaks the seconds into parts once and the chosen style
 * arranges them, with the unit texts kept in one shared set. The offset, the clock callback and
 * the unit texts are process-wide state.
 */
#include "game/core/shell/Clock.h"

#include "engine/base/StringUtils.h"
#include "game/core/shell/SaveLoadWrapper.h"

#include <cmath>
#include <cstdlib>
#include <sys/time.h>

namespace {

// These names identify saved data: after a change to one, an existing record or value is no longer
// found.
const char* const kClockRecordFile = "zG5J8ltogBwyabzqyY";
const char* const kServerTimeKey = "U0UqfmRUhNOlLTX2MY";
const char* const kDeviceTimeKey = "3EGjLl4RKYJWsRHzeX";

DeviceClock s_deviceClock;
double s_clockOffset = 0.0;

struct UnitTexts {
    std::string seconds = "s";
    std::string minutes = "m";
    std::string hours = "h";
    std::string days = "d";
};
UnitTexts& unitTexts() {
    static UnitTexts texts;
    return texts;
}

double systemClock() {
    timeval now{};
    gettimeofday(&now, nullptr);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_usec) * 0.000001;
}

struct Parts {
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    int days = 0;
};

// Minutes and seconds are remainders, but hours and days each count the whole duration: 90061 s
// gives 1 day, 25 hours, 1 minute and 1 second. Styles that print hours thus show 25, not 1.
Parts splitDuration(int s) {
    Parts p;
    p.seconds = s % 60;
    p.minutes = static_cast<int>(std::floor(static_cast<float>(s % 3600) / 60.0f));
    p.hours = static_cast<int>(std::floor(static_cast<float>(s) / 3600.0f));
    p.days = static_cast<int>(std::floor(static_cast<float>(s) / 86400.0f));
    return p;
}

// Shows the two largest units and drops the rest. With style 1, 3725 s becomes "1h02m" and 65 s
// becomes "1m05s"; the format must take number, text, number, text.
std::string styleTwoPairs(const Parts& p, const char* pairFormat) {
    const UnitTexts& u = unitTexts();
    if (p.hours >= 1)
        return gx::StringUtils::format(pairFormat, p.hours, u.hours.c_str(), p.minutes, u.minutes.c_str());
    if (p.minutes >= 1)
        return gx::StringUtils::format(pairFormat, p.minutes, u.minutes.c_str(), p.seconds, u.seconds.c_str());
    if (p.seconds >= 1) return gx::StringUtils::format("%d%s", p.seconds, u.seconds.c_str());
    return "00:00:00";
}

// Leaves out parts that are zero, so 3605 s in style 5 reads "1h 5s". A zero duration gives the
// empty string, unlike the paired styles.
std::string styleParts(const Parts& p, bool blanks, bool secondsWithHours) {
    const UnitTexts& u = unitTexts();
    std::string hours = p.hours == 0 ? std::string() : gx::StringUtils::format("%d%s", p.hours, u.hours.c_str());
    std::string minutes =
        p.minutes == 0 ? std::string() : gx::StringUtils::format("%d%s", p.minutes, u.minutes.c_str());
    // Without secondsWithHours, seconds disappear from one hour on: 3725 s in style 3 is "1h2m".
    const bool hideSeconds = p.seconds == 0 || (!secondsWithHours && p.hours >= 1);
    std::string seconds = hideSeconds ? std::string() : gx::StringUtils::format("%d%s", p.seconds, u.seconds.c_str());
    if (blanks) {
        if (!hours.empty() && (p.seconds > 0 || p.minutes >= 1)) hours += " ";
        if (!minutes.empty() && p.seconds >= 1) minutes += " ";
    }
    return hours + minutes + seconds;
}

} // namespace

void setDeviceClock(DeviceClock clock) {
    s_deviceClock = std::move(clock);
}

double getDeviceTime() {
    return s_deviceClock ? s_deviceClock() : systemClock();
}

// Added at each call, so a changed offset moves the game's time at once, possibly backwards.
double getCurrentTime() {
    return getDeviceTime() + s_clockOffset;
}

double getClockOffset() {
    return s_clockOffset;
}

void setClockOffset(double seconds) {
    s_clockOffset = seconds;
}

int64_t getServerTimeMillis() {
    return 0;
}

void syncClockOffset() {
    gx::ValueMap record = qm::SaveLoadWrapper::loadDictionary(kClockRecordFile);
    const double minusOne = -1.0;
    const double storedServer = readDoubleForKey(record, kServerTimeKey, minusOne);
    const double storedDevice = readDoubleForKey(record, kDeviceTimeKey, minusOne);
    // The bare device clock is needed here; getCurrentTime would carry the previous offset into
    // the new one.
    const double deviceNow = getDeviceTime();
    const double serverNow = static_cast<double>(getServerTimeMillis()) / 1000.0;
    // The test for an empty record matters on a first run: the stored server time then defaults to
    // -1, and even a server time of 0 would pass as newer.
    if (serverNow > storedServer && !record.empty()) {
        // The offset is how much further the server moved than the device since the record was
        // made: 100 s against 40 s gives 60. The record is left alone so that later calls measure
        // from the same starting pair.
        s_clockOffset = (serverNow - storedServer) - (deviceNow - storedDevice);
        return;
    }
    // Without a newer server time the pair becomes the new starting point and the game follows the
    // device clock. While the server time is 0, a record written here holds 0 and the next call
    // ends up here again.
    s_clockOffset = 0.0;
    record[kServerTimeKey] = gx::Value(serverNow);
    record[kDeviceTimeKey] = gx::Value(deviceNow);
    if (!qm::SaveLoadWrapper::saveDictionary(record, kClockRecordFile)) {
        // The offset is 0 either way; the record is simply tried again next time.
    }
}

double readDoubleForKey(const gx::ValueMap& record, const std::string& key, const double& defaultValue) {
    const auto it = record.find(key);
    if (it == record.end()) return defaultValue;
    const gx::Value& v = it->second;
    switch (v.getType()) {
    case gx::Value::Type::INTEGER:
        return v.asInt();
    case gx::Value::Type::FLOAT:
        return v.asFloat();
    case gx::Value::Type::DOUBLE:
        return v.asDouble();
    case gx::Value::Type::BOOLEAN:
        return v.asBool() ? 1.0 : 0.0;
    case gx::Value::Type::STRING: {
        const std::string& text = v.asString();
        // "LONG250" gives 250. A text of four characters or fewer gives 0, not the default, and so
        // does one with no number after the prefix.
        return text.size() > 4 ? std::atoi(text.c_str() + 4) : 0;
    }
    default:
        return defaultValue;
    }
}

std::string formatTime(int seconds) {
    return formatTimeWithStyle(seconds, 0);
}

std::string formatTimeWithStyle(int seconds, unsigned style) {
    // After these two lines the style lies in 1 to 8, which is why the switch's default case
    // stands for 8 alone.
    if (style > 8) style = 5;
    if (style == 0) style = 4;
    const Parts p = splitDuration(seconds);
    switch (style) {
    case 1: // nothing to show falls back to style 6's "00:00:00"
        return styleTwoPairs(p, "%d%s%02d%s");
    case 2:
        return styleTwoPairs(p, "%d%s %02d%s");
    case 3:
        return styleParts(p, false, false);
    case 4:
        return styleParts(p, true, false);
    case 5:
        return styleParts(p, true, true);
    case 6:
        // From 86400 s on, just the whole days are shown. Below that the two numbers carry no
        // unit: 3725 s gives "1:02" in hours and minutes, 125 s gives "2:05" in minutes and
        // seconds.
        if (p.days >= 1) return gx::StringUtils::format("%d 天", p.days);
        if (p.hours >= 1) return gx::StringUtils::format("%d:%02d", p.hours, p.minutes);
        if (p.minutes >= 1) return gx::StringUtils::format("%d:%02d", p.minutes, p.seconds);
        if (p.seconds >= 1) return gx::StringUtils::format("%d", p.seconds);
        return "00:00:00";
    case 7:
        if (p.hours >= 1) return gx::StringUtils::format("%02d:%02d:%02d", p.hours, p.minutes, p.seconds);
        if (p.minutes >= 1) return gx::StringUtils::format("00:%02d:%02d", p.minutes, p.seconds);
        if (p.seconds >= 1) return gx::StringUtils::format("00:00:%02d", p.seconds);
        return "00:00:00";
    default: // 8
        // The pair changes its meaning at one hour: 3725 s shows 01 and 02 as hours and minutes,
        // 125 s shows 02 and 05 as minutes and seconds.
        if (p.hours >= 1) return gx::StringUtils::format("%02d      %02d", p.hours, p.minutes);
        return gx::StringUtils::format("%02d      %02d", p.minutes, p.seconds);
    }
}

// Takes effect with the next text formatted in styles 1 to 5; styles 6 to 8 do not read these
// texts.
void setTimeUnitTexts(const std::string& seconds, const std::string& minutes, const std::string& hours,
                      const std::string& days) {
    UnitTexts& u = unitTexts();
    u.seconds = seconds;
    u.minutes = minutes;
    u.hours = hours;
    u.days = days;
}
