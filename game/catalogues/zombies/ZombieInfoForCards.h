#pragma once

// What a zombie's collection card shows: its pictures, the looked-up name,
// description, area and taste or skill texts, a star count, the area's tint
// and a four-letter code of the kind. A view makes one, reads it while it
// builds its sprites and labels, and drops it; it never joins the scene.

#include "engine/base/Types.h"
#include "engine/scene/Node.h"
#include "game/core/shell/Allocators.h"

#include <memory>
#include <string>

class ZombieInfoForCards : public QMBase<gx::Node> {
public:
    // A blank record (nothing looked up yet).
    static std::shared_ptr<ZombieInfoForCards> create();
    // A record filled for a ZombieIds value; numbers without a card of their
    // own get the first zombie's card (the id is kept as given).
    static std::shared_ptr<ZombieInfoForCards> createWithZombieId(int zombieId);

    bool init() override;
    virtual bool initWithZombieId(int zombieId);

    int _zombieId = 0;
    std::string _cardGraphics;
    std::string _titleGraphics;
    std::string _description;
    std::string _environment;
    std::string _tasteOrSkill;
    std::string _name;
    int _minStars = 0;
    int _stars = 0;
    gx::Color3B _tintColor;
    std::string _cardCode;
};
