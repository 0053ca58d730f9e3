// The gameplay progress bar in its three roles on the real engine and game
// data: layout by size kind, the objectives fill and shine, the boss
// countdown and its records, the challenge looks by state, the countdown
// colours, tick loop and time-up, the pending progress, and the perfect-hunt
// reward animation.

#include "game/ui/widgets/HudWidgetTest.h"

#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Label.h"
#include "game/core/shell/Clock.h"
#include "game/core/shell/TextContainer.h"
#include "game/core/shell/QMNSUD.h"
#include "game/world/stage/ChallengeIndicator.h"
#include "game/world/stage/FrontGraphicsHolder.h"
#include "game/level/hud/GameplayProgressBar.h"
#include "game/ui/widgets/NumberBackground.h"
#include "game/ui/widgets/ProgressBarController.h"
#include "game/ui/widgets/ButtonGraphics.h"
#include "support/GLTestContext.h"

#include <cmath>

namespace gx::test {
namespace {

class GameplayProgressBarTest : public HudWidgetTest {
protected:
    // Runs frames with the game's frame counter going, as a level does.
    void runCounted(float seconds) {
        const int frames = static_cast<int>(seconds * 60 + 0.5f);
        for (int i = 0; i < frames; ++i) {
            GameState::getInstance()->advanceFrameCounter();
            frame(1.0f / 60);
        }
    }
    static bool visible(Node* node) { return node && node->isVisible(); }
};

TEST_F(GameplayProgressBarTest, LayoutBySizeKindAndRole) {
    auto challenge = currentChallenge(3, 4, 2, 10);
    const struct {
        const char* name;
        std::shared_ptr<GameplayProgressBar> bar;
        float width, leftEdge;
        int buttonType;
        Rect buttonTouch;
        float touchWidth;
        Vec2 counter;
    } cases[] = {
        {"map", GameplayProgressBar::create(challenge, 0, false), 140, 102, 84, Rect(-110, -48, 240, 96), 184,
         Vec2(22, -1)},
        {"kiosk", GameplayProgressBar::create(challenge, 1, false), 170, 117, 84, Rect(-145, -48, 230, 96), 234,
         Vec2(30, -1)},
        {"popup", GameplayProgressBar::create(challenge, 2, false), 200, 132, 85, Rect(-160, -48, 260, 96), 264,
         Vec2(30, -1)},
        {"objectives", GameplayProgressBar::createWithObjectiveTarget(10), 170, 117, 1, Rect(-145, -48, 230, 96), 234,
         Vec2(30, -1)},
        {"boss", GameplayProgressBar::createBossTimer(), 200, 132, 1, Rect(-160, -48, 260, 96), 264, Vec2(30, -1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.bar, nullptr);
        placed(c.bar);
        EXPECT_FLOAT_EQ(c.bar->getBarWidth(), c.width);
        EXPECT_FLOAT_EQ(c.bar->getLeftEdgeOffset(), c.leftEdge);
        EXPECT_EQ(c.bar->getButton()->buttonType, c.buttonType);
        EXPECT_EQ(c.bar->getButton()->touchRect, c.buttonTouch);
        EXPECT_EQ(c.bar->getTouchRect(), Rect(-c.touchWidth / 2, -32, c.touchWidth, 64));
        EXPECT_EQ(c.bar->getCounterLabel()->getPosition(), c.counter);
        const float m = c.counter.x == 22 ? 20.0f : 30.0f;
        EXPECT_EQ(c.bar->getCheckMark()->getPosition(), Vec2(c.width / 2 + m - 10, 0));
        EXPECT_FALSE(c.bar->getFillController()->isVisible());
    }
    // The head is what the objectives button squeezes; the challenge icon
    // sits in the button at 0.75 for the small kinds.
    EXPECT_EQ(cases[3].bar->getButton()->root.get(), cases[3].bar->getIcon());
    EXPECT_EQ(cases[3].bar->getIconContainer()->getPosition(), Vec2(-85, 0));
    EXPECT_FLOAT_EQ(cases[0].bar->getIconBaseScale(), 0.75f);
    EXPECT_FLOAT_EQ(cases[2].bar->getIconBaseScale(), 1.0f);
    EXPECT_EQ(cases[1].bar->getButton()->getPosition(), Vec2(-85, 0));
    EXPECT_EQ(cases[1].bar->getTitleText()->getText(), GameData::challengeShortTitle(*challenge));
    EXPECT_EQ(cases[4].bar->getCountdownText()->getPosition(), Vec2(30, -44));
}

TEST_F(GameplayProgressBarTest, ObjectivesFillCountsAndShinesWhenFull) {
    auto bar = placed(GameplayProgressBar::createWithObjectiveTarget(10));
    EXPECT_EQ(bar->getCounterLabel()->getString(), "0/10");
    EXPECT_FLOAT_EQ(bar->getFillController()->getCurrentWidthRatio(), 0.0f);
    bar->setProgress(3, 10);
    EXPECT_EQ(bar->getCounterLabel()->getString(), "3/10");
    run(0.1f);
    const float halfway = bar->getFillController()->getCurrentWidthRatio();
    EXPECT_GT(halfway, 0.0f);
    EXPECT_LT(halfway, 0.3f);
    run(0.2f);
    EXPECT_FLOAT_EQ(bar->getFillController()->getCurrentWidthRatio(), 0.3f);
    EXPECT_FALSE(bar->isShineShown());
    bar->setProgress(10, 10);
    EXPECT_TRUE(bar->isShineShown());
    EXPECT_TRUE(bar->getShine()->isVisible());
    run(0.6f);
    EXPECT_NEAR(bar->getShine()->getScale(), 1.3f, 1e-3);
    EXPECT_EQ(bar->getShine()->getOpacity(), 255);

    // Nothing to count shows a full bar.
    bar->setProgress(0, 0);
    run(0.3f);
    EXPECT_FLOAT_EQ(bar->getFillController()->getCurrentWidthRatio(), 1.0f);
}

// A full bar's fill lies inside its track: on the bar's middle row every
// column the fill changes is a column of the track, and in from each of the
// track's ends; at the bar's middle column the fill's rows lie within the
// track's. The fill's end pieces, laid with their anchor 10 points in, had
// their round ends start at the piece's edge, so a full bar ran 10 points
// past both ends of its frame.
TEST_F(GameplayProgressBarTest, AFullFillStaysInsideItsTrack) {
    auto challenge = currentChallenge(3, 4, 2, 10);
    const struct {
        const char* name;
        std::shared_ptr<GameplayProgressBar> bar;
    } cases[] = {
        {"objectives", GameplayProgressBar::createWithObjectiveTarget(10)},
        {"map", GameplayProgressBar::create(challenge, 0, false)},
        {"kiosk", GameplayProgressBar::create(challenge, 1, false)},
        {"popup", GameplayProgressBar::create(challenge, 2, false)},
    };
    scene->addChild(LayerColor::create(Color4B(128, 128, 128, 255)));
    const int w = static_cast<int>(kWinWidth), h = static_cast<int>(kWinHeight);
    auto pixel = [&](const std::vector<unsigned char>& rgba, int x, int yUp) {
        return &rgba[(static_cast<std::size_t>(h - 1 - yUp) * w + x) * 4];
    };
    auto same = [](const unsigned char* a, const unsigned char* b) {
        return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) <= 6;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.bar, nullptr);
        frame(1.0f / 60);
        const std::vector<unsigned char> blank = glContext()->readPixels();
        // The bar's middle at the window's middle; the head and button are
        // left out, as they stand over the track's left end.
        placed(c.bar);
        c.bar->setPosition(Vec2(kWinWidth / 2, kWinHeight / 2));
        if (c.bar->getIconContainer()) c.bar->getIconContainer()->setVisible(false);
        if (c.bar->getButton()) c.bar->getButton()->setVisible(false);
        c.bar->getFillController()->setBarWidthRatio(0);
        frame(1.0f / 60);
        const std::vector<unsigned char> track = glContext()->readPixels();
        c.bar->getFillController()->setBarWidthRatio(1);
        frame(1.0f / 60);
        const std::vector<unsigned char> full = glContext()->readPixels();
        const Vec2 middle = c.bar->convertToWorldSpace(Vec2(30 - (c.bar->getBarWidth() == 140 ? 10 : 0), 0));
        const int row = static_cast<int>(middle.y), column = static_cast<int>(middle.x);
        int trackLeft = w, trackRight = -1, fillLeft = w, fillRight = -1;
        for (int x = 0; x < w; ++x) {
            if (!same(pixel(track, x, row), pixel(blank, x, row))) {
                trackLeft = std::min(trackLeft, x);
                trackRight = std::max(trackRight, x);
            }
            if (!same(pixel(full, x, row), pixel(track, x, row))) {
                fillLeft = std::min(fillLeft, x);
                fillRight = std::max(fillRight, x);
            }
        }
        ASSERT_LE(trackLeft, trackRight) << "no track drawn";
        ASSERT_LE(fillLeft, fillRight) << "no fill drawn";
        EXPECT_GE(fillLeft, trackLeft + 1) << "the fill starts " << trackLeft + 1 - fillLeft << " px outside the track";
        EXPECT_LE(fillRight, trackRight - 1)
            << "the fill ends " << fillRight - trackRight + 1 << " px outside the track";
        int trackBottom = h, trackTop = -1, fillBottom = h, fillTop = -1;
        for (int y = 0; y < h; ++y) {
            if (!same(pixel(track, column, y), pixel(blank, column, y))) {
                trackBottom = std::min(trackBottom, y);
                trackTop = std::max(trackTop, y);
            }
            if (!same(pixel(full, column, y), pixel(track, column, y))) {
                fillBottom = std::min(fillBottom, y);
                fillTop = std::max(fillTop, y);
            }
        }
        ASSERT_LE(fillBottom, fillTop) << "no fill at the bar's middle";
        EXPECT_GE(fillBottom, trackBottom + 1);
        EXPECT_LE(fillTop, trackTop - 1);
        c.bar->removeFromParent();
    }
}

TEST_F(GameplayProgressBarTest, AGreyedHeadNeverShines) {
    auto bar = placed(GameplayProgressBar::createWithObjectiveTarget(10));
    bar->greyOutHead();
    EXPECT_TRUE(bar->isHeadGreyed());
    EXPECT_EQ(bar->getIcon()->getSpriteFrame(),
              SpriteFrameCache::getInstance()->getSpriteFrameByName("gameplay_mission_zombie_head_no_color.png"));
    bar->setProgress(9, 9);
    EXPECT_FALSE(bar->isShineShown());
    EXPECT_FALSE(bar->getShine()->isVisible());
}

TEST_F(GameplayProgressBarTest, BossCountdownRunsPausesAndStopsAtZero) {
    auto bar = placed(GameplayProgressBar::createBossTimer());
    EXPECT_FALSE(bar->isBossTimerRunning());
    bar->startBossTimer();
    EXPECT_FLOAT_EQ(bar->getBossTimeLeft(), 180.0f);
    run(1.0f);
    EXPECT_NEAR(bar->getBossTimeLeft(), 179.0f, 1e-3);
    EXPECT_EQ(bar->getCountdownText()->getText(),
              formatTimeWithStyle(static_cast<int>(std::ceil(bar->getBossTimeLeft())), 0));
    bar->pauseBossTimer();
    run(1.0f);
    EXPECT_NEAR(bar->getBossTimeLeft(), 179.0f, 1e-3);
    bar->resumeBossTimer();
    run(0.5f);
    EXPECT_NEAR(bar->getBossTimeLeft(), 178.5f, 1e-3);
    EXPECT_EQ(bar->getCountdownText()->getText(), formatTimeWithStyle(179, 0)) << "whole seconds, rounded up";
    // Near the end: the frame that takes it to 0 or below stops it.
    bar->startBossTimer();
    run(179.95f);
    EXPECT_TRUE(bar->isBossTimerRunning());
    run(5.0f / 60);
    EXPECT_FALSE(bar->isBossTimerRunning());
    EXPECT_LE(bar->getBossTimeLeft(), 0.0f);
    EXPECT_GT(bar->getBossTimeLeft(), -1.0f / 60);
}

// Wins as (boss, seconds left when it fell): the first win within the
// boss's limit is kept, later wins change nothing.
TEST_F(GameplayProgressBarTest, BossRecordsKeepTheFirstWinWithinTheLimit) {
    auto& store = QMNSUD::getInstance();
    const struct {
        int boss;
        float left;
        const char* key;
        int stored;
    } wins[] = {
        {501, 163.2f, "BOSS_1", 16},  // 180 - ceil(163.2)
        {501, 175.0f, "BOSS_1", 16},  // a faster later win is not kept
        {521, 154.0f, "BOSS_2", 180}, // 26 s against a limit of 25
        {521, 155.0f, "BOSS_2", 25},  // exactly the limit
        {880, 170.5f, "BOSS_20", 9},  //
        {720, 91.0f, "BOSS_12", 89},  //
        {999, 179.0f, "BOSS_1", 16},  // unknown boss: nothing
    };
    for (const auto& w : wins) {
        SCOPED_TRACE(w.boss);
        auto bar = GameplayProgressBar::createBossTimer();
        ASSERT_NE(bar, nullptr);
        bar->startBossTimer();
        bar->update(180.0f - w.left);
        bar->pauseBossTimer();
        bar->recordBossTime(w.boss);
        EXPECT_EQ(QMNSUD::getIntegerWithDefault(store, w.key, -1), w.stored);
    }
    // The first record wrote the defaults of every boss and area.
    EXPECT_TRUE(QMNSUD::getBool(store, "ISONCE_BOSS"));
    EXPECT_EQ(QMNSUD::getIntegerWithDefault(store, "BOSS_7", -1), 180);
    EXPECT_FALSE(QMNSUD::getBoolWithDefault(store, "BOSS_20_IS_GET", true));
    EXPECT_FALSE(QMNSUD::getBoolWithDefault(store, "BOSS_CITY_REWARD", true));
    // The records survive a restart of the store.
    QMNSUD::unload();
    EXPECT_EQ(QMNSUD::getIntegerWithDefault(QMNSUD::getInstance(), "BOSS_1", -1), 16);
}

TEST_F(GameplayProgressBarTest, ABossThatFallsBeforeTheCountdownRanRecordsNothing) {
    auto bar = placed(GameplayProgressBar::createBossTimer());
    const int before = QMNSUD::getIntegerWithDefault(QMNSUD::getInstance(), "BOSS_1", -1);
    bar->recordBossTime(501);
    EXPECT_EQ(QMNSUD::getIntegerWithDefault(QMNSUD::getInstance(), "BOSS_1", -1), before);
    EXPECT_FALSE(QMNSUD::getBool(QMNSUD::getInstance(), "ISONCE_BOSS"));
    // Started, it records.
    bar->startBossTimer();
    bar->update(12.5f);
    bar->recordBossTime(501);
    EXPECT_EQ(QMNSUD::getIntegerWithDefault(QMNSUD::getInstance(), "BOSS_1", -1), 12);
}

// The challenge looks by state, outside and inside the level HUD's panel.
TEST_F(GameplayProgressBarTest, ChallengeLookFollowsTheState) {
    struct Look {
        bool shine, pointer, title, counter, fill, background, check, next, countdown, timer, pulsing, bigIcon;
    };
    const struct {
        const char* name;
        int state;
        bool claimed;
        bool inPopup;
        Look look;
        int progress;
    } cases[] = {
        {"not started", 1, false, false, {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}, 6},
        {"completed", 2, false, false, {1, 0, 1, 1, 1, 1, 1, 0, 0, 0, 1, 0}, 4},
        {"completed in panel", 2, false, true, {0, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0}, 4},
        {"claimed", 2, true, false, {0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 1}, 6},
        {"failed", 3, false, false, {0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 1}, 6},
        {"failed in panel", 3, false, true, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 6},
        {"running", 4, false, false, {0, 0, 1, 1, 1, 1, 0, 0, 1, 1, 0, 0}, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto item = std::make_shared<GameDataForChallengeItem>();
        item->type = 3;
        item->target = 10;
        item->progress = 6;
        item->duration = 3600;
        item->state = c.state;
        item->startTime = getCurrentTime();
        item->rewardClaimed = c.claimed;
        auto bar = placed(GameplayProgressBar::create(item, 1, c.inPopup));
        ASSERT_NE(bar, nullptr);
        // Progress that arrives while the bar is shown is still on its way.
        item->pendingProgress = 2;
        bar->refreshChallengePart();
        const Look& l = c.look;
        EXPECT_EQ(visible(bar->getShine()), l.shine);
        EXPECT_EQ(visible(bar->getPointerIcon()), l.pointer);
        EXPECT_EQ(visible(bar->getTitleText()), l.title);
        EXPECT_EQ(visible(bar->getCounterLabel()), l.counter);
        EXPECT_EQ(visible(bar->getFillContainer()), l.fill);
        EXPECT_EQ(visible(bar->getBackground()), l.background);
        EXPECT_EQ(visible(bar->getCheckMark()), l.check);
        EXPECT_EQ(visible(bar->getNextChallengesText()), l.next);
        EXPECT_EQ(visible(bar->getCountdownText()), l.countdown);
        EXPECT_EQ(visible(bar->getTimerBackground()), l.timer);
        EXPECT_EQ(bar->isPulsing(), l.pulsing);
        const char* icon = l.bigIcon ? "challenge_pointer_icon_big.png" : "challenge_icon_headshots.png";
        EXPECT_EQ(bar->getIcon()->getSpriteFrame(), SpriteFrameCache::getInstance()->getSpriteFrameByName(icon));
        EXPECT_FLOAT_EQ(bar->getIcon()->getScale(), l.bigIcon ? 0.75f * 0.8f : 0.75f);
        EXPECT_EQ(bar->getProgress(), c.progress);
        if (l.counter) {
            EXPECT_EQ(bar->getCounterLabel()->getOpacity(), c.state == 2 ? 178 : 255);
        }
    }
}

TEST_F(GameplayProgressBarTest, APanelCompletionPopsTheCheckMarkIn) {
    auto item = currentChallenge(3, 4, 9, 10);
    auto bar = placed(GameplayProgressBar::create(item, 1, true));
    EXPECT_FALSE(bar->getCheckMark()->isVisible());
    GameData::getInstance()->addChallengeProgress(1, 3, 0);
    EXPECT_EQ(item->state, 2);
    item->pendingProgress = 0;
    runCounted(5.0f / 60);
    Sprite* check = bar->getCheckMark();
    EXPECT_TRUE(check->isVisible());
    EXPECT_LT(check->getScale(), 1.0f);
    run(0.6f);
    EXPECT_NEAR(check->getScale(), 1.0f, 1e-3);
    EXPECT_EQ(check->getOpacity(), 255);
}

TEST_F(GameplayProgressBarTest, AnEmptyChallengeLeavesTheBigPointerOnly) {
    auto item = currentChallenge(3, 1, 0, 10);
    auto bar = placed(GameplayProgressBar::create(item, 0, false));
    bar->setChallenge(nullptr);
    EXPECT_EQ(bar->getChallenge(), nullptr);
    EXPECT_EQ(bar->getIcon()->getSpriteFrame(),
              SpriteFrameCache::getInstance()->getSpriteFrameByName("challenge_pointer_icon_big.png"));
    EXPECT_FLOAT_EQ(bar->getIcon()->getScale(), 0.75f * 0.8f);
    for (Node* part : {static_cast<Node*>(bar->getCounterLabel()), bar->getFillContainer(), bar->getBackground(),
                       static_cast<Node*>(bar->getPointerIcon()), static_cast<Node*>(bar->getShine())})
        EXPECT_FALSE(part->isVisible());
    EXPECT_FALSE(bar->isPulsing());
}

// A new bar shows the whole progress at once; later progress reaches it
// through the pending count, every fifth frame.
TEST_F(GameplayProgressBarTest, PendingProgressHoldsTheFillBackUntilTheIconsLand) {
    auto item = currentChallenge(3, 4, 5, 10);
    item->pendingProgress = 3;
    GameState::getInstance()->frameCounter = 1;
    auto bar = placed(GameplayProgressBar::create(item, 1, true));
    EXPECT_EQ(item->pendingProgress, 0);
    EXPECT_EQ(bar->getProgress(), 5);
    EXPECT_EQ(bar->getCounterLabel()->getString(), "5/10");
    GameData::getInstance()->addChallengeProgress(2, 3, 0);
    EXPECT_EQ(item->progress, 7);
    EXPECT_EQ(item->pendingProgress, 2);
    runCounted(10.0f / 60); // frames 2 to 11
    EXPECT_EQ(bar->getProgress(), 5);
    item->pendingProgress = 1;
    runCounted(3.0f / 60);
    EXPECT_EQ(bar->getProgress(), 5) << "read every fifth frame only";
    runCounted(1.0f / 60);
    EXPECT_EQ(bar->getProgress(), 6);
    EXPECT_EQ(bar->getCounterLabel()->getString(), "6/10");
}

TEST_F(GameplayProgressBarTest, CountdownTurnsRedAtSixtySeconds) {
    const struct {
        int left;
        Color3B colour;
    } cases[] = {{61, Color3B(255, 106, 54)}, {60, Color3B(255, 50, 50)}, {3000, Color3B(255, 106, 54)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.left);
        auto item = currentChallenge(3, 4, 0, 10, 3600);
        // Half a second into the last whole second that is shown.
        item->startTime = getCurrentTime() - (3600 - c.left) + 0.5;
        auto bar = placed(GameplayProgressBar::create(item, 1, true));
        EXPECT_EQ(bar->getShownSeconds(), c.left);
        EXPECT_EQ(bar->getCountdownText()->getText(), formatTimeWithStyle(c.left, 0));
        EXPECT_EQ(bar->getCountdownText()->getLabel()->getColor(), c.colour);
    }
    // A challenge that is not running counts in white.
    auto waiting = currentChallenge(3, 1, 0, 10);
    auto bar = placed(GameplayProgressBar::create(waiting, 1, false));
    EXPECT_EQ(bar->getCountdownText()->getLabel()->getColor(), Color3B(255, 255, 255));
}

// Where the tick loop starts: quietly on the map from the second refresh, in
// a level loudly under ten seconds, never in the challenge popup.
TEST_F(GameplayProgressBarTest, TickLoopByPlaceAndTimeUpSilencesIt) {
    const struct {
        const char* name;
        int scene;
        int sizeKind;
        int left;
        float volume; // 0: no tick
    } cases[] = {
        {"map", SceneIds::WorldMap, 0, 3000, 0.25f},    {"kiosk", SceneIds::Kiosk, 1, 100, 0.25f},
        {"level, 9 s", SceneIds::Gameplay, 1, 9, 0.7f}, {"level, 10 s", SceneIds::Gameplay, 1, 10, 0},
        {"popup", SceneIds::WorldMap, 2, 9, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        effects.clear();
        SceneInfo::getInstance()->previousSceneId = c.scene;
        auto item = currentChallenge(3, 4, 0, 10, 3600);
        item->startTime = getCurrentTime() - (3600 - c.left) + 0.5;
        auto bar = placed(GameplayProgressBar::create(item, c.sizeKind, false));
        EXPECT_EQ(effectCount("_challenge_time_is_up_tick.aifc"), 0) << "never at the first refresh";
        runCounted(5.0f / 60);
        ASSERT_EQ(effectCount("_challenge_time_is_up_tick.aifc"), c.volume > 0 ? 1 : 0);
        if (c.volume > 0) {
            EXPECT_FLOAT_EQ(effects.back().second, c.volume);
            runCounted(10.0f / 60);
            EXPECT_EQ(effectCount("_challenge_time_is_up_tick.aifc"), 1) << "once per bar";
        }
        bar->removeFromParent();
        keep.clear();
    }
    // Completing a running challenge while it ticks ends the tick with the
    // time-up sound (twice, as the time-up step plays it too).
    SceneInfo::getInstance()->previousSceneId = SceneIds::WorldMap;
    auto item = currentChallenge(3, 4, 9, 10, 3600);
    auto bar = placed(GameplayProgressBar::create(item, 0, false));
    runCounted(5.0f / 60);
    ASSERT_TRUE(bar->hasTickSound());
    effects.clear();
    GameData::getInstance()->addChallengeProgress(1, 3, 0);
    runCounted(5.0f / 60);
    EXPECT_EQ(effectCount("_challenge_time_is_up.aifc"), 2);
    EXPECT_FALSE(bar->hasTickSound());
    runCounted(5.0f / 60);
    EXPECT_EQ(effectCount("_challenge_time_is_up.aifc"), 2) << "once";
}

// Time running out while the map's bar ticks: the challenge fails and is
// saved so, the tick stops with the time-up sound, the bar shows the failure.
TEST_F(GameplayProgressBarTest, TimeRunningOutEndsTheTickAndSavesTheFailure) {
    SceneInfo::getInstance()->previousSceneId = SceneIds::WorldMap;
    auto item = currentChallenge(3, 4, 1, 10, 3600);
    item->startTime = getCurrentTime() - (3600 - 2) + 0.5;
    auto bar = placed(GameplayProgressBar::create(item, 0, false));
    runCounted(5.0f / 60);
    ASSERT_TRUE(bar->hasTickSound());
    clockNow += 1.0;
    runCounted(5.0f / 60);
    EXPECT_EQ(item->state, 4);
    EXPECT_EQ(bar->getShownSeconds(), 1);
    EXPECT_EQ(effectCount("_challenge_time_is_up.aifc"), 0);
    clockNow += 1.0;
    runCounted(5.0f / 60);
    EXPECT_EQ(item->state, 3);
    EXPECT_FALSE(bar->hasTickSound());
    EXPECT_EQ(effectCount("_challenge_time_is_up.aifc"), 2);
    // The next look refresh shows the failure.
    runCounted(5.0f / 60);
    EXPECT_EQ(bar->getShownState(), 3);
    EXPECT_TRUE(bar->getNextChallengesText()->isVisible());
    EXPECT_FALSE(bar->getCountdownText()->isVisible());
    // The failure was written: a fresh read of the saved game has it.
    SavedGameScope::restart();
    auto saved = GameData::getInstance()->getCurrentChallenge();
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->state, 3);
}

TEST_F(GameplayProgressBarTest, APerfectHuntChallengePutsThePointerAtTheHeadAndHandsItToTheFront) {
    currentChallenge(6, 4, 0, 3);
    auto holder = FrontGraphicsHolder::create(nullptr);
    ASSERT_NE(holder, nullptr);
    FrontGraphicsHolder::setInstance(holder);
    holder->setPosition(Vec2(-40, 13));
    scene->addChild(holder.get());
    auto bar = placed(GameplayProgressBar::createWithObjectiveTarget(10));
    bar->setPosition(Vec2(240, 200));
    bar->setScale(0.8f);
    auto pointer = bar->getChallengeIndicator();
    ASSERT_NE(pointer, nullptr);
    EXPECT_EQ(pointer->getParent(), bar.get());
    EXPECT_EQ(pointer->getPosition(), Vec2(-85 - 25, -25));
    EXPECT_TRUE(pointer->isActive());
    const Vec2 before = pointer->convertToWorldSpace(Vec2::ZERO);
    bar->moveChallengeIndicatorToFront();
    EXPECT_EQ(bar->getChallengeIndicator(), nullptr);
    EXPECT_NE(pointer->getParent(), bar.get());
    const Vec2 after = pointer->convertToWorldSpace(Vec2::ZERO);
    EXPECT_NEAR(after.x, before.x, 1e-3);
    EXPECT_NEAR(after.y, before.y, 1e-3);
    ASSERT_FALSE(holder->getChallengeIndicators().empty());
    EXPECT_EQ(holder->getChallengeIndicators().back(), pointer);
    bar->moveChallengeIndicatorToFront(); // without one: nothing
    FrontGraphicsHolder::setInstance(nullptr);

    // An escape greys the head and takes a pointer away.
    auto second = placed(GameplayProgressBar::createWithObjectiveTarget(10));
    auto head = second->getChallengeIndicator();
    ASSERT_NE(head, nullptr);
    second->greyOutHead();
    EXPECT_EQ(second->getChallengeIndicator(), nullptr);
    EXPECT_TRUE(head->isRemoved());
}

TEST_F(GameplayProgressBarTest, PerfectHuntBadgeLandsAtTheGivenPointAfterItsDuration) {
    auto parent = qm_node_allocator<Node>::hold(Node::create());
    placed(parent);
    parent->setPosition(Vec2(30, 40));
    parent->setScale(0.5f);
    auto bar = placed(GameplayProgressBar::createWithObjectiveTarget(4), parent.get());
    bar->setPosition(Vec2(200, 300));
    bar->setProgress(4, 4);
    run(0.5f);
    const std::size_t childrenBefore = parent->getChildrenCount();
    const Vec2 end(400, 250);
    const float duration = bar->showPerfectHuntAnimationWithEndPosition(end, parent);
    EXPECT_FLOAT_EQ(duration, 2.97f);
    Node* badge = bar->getPerfectHuntNode();
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->getParent(), parent.get());
    EXPECT_FALSE(badge->isVisible());
    const Vec2 start = badge->convertToWorldSpace(Vec2::ZERO);
    const Vec2 barOrigin = bar->convertToWorldSpace(Vec2::ZERO);
    EXPECT_NEAR(start.x, barOrigin.x, 1e-3);
    EXPECT_NEAR(start.y, barOrigin.y, 1e-3);

    run(1.25f);
    EXPECT_FALSE(badge->isVisible());
    EXPECT_EQ(effectCount("_badge_shatter.aifc"), 0);
    run(0.05f);
    EXPECT_TRUE(badge->isVisible());
    EXPECT_EQ(effectCount("_badge_shatter.aifc"), 1);
    EXPECT_FALSE(bar->getIconContainer()->isVisible());
    EXPECT_FALSE(bar->getFillContainer()->isVisible());
    // Fourteen sparks and four fragments fly in the bar's parent.
    EXPECT_EQ(parent->getChildrenCount(), childrenBefore + 1 + 14 + 4);
    EXPECT_FALSE(bar->isShineShown());

    run(1.6f); // 2.9 s
    EXPECT_EQ(badge->getParent(), parent.get());
    EXPECT_EQ(effectCount("_badge_tween_complete.aifc"), 0);
    run(0.1f);
    EXPECT_EQ(badge->getParent(), nullptr);
    EXPECT_EQ(effectCount("_badge_tween_complete.aifc"), 1);
    // It left where it landed: the end point, in the parent's space.
    const Vec2 landed = parent->convertToWorldSpace(badge->getPosition());
    EXPECT_NEAR(landed.x, end.x, 1e-2);
    EXPECT_NEAR(landed.y, end.y, 1e-2);
    // Sparks and fragments are gone by then too.
    EXPECT_EQ(parent->getChildrenCount(), childrenBefore);
}

} // namespace
} // namespace gx::test
