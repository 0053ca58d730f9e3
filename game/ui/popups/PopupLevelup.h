#pragma once

// The new-player-level popup: a header with the title and the new level in a
// rotating glow, and one tile per thing the level unlocks. Tiles pop in one
// after the other with a burst of stars; a tapped tile shows its description
// in a hint bubble.

#include "game/ui/widgets/PopupController.h"

#include "engine/scene/Sprite.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class TextContainer;

class LevelupItem : public QMBase<gx::Sprite> {
public:
    static std::shared_ptr<LevelupItem> create(int unlockId);
    bool init() override;
    bool initWithUnlockId(int unlockId);

    const std::string& getDescriptionText() const { return _description; }
    const std::shared_ptr<TextContainer>& getCaption() const { return _captionText; }

    // The description and caption keys of an unlock id's kind; empty for none.
    static std::pair<std::string, std::string> textKeysOfUnlock(int unlockId);
    // The icon frames of an unlock id (one, two, or none).
    static std::vector<std::string> iconsOfUnlock(int unlockId);

private:
    std::shared_ptr<TextContainer> _captionText;
    std::string _description;
};

class PopupLevelup : public PopupController {
public:
    static std::shared_ptr<PopupLevelup> create();
    bool init() override;
    using PopupController::buttonClicked;
    void buttonClicked(int buttonId, const std::shared_ptr<TouchPointInfo>& touch,
                       const std::shared_ptr<ButtonData>& button) override;

    void addParticleExplosionAtPosition(gx::Vec2 position);
    void addItemButton(int index);

    const std::vector<std::shared_ptr<LevelupItem>>& getItems() const { return _items; }
    int getNewLevel() const { return _newLevel; }
    // Tile i's place for n tiles, rounded to whole points.
    static gx::Vec2 tilePosition(int index, int count);
    static float tileScale(int count);

    static constexpr int kFirstItemButtonId = 6000;

private:
    void buildHeader();
    void buildTiles();

    std::vector<std::shared_ptr<LevelupItem>> _items;
    int _firstItemButtonId = kFirstItemButtonId;
    int _newLevel = 0;
};
