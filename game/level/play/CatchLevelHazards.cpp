// The level's animals: a limited number placed in a random choice of the
// theme's hazard areas, and up to two birds that fly across once the ship has
// dropped the player.

#include "game/level/play/CatchLevel.h"

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "game/core/shell/GameUtils.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/world/stage/FrontGraphicsHolder.h"
#include "game/catalogues/levels/LevelInfo.h"
#include "game/world/objects/LevelActionArea.h"
#include "game/world/objects/LevelHazard.h"

#include <algorithm>

namespace {

// Theme layouts first fill the area lists, then addLevelHazards shuffles one list, tries its
// leading entries and turns them into animals. The add methods for single animals build the object
// and hand it to registerHazard, which lists and displays it. Two counters, _hazardCount and
// _hazardLimit, carry over from that placing to the passing birds, whose scheduler re-arms itself
// until the limit or its own cap is reached. Areas, cliffs and the water level therefore have to
// be in place before addLevelHazards runs.
constexpr int kLagoon = 4;
constexpr int kSnow = 2;
// The wild-animals challenge (its counted animals are those available).
constexpr int kAnimalsChallenge = 2;
// Passing birds stay away while the level already holds more hazards.
constexpr size_t kMaxHazardsForPassingBird = 4;

// An area of the given kind, appended to the list it belongs to.
void addArea(const gx::Vec2& position, float width, int kind, std::vector<std::shared_ptr<RandomAreaInfo>>& list) {
    if (auto area = RandomAreaInfo::create(kind, position, width)) list.push_back(area);
}

// The level's cliff edges, which crawlers turn at and wolves jump.
std::vector<std::shared_ptr<LevelActionArea>> cliffsOf(const std::vector<std::shared_ptr<LevelActionArea>>& areas) {
    // The result is a snapshot: a cliff added to the level afterwards is not in the list an animal
    // already received.
    std::vector<std::shared_ptr<LevelActionArea>> cliffs;
    for (const auto& area : areas)
        if (area && area->type == LevelActionArea::kCliff) cliffs.push_back(area);
    return cliffs;
}

} // namespace

void CatchLevel::addHazardArea(const gx::Vec2& position, float width) {
    addArea(position, width, kGroundHazardArea, _hazardAreas);
}

void CatchLevel::addFlyHazardArea(const gx::Vec2& position, float width) {
    addArea(position, width, kFlyHazardArea, _hazardAreas);
}

void CatchLevel::addJellyFishArea(const gx::Vec2& position, float width) {
    addArea(position, width, kJellyFishArea, _hazardAreas);
}

void CatchLevel::addSharkArea(const gx::Vec2& position, float width) {
    addArea(position, width, kSharkArea, _hazardAreas);
}

void CatchLevel::addBottomFishArea(const gx::Vec2& position, float width) {
    // These areas go to a list of their own, so addLevelHazards neither draws from them nor counts
    // them.
    addArea(position, width, kBottomFishArea, _bottomFishAreas);
}

std::shared_ptr<LevelHazard> CatchLevel::registerHazard(const std::shared_ptr<LevelHazard>& hazard) {
    // A failed creation passes through as null and leaves both the list and the display untouched.
    // Counting is left to the callers, as _hazardCount is not changed here.
    if (!hazard) return nullptr;
    _levelHazards.push_back(hazard);
    FrontGraphicsHolder::getInstance()->addEffectChildWithZOrder(hazard, 100);
    return hazard;
}

std::shared_ptr<LevelHazard> CatchLevel::addGroundHazard(const gx::Vec2& position) {
    return registerHazard(LevelHazard::createGroundHazard(_world, position, getTheme(), cliffsOf(_actionAreas)));
}

std::shared_ptr<LevelHazard> CatchLevel::addLurkingFlyer(const gx::Rect& rect) {
    return registerHazard(LevelHazard::createPatrollingFlyer(_world, rect, getTheme()));
}

std::shared_ptr<LevelHazard> CatchLevel::addJellyFish(const gx::Vec2& position) {
    // The water level is read at this moment, so it must be set before the animal is created.
    return registerHazard(LevelHazard::createJellyFish(_world, position, _waterLevelY));
}

std::shared_ptr<LevelHazard> CatchLevel::addLevelHazard(const gx::Vec2& position) {
    return addJellyFish(position);
}

std::shared_ptr<LevelHazard> CatchLevel::addShark(const gx::Vec2& position) {
    return registerHazard(LevelHazard::createShark(_world, position, _waterLevelY));
}

std::shared_ptr<LevelHazard> CatchLevel::addWolf(const gx::Vec2& position, bool secondVariant) {
    if (secondVariant)
        return registerHazard(LevelHazard::createMountWolf(_world, position, getTheme(), cliffsOf(_actionAreas)));
    return registerHazard(LevelHazard::createWolf(_world, position, getTheme(), cliffsOf(_actionAreas), false));
}

std::shared_ptr<LevelHazard> CatchLevel::addWolfHazard(const gx::Vec2& position, int variant) {
    std::vector<std::shared_ptr<LevelActionArea>> cliffs;
    // Cliffs are picked by class here, not by the type field as in cliffsOf. A null entry fails
    // the cast and drops out without a check of its own.
    for (const auto& area : _actionAreas)
        if (std::dynamic_pointer_cast<ActionAreaCliff>(area)) cliffs.push_back(area);
    if (variant == 1) return registerHazard(LevelHazard::createMountWolf(_world, position, getTheme(), cliffs));
    return registerHazard(LevelHazard::createWolf(_world, position, getTheme(), cliffs, false));
}

std::shared_ptr<LevelHazard> CatchLevel::addSceneWolf(const gx::Vec2& position) {
    return registerHazard(LevelHazard::createWolf(_world, position, getTheme(), cliffsOf(_actionAreas), true));
}

std::shared_ptr<LevelHazard> CatchLevel::addSceneFlyer(const gx::Vec2& position) {
    return registerHazard(LevelHazard::createEnteringFlyer(_world, position, getTheme(), cliffsOf(_actionAreas), true));
}

void CatchLevel::addLevelHazards() {
    auto data = GameData::getInstance();
    // Kept in a member because the passing birds are later held to the same limit.
    _hazardLimit = data->wildAnimalCount();
    const int theme = getTheme();
    // The lagoon tries up to 20 areas whatever the limit, since its sharks and jellyfish have caps
    // of their own. The clamp keeps the index inside the list: with 6 areas, n is 6.
    int n = theme == kLagoon ? 20 : _hazardLimit;
    n = std::min(n, static_cast<int>(_hazardAreas.size()));

    const float sharkDraw = randomUnit();
    // One draw decides the number: 0.1 gives two sharks, 0.4 gives one and 0.7 none.
    const int sharksAllowed = sharkDraw < 0.15f ? 2 : sharkDraw < 0.6f ? 1 : 0;
    const int jellyFishAllowed = static_cast<int>(randomIntBetween(2, 4));
    int sharks = 0;
    int jellyFish = 0;

    if (n >= 1) {
        // Shuffling the member list itself makes its first n entries a random choice without
        // repeats.
        shuffleRandomly(_hazardAreas);
        for (int i = 0; i < n; ++i) {
            const auto area = _hazardAreas[static_cast<size_t>(i)];
            if (!area) continue;
            const gx::Vec2 origin = area->_position;
            if (theme == kSnow) {
                // A snow level has at most one wolf, for certain the first
                // time ever.
                if (randomUnit() < 0.3f || !data->hasDoneFlag(kFirstWolfFlag)) {
                    data->addDoneFlag(kFirstWolfFlag);
                    addWolf(origin, false);
                    ++_hazardCount;
                    break;
                }
                continue;
            }
            switch (area->_kind) {
            case kGroundHazardArea:
                addGroundHazard(gx::Vec2(origin.x + randomUnit() * area->_width, origin.y));
                ++_hazardCount;
                break;
            case kFlyHazardArea: {
                // Each end loses at most a fifth, leaving at least 60% of the width. For a width
                // of 200 and draws of 0.5 and 1, the cuts are 20 and 40, and the flyer gets 140.
                const float h1 = randomUnit() * area->_width * 0.2f;
                const float h2 = randomUnit() * area->_width * 0.2f;
                addLurkingFlyer(gx::Rect(origin.x + h1, origin.y, area->_width - h1 - h2, 0));
                ++_hazardCount;
                break;
            }
            case kJellyFishArea:
                // An area over the cap still uses up its turn and no other replaces it, so fewer
                // than n animals may appear.
                if (jellyFish < jellyFishAllowed) {
                    ++jellyFish;
                    addJellyFish(gx::Vec2(origin.x + randomUnit() * area->_width, origin.y));
                    ++_hazardCount;
                }
                break;
            case kSharkArea:
                if (sharks < sharksAllowed) {
                    ++sharks;
                    addShark(gx::Vec2(origin.x + randomUnit() * area->_width, origin.y));
                    ++_hazardCount;
                }
                break;
            default:
                break;
            }
        }
    }
    // Reports the placed animals in one go; each passing bird later reports itself, so none is
    // counted twice.
    data->addChallengeTargetsSpawned(_hazardCount, kAnimalsChallenge, 0);
}

void CatchLevel::passingByHazardScheduler() {
    // Checked again before each bird: with a limit of 3 and 2 animals placed, one bird flies and
    // the chain ends.
    if (getTheme() == kLagoon || _hazardCount >= _hazardLimit || _passingHazardCount > 1) return;
    const auto running = GameData::getInstance()->getRunningChallenge();
    const bool animalsChallenge = running && running->type == kAnimalsChallenge;
    const float delay = animalsChallenge ? 2.5f + 2.5f * randomUnit() : 5.0f + 3.0f * randomUnit();
    // The spawn comes before the new scheduling, so the next check sees the updated counters.
    runAction(gx::Sequence::create(gx::DelayTime::create(delay),
                                   gx::CallFunc::create([this]() { spawnPassingHazard(); }),
                                   gx::CallFunc::create([this]() { passingByHazardScheduler(); }), nullptr));
}

void CatchLevel::spawnPassingHazard() {
    // Leaving before the counters change means this bird is not used up; the scheduler tries again
    // after another delay.
    if (_levelHazards.size() > kMaxHazardsForPassingBird) return;
    // The flight line clears the higher edge: heights of 100 and 180 give 330.
    const float y = std::max(_levelInfo->leftEdgeHeight, _levelInfo->rightEdgeHeight) + 150.0f;
    // Read before the increment, so it is false for the first bird and true for the second.
    const bool notFirst = _passingHazardCount > 0;
    ++_passingHazardCount;
    ++_hazardCount;
    GameData::getInstance()->addChallengeTargetsSpawned(1, kAnimalsChallenge, 0);
    const gx::Vec2 left(_levelInfo->leftBound - 70, y);
    const gx::Vec2 right(_levelInfo->rightBound + 70, y);
    // About one bird in five comes from the left.
    const bool fromLeft = randomUnit() > 0.8f;
    registerHazard(LevelHazard::createPassingFlyer(_world, fromLeft ? left : right, fromLeft ? right : left, getTheme(),
                                                   notFirst));
}
