// The sound player over the engine's audio engine, mixed offline on an OpenAL
// Soft loopback device, with short sound files written by libsndfile.

#include "engine/audio/AudioEngine.h"
#include "engine/audio/linux/AudioDevice.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Scheduler.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Director.h"
#include "game/core/shell/GameSettings.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/core/shell/PauseManager.h"
#include "support/BareGLView.h"
#include "support/TempFolder.h"

#include <AL/alc.h>
#include <AL/alext.h>
#include <gtest/gtest.h>
#include <sndfile.h>

#include <chrono>
#include <cmath>
#include <thread>

namespace gx::test {
namespace {

using gx::experimental::AudioDevice;
using gx::experimental::AudioEngine;
using State = gx::experimental::AudioEngine::AudioState;

// Plays real sound files through SoundPlayer into a loopback device, which needs no sound
// hardware. The files are written once for the suite into a temporary folder, and that folder is
// the only search path while a test runs. Before each test the fixture hands this device and
// context to the audio engine and gives GameSettings a store that saves nothing. Sounds start
// asynchronously, so tests that need one playing step the scheduler until its state arrives. The
// teardown ends the engine before it takes the device away, as the engine's sources live in that
// context.
class Loopback {
public:
    Loopback() {
        // The loopback functions are an OpenAL Soft extension and are looked up by name at run
        // time. If the lookup or the opening fails, both pointers stay null, and SetUp stops the
        // test on that.
        auto open =
            reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        if (!open || !(device = open(nullptr))) return;
        // No hardware dictates a format here, so channels, sample type and rate are stated; the
        // list ends with a zero.
        const ALCint attrs[] = {
            ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT, ALC_FREQUENCY, 44100, 0};
        context = alcCreateContext(device, attrs);
    }
    ~Loopback() {
        if (context) {
            // A context must not be current when it is destroyed. Another context that happens to
            // be current is left as it is.
            if (alcGetCurrentContext() == context) alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        // The device goes last, because the context was created on it.
        if (device) alcCloseDevice(device);
    }
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
};

// A mono 16-bit tone of 0.5 s in the container the name's format asks for.
bool writeTone(const std::string& path, int format) {
    SF_INFO info{};
    info.samplerate = 22050;
    info.channels = 1;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) return false;
    // 11008 samples at 22050 per second last 0.499 s.
    std::vector<short> samples(11008);
    // The peak of 8000 stays well inside the 32767 a short can hold, so no sample overflows.
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = short(8000 * std::sin(i * 0.1));
    // A short count means a failed write. The result is kept until the file is closed, since
    // closing is what completes it.
    const bool ok = sf_write_short(file, samples.data(), sf_count_t(samples.size())) == sf_count_t(samples.size());
    sf_close(file);
    return ok;
}

// Settings kept in memory for these tests.
class MemoryStore : public SettingsStore {
public:
    // Reading always gives the caller's default and writing is dropped. Each new GameSettings
    // therefore starts from the defaults, and what a test switches lives only in that instance.
    bool getBoolWithDefault(const std::string&, bool d) override { return d; }
    int getIntegerWithDefault(const std::string&, int d) override { return d; }
    std::string getString(const std::string&, const std::string& d) override { return d; }
    void setBool(const std::string&, bool) override {}
    void setInteger(const std::string&, int) override {}
    void setString(const std::string&, const std::string&) override {}
    void flush() override {}
};

class SoundPlayerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // File names are appended to this path directly, so it has to end with a separator.
        dir = new std::string(makeTempDir("sounds"));
        ASSERT_TRUE(writeTone(*dir + "menu_select.aifc", SF_FORMAT_AIFF | SF_FORMAT_IMA_ADPCM));
        for (int track = 1; track <= 7; ++track)
            ASSERT_TRUE(
                writeTone(*dir + SoundPlayer::getMusicFileName(track), SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III));
    }
    static void TearDownTestSuite() {
        removeTree(*dir);
        delete dir;
    }
    void SetUp() override {
        ASSERT_TRUE(output.context);
        // This has to come before the first sound, so that the engine takes the given device and
        // context and does not open its own.
        AudioDevice::setInjected(output.device, output.context);
        savedPaths = FileUtils::getInstance()->getSearchPaths();
        FileUtils::getInstance()->setSearchPaths({*dir});
        // File lookups are cached; a path found under the earlier search paths must not answer for
        // a name in these tests.
        FileUtils::getInstance()->purgeCachedEntries();
        // The store is set before the old instance is dropped, so the one created next already
        // reads from it.
        GameSettings::setStore(std::make_shared<MemoryStore>());
        GameSettings::destroyInstance();
        settings = GameSettings::getInstance();
        // The frame size is the screen that the positional tests measure against: 480 wide and 320
        // high. The view starts with one reference, which the teardown releases.
        view = new BareGLView();
        view->setFrameSize(480, 320);
        Director::getInstance()->setOpenGLView(view);
        player = SoundPlayer::getInstance();
        player->setViewTransform(Vec2(0, 0), 1.0f);
    }
    void TearDown() override {
        player->stopAllSounds();
        // At scale 0 a position far outside still counts as on screen. The player is shared, so
        // this keeps the bounds of one test from silencing sounds in the next.
        player->setViewTransform(Vec2(0, 0), 0.0f);
        AudioEngine::end();
        AudioDevice::setInjected(nullptr, nullptr);
        Director::getInstance()->getScheduler()->update(0.0f);
        FileUtils::getInstance()->setSearchPaths(savedPaths);
        // The settings go while their store is still set, and only then is the store removed.
        GameSettings::destroyInstance();
        GameSettings::setStore(nullptr);
        view->release();
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
    bool waitFor(int id, State state) {
        // Loading and state changes come in from another thread and through the scheduler, so each
        // round steps the scheduler and then sleeps. 1500 rounds of 2 ms give up after about three
        // seconds, and false lets the test fail instead of hanging.
        for (int i = 0; i < 1500; ++i) {
            Director::getInstance()->getScheduler()->update(0.01f);
            if (AudioEngine::getState(id) == state) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    static std::string* dir;
    Loopback output;
    std::vector<std::string> savedPaths;
    std::shared_ptr<GameSettings> settings;
    std::shared_ptr<SoundPlayer> player;
    BareGLView* view = nullptr;
};
std::string* SoundPlayerTest::dir = nullptr;

TEST_F(SoundPlayerTest, EffectsAreRefusedBySettingsMuteAndPause) {
    // First the effect plays with nothing switched off, so the refusals below can only come from
    // the switch being tested.
    auto played = player->playEffect("menu_select.aifc", 1.0f);
    ASSERT_TRUE(played);
    EXPECT_GE(played->getAudioId(), 0);

    settings->setSoundsEnabled(false);
    EXPECT_FALSE(player->playEffect("menu_select.aifc", 1.0f));
    EXPECT_FALSE(player->playLoopingEffect("menu_select.aifc", 1.0f));
    EXPECT_FALSE(player->playEffectAtPosition("menu_select.aifc", Vec2(10, 10), 1.0f));
    // Each switch is put back before the next one is tried; otherwise one refusal would cover for
    // another.
    settings->setSoundsEnabled(true);

    settings->setEffectsMuted(true);
    EXPECT_FALSE(player->playEffect("menu_select.aifc", 1.0f));
    settings->setEffectsMuted(false);

    PauseManager::getInstance()->pauseForExternalView();
    EXPECT_FALSE(player->playLoopingEffect("menu_select.aifc", 1.0f));
    // PauseManager outlives this test, so the reason has to be cleared here.
    PauseManager::getInstance()->resumeFromExternalView();

    auto missing = player->playEffect("no_such_sound.aifc", 1.0f);
    ASSERT_TRUE(missing) << "a missing file still gives a handle";
    // The id -1 marks a handle without a sound. Callers tell a refusal, which is an empty pointer,
    // from a missing file by it, and stopping such a handle is allowed.
    EXPECT_EQ(missing->getAudioId(), -1);
    missing->stop();
}

TEST_F(SoundPlayerTest, PositionalEffectsPlayOnlyWithinTwentyPointsOfTheScreen) {
    struct Case {
        Vec2 offset;
        float scale;
        Vec2 position;
        bool onScreen;
    } cases[] = {
        {Vec2(0, 0), 1, Vec2(-19, 100), true},     {Vec2(0, 0), 1, Vec2(-21, 100), false},
        {Vec2(0, 0), 1, Vec2(499, 100), true},     {Vec2(0, 0), 1, Vec2(501, 100), false},
        {Vec2(-100, 0), 1, Vec2(81, 100), true},   {Vec2(-100, 0), 1, Vec2(79, 100), false},
        {Vec2(0, 0), 0.5f, Vec2(-278, 100), true}, {Vec2(0, 0), 0.5f, Vec2(-282, 100), false},
        {Vec2(0, 0), 0, Vec2(100000, 5), true},
    };
    for (const Case& c : cases) {
        // The position is shifted by the offset and then scaled about the middle of the screen. At
        // scale 0.5, x = -278 gives (-278 - 240) * 0.5 + 240 = -19, inside the margin of 20, and
        // -282 gives -21, outside it. With an offset of -100, x = 81 lands on -19 as well.
        player->setViewTransform(c.offset, c.scale);
        EXPECT_EQ(player->isPositionOnScreen(c.position, 20), c.onScreen)
            << c.position.x << " scale " << c.scale << " offset " << c.offset.x;
        // The playing call takes no margin and has to apply the same 20 points by itself, so both
        // answers must agree.
        EXPECT_EQ(bool(player->playPositionalEffect("menu_select.aifc", c.position, 1.0f)), c.onScreen);
    }
}

TEST_F(SoundPlayerTest, MusicTracksVolumesAndSwitches) {
    player->playMusic(3);
    auto music = player->getMusic();
    ASSERT_TRUE(music);
    // The music has to be playing before its volume is read, as the file is loaded in the
    // background.
    ASSERT_TRUE(waitFor(music->getAudioId(), State::PLAYING));
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(music->getAudioId()), 0.55f);
    player->setMusicVolumeRatio(0.5f);
    // The ratio multiplies the track's own volume: 0.55 * 0.5 = 0.275.
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(music->getAudioId()), 0.275f);

    player->playMusic(3);
    // The same handle comes back, so asking for the current track again does not restart it.
    EXPECT_EQ(player->getMusic(), music) << "the same track keeps playing";
    EXPECT_EQ(AudioEngine::getState(music->getAudioId()), State::PLAYING);

    player->playMusic(9);
    EXPECT_EQ(player->getCurrentTrack(), 9);
    // The engine answers ERROR for an id it no longer knows, which is how these tests recognise a
    // stopped sound.
    EXPECT_EQ(AudioEngine::getState(music->getAudioId()), State::ERROR) << "the old track was stopped";
    ASSERT_TRUE(player->getMusic());
    EXPECT_EQ(SoundPlayer::getMusicFileName(9), "_music_gameplay.mp3");
    // The ratio of 0.5 set during track 3 does not carry over; the new track starts at 1.0.
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(player->getMusic()->getAudioId()), 1.0f);

    // Track 0 means no music: it stops what is playing and starts nothing.
    player->playMusic(0);
    EXPECT_EQ(player->getCurrentTrack(), 0);
    EXPECT_FALSE(player->getMusic());

    settings->setMusicEnabled(false);
    player->playMusic(2);
    // The recorded track has to match what is heard, since a request for the current track leaves
    // things as they are.
    EXPECT_EQ(player->getCurrentTrack(), 0) << "music off records no track";
    EXPECT_FALSE(player->getMusic());
}

TEST_F(SoundPlayerTest, ResumingAllSoundsKeepsMusicThatWasPausedOnItsOwn) {
    player->playMusic(1);
    auto music = player->getMusic();
    auto loop = player->playLoopingEffect("menu_select.aifc", 1.0f);
    ASSERT_TRUE(music && loop);
    ASSERT_TRUE(waitFor(music->getAudioId(), State::PLAYING));
    ASSERT_TRUE(waitFor(loop->getAudioId(), State::PLAYING));

    // The music is paused on its own before everything is paused, so two separate pauses now lie
    // on it.
    player->pauseMusic();
    EXPECT_TRUE(music->isPaused());
    player->setAllPaused(true);
    EXPECT_EQ(AudioEngine::getState(loop->getAudioId()), State::PAUSED);
    // This lifts only the common pause: the loop plays again, while the music still has its own
    // pause and waits for resumeMusic.
    player->setAllPaused(false);
    EXPECT_EQ(AudioEngine::getState(loop->getAudioId()), State::PLAYING);
    EXPECT_EQ(AudioEngine::getState(music->getAudioId()), State::PAUSED);

    player->resumeMusic();
    EXPECT_EQ(AudioEngine::getState(music->getAudioId()), State::PLAYING);

    player->stopAllSounds();
    EXPECT_EQ(player->getCurrentTrack(), 0);
    EXPECT_EQ(AudioEngine::getState(loop->getAudioId()), State::ERROR);
    loop->stop(); // a stopped sound: nothing happens
    // The extra stop on the dead handle must neither revive a sound nor upset the engine's count.
    EXPECT_EQ(AudioEngine::getPlayingAudioCount(), 0);
}

} // namespace
} // namespace gx::test
