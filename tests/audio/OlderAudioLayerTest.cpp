// The older audio layer (sound engine, sources, interrupt groups, buffer
// manager, audio manager, faders and the simple facade) on an OpenAL Soft
// loopback device.
#include "AudioTestSupport.h"

#include "engine/audio/SXPropertyModifier.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/audio/linux/AudioDevice.h"
#include "engine/audio/linux/SXAudioManager.h"
#include "engine/audio/linux/SXSoundEngine.h"
#include "engine/audio/linux/SXSoundSource.h"
#include "engine/base/AutoreleasePool.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace gx;
using namespace gx::test;

namespace {

// Gives each test its own loopback output and a temporary folder holding tone.aiff. Tests that
// need a bare engine call makeEngine(); those that go through the audio manager leave `engine`
// null. GoogleTest builds a new fixture per test, so no member carries over.
class OlderLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(output.isOpen());
        // Injected before any engine exists, so that what the engine plays ends up in the mix that
        // output.render() returns.
        experimental::AudioDevice::setInjected(output.device(), output.context());
        // Half a second at 44100 Hz is 22050 mono frames of a 440 Hz sine with amplitude 0.5. The
        // music tests count on this length when they choose how much to render.
        ASSERT_TRUE(writeTone(dir.file("tone.aiff"), SoundFormat::AIFF, 1, 44100, 0.5));
    }

    void TearDown() override {
        // The engine goes first, while the injected context is still in place; `output` destroys
        // that context later, when the fixture itself is destroyed.
        if (engine) engine->release();
        experimental::AudioDevice::setInjected(nullptr, nullptr);
    }

    SXSoundEngine* makeEngine() {
        // The fixture keeps this reference and TearDown() releases it. Call it once per test,
        // since a second call would overwrite the pointer to the first engine.
        engine = new SXSoundEngine();
        (void)engine->init(); // the tests ask functioning() where it matters
        return engine;
    }

    ALint state(ALuint source) {
        // Zero is none of the OpenAL source states, so a failed query cannot pass for AL_STOPPED
        // or AL_PAUSED.
        ALint value = 0;
        alGetSourcei(source, AL_SOURCE_STATE, &value);
        return value;
    }

    // Left and right levels of the next mix.
    std::pair<double, double> levels(int frames = 4410) {
        // Rendering also moves playback on. The default 4410 frames are 0.1 s, exactly 44 periods
        // of the 440 Hz tone, so the level does not depend on where in the wave the mix starts.
        auto mix = output.render(frames);
        double left = 0, right = 0;
        for (size_t i = 0; i + 1 < mix.size(); i += 2) {
            left += mix[i] * mix[i];
            right += mix[i + 1] * mix[i + 1];
        }
        // Each channel has `frames` samples, half of mix.size(), so that is the divisor for its
        // mean square.
        return {std::sqrt(left / frames), std::sqrt(right / frames)};
    }

    LoopbackOutput output;
    TempDir dir;
    SXSoundEngine* engine = nullptr;
};

TEST_F(OlderLayerTest, EngineStartsWithAllSourcesInOneGroup) {
    makeEngine();
    EXPECT_TRUE(engine->functioning());
    // The other tests build on these starting sizes: 32 sources to share out among groups and
    // buffer ids 0 to 63.
    EXPECT_EQ(engine->sourceTotal(), 32);
    EXPECT_EQ(engine->sourceGroupTotal(), 1);
    EXPECT_EQ(engine->bufferTotal(), 64);
    EXPECT_TRUE(engine->getGainWorks());
    EXPECT_FALSE(engine->mute());
    EXPECT_TRUE(engine->enabled());
    EXPECT_TRUE(engine->sourceGroupEnabled(0));
}

TEST_F(OlderLayerTest, BufferTableGrowsInStepsOfSixteen) {
    makeEngine();
    // 4410 samples of 2 bytes are the 8820 bytes passed as the size below.
    std::vector<short> pcm(4410, 1000);
    // Id 64 is the first one past the initial table, so it adds one step of 16 and gives 80. Id 80
    // is then again just past the end and gives 96.
    EXPECT_TRUE(engine->loadBufferFromData(64, pcm.data(), AL_FORMAT_MONO16, 8820, 44100));
    EXPECT_EQ(engine->bufferTotal(), 80);
    EXPECT_TRUE(engine->loadBufferFromData(80, pcm.data(), AL_FORMAT_MONO16, 8820, 44100));
    EXPECT_EQ(engine->bufferTotal(), 96);
    EXPECT_EQ(engine->getLastError(), "");
    EXPECT_FALSE(engine->loadBufferFromData(-1, pcm.data(), AL_FORMAT_MONO16, 8820, 44100));
    EXPECT_NE(engine->getLastError().find("out of range"), std::string::npos) << engine->getLastError();
    // Id 3 lies inside the table, so the only thing wrong here is the missing data. The failure
    // must also leave the buffer invalid, which is checked below.
    EXPECT_FALSE(engine->loadBufferFromData(3, nullptr, AL_FORMAT_MONO16, 8820, 44100));
    EXPECT_NE(engine->getLastError().find("no sound data"), std::string::npos) << engine->getLastError();
    EXPECT_FALSE(engine->validateBufferId(3)) << "no data: the buffer is failed";
    EXPECT_FALSE(engine->validateBufferId(500));
}

TEST_F(OlderLayerTest, BufferDurationFollowsTheFormat) {
    makeEngine();
    struct Case {
        ALenum format;
        int bytes;
        // Bytes divided by rate, channels and bytes per sample: 176400 / (44100 * 2 * 2) = 1 s for
        // 16-bit stereo, and 22050 / 44100 = 0.5 s for 8-bit mono.
        float seconds;
    } cases[] = {{AL_FORMAT_STEREO16, 176400, 1.0f},
                 {AL_FORMAT_MONO16, 88200, 1.0f},
                 {AL_FORMAT_STEREO8, 88200, 1.0f},
                 {AL_FORMAT_MONO8, 22050, 0.5f}};
    int id = 0;
    for (const Case& c : cases) {
        // The content does not matter here, only its size; 128 is the midpoint of unsigned 8-bit
        // sound.
        std::vector<unsigned char> data(c.bytes, 128);
        ASSERT_TRUE(engine->loadBufferFromData(id, data.data(), c.format, c.bytes, 44100));
        EXPECT_FLOAT_EQ(engine->bufferDurationInSeconds(id), c.seconds) << id;
        EXPECT_EQ(engine->bufferSizeInBytes(id), c.bytes);
        EXPECT_EQ(engine->bufferFrequencyInHertz(id), 44100);
        ++id;
    }
    // Id 40 is inside the table but was never filled, and the queries answer -1 for it.
    EXPECT_EQ(engine->bufferDurationInSeconds(40), -1.0f);
    EXPECT_EQ(engine->bufferSizeInBytes(40), -1);
}

TEST_F(OlderLayerTest, LoadsFilesThroughTheRightReader) {
    makeEngine();
    ASSERT_TRUE(writeTone(dir.file("a.mp3"), SoundFormat::MP3, 2, 44100, 0.3));
    ASSERT_TRUE(writeTone(dir.file("b.wav"), SoundFormat::WAV, 1, 22050, 0.3));
    // These two carry valid extensions over unreadable content, so a reader chosen by extension
    // still has to reject the data.
    ASSERT_TRUE(writeGarbage(dir.file("c.wav")));
    ASSERT_TRUE(writeGarbage(dir.file("d.mp3")));
    struct Case {
        std::string file;
        bool loads;
        int rate;
    } cases[] = {{"tone.aiff", true, 44100}, {"a.mp3", true, 44100}, {"b.wav", true, 22050},
                 {"c.wav", false, 0},        {"d.mp3", false, 0},    {"missing.aiff", false, 0}};
    // Ids follow the order of the cases, so id 0 is tone.aiff, whose duration is checked after the
    // loop.
    int id = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(engine->loadBuffer(id, dir.file(c.file)), c.loads) << c.file;
        EXPECT_EQ(engine->validateBufferId(id), c.loads) << c.file;
        if (!c.loads) {
            // The error text must name the file that failed, so that a failed load can be traced
            // from the message alone.
            EXPECT_NE(engine->getLastError().find(c.file), std::string::npos) << engine->getLastError();
        }
        if (c.loads) {
            EXPECT_EQ(engine->bufferFrequencyInHertz(id), c.rate) << c.file;
        }
        ++id;
    }
    // 22050 frames at 44100 Hz.
    EXPECT_NEAR(engine->bufferDurationInSeconds(0), 0.5, 1e-3);
}

TEST_F(OlderLayerTest, PlayMixesWithGainAndPan) {
    makeEngine();
    ASSERT_TRUE(engine->loadBuffer(1, dir.file("tone.aiff")));
    // The fourth argument is the pan and the fifth the gain. The sound loops so that the
    // half-second tone cannot run out between the mixes compared here.
    int source = engine->playSound(1, 0, 1.0f, 0.0f, 1.0f, true);
    ASSERT_NE(source, SX_MUTE);
    ASSERT_NE(source, SX_NO_SOURCE);
    auto centre = levels();
    // A sine of amplitude 0.5 has an RMS of about 0.354. The bound of 0.1 leaves room for how the
    // mixer spreads a mono source over two channels.
    EXPECT_GT(centre.first, 0.1);
    EXPECT_NEAR(centre.first, centre.second, 1e-3);
    engine->stopSound(source);
    EXPECT_LT(levels().first, 1e-6);

    source = engine->playSound(1, 0, 1.0f, -1.0f, 0.5f, true);
    auto left = levels();
    EXPECT_GT(left.first, 2 * left.second) << "pan -1 sounds on the left";
    // Both levels are summed because the pan moves sound from one side to the other; the sum falls
    // because of the halved gain.
    EXPECT_LT(left.first + left.second, centre.first + centre.second);

    engine->pauseSound(source);
    EXPECT_EQ(state(source), AL_PAUSED);
    engine->resumeSound(source);
    EXPECT_EQ(state(source), AL_PLAYING);
    engine->stopSound(source);
    // The source is stopped, not paused, at this point, so resuming must leave it alone.
    engine->resumeSound(source);
    EXPECT_EQ(state(source), AL_STOPPED) << "resume only wakes a paused source";
}

TEST_F(OlderLayerTest, PlayIsRefusedWhenMutedDisabledOrSilenced) {
    makeEngine();
    ASSERT_TRUE(engine->loadBuffer(1, dir.file("tone.aiff")));
    // Two kinds of refusal are told apart: SX_MUTE when the sound cannot or may not play,
    // SX_NO_SOURCE when no source can be had. Id 7 is inside the table but empty, id 1000 is
    // outside it, and group 5 does not exist although buffer 1 is good.
    EXPECT_EQ(engine->playSound(7, 0, 1, 0, 1, false), SX_MUTE) << "buffer not loaded";
    EXPECT_EQ(engine->playSound(1000, 0, 1, 0, 1, false), SX_MUTE) << "id outside the table";
    EXPECT_EQ(engine->playSound(1, 5, 1, 0, 1, false), SX_NO_SOURCE) << "no such group";

    engine->setSourceGroupEnabled(0, false);
    EXPECT_FALSE(engine->sourceGroupEnabled(0));
    EXPECT_EQ(engine->playSound(1, 0, 1, 0, 1, false), SX_MUTE);
    engine->setSourceGroupEnabled(0, true);
    // This looping sound is still playing when the engine is disabled below, so the silence
    // measured there comes from the disabling and not from the tone's end.
    EXPECT_NE(engine->playSound(1, 0, 1, 0, 1, true), SX_MUTE);

    engine->setEnabled(false);
    EXPECT_LT(levels().first, 1e-6) << "disabling stops every sound";
    EXPECT_EQ(engine->playSound(1, 0, 1, 0, 1, false), SX_MUTE);
}

TEST_F(OlderLayerTest, InterruptibleGroupTakesOverInRotationAndStrictGroupRefuses) {
    makeEngine();
    ASSERT_TRUE(engine->loadBuffer(1, dir.file("tone.aiff")));
    // 30 + 2 uses up all 32 sources.
    ASSERT_TRUE(engine->defineSourceGroups({30, 2}));
    EXPECT_EQ(engine->sourceGroupTotal(), 2);
    std::vector<int> sources;
    // The sounds loop and nothing is rendered, so none can finish and free its source. Thirty
    // different ids show that free sources are used up before a playing one is taken.
    for (int i = 0; i < 30; ++i) sources.push_back(engine->playSound(1, 0, 1, 0, 1, true));
    EXPECT_EQ(std::set<int>(sources.begin(), sources.end()).size(), 30u);
    // The 31st play finds every source of group 0 busy. The group is interruptible, so the play
    // takes over the source that was started first, and the next play takes the second.
    const int taken = engine->playSound(1, 0, 1, 0, 1, true);
    EXPECT_EQ(taken, sources[0]) << "the rotation comes back to the first source";
    EXPECT_EQ(state(taken), AL_PLAYING);
    EXPECT_EQ(engine->playSound(1, 0, 1, 0, 1, true), sources[1]);

    // Group 1 has two sources: two looping plays fill it, and the third is refused instead of
    // cutting one off.
    engine->setSourceGroupNonInterruptible(1, true);
    EXPECT_NE(engine->playSound(1, 1, 1, 0, 1, true), SX_NO_SOURCE);
    EXPECT_NE(engine->playSound(1, 1, 1, 0, 1, true), SX_NO_SOURCE);
    EXPECT_EQ(engine->playSound(1, 1, 1, 0, 1, true), SX_NO_SOURCE) << "every source of the group plays";
    // 30 + 3 = 33 is one more than the engine has.
    EXPECT_FALSE(engine->defineSourceGroups({30, 3})) << "more than the sources there are";
}

TEST_F(OlderLayerTest, HeldSourceIsNeverTakenUntilReleased) {
    makeEngine();
    ASSERT_TRUE(engine->loadBuffer(1, dir.file("tone.aiff")));
    // One group of two sources: while one is held, only the other is left for playSound().
    ASSERT_TRUE(engine->defineSourceGroups({2}));
    SXSoundSource* held = engine->soundSourceForSound(1, 0);
    ASSERT_NE(held, nullptr);
    // The source comes with a reference that the autorelease pool drops when cleared. Retaining it
    // first keeps the object alive, and holding it is what reserves the source.
    held->retain();
    PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_FLOAT_EQ(held->pitch(), 1.0f);
    EXPECT_FLOAT_EQ(held->gain(), 1.0f);
    EXPECT_FALSE(held->looping());
    EXPECT_EQ(held->soundId(), 1);
    // More plays than sources, so the rotation passes the held source several times and has to
    // skip it each time.
    for (int i = 0; i < 4; ++i)
        EXPECT_NE(engine->playSound(1, 0, 1, 0, 1, true), int(held->sourceId())) << "play " << i;
    EXPECT_NEAR(held->durationInSeconds(), 0.5f, 1e-3);

    // The id is copied before release(), which may destroy the object.
    const ALuint heldSource = held->sourceId();
    held->release();
    bool reused = false;
    // The group has two sources, so two plays in rotation must reach the one just released,
    // whichever comes first. `|=` does not short-circuit, so both plays always run.
    for (int i = 0; i < 2; ++i) reused |= engine->playSound(1, 0, 1, 0, 1, true) == int(heldSource);
    EXPECT_TRUE(reused) << "a released source goes back into the rotation";
}

TEST_F(OlderLayerTest, SourceMuteKeepsTheGainSetMeanwhileAndDisablingRefusesPlay) {
    makeEngine();
    ASSERT_TRUE(engine->loadBuffer(1, dir.file("tone.aiff")));
    SXSoundSource* source = engine->soundSourceForSound(1, 0);
    ASSERT_NE(source, nullptr);
    source->setLooping(true);
    EXPECT_TRUE(source->play());
    EXPECT_TRUE(source->isPlaying());
    source->setMute(true);
    EXPECT_LT(levels().first, 1e-3);
    // While muted, the new gain is remembered and reported by gain(); it has to reach the source
    // on unmuting.
    source->setGain(0.5f);
    EXPECT_FLOAT_EQ(source->gain(), 0.5f);
    source->setMute(false);
    ALfloat gain = 0;
    // Asks OpenAL itself, since gain() could report the remembered value without it ever having
    // been applied.
    alGetSourcef(source->sourceId(), AL_GAIN, &gain);
    EXPECT_FLOAT_EQ(gain, 0.5f);

    source->setPan(0.25f);
    EXPECT_FLOAT_EQ(source->pan(), 0.25f);
    source->setEnabled(false);
    EXPECT_FALSE(source->isPlaying()) << "disabling stops it";
    EXPECT_FALSE(source->play());
    // Enabling only allows play again; the sound stopped by the disabling needs a new play().
    source->setEnabled(true);
    EXPECT_FALSE(source->isPlaying()) << "enabling does not restart it";
    EXPECT_TRUE(source->play());
    EXPECT_EQ(source->lastError(), AL_NO_ERROR);
    // Drops the pool's reference while the engine still exists; `source` must not be used after
    // this.
    PoolManager::getInstance()->getCurrentPool()->clear();
}

// An interruptible object that counts what it is told.
class CountingTarget : public SXAudioInterruptProtocol {
public:
    bool mute() const override { return _mute; }
    // Counts every call, even one that repeats the current value, so a needless forward by the
    // group shows up in muteCalls.
    void setMute(bool mute) override {
        _mute = mute;
        ++muteCalls;
    }
    bool enabled() const override { return _enabled; }
    void setEnabled(bool enabled) override {
        _enabled = enabled;
        ++enableCalls;
    }
    int muteCalls = 0;
    int enableCalls = 0;

private:
    bool _mute = false;
    bool _enabled = true;
};

TEST_F(OlderLayerTest, InterruptGroupForwardsChangesOnce) {
    auto* group = new SXAudioInterruptTargetGroup();
    // The targets live on the stack and are declared after the group is made; the group is
    // released at the end of the test while both still exist.
    CountingTarget first, second;
    group->addAudioInterruptTarget(&first);
    // Adding the target passed on the group's state, which is call 1. This change is call 2, and
    // the repeat below must not become call 3.
    group->setMute(true);
    group->setMute(true);
    EXPECT_EQ(first.muteCalls, 2) << "once when added, once for the change";
    group->addAudioInterruptTarget(&second);
    EXPECT_TRUE(second.mute()) << "a target added to a muted group is muted at once";
    group->removeAudioInterruptTarget(&second);
    EXPECT_TRUE(second.mute()) << "removing leaves its state";
    // Reaches only the target still in the group: `first` is disabled, while `second`, already
    // removed, stays enabled.
    group->setEnabled(false);
    EXPECT_FALSE(first.enabled());
    EXPECT_TRUE(second.enabled());
    group->release();
}

TEST_F(OlderLayerTest, MasterGainSurvivesMute) {
    makeEngine();
    engine->setMasterGain(0.8f);
    // Muting sets the OpenAL listener gain to 0, while masterGain() goes on reporting the gain
    // that will come back.
    engine->setMute(true);
    EXPECT_FLOAT_EQ(engine->masterGain(), 0.8f);
    ALfloat listener = 1;
    alGetListenerf(AL_GAIN, &listener);
    EXPECT_FLOAT_EQ(listener, 0.0f);
    // Set while muted, so it has to replace the remembered 0.8 and take effect on unmuting.
    engine->setMasterGain(0.3f);
    engine->setMute(false);
    EXPECT_FLOAT_EQ(engine->masterGain(), 0.3f);
    // A second round of muting shows that the remembered gain follows the latest value and not the
    // first one saved.
    engine->setMute(true);
    engine->setMute(false);
    EXPECT_FLOAT_EQ(engine->masterGain(), 0.3f);
}

TEST_F(OlderLayerTest, BackgroundLoadingReportsProgressAndCompletion) {
    makeEngine();
    ASSERT_TRUE(writeTone(dir.file("b.mp3"), SoundFormat::MP3, 1, 44100, 0.3));
    int completions = 0;
    // Observed before the loading starts, since a short batch could be complete before a later
    // registration.
    SXNotificationCenter::addObserver(kSXAsynchLoadComplete, this, [&]() { ++completions; });
    // Id 70 lies past the initial 64, so the table has to grow for this batch. The missing file
    // must not hold up the rest: progress still reaches 1 and completion is reported once for the
    // batch, not once per file.
    engine->loadBuffersAsynchronously({SXBufferLoadRequest(2, dir.file("tone.aiff")),
                                       SXBufferLoadRequest(70, dir.file("b.mp3")),
                                       SXBufferLoadRequest(3, dir.file("missing.aiff"))});
    engine->waitForAsynchLoad();
    // The observer refers to a local variable, so it must be gone before the test returns.
    SXNotificationCenter::removeObserver(this);
    EXPECT_EQ(completions, 1);
    EXPECT_FLOAT_EQ(engine->asynchLoadProgress(), 1.0f);
    EXPECT_TRUE(engine->validateBufferId(2));
    EXPECT_TRUE(engine->validateBufferId(70));
    EXPECT_FALSE(engine->validateBufferId(3));
}

TEST_F(OlderLayerTest, BufferManagerReusesFreedIdsLatestFirst) {
    makeEngine();
    auto* buffers = new SXBufferManager(engine);
    std::vector<std::string> files;
    for (int i = 0; i < 8; ++i) {
        files.push_back(dir.file("fx" + std::to_string(i) + ".aiff"));
        ASSERT_TRUE(writeTone(files.back(), SoundFormat::AIFF, 1, 44100, 0.05));
        // New files take ids in rising order, here 0 to 7.
        EXPECT_EQ(buffers->bufferForFile(files.back(), true), i);
    }
    EXPECT_EQ(buffers->bufferForFile(files[2], true), 2) << "a loaded file keeps its id";
    // A missing file gives -1 whichever way the flag is set.
    EXPECT_EQ(buffers->bufferForFile(dir.file("none.aiff"), false), -1);
    EXPECT_EQ(buffers->bufferForFile(dir.file("none.aiff"), true), -1);
    // Ids 3 and 5 are freed in that order and handed out latest first. The next request therefore
    // gets 5 and the one after it 3, so the two files swap ids.
    buffers->releaseBufferForFile(files[3]);
    buffers->releaseBufferForFile(files[5]);
    EXPECT_FALSE(engine->validateBufferId(3));
    EXPECT_EQ(buffers->bufferForFile(files[3], true), 5);
    EXPECT_EQ(buffers->bufferForFile(files[5], true), 3);
    // The failed load above gave its id (8) back: the next new file gets it.
    ASSERT_TRUE(writeTone(dir.file("late.aiff"), SoundFormat::AIFF, 1, 44100, 0.05));
    EXPECT_EQ(buffers->bufferForFile(dir.file("late.aiff"), true), 8);
    // Released before TearDown() releases the engine it was built on.
    buffers->release();
}

struct CurveCase {
    // A plain int, so that a value outside the known curves, such as 9, can be tested too.
    int type;
    float start, end, t, expected;
};

TEST(SXFloatInterpolator, FollowsItsCurve) {
    // The S-curve values fit t * t * (3 - 2t): at 0.25 that is 0.0625 * 2.5 = 0.15625. The rising
    // exponential fits 2^(10(t - 1)) - 0.001, yet must give exactly the start value at t = 0; the
    // falling one has dropped to 2^-1 = 0.5 at t = 0.1. A t of 1.5 is held at the end value, and
    // an unknown type gives 0.
    const CurveCase cases[] = {
        {SXFloatInterpolator::kIT_Linear, 0, 1, 0.25f, 0.25f},
        {SXFloatInterpolator::kIT_SCurve, 0, 1, 0.5f, 0.5f},
        {SXFloatInterpolator::kIT_SCurve, 0, 1, 0.25f, 0.15625f},
        {SXFloatInterpolator::kIT_Exponential, 0.2f, 1, 0, 0.2f},
        {SXFloatInterpolator::kIT_Exponential, 0, 1, 0.5f, std::pow(2.0f, -5.0f) - 0.001f},
        {SXFloatInterpolator::kIT_Exponential, 1, 0, 0.1f, 0.5f},
        {SXFloatInterpolator::kIT_Linear, 3, 7, 1.5f, 7},
        {9, 3, 7, 0.5f, 0},
    };
    for (const CurveCase& c : cases) {
        SXFloatInterpolator curve(c.type, c.start, c.end);
        EXPECT_NEAR(curve.interpolate(c.t), c.expected, 1e-6) << "type " << c.type << " t " << c.t;
    }
}

TEST_F(OlderLayerTest, FadersDriveTheirTargetAndStopIt) {
    makeEngine();
    ASSERT_TRUE(engine->loadBuffer(1, dir.file("tone.aiff")));
    SXSoundSource* source = engine->soundSourceForSound(1, 0);
    ASSERT_NE(source, nullptr);
    source->setLooping(true);
    source->play();

    auto* fader = new SXSoundSourceFader(source, SXFloatInterpolator::kIT_Linear, 1.0f, 0.0f);
    // modify() takes the progress from 0 to 1, not seconds: a quarter of the way from 1 to 0 is
    // 0.75.
    fader->modify(0.25f);
    EXPECT_FLOAT_EQ(source->gain(), 0.75f);
    // The end may be moved during a fade, so full progress now lands on 0.5 instead of 0.
    fader->setEndValue(0.5f);
    EXPECT_FLOAT_EQ(fader->endValue(), 0.5f);
    // Set before the step that completes the fade, because that step is where the source is
    // stopped.
    fader->setStopTargetWhenComplete(true);
    fader->modify(1.0f);
    EXPECT_FLOAT_EQ(source->gain(), 0.5f);
    EXPECT_FALSE(source->isPlaying()) << "a completed fade stops the source";
    fader->release();

    auto* panner = new SXSoundSourcePanner(source, SXFloatInterpolator::kIT_Linear, -1.0f, 1.0f);
    // Three quarters of the way from -1 to 1: -1 + 0.75 * 2 = 0.5.
    panner->modify(0.75f);
    EXPECT_FLOAT_EQ(source->pan(), 0.5f);
    panner->release();
    auto* bender = new SXSoundSourcePitchBender(source, SXFloatInterpolator::kIT_SCurve, 1.0f, 2.0f);
    // The S-curve passes through 0.5 at its middle, so the pitch is halfway between 1 and 2.
    bender->modify(0.5f);
    EXPECT_FLOAT_EQ(source->pitch(), 1.5f);
    bender->release();

    auto* master = new SXSoundEngineFader(engine, SXFloatInterpolator::kIT_Linear, 1.0f, 0.0f);
    master->modify(0.5f);
    EXPECT_FLOAT_EQ(engine->masterGain(), 0.5f);
    master->release();
    PoolManager::getInstance()->getCurrentPool()->clear();
}

class AudioManagerTest : public OlderLayerTest {
protected:
    // The probe and the manager are static and would outlive the test, so both are reset here. The
    // manager ends before the base class withdraws the injected device and context that it plays
    // on.
    void TearDown() override {
        SXAudioManager::setOtherAudioPlayingProbe(nullptr);
        SXAudioManager::end();
        OlderLayerTest::TearDown();
    }
};

TEST_F(AudioManagerTest, BackgroundMusicPlaysLoopsRestartsAndReportsItsEnd) {
    // The mode is configured before the first sharedManager() call, which then returns a manager
    // already initialised in that mode.
    SXAudioManager::configure(SXAudioManager::kAMM_FxPlusMusic);
    SXAudioManager* manager = SXAudioManager::sharedManager();
    EXPECT_EQ(SXAudioManager::sharedManagerState(), SXAudioManager::kAMStateInitialised);
    EXPECT_TRUE(manager->willPlayBackgroundMusic());
    EXPECT_EQ(manager->audioSessionCategory(), SXAudioSessionCategory::SoloAmbient);

    ASSERT_TRUE(writeTone(dir.file("music.mp3"), SoundFormat::MP3, 2, 44100, 0.3));
    manager->playBackgroundMusic(dir.file("music.mp3"), true);
    EXPECT_TRUE(manager->isBackgroundMusicPlaying());
    // One second is more than three passes of the 0.3 s file, so music that did not loop would
    // have ended.
    output.render(44100);
    EXPECT_TRUE(manager->isBackgroundMusicPlaying()) << "looping past its end";
    EXPECT_GT(levels().first, 0.05);

    manager->pauseBackgroundMusic();
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());
    manager->resumeBackgroundMusic();
    EXPECT_TRUE(manager->isBackgroundMusicPlaying());

    // The same path again restarts it from the beginning; a single play ends and says so.
    int finished = 0;
    manager->setBackgroundMusicCompletionListener([&]() { ++finished; });
    manager->playBackgroundMusic(dir.file("tone.aiff"), false);
    EXPECT_TRUE(manager->isBackgroundMusicPlaying());
    // A quarter of a second into the half-second tone. With the restart below, a further third is
    // still short of the end; without it, 0.25 + 0.33 = 0.58 s would already be past it.
    output.render(44100 / 4);
    manager->playBackgroundMusic(dir.file("tone.aiff"), false);
    output.render(44100 / 3);
    manager->update(0.1f);
    EXPECT_TRUE(manager->isBackgroundMusicPlaying()) << "restarted, so not at its end yet";
    EXPECT_EQ(finished, 0);
    // Since the restart 0.33 + 0.25 = 0.58 s have been mixed, more than the tone's 0.5 s, so the
    // next update() has an end to report.
    output.render(44100 / 4);
    manager->update(0.1f);
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());
    EXPECT_EQ(finished, 1);
    manager->stopBackgroundMusic();
    manager->update(0.1f);
    EXPECT_EQ(finished, 1) << "a stop is not an end";
}

TEST_F(AudioManagerTest, MuteAndOtherAudioKeepMusicFromPlaying) {
    // The probe stands in for another application playing sound and is installed before the mode
    // is configured, which depends on its answer.
    SXAudioManager::setOtherAudioPlayingProbe([]() { return true; });
    SXAudioManager::configure(SXAudioManager::kAMM_FxPlusMusicIfNoOtherAudio);
    SXAudioManager* manager = SXAudioManager::sharedManager();
    EXPECT_EQ(manager->audioSessionCategory(), SXAudioSessionCategory::Ambient);
    EXPECT_FALSE(manager->willPlayBackgroundMusic());
    manager->playBackgroundMusic(dir.file("tone.aiff"), true);
    // Music that may not play is still loaded; only the start is held back.
    EXPECT_TRUE(manager->backgroundMusic()->loaded());
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());

    SXAudioManager::setOtherAudioPlayingProbe(nullptr);
    // Setting the same mode again makes the manager decide anew, now without other audio.
    manager->setMode(SXAudioManager::kAMM_FxPlusMusicIfNoOtherAudio);
    EXPECT_TRUE(manager->willPlayBackgroundMusic());
    manager->setMute(true);
    EXPECT_TRUE(manager->soundEngine()->mute());
    manager->playBackgroundMusic(dir.file("tone.aiff"), true);
    EXPECT_FALSE(manager->isBackgroundMusicPlaying()) << "muted: loaded, not played";
    manager->pauseBackgroundMusic();
    // Resuming must not get round the mute.
    manager->resumeBackgroundMusic();
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());
    manager->setMute(false);
    // Once unmuted, the loaded music can be started by a resume, with no need to load it again.
    manager->resumeBackgroundMusic();
    EXPECT_TRUE(manager->isBackgroundMusicPlaying());
}

TEST_F(AudioManagerTest, ResignAndInterruptionFollowTheApplication) {
    SXAudioManager* manager = SXAudioManager::sharedManager();
    // With this behaviour the music stops when the application resigns and comes back when it is
    // active again.
    manager->setResignBehavior(SXAudioManager::kAMRBStopPlay, true);
    manager->playBackgroundMusic(dir.file("tone.aiff"), true);
    ASSERT_TRUE(manager->isBackgroundMusicPlaying());

    // The test reaches the manager through the notification centre, by the same messages that
    // announce application changes.
    SXNotificationCenter::post(kSXApplicationWillResignActive);
    EXPECT_TRUE(manager->resigned());
    EXPECT_EQ(manager->audioSessionCategory(), SXAudioSessionCategory::Ambient);
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());
    SXNotificationCenter::post(kSXApplicationDidBecomeActive);
    EXPECT_FALSE(manager->resigned());
    EXPECT_TRUE(manager->isBackgroundMusicPlaying()) << "what was playing goes on";

    manager->beginInterruption();
    EXPECT_TRUE(manager->interrupted());
    EXPECT_EQ(alcGetCurrentContext(), nullptr);
    // A second begin followed by a single end must leave the interruption over: interruptions are
    // not counted.
    manager->beginInterruption();
    manager->endInterruption();
    EXPECT_FALSE(manager->interrupted());
    EXPECT_EQ(alcGetCurrentContext(), manager->soundEngine()->openALContext());

    // A play that fails for want of a context brings it back while interrupted.
    manager->audioSessionInterrupted();
    SXNotificationCenter::post(kSXBadAlContext);
    EXPECT_EQ(alcGetCurrentContext(), manager->soundEngine()->openALContext());

    // Music is playing or due to play at this point, and termination has to leave it stopped.
    SXNotificationCenter::post(kSXApplicationWillTerminate);
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());
}

TEST_F(AudioManagerTest, SimpleEngineForwardsToTheLayer) {
    SimpleAudioEngine* simple = SimpleAudioEngine::sharedEngine();
    EXPECT_EQ(simple, SimpleAudioEngine::sharedEngine());
    // The returned effect id is the OpenAL source, which is why state() can query it directly.
    const int effect = simple->playEffect(dir.file("tone.aiff"), true);
    EXPECT_NE(effect, SimpleAudioEngine::kEffectNotPlayed);
    EXPECT_NE(effect, SX_NO_SOURCE);
    EXPECT_GT(levels().first, 0.1);
    simple->setEffectsVolume(0.5f);
    EXPECT_FLOAT_EQ(simple->effectsVolume(), 0.5f);
    simple->pauseEffect(effect);
    EXPECT_EQ(state(effect), AL_PAUSED);
    simple->resumeEffect(effect);
    EXPECT_EQ(state(effect), AL_PLAYING);
    simple->stopAllEffects();
    EXPECT_EQ(state(effect), AL_STOPPED);
    EXPECT_EQ(simple->playEffect(dir.file("missing.aiff"), false), SimpleAudioEngine::kEffectNotPlayed);

    // Unloading and playing again loads the file anew.
    simple->unloadEffect(dir.file("tone.aiff"));
    EXPECT_NE(simple->playEffect(dir.file("tone.aiff"), false), SimpleAudioEngine::kEffectNotPlayed);

    simple->playBackgroundMusic(dir.file("tone.aiff"));
    // One second is twice the length of the tone, so only looping music is still playing
    // afterwards.
    output.render(44100);
    EXPECT_TRUE(simple->isBackgroundMusicPlaying()) << "loops by default";
    simple->setBackgroundMusicVolume(0.25f);
    EXPECT_FLOAT_EQ(simple->backgroundMusicVolume(), 0.25f);
    simple->setMute(true);
    // The facade mutes the shared manager itself, not just its own effects.
    EXPECT_TRUE(SXAudioManager::sharedManager()->mute());
    simple->setMute(false);
    simple->playBackgroundMusic(dir.file("tone.aiff"), false);
    output.render(44100);
    // The end of the music is looked for after an update(), as in the manager's own music test.
    SXAudioManager::sharedManager()->update(0.1f);
    EXPECT_FALSE(simple->isBackgroundMusicPlaying()) << "plays once when asked";
    SimpleAudioEngine::end();
}

TEST_F(AudioManagerTest, CreatedOnAThreadOfItsOwn) {
    int initialised = 0;
    // Registered before the start, because the manager's thread could finish before a later
    // registration.
    SXNotificationCenter::addObserver(kSXAudioManagerInitialised, this, [&]() { ++initialised; });
    SXAudioManager::initAsynchronously(SXAudioManager::kAMM_FxOnly);
    // Joins up with the creating thread before the counter and the state are read.
    SXAudioManager::waitForAsynchronousInit();
    SXNotificationCenter::removeObserver(this);
    EXPECT_EQ(initialised, 1);
    EXPECT_EQ(SXAudioManager::sharedManagerState(), SXAudioManager::kAMStateInitialised);
    // In the effects-only mode no music is to be played.
    EXPECT_FALSE(SXAudioManager::sharedManager()->willPlayBackgroundMusic());
    // The context was made current on the creating thread, which OpenAL shares process-wide.
    EXPECT_TRUE(SXAudioManager::sharedManager()->soundEngine()->functioning());
}

} // namespace
