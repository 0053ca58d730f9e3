#pragma once

// The missions of the player's current level: one row per mission beside a
// star badge with the player level, as a vertical list under the missions
// ribbon (graphics type 0) or a horizontal strip of small rows (type 1; any
// other type: the vertical list without the ribbon). It follows the mission
// events by itself and can preview how far products on their way will carry
// the product missions.

#include "engine/scene/Sprite.h"
#include "game/core/shell/Allocators.h"

#include <memory>
#include <vector>

namespace gx {
class EventListenerCustom;
class Label;
} // namespace gx
class LevelProgressionInfo;
class LevelUpMissionItem;

using LevelUpMissionGraphicsTypes = int;

class LevelUpMissions : public QMBase<gx::Sprite> {
public:
    // Empty when the sheet's holder frame cannot be used.
    static std::shared_ptr<LevelUpMissions> create(LevelUpMissionGraphicsTypes type);
    void initWithMissionGraphicsType(LevelUpMissionGraphicsTypes type);
    void update(float dt) override;

    // Rows are rebuilt only after the player level rose since they were
    // built; otherwise their progress and icons are brought up to date.
    void refreshMissions();

    std::shared_ptr<LevelUpMissionItem> getFirstRow() const { return rowAt(0); }
    std::shared_ptr<LevelUpMissionItem> getSecondRow() const { return rowAt(1); }
    std::shared_ptr<LevelUpMissionItem> getThirdRow() const { return rowAt(2); }
    std::shared_ptr<gx::Sprite> getFirstRowContent() const { return rowContentAt(0); }
    std::shared_ptr<gx::Sprite> getSecondRowContent() const { return rowContentAt(1); }
    std::shared_ptr<gx::Sprite> getThirdRowContent() const { return rowContentAt(2); }

    // The rows of product missions of that type (kind 1), or of any product
    // (kind 2), show `amount` more on their preview bars.
    void previewProductProgress(int productType, int amount);
    void previewAnyProductProgress(int amount);

    const std::vector<std::shared_ptr<LevelUpMissionItem>>& getRows() const { return _rows; }
    int getShownPlayerLevel() const { return _shownPlayerLevel; }
    gx::Label* getLevelLabel() const { return _levelLabel.get(); }
    gx::Sprite* getHeader() const { return _header.get(); }
    gx::Sprite* getLevelBadge() const { return _levelBadge.get(); }

private:
    std::shared_ptr<LevelUpMissionItem> rowAt(std::size_t index) const;
    std::shared_ptr<gx::Sprite> rowContentAt(std::size_t index) const;

    std::shared_ptr<gx::Sprite> _container;
    std::shared_ptr<gx::Sprite> _header;
    std::shared_ptr<gx::Sprite> _levelBadge;
    std::shared_ptr<LevelProgressionInfo> _progression;
    int _shownPlayerLevel = 0;
    std::vector<std::shared_ptr<LevelUpMissionItem>> _rows;
    std::shared_ptr<gx::Label> _levelLabel;
    LevelUpMissionGraphicsTypes _graphicsType = 0;
    std::vector<std::shared_ptr<gx::EventListenerCustom>> _listeners;
};
