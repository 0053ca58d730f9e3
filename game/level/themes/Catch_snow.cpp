// The snow level itself: its creation and starting values, the forest
// borders at its ends and the breakable skis and sticks of its decoration
// areas.

#include "game/level/themes/Catch_snow.h"

#include "engine/scene/Sprite.h"
#include "game/core/shell/GameUtils.h"
#include "game/world/stage/Box2dParticle.h"
#include "game/level/themes/ThemeParts.h"

#include <cmath>

std::shared_ptr<Catch_snow> Catch_snow::create(b2World* world, const std::shared_ptr<MiddleGraphicsHolder>& holder) {
    return createLevel<Catch_snow>(world, holder);
}

Catch_snow::~Catch_snow() {
    _snowflakes.clear();
    _backgroundItems.clear();
}

bool Catch_snow::init() {
    if (!CatchLevel::init()) return false;
    _windCountdown = 60 + std::floor(randomUnit() * 340);
    _breakableDecorationChance = 0.5f;
    _groundLift = kGroundLift;
    if (randomUnit() < 0.5f) _cloudDriftRight = true;
    return true;
}

const theme::BorderLook& Catch_snow::borderLook() const {
    static const theme::BorderLook kLook = [] {
        theme::BorderLook look;
        look.forestFrame = "snow_border_forest.png";
        look.forestFrontFrame = "snow_border_forest_front.png";
        // The forest reaches this far outside the bound; its picture is
        // drawn 14 % larger than its sheet frame.
        look.outside = 90;
        look.below = 42;
        look.forestScale = 1.0f / 0.86f;
        look.bushes = {{"snow_border_bush_2.png", 110}, {"snow_border_bush_1.png", 250}};
        look.bushRaise = 14;
        look.bushesOnGround = true;
        look.bushSink = 4;
        look.forestOnGround = true;
        look.areaWidth = 100;
        look.areaHeight = 100;
        look.areaBottom = 0;
        return look;
    }();
    return kLook;
}

void Catch_snow::addRandomGameElements() {
    CatchLevel::addRandomGameElements();
    standBorderBushesOnGround();
    standBorderForestsOnGround();
    for (const auto& area : _breakableDecorationAreas) {
        if (!area) continue;
        const int type = randomUnit() < 0.5f ? 11 : 12;
        const bool mirrored = randomUnit() < 0.5f;
        const gx::Vec2 at(area->_position.x + area->_width * randomUnit(), area->_position.y);
        theme::addTo(_levelObjectsNode, theme::createSceneryItem(*this, at, type, mirrored, 0));
    }
}
