// The shop's row of item cards and the juicer's column of level tabs are
// scrolling lists clipped at the edge of the panel they lie on: a card cut
// at that edge tells the player the list goes on. A finger that drags such a
// list to its end sees the last card whole inside the list's view.

#include <gtest/gtest.h>

#include "engine/platform/Screenshot.h"
#include "game/scenes/shop/ShopButtons.h"
#include "game/scenes/shop/ShopScreen.h"
#include "game/ui/widgets/MaskedContainer.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

#include "KioskPlayer.h"

namespace gx::test {
namespace {

// The screen box of a card of `size` centred on its position in its list.
Rect cardBox(const Node* card, const Size& size) {
    const Vec2 at = card->getPosition();
    return screenBox(card->getParent(), Rect(at.x - size.width / 2, at.y - size.height / 2, size.width, size.height));
}

// What the list's clipping container shows, on the screen.
Rect viewBox(const Node* card) {
    const auto* mask = dynamic_cast<const MaskedContainer*>(card->getParent()->getParent());
    return mask ? screenBox(mask, mask->maskRect) : Rect();
}

// Whether `inner` lies within `outer` along the list's direction of scroll
// (across it the lists lay their cards where their layout puts them: the
// level tabs start a point left of their column's clip).
bool inside(const Rect& inner, const Rect& outer, bool horizontal) {
    const float slack = 0.5f;
    return horizontal ? inner.getMinX() >= outer.getMinX() - slack && inner.getMaxX() <= outer.getMaxX() + slack
                      : inner.getMinY() >= outer.getMinY() - slack && inner.getMaxY() <= outer.getMaxY() + slack;
}

std::string rectText(const Rect& r) {
    return "(" + std::to_string(static_cast<int>(r.getMinX())) + ", " + std::to_string(static_cast<int>(r.getMinY())) +
           ") to (" + std::to_string(static_cast<int>(r.getMaxX())) + ", " +
           std::to_string(static_cast<int>(r.getMaxY())) + ")";
}

class ScrollListEnds : public KioskPlayer {
protected:
    // Drags across the list's view from `from` to `to` (fractions of the
    // view's box) until its content stops moving; how many drags moved it.
    int dragToEnd(const Node* card, const Vec2& from, const Vec2& to) {
        const Node* content = card->getParent();
        int moved = 0;
        for (int i = 0; i < 10; ++i) {
            const Rect view = viewBox(card);
            const Vec2 before = content->getPosition();
            drag(Vec2(view.getMinX() + view.size.width * from.x, view.getMinY() + view.size.height * from.y),
                 Vec2(view.getMinX() + view.size.width * to.x, view.getMinY() + view.size.height * to.y), 12);
            runSeconds(1.5);
            if (content->getPosition().distance(before) < 1) break;
            ++moved;
        }
        return moved;
    }

    // The screen as drawn now, as "<name>.png" in GX_GALLERY_DIR when set,
    // else in the build's "ui-pictures/".
    void picture(const std::string& name) {
        std::string folder = buildPictureFolder("ui-pictures");
        if (const char* chosen = std::getenv("GX_GALLERY_DIR"); chosen && *chosen) {
            folder = chosen;
            if (folder.back() != '/') folder += '/';
            mkdir(folder.c_str(), 0755);
        }
        int width = 0, height = 0;
        runFrames(1);
        const std::vector<unsigned char> rgba = readFrame(&width, &height);
        EXPECT_TRUE(writeScreenshotPNG(folder + name + ".png", width, height, rgba)) << name;
    }

    // The last card of a list cut at the list's edge at first, then whole
    // inside its view once a finger dragged the list to its end (the screen
    // kept at both moments as "<name>-start" and "<name>-end").
    void expectLastCardReached(const std::string& name, const Node* last, const Size& size, const Vec2& from,
                               const Vec2& to) {
        ASSERT_NE(last, nullptr);
        picture(name + "-start");
        const Rect view = viewBox(last);
        ASSERT_GT(view.size.width, 0) << "the card is not in a clipped list";
        const bool horizontal = from.y == to.y;
        EXPECT_FALSE(inside(cardBox(last, size), view, horizontal))
            << "the last card shows whole before any scroll: the list does not need to scroll here";
        EXPECT_GE(dragToEnd(last, from, to), 1) << "a finger does not move the list";
        EXPECT_TRUE(inside(cardBox(last, size), viewBox(last), horizontal))
            << "at the list's end the last card lies at " << rectText(cardBox(last, size)) << ", the view at "
            << rectText(viewBox(last));
        picture(name + "-end");
    }

    ShopScreen* openShop(KioskScene* kiosk) {
        tapButton(kiosk->getShopButton());
        runSeconds(0.8);
        return dynamic_cast<ShopScreen*>(kiosk->getOpenPopup());
    }
};

// The equipment and accessory pages of a player at level 14: each row holds
// more cards than its 820-point view.
TEST_F(ScrollListEnds, TheShopsEquipmentAndAccessoryRowsScrollToTheirLastCard) {
    KioskScene* kiosk = enterKioskAtLevel(14);
    ASSERT_NE(kiosk, nullptr);
    for (const auto& page : {std::make_pair(ShopScreen::kEquipmentMenuId, "equipment"),
                             std::make_pair(ShopScreen::kAccessoriesMenuId, "accessories")}) {
        SCOPED_TRACE(page.second);
        ShopScreen* shop = openShop(kiosk);
        ASSERT_NE(shop, nullptr);
        ASSERT_TRUE(tapButton(shop->getButtonDataWithId(page.first).get()));
        runSeconds(0.6);
        ASSERT_GE(shop->getTabs().size(), 6u);
        // A card is 148 x 134 points; the finger moves right to left.
        expectLastCardReached(std::string("shop-") + page.second, shop->getTabs().back().get(), Size(148, 134),
                              Vec2(0.85f, 0.5f), Vec2(0.15f, 0.5f));
        ASSERT_TRUE(closeTopPopup(kiosk, PopupController::kCloseButtonId));
    }
}

// The juicer's list of zombies to squeeze: ten level tabs (126 x 58) in a
// column 463 points tall; the finger moves up.
TEST_F(ScrollListEnds, TheJuicersLevelTabsScrollToLevelTen) {
    KioskScene* kiosk = enterKioskAtLevel(12, [] {
        auto data = GameData::getInstance();
        data->setZombieCollection({});
        for (int kind : {101, 102, 103, 104}) data->addZombiesToCollection(kind, 2);
    });
    ASSERT_NE(kiosk, nullptr);
    showFloorOne();
    ZombieMachine* machine = kiosk->machineWithId(1);
    ASSERT_NE(machine, nullptr);
    ZombieListDialog* list = openZombieList(kiosk, machine);
    ASSERT_NE(list, nullptr) << "the juicer opens its zombie list";
    ASSERT_EQ(list->getLevelTabs().size(), 10u);
    expectLastCardReached("juicer-level-tabs", list->getLevelTabs().back().get(),
                          Size(SideScrollButton::kWidth, SideScrollButton::kHeight), Vec2(0.5f, 0.15f),
                          Vec2(0.5f, 0.85f));
}

} // namespace
} // namespace gx::test
