// The homeland's interface beyond the strip: the droid button with the
// nearest droid search's progress and its found look, the page bar that
// follows the strip or drags it, and the sound of the plant on show.

#include "game/data/save/HomeLandFixture.h"

#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "game/core/shell/Clock.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/core/shell/TextContainer.h"
#include "game/core/shell/TextManager.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/core/shell/QMNSUD.h"
#include "game/scenes/homeland/HomeLand.h"
#include "game/scenes/homeland/PlantLevelUp.h"
#include "game/ui/tutorial/TutorialLayer.h"
#include "game/scenes/kiosk/KioskScrollBar.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/ui/widgets/ButtonGraphics.h"

#include <string>
#include <utility>
#include <vector>

namespace gx::test {
namespace {

class HomeLandInterfaceTest : public HomeLandSceneTest {
protected:
    void SetUp() override {
        HomeLandSceneTest::SetUp();
        setDeviceClock([this] { return now; });
        SoundPlayer::setEffectObserver(
            [this](const std::string& file, float volume) { sounds.emplace_back(file, volume); });
    }
    void TearDown() override {
        SoundPlayer::setEffectObserver({});
        HomeLandSceneTest::TearDown();
        setDeviceClock({});
    }
    int played(const std::string& file) const {
        int n = 0;
        for (const auto& [name, volume] : sounds) n += name == file;
        return n;
    }
    void runSeconds(double seconds) {
        for (int f = 0; f < static_cast<int>(seconds * 60 + 0.5); ++f) tick(1.0f / 60);
    }
    double now = 1.7e9;
    std::vector<std::pair<std::string, float>> sounds;
};

// A normal droid searching the first area at player level 8 (a 600 s
// search) started `elapsed` seconds ago.
void startDroidSearch(double now, double elapsed) {
    const auto data = GameData::getInstance();
    data->setPlayerLevel(8);
    data->addDroid(100, false);
    data->getGeneralInfo()->searchStart[0] = now - elapsed;
}

TEST_F(HomeLandInterfaceTest, TheDroidButtonShowsTheSearchUntilItEndsThenTheFoundLookOnce) {
    startDroidSearch(now, 510);
    HomeLand* scene = HomeLand::create();
    ASSERT_NE(scene, nullptr);
    showScene(scene, 1.0f / 60);
    ASSERT_NE(scene->getDroidTimer(), nullptr);
    ASSERT_NE(scene->getDroidTimeLabel(), nullptr);
    auto droid = scene->getButtonWithId(1);
    ASSERT_NE(droid, nullptr);
    struct Case {
        double elapsed;
        int secondsLeft;
        float percentage;
    } cases[] = {{510, 90, 85}, {0, 600, 0}, {0.5, 600, 0}, {300, 300, 50}, {599, 1, 99}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elapsed);
        GameData::getInstance()->getGeneralInfo()->searchStart[0] = now - c.elapsed;
        tick(1.0f / 60);
        EXPECT_FALSE(scene->isZombiesFoundShown());
        EXPECT_FLOAT_EQ(scene->getDroidTimer()->getPercentage(), c.percentage);
        EXPECT_EQ(scene->getDroidTimeLabel()->getText(), formatTime(c.secondsLeft));
        EXPECT_TRUE(scene->getDroidProgressHolder()->isVisible());
    }
    EXPECT_FALSE(droid->pulsing);
    EXPECT_EQ(played("zombies_found_01.aifc"), 0);

    // The search ends: the found look, its sound once, the progress hidden.
    now += 100;
    tick(1.0f / 60);
    EXPECT_TRUE(scene->isZombiesFoundShown());
    EXPECT_TRUE(droid->pulsing);
    EXPECT_FALSE(scene->getDroidProgressHolder()->isVisible());
    auto* graphics = dynamic_cast<ButtonGraphics*>(droid->graphics.get());
    ASSERT_NE(graphics, nullptr);
    ASSERT_NE(graphics->caption, nullptr);
    EXPECT_EQ(graphics->caption->getText(), TextManager::getInstance()->getText("TEXT_UI_BUTTON_ZOMBIES_FOUND"));
    // The look lasts for the scene, even when a new search starts.
    GameData::getInstance()->getGeneralInfo()->searchStart[0] = now;
    runSeconds(1);
    EXPECT_TRUE(scene->isZombiesFoundShown());
    EXPECT_EQ(played("zombies_found_01.aifc"), 1);
}

// Zombies already found when the scene opens: the found look at once, and
// silently; with no droid searching at all the button says so as well.
TEST_F(HomeLandInterfaceTest, ADroidThatFoundZombiesBeforeTheSceneShowsFoundWithoutASound) {
    const auto data = GameData::getInstance();
    data->setPlayerLevel(8);
    data->addDroid(100, true);
    HomeLand* scene = HomeLand::create();
    ASSERT_NE(scene, nullptr);
    showScene(scene, 1.0f / 60);
    EXPECT_TRUE(scene->isZombiesFoundShown());
    EXPECT_TRUE(scene->getButtonWithId(1)->pulsing);
    EXPECT_EQ(played("zombies_found_01.aifc"), 0);
}

// The handle stands at the strip's place between the first and the last
// plant, whatever moved the strip.
TEST_F(HomeLandInterfaceTest, ThePageBarFollowsTheStrip) {
    HomeLand* scene = HomeLand::create();
    ASSERT_NE(scene, nullptr);
    showScene(scene, 1.0f / 60);
    KioskScrollBar* bar = scene->getPageBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getPageCount(), HomeLand::kPlantCount);
    ASSERT_NE(scene->getButtonWithId(HomeLand::kPageBarButtonId), nullptr);
    EXPECT_EQ(scene->getButtons().back()->buttonId, HomeLand::kPageBarButtonId) << "the bar's button comes last";
    const float range = bar->scrollRange();
    ASSERT_GT(range, 0);
    struct Case {
        float y;
        float ratio;
    } cases[] = {{1610, 0}, {1000, 0}, {1908, 0.125f}, {2802, 0.5f}, {3696, 0.875f}, {3994, 1}, {5000, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        scene->getBackgroundNode()->setPositionY(c.y);
        tick(1.0f / 60);
        // (The handle stands on whole points.)
        EXPECT_NEAR(bar->scrollRatio(), c.ratio, 0.5f / range + 1e-4f);
    }
}

// While its handle is held the strip closes 40 % of the way to the handle's
// place each frame; let go, the handle follows the strip again.
TEST_F(HomeLandInterfaceTest, HoldingThePageBarDrawsTheStripAndLettingGoFollowsItAgain) {
    HomeLand* scene = HomeLand::create();
    ASSERT_NE(scene, nullptr);
    showScene(scene, 1.0f / 60);
    KioskScrollBar* bar = scene->getPageBar();
    ASSERT_NE(bar, nullptr);
    bar->beginDrag();
    bar->setScrollRatio(1);
    tick(1.0f / 60);
    Node* strip = scene->getBackgroundNode();
    EXPECT_NEAR(strip->getPositionY(), 1610 + 0.4f * 2384, 0.01);
    tick(1.0f / 60);
    EXPECT_NEAR(strip->getPositionY(), 1610 + 0.64f * 2384, 0.01);
    EXPECT_EQ(scene->getCurrentPlant(), 0) << "the strip moves, the plant stays";
    bar->endDrag();
    tick(1.0f / 60);
    EXPECT_NEAR(strip->getPositionY(), 1610 + 0.64f * 2384, 0.01) << "let go, the bar follows the strip again";
}

// Each plant has its sound; it starts 1 s after a scroll ends (even one to
// the plant on show) and repeats every 2 s; nothing sounds before the
// first scroll.
TEST_F(HomeLandInterfaceTest, ThePlantOnShowSoundsASecondAfterEachScrollAndEveryTwoSeconds) {
    HomeLand* scene = HomeLand::create();
    ASSERT_NE(scene, nullptr);
    showScene(scene, 1.0f / 60);
    const char* const expected[HomeLand::kPlantCount] = {"wpn_tesla_shock_1.mp3", "mud_gulb_01.aifc",
                                                         "kiosk_customer_leave_01.aifc", "amb_juice_lab.mp3",
                                                         "_slotmachine_power_on.aifc"};
    auto ambience = [this, &expected] {
        int n = 0;
        for (const auto& [name, volume] : sounds)
            for (const char* sound : expected)
                if (name == sound) {
                    EXPECT_FLOAT_EQ(volume, 2.0f) << name;
                    ++n;
                }
        return n;
    };
    runSeconds(4);
    EXPECT_EQ(ambience(), 0) << "no sound before the first scroll";
    for (int plant : {2, 4, 0, 1, 3}) {
        SCOPED_TRACE(plant);
        sounds.clear();
        scene->tweenBgToOffset(plant, false);
        // A scroll of more than 200 points takes 0.5 s, then 1 s of quiet.
        runSeconds(1.4);
        EXPECT_EQ(ambience(), 0);
        runSeconds(0.2);
        ASSERT_EQ(ambience(), 1);
        EXPECT_EQ(sounds.back().first, expected[plant]);
        runSeconds(2.0);
        EXPECT_EQ(ambience(), 2);
    }
    // A scroll to the plant on show takes no time and starts the sound anew.
    runSeconds(1.5);
    sounds.clear();
    scene->tweenBgToOffset(3, false);
    runSeconds(0.9);
    EXPECT_EQ(ambience(), 0) << "the repeat was stopped by the scroll";
    runSeconds(0.2);
    EXPECT_EQ(ambience(), 1);
}

// Two steps wait for the fifth frame after the strip set off for the
// arsenal: the level-up popup a level-up asked for at player level 9, and
// conversation 75 after conversation 74.
TEST_F(HomeLandInterfaceTest, TheArsenalsDeferredStepsComeOnTheFifthFrame) {
    GameData::getInstance()->setPlayerLevel(9);
    QMNSUD::setBool(QMNSUD::getInstance(), "openHomeLvUp", true);
    HomeLand* scene = HomeLand::create();
    ASSERT_NE(scene, nullptr);
    EXPECT_FALSE(QMNSUD::getBool(QMNSUD::getInstance(), "openHomeLvUp"));
    EXPECT_EQ(scene->getCurrentPlant(), 4);
    EXPECT_TRUE(scene->isLevelUpDeferred());
    showScene(scene, 1.0f / 60);
    // (The scene's first update comes with the first frame after it shows.)
    for (int frame = 1; frame <= 4; ++frame) tick(1.0f / 60);
    EXPECT_EQ(scene->getLevelUpPopup(), nullptr) << "not before the fifth frame";
    tick(1.0f / 60);
    auto* popup = dynamic_cast<PopupHomeLvUp*>(scene->getLevelUpPopup());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getSelectedFactory(), 4);
    EXPECT_FALSE(scene->isLevelUpDeferred());

    TutorialLayer* layer = scene->getTutorialLayer();
    ASSERT_NE(layer, nullptr);
    scene->tweenBgToOffset(0, false);
    layer->startConversation(74);
    scene->onTutorialBubbleHidden();
    EXPECT_EQ(scene->getCurrentPlant(), 4);
    EXPECT_TRUE(scene->isConversationDeferred());
    for (const char* key : {"LEVEL_6_IS_TUTORIALS", "kConversationId_netgun_2_1", "OnceMaxvalue"})
        EXPECT_TRUE(QMNSUD::getBool(QMNSUD::getInstance(), key)) << key;
    for (int frame = 1; frame <= 4; ++frame) tick(1.0f / 60);
    EXPECT_EQ(layer->getConversationId(), 74);
    tick(1.0f / 60);
    EXPECT_EQ(layer->getConversationId(), 75);
    EXPECT_FALSE(scene->isConversationDeferred());
}

} // namespace
} // namespace gx::test
