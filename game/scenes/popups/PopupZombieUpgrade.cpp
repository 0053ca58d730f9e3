/*
 * Draws one zombie's card from two records and wraps it in a popup that shows the result of a
 * change. initWithZombies builds every piece of the card from the later record; the earlier one is
 * read in showGains alone, to find what rose. The card is built once and does not follow later
 * changes to the records, so a new state needs a new card. A missing sprite or label leaves a gap,
 * while a missing record or an unusable base frame makes create return null, for the card and so
 * for the popup around it. The popup ignores outside taps until its opening animation has ended.
 */
#include "game/scenes/popups/PopupZombieUpgrade.h"

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "game/core/shell/Device.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/TextContainer.h"
#include "game/core/shell/TextManager.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/ui/widgets/ProgressBarController.h"
#include "game/ui/popups/PopupTexts.h"
#include "game/catalogues/zombies/ZombieInfoForCards.h"

#include <algorithm>
#include <new>

namespace {

// Used for the quality caption, the five property values and the skill names; the gains have their
// own green so that they stand apart from the values beside them.
const gx::Color3B kValueColor(215, 235, 125);
const gx::Color3B kGainColor(60, 251, 5);

// Skill names and descriptions are not numbered like the skill ids; strong
// forms (13..16) share their plain form's description and bonus slot.
const UpgradeZombieCard::SkillText kSkillTexts[20] = {
    {"TEXT_ZOMBIE_PROPERTY_SKILL_NAME_1", "TEXT_ZOMBIE_PROPERTY_SKILL_DESC_1", 0, true},
    {"TEXT_ZOMBIE_PROPERTY_SKILL_NAME_2", "TEXT_ZOMBIE_PROPERTY_SKILL_DESC_2", 1, true},
    {"TEXT_ZOMBIE_PROPERTY_SKILL_NAME_4", "TEXT_ZOMBIE_PROPERTY_SKILL_DESC_4", 3, true},
    {"TEXT_ZOMBIE_PROPERTY_SKILL_NAME_3", "TEXT_ZOMBIE_PROPERTY_SKILL_DESC_3", 2, true},
    {"TEXT_ZOMBIE_PROPERTY_SKILL_NAME_5", "TEXT_ZOMBIE_PROPERTY_SKILL_DESC_5", 4, true},
    {"TEXT_ZOMBIE_PROPERTY_SKILL_NAME_6", "TEXT_ZOMBIE_PROPERTY_SKILL_DESC_6", 9, false},
    {"TEXT_ZOMBIE_PROPERTY_SKILL_NAME_7", "TEXT_ZOMBIE_PROPERTY_SKILL_DESC_7", 10, false},
    {"TEXT_ZOMBIE_PROPERTY_SKILL_NAME_8", "TEXT_ZOMBIE_PROPERTY_SKILL_DESC_8", 11, false},
    {"TEXT_ZOMBIE_PROPERTY_SKILL_NAME_9", "TEXT_ZOMBIE_PROPERTY_SKILL_DESC_9", 12, false},
    {"TEXT_ZOMBIE_PROPERTY_SKILL_NAME_10", "TEXT_ZOMBIE_PROPERTY_SKILL_DESC_10", 13, false},
    {"TEXT_ZOMBIE_PROPERTY_SKILL_NAME_11", "TEXT_ZOMBIE_PROPERTY_SKILL_DESC_11", 14, false},
    {"TEXT_ZOMBIE_PROPERTY_SKILL_NAME_12", "TEXT_ZOMBIE_PROPERTY_SKILL_DESC_12", 15, false},
    {"TEXT_ZOMBIE_PROPERTY_SKILL_NAME_13", "TEXT_ZOMBIE_PROPERTY_SKILL_DESC_1", 0, true},
    {"TEXT_ZOMBIE_PROPERTY_SKILL_NAME_15", "TEXT_ZOMBIE_PROPERTY_SKILL_DESC_2", 1, true},
    {"TEXT_ZOMBIE_PROPERTY_SKILL_NAME_19", "TEXT_ZOMBIE_PROPERTY_SKILL_DESC_4", 3, true},
    {"TEXT_ZOMBIE_PROPERTY_SKILL_NAME_17", "TEXT_ZOMBIE_PROPERTY_SKILL_DESC_3", 2, true},
    {"TEXT_ZOMBIE_PROPERTY_SKILL_NAME_14", "TEXT_ZOMBIE_PROPERTY_SUPERSKILL_DESC_14", 5, true},
    {"TEXT_ZOMBIE_PROPERTY_SKILL_NAME_16", "TEXT_ZOMBIE_PROPERTY_SUPERSKILL_DESC_16", 6, true},
    {"TEXT_ZOMBIE_PROPERTY_SKILL_NAME_20", "TEXT_ZOMBIE_PROPERTY_SUPERSKILL_DESC_20", 8, true},
    {"TEXT_ZOMBIE_PROPERTY_SKILL_NAME_18", "TEXT_ZOMBIE_PROPERTY_SUPERSKILL_DESC_18", 7, true},
};

// The order is strength, power, intelligence, agile, master. The place tables below, the values
// array in initWithZombies and both arrays in showGains use the same index, so a change of order
// here must be made in all of them.
const char* const kPropertyKeys[5] = {"TEXT_ZOMBIE_PROPERTY_STR", "TEXT_ZOMBIE_PROPERTY_PWR",
                                      "TEXT_ZOMBIE_PROPERTY_INT", "TEXT_ZOMBIE_PROPERTY_AGI",
                                      "TEXT_ZOMBIE_PROPERTY_MST"};
// Name, value and gain columns of the five properties.
const gx::Vec2 kPropertyNamePlaces[5] = {{-115, -50}, {-40, -50}, {35, -50}, {-115, -75}, {-40, -75}};
// Each value starts 30 to the right of its name and each gain 20 to the right of its value: the
// first property has its name at -115, its value at -85 and its gain at -65. A value label is 20
// wide, so it ends where the gain begins.
const gx::Vec2 kPropertyValuePlaces[5] = {{-85, -50}, {-10, -50}, {65, -50}, {-85, -75}, {-10, -75}};
const gx::Vec2 kGainPlaces[5] = {{-65, -50}, {10, -50}, {85, -50}, {-65, -75}, {10, -75}};

std::string text(const char* key) {
    return TextManager::getInstance()->getText(key);
}

// Makes a label and places it in one step. The result can be null, so callers test it before they
// colour or add it.
std::shared_ptr<TextContainer> label(const std::string& content, int font, bool upper, int hAlign, float scale,
                                     float width, const gx::Vec2& at) {
    auto made = TextContainer::create(content, font, upper, hAlign, 1, scale, width);
    if (made) made->setPosition(at);
    return made;
}

// The level a card shows: saved data keeps 1..10; anything else is shown as
// the nearest of those.
int shownLevel(const StoredZombiesDataObject& zombie) {
    // The record itself is left as it is; the result serves for the level text and for the
    // experience needed. A level of 0 gives 1 and a level of 14 gives 10, both with a warning in
    // the log.
    if (zombie.level >= 1 && zombie.level <= 10) return zombie.level;
    gx::logAt(gx::LogLevel::Warning, "zombie card: zombie %d has level %d; shown as %d", zombie.number, zombie.level,
              std::clamp(zombie.level, 1, 10));
    return std::clamp(zombie.level, 1, 10);
}

} // namespace

// ---- card --------------------------------------------------------------------

const UpgradeZombieCard::SkillText* UpgradeZombieCard::skillText(int skillId) {
    // Ids start at 1 and rows at 0, so skill 13 reads row 12. The range test comes first because
    // saved skill ids are used here unchecked.
    return skillId >= 1 && skillId <= 20 ? &kSkillTexts[skillId - 1] : nullptr;
}

// Two skills that share a slot read the same field: a zombie with skills 1 and 13 shows the same
// number, the value of slot 0, in both descriptions.
float UpgradeZombieCard::skillBonus(const StoredZombiesDataObject& z, int slot) {
    // The position in this array is the slot number used in kSkillTexts. A field moved or inserted
    // in the middle would put wrong numbers into the skill descriptions without any error.
    const float slots[16] = {z.powerEfficiencyBonus,
                             z.smeltingEfficiencyBonus,
                             z.laboratoryEfficiencyBonus,
                             z.waterEfficiencyBonus,
                             z.timeReductionBonus,
                             z.powerTimeReduction,
                             z.smeltingTimeReduction,
                             z.laboratoryTimeReduction,
                             z.waterTimeReduction,
                             z.netAmmoBonus,
                             z.tranquilizerAmmoBonus,
                             z.tranquilizerBaitBonus,
                             z.trapBonus,
                             z.superBaitBonus,
                             z.teslaAmmoBonus,
                             z.flyingTrapBonus};
    return slot >= 0 && slot < 16 ? slots[slot] : 0.0f;
}

std::shared_ptr<UpgradeZombieCard> UpgradeZombieCard::create(const std::shared_ptr<StoredZombiesDataObject>& before,
                                                             const std::shared_ptr<StoredZombiesDataObject>& after,
                                                             int withGlow) {
    auto* object = new (std::nothrow) qm_node_allocator<UpgradeZombieCard>();
    if (!object) return nullptr;
    // The shared pointer is taken before the card is initialised, so a failed init just gives up
    // this reference and hands null to the caller.
    std::shared_ptr<UpgradeZombieCard> held = qm_node_allocator<UpgradeZombieCard>::wrap(object);
    object->retain();
    object->autorelease();
    if (!held->initWithZombies(before, after, withGlow)) return nullptr;
    return held;
}

bool UpgradeZombieCard::initWithZombies(const std::shared_ptr<StoredZombiesDataObject>& before,
                                        const std::shared_ptr<StoredZombiesDataObject>& after, int withGlow) {
    // Both records are tested before anything is built, because showGains and the code below
    // dereference them without a further test.
    if (!before || !after) {
        gx::logAt(gx::LogLevel::Warning, "zombie card: made without a zombie record");
        return false;
    }
    _before = before;
    _after = after;
    // The base sprite has to exist before children are added. With the anchor at (0, 0), the
    // places below are measured from the card's own origin, and many are negative.
    if (!initWithSpriteFrameName("empty_popup.png")) return false;
    setAnchorPoint(gx::Vec2(0, 0));
    const StoredZombiesDataObject& z = *_after;
    // When the catalogue has no entry for this type, the card goes on without picture and title
    // and with an untinted background; level, experience, properties and skills are still shown.
    auto info = ZombieInfoForCards::createWithZombieId(z.type);

    // The glow is added before the background and the picture so that it lies behind them. It
    // makes one turn in 2.8 seconds, without end.
    if (withGlow) {
        _glow = QMUtils::createSpriteWithScale("level_up_glow.png", gx::Vec2(0, 0), 2.0f);
        if (_glow) {
            addChild(_glow);
            _glow->runAction(gx::RepeatForever::create(gx::RotateBy::create(2.8f, 360.0f)));
        }
    }
    _skillBackground = QMUtils::createSpriteAtPosition("zombie_card_bg_skill.png", gx::Vec2(0, 36));
    if (_skillBackground) {
        if (info) _skillBackground->setColor(info->_tintColor);
        addChild(_skillBackground);
    }
    if (info) {
        _picture = QMUtils::createSpriteAtPosition(info->_cardGraphics, gx::Vec2(0, 115));
        if (_picture) addChild(_picture);
        // Chinese titles are ready-made pictures, other languages use the name as text. _title is
        // held as a plain node so that it can be either.
        if (TextManager::getInstance()->isChinese()) {
            _title = QMUtils::createSpriteAtPosition(info->_titleGraphics, gx::Vec2(0, 215));
        } else {
            _title = label(info->_name, 5, true, 1, 0.4f, 220, gx::Vec2(0, 215));
        }
        if (_title) addChild(_title);
    }

    const int level = shownLevel(z);
    _levelLabel = label(formatString("Lv.%d", level), 3, false, 0, 0.35f, 150, gx::Vec2(-112, 215));
    if (_levelLabel) addChild(_levelLabel);

    // Experience bar: two mirrored ends around a stretched slice.
    const float endAnchor = 9.0f / 26.0f;
    auto leftEnd = QMUtils::createSpriteWithAnchor("machine_parts_progress_complete_border.png", gx::Vec2(0, 22),
                                                   gx::Vec2(endAnchor, 0.5f), 1.0f);
    auto slice = QMUtils::createSpriteWithAnchor("machine_parts_progress_complete_slice.png", gx::Vec2(0, 22),
                                                 gx::Vec2(0, 0.5f), 1.0f);
    auto rightEnd = QMUtils::createSpriteWithAnchor("machine_parts_progress_complete_border.png", gx::Vec2(0, 22),
                                                    gx::Vec2(endAnchor, 0.5f), 1.0f);
    for (const auto& part : {leftEnd, slice, rightEnd})
        if (part) addChild(part);
    // The three sprites stay children of the card; the bar controller gets them through this
    // record together with the measures it needs to lay them out.
    auto barInfo = std::make_shared<ProgressBarInfo>();
    barInfo->endWidth = 8.5f;
    barInfo->sliceWidth = 10;
    barInfo->barWidth = 245;
    barInfo->sliceSprite = slice;
    barInfo->leftEndSprite = leftEnd;
    barInfo->rightEndSprite = rightEnd;
    _expBar = ProgressBarController::create(barInfo);
    // Uses the corrected level, so the amount needed matches the level text above even when the
    // saved level is out of range.
    const int levelExp = GameData::zombieExperienceToNextLevel(level);
    if (_expBar) {
        addChild(_expBar);
        // The test avoids a division by zero and leaves the bar empty when no experience is
        // needed. The casts keep the fraction: 30 of 120 gives 0.25, where whole numbers would
        // give 0.
        _expBar->setBarWidthRatio(levelExp > 0 ? static_cast<float>(z.exp) / static_cast<float>(levelExp) : 0.0f);
    }
    _expLabel = label(formatString("%d/%d", z.exp, levelExp), 0, true, 1, 0.35f, 300, gx::Vec2(0, 21));
    if (_expLabel) addChild(_expLabel);

    if (auto quality = label(text("TEXT_ZOMBIE_PROPERTY_QUALITY"), 0, true, 0, 0.3f, 150, gx::Vec2(-112, -20))) {
        quality->setTextColor(kValueColor);
        addChild(quality);
    }
    // Limits a saved quality to what the row can hold: 7 draws five stars and -1 draws none. The
    // stars stand 25 apart, at x 2, 27, 52, 77 and 102.
    for (int i = 0; i < std::clamp(z.quality, 0, 5); ++i) {
        auto star = QMUtils::createSpriteWithScale("zombie_card_star.png", gx::Vec2(2 + 25.0f * i, -20), 0.85f);
        if (!star) continue;
        addChild(star);
        _stars.push_back(star);
    }
    // Same order as kPropertyKeys, since one index picks the name, the value and the place.
    const int values[5] = {z.strength, z.power, z.intelligence, z.agile, z.master};
    for (int i = 0; i < 5; ++i) {
        if (auto name = label(text(kPropertyKeys[i]), 0, true, 0, 0.3f, 60, kPropertyNamePlaces[i])) addChild(name);
        _valueLabels[i] = label(formatString("%d", values[i]), 0, true, 0, 0.3f, 20, kPropertyValuePlaces[i]);
        if (_valueLabels[i]) {
            _valueLabels[i]->setTextColor(kValueColor);
            addChild(_valueLabels[i]);
        }
    }
    // The gain labels start empty and must exist before showGains runs; a property that did not
    // grow keeps its empty label.
    for (int i = 0; i < 5; ++i) {
        _gainLabels[i] = label("", 0, true, 0, 0.3f, 40, kGainPlaces[i]);
        if (_gainLabels[i]) {
            _gainLabels[i]->setTextColor(kGainColor);
            addChild(_gainLabels[i]);
        }
    }
    showGains();

    _skillNameLabels.clear();
    _skillDescLabels.clear();
    // An unknown id is logged and skipped, so it takes no row and the skills after it move up.
    for (int id : z.skills) {
        const SkillText* row = skillText(id);
        if (!row) {
            gx::logAt(gx::LogLevel::Warning, "zombie card: zombie %d has unknown skill %d; not shown", z.number, id);
            continue;
        }
        // Percent skills are stored as fractions: 0.25 becomes 25. The cast to int below cuts the
        // rest off, so 0.125 is shown as 12.
        const float bonus = skillBonus(z, row->slot) * (row->percent ? 100.0f : 1.0f);
        // Name and description are pushed together, even when one is null, so that the same index
        // in both lists belongs to the same skill. Their places are set below, once the row is
        // known.
        _skillNameLabels.push_back(label(text(row->nameKey), 0, false, 0, 0.3f, 100, gx::Vec2()));
        _skillDescLabels.push_back(
            label(formatTextKey(row->descriptionKey, {static_cast<int>(bonus)}), 0, false, 0, 0.3f, 200, gx::Vec2()));
    }
    // Also reached when the zombie has skills but none of them is in the table.
    if (_skillNameLabels.empty()) {
        _noSkillLabel = label(text("TEXT_ZOMBIE_PROPERTY_SKILL_NONE"), 0, false, 0, 0.3f, 200, gx::Vec2(-115, -110));
        if (_noSkillLabel) addChild(_noSkillLabel);
    } else {
        for (std::size_t i = 0; i < _skillNameLabels.size(); ++i) {
            const auto& name = _skillNameLabels[i];
            const auto& description = _skillDescLabels[i];
            if (!name || !description) continue;
            // One row per skill, 25 apart going down: -110, -135, -160. A row with a missing label
            // is left blank and the later ones keep their places.
            const float y = -110.0f - 25.0f * static_cast<float>(i);
            name->setTextColor(kValueColor);
            name->setPosition(gx::Vec2(-115, y));
            description->setPosition(gx::Vec2(-35, y));
            addChild(name);
            addChild(description);
        }
    }
    return true;
}

// Compares the two records property by property. With the same record passed twice nothing
// differs, so neither a gain nor the badge appears.
void UpgradeZombieCard::showGains() {
    const StoredZombiesDataObject& b = *_before;
    const StoredZombiesDataObject& a = *_after;
    const int before[5] = {b.strength, b.power, b.intelligence, b.agile, b.master};
    const int after[5] = {a.strength, a.power, a.intelligence, a.agile, a.master};
    // A rise from 12 to 15 shows "+3"; an equal or lower value leaves the label empty, so a loss
    // is not shown.
    for (int i = 0; i < 5; ++i)
        if (_gainLabels[i] && before[i] < after[i]) _gainLabels[i]->setText(formatString("+%d", after[i] - before[i]));
    // The saved levels are compared here, not the corrected ones. The second test keeps another
    // call from starting a second badge.
    if (b.level >= a.level || _levelUpBadge) return;
    _levelUpBadge = QMUtils::createSpriteAtPosition("zombie_level_up.png", gx::Vec2(0, 0));
    if (!_levelUpBadge) return;
    addChild(_levelUpBadge);
    _levelUpBadge->setVisible(false);
    // The badge appears after 0.2 seconds and rises by 130 over 1.2 seconds. Its fade starts 0.6
    // seconds into the rise and ends at 1.1, so it is invisible before it stops. It then leaves
    // the card, but _levelUpBadge still holds it, which keeps the test above working.
    _levelUpBadge->runAction(gx::Sequence::create(
        gx::DelayTime::create(0.2f), gx::Show::create(),
        gx::Spawn::create(gx::MoveBy::create(1.2f, gx::Vec2(0, 130)),
                          gx::Sequence::create(gx::DelayTime::create(0.6f), gx::FadeOut::create(0.5f), nullptr),
                          nullptr),
        gx::RemoveSelf::create(true), nullptr));
}

// ---- popup -------------------------------------------------------------------

std::shared_ptr<PopupZombieUpgrade> PopupZombieUpgrade::create(const std::shared_ptr<StoredZombiesDataObject>& before,
                                                               const std::shared_ptr<StoredZombiesDataObject>& after) {
    auto* object = new (std::nothrow) qm_node_allocator<PopupZombieUpgrade>();
    if (!object) return nullptr;
    std::shared_ptr<PopupZombieUpgrade> held = qm_node_allocator<PopupZombieUpgrade>::wrap(object);
    object->retain();
    object->autorelease();
    if (!held->initWithZombies(before, after)) return nullptr;
    return held;
}

// Type, size, scale and offset are set before PopupController::init runs, and _frame is touched
// only after that has succeeded.
bool PopupZombieUpgrade::initWithZombies(const std::shared_ptr<StoredZombiesDataObject>& before,
                                         const std::shared_ptr<StoredZombiesDataObject>& after) {
    _popupType = kPopupType;
    _popupSize = gx::Size(880, 636);
    if (getDeviceType() == 2) {
        _uiScale = getUIScale();
        _offset = gx::Vec2(0, 0);
    } else {
        // Scales by height against a layout 768 high: a screen 384 high gives 0.5.
        _uiScale = getScreenSize().height / 768.0f;
        _offset = gx::Vec2(0, -20);
    }
    // Keeps a tap made during the opening animation from closing the popup; animatedIn turns this
    // on.
    _closesOnOutsideTouch = false;
    if (!PopupController::init()) return false;
    _frame->setPosition(gx::Vec2(0, 0));
    _card = UpgradeZombieCard::create(before, after, 1);
    // Without a card the popup has nothing to show, so init fails and create returns null.
    if (!_card) return false;
    _frame->addChild(_card.get());
    return true;
}

// The base class finishes its own work first; from here on a tap outside the frame closes the
// popup.
void PopupZombieUpgrade::animatedIn() {
    PopupController::animatedIn();
    _closesOnOutsideTouch = true;
}
