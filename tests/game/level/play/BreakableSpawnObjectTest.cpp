// Hiding places: the pictures and polygons of each type (mirrored and
// turned), the icon over them, the wobble while zombies hide, the break, and
// the body pass that breaks a place a shot hit and lets its zombies out.

#include "game/world/level/LevelAssetsFixture.h"
#include "support/LogCapture.h"

#include "engine/scene/ActionManager.h"

#include "game/world/actors/ContactListener.h"
#include "game/level/play/LevelFrameDriver.h"
#include "game/world/objects/BreakableSpawnObject.h"
#include "game/world/level/PhysicsUtils.h"
#include "game/catalogues/zombies/ZombieInfoForGameplay.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>

namespace gx::test {
namespace {

// Counts only actions whose target is this very node, so an action on the icon does not show up in
// the count of its parent indicator. The tests use it to tell one chain from two stacked ones.
size_t running(const std::shared_ptr<gx::Sprite>& node) {
    return node->getActionManager()->getNumberOfRunningActionsInTarget(node.get());
}

// The gameplay scene's side of a break: where each released zombie goes.
class RecordingScene : public LevelFrameDriver::SceneServices {
public:
    void removeBullet(Bullet*, bool) override {}
    void dropCatchRewards(const std::shared_ptr<Zombie>&) override {}
    std::shared_ptr<Zombie> addZombieWithCoords(const Vec2& position,
                                                std::shared_ptr<ZombieInfoForGameplay> info) override {
        // Appended in call order, so entry i of both lists can be matched with the i-th zombie
        // that was hidden.
        released.push_back(position);
        infos.push_back(info);
        // No zombie is made, so the release of several zombies has to carry on after a null
        // answer.
        return nullptr;
    }
    void switchZombieContainer(const std::shared_ptr<Zombie>&) override {}
    std::vector<Vec2> released;
    std::vector<std::shared_ptr<ZombieInfoForGameplay>> infos;
};

class BreakableSpawnObjectTest : public LevelAssetsFixture {
protected:
    void SetUp() override {
        LevelAssetsFixture::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be asked
        // for here before the scene and effects are used.
        if (HasFatalFailure()) return;
        // The icons swing on the front layer: it runs with the scene.
        scene->addChild(effects.get());
    }

    // Registers the place as a level would: in the node tree and in the object list, from which a
    // broken place is expected to vanish. The extra reference in keep lets a test still read the
    // place after the level has dropped it. A refused type comes back as null and is added
    // nowhere.
    std::shared_ptr<BreakableSpawnObject> make(int type, const Vec2& at = Vec2(400, 0), bool flipped = false,
                                               float rotation = 0) {
        auto place = BreakableSpawnObject::create(world.get(), type, at, flipped, rotation);
        if (place) {
            level->addChild(place.get());
            level->_levelObjectList.push_back(place);
            keep.push_back(place);
        }
        return place;
    }

    // Gives the vertices relative to the body, in points at 32 to the metre; the body's position
    // plays no part. The cast is unchecked, so pass polygon fixtures only.
    static std::vector<Vec2> verticesOf(const b2Fixture* fixture) {
        std::vector<Vec2> points;
        const auto* shape = static_cast<const b2PolygonShape*>(fixture->GetShape());
        for (int i = 0; i < shape->m_count; ++i)
            points.emplace_back(shape->m_vertices[i].x * 32, shape->m_vertices[i].y * 32);
        return points;
    }

    // Box2D keeps a polygon's hull in its own order: compare as sets.
    static void expectSameVertices(std::vector<Vec2> got, std::vector<Vec2> want) {
        // Equal sizes first: with one match erased per wanted vertex below, that rules out extra
        // vertices as well as missing ones.
        ASSERT_EQ(got.size(), want.size());
        for (const Vec2& w : want) {
            // The tolerance absorbs the rounding of points to metres and back.
            auto it = std::find_if(got.begin(), got.end(), [&](const Vec2& g) { return g.distance(w) < 1e-3f; });
            EXPECT_NE(it, got.end()) << "no vertex at " << w.x << ", " << w.y;
            // A found vertex is used up, so two equal wanted vertices need two in the fixture. The
            // lists came by value, so the caller's stay whole.
            if (it != got.end()) got.erase(it);
        }
    }
};

TEST_F(BreakableSpawnObjectTest, EachTypeBuildsItsPicturesBodyAndIcon) {
    struct Case {
        int type;
        const char* whole;
        float trigger;
        float nodeX;
        float wholeY;
        float anchorY;
        Vec2 origin;
        std::vector<std::vector<Vec2>> polygons;
    };
    const Case cases[] = {
        {5707,
         "beach_game_sand_castle.png",
         300,
         50,
         -20,
         1.0f / 11,
         Vec2(50, 44),
         {{{48, -58}, {25, 43}, {-24, 43}, {-43, -58}}}},
        {5708,
         "snow_game_snow_castle.png",
         450,
         50,
         -20,
         1.0f / 11,
         Vec2(50, 44),
         {{{25, -19}, {25, 47}, {-20, 47}, {-20, -19}}, {{55, -70}, {61, 5}, {1, 10}, {-55, 5}, {-52, -70}}}},
        {5709,
         "snow_game_snowman.png",
         450,
         50,
         -10,
         1.0f / 11,
         Vec2(50, 44),
         {{{34, -68}, {23, 38}, {10, 52}, {-16, 49}, {-24, 31}, {-35, -68}}}},
        {5710,
         "city_breakable_spawn_item_box.png",
         400,
         60,
         0,
         0.2f,
         Vec2(60, 48),
         {{{37, -53}, {32, 38}, {-33, 38}, {-38, -53}}}},
        {5711,
         "lagoon_breakable_spawn_item_box.png",
         400,
         60,
         8,
         49.0f / 162,
         Vec2(60, 44),
         {{{57, -53}, {38, 39}, {-17, 44}, {-58, -53}}}},
        {5712,
         "lagoon_breakable_spawn_item_underwater_box.png",
         400,
         60,
         0,
         1.0f / 6,
         Vec2(60, 48),
         {{{34, -71}, {31, 30}, {-25, 38}, {-55, -71}}}},
        // Not given a theme's type: the sand castle without a fixture.
        {5706, "beach_game_sand_castle.png", 300, 0, 0, 0.5f, Vec2(0, 0), {}},
    };
    // One capture spans all the types, so the check after the loop catches a missing picture in
    // whichever case asked for it.
    LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const Vec2 at(400, 30);
        auto place = make(c.type, at);
        ASSERT_NE(place, nullptr);
        EXPECT_EQ(place->_type, c.type);
        EXPECT_FLOAT_EQ(place->_playerTriggerDistance, c.trigger);
        // The distance can also be had from the type alone, without a place; both answers must
        // agree.
        EXPECT_FLOAT_EQ(BreakableSpawnObject::triggerDistanceForType(c.type), c.trigger);
        EXPECT_FLOAT_EQ(place->_playerTriggerDx, 250);
        // Node and body stand apart: the node moves right by nodeX while the body stays on the
        // requested spot. For 5707 at (400, 30) the node is at (450, 30) and the body at (400,
        // 30).
        EXPECT_EQ(place->getPosition(), at + Vec2(c.nodeX, 0));
        EXPECT_EQ(place->getAnchorPoint(), Vec2(0, 0));
        ASSERT_NE(place->_wholeSprite, nullptr);
        ASSERT_NE(place->_brokenSprite, nullptr);
        EXPECT_TRUE(shows(place->_wholeSprite, c.whole));
        const std::string whole = c.whole;
        // Drops the four characters of ".png" before adding the ending, so "snow_game_snowman.png"
        // gives "snow_game_snowman_broken.png".
        EXPECT_TRUE(shows(place->_brokenSprite, whole.substr(0, whole.size() - 4) + "_broken.png"));
        EXPECT_TRUE(place->_wholeSprite->isVisible());
        EXPECT_FALSE(place->_brokenSprite->isVisible());
        EXPECT_EQ(place->_wholeSprite->getPosition(), Vec2(0, c.wholeY));
        EXPECT_EQ(place->_brokenSprite->getPosition(), Vec2(0, c.wholeY));
        EXPECT_EQ(place->_wholeSprite->getAnchorPoint(), Vec2(0.5f, c.anchorY));
        EXPECT_EQ(place->_brokenSprite->getAnchorPoint(), Vec2(0.5f, c.anchorY));

        b2Body* body = place->_body;
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->GetType(), b2_staticBody);
        // The pointer is read back as a Node, the base type; casting the raw value straight to a
        // derived class would be a different conversion.
        EXPECT_EQ(reinterpret_cast<gx::Node*>(body->GetUserData().pointer), place.get());
        EXPECT_NEAR(body->GetPosition().x * 32, at.x, 1e-3f);
        EXPECT_NEAR(body->GetPosition().y * 32, at.y, 1e-3f);
        std::vector<b2Fixture*> fixtures;
        // Box2D puts each new fixture at the head of its list. Inserting at the front here
        // restores the order of creation, so index i matches polygon i; this matters for 5708,
        // which has two.
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) fixtures.insert(fixtures.begin(), f);
        // For 5706 both sides are zero: the body exists but has nothing to collide with.
        ASSERT_EQ(fixtures.size(), c.polygons.size());
        for (size_t i = 0; i < fixtures.size(); ++i) {
            EXPECT_EQ(fixtures[i]->GetFilterData().categoryBits, 0x2000);
            // Box2D lets two fixtures touch only if each mask holds the other's category. This
            // mask holds the harpoon's 0x0040, and the harpoon's mask 0x7E1C holds 0x2000, so the
            // two meet.
            EXPECT_EQ(fixtures[i]->GetFilterData().maskBits, 0x7AFF);
            EXPECT_FLOAT_EQ(fixtures[i]->GetDensity(), 0.5f);
            EXPECT_FLOAT_EQ(fixtures[i]->GetFriction(), 0.95f);
            EXPECT_FLOAT_EQ(fixtures[i]->GetRestitution(), 0);
            EXPECT_FALSE(fixtures[i]->IsSensor());
            std::vector<Vec2> want;
            // The table keeps polygons relative to the origin: for 5707 the vertex (48, -58) plus
            // (50, 44) is expected at (98, -14) from the body.
            for (const Vec2& v : c.polygons[i]) want.push_back(v + c.origin);
            expectSameVertices(verticesOf(fixtures[i]), want);
        }

        // The icon swings on the front layer 46 below the place.
        ASSERT_NE(place->_indicator, nullptr);
        // The indicator is not a child of the place, so hiding or removing the place does not by
        // itself take the icon away.
        EXPECT_EQ(place->_indicator->getParent(), effects->getIndicatorLayer());
        // Measured from the node, not the body: 5707 at (400, 30) has its indicator at (450, -16).
        EXPECT_EQ(place->_indicator->getPosition(), place->getPosition() - Vec2(0, 46));
        EXPECT_EQ(running(place->_indicator), 1u);
        ASSERT_NE(place->_icon, nullptr);
        EXPECT_EQ(place->_icon->getParent(), place->_indicator.get());
        EXPECT_TRUE(shows(place->_icon, "zombie_swamp_icon.png"));
    }
    EXPECT_EQ(log.count("missing resource"), 0u);
}

TEST_F(BreakableSpawnObjectTest, UnknownTypesAndMissingWorldsMakeNothing) {
    // 5705 and 5713 lie just outside the accepted run 5706 to 5712.
    for (int type : {5705, 5713, 0, -1}) {
        SCOPED_TRACE(type);
        // A new capture for each type, so the count of one below is for this type alone.
        LogCapture log;
        const size_t bodies = world->GetBodyCount();
        const size_t icons = effects->getIndicatorLayer()->getChildrenCount();
        EXPECT_EQ(make(type), nullptr);
        EXPECT_EQ(log.count("unknown type"), 1u);
        // A refused type must leave no trace: neither a body in the world nor an icon on the
        // layer.
        EXPECT_EQ(world->GetBodyCount(), bodies);
        EXPECT_EQ(effects->getIndicatorLayer()->getChildrenCount(), icons);
    }
    LogCapture log;
    EXPECT_EQ(BreakableSpawnObject::create(nullptr, 5707, Vec2(0, 0), false, 0), nullptr);
    // A position that is not a number is turned down before it can reach the world, with the same
    // message as a missing world.
    EXPECT_EQ(BreakableSpawnObject::create(world.get(), 5707, Vec2(NAN, 0), false, 0), nullptr);
    EXPECT_EQ(log.count("hiding place 5707 not made"), 2u);
}

TEST_F(BreakableSpawnObjectTest, FlippedAndTurnedPlacesMirrorAndTurnTheirPolygons) {
    struct Case {
        int type;
        bool flipped;
        float rotation;
    };
    const std::vector<Vec2> snowman{{34, -68}, {23, 38}, {10, 52}, {-16, 49}, {-24, 31}, {-35, -68}};
    // One case mirrors, one turns and one does both; only the last can tell whether the mirroring
    // comes before the turn.
    for (const Case& c : {Case{5709, true, 0}, Case{5709, false, 20}, Case{5709, true, -12}}) {
        SCOPED_TRACE(testing::Message() << (c.flipped ? "flipped" : "") << " turned " << c.rotation);
        auto place = make(c.type, Vec2(100, 0), c.flipped, c.rotation);
        ASSERT_NE(place, nullptr);
        // Box2D shapes do not follow a node's scale, so the picture is mirrored by a negative
        // scale and the polygon vertex by vertex.
        EXPECT_FLOAT_EQ(place->getScaleX(), c.flipped ? -1 : 1);
        EXPECT_FLOAT_EQ(place->getRotation(), c.rotation);
        // Mirrored first, then turned by -rotation about (0, -44), then moved
        // to the fixture origin (50, 44).
        const float a = -c.rotation * kPi / 180;
        std::vector<Vec2> want;
        for (Vec2 v : snowman) {
            // With no turn, (34, -68) becomes (-34, -68) and ends at (16, -24) from the body.
            if (c.flipped) v.x = -v.x;
            // The pivot (0, -44) plus the origin (50, 44) is (50, 0), the node's own offset from
            // the body for this type. The polygon thus turns about the same point as the picture.
            const Vec2 d = v - Vec2(0, -44);
            v = Vec2(0, -44) + Vec2(d.x * std::cos(a) - d.y * std::sin(a), d.x * std::sin(a) + d.y * std::cos(a));
            want.push_back(v + Vec2(50, 44));
        }
        expectSameVertices(verticesOf(place->_body->GetFixtureList()), want);
    }
}

TEST_F(BreakableSpawnObjectTest, TheFirstHiddenZombieStartsOneWobbleThatTheBreakEndsForGood) {
    auto place = make(5710);
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(running(place->_wholeSprite), 0u) << "still while empty";
    place->addHiddenZombie(ZombieInfoForGameplay::create(11));
    EXPECT_EQ(running(place->_wholeSprite), 1u);
    place->addHiddenZombie(ZombieInfoForGameplay::create(12));
    EXPECT_EQ(running(place->_wholeSprite), 1u) << "one wobble at a time";
    ASSERT_EQ(place->_hiddenZombies.size(), 2u);
    // Wobbling for a while: it skews and keeps one chain running.
    float widest = 0;
    // 240 frames are four seconds of wobbling.
    for (int i = 0; i < 240; ++i) {
        tick(1 / 60.0f);
        widest = std::max(widest, std::fabs(place->_wholeSprite->getSkewX()));
        // None running is allowed for a moment between chains; two would mean that a new chain
        // started on top of the old one.
        ASSERT_LE(running(place->_wholeSprite), 1u);
    }
    EXPECT_GE(widest, 5.0f);
    EXPECT_LE(widest, 10.0f * 1.5f) << "within the skew and its elastic overshoot";

    const size_t bodies = world->GetBodyCount();
    // The request only sets a flag; the body stays until breakApart. A contact callback can
    // therefore ask for a break during a world step, when Box2D does not allow bodies to be
    // destroyed.
    place->requestBreak(BreakableSpawnObject::kShot);
    EXPECT_TRUE(place->_breakRequested);
    place->breakApart();
    EXPECT_TRUE(place->_isBroken);
    EXPECT_FALSE(place->_breakRequested);
    EXPECT_EQ(place->_body, nullptr);
    EXPECT_EQ(world->GetBodyCount(), bodies - 1);
    EXPECT_FALSE(place->_wholeSprite->isVisible());
    EXPECT_TRUE(place->_brokenSprite->isVisible());
    EXPECT_EQ(running(place->_wholeSprite), 0u);
    // The action is on the icon itself, apart from the swing on its parent; half a second later it
    // has shrunk and faded the icon to nothing.
    EXPECT_EQ(running(place->_icon), 1u);
    // A second break, a new zombie or a wobble call change nothing now.
    place->breakApart();
    place->skewTween();
    place->requestBreak(BreakableSpawnObject::kPlayerNear);
    // A broken place refuses the request outright, so no flag is left behind for a later pass to
    // act on.
    EXPECT_FALSE(place->_breakRequested);
    EXPECT_EQ(world->GetBodyCount(), bodies - 1);
    EXPECT_EQ(running(place->_wholeSprite), 0u);
    for (int i = 0; i < 30; ++i) tick(1 / 60.0f);
    EXPECT_FLOAT_EQ(place->_icon->getScale(), 0);
    EXPECT_EQ(place->_icon->getOpacity(), 0);
    EXPECT_EQ(place->_indicator->getParent(), effects->getIndicatorLayer()) << "the indicator stays";
}

TEST_F(BreakableSpawnObjectTest, AShotBreaksThePlaceAndItsZombiesStepOutSideBySide) {
    // The listener turns the shot's contact into a break request, and the driver's frame carries
    // it out. Both are needed for the place to break here.
    ContactListener listener(level);
    world->SetContactListener(&listener);
    // Hides the fixture's own scene member for the rest of this test.
    RecordingScene scene;
    LevelFrameDriver driver(world.get());
    driver.level = level;
    driver.scene = &scene;

    struct Case {
        int zombies;
        std::vector<float> dx;
    };
    // Three zombies stand 30 apart, starting 15 left of the node: with the node at 660 (600 + 60)
    // they come out at 645, 675 and 705. A lone one comes out at 660, and an empty place breaks
    // without releasing anyone.
    for (const Case& c : {Case{3, {-15, 15, 45}}, Case{1, {0}}, Case{0, {}}}) {
        SCOPED_TRACE(c.zombies);
        // The recorder is shared by the three cases, so what the last one released has to go
        // first.
        scene.released.clear();
        scene.infos.clear();
        auto place = make(5710, Vec2(600, 0));
        ASSERT_NE(place, nullptr);
        std::vector<std::shared_ptr<ZombieInfoForGameplay>> hidden;
        for (int i = 0; i < c.zombies; ++i) {
            hidden.push_back(ZombieInfoForGameplay::create(11 + i));
            place->addHiddenZombie(hidden.back());
        }
        // Pieces from earlier cases may still be there, so only the increase is checked.
        const size_t debris = effects->countOf("breakablePieces");
        // A harpoon flying right into the crate's side.
        fire(0, Vec2(540, 40), 25);
        // At the shot's height the crate's left side is near x = 625, some 85 points from the
        // launch. The limit turns a miss into a failed assertion instead of an endless loop.
        for (int i = 0; i < 20 && !place->_isBroken; ++i) driver.frame();
        ASSERT_TRUE(place->_isBroken);
        EXPECT_EQ(place->_breakCause, BreakableSpawnObject::kShot);
        EXPECT_EQ(place->_body, nullptr);
        EXPECT_EQ(effects->countOf("breakablePieces"), debris + 1);
        // Off the list, the place is out of reach of later passes; keep still holds it, so the
        // reads below stay valid.
        EXPECT_EQ(std::count(level->_levelObjectList.begin(), level->_levelObjectList.end(), place), 0);
        ASSERT_EQ(scene.released.size(), c.dx.size());
        for (size_t i = 0; i < c.dx.size(); ++i) {
            EXPECT_FLOAT_EQ(scene.released[i].x, place->getPositionX() + c.dx[i]);
            EXPECT_FLOAT_EQ(scene.released[i].y, place->getPositionY());
            // Compares the very objects, which proves that they leave in the order they were
            // hidden.
            EXPECT_EQ(scene.infos[i], hidden[i]);
        }
        // Broken places are not broken again.
        const size_t released = scene.released.size();
        place->requestBreak(BreakableSpawnObject::kShot);
        // Runs a whole further frame, since a second release would come from the driver and not
        // from the request itself.
        driver.frame();
        EXPECT_EQ(scene.released.size(), released);
        EXPECT_EQ(effects->countOf("breakablePieces"), debris + 1);
    }
    // The listener is a local and the world outlives it; bodies destroyed later would otherwise
    // report their ended contacts to a dead object.
    world->SetContactListener(nullptr);
}

// A place dropped with its level (not broken) takes its body with it.
TEST_F(BreakableSpawnObjectTest, APlaceThatGoesUnbrokenTakesItsBodyOutOfTheWorld) {
    const int bodies = world->GetBodyCount();
    {
        // Created directly, as make() would store further references in the level and in keep, and
        // the place would outlive this block.
        auto place = BreakableSpawnObject::create(world.get(), 5710, Vec2(400, 0), false, 0);
        ASSERT_NE(place, nullptr);
        ASSERT_NE(place->_body, nullptr);
        EXPECT_EQ(world->GetBodyCount(), bodies + 1);
    }
    // A node still held by the pool would keep its body, so the pool is emptied before counting.
    drainPool();
    EXPECT_EQ(world->GetBodyCount(), bodies);
    // The count alone could hide a swap, so every remaining body is checked for a pointer to a
    // place. Bodies without user data pass, since a dynamic_cast of null gives null.
    for (b2Body* body = world->GetBodyList(); body; body = body->GetNext())
        EXPECT_EQ(dynamic_cast<BreakableSpawnObject*>(reinterpret_cast<Node*>(body->GetUserData().pointer)), nullptr);
}

} // namespace
} // namespace gx::test
