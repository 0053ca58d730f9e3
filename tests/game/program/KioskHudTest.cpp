// The kiosk's heads-up buttons as a player meets them: what each one opens
// or where it leads, which of them the player level has reached, the level-up
// button once every mission is done, and the droid search under the catch
// button.

#include "KioskPlayer.h"
#include "ScreenContrast.h"

#include "engine/platform/Screenshot.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "game/core/shell/TextContainer.h"
#include "game/data/save/GameDataRecords.h"
#include "game/scenes/homeland/HomeLand.h"
#include "game/level/hud/GameplayProgressBar.h"
#include "game/level/hud/LevelUpMissions.h"
#include "game/services/online/LevelProgressionInfo.h"
#include "game/data/missions/MissionData.h"
#include "game/scenes/popups/PopupChallenge.h"
#include "game/catalogues/shop/ShopIds.h"
#include "game/scenes/shop/ShopScreen.h"
#include "game/ui/tutorial/TutorialLayer.h"
#include "game/ui/widgets/ButtonGraphics.h"
#include "game/ui/popups/PopupLevelup.h"
#include "game/ui/popups/UIHintBubble.h"
#include "game/catalogues/worldmap/DroidInfo.h"
#include "game/scenes/worldmap/PopupBlackMarket.h"
#include "game/scenes/worldmap/WorldMap.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <typeinfo>
#include <vector>

namespace gx::test {
namespace {

class KioskHud : public KioskPlayer {
protected:
    // Whether a heads-up button can be seen and pressed.
    static bool reachable(KioskScene* kiosk, int id) {
        ButtonData* button = kiosk->buttonWithId(id);
        return button && !button->isDisabled() && button->getGraphics() && button->getGraphics()->isVisible();
    }
};

TEST_F(KioskHud, AnExperiencedPlayersButtonsOpenWhatTheyName) {
    // The challenge's first-visit lesson is behind this player.
    KioskScene* kiosk = enterKioskAtLevel(20, [] { GameData::getInstance()->addDoneFlag("jjdibdsf30"); });
    ASSERT_NE(kiosk, nullptr);
    struct Case {
        const char* name;
        int buttonId;
        std::function<bool(PopupController*)> opened;
        int closeButtonId;
    };
    const Case cases[] = {
        {"black market", KioskScene::kBlackMarketButtonId,
         [](PopupController* p) { return dynamic_cast<PopupBlackMarket*>(p) != nullptr; },
         PopupController::kCloseButtonId},
        {"specials: the summoning", KioskScene::kSpecialsButtonId,
         [](PopupController* p) {
             auto* shop = dynamic_cast<ShopScreen*>(p);
             return shop && shop->getCurrentView() == ShopViews::Summon;
         },
         PopupController::kCloseButtonId},
        {"challenge", KioskScene::kChallengeButtonId,
         [](PopupController* p) { return dynamic_cast<PopupChallenge*>(p) != nullptr; },
         PopupController::kCloseButtonId},
    };
    // The goblet of the specials says what it opens: "召唤" (summon),
    // readable on the button.
    auto* goblet =
        dynamic_cast<ButtonGraphics*>(kiosk->buttonWithId(KioskScene::kSpecialsButtonId)->getGraphics().get());
    ASSERT_NE(goblet, nullptr);
    ASSERT_NE(goblet->caption, nullptr) << "nothing on the goblet says it summons";
    EXPECT_EQ(goblet->caption->getText(), "召唤");
    EXPECT_EQ(whyNotSeen(goblet->caption.get()), "");
    EXPECT_EQ(whatIsDrawnOver(goblet->caption.get(), drawnBox(goblet->caption.get())), "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(reachable(kiosk, c.buttonId));
        tapButton(kiosk->buttonWithId(c.buttonId));
        runSeconds(1.2);
        PopupController* popup = kiosk->getOpenPopup();
        ASSERT_NE(popup, nullptr) << "nothing opened";
        EXPECT_TRUE(c.opened(popup)) << typeid(*popup).name();
        EXPECT_FALSE(kiosk->areButtonsEnabled()) << "the kiosk takes no touches under a popup";
        auto close = popup->getButtonDataWithId(c.closeButtonId);
        ASSERT_TRUE(close);
        ASSERT_TRUE(closeTopPopup(kiosk, c.closeButtonId))
            << "close at " << buttonPoint(close.get()).x << "," << buttonPoint(close.get()).y << " disabled "
            << close->isDisabled() << " animated in " << popup->hasAnimatedIn();
        EXPECT_EQ(kiosk->getOpenPopup(), nullptr);
        EXPECT_TRUE(kiosk->areButtonsEnabled());
        // The heads-up pieces are back where they stand.
        runSeconds(0.3);
        EXPECT_TRUE(reachable(kiosk, c.buttonId));
    }
    EXPECT_EQ(logCount("missing resource:"), 0);

    // The homeland button leaves the kiosk for the homeland.
    ASSERT_TRUE(reachable(kiosk, KioskScene::kHomelandButtonId));
    tapButton(kiosk->buttonWithId(KioskScene::kHomelandButtonId));
    EXPECT_FALSE(kiosk->areButtonsEnabled());
    ASSERT_TRUE(runUntil([this] { return dynamic_cast<HomeLand*>(runningScene()) != nullptr; }, 60));
}

// The summon view the goblet opens shows the counts of its two offers, "1"
// and "10", in white on a glow. Nothing else white lies under the digits:
// with a count hidden, its box shows no white at all (a white mark under it
// ran into the digits and read as a smudge over them).
TEST_F(KioskHud, TheSummonViewsCountsStandAloneOnTheirGlow) {
    KioskScene* kiosk = enterKioskAtLevel(20, [] { GameData::getInstance()->addDoneFlag("jjdibdsf30"); });
    ASSERT_NE(kiosk, nullptr);
    ASSERT_TRUE(tapButton(kiosk->buttonWithId(KioskScene::kSpecialsButtonId)));
    runSeconds(1.2);
    auto* shop = dynamic_cast<ShopScreen*>(kiosk->getOpenPopup());
    ASSERT_NE(shop, nullptr);
    ASSERT_EQ(shop->getCurrentView(), ShopViews::Summon);
    for (const char* count : {"1", "10"}) {
        SCOPED_TRACE(count);
        auto* label = dynamic_cast<TextContainer*>(findNode([this, shop, count](Node* node) {
            auto* text = dynamic_cast<TextContainer*>(node);
            if (!text || text->getText() != count || !isShown(text)) return false;
            for (Node* up = text->getParent(); up; up = up->getParent())
                if (up == shop) return true;
            return false;
        }));
        ASSERT_NE(label, nullptr) << "the count is not shown";
        EXPECT_EQ(whyNotSeen(label), "");
        const Rect box = viewRect(drawnBox(label));
        ASSERT_GT(box.size.width, 4);
        label->setVisible(false);
        runFrames(1);
        int width = 0, height = 0;
        const std::vector<unsigned char> rgba = readFrame(&width, &height);
        label->setVisible(true);
        runFrames(1);
        ASSERT_FALSE(rgba.empty());
        int white = 0, all = 0;
        for (int y = std::max(0, static_cast<int>(box.getMinY()));
             y < std::min(height, static_cast<int>(box.getMaxY())); ++y)
            for (int x = std::max(0, static_cast<int>(box.getMinX()));
                 x < std::min(width, static_cast<int>(box.getMaxX())); ++x) {
                const unsigned char* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
                const int low = std::min({p[0], p[1], p[2]}), high = std::max({p[0], p[1], p[2]});
                ++all;
                if (low > 225 && high - low < 20) ++white;
            }
        ASSERT_GT(all, 0);
        EXPECT_LT(static_cast<double>(white) / all, 0.01) << white << " of " << all << " pixels white under the count";
    }
}

TEST_F(KioskHud, TheLevelUpButtonRaisesTheLevelAndOpensWhatItReaches) {
    // A level whose missions are all counted ones (sales, catches), done.
    int level = 0;
    KioskScene* kiosk = enterKioskAtLevel(5, [&level] {
        for (int candidate : {5, 10, 14, 4, 9, 13, 3, 8, 12, 16, 17, 18, 19}) {
            if (!finishCountedMissionsAt(candidate)) continue;
            level = candidate;
            return;
        }
    });
    ASSERT_NE(kiosk, nullptr);
    ASSERT_GT(level, 0) << "no level with counted missions only";
    auto data = GameData::getInstance();
    ASSERT_EQ(data->getPlayerLevel(), level);
    ASSERT_TRUE(LevelProgressionInfo::getInstance()->areAllMissionsCompleted());
    ASSERT_TRUE(reachable(kiosk, KioskScene::kLevelUpButtonId)) << "every mission done: the level-up button shows";

    // The buttons each player level opens.
    struct Gate {
        const char* name;
        int buttonId;
        int fromLevel;
    };
    const Gate gates[] = {
        {"homeland", KioskScene::kHomelandButtonId, 4},    {"specials", KioskScene::kSpecialsButtonId, 7},
        {"rank ladder", KioskScene::kRankButtonId, 6},     {"black market", KioskScene::kBlackMarketButtonId, 11},
        {"challenge", KioskScene::kChallengeButtonId, 15},
    };
    for (const Gate& g : gates) EXPECT_EQ(reachable(kiosk, g.buttonId), level >= g.fromLevel) << g.name;

    tapButton(kiosk->buttonWithId(KioskScene::kLevelUpButtonId));
    runSeconds(0.6);
    auto* popup = dynamic_cast<PopupLevelup*>(kiosk->getOpenPopup());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(data->getPlayerLevel(), level + 1);
    // The ribbon across its head, once popped in, carries its words: white
    // letters on the red band, read back from the screen.
    runSeconds(0.6);
    const Node* title = nullptr;
    std::function<void(const Node*)> find = [&](const Node* node) {
        if (!title && node->getName() == "title") title = node;
        for (const Node* child : node->getChildren()) find(child);
    };
    find(popup);
    ASSERT_NE(title, nullptr) << "no title on the ribbon";
    {
        const Vec2 a = title->convertToWorldSpace(Vec2::ZERO);
        const Vec2 b = title->convertToWorldSpace(Vec2(title->getContentSize().width, title->getContentSize().height));
        const Rect box =
            viewRect(Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)));
        int width = 0, height = 0;
        const std::vector<unsigned char> rgba = readFrame(&width, &height);
        ASSERT_FALSE(rgba.empty());
        const std::string path = buildPictureFolder("kiosk_hud") + "level_up_popup.png";
        EXPECT_TRUE(writeScreenshotPNG(path, width, height, rgba)) << path;
        int letters = 0, all = 0;
        for (int y = std::max(0, int(box.getMinY())); y < std::min(height, int(box.getMaxY())); ++y)
            for (int x = std::max(0, int(box.getMinX())); x < std::min(width, int(box.getMaxX())); ++x, ++all) {
                const unsigned char* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
                if (p[0] > 225 && p[1] > 225 && p[2] > 225) ++letters;
            }
        ASSERT_GT(all, 1000) << "the ribbon stands on the screen";
        EXPECT_GT(letters, all / 200) << "white pixels on the ribbon: " << letters << " of " << all;
    }
    EXPECT_FALSE(kiosk->getKioskLevelUpButton()->isVisible());
    ASSERT_TRUE(closeTopPopup(kiosk, PopupController::kCloseButtonId));
    runSeconds(0.5);
    EXPECT_TRUE(kiosk->areButtonsEnabled());
    EXPECT_FALSE(LevelProgressionInfo::getInstance()->areAllMissionsCompleted()) << "the new level's missions";
    EXPECT_FALSE(kiosk->getKioskLevelUpButton()->isVisible());
    EXPECT_EQ(kiosk->getMissionBoard()->getShownPlayerLevel(), level + 1);
    // The new level's lesson, when it has one, is tapped through first.
    TutorialLayer* layer = kiosk->getTutorialLayer();
    ASSERT_NE(layer, nullptr);
    ASSERT_TRUE(tapThroughConversation(layer));
    runSeconds(0.5);
    for (const Gate& g : gates) {
        if (g.buttonId == KioskScene::kSpecialsButtonId) continue; // comes with the next visit
        EXPECT_EQ(reachable(kiosk, g.buttonId), level + 1 >= g.fromLevel) << g.name << " after the level-up";
    }
    EXPECT_EQ(logCount("missing resource:"), 0);
}

// The challenge popup's first opening ever tells what challenges are; the
// conversation holds the touches until it is tapped through, then the close
// button works, and later openings go straight to the popup.
TEST_F(KioskHud, TheChallengesFirstOpeningTalksItThroughBeforeItCloses) {
    KioskScene* kiosk = enterKioskAtLevel(20);
    ASSERT_NE(kiosk, nullptr);
    auto data = GameData::getInstance();
    ASSERT_FALSE(data->hasDoneFlag("jjdibdsf30"));
    ASSERT_TRUE(reachable(kiosk, KioskScene::kChallengeButtonId));
    tapButton(kiosk->buttonWithId(KioskScene::kChallengeButtonId));
    runSeconds(1.2);
    auto* challenge = dynamic_cast<PopupChallenge*>(kiosk->getOpenPopup());
    ASSERT_NE(challenge, nullptr);
    TutorialLayer* layer = kiosk->getTutorialLayer();
    ASSERT_TRUE(layer->isConversationRunning());
    EXPECT_EQ(layer->getConversationId(), 24);
    EXPECT_TRUE(layer->isVisible()) << "a conversation that takes touches is seen";
    EXPECT_TRUE(data->hasDoneFlag("jjdibdsf30"));
    auto close = challenge->getButtonDataWithId(PopupController::kCloseButtonId);
    ASSERT_TRUE(close);
    // The conversation lies over the close button: a finger there touches
    // the conversation.
    const Vec2 closeAt = buttonPoint(close.get());
    EXPECT_NE(whyUntouchable(close->getGraphics().get(), closeAt), "") << "the close button is not under the talk";
    tap(closeAt);
    runSeconds(0.6);
    EXPECT_EQ(kiosk->getOpenPopup(), challenge) << "the tap went to the conversation";
    for (int taps = 0; taps < 10 && layer->isConversationRunning(); ++taps) {
        ASSERT_TRUE(runUntil([&] { return layer->isWaitingForTap() || !layer->isConversationRunning(); }, 10));
        if (!layer->isConversationRunning()) break;
        EXPECT_EQ(kiosk->getOpenPopup(), challenge);
        tap(Vec2(284, 160));
        runFrames(2);
    }
    ASSERT_FALSE(layer->isConversationRunning());
    runSeconds(0.6);
    ASSERT_TRUE(closeTopPopup(kiosk, PopupController::kCloseButtonId)) << "the close button works afterwards";
    EXPECT_TRUE(kiosk->areButtonsEnabled());

    tapButton(kiosk->buttonWithId(KioskScene::kChallengeButtonId));
    runSeconds(1.2);
    ASSERT_NE(dynamic_cast<PopupChallenge*>(kiosk->getOpenPopup()), nullptr);
    EXPECT_FALSE(layer->isConversationRunning()) << "told once";
    EXPECT_TRUE(closeTopPopup(kiosk, PopupController::kCloseButtonId));
}

TEST_F(KioskHud, TheChallengesInfoButtonOpensItsBubbleToTheRight) {
    // The challenge's first opening was talked through in an earlier run.
    KioskScene* kiosk = enterKioskAtLevel(20, [] { GameData::getInstance()->addDoneFlag("jjdibdsf30"); });
    ASSERT_NE(kiosk, nullptr);
    tapButton(kiosk->buttonWithId(KioskScene::kChallengeButtonId));
    runSeconds(1.2);
    auto* challenge = dynamic_cast<PopupChallenge*>(kiosk->getOpenPopup());
    ASSERT_NE(challenge, nullptr);
    auto info = challenge->getButtonDataWithId(PopupChallenge::kInfoButtonId);
    ASSERT_TRUE(info);
    ASSERT_TRUE(tapButton(info.get()));
    runSeconds(0.5);
    auto* bubble = dynamic_cast<UIHintBubble*>(findNode([](Node* n) { return dynamic_cast<UIHintBubble*>(n); }));
    ASSERT_NE(bubble, nullptr) << "the info button opened no bubble";
    // The bubble points at the button's right side and lies to the right of
    // it, its arrow on its left edge.
    EXPECT_EQ(bubble->getDirection(), 4);
    const Vec2 button =
        challenge->getInfoButton()->getParent()->convertToWorldSpace(challenge->getInfoButton()->getPosition());
    EXPECT_GT(bubble->getBody()->convertToWorldSpace(Vec2(0, 0)).x, button.x + 100);
    EXPECT_EQ(whyNotSeen(bubble), "");
}

TEST_F(KioskHud, TheCatchButtonShowsTheDroidSearchUntilZombiesAreFound) {
    KioskScene* kiosk = enterKioskAtLevel(5, [] {
        // One normal droid searching the swamp, 90 s of its search left.
        auto data = GameData::getInstance();
        if (data->getDroidCount(100) == 0) data->addDroid(100, false);
    });
    ASSERT_NE(kiosk, nullptr);
    auto data = GameData::getInstance();
    auto search = data->getNextDroidSearch();
    ASSERT_TRUE(search);
    ASSERT_FALSE(search->zombiesFound);
    ASSERT_GT(search->duration, 0);
    ASSERT_NE(kiosk->getDroidProgressHolder(), nullptr);
    EXPECT_TRUE(kiosk->getDroidProgressHolder()->isVisible());
    EXPECT_FALSE(kiosk->areZombiesFoundShown());
    const float expected = std::floor((1 - search->secondsLeft / search->duration) * 100);
    runFrames(10);
    EXPECT_NEAR(kiosk->getDroidProgressPercentage(), expected, 1.0f);
    // The bar and the time left read in full on the screen: the catch button
    // stands on the screen's bottom edge, and both keep clear of it.
    TextContainer* time = kiosk->getDroidTimeText();
    ASSERT_NE(time, nullptr);
    for (Node* shown : {static_cast<Node*>(time), kiosk->getDroidProgressHolder()}) {
        const Rect box = drawnBox(shown);
        ASSERT_GT(box.size.width * box.size.height, 0.0f) << "the droid's search shows nothing";
        EXPECT_GE(box.getMinY(), 10.0f) << "the droid's search lies on the screen's bottom edge";
        EXPECT_LE(box.getMaxY(), director->getWinSize().height);
    }

    // Once the search has run out, the button turns to its zombies-found
    // look within ten frames, once.
    runFrames(static_cast<int>(data->getNextDroidSearch()->secondsLeft) + 2, 1.0);
    runFrames(10);
    EXPECT_TRUE(kiosk->areZombiesFoundShown());
    EXPECT_FALSE(kiosk->getDroidProgressHolder()->isVisible());
    EXPECT_TRUE(kiosk->buttonWithId(KioskScene::kCatchButtonId)->pulsing);
    EXPECT_EQ(logCount("missing resource:"), 0);
}

// Buying the second normal droid early takes the player to the map to use
// it, unless the map's droid lesson was already seen.
class KioskSecondDroid : public KioskHud, public ::testing::WithParamInterface<bool> {};

TEST_P(KioskSecondDroid, BuyingTheSecondDroidEarlyLeadsToTheMap) {
    const bool lessonSeen = GetParam();
    KioskScene* kiosk = enterKioskAtLevel(5, [lessonSeen] {
        auto data = GameData::getInstance();
        while (data->getDroidCount(100) < 1) data->addDroid(100, false);
        if (lessonSeen) data->addDoneFlag("jjdibdsf17");
        data->addCash(1000000, false);
    });
    ASSERT_NE(kiosk, nullptr);
    auto data = GameData::getInstance();
    ASSERT_EQ(data->getDroidCount(100), 1);
    tapButton(kiosk->getShopButton());
    runSeconds(0.6);
    auto* shop = dynamic_cast<ShopScreen*>(kiosk->getOpenPopup());
    ASSERT_NE(shop, nullptr);
    shop->changeView(ShopViews::Droids);
    runSeconds(0.3);
    auto buy = shop->getButtonDataWithId(ShopScreen::kBuyButtonId);
    ASSERT_TRUE(buy);
    tapButton(buy.get());
    runSeconds(0.5);
    ASSERT_EQ(data->getDroidCount(100), 2) << "the droid was bought";
    if (lessonSeen) {
        runSeconds(3);
        EXPECT_EQ(dynamic_cast<KioskScene*>(runningScene()), kiosk) << "the player stays in the kiosk";
    } else {
        EXPECT_TRUE(runUntil([this] { return dynamic_cast<WorldMap*>(runningScene()) != nullptr; }, 60));
    }
}

INSTANTIATE_TEST_SUITE_P(LessonSeenOrNot, KioskSecondDroid, ::testing::Bool());

// A search just set off (none of it done yet) does not show as an empty
// track: under the catch button the bar's fill shows from the bar's left
// end, a short stretch of it, so the bar reads as a search under way. The
// fill is what the screen loses when the bar's fills are not drawn.
TEST_F(KioskHud, TheDroidSearchBarShowsItsFillFromTheStart) {
    KioskScene* kiosk = enterKioskAtLevel(5, [] {
        auto data = GameData::getInstance();
        if (data->getDroidCount(100) == 0) data->addDroid(100, false);
    });
    ASSERT_NE(kiosk, nullptr);
    runFrames(10);
    ASSERT_LT(kiosk->getDroidProgressPercentage(), 5.0f) << "the search has only just set off";
    Node* holder = kiosk->getDroidProgressHolder();
    ASSERT_NE(holder, nullptr);
    ASSERT_EQ(whyNotSeen(holder), "");
    std::vector<Node*> fills;
    for (Node* child : holder->getChildren())
        if (dynamic_cast<ProgressTimer*>(child)) fills.push_back(child);
    ASSERT_FALSE(fills.empty()) << "the bar has no fill";
    const Rect bar = inkBox(holder);
    ASSERT_GT(bar.size.width, 20) << "the bar is not drawn";
    int width = 0, height = 0;
    const std::vector<unsigned char> with = readFrame(&width, &height);
    const std::vector<unsigned char> without = frameWithout(view(), fills);
    ASSERT_EQ(with.size(), without.size());
    int left = width, right = -1;
    for (int y = std::max(0, static_cast<int>(bar.getMinY())); y < std::min<int>(height, bar.getMaxY()); ++y)
        for (int x = std::max(0, static_cast<int>(bar.getMinX())); x < std::min<int>(width, bar.getMaxX()); ++x) {
            const size_t at = (static_cast<size_t>(y) * width + x) * 4;
            int difference = 0;
            for (int c = 0; c < 3; ++c) difference += std::abs(with[at + c] - without[at + c]);
            if (difference <= 30) continue;
            left = std::min(left, x);
            right = std::max(right, x);
        }
    ASSERT_GE(right, 0) << "the bar stands empty: a track with nothing in it";
    EXPECT_LE(left - bar.getMinX(), 0.1f * bar.size.width) << "the fill does not start at the bar's left end";
    EXPECT_GE(right - left + 1, 0.04f * bar.size.width) << "the fill is hardly seen";
    EXPECT_LE(right - left + 1, 0.2f * bar.size.width) << "the fill shows more than the search has done";
}

} // namespace
} // namespace gx::test
