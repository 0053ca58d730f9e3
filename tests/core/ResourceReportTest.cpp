// The run-time report of missing resources: silent while off, one line per
// kind and name while strict, quiet scopes per thread, a hook and a count.

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/ResourceReport.h"

namespace gx::test {
namespace {

// Captures log lines and starts every test with an empty report.
class ResourceReportTest : public ::testing::Test {
protected:
    // The strict flag is saved before a test can change it, and the report is emptied before the
    // new sink goes in. The sink keeps a pointer to this fixture, so it must not outlive the test.
    void SetUp() override {
        _wasStrict = ResourceReport::isStrict();
        ResourceReport::reset();
        _previousSink = setLogSink([this](const std::string& line) {
            // Lines can arrive from several threads at once, as in the test with eight reporting
            // threads, so each append takes the lock.
            std::lock_guard<std::mutex> lock(_mutex);
            _lines.push_back(line);
        });
    }
    void TearDown() override {
        // The order matters: the sink goes back first because the installed one writes into this
        // fixture. The hook is cleared because the tests' hooks capture locals that are already
        // gone when this runs.
        setLogSink(_previousSink);
        ResourceReport::setHook(nullptr);
        ResourceReport::reset();
        // The strict flag outlives a single test. Left changed, it would break the later check
        // that compares it with the environment.
        ResourceReport::setStrict(_wasStrict);
    }

    // The text of each captured line after its time stamp.
    std::vector<std::string> lines() {
        std::lock_guard<std::mutex> lock(_mutex);
        std::vector<std::string> bodies;
        for (const std::string& line : _lines) {
            // Cuts at the first "] ", so "[12:00] warning: x" becomes "warning: x". A line without
            // that mark is kept whole rather than dropped.
            const size_t end = line.find("] ");
            bodies.push_back(end == std::string::npos ? line : line.substr(end + 2));
        }
        return bodies;
    }

private:
    bool _wasStrict = false;
    LogSink _previousSink;
    // Guards _lines, which the sink fills and lines() copies from.
    std::mutex _mutex;
    std::vector<std::string> _lines;
};

TEST_F(ResourceReportTest, OffSaysNothingCountsNothingAndCallsNoHook) {
    ResourceReport::setStrict(false);
    int hookCalls = 0;
    ResourceReport::setHook([&](ResourceKind, const std::string&) { ++hookCalls; });
    EXPECT_FALSE(ResourceReport::reportMissing(ResourceKind::Frame, "a.png"));
    // The glyph variant must obey the same switch as the general call, so both are tried before
    // the log, the count and the hook are checked.
    EXPECT_FALSE(ResourceReport::reportMissingGlyph(U'x', "font.ttf"));
    EXPECT_TRUE(lines().empty());
    EXPECT_EQ(ResourceReport::getMissCount(), 0u);
    EXPECT_EQ(hookCalls, 0);
    // Switching on later reports the same name: nothing was remembered while off.
    ResourceReport::setStrict(true);
    EXPECT_TRUE(ResourceReport::reportMissing(ResourceKind::Frame, "a.png"));
}

TEST_F(ResourceReportTest, StrictWritesOneLinePerKindAndName) {
    ResourceReport::setStrict(true);
    std::vector<ResourceMiss> hooked;
    ResourceReport::setHook([&](ResourceKind kind, const std::string& name) { hooked.push_back({kind, name}); });

    struct Case {
        ResourceKind kind;
        const char* name;
        // The expected return value: true only when this kind and name pair has not been reported
        // since the last reset.
        bool firstTime;
    } const cases[] = {
        {ResourceKind::Frame, "button_play.png", true},      {ResourceKind::Frame, "button_play.png", false},
        {ResourceKind::File, "button_play.png", true}, // another kind is another miss
        {ResourceKind::Sound, "ui_click.aifc", true},        {ResourceKind::Text, "TEXT_NOT_THERE", true},
        {ResourceKind::Glyph, "U+4E2D in FZY4JW.TTF", true}, {ResourceKind::Sound, "ui_click.aifc", false},
    };
    // The cases share one report, so their order is part of the test. Of the seven calls, five are
    // new pairs and two are repeats that return false.
    for (const Case& c : cases) EXPECT_EQ(ResourceReport::reportMissing(c.kind, c.name), c.firstTime) << c.name;

    const std::vector<std::string> expected = {
        "warning: missing resource: frame \"button_play.png\"\n",
        "warning: missing resource: file \"button_play.png\"\n",
        "warning: missing resource: sound \"ui_click.aifc\"\n",
        "warning: missing resource: text \"TEXT_NOT_THERE\"\n",
        "warning: missing resource: glyph \"U+4E2D in FZY4JW.TTF\"\n",
    };
    EXPECT_EQ(lines(), expected);
    const std::vector<ResourceMiss> misses = {{ResourceKind::Frame, "button_play.png"},
                                              {ResourceKind::File, "button_play.png"},
                                              {ResourceKind::Sound, "ui_click.aifc"},
                                              {ResourceKind::Text, "TEXT_NOT_THERE"},
                                              {ResourceKind::Glyph, "U+4E2D in FZY4JW.TTF"}};
    // Misses are listed in the order they were first reported, and the hook saw the same sequence.
    // The two repeats appear in neither.
    EXPECT_EQ(ResourceReport::getMisses(), misses);
    EXPECT_EQ(hooked, misses);
    EXPECT_EQ(ResourceReport::getMissCount(), 5u);

    // After a reset the names are reported again.
    ResourceReport::reset();
    EXPECT_EQ(ResourceReport::getMissCount(), 0u);
    EXPECT_TRUE(ResourceReport::reportMissing(ResourceKind::Frame, "button_play.png"));
}

TEST_F(ResourceReportTest, GlyphsAreNamedByCodePointAndFont) {
    ResourceReport::setStrict(true);
    // The code point is written in upper-case hex with at least four digits: 'A' is 0x41 and gives
    // U+0041, while a five-digit value such as U+1F600 is not cut.
    EXPECT_TRUE(ResourceReport::reportMissingGlyph(U'\u4e2d', "FZY4JW.TTF"));
    EXPECT_TRUE(ResourceReport::reportMissingGlyph(U'A', "number_font.fnt"));
    EXPECT_TRUE(ResourceReport::reportMissingGlyph(U'\U0001F600', "FZY4JW.TTF"));
    EXPECT_FALSE(ResourceReport::reportMissingGlyph(U'A', "number_font.fnt"));
    const std::vector<std::string> expected = {
        "warning: missing resource: glyph \"U+4E2D in FZY4JW.TTF\"\n",
        "warning: missing resource: glyph \"U+0041 in number_font.fnt\"\n",
        "warning: missing resource: glyph \"U+1F600 in FZY4JW.TTF\"\n",
    };
    EXPECT_EQ(lines(), expected);
}

TEST_F(ResourceReportTest, NamesThatWouldBreakTheLineAreEscaped) {
    ResourceReport::setStrict(true);
    // Mixes a quote, a backslash, a newline, a tab and the 0x7f control character with "%s%n",
    // which must come out unchanged because the name is not a format string.
    const std::string name = std::string("a\"b\\c\nd\te") + '\x7f' + "%s%n";
    EXPECT_TRUE(ResourceReport::reportMissing(ResourceKind::File, name));
    // Quote and backslash gain a backslash, and control characters become \x with two hex digits.
    // In "\x0ad" the escape is \x0a and the d is the name's own letter.
    const std::vector<std::string> expected = {
        "warning: missing resource: file \"a\\\"b\\\\c\\x0ad\\x09e\\x7f%s%n\"\n"};
    EXPECT_EQ(lines(), expected);
    // The record and the hook keep the name as it was asked for.
    ASSERT_EQ(ResourceReport::getMisses().size(), 1u);
    EXPECT_EQ(ResourceReport::getMisses()[0].name, name);
}

TEST_F(ResourceReportTest, QuietScopesNestAndHoldOnlyOnTheirThread) {
    ResourceReport::setStrict(true);
    {
        ResourceReport::QuietScope outer;
        {
            ResourceReport::QuietScope inner;
            EXPECT_TRUE(ResourceReport::isQuiet());
        }
        // The end of the inner scope must not lift the outer one, so a plain on/off flag cleared
        // by each scope would fail here.
        EXPECT_TRUE(ResourceReport::isQuiet());
        EXPECT_FALSE(ResourceReport::reportMissing(ResourceKind::File, "quiet.png"));

        // Another thread is not quiet.
        bool reportedElsewhere = false;
        std::thread other([&] { reportedElsewhere = ResourceReport::reportMissing(ResourceKind::File, "loud.png"); });
        // The join must come before the read of reportedElsewhere, a plain bool written by the
        // other thread.
        other.join();
        EXPECT_TRUE(reportedElsewhere);
    }
    EXPECT_FALSE(ResourceReport::isQuiet());
    // A name asked for while quiet was not remembered.
    EXPECT_TRUE(ResourceReport::reportMissing(ResourceKind::File, "quiet.png"));
    const std::vector<std::string> expected = {"warning: missing resource: file \"loud.png\"\n",
                                               "warning: missing resource: file \"quiet.png\"\n"};
    EXPECT_EQ(lines(), expected);
}

TEST_F(ResourceReportTest, ManyThreadsMissingOneNameWriteOneLine) {
    ResourceReport::setStrict(true);
    // Counts how many threads were told they were first. It is atomic because eight threads may
    // increment it.
    std::atomic<int> firsts{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&firsts, t] {
            for (int i = 0; i < 200; ++i) {
                // The shared name is reported 8 * 200 = 1600 times, yet just one call may return
                // true.
                if (ResourceReport::reportMissing(ResourceKind::Sound, "shared.mp3")) ++firsts;
                ResourceReport::reportMissing(ResourceKind::Sound, "own_" + std::to_string(t) + ".mp3");
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(firsts.load(), 1);
    // One shared name plus one own name per thread gives 1 + 8 = 9, however often each is
    // repeated.
    EXPECT_EQ(ResourceReport::getMissCount(), 9u);
    EXPECT_EQ(lines().size(), 9u);
}

TEST_F(ResourceReportTest, HookMayReportAgainWithoutDeadlock) {
    ResourceReport::setStrict(true);
    ResourceReport::setHook([](ResourceKind kind, const std::string& name) {
        // The hook calls back into the report, which would hang if a non-recursive lock were held
        // around it. The nested miss is a File, so the check on Text ends the recursion after one
        // level.
        if (kind == ResourceKind::Text) ResourceReport::reportMissing(ResourceKind::File, "values/" + name);
    });
    EXPECT_TRUE(ResourceReport::reportMissing(ResourceKind::Text, "TEXT_A"));
    // "TEXT_A" and the nested "values/TEXT_A" each count once.
    EXPECT_EQ(ResourceReport::getMissCount(), 2u);
}

TEST(ResourceReportStart, StrictFollowsTheEnvironmentUntilSet) {
    // The test programs run with GX_STRICT_RESOURCES=1; the first query reads it.
    const char* value = std::getenv("GX_STRICT_RESOURCES");
    // An unset variable, or any value other than exactly "1", means not strict.
    const bool expected = value && std::string(value) == "1";
    EXPECT_EQ(ResourceReport::isStrict(), expected);
    ResourceReport::setStrict(!expected);
    EXPECT_EQ(ResourceReport::isStrict(), !expected);
    // This test has no fixture to restore the flag, so it puts the value back itself.
    ResourceReport::setStrict(expected);
}

TEST(ResourceReportStart, KindNames) {
    EXPECT_STREQ(resourceKindName(ResourceKind::Frame), "frame");
    EXPECT_STREQ(resourceKindName(ResourceKind::File), "file");
    EXPECT_STREQ(resourceKindName(ResourceKind::Sound), "sound");
    EXPECT_STREQ(resourceKindName(ResourceKind::Text), "text");
    EXPECT_STREQ(resourceKindName(ResourceKind::Glyph), "glyph");
}

} // namespace
} // namespace gx::test
