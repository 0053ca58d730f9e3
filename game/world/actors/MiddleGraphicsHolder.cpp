/*
 * Hangs the field's nodes under one inner layer, builds the harpoon rope as a chain of Box2D
 * bodies, and clips what a masked container draws. A rope needs a bullet that already has a body;
 * each link body is then tied by index to one of that bullet's rope drawers. The drawers get
 * ropeLayer, which sits in the inner layer at order 6, as bullets do. The container works in two
 * stages: setClipLine computes the rectangle, and visit only applies the last one computed, so a
 * camera change needs a new setClipLine call.
 */
#include "game/world/actors/MiddleGraphicsHolder.h"

#include "engine/base/Log.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/GLView.h"
#include "game/world/actors/RopeDrawData.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/DebugVariables.h"
#include "game/world/objects/LevelObjects.h"

#include <GLES2/gl2.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

std::shared_ptr<MiddleGraphicsHolder> MiddleGraphicsHolder::create() {
    return qm_node_allocator<MiddleGraphicsHolder>::create();
}

MiddleGraphicsHolder::~MiddleGraphicsHolder() {
    // The rope layer is emptied before it is detached, so that its children do not stay attached
    // to it if another owner still holds it.
    if (ropeLayer) {
        ropeLayer->removeAllChildrenWithCleanup(true);
        ropeLayer->removeFromParent();
    }
    ropeLayer.reset();
    innerLayer.reset();
}

bool MiddleGraphicsHolder::init() {
    if (!gx::Node::init()) return false;
    innerLayer = qm_node_allocator<gx::Node>::hold(gx::Node::create());
    if (!innerLayer) return false;
    addChild(innerLayer.get());
    ropeLayer = QMUtils::createSpriteWithAnchor("empty.png", gx::Vec2(0, 0), gx::Vec2(0, 0), 1.0f);
    // The rope sprite is optional: init fails only without the inner layer.
    if (ropeLayer) innerLayer->addChild(ropeLayer.get(), 6);
    return true;
}

void MiddleGraphicsHolder::addGraphics(gx::Node* node, int localZOrder) {
    if (node && innerLayer) innerLayer->addChild(node, localZOrder);
}

void MiddleGraphicsHolder::reorderGraphics(gx::Node* node, int localZOrder) {
    // A node that has since moved to another parent is left alone, since only the inner layer's
    // own children can be reordered here.
    if (node && innerLayer && node->getParent() == innerLayer.get()) innerLayer->reorderChild(node, localZOrder);
}

void MiddleGraphicsHolder::removeGraphics(gx::Node* node) {
    if (node) node->removeFromParentAndCleanup(true);
}

std::shared_ptr<Bullet> MiddleGraphicsHolder::addBullet(b2World* world, int kind, const gx::Vec2& start,
                                                        const std::shared_ptr<Actor>& shooter, bool flag, float a,
                                                        float b, float c) {
    auto bullet = Bullet::create(world, kind, start, shooter, flag, a, b, c);
    if (bullet && innerLayer) innerLayer->addChild(bullet.get(), 6);
    return bullet;
}

b2Joint* MiddleGraphicsHolder::createRopeForBullet(const std::shared_ptr<Bullet>& bullet, b2Body* shooter,
                                                   bool facingRight) {
    if (!bullet || !bullet->_body || !shooter) return nullptr;
    b2World* world = bullet->_body->GetWorld();
    // Box2D creates no bodies or joints during a step, so a shot fired from a contact callback
    // gets no rope.
    if (world->IsLocked()) return nullptr;
    const auto tuning = DebugVariables::getInstance();
    // Tuning values are held to what makes a rope: links at least 5 cm long,
    // at most 64 of them.
    float h = tuning->ropeSegmentLength;
    // Written as a negated comparison so that a NaN is raised too.
    if (!(h >= 0.05f)) {
        gx::logAt(gx::LogLevel::Warning, "rope link length %g m raised to 0.05 m", double(h));
        h = 0.05f;
    }
    // A setting of 2 becomes 5 and one of 100 becomes 64. The chain is thus never empty, which
    // links.back() and links.front() below rely on.
    const int n = std::min(std::max(tuning->harpoonRopeSegments, 5), 64);
    bullet->attachRopeNode(ropeLayer);
    bullet->buildRope(n, 0.7f * h * 32);

    const b2Vec2 s = shooter->GetPosition();
    std::vector<b2Body*> links;
    for (int i = 0; i < n; ++i) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        // The links start stacked on one point, 0.46875 * 32 = 15 pixels above the shooter's body
        // origin; the joints hold them together as the harpoon pulls the chain out.
        def.position.Set(s.x, s.y + 0.46875f);
        def.angle = i == 0 ? float(M_PI / 2) : (facingRight ? float(M_PI) : 0.0f);
        b2Body* link = world->CreateBody(&def);
        b2PolygonShape box;
        // SetAsBox takes half sizes: the first five links are 1 m long, the others 2h.
        box.SetAsBox(i < 5 ? 0.5f : h, 0.05f);
        box.m_radius = 0.01f;
        b2FixtureDef fd;
        fd.shape = &box;
        fd.friction = 0;
        fd.restitution = 0;
        fd.density = i < 5 ? 80.0f : 40.0f;
        // Neither choice has its category bit in its own mask, so the links do not collide with
        // one another.
        if (tuning->ropeAlternateFilter) {
            fd.filter.categoryBits = 0x0080;
            fd.filter.maskBits = 0x2600;
        } else {
            fd.filter.categoryBits = 0x0100;
            fd.filter.maskBits = 0x0200;
        }
        b2Fixture* fixture = link->CreateFixture(&fd);
        link->SetGravityScale(0.5f);
        link->SetBullet(true);
        // Gives each link a mass of 0.085 kg whatever its size. A first link weighs 1 * 0.1 * 80 =
        // 8 kg, so its density becomes 80 * 0.085 / 8 = 0.85. SetDensity alone leaves the body's
        // mass as it was; ResetMassData applies it.
        if (link->GetMass() > 0) fixture->SetDensity(fixture->GetDensity() * 0.085f / link->GetMass());
        link->ResetMassData();
        if (size_t(i) < bullet->_ropeLinks.size()) {
            auto& drawer = bullet->_ropeLinks[size_t(i)];
            drawer->segmentBody = link;
            // Stored as a gx::Node pointer, so a reader must cast back to exactly that type before
            // going on to a derived one.
            link->GetUserData().pointer = reinterpret_cast<uintptr_t>(static_cast<gx::Node*>(drawer.get()));
        }
        if (i >= 1) {
            // 1.8k is 90% of a link's half length: 0.45 for the first five, 0.9h after. Link 5 is
            // short but hangs on a long one, hence the fixed -0.45 on its A side.
            const float k = i < 5 ? 0.25f : 0.5f * h;
            b2Body* prev = links.back();
            b2RevoluteJointDef rd;
            rd.bodyA = prev;
            rd.bodyB = link;
            rd.referenceAngle = link->GetAngle() - prev->GetAngle();
            rd.localAnchorA.Set(i == 5 ? -0.45f : -1.8f * k, 0);
            rd.localAnchorB.Set(1.8f * k, 0);
            rd.collideConnected = false;
            b2Joint* hinge = world->CreateJoint(&rd);
            if (size_t(i) < bullet->_ropeLinks.size()) bullet->_ropeLinks[size_t(i)]->linkJoint = hinge;
            for (int r = 0; r < 2; ++r) {
                // With no stiffness and a minimum of 0 this joint acts as a limit only: slack up
                // to 0.6 m, then it holds the links from drifting further apart.
                b2DistanceJointDef jd;
                jd.bodyA = prev;
                jd.bodyB = link;
                jd.localAnchorA.Set(-0.6f * k, 0);
                jd.localAnchorB.Set(0.6f * k, 0);
                jd.minLength = 0;
                jd.maxLength = 0.6f;
                jd.length = 0.6f;
                jd.stiffness = 0;
                jd.collideConnected = false;
                world->CreateJoint(&jd);
            }
        }
        links.push_back(link);
    }
    b2RevoluteJointDef tail;
    tail.bodyA = shooter;
    tail.bodyB = links.back();
    tail.referenceAngle = links.back()->GetAngle() - shooter->GetAngle();
    tail.localAnchorA.Set(0, 0);
    tail.localAnchorB.Set(-0.5f * h, 0);
    tail.collideConnected = false;
    b2Joint* result = world->CreateJoint(&tail);
    b2RevoluteJointDef head;
    head.bodyA = bullet->_body;
    head.bodyB = links.front();
    head.referenceAngle = links.front()->GetAngle() - bullet->_body->GetAngle();
    // The rope is tied 1.5625 * 32 = 50 pixels behind the projectile's origin.
    head.localAnchorA.Set(-1.5625f, 0);
    head.localAnchorB.Set(0.5f, 0);
    head.collideConnected = false;
    world->CreateJoint(&head);
    return result;
}

// ---------------------------------------------------------- masked container

std::shared_ptr<MaskedActorContainer> MaskedActorContainer::create(float pitLine) {
    auto container = qm_node_allocator<MaskedActorContainer>::create();
    if (container) container->pitLine = pitLine;
    return container;
}

bool MaskedActorContainer::init() {
    if (!gx::Sprite::init()) return false;
    layerY = 0;
    // An empty rectangle lets nothing through, so children stay unseen until the first
    // setClipLine.
    clipRect = gx::Rect(0, 0, 0, 0);
    return true;
}

void MaskedActorContainer::setClipLine(float y, float scale) {
    layerY = y;
    layerScale = scale;
    gx::Director* director = gx::Director::getInstance();
    const float s = director->getContentScaleFactor();
    const gx::Size win = director->getWinSize();
    // Scissor rectangles are in pixels from the bottom left. With a content scale of 2, layerY 10,
    // pitLine 100 and layerScale 0.5 the cut lies at 2 * (10 + 50) = 120.
    clipRect = gx::Rect(0, s * (layerY + pitLine * layerScale), win.width * s, win.height * s);
}

void MaskedActorContainer::visit(gx::Renderer* renderer, const gx::Mat4& parentTransform, uint32_t parentFlags) {
    // Empty, it has nothing to cut: its own sprite has no picture. Queued
    // anyway, the two scissor commands and that sprite's empty quad cost a
    // draw call of their own and split the batches drawn round it.
    if (!isVisible() || getChildren().empty()) return;
    // The callbacks run when the renderer works through its queue, after visit has returned. The
    // rectangle is therefore copied, and the commands are members rather than locals.
    const gx::Rect rect = clipRect;
    _beforeCommand.init(getGlobalZOrder());
    _beforeCommand.callback = [rect] {
        glEnable(GL_SCISSOR_TEST);
        glScissor(GLint(rect.origin.x), GLint(rect.origin.y), GLsizei(rect.size.width), GLsizei(rect.size.height));
    };
    _afterCommand.init(getGlobalZOrder());
    _afterCommand.callback = [] { glDisable(GL_SCISSOR_TEST); };
    renderer->addCommand(&_beforeCommand);
    gx::Sprite::visit(renderer, parentTransform, parentFlags);
    renderer->addCommand(&_afterCommand);
}
