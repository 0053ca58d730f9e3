/*
 * Checks layers from two sides: the state their getters expose, and what arrives when events are
 * dispatched or a frame is drawn. Tests that need a running layer put it in a scene, replace the
 * director's scene and run a frame before sending events or reading pixels. Others work on a
 * detached layer, or visit a small node tree by hand to look at the queued command. Corner arrays
 * are indexed lower left, lower right, upper left, upper right throughout.
 */
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <vector>

#include "SceneTestSupport.h"
#include "engine/scene/events/Accelerometer.h"
#include "engine/scene/Director.h"
#include "engine/scene/events/EventDispatcher.h"
#include "engine/scene/events/EventKeyboard.h"
#include "engine/scene/events/EventListenerKeyboard.h"
#include "engine/scene/events/EventListenerTouch.h"
#include "engine/scene/events/EventTouch.h"
#include "engine/scene/events/Touch.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "support/GLTestContext.h"

using namespace gx;

namespace {

// Far below one 8-bit colour step (1/255, about 0.004), so a channel that is off by a single step
// still fails.
constexpr float kTol = 1e-5f;

// The label is printed with a failing channel, since the line reported lies in this helper and not
// in the test.
void expectColor(const Color4F& c, float r, float g, float b, float a, const char* what) {
    EXPECT_NEAR(c.r, r, kTol) << what;
    EXPECT_NEAR(c.g, g, kTol) << what;
    EXPECT_NEAR(c.b, b, kTol) << what;
    EXPECT_NEAR(c.a, a, kTol) << what;
}

// Counts the touches and keys its handlers receive.
class CountingLayer : public Layer {
public:
    // The new layer's own reference goes to the autorelease pool, so a test that needs the layer
    // beyond its parent's hold must retain it.
    static CountingLayer* create() {
        CountingLayer* layer = new CountingLayer();
        layer->init();
        layer->autorelease();
        return layer;
    }
    // Returning true claims the touch. Whether other listeners still hear it then depends on the
    // layer's swallow setting.
    bool onTouchBegan(Touch*, Event*) override {
        ++single;
        return true;
    }
    // Adds the number of touches, not of calls, so one event carrying two touches would count as
    // two.
    void onTouchesBegan(const std::vector<Touch*>& touches, Event*) override {
        all += static_cast<int>(touches.size());
    }
    void onKeyPressed(EventKeyboard::KeyCode, Event*) override { ++keys; }
    int single = 0;
    int all = 0;
    int keys = 0;
};

class LayerTest : public gx::test::DirectorTest {
protected:
    void TearDown() override {
        // Several tests never run a scene; those that do leave it here, while the director of the
        // base fixture is still up.
        if (director->getRunningScene() != nullptr) {
            replaceWithEmptyScene();
        }
        gx::test::DirectorTest::TearDown();
    }
    // Sends a complete touch, began then ended, with the same Touch object and id 1. Ending it
    // lets a second call in the same test start a fresh touch with that id. The reference from new
    // is held until both dispatches are over.
    void touchAt(float x, float y) {
        Touch* t = new Touch();
        t->setTouchInfo(1, x, y);
        EventTouch event;
        event.setEventCode(EventTouch::EventCode::BEGAN);
        event.setTouches({t});
        director->getEventDispatcher()->dispatchEvent(&event);
        EventTouch ended;
        ended.setEventCode(EventTouch::EventCode::ENDED);
        ended.setTouches({t});
        director->getEventDispatcher()->dispatchEvent(&ended);
        t->release();
    }
};

TEST_F(LayerTest, LayerCoversTheWindowFromItsLowerLeftCorner) {
    Layer* layer = Layer::create();
    EXPECT_FLOAT_EQ(layer->getContentSize().width, gx::test::kWinWidth);
    EXPECT_FLOAT_EQ(layer->getContentSize().height, gx::test::kWinHeight);
    EXPECT_TRUE(layer->isIgnoreAnchorPointForPosition());
    EXPECT_FLOAT_EQ(layer->getAnchorPoint().x, 0.5f);
    // With the anchor at 0.5 in use, the box would start half a window to the left; an origin of 0
    // shows that the anchor is ignored for the position.
    EXPECT_FLOAT_EQ(layer->getBoundingBox().origin.x, 0.f);
    EXPECT_FLOAT_EQ(layer->getBoundingBox().origin.y, 0.f);
    EXPECT_EQ(layer->getDescription(), "<Layer | Tag = -1>");
}

TEST_F(LayerTest, TouchListenerFollowsModeAndSwitches) {
    Layer* layer = Layer::create();
    EXPECT_EQ(layer->getTouchMode(), Layer::TouchMode::ALL_AT_ONCE);
    EXPECT_TRUE(layer->isSwallowsTouches());

    layer->setTouchEnabled(true);
    EventListener* first = layer->getTouchListener();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(dynamic_cast<EventListenerTouchAllAtOnce*>(first), nullptr);
    layer->setTouchEnabled(true); // no second listener
    EXPECT_EQ(layer->getTouchListener(), first);

    layer->setTouchMode(Layer::TouchMode::ALL_AT_ONCE); // unchanged: kept
    EXPECT_EQ(layer->getTouchListener(), first);
    layer->setTouchMode(Layer::TouchMode::ONE_BY_ONE);
    // Changing the mode of an enabled layer swaps the kind of listener without another
    // setTouchEnabled call.
    auto* single = dynamic_cast<EventListenerTouchOneByOne*>(layer->getTouchListener());
    ASSERT_NE(single, nullptr);
    EXPECT_TRUE(single->isSwallowTouches());
    layer->setSwallowsTouches(false);
    // The listener is fetched again because changing the switch may replace it, which would leave
    // the earlier pointer stale.
    single = dynamic_cast<EventListenerTouchOneByOne*>(layer->getTouchListener());
    ASSERT_NE(single, nullptr);
    EXPECT_FALSE(single->isSwallowTouches());

    layer->setTouchEnabled(false);
    EXPECT_EQ(layer->getTouchListener(), nullptr);
    layer->setTouchEnabled(false);
    EXPECT_EQ(layer->getTouchListener(), nullptr);
}

TEST_F(LayerTest, TouchesReachTheLayerHandlersWhileRunning) {
    Scene* scene = Scene::create();
    CountingLayer* allAtOnce = CountingLayer::create();
    CountingLayer* oneByOne = CountingLayer::create();
    oneByOne->setTouchMode(Layer::TouchMode::ONE_BY_ONE);
    // With swallowing left on, which is the default, the claimed touch could be kept from the
    // other layer and its count would stay 0.
    oneByOne->setSwallowsTouches(false);
    allAtOnce->setTouchEnabled(true);
    oneByOne->setTouchEnabled(true);
    scene->addChild(allAtOnce);
    scene->addChild(oneByOne);
    director->replaceScene(scene);
    // The replaced scene becomes the running one during this frame; touches sent before it would
    // not reach the layers.
    frame(0.f);

    touchAt(240.f, 160.f);
    EXPECT_EQ(oneByOne->single, 1);
    EXPECT_EQ(allAtOnce->all, 1);

    // A layer that left the running scene hears nothing.
    oneByOne->retain();
    // The extra reference keeps the layer alive without a parent, so its counter can still be
    // read. It stays at 1 while the other layer goes on to 2.
    oneByOne->removeFromParentAndCleanup(false);
    touchAt(240.f, 160.f);
    EXPECT_EQ(oneByOne->single, 1);
    EXPECT_EQ(allAtOnce->all, 2);
    oneByOne->release();
}

TEST_F(LayerTest, KeyboardAndKeypadShareOneSwitch) {
    CountingLayer* layer = CountingLayer::create();
    // Set through the keypad name and switched off below through the keyboard name, so both must
    // act on the same listener.
    layer->setKeypadEnabled(true);
    EXPECT_TRUE(layer->isKeyboardEnabled());
    EXPECT_TRUE(layer->isKeypadEnabled());
    ASSERT_NE(layer->getKeyboardListener(), nullptr);
    Scene* scene = Scene::create();
    scene->addChild(layer);
    director->replaceScene(scene);
    frame(0.f);
    EventKeyboard event(EventKeyboard::KeyCode::KEY_BACK, true);
    director->getEventDispatcher()->dispatchEvent(&event);
    EXPECT_EQ(layer->keys, 1);
    layer->setKeyboardEnabled(false);
    EXPECT_EQ(layer->getKeyboardListener(), nullptr);
    // The same event that was counted before is sent again, so the unchanged count is due to the
    // switch alone.
    director->getEventDispatcher()->dispatchEvent(&event);
    EXPECT_EQ(layer->keys, 1);
}

TEST_F(LayerTest, AccelerometerSwitchRegistersAListener) {
    Layer* layer = Layer::create();
    layer->setAccelerometerEnabled(true);
    EXPECT_TRUE(layer->isAccelerometerEnabled());
    EXPECT_NE(layer->getAccelerationListener(), nullptr);
    layer->setAccelerometerEnabled(false);
    EXPECT_EQ(layer->getAccelerationListener(), nullptr);
}

TEST_F(LayerTest, AccelerometerIntervalReachesTheDeviceOnlyWhileEnabledAndRunning) {
    Accelerometer* device = Accelerometer::getInstance();
    // The device is a shared instance, so its interval is remembered here and put back at the end
    // for the tests that follow.
    const float before = device->getInterval();
    Layer* layer = Layer::create();
    layer->setAccelerometerInterval(0.5);
    EXPECT_FLOAT_EQ(device->getInterval(), before) << "not enabled";
    layer->setAccelerometerEnabled(true);
    layer->setAccelerometerInterval(0.5);
    EXPECT_FLOAT_EQ(device->getInterval(), before) << "not running";
    // Called directly to make the layer running without a scene; the onExit below must balance it.
    layer->onEnter();
    layer->setAccelerometerInterval(0.5);
    EXPECT_FLOAT_EQ(device->getInterval(), 0.5f);
    layer->onExit();
    layer->setAccelerometerEnabled(false);
    device->setInterval(before);
}

TEST_F(LayerTest, ColourLayerDefaultsToTransparentWindowSized) {
    LayerColor* layer = LayerColor::create();
    ASSERT_NE(layer, nullptr);
    EXPECT_FLOAT_EQ(layer->getContentSize().width, gx::test::kWinWidth);
    EXPECT_EQ(layer->getOpacity(), 0);
    EXPECT_EQ(layer->getColor(), Color3B(0, 0, 0));
    const BlendFunc expected{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    EXPECT_EQ(layer->getBlendFunc(), expected);
    expectColor(layer->getSquareColors()[2], 0.f, 0.f, 0.f, 0.f, "corner");
    EXPECT_EQ(layer->getDescription(), "<LayerColor | Tag = -1>");
}

TEST_F(LayerTest, ColourLayerCornersFollowSizeAndColour) {
    LayerColor* layer = LayerColor::create(Color4B(255, 128, 0, 51), 100.f, 40.f);
    // The pointer is kept across setContentSize and read again, so the layer has to update its
    // corners in place.
    const Vec2* v = layer->getSquareVertices();
    EXPECT_EQ(v[0], Vec2(0.f, 0.f));
    EXPECT_EQ(v[1], Vec2(100.f, 0.f));
    EXPECT_EQ(v[2], Vec2(0.f, 40.f));
    EXPECT_EQ(v[3], Vec2(100.f, 40.f));
    layer->setContentSize(Size(30.f, 20.f));
    EXPECT_EQ(v[0], Vec2(0.f, 0.f));
    EXPECT_EQ(v[3], Vec2(30.f, 20.f));

    // Alpha 51 of 255 is 0.2, and the colour channels are not multiplied by it: red stays 1.
    for (int i = 0; i < 4; ++i) expectColor(layer->getSquareColors()[i], 1.f, 128.f / 255.f, 0.f, 0.2f, "initial");
    layer->setOpacity(255);
    layer->setColor(Color3B(0, 0, 255));
    expectColor(layer->getSquareColors()[1], 0.f, 0.f, 1.f, 1.f, "after change");

    // The displayed (cascaded) values are what is drawn.
    Node* parent = Node::create();
    parent->setCascadeOpacityEnabled(true);
    parent->setOpacity(51);
    parent->addChild(layer);
    // The layer's own opacity is 255, so the parent's 51 gives 0.2. Adding the child is enough to
    // refresh the corners.
    expectColor(layer->getSquareColors()[0], 0.f, 0.f, 1.f, 0.2f, "cascaded");
}

TEST_F(LayerTest, ColourLayerQueuesOneCommandWithTransformedCorners) {
    LayerColor* layer = LayerColor::create(Color4B(10, 20, 30, 255), 50.f, 20.f);
    layer->setPosition(100.f, 10.f);
    layer->setGlobalZOrder(3.f);
    Node* root = Node::create();
    root->setPosition(5.f, 0.f);
    root->addChild(layer);
    root->visit(director->getRenderer(), Mat4::IDENTITY, 0);
    const Vec3* t = layer->getTransformedVertices();
    // Parent and layer offsets add up: 5 + 100 = 105 and 0 + 10 = 10. The opposite corner adds the
    // 50 x 20 size, giving 155 and 30.
    EXPECT_EQ(t[0], Vec3(105.f, 10.f, 0.f));
    EXPECT_EQ(t[3], Vec3(155.f, 30.f, 0.f));
    EXPECT_FLOAT_EQ(layer->getCustomCommand().getGlobalOrder(), 3.f);
    EXPECT_TRUE(static_cast<bool>(layer->getCustomCommand().callback));
    director->getRenderer()->clean(); // drop the queued command
}

TEST_F(LayerTest, ColourLayerFillsItsRectangleOnScreen) {
    Scene* scene = Scene::create();
    LayerColor* layer = LayerColor::create(Color4B(255, 0, 0, 255), 100.f, 50.f);
    layer->setPosition(20.f, 30.f);
    scene->addChild(layer);
    director->replaceScene(scene);
    frame(0.f);

    // Pixels are read top row first; the layer spans x 20..120, y 30..80 from the bottom.
    gx::test::GLTestContext* gl = gx::test::glContext();
    const int h = gl->height();
    // Row 30 from the bottom is h - 1 - 30 = h - 31 from the top, the layer's lowest row. Likewise
    // h - 79 is row 78, just inside the upper edge, and h - 81 below is row 80, the first one
    // above it.
    EXPECT_EQ(gl->pixel(21, h - 31), (gx::test::RGBA{255, 0, 0, 255}));
    EXPECT_EQ(gl->pixel(119, h - 79), (gx::test::RGBA{255, 0, 0, 255}));
    EXPECT_NE(gl->pixel(19, h - 31)[0], 255);
    EXPECT_NE(gl->pixel(121, h - 50)[0], 255);
    EXPECT_NE(gl->pixel(60, h - 81)[0], 255);
    // The empty rest of the scene adds no draw: one batch with the four corners of the layer.
    EXPECT_EQ(director->getRenderer()->getDrawnBatches(), 1);
    EXPECT_EQ(director->getRenderer()->getDrawnVertices(), 4);
}

TEST_F(LayerTest, GradientDefaultsAndCorners) {
    LayerGradient* plain = LayerGradient::create();
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getVector(), Vec2(0.f, -1.f));
    EXPECT_TRUE(plain->isCompressedInterpolation());
    EXPECT_EQ(plain->getStartOpacity(), 255);
    EXPECT_EQ(plain->getEndOpacity(), 255);
    EXPECT_EQ(plain->getDescription(), "<LayerGradient | Tag = -1>");

    // Default direction: start colour at the top, end colour at the bottom.
    LayerGradient* g = LayerGradient::create(Color4B(255, 0, 0, 255), Color4B(0, 0, 255, 255));
    // Held through both setVector calls below, so the colours must be rewritten in the same array.
    const Color4F* c = g->getSquareColors();
    expectColor(c[0], 0.f, 0.f, 1.f, 1.f, "lower left");
    expectColor(c[1], 0.f, 0.f, 1.f, 1.f, "lower right");
    expectColor(c[2], 1.f, 0.f, 0.f, 1.f, "upper left");
    expectColor(c[3], 1.f, 0.f, 0.f, 1.f, "upper right");

    // A diagonal reaches the pure colours in the corners.
    g->setVector(Vec2(1.f, 1.f));
    expectColor(c[0], 1.f, 0.f, 0.f, 1.f, "diagonal lower left");
    expectColor(c[3], 0.f, 0.f, 1.f, 1.f, "diagonal upper right");
    // This corner lies half-way along the diagonal, so it gets equal shares of red and blue.
    expectColor(c[1], 0.5f, 0.f, 0.5f, 1.f, "diagonal lower right");

    // No direction: a solid colour.
    g->setVector(Vec2(0.f, 0.f));
    for (int i = 0; i < 4; ++i) expectColor(c[i], 1.f, 0.f, 0.f, 1.f, "no direction");
}

TEST_F(LayerTest, GradientAlphaScalesWithTheDisplayedOpacity) {
    LayerGradient* g = LayerGradient::create(Color4B(0, 255, 0, 255), Color4B(0, 0, 0, 128));
    Node* parent = Node::create();
    parent->setCascadeOpacityEnabled(true);
    parent->setOpacity(127);
    parent->addChild(g);
    const float o = 127.f / 255.f;
    expectColor(g->getSquareColors()[2], 0.f, 1.f, 0.f, o, "top");
    // The end's own alpha and the parent's opacity multiply: 128 / 255 * 127 / 255 is about 0.25.
    // The colour channels are not scaled, as the full green at the top shows.
    expectColor(g->getSquareColors()[0], 0.f, 0.f, 0.f, 128.f * o / 255.f, "bottom");

    // A new start or end colour carries no alpha, so the corners change colour but keep the alpha
    // they had.
    g->setStartColor(Color3B(255, 255, 255));
    EXPECT_EQ(g->getStartColor(), Color3B(255, 255, 255));
    expectColor(g->getSquareColors()[3], 1.f, 1.f, 1.f, o, "new start");
    g->setEndColor(Color3B(255, 0, 0));
    expectColor(g->getSquareColors()[1], 1.f, 0.f, 0.f, 128.f * o / 255.f, "new end");
}

} // namespace
