// What a player at the kiosk reads on its mission board and at its side: two
// missions that ask for different products show different products, a done
// mission's count stands out on its gold bar, and the page dots lie on a
// track of their own rather than loose over the customers.

#include "KioskPlayer.h"
#include "PageBarLooks.h"
#include "ScreenContrast.h"

#include "engine/text/Label.h"
#include "game/core/shell/TextContainer.h"
#include "game/level/hud/LevelUpMissionItem.h"
#include "game/level/hud/LevelUpMissions.h"
#include "engine/platform/Screenshot.h"
#include "game/scenes/kiosk/KioskCashAnimation.h"
#include "game/scenes/kiosk/ZombieMachine.h"
#include "game/scenes/kiosk/ZombieMachineProgressBar.h"
#include "game/scenes/kiosk/KioskScrollBar.h"
#include "game/ui/widgets/ButtonGraphics.h"
#include "game/ui/widgets/RankProgressBar.h"
#include "game/ui/widgets/ScalableBgSprite.h"

#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace gx::test {
namespace {

class KioskLooks : public PageBarLooks<KioskPlayer> {
protected:
    // The average colour of the frame's pixels over a box of design points.
    std::array<double, 3> averageColour(const Rect& area) {
        int width = 0, height = 0;
        const std::vector<unsigned char> frame = readFrame(&width, &height);
        const Rect box = viewRect(area);
        std::array<double, 3> sum{0, 0, 0};
        int n = 0;
        for (int y = std::max(0, static_cast<int>(box.getMinY()));
             y < std::min(height, static_cast<int>(box.getMaxY())); ++y)
            for (int x = std::max(0, static_cast<int>(box.getMinX()));
                 x < std::min(width, static_cast<int>(box.getMaxX())); ++x, ++n)
                for (int c = 0; c < 3; ++c) sum[c] += frame[(static_cast<size_t>(y) * width + x) * 4 + c];
        for (double& s : sum) s /= std::max(1, n);
        return sum;
    }
    // The frame as it is now, left in the build's "kiosk-looks" folder for a
    // person to look at.
    void picture(const std::string& name) {
        int width = 0, height = 0;
        const std::vector<unsigned char> rgba = readFrame(&width, &height);
        const std::string path = buildPictureFolder("kiosk-looks") + name + ".png";
        EXPECT_TRUE(writeScreenshotPNG(path, width, height, rgba)) << path;
    }
};

// Player level 40 asks for two products by one title ("制作产品"); the rows
// tell them apart only by their product's picture.
TEST_F(KioskLooks, TwoRowsOfOneTitleShowEachItsOwnProduct) {
    KioskScene* kiosk = enterKioskAtLevel(40);
    ASSERT_NE(kiosk, nullptr);
    ASSERT_NE(kiosk->getMissionBoard(), nullptr);
    runSeconds(0.5);
    picture("mission_rows");
    std::map<std::string, std::vector<LevelUpMissionItem*>> byTitle;
    for (const auto& row : kiosk->getMissionBoard()->getRows())
        if (row && row->getTitleText()) byTitle[row->getTitleText()->getText()].push_back(row.get());
    int pairs = 0;
    for (const auto& [title, rows] : byTitle)
        for (size_t i = 0; i < rows.size(); ++i)
            for (size_t j = i + 1; j < rows.size(); ++j) {
                SCOPED_TRACE(title);
                ASSERT_NE(rows[i]->getIcon(), nullptr);
                ASSERT_NE(rows[j]->getIcon(), nullptr);
                EXPECT_EQ(whyNotSeen(rows[i]->getIcon()), "");
                EXPECT_EQ(whyNotSeen(rows[j]->getIcon()), "");
                // The middle of each icon (the product in it), side by side.
                auto middle = [](const Node* icon) {
                    const Vec2 c = screenPointOf(icon);
                    return Rect(c.x - 12, c.y - 12, 24, 24);
                };
                const auto a = averageColour(middle(rows[i]->getIcon()));
                const auto b = averageColour(middle(rows[j]->getIcon()));
                const double distance = std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                                                  (a[2] - b[2]) * (a[2] - b[2]));
                EXPECT_GT(distance, 40) << "rows " << i + 1 << " and " << j + 1 << " show alike pictures";
                ++pairs;
            }
    EXPECT_GE(pairs, 1) << "level 40 no longer has two rows of one title";
}

// A done mission keeps its count readable on the gold bar that marks it
// done: the white letters stand out from the bar as well as on the grey
// track of an open one.
TEST_F(KioskLooks, ADoneMissionsCountStandsOutOnItsGoldBar) {
    KioskScene* kiosk = enterKioskAtLevel(40, [] {
        auto progression = LevelProgressionInfo::getInstance();
        progression->buildMissions();
        const auto& missions = progression->getMissions();
        ASSERT_FALSE(missions.empty());
        progression->setMissionProgress(0, missions[0]->_goal);
        progression->buildMissions();
    });
    ASSERT_NE(kiosk, nullptr);
    ASSERT_NE(kiosk->getMissionBoard(), nullptr);
    runSeconds(0.5);
    const auto& rows = kiosk->getMissionBoard()->getRows();
    ASSERT_GE(rows.size(), 2u);
    LevelUpMissionItem* done = rows[0].get();
    LevelUpMissionItem* open = rows[1].get();
    ASSERT_TRUE(done->getCompleteOverlay()->isVisible());
    ASSERT_FALSE(open->getCompleteOverlay()->isVisible());
    picture("done_mission_count");
    for (LevelUpMissionItem* row : {done, open}) {
        SCOPED_TRACE(row == done ? "the done row" : "the open row");
        Label* count = row->getCountLabel();
        Label* target = row->getTargetLabel();
        ASSERT_NE(count, nullptr);
        ASSERT_NE(target, nullptr);
        const Rect box = inkBox(count).unionWithRect(inkBox(target));
        ASSERT_GT(box.size.width, 0);
        int width = 0, height = 0;
        const std::vector<unsigned char> with = readFrame(&width, &height);
        const std::vector<unsigned char> without = frameWithout(view(), {count, target});
        const InkContrast contrast = inkContrast(with, without, width, box);
        ASSERT_GT(contrast.ink, 20);
        EXPECT_GE(contrast.ratio, 3.0) << "letters " << contrast.letters << " on " << contrast.behind;
    }
}

// The page dots and the handle lie on a dark track as long as their column,
// drawn under them, so that they read as the page bar over the customers.
TEST_F(KioskLooks, ThePageDotsLieOnTheirOwnTrack) {
    KioskScene* kiosk = enterKioskAtLevel(40);
    ASSERT_NE(kiosk, nullptr);
    KioskScrollBar* bar = kiosk->getScrollBar();
    const Rect trackBox = expectDotsOnTheTrack(bar);
    ASSERT_GT(trackBox.size.height, 0);
    ScalableBgSprite* track = bar->getTrack();
    EXPECT_TRUE(isDrawnOver(bar->getHandle(), track));
    // The track darkens what it lies on.
    int width = 0, height = 0;
    const std::vector<unsigned char> with = readFrame(&width, &height);
    const std::vector<unsigned char> without = frameWithout(view(), {track});
    double darker = 0, n = 0;
    for (int y = static_cast<int>(trackBox.getMinY()); y < static_cast<int>(trackBox.getMaxY()); ++y)
        for (int x = static_cast<int>(trackBox.getMinX()); x < static_cast<int>(trackBox.getMaxX()); ++x, ++n) {
            const size_t at = (static_cast<size_t>(y) * width + x) * 4;
            darker += luminance(&without[at]) - luminance(&with[at]);
        }
    EXPECT_GT(darker / std::max(1.0, n), 0.05);
}

// The rank button at the top left shows the player's rank badge large
// enough to read in its box, not as a small coin in an empty button.
TEST_F(KioskLooks, TheRankButtonsBadgeFillsItsBox) {
    KioskScene* kiosk = enterKioskAtLevel(40);
    ASSERT_NE(kiosk, nullptr);
    RankProgressButton* rank = kiosk->getRankButton();
    ASSERT_NE(rank, nullptr);
    ASSERT_NE(rank->getButtonGraphics(), nullptr);
    EXPECT_EQ(whyNotSeen(rank->getBadgeHolder()), "");
    const Rect badge = inkBox(rank->getBadgeHolder());
    const Rect box = inkBox(rank->getButtonGraphics().get());
    ASSERT_GT(box.size.width, 0);
    picture("rank_button");
    EXPECT_GE(badge.size.width, box.size.width * 0.5f) << "badge " << badge.size.width << " in " << box.size.width;
    EXPECT_TRUE(box.containsPoint(badge.origin) && box.containsPoint(Vec2(badge.getMaxX(), badge.getMaxY())))
        << "the badge runs out of its button";
}

// A sale's coins pop up over the counter as an amount and a coin a player
// reads, before they fly to the cash counter.
TEST_F(KioskLooks, ASalesAmountPopsUpReadableOverTheCounter) {
    KioskScene* kiosk = enterKioskAtLevel(1);
    ASSERT_NE(kiosk, nullptr);
    ZombieMachine* machine = kiosk->machineWithId(1);
    ASSERT_NE(machine, nullptr);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(machine->addZombie(101));
    auto data = GameData::getInstance();
    const int cash = data->getCash();
    ASSERT_TRUE(runGameUntil([&] { return data->getCash() > cash; }, 20));
    // The amount has popped in and waits a moment before its flight.
    runFrames(10);
    KioskCashAnimation* amount = nullptr;
    for (Node* child : kiosk->getCashLayer()->getChildren())
        if (auto* a = dynamic_cast<KioskCashAnimation*>(child)) amount = a;
    ASSERT_NE(amount, nullptr);
    ASSERT_NE(amount->getLabel(), nullptr);
    ASSERT_NE(amount->getCoin(), nullptr);
    picture("sale_amount");
    const Rect digits = inkBox(amount->getLabel());
    const Rect coin = inkBox(amount->getCoin());
    EXPECT_GE(digits.size.height, 20) << "the amount's digits are too small to read";
    EXPECT_GE(coin.size.height, 20) << "the coin is too small to read";
    int width = 0, height = 0;
    const std::vector<unsigned char> with = readFrame(&width, &height);
    const std::vector<unsigned char> without = frameWithout(view(), {amount->getLabel()});
    EXPECT_GE(inkContrast(with, without, width, digits).ratio, 3.0);
}

// The juicer's ingredient bar on the machine floor: each row of zombie icons
// lies in its box, the box drawn behind the icons, not off to one side of
// them under the machine.
TEST_F(KioskLooks, TheJuicersIngredientBarHoldsItsIconsInItsBox) {
    KioskScene* kiosk = enterKioskAtLevel(5);
    ASSERT_NE(kiosk, nullptr);
    showFloorOne();
    ZombieMachine* juicer = kiosk->machineWithId(1);
    ASSERT_NE(juicer, nullptr);
    ZombieMachineProgressBar* bar = juicer->getIngredientBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(isShown(bar)) << "the juicer shows its ingredients";
    picture("juicer_ingredients");
    int segments = 0;
    for (int index = 0; index < 3; ++index) {
        Node* segment = bar->getSegment(index);
        if (!segment) continue;
        ++segments;
        SCOPED_TRACE(index);
        ScalableBgSprite* box = nullptr;
        std::vector<Node*> icons;
        for (Node* child : segment->getChildren()) {
            if (auto* plate = dynamic_cast<ScalableBgSprite*>(child))
                box = plate;
            else if (child->getContentSize().width > 0)
                icons.push_back(child);
        }
        ASSERT_NE(box, nullptr);
        ASSERT_FALSE(icons.empty());
        const Rect drawn = drawnBox(box);
        ASSERT_GT(drawn.size.width, 0);
        for (Node* icon : icons) {
            const Vec2 middle = screenPointOf(icon);
            EXPECT_TRUE(drawn.containsPoint(middle))
                << "an icon at " << middle.x << "," << middle.y << " out of its box " << drawn.origin.x << ","
                << drawn.origin.y << " " << drawn.size.width << " x " << drawn.size.height;
        }
        // The box's middle is the middle of its icons' row.
        const Rect first = screenBox(icons.front(), Rect(Vec2::ZERO, icons.front()->getContentSize()));
        const Rect last = screenBox(icons.back(), Rect(Vec2::ZERO, icons.back()->getContentSize()));
        EXPECT_NEAR(drawn.getMidX(), (first.getMinX() + last.getMaxX()) / 2, 2);
    }
    EXPECT_GE(segments, 1);
}

} // namespace
} // namespace gx::test
