// The smelting works' room: its machinery by level (built at once or level by
// level, the same picture), the sparks at the pots' mouths, the drop pools
// and the drops' ride from a random spawn point over the mouth to the belt's
// end.

#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ParticleSystemQuad.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/core/shell/TextContainer.h"
#include "game/scenes/homeland/SmeltingPlantView.h"
#include "game/scenes/homeland/PlantViewFixture.h"
#include "support/GLTestContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>
#include <map>
#include <set>

namespace gx::test {
namespace {

class SmeltingPlantViewTest : public PlantViewTest {
protected:
    // The works at a level at half size in the middle of the screen with
    // only the machinery shown (the sparks at the mouths move from frame to
    // frame), drawn once.
    Node* stillWorks(int level) {
        Node* root = build(1, level);
        if (!root) return nullptr;
        root->setScale(0.5f);
        root->setPosition(kWinWidth / 2.0f, kWinHeight / 2.0f + 10);
        for (Node* child : root->getChildren())
            if (dynamic_cast<ParticleSystem*>(child)) child->setVisible(false);
        frame(0);
        return root;
    }
};

// Every named machinery part under the root with whether it shows.
std::map<std::string, bool> machinery(Node* root) {
    std::map<std::string, bool> parts;
    for (Node* child : root->getChildren())
        if (child->getName().rfind("Image_", 0) == 0) parts[child->getName()] = child->isVisible();
    return parts;
}

SpriteFrame* frameOf(Node* node) {
    auto* sprite = dynamic_cast<Sprite*>(node);
    return sprite ? sprite->getSpriteFrame() : nullptr;
}

SpriteFrame* frameNamed(const char* name) {
    return SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
}

TEST_F(SmeltingPlantViewTest, TheMachineryGrowsWithTheLevel) {
    const struct {
        int level;
        std::vector<const char*> shows;
        std::vector<const char*> hidden;
        std::vector<const char*> absent;
    } cases[] = {
        {1, {"Image_g_0", "Image_g_11_0", "Image_g_11_1", "Image_13"}, {}, {"Image_g_0_0", "Image_40"}},
        {2, {"Image_g_0", "Image_g_0_0", "Image_g_11_1"}, {"Image_g_11_0"}, {"Image_g_0_1"}},
        {3, {"Image_g_0_1", "Image_40"}, {"Image_g_11_0", "Image_g_11_1"}, {"Image_g_01", "Image_41"}},
        {4, {"Image_g_01", "Image_41", "Image_42", "Image_43", "Image_g_0_0"}, {"Image_g_0"}, {"Image_g_01_0"}},
        {6, {"Image_g_01_1", "Image_40_0", "Image_g_01"}, {"Image_g_0", "Image_g_0_0", "Image_g_0_1"}, {"Image_g_02"}},
        {9,
         {"Image_g_02", "Image_g_02_0", "Image_g_02_1", "Image_14_0", "Image_46"},
         {"Image_g_0", "Image_g_0_0", "Image_g_0_1", "Image_g_01", "Image_g_01_0", "Image_g_01_1"},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        Node* root = build(1, c.level);
        ASSERT_NE(root, nullptr);
        const auto parts = machinery(root);
        for (const char* name : c.shows) EXPECT_TRUE(parts.count(name) && parts.at(name)) << name;
        for (const char* name : c.hidden) EXPECT_TRUE(parts.count(name) && !parts.at(name)) << name;
        for (const char* name : c.absent) EXPECT_EQ(parts.count(name), 0u) << name;
        Homeland_SmelterPlant::getInstance()->releasePlantView();
    }
    // Level 4's second look of pot 1 stands where the first stood.
    Node* root = build(1, 4);
    Node* second = root->getChildByName("Image_g_01");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getPosition(), Vec2(-187, 5));
    EXPECT_EQ(frameOf(second), frameNamed("smelting_pot_2.png"));
    Node* magma = root->getChildByName("Image_g_3");
    ASSERT_NE(magma, nullptr);
    EXPECT_FLOAT_EQ(magma->getScaleY(), 6.7f);
    EXPECT_EQ(magma->getAnchorPoint(), Vec2(0.5f, 1));
    EXPECT_FLOAT_EQ(root->getChildByName("Image_9")->getScaleX(), -1);
    EXPECT_FLOAT_EQ(root->getChildByName("Image_14")->getScaleX(), 13);
}

TEST_F(SmeltingPlantViewTest, LevelByLevelGivesTheSamePictureAsAtOnceAndRepeatsAddNothing) {
    Node* direct = build(1, 9);
    const auto atOnce = machinery(direct);
    const ssize_t children = direct->getChildrenCount();
    Homeland_SmelterPlant::getInstance()->releasePlantView();

    Node* root = build(1, 1);
    for (int level = 2; level <= 9; ++level) Homeland_SmelterPlant::getInstance()->updatePlantLayout(level);
    EXPECT_EQ(machinery(root), atOnce);
    EXPECT_EQ(root->getChildrenCount(), children);
    Homeland_SmelterPlant::getInstance()->updatePlantLayout(9);
    Homeland_SmelterPlant::getInstance()->updatePlantLayout(5);
    EXPECT_EQ(machinery(root), atOnce) << "nothing shows again, nothing is added";
    EXPECT_EQ(root->getChildrenCount(), children);
    EXPECT_EQ(Homeland_SmelterPlant::getInstance()->getLevelLabel()->getText(), "Lv.5");
}

TEST_F(SmeltingPlantViewTest, LevelZeroHasNoMachineryAndNoDrops) {
    Node* root = build(1, 0);
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(machinery(root).empty());
    for (int pot = 0; pot < 3; ++pot) EXPECT_TRUE(Homeland_SmelterPlant::getInstance()->getMagmaPool(pot).empty());
    EXPECT_NE(Homeland_SmelterPlant::getInstance()->getLevelLabel(), nullptr);
    EXPECT_EQ(Homeland_SmelterPlant::getInstance()->getLevelLabel()->getText(), "Lv.0");
    EXPECT_NE(Homeland_SmelterPlant::getInstance()->getFlicker(), nullptr);
    Homeland_SmelterPlant::getInstance()->actupdete();
    EXPECT_TRUE(Homeland_SmelterPlant::getInstance()->getMagmaPool(0).empty());
}

TEST_F(SmeltingPlantViewTest, SparksRiseAtEveryStandingPotsMouth) {
    Node* root = build(1, 2);
    auto sparks = [root] {
        std::vector<ParticleSystemQuad*> found;
        for (Node* child : root->getChildren())
            if (auto* p = dynamic_cast<ParticleSystemQuad*>(child)) found.push_back(p);
        return found;
    };
    ASSERT_EQ(sparks().size(), 2u);
    Homeland_SmelterPlant::getInstance()->updatePlantLayout(3);
    const auto all = sparks();
    ASSERT_EQ(all.size(), 3u);
    const Vec2 mouths[3] = {{-187, 93}, {2, 90}, {193, 93}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(all[i]->getPosition(), mouths[i]);
        EXPECT_EQ(all[i]->getTag(), Homeland_SmelterPlant::kSparksTag);
        EXPECT_EQ(all[i]->getLocalZOrder(), Homeland_SmelterPlant::kSparksZ);
        EXPECT_FLOAT_EQ(all[i]->getScale(), 0.5f);
    }
    // The sparks go on for as long as the room stands.
    advance(5);
    for (ParticleSystemQuad* p : sparks()) EXPECT_GT(p->getParticleCount(), 0);
}

TEST_F(SmeltingPlantViewTest, EachStandingPotHasTwentyHiddenDropsAtItsMouth) {
    auto* view = Homeland_SmelterPlant::getInstance();
    build(1, 1);
    EXPECT_EQ(view->getMagmaPool(0).size(), 20u);
    EXPECT_TRUE(view->getMagmaPool(1).empty());
    const Sprite* first = view->getMagmaPool(0).front().get();
    view->updatePlantLayout(3);
    EXPECT_EQ(view->getMagmaPool(0).size(), 20u) << "filled once";
    EXPECT_EQ(view->getMagmaPool(0).front().get(), first);
    for (int pot = 0; pot < 3; ++pot) {
        SCOPED_TRACE(pot);
        const auto& pool = view->getMagmaPool(pot);
        ASSERT_EQ(pool.size(), 20u);
        for (size_t i = 0; i < pool.size(); ++i) {
            EXPECT_FALSE(pool[i]->isVisible());
            EXPECT_EQ(pool[i]->getLocalZOrder(), 100);
            EXPECT_EQ(pool[i]->getPosition(), Homeland_SmelterPlant::dropPath(pot)[0]);
            EXPECT_EQ(pool[i]->getSpriteFrame(),
                      frameNamed(i % 2 == 0 ? "smelting_magma_bubble_2.png" : "smelting_magma_bubble_1.png"));
        }
    }
}

TEST_F(SmeltingPlantViewTest, ADropFallsFromASpawnPointThroughTheMouthOntoTheBelt) {
    auto* view = Homeland_SmelterPlant::getInstance();
    build(1, 3);
    for (int pot = 0; pot < 3; ++pot) {
        SCOPED_TRACE(pot);
        const auto& path = Homeland_SmelterPlant::dropPath(pot);
        std::srand(11 + pot);
        const int r = std::abs(std::rand()) % 5;
        std::srand(11 + pot);
        std::shared_ptr<Sprite> drop = view->getMagmaPool(pot).front();
        (pot == 0 ? view->actupdete() : pot == 1 ? view->actupdete2() : view->actupdete3());
        EXPECT_EQ(drop->getPosition(), path[1 + r]);
        EXPECT_FLOAT_EQ(drop->getScale(), 0.1f);
        EXPECT_EQ(view->getMagmaPool(pot).back(), drop) << "the started drop goes to the back";
        // The frame in which the ride starts, then its 0.2 s swell and 0.4 s
        // fall into the mouth.
        advance(1.0f / 60);
        EXPECT_TRUE(drop->isVisible());
        advance(0.2f + 0.4f);
        EXPECT_NEAR(drop->getPositionX(), path[0].x, 0.5f);
        EXPECT_NEAR(drop->getPositionY(), path[0].y, 0.5f);
        EXPECT_FLOAT_EQ(drop->getScale(), 1);
        advance(1.5f);
        EXPECT_NEAR(drop->getPositionX(), path[7].x, 0.5f);
        EXPECT_NEAR(drop->getPositionY(), path[7].y, 0.5f);
        advance(Homeland_SmelterPlant::beltSeconds(pot) + 1.0f / 60);
        EXPECT_EQ(drop->getPosition(), Vec2(273, -111));
        EXPECT_FALSE(drop->isVisible());
    }
}

TEST_F(SmeltingPlantViewTest, APotStartsNothingWhileItsNextDropIsStillOnItsWay) {
    auto* view = Homeland_SmelterPlant::getInstance();
    build(1, 1);
    std::set<Vec2, bool (*)(const Vec2&, const Vec2&)> spawns(
        [](const Vec2& a, const Vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    for (int i = 0; i < 20; ++i) {
        view->actupdete();
        spawns.insert(view->getMagmaPool(0).back()->getPosition());
    }
    // Every drop is on its way: the first in the pool moves still.
    const Sprite* next = view->getMagmaPool(0).front().get();
    EXPECT_TRUE(next->isVisible());
    view->actupdete();
    EXPECT_EQ(view->getMagmaPool(0).front().get(), next);
    int moving = 0;
    for (const auto& drop : view->getMagmaPool(0)) moving += drop->isVisible();
    EXPECT_EQ(moving, 20);
    // The spawn points are the five over the mouth.
    const auto& path = Homeland_SmelterPlant::dropPath(0);
    for (const Vec2& p : spawns) EXPECT_NE(std::find(path.begin() + 1, path.begin() + 6, p), path.begin() + 6);
    EXPECT_GE(spawns.size(), 3u);
    // A pot that does not stand yet has no drops to start.
    view->actupdete3();
    EXPECT_TRUE(view->getMagmaPool(2).empty());
}

TEST_F(SmeltingPlantViewTest, TheRoomLetsADropGoFromEachPotEveryHalfSecond) {
    auto* view = Homeland_SmelterPlant::getInstance();
    build(1, 2);
    auto moving = [view](int pot) {
        int n = 0;
        for (const auto& drop : view->getMagmaPool(pot)) n += drop->isVisible();
        return n;
    };
    advance(0.55f);
    EXPECT_EQ(moving(0), 1);
    EXPECT_EQ(moving(1), 1);
    advance(2.0f);
    EXPECT_EQ(moving(0), 5);
    EXPECT_EQ(moving(1), 5);
    // Pot 1's drops ride 7.1 s: about fifteen of its twenty are under way.
    advance(10.0f);
    EXPECT_GE(moving(0), 14);
    EXPECT_LE(moving(0), 15);
    // Pot 2's ride 5.1 s.
    EXPECT_GE(moving(1), 10);
    EXPECT_LE(moving(1), 11);
}

// The molten metal leaves each pot through a tap at its underside and falls
// onto the belt. The stream hangs from just under the pot's mouth over the
// pot's front, so its picture must leave the pot's body clear: drawn with
// and without the streams, the pots' bodies show the same pixels, whatever
// pot size the level shows, while the pour between pot and belt shows.
TEST_F(SmeltingPlantViewTest, TheStreamsPourBelowThePotsNotAcrossTheirFronts) {
    const char* const streams[] = {"Image_g_3", "Image_g_3_0", "Image_g_3_1"};
    const struct {
        int level;
        std::vector<const char*> pots;
    } cases[] = {{3, {"Image_g_0", "Image_g_0_0", "Image_g_0_1"}}, {9, {"Image_g_02", "Image_g_02_0", "Image_g_02_1"}}};
    const int w = static_cast<int>(kWinWidth), h = static_cast<int>(kWinHeight);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        Node* root = stillWorks(c.level);
        ASSERT_NE(root, nullptr);
        const std::vector<unsigned char> with = glContext()->readPixels();
        for (const char* name : streams) {
            Node* stream = root->getChildByName(name);
            ASSERT_NE(stream, nullptr) << name;
            stream->setVisible(false);
        }
        frame(0);
        const std::vector<unsigned char> without = glContext()->readPixels();
        auto changed = [&](int x, int yUp) {
            const std::size_t i = (static_cast<std::size_t>(h - 1 - yUp) * w + x) * 4;
            return with[i] != without[i] || with[i + 1] != without[i + 1] || with[i + 2] != without[i + 2];
        };
        for (const char* name : c.pots) {
            SCOPED_TRACE(name);
            Node* pot = root->getChildByName(name);
            ASSERT_NE(pot, nullptr);
            ASSERT_TRUE(pot->isVisible());
            const Size size = pot->getContentSize();
            const Vec2 low = pot->convertToWorldSpace(Vec2(0, 0));
            const Vec2 high = pot->convertToWorldSpace(Vec2(size.width, size.height));
            // The body: the pot above its rounded underside (its lowest
            // eighth), where the tap sits.
            const int bodyBottom = static_cast<int>(std::ceil(low.y + 0.125f * (high.y - low.y)));
            int across = 0, below = 0;
            for (int x = static_cast<int>(low.x); x < static_cast<int>(high.x); ++x) {
                for (int y = bodyBottom; y < static_cast<int>(high.y); ++y) across += changed(x, y);
                for (int y = std::max(0, static_cast<int>(low.y) - 12); y < static_cast<int>(low.y); ++y)
                    below += changed(x, y);
            }
            EXPECT_EQ(across, 0) << "stream pixels over the pot's body";
            EXPECT_GT(below, 0) << "no pour under the pot";
        }
        Homeland_SmelterPlant::getInstance()->releasePlantView();
    }
}

// Each stream runs down into the mould under it on the overhead line and is
// lost there: nothing of the streams shows below the line's top edge, where
// the workers' heads are, at the first level that has all three pots and at
// the top level.
TEST_F(SmeltingPlantViewTest, TheStreamsEndInTheLinesMoulds) {
    const char* const streams[] = {"Image_g_3", "Image_g_3_0", "Image_g_3_1"};
    const int w = static_cast<int>(kWinWidth), h = static_cast<int>(kWinHeight);
    for (int level : {3, 9}) {
        SCOPED_TRACE(level);
        Node* root = stillWorks(level);
        ASSERT_NE(root, nullptr);
        const std::vector<unsigned char> with = glContext()->readPixels();
        for (const char* name : streams) root->getChildByName(name)->setVisible(false);
        frame(0);
        const std::vector<unsigned char> without = glContext()->readPixels();
        Node* line = root->getChildByName("Image_13");
        ASSERT_NE(line, nullptr);
        const int lineTop =
            static_cast<int>(std::floor(line->convertToWorldSpace(Vec2(0, line->getContentSize().height)).y)) - 1;
        int below = 0, above = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::size_t i = (static_cast<std::size_t>(h - 1 - y) * w + x) * 4;
                const bool changed =
                    with[i] != without[i] || with[i + 1] != without[i + 1] || with[i + 2] != without[i + 2];
                (y < lineTop ? below : above) += changed;
            }
        EXPECT_GT(above, 0) << "the streams are not seen at all";
        EXPECT_EQ(below, 0) << "a stream shows on past the line's moulds";
        Homeland_SmelterPlant::getInstance()->releasePlantView();
    }
}

// A drop falls into the pot's mouth, goes down through the pot behind its
// front, and comes out on the belt under the pot, over everything again.
TEST_F(SmeltingPlantViewTest, ADropGoesThroughItsPotBehindThePotsFront) {
    auto* view = Homeland_SmelterPlant::getInstance();
    Node* root = build(1, 1);
    ASSERT_NE(root, nullptr);
    Node* pot = root->getChildByName("Image_g_0");
    ASSERT_NE(pot, nullptr);
    view->actupdete();
    // The pool's last sprite is the drop just started.
    ASSERT_FALSE(view->getMagmaPool(0).empty());
    Sprite* drop = view->getMagmaPool(0).back().get();
    ASSERT_TRUE(drop->isVisible());
    auto drawnOverPot = [&] {
        const auto& order = root->getChildren();
        return drop->getLocalZOrder() > pot->getLocalZOrder() &&
               std::find(order.begin(), order.end(), drop) != order.end();
    };
    // Growing over the mouth and falling into it: over the pot.
    advance(0.3f);
    EXPECT_TRUE(drawnOverPot());
    // Half way from the mouth (y 84) to the belt under the pot (y -110).
    advance(0.3f + 0.75f);
    EXPECT_LT(drop->getPositionY(), 50);
    EXPECT_GT(drop->getPositionY(), -80);
    EXPECT_LT(drop->getLocalZOrder(), pot->getLocalZOrder()) << "inside the pot, behind its front";
    // On the belt: over the pot and the belt again.
    advance(0.8f);
    EXPECT_TRUE(drop->isVisible());
    EXPECT_EQ(drop->getLocalZOrder(), 100);
    EXPECT_TRUE(drawnOverPot());
}

TEST_F(SmeltingPlantViewTest, ReleasingEmptiesThePools) {
    auto* view = Homeland_SmelterPlant::getInstance();
    build(1, 3);
    view->releasePlantView();
    EXPECT_EQ(view->getRoot(), nullptr);
    for (int pot = 0; pot < 3; ++pot) EXPECT_TRUE(view->getMagmaPool(pot).empty());
    view->actupdete2();
    EXPECT_TRUE(view->getMagmaPool(1).empty());
}

} // namespace
} // namespace gx::test
