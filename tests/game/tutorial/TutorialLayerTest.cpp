// The tutorial overlay on the real engine: conversations step by tap (touches
// fed through the GL view), the overlay claims touches only while one runs,
// the script's casts, dims and speakers, the fallback, and the reward
// conversations that grant home resources into the real game data.

#include "engine/audio/AudioEngine.h"
#include "engine/base/EventCustom.h"
#include "engine/files/FileUtils.h"
#include "engine/files/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/GLView.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/events/EventDispatcher.h"
#include "engine/scene/events/EventListenerCustom.h"
#include "engine/scene/events/EventListenerTouch.h"
#include "engine/text/Label.h"
#include "game/app/QMUtils.h"
#include "game/app/TextManager.h"
#include "game/data/GameData.h"
#include "game/data/QMNSUD.h"
#include "game/data/SaveLoadWrapper.h"
#include "game/tutorial/TutorialLayer.h"
#include "game/ui/SlotMachine.h"
#include "support/DirectorTest.h"
#include "support/ResourceReportCapture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace gx::test {
namespace {

// Each test gets a fresh game with an empty save folder and its own search paths. These and the
// game's single instances are global, so whatever `SetUp` changes has to be put back in
// `TearDown`, or the tests that run later in the same process would see it.
class TutorialLayerTest : public DirectorTest {
protected:
    void SetUp() override {
        // OpenAL Soft reads this when it opens a device, so it has to be set before the engine
        // starts. The last argument 0 keeps a driver that is already chosen in the environment.
        setenv("ALSOFT_DRIVERS", "null", 0);
        DirectorTest::SetUp();
        // Starts before the first sheet is loaded, so that a resource missing during the setup is
        // reported too.
        capture = std::make_unique<ResourceReportCapture>();
        folder = makeTempDir("tutorial");
        auto* files = FileUtils::getInstance();
        previousWritable = files->getWritablePath();
        // Has to come before `restartGame`, so that the game data made afterwards reads and writes
        // in the temporary folder.
        files->setWritablePath(folder);
        savedPaths = files->getSearchPaths();
        files->setSearchPaths({"resources-hd/", "resources-hd/batchnodes/", "resources-hd/worldmap/", "values/", ""});
        // File lookups are cached under the old search paths, so the cache is emptied each time
        // the paths change.
        files->purgeCachedEntries();
        restartGame();
        TextManager::destroyInstance();
        for (const char* sheet : {"general_hud_assets", "popup_assets", "popup_assets_3", "world_map_assets"})
            SpriteFrameCache::getInstance()->addSpriteFramesWithFile(std::string(sheet) + ".plist");
        scene = Scene::create();
        showScene(scene, 1.0f / 60);

        // The scene's own touch handling, below the overlay.
        below = Node::create();
        scene->addChild(below);
        auto* listener = EventListenerTouchOneByOne::create();
        // Returning true claims the touch, so each touch that gets past the overlay counts once.
        // The overlay is added at order 10, above this node, and is therefore asked first.
        listener->onTouchBegan = [this](Touch*, Event*) {
            ++sceneTouches;
            return true;
        };
        director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, below);

        layer = TutorialLayer::create();
        ASSERT_NE(layer, nullptr);
        scene->addChild(layer.get(), 10);
        // The handles are kept in a member because the listeners are needed for the whole test.
        // Each event has to carry the overlay itself as its user data.
        for (const char* name : {"TUTORIAL_STEP_CHANGED", "TUTORIAL_BUBBLE_HIDDEN"})
            handles.push_back(QMUtils::addCustomEventListenerCallWithEventCustom(name, [this, name](EventCustom* e) {
                events.push_back(name);
                EXPECT_EQ(e->getUserData(), layer.get());
            }));
    }

    void TearDown() override {
        // The listeners go first, since their callbacks compare with `layer`, which is released
        // next.
        handles.clear();
        layer.reset();
        replaceWithEmptyScene();
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        auto* files = FileUtils::getInstance();
        files->setSearchPaths(savedPaths);
        files->purgeCachedEntries();
        TextManager::destroyInstance();
        // The game is dropped while the writable path still points at the temporary folder; only
        // then is the path restored and the folder removed.
        restartGame();
        files->setWritablePath(previousWritable);
        removeTree(folder);
        experimental::AudioEngine::end();
        // Read last, so that resources missed while the scene is taken down still fail the test.
        std::vector<std::string> missing = capture->lines();
        EXPECT_TRUE(missing.empty()) << "missing resource: " << (missing.empty() ? "" : missing.front());
        capture.reset();
        DirectorTest::TearDown();
    }

    // Drops the instances and the loaded user data, so the next use creates them again from
    // whatever the writable path holds at that time.
    static void restartGame() {
        GameData::destroyInstance();
        QMNSUD::unload();
        qm::SaveLoadWrapper::resetSaveLossDialogFlag();
        UserDefault::destroyInstance();
    }

    void run(float seconds) {
        // Rounds to the nearest frame, because a product such as 0.35 * 60 can land just below 21
        // and would lose a frame if it were cut off.
        const int frames = static_cast<int>(seconds * 60 + 0.5f);
        for (int i = 0; i < frames; ++i) frame(1.0f / 60);
    }

    // Touches in GL points, fed through the view as the platform feeds them.
    void touches(const char* phase, std::vector<intptr_t> ids, Vec2 at) {
        // The view takes y from the top edge downwards and in its own scale, so y is flipped
        // before it is scaled. All fingers touch the same point, and any phase other than "began"
        // lifts them.
        GLView* view = director->getOpenGLView();
        std::vector<float> xs(ids.size(), at.x * view->getScaleX());
        std::vector<float> ys(ids.size(), (kWinHeight - at.y) * view->getScaleY());
        const int n = static_cast<int>(ids.size());
        const std::string p = phase;
        if (p == "began")
            view->handleTouchesBegin(n, ids.data(), xs.data(), ys.data());
        else
            view->handleTouchesEnd(n, ids.data(), xs.data(), ys.data());
    }
    // A tap lasts two frames, about 0.033 s. The timing tests have to take this into account.
    void tap(Vec2 at = Vec2(240, 160)) {
        touches("began", {1}, at);
        frame(1.0f / 60);
        touches("ended", {1}, at);
        frame(1.0f / 60);
    }

    // Frames until the step has appeared; false after `limit` seconds.
    bool waitForTap(float limit = 3) {
        // Checks before each frame, so an overlay that is already waiting costs no time. The
        // default limit is 180 frames.
        for (int i = 0; i < static_cast<int>(limit * 60); ++i) {
            if (layer->isWaitingForTap()) return true;
            frame(1.0f / 60);
        }
        return layer->isWaitingForTap();
    }

    int count(const std::string& name) const {
        int n = 0;
        for (const auto& e : events) n += e == name;
        return n;
    }

    // Reads the expected text from the same source as the overlay, so the tests do not depend on
    // the wording or the language.
    static std::string textOf(const char* key) { return TextManager::getInstance()->getText(key); }

    // `scene` and `below` are plain pointers and own nothing; they are valid until `TearDown`
    // replaces the scene.
    Scene* scene = nullptr;
    Node* below = nullptr;
    int sceneTouches = 0;
    std::shared_ptr<TutorialLayer> layer;
    std::vector<std::string> events;
    std::vector<std::shared_ptr<EventListenerCustom>> handles;
    std::unique_ptr<ResourceReportCapture> capture;
    std::string folder;
    std::string previousWritable;
    std::vector<std::string> savedPaths;
};

TEST_F(TutorialLayerTest, TouchesReachTheSceneUntilAConversationStarts) {
    tap();
    EXPECT_EQ(sceneTouches, 1) << "an inactive overlay claims nothing";
    EXPECT_TRUE(layer->isInactive());
    layer->startConversation(17);
    tap();
    EXPECT_EQ(sceneTouches, 1) << "a running conversation swallows every touch";
}

TEST_F(TutorialLayerTest, ConversationTwentyFiveStepByStep) {
    layer->startConversation(25);
    EXPECT_TRUE(layer->isVisible());
    EXPECT_TRUE(layer->isConversationRunning());
    EXPECT_EQ(layer->getConversationId(), 25);
    // The event is sent from within the start itself, as no frame has run yet.
    EXPECT_EQ(count("TUTORIAL_STEP_CHANGED"), 1);
    EXPECT_EQ(layer->getLeftCharacter(), 4);
    EXPECT_EQ(layer->getRightCharacter(), 0);
    ASSERT_NE(layer->getLeftPortrait(), nullptr) << "IWO stands on the left";
    EXPECT_EQ(layer->getRightPortrait(), nullptr);
    ASSERT_NE(layer->getLeftBubble(), nullptr);
    EXPECT_EQ(layer->getLeftBubble()->getSide(), 0);
    EXPECT_EQ(layer->getBubbleText(), textOf("TEXT_TUTORIAL_CHALLENGE_COMPLETE_TUTORIAL_1_IWO_1"));
    EXPECT_FALSE(layer->isLastStep());

    // The dim fades to 30 % in 0.2 s; the first bubble takes a tap after 1.35 s.
    run(0.25f);
    // 0.3 * 255 is 76.5, and the cast cuts it to 76. At 0.25 s the fade is already over.
    EXPECT_EQ(layer->getDim()->getOpacity(), static_cast<int>(0.3f * 255));
    tap();
    EXPECT_EQ(layer->getConversationStep(), 0) << "a tap while the step appears is ignored";
    // The 0.25 s and the tap's two frames have passed, so this brings the step to 1.3 s, just
    // short of 1.35; the next 0.1 s takes it past that.
    run(1.3f - 0.25f - 2.0f / 60);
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
    // The step changed during the tap, so it is at most about 0.73 s old here, below its 0.75 s.
    // The next 0.1 s is enough.
    EXPECT_FALSE(layer->isWaitingForTap());
    run(0.1f);
    ASSERT_TRUE(layer->isWaitingForTap());

    tap();
    EXPECT_FALSE(layer->isConversationRunning());
    // The last tap ends the conversation at once, but the event waits until the overlay has
    // closed, within the 0.35 s run below.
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
    EXPECT_EQ(count("TUTORIAL_STEP_CHANGED"), 2);
}

TEST_F(TutorialLayerTest, TwoFingersTogetherAdvanceOneStep) {
    layer->startConversation(24);
    ASSERT_TRUE(waitForTap());
    touches("began", {1, 2}, Vec2(200, 100));
    frame(1.0f / 60);
    touches("ended", {1, 2}, Vec2(200, 100));
    // Conversation 24 has four steps, so a second advance by the other finger would show as step 2
    // and not be hidden by the end.
    EXPECT_EQ(layer->getConversationStep(), 1);
}

TEST_F(TutorialLayerTest, StartingAnotherConversationRestartsAtItsFirstStep) {
    layer->startConversation(25);
    ASSERT_TRUE(waitForTap());
    tap();
    ASSERT_TRUE(layer->isLastStep());
    // Starts while conversation 25 is still running on its last step, so the mark of that step and
    // its cast have to be replaced.
    layer->startConversation(24);
    EXPECT_EQ(layer->getConversationId(), 24);
    EXPECT_EQ(layer->getConversationStep(), 0);
    EXPECT_FALSE(layer->isLastStep()) << "the last-step mark is cleared first";
    EXPECT_TRUE(layer->isConversationRunning());
    EXPECT_EQ(layer->getRightCharacter(), 3);
    EXPECT_NE(layer->getRightPortrait(), nullptr);
    // This is longer than a conversation needs to close, so a hidden event sent by the replaced
    // one would have arrived by now.
    run(0.5f);
    EXPECT_EQ(count("TUTORIAL_BUBBLE_HIDDEN"), 0) << "no closing in between";
}

TEST_F(TutorialLayerTest, ScriptedCastsSpeakersAndDims) {
    struct Case {
        int id;
        int left;
        int right;
        bool dim;
        std::string speakers; // 'L' or 'R' per step
    };
    // A character of 0 means that side stays empty, and the length of `speakers` is the number of
    // steps. For "LLR" the third step is the last, and the tap on it ends the conversation.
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
            EXPECT_EQ(layer->isDimShown(), c.dim);
            EXPECT_EQ(layer->getLeftPortrait() != nullptr, c.left != 0);
            EXPECT_EQ(layer->getRightPortrait() != nullptr, c.right != 0) << "portraits stay for every step";
            EXPECT_NE(left ? layer->getLeftBubble() : layer->getRightBubble(), nullptr);
            // Only the speaker has a bubble, so the other side's must be gone as soon as the
            // speaker changes.
            EXPECT_EQ(left ? layer->getRightBubble() : layer->getLeftBubble(), nullptr);
            EXPECT_EQ(layer->isLastStep(), step + 1 == c.speakers.size());
            ASSERT_TRUE(waitForTap());
            tap();
        }
        EXPECT_FALSE(layer->isConversationRunning());
        // Lets the overlay finish closing. Starting the next case earlier could skip the hidden
        // event, and the count of five at the end would not be reached.
        run(0.4f);
    }
    EXPECT_EQ(count("TUTORIAL_BUBBLE_HIDDEN"), 5);
}

TEST_F(TutorialLayerTest, UnknownNumbersShowTheFallbackOnce) {
    // These numbers lie between, below and above the scripted ones. Each shows a single step, so
    // one tap has to end it.
    for (int id : {20, 29, 68, 0, 92}) {
        SCOPED_TRACE(id);
        layer->startConversation(id);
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
    // The order is laboratory, power, smelting, water, and index i means the same resource here
    // and in `shownAmount`.
    auto readResources = [&data]() {
        return Amounts{
            {data->getLaboratoryAmount(), data->getPowerAmount(), data->getSmeltingAmount(), data->getWaterAmount()}};
    };
    auto shownAmount = [this](int i) {
        // Each reward uses two tags in a row, and the second is its amount label, so the labels
        // are at offsets 1, 3, 5 and 7 from the first tag.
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
    // Read before any frame has run: the amounts are added by the start itself, and the icons only
    // show them afterwards.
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
    // The rewards appear one after another: at 0.35 s the first icon is there and the second, two
    // tags on, is not.
    run(0.35f);
    EXPECT_TRUE(holder->getChildByTag(404)->isVisible()) << "the first icon after its shine has grown";
    EXPECT_FALSE(holder->getChildByTag(406)->isVisible());
    EXPECT_EQ(layer->getDim()->getOpacity(), static_cast<int>(0.6f * 255));
    EXPECT_FALSE(layer->isWaitingForTap());
    // Now 0.55 s in, the step takes its tap although the reveal is not finished. That tap ends the
    // step but must neither stop the reveal nor change what was granted.
    run(0.2f);
    EXPECT_TRUE(layer->isWaitingForTap()) << "a reward step takes its tap after 0.5 s";
    tap();
    EXPECT_FALSE(holder->getChildByTag(410)->isVisible()) << "the reveal still runs";
    EXPECT_EQ(readResources().values[3], after88.values[3]) << "an early tap keeps every amount";
    run(0.7f);
    for (int tag = 404; tag <= 411; ++tag) EXPECT_TRUE(holder->getChildByTag(tag)->isVisible()) << tag;
    // The eight tagged nodes and four more.
    EXPECT_EQ(holder->getChildrenCount(), 12) << "the pictures stay until the starter clears them";

    // Conversation 89 with the same draws: twice each amount.
    std::srand(7);
    // The container stays the same object when it is cleared, so `holder` is still valid. Without
    // the clearing, the old pictures would remain beside the new ones.
    layer->clearHighlightContainer();
    EXPECT_EQ(holder->getChildrenCount(), 0);
    layer->startConversation(89);
    // The same seed gives the same draws, so the growth since conversation 88 has to be exactly
    // double: a first amount of 5 would become 10.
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

TEST_F(TutorialLayerTest, SlotMachineStartsItsConversationOnTheOverlay) {
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("kiosk_assets.plist");
    auto popup = PopupSlotMachine::createWithTutorialLayer(layer->conversationStarter());
    ASSERT_NE(popup, nullptr);
    scene->addChild(popup.get(), 5);
    // The popup was given only the starter, not the overlay. Nothing here starts conversation 25
    // directly, so it has to come from the popup within the 0.4 s run.
    popup->animateIn();
    run(0.4f);
    EXPECT_EQ(layer->getConversationId(), 25);
    EXPECT_TRUE(layer->isConversationRunning());
    EXPECT_EQ(layer->getBubbleText(), textOf("TEXT_TUTORIAL_CHALLENGE_COMPLETE_TUTORIAL_1_IWO_1"));
    popup->removeFromParent();
}

} // namespace
} // namespace gx::test
