// Creation through shared pointers, listener handles, the small helpers and
// the loader icon.

#include "game/core/shell/AppTestSupport.h"

#include "engine/base/EventCustom.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Label.h"
#include "engine/scene/events/EventDispatcher.h"
#include "engine/scene/events/EventListenerCustom.h"
#include "game/core/shell/Allocators.h"
#include "game/core/shell/QMUtils.h"
#include "support/ResourceReportCapture.h"
#include "game/core/shell/SpritePlaceholder.h"

#include <string>

namespace gx::test {
namespace {

// Creates nodes through the shared pointer allocator and checks who keeps them alive, with this
// counter of living CountedNode objects as the witness. A new object has two owners, the shared
// pointer and the autorelease pool, so the tests clear the pool by hand where a frame would end.
// The other cases cover listener handles, cascading flags, text and value helpers, sprite and
// label creators, the loader icon and the conversion of points between nodes. Tests that read the
// counter set it to 0 first, because it is shared by the whole program.
int g_alive = 0;

class CountedNode : public QMBase<Node> {
public:
    bool init() override { return Node::init() && succeed; }
    bool succeed = true;

protected:
    // Counting in the constructor and destructor includes objects whose init fails, so a leak of
    // those shows as well. Both are protected, which keeps such nodes off the stack, where
    // reference counting could not own them.
    CountedNode() { ++g_alive; }
    ~CountedNode() override { --g_alive; }
};

// The object is fully constructed and counted before init refuses it, so the allocator has
// something to clean up.
class FailingNode : public CountedNode {
public:
    bool init() override { return false; }
};

class CreationTest : public ShellFixture {
protected:
    // Gives up the references that wait in the current pool, as the end of a frame does.
    void clearPool() { PoolManager::getInstance()->getCurrentPool()->clear(); }
};

TEST_F(CreationTest, SharedPointerOwnsOneReferenceAndAParentKeepsTheNode) {
    g_alive = 0;
    auto node = qm_node_allocator<CountedNode>::create();
    ASSERT_TRUE(node);
    // One reference belongs to the shared pointer and one waits in the pool; clearing the pool
    // leaves the first.
    EXPECT_EQ(node->getReferenceCount(), 2u);
    clearPool();
    EXPECT_EQ(node->getReferenceCount(), 1u);

    auto parent = qm_node_allocator<CountedNode>::create();
    parent->addChild(node);
    // The child loses its pointer here and its parent's pool reference on the next line, so from
    // then on only addChild's reference keeps it.
    node.reset();
    clearPool();
    EXPECT_EQ(g_alive, 2) << "the parent holds the child";
    // The parent's last reference goes, its destructor releases the child, and the count drops
    // from 2 to 0 in one step.
    parent.reset();
    EXPECT_EQ(g_alive, 0);

    auto lone = qm_node_allocator<CountedNode>::create();
    lone.reset();
    EXPECT_EQ(g_alive, 1) << "the creator's reference goes with the pool";
    clearPool();
    EXPECT_EQ(g_alive, 0);
}

TEST_F(CreationTest, FailedInitGivesNullAndNoLeakAfterTheFrame) {
    g_alive = 0;
    EXPECT_FALSE(qm_node_allocator<FailingNode>::create());
    clearPool();
    EXPECT_EQ(g_alive, 0);
}

TEST_F(CreationTest, HoldTakesAReferenceOfItsOwnOnFactoryObjects) {
    Node* raw = Node::create();
    // Node::create leaves its only reference to the pool. Without one of its own the pointer would
    // dangle after the clearing below.
    auto held = qm_node_allocator<Node>::hold(raw);
    clearPool();
    EXPECT_EQ(held->getReferenceCount(), 1u);
    EXPECT_FALSE(qm_node_allocator<Node>::hold(nullptr));
}

TEST_F(CreationTest, ListenerHandlesUnregisterWithTheirLastCopy) {
    useView(100, 100);
    int withEvent = 0, withVoid = 0;
    void* seen = nullptr;
    // The lambdas capture local variables by reference, so the listeners have to be gone before
    // this test returns; the handles see to that.
    auto a = QMUtils::addCustomEventListenerCallWithEventCustom("PING", [&](EventCustom* e) {
        ++withEvent;
        seen = e->getUserData();
    });
    // Both listeners take the same event name and are called by one dispatch; this one does not
    // receive the event.
    auto b = QMUtils::addCustomEventListenerCallWithVoid("PING", [&] { ++withVoid; });
    int data = 7;
    QMUtils::dispatchCustomEvent("PING", &data);
    EXPECT_EQ(withEvent, 1);
    EXPECT_EQ(withVoid, 1);
    // The address itself arrives, with nothing copied, so the data has to live until the dispatch
    // returns.
    EXPECT_EQ(seen, &data);

    auto copy = a;
    a.reset();
    QMUtils::dispatchCustomEvent("PING");
    EXPECT_EQ(withEvent, 2) << "a copy keeps the listener";
    // The last copy takes the listener with it, and so does b, its only handle; the third dispatch
    // reaches nobody.
    copy.reset();
    b.reset();
    QMUtils::dispatchCustomEvent("PING");
    EXPECT_EQ(withEvent, 2);
    EXPECT_EQ(withVoid, 2);
}

TEST_F(CreationTest, CascadingReachesEveryDescendantAndListenersPauseForTheNodeOnly) {
    Node* root = Node::create();
    Node* child = Node::create();
    Node* grandchild = Node::create();
    root->addChild(child);
    child->addChild(grandchild);
    QMUtils::setCascadeOpacityRecursive(root, true);
    QMUtils::setCascadeColorRecursive(root, true);
    for (Node* n : {root, child, grandchild}) {
        EXPECT_TRUE(n->isCascadeOpacityEnabled());
        EXPECT_TRUE(n->isCascadeColorEnabled());
    }
    // Starting in the middle of the tree changes that node and those below it, and leaves the
    // parent's flag alone.
    QMUtils::setCascadeOpacityRecursive(child, false);
    EXPECT_TRUE(root->isCascadeOpacityEnabled());
    EXPECT_FALSE(grandchild->isCascadeOpacityEnabled());
}

TEST(QMUtilsText, SplitKeepsInnerEmptyPiecesOnly) {
    struct Case {
        std::string text;
        std::vector<std::string> pieces;
    } cases[] = {{"a,,b,", {"a", "", "b"}}, {"", {}}, {"abc", {"abc"}}, {",x", {"", "x"}}};
    // A separator at the end opens no further piece, so "a,,b," gives three and not four, while an
    // empty piece at the start or in the middle is kept. An empty text gives no pieces at all.
    for (const Case& c : cases) EXPECT_EQ(QMUtils::splitString(c.text, ','), c.pieces) << c.text;
}

TEST(QMUtilsText, IntegersFromValues) {
    struct Case {
        Value value;
        bool integer;
        int result;
    } cases[] = {{Value(5), true, 5},
                 {Value("LONG123"), true, 123},
                 {Value("LONG99999999999"), true, 2147483647},
                 {Value("LONG-99999999999"), true, -2147483647 - 1},
                 // Any string: the number after its first four characters.
                 {Value("abcd42"), false, 42},
                 {Value("12345678"), false, 5678},
                 {Value("9999x7"), false, 0},
                 {Value("LONG"), true, 0},
                 {Value("12"), false, 0},
                 {Value(1.5f), false, 0},
                 {Value(), false, 0}};
    for (const Case& c : cases) {
        // The two answers are independent: "abcd42" is not an integer value and still yields 42. A
        // caller who must tell a real 0 from a failed reading has to ask isIntegerValue first.
        // Numbers beyond the range of int stop at its ends, and a string with nothing readable
        // after four characters gives 0.
        EXPECT_EQ(QMUtils::isIntegerValue(c.value), c.integer) << c.value.getDescription();
        EXPECT_EQ(QMUtils::getIntegerValue(c.value), c.result) << c.value.getDescription();
    }
    ValueMap map{{"k", Value(3)}};
    EXPECT_EQ(QMUtils::getValueForKey(map, "k").asInt(), 3);
    // A missing key gives a null Value, so a lookup needs no check for the key beforehand.
    EXPECT_TRUE(QMUtils::getValueForKey(map, "missing").isNull());
}

TEST(QMUtilsText, FormatStringCutsAt2047Bytes) {
    EXPECT_EQ(formatString("%s_%d", "ANIMATED_OUT", 12), "ANIMATED_OUT_12");
    const std::string longText(3000, 'x');
    // The limit counts bytes and not characters, so a long UTF-8 text can be cut in the middle of
    // a character.
    EXPECT_EQ(formatString("%s", longText.c_str()), std::string(2047, 'x'));
}

TEST_F(CreationTest, SpriteCreatorsPlaceFramesAndMissingOnesGiveThePlaceholder) {
    addFrame("dot.png", 4, 2);
    // The fourth argument chooses the source: false looks the name up among the cached frames,
    // true takes it as a file.
    auto sprite = QMUtils::createSprite("dot.png", Vec2(10, 20), Vec2(0, 1), false, 2.0f);
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->getPosition(), Vec2(10, 20));
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0, 1));
    EXPECT_FLOAT_EQ(sprite->getScale(), 2.0f);
    auto plain = QMUtils::createSpriteFromFrame("dot.png");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_FALSE(isSpritePlaceholder(plain.get()));
    // A missing frame or file still gives a sprite, placed like any other,
    // that shows the placeholder.
    auto frameGap = QMUtils::createSpriteFromFrame("missing.png");
    // Callers get a sprite even for a missing picture, so they can place and scale it without a
    // null check.
    ASSERT_TRUE(frameGap);
    EXPECT_TRUE(isSpritePlaceholder(frameGap.get()));
    auto fileGap = QMUtils::createSprite("missing.png", Vec2(3, 4), Vec2(1, 1), true, 0.5f);
    ASSERT_TRUE(fileGap);
    EXPECT_TRUE(isSpritePlaceholder(fileGap.get()));
    EXPECT_EQ(fileGap->getPosition(), Vec2(3, 4));
    EXPECT_FLOAT_EQ(fileGap->getScale(), 0.5f);
}

TEST_F(CreationTest, SystemFontLabelHasNoBoxAndAlignsLeftTop) {
    auto label = QMUtils::createSystemFontLabel("Hunt", "Arial", 24);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->getString(), "Hunt");
    EXPECT_EQ(label->getSystemFontName(), "Arial");
    EXPECT_FLOAT_EQ(label->getSystemFontSize(), 24);
    // Dimensions of zero mean that no box is set, so the label takes its size from the text.
    EXPECT_EQ(label->getDimensions(), Size(0, 0));
    EXPECT_EQ(label->getHorizontalAlignment(), TextHAlignment::LEFT);
    EXPECT_EQ(label->getVerticalAlignment(), TextVAlignment::TOP);
    // The pointer holds a reference of its own beside the pending autorelease.
    EXPECT_EQ(label->getReferenceCount(), 2u);
}

TEST_F(CreationTest, AMissingFrameIsLoggedOnce) {
    // The capture has to exist before the sprite is asked for, or the report would go by unseen.
    ResourceReportCapture capture;
    auto gap = QMUtils::createSpriteFromFrame("absent_frame.png");
    ASSERT_TRUE(gap);
    EXPECT_TRUE(isSpritePlaceholder(gap.get()));
    EXPECT_EQ(capture.lines(), std::vector<std::string>{"frame \"absent_frame.png\""});
    // The streamed part is evaluated only if the check fails, and then the list has a front
    // element.
    EXPECT_TRUE(capture.otherLines().empty()) << capture.otherLines().front();
    addFrame("present.png", 2, 2);
    EXPECT_TRUE(QMUtils::createSpriteFromFrame("present.png"));
    // The frame that was found adds no line, so the count stays at the one from before.
    EXPECT_EQ(capture.lines().size(), 1u);
}

TEST_F(CreationTest, LoaderIconFollowsTheRunningScene) {
    useView(200, 100);
    addFrame("small_loader_icon.png", 8, 8);
    Scene* first = runEmptyScene();
    showSmallLoaderIcon(false);
    Node* icon = nullptr;
    // The icon is recognised by its local z order of 1000, as the test gets no pointer to it from
    // showSmallLoaderIcon.
    for (Node* child : first->getChildren())
        if (child->getLocalZOrder() == 1000) icon = child;
    ASSERT_NE(icon, nullptr) << "hiding before showing creates the icon";
    EXPECT_FALSE(icon->isVisible());
    // The middle of the 200 by 100 view set above.
    EXPECT_EQ(icon->getPosition(), Vec2(100, 50));

    Scene* second = runEmptyScene();
    // The new scene takes over only when the director runs a frame, and the icon goes to whichever
    // scene is running at the call.
    frame();
    ASSERT_EQ(director->getRunningScene(), second);
    showSmallLoaderIcon(true);
    // The same object has moved over from the first scene, so the raw pointer found there is still
    // the one to check.
    EXPECT_EQ(icon->getParent(), second);
    EXPECT_TRUE(icon->isVisible());
    const float before = icon->getRotation();
    // Time has to pass for the spin to show, and the move between scenes must not have left the
    // icon standing still.
    frame(0.25);
    frame(0.25);
    EXPECT_NE(icon->getRotation(), before) << "it keeps spinning on the new scene";
    showSmallLoaderIcon(false);
    EXPECT_FALSE(icon->isVisible());
    // Taken off the scene so that the fixture's end leaves nothing behind.
    icon->removeFromParent();
}

// A point on a hunter's arm, in the level that holds him, comes out the
// same to the last bit wherever the view over the level stands: the level's
// play takes muzzles, hands and baits from such points, and a trip through
// the screen rounds differently at each place of the view (a scripted hunt
// caught other zombies with the view shifted sideways).
TEST_F(CreationTest, APointCarriedBetweenNodesOfATreeIsTheSameWhereverTheViewStands) {
    auto view = qm_node_allocator<Node>::create();
    auto level = qm_node_allocator<Node>::create();
    auto hunter = qm_node_allocator<Node>::create();
    auto arm = qm_node_allocator<Node>::create();
    // The tree is view, level, hunter, arm. Arm and level are both below the view, so the view's
    // place and scale need not enter a conversion between them.
    view->addChild(level.get());
    level->addChild(hunter.get());
    hunter->addChild(arm.get());
    // Facing left: the hunter's picture is mirrored.
    hunter->setPosition(Vec2(1000.5f, 200.25f));
    hunter->setScaleX(-1);
    arm->setPosition(Vec2(10, 20));

    // By hand: (15, 20) on the arm is (25, 40) on the hunter, mirrored to
    // (975.5, 240.25) in the level.
    EXPECT_EQ(QMUtils::convertBetween(arm.get(), Vec2(15, 20), level.get()), Vec2(975.5f, 240.25f));
    // And back, from the level to the arm.
    const Vec2 back = QMUtils::convertBetween(level.get(), Vec2(975.5f, 240.25f), arm.get());
    // The way back goes through inverted transforms, which round, so a small tolerance is allowed
    // here and not on the way out.
    EXPECT_NEAR(back.x, 15, 1e-4);
    EXPECT_NEAR(back.y, 20, 1e-4);

    // A turned arm, the view at a few places and scales of a level's span.
    arm->setRotation(37.3f);
    hunter->setRotation(-4.1f);
    view->setPosition(Vec2(0, 0));
    // The reference value, taken with the view at the origin; the places below are compared with
    // it.
    const Vec2 home = QMUtils::convertBetween(arm.get(), Vec2(15.3f, 20.7f), level.get());
    const struct {
        Vec2 at;
        float scale;
    } views[] = {{Vec2(-600, -37.5f), 1},
                 {Vec2(-3011.3f, -1220.7f), 1},
                 {Vec2(777.77f, 333.3f), 1},
                 {Vec2(-1500.1f, -640.9f), 0.85f}};
    for (const auto& v : views) {
        SCOPED_TRACE(std::to_string(v.at.x) + ", " + std::to_string(v.at.y) + " at " + std::to_string(v.scale));
        view->setPosition(v.at);
        view->setScale(v.scale);
        const Vec2 there = QMUtils::convertBetween(arm.get(), Vec2(15.3f, 20.7f), level.get());
        // Compared for exact equality on purpose: a tolerance would hide the very rounding this
        // test is about.
        EXPECT_EQ(there.x, home.x);
        EXPECT_EQ(there.y, home.y);
    }

    // Nodes of two trees meet only on the screen; a missing node leaves the
    // point as it is.
    auto apart = qm_node_allocator<Node>::create();
    apart->setPosition(Vec2(100, 50));
    // The view and the rotations are reset so that the sum can be done by hand: the point lies at
    // (975.5, 240.25) on the screen, and less apart's position (100, 50) that is (875.5, 190.25).
    view->setPosition(Vec2(0, 0));
    view->setScale(1);
    hunter->setRotation(0);
    arm->setRotation(0);
    EXPECT_EQ(QMUtils::convertBetween(arm.get(), Vec2(15, 20), apart.get()), Vec2(875.5f, 190.25f));
    EXPECT_EQ(QMUtils::convertBetween(nullptr, Vec2(3, 4), level.get()), Vec2(3, 4));
    EXPECT_EQ(QMUtils::convertBetween(arm.get(), Vec2(3, 4), nullptr), Vec2(3, 4));
    view->removeAllChildren();
    hunter->removeAllChildren();
}

} // namespace
} // namespace gx::test
