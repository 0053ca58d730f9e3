#pragma once

// The body sets of the plant workers: for each zombie kind that can work in
// a plant, the sprites of its head, body, limbs and decorations, each with
// its parent, z order, position, anchor point and starting rotation fitted to
// that kind's art. PlantZombie::buildBody builds them; the sprites that fill
// a slot are the ones the worker animates, decorations ride on their parents.

#include "engine/math/Vec2.h"

#include <string>
#include <vector>

// The zombies' body pictures are drawn at this many times the size of a
// worker's points (the worker draws them scaled down by it).
constexpr float kBodyPictureScale = 2.0f;
// The whole figure is drawn at this share of the body layout's points: ten
// workers stand along a belt about 680 points long, each clear of its
// neighbours, and at full size a zombie holding its arms forward takes up
// nearly twice its place.
constexpr float kWorkerFigureScale = 0.8f;

struct WorkerBodyRow {
    std::string image;
    // The index of an earlier row of the same set, or -1 for the worker.
    int parent = -1;
    int z = 0;
    // Points in the parent's space; a child of a sprite counts from the
    // parent sprite's bottom-left corner.
    gx::Vec2 position;
    gx::Vec2 anchor{0.5f, 0.5f};
    float rotation = 0;
    // The PlantZombiePart slot that keeps the sprite, or -1 for a decoration.
    int slot = -1;
    // The kind's torso: the body slot's own picture, or the one its wings or
    // jetpack carry. The standing figure is stacked on it.
    bool torso = false;
};

struct WorkerBodySet {
    int zombieKind = 0;
    std::string name;
    std::vector<WorkerBodyRow> rows;
};

// How the standing figure's parts meet, as shares of the pictures they join:
// the torso's lower edge hides the tops of the legs, the chin sits over the
// collar, the shoulders hang from the torso's upper part.
constexpr float kHipTuck = 0.12f;     // of the torso's height, below the hips
constexpr float kNeckOverlap = 0.12f; // of the head's height, over the torso
constexpr float kShoulderDrop = 0.2f; // of the torso's height, under its top

// Every set, in ZombieIds order.
const std::vector<WorkerBodySet>& workerBodySets();
// The set of a zombie kind, or null for a kind without one (bosses,
// plutonium zombies, anything else).
const WorkerBodySet* findWorkerBodySet(int zombieKind);
