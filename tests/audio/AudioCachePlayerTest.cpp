// The decoded-file cache and the player, driven directly on an offline
// OpenAL Soft loopback device.
#include "AudioTestSupport.h"

#include "engine/audio/linux/AudioCache.h"
#include "engine/audio/linux/AudioPlayer.h"
#include "engine/base/Scheduler.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <thread>

using gx::experimental::AudioCache;
using gx::experimental::AudioPlayer;
using namespace gx::test;

namespace {

// Gives each test one OpenAL source on a loopback device, where sound advances as the test renders
// it, not with the clock. The streaming thread does run in real time, so tests of streamed sound
// must wait for it between renders.
class CachePlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(output.isOpen());
        // OpenAL calls act on the current context, so this must come before the source is made.
        ASSERT_TRUE(alcMakeContextCurrent(output.context()));
        scheduler = new gx::Scheduler();
        alGenSources(1, &source);
        ASSERT_EQ(alGetError(), AL_NO_ERROR);
    }

    void TearDown() override {
        // The order matters: the player lets go of the source and cache first, then the source
        // drops its buffer, since OpenAL refuses to delete a buffer still attached to a source.
        // The caches go while the scheduler they point to and the context still exist.
        player.reset();
        alSourceStop(source);
        alSourcei(source, AL_BUFFER, 0);
        alDeleteSources(1, &source);
        caches.clear();
        scheduler->release();
        alcMakeContextCurrent(nullptr);
    }

    // Decodes the file on a thread of its own, as the engine's pool would.
    AudioCache* load(const std::string& path) {
        // The fixture owns the cache until TearDown, so the returned pointer outlasts each player
        // that uses it.
        caches.emplace_back(new AudioCache());
        AudioCache* cache = caches.back().get();
        cache->setFullPath(path);
        cache->setScheduler(scheduler);
        std::thread worker(&AudioCache::readDataTask, cache);
        // After the join the cache is either ready or failed, so callers need not wait for it.
        worker.join();
        return cache;
    }

    // Replaces the previous player, whose pointer is then no longer valid. The old one is
    // destroyed before the new one is given the source, which they share.
    AudioPlayer* makePlayer(bool loop, float volume = 1.0f) {
        player.reset(new AudioPlayer());
        player->setSource(source);
        player->setLoop(loop);
        player->setVolume(volume);
        return player.get();
    }

    ALint sourceInt(ALenum what) {
        ALint value = 0;
        alGetSourcei(source, what, &value);
        return value;
    }

    // Renders while the streaming thread keeps up: after each slice, wait until it has refilled.
    std::vector<float> renderStreamed(int frames, int slice = 4410) {
        std::vector<float> all;
        // The samples are interleaved stereo, so two floats make one frame. The last slice is cut
        // to fit: 6000 frames in slices of 4410 are rendered as 4410 and 1590.
        while (static_cast<int>(all.size() / 2) < frames) {
            int now = std::min(slice, frames - static_cast<int>(all.size() / 2));
            auto part = output.render(now);
            all.insert(all.end(), part.begin(), part.end());
            waitUntil(
                [&]() {
                    // Refilled means that no played buffer is waiting and all three are queued
                    // again. A source that has ended or is paused gets no refill to wait for, so
                    // any state but playing ends the wait as well. A default slice is 0.1 s, one
                    // queue buffer, which leaves two in reserve.
                    return sourceInt(AL_SOURCE_STATE) != AL_PLAYING ||
                           (sourceInt(AL_BUFFERS_PROCESSED) == 0 && sourceInt(AL_BUFFERS_QUEUED) == 3) ||
                           (player && player->isDestroyed());
                },
                nullptr, 10.0);
        }
        return all;
    }

    // Declared first and so destroyed last, after the caches and the player that use its device.
    LoopbackOutput output;
    gx::Scheduler* scheduler = nullptr;
    ALuint source = 0;
    TempDir dir;
    std::vector<std::unique_ptr<AudioCache>> caches;
    std::unique_ptr<AudioPlayer> player;
};

// One file to load and whether it should be streamed; the length is in frames, so a stereo frame
// counts once but takes twice the bytes.
struct SizeCase {
    const char* name;
    int channels;
    long frames;
    bool streamed;
};

class CacheSizeTest : public CachePlayerTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(CacheSizeTest, LoadsWholeUpToOneMebibyteAndStreamsAboveIt) {
    const SizeCase& c = GetParam();
    const std::string path = dir.file(std::string(c.name) + ".aiff");
    ASSERT_TRUE(writeToneFrames(path, SoundFormat::AIFF, c.channels, 44100, c.frames));
    AudioCache* cache = load(path);
    ASSERT_TRUE(cache->isReady());
    EXPECT_FALSE(cache->isFailed());
    EXPECT_EQ(cache->isStreamed(), c.streamed);
    EXPECT_EQ(cache->_format, c.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16);
    EXPECT_EQ(cache->_sampleRate, 44100);
    if (c.streamed) {
        // A queue buffer holds 0.1 s: 4410 frames at 44100 Hz, which is 8820 bytes in mono and
        // 17640 in stereo.
        EXPECT_EQ(cache->_queBufferFrames, 4410u);
        EXPECT_EQ(cache->_queBufferBytes, 4410u * 2 * c.channels);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(cache->_queBufferSize[i], cache->_queBufferBytes);
        // Loading has already decoded the first three buffers, so streaming goes on from frame
        // 13230.
        EXPECT_EQ(cache->_queuedFrames, 3 * 4410);
        EXPECT_EQ(cache->_alBufferId, 0u);
    } else {
        EXPECT_EQ(cache->_dataSize, uint64_t(c.frames) * 2 * c.channels);
        ASSERT_NE(cache->_alBufferId, 0u);
        ALint size = 0;
        alGetBufferi(cache->_alBufferId, AL_SIZE, &size);
        EXPECT_EQ(uint64_t(size), cache->_dataSize);
    }
}

// The limit is on decoded 16-bit data: 524288 mono frames of 2 bytes and 262144 stereo frames of 4
// bytes both make exactly 1048576 bytes and load whole. One frame more is streamed.
INSTANTIATE_TEST_SUITE_P(Threshold, CacheSizeTest,
                         ::testing::Values(SizeCase{"mono_exact", 1, 524288, false},
                                           SizeCase{"mono_over", 1, 524289, true},
                                           SizeCase{"stereo_exact", 2, 262144, false},
                                           SizeCase{"stereo_over", 2, 262145, true}, SizeCase{"short", 1, 2000, false}),
                         [](const ::testing::TestParamInfo<SizeCase>& info) { return std::string(info.param.name); });

// Covers one file that loads and three ways to fail: contents that are no sound, four channels,
// and no file at all.
TEST_F(CachePlayerTest, CallbacksFollowTheOutcomeOfLoading) {
    ASSERT_TRUE(writeTone(dir.file("good.mp3"), SoundFormat::MP3, 1, 44100, 0.3));
    ASSERT_TRUE(writeGarbage(dir.file("bad.mp3")));
    ASSERT_TRUE(writeToneFrames(dir.file("quad.wav"), SoundFormat::WAV, 4, 44100, 1000));
    struct Case {
        std::string file;
        bool ready;
    } cases[] = {{"good.mp3", true}, {"bad.mp3", false}, {"quad.wav", false}, {"missing.aiff", false}};

    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Set up by hand instead of with load(), because the callbacks must be registered before
        // the worker starts.
        caches.emplace_back(new AudioCache());
        AudioCache* cache = caches.back().get();
        cache->setFullPath(dir.file(c.file));
        cache->setScheduler(scheduler);
        int started = 0;
        bool sawReady = false;
        std::vector<bool> loaded;
        cache->addPlayCallback([&]() {
            // This runs on the worker thread; the join below puts its writes before the checks
            // that read them.
            ++started;
            sawReady = cache->isReady();
        });
        cache->addLoadCallback([&](bool ok) { loaded.push_back(ok); });
        std::thread worker(&AudioCache::readDataTask, cache);
        worker.join();
        EXPECT_EQ(cache->isReady(), c.ready);
        EXPECT_EQ(cache->isFailed(), !c.ready);
        // Waiting start callbacks run once when loading ends; a failed load shows them a cache that is not ready.
        EXPECT_EQ(started, 1);
        EXPECT_EQ(sawReady, c.ready);
        EXPECT_TRUE(loaded.empty()) << "load callbacks wait for the main thread";
        // Load callbacks are queued on the scheduler, and this update runs them on the test's own
        // thread.
        scheduler->update(0.016f);
        ASSERT_EQ(loaded.size(), 1u);
        EXPECT_EQ(loaded[0], c.ready);

        // Registered after the end: a start callback runs at once or never; a load callback at once.
        cache->addPlayCallback([&]() { ++started; });
        // A good file counts one start from loading and one from this late registration; a failed
        // one stays at the one from loading.
        EXPECT_EQ(started, c.ready ? 2 : 1);
        cache->addLoadCallback([&](bool ok) { loaded.push_back(ok); });
        ASSERT_EQ(loaded.size(), 2u);
        EXPECT_EQ(loaded[1], c.ready);
    }
}

TEST_F(CachePlayerTest, WholeFileSoundPlaysAtItsVolumeAndEnds) {
    const std::string path = dir.file("tone.aiff");
    ASSERT_TRUE(writeTone(path, SoundFormat::AIFF, 1, 44100, 0.25));
    AudioCache* cache = load(path);
    ASSERT_TRUE(cache->isReady());

    AudioPlayer* loud = makePlayer(false, 1.0f);
    ASSERT_TRUE(loud->play2d(cache));
    EXPECT_TRUE(loud->isStarted());
    const double fullRms = rms(output.render(4410));
    EXPECT_GT(fullRms, 0.05);
    // The tone has 11025 frames; with the 4410 already rendered this reaches 15435.
    output.render(44100 / 4); // past the end
    EXPECT_EQ(sourceInt(AL_SOURCE_STATE), AL_STOPPED);
    EXPECT_LT(peak(output.render(1000)), 1e-6);

    AudioPlayer* quiet = makePlayer(false, 0.25f);
    ASSERT_TRUE(quiet->play2d(cache));
    const double quietRms = rms(output.render(4410));
    // Comparing two renders of the same part of the tone cancels its own level and the mixer's
    // gain, leaving the ratio of the volumes.
    EXPECT_NEAR(quietRms / fullRms, 0.25, 0.02);
}

TEST_F(CachePlayerTest, LoopedWholeFileSoundPlaysPastItsEnd) {
    const std::string path = dir.file("short.aiff");
    ASSERT_TRUE(writeTone(path, SoundFormat::AIFF, 2, 44100, 0.1));
    AudioCache* cache = load(path);
    AudioPlayer* looped = makePlayer(true);
    ASSERT_TRUE(looped->play2d(cache));
    output.render(44100); // ten times its length
    EXPECT_EQ(sourceInt(AL_SOURCE_STATE), AL_PLAYING);
    EXPECT_GT(rms(output.render(2000)), 0.05);
}

// Covers a sound stopped between its request and its start, when the source may already belong to
// another sound.
TEST_F(CachePlayerTest, DestroyBeforeTheStartLeavesTheSourceAlone) {
    const std::string path = dir.file("tone.aiff");
    ASSERT_TRUE(writeTone(path, SoundFormat::AIFF, 1, 44100, 0.2));
    AudioCache* cache = load(path);
    AudioPlayer* late = makePlayer(false);
    late->destroy();
    EXPECT_FALSE(late->isRemovalMarked()) << "not started yet: its start marks it";
    // Meanwhile the source has gone to another sound.
    alSourcef(source, AL_GAIN, 0.3f);
    // The start is refused, and it is this call that marks the player for removal.
    EXPECT_FALSE(late->play2d(cache));
    EXPECT_TRUE(late->isRemovalMarked());
    EXPECT_FALSE(late->isStarted());
    ALfloat gain = 0;
    alGetSourcef(source, AL_GAIN, &gain);
    // The player's own volume is 1.0, so a gain still at 0.3 shows that the refused start did not
    // apply it.
    EXPECT_FLOAT_EQ(gain, 0.3f);
    // A source is in the initial state until it is first played, so the refused start did not play
    // it.
    EXPECT_EQ(sourceInt(AL_SOURCE_STATE), AL_INITIAL);
}

// Compares every rendered frame with the ramp, so that a skipped or repeated buffer shows. Such a
// slip moves the ramp by 4410 frames, which is 410 within its period of 2000 and cannot pass for
// the right place.
TEST_F(CachePlayerTest, StreamedSoundContinuesExactlyAfterItsQueuedBuffers) {
    // 600,000 mono frames (1.2 MB of PCM) are streamed; each frame's value tells its position.
    const int period = 2000, step = 30;
    const std::string path = dir.file("ramp.aiff");
    ASSERT_TRUE(writeRamp(path, 44100, 600000, period, step));
    AudioCache* cache = load(path);
    ASSERT_TRUE(cache->isStreamed());
    AudioPlayer* streamed = makePlayer(false);
    ASSERT_TRUE(streamed->play2d(cache));

    // Three buffers come from loading and six must come from the streaming thread, 39690 frames in
    // all.
    const int frames = 3 * 4410 + 6 * 4410;
    auto mix = renderStreamed(frames);
    ASSERT_EQ(sourceInt(AL_SOURCE_STATE), AL_PLAYING);
    auto expected = [&](int frame) { return ((frame % period) - period / 2) * step / 32768.0; };
    // The mixer's constant gain for a centred mono source, from the first frames.
    double num = 0, den = 0;
    // A least-squares fit over one full period of the left channel. These 2000 frames lie inside
    // the first buffer, so a fault in refilling cannot distort the gain.
    for (int n = 0; n < 2000; ++n) {
        num += mix[2 * n] * expected(n);
        den += expected(n) * expected(n);
    }
    const double gain = num / den;
    // The gain must be well above zero, or silence would match the scaled ramp below.
    ASSERT_GT(gain, 0.3);
    int firstBad = -1;
    for (int n = 0; n < frames; ++n) {
        // Neighbouring frames differ by 30/32768, about 0.0009, or at least 0.00027 at the
        // smallest gain accepted. The tolerance is below that, so even a slip of one frame is
        // found.
        if (std::fabs(mix[2 * n] - gain * expected(n)) > 2e-4) {
            firstBad = n;
            break;
        }
    }
    EXPECT_EQ(firstBad, -1) << "the stream lost its place at frame " << firstBad << " (the queued buffers end at "
                            << 3 * 4410 << ")";
}

TEST_F(CachePlayerTest, StreamedSoundEndsOrLoopsAtTheEndOfItsFile) {
    // Just over the threshold, and short to play: stereo at 192 kHz (13.7 queue buffers of 0.1 s).
    const long frames = 262144 + 4000;
    const std::string path = dir.file("stream.aiff");
    ASSERT_TRUE(writeToneFrames(path, SoundFormat::AIFF, 2, 192000, frames));
    AudioCache* cache = load(path);
    ASSERT_TRUE(cache->isStreamed());
    // A queue buffer is 0.1 s at the file's own rate, hence 19200 frames here and not 4410.
    ASSERT_EQ(cache->_queBufferFrames, 19200u);

    for (bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "looped" : "once");
        AudioPlayer* streamed = makePlayer(loop);
        ASSERT_TRUE(streamed->play2d(cache));
        // The file's 266144 frames become 61129 at the output's 44100 Hz; half a second more takes
        // the render well past the end.
        renderStreamed(int(frames * 44100 / 192000) + 44100 / 2);
        if (loop) {
            EXPECT_EQ(sourceInt(AL_SOURCE_STATE), AL_PLAYING);
            EXPECT_GT(rms(renderStreamed(4410)), 0.05);
        } else {
            EXPECT_EQ(sourceInt(AL_SOURCE_STATE), AL_STOPPED);
            EXPECT_LT(peak(output.render(1000)), 1e-6);
        }
        // Destroying must also empty the queue, both after a natural end and in mid-loop, because
        // the next pass uses the same source.
        streamed->destroy();
        EXPECT_TRUE(streamed->isRemovalMarked());
        EXPECT_EQ(sourceInt(AL_SOURCE_STATE), AL_STOPPED);
        EXPECT_EQ(sourceInt(AL_BUFFERS_QUEUED), 0);
    }
}

TEST_F(CachePlayerTest, StoppedSourceIsNotRefilled) {
    // A ramp whose every frame tells its position (see the test above).
    const int period = 2000, step = 30;
    const std::string path = dir.file("ramp.aiff");
    ASSERT_TRUE(writeRamp(path, 44100, 600000, period, step));
    AudioCache* cache = load(path);
    ASSERT_TRUE(cache->isStreamed());
    AudioPlayer* streamed = makePlayer(false);
    ASSERT_TRUE(streamed->play2d(cache));
    // More than one queue buffer: the wait inside returns only once the thread
    // has refilled the first buffer, so it is asleep when the source is
    // stopped behind its back. The queue then holds frames 4410 to 17639.
    renderStreamed(6000, 6000);
    // No processed buffer means the refill is over, so the queue is known before the source is
    // stopped.
    ASSERT_EQ(sourceInt(AL_BUFFERS_PROCESSED), 0);
    // Stopping a source makes OpenAL count all its queued buffers as processed. A thread that went
    // by that count alone would now refill them.
    alSourceStop(source);
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // several of the thread's rounds
    EXPECT_EQ(sourceInt(AL_SOURCE_STATE), AL_STOPPED);
    EXPECT_EQ(sourceInt(AL_BUFFERS_QUEUED), 3);
    EXPECT_FALSE(streamed->isDestroyed());

    // Played again, the source starts over with what was queued when it
    // stopped: refilled buffers would hold later frames.
    alSourcePlay(source);
    // Fewer than the 4410 frames of the first queued buffer, so the check needs no refill while it
    // renders.
    const int frames = 4000;
    auto mix = output.render(frames);
    auto expected = [&](int frame) { return ((frame % period) - period / 2) * step / 32768.0; };
    double num = 0, den = 0;
    for (int n = 0; n < frames; ++n) {
        // The first buffer was played and replaced before the stop, so the replay begins at frame
        // 4410 of the file.
        num += mix[2 * n] * expected(4410 + n);
        den += expected(4410 + n) * expected(4410 + n);
    }
    const double gain = num / den;
    EXPECT_GT(gain, 0.3) << "the stopped source's buffers were refilled";
    int firstBad = -1;
    for (int n = 0; n < frames && firstBad < 0; ++n)
        if (std::fabs(mix[2 * n] - gain * expected(4410 + n)) > 2e-4) firstBad = n;
    EXPECT_EQ(firstBad, -1) << "the stopped source's buffers were refilled";
}

// A paused stream must neither lose its queue nor be taken for one that has ended. At 6.5 s the
// file has 286650 stereo frames, above the 262144 that load whole.
TEST_F(CachePlayerTest, PausedStreamKeepsItsBuffersAndResumes) {
    const std::string path = dir.file("long.aiff");
    ASSERT_TRUE(writeTone(path, SoundFormat::AIFF, 2, 44100, 6.5));
    AudioCache* cache = load(path);
    ASSERT_TRUE(cache->isStreamed());
    AudioPlayer* streamed = makePlayer(false);
    ASSERT_TRUE(streamed->play2d(cache));
    renderStreamed(4410);
    alSourcePause(source);
    // A paused source uses up no data, so this render leaves its buffers as they are; the sleep
    // after it gives the streaming thread time to disturb them if it would.
    output.render(4410);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(sourceInt(AL_SOURCE_STATE), AL_PAUSED);
    EXPECT_EQ(sourceInt(AL_BUFFERS_QUEUED), 3);
    alSourcePlay(source);
    EXPECT_GT(rms(renderStreamed(4410)), 0.05);
}

} // namespace
