// How the kiosk's controls are laid out on the screen, at the wide and the
// narrow window: the page bar at the right edge is a rail of its own that
// the customers pass behind, the droid search's bar on the catch button
// stands between its icon and its caption, and the rank button names its
// rank, so that its numbered badge does not read as a second player level
// beside the mission board's "等级" star.

#include "CatchButtonLooks.h"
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

INSTANTIATE_TEST_SUITE_P(Windows, KioskLayoutLooks, ::testing::Values(WindowSize{1136, 640}, WindowSize{800, 600}),
                         windowName);

} // namespace
} // namespace gx::test
