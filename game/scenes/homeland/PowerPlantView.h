#pragma once

// The power plant's view (plant type 0): a fixed background of track, voltage
// sign and sockets, up to three generator consoles that appear and grow with
// the plant level, an accumulator whose charge runs through its frames without
// pause, and pipes through which bright power pulses travel to the
// accumulator; more pipes and pulses join at levels 2 and 3. All of it is
// decoration: the output shows only as the frame's waiting labels.

#include "engine/math/Vec2.h"
#include "game/scenes/homeland/PlantView.h"

#include <memory>
#include <vector>

namespace gx {
class Node;
class Sprite;
} // namespace gx

class Homeland_PowerPlant : public PlantView {
public:
    static Homeland_PowerPlant* getInstance();

    // A level change rebuilds the whole picture inside the existing root:
    // its children (the scene's info button too) are removed, the workers
    // made anew.
    void refreshPlantView(int level);
    void updatePlantLayout(int level) override { refreshPlantView(level); }

    void addConsoles(int level);
    void addAccumulatorAndPipes(int level);
    // A console of tier 1 to 3.
    static std::shared_ptr<gx::Node> createConsole(int tier);
    // The tier of the console in slot 0..2 at a level, 0 for none.
    static int consoleTier(int level, int slot);
    void startPowerPulses(int level);
    void runPowerPulse1();
    void runPowerPulse2();
    void runPowerPulse3();

    gx::Node* getConsolesLayer() const { return _consolesLayer.get(); }
    gx::Node* getPipesLayer() const { return _pipesLayer.get(); }
    const std::vector<std::shared_ptr<gx::Sprite>>& getPowerPulses() const { return _powerPulses; }

protected:
    void buildPicture(int level) override;
    void dropPicture() override;
    void dropPlantNodes() override;
    int gatheredAmount(gx::Node* item) const override;

private:
    Homeland_PowerPlant();
    void runPulse(int index);

    std::shared_ptr<gx::Node> _consolesLayer;
    std::shared_ptr<gx::Node> _pipesLayer;
    std::vector<std::shared_ptr<gx::Sprite>> _powerPulses;
};
