// Footsteps on the front effects layer: a step sound by surface, area and
// foot for the player, and splashes of mud inside the mud areas for every
// character.

#include "engine/base/Log.h"
#include "game/data/save/GameState.h"
#include "game/core/shell/GameUtils.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/world/stage/FrontGraphicsHolder.h"
#include "game/catalogues/levels/LevelMaterialInfo.h"

#include <cmath>

namespace {

constexpr float kPi = 3.14159265358979f;

enum Area { kSwamp = 0, kBeach = 1, kSnow = 2, kCity = 3, kLagoon = 4 };

struct StepFamily {
    const char* name;
    float volume;
};

constexpr StepFamily kMud{"mud", 0.4f};
constexpr StepFamily kGrass{"grass", 0.4f};
constexpr StepFamily kGravel{"gravel", 0.2f};
constexpr StepFamily kSnowSteps{"snow", 0.3f};
constexpr StepFamily kWood{"wood", 0.4f};
constexpr StepFamily kCeramic{"ceramic", 1.0f};
constexpr StepFamily kRock{"rock", 0.4f};
constexpr StepFamily kMetal{"metal", 0.4f};

// Only the two kinds the player is made with make step sounds.
bool soundsSteps(int characterKind) {
    return characterKind == 9 || characterKind == 10;
}

} // namespace

void FrontGraphicsHolder::addMudArea(const gx::Rect& area) {
    if (auto info = LevelMaterialInfo::create(area)) _mudAreas.push_back(info);
}

bool FrontGraphicsHolder::isInMud(const gx::Vec2& position) const {
    for (const auto& area : _mudAreas)
        if (area->containsPoint(position)) return true;
    return false;
}

bool FrontGraphicsHolder::isOverMud(float x) const {
    for (const auto& area : _mudAreas)
        if (area->spansX(x)) return true;
    return false;
}

void FrontGraphicsHolder::playStep(const char* family, float volume, int number) {
    const std::string file = formatString("move_%s_%s_0%d.aifc", family, _leftFootNext ? "left" : "right", number);
    SoundPlayer::getInstance()->playEffect(file, volume);
}

void FrontGraphicsHolder::addFootstep(const gx::Vec2& position, int characterKind, int groundMaterial) {
    record("footstep", position, float(characterKind), groundMaterial);
    const float r = randomUnit();
    const int number = r < 0.25f ? 1 : r < 0.5f ? 2 : r < 0.75f ? 3 : 4;
    if (isInMud(position)) {
        if (soundsSteps(characterKind)) {
            _leftFootNext = !_leftFootNext;
            playStep(kMud.name, kMud.volume, number);
        }
        const int count = static_cast<int>(std::ceil(randomUnit() * 3));
        for (int i = 0; i < count; ++i) {
            const float theta = (2 * randomUnit() - 1) * 0.4f - kPi / 2;
            const float speed = 0.7f + 3.5f * randomUnit();
            const float lifetime = 0.3f + 0.2f * randomUnit();
            addParticle(12, position, gx::Vec2(std::cos(theta), std::sin(theta)) * speed, gx::Vec2(0, -0.1f), lifetime,
                        0.8f, 0.8f);
        }
        return;
    }
    if (!soundsSteps(characterKind)) return;
    _leftFootNext = !_leftFootNext;
    const int area = GameState::getInstance()->currentArea;
    const StepFamily* family = nullptr;
    switch (groundMaterial) {
    case 1:
        if (area == kSwamp)
            family = &kGrass;
        else if (area == kBeach || area == kCity)
            family = &kGravel;
        else if (area == kLagoon)
            family = position.y >= _waterSurfaceY ? &kGrass : &kMud;
        else
            family = &kSnowSteps;
        break;
    case 2:
        family = &kWood;
        break;
    case 3:
        family = area == kCity ? &kCeramic : &kRock;
        break;
    case 4:
        family = &kMetal;
        break;
    case 0:
        // No material: a fixture without one (the ship, an object), or feet
        // that have not touched the level's ground yet. A plain surface,
        // silent by design.
        return;
    default:
        // A material number the level's fixtures should never carry: silent
        // steps, said once.
        if (_unknownMaterials.insert(groundMaterial).second)
            gx::logAt(gx::LogLevel::Warning, "footstep on unknown ground material %d: no sound", groundMaterial);
        return;
    }
    playStep(family->name, family->volume, number);
}

void FrontGraphicsHolder::addLandingFootsteps(const gx::Vec2& position, int characterKind, int groundMaterial) {
    record("landing", position, float(characterKind), groundMaterial);
    for (int i = 0; i < 4; ++i) addFootstep(position, characterKind, groundMaterial);
}
