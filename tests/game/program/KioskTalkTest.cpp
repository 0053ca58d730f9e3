// What the kiosk's lessons say, checked against what the screen shows when
// they say it: the button the free catching lesson sends the player to, the
// word after the first hunt alone (however few zombies it brought), and the
// lesson that opens on the shop's machines page.

#include "KioskPlayer.h"

#include "game/core/shell/QMNSUD.h"
#include "game/core/shell/TextContainer.h"
#include "game/scenes/shop/ShopScreen.h"
#include "game/ui/tutorial/TutorialLayer.h"
#include "game/ui/widgets/ButtonGraphics.h"

#include <string>
#include <vector>

namespace gx::test {
namespace {

class KioskTalk : public KioskPlayer {
protected:
    // Taps through the running conversation of `layer`, keeping what each
    // step says; empty (with a failure) when a step never asks for its tap.
    std::vector<std::string> listenThrough(TutorialLayer* layer) {
        std::vector<std::string> said;
        for (int step = 0; step < 20 && layer->isConversationRunning(); ++step) {
            if (!runUntil([&] { return layer->isWaitingForTap() || !layer->isConversationRunning(); }, 10)) {
                ADD_FAILURE() << "step " << step << " never asked for its tap";
                return said;
            }
            if (!layer->isConversationRunning()) break;
            said.push_back(layer->getBubbleText());
            tap(Vec2(284, 160));
            runFrames(2);
        }
        return said;
    }

    static std::string joined(const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& line : lines) text += line + " / ";
        return text;
    }

    // A player at `level` whose lessons up to `lastDone` are behind them, in
    // the kiosk; `beforePlay` changes the saved game first.
    KioskScene* enterForLesson(int level, int lastDone, const std::function<void()>& beforePlay = nullptr) {
        launchWithSession();
        if (HasFatalFailure()) return nullptr;
        GameData::getInstance()->setPlayerLevel(level);
        EXPECT_TRUE(markLessonsDone(lastDone));
        if (beforePlay) beforePlay();
        waitForMenu();
        if (HasFatalFailure()) return nullptr;
        tapMenuButton(MainMenu::kPlayButton);
        return waitForKiosk();
    }
};

// The free catching lesson sends the player to the button that leads to
// the hunt: it names that button by the caption it shows then ("发现僵尸！",
// the droid's find) and where it stands, not a map button the kiosk does not
// have.
TEST_F(KioskTalk, TheFreeCatchingLessonNamesTheCatchButtonAsItReads) {
    KioskScene* kiosk = enterForLesson(3, 4);
    ASSERT_NE(kiosk, nullptr);
    ASSERT_EQ(kiosk->getLesson(), KioskScene::Lesson::FreeCatching);
    TutorialLayer* layer = kiosk->getTutorialLayer();
    ASSERT_TRUE(runUntil([&] { return layer->isConversationRunning(); }, 5));
    const std::vector<std::string> said = listenThrough(layer);
    ASSERT_FALSE(said.empty());
    runSeconds(0.5);

    ButtonData* catchButton = kiosk->buttonWithId(KioskScene::kCatchButtonId);
    ASSERT_TRUE(catchButton && catchButton->getGraphics());
    auto graphics = std::dynamic_pointer_cast<ButtonGraphics>(catchButton->getGraphics());
    ASSERT_TRUE(graphics && graphics->caption);
    ASSERT_TRUE(isShown(graphics.get())) << "the lesson leaves the catch button in view";
    const std::string caption = graphics->caption->getText();
    EXPECT_EQ(caption, "发现僵尸！");
    const Vec2 at = buttonPoint(catchButton);
    const Size visible = Director::getInstance()->getVisibleSize();
    EXPECT_GT(at.x, visible.width / 2);
    EXPECT_LT(at.y, visible.height / 2);
    bool named = false;
    for (const std::string& line : said)
        named = named || (line.find("发现僵尸") != std::string::npos && line.find("右下角") != std::string::npos);
    EXPECT_TRUE(named) << "no step names the button at the bottom right as it reads: " << joined(said);
    for (const std::string& line : said) EXPECT_EQ(line.find("地图按钮"), std::string::npos) << line;
}

// Back from the first hunt alone with a single zombie (of the eight the
// level held): what Olek and Tam say fits one zombie as well as a full cage.
TEST_F(KioskTalk, TheWordAfterTheFirstHuntAloneFitsASingleCatch) {
    KioskScene* kiosk = enterForLesson(3, 6, [] { GameData::getInstance()->addZombiesToCollection(101, 1); });
    ASSERT_NE(kiosk, nullptr);
    TutorialLayer* layer = kiosk->getTutorialLayer();
    ASSERT_TRUE(runGameUntil([&] { return layer->isConversationRunning(); }, 3));
    ASSERT_EQ(layer->getConversationId(), 11);
    const std::vector<std::string> said = listenThrough(layer);
    ASSERT_EQ(said.size(), 4u) << joined(said);
    // A full load, many zombies, a day's work: none of it was brought.
    for (const char* claim : {"满载", "这么多", "一整天"})
        for (const std::string& line : said) EXPECT_EQ(line.find(claim), std::string::npos) << line;
}

// The lesson the level-4 talk leaves for the shop opens on its machines
// page: it speaks of that page, not of a resource shop the page is not.
TEST_F(KioskTalk, TheResourceLessonSpeaksOfTheMachinesPageItOpensOn) {
    KioskScene* kiosk = enterKioskAtLevel(4, [] {
        // Left by the level-4 talk that sent the player to the homeland.
        QMNSUD::setBool(QMNSUD::getInstance(), "LEVEL_4_UPGRADE_MACHINE", true);
    });
    ASSERT_NE(kiosk, nullptr);
    tapButton(kiosk->getShopButton());
    runSeconds(0.8);
    auto* shop = dynamic_cast<ShopScreen*>(kiosk->getOpenPopup());
    ASSERT_NE(shop, nullptr);
    auto squeezers = shop->getButtonDataWithId(ShopScreen::kSqueezersMenuId);
    ASSERT_NE(squeezers, nullptr);
    tapButton(squeezers.get());
    runSeconds(0.5);
    ASSERT_EQ(shop->getCurrentView(), ShopViews::Squeezers);
    TutorialLayer* layer = kiosk->getTutorialLayer();
    ASSERT_TRUE(runUntil([&] { return layer->isConversationRunning(); }, 5)) << "no lesson on the machines page";
    EXPECT_EQ(layer->getConversationId(), 23);
    const std::vector<std::string> said = listenThrough(layer);
    ASSERT_FALSE(said.empty());
    for (const std::string& line : said) EXPECT_EQ(line.find("资源商店"), std::string::npos) << line;
    EXPECT_NE(said.front().find("机器"), std::string::npos) << "the page's machines go unnamed: " << said.front();
}

} // namespace
} // namespace gx::test
