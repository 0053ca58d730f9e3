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
#include "game/scenes/kiosk/KioskScene.h"
#include "game/core/shell/TextContainer.h"
#include "game/level/play/GameScene.h"
#include "game/ui/tutorial/TutorialLayer.h"
#include "game/ui/widgets/ButtonData.h"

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
// view.
struct IntroTalkWindow {
    int width, height;
    bool besideTheSpeaker;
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
        if (window.besideTheSpeaker) {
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
                         ::testing::Values(IntroTalkWindow{1136, 640, true}, IntroTalkWindow{800, 600, false}),
                         [](const ::testing::TestParamInfo<IntroTalkWindow>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

} // namespace
} // namespace gx::test
