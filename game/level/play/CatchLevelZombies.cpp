// Which zombies a catch level holds and where each one waits: hidden in a
// pit's hole, hidden in a breakable object, or standing in a zombie area.

#include "game/level/play/CatchLevel.h"

#include "game/data/save/GameState.h"
#include "game/core/shell/GameUtils.h"
#include "game/core/shell/QMUtils.h"
#include "game/data/save/GameData.h"
#include "game/core/shell/DebugVariables.h"
#include "game/catalogues/levels/LevelInfo.h"
#include "game/world/objects/LevelObjects.h"
#include "game/world/objects/SpawnPoint.h"
#include "game/catalogues/zombies/ZombieInfoForGameplay.h"

#include <algorithm>
#include <cmath>

namespace {

// Both ends count as pits, so the test relies on the pit ids lying in one unbroken run between
// these two constants.
bool catchLevelZombiesIsPitId(int id) {
    return id >= SpawnPositionInfo::kOnePit && id <= SpawnPositionInfo::kCityHatch;
}

// Removes one match at most and ignores an entry that is not there. Shared pointers compare by the
// object they point to, so two separate zombies of the same kind are not mixed up.
template <class T>
void eraseFirst(std::vector<T>& list, const T& entry) {
    auto it = std::find(list.begin(), list.end(), entry);
    if (it != list.end()) list.erase(it);
}

// Breakable hiding places of a theme: how many places (1..n), how many
// zombies each (1..m) and the chance that the level has any.
struct HidingPlaceRule {
    int places;
    int zombiesPerPlace;
    float chance;
};

// The two counts are upper bounds for random draws in placeLevelZombies. A theme without a case
// gets a chance of 0, so there breakable places turn up only through the debug switch.
HidingPlaceRule hidingPlaceRuleForTheme(int theme) {
    switch (theme) {
    case 3:
        return {4, 2, 1.0f};
    case 2:
        return {1, 1, 0.35f};
    case 1:
        return {1, 1, 0.2f};
    case 4:
        return {1, 2, 0.7f};
    default:
        return {1, 1, 0.0f};
    }
}

} // namespace

// Fills the roster that placeLevelZombies hands out. Preset zombies are appended without looking
// at the cap, and no random ones are added to them.
void CatchLevel::completeZombieList() {
    auto state = GameState::getInstance();
    if (!state->presetZombies.empty()) {
        for (const auto& zombie : state->presetZombies) _levelInfo->zombies.push_back(zombie);
        return;
    }
    // Zombies that already stand in the level count against the cap too: with a cap of 10, 3
    // listed and 2 initial zombies, 5 random ones are asked for.
    const int n = state->levelZombieCap - static_cast<int>(_levelInfo->zombies.size()) -
                  static_cast<int>(_levelInfo->initialZombies.size());
    if (n < 1) return;
    for (const auto& zombie : GameData::getInstance()->randomZombiesForLevel(n, _levelInfo->theme))
        _levelInfo->zombies.push_back(zombie);
}

// Hands out the roster in passes: assigned positions first, then breakable places, standing
// zombies and pit holes. Each pass takes its zombies out of waiting, so a later pass sees only
// those still without a place. The order matters because the standing share is worked out from the
// holes and zombies left over.
void CatchLevel::placeLevelZombies() {
    auto state = GameState::getInstance();
    const auto debug = DebugVariables::getInstance();
    const auto& roster = _levelInfo->zombies;

    // A separate copy, because assignedZombies holds indices into the roster: waiting can shrink
    // and be shuffled without moving what those indices point at.
    std::vector<std::shared_ptr<ZombieInfoForGameplay>> waiting = roster;
    std::vector<std::shared_ptr<SpawnPoint>> freeHoles;
    for (const auto& position : _levelInfo->spawnPositions)
        if (position && catchLevelZombiesIsPitId(position->id) && position->capacity >= 1)
            freeHoles.insert(freeHoles.end(), builtOn(position).spawnPoints.begin(),
                             builtOn(position).spawnPoints.end());

    // The bookkeeping for a zombie hidden by the two passes below: it enters the progress total
    // and the run's list and stops waiting. Without the erase it would be placed a second time.
    auto placed = [&](const std::shared_ptr<ZombieInfoForGameplay>& zombie) {
        ++_progressTotal;
        state->addRunZombie(zombie);
        eraseFirst(waiting, zombie);
    };

    // Zombies the definition assigns to a position.
    for (const auto& position : _levelInfo->spawnPositions) {
        if (!position) continue;
        for (int index : position->assignedZombies) {
            // An index outside the roster is skipped, which can happen when the roster came out
            // shorter than the definition expects.
            if (index < 0 || index >= static_cast<int>(roster.size())) continue;
            const auto& zombie = roster[static_cast<size_t>(index)];
            if (builtOn(position).hidingPlace) {
                // A negative capacity sets no limit here. A full place is passed over and the
                // zombie keeps waiting for one of the random passes.
                if (position->capacity >= 0 &&
                    static_cast<int>(builtOn(position).hidingPlace->_hiddenZombies.size()) >= position->capacity)
                    continue;
                builtOn(position).hidingPlace->addHiddenZombie(zombie);
            } else if (!builtOn(position).spawnPoints.empty()) {
                const auto hole = builtOn(position).spawnPoints.front();
                // The hole must still be free, so a position that is no pit, or has a capacity
                // below 1, gets no assigned zombie in a hole.
                if (std::find(freeHoles.begin(), freeHoles.end(), hole) == freeHoles.end()) continue;
                hole->activate();
                hole->setHiddenZombie(zombie);
                // Taken from both lists: freeHoles so that the random pass cannot fill it again,
                // and the position's own list so that its next assigned zombie gets the next hole.
                // A pit with three holes and the indices 0 and 4 uses its first two holes and
                // leaves the third free.
                eraseFirst(freeHoles, hole);
                builtOn(position).spawnPoints.erase(builtOn(position).spawnPoints.begin());
            } else {
                continue;
            }
            placed(zombie);
        }
    }

    // From here on, taking the front entry of a list is a random draw.
    shuffleRandomly(waiting);
    shuffleRandomly(freeHoles);
    shuffleRandomly(_levelInfo->spawnPositions);
    shuffleRandomly(_otherSpawnPositions);

    // Breakable hiding places, as the theme has them.
    const int theme = getTheme();
    const HidingPlaceRule rule = hidingPlaceRuleForTheme(theme);
    // The roll is made only when neither the debug switch nor theme 3 has already settled the
    // answer.
    const bool appear = debug->alwaysPlaceExtras || theme == 3 || (rule.chance > 0 && randomUnit() < rule.chance);
    if (appear && !waiting.empty()) {
        const int places = static_cast<int>(randomIntBetween(1, rule.places));
        // A draw of 4 places with 2 positions in the list gives 2. A null position in the list
        // still uses up one of the count.
        const size_t count = std::min(static_cast<size_t>(places), _otherSpawnPositions.size());
        for (size_t i = 0; i < count && !waiting.empty(); ++i) {
            const auto& position = _otherSpawnPositions[i];
            if (!position) continue;
            // The general id is swapped for one of the theme's own before addBreakableSpawnObject
            // reads it. Positions that already carry a specific id keep it.
            if (position->id == SpawnPositionInfo::kBreakablePlace) {
                switch (theme) {
                case 1:
                    position->id = 5707;
                    break;
                case 2:
                    position->id = randomUnit() < 0.5f ? 5708 : 5709;
                    break;
                case 3:
                    position->id = 5710;
                    break;
                case 4:
                    // The choice goes by depth: with a water level of 300, a place at y 240
                    // becomes 5712 and one at y 260 becomes 5711.
                    position->id = position->position.y < _levelInfo->waterLevel - 50 ? 5712 : 5711;
                    break;
                default:
                    break;
                }
            }
            addBreakableSpawnObject(position);
            // If no object could be built, its zombies stay in waiting for the passes below.
            if (!builtOn(position).hidingPlace) continue;
            const int zombies = static_cast<int>(randomIntBetween(1, rule.zombiesPerPlace));
            for (int z = 0; z < zombies && !waiting.empty(); ++z) {
                // Copied out rather than referenced, because placed() erases this entry from
                // waiting.
                const auto zombie = waiting.front();
                builtOn(position).hidingPlace->addHiddenZombie(zombie);
                placed(zombie);
            }
        }
    }

    // A random roster never holds more than the run's count.
    if (_levelInfo->levelKind == 0)
        while (!waiting.empty() && static_cast<int>(waiting.size()) > state->levelZombieCap - _progressTotal)
            waiting.erase(waiting.begin());

    // Standing zombies: a random share, more when the holes cannot take the
    // rest.
    const int a = static_cast<int>(randomIntBetween(0, _levelInfo->maxRandomAreaZombies));
    const int h = static_cast<int>(freeHoles.size());
    const int w = static_cast<int>(waiting.size());
    // With 6 waiting and 4 holes, a = 3 leaves 3 for the holes, so 3 stand. With a = 1 the other 5
    // would not fit, so s becomes 6 - 4 = 2. With 2 waiting, 4 holes and a = 3, s is -2 and nobody
    // stands.
    int s = (w - a >= 0 && w - a <= h) ? a : w - h;
    while (s > 0 && !waiting.empty() && !_levelInfo->randomZombieAreas.empty()) {
        const auto area = pickRandomEntry(_levelInfo->randomZombieAreas);
        const auto zombie = waiting.front();
        const float x = area ? area->_position.x + randomUnit() * area->_width : 0.0f;
        const float y = area ? area->_position.y : 0.0f;
        // Not counted or added to the run here: addInitialZombies does both for the entries of
        // this list, and doing it twice would inflate the progress total.
        _levelInfo->initialZombies.push_back(InitialZombieInfo::create(zombie, gx::Vec2(x, y)));
        waiting.erase(waiting.begin());
        --s;
    }

    // The rest hide in the holes; whoever finds none stays out of the level.
    while (!waiting.empty() && !freeHoles.empty()) {
        const auto hole = freeHoles.front();
        const auto zombie = waiting.front();
        hole->activate();
        hole->setHiddenZombie(zombie);
        state->addRunZombie(zombie);
        ++_progressTotal;
        freeHoles.erase(freeHoles.begin());
        waiting.erase(waiting.begin());
    }

    shuffleRandomly(_spawnPoints);
}

void CatchLevel::addBreakableSpawnObject(const std::shared_ptr<SpawnPositionInfo>& position) {
    if (!position) return;
    // A capacity of -1 is replaced by 2 in the position itself, so later readers see the new
    // value.
    if (position->capacity == -1) position->capacity = 2;
    // Kept because position->position is overwritten on the next line, while both further ground
    // lookups need the point from before.
    const gx::Vec2 original = position->position;
    position->position = groundPointAtX(original);
    const float kind = groundKindAtX(original);
    // On ground of a non-zero kind the height comes from 50 to the right of the original x, while
    // x stays where the first lookup put it.
    if (kind != 0) position->position.y = groundPointAtX(gx::Vec2(original.x + 50, original.y)).y;
    builtOn(position).hidingPlace =
        createBreakableSpawnObject(position->id, position->position, (position->flags & 2) != 0, kind);
}

std::shared_ptr<BreakableSpawnObject> CatchLevel::createBreakableSpawnObject(int id, const gx::Vec2& position,
                                                                             bool flipped, float rotation) {
    auto object = BreakableSpawnObject::create(_world, id, position, flipped, rotation);
    if (!object) return nullptr;
    if (_levelObjectsNode) _levelObjectsNode->addChild(object.get());
    _levelObjectList.push_back(object);
    // An object below the surface gets a bluish tint. Cascading is switched on first so that the
    // colour reaches its child nodes as well.
    if (_hasWater && position.y < _waterLevelY) {
        QMUtils::setCascadeColorRecursiveShared(object, true);
        object->setColor(gx::Color3B(205, 220, 255));
    }
    return object;
}

// Announces the starting zombies by event instead of building them. The one shared record is reset
// and refilled for each event, so a listener that needs the data afterwards has to copy it.
void CatchLevel::addInitialZombies() {
    auto state = GameState::getInstance();
    const auto debug = DebugVariables::getInstance();
    auto& info = zombieSpawnedInfo();
    for (int i = 0; i < debug->extraZombieCount; ++i) {
        ++_progressTotal;
        auto zombie = ZombieInfoForGameplay::create(11);
        if (zombie && debug->forcedZombieKind != 0) zombie->initWithKind(debug->forcedZombieKind, 0, 0, 0, 0);
        if (zombie) state->addRunZombie(zombie);
        info = ZombieSpawnedInfo();
        // Debug zombies line up from the left edge: the first at 1000 from it, the next at 1020,
        // then 1040.
        info.position = gx::Vec2(_levelMin.x + 1000 + 20 * i, 70);
        info.kind = -1;
        QMUtils::dispatchCustomEvent(kZombieSpawnedEvent, &info);
    }
    // This covers the entries of the level's definition as well as the standing zombies
    // placeLevelZombies added, so it has to run after that method.
    for (const auto& entry : _levelInfo->initialZombies) {
        if (!entry) continue;
        ++_progressTotal;
        if (entry->zombie) state->addRunZombie(entry->zombie);
        info = ZombieSpawnedInfo();
        info.position = entry->point;
        info.zombieInfo = entry->zombie;
        info.kind = -1;
        QMUtils::dispatchCustomEvent(kZombieSpawnedEvent, &info);
    }
    Level::addInitialZombies();
}
