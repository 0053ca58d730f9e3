#pragma once

// The player's rank from perfect hunts, in two widgets. RankProgressBar: the
// rank badge at the left, the rank title above, a green fill towards the next
// rank with the count as current over needed and a perfect-hunt icon after
// it; a new perfect hunt counts up with a pulse of the icon. The top rank
// shows the total of perfect hunts alone over a full bar.
// RankProgressButton: a button showing the current rank badge.

#include "engine/scene/Node.h"
#include "game/core/shell/Allocators.h"

#include <memory>

namespace gx {
class Label;
class Sprite;
} // namespace gx
class ButtonGraphics;
class ProgressBarController;
class TextContainer;
struct GameDataForRankInfo;

class RankProgressBar : public QMBase<gx::Node> {
public:
    static std::shared_ptr<RankProgressBar> create();
    bool init() override;

    // Mode 1 adds one perfect hunt to the rank shown; before any rank was
    // shown, and for any other mode, the rank is loaded with that many
    // extra perfect hunts. The first refresh never animates.
    void refresh(int mode);
    // Shows a rank record as the bar's own rank (what refresh does after
    // loading one); animated only once the bar was shown.
    void showRank(const std::shared_ptr<GameDataForRankInfo>& info);

    int getCurrent() const { return _current; }
    int getNeeded() const { return _needed; }
    int getDisplayNumber() const { return _displayNumber; }
    bool isTopRank() const { return _isTopRank; }
    const std::shared_ptr<GameDataForRankInfo>& getRankInfo() const { return _rankInfo; }
    gx::Label* getCountLabel() const { return _countLabel.get(); }
    gx::Sprite* getPerfectHuntIcon() const { return _perfectHuntIcon.get(); }
    gx::Sprite* getBadgeBack() const { return _badgeBack.get(); }
    gx::Sprite* getBadgeFront() const { return _badgeFront.get(); }
    gx::Node* getBadgeGroup() const { return _badgeGroup.get(); }
    gx::Node* getFillGroup() const { return _fillGroup.get(); }
    TextContainer* getTitleText() const { return _titleText.get(); }
    ProgressBarController* getFillController() const { return _fillController.get(); }

private:
    void updateCountAndFill(bool animated);

    int _current = 0;
    int _needed = 0;
    std::shared_ptr<ProgressBarController> _fillController;
    std::shared_ptr<gx::Node> _fillGroup;
    std::shared_ptr<gx::Label> _countLabel;
    float _labelScale = 0.9f;
    float _originX = 20.0f;
    std::shared_ptr<gx::Sprite> _fillLeftEnd, _fillRightEnd, _fillPiece;
    bool _shownOnce = false;
    std::shared_ptr<GameDataForRankInfo> _rankInfo;
    bool _isTopRank = false;
    int _displayNumber = 0;
    float _iconScale = 0.8f;
    float _barWidth = 280.0f;
    float _barHeight = 50.0f;
    std::shared_ptr<TextContainer> _titleText;
    std::shared_ptr<gx::Node> _badgeGroup;
    std::shared_ptr<gx::Sprite> _perfectHuntIcon;
    std::shared_ptr<gx::Sprite> _badgeBack, _badgeFront;
};

class RankProgressButton : public QMBase<gx::Node> {
public:
    static constexpr float kButtonBadgeScale = 1.0f;
    static std::shared_ptr<RankProgressButton> create();
    bool init() override;

    const std::shared_ptr<GameDataForRankInfo>& getRankInfo() const { return _rankInfo; }
    const std::shared_ptr<ButtonGraphics>& getButtonGraphics() const { return _buttonGraphics; }
    gx::Node* getBadgeHolder() const { return _badgeHolder.get(); }

private:
    std::shared_ptr<GameDataForRankInfo> _rankInfo;
    std::shared_ptr<ButtonGraphics> _buttonGraphics;
    std::shared_ptr<gx::Node> _badgeHolder;
};
