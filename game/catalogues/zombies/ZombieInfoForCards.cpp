/*
 * Builds the record behind a collection card. createWithZombieId allocates through create, then
 * initWithZombieId sorts the id into boss, super zombie or ordinary zombie. That choice yields a
 * one-based number from which picture names, text keys and table indices are formed. The area's
 * name and tint are applied last, from the area the branch settled on.
 */
#include "game/catalogues/zombies/ZombieInfoForCards.h"

#include "game/core/shell/TextManager.h"
#include "game/catalogues/zombies/ZombieIds.h"

#include <new>

namespace {

// The order matters: a value indexes kAreaKeys and kAreaTints, and it is computed as (number - 1)
// / 5, so it stands for five consecutive numbers.
enum Area { kSwamp, kBeach, kSnow, kCity, kLagoon, kAreaCount };

const char* const kAreaKeys[kAreaCount] = {"TEXT_WORLD_MAP_LEVEL_THEME_SWAMP", "TEXT_WORLD_MAP_LEVEL_THEME_BEACH",
                                           "TEXT_WORLD_MAP_LEVEL_THEME_SNOW", "TEXT_WORLD_MAP_LEVEL_THEME_CITY",
                                           "TEXT_WORLD_MAP_LEVEL_THEME_LAGOON"};
const gx::Color3B kAreaTints[kAreaCount] = {
    {194, 247, 255}, {255, 246, 224}, {190, 210, 255}, {240, 180, 200}, {205, 190, 255}};

// Stars and codes of zombies 1..25; the stars follow no formula.
const int kZombieStars[25] = {2, 3, 4, 2, 5, 3, 2, 2, 1, 4, 2, 3, 2, 1, 4, 2, 3, 2, 1, 4, 2, 3, 2, 1, 4};
const char* const kZombieCodes[25] = {"yhfr", "jhsi", "lods", "tgaw", "kmjh", "oksk", "mysu", "nhsq", "ikas",
                                      "mcuj", "imbf", "tdsh", "ojxg", "sjhd", "plsi", "rnvs", "plwe", "ajri",
                                      "vmrd", "olps", "kmap", "qlmo", "imxc", "allr", "rmmd"};
const int kBossStars[20] = {1, 3, 2, 2, 3, 3, 3, 3, 3, 4, 4, 3, 4, 4, 3, 3, 3, 4, 4, 5};

} // namespace

// Null when the allocation fails, as new is the nothrow form. This method does not call init
// itself; initWithZombieId does.
std::shared_ptr<ZombieInfoForCards> ZombieInfoForCards::create() {
    auto* object = new (std::nothrow) qm_node_allocator<ZombieInfoForCards>();
    if (!object) return nullptr;
    std::shared_ptr<ZombieInfoForCards> held = qm_node_allocator<ZombieInfoForCards>::wrap(object);
    object->retain();
    object->autorelease();
    return held;
}

// Null when either the allocation or the initialisation fails, so callers have to test the result.
std::shared_ptr<ZombieInfoForCards> ZombieInfoForCards::createWithZombieId(int zombieId) {
    std::shared_ptr<ZombieInfoForCards> record = create();
    if (!record || !record->initWithZombieId(zombieId)) return nullptr;
    return record;
}

bool ZombieInfoForCards::init() {
    return QMBase<gx::Node>::init();
}

bool ZombieInfoForCards::initWithZombieId(int zombieId) {
    if (!init()) return false;
    _zombieId = zombieId;
    auto texts = TextManager::getInstance();
    std::string areaNames[kAreaCount];
    for (int a = 0; a < kAreaCount; ++a) areaNames[a] = texts->getText(kAreaKeys[a]);
    _minStars = 1;
    _stars = 3;

    const int boss = bossNumber(zombieId);
    // One-based like the boss number, with 0 for "not a super zombie": 2003 gives 3.
    const int super = zombieId >= ZombieIds::SUPER_ZOMBIE_1 && zombieId <= ZombieIds::SUPER_ZOMBIE_4
                          ? zombieId - ZombieIds::SUPER_ZOMBIE_1 + 1
                          : 0;
    // Super zombies keep this value, as their branch picks no area.
    int area = kSwamp;
    if (boss) {
        const std::string n = std::to_string(boss);
        _cardGraphics = "zombie_graphics_boss_" + n + ".png";
        _titleGraphics = "boss_title_" + n + ".png";
        _name = texts->getText("TEXT_BOSS_CARD_NAME_" + n);
        _description = texts->getText("TEXT_BOSS_CARD_" + n);
        _tasteOrSkill = texts->getText("TEXT_BOSS_CARD_BOSS_SKILL_" + n);
        // Bosses 1..20 cover the areas 0..3 only: boss 20 gives 19 / 5 = 3, the city.
        area = (boss - 1) / 5;
        _stars = kBossStars[boss - 1];
        _cardCode = "olps";
    } else if (super) {
        const std::string n = std::to_string(super);
        _cardGraphics = "zombie_graphics_5star_" + n + ".png";
        _titleGraphics = "zombie_special_title_" + n + ".png";
        _name = texts->getText("TEXT_ZOMBIE_NAME_" + n);
        _description = texts->getText("TEXT_SUPER_ZOMBIE_NAME_DESC_" + n);
        _tasteOrSkill = texts->getText("TEXT_SUPER_ZOMBIE_CARD_SKILL_" + n);
        // Stars and code come from the ordinary zombie with the same number: 2001 gets the 2 stars
        // of zombie 1.
        _stars = kZombieStars[super - 1];
        _cardCode = kZombieCodes[super - 1];
    } else {
        // Every number without a card of its own shows the first zombie's.
        const int z = ordinaryZombieNumber(zombieId) ? ordinaryZombieNumber(zombieId) : 1;
        const std::string n = std::to_string(z);
        _cardGraphics = "zombie_graphics_" + n + ".png";
        _titleGraphics = "zombie_title_" + n + ".png";
        _name = texts->getText("TEXT_ZOMBIE_NAME_" + n);
        _description = texts->getText("TEXT_ZOMBIE_CARD_" + n);
        _tasteOrSkill = texts->getText("TEXT_ZOMBIE_CARD_ZOMBIE_TASTE_" + n);
        // Zombie 12 (320) gives 11 / 5 = 2, the snow area, and takes 3 stars from index 11.
        area = (z - 1) / 5;
        _stars = kZombieStars[z - 1];
        _cardCode = kZombieCodes[z - 1];
    }
    _environment = areaNames[area];
    _tintColor = kAreaTints[area];
    return true;
}
