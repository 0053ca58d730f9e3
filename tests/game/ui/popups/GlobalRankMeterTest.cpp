/*
 * Checks a rank gauge in two layers: its static formulas on plain numbers, then whole meters in a
 * running scene. The fixture writes a shown and a current rank into the shared GameData, adds a
 * meter that reads them, and steps frames by hand while an animation runs. Rank over total gives a
 * percentage, one minus its fraction gives the needle ratio, and the percentage also decides which
 * segments are lit. Ranks and language must be set before the meter is created, as the tests read
 * its first state straight away.
 */
#include "support/game/data/RewardFixtures.h"

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Label.h"
#include "game/core/shell/GameSettings.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/ui/popups/GlobalRankMeter.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace gx::test {
namespace {

TEST(GlobalRankMeterFormulaTest, PercentNeedleAndSegments) {
    EXPECT_FLOAT_EQ(GlobalRankMeter::percentageOf(1, 1000), 0.1f);
    // A zero rank or a zero total gives 100, the worst place, so the division never runs on a zero
    // total.
    EXPECT_FLOAT_EQ(GlobalRankMeter::percentageOf(0, 1000), 100.0f) << "no competition data yet";
    EXPECT_FLOAT_EQ(GlobalRankMeter::percentageOf(5, 0), 100.0f);
    // The needle sweeps 112 degrees from -56: 0.999 x 112 - 56 = 55.888. Ratios outside 0 to 1 may
    // swing past the ends but stop at 62 either way: 1.2 would give 78.4 and -0.1 would give
    // -67.2.
    EXPECT_NEAR(GlobalRankMeter::needleRotation(0.999f), 55.888f, 1e-3);
    EXPECT_FLOAT_EQ(GlobalRankMeter::needleRotation(0.0f), -56.0f);
    EXPECT_FLOAT_EQ(GlobalRankMeter::needleRotation(1.2f), 62.0f) << "overshoot held at 62";
    EXPECT_FLOAT_EQ(GlobalRankMeter::needleRotation(-0.1f), -62.0f);

    struct Lang {
        const char* language;
        const char* text;
    };
    // French, Spanish and Russian put a space before the sign and Turkish puts the sign first. The
    // other languages here, and an empty one, use the plain form.
    for (const Lang& l : {Lang{"fr", "12.5 %"}, Lang{"es", "12.5 %"}, Lang{"ru", "12.5 %"}, Lang{"tr", "%12.5"},
                          Lang{"en", "12.5%"}, Lang{"zh", "12.5%"}, Lang{"", "12.5%"}})
        EXPECT_EQ(GlobalRankMeter::formatPercent(12.5f, l.language), l.text) << l.language;

    struct Segments {
        float percentage;
        int lit; // segments lit from the first
    };
    // Each band is 20 percent wide and its upper bound belongs to the better band: 20 still lights
    // five segments, 20.05 only four. The first segment stays lit even at 100. Unlit ones are
    // dimmed to 51, a fifth of 255, not hidden.
    for (const Segments& s : {Segments{0.1f, 5}, Segments{20, 5}, Segments{20.05f, 4}, Segments{40, 4}, Segments{60, 3},
                              Segments{80, 2}, Segments{80.5f, 1}, Segments{100, 1}}) {
        for (int segment = 1; segment <= 5; ++segment)
            EXPECT_EQ(GlobalRankMeter::segmentOpacity(segment, s.percentage), segment <= s.lit ? 255 : 51)
                << s.percentage << "% segment " << segment;
    }
}

class GlobalRankMeterTest : public RewardTest {
protected:
    void SetUp() override {
        RewardTest::SetUp();
        _resources = std::make_unique<ResourceScope>(std::vector<std::string>{"competition_assets.plist"});
        // The settings object is shared by the whole process, so the language is fixed here and
        // cleared again in TearDown; otherwise the percent format would depend on the test that
        // ran before.
        GameSettings::getInstance()->language = "en";
        scene = Scene::create();
        showScene(scene, 1.0f / 60);
    }
    void TearDown() override {
        replaceWithEmptyScene();
        // Misses have to be read before the scope is reset, because the scope holds the count.
        EXPECT_EQ(_resources->newMisses(), 0u);
        _resources.reset();
        GameSettings::getInstance()->language.clear();
        RewardTest::TearDown();
    }

    // The rank last shown and the current one, as the leaderboard leaves them.
    static void setRanks(int shown, int shownTotal, int current, int currentTotal) {
        auto data = GameData::getInstance();
        data->setCompetitionRank(shown, shownTotal);
        data->markCompetitionRankShown();
        // The second write happens only when something changed, so equal arguments leave the rank
        // marked as shown with nothing newer behind it. With 500 and 300 the saved data holds 500
        // as shown and 300 as current.
        if (current != shown || currentTotal != shownTotal) data->setCompetitionRank(current, currentTotal);
    }

    std::shared_ptr<GlobalRankMeter> addMeter(bool showPrevious) {
        auto meter = GlobalRankMeter::create(showPrevious);
        // A failed creation is handed back as null without touching the scene, so each test
        // asserts on the result before using it.
        if (meter) scene->addChild(meter.get());
        return meter;
    }

    Scene* scene = nullptr;

private:
    std::unique_ptr<ResourceScope> _resources;
};

TEST_F(GlobalRankMeterTest, ShowsTheRankLastShown) {
    setRanks(1, 1000, 1, 1000);
    // Rank 1 of 1000 is 0.1 percent, so the ratio is 0.999 and all five segments are lit. getArea
    // counts from 0, while segmentOpacity counts from 1.
    auto meter = addMeter(true);
    ASSERT_NE(meter, nullptr);
    EXPECT_EQ(meter->getRankText()->getString(), "1");
    EXPECT_EQ(meter->getPercentText()->getString(), "0.1%");
    EXPECT_NEAR(meter->getNeedle()->getRotation(), 55.888f, 1e-3);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(meter->getArea(i)->getOpacity(), 255);
    EXPECT_EQ(meter->getNeedle()->getAnchorPoint(), Vec2(0.5f, 0.11666667f));
    EXPECT_EQ(meter->getPositionText()->getPosition(), Vec2(0, 57));
    EXPECT_EQ(meter->getPercentArea()->getPosition(), Vec2(0, 30));

    setRanks(1234567, 2000000, 1234567, 2000000);
    // Refreshing makes the existing meter read the saved rank again; long ranks are grouped in
    // threes with spaces.
    meter->refreshFromGameData();
    EXPECT_EQ(meter->getRankText()->getString(), "1 234 567");
}

TEST_F(GlobalRankMeterTest, NoDataShowsAnEmptyGauge) {
    auto meter = addMeter(true);
    ASSERT_NE(meter, nullptr);
    // With no rank saved the percentage falls back to 100, which puts the needle ratio at 0 and
    // leaves one segment lit.
    EXPECT_FLOAT_EQ(meter->getPercentage(), 100);
    EXPECT_FLOAT_EQ(meter->getNeedle()->getRotation(), -56);
    EXPECT_EQ(meter->getArea(0)->getOpacity(), 255);
    for (int i = 1; i < 5; ++i) EXPECT_EQ(meter->getArea(i)->getOpacity(), 51);
}

TEST_F(GlobalRankMeterTest, SpanishPutsThePercentageAboveTheSentence) {
    GameSettings::getInstance()->language = "es";
    setRanks(125, 1000, 125, 1000);
    auto meter = addMeter(true);
    ASSERT_NE(meter, nullptr);
    // Compared with English, the sentence drops from 57 to 24 and the percentage rises from 30 to
    // 51, which swaps their order on screen.
    EXPECT_EQ(meter->getPositionText()->getPosition(), Vec2(0, 24));
    EXPECT_EQ(meter->getPercentArea()->getPosition(), Vec2(0, 51));
    EXPECT_EQ(meter->getPercentText()->getPosition(), Vec2(0, 51));
    EXPECT_EQ(meter->getPercentText()->getString(), "12.5 %");
}

TEST_F(GlobalRankMeterTest, AnimatesToTheNewRankWithAnOvershootingNeedle) {
    // 500 of 1000 starts at 50 percent and ratio 0.5; 300 of 1000 ends at 30 percent and ratio
    // 0.7.
    setRanks(500, 1000, 300, 1000);
    auto meter = addMeter(true);
    ASSERT_NE(meter, nullptr);
    EXPECT_EQ(meter->getCurrentRank(), 500);
    EXPECT_FLOAT_EQ(meter->getMeterRotationRatio(), 0.5f);
    meter->animateToCurrentStatus();
    EXPECT_TRUE(meter->isAnimating());
    // The rank counts as shown at once.
    const auto competition = GameData::getInstance()->getCompetitionInfo();
    EXPECT_FALSE(competition->hasShownRank);
    EXPECT_EQ(competition->shownRank, 300);

    float highest = 0;
    bool rankBetween = false;
    // 120 frames are two seconds. The peak has to be sampled on each frame, because the needle has
    // already fallen back by the end.
    for (int i = 0; i < 120; ++i) {
        frame(1.0f / 60);
        highest = std::max(highest, meter->getMeterRotationRatio());
        const int rank = meter->getCurrentRank();
        // Both bounds are strict, so a number that jumps from 500 straight to 300 would not count
        // as rolling.
        rankBetween = rankBetween || (rank < 500 && rank > 300);
        // The animation must last at least 81 frames, about 1.35 s, and be over by the end of the
        // loop.
        if (i < 80) {
            EXPECT_TRUE(meter->isAnimating()) << i;
        }
    }
    EXPECT_TRUE(rankBetween) << "the number rolls";
    EXPECT_NEAR(highest, 0.82f, 0.005f) << "passes 0.7 + 0.12 before settling";
    EXPECT_FALSE(meter->isAnimating());
    EXPECT_FALSE(meter->hasRollingSound());
    EXPECT_EQ(meter->getCurrentRank(), 300);
    EXPECT_FLOAT_EQ(meter->getPercentage(), 30);
    EXPECT_NEAR(meter->getMeterRotationRatio(), 0.7f, 1e-5);
    EXPECT_EQ(meter->getRankText()->getString(), "300");
    EXPECT_EQ(meter->getPercentText()->getString(), "30.0%");
    // 30 percent lies in the band from 20 to 40, so four segments are lit: index 3 is the last lit
    // one and index 4 is dim.
    EXPECT_EQ(meter->getArea(3)->getOpacity(), 255);
    EXPECT_EQ(meter->getArea(4)->getOpacity(), 51);
}

TEST_F(GlobalRankMeterTest, NothingChangedWithPreviousStatusStaysStill) {
    setRanks(400, 1000, 400, 1000);
    auto meter = addMeter(true);
    ASSERT_NE(meter, nullptr);
    // The meter already stands at the current rank, so the call has nothing to animate and the
    // half second that follows must leave each value alone.
    meter->animateToCurrentStatus();
    EXPECT_FALSE(meter->isAnimating());
    for (int i = 0; i < 30; ++i) frame(1.0f / 60);
    EXPECT_FLOAT_EQ(meter->getPercentage(), 40);
    EXPECT_FLOAT_EQ(meter->getMeterRotationRatio(), 0.6f);
    EXPECT_EQ(meter->getCurrentRank(), 400);
}

TEST_F(GlobalRankMeterTest, WithoutPreviousStatusTheGaugeFillsFromEmpty) {
    setRanks(400, 1000, 400, 1000);
    auto meter = addMeter(false);
    ASSERT_NE(meter, nullptr);
    // The same saved ranks as in the test before, but without the previous status the gauge starts
    // at 100 percent, so there is a way to travel to 40 even though the rank is unchanged.
    EXPECT_FLOAT_EQ(meter->getPercentage(), 100);
    meter->animateToCurrentStatus();
    EXPECT_TRUE(meter->isAnimating());
    for (int i = 0; i < 60; ++i) frame(1.0f / 60);
    EXPECT_FALSE(meter->isAnimating()) << "0.8 s";
    EXPECT_FLOAT_EQ(meter->getPercentage(), 40);
    EXPECT_EQ(meter->getCurrentRank(), 400) << "the number does not move";
    EXPECT_NEAR(meter->getMeterRotationRatio(), 0.6f, 1e-5);
    EXPECT_FALSE(meter->hasRollingSound());
}

} // namespace
} // namespace gx::test
