/*
 * Adds ready-made figures to the actor world fixture. makeHumanoid allocates a TestHumanoid, has
 * build fill it in, and hands it to both the keep list and the level; run then moves the world and
 * the figures forward together. The base fixture must already have made its world and level. The
 * returned figures have public state, which tests change directly before calling the method they
 * check.
 */
#pragma once

// A humanoid figure for the tests: the two bodies of a body type, wrapped as
// parts 0 and 1, with limb sprites, two foot points and leg IK chains as a
// subclass would build them.

#include "game/world/actors/ActorWorldFixture.h"

#include "game/world/actors/AnimationPoint.h"
#include "game/world/actors/Humanoid.h"
#include "game/core/shell/QMUtils.h"
#include "game/world/actors/ActorBodyPart.h"
#include "game/world/zombies/IKSystem.h"

namespace gx::test {

class TestHumanoid : public Humanoid {
public:
    // Building is separate from construction because it uses shared_from_this, which needs an
    // object already owned by a shared pointer. If initWithWorld fails it returns false before any
    // part is made.
    bool build(b2World* world, Vec2 position, int kind, int type, bool withLimbs) {
        if (!initWithWorld(world, position, kind, type, 0)) return false;
        setPosition(position);
        auto self = std::static_pointer_cast<Actor>(shared_from_this());
        auto main = ActorBodyPart::create(self, _mainBody, nullptr);
        auto upper = ActorBodyPart::createWithPartId(self, _upperBody, nullptr, nullptr, ActorBodyPart::kUpperBody);
        // The bodies store plain addresses, cast to gx::Node as contact code expects. _bodyParts
        // below owns the parts, so those addresses stay valid as long as the list does.
        _mainBody->GetUserData().pointer = reinterpret_cast<uintptr_t>(static_cast<gx::Node*>(main.get()));
        _upperBody->GetUserData().pointer = reinterpret_cast<uintptr_t>(static_cast<gx::Node*>(upper.get()));
        _bodyParts = {main, upper};
        _speedFactor = 8;
        _footPoint1 = AnimationPoint::create(_standingPoint1, false, 0);
        // The second foot starts half a cycle from the first, so the two take turns on the same
        // path.
        _footPoint2 = AnimationPoint::create(_standingPoint2, false, 0.5f);
        for (const auto& foot : {_footPoint1, _footPoint2}) {
            // The path ends where it began, 16 points wide and 4 high in the middle, so a repeated
            // cycle has no jump.
            foot->setPositions({Vec2(-8, 0), Vec2(8, 4), Vec2(-8, 0)});
            foot->setKeyTimes({0, 0.5f, 1});
            addChild(foot.get());
        }
        // A figure without limbs has bodies, parts and feet but none of the sprites or leg chains
        // made below. It suits tests of contacts and ground queries; those that need a pose or a
        // ragdoll leave withLimbs on.
        if (!withLimbs) return true;
        auto sprite = [this](const char* frame, const std::shared_ptr<gx::Node>& parent, Vec2 at) {
            auto s = QMUtils::createSpriteFromFrame(frame);
            s->setPosition(at);
            parent->addChild(s.get());
            return s;
        };
        auto front = std::static_pointer_cast<gx::Node>(_frontLayer);
        _torsoSprite = sprite("tranquilizer_arrow.png", front, Vec2(0, 20));
        _torsoSprite->setRotation(90);
        _headSprite = sprite("stun_star.png", front, Vec2(0, 40));
        _upperArmSprite1 = sprite("tranquilizer_arrow_hit.png", front, Vec2(5, 30));
        _forearmSprite1 = sprite("tranquilizer_arrow_hit.png", front, Vec2(15, 30));
        _upperArmSprite2 = sprite("tranquilizer_arrow_hit.png", front, Vec2(-5, 30));
        _forearmSprite2 = sprite("tranquilizer_arrow_hit.png", front, Vec2(-15, 30));
        // The legs hang on the figure itself, while torso, head and arms hang on _frontLayer.
        // Turning that layer therefore tilts the upper sprites and leaves the legs alone.
        auto self2 = std::static_pointer_cast<gx::Node>(shared_from_this());
        _thighSprite1 = sprite("tranquilizer_arrow_hit.png", self2, Vec2(3, -10));
        _shinSprite1 = sprite("tranquilizer_arrow_hit.png", self2, Vec2(3, -25));
        _thighSprite2 = sprite("tranquilizer_arrow_hit.png", self2, Vec2(-3, -10));
        _shinSprite2 = sprite("tranquilizer_arrow_hit.png", self2, Vec2(-3, -25));
        for (auto* thigh : {&_thighSprite1, &_thighSprite2}) (*thigh)->setRotation(90);
        _legIK1 = IKSystem::create();
        _legIK2 = IKSystem::create();
        addChild(_legIK1.get());
        addChild(_legIK2.get());
        return true;
    }
};

class HumanoidFixture : public ActorWorldFixture {
protected:
    // A figure standing with its main body `y` points above the ground.
    std::shared_ptr<TestHumanoid> makeHumanoid(Vec2 position, int kind, int type, bool withLimbs = true) {
        auto h = Actor::allocate<TestHumanoid>();
        // A failed build is reported but does not stop the helper, so the figure is returned all
        // the same.
        EXPECT_TRUE(h->build(world.get(), position, kind, type, withLimbs));
        keep.push_back(h);
        level->addChild(h);
        return h;
    }
    // Steps the world and the characters for n frames, placing each node on
    // its main body.
    void run(int frames, const std::vector<std::shared_ptr<TestHumanoid>>& figures) {
        for (int i = 0; i < frames; ++i) {
            // The world moves first, then the node is brought to its main body at 32 points per
            // metre, and only then is the figure updated, so that update works with this frame's
            // position. A figure without a main body keeps its last position but is still updated.
            step();
            for (const auto& h : figures) {
                if (h->_mainBody) {
                    const b2Vec2 p = h->_mainBody->GetPosition();
                    h->setPosition(Vec2(p.x * 32, p.y * 32));
                }
                h->update(1 / 60.f);
            }
        }
    }
};

} // namespace gx::test
