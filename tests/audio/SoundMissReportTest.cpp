// Sounds that are not there go to the resource report as sounds, once per
// name and never also as files, whichever audio interface asks for them.

#include "AudioTestSupport.h"

#include "engine/audio/AudioEngine.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/audio/linux/AudioDevice.h"
#include "engine/files/FileUtils.h"
#include "engine/files/FileUtilsLinux.h"
#include "support/ResourceReportCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

using namespace gx;
using namespace gx::test;

namespace gx::test {
namespace {

// The sounds live in a resource root of their own, found by name.
class SoundMissReportTest : public ::testing::Test {
protected:
    // The loopback device goes in before a sound is asked for, so that playback runs against it.
    // Making the temporary directory the resource root lets the cases ask for "present.aiff" by
    // its bare name and find it, while other names miss.
    void SetUp() override {
        ASSERT_TRUE(output.isOpen());
        experimental::AudioDevice::setInjected(output.device(), output.context());
        ASSERT_TRUE(writeTone(dir.file("present.aiff"), SoundFormat::AIFF, 1, 44100, 0.2));
        FileUtilsLinux::setResourceRoot(dir.path());
    }
    // Both engines end before the injected device is withdrawn, because the device and its context
    // belong to the output member, which is destroyed after this method. The root and the device
    // are set through static calls and would otherwise carry over into the next test.
    void TearDown() override {
        SimpleAudioEngine::end();
        experimental::AudioEngine::end();
        FileUtilsLinux::setResourceRoot("");
        experimental::AudioDevice::setInjected(nullptr, nullptr);
    }

    LoopbackOutput output;
    TempDir dir;
};

// The name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores. The function makes one request for the given sound.
struct SoundCase {
    const char* name;
    std::function<void(const std::string& sound)> ask;
};

// GoogleTest finds this by argument lookup and prints the name where it would otherwise dump the
// bytes of the struct.
void PrintTo(const SoundCase& c, std::ostream* os) {
    *os << c.name;
}

class SoundMissKinds : public SoundMissReportTest, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(SoundMissKinds, OneSoundLinePerNameAndNoFileLine) {
    ResourceReportCapture capture;
    // Three requests for one missing name must leave one line, whether or not the interface looks
    // the file up again each time.
    for (int i = 0; i < 3; ++i) GetParam().ask("absent.aifc");
    GetParam().ask("other/absent.mp3");
    // A sound that exists adds nothing, which shows that the lines come from misses and not from
    // requests.
    GetParam().ask("present.aiff");
    const std::vector<std::string> expected = {"sound \"absent.aifc\"", "sound \"other/absent.mp3\""};
    EXPECT_EQ(capture.lines(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Interfaces, SoundMissKinds,
    ::testing::Values(
        SoundCase{"AudioEnginePlay", [](const std::string& s) { experimental::AudioEngine::play2d(s); }},
        SoundCase{"PlayEffect", [](const std::string& s) { SimpleAudioEngine::sharedEngine()->playEffect(s, false); }},
        SoundCase{"PreloadEffect", [](const std::string& s) { SimpleAudioEngine::sharedEngine()->preloadEffect(s); }},
        SoundCase{"PlayMusic",
                  [](const std::string& s) { SimpleAudioEngine::sharedEngine()->playBackgroundMusic(s, false); }},
        SoundCase{"PreloadMusic",
                  [](const std::string& s) { SimpleAudioEngine::sharedEngine()->preloadBackgroundMusic(s); }},
        SoundCase{"HeldSource",
                  [](const std::string& s) { SimpleAudioEngine::sharedEngine()->soundSourceForFile(s); }}),
    [](const auto& info) { return std::string(info.param.name); });

// The sound's own lookup must keep quiet about files, but that silence has to end with the call,
// or the missing picture would go unreported.
TEST_F(SoundMissReportTest, FileLookupsOutsideSoundsStillReportFiles) {
    ResourceReportCapture capture;
    SimpleAudioEngine::sharedEngine()->playEffect("absent.aifc", false);
    // The quiet scope of the sound ended with the call.
    (void)FileUtils::getInstance()->fullPathForFilename("absent.png");
    const std::vector<std::string> expected = {"sound \"absent.aifc\"", "file \"absent.png\""};
    EXPECT_EQ(capture.lines(), expected);
}

} // namespace
} // namespace gx::test
