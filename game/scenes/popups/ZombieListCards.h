#pragma once

// The zombie list's display pieces. A card shows one owned zombie (head,
// level, stars, skills, five properties, a check mark while selected and a
// tilted in-work stamp while the zombie works in a plant); the list keeps a
// few cards and hands them other zombies while the player scrolls. A level
// tab shows a level and how many listed zombies have it. Both only display:
// the list does the hit testing and the selection.
//
// The two marks a card shows besides the record (selected, busy) belong to
// the list that files the zombies; a card reads and writes them through the
// list's mark table.

#include "engine/scene/Sprite.h"
#include "game/core/shell/Allocators.h"

#include <array>
#include <map>
#include <memory>
#include <vector>

struct StoredZombiesDataObject;
class ButtonGraphics;
class ScalableBgSprite;
class TextContainer;

struct ZombieListMarks {
    bool selected = false;
    bool busy = false;
};
using ZombieListMarkTable = std::map<const StoredZombiesDataObject*, ZombieListMarks>;

class ZombieListScrollButton : public QMBase<gx::Sprite> {
public:
    static constexpr float kWidth = 206;
    static constexpr float kHeight = 186;

    // Null when the card cannot initialise.
    static std::shared_ptr<ZombieListScrollButton> create(const std::shared_ptr<ZombieListMarkTable>& marks);
    bool init() override;
    // Shows the zombie (or clears the card for none).
    void setZombie(const std::shared_ptr<StoredZombiesDataObject>& zombie);
    // Flips the selected look and the shown zombie's selected mark.
    void toggleSelected();

    bool isSelected() const { return _selected; }
    const std::shared_ptr<StoredZombiesDataObject>& getZombie() const { return _zombie; }
    TextContainer* getLevelLabel() const { return _levelLabel.get(); }
    const std::array<std::shared_ptr<TextContainer>, 5>& getPropertyLabels() const { return _propertyLabels; }
    TextContainer* getInWorkLabel() const { return _inWorkLabel.get(); }
    ScalableBgSprite* getInWorkBand() const { return _inWorkBand.get(); }
    ScalableBgSprite* getFillBox() const { return _fillBox.get(); }
    gx::Sprite* getCheckMark() const { return _checkMark.get(); }
    gx::Sprite* getPicture() const { return _picture.get(); }
    const std::array<std::shared_ptr<gx::Sprite>, 5>& getStars() const { return _stars; }
    const std::vector<std::shared_ptr<gx::Sprite>>& getSkillIcons() const { return _skillIcons; }

    // The icon frame of a skill id, or null for an id without one.
    static const char* skillIconFor(int skillId);

protected:
    explicit ZombieListScrollButton(std::shared_ptr<ZombieListMarkTable> marks) : _marks(std::move(marks)) {}

private:
    ZombieListMarks* marksOf(const StoredZombiesDataObject* zombie) const;

    std::shared_ptr<ZombieListMarkTable> _marks;
    std::shared_ptr<gx::Sprite> _cardNode;
    std::shared_ptr<gx::Sprite> _boxNode;
    std::shared_ptr<ScalableBgSprite> _fillBox;
    std::shared_ptr<gx::Sprite> _checkMark;
    bool _selected = false;
    std::shared_ptr<StoredZombiesDataObject> _zombie;
    std::shared_ptr<TextContainer> _levelLabel;
    std::array<std::shared_ptr<TextContainer>, 5> _propertyLabels;
    std::shared_ptr<ScalableBgSprite> _inWorkBand;
    std::shared_ptr<TextContainer> _inWorkLabel;
    std::shared_ptr<gx::Sprite> _picture;
    std::array<std::shared_ptr<gx::Sprite>, 5> _stars;
    std::shared_ptr<gx::Sprite> _skillHolder;
    std::vector<std::shared_ptr<gx::Sprite>> _skillIcons;
};

class SideScrollButton : public QMBase<gx::Sprite> {
public:
    static constexpr float kWidth = 126;
    static constexpr float kHeight = 58;

    static std::shared_ptr<SideScrollButton> create(int level, int count);
    bool initWithLevel(int level);
    // How far the count badge on the tab's top right corner reaches above
    // the tab's box (0 when it stays inside it).
    static float badgeReachAboveBox();

    int getLevel() const { return _level; }
    int getCount() const { return _count; }
    bool isSelected() const { return _selected; }
    void setSelected(bool selected) { _selected = selected; }
    ButtonGraphics* getGraphics() const { return _graphics.get(); }
    gx::Node* getCountLabel() const { return _countLabel.get(); }

protected:
    explicit SideScrollButton(int count) : _count(count) {}

private:
    int _count = 0;
    std::shared_ptr<gx::Sprite> _container;
    bool _selected = false;
    int _level = 0;
    std::shared_ptr<ButtonGraphics> _graphics;
    std::shared_ptr<gx::Node> _countLabel;
};
