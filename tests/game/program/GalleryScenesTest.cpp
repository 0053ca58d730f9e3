// The screens a player decides from, reached as a returning player reaches
// them and kept as pictures: the main menu, the shop opened from the kiosk
// and the zombie collection a machine is fed from. `scripts/gallery.sh` runs
// this and copies the pictures into the README's gallery; each step also
// checks that its screen is up and drawn without a missing picture.

#include <gtest/gtest.h>

#include "engine/scene/Director.h"
#include "game/scenes/shop/ShopScreen.h"
#include "engine/platform/Screenshot.h"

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

class GalleryScenes : public KioskPlayer {
protected:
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
    // Five of the first machine's kind fill three columns of its list.
    for (int kind : {101, 102, 103, 104}) data->addZombiesToCollection(kind, kind == 101 ? 5 : 2);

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
    ASSERT_TRUE(closeTopPopup(kiosk, PopupController::kCloseButtonId));

    // The first machine stands on the page below the stand.
    showFloorOne();
    ZombieMachine* machine = kiosk->machineWithId(1);
    ASSERT_NE(machine, nullptr);
    ZombieListDialog* list = openZombieList(kiosk, machine);
    ASSERT_NE(list, nullptr) << "the machine opens the zombie collection";
    EXPECT_GE(list->getShownList().size(), 5u) << "the collection shows the player's zombies";
    EXPECT_TRUE(picture("zombie_collection")) << "the collection drew one colour";
    EXPECT_EQ(logCount("missing resource:"), 0);
}

} // namespace
} // namespace gx::test
