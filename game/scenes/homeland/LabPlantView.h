#pragma once

// The laboratory's view (plant type 2): three flask stations that fill in as
// the plant level rises, with bobbing liquid and rising bubbles, a test tube
// from level 4 and a pipe network from level 7. The picture only grows: a new
// level adds sprites and hides the lids and pipe it replaces, found again by
// their names.

#include "engine/math/Vec2.h"
#include "game/scenes/homeland/PlantView.h"

#include <string>
#include <vector>

class Homeland_LaboratoryPlant : public PlantView {
public:
    // Stages of a station's parts.
    enum Stage { Always = 0, Base = 1, Tier2 = 2, Tier3 = 3 };
    // One sprite of a station, as station 1 has it, with the z order of
    // each station.
    struct StationPart {
        const char* name;
        const char* frame;
        int stage;
        gx::Vec2 position;
        int z[3];
        gx::Vec2 anchor = gx::Vec2(0.5f, 0.5f);
    };
    // One of the other sprites (back panel, test tube, pipes).
    struct Fixture {
        const char* name;
        const char* frame;
        int fromLevel;
        gx::Vec2 position;
        int z;
        float scaleX = 1;
        gx::Vec2 anchor = gx::Vec2(0.5f, 0.5f);
        float rotation = 0;
    };

    // How far right of station 1's parts stations 2 and 3 stand.
    static constexpr float kStationStep = 270;

    static Homeland_LaboratoryPlant* getInstance();

    // Brings the picture in the root up to the level (levels above 9 look
    // like 9; below 1 only the level label changes).
    void updatePlantLayout(int level) override;

    // Whether a stage of a station (1..3) shows at a level.
    static bool stageShown(int stage, int station, int level);
    // The parts of a station in their making order.
    static std::vector<StationPart> stationOrder(int station);
    // test-only: read by tests to check the plant's sprites
    static const std::vector<Fixture>& otherSprites();
    // A station part's name for a station: "" for 1, "_0" for 2, "_1" for 3.
    static std::string stationName(const char* name, int station);

protected:
    void buildPicture(int level) override;

private:
    Homeland_LaboratoryPlant();
    gx::Node* bringIntoBeing(const std::string& name, const std::string& frame, const gx::Vec2& position, int z);
    void hide(const std::string& name);
    void startBubbling(gx::Node* liquid, int z);
};
