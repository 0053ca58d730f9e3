// What closing the kiosk's level-up popup starts at the new player level: the
// rank ladder's lesson at the leaderboard level, the challenge bar's at 15,
// the homeland's plant progress told to the missions at the plant levels;
// and the boost hint's clock set an hour back on every level-up.

#include "KioskPlayer.h"

#include "engine/platform/Screenshot.h"

#include "game/core/shell/Clock.h"
#include "game/data/save/GameDataRecords.h"
#include "game/level/hud/GameplayProgressBar.h"
#include "game/level/hud/LevelUpMissions.h"
#include "game/ui/widgets/RankProgressBar.h"
#include "game/services/online/LevelProgressionInfo.h"
#include "game/data/missions/MissionData.h"
#include "game/scenes/popups/PopupZombieConjure.h"
#include "game/scenes/shop/ShopScreen.h"
#include "game/ui/tutorial/TutorialLayer.h"
#include "game/ui/widgets/ButtonGraphics.h"
#include "game/ui/popups/PopupLevelup.h"
#include "game/ui/popups/ProfilePopupBind.h"
#include "game/core/shell/QMNSUD.h"

#include <cctype>
#include <functional>
#include <ostream>
#include <string>

namespace gx::test {
namespace {

class KioskLevelUpLessons : public KioskPlayer {
protected:
    // Puts the player at `level` with every mission of it done in the saved
    // game itself (products counted, items bought and upgraded, machines
    // built and upgraded, droids owned), so that the kiosk's own rebuild of
    // the missions finds them done; whether it did.
    static bool finishEveryMissionAt(int level) {
        auto data = GameData::getInstance();
        data->setPlayerLevel(level);
        auto progression = LevelProgressionInfo::getInstance();
        progression->buildMissions();
        const auto missions = progression->getMissions();
        for (size_t slot = 0; slot < missions.size(); ++slot) {
            const MissionData& m = *missions[slot];
            switch (m._kind) {
            case MissionKind::BuyEquipment:
            case MissionKind::UpgradeEquipment:
                if (auto item = data->getEquipmentData(m._equipmentId)) {
                    item->bought = true;
                    int& track = m._upgradeTrack == 0 ? item->upgradeLevel1 : item->upgradeLevel2;
                    track = std::max(track, m._goalLevel);
                }
                data->saveEquipment();
                break;
            case MissionKind::BuySqueezer:
            case MissionKind::UpgradeSqueezer:
                if (auto machine = data->getMachineData(m._machineId)) {
                    machine->bought = true;
                    machine->level = std::max(machine->level, m._goalLevel);
                    data->saveMachineData(*machine);
                }
                break;
            case MissionKind::OwnDroids:
                while (data->getDroidCount(100) < m._goal) data->addDroid(100, false);
                break;
            default:
                progression->setMissionProgress(static_cast<int>(slot), m._goal);
                break;
            }
        }
        progression->buildMissions();
        return progression->areAllMissionsCompleted();
    }

    // In the kiosk at `newLevel` - 1 with its missions done, the player taps
    // the level-up button and closes the popup. The kiosk, or null.
    KioskScene* levelUpTo(int newLevel, const std::function<void()>& beforePlay = nullptr) {
        KioskScene* kiosk = enterKioskAtLevel(newLevel - 1, [&] {
            EXPECT_TRUE(finishEveryMissionAt(newLevel - 1)) << "level " << newLevel - 1;
            if (beforePlay) beforePlay();
        });
        if (!kiosk || HasFailure()) return nullptr;
        ButtonData* levelUp = kiosk->buttonWithId(KioskScene::kLevelUpButtonId);
        EXPECT_TRUE(levelUp && kiosk->getKioskLevelUpButton()->isVisible()) << "the level-up button shows";
        if (!levelUp) return nullptr;
        tapButton(levelUp);
        runSeconds(0.6);
        if (!dynamic_cast<PopupLevelup*>(kiosk->getOpenPopup())) {
            ADD_FAILURE() << "the level-up popup did not open";
            return nullptr;
        }
        EXPECT_EQ(GameData::getInstance()->getPlayerLevel(), newLevel);
        EXPECT_TRUE(closeTopPopup(kiosk, PopupController::kCloseButtonId));
        runSeconds(0.5);
        return kiosk;
    }

    static bool pulsing(KioskScene* kiosk, int id) {
        ButtonData* button = kiosk->buttonWithId(id);
        return button && button->pulsing;
    }

    static bool rowsDisabled(KioskScene* kiosk) {
        for (int id = KioskScene::kFirstMissionRowId; id < KioskScene::kFirstMissionRowId + 3; ++id) {
            ButtonData* row = kiosk->buttonWithId(id);
            if (!row || !row->isDisabled()) return false;
        }
        return true;
    }
};

// The rank ladder's lesson: the heads-up layer gives way to the rank button,
// which pulses under the arrow while the mission rows and the scrolling wait;
// opening the ladder and closing it ends the lesson and brings everything
// back.
TEST_F(KioskLevelUpLessons, TheLeaderboardLevelPointsAtTheRankLadderUntilItIsOpened) {
    const int level = GameData::leaderboardMinLevel();
    KioskScene* kiosk = levelUpTo(level);
    ASSERT_NE(kiosk, nullptr);
    TutorialLayer* layer = kiosk->getTutorialLayer();
    EXPECT_TRUE(kiosk->isHudHiddenForTutorial());
    EXPECT_TRUE(pulsing(kiosk, KioskScene::kRankButtonId));
    EXPECT_TRUE(rowsDisabled(kiosk));
    EXPECT_TRUE(layer->isUiArrowShown());
    EXPECT_FALSE(kiosk->getHudMissionBoard()->isVisible());
    ButtonData* rank = kiosk->buttonWithId(KioskScene::kRankButtonId);
    ASSERT_NE(rank, nullptr);
    ASSERT_FALSE(rank->isDisabled());
    ASSERT_TRUE(rank->getGraphics() && kiosk->getRankButton()->isVisible()) << "the one button left to press";

    tapButton(rank);
    runSeconds(1.2);
    ASSERT_NE(kiosk->getOpenPopup(), nullptr) << "the ladder opens";
    EXPECT_FALSE(layer->isUiArrowShown()) << "the arrow goes with the opening";
    // The ladder's own first-opening talk, when it has one, is tapped through.
    ASSERT_TRUE(tapThroughConversation(layer, 20));
    runSeconds(0.6);
    ASSERT_TRUE(closeTopPopup(kiosk, PopupController::kCloseButtonId));
    runSeconds(0.5);
    EXPECT_FALSE(kiosk->isHudHiddenForTutorial());
    EXPECT_FALSE(pulsing(kiosk, KioskScene::kRankButtonId));
    EXPECT_FALSE(rowsDisabled(kiosk));
    EXPECT_TRUE(kiosk->getHudMissionBoard()->isVisible());
    EXPECT_TRUE(kiosk->areButtonsEnabled());
    EXPECT_EQ(logCount("missing resource:"), 0);
}

// The challenge bar's lesson at 15: the bar pulses under the arrow, the rank
// button waits; the challenge popup ends it.
TEST_F(KioskLevelUpLessons, LevelFifteenPointsAtTheChallengeBarUntilItIsOpened) {
    KioskScene* kiosk = levelUpTo(15, [] {
        // The rank ladder's lesson is behind this player.
        GameData::getInstance()->addDoneFlag("jjdibdsf28");
    });
    ASSERT_NE(kiosk, nullptr);
    TutorialLayer* layer = kiosk->getTutorialLayer();
    EXPECT_TRUE(kiosk->isHudHiddenForTutorial());
    EXPECT_TRUE(pulsing(kiosk, KioskScene::kChallengeButtonId));
    EXPECT_FALSE(pulsing(kiosk, KioskScene::kRankButtonId));
    EXPECT_TRUE(kiosk->buttonWithId(KioskScene::kRankButtonId)->isDisabled());
    EXPECT_TRUE(layer->isUiArrowShown());
    ASSERT_TRUE(kiosk->getChallengeBar()->isVisible());
    ButtonData* bar = kiosk->buttonWithId(KioskScene::kChallengeButtonId);
    ASSERT_TRUE(bar && !bar->isDisabled());

    tapButton(bar);
    runSeconds(1.2);
    ASSERT_NE(kiosk->getOpenPopup(), nullptr) << "the challenge opens";
    EXPECT_FALSE(layer->isUiArrowShown());
    ASSERT_TRUE(tapThroughConversation(layer, 20));
    runSeconds(0.6);
    ASSERT_TRUE(closeTopPopup(kiosk, PopupController::kCloseButtonId));
    runSeconds(0.5);
    EXPECT_FALSE(kiosk->isHudHiddenForTutorial());
    EXPECT_FALSE(pulsing(kiosk, KioskScene::kChallengeButtonId));
    EXPECT_FALSE(kiosk->buttonWithId(KioskScene::kRankButtonId)->isDisabled());
    EXPECT_TRUE(kiosk->areButtonsEnabled());
}

// At the plant levels the homeland's progress reaches the plant mission of
// the new level as soon as the popup closes: a plant already at the level the
// mission asks for completes it; at other levels nothing is told.
struct PlantCase {
    const char* name;
    int newLevel;
    int plantLevel;   // the highest of the four plants
    int arsenalLevel; // the arsenal (the fifth)
    int expectedProgress;
    bool expectedDone;
};

void PrintTo(const PlantCase& c, std::ostream* os) {
    *os << c.name;
}

class KioskPlantLevels : public KioskLevelUpLessons, public ::testing::WithParamInterface<PlantCase> {};

TEST_P(KioskPlantLevels, ThePlantMissionLearnsTheHomelandsLevelAtOnce) {
    const PlantCase c = GetParam();
    KioskScene* kiosk = levelUpTo(c.newLevel, [&c] {
        auto data = GameData::getInstance();
        for (const char* flag : {"jjdibdsf28", "jjdibdsf30"}) data->addDoneFlag(flag);
        auto home = data->getHomeData();
        ASSERT_GE(home->factories.size(), 5u);
        home->factories[0]->level = c.plantLevel;
        home->factories[4]->level = c.arsenalLevel;
        data->saveHomeData();
    });
    ASSERT_NE(kiosk, nullptr);
    const auto& missions = LevelProgressionInfo::getInstance()->getMissions();
    const MissionData* plant = nullptr;
    for (const auto& m : missions)
        if (m->_kind == MissionKind::UpgradePlant) plant = m.get();
    ASSERT_NE(plant, nullptr) << "level " << c.newLevel << " asks for a plant";
    EXPECT_EQ(plant->_progress, c.expectedProgress);
    EXPECT_EQ(plant->_completed, c.expectedDone);
}

INSTANTIATE_TEST_SUITE_P(Levels, KioskPlantLevels,
                         ::testing::Values(PlantCase{"plant level 8, plant at 2", 8, 2, 1, 2, true},
                                           PlantCase{"plant level 8, plant at 1", 8, 1, 1, 0, false},
                                           PlantCase{"arsenal level 9, arsenal at 2", 9, 1, 2, 2, true},
                                           PlantCase{"arsenal level 9, plant at 2 counts not", 9, 2, 1, 0, false}),
                         [](const ::testing::TestParamInfo<PlantCase>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

// Every level-up sets the boost hint's clock an hour back, saved.
TEST_F(KioskLevelUpLessons, ALevelUpSetsTheBoostHintsClockAnHourBack) {
    KioskScene* kiosk = levelUpTo(12);
    ASSERT_NE(kiosk, nullptr);
    const double now = getCurrentTime();
    EXPECT_NEAR(GameData::getInstance()->getKioskData()->freeBoostTime, now - 3600, 5);
    // Saved: a fresh read of the record finds it.
    GameData::getInstance()->loadKioskData();
    EXPECT_NEAR(GameData::getInstance()->getKioskData()->freeBoostTime, now - 3600, 5);
}

// The level-2 lesson: after its talk an arrow points at the shop button; the
// shop the player opens there takes the arrow away at once and, open, points
// at its own way to the jetpack.
TEST_F(KioskLevelUpLessons, TheJetpackLessonLeadsThroughTheShopButton) {
    launchWithSession();
    ASSERT_FALSE(HasFatalFailure());
    auto data = GameData::getInstance();
    data->setPlayerLevel(2);
    ASSERT_TRUE(markLessonsDone(3));
    waitForMenu();
    ASSERT_FALSE(HasFatalFailure());
    tapMenuButton(MainMenu::kPlayButton);
    KioskScene* kiosk = waitForKiosk();
    ASSERT_NE(kiosk, nullptr);
    ASSERT_EQ(kiosk->getLesson(), KioskScene::Lesson::Jetpack);
    TutorialLayer* layer = kiosk->getTutorialLayer();
    ASSERT_TRUE(runUntil([&] { return layer->isConversationRunning(); }, 5));
    EXPECT_EQ(layer->getConversationId(), 8);
    ASSERT_TRUE(tapThroughConversation(layer, 20));
    runSeconds(0.5);
    ASSERT_TRUE(layer->isUiArrowShown()) << "the arrow on the shop button";
    ASSERT_TRUE(kiosk->areButtonsEnabled());
    const Vec2 onShopButton = layer->getUiArrowHolder()->getPosition();
    tapButton(kiosk->getShopButton());
    runFrames(2);
    auto* shop = dynamic_cast<ShopScreen*>(kiosk->getOpenPopup());
    ASSERT_NE(shop, nullptr);
    EXPECT_FALSE(layer->isUiArrowShown()) << "no arrow is left on the kiosk's button while the shop opens";
    // Opened, the shop points at its own way to the jetpack.
    runSeconds(0.6);
    EXPECT_TRUE(layer->isUiArrowShown());
    EXPECT_NE(layer->getUiArrowHolder()->getPosition(), onShopButton);
    EXPECT_FALSE(data->hasDoneFlag("jjdibdsf4"));
}

// Closing the level-up popup at level 2 starts the jetpack lesson's talk: the
// screen dims only once the speaker's bubble is there to read, never while
// nothing but the kiosk is in view (the speaker still walking in).
TEST_F(KioskLevelUpLessons, TheJetpackLessonsDimComesOnlyWithItsSpeakersBubble) {
    KioskScene* kiosk = enterKioskAtLevel(1, [] { EXPECT_TRUE(finishEveryMissionAt(1)); });
    ASSERT_NE(kiosk, nullptr);
    ButtonData* levelUp = kiosk->buttonWithId(KioskScene::kLevelUpButtonId);
    ASSERT_TRUE(levelUp && kiosk->getKioskLevelUpButton()->isVisible()) << "the level-up button shows";
    tapButton(levelUp);
    runSeconds(0.6);
    auto* popup = dynamic_cast<PopupLevelup*>(kiosk->getOpenPopup());
    ASSERT_NE(popup, nullptr) << "the level-up popup did not open";
    const auto close = popup->getButtonDataWithId(PopupController::kCloseButtonId);
    ASSERT_TRUE(close && close->getGraphics());
    ASSERT_TRUE(
        runGameUntil([&] { return whyUntouchable(close->getGraphics().get(), buttonPoint(close.get())).empty(); }, 3));
    ASSERT_TRUE(tapButton(close.get()));

    TutorialLayer* layer = kiosk->getTutorialLayer();
    ASSERT_NE(layer, nullptr);
    const Sprite* dim = layer->getDim().get();
    ASSERT_NE(dim, nullptr);
    const auto bubbleIn = [this](const std::shared_ptr<TutorialBubble>& bubble) {
        return bubble && isShown(bubble.get()) && bubble->getScale() > 0.05f;
    };
    int dimmed = 0;
    std::string alone;
    for (int frame = 1; frame <= 4 * 60; ++frame) {
        runFrames(1);
        if (frame == 45) {
            // A picture of the talk beginning, for a person to look at.
            int width = 0, height = 0;
            const std::vector<unsigned char> rgba = readFrame(&width, &height);
            EXPECT_TRUE(
                writeScreenshotPNG(buildPictureFolder("screens") + "jetpack_lesson_begins.png", width, height, rgba));
        }
        if (!isShown(dim) || dim->getDisplayedOpacity() == 0) continue;
        ++dimmed;
        if (alone.empty() && !bubbleIn(layer->getLeftBubble()) && !bubbleIn(layer->getRightBubble()))
            alone = "frame " + std::to_string(frame) + " after the close: the dim at " +
                    std::to_string(dim->getDisplayedOpacity()) + " with no bubble in view";
    }
    EXPECT_EQ(kiosk->getLesson(), KioskScene::Lesson::Jetpack);
    EXPECT_EQ(layer->getConversationId(), 8);
    EXPECT_GT(dimmed, 60) << "the lesson's talk dims the screen";
    EXPECT_EQ(dim->getDisplayedOpacity(), 76) << "at 30 %";
    EXPECT_EQ(alone, "");
}

// The summoning lesson at 7: from the kiosk's shop button to the summoning
// page, whose free summon opens the summoned zombie's popup. There the
// popup's own tutorial layer points its arrow at OK, seen over the popup,
// and "once more" takes no finger; OK closes the popup. Nothing here loads a
// sprite sheet: the card's picture is the popup's own to load.
TEST_F(KioskLevelUpLessons, TheSummonLessonPointsAtOkInTheSummonPopup) {
    KioskScene* kiosk = levelUpTo(7);
    ASSERT_NE(kiosk, nullptr);
    TutorialLayer* layer = kiosk->getTutorialLayer();
    ASSERT_TRUE(runUntil([&] { return layer->isConversationRunning(); }, 5));
    EXPECT_EQ(layer->getConversationId(), 78);
    ASSERT_TRUE(tapThroughConversation(layer, 20));
    runSeconds(0.5);
    tapButton(kiosk->getShopButton());
    runSeconds(0.8);
    auto* shop = dynamic_cast<ShopScreen*>(kiosk->getOpenPopup());
    ASSERT_NE(shop, nullptr) << "the shop button opens the shop";
    ASSERT_TRUE(tapButton(shop->getButtonDataWithId(ShopScreen::kSummonMenuId).get()));
    runSeconds(0.5);
    TutorialLayer* shopLayer = shop->getTutorialLayer() ? shop->getTutorialLayer().get() : layer;
    ASSERT_TRUE(tapThroughConversation(shopLayer, 20));
    runSeconds(0.3);
    auto data = GameData::getInstance();
    const size_t zombies = data->getZombieCollection().size();
    ASSERT_TRUE(tapButton(shop->getButtonDataWithId(ShopScreen::kSummonOnceId).get()));
    ASSERT_TRUE(runGameUntil([&] { return data->getZombieCollection().size() == zombies + 1; }, 2))
        << "the lesson's free summon";
    runSeconds(0.5);
    ASSERT_TRUE(tapThroughConversation(shopLayer, 20));
    runSeconds(1.0);

    auto* summon = dynamic_cast<PopupZombieConjure*>(
        findNode([](Node* n) { return dynamic_cast<PopupZombieConjure*>(n) != nullptr; }));
    ASSERT_NE(summon, nullptr) << "the summon popup opened";
    TutorialLayer* summonLayer = summon->getTutorialLayer();
    ASSERT_NE(summonLayer, nullptr);
    ASSERT_TRUE(summonLayer->isUiArrowShown()) << "the arrow on OK";
    Sprite* arrow = summonLayer->getUiArrow().get();
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(whyNotSeen(arrow), "") << "the arrow is drawn over the popup";
    // It lies right of OK at OK's height, its tip towards OK (direction 1:
    // pointing left), within the arrow's reach.
    Node* ok = summon->getOkButton();
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(whyNotSeen(ok), "");
    const Rect arrowBox = drawnBox(arrow), okBox = drawnBox(ok);
    EXPECT_TRUE(arrowBox.getMinY() < okBox.getMidY() && okBox.getMidY() < arrowBox.getMaxY())
        << "arrow from y " << arrowBox.getMinY() << " to " << arrowBox.getMaxY() << ", OK's middle at "
        << okBox.getMidY();
    EXPECT_GT(arrowBox.getMinX(), okBox.getMidX()) << "the arrow stands right of OK";
    EXPECT_LT(arrowBox.getMinX(), okBox.getMaxX() + 120) << "near it";

    // "Once more" takes no finger while the lesson points at OK.
    const auto once = summon->getButtonDataWithId(PopupZombieConjure::kSummonOnceButtonId);
    ASSERT_TRUE(once);
    EXPECT_TRUE(once->isDisabled());
    const size_t summoned = data->getZombieCollection().size();
    tap(buttonPoint(once.get()));
    runSeconds(0.5);
    EXPECT_EQ(data->getZombieCollection().size(), summoned) << "once more summoned nothing";
    EXPECT_EQ(findNode([summon](Node* n) { return n != summon && dynamic_cast<PopupZombieConjure*>(n); }), nullptr);
    EXPECT_EQ(logCount("missing resource:"), 0) << "the summoned zombie is drawn with its picture";

    const auto okButton = summon->getButtonDataWithId(PopupZombieConjure::kOkButtonId);
    ASSERT_TRUE(okButton);
    ASSERT_TRUE(tapButton(okButton.get()));
    EXPECT_TRUE(runGameUntil(
        [this] { return findNode([](Node* n) { return dynamic_cast<PopupZombieConjure*>(n) != nullptr; }) == nullptr; },
        2))
        << "OK closes the summon popup";
}

// A player comes back to the kiosk at level 7 with the strengthening lesson
// left half-way: the lesson points at the shop button again, and the kiosk
// offers to bind the account. While the offer is open the lesson's arrow is
// not drawn over it; once the player closes the offer the arrow points at
// the shop button again.
TEST_F(KioskLevelUpLessons, TheShopLessonsArrowWaitsWhileTheAccountOfferIsOpen) {
    KioskScene* kiosk = enterKioskAtLevel(
        7, [] { QMNSUD::setBool(QMNSUD::getInstance(), "LEVEL_7_TUTORIALS_START_2", true); }, true);
    ASSERT_NE(kiosk, nullptr);
    TutorialLayer* layer = kiosk->getTutorialLayer();
    ASSERT_NE(layer, nullptr);
    ProfilePopupBind* offer = nullptr;
    runUntil([&] {
        offer = dynamic_cast<ProfilePopupBind*>(kiosk->getOpenPopup());
        return offer && offer->hasAnimatedIn();
    });
    ASSERT_NE(offer, nullptr) << "the kiosk offers to bind the account";
    ASSERT_TRUE(layer->isUiArrowShown()) << "the lesson points at the shop button";
    runSeconds(0.5);
    int width = 0, height = 0;
    EXPECT_TRUE(writeScreenshotPNG(buildPictureFolder("kiosk-lessons") + "shop_lesson_account_offer.png", width, height,
                                   readFrame(&width, &height)));
    const bool arrowOverOffer =
        layer->isUiArrowShown() && isShown(layer->getUiArrow().get()) && isDrawnOver(layer->getUiArrow().get(), offer);
    EXPECT_FALSE(arrowOverOffer) << "the lesson's arrow is drawn over the account offer";
    ASSERT_TRUE(closeTopPopup(kiosk, PopupController::kCloseButtonId));
    runSeconds(0.5);
    EXPECT_TRUE(layer->isUiArrowShown() && isShown(layer->getUiArrow().get()))
        << "the lesson's arrow is back once the offer is closed";
}

} // namespace
} // namespace gx::test
