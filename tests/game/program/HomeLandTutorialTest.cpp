// The homeland's share of the scripted tutorial as a player meets it: the
// plant tutorial at player level 4, the arsenal tutorial at level 6 after
// the net gun's, and the level-up popup a level-up elsewhere asked for. A
// lesson's arrow waits under the account popup the server's check opens.

#include "HomeLandPlayer.h"

#include "engine/platform/Screenshot.h"
#include "game/core/shell/QMNSUD.h"
#include "game/scenes/homeland/PlantLevelUp.h"
#include "game/scenes/popups/ZombieListDialog.h"
#include "game/ui/popups/ProfilePopupBind.h"
#include "game/ui/tutorial/TutorialLayer.h"
#include "game/ui/widgets/ButtonGraphics.h"
#include "game/ui/widgets/PopupController.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace gx::test {
namespace {

bool stored(const char* key) {
    return QMNSUD::getBool(QMNSUD::getInstance(), key);
}
void store(const char* key, bool value) {
    QMNSUD::setBool(QMNSUD::getInstance(), key, value);
}

class HomeLandTutorial : public HomeLandPlayer {
protected:
    // Taps through the running conversation, one tap a step, then lets its
    // last bubble go; whether it ended.
    bool tapThroughConversation(TutorialLayer* layer) {
        for (int steps = 0; steps < 12 && layer->isConversationRunning(); ++steps) {
            tap(stripPoint());
            runSeconds(0.8);
        }
        runSeconds(0.6);
        return !layer->isConversationRunning();
    }
    // The tutorial's pointer stands on the screen.
    static bool arrowShown(TutorialLayer* layer) { return layer->isUiArrowShown(); }
};

// Level 4: conversation 70 at once, the interface out of the way; after it
// the strip stays put and the next tap on it opens the plant's workers.
TEST_F(HomeLandTutorial, ThePlantTutorialLeadsATapToTheWorkerChoice) {
    launchAsHomeLandPlayer(4);
    store("_homeLandZombieTutorial", false);
    HomeLand* home = enterFromMenu();
    ASSERT_NE(home, nullptr);
    TutorialLayer* layer = home->getTutorialLayer();
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->isConversationRunning());
    EXPECT_EQ(layer->getConversationId(), 70);
    EXPECT_TRUE(stored("_homeLandZombieTutorial_2"));
    EXPECT_FALSE(stored("netgun"));
    auto back = home->getButtonWithId(3);
    ASSERT_TRUE(back && back->graphics);
    EXPECT_GT(back->graphics->getPositionY(), home->buttonHome(3).y + 200) << "the interface is out of the way";

    ASSERT_TRUE(tapThroughConversation(layer));
    EXPECT_EQ(home->getCurrentPlant(), 0);
    EXPECT_FALSE(home->isDragEnabled());
    EXPECT_TRUE(stored("noTouch"));
    EXPECT_TRUE(stored("onceGo"));
    EXPECT_TRUE(arrowShown(layer));
    EXPECT_EQ(home->getWorkerDialog(), nullptr) << "the tutorial's taps opened nothing";

    // A flick moves nothing now.
    const Vec2 middle = stripPoint();
    drag(middle - Vec2(0, 120), middle + Vec2(0, 120), 6);
    runSeconds(0.6);
    EXPECT_EQ(home->getCurrentPlant(), 0);
    EXPECT_FLOAT_EQ(home->getBackgroundNode()->getPositionY(), HomeLand::offsetForPlant(0));
    EXPECT_EQ(home->getWorkerDialog(), nullptr);

    tap(middle);
    ASSERT_TRUE(runUntil([home] { return home->getWorkerDialog() != nullptr; }, 10));
    auto* dialog = dynamic_cast<ZombieListDialog*>(home->getWorkerDialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getMode(), 3);
    EXPECT_EQ(dialog->getPlantIndex(), 0);
    EXPECT_FALSE(stored("_touchPointForMovingBg"));
}

// A bound account's hourly check for a newer save opens the account popup by
// itself while the plant lesson's arrow points at the strip: the arrow is not
// drawn over the popup, and once the player closes the popup it points where
// it pointed before.
TEST_F(HomeLandTutorial, TheLessonsArrowWaitsUnderTheAccountPopupTheServerOpens) {
    launchAsHomeLandPlayer(4);
    bindAccount();
    store("_homeLandZombieTutorial", false);
    HomeLand* home = enterFromMenu();
    ASSERT_NE(home, nullptr);
    TutorialLayer* layer = home->getTutorialLayer();
    ASSERT_NE(layer, nullptr);
    ASSERT_TRUE(tapThroughConversation(layer));
    ASSERT_TRUE(arrowShown(layer)) << "the lesson points at the strip";
    const Vec2 pointedAt = layer->getUiArrowHolder()->getPosition();

    // An hour of play, in frames of a second each.
    const int checks = serverCalls("/profile/lastTS");
    for (int second = 0; second < 62 * 60 && GameData::getInstance()->getMiscData()->playMinutes < 62; ++second)
        runFrames(1, 1.0);
    ASSERT_TRUE(runUntil([&] { return serverCalls("/profile/lastTS") > checks; })) << "no hourly check";
    ProfilePopupBind* account = nullptr;
    ASSERT_TRUE(runUntil([&] {
        account = dynamic_cast<ProfilePopupBind*>(
            findNode([](Node* node) { return dynamic_cast<ProfilePopupBind*>(node) != nullptr; }));
        return account && account->hasAnimatedIn();
    })) << "the account popup did not open";
    runSeconds(1);
    int width = 0, height = 0;
    const std::vector<unsigned char> frame = readFrame(&width, &height);
    EXPECT_TRUE(
        writeScreenshotPNG(buildPictureFolder("screens") + "homeland_lesson_under_account.png", width, height, frame));
    Node* arrow = layer->getUiArrow().get();
    EXPECT_FALSE(layer->isUiArrowShown() && arrow && isShown(arrow) && isDrawnOver(arrow, account))
        << "the lesson's arrow is drawn over the account popup";

    const auto close = account->getButtonDataWithId(PopupController::kCloseButtonId);
    ASSERT_TRUE(close && tapButton(close.get()));
    ASSERT_TRUE(runGameUntil(
        [this] {
            return findNode([](Node* node) { return dynamic_cast<ProfilePopupBind*>(node) != nullptr; }) == nullptr;
        },
        3))
        << "the close button leaves the account popup open";
    runSeconds(0.5);
    ASSERT_TRUE(arrowShown(layer)) << "the lesson's arrow is gone";
    EXPECT_EQ(whyNotSeen(layer->getUiArrow().get()), "") << "the arrow is not back";
    EXPECT_NEAR(layer->getUiArrowHolder()->getPositionX(), pointedAt.x, 0.5f);
    EXPECT_NEAR(layer->getUiArrowHolder()->getPositionY(), pointedAt.y, 0.5f);
}

// The speaker of the plant lesson, as a person sees them beside the bubble:
// one head, at the top of the figure. The face the lesson lays on the figure
// covers the figure's own head; no second head shows lower down.
TEST_F(HomeLandTutorial, TheLessonsSpeakerShowsOneHead) {
    launchAsHomeLandPlayer(4);
    store("_homeLandZombieTutorial", false);
    HomeLand* home = enterFromMenu();
    ASSERT_NE(home, nullptr);
    TutorialLayer* layer = home->getTutorialLayer();
    ASSERT_NE(layer, nullptr);
    ASSERT_TRUE(layer->isConversationRunning());
    // The speaker has walked in and the bubble waits for the tap.
    ASSERT_TRUE(runGameUntil([layer] { return layer->isWaitingForTap(); }, 10));
    runSeconds(0.5);
    const auto& portrait = layer->getRightPortrait();
    ASSERT_TRUE(portrait) << "the plant lesson's speaker stands on the right";
    ASSERT_FALSE(portrait->getChildren().empty());
    const Node* body = portrait->getChildren().at(0);
    ASSERT_FALSE(body->getChildren().empty());

    // The figure on the screen: the pictures the body holds.
    Rect figure;
    bool any = false;
    for (const Node* picture : body->getChildren()) {
        for (const Vec2& corner :
             {Vec2::ZERO, Vec2(picture->getContentSize().width, 0), Vec2(0, picture->getContentSize().height),
              Vec2(picture->getContentSize().width, picture->getContentSize().height)}) {
            const Rect point(picture->convertToWorldSpace(corner), Size::ZERO);
            figure = any ? figure.unionWithRect(point) : point;
            any = true;
        }
    }
    const Rect box = viewRect(figure);
    int width = 0, height = 0;
    const std::vector<unsigned char> rgba = readFrame(&width, &height);
    ASSERT_FALSE(rgba.empty());
    const std::string path = buildPictureFolder("homeland_lesson") + "speaker.png";
    EXPECT_TRUE(writeScreenshotPNG(path, width, height, rgba)) << path;
    // The rows of the figure that show a face: the skin the pictures give a
    // person, (240, 192, 138), a sixth of the figure's width or more of it in
    // one stretch, over the eyes and the mouth (a face is about half as wide
    // as the figure; its hands, skin too, are narrow and far apart).
    const int top = std::max(0, static_cast<int>(box.getMinY()));
    const int bottom = std::min(height - 1, static_cast<int>(box.getMaxY()));
    const int left = std::max(0, static_cast<int>(box.getMinX()));
    const int right = std::min(width - 1, static_cast<int>(box.getMaxX()));
    ASSERT_GT(bottom - top, 100) << "the figure stands on the screen";
    std::vector<std::pair<int, int>> heads; // runs of rows with skin
    for (int y = top; y <= bottom; ++y) {
        const int across = right - left;
        int stretch = 0, widest = 0, gap = 0;
        for (int x = left; x <= right; ++x) {
            const unsigned char* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
            if (std::abs(p[0] - 240) <= 14 && std::abs(p[1] - 192) <= 14 && std::abs(p[2] - 138) <= 14) {
                ++stretch;
                gap = 0;
            } else if (stretch > 0 && ++gap > across / 8) {
                stretch = gap = 0;
            }
            widest = std::max(widest, stretch);
        }
        if (widest < across / 6) continue;
        if (!heads.empty() && y - heads.back().second <= 6)
            heads.back().second = y;
        else
            heads.emplace_back(y, y);
    }
    std::string runs;
    for (const auto& run : heads) runs += " rows " + std::to_string(run.first) + "-" + std::to_string(run.second);
    ASSERT_EQ(heads.size(), 1u) << "faces on the figure (rows " << top << "-" << bottom << "):" << runs;
    EXPECT_LT(heads[0].second, top + (bottom - top) / 2) << "the head stands at the top of the figure:" << runs;
}

// Level 6 after the net gun's conversation on the map: the strip goes to the
// arsenal and conversation 75 runs; after it the tap opens the arsenal's
// product strip.
TEST_F(HomeLandTutorial, TheArsenalTutorialTakesTheStripToTheArsenal) {
    launchAsHomeLandPlayer(6);
    store("_homeLandZombieTutorial", true);
    store("kConversationId_netgun_2", true);
    store("netgun", true);
    HomeLand* home = enterFromMenu();
    ASSERT_NE(home, nullptr);
    TutorialLayer* layer = home->getTutorialLayer();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getConversationId(), 75);
    EXPECT_EQ(home->getCurrentPlant(), 4);
    EXPECT_FLOAT_EQ(home->getBackgroundNode()->getPositionY(), HomeLand::offsetForPlant(4));
    EXPECT_TRUE(stored("kConversationId_netgun_2_1"));
    EXPECT_TRUE(stored("OnceMaxvalue"));
    EXPECT_FALSE(stored("netgun"));

    ASSERT_TRUE(tapThroughConversation(layer));
    EXPECT_FALSE(home->isDragEnabled());
    EXPECT_TRUE(stored("onceGo"));
    EXPECT_TRUE(arrowShown(layer));
    tap(stripPoint());
    ASSERT_TRUE(runUntil([home] { return home->getWorkerDialog() != nullptr; }, 10));
    auto* dialog = dynamic_cast<ZombieListDialog*>(home->getWorkerDialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getPlantIndex(), 4);
    EXPECT_FALSE(dialog->getWeaponTabs().empty()) << "the arsenal's product strip comes first";
}

// A level-up elsewhere asks for the plant level-up popup: at levels 9, 14
// and 20 on the arsenal's page, a few frames after the strip set off;
// otherwise at once on the power plant's. The request is used up.
TEST_F(HomeLandTutorial, ALevelUpRequestOpensThePlantLevelUpPopupOnce) {
    launchAsHomeLandPlayer(8);
    const auto data = GameData::getInstance();
    struct Case {
        int playerLevel;
        int plant;
    } cases[] = {{8, 0}, {9, 4}};
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.playerLevel);
        data->setPlayerLevel(c.playerLevel);
        store("openHomeLvUp", true);
        HomeLand* home = nullptr;
        if (first) {
            home = enterFromMenu();
            first = false;
        } else {
            auto* previous = dynamic_cast<HomeLand*>(runningScene());
            ASSERT_NE(previous, nullptr);
            // Out through the droid button, the popup closed first.
            ASSERT_NE(previous->getLevelUpPopup(), nullptr);
            auto close = previous->getLevelUpPopup()->getButtonDataWithId(PopupController::kCloseButtonId);
            ASSERT_NE(close, nullptr);
            tapButton(close.get());
            ASSERT_TRUE(runUntil([previous] { return previous->getLevelUpPopup() == nullptr; }, 10));
            // The first popup closed in the homeland starts conversation 71;
            // the interface comes back after it.
            TutorialLayer* layer = previous->getTutorialLayer();
            ASSERT_NE(layer, nullptr);
            EXPECT_EQ(layer->getConversationId(), 71);
            ASSERT_TRUE(tapThroughConversation(layer));
            EXPECT_FALSE(stored("noTouch"));
            EXPECT_TRUE(previous->isTouchEnabled());
            runSeconds(0.5);
            auto droid = previous->getButtonWithId(1);
            ASSERT_TRUE(droid && droid->graphics);
            tapButton(droid.get());
            home = enterFromMap();
        }
        ASSERT_NE(home, nullptr);
        EXPECT_FALSE(stored("openHomeLvUp"));
        auto* popup = dynamic_cast<PopupHomeLvUp*>(home->getLevelUpPopup());
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->getSelectedFactory(), c.plant);
        EXPECT_EQ(home->getCurrentPlant(), c.plant);
        EXPECT_FALSE(home->isLevelUpDeferred());
    }
}

} // namespace
} // namespace gx::test
