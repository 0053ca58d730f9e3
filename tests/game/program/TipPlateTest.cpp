// A tip as a player meets one in the kiosk: a finger on the activities
// button of a game that has not heard from the server. The tip rises from the
// middle of the screen, where the stall's sign stands; its words stand on a
// dark plate of their own and read against it.

#include "KioskPlayer.h"
#include "ScreenContrast.h"

#include "engine/platform/Screenshot.h"
#include "engine/text/Label.h"
#include "game/core/shell/TextContainer.h"
#include "game/scenes/shell/MainMenu.h"
#include "game/services/online/OnlineSettings.h"

#include <fstream>
#include <string>
#include <vector>

namespace gx::test {
namespace {

using TipPlate = KioskPlayer;

TEST_F(TipPlate, TheActivitiesTipReadsOnItsOwnPlate) {
    // No game server at all: the activities are never fetched.
    {
        std::ofstream out(dataFile(OnlineSettings::kFileName));
        out << "{\"gameServer\": \"\", \"leaderboardServer\": \"\", \"downloadServer\": \"\"}\n";
    }
    ASSERT_TRUE(launch());
    auto data = GameData::getInstance();
    data->setPlayerLevel(8);
    for (int i = 0; i <= 8; ++i) data->addDoneFlag("jjdibdsf" + std::to_string(i));
    ASSERT_TRUE(data->saveDoneFlags());
    waitForMenu();
    tapMenuButton(MainMenu::kPlayButton);
    KioskScene* kiosk = waitForKiosk();
    ASSERT_NE(kiosk, nullptr);
    ButtonData* activities = kiosk->buttonWithId(KioskScene::kActivitiesButtonId);
    ASSERT_TRUE(activities && activities->getGraphics());
    ASSERT_EQ(whyUntouchable(activities->getGraphics().get(), buttonPoint(activities)), "");
    ASSERT_TRUE(tapButton(activities));

    TextContainer* tip = nullptr;
    ASSERT_TRUE(runGameUntil(
        [&] {
            tip = dynamic_cast<TextContainer*>(findNode([](Node* node) {
                auto* text = dynamic_cast<TextContainer*>(node);
                return text && text->getParent() == Director::getInstance()->getRunningScene() &&
                       text->getChildByName(kTipPlateName) != nullptr;
            }));
            return tip != nullptr;
        },
        1))
        << "no tip on a plate";
    runSeconds(0.3);
    ASSERT_NE(tip->getLabel(), nullptr);
    int width = 0, height = 0;
    const std::vector<unsigned char> with = readFrame(&width, &height);
    const std::string path = buildPictureFolder("tip-plate") + "activities-tip.png";
    EXPECT_TRUE(writeScreenshotPNG(path, width, height, with)) << path;

    // The words lie on their plate, whole, and read against it.
    const Rect words = inkBox(tip->getLabel());
    const Rect plate = inkBox(tip->getChildByName(kTipPlateName));
    ASSERT_GT(words.size.width, 0);
    EXPECT_TRUE(plate.containsPoint(words.origin) && plate.containsPoint(Vec2(words.getMaxX(), words.getMaxY())))
        << "the words run off their plate";
    const std::vector<unsigned char> without = frameWithout(view(), {tip->getLabel()});
    const InkContrast contrast = inkContrast(with, without, width, words);
    ASSERT_GT(contrast.ink, 50);
    EXPECT_GE(contrast.ratio, 4.5) << "letters " << contrast.letters << " on " << contrast.behind;
}

} // namespace
} // namespace gx::test
