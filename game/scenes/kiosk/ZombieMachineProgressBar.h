#pragma once

// The ingredient bar under a squeezing machine: one boxed segment per
// ingredient kind the machine needs, with an icon per needed zombie, in
// colour for the zombies already held and grey for the missing ones.

#include "engine/scene/Sprite.h"
#include "game/core/shell/Allocators.h"

#include <memory>
#include <string>

class ZombieMachineProgressBar : public QMBase<gx::Sprite> {
public:
    static std::shared_ptr<ZombieMachineProgressBar> create(int kind1, int kind2, int kind3, int needed1, int needed2,
                                                            int needed3);
    void initWithZombies(int kind1, int kind2, int kind3, int needed1, int needed2, int needed3);

    void setHeld(int index, int count);
    void setNeeded(int index, int count);
    void rebuild();

    int getSegmentCount() const;
    gx::Node* getSegment(int index) const { return index >= 0 && index < 3 ? _segments[index].get() : nullptr; }
    float getSegmentHeight(int index) const { return index >= 0 && index < 3 ? _heights[index] : 0; }
    // How many colour (held) and grey icons a segment shows.
    // test-only: read by tests to count the bar's icons
    int countIcons(int index, bool held) const;
    // The bar's top above its base, in the parent's units.
    float getTopHeight() const;

protected:
    ZombieMachineProgressBar() = default;

private:
    std::shared_ptr<gx::Sprite> createSegment(int index, int segmentCount);

    int _kinds[3] = {};
    int _held[3] = {};
    int _needed[3] = {};
    float _heights[3] = {};
    std::string _icons[3], _greyIcons[3];
    std::shared_ptr<gx::Sprite> _segments[3];
};
