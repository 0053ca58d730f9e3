// What a pointer and a heads-up display leave readable and whole, at the
// game's own window size and at a 4:3 window: the first feeding's pointer
// aims at each card and the jetpack's pointer at the shop's equipment tile
// without lying on any text or picture of the list or the shop, and the
// world map's buttons stand whole on the screen, the watch-video button's
// caption evenly framed on a plate joined to its box, every find-instantly
// button named by its caption.

#include "KioskPlayer.h"

#include "engine/math/AffineTransform.h"
#include "engine/platform/Screenshot.h"
#include "engine/scene/Director.h"
#include "engine/text/Label.h"
#include "game/data/save/GameDataRecords.h"
#include "game/scenes/popups/ZombieListCards.h"
#include "game/scenes/popups/ZombieListDialog.h"
#include "game/scenes/shop/ShopButtons.h"
#include "game/scenes/shop/ShopScreen.h"
#include "game/scenes/worldmap/WorldMap.h"
#include "game/scenes/worldmap/WorldMapSearchProgress.h"
#include "game/ui/tutorial/TutorialLayer.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/ui/widgets/ButtonGraphics.h"
#include "game/ui/widgets/BuyButton.h"
#include "game/core/shell/QMNSUD.h"
#include "game/core/shell/TextContainer.h"
#include "game/core/shell/TextManager.h"

#include "WindowSizes.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace gx::test {
namespace {

std::string rectText(const Rect& r) {
    return "(" + std::to_string(int(r.origin.x)) + ", " + std::to_string(int(r.origin.y)) + ", " +
           std::to_string(int(r.size.width)) + " x " + std::to_string(int(r.size.height)) + ")";
}

bool holds(const Rect& outer, const Rect& inner) {
    return inner.getMinX() >= outer.getMinX() && inner.getMaxX() <= outer.getMaxX() &&
           inner.getMinY() >= outer.getMinY() && inner.getMaxY() <= outer.getMaxY();
}

// Whether two boxes share more than an edge.
bool overlap(const Rect& a, const Rect& b) {
    constexpr float kEdge = 0.5f;
    return std::min(a.getMaxX(), b.getMaxX()) - std::max(a.getMinX(), b.getMinX()) > kEdge &&
           std::min(a.getMaxY(), b.getMaxY()) - std::max(a.getMinY(), b.getMinY()) > kEdge;
}

class EdgesTest : public KioskPlayer, public testing::WithParamInterface<WindowSize> {
protected:
    // The screen as drawn now, kept beside the build ("edges/NAME_WxH.png")
    // to be looked at.
    void keepPicture(const std::string& name) {
        int width = 0, height = 0;
        runFrames(1);
        const std::vector<unsigned char> rgba = readFrame(&width, &height);
        const std::string path =
            buildPictureFolder("edges") + name + "_" + std::to_string(width) + "x" + std::to_string(height) + ".png";
        EXPECT_TRUE(writeScreenshotPNG(path, width, height, rgba)) << path;
    }

    // The shown texts under `root`, each as its line's box less the 3 points
    // of leading above its glyphs.
    std::vector<std::pair<std::string, Rect>> textsUnder(const Node* root) const {
        std::vector<std::pair<std::string, Rect>> texts;
        findNode([&](Node* node) {
            auto* label = dynamic_cast<Label*>(node);
            if (!label || label->getString().empty() || !isShown(label)) return false;
            for (Node* up = label; up; up = up->getParent())
                if (up == root) {
                    Rect glyphs = drawnBox(label);
                    glyphs.size.height -= 3;
                    texts.emplace_back("\"" + label->getString() + "\"", glyphs);
                    break;
                }
            return false;
        });
        return texts;
    }

    // The pointer on the shop's menu rests on tile `tileId` and lies on the
    // screen, on no tile's picture and on no text of the shop.
    void expectMenuPointerClear(ShopScreen* shop, TutorialLayer* layer, int tileId);
};

// The lesson's pointer as it stands and bobs: its tip at the nearest end
// rests inside `target`, and at both ends of its bob the arrow's box lies on the
// screen and on none of the `keepClear` boxes (texts, pictures).
void expectPointerClear(TutorialLayer* layer, const Rect& target,
                        const std::vector<std::pair<std::string, Rect>>& keepClear) {
    ASSERT_NE(layer->getUiArrowHolder(), nullptr);
    Sprite* holder = layer->getUiArrowHolder().get();
    Sprite* arrow = layer->getUiArrow().get();
    ASSERT_NE(arrow, nullptr);
    const Size screen = Director::getInstance()->getWinSize();
    const float length = arrow->getContentSize().width * arrow->getScaleX();
    const float width = arrow->getContentSize().height * arrow->getScaleY();
    const float nearest = layer->getUiArrowDistance();
    const AffineTransform toWorld = holder->getNodeToWorldAffineTransform();
    for (float away : {nearest, nearest + TutorialLayer::kArrowBob}) {
        const Vec2 tip = PointApplyAffineTransform(Vec2(-away, 0), toWorld);
        if (away == nearest) {
            // Inside, not on its edge: a tap on the tip is a tap on the target.
            const Rect inside(target.origin.x + 1, target.origin.y + 1, target.size.width - 2, target.size.height - 2);
            EXPECT_TRUE(inside.containsPoint(tip))
                << "the tip at (" << int(tip.x) << ", " << int(tip.y) << ") is off the target at " << rectText(target);
        }
        const Rect body = RectApplyAffineTransform(Rect(-away - length, -width / 2, length, width), toWorld);
        EXPECT_TRUE(holds(Rect(0, 0, screen.width, screen.height), body))
            << "the arrow at " << rectText(body) << ", " << away << " away, leaves the screen";
        for (const auto& [what, box] : keepClear)
            EXPECT_FALSE(body.intersectsRect(box)) << "the arrow at " << rectText(body) << ", " << away
                                                   << " away, lies on " << what << " at " << rectText(box);
    }
}

// The pointer reads as pointing at `target` only when it lies on it: at rest
// the whole arrow lies on the target (none of it over a gap or a neighbour),
// and as it bobs away its tip never leaves the target.
void expectPointerOnTarget(TutorialLayer* layer, const Rect& target) {
    ASSERT_NE(layer->getUiArrowHolder(), nullptr);
    Sprite* holder = layer->getUiArrowHolder().get();
    Sprite* arrow = layer->getUiArrow().get();
    ASSERT_NE(arrow, nullptr);
    const float length = arrow->getContentSize().width * arrow->getScaleX();
    const float width = arrow->getContentSize().height * arrow->getScaleY();
    const float nearest = layer->getUiArrowDistance();
    const AffineTransform toWorld = holder->getNodeToWorldAffineTransform();
    const Rect body = RectApplyAffineTransform(Rect(-nearest - length, -width / 2, length, width), toWorld);
    EXPECT_TRUE(holds(target, body)) << "the arrow at rest at " << rectText(body) << " reaches off the card at "
                                     << rectText(target);
    for (float away : {nearest, nearest + TutorialLayer::kArrowBob / 2, nearest + TutorialLayer::kArrowBob}) {
        const Vec2 tip = PointApplyAffineTransform(Vec2(-away, 0), toWorld);
        EXPECT_TRUE(target.containsPoint(tip)) << "the tip at (" << int(tip.x) << ", " << int(tip.y) << "), " << away
                                               << " away, is off the card at " << rectText(target);
    }
}

void EdgesTest::expectMenuPointerClear(ShopScreen* shop, TutorialLayer* layer, int tileId) {
    const auto target = shop->getButtonDataWithId(tileId);
    ASSERT_NE(target, nullptr);
    const Rect tile = screenBox(target->getGraphics().get(), target->touchRect);
    auto keepClear = textsUnder(shop);
    size_t pictures = 0;
    findNode([&](Node* node) {
        auto* each = dynamic_cast<ShopSelectButton*>(node);
        if (!each || !each->getIcon() || !isShown(each->getIcon())) return false;
        keepClear.emplace_back("the picture of tile " + std::to_string(each->getKind()), drawnBox(each->getIcon()));
        ++pictures;
        return false;
    });
    ASSERT_EQ(pictures, 6u) << "six tiles on the menu";
    expectPointerClear(layer, tile, keepClear);
}

class LessonPointer : public EdgesTest {};

// The guided first feeding (five zombies of the machine's kind in the list):
// at each of the three card steps the pointer lies on the card to take (at
// rest all of it, and its tip as it bobs), and at both ends of its bob the
// arrow's box lies on the screen, on no shown text of the list (the cards'
// "Lv" lines and stats, the level tabs, the captions) and on no card's
// zombie face.
TEST_P(LessonPointer, TheFirstFeedingsPointerLiesOnNoTextAndNoFaceOfTheList) {
    setLaunchSize(GetParam().width, GetParam().height);
    KioskScene* kiosk = enterKioskWithOnlyZombies(5, 101, 5);
    ASSERT_NE(kiosk, nullptr);
    ZombieMachine* machine = kiosk->machineWithId(1);
    ASSERT_NE(machine, nullptr);
    // A flick up brings the machine's floor into view.
    const Size screen = director->getWinSize();
    drag(Vec2(screen.width / 2, screen.height * 0.25f), Vec2(screen.width / 2, screen.height * 0.5f), 6);
    runSeconds(1.0);
    ZombieListDialog* dialog = openZombieList(kiosk, machine);
    ASSERT_NE(dialog, nullptr);
    runSeconds(0.5);
    const auto shown = dialog->getShownList();
    ASSERT_EQ(shown.size(), 5u);

    TutorialLayer* layer = kiosk->getTutorialLayer();
    ASSERT_NE(layer, nullptr);
    keepPicture("zombie_collection");
    for (size_t step = 0; step < 3; ++step) {
        SCOPED_TRACE(testing::Message() << "step " << step);
        ZombieListScrollButton* card = dialog->cardFor(shown[step].get());
        ASSERT_NE(card, nullptr);
        ASSERT_TRUE(layer->isUiArrowShown());
        ASSERT_TRUE(isShown(layer->getUiArrow().get()));
        const Rect cardBox =
            screenBox(card, Rect(-ZombieListScrollButton::kWidth / 2, -ZombieListScrollButton::kHeight / 2,
                                 ZombieListScrollButton::kWidth, ZombieListScrollButton::kHeight));
        auto keepClear = textsUnder(dialog);
        ASSERT_GE(keepClear.size(), 10u) << "the cards' lines";
        size_t faces = 0;
        findNode([&](Node* node) {
            auto* each = dynamic_cast<ZombieListScrollButton*>(node);
            if (!each || !each->getPicture() || !isShown(each->getPicture())) return false;
            keepClear.emplace_back("the face of a card", drawnBox(each->getPicture()));
            ++faces;
            return false;
        });
        ASSERT_EQ(faces, 5u) << "every card shows its zombie";
        expectPointerClear(layer, cardBox, keepClear);
        expectPointerOnTarget(layer, cardBox);
        tapNode(card);
        runFrames(2);
    }
}

// A player who has not bought the jetpack opens the shop: the pointer rests
// on the menu's equipment tile and, at both ends of its bob, lies on the
// screen, on no tile's picture and on no text of the shop.
TEST_P(LessonPointer, TheJetpacksPointerOnTheShopMenuLiesOnNoPictureAndNoTextOfIt) {
    setLaunchSize(GetParam().width, GetParam().height);
    KioskScene* kiosk = enterKioskAtLevel(12);
    ASSERT_NE(kiosk, nullptr);
    auto jetpack = GameData::getInstance()->getEquipmentData(20);
    ASSERT_TRUE(jetpack && !jetpack->bought);
    tapButton(kiosk->getShopButton());
    runSeconds(0.8);
    auto* shop = dynamic_cast<ShopScreen*>(kiosk->getOpenPopup());
    ASSERT_NE(shop, nullptr);
    ASSERT_EQ(shop->getCurrentView(), ShopViews::Menu);
    TutorialLayer* layer = kiosk->getTutorialLayer();
    ASSERT_NE(layer, nullptr);
    ASSERT_TRUE(layer->isUiArrowShown()) << "the shop points the way to the jetpack";
    keepPicture("shop");
    expectMenuPointerClear(shop, layer, ShopScreen::kEquipmentMenuId);
}

INSTANTIATE_TEST_SUITE_P(Sizes, LessonPointer, testing::ValuesIn(kSizes), sizeName);

// The level-7 lessons send the player from the kiosk into the shop, whose
// menu points at a tile of its bottom row: at "召唤僵尸" (summon) for the
// lesson's first step, at "僵尸强化" (strengthening) for its second. The
// pointer rests on the tile to open and, at both ends of its bob, lies on the
// screen, on no tile's picture and on no text of the shop.
class LevelSevenPointer : public EdgesTest {
protected:
    // `talkFirst`: the lesson opens with a talk, at the end of which the kiosk
    // points at its shop button.
    void expectClearPointerAt(const char* lessonKey, bool talkFirst, int tileId, const std::string& pictureName) {
        setLaunchSize(GetParam().width, GetParam().height);
        KioskScene* kiosk = enterKioskAtLevel(
            7, [lessonKey] { QMNSUD::setBool(QMNSUD::getInstance(), lessonKey, true); }, true);
        ASSERT_NE(kiosk, nullptr);
        TutorialLayer* layer = kiosk->getTutorialLayer();
        ASSERT_NE(layer, nullptr);
        if (talkFirst) {
            ASSERT_TRUE(runGameUntil([layer] { return layer->isConversationRunning(); }, 5));
            ASSERT_TRUE(tapThroughConversation(layer));
        }
        if (isEntryOffer(kiosk->getOpenPopup())) {
            ASSERT_TRUE(closeTopPopup(kiosk, PopupController::kCloseButtonId)) << "the entry offer stays";
        }
        tapButton(kiosk->getShopButton());
        runSeconds(0.8);
        auto* shop = dynamic_cast<ShopScreen*>(kiosk->getOpenPopup());
        ASSERT_NE(shop, nullptr);
        ASSERT_EQ(shop->getCurrentView(), ShopViews::Menu);
        ASSERT_TRUE(layer->isUiArrowShown()) << "the lesson points the way";
        keepPicture(pictureName);
        expectMenuPointerClear(shop, layer, tileId);
    }
};

TEST_P(LevelSevenPointer, TheSummonPointerOnTheShopMenuLiesOnNoPictureAndNoTextOfIt) {
    expectClearPointerAt("LEVEL_7_TUTORIALS_START", true, ShopScreen::kSummonMenuId, "shop_level7_summon");
}

TEST_P(LevelSevenPointer, TheStrengtheningPointerOnTheShopMenuLiesOnNoPictureAndNoTextOfIt) {
    expectClearPointerAt("LEVEL_7_TUTORIALS_START_2", false, ShopScreen::kStrengthenMenuId, "shop_level7_strengthen");
}

INSTANTIATE_TEST_SUITE_P(Sizes, LevelSevenPointer, testing::ValuesIn(kSizes), sizeName);

class WorldMapEdges : public EdgesTest {
protected:
    // A player of level 12 (the watch-video offer is made from level 9) on a
    // quiet map, reached by the menu's play.
    // `beforePlay` may change the saved game before the map is built.
    WorldMap* quietMap(const std::function<void()>& beforePlay = nullptr) {
        setLaunchSize(GetParam().width, GetParam().height);
        launchWithSession();
        const auto data = GameData::getInstance();
        data->setPlayerLevel(12);
        for (int i = 0; i <= 5; ++i) data->addDoneFlag("jjdibdsf" + std::to_string(i));
        EXPECT_TRUE(data->saveDoneFlags());
        if (beforePlay) beforePlay();
        WorldMap::resetLastArea();
        waitForMenu();
        tapMenuButton(MainMenu::kPlayButton);
        EXPECT_TRUE(runUntil([this] { return dynamic_cast<WorldMap*>(runningScene()) != nullptr; }, 60));
        auto* map = dynamic_cast<WorldMap*>(runningScene());
        if (!map) return nullptr;
        runSeconds(1);
        if (TutorialLayer* talk = map->getTutorialLayer(); talk && talk->isConversationRunning()) {
            EXPECT_TRUE(tapThroughConversation(talk));
        }
        runSeconds(1);
        return map;
    }

    // Every shown button of the HUD whole on the screen and on no other.
    void expectHudButtonsWholeAndApart(WorldMap* map) {
        const Size screen = Director::getInstance()->getWinSize();
        const Rect whole(0, 0, screen.width, screen.height);
        std::vector<std::pair<int, Rect>> shown;
        for (const auto& button : map->getButtons()) {
            if (!button || !button->graphics || !isShown(button->graphics.get())) continue;
            const Rect box = drawnBox(button->graphics.get());
            if (box.size.width <= 0) continue;
            EXPECT_TRUE(holds(whole, box)) << "button " << button->buttonId << " drawn at " << rectText(box);
            for (const auto& [other, otherBox] : shown)
                EXPECT_FALSE(overlap(box, otherBox)) << "button " << button->buttonId << " drawn at " << rectText(box)
                                                     << " lies on button " << other << " at " << rectText(otherBox);
            shown.emplace_back(button->buttonId, box);
        }
        EXPECT_GE(shown.size(), 6u) << "the map's HUD shows its buttons";
    }
};

// Every shown button of the map's HUD (the box buttons at the corners, the
// droid shop, the search widget's buttons, the watch-video button) draws
// its whole picture inside the screen, and none lies on another.
TEST_P(WorldMapEdges, EveryShownHudButtonIsWholeOnTheScreenAndClearOfTheOthers) {
    WorldMap* map = quietMap();
    ASSERT_NE(map, nullptr);
    keepPicture("world_map");
    expectHudButtonsWholeAndApart(map);
}

// The same with a boss droid searching the area in view beside the normal
// one: the boss find-instantly button stands right of the normal one's.
TEST_P(WorldMapEdges, EveryShownHudButtonIsWholeAndClearOfTheOthersWithABossDroidSearching) {
    WorldMap* map = quietMap([] {
        const auto data = GameData::getInstance();
        data->addDroid(1000, false);
        for (const auto& droid : data->getDroids(0)) droid->setRadarLevel(0);
        EXPECT_TRUE(data->saveDroids());
    });
    ASSERT_NE(map, nullptr);
    keepPicture("world_map_boss_search");
    ASSERT_FALSE(map->getSearchProgressBars().empty());
    BuyButton* boss = map->getSearchProgressBars().front()->getFindBossInstantlyButton();
    ASSERT_NE(boss, nullptr);
    ASSERT_TRUE(isShown(boss)) << "a boss droid searches the first area";
    expectHudButtonsWholeAndApart(map);

    // The first boss search finished today costs half; the badge beside the
    // button says so in words on its ribbon, not as a bare plate.
    Sprite* badge = map->getSearchProgressBars().front()->getDiscountBadge();
    ASSERT_NE(badge, nullptr);
    ASSERT_TRUE(isShown(badge)) << "a fresh player has the day's discount";
    const Rect box = drawnBox(badge);
    const Rect pixels = viewRect(box);
    int width = 0, height = 0;
    const std::vector<unsigned char> rgba = readFrame(&width, &height);
    int light = 0, red = 0, all = 0;
    for (int y = static_cast<int>(pixels.getMinY()); y < static_cast<int>(pixels.getMaxY()); ++y)
        for (int x = static_cast<int>(pixels.getMinX()); x < static_cast<int>(pixels.getMaxX()); ++x) {
            if (x < 0 || y < 0 || x >= width || y >= height) continue;
            const unsigned char* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
            ++all;
            if (p[0] > 220 && p[1] > 220 && p[2] > 220) ++light;
            if (p[0] > 150 && p[1] < 90 && p[2] < 90) ++red;
        }
    ASSERT_GT(all, 0);
    EXPECT_GT(light, all / 100) << "the badge at " << rectText(box) << " shows no words: " << light << " of " << all;
    EXPECT_GT(red, all / 5) << "the badge at " << rectText(box) << " is no ribbon";
}

// The watch-video button of the area in view stands whole on the screen at
// the left, its caption over it on a plate of the button that joins the
// button's box, so that the word reads as the button's own; in the plate's
// part above the box the word has as much room above it as below, clear of
// both edges.
TEST_P(WorldMapEdges, TheWatchVideoButtonIsWholeWithItsCaptionOnItsOwnPlate) {
    WorldMap* map = quietMap();
    ASSERT_NE(map, nullptr);
    ASSERT_FALSE(map->getSearchProgressBars().empty());
    ButtonGraphics* video = map->getSearchProgressBars().front()->getVideoButton();
    ASSERT_NE(video, nullptr);
    ASSERT_TRUE(isShown(video)) << "a level-12 player is offered the video";
    const Size screen = director->getWinSize();
    const Rect drawn = drawnBox(video->face.get());
    EXPECT_GE(drawn.getMinX(), 0.0f) << "the box drawn at " << rectText(drawn);
    EXPECT_LE(drawn.getMaxY(), screen.height);
    ASSERT_NE(video->caption, nullptr);
    ASSERT_TRUE(isShown(video->caption.get()));
    const Rect caption = inkBox(video->caption.get());
    ASSERT_GT(caption.size.width, 0) << "the caption shows";
    // inkBox is in frame pixels from the top-left corner; to design points.
    const float toPoints = screen.width / static_cast<float>(GetParam().width);
    const Rect captionPoints(caption.origin.x * toPoints, screen.height - caption.getMaxY() * toPoints,
                             caption.size.width * toPoints, caption.size.height * toPoints);
    EXPECT_GE(captionPoints.getMinX(), 0.0f) << "the caption at " << rectText(captionPoints);
    // A plate of the button, besides its face, holds the caption and reaches
    // down into the box.
    bool onPlate = false;
    Rect plateHolding;
    for (Node* child : video->root->getChildren()) {
        if (child == video->face.get() || !isShown(child)) continue;
        const Rect plate = drawnBox(child);
        if (plate.size.width <= 0) continue;
        const bool holdsCaption = holds(plate, captionPoints);
        const bool joins = plate.getMinY() <= drawn.getMaxY() && plate.getMinY() >= drawn.getMinY() &&
                           plate.getMinX() >= drawn.getMinX() && plate.getMaxX() <= drawn.getMaxX();
        if (holdsCaption && joins) {
            onPlate = true;
            plateHolding = plate;
        }
    }
    EXPECT_TRUE(onPlate) << "the caption drawn at " << rectText(captionPoints)
                         << " stands on no plate joined to the box drawn at " << rectText(drawn);
    if (!onPlate) return;
    const float above = plateHolding.getMaxY() - captionPoints.getMaxY();
    const float below = captionPoints.getMinY() - drawn.getMaxY();
    EXPECT_GE(above, 3.0f) << "the word touches the plate's top edge";
    EXPECT_GE(below, 3.0f) << "the word touches the box's top edge";
    EXPECT_NEAR(above, below, 2.0f) << "the word stands unevenly in its plate";
}

// With every droid of the area in view back with its zombies, the
// find-instantly button still shows (greyed, at its full price); its caption
// from the text table stands over it and on the screen, so that the price is
// not all the player reads of it.
TEST_P(WorldMapEdges, TheFindInstantlyButtonIsNamedByItsCaption) {
    WorldMap* map = quietMap([] {
        const auto data = GameData::getInstance();
        for (const auto& droid : data->getDroids(100))
            if (droid->radarLevel == 0) droid->landed = true;
        EXPECT_TRUE(data->saveDroids());
    });
    ASSERT_NE(map, nullptr);
    ASSERT_FALSE(map->getSearchProgressBars().empty());
    WorldMapSearchProgress* widget = map->getSearchProgressBars().front().get();
    BuyButton* button = widget->getFindInstantlyButton();
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(isShown(button)) << "a droid searches the first area";
    EXPECT_TRUE(widget->isFindInstantlyDisabled()) << "every droid there is back";
    TextContainer* caption = widget->getFindInstantlyText();
    ASSERT_NE(caption, nullptr);
    ASSERT_TRUE(isShown(caption)) << "the button shows without its caption";
    EXPECT_EQ(caption->getText(), TextManager::getInstance()->getText("TEXT_WORLD_MAP_FIND_ZOMBIES_INSTANTLY"));
    const Rect box = screenBox(button, button->touchRect);
    const Rect words = drawnBox(caption);
    ASSERT_GT(words.size.width, 0);
    EXPECT_GE(words.getMinY(), box.getMaxY())
        << "the caption at " << rectText(words) << " is not over the box at " << rectText(box);
    EXPECT_NEAR(words.getMidX(), box.getMidX(), 2.0f);
    const Size screen = director->getWinSize();
    EXPECT_TRUE(holds(Rect(0, 0, screen.width, screen.height), words)) << "the caption at " << rectText(words);
}

INSTANTIATE_TEST_SUITE_P(Sizes, WorldMapEdges, testing::ValuesIn(kSizes), sizeName);

} // namespace
} // namespace gx::test
