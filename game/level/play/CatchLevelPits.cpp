// Spawn pits: short rows of holes sunk into the ground in which zombies wait
// hidden until they climb out.

#include "game/level/play/CatchLevel.h"

#include "engine/base/Log.h"
#include "game/world/actors/MiddleGraphicsHolder.h"
#include "game/core/shell/GameUtils.h"
#include "game/ui/widgets/DataNode.h"
#include "game/world/stage/FrontGraphicsHolder.h"
#include "game/catalogues/levels/LevelInfo.h"
#include "game/world/level/LevelFixtureData.h"
#include "game/world/level/PhysicsUtils.h"
#include "game/world/objects/SpawnPoint.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

struct PitShape {
    std::vector<float> holeOffsets;
    float jitter = 0;
    gx::Rect mask;
};

// The holes of a pit (x offsets from the pit, each with a random jitter) and
// its mask rectangle (x offset and width; the pit's y, height 10). A pit id
// without holes has no mask either.
PitShape pitShape(int pitId, bool city) {
    PitShape shape;
    if (city) {
        const int n = pitId == 5701 ? 2 : pitId == 5702 ? 3 : pitId == 5703 ? 4 : 1;
        for (int i = 0; i < n; ++i) shape.holeOffsets.push_back(25.0f + 50.0f * i);
        shape.jitter = 10;
        shape.mask = gx::Rect(25, 0, 50.0f * n, 10);
        return shape;
    }
    switch (pitId) {
    case 5700:
        shape = {{50}, 5, gx::Rect(15, 0, 70, 10)};
        break;
    case 5701:
        shape = {{60, 140}, 10, gx::Rect(25, 0, 150, 10)};
        break;
    case 5702:
        shape = {{80, 150, 220}, 10, gx::Rect(25, 0, 250, 10)};
        break;
    case 5703:
        shape = {{80, 150, 250, 320}, 10, gx::Rect(25, 0, 350, 10)};
        break;
    default:
        break;
    }
    return shape;
}

bool isPitId(int id) {
    return id >= SpawnPositionInfo::kOnePit && id <= SpawnPositionInfo::kCityHatch;
}

} // namespace

std::vector<std::shared_ptr<SpawnPoint>> CatchLevel::addZombieSpawnPit(const gx::Vec2& position, int pitId) {
    return addZombieSpawnPit(position, pitId, 0);
}

std::vector<std::shared_ptr<SpawnPoint>> CatchLevel::addZombieSpawnPit(const gx::Vec2& position, int pitId, int flags) {
    const bool jumpAllowed = (flags & 1) == 0;
    auto record = DataNode::create();
    const bool city = getTheme() == 3;
    const PitShape shape = pitShape(pitId, city);
    std::vector<std::shared_ptr<SpawnPoint>> holes;
    if (!shape.holeOffsets.empty()) {
        const gx::Rect mask(position.x + shape.mask.origin.x, position.y, shape.mask.size.width, 10);
        if (record) record->rect = mask;
        if (!city) FrontGraphicsHolder::getInstance()->addMudArea(mask);
        for (float offset : shape.holeOffsets) {
            const float r = 2.0f * randomUnit() - 1.0f;
            const gx::Vec2 at(position.x + offset + r * shape.jitter, position.y);
            auto container = addMaskedActorContainer(position.y);
            if (auto hole = addSpawnPoint(at, false, jumpAllowed, container, 0)) holes.push_back(hole);
        }
    }
    shuffleRandomly(holes);
    if (record) _zombieSpawnPits.push_back(record);
    return holes;
}

namespace {

// The nearest solid fixture of the level's own body that a ray meets: its
// ground and elements, not sensors, objects or actors.
class FirstLevelHit : public b2RayCastCallback {
public:
    float ReportFixture(b2Fixture* fixture, const b2Vec2& at, const b2Vec2&, float fraction) override {
        auto* node = reinterpret_cast<gx::Node*>(fixture->GetBody()->GetUserData().pointer);
        if (fixture->IsSensor() || !dynamic_cast<Level*>(node)) return -1;
        hit = true;
        point = at;
        const LevelFixtureData* data = LevelFixtureData::ofFixture(fixture);
        material = data ? data->_type : LevelFixtureData::kGround;
        return fraction;
    }
    bool hit = false;
    b2Vec2 point{0, 0};
    int material = LevelFixtureData::kGround;
};

// A hiding place's width (points) for the ground under it.
constexpr float kHidingPlaceWidth = 120.0f;
// The search for open, level ground: steps of 50 points up to 2,000 to either
// side; a rise of more than 10 points is not level.
constexpr float kOpenGroundStep = 50.0f;
constexpr int kOpenGroundSteps = 40;
constexpr float kLevelTolerance = 10.0f;

// The ray ends here: above a bottomless level's catch floor (-450), below
// the floor of every other level (0).
constexpr float kLowestGroundTop = -400.0f;

// Where a ray from the top of the level straight down first meets the
// level's ground at x, and what that top is made of; it ends above a
// bottomless level's catch floor.
bool groundTopAtX(b2World* world, float x, float top, float& y, int* material = nullptr) {
    if (!world || !std::isfinite(x) || !std::isfinite(top) || top <= kLowestGroundTop) return false;
    FirstLevelHit ray;
    world->RayCast(&ray, b2Vec2(x / kPointsPerMeter, top / kPointsPerMeter),
                   b2Vec2(x / kPointsPerMeter, kLowestGroundTop / kPointsPerMeter));
    if (!ray.hit) return false;
    y = ray.point.y * kPointsPerMeter;
    if (material) *material = ray.material;
    return true;
}

// A pit is dug into the theme's own ground (earth, sand, snow, the seabed):
// a wooden dock, a rock or a metal wreck lying flat over the stretch is no
// place for one, or the pit would stand on its deck like a tray on legs
// with its burrows hanging in the air under it. A hiding place may stand on
// anything, and the city's hatches open in roofs whatever they are made of.
bool standsAtX(b2World* world, float x, float top, float& y, bool dug) {
    int material = LevelFixtureData::kGround;
    if (!groundTopAtX(world, x, top, y, &material)) return false;
    return !dug || material == LevelFixtureData::kGround;
}

// Two pits' holes stand at least this far apart (a hollow is 72 wide) past
// their jitter, so no two dens share one pocket with their zombies drawn
// one over the other.
constexpr float kPitsApart = 40.0f;

// The stretch a pit's holes can take at x, widened by half the space kept
// between pits; empty (from > to) for a position without holes.
std::pair<float, float> holesStretch(const PitShape& shape, float x) {
    if (shape.holeOffsets.empty()) return {1, 0};
    return {x + shape.holeOffsets.front() - shape.jitter - kPitsApart,
            x + shape.holeOffsets.back() + shape.jitter + kPitsApart};
}

} // namespace

void CatchLevel::standSpawnPositionsOnGround() {
    if (!_levelInfo) return;
    const bool city = getTheme() == 3;
    // The pits already in place: those with a point of their own, then each
    // one stood on the ground. A pit searched for ground does not take a
    // stretch one of them holds.
    std::vector<std::pair<float, float>> taken;
    for (const auto& position : _levelInfo->spawnPositions)
        if (position && !position->onGround)
            taken.push_back(holesStretch(pitShape(position->id, city), position->position.x));
    auto clearOfPits = [&taken](const std::pair<float, float>& stretch) {
        if (stretch.first > stretch.second) return true;
        return std::none_of(taken.begin(), taken.end(), [&stretch](const std::pair<float, float>& other) {
            return other.first <= other.second && stretch.first < other.second && other.first < stretch.second;
        });
    };
    for (const auto& position : _levelInfo->spawnPositions) {
        if (!position || !position->onGround) continue;
        position->onGround = false;
        // The stretch the position covers: a pit's mask, or a hiding place.
        const PitShape shape = pitShape(position->id, city);
        const float from = shape.holeOffsets.empty() ? 0.0f : shape.mask.origin.x;
        const float to = shape.holeOffsets.empty() ? kHidingPlaceWidth : shape.mask.origin.x + shape.mask.size.width;
        const bool dug = !city && !shape.holeOffsets.empty();
        // Level ground over the whole stretch: nothing standing on part of
        // it (a rock over a hole would hold its zombie in the ground). The
        // nearest such x, searched outward inside the bounds.
        const float x0 = position->position.x;
        bool found = false;
        for (int step = 0; step <= 2 * kOpenGroundSteps && !found; ++step) {
            const float shift = kOpenGroundStep * static_cast<float>((step + 1) / 2) * (step % 2 == 0 ? 1.0f : -1.0f);
            const float x = x0 + shift;
            if (step > 0 && (x + from < _levelMin.x || x + to > _levelMax.x)) continue;
            float y = 0;
            if (!standsAtX(_world, x + from, _levelMax.y, y, dug)) continue;
            bool level = true;
            for (float sample = from + kOpenGroundStep / 2; sample <= to && level; sample += kOpenGroundStep / 2) {
                float other = 0;
                level =
                    standsAtX(_world, x + sample, _levelMax.y, other, dug) && std::fabs(other - y) <= kLevelTolerance;
            }
            if (!level) continue;
            // The holes can lie anywhere within their jitter.
            const float left = shape.holeOffsets.empty() ? from : shape.holeOffsets.front() - shape.jitter;
            const float right = shape.holeOffsets.empty() ? to : shape.holeOffsets.back() + shape.jitter;
            if (!holdsSpawnPosition(position->id, x + left, x + right, y)) continue;
            const auto stretch = holesStretch(shape, x);
            if (!clearOfPits(stretch)) continue;
            position->position = gx::Vec2(x, y);
            taken.push_back(stretch);
            found = true;
        }
        if (!found) {
            float y = 0;
            if (groundTopAtX(_world, x0, _levelMax.y, y)) position->position.y = y;
            gx::logAt(gx::LogLevel::Warning, "spawn position %d at x %.0f: no level ground near, stands at y %.0f",
                      position->id, x0, position->position.y);
        }
    }
}

bool CatchLevel::holdsSpawnPosition(int, float, float, float) {
    return true;
}

void CatchLevel::disableSurplusPits() {
    const int theme = getTheme();
    if (_levelInfo->levelKind == 0 && (theme == 2 || theme == 3)) {
        std::vector<std::shared_ptr<SpawnPositionInfo>> pits;
        for (const auto& position : _levelInfo->spawnPositions)
            if (position && isPitId(position->id)) pits.push_back(position);
        shuffleRandomly(pits);
        int z = static_cast<int>(_levelInfo->zombies.size());
        int spare = 0;
        for (const auto& pit : pits) {
            if (z > 0)
                z -= pit->capacity;
            else
                ++spare;
        }
        // One spare pit always stays.
        const int k = spare >= 2 ? spare - 1 : 0;
        for (int i = 0; i < k && i < static_cast<int>(pits.size()); ++i) {
            const auto& pit = pits[pits.size() - 1 - static_cast<size_t>(i)];
            pit->capacity = 0;
            pit->disabled = true;
        }
    }
    for (const auto& position : _levelInfo->spawnPositions) {
        if (!position) continue;
        if (isPitId(position->id))
            buildPitFromInfo(position);
        else
            _otherSpawnPositions.push_back(position);
    }
}

void CatchLevel::buildPitFromInfo(const std::shared_ptr<SpawnPositionInfo>& position) {
    if (!position || position->disabled) return;
    auto holes = addZombieSpawnPit(position->position, position->id, position->flags);
    if (position->capacity >= 0)
        while (static_cast<int>(holes.size()) > position->capacity) holes.erase(holes.begin());
    position->capacity = static_cast<int>(holes.size());
    builtOn(position).spawnPoints = holes;
}
