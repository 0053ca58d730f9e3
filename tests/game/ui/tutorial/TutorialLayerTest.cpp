// The tutorial overlay on the real engine: conversations step by tap (touches
// fed through the GL view), the overlay claims touches only while one runs,
// the script's casts, dims and speakers, the fallback, and the reward
// conversations that grant home resources into the real game data.

#include "game/ui/tutorial/TutorialFixture.h"
#include "game/ui/popups/SlotMachine.h"
#include "game/ui/tutorial/TutorialScript.h"
#include "support/game/BubbleWords.h"

namespace gx::test {
namespace {

// The second tap comes before any frame has run, when the step can't take it yet. It must still be
// kept from the scene.
TEST_F(TutorialLayerTest, TouchesReachTheSceneUntilAConversationStarts) {
    tap();
    EXPECT_EQ(sceneTouches, 1) << "an inactive overlay claims nothing";
    EXPECT_TRUE(layer->isInactive());
    layer->startConversation(17);
    tap();
    EXPECT_EQ(sceneTouches, 1) << "a running conversation swallows every touch";
}

// Follows a two-step conversation on the clock. The waits add up from the start of each step, so
// changing one of them shifts every later check in that step.
TEST_F(TutorialLayerTest, ConversationTwentyFiveStepByStep) {
    layer->startConversation(25);
    EXPECT_TRUE(layer->isVisible());
    EXPECT_TRUE(layer->isConversationRunning());
    EXPECT_EQ(layer->getConversationId(), 25);
    // The event is sent inside startConversation, before any frame runs.
    EXPECT_EQ(count("TUTORIAL_STEP_CHANGED"), 1);
    EXPECT_EQ(layer->getLeftCharacter(), 4);
    EXPECT_EQ(layer->getRightCharacter(), 0);
    ASSERT_NE(layer->getLeftPortrait(), nullptr) << "IWO stands on the left";
    EXPECT_EQ(layer->getRightPortrait(), nullptr);
    ASSERT_NE(layer->getLeftBubble(), nullptr);
    EXPECT_EQ(layer->getLeftBubble()->getSide(), 0);
    EXPECT_EQ(layer->getBubbleText(), textOf("TEXT_TUTORIAL_CHALLENGE_COMPLETE_TUTORIAL_1_IWO_1"));
    EXPECT_FALSE(layer->isLastStep());

    // The dim waits for the first bubble: it fades to 30 % in 0.2 s as the
    // bubble grows at 0.8 s, not while the speaker is still walking in. The
    // first bubble takes a tap after 1.35 s.
    run(0.25f);
    EXPECT_EQ(layer->getDim()->getOpacity(), 0) << "nothing on the screen yet to dim for";
    tap();
    EXPECT_EQ(layer->getConversationStep(), 0) << "a tap while the step appears is ignored";
    run(0.8f);
    // The clock stands at 0.25 + 2/60 + 0.8, about 1.08 s, just past the end of the fade at 1.0 s.
    // 0.3 * 255 is 76.5, and the cast cuts it to 76.
    EXPECT_EQ(layer->getDim()->getOpacity(), static_cast<int>(0.3f * 255));
    // Takes off what has already run, the first wait, the tap's two frames and the 0.8 s, which
    // leaves 13 frames. The clock then reads 1.3 s, just short of 1.35 s; the next 0.1 s passes
    // it.
    run(1.3f - 0.25f - 2.0f / 60 - 0.8f);
    EXPECT_FALSE(layer->isWaitingForTap());
    run(0.1f);
    EXPECT_TRUE(layer->isWaitingForTap());

    tap();
    EXPECT_EQ(layer->getConversationStep(), 1);
    EXPECT_EQ(count("TUTORIAL_STEP_CHANGED"), 2);
    EXPECT_TRUE(layer->isLastStep());
    EXPECT_EQ(layer->getBubbleText(), textOf("TEXT_TUTORIAL_CHALLENGE_COMPLETE_TUTORIAL_2_IWO_2"));
    EXPECT_EQ(sceneTouches, 0);
    // Later steps: 0.2 + 0.45 + 0.1 s.
    run(0.7f);
    // The tap that brought this step has used at most two frames of it, so the clock reads no more
    // than about 0.73 s, still under the 0.75 s the step needs.
    EXPECT_FALSE(layer->isWaitingForTap());
    run(0.1f);
    ASSERT_TRUE(layer->isWaitingForTap());

    tap();
    EXPECT_FALSE(layer->isConversationRunning());
    // The end is reported when the closing is over, not with the last tap.
    EXPECT_EQ(count("TUTORIAL_BUBBLE_HIDDEN"), 0);
    tap();
    EXPECT_EQ(sceneTouches, 0) << "taps while it closes are swallowed";
    run(0.35f);
    EXPECT_EQ(count("TUTORIAL_BUBBLE_HIDDEN"), 1);
    EXPECT_EQ(layer->getConversationId(), 25) << "the ended conversation stays readable";
    EXPECT_EQ(layer->getLeftPortrait(), nullptr);
    EXPECT_FALSE(layer->isVisible()) << "nothing is left to show";
    tap();
    EXPECT_EQ(sceneTouches, 1) << "after the end touches reach the scene again";
    // Ending a conversation doesn't count as a step change.
    EXPECT_EQ(count("TUTORIAL_STEP_CHANGED"), 2);
}

TEST_F(TutorialLayerTest, TwoFingersTogetherAdvanceOneStep) {
    layer->startConversation(24);
    ASSERT_TRUE(waitForTap());
    touches("began", {1, 2}, Vec2(200, 100));
    frame(1.0f / 60);
    touches("ended", {1, 2}, Vec2(200, 100));
    // Conversation 24 has four steps, so a second advance would show here as step 2 and not be
    // hidden by the conversation's end.
    EXPECT_EQ(layer->getConversationStep(), 1);
}

TEST_F(TutorialLayerTest, StartingAnotherConversationRestartsAtItsFirstStep) {
    layer->startConversation(25);
    ASSERT_TRUE(waitForTap());
    tap();
    // The mark must be set at this point, or the check below that it is cleared would prove
    // nothing.
    ASSERT_TRUE(layer->isLastStep());
    layer->startConversation(24);
    EXPECT_EQ(layer->getConversationId(), 24);
    EXPECT_EQ(layer->getConversationStep(), 0);
    EXPECT_FALSE(layer->isLastStep()) << "the last-step mark is cleared first";
    EXPECT_TRUE(layer->isConversationRunning());
    EXPECT_EQ(layer->getRightCharacter(), 3);
    EXPECT_NE(layer->getRightPortrait(), nullptr);
    // Longer than a closing takes, so an end reported by mistake for conversation 25 would have
    // arrived by now.
    run(0.5f);
    EXPECT_EQ(count("TUTORIAL_BUBBLE_HIDDEN"), 0) << "no closing in between";
}

TEST_F(TutorialLayerTest, EachPresentedStepIsReportedOnceWithItsNumbers) {
    std::vector<std::pair<int, int>> steps;
    // The listener reads the numbers while the event is being sent, so the overlay must have set
    // both before it reports the step. The handle is kept in a local to hold the listener for the
    // whole test.
    auto handle = QMUtils::addCustomEventListenerCallWithVoid("TUTORIAL_STEP_CHANGED", [this, &steps] {
        steps.emplace_back(layer->getConversationId(), layer->getConversationStep());
    });
    layer->startConversation(22);
    tapToTheEnd();
    layer->startConversation(17);
    tapToTheEnd();
    EXPECT_EQ(steps, (std::vector<std::pair<int, int>>{{22, 0}, {22, 1}, {22, 2}, {17, 0}}));
    EXPECT_EQ(count("TUTORIAL_BUBBLE_HIDDEN"), 2);
}

// The scene that learns of an end and at once starts the next conversation
// keeps it: portraits, bubble and the touches that step it on.
TEST_F(TutorialLayerTest, AConversationStartedWhenTheLastOneEndsKeepsItsNodesAndTouches) {
    bool started = false;
    auto handle = QMUtils::addCustomEventListenerCallWithVoid("TUTORIAL_BUBBLE_HIDDEN", [this, &started] {
        // The end of conversation 13 sends the same event. Without this flag it would start 13
        // again, and the overlay would never come to rest.
        if (started) return;
        started = true;
        EXPECT_EQ(layer->getConversationId(), 17) << "the ended number while its end is reported";
        // Starts from inside the report of the previous end, so whatever the overlay still does to
        // finish 17 must leave the new portrait, bubble and touch listener alone.
        layer->startConversation(13);
    });
    layer->startConversation(17);
    // Conversation 13 begins during the closing wait at the end of this call, so it returns with
    // 13 running at its first step.
    tapToTheEnd();
    ASSERT_TRUE(started);
    EXPECT_EQ(layer->getConversationId(), 13);
    EXPECT_TRUE(layer->isConversationRunning());
    EXPECT_TRUE(layer->isVisible());
    EXPECT_NE(layer->getRightPortrait(), nullptr);
    ASSERT_NE(layer->getRightBubble(), nullptr);
    // A bubble taken off the overlay could still be returned by the getter, so its parent is
    // checked as well.
    EXPECT_EQ(layer->getRightBubble()->getParent(), layer.get());
    ASSERT_TRUE(waitForTap());
    tap();
    EXPECT_EQ(layer->getConversationStep(), 1) << "the listener was left running";
    EXPECT_EQ(sceneTouches, 0);
    tapToTheEnd();
    EXPECT_EQ(count("TUTORIAL_BUBBLE_HIDDEN"), 2);
    EXPECT_FALSE(layer->isVisible());
    tap();
    EXPECT_EQ(sceneTouches, 1) << "after the second end touches reach the scene";
}

TEST_F(TutorialLayerTest, AConversationStartedWhileTheLastOneClosesRunsOn) {
    layer->startConversation(17);
    ASSERT_TRUE(waitForTap());
    tap();
    run(0.1f);
    // Conversation 17 has taken its last tap but hasn't reported its end. That report still comes,
    // once, whereas a conversation replaced before its last tap reports none.
    layer->startConversation(13);
    run(0.3f); // the end of 17 comes now
    EXPECT_EQ(count("TUTORIAL_BUBBLE_HIDDEN"), 1);
    EXPECT_TRUE(layer->areBubblesShown());
    EXPECT_NE(layer->getRightPortrait(), nullptr);
    ASSERT_TRUE(waitForTap());
    tap();
    EXPECT_EQ(layer->getConversationStep(), 1);
    EXPECT_EQ(sceneTouches, 0);
}

// Hints decide whether the overlay stays on screen when the rest goes.
TEST_F(TutorialLayerTest, TheOverlayHidesWhenItsLastElementGoes) {
    struct Case {
        const char* name;
        bool taskList;
        int removedTag; // 0: hidden by its own operation
        bool visibleAfter;
    };
    const Case cases[] = {
        {"arrow alone", false, 0, false},
        {"arrow with the task list open", true, 0, true},
        {"arrow removed by tag", false, TutorialLayer::kArrowTag, false},
        {"tap hint removed by tag", false, TutorialLayer::kTapHintTag, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts hidden, so the visibility checked below comes from the hint itself.
        layer->setVisible(false);
        if (c.taskList) layer->showTaskList(kTaskListHarpoon);
        if (c.removedTag == TutorialLayer::kTapHintTag)
            layer->showUiFinger(Vec2(100, 100));
        else
            layer->showUiArrow(Vec2(100, 100), 5, 40);
        EXPECT_TRUE(layer->isVisible());
        if (c.removedTag != 0)
            layer->removeChildWithTag(c.removedTag);
        else
            layer->hideUiArrow();
        EXPECT_EQ(layer->getContainer()->getChildByTag(TutorialLayer::kArrowTag), nullptr);
        EXPECT_EQ(layer->getContainer()->getChildByTag(TutorialLayer::kTapHintTag), nullptr);
        EXPECT_EQ(layer->isVisible(), c.visibleAfter);
        if (c.removedTag != 0) {
            // Shown again, it is a new hint on screen; hidden, it goes.
            if (c.removedTag == TutorialLayer::kTapHintTag) {
                layer->showUiFinger(Vec2(50, 60));
                ASSERT_NE(layer->getContainer()->getChildByTag(TutorialLayer::kTapHintTag), nullptr);
                // A tap hint that is still up ignores a new position, so finding it at (50, 60)
                // shows that removal by tag made the overlay forget the old holder.
                EXPECT_EQ(layer->getUiFingerHolder()->getPosition(), Vec2(50, 60));
                layer->hideUiFinger();
                // The tap hint fades before it goes, while the arrow goes at once and needs no
                // wait.
                run(0.2f);
            } else {
                layer->showUiArrow(Vec2(50, 60), 5, 40);
                ASSERT_NE(layer->getContainer()->getChildByTag(TutorialLayer::kArrowTag), nullptr);
                EXPECT_EQ(layer->getUiArrowHolder()->getPosition(), Vec2(50, 60));
                layer->hideUiArrow();
            }
            EXPECT_FALSE(layer->isVisible());
        }
        if (c.taskList) layer->removeTaskList();
    }
    // Scenes hide and show the arrow by tag without removing it.
    layer->showUiArrow(Vec2(10, 10), 1, 30);
    layer->setChildVisibleWithTag(TutorialLayer::kArrowTag, false);
    EXPECT_FALSE(layer->getUiArrowHolder()->isVisible());
    layer->setChildVisibleWithTag(TutorialLayer::kArrowTag, true);
    EXPECT_TRUE(layer->getUiArrowHolder()->isVisible());
}

// Starts each conversation and compares every step with the table before tapping on. The length of
// `speakers` is also the number of steps: "LLRL" expects four, with the last-step mark on the
// fourth only.
TEST_F(TutorialLayerTest, ScriptedCastsSpeakersAndDims) {
    struct Case {
        int id;
        int left;
        int right;
        bool dim;
        std::string speakers; // 'L' or 'R' per step
    };
    const Case cases[] = {
        {24, 4, 3, true, "LLRL"}, // IWO, IWO, TAM, then IWO again
        {27, 3, 1, true, "RLRLRRRL"}, {22, 4, 2, false, "LLR"}, {17, 0, 2, false, "R"}, {13, 0, 2, true, "RR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        layer->startConversation(c.id);
        for (std::size_t step = 0; step < c.speakers.size(); ++step) {
            SCOPED_TRACE(step);
            const bool left = c.speakers[step] == 'L';
            EXPECT_EQ(layer->getConversationStep(), static_cast<int>(step));
            EXPECT_EQ(layer->getLeftCharacter(), c.left);
            EXPECT_EQ(layer->getRightCharacter(), c.right);
            EXPECT_EQ(layer->isBubbleOnLeft(), left);
            // Read as soon as the step starts, so it tells whether the dim is wanted, not how dark
            // it is yet. Conversation 22 follows 27, so it also shows that a dim doesn't carry
            // over into a conversation without one.
            EXPECT_EQ(layer->isDimShown(), c.dim);
            EXPECT_EQ(layer->getLeftPortrait() != nullptr, c.left != 0);
            EXPECT_EQ(layer->getRightPortrait() != nullptr, c.right != 0) << "portraits stay for every step";
            EXPECT_NE(left ? layer->getLeftBubble() : layer->getRightBubble(), nullptr);
            // Only the speaker has a bubble; the previous speaker's must be gone as soon as the
            // side changes.
            EXPECT_EQ(left ? layer->getRightBubble() : layer->getLeftBubble(), nullptr);
            EXPECT_EQ(layer->isLastStep(), step + 1 == c.speakers.size());
            ASSERT_TRUE(waitForTap());
            tap();
        }
        EXPECT_FALSE(layer->isConversationRunning());
        // Lets each conversation close and report its end before the next starts; the count of
        // five at the bottom depends on it.
        run(0.4f);
    }
    EXPECT_EQ(count("TUTORIAL_BUBBLE_HIDDEN"), 5);
}

TEST_F(TutorialLayerTest, UnknownNumbersShowTheFallbackOnce) {
    // Zero, a negative number and numbers the script doesn't have must all lead to the same single
    // step, which is tapped away like any other.
    for (int id : {20, 29, 68, 0, 92, -5}) {
        SCOPED_TRACE(id);
        LogCapture log;
        layer->startConversation(id);
        const std::string expected = "conversation " + std::to_string(id) + " has no step 0";
        int logged = 0;
        // Adds one for each matching line, so a message logged twice fails as surely as one that
        // is absent.
        for (const std::string& line : log.lines()) logged += line.find(expected) != std::string::npos;
        EXPECT_EQ(logged, 1) << "one clear line";
        EXPECT_EQ(layer->getBubbleText(), "I am error");
        EXPECT_EQ(layer->getLeftCharacter(), 2);
        EXPECT_EQ(layer->getRightCharacter(), 0);
        EXPECT_TRUE(layer->isBubbleOnLeft());
        EXPECT_TRUE(layer->isLastStep());
        EXPECT_FALSE(layer->isDimShown());
        ASSERT_TRUE(waitForTap());
        tap();
        EXPECT_FALSE(layer->isConversationRunning());
        run(0.4f);
    }
}

TEST_F(TutorialLayerTest, ResourceRewardsAreGrantedWithTheStep) {
    struct Amounts {
        int values[4];
    };
    auto data = GameData::getInstance();
    auto readResources = [&data]() {
        return Amounts{
            {data->getLaboratoryAmount(), data->getPowerAmount(), data->getSmeltingAmount(), data->getWaterAmount()}};
    };
    auto shownAmount = [this](int i) {
        // Each reward takes two tags in a row, its picture and then its amount, so the amount for
        // i = 3 is seven after the first tag. A missing label fails the test and gives an empty
        // text instead of stopping it with a null pointer.
        auto* label = dynamic_cast<Label*>(
            layer->getHighlightContainer()->getChildByTag(TutorialLayer::kFirstRewardTag + 2 * i + 1));
        EXPECT_NE(label, nullptr);
        return label ? label->getString() : std::string();
    };
    (void)GameData::randomInt(); // seeds once; the test seeds after it

    // Conversation 88: one tier, added before the reveal ends.
    std::srand(7);
    const Amounts before = readResources();
    layer->clearHighlightContainer();
    layer->startConversation(88);
    // No frame has run since the start, so the amounts must be added within startConversation and
    // not as the pictures appear.
    const Amounts after88 = readResources();
    int first[4];
    for (int i = 0; i < 4; ++i) {
        first[i] = after88.values[i] - before.values[i];
        EXPECT_GT(first[i], 0) << i;
        EXPECT_EQ(shownAmount(i), "X" + std::to_string(first[i]));
    }
    EXPECT_TRUE(layer->isPictureStep());
    EXPECT_EQ(layer->getLeftBubble(), nullptr);
    EXPECT_EQ(layer->getLeftPortrait(), nullptr);
    auto* holder = layer->getHighlightContainer().get();
    EXPECT_FALSE(holder->getChildByTag(404)->isVisible());
    run(0.35f);
    EXPECT_TRUE(holder->getChildByTag(404)->isVisible()) << "the first icon after its shine has grown";
    EXPECT_FALSE(holder->getChildByTag(406)->isVisible());
    // 0.6 * 255 gives 153. A picture step has no bubble to wait for, so its dim is already
    // complete at 0.35 s, when a bubble step's hasn't begun.
    EXPECT_EQ(layer->getDim()->getOpacity(), static_cast<int>(0.6f * 255));
    EXPECT_FALSE(layer->isWaitingForTap());
    run(0.2f);
    EXPECT_TRUE(layer->isWaitingForTap()) << "a reward step takes its tap after 0.5 s";
    tap();
    // This tap ends the conversation about 0.55 s in, but the pictures go on appearing: the last
    // pair is still hidden here and shown 0.7 s later.
    EXPECT_FALSE(holder->getChildByTag(410)->isVisible()) << "the reveal still runs";
    EXPECT_EQ(readResources().values[3], after88.values[3]) << "an early tap keeps every amount";
    run(0.7f);
    for (int tag = 404; tag <= 411; ++tag) EXPECT_TRUE(holder->getChildByTag(tag)->isVisible()) << tag;
    // The eight tagged nodes checked above are among these twelve.
    EXPECT_EQ(holder->getChildrenCount(), 12) << "the pictures stay until the starter clears them";

    // Conversation 89 with the same draws: twice each amount.
    std::srand(7);
    // The same seed gives the same draws only if nothing else draws in between, so no frame runs
    // between seeding and starting.
    layer->clearHighlightContainer();
    EXPECT_EQ(holder->getChildrenCount(), 0);
    layer->startConversation(89);
    const Amounts after89 = readResources();
    for (int i = 0; i < 4; ++i) {
        const int second = after89.values[i] - after88.values[i];
        EXPECT_EQ(second, 2 * first[i]) << i;
        EXPECT_EQ(shownAmount(i), "X" + std::to_string(second));
    }
    ASSERT_TRUE(waitForTap());
    tap();
    run(0.4f);

    // Conversation 90 without a stored amount shows X0 and adds nothing.
    layer->clearHighlightContainer();
    layer->startConversation(90);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(shownAmount(i), "X0");
        EXPECT_EQ(readResources().values[i], after89.values[i]);
    }
}

// Frames missing from the loaded sheets: the portraits show placeholders, the
// bubble cannot be built, and the step still takes its tap.
TEST_F(TutorialLayerTest, MissingFramesStillLetTheStepsBeTapped) {
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    layer->startConversation(24);
    EXPECT_NE(layer->getLeftPortrait(), nullptr) << "a placeholder portrait";
    EXPECT_EQ(layer->getLeftBubble(), nullptr);
    // Returning with the conversation over shows that a step without a bubble still comes to wait
    // for its tap, here four times in a row.
    tapToTheEnd();
    EXPECT_FALSE(layer->isConversationRunning());
    EXPECT_EQ(count("TUTORIAL_BUBBLE_HIDDEN"), 1);
    EXPECT_EQ(count("TUTORIAL_STEP_CHANGED"), 4);
    const std::vector<std::string> missing = capture->lines();
    ASSERT_FALSE(missing.empty());
    EXPECT_NE(missing.front().find("frame"), std::string::npos) << missing.front();
    // Expected misses: start the report afresh for the fixture's own check.
    capture.reset();
    // The old capture is released first because a plain assignment would build the new one while
    // the old still exists.
    capture = std::make_unique<ResourceReportCapture>();
}

TEST_F(TutorialLayerTest, SlotMachineStartsItsConversationOnTheOverlay) {
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("kiosk_assets.plist");
    // The popup is given only the means to start a conversation, and it does so by itself: nothing
    // in this test calls startConversation.
    auto popup = PopupSlotMachine::createWithTutorialLayer(layer->conversationStarter());
    ASSERT_NE(popup, nullptr);
    scene->addChild(popup.get(), 5);
    popup->animateIn();
    run(0.4f);
    EXPECT_EQ(layer->getConversationId(), 25);
    EXPECT_TRUE(layer->isConversationRunning());
    EXPECT_EQ(layer->getBubbleText(), textOf("TEXT_TUTORIAL_CHALLENGE_COMPLETE_TUTORIAL_1_IWO_1"));
    popup->removeFromParent();
}

// Every line the script gives a speaker, as its bubble draws it, keeps its
// words whole.
TEST_F(TutorialLayerTest, NoBubbleLineOfTheScriptSplitsAWord) {
    // Counts the texts really checked, since the loop would also pass if every one were skipped.
    int texts = 0;
    // Tries every number in a wide range, so a conversation added to the script below 1000 is
    // covered without a change here. Numbers without a conversation give null and are skipped, as
    // are conversations marked literal.
    for (int id = 0; id < 1000; ++id) {
        const TutorialScript::Conversation* conversation = TutorialScript::find(id);
        if (conversation == nullptr || conversation->literal) continue;
        for (const TutorialScript::Line& line : conversation->lines) {
            if (line.textKey == nullptr) continue;
            const std::string text = textOf(line.textKey);
            if (text.empty()) continue;
            SCOPED_TRACE(std::string(line.textKey) + " " + text);
            // The bubble is made for the side that speaks the line in the script, 0 for the left
            // and 1 for the right.
            auto bubble = TutorialBubble::create(line.leftSpeaks ? 0 : 1);
            ASSERT_NE(bubble, nullptr);
            bubble->setText(text);
            const Label* label = bubbleLabel(*bubble);
            ASSERT_NE(label, nullptr) << "the bubble draws its text";
            ++texts;
            // An empty result means no word was split; otherwise the text returned appears in the
            // failure, next to the key and the full line from the trace.
            EXPECT_EQ(wordSplitInLines(*label), "") << "a line ends inside a word";
        }
    }
    EXPECT_GT(texts, 0) << "the script's lines were read from the text table";
}

} // namespace
} // namespace gx::test
