// The boss-challenge popup on the real engine and the real game data: its own
// tab lists, tab locks by player level, cards built from the saved state,
// claims that pay exactly as the saved flags allow (whatever taps, calls or
// tab switches ask again), and the area rewards through the local game server.

#include "game/ui/widgets/PopupTestSupport.h"
#include "support/game/data/RewardFixtures.h"

#include "engine/files/FileUtils.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/services/analytics/AnalyticsBridge.h"
#include "game/core/shell/AnalyticsRecorder.h"
#include "game/services/analytics/AnalyticsTracker.h"
#include "game/core/shell/Device.h"
#include "game/core/shell/ShellServices.h"
#include "game/core/shell/TextContainer.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/core/shell/QMNSUD.h"
#include "game/core/shell/DebugVariables.h"
#include "game/services/online/GameDataNew.h"
#include "game/services/online/NetDataMgr.h"
#include "game/services/online/OnlineHooks.h"
#include "game/services/online/OnlineSettings.h"
#include "game/services/online/QMStorageCloud.h"
#include "game/scenes/popups/PopupZombieConjure.h"
#include "game/ui/tutorial/TutorialLayer.h"
#include "game/scenes/worldmap/BossChallengePopup.h"
#include "game/data/save/BossChallengeState.h"
#include "game/ui/widgets/ButtonGraphics.h"
#include "game/ui/widgets/ScalableBgSprite.h"
#include "game/ui/widgets/ScrollController.h"
#include "support/game/LocalGameServer.h"

#include <cmath>
#include <functional>

namespace gx::test {
namespace {

// A stand-in summon popup: a real popup of its own type that records what it
// was given.
struct SummonRecord {
    // These stay 0 when the popup was handed an empty list, so a summon without a zombie shows up
    // as level 0, quality 0, count 0.
    int level = 0;
    int quality = 0;
    std::size_t count = 0;
};

// The area request shows the game's shared loader icon, one sprite kept for
// the life of the program; made before the leak count's baseline like the
// other process-wide services, so the test that first shows it is not blamed.
void makeLoaderIcon() {
    // Makes a second call do nothing, since the icon is one sprite for the whole program.
    static bool made = false;
    if (made) return;
    made = true;
    auto* files = FileUtils::getInstance();
    // The previous search paths are kept so they can be put back below; the tests that follow must
    // not resolve files through this temporary list.
    const std::vector<std::string> paths = files->getSearchPaths();
    files->setSearchPaths({"resources-hd/", "resources-hd/batchnodes/", "values/", ""});
    // The sheet is needed just while the icon is being made. Its frames are taken out again
    // afterwards, so a test that depends on this sheet has to load it itself.
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("general_hud_assets.plist");
    showSmallLoaderIcon(false);
    SpriteFrameCache::getInstance()->removeSpriteFramesFromFile("general_hud_assets.plist");
    files->setSearchPaths(paths);
    // Drops lookups cached under the temporary search paths, which could otherwise answer for a
    // file after the old list is back.
    files->purgeCachedEntries();
}
// A namespace-scope object, so the function is handed over during static initialization, before
// the tests run.
const ProcessWideService loaderIcon(&makeLoaderIcon);

// Base fixture for the popup's tests. It gives each test its own saved state, the sprite sheets
// and an overlay for conversations, and it redirects two outputs into vectors: zombies handed to
// the summon popup go to summons, tip texts go to tips. Tests that want the real summon popup
// clear the factory themselves.
class BossChallengePopupTest : public PopupTest {
protected:
    void SetUp() override {
        PopupTest::SetUp();
        _state = std::make_unique<SavedStateScope>();
        for (const char* sheet : {"popup_assets_2.plist", "competition_assets.plist"})
            SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
        // The world map folder goes to the end of the list, so it is searched after the folders
        // that were already there and does not shadow them.
        auto paths = FileUtils::getInstance()->getSearchPaths();
        paths.push_back("resources-hd/worldmap/");
        FileUtils::getInstance()->setSearchPaths(paths);
        for (const char* sheet : {"world_map_assets.plist"})
            SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
        layer = TutorialLayer::create();
        ASSERT_NE(layer, nullptr);
        // Above the popups, which openPopup adds at 800, so a running conversation lies over the
        // popup that started it.
        scene->addChild(layer.get(), 900);
        // The factory is static and the lambda captures this fixture, so TearDown has to clear it.
        // Level and quality are copied from the first zombie right away; the record does not
        // depend on the zombie's lifetime.
        PopupBossChallenge::setSummonPopupFactory([this](const GameData::ZombieList& zombies) {
            SummonRecord record;
            record.count = zombies.size();
            if (!zombies.empty()) {
                record.level = zombies.front()->level;
                record.quality = zombies.front()->quality;
            }
            summons.push_back(record);
            TestPopup::Config config;
            // The same type the tests expect from the child popup, while the boss-challenge popup
            // itself is type 19.
            config.type = 22;
            config.size = Size(300, 200);
            return std::static_pointer_cast<PopupController>(TestPopup::create(config));
        });
        setTipsHandler([this](const std::string& text) { tips.push_back(text); });
    }
    // Runs in reverse of SetUp. The two global hooks go first because they point into this
    // fixture, then the popups and the overlay are released while the base fixture is still up,
    // and the saved state is given up last, after everything that may read it.
    void TearDown() override {
        setTipsHandler(nullptr);
        PopupBossChallenge::setSummonPopupFactory(nullptr);
        popups.clear();
        layer.reset();
        PopupTest::TearDown();
        _state.reset();
    }

    // Opens a popup the way the game does and runs 0.35 s so the opening animation is over before
    // a test taps. The popup is also kept in popups, so a closed one can still be inspected; a
    // test that needs it destroyed must clear that vector too.
    std::shared_ptr<PopupBossChallenge> openPopup() {
        auto popup = PopupBossChallenge::create(layer);
        EXPECT_NE(popup, nullptr);
        if (!popup) return nullptr;
        scene->addChild(popup.get(), 800);
        popup->animateIn();
        run(0.35f);
        popups.push_back(popup);
        return popup;
    }

    // Writes straight to the store, so a popup that is already open does not notice until its tab
    // is rebuilt. A record is a time in seconds: a boss counts as beaten when it is at or below
    // that boss's limit.
    static void setRecord(int boss, int seconds) {
        QMNSUD::setInteger(QMNSUD::getInstance(), BossChallenge::recordKey(boss).c_str(), seconds);
    }
    // Sets the flag alone, without paying the reward, to prepare a card that was claimed earlier.
    static void setClaimed(int boss) {
        QMNSUD::setBool(QMNSUD::getInstance(), BossChallenge::claimKey(boss).c_str(), true);
    }
    static bool isClaimedInSave(int boss) {
        return QMNSUD::getBool(QMNSUD::getInstance(), BossChallenge::claimKey(boss).c_str());
    }

    // Tab ids start at 1. An unknown tab gives the zero vector, so the tap lands at the origin and
    // the test fails on its expectations instead of on a null pointer.
    Vec2 tabCentre(const PopupBossChallenge& popup, int tab) const {
        auto button = popup.findTabButton(tab);
        return button ? popup.getTabBar()->convertToWorldSpace(button->getPosition()) : Vec2();
    }
    // The centre of a button's touch area in world space.
    static Vec2 buttonCentre(const ButtonData& button) {
        // The touch area is stored in the space of the button's graphics, so its midpoint is
        // converted from there and not from the button's parent.
        const Rect r = button.touchRect;
        return button.getGraphics()->convertToWorldSpace(Vec2(r.getMidX(), r.getMidY()));
    }
    // Finds a card through the boss number, which is the card node's tag. Tabs count from 1 and
    // the node list from 0, so boss 6 on tab 2 is looked up in entry 1. The result is null while
    // that tab has no node, as before its first showing.
    static Node* card(const PopupBossChallenge& popup, int boss) {
        const auto& node = popup.getTabNodes()[BossChallenge::tabOfBoss(boss) - 1];
        return node ? node->getChildByTag(boss) : nullptr;
    }
    // A missing label reads as empty text, which makes a comparison fail cleanly.
    static std::string areaCount(const PopupBossChallenge& popup) {
        return popup.getAreaCountLabel() ? popup.getAreaCountLabel()->getText() : std::string();
    }
    // The opacity of a tab's box (its look), 0 to 255.
    static int tabOpacity(const PopupBossChallenge& popup, int tab) {
        return popup.getTabButtonGraphics()[tab - 1]->background->getPart(5)->getOpacity();
    }
    // Builds the expected text from the game's own format string, so the checks hold in whatever
    // language the texts are loaded.
    static std::string numText(int n) {
        return formatString(TextManager::getInstance()->getText("TEXT_NUM").c_str(), n);
    }

    std::shared_ptr<TutorialLayer> layer;
    // Holds a second reference to each opened popup until teardown or until a test clears it.
    std::vector<std::shared_ptr<PopupBossChallenge>> popups;
    std::vector<SummonRecord> summons;
    // Texts the game would have shown as tips, in the order they came.
    std::vector<std::string> tips;

private:
    std::unique_ptr<SavedStateScope> _state;
};

// Checks the fixed layout, then that tab lists are per popup: with two popups open, closing one
// must empty its own list and leave the other's alone.
TEST_F(BossChallengePopupTest, StructureAndTabListsBelongToEachPopup) {
    auto first = openPopup();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getPopupType(), 19);
    EXPECT_EQ(first->getPopupSize().width, 880);
    // Device type 2 scales by the UI scale less a tenth; the others scale by screen height against
    // 768 points, so a 1536-point screen gives 2.
    const float scale = getDeviceType() == 2 ? getUIScale() * 0.9f : getScreenSize().height / 768.0f;
    EXPECT_FLOAT_EQ(first->getUIScaleValue(), scale);
    ASSERT_EQ(first->getTabButtons().size(), 4u);
    EXPECT_EQ(first->getTabButtonGraphics().size(), 4u);
    // The four places are 177 points apart on one line, in the popup's own units.
    const Vec2 places[4] = {{-278, 176}, {-101, 176}, {76, 176}, {253, 176}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(first->getTabButtons()[i]->tabId, i + 1);
        EXPECT_EQ(first->getTabButtons()[i]->getPosition(), places[i]);
    }
    // Two separate states: the shown tab is the one whose cards are visible, the current tab is
    // the one a switch has selected. Before the first tap they differ, which is why tapping the
    // shown swamp tab still counts as a switch.
    EXPECT_EQ(first->getShownTab(), 1) << "the swamp tab is shown";
    EXPECT_EQ(first->getCurrentTab(), 0) << "but not selected until the first switch";
    ASSERT_EQ(first->getShownTabs().size(), 1u);
    for (int boss = 1; boss <= 5; ++boss) {
        ASSERT_NE(card(*first, boss), nullptr) << boss;
        // Cards stand 255 points apart, so the five lie at 132, 387, 642, 897 and 1152.
        EXPECT_FLOAT_EQ(card(*first, boss)->getPositionX(), 132 + 255 * (boss - 1));
    }
    EXPECT_EQ(first->getScrollController()->getScrollRange().x, 479) << "the row moves 479 points";

    // A second popup while the first is open, then the first closes: each
    // keeps its own four tabs.
    auto second = openPopup();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getTabButtons().size(), 4u);
    EXPECT_EQ(first->getTabButtons().size(), 4u);
    first->animateOut();
    run(0.2f);
    // The popup has closed, but the fixture still holds it, so its emptied list can be read.
    EXPECT_TRUE(first->getTabButtons().empty());
    ASSERT_EQ(second->getTabButtons().size(), 4u);
    EXPECT_EQ(second->findTabButton(3)->tabId, 3);
    auto third = openPopup();
    EXPECT_EQ(third->getTabButtons().size(), 4u);
}

TEST_F(BossChallengePopupTest, CompactSwitchScalesWithoutOffset) {
    auto normal = openPopup();
    ASSERT_NE(normal, nullptr);
    const Vec2 normalPosition = normal->getPosition();
    // The switch is on just while the popup is being made, and it goes off again before the first
    // check, so a failing assertion cannot leave it on for later tests.
    DebugVariables::getInstance()->compactPopups = true;
    auto compact = openPopup();
    DebugVariables::getInstance()->compactPopups = false;
    ASSERT_NE(compact, nullptr);
    EXPECT_FLOAT_EQ(compact->getUIScaleValue(), 0.85f);
    // The compact box stays centred; the normal one is moved by its scaled
    // offset.
    const float normalOffsetY = getDeviceType() == 2 ? -26.0f : -20.0f;
    // Taking the scaled offset away from the normal popup's position gives the centre. With an
    // offset of -20 and a scale of 1 the compact popup sits 20 points higher than the normal one.
    EXPECT_NEAR(compact->getPositionY(), normalPosition.y - normalOffsetY * normal->getUIScaleValue(), 0.01f);
    EXPECT_NEAR(compact->getPositionX(), normalPosition.x, 0.01f);
}

// The ISONCE_BOSS flag marks that the defaults have been written. The test changes a record and a
// claim after the first opening; a second round of defaults would overwrite both and show up here.
TEST_F(BossChallengePopupTest, DefaultsAreWrittenOnFirstOpeningOnly) {
    auto& store = QMNSUD::getInstance();
    EXPECT_FALSE(QMNSUD::getBool(store, "ISONCE_BOSS"));
    auto popup = openPopup();
    EXPECT_TRUE(QMNSUD::getBool(QMNSUD::getInstance(), "ISONCE_BOSS"));
    // One default is sampled, that of the last boss: 180 seconds.
    EXPECT_EQ(QMNSUD::getInteger(QMNSUD::getInstance(), "BOSS_20"), 180);
    setRecord(1, 12);
    setClaimed(1);
    auto again = openPopup();
    EXPECT_EQ(BossChallenge::storedRecord(1), 12) << "a later opening writes nothing";
    EXPECT_TRUE(isClaimedInSave(1));
    EXPECT_EQ(areaCount(*again), numText(1));
}

TEST_F(BossChallengePopupTest, TabsOpenByPlayerLevel) {
    struct Case {
        int level;
        int tab;
        bool opens;
    };
    // Each tab is tried one level below its threshold and exactly on it: 18 for tab 2, 32 for tab
    // 3, 48 for tab 4.
    const Case cases[] = {{17, 2, false}, {18, 2, true}, {31, 3, false}, {32, 3, true}, {47, 4, false}, {48, 4, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " tab " << c.tab);
        GameData::getInstance()->setPlayerLevel(c.level);
        auto popup = openPopup();
        ASSERT_NE(popup, nullptr);
        const std::size_t tabBarChildren = popup->getTabBar()->getChildrenCount();
        tap(1, tabCentre(*popup, c.tab));
        // A refused tap changes nothing: the current tab stays 0, as no switch has happened yet,
        // and the swamp tab stays shown.
        EXPECT_EQ(popup->getCurrentTab(), c.opens ? c.tab : 0);
        EXPECT_EQ(popup->getShownTab(), c.opens ? c.tab : 1);
        EXPECT_EQ(popup->isUnlockMessageShown(), !c.opens);
        // The unlock message is a child of the tab bar, so a refusal adds exactly one node and a
        // successful switch adds none.
        EXPECT_EQ(popup->getTabBar()->getChildrenCount(), tabBarChildren + (c.opens ? 0 : 1));
        if (c.opens) {
            EXPECT_EQ(tabOpacity(*popup, c.tab), 255);
            // The unselected look is a tenth of full opacity; 0.1 of 255 is 25.5 and the cast cuts
            // it to 25.
            EXPECT_EQ(tabOpacity(*popup, 1), static_cast<int>(0.1f * 255));
            EXPECT_NE(card(*popup, BossChallenge::firstBossOfTab(c.tab)), nullptr);
        }
        // Closed before the next round, so the next case's tap meets a fresh popup and not the one
        // from this case.
        popup->animateOut();
        run(0.2f);
    }
}

TEST_F(BossChallengePopupTest, LockedTabMessageOnceAtATime) {
    GameData::getInstance()->setPlayerLevel(10);
    auto popup = openPopup();
    ASSERT_NE(popup, nullptr);
    const std::size_t before = popup->getTabBar()->getChildrenCount();
    for (int i = 0; i < 3; ++i) tap(1, tabCentre(*popup, 3));
    EXPECT_EQ(popup->getTabBar()->getChildrenCount(), before + 1) << "three quick taps, one message";
    // Longer than the message stays up, so both the flag and the node must be gone.
    run(2.5f);
    EXPECT_FALSE(popup->isUnlockMessageShown());
    EXPECT_EQ(popup->getTabBar()->getChildrenCount(), before) << "the message has gone";
    // After the first message has ended a new one can appear, here for another locked tab, so the
    // guard against doubles does not stay on.
    tap(1, tabCentre(*popup, 4));
    EXPECT_EQ(popup->getTabBar()->getChildrenCount(), before + 1);
}

TEST_F(BossChallengePopupTest, TabHitsSelectionAndDrags) {
    auto popup = openPopup();
    ASSERT_NE(popup, nullptr);
    // The hit area is 155 x 73 points around the tab's position.
    auto bar = popup->getTabBar();
    const Vec2 at = popup->findTabButton(1)->getPosition();
    // Half of 155 is 77.5 and half of 73 is 36.5, so 77 and 36 points from the middle still hit
    // while 78 and 37 miss.
    EXPECT_EQ(popup->tabButtonAtPosition(bar->convertToWorldSpace(at + Vec2(77, 0))), popup->findTabButton(1));
    EXPECT_EQ(popup->tabButtonAtPosition(bar->convertToWorldSpace(at + Vec2(78, 0))), nullptr);
    EXPECT_EQ(popup->tabButtonAtPosition(bar->convertToWorldSpace(at + Vec2(0, 36))), popup->findTabButton(1));
    EXPECT_EQ(popup->tabButtonAtPosition(bar->convertToWorldSpace(at + Vec2(0, 37))), nullptr);

    // The first tap on the shown swamp tab selects it (sound, looks).
    const int sounds = soundsStarted();
    tap(1, tabCentre(*popup, 1));
    EXPECT_EQ(popup->getCurrentTab(), 1);
    EXPECT_EQ(soundsStarted(), sounds + 1);
    for (int i = 1; i < 4; ++i) EXPECT_EQ(tabOpacity(*popup, i + 1), static_cast<int>(0.1f * 255)) << i;
    // The current tab again: nothing, no sound.
    tap(1, tabCentre(*popup, 1));
    EXPECT_EQ(soundsStarted(), sounds + 1);

    // A finger that moves 30 points or more switches nothing.
    GameData::getInstance()->setPlayerLevel(60);
    const Vec2 beach = tabCentre(*popup, 2);
    // The finger starts 32 points to the left and is lifted exactly on the tab's centre. Its end
    // point would be a clean hit, so the distance travelled is the reason nothing switches; the
    // plain tap on the same spot then works.
    touch("began", 1, beach + Vec2(-32, 0));
    frame(1.0f / 60);
    touch("moved", 1, beach);
    touch("ended", 1, beach);
    frame(1.0f / 60);
    EXPECT_EQ(popup->getCurrentTab(), 1);
    tap(1, beach);
    EXPECT_EQ(popup->getCurrentTab(), 2);
}

// Button ids run one behind the boss numbers: boss 1 has id 0, boss 5 has id 4. Area rewards use
// 20 plus the tab number less one, so swamp is 20 and beach is 21.
TEST_F(BossChallengePopupTest, CardsAndAreaRowFollowTheSavedState) {
    BossChallenge::initDefaults();
    setRecord(1, 20); // equal to its limit: achieved, claimable
    setRecord(2, 25);
    setClaimed(2);
    setRecord(3, 26); // one second over: open
    setRecord(4, 10);
    setClaimed(4);
    auto popup = openPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_NE(popup->getButtonDataWithId(0), nullptr) << "boss 1 has its claim button";
    // Bosses 2 and 4 are already claimed, boss 3 is over its limit and boss 5 still has its
    // default record, so none of them offers a claim.
    for (int id : {1, 2, 3, 4}) EXPECT_EQ(popup->getButtonDataWithId(id), nullptr) << id;
    EXPECT_EQ(popup->getClaimedCount(1), 2);
    EXPECT_EQ(areaCount(*popup), numText(2));
    // The area button's type shows its state: 168 while claims are missing, 167 when all five are
    // claimed and the reward is waiting, 169 once it has been taken. It has a button record, and
    // so reacts to touches, just in the 167 state.
    EXPECT_EQ(popup->getAreaRewardButton()->buttonType, 168);
    EXPECT_EQ(popup->getButtonDataWithId(20), nullptr);

    // A claimed card: record in yellow, stamp turned by -40 degrees, grey copy on top.
    Node* claimed = card(*popup, 2);
    ASSERT_NE(claimed, nullptr);
    const std::string stampText = TextManager::getInstance()->getText("TEXT_ALREADY_KILL");
    bool stamp = false;
    bool record = false;
    // The texts are found by their content, so the check does not depend on the order in which the
    // card adds them. Only the grey copy's place matters, as the last child is drawn on top.
    for (Node* child : claimed->getChildren()) {
        if (auto* text = dynamic_cast<TextContainer*>(child)) {
            stamp |= text->getText() == stampText && text->getRotation() == -40;
            record |=
                text->getText() == formatString(TextManager::getInstance()->getText("TEXT_SECONDS").c_str(), 25) &&
                text->isVisible();
        }
    }
    EXPECT_TRUE(stamp);
    EXPECT_TRUE(record);
    auto* grey = dynamic_cast<Sprite*>(claimed->getChildren().back());
    ASSERT_NE(grey, nullptr);
    EXPECT_FLOAT_EQ(grey->getScale(), 1.2f);
    EXPECT_EQ(grey->getContentSize(), Size(160, 200));

    // Switching to a tab without claims resets the count.
    GameData::getInstance()->setPlayerLevel(20);
    tap(1, tabCentre(*popup, 2));
    EXPECT_EQ(popup->getShownTab(), 2);
    EXPECT_EQ(areaCount(*popup), numText(0));
    EXPECT_EQ(popup->getButtonDataWithId(0), nullptr) << "the swamp tab's button records went with it";

    // Area looks: five claimed, then the area reward claimed.
    for (int boss = 6; boss <= 10; ++boss) {
        setRecord(boss, 20);
        setClaimed(boss);
    }
    // The flags were written behind the popup's back, so the tab has to be rebuilt from the store
    // before the label and the area button can change.
    popup->refreshTab(2);
    EXPECT_EQ(areaCount(*popup), numText(5));
    EXPECT_EQ(popup->getAreaRewardButton()->buttonType, 167);
    EXPECT_NE(popup->getButtonDataWithId(21), nullptr);
    QMNSUD::setBool(QMNSUD::getInstance(), "BOSS_BEACH_REWARD", true);
    popup->refreshTab(2);
    EXPECT_EQ(popup->getAreaRewardButton()->buttonType, 169);
    EXPECT_EQ(popup->getButtonDataWithId(21), nullptr);
}

// Draws a sprite alone into an image of its size.
Image* drawAlone(Sprite* sprite) {
    const Size size = sprite->getContentSize();
    RenderTexture* target = RenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height),
                                                  Texture2D::PixelFormat::RGBA8888);
    if (!target) return nullptr;
    // Keeps the target alive until the image has been read, whatever happens to the reference that
    // create left behind. The release below ends that hold.
    target->retain();
    sprite->setPosition(Vec2(size.width / 2, size.height / 2));
    // Cleared to fully transparent, so in the image the alpha tells the figure from the empty
    // surroundings.
    target->beginWithClear(0, 0, 0, 0);
    sprite->visit();
    target->end();
    // The calls above queue draw commands; they must be carried out before the pixels are read
    // back.
    Director::getInstance()->getRenderer()->render();
    // The caller owns the returned image and has to release it.
    Image* image = target->newImage(true);
    target->release();
    return image;
}

TEST_F(BossChallengePopupTest, GreyCopyWeighsTheChannels) {
    auto picture = QMUtils::createSpriteFromFrame("zombie_graphics_boss_1.png");
    ASSERT_NE(picture, nullptr);
    Sprite* grey = PopupBossChallenge::createGreyCopy(picture);
    ASSERT_NE(grey, nullptr);
    // The copy comes back as a plain pointer and is not added to a node, so the test holds it
    // while it is drawn.
    grey->retain();
    EXPECT_EQ(grey->getContentSize(), picture->getContentSize());
    Image* original = drawAlone(picture.get());
    Image* copy = drawAlone(grey);
    grey->release();
    ASSERT_NE(original, nullptr);
    ASSERT_NE(copy, nullptr);
    // Equal sizes let one byte index address the same pixel in both images.
    ASSERT_EQ(original->getDataLen(), copy->getDataLen());
    // Every opaque pixel inside the figure is grey, and its level follows the weights 0.1, 0.6
    // and 0.3 far better than a plain average does.
    int opaque = 0;
    double weightedError = 0;
    double averageError = 0;
    // Inside the figure only: along its soft rim the copy, drawn once more,
    // may shade the alpha a little.
    const int width = original->getWidth();
    // True when the pixel at byte offset i and its eight neighbours all have alpha 255. A
    // neighbour that falls outside the buffer counts as not inside.
    auto inside = [&](ssize_t i) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                // Four bytes per pixel: in an image 160 pixels wide, the neighbour one row on and
                // one column back is 4 * (160 - 1) = 636 bytes further.
                const ssize_t j = i + 4 * (ssize_t(dy) * width + dx);
                if (j < 0 || j + 3 >= original->getDataLen() || original->getData()[j + 3] != 255) return false;
            }
        return true;
    };
    for (ssize_t i = 0; i + 3 < original->getDataLen(); i += 4) {
        const unsigned char* o = original->getData() + i;
        const unsigned char* g = copy->getData() + i;
        if (!inside(i)) continue;
        ++opaque;
        ASSERT_EQ(g[0], g[1]) << i;
        ASSERT_EQ(g[1], g[2]) << i;
        ASSERT_EQ(g[3], 255) << i;
        // For a pixel of 205, 100, 50 the weights give 20.5 + 60 + 15, cut to 95, while the plain
        // average is 118. Such a gap is what separates the two sums.
        weightedError += std::abs(g[0] - static_cast<int>(o[0] * 0.1 + (o[1] * 0.6 + o[2] * 0.3)));
        averageError += std::abs(g[0] - (o[0] + o[1] + o[2]) / 3);
    }
    // Guards the two averages below: with few or no pixels compared they would prove nothing, and
    // zero would divide by zero.
    ASSERT_GT(opaque, 1000);
    EXPECT_LT(weightedError / opaque, 2.0);
    EXPECT_LT(weightedError, averageError / 2);
    original->release();
    copy->release();
}

// The claimed flag in the save decides whether a reward is paid, not the button or the popup's
// state. The test claims once, then asks again by every route it has and expects the cash to stay
// put.
TEST_F(BossChallengePopupTest, BossOnePaysOnceWhateverAsksAgain) {
    BossChallenge::initDefaults();
    // Below the limit of 20 seconds, so the card opens with its claim button.
    setRecord(1, 15);
    GameData::getInstance()->setPlayerLevel(20);
    EventRecorder events;
    events.listen("CASH_AMOUNT_UPDATED_19");
    auto popup = openPopup();
    ASSERT_NE(popup, nullptr);
    auto data = GameData::getInstance();
    const int cash = data->getCash();
    // The claim rebuilds the cards and drops this record from the popup. Holding on to it lets the
    // test tap and call with an outdated button later.
    auto stale = popup->getButtonDataWithId(0);
    ASSERT_NE(stale, nullptr);

    tap(1, buttonCentre(*stale));
    // The cash is added at once; the flying coin just delays the announcement, so closing the
    // popup in mid-flight costs the player nothing.
    EXPECT_EQ(data->getCash(), cash + 1500) << "paid at the claim";
    EXPECT_TRUE(isClaimedInSave(1));
    EXPECT_EQ(areaCount(*popup), numText(1));
    EXPECT_EQ(popup->getButtonDataWithId(0), nullptr) << "the rebuilt card has no claim button";
    // The coin flies at scale 0.8 and announces the cash 1.2 s after the claim.
    Node* coin = popup->getFrame()->getChildren().back();
    EXPECT_EQ(coin->getLocalZOrder(), 1001);
    EXPECT_FLOAT_EQ(coin->getScale(), 0.8f);
    const Vec2 start = popup->getFrame()->convertToNodeSpace(card(*popup, 1)->convertToWorldSpace(Vec2(0, -120)));
    EXPECT_NEAR(coin->getPositionX(), start.x, 0.01f) << "from 120 points below the card's centre";
    EXPECT_NEAR(coin->getPositionY(), start.y, 0.01f);
    // Stops at 1.1 s, just short of the announcement, and the next step reaches 1.25 s, just past
    // it.
    run(1.1f);
    EXPECT_EQ(events.count("CASH_AMOUNT_UPDATED_19"), 0);
    run(0.15f);
    EXPECT_EQ(events.count("CASH_AMOUNT_UPDATED_19"), 1);
    EXPECT_EQ(events.received.back().userData, popup.get());

    // A second tap where the button was, a direct call, the stale record and
    // a tab switch back and forth: nothing more is paid.
    tap(1, buttonCentre(*stale));
    popup->buttonClicked(0);
    popup->buttonClicked(0, nullptr, stale);
    // Going to the beach tab and back makes the swamp cards again from the saved state, which must
    // not bring the claim button back.
    tap(1, tabCentre(*popup, 2));
    tap(1, tabCentre(*popup, 1));
    EXPECT_EQ(popup->getShownTab(), 1);
    popup->buttonClicked(0);
    // Longer than a coin's flight, so a second payment would have announced itself by now.
    run(1.5f);
    EXPECT_EQ(data->getCash(), cash + 1500);
    EXPECT_EQ(events.count("CASH_AMOUNT_UPDATED_19"), 1);
    EXPECT_EQ(popup->getClaimedCount(1), 1);

    // The flag is in the saved store.
    SavedStateScope::restartGame();
    EXPECT_TRUE(isClaimedInSave(1));
    EXPECT_EQ(BossChallenge::claimedCountOfTab(1), 1);
}

// Calls buttonClicked directly with the boss number less one, so the rewards are tested apart from
// taps and touch areas.
TEST_F(BossChallengePopupTest, OtherBossRewards) {
    BossChallenge::initDefaults();
    GameData::getInstance()->setPlayerLevel(60);
    // Ten seconds makes these five claimable; the other bosses keep their defaults.
    for (int boss : {2, 3, 17, 18, 19}) setRecord(boss, 10);
    auto popup = openPopup();
    ASSERT_NE(popup, nullptr);
    auto data = GameData::getInstance();
    // Counted before the claims, so the zombie from boss 3 can be seen as exactly one more.
    const std::size_t zombies = data->getZombieCollection().size();
    // Analytics on, records kept in memory; the tracker's first purchase
    // only starts it.
    resetAnalyticsBridge();
    resetAnalyticsTracker();
    setAnalyticsSwitchSource(nullptr);
    AnalyticsRecorder::getInstance().clearRecords();
    trackExchangePurchase(5);
    // Counts the recorded purchases whose item name begins with ZombieConjure; rfind from position
    // 0 matches at the start of the text alone. The comparison gives 0 or 1, which is added up.
    auto conjurePurchases = [] {
        int n = 0;
        for (const auto& r : AnalyticsRecorder::getInstance().getRecords())
            n += r.operation == "itemPurchase" && r.field("item").rfind("ZombieConjure", 0) == 0;
        return n;
    };

    // Boss 2: conversation 88 on the opener's overlay.
    popup->buttonClicked(1);
    EXPECT_EQ(layer->getConversationId(), 88);
    EXPECT_TRUE(layer->isConversationRunning());
    EXPECT_TRUE(isClaimedInSave(2));
    run(0.6f);
    tap(1, centre); // the overlay takes it and ends the conversation
    run(0.4f);
    EXPECT_FALSE(layer->isConversationRunning());

    // Boss 3: a level 3, quality 1 zombie in the summon popup; the popup
    // stays locked until that one has gone.
    popup->buttonClicked(2);
    ASSERT_EQ(summons.size(), 1u);
    EXPECT_EQ(summons[0].count, 1u);
    EXPECT_EQ(summons[0].level, 3);
    EXPECT_EQ(summons[0].quality, 1);
    EXPECT_EQ(data->getZombieCollection().size(), zombies + 1);
    EXPECT_TRUE(popup->isInputLocked());
    // The list that carried the new zombie to the summon popup must be empty afterwards, or a
    // later summon could show it again.
    EXPECT_TRUE(GameDataNew::getInstance()->lastZombies.empty());
    EXPECT_EQ(conjurePurchases(), 1);
    auto child = popup->getChildPopup();
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->getParent(), popup->getFrame().get());
    EXPECT_EQ(child->getLocalZOrder(), 800);
    EXPECT_EQ(child->getPopupType(), 22);
    tap(1, centre);
    EXPECT_EQ(BossChallenge::cardState(4), BossChallenge::CardState::Open) << "locked: nothing reaches the cards";
    child->animateOut();
    // The test's own reference has to go as well, so that the closing popup can be destroyed and
    // the lock lifted.
    child.reset();
    run(0.2f);
    EXPECT_FALSE(popup->isInputLocked());
    EXPECT_EQ(popup->getChildPopup(), nullptr);

    // City bosses: conversation 89, a level 8 zombie, five flying traps.
    tap(1, tabCentre(*popup, 4));
    ASSERT_EQ(popup->getShownTab(), 4);
    // Id 16 is boss 17, the second of the city tab's bosses 16 to 20.
    popup->buttonClicked(16);
    EXPECT_EQ(layer->getConversationId(), 89);
    popup->buttonClicked(17);
    ASSERT_EQ(summons.size(), 2u);
    EXPECT_EQ(summons[1].level, 8);
    EXPECT_EQ(conjurePurchases(), 1) << "boss 18's zombie is no purchase";
    run(0.3f);
    const int traps = data->getEquipmentData(19)->stock;
    popup->buttonClicked(18);
    // The stock is capped: with 3 traps and a maximum of 6, the five new ones leave 6 and not 8.
    EXPECT_EQ(data->getEquipmentData(19)->stock, std::min(traps + 5, data->getMaxEquipmentStock(19)));
    Node* icon = popup->getFrame()->getChildren().back();
    EXPECT_FLOAT_EQ(icon->getScale(), 0.45f);
    EXPECT_EQ(BossChallenge::claimedCountOfTab(4), 3);
    EXPECT_EQ(areaCount(*popup), numText(3));
}

// Same reward as boss 3 above, but through the real summon popup, to check that it is given the
// right mode and zombie and that the lock ends when it closes.
TEST_F(BossChallengePopupTest, ZombieRewardOpensTheSummonPopup) {
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("zombie_conjure_assets.plist");
    PopupBossChallenge::setSummonPopupFactory(nullptr);
    BossChallenge::initDefaults();
    setRecord(3, 20);
    auto popup = openPopup();
    ASSERT_NE(popup, nullptr);
    popup->buttonClicked(2);
    auto summon = std::dynamic_pointer_cast<PopupZombieConjure>(popup->getChildPopup());
    ASSERT_NE(summon, nullptr);
    EXPECT_EQ(summon->getMode(), 1);
    ASSERT_EQ(summon->getZombies().size(), 1u);
    EXPECT_EQ(summon->getZombies()[0]->level, 3);
    EXPECT_EQ(summon->getZombies()[0]->quality, 1);
    EXPECT_TRUE(popup->isInputLocked());
    run(0.5f);
    summon->animateOut();
    summon.reset();
    run(0.3f);
    EXPECT_FALSE(popup->isInputLocked());
    EXPECT_EQ(popup->getChildPopup(), nullptr);
}

// --- area rewards through the local game server ---------------------------------

class BossAreaRewardTest : public BossChallengePopupTest {
protected:
    // The server must be running before the online objects are dropped, so the ones made next talk
    // to it from the start. Those left from an earlier test would carry over its session and
    // account.
    void SetUp() override {
        BossChallengePopupTest::SetUp();
        std::string error;
        ASSERT_TRUE(server.start(&error)) << error;
        restartOnline();
    }
    // Popups go first, then the online objects while the server is still there to close against,
    // then the server, and the saved state with the base fixture at the end.
    void TearDown() override {
        popups.clear();
        restartOnline();
        server.stop();
        BossChallengePopupTest::TearDown();
    }
    static void restartOnline() {
        NetDataMgr::resetForTests();
        QMStorageCloud::destroyInstance();
        GameDataNew::destroyInstance();
    }
    // Answers are taken in while frames run, so waiting means drawing frames until the condition
    // holds. It gives up after the time limit and returns false, which the callers assert on.
    bool pumpUntil(const std::function<bool()>& done, double seconds = 15) {
        return pumpFramesUntil([this] { frame(1.0f / 60); }, done, seconds);
    }
    int serverCalls(const std::string& path) const { return server.calls(path); }
    // Puts 100 jewels into the local save before the account is created and waits until the online
    // side reports the same number. That shows the account is ready. A failed wait ends this
    // helper alone, not the test that called it.
    void signIn() {
        GameData::getInstance()->getGeneralInfo()->premiumCurrency = 100;
        auto* net = NetDataMgr::getInstance();
        net->requestNewSession();
        net->requestAccountNew();
        net->requestAccountInfo();
        ASSERT_TRUE(pumpUntil([] { return GameDataNew::getInstance()->getJewelCount() == 100; }));
    }
    // Every boss of the tab killed and claimed.
    static void completeTab(int tab) {
        // Five bosses in a row per tab: tab 3 covers 11 to 15. The area reward's own flag is left
        // unset, so its button becomes claimable.
        for (int boss = BossChallenge::firstBossOfTab(tab); boss < BossChallenge::firstBossOfTab(tab) + 5; ++boss) {
            setRecord(boss, 10);
            setClaimed(boss);
        }
    }
    // The player level must already allow the tab, or the tap is refused and the expectation
    // fails.
    std::shared_ptr<PopupBossChallenge> openOnTab(int tab) {
        auto popup = openPopup();
        if (!popup) return nullptr;
        tap(1, tabCentre(*popup, tab));
        EXPECT_EQ(popup->getShownTab(), tab);
        return popup;
    }

    LocalGameServer server;
};

TEST_F(BossAreaRewardTest, GrantedAreaRewardsAreRecordedWithTheirClientPart) {
    signIn();
    BossChallenge::initDefaults();
    GameData::getInstance()->setPlayerLevel(60);
    struct Case {
        int tab;
        const char* flag;
        int jewels;
        int summonQuality; // 0: no summon
        int pieces;
    };
    // Snow brings 40 jewels and a quality 4 zombie, city 50 jewels and 10 pieces. The jewels come
    // with the server's answer; the zombie and the pieces are the client's part.
    const Case cases[] = {{3, "BOSS_SNOW_REWARD", 40, 4, 0}, {4, "BOSS_CITY_REWARD", 50, 0, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        completeTab(c.tab);
        summons.clear();
        // Made anew for each case, so the event count starts at zero.
        EventRecorder events;
        events.listen("CASH_AMOUNT_UPDATED_19");
        // The same account object is read again after the grant, so the pieces have to be added to
        // it in place.
        auto account = GameDataNew::getInstance()->accountData;
        const int piecesBefore = account->pieces["piece0003"];
        const int jewelsBefore = GameDataNew::getInstance()->getJewelCount();
        auto popup = openOnTab(c.tab);
        ASSERT_NE(popup, nullptr);
        // Snow, tab 3, has id 22 and city, tab 4, has id 23.
        auto button = popup->getButtonDataWithId(20 + c.tab - 1);
        ASSERT_NE(button, nullptr);
        // The answer is held so the check sees the popup waiting for it.
        server.holdReplies("boss/XChallenge");
        tap(1, buttonCentre(*button));
        ASSERT_TRUE(pumpUntil([this] { return server.heldReplies() > 0; }));
        EXPECT_TRUE(popup->isInputLocked()) << "touches wait for the answer";
        EXPECT_TRUE(popup->isAreaRequestPending());
        server.releaseReplies();
        ASSERT_TRUE(pumpUntil([&popup] { return !popup->isAreaRequestPending(); }));
        EXPECT_TRUE(QMNSUD::getBool(QMNSUD::getInstance(), c.flag));
        EXPECT_EQ(popup->getAreaRewardButton()->buttonType, 169);
        EXPECT_EQ(popup->getButtonDataWithId(20 + c.tab - 1), nullptr);
        EXPECT_EQ(GameDataNew::getInstance()->getJewelCount(), jewelsBefore + c.jewels);
        EXPECT_EQ(events.count("CASH_AMOUNT_UPDATED_19"), 1);
        if (c.summonQuality) {
            ASSERT_EQ(summons.size(), 1u);
            EXPECT_EQ(summons[0].level, 1);
            EXPECT_EQ(summons[0].quality, c.summonQuality);
            EXPECT_TRUE(popup->isInputLocked()) << "until the summon popup has gone";
        } else {
            EXPECT_TRUE(summons.empty());
            EXPECT_FALSE(popup->isInputLocked());
        }
        EXPECT_EQ(account->pieces["piece0003"], piecesBefore + c.pieces);
        EXPECT_TRUE(tips.empty());
        // Asking again changes nothing and sends nothing.
        popup->buttonClicked(20 + c.tab - 1);
        run(0.1f);
        // The server's count runs on over both cases: one request after tab 3, two after tab 4.
        // The extra click above must not have added to it.
        EXPECT_EQ(serverCalls("boss/XChallenge"), c.tab - 2);
        popup->animateOut();
        run(0.2f);
    }
}

// Recording the grant must not depend on the popup, because the server has already given the
// reward and would refuse a second request. The flag and the pieces have to arrive even with
// nobody left to show them.
TEST_F(BossAreaRewardTest, GrantLandingAfterThePopupHasGoneIsStillRecorded) {
    signIn();
    BossChallenge::initDefaults();
    GameData::getInstance()->setPlayerLevel(60);
    completeTab(4);
    auto account = GameDataNew::getInstance()->accountData;
    const int pieces = account->pieces["piece0003"];
    auto popup = openOnTab(4);
    ASSERT_NE(popup, nullptr);
    auto button = popup->getButtonDataWithId(23);
    ASSERT_NE(button, nullptr);
    server.holdReplies("boss/XChallenge");
    tap(1, buttonCentre(*button));
    ASSERT_TRUE(pumpUntil([this] { return server.heldReplies() > 0; }));
    ASSERT_TRUE(popup->isAreaRequestPending());
    // The scene is left before the answer arrives.
    popup->removeFromParent();
    popups.clear();
    button.reset();
    popup.reset();
    server.releaseReplies();
    // With the popup gone, the saved flag is the sign to wait for.
    ASSERT_TRUE(pumpUntil([] { return QMNSUD::getBool(QMNSUD::getInstance(), "BOSS_CITY_REWARD"); }));
    EXPECT_EQ(GameDataNew::getInstance()->accountData->pieces["piece0003"], pieces + 10);
}

// A refusal must leave the local flag unset, lift the touch lock and keep the button working, so
// the player can ask again.
TEST_F(BossAreaRewardTest, RefusedRequestKeepsTheButtonForAnotherTry) {
    signIn();
    BossChallenge::initDefaults();
    completeTab(1);
    // The server has granted swamp already (an earlier device): it refuses.
    bool answered = false;
    // The request counts areas from 0, so 0 is the swamp, tab 1. It goes round the popup, and the
    // local save therefore knows nothing of this grant.
    NetDataMgr::getInstance()->requestBossChallenge(0, [&answered](const ErrorNetMsg&) { answered = true; });
    ASSERT_TRUE(pumpUntil([&answered] { return answered; }));
    auto popup = openPopup();
    ASSERT_NE(popup, nullptr);
    auto button = popup->getButtonDataWithId(20);
    ASSERT_NE(button, nullptr);
    tap(1, buttonCentre(*button));
    ASSERT_TRUE(pumpUntil([&popup] { return !popup->isAreaRequestPending(); }));
    EXPECT_FALSE(popup->isInputLocked());
    ASSERT_EQ(tips.size(), 1u) << "the error's message is shown";
    EXPECT_FALSE(QMNSUD::getBool(QMNSUD::getInstance(), "BOSS_SWAMP_REWARD"));
    EXPECT_EQ(popup->getAreaRewardButton()->buttonType, 167);
    ASSERT_NE(popup->getButtonDataWithId(20), nullptr);
    // The button is looked up again instead of reusing the earlier record, since the row may have
    // been rebuilt after the refusal.
    tap(1, buttonCentre(*popup->getButtonDataWithId(20)));
    ASSERT_TRUE(pumpUntil([&popup] { return !popup->isAreaRequestPending(); }));
    // One direct request at the start and one from each of the two taps.
    EXPECT_EQ(serverCalls("boss/XChallenge"), 3) << "the second tap sent a new request";
    EXPECT_EQ(tips.size(), 2u);
}

} // namespace
} // namespace gx::test
