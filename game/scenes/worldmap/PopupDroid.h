#pragma once

// The popup of a tapped droid. While the droid searches it shows the droid
// and a strip of the five areas, and sends the droid to another open area.
// Once the droid has found zombies it is the screen before a level: four
// equipment rolls (primary, secondary, special, accessory) with stock refills
// for premium currency and shortcuts to the upgrade and accessory shops, the
// jetpack choice and the start button, which checks how many zombies the
// player already keeps (warning at 10,002, refusing at 15,002) and reports
// "PLAYER_WENT_TO_DROID_LEVEL_0". The rolls' choices are saved when the popup
// closes. The map acts on what the popup reports.

#include "engine/scene/Sprite.h"
#include "game/ui/widgets/PopupController.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace gx {
class Sprite;
}
class TutorialLayer;
class WeaponSelectionRoll;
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
    // The roll columns' shortcut buttons: upgrade of the primary, secondary
    // and special roll's item, and the accessory shop.
    static constexpr int kPrimaryShortcutId = 10008;
    static constexpr int kSecondaryShortcutId = 10009;
    static constexpr int kSpecialShortcutId = 10010;
    static constexpr int kAccessoryShortcutId = 10012;
    // Order type of a stock refill paid through the server.
    static constexpr int kRefillOrderType = 15;
    static constexpr int kAreaView = 2;
    static constexpr int kEquipmentView = 3;
    // Zombie counts from which the start button warns, and refuses.
    static constexpr int kWarnZombieCount = 10002;
    static constexpr int kRefuseZombieCount = 15002;

    static std::shared_ptr<PopupDroid> create(const std::shared_ptr<GameDataForDroids>& droid,
                                              const std::shared_ptr<TutorialLayer>& tutorialLayer);
    // The rolls let go of their scrollers, which hold the popup's frame.
    ~PopupDroid() override;
    bool initWithDroidData(const std::shared_ptr<GameDataForDroids>& droid,
                           const std::shared_ptr<TutorialLayer>& tutorialLayer);
    void changeView(int view);
    void buttonClicked(int buttonId) override;
    void purchaseCompleted(int buttonId) override;
    std::shared_ptr<ProductOrderData> createOrderForButton(int buttonId) override;
    void maximizePopup() override;
    void animatedIn() override;
    void animateOut() override;
    void animatedOut() override;

    const std::shared_ptr<GameDataForDroids>& getDroidData() const { return _droidData; }
    bool isEquipmentView() const { return _currentView == kEquipmentView; }
    int getCurrentView() const { return _currentView; }
    const gx::Size& getFrameSize() const { return _popupSize; }
    float getStripWidth() const { return _stripWidth; }
    const std::vector<std::shared_ptr<DroidSelectItem>>& getAreaItems() const { return _areaItems; }
    // not called in play: an accessor of the popup's own state that nothing else reads
    bool usesNormalJetpack() const { return _useNormalJetpack; }
    // The roll of a kind (1, 2, 4, 7), or null outside the equipment view.
    WeaponSelectionRoll* getRoll(int kind) const;
    const std::map<std::string, int>& getPurchaseTally() const { return _purchaseTally; }
    // not called in play: an accessor of the popup's own state that nothing else reads
    bool showsSecondaryHint() const { return _showSecondaryHint; }
    // The item id the last upgrade shortcut reported; it outlives the event.
    // not called in play: the world map reads the id from the event's user data
    static int upgradeEquipmentId();

private:
    void buildEquipmentView();
    void buildAreaView();
    void refreshJetpack();
    void startLevel();
    std::shared_ptr<WeaponSelectionRoll> addRollColumn(int kind, const gx::Vec2& at);
    void rollItemUpdated(WeaponSelectionRoll* roll);
    void upgradeShortcut(const std::shared_ptr<WeaponSelectionRoll>& roll);
    void saveChoices();

    std::vector<std::shared_ptr<void>> _listeners;
    std::shared_ptr<GameDataForDroids> _droidData;
    std::shared_ptr<WeaponSelectionRoll> _primaryRoll, _secondaryRoll, _specialRoll, _accessoryRoll;
    std::map<std::string, int> _purchaseTally;
    std::shared_ptr<gx::Sprite> _checkIcon, _crossIcon;
    bool _useNormalJetpack = true;
    int _currentView = 0;
    std::shared_ptr<gx::Sprite> _droidPanel;
    std::shared_ptr<ButtonGraphics> _startButton, _jetpackButton;
    std::shared_ptr<TextContainer> _jetpackWarning;
    std::shared_ptr<TutorialLayer> _tutorialLayer;
    bool _showStartHint = false;
    bool _showSecondaryHint = false;
    int _droidNumber = 0;
    int _targetArea = -1;
    float _stripWidth = 0;
    std::vector<std::shared_ptr<DroidSelectItem>> _areaItems;
    std::shared_ptr<gx::Node> _stripContent;
};
