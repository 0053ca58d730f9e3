// Thrown zombie weapons: the body of each kind, the bomb's countdown and
// smoke, the explosives' deafness to hits and age, and the body pass that
// turns a burnt-out fuse into the level's explosion.

#include "game/world/actors/ActorWorldFixture.h"
#include "support/LogCapture.h"

#include "engine/text/Label.h"
#include "game/core/shell/QMUtils.h"
#include "game/level/play/LevelFrameDriver.h"
#include "game/world/level/PhysicsUtils.h"
#include "game/world/objects/ThrownZombieWeapon.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

namespace gx::test {
namespace {

// Throws weapons of the different kinds into the fixture's physics world and checks their bodies,
// fuses, smoke and end. Each weapon hangs in the effects node, where its smoke puffs appear beside
// it, and most tests call its update by hand, one call standing for a frame of 1/60 s. An update
// only marks a weapon as ready for removal. The last test adds the level's frame driver, whose
// body pass takes the marked weapon's body out of the world and, for an explosive, asks the level
// for an explosion that the next frame draws.
class ThrownZombieWeaponTest : public ActorWorldFixture {
protected:
    void SetUp() override {
        ActorWorldFixture::SetUp();
        const std::string resources = std::getenv("GX_RESOURCES");
        // The sheet has to be loaded before the held sprite can be made from one of its frames.
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(resources +
                                                                 "/resources-hd/batchnodes/zombie_items.plist");
        held = QMUtils::createSpriteFromFrame("zombie_weapon_2.png");
        // The countdown's bitmap font.
        searchPaths = FileUtils::getInstance()->getSearchPaths();
        FileUtils::getInstance()->setSearchPaths({"resources-hd/", "resources-hd/batchnodes/", "values/", ""});
    }
    void TearDown() override {
        // The weapons refer to bodies in the base fixture's world, so they are let go and the pool
        // drained before the base is torn down.
        held.reset();
        keep.clear();
        drainPool();
        FileUtils::getInstance()->setSearchPaths(searchPaths);
        ActorWorldFixture::TearDown();
    }

    std::shared_ptr<ThrownZombieWeapon> throwKind(int kind, const Vec2& at = Vec2(500, 300), float vx = 0,
                                                  float vy = 0) {
        // The fixed numbers are the starting angle, 0.3, and the spin, 2. A failed creation is
        // returned as null and never added, so callers can assert on it.
        auto weapon = ThrownZombieWeapon::create(world.get(), kind, held, at, 0.3f, vx, vy, 2);
        if (weapon) {
            effects->addEffectChildWithZOrder(weapon, 10);
            keep.push_back(weapon);
        }
        return weapon;
    }

    // Smoke puffs beside the weapon in its parent.
    static std::vector<gx::Sprite*> puffs(const ThrownZombieWeapon& weapon) {
        // Puffs are recognised by their picture alone. The result holds plain pointers, so a
        // caller that needs a puff after it leaves its parent must take a reference.
        auto* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName("zombie_weapon_2_smoke.png");
        std::vector<gx::Sprite*> found;
        for (auto* child : weapon.getParent()->getChildren())
            if (auto* sprite = dynamic_cast<gx::Sprite*>(child); sprite && sprite->isFrameDisplayed(frame))
                found.push_back(sprite);
        return found;
    }

    std::shared_ptr<gx::Sprite> held;
    std::vector<std::string> searchPaths;
};

TEST_F(ThrownZombieWeaponTest, EachKindGetsItsBodyAndTheExplosivesTheirCordAndCountdown) {
    struct Case {
        int kind;
        float mass;
        float restitution;
        bool explosive;
        float fuse;
    };
    // The fuse's unit depends on the kind: 120 for kind 1 is a count of updates, two seconds,
    // while 15 for kind 5 is seconds, about 900 updates.
    const Case cases[] = {
        {0, 2, 0.2f, false, 120},   {2, 2, 0.2f, false, 120},  {4, 2, 0.4f, false, 120},
        {1, 0.5f, 0.5f, true, 120}, {5, 0.5f, 0.5f, true, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        auto weapon = throwKind(c.kind, Vec2(300, 400), 4, 6);
        ASSERT_NE(weapon, nullptr);
        b2Body* body = weapon->_body;
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->GetType(), b2_dynamicBody);
        EXPECT_NEAR(body->GetMass(), c.mass, 1e-4f);
        EXPECT_FLOAT_EQ(body->GetLinearVelocity().x, 4);
        EXPECT_FLOAT_EQ(body->GetLinearVelocity().y, 6);
        EXPECT_FLOAT_EQ(body->GetAngularVelocity(), 2);
        EXPECT_FLOAT_EQ(body->GetAngle(), 0.3f);
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
            EXPECT_EQ(f->GetFilterData().categoryBits, 0x2000);
            // The mask includes the weapons' own bit, 0x2000, so the bits let two thrown weapons
            // collide.
            EXPECT_EQ(f->GetFilterData().maskBits, 0x2603);
            EXPECT_FLOAT_EQ(f->GetRestitution(), c.restitution);
            EXPECT_FLOAT_EQ(f->GetFriction(), 0.4f);
        }
        EXPECT_EQ(weapon->_explodesOnRemoval, c.explosive);
        EXPECT_FLOAT_EQ(weapon->_fuse, c.fuse);
        EXPECT_EQ(weapon->_cordSprite != nullptr, c.explosive);
        EXPECT_EQ(weapon->_sparkSprite != nullptr, c.explosive);
        EXPECT_EQ(weapon->_countdownLabel != nullptr, c.explosive);
        // Other kinds have no cord, spark or label, so these pointers may be used only here.
        if (c.explosive) {
            EXPECT_FLOAT_EQ(body->GetAngularDamping(), 0.6f);
            EXPECT_EQ(weapon->_cordSprite->getParent(), weapon->_image.get());
            EXPECT_EQ(weapon->_cordSprite->getLocalZOrder(), -1);
            // Measured from the picture's middle: a picture 40 high puts the cord at 20 + 12 = 32.
            EXPECT_FLOAT_EQ(weapon->_cordBaseY, weapon->_image->getContentSize().height / 2 + 12);
            EXPECT_EQ(weapon->_sparkSprite->getParent(), weapon->_cordSprite.get());
            // The label hangs in the effects layer, not on the weapon, so the weapon's spin does
            // not turn the number.
            EXPECT_EQ(weapon->_countdownLabel->getParent(), effects->getEffectsLayer());
            // No number is set at creation; the first update writes it.
            EXPECT_EQ(weapon->countdownText(), "");
        }
    }
    // Capturing starts before the two refused creations, one without a sprite and one without a
    // world. Each must log a line, hence the count of two.
    LogCapture log;
    EXPECT_EQ(ThrownZombieWeapon::create(world.get(), 0, nullptr, Vec2(0, 0), 0, 1, 1, 0), nullptr);
    EXPECT_EQ(ThrownZombieWeapon::create(nullptr, 1, held, Vec2(0, 0), 0, 1, 1, 0), nullptr);
    EXPECT_EQ(log.count("thrown weapon of kind"), 2u);
}

TEST_F(ThrownZombieWeaponTest, TheBombCountsDownWholeSecondsAndGoesOffAfterItsFuse) {
    struct Case {
        float fuse;
        std::vector<std::pair<int, std::string>> shown; // (last update showing, text)
    };
    // The number is the updates left before this one, divided by 60 and rounded up. With a fuse of
    // 80, update 20 has 61 left and shows 2, and update 21 has 60 left and shows 1.
    const Case cases[] = {{60, {{60, "1"}}}, {120, {{60, "2"}, {120, "1"}}}, {80, {{20, "2"}, {80, "1"}}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fuse);
        auto bomb = throwKind(1);
        bomb->_fuse = c.fuse;
        bomb->_body->SetType(b2_staticBody);
        const float cordStart = bomb->_cordSprite->getPositionY();
        int update = 0;
        // The update counter runs on across the rows: with a fuse of 120 the first row covers
        // updates 1 to 60 and the second 61 to 120.
        for (const auto& [last, text] : c.shown) {
            while (update < last) {
                bomb->update(1 / 60.0f);
                ++update;
                ASSERT_FALSE(bomb->_readyForRemoval) << "update " << update;
                ASSERT_EQ(bomb->countdownText(), text) << "update " << update;
                EXPECT_EQ(bomb->_countdownLabel->getPosition(), bomb->getPosition() + Vec2(0, 40));
            }
        }
        // The cord burnt down its 11 points.
        EXPECT_NEAR(bomb->_cordSprite->getPositionY(), cordStart - 11, 0.2f);
        // The bomb outlives exactly as many updates as its fuse; the one after that marks it and
        // drops the label.
        bomb->update(1 / 60.0f);
        EXPECT_TRUE(bomb->_readyForRemoval);
        EXPECT_EQ(bomb->_countdownLabel, nullptr);
    }
    // Kind 5 burns 15 seconds and never shows a number.
    auto slow = throwKind(5);
    slow->_body->SetType(b2_staticBody);
    const float cord = slow->_cordSprite->getPositionY();
    // Stops at 898 updates, and the four below reach 902. The margin of two on each side absorbs
    // the rounding of many added 1/60 steps.
    for (int i = 0; i < 15 * 60 - 2; ++i) slow->update(1 / 60.0f);
    EXPECT_FALSE(slow->_readyForRemoval);
    EXPECT_EQ(slow->countdownText(), "");
    EXPECT_FLOAT_EQ(slow->_cordSprite->getPositionY(), cord);
    for (int i = 0; i < 4; ++i) slow->update(1 / 60.0f);
    EXPECT_TRUE(slow->_readyForRemoval);
    // Unlike the bomb above, this kind keeps its label object and only takes it out of the parent.
    EXPECT_EQ(slow->_countdownLabel->getParent(), nullptr);
}

TEST_F(ThrownZombieWeaponTest, ExplosivesIgnoreHitsAndAgeWhileOthersExpire) {
    for (int kind : {0, 2, 4, 1, 5}) {
        SCOPED_TRACE(kind);
        auto weapon = throwKind(kind);
        // Far more than the 320 updates below, so a burnt-out fuse cannot be what marks an
        // explosive.
        weapon->_fuse = 100000;
        weapon->_body->SetType(b2_staticBody);
        const bool explosive = kind == 1 || kind == 5;
        for (int i = 0; i < 3; ++i) weapon->expire();
        EXPECT_EQ(weapon->_readyForRemoval, !explosive);
        // Cleared so that age alone has to set it again in the loop below, which runs 20 updates
        // past the limit of 300.
        weapon->_readyForRemoval = false;
        for (int i = 0; i < 320; ++i) weapon->update(1 / 60.0f);
        EXPECT_EQ(weapon->_readyForRemoval, !explosive) << "an item expires after 300 frames";
    }
}

TEST_F(ThrownZombieWeaponTest, TheFirstSmokeIntervalOnlyMarksWhereThePuffsStart) {
    auto bomb = throwKind(1, Vec2(500, 600), 3, 0);
    bomb->_fuse = 1000;
    // Without gravity the bomb flies level at its sideways speed, and the fuse of 1000 outlasts
    // the 40 updates.
    bomb->_body->SetGravityScale(0);
    int firstPuff = 0;
    for (int i = 1; i <= 40 && !firstPuff; ++i) {
        // The world moves first, so the update sees the body's new place.
        step();
        bomb->update(1 / 60.0f);
        if (i == 10) {
            EXPECT_TRUE(puffs(*bomb).empty());
            EXPECT_NE(bomb->_lastSmokePosition, Vec2(0, 0)) << "the start is stored at the first interval";
        }
        if (!puffs(*bomb).empty()) firstPuff = i;
    }
    // The second interval is 10 to 15 frames.
    EXPECT_GE(firstPuff, 20);
    EXPECT_LE(firstPuff, 25);
    const auto first = puffs(*bomb);
    ASSERT_EQ(first.size(), 1u);
    // The puff leaves its parent when it has faded, so a reference keeps it alive for the checks
    // after that.
    gx::RefPtr<gx::Sprite> puff = first.front();
    EXPECT_EQ(puff->getOpacity(), 204);
    EXPECT_FLOAT_EQ(puff->getScale(), 0.7f);
    // A puff fades and goes within half a second (its layer running).
    scene->addChild(effects.get());
    // 40 ticks are about 0.67 s, comfortably more than the half second.
    for (int i = 0; i < 40; ++i) tick(1 / 60.0f);
    EXPECT_EQ(puff->getParent(), nullptr);
    EXPECT_EQ(puff->getOpacity(), 0);
}

TEST_F(ThrownZombieWeaponTest, ABurntOutBombBecomesTheLevelsExplosionInTheBodyPass) {
    LevelFrameDriver driver(world.get());
    driver.level = level;
    struct Case {
        int kind;
        float fuse;
        bool explodes;
    };
    // A fuse of nothing goes off at once (no division by it).
    for (const Case& c : {Case{1, 0, true}, Case{1, 5, true}, Case{0, 120, false}}) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " fuse " << c.fuse);
        auto weapon = throwKind(c.kind, Vec2(900, 200));
        weapon->_fuse = c.fuse;
        played.clear();
        // Counted after the throw, so the weapon's own body is included and its removal shows as
        // one less. Explosions are counted as a difference because those of earlier cases may
        // still be there.
        const size_t bodies = world->GetBodyCount();
        const size_t blasts = effects->countOf("explosion");
        // The pass runs before the update, so a weapon marked in one round loses its body in the
        // next. With a fuse of 5 the sixth update marks it and the seventh pass removes it, within
        // the ten rounds allowed.
        for (int i = 0; i < 10 && weapon->_body; ++i) {
            driver.frame();
            weapon->update(1 / 60.0f);
            // A plain weapon is ended by hand in the same round, to show that its removal brings
            // neither blast nor sound.
            if (c.kind == 0 && i == 5) weapon->expire();
        }
        EXPECT_EQ(weapon->_body, nullptr);
        EXPECT_EQ(world->GetBodyCount(), bodies - 1);
        // The next frame draws what the pass asked for.
        driver.frame();
        EXPECT_TRUE(level->_pendingExplosions.empty());
        EXPECT_EQ(effects->countOf("explosion"), blasts + (c.explodes ? 1 : 0));
        EXPECT_EQ(playedSound("wpn_grenade_explosion.aifc"), c.explodes);
    }
}

} // namespace
} // namespace gx::test
