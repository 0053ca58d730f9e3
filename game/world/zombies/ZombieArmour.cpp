// The armour a zombie wears: a breastplate over the torso, a back piece behind
// it and one or two broken stages that replace the breastplate as it wears
// down (the humanoid's armour hit switches them). Type 11 is invisible.

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "game/core/shell/QMUtils.h"
#include "game/world/zombies/Zombie.h"

#include <string>

void Zombie::buildArmour() {
    const int type = _armourType;
    if (type < 1 || type > 11) {
        // 0 is no armour; anything else came from a broken record or save.
        if (type != 0)
            gx::logAt(gx::LogLevel::Warning, "zombie: armour type %d is outside 1..11; the zombie wears none", type);
        return;
    }
    auto make = [](const std::string& frame) { return QMUtils::createSpriteFromFrame(frame); };
    if (type == 11) {
        _armourPiece3 = make("empty.png");
        _armourPiece1 = make("empty.png");
        _armourPiece4 = make("empty.png");
    } else {
        const std::string stem = "zombie_armor_" + std::to_string(type);
        _armourPiece3 = make(stem + "_front.png");
        _armourPiece1 = make(stem + "_front_broken1.png");
        if (type == 5 || type == 6) _armourPiece2 = make(stem + "_front_broken2.png");
        _armourPiece4 = make(stem + "_back.png");
    }
    for (const auto& piece : {_armourPiece3, _armourPiece1, _armourPiece2, _armourPiece4}) {
        if (!piece) continue;
        piece->setPosition(_bodyRecipe.armorOffset);
        piece->setScale(_bodyRecipe.armorScale);
    }
    _armoured = true;
}
