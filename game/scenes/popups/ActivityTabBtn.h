#pragma once

// One tab of the activity popup's left column: the activity's icon and name
// on a tab box. A tab is selected while its shine is hidden.

#include "engine/scene/Sprite.h"
#include "game/core/shell/Allocators.h"

#include <memory>

class ScalableBgSprite;
class TextContainer;

class ActivityTabBtn : public QMBase<gx::Sprite> {
public:
    // Null when the tab cannot be built.
    static std::shared_ptr<ActivityTabBtn> create(int activityId);
    virtual bool initWithActivityId(int activityId);
    bool init() override;

    // Flips the shine; the colour box follows (plain while the shine shows,
    // blue while the tab is selected).
    void toggleSelected();
    bool isSelected() const;

    int getActivityId() const { return _activityId; }
    ScalableBgSprite* getColorBox() const { return _colorBox.get(); }
    TextContainer* getNameLabel() const { return _nameLabel.get(); }

protected:
    ActivityTabBtn() = default;

private:
    int _activityId = 0;
    std::shared_ptr<gx::Node> _container;
    std::shared_ptr<ScalableBgSprite> _colorBox, _borderBox, _pressedBorderBox, _shineBox;
    std::shared_ptr<gx::Node> _content;
    std::shared_ptr<gx::Sprite> _icon;
    std::shared_ptr<TextContainer> _nameLabel;
    std::shared_ptr<gx::Sprite> _placeholder;
    gx::Vec2 _shinePosition;
    gx::Vec2 _placeholderPosition;
};
