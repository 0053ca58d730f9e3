// How the kiosk's controls are laid out on the screen, at the wide and the
// narrow window: the page bar at the right edge is a rail of its own that
// the customers pass behind, the droid search's bar on the catch button
// stands between its icon and its caption, and the rank button names its
// rank, so that its numbered badge does not read as a second player level
// beside the mission board's "等级" star.

#include "KioskPlayer.h"
#include "ScreenContrast.h"

#include "engine/platform/Screenshot.h"
#include "engine/scene/Sprite.h"
#include "game/core/shell/TextContainer.h"
#include "game/scenes/kiosk/KioskScrollBar.h"
#include "game/ui/widgets/ButtonGraphics.h"
#include "game/ui/widgets/RankProgressBar.h"
#include "game/ui/widgets/ScalableBgSprite.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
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
    static std::string describe(const Rect& r) {
        return std::to_string(static_cast<int>(r.getMinX())) + "," + std::to_string(static_cast<int>(r.getMinY())) +
               " " + std::to_string(static_cast<int>(r.size.width)) + "x" +
               std::to_string(static_cast<int>(r.size.height));
    }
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

// While the droids search, the catch button shows its icon, the search's
// bar with the time under it, and its caption at the foot: each apart from
// the others and inside the button's box, not the bar drawn across the icon.
TEST_P(KioskLayoutLooks, TheDroidSearchBarStandsBetweenTheCatchIconAndItsCaption) {
    KioskScene* kiosk = enterAtLevel40();
    ASSERT_NE(kiosk, nullptr);
    ButtonData* catchButton = kiosk->buttonWithId(KioskScene::kCatchButtonId);
    ASSERT_NE(catchButton, nullptr);
    auto* graphics = dynamic_cast<ButtonGraphics*>(catchButton->getGraphics().get());
    ASSERT_NE(graphics, nullptr);
    ASSERT_NE(graphics->icon, nullptr);
    ASSERT_NE(graphics->caption, nullptr);
    Node* holder = kiosk->getDroidProgressHolder();
    ASSERT_NE(holder, nullptr);
    ASSERT_EQ(whyNotSeen(holder), "") << "the search shows its progress";
    ASSERT_NE(kiosk->getDroidTimeText(), nullptr);
    picture("catch_button");
    // The bar: the holder's background and fill, without the time.
    Rect bar;
    for (Node* child : holder->getChildren())
        if (child != kiosk->getDroidTimeText()) {
            const Rect box = inkBox(child);
            if (box.size.width > 0) bar = bar.size.width > 0 ? bar.unionWithRect(box) : box;
        }
    const Rect barBox = bar;
    const Rect icon = inkBox(graphics->icon.get());
    const Rect time = inkBox(kiosk->getDroidTimeText());
    const Rect caption = inkBox(graphics->caption.get());
    const Rect button = inkBox(graphics);
    for (const Rect* box : {&barBox, &icon, &time, &caption}) ASSERT_GT(box->size.width, 0);
    EXPECT_TRUE(apart(barBox, icon)) << "bar " << describe(barBox) << " across the icon " << describe(icon);
    EXPECT_TRUE(apart(time, icon)) << "time " << describe(time) << " on the icon " << describe(icon);
    EXPECT_TRUE(apart(barBox, caption)) << "bar " << describe(barBox) << " on the caption " << describe(caption);
    EXPECT_TRUE(apart(time, caption)) << "time " << describe(time) << " on the caption " << describe(caption);
    EXPECT_TRUE(apart(barBox, time)) << "time " << describe(time) << " on the bar " << describe(barBox);
    // Top to bottom (screen rows grow downwards): icon, bar, time, caption.
    EXPECT_LT(icon.getMidY(), barBox.getMidY());
    EXPECT_LT(barBox.getMidY(), time.getMidY());
    EXPECT_LT(time.getMidY(), caption.getMidY());
    for (const Rect* box : {&barBox, &icon, &time, &caption})
        EXPECT_TRUE(inside(*box, button)) << describe(*box) << " out of the button " << describe(button);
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

INSTANTIATE_TEST_SUITE_P(Windows, KioskLayoutLooks, ::testing::Values(WindowSize{1136, 640}, WindowSize{800, 600}),
                         windowName);

} // namespace
} // namespace gx::test
