#pragma once

// The player's rank ladder: a horizontally scrolled row of seventeen rank
// columns growing with the rank, the player's total rank points, the current
// rank's progress bar (or, past the top rank, its badge and title) and a note.
// Every rank carries a premium-currency reward that is claimed once from the
// game server ("designation/finish") once the player has passed the rank.

#include "engine/scene/Node.h"
#include "game/core/shell/Allocators.h"
#include "game/ui/widgets/PopupController.h"

#include <memory>
#include <vector>

struct ErrorNetMsg;
class MaskedContainer;
class RankProgressBar;
class ScalableBgSprite;
class ScrollController;
class TextContainer;
class TutorialLayer;

class RankItem : public QMBase<gx::Node> {
public:
    static constexpr int kRankCount = 17;
    static constexpr int kBadgeIdBase = 100;
    static constexpr int kClaimIdBase = 1000;

    // Null for a rank outside 0..16 or when the column cannot be built.
    static std::shared_ptr<RankItem> create(int rank);
    // Builds the column for the rank; -1 rebuilds it for the rank it shows.
    bool initWithRank(int rank);
    void update(float dt) override {}

    // Extra height of a rank's column over the lowest one (100 or 160 x rank / 17, rounded).
    static int extraHeight(int rank);

    int getRank() const { return _rank; }
    int getStartPoints() const { return _startPoints; }
    int getEndPoints() const { return _endPoints; }
    bool isReached() const { return _reached; }
    // test-only: read by tests to see the row's progress
    bool showsProgress() const { return _showProgress; }
    bool isClaimed() const { return _claimed; }
    bool isClaimable() const { return _claimable; }
    float getFill() const { return _fill; }
    float getColumnHeight() const { return _columnHeight; }
    const std::shared_ptr<ButtonData>& getButtonData() const { return _buttonData; }
    ScalableBgSprite* getProgressFill() const { return _progressFill.get(); }
    ScalableBgSprite* getProgressStroke() const { return _progressStroke.get(); }
    gx::Node* getBadgeHolder() const { return _badgeHolder.get(); }
    TextContainer* getRewardLabel() const { return _rewardLabel.get(); }
    TextContainer* getRewardAmount() const { return _rewardAmount.get(); }
    gx::Sprite* getCheckMark() const { return _checkMark.get(); }

protected:
    RankItem() = default;

private:
    std::shared_ptr<ScalableBgSprite> _base, _baseGradient, _border, _progressFill, _progressGradient, _progressStroke;
    std::shared_ptr<gx::Node> _badgeHolder;
    std::shared_ptr<gx::Node> _badge;
    gx::Vec2 _badgePosition;
    int _rank = 0;
    int _startPoints = 0;
    int _endPoints = 0;
    bool _showProgress = false;
    bool _reached = false;
    bool _claimed = false;
    bool _claimable = false;
    float _fill = 0;
    float _columnHeight = 0;
    std::shared_ptr<ButtonData> _buttonData;
    std::shared_ptr<TextContainer> _rewardLabel;
    std::shared_ptr<TextContainer> _rewardAmount;
    std::shared_ptr<gx::Sprite> _checkMark;
};

class PopupCompetition : public PopupController {
public:
    static constexpr int kPopupType = 11;

    // Null when the popup cannot be built.
    static std::shared_ptr<PopupCompetition> create(const std::shared_ptr<TutorialLayer>& tutorialLayer);
    bool initWithTutorialLayer(const std::shared_ptr<TutorialLayer>& tutorialLayer);
    bool init() override;
    void touchPointBegan(const std::shared_ptr<TouchPointInfo>& touch) override {}
    void buttonClicked(int buttonId, const std::shared_ptr<TouchPointInfo>& touch,
                       const std::shared_ptr<ButtonData>& button) override;
    void touchPointMoved(const std::shared_ptr<TouchPointInfo>& touch) override;
    void animatedIn() override;

    const std::vector<std::shared_ptr<RankItem>>& getRankItems() const { return _rankItems; }
    ScrollController* getRankScroll() const { return _rankScroll.get(); }
    gx::Node* getRankHeader() const { return _rankHeader.get(); }
    RankProgressBar* getProgressBar() const { return _progressBar.get(); }
    gx::Node* getTopRankBadge() const { return _topRankBadge.get(); }
    TextContainer* getTotalPointsLabel() const { return _totalPointsLabel.get(); }

protected:
    PopupCompetition() = default;

private:
    void onClaimed(const ErrorNetMsg& result);
    // The rank items' current buttons replace whatever they had in the list.
    void syncItemButtons(const std::shared_ptr<RankItem>& item, const std::shared_ptr<ButtonData>& old);

    std::shared_ptr<TutorialLayer> _tutorialLayer;
    std::shared_ptr<ScrollController> _rankScroll;
    std::shared_ptr<MaskedContainer> _clip;
    std::shared_ptr<gx::Sprite> _content;
    gx::Size _listSize;
    std::vector<std::shared_ptr<RankItem>> _rankItems;
    std::shared_ptr<gx::Node> _rankHeader;
    std::shared_ptr<RankProgressBar> _progressBar;
    std::shared_ptr<gx::Node> _topRankBadge;
    std::shared_ptr<TextContainer> _totalPointsLabel;
    std::shared_ptr<ButtonData> _claimButton;
};
