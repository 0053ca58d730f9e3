/*
 * Checks what the logger writes, mostly by swapping its output for a function that collects lines
 * in memory. A message is formatted, stamped and passed on as one complete line, first to the sink
 * and, if one is set, to a forwarder. The tests cover formatting, very long lines, logging from
 * within the forwarder and several threads at once. The last test leaves the sink alone and
 * captures standard output instead.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"

namespace gx {
namespace {

// Captures log lines for the duration of a test and restores the output.
class LogTest : public ::testing::Test {
protected:
    // setLogSink() hands back the sink it replaces, which is kept for TearDown(). The new sink
    // captures this fixture, so it must be replaced before the fixture is destroyed.
    void SetUp() override {
        _previous = setLogSink([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(_mutex);
            _lines.push_back(line);
        });
    }
    void TearDown() override { setLogSink(_previous); }

    // Returns a copy made under the lock, so a test can walk through the lines without holding it.
    std::vector<std::string> lines() {
        std::lock_guard<std::mutex> lock(_mutex);
        return _lines;
    }

private:
    LogSink _previous;
    std::mutex _mutex;
    std::vector<std::string> _lines;
};

// Matches the bracketed date and time at the start of a line, including the one space that
// follows.
const std::regex kStamp(R"(^\[\d{4}\.\d{2}\.\d{2} \d{2}:\d{2}:\d{2}\] )");

TEST_F(LogTest, WritesOneStampedLine) {
    log("%d items", 3);
    const auto got = lines();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(std::regex_search(got[0], kStamp)) << got[0];
    const std::string tail = " 3 items\n";
    ASSERT_GE(got[0].size(), tail.size());
    EXPECT_EQ(got[0].substr(got[0].size() - tail.size()), tail);
    // The first newline is also the last character, so the message takes up a single line.
    EXPECT_EQ(got[0].find('\n'), got[0].size() - 1);
}

// The finished text must not serve as a format again: its %d and %s would then read arguments that
// were never passed.
TEST_F(LogTest, PercentInArgumentsIsNotReinterpreted) {
    log("%s", "100%d %s");
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_NE(lines()[0].find("] 100%d %s\n"), std::string::npos);
}

TEST_F(LogTest, LineLongerThanTheFirstBufferIsFormattedFromFreshArguments) {
    // Longer than the 16 KB first attempt: the second attempt must see the
    // same arguments again (the number before and the marker after the long
    // text come out right only then).
    const std::string longText(40000, 'x');
    log("%d:%s:%s", 42, longText.c_str(), "end");
    const auto got = lines();
    ASSERT_EQ(got.size(), 1u);
    const std::string expected = "42:" + longText + ":end\n";
    // Guards the subtraction below, which is unsigned and would wrap around for a shorter line.
    // The strict comparison leaves room for the stamp.
    ASSERT_GT(got[0].size(), expected.size());
    EXPECT_EQ(got[0].substr(got[0].size() - expected.size()), expected);
}

TEST_F(LogTest, ForwarderGetsEveryLineAndMayLogItself) {
    std::vector<std::string> forwarded;
    bool inner = false;
    setLogForwarder([&](const std::string& line) {
        forwarded.push_back(line);
        // Without this flag the nested log() would call the forwarder again without end. The outer
        // line is stored before the nested call, so "hello" comes first.
        if (!inner) {
            inner = true;
            log("from forwarder"); // must not deadlock
        }
    });
    log("hello");
    // The forwarder refers to local variables and has to go before they do. The line logged next
    // reaches only the sink: three lines there, two forwarded.
    setLogForwarder(nullptr);
    log("after");
    ASSERT_EQ(forwarded.size(), 2u);
    EXPECT_NE(forwarded[0].find("hello\n"), std::string::npos);
    EXPECT_NE(forwarded[1].find("from forwarder\n"), std::string::npos);
    EXPECT_EQ(lines().size(), 3u);
}

TEST_F(LogTest, ConcurrentLinesNeverInterleave) {
    constexpr int kThreads = 8;
    constexpr int kLinesPerThread = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            // Length and letter both follow from the thread number: thread 0 writes 3000 times
            // 'a', thread 7 writes 7900 times 'h'. A foreign fragment in a line would change one
            // or the other.
            const std::string body(3000 + t * 700, static_cast<char>('a' + t));
            for (int i = 0; i < kLinesPerThread; ++i) log("T%d#%d<%s>", t, i, body.c_str());
        });
    }
    for (auto& th : threads) th.join();

    const auto got = lines();
    ASSERT_EQ(got.size(), static_cast<std::size_t>(kThreads * kLinesPerThread));
    // One digit for the thread and the letters a to h fit exactly eight threads, so this pattern
    // has to change along with kThreads.
    const std::regex shape(R"(^\[[^\]]+\] T(\d)#(\d+)<([a-h]+)>\n$)");
    std::vector<int> nextIndex(kThreads, 0);
    for (const std::string& line : got) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, shape)) << line.substr(0, 80);
        const int t = std::stoi(m[1]);
        const std::string body = m[3];
        EXPECT_EQ(body, std::string(3000 + t * 700, static_cast<char>('a' + t)));
        // Each thread's lines arrive whole and in its own order.
        EXPECT_EQ(std::stoi(m[2]), nextIndex[t]++);
    }
}

// Does not use the fixture, so no collecting sink is installed. It relies on the earlier tests
// having put the previous output back.
TEST(LogDefaultTest, WritesToStandardOutputByDefault) {
    ::testing::internal::CaptureStdout();
    log("plain %s", "stdout");
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(std::regex_search(out, kStamp)) << out;
    EXPECT_NE(out.find("] plain stdout\n"), std::string::npos);
}

} // namespace
} // namespace gx
