/*
 * Builds a panel of mission rows beside a level badge and keeps it in step with the player's
 * missions. create makes the node and hands over to the init method, which sets up the fixed
 * parts, subscribes to two mission events and asks for the first refresh. From then on each event
 * leads back to refreshMissions, which rebuilds the rows when the player level has passed
 * _shownPlayerLevel and then writes progress and icons into them. The preview methods touch just
 * the faint bars of matching rows and leave the missions unchanged.
 */
#include "game/level/hud/LevelUpMissions.h"

#include "engine/scene/events/EventListenerCustom.h"
#include "engine/text/Label.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/TextContainer.h"
#include "game/core/shell/TextManager.h"
#include "game/data/save/GameData.h"
#include "game/level/hud/LevelUpMissionItem.h"
#include "game/services/online/LevelProgressionInfo.h"
#include "game/data/missions/MissionData.h"

#include <cstdio>

namespace {

// Falls back to a sprite without a picture when the frame gives none, so callers go on to position
// it and add children without a test of their own.
std::shared_ptr<gx::Sprite> levelUpMissionsFrameSprite(const std::string& frame) {
    if (auto sprite = QMUtils::createSpriteFromFrame(frame)) return sprite;
    return qm_node_allocator<gx::Sprite>::hold(gx::Sprite::create());
}

// Every mission the catalogue builds is shown.
constexpr int kShownDisplayMode = 2;
int displayModeOf(const MissionData&) {
    return kShownDisplayMode;
}

} // namespace

std::shared_ptr<LevelUpMissions> LevelUpMissions::create(LevelUpMissionGraphicsTypes type) {
    auto* object = new (std::nothrow) qm_node_allocator<LevelUpMissions>();
    if (!object) return nullptr;
    std::shared_ptr<LevelUpMissions> panel = qm_node_allocator<LevelUpMissions>::wrap(object);
    object->retain();
    object->autorelease();
    // A panel whose sprite could not be made is not handed out half-built.
    if (!panel->initWithSpriteFrameName("empty_general_hud.png")) return nullptr;
    panel->initWithMissionGraphicsType(type);
    return panel;
}

// Order matters here: the graphics type, the emptied row list and _progression must be in place
// before refreshMissions runs, since it reads all three and returns at once without _progression.
void LevelUpMissions::initWithMissionGraphicsType(LevelUpMissionGraphicsTypes type) {
    setAnchorPoint(gx::Vec2(0, 0));
    _graphicsType = type;
    _container = levelUpMissionsFrameSprite("empty_general_hud.png");
    _container->setAnchorPoint(gx::Vec2(0, 0));
    addChild(_container.get());

    // Other types leave _header empty, so getHeader returns null for them.
    if (type == 0) {
        _header = levelUpMissionsFrameSprite("empty_general_hud.png");
        _header->setAnchorPoint(gx::Vec2(0, 0));
        _header->addChild(levelUpMissionsFrameSprite("missions_ribbon_no_text.png").get());
        if (auto title = TextContainer::create(TextManager::getInstance()->getText("TEXT_KIOSK_MISSIONS_TITLE"), 0,
                                               true, 1, 1, 0.5f, 160)) {
            title->setTextColor(gx::Color3B(243, 243, 230));
            title->setPosition(gx::Vec2(8, 16));
            _header->addChild(title.get());
        }
        _container->addChild(_header.get());
    }

    // This edition's badge has its caption drawn in.
    _levelBadge = levelUpMissionsFrameSprite("level_bg_star.png");
    // In the strip the badge shares the rows' y of -24 and stands left of the first row, which
    // starts at x 146.
    _levelBadge->setPosition(type == 1 ? gx::Vec2(30, -24) : gx::Vec2(-100, 22));
    _container->addChild(_levelBadge.get());

    _levelLabel = qm_node_allocator<gx::Label>::hold(
        gx::Label::createWithBMFont("number_font.fnt", "", gx::TextHAlignment::CENTER, 0, gx::Vec2(0, 0)));
    // The label is optional: without the font the panel still works, and refreshMissions tests for
    // it again.
    if (_levelLabel) {
        _levelLabel->setAnchorPoint(gx::Vec2(0.5f, 0.5f));
        _levelLabel->setPosition(_levelBadge->getPosition());
        _levelLabel->setScale(0.9f);
        _container->addChild(_levelLabel.get());
    }

    // Zero lies below any player level from 1 up, which makes the first refresh take the rebuild
    // branch.
    _shownPlayerLevel = 0;
    _rows.clear();
    _progression = LevelProgressionInfo::getInstance();

    for (const char* event : {LevelProgressionInfo::kChangedEvent, LevelProgressionInfo::kMissionCompletedEvent})
        _listeners.push_back(QMUtils::addCustomEventListenerCallWithVoid(event, [this] { refreshMissions(); }));

    // The plant and arsenal missions of these levels are done at once when
    // the home land already reached the level they ask for.
    auto data = GameData::getInstance();
    // Done before the refresh below, so that progress recorded here is already in the missions
    // when that refresh reads them.
    const int playerLevel = data->getPlayerLevel();
    if (playerLevel == 8 || playerLevel == 13 || playerLevel == 19)
        _progression->plantLevelReached(data->getMissionPlantLevel());
    else if (playerLevel == 9 || playerLevel == 14 || playerLevel == 20)
        _progression->plantLevelReached(data->getMissionArsenalLevel());

    refreshMissions();
    scheduleUpdate();
}

void LevelUpMissions::update(float) {}

void LevelUpMissions::refreshMissions() {
    if (!_progression) return;
    // A copy of the list: its shared pointers keep the missions alive and the indexes steady
    // through both loops, even if the progression's own list changes meanwhile.
    const std::vector<std::shared_ptr<MissionData>> missions = _progression->getMissions();
    const int playerLevel = GameData::getInstance()->getPlayerLevel();
    // Equal or lower levels keep the existing rows and badge number; just a rise replaces them.
    if (_shownPlayerLevel < playerLevel) {
        _shownPlayerLevel = playerLevel;
        if (_levelLabel) {
            char text[16];
            std::snprintf(text, sizeof text, "%d", playerLevel);
            _levelLabel->setString(text);
        }
        // Detach first: clearing the vector alone would leave the old rows among the panel's
        // children, under the new ones.
        for (const auto& row : _rows) row->removeFromParent();
        _rows.clear();
        for (std::size_t i = 0; i < missions.size(); ++i) {
            const MissionData& mission = *missions[i];
            // Both numbers count from the mission's start value: start 10, goal 25 and progress 14
            // show as 4 of 15.
            auto row = LevelUpMissionItem::create(
                createMissionIcon(missions[i]), mission._progress - mission._startValue,
                mission._goal - mission._startValue, _graphicsType == 1 ? 2 : 1, mission._title);
            if (!row) continue;
            const float index = static_cast<float>(i);
            if (_graphicsType == 1) {
                // Columns are 160 apart: x is 146, 306, 466 for the first three missions. The list
                // below steps down by 72 instead: y is -66, -138, -210.
                row->setPosition(gx::Vec2(146 + 160 * index, -24));
                row->setVisible(displayModeOf(mission) == kShownDisplayMode);
            } else {
                row->setPosition(gx::Vec2(0, -66 - 72 * index));
            }
            addChild(row.get());
            _rows.push_back(row);
        }
    }
    // Runs after a rebuild as well as on a plain event. Rows and missions are paired by index, and
    // the loop stops at the shorter of the two lists.
    for (std::size_t i = 0; i < missions.size() && i < _rows.size(); ++i) {
        const MissionData& mission = *missions[i];
        _rows[i]->setProgress(mission._progress - mission._startValue, mission._goal - mission._startValue);
        _rows[i]->setIcon(createMissionIcon(missions[i]));
        // Past the last level with missions the rows stay in the list but are hidden, including
        // those built a moment ago.
        if (playerLevel > LevelProgressionInfo::kLastLevelWithMissions) _rows[i]->setVisible(false);
    }
}

// An index past the end gives null, so the getters for the second and third row may be called when
// fewer rows exist.
std::shared_ptr<LevelUpMissionItem> LevelUpMissions::rowAt(std::size_t index) const {
    return index < _rows.size() ? _rows[index] : nullptr;
}

std::shared_ptr<gx::Sprite> LevelUpMissions::rowContentAt(std::size_t index) const {
    auto row = rowAt(index);
    return row ? row->getContent() : nullptr;
}

// Each matching row gets the full amount; it is not shared out between two missions for the same
// product.
void LevelUpMissions::previewProductProgress(int productType, int amount) {
    if (!_progression) return;
    const auto& missions = _progression->getMissions();
    for (std::size_t i = 0; i < missions.size() && i < _rows.size(); ++i)
        if (missions[i]->_kind == MissionKind::CertainProduct && missions[i]->_productType == productType)
            _rows[i]->previewProgress(amount);
}

void LevelUpMissions::previewAnyProductProgress(int amount) {
    if (!_progression) return;
    const auto& missions = _progression->getMissions();
    for (std::size_t i = 0; i < missions.size() && i < _rows.size(); ++i)
        if (missions[i]->_kind == MissionKind::AnyProduct) _rows[i]->previewProgress(amount);
}
