/*
 * Checks the decoder against sound files that each test writes into its own temporary folder. The
 * parameterized test decodes a half-second tone per format and compares layout, length and
 * loudness with what was written. The other tests seek within a ramp whose samples reveal their
 * frame number, and open paths that hold no sound. Decoding is sequential, so the order of reads
 * matters.
 */
#include "AudioTestSupport.h"

#include "engine/audio/linux/AudioDecoder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using gx::experimental::AudioDecoder;
using namespace gx::test;

namespace {

struct DecodeCase {
    // Serves as both the file name in the temporary folder and, with dots replaced, the test's
    // name.
    const char* name;
    SoundFormat format;
    int channels;
    int rate;
    bool exactLength; // compressed formats may pad the end
};

class AudioDecoderFormats : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(AudioDecoderFormats, DeliversSixteenBitPcmAtTheFilesOwnRate) {
    const DecodeCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.file(c.name);
    ASSERT_TRUE(writeTone(path, c.format, c.channels, c.rate, 0.5));

    AudioDecoder decoder;
    ASSERT_TRUE(decoder.open(path)) << decoder.getLastError();
    EXPECT_EQ(decoder.getChannelCount(), c.channels);
    EXPECT_EQ(decoder.getSampleRate(), c.rate);
    EXPECT_EQ(decoder.getBytesPerFrame(), 2 * c.channels);
    // The tone lasts 0.5 s, so 44100 Hz gives 22050 frames, counted per channel set and not per
    // sample.
    const int64_t expected = c.rate / 2;
    if (c.exactLength)
        EXPECT_EQ(decoder.getTotalFrames(), expected);
    else
        EXPECT_NEAR(double(decoder.getTotalFrames()), double(expected), 2500.0);

    // Room for 16 frames more than reported: asking for them too shows that decoding stops at the
    // reported total by itself.
    std::vector<int16_t> pcm(static_cast<size_t>(decoder.getTotalFrames() + 16) * c.channels);
    uint32_t got = decoder.readFully(pcm.data(), static_cast<uint32_t>(decoder.getTotalFrames() + 16));
    EXPECT_EQ(int64_t(got), decoder.getTotalFrames());
    int maxValue = 0;
    for (uint32_t i = 0; i < got * c.channels; ++i) maxValue = std::max(maxValue, std::abs(int(pcm[i])));
    // A 0.5-amplitude tone peaks near 16384 (lossy formats wobble a little).
    EXPECT_GT(maxValue, 12000);
    EXPECT_LT(maxValue, 21000);
    // Relies on readFully having left the position at the end.
    EXPECT_EQ(decoder.read(pcm.data(), 16), 0u) << "reading past the end delivers nothing";
}

INSTANTIATE_TEST_SUITE_P(Formats, AudioDecoderFormats,
                         ::testing::Values(DecodeCase{"mono.aiff", SoundFormat::AIFF, 1, 44100, true},
                                           DecodeCase{"stereo.aiff", SoundFormat::AIFF, 2, 22050, true},
                                           DecodeCase{"mono.wav", SoundFormat::WAV, 1, 8000, true},
                                           DecodeCase{"ulaw.aifc", SoundFormat::AIFC_ULAW, 1, 16000, true},
                                           DecodeCase{"ima4.aifc", SoundFormat::AIFC_IMA4, 2, 44100, false},
                                           DecodeCase{"mono.mp3", SoundFormat::MP3, 1, 44100, false},
                                           DecodeCase{"stereo.mp3", SoundFormat::MP3, 2, 44100, false}),
                         [](const ::testing::TestParamInfo<DecodeCase>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so "mono.aiff" becomes "mono_aiff".
                             std::string name = info.param.name;
                             for (auto& ch : name)
                                 if (ch == '.') ch = '_';
                             return name;
                         });

TEST(AudioDecoder, SeeksToAnExactFrame) {
    TempDir dir;
    const std::string path = dir.file("ramp.aiff");
    ASSERT_TRUE(writeRamp(path, 44100, 20000, 10000, 3));
    AudioDecoder decoder;
    ASSERT_TRUE(decoder.open(path));
    ASSERT_TRUE(decoder.seek(12345));
    int16_t sample = 0;
    ASSERT_EQ(decoder.read(&sample, 1), 1u);
    // Frame 12345 is 2345 into its 10000-frame period: (2345 - 5000) * 3 = -7965. A seek that
    // lands one frame off differs by 3.
    EXPECT_EQ(sample, ((12345 % 10000) - 5000) * 3);
    EXPECT_FALSE(decoder.seek(30000)) << "a frame past the end cannot be reached";
}

TEST(AudioDecoder, RefusesWhatIsNotSound) {
    TempDir dir;
    ASSERT_TRUE(writeGarbage(dir.file("noise.mp3")));
    // A file that does not exist, one with undecodable content, and a directory.
    for (const std::string& path : {dir.file("missing.aiff"), dir.file("noise.mp3"), dir.path()}) {
        // A new decoder for each path, so an error text cannot be left over from the previous one.
        AudioDecoder decoder;
        EXPECT_FALSE(decoder.open(path)) << path;
        EXPECT_FALSE(decoder.getLastError().empty()) << path;
        EXPECT_FALSE(decoder.isOpen());
        int16_t sample = 0;
        EXPECT_EQ(decoder.read(&sample, 1), 0u);
    }
}

} // namespace
