// A scene's 3-D physics and navigation-mesh hooks: stepped every frame (physics first), the
// navigation mesh's debug view queued in its debug camera's pass after the tree, the physics
// debug lines after every camera. The navigation-mesh debug drawer draws its primitives for real.

#include "SceneTestSupport.h"

#include "engine/base/RefPtr.h"
#include "engine/renderer/CustomCommand.h"
#include "engine/renderer/NavMeshDebugDraw.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Director.h"
#include "engine/scene/Physics3DHooks.h"
#include "engine/scene/Scene.h"

#include <GLES2/gl2.h>

#include <memory>

namespace gx::test {
namespace {

using Log = std::vector<std::string>;

class RecordingWorld : public gx::Physics3DWorld {
public:
    explicit RecordingWorld(Log* log) : _log(log) { autorelease(); }
    void stepSimulate(float dt) override {
        _log->push_back("physics step");
        lastDt = dt;
    }
    bool isDebugDrawEnabled() const override { return debugDrawEnabled; }
    void debugDraw(gx::Renderer* renderer) override {
        _log->push_back("physics debugDraw");
        _command.init(0);
        _command.callback = [this] { _log->push_back("physics lines drawn"); };
        renderer->addCommand(&_command);
    }
    bool debugDrawEnabled = true;
    float lastDt = 0;

private:
    Log* _log;
    gx::CustomCommand _command;
};

// A navigation mesh whose debug view is one red triangle in world points.
class RecordingNavMesh : public gx::NavMesh {
public:
    explicit RecordingNavMesh(Log* log) : _log(log), _drawer(std::make_unique<gx::NavMeshDebugDraw>()) {
        autorelease();
    }
    void update(float) override { _log->push_back("navmesh update"); }
    void debugDraw(gx::Renderer* renderer) override {
        _log->push_back("navmesh debugDraw");
        _drawer->clear();
        _drawer->depthMask(false);
        _drawer->begin(2);
        _drawer->vertex(100, 100, 0, 0xFF0000FFu);
        _drawer->vertex(300, 100, 0, 0xFF0000FFu);
        _drawer->vertex(100, 300, 0, 0xFF0000FFu);
        _drawer->end();
        _drawer->depthMask(true);
        _drawer->draw(renderer);
    }
    gx::NavMeshDebugDraw& drawer() { return *_drawer; }

private:
    Log* _log;
    std::unique_ptr<gx::NavMeshDebugDraw> _drawer;
};

class SceneHooksTest : public PixelTest {};

TEST_F(SceneHooksTest, HooksStepEveryFrameAndDrawInTheirPlaces) {
    Log log;
    gx::Scene* scene = gx::Scene::create();
    scene->addChild(RecordingNode::create("node", &log));
    auto* world = new RecordingWorld(&log);
    auto* navMesh = new RecordingNavMesh(&log);
    scene->setPhysics3DWorld(world);
    scene->setNavMesh(navMesh);
    scene->setNavMeshDebugCamera(scene->getDefaultCamera());
    showScene(scene);

    log.clear();
    frame(0.25f);
    const Log expected = {"physics step",      "navmesh update",    "draw node",
                          "navmesh debugDraw", "physics debugDraw", "physics lines drawn"};
    EXPECT_EQ(log, expected);
    EXPECT_FLOAT_EQ(world->lastDt, 0.25f);

    // The navigation mesh's triangle is on the screen.
    EXPECT_EQ(screenRGB(150, 150), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(screenRGB(290, 290), (std::array<int, 3>{0, 0, 0}));

    // No debug camera for the mesh and debug lines switched off: only the stepping is left.
    scene->setNavMeshDebugCamera(nullptr);
    world->debugDrawEnabled = false;
    log.clear();
    frame(0.1f);
    const Log steppingOnly = {"physics step", "navmesh update", "draw node"};
    EXPECT_EQ(log, steppingOnly);

    // Taken away, nothing is called.
    scene->setPhysics3DWorld(nullptr);
    scene->setNavMesh(nullptr);
    log.clear();
    frame(0.1f);
    EXPECT_EQ(log, Log{"draw node"});
    replaceWithEmptyScene();
}

TEST_F(SceneHooksTest, DebugDrawerKeepsPrimitivesInOrderAndUploadsOnlyWhenChanged) {
    gx::NavMeshDebugDraw drawer;
    // Out of order calls are ignored.
    drawer.vertex(1, 2, 3, 0xFFFFFFFFu);
    drawer.end();
    EXPECT_TRUE(drawer.getVertices().empty());
    EXPECT_TRUE(drawer.getPrimitives().empty());

    const struct {
        int kind;
        unsigned type;
    } kinds[] = {{0, GL_POINTS}, {1, GL_LINES}, {2, GL_TRIANGLES}, {3, GL_POINTS}};
    for (const auto& k : kinds) {
        drawer.begin(k.kind, 2.0f);
        drawer.begin(1); // ignored while one is open
        drawer.vertex(0, 0, 0, 0xFF0000FFu);
        drawer.vertex(1, 0, 0, 0xFF0000FFu);
        drawer.end();
        EXPECT_EQ(drawer.getPrimitives().back()->type, k.type) << k.kind;
    }
    ASSERT_EQ(drawer.getPrimitives().size(), 4u);
    EXPECT_EQ(drawer.getPrimitives()[1]->start, 2);
    EXPECT_EQ(drawer.getPrimitives()[1]->end, 4);
    EXPECT_FLOAT_EQ(drawer.getPrimitives()[1]->size, 2.0f);

    // Lowest and highest byte 255, middle bytes 0: opaque red.
    float color[4];
    gx::NavMeshDebugDraw::getColor(0xFF0000FFu, color);
    EXPECT_FLOAT_EQ(color[0], 1.0f);
    EXPECT_FLOAT_EQ(color[1], 0.0f);
    EXPECT_FLOAT_EQ(color[2], 0.0f);
    EXPECT_FLOAT_EQ(color[3], 1.0f);

    // Drawing uploads the dirty buffer once; a second draw without new vertices does not.
    gx::Renderer* renderer = director->getRenderer();
    ASSERT_TRUE(drawer.isDirty());
    drawer.draw(renderer);
    EXPECT_TRUE(drawer.getCommand().is3D());
    renderer->render();
    EXPECT_FALSE(drawer.isDirty());
    renderer->clearDrawStats();
    drawer.draw(renderer);
    renderer->render();
    EXPECT_FALSE(drawer.isDirty());
    EXPECT_EQ(renderer->getDrawnBatches(), 4);
    EXPECT_EQ(renderer->getDrawnVertices(), 8);
    drawer.vertex(5, 5, 5, 0);
    EXPECT_FALSE(drawer.isDirty()) << "no primitive open";

    drawer.clear();
    EXPECT_TRUE(drawer.getVertices().empty());
    EXPECT_TRUE(drawer.getPrimitives().empty());
}

} // namespace
} // namespace gx::test
