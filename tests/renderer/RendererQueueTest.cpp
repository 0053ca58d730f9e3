/*
 * Checks the order in which a renderer runs queued commands and the GL state it sets around them.
 * The tests give commands a global order and sometimes a 3-D flag, queue them, call render(), and
 * compare the names their callbacks logged with an expected list. Nested group queues, reuse of
 * group ids, clearing, draw counters and calls made from inside a running callback are exercised
 * the same way or through getters and GL queries. A fixture supplies the GL context, the renderer,
 * storage for the commands and the log. Commands are queued by pointer, so they have to outlive
 * the render that runs them.
 */
#include "engine/math/Mat4.h"
#include "engine/base/Types.h"
#include "engine/renderer/CustomCommand.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/GroupCommand.h"
#include "engine/renderer/RenderQueue.h"
#include "engine/renderer/Renderer.h"
#include "support/GLTestContext.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

using namespace gx;

namespace {

// GoogleTest builds a new fixture for each test, so a test starts with its own context and
// renderer, no commands and an empty log.
class RendererQueueTest : public ::testing::Test {
protected:
    // A failed ASSERT here makes GoogleTest skip the test body, so no test runs without a context.
    // initGLView has to come before the first render, because a renderer without it draws nothing.
    void SetUp() override {
        ASSERT_TRUE(gl.ok());
        renderer.initGLView();
    }

    // A custom command that logs its name when the renderer runs it. Commands
    // live in a deque so their addresses stay put while the test adds more.
    CustomCommand* command(const std::string& name, float globalZ) {
        commands.emplace_back();
        CustomCommand* c = &commands.back();
        c->init(globalZ);
        // The name is captured by value: callers pass temporaries that are gone long before
        // render() invokes the callback.
        c->callback = [this, name] { order.push_back(name); };
        return c;
    }
    // Builds on command() and then runs init a second time to add the 3-D flag; the logging
    // callback set before has to survive that. The order stays 0 because the 3-D groups apply only
    // there. Depth matters for transparent commands, which are sorted far to near, while opaque
    // ones keep queue order.
    CustomCommand* command3D(const std::string& name, bool transparent, float depth) {
        CustomCommand* c = command(name, 0.0f);
        c->init(0.0f, Mat4::IDENTITY, RenderCommand::FLAGS_RENDER_AS_3D);
        c->setTransparent(transparent);
        c->setDepth(depth);
        return c;
    }

    // Members are built in this order and destroyed in reverse, so the context exists before the
    // renderer and outlives it.
    test::GLTestContext gl{16, 16};
    Renderer renderer;
    std::deque<CustomCommand> commands;
    std::vector<std::string> order;
};

// The commands are added in a mixed order so that no group arrives already sorted. The opaque pair
// has depths 5 and 1 and must not be reordered by them, whereas the transparent command at depth 9
// was added after one at depth 1 and must overtake it. The two at depth 1 check that ties keep
// queue order.
TEST_F(RendererQueueTest, QueueGroupsRunInSortOrderAndEqualKeysKeepQueueOrder) {
    renderer.addCommand(command("pos2", 2));
    renderer.addCommand(command("zero-a", 0));
    renderer.addCommand(command3D("transparent-near", true, 1.0f));
    renderer.addCommand(command("neg1-a", -1));
    renderer.addCommand(command("pos1-a", 1));
    renderer.addCommand(command3D("opaque-a", false, 5.0f));
    renderer.addCommand(command("neg5", -5));
    renderer.addCommand(command3D("transparent-far", true, 9.0f));
    renderer.addCommand(command("zero-b", 0));
    renderer.addCommand(command3D("opaque-b", false, 1.0f));
    renderer.addCommand(command("neg1-b", -1));
    renderer.addCommand(command3D("transparent-near-2", true, 1.0f));
    renderer.addCommand(command("pos1-b", 1));
    renderer.addCommand(command("zero-c", 0));
    renderer.addCommand(command("neg1-c", -1));
    renderer.addCommand(command("pos1-c", 1));

    renderer.render();

    std::vector<std::string> expected = {
        "neg5",
        "neg1-a",
        "neg1-b",
        "neg1-c", // negative, ascending, stable
        "opaque-a",
        "opaque-b", // 3-D opaque, queue order
        "transparent-far",
        "transparent-near",
        "transparent-near-2", // 3-D transparent, far first
        "zero-a",
        "zero-b",
        "zero-c", // zero, queue order
        "pos1-a",
        "pos1-b",
        "pos1-c",
        "pos2", // positive, ascending, stable
    };
    EXPECT_EQ(order, expected);
}

TEST_F(RendererQueueTest, ManyEqualOrdersStayStable) {
    // Large enough that an unstable sort would shuffle equal keys.
    std::vector<std::string> expected;
    for (int i = 0; i < 200; ++i) {
        // Cycles through orders 1, 2, 3: command 0 gets 1, command 1 gets 2, command 2 gets 3 and
        // command 3 gets 1 again.
        const float z = static_cast<float>(i % 3 + 1);
        renderer.addCommand(command(std::to_string(i), z));
    }
    // Rebuilds the stable result without sorting: one pass per order, picking indices in the
    // sequence they were added. It gives 0, 3, ... 198, then 1, 4, ... 199, then 2, 5, ... 197.
    for (int z = 1; z <= 3; ++z)
        for (int i = 0; i < 200; ++i)
            if (i % 3 + 1 == z) expected.push_back(std::to_string(i));
    renderer.render();
    EXPECT_EQ(order, expected);
}

// Tests the choice of group without rendering. The sign of the order decides first, and the 3-D
// and transparent flags count only when the order equals zero.
TEST_F(RendererQueueTest, PushBackSortsCommandsIntoTheirGroups) {
    struct Case {
        float z;
        bool is3D;
        bool transparent;
        RenderQueue::QUEUE_GROUP group;
    };
    // The edges are the point here. Negative zero compares equal to zero and lands in the zero
    // group, 1e-6 is already positive because no tolerance is applied, and the transparent flag
    // changes nothing for a 2-D command.
    const Case cases[] = {
        {-0.5f, false, true, RenderQueue::GLOBALZ_NEG},
        {-1.0f, true, false, RenderQueue::GLOBALZ_NEG}, // 3-D only matters at order 0
        {0.0f, false, true, RenderQueue::GLOBALZ_ZERO},
        {-0.0f, false, true, RenderQueue::GLOBALZ_ZERO},
        {0.0f, true, false, RenderQueue::OPAQUE_3D},
        {0.0f, true, true, RenderQueue::TRANSPARENT_3D},
        {1e-6f, true, true, RenderQueue::GLOBALZ_POS},
    };
    for (const Case& c : cases) {
        // A fresh queue per case means that a total size of 1 together with a sub-queue size of 1
        // proves the command went into that group and no other. Index 0 then has to find it
        // whichever group holds it.
        RenderQueue queue;
        CustomCommand cmd;
        cmd.init(c.z, Mat4::IDENTITY, c.is3D ? RenderCommand::FLAGS_RENDER_AS_3D : 0);
        cmd.setTransparent(c.transparent);
        queue.push_back(&cmd);
        EXPECT_EQ(queue.getSubQueueSize(c.group), 1u) << "z " << c.z << " 3d " << c.is3D;
        EXPECT_EQ(queue.size(), 1u);
        EXPECT_EQ(queue[0], &cmd);
    }
}

TEST_F(RendererQueueTest, GroupCommandsRunTheirQueueAtTheirPlace) {
    GroupCommand group(&renderer);
    GroupCommand inner(&renderer);
    // A group has its id from construction, before init is called. Id 0 belongs to the main queue,
    // so a group must never receive it.
    EXPECT_NE(group.getRenderQueueID(), 0);
    EXPECT_NE(group.getRenderQueueID(), inner.getRenderQueueID());

    renderer.addCommand(command("before", 0));
    group.init(0);
    renderer.addCommand(&group);
    // Adding the group command fixes its place in the parent queue; pushGroup then sends later
    // addCommand calls to the group's own queue until the matching popGroup.
    renderer.pushGroup(group.getRenderQueueID());
    {
        // Inside the group its own order rules apply.
        renderer.addCommand(command("g-pos", 3));
        renderer.addCommand(command("g-zero", 0));
        // The inner group is queued at order 0 after g-zero, so its whole content runs between
        // g-zero and g-pos, whatever orders its commands have.
        inner.init(0);
        renderer.addCommand(&inner);
        renderer.pushGroup(inner.getRenderQueueID());
        renderer.addCommand(command("inner-a", 0));
        renderer.addCommand(command("inner-neg", -2));
        renderer.popGroup();
        renderer.addCommand(command("g-neg", -7));
    }
    renderer.popGroup();
    renderer.addCommand(command("after", 0));
    renderer.addCommand(command("top-neg", -1));

    renderer.render();
    // At the top level top-neg (-1) comes first, then before, the group and after in queue order.
    // The -7 of g-neg moves it to the front of its group but not ahead of before, since orders are
    // compared within one queue.
    std::vector<std::string> expected = {"top-neg",   "before",  "g-neg", "g-zero",
                                         "inner-neg", "inner-a", "g-pos", "after"};
    EXPECT_EQ(order, expected);
}

// The group's queue is filled here without the group command being added to the main queue, so
// nothing leads the renderer to it.
TEST_F(RendererQueueTest, GroupQueueIsOnlyDrawnThroughItsCommand) {
    GroupCommand group(&renderer);
    renderer.pushGroup(group.getRenderQueueID());
    renderer.addCommand(command("orphan", 0));
    renderer.popGroup();
    renderer.addCommand(command("main", 0));
    renderer.render();
    EXPECT_EQ(order, std::vector<std::string>{"main"});

    // The orphaned queue was emptied by that render too.
    order.clear();
    // Queuing the group now would run the orphan if it were still in the group's queue; the log
    // staying empty shows that it was dropped.
    group.init(0);
    renderer.addCommand(&group);
    renderer.render();
    EXPECT_TRUE(order.empty());
}

TEST_F(RendererQueueTest, GroupCommandQueuedIntoItsOwnGroupDoesNotRecurse) {
    GroupCommand group(&renderer);
    group.init(0);
    renderer.addCommand(&group);
    // The group's queue will hold a command and then the group itself. Following that second entry
    // would enter the same queue again without end; the test expects it to be passed over and the
    // command to run once.
    renderer.pushGroup(group.getRenderQueueID());
    renderer.addCommand(command("inside", 0));
    renderer.addCommand(&group); // a mistake: the group names itself
    renderer.popGroup();
    renderer.render();
    EXPECT_EQ(order, std::vector<std::string>{"inside"});
}

TEST_F(RendererQueueTest, GroupIdsAreReusedLastInFirstOut) {
    const size_t queuesBefore = renderer.getRenderQueueCount();
    int idA, idB;
    {
        GroupCommand a(&renderer);
        GroupCommand b(&renderer);
        // The ids are saved because the groups are destroyed at the end of the block, and
        // destruction is what gives an id back.
        idA = a.getRenderQueueID();
        idB = b.getRenderQueueID();
        // init hands the same id straight back.
        a.init(1);
        EXPECT_EQ(a.getRenderQueueID(), idA);
        EXPECT_TRUE(renderer.getGroupCommandManager()->isGroupIDInUse(idA));
    } // b released, then a
    EXPECT_FALSE(renderer.getGroupCommandManager()->isGroupIDInUse(idA));
    // Locals are destroyed in reverse order, so a's id was released last and is handed out first;
    // d then gets the one from b.
    GroupCommand c(&renderer);
    EXPECT_EQ(c.getRenderQueueID(), idA);
    GroupCommand d(&renderer);
    EXPECT_EQ(d.getRenderQueueID(), idB);
    GroupCommand e(&renderer);
    // Both earlier ids are taken again, so e forces a new queue: two were added for a and b and a
    // third for e. Ids follow the queue count, so with queuesBefore at 1, e would get id 3.
    EXPECT_EQ(renderer.getRenderQueueCount(), queuesBefore + 3) << "queues are only created when none is free";
    EXPECT_EQ(e.getRenderQueueID(), static_cast<int>(queuesBefore + 2));
}

TEST_F(RendererQueueTest, RenderEmptiesTheQueuesAndDrawsNothingBeforeTheViewIsReady) {
    renderer.addCommand(command("once", 0));
    renderer.render();
    renderer.render();
    EXPECT_EQ(order, std::vector<std::string>{"once"});

    // The command queued here logs into the fixture's list, so running it would show up there.
    // Rendering before initGLView discards the queue instead of keeping it, which is why the
    // render after initGLView still logs nothing.
    Renderer unready;
    unready.addCommand(command("never", 0));
    unready.render();
    unready.initGLView();
    unready.render();
    EXPECT_EQ(order, std::vector<std::string>{"once"});
}

TEST_F(RendererQueueTest, EmptyCustomCommandIsHarmlessAndUnbalancedPopKeepsTheMainQueue) {
    // This command gets no callback, so running it must do nothing rather than call an empty
    // function.
    CustomCommand empty;
    empty.init(0);
    renderer.addCommand(&empty);
    // No group was pushed, so these pops have nothing to remove. Queue 0 has to remain current, or
    // the next addCommand would have no queue to go to.
    renderer.popGroup();
    renderer.popGroup();
    EXPECT_EQ(renderer.getCurrentRenderQueueID(), 0);
    renderer.addCommand(command("still-drawn", 0));
    renderer.render();
    EXPECT_EQ(order, std::vector<std::string>{"still-drawn"});
}

TEST_F(RendererQueueTest, GroupsSetTheirGLStateAndTheQueueRestoresIt) {
    struct Seen {
        bool depthTest;
        bool blend;
        GLboolean depthWrite;
    };
    std::vector<Seen> seen;
    // Reads the state from GL itself while a command runs, so it sees what a draw call at that
    // moment would use.
    auto probe = [&] {
        GLboolean mask = GL_FALSE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
        seen.push_back({glIsEnabled(GL_DEPTH_TEST) == GL_TRUE, glIsEnabled(GL_BLEND) == GL_TRUE, mask});
    };
    CustomCommand zero, opaque, transparent;
    zero.init(0);
    zero.callback = probe;
    opaque.init(0, Mat4::IDENTITY, RenderCommand::FLAGS_RENDER_AS_3D);
    opaque.setTransparent(false);
    opaque.callback = probe;
    transparent.init(0, Mat4::IDENTITY, RenderCommand::FLAGS_RENDER_AS_3D);
    // setTransparent is not called here: a command initialised with the 3-D flag counts as
    // transparent by default, which is why the opaque one above switches it off.
    transparent.callback = probe;

    // Something else left the depth test on and culling on before the frame.
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    // The 2-D command is added first but runs last, because both 3-D groups come before the zero
    // group. So seen holds opaque, transparent and 2-D, in that order.
    renderer.addCommand(&zero);
    renderer.addCommand(&opaque);
    renderer.addCommand(&transparent);
    renderer.render();

    ASSERT_EQ(seen.size(), 3u);
    // Opaque 3-D: depth test and writes, no blending.
    EXPECT_TRUE(seen[0].depthTest);
    EXPECT_FALSE(seen[0].blend);
    EXPECT_EQ(seen[0].depthWrite, GL_TRUE);
    // Transparent 3-D: depth test without writes, blending.
    EXPECT_TRUE(seen[1].depthTest);
    EXPECT_TRUE(seen[1].blend);
    EXPECT_EQ(seen[1].depthWrite, GL_FALSE);
    // 2-D: blending, no depth.
    EXPECT_FALSE(seen[2].depthTest);
    EXPECT_TRUE(seen[2].blend);
    EXPECT_EQ(seen[2].depthWrite, GL_FALSE);

    // After the frame, the values set by hand before it must be back, although the last group ran
    // with depth test and depth writes off.
    GLboolean mask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_EQ(mask, GL_TRUE);
    glDisable(GL_CULL_FACE);
}

TEST_F(RendererQueueTest, ClearUsesTheClearColourAndLeavesDepthWritesOff) {
    renderer.setClearColor(Color4F(0.0f, 1.0f, 0.0f, 1.0f));
    renderer.clear();
    // The two opposite corners of the 16 by 16 target show that the clear covered the whole
    // surface. Green at 1.0 reads back as 255.
    EXPECT_EQ(gl.pixel(0, 0), (test::RGBA{0, 255, 0, 255}));
    EXPECT_EQ(gl.pixel(15, 15), (test::RGBA{0, 255, 0, 255}));
    // Starts at the opposite of the expected value, so GL_FALSE can only come from the query.
    GLboolean mask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    EXPECT_EQ(mask, GL_FALSE);
    EXPECT_EQ(renderer.getClearColor().g, 1.0f);
}

TEST_F(RendererQueueTest, DepthTestSwitch) {
    renderer.setDepthTest(true);
    // GL's initial depth function is GL_LESS, so reading GL_LEQUAL shows that setDepthTest chose
    // it along with the enable.
    GLint func = 0;
    glGetIntegerv(GL_DEPTH_FUNC, &func);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(func, GL_LEQUAL);
    EXPECT_TRUE(renderer.getDepthTest());
    renderer.setDepthTest(false);
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(renderer.getDepthTest());
}

TEST_F(RendererQueueTest, GLStateItSetsIsRecordedInTheDefaultStateBlock) {
    // The director makes the block once per process: one made here goes again, one found stays.
    const bool madeHere = RenderState::StateBlock::getDefaultState() == nullptr;
    RenderState::initialize();
    RenderState::StateBlock* state = RenderState::StateBlock::getDefaultState();
    ASSERT_NE(state, nullptr);

    renderer.setDepthTest(true);
    EXPECT_TRUE(state->isDepthTest());
    EXPECT_EQ(state->getDepthFunction(), static_cast<unsigned>(GL_LEQUAL));
    renderer.setDepthTest(false);
    EXPECT_FALSE(state->isDepthTest());

    glDepthMask(GL_TRUE);
    // GL and the block are both set to writes on, so that the false read after clear() must have
    // been recorded by clear() itself.
    state->setDepthWrite(true);
    renderer.clear();
    EXPECT_FALSE(state->isDepthWrite());

    // An opaque 3-D command: during it blending is off in GL and in the block.
    bool blendSeen = true;
    CustomCommand opaque;
    opaque.init(0, Mat4::IDENTITY, RenderCommand::FLAGS_RENDER_AS_3D);
    opaque.setTransparent(false);
    opaque.callback = [&] { blendSeen = state->isBlend(); };
    renderer.addCommand(&opaque);
    renderer.render();
    EXPECT_FALSE(blendSeen);
    // Afterwards the block holds what the queue restored.
    EXPECT_FALSE(state->isDepthTest());
    EXPECT_FALSE(state->isDepthWrite());
    if (madeHere) RenderState::finalize();
}

TEST_F(RendererQueueTest, DrawCountersAddUpUntilCleared) {
    // Batches and vertices are counted separately: 2 + 1 gives 3 batches while the 12 vertices
    // stay as they were.
    renderer.addDrawnBatches(2);
    renderer.addDrawnVertices(12);
    renderer.addDrawnBatches(1);
    EXPECT_EQ(renderer.getDrawnBatches(), 3);
    EXPECT_EQ(renderer.getDrawnVertices(), 12);
    renderer.clearDrawStats();
    EXPECT_EQ(renderer.getDrawnBatches(), 0);
    EXPECT_EQ(renderer.getDrawnVertices(), 0);
}

TEST_F(RendererQueueTest, CommandsQueuedOrRenderedFromInsideACommandAreSafe) {
    // A callback that queues one more command of the same group: it runs in
    // this render, after the others.
    CustomCommand* late = command("late", 0);
    CustomCommand* first = command("first", 0);
    // Replaces the logging callback from command(), so it has to push the name itself. The queue
    // grows while the renderer is walking through it, and the new entry must still be reached in
    // the same pass.
    first->callback = [&] {
        order.push_back("first");
        renderer.addCommand(late);
    };
    renderer.addCommand(first);
    renderer.addCommand(command("second", 0));
    renderer.render();
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "late"}));

    // A callback that asks for a render of its own: refused, the running
    // render goes on and draws everything once.
    order.clear();
    CustomCommand* nested = command("nested", 0);
    nested->callback = [&] {
        order.push_back("nested");
        renderer.render();
    };
    renderer.addCommand(nested);
    renderer.addCommand(command("after", 0));
    renderer.render();
    EXPECT_EQ(order, (std::vector<std::string>{"nested", "after"}));
    // The refused inner call leaves no render pending and no commands behind, so another render
    // adds nothing to the two names.
    renderer.render();
    EXPECT_EQ(order.size(), 2u);
}

TEST_F(RendererQueueTest, RenderingFlagIsSetOnlyDuringRender) {
    bool during = false;
    CustomCommand* c = command("probe", 0);
    // The flag has to be sampled from inside a callback, since render() returns only after it has
    // been cleared again.
    c->callback = [&] { during = renderer.isRendering(); };
    renderer.addCommand(c);
    EXPECT_FALSE(renderer.isRendering());
    renderer.render();
    EXPECT_TRUE(during);
    EXPECT_FALSE(renderer.isRendering());
}

} // namespace
