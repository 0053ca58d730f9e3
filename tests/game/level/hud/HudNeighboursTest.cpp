// The HUD pieces a level's actors talk to: health bars, challenge pointers,
// the weapon change flourish, value nodes, the controls' input state and the
// front layer's indicator side, on a real director with the generated sheets.

#include "engine/files/FileUtils.h"
#include "engine/actions/ActionTween.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/renderer/TextureCache.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/core/shell/TextManager.h"
#include "game/world/stage/ChallengeIndicator.h"
#include "game/level/hud/Controls.h"
#include "game/ui/widgets/DataNode.h"
#include "game/world/stage/FrontGraphicsHolder.h"
#include "game/world/stage/HealthBar.h"
#include "game/world/stage/WeaponChangeIndicator.h"
#include "game/catalogues/equipment/ItemsInfo.h"
#include "game/core/shell/TextContainer.h"
#include "support/DirectorTest.h"
#include "support/ResourceReportCapture.h"

#include "engine/audio/AudioEngine.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace gx::test {
namespace {

// Drives the HUD pieces directly and checks the state they report, with a real director stepping
// their animations. The fixture loads the sprite sheets, swaps the search paths, puts up a fresh
// scene and records played sounds and resource reports; its teardown undoes that shared state. A
// test usually hands a new node to placed(), calls its methods, steps time with advance() and then
// reads scales, positions or counters. Within a test the steps build on one another, so moving or
// dropping one changes the values expected further down.
class HudTest : public DirectorTest {
protected:
    void SetUp() override {
        DirectorTest::SetUp();
        const char* resources = std::getenv("GX_RESOURCES");
        ASSERT_NE(resources, nullptr);
        for (const char* group : {"game_assets", "hud_assets", "general_hud_assets"})
            gx::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(
                std::string(resources) + "/resources-hd/batchnodes/" + group + ".plist");
        // The count badges' bitmap font is found through the game's paths.
        _searchPaths = gx::FileUtils::getInstance()->getSearchPaths();
        // The file utilities are shared by the whole process, so the old paths are saved first and
        // put back in TearDown.
        gx::FileUtils::getInstance()->setSearchPaths({"resources-hd/", "resources-hd/batchnodes/", "values/", ""});
        scene = gx::Scene::create();
        director->replaceScene(scene);
        // A frame of zero length gives the director a turn to take up the scene without moving
        // time on.
        frame(0);
        // Starts from an empty text table, so that texts set elsewhere cannot affect the weapon
        // name check.
        TextManager::setTexts({});
        _capture = std::make_unique<ResourceReportCapture>();
        // The observer holds this fixture by pointer, so it has to be cleared before the fixture
        // is destroyed.
        SoundPlayer::setEffectObserver([this](const std::string& file, float) { sounds.push_back(file); });
    }
    void TearDown() override {
        SoundPlayer::setEffectObserver({});
        // A resource report captured during the test fails it here, even if its own checks passed;
        // the first report is printed.
        EXPECT_TRUE(_capture->lines().empty()) << (_capture->lines().empty() ? "" : _capture->lines().front());
        _capture.reset();
        TextManager::setTexts({});
        // The test's own references go first, then the scene, then the frame cache and the pool.
        // Textures are dropped after these, once their likely users have been let go.
        keep.clear();
        replaceWithEmptyScene();
        gx::SpriteFrameCache::destroyInstance();
        drainPool();
        director->getTextureCache()->removeAllTextures();
        gx::FileUtils::getInstance()->setSearchPaths(_searchPaths);
        DirectorTest::TearDown();
        // The sound device closes with the test, not at the process exit.
        gx::experimental::AudioEngine::end();
    }
    // Steps whole frames of 1/60 s: 0.05 gives 3 frames and 0.3 gives 18. Rounding matters because
    // a float product may land just below the whole number, and truncation would then lose a
    // frame.
    void advance(float seconds) {
        const int frames = static_cast<int>(std::lround(seconds * 60));
        for (int i = 0; i < frames; ++i) tick(1.0f / 60);
    }
    template <class T>
    std::shared_ptr<T> placed(std::shared_ptr<T> node) {
        EXPECT_NE(node, nullptr);
        scene->addChild(node.get());
        // The extra reference keeps the node alive after it leaves the scene, so a test can still
        // question a bar or pointer that has removed itself.
        keep.push_back(node);
        return node;
    }

    gx::Scene* scene = nullptr;
    std::vector<std::string> sounds;
    std::vector<std::shared_ptr<gx::Node>> keep;

private:
    std::unique_ptr<ResourceReportCapture> _capture;
    std::vector<std::string> _searchPaths;
};

TEST_F(HudTest, HealthBarLayouts) {
    // Up to 12 points get a dot each; from 13 on a dot stands for two points, rounded up, so 13
    // gives 7 dots. Rows are centred: four dots 15 apart start at 1.5 * 15 = 22.5 and run right to
    // left. With ten or more dots the spacing falls to 12 and the front scale to 0.6.
    const struct {
        int max;
        size_t dots;
        bool twoPerDot;
        float spacing;
        float frontScale;
        std::vector<gx::Vec2> someDots; // positions of the first dots and the last
    } rows[] = {
        {1, 1, false, 15, 0.75f, {{0, 0}}},
        {3, 3, false, 15, 0.75f, {{15, 0}, {0, 0}, {-15, 0}}},
        {5, 5, false, 15, 0.75f, {{22.5f, 0}, {7.5f, 0}, {-7.5f, 0}, {-22.5f, 0}, {0, -15}}},
        {7, 7, false, 15, 0.75f, {{22.5f, 0}, {7.5f, 0}, {-7.5f, 0}, {-22.5f, 0}, {0, -15}, {-15, -15}, {15, -15}}},
        {9, 9, false, 15, 0.75f, {{15, 0}, {0, 0}, {-15, 0}, {15, -15}, {0, -15}, {-15, -15}, {15, -30}}},
        {12, 12, false, 12, 0.6f, {{18, 0}, {6, 0}, {-6, 0}, {-18, 0}, {18, -12}}},
        {13, 7, true, 15, 0.75f, {{22.5f, 0}, {7.5f, 0}, {-7.5f, 0}, {-22.5f, 0}, {0, -15}}},
        {20, 10, true, 12, 0.6f, {{18, 0}, {6, 0}, {-6, 0}, {-18, 0}, {18, -12}}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE("max " + std::to_string(r.max));
        auto bar = placed(HealthBar::create());
        bar->setMaxHitPoints(r.max);
        ASSERT_EQ(bar->getDots().size(), r.dots);
        EXPECT_EQ(bar->getChildrenCount(), 2 * r.dots) << "a back dot under each front dot";
        EXPECT_EQ(bar->isTwoPerDot(), r.twoPerDot);
        // Positions are compared by index from dot 0, so the order of creation is checked too.
        // With 7 dots, the short second row goes middle, left, right.
        for (size_t i = 0; i < r.someDots.size(); ++i) EXPECT_EQ(bar->getDots()[i]->getPosition(), r.someDots[i]) << i;
        EXPECT_FLOAT_EQ(bar->getDots()[0]->getScale(), r.frontScale);
        const gx::Color3B colour = bar->getDots()[0]->getColor();
        // The green part of the colour tells the two modes apart: 100 when a dot stands for two
        // points, 150 when it stands for one.
        EXPECT_EQ(colour.g, r.twoPerDot ? 100 : 150);
    }
    // The last short row of ten dots holds dots 8 and 9.
    auto ten = placed(HealthBar::create());
    // Third row, two dots, spacing 12: y is -2 * 12 = -24, and centring puts them at 6 and -6.
    ten->setMaxHitPoints(10);
    EXPECT_EQ(ten->getDots()[8]->getPosition(), gx::Vec2(6, -24));
    EXPECT_EQ(ten->getDots()[9]->getPosition(), gx::Vec2(-6, -24));

    // A maximum of zero or less builds no dots, and the later calls have to cope with the empty
    // list.
    for (int none : {0, -3}) {
        auto empty = placed(HealthBar::create());
        empty->setMaxHitPoints(none);
        EXPECT_TRUE(empty->getDots().empty());
        empty->setHitPoints(-5);
        empty->refill();
    }
}

TEST_F(HudTest, HealthBarLosesDotsAndRefills) {
    auto bar = placed(HealthBar::create());
    bar->setMaxHitPoints(20);
    // The second maximum is ignored, so the rest of the test still works with 20 points on ten
    // dots.
    bar->setMaxHitPoints(4);
    EXPECT_EQ(bar->getDots().size(), 10u) << "built once";
    // Dot 9 stands for points 19 and 20. At 19 it is still half covered and stays; at 18 both its
    // points are gone and it shrinks to 0.
    bar->setHitPoints(19);
    advance(0.3f);
    for (const auto& dot : bar->getDots()) EXPECT_GT(dot->getScale(), 0.5f);
    bar->setHitPoints(18);
    advance(0.3f);
    EXPECT_EQ(bar->getDots()[9]->getScale(), 0.0f);
    EXPECT_GT(bar->getDots()[8]->getScale(), 0.5f);
    // One call can take away many dots: falling from 18 to 1 shrinks dots 1 to 8 together, while
    // dot 0 stays for the last point.
    bar->setHitPoints(1);
    advance(0.3f);
    for (int i = 1; i <= 9; ++i) EXPECT_EQ(bar->getDots()[i]->getScale(), 0.0f) << i;
    EXPECT_GT(bar->getDots()[0]->getScale(), 0.5f);
    bar->setHitPoints(15);
    advance(0.3f);
    EXPECT_EQ(bar->getDots()[5]->getScale(), 0.0f) << "a rise shows nothing";
    // Refilling takes effect without a frame being stepped. The dots come back at 0.8, not at the
    // 0.6 they were built with, and the points return to the first maximum.
    bar->refill();
    for (const auto& dot : bar->getDots()) EXPECT_FLOAT_EQ(dot->getScale(), 0.8f);
    EXPECT_EQ(bar->getHitPoints(), 20);

    bar->removeBar();
    EXPECT_EQ(bar->getParent(), nullptr);
    // Once removed, the bar ignores new hit points, so the count stays at 20, and a second removal
    // does no harm.
    bar->setHitPoints(0);
    bar->removeBar();
    EXPECT_EQ(bar->getHitPoints(), 20);
}

TEST_F(HudTest, ChallengeIndicatorStates) {
    // The flag passed to create picks the icon's frame; both kinds start inactive.
    for (bool game : {true, false}) {
        auto pointer = placed(ChallengeIndicator::create(game));
        EXPECT_FALSE(pointer->isActive());
        EXPECT_TRUE(pointer->getInactiveIcon()->isVisible());
        EXPECT_FALSE(pointer->getActiveIcon()->isVisible());
        EXPECT_EQ(pointer->getInactiveIcon()->getSpriteFrame(),
                  gx::SpriteFrameCache::getInstance()->getSpriteFrameByName(
                      game ? "challenge_pointer_icon_game_deactive.png" : "challenge_pointer_icon_deactive.png"));
    }
    auto pointer = placed(ChallengeIndicator::create(true));
    gx::Node* container = pointer->getContainer();
    // Passing false plays the change as an animation, while true goes straight to the end state.
    // Three frames in, the container is caught in the middle of its pop.
    pointer->activate(false);
    EXPECT_TRUE(pointer->isActive());
    advance(0.05f);
    EXPECT_GT(container->getScale(), 1.05f) << "pops outward";
    // Activating a pointer that is already active must still let the container settle at exactly
    // 1.
    pointer->activate(false);
    advance(0.3f);
    EXPECT_FLOAT_EQ(container->getScale(), 1.0f);
    pointer->deactivate(false);
    advance(0.05f);
    EXPECT_LT(container->getScale(), 0.95f) << "dips";
    // Activating at once in the middle of the dip must also stop the running action, which would
    // otherwise go on writing the container's scale in later frames.
    pointer->activate(true);
    EXPECT_FLOAT_EQ(container->getScale(), 1.0f);
    advance(0.3f);
    EXPECT_FLOAT_EQ(container->getScale(), 1.0f) << "the dip was stopped";

    pointer->hideIcon();
    advance(0.1f);
    EXPECT_FLOAT_EQ(container->getScale(), 0.0f);
    pointer->showIcon();
    advance(0.2f);
    EXPECT_FLOAT_EQ(container->getScale(), 1.0f);

    pointer->animateIn();
    EXPECT_EQ(pointer->getActiveIcon()->getScale(), 0.0f);
    advance(0.1f);
    EXPECT_FLOAT_EQ(pointer->getActiveIcon()->getScale(), 1.0f);
    // The scale of 0.5 is a marker: a second entrance that really ran would set the icon back to
    // 0, as the first one did.
    pointer->getActiveIcon()->setScale(0.5f);
    pointer->animateIn();
    EXPECT_FLOAT_EQ(pointer->getActiveIcon()->getScale(), 0.5f) << "once only";

    pointer->hideAndRemoveIcon();
    // From the moment removal is asked for, deactivation is ignored even in its immediate form.
    // The pointer stays active until it has left its parent, and asking twice is harmless.
    pointer->deactivate(true);
    EXPECT_TRUE(pointer->isActive());
    EXPECT_TRUE(pointer->getActiveIcon()->isVisible());
    pointer->hideAndRemoveIcon();
    advance(0.1f);
    EXPECT_EQ(pointer->getParent(), nullptr);
}

// A pointer made for a level and dropped before it was ever shown (its
// rocking and pops started at once, on pieces that never ran) goes with all
// its pieces and actions.
TEST_F(HudTest, ChallengeIndicatorNeverShownLeavesNothingBehind) {
    // The sprites' shared drawing state is made on first use and kept.
    ASSERT_NE(ChallengeIndicator::create(true), nullptr);
    // Frees the warm-up pointer, so that the baseline holds only what outlives it.
    drainPool();
    const std::size_t before = gx::Ref::getLiveObjectCount();
    for (bool game : {true, false}) {
        auto pointer = ChallengeIndicator::create(game);
        ASSERT_NE(pointer, nullptr);
        pointer->animateIn();
        pointer->activate(false);
        // Shows that actions are really attached to a container that never entered a scene;
        // without them the final count would prove little.
        EXPECT_GT(director->getActionManager()->getNumberOfRunningActionsInTarget(pointer->getContainer()), 0u);
    }
    // The local pointers are gone by now, so draining the pool drops what it still holds. An
    // action and its node keeping each other alive would leave the count above the baseline.
    drainPool();
    EXPECT_EQ(gx::Ref::getLiveObjectCount(), before);
}

TEST_F(HudTest, WeaponChangeFlourish) {
    auto indicator = placed(WeaponChangeIndicator::create());
    // The first call only sets the starting weapon. The list below begins with 4 again, which
    // shows that repeating the same id still plays the flourish.
    indicator->weaponChanged(4);
    EXPECT_EQ(indicator->getWeaponIcon(), nullptr) << "the first change is silent";
    EXPECT_TRUE(sounds.empty());

    // Ids 4, 5, 7 and 8 have icons of their own; 0, 3 and the unknown 99 fall back to the harpoon.
    const std::pair<int, const char*> icons[] = {{4, "net_ammo_icon.png"},     {5, "tranquilizer_ammo_icon.png"},
                                                 {7, "tesla_ammo_icon.png"},   {8, "freezer_ammo_icon.png"},
                                                 {0, "harpoon_ammo_icon.png"}, {3, "harpoon_ammo_icon.png"},
                                                 {99, "harpoon_ammo_icon.png"}};
    for (const auto& icon : icons) {
        indicator->weaponChanged(icon.first);
        ASSERT_NE(indicator->getWeaponIcon(), nullptr);
        EXPECT_EQ(indicator->getWeaponIcon()->getSpriteFrame(),
                  gx::SpriteFrameCache::getInstance()->getSpriteFrameByName(icon.second))
            << icon.first;
    }
    EXPECT_EQ(sounds.size(), 7u);
    EXPECT_EQ(sounds.back(), "wpn_change_02.aifc");
    EXPECT_EQ(indicator->getChildrenCount(), 2u) << "each change cuts the last one off: one icon, one name";

    // The name of the weapon, beside the icon, grows in a moment later.
    TextContainer* name = indicator->getWeaponName();
    ASSERT_NE(name, nullptr);
    // Id 99 may have no catalogue entry, so the expected text is looked up with an empty key in
    // that case.
    EXPECT_EQ(indicator->getWeaponNameText(),
              TextManager::getInstance()->getText(
                  ItemsInfo::itemsInfoWithId(99) ? ItemsInfo::itemsInfoWithId(99)->gameplayName : std::string()));
    EXPECT_EQ(name->getPosition(), gx::Vec2(25, 0));
    EXPECT_FLOAT_EQ(name->getScale(), 1.1f);
    EXPECT_EQ(name->getOpacity(), 0);

    // The icon rises 100 points, holds and is removed after 0.75 s.
    gx::Sprite* icon = indicator->getWeaponIcon();
    // By 0.3 s the icon has finished its rise and the name has faded in, shrinking from 1.1 to 1.
    // Another 0.6 s passes the 0.75 s limit, and both are gone.
    advance(0.3f);
    EXPECT_EQ(icon->getPosition(), gx::Vec2(-5, 0));
    EXPECT_EQ(icon->getOpacity(), 255);
    EXPECT_EQ(name->getOpacity(), 255);
    EXPECT_FLOAT_EQ(name->getScale(), 1.0f);
    advance(0.6f);
    EXPECT_EQ(indicator->getChildrenCount(), 0u);

    // Two changes 0.1 s apart: the first flourish vanishes at once.
    indicator->weaponChanged(4);
    gx::Sprite* firstIcon = indicator->getWeaponIcon();
    advance(0.1f);
    indicator->weaponChanged(7);
    EXPECT_NE(indicator->getWeaponIcon(), firstIcon);
    EXPECT_EQ(indicator->getChildrenCount(), 2u);
    advance(0.9f);
    EXPECT_EQ(indicator->getChildrenCount(), 0u);

    indicator->weaponChanged(5);
    // The id -2 cuts off the flourish of weapon 5 and starts none of its own, which leaves no icon
    // and no children.
    indicator->weaponChanged(-2);
    EXPECT_EQ(indicator->getWeaponIcon(), nullptr);
    EXPECT_EQ(indicator->getChildrenCount(), 0u);
    // Seven sounds came from the list, then one each for 4, 7, 5 and -2, which makes 11; the
    // silent first change is not among them.
    EXPECT_EQ(sounds.size(), 11u) << "-2 still sounds";
}

TEST_F(HudTest, DataNodeTweensItsInteger) {
    auto counter = placed(DataNode::createWithInteger(10));
    EXPECT_EQ(counter->integer, 10);
    // The tween reaches the node by the key "integer" and hands it fractions, which are stored as
    // whole numbers. Shortly after the start the value lies a little above or at 9 and reads as 9.
    counter->runAction(gx::ActionTween::create(0.5f, "integer", 10, 0));
    advance(0.05f);
    EXPECT_EQ(counter->integer, 9);
    advance(0.6f);
    EXPECT_EQ(counter->integer, 0);
    // A key other than "integer" leaves the number alone.
    counter->updateTweenAction(55.5f, "scale");
    EXPECT_EQ(counter->integer, 0);
    // A value of -0.5 becomes 0, not -1, and one beyond the int range is held at the largest int
    // instead of overflowing.
    counter->updateTweenAction(-0.5f, "integer");
    EXPECT_EQ(counter->integer, 0);
    counter->updateTweenAction(1e20f, "integer");
    EXPECT_EQ(counter->integer, 2147483647);
    EXPECT_TRUE(DataNode::nodesFromValueVector({}).empty());
    // Numbers are taken as they are, sign included; from the text value the digits behind the
    // letters are read, so "LONG12" gives 12. The order of the input is kept.
    const auto nodes = DataNode::nodesFromValueVector({gx::Value(3), gx::Value("LONG12"), gx::Value(-7)});
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_EQ(nodes[0]->integer, 3);
    EXPECT_EQ(nodes[1]->integer, 12);
    EXPECT_EQ(nodes[2]->integer, -7);
    EXPECT_EQ(DataNode::createWithPoint(gx::Vec2(3, 4))->point, gx::Vec2(3, 4));
    EXPECT_EQ(DataNode::createWithFloat(2.5f)->floatValue, 2.5f);
}

TEST_F(HudTest, ControlsMovementRampAndJumpReport) {
    auto controls = placed(Controls::create());
    EXPECT_TRUE(controls->fireControlAvailable);
    // Button mode: both or neither direction is no direction; the ramp
    // still winds down while the movement is 0.
    const struct {
        bool left, right;
        float ramp[6];
        float direction;
    } ramps[] = {
        {false, true, {0.2f, 0.4f, 0.6f, 0.8f, 1.0f, 1.0f}, 1},
        {true, true, {0.8f, 0.6f, 0.4f, 0.2f, 0.0f, 0.0f}, 0},
        {true, false, {0.2f, 0.4f, 0.6f, 0.8f, 1.0f, 1.0f}, -1},
        {false, false, {0.8f, 0.6f, 0.4f, 0.2f, 0.0f, 0.0f}, 0},
    };
    // The rows share one Controls object, so each starts from the ramp the row before left behind.
    // An update moves the ramp by 0.2 and stops at 0 or 1: the second row falls from 1.0 to 0.8 on
    // its first update.
    for (const auto& r : ramps) {
        controls->leftButtonDown = r.left;
        controls->rightButtonDown = r.right;
        for (float ramp : r.ramp) {
            // The 0.7 passed in has no effect in button mode: the result is the ramp times the
            // direction, such as 0.4 * -1 = -0.4.
            controls->updateHorizontalMovement(0.7f);
            EXPECT_NEAR(controls->getMovementRamp(), ramp, 1e-5f) << r.left << r.right;
            EXPECT_NEAR(controls->getHorizontalMovement(), ramp * r.direction, 1e-5f) << r.left << r.right;
        }
    }
    // In touch mode the argument sets the direction and size. The last row left the ramp at 0, so
    // five updates give it time to reach 1 and the full -0.5 comes through.
    controls->touchControlsMode = true;
    for (int i = 0; i < 5; ++i) controls->updateHorizontalMovement(-0.5f);
    EXPECT_NEAR(controls->getHorizontalMovement(), -0.5f, 1e-5f);

    // A held jump reports once per 0.1 s.
    controls->_altJumpHeld = true;
    // Asking whether jump is held does not use up the report that isJumping gives next.
    EXPECT_TRUE(controls->isJumpHeld());
    EXPECT_TRUE(controls->isJumping());
    EXPECT_FALSE(controls->isJumping());
    advance(0.15f);
    EXPECT_TRUE(controls->isJumping());
    // After the release the 0.1 s wait has passed again, yet nothing is reported, because the
    // button must still be held.
    controls->_altJumpHeld = false;
    advance(0.15f);
    EXPECT_FALSE(controls->isJumping());

    // Shots: held in the plain mode, once on a charged release otherwise.
    controls->fireButtonDown = true;
    EXPECT_TRUE(controls->isShooting());
    EXPECT_TRUE(controls->isShooting());
    // The fire button is still down here, but in this mode holding it no longer counts as a shot.
    // The charged release does, and the first query clears it.
    controls->releaseToFire = true;
    EXPECT_FALSE(controls->isShooting());
    controls->shootReleasedCharged = true;
    EXPECT_TRUE(controls->isShooting());
    EXPECT_FALSE(controls->isShooting());

    // Taps are taken once.
    EXPECT_EQ(controls->takeMovementTouch(), nullptr);
    // The tap waits until it is asked for; taking it hands it over and empties the slot, so the
    // next call returns null.
    controls->setPendingTap(gx::Vec2(5, 6));
    const auto tap = controls->takeMovementTouch();
    ASSERT_NE(tap, nullptr);
    EXPECT_EQ(tap->currentPosition, gx::Vec2(5, 6));
    EXPECT_EQ(controls->takeMovementTouch(), nullptr);
}

TEST_F(HudTest, ControlsWeaponCycleAmmoAndInventory) {
    auto controls = placed(Controls::create());
    // With no weapon added the current id is -3, a placeholder that hasWeapon does not accept as
    // owned. The first weapon added becomes the current one.
    EXPECT_EQ(controls->getCurrentWeaponId(), -3);
    controls->addWeapon(1);
    controls->addWeapon(4);
    EXPECT_EQ(controls->getCurrentWeaponId(), 1);
    EXPECT_TRUE(controls->hasWeapon(4));
    EXPECT_FALSE(controls->hasWeapon(5));
    EXPECT_FALSE(controls->hasWeapon(-3));
    controls->switchToOtherLoadedWeapon();
    EXPECT_EQ(controls->getCurrentWeaponId(), 1) << "the net gun has no ammunition";
    // The count comes first and the weapon id second. Setting 2 and adding 3 gives 5, after which
    // the switch no longer passes over weapon 4.
    controls->setAmmoCount(2, 4);
    controls->addAmmoCount(3, 4);
    EXPECT_EQ(controls->getAmmoCount(4), 5);
    controls->switchToOtherLoadedWeapon();
    EXPECT_EQ(controls->getCurrentWeaponId(), 4);
    controls->addWeapon(5);
    EXPECT_EQ(controls->getCurrentWeaponId(), 4) << "a new weapon joins the cycle; the current one stays";
    EXPECT_EQ(controls->getSecondaryWeapon(), 5) << "a new kind replaces the secondary weapon";
    controls->selectWeaponButton(-2);
    EXPECT_EQ(controls->getSelectedWeaponButton(), -2);

    // Here the id comes first, unlike in the ammunition calls.
    controls->setInventoryCount(18, 2);
    // A throw moves one item from the inventory into play, 2 to 1 and 0 to 1. Adding the item back
    // reverses both counts, so the later end of the throw finds nothing left to subtract.
    controls->itemThrown(18);
    EXPECT_EQ(controls->getInventoryCount(18), 1);
    EXPECT_EQ(controls->getThrownInPlay(18), 1);
    controls->addInventoryItem(18);
    EXPECT_EQ(controls->getInventoryCount(18), 2);
    EXPECT_EQ(controls->getThrownInPlay(18), 0);
    controls->thrownItemEnded(18);
    EXPECT_EQ(controls->getThrownInPlay(18), 0) << "never below zero";
    controls->noteStrongShot();
    controls->noteWeakShot();
    controls->noteWeakShot();
    EXPECT_EQ(controls->getStrongShots(), 1);
    EXPECT_EQ(controls->getWeakShots(), 2);
    // The total becomes 2, the last argument, and not the 3 before it.
    controls->machinePartCollectedAtPosition(gx::Vec2(), 3, 2);
    EXPECT_EQ(controls->getMachinePartsCollected(), 2);
    controls->controlsShown = true;
    controls->hideControls();
    EXPECT_FALSE(controls->controlsShown);
}

TEST_F(HudTest, FrontLayerKeepsIndicatorsDotsAndEffects) {
    auto holder = placed(FrontGraphicsHolder::create());
    auto pointer = ChallengeIndicator::create(true);
    // The pointer goes under the holder's own indicator layer, not directly under the holder.
    // Registering it is a separate step, and null is not entered in the list.
    holder->addIndicatorChild(pointer);
    ASSERT_NE(holder->getIndicatorLayer(), nullptr);
    EXPECT_EQ(pointer->getParent(), holder->getIndicatorLayer());
    EXPECT_EQ(pointer->getLocalZOrder(), 0);
    holder->registerChallengeIndicator(pointer);
    holder->registerChallengeIndicator(nullptr);
    EXPECT_EQ(holder->getChallengeIndicators().size(), 1u);
    holder->buildTrajectoryDots(0);
    EXPECT_EQ(holder->getTrajectoryDots().size(), 1u) << "at least one dot";
    // Building again replaces the earlier dots: 12 remain, not 13, both in the list and among the
    // container's children.
    holder->buildTrajectoryDots(12);
    EXPECT_EQ(holder->getTrajectoryDots().size(), 12u);
    EXPECT_EQ(holder->getTrajectoryContainer()->getChildrenCount(), 12u);
    holder->addGunFlameSparks(7, gx::Vec2(1, 2), 0.5f);
    // One call records two effects in order, the "jetpackRing" entry and then a "particle" entry.
    // That is why the ring is searched for by kind while the particle is read from the back.
    holder->addJetpackRing(gx::Vec2(3, 4), gx::Vec2(), true, -1.5f);
    ASSERT_EQ(holder->countOf("gunFlameSparks"), 1u);
    auto ring = std::find_if(holder->effects.begin(), holder->effects.end(),
                             [](const FrontGraphicsHolder::Effect& e) { return e.kind == "jetpackRing"; });
    ASSERT_NE(ring, holder->effects.end());
    EXPECT_EQ(ring->value, 1) << "the small ring";
    EXPECT_FLOAT_EQ(ring->angle, -1.5f);
    EXPECT_EQ(holder->effects.back().kind, "particle") << "the ring itself";
    EXPECT_EQ(holder->effects.back().value, 7);
    // The multi-catch effect is noted even when the list passed in is empty.
    holder->checkMultiCatchChallenge({});
    EXPECT_EQ(holder->countOf("multiCatch"), 1u);
}

} // namespace
} // namespace gx::test
