#pragma once

// Widgets of upgrade lists: one row (a box with an icon, a title, two pairs
// of stat texts, a star bar and a buy button) and the star bar itself.

#include "engine/scene/Sprite.h"
#include "game/core/shell/Allocators.h"

#include <memory>
#include <string>
#include <vector>

class BuyButton;
class ProgressBarController;
class ScalableBgSprite;
class TextContainer;

// A row of stars, 16 points apart and centred on the origin; the first
// `level` of them full.
class UpgradeProgressBar : public QMBase<gx::Sprite> {
public:
    static std::shared_ptr<UpgradeProgressBar> create(int level, int maxLevel);
    virtual bool initWithLevels(int level, int maxLevel);
    // Shows min(level, maxLevel) full stars.
    void setLevel(int level);

    std::vector<std::shared_ptr<gx::Sprite>> fullStars;
    int level = 0;
    int maxLevel = 0;

protected:
    UpgradeProgressBar() = default;
};

// A horizontal gauge 144 points wide with a darker back fill and a brighter
// front fill over it; each tweens from its start ratio to its target.
class StatsProgressBar : public QMBase<gx::Sprite> {
public:
    static std::shared_ptr<StatsProgressBar> create(float frontTarget, float backTarget, float frontStart,
                                                    float backStart);
    virtual bool initWithRatios(float frontTarget, float backTarget, float frontStart, float backStart);

    float barWidth = 0;
    std::shared_ptr<ProgressBarController> frontBar;
    std::shared_ptr<ProgressBarController> backBar;

protected:
    StatsProgressBar() = default;

private:
    std::shared_ptr<ProgressBarController> makeFill(const gx::Color3B& colour, uint8_t opacity);
};

class UpgradeBlock : public QMBase<gx::Sprite> {
public:
    struct Texts {
        std::string stat, statValue, upgrade, upgradeValue;
    };
    static std::shared_ptr<UpgradeBlock> create(const gx::Vec2& position, const std::shared_ptr<gx::Node>& parentNode,
                                                const std::shared_ptr<BuyButton>& buyButton,
                                                const std::shared_ptr<ScalableBgSprite>& fillBox,
                                                const std::shared_ptr<ScalableBgSprite>& sheenBox,
                                                const std::shared_ptr<ScalableBgSprite>& borderBox,
                                                const std::shared_ptr<gx::Node>& icon, const std::string& title,
                                                const Texts& texts, int level, int maxLevel);
    virtual bool initWithRow(const gx::Vec2& position, const std::shared_ptr<gx::Node>& parentNode,
                             const std::shared_ptr<BuyButton>& buyButton,
                             const std::shared_ptr<ScalableBgSprite>& fillBox,
                             const std::shared_ptr<ScalableBgSprite>& sheenBox,
                             const std::shared_ptr<ScalableBgSprite>& borderBox, const std::shared_ptr<gx::Node>& icon,
                             const std::string& title, const Texts& texts, int level, int maxLevel);

    // Replaces the icon (an empty one leaves the holder bare).
    void setIcon(const std::shared_ptr<gx::Node>& newIcon);
    // White texts, or green when highlighted.
    void setStatTexts(const std::string& text, const std::string& valueText, bool highlighted = false);
    // Green texts.
    void setUpgradeTexts(const std::string& text, const std::string& valueText);
    void showMissionPointer();
    void hideMissionPointer();

    std::shared_ptr<gx::Node> parentNode;
    std::shared_ptr<gx::Node> icon;
    std::shared_ptr<gx::Sprite> iconHolder;
    std::shared_ptr<gx::Sprite> missionPointer;
    std::shared_ptr<ScalableBgSprite> fillBox, borderBox, sheenBox;
    std::shared_ptr<UpgradeProgressBar> levelBar;
    std::shared_ptr<TextContainer> titleLabel;
    std::shared_ptr<TextContainer> statLabel, statValueLabel;
    std::shared_ptr<TextContainer> upgradeLabel, upgradeValueLabel;
    std::shared_ptr<TextContainer> upgradeCaption;
    float maxLineWidth = 0;
    float largeTextScale = 0;
    float smallTextScale = 0;
    std::shared_ptr<BuyButton> buyButton;

protected:
    UpgradeBlock() = default;

private:
    // Places the stat texts on one line, or the upgrade pair on a second line
    // when the whole is wider than maxLineWidth.
    void layoutTexts();
};
