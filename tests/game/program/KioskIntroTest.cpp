// A new player's first visit of the kiosk: the intro plays (the camera glides
// down to the stand, the first products are made and sold, nothing can be
// pressed), the first conversation follows, and once it is tapped through the
// player is sent to the first level, with the intro marked as seen.

#include "ProgramTestSupport.h"
#include "CatchButtonLooks.h"
#include "ScreenContrast.h"

#include "engine/platform/Screenshot.h"
#include "engine/text/Label.h"
#include "game/data/save/GameState.h"
#include "game/scenes/kiosk/KioskGraphics.h"
#include "game/scenes/kiosk/KioskScene.h"
#include "game/scenes/kiosk/KioskVehicle.h"
#include "game/core/shell/TextContainer.h"
#include "game/level/play/GameScene.h"
#include "game/ui/tutorial/TutorialLayer.h"
#include "game/ui/widgets/ButtonData.h"
#include "support/game/BubbleWords.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace gx::test {
namespace {

class KioskIntro : public PlayerTest {
protected:
    // A new player's first start, up to the kiosk its intro plays in (null,
    // with a failure, when the kiosk never came).
    KioskScene* launchIntoTheKiosk() {
        launchWithSession(false);
        if (HasFatalFailure()) return nullptr;
        KioskScene* kiosk = nullptr;
        if (!runUntil(
                [this, &kiosk] {
                    kiosk = dynamic_cast<KioskScene*>(runningScene());
                    return kiosk != nullptr;
                },
                60))
            ADD_FAILURE() << "the kiosk never came";
        return kiosk;
    }

    // The kiosk's lesson layer once its first talk's bubble waits for a tap
    // (null, with a failure, when it never did).
    TutorialLayer* untilTheFirstTalkWaitsForATap(KioskScene* kiosk) {
        TutorialLayer* layer = kiosk->getTutorialLayer();
        if (layer == nullptr) {
            ADD_FAILURE() << "the kiosk has no lesson layer";
            return nullptr;
        }
        if (!runUntil([&] { return layer->isConversationRunning() && layer->isWaitingForTap(); }, 30)) {
            ADD_FAILURE() << "the first talk's bubble never waited for a tap";
            return nullptr;
        }
        return layer;
    }
};

// One new player's first start, watched through: the intro, its title, the
// conversation after it and the first level it leads to.
TEST_F(KioskIntro, ANewPlayerSeesTheIntroUnderItsTitleThenPlaysTheFirstLevel) {
    KioskScene* kiosk = launchIntoTheKiosk();
    ASSERT_NE(kiosk, nullptr);
    ASSERT_TRUE(kiosk->isIntroPlaying());
    EXPECT_FALSE(kiosk->areButtonsEnabled());
    EXPECT_FLOAT_EQ(kiosk->buttonWithId(KioskScene::kAddCurrencyButtonId)->getGraphics()->getPositionX(), 10000);
    auto data = GameData::getInstance();
    const int cash = data->getCash();

    // The shop button is away during the intro: a finger where it stands
    // opens nothing (the finger comes down in the glide below).
    const Vec2 shopAt = buttonPoint(kiosk->getShopButton());
    EXPECT_NE(whyUntouchable(kiosk->getShopButton()->getGraphics().get(), shopAt), "") << "the shop button shows";

    TutorialLayer* layer = kiosk->getTutorialLayer();
    ASSERT_NE(layer, nullptr);

    // The intro's title reads on its own dark plate over the pale sky it
    // starts on, and is gone before the glide down carries it up to the top
    // bar.
    TextContainer* title = kiosk->getIntroTitle();
    ASSERT_TRUE(title && title->getLabel());
    ASSERT_EQ(title->getText(), "僵尸猎人：路边果汁摊");
    runSeconds(0.5);
    ASSERT_TRUE(isShown(title));
    int width = 0, height = 0;
    const std::vector<unsigned char> with = readFrame(&width, &height);
    EXPECT_TRUE(writeScreenshotPNG(buildPictureFolder("kiosk_intro") + "title.png", width, height, with));
    const Rect letters = inkBox(title->getLabel());
    ASSERT_GT(letters.size.width, 0) << "the title is not seen";
    const InkContrast contrast = inkContrast(with, frameWithout(view(), {title->getLabel()}), width, letters);
    ASSERT_GT(contrast.ink, 50);
    EXPECT_GE(contrast.ratio, 4.5) << "letters " << contrast.letters << " on " << contrast.behind;

    // Frame by frame through the glide: while any of the title shows, it
    // lies clear of the top bar. The finger on the shop button's place comes
    // down at its start and is lifted a frame later.
    const auto top = layer->getBlackBarTop();
    ASSERT_NE(top, nullptr);
    touchDown(shopAt);
    for (int frame = 0; frame < 6 * 60; ++frame) {
        runFrames(1);
        if (frame == 0) touchUp(shopAt);
        if (frame == 31) {
            EXPECT_EQ(kiosk->getOpenPopup(), nullptr) << "the finger on the shop's place opened it";
        }
        if (!isShown(title) || title->getDisplayedOpacity() == 0) continue;
        const Rect box = drawnBox(title->getLabel());
        const Rect bar = drawnBox(top.get());
        ASSERT_FALSE(box.getMaxY() > bar.getMinY() && isShown(top.get()))
            << "frame " << frame << ": the title (top at " << box.getMaxY() << ") under the top bar (from "
            << bar.getMinY() << ")";
    }
    EXPECT_FALSE(isShown(title) && title->getDisplayedOpacity() > 0) << "the title stays through the glide";
    EXPECT_EQ(kiosk->getOpenPopup(), nullptr);

    // Nine and a half seconds of game time after the scene began (the half
    // second and the glide's six above).
    runSeconds(3);
    ASSERT_TRUE(runUntil([&] { return layer->isConversationRunning(); }, 30)) << "no conversation after the intro";
    EXPECT_EQ(layer->getConversationId(), 1);
    EXPECT_EQ(data->getCash(), cash) << "the intro's sales pay nothing";
    EXPECT_FALSE(data->hasDoneFlag("jjdibdsf2"));

    // Tapped through, bubble by bubble; a second later the first level.
    // The last line asks for what leads on: the tap on the bubble. Nothing
    // else on the screen answers a finger now, so it names no button.
    while (layer->isConversationRunning() && !layer->isLastStep()) {
        ASSERT_TRUE(runUntil([&] { return layer->isWaitingForTap(); }, 10));
        tap(Vec2(284, 160));
        runFrames(2);
    }
    ASSERT_TRUE(runUntil([&] { return layer->isWaitingForTap(); }, 10));
    EXPECT_FALSE(kiosk->areButtonsEnabled());
    EXPECT_EQ(layer->getBubbleText().find("按钮"), std::string::npos)
        << "the last line asks for a button that is not there: " << layer->getBubbleText();
    {
        runFrames(1);
        const std::vector<unsigned char> rgba = readFrame(&width, &height);
        EXPECT_TRUE(writeScreenshotPNG(buildPictureFolder("kiosk_intro") + "last_line.png", width, height, rgba));
    }
    ASSERT_TRUE(tapThroughConversation(layer));
    ASSERT_TRUE(runUntil([this] { return dynamic_cast<GameScene*>(runningScene()) != nullptr; }, 60))
        << "the intro did not lead to the first level";
    EXPECT_EQ(GameState::getInstance()->currentLevel, 197);
    EXPECT_TRUE(data->hasDoneFlag("jjdibdsf2"));
    EXPECT_EQ(logCount("missing resource:"), 0);
}

// The first conversation after the intro, at the game's own window size and
// on a low 4:3 window that brings the two speakers closer together than a
// bubble is wide. No bubble hides the other speaker's head (the pictures
// draw the head in the top third of a figure), and each stays between the
// bars that frame the talk. Where there is room beside the listener's head
// the bubble stands beside its speaker at the usual place, its spike side
// at the edge of his figure; where there is not, it leaves both heads in
// view, its outline a few points clear of both bars. The talk is about the stand, and the usual place, low beside the
// speaker, covers the stand's roof on both windows: the bubble moves off the
// stand (checked below), beside its speaker on the wide window, so neither
// window keeps the usual place.
struct IntroTalkWindow {
    int width, height;
    bool besideTheSpeaker; // its spike side may reach the edge of his figure
    bool atTheUsualPlace;
};

class KioskIntroTalk : public KioskIntro, public ::testing::WithParamInterface<IntroTalkWindow> {};

TEST_P(KioskIntroTalk, NoBubbleHidesTheOtherSpeakersHead) {
    const IntroTalkWindow window = GetParam();
    setLaunchSize(window.width, window.height);
    KioskScene* kiosk = launchIntoTheKiosk();
    ASSERT_NE(kiosk, nullptr);
    TutorialLayer* layer = kiosk->getTutorialLayer();
    ASSERT_NE(layer, nullptr);
    ASSERT_TRUE(runUntil([&] { return layer->isConversationRunning(); }, 40)) << "no conversation after the intro";
    ASSERT_EQ(layer->getConversationId(), 1);

    auto apart = [](const Rect& a, const Rect& b) {
        return a.getMaxX() <= b.getMinX() || b.getMaxX() <= a.getMinX() || a.getMaxY() <= b.getMinY() ||
               b.getMaxY() <= a.getMinY();
    };
    const Size visible = Director::getInstance()->getVisibleSize();
    int steps = 0;
    while (layer->isConversationRunning() && steps < 20) {
        ASSERT_TRUE(runUntil([&] { return layer->isWaitingForTap() || !layer->isConversationRunning(); }, 10));
        if (!layer->isConversationRunning()) break;
        SCOPED_TRACE("step " + std::to_string(steps));
        const bool left = layer->isBubbleOnLeft();
        TutorialBubble* bubble = (left ? layer->getLeftBubble() : layer->getRightBubble()).get();
        ASSERT_TRUE(bubble && isShown(bubble));
        {
            int width = 0, height = 0;
            const std::vector<unsigned char> rgba = readFrame(&width, &height);
            EXPECT_TRUE(writeScreenshotPNG(buildPictureFolder("kiosk_intro") + "talk_" + std::to_string(window.width) +
                                               "x" + std::to_string(window.height) + "_" + std::to_string(steps) +
                                               ".png",
                                           width, height, rgba));
        }
        // What the bubble says keeps its words whole.
        const Label* words = bubbleLabel(*bubble);
        ASSERT_NE(words, nullptr) << "the bubble draws its text";
        EXPECT_EQ(wordSplitInLines(*words), "") << "a line ends inside a word";
        const Rect body = screenBox(bubble, bubble->frameBox(false));
        for (const auto* portrait : {&layer->getLeftPortrait(), &layer->getRightPortrait()}) {
            ASSERT_TRUE(*portrait && isShown(portrait->get())) << "both speakers stand on the screen";
            const bool speaking = portrait == (left ? &layer->getLeftPortrait() : &layer->getRightPortrait());
            if (speaking && window.besideTheSpeaker) continue;
            const Rect figure = drawnBox(portrait->get());
            const Rect head(figure.getMinX(), figure.getMinY() + figure.size.height * 2 / 3, figure.size.width,
                            figure.size.height / 3);
            EXPECT_TRUE(apart(body, head)) << "the bubble's body " << describeBox(body) << " covers the "
                                           << (portrait == &layer->getLeftPortrait() ? "left" : "right")
                                           << " speaker's head " << describeBox(head);
        }
        const Rect said = drawnBox(bubble);
        for (const auto* bar : {&layer->getBlackBarTop(), &layer->getBlackBarBottom()}) {
            if (*bar && isShown(bar->get())) {
                EXPECT_TRUE(apart(said, drawnBox(bar->get())))
                    << "the bubble " << describeBox(said) << " reaches onto a bar "
                    << describeBox(drawnBox(bar->get()));
            }
        }
        // The outline runs along the frame's very edge: a bubble touching a
        // bar loses its rim under it. A few points of air show it whole.
        const Rect outline = screenBox(bubble, bubble->frameBox(false));
        if (layer->getBlackBarTop() && isShown(layer->getBlackBarTop().get()))
            EXPECT_LE(outline.getMaxY(), drawnBox(layer->getBlackBarTop().get()).getMinY() - 4)
                << "the bubble's outline " << describeBox(outline) << " has no air under the top bar";
        if (layer->getBlackBarBottom() && isShown(layer->getBlackBarBottom().get()))
            EXPECT_GE(outline.getMinY(), drawnBox(layer->getBlackBarBottom().get()).getMaxY() + 4)
                << "the bubble's outline " << describeBox(outline) << " has no air over the bottom bar";
        if (window.atTheUsualPlace) {
            const int speaker = left ? layer->getLeftCharacter() : layer->getRightCharacter();
            EXPECT_NEAR(bubble->getPositionX(), left ? 350 : visible.width - 350, 0.5f);
            EXPECT_NEAR(bubble->getPositionY(), visible.height * (speaker == 3 ? 0.3f : 0.5f), 0.5f);
        }
        ++steps;
        tap(Vec2(284, 160));
        runFrames(2);
    }
    EXPECT_GE(steps, 2) << "the talk has a line from each speaker";
}

INSTANTIATE_TEST_SUITE_P(Windows, KioskIntroTalk,
                         ::testing::Values(IntroTalkWindow{1136, 640, true, false},
                                           IntroTalkWindow{800, 600, false, false}),
                         [](const ::testing::TestParamInfo<IntroTalkWindow>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

// While the first talk waits for its tap, no customer's vehicle shows from
// behind a speaker: a car seen with part of it behind a man (its nose beside
// his hand) reads as a thing he holds. For every queued vehicle whose box
// meets a speaker's picture, the screen is the same without it: no part of
// it is seen.
TEST_F(KioskIntro, NoCustomerShowsFromBehindASpeaker) {
    KioskScene* kiosk = launchIntoTheKiosk();
    ASSERT_NE(kiosk, nullptr);
    TutorialLayer* layer = untilTheFirstTalkWaitsForATap(kiosk);
    ASSERT_NE(layer, nullptr);
    runSeconds(1);
    ASSERT_FALSE(kiosk->getVehicles().empty()) << "no customers queue";
    std::vector<Rect> speakers;
    for (const auto* portrait : {&layer->getLeftPortrait(), &layer->getRightPortrait()})
        if (*portrait && whyNotSeen(portrait->get()) == "") speakers.push_back(drawnBox(portrait->get()));
    ASSERT_FALSE(speakers.empty()) << "no speaker stands in the talk";
    const std::vector<unsigned char> with = readFrame();
    int behind = 0;
    for (const auto& vehicle : kiosk->getVehicles()) {
        // Where the car stands (found with it shown, as the scene may hide it).
        const bool shown = vehicle->isVisible();
        vehicle->setVisible(true);
        const Rect car = drawnBox(vehicle.get());
        vehicle->setVisible(shown);
        bool meets = false;
        for (const Rect& speaker : speakers) meets = meets || car.intersectsRect(speaker);
        if (!meets) continue;
        ++behind;
        // The screen as drawn against the screen without the car.
        std::vector<Node*> alone{vehicle.get()};
        const std::vector<unsigned char> without = frameWithout(view(), alone);
        vehicle->setVisible(shown);
        director->redrawScene();
        ASSERT_EQ(without.size(), with.size());
        int showing = 0;
        for (size_t at = 0; at + 3 < with.size(); at += 4) {
            int difference = 0;
            for (int c = 0; c < 3; ++c) difference += std::abs(with[at + c] - without[at + c]);
            showing += difference > 30;
        }
        EXPECT_EQ(showing, 0) << "a car at x " << car.getMinX() << ".." << car.getMaxX() << " shows " << showing
                              << " pixels from behind a speaker";
    }
    EXPECT_GE(behind, 1) << "the first customer waits where a speaker stands";
}

// The screens the first talk is checked on: a phone's wide one and a
// tablet's 4:3, whose bars are taller.
struct IntroScreen {
    int width, height;
};

class KioskIntroOnScreens : public KioskIntro, public ::testing::WithParamInterface<IntroScreen> {};

// The intro's first talk introduces the stand: while its first bubble waits
// for the tap, all of the stand, its sign, its roof, the keeper and the
// counter, is seen as it is without the lesson. The bars, the bubble and the
// two speakers change hardly a pixel of it (a bubble over the stand's top
// hid its sign and roof).
TEST_P(KioskIntroOnScreens, TheFirstTalkLeavesTheWholeStandInSight) {
    const IntroScreen screen = GetParam();
    setLaunchSize(screen.width, screen.height);
    KioskScene* kiosk = launchIntoTheKiosk();
    ASSERT_NE(kiosk, nullptr);
    TutorialLayer* layer = untilTheFirstTalkWaitsForATap(kiosk);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getConversationId(), 1);
    ASSERT_TRUE(layer->areBlackBarsShown());
    runFrames(1);
    int width = 0, height = 0;
    const std::vector<unsigned char> rgba = readFrame(&width, &height);
    EXPECT_TRUE(writeScreenshotPNG(buildPictureFolder("kiosk_intro") + "first_talk_" + std::to_string(screen.width) +
                                       "x" + std::to_string(screen.height) + ".png",
                                   width, height, rgba));

    const Rect stand = drawnBox(kiosk->getKioskGraphics());
    ASSERT_GT(stand.size.width, 100) << "the stand is not on the screen";
    ASSERT_GT(stand.size.height, 100) << "the stand is not on the screen";
    const std::vector<unsigned char> bare = frameWithout(view(), {layer});
    ASSERT_EQ(bare.size(), rgba.size());
    // The stand's box in the picture's pixels (its rows run from the top).
    const Size design = Director::getInstance()->getWinSize();
    const float sx = width / design.width, sy = height / design.height;
    const int x0 = std::max(0, static_cast<int>(stand.getMinX() * sx)),
              x1 = std::min(width, static_cast<int>(stand.getMaxX() * sx));
    const int y0 = std::max(0, static_cast<int>((design.height - stand.getMaxY()) * sy)),
              y1 = std::min(height, static_cast<int>((design.height - stand.getMinY()) * sy));
    long pixels = 0, covered = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const size_t at = (static_cast<size_t>(y) * width + x) * 4;
            bool differs = false;
            for (int c = 0; c < 3; ++c) differs = differs || std::abs(rgba[at + c] - bare[at + c]) > 8;
            ++pixels;
            covered += differs;
        }
    ASSERT_GT(pixels, 0);
    EXPECT_LE(covered * 100, pixels) << covered << " of the stand's " << pixels << " pixels are covered by the lesson";
}

INSTANTIATE_TEST_SUITE_P(Screens, KioskIntroOnScreens,
                         ::testing::Values(IntroScreen{1136, 640}, IntroScreen{1024, 768}),
                         [](const ::testing::TestParamInfo<IntroScreen>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

} // namespace
} // namespace gx::test
