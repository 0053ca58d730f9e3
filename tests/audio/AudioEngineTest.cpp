// The engine's sound interface end to end: real files in a temporary folder,
// decoded on the engine's threads, mixed offline on an OpenAL Soft loopback
// device, with the director's scheduler ticked by the test.
#include "AudioTestSupport.h"

#include "engine/audio/AudioEngine.h"
#include "engine/audio/AudioEngineThreadPool.h"
#include "engine/audio/linux/AudioCache.h"
#include "engine/audio/linux/AudioDevice.h"
#include "engine/audio/linux/AudioEngineImpl.h"
#include "engine/audio/linux/AudioEngineSessionHandler.h"
#include "engine/scene/Director.h"
#include "engine/base/Log.h"
#include "engine/base/ResourceReport.h"
#include "engine/base/Scheduler.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

using gx::experimental::AudioDevice;
using gx::experimental::AudioEngine;
using gx::experimental::AudioEngineImpl;
using gx::experimental::AudioEngineSessionHandler;
using gx::experimental::AudioProfile;
using State = gx::experimental::AudioEngine::AudioState;
using namespace gx::test;

namespace {

class AudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(output.isOpen());
        previousLevel = gx::getLogLevel();
        gx::setLogLevel(gx::LogLevel::Info);
        AudioDevice::setInjected(output.device(), output.context());
        scheduler = gx::Director::getInstance()->getScheduler();
        previousSink = gx::setLogSink([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(logMutex);
            logLines.push_back(line);
        });
        ASSERT_TRUE(writeTone(dir.file("tone.aiff"), SoundFormat::AIFF, 1, 44100, 0.5));
    }

    void TearDown() override {
        AudioEngine::end();
        AudioDevice::setInjected(nullptr, nullptr);
        gx::setLogSink(previousSink);
        gx::setLogLevel(previousLevel);
        // Hand-overs of this test must not run in the next one.
        scheduler->update(0.0f);
    }

    void tick(float dt = 0.02f) { scheduler->update(dt); }

    bool waitState(int id, State state) {
        return waitUntil([&]() { return AudioEngine::getState(id) == state; }, [&]() { tick(); });
    }

    bool waitGone(int id) { return waitState(id, State::ERROR); }

    AudioEngineImpl* impl() { return AudioEngine::getImpl(); }

    ALint sourceState(int id) {
        ALint value = 0;
        alGetSourcei(impl()->getSource(id), AL_SOURCE_STATE, &value);
        return value;
    }

    std::vector<std::string> logged() {
        std::lock_guard<std::mutex> lock(logMutex);
        return logLines;
    }

    size_t countLogged(const std::string& text) {
        size_t count = 0;
        for (const auto& line : logged())
            if (line.find(text) != std::string::npos) ++count;
        return count;
    }

    LoopbackOutput output;
    TempDir dir;
    gx::Scheduler* scheduler = nullptr;
    gx::LogLevel previousLevel = gx::LogLevel::Info;
    gx::LogSink previousSink;
    std::mutex logMutex;
    std::vector<std::string> logLines;
};

struct FormatCase {
    const char* file;
    SoundFormat format;
    int channels;
};

class AudioEngineFormats : public AudioEngineTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(AudioEngineFormats, PlayedEffectIsHeardAndVolumeScalesIt) {
    const FormatCase& c = GetParam();
    const std::string path = dir.file(c.file);
    ASSERT_TRUE(writeTone(path, c.format, c.channels, 44100, 1.0));

    const int id = AudioEngine::play2d(path, false, 1.0f);
    ASSERT_NE(id, AudioEngine::INVALID_AUDIO_ID);
    EXPECT_EQ(AudioEngine::getState(id), State::INITIALIZING) << "decoding happens on the pool, not in play2d";
    ASSERT_TRUE(waitState(id, State::PLAYING));
    output.render(2048); // past a possible encoder delay at the start
    const double full = rms(output.render(8820));
    EXPECT_GT(full, 0.1);

    AudioEngine::setVolume(id, 0.5f);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(id), 0.5f);
    output.render(512); // the mixer glides to a new gain
    const double half = rms(output.render(8820));
    EXPECT_NEAR(half / full, 0.5, 0.05);
}

INSTANTIATE_TEST_SUITE_P(
    Files, AudioEngineFormats,
    ::testing::Values(FormatCase{"mono.aiff", SoundFormat::AIFF, 1}, FormatCase{"stereo.aiff", SoundFormat::AIFF, 2},
                      FormatCase{"mono.mp3", SoundFormat::MP3, 1}, FormatCase{"stereo.mp3", SoundFormat::MP3, 2},
                      FormatCase{"mono.wav", SoundFormat::WAV, 1}, FormatCase{"ima4.aifc", SoundFormat::AIFC_IMA4, 2}),
    [](const ::testing::TestParamInfo<FormatCase>& info) {
        std::string name = info.param.file;
        for (auto& ch : name)
            if (ch == '.') ch = '_';
        return name;
    });

TEST_F(AudioEngineTest, VolumeIsClampedAndOnlyChangesAreApplied) {
    const int id = AudioEngine::play2d(dir.file("tone.aiff"), true, -0.5f);
    ASSERT_NE(id, AudioEngine::INVALID_AUDIO_ID);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(id), 0.0f);
    ASSERT_TRUE(waitState(id, State::PLAYING));
    EXPECT_LT(peak(output.render(4410)), 1e-6) << "volume 0 is silent";
    AudioEngine::setVolume(id, 2.0f);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(id), 1.0f);
    output.render(512);
    EXPECT_GT(rms(output.render(4410)), 0.1);
}

TEST_F(AudioEngineTest, PauseResumeAndStopChangeWhatIsMixed) {
    const int id = AudioEngine::play2d(dir.file("tone.aiff"), true, 1.0f);
    ASSERT_TRUE(waitState(id, State::PLAYING));
    EXPECT_GT(rms(output.render(4410)), 0.1);

    AudioEngine::pause(id);
    EXPECT_EQ(AudioEngine::getState(id), State::PAUSED);
    EXPECT_EQ(sourceState(id), AL_PAUSED);
    output.render(256);
    EXPECT_LT(peak(output.render(4410)), 1e-6);

    AudioEngine::resume(id);
    EXPECT_EQ(AudioEngine::getState(id), State::PLAYING);
    output.render(256);
    EXPECT_GT(rms(output.render(4410)), 0.1);

    const int freeBefore = impl()->getFreeSourceCount();
    AudioEngine::stop(id);
    EXPECT_EQ(AudioEngine::getState(id), State::ERROR);
    EXPECT_EQ(impl()->getFreeSourceCount(), freeBefore + 1) << "stop frees the source at once";
    output.render(256);
    EXPECT_LT(peak(output.render(4410)), 1e-6);
    // The stopped player goes at the next update, and with it the timer.
    EXPECT_TRUE(waitUntil([&]() { return impl()->getPlayerCount() == 0; }, [&]() { tick(0.05f); }));
    EXPECT_FALSE(impl()->isUpdateScheduled());

    AudioEngine::stop(id);    // already stopped
    AudioEngine::stop(12345); // never handed out
    AudioEngine::pause(12345);
    AudioEngine::resume(12345);
    AudioEngine::setVolume(12345, 0.5f);
    EXPECT_EQ(AudioEngine::getPlayingAudioCount(), 0);

    // The next play schedules the update again.
    const int next = AudioEngine::play2d(dir.file("tone.aiff"), false, 1.0f);
    ASSERT_NE(next, AudioEngine::INVALID_AUDIO_ID);
    EXPECT_TRUE(impl()->isUpdateScheduled());
}

TEST_F(AudioEngineTest, PauseAllAndResumeAllActOnPlayingSoundsOnly) {
    const std::string path = dir.file("tone.aiff");
    const int a = AudioEngine::play2d(path, true, 0.5f);
    const int b = AudioEngine::play2d(path, true, 0.5f);
    ASSERT_TRUE(waitState(a, State::PLAYING));
    ASSERT_TRUE(waitState(b, State::PLAYING));
    // The file is decoded: this one starts inside play2d, but the interface
    // learns it only at the next tick, so pauseAll leaves it alone.
    const int c = AudioEngine::play2d(path, true, 0.5f);
    ASSERT_EQ(AudioEngine::getState(c), State::INITIALIZING);

    AudioEngine::pauseAll();
    EXPECT_EQ(AudioEngine::getState(a), State::PAUSED);
    EXPECT_EQ(AudioEngine::getState(b), State::PAUSED);
    EXPECT_EQ(sourceState(a), AL_PAUSED);
    EXPECT_EQ(sourceState(b), AL_PAUSED);
    EXPECT_EQ(AudioEngine::getState(c), State::INITIALIZING);
    EXPECT_EQ(sourceState(c), AL_PLAYING);
    AudioEngine::stop(c);
    output.render(256);
    EXPECT_LT(peak(output.render(4410)), 1e-6) << "every playing sound is paused";

    AudioEngine::resumeAll();
    EXPECT_EQ(AudioEngine::getState(a), State::PLAYING);
    EXPECT_EQ(AudioEngine::getState(b), State::PLAYING);
    EXPECT_EQ(sourceState(a), AL_PLAYING);
    EXPECT_EQ(sourceState(b), AL_PLAYING);
    output.render(256);
    EXPECT_GT(rms(output.render(4410)), 0.1);
}

TEST_F(AudioEngineTest, PauseBeforeTheStartIsIgnored) {
    const int id = AudioEngine::play2d(dir.file("tone.aiff"), true, 1.0f);
    AudioEngine::pause(id); // still initialising
    EXPECT_EQ(AudioEngine::getState(id), State::INITIALIZING);
    ASSERT_TRUE(waitState(id, State::PLAYING));
    EXPECT_GT(rms(output.render(4410)), 0.1);
}

TEST_F(AudioEngineTest, LoopedSoundPlaysPastItsEndAndASingleOneIsRetired) {
    ASSERT_TRUE(writeTone(dir.file("short.mp3"), SoundFormat::MP3, 2, 44100, 0.2));
    const unsigned long started = AudioEngine::getStartedAudioCount();
    const int looped = AudioEngine::play2d(dir.file("short.mp3"), true, 1.0f);
    const int once = AudioEngine::play2d(dir.file("tone.aiff"), false, 1.0f);
    EXPECT_EQ(AudioEngine::getStartedAudioCount(), started + 2);
    ASSERT_TRUE(waitState(looped, State::PLAYING));
    ASSERT_TRUE(waitState(once, State::PLAYING));
    EXPECT_TRUE(AudioEngine::isLoop(looped));

    output.render(44100); // two seconds of loops, past the end of the single play
    EXPECT_EQ(sourceState(looped), AL_PLAYING);
    EXPECT_GT(rms(output.render(4410)), 0.05);
    EXPECT_TRUE(waitGone(once)) << "a sound that played to its end is retired by the update";
    EXPECT_EQ(AudioEngine::getPlayingAudioCount(), 1);
    EXPECT_EQ(AudioEngine::getStartedAudioCount(), started + 2) << "a retired sound still counts as started";
    EXPECT_EQ(AudioEngine::getState(looped), State::PLAYING);
    EXPECT_TRUE(impl()->isUpdateScheduled());
}

TEST_F(AudioEngineTest, FileAboveTheWholeLoadLimitStreams) {
    // 5.6 s of 48 kHz stereo: 1.07 MB of PCM.
    const std::string path = dir.file("music.mp3");
    ASSERT_TRUE(writeTone(path, SoundFormat::MP3, 2, 48000, 5.6));
    const int id = AudioEngine::play2d(path, true, 1.0f);
    ASSERT_TRUE(waitState(id, State::PLAYING));
    auto* cache = impl()->findCache(path);
    ASSERT_NE(cache, nullptr);
    EXPECT_TRUE(cache->isStreamed());
    EXPECT_EQ(cache->_alBufferId, 0u) << "a streamed file is never decoded whole";

    // Past the three queued buffers, in steps the streaming thread keeps up with.
    const ALuint source = impl()->getSource(id);
    double quietest = 1.0;
    for (int step = 0; step < 8; ++step) {
        const double level = rms(output.render(4410));
        if (step > 0) quietest = std::min(quietest, level); // the first holds the encoder's lead-in
        waitUntil(
            [&]() {
                ALint processed = 0, queued = 0;
                alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
                alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
                return processed == 0 && queued == 3;
            },
            nullptr, 10.0);
    }
    EXPECT_GT(quietest, 0.1);
    EXPECT_EQ(sourceState(id), AL_PLAYING);
}

TEST_F(AudioEngineTest, TwoPlaysOfOneFileDecodeItOnce) {
    const std::string path = dir.file("tone.aiff");
    const int first = AudioEngine::play2d(path, true, 1.0f);
    const int second = AudioEngine::play2d(path, true, 1.0f);
    ASSERT_NE(first, second);
    ASSERT_TRUE(waitState(first, State::PLAYING));
    ASSERT_TRUE(waitState(second, State::PLAYING));
    auto* cache = impl()->findCache(path);
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(cache->getDecodeCount(), 1);
    const int third = AudioEngine::play2d(path, false, 1.0f);
    ASSERT_TRUE(waitState(third, State::PLAYING));
    EXPECT_EQ(cache->getDecodeCount(), 1);
    EXPECT_NE(impl()->getSource(first), impl()->getSource(second));
}

TEST_F(AudioEngineTest, LiveSoundLimitRefusesTheNextPlay) {
    const std::string path = dir.file("tone.aiff");
    std::vector<int> ids;
    for (unsigned i = 0; i < AudioEngine::MAX_INSTANCES; ++i) {
        int id = AudioEngine::play2d(path, true, 0.1f);
        ASSERT_NE(id, AudioEngine::INVALID_AUDIO_ID) << "play " << i;
        ids.push_back(id);
    }
    const unsigned long started = AudioEngine::getStartedAudioCount();
    // The player did not ask for a line about a sound with no voice: at the
    // normal level nothing is written, at the verbose level one line.
    EXPECT_EQ(AudioEngine::play2d(path, true, 0.1f), AudioEngine::INVALID_AUDIO_ID);
    EXPECT_EQ(countLogged("Fail to play"), 0u);
    gx::setLogLevel(gx::LogLevel::Debug);
    EXPECT_EQ(AudioEngine::play2d(path, true, 0.1f), AudioEngine::INVALID_AUDIO_ID);
    EXPECT_EQ(countLogged("Fail to play " + path + " cause by limited max instance of AudioEngine"), 1u);
    gx::setLogLevel(gx::LogLevel::Info);
    EXPECT_EQ(AudioEngine::getStartedAudioCount(), started) << "a refused play starts nothing";

    AudioEngine::stop(ids[5]);
    const int again = AudioEngine::play2d(path, true, 0.1f);
    EXPECT_NE(again, AudioEngine::INVALID_AUDIO_ID);
    EXPECT_TRUE(waitState(again, State::PLAYING));

    AudioEngine::stopAll();
    EXPECT_EQ(AudioEngine::getPlayingAudioCount(), 0);
    EXPECT_EQ(impl()->getFreeSourceCount(), AudioEngineImpl::MAX_AUDIOINSTANCES);
    EXPECT_NE(AudioEngine::play2d(path, false, 1.0f), AudioEngine::INVALID_AUDIO_ID) << "the pool still runs";
}

TEST_F(AudioEngineTest, ProfilesLimitInstancesAndSpacing) {
    const std::string path = dir.file("tone.aiff");
    gx::setLogLevel(gx::LogLevel::Debug);
    AudioProfile capped;
    capped.name = "steps";
    capped.maxInstances = 2;
    EXPECT_NE(AudioEngine::play2d(path, true, 1.0f, &capped), AudioEngine::INVALID_AUDIO_ID);
    EXPECT_NE(AudioEngine::play2d(path, true, 1.0f, &capped), AudioEngine::INVALID_AUDIO_ID);
    EXPECT_EQ(AudioEngine::play2d(path, true, 1.0f, &capped), AudioEngine::INVALID_AUDIO_ID);
    EXPECT_EQ(countLogged("cause by limited max instance of AudioProfile"), 1u);

    // Another object with the same name shares the tracker and replaces its limits.
    AudioProfile loose;
    loose.name = "steps";
    loose.maxInstances = 0;
    EXPECT_NE(AudioEngine::play2d(path, true, 1.0f, &loose), AudioEngine::INVALID_AUDIO_ID);

    // Half a second between two back-to-back calls leaves room for a loaded machine.
    AudioProfile spaced;
    spaced.name = "spaced";
    spaced.minDelay = 0.5;
    const int first = AudioEngine::play2d(path, false, 1.0f, &spaced);
    EXPECT_NE(first, AudioEngine::INVALID_AUDIO_ID) << "the first play never fails the delay test";
    EXPECT_EQ(AudioEngine::play2d(path, false, 1.0f, &spaced), AudioEngine::INVALID_AUDIO_ID);
    EXPECT_EQ(countLogged("cause by limited minimum delay"), 1u);
    std::this_thread::sleep_for(std::chrono::milliseconds(550));
    EXPECT_NE(AudioEngine::play2d(path, false, 1.0f, &spaced), AudioEngine::INVALID_AUDIO_ID);
}

TEST_F(AudioEngineTest, MissingOrUndecodableFilesBreakNothing) {
    // Refused silently while the resource report is off; with it on, the
    // report names the sound once and nothing else is logged.
    const bool wasStrict = gx::ResourceReport::isStrict();
    gx::ResourceReport::reset();
    gx::ResourceReport::setStrict(false);
    EXPECT_EQ(AudioEngine::play2d(dir.file("missing.aiff"), false, 1.0f), AudioEngine::INVALID_AUDIO_ID);
    EXPECT_TRUE(logged().empty()) << "a missing file is refused silently";
    gx::ResourceReport::setStrict(true);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(AudioEngine::play2d(dir.file("missing.aiff"), false, 1.0f), AudioEngine::INVALID_AUDIO_ID);
    gx::ResourceReport::setStrict(wasStrict);
    ASSERT_EQ(logged().size(), 1u);
    EXPECT_EQ(countLogged("warning: missing resource: sound \"" + dir.file("missing.aiff") + "\""), 1u);
    gx::ResourceReport::reset();

    ASSERT_TRUE(writeGarbage(dir.file("broken.mp3")));
    // The first play cannot know yet: it may get an id, which the update retires.
    const int first = AudioEngine::play2d(dir.file("broken.mp3"), false, 1.0f);
    if (first != AudioEngine::INVALID_AUDIO_ID) {
        EXPECT_TRUE(waitGone(first));
    }
    EXPECT_TRUE(impl()->findCache(dir.file("broken.mp3"))->isFailed());
    EXPECT_EQ(AudioEngine::play2d(dir.file("broken.mp3"), false, 1.0f), AudioEngine::INVALID_AUDIO_ID)
        << "a file known not to decode gets no id";

    const int good = AudioEngine::play2d(dir.file("tone.aiff"), false, 1.0f);
    ASSERT_TRUE(waitState(good, State::PLAYING));
    EXPECT_GT(rms(output.render(4410)), 0.1);
}

TEST_F(AudioEngineTest, FailedPlaysGiveTheirSourcesBack) {
    // Thirty plays of files that fail to load, each a new file so that each gets an id and a source.
    for (int i = 0; i < 30; ++i) {
        const std::string path = dir.file("broken" + std::to_string(i) + ".aiff");
        ASSERT_TRUE(writeGarbage(path));
        AudioEngine::play2d(path, false, 1.0f);
        if (i % 8 == 7) waitUntil([&]() { return impl()->getPlayerCount() == 0; }, [&]() { tick(0.05f); });
    }
    ASSERT_TRUE(waitUntil([&]() { return impl()->getPlayerCount() == 0; }, [&]() { tick(0.05f); }));
    EXPECT_EQ(AudioEngine::getPlayingAudioCount(), 0);
    EXPECT_EQ(impl()->getFreeSourceCount(), AudioEngineImpl::MAX_AUDIOINSTANCES);

    // Thirty plays whose start fails: OpenAL refuses while the context is away.
    const std::string path = dir.file("tone.aiff");
    const int warm = AudioEngine::play2d(path, false, 1.0f);
    ASSERT_TRUE(waitState(warm, State::PLAYING));
    AudioEngine::stop(warm);
    AudioEngineSessionHandler::applicationDidEnterBackground();
    for (int i = 0; i < 30; ++i) {
        const int id = AudioEngine::play2d(path, false, 1.0f);
        EXPECT_NE(id, AudioEngine::INVALID_AUDIO_ID) << "play " << i;
        EXPECT_NE(AudioEngine::getState(id), State::PLAYING);
        ASSERT_TRUE(waitGone(id)) << "a failed start is retired";
    }
    AudioEngineSessionHandler::applicationWillEnterForeground();
    EXPECT_EQ(impl()->getFreeSourceCount(), AudioEngineImpl::MAX_AUDIOINSTANCES);

    const int good = AudioEngine::play2d(path, false, 1.0f);
    ASSERT_TRUE(waitState(good, State::PLAYING));
    EXPECT_GT(rms(output.render(4410)), 0.1);
}

TEST_F(AudioEngineTest, FileFirstPlayedInTheBackgroundStillDecodes) {
    // Decoding runs on the engine's own context even while the current one is taken away.
    ASSERT_TRUE(AudioEngine::lazyInit());
    AudioEngineSessionHandler::applicationDidEnterBackground();
    ASSERT_EQ(alcGetCurrentContext(), nullptr);
    const std::string path = dir.file("tone.aiff");
    const int id = AudioEngine::play2d(path, true, 1.0f);
    ASSERT_NE(id, AudioEngine::INVALID_AUDIO_ID);
    ASSERT_TRUE(waitUntil([&]() { return impl()->findCache(path)->isLoaded(); }, [&]() { tick(); }));
    EXPECT_TRUE(impl()->findCache(path)->isReady());
    AudioEngineSessionHandler::applicationWillEnterForeground();
    // Whether the first play managed to start before the context came back depends on
    // thread timing; what must hold is that the file did not stay failed.
    AudioEngine::stop(id);
    const int again = AudioEngine::play2d(path, true, 1.0f);
    ASSERT_NE(again, AudioEngine::INVALID_AUDIO_ID);
    ASSERT_TRUE(waitState(again, State::PLAYING));
    EXPECT_GT(rms(output.render(4410)), 0.1);
}

TEST_F(AudioEngineTest, InterruptionDetachesTheContextUntilTheApplicationIsBack) {
    const int id = AudioEngine::play2d(dir.file("tone.aiff"), true, 1.0f);
    ASSERT_TRUE(waitState(id, State::PLAYING));
    ASSERT_EQ(alcGetCurrentContext(), output.context());

    AudioEngineSessionHandler::applicationDidEnterBackground();
    EXPECT_EQ(alcGetCurrentContext(), nullptr);
    EXPECT_FALSE(AudioEngineSessionHandler::isApplicationActive());
    AudioEngineSessionHandler::applicationWillEnterForeground();
    EXPECT_EQ(alcGetCurrentContext(), output.context());
    EXPECT_EQ(AudioEngine::getState(id), State::PLAYING);
    EXPECT_GT(rms(output.render(4410)), 0.1);

    // An interruption that ends while the application is inactive waits for it to become active.
    auto* handler = AudioEngineSessionHandler::getInstance();
    ASSERT_NE(handler, nullptr);
    handler->handleInterruption(AudioEngineSessionHandler::InterruptionType::BEGAN);
    EXPECT_EQ(alcGetCurrentContext(), nullptr);
    handler->handleInterruption(AudioEngineSessionHandler::InterruptionType::ENDED);
    EXPECT_EQ(alcGetCurrentContext(), output.context());
    handler->handleApplicationDidBecomeActive(); // nothing pending
    EXPECT_EQ(alcGetCurrentContext(), output.context());

    // The older listener form: 1 begins, 0 ends, anything else changes nothing.
    gx::experimental::audioSessionInterruptionListener(handler, 1);
    EXPECT_EQ(alcGetCurrentContext(), nullptr);
    gx::experimental::audioSessionInterruptionListener(handler, 7);
    EXPECT_EQ(alcGetCurrentContext(), nullptr);
    gx::experimental::audioSessionInterruptionListener(handler, 0);
    EXPECT_EQ(alcGetCurrentContext(), output.context());
    gx::experimental::audioSessionInterruptionListener(handler, 7);
    EXPECT_EQ(alcGetCurrentContext(), output.context());
}

TEST_F(AudioEngineTest, PlaysInRealTimeOnTheDefaultOutput) {
    // No injected device: the null driver (or the silent output) mixes at the pace of the clock.
    AudioDevice::setInjected(nullptr, nullptr);
    ASSERT_TRUE(writeTone(dir.file("blip.aiff"), SoundFormat::AIFF, 1, 44100, 0.1));
    const int id = AudioEngine::play2d(dir.file("blip.aiff"), false, 1.0f);
    ASSERT_NE(id, AudioEngine::INVALID_AUDIO_ID);
    ASSERT_TRUE(waitState(id, State::PLAYING));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(waitGone(id)) << "the sound plays to its end and is retired";
    EXPECT_GT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 0.03);
    EXPECT_NE(alcGetCurrentContext(), output.context());
}

TEST_F(AudioEngineTest, StopAllBeforeAnyPlayDoesNothing) {
    AudioEngine::stopAll();
    EXPECT_EQ(AudioEngine::getImpl(), nullptr);
    EXPECT_EQ(AudioEngine::getPlayingAudioCount(), 0);
}

TEST_F(AudioEngineTest, TheEngineKeepsItsSchedulerWhenTheMainOneIsReplaced) {
    // The engine takes the main-thread scheduler when it starts; a director
    // that goes (and hands the main thread a new scheduler) must not free it.
    gx::Scheduler* first = gx::Scheduler::getMainThreadScheduler();
    first->retain();
    const auto before = first->getReferenceCount();
    const int id = AudioEngine::play2d(dir.file("tone.aiff"), false, 1.0f);
    ASSERT_NE(id, AudioEngine::INVALID_AUDIO_ID);
    EXPECT_EQ(first->getReferenceCount(), before + 1) << "the engine holds its scheduler";
    gx::Scheduler* second = new gx::Scheduler();
    gx::Scheduler::setMainThreadScheduler(second);
    EXPECT_EQ(first->getReferenceCount(), before) << "only the main-thread slot let it go";
    // Playing again goes through the engine's own scheduler, alive.
    EXPECT_NE(AudioEngine::play2d(dir.file("tone.aiff"), false, 1.0f), AudioEngine::INVALID_AUDIO_ID);
    AudioEngine::end();
    EXPECT_EQ(first->getReferenceCount(), before - 1) << "the engine lets it go when it ends";
    gx::Scheduler::setMainThreadScheduler(first);
    second->release();
    first->release();
}

TEST(AudioEngineThreadPool, StartsTasksInTheOrderAdded) {
    // One worker: the order in which tasks start is exactly the queue's.
    gx::experimental::AudioEngineThreadPool pool(1);
    std::mutex mutex;
    std::vector<int> started;
    for (int i = 0; i < 12; ++i) {
        pool.addTask([&, i]() {
            std::lock_guard<std::mutex> lock(mutex);
            started.push_back(i);
        });
    }
    pool.waitIdle();
    std::vector<int> expected;
    for (int i = 0; i < 12; ++i) expected.push_back(i);
    EXPECT_EQ(started, expected);
}

TEST(AudioEngineThreadPool, RunsFourTasksAtATimeAndNoMore) {
    // Tasks hold their worker until released, so the count does not depend on
    // how fast the machine schedules the threads.
    gx::experimental::AudioEngineThreadPool pool(4);
    std::mutex mutex;
    std::condition_variable changed;
    int running = 0, most = 0, finished = 0;
    bool released = false;
    for (int i = 0; i < 8; ++i) {
        pool.addTask([&]() {
            std::unique_lock<std::mutex> lock(mutex);
            most = std::max(most, ++running);
            changed.notify_all();
            changed.wait_for(lock, std::chrono::seconds(30), [&]() { return released; });
            --running;
            ++finished;
        });
    }
    {
        std::unique_lock<std::mutex> lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(30), [&]() { return running == 4; }));
    }
    // A fifth worker, if there were one, would have taken a task by now.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    {
        std::lock_guard<std::mutex> lock(mutex);
        EXPECT_EQ(running, 4);
        EXPECT_EQ(finished, 0);
        released = true;
    }
    changed.notify_all();
    pool.waitIdle();
    EXPECT_EQ(finished, 8);
    EXPECT_EQ(most, 4);
}

} // namespace

namespace {

TEST(AudioDeviceFallback, SilentOutputMixesAtThePaceOfRealTime) {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    ASSERT_TRUE(AudioDevice::openSilent(&device, &context));
    EXPECT_TRUE(AudioDevice::isSilentFallback(device));
    ASSERT_TRUE(alcMakeContextCurrent(context));
    std::vector<short> pcm(44100, 1000);
    ALuint buffer = 0, source = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(), ALsizei(pcm.size() * 2), 44100);
    alGenSources(1, &source);
    alSourcei(source, AL_BUFFER, ALint(buffer));
    alSourcePlay(source);
    const auto start = std::chrono::steady_clock::now();
    ALint offset = 0;
    EXPECT_TRUE(waitUntil(
        [&]() {
            alGetSourcei(source, AL_SAMPLE_OFFSET, &offset);
            return offset >= 4410;
        },
        nullptr, 10.0));
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GT(elapsed, 0.05) << "0.1 s of sound takes about 0.1 s to mix, not no time";
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    alDeleteSources(1, &source);
    alDeleteBuffers(1, &buffer);
    AudioDevice::close(device, context, true);
    EXPECT_FALSE(AudioDevice::isSilentFallback(device));
    EXPECT_EQ(alcGetCurrentContext(), nullptr);
}

// The game draws its seeded numbers from the C library's rand(). Opening and
// closing an output must not draw from that stream (the PulseAudio client
// does while it tries to connect, a number of times that depends on the
// moment), or a run draws other numbers with sound than without, and other
// ones again when it is replayed. The client draws when it finds no cookie in
// the user's settings folder: the test gives it a fresh one, as the game's
// program tests give each run (under the null back end nothing draws at all).
TEST(AudioDeviceFallback, OpeningAndClosingTheOutputLeavesTheRandomStreamAlone) {
    const TempDir settings;
    const char* const before = std::getenv("XDG_CONFIG_HOME");
    const std::string kept = before ? before : "";
    setenv("XDG_CONFIG_HOME", settings.path().c_str(), 1);
    std::srand(2024);
    std::vector<int> expected;
    for (int i = 0; i < 5; ++i) expected.push_back(std::rand());
    std::srand(2024);
    for (int round = 0; round < 3; ++round) {
        ALCdevice* device = nullptr;
        ALCcontext* context = nullptr;
        bool owned = false;
        ASSERT_TRUE(AudioDevice::open(&device, &context, &owned));
        AudioDevice::close(device, context, owned);
    }
    std::vector<int> drawn;
    for (int i = 0; i < 5; ++i) drawn.push_back(std::rand());
    EXPECT_EQ(drawn, expected);
    if (before)
        setenv("XDG_CONFIG_HOME", kept.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

TEST(AudioDeviceFallback, EnginesUseTheInjectedOutputAndNeverCloseIt) {
    LoopbackOutput output;
    ASSERT_TRUE(output.isOpen());
    AudioDevice::setInjected(output.device(), output.context());
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool owned = true;
    ASSERT_TRUE(AudioDevice::open(&device, &context, &owned));
    EXPECT_EQ(device, output.device());
    EXPECT_EQ(context, output.context());
    EXPECT_FALSE(owned);
    AudioDevice::close(device, context, owned);
    AudioDevice::setInjected(nullptr, nullptr);
    EXPECT_TRUE(alcMakeContextCurrent(output.context())) << "still alive";
    alcMakeContextCurrent(nullptr);

    // Without an injected output the default device opens; on a machine without
    // sound that is the null driver or the silent output, never a failure.
    ASSERT_TRUE(AudioDevice::open(&device, &context, &owned));
    EXPECT_TRUE(owned);
    EXPECT_NE(device, output.device());
    EXPECT_NE(context, nullptr);
    AudioDevice::close(device, context, owned);
}

} // namespace
