#pragma once

// The smelting works' view (plant type 1): up to three pots over a conveyor
// belt, growing to their second and third looks with the level, sparks at
// their mouths and drops of molten metal that fall from each pot onto the
// belt and ride it out to the right. Also the machinery table walk shared
// with the water plant: parts found again by their names, so a new level
// only adds what is missing and hides what it replaces.

#include "engine/math/Vec2.h"
#include "game/scenes/homeland/PlantView.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gx {
class Node;
class Sprite;
} // namespace gx

// One row of a plant's machinery table.
struct MachineryPart {
    enum Kind { Sprite, Particles, MixingFluid };
    std::string name;
    // The frame, or the particle list for Particles.
    std::string image;
    gx::Vec2 position;
    int z = 0;
    int fromLevel = 1;
    // 0: never hidden.
    int hiddenFromLevel = 0;
    Kind kind = Sprite;
    float scaleX = 1;
    float scaleY = 1;
    // A negative x keeps the centre.
    gx::Vec2 anchor{-1, -1};
    float rotation = 0;
    // 255: fully opaque.
    int opacity = 255;
};

// Walks a machinery table for a level under `root`: a part whose level is
// reached and that no child carries by name is made, named and set up; a
// part whose hiding level is reached is hidden. Parts are never removed nor
// shown again. `made` hears of every part made.
void buildMachineryParts(gx::Node* root, const std::vector<MachineryPart>& table, int level,
                         const std::function<void(const MachineryPart&, gx::Node*)>& made = {});

class Homeland_SmelterPlant : public PlantView {
public:
    static constexpr int kPotCount = 3;
    // The drops' z order in the room, and theirs while they go down through
    // a pot (behind its front, whose z order is 0).
    static constexpr int kDropZ = 100;
    static constexpr int kDropInsidePotZ = -1;
    static constexpr int kDropsPerPot = 20;
    // Tag and z of the sparks at a pot's mouth.
    static constexpr int kSparksTag = 1;
    static constexpr int kSparksZ = 8;

    static Homeland_SmelterPlant* getInstance();

    // Brings the machinery in the root up to the level (below 1 only the
    // level label changes) and fills the drop pools of pots that appear.
    void updatePlantLayout(int level) override;

    // The next drop of pot 1, 2 or 3; the homeland calls the three every
    // half second. Nothing while the pot's next drop is still on its way or
    // before the pot stands.
    void actupdete();
    void actupdete2();
    void actupdete3();

    static const std::vector<MachineryPart>& machineryTable();
    // The drop sprites of a pot (0..2), the next to start first.
    const std::vector<std::shared_ptr<gx::Sprite>>& getMagmaPool(int pot) const;
    // Where a drop of a pot (0..2) passes: the mouth, five spawn points, the
    // belt's end, the belt below the pot.
    // test-only: read by tests to check the smelter's belt
    static const std::array<gx::Vec2, 8>& dropPath(int pot);
    // Seconds of a drop's ride along the belt.
    // test-only: read by tests to check the smelter's belt
    static float beltSeconds(int pot);

protected:
    Homeland_SmelterPlant();
    void buildPicture(int level) override;
    void dropPlantNodes() override;

private:
    void createMagmaPools(int level);
    void startDrop(int pot);
    void emptyPools();

    std::array<std::vector<std::shared_ptr<gx::Sprite>>, kPotCount> _magmaPools;
    std::array<bool, kPotCount> _poolFilled{};
};
