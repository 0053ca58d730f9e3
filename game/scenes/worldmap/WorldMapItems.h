#pragma once

// Two small pieces of the world map: the marker over a closed area (a dark
// box, a padlock and the level that opens it) and the droid shop element (the
// droid shop button with the player's droid counts of both kinds).

#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "game/core/shell/Allocators.h"
#include "game/data/save/GameData.h"

#include <memory>

namespace gx {
class Label;
}
class ButtonGraphics;
class NumberBackground;
class ScalableBgSprite;
class TextContainer;

class LockedWorldItem : public QMBase<gx::Node> {
public:
    static std::shared_ptr<LockedWorldItem> create(int unlockLevel);
    bool init() override;
    int getUnlockLevel() const { return _unlockLevel; }
    TextContainer* getText() const { return _text.get(); }

protected:
    int _unlockLevel = 0;
    std::shared_ptr<ScalableBgSprite> _box;
    std::shared_ptr<gx::Sprite> _lock;
    std::shared_ptr<TextContainer> _text;
};

class DroidShopElement : public QMBase<gx::Sprite> {
public:
    static std::shared_ptr<DroidShopElement> create(const std::shared_ptr<ButtonGraphics>& button);
    // Re-reads the droid counts and lays the element out.
    void refresh();
    ButtonGraphics* getButton() const { return _button.get(); }
    gx::Label* getNormalCountLabel() const { return _normalCountLabel.get(); }
    gx::Label* getBossCountLabel() const { return _bossCountLabel.get(); }
    gx::Sprite* getNormalIcon() const { return _normalIcon.get(); }

private:
    bool build(const std::shared_ptr<ButtonGraphics>& button);

    std::shared_ptr<ButtonGraphics> _button;
    int _normalKind = GameData::droidShopNumber();
    std::shared_ptr<gx::Sprite> _normalIcon;
    std::shared_ptr<gx::Label> _normalCountLabel;
    std::shared_ptr<NumberBackground> _normalBackground;
    int _bossKind = 1000;
    std::shared_ptr<gx::Sprite> _bossIcon;
    std::shared_ptr<gx::Label> _bossCountLabel;
    std::shared_ptr<NumberBackground> _bossBackground;
};
