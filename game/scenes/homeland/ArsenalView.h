#pragma once

// The arsenal's view (plant type 4): a machine of named sprites that gains
// parts as the plant level rises, and two mechanical arms that swing through
// five key poses over and over, each firing a spray once per swing. Its
// finished batch shows as product icons, which fly to the cash counter when
// gathered.

#include "engine/math/Vec2.h"
#include "game/scenes/homeland/PlantView.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace gx {
class Node;
class ParticleSystem;
} // namespace gx

// A plain singleton like the other views: it lives for the whole program, so
// it has no use for reference counting.
class Homeland_WeaponsPlant : public PlantView {
public:
    // One pose of an animated arm part, in the root's space.
    struct ArmKeyframe {
        int partKey;
        int frame;
        float x, y, rotation;
    };
    // One sprite of the machine or an arm.
    struct Part {
        const char* name;
        const char* parent; // null: the root
        const char* frame;
        int z;
        int fromLevel;
        gx::Vec2 position;
        bool flipped;
        float scaleX = 1, scaleY = 1;
        gx::Vec2 anchor = gx::Vec2(0.5f, 0.5f);
        float rotation = 0;
        int spray = 0; // 1 or 2: the arm's spray is made with this part
    };

    static Homeland_WeaponsPlant* getInstance();
    ~Homeland_WeaponsPlant() override;

    // Adds every part the level shows that the picture lacks, then starts
    // the arms; nothing is ever removed.
    void updatePlantLayout(int level) override;
    // The count of items of the finished batch, shown as product icons.
    void showProducedResources(int count) override;
    // Starts an arm's animation once (arm 1 or 2).
    void animateArm(int arm);
    static void showSpray(gx::ParticleSystem* spray);
    static void hideSpray(gx::ParticleSystem* spray);

    // test-only: read by tests to check the arm's animation
    bool isArmStarted(int arm) const { return _armStarted[arm == 2 ? 1 : 0]; }
    gx::ParticleSystem* getSpray(int arm) const;
    // One cycle of an arm: 0.5 x arm + 5 x 0.8 + 2 seconds.
    // test-only: read by tests to check the arm's animation
    static float armCycleSeconds(int arm) { return 0.5f * static_cast<float>(arm) + 5 * 0.8f + 2; }

protected:
    void buildPicture(int level) override;
    void showWaitingOutput() override;
    void dropPicture() override;
    void dropPlantNodes() override;
    int gatheredAmount(gx::Node*) const override { return 0; }
    void restartAfterGathering() override;

private:
    Homeland_WeaponsPlant();
    void initArmPartKeys();
    void makePart(const Part& part);

    bool _armStarted[2] = {false, false};
    // The sprays are owned here: an emitter that removes itself must not
    // leave the arm animation a dangling pointer.
    std::shared_ptr<gx::ParticleSystem> _sprays[2];
    std::map<std::string, int> _armPartKeys[2];
};
