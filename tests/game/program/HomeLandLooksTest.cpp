// What a player in the homeland reads over its rooms: the plant's level
// ("Lv.9" beside the plant's ribbon) stands out from the light grey walls,
// the counters' plates hide the ceiling behind them, and the page dots at the right edge lie on their own track. And
// how the rooms sit in the earth: the earth runs up to each room's lining with no straight cut through it, and the room
// below peeks in as a room.

#include "CatchButtonLooks.h"
#include "HomeLandPlayer.h"
#include "PageBarLooks.h"
#include "ScreenContrast.h"

#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/text/Label.h"
#include "game/core/shell/TextContainer.h"
#include "game/scenes/homeland/PlantView.h"
#include "game/scenes/homeland/SmeltingPlantView.h"
#include "game/scenes/kiosk/KioskScrollBar.h"
#include "game/ui/widgets/CurrencyIndicator.h"
#include "game/ui/widgets/NumberBackground.h"
#include "game/ui/tutorial/TutorialLayer.h"
#include "game/ui/widgets/ScalableBgSprite.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace gx::test {
namespace {

class HomeLandLooks : public PageBarLooks<HomeLandPlayer> {
protected:
    // The strip as drawn without the interface over it (RGBA, top row
    // first), and a reader of its pixels by frame coordinates (y down).
    struct Strip {
        std::vector<unsigned char> rgba;
        int width = 0, height = 0;
        const unsigned char* at(int x, int y) const {
            x = std::clamp(x, 0, width - 1);
            y = std::clamp(y, 0, height - 1);
            return &rgba[(static_cast<size_t>(y) * width + x) * 4];
        }
        double lum(int x, int y) const { return luminance(at(x, y)); }
    };
    Strip stripWithoutInterface(HomeLand* home) {
        Strip strip;
        readFrame(&strip.width, &strip.height);
        strip.rgba = frameWithout(view(), {home->getUiLayer(), home->getTutorialLayer()});
        return strip;
    }
    // A plant's hall (the picture of its room) as frame pixels.
    Rect hallPixels(HomeLand* home, int plant) {
        Node* hall = home->plantHolder(plant)->getChildByTag(plant);
        if (!hall) return Rect();
        return viewRect(screenBox(hall, Rect(Vec2::ZERO, hall->getContentSize())));
    }
};

// Whether two pixels differ by more than `tolerance` in some channel.
bool differ(const unsigned char* a, const unsigned char* b, int tolerance) {
    for (int c = 0; c < 3; ++c)
        if (std::abs(a[c] - b[c]) > tolerance) return true;
    return false;
}

TEST_F(HomeLandLooks, EachPlantsLevelStandsOutFromTheWall) {
    launchAsHomeLandPlayer();
    HomeLand* home = enterFromMenu();
    ASSERT_NE(home, nullptr);
    // Each plant the strip reaches, from the first to the arsenal.
    for (int plant = 0; plant < PlantView::kPlantCount; ++plant) {
        SCOPED_TRACE(plant);
        ASSERT_TRUE(flickTo(home, plant));
        PlantView* plantView = PlantView::forType(plant);
        ASSERT_NE(plantView, nullptr);
        TextContainer* level = plantView->getLevelLabel();
        ASSERT_NE(level, nullptr);
        ASSERT_NE(level->getLabel(), nullptr);
        const Rect box = inkBox(level);
        ASSERT_GT(box.size.width, 0) << "the level is not seen";
        int width = 0, height = 0;
        const std::vector<unsigned char> with = readFrame(&width, &height);
        const std::vector<unsigned char> without = frameWithout(view(), {level});
        const InkContrast contrast = inkContrast(with, without, width, box);
        ASSERT_GT(contrast.ink, 20);
        EXPECT_GE(contrast.ratio, 3.0) << "letters " << contrast.letters << " on " << contrast.behind;
        // The letters stand inside the plate that darkens the wall for them.
        ScalableBgSprite* plate = plantView->getLevelPlate();
        ASSERT_NE(plate, nullptr);
        const Rect plateBox = inkBox(plate);
        EXPECT_TRUE(plateBox.containsPoint(box.origin) && plateBox.containsPoint(Vec2(box.getMaxX(), box.getMaxY())))
            << "the level's letters run off their plate";
        EXPECT_TRUE(isDrawnOver(level, plate));
    }
}

TEST_F(HomeLandLooks, ThePageDotsLieOnTheirOwnTrack) {
    launchAsHomeLandPlayer();
    HomeLand* home = enterFromMenu();
    ASSERT_NE(home, nullptr);
    expectDotsOnTheTrack(home->getPageBar());
}

// The counters' plates over the top of the room: what shows inside a plate
// is the plate, its number and icon, not the bolts and joints of the ceiling
// slab passing behind it, which read as stray dots beside the numbers.
TEST_F(HomeLandLooks, TheCountersPlatesHideTheCeilingBehindThem) {
    launchAsHomeLandPlayer();
    HomeLand* home = enterFromMenu();
    ASSERT_NE(home, nullptr);
    int width = 0, height = 0;
    const std::vector<unsigned char> with = readFrame(&width, &height);
    const std::vector<unsigned char> bare = frameWithout(view(), {home->getBackgroundNode()});
    ASSERT_EQ(with.size(), bare.size());
    ASSERT_FALSE(with.empty());
    const struct {
        CurrencyIndicator* indicator;
        std::vector<int> counters;
    } rows[] = {{home->getResourceIndicator(),
                 {CurrencyIndicator::Power, CurrencyIndicator::Smelting, CurrencyIndicator::Laboratory,
                  CurrencyIndicator::Water}},
                {home->getCashIndicator(), {CurrencyIndicator::Cash, CurrencyIndicator::Premium}}};
    for (const auto& row : rows) {
        ASSERT_NE(row.indicator, nullptr);
        for (int counter : row.counters) {
            SCOPED_TRACE(counter);
            NumberBackground* plate = row.indicator->getBackground(counter);
            ASSERT_NE(plate, nullptr);
            const Rect box = inkBox(plate);
            ASSERT_GT(box.size.width, 20);
            // The strip's share of each pixel inside the plate's rim: how
            // much the frame changes when the strip is not drawn.
            double least = 1, most = 0;
            for (int y = static_cast<int>(box.getMinY() + box.size.height * 0.25);
                 y < box.getMaxY() - box.size.height * 0.25; ++y)
                for (int x = static_cast<int>(box.getMinX() + 6); x < box.getMaxX() - 6; ++x) {
                    const size_t i = (static_cast<size_t>(y) * width + x) * 4;
                    const double share = luminance(&with[i]) - luminance(&bare[i]);
                    least = std::min(least, share);
                    most = std::max(most, share);
                }
            EXPECT_LT(most - least, 0.03) << "the ceiling behind the plate shows through it in spots";
        }
    }
}

// The page bar at the right edge is the column of plants: each of its five
// dots shows the product of the plant it scrolls to, power on top, then
// smelting, laboratory, water and the arsenal, where a player sees it.
TEST_F(HomeLandLooks, EachPageDotShowsThePlantItLeadsTo) {
    launchAsHomeLandPlayer();
    HomeLand* home = enterFromMenu();
    ASSERT_NE(home, nullptr);
    KioskScrollBar* bar = home->getPageBar();
    ASSERT_NE(bar, nullptr);
    const auto& dots = bar->getDots();
    ASSERT_EQ(dots.size(), 5u);
    const char* const products[] = {"resPowerIcon.png", "resSmeltingIcon.png", "reslaboratoryIcon.png",
                                    "resWaterIcon.png", "resweapons.png"};
    float above = 0;
    for (size_t page = 0; page < dots.size(); ++page) {
        SCOPED_TRACE(products[page]);
        SpriteFrame* product = SpriteFrameCache::getInstance()->getSpriteFrameByName(products[page]);
        ASSERT_NE(product, nullptr);
        Sprite* mark = nullptr;
        for (Node* child : dots[page]->getChildren())
            if (auto* sprite = dynamic_cast<Sprite*>(child);
                sprite && sprite->getSpriteFrame() && sprite->getSpriteFrame()->getRect().equals(product->getRect()))
                mark = sprite;
        ASSERT_NE(mark, nullptr) << "the dot does not show its plant";
        EXPECT_EQ(whyNotSeen(mark), "");
        const Rect box = inkBox(mark),
                   dot = screenBox(dots[page].get(), Rect(Vec2::ZERO, dots[page]->getContentSize()));
        EXPECT_GE(box.size.width, 12) << "too small to tell";
        EXPECT_LE(box.size.width, 40) << "larger than the track";
        // Down the bar in the strip's order (frame rows run down).
        if (page > 0) {
            EXPECT_GT(box.getMidY(), above) << "out of the strip's order";
        }
        above = box.getMidY();
        EXPECT_NEAR(box.getMidX(), viewRect(dot).getMidX(), 4) << "off its dot";
        EXPECT_NEAR(box.getMidY(), viewRect(dot).getMidY(), 4) << "off its dot";
    }
}

// The droid button shows the search as the kiosk's catch button does: the
// bar between the icon and the caption, not across the icon.
TEST_F(HomeLandLooks, TheDroidSearchBarStandsBetweenTheButtonsIconAndItsCaption) {
    launchAsHomeLandPlayer();
    HomeLand* home = enterFromMenu();
    ASSERT_NE(home, nullptr);
    auto button = home->getButtonWithId(1);
    ASSERT_NE(button, nullptr);
    Node* holder = home->getDroidProgressHolder();
    ASSERT_NE(holder, nullptr);
    ASSERT_EQ(whyNotSeen(holder), "") << "the search shows its progress";
    expectSearchBarBetweenIconAndCaption([this](Node* node) { return inkBox(node); },
                                         dynamic_cast<ButtonGraphics*>(button->getGraphics().get()), holder,
                                         home->getDroidTimeLabel());
}

// While the search runs the droid button tells of the probe droid out
// searching: its picture is the droid (not the catch button's net), whole
// inside the button and clear of the search bar.
TEST_F(HomeLandLooks, TheSearchingDroidButtonShowsTheDroid) {
    launchAsHomeLandPlayer();
    HomeLand* home = enterFromMenu();
    ASSERT_NE(home, nullptr);
    auto button = home->getButtonWithId(1);
    ASSERT_NE(button, nullptr);
    auto* graphics = dynamic_cast<ButtonGraphics*>(button->getGraphics().get());
    ASSERT_NE(graphics, nullptr);
    ASSERT_NE(graphics->icon, nullptr);
    ASSERT_EQ(whyNotSeen(home->getDroidProgressHolder()), "") << "the search is not running";
    SpriteFrame* droid = SpriteFrameCache::getInstance()->getSpriteFrameByName("droid_with_zombies_icon.png");
    ASSERT_NE(droid, nullptr);
    ASSERT_NE(graphics->icon->getSpriteFrame(), nullptr);
    EXPECT_TRUE(graphics->icon->getSpriteFrame()->getRect().equals(droid->getRect())) << "the button shows a net";
    ASSERT_EQ(whyNotSeen(graphics->icon.get()), "");
    ASSERT_NE(graphics->face, nullptr);
    const Rect icon = inkBox(graphics->icon.get()), face = inkBox(graphics->face.get());
    EXPECT_GE(icon.size.width, face.size.width * 0.25) << "too small to tell";
    EXPECT_TRUE(face.containsPoint(icon.origin) && face.containsPoint(Vec2(icon.getMaxX(), icon.getMaxY())))
        << "the droid sticks out of the button";
}

// Beside a room the earth tiles reach its frame, and the frame's side is the
// room's dark lining, drawn down its whole height: the join is the edge of
// the lining, not a column where a stone or a band of the earth is cut off
// against an even fill.
TEST_F(HomeLandLooks, TheEarthRunsUpToEachRoomsLining) {
    launchAsHomeLandPlayer();
    HomeLand* home = enterFromMenu();
    ASSERT_NE(home, nullptr);
    const Strip strip = stripWithoutInterface(home);
    ASSERT_FALSE(strip.rgba.empty());
    const Rect hall = hallPixels(home, 0);
    ASSERT_GT(hall.size.width, 0);
    ASSERT_GT(hall.getMinX(), 4) << "no earth beside the room to see";
    const int top = static_cast<int>(std::max(0.0f, hall.getMinY() + hall.size.height * 0.15f));
    const int bottom = static_cast<int>(std::min<float>(strip.height, hall.getMaxY() - hall.size.height * 0.15f));
    ASSERT_GT(bottom - top, 100);
    // Each side: the earth just outside, the lining just inside.
    for (const auto& [outside, inside] : {std::array<int, 2>{static_cast<int>(std::floor(hall.getMinX())) - 3,
                                                             static_cast<int>(std::floor(hall.getMinX())) + 2},
                                          std::array<int, 2>{static_cast<int>(std::ceil(hall.getMaxX())) + 2,
                                                             static_cast<int>(std::ceil(hall.getMaxX())) - 3}}) {
        SCOPED_TRACE(inside);
        // A stone's dark outline may touch the lining; the soil may not.
        std::vector<double> soil;
        int cut = 0, uneven = 0;
        for (int y = top; y < bottom; ++y) {
            soil.push_back(strip.lum(outside, y));
            if (strip.lum(inside, y) >= strip.lum(outside, y)) ++cut;
            if (differ(strip.at(inside, y), strip.at(inside, top), 10)) ++uneven;
        }
        std::sort(soil.begin(), soil.end());
        EXPECT_GE(contrastRatio(soil[soil.size() / 2], strip.lum(inside, top)), 1.5)
            << "the room's side is no darker than the soil beside it";
        EXPECT_LE(cut, (bottom - top) / 10) << "rows where the room's side is no darker than the earth beside it";
        EXPECT_EQ(uneven, 0) << "rows where the room's side is not its lining";
    }
}

// The strip is one column of rooms, and the room below the one shown peeks
// in at the bottom of the screen. It reads as the top of a room: earth lies
// between the two rooms, the lining runs along its top into square corners,
// and under it the ceiling shows its joints and fittings, not a bare face.
TEST_F(HomeLandLooks, TheRoomThatPeeksInBelowShowsItsLiningAndCeiling) {
    launchAsHomeLandPlayer();
    HomeLand* home = enterFromMenu();
    ASSERT_NE(home, nullptr);
    const Strip strip = stripWithoutInterface(home);
    ASSERT_FALSE(strip.rgba.empty());
    const Rect shown = hallPixels(home, 0), next = hallPixels(home, 1);
    ASSERT_GT(next.size.width, 0);
    const float pointPixels = shown.size.width / 1024.0f;
    ASSERT_LT(next.getMinY(), strip.height - 20 * pointPixels) << "the next room does not peek in";
    EXPECT_GE(next.getMinY() - shown.getMaxY(), 10 * pointPixels) << "no earth between the rooms";

    const int lining = static_cast<int>(next.getMinY() + 2 * pointPixels);
    const int earth = static_cast<int>(std::floor(next.getMinY())) - 3;
    const int left = static_cast<int>(next.getMinX() + 3 * pointPixels);
    const int right = static_cast<int>(next.getMaxX() - 3 * pointPixels);
    for (int x : {left, static_cast<int>(next.getMidX()), right}) {
        SCOPED_TRACE(x);
        EXPECT_GE(contrastRatio(strip.lum(x, earth), strip.lum(x, lining)), 1.4)
            << "the room's top is not its lining against the earth";
        EXPECT_LT(strip.lum(x, lining), strip.lum(x, earth));
        EXPECT_FALSE(differ(strip.at(x, lining), strip.at(static_cast<int>(next.getMidX()), lining), 10))
            << "the lining does not run into the corner";
    }
    // Under the lining, as far as the screen shows it: the ceiling's marks
    // are columns that stand out from both their neighbours a few pixels off.
    const int from = static_cast<int>(next.getMinY() + 12 * pointPixels);
    const int to = std::min(strip.height, static_cast<int>(next.getMinY() + 30 * pointPixels));
    ASSERT_GT(to - from, 4);
    int marks = 0;
    bool inMark = false;
    const int step = std::max(2, static_cast<int>(4 * pointPixels));
    for (int x = left + 40; x < right - 40; ++x) {
        auto column = [&](int cx) {
            double sum = 0;
            for (int y = from; y < to; ++y) sum += strip.lum(cx, y);
            return sum / (to - from);
        };
        const double here = column(x), besides = (column(x - step) + column(x + step)) / 2;
        const bool mark = std::fabs(here - besides) > 0.01;
        if (mark && !inMark) ++marks;
        inMark = mark;
    }
    EXPECT_GE(marks, 6) << "the ceiling that peeks in is a bare face";
}

// The smelting works' pots stand on something a player sees reach the
// floor: under each pot of the full works, the deck it stands on, and under
// the deck a stand whose legs run down to the floor's edge (170 of the
// room's 576 points under its middle), as wide as most of the pot.
TEST_F(HomeLandLooks, TheSmeltersPotsStandOnStandsThatReachTheFloor) {
    HomeLand* home = enterTheSmeltingWorks();
    ASSERT_NE(home, nullptr);
    Node* room = Homeland_SmelterPlant::getInstance()->getRoot();
    ASSERT_NE(room, nullptr);
    auto shown = [room](const char* frameName) {
        std::vector<Node*> found;
        SpriteFrame* wanted = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
        if (!wanted) return found;
        for (Node* child : room->getChildren())
            if (auto* sprite = dynamic_cast<Sprite*>(child);
                sprite && sprite->isVisible() && sprite->getSpriteFrame() &&
                sprite->getSpriteFrame()->getRect().equals(wanted->getRect()))
                found.push_back(sprite);
        return found;
    };
    const std::vector<Node*> pots = shown("smelting_pot_3.png"), decks = shown("smelting_pot_railing_2.png"),
                             stands = shown("smelting_pot_stand.png");
    ASSERT_EQ(pots.size(), 3u);
    const Rect hall = hallPixels(home, kSmelting);
    ASSERT_GT(hall.size.height, 0);
    const double floorRow = hall.getMinY() + hall.size.height * (288.0 + 170.0) / 576.0;
    // What of `under` lies under the pot's middle, by its ink.
    auto under = [this](const std::vector<Node*>& nodes, const Rect& pot) {
        for (Node* node : nodes) {
            const Rect box = inkBox(node);
            if (box.size.width > 0 && box.getMinX() < pot.getMidX() && box.getMaxX() > pot.getMidX()) return box;
        }
        return Rect();
    };
    for (Node* potNode : pots) {
        const Rect pot = inkBox(potNode);
        SCOPED_TRACE("the pot at x " + std::to_string(pot.getMidX()));
        ASSERT_GT(pot.size.width, 0);
        const Rect deck = under(decks, pot), stand = under(stands, pot);
        ASSERT_GT(deck.size.width, 0) << "no deck under the pot";
        EXPECT_GE(pot.getMaxY() + 1, deck.getMinY()) << "the pot floats over its deck";
        EXPECT_LT(pot.getMaxY(), deck.getMaxY());
        ASSERT_GT(stand.size.width, 0) << "no stand under the deck";
        EXPECT_LE(stand.getMinY(), deck.getMaxY()) << "the stand does not reach up to the deck";
        EXPECT_GE(stand.getMaxY(), floorRow - 1) << "the stand ends above the floor at row " << floorRow;
        EXPECT_GE(stand.size.width, pot.size.width * 0.6) << "the stand is narrower than the pot it carries";
    }
}

} // namespace
} // namespace gx::test
