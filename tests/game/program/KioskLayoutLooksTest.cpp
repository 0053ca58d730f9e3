// How the kiosk's controls are laid out on the screen, at the wide and the
// narrow window: the page bar at the right edge is a rail of its own that
// the customers pass behind, while none waits half under it; a lesson's
// speech bubble leaves the mission board it talks about in view; the keeper
// behind the counter shows his head and shoulders over it and nothing of him
// under it; the droid search's bar on the catch button
// stands between its icon and its caption, and the rank button names its
// rank, so that its numbered badge does not read as a second player level
// beside the mission board's "等级" star; the mission board itself lies
// whole on the screen, clear of every heads-up button.

#include "CatchButtonLooks.h"
#include "KioskPlayer.h"
#include "ScreenContrast.h"

#include "engine/platform/Screenshot.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Label.h"
#include "game/core/shell/TextContainer.h"
#include "game/level/hud/LevelUpMissionItem.h"
#include "game/level/hud/LevelUpMissions.h"
#include "game/scenes/kiosk/KioskGraphics.h"
#include "game/scenes/kiosk/KioskScrollBar.h"
#include "game/scenes/kiosk/KioskVehicle.h"
#include "game/ui/tutorial/TutorialLayer.h"
#include "game/ui/widgets/ButtonGraphics.h"
#include "game/ui/widgets/RankProgressBar.h"
#include "game/ui/widgets/ScalableBgSprite.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <memory>
#include <tuple>
#include <utility>
#include <string>
#include <vector>

namespace gx::test {
namespace {

struct WindowSize {
    int width, height;
};

std::string windowName(const ::testing::TestParamInfo<WindowSize>& info) {
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}

class KioskLayoutLooks : public KioskPlayer, public ::testing::WithParamInterface<WindowSize> {
protected:
    KioskScene* enterAtLevel40() {
        setLaunchSize(GetParam().width, GetParam().height);
        return enterKioskAtLevel(40);
    }
    // The frame as it is now, left in the build's "kiosk-layout" folder for a
    // person to look at.
    void picture(const std::string& name) {
        int width = 0, height = 0;
        const std::vector<unsigned char> rgba = readFrame(&width, &height);
        const std::string path = buildPictureFolder("kiosk-layout") + name + "_" + std::to_string(GetParam().width) +
                                 "x" + std::to_string(GetParam().height) + ".png";
        EXPECT_TRUE(writeScreenshotPNG(path, width, height, rgba)) << path;
    }
    static bool inside(const Rect& inner, const Rect& outer) {
        return outer.containsPoint(inner.origin) && outer.containsPoint(Vec2(inner.getMaxX(), inner.getMaxY()));
    }
    static bool apart(const Rect& a, const Rect& b) {
        return a.getMaxX() <= b.getMinX() || b.getMaxX() <= a.getMinX() || a.getMaxY() <= b.getMinY() ||
               b.getMaxY() <= a.getMinY();
    }
    static std::string describe(const Rect& r) { return describeBox(r); }
};

// The page bar stands over the road the customers drive along. Its rail is
// opaque, so a customer passes behind it instead of showing through it cut
// into a strip, and the handle stays on the rail from the first page to the
// last. Measured by drawing the frame again without the world: inside the
// rail nothing changes.
TEST_P(KioskLayoutLooks, ThePageBarIsARailTheCustomersPassBehind) {
    KioskScene* kiosk = enterAtLevel40();
    ASSERT_NE(kiosk, nullptr);
    KioskScrollBar* bar = kiosk->getScrollBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->getTrack(), nullptr);
    ASSERT_GE(bar->getDots().size(), 2u);
    picture("page_bar");
    EXPECT_EQ(whyNotSeen(bar->getTrack()), "");
    const Rect rail = inkBox(bar->getTrack());
    ASSERT_GT(rail.size.height, 0);
    // The handle at the first page, then at the last.
    for (float ratio : {0.0f, 1.0f}) {
        SCOPED_TRACE(ratio == 0 ? "the first page" : "the last page");
        bar->setScrollRatio(ratio);
        Director::getInstance()->redrawScene();
        const Rect handle = inkBox(bar->getHandle());
        ASSERT_GT(handle.size.width, 0);
        EXPECT_TRUE(inside(handle, rail))
            << "handle " << describe(handle) << " over the rail's edge " << describe(rail);
    }
    bar->setScrollRatio(0);
    Director::getInstance()->redrawScene();
    int width = 0, height = 0;
    const std::vector<unsigned char> with = readFrame(&width, &height);
    const std::vector<unsigned char> without = frameWithout(view(), {kiosk->getContentNode()});
    ASSERT_EQ(with.size(), without.size());
    // The rail's inside, clear of its rounded ends.
    const Rect inner(rail.getMinX() + 4, rail.getMinY() + 16, rail.size.width - 8, rail.size.height - 32);
    long pixels = 0, showThrough = 0;
    for (int y = std::max(0, static_cast<int>(inner.getMinY()));
         y < std::min(height, static_cast<int>(inner.getMaxY())); ++y)
        for (int x = std::max(0, static_cast<int>(inner.getMinX()));
             x < std::min(width, static_cast<int>(inner.getMaxX())); ++x, ++pixels) {
            const size_t at = (static_cast<size_t>(y) * width + x) * 4;
            int difference = 0;
            for (int c = 0; c < 3; ++c) difference = std::max(difference, std::abs(with[at + c] - without[at + c]));
            if (difference > 8) ++showThrough;
        }
    ASSERT_GT(pixels, 1000);
    EXPECT_EQ(showThrough, 0) << "of " << pixels << " pixels of the rail, the world shows through";
}

// The page bar reads as a finished control, not a placeholder: its rail has
// a frame lighter than the well the dots lie in; every page dot is a socket,
// a rim lighter than the well round a darker hollow, alike the others; and the dot of the current page, under the
// handle, stands out lit from the rest, following the handle from the first page to the last.
TEST_P(KioskLayoutLooks, ThePageBarsDotsAreSolidAndTheCurrentPageIsLit) {
    KioskScene* kiosk = enterAtLevel40();
    ASSERT_NE(kiosk, nullptr);
    KioskScrollBar* bar = kiosk->getScrollBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->getTrack(), nullptr);
    const auto& dots = bar->getDots();
    ASSERT_GE(dots.size(), 3u);
    // The screen boxes of the dots and the rail, found once with the handle
    // parked on the first page.
    bar->setScrollRatio(0);
    Director::getInstance()->redrawScene();
    std::vector<Rect> boxes;
    for (const auto& dot : dots) {
        boxes.push_back(inkBox(dot.get()));
        ASSERT_GT(boxes.back().size.width, 0) << "a page dot does not show";
    }
    const Rect rail = inkBox(bar->getTrack());
    ASSERT_GT(rail.size.width, 0);
    // The average colour of a few pixels round a point of the frame.
    auto colourAt = [](const std::vector<unsigned char>& frame, int width, float cx, float cy) {
        std::array<double, 3> sum{0, 0, 0};
        int n = 0;
        for (int y = static_cast<int>(cy) - 1; y <= static_cast<int>(cy) + 1; ++y)
            for (int x = static_cast<int>(cx) - 1; x <= static_cast<int>(cx) + 1; ++x, ++n)
                for (int c = 0; c < 3; ++c) sum[c] += frame[(static_cast<size_t>(y) * width + x) * 4 + c];
        for (double& v : sum) v /= n;
        return sum;
    };
    auto light = [](const std::array<double, 3>& c) { return 0.3 * c[0] + 0.59 * c[1] + 0.11 * c[2]; };
    auto distance = [](const std::array<double, 3>& a, const std::array<double, 3>& b) {
        return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
    };
    for (size_t current : {size_t{0}, dots.size() - 1}) {
        SCOPED_TRACE(current == 0 ? "the handle on the first page" : "the handle on the last page");
        bar->setScrollRatio(current == 0 ? 0.0f : 1.0f);
        Director::getInstance()->redrawScene();
        picture(current == 0 ? "page_bar_first" : "page_bar_last");
        int width = 0, height = 0;
        const std::vector<unsigned char> frame = readFrame(&width, &height);
        ASSERT_GT(width, 0);
        // The well: on the rail's middle line, halfway between two dots away
        // from the handle; the frame: just inside the rail's left edge there.
        const size_t a = current == 0 ? dots.size() - 2 : 0;
        const float wellY = (boxes[a].getMidY() + boxes[a + 1].getMidY()) / 2;
        const std::array<double, 3> well = colourAt(frame, width, rail.getMidX(), wellY);
        const std::array<double, 3> frameEdge = colourAt(frame, width, rail.getMinX() + 3, wellY);
        EXPECT_GT(light(frameEdge), light(well) + 40) << "the rail has no frame round its well";
        std::array<double, 3> dim{0, 0, 0};
        bool first = true;
        for (size_t i = 0; i < dots.size(); ++i) {
            if (i == current) continue;
            // a socket: its rim (either side of its middle) lighter than the
            // well, round a hollow darker than that rim
            const std::array<double, 3> c = colourAt(frame, width, boxes[i].getMidX(), boxes[i].getMidY());
            const float side = boxes[i].size.width * 0.35f;
            const double rim = (light(colourAt(frame, width, boxes[i].getMidX() - side, boxes[i].getMidY())) +
                                light(colourAt(frame, width, boxes[i].getMidX() + side, boxes[i].getMidY()))) /
                               2;
            EXPECT_GT(rim, light(well) + 15) << "page dot " << i << " has no rim lighter than the rail";
            EXPECT_GT(rim, light(c) + 15) << "page dot " << i << " has no hollow inside its rim";
            if (first) dim = c;
            first = false;
            EXPECT_LT(distance(c, dim), 24) << "page dot " << i << " differs from the other dim dots";
        }
        const std::array<double, 3> lit = colourAt(frame, width, boxes[current].getMidX(), boxes[current].getMidY());
        EXPECT_GT(distance(lit, dim), 120) << "the current page's dot does not stand out";
        EXPECT_GT(light(lit), light(dim) + 40) << "the current page's dot is not the lit one";
    }
}

// The customers drive in behind the rail, but where one stops and waits its
// vehicle is wholly beside the rail or wholly past the screen's edge, never
// cut in half by it: in the queue at the start, and once the queue has
// moved up after a sale.
TEST_P(KioskLayoutLooks, NoWaitingCustomerStandsHalfUnderThePageBar) {
    KioskScene* kiosk = enterAtLevel40();
    ASSERT_NE(kiosk, nullptr);
    KioskScrollBar* bar = kiosk->getScrollBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->getTrack(), nullptr);
    ASSERT_EQ(kiosk->getVehicles().size(), static_cast<size_t>(KioskScene::kQueueLength));
    const float screenWidth = Director::getInstance()->getVisibleSize().width;
    // Whether the vehicle is on its way somewhere (a move runs on it).
    auto driving = [](const KioskVehicle* vehicle) {
        return vehicle->getActionManager()->getNumberOfRunningActionsInTarget(vehicle) > 0;
    };
    // The waiting customers cut by the rail; "" when none is.
    auto underTheRail = [&] {
        const Rect rail = drawnBox(bar->getTrack());
        std::string found;
        for (const auto& vehicle : kiosk->getVehicles()) {
            if (driving(vehicle.get())) continue; // still driving up
            const Rect body = drawnBox(vehicle.get());
            if (body.getMinX() >= screenWidth) continue;
            if (!apart(body, rail))
                found += "a customer waiting at " + describe(body) + " under the rail " + describe(rail) + "; ";
        }
        return found;
    };
    ASSERT_TRUE(runUntil(
        [&] {
            for (const auto& vehicle : kiosk->getVehicles())
                if (driving(vehicle.get())) return false;
            return true;
        },
        10));
    picture("queue");
    EXPECT_EQ(underTheRail(), "") << "the queue at the start";
    // The wide window has room for one waiting customer between the counter's
    // and the rail; at the narrow one the queue waits past the edge.
    int onScreen = 0;
    for (const auto& vehicle : kiosk->getVehicles())
        if (drawnBox(vehicle.get()).getMinX() < screenWidth) ++onScreen;
    if (GetParam().width >= 1136) {
        EXPECT_GE(onScreen, 1) << "no customer waits in view";
    }

    // Machine 1 makes a product; the first customer buys it and the others
    // move up one place.
    ZombieMachine* machine = kiosk->machineWithId(1);
    ASSERT_NE(machine, nullptr);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(machine->addZombie(101));
    auto data = GameData::getInstance();
    const int cash = data->getCash();
    ASSERT_TRUE(gameSecondsUntil([&] { return data->getCash() > cash; }, 30)) << "no sale";
    ASSERT_TRUE(gameSecondsUntil(
        [&] {
            for (const auto& vehicle : kiosk->getVehicles())
                if (driving(vehicle.get())) return false;
            return true;
        },
        5));
    EXPECT_EQ(kiosk->getVehicles().size(), static_cast<size_t>(KioskScene::kQueueLength));
    EXPECT_EQ(underTheRail(), "") << "the queue moved up";
}

// The keeper stands on the booth's floor behind the counter: whether he
// stands still, sways or stretches up cheering at a sale, nothing of him
// shows below the counter's foot, over the stone step the booth stands on.
TEST_P(KioskLayoutLooks, NothingOfTheKeeperShowsUnderTheCounter) {
    KioskScene* kiosk = enterAtLevel40();
    ASSERT_NE(kiosk, nullptr);
    KioskGraphics* stand = kiosk->getKioskGraphics();
    ASSERT_NE(stand, nullptr);
    ASSERT_NE(stand->getMascotHolder(), nullptr);
    ASSERT_NE(stand->getFrontPiece(), nullptr);
    const Rect counter = inkBox(stand->getFrontPiece());
    ASSERT_GT(counter.size.height, 0);
    // How far below the counter's foot the keeper shows (pixels, y down);
    // 0 when he does not.
    auto belowTheCounter = [&] {
        const Rect keeper = inkBox(stand->getMascotHolder());
        if (keeper.size.height <= 0) return 0.0f;
        return std::max(0.0f, keeper.getMaxY() - counter.getMaxY());
    };
    picture("keeper");
    EXPECT_EQ(belowTheCounter(), 0) << "standing";
    // The cheer stretches him up from his middle; at its tallest (0.25 s).
    stand->pullCashRegisterHandle();
    runSeconds(0.25);
    picture("keeper_cheering");
    EXPECT_EQ(belowTheCounter(), 0) << "cheering";
}

// The keeper stands behind his register, in the booth's window over the
// counter: the counter's front and the sign hang round him, not over him, so
// his head and shoulders show. Of his picture's height on the screen at least
// a quarter shows, and what shows starts at his head, near his picture's top.
TEST_P(KioskLayoutLooks, TheKeepersHeadAndShouldersShowOverTheCounter) {
    KioskScene* kiosk = enterAtLevel40();
    ASSERT_NE(kiosk, nullptr);
    KioskGraphics* stand = kiosk->getKioskGraphics();
    ASSERT_NE(stand, nullptr);
    Sprite* keeper = stand->getMascotHolder();
    ASSERT_NE(keeper, nullptr);
    runFrames(1);
    // His picture's box on the screen, and the part of it that shows (the
    // frame's pixels, rows growing downwards).
    Rect whole;
    for (Node* image : keeper->getChildren())
        if (image->isVisible()) whole = viewRect(drawnBox(image));
    ASSERT_GT(whole.size.height, 0);
    const Rect seen = inkBox(keeper);
    picture("keeper_in_the_window");
    EXPECT_GE(seen.size.height, whole.size.height / 4)
        << "of the keeper's " << describe(whole) << " only " << describe(seen) << " shows";
    EXPECT_LE(seen.getMinY(), whole.getMinY() + whole.size.height * 0.3f)
        << "the keeper's head is hidden: what shows of him, " << describe(seen) << ", starts low in "
        << describe(whole);
}

// The kiosk's lessons whose speaker talks over the mission board.
struct LessonCase {
    const char* name;
    int playerLevel;
    int lastLessonDone;
    KioskScene::Lesson lesson;
};

class KioskLessonBubbles : public KioskPlayer,
                           public ::testing::WithParamInterface<std::tuple<WindowSize, LessonCase>> {
protected:
    static bool apart(const Rect& a, const Rect& b) {
        return a.getMaxX() <= b.getMinX() || b.getMaxX() <= a.getMinX() || a.getMaxY() <= b.getMinY() ||
               b.getMaxY() <= a.getMinY();
    }
};

std::string lessonWindowName(const ::testing::TestParamInfo<std::tuple<WindowSize, LessonCase>>& info) {
    const WindowSize size = std::get<0>(info.param);
    return std::string(std::get<1>(info.param).name) + "_" + std::to_string(size.width) + "x" +
           std::to_string(size.height);
}

// What a lesson's speaker says stands in a bubble that leaves in view the
// mission board the kiosk's lessons talk about (the first products to make,
// the jetpack to buy, the first free catch): at every step, the bubble
// covers no part of the board while the board shows, and stays on the
// screen.
TEST_P(KioskLessonBubbles, ALessonsBubbleLeavesTheMissionBoardInView) {
    const WindowSize size = std::get<0>(GetParam());
    const LessonCase& lesson = std::get<1>(GetParam());
    setLaunchSize(size.width, size.height);
    launchWithSession();
    ASSERT_FALSE(HasFatalFailure());
    GameData::getInstance()->setPlayerLevel(lesson.playerLevel);
    ASSERT_TRUE(markLessonsDone(lesson.lastLessonDone));
    KioskScene* kiosk = playIntoKioskLesson(lesson.lesson);
    ASSERT_NE(kiosk, nullptr);
    TutorialLayer* layer = kiosk->getTutorialLayer();
    ASSERT_NE(layer, nullptr);
    ASSERT_TRUE(runUntil([&] { return layer->isConversationRunning(); }, 5));
    const Size visible = Director::getInstance()->getVisibleSize();
    const Rect screen(0, 0, visible.width, visible.height);
    auto inside = [](const Rect& inner, const Rect& outer) {
        return outer.containsPoint(inner.origin) && outer.containsPoint(Vec2(inner.getMaxX(), inner.getMaxY()));
    };
    auto apart = [](const Rect& a, const Rect& b) {
        return a.getMaxX() <= b.getMinX() || b.getMaxX() <= a.getMinX() || a.getMaxY() <= b.getMinY() ||
               b.getMaxY() <= a.getMinY();
    };
    int checked = 0;
    for (int step = 0; step < 20 && layer->isConversationRunning(); ++step) {
        ASSERT_TRUE(runUntil([&] { return layer->isWaitingForTap() || !layer->isConversationRunning(); }, 10));
        if (!layer->isConversationRunning()) break;
        TutorialBubble* bubble = layer->isBubbleOnLeft() ? layer->getLeftBubble().get() : layer->getRightBubble().get();
        if (bubble && isShown(bubble)) {
            const Rect said = drawnBox(bubble);
            EXPECT_TRUE(inside(said, screen)) << "step " << step << ": the bubble " << describeBox(said);
            for (LevelUpMissions* board : {kiosk->getMissionBoard(), kiosk->getHudMissionBoard()}) {
                if (!board || !isShown(board)) continue;
                const Rect box = drawnBox(board);
                const float minX = std::max(box.getMinX(), 0.0f), maxX = std::min(box.getMaxX(), screen.getMaxX());
                const float minY = std::max(box.getMinY(), 0.0f), maxY = std::min(box.getMaxY(), screen.getMaxY());
                if (maxX <= minX || maxY <= minY) continue;
                const Rect shown(minX, minY, maxX - minX, maxY - minY);
                if (++checked == 1) {
                    int width = 0, height = 0;
                    const std::vector<unsigned char> rgba = readFrame(&width, &height);
                    EXPECT_TRUE(writeScreenshotPNG(buildPictureFolder("kiosk-layout") + "lesson_bubble_" +
                                                       lessonWindowName({GetParam(), 0}) + ".png",
                                                   width, height, rgba));
                }
                EXPECT_TRUE(apart(said, shown)) << "step " << step << ": the bubble " << describeBox(said)
                                                << " over the mission board " << describeBox(shown);
            }
        }
        tap(Vec2(284, 160));
        runFrames(2);
    }
    EXPECT_GT(checked, 0) << "no step showed its bubble beside the board";
}

class KioskTalkCast : public KioskLessonBubbles {};

// The guide and his partner stand at the screen's sides while a lesson
// talks: a mission board (the one beside the stand, the heads-up one, with
// its level star) is either wholly clear of a portrait or out of sight, at
// every step of every lesson's talk, never peeking out around a head.
TEST_P(KioskTalkCast, NoMissionBoardShowsAroundATalksPortrait) {
    const WindowSize size = std::get<0>(GetParam());
    const LessonCase& lesson = std::get<1>(GetParam());
    setLaunchSize(size.width, size.height);
    launchWithSession();
    ASSERT_FALSE(HasFatalFailure());
    GameData::getInstance()->setPlayerLevel(lesson.playerLevel);
    ASSERT_TRUE(markLessonsDone(lesson.lastLessonDone));
    if (lesson.lesson == KioskScene::Lesson::AfterFirstFreeCatching)
        GameData::getInstance()->addZombiesToCollection(101, 1);
    KioskScene* kiosk = playIntoKioskLesson(lesson.lesson);
    ASSERT_NE(kiosk, nullptr);
    TutorialLayer* layer = kiosk->getTutorialLayer();
    ASSERT_NE(layer, nullptr);
    ASSERT_TRUE(runGameUntil([&] { return layer->isConversationRunning(); }, 5));
    int steps = 0, portraits = 0;
    bool pictured = false;
    for (int step = 0; step < 30; ++step) {
        ASSERT_TRUE(runUntil([&] { return layer->isWaitingForTap() || !layer->isConversationRunning(); }, 10));
        if (!layer->isConversationRunning() && !runGameUntil([&] { return layer->isConversationRunning(); }, 5)) break;
        if (!layer->isWaitingForTap()) continue;
        ++steps;
        for (Sprite* portrait : {layer->getLeftPortrait().get(), layer->getRightPortrait().get()}) {
            if (!portrait || !isShown(portrait)) continue;
            ++portraits;
            const Rect figure = drawnBox(portrait);
            if (!pictured) {
                int width = 0, height = 0;
                const std::vector<unsigned char> rgba = readFrame(&width, &height);
                EXPECT_TRUE(writeScreenshotPNG(buildPictureFolder("kiosk-layout") + "talk_cast_" +
                                                   lessonWindowName({GetParam(), 0}) + ".png",
                                               width, height, rgba));
                pictured = true;
            }
            for (LevelUpMissions* board : {kiosk->getMissionBoard(), kiosk->getHudMissionBoard()}) {
                if (!board || !isShown(board)) continue;
                const Rect box = drawnBox(board);
                EXPECT_TRUE(apart(figure, box))
                    << "step " << steps << " of talk " << layer->getConversationId() << ": a mission board "
                    << describeBox(box) << " shows around the portrait " << describeBox(figure);
            }
        }
        tap(Vec2(284, 160));
        runFrames(2);
    }
    EXPECT_GT(steps, 0) << "the lesson's talk asked for no tap";
    EXPECT_GT(portraits, 0) << "the lesson's talk showed no portrait";
}

// While the droids search, the catch button shows its icon, the search's
// bar with the time under it, and its caption at the foot: each apart from
// the others and inside the button's box, not the bar drawn across the icon.
TEST_P(KioskLayoutLooks, TheDroidSearchBarStandsBetweenTheCatchIconAndItsCaption) {
    KioskScene* kiosk = enterAtLevel40();
    ASSERT_NE(kiosk, nullptr);
    ButtonData* catchButton = kiosk->buttonWithId(KioskScene::kCatchButtonId);
    ASSERT_NE(catchButton, nullptr);
    auto* graphics = dynamic_cast<ButtonGraphics*>(catchButton->getGraphics().get());
    Node* holder = kiosk->getDroidProgressHolder();
    ASSERT_NE(holder, nullptr);
    ASSERT_EQ(whyNotSeen(holder), "") << "the search shows its progress";
    picture("catch_button");
    expectSearchBarBetweenIconAndCaption([this](Node* node) { return inkBox(node); }, graphics, holder,
                                         kiosk->getDroidTimeText());
}

// The rank button's badge carries a number on a star, as the mission board's
// player level does beside it. The button names the rank under its badge
// ("新手", the first rank's title), apart from the badge and inside the
// button, so that "1" reads as the rank and "等级 40" as the level.
TEST_P(KioskLayoutLooks, TheRankButtonNamesItsRankUnderItsBadge) {
    KioskScene* kiosk = enterAtLevel40();
    ASSERT_NE(kiosk, nullptr);
    RankProgressButton* rank = kiosk->getRankButton();
    ASSERT_NE(rank, nullptr);
    ASSERT_EQ(whyNotSeen(rank->getBadgeHolder()), "");
    picture("rank_button");
    TextContainer* title = nullptr;
    std::function<void(Node*)> find = [&](Node* node) {
        if (auto* text = dynamic_cast<TextContainer*>(node); text && text->getText() == "新手") title = text;
        for (Node* child : node->getChildren()) find(child);
    };
    find(rank);
    ASSERT_NE(title, nullptr) << "the rank button does not name its rank";
    EXPECT_EQ(whyNotSeen(title), "");
    const Rect titleBox = inkBox(title);
    const Rect badge = inkBox(rank->getBadgeHolder());
    const Rect button = inkBox(rank->getButtonGraphics().get());
    ASSERT_GT(titleBox.size.height, 0);
    EXPECT_GE(titleBox.size.height, 10) << "the rank's title is too small to read";
    EXPECT_TRUE(apart(titleBox, badge)) << "title " << describe(titleBox) << " on the badge " << describe(badge);
    EXPECT_GT(titleBox.getMidY(), badge.getMidY()) << "the title stands under the badge";
    EXPECT_TRUE(inside(titleBox, button))
        << "title " << describe(titleBox) << " out of the button " << describe(button);
    EXPECT_TRUE(inside(badge, button)) << "badge " << describe(badge) << " out of the button " << describe(button);
    int width = 0, height = 0;
    const std::vector<unsigned char> with = readFrame(&width, &height);
    const std::vector<unsigned char> without = frameWithout(view(), {title});
    EXPECT_GE(inkContrast(with, without, width, titleBox).ratio, 3.0);
}

// The mission board stands whole on the screen at every window: its level
// star ("等级" 40), its "任务" ribbon and each of its rows lie inside the
// screen and clear of every heads-up button shown (the rank button and the
// top row of buttons above it, the bottom row from the shop to the catch
// button, the currency's add button, the page bar), so that no button hides
// part of it and no part of it is cut off by the screen's edge.
TEST_P(KioskLayoutLooks, TheMissionBoardLiesWholeOnTheScreenClearOfTheButtons) {
    KioskScene* kiosk = enterAtLevel40();
    ASSERT_NE(kiosk, nullptr);
    LevelUpMissions* board = kiosk->getMissionBoard();
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(isShown(board));
    ASSERT_NE(board->getLevelBadge(), nullptr);
    ASSERT_NE(board->getHeader(), nullptr);
    ASSERT_FALSE(board->getRows().empty());
    picture("mission_board");
    std::vector<std::pair<std::string, Rect>> parts = {{"the level star", drawnBox(board->getLevelBadge())},
                                                       {"the ribbon", drawnBox(board->getHeader())}};
    for (size_t i = 0; i < board->getRows().size(); ++i)
        parts.emplace_back("row " + std::to_string(i + 1), drawnBox(board->getRows()[i].get()));

    // The heads-up buttons shown, each as the box of what it shows on the
    // screen (a faint shine's transparent corners are no part of it); the
    // kiosk's level-up button belongs to the stand, not to the heads-up rows,
    // and is hidden here.
    const Size visible = Director::getInstance()->getVisibleSize();
    int width = 0, height = 0;
    readFrame(&width, &height);
    ASSERT_GT(width, 0);
    auto shownBox = [&](Node* node) {
        const Rect ink = inkBox(node); // pixels, y down
        const float sx = visible.width / width, sy = visible.height / height;
        return Rect(ink.getMinX() * sx, visible.height - ink.getMaxY() * sy, ink.size.width * sx, ink.size.height * sy);
    };
    std::vector<std::pair<std::string, Rect>> buttons;
    for (const auto& button : kiosk->getButtons()) {
        if (button->subId != 0 || button->buttonId == KioskScene::kLevelUpButtonId) continue;
        Node* graphics = button->getGraphics().get();
        if (!graphics || !isShown(graphics)) continue;
        const Rect box = shownBox(graphics);
        if (box.size.width > 0) buttons.emplace_back("button " + std::to_string(button->buttonId), box);
    }
    RankProgressButton* rank = kiosk->getRankButton();
    ASSERT_NE(rank, nullptr);
    ASSERT_TRUE(isShown(rank)) << "the rank button shows from the leaderboard level on";
    buttons.emplace_back("the rank button", shownBox(rank));
    for (int id : {KioskScene::kActivitiesButtonId, KioskScene::kShopButtonId, KioskScene::kHomelandButtonId,
                   KioskScene::kBlackMarketButtonId, KioskScene::kCatchButtonId}) {
        ButtonData* button = kiosk->buttonWithId(id);
        ASSERT_NE(button, nullptr) << id;
        EXPECT_TRUE(isShown(button->getGraphics().get())) << "button " << id << " at level 40";
    }

    const Rect screen(0, 0, visible.width, visible.height);
    for (const auto& [part, box] : parts) {
        SCOPED_TRACE(part);
        ASSERT_GT(box.size.width, 0);
        EXPECT_TRUE(inside(box, screen)) << describe(box) << " out of the screen " << describe(screen);
        for (const auto& [name, buttonBox] : buttons)
            EXPECT_TRUE(apart(box, buttonBox)) << describe(box) << " under " << name << " " << describe(buttonBox);
    }
}

// The board's "任务" stands on its ribbon: its letters lie within the
// ribbon's height with room above and below, not risen out over the
// ribbon's top edge.
TEST_P(KioskLayoutLooks, TheMissionBoardsTitleStandsOnItsRibbon) {
    KioskScene* kiosk = enterAtLevel40();
    ASSERT_NE(kiosk, nullptr);
    LevelUpMissions* board = kiosk->getMissionBoard();
    ASSERT_NE(board, nullptr);
    Sprite* header = board->getHeader();
    ASSERT_NE(header, nullptr);
    Node* ribbon = nullptr;
    TextContainer* title = nullptr;
    for (Node* child : header->getChildren()) {
        if (auto* text = dynamic_cast<TextContainer*>(child))
            title = text;
        else if (dynamic_cast<Sprite*>(child))
            ribbon = child;
    }
    ASSERT_NE(ribbon, nullptr);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getText(), "任务");
    const Rect letters = inkBox(title);
    const Rect banner = inkBox(ribbon);
    ASSERT_GT(letters.size.height, 0);
    ASSERT_GT(banner.size.height, 0);
    // y grows downward: the letters start under the ribbon's top and end
    // over its foot.
    EXPECT_GE(letters.getMinY(), banner.getMinY() + 2)
        << "title " << describe(letters) << " rises over the ribbon " << describe(banner);
    EXPECT_LE(letters.getMaxY(), banner.getMaxY() - 2)
        << "title " << describe(letters) << " hangs under the ribbon " << describe(banner);
}

// The board's three mission cards stand 72 points apart, each with its
// title over its icon and bar: every card is drawn whole, meeting the next
// without reaching over its border, and holds its own title and icon, the
// title's letters clear of the card's top edge. Each card is measured with
// the other rows hidden, so a card's edge that another covers still counts.
TEST_P(KioskLayoutLooks, TheMissionCardsMeetEdgeToEdgeAndHoldTheirTitles) {
    KioskScene* kiosk = enterAtLevel40();
    ASSERT_NE(kiosk, nullptr);
    LevelUpMissions* board = kiosk->getMissionBoard();
    ASSERT_NE(board, nullptr);
    const auto& rows = board->getRows();
    ASSERT_EQ(rows.size(), 3u) << "level 40 asks three missions";
    int width = 0, height = 0;
    readFrame(&width, &height);
    ASSERT_GT(width, 0);
    const float pixelsPerPoint = width / Director::getInstance()->getVisibleSize().width;
    struct Card {
        Rect card, title, icon;
    };
    std::vector<Card> cards;
    for (size_t i = 0; i < rows.size(); ++i) {
        for (size_t j = 0; j < rows.size(); ++j) rows[j]->setVisible(j == i);
        director->redrawScene();
        cards.push_back(
            {inkBox(rows[i]->getBackground()), inkBox(rows[i]->getTitleText()), inkBox(rows[i]->getIcon())});
    }
    for (const auto& row : rows) row->setVisible(true);
    director->redrawScene();

    for (size_t i = 0; i < cards.size(); ++i) {
        SCOPED_TRACE("card " + std::to_string(i + 1));
        const Card& c = cards[i];
        ASSERT_GT(c.card.size.height, 0);
        ASSERT_GT(c.title.size.height, 0) << "each card is titled";
        ASSERT_GT(c.icon.size.height, 0);
        // y grows downward
        // the board may stand scaled down: a point of the card is its
        // drawn height over the 72 points the rows stand apart, at most
        const float cardPoint = std::min(c.card.size.height / 72, pixelsPerPoint);
        EXPECT_GT(c.title.getMinY(), c.card.getMinY() + cardPoint)
            << "title " << describe(c.title) << " squeezed into the top of " << describe(c.card);
        EXPECT_TRUE(
            inside(c.icon, Rect(c.card.origin.x, c.card.origin.y - 1, c.card.size.width, c.card.size.height + 2)))
            << "icon " << describe(c.icon) << " out of " << describe(c.card);
        if (i + 1 == cards.size()) continue;
        const Rect& next = cards[i + 1].card;
        EXPECT_LE(c.card.getMaxY(), next.getMinY() + 1)
            << describe(c.card) << " reaches over the next card's border " << describe(next);
        EXPECT_LE(next.getMinY() - c.card.getMaxY(), 3 * pixelsPerPoint)
            << "a gap between " << describe(c.card) << " and " << describe(next);
    }
}

// The level star ("等级" 40) reads whole beside the "任务" ribbon: the
// player's level lies on the star's gold (the frame under the digits,
// drawn without them, changes wherever the star is hidden too), and the
// ribbon begins where the star ends instead of running under its middle.
TEST_P(KioskLayoutLooks, TheLevelNumberSitsOnItsWholeStarBesideTheRibbon) {
    KioskScene* kiosk = enterAtLevel40();
    ASSERT_NE(kiosk, nullptr);
    LevelUpMissions* board = kiosk->getMissionBoard();
    ASSERT_NE(board, nullptr);
    Sprite* star = board->getLevelBadge();
    Label* number = board->getLevelLabel();
    Sprite* header = board->getHeader();
    ASSERT_NE(star, nullptr);
    ASSERT_NE(number, nullptr);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(number->getString(), "40");
    const Rect digits = inkBox(number);
    ASSERT_GT(digits.size.width, 0);

    number->setVisible(false);
    director->redrawScene();
    int width = 0, height = 0;
    std::vector<unsigned char> withStar;
    ASSERT_TRUE(view()->readPixels(withStar));
    width = static_cast<int>(view()->getFrameSize().width);
    height = static_cast<int>(view()->getFrameSize().height);
    star->setVisible(false);
    director->redrawScene();
    std::vector<unsigned char> withoutStar;
    ASSERT_TRUE(view()->readPixels(withoutStar));
    header->setVisible(false);
    star->setVisible(true);
    director->redrawScene();
    const Rect starAlone = inkBox(star);
    star->setVisible(false);
    header->setVisible(true);
    director->redrawScene();
    const Rect ribbonAlone = inkBox(header);
    star->setVisible(true);
    number->setVisible(true);
    director->redrawScene();

    int onStar = 0, all = 0;
    for (int y = static_cast<int>(digits.getMinY()); y < static_cast<int>(digits.getMaxY()); ++y)
        for (int x = static_cast<int>(digits.getMinX()); x < static_cast<int>(digits.getMaxX()); ++x) {
            if (x < 0 || y < 0 || x >= width || y >= height) continue;
            const size_t at = (static_cast<size_t>(y) * width + x) * 4;
            bool changed = false;
            for (int k = 0; k < 3; ++k) changed |= std::abs(withStar[at + k] - withoutStar[at + k]) > 8;
            onStar += changed;
            ++all;
        }
    ASSERT_GT(all, 0);
    EXPECT_GE(onStar, all * 97 / 100) << "of the digits' box " << describe(digits) << " only " << onStar << " of "
                                      << all << " pixels lie on the star " << describe(starAlone);

    ASSERT_GT(starAlone.size.width, 0);
    ASSERT_GT(ribbonAlone.size.width, 0);
    const float pixelsPerPoint = width / Director::getInstance()->getVisibleSize().width;
    EXPECT_GE(ribbonAlone.getMinX(), starAlone.getMaxX() - 4 * pixelsPerPoint)
        << "the ribbon " << describe(ribbonAlone) << " runs under the star " << describe(starAlone);
}

// Before the leaderboard level (no rank button above it) the mission board
// keeps its height beside the stand: on a narrow window too it stays left of
// the stand, its rows never reaching over the stand's left edge, with one
// mission row or several.
class KioskBoardBesideStand : public KioskPlayer, public ::testing::WithParamInterface<std::tuple<WindowSize, int>> {};

TEST_P(KioskBoardBesideStand, TheMissionBoardEndsLeftOfTheStand) {
    const auto [window, level] = GetParam();
    setLaunchSize(window.width, window.height);
    KioskScene* kiosk = enterKioskAtLevel(level);
    ASSERT_NE(kiosk, nullptr);
    runSeconds(1);
    LevelUpMissions* board = kiosk->getMissionBoard();
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(isShown(board));
    ASSERT_FALSE(board->getRows().empty());
    ASSERT_NE(kiosk->getKioskGraphics(), nullptr);
    const Rect stand = drawnBox(kiosk->getKioskGraphics());
    ASSERT_GT(stand.size.width, 0);
    for (size_t i = 0; i < board->getRows().size(); ++i) {
        const Rect row = drawnBox(board->getRows()[i].get());
        if (row.size.width <= 0) continue;
        EXPECT_LE(row.getMaxX(), stand.getMinX())
            << "row " << i + 1 << " " << describeBox(row) << " reaches over the stand " << describeBox(stand);
    }
    const Rect header = drawnBox(board->getHeader());
    EXPECT_LE(header.getMaxX(), stand.getMinX())
        << "the ribbon " << describeBox(header) << " reaches over the stand " << describeBox(stand);
}

INSTANTIATE_TEST_SUITE_P(WindowsAndLevels, KioskBoardBesideStand,
                         ::testing::Combine(::testing::Values(WindowSize{1136, 640}, WindowSize{800, 600}),
                                            ::testing::Values(2, 5)),
                         [](const ::testing::TestParamInfo<std::tuple<WindowSize, int>>& info) {
                             const WindowSize window = std::get<0>(info.param);
                             return std::to_string(window.width) + "x" + std::to_string(window.height) + "_level" +
                                    std::to_string(std::get<1>(info.param));
                         });

INSTANTIATE_TEST_SUITE_P(Windows, KioskLayoutLooks, ::testing::Values(WindowSize{1136, 640}, WindowSize{800, 600}),
                         windowName);
INSTANTIATE_TEST_SUITE_P(Windows, KioskLessonBubbles,
                         // The first feeding's talk is not among them: its keeper stands at the
                         // left over the board, which gives way to him (KioskTalkCast).
                         ::testing::Combine(::testing::Values(WindowSize{1136, 640}, WindowSize{800, 600}),
                                            ::testing::Values(LessonCase{"Jetpack", 2, 3, KioskScene::Lesson::Jetpack},
                                                              LessonCase{"FreeCatching", 3, 4,
                                                                         KioskScene::Lesson::FreeCatching})),
                         lessonWindowName);
INSTANTIATE_TEST_SUITE_P(
    Windows, KioskTalkCast,
    ::testing::Combine(::testing::Values(WindowSize{1136, 640}, WindowSize{800, 600}),
                       ::testing::Values(LessonCase{"FirstFeeding", 1, 2, KioskScene::Lesson::ZombieUsage},
                                         LessonCase{"Jetpack", 2, 3, KioskScene::Lesson::Jetpack},
                                         LessonCase{"FreeCatching", 3, 4, KioskScene::Lesson::FreeCatching},
                                         LessonCase{"AfterFirstHunt", 3, 6,
                                                    KioskScene::Lesson::AfterFirstFreeCatching})),
    lessonWindowName);

} // namespace
} // namespace gx::test
