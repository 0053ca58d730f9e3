// The snow level itself: its creation and starting values, the forest
// borders at its ends, the pools of its spawn pits, the breakable skis and
// sticks of its decoration areas and its action area that clears a zombie's
// restricted-area flag.

#include "game/themes/Catch_snow.h"

#include "engine/scene/Sprite.h"
#include "game/app/GameUtils.h"
#include "game/hud/Box2dParticle.h"
#include "game/hud/FrontGraphicsHolder.h"
#include "game/levels/LevelInfo.h"
#include "game/levels/LevelItemBush.h"
#include "game/objects/LevelActionArea.h"
#include "game/themes/LevelBgItem.h"
#include "game/themes/ThemeParts.h"
#include "game/zombies/Zombie.h"

#include <cmath>

namespace {

// Null for ids outside 5700 to 5703, which then get no picture.
const char* pitPicture(int pitId) {
    switch (pitId) {
    case 5700:
        return "snow_game_swamp_1.png";
    case 5701:
        return "snow_game_swamp_2.png";
    case 5702:
        return "snow_game_swamp_3.png";
    case 5703:
        return "snow_game_swamp_4.png";
    default:
        return nullptr;
    }
}

// The forest reaches this far outside the bound; the picture is drawn 14 %
// larger than its sheet frame.
constexpr float kForestOutside = 90.0f;
// About 1.163: the sheet frame has 86 % of the drawn size.
constexpr float kForestScale = 1.0f / 0.86f;

} // namespace

std::shared_ptr<Catch_snow> Catch_snow::create(b2World* world, const std::shared_ptr<MiddleGraphicsHolder>& holder) {
    return createLevel<Catch_snow>(world, holder);
}

Catch_snow::~Catch_snow() {
    // Both lists release their items before any other member or the base class is destroyed.
    _snowflakes.clear();
    _backgroundItems.clear();
}

bool Catch_snow::init() {
    if (!CatchLevel::init()) return false;
    // A whole number from 60 upwards; a random value of 0.5 gives 60 + 170 = 230.
    _windCountdown = 60 + std::floor(randomUnit() * 340);
    _breakableDecorationChance = 0.5f;
    _groundLift = kGroundLift;
    // In the other half of the cases the flag keeps its initial value.
    if (randomUnit() < 0.5f) _cloudDriftRight = true;
    return true;
}

void Catch_snow::customActionAreaHit(const std::shared_ptr<LevelActionArea>& area,
                                     const std::shared_ptr<Actor>& actor) {
    CatchLevel::customActionAreaHit(area, actor);
    if (!area || area->id != kClearZombieFlagArea) return;
    // A null actor or one that is not a zombie casts to null and is ignored.
    if (auto* zombie = dynamic_cast<Zombie*>(actor.get())) zombie->_area7666Flag = false;
}

void Catch_snow::setDebugBackgroundOffset() {
    CatchLevel::setDebugBackgroundOffset();
}

void Catch_snow::addLevelBorders(const gx::Vec2& groundPoint, bool leftSide) {
    const gx::Vec2 point = groundPoint;
    CatchLevel::addLevelBorders(point, leftSide);
    // With the left bound at x -2500 the forest starts at -2590, and the bushes, 110 and 250
    // further in, stand at -2480 and -2340. So they are 20 and 160 inside the bound, and the right
    // side mirrors this.
    const gx::Vec2 forestAt(leftSide ? point.x - kForestOutside : point.x + kForestOutside, point.y - 42);
    auto forest = theme::frameSprite("snow_border_forest.png", forestAt, gx::Vec2(0, 0), kForestScale);
    // Setting the x scale replaces the one given at creation, so the enlargement has to be
    // repeated along with the sign; a plain -1 would make the right forest narrower than the left.
    if (forest && !leftSide) forest->setScaleX(-kForestScale);
    theme::addTo(_levelObjectsNode, forest);

    const float s = leftSide ? 1.0f : -1.0f;
    auto holder = FrontGraphicsHolder::getInstance();
    for (const auto& [frame, side] :
         {std::make_pair("snow_border_bush_2.png", 110.0f), std::make_pair("snow_border_bush_1.png", 250.0f)}) {
        const gx::Vec2 at(forestAt.x + side * s, forestAt.y + 14);
        auto bush = theme::frameSprite(frame, at, gx::Vec2(0.5f, 0));
        if (!bush) continue;
        if (holder) holder->addLevelForegroundChild(bush, 1);
        auto item = LevelItemBush::create(bush, nullptr);
        // The area starts at ground height, not at the bush's foot, which lies 28 lower (-42 +
        // 14).
        if (item) addActionAreaBush(gx::Rect(at.x - 50, point.y, 100, 100), item);
        if (!leftSide) bush->setScaleX(-1);
    }
    auto front = theme::frameSprite("snow_border_forest_front.png", forestAt, gx::Vec2(0, 0));
    if (front && !leftSide) front->setScaleX(-1);
    if (front && holder) holder->addLevelForegroundChild(front, 1);
}

std::vector<std::shared_ptr<SpawnPoint>> Catch_snow::addZombieSpawnPit(const gx::Vec2& position, int pitId, int flags) {
    // The non-const copy selects the reference overload below; passing position itself would call
    // this method again without end. The raise stays in the copy, so callers of the hook keep
    // their value.
    gx::Vec2 raised = position;
    return addZombieSpawnPit(raised, pitId, flags);
}

std::vector<std::shared_ptr<SpawnPoint>> Catch_snow::addZombieSpawnPit(gx::Vec2& position, int pitId, int flags) {
    // The spawn points are made at the original height, so this must come before the raise. For a
    // pit at y 100 the base class gets 100, while the picture, and the caller's variable, get 105.
    auto points = CatchLevel::addZombieSpawnPit(gx::Vec2(position), pitId, flags);
    position.y += 5;
    if (const char* picture = pitPicture(pitId))
        theme::addTo(_levelObjectsNode, theme::frameSprite(picture, position, gx::Vec2(0, 0.75f)));
    return points;
}

// Puts one breakable item in each decoration area after the base class has added its own elements.
// The areas must be registered before this runs, or they stay bare.
void Catch_snow::addRandomGameElements() {
    CatchLevel::addRandomGameElements();
    for (const auto& area : _breakableDecorationAreas) {
        if (!area) continue;
        // The two types are equally likely, and mirroring is drawn separately.
        const int type = randomUnit() < 0.5f ? 11 : 12;
        const bool mirrored = randomUnit() < 0.5f;
        // The area's x is its left edge: at x 300 with width 200, a random value of 0.25 puts the
        // item at 350, level with the area's own y.
        const gx::Vec2 at(area->_position.x + area->_width * randomUnit(), area->_position.y);
        theme::addTo(_levelObjectsNode, theme::createSceneryItem(*this, at, type, mirrored, 0));
    }
}
