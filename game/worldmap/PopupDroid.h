#pragma once

// The popup of a tapped droid. While the droid searches it shows the droid
// and a strip of the five areas, and sends the droid to another open area.
// Once the droid has found zombies it is the screen before a level: the
// jetpack choice and the start button, which checks how many zombies the
// player already keeps (warning at 10,002, refusing at 15,002) and reports
// "PLAYER_WENT_TO_DROID_LEVEL_0". The map acts on what the popup reports.

#include "engine/scene/Sprite.h"
#include "game/ui/PopupController.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace gx {
class Sprite;
}
class TutorialLayer;
struct GameDataForDroids;

// One slot of the area strip: an area button, the locked text, or nothing.
class DroidSelectItem : public QMBase<gx::Sprite> {
public:
    static std::shared_ptr<DroidSelectItem> create(int area, bool unlocked, bool selected);
    int getArea() const { return _area; }
    bool isUnlocked() const { return _unlocked; }
    bool isSelected() const { return _selected; }
    const std::shared_ptr<ButtonGraphics>& getButton() const { return _button; }
    TextContainer* getLockedText() const { return _lockedText.get(); }

private:
    bool build();
    bool _selected = false;
    bool _unlocked = false;
    int _area = 0;
    std::shared_ptr<ButtonGraphics> _button;
    std::shared_ptr<TextContainer> _lockedText;
};

class PopupDroid : public PopupController {
public:
    static constexpr int kStartButtonId = 10003;
    static constexpr int kJetpackButtonId = 10011;
    static constexpr int kFirstAreaButtonId = 10015;
    static constexpr int kAreaView = 2;
    static constexpr int kEquipmentView = 3;
    // Zombie counts from which the start button warns, and refuses.
    static constexpr int kWarnZombieCount = 10002;
    static constexpr int kRefuseZombieCount = 15002;

    static std::shared_ptr<PopupDroid> create(const std::shared_ptr<GameDataForDroids>& droid,
                                              const std::shared_ptr<TutorialLayer>& tutorialLayer);
    bool initWithDroidData(const std::shared_ptr<GameDataForDroids>& droid,
                           const std::shared_ptr<TutorialLayer>& tutorialLayer);
    void changeView(int view);
    void buttonClicked(int buttonId) override;
    void animatedIn() override;
    void animateOut() override;

    const std::shared_ptr<GameDataForDroids>& getDroidData() const { return _droidData; }
    bool isEquipmentView() const { return _currentView == kEquipmentView; }
    int getCurrentView() const { return _currentView; }
    const gx::Size& getFrameSize() const { return _popupSize; }
    float getStripWidth() const { return _stripWidth; }
    const std::vector<std::shared_ptr<DroidSelectItem>>& getAreaItems() const { return _areaItems; }
    bool usesNormalJetpack() const { return _useNormalJetpack; }

private:
    void buildEquipmentView();
    void buildAreaView();
    void refreshJetpack();
    void startLevel();

    std::vector<std::shared_ptr<void>> _listeners;
    std::shared_ptr<GameDataForDroids> _droidData;
    std::map<std::string, int> _purchaseTally;
    std::shared_ptr<gx::Sprite> _checkIcon, _crossIcon;
    bool _useNormalJetpack = true;
    int _currentView = 0;
    std::shared_ptr<gx::Sprite> _droidPanel;
    std::shared_ptr<ButtonGraphics> _startButton, _jetpackButton;
    std::shared_ptr<TextContainer> _jetpackWarning;
    std::shared_ptr<TutorialLayer> _tutorialLayer;
    bool _showStartHint = false;
    int _droidNumber = 0;
    int _targetArea = -1;
    float _stripWidth = 0;
    std::vector<std::shared_ptr<DroidSelectItem>> _areaItems;
    std::shared_ptr<gx::Node> _stripContent;
};
