// The beach level itself: its creation and element pools, the forest
// borders at its ends, the pools of its spawn pits and its action area that
// clears a zombie's restricted-area flag.

#include "game/themes/Catch_beach.h"

#include "engine/scene/Sprite.h"
#include "game/hud/FrontGraphicsHolder.h"
#include "game/levels/LevelItemBush.h"
#include "game/objects/LevelActionArea.h"
#include "game/themes/ThemeParts.h"
#include "game/zombies/Zombie.h"

namespace {

// Null for any other pit id, in which case the caller adds no picture.
const char* pitPicture(int pitId) {
    switch (pitId) {
    case 5700:
        return "beach_game_swamp_1.png";
    case 5701:
        return "beach_game_swamp_2.png";
    case 5702:
        return "beach_game_swamp_3.png";
    case 5703:
        return "beach_game_swamp_4.png";
    default:
        return nullptr;
    }
}

// Both ends are included, so 2 to 9 gives eight ids. Old content is dropped first, and a from
// above to leaves the pool empty.
void fill(std::vector<int>& pool, int from, int to) {
    pool.clear();
    for (int id = from; id <= to; ++id) pool.push_back(id);
}

} // namespace

std::shared_ptr<Catch_beach> Catch_beach::create(b2World* world, const std::shared_ptr<MiddleGraphicsHolder>& holder) {
    return createLevel<Catch_beach>(world, holder);
}

Catch_beach::~Catch_beach() {
    // Swaying islands, palms and the sailing ship keep their nodes in the
    // action manager until cleaned up; a level dropped without being removed
    // from a parent must not leave them behind.
    gx::Node::cleanup();
    _castawayShip.reset();
    _debugBackgroundNode.reset();
}

bool Catch_beach::init() {
    if (!CatchLevel::init()) return false;
    // These ranges must stay within the ids of the element catalogue, because an unknown id places
    // just an empty marker.
    fill(_sizeOnePool, 2, 9);
    fill(_sizeTwoPool, 12, 19);
    fill(_sizeThreePool, 22, 26);
    fill(_sizeFourPool, 29, 32);
    // The boss pools are subsets: size three leaves out the houses 24 and 25, and size four keeps
    // the boat 29 alone.
    _sizeThreeBossPool = {22, 23, 26};
    _sizeFourBossPool = {29};
    return true;
}

void Catch_beach::customActionAreaHit(const std::shared_ptr<LevelActionArea>& area,
                                      const std::shared_ptr<Actor>& actor) {
    CatchLevel::customActionAreaHit(area, actor);
    if (!area || area->id != kClearZombieFlagArea) return;
    // The cast gives null for a missing actor and for one that is not a zombie, so either leaves
    // everything unchanged.
    if (auto* zombie = dynamic_cast<Zombie*>(actor.get())) zombie->_area7666Flag = false;
}

void Catch_beach::setDebugBackgroundOffset() {
    CatchLevel::setDebugBackgroundOffset();
}

void Catch_beach::levelTick(float dt) {
    CatchLevel::levelTick(dt);
}

void Catch_beach::addLevelBorders(const gx::Vec2& groundPoint, bool leftSide) {
    // The copy keeps the corner fixed even if the base call changes the object groundPoint refers
    // to.
    const gx::Vec2 point = groundPoint;
    CatchLevel::addLevelBorders(point, leftSide);
    // The anchor is the picture's lower left corner, so the right border's flipped picture extends
    // left from its point, back towards the level.
    const gx::Vec2 forestAt(leftSide ? point.x - 2 : point.x + 2, point.y - 40);
    auto forest = theme::frameSprite("beach_border_forest.png", forestAt, gx::Vec2(0, 0));
    if (forest && !leftSide) forest->setScaleX(-1);
    theme::addTo(_levelObjectsNode, forest);

    // Turns the bush distances inwards. With the left corner at x -2500 the forest starts at -2502
    // and the bushes stand at -2472 and -2392; on the right the same distances are subtracted.
    const float s = leftSide ? 1.0f : -1.0f;
    auto holder = FrontGraphicsHolder::getInstance();
    for (const auto& [frame, side] :
         {std::make_pair("beach_border_bush_1.png", 30.0f), std::make_pair("beach_border_bush_2.png", 110.0f)}) {
        const gx::Vec2 at(forestAt.x + side * s, forestAt.y + 30);
        auto bush = theme::frameSprite(frame, at, gx::Vec2(0.5f, 0));
        if (!bush) continue;
        if (holder) holder->addLevelForegroundChild(bush, 1);
        auto item = LevelItemBush::create(bush, nullptr);
        // The area is centred on the bush in x and reaches 30 above and below its foot, which
        // itself lies 10 below the ground point.
        if (item) addActionAreaBush(gx::Rect(at.x - 40, at.y - 30, 80, 60), item);
        if (!leftSide) bush->setScaleX(-1);
    }
}

std::vector<std::shared_ptr<SpawnPoint>> Catch_beach::addZombieSpawnPit(const gx::Vec2& position, int pitId,
                                                                        int flags) {
    auto points = CatchLevel::addZombieSpawnPit(position, pitId, flags);
    // The picture is decoration: the spawn points come from the base class and are returned
    // unchanged, whether or not the id has a picture.
    if (const char* picture = pitPicture(pitId))
        theme::addTo(_levelObjectsNode, theme::frameSprite(picture, position, gx::Vec2(0, 0.75f)));
    return points;
}
