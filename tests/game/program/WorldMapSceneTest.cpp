// The world map as a player reaches it: the menu's play button leads to
// scene 4, whose droids search the areas on the game clock; a landed droid's
// popup leads into a level of its area, and the level's end leads back.

#include "WorldMapPlayer.h"

#include "game/core/shell/Clock.h"
#include "game/data/save/GameState.h"
#include "game/scenes/shell/LoaderScene.h"
#include "game/core/shell/QMUtils.h"
#include "game/data/scenes/SceneChanger.h"
#include "game/ui/widgets/CurrencyIndicator.h"
#include "game/ui/widgets/NumberBackground.h"
#include "engine/text/Label.h"
#include "game/ui/widgets/PopupController.h"
#include "engine/platform/Screenshot.h"
#include "game/data/save/GameDataRecords.h"
#include "game/level/hud/Controls.h"
#include "game/level/hud/GameplayProgressBar.h"
#include "game/level/play/GameScene.h"
#include "game/catalogues/levels/LevelInfo.h"
#include "game/ui/tutorial/TutorialLayer.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/services/online/GameDataNew.h"
#include "game/ui/widgets/ButtonGraphics.h"
#include "game/core/shell/TextContainer.h"
#include "game/scenes/popups/PopupNotEnoughResources.h"
#include "game/ui/widgets/BuyButton.h"
#include "game/ui/widgets/ScalableBgSprite.h"
#include "game/scenes/worldmap/Droid.h"
#include "game/scenes/worldmap/PopupDroid.h"
#include "game/scenes/worldmap/WorldMap.h"
#include "game/scenes/worldmap/WorldMapItems.h"
#include "game/scenes/worldmap/WorldMapSearchProgress.h"

#include "engine/actions/TransitionScene.h"
#include "engine/base/EventCustom.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace gx::test {
namespace {

class WorldMapScene : public WorldMapPlayer {
protected:
    // A returning player of the given level, every one-time flag before the
    // map's done; the menu shown.
    void launchAtLevel(int level, const std::vector<std::string>& flags = {}) {
        launchWithSession();
        const auto data = GameData::getInstance();
        data->setPlayerLevel(level);
        for (int i = 0; i <= 5; ++i) data->addDoneFlag("jjdibdsf" + std::to_string(i));
        for (const auto& flag : flags) data->addDoneFlag(flag);
        ASSERT_TRUE(data->saveDoneFlags());
        WorldMap::resetLastArea();
        waitForMenu();
    }

    WorldMap* worldMap() const { return dynamic_cast<WorldMap*>(runningScene()); }

    // The map as the scene being faded in (its construction is done and its
    // timers run), or null.
    WorldMap* incomingMap() const {
        if (auto* map = worldMap()) return map;
        auto* transition = dynamic_cast<TransitionScene*>(runningScene());
        return transition ? dynamic_cast<WorldMap*>(transition->getInScene()) : nullptr;
    }

    WorldMap* playToMap() {
        tapMenuButton(MainMenu::kPlayButton);
        EXPECT_TRUE(runUntil([this] { return worldMap() != nullptr; }, 60)) << "the map never opened";
        return worldMap();
    }

    // The map reached from the menu, its first conversation (if any) tapped
    // through and the HUD settled; null when it never opened.
    WorldMap* playToQuietMap() {
        WorldMap* map = playToMap();
        if (!map) return nullptr;
        runSeconds(1);
        if (TutorialLayer* talk = map->getTutorialLayer(); talk && talk->isConversationRunning()) {
            EXPECT_TRUE(tapThroughConversation(talk));
        }
        runSeconds(0.5);
        return map;
    }

    static bool graphicsVisible(WorldMap* map, int id) {
        auto button = map->findButton(id);
        return button && button->graphics && button->graphics->isVisible();
    }

    // The labels under the strip's locked heads ("lvl N", the level that
    // unlocks the kind), on the map of a level-70 player at 1136 x 640.
    std::vector<Label*> lockedLevelLabels() {
        setLaunchSize(1136, 640);
        launchAtLevel(70);
        if (!playToMap()) return {};
        runSeconds(1);
        std::vector<Label*> labels;
        findNode([&labels](Node* node) {
            auto* label = dynamic_cast<Label*>(node);
            if (label && label->getString().rfind("lvl ", 0) == 0) labels.push_back(label);
            return false;
        });
        return labels;
    }
};

TEST_F(WorldMapScene, FirstVisitFromTheMenuToALevelAndBack) {
    launchAtLevel(3);
    std::vector<int> found;
    auto listener = QMUtils::addCustomEventListenerCallWithEventCustom(
        "DROID_FOUND_ZOMBIES", [&found](EventCustom* e) { found.push_back(*static_cast<int*>(e->getUserData())); });
    tapMenuButton(MainMenu::kPlayButton);
    ASSERT_TRUE(runUntil([this] { return incomingMap() != nullptr; }, 60)) << "the map never opened";
    const double opened = getCurrentTime();
    WorldMap* map = incomingMap();
    EXPECT_TRUE(map->isFirstVisitTutorial());
    // The HUD is hidden and nothing takes touches until the conversation.
    for (int id : {1, 2, 3, 4, 5}) EXPECT_FALSE(graphicsVisible(map, id)) << id;
    EXPECT_FALSE(map->isTouchEnabled());
    ASSERT_NE(map->getTutorialLayer(), nullptr);
    runUntil([map] { return map->getTutorialLayer()->isConversationRunning(); }, 5);
    EXPECT_EQ(map->getTutorialLayer()->getConversationId(), 10);
    EXPECT_GE(getCurrentTime() - opened, 0.25);
    // Taps advance the conversation until it ends.
    for (int i = 0; i < 6 && map->getTutorialLayer()->isConversationRunning(); ++i) {
        runSeconds(0.6);
        tap(Vec2(500, 300));
    }
    runSeconds(0.5);
    EXPECT_FALSE(map->getTutorialLayer()->isConversationRunning());
    EXPECT_TRUE(map->isTouchEnabled());

    // Seven seconds after the visit began the swamp's search finds zombies.
    ASSERT_EQ(map->getDroids().size(), 1u);
    const auto droid = map->getDroids().front();
    const int number = droid->getNumber();
    ASSERT_TRUE(runUntil([&found] { return !found.empty(); }, 20));
    EXPECT_NEAR(getCurrentTime() - opened, 7.0, 0.6);
    EXPECT_EQ(found, std::vector<int>{number});
    runFrames(5);
    EXPECT_TRUE(droid->isLanded()) << "a droid lands within five frames of its find";
    EXPECT_TRUE(map->getTutorialLayer()->isUiArrowShown());

    // Landed, it stays where it landed: no more wandering (a tap where it
    // stands finds it).
    const Vec2 landedAt = droid->getPosition();
    for (int i = 0; i < 8; ++i) {
        runSeconds(1);
        EXPECT_EQ(droid->getPosition(), landedAt) << "second " << i + 1 << " after landing";
    }

    // The landed droid opens its equipment view, and go leads into a level.
    runSeconds(1);
    tapNode(droid->getBody());
    runSeconds(0.6);
    PopupDroid* popup = map->getDroidPopup();
    ASSERT_NE(popup, nullptr) << "the droid's tap opened nothing";
    EXPECT_TRUE(popup->isEquipmentView());
    EXPECT_EQ(popup->getFrameSize().width, 880);
    EXPECT_EQ(popup->getFrameSize().height, 636);
    tapButton(popup->getButtonDataWithId(PopupDroid::kStartButtonId).get());
    ASSERT_TRUE(runUntil([this] { return dynamic_cast<GameScene*>(runningScene()) != nullptr; }, 60));
    const auto state = GameState::getInstance();
    EXPECT_GE(state->currentLevel, 2);
    EXPECT_LE(state->currentLevel, 24);
    EXPECT_GE(state->levelZombieCap, 1);
    EXPECT_LE(state->levelZombieCap, 10);
    EXPECT_TRUE(GameData::getInstance()->hasDoneFlag("jjdibdsf6"));
    EXPECT_FALSE(GameData::getInstance()->findDroidById(number)->landed) << "the find was spent";

    // The level's end leads back to the map, without the first-visit moment.
    runSeconds(1);
    QMUtils::dispatchCustomEvent("PLAYER_LEFT_TO_MAP");
    ASSERT_TRUE(runUntil([this] { return worldMap() != nullptr; }, 60)) << "the level did not return to the map";
    EXPECT_FALSE(worldMap()->isFirstVisitTutorial());
    EXPECT_EQ(logCount("missing resource:"), 0);
}

// A search that ended while the player was away: the map builds the droid
// flying, its area's search finds the zombies in the map's first frames, and
// the droid lands at once. It stays landed where it landed: its first wander,
// asked for a moment after it was built, finds it landed and is dropped.
TEST_F(WorldMapScene, ADroidWhoseSearchEndedWhileAwayLandsAndStaysPut) {
    launchAtLevel(10);
    // Every normal droid the player may own searches the swamp.
    ASSERT_NO_FATAL_FAILURE(swampSearchEndedWhileAway(6));
    WorldMap* map = playToMap();
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(runGameUntil(
        [map] {
            for (const auto& droid : map->getDroids())
                if (!droid->isLanded()) return false;
            return !map->getDroids().empty();
        },
        2))
        << "the finished searches land their droids";
    std::vector<Vec2> landedAt;
    for (const auto& droid : map->getDroids()) landedAt.push_back(droid->getPosition());
    for (int second = 1; second <= 8; ++second) {
        runSeconds(1);
        for (size_t i = 0; i < landedAt.size(); ++i)
            EXPECT_EQ(map->getDroids()[i]->getPosition(), landedAt[i])
                << "droid " << i << ", second " << second << " after landing";
    }
}

// A level as the map's hunt starts it: the swamp droid's find, tapped, and
// its popup's start. The level holds the zombies the find brought, and its
// counter names them from the first frame (not the "0/0" of a level entered
// without a hunt).
TEST_F(WorldMapScene, AHuntFromTheMapStartsALevelThatCountsItsZombies) {
    GameScene* level = huntFromTheMap(10);
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(runUntil([level] { return level->getControls() && level->getControls()->getObjectivesBar(); }, 20));
    runSeconds(2);
    const int zombies = GameState::getInstance()->levelZombieCap;
    EXPECT_GE(zombies, 1) << "the hunt brought no zombies";
    const Label* counter = level->getControls()->getObjectivesBar()->getCounterLabel();
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->getString(), "0/" + std::to_string(zombies));
    EXPECT_NE(counter->getString(), "0/0");
}

TEST_F(WorldMapScene, InstantFinishIsPaidThroughTheServerThenOffersNothingMore) {
    launchAtLevel(10);
    WorldMap* map = playToMap();
    ASSERT_NE(map, nullptr);
    runSeconds(1);
    ASSERT_TRUE(map->isTouchEnabled());
    ASSERT_EQ(map->getDroids().size(), 1u);
    const auto droid = map->getDroids().front();
    ASSERT_FALSE(droid->getDroidData()->landed);
    auto account = GameDataNew::getInstance()->accountData;
    const int jewels = account->jewel_nums;
    auto finish = map->findButton(50);
    ASSERT_NE(finish, nullptr);
    auto* price = dynamic_cast<BuyButton*>(finish->graphics.get());
    ASSERT_NE(price, nullptr);
    // A ten-minute swamp search costs ten, what a new account holds.
    EXPECT_EQ(price->price, 10);
    ASSERT_GE(jewels, price->price);

    tapButton(finish.get());
    EXPECT_TRUE(map->isPurchasePending());
    EXPECT_FALSE(map->isTouchEnabled()) << "touches wait for the server";
    ASSERT_TRUE(runUntil([map] { return !map->isPurchasePending(); }, 20));
    EXPECT_EQ(serverCalls("account/jewelConsume"), 1);
    EXPECT_TRUE(map->isTouchEnabled());
    EXPECT_TRUE(droid->getDroidData()->landed) << "the paid search did not finish";
    EXPECT_TRUE(GameData::getInstance()->hasDoneFlag("jjdibdsf9"));
    EXPECT_TRUE(runUntil([&] { return account->jewel_nums == jewels - 10; }, 10));

    // Every droid of the swamp has found zombies: a tap only says so.
    runSeconds(0.5);
    tapButton(finish.get());
    runSeconds(0.2);
    EXPECT_TRUE(map->isMessageShown());
    EXPECT_FALSE(map->isPurchasePending());
    runSeconds(1);
    EXPECT_EQ(serverCalls("account/jewelConsume"), 1);
}

// "立即找到僵尸" (find zombies now) on the swamp's search for more jewels
// than the player holds: the popup says how many are missing, nothing is
// sent to the server and the search goes on.
TEST_F(WorldMapScene, InstantFinishWithoutEnoughJewelsSaysWhatIsMissing) {
    launchAtLevel(10);
    WorldMap* map = playToMap();
    ASSERT_NE(map, nullptr);
    runSeconds(1);
    ASSERT_TRUE(map->isTouchEnabled());
    ASSERT_EQ(map->getDroids().size(), 1u);
    const auto droid = map->getDroids().front();
    // The ten jewels of a new account went on the first search.
    auto finish = map->findButton(50);
    ASSERT_NE(finish, nullptr);
    tapButton(finish.get());
    ASSERT_TRUE(runUntil([map] { return !map->isPurchasePending(); }, 20));
    ASSERT_TRUE(droid->getDroidData()->landed);
    auto account = GameDataNew::getInstance()->accountData;
    ASSERT_TRUE(runUntil([&] { return account->jewel_nums == 0; }, 10));

    // The droid sent on a new search of the swamp, as its popup sends it.
    const auto data = GameData::getInstance();
    droid->getDroidData()->landed = false;
    data->getGeneralInfo()->searchStart[0] = getCurrentTime();
    data->getGeneralInfo()->searchCredit[0] = 0;
    runSeconds(1);
    auto* price = dynamic_cast<BuyButton*>(finish->graphics.get());
    ASSERT_NE(price, nullptr);
    ASSERT_GE(price->price, 1);
    const int calls = serverCalls("account/jewelConsume");
    tapButton(finish.get());
    runSeconds(1);
    EXPECT_FALSE(map->isPurchasePending());
    auto* notice = dynamic_cast<PopupNotEnoughResources*>(map->getNotEnoughResourcesPopup());
    ASSERT_NE(notice, nullptr) << "the refused find says nothing";
    EXPECT_TRUE(isShown(notice));
    ASSERT_NE(notice->getTitleLabel(), nullptr);
    EXPECT_EQ(notice->getTitleLabel()->getText(), "还差" + std::to_string(price->price) + "钻石");
    EXPECT_EQ(whyNotSeen(notice->getTitleLabel().get()), "");
    EXPECT_EQ(serverCalls("account/jewelConsume"), calls);
    EXPECT_FALSE(droid->getDroidData()->landed);
}

std::string rectText(const Rect& r) {
    return "(" + std::to_string(int(r.origin.x)) + ", " + std::to_string(int(r.origin.y)) + ", " +
           std::to_string(int(r.size.width)) + " x " + std::to_string(int(r.size.height)) + ")";
}

// The coin and jewel counters stand beside the currency shop's "+" buttons;
// the shop opened by a tap on them and closed by its close button leaves the
// counters where they stood, clear of the "+" buttons.
TEST_F(WorldMapScene, TheCountersStandClearOfThePlusButtonsAfterTheShopCloses) {
    launchAtLevel(12);
    WorldMap* map = playToQuietMap();
    ASSERT_NE(map, nullptr);
    CurrencyIndicator* counters = map->getCurrencyIndicator();
    ASSERT_NE(counters, nullptr);
    const std::shared_ptr<ButtonData> plus = map->findButton(2);
    ASSERT_TRUE(plus && plus->graphics);
    const auto plusBox = [&plus] {
        const Rect& touch = plus->touchRect;
        const Vec2 a = plus->graphics->convertToWorldSpace(touch.origin);
        const Vec2 b = plus->graphics->convertToWorldSpace(Vec2(touch.getMaxX(), touch.getMaxY()));
        return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
    };
    const auto counterBox = [counters](int counter) {
        Rect box;
        const std::vector<const Node*> parts = {counters->getBackground(counter), counters->getIcon(counter),
                                                counters->getNumber(counter)};
        bool any = false;
        for (const Node* part : parts) {
            if (!part) continue;
            const Rect drawn = drawnBox(part);
            box = any ? box.unionWithRect(drawn) : drawn;
            any = true;
        }
        return box;
    };
    const auto picture = [this](const std::string& name) {
        int width = 0, height = 0;
        runFrames(1);
        const std::vector<unsigned char> rgba = readFrame(&width, &height);
        const std::string path = buildPictureFolder("world_map") + name + ".png";
        EXPECT_TRUE(writeScreenshotPNG(path, width, height, rgba)) << path;
    };
    const auto checkClear = [&](const char* when) {
        for (int counter : {CurrencyIndicator::Cash, CurrencyIndicator::Premium}) {
            const Rect box = counterBox(counter);
            EXPECT_GT(box.size.width, 0) << when;
            EXPECT_FALSE(box.intersectsRect(plusBox())) << when << ": counter " << counter << " " << rectText(box)
                                                        << " covers the \"+\" " << rectText(plusBox());
        }
    };
    picture("counters_before_the_shop");
    checkClear("before the shop");
    const Rect cashBefore = counterBox(CurrencyIndicator::Cash);
    const Rect premiumBefore = counterBox(CurrencyIndicator::Premium);

    // Twice: the "+" answers again once the shop has gone.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(tapButton(plus.get()));
        ASSERT_TRUE(runUntil([map] { return map->getShopPopup() && map->getShopPopup()->hasAnimatedIn(); }))
            << "the \"+\" opened no shop";
        runSeconds(0.5);
        PopupController* shop = map->getShopPopup();
        std::shared_ptr<ButtonData> close;
        for (const auto& button : shop->getButtons())
            if (button->buttonId == PopupController::kCloseButtonId) close = button;
        ASSERT_NE(close, nullptr);
        ASSERT_TRUE(tapNode(close->animatedNode.get()));
        ASSERT_TRUE(runUntil([map] { return map->getShopPopup() == nullptr; })) << "the shop stays open";
        runSeconds(1);
        picture("counters_after_the_shop");
        checkClear("after the shop");
        const Rect cash = counterBox(CurrencyIndicator::Cash);
        const Rect premium = counterBox(CurrencyIndicator::Premium);
        EXPECT_NEAR(cash.origin.x, cashBefore.origin.x, 1) << "the coins went back to their place";
        EXPECT_NEAR(cash.origin.y, cashBefore.origin.y, 1);
        EXPECT_NEAR(premium.origin.x, premiumBefore.origin.x, 1) << "the jewels went back to their place";
        EXPECT_NEAR(premium.origin.y, premiumBefore.origin.y, 1);
    }
}

// The map's strip of an area's zombies names the player level that unlocks
// each locked kind ("lvl 73") under its picture (the lagoon's three at level
// 70), in letters a player reads:
// on a 1136 x 640 screen their drawn letters (with the font's outline) stand
// at least 11 pixels tall, inside the screen, and the labels of neighbouring
// kinds do not run into each other.
TEST_F(WorldMapScene, TheLockedZombiesUnlockLevelsAreReadable) {
    const std::vector<Label*> labels = lockedLevelLabels();
    ASSERT_FALSE(labels.empty()) << "no locked kind on the map";
    const Size screen = director->getWinSize();
    std::vector<Rect> inks;
    for (Label* label : labels) {
        if (!isShown(label)) continue;
        SCOPED_TRACE(label->getString());
        const Rect box = drawnBox(label);
        EXPECT_GE(box.getMinY(), 0.0f) << rectText(box);
        EXPECT_LE(box.getMaxY(), screen.height) << rectText(box);
        const Rect ink = inkBox(label);
        EXPECT_GE(ink.size.height, 11.0f) << "the letters drawn at " << rectText(ink);
        for (const Rect& other : inks)
            EXPECT_FALSE(ink.intersectsRect(other)) << rectText(ink) << " runs into " << rectText(other);
        inks.push_back(ink);
        // Under its kind's picture (the sprite standing where the label's
        // holder stands), not over the face's chin.
        Node* holder = label->getParent();
        ASSERT_TRUE(holder && holder->getParent());
        Node* picture = nullptr;
        for (Node* sibling : holder->getParent()->getChildren())
            if (sibling != holder && dynamic_cast<Sprite*>(sibling) &&
                sibling->getPosition().distance(holder->getPosition()) < 0.5f)
                picture = sibling;
        ASSERT_NE(picture, nullptr) << "no picture beside the label";
        const Rect face = inkBox(picture);
        EXPECT_GE(ink.getMinY(), face.getMaxY() - 1)
            << "the letters drawn at " << rectText(ink) << " over the picture drawn at " << rectText(face);
    }
    EXPECT_GE(inks.size(), 3u) << "the lagoon's strip shows three locked kinds at level 70";
}

// The levels under the strip's locked heads stand inside the strip's dark
// plate, its rim clear round each (they once hung over the plate's bottom
// edge onto the sea), and far enough apart (a fifth of a label between two)
// that each reads as its own head's level: a few pixels apart, "lvl 73",
// "lvl 77" and "lvl 81" read as one jammed line. The lagoon's strip at level 70 on a 1136 x 640 screen.
TEST_F(WorldMapScene, TheLockedZombiesUnlockLevelsStandApartInsideTheStrip) {
    std::vector<Label*> labels = lockedLevelLabels();
    labels.erase(std::remove_if(labels.begin(), labels.end(), [this](Label* label) { return !isShown(label); }),
                 labels.end());
    ASSERT_EQ(labels.size(), 3u) << "the lagoon's kinds of levels 73, 77 and 81 are locked at level 70";
    Node* strip = labels.front()->getParent()->getParent();
    ASSERT_NE(strip, nullptr);
    ScalableBgSprite* plate = nullptr;
    for (Node* child : strip->getChildren())
        if (auto* p = dynamic_cast<ScalableBgSprite*>(child); p && isShown(p)) plate = p;
    ASSERT_NE(plate, nullptr) << "the strip has no plate";
    const Rect back = inkBox(plate);
    ASSERT_GT(back.size.height, 20) << "the plate draws nothing";
    // Rows grow downwards on the read screen.
    constexpr float kRim = 3, kApart = 10;
    std::vector<Rect> inks;
    for (Label* label : labels) inks.push_back(inkBox(label));
    std::sort(inks.begin(), inks.end(), [](const Rect& a, const Rect& b) { return a.getMinX() < b.getMinX(); });
    for (size_t i = 0; i < inks.size(); ++i) {
        const Rect& ink = inks[i];
        SCOPED_TRACE(testing::Message() << "level " << i + 1 << " drawn at " << rectText(ink));
        ASSERT_GT(ink.size.width, 8) << "the level draws nothing";
        EXPECT_LE(ink.getMaxY(), back.getMaxY() - kRim) << "below the plate drawn at " << rectText(back);
        EXPECT_GE(ink.getMinY(), back.getMinY() + kRim) << "above the plate drawn at " << rectText(back);
        EXPECT_GE(ink.getMinX(), back.getMinX() + kRim);
        EXPECT_LE(ink.getMaxX(), back.getMaxX() - kRim);
        if (i > 0) {
            EXPECT_GE(ink.getMinX() - inks[i - 1].getMaxX(), kApart)
                << "it runs up to the level before it, drawn at " << rectText(inks[i - 1]);
        }
    }
}

// Every head in the map's strip of an area's zombies shows whether the
// player catches its kind yet: a kind open at the player's level is drawn in
// its colours with nothing under it; a locked kind in greys, with the level
// that unlocks it under it. At level 70 the lagoon's strip shows its first
// kinds open and three locked. Read on the frame's pixels in the middle of
// each drawn head: a coloured head is mostly skin of a clear hue there, a
// grey one has none (the locked heads were once drawn in colour like the
// open ones, told apart only by their labels).
TEST_F(WorldMapScene, EveryHeadInTheStripShowsWhetherItsKindIsOpen) {
    setLaunchSize(1136, 640);
    launchAtLevel(70);
    WorldMap* map = playToMap();
    ASSERT_NE(map, nullptr);
    runSeconds(1);
    Node* strip = nullptr;
    findNode([this, &strip](Node* node) {
        auto* label = dynamic_cast<Label*>(node);
        if (!label || label->getString().rfind("lvl ", 0) != 0 || !isShown(label)) return false;
        strip = label->getParent() ? label->getParent()->getParent() : nullptr;
        return strip != nullptr;
    });
    ASSERT_NE(strip, nullptr) << "no locked kind shown on the map";
    // Each head is a picture followed by its holder at the same place (the
    // strip's two plates lie at one place too); a locked kind's holder
    // carries its level.
    struct Head {
        Sprite* picture;
        bool labelled;
    };
    std::vector<Head> heads;
    const auto& children = strip->getChildren();
    for (size_t i = 0; i + 1 < children.size(); ++i) {
        auto* picture = dynamic_cast<Sprite*>(children.at(i));
        auto* holder = dynamic_cast<Sprite*>(children.at(i + 1));
        if (!picture || !holder || dynamic_cast<ScalableBgSprite*>(picture) ||
            picture->getPosition().distance(holder->getPosition()) > 0.5f)
            continue;
        bool labelled = false;
        for (Node* mark : holder->getChildren()) {
            auto* label = dynamic_cast<Label*>(mark);
            if (label && label->getString().rfind("lvl ", 0) == 0 && isShown(label)) labelled = true;
        }
        heads.push_back({picture, labelled});
        ++i;
    }
    const auto locked = std::count_if(heads.begin(), heads.end(), [](const Head& h) { return h.labelled; });
    EXPECT_EQ(locked, 3) << "the lagoon's kinds of levels 73, 77 and 81 are locked at level 70";
    EXPECT_EQ(heads.size() - locked, 2u) << "the lagoon's kinds of levels 68 and 70 are open at level 70";
    runFrames(1);
    for (size_t i = 0; i < heads.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "head " << i + 1 << " of " << heads.size()
                                        << (heads[i].labelled ? ", locked" : ", open"));
        const Rect face = inkBox(heads[i].picture);
        ASSERT_GT(face.size.width, 8) << "the head draws nothing";
        int width = 0, height = 0;
        const std::vector<unsigned char> frame = readFrame(&width, &height);
        ASSERT_FALSE(frame.empty());
        // The middle half of the drawn head, across and down.
        int coloured = 0, all = 0;
        for (int y = static_cast<int>(face.getMinY() + face.size.height / 4);
             y < static_cast<int>(face.getMaxY() - face.size.height / 4); ++y)
            for (int x = static_cast<int>(face.getMinX() + face.size.width / 4);
                 x < static_cast<int>(face.getMaxX() - face.size.width / 4); ++x) {
                if (x < 0 || y < 0 || x >= width || y >= height) continue;
                const unsigned char* px = &frame[(static_cast<size_t>(y) * width + x) * 4];
                const int hue = std::max({px[0], px[1], px[2]}) - std::min({px[0], px[1], px[2]});
                ++all;
                if (hue >= 40) ++coloured;
            }
        ASSERT_GT(all, 0);
        const float share = static_cast<float>(coloured) / all;
        if (heads[i].labelled)
            EXPECT_LE(share, 0.05f) << "a locked kind's head is drawn in colour (" << share << " of its middle)";
        else
            EXPECT_GE(share, 0.3f) << "an open kind's head is not drawn in its colours (" << share << " of its middle)";
    }
}

// The coin and jewel counters at the top right: each number's drawn digits
// stand at least 11 pixels tall on a 1136 x 640 screen, on the counter's
// plate: the plate's drawn box holds the digits' box with room above and
// below them (a plate behind the number, not a thin bar through it).
TEST_F(WorldMapScene, TheCountersNumbersAreReadableOnTheirPlates) {
    setLaunchSize(1136, 640);
    launchAtLevel(12);
    WorldMap* map = playToQuietMap();
    ASSERT_NE(map, nullptr);
    CurrencyIndicator* counters = map->getCurrencyIndicator();
    ASSERT_NE(counters, nullptr);
    for (int counter : {CurrencyIndicator::Cash, CurrencyIndicator::Premium}) {
        SCOPED_TRACE(counter);
        Node* number = counters->getNumber(counter);
        Node* plate = counters->getBackground(counter);
        ASSERT_TRUE(number && plate);
        const Rect digits = inkBox(number), under = inkBox(plate);
        EXPECT_GE(digits.size.height, 11.0f) << "the digits drawn at " << rectText(digits);
        EXPECT_GE(under.size.height, digits.size.height * 1.5f)
            << "the plate drawn at " << rectText(under) << " is no taller than the digits drawn at "
            << rectText(digits);
        EXPECT_TRUE(under.containsPoint(Vec2(digits.getMinX(), digits.getMinY())) &&
                    under.containsPoint(Vec2(digits.getMaxX() - 1, digits.getMaxY() - 1)))
            << "the plate drawn at " << rectText(under) << " does not hold the digits drawn at " << rectText(digits);
    }
}

} // namespace
} // namespace gx::test
