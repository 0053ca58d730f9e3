#pragma once

// A stretch of a level where something may be placed or released at random
// later: decorations, breakable decorations, ground and flying hazards,
// jellyfish, sharks, bottom fish (and zombies dropped at a random x). The
// level keeps the records in lists by purpose and picks among them.

#include "engine/math/Vec2.h"
#include "engine/scene/Node.h"
#include "game/core/shell/Allocators.h"

#include <memory>

class RandomAreaInfo : public QMBase<gx::Node> {
public:
    // What the areas are for (the level's debug marks label them "Deco",
    // "DeBr", "Hazard", "FlyHazard", "JellyFishHazard", "SharkHazard",
    // "BottomFish"); 0 is a zombie area.
    static constexpr int kZombieArea = 0;
    static constexpr int kDecoration = 2;
    static constexpr int kBreakableDecoration = 3;
    static constexpr int kGroundHazard = 5;
    static constexpr int kFlyingHazard = 6;
    static constexpr int kJellyFish = 8;
    static constexpr int kShark = 9;
    static constexpr int kBottomFish = 10;

    // The record at its position (also the node's); null when the node
    // cannot be made. The values are kept as given.
    static std::shared_ptr<RandomAreaInfo> create(int kind, const gx::Vec2& position, float width);

    gx::Vec2 _position;
    float _width = 0;
    int _kind = 0;
};
