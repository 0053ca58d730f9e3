#pragma once

// The character world (ground box with its top at y = 0 from x = -2000 to
// 2000, rand seeded with 1, frame factor 1, sounds recorded) with the helpers
// the hazard tests share: a hazard placed in the running level, one game
// frame (the hazards' update, then the world step), walls, and a lagoon
// level record with water and bounds.

#include "game/world/actors/ActorWorldFixture.h"

#include "game/data/save/GameState.h"
#include "game/catalogues/levels/LevelInfo.h"
#include "game/world/objects/LevelActionArea.h"
#include "game/world/objects/LevelHazard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace gx::test {

class LevelHazardFixture : public ActorWorldFixture {
protected:
    void SetUp() override {
        ActorWorldFixture::SetUp();
        GameState::getInstance()->resetFrameCounter();
    }

    // The hazard runs in the level's scene; null stays null.
    std::shared_ptr<LevelHazard> place(std::shared_ptr<LevelHazard> hazard) {
        if (!hazard) return nullptr;
        level->addChild(hazard.get(), 100);
        keep.push_back(hazard);
        return hazard;
    }

    // One game frame: the frame counter, the updates (the hazards' among
    // them), then the world step.
    void frame() {
        GameState::getInstance()->advanceFrameCounter();
        tick(1 / 60.f);
        step();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }

    // Level ground: a box of the given centre and half size (points).
    b2Body* wall(Vec2 centre, Vec2 halfSize) { return level->addBoxGround(centre, halfSize, 1); }

    // The current level is a lagoon level with its water surface at `water`
    // and its ends at `left` and `right`.
    void useLagoon(float water, float left = -2000, float right = 2000) {
        auto info = LevelInfo::create();
        info->levelNumber = 77;
        info->theme = 4;
        info->hasWater = true;
        info->waterLevel = water;
        info->leftBound = left;
        info->rightBound = right;
        LevelInfo::setLevelInfo(77, info);
        GameState::getInstance()->currentLevel = 77;
    }

    // A cliff edge area: `side` set for one met while facing right.
    static std::shared_ptr<LevelActionArea> cliff(const Rect& rect, bool side) {
        auto area = ActionAreaCliff::create();
        area->rect = rect;
        area->side = side;
        return area;
    }

    Vec2 velocityOf(const LevelHazard& hazard) const {
        const b2Vec2 v = hazard._body->GetLinearVelocity();
        return Vec2(v.x, v.y);
    }

    size_t countPlayed(const std::string& name) const { return size_t(std::count(played.begin(), played.end(), name)); }
};

} // namespace gx::test
