/*
 * Checks how a node turns its setters into matrices, dirty flags, draws and displayed colours.
 * Tests set properties, read the lazily built node-to-parent matrix and map points through it with
 * apply, comparing with positions worked out by hand. Where a result is made during traversal,
 * such as a normalized position or the flags handed to a child, the fixture's visit must run
 * between the setter and the check. RecordingNodes report their draws to the fixture's log, which
 * is compared as a whole, order included. The visiting camera is global state, so the test that
 * sets it also clears it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "SceneTestSupport.h"
#include "engine/scene/Director.h"
#include "engine/scene/Camera.h"

using namespace gx;
using gx::test::RecordingNode;

// Named, not anonymous: the test programs compile several files to a unit.
namespace node_transform_test {

using Log = std::vector<std::string>;

// An absolute tolerance. Between 256 and 512 neighbouring floats lie about 3e-5 apart, so at that
// size it leaves room for roughly three rounding steps; larger coordinates would need a looser
// one.
constexpr float kTol = 1e-4f;

// Mat4 is column-major: m[0] and m[1] are the image of the X axis, m[4] and m[5] that of the Y
// axis, m[12] and m[13] the translation. The point is taken at z = 0 with w = 1, and no division
// by w follows, so this holds for affine matrices and not for projections.
Vec2 apply(const Mat4& m, const Vec2& p) {
    return Vec2(m.m[0] * p.x + m.m[4] * p.y + m.m[12], m.m[1] * p.x + m.m[5] * p.y + m.m[13]);
}

// A macro, so that a failure names the calling line and the text of the expression. The expression
// is evaluated once into _v, which lets callers pass a call, and the do/while makes the whole a
// single statement after an unbraced if.
#define EXPECT_VEC2_NEAR(actual, ex, ey)                                                                               \
    do {                                                                                                               \
        const Vec2 _v = (actual);                                                                                      \
        EXPECT_NEAR(_v.x, (ex), kTol) << "x of " #actual;                                                              \
        EXPECT_NEAR(_v.y, (ey), kTol) << "y of " #actual;                                                              \
    } while (0)

class NodeTransformTest : public gx::test::DirectorTest {
protected:
    // Visits the node as if it were the top of a tree: an identity parent matrix and no inherited
    // flags. Dirty bits that a child receives therefore come from the nodes under test.
    void visit(Node* node) { node->visit(director->getRenderer(), Mat4::IDENTITY, 0); }
    // Lives as long as one test, since gtest builds a fresh fixture object for each. Nodes are
    // given its address, so they must not draw after the fixture is gone.
    Log log;
};

// ---------------------------------------------------------------------------
// Dirty flags

struct SetterCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    std::function<void(Node*)> setSame;  // the value the node already has
    std::function<void(Node*)> setOther; // a different value
};

class NodeSetterDirtiness : public NodeTransformTest, public ::testing::WithParamInterface<SetterCase> {};

TEST_P(NodeSetterDirtiness, OnlyARealChangeMarksTheTransformStale) {
    const SetterCase& c = GetParam();
    RecordingNode* node = RecordingNode::create("n", &log);
    // These values are repeated in the setSame column of the table below. Changing one here
    // without its row turns that row's "same" call into a real change, and the test fails.
    node->setContentSize(Size(10.f, 10.f));
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    node->setPosition(3.f, 4.f);
    node->setSkewX(5.f);
    node->setRotation(6.f);
    node->setScale(2.f);
    node->setPositionZ(1.f);
    visit(node); // consumes the traversal flag
    node->getNodeToParentTransform();
    node->getParentToNodeTransform();
    // Fatal on purpose: a flag that is still up here would make the checks after setOther pass
    // without the setter doing anything.
    ASSERT_FALSE(node->transformDirtyFlag());
    ASSERT_FALSE(node->transformUpdatedFlag());
    ASSERT_FALSE(node->inverseDirtyFlag());

    c.setSame(node);
    EXPECT_FALSE(node->transformDirtyFlag());
    EXPECT_FALSE(node->transformUpdatedFlag());

    // Runs on the node as setSame left it. The visibility row depends on this: setVisible(true) is
    // a change because setSame has just hidden the node.
    c.setOther(node);
    EXPECT_TRUE(node->transformDirtyFlag());
    EXPECT_TRUE(node->transformUpdatedFlag());
    EXPECT_TRUE(node->inverseDirtyFlag());
}

// The scale row goes from 2 on both axes to 3 on Y alone, so a change on one axis must be enough.
// In the anchor row 0.5f + 5e-8f rounds to the next float above 0.5, about 0.5 + 6e-8. That is a
// different value, so a setter comparing with plain == would mark the node stale and fail the row.
INSTANTIATE_TEST_SUITE_P(
    Setters, NodeSetterDirtiness,
    ::testing::Values(
        SetterCase{"position", [](Node* n) { n->setPosition(3.f, 4.f); }, [](Node* n) { n->setPosition(3.f, 5.f); }},
        SetterCase{"positionZ", [](Node* n) { n->setPositionZ(1.f); }, [](Node* n) { n->setPositionZ(2.f); }},
        SetterCase{"scale", [](Node* n) { n->setScale(2.f); }, [](Node* n) { n->setScaleY(3.f); }},
        SetterCase{"skew", [](Node* n) { n->setSkewX(5.f); }, [](Node* n) { n->setSkewY(1.f); }},
        SetterCase{"rotation", [](Node* n) { n->setRotation(6.f); }, [](Node* n) { n->setRotation(7.f); }},
        SetterCase{"anchorWithinEpsilon", [](Node* n) { n->setAnchorPoint(Vec2(0.5f + 5e-8f, 0.5f)); },
                   [](Node* n) { n->setAnchorPoint(Vec2(0.f, 0.f)); }},
        SetterCase{"contentSize", [](Node* n) { n->setContentSize(Size(10.f, 10.f)); },
                   [](Node* n) { n->setContentSize(Size(20.f, 10.f)); }},
        // Hiding needs no matrix; showing again must refresh what was skipped.
        SetterCase{"visibility", [](Node* n) { n->setVisible(false); }, [](Node* n) { n->setVisible(true); }}),
    [](const ::testing::TestParamInfo<SetterCase>& info) { return std::string(info.param.name); });

// The setter only raises the flag; the getter rebuilds the matrix and lowers it.
TEST_F(NodeTransformTest, MatrixIsRecomputedOnlyWhenAsked) {
    RecordingNode* node = RecordingNode::create("n", &log);
    node->setPosition(10.f, 20.f);
    EXPECT_TRUE(node->transformDirtyFlag());
    const Mat4& m = node->getNodeToParentTransform();
    EXPECT_FALSE(node->transformDirtyFlag());
    EXPECT_FLOAT_EQ(m.m[12], 10.f);
    EXPECT_FLOAT_EQ(m.m[13], 20.f);

    // An explicit matrix is taken as is until the next change.
    Mat4 explicitMatrix;
    Mat4::createTranslation(1.f, 2.f, 3.f, &explicitMatrix);
    // The z translation of 3 tells the two sources apart: the node's own z position is 0, so m[14]
    // is 3 while the explicit matrix is in use. After setPositionX the matrix is rebuilt from the
    // properties, and m[14] falls back to 0.
    node->setNodeToParentTransform(explicitMatrix);
    EXPECT_FLOAT_EQ(node->getNodeToParentTransform().m[14], 3.f);
    node->setPositionX(11.f);
    EXPECT_FLOAT_EQ(node->getNodeToParentTransform().m[12], 11.f);
    EXPECT_FLOAT_EQ(node->getNodeToParentTransform().m[14], 0.f);
}

// ---------------------------------------------------------------------------
// Geometry

TEST_F(NodeTransformTest, AnchorPlacesTheNodeUnlessIgnoredForPosition) {
    Node* node = Node::create();
    node->setContentSize(Size(100.f, 50.f));
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    node->setPosition(10.f, 10.f);
    EXPECT_VEC2_NEAR(node->getAnchorPointInPoints(), 50.f, 25.f);
    // The anchor point (50, 25) is put at the position (10, 10), so the lower left corner lands at
    // 10 - 50 = -40 and 10 - 25 = -15.
    EXPECT_VEC2_NEAR(node->getBoundingBox().origin, -40.f, -15.f);
    // Now the lower left corner goes to the position instead. The anchor still serves as the
    // pivot: it sits at (10 + 50, 10 + 25) = (60, 35), and the turned box of 50 by 100 centred
    // there starts at (60 - 25, 35 - 50) = (35, -15).
    node->setIgnoreAnchorPointForPosition(true);
    EXPECT_VEC2_NEAR(node->getBoundingBox().origin, 10.f, 10.f);
    EXPECT_FLOAT_EQ(node->getBoundingBox().size.width, 100.f);
    EXPECT_FLOAT_EQ(node->getBoundingBox().size.height, 50.f);
    // Turned a quarter, the box holding the corners is tall instead of wide.
    node->setRotation(90.f);
    EXPECT_NEAR(node->getBoundingBox().size.width, 50.f, 1e-3f);
    EXPECT_NEAR(node->getBoundingBox().size.height, 100.f, 1e-3f);
    EXPECT_VEC2_NEAR(node->getBoundingBox().origin, 35.f, -15.f);
}

TEST_F(NodeTransformTest, PositiveRotationTurnsClockwise) {
    Node* node = Node::create();
    node->setRotation(90.f);
    EXPECT_VEC2_NEAR(apply(node->getNodeToParentTransform(), Vec2(1.f, 0.f)), 0.f, -1.f);
    EXPECT_VEC2_NEAR(apply(node->getNodeToParentTransform(), Vec2(0.f, 1.f)), 1.f, 0.f);
    const Quaternion q = node->getRotationQuat();
    // The half angle is 45 degrees, whose sine is the square root of 0.5. The sign is dropped
    // because q and -q stand for the same rotation.
    EXPECT_NEAR(std::fabs(q.z), std::sqrt(0.5f), kTol);
}

TEST_F(NodeTransformTest, RotationSkewTurnsTheAxesApart) {
    Node* node = Node::create();
    node->setRotationSkewY(90.f);
    // The second angle turns the X axis alone (clockwise); Y stays put.
    EXPECT_VEC2_NEAR(apply(node->getNodeToParentTransform(), Vec2(1.f, 0.f)), 0.f, -1.f);
    EXPECT_VEC2_NEAR(apply(node->getNodeToParentTransform(), Vec2(0.f, 1.f)), 0.f, 1.f);
    node->setRotationSkewY(0.f);
    // The X angle turns the Y axis and leaves the X axis alone, the mirror of the case above. The
    // other angle is set back to 0 first so that one angle acts at a time.
    node->setRotationSkewX(90.f);
    EXPECT_VEC2_NEAR(apply(node->getNodeToParentTransform(), Vec2(1.f, 0.f)), 1.f, 0.f);
    EXPECT_VEC2_NEAR(apply(node->getNodeToParentTransform(), Vec2(0.f, 1.f)), 1.f, 0.f);
    node->setRotationSkewX(0.f);
    node->setRotationSkewY(90.f);

    // setRotation with the X angle it already has leaves the Y angle alone.
    node->setRotation(0.f);
    EXPECT_FLOAT_EQ(node->getRotationSkewY(), 90.f);
    // An X angle that does change overwrites both, so the 90 degrees kept on Y until now become
    // 30.
    node->setRotation(30.f);
    EXPECT_FLOAT_EQ(node->getRotationSkewX(), 30.f);
    EXPECT_FLOAT_EQ(node->getRotationSkewY(), 30.f);
}

TEST_F(NodeTransformTest, RotationQuaternionAndAnglesStayInStep) {
    Node* node = Node::create();
    // The Y angle stays well away from 90 degrees, where different angle triples give the same
    // rotation and the way back would not be unique.
    node->setRotation3D(Vec3(20.f, 30.f, 40.f));
    const Quaternion q = node->getRotationQuat();
    Node* other = Node::create();
    other->setRotationQuat(q);
    const Vec3 angles = other->getRotation3D();
    EXPECT_NEAR(angles.x, 20.f, 1e-3f);
    EXPECT_NEAR(angles.y, 30.f, 1e-3f);
    EXPECT_NEAR(angles.z, 40.f, 1e-3f);
    // Equal angles alone would not show that the matrix is built from them in the same way, so the
    // sixteen matrix entries are compared too.
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(other->getNodeToParentTransform().m[i], node->getNodeToParentTransform().m[i], kTol) << i;
}

TEST_F(NodeTransformTest, SkewShearsAboutTheAnchor) {
    Node* node = Node::create();
    node->setContentSize(Size(10.f, 10.f));
    // With the anchor at the origin, x grows by y × tan(45°): (0, 10) moves to (10, 10), while
    // (10, 0) has no height and stays.
    node->setSkewX(45.f);
    EXPECT_VEC2_NEAR(apply(node->getNodeToParentTransform(), Vec2(0.f, 10.f)), 10.f, 10.f);
    EXPECT_VEC2_NEAR(apply(node->getNodeToParentTransform(), Vec2(10.f, 0.f)), 10.f, 0.f);

    // The anchor (5, 5) becomes the fixed point and lands on the position (100, 100). A point 5
    // above it shifts 5 to the right, so (5, 10) lands on (105, 105).
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    node->setPosition(100.f, 100.f);
    EXPECT_VEC2_NEAR(apply(node->getNodeToParentTransform(), Vec2(5.f, 5.f)), 100.f, 100.f);
    EXPECT_VEC2_NEAR(apply(node->getNodeToParentTransform(), Vec2(5.f, 10.f)), 105.f, 105.f);
}

TEST_F(NodeTransformTest, ScaleWorksAboutTheAnchor) {
    Node* node = Node::create();
    node->setContentSize(Size(10.f, 10.f));
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    node->setScale(2.f, 3.f);
    // The corner lies (-5, -5) from the anchor. Scaled by 2 and 3 that is (-10, -15), measured
    // from the position, which is still (0, 0).
    EXPECT_VEC2_NEAR(apply(node->getNodeToParentTransform(), Vec2(0.f, 0.f)), -10.f, -15.f);
    EXPECT_VEC2_NEAR(apply(node->getNodeToParentTransform(), Vec2(5.f, 5.f)), 0.f, 0.f);
    // With unequal factors getScale answers with the X one.
    EXPECT_FLOAT_EQ(node->getScale(), 2.f);
    EXPECT_FLOAT_EQ(node->getScaleZ(), 1.f);
}

TEST_F(NodeTransformTest, AdditionalTransformIsAppliedInsideTheNode) {
    Node* node = Node::create();
    node->setPosition(10.f, 0.f);
    Mat4 extra;
    Mat4::createScale(2.f, 2.f, 1.f, &extra);
    node->setAdditionalTransform(&extra);
    // The extra matrix acts before the node's own: (1, 1) is scaled to (2, 2) and then moved by 10
    // to (12, 2). In the other order x would be (1 + 10) × 2 = 22.
    EXPECT_VEC2_NEAR(apply(node->getNodeToParentTransform(), Vec2(1.f, 1.f)), 12.f, 2.f);
    // Null takes the extra matrix away, so the point is just moved, to (11, 1).
    node->setAdditionalTransform(nullptr);
    EXPECT_VEC2_NEAR(apply(node->getNodeToParentTransform(), Vec2(1.f, 1.f)), 11.f, 1.f);
}

TEST_F(NodeTransformTest, ConversionsBetweenNodeAndWorld) {
    Node* root = Node::create();
    Node* node = Node::create();
    root->addChild(node);
    node->setPosition(100.f, 200.f);
    EXPECT_VEC2_NEAR(node->convertToWorldSpace(Vec2(0.f, 0.f)), 100.f, 200.f);

    // A transformed chain: rotation, scale and an anchor in the middle.
    root->setPosition(50.f, 60.f);
    root->setRotation(30.f);
    node->setContentSize(Size(40.f, 20.f));
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    node->setScale(1.5f);
    // Two opposite corners and one point outside the content, as conversions are not limited to
    // the node's box. A round trip shows that each pair of calls are inverses; it would not notice
    // the same mistake in both, hence the fixed positions checked before and after the loop.
    const Vec2 points[] = {{0.f, 0.f}, {12.f, -7.f}, {40.f, 20.f}};
    for (const Vec2& p : points) {
        const Vec2 world = node->convertToWorldSpace(p);
        EXPECT_VEC2_NEAR(node->convertToNodeSpace(world), p.x, p.y);
        const Vec2 worldAR = node->convertToWorldSpaceAR(p);
        EXPECT_VEC2_NEAR(node->convertToNodeSpaceAR(worldAR), p.x, p.y);
    }
    // The anchor point of a node sits at its position in the parent.
    EXPECT_VEC2_NEAR(node->convertToWorldSpaceAR(Vec2(0.f, 0.f)), root->convertToWorldSpace(Vec2(100.f, 200.f)).x,
                     root->convertToWorldSpace(Vec2(100.f, 200.f)).y);

    // Transforms up to an ancestor.
    const Mat4 own = node->getNodeToParentTransform(root);
    // A null ancestor means the whole way up, which must equal the world matrix. With root, the
    // direct parent, the chain has one link and must equal the node's own matrix.
    const Mat4 world = node->getNodeToParentTransform(nullptr);
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(own.m[i], node->getNodeToParentTransform().m[i], kTol);
        EXPECT_NEAR(world.m[i], node->getNodeToWorldTransform().m[i], kTol);
    }
    const AffineTransform affine = node->getNodeToWorldAffineTransform();
    EXPECT_NEAR(affine.tx, world.m[12], kTol);
    EXPECT_NEAR(affine.a, world.m[0], kTol);
    const AffineTransform inverse = node->getWorldToNodeAffineTransform();
    // (tx, ty) is where the node's origin lands in the world, so the inverse has to bring it back
    // to (0, 0).
    const Vec2 back = PointApplyAffineTransform(Vec2(affine.tx, affine.ty), inverse);
    EXPECT_VEC2_NEAR(back, 0.f, 0.f);
}

TEST_F(NodeTransformTest, NormalizedPositionFollowsTheParentSize) {
    Node* parent = Node::create();
    parent->setContentSize(Size(200.f, 100.f));
    Node* child = Node::create();
    parent->addChild(child);
    // Stores a fraction of the parent's size. The position follows at the next visit: 0.5 × 200 =
    // 100 and 0.25 × 100 = 25.
    child->setNormalizedPosition(Vec2(0.5f, 0.25f));
    visit(parent);
    EXPECT_VEC2_NEAR(child->getPosition(), 100.f, 25.f);

    parent->setContentSize(Size(400.f, 100.f));
    visit(parent);
    EXPECT_VEC2_NEAR(child->getPosition(), 200.f, 25.f);

    // A plain position ends the normalized mode. If it did not, the parent's new width of 800
    // would move the child to x = 400 at the next visit.
    child->setPosition(1.f, 2.f);
    parent->setContentSize(Size(800.f, 100.f));
    visit(parent);
    EXPECT_VEC2_NEAR(child->getPosition(), 1.f, 2.f);
}

TEST_F(NodeTransformTest, NormalizedPositionWithoutParentIsLeftAlone) {
    Node* orphan = Node::create();
    orphan->setPosition(5.f, 6.f);
    // Set after the plain position, so the normalized mode is on. With no parent there is no size
    // to multiply by, and the visit must keep (5, 6).
    orphan->setNormalizedPosition(Vec2(0.5f, 0.5f));
    visit(orphan);
    EXPECT_VEC2_NEAR(orphan->getPosition(), 5.f, 6.f);
}

// ---------------------------------------------------------------------------
// Traversal

TEST_F(NodeTransformTest, VisitHandsModelViewAndDirtyBitsDown) {
    RecordingNode* parent = RecordingNode::create("p", &log);
    RecordingNode* child = RecordingNode::create("c", &log);
    parent->addChild(child);
    parent->setPosition(10.f, 0.f);
    child->setPosition(0.f, 5.f);
    visit(parent);
    // Comparing with the mask itself demands the full mask and leaves other bits free. The matrix
    // is the sum of both moves: 10 from the parent in x, 5 from the child in y.
    EXPECT_EQ(child->lastDrawFlags() & Node::FLAGS_TRANSFORM_DIRTY, Node::FLAGS_TRANSFORM_DIRTY);
    EXPECT_FLOAT_EQ(child->lastDrawTransform().m[12], 10.f);
    EXPECT_FLOAT_EQ(child->lastDrawTransform().m[13], 5.f);

    // A still tree hands down no dirty bits and keeps its matrices.
    visit(parent);
    EXPECT_EQ(child->lastDrawFlags(), 0u);
    EXPECT_FLOAT_EQ(child->getModelViewTransform().m[12], 10.f);

    // Moving the parent re-marks the subtree.
    parent->setPosition(20.f, 0.f);
    // The child has not changed since the last visit, so its dirty bits can come only from the
    // parent.
    visit(parent);
    EXPECT_EQ(child->lastDrawFlags() & Node::FLAGS_TRANSFORM_DIRTY, Node::FLAGS_TRANSFORM_DIRTY);
    EXPECT_FLOAT_EQ(child->lastDrawTransform().m[12], 20.f);

    // The director's model-view stack is balanced by the traversal.
    const size_t depth = director->getMatrixStackDepth(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    // The depth was read after earlier visits, so a push without its pop shows here as a
    // difference of one visit.
    visit(parent);
    EXPECT_EQ(director->getMatrixStackDepth(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW), depth);
}

TEST_F(NodeTransformTest, InvisibleNodeHidesItsWholeSubtree) {
    RecordingNode* parent = RecordingNode::create("p", &log);
    RecordingNode* child = RecordingNode::create("c", &log);
    parent->addChild(child);
    parent->setVisible(false);
    visit(parent);
    EXPECT_TRUE(log.empty());
    parent->setVisible(true);
    visit(parent);
    EXPECT_EQ(log, (Log{"draw p", "draw c"}));
}

TEST_F(NodeTransformTest, CameraMaskDecidesWhetherTheNodeItselfDraws) {
    RecordingNode* parent = RecordingNode::create("p", &log);
    RecordingNode* child = RecordingNode::create("c", &log);
    parent->addChild(child);
    Camera* camera = Camera::create();
    camera->setCameraFlag(CameraFlag::USER1);
    // Passing false keeps the mask on the node itself, so parent and child can differ.
    parent->setCameraMask(CameraFlag::DEFAULT, false);
    child->setCameraMask(CameraFlag::USER1, false);

    Camera::setVisitingCamera(camera);
    visit(parent);
    // The visiting camera is static and would filter the draws of later visits, so it is cleared
    // right after this one.
    Camera::setVisitingCamera(nullptr);
    // A mask that misses the camera skips the parent's own draw, yet its children are still
    // visited.
    EXPECT_EQ(log, (Log{"draw c"}));

    parent->setCameraMask(CameraFlag::USER1 | CameraFlag::USER2, true);
    EXPECT_EQ(child->getCameraMask(), CameraFlag::USER1 | CameraFlag::USER2);

    // With no camera visiting, every node draws.
    log.clear();
    // A mask of 0 shares no bit with a camera, so the draws below show that the mask is not
    // consulted at all.
    parent->setCameraMask(0, true);
    visit(parent);
    EXPECT_EQ(log, (Log{"draw p", "draw c"}));
}

TEST_F(NodeTransformTest, AChildRemovingItselfDuringTheVisitIsSafe) {
    RecordingNode* parent = RecordingNode::create("p", &log);
    RecordingNode* first = RecordingNode::create("first", &log);
    RecordingNode* second = RecordingNode::create("second", &log);
    parent->addChild(first);
    parent->addChild(second);
    first->retain();
    first->setOnExitCallback(nullptr);

    class SelfRemover : public Node {
    public:
        // Changes the child list of first while first is still walking through it.
        void draw(Renderer*, const Mat4&, uint32_t) override { removeFromParent(); }
    };
    SelfRemover* remover = new SelfRemover();
    // Hands the creating reference to the pool. The parent's reference is thus not the last one
    // when the node removes itself from inside its own draw.
    remover->autorelease();
    first->addChild(remover);
    visit(parent);
    EXPECT_EQ(first->getChildrenCount(), 0);
    first->release();
}

// ---------------------------------------------------------------------------
// Colour and opacity

TEST_F(NodeTransformTest, OpacityCascadesOnlyWhenEnabled) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    parent->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 255);

    parent->setCascadeOpacityEnabled(true);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    // The shown value is 128 × 128 / 255 = 64.25, cut to 64, while getOpacity keeps returning the
    // node's own 128.
    child->setOpacity(128);
    EXPECT_EQ(child->getOpacity(), 128);
    EXPECT_EQ(child->getDisplayedOpacity(), 64);

    // A child added later picks up the parent's opacity.
    Node* late = Node::create();
    late->setCascadeOpacityEnabled(true);
    parent->addChild(late);
    EXPECT_EQ(late->getDisplayedOpacity(), 128);

    parent->setCascadeOpacityEnabled(false);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    EXPECT_EQ(parent->getDisplayedOpacity(), 128);
}

TEST_F(NodeTransformTest, ColourCascadesPerChannelWithTruncation) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    parent->setCascadeColorEnabled(true);
    parent->setColor(Color3B(128, 255, 0));
    // Each channel is multiplied by the parent's and divided by 255: 255 × 128 gives 128, 100 ×
    // 255 gives 100, and 77 × 0 gives 0.
    child->setColor(Color3B(255, 100, 77));
    EXPECT_EQ(child->getColor(), Color3B(255, 100, 77));
    EXPECT_EQ(child->getDisplayedColor(), Color3B(128, 100, 0));
    child->setColor(Color3B(3, 3, 3));
    EXPECT_EQ(child->getDisplayedColor(), Color3B(1, 3, 0)); // 3 × 128 / 255 = 1.5 → 1

    parent->setCascadeColorEnabled(false);
    EXPECT_EQ(child->getDisplayedColor(), Color3B(3, 3, 3));
    EXPECT_EQ(parent->getDisplayedColor(), Color3B(128, 255, 0));
    // A parent that does not cascade passes nothing down, also when the
    // child's own colour changes later.
    child->setColor(Color3B(200, 200, 200));
    EXPECT_EQ(child->getDisplayedColor(), Color3B(200, 200, 200));
}

TEST_F(NodeTransformTest, DisablingCascadeOpacityResetsTheNodeItself) {
    Node* grand = Node::create();
    Node* parent = Node::create();
    grand->addChild(parent);
    grand->setCascadeOpacityEnabled(true);
    grand->setOpacity(100);
    parent->setOpacity(200);
    EXPECT_EQ(parent->getDisplayedOpacity(), 78); // 200 × 100 / 255
    // Acts on the receiving node's shown value, which returns to its own 200 although grand's
    // opacity is still 100.
    parent->disableCascadeOpacity();
    EXPECT_EQ(parent->getDisplayedOpacity(), 200);
}

// ---------------------------------------------------------------------------
// Screen-point hit test

TEST_F(NodeTransformTest, ScreenPointHitTestFollowsTheCameraRay) {
    Camera* camera = Camera::create(); // fitted to the window
    Rect rect(100.f, 100.f, 50.f, 50.f);
    Vec3 hit;
    EXPECT_TRUE(isScreenPointInRect(Vec2(120.f, 130.f), camera, Mat4::IDENTITY, rect, &hit));
    // The 3-D projection maps z = 0 onto the window to within 0.17 %.
    EXPECT_NEAR(hit.x, 120.f, 0.5f);
    // 0.17 % of 130 is about 0.22, which the tolerance of 0.5 covers.
    EXPECT_NEAR(hit.y, 130.f, 0.5f);
    EXPECT_NEAR(hit.z, 0.f, 1e-2f);
    EXPECT_FALSE(isScreenPointInRect(Vec2(10.f, 130.f), camera, Mat4::IDENTITY, rect, nullptr));

    EXPECT_FALSE(isScreenPointInRect(Vec2(120.f, 130.f), nullptr, Mat4::IDENTITY, rect, nullptr));
    // A rectangle without width cannot be hit, even though the camera and the point are valid.
    EXPECT_FALSE(isScreenPointInRect(Vec2(120.f, 130.f), camera, Mat4::IDENTITY, Rect(100, 100, 0, 50), nullptr));

    // The ray through the window centre runs along -z; a rectangle turned
    // edge-on to it (plane normal along x) is parallel to the ray.
    const Vec2 centre(gx::test::kWinWidth / 2.f, gx::test::kWinHeight / 2.f);
    const Rect aroundCentre(200.f, 100.f, 100.f, 100.f);
    // The same point and rectangle must hit before the turn. The miss below can then come only
    // from the changed matrix.
    EXPECT_TRUE(isScreenPointInRect(centre, camera, Mat4::IDENTITY, aroundCentre, nullptr));
    Mat4 edgeOn = Mat4::IDENTITY; // exactly a quarter turn about y: z → x, x → −z
    // Written out entry by entry because the sine and cosine of a float quarter turn leave a tiny
    // remainder, and the plane would not be exactly parallel to the ray. m[0] to m[2] is where x
    // goes, (0, 0, -1); m[8] to m[10] is where z goes, (1, 0, 0).
    edgeOn.m[0] = 0.f;
    edgeOn.m[2] = -1.f;
    edgeOn.m[8] = 1.f;
    edgeOn.m[10] = 0.f;
    EXPECT_FALSE(isScreenPointInRect(centre, camera, edgeOn, aroundCentre, nullptr));
}

} // namespace node_transform_test
