// What a pointer and a heads-up display leave readable and whole, at the
// game's own window size and at a 4:3 window: the first feeding's pointer
// aims at each card without lying on any text of the zombie list, and the
// world map's buttons stand whole on the screen, the watch-video button's
// caption on a plate joined to its box.

#include "KioskPlayer.h"

#include "engine/math/AffineTransform.h"
#include "engine/platform/Screenshot.h"
#include "engine/scene/Director.h"
#include "engine/text/Label.h"
#include "game/data/save/GameDataRecords.h"
#include "game/scenes/popups/ZombieListCards.h"
#include "game/scenes/popups/ZombieListDialog.h"
#include "game/scenes/worldmap/WorldMap.h"
#include "game/scenes/worldmap/WorldMapSearchProgress.h"
#include "game/ui/tutorial/TutorialLayer.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/ui/widgets/ButtonGraphics.h"
#include "game/core/shell/TextContainer.h"

#include <string>
#include <vector>

namespace gx::test {
namespace {

struct WindowSize {
    int width, height;
};

std::string sizeName(const testing::TestParamInfo<WindowSize>& info) {
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}

const WindowSize kSizes[] = {{1136, 640}, {800, 600}};

std::string rectText(const Rect& r) {
    return "(" + std::to_string(int(r.origin.x)) + ", " + std::to_string(int(r.origin.y)) + ", " +
           std::to_string(int(r.size.width)) + " x " + std::to_string(int(r.size.height)) + ")";
}

bool holds(const Rect& outer, const Rect& inner) {
    return inner.getMinX() >= outer.getMinX() && inner.getMaxX() <= outer.getMaxX() &&
           inner.getMinY() >= outer.getMinY() && inner.getMaxY() <= outer.getMaxY();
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
};

class LessonPointer : public EdgesTest {};

// The guided first feeding (five zombies of the machine's kind in the list):
// at each of the three card steps the pointer's tip rests on the card to
// take, and at both ends of its bobbing the arrow's box lies on no shown
// text of the list (the cards' "Lv" lines and stats, the level tabs, the
// captions) and on the screen.
TEST_P(LessonPointer, TheFirstFeedingsPointerLiesOnNoTextOfTheList) {
    setLaunchSize(GetParam().width, GetParam().height);
    KioskScene* kiosk = enterKioskAtLevel(5, [] {
        auto data = GameData::getInstance();
        data->setZombieCollection({});
        data->addZombiesToCollection(101, 5);
    });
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
        ASSERT_NE(layer->getUiArrowHolder(), nullptr);
        Sprite* holder = layer->getUiArrowHolder().get();
        Sprite* arrow = layer->getUiArrow().get();
        ASSERT_TRUE(isShown(arrow));
        const Rect cardBox =
            screenBox(card, Rect(-ZombieListScrollButton::kWidth / 2, -ZombieListScrollButton::kHeight / 2,
                                 ZombieListScrollButton::kWidth, ZombieListScrollButton::kHeight));
        std::vector<std::pair<std::string, Rect>> texts;
        findNode([&](Node* node) {
            auto* label = dynamic_cast<Label*>(node);
            if (!label || label->getString().empty() || !isShown(label)) return false;
            for (Node* up = label; up; up = up->getParent())
                if (up == dialog) {
                    texts.emplace_back(label->getString(), drawnBox(label));
                    break;
                }
            return false;
        });
        ASSERT_GE(texts.size(), 10u) << "the cards' lines";
        const float length = arrow->getContentSize().width * arrow->getScaleX();
        const float width = arrow->getContentSize().height * arrow->getScaleY();
        const float nearest = layer->getUiArrowDistance();
        const AffineTransform toWorld = holder->getNodeToWorldAffineTransform();
        for (float away : {nearest, nearest + 50}) {
            const Vec2 tip = PointApplyAffineTransform(Vec2(-away, 0), toWorld);
            if (away == nearest) {
                EXPECT_TRUE(cardBox.containsPoint(tip)) << "the tip rests on the card to take";
            }
            const Rect body = RectApplyAffineTransform(Rect(-away - length, -width / 2, length, width), toWorld);
            EXPECT_TRUE(holds(Rect(0, 0, screen.width, screen.height), body))
                << "the arrow at " << rectText(body) << ", " << away << " away, leaves the screen";
            for (const auto& [text, box] : texts) {
                // The line's box less the 3 points of leading above its glyphs.
                Rect glyphs = box;
                glyphs.size.height -= 3;
                EXPECT_FALSE(body.intersectsRect(glyphs))
                    << "the arrow at " << rectText(body) << ", " << away << " away, lies on \"" << text << "\" at "
                    << rectText(glyphs);
            }
        }
        tapNode(card);
        runFrames(2);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, LessonPointer, testing::ValuesIn(kSizes), sizeName);

class WorldMapEdges : public EdgesTest {
protected:
    // A player of level 12 (the watch-video offer is made from level 9) on a
    // quiet map, reached by the menu's play.
    WorldMap* quietMap() {
        setLaunchSize(GetParam().width, GetParam().height);
        launchWithSession();
        const auto data = GameData::getInstance();
        data->setPlayerLevel(12);
        for (int i = 0; i <= 5; ++i) data->addDoneFlag("jjdibdsf" + std::to_string(i));
        EXPECT_TRUE(data->saveDoneFlags());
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
};

// Every shown button of the map's HUD (the box buttons at the corners, the
// droid shop, the search widget's buttons, the watch-video button) draws
// its whole picture inside the screen.
TEST_P(WorldMapEdges, EveryShownHudButtonIsWholeOnTheScreen) {
    WorldMap* map = quietMap();
    ASSERT_NE(map, nullptr);
    keepPicture("world_map");
    const Size screen = director->getWinSize();
    const Rect whole(0, 0, screen.width, screen.height);
    int checked = 0;
    for (const auto& button : map->getButtons()) {
        if (!button || !button->graphics || !isShown(button->graphics.get())) continue;
        const Rect box = drawnBox(button->graphics.get());
        if (box.size.width <= 0) continue;
        ++checked;
        EXPECT_TRUE(holds(whole, box)) << "button " << button->buttonId << " drawn at " << rectText(box);
    }
    EXPECT_GE(checked, 6) << "the map's HUD shows its buttons";
}

// The watch-video button of the area in view stands whole on the screen at
// the left, its caption over it on a plate of the button that joins the
// button's box, so that the word reads as the button's own.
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
    for (Node* child : video->root->getChildren()) {
        if (child == video->face.get() || !isShown(child)) continue;
        const Rect plate = drawnBox(child);
        if (plate.size.width <= 0) continue;
        const bool holdsCaption = holds(plate, captionPoints);
        const bool joins = plate.getMinY() <= drawn.getMaxY() && plate.getMinY() >= drawn.getMinY() &&
                           plate.getMinX() >= drawn.getMinX() && plate.getMaxX() <= drawn.getMaxX();
        if (holdsCaption && joins) onPlate = true;
    }
    EXPECT_TRUE(onPlate) << "the caption drawn at " << rectText(captionPoints)
                         << " stands on no plate joined to the box drawn at " << rectText(drawn);
}

INSTANTIATE_TEST_SUITE_P(Sizes, WorldMapEdges, testing::ValuesIn(kSizes), sizeName);

} // namespace
} // namespace gx::test
