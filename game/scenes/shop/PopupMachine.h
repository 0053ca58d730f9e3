#pragma once

// The run in progress of one producing kiosk machine: the time left with a
// shrinking bar, the products still to come and their worth, and a boost that
// finishes the run at once for plutonium (one per started two minutes left)
// or, from player level 13, for a rewarded video. While the kiosk still owes
// the player the first boost, the boost is free. It refreshes every tenth
// frame and closes itself when the run is over. A boost marks the machine's
// saved record boosted with run start 0 and posts "MACHINE_BOOSTED_0" whose
// user data points to an int with the machine id, readable after the
// dispatch. Popup type 0.

#include "engine/base/Types.h"
#include "game/ui/widgets/ButtonGraphics.h"
#include "game/ui/widgets/PopupController.h"

#include <memory>
#include <string>

class BuyButton;
class TextContainer;
class TutorialLayer;
struct GameDataForMachine;
struct MachineInfo;
namespace gx {
class Label;
}

class PopupMachine : public PopupController {
public:
    static constexpr int kBoostButtonId = 5;
    static constexpr int kVideoButtonId = 6;
    static constexpr float kBarWidth = 366;

    // Null when the popup cannot initialise.
    static std::shared_ptr<PopupMachine> create(int machineId, const std::shared_ptr<TutorialLayer>& tutorial);
    ~PopupMachine() override;

    virtual bool initBoostWithMachineId(int machineId, const std::shared_ptr<TutorialLayer>& tutorial);
    bool init() override;
    void update(float dt) override;
    void purchaseCompleted(int buttonId) override;
    std::shared_ptr<ProductOrderData> createOrderForButton(int buttonId) override;
    void buttonClicked(int buttonId) override;
    void animateOut() override;
    void animatedOut() override;

    // Order type 17 confirmed by the server: the boost was applied when the
    // payment was answered, so nothing is left to grant.
    static void deliverBoostOrder(const std::shared_ptr<ProductOrderData>& order);
    // The price in plutonium for the seconds left: one per started 120 s.
    static int boostPriceForSeconds(int secondsLeft);

    void refreshBoostView();
    // Whether the boost button offers the kiosk's free first boost.
    bool isBoostFree() const;
    void showBoostOptions();
    void hideBoostOptions();

    int getMachineId() const { return _machineId; }
    BuyButton* getBoostButton() const { return _boostButton.get(); }
    gx::Node* getVideoButton() const { return _videoButton.get(); }
    TextContainer* getTimeText() const { return _timeText.get(); }
    TextContainer* getHelpText() const { return _helpText.get(); }
    gx::Label* getProductsLabel() const { return _productsLabel.get(); }
    gx::Label* getCoinsLabel() const { return _coinsLabel.get(); }
    gx::Sprite* getBarFill() const { return _barFill.get(); }
    bool isHintArrowShown() const { return _hintArrowShown; }

protected:
    PopupMachine() = default;

private:
    std::shared_ptr<gx::Node> createProgressBar();
    void boosted(int* idHolder);
    void showBoostPrice(int price);
    void useFreeBoost();
    bool isCoveredByNewerPopup() const;
    void waitUnderNewerPopups();

    int _machineId = 0;
    std::shared_ptr<BuyButton> _boostButton;
    std::shared_ptr<ButtonGraphics> _videoButton;
    std::shared_ptr<GameDataForMachine> _machineRecord;
    std::string _recordKey;
    float _barWidth = kBarWidth;
    std::shared_ptr<gx::Node> _progressBar;
    std::shared_ptr<gx::Sprite> _barFill;
    std::shared_ptr<TextContainer> _helpText;
    std::shared_ptr<TextContainer> _timeText;
    std::shared_ptr<gx::Label> _coinsLabel;
    std::shared_ptr<gx::Label> _productsLabel;
    gx::Color3B _barColour;
    bool _boostMode = false;
    std::shared_ptr<MachineInfo> _machineInfo;
    std::shared_ptr<TutorialLayer> _tutorialLayer;
    bool _hintArrowShown = false;
    bool _boostHint = false;
    // Set while a newer popup lies over this one: the lesson's arrow it hid
    // and whether it stopped this popup's touches.
    std::weak_ptr<gx::Sprite> _arrowUnderPopup;
    bool _touchesHeldUnderPopup = false;
};
