/*
 * Checks the game clock against a device clock that the test moves by hand: the current time is
 * device time plus an offset, and a sync resets that offset and saves a record. The fixture sends
 * saved files to a temporary folder and injects a clock that reads _now, so assigning _now moves
 * time. The number reader and the duration texts are checked on plain values, without waiting for
 * real time.
 */
#include "engine/files/FileUtils.h"
#include "game/core/shell/Clock.h"
#include "game/core/shell/SaveLoadWrapper.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace gx::test {
namespace {

class ClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        _folder = makeTempDir("clock");
        gx::FileUtils::getInstance()->setWritablePath(_folder);
        setDeviceClock([this] { return _now; });
    }
    void TearDown() override {
        // The injected clock captures this fixture, so it must be gone before the fixture is; null
        // brings back the system clock.
        setDeviceClock(nullptr);
        setClockOffset(0.0);
        removeTree(_folder);
    }
    std::string _folder;
    double _now = 1000.5;
};

TEST_F(ClockTest, CurrentTimeIsTheInjectedClockPlusTheOffset) {
    EXPECT_DOUBLE_EQ(getCurrentTime(), 1000.5);
    setClockOffset(20.0);
    EXPECT_DOUBLE_EQ(getCurrentTime(), 1020.5);
    EXPECT_DOUBLE_EQ(getDeviceTime(), 1000.5);
    setDeviceClock(nullptr);
    EXPECT_GT(getDeviceTime(), 1.6e9) << "the system clock is back";
}

TEST_F(ClockTest, SyncResetsTheOffsetAndRewritesTheRecord) {
    // A non-zero start, so that the reset by the sync can be seen.
    setClockOffset(55.0);
    syncClockOffset();
    EXPECT_DOUBLE_EQ(getClockOffset(), 0.0);
    const gx::ValueMap record = qm::SaveLoadWrapper::loadDictionary("zG5J8ltogBwyabzqyY");
    EXPECT_EQ(record.at("U0UqfmRUhNOlLTX2MY"), gx::Value(0.0));
    EXPECT_DOUBLE_EQ(record.at("3EGjLl4RKYJWsRHzeX").asDouble(), 1000.5);
    // The record holds the device time of the latest sync, so moving the clock from 1000.5 to
    // 2000.0 must change the saved number.
    _now = 2000.0;
    syncClockOffset(); // server clock 0 is never ahead of the stored 0
    EXPECT_DOUBLE_EQ(getClockOffset(), 0.0);
    EXPECT_DOUBLE_EQ(qm::SaveLoadWrapper::loadDictionary("zG5J8ltogBwyabzqyY").at("3EGjLl4RKYJWsRHzeX").asDouble(),
                     2000.0);
}

TEST_F(ClockTest, ReadDoubleForKeyTakesEveryNumberKind) {
    const gx::ValueMap record{{"i", gx::Value(4)},        {"f", gx::Value(1.5f)},
                              {"d", gx::Value(2.25)},     {"b", gx::Value(true)},
                              {"s", gx::Value("LONG77")}, {"v", gx::Value(gx::ValueVector())},
                              {"short", gx::Value("LON")}};
    const double fallback = -1.0;
    EXPECT_EQ(readDoubleForKey(record, "i", fallback), 4.0);
    EXPECT_EQ(readDoubleForKey(record, "f", fallback), 1.5);
    EXPECT_EQ(readDoubleForKey(record, "d", fallback), 2.25);
    EXPECT_EQ(readDoubleForKey(record, "b", fallback), 1.0);
    // The number behind the letters LONG is read from a text, here 77. "LON" is too short to hold
    // one and gives 0, not the fallback, which is left for an absent key and for a value such as a
    // vector.
    EXPECT_EQ(readDoubleForKey(record, "s", fallback), 77.0);
    EXPECT_EQ(readDoubleForKey(record, "short", fallback), 0.0);
    EXPECT_EQ(readDoubleForKey(record, "v", fallback), -1.0);
    EXPECT_EQ(readDoubleForKey(record, "absent", fallback), -1.0);
}

TEST(DurationText, Styles) {
    const struct {
        int seconds;
        unsigned style;
        const char* text;
    } cases[] = {
        {3725, 1, "1h02m"},    {125, 1, "2m05s"},       {7, 1, "7s"},
        {0, 1, "00:00:00"},    {3725, 2, "1h 02m"},     {3725, 3, "1h2m"},
        {65, 3, "1m5s"},       {3725, 4, "1h 2m "},     {3605, 4, "1h "},
        {65, 0, "1m 5s"},      {3725, 5, "1h 2m 5s"},   {3725, 99, "1h 2m 5s"},
        {90000, 6, "1 天"},    {3725, 6, "1:02"},       {65, 6, "1:05"},
        {9, 6, "9"},           {0, 6, "00:00:00"},      {3725, 7, "01:02:05"},
        {65, 7, "00:01:05"},   {9, 7, "00:00:09"},      {3725, 8, "01      02"},
        {65, 8, "01      05"}, {100000, 4, "27h 46m "},
    };
    // 3725 s is 1 h 2 min 5 s, and the styles differ in padding, spacing and how many units they
    // show. Style 4 does not wrap hours at a day: 100000 s gives 27h 46m, with the last 40 s
    // dropped. Style 6 turns to days at 90000 s. The unknown style 99 gives the same text as style
    // 5.
    for (const auto& c : cases)
        EXPECT_EQ(formatTimeWithStyle(c.seconds, c.style), c.text) << c.seconds << " style " << c.style;
    EXPECT_EQ(formatTime(65), "1m 5s");
}

} // namespace
} // namespace gx::test
