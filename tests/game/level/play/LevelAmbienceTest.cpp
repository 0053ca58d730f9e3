// The level's ambient fauna sounds by area and their pace, and the view layer
// a boss darkens the screen with.

#include "game/level/play/LevelWorldFixture.h"

#include "engine/scene/ActionManager.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Layer.h"
#include "game/core/shell/GameUtils.h"

#include <gtest/gtest.h>

#include <set>

namespace gx::test {
namespace {

// Checks the level's random ambient sounds and the dimming layer laid over the effects node. The
// sound tests work on a level whose theme number is swapped by hand, then either call the sound
// pick directly with a known random seed or run frames and time the gaps between played effects.
// Both read the fixture's record of played sounds, which has to be cleared between cases. The
// layer test walks one level through hide, show, show again, hide and removal, so its steps depend
// on their order.
class LevelAmbienceTest : public LevelWorldFixture {
protected:
    void useArea(int area) {
        level->_levelInfo = LevelInfo::create();
        level->_levelInfo->theme = area;
    }
    // Seconds of frames of 0.05 s until the next effect is played (or the
    // limit passes).
    float secondsUntilNextSound(float limit) {
        const size_t before = played.size();
        float t = 0;
        // Time moves in whole frames, so the result can overshoot the real moment by up to 0.05 s.
        // With no sound it ends at about the limit, which callers read as silence.
        while (played.size() == before && t < limit) {
            frame(0.05f);
            t += 0.05f;
        }
        return t;
    }
};

TEST_F(LevelAmbienceTest, EachAreaPlaysTheSoundItsRowOfTheTableGives) {
    struct Row {
        int area;
        float below;
        const char* file;
        bool owl;
    };
    const Row table[] = {
        {0, 0.25f, "env_fauna_birdie-1_01.aifc", false}, {0, 0.5f, "env_fauna_crow_01.aifc", false},
        {0, 0.75f, "env_fauna_frog_01.aifc", false},     {0, 1.0f, "env_fauna_frog_02.aifc", false},
        {1, 0.14f, "amb_beach_wave_01.aifc", false},     {1, 0.28f, "amb_beach_wave_02.aifc", false},
        {1, 0.42f, "amb_beach_wave_03.aifc", false},     {1, 0.56f, "env_fauna_crow_01.aifc", false},
        {1, 0.7f, "env_fauna_birdie-1_01.aifc", false},  {1, 0.84f, "amb_beach_seagull_01.aifc", false},
        {1, 1.0f, "amb_beach_seagull_02.aifc", false},   {2, 0.25f, "env_snow_wolf_howl_1.mp3", false},
        {2, 0.5f, "env_snow_owl_001.aifc", true},        {2, 0.75f, "env_snow_owl_002.aifc", true},
        {2, 1.0f, "env_fauna_crow_01.aifc", false},      {3, 1.0f / 7, "env_snow_owl_001.aifc", true},
        {3, 2.0f / 7, "amb_car_alarm.mp3", false},       {3, 3.0f / 7, "amb_crash_meow.mp3", false},
        {3, 4.0f / 7, "amb_dog_bark_02.aifc", false},    {3, 5.0f / 7, "amb_dog_bark_03.aifc", false},
        {3, 6.0f / 7, "police_siren_1.mp3", false},      {3, 1.0f, "police_siren_2.mp3", false},
    };
    makeLevel();
    // Area 7 is no area of its own: it sounds like the city.
    for (const int area : {0, 1, 2, 3, 7}) {
        useArea(area);
        std::set<std::string> heard;
        for (unsigned seed = 1; seed <= 120; ++seed) {
            // The same seed is set twice: first to draw the expected values here, then to let the
            // level draw them itself. This holds only while the level draws the pick first and the
            // volume second, so an extra or reordered draw there breaks the match.
            std::srand(seed);
            const float h = randomUnit();
            const float v = 0.25f * randomUnit();
            const Row* expected = nullptr;
            // The bounds rise within an area, so the first row above h wins. In area 0, h = 0.3
            // fails 0.25 and passes 0.5, giving the crow.
            for (const Row& row : table)
                if (row.area == (area == 7 ? 3 : area) && h < row.below) {
                    expected = &row;
                    break;
                }
            ASSERT_NE(expected, nullptr);
            std::srand(seed);
            played.clear();
            volumes.clear();
            level->randomFaunaSound();
            ASSERT_EQ(played.size(), 1u) << "area " << area << " seed " << seed;
            EXPECT_EQ(played[0], expected->file) << "area " << area << " h " << h;
            // Volume is drawn between 0 and 0.25; owls get 0.2 on top, so a draw of 0.1 plays at
            // 0.3.
            EXPECT_FLOAT_EQ(volumes[0], expected->owl ? v + 0.2f : v);
            heard.insert(played[0]);
        }
        size_t rows = 0;
        for (const Row& row : table) rows += row.area == (area == 7 ? 3 : area);
        // One row may be missed by the 120 seeds: area 1 has seven rows, so six different files
        // are enough.
        EXPECT_GE(heard.size() + 1, rows) << "the seeds reach (nearly) every row of area " << area;
        // Drops the actions running on the level, so none carries over into the next area's turn.
        level->stopAllActions();
    }
}

TEST_F(LevelAmbienceTest, SoundsFollowEachOtherAtTheAreasPaceAndTheLagoonStaysSilent) {
    struct Case {
        int area;
        float shortest, longest;
        bool silent;
    };
    for (const Case c : {Case{0, 2, 9, false}, Case{3, 4, 10, false}, Case{4, 2, 9, true}}) {
        SCOPED_TRACE(c.area);
        makeLevel();
        useArea(c.area);
        // The first sound comes 2 to 5 s after the level starts.
        const float first = secondsUntilNextSound(20);
        if (c.silent) {
            EXPECT_GE(first, 20.0f);
            EXPECT_TRUE(played.empty());
            EXPECT_GT(level->getActionManager()->getNumberOfRunningActionsInTarget(level.get()), 0u)
                << "the lagoon keeps rescheduling";
        } else {
            // The slack of 0.06 s is just over one 0.05 s frame, the error of the measured time.
            EXPECT_GE(first, 2.0f - 0.06f);
            EXPECT_LE(first, 5.0f + 0.06f);
            for (int i = 0; i < 6; ++i) {
                const float gap = secondsUntilNextSound(20);
                EXPECT_GE(gap, c.shortest - 0.06f);
                EXPECT_LE(gap, c.longest + 0.06f);
            }
        }
        // Every case builds its own level, so the old one is taken off the tree, released and
        // drained from the pool, and its sounds are forgotten before the next starts.
        level->removeFromParent();
        level.reset();
        drainPool();
        played.clear();
    }
}

TEST_F(LevelAmbienceTest, TheViewLayerIsBuiltOnceShownForItsFramesAndHiddenAfterItsFade) {
    makeLevel();
    makePlayer();
    level->hideViewlayer();
    EXPECT_EQ(level->_viewLayerClip, nullptr) << "nothing to hide yet";

    level->showViewlayer();
    ClippingNode* clip = level->_viewLayerClip;
    ASSERT_NE(clip, nullptr);
    ASSERT_NE(level->_viewLayerDim, nullptr);
    EXPECT_EQ(clip->getParent(), effects.get());
    EXPECT_EQ(clip->getLocalZOrder(), 1000000);
    EXPECT_TRUE(clip->isInverted());
    EXPECT_EQ(level->_viewLayerFrames, 420);
    frames(70);
    EXPECT_EQ(level->_viewLayerDim->getOpacity(), 255) << "faded in within a second";

    // Lowered by hand so that the second show can be seen to set the count back to 420.
    level->_viewLayerFrames = 100;
    level->showViewlayer();
    EXPECT_EQ(level->_viewLayerClip, clip) << "built once";
    EXPECT_EQ(level->_viewLayerFrames, 420);
    int clips = 0;
    for (Node* child : effects->getChildren())
        if (dynamic_cast<ClippingNode*>(child)) ++clips;
    EXPECT_EQ(clips, 1);

    level->hideViewlayer();
    frames(70);
    EXPECT_FALSE(clip->isVisible());
    EXPECT_EQ(level->_viewLayerFrames, 0);
    EXPECT_EQ(level->_viewLayerDim->getOpacity(), 0);

    // The layer goes with the level.
    level->removeFromParent();
    level.reset();
    drainPool();
    clips = 0;
    // The clip hangs under the effects node and not under the level, so removing the level from
    // its parent would not take it along; the count has to fall to zero.
    for (Node* child : effects->getChildren())
        if (dynamic_cast<ClippingNode*>(child)) ++clips;
    EXPECT_EQ(clips, 0);
}

} // namespace
} // namespace gx::test
