#pragma once

// Scene 5, the homeland: an underground base with the player's five plants
// stacked one above the other (power plant on top, arsenal at the bottom).
// The background scrolls vertically from plant to plant; one plant at a time
// is the current plant.

#include "engine/actions/ActionTween.h"
#include "engine/scene/Scene.h"

#include <memory>
#include <string>
#include <vector>

class HomeLand : public gx::Scene, public gx::ActionTweenDelegate {
public:
    static constexpr int kPlantCount = 5;
    static constexpr float kFirstOffset = 1610;
    static constexpr float kPlantSpacing = 596;

    static HomeLand* create();
    ~HomeLand() override;
    bool init() override;
    void updateTweenAction(float value, const std::string& key) override;

    // The background height that shows plant i: 1610 + 596 i.
    static float offsetForPlant(int plant);
    const std::vector<float>& getPageOffsets() const { return _pageOffsets; }
    int getCurrentPlant() const { return _currentPlant; }
    // Scrolls to a plant (clamped to 0..4) and makes it the current plant.
    void tweenBgToOffset(int plant, bool unused);
    // The fractional plant index for a background height, within 0..4.
    float pageIndexForOffset(float y) const;

    gx::Node* getBackgroundNode() const { return _backgroundNode.get(); }
    // The holder of plant i inside the plant container, or null outside 0..4.
    gx::Node* plantHolder(int plant) const;

private:
    float _firstPlantHeight = -440;
    int _currentPlant = 0;
    std::vector<float> _pageOffsets;
    std::shared_ptr<gx::Node> _rootNode, _backgroundNode, _stripNode, _plantContainer, _uiLayer;
    std::vector<std::shared_ptr<gx::Node>> _plantHolders;
};
