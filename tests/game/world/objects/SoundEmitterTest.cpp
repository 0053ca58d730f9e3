// A positional ambient loop: full near it, fading across its ring, paused
// beyond its radius, resumed where it was.

#include "game/core/shell/SoundPlayer.h"
#include "game/world/objects/SoundEmitter.h"
#include "support/DirectorTest.h"

#include <gtest/gtest.h>

namespace gx::test {
namespace {

// Checks that an ambient loop's volume and pause state follow the listener's distance from the
// emitter. An emitter starts paused, and each updateVolumeForListener() call sets its state from
// the distance. The loop stays loaded while paused and is given up only by stopSound(), after
// which updates and further stops have no effect.
class SoundEmitterTest : public DirectorTest {};

TEST_F(SoundEmitterTest, TheVolumeFallsAcrossTheRingAndTheLoopPausesBeyondTheRadius) {
    struct Case {
        float fade;
        float distance;
        float volume; // -1: paused
    };
    // The radius is 400 and the base volume 0.8. With a fade of 100 the volume is full up to 300,
    // then falls in a straight line: at 350 it is 0.8 * (400 - 350) / 100 = 0.4. At 400 nothing is
    // left and the loop pauses. With a fade of 0 there is no ring, so 400 itself still plays in
    // full.
    const Case cases[] = {
        {100, 0, 0.8f}, {100, 300, 0.8f}, {100, 350, 0.4f}, {100, 375, 0.2f},
        {100, 400, -1}, {100, 900, -1},   {0, 400, 0.8f},   {0, 400.5f, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "fade " << c.fade << " at " << c.distance);
        auto emitter = SoundEmitter::create("amb_cooking.mp3", true, 0.8f, 400, c.fade);
        ASSERT_NE(emitter, nullptr);
        EXPECT_FALSE(emitter->isVisible());
        ASSERT_NE(emitter->_sound, nullptr);
        EXPECT_TRUE(emitter->_sound->isPaused()) << "silent until the first update";
        emitter->setPosition(Vec2(100, 50));
        emitter->updateVolumeForListener(Vec2(100 + c.distance, 50));
        if (c.volume < 0) {
            EXPECT_TRUE(emitter->_sound->isPaused());
        } else {
            EXPECT_FALSE(emitter->_sound->isPaused());
            EXPECT_NEAR(emitter->_currentVolume, c.volume, 1e-4f);
        }
        emitter->stopSound();
        EXPECT_EQ(emitter->_sound, nullptr);
        // A second stop and a later update both meet a null sound and must simply return.
        emitter->stopSound();
        emitter->updateVolumeForListener(Vec2(100, 50));
    }
}

TEST_F(SoundEmitterTest, AListenerComingBackResumesTheSameLoop) {
    auto emitter = SoundEmitter::create("amb_cooking.mp3", true, 1.0f, 400, 100);
    ASSERT_NE(emitter, nullptr);
    ASSERT_NE(emitter->_sound, nullptr);
    // The audio id identifies the playing loop. Finding the same id at the end shows it was
    // resumed, not started afresh.
    const int id = emitter->_sound->getAudioId();
    emitter->updateVolumeForListener(Vec2(10, 0));
    EXPECT_FALSE(emitter->_sound->isPaused());
    emitter->updateVolumeForListener(Vec2(1000, 0));
    EXPECT_TRUE(emitter->_sound->isPaused());
    EXPECT_FLOAT_EQ(emitter->_currentVolume, 0);
    // 320 lies inside the fading ring: (400 - 320) / 100 = 0.8 of the full volume 1.
    emitter->updateVolumeForListener(Vec2(320, 0));
    EXPECT_FALSE(emitter->_sound->isPaused());
    EXPECT_NEAR(emitter->_currentVolume, 0.8f, 1e-4f);
    EXPECT_EQ(emitter->_sound->getAudioId(), id);
    emitter->stopSound();
}

TEST_F(SoundEmitterTest, WithoutASoundEveryUpdateDoesNothing) {
    auto emitter = SoundEmitter::create("amb_cooking.mp3", false, 1.0f, 400, 100);
    ASSERT_NE(emitter, nullptr);
    EXPECT_FALSE(emitter->_updatedByLevel);
    // The emitter does get a sound when created; stopping it here is what takes it away. The
    // listener then stands right on the emitter, where a live loop would be at full volume.
    emitter->stopSound();
    emitter->updateVolumeForListener(Vec2::ZERO);
    EXPECT_EQ(emitter->_sound, nullptr);
    EXPECT_FLOAT_EQ(emitter->_currentVolume, 0);
}

} // namespace
} // namespace gx::test
