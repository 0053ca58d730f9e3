// The kiosk's own widgets: the stand with its decorations by level, mascot,
// register and level-up hint; products in the tube and on the counter; the
// customers' vehicles; the flying amounts with their spinning coin; the
// scroll bar; and the machines' build button.

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/base/EventCustom.h"
#include "engine/text/Label.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/TextContainer.h"
#include "game/core/shell/TextManager.h"
#include "game/data/save/GameData.h"
#include "game/core/shell/QMNSUD.h"
#include "game/ui/widgets/DataNode.h"
#include "game/core/shell/FPSManager.h"
#include "game/scenes/kiosk/KioskCashAnimation.h"
#include "game/scenes/kiosk/KioskGraphics.h"
#include "game/scenes/kiosk/KioskScrollBar.h"
#include "game/scenes/kiosk/KioskVehicle.h"
#include "game/scenes/kiosk/MachineBuildButton.h"
#include "game/catalogues/kiosk/MachineInfo.h"
#include "game/scenes/kiosk/ProductOnCounter.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/ui/widgets/ButtonGraphics.h"
#include "game/ui/widgets/ScalableBgSprite.h"
#include "support/DirectorTest.h"
#include "support/LogCapture.h"
#include "support/game/SheetResources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace gx::test {
namespace {

// Drives the kiosk's widgets one tick at a time and checks what they show: frames of the sprite
// sheets, positions, scales, opacities and events, and in one test the drawn pixels. Each test
// starts on a fresh scene with the two sheets loaded, a fixed random seed and a frame multiplier
// of 1. A widget has to be in the scene for its actions to run, so a test attaches it, changes its
// state and then advances the clock with frames(). Upgrade events are gathered in upgradePoints,
// which a test clears just before the change it wants to count.
class KioskWidgetsTest : public DirectorTest {
protected:
    // The sheets are loaded before any widget is created, because widgets look up their frames
    // while they are built. The fixed seed makes tests that draw random numbers repeat from run to
    // run, and the multiplier of 1 keeps motion per tick at its plain value.
    void SetUp() override {
        DirectorTest::SetUp();
        _resources = std::make_unique<SheetResources>(
            "kiosk-widgets", std::initializer_list<const char*>{"general_hud_assets", "kiosk_assets"});
        std::srand(11);
        FPSManager::getInstance()->setFrameMultiplier(1.0f);
        TextManager::setTexts(
            {{"TEXT_SHOP_BUY_ITEM", "Buy"}, {"TEXT_KIOSK_SQUEEZER_UNLOCKS_AT_LEVEL", "Unlocks at level %d"}});
        scene = Scene::create();
        showScene(scene, 1.0f / 60);
    }
    // The listener goes first, since its callback writes into this object. The scene is then
    // emptied and the pool drained while the sheets are still loaded, so that nodes going away do
    // so before the frames they show.
    void TearDown() override {
        _upgrades.reset();
        replaceWithEmptyScene();
        drainPool();
        FPSManager::getInstance()->releaseFrameMultiplier();
        _resources.reset();
        QMNSUD::unload();
        DirectorTest::TearDown();
    }
    // Advances the game by n ticks of 1/60 s. The times noted in the tests below count one tick
    // fewer than was called: 8 ticks are noted as 0.12 s, which is 7/60, so an action's first tick
    // is taken as its start.
    void frames(int n) {
        for (int i = 0; i < n; ++i) tick(1.0f / 60);
    }
    // Counts "KIOSK_UPGRADE_ANIMATION" and keeps the points it carries.
    void listenForUpgrades() {
        // The first and later builds of a stand are told apart only by when events arrive, so
        // tests register this before they create one. An event without a data node is kept as (-1,
        // -1), so it still counts as an event.
        _upgrades =
            QMUtils::addCustomEventListenerCallWithEventCustom("KIOSK_UPGRADE_ANIMATION", [this](EventCustom* event) {
                auto* node = static_cast<DataNode*>(event->getUserData());
                upgradePoints.push_back(node ? node->point : Vec2(-1, -1));
            });
    }
    // Tells whether a sprite shows the named frame by comparing rectangles within the sheet, not
    // pointers or textures. A null sprite, a sprite without a frame or a name missing from the
    // cache all give false, so callers may pass the result of a failed cast or an absent piece.
    static bool showsFrame(Sprite* sprite, const std::string& name) {
        SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
        return sprite && frame && sprite->getSpriteFrame() &&
               sprite->getSpriteFrame()->getRect().equals(frame->getRect());
    }
    // Nodes with endless actions live in the scene, which cleans them up.
    template <class T>
    std::shared_ptr<T> attach(std::shared_ptr<T> node) {
        // A null node passes through untouched, so the caller's own ASSERT_NE reports a failed
        // creation instead of a crash here.
        if (node) scene->addChild(node.get());
        return node;
    }
    // Looks at direct children only. Children that are not sprites become null in the cast and add
    // 0 to the sum.
    static int childrenShowing(Node* parent, const std::string& name) {
        int n = 0;
        for (Node* child : parent->getChildren()) n += showsFrame(dynamic_cast<Sprite*>(child), name);
        return n;
    }

    Scene* scene = nullptr;
    std::vector<Vec2> upgradePoints;

private:
    std::unique_ptr<SheetResources> _resources;
    std::shared_ptr<EventListenerCustom> _upgrades;
};

// ---- Stand ----

TEST_F(KioskWidgetsTest, StandPiecesFollowThePlayerLevel) {
    // The levels sit on both sides of each threshold. The front changes at 4, 7, 10 and 14, the
    // sign only at 4, 10 and 14, the middle pair appears at 10 and the top pair at 14. Level 40
    // shows that nothing follows the last step.
    struct Row {
        int level;
        const char* front;
        const char* sign;
        bool middle, top;
    };
    const Row rows[] = {
        {1, "kiosk_front_1.png", "kiosk_sign_1.png", false, false},
        {3, "kiosk_front_1.png", "kiosk_sign_1.png", false, false},
        {4, "kiosk_front_2.png", "kiosk_sign_2.png", false, false},
        {7, "kiosk_front_3.png", "kiosk_sign_2.png", false, false},
        {9, "kiosk_front_3.png", "kiosk_sign_2.png", false, false},
        {10, "kiosk_front_4.png", "kiosk_sign_3.png", true, false},
        {13, "kiosk_front_4.png", "kiosk_sign_3.png", true, false},
        {14, "kiosk_front_5.png", "kiosk_sign_4.png", true, true},
        {40, "kiosk_front_5.png", "kiosk_sign_4.png", true, true},
    };
    listenForUpgrades();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.level);
        // The level has to be set before the stand is created, because the stand picks its pieces
        // for the level while it is being built.
        GameData::getInstance()->setPlayerLevel(row.level);
        auto stand = attach(KioskGraphics::create());
        ASSERT_NE(stand, nullptr);
        EXPECT_TRUE(showsFrame(stand->getBackPiece(), "kiosk_back.png"));
        EXPECT_TRUE(showsFrame(stand->getFrontPiece(), row.front));
        EXPECT_TRUE(showsFrame(stand->getSignPiece(), row.sign));
        EXPECT_EQ(stand->getMiddleLeftPiece() != nullptr, row.middle);
        EXPECT_EQ(stand->getMiddleRightPiece() != nullptr, row.middle);
        EXPECT_EQ(stand->getTopLeftPiece() != nullptr, row.top);
        // Left and right are checked separately but share one flag in the table, as the two sides
        // of a pair come together.
        EXPECT_EQ(stand->getTopRightPiece() != nullptr, row.top);
        if (row.middle) {
            // The right piece is the left image mirrored, shown at once.
            EXPECT_TRUE(showsFrame(stand->getMiddleRightPiece(), "kiosk_middle_left_1.png"));
            EXPECT_FLOAT_EQ(stand->getMiddleRightPiece()->getScaleX(), -1);
            EXPECT_FLOAT_EQ(stand->getMiddleLeftPiece()->getScaleX(), 1);
        }
        // The hint starts hidden; the first build announces nothing.
        EXPECT_TRUE(stand->isHintHidden());
        EXPECT_FALSE(stand->getGlow()->isVisible());
        EXPECT_FALSE(stand->getArrow()->isVisible());
        EXPECT_TRUE(stand->getNormalImage()->isVisible());
        EXPECT_FALSE(stand->getHappyImage()->isVisible());
    }
    // Two ticks leave time for an announcement that is sent after the build rather than during it.
    // All nine stands are still in the scene here, so this one check covers every row.
    frames(2);
    EXPECT_TRUE(upgradePoints.empty());
}

TEST_F(KioskWidgetsTest, LevelChangesReplaceOnlyTheChangedPiecesAndAnnounceEach) {
    // The event count is the number of pieces that are new at the target level. From 13 to 14 the
    // middle pair is already standing, so front, sign and two top pieces make 4. From 6 to 7 only
    // the front changes, from the second picture to the third, which makes 1.
    struct Case {
        int from, to;
        size_t events;
        bool frontReplaced, signReplaced;
    };
    const Case cases[] = {
        {9, 10, 4, true, true},  // front, sign and both middle pieces
        {6, 7, 1, true, false},  // the sign stays "kiosk_sign_2.png"
        {5, 6, 0, false, false}, // nothing changes
        {13, 14, 4, true, true}, // front, sign and the two top pieces
    };
    listenForUpgrades();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        GameData::getInstance()->setPlayerLevel(c.from);
        auto stand = KioskGraphics::create();
        ASSERT_NE(stand, nullptr);
        scene->addChild(stand.get());
        Sprite* oldFront = stand->getFrontPiece();
        Sprite* oldSign = stand->getSignPiece();
        Sprite* back = stand->getBackPiece();
        // Cleared after the build and before the update, so that only what updateGraphics
        // announces is counted.
        upgradePoints.clear();
        GameData::getInstance()->setPlayerLevel(c.to);
        // Setting the level alone does not redraw the stand. This call compares the pieces on show
        // with those the new level asks for.
        stand->updateGraphics();
        frames(2);
        EXPECT_EQ(upgradePoints.size(), c.events);
        EXPECT_EQ(stand->getBackPiece(), back) << "the back never changes";
        EXPECT_EQ(stand->getFrontPiece() != oldFront, c.frontReplaced);
        EXPECT_EQ(stand->getSignPiece() != oldSign, c.signReplaced);
        if (c.frontReplaced) {
            EXPECT_EQ(oldFront->getParent(), nullptr) << "the old front goes at once";
        }
        // Half a second more lets the old sign finish shrinking and the new pieces finish their
        // entrance. Scales read before this could be values from the middle of the animation.
        frames(30);
        if (c.signReplaced) {
            EXPECT_EQ(oldSign->getParent(), nullptr) << "the old sign shrinks away";
        }
        // The new pieces settle at their full size, the right one mirrored.
        EXPECT_FLOAT_EQ(stand->getSignPiece()->getScaleY(), 1);
        // Only the stands that end at level 10 or 14 have this piece; for the targets 7 and 6 the
        // getter gives null and the check is skipped.
        if (Sprite* right = stand->getMiddleRightPiece()) {
            EXPECT_FLOAT_EQ(right->getScaleX(), -1);
        }
        // Asked again without a change: nothing is replaced or announced.
        upgradePoints.clear();
        Sprite* front = stand->getFrontPiece();
        stand->updateGraphics();
        frames(2);
        EXPECT_TRUE(upgradePoints.empty());
        EXPECT_EQ(stand->getFrontPiece(), front);
        // The stand is taken out so that the next case starts with a scene that holds only its own
        // stand, and no other stand can add events.
        stand->removeFromParent();
    }
}

TEST_F(KioskWidgetsTest, RegisterHandleIsBusyForOneSecondAndTheMascotCheers) {
    auto stand = KioskGraphics::create();
    ASSERT_NE(stand, nullptr);
    scene->addChild(stand.get());
    stand->pullCashRegisterHandle();
    EXPECT_TRUE(stand->isHandleBusy());
    EXPECT_TRUE(stand->getHappyImage()->isVisible());
    EXPECT_FALSE(stand->getNormalImage()->isVisible());
    // With 0.05 s to a frame, 7/60 s = 0.117 s falls into the third slot, from 0.10 to 0.15 s. The
    // animation runs 1, 2, then 3 six times, 2 and 1, so frame 3 is on show there.
    frames(8); // 0.12 s: the register plays its frames (0.05 s each)
    EXPECT_TRUE(showsFrame(stand->getCashRegister(), "kiosk_cash_register_animation_3.png"));
    frames(30);
    // This pull comes about 0.6 s after the first. If it restarted the busy second, the handle
    // would still be busy at the check 30 ticks later, so that check also proves that an ignored
    // pull does not extend the wait.
    stand->pullCashRegisterHandle(); // ignored while busy
    EXPECT_TRUE(stand->isHandleBusy());
    frames(30); // 1.12 s after the first pull
    EXPECT_FALSE(stand->isHandleBusy());
    EXPECT_TRUE(stand->getNormalImage()->isVisible());
    EXPECT_FALSE(stand->getHappyImage()->isVisible());
    // The animation lasts 10 x 0.05 = 0.5 s, so it is long over when the busy second ends, and the
    // register rests on the frame it began with.
    EXPECT_TRUE(showsFrame(stand->getCashRegister(), "kiosk_cash_register_animation_1.png"));
    stand->pullCashRegisterHandle();
    EXPECT_TRUE(stand->isHandleBusy()) << "accepted again after a second";
}

TEST_F(KioskWidgetsTest, LevelUpHintPulsesOnceAndSparklesOnlyWhileShown) {
    auto stand = KioskGraphics::create();
    ASSERT_NE(stand, nullptr);
    scene->addChild(stand.get());
    const std::string star = "kiosk_level_up_star_particle.png";
    // A full second without a star shows that the hint's sparkle waits for showLevelUpHint and is
    // not merely slow to start.
    frames(60);
    EXPECT_EQ(childrenShowing(stand.get(), star), 0) << "no star while hidden";
    stand->hideLevelUpHint(); // already hidden: nothing
    EXPECT_TRUE(stand->isHintHidden());

    stand->showLevelUpHint();
    // The second call must not start another pulse. Two running scale actions on the same node
    // would work against each other, so the number of actions on the stand node is checked to be
    // exactly 1.
    stand->showLevelUpHint();
    EXPECT_FALSE(stand->isHintHidden());
    EXPECT_TRUE(stand->getGlow()->isVisible());
    EXPECT_TRUE(stand->getArrow()->isVisible());
    EXPECT_EQ(Director::getInstance()->getActionManager()->getNumberOfRunningActionsInTarget(stand->getStand()), 1u)
        << "one pulse";
    frames(1);
    // Stars are children of the whole widget, while the pulse runs on its inner stand node, so the
    // two are looked for in different places.
    EXPECT_EQ(childrenShowing(stand.get(), star), 1) << "the first star comes on the first frame";
    frames(18); // 0.3 s: the pulse has settled on 1.0 and turns towards 0.95
    frames(10);
    // The pulse dips below full size here. That makes the last check of this test meaningful:
    // hiding the hint has to bring the scale back to 1 from wherever the pulse left it.
    EXPECT_LT(stand->getStand()->getScale(), 1.0f);
    frames(120);
    // After two more seconds old stars have faded and new ones have come, so the number on show
    // depends on timing. Only the presence of at least one is certain.
    EXPECT_GE(childrenShowing(stand.get(), star), 1);

    stand->hideLevelUpHint();
    EXPECT_FALSE(stand->getGlow()->isVisible());
    frames(60); // every star has faded out (0.7 s) and no new one came
    EXPECT_EQ(childrenShowing(stand.get(), star), 0);
    EXPECT_FLOAT_EQ(stand->getStand()->getScale(), 1.0f);
}

TEST_F(KioskWidgetsTest, CounterProductsLandOnTheCounterAndLeaveTowardsTheRegister) {
    auto stand = KioskGraphics::create();
    ASSERT_NE(stand, nullptr);
    scene->addChild(stand.get());
    // Holding shared pointers keeps products[0] valid for the parent check after it has left the
    // counter.
    std::vector<std::shared_ptr<ProductOnCounter>> products;
    // The landing spot is random, so twenty products sample the range: x from -42 up to but not
    // including 42, and y from 44 up to but not including 46.
    for (int i = 0; i < 20; ++i) {
        auto product = ProductOnCounter::create(500);
        ASSERT_NE(product, nullptr);
        // The scale is set before the product is handed over. The entrance animation has to end on
        // this value, not on 1, which the check of 0.8 after 30 ticks confirms.
        product->setScale(0.8f);
        stand->addProductToCounter(product);
        EXPECT_EQ(product->getParent(), stand->getStand());
        EXPECT_EQ(product->getLocalZOrder(), 20);
        EXPECT_GE(product->getPositionX(), -42);
        EXPECT_LT(product->getPositionX(), 42);
        EXPECT_GE(product->getPositionY(), 44);
        EXPECT_LT(product->getPositionY(), 46);
        products.push_back(product);
    }
    frames(30);
    EXPECT_FLOAT_EQ(products[0]->getScale(), 0.8f) << "pops in back to its own scale";
    stand->removeProductFromCounter(products[0]);
    // Leaving takes time. After 6 ticks the product is still a child of the stand and on its way;
    // after 14 it has been removed. A product that was not asked to leave stays where it is.
    frames(6);
    EXPECT_EQ(products[0]->getParent(), stand->getStand());
    frames(8);
    EXPECT_EQ(products[0]->getParent(), nullptr);
    EXPECT_EQ(products[1]->getParent(), stand->getStand());
}

// ---- Products ----

TEST_F(KioskWidgetsTest, ProductsCarryTheirIdentityAndStandOnTheirBase) {
    for (int id : {500, 502, 9999}) {
        SCOPED_TRACE(id);
        // The catalogue entry serves as the reference for both widgets, so the test follows the
        // catalogue's data and does not repeat its types, icons and anchors.
        const auto info = ProductsInfo::createWithProductId(id);
        auto capsule = attach(ProductInTube::create(id));
        auto counter = attach(ProductOnCounter::create(id));
        ASSERT_NE(capsule, nullptr);
        ASSERT_NE(counter, nullptr);
        EXPECT_EQ(capsule->getProductId(), id);
        EXPECT_EQ(counter->getProductId(), id);
        EXPECT_EQ(capsule->getProductType(), info->productType);
        EXPECT_EQ(counter->getProductType(), info->productType);
        EXPECT_NE(info->productType, 0);
        EXPECT_TRUE(showsFrame(capsule->getImage(), info->tubeIcon));
        // A new capsule starts without a path; whoever places it in the tube has to fill it.
        EXPECT_TRUE(capsule->path.empty());
        EXPECT_EQ(capsule->getImage()->getAnchorPoint(), Vec2(0.5f, 0.5f));
        // The capsule turns about its centre, while the counter product takes its anchor from the
        // catalogue so that the base of its picture stands on the counter.
        EXPECT_EQ(counter->getImage()->getAnchorPoint(), Vec2(info->counterAnchorX, info->counterAnchorY));
        EXPECT_GT(info->counterAnchorY, 0.17f);
    }
    // Two capsules of one product are two nodes with equal identity.
    auto a = attach(ProductInTube::create(500)), b = attach(ProductInTube::create(500));
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(a->getProductType(), b->getProductType());
}

// ---- Vehicles ----

TEST_F(KioskWidgetsTest, VehiclesNeverRepeatTheCustomerInFrontOfThem) {
    int kinds[7] = {};
    for (int seed = 1; seed <= 300; ++seed) {
        std::srand(seed);
        // Runs through each possible predecessor: seed 1 gives 0, seed 7 gives 6 and seed 8 gives
        // -1, which stands for no vehicle in front.
        const int previous = seed % 8 - 1; // -1 and 0..6
        auto vehicle = attach(KioskVehicle::create(previous));
        ASSERT_NE(vehicle, nullptr);
        const int kind = vehicle->getCustomerKind();
        // The range has to be asserted, not just expected, because kind is used below as an index
        // into an array of seven counters.
        ASSERT_GE(kind, 0);
        ASSERT_LE(kind, 6);
        EXPECT_NE(kind, 4) << "kind 4 is never drawn";
        if (previous >= 0) {
            EXPECT_NE(kind, previous) << "seed " << seed;
        }
        ++kinds[kind];
        EXPECT_GE(vehicle->getModel(), 0);
        EXPECT_LE(vehicle->getModel(), 2);
    }
    // Kind 4 is left out because it must not be drawn, and kind 6 is allowed by the range check
    // but not required to turn up in 300 draws.
    for (int k : {0, 1, 2, 3, 5}) EXPECT_GT(kinds[k], 0) << k;
    // The same seed gives the same vehicle.
    std::srand(42);
    auto first = attach(KioskVehicle::create(-1));
    std::srand(42);
    auto second = attach(KioskVehicle::create(-1));
    EXPECT_EQ(first->getModel(), second->getModel());
    EXPECT_EQ(first->getCustomerKind(), second->getCustomerKind());
}

TEST_F(KioskWidgetsTest, VehicleModelsCarryTheirPartsAndReactToMotion) {
    // Model 0 swings a motor, which rotates; models 1 and 2 swing a flame holder, which skews. A
    // vehicle has one of the two and the getter for the other gives null, so the motor flag also
    // decides which value is read below.
    struct Case {
        int model;
        bool motor;
        float shadowScaleX;
        float swingTarget; // motor rotation or flame skew, driving left at 2 points a frame
    };
    const Case cases[] = {{0, true, 1.0f, -28}, {1, false, 0.8f, -20}, {2, false, 1.15f, -20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        auto vehicle = attach(KioskVehicle::create(-1));
        ASSERT_NE(vehicle, nullptr);
        // create() has already built a random vehicle. Its parts are removed so that buildVehicle
        // can put together the wanted model with customer 5, without leftovers from the first
        // build.
        vehicle->removeAllChildren();
        vehicle->buildVehicle(c.model, 5);
        EXPECT_TRUE(showsFrame(vehicle->getCustomer(), "customer_5.png"));
        EXPECT_EQ(vehicle->getMotor() != nullptr, c.motor);
        EXPECT_EQ(vehicle->getFlameHolder() != nullptr, !c.motor);
        EXPECT_FLOAT_EQ(vehicle->getShadow()->getScaleX(), c.shadowScaleX);
        // The vehicle jumps here from its starting place to 300 before its first tick. The next
        // check shows that this placement is not read as speed, which would throw the customer
        // into a lean.
        vehicle->setPosition(300, 0);
        frames(1);
        EXPECT_FLOAT_EQ(vehicle->getCustomer()->getSkewX(), 0) << "no lean on the first frame";
        EXPECT_EQ(vehicle->getShadow()->getOpacity(), 178) << "the body rests at 80";
        // The vehicle works out its speed from the change of position between ticks, so the move
        // has to come before each tick. 400 steps of 2 points take it from 300 to -500, long
        // enough for the springs to settle on their steady values.
        for (int i = 0; i < 400; ++i) {
            vehicle->setPosition(vehicle->getPositionX() - 2, 0);
            frames(1);
        }
        EXPECT_NEAR(vehicle->getCustomer()->getSkewX(), 6, 0.05);
        if (c.motor)
            EXPECT_NEAR(vehicle->getMotor()->getRotation(), c.swingTarget, 0.5);
        else
            EXPECT_NEAR(vehicle->getFlameHolder()->getSkewX(), c.swingTarget, 0.5);
        // Standing still, the springs swing back to rest.
        for (int i = 0; i < 600; ++i) frames(1);
        EXPECT_NEAR(vehicle->getCustomer()->getSkewX(), 0, 0.05);
        if (c.motor)
            EXPECT_NEAR(vehicle->getMotor()->getRotation(), 0, 0.5);
        else
            EXPECT_NEAR(vehicle->getFlameHolder()->getSkewX(), 0, 0.5);
        // The shadow lightens as the body bobs up.
        EXPECT_GE(vehicle->getShadow()->getOpacity(), 102);
        EXPECT_LE(vehicle->getShadow()->getOpacity(), 178);
        vehicle->removeFromParent();
    }
    // Kind 4 has no picture of its own and shares customer_1.png, although it is not drawn at
    // random. Kind 6 breaks the numbered naming and has a named picture.
    EXPECT_STREQ(KioskVehicle::customerImage(4), "customer_1.png");
    EXPECT_STREQ(KioskVehicle::customerImage(6), "customer_dog.png");
}

// A customer rides a little hover car, not a copy of the cage ship nor a
// small plane: seen from the side as it drives to the counter, its near side
// has a nose and a tail (a saucer looks the same both ways) and no fin; the
// customer sits in it, his head and shoulders over its side and nothing of
// him hanging under it; and the flame that keeps it up blows from under it. Drawn over a bare scene, each part
// is found by the pixels that change when it is hidden.
TEST_F(KioskWidgetsTest, ACustomerSitsInAHoverCarThatBlowsItsFlameFromUnderneath) {
    const int w = static_cast<int>(kWinWidth), h = static_cast<int>(kWinHeight);
    // The pixels (rows from the top) that change when `hide` is hidden,
    // with `gone` hidden all along.
    auto drawnBy = [&](const std::vector<Node*>& hide, const std::vector<Node*>& gone = {}) {
        for (Node* node : gone) node->setVisible(false);
        // A frame of zero length draws without moving time on, so the two pictures differ only by
        // what was hidden.
        frame(0);
        const std::vector<unsigned char> with = glContext()->readPixels();
        for (Node* node : hide) node->setVisible(false);
        frame(0);
        const std::vector<unsigned char> without = glContext()->readPixels();
        for (Node* node : hide) node->setVisible(true);
        for (Node* node : gone) node->setVisible(true);
        std::vector<bool> changed(static_cast<size_t>(w) * h, false);
        // If a picture is smaller than four bytes per pixel for the whole window, or the two sizes
        // differ, an empty mask is returned. The callers' checks for more than 0 pixels then fail
        // with their own message, and nothing is read past the end.
        if (with.size() != without.size() || with.size() < changed.size() * 4) return changed;
        // Red, green and blue are compared and the fourth byte is left out. A difference of up to
        // 8 in a channel is taken as noise, so faint edges do not enlarge a mask.
        for (size_t i = 0; i < changed.size(); ++i)
            for (int c = 0; c < 3; ++c) changed[i] = changed[i] || std::abs(with[i * 4 + c] - without[i * 4 + c]) > 8;
        return changed;
    };
    auto count = [](const std::vector<bool>& mask) {
        return static_cast<int>(std::count(mask.begin(), mask.end(), true));
    };
    for (int model = 0; model <= 2; ++model)
        for (int kind : {0, 3, 5, 6}) {
            SCOPED_TRACE(testing::Message() << "model " << model << ", customer kind " << kind);
            auto vehicle = attach(KioskVehicle::create(-1));
            ASSERT_NE(vehicle, nullptr);
            vehicle->removeAllChildren();
            vehicle->buildVehicle(model, kind);
            vehicle->setPosition(w / 2.0f, 40);
            Sprite* body = vehicle->getBody();
            ASSERT_NE(body, nullptr);
            // The body bobs by an action. It is stopped so that all the masks of one vehicle are
            // taken in the same pose and can be compared with each other.
            body->stopAllActions();
            // The near side: the two frames laid over the customer.
            std::vector<Node*> nearSide;
            for (Node* child : body->getChildren()) {
                auto* sprite = dynamic_cast<Sprite*>(child);
                // Models count from 0 and the sheet's names from 1, so model 0 looks for
                // vehicle_1_front.png and its tint.
                const std::string number = std::to_string(model + 1);
                if (showsFrame(sprite, "vehicle_" + number + "_front.png") ||
                    showsFrame(sprite, "vehicle_" + number + "_front_tint.png"))
                    nearSide.push_back(child);
            }
            ASSERT_EQ(nearSide.size(), 2u);
            const std::vector<bool> side = drawnBy(nearSide);
            ASSERT_GT(count(side), 0) << "the car's side draws nothing";
            // The side's box, and its top row in each column.
            int left = w, right = -1, top = h, bottom = -1;
            // Columns in which the side draws nothing keep the value h. No row is greater than h,
            // so customer pixels in those columns can't be counted as lying under the side.
            std::vector<int> columnTop(w, h);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    if (side[static_cast<size_t>(y) * w + x]) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                        top = std::min(top, y);
                        bottom = std::max(bottom, y);
                        columnTop[x] = std::min(columnTop[x], y);
                    }
            // A nose and a tail: the side is far from its own mirror image.
            int unlike = 0;
            for (int y = top; y <= bottom; ++y)
                for (int x = left; x <= right; ++x)
                    unlike +=
                        side[static_cast<size_t>(y) * w + x] != side[static_cast<size_t>(y) * w + (left + right - x)];
            EXPECT_GT(unlike, count(side) / 8) << "the car's side looks the same both ways, like a saucer";
            // A car, not a small plane: no fin rises at its tail. Over the
            // last tenth of its length its side stands no higher than over
            // the boot just in front of that.
            const int length = right - left + 1;
            int tailTop = h, bootTop = h;
            for (int x = right - length / 10; x <= right; ++x) tailTop = std::min(tailTop, columnTop[x]);
            for (int x = right - length / 4; x < right - length / 10; ++x) bootTop = std::min(bootTop, columnTop[x]);
            EXPECT_GE(tailTop, bootTop) << "a fin rises at the car's tail";

            // The customer: seen over the side, not under it, and mostly.
            Sprite* customer = vehicle->getCustomer();
            ASSERT_NE(customer, nullptr);
            // The first mask has the near side in place and shows what a player sees. The second
            // has the side hidden throughout, so it gives the customer's full area to measure the
            // first against.
            const std::vector<bool> seen = drawnBy({customer});
            const std::vector<bool> whole = drawnBy({customer}, nearSide);
            int under = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) under += seen[static_cast<size_t>(y) * w + x] && y > columnTop[x];
            EXPECT_EQ(under, 0) << "pixels of the customer show under the top of the car's side";
            // Cross-multiplied to stay in whole numbers: of 1000 pixels, 400 visible ones pass
            // with 2000 against 2000, and 399 fail with 1995.
            EXPECT_GE(count(seen) * 5, count(whole) * 2) << "less than two fifths of the customer shows over the side";

            // The flame: under the car, below its side's middle, reaching
            // past its belly.
            Node* flameParent = model == 0 ? static_cast<Node*>(vehicle->getMotor()) : vehicle->getFlameHolder();
            ASSERT_NE(flameParent, nullptr);
            Node* flame = nullptr;
            for (Node* child : flameParent->getChildren())
                if (showsFrame(dynamic_cast<Sprite*>(child), "vehicle_flame.png")) flame = child;
            ASSERT_NE(flame, nullptr);
            const std::vector<bool> blown = drawnBy({flame});
            ASSERT_GT(count(blown), 0) << "the flame does not show";
            int flameTop = h, flameBottom = -1;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    if (blown[static_cast<size_t>(y) * w + x]) {
                        flameTop = std::min(flameTop, y);
                        flameBottom = std::max(flameBottom, y);
                    }
            // With the side between rows 500 and 540, the flame may begin at row 520 or lower and
            // has to reach beyond row 540. It may overlap the lower half of the side, but not rise
            // above its middle.
            EXPECT_GE(flameTop, (top + bottom) / 2) << "the flame shows beside the car, not under it";
            EXPECT_GT(flameBottom, bottom) << "the flame does not reach out under the car";
            // The next vehicle is placed at the same spot, so this one has to go first or it would
            // cover or show through the next one's parts.
            vehicle->removeFromParent();
        }
}

// ---- Flying amounts ----

TEST_F(KioskWidgetsTest, AmountsShowTheirNumberBesideACoinOrAResourceIcon) {
    // Resource -1 asks for money and gives the spinning coin. The values from 0 name a resource
    // and give a still icon; exactly one of the two getters is filled, which decides the marker
    // used below.
    struct Case {
        int amount, resource;
        const char* text;
        const char* icon; // null: a spinning coin
    };
    const Case cases[] = {
        {0, -1, "0", nullptr},           {1250, -1, "1250", nullptr},   {7, 0, "7", "resPowerIcon.png"},
        {7, 3, "7", "resWaterIcon.png"}, {7, 4, "7", "resweapons.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto amount = attach(KioskCashAnimation::create(c.amount, c.resource));
        ASSERT_NE(amount, nullptr);
        ASSERT_NE(amount->getLabel(), nullptr);
        EXPECT_EQ(amount->getLabel()->getString(), c.text);
        EXPECT_EQ(amount->getCoin() != nullptr, c.icon == nullptr);
        if (c.icon) {
            EXPECT_TRUE(showsFrame(amount->getIcon(), c.icon));
        }
        // The label's right edge stands 14 points left of the coin or icon.
        Node* marker = c.icon ? static_cast<Node*>(amount->getIcon()) : amount->getCoin();
        EXPECT_FLOAT_EQ(marker->getPositionX() - amount->getLabel()->getPositionX(), 14);
    }
    // A wider amount moves the pair right by half the extra width.
    auto narrow = attach(KioskCashAnimation::create(5, -1)), wide = attach(KioskCashAnimation::create(55555, -1));
    // The pair is centred as a whole. If the wide number takes 30 points more, the coin moves 15
    // to the right and the text reaches 15 further to the left.
    const float extra = wide->getLabel()->getContentSize().width - narrow->getLabel()->getContentSize().width;
    EXPECT_GT(extra, 0);
    EXPECT_NEAR(wide->getCoin()->getPositionX() - narrow->getCoin()->getPositionX(), extra / 2, 0.01);
}

// A damaged sheet: frames that are missing are skipped with one log line,
// and the stand, its register and the coins go on with what they have.
TEST_F(KioskWidgetsTest, MissingFramesAreSkippedWithOneLogLine) {
    auto* cache = SpriteFrameCache::getInstance();
    // The frames are taken out of the cache before any widget exists, because a widget that had
    // already been built would hold them.
    for (const char* frame : {"kiosk_cash_register_animation_2.png", "animated_coin_05.png", "kiosk_sign_1.png"})
        cache->removeSpriteFrameByName(frame);
    LogCapture log;
    listenForUpgrades();
    GameData::getInstance()->setPlayerLevel(1);
    auto stand = attach(KioskGraphics::create());
    ASSERT_NE(stand, nullptr);
    EXPECT_EQ(stand->getSignPiece(), nullptr) << "no stand-in picture for the sign";
    EXPECT_TRUE(showsFrame(stand->getFrontPiece(), "kiosk_front_1.png"));
    EXPECT_EQ(log.count("kiosk stand: frame \"kiosk_sign_1.png\" is missing"), 1u);
    // A refresh finds nothing new to show or announce.
    stand->updateGraphics();
    frames(2);
    EXPECT_TRUE(upgradePoints.empty());
    EXPECT_EQ(stand->getSignPiece(), nullptr);

    // The register plays the eight frames it has: 1, six times 3, 1.
    stand->pullCashRegisterHandle();
    // Frame 2 is used twice in the animation, on the way up and on the way back, so one missing
    // picture costs two of the ten steps.
    EXPECT_EQ(log.count("2 of the register's 10 frames are missing"), 1u);
    // 3/60 = 0.05 s is the start of the second step. It is now frame 3, as the missing step was
    // dropped and leaves no gap in time.
    frames(4);
    EXPECT_TRUE(showsFrame(stand->getCashRegister(), "kiosk_cash_register_animation_3.png"));
    // Now 27/60 = 0.45 s have passed and the eight steps took 8 x 0.05 = 0.4 s, so the animation
    // has ended on frame 1.
    frames(24);
    EXPECT_TRUE(showsFrame(stand->getCashRegister(), "kiosk_cash_register_animation_1.png"));

    // A coin turns through its twenty other frames.
    auto coin = attach(KioskAnimatedCoin::create());
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(log.count("coin: 1 of its 21 frames are missing"), 1u);
    const Sprite* inner = coin->getInner();
    std::vector<SpriteFrame*> shown;
    // A coin frame lasts about two ticks, so this leaves room for a whole turn. Each distinct
    // frame is stored once, and the total of 20 means that the turn neither skips another frame
    // nor shows a blank for the missing one.
    for (int i = 0; i < 2 * 21; ++i) {
        frames(1);
        SpriteFrame* now = inner->getSpriteFrame();
        if (std::find(shown.begin(), shown.end(), now) == shown.end()) shown.push_back(now);
    }
    EXPECT_EQ(shown.size(), 20u);
}

TEST_F(KioskWidgetsTest, AnUnknownResourceIsShownAsCoinsWithALogLine) {
    LogCapture log;
    // None of these is -1, the regular request for coins. 5 lies just past the highest resource
    // shown above, 99 far past it and -2 below the range. Each falls back to a coin and leaves one
    // log line, hence the total of 3.
    for (int resource : {5, -2, 99}) {
        auto amount = attach(KioskCashAnimation::create(3, resource));
        ASSERT_NE(amount, nullptr);
        EXPECT_NE(amount->getCoin(), nullptr) << resource;
        EXPECT_EQ(amount->getIcon(), nullptr);
    }
    EXPECT_EQ(log.count("resource"), 3u);
}

TEST_F(KioskWidgetsTest, CoinsSpinThroughAllFramesFromTheirOwnStart) {
    // The order is the start frame plus the step, modulo 21. From 20 it wraps at once: 20, 0, 1
    // and so on up to 19, so each frame comes once whatever the start.
    const std::vector<int> fromZero = KioskAnimatedCoin::frameOrder(0);
    ASSERT_EQ(fromZero.size(), 21u);
    for (int i = 0; i < 21; ++i) EXPECT_EQ(fromZero[i], i);
    const std::vector<int> fromLast = KioskAnimatedCoin::frameOrder(20);
    EXPECT_EQ(fromLast.front(), 20);
    EXPECT_EQ(fromLast[1], 0);
    EXPECT_EQ(fromLast.back(), 19);
    // Every frame name of the turn is in the sheet, so the turn has 21 frames.
    for (int n : fromZero)
        EXPECT_NE(SpriteFrameCache::getInstance()->getSpriteFrameByName(formatString("animated_coin_0%d.png", n)),
                  nullptr)
            << n;
    // Coins start on frames of their own.
    std::vector<int> starts;
    for (int i = 0; i < 12; ++i) starts.push_back(attach(KioskAnimatedCoin::create())->getStartFrame());
    // It is enough that one of the twelve coins starts on another frame than the first. Random
    // starts may repeat, so asking for twelve different ones would be too strict.
    EXPECT_GT(std::count_if(starts.begin(), starts.end(), [&](int s) { return s != starts.front(); }), 0);
    // The inner sprite turns: after one frame delay the next frame shows.
    auto coin = attach(KioskAnimatedCoin::create());
    frames(3); // 0.033 s: one frame on
    const int start = coin->getStartFrame();
    // The modulo covers a coin that starts on the last frame: from 20 the next is 0. The zero in
    // the name is a fixed part, not padding, so a coin that starts on 12 now shows
    // animated_coin_013.png.
    EXPECT_TRUE(showsFrame(coin->getInner(), formatString("animated_coin_0%d.png", (start + 1) % 21)));
}

// ---- Scroll bar ----

TEST_F(KioskWidgetsTest, ScrollBarLaysOutItsPagesInTheAvailableLength) {
    // Spacing is the length shared among the pages, in whole points and at most 40: 300 / 14 gives
    // 21, while 300 / 2 = 150 is cut to 40. The range is spacing times one less than the pages, 13
    // x 21 = 273. The dots shrink with the spacing, as 0.5 + spacing / 80: 30 gives 0.875.
    struct Case {
        int pages;
        float length;
        float spacing, dotScale, range;
    };
    const Case cases[] = {
        {5, 300, 40, 1, 160},        {10, 300, 30, 0.875f, 270}, {2, 300, 40, 1, 40},
        {14, 300, 21, 0.7625f, 273}, {1, 300, 40, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pages);
        auto bar = attach(KioskScrollBar::create());
        ASSERT_NE(bar, nullptr);
        // The touch button is made before the pages are set, so setPageCount has to fit its touch
        // area to the new column.
        auto button = bar->createTouchButton(11);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->buttonId, 11);
        bar->setPageCount(c.pages, c.length);
        EXPECT_FLOAT_EQ(bar->getSpacing(), c.spacing);
        EXPECT_FLOAT_EQ(bar->scrollRange(), c.range);
        ASSERT_EQ(bar->getDots().size(), static_cast<size_t>(c.pages));
        for (int i = 0; i < c.pages; ++i) {
            EXPECT_FLOAT_EQ(bar->getDots()[i]->getPositionY(), -c.spacing * i);
            EXPECT_FLOAT_EQ(bar->getDots()[i]->getScale(), c.dotScale);
            EXPECT_EQ(bar->getDots()[i]->getOpacity(), 76);
        }
        // The touch area reaches 50 points beyond both ends of the column. With five pages it
        // starts at -210 and is 260 high, so it ends at 50, above the first dot at 0.
        EXPECT_FLOAT_EQ(button->touchRect.origin.y, -50 - c.range);
        EXPECT_FLOAT_EQ(button->touchRect.size.height, c.range + 100);
        EXPECT_EQ(bar->getHandle()->getOpacity(), 178);
    }
}

TEST_F(KioskWidgetsTest, ScrollBarRatioAndDragStayOnTheColumn) {
    auto bar = KioskScrollBar::create();
    ASSERT_NE(bar, nullptr);
    // Without pages there is no range to divide by, and the ratio is given as 0. A single page
    // also has no range, but reads as 1, as the end of this test shows.
    EXPECT_FLOAT_EQ(bar->scrollRatio(), 0) << "no pages";
    bar->createTouchButton(11);
    bar->setPageCount(5, 300);
    // Drag points are world coordinates, so the bar has to be in the scene and in its final place
    // before dragging. With the bar at height 500, a world y of 460 means -40 on the column.
    scene->addChild(bar.get());
    bar->setPosition(100, 500);
    struct Ratio {
        float set, handleY, read;
    };
    // Ratio 0 is the top of the column and 1 the bottom. Five pages give a range of 160, so a
    // ratio of 0.25 puts the handle at -40, and reading it back gives the same ratio.
    for (const Ratio& r : {Ratio{0, 0, 0}, Ratio{0.5f, -80, 0.5f}, Ratio{1, -160, 1}, Ratio{0.25f, -40, 0.25f}}) {
        bar->setScrollRatio(r.set);
        EXPECT_FLOAT_EQ(bar->getHandleHolder()->getPositionY(), r.handleY);
        EXPECT_FLOAT_EQ(bar->scrollRatio(), r.read);
    }
    bar->beginDrag();
    EXPECT_TRUE(bar->isDragging());
    EXPECT_FLOAT_EQ(bar->getHandle()->getScale(), 1.2f);
    // The handle takes its larger scale at once, but the opacities fade, so they are read only
    // after the fade has had time to end.
    frames(10);
    EXPECT_EQ(bar->getHandle()->getOpacity(), 229);
    EXPECT_EQ(bar->getDots()[0]->getOpacity(), 127);
    struct Drag {
        float worldY, handleY;
    };
    // Points off the column are held at its ends: 600 is 100 above the top and gives 0, and 100
    // would be -400 and gives -160.
    for (const Drag& d : {Drag{600, 0}, Drag{460, -40}, Drag{100, -160}}) {
        bar->dragToPosition(Vec2(100, d.worldY));
        EXPECT_FLOAT_EQ(bar->getHandleHolder()->getPositionY(), d.handleY);
    }
    // New pages during a drag start at rest while the handle keeps its look.
    bar->setPageCount(3, 300);
    EXPECT_EQ(bar->getDots()[0]->getOpacity(), 76);
    EXPECT_FLOAT_EQ(bar->getHandle()->getScale(), 1.2f);
    bar->endDrag();
    frames(10);
    EXPECT_FALSE(bar->isDragging());
    EXPECT_FLOAT_EQ(bar->getHandle()->getScale(), 1.0f);
    EXPECT_EQ(bar->getHandle()->getOpacity(), 178);
    // One page: the handle stays on top and reads as the end.
    bar->setPageCount(1, 300);
    bar->setScrollRatio(0.7f);
    EXPECT_FLOAT_EQ(bar->getHandleHolder()->getPositionY(), 0);
    EXPECT_FLOAT_EQ(bar->scrollRatio(), 1);
}

// ---- Build button ----

TEST_F(KioskWidgetsTest, BuildButtonStarsAndIconStandByTheirCount) {
    auto five = attach(MachineBuildButton::create(12, 5));
    ASSERT_NE(five, nullptr);
    ASSERT_EQ(five->getFullStars().size(), 5u);
    ASSERT_EQ(five->getEmptyStars().size(), 5u);
    // Five stars stand 13 apart around 15, not around 0, because the row is shifted right to make
    // room for the icon at -37.
    const float expected[] = {-11, 2, 15, 28, 41};
    for (int i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(five->getEmptyStars()[i]->getPositionX(), expected[i]);
        // A full star lies exactly over its empty one, so hiding the full star is enough to reveal
        // the empty one.
        EXPECT_EQ(five->getFullStars()[i]->getPosition(), five->getEmptyStars()[i]->getPosition());
    }
    ASSERT_NE(five->upgradeIcon, nullptr);
    EXPECT_FLOAT_EQ(five->upgradeIcon->getPositionX(), -37);

    struct Stars {
        int count;
        float spacing, scaleX;
    };
    // Eight stars keep the spacing of 13. Twelve would need 12 x 13 = 156 points and are squeezed
    // by 142 / 156: the horizontal scale falls to about 0.73 and the spacing from 13 to 11.83,
    // placed as 12. The height keeps its 0.8.
    for (const Stars& s : {Stars{8, 13, 0.8f}, Stars{12, 12, 0.8f * 142 / 156}}) {
        SCOPED_TRACE(s.count);
        five->setStars(s.count);
        ASSERT_EQ(five->getFullStars().size(), static_cast<size_t>(s.count));
        EXPECT_FLOAT_EQ(five->getFullStars()[1]->getPositionX() - five->getFullStars()[0]->getPositionX(), s.spacing);
        EXPECT_FLOAT_EQ(five->getFullStars()[0]->getScaleX(), s.scaleX);
        EXPECT_FLOAT_EQ(five->getFullStars()[0]->getScaleY(), 0.8f);
        // The icon moves left by half of what the row gains. With 8 stars it stands at (5 - 8) x
        // 13 / 2 - 37 = -56.5, and with 12 stars at -79.
        EXPECT_FLOAT_EQ(five->upgradeIcon->getPositionX(), (5 - s.count) * s.spacing / 2 - 37);
        // The stored spacing remains 13 even when a row is squeezed to 12. The next setStars
        // therefore starts from the full spacing, and squeezing does not add up over calls.
        EXPECT_FLOAT_EQ(five->starSpacing, 13);
        EXPECT_FLOAT_EQ(five->touchRect.size.width, s.count * s.spacing + 58) << "the button grows with its row";
        EXPECT_FLOAT_EQ(five->touchRect.size.height, 52);
    }
    // Type 14: no icon, the stars centred on 0.
    auto droid = attach(MachineBuildButton::create(14, 3));
    ASSERT_NE(droid, nullptr);
    EXPECT_EQ(droid->upgradeIcon, nullptr);
    EXPECT_FLOAT_EQ(droid->getFullStars()[0]->getPositionX(), -13);
    EXPECT_FLOAT_EQ(droid->getFullStars()[1]->getPositionX(), 0);
    EXPECT_FLOAT_EQ(droid->getFullStars()[2]->getPositionX(), 13);
    droid->setStars(4);
    // Four stars around 0 would begin at -1.5 x 13 = -19.5; star positions are whole points, and
    // the half is rounded towards the right.
    EXPECT_FLOAT_EQ(droid->getFullStars()[0]->getPositionX(), -19) << "-19.5 rounded up";
    EXPECT_FLOAT_EQ(droid->touchRect.size.width, 4 * 13 + 26);
}

TEST_F(KioskWidgetsTest, BuildButtonLevelsAndLooks) {
    auto button = attach(MachineBuildButton::create(12, 5));
    ASSERT_NE(button, nullptr);
    struct Level {
        int level, shown;
    };
    // Levels outside the row are held to it: -3 shows no full star and 9 shows all five. The calls
    // go up and down on one button, so each has to set all stars anew and not just add to those on
    // show.
    for (const Level& l : {Level{0, 0}, Level{-3, 0}, Level{2, 2}, Level{5, 5}, Level{9, 5}}) {
        button->setLevel(l.level);
        int shown = 0;
        for (const auto& star : button->getFullStars()) shown += star->isVisible();
        EXPECT_EQ(shown, l.shown) << l.level;
        for (const auto& star : button->getEmptyStars()) EXPECT_TRUE(star->isVisible());
    }
    // The three looks are applied one after another to the same button, so each row also checks
    // that a look undoes what the one before it switched on. A bought machine keeps its captions
    // but loses the buy caption, and the lock text and its backdrop go together.
    struct Look {
        int which; // 0 locked, 1 buyable, 2 bought
        bool body, icons, captions, buy, lock;
    };
    for (const Look& l : {Look{0, false, false, false, false, true}, Look{1, true, false, true, true, false},
                          Look{2, true, true, true, false, false}}) {
        SCOPED_TRACE(l.which);
        if (l.which == 0) button->showAsLocked(4);
        if (l.which == 1) button->showAsBuyable();
        if (l.which == 2) button->showAsBought();
        EXPECT_EQ(button->root->isVisible(), l.body);
        EXPECT_EQ(button->iconHolder->isVisible(), l.icons);
        EXPECT_EQ(button->captionHolder->isVisible(), l.captions);
        EXPECT_EQ(button->buyCaption->isVisible(), l.buy);
        EXPECT_EQ(button->lockText->isVisible(), l.lock);
        EXPECT_EQ(button->lockBackdrop->isVisible(), l.lock);
    }
    // Goes back to locked from the bought look. The number 4 replaces the %d in the text that
    // SetUp registered for the squeezer's unlock level.
    button->showAsLocked(4);
    EXPECT_EQ(button->lockText->getText(), "Unlocks at level 4");
}

} // namespace
} // namespace gx::test
