#include "game/world/actors/ActorWorldFixture.h"

#include "engine/renderer/Renderer.h"
#include "engine/scene/Layer.h"
#include "game/world/actors/MiddleGraphicsHolder.h"
#include "game/world/actors/RopeDrawData.h"
#include "game/core/shell/DebugVariables.h"
#include "game/world/objects/LevelObjects.h"

#include <cmath>

namespace gx::test {
namespace {

class RopeAndHolderTest : public ActorWorldFixture {
protected:
    void SetUp() override {
        ActorWorldFixture::SetUp();
        holder = MiddleGraphicsHolder::create();
        ASSERT_NE(holder, nullptr);
        keep.push_back(holder);
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position.Set(2, 2);
        shooter = world->CreateBody(&def);
        b2CircleShape c;
        c.m_radius = 0.3f;
        shooter->CreateFixture(&c, 1);
    }
    void TearDown() override {
        auto tuning = DebugVariables::getInstance();
        tuning->ropeSegmentLength = 0.5f;
        tuning->harpoonRopeSegments = 10;
        holder.reset();
        ActorWorldFixture::TearDown();
    }
    std::shared_ptr<MiddleGraphicsHolder> holder;
    b2Body* shooter = nullptr;
};

float halfLength(b2Body* link) {
    auto* box = static_cast<b2PolygonShape*>(link->GetFixtureList()->GetShape());
    float maxX = 0;
    for (int i = 0; i < box->m_count; ++i) maxX = std::max(maxX, box->m_vertices[i].x);
    return maxX;
}

TEST_F(RopeAndHolderTest, RopeLayoutByTuning) {
    struct Case {
        float length;
        int count;
        int links;
        float linkFiveHalf;
        float drawLength;
    };
    const Case cases[] = {
        {0.5f, 10, 10, 0.5f, 11.2f},   // defaults: 1 m links, drawn 11.2 points apart
        {1.0f, 10, 10, 1.0f, 22.4f},   // links from the sixth on are 2 m long
        {0.5f, 2, 5, 0.5f, 11.2f},     // at least five links
        {0.5f, 1000, 64, 0.5f, 11.2f}, // at most 64
        {0.0f, 10, 10, 0.05f, 1.12f},  // a link is at least 5 cm long
    };
    for (const Case& c : cases) {
        DebugVariables::getInstance()->ropeSegmentLength = c.length;
        DebugVariables::getInstance()->harpoonRopeSegments = c.count;
        auto harpoon = holder->addBullet(world.get(), 0, Vec2(300, 64), nullptr, false, 0, 0, 0);
        ASSERT_NE(harpoon, nullptr);
        EXPECT_EQ(harpoon->getParent(), holder->innerLayer.get());
        b2Joint* tail = holder->createRopeForBullet(harpoon, shooter, false);
        ASSERT_NE(tail, nullptr);
        EXPECT_EQ(tail->GetBodyA(), shooter);
        ASSERT_EQ(int(harpoon->_ropeLinks.size()), c.links + 1) << c.count;
        EXPECT_FALSE(harpoon->_ropeLinks.back()->isVisible());
        EXPECT_EQ(harpoon->_ropeLinks.back()->segmentBody, nullptr);
        EXPECT_NEAR(harpoon->_ropePieceLength, c.drawLength, 1e-3f);
        EXPECT_EQ(harpoon->_ropeNode->getParent(), holder->ropeLayer.get());
        for (int i = 0; i < c.links; ++i) {
            b2Body* link = harpoon->_ropeLinks[size_t(i)]->segmentBody;
            ASSERT_NE(link, nullptr);
            EXPECT_NEAR(link->GetMass(), 0.085f, 1e-5f) << i;
            EXPECT_EQ(harpoon->_ropeLinks[size_t(i)]->pieces.size(), 4u);
            EXPECT_EQ(harpoon->_ropeLinks[size_t(i)]->linkJoint == nullptr, i == 0);
        }
        EXPECT_FLOAT_EQ(harpoon->_ropeLinks[0]->segmentBody->GetAngle(), float(M_PI / 2));
        EXPECT_NEAR(halfLength(harpoon->_ropeLinks[4]->segmentBody), 0.5f, 1e-4f);
        if (c.links > 5) {
            EXPECT_NEAR(halfLength(harpoon->_ropeLinks[5]->segmentBody), c.linkFiveHalf, 1e-4f);
        }
        for (int i = 0; i < 30; ++i) step();
        // Destroying a link clears its drawer's pointers, and the next
        // drawer's hinge that the world takes with it.
        auto drawer = harpoon->_ropeLinks[3];
        auto next = harpoon->_ropeLinks[4];
        ActorPhysics::destroyBody(world.get(), drawer->segmentBody);
        EXPECT_EQ(drawer->segmentBody, nullptr);
        EXPECT_EQ(drawer->linkJoint, nullptr);
        EXPECT_EQ(next->linkJoint, nullptr);
        ActorPhysics::destroyBody(world.get(), drawer->segmentBody); // null: ignored
        harpoon->_body->SetType(b2_staticBody);
        harpoon->_stopped = true;
    }
}

TEST_F(RopeAndHolderTest, HolderLayersAndRemoval) {
    ASSERT_NE(holder->ropeLayer, nullptr);
    EXPECT_EQ(holder->ropeLayer->getLocalZOrder(), 6);
    auto node = qm_node_allocator<gx::Node>::create();
    auto elsewhere = qm_node_allocator<gx::Node>::create();
    elsewhere->addChild(node.get());
    holder->removeGraphics(node.get()); // not a child of the holder
    EXPECT_EQ(node->getParent(), nullptr);
    holder->addGraphics(node.get(), 3);
    holder->reorderGraphics(node.get(), 9);
    EXPECT_EQ(node->getLocalZOrder(), 9);
}

class MaskedContainerPixels : public PixelTest {};

TEST_F(MaskedContainerPixels, ChildrenShowOnlyAboveThePitLine) {
    auto container = MaskedActorContainer::create(100);
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->clipRect.size.width, 0);
    auto* layer = LayerColor::create(Color4B(255, 255, 255, 255), 480, 320);
    container->addChild(layer);
    Scene* scene = Scene::create();
    scene->addChild(container.get());
    showScene(scene);
    // No clip line yet: nothing is drawn.
    EXPECT_EQ(screenRGB(240, 250)[0], 0);

    // Camera at y -100 with scale 0.5: the line of 100 level points sits at
    // s x (-100 + 50), below the screen; at y 40 and scale 1 it is at 140.
    const float s = Director::getInstance()->getContentScaleFactor();
    container->setClipLine(-100, 0.5f);
    EXPECT_FLOAT_EQ(container->clipRect.origin.y, s * -50);
    container->setClipLine(40, 1.0f);
    frame(1 / 60.f);
    EXPECT_EQ(screenRGB(240, int(140 * s) + 5)[0], 255);
    EXPECT_EQ(screenRGB(240, int(140 * s) - 5)[0], 0);

    // Hidden: no scissor state is left behind for later drawing.
    container->setVisible(false);
    frame(1 / 60.f);
    EXPECT_EQ(screenRGB(240, 250)[0], 0);
    replaceWithEmptyScene();
}

// A container of no actor draws nothing: it queues neither its scissor nor
// its own empty sprite, each of which cost a draw call and split the
// batches round it; once it holds an actor, that actor is drawn.
TEST_F(MaskedContainerPixels, AnEmptyContainerCostsNoDrawCall) {
    Scene* scene = Scene::create();
    showScene(scene);
    Director* director = Director::getInstance();
    Renderer* renderer = director->getRenderer();
    director->drawScene();
    const ptrdiff_t bare = renderer->getDrawnBatches();
    auto container = MaskedActorContainer::create(100);
    ASSERT_NE(container, nullptr);
    container->setClipLine(40, 1.0f);
    scene->addChild(container.get());
    director->drawScene();
    EXPECT_EQ(renderer->getDrawnBatches(), bare) << "draw calls with an empty container";
    container->addChild(LayerColor::create(Color4B(255, 255, 255, 255), 480, 320));
    director->drawScene();
    EXPECT_GT(renderer->getDrawnBatches(), bare) << "the actor it holds is drawn";
    EXPECT_EQ(screenRGB(240, int(140 * director->getContentScaleFactor()) + 5)[0], 255);
    replaceWithEmptyScene();
}

} // namespace
} // namespace gx::test
