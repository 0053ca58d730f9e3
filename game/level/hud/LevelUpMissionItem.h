#pragma once

// One row of the mission list: the mission's icon, its title above, a
// progress bar with the count and target centred on it, a faint preview bar
// behind it for progress on its way, and a highlighted bar with a check mark
// once the mission is done. Row types: 0 big, 1 big with a title, 2 small.

#include "engine/scene/Sprite.h"
#include "game/core/shell/Allocators.h"

#include <memory>
#include <string>

namespace gx {
class Label;
}
class ProgressBarController;
class TextContainer;

class LevelUpMissionItem : public QMBase<gx::Sprite> {
public:
    // Empty when the sheet's holder frame cannot be used.
    static std::shared_ptr<LevelUpMissionItem> create(const std::shared_ptr<gx::Node>& icon, int progress, int target,
                                                      int rowType, const std::string& title);
    void initWithIcon(const std::shared_ptr<gx::Node>& icon, int progress, int target, int rowType,
                      const std::string& title);

    // A mission with nothing to do counts as done (one of one).
    void setProgress(int progress, int target);
    void setIcon(const std::shared_ptr<gx::Node>& icon);
    // Shows `extra` more than the progress on the faint bar, within 0..full.
    void previewProgress(int extra);
    // The node the kiosk's mission button animates.
    const std::shared_ptr<gx::Sprite>& getContent() const { return _content; }

    int getShownProgress() const { return _shownProgress; }
    int getTarget() const { return _target; }
    int getRowType() const { return _rowType; }
    float getBarWidth() const { return _barWidth; }
    gx::Node* getIcon() const { return _icon.get(); }
    gx::Label* getCountLabel() const { return _countLabel.get(); }
    gx::Label* getTargetLabel() const { return _targetLabel.get(); }
    gx::Sprite* getCheckMark() const { return _checkMark.get(); }
    gx::Sprite* getCompleteOverlay() const { return _completeOverlay.get(); }
    gx::Sprite* getBackground() const { return _background.get(); }
    TextContainer* getTitleText() const { return _titleText.get(); }
    ProgressBarController* getProgressController() const { return _progressController.get(); }
    ProgressBarController* getPreviewController() const { return _previewController.get(); }

private:
    std::shared_ptr<gx::Sprite> createProgressPart();

    std::shared_ptr<gx::Node> _icon;
    std::shared_ptr<TextContainer> _titleText;
    std::shared_ptr<gx::Label> _countLabel;
    std::shared_ptr<gx::Label> _targetLabel;
    std::shared_ptr<gx::Sprite> _background;
    std::shared_ptr<gx::Sprite> _checkMark;
    std::shared_ptr<gx::Sprite> _completeOverlay;
    float _iconScale = 1;
    float _barWidth = 226;
    float _barOffsetX = 18;
    std::shared_ptr<ProgressBarController> _progressController;
    std::shared_ptr<ProgressBarController> _previewController;
    std::shared_ptr<gx::Sprite> _progressPart;
    int _target = 0;
    int _shownProgress = 0;
    int _rowType = 0;
    bool _progressShown = false;
    bool _previewShown = false;
    std::shared_ptr<gx::Sprite> _content;
};
