#pragma once

// The zombie card: one owned zombie's picture, title, level, experience bar,
// stars, five properties and skills, built from the zombie's record before
// and after a change. What the change added shows as a green "+n" beside
// each property that grew and a badge rising once when the level rose. The
// result popup of a strengthening shows it; the summoning popup opens the
// same popup with one record twice (no gains), and the zombie list shows the
// card alone as a preview. The card only reads the records.

#include "engine/scene/Sprite.h"
#include "game/core/shell/Allocators.h"
#include "game/ui/widgets/PopupController.h"

#include <array>
#include <memory>
#include <vector>

struct StoredZombiesDataObject;
class ProgressBarController;
class TextContainer;

class UpgradeZombieCard : public QMBase<gx::Sprite> {
public:
    // One row of the skill table: the name and description keys and the
    // bonus slot (0..15) formatted into the description, times 100 when
    // `percent`.
    struct SkillText {
        const char* nameKey;
        const char* descriptionKey;
        int slot;
        bool percent;
    };
    // The row of a skill id 1..20; null for any other id.
    static const SkillText* skillText(int skillId);
    // The summed effect of the zombie's skills of one kind: slot 0..15 (power,
    // smelting, laboratory, water efficiency, time reduction, the four plants'
    // time reductions, then the net, tranquilizer, tranquilizer bait, trap,
    // super bait, tesla and flying trap bonuses); 0 for another slot.
    static float skillBonus(const StoredZombiesDataObject& zombie, int slot);

    // Null when a record is missing or the card's frame cannot be used.
    static std::shared_ptr<UpgradeZombieCard> create(const std::shared_ptr<StoredZombiesDataObject>& before,
                                                     const std::shared_ptr<StoredZombiesDataObject>& after,
                                                     int withGlow);
    bool initWithZombies(const std::shared_ptr<StoredZombiesDataObject>& before,
                         const std::shared_ptr<StoredZombiesDataObject>& after, int withGlow);
    // Fills the gain labels and starts the level-up badge (once, from init).
    void showGains();

    const std::array<std::shared_ptr<TextContainer>, 5>& getGainLabels() const { return _gainLabels; }
    const std::vector<std::shared_ptr<TextContainer>>& getSkillNameLabels() const { return _skillNameLabels; }
    const std::vector<std::shared_ptr<TextContainer>>& getSkillDescLabels() const { return _skillDescLabels; }
    ProgressBarController* getExpBar() const { return _expBar.get(); }
    TextContainer* getLevelLabel() const { return _levelLabel.get(); }
    TextContainer* getExpLabel() const { return _expLabel.get(); }
    TextContainer* getNoSkillLabel() const { return _noSkillLabel.get(); }
    gx::Sprite* getGlow() const { return _glow.get(); }
    gx::Sprite* getLevelUpBadge() const { return _levelUpBadge.get(); }
    gx::Node* getTitle() const { return _title.get(); }
    gx::Sprite* getPicture() const { return _picture.get(); }
    gx::Sprite* getSkillBackground() const { return _skillBackground.get(); }
    const std::vector<std::shared_ptr<gx::Sprite>>& getStars() const { return _stars; }
    const std::array<std::shared_ptr<TextContainer>, 5>& getValueLabels() const { return _valueLabels; }

protected:
    UpgradeZombieCard() = default;

private:
    std::shared_ptr<gx::Node> _title;
    std::shared_ptr<gx::Sprite> _picture;
    std::shared_ptr<gx::Sprite> _skillBackground;
    std::array<std::shared_ptr<TextContainer>, 5> _gainLabels;
    std::array<std::shared_ptr<TextContainer>, 5> _valueLabels;
    std::shared_ptr<ProgressBarController> _expBar;
    std::shared_ptr<StoredZombiesDataObject> _before;
    std::shared_ptr<StoredZombiesDataObject> _after;
    std::vector<std::shared_ptr<TextContainer>> _skillNameLabels;
    std::vector<std::shared_ptr<TextContainer>> _skillDescLabels;
    std::shared_ptr<TextContainer> _levelLabel;
    std::shared_ptr<TextContainer> _expLabel;
    std::shared_ptr<TextContainer> _noSkillLabel;
    std::shared_ptr<gx::Sprite> _glow;
    std::shared_ptr<gx::Sprite> _levelUpBadge;
    std::vector<std::shared_ptr<gx::Sprite>> _stars;
};

// The result popup around one card: no buttons; after its opening animation
// a tap outside its frame closes it. Openers nest it in their own root
// container (z 800, at (0, 0)).
class PopupZombieUpgrade : public PopupController {
public:
    static constexpr int kPopupType = 15;

    static std::shared_ptr<PopupZombieUpgrade> create(const std::shared_ptr<StoredZombiesDataObject>& before,
                                                      const std::shared_ptr<StoredZombiesDataObject>& after);
    // The popup exists only with its two records.
    bool init() override { return false; }
    bool initWithZombies(const std::shared_ptr<StoredZombiesDataObject>& before,
                         const std::shared_ptr<StoredZombiesDataObject>& after);
    void animatedIn() override;

    UpgradeZombieCard* getCard() const { return _card.get(); }

protected:
    PopupZombieUpgrade() = default;

private:
    std::shared_ptr<UpgradeZombieCard> _card;
};
