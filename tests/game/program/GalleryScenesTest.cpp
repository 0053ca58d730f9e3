// The screens a player decides from, reached as a returning player reaches
// them and kept as pictures: the main menu, the shop opened from the kiosk
// and the zombie collection, as the shop lists it to choose one to
// strengthen (a machine's list holds the machine's own kinds only). `scripts/gallery.sh` runs
// this and copies the pictures into the README's gallery; each step also
// checks that its screen is up and drawn without a missing picture.

#include <gtest/gtest.h>

#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "game/catalogues/zombies/ZombieInfoForProducts.h"
#include "game/scenes/popups/ZombieListDialog.h"
#include "game/scenes/shop/ShopScreen.h"
#include "engine/platform/Screenshot.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

#include "KioskPlayer.h"

namespace gx::test {
namespace {

// GX_GALLERY_DIR when set, else beside the generated resources in the build
// folder ("gallery/").
std::string galleryFolder() {
    if (const char* chosen = std::getenv("GX_GALLERY_DIR"); chosen && *chosen) {
        std::string folder(chosen);
        if (folder.back() != '/') folder += '/';
        mkdir(folder.c_str(), 0755);
        return folder;
    }
    return buildPictureFolder("gallery");
}

// Pixels of the menu men's skin (their hands and faces) inside a box of the
// screen read back as `rgba`.
int skinPixelsIn(const std::vector<unsigned char>& rgba, int width, int height, const Rect& box) {
    int skin = 0;
    for (int y = std::max(0, static_cast<int>(box.getMinY())); y < std::min<int>(height, box.getMaxY()); ++y)
        for (int x = std::max(0, static_cast<int>(box.getMinX())); x < std::min<int>(width, box.getMaxX()); ++x) {
            const unsigned char* px = &rgba[(static_cast<size_t>(y) * width + x) * 4];
            const int r = px[0], g = px[1], b = px[2];
            skin += r > 190 && g >= 140 && g <= 215 && b >= 90 && b <= 175 && r - g >= 30 && r - g <= 70 &&
                    g - b >= 30 && g - b <= 80;
        }
    return skin;
}

class GalleryScenes : public KioskPlayer {
protected:
    // The game as a player at level 12 who has done the first lessons finds
    // it, so the menu comes in with no lesson over it.
    void launchAsAPlayerPastTheLessons() {
        launchWithSession();
        ASSERT_FALSE(HasFatalFailure());
        GameData::getInstance()->setPlayerLevel(12);
        ASSERT_TRUE(markLessonsDone(8));
    }
    // The screen as drawn now, into the gallery; whether the picture holds
    // more than one colour (a blank frame is a fault, not a picture).
    bool picture(const std::string& name) {
        int width = 0, height = 0;
        runFrames(1);
        const std::vector<unsigned char> rgba = readFrame(&width, &height);
        if (rgba.size() < 8) return false;
        bool varied = false;
        for (size_t i = 4; i + 3 < rgba.size() && !varied; i += 4)
            varied = rgba[i] != rgba[0] || rgba[i + 1] != rgba[1] || rgba[i + 2] != rgba[2];
        const std::string path = galleryFolder() + name + ".png";
        EXPECT_TRUE(writeScreenshotPNG(path, width, height, rgba)) << path;
        return varied;
    }
};

TEST_F(GalleryScenes, TheMenuTheShopAndTheZombieCollection) {
    launchWithSession();
    ASSERT_FALSE(HasFatalFailure());
    const auto data = GameData::getInstance();
    data->setPlayerLevel(12);
    ASSERT_TRUE(markLessonsDone(8));
    data->setZombieCollection({});
    // One zombie of each kind of the swamp and the first of the beach: the
    // collection's first cards, each showing its kind's own figure.
    const std::vector<int> kinds = {101, 121, 141, 160, 180, 200};
    for (int kind : kinds) data->addZombiesToCollection(kind, 1);

    waitForMenu();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(picture("main_menu")) << "the menu drew one colour";

    tapMenuButton(MainMenu::kPlayButton);
    KioskScene* kiosk = waitForKiosk();
    ASSERT_NE(kiosk, nullptr) << "play leads to the kiosk";

    tapButton(kiosk->getShopButton());
    // The lesson's arrow bobs away from its tile and back, half a second
    // each way: the picture is taken as it comes back to the tile.
    runSeconds(1.28);
    auto* shop = dynamic_cast<ShopScreen*>(kiosk->getOpenPopup());
    ASSERT_NE(shop, nullptr) << "the shop button opens the shop";
    EXPECT_TRUE(picture("shop")) << "the shop drew one colour";

    // The strengthening page's choice of a zombie lists the collection, a
    // card a zombie, each card with the head of its own kind.
    ASSERT_TRUE(tapButton(shop->getButtonDataWithId(ShopScreen::kStrengthenMenuId).get()));
    runSeconds(0.4);
    ASSERT_TRUE(tapButton(shop->getButtonDataWithId(ShopScreen::kChooseZombieId).get()));
    runSeconds(0.8);
    auto* collection = dynamic_cast<ZombieListDialog*>(
        findNode([](Node* n) { return dynamic_cast<ZombieListDialog*>(n) != nullptr && n->isVisible(); }));
    ASSERT_NE(collection, nullptr) << "choosing a zombie to strengthen opens the collection";
    ASSERT_EQ(collection->getShownList().size(), kinds.size());
    for (int kind : kinds) {
        SCOPED_TRACE(kind);
        const auto info = ZombieInfoForProducts::create(kind);
        ASSERT_NE(info, nullptr);
        SpriteFrame* head = SpriteFrameCache::getInstance()->getSpriteFrameByName(info->headImage);
        ASSERT_NE(head, nullptr) << info->headImage;
        EXPECT_NE(findNode([&](Node* n) {
                      auto* sprite = dynamic_cast<Sprite*>(n);
                      return sprite && sprite->isFrameDisplayed(head) && n->isVisible();
                  }),
                  nullptr)
            << "no card shows " << info->headImage;
    }
    EXPECT_TRUE(picture("zombie_collection")) << "the collection drew one colour";
    const auto closeList = collection->getButtonDataWithId(PopupController::kCloseButtonId);
    ASSERT_NE(closeList, nullptr) << "the collection has no close button";
    ASSERT_TRUE(tapButton(closeList.get()));
    runSeconds(0.6);
    ASSERT_TRUE(closeTopPopup(kiosk, PopupController::kCloseButtonId));

    // Five of the first machine's kind fill its list; it lists nothing else.
    data->addZombiesToCollection(101, 4);
    // The first machine stands on the page below the stand.
    showFloorOne();
    ZombieMachine* machine = kiosk->machineWithId(1);
    ASSERT_NE(machine, nullptr);
    ZombieListDialog* list = openZombieList(kiosk, machine);
    ASSERT_NE(list, nullptr) << "the machine opens the zombie collection";
    EXPECT_EQ(list->getShownList().size(), 5u) << "the machine's list shows the player's zombies of its kind";
    EXPECT_EQ(logCount("missing resource:"), 0);
}

// The two men on the menu stand behind the title banner and hold it: over
// the banner's top edge beside each man, on both sides of him, his fists show
// above the edge and his fingers over the banner's front, in skin (not the
// banner's red nor the night sky), so he reads as gripping it rather than
// ending at the banner's edge.
TEST_F(GalleryScenes, TheMenuMenHoldTheTitleBannerByItsTopEdge) {
    launchAsAPlayerPastTheLessons();
    ASSERT_FALSE(HasFatalFailure());
    waitForMenu();
    ASSERT_FALSE(HasFatalFailure());
    MainMenu* menu = mainMenu();
    ASSERT_NE(menu, nullptr);
    Sprite* logo = menu->getLogoContainer();
    ASSERT_NE(logo, nullptr);
    // the banner: the logo's one picture 520 points wide (the men and the
    // glow behind it are narrower)
    const Node* title = nullptr;
    for (Node* child : logo->getChildren())
        if (child != menu->getTamSprite() && child != menu->getOlekSprite() &&
            std::fabs(child->getContentSize().width - 520) < 1)
            title = child;
    ASSERT_NE(title, nullptr) << "no title banner on the menu";
    int width = 0, height = 0;
    runFrames(1);
    const std::vector<unsigned char> rgba = readFrame(&width, &height);
    ASSERT_FALSE(rgba.empty());
    const Size size = title->getContentSize();
    // Skin pixels in a box of the banner's own points (x from its left end,
    // y down from its top edge; negative y above the edge).
    const auto skinIn = [&](float x0, float x1, float y0, float y1) {
        return skinPixelsIn(rgba, width, height,
                            viewRect(screenBox(title, Rect(x0, size.height - y1, x1 - x0, y1 - y0))));
    };
    const struct {
        const char* who;
        const Sprite* man;
    } men[] = {{"Tam", menu->getTamSprite()}, {"Olek", menu->getOlekSprite()}};
    for (const auto& m : men) {
        ASSERT_NE(m.man, nullptr) << m.who;
        // the man's middle along the banner (both stand in the logo's space,
        // the banner centred on its origin)
        const float middle = m.man->getPosition().x - title->getPosition().x + size.width / 2;
        for (int side : {-1, 1}) {
            SCOPED_TRACE(std::string(m.who) + (side < 0 ? ", his right hand" : ", his left hand"));
            const float near = middle + side * 8, far = middle + side * 40;
            EXPECT_GE(skinIn(std::min(near, far), std::max(near, far), -5, -1), 8) << "no fist above the edge";
            EXPECT_GE(skinIn(std::min(near, far), std::max(near, far), 2, 6), 8) << "no fingers over the front";
        }
    }
}

// As the menu comes in, the banner grows in first and each man pops up
// behind it later: while a man is still low behind it (his fists under its
// top edge) none of his fingers lie on the banner's front beside him, so no
// hands float on the banner without a man; once both men stand, their
// fingers are there.
TEST_F(GalleryScenes, TheMenuMensFingersComeOntoTheBannerWithTheMen) {
    launchAsAPlayerPastTheLessons();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(runUntil(
        [this] {
            MainMenu* shown = mainMenu();
            return shown && shown->isMainMenuShown();
        },
        60))
        << "the menu never came in";
    MainMenu* menu = mainMenu();
    Sprite* logo = menu->getLogoContainer();
    ASSERT_NE(logo, nullptr);
    const Node* title = nullptr;
    for (Node* child : logo->getChildren())
        if (std::fabs(child->getContentSize().width - 520) < 1) title = child;
    ASSERT_NE(title, nullptr) << "no title banner on the menu";
    const Size size = title->getContentSize();
    // Skin on the banner's front just under its top edge, beside a man's
    // middle on both sides (x from the banner's left end, y down from its
    // edge), in the frame just read.
    const auto fingersBeside = [&](const std::vector<unsigned char>& rgba, int width, int height, float middle) {
        int skin = 0;
        for (int side : {-1, 1}) {
            const float near = middle + side * 8, far = middle + side * 40;
            skin += skinPixelsIn(
                rgba, width, height,
                viewRect(screenBox(title, Rect(std::min(near, far), size.height - 6, std::fabs(far - near), 4))));
        }
        return skin;
    };
    const struct {
        const char* who;
        const Sprite* man;
    } men[] = {{"Tam", menu->getTamSprite()}, {"Olek", menu->getOlekSprite()}};
    int lookedAtBeforeAMan = 0;
    // Two seconds from the reveal, every fourth frame.
    for (int frame = 0; frame < 120; frame += 4) {
        runFrames(4);
        if (logo->getScale() < 0.5f) continue; // the banner still small
        int width = 0, height = 0;
        const std::vector<unsigned char> rgba = readFrame(&width, &height);
        ASSERT_FALSE(rgba.empty());
        for (const auto& m : men) {
            ASSERT_NE(m.man, nullptr) << m.who;
            if (m.man->getScaleY() >= 0.5f) continue;
            SCOPED_TRACE(std::string(m.who) + " still low behind the banner, frame " + std::to_string(frame));
            ++lookedAtBeforeAMan;
            const float middle = m.man->getPosition().x - title->getPosition().x + size.width / 2;
            EXPECT_LT(fingersBeside(rgba, width, height, middle), 4) << "his fingers lie on the banner without him";
        }
    }
    EXPECT_GE(lookedAtBeforeAMan, 4) << "the banner was never seen before the men rose";
    int width = 0, height = 0;
    const std::vector<unsigned char> rgba = readFrame(&width, &height);
    ASSERT_FALSE(rgba.empty());
    for (const auto& m : men) {
        SCOPED_TRACE(m.who);
        EXPECT_FLOAT_EQ(m.man->getScaleY(), 1) << "still popping up";
        const float middle = m.man->getPosition().x - title->getPosition().x + size.width / 2;
        EXPECT_GE(fingersBeside(rgba, width, height, middle), 16) << "a man stands without his fingers on the banner";
    }
}

} // namespace
} // namespace gx::test

namespace gx::test {
namespace {

// The start button stands on the scene and is not a flat plate pasted over
// it: just under its box the trees and the ground lie in its shadow, darker
// than the same place with the button taken away.
TEST_F(GalleryScenes, TheStartButtonCastsAShadowUnderItsBox) {
    launchAsAPlayerPastTheLessons();
    ASSERT_FALSE(HasFatalFailure());
    waitForMenu();
    ASSERT_FALSE(HasFatalFailure());
    runFrames(120); // the button has risen into place
    MainMenu* menu = mainMenu();
    ASSERT_NE(menu, nullptr);
    const std::shared_ptr<ButtonData> play = menu->getButtonWithId(MainMenu::kPlayButton);
    ASSERT_NE(play, nullptr);
    Node* button = play->getGraphics().get();
    ASSERT_NE(button, nullptr);
    const Rect touch = play->touchRect;
    // A band a few points under the box's lower edge (the box reaches 6
    // points past the touch area), across the middle of the button, in the
    // button's own points and at its present pulse.
    const auto bandBrightness = [&] {
        const float scale = play->animatedNode ? play->animatedNode->getScaleY() : 1.0f;
        const float edge = (touch.size.height / 2 + 6) * scale;
        const Rect band =
            viewRect(screenBox(button, Rect(-touch.size.width * 0.3f, -edge - 6, touch.size.width * 0.6f, 4)));
        int width = 0, height = 0;
        const std::vector<unsigned char> rgba = readFrame(&width, &height);
        double sum = 0;
        int n = 0;
        for (int y = std::max(0, static_cast<int>(band.getMinY())); y < std::min<int>(height, band.getMaxY()); ++y)
            for (int x = std::max(0, static_cast<int>(band.getMinX())); x < std::min<int>(width, band.getMaxX()); ++x) {
                const unsigned char* px = &rgba[(static_cast<size_t>(y) * width + x) * 4];
                sum += 0.3 * px[0] + 0.59 * px[1] + 0.11 * px[2];
                ++n;
            }
        return n > 0 ? sum / n : -1;
    };
    runFrames(1);
    const double shaded = bandBrightness();
    button->setVisible(false);
    runFrames(1);
    const double bare = bandBrightness();
    button->setVisible(true);
    ASSERT_GE(bare, 0) << "the band under the button is off the screen";
    EXPECT_LT(shaded, bare * 0.8) << "nothing of the button darkens the scene under it";
}

} // namespace
} // namespace gx::test
