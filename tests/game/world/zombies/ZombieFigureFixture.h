#pragma once

// Zombies built in the actors' test world with every zombie sprite sheet
// loaded and the resource report watching: no frame a figure asks for may be
// missing.

#include "game/world/actors/ActorWorldFixture.h"

#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/world/zombies/Zombie.h"
#include "game/catalogues/zombies/ZombieInfoForGameplay.h"
#include "support/ResourceReportCapture.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace gx::test {

class ZombieFigureFixture : public ActorWorldFixture {
protected:
    void SetUp() override {
        ActorWorldFixture::SetUp();
        const char* resources = std::getenv("GX_RESOURCES");
        ASSERT_NE(resources, nullptr);
        for (const char* group :
             {"hud_assets", "general_hud_assets", "level_assets_swamp", "zombie_assets_swamp", "zombie_assets_beach",
              "zombie_assets_snow", "zombie_assets_city", "zombie_assets_lagoon", "zombie_assets_plutonium",
              "zombie_items", "boss_zombie_assets_swamp", "boss_zombie_assets_beach", "boss_zombie_assets_snow",
              "boss_zombie_assets_city"})
            SpriteFrameCache::getInstance()->addSpriteFramesWithFile(std::string(resources) +
                                                                     "/resources-hd/batchnodes/" + group + ".plist");
        misses = std::make_unique<ResourceReportCapture>();
    }
    void TearDown() override {
        // No figure may ask for a frame the sheets lack.
        std::string all;
        for (const std::string& line : misses->lines())
            if (line.rfind("frame ", 0) == 0) all += line + "\n";
        EXPECT_TRUE(all.empty()) << all;
        misses.reset();
        ActorWorldFixture::TearDown();
    }

    // A zombie of the gameplay kind with the traits, added to the level.
    std::shared_ptr<Zombie> make(int kind, int skill = 0, int armour = 0, int evade = 0, Vec2 at = Vec2(0, 40)) {
        auto record = ZombieInfoForGameplay::createWithTraits(kind, skill, evade, armour);
        auto zombie = Zombie::create(world.get(), at, record);
        EXPECT_NE(zombie, nullptr) << "kind " << kind;
        if (!zombie) return nullptr;
        // The figure alone: the zombie's behaviour (its own update) stays off.
        zombie->unscheduleUpdate();
        keep.push_back(zombie);
        level->addChild(zombie.get());
        return zombie;
    }

    static SpriteFrame* frameNamed(const std::string& name) {
        return SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    }
    static bool shows(const std::shared_ptr<Sprite>& sprite, const std::string& frame) {
        return sprite && frameNamed(frame) && sprite->getSpriteFrame() == frameNamed(frame);
    }
    // Drawn before `b` among the children of one parent (lower z, or the same
    // z and added earlier).
    static bool drawnBefore(const Node* a, const Node* b) {
        if (!a || !b || a->getParent() != b->getParent()) return false;
        if (a->getLocalZOrder() != b->getLocalZOrder()) return a->getLocalZOrder() < b->getLocalZOrder();
        return a->getOrderOfArrival() < b->getOrderOfArrival();
    }

    std::unique_ptr<ResourceReportCapture> misses;
};

} // namespace gx::test
