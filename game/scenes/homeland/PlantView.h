#pragma once

// The frame shared by the five plant views of the homeland. A plant view is a
// controller, not a node: it builds its plant's picture into a plain root node
// that the homeland scene places in its strip, and keeps pointers into it to
// show the output waiting to be gathered (pulsing labels over a glow), the
// zombies at work and the gathering flight of the output into the counters.
// Production itself lives in GameData, which calls the views only to draw;
// a view that is not built draws nothing and the amounts wait in GameData.
//
// Each plant has one view for the whole program (its own singleton, its own
// worker map), reached by plant type through PlantView::forType: 0 power
// plant, 1 smelting works, 2 laboratory, 3 water plant, 4 arsenal. A plant
// class gives its picture (buildPicture), how a new level changes it
// (updatePlantLayout) and the figures of its row in the table below.

#include "engine/math/Vec2.h"
#include "game/data/save/GameData.h"
#include "game/scenes/homeland/PlantWorker.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace gx {
class Node;
}
class CurrencyIndicator;
class Plantflicker;
class ScalableBgSprite;
class TextContainer;

class PlantView : public GameData::PlantPicture {
public:
    static constexpr int kPlantCount = 5;
    static constexpr int kOutputTag = 19001;
    static constexpr int kOutputZ = 1000;
    static constexpr int kFlickerZ = 1000;
    static constexpr int kTitleZ = 100;
    // Space between the title's ribbon and the level after it.
    static constexpr float kTitleGap = 8;
    // The level's plate: its margin round the letters, corner and opacity.
    static constexpr float kLevelPlatePadX = 10;
    static constexpr float kLevelPlatePadY = 4;
    static constexpr float kLevelPlateCorner = 10;
    static constexpr float kLevelPlateOpacity = 0.75f;
    static constexpr int kWorkerZ = 99999;

    // What one plant's view differs in.
    struct Traits {
        int type = 0;
        const char* titleFrame = "";
        gx::Vec2 titlePosition;
        gx::Vec2 labelPosition;
        // Flying output first stops its own actions (its pulse).
        bool flyingStopsFirst = false;
        // The restart flag of the next cycle after gathering and on release
        // (1 holds the arsenal until its workers are confirmed again).
        int restartFlag = 0;
    };

    // The view of a plant type (0..4), or null outside that range. Each
    // plant class's getInstance belongs in its switch, so that the view
    // exists before its first use; a view that registered itself (see
    // registerView) is found as well.
    static PlantView* forType(int type);
    // Registers a view under its type; every view does so when it is made.
    static void registerView(PlantView* view);
    // Makes production in the game data draw on the views (forType).
    static void registerWithGameData();

    virtual ~PlantView();
    PlantView(const PlantView&) = delete;
    PlantView& operator=(const PlantView&) = delete;

    int getPlantType() const { return _traits.type; }
    const Traits& getTraits() const { return _traits; }

    // Builds the root and everything in it for the level and returns the
    // root, which the caller adds to its own tree; the view keeps a reference.
    gx::Node* createPlantView(int level);
    // Brings the picture to a new level.
    virtual void updatePlantLayout(int level) = 0;
    void setCurrencyIndicator(const std::shared_ptr<CurrencyIndicator>& indicator);
    // Where gathered output flies on its way to its counter when the room is
    // shown through a window that would cut the flight off; null (the
    // default): in the room's own picture.
    void setFlightLayer(const std::shared_ptr<gx::Node>& layer) { _flightLayer = layer; }
    // Resource plants: pulsing labels for the waiting result slots from
    // `first` on. The arsenal reads its argument as a count of items.
    void showProducedResources(int first) override;
    // Makes the worker nodes match the zombies working here: kept nodes
    // move to their new places, new ones are made, the others go.
    void updateWorkerZombies(const GameData::ZombieList& zombies) override;
    // Flies every waiting item to its counter, then restarts the plant's
    // cycle after 2 s and ends the gathering 1 s later. The argument is not
    // used.
    void cGatherOver(int unused) override;
    // Drops the picture when the scene goes away, and finishes a gathering
    // whose delayed calls that cut off.
    void releasePlantView();

    gx::Node* getRoot() const { return _root.get(); }
    const std::vector<std::shared_ptr<gx::Node>>& getProducedItems() const { return _producedItems; }
    Plantflicker* getFlicker() const { return _flicker.get(); }
    TextContainer* getLevelLabel() const { return _levelLabel.get(); }
    // The plant's name on its ribbon, left of the level.
    gx::Node* getTitle() const { return _title.get(); }
    // How far the room's header (ribbon, level and the scene's info button)
    // stands from its usual place, so that it shows whole on a window the
    // room does not fit; rebuilds of the picture keep it.
    void setHeaderShift(const gx::Vec2& shift);
    const gx::Vec2& getHeaderShift() const { return _headerShift; }
    ScalableBgSprite* getLevelPlate() const { return _levelPlate.get(); }
    CurrencyIndicator* getCurrencyIndicator() const { return _indicator.get(); }
    const std::map<int, std::shared_ptr<PlantZombie>>& getWorkers() const { return _workers.workers(); }
    // "Lv." followed by the level.
    static std::string levelText(int level);
    // The x of item j of n waiting items laid out `spacing` apart around 0.
    static float rowX(int j, int n, float spacing);

protected:
    explicit PlantView(const Traits& traits);

    // Step 2 of the build: the plant's own picture, into the root.
    virtual void buildPicture(int level) = 0;
    // Step 4: the output already waiting. Resource plants show their slots.
    virtual void showWaitingOutput();
    // Step 2 of the release: lets go of the picture.
    virtual void dropPicture();
    // Step 3 of the release: the plant's own node lists.
    virtual void dropPlantNodes() {}
    // The amount a flying item rolls into its counter (resource plants: the
    // factory's output per cycle; nothing for the arsenal).
    virtual int gatheredAmount(gx::Node* item) const;
    // Where gathered output flies, in world space, and the counter roll.
    virtual gx::Vec2 counterWorldPosition() const;
    virtual void rollCounter(int amount, float delay);
    // The call 2 s after a gathering.
    virtual void restartAfterGathering();

    // Steps 3 to 7 of the build (a new flicker, the waiting output, the
    // workers, the title and the level label); the power plant's rebuild
    // runs them again.
    void finishFrame(int level);
    // The level label's text, with its plate fitted to it.
    void showLevel(int level);
    // Lays the waiting items out in a centred row `spacing` apart.
    void layoutProducedItems(float spacing);
    void restartProduction();

    Traits _traits;
    std::shared_ptr<gx::Node> _root;
    std::vector<std::shared_ptr<gx::Node>> _producedItems;
    std::shared_ptr<Plantflicker> _flicker;
    std::shared_ptr<TextContainer> _levelLabel;
    std::shared_ptr<gx::Node> _title;
    gx::Vec2 _headerShift;
    // A dark plate under the level label: the rooms' walls are as light a
    // grey as the label's letters.
    std::shared_ptr<ScalableBgSprite> _levelPlate;
    std::shared_ptr<CurrencyIndicator> _indicator;
    std::weak_ptr<gx::Node> _flightLayer;
    PlantWorkerRow _workers;
};
